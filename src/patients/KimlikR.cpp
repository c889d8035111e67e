/*
 * Prints patient records as a list or as a full card, from one statement built out of the filter
 * boxes. The constructor fills the boxes, ties the detail queries to the patient query's events
 * and loads the two report designs. Showing a report runs RaporHazirla, where SorguHazirla writes
 * the conditions into QKimlik before it is opened. From then on the cursor drives the data: a
 * patient row opens his visits, tests and features through DetaylariAc, and a visit row opens its
 * services. RaporTuru decides both the report that is used and whether those details are read.
 */
#include "KimlikR.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorFillers.h"
#include "KorPrompter.h"
#include "KorSaltOkunur.h"
#include "RaporSuzgec.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "ReportPreview.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>

TIBROVA_REGISTER_SCREEN(TFormKimlikR)

namespace {

// It has no WHERE and ends in a newline because SorguHazirla appends the conditions and the order
// to it. The outer joins keep patients who lack an occupation, social security or unit. The branch
// is reached through the unit, so a patient without a unit has no branch either and drops out once
// a branch condition is added.
const QString kKimlikSql = QStringLiteral(
    "SELECT TBL_KIMLIK.*, (TBL_KIMLIK.ADI || ' ' || TBL_KIMLIK.SOYADI) AS ADSOY,\n"
    "  (COALESCE(TBL_KIMLIK.EVADR1, '') || ' ' || COALESCE(TBL_KIMLIK.EVADR2, '')) AS ADRES,\n"
    "  TBL_MESLEK.ACK AS MESLEK_ACK, TBL_SOSYAL_GUVENCE.ACK AS SOS_GUV_ACK,\n"
    "  TBL_KURUM_BRM.KOD AS KURUM_BRM_KOD, TBL_KURUM_BRM.ACK AS KURUM_BRM_ACK,\n"
    "  TBL_KURUM_ALT.KOD AS KURUM_ALT_KOD, TBL_KURUM_ALT.ACK AS KURUM_ALT_ACK\n"
    "FROM TBL_KIMLIK\n"
    "  LEFT OUTER JOIN TBL_MESLEK ON TBL_MESLEK.REF = TBL_KIMLIK.MESLEK_REF\n"
    "  LEFT OUTER JOIN TBL_SOSYAL_GUVENCE ON TBL_SOSYAL_GUVENCE.REF = TBL_KIMLIK.SOS_GUV_REF\n"
    "  LEFT OUTER JOIN TBL_KURUM_BRM ON TBL_KURUM_BRM.REF = TBL_KIMLIK.BIRIM_REF\n"
    "  LEFT OUTER JOIN TBL_KURUM_ALT ON TBL_KURUM_ALT.REF = TBL_KURUM_BRM.ALT_KURUM_REF\n");

// The key after the date gives visits of the same day a fixed order.
const QString kHstKabulSql = QStringLiteral(
    "SELECT TBL_HSTKABUL.*, TBL_RANDEVU.TRH AS RANDEVU_TRH, TBL_RANDEVU.SAAT AS RANDEVU_SAAT,\n"
    "  TBL_SOSYAL_GUVENCE.ACK AS SOS_GUV_ACK, TBL_PERSONEL.ADISOYADI AS DOKTOR_ADI, TBL_PERSONEL.UNVAN AS DOKTOR_UNVAN,\n"
    "  TBL_PERSONEL.GOREVI AS DOKTOR_GOREVI, TBL_BOLUM.ACK AS BOLUM_ACK\n"
    "FROM TBL_HSTKABUL\n"
    "  LEFT OUTER JOIN TBL_RANDEVU ON TBL_RANDEVU.REF = TBL_HSTKABUL.RANDEVU_REF\n"
    "  LEFT OUTER JOIN TBL_SOSYAL_GUVENCE ON TBL_SOSYAL_GUVENCE.REF = TBL_HSTKABUL.SOS_GUV_REF\n"
    "  LEFT OUTER JOIN TBL_PERSONEL ON TBL_PERSONEL.REF = TBL_HSTKABUL.DOKTOR_REF\n"
    "  LEFT OUTER JOIN TBL_BOLUM ON TBL_BOLUM.REF = TBL_HSTKABUL.BOLUM_REF\n"
    "WHERE TBL_HSTKABUL.KIMLIK_REF = :KIMLIKREF\n"
    "ORDER BY TBL_HSTKABUL.TRH, TBL_HSTKABUL.REF");

const QString kAlinanHizmetSql =
    QStringLiteral("SELECT * FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = :HSTKABULREF ORDER BY TRH, REF");

// Reads across the patient's visits, unlike the services above, which belong to one visit. Sorting
// by code before date puts repeated results of one test next to each other, oldest first.
const QString kTahlilSql = QStringLiteral(
    "SELECT TBL_ALINAN_HIZMET.* FROM TBL_ALINAN_HIZMET\n"
    "  JOIN TBL_HSTKABUL ON TBL_HSTKABUL.REF = TBL_ALINAN_HIZMET.HSTKABUL_REF\n"
    "WHERE TBL_HSTKABUL.KIMLIK_REF = :KIMLIKREF AND TBL_ALINAN_HIZMET.HIZMET_SINIF IN (1)\n"
    "ORDER BY TBL_ALINAN_HIZMET.HIZMET_SINIF, TBL_ALINAN_HIZMET.HIZMET_KOD, TBL_ALINAN_HIZMET.TRH");

// KART_TIP = 1 must agree with the feature condition in SorguHazirla, or the card would show other
// rows than the filter tested.
const QString kOzelliklerSql = QStringLiteral(
    "SELECT TBL_OZELLIKLER.* FROM TBL_OZELLIKLER\n"
    "WHERE TBL_OZELLIKLER.KART_TIP = 1 AND TBL_OZELLIKLER.KART_REF = :KART_REF\n"
    "ORDER BY TBL_OZELLIKLER.SIRA, TBL_OZELLIKLER.REF");

// Indexed by the position in EditSiralama, so both lists must keep the same length and order:
// position 4, "İşe Giriş Tarihi", sorts by ISE_GIRIS_TRH. A new entry also needs the upper bound 7
// raised in SorguHazirla.
const char* const kKimlikRSiralama[] = {"TBL_KIMLIK.ADI, TBL_KIMLIK.SOYADI", "TBL_KIMLIK.SOYADI, TBL_KIMLIK.ADI",
                                        "TBL_KIMLIK.TCKIMLIK", "TBL_KIMLIK.SICIL_KODU",
                                        "TBL_KIMLIK.ISE_GIRIS_TRH", "TBL_KIMLIK.DOGTRH",
                                        "TBL_KIMLIK.KANGRUP", "TBL_KURUM_ALT.KOD, TBL_KURUM_BRM.KOD"};

QComboBox* Kombo(QWidget* p, const char* ad)
{
  auto* c = new QComboBox(p);
  c->setObjectName(QLatin1String(ad));
  return c;
}

}  // namespace

