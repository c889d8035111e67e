/*
 * A tabbed window sends inquiries to MEDULA's helper service, reads SKRS code lists and downloads
 * service descriptions. The inquiries run inside Calistir, which turns exceptions into messages;
 * Sorgula makes the call and lets through only answers with code 0000, and Listele writes the rows
 * through LogYaz to the memo and the log. With its box ticked, the doctor, medicine or SKRS page
 * also stores what came. SKRS rows go to the grid, which is visible on that page alone. The SKRS
 * and WSDL runs can be stopped while they work.
 */
#include "MedulaYardimciF.h"
#include "KorGirdi.h"
#include "KorBekleme.h"

#include "CurrentParam.h"
#include "DM.h"
#include "IniFile.h"
#include "KorError.h"
#include "KorLauncher.h"
#include "KorMoney.h"
#include "KorPrompter.h"
#include "KorWorkstation.h"
#include "MedulaSecurity.h"
#include "MedulaSonuc.h"
#include "SKRSKodlari.h"
#include "ScreenRegistry.h"
#include "SoapClient.h"
#include "TanimAlanlari.h"
#include "VemSabitleri.h"
#include "WSSKRSSistemler.h"
#include "yardimciIslemlerWS.h"

#include <algorithm>
#include <cmath>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QTime>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormMedulaYardimciF)

namespace ws = yardimciIslemlerWS;

