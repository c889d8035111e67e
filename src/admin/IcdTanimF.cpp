/*
 * Builds the edit form for one row of TBL_ICD_KODLARI and ties its inputs to their columns through
 * QueryFSrc. The group box is filled from TBL_ICD_GRUP_TANIMLARI before the bindings are made, and
 * GruplariOku can be run again later without losing the choice. A save passes through
 * ActionKaydetExecute, which gives BZBH a value when it has none and leaves the rest to the base
 * form.
 */
#include "IcdTanimF.h"

#include "DM.h"
#include "KorFieldLink.h"
#include "ScreenRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

TIBROVA_REGISTER_SCREEN(TFormIcdTanimF)

TFormIcdTanimF::TFormIcdTanimF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormIcdTanimF"));
  setWindowTitle(QStringLiteral("ICD Tanım Ekleme"));
  QueryF.SQL = QStringLiteral("select * from TBL_ICD_KODLARI");
  // QueryEsitle runs only when the global DM exists and is also the module Dm() hands back. The
  // table and key names are set after it, so they hold in either case.
  if (DM && Dm() == DM)
    QueryEsitle(DM->Icd_Tanim);
  TableName = QStringLiteral("TBL_ICD_KODLARI");
  KeyFieldName = QStringLiteral("REF");

  auto* form = new QFormLayout(GroupBox1);
  EditGrupKodu = new QComboBox(GroupBox1);
  EditGrupKodu->setObjectName(QStringLiteral("EditGrupKodu"));
  EditGrupKodu->setMinimumWidth(320);
  EditKod = new QLineEdit(GroupBox1);
  EditKod->setObjectName(QStringLiteral("EditKod"));
  EditKod->setMaxLength(10);
  EditKod->setMaximumWidth(140);
  EditAck = new QLineEdit(GroupBox1);
  EditAck->setObjectName(QStringLiteral("EditAck"));
  EditAck->setMaxLength(200);
  EditAck->setMinimumWidth(420);
  EditFtrGrup = new QComboBox(GroupBox1);
  EditFtrGrup->setObjectName(QStringLiteral("EditFtrGrup"));
  EditFtrGrup->setEditable(true);
  EditFtrGrup->addItem(QString(), QString());
  // With the blank entry before them the letters take indexes 1 ("A") to 10 ("J"). Text and data
  // are the same string, so the stored value reads like the shown one.
  for (char c = 'A'; c <= 'J'; ++c)
    EditFtrGrup->addItem(QString(QLatin1Char(c)), QString(QLatin1Char(c)));
  EditFtrGrup->setMaximumWidth(80);
  EditBzbh = new QCheckBox(QStringLiteral("Bulaşıcı Hst."), GroupBox1);
  EditBzbh->setObjectName(QStringLiteral("EditBzbh"));
  EditBzbh->setToolTip(QStringLiteral("Bildirimi zorunlu bulaşıcı hastalık"));
  form->addRow(QStringLiteral("Grup Kodu :"), EditGrupKodu);
  form->addRow(QStringLiteral("Kodu :"), EditKod);
  form->addRow(QStringLiteral("Açıklama :"), EditAck);
  form->addRow(QStringLiteral("FTR Grubu"), EditFtrGrup);
  form->addRow(QString(), EditBzbh);

  GruplariOku();
  QueryFSrc->Bind(EditGrupKodu, QStringLiteral("GRUP_KODU"));
  QueryFSrc->Bind(EditKod, QStringLiteral("KOD"));
  QueryFSrc->Bind(EditAck, QStringLiteral("ACK"));
  QueryFSrc->Bind(EditFtrGrup, QStringLiteral("FTR_GRUP"));
  QueryFSrc->Bind(EditBzbh, QStringLiteral("BZBH"));
}

TFormIcdTanimF::~TFormIcdTanimF() = default;

// Refills the box and puts the earlier choice back by its code, because a new group can shift the
// indexes. Without a data module just the blank entry is left.
void TFormIcdTanimF::GruplariOku()
{
  const QVariant current = EditGrupKodu->currentData();
  EditGrupKodu->clear();
  EditGrupKodu->addItem(QString(), QString());
  if (!Dm())
    return;
  TKorQuery q(&Dm()->AppConnection);
  q.SQL = QStringLiteral("select KOD, ACK from TBL_ICD_GRUP_TANIMLARI order by KOD");
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) {
    const QString kod = q.FieldByName(QStringLiteral("KOD")).AsString();
    EditGrupKodu->addItem(kod + QStringLiteral("  ") + q.FieldByName(QStringLiteral("ACK")).AsString(), kod);
  }
  // findData returns -1 when the earlier code is gone; max turns that into 0, the blank entry.
  EditGrupKodu->setCurrentIndex(std::max(0, EditGrupKodu->findData(current)));
}

bool TFormIcdTanimF::ActionKaydetExecute()
{
  // The editor being left stores what was typed before the row is checked.
  BtnKaydet->setFocus();
  // A null BZBH is stored as 0, so a row whose check box was never touched is written as unticked.
  // The state test keeps the write to rows being inserted or edited.
  if (QueryF.Active() && (QueryF.State() == TDataSetState::dsInsert || QueryF.State() == TDataSetState::dsEdit) &&
      QueryF.FieldByName(QStringLiteral("BZBH")).IsNull())
    QueryF.FieldByName(QStringLiteral("BZBH")).SetAsInteger(0);
  return TFormQueryF::ActionKaydetExecute();
}
