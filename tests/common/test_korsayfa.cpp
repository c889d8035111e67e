#include "KorDataM.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorGridHeader.h"
#include "KorGroupModel.h"
#include "KorPompa.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QIdentityProxyModel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>

// A long list read a page at a time: the first page, the rest as it is asked for (scrolling,
// Next, Last, Locate, everything that covers the whole list), its totals from one statement
// kept right through posts and deletes, and rows that change under it.
class TestKorSayfa : public QObject {
  Q_OBJECT
  TKorDM dm;
  static constexpr int kRows = 1000;

  QVariant scalar(const QString& sql) { return dm.AppConnection.Scalar(sql); }

  // The list in its order: by day (many rows a day), then by key.
  void pagedList(TKorQuery& q, int pageRows = 100)
  {
    q.Connection = &dm.AppConnection;
    q.Name = QStringLiteral("QSayfa");
    q.SQL = QStringLiteral("SELECT S.REF, S.TRH, S.ADI, S.TUTAR, S.GRUP FROM TBL_SAYFA S WHERE S.REF > :ALT AND ") +
            TKorQuery::kPageMark + QStringLiteral(" ORDER BY S.TRH, S.REF");
    q.SetParam(QStringLiteral("ALT"), 0);
    q.PageRows = pageRows;
    q.PageKeys = {{QStringLiteral("S.TRH"), QStringLiteral("TRH")}, {QStringLiteral("S.REF"), QStringLiteral("REF")}};
    q.TotalFields = {QStringLiteral("TUTAR"), QStringLiteral("GRUP")};
  }
  // The whole list's keys in its order, read bare.
  QList<int> wholeList(const QString& order = QStringLiteral("TRH, REF"))
  {
    QList<int> r;
    QSqlQuery b = dm.AppConnection.Exec(QStringLiteral("SELECT REF FROM TBL_SAYFA ORDER BY ") + order);
    while (b.next())
      r << b.value(0).toInt();
    return r;
  }
  static QList<int> keys(const TKorDataSet& q)
  {
    QList<int> r;
    for (int i = 0; i < q.RecordCount(); ++i)
      r << q.ValueAt(i, q.FindField(QStringLiteral("REF"))).toInt();
    return r;
  }

private Q_SLOTS:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    dm.Connect(TTestDatabase::ConnectString());
    dm.RunSQL(QStringLiteral("CREATE TABLE TBL_SAYFA (REF integer PRIMARY KEY, TRH timestamp, ADI varchar(20), TUTAR double precision, "
                             "GRUP integer)"));
  }
  void init()
  {
    dm.RunSQL(QStringLiteral("DELETE FROM TBL_SAYFA"));
    // 1000 rows over 37 days, the keys out of the days' order; a tenth without a group.
    dm.RunSQL(QStringLiteral("INSERT INTO TBL_SAYFA SELECT g, TIMESTAMP '2026-01-01' + ((g * 7919) % 37) * INTERVAL '1 day', "
                             "'AD ' || g, round((g % 97) * 1.25, 2), CASE WHEN g % 10 = 0 THEN NULL ELSE g % 7 END "
                             "FROM generate_series(1, %1) g")
                  .arg(kRows));
  }

  // The first page, then page after page to the end: the whole list in its order, each row
  // once, one statement a page; the totals statement once, with the first page, and only
  // when rows are still to come.
  void pagesMakeTheWholeList()
  {
    {
      TKorQuery first;  // the table's catalogue read
      pagedList(first);
      first.Open();
    }
    const QList<int> whole = wholeList();
    const double tutar = scalar(QStringLiteral("SELECT sum(TUTAR) FROM TBL_SAYFA")).toDouble();
    const double grup = scalar(QStringLiteral("SELECT sum(GRUP) FROM TBL_SAYFA")).toDouble();
    QStringList sent;
    dm.SetStatementRecorder([&](const QString& s) { sent << s; });
    const auto stop = qScopeGuard([&] { dm.SetStatementRecorder({}); });
    TKorQuery q;
    pagedList(q);
    q.Open();
    QCOMPARE(q.RecordCount(), 100);
    QVERIFY(q.CanFetchMore());
    // The totals when asked for.
    QCOMPARE(sent.size(), 1);
    QVERIFY(q.TotalsPending());
    QVERIFY(!q.WholeSum(q.FindField(QStringLiteral("TUTAR"))));
    q.ReadTotals();
    QVERIFY(!q.TotalsPending());
    QCOMPARE(sent.size(), 2);
    QVERIFY2(sent[0].endsWith(QStringLiteral("LIMIT 100")), qPrintable(sent[0]));
    QVERIFY2(sent[1].startsWith(QStringLiteral("SELECT count(*), sum(kor_toplam.\"tutar\")")), qPrintable(sent[1]));
    QCOMPARE(q.TotalRows(), kRows);
    QCOMPARE(*q.WholeSum(q.FindField(QStringLiteral("TUTAR"))), tutar);
    QCOMPARE(*q.WholeSum(q.FindField(QStringLiteral("GRUP"))), grup);
    QVERIFY(!q.WholeSum(q.FindField(QStringLiteral("ADI"))));
    int pages = 1;
    while (q.CanFetchMore()) {
      q.FetchMore();
      ++pages;
    }
    QCOMPARE(pages, 11);  // the eleventh finds none
    QVERIFY2(sent.size() == 2 + 10, qPrintable(sent.join(QStringLiteral("\n---\n"))));
    QVERIFY2(sent[2].contains(QStringLiteral("(S.TRH, S.REF) > (")), qPrintable(sent[2]));
    QCOMPARE(keys(q), whole);
    // All rows held: the list's own count and sums.
    QCOMPARE(q.TotalRows(), kRows);
    QVERIFY(!q.WholeSum(q.FindField(QStringLiteral("TUTAR"))));
    dm.SetStatementRecorder({});

    // A list of one page has no totals statement.
    sent.clear();
    dm.SetStatementRecorder([&](const QString& s) { sent << s; });
    TKorQuery small;
    pagedList(small, 2000);
    small.Open();
    QVERIFY(!small.TotalsPending());
    small.ReadTotals();
    dm.SetStatementRecorder({});
    QCOMPARE(sent.size(), 1);
    QVERIFY(!small.CanFetchMore());
    QCOMPARE(keys(small), whole);
  }

  // Walking the list row by row, Last, a Locate of a row not yet read and FetchAll read what
  // is still to come; the rest comes in one statement.
  void walkingReadsTheRest()
  {
    TKorQuery q;
    pagedList(q);
    q.Open();
    int n = 0;
    for (q.First(); !q.Eof(); q.Next())
      ++n;
    QCOMPARE(n, kRows);
    QCOMPARE(keys(q), wholeList());

    TKorQuery l;
    pagedList(l);
    l.Open();
    l.Last();
    QCOMPARE(l.RecordCount(), kRows);
    QCOMPARE(l.FieldByName(QStringLiteral("REF")).AsInteger(), wholeList().last());

    QStringList sent;
    TKorQuery f;
    pagedList(f);
    f.Open();
    const QList<int> whole = wholeList();
    dm.SetStatementRecorder([&](const QString& s) { sent << s; });
    const auto stop = qScopeGuard([&] { dm.SetStatementRecorder({}); });
    QVERIFY(f.Locate(QStringLiteral("REF"), whole.at(900)));
    QCOMPARE(f.RecNo(), 900);
    QVERIFY(!f.Locate(QStringLiteral("REF"), 5000));
    dm.SetStatementRecorder({});
    QVERIFY2(sent.size() == 1, qPrintable(sent.join(QStringLiteral("\n---\n"))));
    QVERIFY2(!sent[0].contains(QStringLiteral("LIMIT")), qPrintable(sent[0]));
    QCOMPARE(keys(f), whole);

    // Read anew, the list comes back with as many rows as it held, on the same row, in one
    // statement.
    TKorQuery r;
    pagedList(r);
    r.Open();
    r.FetchMore();
    r.FetchMore();
    r.FetchMore();
    r.SetRecNo(350);
    const int at = r.FieldByName(QStringLiteral("REF")).AsInteger();
    sent.clear();
    dm.SetStatementRecorder([&](const QString& s) { sent << s; });
    r.Requery();
    dm.SetStatementRecorder({});
    QVERIFY2(sent.size() == 1 && sent[0].endsWith(QStringLiteral("LIMIT 400")), qPrintable(sent.join(QStringLiteral("\n---\n"))));
    QCOMPARE(r.RecordCount(), 400);
    QCOMPARE(keys(r), whole.mid(0, 400));
    QCOMPARE(r.FieldByName(QStringLiteral("REF")).AsInteger(), at);
    QVERIFY(r.CanFetchMore());
  }

  // Orders of every kind: descending, mixed, on a column with empty values (where the server
  // puts them: last ascending, first descending); the pages make the server's order.
  void everyOrderPages_data()
  {
    QTest::addColumn<QString>("order");
    QTest::addColumn<QList<bool>>("descending");
    QTest::addColumn<QList<bool>>("nullable");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("newest first") << QStringLiteral("S.TRH DESC, S.REF DESC") << QList<bool>{true, true} << QList<bool>{false, false}
                                  << QStringList{"TRH", "REF"};
    QTest::newRow("days newest first, keys up") << QStringLiteral("S.TRH DESC, S.REF") << QList<bool>{true, false}
                                                << QList<bool>{false, false} << QStringList{"TRH", "REF"};
    QTest::newRow("groups, empty last") << QStringLiteral("S.GRUP, S.REF") << QList<bool>{false, false} << QList<bool>{true, false}
                                        << QStringList{"GRUP", "REF"};
    QTest::newRow("groups descending, empty first") << QStringLiteral("S.GRUP DESC, S.TRH, S.REF DESC") << QList<bool>{true, false, true}
                                                    << QList<bool>{true, false, false} << QStringList{"GRUP", "TRH", "REF"};
    QTest::newRow("the key alone") << QStringLiteral("S.REF") << QList<bool>{false} << QList<bool>{false} << QStringList{"REF"};
  }
  void everyOrderPages()
  {
    QFETCH(QString, order);
    QFETCH(QList<bool>, descending);
    QFETCH(QList<bool>, nullable);
    QFETCH(QStringList, columns);
    for (const int pageRows : {7, 64, 100}) {
      TKorQuery q;
      pagedList(q, pageRows);
      q.SQL = QStringLiteral("SELECT S.REF, S.TRH, S.ADI, S.TUTAR, S.GRUP FROM TBL_SAYFA S WHERE ") + TKorQuery::kPageMark +
              QStringLiteral(" ORDER BY ") + order;
      q.Params.clear();
      q.PageKeys.clear();
      for (int i = 0; i < columns.size(); ++i)
        q.PageKeys << TKorQuery::TPageKey{QStringLiteral("S.") + columns[i], columns[i], descending[i], nullable[i]};
      q.Open();
      int pages = 1;
      while (q.CanFetchMore()) {
        q.FetchMore();
        ++pages;
      }
      QCOMPARE(keys(q), wholeList(QString(order).remove(QStringLiteral("S."))));
      QCOMPARE(pages, kRows / pageRows + 1);
    }
  }

  // Rows written meanwhile by another workstation: one that sorts after the rows read comes
  // with its page, one before them does not come, one deleted before its page never comes;
  // no row comes twice.
  void rowsChangeUnderTheList()
  {
    TKorQuery q;
    pagedList(q);
    q.Open();
    const QDateTime last = q.ValueAt(99, q.FindField(QStringLiteral("TRH"))).toDateTime();
    TKorDM other;
    other.Connect(TTestDatabase::ConnectString());
    other.RunSQL(QStringLiteral("INSERT INTO TBL_SAYFA VALUES (5001, TIMESTAMP '2027-01-01', 'SONRA', 1, 1), "
                                "(5002, TIMESTAMP '2025-01-01', 'ONCE', 1, 1)"));
    const int gone = wholeList().at(500);
    other.RunSQL(QStringLiteral("DELETE FROM TBL_SAYFA WHERE REF = %1").arg(gone));
    // a row of the last day read, with a greater key: after the last row read
    other.RunSQL(QStringLiteral("INSERT INTO TBL_SAYFA VALUES (5003, '%1', 'AYNI GUN', 1, 1)").arg(last.toString(Qt::ISODate)));
    q.FetchAll();
    const QList<int> read = keys(q);
    QCOMPARE(QSet<int>(read.begin(), read.end()).size(), read.size());
    QVERIFY(read.contains(5001));
    QVERIFY(read.contains(5003));
    QVERIFY(!read.contains(5002));
    QVERIFY(!read.contains(gone));
    QCOMPARE(read.size(), kRows + 1);
  }

  // Posts and deletes on a list with rows still to come keep its totals those of the whole
  // list; a new row, or one whose place in the list moves, first reads the rest, so that it
  // does not come again with them.
  void postsKeepTheTotals()
  {
    TKorQuery q;
    pagedList(q);
    q.SetTableName(QStringLiteral("TBL_SAYFA"));
    q.TotalFields << QStringLiteral("ADI");
    q.Open();
    q.ReadTotals();
    const int adi = q.FindField(QStringLiteral("ADI"));
    QCOMPARE(*q.WholeSum(adi), double(kRows));  // a text's total: its count of values
    const int tutar = q.FindField(QStringLiteral("TUTAR")), grup = q.FindField(QStringLiteral("GRUP"));
    const auto whole = [&](const char* column) {
      return scalar(QStringLiteral("SELECT coalesce(sum(%1), 0) FROM TBL_SAYFA").arg(QLatin1String(column))).toDouble();
    };
    q.SetRecNo(10);
    q.Edit();
    q.FieldByName(QStringLiteral("TUTAR")).SetValue(q.FieldByName(QStringLiteral("TUTAR")).AsFloat() + 1000);
    q.FieldByName(QStringLiteral("GRUP")).Clear();
    q.FieldByName(QStringLiteral("ADI")).Clear();
    q.Post();
    QCOMPARE(*q.WholeSum(adi), double(kRows - 1));
    QVERIFY(q.CanFetchMore());
    QCOMPARE(*q.WholeSum(tutar), whole("TUTAR"));
    QCOMPARE(*q.WholeSum(grup), whole("GRUP"));
    q.SetRecNo(20);
    q.Delete();
    QVERIFY(q.CanFetchMore());
    QCOMPARE(q.TotalRows(), kRows - 1);
    QCOMPARE(*q.WholeSum(tutar), whole("TUTAR"));
    QCOMPARE(*q.WholeSum(grup), whole("GRUP"));
    QCOMPARE(q.RecordCount(), 99);

    // A new day for a row moves it: the rest is read first.
    q.SetRecNo(30);
    q.Edit();
    q.FieldByName(QStringLiteral("TRH")).SetValue(QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
    q.Post();
    QVERIFY(!q.CanFetchMore());
    QCOMPARE(q.RecordCount(), kRows - 1);
    const QList<int> held = keys(q);
    QCOMPARE(QSet<int>(held.begin(), held.end()).size(), kRows - 1);

    TKorQuery n;
    pagedList(n);
    n.SetTableName(QStringLiteral("TBL_SAYFA"));
    n.Open();
    n.Append();
    n.FieldByName(QStringLiteral("REF")).SetValue(6000);
    n.FieldByName(QStringLiteral("TRH")).SetValue(QDateTime(QDate(2026, 1, 5), QTime(0, 0)));
    n.Post();
    QVERIFY(!n.CanFetchMore());
    QCOMPARE(n.RecordCount(), kRows);
    QCOMPARE(keys(n).count(6000), 1);
  }

  // A list of at most so many rows (its first ones): pages stop there, the whole list too, and
  // its totals are of those rows.
  void rowLimitCapsTheList()
  {
    const QList<int> whole = wholeList();
    double sum = 0;
    for (int i = 0; i < 250; ++i)
      sum += scalar(QStringLiteral("SELECT TUTAR FROM TBL_SAYFA WHERE REF = %1").arg(whole[i])).toDouble();
    for (const int pageRows : {100, 64, 500}) {
      TKorQuery q;
      pagedList(q, pageRows);
      q.RowLimit = 250;
      q.Open();
      q.ReadTotals();
      QCOMPARE(q.TotalRows(), 250);
      if (pageRows < 250)
        QVERIFY(std::abs(*q.WholeSum(q.FindField(QStringLiteral("TUTAR"))) - sum) < 1e-6);
      while (q.CanFetchMore())
        q.FetchMore();
      QCOMPARE(keys(q), whole.mid(0, 250));
      TKorQuery all;
      pagedList(all, pageRows);
      all.RowLimit = 250;
      all.Open();
      all.FetchAll();
      QCOMPARE(keys(all), whole.mid(0, 250));
    }
  }

  // The grid's view: the next page as it scrolls to the end; the list's total row gives the
  // whole list's sums and count from the first page on, through the proxies between, and the
  // same sums once every row is in; a page that fails is reported once.
  void gridScrollsThroughPages()
  {
    TKorQuery q;
    pagedList(q);
    TKorDataModel model(&q);
    QStringList errors;
    model.OnError = [&](const QString& e) { errors << e; };
    QIdentityProxyModel shown;
    shown.setSourceModel(&model);
    TKorGroupModel groups;
    groups.setSourceModel(&shown);
    q.Open();
    const int tutar = q.FindField(QStringLiteral("TUTAR"));
    groups.SetGrouping(-1, {tutar});
    const double whole = scalar(QStringLiteral("SELECT sum(TUTAR) FROM TBL_SAYFA")).toDouble();
    QCOMPARE(groups.rowCount(), 101);
    QCOMPARE(groups.RowKind(100), TKorGroupModel::rkTotal);
    // The first rows at once, the totals once the events waiting are done.
    QVERIFY(q.TotalsPending());
    QCOMPARE(groups.index(100, tutar).data(), QVariant());
    // Not in the pass of events an action makes before it returns: its rows are shown first.
    KorPompa::Isle(true);
    QVERIFY(q.TotalsPending());
    QSignalSpy footer(&groups, &QAbstractItemModel::dataChanged);
    QTRY_VERIFY(!q.TotalsPending());
    QVERIFY(!footer.isEmpty());
    QCOMPARE(groups.Total(-1, tutar), whole);
    QCOMPARE(groups.GroupRowCount(-1), kRows);
    QCOMPARE(groups.index(100, tutar).data().toString(), QLocale(QLocale::Turkish).toString(whole, 'f', 2));
    QTableView grid;
    grid.setModel(&groups);
    grid.resize(400, 300);
    grid.show();
    QVERIFY(groups.canFetchMore({}));
    // Scrolled to the end, page after page.
    for (int i = 0; i < 20 && groups.canFetchMore({}); ++i) {
      grid.scrollToBottom();
      QCoreApplication::processEvents();
      if (groups.canFetchMore({}))
        groups.fetchMore({});
    }
    QVERIFY(!q.CanFetchMore());
    QCOMPARE(groups.rowCount(), kRows + 1);
    QCOMPARE(groups.RowKind(kRows), TKorGroupModel::rkTotal);
    QVERIFY(std::abs(groups.Total(-1, tutar) - whole) < 1e-6);
    QCOMPARE(groups.GroupRowCount(-1), kRows);
    for (int r = 0; r < kRows; r += 97)
      QCOMPARE(groups.index(r, 0).data(Qt::EditRole), shown.index(r, 0).data(Qt::EditRole));
    QCOMPARE(errors, QStringList{});

    // Grouped, the list is read whole: groups and their sums are of every row.
    q.Close();
    q.Open();
    groups.SetGrouping(q.FindField(QStringLiteral("GRUP")), {tutar});
    QVERIFY(!q.CanFetchMore());
    QCOMPARE(groups.GroupCount(), 8);
    double sum = 0;
    for (int g = 0; g < groups.GroupCount(); ++g)
      sum += groups.Total(g, tutar);
    QVERIFY(std::abs(sum - whole) < 1e-6);
    q.Close();
    q.Open();  // read anew while grouped
    QVERIFY(!q.CanFetchMore());
    QCOMPARE(groups.GroupCount(), 8);

    // Reading everything for a whole-list action through the proxies.
    groups.SetGrouping(-1, {tutar});
    q.Close();
    q.Open();
    QVERIFY(q.CanFetchMore());
    QVERIFY(KorTumunuOku(&groups));
    QCOMPARE(groups.rowCount(), kRows + 1);

    // A page that cannot be read: reported once, not asked for again until the list is read anew.
    q.Close();
    q.Open();
    dm.RunSQL(QStringLiteral("ALTER TABLE TBL_SAYFA RENAME TO TBL_SAYFA_X"));
    groups.fetchMore({});
    groups.fetchMore({});
    dm.RunSQL(QStringLiteral("ALTER TABLE TBL_SAYFA_X RENAME TO TBL_SAYFA"));
    QCOMPARE(errors.size(), 1);
    QVERIFY(!groups.canFetchMore({}));
    QCOMPARE(q.RecordCount(), 100);
    q.Close();
    q.Open();
    QVERIFY(groups.canFetchMore({}));
  }

  // A list read anew as a screen reads it (closed, opened, its grouping and a column's width
  // set again) is painted once by the pass of events its action makes: the grid's layout, its
  // resized columns and its header are settled before that paint, not after it with a paint
  // of their own. Its totals, asked for after that pass, are the next paint.
  void listReadAnewIsPaintedOnce()
  {
    TKorQuery q;
    pagedList(q);
    TKorDataModel model(&q);
    TKorGroupModel groups;
    groups.setSourceModel(&model);
    QWidget window;
    auto* grid = new QTableView(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    grid->horizontalHeader()->setStretchLastSection(true);
    KorSutunDuzeniTutan(grid);
    grid->setModel(&groups);
    window.resize(500, 400);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    struct TBoyaSayaci : QObject {
      int Boya = 0;
      bool eventFilter(QObject*, QEvent* e) override
      {
        Boya += e->type() == QEvent::Paint;
        return false;
      }
    } sayac;
    grid->viewport()->installEventFilter(&sayac);
    const auto oku = [&](int genislik) {
      q.Close();
      q.Open();
      groups.SetGrouping(-1, {q.FindField(QStringLiteral("TUTAR"))});
      grid->setColumnWidth(q.FindField(QStringLiteral("ADI")), genislik);
      KorPompa::Isle(true);
      // what the pass left for the window to paint, and nothing else
      QCoreApplication::sendPostedEvents(&window, QEvent::UpdateRequest);
    };
    // the totals in and shown: a pass of events paints nothing more
    const auto sakin = [&] {
      return QTest::qWaitFor([&] {
        const int once = sayac.Boya;
        QCoreApplication::processEvents();
        return !q.TotalsPending() && once == sayac.Boya;
      });
    };
    oku(120);
    QVERIFY(sakin());
    for (const int genislik : {140, 160}) {
      sayac.Boya = 0;
      oku(genislik);
      QCOMPARE(sayac.Boya, 1);
      QVERIFY(q.TotalsPending());
      QCOMPARE(grid->columnWidth(q.FindField(QStringLiteral("ADI"))), genislik);
      QVERIFY(sakin());
    }
  }
};

QTEST_MAIN(TestKorSayfa)
#include "test_korsayfa.moc"
