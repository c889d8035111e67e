/*
 * Operates the SQL console form with simulated keys and clicks on a test database and compares
 * what the user was told, what the log holds and what the table stores. init rebuilds tmp_konsol
 * with the rows 1:bir, 2:iki and 3:üç before each test, which is why expected contents can be
 * written out as fixed text. Console statements run on m_dm->ConsoleConnection and the screens' on
 * AppConnection, so work the console hasn't committed is not seen by the checks made with Value().
 * TFakePrompter stands in for the message boxes: it records messages and replies from the Answers
 * and Inputs queued in it beforehand.
 */
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "HucreYaz.h"
#include "KorDataModel.h"
#include "KorConnection.h"
#include "KorError.h"
#include "SQLForm.h"
#include "SqlScript.h"
#include "ScreenRegistry.h"
#include "TestDatabase.h"
#include "TestSql.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QMenu>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

// The tests share one TDM, connected in initTestCase. A test that sends BEGIN therefore also ends
// that transaction, by ROLLBACK, by closing the form or by destroying it.
class TestSqlForm : public QObject, TTestSql {
  Q_OBJECT
  // The console with the text typed into its editor, line by line.
  std::unique_ptr<TFormSQLForm> Open(const QString& text)
  {
    auto f = std::make_unique<TFormSQLForm>();
    f->show();
    f->activateWindow();
    // Simulated typing needs the window to be active. If that doesn't happen, the form comes back
    // with an empty editor, and tests that compare the editor's text fail there.
    if (!QTest::qWaitFor([&f] { return QApplication::activeWindow() == f.get(); }))
      return f;
    f->MemoSQL->setFocus();
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
      // Return is pressed between lines only, so the editor ends up with exactly the text passed
      // in. An empty text splits into one empty line and types nothing.
      if (i > 0)
        QTest::keyClick(f->MemoSQL, Qt::Key_Return);
      TypeText(f->MemoSQL, lines[i]);
    }
    return f;
  }
  // F9 runs the statement, Ctrl+F9 the script, pressed in the editor.
  // The window is made active first: a progress message shown and hidden by the key before
  // leaves the offscreen platform without an active window.
  static void F9(TFormSQLForm& f, Qt::KeyboardModifiers m = Qt::NoModifier)
  {
    QVERIFY(EtkinPencere(&f));
    f.MemoSQL->setFocus();
    QTest::keyClick(f.MemoSQL, Qt::Key_F9, m);
  }
  // A message of two lines, such as a Turkish sentence and the server's line, takes two entries
  // here, and the expected lists are written that way.
  QStringList LogLines(TFormSQLForm& f) { return f.MemoLog->toPlainText().split(QLatin1Char('\n')); }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = std::make_unique<TDM>();
    m_dm->Connect(TTestDatabase::ConnectStringWithSchema());
    CurrentParam.DB_Database = QStringLiteral("tibrova_test");
    // The password emptyAllTables has to type before the console prepares its script.
    CurrentParam.DB_Password = QStringLiteral("doğru şifre");
  }
  void init()
  {
    // Type 2 has full rights. It is set again before each test because rightToOpen changes the
    // current user.
    CurrentUser.UserType = 2;
    CurrentUser.ID = QStringLiteral("ALI");
    // Starting from a new table undoes whatever the previous test changed. DROP TABLE waits for
    // locks on the table, so a console transaction left open on it would hold up the next test
    // here.
    m_dm->AppConnection.Exec(QStringLiteral("DROP TABLE IF EXISTS tmp_konsol"));
    // The primary key is what makes a listing of this table editable, and the limit of 20
    // characters is what secondValueAfterARefusedOne runs into.
    m_dm->AppConnection.Exec(QStringLiteral("CREATE TABLE tmp_konsol (ref integer PRIMARY KEY, ad varchar(20))"));
    m_dm->AppConnection.Exec(QStringLiteral("INSERT INTO tmp_konsol VALUES (1, 'bir'), (2, 'iki'), (3, 'üç')"));
  }
  void cleanupTestCase()
  {
    // There is no data module when initTestCase stopped before creating it.
    if (m_dm)
      m_dm->AppConnection.Exec(QStringLiteral("DROP TABLE IF EXISTS tmp_konsol"));
  }

  void calistir_data()
  {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("changedRows");  // rows whose name became 'x'
    // Blanks in front of "select" don't keep the statement from being listed in the grid.
    QTest::newRow("select after blanks") << "   select * from tmp_konsol order by ref" << true
                                         << "info: 3 kayıt listelendi! " << 0;
    QTest::newRow("update reports its count") << "update tmp_konsol set ad = 'x' where ref < 3" << false
                                              << "info: 2 kayıt işlem gördü!\r" << 2;
    // A statement starting with WITH isn't listed, even when it ends in a SELECT. It runs as a
    // command and reports its count, one row here.
    QTest::newRow("with runs as a command")
        << "WITH u AS (UPDATE tmp_konsol SET ad = 'x' WHERE ref = 3 RETURNING ref) SELECT * FROM u" << false
        << "info: 1 kayıt işlem gördü!\r" << 1;
    // The series is -1, 0, 1, so the first row can be computed and the second divides by zero. The
    // error must come through although the statement had already begun to produce rows.
    QTest::newRow("command failing after its first rows")
        << "WITH g AS (SELECT generate_series(-1, 1) AS n) SELECT 1 / n FROM g" << false
        << "error: Hesaplamada sıfıra bölme var.\ndivision by zero" << 0;
    QTest::newRow("failure shown") << "update yok_boyle_tablo set a = 1" << false
                                   << "error: Komutta adı geçen tablo ya da görünüm veritabanında yok.\n"
                                      "relation \"yok_boyle_tablo\" does not exist"
                                   << 0;
  }
  // One run is checked in four places: whether the grid's query is open, what message came, how
  // many rows really changed and what the log says.
  void calistir()
  {
    QFETCH(QString, sql);
    QFETCH(bool, listed);
    QFETCH(QString, message);
    QFETCH(int, changedRows);
    TFakePrompter p;
    auto f = Open(sql);
    // Checks the typing itself, so that a lost key isn't mistaken for a fault in running the
    // statement.
    QCOMPARE(f->MemoSQL->toPlainText(), sql);
    F9(*f);
    QCOMPARE(f->ADOQuery1.Active(), listed);
    QVERIFY2(p.Last().startsWith(message), qPrintable(p.Last()));
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM tmp_konsol WHERE ad = 'x'")).toInt(), changedRows);
    // The log opens with the statement in quotes, without the blanks around it.
    QVERIFY(LogLines(*f).first().startsWith(QLatin1Char('"') + sql.trimmed() + QStringLiteral("\" çalıştırılıyor. ")));
    if (listed)
      QCOMPARE(f->DataSource1->rowCount(), 3);
    if (message.startsWith(QLatin1String("error:")))
      QVERIFY(f->MemoLog->toPlainText().contains(QStringLiteral("HATA OLUŞTU: ")));
  }

  // With text selected, F9 runs only the selection. The first line would rename all the rows; that
  // none is called 'x' afterwards shows it was left out.
  void selectionRunsAlone()
  {
    TFakePrompter p;
    auto f = Open(QStringLiteral("update tmp_konsol set ad = 'x'\nselect ref from tmp_konsol where ref = 2"));
    // To the start of the text, down to the second line, then Shift+End to select that line.
    QTest::keyClick(f->MemoSQL, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(f->MemoSQL, Qt::Key_Down);
    QTest::keyClick(f->MemoSQL, Qt::Key_End, Qt::ShiftModifier);
    F9(*f);
    QCOMPARE(f->ADOQuery1.RecordCount(), 1);
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM tmp_konsol WHERE ad = 'x'")).toInt(), 0);
  }

  // A result can be edited when it comes from one table, includes that table's key and has its
  // columns plainly under their own names. The rows that are not editable break one of these
  // conditions each.
  void editable_data()
  {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("editable");
    QTest::newRow("the table with its key") << "select * from tmp_konsol order by ref" << true;
    QTest::newRow("some columns with the key") << "select ad, ref from tmp_konsol" << true;
    QTest::newRow("no key") << "select ad from tmp_konsol" << false;
    // The result column is called ad like the real one but holds a computed value, so going by the
    // name alone would give the wrong answer.
    QTest::newRow("computed column") << "select ref, ad || '!' as ad from tmp_konsol" << false;
    // The two names are swapped. A write that relied on them would put the key into ad and the
    // text into ref.
    QTest::newRow("renamed columns") << "select ref as ad, ad as ref from tmp_konsol" << false;
    QTest::newRow("two tables") << "select k.ref, k.ad, p.unvan from tmp_konsol k, tbl_param p" << false;
    QTest::newRow("no table") << "select 1 as ref" << false;
  }
  void editable()
  {
    QFETCH(QString, sql);
    QFETCH(bool, editable);
    TFakePrompter p;
    auto f = Open(sql);
    QCOMPARE(f->MemoSQL->toPlainText(), sql);
    F9(*f);
    QVERIFY2(f->ADOQuery1.Active(), qPrintable(p.Last()));
    QCOMPARE(f->SonucDuzenlenebilir(), editable);
    const int c = f->ADOQuery1.FindField(QStringLiteral("ad"));
    // The model's flags must agree with the form's own verdict, because they decide whether the
    // grid lets the user into the cell.
    QCOMPARE(bool(f->DataSource1->flags(f->DataSource1->index(0, c)) & Qt::ItemIsEditable), editable);
  }

  // A value typed into a cell is written when the user leaves the grid, also with the cell
  // still open: a click into the statement.
  void editedRowIsWrittenWhenTheGridIsLeft()
  {
    TFakePrompter p;
    auto f = Open(QStringLiteral("select * from tmp_konsol order by ref"));
    f->Calistir->trigger();
    p.Messages.clear();  // "3 kayıt listelendi!"
    const int c = f->ADOQuery1.FindField(QStringLiteral("ad"));
    // Grid rows count from 0 and are sorted by ref, so row 1 is the record with ref 2.
    QVERIFY(HucreyeYaz(f->DBGrid1, 1, c, QStringLiteral("yeni")));
    // The value is only in the open cell so far; the table still has the old one.
    QCOMPARE(Value(QStringLiteral("SELECT ad FROM tmp_konsol WHERE ref = 2")).toString(), QStringLiteral("iki"));
    QTest::mouseClick(f->MemoSQL->viewport(), Qt::LeftButton);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(Value(QStringLiteral("SELECT ad FROM tmp_konsol WHERE ref = 2")).toString(), QStringLiteral("yeni"));
  }

  // A value the cell or the server refuses is told once; the value typed next is itself,
  // told nothing of the old refusal, and is what the row stores.
  void secondValueAfterARefusedOne_data()
  {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<bool>("byServer");  // refused when the row is written, not in the cell
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("sql");  // what the row then holds
    // The refused text has 34 characters and the column takes 20.
    QTest::newRow("longer than the column") << "ad"
                                            << "yirmi harften çok daha uzun bir ad" << false << "kısa"
                                            << "SELECT ad FROM tmp_konsol WHERE ref = 1";
    // The flag is true here only to choose the click instead of Enter; what is refused is again
    // the length of the text.
    QTest::newRow("longer than the column, told by a click out") << "ad"
                                                                 << "yirmi harften çok daha uzun bir ad" << true
                                                                 << "kısa"
                                                                 << "SELECT ad FROM tmp_konsol WHERE ref = 1";
    // Row 1 tries to take key 2, which belongs to another record. Since its key changes, the query
    // finds it by leaving out 2 and 3: what remains is the edited row, expected to be 8.
    QTest::newRow("a key another row has") << "ref"
                                           << "2" << true << "8"
                                           << "SELECT max(ref) FROM tmp_konsol WHERE ref <> 2 AND ref <> 3";
  }
  void secondValueAfterARefusedOne()
  {
    QFETCH(QString, column);
    QFETCH(QString, refused);
    QFETCH(bool, byServer);
    QFETCH(QString, second);
    QFETCH(QString, sql);
    TFakePrompter p;
    auto f = Open(QStringLiteral("select * from tmp_konsol order by ref"));
    F9(*f);
    p.Messages.clear();
    const int c = f->ADOQuery1.FindField(column);
    QWidget* e = HucreyeYaz(f->DBGrid1, 0, c, refused);
    QVERIFY(e);
    // Enter, or a click into the statement with the cell still open.
    if (byServer)
      QTest::mouseClick(f->MemoSQL->viewport(), Qt::LeftButton);
    else
      QTest::keyClick(e, Qt::Key_Return);
    // Waits because the message may come only after further events have been handled. The exact
    // count matters: the same refusal must not be told twice.
    QTRY_COMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: ")), qPrintable(p.Last()));
    p.Messages.clear();
    // The cell kept open with the refused text takes the next value typed into it.
    QWidget* open = QApplication::focusWidget();
    // After a refusal the cell may still be open with the keyboard focus inside the grid, and then
    // the text goes straight into it. Otherwise the cell is opened again. The result has to be the
    // same both ways.
    if (open && f->DBGrid1->viewport()->isAncestorOf(open)) {
      TypeText(open, second);
      QTest::keyClick(open, Qt::Key_Return);
    } else if ((e = HucreyeYaz(f->DBGrid1, 0, c, second))) {
      QTest::keyClick(e, Qt::Key_Return);
    }
    // Leaving the grid has the row written, so a leftover of the old refusal would be reported
    // now.
    QTest::mouseClick(f->MemoSQL->viewport(), Qt::LeftButton);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(Value(sql).toString(), second);
    // The grid has to show what was stored, not the refused text.
    QCOMPARE(f->DataSource1->data(f->DataSource1->index(0, c)).toString(), second);
  }

  void scriptRunsInOrderAndGoesOnAfterFailure_data()
  {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("rows");     // "ref:ad" of tmp_konsol afterwards
    QTest::addColumn<QStringList>("log");  // lines the log holds, in order
    // A line holding only "go" separates the statements. The next row writes it in capitals, so
    // case doesn't matter.
    QTest::newRow("two statements, go between")
        << "insert into tmp_konsol values (10, 'a')\ngo\nupdate tmp_konsol set ad = 'b' where ref = 10"
        << "1:bir 2:iki 3:üç 10:b"
        << QStringList{"\"insert into tmp_konsol values (10, 'a')\" çalıştırıldı. ", "1 kayıt işlem gördü!",
                       "\"update tmp_konsol set ad = 'b' where ref = 10\" çalıştırıldı. ", "1 kayıt işlem gördü!",
                       "Tüm komutlar çalıştırıldı. İşlem sona erdi. "};
    // The error is logged in brackets and spread over two lines, and the delete after it still
    // runs, which leaves rows 1 and 2.
    QTest::newRow("a failing one logged, the next runs")
        << "insert into yok_boyle_tablo values (1)\nGO\ndelete from tmp_konsol where ref = 3"
        << "1:bir 2:iki"
        << QStringList{"\"insert into yok_boyle_tablo values (1)\" çalıştırıldı. ",
                       "HATA OLUŞTU: (Komutta adı geçen tablo ya da görünüm veritabanında yok.",
                       "relation \"yok_boyle_tablo\" does not exist",
                       "\"delete from tmp_konsol where ref = 3\" çalıştırıldı. ", "1 kayıt işlem gördü!"};
    // The line break after the comment has to survive. If the lines were joined, "where ref = 1"
    // would become part of the comment and all three rows would turn into z.
    QTest::newRow("comment inside a statement")
        << "update tmp_konsol set ad = 'z' -- yalnız biri\n where ref = 1\ngo"
        << "1:z 2:iki 3:üç"
        << QStringList{"1 kayıt işlem gördü!"};
  }
  void scriptRunsInOrderAndGoesOnAfterFailure()
  {
    QFETCH(QString, script);
    QFETCH(QString, rows);
    QFETCH(QStringList, log);
    TFakePrompter p;
    auto f = Open(script);
    F9(*f, Qt::ControlModifier);
    // A script's results are in the log, so its tab is brought to the front.
    QCOMPARE(f->cxPageControl1->currentWidget(), f->TabMesajlar);
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(ref || ':' || ad, ' ' ORDER BY ref) FROM tmp_konsol")).toString(), rows);
    const QStringList lines = LogLines(*f);
    // Looks for each expected line behind the previous match and steps past what it finds. Other
    // lines may lie between, but two equal ones such as "1 kayıt işlem gördü!" need two lines in
    // the log.
    int at = 0;
    for (const QString& want : log) {
      while (at < lines.size() && !lines[at].startsWith(want))
        ++at;
      QVERIFY2(at < lines.size(), qPrintable(QStringLiteral("missing in order: ") + want + QLatin1Char('\n') + lines.join('\n')));
      ++at;
    }
    // A script shows no message box, not even for a failed statement; the log alone tells of it.
    QVERIFY(p.Messages.isEmpty());
  }

  void typedBeginLeavesTheScreensConnectionAlone()
  {
    TFakePrompter p;
    // Three steps: a transaction is opened, a row is inserted in it, and a division by zero aborts
    // it.
    auto f = Open(QStringLiteral("BEGIN\ngo\ninsert into tmp_konsol values (20, 'yarım')\ngo\nselect 1/0"));
    f->ActionRunScript->trigger();
    QVERIFY(f->MemoLog->toPlainText().contains(QStringLiteral("HATA OLUŞTU: (Hesaplamada sıfıra bölme var.\ndivision by zero")));
    QVERIFY(m_dm->ConsoleConnection.InFailedTransaction());
    // The screens' session is outside the console's transaction and not aborted.
    QVERIFY(!m_dm->AppConnection.InFailedTransaction());
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM tmp_konsol WHERE ref = 20")).toInt(), 0);
    QCOMPARE(Value(QStringLiteral("SELECT 1")).toInt(), 1);
    // The screens can still open, fill and commit a transaction of their own while the console's
    // is in its failed state.
    m_dm->StartTransaction();
    m_dm->AppConnection.Exec(QStringLiteral("UPDATE tmp_konsol SET ad = 'ekran' WHERE ref = 1"));
    m_dm->CommitTransaction();
    QCOMPARE(Value(QStringLiteral("SELECT ad FROM tmp_konsol WHERE ref = 1")).toString(), QStringLiteral("ekran"));
    // PostgreSQL accepts little more than a rollback in a failed transaction. This ends it, so the
    // connection can be used again.
    f->MemoSQL->setPlainText(QStringLiteral("ROLLBACK"));
    f->ActionRunScript->trigger();
    QVERIFY(!m_dm->ConsoleConnection.InFailedTransaction());
  }

  // Every refusal is told with a Turkish sentence first; the server's own line follows for
  // the administrator, whole.
  void errorsAreToldInTurkishFirst_data()
  {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("server");
    QTest::newRow("syntax") << "SELEC * FROM tmp_konsol"
                            << "SQL komutunda yazım hatası var."
                            << "syntax error at or near \"SELEC\"";
    QTest::newRow("no such table") << "select * from tbl_yok_boyle"
                                   << "Komutta adı geçen tablo ya da görünüm veritabanında yok."
                                   << "relation \"tbl_yok_boyle\" does not exist";
    // tmp_konsol_pkey is the name PostgreSQL gives a primary key that was declared without one.
    QTest::newRow("duplicate key") << "insert into tmp_konsol values (1, 'bir')"
                                   << "Bu kayıt, kayıtlı başka bir kayıtla aynı anahtarı taşıdığı için kaydedilemedi."
                                   << "duplicate key value violates unique constraint \"tmp_konsol_pkey\"";
    QTest::newRow("not a number") << "insert into tmp_konsol values ('abc', 'x')"
                                  << "Girilen değerlerden biri alanın türüne uymuyor."
                                  << "invalid input syntax for type integer: \"abc\"";
    // Only the beginning of the server's text is given, since the comparison asks just that the
    // message start with it.
    QTest::newRow("empty required") << "insert into tmp_konsol (ad) values ('x')"
                                    << "Doldurulması gereken bir alan boş bırakıldı."
                                    << "null value in column \"ref\"";
    QTest::newRow("division by zero") << "select 1 / 0"
                                      << "Hesaplamada sıfıra bölme var."
                                      << "division by zero";
    QTest::newRow("no such column") << "update tmp_konsol set yok = 1"
                                    << "Komutta adı geçen alan (sütun) tabloda yok."
                                    << "column \"yok\" of relation \"tmp_konsol\" does not exist";
  }
  void errorsAreToldInTurkishFirst()
  {
    QFETCH(QString, sql);
    QFETCH(QString, sentence);
    QFETCH(QString, server);
    TFakePrompter p;
    auto f = Open(sql);
    F9(*f);
    // One message for one failure; the sentence and the server's line belong together in it.
    QCOMPARE(p.Messages.size(), 1);
    const QString shown = p.Last();
    QVERIFY2(shown.startsWith(QStringLiteral("error: ") + sentence + QLatin1Char('\n') + server), qPrintable(shown));
    QVERIFY(f->MemoLog->toPlainText().contains(QStringLiteral("HATA OLUŞTU: ") + sentence + QLatin1Char('\n') + server));
    // The same in a script's log.
    F9(*f, Qt::ControlModifier);
    // In a script's log the same text stands in brackets, which is how this check tells the second
    // run from the first.
    QVERIFY(f->MemoLog->toPlainText().contains(QStringLiteral("HATA OLUŞTU: (") + sentence + QLatin1Char('\n') + server));
    // The whole table in one string. None of the refused statements may have changed a row, on
    // either of the two runs.
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(ref || ':' || ad, ' ' ORDER BY ref) FROM tmp_konsol")).toString(),
             QStringLiteral("1:bir 2:iki 3:üç"));
  }

  // A script whose steps are a transaction with a note between them: the note is no
  // statement, nothing is taken for a lost server, and the ROLLBACK undoes both updates.
  void commentBetweenStepsKeepsTheTransaction()
  {
    TFakePrompter p;
    auto f = Open(QStringLiteral("BEGIN\nGO\nUPDATE tmp_konsol SET ad = 'Script Bir' WHERE ref = 1\nGO\n-- ikinci adım\nGO\n"
                                 "UPDATE tmp_konsol SET ad = 'Script İki' WHERE ref = 2\nGO\nROLLBACK"));
    F9(*f, Qt::ControlModifier);
    const QString log = f->MemoLog->toPlainText();
    // "HATA" would mean a failed statement and "koptu" a lost connection; the step holding only a
    // comment must cause neither.
    QVERIFY2(!log.contains(QStringLiteral("HATA")) && !log.contains(QStringLiteral("koptu")), qPrintable(log));
    QVERIFY(!log.contains(QStringLiteral("ikinci adım")));
    // Both updates must have run. Without this count, unchanged rows at the end could also mean
    // that nothing was executed.
    QCOMPARE(log.count(QStringLiteral("1 kayıt işlem gördü!")), 2);
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(ref || ':' || ad, ' ' ORDER BY ref) FROM tmp_konsol")).toString(),
             QStringLiteral("1:bir 2:iki 3:üç"));
    QVERIFY(!m_dm->ConsoleConnection.ServerTransactionOpen());
    QVERIFY(p.Messages.isEmpty());
  }

  // F9 on nothing to run is told so, in Turkish; an open transaction stays open.
  void emptyStatementIsToldAsEmpty_data()
  {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty editor") << "";
    QTest::newRow("a comment line") << "-- bakım";
    QTest::newRow("comments and blanks") << "/* bir /* iki */ */\n  ;\n-- üç";
  }
  void emptyStatementIsToldAsEmpty()
  {
    QFETCH(QString, text);
    TFakePrompter p;
    // A transaction with a pending update is prepared first. Otherwise it couldn't be seen that
    // running an empty statement neither ends it nor puts it into the failed state.
    auto f = Open(QStringLiteral("BEGIN"));
    F9(*f);
    f->MemoSQL->setPlainText(QStringLiteral("UPDATE tmp_konsol SET ad = 'x' WHERE ref = 1"));
    F9(*f);
    f->MemoSQL->clear();
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
      if (i > 0)
        QTest::keyClick(f->MemoSQL, Qt::Key_Return);
      TypeText(f->MemoSQL, lines[i]);
    }
    QCOMPARE(f->MemoSQL->toPlainText(), text);
    p.Messages.clear();
    F9(*f);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("error: ") + KorSqlEmptyText()});
    QVERIFY(m_dm->ConsoleConnection.ServerTransactionOpen());
    QVERIFY(!m_dm->ConsoleConnection.InFailedTransaction());
    f->MemoSQL->setPlainText(QStringLiteral("ROLLBACK"));
    F9(*f);
    // The rollback took the pending update back with it, so the transaction had stayed open the
    // whole time.
    QCOMPARE(Value(QStringLiteral("SELECT ad FROM tmp_konsol WHERE ref = 1")).toString(), QStringLiteral("bir"));
  }

  // Closing the console with a transaction open asks: Evet commits, Hayır rolls back,
  // Vazgeç keeps the console and the transaction. A failed transaction can only go back.
  void closingAsksAboutTheOpenTransaction_data()
  {
    // 1 is Evet, 0 is Hayır and -1 is Vazgeç. After a failure the question changes and so does the
    // meaning of 0: it keeps the window open, where it otherwise rolls back and closes.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("esc");  // Esc in the editor rather than the window's close
    QTest::newRow("Evet: commit") << 1 << false << true << "x" << false;
    QTest::newRow("Hayır: rollback") << 0 << false << true << "bir" << false;
    QTest::newRow("Vazgeç: stays") << -1 << false << false << "bir" << false;
    QTest::newRow("failed, yes: rollback") << 1 << true << true << "bir" << false;
    QTest::newRow("failed, no: stays") << 0 << true << false << "bir" << false;
    QTest::newRow("Esc, Evet: commit") << 1 << false << true << "x" << true;
    QTest::newRow("Esc, Vazgeç: stays") << -1 << false << false << "bir" << true;
  }
  void closingAsksAboutTheOpenTransaction()
  {
    QFETCH(int, answer);
    QFETCH(bool, failed);
    QFETCH(bool, closed);
    QFETCH(QString, stored);
    QFETCH(bool, esc);
    TFakePrompter p;
    auto f = Open(QStringLiteral("BEGIN"));
    F9(*f);
    f->MemoSQL->setPlainText(QStringLiteral("UPDATE tmp_konsol SET ad = 'x' WHERE ref = 1"));
    F9(*f);
    // The division by zero aborts the transaction on the server, after which its update can no
    // longer be committed.
    if (failed) {
      f->MemoSQL->setPlainText(QStringLiteral("select 1 / 0"));
      F9(*f);
    }
    QVERIFY2(f->DegisiklikVar(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    p.Messages.clear();
    // Queued before the window is closed, because the question is asked during the close itself.
    p.Answers = {answer};
    // Esc goes through the key handling and returns nothing, so the window's visibility is
    // checked. close() reports by itself whether the window agreed to close.
    if (esc) {
      QVERIFY(EtkinPencere(f.get()));
      f->MemoSQL->setFocus();
      QTest::keyClick(f->MemoSQL, Qt::Key_Escape);
      QCOMPARE(f->isVisible(), !closed);
    } else {
      QCOMPARE(f->close(), closed);
    }
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY(p.Last().startsWith(QStringLiteral("confirm: SQL Destek Penceresinde açık bir işlem (transaction) var")));
    // Saving is offered only while it is possible; a failed transaction is asked about without the
    // COMMIT line.
    QCOMPARE(p.Last().contains(QStringLiteral("Evet: değişiklikler kaydedilsin (COMMIT).")), !failed);
    QCOMPARE(m_dm->ConsoleConnection.ServerTransactionOpen(), !closed);
    if (!closed) {
      QVERIFY(f->isVisible());
      f.reset();  // gone without its close: rolled back
      QVERIFY(!m_dm->ConsoleConnection.ServerTransactionOpen());
    }
    // The transaction is over on every path by now, so 'x' can be in the table only through a
    // commit.
    QVERIFY2(Value(QStringLiteral("SELECT ad FROM tmp_konsol WHERE ref = 1")).toString() == stored,
             qPrintable(p.Messages.join(QLatin1Char('\n'))));
  }

  // A desk never waits for ever on a row the console holds: its statement is refused after
  // the lock limit, told as the record being changed on another workstation; once the
  // console's transaction is gone the desk saves.
  void aDeskDoesNotWaitForTheConsolesLock()
  {
    // The ordinary limit on the screens' connection, measured before the desk below gets a shorter
    // one.
    QCOMPARE(Value(QStringLiteral("SHOW lock_timeout")).toString(), QStringLiteral("15s"));
    TFakePrompter p;
    auto f = Open(QStringLiteral("BEGIN"));
    F9(*f);
    // Setting ad to itself changes no value but still locks the row until the transaction ends,
    // which is all the test needs.
    f->MemoSQL->setPlainText(QStringLiteral("UPDATE tmp_konsol SET ad = ad WHERE ref = 2"));
    F9(*f);
    TKorConnection desk(QStringLiteral("masa"));
    // Lowered so that the test doesn't have to sit through the usual 15 seconds.
    desk.LockTimeout = 1;
    desk.SetConnectionString(m_dm->AppConnection.ConnectionString());
    desk.Open();
    try {
      desk.ExecCount(QStringLiteral("UPDATE tmp_konsol SET ad = 'masa' WHERE ref = 2"));
      QFAIL("the desk's update passed the console's lock");
    } catch (const EDatabaseError& e) {
      // 55P03 is PostgreSQL's code for a lock that could not be had in time. It tells this refusal
      // apart from other failures of the update.
      QCOMPARE(e.SqlState(), QStringLiteral("55P03"));
      QVERIFY2(e.UserMessage().startsWith(QStringLiteral("Kayıt başka bir iş istasyonunda değiştiriliyor; o işlem bitince "
                                                         "yeniden deneyin.")),
               qPrintable(e.UserMessage()));
    }
    // 0 answers Hayır: the console rolls back on closing and lets go of the row, after which the
    // same update by the desk goes through.
    p.Answers = {0};
    QVERIFY(f->close());
    QCOMPARE(desk.ExecCount(QStringLiteral("UPDATE tmp_konsol SET ad = 'masa' WHERE ref = 2")), 1);
    QCOMPARE(Value(QStringLiteral("SELECT ad FROM tmp_konsol WHERE ref = 2")).toString(), QStringLiteral("masa"));
  }

  // The limit belongs to the console's connection alone. For the screens' connection PostgreSQL
  // shows 0, which means no limit.
  void consoleStatementsStopAfterTwoMinutes()
  {
    m_dm->OpenConsoleConnection();
    QCOMPARE(m_dm->ConsoleConnection.Scalar(QStringLiteral("SHOW statement_timeout")).toString(), QStringLiteral("2min"));
    QCOMPARE(Value(QStringLiteral("SHOW statement_timeout")).toString(), QStringLiteral("0"));
  }

  // An empty list of inputs means the password question was cancelled. The last message then is
  // the question itself, while a wrong password is followed by an error.
  void emptyAllTables_data()
  {
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong password") << QStringList{"yanlış"} << false << "error: Yanlış şifre!";
    QTest::newRow("cancelled") << QStringList{} << false << "input: Veritabanı (sa) şifresi";
    QTest::newRow("right password") << QStringList{"doğru şifre"} << true << "input: Veritabanı (sa) şifresi";
  }
  void emptyAllTables()
  {
    QFETCH(QStringList, inputs);
    QFETCH(bool, filled);
    QFETCH(QString, message);
    TFakePrompter p;
    p.Inputs = inputs;
    auto f = Open(QStringLiteral("select 'önceki metin'"));
    f->ActionEmptyTables->trigger();
    QCOMPARE(p.Last(), message);
    const QString text = f->MemoSQL->toPlainText();
    if (!filled) {
      // Without the right password the text already in the editor has to stay.
      QCOMPARE(text, QStringLiteral("select 'önceki metin'"));
      return;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    // The first line is no SQL on purpose: it asks to be deleted, and its statement fails for as
    // long as it is there.
    QCOMPARE(lines.first(), QStringLiteral("*********** BURAYI SİLİN *************"));
    QVERIFY(lines.contains(QStringLiteral("DELETE FROM tbl_kimlik")));
    QVERIFY(lines.contains(QStringLiteral("DELETE FROM tmp_konsol")));
    // The protected tables appear in the script, but commented out, so they are emptied only if
    // the user removes the dashes.
    QVERIFY(lines.contains(QStringLiteral("-- DELETE FROM tbl_param")));
    QVERIFY(lines.contains(QStringLiteral("-- DELETE FROM tbl_personel")));
    QVERIFY(!lines.contains(QStringLiteral("DELETE FROM tbl_param")));
    // Run as a script, the line to delete spoils only the first statement; the protected
    // tables, commented out, keep their rows.
    QString only = QStringLiteral("*********** BURAYI SİLİN *************\n-- x\nGO \n\n");
    for (const QString& l : {QStringLiteral("-- DELETE FROM tbl_param"), QStringLiteral("-- GO "), QString(),
                             QStringLiteral("DELETE FROM tmp_konsol"), QStringLiteral("GO ")})
      only += l + QLatin1Char('\n');
    // Makes sure there is at least one row, since an unchanged count of zero would prove nothing
    // about the protected table.
    m_dm->AppConnection.Exec(QStringLiteral("INSERT INTO tbl_param (ref) SELECT 999 WHERE NOT EXISTS (SELECT 1 FROM tbl_param)"));
    const int paramBefore = Value(QStringLiteral("SELECT count(*) FROM tbl_param")).toInt();
    f->MemoSQL->setPlainText(only);
    f->ActionRunScript->trigger();
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM tmp_konsol")).toInt(), 0);
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM tbl_param")).toInt(), paramBefore);
    // One error, from the statement that begins with the line of asterisks. The commented lines
    // are part of the next statement and cause none.
    QCOMPARE(f->MemoLog->toPlainText().count(QStringLiteral("HATA OLUŞTU")), 1);
  }

  void preparedScriptsOnlyFillTheEditor()
  {
    TFakePrompter p;
    auto f = Open(QString());
    for (QAction* a : {f->ActionTruncateLDFFile, f->ActionBackup, f->ActionDropIndexes}) {
      // A known text, so that a trigger which left the editor alone would be noticed.
      f->MemoSQL->setPlainText(QStringLiteral("x"));
      a->trigger();
      QVERIFY(f->MemoSQL->toPlainText() != QLatin1String("x"));
      QVERIFY(!f->ADOQuery1.Active());
    }
    QVERIFY(f->MemoSQL->toPlainText().contains(QStringLiteral("format('DROP INDEX %I.%I'")));
    QVERIFY(p.Messages.isEmpty());
    // Table Status runs the size function and lists it.
    f->ActionTableStatus->trigger();
    QVERIFY2(f->ADOQuery1.Active(), qPrintable(p.Last()));
    QVERIFY(f->ADOQuery1.RecordCount() > 80);
    QVERIFY(f->MemoSQL->toPlainText().startsWith(QStringLiteral("SELECT * FROM SP_TABLOLAR()")));
    QVERIFY(f->MemoSQL->toPlainText().contains(QStringLiteral("CREATE FUNCTION SP_TABLOLAR()")));
  }

  // The ready "Truncate LDF File" script runs whole under the login it is given: the
  // checkpoint for the server's administrator, passed over for the workstations' ordinary
  // login (test_sqlform_siradan), the vacuum for both.
  void truncateScriptRuns()
  {
    TFakePrompter p;
    auto f = Open(QString());
    f->ActionTruncateLDFFile->trigger();
    f->ActionRunScript->trigger();
    QVERIFY2(!f->MemoLog->toPlainText().contains(QStringLiteral("HATA OLUŞTU")), qPrintable(f->MemoLog->toPlainText()));
    // A script's errors go to the log, which was searched above. A message box would point to a
    // failure outside the statements.
    QVERIFY2(p.Messages.filter(QStringLiteral("error:")).isEmpty(), qPrintable(p.Messages.join(QLatin1Char('|'))));
  }

  void dropScriptRemovesKeysAndIndexes()
  {
    TFakePrompter p;
    auto f = Open(QString());
    // Only fetches the text. Running it on the shared database would take the keys away from the
    // tests that follow.
    f->ActionDropIndexes->trigger();
    // Run on a database of its own, holding every kind of key and index.
    TKorConnection cnn(QStringLiteral("drop_test"));
    cnn.SetConnectionString(TTestDatabase::CreateExtra(QStringLiteral("dropkeys")));
    cnn.Open();
    cnn.Exec(QStringLiteral("CREATE TABLE ana (ref integer PRIMARY KEY, kod varchar(5) UNIQUE)"));
    // The blank and the capitals make this name unusable without quotes. The reference to ana sets
    // an order too: PostgreSQL refuses to drop the primary key of ana while a foreign key still
    // depends on it.
    cnn.Exec(QStringLiteral("CREATE TABLE \"Alt Tablo\" (ref integer PRIMARY KEY, ana_ref integer REFERENCES ana (ref))"));
    cnn.Exec(QStringLiteral("CREATE INDEX alt_idx ON \"Alt Tablo\" (ana_ref)"));
    // Split as a script is and run step by step; a statement that fails raises and ends the test.
    for (const QString& s : SplitSqlScript(f->MemoSQL->toPlainText()))
      cnn.Exec(s);
    QCOMPARE(cnn.Scalar(QStringLiteral("SELECT count(*) FROM pg_constraint c JOIN pg_namespace n ON n.oid = c.connamespace "
                                       "WHERE n.nspname = 'public' AND c.contype IN ('f', 'p')"))
                 .toInt(),
             0);
    // Only the index of the unique constraint is left, with its constraint.
    QCOMPARE(cnn.Scalar(QStringLiteral("SELECT string_agg(indexname, ',') FROM pg_indexes WHERE schemaname = 'public'")).toString(),
             QStringLiteral("ana_kod_key"));
    cnn.Close();
  }

  // The submenu of a table offers its name, the name with .* and then its columns in table order.
  // Choosing an entry inserts its text at the cursor.
  void objectsMenuListsTablesAndColumns()
  {
    auto f = Open(QString());
    QAction* table = nullptr;
    for (QAction* a : f->PopupMenuObjects->actions())
      if (a->text() == QLatin1String("tmp_konsol"))
        table = a;
    QVERIFY(table && table->menu());
    QStringList items;
    for (QAction* a : table->menu()->actions())
      items << a->text();
    QCOMPARE(items, (QStringList{"tmp_konsol", "tmp_konsol.*", "tmp_konsol.ref", "tmp_konsol.ad"}));
    // The two blanks leave a gap, and position 7 lies between them. The 13 characters of
    // "tmp_konsol.ad" inserted there move the cursor to 7 + 13 = 20.
    f->MemoSQL->setPlainText(QStringLiteral("select  from x"));
    QTextCursor c = f->MemoSQL->textCursor();
    c.setPosition(7);
    f->MemoSQL->setTextCursor(c);
    table->menu()->actions().at(3)->trigger();
    QCOMPARE(f->MemoSQL->toPlainText(), QStringLiteral("select tmp_konsol.ad from x"));
    QCOMPARE(f->MemoSQL->textCursor().position(), 20);
  }

  void yazdirPrintsTheResultGrid()
  {
    // The real printing screen, closed as soon as it shows: it notes the grid it was given.
    QObject* printedGrid = nullptr;
    int created = 0;
    // Must be called before the action that opens the dialog. The dialog holds up the test in its
    // own event loop, and the timer fires inside that loop, finds the active dialog, notes its
    // grid and rejects it.
    const auto closeThePrinting = [&] {
      QTimer::singleShot(0, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
          ++created;
          printedGrid = d->property("Grid").value<QObject*>();
          d->reject();
        }
      });
    };
    TFakePrompter p;
    auto f = Open(QStringLiteral("select * from tmp_konsol where ref = 0"));
    closeThePrinting();
    f->Yazdir->trigger();  // nothing listed yet
    f->Calistir->trigger();
    f->Yazdir->trigger();  // no rows
    // Gives the timer set above its chance to run. That no dialog was counted then means that
    // neither of the two attempts opened one.
    QTest::qWait(20);
    QCOMPARE(created, 0);
    f->MemoSQL->setPlainText(QStringLiteral("select * from tmp_konsol"));
    f->Calistir->trigger();
    closeThePrinting();
    f->Yazdir->trigger();
    QCOMPARE(created, 1);
    // The printing screen has to receive the very grid the result is shown in, not a copy.
    QCOMPARE(printedGrid, static_cast<QObject*>(f->DBGrid1));
  }

  // Type 2 may open the console without further conditions. For others the action's name must be a
  // line of its own in the menu rights.
  void rightToOpen_data()
  {
    QTest::addColumn<int>("userType");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<bool>("opens");
    QTest::newRow("full rights") << 2 << "" << true;
    QTest::newRow("named in the menu rights") << 0 << "ActionHastaKabul\r\nActionSQLIslemleri\r\n"
                                              << true;
    // The listed name has one letter more. A plain search for the text would find it and open the
    // console, so whole lines must be compared.
    QTest::newRow("not named") << 0 << "ActionHastaKabul\r\nActionSQLIslemleriX" << false;
    QTest::newRow("no menu rights") << 0 << "" << false;
  }
  void rightToOpen()
  {
    QFETCH(int, userType);
    QFETCH(QString, menu);
    QFETCH(bool, opens);
    // A row left by the previous data row would clash with the insert below.
    m_dm->AppConnection.Exec(QStringLiteral("DELETE FROM TBL_PERSONEL WHERE REF = 7001"));
    m_dm->AppConnection.Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, LOGIN_USER, LOGIN_MENU) VALUES (7001, 'AYSE', ?)"),
                             {menu});
    // The current user now points at the row just written, whose LOGIN_MENU holds the rights under
    // test.
    CurrentUser.Ref = 7001;
    CurrentUser.ID = QStringLiteral("AYSE");
    CurrentUser.UserType = quint8(userType);
    std::unique_ptr<QWidget> w;
    bool refused = false;
    try {
      // A refusal comes as an exception from Create, so the pointer stays empty. When the form is
      // created, the pointer owns it and deletes it at the end of the test.
      w.reset(TScreenRegistry::Create(QStringLiteral("TFormSQLForm"), nullptr));
    } catch (const EKorError& e) {
      refused = true;
      QCOMPARE(e.Message(), QStringLiteral("SQL Destek Penceresi için yetkiniz yok!"));
    }
    QCOMPARE(refused, !opens);
    QCOMPARE(bool(w), opens);
  }
};

QTEST_MAIN(TestSqlForm)
#include "test_sqlform.moc"
