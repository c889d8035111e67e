/*
 * Supplies what the follow-up form screens share: code lists per column, a wrapper for actions,
 * and the calls needed to delete a form at MEDULA. The lists are built together on first use, each
 * from item texts whose leading code becomes the stored value; KodListesi finds one by column name
 * and Metin turns a stored value back into its text. MeduladanSil signs the client in through
 * Baglan and returns the service's answer unjudged, so the caller must test it with SonucKodu.
 * Errors travel as exceptions up to Eylem, which shows them.
 */
#include "DiyabetTakipOrtak.h"

#include "CurrentParam.h"
#include "KorBekleme.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "TanimOrtak.h"
#include "SoapClient.h"
#include "takipFormuIslemleriWS.h"

#include <QAction>
#include <QHash>

namespace DiyabetTakip {

namespace {

// Shared by the columns that take the same three letters, so a change here reaches each of them.
const char* const kVarYok[] = {"V: Var", "Y: Yok", "B: Bilinmiyor"};

// The stored value of an item is the code before its separator: a letter column keeps the
// letter, a number column its number.
TKodListesi Liste(std::initializer_list<const char*> metinler, bool Sayi)
{
  TKodListesi l;
  for (const char* m : metinler) {
    const QString t = QString::fromUtf8(m);
    QString kod;
    // Stops at the first colon or space, whichever comes first: "E - Erkek" gives "E", "2:DKA"
    // gives "2" and "12: Hiperkolesterolemi" gives "12".
    for (QChar c : t) {
      if (c == QLatin1Char(':') || c == QLatin1Char(' '))
        break;
      kod += c;
    }
    l.Metinler << t;
    // toInt gives 0 for a text that is no number, and 0 is a real code in HASTALIK_KODU, so an
    // item of a number list must begin with its digits.
    l.Degerler << (Sayi ? QVariant(kod.toInt()) : QVariant(kod));
  }
  return l;
}

TKodListesi VarYok() { return Liste({kVarYok[0], kVarYok[1], kVarYok[2]}, false); }

const QHash<QString, TKodListesi>& Listeler()
{
  // Built once and kept until the program ends, so references into it stay valid. Keys must be
  // upper case because KodListesi raises the name it looks for. An item's position is not its
  // code: in HASTALIK_KODU "1: Hipertansiyon" is at index 0 and "0: Diğer" at index 14.
  static const QHash<QString, TKodListesi> l = {
      {QStringLiteral("CINSIYET"), Liste({"E - Erkek", "K - Kadın"}, false)},
      {QStringLiteral("IKAMET_TURU"),
       Liste({"1 - İl Merkezi", "2 - İlçe Merkezi", "3 - Belde", "4 - Köy", "5 - Mezra", "6 - Diğer"}, true)},
      {QStringLiteral("EGITIM_DM_ALMIS"), Liste({"E - Evet", "H - Hayır"}, false)},
      {QStringLiteral("TIBBI_BESLENME"),
       Liste({"1: TBT önerilmiş -> TBT'ye uyuyor.", "2: TBT önerilmiş -> TBT'ye ara sıra uyuyor.",
              "3: TBT önerilmiş -> TBT'ye hiç uymuyor.", "4: TBT önerilmiş -> Bilinmiyor.", "5: TBT önerilmemiş.",
              "6: Bilinmiyor"},
             true)},
      {QStringLiteral("EGZERSIZ"),
       Liste({"1: Egzersiz Önerilmiş -> Düzenli egzersiz yapıyor", "2: Egzersiz Önerilmiş -> Düzensiz egzersiz yapıyor.",
              "3: Egzersiz Önerilmiş -> Egzersiz yapmıyor.",
              "4: Egzersiz Önerilmiş -> Egzersiz için uygun bir hasta değil", "5: Egzersiz Önerilmiş -> Bilinmiyor.",
              "6: Egzersiz Önerilmemiş", "7: Bilinmiyor"},
             true)},
      {QStringLiteral("BASVURU_NEDENI"),
       Liste({"1: Genel Kontrol", "2: Hastalığı ile ilişkili rutin muayene ve kontrol",
              "3: Başka bir branştan konsültasyon amaçlı", "4: Hastalığı ile ilişkili akut metabolik komplikasyonlar",
              "5: Hastalığı ile ilişkili akut kronik komplikasyon", "6: İlaç Yazdırma"},
             true)},
      {QStringLiteral("GLUKO_METRE"), VarYok()},
      {QStringLiteral("ANTIGAD"), Liste({"P: Pozitif", "N: Negatif", "B: Bilinmiyor"}, false)},
      {QStringLiteral("EKG"), Liste({"1: Normal", "2: Patolojik", "3: Bilinmiyor"}, true)},
      {QStringLiteral("MIKROALBUMINURI"), VarYok()},
      {QStringLiteral("GOZ_MUAYENESI"),
       Liste({"1: Normal", "2: Nonproliferatif RP", "3: Proliferatif RP", "4: Maküla Dönemi", "5: Katarakt", "6: Glokom",
              "7: Bilinmiyor"},
             true)},
      {QStringLiteral("PREFERIK_SENSORYAL"), VarYok()},
      {QStringLiteral("KRONER_ARTER_H"), VarYok()},
      {QStringLiteral("SEREBRO_VASKULER_H"), VarYok()},
      {QStringLiteral("AYAK_MUAYENESI"), Liste({"V:Diabetik ülser var", "Y:Diabetik ülser yok", "B: Bilinmiyor"}, false)},
      {QStringLiteral("AKUT_KOMPLIKASYON"), Liste({"1: Yaşanmadı", "2:DKA", "3:HHD", "4: Hipoglisemi"}, true)},
      {QStringLiteral("INSULIN_POMPASI"), VarYok()},
      {QStringLiteral("HASTALIK_KODU"),
       Liste({"1: Hipertansiyon", "2: Koroner Arter Hst.", "3: Kanser", "4: Solunum S. Hst.", "5: Kalp Yetmezligi",
              "6: Kronik KC Hst.", "7: Periferik Arter Hst.", "8: Diabetik Ayak.", "9: Ampütasyon", "10: KBY",
              "11: Osteoporoz", "12: Hiperkolesterolemi", "13: Hiperlipidemi", "14: Ek hastalık yok.", "0: Diğer"},
             true)},
      {QStringLiteral("ALISKANLIK_KODU"), Liste({"1: Sigara", "2: Alkol", "3: Çay Kahve", "4: Diğer"}, true)},
      {QStringLiteral("DM_EGITIM"), Liste({"E: Evet", "H: Hayır"}, false)},
  };
  return l;
}

}  // namespace

// Compares as text, so one loop serves letter and number lists: for EKG a stored 2 becomes "2",
// equals the second value and gives "2: Patolojik". Null or an unlisted code gives an empty text.
QString TKodListesi::Metin(const QVariant& Deger) const
{
  if (Deger.isNull())
    return {};
  const QString d = Deger.toString().trimmed();
  for (int i = 0; i < Degerler.size(); ++i)
    if (Degerler[i].toString() == d)
      return Metinler[i];
  return {};
}

// The name may be in either case. A column without a list gets an empty one instead of an error,
// so callers can loop over the result without a test.
const TKodListesi& KodListesi(const QString& Alan)
{
  static const TKodListesi bos;
  const auto& l = Listeler();
  const auto it = l.constFind(Alan.toUpper());
  return it == l.constEnd() ? bos : *it;
}

void Eylem(QAction* Action, std::function<void()> Is)
{
  // The action is also the context object, so the connection and the stored function end with it.
  // Exceptions other than EKorError are not caught here.
  QObject::connect(Action, &QAction::triggered, Action, [Is = std::move(Is)] {
    try {
      Is();
    } catch (const EKorError& e) {
      Prompter().Error(HataMetni(e));
    }
  });
}

void Baglan(Soap::TSoapClient& Istemci, const QString& Kullanici, const QString& Sifre)
{
  // The service's description names UTF-8, which the client announces in Content-Type.
  Istemci.UserName = Kullanici;
  // Nothing is sent yet; the sign-in data is set again before each exchange, so changed settings
  // take effect at the next one.
  Istemci.Password = Sifre;
}

// Changes nothing in the local tables; clearing the stored number is left to the caller. A failed
// call throws past this function.
TSonuc MeduladanSil(Soap::TSoapClient& Istemci, const QString& TakipFormuNo)
{
  TKorBeklemeImleci imlec;
  const int tesis = CurrentParam.M3_Tesis_Kodu;
  Baglan(Istemci, QString::number(tesis), CurrentParam.M3_Password);
  auto svc = takipFormuIslemleriWS::GetTakipFormuIslemleri(false, CurrentParam.M3_TakipFormuIslemleriWS, &Istemci);
  takipFormuIslemleriWS::takipFormuSilGirisDVO giris;
  giris.setTakipFormuNo(TakipFormuNo);
  giris.setSaglikTesisKodu(tesis);
  const auto cevap = svc->takipFormuSil(giris);
  return {cevap->sonucKodu(), cevap->sonucMesaji()};
}

// Zero means success to the callers: "0000" and " 0 " both give 0. An empty or non-numeric text
// gives -1, so an unreadable answer cannot pass for success.
qint64 SonucKodu(const QString& Kod)
{
  bool ok = false;
  const qint64 n = Kod.trimmed().toLongLong(&ok);
  return ok ? n : -1;
}

}  // namespace DiyabetTakip
