/*
 * Pushes and pops Qt's override cursor stack, so guards can nest.
 */
#include "KorBekleme.h"

#include <QApplication>

TKorBeklemeImleci::TKorBeklemeImleci() { QApplication::setOverrideCursor(Qt::WaitCursor); }
TKorBeklemeImleci::~TKorBeklemeImleci() { QApplication::restoreOverrideCursor(); }
