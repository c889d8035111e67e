/*
 * Sends invoice and service registration requests to MEDULA and carries the answers into the log
 * and the protocol, service and diagnosis rows. The public calls share one path: a service is made
 * on the caller's client, a request object is filled, the security header is added, the call is
 * made, and the result code decides what follows. Code 0000 means success; other codes end in
 * EKorError, except 0631 when registrations are read back. An invoice is built in two stages:
 * FaturaDetayEkle collects the follow-ups row by row, then FaturaKaydiGonder sends them and
 * empties the list.
 */
#include "Medula3Servis.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorDataSet.h"
#include "KorError.h"
#include "KorSigar.h"
#include "MedulaAktarim.h"
#include "MedulaDurum.h"
#include "MedulaSecurity.h"
#include "MedulaSonuc.h"
#include "SoapClient.h"
#include "SoapXml.h"
#include "SoapValue.h"
#include "TanimAlanlari.h"
#include "faturaKayitIslemleriWS.h"
#include "hizmetKayitIslemleriWS.h"

#include <QLocale>
#include <QStringList>
#include <QTime>
#include <memory>
#include <vector>

using namespace faturaKayitIslemleriWS;

namespace Medula3Servis {

namespace {

constexpr int kTeslimNoBoyu = 20;  // TBL_HSTKABUL.MEDULA_FATURA_TESLIM_NO

// Reading and cancelling an invoice send the delivery number stored for it back to MEDULA.
QString TeslimNo(const QString& No)
{
  return KorSigmali(QStringLiteral("MEDULA'nın verdiği fatura teslim numarası"), No, kTeslimNoBoyu);
}

// An amount in the workstation's number format: thousands separated, two decimals.
QString Tutar(double v)
{
  // The locale is fixed and not taken from the machine, so 1234.5 is written as 1.234,50 on any
  // workstation.
  static const QLocale tr(QLocale::Turkish, QLocale::Turkey);
  return tr.toString(v, 'f', 2);
}

// The answer's date as the column takes it: no date when MEDULA gave none; a text that is no
// day is refused before anything of the answer is stored.
QVariant Gun(const QString& Alan, const QString& t)
{
  const QDate d = Medula::CevapTarihi(Alan, t);
  // A missing date becomes a null that still carries the date-time type; a real day is stored with
  // midnight as its time.
  return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime));
}

// The service of the invoices with the centre's user on the client.
std::unique_ptr<FaturaKayitIslemleri> FaturaServisi(Soap::TSoapClient& Client)
{
  // The service receives the address of the client, so the client has to outlive the service
  // returned here. The facility code serves as the user name, written as digits.
  Client.UserName = QString::number(CurrentParam.M3_Tesis_Kodu);
  Client.Password = CurrentParam.M3_Password;
  return GetFaturaKayitIslemleri(false, CurrentParam.M3_FaturaKayitIslemleriWS, &Client);
}

// Passes one service's amount on to its row, named by follow-up and sequence number. A row that
// could not be updated is only logged, so one miss does not stop the rest of the answer from being
// stored.
void SatirYaz(TDM& Dm, const QString& TakipNo, const islemDetayDVO& s, bool Fatura, const TGunluk& Log)
{
  if (!Medula3Islem::IslemSatiriGuncelle(Dm, TakipNo, s.islemSiraNo(), s.islemTutari(), Fatura))
    Log.Yaz(SifirOnEk() + s.islemSiraNo() + QStringLiteral("     işlem sıra nolu satır tutarı güncellenemedi!"));
}

