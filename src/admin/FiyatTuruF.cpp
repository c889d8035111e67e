/*
 * Builds the edit form for one price type: it hands the data module's FiyatTuru query to the form
 * base and adds one labelled edit each for the name, the VAT rate and the multiplier.
 */
#include "FiyatTuruF.h"

#include "DM.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"

#include <QFormLayout>
#include <QGroupBox>

TIBROVA_REGISTER_SCREEN(TFormFiyatTuruF)

TFormFiyatTuruF::TFormFiyatTuruF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormFiyatTuruF"));
  setWindowTitle(QStringLiteral("Fiyat Türü"));
  if (Dm())
    QueryEsitle(static_cast<TDM*>(Dm())->FiyatTuru);
  auto* form = new QFormLayout(GroupBox1);
  TanimEdit(this, form, QStringLiteral("Fiyat Adı"), QStringLiteral("ADI"));
  TanimEdit(this, form, QStringLiteral("KDV Oranı %"), QStringLiteral("KDV_ORANI"));
  TanimEdit(this, form, QStringLiteral("Çarpan"), QStringLiteral("CARPAN"));
}
