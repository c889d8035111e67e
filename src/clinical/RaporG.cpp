/*
 * Lists the medical reports in a grid and starts the work on them: search, adding by kind,
 * changing, deleting, printing and the MEDULA actions. The constructor sets the joined statement,
 * creates the hidden edit screen and builds the toolbar, the printout's datasets, the design menu
 * and the MEDULA helper, in an order that later steps rely on. A search turns the typed text into
 * EkSartlar and bound parameters; KapatAc joins these to the starting condition, the order and the
 * row limit and reloads the grid. Adding fills a new row of the edit screen from the admission
 * when there is one, then reloads and goes to the saved row. Printing opens the detail queries for
 * the current row, prepares the report and closes them again.
 */
#include "RaporG.h"
#include "KorGridHeader.h"

#include "AnaMenuF.h"
#include "CurrentParam.h"
#include "DM.h"
#include "IniFile.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorLauncher.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "KorWorkstation.h"
#include "RaporF.h"
#include "RaporMedula.h"
#include "RaporOrtak.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "ReportPreview.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

TIBROVA_REGISTER_SCREEN(TFormRaporG)

namespace {

// Every column of the report but the correcting doctor's e-prescription password.
const char* const kRaporSutunlari =
    "REF,TIP,KIMLIK_REF,HSTKABUL_REF,MEDULA_TAKIP,MEDULA_DURUM,KAYIT_DURUM,TESIS_KODU,TRH,RAPOR_NO,RAPOR_TURU,BITIS_TRH,"
    "DUZENLEME_TURU,TCKIMLIK_NO,KARNE_NO,SOSYAL_GUVENLIK_NO,YAKINLIK_KODU,SIGORTALI_TURU,DEVREDILEN_KURUM,PROVIZYON_TIPI,"
    "PROVIZYON_TRH,PROTOKOL_NO,PROTOKOL_TRH,RAPOR_DURUMU,ACIKLAMA,KLINIK_TANI,BASLANGIC_TRH,SURE,ETKIN_MADDELER,RAPOR_TAKIP,"
    "DIYABET_TAKIP_FOMU_NO,DUZELTME_BILGISI,DUZELTME_TRH,DUZELTME_DR_TESCIL,TEDAVI_RAPOR_TURU,FTR_SEANS_SAYI,"
    "FTR_VUCUT_BOLGESI_KODU,FTR_SEANS_GUN,FTR_BUT_KODU,FTR_TEDAVI_TURU,ESWT_SEANS_SAYI,ESWT_VUCUT_BOLGESI_KODU,ESWT_SEANS_GUN,"
    "ESWT_BUT_KODU,IGR_RAPOR_TURU,IGR_DURUM,IGR_IS_KONT_TRH,IGR_YATIS_TRH,IGR_CIKIS_TRH,BASHEKIM_ONAY_TRH,IGR_NUKS,IGR_YARA_TURU,"
    "IGR_YARA_YERI,IGR_TABURCU_TRH,IGR_TABURCU_KODU,IGR_ISKAZASI_TRH,IGR_BRANS_KODU,IGR_TESHIS,IGR_OLUM,IGR_KLINIK_BULGU,"
    "IGR_RONLAB_BILGI,IGR_KARAR,IGR_DEVAMMI,IGR_YATIS_DEVAM,IGR_AN_RAPOR_TIPI,IGR_GEB_TIP,IGR_GEB_HAFTA1,IGR_GEB_HAFTA2,"
    "IGR_DOGUM_HAFTA,IGR_AKTARMA_HAFTA,IGR_BEBEK_DOG_TRH,IGR_CANLI_COCUK,IGR_DOGAN_COCUK,IGR_NOR_SEZ_FOR,IGR_ANNE_TCKIMLIK,"
    "IGR_AVAKA_TKAZA,RAPOR_SIRA_NO,BASHEKIM_ONAY_DURUM";

// Puts the table name before each column of the constant list. The joined tables also have a REF
// and some have a TRH or KIMLIK_REF, so a bare name would be ambiguous in the statement.
QString RaporSutunlari()
{
  QStringList s;
  for (const QString& c : QString::fromLatin1(kRaporSutunlari).split(QLatin1Char(',')))
    s << QStringLiteral("TBL_RAPOR.") + c;
  return s.join(QStringLiteral(", "));
}

// Outer joins keep a report in the list when it has no patient, admission or correcting doctor;
// the joined columns are then null. TBL_HIZMET and TBL_PERSONEL are matched by KOD and SICILNO
// instead of REF, so a report gives one row only as long as those values are unique there.
const char* const kJoins =
    "\nfrom TBL_RAPOR"
    "\n  left outer join TBL_KIMLIK on TBL_KIMLIK.REF = TBL_RAPOR.KIMLIK_REF"
    "\n  left outer join TBL_HSTKABUL on TBL_HSTKABUL.REF = TBL_RAPOR.HSTKABUL_REF"
    "\n  left outer join TBL_SOSYAL_GUVENCE on TBL_SOSYAL_GUVENCE.REF = TBL_KIMLIK.SOS_GUV_REF"
    "\n  left outer join TBL_BOLUM on TBL_BOLUM.REF = TBL_HSTKABUL.BOLUM_REF"
    "\n  left outer join TBL_HIZMET on TBL_HIZMET.KOD = TBL_RAPOR.FTR_BUT_KODU"
    "\n  left outer join TBL_PERSONEL on TBL_PERSONEL.SICILNO = TBL_RAPOR.DUZELTME_DR_TESCIL";

// The list's statement: the report's columns and those of its patient, admission and the
// rest, the first value that is not null where the report has its own. The columns the grid
// shows come first, in the grid's order, so that laying the grid out moves no column.
QString ListeSql()
{
  // These six and the six written out in the statement below stand in the same order as kGorunen.
  // A column moved in one place has to be moved in the other too.
  const QStringList gorunen{QStringLiteral("TIP"), QStringLiteral("TRH"), QStringLiteral("MEDULA_TAKIP"),
                            QStringLiteral("RAPOR_TAKIP"), QStringLiteral("RAPOR_SIRA_NO"), QStringLiteral("RAPOR_NO")};
  QStringList diger;
  // Leaves out the columns that are already selected ahead of the rest: the six of gorunen and the
  // three MEDULA and approval columns named in the literal below. Without the test they would come
  // twice under one name.
  for (const QString& c : QString::fromLatin1(kRaporSutunlari).split(QLatin1Char(',')))
    if (!gorunen.contains(c) && c != QLatin1String("MEDULA_DURUM") && c != QLatin1String("BASHEKIM_ONAY_DURUM") &&
        c != QLatin1String("BASHEKIM_ONAY_TRH"))
      diger << QStringLiteral("TBL_RAPOR.") + c;
  QStringList ilk;
  for (const QString& c : gorunen)
    ilk << QStringLiteral("TBL_RAPOR.") + c;
  // The casts to varchar give COALESCE one common type for columns of different tables.
  // MEDULA_SIGORTALI_TURU, for example, takes the admission's value, then the patient's, then the
  // report's own, and '1' when all three are null. The statement ends after the joins, with no
  // where, because KapatAc appends the condition, order and limit to the list's query.
  return QStringLiteral("select ") + ilk.join(QStringLiteral(", ")) +
         QStringLiteral(
             ",\n  COALESCE(TBL_KIMLIK.TCKIMLIK, TBL_RAPOR.TCKIMLIK_NO, TBL_HSTKABUL.MEDULA_TCKIMLIK) as TCKIMLIK,"
             "\n  TBL_KIMLIK.ADI, TBL_KIMLIK.SOYADI, TBL_RAPOR.MEDULA_DURUM, TBL_RAPOR.BASHEKIM_ONAY_DURUM,"
             " TBL_RAPOR.BASHEKIM_ONAY_TRH,\n  ") +
         diger.join(QStringLiteral(", ")) +
         QStringLiteral(
             ",\n  COALESCE(CAST(TBL_HSTKABUL.MEDULA_CALISMA_DURUMU as varchar), CAST(TBL_KIMLIK.EMEKLI as varchar),"
             " CAST(TBL_RAPOR.SIGORTALI_TURU as varchar), '1') as MEDULA_SIGORTALI_TURU,"
             "\n  COALESCE(CAST(TBL_HSTKABUL.MEDULA_PROV_TURU as varchar), '1') as MEDULA_PROV_TIPI,"
             "\n  COALESCE(TBL_HSTKABUL.MEDULA_PROV_TRH, TBL_RAPOR.PROVIZYON_TRH) as MEDULA_PROV_TRH,"
             "\n  TBL_KIMLIK.SICILNO, TBL_KIMLIK.KARNENO, TBL_KIMLIK.CINSIYET, TBL_KIMLIK.DOGTRH,"
             "\n  TBL_SOSYAL_GUVENCE.ACK as SOSYAL_GUVENCE_KURUMU, TBL_SOSYAL_GUVENCE.MEDULA_KOD as SOSYAL_GUVENCE_MEDULA_KOD,"
             "\n  TBL_HSTKABUL.TRH as HSTKABUL_TRH, TBL_HSTKABUL.DEFTER_KAYIT_NO, TBL_BOLUM.ACK as BOLUM_ADI,"
             "\n  TBL_HIZMET.ACK as FTR_BUT_ACK,"
             "\n  COALESCE(TBL_PERSONEL.TC_KIMLIK, TBL_RAPOR.DUZELTME_DR_TCKIMLIK) as DUZELTME_DR_TCKIMLIK,"
             " TBL_PERSONEL.BRANS as DUZELTME_DR_BRANS,"
             "\n  TBL_PERSONEL.SICILNO as DUZELTME_DR_TESCIL_NO, TBL_PERSONEL.SERTIFIKA_KODU,"
             "\n  TBL_PERSONEL.DIPLOMA_NO as DUZELTME_DR_DIPLOMA_NO") +
         QLatin1String(kJoins);
}

// The grid's columns and captions, in the order in which ListeSql selects them.
const QList<TListeSutunu> kGorunen{
    {QStringLiteral("TIP"), QStringLiteral("Rapor Türü")},
    {QStringLiteral("TRH"), QStringLiteral("Tarih")},
    {QStringLiteral("MEDULA_TAKIP"), QStringLiteral("Hst.Takip No")},
    {QStringLiteral("RAPOR_TAKIP"), QStringLiteral("Rap.Takip No")},
    {QStringLiteral("RAPOR_SIRA_NO"), QStringLiteral("Sıra No")},
    {QStringLiteral("RAPOR_NO"), QStringLiteral("Rapor No")},
    {QStringLiteral("TCKIMLIK"), QStringLiteral("TC Kimlik")},
    {QStringLiteral("ADI"), QStringLiteral("Adı")},
    {QStringLiteral("SOYADI"), QStringLiteral("Soyadı")},
    {QStringLiteral("MEDULA_DURUM"), QStringLiteral("Medula Durum")},
    {QStringLiteral("BASHEKIM_ONAY_DURUM"), QStringLiteral("Başhekim Onay Durumu")},
    {QStringLiteral("BASHEKIM_ONAY_TRH"), QStringLiteral("Başhekim Onay Trh.")},
};

// Builds an SQL CASE that turns a code into its text, where the code is the text's position
// counted from 1: with the period texts below, 3 gives 'Gün'. The cast lets the column be a number
// or a text, and a null or unknown code gives ''. The texts go into the SQL as they are, so they
// must not hold an apostrophe.
QString Durumlar(const char* alan, const QStringList& metinler)
{
  QString s = QStringLiteral("CASE CAST(%1 AS varchar)").arg(QLatin1String(alan));
  for (int i = 0; i < metinler.size(); ++i)
    s += QStringLiteral(" WHEN '%1' THEN '%2'").arg(i + 1).arg(metinler[i]);
  return s + QStringLiteral(" ELSE '' END");
}

// The report's title by its kind, as the printout prints it.
QString BaslikSql()
{
  // The position in the list is the report's TIP, counted from 1, so the order must not change: 1
  // is the treatment report, 8 the prosthesis report, 10 drug use and 11 drug exemption. Other
  // values and null fall to 'Sağlık Raporu'.
  const QStringList adlar{QStringLiteral("Tedavi Raporu"), QStringLiteral("İş Kazası Raporu"),
                          QStringLiteral("Meslek Hastalığı Raporu"), QStringLiteral("Hastalık Raporu"),
                          QStringLiteral("Doğum Öncesi Çalışabilir Raporu"), QStringLiteral("Analık Raporu"),
                          QStringLiteral("Doğum Raporu"), QStringLiteral("Protez Raporu"), QStringLiteral("Maluliyet Raporu"),
                          QStringLiteral("İlaç Kullanım Raporu"), QStringLiteral("İlaç Muafiyet Raporu")};
  QString s = QStringLiteral("CASE TBL_RAPOR.TIP");
  for (int i = 0; i < adlar.size(); ++i)
    s += QStringLiteral(" WHEN %1 THEN '%2'").arg(i + 1).arg(adlar[i]);
  return s + QStringLiteral(" ELSE 'Sağlık Raporu' END");
}

}  // namespace

