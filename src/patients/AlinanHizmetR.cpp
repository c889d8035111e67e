/*
 * Builds and prints a list of services performed, in a detailed or a summary layout, from a screen
 * full of filters. The constructor lays out the filter boxes and ties one shared query to both
 * reports. On each showing, the filters are turned into a fresh WHERE and ORDER BY on top of an
 * unchanging SQL template, the query is opened, its VAT columns are computed row by row and a
 * heading describing the choices is put in the report. These steps depend on that order, since the
 * VAT pass needs open rows. The two picker methods only fill text boxes, which take effect at the
 * next showing.
 */
#include "AlinanHizmetR.h"

#include "DM.h"
#include "FaturaSatiri.h"
#include "KorError.h"
#include "KorFillers.h"
#include "KorPrompter.h"
#include "KorSaltOkunur.h"
#include "RandevuListeleri.h"
#include "RaporSuzgec.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "ReportPreview.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"
#include "KorGirdi.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

TIBROVA_REGISTER_SCREEN(TFormAlinanHizmetR)

namespace {

// The services with their admission, service, group, staff member, unit, social security and
// patient; of an admission's invoices only the newest, so that a line is listed once.
const QString kSorgu = QStringLiteral(
    "SELECT TBL_ALINAN_HIZMET.*,\n"
    "  TBL_HSTKABUL.DEFTER_KAYIT_NO, TBL_HSTKABUL.MEDULA_YAKINLIK, TBL_HSTKABUL.TRH AS HSTKABUL_TRH,\n"
    "  TBL_HSTKABUL.SAAT AS HSTKABUL_SAAT, TBL_HSTKABUL.GEL_NEDEN, TBL_HSTKABUL.SIKAYET, TBL_HSTKABUL.SEVK_KURUM_TRH,\n"
    "  TBL_HSTKABUL.SEVK_KURUM_NO, TBL_HSTKABUL.SEVK_KAG_TRH, TBL_HSTKABUL.SEVK_KAG_NO,\n"
    "  TBL_HSTKABUL.BOLUM_REF AS HSTKABUL_BOLUM_REF, TBL_HSTKABUL.BIRIM_REF, TBL_HSTKABUL.ONAY,\n"
    "  TBL_HSTKABUL.DURUM AS HSTKABUL_DURUM, TBL_HSTKABUL.ODEME, TBL_HSTKABUL.SOS_GUV_REF, TBL_HSTKABUL.KAPATMA_TRH,\n"
    "  TBL_HSTKABUL.KAPATMA_SAAT, TBL_HSTKABUL.KAPATMA_PERSONEL_REF, TBL_HSTKABUL.MEDULA_TEDAVI_TURU,\n"
    "  TBL_HIZMET.KOD, TBL_HIZMET.ACK AS TBLHIZMET_ACK, TBL_HIZMET.DURUM AS HIZMET_DURUM, TBL_HIZMET.REFERANS,\n"
    "  TBL_HIZMET.DETAY, TBL_HIZMET.OZELKOD1 AS HIZMET_OZELKOD1, TBL_HIZMET.OZELKOD2 AS HIZMET_OZELKOD2,\n"
    "  TBL_HIZMET.LAB_ISLEM_YERI AS HIZMET_ISLEM_YERI,\n"
    "  TBL_PERSONEL.TIP AS PERSONEL_TIP, trim(concat_ws(' ', TBL_PERSONEL.ADISOYADI, TBL_PERSONEL.SOYADI)) AS DOKTOR_ADI,\n"
    "  TBL_PERSONEL.ADISOYADI AS PERSONEL_ADISOYADI, TBL_PERSONEL.UNVAN AS PERSONEL_UNVAN,\n"
    "  TBL_PERSONEL.GOREVI AS PERSONEL_GOREVI, TBL_PERSONEL.BRANS AS PERSONEL_BRANS, TBL_PERSONEL.SICILNO AS PERSONEL_SICILNO,\n"
    "  TBL_HIZMET_GRUP.KOD AS HIZMET_GRUP_KOD, TBL_HIZMET_GRUP.ACK AS HIZMET_GRUP_ACK, TBL_HIZMET_GRUP.GRUP AS HIZMET_GRUP_SINIF,\n"
    "  TBL_HIZMET_GRUP.OZELKOD1 AS HIZMET_GRUP_OZELKOD1, TBL_HIZMET_GRUP.OZELKOD2 AS HIZMET_GRUP_OZELKOD2,\n"
    "  TBL_KURUM_BRM.KOD AS KURUM_BRM_KOD, TBL_KURUM_BRM.ACK AS KURUM_BRM_ACK, TBL_SOSYAL_GUVENCE.ACK AS SOSYAL_GUVENCE_ACK,\n"
    "  TBL_KIMLIK.TCKIMLIK AS KIMLIK_TCKIMLIK, TBL_KIMLIK.ADI AS KIMLIK_ADI, TBL_KIMLIK.SOYADI AS KIMLIK_SOYADI,\n"
    "  TBL_BOLUM.ACK AS BOLUM_ACK,\n"
    "  CASE WHEN TBL_FATURA.REF IS NULL THEN TBL_HSTKABUL.MEDULA_FATURA_TESLIM_NO ELSE TBL_FATURA.FISNO END AS FATURA_NO,\n"
    "  CASE WHEN TBL_FATURA.REF IS NULL THEN TBL_HSTKABUL.MEDULA_FATURA_TRH ELSE TBL_FATURA.TRH END AS FATURA_TRH,\n"
    "  112233 AS GRUPLAMA, 223344 AS GRUPLAMA2,\n"
    "  CAST(0 AS double precision) AS KDV_TUTARI, CAST(0 AS double precision) AS KDV_DAHIL_TUTAR\n"
    "FROM TBL_ALINAN_HIZMET\n"
    "  LEFT OUTER JOIN TBL_HSTKABUL ON TBL_HSTKABUL.REF = TBL_ALINAN_HIZMET.HSTKABUL_REF\n"
    "  LEFT OUTER JOIN TBL_PERSONEL ON TBL_PERSONEL.REF = TBL_ALINAN_HIZMET.PERSONEL_REF\n"
    "  LEFT OUTER JOIN TBL_HIZMET ON TBL_HIZMET.REF = TBL_ALINAN_HIZMET.HIZMET_REF\n"
    "  LEFT OUTER JOIN TBL_HIZMET_GRUP ON TBL_HIZMET_GRUP.REF = TBL_HIZMET.HIZMET_GRUP_REF\n"
    "  LEFT OUTER JOIN TBL_BOLUM ON TBL_BOLUM.REF = TBL_ALINAN_HIZMET.BOLUM_REF\n"
    "  LEFT OUTER JOIN TBL_KURUM_BRM ON TBL_KURUM_BRM.REF = TBL_HSTKABUL.BIRIM_REF\n"
    "  LEFT OUTER JOIN TBL_SOSYAL_GUVENCE ON TBL_SOSYAL_GUVENCE.REF = TBL_HSTKABUL.SOS_GUV_REF\n"
    "  LEFT OUTER JOIN TBL_KIMLIK ON TBL_KIMLIK.REF = TBL_HSTKABUL.KIMLIK_REF\n"
    "  LEFT OUTER JOIN LATERAL (SELECT F.REF, F.FISNO, F.TRH FROM TBL_FATURA F WHERE F.HSTKABUL_REF = TBL_HSTKABUL.REF\n"
    "    ORDER BY F.TRH DESC NULLS LAST, F.REF DESC LIMIT 1) TBL_FATURA ON TRUE\n");

// Shared by the grouping choice below. The staff entry of kSiralama repeats the same text by hand,
// and SorguHazirla compares the two as strings, so a change here must be made there as well.
const char* const kPersonel = "(TBL_PERSONEL.ADISOYADI || ' ' || TBL_PERSONEL.SOYADI)";

// One choice of a combo box: Metin is the caption shown, Deger the SQL fragment kept as item data
// and pasted into the query. Both are read as UTF-8.
struct TSecenek {
  const char* Metin;
  const char* Deger;
};
// The "no grouping" entry must stay first, because SorguHazirla tests for an index above 0. Its
// value is a single blank, which no entry of kSiralama begins with, so the comparison made for the
// ORDER BY never matches it.
const TSecenek kGruplama[] = {{"<GRUPLAMA YOK>", " "},
                              {"Doktor / Personel", kPersonel},
                              {"Hastanın Kurumu", "TBL_KURUM_BRM.ACK"},
                              {"Hizmet Grubu", "TBL_HIZMET_GRUP.ACK"},
                              {"Hizmet Kodu", "TBL_HIZMET.KOD"},
                              {"Sosyal Güvenlik Kurumu", "TBL_SOSYAL_GUVENCE.ACK"},
                              {"Muayene Tarihi", "TBL_HSTKABUL.TRH"},
                              {"İşlem Tarihi", "TBL_ALINAN_HIZMET.TRH"}};
// Each value is a sort expression followed by the line's REF, which gives lines with equal keys a
// fixed order. SorguHazirla takes the text before the first comma as a column of its own, so the
// leading expression must not contain a comma, as a function call with two arguments would.
const TSecenek kSiralama[] = {
    {"Doktor / Personel", "(TBL_PERSONEL.ADISOYADI || ' ' || TBL_PERSONEL.SOYADI), TBL_ALINAN_HIZMET.REF"},
    {"Hizmet Kodu", "TBL_HIZMET.KOD, TBL_ALINAN_HIZMET.REF"},
    {"Hizmet Grubu", "TBL_HIZMET_GRUP.KOD, TBL_ALINAN_HIZMET.REF"},
    {"Muayene Tarihi", "TBL_HSTKABUL.TRH, TBL_ALINAN_HIZMET.REF"},
    {"Hastanın Kurumu", "TBL_KURUM_BRM.KOD, TBL_ALINAN_HIZMET.REF"},
    {"Sosyal Güvenlik Kurumu", "TBL_HSTKABUL.SOS_GUV_REF, TBL_ALINAN_HIZMET.REF"},
    {"İşlem Tarihi", "TBL_ALINAN_HIZMET.TRH, TBL_ALINAN_HIZMET.REF"}};

// varsayilan is a position in s, not a value, so reordering a table also changes which entry the
// screen starts with.
QComboBox* Secenekler(QWidget* p, const char* ad, const TSecenek* s, int n, int varsayilan, const QString& ipucu)
{
  auto* c = new QComboBox(p);
  c->setObjectName(QLatin1String(ad));
  for (int i = 0; i < n; ++i)
    c->addItem(QString::fromUtf8(s[i].Metin), QString::fromUtf8(s[i].Deger));
  c->setCurrentIndex(varsayilan);
  c->setToolTip(ipucu);
  return c;
}

// The object name and the upper-case treatment are set here, so that every text filter of the
// screen gets them alike.
QLineEdit* AlinanHizmetRKutu(QWidget* p, const char* ad, const QString& ipucu = {})
{
  auto* e = new QLineEdit(p);
  e->setObjectName(QLatin1String(ad));
  BuyukHarfKutusu(e);
  if (!ipucu.isEmpty())
    e->setToolTip(ipucu);
  return e;
}

// The room between the boxes of one row: set, since the form's rows sit closer than it.
constexpr int kYanAralik = 6;

// Both boxes get stretch 1 and so share the spare width equally, while the words between and after
// them keep their natural size. The layout is returned without an owner; the caller must put it
// into another layout, as the form rows do.
QHBoxLayout* Aralik(QWidget* p, QWidget* a, QWidget* b)
{
  auto* h = new QHBoxLayout;
  h->setSpacing(kYanAralik);
  h->addWidget(a, 1);
  h->addWidget(new QLabel(QStringLiteral("ile"), p));
  h->addWidget(b, 1);
  h->addWidget(new QLabel(QStringLiteral("arası"), p));
  return h;
}

}  // namespace

