#pragma once
#include <QStyledItemDelegate>
#include <QVariantMap>

#include <QHash>
#include <functional>
#include <utility>
#include <vector>

class QBoxLayout;
class QDateEdit;
class QPlainTextEdit;
class QTableView;
class QWidget;
class TDM;
class TKorDataSet;

// What the screens of the state notifications share: a row as a map, the grids' columns, a
// code column shown by its name, the visit record of a row's admission and the help document.
namespace SnetEkran {

// The current row of a dataset by its column names in upper case, as the writers read them.
QVariantMap SatirDegerleri(TKorDataSet& DataSet);

// A code column shown by its name (the value itself when the code has none).
class TAdGosterici : public QStyledItemDelegate {
public:
  TAdGosterici(QObject* parent, std::function<QString(int)> ad) : QStyledItemDelegate(parent), m_ad(std::move(ad)) {}
  QString displayText(const QVariant& v, const QLocale& l) const override;

private:
  std::function<QString(int)> m_ad;
};

// The grid shows only the columns of the list (field, caption), in the list's order, each
// code column through its delegate; the captions were given to the grid's model.
using TSutunlar = std::vector<std::pair<const char*, const char*>>;
void SutunlariGoster(QTableView* Grid, const TSutunlar& Sutunlar, const QHash<QString, QStyledItemDelegate*>& Kodlar = {});

// A captioned date box of today added to a filter panel's row.
QDateEdit* TarihKutusu(QWidget* Panel, QBoxLayout* Satir, const QString& Baslik, const char* Ad);
// The read-only log memo of a sending screen.
QPlainTextEdit* LogKutusu(QWidget* Parent);
// Puts the list grid and the panes below it into one vertical splitter in the grid's place,
// each with its stretch (the grid's first).
void AltaBol(QTableView* Grid, const QList<QWidget*>& Alttakiler, const QList<int>& Paylar);

// A batch over a list: from its current row while Calisiyor stays set (a second press clears
// it), pending window messages first, then the row's work. An error of a row is logged as
// "Hata oluştu: " and the quoted message, and the walk goes on. Bitti is told the rows done
// (tests press again there); Tek stops after the first row.
void SatirlariGez(TKorDataSet& Liste, const bool& Calisiyor, bool Tek, const std::function<void()>& Satir,
                  const std::function<void(const QString&)>& Log, const std::function<void(int)>& Bitti);

// The caption of a code of the line code lists (SNetSabitListeleri) by its column.
std::function<QString(int)> KodAdi(const QString& Alan);

// Opens the visit record of the admission modally, at the tab of that caption when given.
void ProtokolAc(QWidget* Owner, TDM& Dm, int HstKabulRef, const QString& Sayfa = {});
// Opens the help document of the settings with the shell; false when none is set.
bool YardimAc();

}  // namespace SnetEkran
