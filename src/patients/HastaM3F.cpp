/*
 * Runs the visit record of one admission: a header of three boxes over the row in QueryF, with
 * tabs below it for the service lines, the diagnoses and the rest. Olustur builds and binds the
 * widgets once; FormShow rereads the look-up lists and the patient at each showing and decides
 * what may be edited. Kaydet stores the row, then asks for the provision when the admission is
 * new, and ProvizyonAl posts the answer. Notifications from QueryF end in DurumDegisti, but the
 * lock on the provision fields comes from QueryFSOS_GUV_REFChange, which must be called after
 * those columns change. QBolum, QSosyalGuvence and QKimlik are shared by these steps.
 */
#include "HastaM3F.h"
#include "HastaM3Islem.h"
#include "KorGirdi.h"
#include "HastaM3FSekmeler.h"
#include "IslemAyrintisi.h"
#include "KorBekleme.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "MuayeneBilgisi.h"
#include "ProvizyonIstek.h"
#include "QueryG.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "SoapClient.h"
#include "SoapLog.h"
#include "TanimOrtak.h"
#include "ZiyaretOrtak.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

TIBROVA_REGISTER_SCREEN(TFormHastaM3F)

namespace {

// Other screens are made through the registry by these class names, so this code does not depend
// on their headers. Create can give null when a name is not registered, and the callers test for
// that or let qobject_cast pass the null on.
const QString kKimlikF = QStringLiteral("TFormKimlikF");
const QString kTanilarG = QStringLiteral("TFormTanilarG");
const QString kTakipDuzeltF = QStringLiteral("TFormTakipDuzeltF");
// What this screen hands the diagnoses list and the follow-up correction screen by name.
const TSeamMethod<void(QVariant)> kTanilarHstKabulBagla{"TFormHastaM3F", "TFormTanilarG", "HstKabulBagla"};
const TSeamProperty<int> kTanilarHstKabulRef{"TFormHastaM3F", "TFormTanilarG", "HstKabulRef"};
// The two lists travel both ways: TanilarBagla hands the row's values to the diagnoses list, and
// Kaydet reads them back after ListeOlustur has been invoked.
const TSeamProperty<QString> kTanilarICDRefler{"TFormHastaM3F", "TFormTanilarG", "ICDRefler"};
const TSeamProperty<QString> kTanilarICDKodlar{"TFormHastaM3F", "TFormTanilarG", "ICDKodlar"};
const TSeamMethod<bool(QString)> kTanilarKodEkle{"TFormHastaM3F", "TFormTanilarG", "KodEkle"};
const TSeamMethod<void()> kTanilarListeOlustur{"TFormHastaM3F", "TFormTanilarG", "ListeOlustur"};
// The correction screen's editors are looked up as plain widgets, because some may be combo boxes
// and others text boxes; ActionTakipGuncelleExecute tells them apart when it fills them.
const TSeamChild<QWidget> kTakipBasvuruNo{"TFormHastaM3F", "TFormTakipDuzeltF", "EditBasvuruNo"};
const TSeamChild<QWidget> kTakipTakipNo{"TFormHastaM3F", "TFormTakipDuzeltF", "EditTakipNo"};
const TSeamChild<QWidget> kTakipTedaviTipi{"TFormHastaM3F", "TFormTakipDuzeltF", "EditTedaviTipi"};
const TSeamChild<QWidget> kTakipProvizyonTipi{"TFormHastaM3F", "TFormTakipDuzeltF", "EditProvizyonTipi"};
const QString kKurumBirimSec = QStringLiteral("KurumBirimSec");
const QColor kAqua(0, 255, 255);

// The header with the patient, the provision and the visit: on a short screen it scrolls
// within itself, so that the tabs below keep their room and the services' totals line with
// its buttons stays in view; sideways it never scrolls.
class TBaslikAlani : public QScrollArea {
public:
  // The content is stretched to the width of the area, and there is no horizontal bar to reach
  // what does not fit. The full width therefore has to be claimed in minimumSizeHint, or the
  // right-hand part of the header would be cut off.
  explicit TBaslikAlani(QWidget* parent) : QScrollArea(parent)
  {
    setObjectName(QStringLiteral("ScrollPanelUst"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  // Meant for one call: setWidget deletes a widget set earlier. The content's events then pass
  // through eventFilter below.
  void Koy(QWidget* w)
  {
    setWidget(w);
    w->installEventFilter(this);
  }
  // QScrollArea limits its own hint to a number of text lines. Giving the content's full hint
  // instead lets the header stand whole, without a bar, wherever the window is high enough.
  QSize sizeHint() const override
  {
    if (!widget())
      return QScrollArea::sizeHint();
    return widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
  }
  QSize minimumSizeHint() const override
  {
    if (!widget())
      return QScrollArea::minimumSizeHint();
    // Its full width, with room for the bar it may show; one group's title and a row high.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // With a font 16 pixels high, a bar of 14 and a header that would like 260, the height is
    // min(260, 3 * 16 + 2 * 14) = 76. A header lower than that keeps its own height, so no empty
    // strip is claimed.
    return {widget()->minimumSizeHint().width() + bar, std::min(sizeHint().height(), 3 * fontMetrics().height() + 2 * bar)};
  }
  bool eventFilter(QObject* o, QEvent* e) override
  {
    // The content asks for a new layout when, for example, LabelMesaj appears or changes its text.
    // updateGeometry makes the outer layout ask for the hints again; the event itself still goes
    // on to the base class.
    if (o == widget() && e->type() == QEvent::LayoutRequest)
      updateGeometry();
    return QScrollArea::eventFilter(o, e);
  }
};

// Edit and insert both count, since the row takes values in either. Code that must tell a new
// admission from a stored one compares the state with dsInsert or dsEdit itself.
bool Editing(const TKorDataSet& ds)
{
  return ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert;
}


// Both ends are included: Sayilar(1, 4) gives 1, 2, 3, 4. The list goes beside a list of captions
// and pairs with it by position, so the range at a call has to grow when a caption is added.
QVariantList Sayilar(int ilk, int son)
{
  QVariantList r;
  for (int i = ilk; i <= son; ++i)
    r << i;
  return r;
}

// Keeps the order of the list, because the callers put Sayilar(1, 16) and Sayilar(1, 10) beside
// the texts. Those ranges are written by hand and have to follow the lengths of ProvizyonTipleri
// and TakipTipleri.
QStringList ListeMetinleri(const TProvizyonListesi& l)
{
  QStringList r;
  for (const TProvizyonSecenek& s : l)
    r << s.Metin;
  return r;
}

// The object name is not decoration: widgets are found again by name, as FormShow does with its
// buttons. A width of 0 leaves the size to the layout.
QLineEdit* Metin(QWidget* parent, const char* name, int genislik = 0)
{
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  if (genislik > 0)
    e->setMinimumWidth(genislik);
  return e;
}

// Aqua marks a box that is not typed into; its text stays as readable as an open box's.
void Boya(QWidget* w, bool aqua)
{
  // The colours to go back to come from the application, not from the widget, whose own palette
  // may still be aqua from an earlier call. That is what lets Boya(w, false) undo Boya(w, true)
  // however often the lock changes.
  const QPalette uyg = QApplication::palette();
  QPalette p = w->palette();
  // A locked box is also disabled, so the Disabled group has to be set as well; it takes the
  // Active text colour on aqua instead of the usual pale one. Base serves the line edits, while
  // several styles draw a combo box from the Button roles.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(g, QPalette::Base, aqua ? kAqua : uyg.color(g, QPalette::Base));
    p.setColor(g, QPalette::Button, aqua ? kAqua : uyg.color(g, QPalette::Button));
    p.setColor(g, QPalette::Text, aqua ? uyg.color(QPalette::Active, QPalette::Text) : uyg.color(g, QPalette::Text));
    p.setColor(g, QPalette::ButtonText,
               aqua ? uyg.color(QPalette::Active, QPalette::ButtonText) : uyg.color(g, QPalette::ButtonText));
  }
  w->setPalette(p);
  w->setAutoFillBackground(aqua);
}

// One box of the header, its labels beside its editors.
QFormLayout* HastaM3FKutu(QWidget* parent, const QString& baslik, const char* name, QGroupBox*& box)
{
  // The caller gets two things: the layout as the result and the box through the reference. It
  // needs the box first, as the parent of the editors that it then adds to the layout as rows.
  box = new QGroupBox(baslik, parent);
  box->setObjectName(QString::fromLatin1(name));
  auto* f = new QFormLayout(box);
  f->setContentsMargins(4, 4, 4, 4);
  f->setVerticalSpacing(2);
  return f;
}

// Equal stretch halves a row between two editors. A caller can still change the shares through the
// returned layout, as the name row does with 2 to 3.
QHBoxLayout* Yanyana(std::initializer_list<QWidget*> ws)
{
  auto* h = new QHBoxLayout;
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  for (QWidget* w : ws)
    h->addWidget(w, 1);
  return h;
}

// For the blocks round the provision request, which catch any standard exception and not only
// EKorError.
QString HataMetniStd(const std::exception& e)
{
  return KorUserMessage(e);
}

}  // namespace

// Private state of the form and its listener on QueryF. Each notification ends in the same call,
// because DurumDegisti works everything out again from the row and need not know what changed. F
// is a back pointer and is not owned.
struct TFormHastaM3F::Impl : TKorDataSetObserver {
  TFormHastaM3F* F;
  TDM& dm;
  Soap::TSoapClient HTTPRIO1;
  bool Kilitli = false;                             // the provision fields are locked
  bool TakipNoAcik = false;                         // Shift + double-click opened the follow-up number
  bool VarsayilanlarEklendi = false;                // the department's defaults went in
  QList<QWidget*> ProvizyonEditorleri;              // locked once a provision is there
  QList<QLineEdit*> SaltOkunur;                     // never typed into
  // The entries stay null until EpikrizKur has run, and FormShow hands the array on in that state
  // too.
  std::array<QLabel*, 9> EpikrizBasliklari{};       // the discharge-summary headings 1 … 9 (once made)
  bool EpikrizKuruldu = false;                      // the discharge-summary texts made
  QHash<int, QString> BolumAdlari, PersonelAdlari;  // as the last showing read them, for the lines' names

