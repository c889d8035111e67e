// Reading back what MEDULA holds under a follow-up, and cancelling registrations, on the
// MEDULA 3 operations screen.
#include "Medula3G.h"

#include "Medula3Islem.h"

#include "CurrentParam.h"
#include "DM.h"
#include "HizmetKayitSonuc.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorSigar.h"
#include "MedulaAktarim.h"
#include "MedulaDurum.h"
#include "MedulaSecurity.h"
#include "SoapClient.h"
#include "SoapValue.h"
#include "TanimAlanlari.h"
#include "hizmetKayitIslemleriWS.h"

#include <QAction>
#include <QApplication>
#include <QStatusBar>
#include <limits>

using namespace hizmetKayitIslemleriWS;

namespace {

const QString kMedula3HizmetOkuSifir = QStringLiteral("0000000000  ");

// A property of a read-back record by its name: its text (a number as digits).
const Soap::TSoapValue* Ozellik(const Soap::TRemotable& r, const char* ad)
{
  const Soap::TClassInfo& c = r.SoapClass();
  for (int i = 0; i < c.TotalCount(); ++i)
    if (qstrcmp(c.Prop(i).name, ad) == 0)
      return &r.SoapValue(i);
  return nullptr;
}

QString Metin(const Soap::TRemotable& r, const char* ad)
{
  const Soap::TSoapValue* v = Ozellik(r, ad);
  if (!v)
    return {};
  const Soap::TPropKind k = r.SoapClass().Prop(int(v - &r.SoapValue(0))).kind;
  if (k == Soap::TPropKind::Integer)
    return v->assigned ? QString::number(v->number) : QString();
  return v->text;
}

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
const TSatir kBut{"    Büt.Kodu    : ", "sutKodu"};
const TSatir kPaket{"    Paket Hariç : ", "paketHaric"};
const TSatir kBarkod{"    Barkod      : ", "barkod"};

struct TBolum {
  const char* Baslik;
  const char* Liste;  // the list property of hizmetDVO
  std::vector<TSatir> Satirlar;
};

// The lists of a read-back in the order they are written (blood entries are left out).
const std::vector<TBolum>& Bolumler()
{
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

}  // namespace

// ---- reading back ------------------------------------------------------------------------

void TFormMedula3G::ActionHizmetOkuExecute()
{
  QString takipNo = OdakMetni("MEDULA_TAKIP_NO");
  if (!Prompter().InputText(QStringLiteral("Hizmet Kaydı Görüntüleme"), QStringLiteral("Takip No"), takipNo))
    return;
  takipNo = takipNo.trimmed();
  const bool faturali = QueryG.Active() && !QueryG.IsEmpty() && QueryG.FieldByName(QStringLiteral("MEDULA_AKTARIM")).AsInteger() >= 3;
  const int durum = faturali ? 7 : 5;
  LogBasligi(QStringLiteral("***** HİZMET KAYDI OKUMA BAŞLANGICI *****"));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QString bas = QStringLiteral("0000000000  ") + takipNo + QStringLiteral("  ");
  HataYakala(bas, [&] {
    auto svc = GetHizmetKayitIslemleriService(false, CurrentParam.M3_HizmetKayitIslemleriWS, HTTPRIOHizmetKayit.get());
    HizmetKayitBagla();
    hizmetOkuGirisDVO g;
    g.setTakipNo(takipNo);
    g.setSaglikTesisKodu(CurrentParam.M3_Tesis_Kodu);
    g.setKtsHbysKodu(CurrentParam.SNet_FirmaKodu);
    AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
    const std::unique_ptr<hizmetOkuCevapDVO> c = svc->hizmetOku(g);
    Medula3LogYaz(bas + c->sonucMesaji());
    if (c->sonucKodu() == QLatin1String("0000")) {
      HizmetOkuRaporu(takipNo, *c, durum);
    } else if (c->sonucKodu() == QLatin1String("0631")) {
      // Nothing is registered under the follow-up.
      if (!takipNo.isEmpty())
        TekIslemde(*Dm(), [&] {
          MedulaAktarimYaz(*Dm(), TMedulaAdimi::KayitIptalEdildi, QStringLiteral("MEDULA_TAKIP_NO = ?"), {takipNo});
          if (CurrentRef() > 0 && OdakMetni("MEDULA_TAKIP_NO") == takipNo)
            MedulaSatirYaz(*Dm(), TMedulaSatirAdimi::KayitIptalEdildi, TMedulaSatirTablosu::Hizmet, QStringLiteral("HSTKABUL_REF = ?"),
                           {CurrentRef()});
        });
    } else {
      throw EKorError(QStringLiteral("MEDULA: (") + c->sonucKodu() + QStringLiteral(") ") + c->sonucMesaji());
    }
  });
  LogSonu(QStringLiteral("***** HİZMET KAYDI OKUMA SONU *****"));
  AlinanHizmetYukle(CurrentRef());
  QApplication::restoreOverrideCursor();
}

void TFormMedula3G::HizmetOkuRaporu(const QString& TakipNo, const hizmetOkuCevapDVO& c, int Durum)
{
  const hizmetDVO* h = c.hizmetler();
  Medula3LogYaz(QStringLiteral("Başvuru No  : ") + c.hastaBasvuruNo());
  Medula3LogYaz(QStringLiteral("Takip No    : ") + (h ? h->takipNo() : QString()));
  Medula3LogYaz(QStringLiteral("Sonuç Kodu  : ") + c.sonucKodu());
  Medula3LogYaz(QStringLiteral("Sonuç Mesajı: ") + c.sonucMesaji());
  if (!h)
    return;
  if (const muayeneBilgisiDVO* m = h->muayeneBilgisi()) {
    Medula3LogYaz(QStringLiteral("MUAYENE BİLGİSİ: "));
    HizmetSatiriGuncelle(TakipNo, m->hizmetSunucuRefNo(), m->islemSiraNo(), Durum);
    const TSatir satirlar[] = {{"    Branş Kodu  : ", "bransKodu"}, {"    Dr.Tescil No: ", "drTescilNo"}, kSunucu, kSira, {"    Muayene Trh.: ", "muayeneTarihi"}, {"    SUT Kodu    : ", "sutKodu"}};
    for (const TSatir& s : satirlar)
      Medula3LogYaz(QString::fromUtf8(s.Baslik) + Metin(*m, s.Ozellik));
  }
  for (const TBolum& b : Bolumler()) {
    const Soap::TSoapValue* liste = Ozellik(*h, b.Liste);
    const auto& kayitlar = liste->records;
    Medula3LogYaz(QString::fromUtf8(b.Baslik) + QString::number(kayitlar.size()) + QStringLiteral(" Adet"));
    const bool tani = qstrcmp(b.Liste, "tanilar") == 0;
    for (const auto& k : kayitlar) {
      if (tani)
        TaniSatiriGuncelle(static_cast<const taniBilgisiDVO&>(*k), Durum);
      else
        HizmetSatiriGuncelle(TakipNo, Metin(*k, "hizmetSunucuRefNo"), Metin(*k, "islemSiraNo"), Durum);
      for (const TSatir& s : b.Satirlar)
        Medula3LogYaz(QString::fromUtf8(s.Baslik) + Metin(*k, s.Ozellik));
      if (const Soap::TSoapValue* sonuclar = Ozellik(*k, "tahlilSonuclari"))
        for (const auto& s : sonuclar->records) {
          Medula3LogYaz(QStringLiteral("    SONUÇLAR:"));
          Medula3LogYaz(QStringLiteral("        Sonuç       : ") + Metin(*s, "sonuc"));
          Medula3LogYaz(QStringLiteral("        Tahlil Tipi : ") + Metin(*s, "tahlilTipi"));
          Medula3LogYaz(QStringLiteral("        Birim       : ") + Metin(*s, "birim"));
        }
      Medula3LogYaz(QString());
    }
  }
}

void TFormMedula3G::HizmetSatiriGuncelle(const QString& TakipNo, const QString& RefNo, const QString& IslemSiraNo, int Durum)
{
  Medula3Islem::HizmetSatiriGuncelle(*Dm(), TakipNo, RefNo, IslemSiraNo, Durum, Gunluk());
}

void TFormMedula3G::TaniSatiriGuncelle(const taniBilgisiDVO& t, int Durum)
{
  Medula3Islem::TaniSatiriGuncelle(*Dm(), t, Durum, Gunluk());
}

// ---- cancelling --------------------------------------------------------------------------

void TFormMedula3G::ActionHizmetIptalTekExecute(QObject* Sender)
{
  QString takipNo = OdakMetni("MEDULA_TAKIP_NO");
  if (Sender != ActionHizmetIptalToplu && AlinanHizmetRef <= 0) {
    if (YenidenBasildi())
      return;
    if (!Prompter().InputText(QStringLiteral("Hizmet Kaydı İptal Etme"), QStringLiteral("Takip No"), takipNo))
      return;
    takipNo = takipNo.trimmed();
  }
  LogBasligi(QStringLiteral("***** HİZMET İPTAL İŞLEMİ BAŞLANGICI *****"));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  HataYakala(kMedula3HizmetOkuSifir, [&] {
    auto svc = GetHizmetKayitIslemleriService(false, CurrentParam.M3_HizmetKayitIslemleriWS, HTTPRIOHizmetKayit.get());
    HizmetKayitBagla();
    hizmetIptalGirisDVO g;
    g.setSaglikTesisKodu(CurrentParam.M3_Tesis_Kodu);
    g.setKtsHbysKodu(CurrentParam.SNet_FirmaKodu);
    g.setTakipNo(takipNo);
    if (AlinanHizmetRef > 0) {
      AlinanHizmetYukle(CurrentRef());
      if (!QAlinanHizmet.Active() || !QAlinanHizmet.Locate(QStringLiteral("REF"), AlinanHizmetRef))
        throw EKorError(QStringLiteral("Hizmet satırı bulunamadı!"));
      const QString sira = QAlinanHizmet.FieldByName(QStringLiteral("MEDULA_ISLEM_SIRA")).AsString().trimmed();
      if (sira.isEmpty())
        throw EKorError(QStringLiteral("Hizmet satırında işlem sıra no yok!"));
      g.setIslemSiraNumaralari({sira});
    }
    AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
    const std::unique_ptr<hizmetIptalCevapDVO> c = svc->hizmetIptal(g);
    if (c->sonucKodu() != QLatin1String("0000"))
      throw EKorError(QStringLiteral("MEDULA HATA: ") + c->sonucMesaji());
    Medula3LogYaz(QStringLiteral("HİZMET İPTAL İŞLEMİ BAŞARILI.") + c->sonucMesaji());
    const int ref = CurrentRef();
    if (ref > 0 && !takipNo.isEmpty() && OdakMetni("MEDULA_TAKIP_NO") == takipNo)
      TekIslemde(*Dm(), [&] {
        if (AlinanHizmetRef > 0) {
          MedulaSatirYaz(*Dm(), TMedulaSatirAdimi::SatirIptalEdildi, TMedulaSatirTablosu::Hizmet, QStringLiteral("REF = ?"),
                         {AlinanHizmetRef});
          return;
        }
        for (TMedulaSatirTablosu tablo : {TMedulaSatirTablosu::Hizmet, TMedulaSatirTablosu::Tani})
          MedulaSatirYaz(*Dm(), TMedulaSatirAdimi::KayitIptalEdildi, tablo, QStringLiteral("HSTKABUL_REF = ?"), {ref});
        MedulaAktarimYaz(*Dm(), TMedulaAdimi::KayitIptalEdildi, QStringLiteral("REF = ?"), {ref},
                         {QStringLiteral("MEDULA_AKTARIM_TRH"), QStringLiteral("MEDULA_ODEME_MESAJ")},
                         {QVariant(QMetaType(QMetaType::QDateTime)), QString()});
      });
  });
  LogSonu(QStringLiteral("***** HİZMET İPTAL İŞLEMİ SONU *****"));
  AlinanHizmetYukle(CurrentRef());
  QApplication::restoreOverrideCursor();
}

void TFormMedula3G::ActionHizmetIptalTopluExecute()
{
  if (YenidenBasildi())
    return;
  IslemYapiliyor = true;
  TTopluIslem toplu(this, IslemYapiliyor, ActionHizmetIptalToplu);
  toplu.KendiSoyler();
  ListeyiGez(
      toplu, "MEDULA_TAKIP_NO", [this] { return IslemYapiliyor; },
      [this] { ActionHizmetIptalTekExecute(ActionHizmetIptalToplu); });
  IslemYapiliyor = false;
  Prompter().Info(toplu.Durduruldu() ? toplu.DurdurulduMetni() : QStringLiteral("Hizmet kaydı iptali sona erdi!"));
}