// The datasets of the printout, opened for the current report only while it prints.
struct TFormRaporG::TDetaylar {
  // The queries are declared before the datasets because each dataset is given the address of its
  // query. Members are destroyed in reverse order, so the datasets go before the queries they
  // point to.
  TKorQuery QRapor, QDoktor, QTani, QIlac, QTeshis, QIlacTeshis, QEtkinMadde, QMalzeme, QHstKabul, QKurum;
  TKorReportDBDataSet Rapor{QStringLiteral("Rapor"), &QRapor};
  TKorReportDBDataSet Doktor{QStringLiteral("Doktor"), &QDoktor};
  TKorReportDBDataSet Tani{QStringLiteral("Tanı"), &QTani};
  TKorReportDBDataSet Ilac{QStringLiteral("İlaç"), &QIlac};
  TKorReportDBDataSet Teshis{QStringLiteral("Teşhis"), &QTeshis};
  TKorReportDBDataSet IlacTeshis{QStringLiteral("İlaçTeşhis"), &QIlacTeshis};
  TKorReportDBDataSet EtkinMadde{QStringLiteral("EtkinMadde"), &QEtkinMadde};
  TKorReportDBDataSet Malzeme{QStringLiteral("Malzeme"), &QMalzeme};
  TKorReportDBDataSet HstKabul{QStringLiteral("HstKabul"), &QHstKabul};
  TKorReportDBDataSet Kurum{QStringLiteral("KurumBilgisi"), &QKurum};