// Takes both kinds of answer. With Fatura set, the protocols of each follow-up get the invoiced
// step with day, delivery number and total; without it, only the total is stored as a read amount.
// FaturaKaydiGonder also runs this on a refused answer, so that the faulty follow-ups reach the
// log before the error is raised.
void FaturaSonucIsle(TDM& Dm, const faturaCevapDVO& c, bool Fatura, QDate FaturaTrh, const TGunluk& Log)
{
  // The number is checked only when it will be stored, and ahead of the loop, so that a number the
  // check rejects stops the work before the first protocol is written.
  const QString teslim = Fatura ? TeslimNo(c.faturaTeslimNo()) : c.faturaTeslimNo();
  for (int i = 0; i < c.faturaDetaylariCount(); ++i) {
    const faturaDetayDVO& d = *c.faturaDetaylari(i);
    Log.Yaz(SifirOnEk() + d.takipNo() + QStringLiteral(" (Takip Toplamı   :   ") + Tutar(d.takipToplamTutar()) + QStringLiteral(")"));
    // A blank number would be compared with MEDULA_TAKIP_NO as it is and could match protocols
    // that belong to no follow-up. Each follow-up is written in a TekIslemde call of its own.
    if (!d.takipNo().trimmed().isEmpty())
      TekIslemde(Dm, [&] {
        if (Fatura)
          MedulaAktarimYaz(Dm, TMedulaAdimi::Faturalandi, QStringLiteral("MEDULA_TAKIP_NO = ?"), {d.takipNo()},
                           {QStringLiteral("MEDULA_FATURA_TRH"), QStringLiteral("MEDULA_FATURA_TESLIM_NO"), QStringLiteral("MEDULA_ODEME_TUTAR")},
                           {QDateTime(FaturaTrh, QTime(0, 0)), teslim, d.takipToplamTutar()});
        else
          MedulaKabulYaz(Dm, TMedulaKabulAdimi::Medula3TutarOkundu, QStringLiteral("MEDULA_TAKIP_NO = ?"), {d.takipNo()},
                         {d.takipToplamTutar()});
      });
    for (int j = 0; j < d.islemDetaylariCount(); ++j) {
      const islemDetayDVO& s = *d.islemDetaylari(j);
      Log.Yaz(SifirOnEk() + d.takipNo() + QStringLiteral("     (İşlem Fiyatı:") + Tutar(s.islemTutari()) + QStringLiteral(")"));
      SatirYaz(Dm, d.takipNo(), s, Fatura, Log);
    }
  }
  // Rejected follow-ups are only told in the log with code and message; no row is changed for
  // them.
  for (int i = 0; i < c.hataliKayitlarCount(); ++i) {
    const faturaHataDVO& h = *c.hataliKayitlar(i);
    Log.Yaz(SifirOnEk() + h.takipNo() + QStringLiteral(" (HATALI TAKİP: ") + h.hataKodu() + QStringLiteral("/") + h.hataMesaji() +
            QStringLiteral(")"));
  }
}

// Unlike FaturaSonucIsle, the invoice day comes from the answer and not from the caller. The
// heading is logged first, so its lines are there even when the number or the date is then
// refused.
void FaturaOkuSonucIsle(TDM& Dm, const faturaOkuCevapDVO& c, const TGunluk& Log)
{
  Log.Yaz(QStringLiteral("Fatura Ref.No :") + c.faturaRefNo());
  Log.Yaz(QStringLiteral("Tarih         :") + c.faturaTarihi());
  Log.Yaz(QStringLiteral("Teslim No     :") + c.faturaTeslimNo());
  Log.Yaz(QStringLiteral("Tutarı        :") + Tutar(c.faturaTutari()));
  Log.Yaz(QStringLiteral("Sonuç Kodu    :") + c.sonucKodu());
  Log.Yaz(QStringLiteral("Sonuç Mesajı  :") + c.sonucMesaji());
  Log.Yaz(QStringLiteral("TAKİPLER      :"));
  // Number and date are both settled before the loop, because every follow-up below is stored with
  // the same two values.
  const QString teslim = TeslimNo(c.faturaTeslimNo());
  const QVariant faturaTrh = Gun(QStringLiteral("faturaTarihi"), c.faturaTarihi());
  for (int i = 0; i < c.faturaDetaylariCount(); ++i) {
    const faturaCevapDetayDVO& d = *c.faturaDetaylari(i);
    // The counter is filled in before the answer's text is joined on, so a percent sign in that
    // text cannot be taken for a placeholder. Counting starts at 1 for the reader: i = 0 gives
    // "1:".
    Log.Yaz(QStringLiteral("    %1: Takip No     :").arg(i + 1) + d.takipNo());
    Log.Yaz(QStringLiteral("     : Protokol No  :") + d.protokolNo());
    Log.Yaz(QStringLiteral("     : Taburcu Kodu :") + d.taburcuKodu());
    Log.Yaz(QStringLiteral("     : Takip Toplamı:") + Tutar(d.takipToplamTutar()));
    Log.Yaz(QStringLiteral("     : Açıklama     :") + d.aciklama());
    Log.Yaz(QStringLiteral("     : İŞLEM DETAYLARI"));
    if (!d.takipNo().trimmed().isEmpty())
      TekIslemde(Dm, [&] {
        MedulaAktarimYaz(Dm, TMedulaAdimi::Faturalandi, QStringLiteral("MEDULA_TAKIP_NO = ?"), {d.takipNo()},
                         {QStringLiteral("MEDULA_FATURA_TRH"), QStringLiteral("MEDULA_FATURA_TESLIM_NO"), QStringLiteral("MEDULA_ODEME_TUTAR")},
                         {faturaTrh, teslim, d.takipToplamTutar()});
      });
    for (int j = 0; j < d.islemDetaylariCount(); ++j) {
      const islemDetayDVO& s = *d.islemDetaylari(j);
      Log.Yaz(QStringLiteral("         %1: İşlem Sıra No  :").arg(j + 1) + s.islemSiraNo() + QStringLiteral("  Tutar: ") +
              Tutar(s.islemTutari()));
      // An invoice that can be read back exists already, so its rows are always updated as
      // invoiced.
      SatirYaz(Dm, d.takipNo(), s, true, Log);
    }
  }
}

