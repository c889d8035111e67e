/*
 * Builds the list screen for closed admissions and runs the Medula steps over its rows: transfer,
 * payment control, invoicing and the printed summary. The filter boxes become a where clause with
 * parameters in ListeSartlari, KapatAc joins it to the fixed select and opens QueryG, and
 * TurEylemleri then switches the actions on for the record kind that was listed. Row work goes to
 * m_islem, which takes QueryG and answers through the log pane; Calistir is the loop that moves
 * the row, lets events through and repeats on request. The invoice and payment prompts check their
 * number before they hand over to m_islem. The summary report reads QueryG in place through
 * callbacks, so the list has to stay as it is while a report is being prepared.
 */
#include "Medula2G.h"

#include "Medula2Islem.h"

#include "AdminWidgets.h"
#include "CurrentParam.h"
#include "DM.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorReport.h"
#include "ReportPreview.h"
#include "KorSaltOkunur.h"
#include "QueryF.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

TIBROVA_REGISTER_SCREEN(TFormMedula2G)

namespace {

// The log type under which LogYaz stores each line through Dm.
const QString kLogTuru = QStringLiteral("SNET_LOG");
// The select has no where and no order of its own: KapatAc adds both. The outer joins keep an
// admission whose patient, doctor, branch or insurance row is missing. The conditions name the
// tables in full, so giving one an alias here would break ListeSartlari and the table of kinds.
const char* const kListe =
    "select TBL_HSTKABUL.*, TBL_KIMLIK.ADI, TBL_KIMLIK.SOYADI,"
    "\n  TBL_KIMLIK.ADI || ' ' || TBL_KIMLIK.SOYADI as KIMLIK_ADSOY,"
    "\n  TBL_SOSYAL_GUVENCE.ACK, TBL_SOSYAL_GUVENCE.MEDULA_KOD,"
    "\n  TBL_BOLUM.ACK as BOLUM_ADI, TBL_BOLUM.MEDULA_BRANS_KODU,"
    "\n  TBL_PERSONEL.ADISOYADI as PERSONEL_ADSOY"
    "\nfrom TBL_HSTKABUL"
    "\n  left outer join TBL_KIMLIK on TBL_KIMLIK.REF = TBL_HSTKABUL.KIMLIK_REF"
    "\n  left outer join TBL_SOSYAL_GUVENCE on TBL_SOSYAL_GUVENCE.REF = TBL_HSTKABUL.SOS_GUV_REF"
    "\n  left outer join TBL_PERSONEL on TBL_PERSONEL.REF = TBL_HSTKABUL.DOKTOR_REF"
    "\n  left outer join TBL_BOLUM on TBL_BOLUM.REF = TBL_HSTKABUL.BOLUM_REF";

// Both lists are indexed by the stored code, so their order is part of the data: a transfer state
// of 2 shows the third text, the same 2 that kind 6 selects as faulty. A new state goes at the
// end.
const QStringList kAktarimMetinleri = {QStringLiteral("Hiç aktarılmamış"), QStringLiteral("Aktarılmış"), QStringLiteral("Hatalı")};
// Codes 0 to 5 in order. Kind 3 selects code 1 and kind 4 selects codes 3, 4 and 5, so a change of
// position here has to go together with the conditions in kTurler.
const QStringList kOdemeMetinleri = {QStringLiteral("İlk kayıt"), QStringLiteral("Hatasız"), QStringLiteral("Hatalı"),
                                     QStringLiteral("Faturalandı"), QStringLiteral("Dönem sonlandırıldı"), QStringLiteral("İncelendi")};

// One record kind: its number, its text in the box, its condition and the actions it allows.
struct TKayitTuru {
  int Deger;
  const char* Metin;
  QString Sart;  // added to the start conditions; kind 5 replaces them
  // Read by TurEylemleri. Aktar governs the transfer of the whole list and that of one row; the
  // other three govern one action each.
  bool Aktar, Kontrol, Fatura, Icmal;
};

// The order here is the order in the combo box, while the number in front is what the code
// compares. A null state is read as 0 by coalesce; without it "null <> 1" would be null and an
// admission with no state yet would drop out of kind 1. That kind also takes the faulty ones,
// since 2 is not 1 either.
const TKayitTuru kTurler[] = {
    {1, "Medulaya aktarılmamış kayıtlar", QStringLiteral("coalesce(TBL_HSTKABUL.MEDULA_AKTARIM, 0) <> 1"), true, false, false, false},
    {6, "Hatalı kayıtlar", QStringLiteral("TBL_HSTKABUL.MEDULA_AKTARIM = 2"), true, false, false, false},
    {2, "Medulaya aktarılmış ama ödemesi onaylanmamış kayıtlar",
     QStringLiteral("coalesce(TBL_HSTKABUL.MEDULA_ODEME_DURUM, 0) in (0, 2)"), false, true, false, false},
    {3, "Ödemesi onaylanmış ama faturalandırılmamış kayıtlar", QStringLiteral("TBL_HSTKABUL.MEDULA_ODEME_DURUM = 1"), false, true, true,
     false},
    {4, "Faturalanmış ve icmali kaydedilmiş kayıtlar", QStringLiteral("TBL_HSTKABUL.MEDULA_ODEME_DURUM in (3, 4, 5)"), false, true,
     false, true},
    {0, "Tüm Kayıtlar", QString(), false, false, false, false},
    {5, "Provizon alınmamış kayıtlar", QString(), false, true, false, true},
};

// Short names for static functions of TMedula2Islem, so the formatting code can call them without
// the class name.
constexpr auto On = &TMedula2Islem::On;
constexpr auto Gun = &TMedula2Islem::Gun;
constexpr auto Tutar = &TMedula2Islem::Tutar;

// Finds the kind by its number, not by its place: number 5 is the last row, number 0 the one
// before it. The reference points into the static table and outlives any caller.
const TKayitTuru& Tur(int deger)
{
  for (const TKayitTuru& t : kTurler)
    if (t.Deger == deger)
      return t;
  // Index 5 is the row of kind 0, which lists everything and allows none of the actions, so an
  // unknown number falls back to it. Inserting a row above it in kTurler means changing this
  // index.
  return kTurler[5];
}

}  // namespace