  Impl(TFormHastaM3F* f, TDM& d) : F(f), dm(d) {}

  void DataSetReset(TKorDataSet&) override { F->DurumDegisti(); }
  void StateChanged(TKorDataSet&) override { F->DurumDegisti(); }
  void RowChanged(TKorDataSet&, int) override { F->DurumDegisti(); }
  void CursorMoved(TKorDataSet&, int) override { F->DurumDegisti(); }

  // H reads a column of the admission and K one of the patient, by name at each call. The query
  // concerned has to be open, so callers test Active first, and for K also IsEmpty.
  TKorField H(const char* alan) { return F->QueryF.FieldByName(QString::fromLatin1(alan)); }
  TKorField K(const char* alan) { return F->QKimlik.FieldByName(QString::fromLatin1(alan)); }
};

// The order matters. The base class has to exist before Dm() can be asked, the queries get their
// connection and SQL before anything opens them, and Olustur makes the editors before the observer
// is added. An earlier notification would reach DurumDegisti while the editors it sets are not
// there yet.
TFormHastaM3F::TFormHastaM3F(QWidget* parent, TDM* dm)
    : TFormQueryF(parent, dm), d(std::make_unique<Impl>(this, *static_cast<TDM*>(Dm())))
{
  setObjectName(QStringLiteral("FormHastaM3F"));
  setWindowTitle(QStringLiteral("Protokol Kayıt"));
  GomuluForm = false;
  // The visit record grows with its window.
  layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  TDM& m = d->dm;
  // These six only feed lists, the patient's box and the extra tabs, so they are read-only.
  // Changes to the admission go through QueryF, and the patient is changed on a screen of its own.
  for (TKorQuery* q : {&QKimlik, &QBolum, &QDoktor, &QSosyalGuvence, &QOzellikler, &QSeans}) {
    q->Connection = &m.AppConnection;
    q->ReadOnly = true;
  }
  QKimlik.Name = QStringLiteral("QKimlik");
  QKimlik.SQL = HastaM3Islem::KimlikSql();
  QBolum.SQL = HastaM3Islem::BolumSql();
  QDoktor.SQL = HastaM3Islem::DoktorSql();
  QSosyalGuvence.SQL = HastaM3Islem::SosyalGuvenceSql();
  QOzellikler.SQL = HastaM3Islem::OzelliklerSql();
  QSeans.SQL = HastaM3Islem::SeansSql();
  QueryEsitle(m.HstKabul);
  CloseAfterSave = false;
  GecmisGosteriliyor = false;
  Olustur();
  QueryF.AddObserver(d.get());
  Soap::AttachSoapLog(d->HTTPRIO1, Provizyon::LogTuru(), Soap::TSoapLogStyle::Reception());
}

TFormHastaM3F::~TFormHastaM3F()
{
  // The observer goes first, so that nothing closed or deleted below can call DurumDegisti on a
  // form that is being taken apart.
  QueryF.RemoveObserver(d.get());
  delete Sekmeler;
  // The details page's layout is stored while its rows are still open.
  if (FrameIslemAyrintisi)
    FrameIslemAyrintisi->DuzenKaydet();
  if (FrameMuayeneBilgisi)
    FrameMuayeneBilgisi->AlinanHizmetler().Close();
  // They hold the admission and the patient rows: they go before those do.
  delete FormTanilarG1;
  // Left to Qt, child widgets would be deleted in the base destructor, after this class's own
  // members such as QKimlik. The details page was built with a reference to FrameMuayeneBilgisi,
  // so it has to go before that frame.
  delete FrameIslemAyrintisi;
  delete FrameMuayeneBilgisi;
}

// Builds the window once, from top to bottom. The editors of the header are made first and bound
// to their columns in one table after them, so a new editor must exist before that table is
// reached. Several pages are only created empty here and get their contents when they are first
// needed.
void TFormHastaM3F::Olustur()
{
  auto* main = new QVBoxLayout(GroupBox1);
  main->setContentsMargins(4, 4, 4, 4);
  GroupBox1->setFlat(true);
  auto* baslik = new TBaslikAlani(GroupBox1);
  PanelUst = new QWidget(baslik);
  PanelUst->setObjectName(QStringLiteral("PanelUst"));
  auto* ust = new QHBoxLayout(PanelUst);
  ust->setContentsMargins(0, 0, 0, 0);
  baslik->Koy(PanelUst);
  main->addWidget(baslik);

  auto action = [this](const char* name, const QString& caption, const QString& hint) {
    return NewAction(this, name, caption, hint);
  };
  ActionKimlikDosya = action("ActionKimlikDosya", QStringLiteral("..."), QStringLiteral("Hasta dosyası"));
  ActionDefterNo = action("ActionDefterNo", QStringLiteral("..."), QStringLiteral("Sıradaki protokol numarası"));
  ActionBirimSec = action("ActionBirimSec", QStringLiteral("Birim seç"), QStringLiteral("Birim seç"));
  ActionIcdKodlari = action("ActionIcdKodlari", QStringLiteral("..."), QStringLiteral("Tanılar"));
  ActionProvizyon = action("ActionProvizyon", QStringLiteral("Takip No Al"), QStringLiteral("Provizyon al"));
  ActionProvizyonKDS =
      action("ActionProvizyonKDS", QStringLiteral("Takip No Al (KDS)"), QStringLiteral("Provizyon al (KDS kullanarak)"));
  ActionTakipGuncelle = action("ActionTakipGuncelle", QStringLiteral("Güncelle"), QStringLiteral("Takip güncelle"));
  connect(ActionKimlikDosya, &QAction::triggered, this, [this] { EditKimlikRefPropertiesButtonClick(); });
  connect(ActionDefterNo, &QAction::triggered, this, [this] { EditDEFTER_KAYIT_NODblClick(); });
  connect(ActionBirimSec, &QAction::triggered, this, [this] { EditBirimAdiPropertiesButtonClick(); });
  connect(ActionIcdKodlari, &QAction::triggered, this, [this] { cxDBButtonEdit1PropertiesButtonClick(); });
  connect(ActionProvizyon, &QAction::triggered, this, [this] { ActionProvizyonExecute(false); });
  connect(ActionProvizyonKDS, &QAction::triggered, this, [this] { ActionProvizyonExecute(true); });
  connect(ActionTakipGuncelle, &QAction::triggered, this, [this] { ActionTakipGuncelleExecute(); });

  // "Kimlik": all read-only.
  QGroupBox* kimlik = nullptr;
  auto* kf = HastaM3FKutu(PanelUst, QStringLiteral("Kimlik"), "GroupBoxKimlik", kimlik);
  // Only DBEdit4 and EditKimlikRef in this box are bound to the admission row. KimlikAc fills the
  // names, birth date, age, address and telephones from QKimlik, and DurumDegisti writes the
  // protocol number.
  DBEditProtokol = Metin(kimlik, "DBEditProtokol");
  EditKimlikRef = Metin(kimlik, "EditKimlikRef");
  EditAdi = Metin(kimlik, "EditAdi");
  EditSoyadi = Metin(kimlik, "EditSoyadi");
  DBEdit4 = Metin(kimlik, "DBEdit4");
  DBEdit6 = Metin(kimlik, "DBEdit6");
  EditBABA_ADI = Metin(kimlik, "EditBABA_ADI");
  EditHASTA_YAS_STR = Metin(kimlik, "EditHASTA_YAS_STR");
  EditHASTA_YAS_STR->setToolTip(QStringLiteral("Hastanın bugünkü yaşı"));
  MemoAdres = new QPlainTextEdit(kimlik);
  MemoAdres->setObjectName(QStringLiteral("MemoAdres"));
  MemoAdres->setReadOnly(true);
  MemoAdres->setMaximumHeight(44);
  EditCEPTEL = Metin(kimlik, "EditCEPTEL");
  EditEVTEL = Metin(kimlik, "EditEVTEL");
  auto* dosya = new QHBoxLayout;
  dosya->setSpacing(2);
  dosya->addWidget(EditKimlikRef, 1);
  dosya->addWidget(UcNoktaDugmesi(kimlik, ActionKimlikDosya, "BtnKimlikDosya", EditKimlikRef));
  kf->addRow(QStringLiteral("Protokol No"), DBEditProtokol);
  kf->addRow(QStringLiteral("Dosya"), dosya);
  // The birth date is read whole in any font, and a surname (often the longer name) gets
  // the larger share of its row.
  KorKutuSigdir(DBEdit6, QStringLiteral("00.00.0000"));
  auto* adSoyad = Yanyana({EditAdi, EditSoyadi});
  adSoyad->setStretch(0, 2);
  adSoyad->setStretch(1, 3);
  kf->addRow(QStringLiteral("Adı "), adSoyad);
  kf->addRow(QStringLiteral("TC/DT"), Yanyana({DBEdit4, DBEdit6}));
  kf->addRow(QStringLiteral("Baba"), Yanyana({EditBABA_ADI, EditHASTA_YAS_STR}));
  kf->addRow(QStringLiteral("Adres"), MemoAdres);
  kf->addRow(QStringLiteral("Tel."), Yanyana({EditCEPTEL, EditEVTEL}));
  for (QLineEdit* e : {DBEditProtokol, EditKimlikRef, EditAdi, EditSoyadi, DBEdit4, DBEdit6, EditBABA_ADI,
                       EditHASTA_YAS_STR, EditCEPTEL, EditEVTEL}) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);  // Enter and Tab pass them by
    Boya(e, true);
  }
  Boya(MemoAdres, true);
  MemoAdres->setFocusPolicy(Qt::ClickFocus);
  // Showing a row again can undo the read-only state of a bound box, so the bound ones are listed
  // here and DurumDegisti closes them again. The other boxes above are not bound and keep the
  // state just given.
  d->SaltOkunur = {DBEdit4, EditKimlikRef};
  KorKutuSigdir(DBEdit4, QStringLiteral("00000000000"));  // an identity number, whole
  EditCEPTEL->setMinimumWidth(110);
  ust->addWidget(kimlik, 3);

