/*
 * Builds the texts of messages 101 and 103 from a list row and picks values out of the service's
 * answer. Both messages are written line by line through TYazici between Bas, which opens the
 * common frame, and Son, which closes it. Each Ac needs its Kapat in reverse order, as TYazici
 * keeps only a depth and checks no names. GUID, time and random numbers come from TKaynaklar, so
 * fixed sources and equal input give equal text. The answer side works by text search, not with an
 * XML parser.
 */
#include "ENabizMesaj.h"

#include "KorText.h"
#include "KorXml.h"

#include <QStringList>

namespace ENabiz {

namespace {

const QString kKurumGuid = QStringLiteral("c3eade04-4f91-5dab-e043-14031b0ac9f9");

// The lines of one message, each element on its own line, indented by its depth.
class TYazici {
public:
  void Ac(const QString& Ad)
  {
    Satir(QLatin1Char('<') + Ad + QLatin1Char('>'));
    ++m_derinlik;
  }
  void Kapat(const QString& Ad)
  {
    // The depth falls before the line is written, so that the closing tag stands under its opening
    // one.
    --m_derinlik;
    Satir(QStringLiteral("</") + Ad + QLatin1Char('>'));
  }
  void Duz(const QString& Ad, const QString& Deger)
  {
    // An empty Deger still gives the element, with an empty value. Deger is escaped here, so
    // callers pass plain text; escaping it beforehand would double it.
    Satir(QLatin1Char('<') + Ad + QStringLiteral(" value=\"") + XmlKodla(Deger) + QStringLiteral("\" />"));
  }
  void Kodlu(const QString& Ad, const QString& Guid, const QString& Kod, const QString& Deger)
  {
    Satir(QLatin1Char('<') + Ad + QStringLiteral(" version=\"1\" codeSystemGuid=\"") + XmlKodla(Guid) +
          QStringLiteral("\" code=\"") + XmlKodla(Kod) + QStringLiteral("\" value=\"") + XmlKodla(Deger) +
          QStringLiteral("\" />"));
  }
  QString Metin() const { return m_satirlar.join(QStringLiteral("\r\n")); }

private:
  void Satir(const QString& s) { m_satirlar << QString(m_derinlik * 2, QLatin1Char(' ')) + s; }
  QStringList m_satirlar;
  int m_derinlik = 0;
};

// Cuts to the minute: 14:05:59 on 3 March 2024 becomes 202403031405.
QString Zaman(const QDateTime& t) { return t.toString(QStringLiteral("yyyyMMddHHmm")); }
QString Gun(const QVariant& v) { return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("yyyyMMdd")); }

// The head common to both messages up to the opened recordData.
void Bas(TYazici& y, const QString& Kod, const QString& Ad, const QString& Zaman_, const TKurum& Kurum,
         const TKaynaklar& Kaynak)
{
  // Leaves input, SYSMessage and recordData open, three levels deep, so the elements a caller adds
  // belong to recordData until Son closes it.
  y.Ac(QStringLiteral("input"));
  y.Ac(QStringLiteral("SYSMessage"));
  y.Duz(QStringLiteral("messageGuid"), Kaynak.Guid());
  y.Kodlu(QStringLiteral("messageType"), QStringLiteral("0a9ba485-e7e0-4abb-9c86-0a14fd364bb8"), Kod, Ad);
  y.Duz(QStringLiteral("documentGenerationTime"), Zaman_);
  y.Ac(QStringLiteral("author"));
  y.Kodlu(QStringLiteral("healthcareProvider"), kKurumGuid, Kurum.KurumKodu, Kurum.Unvan);
  y.Kapat(QStringLiteral("author"));
  y.Duz(QStringLiteral("firmaKodu"), Kurum.FirmaKodu);
  y.Ac(QStringLiteral("recordData"));
}
void Son(TYazici& y)
{
  y.Kapat(QStringLiteral("recordData"));
  y.Kapat(QStringLiteral("SYSMessage"));
  y.Kapat(QStringLiteral("input"));
}

}  // namespace

QString XmlKodla(const QString& Deger) { return KorXmlEscaped(Deger); }

