/*
 * Runs the admission desk: a clerk identifies a patient, fills in the visit and opens a new
 * admission, or searches the admissions list embedded below. Two layouts of the entry boxes are
 * built and one is shown; Alanlar hands the other methods the boxes of the layout in use. Leaving
 * the identity box reads the patient, choosing a department applies its defaults, and Girdi
 * gathers everything into one TBankoGirdi that goes to ProtokolCalistir after the texts have been
 * checked. Other screens are reached by name through registries and seams, so the desk also works
 * where one of them is absent.
 */
#include "BankoF.h"

#include "AdminWidgets.h"
#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorFillers.h"
#include "KorGirdi.h"
#include "KorPrompter.h"
#include "ProvizyonListeleri.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

TIBROVA_REGISTER_SCREEN(TFormBankoF)

namespace {
// Both screens are created by class name from TScreenRegistry instead of being included, so either
// can be missing at run time. The code that uses them therefore tests the registry or the returned
// pointer first.
const QString kListeSinifi = QStringLiteral("TFormHstKabulG");
const QString kYardimciSinifi = QStringLiteral("TFormMedulaYardimciF");
// What the desk hands its embedded admissions list and the MEDULA auxiliary screen by name.
const TSeamChild<QWidget> kListePanelFilter{"TFormBankoF", "TFormHstKabulG", "PanelFilter"};
const TSeamMethod<void()> kListeAramaTemizle{"TFormBankoF", "TFormHstKabulG", "AramaTemizle"};
const TSeamMethod<void()> kListeKriterleriTemizle{"TFormBankoF", "TFormHstKabulG", "KriterleriTemizle"};
const TSeamMethod<void()> kListeBulTamami{"TFormBankoF", "TFormHstKabulG", "BulTamami"};
const TSeamMethod<void(QVariantMap)> kListeAramaKriterleri{"TFormBankoF", "TFormHstKabulG", "AramaKriterleri"};
// The widget returned is how ActionYeniProtokolExecute finds the tab to bring forward: it climbs
// from it through the parents until one is a page of cxPageControl1.
const TSeamMethod<QWidget*(int, bool, bool)> kListePanelEkle{"TFormBankoF", "TFormHstKabulG", "PanelEkle"};
const TSeamChild<QAction> kListeBul{"TFormBankoF", "TFormHstKabulG", "ActionBul"};
const TSeamChild<QAction> kListeYenile{"TFormBankoF", "TFormHstKabulG", "ActionYenile"};
const TSeamMethod<void(QStringList, QString)> kYardimciSayfalar{"TFormBankoF", "TFormMedulaYardimciF", "TumSayafalariKapat"};
const TSeamPage kYardimciYurtdisi{"TFormBankoF", "TFormMedulaYardimciF", "cxTabSheetYurtdisi"};
const TSeamChild<QLineEdit> kYardimciYupassNo{"TFormBankoF", "TFormMedulaYardimciF", "EditYupassNo"};
const TSeamPage kYardimciTesisler{"TFormBankoF", "TFormMedulaYardimciF", "TabSheetSaglikTesisleri"};
const TSeamChild<QLineEdit> kYardimciTesisKodu{"TFormBankoF", "TFormMedulaYardimciF", "EditTesisKodu"};
const QString kKimlikSec = QStringLiteral("KimlikSec");
// What an empty phone box holds: the mask's brackets and blanks.
const QString kBosTelefon = QStringLiteral("(   )          ");
// Names of dynamic properties through which a widget carries its own rule. kTag of -1 marks the
// page that can't be closed. kBuyukHarf has three states for eventFilter: absent means keys pass
// as they are, false means just the two Turkish i letters are converted, true means every
// lower-case letter is.
const char* const kTag = "Tag";
const char* const kBuyukHarf = "BuyukHarf";
const char* const kEnterBul = "EnterHastaBul";

// The lookup: one equality on the identity column, the number bound, so that the index on
// TCKIMLIK serves it; the columns the desk fills its boxes from and the admission takes,
// planned once a session.
const QString kKimlikSql =
    QStringLiteral("select REF, ADI, SOYADI, CEPTEL, EVTEL, EVADR1, EVADR2, SEHIR from TBL_KIMLIK where TCKIMLIK = $1");
// The newest visit by TRH wins and a single row comes back, so the caller needs no loop. The
// number is bound, as in the patient lookup.
const QString kEskiTakipSql = QStringLiteral(
    "select MEDULA_TAKIP_NO from TBL_HSTKABUL where MEDULA_TCKIMLIK = ? order by TRH desc limit 1");

// A letter or number list: the value sent, the position (from 1) stored.
void ListeDoldur(QComboBox* c, const TProvizyonListesi& l)
{
  TKorSecenekler r;
  for (const TProvizyonSecenek& s : l)
    r.append({s.Deger.toString(), s.Metin});
  cxComboyaYukle(c, r);
}

// The values are plain codes and are read as Latin-1; the texts hold letters such as "ş" and "ğ",
// which Latin-1 lacks, so they must be read as UTF-8.
void SabitDoldur(QComboBox* c, std::initializer_list<std::pair<const char*, const char*>> items)
{
  TKorSecenekler r;
  for (const auto& [deger, metin] : items)
    r.append({QString::fromLatin1(deger), QString::fromUtf8(metin)});
  cxComboyaYukle(c, r);
}

// With nothing selected the result is a null string, which toInt turns into 0. Girdi relies on
// this: a desk with no doctor chosen sends DoktorRef 0.
QString Deger(const QComboBox* c)
{
  return c->currentIndex() < 0 ? QString() : c->currentData(KorValueRole).toString();
}

// The counterpart of Deger for the row's own key, with 0 standing for no selection. Departments
// need it because their value is the branch code, which several of them may share.
int Etiket(const QComboBox* c)
{
  return c->currentIndex() < 0 ? 0 : c->currentData(KorTagRole).toInt();
}

// Selects the item of the value; false (and nothing changed) when there is none.
bool DegerSec(QComboBox* c, const QString& v)
{
  // Both sides are compared as text, so a numeric key must be turned into a string by the caller:
  // 12 finds the item whose value reads "12". The first match wins where values repeat.
  for (int i = 0; i < c->count(); ++i)
    if (c->itemData(i, KorValueRole).toString() == v) {
      c->setCurrentIndex(i);
      return true;
    }
  return false;
}

// Selects the item when there is exactly one to choose from. An empty list or one of two or more
// is left with no selection, so that the user has to choose.
void TekseSec(QComboBox* c)
{
  c->setCurrentIndex(c->count() == 1 ? 0 : -1);
}

// Empty and unreadable text both come out as a null date, and the caller can't tell them apart.
// That is why ActionYeniProtokolExecute checks the date boxes itself before it calls Girdi.
QDate Tarih(const QLineEdit* e)
{
  const std::optional<QDate> d = TarihKutusu(e);
  return d && d->isValid() ? *d : QDate();
}

QLineEdit* TarihEdit(QWidget* parent, const char* name)
{
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setPlaceholderText(QStringLiteral("gg.aa.yyyy"));
  // A whole date stays readable in the narrow search box.
  e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 16);
  // Sized for the pair of dates in the search group. The entry boxes that share a form row with
  // other fields lift this limit again with QWIDGETSIZE_MAX after creation.
  e->setMaximumWidth(110);
  return e;
}

// The width hint comes from eight characters and not from the longest item. Without this a single
// long department or insurance text would widen its whole column and squeeze the others.
QComboBox* BankoFKutu(QWidget* parent, const char* name)
{
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  c->setMinimumContentsLength(8);
  return c;
}

// The object name matters beyond styling: when an admission is refused, the box to focus is looked
// up by that name with findChild. Renaming a box here breaks that link without a compile error.
QLineEdit* Edit(QWidget* parent, const char* name)
{
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  return e;
}

// A small button standing for an action beside a box. Text and tooltip are set once, so the
// action's tooltip must be final before the pages are built; the enabled state is followed
// afterwards through the changed signal.
QToolButton* Dugme(QAction* a, QWidget* parent, const char* name)
{
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(QStringLiteral("..."));
  b->setToolTip(a->toolTip());
  b->setEnabled(a->isEnabled());
  QObject::connect(b, &QToolButton::clicked, a, &QAction::trigger);
  QObject::connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
  return b;
}

