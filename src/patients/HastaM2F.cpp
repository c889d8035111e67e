/*
 * Edits one admission, held in QueryF, together with its patient, the services given under it, its
 * provision number and a printable statement. Olustur builds the widgets and binds them by field
 * name; FormShow then loads the patient and the service lines. The search box refills QHizmet
 * through HizmetListesiHazirla, and ActionHizmetEkleExecute turns the current row of that list
 * into a line of QAlinanHizmet. Saving a new admission goes on to ask for the provision number and
 * to add the department's default service. The lines hang on the admission's REF, so FormShow
 * keeps the tabs disabled while an admission is new.
 */
#include "HastaM2F.h"

#include "CurrentParam.h"
#include "DM.h"
#include "AlinanHizmetF.h"
#include "HizmetSatiri.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorFillers.h"
#include "RandevuListeleri.h"
#include "KorPrompter.h"
#include "KorReport.h"
#include "KorReportPrint.h"
#include "KorText.h"
#include "MuayeneBilgisi.h"
#include "ProvizyonIslemleri1.h"
#include "EskiProvizyonIstek.h"
#include "ProvizyonListeleri.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "ReportPreview.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "TanimOrtak.h"
#include "ZiyaretOrtak.h"
#include "KorGirdi.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QStyle>
#include <QCompleter>
#include <QDateTimeEdit>
#include <QDialog>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormHastaM2F)

namespace {
// What the older visit record hands the screens it opens by name.
const TSeamProperty<int> kHastaM2FTanilarHstKabulRef{"TFormHastaM2F", "TFormTanilarG", "HstKabulRef"};
// This property and the next are read back as well as set: the diagnosis screen returns the
// references and codes chosen in it the same way it received them.
const TSeamProperty<QString> kHastaM2FTanilarICDRefler{"TFormHastaM2F", "TFormTanilarG", "ICDRefler"};
const TSeamProperty<QString> kHastaM2FTanilarICDKodlar{"TFormHastaM2F", "TFormTanilarG", "ICDKodlar"};
const TSeamProperty<int> kVezneHastaKabulRef{"TFormHastaM2F", "TFormVezneF", "HastaKabulRef"};
const TSeamChild<QAction> kAnaMenuVezne{"TFormHastaM2F", "TFormAnaMenu", "ActionVezneIslemleri"};
const TSeamProperty<int> kKapatHastaKabulRef{"TFormHastaM2F", "TFormHastaKapatF", "HastaKabulRef"};
const TSeamProperty<QString> kTakipBulTCKimlikNo{"TFormHastaM2F", "TFormMedulaTakipBul", "TCKimlikNo"};
const TSeamProperty<QString> kTakipBulSosyalGuvenlikNo{"TFormHastaM2F", "TFormMedulaTakipBul", "SosyalGuvenlikNo"};
const TSeamProperty<QString> kTakipBulKarneNo{"TFormHastaM2F", "TFormMedulaTakipBul", "KarneNo"};
// The answer of the search: read after the dialog was accepted, while the three properties before
// it are set before it opens.
const TSeamProperty<QString> kTakipBulTakipNo{"TFormHastaM2F", "TFormMedulaTakipBul", "TakipNo"};

// In SQL a null joined with || makes the whole text null; the COALESCE on both address parts keeps
// one missing part from wiping out the other.
const QString kHastaM2FKimlikSql = QStringLiteral(
    "select TBL_KIMLIK.*, TBL_KIMLIK.ADI || ' ' || TBL_KIMLIK.SOYADI as ADSOY,\n"
    "  COALESCE(TBL_KIMLIK.EVADR1, '') || ' ' || COALESCE(TBL_KIMLIK.EVADR2, '') as ADRES,\n"
    "  B.ACK as KURUM_ADI, S.ACK as SOS_GUV_ACK\n"
    "from TBL_KIMLIK\n"
    "left outer join TBL_KURUM_BRM B on B.REF = TBL_KIMLIK.BIRIM_REF\n"
    "left outer join TBL_SOSYAL_GUVENCE S on S.REF = TBL_KIMLIK.SOS_GUV_REF\n"
    "where TBL_KIMLIK.REF = :KIMLIKREF");
// The patient's twenty newest admissions apart from the one on the screen. concat_ws passes over
// nulls, so a doctor with only one of the two name fields still gets a name. A null HSTKABULREF
// would make the "<>" test fail for each row, which is why the caller sends -1 instead.
const QString kGecmisSql = QStringLiteral(
    "select H.*, K.ADI, K.SOYADI, K.DOGTRH, K.BABA_ADI, trim(concat_ws(' ', P.ADISOYADI, P.SOYADI)) as DOKTOR_ADI, B.ACK as BOLUM\n"
    "from TBL_HSTKABUL H\n"
    "left outer join TBL_KIMLIK K on K.REF = H.KIMLIK_REF\n"
    "left outer join TBL_PERSONEL P on P.REF = H.DOKTOR_REF\n"
    "left outer join TBL_BOLUM B on B.REF = H.BOLUM_REF\n"
    "where H.REF <> :HSTKABULREF and H.KIMLIK_REF = :KIMLIKREF order by H.TRH desc limit 20");
// The pick list: each service with its first price of the social security's price type valid
// on the admission day, the department's own price before the general one, then the newest.
// Without NULLS LAST PostgreSQL would put the general price (no department) first. The
// patient's price is one of the working statuses', chosen when a line is added.
const QString kHizmetSql = QStringLiteral(
    "select TBL_HIZMET.*, G.KOD as GRUP_KODU, G.GRUP as SINIF, 8 as KDV, G.ACK as GRUP_ACK,\n"
    "  F.KURUM_FIYAT, F.KISI_FIYAT_CALISAN, F.KISI_FIYAT_EMEKLI, F.KISI_FIYAT_SGK_PERSONELI,\n"
    "  F.KISI_FARK_CALISAN, F.KISI_FARK_EMEKLI, F.KISI_FARK_SGK_PERSONELI\n"
    "from TBL_HIZMET\n"
    "left outer join TBL_HIZMET_GRUP G on G.REF = TBL_HIZMET.HIZMET_GRUP_REF\n"
    "left join lateral (select HF.KURUM_FIYAT, HF.KISI_FIYAT_CALISAN, HF.KISI_FIYAT_EMEKLI, HF.KISI_FIYAT_SGK_PERSONELI,\n"
    "    HF.KISI_FARK_CALISAN, HF.KISI_FARK_EMEKLI, HF.KISI_FARK_SGK_PERSONELI\n"
    "  from TBL_HIZMET_FIYAT HF\n"
    "  where HF.HIZMET_REF = TBL_HIZMET.REF and HF.FIYAT_TURU = :P and HF.TRH < CAST(:D AS date) + 1\n"
    "    and (HF.BOLUM_REF is null or HF.BOLUM_REF = :B)\n"
    "  order by HF.BOLUM_REF desc nulls last, HF.TRH desc limit 1) F on true\n");
// The column names follow those of the service list, so the same grid and the same
// ActionHizmetEkleExecute can read both. %1 is the class written into each row and %2 the TIP to
// filter by. This text already ends in a where, so further conditions are joined with "and";
// kHizmetSql ends before its where.
const QString kIlacSql = QStringLiteral(
    "select %1 as SINIF, 8 as KDV, I.REF, I.BARKOD as KOD, I.TIP, I.GRUP_KODU, I.ADI as ACK, I.SATIS_FIYATI as KURUM_FIYAT,\n"
    "  I.SATIS_FIYATI as KISI_FIYAT, -1 as UZMANLIK_KODU, G.ACK as GRUP_ACK\n"
    "from TBL_ILAC_TANIM I left outer join TBL_ILAC_GRUP_TANIM G on G.KOD = I.GRUP_KODU\n"
    "where I.TIP = %2");
// The days looked back for an earlier visit to the same department. The question put to the user
// has its own "10" in the text, so the two change together.
constexpr int kTekrarGun = 10;
// The minutes that must pass between two provisions of one patient; the two messages about it
// spell the 15 out themselves.
constexpr int kTekrarDakika = 15;

// True while a row is being changed or is new. The handlers ask this before they write to a field
// of QueryF, so looking at an admission does not alter it.
bool HastaM2FEditing(const TKorDataSet& ds)
{
  return ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert;
}

// The follow-up kinds that start from an existing number: TakipNoAl refuses them without one, and
// the search for a number opens for these kinds only. Kind 1 is the opposite case and must come
// with an empty number.
bool TakipNoIle(int tur) { return tur == 2 || tur == 7 || tur == 8; }

// A box over a fixed list of values and texts. The parent owns it, and the object name lets it be
// found later.
QComboBox* HastaM2FKutu(QWidget* parent, const char* name, const TKorSecenekler& secenekler)
{
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  cxComboyaYukle(c, secenekler);
  return c;
}

}  // namespace

// The working state of the form that its header need not show. The report data sets are created
// without a source; the constructor points them at queries, some of them in this struct and some
// in the form.
struct TFormHastaM2F::Impl {
  TDM& dm;
  TKorFieldLink* KimlikSrc = nullptr;
  // Works on QAlinanHizmet, so it is created only after that query is set up and is the first
  // thing the destructor drops.
  std::unique_ptr<TAlinanHizmetHesap> Hesap;
  TKorQuery QFirma;
  TKorQuery QTanilar;
  TKorReport Rapor;
  QHash<int, QString> Bolumler, Personel;  // names of the line grid
  TKorReportDBDataSet DsSatir{QStringLiteral("Verilen Hizmet Ekstresi"), nullptr};
  TKorReportDBDataSet DsFirma{QStringLiteral("Firma Bilgileri"), nullptr};
  TKorReportDBDataSet DsKimlik{QStringLiteral("Kimlik Bilgileri"), nullptr};
  TKorReportDBDataSet DsKabul{QStringLiteral("Hasta Kabul Bilgileri"), nullptr};
  TKorReportDBDataSet DsTanilar{QStringLiteral("Tanılar"), nullptr};
  explicit Impl(TDM& d) : dm(d) {}
};