// The order of the steps matters: Araclar creates the actions that the end of the constructor
// enables and that TurEylemleri walks through, and the log pane has to exist before anything is
// logged, because LogYaz writes to it without a check.
TFormMedula2G::TFormMedula2G(QWidget* parent)
    : TFormQueryG(parent)
{
  setObjectName(QStringLiteral("FormMedula2G"));
  setWindowTitle(QStringLiteral("Protokollerin Medulaya Aktarılması"));
  resize(1240, 760);
  TableName = QStringLiteral("TBL_HSTKABUL");
  if (Dm()) {
    Dm()->QueryEsitle(Dm()->HstKabul, QueryG);
    ParametreYukle(Dm()->AppConnection, CurrentParam);
    m_islem = std::make_unique<TMedula2Islem>(*Dm());
    // Every line m_islem reports comes back through this hook, so it reaches the pane and the
    // stored log in the same way as the screen's own lines.
    m_islem->Yaz = [this](const QString& t) { LogYaz(t); };
  }
  QueryG.SQL = QString::fromUtf8(kListe);
  // Kept as the bare select. KapatAc starts from it each time, so the conditions of one listing do
  // not pile up on those of the next.
  OriginalQuery = QueryG.SQL;
  Siralama = QStringLiteral("TBL_HSTKABUL.REF");
  AutoOpenOnShow = false;

  // Admissions come from the provision: neither added nor deleted here.
  for (QAction* a : {ActionKayitEkle, ActionKayitSil, ActionKayitKopyala, ActionKayitIptal}) {
    a->setEnabled(false);
    a->setVisible(false);
  }
  ActionKayitSec->setEnabled(false);

  FiltrePaneli();
  Araclar();
  Sutunlar();

  // The log pane under the list, in a fixed-pitch font.
  MemoLog = new QPlainTextEdit(this);
  MemoLog->setObjectName(QStringLiteral("MemoLog"));
  MemoLog->setReadOnly(true);
  MemoLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  MemoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The splitter takes the grid's place in the panel. The index is read first, because moving the
  // grid into the splitter takes it out of this layout and its position would be lost.
  if (auto* lay = qobject_cast<QBoxLayout*>(Panel1->layout())) {
    const int i = lay->indexOf(DBGrid);
    auto* split = new QSplitter(Qt::Vertical, Panel1);
    lay->insertWidget(i, split, 1);
    split->addWidget(DBGrid);
    split->addWidget(MemoLog);
    // Spare height is shared three to one between the list and the log.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
  }

  // The change action opens the protocol correction screen.
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormMedulaF"), this));
  // The unique_ptr keeps the created screen until its type is known. One that is not a TFormQueryF
  // is deleted at the end of the constructor and FormF is left unset; a fitting one is released,
  // as it was created with this form as its parent.
  if (auto* f = qobject_cast<TFormQueryF*>(w.get())) {
    f->hide();
    FormF = f;
    w.release();
  }
  // Without the correction screen there is nothing to open, so the change action stays off.
  ActionKayitDegistir->setEnabled(FormF != nullptr);
  ActionProtokolGoster->setEnabled(TScreenRegistry::Has(QStringLiteral("TFormHastaM2F")));
  TurEylemleri();
}

TFormMedula2G::~TFormMedula2G()
{
  // The report's lines were opened on Dm's connection, so they are closed here before the members
  // are destroyed.
  m_icmalSatirlar.Close();
}

// Lays the filters out in pairs of columns, the label in an even column and its field in the odd
// one after it. The boxes are handed ActionYenileExecute as their callback, so they list in the
// same way as the refresh button.
void TFormMedula2G::FiltrePaneli()
{
  auto* g = new QGridLayout(PanelFilter);
  g->setContentsMargins(6, 4, 6, 4);
  g->setHorizontalSpacing(6);
  g->setVerticalSpacing(3);
  auto box = [this, g](const QString& caption, const char* name, int row, int col) {
    return FiltreKutusu(g, caption, name, row, col, 1, [this] { ActionYenileExecute(); });
  };
  // The label goes to col and the box to col + 1. The span counts the box's columns alone: the
  // record kind, with column 0 and span 3, covers columns 1 to 3.
  auto combo = [this, g](const QString& caption, const char* name, int row, int col, int span) {
    auto* l = new QLabel(caption, PanelFilter);
    auto* c = new QComboBox(PanelFilter);
    c->setObjectName(QLatin1String(name));
    l->setBuddy(c);
    g->addWidget(l, row, col);
    g->addWidget(c, row, col + 1, 1, span);
    return c;
  };
  ComboKayitTuru = combo(QStringLiteral("Kayıt Türü"), "ComboKayitTuru", 0, 0, 3);
  // The kind's number travels as item data, because the index differs from it: kind 6 stands
  // second in the list. ListeSartlari and findData both work with the number.
  for (const TKayitTuru& t : kTurler)
    ComboKayitTuru->addItem(QString::fromUtf8(t.Metin), t.Deger);
  ComboMuayeneTuru = combo(QStringLiteral("Muayene Türü"), "ComboMuayeneTuru", 1, 0, 1);
  ComboMuayeneTuru->addItem(QStringLiteral("Ayaktan"), 1);
  ComboMuayeneTuru->addItem(QStringLiteral("Yatan"), 2);
  ComboMuayeneTuru->addItem(QStringLiteral("Tüm Kayıtlar"), 0);
  ComboServis = combo(QStringLiteral("Servis"), "ComboServis", 1, 2, 1);
  // -1 stands for all branches and makes ListeSartlari leave the condition out; the other items
  // carry the branch's REF.
  ComboServis->addItem(QStringLiteral("Tamamı"), -1);
  if (Dm()) {
    QSqlQuery q = Dm()->AppConnection.Exec(QStringLiteral("select REF, ACK from TBL_BOLUM order by ACK, REF"));
    while (q.next())
      ComboServis->addItem(q.value(1).toString(), q.value(0).toInt());
  }
  EditIlkProtokol = box(QStringLiteral("İlk Prot. No"), "EditIlkProtokol", 0, 4);
  EditSonProtokol = box(QStringLiteral("Son Prot. No"), "EditSonProtokol", 1, 4);
  // Keeps the text to digits within the int range. ListeSartlari parses it with toLongLong, which
  // turns an empty box into 0.
  for (QLineEdit* e : {EditIlkProtokol, EditSonProtokol})
    e->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), e));
  EditIlkTrh = box(QStringLiteral("İlk Prot. Trh."), "EditIlkTrh", 0, 6);
  EditSonTrh = box(QStringLiteral("Son Prot. Trh."), "EditSonTrh", 1, 6);
  EditIlkTaburcuTrh = box(QStringLiteral("İlk TaburcuTrh."), "EditIlkTaburcuTrh", 0, 8);
  EditSonTaburcuTrh = box(QStringLiteral("Son Taburcu Trh."), "EditSonTaburcuTrh", 1, 8);
  for (QLineEdit* e : {EditIlkTrh, EditSonTrh, EditIlkTaburcuTrh, EditSonTaburcuTrh})
    e->setPlaceholderText(QStringLiteral("gg.aa.yyyy"));
  EditOzelSart = FiltreKutusu(g, QStringLiteral("Özel Şart"), "EditOzelSart", 2, 0, 5, [this] { ActionYenileExecute(); });
  EditOzelSart->setToolTip(QStringLiteral("Listeye eklenecek SQL koşulu (PostgreSQL), örnek: TBL_HSTKABUL.REF > 1000"));
  EditSurekliTekrar = new QCheckBox(QStringLiteral("Sürekli Tekrar"), PanelFilter);
  EditSurekliTekrar->setObjectName(QStringLiteral("EditSurekliTekrar"));
  EditSurekliTekrar->setToolTip(QStringLiteral("İşlemi sürekli tekrar başlat"));
  g->addWidget(EditSurekliTekrar, 2, 6);
  auto* lb = new QLabel(QStringLiteral("Bekleme (Sn)"), PanelFilter);
  EditBeklemeSn = new QSpinBox(PanelFilter);
  EditBeklemeSn->setObjectName(QStringLiteral("EditBeklemeSn"));
  // From no wait to a whole day: 86400 seconds. Calistir multiplies by 1000, and 86,400,000
  // milliseconds still fit in an int.
  EditBeklemeSn->setRange(0, 86400);
  EditBeklemeSn->setValue(5);
  EditBeklemeSn->setToolTip(QStringLiteral("İki tekrar arası bekleme (Sn)"));
  lb->setBuddy(EditBeklemeSn);
  g->addWidget(lb, 2, 8);
  g->addWidget(EditBeklemeSn, 2, 9);

  ActionTemizle = MakeAction(this, "ActionTemizle", QStringLiteral("Temizle (F4)"), QStringLiteral("Filtreleri temizle"),
                             QKeySequence(Qt::Key_F4));
  connect(ActionTemizle, &QAction::triggered, this, [this] { ActionTemizleExecute(); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ActionButton(ActionYenile, PanelFilter));
  buttons->addWidget(ActionButton(ActionTemizle, PanelFilter));
  g->addLayout(buttons, 0, 10, 2, 1);
  // The odd columns hold the fields and share the spare width; the labels keep their own size.
  for (int c : {1, 3, 5, 7, 9})
    g->setColumnStretch(c, 1);

  // The design values; the list stays closed until the first listing.
  ComboKayitTuru->setCurrentIndex(ComboKayitTuru->findData(0));
  ComboMuayeneTuru->setCurrentIndex(ComboMuayeneTuru->findData(0));
  EditIlkProtokol->setText(QStringLiteral("0"));
  EditSonProtokol->setText(QStringLiteral("999999999"));
  EditIlkTrh->setText(QStringLiteral("01.01.2000"));
  EditIlkTaburcuTrh->setText(QStringLiteral("01.01.2000"));
  EditSonTrh->setText(QStringLiteral("31.12.2020"));
  EditSonTaburcuTrh->setText(QStringLiteral("31.12.2020"));
  // The activated signal comes from a choice by the user and not from setCurrentIndex, so setting
  // a box in code starts no listing.
  connect(ComboKayitTuru, &QComboBox::activated, this, [this](int) { ActionYenileExecute(); });
  connect(ComboMuayeneTuru, &QComboBox::activated, this, [this](int) { ActionYenileExecute(); });
  PanelFilter->show();
}

