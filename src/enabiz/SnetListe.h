#pragma once
#include "Orj.h"

#include <QHash>
#include <QList>
#include <QVariantMap>
#include <QString>
#include <QStyledItemDelegate>
#include <functional>
#include <utility>
#include <vector>

class QBoxLayout;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QTableView;
class TDM;
class TKorDataSet;
class TFormQueryG;

// What the two examination sending lists (SağlıkNet2 and e-Nabız) share: the grid's shown
// columns, the code columns by name, the date boxes of the filter panel and the log memo
// under the grid.
namespace SnetListe {

// The list of examination lines: the service lines whose package state is "Ana Muayene
// (Protokol Üret)" between :TARIH1 (included) and :TARIH2 (excluded), by date and key, with
// the columns of the line, its admission, patient, doctor, department and social security
// that the requests read. EkSutunlar (", ..." after the common columns) and EkKosul
// ("and ...") are the program's own fragments. MSVS_TIP takes the definition's type first.
QString ListeSql(const QString& EkSutunlar, const QString& EkKosul);

// The columns the grid shows, with their captions, in order.
const std::vector<std::pair<const char*, const char*>>& Sutunlar();

// A code column shown by its name.
class TAdGosterici : public QStyledItemDelegate {
public:
  TAdGosterici(QObject* parent, std::function<QString(int)> ad) : QStyledItemDelegate(parent), m_ad(std::move(ad)) {}
  QString displayText(const QVariant& v, const QLocale& l) const override;

private:
  std::function<QString(int)> m_ad;
};

// A captioned date box (today) on the filter panel.
QDateEdit* TarihKutusu(QWidget* Panel, QBoxLayout* Yerlesim, const QString& Baslik, const char* Ad);
// The log memo under the list's grid, behind a splitter.
QPlainTextEdit* LogAlani(TFormQueryG& Liste);
// The read-only log memo of a sending screen.
QPlainTextEdit* LogKutusu(QWidget* Parent);
// Puts the list grid and the panes below it into one vertical splitter in the grid's place,
// each with its stretch (the grid's first).
void AltaBol(QTableView* Grid, const QList<QWidget*>& Alttakiler, const QList<int>& Paylar);
// A footer under a grid counting the rows of its model ("12 Kayıt" with Birim "Kayıt"),
// kept up to date as the rows change. The grid must sit in a splitter or a box layout.
QLabel* SatirSayaci(QTableView* Grid, const QString& Birim, const char* Ad);
// Shows only the captioned columns, sized to their contents, each code column by its name
// (delegates by caption).
void SutunlariGoster(QTableView* Grid, const QHash<QString, QStyledItemDelegate*>& Adlar);
// The grid shows only the columns of a list (field, caption), in the list's order, each code
// column through its delegate (by field); the captions were given to the grid's model.
using TSutunlar = std::vector<std::pair<const char*, const char*>>;
void SutunlariGoster(QTableView* Grid, const TSutunlar& Sutunlar, const QHash<QString, QStyledItemDelegate*>& Kodlar = {});
// The visit record of an admission through the registry, shown modally on its
// "İşlem Ayrıntısı" page.
void ProtokolAc(QWidget* Sahip, TDM* DM, int HstKabulRef);
// A line of the log memo: the time "hh:mm:ss", a blank and the text; while a batch of its
// screen runs the screen is painted (the user's presses wait).
void MemoyaYaz(QPlainTextEdit* Memo, const QString& Text);
// An action of the screen run while its batch runs (by code: the presses are held back by the
// guard) stops the batch after the current row: true then. False when no batch runs.
bool Durdur(TFormOrj* Ekran, const bool& IslemYapiliyor);
// At a stopped batch's end: how far it got, logged and shown ("İşlem durduruldu! 3 / 10 kayıt
// işlendi."). Nothing when it was not stopped.
void DurdurulduysaSoyle(const TFormOrj::TTopluIslem& Toplu, const std::function<void(const QString&)>& Log);
// A message in double quotes, as the logs write errors.
QString Tirnakli(const QString& s);

// The current row of a dataset by its column names in upper case, as the writers read them.
QVariantMap SatirDegerleri(TKorDataSet& DataSet);
// A batch over a list inside its screen's guard Toplu: from its current row while Calisiyor
// stays set (a stop clears it), pending window messages first (Toplu's screen's), then the
// row's work; the guard is told the rows done of those from the current one on. An error of a
// row is logged as "Hata oluştu: " and the quoted message, and the walk goes on. Bitti is told
// the rows done (tests press again there); Tek stops after the first row.
void SatirlariGez(TFormOrj::TTopluIslem& Toplu, TKorDataSet& Liste, const bool& Calisiyor, bool Tek,
                  const std::function<void()>& Satir, const std::function<void(const QString&)>& Log,
                  const std::function<void(int)>& Bitti);
// The caption of a code of the line code lists (SNetSabitListeleri) by its column.
std::function<QString(int)> KodAdi(const QString& Alan);
// Opens the help document of the settings with the shell; false when none is set.
bool YardimAc();

}  // namespace SnetListe
