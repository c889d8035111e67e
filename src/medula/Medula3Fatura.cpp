// The invoicing of the MEDULA 3 operations screen: amounts, invoices, reading an invoice back
// and cancelling it.
#include "Medula3G.h"

#include "Medula3Islem.h"

#include "CurrentParam.h"
#include "DM.h"
#include "HizmetSatiri.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorSigar.h"
#include "MedulaAktarim.h"
#include "MedulaDurum.h"
#include "MedulaFatura.h"
#include "MedulaSecurity.h"
#include "MedulaSonuc.h"
#include "SoapClient.h"
#include "SoapXml.h"
#include "TanimAlanlari.h"
#include "faturaKayitIslemleriWS.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>
#include <vector>

using namespace faturaKayitIslemleriWS;

namespace {

constexpr int kTeslimNoBoyu = 20;  // TBL_HSTKABUL.MEDULA_FATURA_TESLIM_NO

// Reading and cancelling an invoice send the delivery number stored for it back to MEDULA.
QString TeslimNo(const QString& No)
{
  return KorSigmali(QStringLiteral("MEDULA'nın verdiği fatura teslim numarası"), No, kTeslimNoBoyu);
}

const QString kSifir = QStringLiteral("0000000000  ");

QString On(int ref)
{
  return QStringLiteral("%1").arg(ref, 10, 10, QLatin1Char('0'));
}

// An amount in the workstation's number format: thousands separated, two decimals.
QString Tutar(double v)
{
  static const QLocale tr(QLocale::Turkish, QLocale::Turkey);
  return tr.toString(v, 'f', 2);
}

// The answer's date as the column takes it: no date when MEDULA gave none; a text that is no
// day is refused before anything of the answer is stored.
QVariant Gun(const QString& Alan, const QString& t)
{
  const QDate d = Medula::CevapTarihi(Alan, t);
  return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime));
}

}  // namespace

// The follow-ups of one application going out as one invoice. Its first protocol names it.
struct TFormMedula3G::TFaturaGrubu {
  QString BasvuruNo;
  std::vector<std::unique_ptr<hizmetDetayDVO>> Detaylar;
  QString SevkBrans;
  int IlkRef = 0;
  QString IlkTakipNo;
};

QString TFormMedula3G::OdakMetni(const char* Alan) const
{
  if (!QueryG.Active() || QueryG.IsEmpty())
    return {};
  return const_cast<TKorQuery&>(QueryG).FieldByName(QLatin1String(Alan)).AsString();
}

void TFormMedula3G::FaturaBagla()
{
  HTTPRIOFatura->UserName = QString::number(CurrentParam.M3_Tesis_Kodu);
  HTTPRIOFatura->Password = CurrentParam.M3_Password;
}

void TFormMedula3G::ActionFaturalandirExecute(QObject* Sender)
{
  if (YenidenBasildi())
    return;
  TFormMedulaFatura d(this);
  for (QWidget* w : std::initializer_list<QWidget*>{d.EditYontem, d.LabelYontem, d.EditIlkFaturaNo, d.LabelIlkFaturaNo,
                                                    d.EditKacSatir, d.LabelKacSatir})
    w->setEnabled(false);
  const bool fatura = Sender == ActionFaturalandir || Sender == ActionFaturalandirTek;
  if (!fatura)
    d.setWindowTitle(QStringLiteral("Fatura Tutar Okuma"));
  if (d.exec() != QDialog::Accepted)
    return;
  Faturalandir(Sender, d.FaturaTarihi());
}

