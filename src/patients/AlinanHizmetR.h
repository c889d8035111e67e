#pragma once
#include "KorReport.h"
#include "ReportF.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;

// "Yapılan İşlemler Listesi": the service lines of a date range with their amounts, filtered,
// grouped with subtotals, in detail (report 402) or as a summary (411). Every value typed or
// chosen is bound; only the program's own grouping and sort expressions enter the text.
class TFormAlinanHizmetR : public TFormReportF {
  Q_OBJECT
public:
  explicit TFormAlinanHizmetR(QWidget* parent = nullptr);
  ~TFormAlinanHizmetR() override;

  static constexpr int RaporAyrintili = 402;
  static constexpr int RaporOzet = 411;

  QDateEdit* EditIlkTrh = nullptr;
  QDateEdit* EditSonTrh = nullptr;
  QDateEdit* EditIlkFatTrh = nullptr;  // empty at opening
  QDateEdit* EditSonFatTrh = nullptr;
  QLineEdit* EditIlkHizmetKodu = nullptr;
  QLineEdit* EditSonHizmetKodu = nullptr;
  QLineEdit* EditPersonelAdi = nullptr;
  QLineEdit* EditOzelKod1 = nullptr;
  QLineEdit* EditOzelKod2 = nullptr;
  QLineEdit* EditGrupOzelKod1 = nullptr;
  QLineEdit* EditGrupOzelKod2 = nullptr;
  QLineEdit* EditKurumAdi = nullptr;
  QListWidget* EditSosyalGuvence = nullptr;
  QListWidget* EditHizmetSinif = nullptr;
  QListWidget* EditBolum = nullptr;
  QComboBox* EditHizmetYeri = nullptr;
  QComboBox* EditGelisNedeni = nullptr;
  QLineEdit* EditOzelKosul = nullptr;
  QComboBox* EditGruplama = nullptr;
  QComboBox* EditSiralama = nullptr;

  TKorQuery QAlinanHizmet;
  TKorReportDBDataSet frxDBAlinanHizmet{QStringLiteral("AlinanHizmet"), &QAlinanHizmet};
  TKorReportDBDataSet frxDBAlinanHizmet2{QStringLiteral("FormAlinanHizmetR_AlinanHizmet"), &QAlinanHizmet};
  TKorReportDBDataSet frxDBAHizmetOzet{QStringLiteral("FormAlinanHizmetR_AHizmetOzet"), &QAlinanHizmet};
  TKorReportDBDataSet frxDBKurum2{QStringLiteral("FormAlinanHizmetR_Kurum"), &QKurum};
  TKorReport ReportHizmet;
  TKorReport ReportHizmetOzet;

  // The services query's text and parameters for the filters as they stand (not opened).
  void SorguHazirla();
  // The filter title of the report ("<B>…</B>" runs bold).
  QString Baslik() const;
  // The report of the chosen kind laid out (the queries then closed); nullptr with the message shown.
  TKorReport* RaporHazirla();
  // Each line's VAT and VAT-inclusive amount (KDV_TUTARI, KDV_DAHIL_TUTAR), as an invoice line
  // of its amount (before VAT) at its rate works them out, for report 402.
  void KdvSutunlariniDoldur();
  void ActionTasarlaExecute();
  // The service-code boxes' ellipsis: the service picker; the first code fills the last too.
  void HizmetKoduSec(QLineEdit* Kutu);
  // The staff name box's ellipsis: the staff picker; the chosen member's name fills the box.
  void PersonelAdiSec();

protected:
  void ActionGosterExecute() override;

private:
  TKorReport& SeciliRapor();
};
