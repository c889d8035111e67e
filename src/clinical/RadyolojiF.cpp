/*
 * Edits, approves and prints the report of one service line held in QueryF. The constructor builds
 * the widgets and binds the doctor and approval boxes to the record; FormShow then fills the
 * header from the joined query QRapor and the editor from DETAY1. Both save buttons end in Kaydet,
 * which puts the boxes, the rich text, its plain copy and the time into QueryF before the base
 * class saves. The history tab filters by the patient found in QRapor, so it depends on FormShow
 * having opened that query for the current line.
 */
#include "RadyolojiF.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorGirdi.h"
#include "KorPrompter.h"
#include "LabOrtak.h"
#include "RadyolojiR.h"
#include "ReportM.h"
#include "RadyolojiSablonG.h"
#include "ReportButtonMenu.h"
#include "RichEditF.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "TanimAlanlari.h"
#include "KorRtf.h"
#include "QueryG_V11.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormRadyolojiF)

namespace {
const QString kGecmisListesi = QStringLiteral("TFormAlinanHizmetG");
const TSeamReport kRaporEkrani{"TFormRadyolojiF", "TFormRadyolojiR", "ReportRadyoloji"};

}  // namespace

// The read-only showing of an approved report (value: the line's key), for the visit screens
// and the service-lines list.
TIBROVA_REGISTER_PICKER(RadyolojiRaporuGoster, TFormRadyolojiF, [](QVariant& Value, int, const QString&) -> int {
  const int ref = Value.toInt();
  if (!DM || ref <= 0)
    return 2;
  const QVariant durum =
      DM->AppConnection.Scalar(QStringLiteral("select LAB_DURUM from TBL_ALINAN_HIZMET where REF = ?"), {ref});
  // Null and 0 both count as not approved, so just the value 1 lets the report be shown.
  if (durum.isNull() || durum.toInt() != 1) {
    Prompter().Warning(QStringLiteral("Bu rapor henüz girilmemiş veya onaylanmamış.!"));
    return 2;
  }
  TFormRadyolojiF f(QApplication::activeWindow());
  // The line is loaded before anything is shown; if that fails the caller gets 2, the same answer
  // as for a refused line, and 1 means that the report was shown.
  if (!f.KayitDegistir(ref))
    return 2;
  // Has to come before exec, which does not return until the window is closed.
  f.SadeceGoster();
  f.exec();
  return 1;
})

