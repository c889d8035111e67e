#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

class TDM;

// The steps of an admission's MEDULA state (TBL_HSTKABUL.MEDULA_AKTARIM: 0 "Hiç aktarılmamış",
// 1 "Aktarılmış", 2 "Hatalı", 3 "Faturalanmış", 9 "Faturalanmayacak"; Null on a row never
// given one). Each step starts only from the states the list in MedulaAktarim.cpp allows and
// leaves one state; the protocol correction screen alone sets the column by hand.
enum class TMedulaAdimi {
  HizmetKaydiBasarili,       // MEDULA 3 service registration answered "0000"
  HizmetKaydiHatali,         // MEDULA 3 service registration answered another code
  GunlukKayitBasarili,       // the daily service sending answered 0
  GunlukKayitHatali,         // the daily service sending answered another code
  Medula2Aktarildi,          // MEDULA 2 payment transfer or payment control succeeded
  Medula2AktarimReddedildi,  // MEDULA 2 payment transfer refused
  Medula2KontrolReddedildi,  // MEDULA 2 payment control refused
  KayitIptalEdildi,          // services cancelled, none registered under the follow-up, or the follow-up not on MEDULA
  TakipOkunduFaturali,       // the follow-up read back with an invoice delivery number
  TakipOkunduFaturasiz,      // the follow-up read back without one
  Faturalandi,               // invoiced at MEDULA, or its invoice read back
  FaturaIptalEdildi,         // its MEDULA invoice cancelled
  TakipSilindi,              // its follow-up deleted at MEDULA
};

// Whether the step may start from the state.
bool MedulaAktarimIzinli(TMedulaAdimi Adim, const QVariant& Simdiki);
// The state the step leaves (Null for a deleted follow-up) when it may start from Simdiki;
// raises EKorError naming the protocol (Ref, when given), its state and the step when not.
QVariant MedulaAktarimSonraki(TMedulaAdimi Adim, const QVariant& Simdiki, int Ref = 0);

// Takes the admissions the condition finds (SQL over TBL_HSTKABUL's columns, its "?" markers
// bound to KosulDegerleri) through the step, at one nested level: every row's state is checked
// first and the whole step is refused when one of them may not take it; then one statement
// sets MEDULA_AKTARIM and the other columns given. Gives the number of admissions.
int MedulaAktarimYaz(TDM& Dm, TMedulaAdimi Adim, const QString& Kosul, const QVariantList& KosulDegerleri,
                     const QStringList& Alanlar = {}, const QVariantList& Degerler = {});