void TFormMedula3G::FaturaDetayEkle(TFaturaGrubu& Grup)
{
  auto alan = [this](const char* n) { return QueryG.FieldByName(QLatin1String(n)).AsString(); };
  auto d = std::make_unique<hizmetDetayDVO>();
  d->setTakipNo(alan("MEDULA_TAKIP_NO"));
  d->setProtokolNo(alan("DEFTER_KAYIT_NO"));
  d->setTaburcuKodu(alan("KAPATMA_TABURCU_KODU"));
  QString aciklama;
  if (alan("MEDULA_TEDAVI_TIPI").trimmed() != QLatin1String("1")) {
    QStringList p;
    for (const char* n : {"SIKAYET", "FIZIK_MUAYENE", "TEDAVI", "ONERILER", "AMELIYAT_ACK", "OZGECMIS", "SOYGECMIS", "HIKAYE",
                          "ALISKANLIKLAR"})
      p << alan(n);
    p << QStringLiteral("TEL: ") << alan("CEPTEL") << alan("EVTEL") << alan("ISTEL");
    p << QStringLiteral("ADR: ") << alan("EVADR1") << alan("EVADR2");
    aciklama = p.join(QLatin1Char(' ')).trimmed();
    aciklama.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    aciklama = aciklama.left(1000);
  }
  d->setAciklama(aciklama);
  if (Grup.Detaylar.empty()) {
    Grup.IlkRef = CurrentRef();
    Grup.IlkTakipNo = alan("MEDULA_TAKIP_NO");
  }
  Grup.Detaylar.push_back(std::move(d));
  if (const QString b = alan("MEDULA_SEVK_EDILEN_BRANS"); !b.isEmpty())
    Grup.SevkBrans = b;
}

void TFormMedula3G::Faturalandir(QObject* Sender, QDate FaturaTrh)
{
  LogBasligi(QStringLiteral("***** FATURA KAYIT İŞLEMİ BAŞLANGICI *****"));
  // A second press of the action stops it after the protocol in hand.
  TTopluIslem toplu(this, IslemYapiliyor, Sender);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  IslemYapiliyor = true;
  DBGrid->setUpdatesEnabled(false);
  GridAlinanHizmet->setUpdatesEnabled(false);
  try {
    TFaturaGrubu grup;
    grup.BasvuruNo = OdakMetni("MEDULA_BASVURU_NO");
    const TSelectedRefList keys = SelectedRefList();
    const bool devam = SecimOnayli(keys);
    for (int i = 0; devam && i < keys.size() && IslemYapiliyor; ++i) {
      toplu.Ilerleme(i, int(keys.size()));
      const int key = keys[i];
      StatusBar->showMessage(QStringLiteral("Referans: %1").arg(key));
      IlkYukleme = true;
      const bool bulundu = LocateRef(key);
      IlkYukleme = false;
      if (!bulundu)  // no longer in the list: the current row is another admission
        continue;
      const QString no = OdakMetni("MEDULA_BASVURU_NO");
      if (no != grup.BasvuruNo) {
        if (!grup.Detaylar.empty())
          FaturaKaydiGonder(Sender, grup, FaturaTrh);
        grup = TFaturaGrubu();
        grup.BasvuruNo = no;
      }
      const TKorField aktarim = QueryG.FieldByName(QStringLiteral("MEDULA_AKTARIM"));
      if (aktarim.IsNull() || aktarim.AsInteger() != 9)
        FaturaDetayEkle(grup);
      OlaylariIsle();
    }
    if (devam && !grup.Detaylar.empty())
      FaturaKaydiGonder(Sender, grup, FaturaTrh);
  } catch (const EKorError& e) {
    Medula3LogYaz(KorUserMessage(e));
  }
  LogSonu(QStringLiteral("***** FATURA KAYIT İŞLEMİ SONU *****"));
  StatusBar->clearMessage();
  DBGrid->setUpdatesEnabled(true);
  GridAlinanHizmet->setUpdatesEnabled(true);
  AlinanHizmetYukle(CurrentRef());
  IslemYapiliyor = false;
  QApplication::restoreOverrideCursor();
}