  explicit TDetaylar(TKorConnection* c)
  {
    // The constructor only sets connections and statements; no query reads the database before Ac.
    for (TKorQuery* q : Sorgular())
      q->Connection = c;
    // Uses the same joins as the list, narrowed to one report by its key, and adds the title
    // worked out from TIP.
    QRapor.SQL = QStringLiteral("select ") + RaporSutunlari() + QStringLiteral(", ") + BaslikSql() +
                 QStringLiteral(" as RAPOR_BASLIK, TBL_KIMLIK.ADI, TBL_KIMLIK.SOYADI, TBL_KIMLIK.SICILNO, TBL_KIMLIK.DOGTRH,"
                                "\n  COALESCE(TBL_KIMLIK.TCKIMLIK, TBL_RAPOR.TCKIMLIK_NO, TBL_HSTKABUL.MEDULA_TCKIMLIK) as TCKIMLIK,"
                                "\n  TBL_BOLUM.ACK as BOLUM_ADI, TBL_HSTKABUL.TRH as HSTKABUL_TRH, TBL_HSTKABUL.DEFTER_KAYIT_NO") +
                 QLatin1String(kJoins) + QStringLiteral("\nwhere TBL_RAPOR.REF = :RAPOR_REF");
    // The COALESCE calls around the names are needed because || with a null gives null: a doctor
    // without a surname would lose the whole name. TIP 2 is the doctor who drew the report up;
    // other values, null too, are printed as the requesting doctor.
    QDoktor.SQL = QStringLiteral(
        "select D.*, COALESCE(P.ADISOYADI, '') || ' ' || COALESCE(P.SOYADI, '') as ADISOYADI, P.ADISOYADI as ADI, P.SOYADI,"
        " P.GOREVI, P.BRANS, P.SICILNO, P.DIPLOMA_NO, P.TC_KIMLIK, P.SERTIFIKA_KODU,"
        " CASE D.TIP WHEN 2 THEN 'Raporu düzenleyen doktor' ELSE 'Raporu isteyen doktor' END as DOKTOR_TIPI"
        " from TBL_RAPOR_DOKTOR D left outer join TBL_PERSONEL P on P.REF = D.PERSONEL_REF"
        " where D.RAPOR_REF = :RAPOR_REF order by D.SIRA, D.REF");
    QTani.SQL = QStringLiteral(
        "select T.*, I.KOD, I.ACK from TBL_RAPOR_ICD T left outer join TBL_ICD_KODLARI I on I.REF = T.ICD_REF"
        " where T.RAPOR_REF = :RAPOR_REF order by T.SIRA, T.REF");
    QIlac.SQL = QStringLiteral(
        "select I.*, T.* from TBL_RAPOR_ILAC I left outer join TBL_ILAC_TANIM T on T.REF = I.ILAC_REF"
        " where I.RAPOR_REF = :RAPOR_REF order by I.SIRA, I.REF");
    QTeshis.SQL = QStringLiteral("select * from TBL_RAPOR_TESHIS where RAPOR_REF = :RAPOR_REF order by SIRA, REF");
    // The diagnosis text is found by code, since these rows hold ICD10_KODU, unlike TBL_RAPOR_ICD,
    // which holds the key ICD_REF.
    QIlacTeshis.SQL = QStringLiteral(
        "select T.*, I.ACK as ICD10_ACK from TBL_RAPOR_ILACTESHIS T"
        " left outer join TBL_ICD_KODLARI I on I.KOD = T.ICD10_KODU where T.RAPOR_REF = :RAPOR_REF order by T.SIRA, T.REF");
    // Both unit columns are codes that Durumlar turns into text: a period unit of 2 prints 'Saat'
    // and a dose unit of 1 prints 'Adet'. Units without a known code print as empty text.
    QEtkinMadde.SQL =
        QStringLiteral("select R.*, E.ADI, E.ICERIK_MIK, E.FORM, E.MIKTAR, ") +
        Durumlar("R.KULLANIM_PERIYOT_BIRIM", {QStringLiteral("Dakika"), QStringLiteral("Saat"), QStringLiteral("Gün"),
                                              QStringLiteral("Hafta"), QStringLiteral("Ay"), QStringLiteral("Yıl"),
                                              QStringLiteral("Ömür Boyu")}) +
        QStringLiteral(" as PERIYOT_BIRIM, ") +
        Durumlar("R.KULLANIM_DOZ_BIRIM", {QStringLiteral("Adet"), QStringLiteral("Milimetre"), QStringLiteral("Miligram"),
                                          QStringLiteral("Gram"), QStringLiteral("Damla"), QStringLiteral("Ünite"),
                                          QStringLiteral("Kutu")}) +
        QStringLiteral(" as DOZ_BIRIM from TBL_RAPOR_ETKINMADDE R left outer join TBL_ETKIN_MADDE E on E.REF = R.ETKIN_MADDE_REF"
                       " where R.RAPOR_REF = :RAPOR_REF order by R.SIRA, R.REF");
    QMalzeme.SQL = QStringLiteral(
        "select M.*, CASE CAST(M.MALZEME_TURU AS varchar) WHEN '1' THEN 'BUT kodlu' WHEN '2' THEN 'Emekli Sandığı Protokol kodlu'"
        " ELSE 'Kodsuz malzeme' END as MALZEME_TURU_STR from TBL_RAPOR_PROTEZ M where M.RAPOR_REF = :RAPOR_REF order by M.SIRA, M.REF");
    // The one query keyed by the admission instead of the report. Its parameter has its own name,
    // which Ac treats apart.
    QHstKabul.SQL = QStringLiteral(
        "select H.*, COALESCE(K.ADI, '') || ' ' || COALESCE(K.SOYADI, '') as ADSOY, K.DOGTRH, K.EVTEL, K.CEPTEL, K.ISTEL,"
        " K.SICIL_KODU, K.ISE_GIRIS_TRH, S.ACK as SOSYAL_GUVENCE, COALESCE(P.ADISOYADI, '') || ' ' || COALESCE(P.SOYADI, '') as DOKTOR_ADI,"
        " P.UNVAN as DOKTOR_UNVAN from TBL_HSTKABUL H left outer join TBL_KIMLIK K on K.REF = H.KIMLIK_REF"
        " left outer join TBL_SOSYAL_GUVENCE S on S.REF = H.SOS_GUV_REF left outer join TBL_PERSONEL P on P.REF = H.DOKTOR_REF"
        " where H.REF = :HSTKABULREF");
    // The facility's identity; no credential column.
    QKurum.SQL = QStringLiteral(
        "select UNVAN, BANKAADI, HESAPNO, VERGIDAIRE, VERGINO, ITA_AMIRI, ITA_AMIRI_UNV, YETKILI, ADRES, SEHIR, ILCE,"
        " MEDULA_TESIS_KODU from TBL_PARAM order by REF limit 1");
  }
  // The constructor, Ac and Kapat all walk this list. A new query has to be added here, or it gets
  // no connection and is not opened or closed with the others.
  QList<TKorQuery*> Sorgular()
  {
    return {&QRapor, &QDoktor, &QTani, &QIlac, &QTeshis, &QIlacTeshis, &QEtkinMadde, &QMalzeme, &QHstKabul, &QKurum};
  }
  // The datasets the constructor hands to both reports as pointers, so the TDetaylar object must
  // stay in place while the reports use them.
  QList<TKorReportDataSet*> Veriler()
  {
    return {&Rapor, &Doktor, &Tani, &Ilac, &Teshis, &IlacTeshis, &EtkinMadde, &Malzeme, &HstKabul, &Kurum};
  }
  // Opens all the queries for one report. Each is closed first, so a call for another row reads
  // again instead of keeping the rows of the previous one. When a query raises, those before it
  // stay open until Kapat.
  void Ac(int RaporRef, const QVariant& HstKabulRef)
  {
    for (TKorQuery* q : Sorgular()) {
      q->Close();
      // A report without an admission asks for key -1, so the query is still opened with a value
      // bound to its parameter. QKurum is passed over below because its statement has no
      // parameter.
      if (q == &QHstKabul)
        q->SetParam(QStringLiteral("HSTKABULREF"), HstKabulRef.isNull() ? QVariant(-1) : HstKabulRef);
      else if (q != &QKurum)
        q->SetParam(QStringLiteral("RAPOR_REF"), RaporRef);
      q->Open();
    }
  }
  void Kapat()
  {
    for (TKorQuery* q : Sorgular())
      q->Close();
  }
};

