/*
 * Holds one fixed table of texts and derives from it a second list with the codes they start with,
 * so that an index means the same entry in both. A code is turned into its text by finding its
 * position in the code list and reading the text list there. Both lists are built on first use and
 * handed out by const reference afterwards, so callers share one copy.
 */
#include "OzelDurumListesi.h"

// Each text begins with its code and ": ".
const QStringList& MedulaOzelDurumAcklari()
{
  static const QStringList l = {
      QStringLiteral("0: Organ, doku ve kök hücre nakli uygulanan hasta"),
      QStringLiteral("1: İşlem Tutarını Talep Etmiyorum"),
      QStringLiteral("2: 18 Yaş Öncesi Başlayan Ortodonti Tedavisi"),
      QStringLiteral("3: Acil İşlem (Hiperbarik Oksijen Tedavisinde acil gönderilmek istenen işlemler için)"),
      QStringLiteral("4: Yeşil kart Sağlık Bakanlığı sevkli hasta"),
      QStringLiteral("5: İmmünsuprese veya İmmün Yetmezliği Olan Hasta"),
      QStringLiteral("6: Muayene katılım payından muaf olması için gerekli sağlık kurulu raporu var."),
      QStringLiteral("7: İş kazası, trafik kazası veya adli vakada nükseden veya devam eden tedavi."),
      QStringLiteral("8: Muayene katılım payından muaf olması için gerekli sağlık kurulu raporu yok."),
      QStringLiteral("9: Yoğun bakımda paket işlem ödenmesi için gün doldurulmuştur"),
      QStringLiteral("A: Robotik cerrahi kullanılmış tedavi"),
      QStringLiteral("B: Organ,doku ve kök hücre nakli uygulanan yeşil kart Sağlık Bakanlığı sevkli hasta"),
      QStringLiteral("C: İşlem Tutarını Talep Etmiyorum ve Yeşil kart Sağlık Bakanlığı sevkli hasta"),
      QStringLiteral("D: Muayene katılım payından muaf olması için gerekli sağlık kurulu raporu var ve Yeşil kart Sağlık Bakanlığı sevkli hasta."),
      QStringLiteral("E: Muayene katılım payından muaf olması için gerekli sağlık kurulu raporu yok ve Yeşil kart Sağlık Bakanlığı sevkli hasta."),
      QStringLiteral("F: Hizmet alımı yöntemi ile yapılmış işlem."),
      QStringLiteral("G: Yeşil kartlı hastane içi sevk."),
      QStringLiteral("H: Tedavi veya kontrol amaçlı çağrı."),
      QStringLiteral("I: Yeşil kart sevkli devam eden tedavi."),
      QStringLiteral("J: Muayene katılım payından muaf olması için gerekli sağlık kurulu raporu var ve Yeşil kartlı hastane içi sevk."),
      QStringLiteral("K: Muayene katılım payından muaf olması için gerekli sağlık kurulu raporu var ve Tedavi veya kontrol amaçlı çağrı."),
      QStringLiteral("L: Muayene katılım payından muaf olması için gerekli sağlık kurulu raporu var Yeşil kart sevkli devam eden tedavi."),
      QStringLiteral("M: Muayene katılım payından muaf olması için gerekli sağlık kurulu raporu yok ve Yeşil kartlı hastane içi sevk."),
      QStringLiteral("N: Muayene katılım payından muaf olması için gerekli sağlık kurulu raporu yok ve Tedavi veya kontrol amaçlı çağrı."),
      QStringLiteral("O: Muayene katılım payından muaf olması için gerekli sağlık kurulu raporu yok Yeşil kart sevkli devam eden tedavi."),
      QStringLiteral("P: Yeşil kart Sağlık Bakanlığı sevkli hasta ve İmmünsuprese veya İmmün Yetmezliği Olan Hasta"),
      QStringLiteral("R: Eski tarihli HBO tanısı bulunmaktadır."),
      QStringLiteral("S: Sevksiz gelen yeşil kartlı hastada işlem tutarını talep etmiyorum."),
      QStringLiteral("T: Yeşil kartlı hastane içi sevk ve işlem tutarını talep etmiyorum."),
      QStringLiteral("U: Tetkik sonucu beklenmiş işlem."),
  };
  return l;
}

// Cuts each text at its first colon, so "A: Robotik cerrahi kullanılmış tedavi" gives "A". The
// codes keep the order of the texts, and MedulaOzelDurumAck counts on that pairing; a new entry is
// therefore added to the text table alone. A text without a colon would come through whole,
// because left(-1) returns the full string.
const QStringList& MedulaOzelDurumDegerleri()
{
  static const QStringList l = [] {
    QStringList r;
    for (const QString& t : MedulaOzelDurumAcklari())
      r << t.left(t.indexOf(QLatin1Char(':')));
    return r;
  }();
  return l;
}

// The match is exact and case-sensitive: "B" is found at position 11 and gives the text stored
// there, while "b" or an empty string is not found.
QString MedulaOzelDurumAck(const QString& Deger)
{
  const qsizetype i = MedulaOzelDurumDegerleri().indexOf(Deger);
  // The test has to come before at(), which requires a valid index and must not be given -1.
  return i < 0 ? QString() : MedulaOzelDurumAcklari().at(i);
}