void TFormMedula3G::FaturaKaydiGonder(QObject* Sender, TFaturaGrubu& Grup, QDate FaturaTrh)
{
  const bool fatura = Sender == ActionFaturalandir || Sender == ActionFaturalandirTek;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  HataYakala(On(Grup.IlkRef) + QStringLiteral("  ") + Grup.IlkTakipNo + QStringLiteral("  "), [&] {
    FaturaBagla();
    auto svc = GetFaturaKayitIslemleri(false, CurrentParam.M3_FaturaKayitIslemleriWS, HTTPRIOFatura.get());
    faturaGirisDVO g;
    g.setSaglikTesisKodu(CurrentParam.M3_Tesis_Kodu);
    g.setKtsHbysKodu(CurrentParam.SNet_FirmaKodu);
    // The invoice is named by its own first protocol, not by the one the list moved on to.
    g.setFaturaRefNo(On(Grup.IlkRef));
    g.setFaturaTarihi(FaturaTrh.toString(QStringLiteral("dd.MM.yyyy")));
    g.setHastaBasvuruNo(Grup.BasvuruNo);
    for (auto& d : Grup.Detaylar)
      g.addHizmetDetaylari(std::move(d));
    Grup.Detaylar.clear();
    g.setYesilKartSevkEdilenBransKodu(Grup.SevkBrans);
    AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
    std::unique_ptr<faturaCevapDVO> c;
    try {
      c = fatura ? svc->faturaKayit(g) : svc->faturaTutarOku(g);
    } catch (const Soap::ESoapUnknownOutcome& e) {
      // Nothing of the answer is stored; an invoice MEDULA may have made is found before
      // another is asked for.
      if (!fatura)
        throw;
      throw EKorError(Medula::SonucBilinmiyorMesaji(
          e.Message(), QStringLiteral("Fatura MEDULA'da kesilmiş"),
          QStringLiteral("Yeniden faturalandırmadan önce MEDULA'da %1 başvuru numaralı faturayı arayın; teslim numarası "
                         "biliniyorsa \"Fatura Bilgileri Okuma (Tek)\" ile okuyun: protokoller ve satırlar ona göre güncellenir.")
              .arg(Grup.BasvuruNo)));
    }
    if (c->sonucKodu() != QLatin1String("0000")) {
      FaturaSonucIsle(*c, fatura, FaturaTrh);
      throw EKorError(QStringLiteral("MEDULA: (") + c->sonucKodu() + QStringLiteral(") ") + c->sonucMesaji());
    }
    Medula3LogYaz(kSifir + Grup.BasvuruNo + QStringLiteral(" (Fatura Toplamı   :   ") + Tutar(c->faturaTutari()) +
                  QStringLiteral(")"));
    FaturaSonucIsle(*c, fatura, FaturaTrh);
  });
  QApplication::restoreOverrideCursor();
}

int TFormMedula3G::TekSiraSatiri(const QString& TakipNo, const QString& IslemSiraNo)
{
  return Medula3Islem::TekSiraSatiri(*Dm(), TakipNo, IslemSiraNo);
}

bool TFormMedula3G::IslemSatiriGuncelle(const QString& TakipNo, const QString& IslemSiraNo, double Tutar, bool Faturalandi)
{
  return Medula3Islem::IslemSatiriGuncelle(*Dm(), TakipNo, IslemSiraNo, Tutar, Faturalandi);
}

