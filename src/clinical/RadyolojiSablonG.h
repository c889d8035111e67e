#pragma once
#include "KorDataSet.h"
#include "QueryG_V11.h"

#include <QByteArray>

// "Radyoloji Raporu Şablonları": the rich-text templates of the radiology reports and of the
// laboratory explanations, per service and optionally per doctor. Also the template picker.
class TFormRadyolojiSablonG : public TFormQueryG_V11 {
  Q_OBJECT
public:
  explicit TFormRadyolojiSablonG(QWidget* parent = nullptr);
};

// The picker's start conditions. Radiology: the templates of the line's service that belong
// to no doctor or to the line's doctor; laboratory: every template. Values go in Params.
QString RadyolojiSablonSarti(const QVariant& HizmetRef, const QVariant& DoktorRef, TParams& Params);
QString RadyolojiSablonLabSarti();

// Opens the template list modally as a picker with the start condition (tool bar hidden,
// "Seç" shown, 80 % of the screen, centred); true with the chosen template's rich text.
bool RadyolojiSablonSec(const QString& Sart, const TParams& Params, QByteArray& Ack, QWidget* Owner);