  // "Provizyon".
  auto* pf = HastaM3FKutu(PanelUst, QStringLiteral("Provizyon"), "GroupBoxProvizyon", GroupBoxProvizyon);
  QGroupBox* pv = GroupBoxProvizyon;
  EditBasvuruNo = Metin(pv, "EditBasvuruNo");
  EditTakipNo = Metin(pv, "EditTakipNo");
  EditTakipNo->installEventFilter(this);
  cxButton4 = new QToolButton(pv);
  cxButton4->setObjectName(QStringLiteral("cxButton4"));
  // A drop-down of its own: a locked provision still offers "Takip No Al (KDS)" and "Güncelle".
  cxButton4->setText(QStringLiteral("Takip No Al"));
  cxButton4->setToolTip(QStringLiteral("Provizyon al"));
  cxButton4->setPopupMode(QToolButton::InstantPopup);
  cxButton4->setToolButtonStyle(Qt::ToolButtonTextOnly);
  cxButton4->setMinimumWidth(cxButton4->sizeHint().width() + 16);
  auto* menu = new QMenu(cxButton4);
  menu->addAction(ActionProvizyon);
  menu->addAction(ActionProvizyonKDS);
  menu->addAction(ActionTakipGuncelle);
  cxButton4->setMenu(menu);
  auto* ust1 = new QHBoxLayout;
  ust1->setSpacing(2);
  ust1->addWidget(EditBasvuruNo, 1);
  ust1->addWidget(EditTakipNo, 1);
  ust1->addWidget(cxButton4);
  pf->addRow(ust1);
  EditSosyalGuvenlikKurumu = new QComboBox(pv);
  EditSosyalGuvenlikKurumu->setObjectName(QStringLiteral("EditSosyalGuvenlikKurumu"));
  EditMEDULA_CALISMA_DURUMU = KodKutusu(pv, "EditMEDULA_CALISMA_DURUMU",
                                        Metinler({"1:Çalışan", "2:Emekli", "3:SSK Kurum Personeli", "4:Diğer"}),
                                        Sayilar(1, 4), false);
  EditMEDULA_ESKI_TAKIP = Metin(pv, "EditMEDULA_ESKI_TAKIP");
  EditMEDULA_ESKI_TAKIP->setToolTip(QStringLiteral("Önceki takip no"));
  EditYakinlik = Metin(pv, "EditYakinlik");
  EditYakinlik->setToolTip(QStringLiteral("Yakınlık kodu"));
  EditProvizyonTipi = KodKutusu(pv, "EditProvizyonTipi", ListeMetinleri(ProvizyonTipleri()), Sayilar(1, 16), true);
  // These codes follow no run of numbers: 2 does not occur and three of them are letters. They are
  // written out in the order of the captions, eleven of each, so that the last caption goes with
  // "B".
  EditIstisnaiHal = KodKutusu(
      pv, "EditIstisnaiHal",
      Metinler({"1-Acil hal", "3-Bildirimi zorunlu bulaşıcı hastalık", "4-Kişiye yönelik koruyucu sağlık hizmeti",
                "5-Analık hali", "6-Afet ve savaş ile grev ve lokavt hali", "7-18 yaş altı çocuklar",
                "8-Tıbben başkasının bakımına muhtaç kişiler", "9-BKK na göre Borçlular", "I-İş kazası",
                "M-Meslek Hastalığı", "B-Madde Bağımlılığı"}),
      {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
       QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("I"), QStringLiteral("M"),
       QStringLiteral("B")},
      false);
  // "<Yok>" for Null first, and "<Yok>" for the empty text last.
  EditIstisnaiHal->insertItem(0, QStringLiteral("<Yok>"));
  EditIstisnaiHal->setItemData(0, true, KorNullRole);
  EditIstisnaiHal->addItem(QStringLiteral("<Yok>"), QString(QLatin1String("")));
  EditIstisnaiHal->setToolTip(QStringLiteral("İstisnai hal"));
  // Its longest case would claim a third of the screen's width for the row; the list shows
  // every case whole when it opens.
  EditIstisnaiHal->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  EditIstisnaiHal->setMinimumContentsLength(16);
  EditTakipTipi = KodKutusu(pv, "EditTakipTipi", ListeMetinleri(TakipTipleri()), Sayilar(1, 10), true);
  EditTedaviTuru = KodKutusu(pv, "EditTedaviTuru", Metinler({"Ayaktan tedavi", "Yatarak tedavi", "Günübirlik tedavi"}),
                             Sayilar(1, 3), false);
  EditTedaviTuru->setToolTip(QStringLiteral("Tedavi türü"));
  {
    const QStringList metin = Metinler({"Normal sorgu", "Diyaliz", "Fiziksel tedavi ve rehabilitasyon", "Kemik iliği",
                                        "Kök hücre nakli", "Ekstrakorporeal fotoferez tedavisi",
                                        "Hiperbarik oksijen tedavisi", "ESWL", "Ağız protez tedavisi", "Ketem",
                                        "Tüp bebek 1", "Tüp bebek 2", "Diş tedavisi", "Onkolojik tedavi",
                                        "Plazmaferez tedavisi", "ESWT", "Evde Bakım Hizmeti"});
    QVariantList deger;
    // The codes leave out 3, so a caption's place is not its code: "Kemik iliği" stands at index 3
    // but is stored as "4". Seventeen captions thus end at "17". The values are texts, unlike the
    // numbers used for EditTedaviTuru.
    for (int n : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17})
      deger << QString::number(n);
    EditTedaviTipi = KodKutusu(pv, "EditTedaviTipi", metin, deger, false);
    EditTedaviTipi->setToolTip(QStringLiteral("Tedavi tipi"));
  }
  EditMEDULA_YARDIM_HAKKI_ID = Metin(pv, "EditMEDULA_YARDIM_HAKKI_ID");
  EditMEDULA_YARDIM_HAKKI_ID->setToolTip(QStringLiteral("Yurtdışı yardım hakkı ID"));
  EditMEDULA_ADLI_VAKA_TRH = KorTarihSaatKutusuYeni(pv, QStringLiteral("EditMEDULA_ADLI_VAKA_TRH"), QStringLiteral("dd.MM.yyyy"), true);
  EditMEDULA_ADLI_VAKA_TRH->setToolTip(QStringLiteral("Adli vaka tarihi"));
  pf->addRow(QStringLiteral("Sos.Güv.Kurumu"), EditSosyalGuvenlikKurumu);
  pf->addRow(QStringLiteral("Çalışma Durumu"), EditMEDULA_CALISMA_DURUMU);
  pf->addRow(QStringLiteral("Önc.Tak./Yakınlık"), Yanyana({EditMEDULA_ESKI_TAKIP, EditYakinlik}));
  pf->addRow(QStringLiteral("Prov. Tipi/İst.Hal"), Yanyana({EditProvizyonTipi, EditIstisnaiHal}));
  pf->addRow(QStringLiteral("Takip Tipi"), EditTakipTipi);
  pf->addRow(QStringLiteral("Ted.Tür./Ted.Tipi"), Yanyana({EditTedaviTuru, EditTedaviTipi}));
  pf->addRow(QStringLiteral("YDYH/Vaka Trh."), Yanyana({EditMEDULA_YARDIM_HAKKI_ID, EditMEDULA_ADLI_VAKA_TRH}));
  // Being bound, these go into SaltOkunur, and DurumDegisti keeps them closed to typing;
  // EditTakipNo is the one it can open. They are not in ProvizyonEditorleri and stay aqua whether
  // or not the provision is locked.
  for (QLineEdit* e : {EditBasvuruNo, EditTakipNo, EditYakinlik, EditMEDULA_YARDIM_HAKKI_ID}) {
    Boya(e, true);
    e->setFocusPolicy(Qt::ClickFocus);
    d->SaltOkunur << e;
  }
  // The editors that QueryFSOS_GUV_REFChange disables and paints together. EditBolum is locked
  // with them there but handled by itself, as it sits in another box, while EditDoktor is
  // deliberately kept open.
  d->ProvizyonEditorleri = {EditSosyalGuvenlikKurumu, EditMEDULA_CALISMA_DURUMU, EditMEDULA_ESKI_TAKIP,
                            EditProvizyonTipi, EditIstisnaiHal, EditTakipTipi,
                            EditTedaviTuru, EditTedaviTipi, EditMEDULA_ADLI_VAKA_TRH};
  ust->addWidget(pv, 4);

  // "Muayene".
  QGroupBox* mua = nullptr;
  auto* mf = HastaM3FKutu(PanelUst, QStringLiteral("Muayene"), "GroupBoxMuayene", mua);
  EditTrh = KorTarihSaatKutusuYeni(mua, QStringLiteral("EditTrh"), QStringLiteral("dd.MM.yyyy"), true);
  EditSaat = Metin(mua, "EditSaat");
  KorSaatMetniKutusu(EditSaat, QStringLiteral("Saat"));
  EditSevkTarihi = KorTarihSaatKutusuYeni(mua, QStringLiteral("EditSevkTarihi"), QStringLiteral("dd.MM.yyyy"), true);
  EditSevkNo = Metin(mua, "EditSevkNo");
  DBDateEdit3 = KorTarihSaatKutusuYeni(mua, QStringLiteral("DBDateEdit3"), QStringLiteral("dd.MM.yyyy"), true);
  DBEdit8 = Metin(mua, "DBEdit8");
  EditDEFTER_KAYIT_NO = Metin(mua, "EditDEFTER_KAYIT_NO");
  EditDEFTER_KAYIT_NO->installEventFilter(this);
  EditBolum = new QComboBox(mua);
  EditBolum->setObjectName(QStringLiteral("EditBolum"));
  EditDoktor = new QComboBox(mua);
  EditDoktor->setObjectName(QStringLiteral("EditDoktor"));
  EditDoktor->setToolTip(QStringLiteral("Doktor Adı Soyadı"));
  // Holds at most one entry, the row's own unit, put there by BirimDoldur. Another unit is chosen
  // through ActionBirimSec and not from the drop-down.
  EditBirimAdi = new QComboBox(mua);
  EditBirimAdi->setObjectName(QStringLiteral("EditBirimAdi"));
  EditBirimAdi->setMinimumWidth(150);
  EditICDKodlari = Metin(mua, "EditICDKodlari");
  Boya(EditICDKodlari, true);
  d->SaltOkunur << EditICDKodlari;
  EditTriaj = KodKutusu(mua, "EditTriaj", Metinler({"S: Sarı", "Y: Yeşil", "K: Kırmızı"}),
                        {QStringLiteral("S"), QStringLiteral("Y"), QStringLiteral("K")}, true);
  // The codes start at 0 here, unlike the neighbouring lists: "Muayene" is 0 and "Radyoloji" is 3.
  EditGelisNedeni = KodKutusu(mua, "EditGelisNedeni", Metinler({"Muayene", "Kontrol", "Laboratuvar", "Radyoloji"}),
                              Sayilar(0, 3), false);
  EditOzelKod = Metin(mua, "EditOzelKod");
  BuyukHarfKutusu(EditOzelKod);
  EditOzelKod->installEventFilter(this);
  auto* defter = new QHBoxLayout;
  defter->setSpacing(2);
  defter->addWidget(EditDEFTER_KAYIT_NO, 1);
  defter->addWidget(UcNoktaDugmesi(mua, ActionDefterNo, "DBEdit7", EditDEFTER_KAYIT_NO));
  auto* birim = new QHBoxLayout;
  birim->setSpacing(2);
  birim->addWidget(EditBirimAdi, 1);
  auto* birimBtn = new QToolButton(mua);
  birimBtn->setObjectName(QStringLiteral("BtnBirimSec"));
  birimBtn->setDefaultAction(ActionBirimSec);
  birim->addWidget(birimBtn);
  KorKutuDugmesi(EditBirimAdi, birimBtn);
  auto* icd = new QHBoxLayout;
  icd->setSpacing(2);
  icd->addWidget(EditICDKodlari, 1);
  icd->addWidget(UcNoktaDugmesi(mua, ActionIcdKodlari, "cxDBButtonEdit1", EditICDKodlari));
  mf->addRow(QStringLiteral("Tarih / Saat"), Yanyana({EditTrh, EditSaat}));
  mf->addRow(QStringLiteral("Sevk Kağıdı Trh/No"), Yanyana({EditSevkTarihi, EditSevkNo}));
  mf->addRow(QStringLiteral("Kurum Tarihi/No"), Yanyana({DBDateEdit3, DBEdit8}));
  mf->addRow(QStringLiteral("Poliklinik Protokol"), defter);
  mf->addRow(QStringLiteral("Bölüm"), EditBolum);
  mf->addRow(QStringLiteral("Doktor"), EditDoktor);
  mf->addRow(QStringLiteral("Çalıştığı Kurum"), birim);
  mf->addRow(QStringLiteral("ICD Kodları"), icd);
  mf->addRow(QStringLiteral("Triaj Beyanı"), EditTriaj);
  mf->addRow(QStringLiteral("Geliş Nedeni"), EditGelisNedeni);
  mf->addRow(QStringLiteral("Grup Kodu"), EditOzelKod);
  ust->addWidget(mua, 3);

  LabelMesaj = new QLabel(PanelUst);
  LabelMesaj->setObjectName(QStringLiteral("LabelMesaj"));
  LabelMesaj->setWordWrap(true);
  LabelMesaj->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  LabelMesaj->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  LabelMesaj->hide();
  ust->addWidget(LabelMesaj, 1);

  // The link carries these columns between the row and the boxes: StoreEdits writes the boxes into
  // the row, and Refresh shows the row. Hence the pattern in the methods below, which store before
  // they read or change the row and refresh after they have set a column. The discharge-summary
  // memos join the link later, in EpikrizKur.
  for (auto [w, alan] : std::initializer_list<std::pair<QWidget*, const char*>>{
           {EditBasvuruNo, "MEDULA_BASVURU_NO"},
           {EditTakipNo, "MEDULA_TAKIP_NO"},
           {DBEdit4, "MEDULA_TCKIMLIK"},
           {EditKimlikRef, "KIMLIK_REF"},
           {EditSosyalGuvenlikKurumu, "SOS_GUV_REF"},
           {EditMEDULA_CALISMA_DURUMU, "MEDULA_CALISMA_DURUMU"},
           {EditMEDULA_ESKI_TAKIP, "MEDULA_ESKI_TAKIPNO"},
           {EditYakinlik, "MEDULA_YAKINLIK"},
           {EditProvizyonTipi, "MEDULA_PROV_TURU"},
           {EditIstisnaiHal, "MEDULA_ISTISNAI"},
           {EditTakipTipi, "MEDULA_TAKIP_TURU"},
           {EditTedaviTuru, "MEDULA_TEDAVI_TURU"},
           {EditTedaviTipi, "MEDULA_TEDAVI_TIPI"},
           {EditMEDULA_YARDIM_HAKKI_ID, "MEDULA_YARDIM_HAKKI_ID"},
           {EditMEDULA_ADLI_VAKA_TRH, "MEDULA_ADLI_VAKA_TRH"},
           {EditTrh, "TRH"},
           {EditSaat, "SAAT"},
           {EditSevkTarihi, "SEVK_KAG_TRH"},
           {EditSevkNo, "SEVK_KAG_NO"},
           {DBDateEdit3, "SEVK_KURUM_TRH"},
           {DBEdit8, "SEVK_KURUM_NO"},
           {EditDEFTER_KAYIT_NO, "DEFTER_KAYIT_NO"},
           {EditBolum, "BOLUM_REF"},
           {EditDoktor, "DOKTOR_REF"},
           {EditBirimAdi, "BIRIM_REF"},
           {EditICDKodlari, "ICD_KODLARI"},
           {EditTriaj, "MEDULA_TRIAJ"},
           {EditGelisNedeni, "GEL_NEDEN"},
           {EditOzelKod, "OZEL_KOD"}})
    QueryFSrc->Bind(w, QLatin1String(alan));
  // The social security is stored as soon as it is chosen.
  connect(EditSosyalGuvenlikKurumu, &QComboBox::activated, this, [this] {
    // The activated signal comes only from a choice by the user, so refilling the list in FormShow
    // cannot post anything. A row still being inserted is not posted here either; it takes the
    // choice and waits for the save.
    try {
      QueryFSrc->StoreEdits();
      if (Editing(QueryF) && QueryF.State() == TDataSetState::dsEdit)
        PostVeDuzenle();
    } catch (const EKorError& e) {
      Prompter().Error(HataMetni(e));
    }
    // Runs after a failed post as well, so that the lock and the provision button follow the value
    // the row holds now.
    QueryFSOS_GUV_REFChange();
  });

  // The tabs.
  PageControlIslem = new QTabWidget(GroupBox1);
  PageControlIslem->setObjectName(QStringLiteral("PageControlIslem"));
  main->addWidget(PageControlIslem, 1);
  auto sayfa = [this](const char* name, const QString& caption) {
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    PageControlIslem->addTab(w, caption);
    return w;
  };
  TabSheetMuayene = sayfa("TabSheetMuayene", QStringLiteral("Muayene &Bilgisi"));
  sayfa("TabSheetEpikriz", QStringLiteral("Epikriz"));  // its texts: EpikrizKur
  TabSheetGecmis = sayfa("TabSheetGecmis", QStringLiteral("Geçm&iş"));
  QWidget* islemAyrintisi = sayfa("TabSheetMedulaAyrinti", QStringLiteral("İşlem Ayrıntısı"));
  TabSheetSeanslar = sayfa("TabSheetSeanslar", QStringLiteral("Seanslar"));
  sayfa("TabSheetSaglikNet", QStringLiteral("Sağlık Net"));
  TabSheetTanilar = sayfa("TabSheetTanilar", QStringLiteral("Tanılar"));
  sayfa("TabSheetRaporlar", QStringLiteral("Raporlar"));
  sayfa("TabSheetReceteler", QStringLiteral("E-Reçeteler"));
  sayfa("TabSheetOzellikler", QStringLiteral("Özellikler"));
  sayfa("TabSheetBelgeler", QStringLiteral("Belgeler"));
  // Only the services and the diagnoses are worked here so far.
  for (int i = 0; i < PageControlIslem->count(); ++i) {
    QWidget* p = PageControlIslem->widget(i);
    PageControlIslem->setTabEnabled(i, p == TabSheetMuayene || p == TabSheetTanilar || p == islemAyrintisi);
  }

  // Made at once, unlike the details page, because FormShow and Kaydet use this frame without
  // testing for it and the details page is built upon it.
  FrameMuayeneBilgisi = new TFrameMuayeneBilgisi(TabSheetMuayene, d->dm);
  TabSheetMuayene->layout()->addWidget(FrameMuayeneBilgisi);
  // The tabs name their rows from this record's look-ups, read at each showing, and read the
  // lines when it shows.
  FrameMuayeneBilgisi->Baglan(&QueryF, &QKimlik, false);
  // There are three kinds of answer: nothing when the look-up is closed, lacks a column or has no
  // such reference; -1 when the row is there but its price type is null; otherwise the type
  // itself. The rows are read by position, which leaves the current row of QSosyalGuvence where
  // Locate put it.
  FrameMuayeneBilgisi->FiyatTuru = [this](const QVariant& SosGuvRef) -> std::optional<int> {
    const int r = QSosyalGuvence.FindField(QStringLiteral("REF")), t = QSosyalGuvence.FindField(QStringLiteral("FIYAT_TURU"));
    if (!QSosyalGuvence.Active() || r < 0 || t < 0)
      return std::nullopt;
    for (int i = 0; i < QSosyalGuvence.RecordCount(); ++i)
      if (const QVariant v = QSosyalGuvence.ValueAt(i, r); !v.isNull() && v.toLongLong() == SosGuvRef.toLongLong()) {
        const QVariant tur = QSosyalGuvence.ValueAt(i, t);
        return tur.isNull() ? -1 : tur.toInt();
      }
    return std::nullopt;
  };
  // "İşlem Ayrıntısı" is made when its tab first shows.
  connect(PageControlIslem, &QTabWidget::currentChanged, this, [this, islemAyrintisi] {
    if (PageControlIslem->currentWidget() == islemAyrintisi && !FrameIslemAyrintisi) {
      FrameIslemAyrintisi = new TFrameIslemAyrintisi(islemAyrintisi, d->dm, *FrameMuayeneBilgisi);
      islemAyrintisi->layout()->addWidget(FrameIslemAyrintisi);
      FrameIslemAyrintisi->Baglan(&QueryF, &QKimlik, false);
      // The last FormShow may have run before this page existed, so the names it read were kept in
      // d. Once the page is there, FormShow gives it the new names directly.
      FrameIslemAyrintisi->Adlar(d->BolumAdlari, d->PersonelAdlari);
      // The boxes are read when the function is called, not now, so the name is that of the
      // patient shown at that moment.
      FrameIslemAyrintisi->HastaAdi = [this] { return EditAdi->text() + QLatin1Char(' ') + EditSoyadi->text(); };
      // Qt leaves a child hidden when it is added to a parent that is already visible, so it has
      // to be shown explicitly.
      FrameIslemAyrintisi->show();
      TFormOrj::KeysAsShown(FrameIslemAyrintisi);
    }
  });

  // The diagnoses of the admission: their list is made when its tab first shows.
  connect(PageControlIslem, &QTabWidget::currentChanged, this, [this] {
    if (PageControlIslem->currentWidget() == TabSheetTanilar)
      TanilarListesi();
  });

  // The buttons whose screens come later stay visible but disabled.
  auto* bar = qobject_cast<QHBoxLayout*>(Panel1->layout());
  // The base form's buttons get new names because BtnKapat takes the name "BtnVazgec" below, and a
  // search by name returns a single widget.
  BtnKaydet->setObjectName(QStringLiteral("BtnKaydet2"));
  BtnVazgec->setObjectName(QStringLiteral("BtnVazgec2"));
  // Counting from 1 leaves the bar's first item in its place. The eight buttons then follow in the
  // order of the table, "Yazdır" at 1 and "Vezne" at 8.
  int at = 1;
  for (auto [name, caption, hint] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
           {"ButtonYazdir", "Yazdır", "Epikriz önizleme"},
           {"BtnBarkod", "Barkod", "Barkod yazdır"},
           {"BtnTaburcu", "Taburcu", ""},
           {"BtnLabSonuc", "Lab.Sonuçları", "Laboratuvar sonuçlarını girme"},
           {"BtnLabRapor", "Lab.Rapor", "Laboratuvar sonuçlarını görme"},
           {"BtnFtrRaporu", "FTR Raporu", "FTR raporu düzenle/görüntüle"},
           {"BtnFtrPlanlama", "FTR Planlama", ""},
           {"BtnVezne", "Vezne", ""}}) {
    auto* b = new QPushButton(QString::fromUtf8(caption), Panel1);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromUtf8(hint));
    b->setEnabled(false);
    // An auto-default button would answer Enter in a dialog, while this form uses Enter to move
    // from editor to editor.
    b->setAutoDefault(false);
    bar->insertWidget(at++, b);
  }
  ActionFtrRaporu = action("ActionFtrRaporu", QStringLiteral("FTR Raporu"), QStringLiteral("FTR raporu düzenle/görüntüle"));
  ActionFtrPlanlama = action("ActionFtrPlanlama", QStringLiteral("FTR Planlama"), QString());
  BtnKapat = new QPushButton(QStringLiteral("&Kapat"), Panel1);
  BtnKapat->setObjectName(QStringLiteral("BtnVazgec"));
  BtnKapat->hide();
  connect(BtnKapat, &QPushButton::clicked, this, [this] { close(); });
  // Made last, because it receives the form itself and needs the pages and editors to be in place.
  Sekmeler = new THastaM3FSekmeler(this, d->dm);
  resize(1240, 760);
}

