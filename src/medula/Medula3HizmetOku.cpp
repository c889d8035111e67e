// Reading back what MEDULA holds under a follow-up, and cancelling registrations, on the
// MEDULA 3 operations screen.
#include "Medula3G.h"

#include "Medula3Servis.h"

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
  // The focused protocol holding the follow-up loses its rows' registration with it.
  const int kabul = CurrentRef() > 0 && OdakMetni("MEDULA_TAKIP_NO") == takipNo ? CurrentRef() : 0;
  HataYakala(Medula3Servis::SifirOnEk() + takipNo + QStringLiteral("  "),
             [&] { Medula3Servis::HizmetOku(*Dm(), *HTTPRIOHizmetKayit, takipNo, durum, kabul, Gunluk()); });
  LogSonu(QStringLiteral("***** HİZMET KAYDI OKUMA SONU *****"));
  AlinanHizmetYukle(CurrentRef());
  QApplication::restoreOverrideCursor();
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
  HataYakala(Medula3Servis::SifirOnEk(), [&] {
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