// Puts widgets side by side, the tool buttons at their natural width and the rest sharing what
// remains equally. The layout has no parent when returned; the form layout it is added to takes
// ownership.
QHBoxLayout* Satir(std::initializer_list<QWidget*> ws)
{
  auto* h = new QHBoxLayout;
  h->setSpacing(4);
  for (QWidget* w : ws)
    h->addWidget(w, qobject_cast<QToolButton*>(w) ? 0 : 1);
  return h;
}

// One action may have a button on each layout, as "Hasta Bul" does. All of them trigger the same
// action and follow its enabled state, so code enables or disables the action and never a button.
QPushButton* EylemDugmesi(QAction* a, QWidget* parent)
{
  auto* b = new QPushButton(a->text(), parent);
  b->setToolTip(a->toolTip());
  b->setEnabled(a->isEnabled());
  QObject::connect(b, &QPushButton::clicked, a, &QAction::trigger);
  QObject::connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
  return b;
}

}  // namespace

// The order below matters. Actions come first and get their enabled state, since the page builders
// copy from them; both pages are built before the lists are filled; and the embedded list is
// placed before the first show, when Temizle already calls it. The boxes get their starting values
// in showEvent, not here.
TFormBankoF::TFormBankoF(QWidget* parent) : TFormOrj(parent), m_protokol(std::make_unique<TYeniProtokol>(this))
{
  // The embedded list knows by this name that it sits in the desk.
  setObjectName(QStringLiteral("FormBankoF"));
  setWindowTitle(QStringLiteral("Protokol Bilgileri"));
  CurrentParam.Barkod_YaziciAdi.clear();
  EnterAsTab = false;
  // A replaceable callable, by default the run of m_protokol. Whatever is put in its place must
  // still leave its outcome in m_protokol, because ActionYeniProtokolExecute reads OdakAlan from
  // there after false and YeniHstKabulRef after true.
  ProtokolCalistir = [this](const TBankoGirdi& g, TYeniProtokolTuru t) { return m_protokol->Calistir(g, t); };

  ActionHastaBul = NewAction(this, "ActionHastaBul", QStringLiteral("Hasta Bul"), QStringLiteral("Hasta Bul"),
                             QKeySequence(Qt::Key_F3));
  ActionYeniProtokol = NewAction(this, "ActionYeniProtokol", QStringLiteral("Yeni Prot."),
                                 QStringLiteral("Yeni bir hasta muayenesi oluştur."));
  ActionTemizle = NewAction(this, "ActionTemizle", QStringLiteral("Temizle"), QStringLiteral("Temizle"),
                            QKeySequence(Qt::Key_F5));
  ActionYeniProtokolKDS =
      NewAction(this, "ActionYeniProtokolKDS", QStringLiteral("KDS"),
                QStringLiteral("Biyometrik Kimlik Doğrulama Sistemini kullanarak yeni bir hasta muayenesi oluştur."));
  ActionYeniProtokolProvizyonsuz = NewAction(
      this, "ActionYeniProtokolProvizyonsuz", QStringLiteral("Yeni Mua. (Takipsiz)"),
      QStringLiteral("Girilen hasta ve muayene bilgilerine göre yeni bir hasta muayenesi oluşturur. (Provizyon sonra)"));
  ActionKimlikSec = NewAction(this, "ActionKimlikSec", QStringLiteral("Hasta Seç"), QStringLiteral("Hasta seç"));
  ActionEskiTakipNo = NewAction(this, "ActionEskiTakipNo", QStringLiteral("Son Takip No"),
                                QStringLiteral("Hastanın son takip numarasını getir"));
  ActionYDisiSorgula =
      NewAction(this, "ActionYDisiSorgula", QStringLiteral("Yurtdışı Yardım Hakkı"), QStringLiteral("Yurtdışı Yardım Hakkı"));
  ActionSevkEdenTesisAra =
      NewAction(this, "ActionSevkEdenTesisAra", QStringLiteral("Medula'dan ara"), QStringLiteral("Medula'dan ara"));
  ActionBarkodTasarla = NewAction(this, "ActionBarkodTasarla", QStringLiteral("Barkod tasarımını değiştir"),
                                  QStringLiteral("Barkod tasarımını değiştir"));
  ActionBarkodYazdir = NewAction(this, "ActionBarkodYazdir", QStringLiteral("Barkod Yazdır"), QStringLiteral("Barkod Yazdır"));

  connect(ActionTemizle, &QAction::triggered, this, [this] { Temizle(true); });
  connect(ActionHastaBul, &QAction::triggered, this, [this] { ActionHastaBulExecute(); });
  connect(ActionYeniProtokol, &QAction::triggered, this,
          [this] { ActionYeniProtokolExecute(TYeniProtokolTuru::Provizyonlu); });
  connect(ActionYeniProtokolKDS, &QAction::triggered, this, [this] { ActionYeniProtokolExecute(TYeniProtokolTuru::KDS); });
  connect(ActionYeniProtokolProvizyonsuz, &QAction::triggered, this,
          [this] { ActionYeniProtokolExecute(TYeniProtokolTuru::Takipsiz); });
  connect(ActionKimlikSec, &QAction::triggered, this, [this] { EditTCKimlikPropertiesButtonClick(); });
  connect(ActionEskiTakipNo, &QAction::triggered, this, [this] { EditEskiTakipNoPropertiesButtonClick(); });
  connect(ActionYDisiSorgula, &QAction::triggered, this, [this] { ActionYDisiSorgulaExecute(); });
  connect(ActionSevkEdenTesisAra, &QAction::triggered, this, [this] { EditYKSevkEdenTesisPropertiesButtonClick(); });

  // The patient picker and the MEDULA auxiliary screen belong to other parts of the program.
  ActionKimlikSec->setEnabled(TPickerRegistry::Has(kKimlikSec));
  // Asked once, while the desk is built. A screen registered later would not enable these two
  // actions.
  ActionYDisiSorgula->setEnabled(TScreenRegistry::Has(kYardimciSinifi));
  ActionSevkEdenTesisAra->setEnabled(TScreenRegistry::Has(kYardimciSinifi));
  // The barcode is printed by the visit record when the new admission opens.
  ActionBarkodYazdir->setEnabled(false);
  // Designing the barcode is kept for users of type 2; for the others the action stays visible but
  // disabled, and its tooltip gives the reason.
  if (CurrentUser.UserType != 2) {
    ActionBarkodTasarla->setEnabled(false);
    ActionBarkodTasarla->setToolTip(QStringLiteral("Sadece yöneticiler barkod tasarımı yapabilir."));
  }

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  cxPageControl1 = new QTabWidget(this);
  cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
  cxPageControl1->setTabsClosable(true);
  cxPageControl1->setUsesScrollButtons(true);
  outer->addWidget(cxPageControl1);
  connect(cxPageControl1, &QTabWidget::tabCloseRequested, this, &TFormBankoF::SayfaKapat);

  cxTabSheet1 = new QWidget;
  cxTabSheet1->setObjectName(QStringLiteral("cxTabSheet1"));
  cxTabSheet1->setProperty(kTag, -1);
  cxPageControl1->addTab(cxTabSheet1, QStringLiteral("Ana Bilgiler"));
  // The style decides on which side of a tab the close button sits, so both sides are cleared. The
  // Tag of -1 set above makes SayfaKapat refuse this page as well, should a close request still
  // arrive.
  cxPageControl1->tabBar()->setTabButton(0, QTabBar::RightSide, nullptr);
  cxPageControl1->tabBar()->setTabButton(0, QTabBar::LeftSide, nullptr);

  // The desk's keys (F3 "Hasta Bul", F5 "Temizle") belong to its main tab: on an admission's
  // tab the visit screen's own F3 and F5 are the ones meant.
  for (QAction* a : {ActionHastaBul, ActionTemizle}) {
    removeAction(a);
    cxTabSheet1->addAction(a);
  }

  auto* main = new QVBoxLayout(cxTabSheet1);
  main->setContentsMargins(4, 4, 4, 4);
  PageControlUst = new QStackedWidget(cxTabSheet1);
  PageControlUst->setObjectName(QStringLiteral("PageControlUst"));
  TabSheetMedula = new QWidget;
  TabSheetMedula->setObjectName(QStringLiteral("TabSheetMedula"));
  TabSheetNormal = new QWidget;
  TabSheetNormal->setObjectName(QStringLiteral("TabSheetNormal"));
  MedulaSayfasiKur(TabSheetMedula);
  NormalSayfaKur(TabSheetNormal);
  PageControlUst->addWidget(TabSheetMedula);
  PageControlUst->addWidget(TabSheetNormal);
  main->addWidget(PageControlUst);
  PanelProtokol = new QWidget(cxTabSheet1);
  PanelProtokol->setObjectName(QStringLiteral("PanelProtokol"));
  auto* pl = new QVBoxLayout(PanelProtokol);
  pl->setContentsMargins(0, 0, 0, 0);
  main->addWidget(PanelProtokol, 1);

  // Either facility code above 0 is enough for the MEDULA layout. The flag then steers Alanlar and
  // is passed on in MedulaKurulu, so it has to be set before anything asks for the boxes in use.
  m_medula = CurrentParam.Medula_Tesis_Kodu > 0 || CurrentParam.M3_Tesis_Kodu > 0;
  QWidget* shown = m_medula ? TabSheetMedula : TabSheetNormal;
  PageControlUst->setCurrentWidget(shown);
  // The upper area only as high as the shown layout.
  TabSheetMedula->setSizePolicy(QSizePolicy::Preferred, m_medula ? QSizePolicy::Preferred : QSizePolicy::Ignored);
  TabSheetNormal->setSizePolicy(QSizePolicy::Preferred, m_medula ? QSizePolicy::Ignored : QSizePolicy::Preferred);
  // A stacked widget takes its size hint from its largest page, but a page whose policy is Ignored
  // counts as nothing. With Maximum the upper area can't grow past that hint, and the spare height
  // goes to PanelProtokol, which has the stretch.
  PageControlUst->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

  ListeyiYerlestir();
  if (DM) {
    ListeleriDoldur();
    DM->QueryEsitle(DM->HstKabul, QHstKabul);
  }
  QHstKabul.SQL = QStringLiteral("select * from TBL_HSTKABUL where REF = -1");
}