// The discharge-summary texts, made when their tab is first chosen (a visit record opens on its
// services, and most are closed without them); their headings come from the settings then and
// at every show.
void TFormHastaM3F::EpikrizKur()
{
  // Later calls do nothing, so a caller need not know whether the texts exist. Building them twice
  // would bind each column to two memos.
  if (d->EpikrizKuruldu)
    return;
  d->EpikrizKuruldu = true;
  QWidget* epikriz = findChild<QWidget*>(QStringLiteral("TabSheetEpikriz"));
  auto* scroll = new QScrollArea(epikriz);
  scroll->setObjectName(QStringLiteral("ScrollBox1"));
  scroll->setWidgetResizable(true);
  scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes from text to text; the box scrolls to each
  auto* in = new QWidget(scroll);
  auto* el = new QVBoxLayout(in);
  // heading number (0: none), caption, memo, field
  const std::initializer_list<std::tuple<int, const char*, const char*, const char*>> memos{
      {1, "Şikayeti", "MemoSikayet", "SIKAYET"},
      {8, "Hikayesi", "cxDBMemo3", "HIKAYE"},
      {6, "Özgeçmiş", "cxDBMemo1", "OZGECMIS"},
      {7, "Soygeçmiş", "cxDBMemo2", "SOYGECMIS"},
      {9, "Alışkanlıklar", "cxDBMemo4", "ALISKANLIKLAR"},
      {2, "Fiziki Muayene", "cxDBMemo5", "FIZIK_MUAYENE"},
      {3, "Tedavi/Ameliyat", "cxDBMemo6", "TEDAVI"},
      {4, "Öneriler", "cxDBMemo7", "ONERILER"},
      {5, "Ameliyat Bilgisi", "cxDBMemo8", "AMELIYAT_ACK"},
      {0, "Doktorun Notu (Bu bilgi medulaya gönderilmez)", "cxDBMemo9", "DIGER_NOTLAR"}};
  for (const auto& [baslik, cap, memo, alan] : memos) {
    auto* l = new QLabel(QString::fromUtf8(cap), in);
    // Headings are numbered 1 to 9 and the array counts from 0, so "Hikayesi" with number 8 goes
    // into slot 7. The numbers do not follow the order on the screen. The doctor's note has 0: its
    // caption is fixed and it takes no slot.
    if (baslik > 0) {
      l->setObjectName(QStringLiteral("LabelEpikrizBaslik%1").arg(baslik));
      d->EpikrizBasliklari[size_t(baslik - 1)] = l;
    }
    auto* m = new QPlainTextEdit(in);
    m->setObjectName(QString::fromLatin1(memo));
    m->setMinimumHeight(60);
    m->setTabChangesFocus(true);  // Enter makes a new line; Tab goes on to the next text
    el->addWidget(l);
    el->addWidget(m);
    QueryFSrc->Bind(m, QLatin1String(alan));
  }
  scroll->setWidget(in);
  epikriz->layout()->addWidget(scroll);
  // FormShow may have set the headings before these labels existed, so they are set here once
  // more. Without an open row there is no doctor to read them for, and the next showing does it.
  if (QueryF.Active())
    EpikrizBaslikAyarla(d->EpikrizBasliklari, QueryF.FieldByName(QStringLiteral("DOKTOR_REF")).AsInteger(), d->dm.AppConnection,
                        CurrentParam);
}