// Creates the actions and puts them on the toolbar, in its two menus and in the context menu. The
// same QAction object stands in each place, so enabling it in TurEylemleri or Calistir changes all
// of them at once.
void TFormMedula2G::Araclar()
{
  auto act = [this](const char* name, const QString& caption, const QKeySequence& sc = {}) {
    return MakeAction(this, name, caption, caption, sc);
  };
  ActionProtokolGoster = act("ActionProtokolGoster", QStringLiteral("Protokol"), QKeySequence(QStringLiteral("Ctrl+G")));
  ActionAktar = act("ActionAktar", QStringLiteral("Hepsini Aktar"));
  ActionTekAktar = act("ActionTekAktar", QStringLiteral("Tek Aktar"));
  ActionOdemeOku = act("ActionOdemeOku", QStringLiteral("Ödeme Oku"));
  ActionOdemeKontrol = act("ActionOdemeKontrol", QStringLiteral("Ödeme Kontrol"));
  ActionFaturalandir = act("ActionFaturalandir", QStringLiteral("Faturalandır"));
  ActionFaturaIptal = act("ActionFaturaIptal", QStringLiteral("Faturalandırma İptali"));
  ActionFaturaOku = act("ActionFaturaOku", QStringLiteral("Fatura Bilgileri Okuma"));
  ActionIcmalYazdir = act("ActionIcmalYazdir", QStringLiteral("İcmal Yazdır"));
  // These two are the actions Calistir is started with. Their data is the running mark, 0 at rest.
  for (QAction* a : {ActionAktar, ActionOdemeKontrol})
    a->setData(0);
  connect(ActionProtokolGoster, &QAction::triggered, this, [this] { ActionProtokolGosterExecute(); });
  // Both transfer actions share one handler, which tells them apart by the pointer passed here.
  connect(ActionAktar, &QAction::triggered, this, [this] { ActionAktarExecute(ActionAktar); });
  connect(ActionTekAktar, &QAction::triggered, this, [this] { ActionAktarExecute(ActionTekAktar); });
  connect(ActionOdemeOku, &QAction::triggered, this, [this] { ActionOdemeOkuExecute(); });
  connect(ActionOdemeKontrol, &QAction::triggered, this, [this] { ActionOdemeKontrolExecute(); });
  connect(ActionFaturalandir, &QAction::triggered, this, [this] { ActionFaturalandirExecute(); });
  connect(ActionFaturaIptal, &QAction::triggered, this, [this] { ActionFaturaIptalExecute(); });
  connect(ActionFaturaOku, &QAction::triggered, this, [this] { ActionFaturaOkuExecute(); });
  connect(ActionIcmalYazdir, &QAction::triggered, this, [this] { ActionIcmalYazdirExecute(); });

  auto menuButton = [this](const QString& caption, std::initializer_list<QAction*> actions) {
    auto* m = new QMenu(this);
    for (QAction* a : actions)
      m->addAction(a);
    QAction* a = m->menuAction();
    a->setText(caption);
    ToolBar1->addAction(a);
    // A click opens the menu at once, since the menu's own action does no work of its own.
    if (auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(a)))
      b->setPopupMode(QToolButton::InstantPopup);
  };
  ToolBar1->addSeparator();
  ToolBar1->addAction(ActionProtokolGoster);
  ToolBar1->addAction(ActionAktar);
  menuButton(QStringLiteral("Aktar"), {ActionAktar, ActionTekAktar, ActionOdemeOku});
  ToolBar1->addAction(ActionOdemeOku);
  ToolBar1->addAction(ActionOdemeKontrol);
  ToolBar1->addAction(ActionFaturalandir);
  menuButton(QStringLiteral("Fatura"), {ActionFaturalandir, ActionFaturaIptal, ActionFaturaOku});
  ToolBar1->addAction(ActionIcmalYazdir);
  PopupMenu1->addAction(ActionProtokolGoster);
}