// Fills in the nationality and patient type that the row leaves empty, judging by the identity
// number. An empty Uyruk with a valid number not starting with 9 gives TR and type 1, even over a
// KimlikTip that was set, and TR then becomes 9980. A valid number starting with 9 gives type 2 if
// KimlikTip is empty; the nationality stays as it was.
TUyruk UyrukBul(const QString& Uyruk, const QString& KimlikTip, const QString& TcKimlik)
{
  TUyruk u{Uyruk, KimlikTip};
  const bool gecerli = TCKimlikGecerli(TcKimlik);
  const bool dokuzla = TcKimlik.startsWith(QLatin1Char('9'));
  if (u.Uyruk.isEmpty() && !dokuzla && gecerli) {
    u.Uyruk = QStringLiteral("TR");
    u.HastaTipi = QStringLiteral("1");
  }
  if (u.HastaTipi.isEmpty() && dokuzla && gecerli)
    u.HastaTipi = QStringLiteral("2");
  // Comes last so that a TR stored on the row and one set above are both turned into the code that
  // HastaKayitMesaji compares with.
  if (u.Uyruk == QLatin1String("TR"))
    u.Uyruk = QStringLiteral("9980");
  return u;
}

QString HastaKayitMesaji(const QVariantMap& Satir, const TKurum& Kurum, const TKaynaklar& Kaynak)
{
  auto S = [&Satir](const char* Alan) { return Satir.value(QLatin1String(Alan)).toString(); };
  const QString tc = S("HASTA_TCKIMLIK");
  const TUyruk u = UyrukBul(S("UYRUK"), S("KIMLIK_TIP"), tc);
  const bool vatandas = u.Uyruk == QLatin1String("9980");
  const bool gecerli = TCKimlikGecerli(tc);
  TYazici y;
  Bas(y, QStringLiteral("101"), QStringLiteral("Hasta Kayıt"), QStringLiteral("201106240304"), Kurum, Kaynak);
  y.Ac(QStringLiteral("HASTA_KIMLIK_BILGILERI"));
  y.Duz(QStringLiteral("BABA_KIMLIK_NUMARASI"), {});
  y.Duz(QStringLiteral("TELEFON_NUMARASI"), S("HASTA_CEPTEL"));
  y.Duz(QStringLiteral("RANDEVU_ZAMANI"), {});
  // The identity text goes into one of three elements: here for nationality 9980, into
  // YABANCI_HASTA_KIMLIK_NUMARASI for another nationality with a valid number, into PASAPORT_NO
  // when the number fails the check. With no text at all, HASTA_ADSOY goes into
  // KIMLIKSIZ_HASTA_BILGISI.
  y.Duz(QStringLiteral("HASTA_KIMLIK_NUMARASI"), vatandas ? tc : QString());
  y.Duz(QStringLiteral("AD"), S("HASTA_ADI"));
  y.Duz(QStringLiteral("SOYAD"), S("HASTA_SOYADI"));
  y.Duz(QStringLiteral("DOGUM_TARIHI"), Gun(Satir.value(QStringLiteral("HASTA_DOGTRH"))));
  // A null would convert to 0 and pass for male, hence the second test; a null and a number other
  // than 0 give code 2.
  const bool erkek = Satir.value(QStringLiteral("HASTA_CINSIYET")).toInt() == 0 &&
                     !Satir.value(QStringLiteral("HASTA_CINSIYET")).isNull();
  y.Kodlu(QStringLiteral("CINSIYET"), QStringLiteral("784d0f4f-0603-4425-937f-1a3941fc3a1f"),
          erkek ? QStringLiteral("1") : QStringLiteral("2"), erkek ? QStringLiteral("ERKEK") : QStringLiteral("KADIN"));
  y.Kodlu(QStringLiteral("UYRUK"), QStringLiteral("d650777a-3d4d-a259-e040-7c0a01167a83"), u.Uyruk, {});
  y.Duz(QStringLiteral("ANNE_KIMLIK_NUMARASI"), S("HASTA_ANNE_TCKIMLIK"));
  y.Duz(QStringLiteral("DOGUM_SIRASI"), {});
  y.Duz(QStringLiteral("YABANCI_HASTA_KIMLIK_NUMARASI"), !vatandas && gecerli ? tc : QString());
  y.Duz(QStringLiteral("PASAPORT_NO"), !vatandas && !gecerli ? tc : QString());
  y.Duz(QStringLiteral("KIMLIKSIZ_HASTA_BILGISI"), tc.isEmpty() ? S("HASTA_ADSOY") : QString());
  y.Duz(QStringLiteral("BEYAN_DOGUM_TARIHI"), {});
  y.Kodlu(QStringLiteral("HASTA_TIPI"), QStringLiteral("4f4fd85e-6f52-4c38-a302-6d5e3d6dc1c4"), u.HastaTipi, {});
  y.Duz(QStringLiteral("EPOSTA_ADRESI"), {});
  y.Ac(QStringLiteral("ADRES_BILGISI"));
  y.Kodlu(QStringLiteral("ADRES_KODU_SEVIYESI"), QStringLiteral("aa0e83ba-e9db-4817-80da-577fd6a17373"), QStringLiteral("8"),
          QStringLiteral("İÇ KAPI"));
  y.Duz(QStringLiteral("ADRES_KODU"), QStringLiteral("1"));
  y.Duz(QStringLiteral("ACIK_ADRES"), S("HASTA_ADRES"));
  y.Duz(QStringLiteral("ACIK_ADRES_ILCE"), {});
  y.Kapat(QStringLiteral("ADRES_BILGISI"));
  y.Kapat(QStringLiteral("HASTA_KIMLIK_BILGILERI"));
  y.Ac(QStringLiteral("HASTA_BASVURU_BILGILERI"));
  y.Duz(QStringLiteral("AMBULANS_TAKIP_NUMARASI"), {});
  y.Duz(QStringLiteral("PAKETE_AIT_ISLEM_ZAMANI"), Zaman(Kaynak.Simdi()));
  y.Kodlu(QStringLiteral("HIZMET_SUNUCU"), kKurumGuid, Kurum.KurumKodu, Kurum.Unvan);
  y.Kodlu(QStringLiteral("KAYIT_YERI"), kKurumGuid, Kurum.KurumKodu, Kurum.Unvan);
  y.Duz(QStringLiteral("PROTOKOL_NUMARASI"), {});
  y.Duz(QStringLiteral("HASTANE_REFERANS_NUMARASI"), S("HSTKABUL_REF"));
  y.Duz(QStringLiteral("SGK_TAKIP_NUMARASI"), S("MEDULA_TAKIP_NO"));
  y.Duz(QStringLiteral("KABUL_ZAMANI"), Gun(Satir.value(QStringLiteral("TRH"))));
  y.Kodlu(QStringLiteral("KLINIK_KODU"), QStringLiteral("c04bee57-c5d4-443d-e040-7b0a6f146a3d"), S("BOLUM_SNET_KOD"),
          S("KLINIK_ADI"));
  y.Kodlu(QStringLiteral("SOSYAL_GUVENCE_DURUMU"), QStringLiteral("530da738-2be0-4adc-a7c1-aca18c66a3f8"), S("SG_SNET_KOD"),
          S("SG_ACK"));
  y.Duz(QStringLiteral("HEKIM_KIMLIK_NUMARASI"), S("DOKTOR_TCKIMLIK"));
  y.Kodlu(QStringLiteral("VAKA_TURU"), QStringLiteral("46380e82-d8b1-407d-9554-255d95a9f959"), S("VAKA_TURU"), {});
  y.Duz(QStringLiteral("MHRS_RANDEVU_NUMARASI"), {});
  y.Duz(QStringLiteral("SYSTakipNo"), S("HSTKABUL_MSVS_SONUC_ID"));
  y.Kodlu(QStringLiteral("TRIAJ"), QStringLiteral("1ddcbef5-4006-41fe-87c0-6190c9801708"), S("TRIAJ"), {});
  y.Ac(QStringLiteral("YATIS_BILGISI"));
  y.Duz(QStringLiteral("YATIS_KABUL_ZAMANI"), {});
  y.Duz(QStringLiteral("YATAK_NO"), {});
  y.Duz(QStringLiteral("YATIS_GUNUBIRLIK_MI"), {});
  y.Kodlu(QStringLiteral("YATISIN_ACILIYETI"), QStringLiteral("dc6ff680-555f-44b2-855e-a47c51207e4f"), QStringLiteral("3"), {});
  y.Kapat(QStringLiteral("YATIS_BILGISI"));
  y.Kapat(QStringLiteral("HASTA_BASVURU_BILGILERI"));
  Son(y);
  return y.Metin();
}

