#pragma once
// A list box chosen by typing, as a user does.
#include "FakeUser.h"

#include <QAbstractItemView>
#include <QComboBox>

// Types into a list box as a user does after a pause: the box's search by first letters
// starts afresh instead of going on from what was typed into it a moment before.
inline void TypeInList(QComboBox* c, const QString& text)
{
  c->view()->keyboardSearch(QString());
  TypeText(c, text);
}
