#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>

class TDM;

// The laboratory's writes on service lines (TBL_ALINAN_HIZMET.LAB_REF, LAB_DURUM: 1 approved)
// and their sub-tests (TBL_ALINAN_LAB, DURUM: 1 approved). A line is approved once and stays
// so; a sub-test is approved with its line or once its result is typed.
namespace LabSonucu {

// A line whose device gave a final sub-test counts as approved: marks the admission's lines.
void CihazOnaylari(TDM& dm, int HstKabulRef);
// The sub-tests of the lines approved all at once: a line newly approved takes its sub-tests
// with it (the database's rule); one approved before takes those whose result was typed
// since.
void AltDegerleriOnayla(TDM& dm, const QVariantList& Satirlar);
// The admission's laboratory lines on no request yet bound to the request; gives how many.
int IstemeBagla(TDM& dm, int LabRef, int HstKabulRef);
// The first sub-test definition of the line's service, with no result yet, on the request.
void IlkAltTahlilEkle(TDM& dm, int Satir, const QVariant& KimlikRef, int HizmetRef, const QVariant& TanimRef, int LabRef);
// The request's results saved: an explanation left empty is "" (never NULL), a sub-test with
// neither explanation nor result is dropped, and when a result was weighed on its range the
// request's lines are approved with the request's explanation.
void SonuclariKaydet(TDM& dm, int LabRef, const QString& Ack, bool Onayla);
// One sub-test taken out of the request.
void AltTahlilSil(TDM& dm, int Ref);

}  // namespace LabSonucu
