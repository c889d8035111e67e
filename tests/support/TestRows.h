#pragma once
// Rows a test adds as the program's screens add them: through the table's template in the
// data module (KayitEkle), so a new row first takes the table's starting values, then the
// values the test gives, and is stored through the table's checks and derived columns (an
// admission's department, doctor, social security and patient must be there; an invoice's
// amounts are rounded to the cent and its state starts open). A row the rules would refuse
// (an older installation's data, a row broken on purpose) is written by hand with Exec.
//
//   const int hizmet = TestRows::Service(*m_dm, grup, QStringLiteral("T100"), QStringLiteral("TEST MUAYENE"),
//                                        {{QStringLiteral("KISAYOL"), QStringLiteral("MU")}});
//   const int kabul = TestRows::Admission(*m_dm, hasta, doktor, bolum, sgk, gun);
//   const int fatura = TestRows::Invoice(*m_dm, 7, kabul, {{QStringLiteral("FISNO"), QStringLiteral("00000001")}});
//
// Each returns the row's key: the REF given among the values, or a new one.
#include "DM.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

namespace TestRows {

// Column values of a row, in the order they are set.
using TValues = QList<std::pair<QString, QVariant>>;

// A new row of the template's table.
inline int Row(TDM& dm, const TKorTable& tmpl, const TValues& values)
{
  QStringList fields;
  QVariantList given;
  for (const auto& [field, value] : values) {
    fields << field;
    given << value;
  }
  return dm.KayitEkle(tmpl, fields, given);
}

// A service of a group, with its code and name.
inline int Service(TDM& dm, const QVariant& group, const QString& code, const QString& name, const TValues& more = {})
{
  return Row(dm, dm.Hizmet,
             TValues{{QStringLiteral("HIZMET_GRUP_REF"), group}, {QStringLiteral("KOD"), code}, {QStringLiteral("ACK"), name}} +
                 more);
}

// An admission of a patient by a doctor of a department under a social security, on a day
// (its date and time; SAAT is the time as "hh:mm").
inline int Admission(TDM& dm, const QVariant& patient, const QVariant& doctor, const QVariant& department,
                     const QVariant& socialSecurity, const QDateTime& when, const TValues& more = {})
{
  return Row(dm, dm.HstKabul,
             TValues{{QStringLiteral("KIMLIK_REF"), patient},
                     {QStringLiteral("DOKTOR_REF"), doctor},
                     {QStringLiteral("BOLUM_REF"), department},
                     {QStringLiteral("SOS_GUV_REF"), socialSecurity},
                     {QStringLiteral("TRH"), when},
                     {QStringLiteral("SAAT"), when.time().toString(QStringLiteral("hh:mm"))}} +
                 more);
}

// An invoice of a kind (TIPI), of an admission or of none (a null admission).
inline int Invoice(TDM& dm, int kind, const QVariant& admission, const TValues& more = {})
{
  return Row(dm, dm.Fatura, TValues{{QStringLiteral("TIPI"), kind}, {QStringLiteral("HSTKABUL_REF"), admission}} + more);
}

}  // namespace TestRows