// Each name has to be a column or an alias of kListe. KIMLIK_ADSOY, BOLUM_ADI and PERSONEL_ADSOY
// exist only as aliases there, so renaming one in the select means renaming it here and in the
// summary report where it is used.
void TFormMedula2G::Sutunlar()
{
  ListeSutunlari(this, {{QStringLiteral("MEDULA_AKTARIM"), QStringLiteral("Aktarım Durumu")},
                        {QStringLiteral("REF"), QStringLiteral("Protokol No")},
                        {QStringLiteral("KIMLIK_ADSOY"), QStringLiteral("Hasta Adı")},
                        {QStringLiteral("TRH"), QStringLiteral("Tarih")},
                        {QStringLiteral("KAPATMA_TRH"), QStringLiteral("Kapatma Tarihi")},
                        {QStringLiteral("ACK"), QStringLiteral("Sosyal Güv.")},
                        {QStringLiteral("MEDULA_TAKIP_NO"), QStringLiteral("Takip No")},
                        {QStringLiteral("MEDULA_ODEME_DURUM"), QStringLiteral("Ödeme Durumu")},
                        {QStringLiteral("MEDULA_ODEME_MESAJ"), QStringLiteral("Ödeme Hata Mesajı")},
                        {QStringLiteral("BOLUM_ADI"), QStringLiteral("Bölüm Adı")},
                        {QStringLiteral("PERSONEL_ADSOY"), QStringLiteral("Personel Adı")},
                        {QStringLiteral("ICD_KODLARI"), QStringLiteral("ICD Kodları")},
                        {QStringLiteral("MEDULA_BRANS_KODU"), QStringLiteral("Branş Kodu")},
                        {QStringLiteral("MEDULA_ODEME_TUTAR"), QStringLiteral("Ödeme Tutarı")},
                        {QStringLiteral("MEDULA_FATURA_TRH"), QStringLiteral("Fat.Trh.")},
                        {QStringLiteral("MEDULA_FATURA_NO"), QStringLiteral("Fat.No.")},
                        {QStringLiteral("MEDULA_FATURA_TESLIM_NO"), QStringLiteral("Teslim No")}});
  SutunKodListesi(this, QStringLiteral("MEDULA_AKTARIM"), kAktarimMetinleri);
  SutunKodListesi(this, QStringLiteral("MEDULA_ODEME_DURUM"), kOdemeMetinleri);
  // A null amount shows as blank, so an admission with no payment read yet differs from one whose
  // payment is zero.
  SutunBicimi(this, QStringLiteral("MEDULA_ODEME_TUTAR"), [](const QVariant& v) { return v.isNull() ? QString() : Tutar(v.toDouble()); });
  for (const char* f : {"TRH", "KAPATMA_TRH", "MEDULA_FATURA_TRH"})
    SutunBicimi(this, QLatin1String(f), [](const QVariant& v) { return v.isNull() ? QString() : Gun(v.toDate()); });
  // Widths for the captions and the state texts.
  SutunGenislikleri(this, {{QStringLiteral("MEDULA_AKTARIM"), 120}, {QStringLiteral("KIMLIK_ADSOY"), 150}, {QStringLiteral("KAPATMA_TRH"), 105}, {QStringLiteral("ACK"), 130}, {QStringLiteral("MEDULA_ODEME_DURUM"), 130}, {QStringLiteral("MEDULA_ODEME_MESAJ"), 150}, {QStringLiteral("BOLUM_ADI"), 140}, {QStringLiteral("PERSONEL_ADSOY"), 130}, {QStringLiteral("MEDULA_ODEME_TUTAR"), 100}});
}

// The five actions of the record kinds: all off, then those of the kind listed.
void TFormMedula2G::TurEylemleri()
{
  for (QAction* a : {ActionAktar, ActionTekAktar, ActionOdemeKontrol, ActionFaturalandir, ActionIcmalYazdir})
    a->setEnabled(false);
  // With the list closed all five stay off: there is no row to work on.
  if (!QueryG.Active())
    return;
  // Uses the kind stored by ListeSartlari and not the box's present choice, so the actions match
  // the rows on the screen even when the box has been changed since.
  const TKayitTuru& t = Tur(m_kayitTuru);
  ActionAktar->setEnabled(t.Aktar);
  ActionTekAktar->setEnabled(t.Aktar);
  ActionOdemeKontrol->setEnabled(t.Kontrol);
  ActionFaturalandir->setEnabled(t.Fatura);
  ActionIcmalYazdir->setEnabled(t.Icmal);
}

// Has to pass before ListeSartlari runs, which takes the date out of each box without testing it.
// Stops at the first bad box, names it and puts the focus there.
bool TFormMedula2G::TarihleriDenetle()
{
  const std::pair<QLineEdit*, const char*> kutular[] = {{EditIlkTrh, "İlk Prot. Trh."},
                                                        {EditSonTrh, "Son Prot. Trh."},
                                                        {EditIlkTaburcuTrh, "İlk TaburcuTrh."},
                                                        {EditSonTaburcuTrh, "Son Taburcu Trh."}};
  for (const auto& [e, ad] : kutular) {
    const std::optional<QDate> d = TarihKutusu(e);
    // Text that gives no date and a date that is not valid are both refused, so an empty value
    // does not count as an open bound.
    if (!d || !d->isValid()) {
      Prompter().Error(QString::fromUtf8(ad) + QStringLiteral(": geçerli bir tarih yazın (gg.aa.yyyy)."));
      e->setFocus();
      return false;
    }
  }
  return true;
}

// Turns the filter boxes into the condition text and sets the matching parameters on QueryG as it
// goes. Typed numbers and dates travel as parameters; the user's own condition is the one piece of
// typed text that enters the SQL. It also fixes m_kayitTuru and m_ozelSart, which TurEylemleri and
// KapatAc read afterwards.
QString TFormMedula2G::ListeSartlari()
{
  // The examination type and the branch set their parameters only when chosen, so those of the
  // last listing are dropped first.
  QueryG.Params.clear();
  m_kayitTuru = ComboKayitTuru->currentData().toInt();
  QueryG.SetParam(QStringLiteral("ILK_PROTOKOL"), EditIlkProtokol->text().trimmed().toLongLong());
  QueryG.SetParam(QStringLiteral("SON_PROTOKOL"), EditSonProtokol->text().trimmed().toLongLong());
  // Both bounds of a date range take their day whole.
  auto gun = [this](const char* ad, QLineEdit* e, int ek) {
    // The last day is moved on by one and compared with "<". For 31.12.2020 the parameter is
    // 01.01.2021 00:00, so an admission at 23:59 on the 31st is still listed.
    QueryG.SetParam(QLatin1String(ad), QDateTime(TarihKutusu(e)->addDays(ek), QTime(0, 0)));
  };
  gun("ILK_TRH", EditIlkTrh, 0);
  gun("SON_TRH", EditSonTrh, 1);
  gun("ILK_TABURCU", EditIlkTaburcuTrh, 0);
  gun("SON_TABURCU", EditSonTaburcuTrh, 1);
  // Both returns below include these bounds, so an admission without a closing date is left out of
  // every kind.
  const QString sinirlar = QStringLiteral(
      "(TBL_HSTKABUL.REF between :ILK_PROTOKOL and :SON_PROTOKOL)"
      " and (TBL_HSTKABUL.TRH >= :ILK_TRH and TBL_HSTKABUL.TRH < :SON_TRH)"
      " and (TBL_HSTKABUL.KAPATMA_TRH >= :ILK_TABURCU and TBL_HSTKABUL.KAPATMA_TRH < :SON_TABURCU)"
      " and (TBL_HSTKABUL.KAPATMA_TRH is not null)");
  // Cleared before the early return: kind 5 ignores the user's condition, the branch and the
  // examination type, and KapatAc must not take it for a listing with a condition of the user's.
  m_ozelSart.clear();
  if (m_kayitTuru == 5)
    return QStringLiteral("(coalesce(TBL_HSTKABUL.MEDULA_TAKIP_NO, '') = '') and (TBL_SOSYAL_GUVENCE.MEDULA_KOD > '') and ") +
           sinirlar;
  // The other kinds need a follow-up number and an admission before 1 April 2009; the bound is
  // exclusive, so 31 March is the last day taken.
  QString sart = QStringLiteral("(TBL_HSTKABUL.TRH < :SINIR_2009) and (TBL_HSTKABUL.MEDULA_TAKIP_NO > '') and ") + sinirlar;
  QueryG.SetParam(QStringLiteral("SINIR_2009"), QDateTime(QDate(2009, 4, 1), QTime(0, 0)));
  // Outpatient is 1 and inpatient is 2; the value 0 of "all" adds no condition.
  if (const int tedavi = ComboMuayeneTuru->currentData().toInt(); tedavi == 1 || tedavi == 2) {
    sart += QStringLiteral(" and (TBL_HSTKABUL.MEDULA_TEDAVI_TURU = :TEDAVI_TURU)");
    QueryG.SetParam(QStringLiteral("TEDAVI_TURU"), tedavi);
  }
  if (const int bolum = ComboServis->currentData().toInt(); bolum != -1) {
    sart += QStringLiteral(" and (TBL_HSTKABUL.BOLUM_REF = :BOLUM_REF)");
    QueryG.SetParam(QStringLiteral("BOLUM_REF"), bolum);
  }
  // The user's own condition is the feature: taken as typed, run read-only (KapatAc).
  m_ozelSart = EditOzelSart->text().trimmed();
  // The line break before the closing bracket matters: if the typed text ended in an SQL line
  // comment, a bracket on the same line would be commented out with it.
  if (!m_ozelSart.isEmpty())
    sart += QStringLiteral(" and (") + KorKosulDenetle(m_ozelSart) + QStringLiteral("\n)");
  // Kind 0 has an empty condition and adds nothing. The brackets keep a condition whole when it is
  // joined with "and".
  if (const QString& s = Tur(m_kayitTuru).Sart; !s.isEmpty())
    sart += QStringLiteral(" and (") + s + QLatin1Char(')');
  return sart;
}

