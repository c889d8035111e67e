#pragma once
#include <QDateTime>
#include <QString>

class TDM;

// An admission's close marks (TBL_HSTKABUL.DURUM 1 "Kapalı" with KAPATMA_TRH, KAPATMA_SAAT and
// KAPATMA_PERSONEL_REF). Closing stamps them whatever the admission's state: the batch
// closing screen stamps again the admissions already closed in its range.
//
// Closes the admission on the day and time given, by the user given, inside the caller's
// nested level; raises EKorError when there is no such admission.
void HastaKabulKapat(TDM& Dm, int Ref, const QDateTime& Tarih, const QString& Saat, int PersonelRef);