void TFormHastaM3F::SetHastaKabulRef(int Ref)
{
  // Zero and negative references are ignored, and the form keeps the row it has.
  if (Ref > 0)
    KayitDegistir(Ref);
}

QStringList TFormHastaM3F::HastaAdiSoyadi() { return KayitliHastaAdi(QueryF, QKimlik); }

void TFormHastaM3F::resizeEvent(QResizeEvent* e)
{
  TFormQueryF::resizeEvent(e);
  // The message may use what is left to the right of its own position, less 10, but never under
  // 50. In a header 1200 wide a label at 1000 gets 190; at 1180 only 10 would be left, so it gets
  // 50 and wraps.
  if (LabelMesaj && PanelUst)
    LabelMesaj->setMaximumWidth(std::max(50, PanelUst->width() - LabelMesaj->x() - 10));
}

// Olustur installed this filter on three boxes. Returning true ends the double-click here, so the
// line edit does not also select a word. On EditTakipNo a double-click without Shift falls through
// and selects as usual; with Shift it switches typing on, and the next one switches it off.
bool TFormHastaM3F::eventFilter(QObject* o, QEvent* e)
{
  if (e->type() == QEvent::MouseButtonDblClick) {
    if (o == EditDEFTER_KAYIT_NO) {
      EditDEFTER_KAYIT_NODblClick();
      return true;
    }
    if (o == EditOzelKod) {
      EditOzelKodDblClick();
      return true;
    }
    if (o == EditTakipNo && (QApplication::keyboardModifiers() & Qt::ShiftModifier)) {
      d->TakipNoAcik = !d->TakipNoAcik;
      DurumDegisti();
      return true;
    }
  }
  return TFormQueryF::eventFilter(o, e);
}

