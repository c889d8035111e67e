/*
 * Builds the filters of the admission reports and turns them into SQL, rows for the report
 * designs, and a preview or a print. The constructor lays out the filter panel, keeps the SQL
 * texts as templates and ties the queries to four reports. Showing and printing both go through
 * RaporHazirla, which loads the design, lets IslemRaporuHazirla or HastaListesiHazirla open the
 * queries, prepares the report and closes the queries again. Sartlar gathers the conditions with
 * their bound values in a TSart, and SorguAc opens a query with them. The admissions below a
 * doctor's rows are found through row numbers kept per doctor, which are valid only while
 * QProtokol stays open.
 */
#include "ProtokolR.h"

#include "KorGirdi.h"
#include "CariHesap.h"
#include "DM.h"
#include "FaturaSatiri.h"
#include "KorError.h"
#include "KorFillers.h"
#include "KorMoney.h"
#include "KorPrompter.h"
#include "KorReportExpr.h"
#include "KorText.h"
#include "QueryG_V11.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "ReportPreview.h"
#include "SabitListeleri.h"
#include "KorSaltOkunur.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>

TIBROVA_REGISTER_SCREEN(TFormProtokolR)

namespace {

// The invoices of each admission summed once per admission, so a list that joins them
// counts every invoice once and keeps one row per admission.
const char* const kFaturaToplami =
    "(SELECT TBL_FATURA.HSTKABUL_REF, MIN(TBL_FATURA.TRH) AS FATURA_TRH, SUM(TBL_FATURA.TOPLAM) AS FATURA_TOPLAM,\n"
    "    SUM(COALESCE(TBL_FATURA.KDV1_TUTAR, 0) + COALESCE(TBL_FATURA.KDV2_TUTAR, 0) + COALESCE(TBL_FATURA.KDV3_TUTAR, 0)) AS FATURA_KDV_TUTAR,\n"
    "    SUM(TBL_FATURA.TUTAR) AS FATURA_TUTAR\n"
    "  FROM TBL_FATURA WHERE TBL_FATURA.HSTKABUL_REF > 0 GROUP BY TBL_FATURA.HSTKABUL_REF) FT";

// The service report: the lines summed per doctor, social security, class and admission,
// then the admission's invoices added once to its class rows.
const char* const kAlinanHizmet =
    "SELECT X.HIZMET_SINIF, %1 AS SINIF_ACK, X.SOS_GUV_ACK, X.SOS_GUV_REF, X.DOKTOR_REF, X.ADISOYADI,\n"
    "  SUM(X.SINIF_TOPLAMI) AS SINIF_TOPLAMI, SUM(X.SINIF_TOPLAMI_KDV) AS SINIF_TOPLAMI_KDV,\n"
    "  SUM(X.SINIF_TOPLAMI_KDVDAHIL) AS SINIF_TOPLAMI_KDVDAHIL, COALESCE(SUM(FT.FATURA_TOPLAM), 0) AS FATURA_TOPLAM,\n"
    "  COALESCE(SUM(FT.FATURA_KDV_TUTAR), 0) AS FATURA_KDV_TUTAR, COALESCE(SUM(FT.FATURA_TUTAR), 0) AS FATURA_TUTAR,\n"
    "  SUM(X.ISLEM_SAYISI) AS ISLEM_SAYISI, SUM(X.KISI_TOPLAM) AS KISI_TOPLAM, SUM(X.KISI_TUTAR) AS KISI_TUTAR\n"
    "FROM (SELECT TBL_ALINAN_HIZMET.HIZMET_SINIF, TBL_SOSYAL_GUVENCE.ACK AS SOS_GUV_ACK, TBL_HSTKABUL.SOS_GUV_REF,\n"
    "    TBL_HSTKABUL.DOKTOR_REF, TBL_PERSONEL.ADISOYADI, TBL_ALINAN_HIZMET.HSTKABUL_REF,\n"
    "    SUM(TBL_ALINAN_HIZMET.TUTAR) AS SINIF_TOPLAMI,\n"
    "    CAST(0 AS double precision) AS SINIF_TOPLAMI_KDV, CAST(0 AS double precision) AS SINIF_TOPLAMI_KDVDAHIL,\n"
    "    COUNT(TBL_ALINAN_HIZMET.REF) AS ISLEM_SAYISI, SUM(TBL_ALINAN_HIZMET.KISI_TOPLAM) AS KISI_TOPLAM,\n"
    "    SUM(TBL_ALINAN_HIZMET.KISI_TUTAR) AS KISI_TUTAR\n"
    "  FROM TBL_ALINAN_HIZMET\n"
    "    LEFT OUTER JOIN TBL_HSTKABUL ON TBL_HSTKABUL.REF = TBL_ALINAN_HIZMET.HSTKABUL_REF\n"
    "    LEFT OUTER JOIN TBL_KIMLIK ON TBL_KIMLIK.REF = TBL_HSTKABUL.KIMLIK_REF\n"
    "    LEFT OUTER JOIN TBL_PERSONEL ON TBL_PERSONEL.REF = TBL_HSTKABUL.DOKTOR_REF\n"
    "    LEFT OUTER JOIN TBL_SOSYAL_GUVENCE ON TBL_SOSYAL_GUVENCE.REF = TBL_HSTKABUL.SOS_GUV_REF\n"
    "  WHERE\n%2\n"
    "  GROUP BY TBL_HSTKABUL.DOKTOR_REF, TBL_PERSONEL.ADISOYADI, TBL_SOSYAL_GUVENCE.ACK, TBL_HSTKABUL.SOS_GUV_REF,\n"
    "    TBL_ALINAN_HIZMET.HIZMET_SINIF, TBL_ALINAN_HIZMET.HSTKABUL_REF) X\n"
    "  LEFT OUTER JOIN %3 ON FT.HSTKABUL_REF = X.HSTKABUL_REF\n"
    "GROUP BY X.DOKTOR_REF, X.ADISOYADI, X.SOS_GUV_ACK, X.SOS_GUV_REF, X.HIZMET_SINIF\n"
    "ORDER BY X.DOKTOR_REF, X.SOS_GUV_REF, X.HIZMET_SINIF";

// The VAT of the service report's rows, read per amount and rate with the number of lines
// alike: each line's VAT is the invoice line's of its amount (before VAT) at its rate.
const char* const kAlinanHizmetKdv =
    "SELECT TBL_HSTKABUL.DOKTOR_REF, TBL_HSTKABUL.SOS_GUV_REF, TBL_ALINAN_HIZMET.HIZMET_SINIF,\n"
    "  TBL_ALINAN_HIZMET.TUTAR, TBL_ALINAN_HIZMET.KDVOR, COUNT(*) AS SAYI\n"
    "FROM TBL_ALINAN_HIZMET\n"
    "  LEFT OUTER JOIN TBL_HSTKABUL ON TBL_HSTKABUL.REF = TBL_ALINAN_HIZMET.HSTKABUL_REF\n"
    "  LEFT OUTER JOIN TBL_KIMLIK ON TBL_KIMLIK.REF = TBL_HSTKABUL.KIMLIK_REF\n"
    "  LEFT OUTER JOIN TBL_PERSONEL ON TBL_PERSONEL.REF = TBL_HSTKABUL.DOKTOR_REF\n"
    "  LEFT OUTER JOIN TBL_SOSYAL_GUVENCE ON TBL_SOSYAL_GUVENCE.REF = TBL_HSTKABUL.SOS_GUV_REF\n"
    "WHERE\n%1\n"
    "GROUP BY TBL_HSTKABUL.DOKTOR_REF, TBL_HSTKABUL.SOS_GUV_REF, TBL_ALINAN_HIZMET.HIZMET_SINIF,\n"
    "  TBL_ALINAN_HIZMET.TUTAR, TBL_ALINAN_HIZMET.KDVOR";

// A row of the service report by its doctor, social security and class.
QString KdvAnahtari(const QVariant& doktor, const QVariant& sosGuv, const QVariant& sinif)
{
  // A null part becomes "-", so a row without a doctor does not mix with doctor 0: doctor 5, no
  // social security and class 2 give "5|-|2". The VAT rows and the class rows must both build
  // their keys here, or the VAT would not be found.
  const auto m = [](const QVariant& v) { return v.isNull() ? QStringLiteral("-") : v.toString(); };
  return m(doktor) + QLatin1Char('|') + m(sosGuv) + QLatin1Char('|') + m(sinif);
}

// The admissions' joins of the summary and of a doctor's admissions.
const char* const kHstKabulJoins =
    "FROM TBL_HSTKABUL\n"
    "  LEFT OUTER JOIN %1 ON FT.HSTKABUL_REF = TBL_HSTKABUL.REF\n"
    "  LEFT OUTER JOIN TBL_SOSYAL_GUVENCE ON TBL_SOSYAL_GUVENCE.REF = TBL_HSTKABUL.SOS_GUV_REF\n"
    "  LEFT OUTER JOIN TBL_KURUM_BRM ON TBL_KURUM_BRM.REF = TBL_HSTKABUL.BIRIM_REF\n"
    "  LEFT OUTER JOIN TBL_PERSONEL ON TBL_PERSONEL.REF = TBL_HSTKABUL.DOKTOR_REF\n"
    "  LEFT OUTER JOIN TBL_KIMLIK ON TBL_KIMLIK.REF = TBL_HSTKABUL.KIMLIK_REF\n"
    "  LEFT OUTER JOIN TBL_BOLUM ON TBL_BOLUM.REF = TBL_HSTKABUL.BOLUM_REF\n";

// COUNT(*) counts admissions, not service lines, because FT has one row per admission. The text
// 1=1 is the mark that IslemRaporuHazirla replaces with the conditions, so it must stay written
// exactly so and appear nowhere else in the text or its joins.
const char* const kOzet =
    "SELECT TBL_SOSYAL_GUVENCE.ACK AS SOSYAL_GUVENCE_ACK, COUNT(*) AS ISLEM_SAYISI,\n"
    "  COALESCE(SUM(FT.FATURA_TOPLAM), 0) AS FATURA_TOPLAM, COALESCE(SUM(FT.FATURA_TUTAR), 0) AS FATURA_TUTAR,\n"
    "  COALESCE(SUM(FT.FATURA_KDV_TUTAR), 0) AS FATURA_KDV_TUTAR\n"
    "%1"
    "WHERE 1=1\n"
    "GROUP BY TBL_SOSYAL_GUVENCE.ACK\n"
    "ORDER BY TBL_SOSYAL_GUVENCE.ACK";

// The DOKTOR_REF that the rows are later sorted out by comes from TBL_HSTKABUL.*. Within a doctor
// the admissions print in the order given here: by first invoice date, then by admission number.
const char* const kProtokol =
    "SELECT TBL_KIMLIK.ADI, TBL_KIMLIK.SOYADI, TBL_KIMLIK.EMEKLI, TBL_KIMLIK.DOGTRH AS DOGUM_TRH, TBL_KIMLIK.BABA_ADI,\n"
    "  TBL_PERSONEL.ADISOYADI AS DOKTOR_ADI, TBL_HSTKABUL.*, TBL_BOLUM.ACK AS BOLUM, TBL_KURUM_BRM.ACK AS KURUM_BIRIM_ACK,\n"
    "  TBL_SOSYAL_GUVENCE.ACK AS SOSYAL_GUVENCE_ACK, TBL_SOSYAL_GUVENCE.PESIN AS SOSYAL_GUVENCE_PESIN,\n"
    "  FT.FATURA_TRH, FT.FATURA_TOPLAM, FT.FATURA_TUTAR, FT.FATURA_KDV_TUTAR\n"
    "%1"
    "WHERE\n%2\n"
    "ORDER BY TBL_HSTKABUL.DOKTOR_REF, FT.FATURA_TRH, TBL_HSTKABUL.REF";

// Without COALESCE a null surname would make the whole name null, since || with null gives null.
// TRIM then takes away the space left beside a missing part.
const char* const kDoktorAdi = "TRIM(COALESCE(TBL_PERSONEL.ADISOYADI, '') || ' ' || COALESCE(TBL_PERSONEL.SOYADI, ''))";

// The patient lists: one row per admission with its five sums. 112233 takes the grouping
// column and 223344 the sort column; the conditions go before the last line.
QString HastaListesiSql()
{
  // The same alias goes into the join and into both sums that read from it; if they differed, the
  // statement would name a table it does not have.
  const QString bk = QStringLiteral("BK");
  // The derived table bears the name of the real one, TBL_HSTKABUL. Inside the brackets the name
  // means the table and outside it means the result, so DOKTOR_ADI or BOLUM_ACK can be used with
  // it only outside. HastaListesiHazirla cuts the last line off by its length, so that line must
  // not change here alone.
  return QStringLiteral(
             "SELECT TBL_HSTKABUL.*,\n"
             "  TBL_HSTKABUL.KISI_TUTAR - TBL_HSTKABUL.KISI_TAHSILAT AS KISI_BAKIYE,\n"
             "  TBL_HSTKABUL.KURUM_TUTAR - TBL_HSTKABUL.KURUM_TAHSILAT AS KURUM_BAKIYE,\n"
             "  223344 AS SIRALAMA\n"
             "FROM (SELECT TBL_HSTKABUL.REF, TBL_HSTKABUL.DOKTOR_REF, TBL_HSTKABUL.TRH, TBL_HSTKABUL.SAAT,\n"
             "    TBL_HSTKABUL.MEDULA_TAKIP_NO, TBL_HSTKABUL.KAPATMA_TRH, TBL_HSTKABUL.MEDULA_ODEME_TUTAR AS TUTAR,\n"
             "    TBL_HSTKABUL.SOS_GUV_REF, TBL_HSTKABUL.SOS_GUV_NO, TBL_HSTKABUL.SOS_GUV_KARNE, TBL_HSTKABUL.MEDULA_TEDAVI_TURU,\n"
             "    TBL_HSTKABUL.DEFTER_KAYIT_NO, TBL_HSTKABUL.GEL_NEDEN, TBL_HSTKABUL.KONS_TRH,\n"
             "    TBL_KIMLIK.TCKIMLIK, TBL_KIMLIK.ADI, TBL_KIMLIK.SOYADI, TBL_KIMLIK.DOGTRH, TBL_KIMLIK.EVADR1, TBL_KIMLIK.EVADR2,\n"
             "    TBL_KIMLIK.EVTEL, TBL_KIMLIK.ISADR1, TBL_KIMLIK.ISADR2, TBL_KIMLIK.SEHIR, TBL_KIMLIK.ISTEL, TBL_KIMLIK.CEPTEL,\n"
             "    TBL_KIMLIK.EMEKLI,\n"
             "    %1 AS DOKTOR_ADI,\n"
             "    TBL_SOSYAL_GUVENCE.ACK AS SOS_GUV_ACK, TBL_BOLUM.ACK AS BOLUM_ACK, TBL_BOLUM.MEDULA_BRANS_KODU,\n"
             "    TBL_KURUM_BRM.KOD AS KURUM_BRM_KOD, TBL_KURUM_BRM.ACK AS KURUM_BRM_ACK,\n"
             "    TBL_KURUM_ALT.KOD AS KURUM_ALT_KOD, TBL_KURUM_ALT.ACK AS KURUM_ALT_ACK,\n"
             "    112233 AS GRUPLAMA,\n"
             "    %2 AS KISI_TUTAR,\n"
             "    %3 AS KISI_TAHSILAT,\n"
             "    COALESCE(AH.KURUM_TUTAR, 0) AS KURUM_TUTAR,\n"
             "    COALESCE(KT.TAHSILAT, 0) AS KURUM_TAHSILAT,\n"
             "    COALESCE(AH.TOPLAM_TUTAR, 0) AS TOPLAM_TUTAR\n"
             "  FROM TBL_HSTKABUL\n"
             // the admission's lines read once for both of their sums
             "    LEFT OUTER JOIN LATERAL (SELECT SUM(A.KURUM_TUTAR) AS KURUM_TUTAR, SUM(A.TUTAR) AS TOPLAM_TUTAR FROM TBL_ALINAN_HIZMET A WHERE A.HSTKABUL_REF = TBL_HSTKABUL.REF) AH ON TRUE\n"
             // the patient's debt and payments as the database keeps them for the admission
             "    %4\n"
             // the institution's collections (types 50 to 53), few and served by their own index
             "    LEFT OUTER JOIN (SELECT C.CARI_REF, SUM(C.ALACAK - C.BORC) AS TAHSILAT FROM TBL_CHISLEM C WHERE C.TIP BETWEEN 50 AND 53 AND C.DURUM = 0 GROUP BY C.CARI_REF) KT ON KT.CARI_REF = TBL_HSTKABUL.REF\n"
             "    LEFT OUTER JOIN TBL_KIMLIK ON TBL_KIMLIK.REF = TBL_HSTKABUL.KIMLIK_REF\n"
             "    LEFT OUTER JOIN TBL_PERSONEL ON TBL_PERSONEL.REF = TBL_HSTKABUL.DOKTOR_REF\n"
             "    LEFT OUTER JOIN TBL_SOSYAL_GUVENCE ON TBL_SOSYAL_GUVENCE.REF = TBL_HSTKABUL.SOS_GUV_REF\n"
             "    LEFT OUTER JOIN TBL_BOLUM ON TBL_BOLUM.REF = TBL_HSTKABUL.BOLUM_REF\n"
             "    LEFT OUTER JOIN TBL_KURUM_BRM ON TBL_KURUM_BRM.REF = TBL_HSTKABUL.BIRIM_REF\n"
             "    LEFT OUTER JOIN TBL_KURUM_ALT ON TBL_KURUM_ALT.REF = TBL_KURUM_BRM.ALT_KURUM_REF\n"
             "  ) TBL_HSTKABUL")
      .arg(QLatin1String(kDoktorAdi), CariHesap::KayitliBorcSql(bk), CariHesap::KayitliOdenenSql(bk),
           CariHesap::KayitliBakiyeBagi(QStringLiteral("TBL_HSTKABUL"), bk));
}

// The class names of the service report, as its designs print them.
QString SinifAckSql()
{
  // Builds one CASE expression from three sources: fixed names for 0 to 7, fixed names for 10 and
  // 11, and the service-class list for the rest. What none of them covers goes to the ELSE branch.
  QString s = QStringLiteral("CASE X.HIZMET_SINIF");
  // The position in this list is the class number, so a name put in the middle would shift all the
  // names after it.
  const QStringList adlar{QStringLiteral("Poliklinik (0)"), QStringLiteral("Laboratuvar (1)"), QStringLiteral("Radyoloji (2)"),
                          QStringLiteral("Fizik Tedavi (3)"), QStringLiteral("Acil Ünitesi (4)"), QStringLiteral("Diş Ünitesi (5)"),
                          QStringLiteral("Patoloji (6)"), QStringLiteral("Göz (7)")};
  // Position 3 adds " WHEN 3 THEN 'Fizik Tedavi (3)'". These names go into the SQL without
  // doubling of quotes, so a name with an apostrophe would break the statement.
  for (int i = 0; i < adlar.size(); ++i)
    s += QStringLiteral(" WHEN %1 THEN '%2'").arg(i).arg(adlar[i]);
  s += QStringLiteral(" WHEN 10 THEN 'İlaç' WHEN 11 THEN 'Sarf Malzemesi'");
  // The other classes by their name in the service-class list ("Hasta Yatış", "Diğer");
  // a class the list does not name by its number.
  const QStringList& liste = SabitListe(SabitTurHizmetSinifi);
  // Starts at 8 because 0 to 7 already have their names above. If the list has eight entries or
  // fewer, nothing is added here.
  for (int i = 8; i < liste.size(); ++i) {
    // These two are named in the fixed text above, and a CASE takes the first branch that fits, so
    // a second one would have no effect.
    if (i == 10 || i == 11)
      continue;
    const QString ad = SabitAck(SabitTurHizmetSinifi, i);
    // A name from the list goes between SQL quotes, so its own quotes are doubled. An unnamed
    // number up to 14 gets a branch of its own: 13 prints "13 nolu sınıf". An unnamed number above
    // 14 is left to ELSE, where 20 prints "20 nolu sınıf...".
    if (!ad.isEmpty())
      s += QStringLiteral(" WHEN %1 THEN '%2'").arg(i).arg(QString(ad).replace(QLatin1Char('\''), QStringLiteral("''")));
    else if (i <= 14)
      s += QStringLiteral(" WHEN %1 THEN '%1 nolu sınıf'").arg(i);
  }
  // A null class matches no WHEN and ends here too; COALESCE turns it into an empty text, so the
  // row prints " nolu sınıf..." instead of a null name.
  s += QStringLiteral(" ELSE COALESCE(CAST(X.HIZMET_SINIF AS varchar), '') || ' nolu sınıf...' END");
  return s;
}

// Makes a closed choice list whose first entry is selected. In the filters made with it the first
// entry means no restriction, which Sartlar and HastaListesiHazirla recognise by index 0;
// EditSiralama is the exception, as each of its entries is a real order.
QComboBox* Secenekler(QWidget* parent, const char* name, const QStringList& metinler, const QVariantList& degerler)
{
  auto* c = new QComboBox(parent);
  c->setObjectName(QLatin1String(name));
  // An entry without a value of its own gets its position as its value, so an empty value list
  // gives 0, 1, 2 and so on.
  for (int i = 0; i < metinler.size(); ++i)
    c->addItem(metinler[i], degerler.value(i, i));
  c->setCurrentIndex(0);
  return c;
}

// Makes a list of tick boxes with just the first row ticked. That row stands for "all": while it
// is ticked, Sartlar and FiltreAciklamasi pass over the others.
QListWidget* IsaretListesi(QWidget* parent, const char* name, const QStringList& metinler, const QList<int>& degerler)
{
  auto* l = new QListWidget(parent);
  l->setObjectName(QLatin1String(name));
  for (int i = 0; i < metinler.size(); ++i) {
    auto* it = new QListWidgetItem(metinler[i], l);
    it->setSizeHint(KorSatirBoyu(l));
    // The flags leave out selection: a row can be ticked but not highlighted, so the ticks alone
    // carry the choice.
    it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    it->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
    // The code that goes into the SQL condition is kept with the row, apart from its caption, so
    // the captions can change without touching the query.
    it->setData(KorTagRole, degerler.value(i));
  }
  return l;
}

// A text that prints as given, brackets included.
QString DuzMetin(QString s)
{
  // A text without an opening bracket needs no change, as brackets are what mark an expression in
  // a report memo.
  if (!s.contains(QLatin1Char('[')))
    return s;
  // The whole text becomes one quoted string inside an expression, with its own quotes doubled:
  // A=[B] turns into ['A=[B]'], and its inner brackets print as plain characters.
  return QStringLiteral("['") + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QStringLiteral("']");
}

// Typed i and ı become İ and I in a box whose texts are Turkish capitals.
class TTurkceHarf : public QObject {
public:
  using QObject::QObject;
  // Swallows the typed key and sends a copy with the same key code and modifiers but the capital
  // letter as its text, so the box receives one letter, not two.
  bool eventFilter(QObject* o, QEvent* e) override
  {
    if (e->type() != QEvent::KeyPress)
      return false;
    auto* k = static_cast<QKeyEvent*>(e);
    const QString t = k->text();
    // Compares the text and not the key code, because dotted and dotless i are told apart only by
    // their text. Capitals and other letters pass unchanged.
    if (t != QLatin1String("i") && t != QStringLiteral("ı"))
      return false;
    QKeyEvent yeni(QEvent::KeyPress, k->key(), k->modifiers(), t == QLatin1String("i") ? QStringLiteral("İ") : QStringLiteral("I"));
    // The copy comes through this same filter again. Its text is now İ or I, which the test above
    // lets pass, so the sending does not repeat without end.
    QCoreApplication::sendEvent(o, &yeni);
    return true;
  }
};

}  // namespace

