#pragma once
#include "KorFillers.h"

#include <QStringList>
#include <QTime>

class QDateEdit;
class QWidget;

// The code lists of appointments and sessions (TBL_RANDEVU), each text with its stored value.
const TKorSecenekler& IslemTurleri();      // TIP: "Muayene" 0, "Fizik Tedavi" 1, "Diyaliz" 2, "Aşı" 3
const TKorSecenekler& RandevuDurumlari();  // DURUM: "0: Bekliyor" … "5: İptal", no 3
const TKorSecenekler& GelisNedenleri();    // GEL_NEDEN: "Muayene" 0 … "Radyoloji" 3
// The text of a value of one of the lists; empty outside it.
QString ListeMetni(const TKorSecenekler& Liste, int Deger);
// A code column's text in SQL from one of the lists (the program's own texts).
QString KodMetniSql(const QString& Sutun, const TKorSecenekler& Liste);
// A stored or typed "hh:mm"; raises the Turkish error naming the field when it is no time.
QTime SaatOku(const QString& Saat, const QString& Alan);