void TFormMedula2G::ActionYenileExecute()
{
  if (!TarihleriDenetle())
    return;
  // The conditions are given as a function and not as ready text. The callback ignores its flag,
  // because TurEylemleri looks at QueryG itself to see whether the list is open.
  SartlaYenile([this] { return ListeSartlari(); }, m_ozelSart, QStringLiteral("Özel Şart"), [this](bool) { TurEylemleri(); });
}

// Rebuilds the statement and reads the list again when it was open or when the caller asks for it,
// then sums it up in the status bar. The key of the current row is taken before the reading, since
// the row numbers may differ afterwards.
void TFormMedula2G::KapatAc(bool KapaliysaAc)
{
  ListeHazirla();
  const bool acik = QueryG.Active();
  const int ref = acik ? CurrentRef() : -1;
  // Without start conditions the list is held empty by a condition that is false for each row,
  // instead of reading the whole admission table.
  const QString sart = BaslangicSartlari.trimmed().isEmpty() ? QStringLiteral("(1 = 0)") : BaslangicSartlari.trimmed();
  const QString sql = OriginalQuery + QStringLiteral("\nwhere ") + sart + QStringLiteral("\norder by ") + Siralama;
  const bool ac = KapaliysaAc || acik;
  // The last argument tells whether the statement carries the user's own condition.
  YenidenOzelSartli(sql, ac, ref, !m_ozelSart.isEmpty());
  if (!QueryG.Active())
    return;
  double tutar = 0;
  int takip = 0;
  const int t = QueryG.FindField(QStringLiteral("MEDULA_ODEME_TUTAR"));
  const int n = QueryG.FindField(QStringLiteral("MEDULA_TAKIP_NO"));
  // Goes over all rows, not just the visible ones. A null amount adds 0, and a row counts when it
  // has a follow-up number: amounts of 10, null and 5, with the second row lacking a number, give
  // 15 and 2.
  for (int i = 0; i < QueryG.RecordCount(); ++i) {
    tutar += QueryG.ValueAt(i, t).toDouble();
    if (!QueryG.ValueAt(i, n).toString().isEmpty())
      ++takip;
  }
  StatusBar->showMessage(QStringLiteral("Ödeme Tutarı: %1      %2 Adt").arg(Tutar(tutar)).arg(takip));
}

void TFormMedula2G::ActionTemizleExecute()
{
  // Resets the admission dates and the protocol range, with today as the last day, and lists at
  // once. The discharge dates, the kinds, the branch and the user's condition stay as they are.
  EditIlkTrh->setText(QStringLiteral("01.01.2000"));
  EditSonTrh->setText(Gun(QDate::currentDate()));
  EditIlkProtokol->setText(QStringLiteral("0"));
  EditSonProtokol->setText(QStringLiteral("999999999"));
  ActionYenileExecute();
}

void TFormMedula2G::ActionKayitDegistirExecute()
{
  DegistirVeSatiraDon();
}

void TFormMedula2G::ActionProtokolGosterExecute()
{
  if (!QueryG.Active() || QueryG.IsEmpty())
    return;
  // The key is read before the other screen is created, so the record opened is the one the user
  // stood on.
  const int ref = CurrentRef();
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormHastaM2F"), this));
  if (!w) {
    Prompter().Warning(QStringLiteral("Bu ekran henüz hazır değil"));
    return;
  }
  if (auto* f = qobject_cast<TFormQueryF*>(w.get())) {
    if (Dm())
      f->QueryEsitle(Dm()->HstKabul);
    // The record is loaded before the dialog is shown. exec blocks until it closes, and the
    // unique_ptr then deletes the screen, so each call starts with a new one.
    f->KayitDegistir(ref);
  }
  if (auto* d = qobject_cast<QDialog*>(w.get()))
    d->exec();
}

void TFormMedula2G::LogYaz(const QString& Text)
{
  // The time stands in the pane's line alone; the text goes to the stored log without it. With no
  // data module the line is still shown.
  MemoLog->appendPlainText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(' ') + Text);
  if (Dm())
    Dm()->LogEkle(kLogTuru, Text);
}

QString TFormMedula2G::LogMetni() const
{
  return MemoLog->toPlainText();
}

// ---- transfer -------------------------------------------------------------------------

void TFormMedula2G::ProtokolAktar()
{
  m_islem->ProtokolAktar(QueryG);
}

void TFormMedula2G::LogBasligi(const QString& Baslik)
{
  m_islem->LogBasligi(Baslik);
}