namespace {

// LogYaz files its lines under this kind, so those of the MEDULA inquiries and the WSDL run carry
// it too.
const QString kLogTuru = QStringLiteral("SKRS_LOG");
// Each name serves as folder and file name on the server and as the local file name, e.g.
// wsdl/RaporIslemleri.wsdl. The array's size is also the total of the progress shown, so a new
// entry needs no other change.
const char* const kWsdlServisleri[] = {"HastaKabulIslemleri", "HizmetKayitIslemleri", "FaturaKayitIslemleri",
                                       "RaporIslemleri", "YardimciIslemler", "TakipFormuIslemleri",
                                       "TaahhutIslemleri"};
// In bytes. A download must be larger than this to replace the kept file; one of exactly 5120 is
// turned down.
constexpr qint64 kEnKucukWsdl = 5120;

// A number in general format (up to 15 significant digits) with the workstation's decimal
// separator and no grouping, always in figures: a price of 0.00001 is "0,00001", never "1e-05".
QString Genel(double v)
{
  // Fifteen digits hide the noise of binary fractions: 0.1 + 0.2 comes out as 0.3, not
  // 0.30000000000000004.
  QString s = QString::number(v, 'g', 15);
  if (s.contains(QLatin1Char('e'))) {
    // The power of ten of the first digit: -5 for 0.00001, 20 for 1e20. Zero is kept away from
    // log10, which has no finite value for it.
    const int us = v == 0 ? 0 : int(std::floor(std::log10(std::fabs(v))));
    // Enough decimals for 15 significant digits: for 0.00001 that is 14 + 5 = 19, giving
    // 0.0000100000000000000 before the zeros are cut. For 1e20 the sum is -6, which clamp raises
    // to 0 because a negative count of decimals has no meaning here.
    s = QString::number(v, 'f', std::clamp(14 - us, 0, 330));
    // Zeros are cut only behind a decimal point; without this test 1e20 would lose its own zeros
    // and become 1.
    if (s.contains(QLatin1Char('.'))) {
      while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
      if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    }
  }
  // QString::number writes a point whatever the locale, so the separator is swapped last, after
  // the steps above have looked for the point.
  return s.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// An amount as ",0.00 TL".
QString MedulaYardimciFTutar(double v) { return QLocale().toString(v, 'f', 2) + QStringLiteral(" TL"); }

// The name is read as UTF-8 for its Turkish letters; "DOKTOR KODLARI" with 3 gives "*** BULUNAN
// DOKTOR KODLARI (3 Adet) ***".
QString Baslik(const char* ad, int n)
{
  return QStringLiteral("*** BULUNAN %1 (%2 Adet) ***").arg(QString::fromUtf8(ad)).arg(n);
}

// The code-system list asks the service when it drops down while it holds at most one entry.
class TSistemKutusu : public QComboBox {
public:
  using QComboBox::QComboBox;
  // Runs just before the list drops down; while it is unset the box behaves like a plain
  // QComboBox.
  std::function<void()> AcilmadanOnce;
  void showPopup() override
  {
    // The entries are added before the base class opens the list, so they show in the same
    // drop-down. Once loaded, the count is above 1 and the service is not asked again; after a
    // failed load the single entry remains and the next opening tries once more.
    if (count() <= 1 && AcilmadanOnce)
      AcilmadanOnce();
    QComboBox::showPopup();
  }
};

// The staff row of a registration number, found case-insensitively; 0 when there is none.
int Bul(TKorConnection& cnn, const QString& tablo, const QString& alan, const QString& deger)
{
  // Also used for medicines, by BARKOD. With duplicates the lowest REF wins, so repeated runs
  // update the same row. Table and column names become part of the SQL text and must therefore be
  // the program's own constants; only the value is bound.
  return cnn.Scalar(QStringLiteral("select REF from %1 where upper(%2) = upper(?) order by REF limit 1").arg(tablo, alan),
                    {deger})
      .toInt();
}

// Writes one row directly (no template rules): an update of the row found, or a new row
// with the next key and the extra values of a new row.
void Yaz(TDM& dm, const QString& tablo, int ref, const QStringList& alanlar, QVariantList degerler,
         const QStringList& yeniAlanlar, const QVariantList& yeniDegerler)
{
  // The two lists run in parallel and must be equally long. Only text goes through SutunaSigdir
  // for its column; numbers are bound as they are. The values came in by copy, so the caller's
  // list is untouched.
  for (int i = 0; i < alanlar.size(); ++i)
    if (degerler[i].typeId() == QMetaType::QString)
      degerler[i] = SutunaSigdir(dm.AppConnection, tablo, alanlar[i], degerler[i].toString());
  if (ref > 0) {
    QStringList set;
    for (const QString& a : alanlar)
      set << a + QStringLiteral(" = ?");
    // The key belongs to the last question mark, so it is added after the column values: columns A
    // and B with REF 7 give "set A = ?, B = ? where REF = ?" and the values a, b, 7.
    degerler << ref;
    dm.AppConnection.Exec(QStringLiteral("update %1 set %2 where REF = ?").arg(tablo, set.join(QStringLiteral(", "))),
                          degerler);
    return;
  }
  // Names here and values in the next line must keep the same order: key, shared columns, columns
  // of a new row only. An update returned earlier, so the yeniAlanlar values never overwrite those
  // of an existing row.
  QStringList hepsi = QStringList{QStringLiteral("REF")} + alanlar + yeniAlanlar;
  QVariantList v = QVariantList{dm.GetREF(tablo)} + degerler + yeniDegerler;
  // One question mark for each column, counted from the same list, so names and marks cannot drift
  // apart.
  dm.AppConnection.Exec(QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(tablo, hepsi.join(QStringLiteral(", ")),
                                 QStringList(hepsi.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                        v);
}

// The page's layout comes back through form. A caller that reuses one variable must add all rows
// of a page before asking for the next page. The object name matters too: TumSayafalariKapat finds
// pages by it.
QWidget* Sayfa(QTabWidget* tabs, const char* ad, const QString& baslik, QFormLayout*& form)
{
  auto* p = new QWidget(tabs);
  p->setObjectName(QLatin1String(ad));
  form = new QFormLayout(p);
  // Keeps the boxes near their own size on every platform style, instead of letting some styles
  // stretch them across the page.
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  tabs->addTab(p, baslik);
  return p;
}

// The width is a lower bound, not a fixed size.
QLineEdit* MedulaYardimciFKutu(QWidget* parent, const char* ad, int genislik = 160)
{
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(ad));
  e->setMinimumWidth(genislik);
  return e;
}

QPushButton* Dugme(QWidget* parent, const char* ad, const QString& metin)
{
  auto* b = new QPushButton(metin, parent);
  b->setObjectName(QLatin1String(ad));
  b->setMinimumWidth(90);
  return b;
}

QDateEdit* Tarih(QWidget* parent, const char* ad)
{
  return KorTarihKutusuYeni(parent, QLatin1String(ad));
}

}  // namespace

// Builds the pages first, then the grid and the memo, and only then connects the page change and
// sets the starting values. Child widgets belong to their Qt parents, so the member pointers need
// no delete; the SOAP and SKRS clients are held by smart pointers.
TFormMedulaYardimciF::TFormMedulaYardimciF(QWidget* parent)
    : TFormOrj(parent), m_dm(DM), HTTPRIO1(std::make_unique<Soap::TSoapClient>())
{
  setObjectName(QStringLiteral("FormMedulaYardimciF"));
  setWindowTitle(QStringLiteral("Medula 3 Yardımcı İşlemler"));
  resize(900, 640);
  // Sorgula takes the facility code, the password and the service address from CurrentParam, so
  // they are loaded here when there is a data module. Without one, CurrentParam is used as it
  // stands.
  if (m_dm)
    ParametreYukle(m_dm->AppConnection, CurrentParam);
  m_skrs = std::make_unique<TSKRSIstemci>();
  // What the SKRS client reports goes to the memo only, not through LogYaz to the log.
  m_skrs->Memo = [this](const QString& t) { MemoYaz(t); };

  auto* root = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  // The pages keep this height, so any extra height of the window goes to the splitter with the
  // grid and the memo.
  PageControl1->setFixedHeight(215);
  root->addWidget(PageControl1);
  QFormLayout* f = nullptr;

  TabSheetSaglikTesisleri = Sayfa(PageControl1, "TabSheetSaglikTesisleri", QStringLiteral("Sağlık Tesisi Ara"), f);
  EditTesisKodu = MedulaYardimciFKutu(TabSheetSaglikTesisleri, "EditTesisKodu");
  EditTesisAdi = MedulaYardimciFKutu(TabSheetSaglikTesisleri, "EditTesisAdi", 280);
  EditIlKodu = MedulaYardimciFKutu(TabSheetSaglikTesisleri, "EditIlKodu", 60);
  f->addRow(QStringLiteral("Tesis Kodu"), EditTesisKodu);
  f->addRow(QStringLiteral("Tesis Adı"), EditTesisAdi);
  f->addRow(QStringLiteral("İl Kodu"), EditIlKodu);
  // A passing handle used for the connection; the page owns the button, so the variable is free
  // for the next page's button.
  auto* b = Dugme(TabSheetSaglikTesisleri, "ButtonTesisBul", QStringLiteral("Bul"));
  f->addRow(QString(), b);
  connect(b, &QPushButton::clicked, this, &TFormMedulaYardimciF::SaglikTesisiBul);

  TabSheetDoktorAra = Sayfa(PageControl1, "TabSheetDoktorAra", QStringLiteral("Doktor Ara"), f);
  {
    // A holder widget puts name and surname into a single form row.
    auto* g = new QWidget(TabSheetDoktorAra);
    auto* h = new QHBoxLayout(g);
    h->setContentsMargins(0, 0, 0, 0);
    EditDrAdi = MedulaYardimciFKutu(g, "EditDrAdi");
    EditDrSoyadi = MedulaYardimciFKutu(g, "EditDrSoyadi");
    h->addWidget(EditDrAdi);
    h->addWidget(new QLabel(QStringLiteral("Soyadı"), g));
    h->addWidget(EditDrSoyadi);
    f->addRow(QStringLiteral("Adı"), g);
    EditDrBransKodu = MedulaYardimciFKutu(TabSheetDoktorAra, "EditDrBransKodu", 80);
    EditDrDiplomaNo = MedulaYardimciFKutu(TabSheetDoktorAra, "EditDrDiplomaNo");
    EditDrTescilNo = MedulaYardimciFKutu(TabSheetDoktorAra, "EditDrTescilNo");
    f->addRow(QStringLiteral("Branş Kodu"), EditDrBransKodu);
    f->addRow(QStringLiteral("Diploma No"), EditDrDiplomaNo);
    f->addRow(QStringLiteral("Tescil No"), EditDrTescilNo);
    // Read in DoktorBul after the answer has come, not when the button is pressed.
    CheckPersonelGuncelle = new QCheckBox(QStringLiteral("Yerel personel kodlarını güncelle"), TabSheetDoktorAra);
    CheckPersonelGuncelle->setObjectName(QStringLiteral("CheckPersonelGuncelle"));
    b = Dugme(TabSheetDoktorAra, "ButtonDoktorBul", QStringLiteral("Bul"));
    auto* s = new QHBoxLayout;
    s->addWidget(b);
    s->addWidget(CheckPersonelGuncelle);
    s->addStretch();
    f->addRow(QString(), s);
    connect(b, &QPushButton::clicked, this, &TFormMedulaYardimciF::DoktorBul);
  }

  TabSheetIlacAra = Sayfa(PageControl1, "TabSheetIlacAra", QStringLiteral("İlaç Ara"), f);
  EditBarkod = MedulaYardimciFKutu(TabSheetIlacAra, "EditBarkod");
  EditIlacAdi = MedulaYardimciFKutu(TabSheetIlacAra, "EditIlacAdi", 280);
  f->addRow(QStringLiteral("Barkod"), EditBarkod);
  f->addRow(QStringLiteral("İlaç Adı"), EditIlacAdi);
  CheckIlacGuncelle = new QCheckBox(QStringLiteral("Yerel ilaç kodlarını güncelle"), TabSheetIlacAra);
  CheckIlacGuncelle->setObjectName(QStringLiteral("CheckIlacGuncelle"));
  f->addRow(QString(), CheckIlacGuncelle);
  b = Dugme(TabSheetIlacAra, "ButtonIlacBul", QStringLiteral("Bul"));
  f->addRow(QString(), b);
  connect(b, &QPushButton::clicked, this, &TFormMedulaYardimciF::IlacBul);

  TabSheetEtkinMaddeSut = Sayfa(PageControl1, "TabSheetEtkinMaddeSut", QStringLiteral("Etkin Madde SUT Kuralı"), f);
  {
    auto* g = new QWidget(TabSheetEtkinMaddeSut);
    auto* h = new QHBoxLayout(g);
    h->setContentsMargins(0, 0, 0, 0);
    EditEtkinMadde = MedulaYardimciFKutu(g, "EditEtkinMadde");
    auto* sec = new QToolButton(g);
    sec->setObjectName(QStringLiteral("ButtonEtkinMaddeSec"));
    sec->setText(QStringLiteral("..."));
    // The picker is looked up by name at run time; when none is registered under it the button
    // stays grey and the box can still be typed into.
    sec->setEnabled(TPickerRegistry::Has(QStringLiteral("EtkinMaddeSec")));
    connect(sec, &QToolButton::clicked, this, &TFormMedulaYardimciF::EtkinMaddeSecExecute);
    h->addWidget(EditEtkinMadde);
    h->addWidget(sec);
    KorKutuDugmesi(EditEtkinMadde, sec);
    f->addRow(QStringLiteral("Etkin Madde"), g);
    EditRaporTarihi = Tarih(TabSheetEtkinMaddeSut, "EditRaporTarihi");
    f->addRow(QStringLiteral("Rapor Tarihi"), EditRaporTarihi);
    b = Dugme(TabSheetEtkinMaddeSut, "ButtonEtkinMaddeSutBul", QStringLiteral("Bul"));
    f->addRow(QString(), b);
    // This button and the "Oku" buttons of the next two pages lead to the same notice; nothing is
    // sent for them.
    connect(b, &QPushButton::clicked, this, &TFormMedulaYardimciF::KaldirilmisServis);
  }

  TabSheetEtkinMaddeOku = Sayfa(PageControl1, "TabSheetEtkinMaddeOku", QStringLiteral("Etkin Madde Oku"), f);
  CheckEtkinMaddeGuncelle = new QCheckBox(QStringLiteral("Yerel etkin madde kodlarını güncelle"), TabSheetEtkinMaddeOku);
  CheckEtkinMaddeSil = new QCheckBox(QStringLiteral("Önce var olan kodları sil"), TabSheetEtkinMaddeOku);
  f->addRow(CheckEtkinMaddeGuncelle);
  f->addRow(CheckEtkinMaddeSil);
  b = Dugme(TabSheetEtkinMaddeOku, "ButtonEtkinMaddeOku", QStringLiteral("Oku"));
  f->addRow(b);
  connect(b, &QPushButton::clicked, this, &TFormMedulaYardimciF::KaldirilmisServis);

  TabSheetTeshisOku = Sayfa(PageControl1, "TabSheetTeshisOku", QStringLiteral("Teşhisleri Oku"), f);
  CheckTeshisGuncelle = new QCheckBox(QStringLiteral("Yerel teşhis kodlarını güncelle"), TabSheetTeshisOku);
  f->addRow(CheckTeshisGuncelle);
  b = Dugme(TabSheetTeshisOku, "ButtonTeshisOku", QStringLiteral("Oku"));
  f->addRow(b);
  connect(b, &QPushButton::clicked, this, &TFormMedulaYardimciF::KaldirilmisServis);

  TabSheetKesintiler = Sayfa(PageControl1, "TabSheetKesintiler", QStringLiteral("Kesintiler"), f);
  EditEvrakRefNo = MedulaYardimciFKutu(TabSheetKesintiler, "EditEvrakRefNo");
  f->addRow(QStringLiteral("Evrak Referans No"), EditEvrakRefNo);
  b = Dugme(TabSheetKesintiler, "ButtonKesintiBul", QStringLiteral("Bul"));
  f->addRow(QString(), b);
  connect(b, &QPushButton::clicked, this, &TFormMedulaYardimciF::KesintiBul);

  TabSheetWsdl = Sayfa(PageControl1, "TabSheetWsdl", QStringLiteral("WSDL Güncelle"), f);
  // Kept as a member because WsdlGuncelle hands the button to TTopluIslem for the length of the
  // run.
  b = ButtonWsdlGuncelle = Dugme(TabSheetWsdl, "ButtonWsdlGuncelle", QStringLiteral("Güncelle"));
  f->addRow(b);
  connect(b, &QPushButton::clicked, this, &TFormMedulaYardimciF::WsdlGuncelle);
  b = Dugme(TabSheetWsdl, "ButtonWsdlArsiv", QStringLiteral("WSDL Arşivini İndir"));
  f->addRow(b);
  connect(b, &QPushButton::clicked, this, &TFormMedulaYardimciF::WsdlArsivAc);

  TabSheetSkrs = Sayfa(PageControl1, "TabSheetSkrs", QStringLiteral("SKRS 3 Kodları"), f);
  {
    auto* kutu = new TSistemKutusu(TabSheetSkrs);
    // Wrapped in Calistir so that an error of the service becomes a message and does not leave
    // showPopup; the list then opens with what it holds.
    kutu->AcilmadanOnce = [this] { Calistir([this] { SkrsSistemleriYukle(); }); };
    EditSkrsSistem = kutu;
    EditSkrsSistem->setObjectName(QStringLiteral("EditSkrsSistem"));
    EditSkrsSistem->setMinimumWidth(480);
    const QString icd = QString::fromLatin1(kSKRSIcd10SistemKodu);
    // The code is stored as the entry's data, and that is what SkrsBul sends; the text is for
    // display. This one entry lets the ICD list be read without first fetching the systems.
    EditSkrsSistem->addItem(QStringLiteral("ICD Kodları (") + icd + QLatin1Char(')'), icd);
    EditSkrsSistem->setCurrentIndex(0);
    f->addRow(QStringLiteral("Sistem"), EditSkrsSistem);
    CheckSkrsGuncelle = new QCheckBox(QStringLiteral("Yerel kodları güncelle"), TabSheetSkrs);
    CheckSkrsGuncelle->setObjectName(QStringLiteral("CheckSkrsGuncelle"));
    b = ButtonSkrsBul = Dugme(TabSheetSkrs, "ButtonSkrsBul", QStringLiteral("Bul"));
    auto* s = new QHBoxLayout;
    s->addWidget(b);
    s->addWidget(CheckSkrsGuncelle);
    s->addStretch();
    f->addRow(QString(), s);
    connect(b, &QPushButton::clicked, this, &TFormMedulaYardimciF::SkrsBul);
  }

  TabSheetDamarIzi = Sayfa(PageControl1, "TabSheetDamarIzi", QStringLiteral("Damar İzi Sorgulama"), f);
  EditDamarIziTc = MedulaYardimciFKutu(TabSheetDamarIzi, "EditDamarIziTc");
  // Only the upper length is limited here; a shorter number is sent as typed.
  EditDamarIziTc->setMaxLength(11);
  EditDamarIziTarih = Tarih(TabSheetDamarIzi, "EditDamarIziTarih");
  f->addRow(QStringLiteral("TC Kimlik"), EditDamarIziTc);
  f->addRow(QStringLiteral("Tarih"), EditDamarIziTarih);
  b = Dugme(TabSheetDamarIzi, "ButtonDamarIziBul", QStringLiteral("Bul"));
  f->addRow(QString(), b);
  connect(b, &QPushButton::clicked, this, &TFormMedulaYardimciF::DamarIziBul);
  LinkDamarIzi = new QLabel(QStringLiteral("<a href=\"#\">SGK Damar İzi Sorgulama Sayfası</a>"), TabSheetDamarIzi);
  LinkDamarIzi->setObjectName(QStringLiteral("LinkDamarIzi"));
  // The "#" in the label is just something to click; the real address is read from the setup file
  // at that moment.
  connect(LinkDamarIzi, &QLabel::linkActivated, this, [this] { DamarIziSitesiAc(); });
  f->addRow(QString(), LinkDamarIzi);

  TabSheetTakipListesi = Sayfa(PageControl1, "TabSheetTakipListesi", QStringLiteral("Takip Listesi"), f);
  EditEvrakId = new QSpinBox(TabSheetTakipListesi);
  EditEvrakId->setObjectName(QStringLiteral("EditEvrakId"));
  // The upper end is the largest 32-bit int, the type in which value() hands the number to the
  // request.
  EditEvrakId->setRange(0, 2147483647);
  EditEvrakId->setGroupSeparatorShown(true);
  EditEvrakId->setMinimumWidth(160);
  f->addRow(QStringLiteral("Evrak ID"), EditEvrakId);
  b = Dugme(TabSheetTakipListesi, "ButtonTakipListesiBul", QStringLiteral("Bul"));
  f->addRow(QString(), b);
  connect(b, &QPushButton::clicked, this, &TFormMedulaYardimciF::TakipListesiBul);

  cxTabSheetYurtdisi = Sayfa(PageControl1, "cxTabSheetYurtdisi", QStringLiteral("Yurtdışı Yrd. Hakkı"), f);
  EditYupassNo = MedulaYardimciFKutu(cxTabSheetYurtdisi, "EditYupassNo");
  EditProvizyonTarihi = Tarih(cxTabSheetYurtdisi, "EditProvizyonTarihi");
  f->addRow(QStringLiteral("YUPASS No"), EditYupassNo);
  f->addRow(QStringLiteral("Provizyon Tarihi"), EditProvizyonTarihi);
  b = Dugme(cxTabSheetYurtdisi, "ButtonYurtdisiBul", QStringLiteral("Bul"));
  f->addRow(QString(), b);
  connect(b, &QPushButton::clicked, this, &TFormMedulaYardimciF::YurtdisiBul);

  Splitter1 = new QSplitter(Qt::Vertical, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  cxGrid1 = new QTableWidget(Splitter1);
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid1->verticalHeader()->setDefaultSectionSize(22);
  Memo1 = new QPlainTextEdit(Splitter1);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 1);
  root->addWidget(Splitter1, 1);
  // Connected only after the grid exists: QTabWidget already signals a page change when its first
  // page is added, and SayfaDegisti uses cxGrid1.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this] { SayfaDegisti(); });

  // Creation: the memo empty, the first page, the dates from the server.
  Memo1->clear();
  PageControl1->setCurrentIndex(0);
  // The server's day is preferred so that a wrong workstation clock does not set the dates;
  // without a data module the local day has to do.
  const QDate bugun = m_dm ? m_dm->ServerDate().date() : QDate::currentDate();
  EditDamarIziTarih->setDate(bugun);
  EditYupassNo->clear();
  EditProvizyonTarihi->setDate(bugun);
  EditRaporTarihi->setDate(bugun);
  // Called by hand because setCurrentIndex(0) sends no signal when the first page is already
  // current; the grid would otherwise stay visible at the start.
  SayfaDegisti();
}

TFormMedulaYardimciF::~TFormMedulaYardimciF() = default;

void TFormMedulaYardimciF::SayfaDegisti() { cxGrid1->setVisible(PageControl1->currentWidget() == TabSheetSkrs); }

// The pages named in HaricList are the ones that stay visible; all others are hidden, so an empty
// list hides every tab. ActivePage is searched among all the descendants, and the indexOf test
// makes sure the name found is a page and not a box on one. An unknown name leaves the current
// page alone.
void TFormMedulaYardimciF::TumSayafalariKapat(const QStringList& HaricList, const QString& ActivePage)
{
  for (int i = 0; i < PageControl1->count(); ++i)
    PageControl1->setTabVisible(i, HaricList.contains(PageControl1->widget(i)->objectName()));
  if (!ActivePage.isEmpty())
    if (auto* p = PageControl1->findChild<QWidget*>(ActivePage); p && PageControl1->indexOf(p) >= 0)
      PageControl1->setCurrentWidget(p);
}

void TFormMedulaYardimciF::MemoYaz(const QString& Text)
{
  // The time is put before blank lines too, so a spacer in the memo still shows when it was
  // written.
  Memo1->appendPlainText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(' ') + Text);
}

// Text goes to the memo first, then to the log if there is a data module. Spacer lines are passed
// to both.
void TFormMedulaYardimciF::LogYaz(const QString& Text)
{
  MemoYaz(Text);
  if (m_dm)
    m_dm->LogEkle(kLogTuru, Text);
}

// The common frame for button work. The wait cursor lives inside the try block, so it is destroyed
// before the handler runs and the message box appears with the normal cursor. Exceptions derived
// from std::exception stop here, which lets the code inside simply throw to give up.
void TFormMedulaYardimciF::Calistir(const std::function<void()>& is)
{
  try {
    TKorBeklemeImleci imlec;
    is();
  } catch (const std::exception& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

// Cevap is the answer type, named by the caller; cagri receives the service and the facility code
// and returns the answer as a unique_ptr. The result is never null, and its code is 0000; anything
// else leaves as an exception, so the callers need no check of their own and must run inside
// Calistir.
template <class Cevap, class Cagri>
std::unique_ptr<Cevap> TFormMedulaYardimciF::Sorgula(Cagri cagri)
{
  // The facility code doubles as the user name. User and password are set again for each inquiry,
  // so a change in CurrentParam takes effect at the next press.
  const int tesis = CurrentParam.M3_Tesis_Kodu;
  HTTPRIO1->UserName = QString::number(tesis);
  HTTPRIO1->Password = CurrentParam.M3_Password;
  // The service works with the window's own client; HTTPRIO1 keeps the ownership and outlives this
  // call.
  auto svc = ws::GetYardimciIslemler(false, CurrentParam.M3_YardimciIslemlerWS, HTTPRIO1.get());
  std::unique_ptr<Cevap> cevap;
  // Three attempts on errors of the call; the first two are dropped.
  for (int deneme = 1;; ++deneme) {
    try {
      // Inside the loop, so the header is added anew before each attempt.
      AddMedulaSecurityHeader(*svc, tesis, CurrentParam.M3_Password);
      cevap = cagri(*svc, tesis);
      break;
    } catch (const std::exception&) {
      // Attempts 1 and 2 fall through to the next round at once, without a pause; the third error
      // goes to the caller unchanged.
      if (deneme >= 3)
        throw;
    }
  }
  // A call that returned no object is replaced by a blank answer, so the code can be read without
  // a null test and is judged like any other.
  if (!cevap)
    cevap = std::make_unique<Cevap>();
  // Outside the loop on purpose to the flow: a refusal by the service is an answer, not a failed
  // call, and is not tried again.
  if (cevap->sonucKodu() != QLatin1String("0000"))
    throw EKorError(Medula::SonucHataMesaji(cevap->sonucKodu(), cevap->sonucMesaji()));
  return cevap;
}

// Writes the frame shared by the listings: heading with the count, Onsoz if given, the items each
// followed by a blank line, and the closing line. Kalem is called with 0 to n - 1 in order; with n
// = 0 the heading and the closing line still appear. An exception in Kalem ends the listing
// without its closing line.
void TFormMedulaYardimciF::Listele(const char* Ad, int n, const char* Son, const std::function<void(int)>& Kalem,
                                   const std::function<void()>& Onsoz)
{
  LogYaz(Baslik(Ad, n));
  LogYaz(QString());
  if (Onsoz)
    Onsoz();
  for (int i = 0; i < n; ++i) {
    Kalem(i);
    LogYaz(QString());
  }
  LogYaz(QString::fromUtf8(Son));
  LogYaz(QString());
}

// Two codes travel in the request: setSaglikTesisKodu takes the facility that asks, from the
// parameters, and setTesisKodu the one typed for the search. Boxes left blank go as empty text.
void TFormMedulaYardimciF::SaglikTesisiBul()
{
  Calistir([this] {
    const auto c = Sorgula<ws::saglikTesisiAraCevapDVO>([this](ws::YardimciIslemler& s, int tesis) {
      ws::saglikTesisiAraGirisDVO g;
      g.setSaglikTesisKodu(tesis);
      g.setTesisAdi(EditTesisAdi->text());
      g.setTesisKodu(EditTesisKodu->text());
      g.setTesisIlKodu(EditIlKodu->text());
      return s.saglikTesisiAra(g);
    });
    Listele("TESİS KODLARI", c->tesislerCount(), "*** TESİS LİSTESİ SONU ***", [&](int i) {
      const ws::saglikTesisiListDVO& t = *c->tesisler(i);
      LogYaz(QStringLiteral("Tesis İl Kodu: ") + t.tesisIl());
      LogYaz(QStringLiteral("Tesis Adı: ") + t.tesisAdi());
      LogYaz(QStringLiteral("Tesis Sınıf Kodu: ") + t.tesisSinifKodu());
      LogYaz(QStringLiteral("Tesis Türü: ") + t.tesisTuru());
    });
  });
}

// The request is finished before the list is walked, so a refused inquiry changes no staff row.
// Listing and storing share one pass, each doctor being logged before being written.
void TFormMedulaYardimciF::DoktorBul()
{
  Calistir([this] {
    const auto c = Sorgula<ws::doktorAraCevapDVO>([this](ws::YardimciIslemler& s, int tesis) {
      ws::doktorAraGirisDVO g;
      g.setSaglikTesisKodu(tesis);
      g.setDrAdi(EditDrAdi->text());
      g.setDrSoyadi(EditDrSoyadi->text());
      g.setDrBransKodu(EditDrBransKodu->text());
      g.setDrDiplomaNo(EditDrDiplomaNo->text());
      g.setDrTescilNo(EditDrTescilNo->text());
      return s.doktorAra(g);
    });
    // Without a data module there is nowhere to write, so a ticked box then only lists.
    const bool guncelle = CheckPersonelGuncelle->isChecked() && m_dm;
    const auto yaz = [&] {
      Listele("DOKTOR KODLARI", c->doktorlarCount(), "*** DOKTOR LİSTESİ SONU ***", [&](int i) {
        const ws::doktorListDVO& d = *c->doktorlar(i);
        LogYaz(QStringLiteral("Doktor Adı: ") + d.drAdi());
        LogYaz(QStringLiteral("Doktor Soyadı: ") + d.drSoyadi());
        LogYaz(QStringLiteral("Diploma No: ") + d.drDiplomaNo());
        LogYaz(QStringLiteral("Tescil No: ") + d.drTescilNo());
        if (guncelle) {
          // The same trimmed text is searched for and stored, so blanks around the number cannot
          // make a second row on the next run.
          const QString tescil = d.drTescilNo().trimmed();
          const QString tablo = QStringLiteral("TBL_PERSONEL");
          // A number found updates that row; otherwise Bul gives 0 and Yaz inserts. LOGIN_YETKI
          // and DURUM are given to new rows only, so an update leaves them as they were set
          // locally.
          Yaz(*m_dm, tablo, Bul(m_dm->AppConnection, tablo, QStringLiteral("SICILNO"), tescil),
              {QStringLiteral("TIP"), QStringLiteral("ADISOYADI"), QStringLiteral("SOYADI"), QStringLiteral("SICILNO"),
               QStringLiteral("DIPLOMA_NO")},
              {0, d.drAdi().trimmed(), d.drSoyadi().trimmed(), tescil, d.drDiplomaNo().trimmed()},
              {QStringLiteral("LOGIN_YETKI"), QStringLiteral("DURUM")}, {1, 0});
        }
      });
    };
    // When storing, the whole listing runs inside TekIslemde, not each row by itself; otherwise
    // the same function only writes its lines.
    if (guncelle)
      TekIslemde(*m_dm, yaz);
    else
      yaz();
  });
}

// Follows the same course as DoktorBul, with the bar code as key and one sale price picked from
// the price list of each medicine.
void TFormMedulaYardimciF::IlacBul()
{
  Calistir([this] {
    const auto c = Sorgula<ws::ilacAraCevapDVO>([this](ws::YardimciIslemler& s, int tesis) {
      ws::ilacAraGirisDVO g;
      g.setSaglikTesisKodu(tesis);
      g.setBarkod(EditBarkod->text());
      g.setIlacAdi(EditIlacAdi->text());
      return s.ilacAra(g);
    });
    const bool guncelle = CheckIlacGuncelle->isChecked() && m_dm;
    const auto yaz = [&] {
      Listele("İLAÇ KODLARI", c->ilaclarCount(), "*** İLAÇ LİSTESİ SONU ***", [&](int i) {
        const ws::ilacListDVO& d = *c->ilaclar(i);
        LogYaz(QStringLiteral("Barkod: ") + d.barkod());
        LogYaz(QStringLiteral("İlaç Adı: ") + d.ilacAdi());
        LogYaz(QStringLiteral("Fiyatlar: "));
        // Stays 0 when no price is given or all of them round to 0, and is stored that way.
        double satis = 0;
        bool bulundu = false;
        for (int k = 0; k < d.ilacFiyatlariCount(); ++k) {
          const ws::fiyatListDVO& p = *d.ilacFiyatlari(k);
          LogYaz(QStringLiteral("     Fiyat: ") + Genel(p.fiyat()) + QStringLiteral("     Geçerlilik tarihi: ") +
                 p.gecerlilikTarihi());
          // The log line above shows the price as received; the rounding to four decimals affects
          // only the stored one. Testing after the rounding means a price too small for four
          // decimals counts as no price.
          const double r = KorRound(p.fiyat(), 0.0001L);
          // The first price that is not 0 wins, in the order the service sent them; the dates are
          // not compared. Prices 0, 12.5 and 13 store 12.5.
          if (!bulundu && r != 0) {
            satis = r;
            bulundu = true;
          }
        }
        LogYaz(QStringLiteral("Kullanım Birimi: ") + Genel(d.kullanimBirimi()));
        if (guncelle) {
          const QString tablo = QStringLiteral("TBL_ILAC_TANIM");
          // Nothing is set aside for new rows here: both lists at the end are empty, so an insert
          // and an update write the same five columns.
          Yaz(*m_dm, tablo, Bul(m_dm->AppConnection, tablo, QStringLiteral("BARKOD"), d.barkod()),
              {QStringLiteral("ILAC_TURU"), QStringLiteral("BARKOD"), QStringLiteral("TIP"), QStringLiteral("ADI"),
               QStringLiteral("SATIS_FIYATI")},
              {1, d.barkod(), 0, d.ilacAdi(), satis}, {}, {});
        }
      });
    };
    if (guncelle)
      TekIslemde(*m_dm, yaz);
    else
      yaz();
  });
}

// Tells the user that the service has been withdrawn; no request is made and the boxes of those
// pages are not read.
void TFormMedulaYardimciF::KaldirilmisServis()
{
  Prompter().Info(QStringLiteral("Bu servis SGK tarafından kaldırılmıştır."));
}

void TFormMedulaYardimciF::EtkinMaddeSecExecute()
{
  // The text already typed goes in as the picker's starting value, and the same variable brings
  // the chosen row back.
  QVariant v = EditEtkinMadde->text();
  if (TPickerRegistry::Pick(QStringLiteral("EtkinMaddeSec"), v) == 1) {
    const QVariantList row = v.toList();
    // The second value of the row goes into the box. A row with fewer than two values leaves the
    // typed text as it was.
    if (row.size() > 1)
      EditEtkinMadde->setText(row.at(1).toString());
  }
}

// A two-level listing: each follow-up number with its total, and below it the indented deductions
// with amount and reason. The three contribution amounts belong to the whole document, so they are
// passed as Onsoz and come once, between the heading and the first item.
void TFormMedulaYardimciF::KesintiBul()
{
  Calistir([this] {
    const auto c = Sorgula<ws::evrakKesintiCevapDVO>([this](ws::YardimciIslemler& s, int tesis) {
      ws::evrakKesintiGirisDVO g;
      g.setSaglikTesisKodu(tesis);
      // toInt gives 0 for text that is not a whole number, so a blank box is sent as 0.
      g.setEvrakRefNo(EditEvrakRefNo->text().trimmed().toInt());
      return s.kesintiYapilmisIslemler(g);
    });
    Listele(
        "KESİNTİ LİSTESİ", c->takiplerCount(), "*** KESİNTİ LİSTESİ SONU ***", [&](int i) {
      const ws::evrakTakipDVO& t = *c->takipler(i);
      LogYaz(QStringLiteral("Takip No: ") + t.takipNo());
      LogYaz(QStringLiteral("Grup: ") + t.grupTuru() + QLatin1Char(' ') + QString::number(t.grupKodu()));
      LogYaz(QStringLiteral("Toplam Tutar: ") + MedulaYardimciFTutar(t.toplamTutar()));
      for (int k = 0; k < t.kesintilerCount(); ++k) {
        const ws::takipIslemKesintiDVO& d = *t.kesintiler(k);
        LogYaz(QStringLiteral("     SUT Kodu: ") + d.sutKodu() + QStringLiteral("  ") + d.islemAdi());
        LogYaz(QStringLiteral("     Tutar: ") + MedulaYardimciFTutar(d.tutar()) + QStringLiteral("     Kesinti: ") +
               MedulaYardimciFTutar(d.kesintiTutari()));
        LogYaz(QStringLiteral("     Açıklama: ") + d.aciklama());
      } }, [&] {
      LogYaz(QStringLiteral("Muayene Katılım Tutarı: ") + MedulaYardimciFTutar(c->muayeneKatilimTutari()));
      LogYaz(QStringLiteral("Malzeme Katılım Tutarı: ") + MedulaYardimciFTutar(c->malzemeKatilimTutari()));
      LogYaz(QStringLiteral("Tüp Bebek Katılım Tutarı: ") + MedulaYardimciFTutar(c->tupBebekKatilimTutari()));
      LogYaz(QString()); });
  });
}

void TFormMedulaYardimciF::DamarIziBul()
{
  // The date boxes of the page are checked before Calistir starts, so nothing is sent when the
  // check fails.
  if (!KorTarihlerYerinde(EditDamarIziTarih->parentWidget()))
    return;
  Calistir([this] {
    const auto c = Sorgula<ws::damarIziDogrulamaSorguCevapDVO>([this](ws::YardimciIslemler& s, int tesis) {
      ws::damarIziDogrulamaSorguGirisDVO g;
      g.setSaglikTesisKodu(tesis);
      // The service takes the day as text; 5 March 2024 goes as "05.03.2024", independent of the
      // workstation's locale.
      g.setIslemTarihi(EditDamarIziTarih->date().toString(QStringLiteral("dd.MM.yyyy")));
      g.setTckNo(EditDamarIziTc->text());
      return s.damarIziDogrulamaSorgu(g);
    });
    Listele("DAMAR İZİ OKUMA LİSTESİ", c->damarIziSorguDetayCount(), "*** DAMAR İZİ OKUMA LİSTESİ SONU ***", [&](int i) {
      const ws::damarIziDogrulamaDetayDVO& d = *c->damarIziSorguDetay(i);
      LogYaz(QStringLiteral("Tarih: ") + d.islemTarihi());
      LogYaz(QStringLiteral("TC Kimlik: ") + d.tckNo());
      LogYaz(QStringLiteral("Branş: ") + d.brans());
      LogYaz(QStringLiteral("Firma Adı: ") + d.firmaAdi());
    });
  });
}

// Asks by document number and lists just the number and the total of each follow-up.
void TFormMedulaYardimciF::TakipListesiBul()
{
  Calistir([this] {
    const auto c = Sorgula<ws::takipBilgisiCevapDVO>([this](ws::YardimciIslemler& s, int tesis) {
      ws::takipBilgisiGirisDVO g;
      g.setSaglikTesisKodu(tesis);
      g.setEvrakRefNo(EditEvrakId->value());
      return s.takipBilgileriListesi(g);
    });
    Listele("TAKİP LİSTESİ", c->takipBilgisiListDVOCount(), "*** TAKİP LİSTESİ SONU ***", [&](int i) {
      const ws::takipBilgisiListDVO& d = *c->takipBilgisiListDVO(i);
      LogYaz(QStringLiteral("Takip No: ") + d.takipNo());
      LogYaz(QStringLiteral("Toplam Tutar: ") + MedulaYardimciFTutar(d.toplamTutar()));
    });
  });
}

// Like DamarIziBul, it checks the page's dates first and sends the day as dd.MM.yyyy text; the
// YUPASS number goes as the person number, exactly as typed.
void TFormMedulaYardimciF::YurtdisiBul()
{
  if (!KorTarihlerYerinde(EditProvizyonTarihi->parentWidget()))
    return;
  Calistir([this] {
    const auto c = Sorgula<ws::yurtDisiYardimHakkiGetirCevapDVO>([this](ws::YardimciIslemler& s, int tesis) {
      ws::yurtDisiYardimHakkiGetirGirisDVO g;
      g.setSaglikTesisKodu(tesis);
      g.setProvizyonTarihi(EditProvizyonTarihi->date().toString(QStringLiteral("dd.MM.yyyy")));
      g.setKisiNo(EditYupassNo->text());
      return s.yurtDisiYardimHakkiGetir(g);
    });
    Listele("YARDIM HAKLARI LİSTESİ", c->yurtDisiDetayCount(), "*** YARDIM HAKLARI LİSTESİ SONU ***", [&](int i) {
      const ws::yurtDisiYardimHakkiGetirCevapDetayDVO& d = *c->yurtDisiDetay(i);
      LogYaz(QStringLiteral("ID: ") + QString::number(d.id()));
      LogYaz(QStringLiteral("Kişi No: ") + d.kisiNo());
      LogYaz(QStringLiteral("Formül Adı: ") + d.formulAdi());
      LogYaz(QStringLiteral("Ödeme Türü: ") + d.odemeTuru());
      LogYaz(QStringLiteral("Tedavi Kapsamı: ") + d.tedaviKapsami());
      LogYaz(QStringLiteral("Sorgu Tarihi: ") + d.sorguTarihi());
      LogYaz(QStringLiteral("Açıklama: ") + d.aciklama());
    });
  });
}

// Adds the systems behind the entries already in the box, so the chosen entry stays chosen. Runs
// when the box drops down, inside Calistir.
void TFormMedulaYardimciF::SkrsSistemleriYukle()
{
  // With no answer at all the box is left as it is.
  const auto c = m_skrs->Sistemler();
  if (!c)
    return;
  // Tested before the first addItem: after an error the count stays at 1, which is what makes the
  // next drop-down ask again.
  if (c->hata())
    throw EKorError(SKRSHataMetni(*c->hata()));
  for (int i = 0; i < c->sistemlerCount(); ++i) {
    const WSSKRSSistemler::responseSistemler& s = *c->sistemler(i);
    EditSkrsSistem->addItem(s.adi() + QStringLiteral(" (") + s.kodu() + QLatin1Char(')'), s.kodu());
  }
}

void TFormMedulaYardimciF::SkrsGoster(const TSKRSSonucList& Liste)
{
  // clear() removes cells and headings but keeps the table's size; the row count is set to 0 so no
  // rows of a longer earlier list remain.
  cxGrid1->clear();
  cxGrid1->setRowCount(0);
  cxGrid1->setColumnCount(int(Liste.SutunAdlari.size()));
  // Needs the column count set first, since labels are given only to columns that exist.
  cxGrid1->setHorizontalHeaderLabels(Liste.SutunAdlari);
  cxGrid1->setVisible(true);
  cxGrid1->setRowCount(int(Liste.Degerler.size()));
  for (int r = 0; r < Liste.Degerler.size(); ++r) {
    const QStringList& d = Liste.Degerler[r].Deger;
    // Rows may differ in length: missing values leave empty cells, and values beyond the headings
    // are dropped. The table takes over each item it is given.
    for (int k = 0; k < d.size() && k < cxGrid1->columnCount(); ++k)
      cxGrid1->setItem(r, k, new QTableWidgetItem(d[k]));
  }
  cxGrid1->resizeColumnsToContents();
}

// Fetches the chosen code list, stores it if asked, then shows it. An error or a stop at either of
// the first two steps skips SkrsGoster, so the grid keeps what it showed before.
void TFormMedulaYardimciF::SkrsBul()
{
  // Pressed again while the list comes or is stored: the run stops, as its button's press does.
  if (YenidenBasildi())
    return;
  // Declared before toplu, whose callback holds a reference to it, so it is destroyed after toplu.
  // The callback only sets the flag; the work ends at the next satirBasi.
  bool durdur = false;
  TTopluIslem toplu(
      this, [&durdur] { durdur = true; }, ButtonSkrsBul);
  // The window answers between rows; a stop ends the list where it is, and nothing of it stays.
  const auto satirBasi = [this, &durdur] {
    OlaylariIsle();
    if (durdur)
      throw EKorDurduruldu();
  };
  Calistir([&] {
    // The entry's data, not its text, carries the system code.
    const QString sistem = EditSkrsSistem->currentData().toString();
    const bool sakla = CheckSkrsGuncelle->isChecked() && m_dm;
    try {
      // The same row hook is used for reading and for storing, so a stop works in both phases.
      const TSKRSSonucList liste = SKRSKodlariGetir(
          sistem, [this](const QString& t) { MemoYaz(t); }, satirBasi);
      // Stored first, in one transaction: a list that cannot be stored whole, or is stopped,
      // leaves the kept list as it was.
      if (sakla)
        SKRSKayitlariYaz(*m_dm, sistem, liste, TSKRSKayitKipi::TumListe, satirBasi);
      SkrsGoster(liste);
    } catch (const EKorDurduruldu&) {
      // Caught inside the work function, so a stop is told as information and does not reach
      // Calistir's error message. The wording depends on sakla: only a run that was to store needs
      // to say that the local codes are unchanged.
      toplu.KendiSoyler();
      Prompter().Info(sakla ? QStringLiteral("İşlem durduruldu! Yerel kodlar değiştirilmedi.")
                            : QStringLiteral("İşlem durduruldu!"));
    }
  });
}

// Reads one value of the [Kurulum] section of the setup file in the program folder and throws when
// it is blank, so callers always get text to work with.
QString TFormMedulaYardimciF::KurulumAyari(const char* Anahtar)
{
  // The file is searched without regard to letter case, which matters on file systems that tell
  // cases apart. A file not found and a missing value end in the same message.
  TIniFile ini(FindFileIgnoringCase(CurrentParam.ProgDir, InstallFileName()));
  QString v = ini.FileName().isEmpty() ? QString() : ini.ReadString(QStringLiteral("Kurulum"), QLatin1String(Anahtar)).trimmed();
  if (v.isEmpty())
    throw EKorError(QStringLiteral("Kurulum ayarlarında (%1, [Kurulum] bölümü) %2 ayarı eksik.")
                        .arg(InstallFileName(), QLatin1String(Anahtar)));
  // Callers join paths with a leading slash of their own; "sunucu//" is cut to "sunucu", so the
  // join has exactly one.
  while (v.endsWith(QLatin1Char('/')))
    v.chop(1);
  return v;
}

// Downloads the descriptions one after another into the wsdl folder. Each file has its own try
// block: a failure is logged and the next file is still fetched, while a missing server setting
// ends the whole run before the first download.
void TFormMedulaYardimciF::WsdlGuncelle()
{
  if (YenidenBasildi())
    return;
  // Same rule as in SkrsBul: the flag must outlive toplu, which refers to it.
  bool durdur = false;
  TTopluIslem toplu(
      this, [&durdur] { durdur = true; }, ButtonWsdlGuncelle);
  Calistir([&] {
    LogYaz(QStringLiteral("*** WSDL GÜNCELLEME ***"));
    LogYaz(QString());
    const QString sunucu = KurulumAyari("MedulaWsdlSunucusu");
    const QString klasor = CurrentParam.ProgDir + QStringLiteral("wsdl/");
    // Creates missing parent folders as well and does no harm when the folder is already there.
    QDir().mkpath(klasor);
    int yapilan = 0;
    for (const char* s : kWsdlServisleri) {
      // Each description whole or not at all: a stop comes between two of them.
      toplu.Ilerleme(yapilan++, int(std::size(kWsdlServisleri)));
      // Lets the press of the button come through, so the flag is read only after the events have
      // been handled.
      OlaylariIsle();
      if (durdur)
        break;
      const QString ad = QLatin1String(s);
      const QString dosya = QLatin1Char('"') + ad + QStringLiteral(".wsdl\"");
      try {
        // The download goes to a name of its own, so the description in use is not touched while
        // data is still arriving.
        const QString yeni = klasor + QStringLiteral("yeni.") + ad + QStringLiteral(".wsdl");
        const QString eski = klasor + ad + QStringLiteral(".wsdl");
        const QString sil = klasor + QStringLiteral("sil.") + ad + QStringLiteral(".wsdl");
        if (!GetInetFile(sunucu + QStringLiteral("/medulaws/services/") + ad + QStringLiteral("/wsdl/") + ad +
                             QStringLiteral(".wsdl"),
                         yeni))
          throw EKorError(QStringLiteral("İndirme başarısız"));
        if (QFileInfo(yeni).size() > kEnKucukWsdl) {
          // The order counts: QFile::rename does not overwrite an existing file. The older backup
          // goes first, then the current file takes the sil. name, which frees its own name for
          // the new one. One earlier copy is kept this way.
          QFile::remove(sil);
          QFile::rename(eski, sil);
          QFile::rename(yeni, eski);
          LogYaz(dosya + QStringLiteral(" internetten indirildi ve güncellendi."));
        } else {
          // The small file is left under its yeni. name and the current description stays in use.
          LogYaz(QStringLiteral("*** ") + dosya + QStringLiteral(" internetten indirilemedi. Boyut 5 KB den küçük."));
        }
      } catch (const std::exception& e) {
        LogYaz(QStringLiteral("*** ") + dosya + QStringLiteral(" internetten indirilemedi. (") + KorUserMessage(e) +
               QLatin1Char(')'));
      }
    }
    // Written after a stop as well, since the loop is left with break and not by an exception.
    LogYaz(QString());
    LogYaz(QStringLiteral("*** WSDL DOSYASI GÜNCELLEME SONU ***"));
    LogYaz(QString());
  });
}

void TFormMedulaYardimciF::WsdlArsivAc()
{
  Calistir([this] {
    // A missing setting throws here, so the folder is then neither created nor opened.
    Launcher().OpenUrl(QUrl(KurulumAyari("MedulaWsdlArsivAdresi")));
    const QString klasor = CurrentParam.ProgDir + QStringLiteral("wsdl/");
    QDir().mkpath(klasor);
    Launcher().OpenUrl(QUrl::fromLocalFile(klasor));
  });
}

// The address is read at each click, so a change in the setup file needs no restart of the window;
// a missing one is reported by Calistir.
void TFormMedulaYardimciF::DamarIziSitesiAc()
{
  Calistir([this] { Launcher().OpenUrl(QUrl(KurulumAyari("DamarIziAdresi"))); });
}
