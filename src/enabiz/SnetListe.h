#pragma once
#include <QHash>
#include <QString>
#include <QStyledItemDelegate>
#include <functional>

class QBoxLayout;
class QDateEdit;
class QPlainTextEdit;
class QTableView;
class TDM;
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
// Shows only the captioned columns, sized to their contents, each code column by its name
// (delegates by caption).
void SutunlariGoster(QTableView* Grid, const QHash<QString, QStyledItemDelegate*>& Adlar);
// The visit record of an admission through the registry, shown modally; IslemAyrintisi
// opens it on its "İşlem Ayrıntısı" page.
void ProtokolAc(QWidget* Sahip, TDM* DM, int HstKabulRef, bool IslemAyrintisi);
// A line of the log memo: the time "hh:mm:ss", a blank and the text; pending window
// messages are processed.
void MemoyaYaz(QPlainTextEdit* Memo, const QString& Text);
// A second press while a batch runs stops it after the current row: the flag is cleared,
// "İşlem durduruldu!" logged and shown. False when no batch runs.
bool Durdur(bool& IslemYapiliyor, const std::function<void(const QString&)>& Log);
// A message in double quotes, as the logs write errors.
QString Tirnakli(const QString& s);

}  // namespace SnetListe