TFormAlinanHizmetR::TFormAlinanHizmetR(QWidget* parent) : TFormReportF(parent)
{
  setObjectName(QStringLiteral("FormAlinanHizmetR"));
  setWindowTitle(QStringLiteral("Yapılan İşlemler Listesi"));
  // The order matters: index 1 is taken as the summary by SeciliRapor and ActionTasarlaExecute,
  // and any other index as the detailed list.
  SetRaporTurleri({QStringLiteral("İki Tarih Arası Hizmet Listesi (Ayrıntılı)"),
                   QStringLiteral("İki Tarih Arası Hizmet Listesi (Özet)")});
  QWidget* p = PanelFiltre;
  auto* form = new QFormLayout;
  // Sixteen rows of filters: set close, they fit a page of the main window under its ribbon.
  form->setVerticalSpacing(2);
  form->setHorizontalSpacing(kYanAralik);
  EditIlkTrh = KorTarihKutusuYeni(p, QStringLiteral("EditIlkTrh"));
  EditSonTrh = KorTarihKutusuYeni(p, QStringLiteral("EditSonTrh"));
  // Both ends start at today. These two dates are always part of the query, so an untouched screen
  // lists one day rather than the whole table.
  EditIlkTrh->setDate(QDate::currentDate());
  EditSonTrh->setDate(QDate::currentDate());
  form->addRow(QStringLiteral("İşlem Tarihi"), Aralik(p, EditIlkTrh, EditSonTrh));
  // Unlike the service dates, these two may stay empty. Their dates must be used only after
  // TarihVar has confirmed that one is entered, as SorguHazirla and Baslik do.
  EditIlkFatTrh = KorTarihKutusuYeni(p, QStringLiteral("EditIlkFatTrh"), QDate(), true);
  EditSonFatTrh = KorTarihKutusuYeni(p, QStringLiteral("EditSonFatTrh"), QDate(), true);
  form->addRow(QStringLiteral("Fatura Tarihi"), Aralik(p, EditIlkFatTrh, EditSonFatTrh));
  EditIlkHizmetKodu = AlinanHizmetRKutu(p, "EditIlkHizmetKodu");
  EditSonHizmetKodu = AlinanHizmetRKutu(p, "EditSonHizmetKodu");
  for (QLineEdit* e : {EditIlkHizmetKodu, EditSonHizmetKodu}) {
    QAction* a = e->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    a->setToolTip(QStringLiteral("Hizmet seç"));
    // Availability is asked once, while the screen is being built; a picker registered later would
    // leave the button disabled.
    a->setEnabled(TPickerRegistry::Has(QStringLiteral("HizmetSec")));
    // The box is captured by value because e is the loop variable and is gone by the time the
    // button is pressed.
    connect(a, &QAction::triggered, this, [this, e] { HizmetKoduSec(e); });
  }
  form->addRow(QStringLiteral("Hizmet Kodu"), Aralik(p, EditIlkHizmetKodu, EditSonHizmetKodu));
  EditPersonelAdi = AlinanHizmetRKutu(p, "EditPersonelAdi");
  {
    QAction* a = EditPersonelAdi->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                            QLineEdit::TrailingPosition);
    a->setObjectName(QStringLiteral("ActionPersonelSec"));
    a->setToolTip(QStringLiteral("Personel seç"));
    a->setEnabled(TPickerRegistry::Has(QStringLiteral("PersonelSec")));
    connect(a, &QAction::triggered, this, [this] { PersonelAdiSec(); });
  }
  form->addRow(QStringLiteral("Personel Adı"), EditPersonelAdi);
  const QString bosGec = QStringLiteral(" Boş  geçerseniz  özel kod ayrımı yapılmaz.");
  EditOzelKod1 = AlinanHizmetRKutu(p, "EditOzelKod1", QStringLiteral("1. Hizmet özel kodu.") + bosGec);
  EditOzelKod2 = AlinanHizmetRKutu(p, "EditOzelKod2", QStringLiteral("2. Hizmet özel kodu.") + bosGec);
  auto* ozel = new QHBoxLayout;
  ozel->setSpacing(kYanAralik);
  ozel->addWidget(EditOzelKod1);
  ozel->addWidget(EditOzelKod2);
  form->addRow(QStringLiteral("Hizmet Özel Kodu"), ozel);
  EditGrupOzelKod1 = AlinanHizmetRKutu(p, "EditGrupOzelKod1", QStringLiteral("1. Hizmet grubu özel kodu.") + bosGec);
  EditGrupOzelKod2 = AlinanHizmetRKutu(p, "EditGrupOzelKod2", QStringLiteral("2. Hizmet grubu özel kodu.") + bosGec);
  auto* grup = new QHBoxLayout;
  grup->setSpacing(kYanAralik);
  grup->addWidget(EditGrupOzelKod1);
  grup->addWidget(EditGrupOzelKod2);
  form->addRow(QStringLiteral("Hiz.Grp.Öz.Kodu"), grup);
  EditKurumAdi = AlinanHizmetRKutu(p, "EditKurumAdi");
  form->addRow(QStringLiteral("Kurum Adı"), EditKurumAdi);

  EditSosyalGuvence = RaporSuzgec::KontrolListesi(p, "EditSosyalGuvence");
  EditHizmetSinif = RaporSuzgec::KontrolListesi(p, "EditHizmetSinif");
  EditBolum = RaporSuzgec::KontrolListesi(p, "EditBolum");
  EditBolum->setToolTip(QStringLiteral("Hangi bölümde yapılan işlemler dökülsün"));
  // Without a data module these two lists get no rows from the database, and the screen can still
  // be built.
  if (TDM* dm = DM) {
    cxCheckBoxaYukleDB(*dm, EditSosyalGuvence, QStringLiteral("TBL_SOSYAL_GUVENCE"), QStringLiteral("REF"),
                       QStringLiteral("ACK"), {}, QStringLiteral("SIRANO"));
    cxCheckBoxaYukleDB(*dm, EditBolum, QStringLiteral("TBL_BOLUM"), QStringLiteral("REF"), QStringLiteral("ACK"), {},
                       QStringLiteral("ACK"));
  }
  RaporSuzgec::SabitListeEkle(EditHizmetSinif, SabitListe(SabitTurHizmetSinifi));
  // The "all" entry is added after the real ones are loaded. Its key differs between the lists:
  // -10 for social security, -1 for the other two.
  RaporSuzgec::TamamiEkle(EditSosyalGuvence, QStringLiteral("<Tamamı>"), -10);
  RaporSuzgec::TamamiEkle(EditHizmetSinif, QStringLiteral("<Tamamı>"), -1);
  RaporSuzgec::TamamiEkle(EditBolum, QStringLiteral("<Tamamı>"), -1);
  form->addRow(QStringLiteral("Sosyal Güvence"), EditSosyalGuvence);
  form->addRow(QStringLiteral("Hizmet Sınıfı"), EditHizmetSinif);
  form->addRow(QStringLiteral("Bölüm/Branş"), EditBolum);

  EditHizmetYeri = new QComboBox(p);
  EditHizmetYeri->setObjectName(QStringLiteral("EditHizmetYeri"));
  EditHizmetYeri->setToolTip(QStringLiteral("Hizmet yeri"));
  // The first entry stands for no restriction. Since 0 is a real value here (in-house),
  // SorguHazirla checks the index and not the data: "Kurum içi" has index 1 and data 0 and must
  // still filter.
  EditHizmetYeri->addItem(QStringLiteral("Tamamı"), -1);
  EditHizmetYeri->addItem(QStringLiteral("Kurum içi"), 0);
  for (int i = 1; i <= 9; ++i)
    EditHizmetYeri->addItem(QStringLiteral("Anlaşmalı Kurum %1").arg(i), i);
  form->addRow(QStringLiteral("Hizmet Yeri"), EditHizmetYeri);
  EditGelisNedeni = new QComboBox(p);
  EditGelisNedeni->setObjectName(QStringLiteral("EditGelisNedeni"));
  EditGelisNedeni->addItem(QStringLiteral("<Tamamı>"), -1);
  const QStringList& nedenler = SabitListe(2);
  // The position in the fixed list is the value compared with GEL_NEDEN, so inserting or
  // reordering entries in that list would shift which admissions a choice finds.
  for (int i = 0; i < nedenler.size(); ++i)
    EditGelisNedeni->addItem(nedenler[i], i);
  form->addRow(QStringLiteral("Geliş Nedeni"), EditGelisNedeni);
  EditOzelKosul = AlinanHizmetRKutu(p, "EditOzelKosul", QStringLiteral("Özel şart"));
  form->addRow(QStringLiteral("Özel Koşul"), EditOzelKosul);
  EditGruplama = Secenekler(p, "EditGruplama", kGruplama, int(std::size(kGruplama)), 0, QStringLiteral("Ara toplam"));
  form->addRow(QStringLiteral("Ara Toplam"), EditGruplama);
  // Start index 1 is the service code, in contrast to the grouping box, which starts at its first
  // entry.
  EditSiralama = Secenekler(p, "EditSiralama", kSiralama, int(std::size(kSiralama)), 1, QStringLiteral("Siralama"));
  form->addRow(QStringLiteral("Sıralama"), EditSiralama);
  // Position 0 puts the filters above whatever the base form already holds in this layout, which
  // also takes over the ownership of the form layout.
  FiltreLayout->insertLayout(0, form);

  QAlinanHizmet.Name = QStringLiteral("QAlinanHizmet");
  QAlinanHizmet.ReadOnly = true;
  if (TDM* dm = DM)
    QAlinanHizmet.Connection = &dm->AppConnection;
  QAlinanHizmet.SQL = kSorgu;
  // Kept as the template with its number placeholders intact. SorguHazirla overwrites the SQL of
  // the query each time and must always start again from this copy.
  OriginalQuery = kSorgu;
  AddQuery(&QAlinanHizmet);
  ReportHizmet.Name = QStringLiteral("ReportHizmet");
  ReportHizmetOzet.Name = QStringLiteral("ReportHizmetOzet");
  // Both reports receive the same five data sets, so a design of either one can refer to any of
  // them.
  for (TKorReport* r : {&ReportHizmet, &ReportHizmetOzet}) {
    for (TKorReportDataSet* d : std::initializer_list<TKorReportDataSet*>{&frxDBAlinanHizmet, &frxDBAlinanHizmet2,
                                                                          &frxDBAHizmetOzet, &frxDBKurum2, &frxDBKurum})
      r->AddDataSet(d);
    AddReport(r);
  }
  // The built-in designs are loaded without needing RM, so both reports have a layout even when it
  // is null. The steps that do need it follow and work on reports that are already filled.
  TKorRM::LoadBuiltInDesign(RaporAyrintili, ReportHizmet);
  TKorRM::LoadBuiltInDesign(RaporOzet, ReportHizmetOzet);
  if (RM) {
    RM->LoadDefaultDesign(RaporAyrintili, ReportHizmet);
    RM->LoadDefaultDesign(RaporOzet, ReportHizmetOzet);
    RM->TibrovaFonksiyonlari({&ReportHizmet, &ReportHizmetOzet});
    RM->UserFonksiyonYukle({&ReportHizmet, &ReportHizmetOzet});
  }
  ActionTasarla->setVisible(true);
  connect(ActionTasarla, &QAction::triggered, this, [this] { ActionTasarlaExecute(); });
}