// A run over the list: from the first row, or the current one only; with "Sürekli Tekrar" the
// list is read again and, after the wait, the run starts over. The action's Tag is 1 while it
// runs. Its second press, Esc or a close stop it (the wait between runs too); unchecking the
// repeat, which the run reads, ends the repeating after the run at hand.
void TFormMedula2G::Calistir(QAction* Eylem, const QString& Islem, bool Tek, const std::function<void()>& Adim, bool SonraOku)
{
  // Calistir lets events through while it runs, so the same action can be pressed again in the
  // middle of a run; such a press ends here and starts no second loop.
  if (YenidenBasildi())
    return;
  // Declared before toplu, whose stop function writes to it by reference: toplu is destroyed
  // first, so the reference holds for its whole life.
  bool durdur = false;
  TTopluIslem toplu(
      this,
      [this, &durdur] {
        durdur = true;
        // A stop also unchecks the repeat, so that neither the wait nor the loop's condition
        // starts another round.
        EditSurekliTekrar->setChecked(false);
      },
      Eylem);
  toplu.Izin(EditSurekliTekrar);
  do {
    LogBasligi(QStringLiteral("***** %1 İŞLEMİ BAŞLANGICI *****").arg(Islem));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Eylem->setData(1);
    // A single run starts at the current row, or at 0 when RecNo is negative; a full one starts at
    // 0. With RecNo 4 the step runs for row 4, progress shows 5 and the loop ends. The open state
    // and the row count are asked for again each time, because events handled between rows can
    // change the list.
    for (int satir = Tek ? std::max(QueryG.RecNo(), 0) : 0; !durdur && QueryG.Active() && satir < QueryG.RecordCount();
         ++satir) {
      // The step takes no row as an argument: it works on QueryG's current one, so the row has to
      // be set before it is called.
      QueryG.SetRecNo(satir);
      Adim();
      // Counted once done: a stop asked while it ran (its call's wait) tells it among those done.
      toplu.Ilerleme(satir + 1, QueryG.RecordCount());
      if (Tek)
        break;
      // Lets a stop, a close or a change of the repeat box take effect between two rows; durdur is
      // then seen by the loop's condition.
      OlaylariIsle();
    }
    // Reads the list again so that it shows the states the run has stored; the transfer leaves
    // this out.
    if (SonraOku)
      KapatAc(true);
    // The message waits for an answer, so it would hold up a repeating run. The second test is
    // needed because a stop unchecks the repeat and would otherwise look like a normal end.
    if (!EditSurekliTekrar->isChecked() && !durdur)
      Prompter().Info(QStringLiteral("İşlem sona erdi!"));
    LogYaz(QString());
    LogYaz(QStringLiteral("***** %1 İŞLEMİ SONU *****").arg(Islem));
    if (SonraOku)
      LogYaz(QString());
    Eylem->setData(0);
    QApplication::restoreOverrideCursor();
    // After a run the five actions are off until the next listing, where TurEylemleri switches on
    // those of the kind. A repeating run gets there through ActionYenileExecute below.
    for (QAction* a : {ActionAktar, ActionTekAktar, ActionOdemeKontrol, ActionFaturalandir, ActionIcmalYazdir})
      a->setEnabled(false);
    // Leaves before the listing, so a last or stopped run keeps its rows on the screen.
    if (durdur || !EditSurekliTekrar->isChecked())
      break;
    ActionYenileExecute();
    toplu.Ilerleme(-1);
    // The wait between two runs, ended at once by a stop or the repeat unchecked.
    TFormOrj::Bekle(EditBeklemeSn->value() * 1000, [this, &durdur] { return durdur || !EditSurekliTekrar->isChecked(); });
  } while (!durdur && EditSurekliTekrar->isChecked());
}

void TFormMedula2G::ActionAktarExecute(QObject* Sender)
{
  // Both transfer actions run under ActionAktar, so there is one running mark for the two; the
  // sender just decides between the whole list and one row. The list is not read again at the end
  // of a round.
  Calistir(
      ActionAktar, QStringLiteral("AKTARMA"), Sender == ActionTekAktar, [this] {
        // The services of the row's admission are opened before the transfer and closed after it,
        // so each row works with its own.
        m_islem->AlinanHizmetAc(CurrentRef());
        ProtokolAktar();
        m_islem->AlinanHizmetKapat();
      },
      false);
}

// ---- payment control -------------------------------------------------------------------

void TFormMedula2G::OdemeDurumKontrol()
{
  m_islem->OdemeDurumKontrol(QueryG);
}

void TFormMedula2G::ActionOdemeKontrolExecute()
{
  // The last argument asks for the list to be read again, as the control changes the payment
  // states it shows.
  Calistir(
      ActionOdemeKontrol, QStringLiteral("KONTROL"), false, [this] { OdemeDurumKontrol(); }, true);
}

// ---- invoicing -------------------------------------------------------------------------

namespace {
// The three fields of the invoice dialog are looked up by screen and object name, so renaming one
// in the dialog means changing it here. A field that is not found is null, and the caller tests
// for it.
const TSeamChild<QDateEdit> kFaturaTrh{"TFormMedula2G", "TFormMedulaFatura", "EditFaturaTrh"};
const TSeamChild<QLineEdit> kFaturaIlkNo{"TFormMedula2G", "TFormMedulaFatura", "EditIlkFaturaNo"};
const TSeamChild<QComboBox> kFaturaYontem{"TFormMedula2G", "TFormMedulaFatura", "EditYontem"};

// A number asked for and left empty is told, and nothing is sent.
bool NumaraYok(const QString& Baslik, const QString& Numara)
{
  // A text of spaces counts as empty. The caller's own text is not changed by this test.
  if (!Numara.trimmed().isEmpty())
    return false;
  Prompter().Error(QStringLiteral("\"%1\" alanına numarayı yazın.").arg(Baslik));
  return true;
}
}  // namespace

// Asks for the date, the number and the method, and invoices the listed admissions together. A
// cancelled dialog, a missing field, the single method or an empty number ends it before anything
// is sent.
void TFormMedula2G::ActionFaturalandirExecute()
{
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormMedulaFatura"), this));
  auto* d = qobject_cast<QDialog*>(w.get());
  if (!d) {
    Prompter().Warning(QStringLiteral("Bu ekran henüz hazır değil"));
    return;
  }
  auto* trh = kFaturaTrh.Find(d);
  auto* no = kFaturaIlkNo.Find(d);
  auto* yontem = kFaturaYontem.Find(d);
  // The fields are switched on for this use, whatever state the dialog gives them when it is
  // created.
  for (QWidget* e : std::initializer_list<QWidget*>{trh, no, yontem})
    if (e)
      e->setEnabled(true);
  if (d->exec() != QDialog::Accepted || !trh || !no || !yontem)
    return;
  if (yontem->currentData().toInt() == 1) {
    Prompter().Info(QStringLiteral("Tek faturalandırma hazır değil"));
    return;
  }
  // The values are copied out first: resetting w deletes the dialog together with its fields, and
  // trh, no and yontem must not be used after it.
  const QDate tarih = trh->date();
  const QString faturaNo = no->text();
  w.reset();
  // Every invoiced admission keeps the number as it was sent: a missing one is refused before
  // anything goes out (one longer than its column the dialog itself refuses).
  if (faturaNo.trimmed().isEmpty()) {
    Prompter().Error(QStringLiteral("\"İlk Fatura No\" alanına faturanın numarasını yazın."));
    return;
  }
  IcmalFaturalandir(tarih, faturaNo);
}

void TFormMedula2G::IcmalFaturalandir(QDate FaturaTrh, const QString& FaturaNo)
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Takes the whole list and not the current row, so what the user has listed decides which
  // admissions are offered for invoicing.
  m_islem->IcmalFaturalandir(QueryG, FaturaTrh, FaturaNo);
  QApplication::restoreOverrideCursor();
}

