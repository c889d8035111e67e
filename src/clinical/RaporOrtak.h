#pragma once
#include "KorDataSet.h"

#include <QString>

class TDM;

// What the report screens share.
namespace RaporOrtak {

// "Dosyaya İşle" / "Sicile İşle": after the question, the report follow-up number goes into
// the patient's RAPOR_NO through the patient template's rules. The patient is the first row
// of TBL_KIMLIK meeting the condition (its values bound). A number already there is replaced
// only after a second question. False when nothing was written.
bool RaporNoSicileIsle(TDM& Dm, const QString& Kosul, const TParams& Params, const QString& RaporTakip);

// The question asked before a patient's report number is replaced.
QString DegistirmeSorusu(const QString& Eski, const QString& Yeni);

}  // namespace RaporOrtak
