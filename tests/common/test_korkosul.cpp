// A typed condition passes only its closed grammar, and what the server gets is the
// condition written again from what was checked.
#include "KorError.h"
#include "KorSaltOkunur.h"

#include <QTest>

// Holds KorKosulDenetle to two tables of typed conditions, one it must take and one it must
// refuse. A taken row gives the exact text the call has to return, so blanks, signs and the form
// of literals are fixed along with acceptance. A refused row gives a fragment the EKorError
// message has to contain. Qt Test runs a _data slot first and then the slot of the same name once
// per row, so the names fetched must match the columns added. The rows share no state, and no
// database is set up here.
class TestKorKosul : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void accepted_data()
  {
    // kosul is the condition as typed, yazilan the one expected back. A change in how the checker
    // writes its blanks shows up here even when the meaning stays the same.
    QTest::addColumn<QString>("kosul");
    QTest::addColumn<QString>("yazilan");
    QTest::newRow("amount") << "KISI_TUTAR > 100"
                            << "KISI_TUTAR > 100";
    QTest::newRow("name pattern") << "ADI LIKE 'AY%'"
                                  << "ADI LIKE 'AY%'";
    // The small "or" comes back small: words keep the case they were typed in, and the dot of a
    // qualified name gets no blanks.
    QTest::newRow("qualified, or") << "TBL_KIMLIK.SOYADI = 'KAYA' or TBL_HSTKABUL.REF = 104"
                                   << "TBL_KIMLIK.SOYADI = 'KAYA' or TBL_HSTKABUL.REF = 104";
    QTest::newRow("between") << "TBL_HSTKABUL.REF between 201 and 203"
                             << "TBL_HSTKABUL.REF between 201 and 203";
    QTest::newRow("dates") << "TBL_HSTKABUL.TRH >= DATE '2024-01-01' AND TBL_HSTKABUL.TRH < '2024-02-01'"
                           << "TBL_HSTKABUL.TRH >= DATE '2024-01-01' AND TBL_HSTKABUL.TRH < '2024-02-01'";
    // EXTRACT parts its arguments with FROM instead of a comma, so it needs a grammar of its own
    // beside an ordinary call such as date_trunc.
    QTest::newRow("date functions") << "EXTRACT(YEAR FROM TRH) = 2024 AND date_trunc('month', TRH) = '2024-03-01'"
                                    << "EXTRACT(YEAR FROM TRH) = 2024 AND date_trunc('month', TRH) = '2024-03-01'";
    // "1,2, 3" comes back as "1, 2, 3", one blank after a comma however it was typed. NOT is tried
    // both before a comparison and inside NOT IN.
    QTest::newRow("in, not in") << "BOLUM_REF IN (1,2, 3) AND NOT SOS_GUV_REF NOT IN (4)"
                                << "BOLUM_REF IN (1, 2, 3) AND NOT SOS_GUV_REF NOT IN (4)";
    QTest::newRow("is null") << "MEDULA_TAKIP_NO IS NOT NULL OR KAPATMA_TRH IS NULL"
                             << "MEDULA_TAKIP_NO IS NOT NULL OR KAPATMA_TRH IS NULL";
    // The sign is written apart from its number, so -1.5e2 becomes "- 1.5e2" with the exponent
    // kept, and ")*2" becomes ") * 2". Both spellings of a cast stay as typed.
    QTest::newRow("arithmetic, casts") << "(KISI_TUTAR - KISI_TAHSILAT)*2 >= -1.5e2 AND CAST(REF AS varchar(10)) = '5' "
                                          "AND REF::text <> '6'"
                                       << "(KISI_TUTAR - KISI_TAHSILAT) * 2 >= - 1.5e2 AND CAST(REF AS varchar(10)) = '5' "
                                          "AND REF::text <> '6'";
    // "=-1" has to split into "=" and a minus, while "<>" has to stay one operator.
    QTest::newRow("signs without blanks") << "REF=-1 OR REF<>2"
                                          << "REF = - 1 OR REF <> 2";
    QTest::newRow("functions") << "upper(coalesce(ADI, '')) || lower(SOYADI) ILIKE '%ş%'"
                               << "upper(coalesce(ADI, '')) || lower(SOYADI) ILIKE '%ş%'";
    QTest::newRow("case") << "CASE WHEN REF > 1 THEN 1 ELSE 0 END = 1"
                          << "CASE WHEN REF > 1 THEN 1 ELSE 0 END = 1";
    // A doubled quote stands for one quote within the text, so the text does not end after the O;
    // it is written doubled again.
    QTest::newRow("quotes inside a text") << "ADI = 'O''NEIL'"
                                          << "ADI = 'O''NEIL'";
    // With the C++ escapes taken off, 'A\%' is typed and E'A\\%' comes back. PostgreSQL reads the
    // doubled backslash of an E string as one, so LIKE still gets A\% whatever
    // standard_conforming_strings says.
    QTest::newRow("a backslash keeps its meaning") << "ADI LIKE 'A\\%'"
                                                   << "ADI LIKE E'A\\\\%'";
    QTest::newRow("a quoted column") << "\"ADI\" = 'x'"
                                     << "\"ADI\" = 'x'";
    // The quotes must survive into the result: without them the server would read USER as the
    // session's user, which the other table refuses as a bare word.
    QTest::newRow("a quoted column named as a session word") << "\"USER\" = 'x'"
                                                             << "\"USER\" = 'x'";
    // Joining the two texts only yields a value to compare with ADI, so words inside quotes must
    // not be matched against refused names.
    QTest::newRow("a string spelling a call is a string") << "ADI = 'set_con' || 'fig(''role'', ''none'', true)'"
                                                          << "ADI = 'set_con' || 'fig(''role'', ''none'', true)'";
    QTest::newRow("an unknown column goes to the server") << "YOK_BOYLE_SUTUN = 1"
                                                          << "YOK_BOYLE_SUTUN = 1";
  }
  void accepted()
  {
    QFETCH(QString, kosul);
    QFETCH(QString, yazilan);
    QCOMPARE(KorKosulDenetle(kosul), yazilan);
  }

  // Each is refused in Turkish, naming what it may not use.
  void refused_data()
  {
    // ad is what the message has to name: mostly the offending word or sign, for some rows a word
    // or number of the message itself.
    QTest::addColumn<QString>("kosul");
    QTest::addColumn<QString>("ad");
    QTest::newRow("reading a hash through query_to_xml")
        << "position('0123456789abcdef' in query_to_xml('select login_sifre from tbl_personel', "
           "set_config('role', 'none', true) IS NOT NULL, false, '')::text) > 0"
        << "query_to_xml";
    // set_config stands earlier in this text than SELECT, yet SELECT is what the message must
    // name, so changing the order of the checks can break this row.
    QTest::newRow("ending a session")
        << "(CASE WHEN set_config('role','none',true) IS NOT NULL THEN (SELECT count(pg_terminate_backend(pid)) FROM "
           "pg_stat_activity WHERE pid <> pg_backend_pid()) END) >= 0"
        << "SELECT";
    QTest::newRow("RESET ROLE") << "1=1 OR RESET ROLE"
                                << "RESET";
    QTest::newRow("SET ROLE") << "SET ROLE postgres"
                              << "SET";
    QTest::newRow("set_config") << "set_config('role', 'none', true) IS NOT NULL"
                                << "set_config";
    QTest::newRow("set_config in a comment") << "1=1 /* set_config('role','none',true) */"
                                             << "/*";
    // The line break ends the comment, so the server would evaluate the OR after it; the refusal
    // has to come at the "--" itself.
    QTest::newRow("set_config after a line comment") << "1=1 --\nOR set_config('role','none',true) IS NOT NULL"
                                                     << "--";
    QTest::newRow("set_config in a concatenation")
        << "'x' || set_config('ro' || 'le', 'none', true) = 'x'"
        << "set_config";
    QTest::newRow("pg_terminate_backend") << "pg_terminate_backend(123)"
                                          << "pg_terminate_backend";
    QTest::newRow("pg_cancel_backend") << "REF > 0 AND pg_cancel_backend(123)"
                                       << "pg_cancel_backend";
    QTest::newRow("pg_read_file") << "length(pg_read_file('/etc/passwd')) > 0"
                                  << "pg_read_file";
    QTest::newRow("lo_import") << "lo_import('/etc/passwd') > 0"
                               << "lo_import";
    QTest::newRow("query_to_xml on a credential")
        << "query_to_xml('select medula_password from tbl_param', false, false, '')::text LIKE '%a%'"
        << "query_to_xml";
    QTest::newRow("a subquery on the hash") << "EXISTS (SELECT 1 FROM TBL_PERSONEL WHERE LOGIN_SIFRE LIKE 'p%')"
                                            << "EXISTS";
    QTest::newRow("a bare subquery") << "REF IN (SELECT REF FROM TBL_PERSONEL)"
                                     << "SELECT";
    QTest::newRow("a second statement") << "1=1; DELETE FROM TBL_HSTKABUL"
                                        << ";";
    // The unmatched bracket comes before the semicolon, but the semicolon is what must be
    // reported.
    QTest::newRow("closing the brackets first") << "1=1); DELETE FROM TBL_HSTKABUL WHERE (1=1"
                                                << ";";
    QTest::newRow("COPY") << "COPY TBL_PERSONEL TO '/tmp/x'"
                          << "COPY";
    QTest::newRow("a writing function") << "nextval('tbl_hstkabul_ref_seq') > 0"
                                        << "nextval";
    // A bare upper is accepted in the other table; behind a schema name it is the opening bracket
    // that gets refused.
    QTest::newRow("a schema's function") << "pg_catalog.upper(ADI) = 'A'"
                                         << "(";
    QTest::newRow("a cast to a lookup type") << "'pg_read_file'::regproc IS NOT NULL"
                                             << "regproc";
    QTest::newRow("dollar quoting") << "ADI = $$x$$"
                                    << "$";
    // E strings are refused as input although the checker writes them itself for a backslash, so a
    // returned condition need not pass a second time.
    QTest::newRow("an escape string") << "ADI = E'\\x41'"
                                      << "E";
    QTest::newRow("a regular expression") << "ADI ~ '^(a+)+$'"
                                          << "~";
    QTest::newRow("a parameter marker") << "REF = :ARA_ADI"
                                        << ":";
    QTest::newRow("an array") << "REF = ANY(ARRAY[1,2])"
                              << "[";
    QTest::newRow("an unclosed text") << "ADI = 'AY"
                                      << "'";
    QTest::newRow("a syntax error") << "TBL_HSTKABUL.REF = = 1"
                                    << "=";
    // The input ends where a value is due, leaving no word to name, so the row looks for "eksik"
    // in the message.
    QTest::newRow("half a condition") << "REF >"
                                      << "eksik";
    // 7 characters and 300 times 11 make 3307, past the 2000 the message must mention. No brackets
    // are nested, so depth plays no part.
    QTest::newRow("a very long condition") << "REF > 0" + QString(" OR REF = 1").repeated(300) << "2000";
    // SQL's bracketless functions of the session: read as columns, they are none.
    QTest::newRow("session_user") << "ADI = session_user"
                                  << "session_user";
    QTest::newRow("current_user") << "current_user = 'postgres'"
                                  << "current_user";
    QTest::newRow("CURRENT_USER in capitals") << "ADI <> CURRENT_USER"
                                              << "CURRENT_USER";
    QTest::newRow("current_catalog") << "length(current_catalog) > 0"
                                     << "current_catalog";
    QTest::newRow("user") << "ADI = user"
                          << "user";
    QTest::newRow("current_role") << "current_role IS NOT NULL"
                                  << "current_role";
    QTest::newRow("current_schema") << "ADI = current_schema"
                                    << "current_schema";
    // PostgreSQL takes current_schema with or without brackets, so both forms need a row.
    QTest::newRow("current_schema called") << "ADI = current_schema()"
                                           << "current_schema";
    QTest::newRow("system_user") << "ADI = system_user"
                                 << "system_user";
    // 201 characters are far below the length limit, so only the nesting of 100 brackets, against
    // the 40 in the message, can refuse this.
    QTest::newRow("too deep") << QString("(").repeated(100) + "1" + QString(")").repeated(100) << "40";
  }
  void refused()
  {
    QFETCH(QString, kosul);
    QFETCH(QString, ad);
    // QFAIL records the failure and returns, showing what was wrongly taken. Only EKorError counts
    // as a refusal; another exception type is not caught here.
    try {
      const QString r = KorKosulDenetle(kosul);
      QFAIL(qPrintable(QStringLiteral("taken: ") + r));
    } catch (const EKorError& e) {
      QVERIFY2(e.Message().startsWith(QStringLiteral("Koşul")), qPrintable(e.Message()));
      // The match minds case, so CURRENT_USER typed in capitals must be named in capitals. The
      // whole message is printed when a row fails.
      QVERIFY2(e.Message().contains(QStringLiteral("\"") + ad) || e.Message().contains(ad), qPrintable(e.Message()));
    }
  }
};

QTEST_GUILESS_MAIN(TestKorKosul)
#include "test_korkosul.moc"