// dm may be null: the boxes then hold just their fixed entries and the queries get no connection.
TFormKimlikR::TFormKimlikR(QWidget* parent) : TFormReportF(parent)
{
  setObjectName(QStringLiteral("FormKimlikR"));
  setWindowTitle(QStringLiteral("Sicil Bilgileri Raporları"));
  // The order fixes the numbers RaporTuru returns: 1 for the list, 2 for the card.
  SetRaporTurleri({QStringLiteral("Sicil Bilgileri Listesi"), QStringLiteral("Sicil Kartı")});
  EditRaporTur->setToolTip(QStringLiteral("Hangi rapor dökülsün"));
  QWidget* p = PanelFiltre;
  TDM* dm = DM;
  const bool yonetici = CurrentUser.UserType == 2;
  auto* form = new QFormLayout;

  EditSube = Kombo(p, "EditSube");
  if (dm)
    cxComboyaYukleDB(*dm, EditSube, QStringLiteral("TBL_KURUM_ALT"), QStringLiteral("REF"), QStringLiteral("ACK"), {},
                     QStringLiteral("ACK"));
  // Key 0 stands for no restriction, since SorguHazirla adds a condition only for keys above 0. It
  // is inserted after the load to stand on top, and then selected explicitly because an insertion
  // does not move the selection to the new entry.
  EditSube->insertItem(0, QStringLiteral("Tüm Şubeler"), 0);
  EditSube->setCurrentIndex(0);
  // findData gives -1 when the user's branch is not in the box; max turns that into 0, so the box
  // then shows the first entry instead of going blank.
  if (!yonetici) {
    // An ordinary user stays in his own branch.
    EditSube->setCurrentIndex(std::max(0, EditSube->findData(CurrentUser.SubeRef, KorValueRole)));
    EditSube->setEnabled(false);
    EditSube->setStyleSheet(QStringLiteral("QComboBox:disabled { background: #f0f0f0; color: #404040; }"));
  }
  form->addRow(QStringLiteral("Alt Kurum / Sube"), EditSube);
  EditKurum = Kombo(p, "EditKurum");
  // An administrator gets the units of all branches, whichever branch is chosen above. The two
  // conditions are joined by AND, so a unit from another branch gives an empty report.
  if (dm)
    cxComboyaYukleDB(*dm, EditKurum, QStringLiteral("TBL_KURUM_BRM"), QStringLiteral("REF"), QStringLiteral("ACK"),
                     yonetici ? QString() : QStringLiteral("ALT_KURUM_REF = %1").arg(CurrentUser.SubeRef),
                     QStringLiteral("ACK"));
  EditKurum->insertItem(0, QStringLiteral("<Tamamı>"), 0);
  EditKurum->setCurrentIndex(0);
  form->addRow(QStringLiteral("Kurum / Birim"), EditKurum);

  EditOzellik1 = Kombo(p, "EditOzellik1");
  if (dm)
    cxComboyaYukleDB(*dm, EditOzellik1, QStringLiteral("TBL_OZELLIK"), QStringLiteral("REF"), QStringLiteral("ACK"),
                     QStringLiteral("TIP = 1"), QStringLiteral("SIRA"));
  EditOzellik1->insertItem(0, QStringLiteral("<Tamamı>"), 0);
  EditOzellik1->setCurrentIndex(0);
  EditDegerSayisal1 = new QDoubleSpinBox(p);
  EditDegerSayisal2 = new QDoubleSpinBox(p);
  EditDegerSayisal1->setObjectName(QStringLiteral("EditDegerSayisal1"));
  EditDegerSayisal2->setObjectName(QStringLiteral("EditDegerSayisal2"));
  // A QDoubleSpinBox starts with the range 0 to 99.99 and two decimals, which would cut off
  // larger, negative or finer values.
  for (QDoubleSpinBox* s : {EditDegerSayisal1, EditDegerSayisal2}) {
    s->setRange(-1e9, 1e9);
    s->setDecimals(3);
  }
  EditDegerEvetHayir = Kombo(p, "EditDegerEvetHayir");
  // "Tamamı" is -1 here and not 0 as in the other boxes, because 0 is the real answer "Hayır".
  EditDegerEvetHayir->addItem(QStringLiteral("Tamamı"), -1);
  EditDegerEvetHayir->addItem(QStringLiteral("Evet"), 1);
  EditDegerEvetHayir->addItem(QStringLiteral("Hayır"), 0);
  EditDegerMetin = new QLineEdit(p);
  EditDegerMetin->setObjectName(QStringLiteral("EditDegerMetin"));
  auto* ozellik = new QHBoxLayout;
  ozellik->addWidget(EditOzellik1, 2);
  for (QWidget* w : std::initializer_list<QWidget*>{EditDegerSayisal1, EditDegerSayisal2, EditDegerEvetHayir, EditDegerMetin})
    ozellik->addWidget(w, 1);
  form->addRow(QStringLiteral("Özellik / Değer"), ozellik);
  // Connected after the box is filled, so loading it triggers no lookups. The direct call then
  // sets the first visibility; it touches the four value editors, which must exist by now.
  connect(EditOzellik1, &QComboBox::currentIndexChanged, this, [this] { EditOzellik1PropertiesChange(); });
  EditOzellik1PropertiesChange();

  EditKanGrubu = RaporSuzgec::KontrolListesi(p, "EditKanGrubu");
  RaporSuzgec::SabitListeEkle(EditKanGrubu, SabitListe(SabitTurKanGrubu));
  RaporSuzgec::TamamiEkle(EditKanGrubu, QStringLiteral("Tamamı"), -10);
  form->addRow(QStringLiteral("Kan Grubu"), EditKanGrubu);
  EditSosyalGuvence = RaporSuzgec::KontrolListesi(p, "EditSosyalGuvence");
  if (dm)
    cxCheckBoxaYukleDB(*dm, EditSosyalGuvence, QStringLiteral("TBL_SOSYAL_GUVENCE"), QStringLiteral("REF"),
                       QStringLiteral("ACK"), {}, QStringLiteral("SIRANO"));
  RaporSuzgec::TamamiEkle(EditSosyalGuvence, QStringLiteral("Tamamı"), -10);
  form->addRow(QStringLiteral("Sosyal Güvence"), EditSosyalGuvence);
  EditOzelSart = new QLineEdit(p);
  EditOzelSart->setObjectName(QStringLiteral("EditOzelSart"));
  if (!yonetici) {
    // A typed condition could reach past the user's branch.
    EditOzelSart->setEnabled(false);
    EditOzelSart->setToolTip(QStringLiteral("Özel şartı yalnız yöneticiler girebilir"));
  }
  form->addRow(QStringLiteral("Özel Şart"), EditOzelSart);
  EditSiralama = Kombo(p, "EditSiralama");
  EditSiralama->addItems({QStringLiteral("Adı, Soyadı"), QStringLiteral("Soyadı, Adı"), QStringLiteral("TC Kimlik No"),
                          QStringLiteral("İşyeri Sicil No"), QStringLiteral("İşe Giriş Tarihi"),
                          QStringLiteral("Doğum Tarihi"), QStringLiteral("Kan Grubu"), QStringLiteral("Kurumu / Bölümü")});
  form->addRow(QStringLiteral("Sıralama"), EditSiralama);
  FiltreLayout->insertLayout(0, form);

  const std::pair<TKorQuery*, const char*> sorgular[] = {{&QKimlik, "QKimlik"},
                                                         {&QHstKabul, "QHstKabul"},
                                                         {&QAlinanHizmet, "QAlinanHizmet"},
                                                         {&QTahlil, "QTahlil"},
                                                         {&QOzellikler, "QOzellikler"}};
  for (const auto& [q, ad] : sorgular) {
    q->Name = QLatin1String(ad);
    q->ReadOnly = true;
    if (dm)
      q->Connection = &dm->AppConnection;
    AddQuery(q);
  }
  QKimlik.SQL = kKimlikSql;
  // The unfiltered text is kept apart so that each search starts from it and conditions do not
  // pile up in QKimlik.SQL.
  OriginalQuery = kKimlikSql;
  QHstKabul.SQL = kHstKabulSql;
  QAlinanHizmet.SQL = kAlinanHizmetSql;
  QTahlil.SQL = kTahlilSql;
  QOzellikler.SQL = kOzelliklerSql;
  // AfterOpen serves the first patient and AfterScroll the following ones, so the details stay
  // with the current row.
  QKimlik.AfterOpen = [this](TKorDataSet&) { DetaylariAc(); };
  QKimlik.AfterScroll = [this](TKorDataSet&) { DetaylariAc(); };
  // Closing comes before the empty test, so a patient without visits does not keep the services of
  // the one before. DetaylariAc relies on this handler: it opens QHstKabul, and that opening
  // brings in QAlinanHizmet.
  const auto hizmetler = [this](TKorDataSet& h) {
    QAlinanHizmet.Close();
    if (h.IsEmpty())
      return;
    QAlinanHizmet.SetParam(QStringLiteral("HSTKABULREF"), h.FieldByName(QStringLiteral("REF")).Value());
    QAlinanHizmet.Open();
  };
  QHstKabul.AfterOpen = hizmetler;
  QHstKabul.AfterScroll = hizmetler;

  frxReportKimlikList.Name = QStringLiteral("frxReportKimlikList");
  frxReportKimlikKart.Name = QStringLiteral("frxReportKimlikKart");
  // Both reports get the same datasets, so either design can name fields from all of them.
  for (TKorReport* r : {&frxReportKimlikList, &frxReportKimlikKart}) {
    for (TKorReportDataSet* d : std::initializer_list<TKorReportDataSet*>{&frxDBSicil, &frxDBHstKabul, &frxDBAlinanHizmet,
                                                                          &frxDBTahlil, &frxDBOzellikler, &frxDBKurum})
      r->AddDataSet(d);
    AddReport(r);
  }
  // The built-in designs need no RM, so both reports have one even when RM is null. With RM, the
  // default designs are loaded after them.
  TKorRM::LoadBuiltInDesign(RaporListe, frxReportKimlikList);
  TKorRM::LoadBuiltInDesign(RaporKart, frxReportKimlikKart);
  if (RM) {
    RM->LoadDefaultDesign(RaporListe, frxReportKimlikList);
    RM->LoadDefaultDesign(RaporKart, frxReportKimlikKart);
    RM->TibrovaFonksiyonlari({&frxReportKimlikList, &frxReportKimlikKart});
    RM->UserFonksiyonYukle({&frxReportKimlikList, &frxReportKimlikKart});
  }
  ActionTasarla->setVisible(true);
  connect(ActionTasarla, &QAction::triggered, this, [this] { ActionTasarlaExecute(); });
}

