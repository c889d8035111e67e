/*
 * Edits one diagnosis row of an admission: its type, the primary flag, the ICD code and the MEDULA
 * fields. The other boxes are bound to their columns through QueryFSrc, but the code box is not:
 * the row holds the key ICD_REF while the box shows the KOD behind it. IcdGoster goes from key to
 * code when the form is shown, IcdKodDogrula from a typed or picked code back to the key. Leaving
 * the box, picking and saving lead to that same check, and m_icdReddedildi carries a refusal over
 * to the save.
 */
#include "TanilarF.h"

#include "DM.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorPrompter.h"
#include "OzelDurumListesi.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolButton>

TIBROVA_REGISTER_SCREEN(TFormTanilarF)

namespace {
const QString kIcdSec = QStringLiteral("IcdSec");
}

// The position in the list is the stored code, with the empty text at 0 so that "1: Ön tanı" falls
// on 1. A text put in the middle would shift the meaning of rows already stored.
QStringList TaniTipiListesi()
{
  return {QString(), QStringLiteral("1: Ön tanı"), QStringLiteral("2: Kesin tanı"), QStringLiteral("3: Ayırıcı tanı")};
}
QStringList BirincilListesi() { return {QStringLiteral("H: Hayır"), QStringLiteral("E: Evet")}; }

TFormTanilarF::TFormTanilarF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormTanilarF"));
  setWindowTitle(QStringLiteral("Tanı Bilgisi"));
  if (DM)
    QueryEsitle(DM->Tanilar);

  auto* f = new QFormLayout(GroupBox1);
  EditTIP = KodKutusu(GroupBox1, "EditTIP", TaniTipiListesi(), {}, false);
  EditBIRINCIL = KodKutusu(GroupBox1, "EditBIRINCIL", BirincilListesi(), {}, false);
  EditIcdKod = new QLineEdit(GroupBox1);
  EditIcdKod->setObjectName(QStringLiteral("EditIcdKod"));
  EditIcdKod->setMaximumWidth(110);
  KorAlanIsaretle(EditIcdKod, QStringLiteral("ICD_REF"));  // a save without a code names this box
  BuyukHarfKutusu(EditIcdKod);
  LabelIcdAck = new QLabel(GroupBox1);
  LabelIcdAck->setObjectName(QStringLiteral("LabelIcdAck"));
  LabelIcdAck->setMinimumWidth(300);
  ActionIcdSec = NewAction(this, "ActionIcdSec", QStringLiteral("ICD Seç"), QStringLiteral("ICD seç"));
  connect(ActionIcdSec, &QAction::triggered, this, [this] { ActionIcdSecExecute(); });
  ButtonIcdSec = UcNoktaDugmesi(GroupBox1, ActionIcdSec, "ButtonIcdSec", EditIcdKod);
  auto* icd = new QHBoxLayout;
  icd->addWidget(EditIcdKod);
  icd->addWidget(ButtonIcdSec);
  icd->addWidget(LabelIcdAck, 1);
  QComboBox* ozel = KodKutusu(GroupBox1, "EditMEDULA_OZEL_DURUM", {}, {}, false);
  QVariantList degerler;
  for (const QString& d : MedulaOzelDurumDegerleri())
    degerler << d;
  KodKutusuDoldur(ozel, MedulaOzelDurumAcklari(), degerler, true);
  ozel->setMinimumContentsLength(40);
  // The width comes from the 40 characters above, not from the longest entry, so a long text does
  // not stretch the form.
  ozel->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  QComboBox* durum = KodKutusu(GroupBox1, "EditMEDULA_DURUM", DoluMetinler(MedulaDurumlari()), DoluDegerler(MedulaDurumlari()), false);
  auto* mesaj = new QLineEdit(GroupBox1);
  mesaj->setObjectName(QStringLiteral("EditMEDULA_MESAJ"));
  f->addRow(QStringLiteral("Tip"), EditTIP);
  f->addRow(QStringLiteral("Birincil mi"), EditBIRINCIL);
  f->addRow(QStringLiteral("Icd Kodu"), icd);
  f->addRow(QStringLiteral("Özel Durum"), ozel);
  f->addRow(QStringLiteral("Gönd. Durumu"), durum);
  f->addRow(QStringLiteral("Medula Mesaj"), mesaj);
  QueryFSrc->Bind(EditTIP, QStringLiteral("TIP"));
  QueryFSrc->Bind(EditBIRINCIL, QStringLiteral("BIRINCIL"));
  QueryFSrc->Bind(ozel, QStringLiteral("MEDULA_OZEL_DURUM"));
  QueryFSrc->Bind(durum, QStringLiteral("MEDULA_DURUM"));
  QueryFSrc->Bind(mesaj, QStringLiteral("MEDULA_MESAJ"));

  // isModified is true only after typing, so passing through an untouched box runs no query.
  connect(EditIcdKod, &QLineEdit::editingFinished, this, [this] {
    // The part of a code the picker was opened on is no code to refuse: the pick decides.
    if (!m_icdSeciliyor && EditIcdKod->isModified() && !IcdKodDogrula())
      EditIcdKod->setFocus();
  });
}

