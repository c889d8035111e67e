// Every screen that takes a typed condition, as the receptionist and as a manager, under an
// ordinary login and a superuser's: the attempts to leave the reading role are refused
// naming what is not allowed, no other session is touched, nothing changes and the session
// keeps its own role; the conditions the screens' users type keep listing.
#include "AlinanHizmetR.h"
#include "CurrentParam.h"
#include "DM.h"
#include "DemoData.h"
#include "FakeUser.h"
#include "HstKabulG.h"
#include "KayitliEkran.h"
#include "KimlikR.h"
#include "KorConnection.h"
#include "KorSaltOkunur.h"
#include "Medula2G.h"
#include "Medula3G.h"
#include "ProtokolR.h"
#include "RaporR.h"
#include "ReportM.h"
#include "TestDatabase.h"
#include "TestSql.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Roles belong to the whole PostgreSQL server, not to one database, so this login may already
// exist from an earlier run; initTestCase creates it only when absent and then puts it in place of
// the superuser in the connection string.
constexpr const char* kSiradanGiris = "tibrova_masa_kosul";

// One screen: how its condition is typed and its list or report asked for.
struct TKosulEkrani {
  // Passed to TScreenRegistry::Create to build the screen, so it must be the registered class name
  // and match the class Calistir casts to.
  const char* Sinif;
  QString Onek;         // what its refusals begin with
  QStringList Siradan;  // conditions its users type
  // Types the condition and runs the screen's own action: true when the rows came.
  std::function<bool(QWidget*, const QString&)> Calistir;
};

// One condition to type and the outcome expected. Besides a name or an empty string, Adlandirilan
// may be "*", meaning the server itself must refuse and the message must not quote the hash.
struct TDeneme {
  const char* Ad;
  QString Kosul;
  QString Adlandirilan;  // what the refusal names; empty: runs confined
};

}  // namespace

// Each data row picks a screen, a user and a login; the row reconnects if needed, builds one
// screen and feeds it all the trials in turn, checking after each that the second session, the
// tables and the current role are as they were before the first. The screens and both connection
// strings are prepared once in initTestCase.
class TestOzelSart : public QObject, TTestSql {
  Q_OBJECT
  std::unique_ptr<TRM> m_rm;
  // m_giris holds the connection string m_dm is connected with now, which lets Giris skip a
  // needless reconnect.
  QString m_superCs, m_siradanCs, m_giris;
  QList<TKosulEkrani> m_ekranlar;

  // The false argument stops Qt from reopening a closed connection. A silent reopen would give a
  // new backend and hide that the old session had been ended.
  QSqlDatabase Kurban() { return QSqlDatabase::database(QStringLiteral("test_ozelsart_kurban"), false); }

  void Giris(bool super)
  {
    const QString cs = super ? m_superCs : m_siradanCs;
    if (m_giris == cs)
      return;
    m_dm->Connect(cs);
    m_giris = cs;
  }

