#include "KorGroupModel.h"

#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>

namespace {
// Rows of (department, amount, count); the amount column carries money, the count whole numbers.
struct TGroupRow {
  const char* Bolum;
  double Tutar;
  int Adet;
};

void Fill(QStandardItemModel& m, const QList<TGroupRow>& rows)
{
  m.clear();
  m.setHorizontalHeaderLabels({QStringLiteral("Bölüm"), QStringLiteral("Tutar"), QStringLiteral("Adet")});
  for (const TGroupRow& r : rows) {
    auto* b = new QStandardItem;
    if (r.Bolum)
      b->setData(QString::fromUtf8(r.Bolum), Qt::EditRole);
    auto* t = new QStandardItem;
    t->setData(r.Tutar, Qt::EditRole);
    auto* a = new QStandardItem;
    a->setData(r.Adet, Qt::EditRole);
    m.appendRow({b, t, a});
  }
}

// The grid as a person reads it: one line a row, "kind|cell|cell|cell".
QStringList Shown(const TKorGroupModel& g)
{
  static const char* kinds[] = {"D", "H", "F", "T"};
  QStringList r;
  for (int row = 0; row < g.rowCount(); ++row) {
    QStringList cells{QString::fromLatin1(kinds[g.index(row, 0).data(TKorGroupModel::RowKindRole).toInt()])};
    for (int c = 0; c < g.columnCount(); ++c)
      cells << g.index(row, c).data().toString();
    r << cells.join(QLatin1Char('|'));
  }
  return r;
}

const QList<TGroupRow> kRows = {
    {"KBB", 100.5, 1}, {"ÇOCUK", 40, 2}, {"KBB", 20, 3}, {nullptr, 5, 1}, {"ÇOCUK", 10, 1}, {"İÇ HASTALIKLARI", 7.25, 4}};
}  // namespace

