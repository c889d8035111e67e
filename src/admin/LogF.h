#pragma once
#include "QueryF.h"

// One row of the change history and operational log ("Log Bilgisi").
class TFormLogF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormLogF(QWidget* parent = nullptr);
  // The caption of each column of TBL_CHANGE_LOG, as the record history names them; the
  // log list's grid shows the same.
  static QList<QPair<QString, QString>> Basliklar();
};
