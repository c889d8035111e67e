/*
 * Asks for an invoice date, a group code and a first invoice number and hands them back through
 * three getters, writing nothing itself. FormShow fills the date and the group code, and
 * ActionKaydetExecute ends the dialog with accept, after which the caller can read the getters.
 */
#include "FaturalandirHepsi.h"

#include "QueryG_V11.h"
#include "ScreenRegistry.h"
#include "KorGirdi.h"

#include <QAction>
#include <QDateEdit>
#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>

TIBROVA_REGISTER_SCREEN(TFormFaturalandirHepsi)

TFormFaturalandirHepsi::TFormFaturalandirHepsi(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormFaturalandirHepsi"));
  setWindowTitle(QStringLiteral("Tüm Protokolleri Faturalandırma"));
  auto* f = new QFormLayout(GroupBox1);
  EditIlkTrh = KorTarihKutusuYeni(GroupBox1, QStringLiteral("EditIlkTrh"));
  f->addRow(QStringLiteral("Tarih"), EditIlkTrh);
  EditGrupOzelKod1 = new QLineEdit(GroupBox1);
  EditGrupOzelKod1->setObjectName(QStringLiteral("EditGrupOzelKod1"));
  EditGrupOzelKod1->setMinimumWidth(180);
  TurkceBuyukHarfKutusu(EditGrupOzelKod1);
  f->addRow(QStringLiteral("Grup Kodu"), EditGrupOzelKod1);
  EditIlkFatura = new QLineEdit(GroupBox1);
  EditIlkFatura->setObjectName(QStringLiteral("EditIlkFatura"));
  TurkceBuyukHarfKutusu(EditIlkFatura);
  f->addRow(QStringLiteral("İlk Fatura No"), EditIlkFatura);
  // The form steps through no records, so these actions have no use here; a null one is passed
  // over.
  for (QAction* a : {ActionIlkKayit, ActionOncekiKayit, ActionSonrakiKayit, ActionSonKayit, ActionUygula})
    if (a)
      a->setVisible(false);
  resize(360, 200);
}

QDate TFormFaturalandirHepsi::Tarih() const { return EditIlkTrh->date(); }
QString TFormFaturalandirHepsi::GrupKodu() const { return EditGrupOzelKod1->text().trimmed(); }
QString TFormFaturalandirHepsi::IlkFatura() const { return EditIlkFatura->text().trimmed(); }

// The base runs first, so the values set here are the ones that remain. The group code is the
// current minute: 5 March 2024 at 14:07 gives 20240305-1407, and two showings within one minute
// get the same code. EditIlkFatura is left alone because the caller has already filled it.
void TFormFaturalandirHepsi::FormShow()
{
  TFormQueryF::FormShow();
  ActionKaydet->setEnabled(true);  // nothing of a row to save: the button only answers OK
  const QDateTime simdi = QDateTime::currentDateTime();
  EditIlkTrh->setDate(simdi.date());
  EditGrupOzelKod1->setText(simdi.toString(QStringLiteral("yyyyMMdd-HHmm")));
}

// Does not call the base save: with no row behind the form, accepting is the whole step.
bool TFormFaturalandirHepsi::ActionKaydetExecute()
{
  accept();
  return true;
}
