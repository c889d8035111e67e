/*
 * Edits one report template: its doctor, name, service and rich text, which is kept in ACK.
 * FormShow loads the text and the service; the doctor and the name are bound to the record. The
 * two service boxes are read-only and not bound, so HizmetGoster has to run after each change of
 * HIZMET_REF to show the matching code and name. Saving stores the bound boxes, checks the record,
 * copies the text into it and then leaves the rest to the base class.
 */
#include "RadyolojiSablonF.h"
#include "KorGirdi.h"

#include "DM.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorPrompter.h"
#include "RichEditF.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormRadyolojiSablonF)

namespace {
const QString kRadyolojiSablonFHizmetSec = QStringLiteral("HizmetSec");
}

TFormRadyolojiSablonF::TFormRadyolojiSablonF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormRadyolojiSablonF"));
  setWindowTitle(QStringLiteral("Radyoloji Raporu Şablonu"));
  if (Dm())
    QueryEsitle(static_cast<TDM*>(Dm())->Radyoloji_Sablon);
  TableName = QStringLiteral("TBL_RADYOLOJI_SABLON");
  layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  resize(820, 620);

  auto* outer = new QVBoxLayout(GroupBox1);
  auto* form = new QFormLayout;
  outer->addLayout(form);
  EditDoktor = new QComboBox(GroupBox1);
  EditDoktor->setObjectName(QStringLiteral("EditDoktor"));
  if (Dm())
    TabloyaGoreDoldur(*Dm(), EditDoktor, QStringLiteral("TBL_PERSONEL"), QStringLiteral("REF"),
                      QStringLiteral("coalesce(ADISOYADI, '') || ' ' || coalesce(SOYADI, '')"), QStringLiteral("TIP = 0"),
                      QStringLiteral("ADISOYADI, SOYADI"), true);
  QueryFSrc->Bind(EditDoktor, QStringLiteral("DOKTOR_REF"));
  form->addRow(QStringLiteral("Doktor Adı"), EditDoktor);
  EditSablonAdi = new QLineEdit(GroupBox1);
  EditSablonAdi->setObjectName(QStringLiteral("EditSablonAdi"));
  EditSablonAdi->setMaxLength(70);
  QueryFSrc->Bind(EditSablonAdi, QStringLiteral("SABLON_ACK"));
  form->addRow(QStringLiteral("Şablon Adı"), EditSablonAdi);
  auto* hizmet = new QHBoxLayout;
  EditHizmetKod = new QLineEdit(GroupBox1);
  EditHizmetKod->setObjectName(QStringLiteral("EditHizmetKod"));
  EditHizmetKod->setReadOnly(true);
  EditHizmetKod->setMaximumWidth(120);
  EditHizmetAdi = new QLineEdit(GroupBox1);
  EditHizmetAdi->setObjectName(QStringLiteral("EditHizmetAdi"));
  EditHizmetAdi->setReadOnly(true);
  BtnHizmet = new QToolButton(GroupBox1);
  BtnHizmet->setObjectName(QStringLiteral("BtnHizmet"));
  BtnHizmet->setText(QStringLiteral("…"));
  BtnHizmet->setToolTip(QStringLiteral("Hizmet seç"));
  KorKutuDugmesi(EditHizmetAdi, BtnHizmet);
  // The picker is found by name at run time; where it is not registered the button stays disabled.
  BtnHizmet->setEnabled(TPickerRegistry::Has(kRadyolojiSablonFHizmetSec));
  connect(BtnHizmet, &QToolButton::clicked, this, [this] {
    // HizmetSec reports an unknown service by throwing, and an exception must not leave a Qt slot,
    // so it is turned into a message here.
    try {
      HizmetSec();
    } catch (const EKorError& e) {
      Prompter().Error(KorUserMessage(e));
    }
  });
  hizmet->addWidget(EditHizmetKod);
  hizmet->addWidget(BtnHizmet);
  hizmet->addWidget(EditHizmetAdi, 1);
  form->addRow(QStringLiteral("Hizmet Kodu"), hizmet);
  auto* panel = new QWidget(GroupBox1);
  panel->setObjectName(QStringLiteral("PanelRichEdit"));
  outer->addWidget(panel, 1);
  RichForm1 = RichEditPaneleYerlestir(panel);
  // The report form connects this command to its template selection; here the text being edited is
  // itself the template, so the command is hidden.
  if (RichForm1->ToolButtonSablondanYukle)
    RichForm1->ToolButtonSablondanYukle->hide();
  if (RichForm1->ActionSablondanYukle)
    RichForm1->ActionSablondanYukle->setVisible(false);
}