// The base is built before d, so Dm() can already be asked here. Impl keeps the result as a
// reference, which means the form cannot be built without a data module.
TFormHastaM2F::TFormHastaM2F(QWidget* parent, TDM* dm)
    : TFormQueryF(parent, dm), d(std::make_unique<Impl>(*static_cast<TDM*>(Dm())))
{
  setObjectName(QStringLiteral("FormHastaM2F"));
  setWindowTitle(QStringLiteral("Protokol Kayıt"));
  layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  TDM& m = d->dm;
  // These five only read. QAlinanHizmet is left out because service lines are added, changed and
  // deleted through it.
  for (TKorQuery* q : {&QueryKimlik, &QHizmet, &QGecmis, &d->QFirma, &d->QTanilar}) {
    q->Connection = &m.AppConnection;
    q->ReadOnly = true;
  }
  QueryKimlik.SQL = kHastaM2FKimlikSql;
  QGecmis.SQL = kGecmisSql;
  // The order makes the one row returned the same each time, should the table hold several.
  d->QFirma.SQL = QStringLiteral("select UNVAN, BANKAADI, HESAPNO, VERGIDAIRE, VERGINO from TBL_PARAM order by REF limit 1");
  d->QTanilar.SQL = QStringLiteral(
      "select TBL_TANILAR.*, I.KOD, I.ACK from TBL_TANILAR left outer join TBL_ICD_KODLARI I on I.REF = TBL_TANILAR.ICD_REF\n"
      "where TBL_TANILAR.HSTKABUL_REF = :HSTKABULREF order by TBL_TANILAR.REF");
  m.QueryEsitle(m.Alinan_Hizmet, QAlinanHizmet);
  // Set after QueryEsitle, so that this filter by admission is the statement that stands.
  QAlinanHizmet.SQL = QStringLiteral("select TBL_ALINAN_HIZMET.* from TBL_ALINAN_HIZMET where HSTKABUL_REF = :HSTKABULREF order by REF");
  d->Hesap = std::make_unique<TAlinanHizmetHesap>(QAlinanHizmet);
  QueryEsitle(m.HstKabul);
  CloseAfterSave = false;
  // Turned on by ActionGecmisGosterExecute for a second instance that only shows an old admission;
  // FormShow and ActionKaydetExecute go by it.
  Gecmis = false;
  // The report reads from the live queries and not from copies, so what it prints is what they
  // hold when EkstreHazirla prepares it.
  d->DsSatir.DataSet = &QAlinanHizmet;
  d->DsFirma.DataSet = &d->QFirma;
  d->DsKimlik.DataSet = &QueryKimlik;
  d->DsKabul.DataSet = &QueryF;
  d->DsTanilar.DataSet = &d->QTanilar;
  for (TKorReportDBDataSet* ds : {&d->DsSatir, &d->DsFirma, &d->DsKimlik, &d->DsKabul, &d->DsTanilar})
    d->Rapor.AddDataSet(ds);
  // The statement's own design; report 401's stored original stays the discharge summary's.
  QFile design(QStringLiteral(":/hastam2f/HizmetEkstresi.xml"));
  // The built-in design is loaded first, so the report has a layout even when the database holds
  // no default for report 401.
  if (design.open(QIODevice::ReadOnly))
    d->Rapor.LoadFromXml(QString::fromUtf8(design.readAll()));
  // A design stored as report 401's default replaces it (its original is not written here).
  if (RM && m.AppConnection
                    .Scalar(QStringLiteral("select count(*) from TBL_RAPOR_DIZAYN where RAPOR_ID = 401 and VARSAYILAN = 1"))
                    .toInt() > 0)
    RM->LoadDefaultDesign(401, d->Rapor, false);
  // Comes last because it fills boxes over the connection, binds widgets to the queries and hands
  // the report to the design menu.
  Olustur();
}

TFormHastaM2F::~TFormHastaM2F()
{
  // Members are destroyed before the QWidget base deletes its children. The calculation and the
  // grids deleted here are therefore taken down by hand, while the queries they work on still
  // exist.
  d->Hesap.reset();
  delete GridHizmet;
  delete GridAlinanHizmet;
  delete GridGecmis;
}

void TFormHastaM2F::SetHastaKabulRef(int Ref) { KayitDegistir(Ref); }