QString MuayeneKayitMesaji(const QVariantMap& Satir, const QString& SonHastaID, const QList<TTani>& Tanilar,
                           const TKurum& Kurum, const TKaynaklar& Kaynak)
{
  auto S = [&Satir](const char* Alan) { return Satir.value(QLatin1String(Alan)).toString(); };
  TYazici y;
  Bas(y, QStringLiteral("103"), QStringLiteral("Muayene Bilgisi Kayıt"), Zaman(Kaynak.Simdi()), Kurum, Kaynak);
  y.Ac(QStringLiteral("HASTA_TAKIP_BILGISI"));
  y.Duz(QStringLiteral("SYSTakipNo"), SonHastaID);
  y.Kapat(QStringLiteral("HASTA_TAKIP_BILGISI"));
  y.Ac(QStringLiteral("MUAYENE_BILGILERI"));
  y.Duz(QStringLiteral("PAKETE_AIT_ISLEM_ZAMANI"), Zaman(Kaynak.Simdi()));
  const QDateTime bas = Satir.value(QStringLiteral("TRH")).toDateTime();
  y.Duz(QStringLiteral("MUAYENE_BASLANGIC_TARIHI"), Zaman(bas));
  // The examination's end: seconds drawn first, then 2 to 14 whole minutes.
  const int saniye = Kaynak.Rastgele(0, 59);
  const int dakika = Kaynak.Rastgele(2, 14);
  // Zaman drops the seconds, so they matter only when they carry over: a start at 10:00:30 with 5
  // minutes and 42 seconds ends at 10:06:12, written with 1006 as its last digits.
  y.Duz(QStringLiteral("MUAYENE_BITIS_TARIHI"), Zaman(bas.addSecs(dakika * 60 + saniye)));
  const std::pair<const char*, const char*> metinler[] = {
      {"SIKAYET", "Şikayet"}, {"FIZIK_MUAYENE", "Fiziki Muayene"}, {"HIKAYE", "Hikaye"}, {"TEDAVI", "Tedavi"}};
  for (const auto& [alan, baslik] : metinler) {
    // Each filled text gets its own EPIKRIZ_BILGISI block under its title; an empty one gets no
    // block, unlike elements such as BOY, which are written even when empty.
    const QString metin = S(alan);
    if (metin.isEmpty())
      continue;
    y.Ac(QStringLiteral("EPIKRIZ_BILGISI"));
    y.Duz(QStringLiteral("EPIKRIZ_BILGISI_BASLIK"), QString::fromUtf8(baslik));
    y.Duz(QStringLiteral("EPIKRIZ_BILGISI_ACIKLAMA"), metin);
    y.Kapat(QStringLiteral("EPIKRIZ_BILGISI"));
  }
  for (const TTani& t : Tanilar) {
    y.Ac(QStringLiteral("TANI_BILGISI"));
    y.Kodlu(QStringLiteral("ICD10"), QStringLiteral("c3eaabad-8c4c-56ee-e043-14031b0a5530"), t.IcdKod, t.IcdAdi);
    y.Kapat(QStringLiteral("TANI_BILGISI"));
  }
  y.Ac(QStringLiteral("BOY_KILO_BILGILERI"));
  y.Duz(QStringLiteral("BOY"), {});
  y.Duz(QStringLiteral("KILO"), {});
  y.Kapat(QStringLiteral("BOY_KILO_BILGILERI"));
  y.Kapat(QStringLiteral("MUAYENE_BILGILERI"));
  Son(y);
  return y.Metin();
}

