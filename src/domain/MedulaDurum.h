#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class TDM;
class TKorDataSet;
class QDate;

// The MEDULA state of a line sent (TBL_ALINAN_HIZMET.MEDULA_DURUM and a diagnosis's
// TBL_TANILAR.MEDULA_DURUM: 0 "Planlanmış", 1 "Gönderilmemiş", 3 "Hatalı", 5 "Gönderilmiş",
// 7 "Faturalanmış", 10 "Gönderilmeyecek"; the older MEDULA 2 services write their own codes
// into it: 0 once sent, the refusal's error code, the payment state), with the sequence
// number MEDULA gave (MEDULA_ISLEM_SIRA) and its message (MEDULA_MESAJ). Each step lists once,
// in MedulaDurum.cpp, the states it starts from, the state it leaves and which of the two
// other columns it writes.
enum class TMedulaSatirAdimi {
  Medula2Aktarildi,    // MEDULA 2 payment transfer succeeded: 0
  Medula2Reddedildi,   // MEDULA 2 refused the line: its error code, number and message
  Medula2Odendi,       // MEDULA 2 payment control: the payment state and number, with the amount
  Kaydedildi,          // MEDULA 3 registered it (or had it already): 5, number and message
  KayitReddedildi,     // MEDULA 3 refused it: 3 with the message
  OkunduGonderilmis,   // read back before the invoice: 5, number and message
  OkunduFaturalanmis,  // read back after it: 7, number and message
  Faturalandi,         // its MEDULA 3 invoice read: 7, number, message emptied, with the amount
  FaturaTutariOkundu,  // a MEDULA 3 invoice read without invoicing: its state kept, number, message emptied, amount
  SatirIptalEdildi,    // the one line's registration cancelled: 1, number and message emptied
  KayitIptalEdildi,    // an admission's registration cancelled: its sent or never set lines to 1
  TakipSilindi,        // the follow-up deleted: the admission's lines from 3 on back to 1
  ElleDegistirildi,    // the operations screen's state menu: the state picked
};

// Whose lines a step writes: the services or the diagnoses.
enum class TMedulaSatirTablosu {
  Hizmet,
  Tani
};

// What a step writes besides its state: the state itself for the steps that take it from the
// answer or the user, the sequence number and the message for those that write them.
struct TMedulaSatirSonucu {
  QVariant Durum;
  QVariant SiraNo;
  QString Mesaj;
};

// Whether the step moves a line in the state (the lines it does not start from stay as they are).
bool MedulaSatirIzinli(TMedulaSatirAdimi Adim, const QVariant& Simdiki);

// Takes the lines the condition finds (SQL over the table's columns, its "?" markers bound to
// KosulDegerleri) through the step at one nested level: the lines the step starts from get its
// state and columns (and the other columns given); the others stay. Gives the number of lines
// changed. Raises when a step that takes its state from the caller is given none.
int MedulaSatirYaz(TDM& Dm, TMedulaSatirAdimi Adim, TMedulaSatirTablosu Tablo, const QString& Kosul,
                   const QVariantList& KosulDegerleri, const TMedulaSatirSonucu& Sonuc = {}, const QStringList& Alanlar = {},
                   const QVariantList& Degerler = {});

// The steps that come with the amount MEDULA pays for the line (Medula2Odendi, Faturalandi,
// FaturaTutariOkundu): the institution's share through the line's own rule, with the step's
// state and columns. False when the line is not there or the step does not start from its
// state; raises for a step that carries no amount.
bool MedulaSatirOdemesiYaz(TDM& Dm, TMedulaSatirAdimi Adim, int AlinanHizmetRef, double Tutar, const TMedulaSatirSonucu& Sonuc);

// The MEDULA columns of an admission that are not its transfer state (MedulaAktarim.h): the
// MEDULA 2 payment state (MEDULA_ODEME_DURUM: 0 "İlk kayıt", 1 "Hatasız", 2 "Hatalı",
// 3 "Faturalandı", 4 "Dönem sonlandırıldı", 5 "İncelendi"), the invoice and delivery numbers
// and the amount paid. Each step lists its columns once.
enum class TMedulaKabulAdimi {
  Medula2OdemeKontrolu,      // the payment control's answer: state, message, amount, delivery number
  Medula2IcmalFaturalandi,   // a summary invoice stored: invoice day, number, delivery number; state 3
  Medula2FaturaIptalEdildi,  // the summary invoice cancelled: invoice columns emptied; state 1
  Medula3TutarOkundu,        // a MEDULA 3 invoice read: the amount of the follow-up
};

// The columns the step writes from the caller's values, in their order.
QStringList MedulaKabulAlanlari(TMedulaKabulAdimi Adim);
// Writes the step on the admissions the condition finds, at one nested level; Degerler are the
// values of MedulaKabulAlanlari(Adim). Gives the number of admissions.
int MedulaKabulYaz(TDM& Dm, TMedulaKabulAdimi Adim, const QString& Kosul, const QVariantList& KosulDegerleri,
                   const QVariantList& Degerler = {});

// A follow-up read back from MEDULA into the admission in edit (Kabul, an admission data set
// borrowing the template): a new one is a closed visit of its registration day (closed, its
// discharge that day with code 2); every one takes the read's transfer step, Faturali when
// MEDULA holds an invoice delivery number for it.
void MedulaTakipOkunduKabul(TKorDataSet& Kabul, bool Yeni, const QDate& KayitTarihi, bool Faturali);

// A referral's MEDULA state (TBL_SEVK.MEDULA_DURUM: 0 not at MEDULA, 2 notified). A new
// referral starts at 0; a notification MEDULA took gives 2 with its referral follow-up number,
// its cancel 0 without one; both store the e-referral number and MEDULA's answer.
enum class TMedulaSevkAdimi {
  Bildirildi,   // the referral notified
  IptalEdildi,  // its notification cancelled
};

// The new referral in insert (Sevk, a data set borrowing the template) takes its starting state.
void MedulaSevkYeni(TKorDataSet& Sevk);
// The step on the referral Ref, through the template's rules.
void MedulaSevkYaz(TDM& Dm, TMedulaSevkAdimi Adim, int Ref, const QString& SevkTakipNo, const QString& EsevkNo,
                   const QString& SonucKod, const QString& SonucMesaj);