TFormAlinanHizmetR::~TFormAlinanHizmetR() = default;

// Rebuilds SQL and parameters from the current state of the boxes, leaving the query closed for
// RaporHazirla to open. Parameters are cleared first, so that one from a filter emptied since the
// last run does not linger. Each condition and its parameter are added together; adding one
// without the other would leave the two out of step.
void TFormAlinanHizmetR::SorguHazirla()
{
  QAlinanHizmet.Close();
  QAlinanHizmet.Params.clear();
  TParams& p = QAlinanHizmet.Params;
  // The blank value of the "no grouping" entry is turned into an empty string here, so the tests
  // below can simply use isEmpty.
  const QString gruplama = EditGruplama->currentIndex() > 0 ? EditGruplama->currentData().toString() : QString();
  const QString siralama = EditSiralama->currentData().toString();
  QString sql = OriginalQuery;
  // Without grouping the column becomes the constant ' ', the same for every row, so the data
  // never shows a change of group. The placeholder number must not occur anywhere else in the
  // template, as every occurrence is replaced.
  sql.replace(QStringLiteral("112233"), gruplama.isEmpty() ? QStringLiteral("' '") : gruplama);
  // Only the leading sort expression becomes GRUPLAMA2: "TBL_HIZMET.KOD, TBL_ALINAN_HIZMET.REF"
  // yields "TBL_HIZMET.KOD".
  sql.replace(QStringLiteral("223344"), siralama.section(QLatin1Char(','), 0, 0));
  // The condition that is always true lets every filter below be appended with AND, whether or not
  // another came before it.
  QStringList s{QStringLiteral("  WHERE (1 = 1)")};
  // The parentheses keep a condition containing OR from spilling over into its neighbours.
  const auto ekle = [&](const QString& sart) { s << QStringLiteral("  AND (") + sart + QStringLiteral(")"); };
  const auto gun = [](const QDate& d) { return QDateTime(d, QTime(0, 0)); };
  ekle(QStringLiteral("TBL_ALINAN_HIZMET.TRH >= :ILKTRH"));
  p.insert(QStringLiteral("ILKTRH"), gun(EditIlkTrh->date()));
  // The upper bound is the midnight after the last day, excluded. For 1 to 31 March the range runs
  // from 1 March 00:00 up to but not including 1 April 00:00, so lines with a time of day on the
  // 31st are still found.
  ekle(QStringLiteral("TBL_ALINAN_HIZMET.TRH < :SONTRH"));
  p.insert(QStringLiteral("SONTRH"), gun(EditSonTrh->date().addDays(1)));
  // The condition looks at the joined invoice itself. A line whose admission has no invoice row
  // has a null date there and drops out as soon as either bound is set.
  if (TarihVar(EditIlkFatTrh)) {
    ekle(QStringLiteral("TBL_FATURA.TRH >= :ILKFATTRH"));
    p.insert(QStringLiteral("ILKFATTRH"), gun(EditIlkFatTrh->date()));
  }
  if (TarihVar(EditSonFatTrh)) {
    ekle(QStringLiteral("TBL_FATURA.TRH < :SONFATTRH"));
    p.insert(QStringLiteral("SONFATTRH"), gun(EditSonFatTrh->date().addDays(1)));
  }
  // Adds nothing for a box that is empty or holds only blanks. Otherwise the trimmed text travels
  // as a parameter, with ek appended to the value and not to the SQL.
  const auto metin = [&](QLineEdit* e, const QString& sart, const QString& ad, const QString& ek = {}) {
    const QString t = e->text().trimmed();
    if (t.isEmpty())
      return;
    ekle(sart);
    p.insert(ad, t + ek);
  };
  // Both ends are inclusive, so the same code in both boxes lists just that service. Either box
  // may be left empty for a range open on that side.
  metin(EditIlkHizmetKodu, QStringLiteral("TBL_ALINAN_HIZMET.HIZMET_KOD >= :ILKKOD"), QStringLiteral("ILKKOD"));
  metin(EditSonHizmetKodu, QStringLiteral("TBL_ALINAN_HIZMET.HIZMET_KOD <= :SONKOD"), QStringLiteral("SONKOD"));
  // The special codes go to LIKE as typed, with no wildcard added: "AB" finds only the code AB,
  // while "AB%" finds all codes beginning with it.
  metin(EditOzelKod1, QStringLiteral("TBL_HIZMET.OZELKOD1 LIKE :OZELKOD1"), QStringLiteral("OZELKOD1"));
  metin(EditOzelKod2, QStringLiteral("TBL_HIZMET.OZELKOD2 LIKE :OZELKOD2"), QStringLiteral("OZELKOD2"));
  metin(EditGrupOzelKod1, QStringLiteral("TBL_HIZMET_GRUP.OZELKOD1 LIKE :GRUPOZELKOD1"), QStringLiteral("GRUPOZELKOD1"));
  metin(EditGrupOzelKod2, QStringLiteral("TBL_HIZMET_GRUP.OZELKOD2 LIKE :GRUPOZELKOD2"), QStringLiteral("GRUPOZELKOD2"));
  // Here a wildcard is appended, so the typed text is matched against the beginning of the name:
  // "AY" is sent as "AY%". The institution name below works the same way.
  metin(EditPersonelAdi, QStringLiteral("TBL_PERSONEL.ADISOYADI LIKE :PERSONEL"), QStringLiteral("PERSONEL"),
        QStringLiteral("%"));
  metin(EditKurumAdi, QStringLiteral("TBL_KURUM_BRM.ACK LIKE :KURUM"), QStringLiteral("KURUM"), QStringLiteral("%"));
  for (const auto& [liste, alan, ad] :
       {std::tuple{EditSosyalGuvence, "TBL_SOSYAL_GUVENCE.REF", "SOSGUV"},
        std::tuple{EditHizmetSinif, "TBL_ALINAN_HIZMET.HIZMET_SINIF", "SINIF"},
        std::tuple{EditBolum, "TBL_HSTKABUL.BOLUM_REF", "BOLUM"}}) {
    // InSarti is handed the parameter map along with a name prefix, because its condition brings
    // its own parameters. An empty result means the list sets no restriction; adding it anyway
    // would produce "AND ()", which is not valid SQL.
    const QString in = RaporSuzgec::InSarti(liste, QLatin1String(alan), QLatin1String(ad), p);
    if (!in.isEmpty())
      ekle(in);
  }
  if (EditHizmetYeri->currentIndex() > 0) {
    ekle(QStringLiteral("TBL_HIZMET.LAB_ISLEM_YERI = :HIZMETYERI"));
    p.insert(QStringLiteral("HIZMETYERI"), EditHizmetYeri->currentData());
  }
  if (EditGelisNedeni->currentIndex() > 0) {
    ekle(QStringLiteral("TBL_HSTKABUL.GEL_NEDEN = :GELNEDEN"));
    p.insert(QStringLiteral("GELNEDEN"), EditGelisNedeni->currentData());
  }
  const QString ozel = EditOzelKosul->text().trimmed();
  // This text becomes part of the SQL itself and not a parameter, which is why it first goes
  // through KorKosulDenetle. The closing parenthesis stands on a new line, so a line comment at
  // the end of the text cannot swallow it.
  if (!ozel.isEmpty())
    s << QStringLiteral("  AND (") + KorKosulDenetle(ozel) + QStringLiteral("\n  )");
  s << QStringLiteral("ORDER BY");
  const QString grup = EditGruplama->currentData().toString();
  // The group expression has to lead the sort, otherwise rows of one group would be scattered and
  // its subtotal would be printed in several pieces.
  if (!gruplama.isEmpty())
    s << QStringLiteral("  ") + gruplama + QStringLiteral(",");
  // Avoids naming the same expression twice. Grouped and sorted by service code, the result is
  // "TBL_HIZMET.KOD, TBL_ALINAN_HIZMET.REF"; grouped by service code but sorted by service date,
  // it is "TBL_HIZMET.KOD, TBL_ALINAN_HIZMET.TRH, TBL_ALINAN_HIZMET.REF".
  s << (siralama.startsWith(grup) ? QStringLiteral("  TBL_ALINAN_HIZMET.REF") : QStringLiteral("  ") + siralama);
  QAlinanHizmet.SQL = sql + s.join(QLatin1Char('\n'));
}

