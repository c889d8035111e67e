#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TDM;
struct TSKRSSonucList;

// One code kind of the VEM constants (TBL_SABITLER kind 1001): its fixed lists, or the
// national code system its entries come from. An empty value list means each entry's
// position counted from 0; an empty SKRS or MEDULA list means the value is copied.
struct TVemSabiti {
  QString Tur;
  QString SistemKodu;  // set: the entries come from this SKRS code system
  QStringList Adlar, Degerler, Skrs, Medula;
};

// Every kind in the order it is written; a kind written twice keeps its later list.
const QList<TVemSabiti>& VemSabitleri();

// Fetches one SKRS code system (the program's SKRS client unless a test gives another).
using TSKRSGetirici = std::function<TSKRSSonucList(const QString& SistemKodu)>;

// How a code system's codes are kept as TBL_REGISTRY kind 103 rows (SIRA: the position in
// the answer, KOD: the system, DEGER_STR2: the code, DEGER_STR: "name (code)").
// Etkinler: the active codes of a list not kept yet (the VEM constants). TumListe: the kept
// list is replaced by every code given, inactive ones too (the auxiliary screen's SKRS page).
enum class TSKRSKayitKipi {
  Etkinler,
  TumListe
};
// One nested transaction: nothing changes when a row fails. A list lacking a column the
// kind needs ("ADI", the code column, "AKTIF" for Etkinler) raises a message naming it
// before anything is deleted. satirBasi runs before each row (the caller's window events).
void SKRSKayitlariYaz(TDM& dm, const QString& SistemKodu, const TSKRSSonucList& liste, TSKRSKayitKipi kip,
                      const std::function<void()>& satirBasi = {});

// The code system is fetched once and kept as TBL_REGISTRY kind 103 rows (the active
// codes, with their position in the answer); the kind is then written from the kept rows.
void SKRSSabitYaz(TDM& dm, const QString& Tur, const QString& SistemKodu, const TSKRSGetirici& Getir);
// Writes every kind; stops at the first failure, leaving the kinds before it written. Adim
// runs before each kind (Yapilan of Toplam written): the caller's window events, and its stop
// (an exception thrown there ends the run as a failure does).
void VemSabitleriOlustur(TDM& dm, const TSKRSGetirici& Getir,
                         const std::function<void(int Yapilan, int Toplam)>& Adim = {});
