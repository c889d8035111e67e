// Reading back what MEDULA holds under a follow-up, and cancelling registrations, on the
// MEDULA 3 operations screen.
#include "Medula3G.h"

#include "Medula3Servis.h"

#include "DM.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "SoapClient.h"

#include <QAction>
#include <QApplication>

// ---- reading back ------------------------------------------------------------------------

void TFormMedula3G::ActionHizmetOkuExecute()
{
  // The focused protocol's number is only the suggestion in the question; what the user leaves in
  // the box, trimmed, is what gets read.
  QString takipNo = OdakMetni("MEDULA_TAKIP_NO");
  if (!Prompter().InputText(QStringLiteral("Hizmet Kaydı Görüntüleme"), QStringLiteral("Takip No"), takipNo))
    return;
  takipNo = takipNo.trimmed();
  // The state handed to the row updates comes from the focused protocol: MEDULA_AKTARIM 2 gives 5,
  // 3 or more gives 7, and a closed or empty list gives 5.
  const bool faturali = QueryG.Active() && !QueryG.IsEmpty() && QueryG.FieldByName(QStringLiteral("MEDULA_AKTARIM")).AsInteger() >= 3;
  const int durum = faturali ? 7 : 5;
  LogBasligi(QStringLiteral("***** HİZMET KAYDI OKUMA BAŞLANGICI *****"));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The focused protocol holding the follow-up loses its rows' registration with it.
  const int kabul = CurrentRef() > 0 && OdakMetni("MEDULA_TAKIP_NO") == takipNo ? CurrentRef() : 0;
  HataYakala(Medula3Servis::SifirOnEk() + takipNo + QStringLiteral("  "),
             [&] { Medula3Servis::HizmetOku(*Dm(), *HTTPRIOHizmetKayit, takipNo, durum, kabul, Gunluk()); });
  LogSonu(QStringLiteral("***** HİZMET KAYDI OKUMA SONU *****"));
  // The grid is reloaded even after an error, since HataYakala turns it into a log line and
  // control still reaches this point.
  AlinanHizmetYukle(CurrentRef());
  QApplication::restoreOverrideCursor();
}

// ---- cancelling --------------------------------------------------------------------------

void TFormMedula3G::ActionHizmetIptalTekExecute(QObject* Sender)
{
  QString takipNo = OdakMetni("MEDULA_TAKIP_NO");
  // Neither a batch step nor a call for one row asks anything: the number stays that of the
  // focused protocol.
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
    QString sira;
    // For a single row the services are reloaded first, so the sequence number comes from the
    // table and not from an older grid. Without a row reference sira stays empty and the follow-up
    // number alone names what is cancelled.
    if (AlinanHizmetRef > 0) {
      AlinanHizmetYukle(CurrentRef());
      if (!QAlinanHizmet.Active() || !QAlinanHizmet.Locate(QStringLiteral("REF"), AlinanHizmetRef))
        throw EKorError(QStringLiteral("Hizmet satırı bulunamadı!"));
      sira = QAlinanHizmet.FieldByName(QStringLiteral("MEDULA_ISLEM_SIRA")).AsString().trimmed();
      if (sira.isEmpty())
        throw EKorError(QStringLiteral("Hizmet satırında işlem sıra no yok!"));
    }
    // The focused protocol holding the follow-up takes the cancel onto its rows.
    const int kabul = CurrentRef() > 0 && !takipNo.isEmpty() && OdakMetni("MEDULA_TAKIP_NO") == takipNo ? CurrentRef() : 0;
    Medula3Servis::HizmetIptal(*Dm(), *HTTPRIOHizmetKayit, takipNo, sira, AlinanHizmetRef > 0 ? AlinanHizmetRef : 0, kabul,
                               Gunluk());
  });
  LogSonu(QStringLiteral("***** HİZMET İPTAL İŞLEMİ SONU *****"));
  AlinanHizmetYukle(CurrentRef());
  QApplication::restoreOverrideCursor();
}

void TFormMedula3G::ActionHizmetIptalTopluExecute()
{
  if (YenidenBasildi())
    return;
  // The flag must be up before the walk starts, because ListeyiGez asks for it through the lambda
  // and ends once it drops.
  IslemYapiliyor = true;
  TTopluIslem toplu(this, IslemYapiliyor, ActionHizmetIptalToplu);
  toplu.KendiSoyler();
  // Passing the batch action as Sender suppresses the question on each row; the step reads its
  // follow-up number from whichever protocol has the focus.
  ListeyiGez(
      toplu, "MEDULA_TAKIP_NO", [this] { return IslemYapiliyor; },
      [this] { ActionHizmetIptalTekExecute(ActionHizmetIptalToplu); });
  IslemYapiliyor = false;
  Prompter().Info(toplu.Durduruldu() ? toplu.DurdurulduMetni() : QStringLiteral("Hizmet kaydı iptali sona erdi!"));
}
