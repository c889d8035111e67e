#pragma once
// Boxes and list boxes typed into as a user does.
#include "FakeUser.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

// Types into a list box as a user does after a pause: the box's search by first letters
// starts afresh instead of going on from what was typed into it a moment before.
inline void TypeInList(QComboBox* c, const QString& text)
{
  c->view()->keyboardSearch(QString());
  TypeText(c, text);
}

// Types a box over key by key, Turkish letters too; an empty text empties the box.
inline void KutuyuYaz(QLineEdit* e, const QString& t)
{
  e->setFocus();
  e->selectAll();
  if (t.isEmpty())
    QTest::keyClick(e, Qt::Key_Backspace);
  else
    TypeText(e, t);
  QCOMPARE(e->text(), t);
}