void TFormMedula3G::FaturaSonucIsle(const faturaCevapDVO& c, bool Fatura, QDate FaturaTrh)
{
  const QString teslim = Fatura ? TeslimNo(c.faturaTeslimNo()) : c.faturaTeslimNo();
  for (int i = 0; i < c.faturaDetaylariCount(); ++i) {
    const faturaDetayDVO& d = *c.faturaDetaylari(i);
    Medula3LogYaz(kSifir + d.takipNo() + QStringLiteral(" (Takip Toplamı   :   ") + Tutar(d.takipToplamTutar()) + QStringLiteral(")"));
    if (!d.takipNo().trimmed().isEmpty())
      TekIslemde(*Dm(), [&] {
        if (Fatura)
          MedulaAktarimYaz(*Dm(), TMedulaAdimi::Faturalandi, QStringLiteral("MEDULA_TAKIP_NO = ?"), {d.takipNo()},
                           {QStringLiteral("MEDULA_FATURA_TRH"), QStringLiteral("MEDULA_FATURA_TESLIM_NO"), QStringLiteral("MEDULA_ODEME_TUTAR")},
                           {QDateTime(FaturaTrh, QTime(0, 0)), teslim, d.takipToplamTutar()});
        else
          MedulaKabulYaz(*Dm(), TMedulaKabulAdimi::Medula3TutarOkundu, QStringLiteral("MEDULA_TAKIP_NO = ?"), {d.takipNo()},
                         {d.takipToplamTutar()});
      });
    for (int j = 0; j < d.islemDetaylariCount(); ++j) {
      const islemDetayDVO& s = *d.islemDetaylari(j);
      Medula3LogYaz(kSifir + d.takipNo() + QStringLiteral("     (İşlem Fiyatı:") + Tutar(s.islemTutari()) + QStringLiteral(")"));
      if (!IslemSatiriGuncelle(d.takipNo(), s.islemSiraNo(), s.islemTutari(), Fatura))
        Medula3LogYaz(kSifir + s.islemSiraNo() + QStringLiteral("     işlem sıra nolu satır tutarı güncellenemedi!"));
    }
  }
  for (int i = 0; i < c.hataliKayitlarCount(); ++i) {
    const faturaHataDVO& h = *c.hataliKayitlar(i);
    Medula3LogYaz(kSifir + h.takipNo() + QStringLiteral(" (HATALI TAKİP: ") + h.hataKodu() + QStringLiteral("/") + h.hataMesaji() +
                  QStringLiteral(")"));
  }
}

// ---- reading an invoice back -------------------------------------------------------