// ---- reading a registration back ------------------------------------------------------


// A property of a read-back record by its name: its text (a number as digits).
const Soap::TSoapValue* Ozellik(const Soap::TRemotable& r, const char* ad)
{
  // Properties and values share one index, so the position of the name in the class description is
  // also the position of the value. The pointer leads into the record itself and is valid only as
  // long as the record lives; a name the class does not have gives nullptr.
  const Soap::TClassInfo& c = r.SoapClass();
  for (int i = 0; i < c.TotalCount(); ++i)
    if (qstrcmp(c.Prop(i).name, ad) == 0)
      return &r.SoapValue(i);
  return nullptr;
}

// Gives an empty text for a property the record's class lacks, so a caption can be listed without
// checking each class for it.
QString Metin(const Soap::TRemotable& r, const char* ad)
{
  const Soap::TSoapValue* v = Ozellik(r, ad);
  if (!v)
    return {};
  // The kind is kept with the class and not with the value, so the index is won back from the
  // distance to the first value: a pointer three places after SoapValue(0) belongs to Prop(3).
  // This holds only while the values of a record lie side by side in memory.
  const Soap::TPropKind k = r.SoapClass().Prop(int(v - &r.SoapValue(0))).kind;
  // A number that was not sent stays empty and is not shown as 0; an assigned 0 is written as "0".
  if (k == Soap::TPropKind::Integer)
    return v->assigned ? QString::number(v->number) : QString();
  return v->text;
}

// One log line of a record: the caption and the property whose text follows it. The captions hold
// Turkish letters as UTF-8 and must be turned into text with fromUtf8.
struct TSatir {
  const char* Baslik;
  const char* Ozellik;
};

// The captions shared by the lists.
const TSatir kSunucu{"    Sunucu Ref  : ", "hizmetSunucuRefNo"};
const TSatir kSira{"    İşlem Sıra  : ", "islemSiraNo"};
const TSatir kBrans{"    Branş Kodu  : ", "bransKodu"};
const TSatir kTescil{"    Dr. tescil  : ", "drTescilNo"};
const TSatir kSut{"    SUT Kodu    : ", "sutKodu"};
const TSatir kTarih{"    İşlem Tarihi: ", "islemTarihi"};
const TSatir kAciklama{"    Açıklama    : ", "aciklama"};
const TSatir kOzel{"    Özel Durum  : ", "ozelDurum"};
// Reads the same property as kSut under another caption; the surgery and dental lists use this
// one.
const TSatir kBut{"    Büt.Kodu    : ", "sutKodu"};
const TSatir kPaket{"    Paket Hariç : ", "paketHaric"};
const TSatir kBarkod{"    Barkod      : ", "barkod"};

// One list of the read-back with its heading and the lines written for each entry. Liste must
// match a property name of hizmetDVO exactly, because HizmetOkuRaporu uses the list it finds at
// once; a name in Satirlar that is not found only leaves the text after its caption empty.
struct TBolum {
  const char* Baslik;
  const char* Liste;  // the list property of hizmetDVO
  std::vector<TSatir> Satirlar;
};