TFormKimlikR::~TFormKimlikR() = default;

int TFormKimlikR::RaporTuru() const { return EditRaporTur->currentIndex() + 1; }
// Out-of-range numbers go to the nearest kind: 0 becomes 1 (index 0), 5 becomes 2 (index 1).
void TFormKimlikR::SetRaporTuru(int Tur) { EditRaporTur->setCurrentIndex(std::clamp(Tur, 1, 2) - 1); }

// Shows the editor that fits the chosen feature's value type: 1 a numeric range, 2 yes or no, 3
// text. The type stays in m_degerTip, which SorguHazirla reads later, so it must be refreshed
// whenever the feature changes.
void TFormKimlikR::EditOzellik1PropertiesChange()
{
  const int ref = EditOzellik1->currentData(KorValueRole).toInt();
  m_degerTip = 0;
  if (ref > 0 && DM)
    m_degerTip = DM->AppConnection.Scalar(QStringLiteral("SELECT DEGER_TIP FROM TBL_OZELLIK WHERE REF = ?"), {ref}).toInt();
  EditDegerSayisal1->setVisible(m_degerTip == 1);
  EditDegerSayisal2->setVisible(m_degerTip == 1);
  EditDegerEvetHayir->setVisible(m_degerTip == 2);
  // With no feature chosen the type is 0, and the text box stays visible but disabled, so the row
  // is not left without a value field.
  EditDegerMetin->setVisible(m_degerTip != 1 && m_degerTip != 2);
  EditDegerMetin->setEnabled(m_degerTip == 3);
}

