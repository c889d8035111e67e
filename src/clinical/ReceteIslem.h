#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

class TDM;
class TKorDM;
class TKorDataSet;
class TKorQuery;
class TKorTempTables;

// The prescription record's work apart from its screen: the working copies of its rows
// (work tables of the connection), their reading from and writing back to the stored rows,
// and the lookups of its diagnoses and drugs.
namespace ReceteIslem {

// The prescription type of an optical prescription (its glasses row instead of drugs).
constexpr int OptikTur = 9;
// The stored tables of the rows and of the glasses row.
QString SatirTablosu();
QString OptikTablosu();

// Makes q a working copy of the stored table kaynak (a work table of its own, in the order
// given); every row added to it is still to be sent (MEDULA_DURUM 1).
void CalismaTablosuHazirla(TKorDM& dm, TKorTempTables& temp, TKorQuery& q, const QString& kaynak, const QString& siralama);
// The SIRA a row appended to q takes: one past the largest.
int SonrakiSira(TKorDataSet& q);
// Appends a row of kind Tip to a working copy, with the next negative key and SIRA; the row
// stays in insert for its values.
void SatirEkle(TKorDM& dm, TKorQuery& q, int Tip);

// A new prescription's values: the server's day unless one is given, not sent, provision 1,
// the type asked for, sub-type 1; a visit's prescription (HstKabul: its admission row) takes
// the admission, patient and doctor.
void YeniRecete(TKorDM& dm, TKorDataSet& Recete, int Tur, TKorDataSet* HstKabul);
// A drug row added from its definition (Ilac): its barcode, name, doses, use and payment;
// one box, a period of 1 in unit 3.
void IlacSatiri(TKorDataSet& Ilaclar, TKorDataSet& Ilac);

// The admission (:REF) with its patient's name and identity number.
QString HstKabulSql();
// One drug definition (:REF).
QString IlacSql();

// The work tables of the four kinds of rows (1 diagnoses, 2 drugs, 3 prescription notes,
// 4 drug notes) and of the glasses row.
struct TCalismaTablolari {
  QString Tani, Ilac, Aciklama, IlacAciklama, Optik;
};
// Empties the work tables and copies the prescription's stored rows into the four by their
// kind (other kinds are left out); the glasses row is read by OptikSatiri.
void SatirlariOku(TDM& dm, const TCalismaTablolari& t, int ReceteRef);
// The prescription's stored glasses row.
std::unique_ptr<TKorQuery> OptikSatiri(TDM& dm, int ReceteRef);
// Replaces the prescription's stored rows with the four working copies: each kind numbered
// from 1 in its order, the drug notes drug by drug (counted over all of them) pointing to
// their drug's new stored key. Inside the caller's transaction.
void SatirlariKaydet(TDM& dm, const TCalismaTablolari& t, int ReceteRef);
// Writes the glasses row (its pending edit posted first) as the prescription's one stored
// glasses row. Inside the caller's transaction.
void OptikKaydet(TDM& dm, TKorQuery& Optik, const QString& OptikTablo, int ReceteRef);

// The admission's diagnoses, (code, text) in the order they were given.
QList<QPair<QString, QString>> HastaTanilari(TKorDM& dm, const QVariant& HstKabulRef);
// The diagnosis of an exact code, (code, text); none when there is no such code.
std::optional<QPair<QString, QString>> IcdKodu(TKorDM& dm, const QString& Kod);
// Removes a drug's notes from the work table of the drug notes.
void IlacAciklamalariniSil(TKorDM& dm, const QString& Tablo, const QVariant& SatirRef);

}  // namespace ReceteIslem