// Closing the two lookup queries and clearing the barcode printer name, which lives in the shared
// CurrentParam and was also cleared on opening, leaves no choice of this desk behind for the next
// one.
TFormBankoF::~TFormBankoF()
{
  // Hiding the window on the way out takes the focus off the identity box: its leaving must
  // not look a patient up on a desk that is half gone.
  for (QLineEdit* e : {EditTCKimlik1, EditTCKimlik2})
    if (e)
      disconnect(e, nullptr, this, nullptr);
  CurrentParam.Barkod_YaziciAdi.clear();
  QSosyalGuvence.Close();
  QBolum.Close();
}

// Builds the MEDULA layout: two columns of entry boxes and the search group on the right. It is
// built even when the plain layout is shown, because Girdi, Temizle and the search read its boxes
// in both cases and don't test them for null.
void TFormBankoF::MedulaSayfasiKur(QWidget* page)
{
  auto* grid = new QHBoxLayout(page);
  grid->setContentsMargins(0, 0, 0, 0);
  auto* sol = new QFormLayout;
  auto* orta = new QFormLayout;
  for (QFormLayout* f : {sol, orta}) {
    f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    f->setVerticalSpacing(3);
  }
  grid->addLayout(sol, 5);
  grid->addLayout(orta, 4);

  EditTCKimlik1 = Edit(page, "EditTCKimlik1");
  EditTCKimlik1->setMaxLength(15);
  BtnKimlikSec1 = Dugme(ActionKimlikSec, page, "BtnKimlikSec1");
  sol->addRow(QStringLiteral("TC Kimlik No"), Satir({EditTCKimlik1, BtnKimlikSec1}));
  // The button is created and placed in the row first, then tied to its box; the same order is
  // kept for each box with an ellipsis.
  KorKutuDugmesi(EditTCKimlik1, BtnKimlikSec1);
  EditAdi1 = Edit(page, "EditAdi1");
  EditSoyadi1 = Edit(page, "EditSoyadi1");
  sol->addRow(QStringLiteral("Adı / Soyadı"), Satir({EditAdi1, EditSoyadi1}));
  EditSGKurum1 = BankoFKutu(page, "EditSGKurum1");
  sol->addRow(QStringLiteral("Sos.Güv.Kurumu"), EditSGKurum1);
  EditProvizyonTipi = BankoFKutu(page, "EditProvizyonTipi");
  EditTakipTipi = BankoFKutu(page, "EditTakipTipi");
  EditIstisnaiHal = BankoFKutu(page, "EditIstisnaiHal");
  sol->addRow(QStringLiteral("Prov.Tipi/Takip Tipi/İst.Hal"), Satir({EditProvizyonTipi, EditTakipTipi, EditIstisnaiHal}));
  EditBolum1 = BankoFKutu(page, "EditBolum1");
  sol->addRow(QStringLiteral("Branş (Servis)"), EditBolum1);
  EditEskiTakipNo = Edit(page, "EditEskiTakipNo");
  EditEskiTakipNo->setMaxLength(10);
  BtnEskiTakipNo = Dugme(ActionEskiTakipNo, page, "BtnEskiTakipNo");
  EditYakinlikKodu = BankoFKutu(page, "EditYakinlikKodu");
  sol->addRow(QStringLiteral("Bağ.Tak.No/Yakınlık Kodu"), Satir({EditEskiTakipNo, BtnEskiTakipNo, EditYakinlikKodu}));
  KorKutuDugmesi(EditEskiTakipNo, BtnEskiTakipNo);
  EditTedaviTuru = BankoFKutu(page, "EditTedaviTuru");
  EditTedaviTipi = BankoFKutu(page, "EditTedaviTipi");
  sol->addRow(QStringLiteral("Tedavi Türü / Tedavi Tipi"), Satir({EditTedaviTuru, EditTedaviTipi}));
  EditTarih1 = TarihEdit(page, "EditTarih1");
  EditTarih1->setMaximumWidth(QWIDGETSIZE_MAX);
  EditSigortaliTuru = BankoFKutu(page, "EditSigortaliTuru");
  sol->addRow(QStringLiteral("Tarih / Sigortalı Türü"), Satir({EditTarih1, EditSigortaliTuru}));
  EditDoktor1 = BankoFKutu(page, "EditDoktor1");
  sol->addRow(QStringLiteral("Doktor"), EditDoktor1);

  EditYenidoganDTrh = TarihEdit(page, "EditYenidoganDTrh");
  EditYenidoganDTrh->setMaximumWidth(QWIDGETSIZE_MAX);
  EditYenidoganSira = new QSpinBox(page);
  EditYenidoganSira->setObjectName(QStringLiteral("EditYenidoganSira"));
  EditYenidoganSira->setRange(0, 99);
  orta->addRow(QStringLiteral("Yenidoğan D.Trh./Sıra"), Satir({EditYenidoganDTrh, EditYenidoganSira}));
  EditPlakaNo = Edit(page, "EditPlakaNo");
  EditPlakaNo->setMaxLength(30);
  EditYKSevkEdenTesis = Edit(page, "EditYKSevkEdenTesis");
  EditYKSevkEdenTesis->setMaxLength(20);
  BtnYKSevkEdenTesis = Dugme(ActionSevkEdenTesisAra, page, "BtnYKSevkEdenTesis");
  orta->addRow(QStringLiteral("Plaka No / Sevk Tesis No"), Satir({EditPlakaNo, EditYKSevkEdenTesis, BtnYKSevkEdenTesis}));
  KorKutuDugmesi(EditYKSevkEdenTesis, BtnYKSevkEdenTesis);
  EditYDisiYardimHakkiID = Edit(page, "EditYDisiYardimHakkiID");
  BtnYDisiSorgula = Dugme(ActionYDisiSorgula, page, "BtnYDisiSorgula");
  EditVakaTrh = TarihEdit(page, "EditVakaTrh");
  EditVakaTrh->setMaximumWidth(QWIDGETSIZE_MAX);
  orta->addRow(QStringLiteral("YD.Yrd.Hakkı/Vaka Trh."), Satir({EditYDisiYardimHakkiID, BtnYDisiSorgula, EditVakaTrh}));
  KorKutuDugmesi(EditYDisiYardimHakkiID, BtnYDisiSorgula);
  EditTelefon = Edit(page, "EditTelefon");
  KorTelefonKutusu(EditTelefon, QStringLiteral("Telefon"));
  EditAdres = Edit(page, "EditAdres");
  auto* tel = Satir({EditTelefon, EditAdres});
  tel->setStretch(0, 1);
  tel->setStretch(1, 2);
  orta->addRow(QStringLiteral("Telefon / Adres"), tel);
  EditBarkodYazdir = new QCheckBox(QStringLiteral("Barkod yazdır"), page);
  EditBarkodYazdir->setObjectName(QStringLiteral("EditBarkodYazdir"));
  EditBarkodYazdir->setToolTip(QStringLiteral("Yeni hasta kaydında otomatik barkod yazdır"));
  CheckBoxTakipNoAlma = new QCheckBox(QStringLiteral("Takip No Sonra"), page);
  CheckBoxTakipNoAlma->setObjectName(QStringLiteral("CheckBoxTakipNoAlma"));
  // Hidden and in no layout, yet still part of the data: Temizle unticks it and Girdi passes its
  // state on as TakipNoSonra.
  CheckBoxTakipNoAlma->hide();
  orta->addRow(QString(), EditBarkodYazdir);

  auto* dugmeler = new QGridLayout;
  dugmeler->addWidget(EylemDugmesi(ActionHastaBul, page), 0, 0);
  dugmeler->addWidget(EylemDugmesi(ActionYeniProtokol, page), 0, 1);
  dugmeler->addWidget(EylemDugmesi(ActionTemizle, page), 0, 2);
  dugmeler->addWidget(EylemDugmesi(ActionYeniProtokolKDS, page), 1, 0);
  dugmeler->addWidget(EylemDugmesi(ActionYeniProtokolProvizyonsuz, page), 1, 1, 1, 2);
  orta->addRow(dugmeler);

  auto* arama = new QGroupBox(QStringLiteral("Arama Kriterleri"), page);
  arama->setObjectName(QStringLiteral("GroupBoxArama"));
  auto* af = new QFormLayout(arama);
  af->setVerticalSpacing(3);
  EditProtokol1 = Edit(arama, "EditProtokol1");
  // Nine digits at most, so the number always fits an int (999999999 is below 2147483647) and the
  // toInt in the search can't overflow. An empty box gives 0.
  EditProtokol1->setValidator(new QIntValidator(0, 999999999, EditProtokol1));
  af->addRow(QStringLiteral("Protokol No"), EditProtokol1);
  auto* durum = new QGroupBox(QStringLiteral("Kayıt Durumu"), arama);
  auto* dl = new QVBoxLayout(durum);
  dl->setContentsMargins(6, 2, 6, 2);
  dl->setSpacing(0);
  rbDurumTamami1 = new QRadioButton(QStringLiteral("Tamamı"), durum);
  rbDurumTamami1->setObjectName(QStringLiteral("rbDurumTamami1"));
  rbDurumAcik1 = new QRadioButton(QStringLiteral("Açık Protokoller"), durum);
  rbDurumAcik1->setObjectName(QStringLiteral("rbDurumAcik1"));
  rbDurumArsiv1 = new QRadioButton(QStringLiteral("Arşiv Kayıtlar"), durum);
  rbDurumArsiv1->setObjectName(QStringLiteral("rbDurumArsiv1"));
  rbDurumAcik1->setChecked(true);
  for (QRadioButton* r : {rbDurumTamami1, rbDurumAcik1, rbDurumArsiv1})
    dl->addWidget(r);
  af->addRow(durum);
  EditSosyalGuvence1 = BankoFKutu(arama, "EditSosyalGuvence1");
  af->addRow(QStringLiteral("Sos. Güvence"), EditSosyalGuvence1);
  EditTakipNo1 = Edit(arama, "EditTakipNo1");
  af->addRow(QStringLiteral("TakipNo"), EditTakipNo1);
  EditIlkTrh1 = TarihEdit(arama, "EditIlkTrh1");
  EditSonTrh1 = TarihEdit(arama, "EditSonTrh1");
  af->addRow(QStringLiteral("İlk/Son Trh."), Satir({EditIlkTrh1, EditSonTrh1}));
  grid->addWidget(arama, 2);

  // Enter in these boxes starts the patient search. The mark alone does nothing: the event filter
  // must be installed too, since eventFilter is what reads it.
  for (QLineEdit* e : {EditTCKimlik1, EditAdi1, EditSoyadi1, EditYDisiYardimHakkiID, EditAdres, EditTelefon}) {
    e->setProperty(kEnterBul, true);
    e->installEventFilter(this);
  }
  // Names and address are typed in capitals. The filter was already installed above for these
  // boxes; Qt moves a filter installed twice to the front instead of running it twice.
  for (QLineEdit* e : {EditAdi1, EditSoyadi1, EditAdres})
    YazimKurali(e, true);
  for (QLineEdit* e : {EditTelefon, EditYDisiYardimHakkiID, EditTakipNo1, EditIlkTrh1, EditSonTrh1})
    YazimKurali(e, false);
  // editingFinished comes when the box loses focus. Enter doesn't cause it here, because
  // eventFilter consumes that key for the search. Text set by code doesn't cause it either, so
  // such code calls HastaBilgileriniGetir itself.
  connect(EditTCKimlik1, &QLineEdit::editingFinished, this, &TFormBankoF::HastaBilgileriniGetir);
  connect(EditBolum1, &QComboBox::currentIndexChanged, this, [this] { EditBolumPropertiesEditValueChanged(EditBolum1); });
}