// Sets the header's read-only boxes and the actions from the present row alone, with no memory of
// the state before. It runs inside notifications of QueryF, so it must not change the row or move
// in it, or it would call itself again.
void TFormHastaM3F::DurumDegisti()
{
  if (!ActionVazgec)
    return;
  // The field link shows every row anew: read-only stays read-only after it.
  for (QLineEdit* e : d->SaltOkunur)
    e->setReadOnly(!(e == EditTakipNo && d->TakipNoAcik));
  EditMEDULA_ESKI_TAKIP->setReadOnly(d->Kilitli);
  if (QueryF.Active() && !QueryF.IsEmpty() && QueryF.FindField(QStringLiteral("REF")) >= 0) {
    const TKorField ref = QueryF.FieldByName(QStringLiteral("REF"));
    // Grouped in the Turkish manner, so 12345 reads 12.345. A row without a reference yet shows an
    // empty box and not 0.
    DBEditProtokol->setText(ref.IsNull() ? QString() : QLocale(QLocale::Turkish).toString(ref.AsInteger()));
  } else {
    DBEditProtokol->clear();
  }
  const bool acik = QueryF.Active();
  const bool duzen = acik && Editing(QueryF);
  // On an open row exactly one of these two actions is enabled, and on a closed one neither is.
  ActionKaydet->setEnabled(duzen);
  ActionVazgec->setEnabled(acik && !duzen);
  // The registry is asked as well, so the entry is grey, and not merely without effect, when no
  // correction screen is registered.
  ActionTakipGuncelle->setEnabled(acik && !QueryF.IsEmpty() && TScreenRegistry::Has(kTakipDuzeltF));
}

// Works out whether the provision is locked from the social security's code and the row, then
// applies it to the editors. The observer on the row does not do this, so whoever changes the
// social security or the provision columns has to call it. DurumDegisti comes last because it
// reads d->Kilitli.
void TFormHastaM3F::QueryFSOS_GUV_REFChange()
{
  const QString kod = HastaM3Islem::MedulaKodu(QSosyalGuvence, QueryF);
  const bool takip = QueryF.Active() && !QueryF.FieldByName(QStringLiteral("MEDULA_TAKIP_NO")).AsString().trimmed().isEmpty();
  d->Kilitli = HastaM3Islem::ProvizyonKilitli(kod, QueryF);
  for (QWidget* w : d->ProvizyonEditorleri) {
    w->setEnabled(!d->Kilitli);
    Boya(w, d->Kilitli);
  }
  EditBolum->setEnabled(!d->Kilitli);
  Boya(EditBolum, d->Kilitli);
  // The doctor is always the window's colour and editable.
  EditDoktor->setEnabled(true);
  Boya(EditDoktor, false);
  // A new number can be asked for only on a current admission whose social security has a code and
  // which has no follow-up number yet. A number made of blanks counts as none.
  ActionProvizyon->setEnabled(!GecmisGosteriliyor && !kod.isEmpty() && !takip);
  DurumDegisti();
}

void TFormHastaM3F::BirimDoldur()
{
  // Clearing and filling the box changes its index, which must not be taken for a choice by the
  // user and written into the row.
  const QSignalBlocker blok(EditBirimAdi);
  EditBirimAdi->clear();
  if (const auto birim = HastaM3Islem::Birim(d->dm, QueryF))
    EditBirimAdi->addItem(birim->second, birim->first);
  // The entry for the row's unit exists only now, so the link has to look it up again. All bound
  // boxes are shown anew, so edits not yet in the row have to be stored before this method is
  // called.
  QueryFSrc->Refresh();
}