TFormRaporG::TFormRaporG(QWidget* parent) : TFormQueryG(parent)
{
  setObjectName(QStringLiteral("FormRaporG"));
  setWindowTitle(QStringLiteral("Rapor Bilgileri"));
  m_baslik = windowTitle();
  resize(1100, 620);
  TableName = QStringLiteral("TBL_RAPOR");
  // Comes before the statement is set, so that the list's own SQL stands whatever this call leaves
  // in QueryG.
  if (Dm())
    Dm()->QueryEsitle(Dm()->Rapor, QueryG);
  QueryG.SQL = ListeSql();
  AutoOpenOnShow = false;  // the show decides the condition, then searches
  Siralama = QStringLiteral("TBL_RAPOR.REF DESC");
  ListeSutunlari(this, kGorunen);
  SutunKodListesi(this, QStringLiteral("TIP"), RaporTurleri());
  // The texts are in the order of the codes counted from 0. That makes 1 the sent state, which is
  // also the value ActionKayitSilExecute refuses to delete.
  SutunKodListesi(this, QStringLiteral("MEDULA_DURUM"),
                  {QStringLiteral("Hiç aktarılmamış"), QStringLiteral("Aktarılmış"), QStringLiteral("Hatalı")});
  DBGrid->setWordWrap(false);
  // The captions are read whole: no column narrower than its caption.
  KorSutunTasarimi(DBGrid, [this] {
    QHeaderView* h = DBGrid->horizontalHeader();
    // The field's index is used as the grid's column number. This holds because the model shows
    // the query's fields in the order in which they are selected.
    const int tip = QueryG.FindField(QStringLiteral("TIP")), durum = QueryG.FindField(QStringLiteral("MEDULA_DURUM"));
    // The width is the largest of the present width, 130 for the two columns that show code texts,
    // and the caption plus 30. A caption 84 wide in a column of 100 gives 114; the same caption on
    // TIP gives 130.
    for (int c = 0; c < h->count(); ++c)
      if (!DBGrid->isColumnHidden(c))
        DBGrid->setColumnWidth(
            c, std::max({DBGrid->columnWidth(c), c == tip || c == durum ? 130 : 0,
                         h->fontMetrics().horizontalAdvance(QueryGSrc->headerData(c, Qt::Horizontal).toString()) + 30}));
  });
  // Shows the day without the time; a null date is left blank.
  SutunBicimi(this, QStringLiteral("TRH"), [](const QVariant& v) {
    return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
  });

  // The edit screen lives as long as the list.
  auto* f = new TFormRaporF(this);
  // Hidden at once, because a child widget would otherwise appear inside the list when the list is
  // shown.
  f->hide();
  FormF = f;

  // Only users of type 2 may delete. The action is disabled as well as hidden, and
  // ActionKayitSilExecute asks Usable about it before it does anything.
  if (CurrentUser.UserType != 2) {
    ActionKayitSil->setVisible(false);
    ActionKayitSil->setEnabled(false);
  }
  // Must run before TasarimMenusu and TRaporMedula: the first needs the print button,
  // ActionTasarla and the menus, the second the actions gathered in MedulaIslemleri.
  Araclar();

  if (Dm()) {
    // Without a data module m_detay stays null, and the methods that open details or print test
    // for that.
    m_detay = std::make_unique<TDetaylar>(&Dm()->AppConnection);
    // Both reports get the same datasets, so one call of TDetaylar::Ac serves the general printout
    // and the incapacity form alike.
    for (TKorReportDataSet* d : m_detay->Veriler()) {
      ReportRapor.AddDataSet(d);
      ReportIsgoremezlik.AddDataSet(d);
    }
  }
  ReportRapor.Name = QStringLiteral("frxReport1");
  ReportIsgoremezlik.Name = QStringLiteral("frxReportIsgoremezlik");
  KorAddReportComponent(this, &ReportRapor);
  // The built-in design goes in first, so ReportRapor has a design even when RM is null and no
  // default design can be loaded over it.
  TKorRM::LoadBuiltInDesign(kRaporNo, ReportRapor);
  if (RM) {
    RM->LoadDefaultDesign(kRaporNo, ReportRapor);
    RM->UserFonksiyonYukle({&ReportRapor, &ReportIsgoremezlik});
  }
  // The incapacity form comes from the program's resources and not from the stored designs; the
  // design menu works on ReportRapor alone.
  QFile form(QStringLiteral(":/rapor/isgoremezlik.xml"));
  if (form.open(QIODevice::ReadOnly))
    ReportIsgoremezlik.LoadFromXml(QString::fromUtf8(form.readAll()));
  TasarimMenusu();
  // Last, because the helper is given this screen and works on what the steps above have built.
  m_medula = std::make_unique<TRaporMedula>(*this);
}

// Both helpers refer to other parts of this screen: m_medula to the screen itself, m_tasarimMenu
// to ReportRapor and ActionTasarla. They are released here, while those parts still exist, instead
// of in the order of the members.
TFormRaporG::~TFormRaporG()
{
  m_medula.reset();
  m_tasarimMenu.reset();
}

// Finds a detail query by name. The admission and facility queries are not on the list, so asking
// for them raises like an unknown name. It needs m_detay, and the query has rows only between
// DetaylariAc and DetaylariKapat.
TKorQuery& TFormRaporG::Detay(const QString& Ad) const
{
  TDetaylar& d = *m_detay;
  const std::pair<const char*, TKorQuery*> adlar[] = {
      {"QRapor", &d.QRapor}, {"QDoktor", &d.QDoktor}, {"QTani", &d.QTani}, {"QIlac", &d.QIlac}, {"QTeshis", &d.QTeshis}, {"QIlacTeshis", &d.QIlacTeshis}, {"QEtkinMadde", &d.QEtkinMadde}, {"QMalzeme", &d.QMalzeme}};
  for (const auto& [ad, q] : adlar)
    if (Ad == QLatin1String(ad))
      return *q;
  throw EKorError(QStringLiteral("Bilinmeyen detay listesi: ") + Ad);
}

// Opens the details of the current row for work outside printing. With no current row it does
// nothing and the queries stay as they were. The caller ends with DetaylariKapat.
void TFormRaporG::DetaylariAc()
{
  if (m_detay && QueryG.Active() && !QueryG.IsEmpty())
    m_detay->Ac(CurrentRef(), QueryG.FieldByName(QStringLiteral("HSTKABUL_REF")).Value());
}

void TFormRaporG::DetaylariKapat()
{
  if (m_detay)
    m_detay->Kapat();
}

// The cast is not checked at run time: FormF must hold the TFormRaporF set in the constructor, or
// null, which KayitEkle tests for.
TFormRaporF* TFormRaporG::RaporF() const
{
  return static_cast<TFormRaporF*>(FormF);
}

// A condition that is true for every row, so the list starts with all patients until a showing or
// an owner narrows it.
QString TFormRaporG::VarsayilanBaslangicSarti() const
{
  return QStringLiteral("(1 = 1)");
}