// Conditions and their bound values are gathered side by side, and both must reach the same query.
// The text starts with a condition that is true for each row, so Ekle can put AND before whatever
// it adds and an empty filter still gives a complete WHERE.
struct TFormProtokolR::TSart {
  QString Metin = QStringLiteral("  (1 = 1)");
  TParams Params;
  void Ekle(const QString& s) { Metin += QStringLiteral("\n  AND ") + s; }
};

// The order matters in places: object names are set before MRUAdi uses them, the filter boxes
// exist before the recent conditions are loaded, and the reports get their data sets before their
// functions are set up.
TFormProtokolR::TFormProtokolR(QWidget* parent) : TFormReportF(parent)
{
  setObjectName(QStringLiteral("FormProtokolR"));
  setWindowTitle(QStringLiteral("Protokol Listesi"));
  // The position in this list is the report type that RaporNo, Rapor and RaporHazirla compare with
  // the rt constants, so a title may be reworded but not moved by itself. The first two titles
  // lead to the same report.
  SetRaporTurleri({QStringLiteral("Doktor bazında iki tarih arası işlem raporu"), QStringLiteral("Dönemlik işlem toplamları"),
                   QStringLiteral("İki tarih arası hasta listesi"), QStringLiteral("SGK icmal listesi"),
                   QStringLiteral("Borçlu hastalar listesi")});

  QWidget* p = PanelFiltre;
  auto* grid = new QGridLayout;
  int row = 0;
  // The grid has two blocks of three columns: a caption and two fields each. Block 0 uses columns
  // 0 to 2 and block 1 uses 3 to 5; a single field spans both field columns. The row is taken by
  // reference, so the caller moves it on.
  const auto satir = [&](int col, const QString& caption, QWidget* w1, QWidget* w2 = nullptr) {
    auto* l = new QLabel(caption, p);
    l->setBuddy(w1);
    grid->addWidget(l, row, col * 3, Qt::AlignRight | Qt::AlignVCenter);
    if (w2) {
      grid->addWidget(w1, row, col * 3 + 1);
      grid->addWidget(w2, row, col * 3 + 2);
    } else {
      grid->addWidget(w1, row, col * 3 + 1, 1, 2);
    }
  };
  // The admission range starts with today at both ends, while the invoice and consultation ranges
  // below get a null date. TarihVar later decides for each end separately whether it limits the
  // rows.
  EditIlkProtokolTrh = KorTarihKutusuYeni(p, QStringLiteral("EditIlkProtokolTrh"), QDate::currentDate(), true);
  EditSonProtokolTrh = KorTarihKutusuYeni(p, QStringLiteral("EditSonProtokolTrh"), QDate::currentDate(), true);
  satir(0, QStringLiteral("Protokol Tarihi"), EditIlkProtokolTrh, EditSonProtokolTrh);
  ++row;
  EditIlkFaturaTrh = KorTarihKutusuYeni(p, QStringLiteral("EditIlkFaturaTrh"), QDate(), true);
  EditSonFaturaTrh = KorTarihKutusuYeni(p, QStringLiteral("EditSonFaturaTrh"), QDate(), true);
  satir(0, QStringLiteral("Fatura Tarihi"), EditIlkFaturaTrh, EditSonFaturaTrh);
  ++row;
  EditIlkKonsTrh = KorTarihKutusuYeni(p, QStringLiteral("EditIlkKonsTrh"), QDate(), true);
  EditSonKonsTrh = KorTarihKutusuYeni(p, QStringLiteral("EditSonKonsTrh"), QDate(), true);
  satir(0, QStringLiteral("Konsültasyon Trh."), EditIlkKonsTrh, EditSonKonsTrh);
  ++row;
  EditPersonelAdi = new QLineEdit(p);
  EditPersonelAdi->setObjectName(QStringLiteral("EditPersonelAdi"));
  TurkceBuyukHarfKutusu(EditPersonelAdi);
  satir(0, QStringLiteral("Personel Adı"), EditPersonelAdi);
  ++row;
  EditSosyalGuvence = new QComboBox(p);
  EditSosyalGuvence->setObjectName(QStringLiteral("EditSosyalGuvence"));
  // The filter object has the box as its parent, so it lives as long as the box and is deleted
  // with it.
  EditSosyalGuvence->installEventFilter(new TTurkceHarf(EditSosyalGuvence));
  if (DM)
    try {
      cxComboyaYukleDB(*DM, EditSosyalGuvence, QStringLiteral("TBL_SOSYAL_GUVENCE"), QStringLiteral("REF"), QStringLiteral("ACK"),
                       QString(), QStringLiteral("ACK"));
    } catch (const EKorError&) {
      // the list stays without its rows
    }
  // Put in after the loading, so it stands first whatever rows came. Index 0 means no restriction,
  // which also keeps the filter usable when the table could not be read.
  EditSosyalGuvence->insertItem(0, QStringLiteral("<Tamamı>"), -1);
  EditSosyalGuvence->setCurrentIndex(0);
  satir(0, QStringLiteral("Sosyal Güvence"), EditSosyalGuvence);
  ++row;
  EditCalismaDurumu = Secenekler(p, "EditCalismaDurumu",
                                 {QStringLiteral("<Tamamı>"), QStringLiteral("1:Çalışan"), QStringLiteral("2:Emekli"),
                                  QStringLiteral("3:SSK Kurum Personeli"), QStringLiteral("4:Diğer")},
                                 {-1, 1, 2, 3, 4});
  satir(0, QStringLiteral("Çalışma Durumu"), EditCalismaDurumu);
  ++row;
  // No values are given because the position is itself the code compared with MEDULA_TEDAVI_TURU:
  // 1 for Ayaktan, 2 for Yatarak, 3 for Günübirlik. The order of the captions is therefore part of
  // the query.
  EditTedaviTuru = Secenekler(p, "EditTedaviTuru",
                              {QStringLiteral("<Tamamı>"), QStringLiteral("Ayaktan"), QStringLiteral("Yatarak"), QStringLiteral("Günübirlik")}, {});
  satir(0, QStringLiteral("Tedavi Türü"), EditTedaviTuru);
  ++row;
  EditTakipDurum = Secenekler(p, "EditTakipDurum",
                              {QStringLiteral("<Tamamı>"), QStringLiteral("Takip numarası olanlar"),
                               QStringLiteral("Takip numarası olmayanlar")},
                              {});
  satir(0, QStringLiteral("Takip Durumu"), EditTakipDurum);
  ++row;
  EditBorcDurum = Secenekler(p, "EditBorcDurum",
                             {QStringLiteral("<Tamamı>"), QStringLiteral("Borçlu Hastalar"), QStringLiteral("Borcu Olmayan Hastalar")}, {});
  satir(0, QStringLiteral("Borç Durumu"), EditBorcDurum);
  // The left block has used rows 0 to 8, so this is 9, the first free row. It is kept because the
  // row counter starts again for the right block.
  const int solSatir = row + 1;

  row = 0;
  EditGelisNedeni = IsaretListesi(p, "EditGelisNedeni",
                                  {QStringLiteral("<Tamamı>"), QStringLiteral("Muayene"), QStringLiteral("Kontrol"),
                                   QStringLiteral("Laboratuvar"), QStringLiteral("Radyoloji")},
                                  {-1, 0, 1, 2, 3});
  EditGelisNedeni->setFlow(QListView::LeftToRight);
  EditGelisNedeni->setWrapping(true);
  EditGelisNedeni->setResizeMode(QListView::Adjust);
  // Three columns, two rows, no scrolling; side by side a row needs its width to be drawn at all.
  const QSize gelisHucre(112, KorSatirBoyu(EditGelisNedeni).height());
  for (int i = 0; i < EditGelisNedeni->count(); ++i)
    EditGelisNedeni->item(i)->setSizeHint(gelisHucre);
  EditGelisNedeni->setGridSize(gelisHucre);
  EditGelisNedeni->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  EditGelisNedeni->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The size is fixed to three columns and two rows of cells: with a frame one pixel wide the
  // width is 3 × 112 + 2 + 4 = 342. Five entries fit and a sixth would too, but a seventh would
  // fall outside, and with the scroll bars off it could not be reached.
  EditGelisNedeni->setFixedSize(3 * gelisHucre.width() + 2 * EditGelisNedeni->frameWidth() + 4,
                                2 * gelisHucre.height() + 2 * EditGelisNedeni->frameWidth() + 4);
  satir(1, QStringLiteral("Geliş Nedeni"), EditGelisNedeni);
  row = 2;
  EditBolum = IsaretListesi(p, "EditBolum", {QStringLiteral("<Tamamı>")}, {-1});
  if (DM)
    try {
      // Each department becomes an unticked row with its REF kept beside the name. If the read
      // fails, "<Tamamı>" stays as a ticked row and the reports run without a department
      // condition.
      QSqlQuery q = DM->AppConnection.Exec(QStringLiteral("SELECT REF, ACK FROM TBL_BOLUM ORDER BY ACK"));
      while (q.next()) {
        auto* it = new QListWidgetItem(q.value(1).toString(), EditBolum);
        it->setSizeHint(KorSatirBoyu(EditBolum));
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
        it->setData(KorTagRole, q.value(0).toInt());
      }
    } catch (const EKorError&) {
    }
  grid->addWidget(new QLabel(QStringLiteral("Bölüm"), p), row, 3, Qt::AlignRight | Qt::AlignTop);
  // The list takes rows 2 to 5, which is why the next field is set to row 6.
  grid->addWidget(EditBolum, row, 4, 4, 2);
  row = 6;
  EditOzelKosul = new QComboBox(p);
  EditOzelKosul->setObjectName(QStringLiteral("EditOzelKosul"));
  EditOzelKosul->setEditable(true);
  // Typed text is not added to the list by Enter; RaporHazirla adds it, and only after the report
  // was made.
  EditOzelKosul->setInsertPolicy(QComboBox::NoInsert);
  EditOzelKosul->setToolTip(QStringLiteral("Listeye eklenecek SQL koşulu"));
  if (DM) {
    QStringList mru;
    try {
      DM->GetMRU(mru, MRUAdi());
    } catch (const EKorError&) {
    }
    EditOzelKosul->addItems(mru);
    // Items added to an empty box make the first one current. Without this and the cleared text,
    // the latest stored condition would limit the first report though nobody chose it.
    EditOzelKosul->setCurrentIndex(-1);
    EditOzelKosul->setEditText(QString());
  }
  satir(1, QStringLiteral("Özel Koşul"), EditOzelKosul);
  ++row;
  // The values are columns as they are named outside the derived table. The first value is not
  // used: HastaListesiHazirla takes an empty grouping at index 0. RaporHazirla picks an entry by
  // its number, so the order counts.
  EditGruplama = Secenekler(p, "EditGruplama",
                            {QStringLiteral("<Gruplama Yok>"), QStringLiteral("Tarih"), QStringLiteral("Geliş Nedeni"),
                             QStringLiteral("Doktor"), QStringLiteral("Bölüm (Servis)"), QStringLiteral("Bağlı Olduğu Kurum / Birim")},
                            {QStringLiteral("'<TÜM KAYITLAR>'"), QStringLiteral("TBL_HSTKABUL.TRH"), QStringLiteral("TBL_HSTKABUL.GEL_NEDEN"),
                             QStringLiteral("TBL_HSTKABUL.DOKTOR_ADI"), QStringLiteral("TBL_HSTKABUL.BOLUM_ACK"),
                             QStringLiteral("TBL_HSTKABUL.KURUM_BRM_ACK")});
  satir(1, QStringLiteral("Gruplama"), EditGruplama);
  ++row;
  // A value may hold several columns; the whole text goes to ORDER BY, while its first column
  // alone becomes the SIRALAMA field.
  EditSiralama = Secenekler(p, "EditSiralama",
                            {QStringLiteral("Protokol No"), QStringLiteral("Tarih"), QStringLiteral("Geliş Nedeni"),
                             QStringLiteral("Doktor"), QStringLiteral("Bölüm (Servis)"), QStringLiteral("Bağlı Olduğu Kurum / Birim")},
                            {QStringLiteral("TBL_HSTKABUL.REF"), QStringLiteral("TBL_HSTKABUL.TRH, TBL_HSTKABUL.SAAT"),
                             QStringLiteral("TBL_HSTKABUL.GEL_NEDEN, TBL_HSTKABUL.REF"),
                             QStringLiteral("TBL_HSTKABUL.DOKTOR_ADI, TBL_HSTKABUL.REF"),
                             QStringLiteral("TBL_HSTKABUL.BOLUM_ACK, TBL_HSTKABUL.REF"), QStringLiteral("TBL_HSTKABUL.KURUM_BRM_ACK")});
  EditSiralama->setCurrentIndex(1);
  satir(1, QStringLiteral("Sıralama/Gruplama"), EditSiralama);
  ++row;
  CheckBoxProtokolAyrinti = new QCheckBox(QStringLiteral("Hizmet Ayrıntılı"), p);
  CheckBoxProtokolAyrinti->setObjectName(QStringLiteral("CheckBoxProtokolAyrinti"));
  CheckBoxProtokolAyrinti->setToolTip(QStringLiteral("Hizmet raporunda her doktorun protokollerini listele"));
  // Goes below the longer of the two blocks. Both end at row 8 now, so this is row 9; a field
  // added to either block moves the box down by itself.
  grid->addWidget(CheckBoxProtokolAyrinti, qMax(row, solSatir), 1, 1, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  grid->setColumnStretch(4, 1);
  grid->setColumnStretch(5, 1);
  grid->setColumnMinimumWidth(3, 90);
  FiltreLayout->insertLayout(0, grid);
  FiltreLayout->addStretch(1);

  // QKurum is not in this group: it gets no connection here and RaporKapat does not close it.
  for (TKorQuery* q : {&QAlinanHizmet, &QOzet, &QProtokol, &QProtokol2}) {
    if (DM)
      q->Connection = &DM->AppConnection;
    q->ReadOnly = true;
    AddQuery(q);
  }
  QAlinanHizmet.Name = QStringLiteral("FormProtokolR_AlinanHizmet");
  QOzet.Name = QStringLiteral("FormProtokolR_Ozet");
  QProtokol.Name = QStringLiteral("FormProtokolR_Protokol");
  QProtokol2.Name = QStringLiteral("FormProtokolR_Protokol2");
  QKurum.Name = QStringLiteral("FormProtokolR_Kurum");
  const QString ft = QLatin1String(kFaturaToplami);
  const QString joins = QString::fromUtf8(kHstKabulJoins).arg(ft);
  // The templates stay unfilled in the Orj members, and each run fills a copy. The conditions of
  // one report therefore do not remain in the text of the next.
  OrjQuery = QString::fromUtf8(kAlinanHizmet);
  OrjQuery2 = HastaListesiSql();
  OrjOzetQuery = QString::fromUtf8(kOzet).arg(joins);
  QProtokol.SQL = QString::fromUtf8(kProtokol).arg(joins, QStringLiteral("  (1=1)"));
  QAlinanHizmet.SQL = OrjQuery;
  QProtokol2.SQL = OrjQuery2;
  QOzet.SQL = OrjOzetQuery;
  OriginalQuery = OrjQuery2;

  ProtokolBagla();
  ReportHizmet.Name = QStringLiteral("ReportHizmet");
  ReportHastaListesi.Name = QStringLiteral("ReportHastaListesi");
  ReportSgk.Name = QStringLiteral("ReportSgk");
  ReportBakiyeListesi.Name = QStringLiteral("ReportBakiyeListesi");
  ReportHizmet.AddDataSet(&frxDBAlinanHizmet);
  ReportHizmet.AddDataSet(&frxDBOzet);
  ReportHizmet.AddDataSet(&frxDBProtokol);
  for (TKorReport* r : {&ReportHastaListesi, &ReportSgk, &ReportBakiyeListesi})
    r->AddDataSet(&frxDBProtokol2);
  const QList<TKorReport*> raporlar{&ReportHizmet, &ReportHastaListesi, &ReportSgk, &ReportBakiyeListesi};
  for (TKorReport* r : raporlar) {
    r->AddDataSet(&frxDBKurum);
    AddReport(r);
  }
  if (RM)
    RM->UserFonksiyonYukle(raporlar);
  // Runs after UserFonksiyonYukle so that the handler set there is in place to be wrapped; in the
  // other order the loading could replace this one.
  for (TKorReport* r : raporlar) {
    auto onceki = r->OnUserFunction;
    r->OnUserFunction = [onceki](const QString& name, const QVariantList& args, QVariant& result) {
      // SinifAdi is answered here in any letter case, so a design can print the name of a class
      // number. Other names go to the earlier handler; if there is none, false is returned.
      if (name.compare(QLatin1String("SinifAdi"), Qt::CaseInsensitive) == 0) {
        result = SinifAdi(int(KorToNumber(args.value(0))));
        return true;
      }
      return onceki && onceki(name, args, result);
    };
  }

  ActionTasarla->setText(QStringLiteral("Tasarla"));
  ActionTasarla->setVisible(true);
  connect(ActionTasarla, &QAction::triggered, this, [this] {
    // The error is shown here because an exception must not leave a slot and pass through Qt's
    // event loop.
    try {
      ActionTasarlaExecute();
    } catch (const EKorError& e) {
      Prompter().Error(HataMetni(e));
    }
  });
  // Takes away the links this form already has to the print action, or one click would run the
  // earlier handler as well. It must come before the new connect, which it would otherwise remove
  // too.
  disconnect(ActionYazdir, &QAction::triggered, this, nullptr);
  connect(ActionYazdir, &QAction::triggered, this, [this] { ActionYazdirExecute(); });
  resize(980, 560);
}

TFormProtokolR::~TFormProtokolR() = default;

// Gives "FormProtokolR-EditOzelKosul", the key under which the recent conditions are both read and
// stored. Renaming the form or the box would start a new, empty list.
QString TFormProtokolR::MRUAdi() const { return objectName() + QStringLiteral("-") + EditOzelKosul->objectName(); }

QString TFormProtokolR::SinifAdi(int Sinif) { return SabitAck(SabitTurHizmetSinifi, Sinif); }

// Makes the data set step through m_protokolSirasi, the row numbers of one doctor, instead of
// through the whole query. m_protokolAt is the place in that list, and the end comes when it
// reaches the list's size.
void TFormProtokolR::ProtokolBagla()
{
  // A doctor's admissions print once, below the last class row of that doctor.
  frxDBProtokol.OnFirst = [this] {
    // Cleared before the tests below, so each early return leaves an empty list and the report
    // sees the end at once.
    m_protokolSirasi.clear();
    m_protokolAt = 0;
    if (!QProtokol.Active() || !QAlinanHizmet.Active() || QAlinanHizmet.Eof())
      return;
    const int d = QAlinanHizmet.FindField(QStringLiteral("DOKTOR_REF"));
    const int at = QAlinanHizmet.RecNo();
    const QVariant doktor = QAlinanHizmet.ValueAt(at, d);
    // Only the last class row of a doctor goes on. With doctors 5, 5, 7 the first row prints no
    // admissions, the second prints those of 5 and the third those of 7. This relies on the class
    // rows being sorted by DOKTOR_REF first.
    if (at + 1 < QAlinanHizmet.RecordCount() && QAlinanHizmet.ValueAt(at + 1, d) == doktor)
      return;
    // Admissions without a doctor are kept under -1, the same key that IslemRaporuHazirla uses
    // when it fills the map. A doctor without admissions gives an empty list.
    m_protokolSirasi = m_protokolSatirlari.value(doktor.isNull() ? -1 : doktor.toInt());
    if (!m_protokolSirasi.isEmpty())
      QProtokol.SetRecNo(m_protokolSirasi.first());
  };
  frxDBProtokol.OnNext = [this] {
    // The place moves on even past the last row, while the query stays on it; OnCheckEOF reads the
    // place and not the query.
    if (++m_protokolAt < m_protokolSirasi.size())
      QProtokol.SetRecNo(m_protokolSirasi[m_protokolAt]);
  };
  frxDBProtokol.OnCheckEOF = [this] { return m_protokolAt >= m_protokolSirasi.size(); };
  frxDBProtokol.OnGetValue = [this](const QString& field, QVariant& v) {
    const int c = QProtokol.FindField(field);
    // A false tells the caller that the field is not one of this query. Otherwise the value is
    // read by row number, and after the last row it is null.
    if (c < 0)
      return false;
    v = QProtokol.Active() && m_protokolAt < m_protokolSirasi.size() ? QProtokol.ValueAt(m_protokolSirasi[m_protokolAt], c)
                                                                     : QVariant();
    return true;
  };
}

// Must follow the same cases as Rapor: this number chooses the design and Rapor chooses the object
// the design is loaded into.
int TFormProtokolR::RaporNo() const
{
  switch (EditRaporTur->currentIndex()) {
  case rtHastaListesi: return kHastaListesi;
  case rtSgkIcmal: return kSgkIcmal;
  case rtBorcluHastalar: return kBakiyeListesi;
  default: return kIslemRaporu;
  }
}

// Returns a member of the form, so its design and Tag last from one run to the next. The two
// service report types share ReportHizmet.
TKorReport& TFormProtokolR::Rapor()
{
  switch (EditRaporTur->currentIndex()) {
  case rtHastaListesi: return ReportHastaListesi;
  case rtSgkIcmal: return ReportSgk;
  case rtBorcluHastalar: return ReportBakiyeListesi;
  default: return ReportHizmet;
  }
}

void TFormProtokolR::FaturaTarihiSarti(TSart& s) const
{
  // The admission has an invoice of those dates: its lines and invoices are not multiplied.
  QString f;
  if (TarihVar(EditIlkFaturaTrh)) {
    f += QStringLiteral(" AND F.TRH >= :ILKFTRH");
    s.Params.insert(QStringLiteral("ILKFTRH"), EditIlkFaturaTrh->date().startOfDay());
  }
  if (TarihVar(EditSonFaturaTrh)) {
    // The last day counts whole: for 31 January the bound is before 1 February at 00:00, so an
    // invoice of 23:59 is still in.
    f += QStringLiteral(" AND F.TRH < :SONFTRH");
    s.Params.insert(QStringLiteral("SONFTRH"), EditSonFaturaTrh->date().addDays(1).startOfDay());
  }
  // Both bounds sit in one EXISTS, so the same invoice has to meet them. Without dates nothing is
  // added, and admissions without an invoice stay in.
  if (!f.isEmpty())
    s.Ekle(QStringLiteral("EXISTS (SELECT 1 FROM TBL_FATURA F WHERE F.HSTKABUL_REF = TBL_HSTKABUL.REF") + f + QStringLiteral(")"));
}

// Adds a condition for each filter that is set and leaves what the caller already put in s. The
// flag decides what the invoice dates mean: rows of TBL_FATURA for the service report, the
// admission's MEDULA_FATURA_TRH for the lists. The conditions name TBL_KIMLIK and TBL_PERSONEL, so
// each query that takes them must join both.
void TFormProtokolR::Sartlar(TSart& s, bool HizmetRaporu) const
{
  // Each end is optional and named after the suffix: PTRH gives :ILKPTRH and :SONPTRH.
  // IslemRaporuHazirla looks some of these names up again, so they must not change in one place
  // alone. The last day is included whole, through the start of the next day.
  const auto aralik = [&](const QString& alan, const QDateEdit* ilk, const QDateEdit* son, const QString& ad) {
    if (TarihVar(ilk)) {
      s.Ekle(alan + QStringLiteral(" >= :ILK") + ad);
      s.Params.insert(QStringLiteral("ILK") + ad, ilk->date().startOfDay());
    }
    if (TarihVar(son)) {
      s.Ekle(alan + QStringLiteral(" < :SON") + ad);
      s.Params.insert(QStringLiteral("SON") + ad, son->date().addDays(1).startOfDay());
    }
  };
  if (HizmetRaporu)
    FaturaTarihiSarti(s);
  aralik(QStringLiteral("TBL_HSTKABUL.TRH"), EditIlkProtokolTrh, EditSonProtokolTrh, QStringLiteral("PTRH"));
  if (!HizmetRaporu)
    aralik(QStringLiteral("TBL_HSTKABUL.MEDULA_FATURA_TRH"), EditIlkFaturaTrh, EditSonFaturaTrh, QStringLiteral("FTRH"));
  aralik(QStringLiteral("TBL_HSTKABUL.KONS_TRH"), EditIlkKonsTrh, EditSonKonsTrh, QStringLiteral("KTRH"));
  const QString ad = AnsiUpperCaseTr(EditPersonelAdi->text().trimmed());
  if (!ad.isEmpty()) {
    s.Ekle(QStringLiteral("UPPER(TBL_PERSONEL.ADISOYADI) LIKE :PERSONELADI"));
    // The sign at the end makes this a search by beginning: the typed text must start the name,
    // not just occur in it.
    s.Params.insert(QStringLiteral("PERSONELADI"), ad + QLatin1Char('%'));
  }
  if (EditSosyalGuvence->currentIndex() > 0) {
    s.Ekle(QStringLiteral("TBL_HSTKABUL.SOS_GUV_REF = :SOSGUVREF"));
    s.Params.insert(QStringLiteral("SOSGUVREF"), EditSosyalGuvence->currentData(KorValueRole).toInt());
  }
  if (EditTedaviTuru->currentIndex() > 0) {
    s.Ekle(QStringLiteral("TBL_HSTKABUL.MEDULA_TEDAVI_TURU = :TEDAVITURU"));
    s.Params.insert(QStringLiteral("TEDAVITURU"), EditTedaviTuru->currentIndex());
  }
  if (EditCalismaDurumu->currentIndex() > 0) {
    s.Ekle(QStringLiteral("TBL_KIMLIK.EMEKLI = :EMEKLI"));
    s.Params.insert(QStringLiteral("EMEKLI"), EditCalismaDurumu->currentData(KorValueRole).toInt());
  }
  // A check list counts while "<Tamamı>" is unchecked; -100 keeps the list from being empty.
  const auto liste = [&](const QListWidget* l, const QString& alan, const QString& ad) {
    if (l->count() == 0 || l->item(0)->checkState() == Qt::Checked)
      return;
    // With Muayene and Radyoloji ticked this becomes IN (:GELNEDEN0, :GELNEDEN1, :GELNEDEN2) with
    // -100, 0 and 3. The size of the list gives the next number, which starts at 1 because of the
    // first entry. With nothing ticked only -100 is left, so the filter does not fall back to all
    // rows.
    QStringList adlar{QLatin1Char(':') + ad + QStringLiteral("0")};
    s.Params.insert(ad + QStringLiteral("0"), -100);
    for (int i = 1; i < l->count(); ++i)
      if (l->item(i)->checkState() == Qt::Checked) {
        const QString n = ad + QString::number(adlar.size());
        adlar << QLatin1Char(':') + n;
        s.Params.insert(n, l->item(i)->data(KorTagRole).toInt());
      }
    s.Ekle(alan + QStringLiteral(" IN (") + adlar.join(QStringLiteral(", ")) + QStringLiteral(")"));
  };
  liste(EditGelisNedeni, QStringLiteral("TBL_HSTKABUL.GEL_NEDEN"), QStringLiteral("GELNEDEN"));
  liste(EditBolum, QStringLiteral("TBL_HSTKABUL.BOLUM_REF"), QStringLiteral("BOLUM"));
  const QString ozel = EditOzelKosul->currentText().trimmed();
  // The typed condition is SQL text and not a bound value, so it passes through KorKosulDenetle
  // first. Its own brackets keep an OR inside it from loosening the other conditions, and the
  // closing one stands on a new line so that a -- comment at the end of the text does not take it
  // in.
  if (!ozel.isEmpty())
    s.Metin += QStringLiteral("\n  AND (") + KorKosulDenetle(ozel) + QStringLiteral("\n  )");
}

// Replaces text and values together, so no value of an earlier run stays bound. The last argument
// must be true for each query whose text holds the typed condition.
void TFormProtokolR::SorguAc(TKorQuery& q, const QString& sql, const TParams& p, bool OzelKosulVar)
{
  q.Close();
  q.SQL = sql;
  q.Params = p;
  if (!OzelKosulVar || !DM) {
    q.Open();
    return;
  }
  // Here the opening is handed over as a function instead of being done directly, along with the
  // SQL and the names of its parameters; q must still be closed at this point.
  KorSaltOkunurAc(DM->AppConnection, sql, p.keys(), [&] { q.Open(); });
}

// Fills the service report in order: the class rows, their VAT, the summary by social security
// and, if asked for, the admissions of each doctor. The first three use the same conditions and so
// cover the same admissions.
void TFormProtokolR::IslemRaporuHazirla()
{
  // RaporKapat leaves this one open, so it is closed here to be read again at each run.
  QKurum.Close();
  QKurum.Open();
  TSart s;
  Sartlar(s, true);
  const bool ozel = !EditOzelKosul->currentText().trimmed().isEmpty();
  // The three texts are put in by one call, which does not look for place marks inside what it has
  // just inserted; chained calls would, and a % sign with a digit in a typed condition would be
  // replaced.
  SorguAc(QAlinanHizmet, OrjQuery.arg(SinifAckSql(), s.Metin, QLatin1String(kFaturaToplami)), s.Params, ozel);
  {
    // Each row's VAT and VAT-inclusive sum, line by line as an invoice line works them out.
    TKorQuery kdv;
    kdv.Connection = QAlinanHizmet.Connection;
    kdv.ReadOnly = true;
    SorguAc(kdv, QString::fromUtf8(kAlinanHizmetKdv).arg(s.Metin), s.Params, ozel);
    QHash<QString, double> vergi;
    const int cd = kdv.FindField(QStringLiteral("DOKTOR_REF")), cs = kdv.FindField(QStringLiteral("SOS_GUV_REF")),
              ch = kdv.FindField(QStringLiteral("HIZMET_SINIF")), ct = kdv.FindField(QStringLiteral("TUTAR")),
              co = kdv.FindField(QStringLiteral("KDVOR")), cn = kdv.FindField(QStringLiteral("SAYI"));
    // A row stands for SAYI lines of the same amount and rate, so the VAT of one line is
    // multiplied: three lines with 1.23 each add 3.69. Rows of different amounts or rates meet
    // under the same doctor, social security and class.
    for (int i = 0; i < kdv.RecordCount(); ++i)
      vergi[KdvAnahtari(kdv.ValueAt(i, cd), kdv.ValueAt(i, cs), kdv.ValueAt(i, ch))] +=
          kdv.ValueAt(i, cn).toDouble() * HizmetKdvTutari(kdv.ValueAt(i, ct).toDouble(), kdv.ValueAt(i, co));
    kdv.Close();
    QAlinanHizmet.DisableControls();
    for (QAlinanHizmet.First(); !QAlinanHizmet.Eof(); QAlinanHizmet.Next()) {
      // The key uses the three columns the class rows are grouped by, so each sum goes to one row.
      // A row without an entry gets 0.
      const double v = KorRound2(vergi.value(KdvAnahtari(QAlinanHizmet.FieldByName(QStringLiteral("DOKTOR_REF")).Value(),
                                                         QAlinanHizmet.FieldByName(QStringLiteral("SOS_GUV_REF")).Value(),
                                                         QAlinanHizmet.FieldByName(QStringLiteral("HIZMET_SINIF")).Value())));
      QAlinanHizmet.Edit();
      // The query returned both VAT columns as 0, cast to double precision so that they can hold
      // fractions. With a sum of 100 and a VAT of 8.50, they become 8.50 and 108.50.
      QAlinanHizmet.FieldByName(QStringLiteral("SINIF_TOPLAMI_KDV")).SetValue(v);
      QAlinanHizmet.FieldByName(QStringLiteral("SINIF_TOPLAMI_KDVDAHIL"))
          .SetValue(KorRound2(QAlinanHizmet.FieldByName(QStringLiteral("SINIF_TOPLAMI")).AsFloat() + v));
      QAlinanHizmet.Post();
    }
    // The loop ends behind the last row; the report has to start from the first.
    QAlinanHizmet.First();
    QAlinanHizmet.EnableControls();
  }
  QString ozet = OrjOzetQuery;
  // The conditions go into a copy, so OrjOzetQuery keeps its mark for the next run.
  ozet.replace(QStringLiteral("1=1"), s.Metin);
  SorguAc(QOzet, ozet, s.Params, ozel);
  // Emptied before the test of the check box, so a run without details does not find the row
  // numbers of an earlier one.
  m_protokolSatirlari.clear();
  QProtokol.Close();
  if (!CheckBoxProtokolAyrinti->isChecked())
    return;
  // One reading for all doctors; the report takes each doctor's rows by DOKTOR_REF.
  TSart p;
  FaturaTarihiSarti(p);
  // Carries a condition over only if the main filter set it, with the same parameter name and
  // value, so both queries agree on it.
  const auto ekle = [&](const char* ad, const QString& sart) {
    if (s.Params.contains(QLatin1String(ad))) {
      p.Ekle(sart);
      p.Params.insert(QLatin1String(ad), s.Params.value(QLatin1String(ad)));
    }
  };
  ekle("ILKPTRH", QStringLiteral("TBL_HSTKABUL.TRH >= :ILKPTRH"));
  ekle("SONPTRH", QStringLiteral("TBL_HSTKABUL.TRH < :SONPTRH"));
  ekle("SOSGUVREF", QStringLiteral("TBL_HSTKABUL.SOS_GUV_REF = :SOSGUVREF"));
  ekle("EMEKLI", QStringLiteral("TBL_KIMLIK.EMEKLI = :EMEKLI"));
  const QString joins = QString::fromUtf8(kHstKabulJoins).arg(QLatin1String(kFaturaToplami));
  // The last argument is false because p is built from this form's own conditions and holds no
  // typed text.
  SorguAc(QProtokol, QString::fromUtf8(kProtokol).arg(joins, p.Metin), p.Params, false);
  const int d = QProtokol.FindField(QStringLiteral("DOKTOR_REF"));
  for (int i = 0; i < QProtokol.RecordCount(); ++i) {
    const QVariant v = QProtokol.ValueAt(i, d);
    // Stores row numbers, not record data: rows 0 and 1 of doctor 5 and row 2 without a doctor
    // give 5 → 0, 1 and -1 → 2. Rows are added in query order, so each list keeps the sorting of
    // kProtokol.
    m_protokolSatirlari[v.isNull() ? -1 : v.toInt()] << i;
  }
}

// Rebuilds the patient list in steps that depend on each other: open the derived table by cutting
// its last line, fill the two number marks, add the conditions, close it again, then filter and
// sort its result from outside.
void TFormProtokolR::HastaListesiHazirla()
{
  QKurum.Close();
  QKurum.Open();
  QString sql = OrjQuery2;
  // Must equal the last line of HastaListesiSql character for character: the cut goes by length
  // and does not compare.
  const QString son = QStringLiteral("\n  ) TBL_HSTKABUL");
  sql.chop(son.size());
  const QString gruplama = EditGruplama->currentIndex() > 0 ? EditGruplama->currentData(KorValueRole).toString() : QString();
  QString grupIfadesi = QStringLiteral("' '");
  if (!gruplama.isEmpty()) {
    // The grouping column is computed inside the derived table, where names such as DOKTOR_ADI do
    // not exist yet. Those three are swapped for their source expressions, while TRH and GEL_NEDEN
    // are real columns and stay as they are.
    grupIfadesi = gruplama;
    if (gruplama == QLatin1String("TBL_HSTKABUL.DOKTOR_ADI"))
      grupIfadesi = QStringLiteral("(") + QLatin1String(kDoktorAdi) + QStringLiteral(")");
    else if (gruplama == QLatin1String("TBL_HSTKABUL.BOLUM_ACK"))
      grupIfadesi = QStringLiteral("TBL_BOLUM.ACK");
    else if (gruplama == QLatin1String("TBL_HSTKABUL.KURUM_BRM_ACK"))
      grupIfadesi = QStringLiteral("TBL_KURUM_BRM.ACK");
  }
  const QString siralama = EditSiralama->currentData(KorValueRole).toString();
  // Done before the conditions are added, so a typed condition that happens to contain 112233 or
  // 223344 is not altered.
  sql.replace(QStringLiteral("112233"), grupIfadesi);
  // SIRALAMA is one column, so just the part before the comma is used: "TBL_HSTKABUL.TRH,
  // TBL_HSTKABUL.SAAT" gives TBL_HSTKABUL.TRH.
  sql.replace(QStringLiteral("223344"), siralama.section(QLatin1Char(','), 0, 0).trimmed());
  TSart s;
  // "With a number" also requires MEDULA_AKTARIM to be 3. "Without a number" has to name null
  // separately, as a comparison with an empty text is not true for null.
  if (EditTakipDurum->currentIndex() == 1) {
    s.Ekle(QStringLiteral("(TBL_HSTKABUL.MEDULA_TAKIP_NO > '' )"));
    s.Ekle(QStringLiteral("TBL_HSTKABUL.MEDULA_AKTARIM = 3"));
  } else if (EditTakipDurum->currentIndex() == 2) {
    s.Ekle(QStringLiteral("(TBL_HSTKABUL.MEDULA_TAKIP_NO = '' OR TBL_HSTKABUL.MEDULA_TAKIP_NO IS NULL)"));
  }
  Sartlar(s, false);
  // OFFSET 0 keeps the derived table whole: its five sums are taken once per admission,
  // not again for each outer use of them.
  sql += QStringLiteral("\n  WHERE\n") + s.Metin + QStringLiteral("\n  OFFSET 0") + son;
  // The balance is tested outside because its two sums are results of the derived table and cannot
  // be used in that table's own WHERE. With 150 owed and 100 paid the patient is a debtor; 100
  // against 100, or an overpayment, counts as no debt.
  if (EditBorcDurum->currentIndex() == 1)
    sql += QStringLiteral("\n  WHERE (TBL_HSTKABUL.KISI_TUTAR - TBL_HSTKABUL.KISI_TAHSILAT) >  0 ");
  else if (EditBorcDurum->currentIndex() == 2)
    sql += QStringLiteral("\n  WHERE (TBL_HSTKABUL.KISI_TUTAR - TBL_HSTKABUL.KISI_TAHSILAT) <= 0 ");
  sql += QStringLiteral("\nORDER BY ");
  // The grouping column sorts first so that the rows of a group stand together; otherwise the same
  // group would begin again further down.
  if (!gruplama.isEmpty())
    sql += gruplama + QStringLiteral(", ");
  // When the chosen order begins with the grouping column, the admission number replaces it.
  // Grouping and sorting by Tarih gives TRH, REF; the SAAT of that order is then not used.
  sql += !gruplama.isEmpty() && siralama.startsWith(gruplama) ? QStringLiteral("  TBL_HSTKABUL.REF") : siralama;
  SorguAc(QProtokol2, sql, s.Params, !EditOzelKosul->currentText().trimmed().isEmpty());
}

QString TFormProtokolR::TarihAciklamasi(const QDateEdit* e) const { return e->date().toString(QStringLiteral("dd.MM.yyyy")); }

// Writes the filters as one line for the report header, with bold tags around the labels. Each
// part ends with a comma and a space, and a filter that is not set leaves no part. It must follow
// Sartlar, or the printed header would not match the rows.
QString TFormProtokolR::FiltreAciklamasi() const
{
  QString s = QStringLiteral("<B>Gruplama:</B> ") + EditGruplama->currentText() + QStringLiteral(", ") +
              QStringLiteral("<B>Sıralama:</B> ") + EditSiralama->currentText() + QStringLiteral(", ");
  const auto deger = [&](const QString& etiket, const QString& v) {
    s += etiket + QLatin1Char('"') + v + QStringLiteral("\", ");
  };
  const auto tarih = [&](const QString& etiket, const QDateEdit* e) {
    if (TarihVar(e))
      deger(etiket, TarihAciklamasi(e));
  };
  tarih(QStringLiteral("<B>İlk Protokol Tarihi:</B> "), EditIlkProtokolTrh);
  tarih(QStringLiteral("<B>Son Protokol Tarihi:</B> "), EditSonProtokolTrh);
  tarih(QStringLiteral("<B>İlk Fatura Tarihi:</B> "), EditIlkFaturaTrh);
  tarih(QStringLiteral("<B>Son Fatura Tarihi:</B> "), EditSonFaturaTrh);
  tarih(QStringLiteral("<B>İlk Konsültasyon Tarihi:</B> "), EditIlkKonsTrh);
  tarih(QStringLiteral("<B>Son Konsültasyon Tarihi:</B> "), EditSonKonsTrh);
  if (!EditPersonelAdi->text().trimmed().isEmpty())
    s += QStringLiteral("<B>Doktor Adı:</B> \"") + EditPersonelAdi->text().trimmed() + QStringLiteral("\" ile başlayan, ");
  const auto secim = [&](const QString& etiket, const QComboBox* c) {
    if (c->currentIndex() > 0)
      deger(etiket, c->currentText());
  };
  secim(QStringLiteral("<B>Sosyal Güvence:</B> "), EditSosyalGuvence);
  secim(QStringLiteral("<B>Çalışma Durumu:</B> "), EditCalismaDurumu);
  secim(QStringLiteral("<B>Tedavi Türü:</B> "), EditTedaviTuru);
  secim(QStringLiteral("<B>Takip Durumu:</B> "), EditTakipDurum);
  secim(QStringLiteral("<B>Borç Durumu:</B> "), EditBorcDurum);
  const QString ozel = EditOzelKosul->currentText().trimmed();
  if (!ozel.isEmpty())
    deger(QStringLiteral("<B>Özel Koşul:</B> "), ozel);
  const auto liste = [&](const QString& etiket, const QListWidget* l) {
    if (l->count() == 0 || l->item(0)->checkState() == Qt::Checked)
      return;
    QStringList adlar;
    for (int i = 1; i < l->count(); ++i)
      if (l->item(i)->checkState() == Qt::Checked)
        adlar << l->item(i)->text();
    // The label already holds the opening bracket and this closes it: Muayene and Kontrol give
    // "(Muayene, Kontrol)". If nothing is ticked the brackets stay empty, as the list then has no
    // rows to show.
    s += etiket + adlar.join(QStringLiteral(", ")) + QStringLiteral("), ");
  };
  liste(QStringLiteral("<B>Geliş Nedeni:</B> ("), EditGelisNedeni);
  liste(QStringLiteral("<B>Bölüm/Servis:</B> ("), EditBolum);
  // Takes off the separator behind the last part.
  if (s.endsWith(QStringLiteral(", ")))
    s.chop(2);
  return s;
}

// The common path of showing and printing. It returns the prepared report, which stays owned by
// the form, or null after the error has been shown, so the callers need no message of their own.
TKorReport* TFormProtokolR::RaporHazirla()
{
  TKorReport& r = Rapor();
  const int tur = EditRaporTur->currentIndex();
  bool hazir = false;
  try {
    // The numbers are positions in the two boxes: 4 is Bölüm (Servis) and 1 is Tarih. The boxes
    // are really changed, so the printed filter line agrees with the query and the choice stays on
    // the screen afterwards.
    if (tur == rtSgkIcmal) {
      // The summary list is always by department and date.
      EditGruplama->setCurrentIndex(4);
      EditSiralama->setCurrentIndex(1);
    }
    // A report whose Tag is positive keeps the design it has. Otherwise the built-in design is
    // loaded first, and RM's default design is asked for only if that worked.
    if (r.Tag <= 0 && TKorRM::LoadBuiltInDesign(RaporNo(), r) && RM)
      RM->LoadDefaultDesign(RaporNo(), r);
    if (tur == rtDoktorIslem || tur == rtDonemlikIslem) {
      // The band is looked up after the design is loaded and set before the report is prepared. A
      // design without this band is accepted and prints as it is.
      IslemRaporuHazirla();
      if (TKorReportBand* b = r.FindBand(QStringLiteral("ChildProtokoller")))
        b->Visible = CheckBoxProtokolAyrinti->isChecked();
    } else {
      HastaListesiHazirla();
    }
    TKorRM::SetFRMemo(r, QStringLiteral("MemoBaslik3"), DuzMetin(FiltreAciklamasi()));
    hazir = r.PrepareReport();
    if (!hazir)
      Prompter().Error(r.ErrorText(), QStringLiteral("Hata"));
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
  // Reached after success, a failed preparation and a caught error alike, so the queries do not
  // stay open. It has to come after PrepareReport, which reads them.
  RaporKapat();
  if (!hazir)
    return nullptr;
  const QString ozel = EditOzelKosul->currentText().trimmed();
  // Only a condition that has produced a report is remembered, so one the database refused does
  // not come back in the list.
  if (!ozel.isEmpty() && DM) {
    QStringList mru;
    for (int i = 0; i < EditOzelKosul->count(); ++i)
      mru << EditOzelKosul->itemText(i);
    try {
      DM->CheckMRU(mru, MRUAdi(), ozel);
      // Keeps a condition chosen from the list from being added a second time.
      if (EditOzelKosul->findText(ozel) < 0)
        EditOzelKosul->addItem(ozel);
    } catch (const EKorError&) {
      // the report was made; only its recent values could not be kept
    }
  }
  return &r;
}

// The row numbers are meaningless without the rows of QProtokol, so they are dropped together with
// it.
void TFormProtokolR::RaporKapat()
{
  for (TKorQuery* q : {&QAlinanHizmet, &QOzet, &QProtokol, &QProtokol2})
    q->Close();
  m_protokolSatirlari.clear();
  m_protokolSirasi.clear();
}

void TFormProtokolR::ActionGosterExecute()
{
  TFormReportF::ActionGosterExecute();
  if (TKorReport* r = RaporHazirla())
    ShowReportPreview(*r, this);
}

void TFormProtokolR::ActionYazdirExecute()
{
  // Checked before any query runs; if the dates do not pass, nothing is prepared.
  if (!KorTarihlerYerinde(this))
    return;
  if (TKorReport* r = RaporHazirla()) {
    // The preview object lives only for this call and serves as the way to the printer; it is
    // printed from without being shown here.
    TKorReportPreview p(*r, this);
    p.Print();
  }
}

// Works on the report of the chosen type and opens no query. A report that has no design yet gets
// the built-in one first, so there is something to start from.
void TFormProtokolR::ActionTasarlaExecute()
{
  TKorReport& r = Rapor();
  if (r.Tag <= 0)
    TKorRM::LoadBuiltInDesign(RaporNo(), r);
  RaporTasarimSec(r, RaporNo());
}
