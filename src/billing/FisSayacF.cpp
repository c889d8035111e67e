/*
 * Edits the counter row of the document numbers, with one text box for each column that Sutunlar
 * names. The constructor binds the form to the data module's FisSayac query and builds the boxes
 * from that list, and saving goes through the base form once a new row has its key.
 */
#include "FisSayacF.h"

#include "DM.h"
#include "KorDataSet.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

TIBROVA_REGISTER_SCREEN(TFormFisSayacF)

const QStringList& TFormFisSayacF::Sutunlar()
{
  // Built once, on the first call: FATURA00 to FATURA07, then TAHSILAT. The texts are column
  // names, so they must match the table.
  static const QStringList s = [] {
    QStringList l;
    for (int i = 0; i <= 7; ++i)
      l << QStringLiteral("FATURA%1").arg(i, 2, 10, QLatin1Char('0'));
    l << QStringLiteral("TAHSILAT");
    return l;
  }();
  return s;
}

TFormFisSayacF::TFormFisSayacF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormFisSayacF"));
  setWindowTitle(QStringLiteral("Fatura Seri Numaraları"));
  if (auto* dm = dynamic_cast<TDM*>(Dm()))
    QueryEsitle(dm->FisSayac);
  // The invoices' numbering is the centre's: the menu right of this screen, whoever opens it.
  KaydetmeHakki = QStringLiteral("TFormFisSayacF");
  auto* form = new QFormLayout(GroupBox1);
  for (const QString& s : Sutunlar()) {
    QLineEdit* e = TanimEdit(this, form, s, s);
    e->setMaxLength(20);
    e->setMinimumWidth(180);
  }
}

bool TFormFisSayacF::ActionKaydetExecute()
{
  // Only a new row without a key gets one; an existing row keeps its REF.
  if (QueryF.State() == TDataSetState::dsInsert) {
    TKorField ref = QueryF.FieldByName(QStringLiteral("REF"));
    if (ref.IsNull())
      ref.SetValue(kSayacRef);
  }
  return TFormQueryF::ActionKaydetExecute();
}