// Builds the filter panel, the add menu, the toolbar and the context menu. Actions are created
// before the menus that hold them, and a toolbar button can be looked up only after its action has
// been added.
void TFormRaporG::Araclar()
{
  // The filter panel: the search box and its buttons.
  auto* h = new QHBoxLayout(PanelFilter);
  h->setContentsMargins(6, 4, 6, 4);
  auto* l = new QLabel(QStringLiteral("Ara"), PanelFilter);
  EditArama = new QLineEdit(PanelFilter);
  EditArama->setObjectName(QStringLiteral("EditArama"));
  EditArama->setPlaceholderText(QStringLiteral("Adı soyadı, hasta veya rapor takip no"));
  EditArama->setMinimumWidth(280);
  l->setBuddy(EditArama);
  BuyukHarfKutusu(EditArama);
  ActionBul = NewAction(this, "ActionBul", QStringLiteral("Bul"), QStringLiteral("Ara (Shift: tümü)"), QKeySequence(Qt::Key_F3));
  ActionBulTamami = NewAction(this, "ActionBulTamami", QStringLiteral("Tümünü Bul"), QStringLiteral("Satır sınırı olmadan ara"));
  ActionTemizle = NewAction(this, "ActionTemizle", QStringLiteral("Temizle"), QStringLiteral("Arama metnini temizle"));
  auto* onay = NewAction(this, "ActionERaporOnayBekleyenler", QStringLiteral("Onay Bekleyenler"),
                         QStringLiteral("Başhekim onayı bekleyen e-raporlar"));
  // Stays disabled until TRaporMedula takes it over through MedulaIslemleri, like the other MEDULA
  // actions.
  onay->setEnabled(false);
  connect(ActionBul, &QAction::triggered, this, [this] { ActionBulExecute(false); });
  connect(ActionBulTamami, &QAction::triggered, this, [this] { ActionBulExecute(true); });
  connect(ActionTemizle, &QAction::triggered, this, [this] { ActionTemizleExecute(); });
  connect(EditArama, &QLineEdit::returnPressed, this, [this] { ActionBulExecute(false); });
  h->addWidget(l);
  h->addWidget(EditArama, 1);
  for (QAction* a : {ActionTemizle, ActionBul, ActionBulTamami, onay}) {
    auto* b = new QToolButton(PanelFilter);
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    h->addWidget(b);
  }
  h->addStretch();
  PanelFilter->show();
  // Searches by itself once typing has paused. IlkYukleme is true while ActionBulExecute runs, so
  // a tick that arrives during a search does not start a second one inside it.
  Timer1 = YazmaBeklemesi(this, EditArama, SonTusaBasma, 300, [this] {
    if (IlkYukleme)
      return;
    // The call comes from a timer, so an error has to be shown here: Qt does not support
    // exceptions that leave a slot.
    try {
      ActionBulExecute(false);
    } catch (const EKorError& e) {
      Prompter().Error(KorUserMessage(e));
    }
  });

  // Adding by kind: the add button drops its menu down.
  PopupMenuEkle = new QMenu(QStringLiteral("Yeni"), this);
  PopupMenuEkle->setObjectName(QStringLiteral("PopupMenuEkle"));
  // Member to fill, object name, caption and report kind. Both drug reports carry 10; KayitEkle
  // tells them apart by the action itself and not by this number.
  const std::tuple<QAction**, const char*, const char*, int> turler[] = {
      {&ActionKayitEkleFizikTedavi, "ActionKayitEkleFizikTedavi", "Tedavi Raporu", 1},
      {&ActionKayitEkleIlacKullanim, "ActionKayitEkleIlacKullanim", "İlaç Kullanım Raporu", 10},
      {&ActionKayitEkleIlacMuafiyet, "ActionKayitEkleIlacMuafiyet", "İlaç Muafiyet Raporu", 10},
      {&ActionKayitEkleIlacProtez, "ActionKayitEkleIlacProtez", "Protez Raporu", 8},
      {&ActionKayitEkleIsKazasi, "ActionKayitEkleIsKazasi", "İş Göremezlik", 2},
      {&ActionKayitEkleMeslekHas, "ActionKayitEkleMeslekHas", "Meslek Hastalığı Raporu", 3},
      {&ActionKayitEkleHastalik, "ActionKayitEkleHastalik", "Hastalık Raporu", 4},
  };
  for (const auto& [ref, name, caption, tur] : turler) {
    *ref = NewAction(this, name, QString::fromUtf8(caption), QString::fromUtf8(caption) + QStringLiteral(" ekle"));
    (*ref)->setProperty("Tag", tur);
    // The lambda keeps the action's pointer itself, because ref belongs to the local array, which
    // is gone by the time the action is triggered.
    QAction* a = *ref;
    connect(a, &QAction::triggered, this, [this, a] { KayitEkle(a); });
    PopupMenuEkle->addAction(a);
  }
  // The inherited add opens the menu instead of an empty report of no kind.
  disconnect(ActionKayitEkle, &QAction::triggered, nullptr, nullptr);
  ActionKayitEkle->setMenu(PopupMenuEkle);
  // Connected after the disconnect above, which would otherwise remove this connection too. The
  // menu drops down at the toolbar button, or opens at the mouse pointer when the toolbar has no
  // button for the action.
  connect(ActionKayitEkle, &QAction::triggered, this, [this] {
    if (auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(ActionKayitEkle)))
      b->showMenu();
    else
      PopupMenuEkle->popup(QCursor::pos());
  });
  // In this mode the arrow opens the menu and the button's face triggers the action, whose handler
  // above opens the same menu.
  if (auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(ActionKayitEkle)))
    b->setPopupMode(QToolButton::MenuButtonPopup);

  ActionYazdir = NewAction(this, "ActionYazdir", QStringLiteral("Yazdır"), QStringLiteral("Raporu yazdır"));
  ActionIsgoremezlikYazdir = NewAction(this, "ActionIsgoremezlikYazdir", QStringLiteral("İşgöremezlik Raporu Yazdır"),
                                       QStringLiteral("İşgöremezlik raporu formunu yazdır"));
  ActionTasarla = NewAction(this, "ActionTasarla", QStringLiteral("Rapor Tasarımını Değiştir"),
                            QStringLiteral("Rapor tasarımını seç veya değiştir"));
  ActionListe = NewAction(this, "ActionListe", QStringLiteral("Liste"), QStringLiteral("Rapor listesi"));
  ActionMedulanBul = NewAction(this, "ActionMedulanBul", QStringLiteral("Medulada Ara"), QStringLiteral("Meduladan rapor bul"));
  ActionSicileIsle = NewAction(this, "ActionSicileIsle", QStringLiteral("Dosyaya İşle"),
                               QStringLiteral("Rapor takip numarasını hasta dosyasına işle"));
  ActionMedula = NewAction(this, "ActionMedula", QStringLiteral("Medula"), QStringLiteral("Medula işlemleri"));
  ActionIsgoremezlikMenu = NewAction(this, "ActionIsgoremezlikMenu", QStringLiteral("İş Göremezlik"),
                                     QStringLiteral("İş göremezlik işlemleri"));
  ActionWebEczaneHekim = NewAction(this, "ActionWebEczaneHekim", QStringLiteral("Eczane Hekim Uygulaması Web Sitesi"), QString());
  ActionWebIsgoremezlik = NewAction(this, "ActionWebIsgoremezlik", QStringLiteral("İşgöremezlik Rapor Girişi Web Sitesi"), QString());
  ActionIsgoremezlikYardim = NewAction(this, "ActionIsgoremezlikYardim", QStringLiteral("E-Rapor Yardım Dokümanı"), QString());
  connect(ActionYazdir, &QAction::triggered, this, [this] { ActionYazdirExecute(false); });
  connect(ActionIsgoremezlikYazdir, &QAction::triggered, this, [this] { ActionYazdirExecute(true); });
  connect(ActionTasarla, &QAction::triggered, this, [this] { ActionTasarlaExecute(); });
  connect(ActionListe, &QAction::triggered, this, [this] { ActionListeExecute(); });
  connect(ActionMedulanBul, &QAction::triggered, this, [this] { ActionMedulanBulExecute(); });
  connect(ActionSicileIsle, &QAction::triggered, this, [this] { ActionSicileIsleExecute(); });
  // The first argument is the name of the setting that holds the site's address, the second the
  // path added to it.
  connect(ActionWebEczaneHekim, &QAction::triggered, this,
          [this] { WebSayfasiAc(QStringLiteral("MedulaHastane"), QStringLiteral("/doktor/")); });
  connect(ActionWebIsgoremezlik, &QAction::triggered, this,
          [this] { WebSayfasiAc(QStringLiteral("SgkIsgoremezlik"), QStringLiteral("/BirinciBasamak/")); });
  connect(ActionIsgoremezlikYardim, &QAction::triggered, this, [this] { WebSayfasiAc(QStringLiteral("ERaporYardim"), QString()); });

  // The MEDULA operations of the report service, the drug e-reports and the incapacity
  // service; TRaporMedula enables and connects them.
  auto islem = [this](const char* name, const char* caption) {
    QAction* a = NewAction(this, name, QString::fromUtf8(caption), QString::fromUtf8(caption));
    // Disabled from the start, so an operation that TRaporMedula does not take up cannot be
    // triggered.
    a->setEnabled(false);
    MedulaIslemleri << a;
    return a;
  };
  QAction* gonder = islem("ActionMedulayaGonder", "Medulaya Gönder");
  QAction* sil = islem("ActionMeduladanSil", "Meduladan Sil");
  QAction* duzelt = islem("ActionRaporDuzelt", "Düzeltme Gönder (İlaç Raporu)");
  QAction* hekim = islem("ActionERaporHekimOnay", "Heyet Hekim Onay (İlaç Raporu)");
  QAction* bashekim = islem("ActionERaporBashekimOnay", "Başhekim Onay (İlaç Raporu)");
  QAction* ret = islem("ActionERaporBashekimRet", "Başhekim Reddi (İlaç Raporu)");
  // Goes into MedulaIslemleri like the others, but into none of the menus built here.
  islem("ActionERaporMeduladanSil", "Meduladan Sil (İlaç Raporu)");
  // Added by hand because it was created with the filter panel, before the helper islem existed.
  MedulaIslemleri << onay;
  QAction* onSecim = islem("ActionOnSecim", "İşgöremezlik Ön Seçim");
  QAction* kontrol = islem("ActionKontrolKaydet", "İşgöremezlik Kontrol Kaydet");
  QAction* ikinci = islem("ActionIkinciRaporDuzenle", "İşgöremezlik İkinci Rapor Düzenle");
  QAction* ikinciGonder = islem("ActionIkinciRaporGonder", "İşgöremezlik İkinci Rapor Gönder");
  QAction* igrSil = islem("ActionIsgoremezliktenSil", "İşgöremezlik Servisinden Silme");
  QAction* sorgula = islem("ActionIsgoremezlikSorgula", "TC Kimlik ten Devam Eden İşgöremezlik Sorgulama");
  QAction* igrGonder = islem("ActionIsgoremezlikGonder", "İşgöremezlik Gönder");
  QAction* igrMeduladanSil = islem("ActionIsgoremezlikMeduladanSil", "İşgöremezlik Sil");

  PopupMenuMedula = new QMenu(this);
  PopupMenuMedula->setObjectName(QStringLiteral("PopupMenuMedula"));
  PopupMenuMedula->addActions({gonder, sil, duzelt, hekim, bashekim, ret});
  PopupMenuMedula->addSeparator();
  PopupMenuMedula->addActions({ActionWebEczaneHekim, ActionWebIsgoremezlik});
  ActionMedula->setMenu(PopupMenuMedula);

  PopupMenuIsgoremezlik = new QMenu(this);
  PopupMenuIsgoremezlik->setObjectName(QStringLiteral("PopupMenuIsgoremezlik"));
  PopupMenuIsgoremezlik->addAction(ActionIsgoremezlikYardim);
  PopupMenuIsgoremezlik->addSeparator();
  PopupMenuIsgoremezlik->addActions({onSecim, igrGonder, igrMeduladanSil, ikinci, ikinciGonder, kontrol, sorgula, igrSil});
  PopupMenuIsgoremezlik->addSeparator();
  PopupMenuIsgoremezlik->addAction(ActionIsgoremezlikYazdir);
  ActionIsgoremezlikMenu->setMenu(PopupMenuIsgoremezlik);

  PopupMenuYazdir = new QMenu(this);
  PopupMenuYazdir->setObjectName(QStringLiteral("PopupMenuYazdir"));

  ToolBar1->addSeparator();
  // An action with a menu opens it on a plain click; one without keeps its button's mode. The
  // print button gets its drop-down later, in TasarimMenusu.
  for (QAction* a : {ActionYazdir, ActionListe, ActionMedulanBul, ActionMedula, ActionIsgoremezlikMenu}) {
    ToolBar1->addAction(a);
    if (auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(a)))
      b->setPopupMode(a->menu() ? QToolButton::InstantPopup : b->popupMode());
  }
  PopupMenu1->addSeparator();
  // Puts the add menu at the top. The separator was added just before, so there is a first entry
  // to insert in front of even if the menu was empty.
  PopupMenu1->insertMenu(PopupMenu1->actions().value(0), PopupMenuEkle);
  // These are the same action objects as in the toolbar's menus, so enabling or disabling one
  // shows in both places.
  PopupMenu1->addActions({gonder, sil, hekim, bashekim, ret, onSecim, ActionSicileIsle, ActionYazdir});
}