TFormRadyolojiF::TFormRadyolojiF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormRadyolojiF"));
  setWindowTitle(QStringLiteral("Radyoloji Raporu Girişi"));
  // May be null; the uses below test it, so the form can still be built without the data module.
  auto* dm = static_cast<TDM*>(Dm());
  if (dm)
    QueryEsitle(dm->Alinan_Hizmet);
  TableName = QStringLiteral("TBL_ALINAN_HIZMET");
  // A fixed size constraint would hold the window at its layout's size hint; the default one lets
  // the resize below take effect.
  layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  resize(960, 720);
  QRapor.Connection = dm ? &dm->AppConnection : nullptr;
  QRapor.SQL = RadyolojiRaporSql();
  QRapor.ReadOnly = true;

  ActionOnaylaKaydet = NewAction(this, "ActionOnaylaKaydet", QStringLiteral("Onayla && Kaydet"),
                                 QStringLiteral("Raporu onayla ve kaydet"));
  ActionYazdir = NewAction(this, "ActionYazdir", QStringLiteral("Yazdır"), QStringLiteral("Raporu yazdır"));
  ActionDoktorDegistir = NewAction(this, "ActionDoktorDegistir", QStringLiteral("Doktor Değiştir"),
                                   QStringLiteral("Doktor olarak aktif kullanıcıyı belirle"));
  connect(ActionOnaylaKaydet, &QAction::triggered, this, [this] { Kaydet(true); });
  connect(ActionYazdir, &QAction::triggered, this, [this] { ActionYazdirExecute(); });
  connect(ActionDoktorDegistir, &QAction::triggered, this, [this] { ActionDoktorDegistirExecute(); });

  auto* outer = new QVBoxLayout(GroupBox1);
  auto* head = new QGridLayout;
  outer->addLayout(head);
  // Builds a header box that shows text without editing it. Click focus leaves it out of the tab
  // order, yet its text can still be selected and copied with the mouse.
  auto ro = [this](const char* name) {
    auto* e = new QLineEdit(GroupBox1);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    return e;
  };
  EditHastaAdi = ro("EditHastaAdi");
  EditProtokol = ro("EditProtokol");
  EditDosyaNo = ro("EditDosyaNo");
  EditDoktor = new QComboBox(GroupBox1);
  EditDoktor->setObjectName(QStringLiteral("EditDoktor"));
  if (dm)
    TabloyaGoreDoldur(*dm, EditDoktor, QStringLiteral("TBL_PERSONEL"), QStringLiteral("REF"),
                      QStringLiteral("coalesce(ADISOYADI, '') || ' ' || coalesce(SOYADI, '')"), QStringLiteral("TIP = 0"),
                      QStringLiteral("ADISOYADI, SOYADI"), true);
  QueryFSrc->Bind(EditDoktor, QStringLiteral("PERSONEL_REF"));
  BtnDoktor = new QToolButton(GroupBox1);
  BtnDoktor->setObjectName(QStringLiteral("BtnDoktor"));
  BtnDoktor->setText(QStringLiteral("…"));
  BtnDoktor->setToolTip(ActionDoktorDegistir->toolTip());
  connect(BtnDoktor, &QToolButton::clicked, ActionDoktorDegistir, &QAction::trigger);
  KorKutuDugmesi(EditDoktor, BtnDoktor);
  EditOnay = new QComboBox(GroupBox1);
  EditOnay->setObjectName(QStringLiteral("EditOnay"));
  EditOnay->addItem(QStringLiteral("<Seçilmemiş>"));
  // The first entry carries the null mark instead of a value; the next two carry 0 and 1, the
  // values LAB_DURUM takes.
  EditOnay->setItemData(0, true, KorNullRole);
  EditOnay->addItem(QStringLiteral("Yeni"), 0);
  EditOnay->addItem(QStringLiteral("Onaylandı"), 1);
  QueryFSrc->Bind(EditOnay, QStringLiteral("LAB_DURUM"));
  head->addWidget(new QLabel(QStringLiteral("Hasta Adı"), GroupBox1), 0, 0);
  head->addWidget(EditHastaAdi, 0, 1);
  head->addWidget(new QLabel(QStringLiteral("Protokol"), GroupBox1), 0, 2);
  head->addWidget(EditProtokol, 0, 3);
  head->addWidget(new QLabel(QStringLiteral("Dosya No"), GroupBox1), 0, 4);
  head->addWidget(EditDosyaNo, 0, 5);
  head->addWidget(new QLabel(QStringLiteral("Doktor"), GroupBox1), 1, 0);
  auto* dr = new QHBoxLayout;
  dr->addWidget(EditDoktor, 1);
  dr->addWidget(BtnDoktor);
  head->addLayout(dr, 1, 1);
  head->addWidget(new QLabel(QStringLiteral("Onay"), GroupBox1), 1, 2);
  head->addWidget(EditOnay, 1, 3);
  head->setColumnStretch(1, 3);
  head->setColumnStretch(3, 1);
  head->setColumnStretch(5, 1);

  PageControl1 = new QTabWidget(GroupBox1);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  outer->addWidget(PageControl1, 1);
  TabSheetRapor = new QWidget;
  TabSheetRapor->setObjectName(QStringLiteral("TabSheetRapor"));
  auto* rv = new QVBoxLayout(TabSheetRapor);
  LabelBaslik = new QLabel(TabSheetRapor);
  LabelBaslik->setObjectName(QStringLiteral("LabelBaslik"));
  QFont bf = LabelBaslik->font();
  bf.setBold(true);
  bf.setPointSizeF(bf.pointSizeF() * 1.2);
  LabelBaslik->setFont(bf);
  LabelBaslik->setAlignment(Qt::AlignCenter);
  rv->addWidget(LabelBaslik);
  auto* panel = new QWidget(TabSheetRapor);
  rv->addWidget(panel, 1);
  RichForm1 = RichEditPaneleYerlestir(panel);
  if (RichForm1->ActionSablondanYukle) {
    RichForm1->ActionSablondanYukle->setEnabled(true);
    RichForm1->ActionSablondanYukle->setVisible(true);
    // Removes every handler already connected to the action, so a click runs just the
    // SablondanYukle connected next.
    disconnect(RichForm1->ActionSablondanYukle, &QAction::triggered, nullptr, nullptr);
    connect(RichForm1->ActionSablondanYukle, &QAction::triggered, this, [this] { SablondanYukle(); });
  }
  if (RichForm1->ToolButtonSablondanYukle)
    RichForm1->ToolButtonSablondanYukle->show();
  // Filling the editor from the record fires textChanged too; m_yukleniyor holds that back so that
  // merely opening a report does not mark it. REF is written back with its own value, so the key
  // itself does not change.
  connect(RichForm1->Editor, &QTextEdit::textChanged, this, [this] {
    // Typing marks the line as changed, so the base screen treats the record as modified.
    if (!m_yukleniyor && KayitDuzenleniyor(QueryF))
      QueryF.FieldByName(QStringLiteral("REF")).SetValue(QueryF.FieldByName(QStringLiteral("REF")).Value());
  });
  PageControl1->addTab(TabSheetRapor, QStringLiteral("Rapor"));
  TabSheetGecmis = new QWidget;
  TabSheetGecmis->setObjectName(QStringLiteral("TabSheetGecmis"));
  auto* gv = new QVBoxLayout(TabSheetGecmis);
  gv->setContentsMargins(0, 0, 0, 0);
  // The list is looked up by name in the registry, so this form does not need its class. When it
  // is not registered m_gecmis stays null and GecmisGoster does nothing.
  if (TScreenRegistry::Has(kGecmisListesi)) {
    m_gecmis = TScreenRegistry::Create(kGecmisListesi, TabSheetGecmis);
    if (auto* o = qobject_cast<TFormOrj*>(m_gecmis))
      TFormOrj::Embed(o, TabSheetGecmis);
    if (auto* g = qobject_cast<TFormQueryG*>(m_gecmis)) {
      // GecmisGoster opens the list once the patient is known; opening at show would run before
      // its filter is set.
      g->AutoOpenOnShow = false;
      g->PanelFilter->hide();
      g->KucukIkonlar();
    }
  } else {
    auto* bos = new QLabel(QStringLiteral("Hasta geçmişi listesi bu kurulumda yok."), TabSheetGecmis);
    bos->setAlignment(Qt::AlignCenter);
    gv->addWidget(bos);
  }
  PageControl1->addTab(TabSheetGecmis, QStringLiteral("Hasta Geçmişi"));
  // The history is queried when its tab becomes current, not when the form opens, so a user who
  // just writes the report does not wait for it.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
    if (PageControl1->widget(i) == TabSheetGecmis)
      GecmisGoster();
  });

  // The buttons beside "&Kaydet".
  auto* bar = qobject_cast<QHBoxLayout*>(Panel1->layout());
  BtnYazdir = new QToolButton(Panel1);
  BtnYazdir->setObjectName(QStringLiteral("BtnYazdir"));
  BtnYazdir->setDefaultAction(ActionYazdir);
  BtnYazdir->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* btnOnay = new QPushButton(QStringLiteral("Onayla && Kaydet"), Panel1);
  btnOnay->setObjectName(QStringLiteral("BtnOnaylaKaydet"));
  // As an auto-default button it could be pressed by Enter in the dialog and approve a report
  // unintentionally.
  btnOnay->setAutoDefault(false);
  connect(btnOnay, &QPushButton::clicked, ActionOnaylaKaydet, &QAction::trigger);
  // A push button does not follow an action by itself, so the enabled state that FormShow gives
  // the action is copied over here.
  connect(ActionOnaylaKaydet, &QAction::changed, btnOnay, [this, btnOnay] { btnOnay->setEnabled(ActionOnaylaKaydet->isEnabled()); });
  if (bar) {
    bar->insertWidget(1, BtnYazdir);
    // The position is looked up after BtnYazdir went in, so it already counts that shift and the
    // approval button lands directly before BtnKaydet.
    bar->insertWidget(bar->indexOf(BtnKaydet), btnOnay);
  }
  auto* menu = new TReportButtonMenu(this);
  // The same design number that TFormRadyolojiR loads; the two have to agree.
  menu->ReportId = 502;
  menu->RaporEkrani(kRaporEkrani);
  menu->AttachToToolButton(BtnYazdir);
}

