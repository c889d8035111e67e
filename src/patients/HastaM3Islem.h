#pragma once
#include "ProvizyonIstek.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class TDM;
class TKorDataSet;
class TKorQuery;

// The visit record's work apart from its screen: the statements of its lists, the book number
// and the revisit count, what the admission takes from the patient's file, the department's
// defaults, and the MEDULA provision (its checks, its request, the call and its answer
// written to the admission row).
namespace HastaM3Islem {

// The statements of the record's lists: the patient (parameter KIMLIKREF) with its address,
// unit, social security, age and the features shown at the opening as one line
// (OZELLIK_MESAJI); the patient's features (KART_REF); the admission's sessions
// (HSTKABULREF); the departments, the doctors (with ADSOY) and the social securities.
QString KimlikSql();
QString OzelliklerSql();
QString SeansSql();
QString BolumSql();
QString DoktorSql();
QString SosyalGuvenceSql();

// The departments' names, and the names of the staff at work, by key, as the lines show them.
QHash<int, QString> BolumAdlari(TKorDataSet& Bolumler);
QHash<int, QString> PersonelAdlari(TKorDataSet& Doktorlar);
// The institution unit of the admission (BIRIM_REF): its key and name; none without one.
std::optional<std::pair<QVariant, QString>> Birim(TDM& dm, TKorDataSet& HstKabul);

// The next number of the doctor's book in the admission's year, written to DEFTER_KAYIT_NO;
// none, with nothing written, when the admission has no department.
std::optional<int> DefterNoVer(TDM& dm, TKorDataSet& HstKabul);
// The patient's other admissions in the ten days up to this one's day, whatever their state.
int TekrarGelisSayisi(TDM& dm, TKorDataSet& HstKabul);

// The warning asking for the patient's missing name, surname, address or telephone; empty
// when the file has them.
QString EksikKimlikUyarisi(TKorDataSet& Kimlik);
// The admission's empty columns take the patient's values (unit, social security and its
// numbers, working status, kinship, identity number, histories).
void KimliktenTamamla(TKorDataSet& HstKabul, TKorDataSet& Kimlik);

// The department's default diagnoses (codes split at ";" and ","), and the service a new
// admission of it takes: its control service on a follow-up of an older one, else its own;
// 0 for none. A physical-therapy department offers its planning and report.
QStringList VarsayilanIcdKodlari(const QString& VarsayilanIcd);
int VarsayilanHizmet(TKorDataSet& Bolum, TKorDataSet& HstKabul);
bool FizikTedaviBolumu(TKorDataSet& Bolum);

// The MEDULA code of the admission's social security (SosyalGuvenceler moved to its row),
// empty when it has none; with a follow-up number the provision's fields are locked.
QString MedulaKodu(TKorQuery& SosyalGuvenceler, TKorDataSet& HstKabul);
bool ProvizyonKilitli(const QString& MedulaKodu, TKorDataSet& HstKabul);

// The checks before a provision, on the admission's social security (SosyalGuvenceler moved to
// its row): a refusal raises with its message; true when the patient had one within a quarter
// of an hour before Simdi, which only a user of kind 2 may take again, after a question.
bool ProvizyonOnKontrol(TDM& dm, TKorDataSet& HstKabul, TKorQuery& SosyalGuvenceler, int UserType, const QDateTime& Simdi);

// What the request takes beyond the admission row, from the rows of its social security,
// department and patient (the patient may be empty).
Provizyon::TIstekBilgisi IstekBilgisi(TKorDataSet& HstKabul, TKorDataSet& SosyalGuvence, TKorDataSet& Bolum,
                                      TKorDataSet& Kimlik);

// The outcome of a provision written to the admission row (put in edit, not posted).
struct TProvizyonSonucu {
  QString Uyari;                  // what MEDULA warned of; empty when nothing
  bool TakipGuncellendi = false;  // "1163": only the follow-up number MEDULA holds was written
};
// The request built from the admission, sent (at most three attempts) and its answer written:
// the application and follow-up numbers, the time (Simdi) and the follow-up asked about; on
// "1163" the follow-up number MEDULA names, when the admission has none. A failed call or a
// refusing answer raises with nothing written.
TProvizyonSonucu ProvizyonAl(Soap::TSoapClient& Client, bool KDS, TKorDataSet& HstKabul,
                             const Provizyon::TIstekBilgisi& Bilgi, const QDateTime& Simdi);
// The answer written (the part of ProvizyonAl after the call).
TProvizyonSonucu CevapYaz(TKorDataSet& HstKabul, const hastaKabulIslemleriWS::provizyonGirisDVO& Giris,
                          const hastaKabulIslemleriWS::provizyonCevapDVO& Cevap, const QDateTime& Simdi);

}  // namespace HastaM3Islem
