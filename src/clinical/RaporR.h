#pragma once
#include "KorReport.h"
#include "ReportF.h"

class QComboBox;
class QDateEdit;
class QLineEdit;

// "Rapor Listesi": the medical reports of a date range, narrowed by the patients' branch and
// unit and by a condition of the user's own, in one of nine orders, printed with design 513.
// A user who is not an administrator sees only the own branch and its units.
class TFormRaporR : public TFormReportF {
  Q_OBJECT
public:
  explicit TFormRaporR(QWidget* parent = nullptr);
  ~TFormRaporR() override;

  static constexpr int kRaporNo = 513;

  QDateEdit* EditIlkTrh = nullptr;  // an empty box stands at its minimum date
  QDateEdit* EditSonTrh = nullptr;
  QComboBox* EditAltKurum = nullptr;
  QComboBox* EditKurumBrm = nullptr;
  QLineEdit* EditOzelSart = nullptr;
  QComboBox* EditSiralama = nullptr;

  TKorQuery QRapor;
  TKorReportDBDataSet frxDBRaporKurum{QStringLiteral("RaporR_Kurum"), &QKurum};
  TKorReportDBDataSet frxDBRaporR{QStringLiteral("RaporR_Rapor"), &QRapor};
  TKorReportDBDataSet frxDBRapor{QStringLiteral("Rapor"), &QRapor};
  TKorReport Report1;

  // The list read and the report prepared; nullptr with the message shown. The queries are
  // closed again in any case.
  TKorReport* RaporHazirla();
  QString SonSql() const { return m_sonSql; }

protected:
  void ActionGosterExecute() override;

private:
  QString m_sonSql;
};