// The lists of a read-back in the order they are written (blood entries are left out).
const std::vector<TBolum>& Bolumler()
{
  // Built at the first call and kept afterwards. The order here is the order in the log, for the
  // sections as well as for the lines inside them. A section also decides which entries get their
  // rows updated, so removing one drops more than log lines.
  static const std::vector<TBolum> k = {
      {"AMELİYAT BİLGİLERİ ************: ", "ameliyatveGirisimBilgileri", {{"    Euroscore   : ", "euroscore"}, kAciklama, {"    Aynı/Farklı : ", "ayniFarkliKesi"}, kBrans, kTescil, kSunucu, kSira, kTarih, {"    Sağ/Sol     : ", "sagSol"}, kBut, kOzel}},
      {"DİĞER İŞLEM BİLGİLERİ ************: ", "digerIslemBilgileri", {kSunucu, kSira, kBrans, kTescil, kSut, kTarih, {"    Rapor Takip : ", "raporTakipNo"}, kOzel}},
      {"DİŞ BİLGİLERİ ************: ", "disBilgileri", {{"    Anomali     : ", "anomali"}, kBrans, kTescil, kSunucu, kSira, kTarih, {"    Sağ Alt Çene: ", "sagAltCene"}, {"    Sağ Süt A.Ç.: ", "sagSutAltCene"}, {"    Sağ Süt Ü.Ç.: ", "sagSutUstCene"}, {"    Sağ Üst Çene: ", "sagUstCene"}, {"    Sol Alt Çene: ", "solAltCene"}, {"    Sol Süt A.Ç.: ", "solSutAltCene"}, {"    Sol Süt Ü.Ç.: ", "solSutUstCene"}, {"    Sol Üst Çene: ", "solUstCene"}, kBut, kOzel}},
      {"İLAÇLAR ************: ", "ilacBilgileri", {kSunucu, kSira, kPaket, kAciklama, kBarkod, {"    İlaç Türü   : ", "ilacTuru"}, kTarih, kOzel}},
      {"KONSULTASYON BİLGİLERİ ************: ", "konsultasyonBilgileri", {kSunucu, kSira, kBrans, kTescil, kSut, kTarih, kOzel}},
      {"MALZEME BİLGİLERİ ************: ", "malzemeBilgileri", {kSunucu, kSira, kTarih, {"    Malzeme Kodu: ", "malzemeKodu"}, {"    Malzeme Türü: ", "malzemeTuru"}, {"    Malzeme Adı : ", "kodsuzMalzemeAdi"}, kBarkod, kPaket, kOzel}},
      {"TAHLİL BİLGİLERİ ************: ", "tahlilBilgileri", {kSunucu, kSira, kBrans, kTescil, kSut, kTarih, kOzel}},
      {"TANILAR ************: ", "tanilar", {kSunucu, kSira, {"    Birincil    : ", "birincilTani"}, {"    Tanı Kodu   : ", "taniKodu"}, {"    Tanı Tipi   : ", "taniTipi"}, kOzel}},
      {"RADYOLOJİ BİLGİLERİ ************: ", "tetkikveRadyolojiBilgileri", {kSunucu, kSira, kBrans, kTescil, kSut, kTarih, kAciklama, {"    Birim       : ", "birim"}, {"    Sonuç       : ", "sonuc"}, {"    Kesi        : ", "ayniFarkliKesi"}, kOzel, {"    Accession No: ", "accession"}, {"    Modality    : ", "modality"}}},
      {"YATIŞ BİLGİLERİ ************: ", "hastaYatisBilgileri", {kSunucu, kSira, kBrans, kTescil, kSut, {"    Yatış Baş.  : ", "yatisBaslangicTarihi"}, {"    Yatış Bit.  : ", "yatisBitisTarihi"}, {"    Refakat Gün : ", "refakatciGunSayisi"}, kOzel, kAciklama}},
  };
  return k;
}