// The order of a showing counts. The look-up boxes are filled before BirimDoldur refreshes them,
// the patient is read before the message made from it, and the lines are loaded before a default
// service may join them. When the admission is not open, it stops after the lists.
void TFormHastaM3F::FormShow()
{
  PanelUst->setEnabled(true);
  TFormQueryF::FormShow();
  TDM& dm = d->dm;
  try {
    // The department and doctor lists of this showing; refilling a box is not typing into it.
    const QSignalBlocker b1(EditBolum), b2(EditDoktor), b3(EditSosyalGuvenlikKurumu), b4(EditBirimAdi);
    QBolum.Close();
    QBolum.Open();
    QDoktor.Close();
    QDoktor.Open();
    EditBolum->clear();
    for (int i = 0; i < QBolum.RecordCount(); ++i)
      EditBolum->addItem(QBolum.ValueAt(i, QBolum.FindField(QStringLiteral("ACK"))).toString(),
                         QBolum.ValueAt(i, QBolum.FindField(QStringLiteral("REF"))));
    EditDoktor->clear();
    for (int i = 0; i < QDoktor.RecordCount(); ++i)
      EditDoktor->addItem(QDoktor.ValueAt(i, QDoktor.FindField(QStringLiteral("ADSOY"))).toString(),
                          QDoktor.ValueAt(i, QDoktor.FindField(QStringLiteral("REF"))));
    const QHash<int, QString> bolumler = HastaM3Islem::BolumAdlari(QBolum), personel = HastaM3Islem::PersonelAdlari(QDoktor);
    FrameMuayeneBilgisi->BolumAdlari(bolumler);
    d->BolumAdlari = bolumler;
    d->PersonelAdlari = personel;
    if (FrameIslemAyrintisi)
      FrameIslemAyrintisi->Adlar(bolumler, personel);
    QSosyalGuvence.Close();
    QSosyalGuvence.Open();
    EditSosyalGuvenlikKurumu->clear();
    for (int i = 0; i < QSosyalGuvence.RecordCount(); ++i)
      EditSosyalGuvenlikKurumu->addItem(QSosyalGuvence.ValueAt(i, QSosyalGuvence.FindField(QStringLiteral("ACK"))).toString(),
                                        QSosyalGuvence.ValueAt(i, QSosyalGuvence.FindField(QStringLiteral("REF"))));
    BirimDoldur();  // which shows the row again
    QWidget* istenen = KorIstenenSayfa(PageControlIslem);
    PageControlIslem->setCurrentWidget(istenen ? istenen : TabSheetMuayene);
    KimlikAc();
    LabelMesaj->clear();
    LabelMesaj->hide();
    if (!QueryF.Active())
      return;
    bool bosArama = false;
    if (QueryF.State() == TDataSetState::dsInsert) {
      // A new admission has no stored reference for lines or diagnoses to belong to, so the tabs
      // stay disabled until Kaydet opens them.
      PageControlIslem->setEnabled(false);
      PanelUst->setEnabled(true);
      GroupBoxProvizyon->setEnabled(true);
      FrameMuayeneBilgisi->AlinanHizmetler().Close();
    } else {
      PageControlIslem->setEnabled(true);
      FrameMuayeneBilgisi->HizmetYukle();
      FrameMuayeneBilgisi->AramaKutusu()->clear();
      // The services' search is emptied below, unless the department's service is listed there
      // to be added (a first showing): one reading of the list, not two.
      bosArama = true;
    }
    // The patient's features marked for display, read with the patient.
    const QString mesaj = QKimlik.Active() && !QKimlik.IsEmpty() ? d->K("OZELLIK_MESAJI").AsString().trimmed() : QString();
    LabelMesaj->setText(mesaj);
    LabelMesaj->setVisible(!mesaj.isEmpty());
    // Given on showing, without the department warning: the user asked for nothing yet.
    if (QueryF.FieldByName(QStringLiteral("DEFTER_KAYIT_NO")).IsNull() && CurrentParam.OtomatikSiraVer == 1 &&
        QueryF.FieldByName(QStringLiteral("BOLUM_REF")).AsInteger() > 0)
      EditDEFTER_KAYIT_NODblClick();
    // This undoes the enabling done above: an earlier admission can be looked at but not changed.
    // The other branch is needed because a hidden tab stays hidden, and the same form may show a
    // current admission next time.
    if (GecmisGosteriliyor) {
      PageControlIslem->setEnabled(false);
      PanelUst->setEnabled(false);
      PageControlIslem->setTabVisible(PageControlIslem->indexOf(TabSheetGecmis), false);
      BtnKapat->setFocus();
    } else {
      PageControlIslem->setTabVisible(PageControlIslem->indexOf(TabSheetGecmis), true);
    }
    if (FrameMuayeneBilgisi->ComboHizmetSinif && FrameMuayeneBilgisi->ComboHizmetSinif->count() > 0)
      FrameMuayeneBilgisi->ComboHizmetSinif->setCurrentIndex(0);
    // Has to wait until QSosyalGuvence has been read again, since the code that decides the lock
    // is looked up there.
    QueryFSOS_GUV_REFChange();
    FrameMuayeneBilgisi->YeniGosterim();
    EpikrizBaslikAyarla(d->EpikrizBasliklari, QueryF.FieldByName(QStringLiteral("DOKTOR_REF")).AsInteger(), dm.AppConnection, CurrentParam);
    // Hidden first and shown again only if the row's department is found and passes the test
    // below. A department changed since the last showing therefore takes effect now.
    ActionFtrPlanlama->setVisible(false);
    ActionFtrRaporu->setVisible(false);
    for (const char* b : {"BtnFtrRaporu", "BtnFtrPlanlama"})
      if (auto* w = findChild<QWidget*>(QLatin1String(b)))
        w->setVisible(false);
    // The diagnoses are read while their tab shows; hidden, a list read before is let go, so
    // that no save writes the lists of rows it no longer shows.
    if (FormTanilarG1) {
      // The list gets the new reference and filter before it is opened, or it would read the
      // diagnoses of the admission shown before.
      TanilarBagla();
      if (auto* g = qobject_cast<TFormQueryG*>(FormTanilarG1)) {
        if (PageControlIslem->currentWidget() == TabSheetTanilar)
          g->KapatAc(true);
        else
          g->QueryG.Close();
      }
    }
    // Locate also makes the department the current row of QBolum, and the test and the defaults
    // below read from that row.
    if (QBolum.Locate(QStringLiteral("REF"), QueryF.FieldByName(QStringLiteral("BOLUM_REF")).Value())) {
      if (HastaM3Islem::FizikTedaviBolumu(QBolum)) {
        ActionFtrPlanlama->setVisible(true);
        ActionFtrRaporu->setVisible(true);
        for (const char* b : {"BtnFtrRaporu", "BtnFtrPlanlama"})
          if (auto* w = findChild<QWidget*>(QLatin1String(b)))
            w->setVisible(true);
      }
      // Once per screen: a tab shown again must not add the department's service again.
      if (IlkKayit && !d->VarsayilanlarEklendi) {
        // Set before the call, so that an error halfway does not make the next showing add the
        // same defaults a second time.
        d->VarsayilanlarEklendi = true;
        if (VarsayilanlariEkle(QBolum.FieldByName(QStringLiteral("VARSAYILAN_ICD")).AsString()))
          bosArama = false;
      }
    }
    // The second argument picks the kind of listing: -1 here to leave the list empty, 0 in Kaydet
    // to search by the text, and a positive reference in VarsayilanlariEkle for that one service.
    if (bosArama)
      FrameMuayeneBilgisi->HizmetGuncelle(QString(), -1);
    EnterAsTab = true;
    Sekmeler->Gosterildi();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormHastaM3F::KimlikAc()
{
  if (!QueryF.Active())
    return;
  const QVariant kimlikRef = QueryF.FieldByName(QStringLiteral("KIMLIK_REF")).Value();
  QKimlik.Close();
  // A null reference goes in as 0, so the query still runs. If it finds nobody, the boxes below
  // are emptied and do not keep the last patient.
  QKimlik.SetParam(QStringLiteral("KIMLIKREF"), kimlikRef.isNull() ? QVariant(0) : kimlikRef);
  QKimlik.Open();
  if (!QKimlik.IsEmpty() && Editing(QueryF)) {
    // While the admission can still be edited, missing patient data brings a warning and then the
    // patient's own screen. The patient is read again only if that screen ends with 1, and the
    // admission goes on either way. The unique_ptr deletes the screen at the end of the block,
    // although it has this form as its parent.
    if (const QString eksik = HastaM3Islem::EksikKimlikUyarisi(QKimlik); !eksik.isEmpty()) {
      Prompter().Warning(eksik);
      std::unique_ptr<QWidget> w(TScreenRegistry::Create(kKimlikF, this));
      if (auto* f = qobject_cast<TFormQueryF*>(w.get())) {
        f->QueryEsitle(d->dm.Kimlik);
        if (f->KayitDegistir(d->K("REF").AsInteger()) && f->exec() == 1) {
          QKimlik.Close();
          QKimlik.Open();
        }
      }
    }
    // The sessions are read when their tab shows.
    QSeans.Close();
    if (PageControlIslem->currentWidget() == TabSheetSeanslar)
      SeanslariOku();
    // Empty columns of the admission take the patient's values.
    HastaM3Islem::KimliktenTamamla(QueryF, QKimlik);
    // KimliktenTamamla wrote into the row and not into the boxes. Without this the boxes would
    // still look empty, and a later StoreEdits could put the old contents back.
    QueryFSrc->Refresh();
  }
  // The features' grids read them when their tab shows.
  QOzellikler.Close();
  if (const QString t = PageControlIslem->currentWidget() ? PageControlIslem->currentWidget()->objectName() : QString();
      t == QLatin1String("TabSheetOzellikler") || t == QLatin1String("TabSheetBelgeler"))
    OzellikleriOku();
  // The identity box shows the patient.
  auto goster = [this](QLineEdit* e, const char* alan) {
    e->setText(QKimlik.IsEmpty() ? QString() : d->K(alan).AsString());
    // setText leaves the cursor at the end, which would show only the tail of a long name in a
    // narrow box.
    e->setCursorPosition(0);
  };
  goster(EditAdi, "ADI");
  goster(EditSoyadi, "SOYADI");
  goster(EditBABA_ADI, "BABA_ADI");
  goster(EditHASTA_YAS_STR, "HASTA_YAS_STR");
  goster(EditCEPTEL, "CEPTEL");
  goster(EditEVTEL, "EVTEL");
  DBEdit6->setText(QKimlik.IsEmpty() || d->K("DOGTRH").IsNull() ? QString()
                                                                : d->K("DOGTRH").AsDate().toString(QStringLiteral("dd.MM.yyyy")));
  MemoAdres->setPlainText(QKimlik.IsEmpty() ? QString() : d->K("ADRES").AsString().trimmed());
}

void TFormHastaM3F::OzellikleriOku()
{
  // Closing comes before the test, so that without an admission the tab is empty and does not keep
  // the features of the patient before.
  QOzellikler.Close();
  if (!QueryF.Active() || QueryF.IsEmpty())
    return;
  const QVariant kimlikRef = QueryF.FieldByName(QStringLiteral("KIMLIK_REF")).Value();
  QOzellikler.SetParam(QStringLiteral("KART_REF"), kimlikRef.isNull() ? QVariant(0) : kimlikRef);
  QOzellikler.Open();
}

// Sessions belong to the admission and are asked for by its REF, whereas the features above go by
// the patient. Here too the old rows are closed before the test.
void TFormHastaM3F::SeanslariOku()
{
  QSeans.Close();
  if (!QueryF.Active() || QueryF.IsEmpty())
    return;
  QSeans.SetParam(QStringLiteral("HSTKABULREF"), QueryF.FieldByName(QStringLiteral("REF")).Value());
  QSeans.Open();
}

// Makes the diagnoses list at the first call and returns the same one afterwards; null means the
// screen is not registered. Besides the tab, VarsayilanlariEkle calls it, so the list may be made
// while its tab is not showing.
QWidget* TFormHastaM3F::TanilarListesi()
{
  if (FormTanilarG1)
    return FormTanilarG1;
  QWidget* w = TScreenRegistry::Create(kTanilarG, TabSheetTanilar);
  if (!w)
    return nullptr;
  // Stored before the binding, because TanilarBagla works on this member and not on an argument.
  // The list receives a pointer to QueryF, which is why the destructor deletes it by hand.
  // Embedding comes last, when the filter is already set.
  FormTanilarG1 = w;
  kTanilarHstKabulBagla.Invoke(w, QVariant::fromValue<TKorDataSet*>(&QueryF));
  TanilarBagla();
  if (auto* g = qobject_cast<TFormQueryG*>(w))
    g->KucukIkonlar();
  // Shown on its tab, it reads the admission's diagnoses.
  if (auto* o = qobject_cast<TFormOrj*>(w))
    TFormOrj::Embed(o, TabSheetTanilar);
  return w;
}

void TFormHastaM3F::TanilarBagla()
{
  if (!FormTanilarG1 || !QueryF.Active() || QueryF.IsEmpty())
    return;
  // Ties the list to the row now shown, and is repeated at each showing since the form can move to
  // another admission. For REF 812 the filter reads " TBL_TANILAR.HSTKABUL_REF = 812"; as the
  // number comes from AsInteger, only an integer can enter the SQL text.
  const int hstKabulRef = QueryF.FieldByName(QStringLiteral("REF")).AsInteger();
  kTanilarHstKabulRef.Set(FormTanilarG1, hstKabulRef);
  if (auto* g = qobject_cast<TFormQueryG*>(FormTanilarG1))
    g->BaslangicSartlari = QStringLiteral(" TBL_TANILAR.HSTKABUL_REF = ") + QString::number(hstKabulRef);
  kTanilarICDRefler.Set(FormTanilarG1, QueryF.FieldByName(QStringLiteral("ICD_REFLERI")).AsString());
  kTanilarICDKodlar.Set(FormTanilarG1, QueryF.FieldByName(QStringLiteral("ICD_KODLARI")).AsString());
}

// Adds the department's default diagnoses first, then its default service. The result speaks of
// the service alone: FormShow uses it to decide whether the service list should be left as it is,
// and diagnoses do not touch that list.
bool TFormHastaM3F::VarsayilanlariEkle(const QString& VarsayilanIcd)
{
  for (const QString& kod : HastaM3Islem::VarsayilanIcdKodlari(VarsayilanIcd))
    if (QWidget* t = TanilarListesi())
      kTanilarKodEkle.Invoke(t, kod);
  const int eklenecek = HastaM3Islem::VarsayilanHizmet(QBolum, QueryF);
  if (eklenecek <= 0)
    return false;
  // The pick list is narrowed to this one service, so that the adding below has just that row to
  // work on.
  FrameMuayeneBilgisi->HizmetGuncelle(QString(), eklenecek);
  FrameMuayeneBilgisi->HizmetEkle(false);
  return true;
}

// Stores the row in a transaction of its own and opens it again, so the user can go on typing. If
// Post throws, neither Commit nor Edit is reached; the callers catch the error and show it. The
// row has to be in edit or insert state when this is called.
void TFormHastaM3F::PostVeDuzenle()
{
  TDM& dm = d->dm;
  TKorTransaction islem(dm);
  QueryF.Post();
  islem.Commit();
  QueryF.Edit();
}

bool TFormHastaM3F::ActionKaydetExecute() { return Kaydet(true); }

// With Kullanici true the save is the user's own: the department is required, and a second visit
// within ten days has to be confirmed. The diagnoses button passes false and skips both, though
// not the check of the tabs. The result says whether the row was stored, so a later failure, such
// as in the provision, shows its message and still returns true.
bool TFormHastaM3F::Kaydet(bool Kullanici)
{
  // Taking the focus makes the editor being typed in finish its entry before StoreEdits reads the
  // boxes.
  BtnKaydet->setFocus();
  PageControlIslem->setEnabled(true);
  TDM& dm = d->dm;
  try {
    if (!QueryF.Active())
      return false;
    QueryFSrc->StoreEdits();
    if (!Sekmeler->KayitKontrol())
      return false;
    if (Kullanici) {
      if (d->H("BOLUM_REF").IsNull()) {
        Prompter().Error(QStringLiteral("Bölüm seçili değil. Önce bölümü seçiniz."));
        return false;
      }
      if (HastaM3Islem::TekrarGelisSayisi(dm, QueryF) > 0 && !Prompter().Confirm(QStringLiteral("Bu hasta bu sağlık merkezine son 10 gün içerisinde ikinci kez geliyor. "
                                                                                                "\r\rKayıt kabul edilsin mi?")))
        return false;
    }
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return false;
  }
  // Both are noted before the save, because afterwards the row is neither new nor modified any
  // more.
  const bool yeni = QueryF.State() == TDataSetState::dsInsert;
  const bool degisti = yeni || QueryF.Modified();
  if (!TFormQueryF::ActionKaydetExecute())
    return false;
  try {
    // The history names the key the row was stored under.
    if (degisti)
      dm.ChangeLog(TableName, SonKayitRef, false);
    FrameMuayeneBilgisi->HizmetYukle();
    if (yeni) {
      PageControlIslem->setEnabled(true);
      // The admission is stored by now, so a provision that was refused or failed still returns
      // true; the steps below are then left out.
      if (!ActionProvizyonExecute(false))
        return true;
      // The lists of the diagnoses as read; a list not read leaves the row's own.
      if (auto* g = qobject_cast<TFormQueryG*>(FormTanilarG1); g && g->QueryG.Active()) {
        // The list builds its two texts only when asked, so this call has to come before they are
        // read. The row can take them at once, because a provision that succeeded has left it in
        // edit.
        kTanilarListeOlustur.Invoke(FormTanilarG1);
        d->H("ICD_REFLERI").SetValue(kTanilarICDRefler.Get(FormTanilarG1));
        d->H("ICD_KODLARI").SetValue(kTanilarICDKodlar.Get(FormTanilarG1));
        PostVeDuzenle();
      }
    }
    // Kept as the starting point for EditOzelKodDblClick, which proposes the code that follows it.
    SonOzelKod = d->H("OZEL_KOD").AsString();
    DurumDegisti();
    FrameMuayeneBilgisi->HizmetGuncelle(FrameMuayeneBilgisi->AramaKutusu()->text(), 0);
  } catch (const std::exception& e) {
    Prompter().Error(HataMetniStd(e));
  }
  return true;
}

// Gives the next protocol number; reached from the button, the double-click and FormShow. It does
// nothing unless the row is being edited. The boxes are stored first, so that a department just
// chosen counts, and a false answer leads to the warning about the department.
void TFormHastaM3F::EditDEFTER_KAYIT_NODblClick()
{
  if (!QueryF.Active() || !Editing(QueryF))
    return;
  try {
    QueryFSrc->StoreEdits();
    if (!HastaM3Islem::DefterNoVer(d->dm, QueryF)) {
      Prompter().Warning(QStringLiteral("Otomatik protokol numarası için bölüm seçmiş olmalısınız!"));
      return;
    }
    QueryFSrc->Refresh();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormHastaM3F::EditOzelKodDblClick()
{
  if (!QueryF.Active() || !Editing(QueryF))
    return;
  // Takes the code one step after that of the last save and replaces what the column holds. It
  // reaches the database only with the next post.
  d->H("OZEL_KOD").SetValue(SonrakiSeri(SonOzelKod, 1));
  QueryFSrc->Refresh();
}

void TFormHastaM3F::EditBirimAdiPropertiesButtonClick()
{
  if (!QueryF.Active())
    return;
  QVariant v = d->H("BIRIM_REF").Value();
  if (TPickerRegistry::Pick(kKurumBirimSec, v) != 1)
    return;
  // The picker gives back either a whole row, whose first value is the reference, or the reference
  // alone. A list starting with 7 and a plain 7 both lead to 7, because toList of a single value
  // is empty.
  const QVariantList row = v.toList();
  const QVariant ref = row.isEmpty() ? v : row.at(0);
  try {
    QueryFSrc->StoreEdits();
    // A row that is only being viewed is opened for editing here, whereas the two number methods
    // above simply return.
    if (!Editing(QueryF))
      QueryF.Edit();
    d->H("BIRIM_REF").SetValue(ref);
    BirimDoldur();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormHastaM3F::cxDBButtonEdit1PropertiesButtonClick()
{
  // Diagnoses hang on the admission's REF, so a row being edited is stored before the tab is
  // opened. If that fails, the current tab stays and Kaydet has already shown the reason.
  if (QueryF.Active() && Editing(QueryF) && !Kaydet(false))
    return;
  PageControlIslem->setCurrentWidget(TabSheetTanilar);
}

void TFormHastaM3F::EditKimlikRefPropertiesButtonClick()
{
  if (!QueryF.Active())
    return;
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(kKimlikF, this));
  auto* f = qobject_cast<TFormQueryF*>(w.get());
  if (!f)
    return;
  f->QueryEsitle(d->dm.Kimlik);
  // The patient is read again only when the screen found the record and was closed with 1;
  // otherwise the boxes keep what they show.
  if (f->KayitDegistir(d->H("KIMLIK_REF").AsInteger()) && f->exec() == 1)
    KimlikAc();
}

bool TFormHastaM3F::ActionProvizyonExecute(bool KDS)
{
  // The focus passes through both boxes, so the editor that had it loses it and finishes its
  // entry, even if it was one of these two.
  EditTakipNo->setFocus();
  EditBasvuruNo->setFocus();
  TDM& dm = d->dm;
  try {
    if (!QueryF.Active())
      return false;
    QueryFSrc->StoreEdits();
    // A true answer is not a refusal: it means a request for the same person was made within the
    // last 15 minutes, and the user decides. Since && stops early, the question is not asked
    // otherwise.
    if (HastaM3Islem::ProvizyonOnKontrol(dm, QueryF, QSosyalGuvence, CurrentUser.UserType, QDateTime::currentDateTime()) &&
        !Prompter().Confirm(QStringLiteral("Aynı kişi için 15 dakika içerisinde 2. kez provizyon alıyorsunuz. "
                                           "\rTekrar tekrar provizyon almak istediğinize emin misiniz?")))
      return false;
    return ProvizyonAl(KDS);
  } catch (const std::exception& e) {
    Prompter().Error(HataMetniStd(e));
  }
  return false;
}

bool TFormHastaM3F::ProvizyonAl(bool KDS)
{
  if (!QBolum.Active())
    QBolum.Open();
  // Locate puts both look-ups on the admission's own rows, from which IstekBilgisi then takes its
  // values. If either is not found, the method returns false before any request is sent.
  if (!QBolum.Locate(QStringLiteral("REF"), d->H("BOLUM_REF").Value()) ||
      !QSosyalGuvence.Locate(QStringLiteral("REF"), d->H("SOS_GUV_REF").Value()))
    return false;
  TKorBeklemeImleci bekle;
  const HastaM3Islem::TProvizyonSonucu sonuc = HastaM3Islem::ProvizyonAl(
      d->HTTPRIO1, KDS, QueryF, HastaM3Islem::IstekBilgisi(QueryF, QSosyalGuvence, QBolum, QKimlik), QDateTime::currentDateTime());
  if (!sonuc.Uyari.isEmpty())
    Prompter().Warning(sonuc.Uyari);
  // The answer was written into QueryF, so it is posted straight away; a warning in it does not
  // prevent that. The messages and the lock come after the row is stored.
  PostVeDuzenle();
  if (sonuc.TakipGuncellendi)
    Prompter().Info(QStringLiteral("Takip no güncellendi. Başvuru numarasının güncellenmesi için Medula gönderim "
                                   "ekranından \"Takip No Oku\" işlemi yapmalısınız."));
  // A number that has just arrived can lock the provision fields and takes away the action for
  // asking again.
  QueryFSOS_GUV_REFChange();
  return true;
}

void TFormHastaM3F::ActionTakipGuncelleExecute()
{
  if (!QueryF.Active() || QueryF.IsEmpty())
    return;
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(kTakipDuzeltF, this));
  if (!w)
    return;
  // Fills one editor of the other screen and skips it when it is not there. In a combo box the
  // value is looked up as a stored code first; if no entry has it, it is set as text. Other
  // widgets take it through their text property.
  auto yaz = [&w](const TSeamChild<QWidget>& alan, const QString& deger) {
    if (auto* e = alan.Find(w.get())) {
      if (auto* c = qobject_cast<QComboBox*>(e)) {
        const int i = c->findData(deger);
        if (i >= 0)
          c->setCurrentIndex(i);
        else
          c->setCurrentText(deger);
      } else {
        e->setProperty("text", deger);
      }
    }
  };
  yaz(kTakipBasvuruNo, d->H("MEDULA_BASVURU_NO").AsString());
  yaz(kTakipTakipNo, d->H("MEDULA_TAKIP_NO").AsString());
  yaz(kTakipTedaviTipi, d->H("MEDULA_TEDAVI_TIPI").AsString());
  // The row keeps this type as a number from 1 to 16, whereas the correction screen is given the
  // code that Harf finds for it in ProvizyonTipleri.
  yaz(kTakipProvizyonTipi, Provizyon::Harf(ProvizyonTipleri(), d->H("MEDULA_PROV_TURU").Value()));
  if (auto* dlg = qobject_cast<QDialog*>(w.get())) {
    // Created with this form as its parent; the flag makes it a window of its own before exec
    // waits for it.
    dlg->setWindowFlags(Qt::Dialog);
    dlg->exec();
  }
}
