// Change history, the operational log and document numbers of the data module.
#include "DM.h"
#include "KorError.h"
#include "KorMask.h"
#include "SessionEnd.h"
#include "TestDatabase.h"
#include "TestSql.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QThread>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <libpq-fe.h>

// Runs TDM against a live PostgreSQL database and checks how it records who changed a row, writes
// log lines over a connection of its own, masks passwords and issues document numbers. The slots
// share one connected dm, its connect string and the user name its callback reads, so a slot that
// opens a transaction or changes a session setting has to undo it. init empties the log and
// counter tables before each slot, so expected counts and first numbers start from nothing. Tests
// that need another workstation build a second TDM, or raw libpq connections, from the same
// connect string.
class TestDMLog : public QObject, TTestSql {
  Q_OBJECT
  TDM dm;
  // Hands the inherited SQL helpers the module's own application connection. Statements sent
  // through Exec therefore belong to a transaction opened with dm.StartTransaction and vanish with
  // its rollback, which several tests rely on.
  TKorConnection& SqlConnection() override { return dm.AppConnection; }
  // Kept after dm is connected because tests open further modules and plain libpq connections with
  // it.
  QString cs;
  // Changing this between two calls is how one test plays several users; the callback set in
  // initTestCase reads it at the moment of the call.
  QString user = QStringLiteral("ILK");