// The read-back written into the log, and its services and diagnoses onto their rows.
void HizmetOkuRaporu(TDM& Dm, const QString& TakipNo, const hizmetKayitIslemleriWS::hizmetOkuCevapDVO& c, int Durum, const TGunluk& Log)
{
  const hizmetKayitIslemleriWS::hizmetDVO* h = c.hizmetler();
  Log.Yaz(QStringLiteral("Başvuru No  : ") + c.hastaBasvuruNo());
  Log.Yaz(QStringLiteral("Takip No    : ") + (h ? h->takipNo() : QString()));
  Log.Yaz(QStringLiteral("Sonuç Kodu  : ") + c.sonucKodu());
  Log.Yaz(QStringLiteral("Sonuç Mesajı: ") + c.sonucMesaji());
  // Without a service record there is nothing to match with rows; the four lines above are then
  // the whole report.
  if (!h)
    return;
  if (const hizmetKayitIslemleriWS::muayeneBilgisiDVO* m = h->muayeneBilgisi()) {
    Log.Yaz(QStringLiteral("MUAYENE BİLGİSİ: "));
    // The examination is a single record and not a list, so it is handled here and has no section
    // in Bolumler.
    Medula3Islem::HizmetSatiriGuncelle(Dm, TakipNo, m->hizmetSunucuRefNo(), m->islemSiraNo(), Durum, Log);
    const TSatir satirlar[] = {{"    Branş Kodu  : ", "bransKodu"}, {"    Dr.Tescil No: ", "drTescilNo"}, kSunucu, kSira, {"    Muayene Trh.: ", "muayeneTarihi"}, {"    SUT Kodu    : ", "sutKodu"}};
    for (const TSatir& s : satirlar)
      Log.Yaz(QString::fromUtf8(s.Baslik) + Metin(*m, s.Ozellik));
  }
  for (const TBolum& b : Bolumler()) {
    const Soap::TSoapValue* liste = Ozellik(*h, b.Liste);
    const auto& kayitlar = liste->records;
    Log.Yaz(QString::fromUtf8(b.Baslik) + QString::number(kayitlar.size()) + QStringLiteral(" Adet"));
    // Diagnoses go to another update than services. The cast below relies on this flag: only the
    // entries of the list "tanilar" are taken as taniBilgisiDVO.
    const bool tani = qstrcmp(b.Liste, "tanilar") == 0;
    for (const auto& k : kayitlar) {
      if (tani)
        Medula3Islem::TaniSatiriGuncelle(Dm, static_cast<const hizmetKayitIslemleriWS::taniBilgisiDVO&>(*k), Durum, Log);
      else
        Medula3Islem::HizmetSatiriGuncelle(Dm, TakipNo, Metin(*k, "hizmetSunucuRefNo"), Metin(*k, "islemSiraNo"), Durum, Log);
      for (const TSatir& s : b.Satirlar)
        Log.Yaz(QString::fromUtf8(s.Baslik) + Metin(*k, s.Ozellik));
      // Results are looked for on every entry by name. Classes without that property give nullptr
      // and are passed over, so no section has to be singled out.
      if (const Soap::TSoapValue* sonuclar = Ozellik(*k, "tahlilSonuclari"))
        for (const auto& s : sonuclar->records) {
          Log.Yaz(QStringLiteral("    SONUÇLAR:"));
          Log.Yaz(QStringLiteral("        Sonuç       : ") + Metin(*s, "sonuc"));
          Log.Yaz(QStringLiteral("        Tahlil Tipi : ") + Metin(*s, "tahlilTipi"));
          Log.Yaz(QStringLiteral("        Birim       : ") + Metin(*s, "birim"));
        }
      Log.Yaz(QString());
    }
  }
}

// The service of the registrations with the centre's user on the client.
std::unique_ptr<hizmetKayitIslemleriWS::HizmetKayitIslemleriService> HizmetServisi(Soap::TSoapClient& Client)
{
  // The counterpart of FaturaServisi for registrations; here too the client must live as long as
  // the service. User and password are on the client before the caller can make its first call.
  auto svc = hizmetKayitIslemleriWS::GetHizmetKayitIslemleriService(false, CurrentParam.M3_HizmetKayitIslemleriWS, &Client);
  Client.UserName = QString::number(CurrentParam.M3_Tesis_Kodu);
  Client.Password = CurrentParam.M3_Password;
  return svc;
}

}  // namespace

QString On(int Ref)
{
  // Filled with zeros on the left up to ten places: 1234 becomes 0000001234. The largest 32-bit
  // int, 2147483647, has exactly ten digits, so no positive reference grows wider.
  return QStringLiteral("%1").arg(Ref, 10, 10, QLatin1Char('0'));
}

QString SifirOnEk()
{
  // Ten zeros and two blanks, so the text after it lines up with lines that start with a reference
  // from On.
  return QStringLiteral("0000000000  ");
}

