// The grid header's own measures: a column without a width of its own fits its values as its
// cell draws them, whichever column is the last one, the one the header stretches.
#include "KorGridHeader.h"
#include "KorStil.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QImage>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

namespace {
// Shows a code as its word, as the definition lists' code columns do.
class TKodAdi : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
  {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data().toInt() == 1)
      option->text = QStringLiteral("Kulak Burun Boğaz Hastalıkları");
  }
};

// A grid's picture with cells of every kind its lists have: numbers to the right, Turkish
// names, a text too long for its column, an empty cell, a bold footer on its own colour, a
// coloured text, a check box; a selected row and the current cell, or the whole grid disabled.
QImage HucreResmi(int hal)
{
  QStandardItemModel m(12, 5);
  for (int r = 0; r < 12; ++r) {
    m.setItem(r, 0, new QStandardItem(QString::number(1000 + 37 * r)));
    m.setItem(r, 1, new QStandardItem(QStringLiteral("İSMAİL ÖZDEMİR ığüşöç %1").arg(r)));
    auto* tutar = new QStandardItem(QStringLiteral("%1,50").arg(1234 * r));
    tutar->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m.setItem(r, 2, tutar);
    m.setItem(r, 3, new QStandardItem(r % 3 ? QStringLiteral("Sütununa sığmayan uzun bir açıklama %1").arg(r) : QString()));
    auto* son = new QStandardItem(QStringLiteral("Toplam"));
    if (r % 4 == 0) {
      QFont f;
      f.setBold(true);
      son->setFont(f);
      son->setBackground(QColor(0xe4, 0xe4, 0xe4));
    }
    if (r % 5 == 0)
      son->setForeground(Qt::red);
    if (r == 7) {
      son->setCheckable(true);
      son->setCheckState(Qt::Checked);
    }
    son->setTextAlignment(r % 3 == 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    m.setItem(r, 4, son);
  }
  QTableView v;
  v.setModel(&m);
  v.setAlternatingRowColors(true);
  v.setSelectionBehavior(QAbstractItemView::SelectRows);
  v.setColumnWidth(1, 230);
  v.setColumnWidth(3, 140);
  v.resize(800, 320);
  v.setEnabled(hal != 2);
  v.show();
  if (hal == 1) {
    v.setFocus();
    v.selectRow(3);
    v.setCurrentIndex(m.index(5, 2));
  }
  return v.grab().toImage();
}

// A grid of three columns on the header, its last section stretched, shown.
struct TIzgara {
  QStandardItemModel Model{3, 3};
  QTableView Grid;
  TIzgara()
  {
    Grid.setHorizontalHeader(new TKorGridHeader(Qt::Horizontal, &Grid));
    Grid.horizontalHeader()->setStretchLastSection(true);
    Grid.horizontalHeader()->setSectionsMovable(true);
    Model.setHorizontalHeaderLabels({QStringLiteral("Kod"), QStringLiteral("Ad"), QStringLiteral("Klinik")});
    for (int r = 0; r < 3; ++r) {
      Model.setItem(r, 0, new QStandardItem(QString::number(r)));
      Model.setItem(r, 1, new QStandardItem(QStringLiteral("Ali")));
      Model.setItem(r, 2, new QStandardItem(QStringLiteral("Fiziksel Tıp ve Rehabilitasyon Kliniği")));
    }
    Grid.setModel(&Model);
    Grid.resize(900, 300);
    Grid.show();
  }
  int Gerek(int r, int c) const { return Grid.sizeHintForIndex(Model.index(r, c)).width() + 1; }
};

// A list read anew as the data model reads it: one reset, its columns known by their fields.
class TOkunanListe : public QAbstractTableModel {
public:
  void Oku(const QStringList& alanlar)
  {
    beginResetModel();
    m_alanlar = alanlar;
    endResetModel();
  }
  int rowCount(const QModelIndex& p = {}) const override { return p.isValid() || m_alanlar.isEmpty() ? 0 : 3; }
  int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(m_alanlar.size()); }
  QVariant data(const QModelIndex& i, int role) const override
  {
    return role == Qt::DisplayRole ? QVariant(m_alanlar.value(i.column()) + QString::number(i.row())) : QVariant();
  }
  QVariant headerData(int s, Qt::Orientation o, int role) const override
  {
    if (o != Qt::Horizontal || s < 0 || s >= m_alanlar.size())
      return QAbstractTableModel::headerData(s, o, role);
    if (role == TKorGridHeader::FieldNameRole)
      return m_alanlar[s];
    return role == Qt::DisplayRole ? QVariant(m_alanlar[s].toUpper()) : QVariant();
  }

private:
  QStringList m_alanlar;
};

// The shown columns by field in their order, each with its width; the hidden ones after them.
QStringList Gorunen(const QHeaderView* h)
{
  QStringList r, gizli;
  for (int v = 0; v < h->count(); ++v) {
    const int c = h->logicalIndex(v);
    const QString ad = h->model()->headerData(c, Qt::Horizontal, TKorGridHeader::FieldNameRole).toString();
    if (h->isSectionHidden(c))
      gizli << ad;
    else
      r << ad + QLatin1Char(':') + QString::number(h->sectionSize(c));
  }
  std::sort(gizli.begin(), gizli.end());
  return r << gizli;
}
}  // namespace

