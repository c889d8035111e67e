// The invoicing of the MEDULA 3 operations screen: amounts, invoices, reading an invoice back
// and cancelling it.
#include "Medula3G.h"

#include "Medula3Servis.h"

#include "DM.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "MedulaFatura.h"
#include "SoapClient.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>

using Medula3Servis::On;
using Medula3Servis::SifirOnEk;

// Reads a column of the focused admission as text. A closed or empty list gives an empty text, so
// callers need no check of their own. The cast lets this const method use FieldByName.
QString TFormMedula3G::OdakMetni(const char* Alan) const
{
  if (!QueryG.Active() || QueryG.IsEmpty())
    return {};
  return const_cast<TKorQuery&>(QueryG).FieldByName(QLatin1String(Alan)).AsString();
}

// Five actions share this handler and the sender tells them apart: the two Faturalandir actions
// make invoices, the others just read amounts. The dialog supplies the date alone, so its method,
// number and row fields are disabled.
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

// Gathers the selected admissions into one group per MEDULA_BASVURU_NO and sends a group when the
// number changes. With the numbers A, A, B the third row sends A with two details and starts B,
// which goes out after the loop. This relies on equal numbers standing next to each other, as the
// list's order places them; a number that came back later would form a second group.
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
    Medula3Servis::TFaturaGrubu grup;
    grup.BasvuruNo = OdakMetni("MEDULA_BASVURU_NO");
    const TSelectedRefList keys = SelectedRefList();
    const bool devam = SecimOnayli(keys);
    for (int i = 0; devam && i < keys.size() && IslemYapiliyor; ++i) {
      toplu.Ilerleme(i, int(keys.size()));
      const int key = keys[i];
      StatusBar->showMessage(QStringLiteral("Referans: %1").arg(key));
      // Keeps the row change from loading the service rows, which this loop does not need.
      IlkYukleme = true;
      const bool bulundu = LocateRef(key);
      IlkYukleme = false;
      if (!bulundu)  // no longer in the list: the current row is another admission
        continue;
      const QString no = OdakMetni("MEDULA_BASVURU_NO");
      if (no != grup.BasvuruNo) {
        if (!grup.Detaylar.isEmpty())
          FaturaKaydiGonder(Sender, grup, FaturaTrh);
        grup = Medula3Servis::TFaturaGrubu();
        grup.BasvuruNo = no;
      }
      const TKorField aktarim = QueryG.FieldByName(QStringLiteral("MEDULA_AKTARIM"));
      // Admissions marked 9 ("Faturalanmayacak") stay out of the group. A null state is tested
      // first, so it does not exclude the admission.
      if (aktarim.IsNull() || aktarim.AsInteger() != 9)
        Medula3Servis::FaturaDetayEkle(grup, QueryG, CurrentRef());
      OlaylariIsle();
    }
    // The last group has no following number to set it off, so it is sent here.
    if (devam && !grup.Detaylar.isEmpty())
      FaturaKaydiGonder(Sender, grup, FaturaTrh);
  } catch (const EKorError& e) {
    Medula3LogYaz(KorUserMessage(e));
  }
  LogSonu(QStringLiteral("***** FATURA KAYIT İŞLEMİ SONU *****"));
  StatusBar->clearMessage();
  DBGrid->setUpdatesEnabled(true);
  GridAlinanHizmet->setUpdatesEnabled(true);
  // The service rows were not loaded during the loop, so the grid is now matched to the current
  // admission.
  AlinanHizmetYukle(CurrentRef());
  IslemYapiliyor = false;
  QApplication::restoreOverrideCursor();
}

// An error is logged with the group's first reference and follow-up number and goes no further, so
// the caller can carry on with the next group.
void TFormMedula3G::FaturaKaydiGonder(QObject* Sender, Medula3Servis::TFaturaGrubu& Grup, QDate FaturaTrh)
{
  const bool fatura = Sender == ActionFaturalandir || Sender == ActionFaturalandirTek;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  HataYakala(On(Grup.IlkRef) + QStringLiteral("  ") + Grup.IlkTakipNo + QStringLiteral("  "),
             [&] { Medula3Servis::FaturaKaydiGonder(*Dm(), *HTTPRIOFatura, Grup, fatura, FaturaTrh, Gunluk()); });
  QApplication::restoreOverrideCursor();
}

// ---- reading an invoice back -------------------------------------------------------

void TFormMedula3G::ActionFaturaOkuTekExecute(QObject* Sender)
{
  QString no;
  if (Sender == ActionFaturaOkuToplu) {
    no = OdakMetni("MEDULA_FATURA_TESLIM_NO");
    // A blank or non-numeric delivery number converts to 0, and the batch passes over that
    // admission without a log line.
    if (no.trimmed().toInt() == 0)
      return;
  } else {
    // While the batch runs, the flag in the action's data is 1. Pressing the single action then
    // reads nothing itself but clears the flag, which ends ListeyiGez before its next row.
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
  const QDateTime trh =
      QueryG.Active() && !QueryG.IsEmpty() ? QueryG.FieldByName(QStringLiteral("MEDULA_FATURA_TRH")).AsDateTime() : QDateTime();
  HataYakala(SifirOnEk(), [&] { Medula3Servis::FaturaOku(*Dm(), *HTTPRIOFatura, no, trh, Gunluk()); });
  LogSonu(QStringLiteral("***** FATURA OKUMA İŞLEMİ SONU *****"));
  QApplication::restoreOverrideCursor();
}

void TFormMedula3G::ListeyiGez(TTopluIslem& Toplu, const char* Alan, const std::function<bool()>& Devam,
                               const std::function<void()>& Adim)
{
  // Walks the list from its first row and calls Adim where the column Alan holds a value. Devam is
  // asked before each row, so a stop takes effect between rows. The row is made current first
  // because the steps read their number through OdakMetni.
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
  // This batch keeps its running state in the action's data instead of IslemYapiliyor; the single
  // reading looks at the same value.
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
    // Called from the batch there is no question and no test for a second press, since the batch
    // has done both.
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
  HataYakala(SifirOnEk(), [&] { Medula3Servis::FaturaIptal(*Dm(), *HTTPRIOFatura, no, Gunluk()); });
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