void TFormRadyolojiSablonF::FormShow()
{
  TFormQueryF::FormShow();
  if (!QueryF.Active() || QueryF.RecNo() < 0)
    return;
  // The key of a new template comes at saving.
  if (QueryF.State() == TDataSetState::dsInsert)
    QueryF.FieldByName(QStringLiteral("REF")).Clear();
  TFormRichEditF::BlobFieldToRichView(QueryF.FieldByName(QStringLiteral("ACK")), *RichForm1->Editor);
  HizmetGoster();
  // The editor is not bound to the record, so it has to be locked by hand when saving is not
  // allowed.
  RichForm1->Editor->setReadOnly(!ActionKaydet->isEnabled());
}

// Reads the code and name for the record's HIZMET_REF and tells whether the service exists. The
// boxes are emptied first, so a failed lookup does not leave the previous service on show.
bool TFormRadyolojiSablonF::HizmetGoster()
{
  EditHizmetKod->clear();
  EditHizmetAdi->clear();
  if (!Dm() || !QueryF.Active() || QueryF.RecNo() < 0)
    return false;
  const QVariant ref = QueryF.FieldByName(QStringLiteral("HIZMET_REF")).Value();
  // A template without a service is looked up with key 0 instead of null.
  QSqlQuery q = Dm()->AppConnection.Exec(QStringLiteral("select KOD, ACK from TBL_HIZMET where REF = ?"),
                                         {ref.isNull() ? 0 : ref.toInt()});
  const bool found = q.next();
  if (found) {
    EditHizmetKod->setText(q.value(0).toString());
    EditHizmetAdi->setText(q.value(1).toString());
  }
  // Releases the result set as soon as both values have been copied out.
  q.finish();
  return found;
}

void TFormRadyolojiSablonF::HizmetSec()
{
  // A choice is written into the record, so it needs one that is being inserted or edited.
  if (!QueryF.Active() || QueryF.State() == TDataSetState::dsBrowse)
    return;
  // Goes in as the code now shown and comes back as the choice; any answer but 1 leaves the record
  // as it is.
  QVariant value = EditHizmetKod->text();
  if (TPickerRegistry::Pick(kRadyolojiSablonFHizmetSec, value, 1) != 1)
    return;
  const QVariantList row = value.toList();
  // The picker may answer with a whole row, whose first value is the key, or with the key alone. A
  // row of 12 and a name gives 12; a plain 12 converts to an empty list, so the value itself is
  // used.
  QueryF.FieldByName(QStringLiteral("HIZMET_REF")).SetValue(row.isEmpty() ? value : row.first());
  if (!HizmetGoster())
    throw EKorError(QStringLiteral("Hizmet kodu bulunamadı!"));
}

// The checks run just while the record is being edited; otherwise the base save is called
// directly. When one fails, the method returns false before the base class saves, and the entered
// data stays in place.
bool TFormRadyolojiSablonF::ActionKaydetExecute()
{
  BtnKaydet->setFocus();  // a pending edit is taken over
  if (QueryF.Active() && QueryF.State() != TDataSetState::dsBrowse) {
    try {
      // Comes before the checks, because they read the record and not the boxes.
      QueryFSrc->StoreEdits();
    } catch (const EKorError& e) {
      Prompter().Error(KorUserMessage(e));
      return false;
    }
    // Trimmed for the test, so a name made of spaces counts as empty too.
    if (QueryF.FieldByName(QStringLiteral("SABLON_ACK")).AsString().trimmed().isEmpty()) {
      Prompter().Error(QStringLiteral("Şablon adı boş olamaz!"));
      return false;
    }
    // 0 stands for no service, as it does in HizmetGoster.
    if (QueryF.FieldByName(QStringLiteral("HIZMET_REF")).AsInteger() == 0) {
      Prompter().Error(QStringLiteral("Hizmet boş olamaz!"));
      return false;
    }
    // The text is copied last, once the name and the service have passed.
    TKorField ack = QueryF.FieldByName(QStringLiteral("ACK"));
    TFormRichEditF::RichViewToBlobField(*RichForm1->Editor, ack);
  }
  return TFormQueryF::ActionKaydetExecute();
}
