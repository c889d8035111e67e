/*
 * Checks the program's start and end without launching it: which road the start takes, how long
 * the splash stays, how shutdown steps run, and what the version and identity fields receive. Road
 * choice and splash wait are table-driven, each data function feeding the test of the same name
 * one row at a time. Files on disk, clock and event processing are replaced by plain flags and
 * lambdas, so only the identity and splash form tests touch real Qt state.
 */
#include "CurrentParam.h"
#include "Splash.h"
#include "StartUp.h"

#include <QLabel>
#include <QSettings>
#include <QTest>

// Both enums travel through QVariant in the test table, so addColumn and QFETCH need them declared
// as metatypes at global scope, before the class uses them.
Q_DECLARE_METATYPE(TStartRoad)
Q_DECLARE_METATYPE(TConnectionSource)

class TestStartUp : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void roadChoice_data()
  {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("udl");
    QTest::addColumn<bool>("ini");
    QTest::addColumn<bool>("local");
    QTest::addColumn<TStartRoad>("road");
    QTest::addColumn<TConnectionSource>("source");
    QTest::addColumn<bool>("loadFirst");
    using R = TStartRoad;
    using S = TConnectionSource;
    const QStringList none;
    // The one row that expects loadFirst: "/C" is exactly the first argument and a connection file
    // exists. Without that file the road is still Settings, but nothing is loaded beforehand.
    QTest::newRow("/C with connection file") << QStringList{"/C"} << true << false << false << R::Settings << S::None << true;
    QTest::newRow("/C without connection file") << QStringList{"/C"} << false << true << false << R::Settings << S::None << false;
    QTest::newRow("/C beats local default") << QStringList{"/C"} << false << false << true << R::Settings << S::None << false;
    QTest::newRow("/c lower case") << QStringList{"/c"} << true << false << false << R::Login << S::ConnectionFile << false;
    QTest::newRow("/C second argument") << QStringList{"x", "/C"} << true << false << false << R::Login << S::ConnectionFile << false;
    QTest::newRow("/C with more text") << QStringList{"/CX"} << true << false << false << R::Login << S::ConnectionFile << false;
    QTest::newRow("neither file") << none << false << false << false << R::Settings << S::None << false;
    QTest::newRow("neither file, /c") << QStringList{"/c"} << false << false << false << R::Settings << S::None << false;
    QTest::newRow("only settings file") << none << false << true << false << R::Login << S::SettingsFile << false;
    QTest::newRow("only connection file") << none << true << false << false << R::Login << S::ConnectionFile << false;
    // Together with the last row this fixes the precedence: settings file, then connection file,
    // then local default.
    QTest::newRow("both: settings file wins") << none << true << true << false << R::Login << S::SettingsFile << false;
    QTest::newRow("neither file, local default") << none << false << false << true << R::Login << S::LocalDefault << false;
    QTest::newRow("file beats local default") << none << true << false << true << R::Login << S::ConnectionFile << false;
  }
  void roadChoice()
  {
    QFETCH(QStringList, args);
    QFETCH(bool, udl);
    QFETCH(bool, ini);
    QFETCH(bool, local);
    QFETCH(TStartRoad, road);
    QFETCH(TConnectionSource, source);
    QFETCH(bool, loadFirst);
    const TRoadChoice c = ChooseStartRoad(args, udl, ini, local);
    QCOMPARE(c.Road, road);
    QCOMPARE(c.Source, source);
    QCOMPARE(c.LoadSettingsFirst, loadFirst);
  }

  // The data module took `createdMs`; each round of event processing takes 30 ms.
  void splashWait_data()
  {
    QTest::addColumn<qint64>("createdMs");
    QTest::addColumn<qint64>("leftAtLeast");
    QTest::addColumn<qint64>("leftBefore");
    // Starting at 100 ms, 64 rounds of 30 ms reach 2020, the first value not below 2000. The upper
    // bound is 2000 plus one round, so a wait that runs one round too many fails.
    QTest::newRow("quick creation") << qint64(100) << qint64(2000) << qint64(2030);
    QTest::newRow("just under") << qint64(1999) << qint64(2000) << qint64(2030);
    // The bound of 2001 leaves no room for even one round: at exactly two seconds the wait is
    // already over.
    QTest::newRow("exactly two seconds") << qint64(2000) << qint64(2000) << qint64(2001);
    QTest::newRow("slow creation") << qint64(3500) << qint64(3500) << qint64(3501);
  }
  void splashWait()
  {
    QFETCH(qint64, createdMs);
    QFETCH(qint64, leftAtLeast);
    QFETCH(qint64, leftBefore);
    const qint64 start = 1000000;
    qint64 now = start + createdMs;
    int rounds = 0;
    // The fake clock moves only when the second callable runs, so the wait can end only by
    // processing events between its looks at the time.
    WaitForSplash(
        start, [&] { return now; }, [&] { ++rounds; now += 30; });
    QVERIFY(now - start >= leftAtLeast);
    QVERIFY(now - start < leftBefore);
    if (createdMs >= 2000)
      QCOMPARE(rounds, 0);
  }

  void shutDownOrderAndFailure()
  {
    QStringList log;
    TShutDown s;
    s.Add([&] { log << "login"; });
    s.Add([&] { log << "rm"; throw std::runtime_error("x"); });
    s.Add([&] { log << "main"; });
    s.Add([&] { log << "dm"; });
    // Run returns the number of steps that finished. "rm" logs itself before throwing, so the log
    // holds two names while the count is 1, and the later steps are not run.
    QCOMPARE(s.Run(), 1);
    QCOMPARE(log, (QStringList{"login", "rm"}));

    log.clear();
    TShutDown ok;
    for (const char* n : {"login", "rm", "main", "dm"})
      ok.Add([&log, n] { log << n; });
    QCOMPARE(ok.Run(), 4);
    QCOMPARE(log, (QStringList{"login", "rm", "main", "dm"}));
  }

  void applicationPartAndVersion()
  {
    TCurrentParam p;
    // The third number, 3, goes to Surum_Release alone, while the text joins the first, second and
    // fourth. ProgDir keeps its trailing slash, so file names can be appended directly.
    FillApplicationPart(p, {1, 6, 3, 42}, QStringLiteral("/opt/tibrova/bin/tibrova"));
    QCOMPARE(p.Surum_Str, QStringLiteral("1.6.42"));  // the release word is not shown
    QCOMPARE(p.Surum_Release, quint16(3));
    QCOMPARE(p.ProgDir, QStringLiteral("/opt/tibrova/bin/"));
    QCOMPARE(p.WebUpdateProgram, QStringLiteral("/opt/tibrova/bin/WebUpdate.exe"));
    QCOMPARE(p.WebUpdateExe, QStringLiteral("/opt/tibrova/bin/tibrova"));
    QVERIFY(!p.SMS_Logging);
  }

  // Per-user settings go under the program's own organisation and name.
  void applicationIdentity()
  {
    // These names are process-wide, so they are kept here and put back for the other tests.
    const QString org = QCoreApplication::organizationName(), name = QCoreApplication::applicationName();
    SetApplicationIdentity();
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Korvando"));
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Tibrova"));
    // A default-constructed QSettings takes the application's names when it is created, so this
    // must come after SetApplicationIdentity.
    QCOMPARE(QSettings().organizationName(), QStringLiteral("Korvando"));
    QCoreApplication::setOrganizationName(org);
    QCoreApplication::setApplicationName(name);
  }

  void splashForm()
  {
    TFormSplash f(QStringLiteral("1.0.1"));
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.LabelSurum->text(), QStringLiteral("Sürüm: 1.0.1"));
    QCOMPARE(f.size(), QSize(536, 278));
    QCOMPARE(f.Image1->size(), QSize(536, 278));
    QCOMPARE(f.Shape1->geometry(), QRect(0, 0, 536, 278));
    // The picture is drawn, not empty: its corners differ from its middle band.
    const QImage img = f.Image1->pixmap().toImage();
    // The two points lie near opposite corners of the 536 by 278 picture. A blank or
    // single-coloured pixmap would give equal colours and fail.
    QVERIFY(img.pixelColor(5, 5) != img.pixelColor(530, 272));
    QTest::mouseClick(f.Image2, Qt::LeftButton);
    QVERIFY(!f.isVisible());
  }
};

QTEST_MAIN(TestStartUp)
#include "test_startup.moc"