// Builds the plain layout, which has six entry boxes and no search group. A search from here still
// sends the criteria held by the other page, as Temizle left them: open records from the last 180
// days. Phone and address of the patient read also go to the hidden page's boxes, from where Girdi
// takes them.
void TFormBankoF::NormalSayfaKur(QWidget* page)
{
  auto* h = new QHBoxLayout(page);
  h->setContentsMargins(0, 0, 0, 0);
  auto* f = new QFormLayout;
  f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  h->addLayout(f, 3);
  EditTCKimlik2 = Edit(page, "EditTCKimlik2");
  EditTCKimlik2->setMaxLength(15);
  BtnKimlikSec2 = Dugme(ActionKimlikSec, page, "BtnKimlikSec2");
  f->addRow(QStringLiteral("TC Kimlik No"), Satir({EditTCKimlik2, BtnKimlikSec2}));
  KorKutuDugmesi(EditTCKimlik2, BtnKimlikSec2);
  EditAdi2 = Edit(page, "EditAdi2");
  EditSoyadi2 = Edit(page, "EditSoyadi2");
  f->addRow(QStringLiteral("Adı / Soyadı"), Satir({EditAdi2, EditSoyadi2}));
  cxImageComboBox1 = BankoFKutu(page, "cxImageComboBox1");
  f->addRow(QStringLiteral("Branş (Servis)"), cxImageComboBox1);
  cxImageComboBox2 = BankoFKutu(page, "cxImageComboBox2");
  f->addRow(QStringLiteral("Doktor"), cxImageComboBox2);
  cxImageComboBox3 = BankoFKutu(page, "cxImageComboBox3");
  f->addRow(QStringLiteral("Sos.Güv.Kurumu"), cxImageComboBox3);
  auto* d = new QVBoxLayout;
  d->addWidget(EylemDugmesi(ActionHastaBul, page));
  d->addWidget(EylemDugmesi(ActionYeniProtokol, page));
  d->addWidget(EylemDugmesi(ActionTemizle, page));
  d->addStretch();
  h->addLayout(d);
  h->addStretch(2);
  for (QLineEdit* e : {EditTCKimlik2, EditAdi2, EditSoyadi2}) {
    e->setProperty(kEnterBul, true);
    e->installEventFilter(this);
  }
  for (QLineEdit* e : {EditAdi2, EditSoyadi2})
    YazimKurali(e, true);
  connect(EditTCKimlik2, &QLineEdit::editingFinished, this, &TFormBankoF::HastaBilgileriniGetir);
  connect(cxImageComboBox1, &QComboBox::currentIndexChanged, this,
          [this] { EditBolumPropertiesEditValueChanged(cxImageComboBox1); });
}