void TFormKimlikR::DetaylariAc()
{
  // Done before the early return, so that an empty result or a switch to the list leaves no rows
  // of an earlier patient open.
  for (TKorQuery* q : {&QHstKabul, &QTahlil, &QOzellikler, &QAlinanHizmet})
    q->Close();
  // The list prints none of them: only a card reads a patient's visits and features.
  if (!QKimlik.Active() || QKimlik.IsEmpty() || RaporTuru() != 2)
    return;
  const QVariant kimlik = QKimlik.FieldByName(QStringLiteral("REF")).Value();
  QHstKabul.SetParam(QStringLiteral("KIMLIKREF"), kimlik);
  QTahlil.SetParam(QStringLiteral("KIMLIKREF"), kimlik);
  QOzellikler.SetParam(QStringLiteral("KART_REF"), kimlik);
  for (TKorQuery* q : {&QHstKabul, &QTahlil, &QOzellikler})
    q->Open();
}

// Rewrites QKimlik's text and parameters from the filters without opening it. Values travel as
// bound parameters, so a condition and its insert into p belong together.
void TFormKimlikR::SorguHazirla()
{
  QKimlik.Close();
  QKimlik.Params.clear();
  TParams& p = QKimlik.Params;
  // The condition that is true for all rows lets the following ones start with AND, even when no
  // filter is set.
  QStringList s{QStringLiteral("WHERE"), QStringLiteral("  (1 = 1)")};
  // The parentheses keep an OR inside one condition from loosening the others.
  const auto ekle = [&](const QString& sart) { s << QStringLiteral("  AND (") + sart + QStringLiteral(")"); };
  // A set DosyaNo narrows the report to one patient, but the other filters still apply to him.
  if (DosyaNo > 0) {
    ekle(QStringLiteral("TBL_KIMLIK.REF = :DOSYANO"));
    p.insert(QStringLiteral("DOSYANO"), DosyaNo);
  }
  // An ordinary user's branch holds whatever the box shows.
  const int sube = CurrentUser.UserType == 2 ? EditSube->currentData(KorValueRole).toInt() : CurrentUser.SubeRef;
  if (sube > 0) {
    ekle(QStringLiteral("TBL_KURUM_ALT.REF = :SUBE"));
    p.insert(QStringLiteral("SUBE"), sube);
  }
  const int kurum = EditKurum->currentData(KorValueRole).toInt();
  if (kurum > 0) {
    ekle(QStringLiteral("TBL_KURUM_BRM.REF = :KURUM"));
    p.insert(QStringLiteral("KURUM"), kurum);
  }
  const QString kan = RaporSuzgec::InSarti(EditKanGrubu, QStringLiteral("TBL_KIMLIK.KANGRUP"), QStringLiteral("KAN"), p);
  if (!kan.isEmpty())
    ekle(kan);
  const QString sg =
      RaporSuzgec::InSarti(EditSosyalGuvence, QStringLiteral("TBL_KIMLIK.SOS_GUV_REF"), QStringLiteral("SOSGUV"), p);
  if (!sg.isEmpty())
    ekle(sg);
  const int ozellik = EditOzellik1->currentData(KorValueRole).toInt();
  if (ozellik > 0) {
    // The chosen feature's rows of the listed patients, tested in the one statement.
    QString deger;
    // Both ends are included: 10 and 20 find values from 10 to 20. Left untouched, both boxes
    // stand at 0 and find just the value 0.
    if (m_degerTip == 1) {
      deger = QStringLiteral(" AND O.DEGER >= :DEGER1 AND O.DEGER <= :DEGER2");
      p.insert(QStringLiteral("DEGER1"), EditDegerSayisal1->value());
      p.insert(QStringLiteral("DEGER2"), EditDegerSayisal2->value());
    } else if (m_degerTip == 2 && EditDegerEvetHayir->currentData().toInt() >= 0) {
      // trunc drops the fraction, so a stored 1.25 counts as 1.
      deger = QStringLiteral(" AND trunc(O.DEGER) = :EVETHAYIR");
      p.insert(QStringLiteral("EVETHAYIR"), EditDegerEvetHayir->currentData().toInt());
    } else if (m_degerTip == 3 && !EditDegerMetin->text().isEmpty()) {
      // The text must match in full; an empty box accepts whatever value the feature has.
      deger = QStringLiteral(" AND O.DEGER_ACK = :DEGERMETIN");
      p.insert(QStringLiteral("DEGERMETIN"), EditDegerMetin->text());
    }
    // EXISTS lists a patient once even if several of his rows match, where a join would repeat
    // him. The value test sits inside it, so feature and value are matched on the same row.
    ekle(QStringLiteral("EXISTS (SELECT 1 FROM TBL_OZELLIKLER O WHERE O.KART_TIP = 1 AND O.KART_REF = TBL_KIMLIK.REF "
                        "AND O.OZELLIK_REF = :OZELLIK") +
         deger + QLatin1Char(')'));
    p.insert(QStringLiteral("OZELLIK"), ozellik);
  }
  const QString ozel = EditOzelSart->text().trimmed();
  // The user type is tested again here, independently of the disabled box. The closing parenthesis
  // goes on a new line so that a "--" comment ending the typed text cannot swallow it.
  if (!ozel.isEmpty() && CurrentUser.UserType == 2)
    s << QStringLiteral("  AND (") + KorKosulDenetle(ozel) + QStringLiteral("\n  )");
  // Column names cannot be bound as parameters, so the order comes from the fixed table; the clamp
  // turns -1, no selection, into the first order.
  s << QStringLiteral("ORDER BY ") + QLatin1String(kKimlikRSiralama[std::clamp(EditSiralama->currentIndex(), 0, 7)]);
  QKimlik.SQL = OriginalQuery + s.join(QLatin1Char('\n'));
}

