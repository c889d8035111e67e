#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QIODevice;
class TKorDM;
class TKorDataSet;
class TKorTable;

// Text, number and identity routines shared by every screen and report.

// Amounts in words. The Turkish forms join the words without blanks ("binİkiyüzElli");
// a negative amount is written with "Eksi" in front.
QString Yaziyla(long double Curr);
QString YaziylaPara(long double Curr, const QString& ParaBirim, const QString& KucukParaBirim);
QString YaziylaTL(long double Curr);
QString YaziylaUSD(long double Curr);
QString YaziylaEn(long double Curr);  // raises for amounts outside the 32-bit range
QString YaziylaParaEn(long double Curr, const QString& ParaBirim, const QString& KucukParaBirim);

// Age or duration as "y Yıl m Ay d Gün".
QString TarihFarkStr(const QDateTime& Tarih, const QDateTime& Bugun);
QString TarihFarkStr(const QDate& Tarih, const QDate& Bugun);

bool TCKimlikGecerli(const QString& TCKimlik);
bool IBANGecerli(const QString& AIban);
QString GetCheckDigit(const QString& Barcode);  // GS1 check digit; raises on a non-digit

// The serial number KacSeri steps after Simdiki: "FT000123", 1 -> "FT000124".
QString SonrakiSeri(const QString& Simdiki, int KacSeri);
// The next serial of the column among the values beginning with Deger; "1" when none.
QVariant OtomatikNo(TKorDM& dm, const QString& TableName, const QString& FieldName, const QString& Deger,
                    const QString& EkKosul = {});

QString AnsiUpperCaseTr(const QString& AText);
// Turkish letters as their Latin base letters, case kept (Ş as S, ı as i).
QString KorFoldTurkish(const QString& text);  // i -> İ, ı -> I, then upper case
// 1 title case, 2 upper case, 3 lower case, 4 title case with the surname in capitals.
QString IsimDuzelt(const QString& BirIsim, quint8 DuzeltmeTuru);
QString TelefonDuzelt(const QString& GelenNumara);  // "+90 (532) 123 45 67"
QString DosyaAdiDuzelt(const QString& BirIsim, quint8 DuzeltmeTuru = 0, quint8 MaxUzunluk = 0);
QString StrTemizle(const QString& Str1);  // A to Z and digits only

// Searching typed text. The pattern is the text in Turkish upper case with İ written as I
// (so that each I or İ matches any of I, İ, ı, i) and the typed "%", "_" and "\" escaped
// so that each matches itself; callers add their own wildcards around it.
QString SearchPatternText(const QString& AStr);
QString QuotedSearchStr(const QString& AStr);  // the pattern as a quoted SQL literal
// The condition that a column matches a pattern (a parameter mark or a literal):
// Turkish upper() of the column with İ folded into I, LIKE the pattern with its escape.
QString SearchLikeCondition(const QString& Column, const QString& Pattern);
// The folded column the condition compares, in the "C" collation so that a prefix search
// can use an index built on exactly this expression (the creation script's name indexes).
// "%1" stands for the column.
inline constexpr const char* SearchFoldedExpr = "(translate(upper(%1), 'İ', 'I')) COLLATE \"C\"";
QString SearchFolded(const QString& Column);
// The rows whose column, in the database's own order, lies from a text (a parameter mark or a
// literal) up to that text followed by U+FFFF, the character every collation sorts after all
// others: every value beginning with the text, found through a plain index on the column. It
// may also hold a value the collation only ranks alike (another form of a digit), so a caller
// that wants exactly the values beginning with the text adds its own test.
QString StartsWithRange(const QString& Column, const QString& Text);

QString QuotedSQLDate(const QDate& ADate);              // 'yyyymmdd'
QString QuotedSQLDateTime(const QDateTime& ADateTime);  // 'yyyy-mm-ddThh:nn:ss'
QString SQLFloatStr(double AFloat);                     // decimal point, never a comma

QString StringToHex(const QString& S);
QString HexToString(const QString& S);  // raises on a non-hexadecimal pair
QString IntListToComma(const QList<int>& IntList);

// Texts built from the current row of a dataset.
QString AlanBirlestir(TKorDataSet& DataSet, const QString& Gelen, const QString& AlanOnEki = {});
QString AlanBirlestirUtf8(TKorDataSet& DataSet, const QString& Gelen);
QString KayitDegisiklikList(TKorDM& dm, const QString& ATableName, TKorDataSet& Dataset,
                            const QStringList& FieldsExcluded = {});
QString KayitDegisiklikList(TKorDM& dm, const TKorTable& Orijinal, TKorDataSet& Dataset,
                            const QStringList& FieldsExcluded = {});
QString FieldDegerList(TKorDataSet& Dataset, const QStringList& FieldsExcluded = {});

// MD5 as 32 upper-case hexadecimal digits; a string is digested as its Turkish ANSI bytes.
QString MD5String(const QString& AString);
QString MD5Stream(QIODevice& AStream);

// Raises with a Turkish message naming the field when a text holds what the server cannot
// store: a NUL character or half of a surrogate pair (from a pasted text).
void KorMetinDenetle(const QString& caption, const QVariant& v);
// Raises with a Turkish message naming the field when a text is longer than the Genislik
// characters its column takes: a text is refused, never stored cut.
void KorUzunlukDenetle(const QString& caption, const QString& text, int Genislik);
// The text of a single-line box as it is stored: without the blanks around it (a line feed
// pasted at its end included). Raises with a Turkish message naming the box when a control
// character stays inside it (a tab, a pasted line feed, U+0001): no key of a single-line box
// types one, and the state services and printed forms take none.
QString KorSatirMetni(const QString& caption, const QString& text);

// The largest amount a number column takes: thirteen whole digits keep the cents of a
// stored double exact.
constexpr double KorSayiSiniri = 1e13;