// Both settings of BuyukHarf turn the rule on; the value decides how far it goes. In a box marked
// true a typed "a" becomes "A", in one marked false it stays "a", while "i" becomes "İ" in both.
void TFormBankoF::YazimKurali(QLineEdit* e, bool BuyukHarf)
{
  e->setProperty(kBuyukHarf, BuyukHarf);
  e->installEventFilter(this);
}

// Creates the admissions list and places it under the entry boxes. PanelProtokol must already have
// its layout. When the registry has no such screen the pointer stays null, and the methods that
// use the list return early or skip that step.
void TFormBankoF::ListeyiYerlestir()
{
  FormProtokolList = TScreenRegistry::Create(kListeSinifi, this);
  if (!FormProtokolList)
    return;  // the admissions list is not part of this program yet
  if (auto* f = qobject_cast<TFormOrj*>(FormProtokolList)) {
    Embed(f, PanelProtokol);
  } else {
    // setParent hides a widget, so it has to be shown again once it is in the layout.
    FormProtokolList->setParent(PanelProtokol, Qt::Widget);
    PanelProtokol->layout()->addWidget(FormProtokolList);
    FormProtokolList->show();
  }
  if (auto* filtre = kListePanelFilter.Find(FormProtokolList))
    filtre->hide();
  // Its search boxes are the desk's: on its rows F3 and F5 are the desk's "Hasta Bul" and
  // "Temizle", not a second key of the same name that would leave both unanswered.
  for (const TSeamChild<QAction>* eylem : {&kListeBul, &kListeYenile})
    if (QAction* a = eylem->Find(FormProtokolList))
      a->setShortcut(QKeySequence());
}

// Fills the lists whose content is fixed in the program, once, and then the ones read from tables.
// The fixed values are what Girdi sends on and what DegerSec looks for, so changing one changes
// the data of new admissions, not just the display.
void TFormBankoF::ListeleriDoldur()
{
  ListeDoldur(EditProvizyonTipi, ProvizyonTipleri());
  ListeDoldur(EditTakipTipi, TakipTipleri());
  ListeDoldur(EditTedaviTuru, TedaviTurleri());
  ListeDoldur(EditTedaviTipi, TedaviTipleri());
  SabitDoldur(EditSigortaliTuru, {{"1", "1:Çalışan"}, {"2", "2:Emekli"}, {"3", "3:SSK Kurum Personeli"}, {"4", "4:Diğer"}});
  SabitDoldur(EditIstisnaiHal, {{"", "<Yok>"},
                                {"1", "1-Acil hal"},
                                {"3", "3-Bildirimi zorunlu bulaşıcı hastalık"},
                                {"4", "4-Kişiye yönelik koruyucu sağlık hizmeti"},
                                {"5", "5-Analık hali"},
                                {"6", "6-Afet ve savaş ile grev ve lokavt hali"},
                                {"7", "7-18 yaş altı çocuklar"},
                                {"8", "8-Tıbben başkasının bakımına muhtaç kişiler"},
                                {"9", "9-BKK na göre Borçlular"},
                                {"I", "I-İş kazası"},
                                {"M", "M-Meslek Hastalığı"},
                                {"B", "B-Madde Bağımlılığı"}});
  // Kinship codes: an empty choice, then "code - text".
  TKorSecenekler ym{{QString(), QString()}};
  // The code is repeated in the text, so the user sees it and Girdi still gets it alone: code 213
  // is stored as "213" and shown as "213 - 3. Erkek Çocuk".
  auto yakin = [&](int kod, const QString& metin) {
    ym.append({QString::number(kod), QString::number(kod) + QStringLiteral(" - ") + metin});
  };
  yakin(0, QStringLiteral("Kendisi"));
  yakin(100, QStringLiteral("Eşi"));
  yakin(101, QStringLiteral("2. Eşi"));
  yakin(102, QStringLiteral("3. Eşi"));
  // The child's number is added to a base: sons run from 211 to 219 and the daughters below from
  // 221 to 229. The grandchildren further down follow the same pattern from 901 to 903, next to
  // 900, which is a code of its own.
  for (int i = 1; i <= 9; ++i)
    yakin(210 + i, QStringLiteral("%1. Erkek Çocuk").arg(i));
  for (int i = 1; i <= 9; ++i)
    yakin(220 + i, QStringLiteral("%1. Kız Çocuk").arg(i));
  yakin(300, QStringLiteral("Anne"));
  yakin(400, QStringLiteral("Baba"));
  yakin(500, QStringLiteral("Üveybaba"));
  yakin(600, QStringLiteral("Üveyanne"));
  yakin(700, QStringLiteral("Kayınvalide"));
  yakin(800, QStringLiteral("Kayınpeder"));
  yakin(900, QStringLiteral("Büyükbaba"));
  for (int i = 1; i <= 3; ++i)
    yakin(900 + i, QStringLiteral("%1. Torun").arg(i));
  yakin(999, QStringLiteral("Büyükanne"));
  cxComboyaYukle(EditYakinlikKodu, ym);
  EditYakinlikKodu->insertItem(0, QString(), QString());

  TabloListeleriDoldur(false);
}

// The lists read from the definitions: again each time the desk is shown, so that a
// department, doctor or social security defined meanwhile is offered, with the choices made
// kept where their rows are still listed.
void TFormBankoF::TabloListeleriDoldur(bool SecimleriKoru)
{
  // DM is used without a test, so a caller has to make sure it exists, as the constructor and
  // showEvent do.
  TDM& dm = *DM;
  // The order carries meaning: the first three are the social security lists, and the loop that
  // restores the choices treats them differently by position. A new list goes after them unless it
  // should fall back to its first row too.
  const QList<QComboBox*> kutular{EditSGKurum1, cxImageComboBox3, EditSosyalGuvence1, EditBolum1,
                                  cxImageComboBox1, EditDoktor1, cxImageComboBox2};
  // Choices are remembered by the row's key and not by position, because a definition added
  // meanwhile may shift the rows. An invalid value records that nothing was selected.
  QList<QVariant> secili;
  for (QComboBox* c : kutular)
    secili << (c->currentIndex() >= 0 ? c->itemData(c->currentIndex(), KorTagRole) : QVariant());
  // Refilling a department list would otherwise fire its change handler, which would put the
  // department's default doctor and provision types over what the user has already chosen. The
  // blockers last until the method returns, so the restoring loop is silent too.
  std::vector<QSignalBlocker> sessiz;
  sessiz.reserve(size_t(kutular.size()));
  for (QComboBox* c : kutular)
    sessiz.emplace_back(c);

  const QString doktorAck = QStringLiteral("coalesce(ADISOYADI, '') || ' ' || coalesce(SOYADI, '')");
  for (QComboBox* c : {EditSGKurum1, cxImageComboBox3, EditSosyalGuvence1})
    cxComboyaYukleDB(dm, c, QStringLiteral("TBL_SOSYAL_GUVENCE"), QStringLiteral("REF"), QStringLiteral("ACK"), {},
                     QStringLiteral("SIRANO"));
  // Added after the load and before the choices are restored. Its value 0 is what the search sends
  // for all social securities, and its tag 0 lets the restoring loop find it again like any other
  // row.
  EditSosyalGuvence1->insertItem(0, QStringLiteral("<Tamamı>"));
  EditSosyalGuvence1->setItemData(0, QStringLiteral("0"), KorValueRole);
  EditSosyalGuvence1->setItemData(0, 0, KorTagRole);
  for (QComboBox* c : {EditBolum1, cxImageComboBox1}) {
    cxComboyaYukleDB(dm, c, QStringLiteral("TBL_BOLUM"), QStringLiteral("MEDULA_BRANS_KODU"), QStringLiteral("ACK"), {},
                     QStringLiteral("ACK"));
  }
  for (QComboBox* c : {EditDoktor1, cxImageComboBox2})
    cxComboyaYukleDB(dm, c, QStringLiteral("TBL_PERSONEL"), QStringLiteral("REF"), doktorAck,
                     QStringLiteral("TIP = 0 AND DURUM = 0"), QStringLiteral("ADISOYADI"));

  // A social security whose row went falls back to the first, as "Temizle" leaves it.
  for (int i = 0; SecimleriKoru && i < kutular.size(); ++i) {
    // A key that is gone, or a list that had no selection, gives -1. For a doctor or department
    // that stays, so the box shows no choice; for the first three lists it becomes row 0, provided
    // they have a row.
    int at = secili[i].isValid() ? kutular[i]->findData(secili[i], KorTagRole) : -1;
    if (at < 0 && i < 3 && kutular[i]->count() > 0)
      at = 0;
    kutular[i]->setCurrentIndex(at);
  }

  // These queries stay open behind the lists: Girdi finds the MEDULA code of the chosen social
  // security in the first, and the department handler reads its defaults from the second. They are
  // reopened together with the lists so that both show the same definitions.
  QSosyalGuvence.Close();
  QSosyalGuvence.Connection = &dm.AppConnection;
  QSosyalGuvence.ReadOnly = true;
  QSosyalGuvence.SQL = QStringLiteral("select * from TBL_SOSYAL_GUVENCE order by SIRANO");
  QSosyalGuvence.Open();
  QBolum.Close();
  QBolum.Connection = &dm.AppConnection;
  QBolum.ReadOnly = true;
  QBolum.SQL = QStringLiteral("select * from TBL_BOLUM");
  QBolum.Open();
}

