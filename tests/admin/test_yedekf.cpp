/*
 * Runs the backup screen TFormYedekF against the test database, with programs started through a
 * recording launcher. TRecordingLauncher puts itself in the launcher's place while it lives; a run
 * goes on to the launcher it replaced unless the test supplies a result. initTestCase connects
 * m_dm and clears the backup fields of CurrentParam, and later tests work with what earlier ones
 * left there and in the folder below m_dir. The tests then compare four things: the screen's
 * boxes, the files in that folder, the settings row and the recorded calls.
 */
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "Tuslar.h"
#include "KorConnection.h"
#include "KorLauncher.h"
#include "TestDatabase.h"
#include "TestSettings.h"
#include "YedekF.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {
// Records every program the screen starts; runs pg_dump for real unless told what to do instead.
class TRecordingLauncher : public TKorLauncher {
public:
  // m_real is bound before SetLauncher installs this object. Bound afterwards it would refer to
  // the recorder itself, and Run would call itself without end.
  TRecordingLauncher() : m_real(Launcher()) { SetLauncher(this); }
  // Takes the recorder out before its memory goes, so a later start cannot reach a dead object.
  // launcherStops declares no recorder and counts on this to test the program's own launcher.
  ~TRecordingLauncher() override { SetLauncher(nullptr); }
  // Environment is filled by RunWith alone; StartDetached and Run leave it empty.
  struct Call {
    QString Program;
    QStringList Args;
    QHash<QString, QString> Environment;
  };
  // In the order the programs were started, whichever of the three methods started them, so
  // backupTaken can expect the dump at index 0 and the folder's opening at index 1.
  QList<Call> Calls;
  QStringList ProgressLines;
  // Asked before InsteadWith, so if both are set this one answers. With both empty the program
  // really runs.
  std::function<TKorRunResult(const QStringList& args)> Instead;
  std::function<TKorRunResult(const TKorRunOptions& o)> InsteadWith;  // sees the run's options

  bool StartDetached(const QString& p, const QStringList& a, const QString&) override
  {
    // Nothing is started here: the call is noted and reported as a success, so the screen carries
    // on as if the program had opened.
    Calls.append({p, a, {}});
    return true;
  }
  int Run(const QString& p, const QStringList& a, int timeoutMs, QByteArray* out) override
  {
    Calls.append({p, a, {}});
    return m_real.Run(p, a, timeoutMs, out);
  }
  TKorRunResult RunWith(const QString& p, const QStringList& a, const TKorRunOptions& o) override
  {
    Calls.append({p, a, o.Environment});
    if (Instead)
      return Instead(a);
    if (InsteadWith)
      return InsteadWith(o);
    // The options arrive const, so a copy carries the replaced Progress. Time limit, stop and
    // environment go through unchanged.
    TKorRunOptions mine = o;
    // Captures the caller's o and not mine: the line is passed on to the screen's callback, where
    // mine.Progress would lead back into this same lambda.
    mine.Progress = [this, o](const QString& line) {
      ProgressLines << line;
      // The callback is optional, and calling an empty std::function throws.
      if (o.Progress)
        o.Progress(line);
    };
    return m_real.RunWith(p, a, mine);
  }
  bool OpenUrl(const QUrl&) override { return true; }

private:
  TKorLauncher& m_real;
};

// A file that cannot be opened reads as empty, so a missing backup fails the "PGDMP" and content
// comparisons without a check of its own.
QByteArray YedekfReadAll(const QString& name)
{
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncates first, so a shorter text leaves no tail of the earlier content behind.
void WriteAll(const QString& name, const QByteArray& bytes)
{
  QFile f(name);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    f.write(bytes);
}

// A semicolon separates the pairs of a connection string, an apostrophe is a quote character and Ş
// is not ASCII. backupTaken compares the whole value, so losing any of them on the way to pg_dump
// shows.
const QString kPassword = QStringLiteral("Gizli;Şifre'42");
}  // namespace