class TestKorGroupModel : public QObject {
  Q_OBJECT
private slots:
  void layouts_data()
  {
    QTest::addColumn<int>("group");
    QTest::addColumn<QList<int>>("sums");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("plain rows") << -1 << QList<int>{}
                                << QStringList{"D|KBB|100.5|1", "D|ÇOCUK|40|2", "D|KBB|20|3", "D||5|1", "D|ÇOCUK|10|1",
                                               "D|İÇ HASTALIKLARI|7.25|4"};
    // Groups in Turkish order, the empty value first; rows keep their order inside a group.
    QTest::newRow("groups with footers and the total")
        << 0 << QList<int>{1, 2}
        << QStringList{"H|Bölüm: (boş) (1)||", "D||5|1", "F|Toplam|5,00|1",
                       "H|Bölüm: ÇOCUK (2)||", "D|ÇOCUK|40|2", "D|ÇOCUK|10|1", "F|Toplam|50,00|3",
                       "H|Bölüm: İÇ HASTALIKLARI (1)||", "D|İÇ HASTALIKLARI|7.25|4", "F|Toplam|7,25|4",
                       "H|Bölüm: KBB (2)||", "D|KBB|100.5|1", "D|KBB|20|3", "F|Toplam|120,50|4",
                       "T|Genel Toplam|182,75|12"};
    QTest::newRow("groups without totals") << 0 << QList<int>{}
                                           << QStringList{"H|Bölüm: (boş) (1)||", "D||5|1", "H|Bölüm: ÇOCUK (2)||",
                                                          "D|ÇOCUK|40|2", "D|ÇOCUK|10|1", "H|Bölüm: İÇ HASTALIKLARI (1)||",
                                                          "D|İÇ HASTALIKLARI|7.25|4", "H|Bölüm: KBB (2)||", "D|KBB|100.5|1",
                                                          "D|KBB|20|3"};
    QTest::newRow("totals alone") << -1 << QList<int>{2}
                                  << QStringList{"D|KBB|100.5|1", "D|ÇOCUK|40|2", "D|KBB|20|3", "D||5|1", "D|ÇOCUK|10|1",
                                                 "D|İÇ HASTALIKLARI|7.25|4", "T|Genel Toplam||12"};
  }
  void layouts()
  {
    QFETCH(int, group);
    QFETCH(QList<int>, sums);
    QFETCH(QStringList, shown);
    QStandardItemModel m;
    Fill(m, kRows);
    TKorGroupModel g;
    g.setSourceModel(&m);
    g.SetGrouping(group, sums);
    QCOMPARE(Shown(g), shown);
    // Data rows lead back to their rows below, group rows to none.
    for (int r = 0; r < g.rowCount(); ++r) {
      const QModelIndex s = g.mapToSource(g.index(r, 1));
      QCOMPARE(s.isValid(), g.RowKind(r) == TKorGroupModel::rkData);
      if (s.isValid())
        QCOMPARE(g.mapFromSource(s).row(), r);
    }
    QCOMPARE(g.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Tutar"));
  }

  // "Kapat" leaves the group rows and the total; "Hepsini Aç" brings every row back. A group
  // opened alone stays open, the others closed, when the rows are grouped again.
  void collapseAndExpand()
  {
    QStandardItemModel m;
    Fill(m, kRows);
    TKorGroupModel g;
    g.setSourceModel(&m);
    g.SetGrouping(0, {1, 2});
    g.CollapseAll();
    QCOMPARE(Shown(g), (QStringList{"H|Bölüm: (boş) (1)||", "H|Bölüm: ÇOCUK (2)||", "H|Bölüm: İÇ HASTALIKLARI (1)||",
                                    "H|Bölüm: KBB (2)||", "T|Genel Toplam|182,75|12"}));
    QVERIFY(!g.mapFromSource(m.index(0, 1)).isValid());
    QVERIFY(!g.Expanded(1));
    g.SetExpanded(1, true);
    const QStringList biri{"H|Bölüm: (boş) (1)||", "H|Bölüm: ÇOCUK (2)||", "D|ÇOCUK|40|2", "D|ÇOCUK|10|1", "F|Toplam|50,00|3",
                           "H|Bölüm: İÇ HASTALIKLARI (1)||", "H|Bölüm: KBB (2)||", "T|Genel Toplam|182,75|12"};
    QCOMPARE(Shown(g), biri);
    QCOMPARE(g.mapFromSource(m.index(4, 1)).row(), 3);
    // The grouping it has, given again (after every reading): nothing changes, no reset.
    QSignalSpy yeniden(&g, &QAbstractItemModel::modelReset);
    g.SetGrouping(0, {1, 2});
    QCOMPARE(yeniden.count(), 0);
    QCOMPARE(Shown(g), biri);
    g.SetGrouping(0, {1});
    QCOMPARE(yeniden.count(), 1);
    QCOMPARE(Shown(g).size(), biri.size());  // a new grouping of the same column: as collapsed as it was
    g.SetGrouping(0, {1, 2});
    g.ExpandAll();
    QCOMPARE(Shown(g).size(), 15);
    QVERIFY(g.Expanded(0) && g.Expanded(3));
  }

  void sortKeepsGroupsAndCurrentRow()
  {
    QStandardItemModel m;
    Fill(m, kRows);
    QSortFilterProxyModel sort;
    sort.setSourceModel(&m);
    TKorGroupModel g;
    g.setSourceModel(&sort);
    g.SetGrouping(0, {1});
    // The current row is the KBB row of 20.
    int at = -1;
    for (int r = 0; r < g.rowCount(); ++r)
      if (g.index(r, 1).data().toString() == QStringLiteral("20"))
        at = r;
    QPersistentModelIndex current(g.index(at, 1));
    g.sort(1, Qt::AscendingOrder);  // through to the sort below
    QCOMPARE(Shown(g).mid(10, 4), (QStringList{"H|Bölüm: KBB (2)||", "D|KBB|20|3", "D|KBB|100.5|1", "F|Toplam|120,50|"}));
    QVERIFY(current.isValid());
    QCOMPARE(current.row(), 11);
    QCOMPARE(current.data().toString(), QStringLiteral("20"));
  }

  void changedValueRegroups()
  {
    QStandardItemModel m;
    Fill(m, kRows);
    TKorGroupModel g;
    g.setSourceModel(&m);
    g.SetGrouping(0, {1});
    m.item(0, 0)->setData(QStringLiteral("ÇOCUK"), Qt::EditRole);  // the KBB row of 100.5 moves
    QCOMPARE(g.GroupCount(), 4);
    QCOMPARE(g.GroupRowCount(1), 3);
    QCOMPARE(g.Total(1, 1), 150.5);
    QCOMPARE(g.Total(-1, 1), 182.75);
    m.item(4, 1)->setData(12.0, Qt::EditRole);  // an amount changes its footer
    QCOMPARE(g.Total(1, 1), 152.5);
    m.removeRow(3);  // the empty group goes
    QCOMPARE(g.GroupCount(), 3);
    QCOMPARE(g.index(0, 0).data().toString(), QStringLiteral("Bölüm: ÇOCUK (3)"));
  }
};

QTEST_MAIN(TestKorGroupModel)
#include "test_korgroupmodel.moc"