// For a new row HstKabulRef must be set before the form is shown, since it is written into the row
// here.
void TFormTanilarF::FormShow()
{
  TFormQueryF::FormShow();
  ActionIcdSec->setEnabled(TPickerRegistry::Has(kIcdSec));
  if (!QueryF.Active())
    return;
  if (QueryF.State() == TDataSetState::dsInsert) {
    QueryF.FieldByName(QStringLiteral("HSTKABUL_REF")).SetValue(HstKabulRef);
    EditIcdKod->clear();
    LabelIcdAck->clear();
  } else {
    IcdGoster(QueryF.FieldByName(QStringLiteral("ICD_REF")).Value());
  }
  // A refusal left from the row shown before must not hold up the save of this one.
  EditIcdKod->setModified(false);
  m_icdReddedildi = false;
}

// Both texts are emptied first, so a null key, or one that has no ICD row, shows nothing rather
// than the code of the previous diagnosis.
void TFormTanilarF::IcdGoster(const QVariant& Ref)
{
  EditIcdKod->clear();
  LabelIcdAck->clear();
  if (Ref.isNull() || !Dm())
    return;
  QSqlQuery q = Dm()->AppConnection.Exec(QStringLiteral("select KOD, ACK from TBL_ICD_KODLARI where REF = ?"), {Ref});
  if (q.next()) {
    EditIcdKod->setText(q.value(0).toString());
    LabelIcdAck->setText(q.value(1).toString());
  }
}

bool TFormTanilarF::IcdKodDogrula()
{
  // From here the text counts as checked, whatever the result; only m_icdReddedildi still
  // remembers a refusal.
  EditIcdKod->setModified(false);
  if (!QueryF.Active() || QueryF.State() == TDataSetState::dsBrowse)
    return true;
  const QString kod = EditIcdKod->text().trimmed();
  if (kod.isEmpty()) {
    m_icdReddedildi = false;
    QueryF.FieldByName(QStringLiteral("ICD_REF")).Clear();
    LabelIcdAck->clear();
    return true;
  }
  QSqlQuery q = Dm()->AppConnection.Exec(QStringLiteral("select REF, ACK from TBL_ICD_KODLARI where KOD = ?"), {kod});
  if (!q.next()) {
    // ICD_REF and the label still hold the last accepted code here. Without this mark a save would
    // store that code under the refused text.
    m_icdReddedildi = true;
    Prompter().Error(QStringLiteral("ICD kodu bulunamadı!"));
    return false;
  }
  m_icdReddedildi = false;
  QueryF.FieldByName(QStringLiteral("ICD_REF")).SetValue(q.value(0));
  LabelIcdAck->setText(q.value(1).toString());
  return true;
}

void TFormTanilarF::ActionIcdSecExecute()
{
  if (!QueryF.Active() || QueryF.State() == TDataSetState::dsBrowse)
    return;
  QVariant v = EditIcdKod->text();
  // Opening the picker can take the focus from the box, and half a code such as "J1" would then be
  // looked up and refused.
  m_icdSeciliyor = true;
  const int secim = TPickerRegistry::Pick(kIcdSec, v, 1);
  m_icdSeciliyor = false;
  if (secim != 1)
    return;
  const QVariantList row = v.toList();
  if (row.size() < 2)
    return;
  // The second item of the picked row is the code. setText leaves isModified false, so neither
  // leaving the box nor saving would look it up: the check is called directly.
  EditIcdKod->setText(row.at(1).toString());
  IcdKodDogrula();
}

bool TFormTanilarF::ActionKaydetExecute()
{
  // A code typed since, or one refused on leaving the box, is checked again: a refused code
  // stays refused.
  if (QueryF.Active() && QueryF.State() != TDataSetState::dsBrowse &&
      (EditIcdKod->isModified() || m_icdReddedildi) && !IcdKodDogrula()) {
    EditIcdKod->setFocus();
    return false;
  }
  return TFormQueryF::ActionKaydetExecute();
}
