#pragma once
#include "QueryF.h"

class QDateEdit;
class QLineEdit;

// "Tüm Protokolleri Faturalandırma": asks the invoice date, a group code and the first invoice
// number before the admissions list invoices its admissions one by one. Only its save button
// closes it with the OK result.
class TFormFaturalandirHepsi : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormFaturalandirHepsi(QWidget* parent = nullptr);

  QDateEdit* EditIlkTrh = nullptr;
  QLineEdit* EditGrupOzelKod1 = nullptr;
  QLineEdit* EditIlkFatura = nullptr;  // the caller fills it before showing

  QDate Tarih() const;
  QString GrupKodu() const;  // handed to the caller, which decides its use
  QString IlkFatura() const;

  void FormShow() override;
  bool ActionKaydetExecute() override;
};