void TFormBankoF::showEvent(QShowEvent* e)
{
  TFormOrj::showEvent(e);
  // The first show brings the boxes to their starting state; the lists were already filled by the
  // constructor. A later show must not clear anything, since the user may be returning to a
  // half-filled admission, so it just rereads the tables and keeps the choices.
  if (!m_shown) {
    m_shown = true;
    Temizle(true);
    if (DM)
      m_protokol->Hazirla();
  } else if (DM) {
    TabloListeleriDoldur(true);
  }
}

// The boxes are given by position, so both lines must follow the member order of TAlanlar:
// identity number, name, surname, department, doctor, social security. In the plain layout the
// numbered combo boxes 1, 2 and 3 are the last three.
TFormBankoF::TAlanlar TFormBankoF::Alanlar() const
{
  if (m_medula)
    return {EditTCKimlik1, EditAdi1, EditSoyadi1, EditBolum1, EditDoktor1, EditSGKurum1};
  return {EditTCKimlik2, EditAdi2, EditSoyadi2, cxImageComboBox1, cxImageComboBox2, cxImageComboBox3};
}

// Returns both layouts to their starting state, whichever is shown. With ListeyiTemizle false the
// embedded list is left as it is, which YeniMuayene uses to start a visit without losing the rows
// on display.
void TFormBankoF::Temizle(bool ListeyiTemizle)
{
  if (ListeyiTemizle)
    if (FormProtokolList)
      kListeAramaTemizle.Invoke(FormProtokolList);
  rbDurumAcik1->setChecked(true);
  for (QLineEdit* e : {EditTCKimlik1, EditAdi1, EditSoyadi1, EditTelefon, EditAdres, EditEskiTakipNo, EditTCKimlik2,
                       EditAdi2, EditSoyadi2})
    e->clear();
  for (QComboBox* c : {EditBolum1, cxImageComboBox1})
    c->setCurrentIndex(-1);
  CheckBoxTakipNoAlma->setChecked(false);
  // Lists with a usual first choice go to that row. An empty list, as on a desk without DM, gets
  // -1.
  for (QComboBox* c : {EditSigortaliTuru, EditSGKurum1, cxImageComboBox3, EditProvizyonTipi, EditTakipTipi,
                       EditTedaviTuru, EditTedaviTipi, EditIstisnaiHal, EditSosyalGuvence1})
    c->setCurrentIndex(c->count() > 0 ? 0 : -1);
  // What belonged to the previous patient's provision goes too.
  EditYakinlikKodu->setCurrentIndex(EditYakinlikKodu->count() > 0 ? 0 : -1);
  EditYenidoganDTrh->clear();
  EditYenidoganSira->setValue(0);
  EditTarih1->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
  EditProtokol1->clear();
  EditTakipNo1->clear();
  // The start of the search period is counted from the server's day where there is one; the local
  // clock is just the fallback.
  const QDate bugun = DM ? DM->ServerDate().date() : QDate::currentDate();
  EditIlkTrh1->setText(bugun.addDays(-180).toString(QStringLiteral("dd.MM.yyyy")));
  EditSonTrh1->clear();
  for (QLineEdit* e : {EditPlakaNo, EditYKSevkEdenTesis, EditYDisiYardimHakkiID, EditVakaTrh})
    e->clear();
  // This has to come after the resets above, and the doctors before the departments. Selecting the
  // only department fires its handler, which fills in its default doctor and provision types; done
  // in the other order, those defaults would be wiped again.
  for (QComboBox* c : {EditDoktor1, cxImageComboBox2, EditBolum1, cxImageComboBox1})
    TekseSec(c);
  // The patient read belongs to the number just cleared. Forgetting it here keeps the next
  // admission from taking the previous patient's key.
  m_kimlik = {};
  Alanlar().TCKimlik->setFocus();
}

// Starts a visit for a patient known to the caller. Temizle comes first because it would wipe the
// values set after it, and the patient is read last because the lookup takes the number from the
// box. A type or social security not in its list leaves the first row that Temizle chose.
void TFormBankoF::YeniMuayene(const QString& TCKimlik, int SigortaliTuru, int SosGuvRef)
{
  Temizle(false);
  const TAlanlar a = Alanlar();
  a.TCKimlik->setText(TCKimlik);
  DegerSec(EditSigortaliTuru, QString::number(SigortaliTuru));
  DegerSec(a.SGKurum, QString::number(SosGuvRef));
  HastaBilgileriniGetir();
}

// Reads the patient of the number in the box and fills name, phone and address. The remembered
// patient is dropped first, so each way out without a match leaves none. An empty number, no DM, a
// failed query and an unknown number end alike: the four boxes are cleared.
void TFormBankoF::HastaBilgileriniGetir()
{
  const TAlanlar a = Alanlar();
  const QString tc = a.TCKimlik->text().trimmed();
  m_kimlik = {};
  QSqlQuery q;
  if (!tc.isEmpty() && DM)
    q = DM->AppConnection.ExecPrepared(QStringLiteral("tibrova_banko_kimlik"), kKimlikSql, {tc});
  if (!q.isActive() || !q.next()) {
    for (QLineEdit* e : {a.Adi, a.Soyadi, EditTelefon, EditAdres})
      e->clear();
    return;
  }
  // The columns are read by their position in kKimlikSql, so the select list there and the indexes
  // here must change together.
  const auto s = [&q](int i) { return q.value(i).toString(); };
  const int ref = q.value(0).toInt();
  const QString adi = s(1), soyadi = s(2), cep = s(3), ev = s(4);
  const QString adres = (s(5) + QLatin1Char(' ') + s(6) + QLatin1Char(' ') + s(7)).trimmed();
  // The admission takes the patient read only when the number names one.
  m_kimlik = {tc, q.next() ? 0 : ref};
  a.Adi->setText(adi);
  a.Soyadi->setText(soyadi);
  // The mobile number is preferred. One that is empty or holds just the blank mask gives way to
  // the home number.
  EditTelefon->setText(KorTelefonGoster(!cep.isEmpty() && cep != kBosTelefon ? cep : ev));
  EditAdres->setText(adres);
}

void TFormBankoF::EditTCKimlikPropertiesButtonClick()
{
  if (!TPickerRegistry::Has(kKimlikSec))
    return;
  const TAlanlar a = Alanlar();
  // The variant works both ways: the typed text goes in and the chosen row comes back as a list. A
  // result other than 1 leaves the desk untouched, as does a row of fewer than three values,
  // because the identity number is the third.
  QVariant v = a.TCKimlik->text();
  if (TPickerRegistry::Pick(kKimlikSec, v, 1) != 1)
    return;
  const QVariantList row = v.toList();
  if (row.size() < 3)
    return;
  a.TCKimlik->setText(row.at(2).toString());
  HastaBilgileriniGetir();
}

