#pragma once

#include <QHash>
#include <QHeaderView>
#include <QList>
#include <QMetaObject>
#include <QSet>
#include <QString>

#include <functional>

class QTableView;

// A grid header that keeps its size between readings of the same columns. Qt forgets the
// size whenever the model is reset and measures every caption's text again; a list read
// anew at each search pays that on every search although its captions never change.
// Every shown section is at least as wide as its caption, whatever width a list gives it.
// The columns are the grid's, not its query's: which are shown, their order, widths and
// resize modes hold over every new reading, also one after the query was closed (Qt forgets
// them all then) or one whose columns come in another order; each column is known by its
// field's name.
class TKorGridHeader : public QHeaderView {
public:
  // The role in which a model answers a column's field name (the grid data model does).
  static constexpr int FieldNameRole = Qt::UserRole + 41;
  explicit TKorGridHeader(Qt::Orientation orientation, QWidget* parent = nullptr);
  QSize sizeHint() const override;
  void setModel(QAbstractItemModel* model) override;
  // A screen's design of the columns (which show, their order, widths and modes): applied
  // once, at the first reading that has columns (at once when the grid has them already),
  // never again at a later reading over what the user made of them since. A named design is
  // taken once whatever number of times it is given (a screen that gives it after each search).
  void Tasarim(std::function<void()> Uygula, const QString& Ad = {});
  // The width the caption of the section needs.
  int CaptionWidth(int logicalIndex) const;
  int ValuesWidth(int logicalIndex) const;  // the widest cell of the first rows, as its delegate draws it
  // The layout to store: the sections' own while the grid has its columns, else the last
  // they had (a list whose query was closed before its screen went keeps its user's layout).
  QByteArray Duzen() const;

protected:
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

private:
  struct TSutunDurumu {
    bool Gizli = false;
    int Genislik = 0;
    int Sira = 0;
    QHeaderView::ResizeMode Kip = QHeaderView::Interactive;
  };
  QStringList HamAdlar() const;
  static QStringList Anahtarlar(const QStringList& Ham);
  QStringList Anahtarlar() const { return Anahtarlar(HamAdlar()); }
  QList<int> Oz() const;
  void DuzeniAl();
  void DuzeniVer();
  void TasarimlariUygula();
  QList<std::function<void()>> m_tasarimlar;  // the designs still to apply
  QSet<QString> m_tasarimAdlari;              // the named designs given
  QHash<QString, int> m_tasarimBoyu;          // the columns' widths as the design gave them, by key
  bool m_degerlerBekliyor = false;            // the first rows after a design are still to come
  QList<QMetaObject::Connection> m_baglantilar;
  QStringList m_anahtarlar;   // the columns' keys by logical index before the reading
  QStringList m_hamAdlar;     // what the keys above were made of, as the model named the columns
  bool m_adlarEskidi = true;  // the model may name its columns otherwise since the keys were made
  QList<int> m_oz;            // what the sections were as the layout below was taken (see Oz)
  QByteArray m_sonDuzen;      // the sections' state before the last reading that had columns
  QHash<QString, TSutunDurumu> m_duzen;
  size_t Key() const;
  void FitLater();
  void FitCaptions();
  bool m_fitPending = false;
};

// Gives the grid the header above (before its header's settings are made): a grid whose
// columns a screen designs once keeps them over every reading of its rows.
TKorGridHeader* KorSutunDuzeniTutan(QTableView* Grid);
// A read-only grid of whole rows, one chosen at a time, without row numbers, its last
// column stretched and its actions as its context menu: the list of a service's answers.
QTableView* KorSonucIzgarasi(QWidget* Parent, const QString& Name);
// The screen's column design of the grid, applied once by its header (above).
void KorSutunTasarimi(QTableView* Grid, std::function<void()> Uygula, const QString& Ad = {});
// The columns of a grid whose rows a screen writes itself, fitted to their contents at the
// first call that finds rows, never again over what the user made of them since.
void KorSutunlariBirKezSigdir(QTableView* Grid);
// The layout of a grid's columns to store (of any header: the one above keeps it while its
// query is closed); empty when the header has no columns to store.
QByteArray KorSutunDuzeni(const QHeaderView* Header);
// Whether a stored layout fits the header: not one of no columns at all (stored from a
// closed list), not one of another number of columns than the header's model has (stored
// before the list's query changed).
bool KorSutunDuzeniUyar(const QHeaderView* Header, const QByteArray& Duzen);
// Gives a stored layout back to the header when it fits; else the header keeps its columns
// as designed. False when it gave nothing.
bool KorSutunDuzeniVer(QHeaderView* Header, const QByteArray& Duzen);
// How many columns a stored layout holds; -1 when it is unreadable.
int KorSutunDuzeniSayisi(const QByteArray& Duzen);
