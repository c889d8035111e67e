#pragma once
#include "QueryG.h"

class QLineEdit;
class QPushButton;

// "Log Bilgileri İzleme": the rows of the change history and operational log, filtered
// by the date they were written and by the log kind (TABLO_ADI, with "%" and "_").
class TFormLogG : public TFormQueryG {
  Q_OBJECT
public:
  explicit TFormLogG(QWidget* parent = nullptr);

  QLineEdit* EditAramaTrh1 = nullptr;  // "İlk Tarih", day.month.year or empty
  QLineEdit* EditAramaTrh2 = nullptr;  // "Son Tarih"
  QLineEdit* EditLogTuru = nullptr;    // "Log Türü"
  QPushButton* BtnBul = nullptr;
  QPushButton* BtnTemizle = nullptr;
  QAction* ActionBul = nullptr;
  QAction* ActionTemizle = nullptr;

  void ActionBulExecute();
  void ActionTemizleExecute();
};