void TFormBankoF::EditBolumPropertiesEditValueChanged(QComboBox* Bolum)
{
  // Clearing the selection also fires the handler, and it may fire before the departments are
  // open; neither has defaults to apply.
  if (Bolum->currentIndex() < 0 || !QBolum.Active())
    return;
  // By the department's own key: departments may share one branch code, and each gives
  // its own defaults.
  if (!QBolum.Locate(QStringLiteral("REF"), Etiket(Bolum)))
    return;
  auto alan = [this](const char* ad) { return QBolum.FieldByName(QString::fromLatin1(ad)).Value(); };
  // An empty default leaves the doctor as it is, and so does one who isn't in the list, since
  // DegerSec changes nothing without a match. The doctor box is the one of the layout in use.
  const QVariant doktor = alan("DOKTOR_REF");
  if (!doktor.isNull())
    DegerSec(Alanlar().Doktor, doktor.toString());
  const std::pair<const char*, QComboBox*> listeler[] = {{"PROVIZYON_TIPI", EditProvizyonTipi},
                                                         {"TAKIP_TIPI", EditTakipTipi},
                                                         {"TEDAVI_TURU", EditTedaviTuru},
                                                         {"TEDAVI_TIPI", EditTedaviTipi}};
  // The provision lists exist on the MEDULA page alone, so a department chosen on the plain layout
  // sets them there, out of sight, and Girdi then sends them.
  for (const auto& [ad, kutu] : listeler) {
    const QVariant v = alan(ad);
    if (!v.isNull())
      DegerSec(kutu, v.toString().trimmed());
  }
}

// Turns the desk's boxes into criteria for the embedded list and runs its search. The dates are
// checked first, so a refused one leaves the list's criteria and rows as they were.
void TFormBankoF::ActionHastaBulExecute()
{
  if (!FormProtokolList)
    return;
  // A day that does not exist is refused naming its box, never searched without it.
  QDate ilk, son;
  // Moved on before each check, so that the catch block knows which box to focus.
  QLineEdit* kutu = EditIlkTrh1;
  try {
    ilk = KorTarihMetni(QStringLiteral("İlk Trh."), EditIlkTrh1->text());
    kutu = EditSonTrh1;
    son = KorTarihMetni(QStringLiteral("Son Trh."), EditSonTrh1->text());
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    kutu->setFocus();
    return;
  }
  // Set after the date checks, so the error message appears under a normal cursor. The guard below
  // restores it on every way out, including an early return or an exception.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct TImlec {
    ~TImlec() { QApplication::restoreOverrideCursor(); }
  } imlec;
  const TAlanlar a = Alanlar();
  // The list's own criteria give way to the desk's; its rows stay until the search replaces
  // them, as a search on the list itself does (emptied first, it would be laid out twice).
  if (FormProtokolList)
    kListeKriterleriTemizle.Invoke(FormProtokolList);
  // The keys name the list's own criteria and must stay as the list expects them. A date that
  // isn't valid gets no key at all, which leaves that end of the period open.
  QVariantMap k;
  k.insert(QStringLiteral("EditAdi"), a.Adi->text());
  k.insert(QStringLiteral("EditSoyadi"), a.Soyadi->text());
  k.insert(QStringLiteral("EditProtokol"), EditProtokol1->text().toInt());
  k.insert(QStringLiteral("EditKimlikNo"), a.TCKimlik->text().trimmed());
  // The three radio buttons become one number: 9 for all records, 1 for the archive and 0 for the
  // open ones.
  k.insert(QStringLiteral("ComboIslemKayitDurumu"), rbDurumTamami1->isChecked() ? 9 : rbDurumArsiv1->isChecked() ? 1
                                                                                                                 : 0);
  k.insert(QStringLiteral("EditSosyalGuvence"), Deger(EditSosyalGuvence1).toInt());
  k.insert(QStringLiteral("EditTakipNo"), EditTakipNo1->text().trimmed());
  if (ilk.isValid())
    k.insert(QStringLiteral("EditIlkTrh"), ilk);
  if (son.isValid())
    k.insert(QStringLiteral("EditSonTrh"), son);
  if (!FormProtokolList)
    return;
  kListeAramaKriterleri.Invoke(FormProtokolList, k);
  kListeBulTamami.Invoke(FormProtokolList);
}

// Puts the follow-up number of the patient's latest visit into its box. Without an identity number
// or a visit found, what was typed there stays.
void TFormBankoF::EditEskiTakipNoPropertiesButtonClick()
{
  const QString tc = Alanlar().TCKimlik->text().trimmed();
  if (tc.isEmpty() || !DM)
    return;
  QSqlQuery q = DM->AppConnection.Exec(kEskiTakipSql, {tc});
  if (q.next())
    EditEskiTakipNo->setText(q.value(0).toString());
}

// Opens the auxiliary screen as a modal dialog on a single page. The pointer owns the screen, so
// it is gone when the method returns. The order counts: the page is prepared and the box filled
// before exec, which doesn't return until the dialog closes.
void TFormBankoF::YardimciEkran(const TSeamPage& Sayfa, const TSeamChild<QLineEdit>& Alan, const QString& Deger)
{
  std::unique_ptr<QWidget> f(TScreenRegistry::Create(kYardimciSinifi, this));
  if (!f)
    return;
  // Only the page asked for is shown, and it is the active one.
  const QString sayfa = QString::fromLatin1(Sayfa.Name);
  kYardimciSayfalar.Invoke(f.get(), QStringList{sayfa}, sayfa);
  Sayfa.Show(f.get());
  // An empty value is not written, so whatever the screen put in its box itself stays.
  if (auto* e = Alan.Find(f.get()); e && !Deger.isEmpty())
    e->setText(Deger);
  if (auto* d = qobject_cast<QDialog*>(f.get())) {
    // The screen was created as a child of the desk; the flag makes it a window of its own. It is
    // set before exec because changing window flags hides a widget.
    d->setWindowFlags(Qt::Dialog);
    d->exec();
  }
}

void TFormBankoF::ActionYDisiSorgulaExecute()
{
  YardimciEkran(kYardimciYurtdisi, kYardimciYupassNo, Alanlar().TCKimlik->text().trimmed());
}

void TFormBankoF::EditYKSevkEdenTesisPropertiesButtonClick()
{
  YardimciEkran(kYardimciTesisler, kYardimciTesisKodu, EditYKSevkEdenTesis->text().trimmed());
}

