#pragma once
#include "LabSonucu.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

class TDM;
class TKorDataSet;

// The laboratory result screen's work apart from its screen: the queries of its lines,
// sub-tests and patient, the flags of a typed result, the approvals, the sub-tests added and
// removed.
namespace LaboratuvarIslem {

// The range columns of a test by the patient's sex (0 man, 1 woman, else none). cins: the
// patient's CINSIYET, e: the prefix of the man's columns, k: the woman's. The limits are
// written as the results are, with the decimal comma ("13,5 - 17,5").
QString AralikSutunlari(const QString& cins, const QString& e, const QString& k);
// The laboratory lines of an admission (:HSTKABULREF): lines whose service's group is a
// laboratory group.
QString HizmetSql();
// The sub-tests of a line (:ALINANHIZREF).
QString AltDegerSql();
// The patient (:KIMLIKREF) with the name, age, address and institution texts.
QString KimlikSql();
// The admission view (:REF) as the labels and the result report read it: the patient's name
// as ADSOY and the label's sex and age line.
QString MuayeneSql();

// The amount columns whose change goes through the service-line rule.
const QStringList& TutarAlanlari();
// Whether a line in edit has one of its amounts changed.
bool TutarDegisti(TKorDataSet& L);

// The patient's age in the admission's year (the current year without one); 0 past 150.
int Yas(const QDate& Dogum, const QDate& Kabul);

// A line's result put in its pattern and flagged by the range of the patient's sex; an
// approved line (LAB_DURUM 1) has it copied into the printed columns, another has those
// emptied.
void SatirDegerlendir(TKorDataSet& L);
// A sub-test's result put in its pattern and flagged on the woman's (K_) or the man's (E_)
// limits.
void AltDegerDegerlendir(TKorDataSet& L, bool Kadin);

// The approvals are the domain's.
using LabSonucu::AltDegerleriOnayla;
using LabSonucu::CihazOnaylari;
// The chosen sub-test definitions the line does not have yet, added in one transaction in
// the definitions' order; gives how many were added. A failure raises with none added.
int AltDegerEkle(TDM& dm, const QVariant& Satir, const QVariant& HizmetRef, const QVariant& KimlikRef,
                 const QVariantList& TanimRefleri);
// Removes one sub-test through its rules.
void AltDegerSil(TDM& dm, int Ref);
// The centre's own title, the heading of a paper whose admission has no institution unit.
QString MerkezUnvani(TDM& dm);

}  // namespace LaboratuvarIslem
