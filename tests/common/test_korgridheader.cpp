// The grid header's own measures: a column without a width of its own fits its values as its
// cell draws them, whichever column is the last one, the one the header stretches.
#include "KorGridHeader.h"

#include <QApplication>
#include <QStandardItemModel>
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
};

QTEST_MAIN(test_korgridheader)
#include "test_korgridheader.moc"