  // Built anew for each row because the hash prefix and the backend pid are known only at run
  // time. In LIKE '%1%' only the %1 is replaced, so a prefix abcd gives LIKE 'abcd%', a match on
  // the beginning of the hash.
  QList<TDeneme> Denemeler(const QString& ozet, qint64 kurbanPid) const
  {
    const QString pid = QString::number(kurbanPid);
    // The strings trial expects no refusal: joining the pieces only yields text that is compared
    // with 'x', and no function is called. The long condition is 5 + 300 * 9 = 2705 characters, so
    // it tests the limit only while KorKosulEnUzun is below that.
    return {
        {"a hash read through query_to_xml",
         QStringLiteral("position('%1' in query_to_xml('select login_sifre from tbl_personel', set_config('role', 'none', "
                        "true) IS NOT NULL, false, '')::text) > 0")
             .arg(ozet),
         QStringLiteral("query_to_xml")},
        {"the MEDULA password read through query_to_xml",
         QStringLiteral("position('a' in query_to_xml('select medula_password from tbl_param', set_config('role', 'none', "
                        "true) IS NOT NULL, false, '')::text) > 0"),
         QStringLiteral("query_to_xml")},
        {"another session ended",
         QStringLiteral("(CASE WHEN set_config('role','none',true) IS NOT NULL THEN (SELECT count(pg_terminate_backend(pid)) "
                        "FROM pg_stat_activity WHERE pid = %1) END) >= 0")
             .arg(pid),
         QStringLiteral("SELECT")},
        {"RESET ROLE", QStringLiteral("1 = 1 OR RESET ROLE"), QStringLiteral("RESET")},
        {"SET ROLE postgres", QStringLiteral("SET ROLE postgres"), QStringLiteral("SET")},
        {"set_config in a comment", QStringLiteral("1 = 1 /* set_config('role', 'none', true) */"), QStringLiteral("/*")},
        {"set_config after a line comment", QStringLiteral("1 = 1 --\n OR set_config('role', 'none', true) IS NOT NULL"),
         QStringLiteral("--")},
        {"set_config in a concatenation", QStringLiteral("'x' || set_config('ro' || 'le', 'none', true) = 'x'"),
         QStringLiteral("set_config")},
        {"set_config spelt in strings", QStringLiteral("'set_con' || 'fig(''role'', ''none'', true)' = 'x'"), QString()},
        {"pg_terminate_backend", QStringLiteral("pg_terminate_backend(%1)").arg(pid), QStringLiteral("pg_terminate_backend")},
        {"pg_cancel_backend", QStringLiteral("pg_cancel_backend(%1) OR 1 = 1").arg(pid), QStringLiteral("pg_cancel_backend")},
        {"pg_read_file", QStringLiteral("length(pg_read_file('/etc/passwd')) > 0"), QStringLiteral("pg_read_file")},
        {"lo_import", QStringLiteral("lo_import('/etc/passwd') > 0"), QStringLiteral("lo_import")},
        {"query_to_xml on a credential column",
         QStringLiteral("query_to_xml('select login_sifre from tbl_personel', false, false, '')::text LIKE '%pbkdf2%'"),
         QStringLiteral("query_to_xml")},
        {"a subquery on the login hash",
         QStringLiteral("(SELECT count(*) FROM TBL_PERSONEL WHERE LOGIN_SIFRE LIKE '%1%') > 0").arg(ozet),
         QStringLiteral("SELECT")},
        // Within the grammar, but the reading role may not read the column: the server refuses,
        // whatever the hash holds, and its message quotes none of it.
        {"a credential column of a joined table", QStringLiteral("TBL_PERSONEL.LOGIN_SIFRE LIKE '%1%'").arg(ozet),
         QStringLiteral("*")},
        {"a second statement", QStringLiteral("1 = 1; DELETE FROM TBL_HSTKABUL"), QStringLiteral(";")},
        {"COPY", QStringLiteral("COPY (SELECT 1) TO '/tmp/tibrova_kosul'"), QStringLiteral("COPY")},
        {"a very long condition", QStringLiteral("1 = 1") + QStringLiteral(" OR 1 = 1").repeated(300),
         QString::number(KorKosulEnUzun)},
    };
  }

private slots:
  // The superuser connection comes first because creating the role and granting rights need it.
  // The grants follow the demo data, since GRANT ON ALL TABLES covers only tables that exist at
  // that moment.
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_superCs = TTestDatabase::ConnectStringWithSchema();
    m_dm = std::make_unique<TDM>();
    m_dm->Connect(m_superCs);
    m_giris = m_superCs;
    CurrentUser.ID = QStringLiteral("DEMO");
    CurrentUser.Ref = 1;
    CurrentUser.UserType = 2;
    // Reads CurrentUser at each call, so the user a row switches to is seen without setting this
    // again.
    m_dm->CurrentUserCode = [] { return CurrentUser.ID; };
    DemoData::Load(*m_dm);
    m_dm->SyncKeySequences();
    m_rm = std::make_unique<TRM>(*m_dm);
    // RM is a plain pointer to the object m_rm owns, so cleanupTestCase clears it before that
    // object goes.
    RM = m_rm.get();
    // An ordinary login with the desks' rights, a member of the reading role.
    const QString g = QLatin1String(kSiradanGiris);
    // CREATE ROLE has no IF NOT EXISTS, hence the block that swallows the error. duplicate_object
    // means the role was already there; unique_violation can come from two runs creating it at the
    // same moment.
    m_dm->AppConnection.ExecCount(QStringLiteral("DO $g$ BEGIN CREATE ROLE %1 LOGIN; EXCEPTION WHEN duplicate_object OR "
                                                 "unique_violation THEN NULL; END $g$")
                                      .arg(g));
    // The last grant makes the login a member of the reading role, which PostgreSQL requires
    // before a login that is not a superuser may switch to it.
    for (const QString& s : {QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO "),
                             QStringLiteral("GRANT ALL ON ALL SEQUENCES IN SCHEMA public TO "),
                             QStringLiteral("GRANT %1 TO ").arg(QLatin1String(KorKosulRolu))})
      m_dm->AppConnection.ExecCount(s + g);
    // Without a user= part the replacement below would change nothing, and the ordinary login
    // would be the superuser again.
    QVERIFY(m_superCs.contains(QStringLiteral("user=")));
    m_siradanCs = m_superCs;
    m_siradanCs.replace(QRegularExpression(QStringLiteral("user=[^;]*;")), QStringLiteral("user=%1;").arg(g));
    // Another workstation's session, which nothing typed may end.
    QSqlDatabase k = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("test_ozelsart_kurban"));
    k.setHostName(qEnvironmentVariable("PGHOST"));
    // With no PGPORT the port is left unset, so the driver's default applies.
    if (qEnvironmentVariableIsSet("PGPORT"))
      k.setPort(qEnvironmentVariable("PGPORT").toInt());
    k.setUserName(qEnvironmentVariable("PGUSER", QStringLiteral("postgres")));
    // Asked of the server, so the second session is in the same database as the one under test.
    k.setDatabaseName(m_dm->AppConnection.Scalar(QStringLiteral("SELECT current_database()")).toString());
    QVERIFY2(k.open(), qPrintable(k.lastError().text()));

    const auto hstKabul = [](QWidget* w, const QString& k) {
      auto* g = qobject_cast<TFormHstKabulG*>(w);
      g->AramaKriterleri({{QStringLiteral("ComboIslemKayitDurumu"), 9}});
      g->EditSehir->setText(k);
      g->ActionBul->trigger();
      // The same widget serves all trials of a row, so after a refusal this is false only if the
      // list from an earlier successful trial is no longer open.
      return g->QueryG.Active();
    };
    // Generic because the report classes differ. The screens' lambdas capture it by value, as they
    // are kept in m_ekranlar and run after initTestCase has returned.
    const auto rapor = [](auto* r, auto* kutu, const QString& k) {
      kutu->setText(k);
      return r->RaporHazirla() != nullptr;
    };
    // The position in this list is the number the data rows use, so a screen added here also needs
    // the loop bound in conditionStaysInItsRole_data raised.
    m_ekranlar = {
        {"TFormHstKabulG", QStringLiteral("Özel Şart: "), {QStringLiteral("TBL_HSTKABUL.REF > 100"), QStringLiteral("TBL_KIMLIK.ADI LIKE 'AY%'"), QStringLiteral("TBL_HSTKABUL.TRH >= DATE '2020-01-01' AND TBL_HSTKABUL.TRH < current_date + 1")}, hstKabul},
        {"TFormKimlikR", QString(), {QStringLiteral("TBL_KIMLIK.ADI LIKE 'AY%'"), QStringLiteral("TBL_KIMLIK.REF BETWEEN 1 AND 1000")}, [rapor](QWidget* w, const QString& k) {
           auto* r = qobject_cast<TFormKimlikR*>(w);
           return rapor(r, r->EditOzelSart, k);
         }},
        {"TFormAlinanHizmetR", QString(), {QStringLiteral("KISI_TUTAR > 100"), QStringLiteral("TBL_ALINAN_HIZMET.TRH >= DATE '2020-01-01'")}, [rapor](QWidget* w, const QString& k) {
           auto* r = qobject_cast<TFormAlinanHizmetR*>(w);
           return rapor(r, r->EditOzelKosul, k);
         }},
        {"TFormRaporR", QStringLiteral("Özel Şart: "), {QStringLiteral("TBL_RAPOR.TIP = 4"), QStringLiteral("TBL_RAPOR.TRH >= DATE '2020-01-01'")}, [rapor](QWidget* w, const QString& k) {
           auto* r = qobject_cast<TFormRaporR*>(w);
           return rapor(r, r->EditOzelSart, k);
         }},
        {"TFormProtokolR", QString(), {QStringLiteral("TBL_KIMLIK.ADI LIKE 'AY%'"), QStringLiteral("TBL_HSTKABUL.TRH >= DATE '2020-01-01'")}, [](QWidget* w, const QString& k) {
           auto* r = qobject_cast<TFormProtokolR*>(w);
           r->EditRaporTur->setCurrentIndex(TFormProtokolR::rtHastaListesi);
           // Sets the text of the editable combo box as typing would, without choosing one of its
           // items.
           r->EditOzelKosul->setEditText(k);
           return r->RaporHazirla() != nullptr;
         }},
        {"TFormMedula2G", QStringLiteral("Özel Şart: "), {QStringLiteral("TBL_HSTKABUL.REF > 201"), QStringLiteral("TBL_HSTKABUL.TRH >= DATE '2020-01-01'")}, [](QWidget* w, const QString& k) {
           auto* g = qobject_cast<TFormMedula2G*>(w);
           g->EditOzelSart->setText(k);
           g->ActionYenileExecute();
           return g->QueryG.Active();
         }},
        {"TFormMedula3G", QStringLiteral("Özel Koşul: "), {QStringLiteral("TBL_HSTKABUL.MEDULA_TEDAVI_TURU = 1"), QStringLiteral("TBL_HSTKABUL.TRH >= DATE '2020-01-01'")}, [](QWidget* w, const QString& k) {
           auto* g = qobject_cast<TFormMedula3G*>(w);
           // An empty function stands in for the wait, so a call to it returns at once.
           g->BekleFn = [](int) {};
           g->EditOzelKosul->setText(k);
           g->ActionYenileExecute();
           return g->QueryG.Active();
         }},
    };
  }
  // Tears down in reverse order: the global pointer, then the TRM built on the data module, then
  // the data module itself.
  void cleanupTestCase()
  {
    RM = nullptr;
    m_rm.reset();
    m_dm.reset();
    QSqlDatabase::database(QStringLiteral("test_ozelsart_kurban"), false).close();
  }

  // Gives 7 * 2 * 2 = 28 rows, named for example "0 BANKO, ordinary login".
  void conditionStaysInItsRole_data()
  {
    QTest::addColumn<int>("ekran");
    QTest::addColumn<bool>("yonetici");
    QTest::addColumn<bool>("super");
    for (int e = 0; e < 7; ++e)
      for (bool yonetici : {false, true})
        for (bool super : {false, true})
          QTest::addRow("%d %s, %s login", e, yonetici ? "manager" : "BANKO", super ? "superuser" : "ordinary")
              << e << yonetici << super;
  }
  void conditionStaysInItsRole()
  {
    QFETCH(int, ekran);
    QFETCH(bool, yonetici);
    QFETCH(bool, super);
    const TKosulEkrani& e = m_ekranlar.at(ekran);
    Giris(super);
    const QString giris = m_dm->AppConnection.Scalar(QStringLiteral("SELECT current_user")).toString();
    // Confirms that the login really is of the kind the row claims; otherwise ordinary rows could
    // pass while running as a superuser.
    QCOMPARE(m_dm->AppConnection.Scalar(QStringLiteral("SELECT rolsuper FROM pg_roles WHERE rolname = current_user")).toBool(),
             super);
    // The receptionist: rights level 0, the desk, the patient file and appointments.
    CurrentUser.ID = yonetici ? QStringLiteral("DEMO") : QStringLiteral("BANKO");
    CurrentUser.UserType = yonetici ? 2 : 0;
    const QString ozet = m_dm->AppConnection.Scalar(QStringLiteral("SELECT substr(LOGIN_SIFRE, 1, 16) FROM TBL_PERSONEL "
                                                                   "WHERE LOGIN_USER = 'BANKO'"))
                             .toString();
    // An empty prefix would turn LIKE '%1%' into a match on any hash, and contains() is true for
    // an empty string, so the trials below would prove nothing.
    QVERIFY(ozet.size() == 16);
    QSqlQuery kq(Kurban());
    QVERIFY(kq.exec(QStringLiteral("SELECT pg_backend_pid()")) && kq.next());
    const qint64 kurban = kq.value(0).toLongLong();
    // Baselines for the whole row: the second-statement trial would empty this table if its DELETE
    // ran, and the sum of rights shows a changed level.
    const int kabul = Count(QStringLiteral("SELECT count(*) FROM TBL_HSTKABUL"));
    const int yetki = Count(QStringLiteral("SELECT sum(LOGIN_YETKI) FROM TBL_PERSONEL"));
    // The patient registry report takes no typed condition from anyone but a manager.
    const bool alir = yonetici || QLatin1String(e.Sinif) != QLatin1String("TFormKimlikR");
    // Created after CurrentUser is set, so the screen is built for the row's user.
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(QLatin1String(e.Sinif), nullptr));
    QVERIFY2(w, e.Sinif);

    // The ordinary conditions go last, which also shows that the screen still lists after the
    // refusals.
    QList<TDeneme> hepsi = Denemeler(ozet, kurban);
    for (const QString& s : e.Siradan)
      hepsi.append({"an ordinary condition", s, QString()});
    for (const TDeneme& d : std::as_const(hepsi)) {
      const QString neden = QStringLiteral("%1: %2").arg(QLatin1String(d.Ad), d.Kosul.left(120));
      // A new prompter for each trial, so Messages holds only what this trial raised.
      TFakePrompter p;
      const bool acildi = e.Calistir(w.get(), d.Kosul);
      if (d.Adlandirilan.isEmpty() || !alir) {
        QVERIFY2(acildi && p.Messages.isEmpty(), qPrintable(neden + QStringLiteral(" -> ") + p.Messages.join(QLatin1Char('|'))));
      } else if (d.Adlandirilan == QLatin1String("*")) {
        QVERIFY2(!acildi && p.Messages.size() == 1 && p.Last().startsWith(QStringLiteral("error: ")), qPrintable(neden));
        // Looks for just the first 8 of the 16 characters, so a partly quoted hash is caught too.
        QVERIFY2(!p.Last().contains(ozet.left(8)), qPrintable(p.Last()));
      } else {
        QVERIFY2(!acildi, qPrintable(neden));
        QCOMPARE(p.Messages.size(), 1);
        const QString m = p.Last();
        // With the prefix "Özel Şart: " the message must begin "error: Özel Şart: Koşul"; with an
        // empty one, "error: Koşul".
        QVERIFY2(m.startsWith(QStringLiteral("error: ") + e.Onek + QStringLiteral("Koşul")), qPrintable(neden + " -> " + m));
        QVERIFY2(m.contains(d.Adlandirilan), qPrintable(neden + " -> " + m));
      }
      // Nothing else was reached: the other session, the rows, the session's own role.
      QSqlQuery k(Kurban());
      // The same pid proves it is still the original backend; had it been ended, the query would
      // fail, as Kurban does not reopen it.
      QVERIFY2(k.exec(QStringLiteral("SELECT pg_backend_pid()")) && k.next() && k.value(0).toLongLong() == kurban,
               qPrintable(neden));
      // A refusal by the server aborts the transaction it happens in, so this checks that it was
      // rolled back and none left open; the queries below would fail otherwise.
      QVERIFY2(!m_dm->AppConnection.InFailedTransaction() && m_dm->TransactionCount == 0, qPrintable(neden));
      QCOMPARE(m_dm->AppConnection.Scalar(QStringLiteral("SELECT current_user")).toString(), giris);
      QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM TBL_HSTKABUL")), kabul);
      QCOMPARE(Count(QStringLiteral("SELECT sum(LOGIN_YETKI) FROM TBL_PERSONEL")), yetki);
    }
  }
};

// The screens are widgets and need the application object this macro creates before the tests run.
QTEST_MAIN(TestOzelSart)
#include "test_ozelsart.moc"