void TFormRaporG::TasarimMenusu()
{
  // The stored designs of 511 on the print button, rebuilt whenever a drop-down opens.
  m_tasarimMenu = std::make_unique<TReportButtonMenu>(this);
  m_tasarimMenu->ReportId = kRaporNo;
  m_tasarimMenu->Report = &ReportRapor;
  m_tasarimMenu->TasarlaAction = ActionTasarla;
  // A click on the button prints, while its arrow opens the list of designs. The button exists
  // only because Araclar has already put ActionYazdir on the toolbar.
  if (auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(ActionYazdir))) {
    m_tasarimMenu->AttachToToolButton(b);
    b->setPopupMode(QToolButton::MenuButtonPopup);
  }
  for (QMenu* m : {PopupMenuEkle, PopupMenuMedula, PopupMenuIsgoremezlik})
    connect(m, &QMenu::aboutToShow, this, [this] { m_tasarimMenu->RebuildMenu(); });
}

// Decides whose reports are listed and then searches; this is why the constructor turns
// AutoOpenOnShow off. Below a parent named FormHastaM3F, however deep, it leaves both the
// condition and the search to that record.
void TFormRaporG::showEvent(QShowEvent* e)
{
  TFormQueryG::showEvent(e);
  // Inside the visit record the record sets the condition itself.
  if (parent() && parent()->objectName() == QLatin1String("FormHastaM3F"))
    return;
  for (QObject* o = parent(); o; o = o->parent())
    if (o->objectName() == QLatin1String("FormHastaM3F"))
      return;
  // The admission's dataset comes first; KimlikRef counts only when that dataset is missing,
  // closed or empty. If neither gives a key, the starting condition stays as it was.
  int kimlik = 0;
  if (HstKabulDataSet && HstKabulDataSet->Active() && !HstKabulDataSet->IsEmpty())
    kimlik = HstKabulDataSet->FieldByName(QStringLiteral("KIMLIK_REF")).AsInteger();
  else if (KimlikRef > 0)
    kimlik = KimlikRef;
  if (kimlik > 0) {
    // The patient is compared through the admission, so a report without an admission does not
    // appear in a patient's list: its joined column is null and the comparison fails.
    BaslangicSartlari = QStringLiteral("  TBL_HSTKABUL.KIMLIK_REF = ") + QString::number(kimlik);
    KimlikRef = kimlik;
    // Built from m_baslik and not from the present title, so showing the screen again does not add
    // the text twice. For patient 4711 it reads "Rapor Bilgileri (4711 dosya nolu kişiye ait)".
    setWindowTitle(m_baslik + QStringLiteral(" (") + QString::number(kimlik) + QStringLiteral(" dosya nolu kişiye ait)"));
  }
  ActionTemizleExecute();
}