// Describes the grouping, the sort and the date and code bounds for the report heading; the
// remaining filters are not mentioned in it. Every piece ends with a comma and a blank, so pieces
// can be added in any number.
QString TFormAlinanHizmetR::Baslik() const
{
  // The engine's memo tags are <b>, <i> and <u> alone: any other text prints as typed.
  const auto tirnak = [](const QString& t) { return QLatin1Char('"') + t + QStringLiteral("\", "); };
  QString b = QStringLiteral("<B>Gruplama:</B> ") + EditGruplama->currentText() + QStringLiteral(", ") +
              QStringLiteral("<B>Sıralama:</B> ") + EditSiralama->currentText() + QStringLiteral(", ");
  // With bos true the date is left out altogether, which the optional invoice dates need; the
  // service dates always pass false.
  const auto tarih = [&](const QDateEdit* d, const char* etiket, bool bos) {
    if (!bos)
      b += QString::fromUtf8(etiket) + tirnak(d->date().toString(QStringLiteral("dd.MM.yyyy")));
  };
  tarih(EditIlkTrh, "<B>İlk İşlem Tarihi:</B> ", false);
  tarih(EditSonTrh, "<B>Son İşlem Tarihi:</B> ", false);
  tarih(EditIlkFatTrh, "<B>İlk Fatura Tarihi:</B> ", !TarihVar(EditIlkFatTrh));
  tarih(EditSonFatTrh, "<B>Son Fatura Tarihi:</B> ", !TarihVar(EditSonFatTrh));
  if (!EditIlkHizmetKodu->text().trimmed().isEmpty())
    b += QStringLiteral("<B>İlk Hizmet Kodu:</B> ") + tirnak(EditIlkHizmetKodu->text().trimmed());
  if (!EditSonHizmetKodu->text().trimmed().isEmpty())
    b += QStringLiteral("<B>Son Hizmet Kodu:</B> ") + tirnak(EditSonHizmetKodu->text().trimmed());
  // Removes the last comma and blank. The text is never empty here, since grouping and sort are
  // always written.
  b.chop(2);
  return b;
}

