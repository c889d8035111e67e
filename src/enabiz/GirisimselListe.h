#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

class QDate;
class QDateTime;
namespace Soap {
class ESoapFault;
}
namespace WSGirisimselIslem {
class girisimselIslemlerListesi;
}

// The interventional-procedure notification of one admission: its request built from the
// list row and the admission's detail lines, and the texts the sending screen writes from
// the service's answers. The rows come in as maps of upper-case column names.
namespace Girisimsel {

// The procedure code: every "." removed; a code of seven characters beginning with "P"
// loses the "P".
QString IslemKodu(const QString& HizmetKod);
// The insurer code of the service for an admission's social-security key: 1 gives 32,
// 2 gives 31, 3 gives 33, 21 gives 97, every other key 98.
int SigortaKurumu(int SosGuvRef);
// "H" followed by the line's key in ten digits.
QString ReferansNo(int Ref);
// "dd/MM/yyyy" with slashes whatever the locale, and with a blank and the "hh:mm" time text
// as "hh:mm:ss" (midnight for a time that does not read).
QString Tarih(const QDate& Gun);
QString TarihSaat(const QDateTime& Trh, const QString& Saat);
// A value as a whole number; 0 when it is not one.
qint64 Sayi(const QVariant& Deger);

// One admission's request and the keys of the lines it accounts for ("MSVS" lines included,
// lines marked 9 left out).
struct TIstek {
  TIstek();
  TIstek(TIstek&&) noexcept;
  TIstek& operator=(TIstek&&) noexcept;
  ~TIstek();
  std::unique_ptr<WSGirisimselIslem::girisimselIslemlerListesi> Liste;
  QList<int> Anahtarlar;
};

// Satir: the list row (patient, admission, department, protocol); Detaylar: the detail lines
// in order; AnaTani: the code of the first primary diagnosis (empty: none); KurumKodu: the
// setting SNet_Kurum_Kodu. Bekle runs between lines (pending window messages).
TIstek GirisimselListeOlustur(const QVariantMap& Satir, const QList<QVariantMap>& Detaylar, const QString& AnaTani,
                              const QString& KurumKodu, const std::function<void()>& Bekle = {});

// What a GirisimselException fault carries; Var is false for any other error.
struct THata {
  bool Var = false;
  QString Kodu, Kapsami, Aciklamasi, Mesaj;
};
THata GirisimselHatasi(const Soap::ESoapFault& Fault);
// "GİRİŞİMSEL İŞLEM HATA:" and the code, field and message lines, as the log gets them.
QStringList HataLogSatirlari(const THata& Hata);
// "(code) (field) (message) ", as the list row's SNET_MESAJ gets it.
QString HataMesaji(const THata& Hata);
// The column SNET_MESAJ of the service lines holds 200 characters: a longer text is cut, so
// that writing an error never fails in its turn.
constexpr int kMesajUzunlugu = 200;
QString MesajKes(const QString& Mesaj);

}  // namespace Girisimsel