class test_korgridheader : public QObject {
  Q_OBJECT
private slots:
  // A code column shown as its words through its delegate: as wide as the longest word, not
  // as its stored code.
  void codeColumnFitsItsWords()
  {
    TIzgara t;
    t.Grid.setItemDelegateForColumn(0, new TKodAdi(&t.Grid));
    QVERIFY(QTest::qWaitForWindowExposed(&t.Grid));
    QTRY_VERIFY(t.Grid.columnWidth(0) >= t.Gerek(1, 0));
  }
  // The last column moved to the front (as a drag does) fits its values like any other, and
  // so does the one stretched in its place where the others leave it no room.
  void movedLastColumnFitsItsValues()
  {
    TIzgara t;
    QVERIFY(QTest::qWaitForWindowExposed(&t.Grid));
    QHeaderView* h = t.Grid.horizontalHeader();
    h->resizeSection(2, h->defaultSectionSize());
    h->moveSection(h->visualIndex(2), 0);
    QTRY_VERIFY(h->sectionSize(2) >= t.Gerek(0, 2));
    // The grid narrowed until the stretched "Ad" has no room: its value still reads whole.
    t.Model.setItem(0, 1, new QStandardItem(QStringLiteral("Muhammed Mustafa Abdurrahman")));
    t.Grid.resize(h->sectionSize(2) + h->sectionSize(0) + 20, 300);
    QTRY_VERIFY(h->sectionSize(1) >= t.Gerek(0, 1));
  }
  // A layout stored over another number of columns (the list's query has changed since)
  // is not given: its widths would fall on other columns. One of the same columns is.
  void layoutOfOtherColumnsIsNotGiven_data()
  {
    QTest::addColumn<int>("sutunlar");  // columns of the grid the layout was stored from
    QTest::addColumn<bool>("verilir");
    QTest::newRow("one column fewer") << 2 << false;
    QTest::newRow("one column more") << 4 << false;
    QTest::newRow("the same columns") << 3 << true;
  }
  void layoutOfOtherColumnsIsNotGiven()
  {
    QFETCH(int, sutunlar);
    QFETCH(bool, verilir);
    QStandardItemModel eski(1, sutunlar);
    QTableView eskiIzgara;
    eskiIzgara.setModel(&eski);
    eskiIzgara.horizontalHeader()->resizeSection(1, 333);
    const QByteArray duzen = eskiIzgara.horizontalHeader()->saveState();
    TIzgara t;
    QHeaderView* h = t.Grid.horizontalHeader();
    const int once = h->sectionSize(1);
    QCOMPARE(KorSutunDuzeniUyar(h, duzen), verilir);
    QCOMPARE(KorSutunDuzeniVer(h, duzen), verilir);
    QCOMPARE(h->count(), 3);
    QCOMPARE(h->sectionSize(1), verilir ? 333 : once);
  }

  // The columns are the user's over every reading of the list: after a search that changed
  // nothing, what the user then does (a column widened, moved, hidden, shown, a sort) holds
  // over the next search, is what the list stores once its query is closed, and comes back
  // by the columns' names when they come in another order.
  void layoutHoldsOverReadings_data()
  {
    QTest::addColumn<int>("eylem");
    QTest::newRow("nothing") << 0;
    QTest::newRow("a column widened") << 1;
    QTest::newRow("a column moved") << 2;
    QTest::newRow("a column hidden") << 3;
    QTest::newRow("a hidden column shown") << 4;
    QTest::newRow("sorted by a column") << 5;
  }
  void layoutHoldsOverReadings()
  {
    QFETCH(int, eylem);
    const QStringList alanlar{QStringLiteral("ref"), QStringLiteral("adi"), QStringLiteral("soyadi"),
                              QStringLiteral("tckimlik"), QStringLiteral("aciklama")};
    TOkunanListe m;
    QTableView g;
    auto* h = new TKorGridHeader(Qt::Horizontal, &g);
    g.setHorizontalHeader(h);
    h->setSectionsMovable(true);
    h->setSortIndicatorShown(true);
    g.setModel(&m);
    g.resize(900, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    m.Oku(alanlar);
    h->resizeSection(1, 150);
    h->setSectionHidden(4, true);
    m.Oku(alanlar);  // a search after a search
    QCoreApplication::sendPostedEvents();
    switch (eylem) {
    case 1: h->resizeSection(2, h->sectionSize(2) + 61); break;
    case 2: h->moveSection(h->visualIndex(3), 0); break;
    case 3: h->setSectionHidden(1, true); break;
    case 4: h->setSectionHidden(4, false); break;
    case 5: h->setSortIndicator(2, Qt::DescendingOrder); break;
    default: break;
    }
    QCoreApplication::sendPostedEvents();
    const QStringList kullanici = Gorunen(h);
    const QByteArray duzen = h->saveState();
    m.Oku(alanlar);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(Gorunen(h), kullanici);
    QCOMPARE(h->saveState(), duzen);
    m.Oku({});  // the query closed
    QCOMPARE(KorSutunDuzeni(h), duzen);
    QStringList ters = alanlar;
    std::reverse(ters.begin(), ters.end());
    m.Oku(ters);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(Gorunen(h), kullanici);
    m.Oku(alanlar);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(Gorunen(h), kullanici);
  }

  // The program's style draws a grid's cells of one line itself, laying their text out once:
  // they look exactly as the base style draws them, in every state.
  void cellsLookAsTheBaseStyleDrawsThem()
  {
    const QString ad = QApplication::style()->name();
    const auto geri = qScopeGuard([ad] { QApplication::setStyle(QStyleFactory::create(ad)); });
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));
    QList<QImage> taban;
    for (int hal = 0; hal < 3; ++hal)
      taban << HucreResmi(hal);
    KorStilKur();
    for (int hal = 0; hal < 3; ++hal)
      QCOMPARE(HucreResmi(hal), taban[hal]);
  }
};

QTEST_MAIN(test_korgridheader)
#include "test_korgridheader.moc"
