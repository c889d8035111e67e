/*
 * Holds the fixed code lists of a prescription as stored values with their shown names, and writes
 * glasses values as text. Each list is built through Liste on the first call of its accessor and
 * then shared by reference, so callers get a constant object that lives until the program ends.
 * Ack turns a stored value into its name, and Doldur offers the same list in a combo box.
 */
#include "ReceteListeleri.h"
#include "KorDataModel.h"
#include "QueryG.h"
#include "TanimOrtak.h"

#include <QComboBox>
#include <QTableView>
#include <QLocale>
#include <cmath>

namespace {
TReceteKodListesi Liste(std::initializer_list<std::pair<QVariant, const char*>> l)
{
  // Values and names go into two parallel lists, so an index means the same entry in both. The
  // order written in a list is the order kept.
  TReceteKodListesi r;
  for (const auto& [deger, ad] : l) {
    r.Degerler << deger;
    r.Adlar << QString::fromUtf8(ad);
  }
  return r;
}
}  // namespace

QString TReceteKodListesi::Ack(const QVariant& Deger) const
{
  if (Deger.isNull())
    return {};
  // Values are compared as text, so a stored "2" finds the entry 2 whatever its type. A code not
  // in the list gives an empty name.
  for (int i = 0; i < Degerler.size(); ++i)
    if (Degerler[i].toString() == Deger.toString())
      return Adlar.value(i);
  return {};
}

void TReceteKodListesi::Doldur(QComboBox* Box, bool Secilmemis) const
{
  KodKutusuDoldur(Box, Adlar, Degerler, Secilmemis);
}

namespace ReceteListeleri {

const TReceteKodListesi& ReceteTuru()
{
  static const auto l = Liste({{1, "Normal"}, {2, "Kırmızı"}, {3, "Turuncu"}, {4, "Mor"}, {5, "Yeşil"}, {9, "Optik"}});
  return l;
}
const TReceteKodListesi& ReceteAltTuru()
{
  static const auto l = Liste({{1, "Ayaktan Reçetesi"}, {2, "Yatan Reçetesi"}, {3, "Taburcu Reçetesi"}, {4, "Günübirlik Reçetesi"}, {5, "Acil Reçetesi"}, {6, "Yeşil Alan Reçetesi"}, {7, "Evde Bakım Reçetesi"}});
  return l;
}
const TReceteKodListesi& ProvizyonTipi()
{
  static const auto l = Liste({{1, "1: Normal"}, {2, "2: Trafik "}, {3, "3: Doğal Afet"}, {4, "4: Adli Vaka"}, {5, "5: İş Kazası"}, {6, "6: Meslek Hastalığı"}});
  return l;
}
const TReceteKodListesi& MedulaDurum()
{
  // State 1 has no entry, so Ack returns an empty name for it.
  static const auto l = Liste({{0, "Gönderilmemiş"}, {2, "Gönderilmiş"}, {9, "Gönderilmeyecek"}});
  return l;
}
const TReceteKodListesi& RaporDurum()
{
  static const auto l = Liste({{1, "1: Raporlu"}, {2, "2: Raporsuz"}});
  return l;
}
const TReceteKodListesi& KullanimSekli()
{
  static const auto l = Liste(
      {{1, "Ağızdan(Oral)"}, {2, "Cilt üzerine(Epidermal)"}, {3, "Solunum yolu"}, {4, "Ağız içi"}, {5, "Burun içi(Intranazal)"}, {6, "Dil altı(Sublingual)"}, {7, "Dış kulak yolu"}, {8, "Kolon"}, {9, "Intra müsküler"}, {10, "Göz üzerine"}, {11, "Rektal"}, {12, "Intra vajinal"}, {13, "Intra dermal"}, {14, "Subkutan"}, {15, "Intra venöz"}, {16, "Kalp içi"}, {17, "Inhalasyon"}, {18, "Trans dermal"}, {19, "İntravezikal"}, {20, "İntra-artiküler"}, {21, "İntraperitoneal"}, {22, "İntravitreal"}, {23, "İntratekal"}, {24, "İntraligamenter"}, {25, "Perinöral"}, {26, "İntrakaviter"}, {99, "Belirtilmemiş"}});
  return l;
}
const TReceteKodListesi& PeriyotBirimi()
{
  // The codes start at 3, the day. The unit 3 that a newly added drug row takes is therefore a
  // period in days.
  static const auto l = Liste({{3, "Gün"}, {4, "Hafta"}, {5, "Ay"}, {6, "Yıl"}});
  return l;
}
const TReceteKodListesi& AciklamaTuru()
{
  static const auto l = Liste({{1, "Teşhis/Tanı"}, {2, "Tedavi Süresi"}, {3, "Hasta Güvenlik ve İzleme Formu"}, {4, "Tetkik Sonucu"}, {5, "Endikasyon Dışı Kullanım İzni"}, {99, "Diğer"}});
  return l;
}
const TReceteKodListesi& GeriOdeme()
{
  static const auto l = Liste({{QStringLiteral("E"), "Evet"}, {QStringLiteral("H"), "Hayır"}});
  return l;
}
const TReceteKodListesi& GozlukTuru()
{
  static const auto l = Liste({{QStringLiteral("U"), "Uzak"}, {QStringLiteral("Y"), "Yakın"}});
  return l;
}
const TReceteKodListesi& CamTipi()
{
  static const auto l =
      Liste({{QStringLiteral("D"), "Düz"}, {QStringLiteral("O"), "Organik"}, {QStringLiteral("B"), "Bifocal-Progresif"}});
  return l;
}
const TReceteKodListesi& CamRengi()
{
  static const auto l =
      Liste({{QStringLiteral("S"), "Seçiniz"}, {QStringLiteral("C"), "Colormatik"}, {QStringLiteral("B"), "Beyaz"}});
  return l;
}

QString OptikDeger(double Deger)
{
  // Rounding comes before the zero test, so -0.004 becomes zero and is written as 0 without a
  // sign.
  const double yuvarlak = std::round(Deger * 100.0) / 100.0;
  if (yuvarlak == 0.0)
    return QStringLiteral("0");
  // The sign is put in front by hand, so the number is formatted without it. The Turkish locale
  // writes a decimal comma: 1.25 gives +1,25 and -0.5 gives -0,50.
  const QString s = QLocale(QLocale::Turkish, QLocale::Turkey).toString(std::fabs(yuvarlak), 'f', 2);
  return (yuvarlak > 0 ? QStringLiteral("+") : QStringLiteral("-")) + s;
}

// Forwards to the global function of the same name. The leading :: is needed, because the bare
// name would also find this function itself.
void SutunGenislikleri(TFormQueryG* G, const QList<QPair<QString, int>>& Genislikler)
{
  ::SutunGenislikleri(G, Genislikler);
}

}  // namespace ReceteListeleri
