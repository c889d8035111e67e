#pragma once
// The bad-input tables of the edit screens: a value put into a box as a user puts it, and
// the rows of the tables a save may touch, to compare before and after.
#include "KorConnection.h"

#include <QClipboard>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <algorithm>

// Typed key by key; a date box from its day section on; an empty text empties the box. A NUL
// or half a surrogate pair no key types: those come pasted. A tab, a line feed or another
// control character is pasted from the clipboard, as it reaches a box.
inline void KutuyaYaz(QWidget* w, const QString& text)
{
  const bool denetim = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() != 0 && c.category() == QChar::Other_Control; });
  if (auto* e = qobject_cast<QLineEdit*>(w); e && denetim) {
    QGuiApplication::clipboard()->setText(text);
    e->setFocus();
    e->selectAll();
    QTest::keySequence(e, QKeySequence::Paste);
    return;
  }
  if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
    d->setFocus();
    d->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(d, text);
  } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setFocus();
    e->selectAll();
    if (text.isEmpty())
      QTest::keyClick(e, Qt::Key_Backspace);  // the box emptied
    else if (text.contains(QChar(0)) || (!text.isEmpty() && text.back().isSurrogate()))
      e->insert(text);
    else
      QTest::keyClicks(e, text);
  }
}

// What a single-line box says of a tab, a line feed or a control character inside its text
// ("sekme, 3. karakter").
inline QString TekSatirHatasi(const QString& kutu, const QString& karakter)
{
  return QStringLiteral("\"%1\" alanındaki metin tek satırlık bir alana yazılamayan bir karakter (%2) içeriyor; metni "
                        "yeniden yazın ya da yapıştırın.")
      .arg(kutu, karakter);
}

// Every row of the tables, as the server writes them out.
inline QString TabloSatirlari(TKorConnection& c, const QStringList& tables)
{
  QString r;
  for (const QString& t : tables)
    r += c.Scalar(QStringLiteral("SELECT string_agg(x::text, '|' ORDER BY x::text) FROM %1 x").arg(t)).toString() +
         QLatin1Char('#');
  return r;
}