void TFormMedula2G::ActionFaturaIptalExecute()
{
  // The current row's delivery number is offered and can be typed over. Cancelling leaves without
  // a call.
  QString teslimNo = TMedula2Islem::SatirMetni(QueryG, "MEDULA_FATURA_TESLIM_NO");
  if (!Prompter().InputText(QStringLiteral("Fatura Teslim No İptal Etme"), QStringLiteral("Fatura Teslim No"), teslimNo))
    return;
  teslimNo = teslimNo.trimmed();
  // An empty number would set back every admission stored without one.
  if (NumaraYok(QStringLiteral("Fatura Teslim No"), teslimNo))
    return;
  m_islem->FaturaIptal(teslimNo);
}

void TFormMedula2G::ActionFaturaOkuExecute()
{
  QString teslimNo = TMedula2Islem::SatirMetni(QueryG, "MEDULA_FATURA_TESLIM_NO");
  if (!Prompter().InputText(QStringLiteral("Fatura Bilgileri Okuma"), QStringLiteral("Fatura Teslim No"), teslimNo))
    return;
  if (NumaraYok(QStringLiteral("Fatura Teslim No"), teslimNo))
    return;
  m_islem->FaturaOku(teslimNo);
}

// ---- payment read ----------------------------------------------------------------------

void TFormMedula2G::ActionOdemeOkuExecute()
{
  // The current row's follow-up number is a suggestion: the user may ask for any other, whether it
  // is in the list or not.
  QString takipNo = TMedula2Islem::SatirMetni(QueryG, "MEDULA_TAKIP_NO");
  if (!Prompter().InputText(QStringLiteral("Ödeme Bilgisi Görüntüleme"), QStringLiteral("Takip No"), takipNo))
    return;
  takipNo = takipNo.trimmed();
  if (NumaraYok(QStringLiteral("Takip No"), takipNo))
    return;
  // A list never opened has no row: the line then begins with ten zeros.
  const QString onEk = On(TMedula2Islem::SatirRef(QueryG)) + QStringLiteral("  ") + takipNo + QStringLiteral("  ");
  m_islem->OdemeOku(onEk, takipNo);
}

namespace {

// The built-in "İcmal Raporu": the centre's title, a page per delivery number headed by the
// branch, a row per admission with its service lines under it, the page footer.
TKorReportDesign IcmalTasarimi()
{
  using K = TKorBandKind;
  TKorReportDesign d;
  d.Name = QStringLiteral("İcmal Raporu");
  TKorReportPage p;
  const double w = p.PrintableWidth();
  // Word wrap is off, so a long name stays on one line and does not run into the row below.
  auto memo = [](const QString& ad, const QString& metin, double sol, double en, bool kalin = false, double yukseklik = 18.9) {
    TKorReportObject o = KorMemo(ad, metin, sol, en, yukseklik);
    o.Font.Bold = kalin;
    o.WordWrap = false;
    return o;
  };
  TKorReportObject unvan = memo(QStringLiteral("MemoUnvan"), QStringLiteral("[Kurum.\"UNVAN\"]"), 0, w, true, 22);
  unvan.HAlign = TKorHAlign::Center;
  unvan.Font.Size = 12;
  TKorReportObject baslik = memo(QStringLiteral("MemoBaslik"), QStringLiteral("İCMAL LİSTESİ"), 0, w, true);
  baslik.HAlign = TKorHAlign::Center;
  // Below the title, which is 22 high: 24 plus the line's 18.9 ends at 42.9, inside the band's 48.
  baslik.Top = 24;
  p.Bands.push_back(KorBand(K::PageHeader, QStringLiteral("PageHeader1"), 48, {unvan, baslik}));

  TKorReportBand grup = KorBand(K::GroupHeader, QStringLiteral("GroupTeslimNo"), 46,
                                {memo(QStringLiteral("MemoTeslim"), QStringLiteral("Teslim No: [Protokol.\"MEDULA_FATURA_TESLIM_NO\"]"), 0, w / 2, true),
                                 memo(QStringLiteral("MemoBrans"),
                                      QStringLiteral("Branş: [Protokol.\"MEDULA_BRANS_KODU\"] [Protokol.\"BOLUM_ADI\"]"), w / 2, w / 2, true)});
  // A new group, and with it a new page, begins when the delivery number changes from one row to
  // the next. Rows of one number that were not adjacent would give several groups, hence the
  // sorting before the report is built.
  grup.Condition = QStringLiteral("Protokol.\"MEDULA_FATURA_TESLIM_NO\"");
  grup.StartNewPage = true;
  // The widths add up to the left edges 0, 40, 300, 410 and 520. The memos of the admission row
  // below repeat these numbers, so a width changed here has to be changed there too.
  const std::pair<const char*, double> basliklar[] = {{"Sıra", 40}, {"Hasta Adı", 260}, {"Protokol No", 110}, {"Takip No", 110}, {"Tarih", 90}};
  double x = 0;
  for (const auto& [b, en] : basliklar) {
    // The left edge makes each name different: Baslik0, Baslik40, Baslik300 and so on.
    TKorReportObject o = memo(QStringLiteral("Baslik%1").arg(int(x)), QString::fromUtf8(b), x, en, true);
    o.Top = 24;
    o.Frame = FrameBottom;
    grup.Objects.push_back(o);
    x += en;
  }
  p.Bands.push_back(grup);

  // 520 is the sum of the four columns before it: 40 + 260 + 110 + 110.
  TKorReportObject tarih = memo(QStringLiteral("MemoTarih"), QStringLiteral("[Protokol.\"TRH\"]"), 520, 90);
  tarih.DisplayFormat = QStringLiteral("d:dd.mm.yyyy");
  TKorReportBand satir = KorBand(K::MasterData, QStringLiteral("MasterProtokol"), 19,
                                 {memo(QStringLiteral("MemoSira"), QStringLiteral("[Line]"), 0, 40),
                                  memo(QStringLiteral("MemoHasta"), QStringLiteral("[Protokol.\"KIMLIK_ADSOY\"]"), 40, 260),
                                  memo(QStringLiteral("MemoProtokol"), QStringLiteral("[Protokol.\"REF\"]"), 300, 110),
                                  memo(QStringLiteral("MemoTakip"), QStringLiteral("[Protokol.\"MEDULA_TAKIP_NO\"]"), 410, 110), tarih});
  satir.DataSet = QStringLiteral("Protokol");
  p.Bands.push_back(satir);
  TKorReportBand hizmet = KorBand(K::DetailData, QStringLiteral("DetailHizmet"), 17,
                                  {memo(QStringLiteral("MemoKod"), QStringLiteral("[AlinanHizmet.\"HIZMET_KODU\"]"), 60, 100),
                                   memo(QStringLiteral("MemoAck"), QStringLiteral("[AlinanHizmet.\"HIZMET_ACK\"]"), 160, w - 160)});
  for (TKorReportObject& o : hizmet.Objects)
    o.Font.Size = 9;
  hizmet.DataSet = QStringLiteral("AlinanHizmet");
  p.Bands.push_back(hizmet);
  TKorReportObject alt = memo(QStringLiteral("MemoAlt"), QStringLiteral("Tarih: [Date] [Time]  Sayfa: [TotalPages] sayfanın [Page]. sayfası"),
                              0, w);
  alt.HAlign = TKorHAlign::Right;
  alt.Font.Size = 8;
  p.Bands.push_back(KorBand(K::PageFooter, QStringLiteral("PageFooter1"), 20, {alt}));
  d.Pages.push_back(p);
  return d;
}

}  // namespace

