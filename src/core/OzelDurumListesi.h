#pragma once
#include <QString>
#include <QStringList>

// The MEDULA special states of a service or a diagnosis (MEDULA_OZEL_DURUM): the code sent
// and the text offered, position by position. The service definitions, the diagnoses and the
// service lines of a visit offer the same list.
const QStringList& MedulaOzelDurumDegerleri();
const QStringList& MedulaOzelDurumAcklari();
// The text of a code; empty for a code the list does not hold.
QString MedulaOzelDurumAck(const QString& Deger);
