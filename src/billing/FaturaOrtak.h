#pragma once
#include <QAbstractItemView>
#include <QSet>
#include <QVariantMap>
#include <QString>
#include <QStyledItemDelegate>
#include <functional>
#include <initializer_list>

class QDateEdit;
class QLayout;
class QPushButton;
class QTableView;
class QVBoxLayout;
class TDM;
class TKorDataModel;
class TKorDataSet;
class TKorQuery;
class TKorReport;

// What the invoice screens and their pickers share.
namespace FaturaOrtak {

// A number typed the Turkish way (KorSayiOku); false when the text is not one.
bool SayiOku(const QString& Metin, double& Deger);
// The one discount rule of the invoice screens: a rate from 0 to 100. An empty text is no
// discount; false when the text is not such a rate.
bool IndirimOraniOku(const QString& Metin, double& Oran);
bool IndirimOraniGecerli(double Oran);
// What a discount rate outside the rule is refused with.
QString IndirimHatasi();

// A grid shows an amount the Turkish way with this many decimals.
QString Tutar(double Deger, int Basamak = 2);

// Hides every column of the grid but the named ones, shows these in the given order with
// their captions (pairs of field and caption), then gives them their widths (Genislikler,
// when given). The order and widths are the grid's design for these columns, given once: the
// grid's header keeps the columns as the user sets them over every later reading.
void Sutunlar(QTableView* Grid, TKorDataModel* Model, const QList<QPair<QString, QString>>& Gorunen,
              std::function<void()> Genislikler = {});

// The list of a picker: whole rows, no typing, its cells drawn by a TFaturaHucre.
QTableView* SecimGrid(QWidget* Owner, TKorDataSet* DataSet, TKorDataModel*& Model,
                      QAbstractItemView::SelectionMode Secim = QAbstractItemView::SingleSelection);
QPushButton* Dugme(QWidget* Owner, const char* Name, const QString& Caption);
// The filter boxes with their buttons beside them, in one row of the screen.
void AramaSatiri(QVBoxLayout* Ana, QLayout* Kutular, std::initializer_list<QPushButton*> Dugmeler);
// The buttons at the bottom right of the screen.
void AltDugmeler(QVBoxLayout* Ana, std::initializer_list<QPushButton*> Dugmeler);
// The key of the list's current row, the cursor moved onto it; 0 when the list has none.
int SeciliRef(QTableView* Grid, TKorDataSet& DataSet);

// A date box of the billing screens ("dd.MM.yyyy" with its calendar). Bos: it may stay
// empty; its minimum then stands for "no date" and it starts empty.
QDateEdit* TarihKutusu(QWidget* Parent, const char* Name, bool Bos);
bool TarihBos(const QDateEdit* Kutu);  // an empty box of the kind above

// The Turkish begin-with search of a text column: "upper(Alan) LIKE upper(:Param)" with the
// typed text upper-cased the Turkish way and "%" after it (BaslarDegeri).
QString BaslarSarti(const QString& Alan, const QString& Param);
QString BaslarDegeri(const QString& Metin);

// The values as a PostgreSQL array text ("{\"A\",\"B\"}"), bound as one value and cast in the
// statement ("= ANY(CAST(:X AS text[]))"): a list of names never becomes SQL.
QString DiziMetni(const QStringList& Degerler);
// The keys of a comma-separated key list (an invoice's ICD_REF) as an integer array text;
// "{-1}" when it names none.
QString RefDizisi(const QString& Liste);

// "Tümünü Yazdır" of the invoice lists: the invoices (keys in list order) on one printer
// chosen once, before anything is written. Each takes, in a nested transaction of its own,
// FISNO = N in eight digits and YAZDIR + 1 (through the invoice template), is prepared by
// Hazirla (the report of that invoice, laid out; nullptr or a failed layout stops the run),
// sent, and its kind's counter raised to its last sheet; the transaction commits only once
// the invoice was sent, and N grows by its pages. A first number that is no whole number,
// a cancelled printer dialog, a failed invoice, or a number of its sheets that another
// invoice of the kind has (checked under the kind's counter lock) stop the run: the invoices
// before keep their numbers, that one and the rest stay as they were. Returns the number
// printed.
int TumunuYazdir(TDM& Dm, const QList<int>& Refler, const QString& IlkFisNo, QWidget* Parent,
                 const std::function<TKorReport*(int Ref)>& Hazirla);
// The same over every row of a list (REF and FISNO), in the list's order.
int TumunuYazdir(TDM& Dm, const TKorDataSet& Liste, QWidget* Parent, const std::function<TKorReport*(int Ref)>& Hazirla);
// Reopens a query on its new text with its values.
void SorguAc(TKorQuery& Sorgu, const QString& Sql, const QVariantMap& Degerler);

}  // namespace FaturaOrtak

// A grid's cells: the text a column shows (a code as its name, an amount with its
// decimals), which columns take typing, and what happens once a typed value is in the row.
class TFaturaHucre : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit TFaturaHucre(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
  QHash<int, std::function<QString(const QVariant&)>> Metin;  // by column
  QSet<int> Yazilir;                                          // columns that take typing
  QHash<int, Qt::Alignment> Hiza;                             // columns aligned otherwise
  QHash<int, QString> Sayisal;                                // columns that take a number, with the caption a message names
  QHash<int, int> Basamak;                                    // decimals a typed number of the column is kept with
  std::function<void()> Yazildi;                              // after a cell's value went in
  std::function<void(const QString&)> Hata;                   // a typed value that does not fit
  // Raises (EKorError) when the typed value, read, may not go into its cell; told by Hata.
  std::function<void(const QModelIndex&, const QVariant&)> Denetle;

  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};