// Builds the screen once: the header, the provision box, the field bindings, then the tabs. The
// department and doctor boxes must be filled before the tabs are built, because the line grids
// take their names from the items of these two boxes.
void TFormHastaM2F::Olustur()
{
  TDM& m = d->dm;
  auto* main = new QVBoxLayout(GroupBox1);
  main->setContentsMargins(4, 4, 4, 4);
  GroupBox1->setFlat(true);
  auto action = [this](const char* name, const QString& caption, const QString& hint) { return NewAction(this, name, caption, hint); };

  PanelBaslik = new QWidget(GroupBox1);
  auto* ust = new QHBoxLayout(PanelBaslik);
  ust->setContentsMargins(0, 0, 0, 0);
  auto* baslik = new QGroupBox(QStringLiteral("Protokol"), PanelBaslik);
  auto* g = new QGridLayout(baslik);
  g->setVerticalSpacing(2);
  EditProtokolNo = MetinKutusu(baslik, "EditProtokolNo", true);
  auto* dosya = MetinKutusu(baslik, "EditKimlikRef", true);
  auto* trh = KorTarihSaatKutusuYeni(baslik, QStringLiteral("EditTrh"), QStringLiteral("dd.MM.yyyy"), true);
  auto* saat = MetinKutusu(baslik, "EditSaat");
  KorSaatMetniKutusu(saat, QStringLiteral("Saat"));
  auto* sevkTrh = KorTarihSaatKutusuYeni(baslik, QStringLiteral("EditSevkTrh"), QStringLiteral("dd.MM.yyyy"), true);
  auto* sevkNo = MetinKutusu(baslik, "EditSevkNo");
  auto* kurumTrh = KorTarihSaatKutusuYeni(baslik, QStringLiteral("EditSevkKurumTrh"), QStringLiteral("dd.MM.yyyy"), true);
  auto* kurumNo = MetinKutusu(baslik, "EditSevkKurumNo");
  auto* defter = MetinKutusu(baslik, "EditDefterNo");
  EditBolum = new QComboBox(baslik);
  EditBolum->setObjectName(QStringLiteral("EditBolum"));
  // After the box come the table, the column stored as value, the column shown, an optional
  // condition and the sort order.
  cxComboyaYukleDB(m, EditBolum, QStringLiteral("TBL_BOLUM"), QStringLiteral("REF"), QStringLiteral("ACK"), {}, QStringLiteral("REF"));
  auto* doktor = new QComboBox(baslik);
  doktor->setObjectName(QStringLiteral("EditDoktor"));
  // The condition limits more than this box: the names of the line grid are copied from its items,
  // so they cover the same people.
  cxComboyaYukleDB(m, doktor, QStringLiteral("TBL_PERSONEL"), QStringLiteral("REF"), QStringLiteral("ADISOYADI"),
                   QStringLiteral("TIP = 0 AND DURUM = 0"), QStringLiteral("ADISOYADI"));
  auto* icd = MetinKutusu(baslik, "EditICDKodlari", true);
  auto* gelis = HastaM2FKutu(baslik, "EditGelisNedeni", GelisNedenleri());
  auto* birim = new QComboBox(baslik);
  birim->setObjectName(QStringLiteral("EditBirim"));
  cxComboyaYukleDB(m, birim, QStringLiteral("TBL_KURUM_BRM"), QStringLiteral("REF"), QStringLiteral("ACK"), {}, QStringLiteral("ACK"));
  // Adds an entry for no choice, since a patient need not belong to a unit.
  cxComboyaSecilmemisEkle(birim);
  auto* ozel = MetinKutusu(baslik, "EditOzelKod");
  BuyukHarfKutusu(ozel);
  // For the double click handled in eventFilter, which knows this box by its object name because
  // it is a local here and no member.
  ozel->installEventFilter(this);
  OzelKodlariYukle(ozel);
  // The number of each entry is what is stored in MEDULA_ISTISNAI; the text is only shown.
  auto* istisna = HastaM2FKutu(baslik, "EditIstisnai",
                               {{0, QStringLiteral("Normal")},
                                {1, QStringLiteral("Acil başvurular")},
                                {2, QStringLiteral("Kemoterapi")},
                                {3, QStringLiteral("Onkolojik vakalar (bütün dallarda)")},
                                {4, QStringLiteral("Nükleer tıp")},
                                {5, QStringLiteral("Radyasyon onkolojisi")},
                                {6, QStringLiteral("Anjiografi")},
                                {7, QStringLiteral("Girişimsel radyoloji")},
                                {8, QStringLiteral("Genetik")},
                                {9, QStringLiteral("Organ ve doku nakline ilişkin donöre yapılan tetkik ve tahliller")}});
  auto* tc = MetinKutusu(baslik, "EditTCKimlik");
  auto* adi = MetinKutusu(baslik, "EditAdi", true);
  auto* soyadi = MetinKutusu(baslik, "EditSoyadi", true);
  auto* baba = MetinKutusu(baslik, "EditBabaAdi", true);
  auto* adres = MetinKutusu(baslik, "EditAdres", true);
  auto* tel = MetinKutusu(baslik, "EditTelefon", true);
  int r = 0;
  // Lays out one line of the header and moves r on. Columns 0 to 2 are the left half and 3 to 5
  // the right; a side without a second widget lets its first one span both places. "Tarih / Saat",
  // for example, has the date in column 1, the time in column 2, and on the right the father's
  // name across columns 4 and 5.
  auto satir = [&](const QString& b1, QWidget* w1, QWidget* w1b, const QString& b2, QWidget* w2, QWidget* w2b = nullptr) {
    g->addWidget(new QLabel(b1, baslik), r, 0);
    g->addWidget(w1, r, 1, 1, w1b ? 1 : 2);
    if (w1b)
      g->addWidget(w1b, r, 2);
    g->addWidget(new QLabel(b2, baslik), r, 3);
    g->addWidget(w2, r, 4, 1, w2b ? 1 : 2);
    if (w2b)
      g->addWidget(w2b, r, 5);
    ++r;
  };
  satir(QStringLiteral("Protokol No"), EditProtokolNo, nullptr, QStringLiteral("Hasta Adı "), adi);
  auto* dosyaKutu = new QWidget(baslik);
  auto* dl = new QHBoxLayout(dosyaKutu);
  dl->setContentsMargins(0, 0, 0, 0);
  dl->setSpacing(1);
  dl->addWidget(dosya, 1);
  auto* actDosya = action("ActionKimlikDosya", QStringLiteral("..."), QStringLiteral("Hasta dosyası"));
  dl->addWidget(UcNoktaDugmesi(dosyaKutu, actDosya, "EditKimlikRefButton", dosya));
  // Screens are opened by their registered name, so the button is usable only when that name is
  // registered.
  actDosya->setEnabled(TScreenRegistry::Has(QStringLiteral("TFormKimlikF")));
  connect(actDosya, &QAction::triggered, this, [this] {
    // The unique_ptr deletes the screen when the handler ends, although it also has a parent;
    // without it each opening would leave a hidden screen behind until this form goes.
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormKimlikF"), this));
    auto* f = qobject_cast<TFormQueryF*>(w.get());
    if (f && f->KayitDegistir(QueryF.FieldByName(QStringLiteral("KIMLIK_REF")).AsInteger()) && f->exec() == 1)
      KimlikBilgileriniYukle();
  });
  satir(QStringLiteral("Dosya No"), dosyaKutu, nullptr, QStringLiteral("Soyadı"), soyadi);
  satir(QStringLiteral("Tarih / Saat"), trh, saat, QStringLiteral("Baba Adı "), baba);
  satir(QStringLiteral("Sevk Kağıdı Trh/No"), sevkTrh, sevkNo, QStringLiteral("Adres"), adres);
  satir(QStringLiteral("Kurum Tarihi/No"), kurumTrh, kurumNo, QStringLiteral("Telefon"), tel);
  satir(QStringLiteral("Poliklinik Protokol"), defter, nullptr, QStringLiteral("TC Kimlik"), tc);
  satir(QStringLiteral("Bölüm"), EditBolum, nullptr, QStringLiteral("Doktor"), doktor);
  auto* icdKutu = new QWidget(baslik);
  auto* il = new QHBoxLayout(icdKutu);
  il->setContentsMargins(0, 0, 0, 0);
  il->setSpacing(1);
  il->addWidget(icd, 1);
  auto* actIcd = action("ActionIcdKodlari", QStringLiteral("..."), QStringLiteral("Tanılar"));
  il->addWidget(UcNoktaDugmesi(icdKutu, actIcd, "EditICDButton", icd));
  actIcd->setEnabled(TScreenRegistry::Has(QStringLiteral("TFormTanilarG")));
  connect(actIcd, &QAction::triggered, this, [this] {
    // The diagnosis rows are tied to the admission by HSTKABUL_REF, and a new admission has no
    // stored row to tie them to yet.
    if (QueryF.State() == TDataSetState::dsInsert) {
      Prompter().Warning(QStringLiteral("Tanıları seçmeden önce protokolü kaydetmelisiniz!"));
      return;
    }
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormTanilarG"), this));
    auto* dlg = qobject_cast<QDialog*>(w.get());
    if (!dlg)
      return;
    kHastaM2FTanilarHstKabulRef.Set(w.get(), QueryF.FieldByName(QStringLiteral("REF")).AsInteger());
    kHastaM2FTanilarICDRefler.Set(w.get(), QueryF.FieldByName(QStringLiteral("ICD_REFLERI")).AsString());
    kHastaM2FTanilarICDKodlar.Set(w.get(), QueryF.FieldByName(QStringLiteral("ICD_KODLARI")).AsString());
    dlg->exec();
    // The result of the dialog is not asked for: its two properties are copied back however it was
    // closed, but only while the admission is open for editing.
    if (HastaM2FEditing(QueryF)) {
      QueryF.FieldByName(QStringLiteral("ICD_REFLERI")).SetValue(kHastaM2FTanilarICDRefler.Get(w.get()));
      QueryF.FieldByName(QStringLiteral("ICD_KODLARI")).SetValue(kHastaM2FTanilarICDKodlar.Get(w.get()));
      // The fields were set in code, so the bound boxes have to be told to show the new values.
      QueryFSrc->Refresh();
    }
  });
  satir(QStringLiteral("ICD Kodları"), icdKutu, nullptr, QStringLiteral("Geliş Nedeni"), gelis);
  satir(QStringLiteral("Çalıştığı Kurum"), birim, nullptr, QStringLiteral("Grup Kodu"), ozel);
  satir(QStringLiteral("İstisnai Durum"), istisna, nullptr, QString(), new QWidget(baslik));
  for (int c : {1, 4})
    g->setColumnStretch(c, 2);
  for (QWidget* w : {static_cast<QWidget*>(adi), static_cast<QWidget*>(soyadi), static_cast<QWidget*>(baba),
                     static_cast<QWidget*>(adres), static_cast<QWidget*>(tel), static_cast<QWidget*>(tc),
                     static_cast<QWidget*>(doktor), static_cast<QWidget*>(gelis), static_cast<QWidget*>(ozel)})
    w->setMinimumWidth(180);  // with the provision box beside, the page's width is enough
  ust->addWidget(baslik, 3);

  GroupBoxProvizyon = new QGroupBox(QStringLiteral("Provizyon"), PanelBaslik);
  GroupBoxProvizyon->setObjectName(QStringLiteral("GroupBoxProvizyon"));
  auto* pf = new QFormLayout(GroupBoxProvizyon);
  pf->setVerticalSpacing(2);
  EditSosGuv = new QComboBox(GroupBoxProvizyon);
  EditSosGuv->setObjectName(QStringLiteral("EditSosGuv"));
  cxComboyaYukleDB(m, EditSosGuv, QStringLiteral("TBL_SOSYAL_GUVENCE"), QStringLiteral("REF"), QStringLiteral("ACK"), {},
                   QStringLiteral("ACK"));
  EditTakipTuru = new QComboBox(GroupBoxProvizyon);
  EditTakipTuru->setObjectName(QStringLiteral("EditTakipTuru"));
  cxComboyaYukleDB(m, EditTakipTuru, QStringLiteral("TBL_SABITLER"), QStringLiteral("DEGER_INT"), QStringLiteral("ACK"),
                   QStringLiteral("TIP = 201"), QStringLiteral("SIRA"));
  EditTakipNo = MetinKutusu(GroupBoxProvizyon, "EditTakipNo");
  ActionTakipNoBul = action("ActionTakipNoBul", QStringLiteral("..."), QStringLiteral("Takip no bul"));
  auto* takip = new QHBoxLayout;
  takip->addWidget(EditTakipNo, 1);
  takip->addWidget(UcNoktaDugmesi(GroupBoxProvizyon, ActionTakipNoBul, "EditProvizyonButton", EditTakipNo));
  auto* yakinlik = MetinKutusu(GroupBoxProvizyon, "EditYakinlik");
  auto* calisma = HastaM2FKutu(GroupBoxProvizyon, "EditCalismaDurumu",
                               {{1, QStringLiteral("1:Çalışan")}, {2, QStringLiteral("2:Emekli")}, {3, QStringLiteral("3:SSK Kurum Personeli")}, {4, QStringLiteral("4:Diğer")}});
  auto* provTuru = HastaM2FKutu(GroupBoxProvizyon, "EditProvizyonTuru",
                                {{1, QStringLiteral("Normal")}, {2, QStringLiteral("İş Kazası")}, {3, QStringLiteral("Acil")}, {4, QStringLiteral("Trafik Kazası")}, {5, QStringLiteral("Adli Vaka")}, {6, QStringLiteral("Meslek Hastalığı")}});
  auto* tedavi = HastaM2FKutu(GroupBoxProvizyon, "EditTedaviTuru", {{1, QStringLiteral("Ayaktan")}, {2, QStringLiteral("Yatarak")}});
  // Not bound to a field. While it is ticked ActionProvizyonExecute reports success without asking
  // for a number, and FormShow unticks it each time the form is shown.
  CheckProvizyonSonra = new QCheckBox(QStringLiteral("Provizyonu sonra al"), GroupBoxProvizyon);
  CheckProvizyonSonra->setObjectName(QStringLiteral("CheckProvizyonSonra"));
  CheckProvizyonSonra->setToolTip(QStringLiteral("Provizyonu sonra almak için burayı işaretleyin"));
  ActionProvizyon = action("ActionProvizyon", QStringLiteral("Provizyon Al"), QString());
  auto* provBtn = new QToolButton(GroupBoxProvizyon);
  provBtn->setDefaultAction(ActionProvizyon);
  pf->addRow(QStringLiteral("Sos.Güv.Kurumu"), EditSosGuv);
  pf->addRow(QStringLiteral("Yeni İşlem/Sevk"), EditTakipTuru);
  pf->addRow(QStringLiteral("Takip No"), takip);
  pf->addRow(QStringLiteral("Yakınlık Kodu"), yakinlik);
  pf->addRow(QStringLiteral("Çalışma Durumu"), calisma);
  pf->addRow(QStringLiteral("Provizyon Türü"), provTuru);
  pf->addRow(QStringLiteral("Tedavi Türü"), tedavi);
  pf->addRow(CheckProvizyonSonra, provBtn);
  ust->addWidget(GroupBoxProvizyon, 2);
  main->addWidget(PanelBaslik);

  // From here on the other methods read and write the admission through QueryF by field name and
  // not through the widgets. What was typed has to be handed over first, which is why saving,
  // provision and statement call StoreEdits before they read or post.
  for (auto [w, alan] : std::initializer_list<std::pair<QWidget*, const char*>>{
           {EditProtokolNo, "REF"}, {dosya, "KIMLIK_REF"}, {trh, "TRH"}, {saat, "SAAT"}, {sevkTrh, "SEVK_KAG_TRH"}, {sevkNo, "SEVK_KAG_NO"}, {kurumTrh, "SEVK_KURUM_TRH"}, {kurumNo, "SEVK_KURUM_NO"}, {defter, "DEFTER_KAYIT_NO"}, {EditBolum, "BOLUM_REF"}, {doktor, "DOKTOR_REF"}, {icd, "ICD_KODLARI"}, {gelis, "GEL_NEDEN"}, {birim, "BIRIM_REF"}, {ozel, "OZEL_KOD"}, {istisna, "MEDULA_ISTISNAI"}, {tc, "MEDULA_TCKIMLIK"}, {EditSosGuv, "SOS_GUV_REF"}, {EditTakipTuru, "MEDULA_TAKIP_TURU"}, {EditTakipNo, "MEDULA_TAKIP_NO"}, {yakinlik, "MEDULA_YAKINLIK"}, {calisma, "MEDULA_CALISMA_DURUMU"}, {provTuru, "MEDULA_PROV_TURU"}, {tedavi, "MEDULA_TEDAVI_TURU"}})
    QueryFSrc->Bind(w, QLatin1String(alan));
  // A second link, because these boxes show the patient's row and not the admission's. The
  // identity number is missing here on purpose of the binding above: it belongs to the admission
  // as MEDULA_TCKIMLIK and may differ from the patient's.
  d->KimlikSrc = new TKorFieldLink(&QueryKimlik, this);
  for (auto [w, alan] : std::initializer_list<std::pair<QWidget*, const char*>>{
           {adi, "ADI"}, {soyadi, "SOYADI"}, {baba, "BABA_ADI"}, {adres, "ADRES"}, {tel, "EVTEL"}})
    d->KimlikSrc->Bind(w, QLatin1String(alan));
  // A follow-up number belongs to the kind it was given for, so choosing a kind empties it. The
  // signal is activated, which only a choice by the user sends; with currentIndexChanged, loading
  // an admission would already wipe its number.
  connect(EditTakipTuru, &QComboBox::activated, this, [this] {
    if (HastaM2FEditing(QueryF)) {
      QueryF.FieldByName(QStringLiteral("MEDULA_TAKIP_NO")).SetValue(QVariant());
      QueryFSrc->Refresh();
    }
  });
  connect(ActionProvizyon, &QAction::triggered, this, [this] { ActionProvizyonExecute(); });
  connect(ActionTakipNoBul, &QAction::triggered, this, [this] { EditProvizyonPropertiesButtonClick(); });

  // The tabs.
  PageControlIslem = new QTabWidget(GroupBox1);
  PageControlIslem->setObjectName(QStringLiteral("PageControlIslem"));
  main->addWidget(PageControlIslem, 1);
  auto sayfa = [this](const char* name, const QString& caption) { return SekmeEkle(PageControlIslem, name, caption); };
  TabSheetMuayene = sayfa("TabSheetMuayene", QStringLiteral("Muayene &Bilgisi"));
  TabSheetEpikriz = sayfa("TabSheetEpikriz", QStringLiteral("Epikriz"));
  TabSheetGecmis = sayfa("TabSheetGecmis", QStringLiteral("Geçm&iş"));
  QWidget* ayrinti = sayfa("TabSheetIslemAyrintisi", QStringLiteral("İşlem Ayrıntısı"));
  // The same lines with their MEDULA state and message.
  auto* gridAyrinti = SatirIzgarasi(ayrinti, "GridIslemAyrintisi", &QAlinanHizmet);
  gridAyrinti->setItemDelegate(HizmetSatiriBicimi(QAlinanHizmet, &d->Bolumler, &d->Personel, gridAyrinti));
  ayrinti->layout()->addWidget(gridAyrinti);
  // The columns are set when the page is opened, because QAlinanHizmet is not open yet while the
  // screen is being built.
  connect(PageControlIslem, &QTabWidget::currentChanged, this, [this, ayrinti, gridAyrinti] {
    if (PageControlIslem->currentWidget() == ayrinti && QAlinanHizmet.Active())
      IzgaraSutunlari(gridAyrinti, QAlinanHizmet,
                      {{"HIZMET_SINIF", "Sınıf"}, {"TRH", "Tarih"}, {"SAAT", "Saat"}, {"HIZMET_KOD", "Hiz.Kodu"}, {"HIZMET_ACK", "Hizmet Açıklaması"}, {"BOLUM_REF", "Bölüm"}, {"PERSONEL_REF", "İşlemi Yapan"}, {"MEDULA_DURUM", "Medula Dur."}, {"MIKTAR", "Adet"}, {"TUTAR", "Tutar"}, {"MEDULA_MESAJ", "Medula Mesaj"}});
  });

  auto* ara = new QHBoxLayout;
  ComboHizmetSinif = new QComboBox(TabSheetMuayene);
  ComboHizmetSinif->setObjectName(QStringLiteral("ComboHizmetSinif"));
  // The values are text and are read with toInt. From -1 to 9 they search the service table, with
  // -1 for no class filter; 10 and 11 search the medicine table; 12, 13 and 19 have no list and
  // leave the rows shown as they are.
  cxComboyaYukle(ComboHizmetSinif,
                 {{QStringLiteral("0"), QStringLiteral("Poliklinik")}, {QStringLiteral("1"), QStringLiteral("Laboratuvar")}, {QStringLiteral("2"), QStringLiteral("Radyoloji")}, {QStringLiteral("4"), QStringLiteral("Acil Ünitesi")}, {QStringLiteral("5"), QStringLiteral("Diş Ünitesi")}, {QStringLiteral("8"), QStringLiteral("Hasta Yatış")}, {QStringLiteral("9"), QStringLiteral("Ameliyat")}, {QStringLiteral("10"), QStringLiteral("İlaç")}, {QStringLiteral("11"), QStringLiteral("Sarf Malzemesi")}, {QStringLiteral("12"), QStringLiteral("Kan Bilgisi")}, {QStringLiteral("13"), QStringLiteral("Konsültasyon")}, {QStringLiteral("19"), QStringLiteral("Diğer")}, {QStringLiteral("-1"), QStringLiteral("Tüm Hizmetler (İlaçlar hariç)")}});
  EditArama = MetinKutusu(TabSheetMuayene, "EditArama");
  // For Enter, the arrow keys and the comma, which eventFilter handles before the box sees them.
  EditArama->installEventFilter(this);
  ActionHizmetEkle = action("ActionHizmetEkle", QStringLiteral("Ekle"), QString());
  ActionHizmetSil2 = action("ActionHizmetSil2", QStringLiteral("Sil"), QString());
  ActionHizmetAyrinti = action("ActionHizmetAyrinti", QStringLiteral("Ayrıntılar"), QString());
  ActionHizmetYazdir = action("ActionHizmetYazdir", QStringLiteral("Yazdır"), QString());
  ActionYazdirOnizleme = action("ActionYazdirOnizleme", QStringLiteral("Önizleme"), QStringLiteral("Epikriz önizleme"));
  ActionTaburcu = action("ActionTaburcu", QStringLiteral("Taburcu"), QString());
  ActionTaburcu->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
  // The key answers only while the focus is inside the widget that carries the action, so another
  // page with the same key does not make it ambiguous.
  ActionTaburcu->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  ActionTasarimiDegistir = action("ActionTasarimiDegistir", QStringLiteral("Tasarımı değiştir"), QString());
  // The cash desk is for the users whose rights show it in the main window.
  auto* actVezne = ActionVezne = action("ActionVezne", QStringLiteral("Vezne"), QString());
  actVezne->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
  actVezne->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // Both must hold: the screen is registered and the main window shows its own cash desk action to
  // this user.
  actVezne->setVisible(TScreenRegistry::Has(QStringLiteral("TFormVezneF")) && AnaMenuGosteriyor(kAnaMenuVezne, true));
  connect(actVezne, &QAction::triggered, this, [this] {
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormVezneF"), this));
    if (auto* dlg = qobject_cast<QDialog*>(w.get())) {
      kVezneHastaKabulRef.Set(w.get(), QueryF.FieldByName(QStringLiteral("REF")).AsInteger());
      dlg->exec();
    }
  });
  ara->addWidget(new QLabel(QStringLiteral("İşlem Türü"), TabSheetMuayene));
  ara->addWidget(ComboHizmetSinif);
  ara->addWidget(EditArama, 1);
  for (QAction* a : {ActionHizmetEkle, ActionHizmetSil2, ActionHizmetAyrinti, ActionHizmetYazdir, ActionYazdirOnizleme,
                     ActionTasarimiDegistir, ActionTaburcu, actVezne}) {
    auto* b = new QToolButton(TabSheetMuayene);
    b->setDefaultAction(a);
    // A tool button does not take over the visibility of its default action, so it is copied here,
    // once; hiding the action later would leave the button standing.
    b->setVisible(a->isVisible());
    ara->addWidget(b);
  }
  SekmeyeYerlestir(TabSheetMuayene, ara);
  GridHizmet = SatirIzgarasi(TabSheetMuayene, "GridHizmet", &QHizmet);
  GridAlinanHizmet = SatirIzgarasi(TabSheetMuayene, "GridAlinanHizmet", &QAlinanHizmet);
  // The lines name departments and doctors as the header's boxes list them, read once.
  for (auto [hash, kutu] : {std::pair{&d->Bolumler, EditBolum}, std::pair{&d->Personel, doktor}})
    for (int i = 0; i < kutu->count(); ++i)
      hash->insert(kutu->itemData(i, KorTagRole).toInt(), kutu->itemText(i));
  GridHizmet->setItemDelegate(HizmetSatiriBicimi(QHizmet, nullptr, nullptr, GridHizmet));
  GridAlinanHizmet->setItemDelegate(HizmetSatiriBicimi(QAlinanHizmet, &d->Bolumler, &d->Personel, GridAlinanHizmet));
  TabSheetMuayene->layout()->addWidget(GridHizmet);
  TabSheetMuayene->layout()->addWidget(GridAlinanHizmet);
  // Clearing the box sends textChanged, and so builds the list again, only if there was text in
  // it. The direct call covers the case of an already empty box, where no signal comes and the
  // newly chosen class would otherwise show nothing.
  connect(ComboHizmetSinif, &QComboBox::activated, this, [this] {
    if (!PageControlIslem->isEnabled())
      return;
    HizmetListesiHazirla();
    EditArama->clear();
    EditArama->setFocus();
  });
  // The list is queried again at each change of the text, also when the code clears the box.
  connect(EditArama, &QLineEdit::textChanged, this, [this] { HizmetListesiHazirla(); });
  connect(ActionHizmetEkle, &QAction::triggered, this, [this] { ActionHizmetEkleExecute(); });
  connect(GridHizmet, &QTableView::doubleClicked, this, [this] { ActionHizmetEkleExecute(); });
  connect(ActionHizmetSil2, &QAction::triggered, this, [this] { ActionHizmetSil2Execute(); });
  // The preview offers the print dialog; "Yazdır" prints on the engine's printer at once.
  connect(ActionYazdirOnizleme, &QAction::triggered, this, [this] {
    if (TKorReport* r = EkstreHazirla())
      ShowReportPreview(*r, this);
  });
  connect(ActionHizmetYazdir, &QAction::triggered, this, [this] {
    TKorReport* r = EkstreHazirla();
    QString hata;
    // A failed print that leaves no text in hata ends without a message.
    if (r && !KorPrintToCurrentPrinter(*r, this, &hata) && !hata.isEmpty())
      Prompter().Error(hata);
  });
  connect(ActionHizmetAyrinti, &QAction::triggered, this, [this] { ActionHizmetAyrintiExecute(); });
  connect(GridAlinanHizmet, &QTableView::doubleClicked, this, [this] { ActionHizmetAyrintiExecute(); });
  // The chooser works on the print report itself: a chosen design prints from then on.
  TasarimMenusu = new TReportButtonMenu(this);
  // The same report number the constructor asks for when it looks for a stored default design.
  TasarimMenusu->ReportId = 401;
  TasarimMenusu->Report = &d->Rapor;
  connect(ActionTasarimiDegistir, &QAction::triggered, TasarimMenusu, &TReportButtonMenu::ActionTasarlaExecute);
  ActionTaburcu->setEnabled(TScreenRegistry::Has(QStringLiteral("TFormHastaKapatF")));
  connect(ActionTaburcu, &QAction::triggered, this, [this] {
    // The discharge screen reads the admission from the database by its REF, so the admission is
    // saved first and a refused save ends the discharge.
    if (!ActionKaydetExecute())
      return;
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormHastaKapatF"), this));
    if (auto* f = qobject_cast<TFormQueryF*>(w.get())) {
      f->QueryEsitle(d->dm.HstKabul);
      kKapatHastaKabulRef.Set(f, QueryF.FieldByName(QStringLiteral("REF")).AsInteger());
      // The discharge screen is shown only if it could load the admission.
      if (f->KayitDegistir(QueryF.FieldByName(QStringLiteral("REF")).AsInteger()))
        f->exec();
    }
  });

  auto* ep = new QGridLayout;
  // Field and caption of each text. The field name also makes the object name, so SIKAYET becomes
  // "MemoSIKAYET".
  const std::pair<const char*, const char*> memolar[] = {
      {"SIKAYET", "Şikayeti"}, {"HIKAYE", "Hikayesi"}, {"OZGECMIS", "Özgeçmiş"}, {"SOYGECMIS", "Soygeçmiş"}, {"ALISKANLIKLAR", "Alışkanlıklar"}, {"FIZIK_MUAYENE", "Fiziki Muayene"}, {"TEDAVI", "Tedavi/Ameliyat"}, {"ONERILER", "Öneriler"}, {"AMELIYAT_ACK", "Ameliyat Bilgisi"}};
  int i = 0;
  for (const auto& [alan, bas] : memolar) {
    auto* w = new QWidget(TabSheetEpikriz);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QString::fromUtf8(bas), w));
    auto* memo = new QPlainTextEdit(w);
    memo->setObjectName(QStringLiteral("Memo") + QLatin1String(alan));
    l->addWidget(memo, 1);
    QueryFSrc->Bind(memo, QLatin1String(alan));
    // Fills three columns row by row: the seventh text, TEDAVI, has i = 6 and lands in row 2,
    // column 0.
    ep->addWidget(w, i / 3, i % 3);
    ++i;
  }
  SekmeyeYerlestir(TabSheetEpikriz, ep);

  GridGecmis = SatirIzgarasi(TabSheetGecmis, "GridGecmis", &QGecmis);
  ActionGecmisGoster = action("ActionGecmisGoster", QStringLiteral("Gö&ster"), QString());
  auto* gb = new QToolButton(TabSheetGecmis);
  gb->setDefaultAction(ActionGecmisGoster);
  TabSheetGecmis->layout()->addWidget(gb);
  TabSheetGecmis->layout()->addWidget(GridGecmis);
  connect(ActionGecmisGoster, &QAction::triggered, this, [this] { ActionGecmisGosterExecute(); });
  connect(GridGecmis, &QTableView::doubleClicked, this, [this] { ActionGecmisGosterExecute(); });
  // The history is closed at each change of page and read anew when its own page comes up, so it
  // is fetched only on demand and never left over from another admission.
  connect(PageControlIslem, &QTabWidget::currentChanged, this, [this] {
    QGecmis.Close();
    if (PageControlIslem->currentWidget() != TabSheetGecmis || !QueryF.Active())
      return;
    const QVariant ref = QueryF.FieldByName(QStringLiteral("REF")).Value();
    // Comparing with null is never true in SQL, so for an admission without a REF -1 is sent to
    // keep the whole history visible.
    QGecmis.SetParam(QStringLiteral("HSTKABULREF"), ref.isNull() ? QVariant(-1) : ref);
    QGecmis.SetParam(QStringLiteral("KIMLIKREF"), QueryF.FieldByName(QStringLiteral("KIMLIK_REF")).Value());
    QGecmis.Open();
    IzgaraSutunlari(GridGecmis, QGecmis,
                    {{"REF", "Protokol"}, {"TRH", "Tarih"}, {"GEL_NEDEN", "Geliş Nedeni"}, {"KAPATMA_TRH", "Kapanma Trh."}, {"KAPATMA_SAAT", "Kapanma Saati"}});
  });
  resize(1150, 780);
}

