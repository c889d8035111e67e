#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QAction;

namespace Soap {
class TSoapClient;
}

// What the diabetes follow-up screens share: the code lists of the form's columns and the
// connection of their MEDULA calls.
namespace DiyabetTakip {

// A column's code list: the texts shown and the values stored, in list order.
struct TKodListesi {
  QStringList Metinler;
  QVariantList Degerler;
  // The text of a stored value; empty for a value outside the list.
  QString Metin(const QVariant& Deger) const;
};
// The list of a form column (CINSIYET, IKAMET_TURU, ...) or of a detail column
// (HASTALIK_KODU, ALISKANLIK_KODU, DM_EGITIM); an empty list for any other name.
const TKodListesi& KodListesi(const QString& Alan);

// Runs Is when the action is triggered; an error it raises is shown in a message box.
void Eylem(QAction* Action, std::function<void()> Is);

// The HTTP side of a follow-up form call: basic credentials and UTF-8 announced.
void Baglan(Soap::TSoapClient& Istemci, const QString& Kullanici, const QString& Sifre);
// The result of a call: the code as MEDULA gave it and its message.
struct TSonuc {
  QString Kod;
  QString Mesaj;
};
// Deletes a follow-up form at MEDULA by its number: one call, without the security header,
// with the facility code M3_Tesis_Kodu and M3_Password on the HTTP side.
TSonuc MeduladanSil(Soap::TSoapClient& Istemci, const QString& TakipFormuNo);

// A MEDULA result code as a number: "0000" is 0, a text that is not a number -1.
qint64 SonucKodu(const QString& Kod);

}  // namespace DiyabetTakip