// The one place that maps the chosen report type to a report object. An index of -1, with nothing
// selected, also gives the detailed list.
TKorReport& TFormAlinanHizmetR::SeciliRapor()
{
  return EditRaporTur->currentIndex() == 1 ? ReportHizmetOzet : ReportHizmet;
}

// The query delivers both VAT columns as zero, and the amounts are computed here from TUTAR and
// KDVOR. Call it only while the query is open; it leaves the cursor on the first row.
void TFormAlinanHizmetR::KdvSutunlariniDoldur()
{
  const int tutar = QAlinanHizmet.FindField(QStringLiteral("TUTAR")), oran = QAlinanHizmet.FindField(QStringLiteral("KDVOR"));
  // The return comes before DisableControls, so no path leaves the controls disabled.
  if (tutar < 0 || oran < 0 || QAlinanHizmet.FindField(QStringLiteral("KDV_TUTARI")) < 0)
    return;
  QAlinanHizmet.DisableControls();
  for (QAlinanHizmet.First(); !QAlinanHizmet.Eof(); QAlinanHizmet.Next()) {
    const double t = QAlinanHizmet.Fields(tutar).AsFloat();
    // The rate is handed on as a QVariant, so a null stays distinguishable from a rate of 0, which
    // a conversion to a number would hide.
    const QVariant k = QAlinanHizmet.Fields(oran).Value();
    QAlinanHizmet.Edit();
    QAlinanHizmet.FieldByName(QStringLiteral("KDV_TUTARI")).SetValue(HizmetKdvTutari(t, k));
    QAlinanHizmet.FieldByName(QStringLiteral("KDV_DAHIL_TUTAR")).SetValue(HizmetKdvDahilTutari(t, k));
    QAlinanHizmet.Post();
  }
  // The loop ends behind the last row, so the cursor is put back before the controls are switched
  // on again.
  QAlinanHizmet.First();
  QAlinanHizmet.EnableControls();
}