// Gathers the desk into one value without checking anything; the caller has refused wrong texts
// before. Identity, name, department, doctor and social security come from the layout in use,
// everything else from the MEDULA page's boxes, shown or not.
TBankoGirdi TFormBankoF::Girdi() const
{
  const TAlanlar a = Alanlar();
  TBankoGirdi g;
  g.TCKimlik = a.TCKimlik->text().trimmed();
  // The patient read as the number was left, while the number is still the one typed.
  if (m_kimlik.Ref > 0 && m_kimlik.TCKimlik == g.TCKimlik)
    g.KimlikRef = m_kimlik.Ref;
  g.Adi = a.Adi->text().trimmed();
  g.Soyadi = a.Soyadi->text().trimmed();
  g.SosGuvRef = Deger(a.SGKurum).toInt();
  // The lists are read again each time the desk shows: its code as read there.
  if (g.SosGuvRef > 0 && QSosyalGuvence.Active()) {
    // Both columns must exist, and the search ends at the first row with the chosen key. Otherwise
    // SosGuvMedulaKod stays unset, which differs from a row whose code is empty.
    const int r = QSosyalGuvence.FindField(QStringLiteral("REF")), k = QSosyalGuvence.FindField(QStringLiteral("MEDULA_KOD"));
    for (int i = 0; r >= 0 && k >= 0 && i < QSosyalGuvence.RecordCount() && !g.SosGuvMedulaKod; ++i)
      if (const QVariant v = QSosyalGuvence.ValueAt(i, r); !v.isNull() && v.toInt() == g.SosGuvRef)
        g.SosGuvMedulaKod = QSosyalGuvence.ValueAt(i, k).toString();
  }
  // Stored positions count from 1: the third item has index 2 and gives 3, and no selection (-1)
  // gives 0. The order of these lists is therefore part of the stored data, and items can't be
  // rearranged freely.
  g.ProvizyonTipi = EditProvizyonTipi->currentIndex() + 1;
  g.ProvizyonTipiHarf = Deger(EditProvizyonTipi);
  g.TakipTipi = EditTakipTipi->currentIndex() + 1;
  g.TakipTipiHarf = Deger(EditTakipTipi);
  g.TedaviTuru = EditTedaviTuru->currentIndex() + 1;
  g.TedaviTuruHarf = Deger(EditTedaviTuru);
  g.TedaviTipi = Deger(EditTedaviTipi).toInt();
  g.IstisnaiHal = Deger(EditIstisnaiHal);
  // A department is sent twice: its own key here and its branch code below, because the code alone
  // doesn't tell apart two departments of the same branch.
  g.BolumRef = Etiket(a.Bolum);
  g.BransKodu = Deger(a.Bolum);
  g.DoktorRef = Deger(a.Doktor).toInt();
  g.EskiTakipNo = EditEskiTakipNo->text().trimmed();
  g.YakinlikKodu = Deger(EditYakinlikKodu);
  g.Tarih = Tarih(EditTarih1);
  g.SigortaliTuru = Deger(EditSigortaliTuru).toInt();
  g.YenidoganDTrh = Tarih(EditYenidoganDTrh);
  g.YenidoganSira = EditYenidoganSira->value();
  g.PlakaNo = EditPlakaNo->text().trimmed();
  g.YKSevkEdenTesis = EditYKSevkEdenTesis->text().trimmed();
  g.YDisiYardimHakkiID = EditYDisiYardimHakkiID->text().trimmed();
  g.VakaTrh = Tarih(EditVakaTrh);
  // displayText gives the number as the box shows it, mask included, where the other boxes give
  // their trimmed text.
  g.Telefon = EditTelefon->displayText();
  g.Adres = EditAdres->text().trimmed();
  g.BarkodYazdir = EditBarkodYazdir->isChecked();
  g.TakipNoSonra = CheckBoxTakipNoAlma->isChecked();
  g.MedulaKurulu = m_medula;
  return g;
}

// Checks the boxes, gathers them, runs the admission and shows the new visit. The three actions
// differ just in Tur. Nothing is gathered or run until every check has passed.
void TFormBankoF::ActionYeniProtokolExecute(TYeniProtokolTuru Tur)
{
  // A wrong phone number or an impossible date is refused naming its box: a date the text
  // box could not read would otherwise go on as no date at all.
  QLineEdit* kutu = EditTelefon;
  try {
    // Each text goes in as one line, as the patient file takes it: a pasted tab or control
    // character is refused naming its box.
    const TAlanlar a = Alanlar();
    const std::pair<QLineEdit*, QString> metinler[] = {
        {a.TCKimlik, QStringLiteral("TC Kimlik No")}, {a.Adi, QStringLiteral("Adı")}, {a.Soyadi, QStringLiteral("Soyadı")}, {EditEskiTakipNo, QStringLiteral("Bağ.Tak.No")}, {EditPlakaNo, QStringLiteral("Plaka No")}, {EditYKSevkEdenTesis, QStringLiteral("Sevk Tesis No")}, {EditYDisiYardimHakkiID, QStringLiteral("YD.Yrd.Hakkı")}, {EditAdres, QStringLiteral("Adres")}};
    for (const auto& [e, baslik] : metinler) {
      kutu = e;
      KorSatirMetni(baslik, e->text());
    }
    kutu = EditTelefon;
    KorTelefonDenetle(EditTelefon);
    // The visit needs its day; a newborn is not born after today, as on the patient file.
    const std::tuple<QLineEdit*, QString, bool, bool> tarihler[] = {
        {EditTarih1, QStringLiteral("Tarih"), true, false},
        {EditYenidoganDTrh, QStringLiteral("Yenidoğan Doğum Tarihi"), false, true},
        {EditVakaTrh, QStringLiteral("Vaka Tarihi"), false, false}};
    for (const auto& [e, baslik, gerekli, sonBugun] : tarihler) {
      kutu = e;
      KorTarihMetni(baslik, e->text(), gerekli, sonBugun);
    }
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    kutu->setFocus();
    return;
  }
  const TBankoGirdi g = Girdi();
  if (!ProtokolCalistir(g, Tur)) {
    // The action names the MEDULA layout's boxes; the plain layout has its own.
    const TAlanlar a = Alanlar();
    // On refusal the field to correct is given by object name. Three names are mapped to the box
    // of the layout in use, since on the plain layout the MEDULA box is hidden and couldn't take
    // the focus; any other name is looked up among the desk's children, and an empty one moves
    // nothing.
    const QString odak = m_protokol->OdakAlan;
    QWidget* w = odak == QLatin1String("EditTCKimlik1") ? static_cast<QWidget*>(a.TCKimlik)
                 : odak == QLatin1String("EditBolum1")  ? a.Bolum
                 : odak == QLatin1String("EditDoktor1") ? a.Doktor
                 : odak.isEmpty()                       ? nullptr
                                                        : findChild<QWidget*>(odak);
    if (w)
      w->setFocus();
    return;
  }
  if (!FormProtokolList)
    return;
  QWidget* panel = kListePanelEkle.Invoke(FormProtokolList, m_protokol->YeniHstKabulRef, true, g.BarkodYazdir);
  // The new panel may sit several levels inside a tab page, so each ancestor is tried until one is
  // a page. With no panel returned the loop doesn't run and the current tab stays.
  for (QWidget* w = panel; w; w = w->parentWidget())
    if (const int i = cxPageControl1->indexOf(w); i >= 0) {
      cxPageControl1->setCurrentIndex(i);
      break;
    }
}

void TFormBankoF::SayfaKapat(int index)
{
  QWidget* page = cxPageControl1->widget(index);
  // A page without the property reads as 0 and can be closed; just the main page carries -1.
  if (!page || page->property(kTag).toInt() == -1)
    return;
  if (!Prompter().Confirm(QStringLiteral("Bu hasta sayfası kapatılsın mı?")))
    return;
  // removeTab takes the page out of the tab widget but doesn't delete it, so it is destroyed here
  // together with the visit screen on it.
  cxPageControl1->removeTab(index);
  delete page;
}

// Handles keys for the boxes marked by the page builders and YazimKurali. Returning true consumes
// the key, so the box doesn't see it; whatever isn't handled goes on to the base class.
bool TFormBankoF::eventFilter(QObject* o, QEvent* e)
{
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    auto* edit = qobject_cast<QLineEdit*>(o);
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && edit && edit->property(kEnterBul).toBool()) {
      ActionHastaBul->trigger();
      return true;
    }
    const QVariant buyuk = edit ? edit->property(kBuyukHarf) : QVariant();
    // The property's presence turns the rule on, even when its value is false. Keys held with Ctrl
    // or Alt are left alone so that shortcuts such as copy still work.
    if (buyuk.isValid() && !k->text().isEmpty() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      // Upper-case Turkish: "i" is "İ" and "ı" is "I", whatever the keyboard layout says.
      const QString t = k->text();
      QString yeni;
      // The two i letters are settled first and for both kinds of box. Other letters are converted
      // just where the property is true, with Turkish rules: "ş" becomes "Ş". Digits and capitals
      // leave yeni empty and reach the box unchanged.
      if (t == QStringLiteral("i"))
        yeni = QStringLiteral("İ");
      else if (t == QStringLiteral("ı"))
        yeni = QStringLiteral("I");
      else if (buyuk.toBool() && t.at(0).isLetter() && t.at(0).isLower())
        yeni = QLocale(QLocale::Turkish).toUpper(t);
      if (!yeni.isEmpty()) {
        // insert behaves like typing: it replaces the selected text and respects the box's length
        // limit, validator and mask.
        edit->insert(yeni);
        return true;
      }
    }
  }
  return TFormOrj::eventFilter(o, e);
}