TFormRadyolojiF::~TFormRadyolojiF() = default;

void TFormRadyolojiF::FormShow()
{
  // The base class goes first, because the enabled state of ActionKaydet is read further down to
  // decide what may be edited.
  TFormQueryF::FormShow();
  if (!QueryF.Active() || QueryF.RecNo() < 0)
    return;
  AlinanHizmetRef = QueryF.FieldByName(QStringLiteral("REF")).AsInteger();
  // The form can be shown again for another line, so the query is closed and reopened with the new
  // key.
  QRapor.Close();
  QRapor.SetParam(QStringLiteral("REF"), AlinanHizmetRef);
  // A failure here is reported but does not stop the form: the header boxes stay empty and the
  // report text still loads from QueryF.
  try {
    QRapor.Open();
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
  const bool var = QRapor.Active() && !QRapor.IsEmpty();
  EditHastaAdi->setText(var ? QRapor.FieldByName(QStringLiteral("KIMLIK_ADSOY")).AsString() : QString());
  EditProtokol->setText(var ? QRapor.FieldByName(QStringLiteral("HSTKABUL_REF")).AsString() : QString());
  EditDosyaNo->setText(var ? QRapor.FieldByName(QStringLiteral("KIMLIK_REF")).AsString() : QString());
  LabelBaslik->setText(QueryF.FieldByName(QStringLiteral("HIZMET_ACK")).AsString());
  // Tells the textChanged handler that the coming change is a load and not typing; it must be
  // reset right after, or later typing would go unnoticed.
  m_yukleniyor = true;
  TFormRichEditF::BlobFieldToRichView(QueryF.FieldByName(QStringLiteral("DETAY1")), *RichForm1->Editor);
  m_yukleniyor = false;
  // Returning to the first tab also means that the history is queried afresh for this line when
  // its tab is next chosen.
  PageControl1->setCurrentIndex(0);
  RichForm1->Editor->setFocus();
  // One flag decides for the whole form: when the base class does not allow saving, the text, the
  // template, the doctor and both approval controls are locked along with it.
  const bool yazilir = ActionKaydet->isEnabled();
  ActionOnaylaKaydet->setEnabled(yazilir);
  RichForm1->Editor->setReadOnly(!yazilir);
  if (RichForm1->ActionSablondanYukle)
    RichForm1->ActionSablondanYukle->setEnabled(yazilir);
  ActionDoktorDegistir->setEnabled(yazilir);
  EditDoktor->setEnabled(yazilir);
  EditOnay->setEnabled(yazilir);
}

// Saving this way does not force an approval; LAB_DURUM keeps what the approval box says.
bool TFormRadyolojiF::ActionKaydetExecute() { return Kaydet(false); }

// Fills in what the bound boxes do not cover and leaves the saving itself to the base class. If
// the record is not being edited, the copying is skipped and the base save runs directly. A
// failure while copying is shown and returns false before anything is saved.
bool TFormRadyolojiF::Kaydet(bool Onayla)
{
  // Taking the focus away from the box being edited lets it finish its edit before StoreEdits
  // runs.
  BtnKaydet->setFocus();
  if (KayitDuzenleniyor(QueryF)) {
    try {
      QueryFSrc->StoreEdits();
      TKorField detay1 = QueryF.FieldByName(QStringLiteral("DETAY1"));
      TFormRichEditF::RichViewToBlobField(*RichForm1->Editor, detay1);
      // The plain copy gives the working list a readable text column beside the rich text of
      // DETAY1.
      QueryF.FieldByName(QStringLiteral("DETAY2")).SetValue(RichForm1->Editor->toPlainText().trimmed().toUtf8());
      // The server's clock is used, so the times of reports written on different workstations can
      // be compared.
      QueryF.FieldByName(QStringLiteral("ISLEMTRH")).SetValue(Dm()->ServerNow());
      // Must follow StoreEdits: if the box still says Yeni, that call stores 0, and the 1 set here
      // is what gets saved.
      if (Onayla)
        QueryF.FieldByName(QStringLiteral("LAB_DURUM")).SetValue(1);
    } catch (const EKorError& e) {
      Prompter().Error(KorUserMessage(e));
      return false;
    }
  }
  return TFormQueryF::ActionKaydetExecute();
}

// Puts the current user in as the doctor of the line. The change is made in the record and not in
// the box, so it is lost unless the record is saved.
void TFormRadyolojiF::ActionDoktorDegistirExecute()
{
  if (!KayitDuzenleniyor(QueryF))
    return;
  QueryF.FieldByName(QStringLiteral("PERSONEL_REF")).SetValue(CurrentUser.Ref);
  // The box does not learn of a value set directly in the record until it is refreshed.
  QueryFSrc->Refresh();
}

void TFormRadyolojiF::SablondanYukle()
{
  if (!KayitDuzenleniyor(QueryF))
    return;
  TParams p;
  // The condition and its parameters in p are built together from the line's service and doctor,
  // and both go to the selection.
  const QString sart = RadyolojiSablonSarti(QueryF.FieldByName(QStringLiteral("HIZMET_REF")).Value(),
                                            QueryF.FieldByName(QStringLiteral("PERSONEL_REF")).Value(), p);
  QByteArray rtf;
  // When no template is chosen the method stops here, before the editor is cleared, so the text
  // written so far stays.
  if (!RadyolojiSablonSec(sart, p, rtf, this))
    return;
  // The template replaces what was typed.
  RichForm1->Editor->clear();
  // m_yukleniyor is false here, so the loaded template marks the record as changed just as typing
  // does.
  RtfToDocument(rtf, *RichForm1->Editor->document());
}

void TFormRadyolojiF::ActionYazdirExecute()
{
  if (!QueryF.Active() || QueryF.RecNo() < 0)
    return;
  // An edited report is saved first, never approved by it.
  if (KayitDuzenleniyor(QueryF)) {
    // Saving for the print must not close the form while its report is about to be shown, so the
    // flag is off during the save.
    const bool keep = CloseAfterSave;
    CloseAfterSave = false;
    const bool saved = Kaydet(false);
    // Restored before the result is tested, so a failed save leaves the flag as it was too.
    CloseAfterSave = keep;
    if (!saved)
      return;
  }
  TFormRadyolojiR r(this);
  r.AlinanHizmetRef = AlinanHizmetRef;
  // Without a Tag the property converts to 0, and the design loaded by the constructor of
  // TFormRadyolojiR stays in use; a positive value is the key of another design.
  const int tasarim = BtnYazdir->property("Tag").toInt();
  if (tasarim > 0 && RM)
    RM->LoadDesignByRef(tasarim, r.ReportRadyoloji);
  r.ActionGosterExecute();
}

void TFormRadyolojiF::GecmisGoster()
{
  // Gives null both when no list was built and when the built widget is of another kind.
  auto* g = qobject_cast<TFormQueryG*>(m_gecmis);
  if (!g)
    return;
  // Without a patient the filter stays on with key 0, instead of letting the list open for all
  // patients.
  const QVariant kimlik = QRapor.Active() && !QRapor.IsEmpty() ? QRapor.FieldByName(QStringLiteral("KIMLIK_REF")).Value() : QVariant();
  g->BaslangicSartlari = QStringLiteral("(TBL_HSTKABUL.KIMLIK_REF = :GECMIS_KIMLIK)");
  g->QueryG.SetParam(QStringLiteral("GECMIS_KIMLIK"), kimlik.isNull() ? 0 : kimlik.toInt());
  try {
    // A list of this kind has its own search, which is run in place of a plain reopening.
    if (auto* v = qobject_cast<TFormQueryG_V11*>(g))
      v->ActionBulExecute();
    else
      g->KapatAc(true);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}
