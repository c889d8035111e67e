#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

// The texts of the e-Nabız SYS messages, written line by line (one element a line, joined
// with CR LF) from one row of the sending list. The GUID, the clock and the random source
// are handed in, so that a text can be written again exactly.
namespace ENabiz {

struct TKaynaklar {
  std::function<QString()> Guid;          // upper-case hex with dashes, without braces
  std::function<QDateTime()> Simdi;       // the server's current time
  std::function<int(int, int)> Rastgele;  // a whole number from Alt to Ust (both included)
};

struct TKurum {
  QString KurumKodu;  // SNet_Kurum_Kodu
  QString Unvan;      // the centre's title
  QString FirmaKodu;  // SNet_FirmaGuvenlikKodu
};

// The one escaping routine of the hand-written state-service texts: a value as it may stand
// inside a double-quoted attribute or an element: & < > " ' as entities; any other text (a
// backquote included) comes out unchanged.
QString XmlKodla(const QString& Deger);

// The nationality code and patient type written for a patient: "9980" for a citizen.
struct TUyruk {
  QString Uyruk;
  QString HastaTipi;
};
TUyruk UyrukBul(const QString& Uyruk, const QString& KimlikTip, const QString& TcKimlik);

// Message 101 "Hasta Kayıt" of the row (columns as the sending list names them).
QString HastaKayitMesaji(const QVariantMap& Satir, const TKurum& Kurum, const TKaynaklar& Kaynak);

// One diagnosis of the admission.
struct TTani {
  QString IcdKod;
  QString IcdAdi;
};
// Message 103 "Muayene Bilgisi Kayıt" of the row, carrying the SYS tracking number.
QString MuayeneKayitMesaji(const QVariantMap& Satir, const QString& SonHastaID, const QList<TTani>& Tanilar,
                           const TKurum& Kurum, const TKaynaklar& Kaynak);

// The text between the first Baslangic and the next Bitis after it; empty when either is
// missing.
QString EtiketDegeri(const QString& Baslangic, const QString& Bitis, const QString& Metin);
// The answer's value after a marker such as "<sonucKodu value=", between double quotes.
QString CevapDegeri(const QString& Etiket, const QString& Cevap);
// The readable form of a request or answer for the screen's log.
QString XmlMetniAc(const QString& Metin);

}  // namespace ENabiz