void TFormHastaM2F::OzelKodlariYukle(QLineEdit* HastaM2FKutu)
{
  // The group codes of the admissions of the last 30 days, offered while typing and by the
  // box's arrow.
  QSqlQuery q = d->dm.AppConnection.Exec(
      QStringLiteral("select distinct OZEL_KOD from TBL_HSTKABUL where TRH >= ? and coalesce(OZEL_KOD, '') <> '' order by 1"),
      {QDateTime(QDate::currentDate().addDays(-30), QTime(0, 0))});
  OzelKodlar.clear();
  while (q.next())
    OzelKodlar << q.value(0).toString();
  // The completer gets its own copy of the codes and belongs to the box, so it is deleted with it.
  auto* c = new QCompleter(OzelKodlar, HastaM2FKutu);
  c->setCaseSensitivity(Qt::CaseInsensitive);
  HastaM2FKutu->setCompleter(c);
  QAction* liste = HastaM2FKutu->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
  liste->setObjectName(QStringLiteral("ActionOzelKodListe"));
  liste->setToolTip(QStringLiteral("Son 30 günün grup kodları"));
  connect(liste, &QAction::triggered, HastaM2FKutu, [HastaM2FKutu, c] {
    if (HastaM2FKutu->isReadOnly() || !HastaM2FKutu->isEnabled())
      return;
    // An empty prefix matches each entry, so the arrow opens the whole list whatever is in the
    // box.
    c->setCompletionPrefix(QString());
    c->complete();
  });
}