class TestYedekF : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  // A pointer because the connection may be made only after TIBROVA_REQUIRE_DB has had its say;
  // the tests share this one object until cleanupTestCase.
  std::unique_ptr<TDM> m_dm;

  // Ends in a slash, so the tests append file names directly and can compare it with the text the
  // screen puts in its folder box.
  QString Folder() const { return m_dir.path() + QStringLiteral("/yedek/"); }
  QStringList Leftovers() const
  {
    // Anchored at the end of the name, so "DENEME.BAK" does not match. The tests expect an empty
    // list after a success, a failure and a stop alike.
    return QDir(Folder()).entryList(QDir::Files).filter(QRegularExpression(QStringLiteral("\\.tmp$")));
  }

private slots:
  void initTestCase()
  {
    // Comes before TDM and the screens are built, so they start with the settings place already
    // moved below m_dir.
    IsolateTestSettings(m_dir.filePath(QStringLiteral("settings")));
    TIBROVA_REQUIRE_DB();
    QVERIFY(QDir().mkpath(Folder()));
    m_dm = std::make_unique<TDM>();
    // The test server lets the login in without asking: the password is only carried.
    m_dm->Connect(TTestDatabase::ConnectStringWithSchema() + KorConnectPair(QStringLiteral("password"), kPassword));
    // When the run uses an ordinary login, the schema's owner has to be one as well; otherwise the
    // tests would not show what such a login can do. The reason found goes into the failure
    // message.
    if (TTestDatabase::OrdinaryLogin()) {
      QString why;
      QVERIFY2(TTestDatabase::IsOrdinaryOwner(TTestDatabase::ConnectStringWithSchema(), &why), qPrintable(why));
    }
    // An empty folder makes the screen offer DefaultFolder, which fileNameRule expects, and lets
    // backupTaken show that the first backup stores its folder.
    CurrentParam.Yedek_Klasor.clear();
    CurrentParam.Yedek_Son_Alma = QDateTime();
  }
  void cleanupTestCase() { m_dm.reset(); }

  void fileNameRule()
  {
    // The 59 seconds are dropped, not rounded up to 09-08; month, day and hour keep two digits,
    // and the name is raised with a plain I, not the Turkish dotted one.
    QCOMPARE(TFormYedekF::BackupFileName(QStringLiteral("tibrova"), QDateTime(QDate(2026, 3, 5), QTime(9, 7, 59))),
             QStringLiteral("TIBROVA.2026-03-05-09-07.BAK"));
    TFormYedekF f(nullptr, m_dm.get());
    QCOMPARE(f.windowTitle(), QStringLiteral("Yedek Alma"));
    const QString db = TConnectParams::Parse(m_dm->AppConnection.ConnectionString()).Database;
    QCOMPARE(f.Database(), db);
    // The server's minute names it (the test may cross into the next one).
    const QDateTime now = m_dm->ServerNow();
    QVERIFY2(f.EditYEDEK_DOSYA->text() == TFormYedekF::BackupFileName(db, now) ||
                 f.EditYEDEK_DOSYA->text() == TFormYedekF::BackupFileName(db, now.addSecs(-60)),
             qPrintable(f.EditYEDEK_DOSYA->text()));
    QCOMPARE(f.EditYEDEK_KLASOR->text(), TFormYedekF::DefaultFolder());
    QVERIFY(f.EditYEDEK_KLASOR->text().endsWith(QStringLiteral("/SqlYedek/")));
  }

  // A backup that pg_restore reads, its time kept in the settings row, the folder opened;
  // the password reaches pg_dump only through its environment.
  void backupTaken()
  {
    TFakePrompter prompter;
    TRecordingLauncher launcher;
    TFormYedekF f(nullptr, m_dm.get());
    f.show();
    QString folder = Folder();
    folder.chop(1);                                 // typed without the closing slash
    QCOMPARE(f.focusWidget(), f.EditYEDEK_KLASOR);  // where the screen opens
    UstuneYaz(f.EditYEDEK_KLASOR, folder);
    UstuneYaz(f.EditYEDEK_DOSYA, QStringLiteral("DENEME.BAK"));
    // Taken from the server's clock, as the backup time is compared with it below; the two
    // machines' clocks may differ.
    const QDateTime before = m_dm->ServerNow();
    // The click returns when the backup is over, so the lines below can read the file and the
    // calls without waiting.
    QTest::mouseClick(ActionDugmesi(f, f.ActionYedekAl), Qt::LeftButton);
    QVERIFY2(prompter.Messages.filter(QStringLiteral("error")).isEmpty(), qPrintable(prompter.Messages.join('\n')));
    QCOMPARE(f.EditYEDEK_KLASOR->text(), Folder());
    const QString file = Folder() + QStringLiteral("DENEME.BAK");
    // pg_dump's custom format begins with these five letters.
    QVERIFY(YedekfReadAll(file).startsWith("PGDMP"));
    QVERIFY(Leftovers().isEmpty());
    QProcess list;
    // pg_restore reads the archive's table of contents and needs no database for it, so a
    // truncated or foreign file shows here as a non-zero exit code.
    list.start(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file});
    QVERIFY(list.waitForFinished(30000));
    QCOMPARE(list.exitCode(), 0);
    QVERIFY(list.readAllStandardOutput().contains("TABLE public tbl_param"));

    QCOMPARE(launcher.Calls.size(), 2);
    QCOMPARE(launcher.Calls[0].Program, QStringLiteral("pg_dump"));
    QVERIFY(launcher.Calls[0].Args.contains(QStringLiteral("--format=custom")));
    // The arguments of both calls are searched for the password's beginning, which would also find
    // a password cut off at its semicolon.
    for (const auto& call : std::as_const(launcher.Calls))
      for (const QString& a : call.Args)
        QVERIFY2(!a.contains(QStringLiteral("Gizli")), qPrintable(a));
    QCOMPARE(launcher.Calls[0].Environment.value(QStringLiteral("PGPASSWORD")), kPassword);
    QVERIFY(!launcher.ProgressLines.isEmpty());  // pg_dump's own progress came through
    QCOMPARE(launcher.Calls[1].Program, QStringLiteral("xdg-open"));
    QCOMPARE(launcher.Calls[1].Args, QStringList{Folder()});
    QCOMPARE(prompter.Messages.filter(QStringLiteral("info: ")).value(0),
             QStringLiteral("info: Yedekleme işlemi başarıyla tamamlandı.\n\nŞimdi yedek dosyanızın bulunduğu konum açılacak."));

    // The time, in the settings row: another start reads it back.
    QVERIFY(CurrentParam.Yedek_Son_Alma >= before.addMSecs(-1));
    // A fresh object filled from the table: comparing CurrentParam alone would show what is in
    // memory, not what was stored.
    TCurrentParam again;
    ParametreYukle(m_dm->AppConnection, again);
    QCOMPARE(again.Yedek_Son_Alma, CurrentParam.Yedek_Son_Alma);
    QCOMPARE(again.Yedek_Klasor, Folder());  // the first backup keeps its folder too
    TFormYedekF g(nullptr, m_dm.get());
    QCOMPARE(g.EditYEDEK_SON_ALMA->text(), CurrentParam.Yedek_Son_Alma.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    QCOMPARE(g.EditYEDEK_KLASOR->text(), Folder());
  }

  // Two backups in one minute have one name: the second replaces the first.
  void sameMinuteOverwrites()
  {
    TFakePrompter prompter;
    TRecordingLauncher launcher;
    TFormYedekF f(nullptr, m_dm.get());
    f.EditYEDEK_KLASOR->setText(Folder());
    // The name is the one this screen already proposes, so the planted file collides with the
    // backup without waiting for the clock.
    const QString file = Folder() + f.EditYEDEK_DOSYA->text();
    WriteAll(file, "önceki yedek");
    QVERIFY(f.YedekAl());
    QVERIFY(YedekfReadAll(file).startsWith("PGDMP"));
    QVERIFY(Leftovers().isEmpty());
  }

  // Whatever goes wrong, an earlier backup under the name stays whole and so does the time.
  void failureKeepsOlderFile_data()
  {
    // "how" picks the kind of failure in the test body; "message" is the beginning of the text the
    // user must be shown.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("message");
    QTest::newRow("dump fails halfway") << "fails"
                                        << "error: pg_dump programı hata ile sona erdi";
    QTest::newRow("no pg_dump") << "missing"
                                << "error: pg_dump programı çalıştırılamadı";
    QTest::newRow("no folder") << "folder"
                               << "error: Yedek klasörü bulunamadı";
  }
  void failureKeepsOlderFile()
  {
    QFETCH(QString, how);
    QFETCH(QString, message);
    TFakePrompter prompter;
    TRecordingLauncher launcher;
    launcher.Instead = [how](const QStringList& args) {
      TKorRunResult r;
      // A default result, with Started not set, stands for a program that could not be launched.
      if (how == QLatin1String("missing"))
        return r;
      r.Started = true;
      r.ExitCode = 1;
      r.ErrorOutput = "pg_dump: error: connection to server failed\n";
      // Writes half a dump to the path the screen asked for; 7 is the length of "--file=". Were
      // that path ESKI.BAK itself, the older backup would be lost, which the comparison below
      // would show.
      for (const QString& a : args)
        if (a.startsWith(QLatin1String("--file=")))
          WriteAll(a.mid(7), "PGDMP yarım");
      return r;
    };
    TFormYedekF f(nullptr, m_dm.get());
    // "yok/" is not created anywhere, so the screen must stop at the folder. Had it gone on to the
    // dump, the message would be that of the exit code.
    f.EditYEDEK_KLASOR->setText(how == QLatin1String("folder") ? Folder() + QStringLiteral("yok/") : Folder());
    f.EditYEDEK_DOSYA->setText(QStringLiteral("ESKI.BAK"));
    const QString file = Folder() + QStringLiteral("ESKI.BAK");
    WriteAll(file, "önceki yedek");
    const QDateTime last = CurrentParam.Yedek_Son_Alma;
    const QString shown = f.EditYEDEK_SON_ALMA->text();
    QVERIFY(!f.YedekAl());
    QVERIFY2(prompter.Last().startsWith(message), qPrintable(prompter.Last()));
    QCOMPARE(YedekfReadAll(file), QByteArray("önceki yedek"));
    QVERIFY(Leftovers().isEmpty());
    QCOMPARE(CurrentParam.Yedek_Son_Alma, last);
    QCOMPARE(f.EditYEDEK_SON_ALMA->text(), shown);
    // Also holds when no program was started at all, as with the missing folder.
    for (const auto& call : std::as_const(launcher.Calls))
      QVERIFY(call.Program != QLatin1String("xdg-open"));
  }

  // While pg_dump runs the screen takes no input but its stop, a second "Yedek Al" asks the
  // stop as the stop button does (no second dump), and the run has the screen's time limit;
  // the stop ends it with no backup.
  void runningTakesOnlyAStop_data()
  {
    QTest::addColumn<bool>("again");
    QTest::newRow("stop button") << false;
    QTest::newRow("Yedek Al again") << true;
  }
  void runningTakesOnlyAStop()
  {
    QFETCH(bool, again);
    TFakePrompter prompter;
    TRecordingLauncher launcher;
    auto f = std::make_unique<TFormYedekF>(nullptr, m_dm.get());
    f->EditYEDEK_KLASOR->setText(Folder());
    f->EditYEDEK_DOSYA->setText(QStringLiteral("DURAN.BAK"));
    f->show();
    QVERIFY(EtkinPencere(f.get()));
    int calls = -1;
    // Plays pg_dump from within the screen's own call, so what it looks at is the screen in the
    // middle of a run.
    launcher.InsteadWith = [&](const TKorRunOptions& o) {
      TKorRunResult r;
      r.Started = true;
      // QCOMPARE and QVERIFY leave with a plain return, which a lambda returning TKorRunResult
      // does not allow; the inner one returns nothing.
      [&] {
        QCOMPARE(o.TimeoutMs, 120 * 1000);
        QVERIFY(!f->EditYEDEK_KLASOR->isEnabled());
        QVERIFY(!ActionDugmesi(*f, f->ActionYedekAl)->isEnabled());
        QVERIFY(f->BtnDurdur->isVisible() && f->BtnDurdur->isEnabled());
        calls = launcher.Calls.size();
        // The stop must be there and still say no, or the yes after the press would prove nothing.
        QVERIFY(o.Stop && !o.Stop());
        // The button is disabled by now, so a click would do nothing; the action is triggered
        // directly, and it must still be enabled to act.
        if (again)
          f->ActionYedekAl->trigger();  // a second press
        else
          QTest::mouseClick(f->BtnDurdur, Qt::LeftButton);
        QCOMPARE(launcher.Calls.size(), calls);
        QVERIFY(o.Stop());
      }();
      r.Stopped = true;
      return r;
    };
    QTest::mouseClick(ActionDugmesi(*f, f->ActionYedekAl), Qt::LeftButton);
    QVERIFY(calls > 0);
    QCOMPARE(prompter.Messages, QStringList{QStringLiteral("info: Yedek alma durduruldu; yedek alınmadı.")});
    QVERIFY(!QFile::exists(Folder() + QStringLiteral("DURAN.BAK")));
    QVERIFY(Leftovers().isEmpty());
    QVERIFY(f->EditYEDEK_KLASOR->isEnabled());
    // isHidden is about the button itself, where isVisible would also be false for a hidden
    // window.
    QVERIFY(f->BtnDurdur->isHidden());
  }

  // The program's launcher ends a running program as soon as the stop says so.
  void launcherStops()
  {
    TKorRunOptions o;
    int asked = 0;
    // Says no twice and yes at the third question, so the launcher has to keep asking while the
    // program runs.
    o.Stop = [&asked] { return ++asked > 2; };
    QElapsedTimer t;
    t.start();
    const TKorRunResult r = Launcher().RunWith(QStringLiteral("sleep"), {QStringLiteral("30")}, o);
    QVERIFY(r.Started);
    QVERIFY(r.Stopped);
    QVERIFY(!r.Ok());
    // The program would sleep 30 seconds; ending below 20 shows it was ended and not waited for.
    QVERIFY(t.elapsed() < 20000);
  }

  // A folder that does not fit its column, or holds a tab or a line break, is refused in
  // Turkish naming the box, by "Kaydet" and by "Yedek Al" alike; nothing is stored or run.
  void folderRefused_data()
  {
    QTest::addColumn<QString>("folder");
    // 9 + 100 + 1 = 110 characters.
    QTest::newRow("too long") << QStringLiteral("//sunucu/") + QString(100, QLatin1Char('k')) + QStringLiteral("/");
    QTest::newRow("tab") << QStringLiteral("/srv/yed\tek/");
    QTest::newRow("line break") << QStringLiteral("/srv/yed\nek/");
  }
  void folderRefused()
  {
    QFETCH(QString, folder);
    // A known value to find again: had a refused folder been stored, the SELECT below would show
    // it.
    m_dm->AppConnection.Exec(QStringLiteral("UPDATE TBL_PARAM SET YEDEK_KLASOR = '/eski/'"));
    TFakePrompter prompter;
    TRecordingLauncher launcher;
    TFormYedekF f(nullptr, m_dm.get());
    f.show();
    f.EditYEDEK_KLASOR->setText(folder);  // pasted
    QTest::mouseClick(ActionDugmesi(f, f.ActionKlasorKaydet), Qt::LeftButton);
    QVERIFY2(prompter.Last().startsWith(QStringLiteral("error: ")) && prompter.Last().contains(QStringLiteral("Yedek Klasörü")),
             qPrintable(prompter.Last()));
    // PostgreSQL's own error for a long text speaks of "character varying"; its absence shows the
    // screen refused the folder in its own words.
    QVERIFY(!prompter.Last().contains(QStringLiteral("varying")));
    QCOMPARE(m_dm->AppConnection.Scalar(QStringLiteral("SELECT YEDEK_KLASOR FROM TBL_PARAM")).toString(), QStringLiteral("/eski/"));
    // Emptied so that Last() can only be the answer to "Yedek Al".
    prompter.Messages.clear();
    QVERIFY(!f.YedekAl());
    QVERIFY2(prompter.Last().contains(QStringLiteral("Yedek Klasörü")), qPrintable(prompter.Last()));
    QVERIFY(launcher.Calls.isEmpty());
  }

  void folderSaved()
  {
    TFakePrompter prompter;
    TFormYedekF f(nullptr, m_dm.get());
    f.show();
    UstuneYaz(f.EditYEDEK_KLASOR, QStringLiteral("/srv/yedekler/"));
    QTest::mouseClick(ActionDugmesi(f, f.ActionKlasorKaydet), Qt::LeftButton);
    QCOMPARE(prompter.Last(), QStringLiteral("info: Yedek alma klasörü kaydedildi."));
    // Read from the table into a fresh object, so the folder is seen as the next start would load
    // it.
    TCurrentParam again;
    ParametreYukle(m_dm->AppConnection, again);
    QCOMPARE(again.Yedek_Klasor, QStringLiteral("/srv/yedekler/"));
  }
};

QTEST_MAIN(TestYedekF)
#include "test_yedekf.moc"
