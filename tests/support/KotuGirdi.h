#pragma once
// The bad-input tables of the edit screens: a value put into a box as a user puts it, and
// the rows of the tables a save may touch, to compare before and after.
#include "KorConnection.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

// Typed key by key; a date box from its day section on; an empty text empties the box. A NUL
// or half a surrogate pair no key types: those come pasted.
inline void KutuyaYaz(QWidget* w, const QString& text)
{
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

// Every row of the tables, as the server writes them out.
inline QString TabloSatirlari(TKorConnection& c, const QStringList& tables)
{
  QString r;
  for (const QString& t : tables)
    r += c.Scalar(QStringLiteral("SELECT string_agg(x::text, '|' ORDER BY x::text) FROM %1 x").arg(t)).toString() +
         QLatin1Char('#');
  return r;
}