// Serves two boxes: the double click on the group code and the keys of the service search. A
// handled event returns true and goes no further; the rest is left to the base form.
bool TFormHastaM2F::eventFilter(QObject* o, QEvent* e)
{
  // "Grup Kodu" double-clicked: the serial after the last save's code.
  if (e->type() == QEvent::MouseButtonDblClick && o->objectName() == QLatin1String("EditOzelKod") && HastaM2FEditing(QueryF)) {
    QueryF.FieldByName(QStringLiteral("OZEL_KOD")).SetValue(SonrakiSeri(SonOzelKod, 1));
    QueryFSrc->Refresh();
    return true;
  }
  if (o == EditArama && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      // An empty box searches nothing: the list it shows was chosen by nobody.
      if (!EditArama->text().trimmed().isEmpty())
        ActionHizmetEkleExecute();
      // The focus stays in the box for the next search, and because the key is swallowed here
      // Enter cannot press a default button of the dialog as well.
      EditArama->setFocus();
      return true;
    }
    if ((k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) && QHizmet.Active() && !QHizmet.IsEmpty()) {
      // Moves through the list while the typing focus stays in the box. The clamp holds the ends:
      // Up on row 0 gives -1 and stays 0, Down on the last of five rows gives 5 and stays 4.
      const int r = std::clamp(QHizmet.RecNo() + (k->key() == Qt::Key_Up ? -1 : 1), 0, QHizmet.RecordCount() - 1);
      // Both are needed: ActionHizmetEkleExecute takes the data set's current record, and the
      // marked row is what the user sees.
      QHizmet.SetRecNo(r);
      GridHizmet->selectRow(r);
      return true;
    }
    // A typed comma is entered as a dot. insert() works at the cursor and replaces a selection,
    // just as typing would.
    if (k->text() == QLatin1String(",")) {
      EditArama->insert(QStringLiteral("."));
      return true;
    }
  }
  return TFormQueryF::eventFilter(o, e);
}

