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
