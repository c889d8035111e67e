#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <memory>
#include <optional>

class TDM;
class TKorDataSet;
class TKorQuery;

// Letters of a discharge-summary text as MEDULA counts them: a line break is two.
int EpikrizHarfSayisi(const QString& Metin);

// The examination record's work apart from its screen: the statements of its lists, the book
// number, the letter counter, the patient's features shown, the copied discharge summary, the
// services and drugs added as lines of the admission, and a lab result written to its line.
namespace PoliklinikIslem {

// The statements of the record's lists. The patient (parameter KIMLIKREF) with its age YAS;
// the admission's lines (HSTKABULREF) and the patient's lab lines (KIMLIKREF), each with the
// service's lab ranges, unit, group and device; the patient's features (KART_REF); the
// admission's sessions (HSTKABULREF).
QString KimlikSql();
QString AlinanHizmetSql();
QString TahlilSql();
QString OzelliklerSql();
QString SeansSql();

// The nine headed memos' columns, in the order of their headings 1 to 9, and the ten texts a
// discharge summary copies (the nine and the doctor's notes).
extern const std::array<const char*, 9> MemoAlanlari;
extern const std::array<const char*, 10> EpikrizAlanlari;

// The next number of the department's book in the admission's year (its day, or the
// server's when it has none), written to DEFTER_KAYIT_NO; none, with nothing written, when
// the admission has no department.
std::optional<int> DefterNoVer(TDM& dm, TKorDataSet& HstKabul);

// The letter counter over the nine memos' texts: its text, and whether it is past what MEDULA
// takes (1,000 letters).
int ToplamHarf(const QStringList& Metinler);
QString HarfSayisiMetni(int Toplam);
bool HarfSiniriAsildi(int Toplam);

// The features of the patient shown at once (OTOMATIK_GOSTER 1) as one line:
// "name (code) = value", two spaces apart.
QString OzellikMesaji(TKorDataSet& Ozellikler);

// The discharge summary of the older follow-up the admission is tied to, copied as texts into
// the admission row (put in edit, not posted); the warning when there is nothing to copy
// (nothing changes then), empty when copied.
QString EpikrizKopyala(TDM& dm, TKorDataSet& HstKabul);

// The patient row read is a man's, or has no sex: the men's lab ranges apply.
bool Erkek(TKorDataSet& Kimlik);
// The lines' total and count, as the services tab's footer shows them.
QString ToplamMetni(TKorDataSet& Satirlar);

// The services searched for the admission: the one service HizmetRef (1 or more), else by
// "+shortcut" or by text, priced by the admission's social-security price type on its day;
// Hizmet is opened on them.
void HizmetSorgusu(TDM& dm, TKorDataSet& HstKabul, const QString& AramaStr, int HizmetRef, TKorQuery& Hizmet);
// One line appended to Satirlar from the current service of Hizmet, priced and posted through
// the line's rules with its lab sub-results in one transaction. A failure raises with nothing
// stored and the line cancelled.
void HizmetSatiriEkle(TDM& dm, TKorQuery& Satirlar, TKorDataSet& Hizmet, TKorDataSet& HstKabul, TKorDataSet& Kimlik);
// The drugs and materials searched: the one IlacRef (1 or more), else those whose name, active
// ingredient, code or barcode holds the text.
std::unique_ptr<TKorQuery> IlacSorgusu(TDM& dm, const QString& AramaStr, int IlacRef);
// One drug or material line appended to Satirlar from the current row of Ilac, posted through
// the line's rules (no price; its consumption line). A failure raises with the line cancelled.
void IlacSatiriEkle(TDM& dm, TKorQuery& Satirlar, TKorDataSet& Ilac, TKorDataSet& HstKabul);

// A lab result typed for row Satir of the lab lines: flagged high or low by the range of the
// patient's sex in its test's display pattern, stored on the line through its rules and kept
// in the row shown. A failure raises with the row shown unchanged.
void TahlilSonucuYaz(TDM& dm, TKorDataSet& Tahlil, int Satir, const QString& Sonuc, bool Erkek);

// A line of radiology (its images and report open from it).
bool RadyolojiSatiri(TKorDataSet& Satir);
// The accession number the viewer is given: the line's own, else its key.
QString Accession(TKorDataSet& Satir);
// A line whose detail screen opens (classes 0 to 11).
bool AyrintisiAcilir(TKorDataSet& Satir);

}  // namespace PoliklinikIslem
