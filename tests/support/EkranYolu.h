#pragma once
// A screen walked as its user walks it: the registered screen (KayitliEkran.h) typed into
// key by key.
#include "FakeUser.h"
#include "HucreYaz.h"
#include "KayitliEkran.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QTest>

// A date typed into its box: clicked, Home, the digits (the box takes them without dots).
inline void TarihYaz(QAbstractSpinBox* e, const QString& rakamlar)
{
  QTest::mouseClick(e, Qt::LeftButton);
  QTest::keyClick(e, Qt::Key_Home);
  TypeText(e, rakamlar);
}
