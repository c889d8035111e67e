#pragma once
// What the diabetes follow-up tests share: the data module on the schema, staff and drugs,
// pickers that hand back a chosen key, and a stored form with its four lists.
#include "DM.h"
#include "ScreenRegistry.h"
#include "TestSql.h"

#include <QDateTime>
#include <QWidget>

namespace DiyabetTestVerisi {

// Two doctors (the second with a branch longer than the list keeps) and two drugs.
inline void Tanimlar(TDM& dm)
{
  Exec(dm, QStringLiteral("DELETE FROM TBL_PERSONEL"));
  Exec(dm, QStringLiteral("DELETE FROM TBL_ILAC_TANIM"));
  Exec(dm, QStringLiteral("INSERT INTO TBL_PERSONEL (REF, ADISOYADI, SOYADI, BRANS, SICILNO, GOREVI) VALUES "
                          "(501, 'AYŞE', 'ÇELİK', '1500', 'D-501', 'Uzman'), (502, 'MEHMET', 'ÖZ', 'DAHİLİYE', 'D-502', 'Uzman')"));
  Exec(dm, QStringLiteral("INSERT INTO TBL_ILAC_TANIM (REF, ADI, BARKOD) VALUES "
                          "(701, 'GLİKOFAJ 1000 MG', '8699001'), (702, 'İNSÜLİN KALEM', '8699002')"));
}

// A picker that hands back the key in *Anahtar (its list class registered as a screen).
inline void SahtePicker(const QString& Ad, const QString& Liste, int* Anahtar, const QString* Kod = nullptr)
{
  if (!TScreenRegistry::Has(Liste))
    TScreenRegistry::Register(Liste, [](QWidget* o) { return new QWidget(o); });
  TPickerRegistry::Register(Ad, Liste, [Anahtar, Kod](QVariant& v, int, const QString&) {
    if (*Anahtar <= 0)
      return 2;
    v = Kod ? QVariantList{*Anahtar, *Kod, QStringLiteral("açıklama")} : QVariantList{*Anahtar};
    return 1;
  });
}

// A stored form of the identity number on the date with one row in each list.
inline int Form(TDM& dm, int Ref, const QString& Tc, const QDate& Vizite, const QString& TakipFormuNo = {})
{
  Exec(dm, QStringLiteral("INSERT INTO TBL_DIYABETTAKIP (REF, TCKIMLIK, ADI, SOYADI, CEPTEL, PROTOKOL_NO, VIZITE_TRH, "
                          "CINSIYET, IKAMET_TURU, TANI, TANI_TRH, EGITIM_BIREYSEL_SAY, EGITIM_GRUP_SAY, EGITIM_DM_ALMIS, "
                          "TIBBI_BESLENME, EGZERSIZ, BASVURU_NEDENI, GLUKO_METRE, SISTOLIK_KAN_BASINCI, DIYASTOLIK_KAN_BASINCI, "
                          "BOY, KILO, VKI, HBA1C, ANTIGAD, EKG, GOZ_MUAYENESI, INSULIN_POMPASI, TAKIP_FORMU_NO, MEDULA_DURUM, "
                          "KAN_SEKERI, ALT) VALUES (?, ?, 'ŞÜKRÜ', 'GÜNEŞ', '5321112233', 'P-1', ?, 'E', 2, 'E11.9', ?, 3, 1, 'E', 1, "
                          "2, 2, 'V', 130, 85, 172, 80.5, 27.2, 6.5, 'N', 1, 2, 'Y', ?, ?, 4, 22.5)"),
       {Ref, Tc, QDateTime(Vizite, QTime(0, 0)), QDateTime(QDate(2020, 3, 1), QTime(0, 0)),
        TakipFormuNo.isEmpty() ? QVariant() : QVariant(TakipFormuNo), TakipFormuNo.isEmpty() ? QVariant() : QVariant(1)});
  Exec(dm, QStringLiteral("INSERT INTO TBL_DIYABETTAKIP_DOKTOR (REF, DIYABETTAKIP_REF, SIRA, PERSONEL_REF, BRANS, DM_EGITIM) "
                          "VALUES (?, ?, 1, 501, '1500', 'E')"),
       {Ref * 10 + 1, Ref});
  Exec(dm, QStringLiteral("INSERT INTO TBL_DIYABETTAKIP_HASTALIK (REF, DIYABETTAKIP_REF, SIRA, HASTALIK_KODU, HASTALIK_ADI, "
                          "DIGER_HASTALIK_ICD) VALUES (?, ?, 1, 0, 'Diğer hastalık', 'I10')"),
       {Ref * 10 + 2, Ref});
  Exec(dm, QStringLiteral("INSERT INTO TBL_DIYABETTAKIP_ALISKANLIK (REF, DIYABETTAKIP_REF, SIRA, ALISKANLIK_KODU, ALISKANLIK_ACK) "
                          "VALUES (?, ?, 1, 1, '1: Sigara')"),
       {Ref * 10 + 3, Ref});
  Exec(dm, QStringLiteral("INSERT INTO TBL_DIYABETTAKIP_ILAC (REF, DIYABETTAKIP_REF, SIRA, BARKOD, GUNLUK_DOZ, ILAC_REF, ILAC_ADI) "
                          "VALUES (?, ?, 1, '8699001', '2x1', 701, 'GLİKOFAJ 1000 MG')"),
       {Ref * 10 + 4, Ref});
  return Ref;
}

inline void Temizle(TDM& dm)
{
  for (const char* t : {"TBL_DIYABETTAKIP_DOKTOR", "TBL_DIYABETTAKIP_HASTALIK", "TBL_DIYABETTAKIP_ALISKANLIK",
                        "TBL_DIYABETTAKIP_ILAC", "TBL_DIYABETTAKIP"})
    Exec(dm, QStringLiteral("DELETE FROM ") + QLatin1String(t));
}

}  // namespace DiyabetTestVerisi
