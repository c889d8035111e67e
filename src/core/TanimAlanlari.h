#pragma once
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;
class TFormQueryF;
class TKorDM;

// Pieces the definition edit screens build their forms from: an editor bound to a column
// of the screen's row, added to the form with its caption.

// A line edit named "DBEdit" + field.
QLineEdit* TanimEdit(TFormQueryF* f, QFormLayout* form, const QString& caption, const QString& field);
// A code box named "cxDBImageComboBox" + field (not filled).
QComboBox* TanimCombo(TFormQueryF* f, QFormLayout* form, const QString& caption, const QString& field);
// Rows of a table (value, text, optional condition and order), "<Seçilmemiş>" first when asked.
// The box's bound field is not touched: the caller shows the row again (Refresh).
void TabloyaGoreDoldur(TKorDM& dm, QComboBox* combo, const QString& table, const QString& valueField,
                       const QString& textField, const QString& condition, const QString& order, bool secilmemis);
// A "..." button beside an editor, on one row of the form.
QToolButton* UcNoktaSatiri(QFormLayout* form, const QString& caption, QWidget* editor, const QString& hint);
// The link to the SağlıkNet code tables: opens the address of the setting SNet_Skrs3_Url.
QLabel* SNetKodLinki(QWidget* parent, const QString& text);

class TFormQueryG;
struct TSutun {
  const char* Alan;
  const char* Baslik;  // empty: a hidden column
  int Genislik = 0;    // the designed width; 0: the grid's own
};
class QColor;
class QTableView;
class TKorDataSet;
// The colour of an admission's row in a list: yellow for a control visit (an earlier
// follow-up number), else aqua for day treatment; invalid for the others.
QColor ProtokolRengi(const TKorDataSet& DataSet, int Row);
// A grid over the dataset shows only the given columns, in their order, at their designed
// widths; the others are hidden.
void GorunenSutunlar(QTableView* Grid, const TKorDataSet& DataSet, const TSutun* Sutunlar, int Adet);
template <int N>
void GorunenSutunlar(QTableView* Grid, const TKorDataSet& DataSet, const TSutun (&Sutunlar)[N])
{
  GorunenSutunlar(Grid, DataSet, Sutunlar, N);
}

// Two line edits on one row of the form, bound to two columns.
void TanimEditCift(TFormQueryF* f, QFormLayout* form, const QString& caption, const QString& field1,
                   const QString& field2);

// A credential the row keeps encrypted, for its masked box: the clear text, or empty when
// the stored text does not decrypt with this installation's pass phrase (the stored value
// then stays as it is unless a new one is typed).
QString SifreKutusuMetni(const QString& Saklanan);
// What the column stores for the text typed into such a box: Null for an empty box, else the
// cipher text. Raises EKorError when encryption fails.
QVariant SaklanacakSifre(const QString& Yazilan);

// Runs the work at one nested transaction level of dm: committed when it ends, rolled back
// whole and re-raised when it fails.
void TekIslemde(TKorDM& dm, const std::function<void()>& work);

class TKorConnection;
// A text for a row written directly (without a dataset): raises a message naming the table
// and column when it is longer than the column takes.
QString SutunaSigdir(TKorConnection& Cnn, const QString& Tablo, const QString& Alan, const QString& Deger);