// Reads the row Kabul stands on and does not move it; walking through the rows is the caller's
// part. BasvuruNo is not filled here either, though FaturaKaydiGonder sends it.
void FaturaDetayEkle(TFaturaGrubu& Grup, TKorDataSet& Kabul, int Ref)
{
  auto alan = [&Kabul](const char* n) { return Kabul.FieldByName(QLatin1String(n)).AsString(); };
  TFaturaDetayi d;
  d.TakipNo = alan("MEDULA_TAKIP_NO");
  d.ProtokolNo = alan("DEFTER_KAYIT_NO");
  d.TaburcuKodu = alan("KAPATMA_TABURCU_KODU");
  // The description stays empty when the treatment type is "1"; for other values, an empty one
  // included, it is put together from the clinical texts and the contact data.
  if (alan("MEDULA_TEDAVI_TIPI").trimmed() != QLatin1String("1")) {
    QStringList p;
    for (const char* n : {"SIKAYET", "FIZIK_MUAYENE", "TEDAVI", "ONERILER", "AMELIYAT_ACK", "OZGECMIS", "SOYGECMIS", "HIKAYE",
                          "ALISKANLIKLAR"})
      p << alan(n);
    // These two labels are added even when no phone or address is known, so the description is
    // never empty in this branch.
    p << QStringLiteral("TEL: ") << alan("CEPTEL") << alan("EVTEL") << alan("ISTEL");
    p << QStringLiteral("ADR: ") << alan("EVADR1") << alan("EVADR2");
    QString aciklama = p.join(QLatin1Char(' ')).trimmed();
    // Each line break character becomes one blank, so a CR LF pair leaves two. The length does not
    // change by this, and the cut to 1000 characters comes last; it takes from the end, where the
    // phones and addresses stand.
    aciklama.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    d.Aciklama = aciklama.left(1000);
  }
  // An empty list marks the start of an invoice. As FaturaKaydiGonder clears the list, the next
  // row added to the same group names the invoice anew.
  if (Grup.Detaylar.isEmpty()) {
    Grup.IlkRef = Ref;
    Grup.IlkTakipNo = d.TakipNo;
  }
  Grup.Detaylar.append(d);
  // The last row with a branch wins: rows holding A, nothing and B leave B, and an empty value
  // never wipes an earlier one.
  if (const QString b = alan("MEDULA_SEVK_EDILEN_BRANS"); !b.isEmpty())
    Grup.SevkBrans = b;
}

// Sends one request object either to faturaKayit or to faturaTutarOku; both give the same kind of
// answer, so the steps after the call are shared and the Fatura flag picks what is stored.
void FaturaKaydiGonder(TDM& Dm, Soap::TSoapClient& Client, TFaturaGrubu& Grup, bool Fatura, QDate FaturaTrh,
                       const TGunluk& Log)
{
  auto svc = FaturaServisi(Client);
  faturaGirisDVO g;
  g.setSaglikTesisKodu(CurrentParam.M3_Tesis_Kodu);
  g.setKtsHbysKodu(CurrentParam.SNet_FirmaKodu);
  // The invoice is named by its own first protocol, not by the one the list moved on to.
  g.setFaturaRefNo(On(Grup.IlkRef));
  // MEDULA gets the day as text, day first: 31 January 2024 goes out as 31.01.2024.
  g.setFaturaTarihi(FaturaTrh.toString(QStringLiteral("dd.MM.yyyy")));
  g.setHastaBasvuruNo(Grup.BasvuruNo);
  for (const TFaturaDetayi& d : std::as_const(Grup.Detaylar)) {
    auto h = std::make_unique<hizmetDetayDVO>();
    h->setTakipNo(d.TakipNo);
    h->setProtokolNo(d.ProtokolNo);
    h->setTaburcuKodu(d.TaburcuKodu);
    h->setAciklama(d.Aciklama);
    g.addHizmetDetaylari(std::move(h));
  }
  // The follow-ups are now in the request. They are dropped before the call, so the group is empty
  // after a failure too and must be filled again before another attempt.
  Grup.Detaylar.clear();
  g.setYesilKartSevkEdilenBransKodu(Grup.SevkBrans);
  AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
  std::unique_ptr<faturaCevapDVO> c;
  // Only an unknown outcome is caught, where the request may have been carried out though no
  // usable answer came. Other exceptions leave the function as they are, with no row written.
  try {
    c = Fatura ? svc->faturaKayit(g) : svc->faturaTutarOku(g);
  } catch (const Soap::ESoapUnknownOutcome& e) {
    // Nothing of the answer is stored; an invoice MEDULA may have made is found before
    // another is asked for.
    if (!Fatura)
      throw;
    throw EKorError(Medula::SonucBilinmiyorMesaji(
        e.Message(), QStringLiteral("Fatura MEDULA'da kesilmiş"),
        QStringLiteral("Yeniden faturalandırmadan önce MEDULA'da %1 başvuru numaralı faturayı arayın; teslim numarası "
                       "biliniyorsa \"Fatura Bilgileri Okuma (Tek)\" ile okuyun: protokoller ve satırlar ona göre güncellenir.")
            .arg(Grup.BasvuruNo)));
  }
  if (c->sonucKodu() != QLatin1String("0000")) {
    // The answer is worked through before the error is raised, because it may name the follow-ups
    // that caused the refusal.
    FaturaSonucIsle(Dm, *c, Fatura, FaturaTrh, Log);
    throw EKorError(QStringLiteral("MEDULA: (") + c->sonucKodu() + QStringLiteral(") ") + c->sonucMesaji());
  }
  Log.Yaz(SifirOnEk() + Grup.BasvuruNo + QStringLiteral(" (Fatura Toplamı   :   ") + Tutar(c->faturaTutari()) + QStringLiteral(")"));
  FaturaSonucIsle(Dm, *c, Fatura, FaturaTrh, Log);
}

