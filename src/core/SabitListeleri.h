#pragma once
#include <QString>
#include <QStringList>

// The program's fixed code lists, by group number: reports read them through SabitAck, the
// screens fill their choices from the same lists. Entries count from 0; an empty text is an
// unused code.
enum TSabitTur {
  SabitTurHizmetSinifi = 1,
  SabitTurGelisNedeniRevir = 3,
  SabitTurKanGrubu = 4,
  SabitTurGelisNedeni = 5,  // group 2 holds the same list
  SabitTurCinsiyet = 6,
  SabitTurRandevuDurum = 7,
  SabitTurSeansTip = 8,
  SabitTurPersonelTip = 9,
  SabitTurOdemeTur = 10,
  SabitTurCHIslemTip = 11,
  SabitTurMedeniHal = 12,
  SabitTurCalismaDurum = 13,
  SabitTurIlacTanimTip = 14,
  SabitTurFaturaTuru = 15,
  SabitTurTaniTuru = 16,
  SabitTurFtrVucutBolgesi = 17,
};

// The list of a group; empty for a group that has none.
const QStringList& SabitListe(int Grup);
// Entry Deger of group Grup; empty outside the list. Group 10 names a code that only a join
// with its table can show.
QString SabitAck(int Grup, int Deger);

#include <QList>
#include <QVariant>

// One entry of a choice list: the value stored (a number or a code text) and its caption.
struct TSabitSecenek {
  QVariant Deger;
  QString Ack;
};
using TSabitSecenekler = QList<TSabitSecenek>;

// The report kinds, twelve texts indexed 0 to 11; 0, 3 and 4 are empty (kinds 3 and 4, the
// occupational-disease and illness reports, have no text of their own).
const QStringList& RaporTurleri();
// The choice lists of the medical report by the column they fill: TEDAVI_RAPOR_TURU,
// FTR_VUCUT_BOLGESI_KODU (group 17's regions), ESWT_VUCUT_BOLGESI_KODU (regions 11 to 23),
// FTR_TEDAVI_TURU, DUZENLEME_TURU, RAPOR_DURUMU, PROVIZYON_TIPI, MEDULA_DURUM, the IGR_
// columns, KULLANIM_DOZ_BIRIM, KULLANIM_PERIYOT_BIRIM, MALZEME_TURU and DOKTOR_TIP (the
// committee doctor's TIP). Empty for any other name.
const TSabitSecenekler& RaporSabitListeleri(const QString& Alan);

// The SağlıkNet and e-Nabız lists of a service line, by the column they fill: the MSVS
// package types (MSVS_TIP, valued by the type number, captioned with its two-digit code),
// the sending states (MSVS_DURUM, SNET_DURUM, SNET_DURUM_GI), the package states
// (MSVS_PAKET_DURUM), the line codes (SNET_SINIF, SNET_MESAI, SNET_EVDE, SNET_KESI_DETAY,
// SNET_AML_KLINIK_DET, SNET_KESI_ORANI, SNET_MUAYENE_TURU, SNET_VS_KODU) and the sex of a
// patient (CINSIYET). Empty for any other name.
const TSabitSecenekler& SNetSabitListeleri(const QString& Alan);
// The ten sending states indexed by their value (0 "Gönderilmemiş", 2 "Gönderilmiş",
// 9 "Gönderilmeyecek", the others empty).
const QStringList& MsvsGonderimDurumlari();
// The name of an MSVS package type ("Muayene" for 7); empty for an unknown type.
QString MsvsTipAdi(int Tip);
// The MEDULA send states of a service line indexed by their value 0 to 10 (0 "Planlanmış",
// 1 "Gönderilmemiş", 3 "Hatalı", 5 "Gönderilmiş", 7 "Faturalanmış", 10 "Gönderilmeyecek",
// the others empty).
const QStringList& MedulaDurumlari();
// Of a list indexed by value, the entries with a text, for a choice: their texts, and their
// values in the same order.
QStringList DoluMetinler(const QStringList& DegereGore);
QVariantList DoluDegerler(const QStringList& DegereGore);