// Hands RaporSuzgec::Hazirla two steps: one that opens and fills the data, one that closes it
// again. The caller must expect a null result and then show nothing.
TKorReport* TFormAlinanHizmetR::RaporHazirla()
{
  TKorReport& r = SeciliRapor();
  return RaporSuzgec::Hazirla(
      r, [&] {
    // Closed and reopened so that the data is read again for each report instead of reusing rows
    // from an earlier one.
    QKurum.Close();
    QKurum.Open();
    SorguHazirla();
    // A hand-written condition makes the query open through KorSaltOkunurAc, which gets the SQL
    // and the parameter names and runs the opening as a callback. Without one, the SQL consists
    // solely of fragments from this code and a plain Open is used.
    if (EditOzelKosul->text().trimmed().isEmpty())
      QAlinanHizmet.Open();
    else
      KorSaltOkunurAc(*QAlinanHizmet.Connection, QAlinanHizmet.SQL, QAlinanHizmet.Params.keys(),
                      [this] { QAlinanHizmet.Open(); });
    KdvSutunlariniDoldur();
    TKorRM::SetFRMemo(r, QStringLiteral("MemoBaslik3"), Baslik()); }, [this] {
    QAlinanHizmet.Close();
    QKurum.Close(); });
}

// The base class runs first, then the report is prepared from the filters as they stand. A null
// report ends the action without a preview.
void TFormAlinanHizmetR::ActionGosterExecute()
{
  TFormReportF::ActionGosterExecute();
  if (TKorReport* r = RaporHazirla())
    ShowReportPreview(*r, this);
}

