#pragma once
#include "KorReport.h"
#include "ReportF.h"

class QDateEdit;
class QLineEdit;

// "Randevu Listesi": the appointments of a date range, the last day whole, by doctor, each
// doctor's rows counted. Its design is built into the screen.
class TFormRandevuR : public TFormReportF {
  Q_OBJECT
public:
  explicit TFormRandevuR(QWidget* parent = nullptr);
  ~TFormRandevuR() override;

  QDateEdit* EditIlkTarih = nullptr;
  QDateEdit* EditSonTarih = nullptr;
  QLineEdit* EditPersonelAdi = nullptr;

  TKorQuery QRandevu;
  TKorReportDBDataSet frxDBRandevu{QStringLiteral("Randevu"), &QRandevu};
  TKorReport frxRandevuListesi;

  // The report laid out over the range's rows (the rows then closed); nullptr with the
  // message shown when they cannot be read.
  TKorReport* RaporHazirla();

protected:
  void ActionGosterExecute() override;
};