TKorReport& TFormKimlikR::SeciliRapor()
{
  return RaporTuru() == 2 ? frxReportKimlikKart : frxReportKimlikList;
}

// Hands RaporSuzgec::Hazirla the chosen report with one function that opens the data and one that
// closes it. The result may be null, which callers must test.
TKorReport* TFormKimlikR::RaporHazirla()
{
  return RaporSuzgec::Hazirla(
      SeciliRapor(), [this] {
    QKurum.Close();
    QKurum.Open();
    SorguHazirla();
    // The reverse of the test that adds the typed condition in SorguHazirla; the two must change
    // together. A statement holding such a condition is opened through KorSaltOkunurAc, which also
    // receives its text and parameter names.
    if (EditOzelSart->text().trimmed().isEmpty() || CurrentUser.UserType != 2)
      QKimlik.Open();
    else
      KorSaltOkunurAc(*QKimlik.Connection, QKimlik.SQL, QKimlik.Params.keys(), [this] { QKimlik.Open(); }); }, [this] {
    for (TKorQuery* q : {&QKimlik, &QHstKabul, &QTahlil, &QOzellikler, &QAlinanHizmet, &QKurum})
      q->Close(); });
}

void TFormKimlikR::ActionGosterExecute()
{
  TFormReportF::ActionGosterExecute();
  if (TKorReport* r = RaporHazirla())
    ShowReportPreview(*r, this);
}

void TFormKimlikR::ActionTasarlaExecute()
{
  // The report and the design key must be of the same kind, so both follow RaporTuru.
  RaporTasarimSec(SeciliRapor(), RaporTuru() == 2 ? RaporKart : RaporListe);
}
