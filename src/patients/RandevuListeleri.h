#pragma once
#include <QStringList>

// The code lists of appointments and sessions (TBL_RANDEVU), by their stored value; an empty
// text is a value that is not used.
const QStringList& IslemTurleri();     // TIP: "Muayene" 0, "Fizik Tedavi" 1, "Diyaliz" 2, "Aşı" 3
const QStringList& RandevuDurumlari(); // DURUM: "0: Bekliyor" … "5: İptal", no 3
const QStringList& GelisNedenleri();   // GEL_NEDEN: "Muayene" 0 … "Radyoloji" 3
// The text of a value of one of the lists; empty outside it.
QString ListeMetni(const QStringList& Liste, int Deger);