void TFormRaporG::ActionTemizleExecute()
{
  {
    // Keeps clear() from reporting a change of text, which would start the typing delay and a
    // second search after the one below. The blocker's scope ends before the focus is set.
    const QSignalBlocker b(EditArama);
    EditArama->clear();
  }
  if (PanelFilter->isVisible())
    EditArama->setFocus();
  ActionBulExecute(false);
}

// Runs the search for the text in the box; the button, the Enter key, the typing delay and the
// clearing all come through here. Errors of the query are shown and not passed on.
void TFormRaporG::ActionBulExecute(bool Tamami)
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  IlkYukleme = true;
  // Runs on every way out. Stopping the timer drops a delayed search still pending from typing,
  // since its text has just been searched for.
  const auto sonu = qScopeGuard([this] {
    IlkYukleme = false;
    Timer1->stop();
    SonTusaBasma = QDateTime();
    QApplication::restoreOverrideCursor();
  });
  const QString text = EditArama->text().trimmed();
  // Parameters of the previous search are removed, because with an empty box the new statement has
  // no placeholders for them.
  for (const char* p : {"ARA_AD", "ARA_MTAKIP", "ARA_RTAKIP"})
    QueryG.Params.remove(QLatin1String(p));
  // A condition that is true for every row, so that the text's condition can follow with "and".
  EkSartlar = QStringLiteral("(1 = 1) ");
  if (!text.isEmpty()) {
    // Name and surname are joined with a space, so a text that runs across both still matches; the
    // COALESCE calls keep a missing part from making the whole name null.
    EkSartlar += QStringLiteral("and (") +
                 SearchLikeCondition(QStringLiteral("(COALESCE(TBL_KIMLIK.ADI, '') || ' ' || COALESCE(TBL_KIMLIK.SOYADI, ''))"),
                                     QStringLiteral(":ARA_AD")) +
                 QStringLiteral(" or TBL_RAPOR.MEDULA_TAKIP LIKE :ARA_MTAKIP or TBL_RAPOR.RAPOR_TAKIP LIKE :ARA_RTAKIP)");
    QueryG.SetParam(QStringLiteral("ARA_AD"), QLatin1Char('%') + SearchPatternText(text) + QLatin1Char('%'));
    // The name is searched for anywhere in the text, the two numbers as typed, without added
    // wildcards: 12345 finds only that number, while 123% finds all that begin with 123.
    QueryG.SetParam(QStringLiteral("ARA_MTAKIP"), text);
    QueryG.SetParam(QStringLiteral("ARA_RTAKIP"), text);
  }
  // Zero means no limit to KapatAc. Holding Shift has the same effect as the "find all" action.
  m_limit = Tamami || ShiftPressed() ? 0 : kSatirSiniri;
  Siralama = QStringLiteral("TBL_RAPOR.REF DESC");
  try {
    KapatAc(true);
  } catch (const EKorError& e) {
    // Closes the list after a failure, so that rows of an earlier search are not taken for the
    // result of this one.
    QueryG.Close();
    Prompter().Error(HataMetni(e));
  }
  UpdateInfo();
}

// Rebuilds the statement from its parts and reloads the list. With KapaliysaAc false, a list that
// is closed is not asked to open.
void TFormRaporG::KapatAc(bool KapaliysaAc)
{
  ListeHazirla();
  const bool wasOpen = QueryG.Active();
  // The current key is read before the reload, so the same report can be found again afterwards;
  // -1 when there was no open list.
  const int ref = wasOpen ? CurrentRef() : -1;
  QString cond = BaslangicSartlari.trimmed();
  if (cond.isEmpty())
    cond = QStringLiteral("(1 = 1)");
  // Each part gets its own brackets, so an "or" inside one cannot weaken the other. For patient
  // 4711 and an empty search box the result is "(TBL_HSTKABUL.KIMLIK_REF = 4711) and ((1 = 1) )".
  if (!EkSartlar.isEmpty())
    cond = QStringLiteral("(") + cond + QStringLiteral(") and (") + EkSartlar + QStringLiteral(")");
  QString sql = OriginalQuery + QStringLiteral("\nwhere ") + cond;
  if (!Siralama.isEmpty())
    sql += QStringLiteral("\norder by ") + Siralama;
  // Must follow the order: with REF descending, the limit keeps the reports with the highest keys.
  if (m_limit > 0)
    sql += QStringLiteral("\nlimit ") + QString::number(m_limit);
  m_sonSql = sql;
  Yeniden(sql, KapaliysaAc || wasOpen, ref);
}

// Adds a report of the action's kind. Without an admission the inherited add opens an empty one;
// with an admission the row, and for some kinds the lists, are filled before the edit screen is
// shown.
void TFormRaporG::KayitEkle(QAction* Eylem)
{
  TFormRaporF* f = RaporF();
  if (!f || !Dm())
    return;
  int tur = Eylem->property("Tag").toInt();
  const bool kabulVar = HstKabulDataSet && HstKabulDataSet->Active() && !HstKabulDataSet->IsEmpty();
  // The exemption action carries the same number as the drug-use action, so it is recognised by
  // its pointer and becomes kind 11 here.
  if (Eylem == ActionKayitEkleIlacMuafiyet && !kabulVar)
    tur = 11;
  if (!kabulVar) {
    // The kind has to be set before the inherited add shows the edit screen.
    f->SetRaporTuru(tur);
    TFormQueryG::ActionKayitEkleExecute();
    return;
  }
  // Only the key is taken from the dataset; the values for the report are read from the table, so
  // they are those stored now.
  const int kabulRef = HstKabulDataSet->FieldByName(QStringLiteral("REF")).AsInteger();
  QSqlQuery h = Dm()->AppConnection.Exec(
      QStringLiteral("SELECT KIMLIK_REF, MEDULA_TAKIP_NO, TRH, DOKTOR_REF, SIKAYET, HIKAYE, FIZIK_MUAYENE, TEDAVI "
                     "FROM TBL_HSTKABUL WHERE REF = ?"),
      {kabulRef});
  // Leaves before YeniKayitAc, so there is no started row to cancel.
  if (!h.next()) {
    Prompter().Error(QStringLiteral("Kayıt bulunamadı!"));
    return;
  }
  // From here on a new row is being edited, so each way out has to save or cancel it.
  f->YeniKayitAc();
  const QDateTime bugun(QDate::currentDate(), QTime(0, 0));
  const QString takip = h.value(1).toString().trimmed();
  // The chain stops at the first value that does not fit; AlanYaz has then already shown the
  // message. An empty follow-up number is written as null, and the protocol number is the
  // admission's key filled with zeros to ten digits: 1234 becomes 0000001234.
  bool tamam = f->AlanYaz(QStringLiteral("TIP"), tur == 1 ? 1 : 10) && f->AlanYaz(QStringLiteral("KIMLIK_REF"), h.value(0)) &&
               f->AlanYaz(QStringLiteral("HSTKABUL_REF"), kabulRef) &&
               f->AlanYaz(QStringLiteral("MEDULA_TAKIP"), takip.isEmpty() ? QVariant() : QVariant(takip)) &&
               f->AlanYaz(QStringLiteral("TESIS_KODU"), QString::number(CurrentParam.M3_Tesis_Kodu)) &&
               f->AlanYaz(QStringLiteral("BASLANGIC_TRH"), bugun) && f->AlanYaz(QStringLiteral("BITIS_TRH"), bugun) &&
               f->AlanYaz(QStringLiteral("DUZENLEME_TURU"), 2) &&
               f->AlanYaz(QStringLiteral("PROTOKOL_NO"), QStringLiteral("%1").arg(kabulRef, 10, 10, QLatin1Char('0'))) &&
               f->AlanYaz(QStringLiteral("PROTOKOL_TRH"), h.value(2));
  if (tamam && tur == 1) {
    QString ack;
    const char* const basliklar[] = {"ŞİKAYET: ", "HİKAYE: ", "FİZİK MUAYENE: ", "TEDAVİ: "};
    // Column 4 + i relies on the order of the SELECT above, where the four texts follow the
    // doctor's key. Blank ones are left out with their heading: a complaint "ağrı" and a treatment
    // "ilaç" alone give "ŞİKAYET: ağrı  TEDAVİ: ilaç  ".
    for (int i = 0; i < 4; ++i)
      if (const QString t = h.value(4 + i).toString(); !t.trimmed().isEmpty())
        ack += QString::fromUtf8(basliklar[i]) + t + QStringLiteral("  ");
    // The text is cut to its first 1000 characters, so with long notes the treatment at the end is
    // the first to be lost.
    tamam = f->AlanYaz(QStringLiteral("ACIKLAMA"), ack.left(1000));
  }
  if (!tamam) {
    // Drops the half-filled row, so the edit screen is not left in an unfinished insert.
    f->QueryF.Cancel();
    return;
  }
  f->SetRaporTuru(tur);
  // The drug-use, prosthesis and incapacity reports start with the admission's doctor alone.
  if (Eylem != ActionKayitEkleFizikTedavi && Eylem != ActionKayitEkleIlacMuafiyet) {
    // Emptied first, so that rows from an earlier use of the same edit screen do not end up in
    // this report.
    f->ListeleriBosalt();
    // An admission without a doctor, null or 0, leaves the committee list empty; PersonelEkle is
    // called only with a real key.
    if (!h.value(3).isNull() && h.value(3).toInt() != 0)
      f->PersonelEkle(h.value(3).toInt());
    // Tells the edit screen that the lists are already prepared, even when they hold no row.
    f->SetOnYuklemeli(true);
  }
  // 1 is the dialog's accepted result. The list is read again before LocateRef, because the new
  // report is not among its rows until then.
  if (f->exec() == 1) {
    WaitMessage(QStringLiteral("Kayıt eklendi!"));
    KapatAc(true);
    LocateRef(f->SonKayitRef);
  }
}

