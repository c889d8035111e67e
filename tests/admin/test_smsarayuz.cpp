#include "CurrentParam.h"
#include "HttpStandIn.h"
#include "KorCrypt.h"
#include "KorError.h"
#include "SMSArayuz.h"
#include "TestSettings.h"

#include <QDir>
#include <QFile>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Turkish letters, apostrophes and square brackets are the characters mesajDuzenle shows being
// rewritten, so a golden request made from this text also pins down how a type treats them on the
// way out.
const QString kMesaj = QStringLiteral("Çağrı: 'yarın' [09:30]");
// A number as a user would write it, with a leading 0, brackets, blanks and dashes. It has to pass
// through a type's own GsmNoDuzenle rule before it fits the protocol.
const QString kNumara = QStringLiteral("0 (532) 123-45-67");

// Gives an empty array when the file can't be opened. goldenRequests checks for that before
// comparing, so a missing file fails as such and not as a difference in bytes.
QByteArray Golden(const QString& name)
{
  QFile f(QStringLiteral(TIBROVA_SMS_GOLDEN_DIR "/%1.txt").arg(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Turns a raised EKorError into its text so that a test can compare it like any other string. An
// exception of another type passes through and fails the test; a call that raises nothing gives
// "(no error)", which matches no expected message.
QString Message(const std::function<void()>& f)
{
  try {
    f();
  } catch (const EKorError& e) {
    return e.Message();
  }
  return QStringLiteral("(no error)");
}
}  // namespace

class TestSMSArayuz : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;
  // Eight slots let the type number be the index. Slot 0 is never started, because types begin at
  // 1.
  THttpStandIn m_host[8];  // one provider host per gateway type; type 1 over TLS
  QSslConfiguration m_saved;

  // Writes the settings the gateways are built from. Type 1 gets whatever the caller passes, here
  // a full URL because its host speaks TLS, while types 2 to 7 get a bare host and port.
  void WriteInstall(const QString& hostOfType1)
  {
    QFile ini(m_dir.filePath(QStringLiteral("TIBROVA_KURULUM.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The type 2 entry carries its path as well. /gateway/api is therefore the target the type 2
    // tests answer on, whereas the entries for 3 to 7 stop at the port.
    QByteArray t = "[Kurulum]\r\nSMSSunucusu1=" + hostOfType1.toUtf8() + "\r\nSMSSunucusu2=" + m_host[2].HostAndPort().toUtf8() +
                   "/gateway/api\r\n";
    for (int i = 3; i <= 7; ++i)
      t += "SMSSunucusu" + QByteArray::number(i) + '=' + m_host[i].HostAndPort().toUtf8() + "\r\n";
    // "-BAYI01" is the suffix type2SuffixOnce expects behind the user name. The dealer's password
    // is stored encrypted, and logHasTwoBlocksAndNoPassword later searches the log for its plain
    // form.
    t += "SMSBayiEki=-BAYI01\r\nSMSBayiKullanici=bayiapi\r\nSMSBayiSifresi=" +
         EncryptStringHex(QStringLiteral("BayiSifre12"), SettingsPassphrase()).toLatin1() + "\r\nSMSLogKlasoru=" +
         m_dir.filePath(QStringLiteral("log")).toUtf8() + "\r\n";
    ini.write(t);
  }
  // Goes through the real factory with logging off. The five-second limit keeps a test from
  // hanging when a host has no answer for the path asked.
  std::unique_ptr<TSMSGateway> Gateway(int type)
  {
    auto g = SMSGatewayOlustur(type, false);
    g->TimeoutMs = 5000;
    return g;
  }
  // Fills the list TopluGonder sends from, with one number starting with 0 and one with 90, so
  // that both spellings go through the bulk path. A null date-time stands for "no send time
  // given", which types 3 and 6 treat differently.
  static void Queue(TSMSGateway& g, const QDateTime& at)
  {
    g.AddSmsToList(1, QStringLiteral("0532 111 22 33"), QStringLiteral("Merhaba Ayşe"), QStringLiteral("Ayşe"), at);
    g.AddSmsToList(2, QStringLiteral("905449998877"), QStringLiteral("İyi günler"), QStringLiteral("Veli"), at);
  }
  // The last request on the type's host in the golden files' form.
  QByteArray LastRequest(int type)
  {
    const auto& r = m_host[type].Requests();
    // last() needs a list that isn't empty. The substitute text makes the comparison with the
    // golden file fail readably when nothing was sent.
    if (r.isEmpty())
      return "(no request)";
    return r.last().method + ' ' + r.last().target + '\n' + r.last().body;
  }

private slots:
  // The order matters: the settings are isolated before anything is read from them, the hosts run
  // before their addresses are written to the install file, and host 1 has started TLS before its
  // certificate is asked for.
  void initTestCase()
  {
    IsolateTestSettings(m_dir.path());
    // The same folder WriteInstall puts TIBROVA_KURULUM.ini in, here with its trailing slash.
    CurrentParam.ProgDir = m_dir.path() + QLatin1Char('/');
    QString why;
    QVERIFY2(m_host[1].StartTls(&why), qPrintable(why));
    for (int i = 2; i <= 7; ++i)
      QVERIFY(m_host[i].Start());
    m_saved = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusted = m_saved;
    trusted.addCaCertificates(QSslCertificate::fromData(m_host[1].CertificatePem()));
    QSslConfiguration::setDefaultConfiguration(trusted);
    WriteInstall(m_host[1].Url(QString()));
    // A fixed clock, 10 March 2026 at 09:15, makes requests that carry the current time
    // repeatable. type6BulkWithoutTimeSendsNow looks for exactly this value.
    TSMSGateway::Now = [] { return QDateTime(QDate(2026, 3, 10), QTime(9, 15)); };
  }
  void cleanupTestCase() { QSslConfiguration::setDefaultConfiguration(m_saved); }

  // One character goes in and one comes out: Ç becomes C, an apostrophe a blank, [ a round
  // bracket. The comparison of sizes states that rule on its own, since a text that grew or shrank
  // here would no longer match a length counted before the cleaning.
  void mesajDuzenle()
  {
    const QString in = QStringLiteral("Çiğdem'in [İŞ] günü: ÖÜĞ ışçö");
    const QString out = TSMSGateway::MesajDuzenle(in);
    QCOMPARE(out, QStringLiteral("Cigdem in (IS) gunu: OUG isco"));
    QCOMPARE(out.size(), in.size());
  }

  // Three spellings of one subscriber number must end in the same form, and the form depends on
  // the type: 0090 and ten digits for 1 and 5, 90 and ten digits for 2, the bare ten digits for 3,
  // 4, 6 and 7.
  void gsmNoDuzenle_data()
  {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    for (const QString& n : {QStringLiteral("0 (532) 123-45-67"), QStringLiteral("905321234567"), QStringLiteral("5321234567")}) {
      for (int t : {1, 5})
        QTest::addRow("type %d %s", t, qPrintable(n)) << t << n << "00905321234567";
      QTest::addRow("type 2 %s", qPrintable(n)) << 2 << n << "905321234567";
      for (int t : {3, 4, 6, 7})
        QTest::addRow("type %d %s", t, qPrintable(n)) << t << n << "5321234567";
    }
    // A number too short for a prefix only loses its punctuation: "123-45 67" becomes 1234567 and
    // gets no 0090, although type 1 adds that to a full number.
    QTest::newRow("seven digits") << 1 << "123-45 67"
                                  << "1234567";
    QTest::newRow("seven digits, type 6") << 6 << "123-45 67"
                                          << "1234567";
  }
  void gsmNoDuzenle()
  {
    QFETCH(int, type);
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(Gateway(type)->GsmNoDuzenle(in), out);
  }

  // The display form drops +90, 0090 or a leading 0 and groups the ten digits left as 3-3-2-2.
  // Input that doesn't come to ten digits, such as 12345 or an empty text, is returned as it was.
  void gsmNoBicimle_data()
  {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("+90 and blanks") << "+90 532 123 45 67"
                                    << "532 123 45 67";
    QTest::newRow("leading 0") << "05321234567"
                               << "532 123 45 67";
    QTest::newRow("ten digits") << "5321234567"
                                << "532 123 45 67";
    QTest::newRow("0090") << "00905321234567"
                          << "532 123 45 67";
    QTest::newRow("five digits") << "12345"
                                 << "12345";
    QTest::newRow("empty") << ""
                           << "";
  }
  void gsmNoBicimle()
  {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(TSMSGateway::GsmNoBicimle(in), out);
  }

  // The rows fix the edges of the search: a missing start or end mark gives an empty text, not the
  // rest of the string.
  void aradakiMetin_data()
  {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("out");
    QTest::newRow("between") << "<a><error>0</error></a>"
                             << "0";
    QTest::newRow("no start") << "<a>0</error>"
                              << "";
    QTest::newRow("no end") << "<error>0"
                            << "";
    // The first end mark in the whole text counts, even before the start mark. A search that began
    // behind "<error>" would find 5 here; the expected result is empty.
    QTest::newRow("end first") << "</error><error>5</error>"
                               << "";
    QTest::newRow("first pair") << "<error>1</error><error>2</error>"
                                << "1";
  }
  void aradakiMetin()
  {
    QFETCH(QString, text);
    QFETCH(QString, out);
    QCOMPARE(TSMSGateway::AradakiMetin(text, QStringLiteral("<error>"), QStringLiteral("</error>")), out);
  }

  // Overlong input is shortened without an error: 25 digits are cut to 20 and a name of 31 letters
  // to 30. The other values arrive in the list entry unchanged.
  void addSmsToListCuts()
  {
    auto g = Gateway(6);
    const QDateTime at(QDate(2026, 1, 2), QTime(3, 4));
    g->AddSmsToList(7, QStringLiteral("1234567890123456789012345"), QStringLiteral("metin"), QString(31, QLatin1Char('A')), at, 5);
    QCOMPARE(g->SMSList.size(), 1);
    const TSMSP& p = g->SMSList[0];
    QCOMPARE(p.GsmNumber, QStringLiteral("12345678901234567890"));
    QCOMPARE(p.AliciAdi.size(), 30);
    QCOMPARE(p.IletiRef, 7);
    QCOMPARE(p.Mesaj, QStringLiteral("metin"));
    QCOMPARE(p.GonderimZamani, at);
    // The 5 passed as the last argument shows up in neither field; a new entry starts with both at
    // 0.
    QCOMPARE(p.Durum, 0);
    QCOMPARE(p.GrupID, 0);
  }

  // Types 1 to 7 are accepted, and the numbers just outside, 0 and 8, raise the same message.
  void factory()
  {
    QCOMPARE(Message([] { SMSGatewayOlustur(0, false); }), QStringLiteral("Geçersiz gateway tipi!"));
    QCOMPARE(Message([] { SMSGatewayOlustur(8, false); }), QStringLiteral("Geçersiz gateway tipi!"));
    QVERIFY(dynamic_cast<TArtinetOperator*>(Gateway(1).get()));
    QVERIFY(dynamic_cast<TMobildevOperator*>(Gateway(2).get()));
    // A cast to a base class also succeeds on an object of a derived class. The second half
    // therefore rules out that type 3 hands back the type 4 class; types 6 and 7 are checked in
    // the same way.
    QVERIFY(dynamic_cast<TMobilSmsOperator*>(Gateway(3).get()) && !dynamic_cast<TBolMesajOperator*>(Gateway(3).get()));
    QVERIFY(dynamic_cast<TBolMesajOperator*>(Gateway(4).get()));
    QVERIFY(dynamic_cast<TAvrupaSmsOperator*>(Gateway(5).get()));
    QVERIFY(dynamic_cast<TVelmiroOtomasyonOperator*>(Gateway(6).get()) && !dynamic_cast<TBolMesaj2Operator*>(Gateway(6).get()));
    QVERIFY(dynamic_cast<TBolMesaj2Operator*>(Gateway(7).get()));
    auto g = SMSGatewayOlustur(5, true);
    QVERIFY(g->Logging);
    // -1 means that no balance has been fetched yet. Type 2 refuses to send in that state, as
    // type2ChecksReturnFalse shows.
    QCOMPARE(g->Credits, -1);
    QVERIFY(g->Originator.isEmpty());
    // The names are indexed by type number, which is why there are eight of them with an empty one
    // at 0.
    QCOMPARE(SMSGatewayAdlari().size(), 8);
    QVERIFY(SMSGatewayAdlari()[0].isEmpty());
    QCOMPARE(SMSGatewayAdlari()[1], QStringLiteral("Artı Net"));
    QCOMPARE(SMSGatewayAdlari()[7], SMSGatewayAdlari()[4] + QStringLiteral(" (2)"));
  }

  // Every request of every type, byte for byte, against the files written from the protocols.
  void goldenRequests_data()
  {
    // A row's name is also the name of its golden file: "1_login" is compared with 1_login.txt.
    // Renaming a row means renaming the file.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("1_login") << 1 << "login" << QByteArray("/developer/bulksmsv2/authLogin.php") << QByteArray("OK\r\nGUID-123\r\nx\r\n500\r\n");
    QTest::newRow("1_send") << 1 << "send" << QByteArray("/developer/bulksmsv2/sendgroupsms.php") << QByteArray("ID:4711\r\n");
    QTest::newRow("1_toplu") << 1 << "toplu" << QByteArray("/developer/bulksmsv2/sendprivatesms.php") << QByteArray("ID:4712\r\n");
    QTest::newRow("1_durum") << 1 << "durum" << QByteArray("/developer/bulksmsv2/SmsReport.php")
                             << QByteArray("\"GSMNO\";\"DURUM\"\r\n\"905321112233\";1\r\n");
    QTest::newRow("2_login") << 2 << "login" << QByteArray("/gateway/api") << QByteArray("1000\r\nTIBROVA\r\n");
    QTest::newRow("2_send") << 2 << "send" << QByteArray("/gateway/api") << QByteArray("ID:55\r\n");
    QTest::newRow("2_toplu") << 2 << "toplu" << QByteArray("/gateway/api") << QByteArray("ID:56\r\n");
    for (int t : {3, 4}) {
      QTest::addRow("%d_login", t) << t << "login" << QByteArray("/")
                                   << QByteArray("<userBalance><normalSms>100</normalSms><orginatorSms>50</orginatorSms></userBalance>");
      QTest::addRow("%d_send", t) << t << "send" << QByteArray("/") << QByteArray("1: 4711\r\n");
      QTest::addRow("%d_toplu", t) << t << "toplu" << QByteArray("/") << QByteArray("1: 4712\r\n");
    }
    // The meaning of the error element depends on the operation: 1 is success for a single send
    // and 0 is success for a bulk send. Type 5 has no login row because its Login makes no
    // request.
    QTest::newRow("5_send") << 5 << "send" << QByteArray("/API.aspx") << QByteArray("<error>1</error>");
    QTest::newRow("5_toplu") << 5 << "toplu" << QByteArray("/API.aspx") << QByteArray("<error>0</error><messageid>99</messageid>");
    for (int t : {6, 7}) {
      QTest::addRow("%d_login", t) << t << "login" << QByteArray("/services/api.php") << QByteArray("Normal:10 - Orijinator:5\r\n");
      QTest::addRow("%d_send", t) << t << "send" << QByteArray("/services/api.php") << QByteArray("OK 1 gonderildi 123\r\n");
      QTest::addRow("%d_toplu", t) << t << "toplu" << QByteArray("/services/api.php") << QByteArray("OK 1 gonderildi 124\r\n");
    }
  }
  // Sets up one gateway, answers one path, runs one operation and compares the whole request with
  // the golden file. Only after that does it look at what the gateway made of the answer.
  void goldenRequests()
  {
    QFETCH(int, type);
    QFETCH(QString, op);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, answer);
    auto g = Gateway(type);
    const QString user = QStringLiteral("demo"), pass = QStringLiteral("Gizli1"), orig = QStringLiteral("TIBROVA");
    // What the operation needs from a login is given, not asked for, except for the login itself.
    g->User = type == 2 ? QStringLiteral("demo-BAYI01") : user;
    g->Password = pass;
    g->Originator = orig;
    g->PassGuid = QStringLiteral("GUID-123");
    g->Credits = 1000;
    // The host still holds the requests of earlier rows, and the count of one below depends on
    // starting from none.
    m_host[type].ClearRequests();
    m_host[type].Answer(path, answer);
    if (op == QLatin1String("login"))
      g->Login(user, pass, orig);
    else if (op == QLatin1String("send"))
      // Type 2 wants the number without a leading zero other than that of "05".
      QVERIFY(g->SendSMS(kMesaj, type == 2 ? QStringLiteral("05321234567") : kNumara));
    else if (op == QLatin1String("toplu")) {
      // A fixed send time keeps the body the same from run to run, as a comparison byte for byte
      // needs.
      Queue(*g, QDateTime(QDate(2026, 3, 9), QTime(14, 5)));
      QVERIFY(g->TopluGonder());
    } else
      g->DurumKontrol(QStringLiteral("777"));
    // Exactly one request: with PassGuid and Credits already given, a send that first logged in on
    // its own would show up here as a second one.
    QCOMPARE(m_host[type].Requests().size(), 1);
    const QByteArray golden = Golden(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(!golden.isEmpty());
    QCOMPARE(LastRequest(type), golden);
    // The header has to name the encoding of the body. Type 5 differs from the other types here.
    const QByteArray charset = type == 5 ? "ISO-8859-9" : "windows-1254";
    QCOMPARE(m_host[type].Requests().last().headers.value("content-type"), "text/xml; charset=" + charset);
    // What the answer gave.
    if (op == QLatin1String("login") && type == 1) {
      // In the type 1 answer the second line is the key used by later calls and the fourth is the
      // credit count.
      QCOMPARE(g->PassGuid, QStringLiteral("GUID-123"));
      QCOMPARE(g->Credits, 500);
    } else if (op == QLatin1String("login") && type == 2) {
      // Type 2 answers with the credit count on the first line and an originator after it.
      QCOMPARE(g->Credits, 1000);
      QCOMPARE(g->Originators, QStringList{QStringLiteral("TIBROVA")});
    } else if (op == QLatin1String("login") && (type == 3 || type == 4)) {
      // The total is the sum of the two balances in the answer, 100 + 50.
      QCOMPARE(g->Credits, 150);
    } else if (op == QLatin1String("login")) {
      QCOMPARE(g->Credits1, 10);
      QCOMPARE(g->Credits2, 5);
      // Types 6 and 7 keep both counts and their sum: 10 normal and 5 with originator make 15.
      QCOMPARE(g->Credits, 15);
    } else if (op == QLatin1String("durum")) {
      // The report has a header line and one data line, and only the data line becomes an entry.
      // The quotes around the number are dropped.
      QCOMPARE(g->SMSList.size(), 1);
      QCOMPARE(g->SMSList[0].GsmNumber, QStringLiteral("905321112233"));
      QCOMPARE(g->SMSList[0].Durum, 1);
    } else if (type == 3 || type == 4) {
      // The identifier is what follows "1: " in the answer.
      QCOMPARE(g->LastDeliveryID, op == QLatin1String("send") ? QStringLiteral("4711") : QStringLiteral("4712"));
    } else if (type == 5 && op == QLatin1String("toplu")) {
      QCOMPARE(g->LastDeliveryID, QStringLiteral("99"));
    } else if (type == 1 || type == 2) {
      // Types 1 and 2 keep the "ID:" in front of the identifier, unlike types 3 and 4.
      QVERIFY(g->LastDeliveryID.startsWith(QLatin1String("ID:")));
    }
  }

  // Type 5 fetches no balance at login, so the credits stay at -1 and its host hears nothing.
  void type5LoginMakesNoRequest()
  {
    m_host[5].ClearRequests();
    auto g = Gateway(5);
    g->Login(QStringLiteral("demo"), QStringLiteral("x"), QString());
    QCOMPARE(g->Credits, -1);
    QVERIFY(m_host[5].Requests().isEmpty());
  }

  // The dealer suffix from the install file is added only when the user name doesn't end in it
  // yet: "demo" becomes "demo-BAYI01", and "demo-BAYI01" stays as it is. Logging in again with the
  // stored name therefore can't double it.
  void type2SuffixOnce()
  {
    auto g = Gateway(2);
    m_host[2].Answer("/gateway/api", "5\r\nORIG\r\n");
    g->Login(QStringLiteral("demo-BAYI01"), QStringLiteral("p"), QString());
    QCOMPARE(g->User, QStringLiteral("demo-BAYI01"));
    g->Login(QStringLiteral("demo"), QStringLiteral("p"), QString());
    QCOMPARE(g->User, QStringLiteral("demo-BAYI01"));
  }

  void type3DecimalPointOnACommaLocale()
  {
    // Built without arguments, this copies the default locale in force, which is what has to come
    // back after the login.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    auto g = Gateway(3);
    m_host[3].Answer("/", "<userBalance><normalSms>100</normalSms><orginatorSms>50</orginatorSms>"
                          "<balance>12.75</balance><debt>3.5</debt></userBalance>");
    g->Login(QStringLiteral("demo"), QStringLiteral("p"), QString());
    // Restored before the comparisons, because a failing QCOMPARE leaves the function and the
    // Turkish locale would then reach the tests that follow.
    QLocale::setDefault(saved);
    QCOMPARE(g->CreditsAlacakTL, 12.75);
    QCOMPARE(g->CreditsBorcTL, 3.5);
    QCOMPARE(g->Credits, 150);
  }

  // A balance the provider writes with a decimal comma, or a count that is not a whole
  // number, is refused naming the element and the text; the credits stay as they were.
  void type3UnreadableBalanceIsRefused()
  {
    auto g = Gateway(3);
    // A value no answer here contains, so that an unchanged field can be told from one that was
    // overwritten.
    g->CreditsAlacakTL = 1;
    m_host[3].Answer("/", "<userBalance><normalSms>100</normalSms><orginatorSms></orginatorSms>"
                          "<balance>12,75</balance><debt>3.5</debt></userBalance>");
    try {
      g->Login(QStringLiteral("demo"), QStringLiteral("p"), QString());
      QFAIL("read");
    } catch (const EKorError& e) {
      QCOMPARE(e.Message(), QStringLiteral("SMS sağlayıcısının cevabındaki 'balance' alanı geçerli bir ondalık sayı değil: '12,75'"));
    }
    QCOMPARE(g->CreditsAlacakTL, 1.0);
    // "1e3" would pass as a floating-point number, but a credit count has to be written as a whole
    // number, so the login is refused.
    m_host[3].Answer("/", "<userBalance><normalSms>1e3</normalSms><balance>1</balance></userBalance>");
    QVERIFY_THROWS_EXCEPTION(EKorError, g->Login(QStringLiteral("demo"), QStringLiteral("p"), QString()));
    // An element that is empty or absent counts as zero: the credits are 100 + 0, and the debt,
    // which isn't in this answer, becomes 0.0.
    m_host[3].Answer("/", "<userBalance><normalSms>100</normalSms><orginatorSms></orginatorSms>"
                          "<balance>2</balance></userBalance>");
    g->Login(QStringLiteral("demo"), QStringLiteral("p"), QString());
    QCOMPARE(g->Credits, 100);
    QCOMPARE(g->CreditsAlacakTL, 2.0);
    QCOMPARE(g->CreditsBorcTL, 0.0);
  }

  // Without a send time type 3 still writes both date elements and leaves them empty.
  void type3BulkWithoutTimeSendsEmptyDates()
  {
    auto g = Gateway(3);
    g->User = QStringLiteral("demo");
    g->Password = QStringLiteral("p");
    m_host[3].Answer("/", "1: 9\r\n");
    Queue(*g, QDateTime());
    QVERIFY(g->TopluGonder());
    const QByteArray body = m_host[3].Requests().last().body;
    QVERIFY(body.contains("<startdate></startdate>\r\n    <stopdate></stopdate>"));
  }

  // In the same situation type 6 fills in the current time, taken from TSMSGateway::Now.
  void type6BulkWithoutTimeSendsNow()
  {
    auto g = Gateway(6);
    g->User = QStringLiteral("demo");
    g->Password = QStringLiteral("p");
    m_host[6].Answer("/services/api.php", "OK 1 x\r\n");
    Queue(*g, QDateTime());
    QVERIFY(g->TopluGonder());
    QVERIFY(m_host[6].Requests().last().body.contains("<GONDERIM_TARIH>2026-03-10 09:15</GONDERIM_TARIH>"));
  }

  // The providers' refusals: each a table row of type, operation, answer and the text raised.
  void refusals_data()
  {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("raised");
    // An "OK" alone isn't enough for type 1. The credit count is expected on the fourth line, so
    // an answer with three lines or with text in that place is refused as unreadable.
    QTest::newRow("1 OK with three lines") << 1 << "login" << QByteArray("OK\r\nGUID\r\nx\r\n") << "SMS sunucusunun giriş cevabı okunamadı.";
    QTest::newRow("1 line 4 no number") << 1 << "login" << QByteArray("OK\r\nGUID\r\nx\r\nçok\r\n") << "SMS sunucusunun giriş cevabı okunamadı.";
    QTest::newRow("1 login 0") << 1 << "login" << QByteArray("0\r\n") << "Hatalı Kullanıcı Adı veya Şifre";
    QTest::newRow("1 login 5") << 1 << "login" << QByteArray("5\r\n") << "Kullanıcı Hesabı Kapatılmış";
    QTest::newRow("1 login 90") << 1 << "login" << QByteArray("90\r\n") << "XML Hatası";
    QTest::newRow("1 CP:00") << 1 << "toplu" << QByteArray("CP:00\r\n") << "Kontör Hatası";
    QTest::newRow("1 WP:05") << 1 << "send" << QByteArray("WP:05\r\n") << "Hatalı Originator";
    QTest::newRow("1 WL:00") << 1 << "durum" << QByteArray("WL:00\r\n") << "Rapor bulunamadı veya rapor hazır değil";
    // A successful type 2 login has a second line with the originator. A lone "1" is taken for a
    // refusal, not for one credit.
    QTest::newRow("2 login one line") << 2 << "login" << QByteArray("1") << "Hatalı kullanıcı adı – şifre – bayi kodu";
    QTest::newRow("2 answer 12") << 2 << "toplu" << QByteArray("12\r\n")
                                 << "Admin yetkisiyle ulaşılan bir alana Adminden başkası ulaşmaya çalıştı";
    QTest::newRow("2 unknown code") << 2 << "toplu" << QByteArray("77\r\n") << "Bilinmeyen hata.";
    // Types 3, 6 and 7 have no message table in these rows: the provider's own answer becomes the
    // error text.
    QTest::newRow("3 not 1") << 3 << "send" << QByteArray("0: yetersiz") << "0: yetersiz";
    QTest::newRow("3 login refused") << 3 << "login" << QByteArray("2: hata") << "2: hata";
    QTest::newRow("5 send error 0") << 5 << "send" << QByteArray("<error>0</error>") << "<error>0</error>";
    // Without an error element the number shown is 81 and the description stays empty.
    QTest::newRow("5 bulk no error element") << 5 << "toplu" << QByteArray("<x/>") << "(81) ";
    // The bytes 0xFD and 0xFE are ı and ş in ISO-8859-9, so the answer must be decoded with that
    // charset before it is shown. The element is looked up under the spelling "decsription".
    QTest::newRow("5 bulk error 3") << 5 << "toplu" << QByteArray("<error>3</error><decsription>Yanl\xfd\xfe</decsription>") << "(3) Yanlış";
    QTest::newRow("6 err") << 6 << "login" << QByteArray("err: yanlis sifre") << "err: yanlis sifre";
    QTest::newRow("7 ERR") << 7 << "login" << QByteArray("ERR 2") << "ERR 2";
    QTest::newRow("6 not OK 1") << 6 << "send" << QByteArray("OK 0") << "OK 0";
  }
  void refusals()
  {
    QFETCH(int, type);
    QFETCH(QString, op);
    QFETCH(QByteArray, answer);
    QFETCH(QString, raised);
    // The fields are filled in so that the checks made before sending pass and the refusal really
    // comes from the host's answer.
    auto g = Gateway(type);
    g->User = QStringLiteral("demo");
    g->Password = QStringLiteral("p");
    g->Originator = QStringLiteral("ORIG");
    g->Credits = 10;
    const QByteArray path = type == 1 ? QByteArray("/developer/bulksmsv2/") +
                                            (op == QLatin1String("login")   ? "authLogin.php"
                                             : op == QLatin1String("send")  ? "sendgroupsms.php"
                                             : op == QLatin1String("toplu") ? "sendprivatesms.php"
                                                                            : "SmsReport.php")
                            : type == 2 ? QByteArray("/gateway/api")
                            : type == 5 ? QByteArray("/API.aspx")
                            : type >= 6 ? QByteArray("/services/api.php")
                                        : QByteArray("/");
    m_host[type].Answer(path, answer);
    QString got;
    // Stays true when the call raises. It turns false only if a send reports the refusal through
    // its return value, which the check below doesn't allow.
    bool result = true;
    try {
      if (op == QLatin1String("login"))
        g->Login(QStringLiteral("demo"), QStringLiteral("p"), QString());
      else if (op == QLatin1String("send"))
        result = g->SendSMS(QStringLiteral("m"), kNumara);
      else if (op == QLatin1String("toplu")) {
        Queue(*g, QDateTime(QDate(2026, 3, 9), QTime(14, 5)));
        result = g->TopluGonder();
      } else
        g->DurumKontrol(QStringLiteral("1"));
      got = QStringLiteral("(no error)");
    } catch (const EKorError& e) {
      got = e.Message();
    }
    QCOMPARE(got, raised);
    QVERIFY(result);
    // Types 1 and 2 also keep the raised text in ErrorStr.
    if (type <= 2)
      QCOMPARE(g->ErrorStr, raised);
  }

  // These checks run before anything is sent. Unlike a provider's refusal they raise nothing:
  // SendSMS returns false, the reason is in ErrorStr and the host sees no request.
  void type2ChecksReturnFalse_data()
  {
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("credits");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("error");
    QTest::newRow("no user") << "" << 5 << "m"
                             << "5321234567"
                             << "Lütfen kullanıcı bilgilerinizi tam olarak giriniz";
    QTest::newRow("no credits") << "u" << -1 << "m"
                                << "5321234567"
                                << "Lütfen \"Bilgileri İste\" butonuna basarak\nkredi ve originator bilgilerinizi ayarlayınız.";
    QTest::newRow("no text") << "u" << 5 << ""
                             << "5321234567"
                             << "Boş mesaj gönderemezsiniz.";
    QTest::newRow("no number") << "u" << 5 << "m"
                               << ""
                               << "Lütfen telefon numarasını giriniz";
    // Two leading zeros are refused, while a single one passes: goldenRequests sends 05321234567
    // with this type.
    QTest::newRow("leading 00") << "u" << 5 << "m"
                                << "005321234567"
                                << "Lütfen telefon numarasını başında sıfır olmadan giriniz";
  }
  void type2ChecksReturnFalse()
  {
    QFETCH(QString, user);
    QFETCH(int, credits);
    QFETCH(QString, text);
    QFETCH(QString, number);
    QFETCH(QString, error);
    auto g = Gateway(2);
    g->User = user;
    g->Password = QStringLiteral("p");
    g->Originator = QStringLiteral("O");
    g->Credits = credits;
    m_host[2].ClearRequests();
    QVERIFY(!g->SendSMS(text, number));
    QCOMPARE(g->ErrorStr, error);
    QVERIFY(m_host[2].Requests().isEmpty());
  }

  // The limit of 300 ms appears in the message as "0,3 saniye", with a decimal comma. The address
  // is named, but neither the password nor the request's parameters may follow it.
  void timeOut()
  {
    auto g = Gateway(6);
    g->TimeoutMs = 300;
    m_host[6].NeverAnswer("/services/api.php");
    const QString m = Message([&] { g->Login(QStringLiteral("demo"), QStringLiteral("GizliSifre"), QString()); });
    QVERIFY2(m.startsWith(QStringLiteral("SMS sunucusu 0,3 saniye içinde cevap vermedi (http://127.0.0.1:")), qPrintable(m));
    QVERIFY(!m.contains(QLatin1String("GizliSifre")));
    QVERIFY(!m.contains(QLatin1String("islem=")));
  }

  void refusedCertificate()
  {
    // The stand-in's certificate is not trusted here: nothing may be sent.
    QSslConfiguration::setDefaultConfiguration(m_saved);
    auto g = Gateway(1);
    m_host[1].ClearRequests();
    // The answer would be a valid login. If the connection went through, the result would be "(no
    // error)", so only the certificate can cause the expected message.
    m_host[1].Answer("/developer/bulksmsv2/authLogin.php", "OK\r\nG\r\nx\r\n1\r\n");
    const QString m = Message([&] { g->Login(QStringLiteral("demo"), QStringLiteral("GizliSifre"), QString()); });
    QSslConfiguration trusted = m_saved;
    trusted.addCaCertificates(QSslCertificate::fromData(m_host[1].CertificatePem()));
    QSslConfiguration::setDefaultConfiguration(trusted);
    QVERIFY2(m.startsWith(QStringLiteral("SMS sunucusunun sertifikası doğrulanamadı")), qPrintable(m));
    QVERIFY(m_host[1].Requests().isEmpty());
  }

  void httpErrorStatus()
  {
    auto g = Gateway(5);
    // Only stores the credentials; type 5 makes no request here, so the 500 is met by the send.
    g->Login(QStringLiteral("demo"), QStringLiteral("GizliSifre"), QString());
    m_host[5].Answer("/API.aspx", "yok", 500);
    const QString m = Message([&] { g->SendSMS(QStringLiteral("m"), kNumara); });
    QVERIFY2(m.startsWith(QStringLiteral("SMS sunucusu HTTP 500 hatası döndürdü")), qPrintable(m));
    QVERIFY(!m.contains(QLatin1String("process=")));
  }

  void logHasTwoBlocksAndNoPassword()
  {
    const QString folder = m_dir.filePath(QStringLiteral("log"));
    // Blocks written by an earlier test would spoil the counts below.
    QDir(folder).removeRecursively();
    // Four gateways make one request apiece, hence four blocks sent and four received. Type 5 has
    // to send a message because its Login leaves nothing to log.
    for (int type : {1, 3, 5, 6}) {
      auto g = SMSGatewayOlustur(type, true);
      g->User = QStringLiteral("demo");
      g->Password = QStringLiteral("GizliSifre");
      g->Originator = QStringLiteral("O");
      g->PassGuid = QStringLiteral("GizliGuid");
      if (type == 1)
        m_host[1].Answer("/developer/bulksmsv2/authLogin.php", "OK\r\nGizliGuid\r\nx\r\n1\r\n");
      if (type == 3)
        m_host[3].Answer("/", "1: 5\r\n");
      if (type == 5)
        m_host[5].Answer("/API.aspx", "<error>1</error>");
      if (type == 6)
        m_host[6].Answer("/services/api.php", "Normal:1 - Orijinator:2\r\n");
      if (type == 5)
        g->SendSMS(QStringLiteral("m"), kNumara);
      else
        g->Login(QStringLiteral("demo"), QStringLiteral("GizliSifre"), QString());
    }
    // The file is named after the computer's date, not after the day TSMSGateway::Now is fixed to.
    QFile f(QDir(folder).filePath(QStringLiteral("SMS_LOG_") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                                  QStringLiteral(".TXT")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    QCOMPARE(log.count(QStringLiteral("********** GÖNDERİLEN BİLGİ PAKETİ: ")), 4);
    QCOMPARE(log.count(QStringLiteral("********** CEVAP OLARAK GELEN BİLGİ PAKETİ: ")), 4);
    QVERIFY(!log.contains(QLatin1String("GizliSifre")));
    QVERIFY(!log.contains(QLatin1String("GizliGuid")));  // the login's key, a password for the sends
    // The dealer's password from the install file, which no test passes in itself.
    QVERIFY(!log.contains(QLatin1String("BayiSifre12")));
    QVERIFY(log.contains(QLatin1String("URL = http")));
    // The user name stays readable in the log; only the secrets are kept out of it.
    QVERIFY(log.contains(QLatin1String("bayikodu=demo")));
  }
};

QTEST_MAIN(TestSMSArayuz)
#include "test_smsarayuz.moc"
