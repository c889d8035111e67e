#pragma once
#include <QString>
#include <functional>

class TDM;
namespace hizmetKayitIslemleriWS {
class hizmetKayitCevapDVO;
class hataliIslemBilgisiDVO;
}

// Reading the answer of a service registration (hizmetKayit), shared by the MEDULA 3
// operations screen and the daily sending: every registered entry is marked sent with its
// sequence number, every refused entry gets its state and message. Each row is updated by
// its own statement at its own nested level, committed at once; a row update that fails is
// reported through Hata and the other rows are still stored.
namespace HizmetKayitSonuc {

// The entry reference of a service row ("H") or a diagnosis row ("T"): the letter and the
// key in ten digits.
QString RefNo(QChar Harf, int Ref);
// A reference read back: a letter, then a positive whole number in the digits 0-9; the letter
// picks the table ("T" diagnoses, any other letter service lines). False for anything else
// (no letter first, a sign, blanks, other digits): such an entry updates no row.
bool RefCoz(const QString& RefNo, bool& Tani, int& Ref);
// The earlier sequence number of a refusal with code 1229: the text between "önce " and
// "numaralı ", trimmed; empty when either word is missing or "numaralı " comes first.
QString OncekiSiraNo(const QString& HataMesaji);
// The message of a refused entry, with its earlier registration when MEDULA names one.
QString HataMesaji(const hizmetKayitIslemleriWS::hataliIslemBilgisiDVO& Hatali);

struct TGunlukler {
  // One line per refused entry: its code and message (the sender writes it in its form).
  std::function<void(const QString& HataKodu, const QString& Mesaj)> Reddedilen;
  // A row update that failed: the reference and the error text.
  std::function<void(const QString& RefNo, const QString& Hata)> Hata;
};

// Stores the per-entry results of one answer; true when MEDULA refused at least one entry.
bool Isle(TDM& DM, const hizmetKayitIslemleriWS::hizmetKayitCevapDVO& Cevap, const TGunlukler& Gunlukler);

}  // namespace HizmetKayitSonuc