void TFormHastaM2F::FormShow()
{
  // Takes back the disabling done further down for an old admission, in case the form is shown
  // again.
  PanelBaslik->setEnabled(true);
  TFormQueryF::FormShow();
  // Opened without an admission (not from its list or the desk): an empty screen, nothing to read.
  if (!QueryF.Active())
    return;
  PageControlIslem->setCurrentIndex(0);
  CheckProvizyonSonra->setChecked(false);
  try {
    // The patient comes first: while the admission is being edited, this step also fills its empty
    // fields from the patient's record.
    KimlikBilgileriniYukle();
    const bool yeni = QueryF.State() == TDataSetState::dsInsert;
    // Service lines need the REF of a stored admission, so a new one has its pages disabled until
    // it is saved.
    PageControlIslem->setEnabled(!yeni);
    if (yeni) {
      QAlinanHizmet.Close();
      GroupBoxProvizyon->setEnabled(true);
    } else {
      AlinanHizmetleriAc(QueryF.FieldByName(QStringLiteral("REF")).Value());
      // Once the admission is stored only users of type 2 may change the provision data; for a new
      // one the box is open to each user.
      GroupBoxProvizyon->setEnabled(CurrentUser.UserType == 2);
    }
    EditArama->clear();
    QHizmet.Close();
    ActionProvizyon->setEnabled(!Gecmis);
    if (Gecmis) {
      // An old admission is only for looking at. Its own history page is hidden too, so one
      // history screen does not open the next.
      PageControlIslem->setEnabled(false);
      PanelBaslik->setEnabled(false);
      PageControlIslem->setTabVisible(PageControlIslem->indexOf(TabSheetGecmis), false);
      BtnVazgec->setFocus();
    }
    // Set by code, which does not send activated: the list stays closed until the user chooses a
    // class or types something.
    ComboHizmetSinif->setCurrentIndex(0);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// Reads the patient of the admission and, while the admission is being edited, fills those of its
// fields that are still empty. What has been entered for the admission is kept, so this can be
// called again after the patient's file was changed.
void TFormHastaM2F::KimlikBilgileriniYukle()
{
  QueryKimlik.Close();
  const QVariant k = QueryF.FieldByName(QStringLiteral("KIMLIK_REF")).Value();
  // Without a patient 0 is sent, and an empty result ends the method below.
  QueryKimlik.SetParam(QStringLiteral("KIMLIKREF"), k.isNull() ? QVariant(0) : k);
  QueryKimlik.Open();
  if (QueryKimlik.IsEmpty() || !HastaM2FEditing(QueryF))
    return;
  // Empty means null, blank, or a single "0" in a value that converts to a number, since a
  // reference of 0 points to nothing. So "0" is replaced by the patient's value, while "12" stays.
  auto bos = [this](const char* f) {
    const TKorField a = QueryF.FieldByName(QLatin1String(f));
    return a.IsNull() || a.AsString().trimmed().isEmpty() || (a.Value().canConvert<int>() && a.AsString().toInt() <= 0 && a.AsString().trimmed() == QLatin1String("0"));
  };
  // On the left the field of the admission, on the right the patient's field it is filled from;
  // the names differ in several pairs, as with EMEKLI, which fills MEDULA_CALISMA_DURUMU.
  for (const auto& [alan, kimlik] : {std::pair{"BIRIM_REF", "BIRIM_REF"}, std::pair{"SOS_GUV_REF", "SOS_GUV_REF"},
                                     std::pair{"SOS_GUV_NO", "SICILNO"}, std::pair{"SOS_GUV_KARNE", "KARNENO"},
                                     std::pair{"MEDULA_CALISMA_DURUMU", "EMEKLI"},
                                     std::pair{"MEDULA_YAKINLIK", "BAGLI_KISI_YAKINLIK"}, std::pair{"MEDULA_TCKIMLIK", "TCKIMLIK"}})
    if (bos(alan))
      QueryF.FieldByName(QLatin1String(alan)).SetValue(QueryKimlik.FieldByName(QLatin1String(kimlik)).Value());
  QueryFSrc->Refresh();
}

// Reads the lines of one admission anew and goes back to the line that was current, if it is still
// among them. Called after each change that may alter the lines as a whole.
void TFormHastaM2F::AlinanHizmetleriAc(const QVariant& Ref)
{
  QVariant cari;
  if (QAlinanHizmet.Active() && QAlinanHizmet.RecNo() >= 0)
    cari = QAlinanHizmet.FieldByName(QStringLiteral("REF")).Value();
  QAlinanHizmet.Close();
  // -1 stands for an admission without a REF and gives an open but empty list.
  QAlinanHizmet.SetParam(QStringLiteral("HSTKABULREF"), Ref.isNull() ? QVariant(-1) : Ref);
  QAlinanHizmet.Open();
  // The columns are set after each opening, since they are chosen from the fields of the opened
  // query.
  IzgaraSutunlari(GridAlinanHizmet, QAlinanHizmet,
                  {{"HIZMET_SINIF", "Sınıf"}, {"TRH", "Tarih"}, {"SAAT", "Saat"}, {"HIZMET_KOD", "Hiz.Kodu"}, {"HIZMET_ACK", "Hizmet Açıklaması"}, {"BOLUM_REF", "Bölüm"}, {"PERSONEL_REF", "İşlemi Yapan"}, {"MIKTAR", "Adet"}, {"TUTAR", "Tutar"}});
  SutunGenislikleri(GridAlinanHizmet, QAlinanHizmet,
                    {{"HIZMET_SINIF", 100}, {"TRH", 85}, {"SAAT", 50}, {"HIZMET_ACK", 280}, {"BOLUM_REF", 170}, {"PERSONEL_REF", 150}, {"MIKTAR", 50}});
  if (!cari.isNull())
    QAlinanHizmet.Locate(QStringLiteral("REF"), cari);
}

// Builds and opens the pick list from the search text and the chosen class. With a HizmetRef above
// 0 it looks for that one record and leaves the search text and the DURUM filter aside, which is
// how saving fetches the department's default service.
void TFormHastaM2F::HizmetListesiHazirla(int HizmetRef)
{
  QString metin = EditArama->text();
  int sinif = ComboHizmetSinif->currentData().toInt();
  // A leading plus searches by the short key through all service classes: "+ABC" looks for ABC in
  // KISAYOL, even if the class chosen is medicines. At most 99 characters after the plus are used.
  if (metin.startsWith(QLatin1Char('+'))) {
    metin = metin.mid(1, 99);
    sinif = -1;
  }
  TParams p;
  QString sql;
  if (sinif >= -1 && sinif <= 9) {
    // The three values that decide the price: the price type of the social security, the day and
    // the department. An admission without a date is priced for the server's today.
    p.insert(QStringLiteral("P"), FiyatTuruOf(d->dm, QueryF.FieldByName(QStringLiteral("SOS_GUV_REF")).Value()));
    QVariant trh = QueryF.FieldByName(QStringLiteral("TRH")).Value();
    p.insert(QStringLiteral("D"), (trh.isNull() ? d->dm.ServerDate() : trh.toDateTime()).date());
    p.insert(QStringLiteral("B"), QueryF.FieldByName(QStringLiteral("BOLUM_REF")).Value());
    sql = kHizmetSql;
    if (HizmetRef > 0) {
      sql += QStringLiteral("where TBL_HIZMET.REF = :HIZMETREF");
      p.insert(QStringLiteral("HIZMETREF"), HizmetRef);
    } else {
      const QString desen = SearchPatternText(metin);
      if (EditArama->text().startsWith(QLatin1Char('+'))) {
        sql += QStringLiteral("where ") + SearchLikeCondition(QStringLiteral("TBL_HIZMET.KISAYOL"), QStringLiteral(":K"));
        p.insert(QStringLiteral("K"), desen);
      } else {
        sql += QStringLiteral("where (") + SearchLikeCondition(QStringLiteral("TBL_HIZMET.KOD"), QStringLiteral(":KOD")) +
               QStringLiteral(" or ") + SearchLikeCondition(QStringLiteral("TBL_HIZMET.ACK"), QStringLiteral(":ACK")) +
               QStringLiteral(")");
        // The code has to begin with the text, while the description may contain it anywhere. An
        // empty text leaves only the percent signs and so matches each code that is not null.
        p.insert(QStringLiteral("KOD"), desen + QLatin1Char('%'));
        p.insert(QStringLiteral("ACK"), QLatin1Char('%') + desen + QLatin1Char('%'));
      }
      sql += QStringLiteral(" and TBL_HIZMET.DURUM = 0");
      if (sinif != -1) {
        sql += QStringLiteral(" and G.GRUP = :SINIF");
        p.insert(QStringLiteral("SINIF"), sinif);
      }
    }
    sql += QStringLiteral("\norder by TBL_HIZMET.ACK");
  } else if (sinif == 10 || sinif == 11) {
    // Class 10 reads the rows with TIP 0 and class 11 those with TIP 1; the first arg() fills %1
    // and the second %2.
    sql = kIlacSql.arg(sinif).arg(sinif == 10 ? 0 : 1);
    if (HizmetRef > 0) {
      sql += QStringLiteral(" and I.REF = :REF");
      p.insert(QStringLiteral("REF"), HizmetRef);
    } else if (!metin.isEmpty()) {
      const QString desen = SearchPatternText(metin);
      sql += QStringLiteral(" and (") + SearchLikeCondition(QStringLiteral("I.ADI"), QStringLiteral(":ADI")) + QStringLiteral(" or ") +
             SearchLikeCondition(QStringLiteral("I.BARKOD"), QStringLiteral(":BARKOD")) + QStringLiteral(")");
      // The other way round from the services: here the name has to begin with the text and the
      // barcode may contain it anywhere.
      p.insert(QStringLiteral("ADI"), desen + QLatin1Char('%'));
      p.insert(QStringLiteral("BARKOD"), QLatin1Char('%') + desen + QLatin1Char('%'));
    }
  } else {
    return;  // the classes without a list keep the rows shown
  }
  try {
    QHizmet.Close();
    QHizmet.SQL = sql;
    // The whole parameter set is replaced, so none is left over from the previous statement, which
    // may have used other names.
    QHizmet.Params = p;
    QHizmet.Open();
    IzgaraSutunlari(GridHizmet, QHizmet, {{"GRUP_ACK", "Grup"}, {"KOD", "Kod"}, {"ACK", "Açıklama"}, {"KURUM_FIYAT", "Fiyat"}});
    // The first row is marked at once, so typing and then Enter adds the top hit.
    if (!QHizmet.IsEmpty())
      GridHizmet->selectRow(0);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// Adds the current row of the pick list as one line of the admission. It returns false when there
// is no row to take or the line could not be stored. It serves Enter, the double click and the
// button, and also the default service after a first save.
bool TFormHastaM2F::ActionHizmetEkleExecute()
{
  if (!QHizmet.Active() || QHizmet.IsEmpty() || !QueryF.Active())
    return false;
  TDM& m = d->dm;
  try {
    if (!QAlinanHizmet.Active())
      AlinanHizmetleriAc(QueryF.FieldByName(QStringLiteral("REF")).Value());
    // H reads from the pick list and A writes to the new line, so the copying below reads from
    // right to left.
    auto H = [this](const char* f) { return QHizmet.FieldByName(QLatin1String(f)); };
    auto A = [this](const char* f) { return QAlinanHizmet.FieldByName(QLatin1String(f)); };
    QAlinanHizmet.Append();
    A("REF").SetValue(m.GetREF(QStringLiteral("TBL_ALINAN_HIZMET")));
    A("HSTKABUL_REF").SetValue(QueryF.FieldByName(QStringLiteral("REF")).Value());
    // The line is dated with the day of the admission but carries the server's present time.
    A("TRH").SetValue(QueryF.FieldByName(QStringLiteral("TRH")).Value());
    A("SAAT").SetValue(m.ServerTime().toString(QStringLiteral("HH:mm")));
    const int sinif = H("SINIF").AsInteger();
    A("HIZMET_SINIF").SetValue(H("SINIF").Value());
    A("HIZMET_REF").SetValue(H("REF").Value());
    A("HIZMET_ACK").SetValue(H("ACK").Value());
    A("HIZMET_KOD").SetValue(H("KOD").Value());
    A("HIZMET_UZMANLIK_KODU").SetValue(H("UZMANLIK_KODU").Value());
    A("PERSONEL_REF").SetValue(QueryF.FieldByName(QStringLiteral("DOKTOR_REF")).Value());
    A("BOLUM_REF").SetValue(QueryF.FieldByName(QStringLiteral("BOLUM_REF")).Value());
    A("MEDULA_ISLEMDURUM").SetValue(QStringLiteral("0"));
    const double kurum = H("KURUM_FIYAT").AsFloat();
    // The patient pays the price of the admission's working status, and its difference charge.
    const TDM::TKisiFiyati kisiFiyati =
        sinif <= 9 ? TDM::KisiFiyati(QHizmet, QueryF.FieldByName(QStringLiteral("MEDULA_CALISMA_DURUMU")).AsInteger())
                   : TDM::TKisiFiyati{};
    // Stays 0 for classes above 9, because only the service list brings the prices by working
    // status.
    const double kisi = kisiFiyati.Fiyat.toDouble();
    A("KURUM_FIYAT").SetValue(kurum);
    if (sinif <= 9) {
      A("KISI_FIYAT").SetValue(kisi);
      A("KISI_FARK_TUTAR").SetValue(kisiFiyati.Fark.toDouble());
    }
    // A side gets a quantity only if it has a price: with 50 for the institution and 0 for the
    // patient the line has KURUM_MIKTAR 1, KISI_MIKTAR 0 and MIKTAR 1.
    A("KURUM_MIKTAR").SetValue(kurum > 0 ? 1 : 0);
    A("KISI_MIKTAR").SetValue(kisi > 0 ? 1 : 0);
    A("MIKTAR").SetValue(1);
    A("KDVOR").SetValue(H("KDV").Value());
    A("ACK").SetValue(QString());
    m.SafePost(m.Alinan_Hizmet, QAlinanHizmet);
    // If there was a search text, clearing it builds the list anew for the next service.
    EditArama->clear();
    return true;
  } catch (const EKorError& e) {
    // A line that failed halfway is thrown away, otherwise the query would stay in insert mode
    // with a half-filled row.
    if (QAlinanHizmet.Active() && QAlinanHizmet.State() != TDataSetState::dsBrowse)
      QAlinanHizmet.Cancel();
    Prompter().Error(HataMetni(e));
    return false;
  }
}

void TFormHastaM2F::ActionHizmetSil2Execute()
{
  // No value means that nothing was deleted. Otherwise the REF handed back is the line to stand on
  // once the list has been read again.
  const std::optional<int> ref = HizmetSatiriSil(QAlinanHizmet, d->dm);
  if (!ref)
    return;
  AlinanHizmetleriAc(QueryF.FieldByName(QStringLiteral("REF")).Value());
  QAlinanHizmet.Locate(QStringLiteral("REF"), *ref);
}

// Checks, saves through the base form and then does what needs a stored admission: reading the
// lines and, for a new one, the provision and the default service. False means that nothing was
// saved. Trouble after the save is reported, but the result is still true, because the admission
// is in the database by then.
bool TFormHastaM2F::ActionKaydetExecute()
{
  if (Gecmis || !QueryF.Active() || !HastaM2FEditing(QueryF))
    return false;
  // Moving the focus makes the box being typed in finish its input, also when the save was started
  // by a key and not by the mouse.
  BtnKaydet->setFocus();
  PageControlIslem->setEnabled(true);
  TDM& m = d->dm;
  try {
    QueryFSrc->StoreEdits();
    // The department is needed below for the search for earlier visits and for the default
    // service.
    if (QueryF.FieldByName(QStringLiteral("BOLUM_REF")).IsNull()) {
      Prompter().Error(QStringLiteral("Bölüm seçili değil. Önce bölümü seçiniz."));
      return false;
    }
    const QDate gun = QueryF.FieldByName(QStringLiteral("TRH")).AsDate();
    const QVariant ref = QueryF.FieldByName(QStringLiteral("REF")).Value();
    // Counts this patient's other admissions in the same department. For an admission on 20 March
    // the range runs from 10 March 00:00 up to, but not including, 21 March 00:00. The admission
    // itself is left out by its REF, with -1 in place of null because "<>" against null would
    // match nothing.
    const int n = m.AppConnection
                      .Scalar(QStringLiteral("select count(*) from TBL_HSTKABUL where KIMLIK_REF = ? and BOLUM_REF = ? "
                                             "and TRH >= ? and TRH < ? and REF <> ?"),
                              {QueryF.FieldByName(QStringLiteral("KIMLIK_REF")).Value(),
                               QueryF.FieldByName(QStringLiteral("BOLUM_REF")).Value(),
                               QDateTime(gun.addDays(-kTekrarGun), QTime(0, 0)), QDateTime(gun.addDays(1), QTime(0, 0)),
                               ref.isNull() ? QVariant(-1) : ref})
                      .toInt();
    if (n > 0 && !Prompter().Confirm(QStringLiteral("Bu hasta bu servise son 10 gün içerisinde ikinci kez geliyor. \r\r"
                                                    "Kayıt kabul edilsin mi?")))
      return false;
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return false;
  }
  // Has to be read before the base form saves, since the state no longer tells afterwards whether
  // the admission was new.
  const bool yeni = QueryF.State() == TDataSetState::dsInsert;
  if (!TFormQueryF::ActionKaydetExecute())
    return false;
  try {
    AlinanHizmetleriAc(QVariant(SonKayitRef));
    if (yeni) {
      if (!ActionProvizyonExecute())
        return true;  // saved without a follow-up number and without the default service
      // The department's default service, read by the admission's own department.
      const QVariant hizmet = m.AppConnection.Scalar(QStringLiteral("select HIZMET_REF from TBL_BOLUM where REF = ?"),
                                                     {QueryF.FieldByName(QStringLiteral("BOLUM_REF")).Value()});
      if (!hizmet.isNull() && hizmet.toInt() > 0) {
        // Goes the same way as a service picked by hand: the list is narrowed to this one service
        // and its current row is added, so prices and quantities follow the same rules.
        HizmetListesiHazirla(hizmet.toInt());
        ActionHizmetEkleExecute();
      }
      // Stores what the provision step has changed and opens the admission again, so the user can
      // go on typing.
      if (HastaM2FEditing(QueryF)) {
        QueryF.Post();
        QueryF.Edit();
      }
    }
    // Remembered for the double click on the group code, which offers the one that follows it.
    SonOzelKod = QueryF.FieldByName(QStringLiteral("OZEL_KOD")).AsString();
    QueryFSrc->Refresh();
    // Brings back the list of the chosen class, which the default service may have narrowed to a
    // single row.
    HizmetListesiHazirla();
  } catch (const std::exception& e) {
    Prompter().Error(KorUserMessage(e));
  }
  return true;
}

// True means that the admission may go on, not that a number was received. It is also true when
// the provision is put off, when the social security has no MEDULA_KOD and when GEL_NEDEN is 1.
// False keeps a new admission from getting its default service.
bool TFormHastaM2F::ActionProvizyonExecute()
{
  TDM& m = d->dm;
  try {
    QueryFSrc->StoreEdits();
    QSqlQuery s = m.AppConnection.Exec(QStringLiteral("select MEDULA_KOD from TBL_SOSYAL_GUVENCE where REF = ?"),
                                       {QueryF.FieldByName(QStringLiteral("SOS_GUV_REF")).Value()});
    // Stands before the check box, so an admission without a known social security is refused even
    // if the provision is to be taken later.
    if (!s.next()) {
      Prompter().Error(QStringLiteral("Sosyal güvence bulunamadı!"));
      return false;
    }
    const QString medulaKod = s.value(0).toString().trimmed();
    if (CheckProvizyonSonra->isChecked())
      return true;
    if (!HastaM2FEditing(QueryF))
      QueryF.Edit();
    // No number is asked for in these cases, and one left over from an earlier choice is removed.
    if (medulaKod.isEmpty() || QueryF.FieldByName(QStringLiteral("GEL_NEDEN")).AsInteger() == 1) {
      QueryF.FieldByName(QStringLiteral("MEDULA_TAKIP_NO")).SetValue(QVariant());
      QueryFSrc->Refresh();
      return true;
    }
    // Looks for a provision of the same patient under another admission. The limit is the server's
    // time less 900 seconds, the same clock that stamps MEDULA_PROV_TRH. At 14:20 one from 14:06
    // counts, and one from exactly 14:05 no longer does.
    const int onceki = m.AppConnection
                           .Scalar(QStringLiteral("select count(*) from TBL_HSTKABUL where KIMLIK_REF = ? and REF <> ? "
                                                  "and MEDULA_PROV_TRH > ?"),
                                   {QueryF.FieldByName(QStringLiteral("KIMLIK_REF")).Value(), SonKayitRef,
                                    m.ServerDate().addSecs(-60 * kTekrarDakika)})
                           .toInt();
    if (onceki > 0) {
      // Users of type 2 may go on after a question; for the others the waiting time is binding.
      if (CurrentUser.UserType != 2) {
        Prompter().Error(QStringLiteral("Aynı kişi için 15 dakika geçmeden 2. kez provizyon alamazsınız!"));
        return false;
      }
      if (!Prompter().Confirm(QStringLiteral("Aynı kişi için 15 dakika içerisinde 2. kez provizyon alıyorsunuz. \r"
                                             "Tekrar tekrar provizyon almak istediğinize emin misiniz?")))
        return false;
    }
    return TakipNoAl();
  } catch (const std::exception& e) {
    Prompter().Error(KorUserMessage(e));
    return false;
  }
}

// Checks kind and number against each other, gathers the request from the admission, sends it and
// stores the number received. The admission must be open for editing, which ActionProvizyonExecute
// sees to before calling.
bool TFormHastaM2F::TakipNoAl()
{
  TDM& m = d->dm;
  auto H = [this](const char* f) { return QueryF.FieldByName(QLatin1String(f)); };
  const int tur = H("MEDULA_TAKIP_TURU").AsInteger();
  const QString takipNo = H("MEDULA_TAKIP_NO").AsString().trimmed();
  // Kind 1 opens a new follow-up, so a number already entered contradicts it.
  if (tur == 1 && !takipNo.isEmpty()) {
    Prompter().Error(QStringLiteral("Yeni muayene açılışta takip numarası boş olmalı!"));
    return false;
  }
  if (TakipNoIle(tur) && takipNo.isEmpty()) {
    Prompter().Error(QStringLiteral("Sevk kabulde takip numarasını boş geçemezsiniz!"));
    return false;
  }
  EskiProvizyon::TProvizyonBilgisi b;
  b.TesisKodu = CurrentParam.Medula_Tesis_Kodu;
  b.TCKimlikNo = H("MEDULA_TCKIMLIK").AsString();
  b.SosyalGuvenlikNo = H("SOS_GUV_NO").AsString();
  b.KarneNo = H("SOS_GUV_KARNE").AsString();
  // Neither null nor 0 is a kind, so both are sent as an empty text and not as "0".
  b.TakipTuru = H("MEDULA_TAKIP_TURU").IsNull() || tur == 0 ? QString() : QString::number(tur);
  b.SigortaliTuru = H("MEDULA_CALISMA_DURUMU").AsString();
  b.TakipNo = takipNo;
  b.YakinlikKodu = H("MEDULA_YAKINLIK").AsString();
  b.DevredilenKurum = m.AppConnection
                          .Scalar(QStringLiteral("select MEDULA_KOD from TBL_SOSYAL_GUVENCE where REF = ?"), {H("SOS_GUV_REF").Value()})
                          .toString()
                          .trimmed();
  b.ProvizyonTarihi = H("TRH").AsDate();
  static const char* const harfler[] = {"N", "I", "A", "T", "V", "M"};
  const int pt = H("MEDULA_PROV_TURU").AsInteger();
  // The stored number counts from 1 and the array from 0: 3, "Acil" in the box, takes index 2 and
  // sends "A". Outside 1 to 6 nothing is read from the array and an empty text is sent.
  b.ProvizyonTipi = pt >= 1 && pt <= 6 ? QLatin1String(harfler[pt - 1]) : QString();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    const auto cevap = EskiProvizyon::HastaKabul(
        b, {CurrentParam.Medula2_Servis1, CurrentParam.Medula_UserName, CurrentParam.Medula_Password});
    // Restored on both ways out and before a message can appear, so that it does not open under
    // the wait cursor.
    QApplication::restoreOverrideCursor();
    H("MEDULA_TAKIP_NO").SetValue(cevap->takipNo());
    H("MEDULA_PROV_TRH").SetValue(m.ServerDate());
    // Stored at once: the number has been issued by now, and a later cancel on the screen must not
    // lose it. Edit then opens the admission again for the user.
    QueryF.Post();
    QueryF.Edit();
    QueryFSrc->Refresh();
    // After a number has been received the provision data is closed to users other than type 2, as
    // FormShow does for a stored admission.
    if (CurrentUser.UserType != 2)
      GroupBoxProvizyon->setEnabled(false);
    return true;
  } catch (const EKorError& e) {
    QApplication::restoreOverrideCursor();
    Prompter().Error(KorUserMessage(e));
    return false;
  }
}

// Looks up an existing follow-up number for the kinds that need one. The search screen starts with
// the patient's numbers taken from the admission.
void TFormHastaM2F::EditProvizyonPropertiesButtonClick()
{
  const int tur = QueryF.FieldByName(QStringLiteral("MEDULA_TAKIP_TURU")).AsInteger();
  if (!TakipNoIle(tur)) {
    Prompter().Warning(QStringLiteral("Takip numarası bulma sadece sevk olan hastalarda geçerlidir."));
    return;
  }
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormMedulaTakipBul"), this));
  auto* dlg = qobject_cast<QDialog*>(w.get());
  if (!dlg)
    return;
  kTakipBulTCKimlikNo.Set(w.get(), QueryF.FieldByName(QStringLiteral("MEDULA_TCKIMLIK")).AsString());
  kTakipBulSosyalGuvenlikNo.Set(w.get(), QueryF.FieldByName(QStringLiteral("SOS_GUV_NO")).AsString());
  kTakipBulKarneNo.Set(w.get(), QueryF.FieldByName(QStringLiteral("SOS_GUV_KARNE")).AsString());
  // The number found is taken over only if the dialog was accepted and the admission is being
  // edited.
  if (dlg->exec() == 1 && HastaM2FEditing(QueryF)) {
    QueryF.FieldByName(QStringLiteral("MEDULA_TAKIP_NO")).SetValue(kTakipBulTakipNo.Get(w.get()));
    QueryFSrc->Refresh();
  }
}

void TFormHastaM2F::ActionGecmisGosterExecute()
{
  if (!QGecmis.Active() || QGecmis.IsEmpty())
    return;
  TFormHastaM2F f(this, &d->dm);
  // Set before exec(), because FormShow reads it to decide that this instance is only for looking.
  f.Gecmis = true;
  f.KayitDegistir(QGecmis.FieldByName(QStringLiteral("REF")).AsInteger());
  f.exec();
}

// Opens the details of the current line. The dialog works directly on QAlinanHizmet, so the line
// is put into edit mode before it and posted after it, and the lines are then read again with the
// same one current.
void TFormHastaM2F::ActionHizmetAyrintiExecute()
{
  if (!QAlinanHizmet.Active() || QAlinanHizmet.IsEmpty() || QAlinanHizmet.RecNo() < 0)
    return;
  TFormAlinanHizmetF f(this);
  f.QHstKabul = &QueryF;
  // The title of the second group by service class; the numbers are those of ComboHizmetSinif,
  // with 5 for dental, 8 for inpatient stay and 9 for surgery.
  f.IkinciGrup = {{5, QStringLiteral("Diş Bilgileri")}, {8, QStringLiteral("Yatış Bilgileri")}, {9, QStringLiteral("Ameliyat Bilgileri")}};
  f.KaynakAyarla(&QAlinanHizmet);
  const QVariant ref = QAlinanHizmet.FieldByName(QStringLiteral("REF")).Value();
  try {
    QAlinanHizmet.Edit();
    f.exec();
    // The dialog may already have stored or dropped the change itself; only an edit still open is
    // posted here.
    if (QAlinanHizmet.State() != TDataSetState::dsBrowse)
      QAlinanHizmet.Post();
  } catch (const EKorError& e) {
    if (QAlinanHizmet.State() != TDataSetState::dsBrowse)
      QAlinanHizmet.Cancel();
    Prompter().Error(KorUserMessage(e));
  }
  AlinanHizmetleriAc(QueryF.FieldByName(QStringLiteral("REF")).Value());
  QAlinanHizmet.Locate(QStringLiteral("REF"), ref);
}

// Prepares the statement for preview, print and PDF alike. The pointer returned belongs to the
// form and must not be deleted; null means that no lines were open or that the error has already
// been shown.
TKorReport* TFormHastaM2F::EkstreHazirla()
{
  if (!QAlinanHizmet.Active())
    return nullptr;
  try {
    if (HastaM2FEditing(QueryF)) {
      QueryFSrc->StoreEdits();
      // Typed changes are stored first, so the statement agrees with the database, and the
      // admission is opened for editing again.
      QueryF.Post();
      QueryF.Edit();
    }
    // Company and diagnoses are read anew each time, since the diagnoses can change between two
    // prints; the lines are taken as they are open on the screen.
    d->QFirma.Close();
    d->QFirma.Open();
    d->QTanilar.Close();
    d->QTanilar.SetParam(QStringLiteral("HSTKABULREF"), QueryF.FieldByName(QStringLiteral("REF")).Value());
    d->QTanilar.Open();
    // Thrown so that a failure in the report takes the same way to the user as a failure of a
    // query.
    if (!d->Rapor.PrepareReport())
      throw EKorError(d->Rapor.ErrorText());
    return &d->Rapor;
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return nullptr;
  }
}

bool TFormHastaM2F::EkstrePdf(const QString& FileName)
{
  TKorReport* r = EkstreHazirla();
  // Without a prepared report nothing is exported and the result is false.
  return r && r->ExportPdf(FileName);
}