// Prepares the summary of the listed admissions and gives null, after a message, when there are no
// rows or the preparation fails. The report belongs to the form: the pointer holds until the next
// call replaces it or the form is destroyed.
TKorReport* TFormMedula2G::IcmalRaporuHazirla()
{
  if (!QueryG.Active() || QueryG.IsEmpty()) {
    Prompter().Warning(QStringLiteral("Yazdırılacak kayıt yok."));
    return nullptr;
  }
  // The listed admissions in delivery-number order (the groups need their rows together),
  // and one reading of all their lines.
  const int teslim = QueryG.FindField(QStringLiteral("MEDULA_FATURA_TESLIM_NO"));
  const int refAlani = QueryG.FindField(QStringLiteral("REF"));
  // Holds row numbers of QueryG and not copies of the rows. The data sets below read the list
  // through them, so reading QueryG again would make them point at other admissions.
  m_icmalSira.clear();
  QStringList refler;
  for (int i = 0; i < QueryG.RecordCount(); ++i) {
    m_icmalSira.push_back(i);
    refler << QString::number(QueryG.ValueAt(i, refAlani).toInt());
  }
  // Compares as text, so "10" comes before "9"; for the grouping it is enough that equal numbers
  // stand together. The stable sort keeps the list's own order within one number.
  std::stable_sort(m_icmalSira.begin(), m_icmalSira.end(), [&](int a, int b) {
    return QueryG.ValueAt(a, teslim).toString() < QueryG.ValueAt(b, teslim).toString();
  });
  m_icmalSatirlar.Close();
  m_icmalSatirlar.Connection = &Dm()->AppConnection;
  m_icmalSatirlar.SQL = QStringLiteral(
      "select A.HSTKABUL_REF, A.REF, H.KOD as HIZMET_KODU, A.HIZMET_ACK from TBL_ALINAN_HIZMET A"
      " left outer join TBL_HIZMET H on H.REF = A.HIZMET_REF"
      " where A.HSTKABUL_REF = ANY (cast(:REFLER as integer[])) order by A.HSTKABUL_REF, A.REF");
  // All keys go in one parameter as an array literal: admissions 12 and 15 give {12,15}. The keys
  // come from toInt, so the text holds numbers and commas alone.
  m_icmalSatirlar.SetParam(QStringLiteral("REFLER"), QLatin1Char('{') + refler.join(QLatin1Char(',')) + QLatin1Char('}'));
  m_icmalSatirlar.Open();
  m_kurumUnvan = Dm()->AppConnection.Scalar(QStringLiteral("select UNVAN from TBL_PARAM order by REF limit 1")).toString();

  // The old report is destroyed here, while the data sets it was given still exist; they are
  // replaced after it.
  m_icmal = std::make_unique<TKorReport>();
  m_icmal->Name = QStringLiteral("frxIcmal");
  m_icmal->Design = IcmalTasarimi();
  // Reads one field of one row. An unknown field or a row out of range gives false and leaves the
  // value untouched.
  auto alanDegeri = [](TKorDataSet& ds, int row, const QString& f, QVariant& v) {
    const int c = ds.FindField(f);
    if (c < 0 || row < 0 || row >= ds.RecordCount())
      return false;
    v = ds.ValueAt(row, c);
    return true;
  };
  // This data set walks m_icmalSira with m_icmalSatir as its cursor, without moving QueryG's
  // current row. The detail set below reads the same cursor.
  m_icmalProtokol = std::make_unique<TKorReportUserDataSet>(QStringLiteral("Protokol"));
  m_icmalProtokol->OnFirst = [this] { m_icmalSatir = 0; };
  m_icmalProtokol->OnNext = [this] { ++m_icmalSatir; };
  m_icmalProtokol->OnCheckEOF = [this] { return m_icmalSatir >= int(m_icmalSira.size()); };
  m_icmalProtokol->OnGetValue = [this, alanDegeri](const QString& f, QVariant& v) {
    return m_icmalSatir < int(m_icmalSira.size()) && alanDegeri(QueryG, m_icmalSira[size_t(m_icmalSatir)], f, v);
  };
  // The lines of the admission the master row stands on.
  m_icmalHizmet = std::make_unique<TKorReportUserDataSet>(QStringLiteral("AlinanHizmet"));
  // Runs when the detail starts under a master row and collects that admission's lines from the
  // one reading made above. It goes over all the lines for each admission, which costs time on a
  // long list but no further query, and keeps their REF order. An admission without lines gives an
  // empty set.
  m_icmalHizmet->OnFirst = [this, refAlani] {
    m_icmalHizmetSira.clear();
    m_icmalHizmetSatir = 0;
    if (m_icmalSatir >= int(m_icmalSira.size()))
      return;
    const int ref = QueryG.ValueAt(m_icmalSira[size_t(m_icmalSatir)], refAlani).toInt();
    const int c = m_icmalSatirlar.FindField(QStringLiteral("HSTKABUL_REF"));
    for (int i = 0; i < m_icmalSatirlar.RecordCount(); ++i)
      if (m_icmalSatirlar.ValueAt(i, c).toInt() == ref)
        m_icmalHizmetSira.push_back(i);
  };
  m_icmalHizmet->OnNext = [this] { ++m_icmalHizmetSatir; };
  m_icmalHizmet->OnCheckEOF = [this] { return m_icmalHizmetSatir >= int(m_icmalHizmetSira.size()); };
  m_icmalHizmet->OnGetValue = [this, alanDegeri](const QString& f, QVariant& v) {
    return m_icmalHizmetSatir < int(m_icmalHizmetSira.size()) &&
           alanDegeri(m_icmalSatirlar, m_icmalHizmetSira[size_t(m_icmalHizmetSatir)], f, v);
  };
  // Holds a single value and no rows, so it needs no cursor functions.
  m_icmalKurum = std::make_unique<TKorReportUserDataSet>(QStringLiteral("Kurum"));
  m_icmalKurum->OnGetValue = [this](const QString& f, QVariant& v) {
    // The field name is matched without regard to case; any other field is reported as not found.
    if (f.compare(QLatin1String("UNVAN"), Qt::CaseInsensitive) != 0)
      return false;
    v = m_kurumUnvan;
    return true;
  };
  for (TKorReportDataSet* ds : std::initializer_list<TKorReportDataSet*>{m_icmalProtokol.get(), m_icmalHizmet.get(), m_icmalKurum.get()})
    m_icmal->AddDataSet(ds);
  // The callbacks are called while the report is prepared, so the row order, the lines and the
  // title have to be filled before this point.
  if (!m_icmal->PrepareReport()) {
    Prompter().Error(m_icmal->ErrorText());
    return nullptr;
  }
  return m_icmal.get();
}

void TFormMedula2G::ActionIcmalYazdirExecute()
{
  // The preview borrows the report, which stays with the form; a null result has already been told
  // to the user.
  if (TKorReport* r = IcmalRaporuHazirla())
    ShowReportPreview(*r, this);
}