void TFormAlinanHizmetR::ActionTasarlaExecute()
{
  const bool ozet = EditRaporTur->currentIndex() == 1;
  // Report and design name must be chosen by the same index, otherwise one layout would be edited
  // under the other's name.
  RaporTasarimSec(SeciliRapor(), ozet ? RaporOzet : RaporAyrintili);
}

void TFormAlinanHizmetR::PersonelAdiSec()
{
  QVariant v;
  // Any picker result other than 1 leaves the box as it was, and so does a missing connection,
  // since the name has to be looked up by key.
  if (TPickerRegistry::Pick(QStringLiteral("PersonelSec"), v) != 1 || !QAlinanHizmet.Connection)
    return;
  // The picker may answer with a list, whose first element is then the key, or with the bare key.
  // An empty list gives an invalid value instead of failing.
  const QVariant ref = v.typeId() == QMetaType::QVariantList ? v.toList().value(0) : v;
  // The box is matched against the beginning of the staff member's stored name, so it takes the
  // name as stored.
  const QString ad = QAlinanHizmet.Connection->Scalar(QStringLiteral("select ADISOYADI from TBL_PERSONEL where REF = ?"),
                                                      {ref})
                         .toString();
  if (!ad.isEmpty())
    EditPersonelAdi->setText(ad);
}

// Within this method the parameter hides the helper function of the same name and means the box
// whose button was pressed. Its current text is passed to the picker as the starting value.
void TFormAlinanHizmetR::HizmetKoduSec(QLineEdit* AlinanHizmetRKutu)
{
  QVariant v = AlinanHizmetRKutu->text();
  if (TPickerRegistry::Pick(QStringLiteral("HizmetSec"), v, 1) != 1)
    return;
  // The code is the second element of the picker's list. If that is absent, the result is an empty
  // string and the box is cleared.
  const QString kod = v.toList().value(1).toString();
  AlinanHizmetRKutu->setText(kod);
  // Choosing the first code also sets the last one, so a single pick gives a range of exactly that
  // service. For a wider range the last code has to be picked afterwards; picking the first again
  // overwrites it.
  if (AlinanHizmetRKutu == EditIlkHizmetKodu)
    EditSonHizmetKodu->setText(kod);
}
