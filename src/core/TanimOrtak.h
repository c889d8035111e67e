#pragma once
#include <QAnyStringView>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QDateTime;
class QTimer;

class EKorError;
class QColor;
class QModelIndex;
class QAction;
class QComboBox;
class QDateTimeEdit;
class QDateEdit;
class QDate;
class QToolButton;
class QLineEdit;
class QWidget;
class TFormQueryF;
class TFormQueryG;
class TKorDM;
class TKorQuery;
class TKorTable;

// Pieces the definition screens share: code-list boxes and the columns of their lists.

// The first item of a code-list box that clears its column; its value is a null that the
// field link stores as Null, and the box shows the same text when the column is Null.
QString SecilmemisText();
// Fills a box: item i shows Satirlar[i] and stores Degerler[i] (its position when Degerler
// is empty, for the lists indexed by value); empty texts are skipped. Values of another
// count than the texts are refused. Secilmemis puts "<Seçilmemiş>" first.
void KodKutusuDoldur(QComboBox* Box, const QStringList& Satirlar, const QVariantList& Degerler, bool Secilmemis);
// Fills a box from a table (text column, value column, optional condition and order).
void KodKutusuDBDoldur(TKorDM& Dm, QComboBox* Box, const QString& TableName, const QString& ValueField,
                       const QString& AckField, const QString& Kosullar, const QString& Siralama, bool Secilmemis);
// The record states of the staff, the services and the service groups ("Durum", "Kayıt
// Durumu"): the code list's rows of type 102 in their order, or, where the centre holds none,
// the states the tables' own rules know: 0 a row in use (the one searches and new rows take),
// 1 a row no longer in use.
struct TKayitDurumlari {
  QStringList Metinler;
  QVariantList Degerler;
};
TKayitDurumlari KayitDurumlari(TKorDM& Dm);
// A record-state box filled with those states.
void KayitDurumuKutusu(TKorDM& Dm, QComboBox* Box);
QComboBox* KodKutusu(QWidget* Parent, const char* Name, const QStringList& Satirlar, const QVariantList& Degerler,
                     bool Secilmemis);

struct TSutun;
// A column of a list: its field, its caption (empty: read but hidden) and its designed width
// (0: the grid's own).
struct TListeSutunu {
  QString Alan;
  QString Baslik;
  int Genislik = 0;
  TListeSutunu(QAnyStringView Alan, QAnyStringView Baslik, int Genislik = 0);
  TListeSutunu(const TSutun& Sutun);
};
// The list shows the columns with a caption, in this order, at their designed widths when the
// columns first come (a user's stored layout follows); every other column of its query stays
// available but hidden.
void ListeSutunlari(TFormQueryG* G, const QList<TListeSutunu>& Sutunlar);
// A column that shows a code as the text of a code list (the value's position when Degerler
// is empty), or any value through a formatter of its own.
void SutunKodListesi(TFormQueryG* G, const QString& Field, const QStringList& Satirlar, const QVariantList& Degerler = {});
void SutunBicimi(TFormQueryG* G, const QString& Field, std::function<QString(const QVariant&)> Bicim);
// The widths of a list's columns, set again whenever the list is read anew.
void SutunGenislikleri(TFormQueryG* G, const QList<QPair<QString, int>>& Genislikler);
// The background of a grid row (an invalid colour: the grid's own), asked per cell.
void SatirRengiVer(TFormQueryG* G, std::function<QColor(const QModelIndex&)> Renk);
// A whole number with the thousands separator ("12.500").
QString BinlikAyrac(const QVariant& v);

// Typed letters become Turkish capitals (i: İ, ı: I) as they are typed.
void BuyukHarfKutusu(QLineEdit* Edit);
// The program's own texts of a list, as written in the source.
QStringList Metinler(std::initializer_list<const char*> l);
// Whether a date is given in a box whose first day stands for "no date" (KorTarihKutusuYeni).
bool TarihVar(const QDateEdit* Kutu);
// The text a user is shown for a failure: the database's own message where there is one.
QString HataMetni(const EKorError& e);
// The next key of the table written with six digits ("000123"): the code a new row is numbered with.
QString AltiHaneliNumara(int Ref);

// "Numara Ver": on a new row only, the next key of the table becomes the row's key and,
// written with six digits, its code (KOD).
void NumaraVer(TFormQueryF* F);
// Runs Is at a nested transaction level of its own: committed when it ends, rolled back and
// its error shown when it fails (false then).
bool IcIslemdeYap(TKorDM* Dm, const std::function<void()>& Is);
// The "..." button beside a box that runs the action; F4 on the box presses it (KorKutuDugmesi).
QToolButton* UcNoktaDugmesi(QWidget* Parent, QAction* Action, const char* Name, QWidget* Kutu);
// Whether another row of the table (another REF; a new row has none) holds the value.
// The typed search of a list: a one-second tick ("Timer1", on the box's owner) starts with the
// first key; a tick that finds the last key older than PauseMs runs Search. LastKey is the
// caller's, so the search can clear it when it runs.
QTimer* YazmaBeklemesi(QWidget* Owner, QLineEdit* Edit, QDateTime& LastKey, int PauseMs, std::function<void()> Search);

bool BaskaSatirdaVar(TKorDM& Dm, const QString& Table, const QString& Field, const QVariant& Value, const QVariant& Ref);

// Writes an edit screen's row through a query of its own on the template's table, inside the
// caller's transaction: a new row whole (its key drawn as SafePost draws it), a stored row
// (Ref) only in the columns changed on the screen, over what others stored since. Ayarla may
// set more columns before the post. Gives the key the row was stored with; the screen's row
// stays as typed, so a failure leaves it for another try.
int SatiriAyriYaz(TKorDM& Dm, const TKorTable& Sablon, TKorQuery& Satir, int Ref,
                  const std::function<void(TKorQuery&)>& Ayarla = {});