// Gives the text between the first Baslangic and the next Bitis after it. A missing start or end
// gives empty text, the same as an empty value, so a caller cannot tell them apart.
QString EtiketDegeri(const QString& Baslangic, const QString& Bitis, const QString& Metin)
{
  const qsizetype i = Metin.indexOf(Baslangic);
  if (i < 0)
    return {};
  const qsizetype b = i + Baslangic.size();
  const qsizetype j = Metin.indexOf(Bitis, b);
  if (j < 0)
    return {};
  return Metin.mid(b, j - b);
}

QString CevapDegeri(const QString& Etiket, const QString& Cevap)
{
  // The quote is added to the start so that the result begins right behind it: value="S0000" gives
  // S0000. The spelling must match exactly; other spacing or single quotes give empty text, and an
  // empty sonucKodu counts as refused.
  return EtiketDegeri(Etiket + QLatin1Char('"'), QStringLiteral("\""), Cevap);
}

QString XmlMetniAc(const QString& Metin)
{
  QString s = Metin;
  // Goes first so that text escaped twice opens fully: &amp;lt; becomes &lt; here and a plain
  // bracket in the next step.
  s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  s.replace(QStringLiteral("&apos;"), QStringLiteral("`"));
  s.replace(QStringLiteral("&#xD;"), QStringLiteral("\r\n"));
  // Works on the brackets opened above, so it has to come after them: two adjoining elements on
  // one line end up on two.
  s.replace(QStringLiteral("><"), QStringLiteral(">\r\n<"));
  return s;
}

}  // namespace ENabiz