void TFormMedula3G::ActionFaturaOkuTekExecute(QObject* Sender)
{
  QString no;
  if (Sender == ActionFaturaOkuToplu) {
    no = OdakMetni("MEDULA_FATURA_TESLIM_NO");
    if (no.trimmed().toInt() == 0)
      return;
  } else {
    if (ActionFaturaOkuToplu->data().toInt() == 1) {
      ActionFaturaOkuToplu->setData(0);
      return;
    }
    no = OdakMetni("MEDULA_FATURA_TESLIM_NO");
    if (!Prompter().InputText(QStringLiteral("Fatura Bilgisi Okuma"), QStringLiteral("Fatura Teslim No"), no))
      return;
  }
  LogBasligi(QStringLiteral("***** FATURA OKUMA İŞLEMİ BAŞLANGICI *****"));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  HataYakala(kSifir, [&] {
    FaturaBagla();
    auto svc = GetFaturaKayitIslemleri(false, CurrentParam.M3_FaturaKayitIslemleriWS, HTTPRIOFatura.get());
    faturaOkuGirisDVO g;
    g.setSaglikTesisKodu(CurrentParam.Medula_Tesis_Kodu);
    g.setKtsHbysKodu(CurrentParam.SNet_FirmaKodu);
    g.setFaturaTeslimNo(no);
    const QDateTime trh = QueryG.Active() && !QueryG.IsEmpty()
                              ? QueryG.FieldByName(QStringLiteral("MEDULA_FATURA_TRH")).AsDateTime()
                              : QDateTime();
    g.setFaturaTarihi(trh.isValid() ? trh.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
    const std::unique_ptr<faturaOkuCevapDVO> c = svc->faturaOku(g);
    if (c->sonucKodu() != QLatin1String("0000"))
      throw EKorError(QStringLiteral("MEDULA HATA: ") + c->sonucMesaji());
    Medula3LogYaz(QStringLiteral("FATURA OKUMA İŞLEMİ BAŞARILI.") + c->sonucMesaji());
    FaturaOkuSonucIsle(*c);
  });
  LogSonu(QStringLiteral("***** FATURA OKUMA İŞLEMİ SONU *****"));
  QApplication::restoreOverrideCursor();
}

void TFormMedula3G::FaturaOkuSonucIsle(const faturaOkuCevapDVO& c)
{
  Medula3LogYaz(QStringLiteral("Fatura Ref.No :") + c.faturaRefNo());
  Medula3LogYaz(QStringLiteral("Tarih         :") + c.faturaTarihi());
  Medula3LogYaz(QStringLiteral("Teslim No     :") + c.faturaTeslimNo());
  Medula3LogYaz(QStringLiteral("Tutarı        :") + Tutar(c.faturaTutari()));
  Medula3LogYaz(QStringLiteral("Sonuç Kodu    :") + c.sonucKodu());
  Medula3LogYaz(QStringLiteral("Sonuç Mesajı  :") + c.sonucMesaji());
  Medula3LogYaz(QStringLiteral("TAKİPLER      :"));
  const QString teslim = TeslimNo(c.faturaTeslimNo());
  const QVariant faturaTrh = Gun(QStringLiteral("faturaTarihi"), c.faturaTarihi());
  for (int i = 0; i < c.faturaDetaylariCount(); ++i) {
    const faturaCevapDetayDVO& d = *c.faturaDetaylari(i);
    Medula3LogYaz(QStringLiteral("    %1: Takip No     :").arg(i + 1) + d.takipNo());
    Medula3LogYaz(QStringLiteral("     : Protokol No  :") + d.protokolNo());
    Medula3LogYaz(QStringLiteral("     : Taburcu Kodu :") + d.taburcuKodu());
    Medula3LogYaz(QStringLiteral("     : Takip Toplamı:") + Tutar(d.takipToplamTutar()));
    Medula3LogYaz(QStringLiteral("     : Açıklama     :") + d.aciklama());
    Medula3LogYaz(QStringLiteral("     : İŞLEM DETAYLARI"));
    if (!d.takipNo().trimmed().isEmpty())
      TekIslemde(*Dm(), [&] {
        MedulaAktarimYaz(*Dm(), TMedulaAdimi::Faturalandi, QStringLiteral("MEDULA_TAKIP_NO = ?"), {d.takipNo()},
                         {QStringLiteral("MEDULA_FATURA_TRH"), QStringLiteral("MEDULA_FATURA_TESLIM_NO"), QStringLiteral("MEDULA_ODEME_TUTAR")},
                         {faturaTrh, teslim, d.takipToplamTutar()});
      });
    for (int j = 0; j < d.islemDetaylariCount(); ++j) {
      const islemDetayDVO& s = *d.islemDetaylari(j);
      Medula3LogYaz(QStringLiteral("         %1: İşlem Sıra No  :").arg(j + 1) + s.islemSiraNo() + QStringLiteral("  Tutar: ") +
                    Tutar(s.islemTutari()));
      if (!IslemSatiriGuncelle(d.takipNo(), s.islemSiraNo(), s.islemTutari(), true))
        Medula3LogYaz(kSifir + s.islemSiraNo() + QStringLiteral("     işlem sıra nolu satır tutarı güncellenemedi!"));
    }
  }
}

void TFormMedula3G::ListeyiGez(TTopluIslem& Toplu, const char* Alan, const std::function<bool()>& Devam,
                               const std::function<void()>& Adim)
{
  if (!QueryG.Active())
    return;
  const int k = QueryG.FindField(KeyFieldName);
  const int a = QueryG.FindField(QLatin1String(Alan));
  for (int i = 0; i < QueryG.RecordCount() && Devam(); ++i) {
    Toplu.Ilerleme(i, QueryG.RecordCount());
    IlkYukleme = true;
    const bool bulundu = LocateRef(QueryG.ValueAt(i, k).toInt());
    IlkYukleme = false;
    // The step acts on the current row: only on this one.
    if (bulundu && !QueryG.ValueAt(i, a).toString().trimmed().isEmpty())
      Adim();
    Toplu.Ilerleme(i + 1, QueryG.RecordCount());
    OlaylariIsle();
  }
}

void TFormMedula3G::ActionFaturaOkuTopluExecute()
{
  if (YenidenBasildi())
    return;
  ActionFaturaOkuToplu->setData(1);
  TTopluIslem toplu(
      this, [this] { ActionFaturaOkuToplu->setData(0); }, ActionFaturaOkuToplu);
  toplu.KendiSoyler();
  ListeyiGez(
      toplu, "MEDULA_FATURA_TESLIM_NO", [this] { return ActionFaturaOkuToplu->data().toInt() == 1; },
      [this] { ActionFaturaOkuTekExecute(ActionFaturaOkuToplu); });
  ActionFaturaOkuToplu->setData(0);
  AlinanHizmetYukle(CurrentRef());
  Prompter().Info(toplu.Durduruldu() ? toplu.DurdurulduMetni() : QStringLiteral("Fatura okuma sona erdi!"));
}

// ---- cancelling an invoice -----------------------------------------------------------

void TFormMedula3G::ActionFaturaIptalTekExecute(QObject* Sender)
{
  QString no;
  if (Sender == ActionFaturaIptalToplu) {
    no = OdakMetni("MEDULA_FATURA_TESLIM_NO");
  } else {
    if (YenidenBasildi())
      return;
    no = OdakMetni("MEDULA_FATURA_TESLIM_NO");
    if (!Prompter().InputText(QStringLiteral("Fatura Teslim No İptal Etme"), QStringLiteral("Fatura Teslim No"), no))
      return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  LogBasligi(QStringLiteral("***** FATURA İPTAL İŞLEMİ BAŞLANGICI *****"));
  HataYakala(kSifir, [&] {
    FaturaBagla();
    auto svc = GetFaturaKayitIslemleri(false, CurrentParam.M3_FaturaKayitIslemleriWS, HTTPRIOFatura.get());
    faturaIptalGirisDVO g;
    g.setSaglikTesisKodu(CurrentParam.M3_Tesis_Kodu);
    g.setKtsHbysKodu(CurrentParam.SNet_FirmaKodu);
    g.setFaturaTeslimNo({no});
    AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
    const std::unique_ptr<faturaIptalCevapDVO> c = svc->faturaIptal(g);
    if (c->sonucKodu() != QLatin1String("0000")) {
      for (int i = 0; i < c->hataliKayitlarCount(); ++i) {
        const faturaIptalHataliKayitDVO& h = *c->hataliKayitlar(i);
        Medula3LogYaz(QStringLiteral("HATALI KAYIT: Teslim No=") + h.faturaTeslimNo() + QStringLiteral(", Hata Kodu=") + h.hataKodu() +
                      QStringLiteral(", Hata=") + h.hataMesaji());
      }
      throw EKorError(QStringLiteral("MEDULA HATA: ") + c->sonucMesaji());
    }
    Medula3LogYaz(no + QStringLiteral(" teslim nolu fatura başarıyla iptal edildi.") + c->sonucMesaji());
    // The service rows keep their state and amounts; only the protocols leave the invoice.
    if (!no.trimmed().isEmpty())
      TekIslemde(*Dm(), [&] {
        MedulaAktarimYaz(*Dm(), TMedulaAdimi::FaturaIptalEdildi, QStringLiteral("MEDULA_FATURA_TESLIM_NO = ?"), {no},
                         {QStringLiteral("MEDULA_FATURA_TRH"), QStringLiteral("MEDULA_FATURA_TESLIM_NO")},
                         {QVariant(QMetaType(QMetaType::QDateTime)), QVariant(QMetaType(QMetaType::QString))});
      });
  });
  LogSonu(QStringLiteral("***** FATURA İPTAL İŞLEMİ SONU *****"));
  QApplication::restoreOverrideCursor();
}

void TFormMedula3G::ActionFaturaIptalTopluExecute()
{
  if (YenidenBasildi())
    return;
  if (!Prompter().Confirm(QStringLiteral("Tüm kayıtların faturalandırmasını iptal etmek istediğinize emin misiniz?")))
    return;
  IslemYapiliyor = true;
  TTopluIslem toplu(this, IslemYapiliyor, ActionFaturaIptalToplu);
  toplu.KendiSoyler();
  ListeyiGez(
      toplu, "MEDULA_FATURA_TESLIM_NO", [this] { return IslemYapiliyor; },
      [this] { ActionFaturaIptalTekExecute(ActionFaturaIptalToplu); });
  AlinanHizmetYukle(CurrentRef());
  IslemYapiliyor = false;
  Prompter().Info(toplu.Durduruldu() ? toplu.DurdurulduMetni() : QStringLiteral("Fatura iptali sona erdi!"));
}