// The parameter hides the helper TeslimNo inside this function, so the number is sent as given.
// The number that comes back in the answer is checked in FaturaOkuSonucIsle before it is stored.
void FaturaOku(TDM& Dm, Soap::TSoapClient& Client, const QString& TeslimNo, const QDateTime& FaturaTrh, const TGunluk& Log)
{
  auto svc = FaturaServisi(Client);
  faturaOkuGirisDVO g;
  g.setSaglikTesisKodu(CurrentParam.Medula_Tesis_Kodu);
  g.setKtsHbysKodu(CurrentParam.SNet_FirmaKodu);
  g.setFaturaTeslimNo(TeslimNo);
  g.setFaturaTarihi(FaturaTrh.isValid() ? FaturaTrh.toString(QStringLiteral("dd.MM.yyyy")) : QString());
  AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
  const std::unique_ptr<faturaOkuCevapDVO> c = svc->faturaOku(g);
  // A refused reading changes no row; its message travels only in the exception.
  if (c->sonucKodu() != QLatin1String("0000"))
    throw EKorError(QStringLiteral("MEDULA HATA: ") + c->sonucMesaji());
  Log.Yaz(QStringLiteral("FATURA OKUMA İŞLEMİ BAŞARILI.") + c->sonucMesaji());
  FaturaOkuSonucIsle(Dm, *c, Log);
}

void FaturaIptal(TDM& Dm, Soap::TSoapClient& Client, const QString& TeslimNo, const TGunluk& Log)
{
  auto svc = FaturaServisi(Client);
  faturaIptalGirisDVO g;
  g.setSaglikTesisKodu(CurrentParam.M3_Tesis_Kodu);
  g.setKtsHbysKodu(CurrentParam.SNet_FirmaKodu);
  // The setter takes a list; with this single entry the request concerns one invoice only.
  g.setFaturaTeslimNo({TeslimNo});
  AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
  const std::unique_ptr<faturaIptalCevapDVO> c = svc->faturaIptal(g);
  // Rows are released only after MEDULA has confirmed. On a refusal the faulty records are logged
  // and the exception leaves before any protocol is changed.
  if (c->sonucKodu() != QLatin1String("0000")) {
    for (int i = 0; i < c->hataliKayitlarCount(); ++i) {
      const faturaIptalHataliKayitDVO& h = *c->hataliKayitlar(i);
      Log.Yaz(QStringLiteral("HATALI KAYIT: Teslim No=") + h.faturaTeslimNo() + QStringLiteral(", Hata Kodu=") + h.hataKodu() +
              QStringLiteral(", Hata=") + h.hataMesaji());
    }
    throw EKorError(QStringLiteral("MEDULA HATA: ") + c->sonucMesaji());
  }
  Log.Yaz(TeslimNo + QStringLiteral(" teslim nolu fatura başarıyla iptal edildi.") + c->sonucMesaji());
  // The service rows keep their state and amounts; only the protocols leave the invoice.
  if (!TeslimNo.trimmed().isEmpty())
    TekIslemde(Dm, [&] {
      // Protocols are found by the delivery number, so all follow-ups of the invoice are released
      // together. Date and number are emptied with typed nulls, and the number cannot be found on
      // these protocols afterwards.
      MedulaAktarimYaz(Dm, TMedulaAdimi::FaturaIptalEdildi, QStringLiteral("MEDULA_FATURA_TESLIM_NO = ?"), {TeslimNo},
                       {QStringLiteral("MEDULA_FATURA_TRH"), QStringLiteral("MEDULA_FATURA_TESLIM_NO")},
                       {QVariant(QMetaType(QMetaType::QDateTime)), QVariant(QMetaType(QMetaType::QString))});
    });
}

