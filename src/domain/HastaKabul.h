#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

class TDM;
class TKorDataSet;

// An admission's close marks (TBL_HSTKABUL.DURUM 1 "Kapalı" with KAPATMA_TRH, KAPATMA_SAAT and
// KAPATMA_PERSONEL_REF). Closing stamps them whatever the admission's state: the batch
// closing screen stamps again the admissions already closed in its range.
//
// Closes the admission on the day and time given, by the user given, inside the caller's
// nested level; raises EKorError when there is no such admission.
void HastaKabulKapat(TDM& Dm, int Ref, const QDateTime& Tarih, const QString& Saat, int PersonelRef);

// The same marks on an admission's row being edited (its template's rules run at its Post):
// closing sets DURUM 1 with the day, time, user and discharge code given; reopening empties
// the four and sets DURUM 0.
void HastaKabulKapanisIsaretle(TKorDataSet& Kabul, const QVariant& Tarih, const QString& Saat, int PersonelRef,
                               const QVariant& TaburcuKodu);
void HastaKabulKapanisKaldir(TKorDataSet& Kabul);
// What the close screen proposes on an admission not closed yet, before the user changes it:
// discharge code 2 and the admission's own day (when given). Nothing is stored until the
// screen saves.
void HastaKabulKapanisOner(TKorDataSet& Kabul, const QVariant& Tarih);