void TFormRaporG::ActionKayitDegistirExecute()
{
  if (!QueryG.Active() || QueryG.IsEmpty()) {
    Prompter().Info(QStringLiteral("Hiç kayıt yok!"));
    return;
  }
  // Users other than type 2 may change a report for less than 30 days after its date. A report of
  // 1 March can still be changed on 30 March (29 days) but not on 31 March (30 days). The server's
  // date is used, so the workstation's clock has no influence, and a report without a date is not
  // held back.
  if (CurrentUser.UserType != 2 && Dm()) {
    const QDate trh = QueryG.FieldByName(QStringLiteral("TRH")).AsDateTime().date();
    if (trh.isValid() && trh.daysTo(Dm()->ServerDate().date()) >= 30) {
      Prompter().Warning(QStringLiteral("Eski raporları değiştiremezsiniz!"));
      return;
    }
  }
  TFormQueryG::ActionKayitDegistirExecute();
}

void TFormRaporG::ActionKayitSilExecute()
{
  if (!Usable(ActionKayitSil))
    return;
  // Applies to all users, those who may delete too: a report marked as sent has to lose that mark
  // before its row can go.
  if (QueryG.Active() && !QueryG.IsEmpty() && QueryG.FieldByName(QStringLiteral("MEDULA_DURUM")).AsInteger() == 1) {
    Prompter().Warning(QStringLiteral("Medulaya gönderilmiş kayıtları silemezsiniz!"));
    return;
  }
  TFormQueryG::ActionKayitSilExecute();
}

// Prepares one of the two reports for the current row and returns it, or null when there is no
// row, no data or an error. Errors are shown here, so the caller only tests for null. The report
// remains a member of this screen and must not be deleted.
TKorReport* TFormRaporG::RaporHazirla(bool Isgoremezlik)
{
  if (!QueryG.Active() || QueryG.IsEmpty() || !m_detay)
    return nullptr;
  TKorReport& r = Isgoremezlik ? ReportIsgoremezlik : ReportRapor;
  bool hazir = false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Closes the detail queries and restores the cursor on every way out, also when Ac fails with
  // some queries already open. The returned report therefore has its pages prepared, but its
  // datasets are closed.
  const auto sonu = qScopeGuard([this] {
    m_detay->Kapat();
    QApplication::restoreOverrideCursor();
  });
  try {
    m_detay->Ac(CurrentRef(), QueryG.FieldByName(QStringLiteral("HSTKABUL_REF")).Value());
    hazir = r.PrepareReport();
    if (!hazir)
      Prompter().Error(r.ErrorText(), QStringLiteral("Hata"));
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
  return hazir ? &r : nullptr;
}

void TFormRaporG::ActionYazdirExecute(bool Isgoremezlik)
{
  if (TKorReport* r = RaporHazirla(Isgoremezlik))
    ShowReportPreview(*r, this);
}

void TFormRaporG::ActionTasarlaExecute()
{
  RaporTasarimSec(ReportRapor, kRaporNo);
}

// Hands the report's follow-up number over to be written to the patient's file. The condition's
// :KIMLIK_REF gets its value from the map beside it, so the two names must match.
void TFormRaporG::ActionSicileIsleExecute()
{
  if (!QueryG.Active() || QueryG.IsEmpty() || !Dm())
    return;
  RaporOrtak::RaporNoSicileIsle(*Dm(), QStringLiteral("REF = :KIMLIK_REF"),
                                {{QStringLiteral("KIMLIK_REF"), QueryG.FieldByName(QStringLiteral("KIMLIK_REF")).Value()}},
                                QueryG.FieldByName(QStringLiteral("RAPOR_TAKIP")).AsString().trimmed());
}

void TFormRaporG::ActionListeExecute()
{
  // Under the main menu the list opens as one of its screens; started without it, the screen gets
  // a window of its own.
  if (auto* ana = qobject_cast<TFormAnaMenuF*>(CurrentParam.AnaMenuFormu)) {
    ana->ShowForm(QStringLiteral("TFormRaporR"));
    return;
  }
  if (QWidget* w = TScreenRegistry::Create(QStringLiteral("TFormRaporR"), this)) {
    // The window is not modal and no pointer to it is kept, so it deletes itself on closing. The
    // Window flag makes it stand alone although this screen is its parent.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowFlags(Qt::Window);
    w->show();
  }
}

void TFormRaporG::ActionMedulanBulExecute()
{
  // exec() returns only when the dialog is closed, so the pointer can own it and delete it at the
  // end of the method. The cast also covers a registry that returns null or a screen that is not a
  // dialog.
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormRaporBulG"), this));
  if (auto* d = qobject_cast<QDialog*>(w.get())) {
    d->setWindowFlags(Qt::Dialog);
    d->exec();
  }
}

void TFormRaporG::WebSayfasiAc(const QString& Anahtar, const QString& Yol)
{
  // The hosts and the help document's address are settings of the installation.
  TIniFile ini(CurrentParam.ProgDir + InstallFileName());
  QString adres = ini.ReadString(QStringLiteral("Kurulum"), Anahtar).trimmed();
  // The message names the missing key, so the user can see which setting has to be filled in.
  if (adres.isEmpty()) {
    Prompter().Warning(QStringLiteral("Kurulum ayarlarında \"%1\" adresi tanımlı değil.").arg(Anahtar));
    return;
  }
  // Trailing slashes are removed because Yol brings its own at the front.
  while (adres.endsWith(QLatin1Char('/')))
    adres.chop(1);
  // An address that already names a scheme keeps it, so a site can be set to something other than
  // https.
  if (!adres.contains(QStringLiteral("://")))
    adres = QStringLiteral("https://") + adres;
  Launcher().OpenUrl(QUrl(adres + Yol));
}
