/*
 * Checks that combo boxes, check lists and check combos get the right texts, values, tags and
 * check marks when filled from arrays or from database tables. A test fills a widget, mostly
 * flattens it to one string through items(), and compares that with an expected string, so item
 * order is checked too. The database tests share one connection and one small table, both set up
 * in initTestCase() before any of them runs, and call needDb() first. Array tests need no server.
 */
#include "KorDataM.h"
#include "KorError.h"
#include "KorFillers.h"
#include "KorTempTables.h"
#include "TestDatabase.h"

#include <QComboBox>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTest>

// The code-as-text editors filled from arrays and from tables.
Q_DECLARE_METATYPE(TKorSecenekler)

class TestKorFillers : public QObject {
  Q_OBJECT
  TKorDM dm;
  // Set only after the connection and both SQL statements, so true means TBL_CINSIYET exists with
  // its four rows.
  bool haveDb = false;

  // Gives text=data pairs in item order. A role that was never set reads as an empty string, the
  // same as an empty value: "Belirsiz=" fits both.
  static QString items(const QComboBox& c, int role)
  {
    QStringList r;
    for (int i = 0; i < c.count(); ++i)
      r << c.itemText(i) + QLatin1Char('=') + c.itemData(i, role).toString();
    return r.join(QLatin1Char(';'));
  }
  // A checked item gets a trailing "+", so an expected string without one also states that the
  // item is not checked.
  static QString items(const QListWidget& l)
  {
    QStringList r;
    for (int i = 0; i < l.count(); ++i) {
      const QListWidgetItem* it = l.item(i);
      r << it->text() + QLatin1Char('=') + it->data(KorTagRole).toString() + (it->checkState() == Qt::Checked ? QStringLiteral("+") : QString());
    }
    return r.join(QLatin1Char(';'));
  }
  void needDb()
  {
    if (!haveDb)
      QSKIP("no test database server");
  }

private Q_SLOTS:
  void initTestCase()
  {
    if (TTestDatabase::Available()) {
      dm.Connect(TTestDatabase::ConnectString());
      dm.RunSQL(QStringLiteral("CREATE TABLE TBL_CINSIYET (REF integer PRIMARY KEY, KOD varchar(10), ACK varchar(30), SIRA integer)"));
      // REF and SIRA differ for the first two rows, so a tag read from the wrong column shows up.
      // Row 3 has an empty code and row 4 a numeric one, for the cases where a code is turned into
      // a number or replaced.
      dm.RunSQL(QStringLiteral("INSERT INTO TBL_CINSIYET VALUES (1, 'E', 'Erkek', 2), (2, 'K', 'Kadın', 1), "
                               "(3, '', 'Belirsiz', 3), (4, '7', 'Yedi', 4)"));
      // Without a server a local run goes on with haveDb false, while a run with CI set, even to
      // an empty value, fails here and no test function runs.
      haveDb = true;
    } else if (qEnvironmentVariableIsSet("CI")) {
      QFAIL("PGHOST is not set: run the tests through scripts/test");
    }
  }

  // Each text with its own value, as the lists are written: a list that begins at 1 keeps
  // its first entry and its values; an entry without a text leaves no item; the tag is the
  // entry's position.
  void comboFromEntries_data()
  {
    QTest::addColumn<TKorSecenekler>("entries");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("tags");
    QTest::newRow("from 1") << TKorSecenekler{{1, QStringLiteral("1:Çalışan")}, {2, QStringLiteral("2:Emekli")}}
                            << "1:Çalışan=1;2:Emekli=2"
                            << "1:Çalışan=0;2:Emekli=1";
    QTest::newRow("letters") << TKorSecenekler{{QStringLiteral("A"), QStringLiteral("Normal")}, {QStringLiteral("B"), QStringLiteral("Kontrol")}}
                             << "Normal=A;Kontrol=B"
                             << "Normal=0;Kontrol=1";
    // The empty entry still counts as a position: "Gönderilmiş" becomes the second item but has
    // tag 2, not 1.
    QTest::newRow("a gap") << TKorSecenekler{{0, QStringLiteral("Gönderilmemiş")}, {1, QString()}, {2, QStringLiteral("Gönderilmiş")}}
                           << "Gönderilmemiş=0;Gönderilmiş=2"
                           << "Gönderilmemiş=0;Gönderilmiş=2";
    QTest::newRow("none") << TKorSecenekler{} << ""
                          << "";
  }
  void comboFromEntries()
  {
    QFETCH(TKorSecenekler, entries);
    QFETCH(QString, values);
    QFETCH(QString, tags);
    QComboBox c;
    // An old item that must be gone after the fill; if it stayed, both strings would start with
    // "eski".
    c.addItem(QStringLiteral("eski"));
    cxComboyaYukle(&c, entries);
    QCOMPARE(items(c, KorValueRole), values);
    QCOMPARE(items(c, KorTagRole), tags);
    QVERIFY(c.updatesEnabled());
    // The lookup goes by value in the array, not in the combo, so the textless entry 1 is found as
    // well and gives its empty text. The unknown value 99 also gives an empty string.
    for (const TKorSecenek& e : entries)
      QCOMPARE(SecenekMetni(entries, e.Deger), e.Metin);
    QCOMPARE(SecenekMetni(entries, 99), QString());
  }

  // Filled while its window holds its repaints (a page being switched in): the box paints
  // again when the window does.
  void comboFilledWhileParentHoldsRepaints()
  {
    QWidget w;
    auto* c = new QComboBox(&w);
    // Disabling the window makes updatesEnabled() false for the child too. A filler that read this
    // state and set it back on the combo would disable the combo in its own right, and enabling
    // the window would no longer reach it.
    w.setUpdatesEnabled(false);
    cxComboyaYukle(c, {{0, QStringLiteral("a")}});
    w.setUpdatesEnabled(true);
    QVERIFY(c->updatesEnabled());
  }

