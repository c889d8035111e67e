/*
 * Builds the form on which the discharge data and MEDULA state of one protocol are corrected by
 * hand. The constructor does all the work: it ties the form to the HstKabul dataset and then adds
 * the inputs, each linked to a column by name. There is no loading or saving code of its own here;
 * that is left to TFormQueryF.
 */
#include "MedulaF.h"

#include "DM.h"
#include "KorFieldLink.h"
#include "KorGirdi.h"
#include "ProvizyonListeleri.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

TIBROVA_REGISTER_SCREEN(TFormMedulaF)

TFormMedulaF::TFormMedulaF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormMedulaF"));
  setWindowTitle(QStringLiteral("Protokol Düzeltme"));
  // Without a data module the inputs are still built, only with no dataset behind them.
  if (Dm())
    QueryEsitle(static_cast<TDM*>(Dm())->HstKabul);
  auto* form = new QFormLayout(GroupBox1);
  QLineEdit* ref = TanimEdit(this, form, QStringLiteral("Protokol No"), QStringLiteral("REF"));
  ref->setReadOnly(true);
  // The discharge is a day (its time is the closing's own column): a blank-able date box.
  QDateEdit* taburcu = KorTarihKutusuYeni(GroupBox1, QStringLiteral("DBEditKAPATMA_TRH"), QDate(), true);
  // The date box does not come from a Tanim helper, so it has to be linked to its column by hand.
  QueryFSrc->Bind(taburcu, QStringLiteral("KAPATMA_TRH"));
  form->addRow(QStringLiteral("Taburcu Tarihi"), taburcu);
  EditTaburcuKodu = TanimCombo(this, form, QStringLiteral("Taburcu Kodu"), QStringLiteral("KAPATMA_TABURCU_KODU"));
  ProvizyonComboyaYukle(EditTaburcuKodu, TaburcuKodlari());
  EditAktarimDurumu = TanimCombo(this, form, QStringLiteral("Aktarım Durumu"), QStringLiteral("MEDULA_AKTARIM"));
  // The numbers are the codes of the column and not positions in the list: the fifth entry has
  // code 9. Code that reads the choice must go by the code and not by the index.
  static const TProvizyonListesi aktarim = {{0, QStringLiteral("Hiç aktarılmamış")},
                                            {1, QStringLiteral("Aktarılmış")},
                                            {2, QStringLiteral("Hatalı")},
                                            {3, QStringLiteral("Faturalanmış")},
                                            {9, QStringLiteral("Faturalanmayacak")}};
  ProvizyonComboyaYukle(EditAktarimDurumu, aktarim);
  TanimEdit(this, form, QStringLiteral("Fatura Tarihi"), QStringLiteral("MEDULA_FATURA_TRH"));
  TanimEdit(this, form, QStringLiteral("Fatura No"), QStringLiteral("MEDULA_FATURA_NO"));
  TanimEdit(this, form, QStringLiteral("Fatura Teslim No"), QStringLiteral("MEDULA_FATURA_TESLIM_NO"));
  EditOdemeDurum = TanimCombo(this, form, QStringLiteral("Ödeme Durumu"), QStringLiteral("MEDULA_ODEME_DURUM"));
  static const TProvizyonListesi odeme = {{0, QStringLiteral("İlk kayıt")}, {1, QStringLiteral("Hatasız")}, {2, QStringLiteral("Hatalı")}, {3, QStringLiteral("Faturalandı")}, {4, QStringLiteral("Dönem sonlandırıldı")}, {5, QStringLiteral("İncelendi")}};
  ProvizyonComboyaYukle(EditOdemeDurum, odeme);
  // The layout made this label itself when the row was added, so it can be fetched only after
  // that.
  LabelOdemeDurum = qobject_cast<QLabel*>(form->labelForField(EditOdemeDurum));
  // The payment state belongs to the invoicing; this screen does not show it.
  form->setRowVisible(EditOdemeDurum, false);
}