  // A null QVariant reads as an empty string here, so this cannot tell NULL from ''. Tests that
  // care about NULL ask for it in the SQL. Joining columns with || also shows that none of them is
  // NULL, since one NULL makes the whole result NULL.
  QString text(const QString& sql, const QVariantList& p = {}) { return dm.AppConnection.Scalar(sql, p).toString(); }

private Q_SLOTS:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    cs = TTestDatabase::ConnectStringWithSchema();
    QVERIFY(!cs.isEmpty());
    dm.Connect(cs);
    // The lambda captures this, not a copy of the name, so later assignments to user take effect
    // without setting the callback again.
    dm.CurrentUserCode = [this] { return user; };
  }
  void init()
  {
    Exec(QStringLiteral("DELETE FROM TBL_CHANGE_LOG"));
    Exec(QStringLiteral("DELETE FROM TBL_FISSAYAC"));
    // The burst test installs a lambda that refers to a local variable of its own; it has to be
    // gone before another slot logs.
    dm.LogClock = nullptr;
    user = QStringLiteral("ILK");
    // The row that the last log line went to was deleted just above. Forgetting its key and time
    // keeps the next line from being joined to it.
    dm.SonLogRef = 0;
    dm.SonLogZamani = QDateTime();
  }

  // ---- change history ---------------------------------------------------------------

  void insertAndFourEditsKeepTheNewestThree()
  {
    user = QStringLiteral("EKLEYEN");
    // The first call for a table and key fills the EKLEME columns. Each later one puts its user in
    // DEGIS1 and moves the older ones along, so after U1 to U4 the columns hold U4, U3, U2; U1 has
    // dropped out and the inserting user is still there.
    dm.ChangeLog(QStringLiteral("TBL_KIMLIK"), 5, false);
    for (const char* u : {"U1", "U2", "U3", "U4"}) {
      user = QString::fromLatin1(u);
      dm.ChangeLog(QStringLiteral("TBL_KIMLIK"), 5, false);
    }
    // Five calls leave one row: the history is updated in place, not appended to.
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHANGE_LOG")), 1);
    QSqlQuery q = dm.AppConnection.Exec(QStringLiteral(
        "SELECT EKLEME_USER, DEGIS1_USER, DEGIS2_USER, DEGIS3_USER, SIL_USER, EKLEME_TRH, EKLEME_SAAT, DEGIS1_SAAT "
        "FROM TBL_CHANGE_LOG WHERE TABLO_ADI = 'TBL_KIMLIK' AND TABLO_REF = 5"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("EKLEYEN"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("U4"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("U3"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("U2"));
    QVERIFY(q.value(4).isNull());
    QCOMPARE(q.value(5).toDate(), QDate::currentDate());
    // The time is kept as HH:MM text without seconds, unlike the stamps inside the log lines
    // further down.
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(q.value(6).toString()).hasMatch());
    QVERIFY(!q.value(7).toString().isEmpty());
  }

  void deleteRecordsTheDeletingUser()
  {
    user = QStringLiteral("EKLEYEN");
    dm.ChangeLog(QStringLiteral("TBL_HIZMET"), 3, false);
    user = QStringLiteral("SILEN");
    // The last argument marks a deletion. It fills the SIL columns and leaves the inserting user
    // in place, so one row tells both ends of the record's life.
    dm.ChangeLog(QStringLiteral("TBL_HIZMET"), 3, true);
    QCOMPARE(text(QStringLiteral("SELECT EKLEME_USER || '/' || SIL_USER FROM TBL_CHANGE_LOG WHERE TABLO_REF = 3")),
             QStringLiteral("EKLEYEN/SILEN"));
    // The date is compared inside the database, with the server's own idea of today.
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHANGE_LOG WHERE TABLO_REF = 3 AND SIL_TRH = CURRENT_DATE")), 1);
  }

  void deleteWithoutHistoryHoldsOnlyTheDeletion()
  {
    user = QStringLiteral("SILEN");
    // A record with no history row still gets one when it is deleted. The columns for insertion
    // and change stay NULL instead of naming the deleting user.
    dm.ChangeLog(QStringLiteral("TBL_BOLUM"), 8, true);
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHANGE_LOG WHERE TABLO_REF = 8 AND SIL_USER = 'SILEN' "
                                  "AND EKLEME_USER IS NULL AND DEGIS1_USER IS NULL")),
             1);
  }

  void historyOfOneRecordDoesNotTouchAnother()
  {
    // The same key, 1, is used in two tables, because a history row is found by table name and key
    // together. The third call changes the TBL_BOLUM row, so the TBL_HIZMET row must still have no
    // DEGIS1_USER.
    dm.ChangeLog(QStringLiteral("TBL_BOLUM"), 1, false);
    dm.ChangeLog(QStringLiteral("TBL_HIZMET"), 1, false);
    dm.ChangeLog(QStringLiteral("TBL_BOLUM"), 1, false);
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHANGE_LOG")), 2);
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHANGE_LOG WHERE TABLO_ADI = 'TBL_HIZMET' AND DEGIS1_USER IS NULL")), 1);
  }

  // ---- operational log ---------------------------------------------------------------

  void linesOfABurstShareARow()
  {
    // A clock set by hand makes the gaps exact. The second line comes 1 s after the first and
    // joins its row; the third comes 3 s after the second and opens a new row.
    QDateTime clock(QDate(2026, 12, 15), QTime(10, 0, 0));
    dm.LogClock = [&clock] { return clock; };
    dm.LogEkle(QStringLiteral("MEDULA_LOG"), QStringLiteral("istek"));
    clock = clock.addSecs(1);
    dm.LogEkle(QStringLiteral("SNET_LOG"), QStringLiteral("cevap"));  // another kind joins the open row
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHANGE_LOG")), 1);
    const QString lines = text(QStringLiteral("SELECT SIL_ICERIK FROM TBL_CHANGE_LOG"));
    // Each line ends in CRLF, the last one included, so the next line can simply be appended.
    QCOMPARE(lines.count(QStringLiteral("\r\n")), 2);
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  istek\\r\\n\\d\\d:\\d\\d:\\d\\d  cevap\\r\\n$")).match(lines).hasMatch());
    // The row keeps the kind, user and time of the line that opened it. The joined SNET_LOG line
    // leaves TABLO_ADI at MEDULA_LOG, so a search by kind alone can miss joined lines.
    QCOMPARE(text(QStringLiteral("SELECT TABLO_ADI || '/' || EKLEME_USER || '/' || EKLEME_SAAT FROM TBL_CHANGE_LOG")),
             QStringLiteral("MEDULA_LOG/ILK/10:00"));
    clock = clock.addSecs(3);
    dm.LogEkle(QStringLiteral("MEDULA_LOG"), QStringLiteral("yeni"));
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHANGE_LOG")), 2);
    // The module remembers the key of the open row and the time of its last line; these two decide
    // whether the next line joins.
    QCOMPARE(dm.SonLogRef, Count(QStringLiteral("SELECT max(REF) FROM TBL_CHANGE_LOG")));
    QCOMPARE(dm.SonLogZamani, clock);
  }

  void logOnTheServersClock()
  {
    // With LogClock empty the time comes from the server. The two calls follow each other at once,
    // so they fall within the joining interval and share a row.
    dm.LogEkle(QStringLiteral("SKRS_LOG"), QStringLiteral("bir"));
    dm.LogEkle(QStringLiteral("SKRS_LOG"), QStringLiteral("iki"));
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHANGE_LOG")), 1);
    // Both times are from the server's clock, so a workstation clock that is off does not matter;
    // the 5 s only allow for the time the test itself takes.
    QVERIFY(qAbs(dm.SonLogZamani.secsTo(dm.ServerNow())) < 5);
  }

  void logSurvivesARolledBackTransaction()
  {
    dm.StartTransaction();
    Exec(QStringLiteral("INSERT INTO TBL_BOLUM (REF, ACK) VALUES (77, 'Geri alınacak')"));
    // The line goes out over LogConnection, which is not part of the transaction on AppConnection.
    // The rollback therefore removes the TBL_BOLUM row and leaves the log line, which still tells
    // what was asked of the outside service.
    dm.LogEkle(QStringLiteral("PROVIZYON_LOG"), QStringLiteral("provizyon isteği"));
    dm.RollbackTransaction();
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_BOLUM WHERE REF = 77")), 0);
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHANGE_LOG WHERE SIL_ICERIK LIKE '%provizyon isteği%'")), 1);
  }

  void logWithTheDatabaseUnreachable()
  {
    TDM never;  // never connected
    never.LogEkle(QStringLiteral("MEDULA_LOG"), QStringLiteral("kayıp satır"));
    // A log that cannot be written must not stop the work being logged: LogEkle returns without
    // throwing, and no row key is remembered.
    QCOMPARE(never.SonLogRef, 0);

    TDM cut;
    cut.Connect(cs);
    // The process id is asked for on the log connection itself, because that session, not the
    // application's, is the one to end.
    const int pid = cut.LogConnection.Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    EndSessionFrom(dm.AppConnection, pid, SessionSocket(cut.LogConnection));
    // A failed check inside a helper returns only from the helper, so the caller has to look for
    // the failure itself.
    QVERIFY(!QTest::currentTestFailed());
    // The log's session was ended while idle: the line goes over a new one.
    cut.LogEkle(QStringLiteral("MEDULA_LOG"), QStringLiteral("yeni oturumda satır"));
    QVERIFY(cut.SonLogRef > 0);
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHANGE_LOG WHERE REF = ?"), {cut.SonLogRef}), 1);
    // Now the failure comes from the clock, not the database. Nothing is checked after the call:
    // an exception that got out of LogEkle would fail the slot by itself.
    cut.LogClock = []() -> QDateTime { throw EKorError(QStringLiteral("saat yok")); };
    cut.LogEkle(QStringLiteral("MEDULA_LOG"), QStringLiteral("kayıp satır"));
  }

  void secretsNeverReachALine_data()
  {
    // Each row gives a line and the pieces of it that must not survive. Values with blanks or
    // separators are listed in parts as well, so that a mask that stops halfway is caught even
    // though the full value is gone.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("secrets");
    auto row = [](const char* name, const QString& line, const QStringList& secrets) {
      QTest::newRow(name) << line << secrets;
    };
    row("ws-security", QStringLiteral("<wsse:UsernameToken><wsse:Username>99999</wsse:Username><wsse:Password "
                                      "Type=\"x#PasswordText\">Gizli.123</wsse:Password></wsse:UsernameToken>"),
        {"Gizli.123"});
    row("element", QStringLiteral("<doktorSifre>ş1fre</doktorSifre><tesisKodu>11</tesisKodu>"), {"ş1fre"});
    // İ and Ş are not ASCII letters, and İ does not simply lower-case to i, so a plain
    // case-insensitive search for sifre would pass over this name.
    row("dotted capitals", QStringLiteral("<KULLANICI_ŞİFRE>Kapali77</KULLANICI_ŞİFRE>"), {"Kapali77"});
    row("plain capitals", QStringLiteral("<ns2:SIFRE>Kapali78</ns2:SIFRE>"), {"Kapali78"});
    row("connection text", QStringLiteral("host=db;user=sa;password=Pa55;dbname=x"), {"Pa55"});
    // The value runs to the semicolon, not to the first blank.
    row("blank in value", QStringLiteral("host=db;Password=iki kelime gizli;dbname=x"), {"iki", "kelime", "gizli"});
    // A comma belongs to the value too; only the semicolon ends it here.
    row("comma in value", QStringLiteral("Pwd=v1rgul,lu,sifre;Server=x"), {"v1rgul", "lu,sifre"});
    // Inside quotes the semicolon and the doubled quote are part of the value. Stopping at the
    // first semicolon would leave the rest, b c, in the log.
    row("connection text, quoted", QStringLiteral("host=db;password='a;''b c';dbname=x"), {"b c"});
    row("json", QStringLiteral("{\"kullanici\":\"a\",\"sifre\":\"abc987\"}"), {"abc987"});
    row("json with blanks", QStringLiteral("{\"Password\" : \"abc 654\"}"), {"abc 654", "654"});
    row("query", QStringLiteral("GET /sms?usercode=5&password=q1w2e3&gsm=555"), {"q1w2e3"});
    // Here the answer carries a second XML document as text, so its tags appear as entities and
    // have to be recognised in that form.
    row("entity-encoded", QStringLiteral("<cevap>&lt;sifre&gt;Gomulu1&lt;/sifre&gt;&lt;no&gt;1&lt;/no&gt;</cevap>"), {"Gomulu1"});
    // A namespace prefix stands before the name, and an attribute with encoded quotes between the
    // name and the end of the tag; neither may hide the element.
    row("entity-encoded prefixed", QStringLiteral("&lt;ns1:kullaniciSifre Tip=&quot;a&quot;&gt;Gomulu2&lt;/ns1:kullaniciSifre&gt;"),
        {"Gomulu2"});
    // What follows the scheme word is the secret, and it ends with the header line.
    row("authorization basic", QStringLiteral("POST /x HTTP/1.1\r\nAuthorization: Basic dXNlcjpwYXNz\r\nHost: y"), {"dXNlcjpwYXNz"});
    row("authorization bearer", QStringLiteral("authorization: Bearer eyJhbGciOi.xyz"), {"eyJhbGciOi"});
    // CDATA may hold bare angle brackets. The separate a9 catches a mask that takes the > inside
    // the value for the end of something.
    row("cdata", QStringLiteral("<Password><![CDATA[Cd<at>a9]]></Password>"), {"Cd<at>a9", "a9"});
    // A comment in the middle splits the value in two; the part after it is as secret as the part
    // before.
    row("comment-split", QStringLiteral("<Password>Parca<!-- ara -->Bolum</Password>"), {"Parca", "Bolum"});
    row("attribute", QStringLiteral("<giris kullanici=\"a\" password=\"Attr55\"/>"), {"Attr55"});
    row("parola with blank", QStringLiteral("parola: deneme 12"), {"deneme"});
    // An encoded < inside the value is a character of the password, not the start of a tag, so
    // masking must go on past it.
    row("escaped markup in value", QStringLiteral("<sifre>a&lt;Kacis9</sifre>"), {"Kacis9"});
    // This name contains none of the password words; the element is masked for what it is called,
    // while the user name beside it is no secret.
    row("access code", QStringLiteral("<ns1:kullaniciAdi>a</ns1:kullaniciAdi><ns1:erisimKodu>FIRMA-42</ns1:erisimKodu>"),
        {"FIRMA-42"});
    // Nothing follows the equals sign on its own line, so the value has to be looked for on the
    // next one.
    row("value on the next line", QStringLiteral("host=db\r\nPassword=\r\nSatirAlti7\r\ndbname=x"), {"SatirAlti7"});
    row("password holding a child", QStringLiteral("<Password><v>Cocuk88</v></Password><b>1</b>"), {"Cocuk88"});
    // Text at any depth counts as the password: inside children, between them and even in a
    // comment.
    row("password holding children", QStringLiteral("<ns:sifre> <a>Ic1</a><a><b>Ic2</b></a>Ic3<!-- Ic4 --></ns:sifre>"),
        {"Ic1", "Ic2", "Ic3", "Ic4"});
    row("encoded password holding a child", QStringLiteral("&lt;sifre&gt;&lt;v&gt;Kod55&lt;/v&gt;&lt;/sifre&gt;"), {"Kod55"});
    row("api key in a query", QStringLiteral("GET /sms?usercode=5&apikey=K3y9Z&gsm=555"), {"K3y9Z"});
  }
  void secretsNeverReachALine()
  {
    QFETCH(QString, line);
    QFETCH(QStringList, secrets);
    // First the masking alone, then the whole way through LogEkle into the table, which shows that
    // the line is masked before it is stored.
    const QString masked = TDM::MaskSecrets(line);
    for (const QString& secret : secrets)
      QVERIFY2(!masked.contains(secret), qPrintable(masked));
    dm.LogEkle(QStringLiteral("MEDULA_LOG"), line);
    // position looks for the bare text, so no character of a secret can act as a wildcard, as it
    // could with LIKE.
    for (const QString& secret : secrets)
      QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHANGE_LOG WHERE position(? in SIL_ICERIK) > 0"), {secret}), 0);
    // Without this the checks above would also pass on an empty table, for instance if the line
    // had failed to be written.
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHANGE_LOG")), 1);
  }
  void maskingKeepsTheRest()
  {
    // The mask is eight asterisks even for the one-letter x, so it does not tell how long the
    // value was. The neighbouring element stays readable.
    QCOMPARE(TDM::MaskSecrets(QStringLiteral("<wsse:Password>x</wsse:Password><tesisKodu>11</tesisKodu>")),
             QStringLiteral("<wsse:Password>********</wsse:Password><tesisKodu>11</tesisKodu>"));
    // An ordinary name=value pair is left alone; the log is of use only if such numbers stay in
    // it.
    QCOMPARE(TDM::MaskSecrets(QStringLiteral("takipNo=1A2B")), QStringLiteral("takipNo=1A2B"));
    // An empty or self-closing password element has nothing to hide and gets no mask. It must also
    // not make the masking run on into the element after it.
    QCOMPARE(TDM::MaskSecrets(QStringLiteral("<Password/><Password></Password><b>1</b>")),
             QStringLiteral("<Password/><Password></Password><b>1</b>"));
    // A token element with children keeps them; only the password inside goes.
    QCOMPARE(TDM::MaskSecrets(QStringLiteral("<UsernameToken><Username>9</Username><Password>p</Password></UsernameToken>")),
             QStringLiteral("<UsernameToken><Username>9</Username><Password>********</Password></UsernameToken>"));
    // The scheme word stays, and the mask ends at the line break, so the next header is kept.
    QCOMPARE(TDM::MaskSecrets(QStringLiteral("Authorization: Basic abc\r\nHost: h")),
             QStringLiteral("Authorization: Basic ********\r\nHost: h"));
    // Inside a password element with children the tags stay, the text goes; after it, all is kept.
    QCOMPARE(TDM::MaskSecrets(QStringLiteral("<Password><v>p</v><Password>q</Password></Password><b>1</b>")),
             QStringLiteral("<Password><v>********</v><Password>********</Password></Password><b>1</b>"));
  }

  // A large answer costs no more per character than a small one: full of empty password
  // elements, or with password elements opened inside one long comment (each of which
  // would otherwise scan to the comment's end and past it).
  void maskingIsLinear_data()
  {
    // The text is built as head, n times repeated, middle, n times tail. With separate parts a
    // case can open something n times and close it n times.
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("middle");
    QTest::addColumn<QString>("tail");
    QTest::newRow("empty elements") << QStringLiteral("<cevap>")
                                    << QStringLiteral("<Password></Password><Password/><kullaniciSifre>x</kullaniciSifre><a>sifre=1;</a>")
                                    << QString() << QStringLiteral("</cevap>");
    QTest::newRow("inside one comment") << QStringLiteral("<cevap><!--")
                                        << QStringLiteral("<sifre>gizli <!-- &lt;parola&gt;a <![CDATA[ ")
                                        << QStringLiteral("--> ]]> -->") << QStringLiteral("<a>uzun bir metin</a>");
    // Each repeat opens one more password element that only a tail closes, so the nesting grows
    // with the text. Looking for the matching end afresh at each level would make the work grow
    // with the square of the size.
    QTest::newRow("nested password elements") << QStringLiteral("<cevap><Password><v>")
                                              << QStringLiteral("<Password><x>gizli</x>") << QString()
                                              << QStringLiteral("</Password>");
  }
  void maskingIsLinear()
  {
    QFETCH(QString, head);
    QFETCH(QString, repeated);
    QFETCH(QString, middle);
    QFETCH(QString, tail);
    auto answer = [&](int n) {
      QString s = head;
      for (int i = 0; i < n; ++i)
        s += repeated;
      s += middle;
      for (int i = 0; i < n; ++i)
        s += tail;
      return s;
    };
    // The work the masking does for each character of the text, counted by the routine.
    auto stepsPerChar = [](const QString& text) {
      // Steps are counted instead of time, so the result does not depend on the machine or its
      // load.
      qint64 steps = 0;
      const QString masked = KorMaskSecrets(text, &steps);
      // Guards the measurement. A result shorter than half the text, or one that differs from what
      // TDM::MaskSecrets returns, gives -1, and the check for values above zero then fails.
      if (masked.size() < text.size() / 2 || TDM::MaskSecrets(text) != masked)
        return -1.0;
      return double(steps) / double(text.size());
    };
    // The division rounds down, and the added 1 lifts the text above a million characters. At 33
    // characters a round, for example, 1000000 / 33 + 1 is 30304 rounds, or 1000032 characters.
    const int perMb = 1000000 / int(repeated.size() + tail.size()) + 1;
    const QString big = answer(perMb);  // about 1 MB
    QVERIFY(big.size() > 1000000);
    // A twentieth of the rounds, hence about 50 KB.
    const double small = stepsPerChar(answer(perMb / 20));
    const double large = stepsPerChar(big);
    qInfo("masking: %.2f steps per character at 50 KB, %.2f at 1 MB", small, large);
    QVERIFY(small > 0 && large > 0);
    // Linear: a small constant per character, the same for a text twenty times as long.
    QVERIFY2(large < 16, "masking looks at each character too often");
    // Leaves 5 percent and a tenth of a step for the fixed parts: 4.00 steps at the small size
    // allow 4.30 at the large one. Quadratic work would come out near twenty times as high.
    QVERIFY2(large < small * 1.05 + 0.1, "masking work grows faster than the text");
  }

  // The history row is inserted inside the program's open transaction; the log line that
  // follows, on the log connection, must neither wait for it nor take its key.
  void logLineWhileOwnTransactionHoldsAHistoryRow()
  {
    // Any wait for a lock fails the line, which the count below then misses.
    dm.LogConnection.ExecCount(QStringLiteral("SET lock_timeout = '1ms'"));
    dm.StartTransaction();
    // This row lies uncommitted in the table the log line goes to as well. Should the line come to
    // the same key, it would wait for a transaction that this very thread has yet to end.
    dm.ChangeLog(QStringLiteral("TBL_KIMLIK"), 77, false);
    dm.LogEkle(QStringLiteral("MEDULA_LOG"), QStringLiteral("istek gönderildi"));
    dm.RollbackTransaction();
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHANGE_LOG WHERE TABLO_ADI = 'MEDULA_LOG' "
                                  "AND SIL_ICERIK LIKE '%istek gönderildi%'")),
             1);
    // The history row went with the rollback while the log line stayed.
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_CHANGE_LOG WHERE TABLO_REF = 77")), 0);
    // Later slots use the same log connection, and with a 1 ms limit their lines could be lost to
    // any short wait.
    dm.LogConnection.ExecCount(QStringLiteral("RESET lock_timeout"));
  }

  // ---- document numbers ----------------------------------------------------------------

  void firstNumbers()
  {
    // The last argument decides: false only shows the next number, true takes it. Two showings in
    // a row therefore give the same number.
    QCOMPARE(dm.GetFIS(fisturuFatura, 7, false), QStringLiteral("00000001"));
    QCOMPARE(dm.GetFIS(fisturuFatura, 7, false), QStringLiteral("00000001"));
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_FISSAYAC")), 0);  // showing changes nothing
    QCOMPARE(dm.GetFIS(fisturuFatura, 7, true), QStringLiteral("00000001"));
    QCOMPARE(dm.GetFIS(fisturuFatura, 7, false), QStringLiteral("00000002"));
    QCOMPARE(dm.GetFIS(fisturuFatura, 7, true), QStringLiteral("00000002"));
    // The first number of the empty table was the collection receipts' first too.
    QCOMPARE(dm.GetFIS(fisturuTAHSILAT, 0, false), QStringLiteral("00000002"));
    QCOMPARE(dm.GetFIS(fisturuTAHSILAT, 0, true), QStringLiteral("00000002"));
    // The second argument picks the invoice counter; the numbers taken under 7 leave the one under
    // 0 at its beginning.
    QCOMPARE(dm.GetFIS(fisturuFatura, 0, false), QStringLiteral("00000001"));
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_FISSAYAC")), 1);
    // Two takes brought FATURA07 to 2. TAHSILAT was set to 1 along with the row's creation and its
    // single take made it 2.
    QCOMPARE(text(QStringLiteral("SELECT FATURA07 || '/' || TAHSILAT FROM TBL_FISSAYAC")), QStringLiteral("00000002/00000002"));
  }

  void counterValues_data()
  {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("next");
    // Numbers are padded to eight digits, and the padding gives way as the number grows.
    QTest::newRow("99") << "00000099"
                        << "00000100";
    // Past eight digits the number gets longer; it neither wraps to zero nor is cut.
    QTest::newRow("nine digits") << "99999999"
                                 << "100000000";
    // Stored text that is no number counts as if none had been issued, so counting starts at 1
    // instead of failing.
    QTest::newRow("not a number") << "A12"
                                  << "00000001";
    QTest::newRow("empty") << ""
                           << "00000001";
  }
  void counterValues()
  {
    QFETCH(QString, stored);
    QFETCH(QString, next);
    dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_FISSAYAC (REF, FATURA03, TAHSILAT) VALUES (1, ?, ?)"), {stored, stored});
    // Shown twice, and the stored value is still the old one; only the take after it writes the
    // counter.
    QCOMPARE(dm.GetFIS(fisturuFatura, 3, false), next);
    QCOMPARE(dm.GetFIS(fisturuFatura, 3, false), next);
    QCOMPARE(text(QStringLiteral("SELECT FATURA03 FROM TBL_FISSAYAC")), stored);
    QCOMPARE(dm.GetFIS(fisturuFatura, 3, true), next);
    QCOMPARE(text(QStringLiteral("SELECT FATURA03 FROM TBL_FISSAYAC")), next);
    // Receipts have a single counter: with 3 as the second argument it is still TAHSILAT that is
    // read, as with 0 in the other tests.
    QCOMPARE(dm.GetFIS(fisturuTAHSILAT, 3, true), next);
  }

  void unknownKindChangesNothing()
  {
    dm.AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_FISSAYAC (REF, FATURA07) VALUES (1, '00000005')"));
    // An invoice counter that does not exist raises an error for taking and for showing alike. The
    // neighbouring FATURA07 keeps its value, and no transaction is left open behind the exception.
    QVERIFY_THROWS_EXCEPTION(EKorError, dm.GetFIS(fisturuFatura, 8, true));
    QVERIFY_THROWS_EXCEPTION(EKorError, dm.GetFIS(fisturuFatura, -1, false));
    QCOMPARE(text(QStringLiteral("SELECT FATURA07 FROM TBL_FISSAYAC")), QStringLiteral("00000005"));
    QCOMPARE(int(dm.TransactionCount), 0);
  }

  void numberOfARolledBackDocumentIsGivenBack()
  {
    dm.StartTransaction();
    QCOMPARE(dm.GetFIS(fisturuTAHSILAT, 0, true), QStringLiteral("00000001"));
    dm.RollbackTransaction();
    // The rollback undid the take, so the same number is issued again and the series has no gap.
    QCOMPARE(dm.GetFIS(fisturuTAHSILAT, 0, true), QStringLiteral("00000001"));
  }

  void concurrentTakersGetDistinctGapFreeNumbers()
  {
    // Several workstations, each its own module and connection, issue numbers of one
    // kind at the same moment, each inside a transaction of its own.
    constexpr int kWorkstations = 4;
    constexpr int kEach = 25;
    // Sized before the threads start, with one list for each; a thread touches only its own
    // element, so no lock is needed.
    QList<QStringList> issued(kWorkstations);
    std::atomic<int> failures{0};
    std::atomic<int> ready{0};
    QList<QThread*> threads;
    for (int w = 0; w < kWorkstations; ++w) {
      threads << QThread::create([&, w] {
        try {
          TDM ws;
          ws.Connect(cs);
          ++ready;
          // Holds each thread back until all are connected, so that they really compete and the
          // first is not done before the last has begun.
          while (ready.load() < kWorkstations)
            QThread::yieldCurrentThread();
          for (int i = 0; i < kEach; ++i) {
            ws.StartTransaction();
            try {
              const QString n = ws.GetFIS(fisturuFatura, 5, true);
              QThread::usleep(200);  // the document is being written meanwhile
              ws.CommitTransaction();
              // Noted only after the commit, since a number whose transaction failed is given back
              // and may be issued to someone else.
              issued[w] << n;
            } catch (...) {
              ws.RollbackTransaction();
              // Passed on to the outer handler after the rollback, where it is counted; the main
              // thread judges the count after the threads have ended.
              throw;
            }
          }
        } catch (const std::exception& e) {
          qWarning("workstation %d: %s", w, e.what());
          ++failures;
        }
      });
    }
    for (QThread* t : threads)
      t->start();
    for (QThread* t : threads) {
      QVERIFY(t->wait(60000));
      delete t;
    }
    QCOMPARE(failures.load(), 0);
    QStringList all;
    for (const QStringList& l : issued)
      all << l;
    // Eight-digit padding makes the order of the strings the order of the numbers.
    std::sort(all.begin(), all.end());
    QCOMPARE(all.size(), kWorkstations * kEach);
    // Comparing the sorted list with 1 to 100 proves both things at once: a duplicate or a gap
    // would shift an entry away from its place.
    for (int i = 0; i < all.size(); ++i)
      QCOMPARE(all[i], QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')));
    QCOMPARE(dm.GetFIS(fisturuFatura, 5, false), QStringLiteral("%1").arg(kWorkstations * kEach + 1, 8, 10, QLatin1Char('0')));
  }

  // Two kinds at once. An invoice's commit is held at its very end (a probe trigger waits on
  // a lock this test holds), after it copied its number into the counter row: another invoice
  // number waits for it, on its kind's own row, while a receipt number is taken and committed
  // on a third connection without ever waiting. The next commit brings both into the row.
  void countersOfTwoKindsNeverWaitOnEachOther()
  {
    // The counter row exists beforehand, so no take has to create it. That also lets receipts
    // start at 1 here; in firstNumbers the take that created the row set TAHSILAT as well.
    Exec(QStringLiteral("INSERT INTO TBL_FISSAYAC (REF) VALUES (1)"));
    Exec(QStringLiteral("CREATE TABLE TEST_SONDA (X integer)"));
    Exec(QStringLiteral("CREATE FUNCTION TEST_SONDA() RETURNS trigger LANGUAGE plpgsql AS $$ "
                        "BEGIN PERFORM pg_advisory_xact_lock(4242); RETURN NULL; END $$"));
    // Deferred to the commit: the INSERT itself returns at once, and the wait for the advisory
    // lock begins only when its transaction commits.
    Exec(QStringLiteral("CREATE CONSTRAINT TRIGGER TRG_TEST_SONDA AFTER INSERT ON TEST_SONDA DEFERRABLE INITIALLY DEFERRED "
                        "FOR EACH ROW EXECUTE FUNCTION TEST_SONDA()"));
    // Runs on an early return too, after the connections declared below have been closed. The lock
    // goes first: a commit still stuck on it holds TEST_SONDA, and DROP TABLE would wait for that
    // commit.
    const auto cleanup = qScopeGuard([this] {
      dm.AppConnection.Scalar(QStringLiteral("SELECT pg_advisory_unlock_all()"));
      Exec(QStringLiteral("DROP TABLE TEST_SONDA"));
      Exec(QStringLiteral("DROP FUNCTION TEST_SONDA()"));
    });
    // A session lock, not tied to a transaction, so it stays held until it is explicitly released
    // below.
    dm.AppConnection.Scalar(QStringLiteral("SELECT pg_advisory_lock(4242)"));

    const TConnectParams cp = TConnectParams::Parse(cs);
    using TPg = std::unique_ptr<PGconn, decltype(&PQfinish)>;
    // Plain libpq is used because the test must send a statement and carry on while it waits; a
    // blocking call would stop this thread. Empty settings are left out so that libpq applies its
    // defaults.
    const auto open = [&cp] {
      QString info = QStringLiteral("dbname='%1'").arg(cp.Database);
      if (!cp.Host.isEmpty())
        info += QStringLiteral(" host='%1'").arg(cp.Host);
      if (cp.Port > 0)
        info += QStringLiteral(" port=%1").arg(cp.Port);
      if (!cp.User.isEmpty())
        info += QStringLiteral(" user='%1'").arg(cp.User);
      if (!cp.Password.isEmpty())
        info += QStringLiteral(" password='%1'").arg(cp.Password);
      return TPg(PQconnectdb(info.toUtf8().constData()), &PQfinish);
    };
    // The first value of the last result with rows, or the error.
    const auto results = [](PGconn* c) {
      // Reads until PQgetResult returns null, which libpq requires before the next command can be
      // sent. BEGIN and COMMIT return no rows, so in a string of several statements the SELECT's
      // value is the one left.
      QString v;
      while (PGresult* r = PQgetResult(c)) {
        if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK)
          v = QStringLiteral("error: ") + QString::fromUtf8(PQresultErrorMessage(r));
        else if (PQntuples(r) > 0)
          v = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
      }
      return v;
    };
    const auto run = [&](PGconn* c, const char* sql) {
      PQsendQuery(c, sql);
      return results(c);
    };
    // PQconsumeInput takes in what has arrived without waiting; if the connection is then not
    // busy, results can be read without blocking.
    const auto done = [](PGconn* c) { return PQconsumeInput(c) && !PQisBusy(c); };
    // Asks the server whether that session is waiting for a lock. Row locks and advisory locks
    // both show up as Lock.
    const auto waiting = [this](PGconn* c) {
      return Count(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ? AND wait_event_type = 'Lock'"),
                   {PQbackendPID(c)}) == 1;
    };
    TPg invoice = open(), second = open(), receipt = open();
    for (PGconn* c : {invoice.get(), second.get(), receipt.get()})
      QCOMPARE(PQstatus(c), CONNECTION_OK);

    QCOMPARE(run(invoice.get(), "BEGIN"), QString());
    QCOMPARE(run(invoice.get(), "SELECT tibrova_fis_al('FATURA01')"), QStringLiteral("00000001"));
    // Deferred triggers run in the order their events arose. Coming after the take, the probe's
    // wait therefore follows whatever the take itself left for the commit.
    QCOMPARE(run(invoice.get(), "INSERT INTO TEST_SONDA VALUES (1)"), QString());
    // Sent without waiting for the answer, as this commit stops in the probe until the lock is
    // released.
    PQsendQuery(invoice.get(), "COMMIT");
    QTRY_VERIFY(waiting(invoice.get()));
    PQsendQuery(second.get(), "SELECT tibrova_fis_al('FATURA01')");
    QTRY_VERIFY(waiting(second.get()));

    PQsendQuery(receipt.get(), "BEGIN; SELECT tibrova_fis_al('TAHSILAT'); COMMIT");
    bool waited = false;
    QElapsedTimer limit;
    limit.start();
    // Ends when the receipt is finished, when it is seen waiting, or after 30 s. A wait is
    // remembered in waited, so the message below can tell it from mere slowness.
    while (!done(receipt.get()) && !(waited = waiting(receipt.get())) && limit.elapsed() < 30000)
      QTest::qWait(20);
    QVERIFY2(!waited, "the receipt number waited on a lock");
    QVERIFY(done(receipt.get()));
    QCOMPARE(results(receipt.get()), QStringLiteral("00000001"));
    // Both invoice sessions are still blocked, so the receipt really went through while their
    // locks were held.
    QVERIFY(!done(invoice.get()) && !done(second.get()));

    dm.AppConnection.Scalar(QStringLiteral("SELECT pg_advisory_unlock(4242)"));
    QTRY_VERIFY(done(invoice.get()));
    QCOMPARE(results(invoice.get()), QString());
    QTRY_VERIFY(done(second.get()));
    // The second invoice number had to wait for the first one's commit and so follows it without a
    // gap.
    QCOMPARE(results(second.get()), QStringLiteral("00000002"));
    QCOMPARE(text(QStringLiteral("SELECT FATURA01 || '/' || TAHSILAT FROM TBL_FISSAYAC")), QStringLiteral("00000002/00000001"));
  }

  // A number taken outside a transaction is one statement: the counter's lock is held only
  // while that statement commits, and the counter row has the number at once.
  void numberOfItsOwnIsOneStatement()
  {
    // Taken before the recording starts, so that the recorded take finds the counter already in
    // use and no first-time work is counted.
    QCOMPARE(dm.GetFIS(fisturuTAHSILAT, 0, true), QStringLiteral("00000001"));
    QStringList sent;
    dm.SetStatementRecorder([&](const QString& s) { sent << s; });
    const QString n = dm.GetFIS(fisturuTAHSILAT, 0, true);
    // The recorder refers to the local list and must be removed before the slot ends.
    dm.SetStatementRecorder(nullptr);
    QCOMPARE(n, QStringLiteral("00000002"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(text(QStringLiteral("SELECT TAHSILAT FROM TBL_FISSAYAC")), n);
    // All rows are joined into one string, so this also shows that the table keeps a single row
    // for the counter, holding the newest number.
    QCOMPARE(text(QStringLiteral("SELECT string_agg(SAYAC || '=' || NUMARA, ',') FROM TBL_FISSAYAC_ALINAN")),
             QStringLiteral("TAHSILAT=") + n);
    QCOMPARE(int(dm.TransactionCount), 0);
  }

  // The routine belongs to the database's structure: a database without it is told what to
  // do, and no workstation makes it or takes numbers another way.
  void missingRoutineIsNamedWithTheUpgrade()
  {
    // PostgreSQL undoes DROP FUNCTION with the transaction, so the rollback brings the routine
    // back for the slots that follow.
    dm.StartTransaction();
    Exec(QStringLiteral("DROP FUNCTION tibrova_fis_al(text)"));
    try {
      dm.GetFIS(fisturuTAHSILAT, 0, true);
      QFAIL("a number without the routine");
    } catch (const EDatabaseError& e) {
      // The server's own error for an unknown function is not good enough: the user has to get the
      // module's message, which names the routine and the upgrade.
      QFAIL(e.what());
    } catch (const EKorError& e) {
      QVERIFY2(e.Message().contains(QStringLiteral("tibrova_fis_al")) &&
                   e.Message().contains(QStringLiteral("\"Veritabanı Yapısı Güncelleme\"")),
               e.what());
    }
    dm.RollbackTransaction();
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_FISSAYAC")), 0);
    QCOMPARE(dm.GetFIS(fisturuTAHSILAT, 0, true), QStringLiteral("00000001"));
  }

  // Taken straight into stored rows, one a row in the order given: the rows and the counter
  // have them, and a rolled-back save gives them back; a row that is not there fails the call.
  void numbersWrittenIntoTheRows()
  {
    const auto fis = [this](int ref) { return text(QStringLiteral("SELECT FIS FROM TBL_CHISLEM WHERE REF = ?"), {ref}); };
    const auto yaz = [this](const QList<int>& refs) {
      return dm.FisYaz(fisturuTAHSILAT, 0, QStringLiteral("TBL_CHISLEM"), QStringLiteral("FIS"), refs);
    };
    // init does not clear TBL_CHISLEM, so the tests that use it remove their fixed keys
    // themselves, before and after.
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE REF IN (4711, 4712, 4713)"));
    Exec(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, FIS) VALUES (4711, 10, 'ESKİ'), (4712, 10, NULL), (4713, 10, NULL)"));
    dm.StartTransaction();
    // Numbers follow the order of the list, not of the keys: 4713 comes first and gets 1, 4711
    // gets 2.
    QCOMPARE(yaz({4713, 4711}), (QStringList{"00000001", "00000002"}));
    QCOMPARE(fis(4713) + '/' + fis(4711), QStringLiteral("00000001/00000002"));
    dm.RollbackTransaction();
    QCOMPARE(fis(4711), QStringLiteral("ESKİ"));
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_FISSAYAC")), 0);
    QCOMPARE(yaz({4712}), QStringList{"00000001"});
    QCOMPARE(fis(4712), QStringLiteral("00000001"));
    QCOMPARE(text(QStringLiteral("SELECT TAHSILAT FROM TBL_FISSAYAC")), QStringLiteral("00000001"));
    dm.StartTransaction();
    // Key 4799 does not exist. The call fails as a whole, though 4711 is there, and after the
    // rollback 4711 has its old text again.
    QVERIFY_THROWS_EXCEPTION(EKorError, yaz({4711, 4799}));
    dm.RollbackTransaction();
    QCOMPARE(fis(4711), QStringLiteral("ESKİ"));
    // Only the number of 4712 was kept, so the next one is 2.
    QCOMPARE(dm.GetFIS(fisturuTAHSILAT, 0, false), QStringLiteral("00000002"));
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE REF IN (4711, 4712, 4713)"));
  }

  // The save's commit takes the numbers: while its request is written and not committed,
  // another workstation takes one without waiting; numbers follow the commits, gap-free.
  void commitTakesTheRequestedNumbers()
  {
    const auto fis = [this](int ref) { return text(QStringLiteral("SELECT FIS FROM TBL_CHISLEM WHERE REF = ?"), {ref}); };
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE REF IN (4711, 4712)"));
    TKorTransaction islem(dm);
    Exec(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP) VALUES (4711, 10), (4712, 10)"));
    // This writes the request only; the keys are again out of order to show that the numbers
    // follow the list.
    const TFisIstegi istek =
        dm.FisIste(fisturuTAHSILAT, 0, QStringLiteral("TBL_CHISLEM"), QStringLiteral("FIS"), {4712, 4711});
    // True means that the numbers are still to come and will be taken by the commit.
    QVERIFY(istek.Committe);
    TDM ws;
    ws.Connect(cs);
    // This thread also holds the open transaction, so a wait here would never end; the limit turns
    // it into an error.
    ws.AppConnection.ExecCount(QStringLiteral("SET lock_timeout = '1s'"));
    ws.StartTransaction();
    QCOMPARE(ws.GetFIS(fisturuTAHSILAT, 0, true), QStringLiteral("00000001"));
    ws.CommitTransaction();
    // The other workstation committed first and has 1, so this commit takes 2 and 3, although its
    // request was written earlier.
    dm.FisIstegiCommit(islem, istek);
    QCOMPARE(dm.FisNumaralari(istek), (QStringList{"00000002", "00000003"}));
    QCOMPARE(fis(4712) + '/' + fis(4711), QStringLiteral("00000002/00000003"));
    QCOMPARE(text(QStringLiteral("SELECT TAHSILAT FROM TBL_FISSAYAC")), QStringLiteral("00000003"));
    // The commit uses up the request, leaving nothing that a later commit could carry out again.
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_FISSAYAC_ISTEK")), 0);
    QCOMPARE(ws.GetFIS(fisturuTAHSILAT, 0, true), QStringLiteral("00000004"));
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE REF IN (4711, 4712)"));
  }

  // A number the same transaction took at once, before or after its request, comes first;
  // the commit's follows it and the counter ends on the commit's.
  void aNumberTakenAtOnceInTheSameTransaction_data()
  {
    QTest::addColumn<bool>("before");
    QTest::newRow("before the request") << true;
    QTest::newRow("after the request") << false;
  }
  void aNumberTakenAtOnceInTheSameTransaction()
  {
    QFETCH(bool, before);
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE REF = 4711"));
    TKorTransaction islem(dm);
    Exec(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP) VALUES (4711, 10)"));
    QString atOnce;
    // The two cases differ only in whether the immediate take comes before or after the request;
    // the expected numbers are the same.
    if (before)
      atOnce = dm.GetFIS(fisturuTAHSILAT, 0, true);
    const TFisIstegi istek = dm.FisIste(fisturuTAHSILAT, 0, QStringLiteral("TBL_CHISLEM"), QStringLiteral("FIS"), {4711});
    if (!before)
      atOnce = dm.GetFIS(fisturuTAHSILAT, 0, true);
    dm.FisIstegiCommit(islem, istek);
    QCOMPARE(atOnce, QStringLiteral("00000001"));
    QCOMPARE(dm.FisNumaralari(istek), QStringList{"00000002"});
    QCOMPARE(text(QStringLiteral("SELECT TAHSILAT FROM TBL_FISSAYAC")), QStringLiteral("00000002"));
    // One transaction took two numbers, yet the counter still has one row, with the later number.
    QCOMPARE(text(QStringLiteral("SELECT string_agg(SAYAC || '=' || NUMARA, ',') FROM TBL_FISSAYAC_ALINAN")),
             QStringLiteral("TAHSILAT=00000002"));
    QCOMPARE(dm.GetFIS(fisturuTAHSILAT, 0, false), QStringLiteral("00000003"));
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE REF = 4711"));
  }

  // A row of the request gone by the commit fails the commit with the immediate form's
  // message; the rows keep what they had and no number is taken.
  void aRowGoneByTheCommitTakesNoNumber()
  {
    const auto fis = [this](int ref) { return text(QStringLiteral("SELECT FIS FROM TBL_CHISLEM WHERE REF = ?"), {ref}); };
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE REF IN (4711, 4712)"));
    // Inserted before the transaction opens and so committed, which lets the other workstation see
    // and delete a row.
    Exec(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, FIS) VALUES (4711, 10, 'ESKİ'), (4712, 10, NULL)"));
    TKorTransaction islem(dm);
    const TFisIstegi istek =
        dm.FisIste(fisturuTAHSILAT, 0, QStringLiteral("TBL_CHISLEM"), QStringLiteral("FIS"), {4711, 4712});
    {
      TDM ws;
      ws.Connect(cs);
      // Goes through while the first transaction is open, so the request does not lock the rows it
      // names.
      ws.AppConnection.ExecCount(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE REF = 4712"));
    }
    try {
      dm.FisIstegiCommit(islem, istek);
      QFAIL("committed without its row");
    } catch (const EKorError& e) {
      QCOMPARE(e.Message(), QStringLiteral("Belge numarası yazılacak kayıt bulunamadı (TBL_CHISLEM)."));
    }
    // A failed commit leaves the transaction open. The caller still has to roll it back, and the
    // counter and rows are unchanged after that.
    QVERIFY(islem.Open());
    islem.Rollback();
    QCOMPARE(int(dm.TransactionCount), 0);
    QCOMPARE(fis(4711), QStringLiteral("ESKİ"));
    QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_FISSAYAC_ISTEK")), 0);
    QCOMPARE(dm.GetFIS(fisturuTAHSILAT, 0, true), QStringLiteral("00000001"));
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE REF IN (4711, 4712)"));
  }

  // Inside a caller's transaction the save's commit is not the last one: the numbers are
  // taken at once, into the rows, and given back without a read.
  void insideAnOuterTransactionTheNumbersComeAtOnce()
  {
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE REF = 4711"));
    Exec(QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP) VALUES (4711, 10)"));
    TKorTransaction disari(dm);
    // The second object is nested in the first, so its commit ends nothing in the database; the
    // outer one decides.
    TKorTransaction islem(dm);
    const TFisIstegi istek = dm.FisIste(fisturuTAHSILAT, 0, QStringLiteral("TBL_CHISLEM"), QStringLiteral("FIS"), {4711});
    // False means that the numbers have already been taken, so FisIstegiCommit has none left to
    // take.
    QVERIFY(!istek.Committe);
    QCOMPARE(text(QStringLiteral("SELECT FIS FROM TBL_CHISLEM WHERE REF = 4711")), QStringLiteral("00000001"));
    dm.FisIstegiCommit(islem, istek);
    QStringList sent;
    dm.SetStatementRecorder([&](const QString& s) { sent << s; });
    QCOMPARE(dm.FisNumaralari(istek), QStringList{"00000001"});
    dm.SetStatementRecorder(nullptr);
    // The numbers came back with the request and are answered from it, without a statement to the
    // server.
    QCOMPARE(sent, QStringList());
    disari.Commit();
    QCOMPARE(dm.GetFIS(fisturuTAHSILAT, 0, false), QStringLiteral("00000002"));
    Exec(QStringLiteral("DELETE FROM TBL_CHISLEM WHERE REF = 4711"));
  }

  void takerWaitsForTheHolder()
  {
    // One workstation holds its number in an open transaction; the other's take waits
    // and then gets the next number.
    QCOMPARE(dm.GetFIS(fisturuFatura, 1, true), QStringLiteral("00000001"));
    dm.StartTransaction();
    // Taken but not committed: the counter stays locked by this transaction until the commit
    // below.
    QCOMPARE(dm.GetFIS(fisturuFatura, 1, true), QStringLiteral("00000002"));
    QString other;
    std::atomic<bool> done{false};
    // The thread writes other and this one reads it only after wait() has returned, so it needs no
    // lock; done is looked at while the thread runs and is therefore atomic.
    QThread* t = QThread::create([&] {
      TDM ws;
      ws.Connect(cs);
      other = ws.GetFIS(fisturuFatura, 1, true);
      done = true;
    });
    // The check that follows goes over the log connection. Inside an open transaction PostgreSQL
    // keeps showing the first snapshot of pg_stat_activity, so the application connection might
    // never see the wait begin.
    t->start();
    // The other's take waits on this one's counter row.
    QTRY_VERIFY_WITH_TIMEOUT(dm.LogConnection
                                 .Scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_stat_activity WHERE "
                                                        "datname = current_database() AND wait_event_type = 'Lock')"))
                                 .toBool(),
                             kSessionGoneWait);
    QVERIFY(!done.load());
    // Showing a number inside the transaction counts its own uncommitted 2. The 3 is not reserved
    // by that, and the waiting thread gets it after the commit.
    QCOMPARE(dm.GetFIS(fisturuFatura, 1, false), QStringLiteral("00000003"));
    dm.CommitTransaction();
    QVERIFY(t->wait(kSessionGoneWait));
    delete t;
    QCOMPARE(other, QStringLiteral("00000003"));
  }
};

// Starts the tests with a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestDMLog)
#include "test_dm_log.moc"
