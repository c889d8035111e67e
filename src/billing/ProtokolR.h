#pragma once
#include "KorReport.h"
#include "ReportF.h"

#include <QHash>
#include <QVector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;

// "Protokol Listesi": the admissions in four reports: the services per doctor (two kinds,
// design 403), the patient address list (406), the branch summary for the social-security
// institution (405) and the debtor list (410). The filters are published by name: the cash
// desk and the MEDULA 3 screen find them (findChild) and preset them. An empty date box
// stands at its minimum date.
class TFormProtokolR : public TFormReportF {
  Q_OBJECT
public:
  explicit TFormProtokolR(QWidget* parent = nullptr);
  ~TFormProtokolR() override;

  enum TRaporTur {
    rtDoktorIslem = 0,
    rtDonemlikIslem = 1,
    rtHastaListesi = 2,
    rtSgkIcmal = 3,
    rtBorcluHastalar = 4
  };
  static constexpr int kIslemRaporu = 403;
  static constexpr int kSgkIcmal = 405;
  static constexpr int kHastaListesi = 406;
  static constexpr int kBakiyeListesi = 410;

  QDateEdit* EditIlkProtokolTrh = nullptr;
  QDateEdit* EditSonProtokolTrh = nullptr;
  QDateEdit* EditIlkFaturaTrh = nullptr;
  QDateEdit* EditSonFaturaTrh = nullptr;
  QDateEdit* EditIlkKonsTrh = nullptr;
  QDateEdit* EditSonKonsTrh = nullptr;
  QLineEdit* EditPersonelAdi = nullptr;
  QComboBox* EditSosyalGuvence = nullptr;
  QComboBox* EditCalismaDurumu = nullptr;
  QComboBox* EditTedaviTuru = nullptr;
  QComboBox* EditTakipDurum = nullptr;
  QComboBox* EditBorcDurum = nullptr;
  QListWidget* EditGelisNedeni = nullptr;
  QListWidget* EditBolum = nullptr;
  QComboBox* EditOzelKosul = nullptr;  // typed SQL, with its recent values
  QCheckBox* CheckBoxProtokolAyrinti = nullptr;
  QComboBox* EditGruplama = nullptr;
  QComboBox* EditSiralama = nullptr;

  TKorQuery QAlinanHizmet;
  TKorQuery QOzet;
  TKorQuery QProtokol;
  TKorQuery QProtokol2;
  QString OrjQuery, OrjQuery2, OrjOzetQuery;

  TKorReportDBDataSet frxDBAlinanHizmet{QStringLiteral("AlinanHizmet"), &QAlinanHizmet};
  TKorReportDBDataSet frxDBOzet{QStringLiteral("Ozet"), &QOzet};
  TKorReportUserDataSet frxDBProtokol{QStringLiteral("Protokol")};
  TKorReportDBDataSet frxDBProtokol2{QStringLiteral("Protokol2"), &QProtokol2};
  TKorReport ReportHizmet;
  TKorReport ReportHastaListesi;
  TKorReport ReportSgk;
  TKorReport ReportBakiyeListesi;

  // The filter description printed under the title; "<B>" marks bold text.
  QString FiltreAciklamasi() const;
  void HastaListesiHazirla();
  void IslemRaporuHazirla();
  // The chosen kind's data read and its report prepared; nullptr with the message shown.
  // The queries are closed again in any case.
  TKorReport* RaporHazirla();
  void RaporKapat();
  TKorReport& Rapor();
  int RaporNo() const;
  QString MRUAdi() const;
  // The quoted class name the designs may ask for (SinifAdi(class)).
  static QString SinifAdi(int Sinif);
  void ActionTasarlaExecute();
  void ActionYazdirExecute();

protected:
  void ActionGosterExecute() override;

private:
  struct TSart;
  void Sartlar(TSart& s, bool HizmetRaporu) const;
  void FaturaTarihiSarti(TSart& s) const;
  void SorguAc(TKorQuery& q, const QString& sql, const TParams& p, bool OzelKosulVar);
  void ProtokolBagla();
  QString TarihAciklamasi(const QDateEdit* e) const;
  QHash<int, QVector<int>> m_protokolSatirlari;  // QProtokol rows per DOKTOR_REF
  QVector<int> m_protokolSirasi;
  int m_protokolAt = 0;
};