// Three outcomes: 0000 writes the report and marks the rows, 0631 takes the registration back
// locally, and another code raises EKorError.
void HizmetOku(TDM& Dm, Soap::TSoapClient& Client, const QString& TakipNo, int Durum, int KabulRef, const TGunluk& Log)
{
  using namespace hizmetKayitIslemleriWS;
  auto svc = HizmetServisi(Client);
  hizmetOkuGirisDVO g;
  g.setTakipNo(TakipNo);
  g.setSaglikTesisKodu(CurrentParam.M3_Tesis_Kodu);
  g.setKtsHbysKodu(CurrentParam.SNet_FirmaKodu);
  AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
  const std::unique_ptr<hizmetOkuCevapDVO> c = svc->hizmetOku(g);
  // Logged before the code is looked at, so MEDULA's message is in the log for a refusal as well.
  Log.Yaz(SifirOnEk() + TakipNo + QStringLiteral("  ") + c->sonucMesaji());
  if (c->sonucKodu() == QLatin1String("0000")) {
    HizmetOkuRaporu(Dm, TakipNo, *c, Durum, Log);
  } else if (c->sonucKodu() == QLatin1String("0631")) {
    // Nothing is registered under the follow-up.
    if (!TakipNo.isEmpty())
      TekIslemde(Dm, [&] {
        MedulaAktarimYaz(Dm, TMedulaAdimi::KayitIptalEdildi, QStringLiteral("MEDULA_TAKIP_NO = ?"), {TakipNo});
        // Service rows are addressed by the protocol reference and not by the follow-up, so
        // without a reference only the protocols change. Diagnosis rows are left alone here,
        // unlike in HizmetIptal.
        if (KabulRef > 0)
          MedulaSatirYaz(Dm, TMedulaSatirAdimi::KayitIptalEdildi, TMedulaSatirTablosu::Hizmet, QStringLiteral("HSTKABUL_REF = ?"),
                         {KabulRef});
      });
  } else {
    throw EKorError(QStringLiteral("MEDULA: (") + c->sonucKodu() + QStringLiteral(") ") + c->sonucMesaji());
  }
}

// IslemSiraNo decides what is cancelled at MEDULA, while SatirRef decides what changes in the
// tables. The two are not compared here, so the caller must pass a pair that belongs together:
// both for one entry, or neither for the whole registration.
void HizmetIptal(TDM& Dm, Soap::TSoapClient& Client, const QString& TakipNo, const QString& IslemSiraNo, int SatirRef, int KabulRef,
                 const TGunluk& Log)
{
  using namespace hizmetKayitIslemleriWS;
  auto svc = HizmetServisi(Client);
  hizmetIptalGirisDVO g;
  g.setSaglikTesisKodu(CurrentParam.M3_Tesis_Kodu);
  g.setKtsHbysKodu(CurrentParam.SNet_FirmaKodu);
  g.setTakipNo(TakipNo);
  if (!IslemSiraNo.isEmpty())
    g.setIslemSiraNumaralari({IslemSiraNo});
  AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
  const std::unique_ptr<hizmetIptalCevapDVO> c = svc->hizmetIptal(g);
  // Leaving here on a refusal keeps the rows as they were, since all local changes come after this
  // point.
  if (c->sonucKodu() != QLatin1String("0000"))
    throw EKorError(QStringLiteral("MEDULA HATA: ") + c->sonucMesaji());
  Log.Yaz(QStringLiteral("HİZMET İPTAL İŞLEMİ BAŞARILI.") + c->sonucMesaji());
  if (KabulRef > 0)
    TekIslemde(Dm, [&] {
      if (SatirRef > 0) {
        MedulaSatirYaz(Dm, TMedulaSatirAdimi::SatirIptalEdildi, TMedulaSatirTablosu::Hizmet, QStringLiteral("REF = ?"), {SatirRef});
        // Ends only the work given to TekIslemde; the protocol keeps its state because its other
        // entries may still be registered.
        return;
      }
      for (TMedulaSatirTablosu tablo : {TMedulaSatirTablosu::Hizmet, TMedulaSatirTablosu::Tani})
        MedulaSatirYaz(Dm, TMedulaSatirAdimi::KayitIptalEdildi, tablo, QStringLiteral("HSTKABUL_REF = ?"), {KabulRef});
      // Only the protocol KabulRef is changed, found by its own reference, whereas HizmetOku
      // reaches every protocol with the follow-up number. The transfer date becomes null and the
      // message an empty text.
      MedulaAktarimYaz(Dm, TMedulaAdimi::KayitIptalEdildi, QStringLiteral("REF = ?"), {KabulRef},
                       {QStringLiteral("MEDULA_AKTARIM_TRH"), QStringLiteral("MEDULA_ODEME_MESAJ")},
                       {QVariant(QMetaType(QMetaType::QDateTime)), QString()});
    });
}

}  // namespace Medula3Servis
