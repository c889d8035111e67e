/*
 * Edits one stored report design: the constructor ties the name box and both check boxes to
 * columns of TBL_RAPOR_DIZAYN. FormShow prepares a new row, and ActionKaydetExecute stamps the
 * report number before handing over to the base form, so the opener must set RaporTuru before the
 * save.
 */
#include "RptDsgnF.h"

#include "DM.h"
#include "KorFieldLink.h"
#include "ScreenRegistry.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

TFormRptDsgnF::TFormRptDsgnF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormRptDsgnF"));
  setWindowTitle(QStringLiteral("Rapor Tasarımı"));
  QueryF.SQL = QStringLiteral("select * from TBL_RAPOR_DIZAYN");
  if (DM && Dm() == DM)
    QueryEsitle(DM->RptDsgn);
  TableName = QStringLiteral("TBL_RAPOR_DIZAYN");
  KeyFieldName = QStringLiteral("REF");

  auto* form = new QFormLayout(GroupBox1);
  EditAdi = new QLineEdit(GroupBox1);
  EditAdi->setObjectName(QStringLiteral("EditAdi"));
  EditAdi->setMaxLength(50);
  EditAdi->setMinimumWidth(320);
  form->addRow(QStringLiteral("Rap. Açıklaması"), EditAdi);
  EditVarsayilan = new QCheckBox(QStringLiteral("Varsayılan"), GroupBox1);
  EditVarsayilan->setObjectName(QStringLiteral("EditVarsayilan"));
  EditOrijinal = new QCheckBox(QStringLiteral("Orijinal"), GroupBox1);
  EditOrijinal->setObjectName(QStringLiteral("EditOrijinal"));
  form->addRow(QString(), EditVarsayilan);
  form->addRow(QString(), EditOrijinal);
  QueryFSrc->Bind(EditAdi, QStringLiteral("ADI"));
  QueryFSrc->Bind(EditVarsayilan, QStringLiteral("VARSAYILAN"));
  QueryFSrc->Bind(EditOrijinal, QStringLiteral("ORIJINAL"));
}

TFormRptDsgnF::~TFormRptDsgnF() = default;

void TFormRptDsgnF::FormShow()
{
  if (QueryF.Active() && QueryF.State() == TDataSetState::dsInsert) {
    // A new design is neither the default nor the program's own until marked so.
    for (const char* f : {"VARSAYILAN", "ORIJINAL"})
      QueryF.FieldByName(QLatin1String(f)).SetAsInteger(0);
    // The zeros went straight into the query, so the bound check boxes are refreshed before the
    // base form's own FormShow runs.
    QueryFSrc->Refresh();
  }
  TFormQueryF::FormShow();
}

// The number goes in while the row is still in insert or edit state, ahead of the base save. With
// RaporTuru 7 the row moves to report 7 whatever number it held; with 0 a new row gets no number
// here.
bool TFormRptDsgnF::ActionKaydetExecute()
{
  // Opened without a report number (from the menu), a changed row keeps its own number.
  if (RaporTuru != 0 && QueryF.Active() &&
      (QueryF.State() == TDataSetState::dsInsert || QueryF.State() == TDataSetState::dsEdit))
    QueryF.FieldByName(QStringLiteral("RAPOR_ID")).SetAsInteger(RaporTuru);
  return TFormQueryF::ActionKaydetExecute();
}

TIBROVA_REGISTER_SCREEN(TFormRptDsgnF)