  void checkListFromTexts()
  {
    QListWidget l;
    cxCheckBoxaYukle(&l, {QString(), QStringLiteral("Pzt"), QStringLiteral("Sal")});
    QCOMPARE(items(l), QStringLiteral("Pzt=1;Sal=2"));
    QVERIFY(l.item(0)->flags() & Qt::ItemIsUserCheckable);
    l.item(0)->setCheckState(Qt::Checked);
    // The bounds 2, 2 keep only the entry at position 2, and its tag remains 2 though it is now
    // the first item. The item checked above is replaced, with no mark carried over.
    cxCheckBoxaYukle(&l, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, 2, 2);
    QCOMPARE(items(l), QStringLiteral("c=2"));
    cxCheckBoxaYukle(&l, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                     {QStringLiteral("10"), QStringLiteral("x")});
    QCOMPARE(items(l), QStringLiteral("a=10;b=0;c=0"));  // not a number, or no value at all: 0
  }

  void comboFromTable_data()
  {
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("values");
    QTest::addColumn<QString>("tags");
    // Tags come from REF, not from the position or the sort column: Kadın is first by SIRA 1 but
    // has tag 2.
    QTest::newRow("ordered") << ""
                             << "SIRA"
                             << "Kadın=K;Erkek=E;Belirsiz=;Yedi=7"
                             << "Kadın=2;Erkek=1;Belirsiz=3;Yedi=4";
    QTest::newRow("condition") << "REF <= 2"
                               << "ACK desc"
                               << "Kadın=K;Erkek=E"
                               << "Kadın=2;Erkek=1";
  }
  void comboFromTable()
  {
    needDb();
    QFETCH(QString, condition);
    QFETCH(QString, order);
    QFETCH(QString, values);
    QFETCH(QString, tags);
    QComboBox c;
    c.addItem(QStringLiteral("eski"));
    cxComboyaYukleDB(dm, &c, QStringLiteral("TBL_CINSIYET"), QStringLiteral("KOD"), QStringLiteral("ACK"), condition, order);
    QCOMPARE(items(c, KorValueRole), values);
    QCOMPARE(items(c, KorTagRole), tags);
  }

  void checkListFromTable()
  {
    needDb();
    QListWidget l;
    // Here the tag is the named value column, not REF: Erkek has REF 1 but SIRA 2. With KOD below,
    // the empty code becomes 0 and '7' becomes 7.
    cxCheckBoxaYukleDB(dm, &l, QStringLiteral("TBL_CINSIYET"), QStringLiteral("SIRA"), QStringLiteral("ACK"), QString(),
                       QStringLiteral("REF"));
    QCOMPARE(items(l), QStringLiteral("Erkek=2;Kadın=1;Belirsiz=3;Yedi=4"));
    cxCheckBoxaYukleDB(dm, &l, QStringLiteral("TBL_CINSIYET"), QStringLiteral("KOD"), QStringLiteral("ACK"),
                       QStringLiteral("REF >= 3"), QStringLiteral("REF"));
    QCOMPARE(items(l), QStringLiteral("Belirsiz=0;Yedi=7"));
  }

  void checkComboFromTable()
  {
    needDb();
    QComboBox c;
    cxCheckComboBoxaYukleDB(dm, &c, QStringLiteral("TBL_CINSIYET"), QStringLiteral("KOD"), QStringLiteral("ACK"), QString(),
                            QStringLiteral("REF"));
    // Belirsiz has an empty KOD, so its short description falls back to its REF, 3; the other rows
    // show their code.
    QCOMPARE(items(c, KorShortDescriptionRole), QStringLiteral("Erkek=E;Kadın=K;Belirsiz=3;Yedi=7"));
    QCOMPARE(items(c, KorTagRole), QStringLiteral("Erkek=1;Kadın=2;Belirsiz=3;Yedi=4"));
    auto* model = qobject_cast<QStandardItemModel*>(c.model());
    QVERIFY(model);
    QVERIFY(model->item(0)->flags() & Qt::ItemIsUserCheckable);
    QCOMPARE(model->item(0)->checkState(), Qt::Unchecked);
  }

  void fillerOnAWorkTable()
  {
    needDb();
    TKorDataSet ds;
    ds.AddFieldDef(QStringLiteral("REF"), TFieldType::ftInteger);
    ds.AddFieldDef(QStringLiteral("ADI"), TFieldType::ftString, 20);
    TKorTempTables tables(dm);
    const QString name = tables.Create(ds, QStringLiteral("#BOLUM9"));
    // Plain SQL needs the name Create() returned, while the filler below is given the "#" name and
    // has to find the same table itself.
    dm.RunSQL(QStringLiteral("INSERT INTO %1 VALUES (5, 'Dahiliye')").arg(name));
    QComboBox c;
    cxComboyaYukleDB(dm, &c, QStringLiteral("#BOLUM9"), QStringLiteral("REF"), QStringLiteral("ADI"));
    QCOMPARE(items(c, KorValueRole), QStringLiteral("Dahiliye=5"));
  }

  void failedQueryGoesToTheCaller()
  {
    needDb();
    QComboBox c;
    c.addItem(QStringLiteral("eski"));
    // The column YOK does not exist, so the query fails. The exception must reach the caller with
    // the old item already removed and repaints enabled again.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, cxComboyaYukleDB(dm, &c, QStringLiteral("TBL_CINSIYET"), QStringLiteral("YOK"),
                                                              QStringLiteral("ACK")));
    QCOMPARE(c.count(), 0);
    QVERIFY(c.updatesEnabled());
  }
};

QTEST_MAIN(TestKorFillers)
#include "test_korfillers.moc"
