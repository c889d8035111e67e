/*
 * Edits one coverage record. The constructor lays out the boxes, each tied to a column name, and
 * loads the two fixed payment choices; the price types come from TBL_FIYAT_TURU and are read again
 * at each show.
 */
#include "SosyalGuvenceF.h"

#include "DM.h"
#include "KorFieldLink.h"
#include "KorFillers.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

TIBROVA_REGISTER_SCREEN(TFormSosyalGuvenceF)

TFormSosyalGuvenceF::TFormSosyalGuvenceF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormSosyalGuvenceF"));
  setWindowTitle(QStringLiteral("Sosyal Güvence"));
  if (Dm())
    QueryEsitle(static_cast<TDM*>(Dm())->Sosyal_Guvence);
  auto* form = new QFormLayout(GroupBox1);
  TanimEdit(this, form, QStringLiteral("Açıklama"), QStringLiteral("ACK"))->setMinimumWidth(360);
  TanimEdit(this, form, QStringLiteral("Sıra No"), QStringLiteral("SIRANO"));
  EditFiyatTuru = TanimCombo(this, form, QStringLiteral("Fiyat Türü"), QStringLiteral("FIYAT_TURU"));
  QComboBox* pesin = TanimCombo(this, form, QStringLiteral("Ödeme Türü"), QStringLiteral("PESIN"));
  // The number is what PESIN holds, the text what the user sees: 1 shows as "Peşin ödeme".
  // Renumbering would change the meaning of saved rows.
  cxComboyaYukle(pesin, {{0, QStringLiteral("Normal ödeme")}, {1, QStringLiteral("Peşin ödeme")}});
  TanimEdit(this, form, QStringLiteral("Medula Kodu"), QStringLiteral("MEDULA_KOD"));
  TanimEdit(this, form, QStringLiteral("Sağlık Net Kodu"), QStringLiteral("SNET_KOD"));
  form->addRow(QString(), SNetKodLinki(GroupBox1, QStringLiteral("Klinik kodlarına buradan bakabilirsiniz. (417)")));
}

void TFormSosyalGuvenceF::FormShow()
{
  // Price types may have changed since the screen was made.
  if (Dm())
    TabloyaGoreDoldur(*Dm(), EditFiyatTuru, QStringLiteral("TBL_FIYAT_TURU"), QStringLiteral("REF"),
                      QStringLiteral("ADI"), QString(), QStringLiteral("REF"), false);
  TFormQueryF::FormShow();
  // Comes after the refill, so that the combo can show the record's price type from the new list.
  QueryFSrc->Refresh();
}
