#pragma once
#include "KorDataSet.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <tuple>

class TDM;
class TKorDM;
class TKorConnection;
class TKorQuery;
class TKorTable;

// The medical report's work apart from its screen: the seven detail lists' definitions, the
// lookups of their keys, their loading and writing back, and the report's save in one
// transaction.
namespace RaporIslem {

// The seven lists, in the order of the screen's arrays.
enum TListe {
  Doktor,
  Icd,
  Teshis,
  Ilac,
  IlacTeshis,
  EtkinMadde,
  Protez,
  ListeSayisi
};

struct TAlan {
  const char* Ad;
  TFieldType Tip;
  int Boy;
};

// One list: the work table's stem, its page's caption and fields.
struct TListeTanim {
  const char* Kok;
  const char* Sayfa;
  QList<TAlan> Alanlar;
  // The grid's columns: field, caption, editable.
  QList<std::tuple<const char*, const char*, bool>> Sutunlar;
};

const TListeTanim& Tanim(TListe l);
// The template table a list is stored in.
TKorTable& Kaynak(TDM& dm, TListe l);

// What a kind of report (TIP) shows besides the doctors: its lists, the treatment page, the
// incapacity page.
struct TSayfalar {
  QList<TListe> Listeler;
  bool Tedavi = false;
  bool IsGoremezlik = false;
};
TSayfalar Sayfalar(int Tur);

// The treatment page's sub-page for a treatment kind (TEDAVI_RAPOR_TURU).
enum TTedaviSayfa {
  TedaviBos,
  TedaviESWT,
  TedaviFizik
};
TTedaviSayfa TedaviSayfasi(int Tur);

// The SIRA a row appended to the list takes: one past the largest.
int SonrakiSira(const TKorDataSet& m);
// The lists whose new rows carry the correction mark, and the mark itself: 1 when the report
// was sent already (it has a report follow-up number), else none.
bool MedulaDurumlu(TListe l);
QVariant YeniSatirMedulaDurum(const QString& RaporTakip);

// (value, caption) pairs of a two-column query.
QList<QPair<QVariant, QString>> Satirlar(TKorConnection& c, const QString& sql);
// The choice lists read from tables: findings codes, social security kinds, the doctors a
// correction names (by registry number), the branches (by MEDULA code).
QList<QPair<QVariant, QString>> TeshisKodlari(TKorDM& dm);
QList<QPair<QVariant, QString>> SosyalGuvenceler(TKorDM& dm);
QList<QPair<QVariant, QString>> DuzeltmeDoktorlari(TKorDM& dm);
QList<QPair<QVariant, QString>> Branslar(TKorDM& dm);

// The lookups of the lists' keys; empty when the key has no row.
struct TIcdKodu {
  QString Kod, Ack;
};
std::optional<TIcdKodu> IcdBul(TKorDM& dm, const QVariant& Ref);
std::optional<QString> PersonelAdi(TKorDM& dm, const QVariant& Ref);
bool PersonelVar(TKorDM& dm, int Ref);
struct TIlacTanim {
  QVariant Ref;
  QString Etken, Adi, Barkod;
};
std::optional<TIlacTanim> IlacBul(TKorDM& dm, const QVariant& Ref);
// The text of a findings code (TBL_SABITLER kind 216).
std::optional<QString> TeshisAck(TKorDM& dm, const QVariant& Kod);

// Fills a list's work table with the stored rows of a report (none for RaporRef <= 0), the
// keys showing their code, text and name; raises when the table cannot be emptied.
void ListeYukle(TDM& dm, TListe l, TKorTable& Mem, int RaporRef);
// Writes a list's work table back to the report's rows: kept rows changed, new ones added with
// keys of their own, SIRA renumbered, the rows in Silinecek deleted. Inside the caller's
// transaction.
void ListeKaydet(TDM& dm, TListe l, const TKorTable& Mem, int RaporRef, const QList<int>& Silinecek);
// The report row (through a query of its own, as SatiriAyriYaz writes it) and its seven lists
// in one transaction; gives the report's key. A failure raises with nothing stored.
int Kaydet(TDM& dm, TKorQuery& RaporSatiri, int RaporRef, TKorTable* const (&Mem)[ListeSayisi],
           const QList<int> (&Silinecek)[ListeSayisi]);

// What the visit record's road takes from the admission.
struct TZiyaret {
  QString Takip;  // the MEDULA follow-up number, trimmed
  QVariant KimlikRef, Trh, DoktorRef;
  QString Aciklama;
};
std::optional<TZiyaret> ZiyaretOku(TKorDM& dm, int HstKabulRef);
// A new report filled from the admission: a physical-therapy treatment report from today to
// today on its follow-up number (at most 10 characters), with its patient, protocol and text.
void ZiyaretYaz(TKorDataSet& Rapor, const TZiyaret& z, int HstKabulRef, int TesisKodu, const QDate& Bugun);
// The report's text from the admission's complaint, history, examination and treatment: the
// ones not empty, trimmed, a line each, at most 1000 characters.
QString ZiyaretAciklamasi(const QStringList& Metinler);

}  // namespace RaporIslem
