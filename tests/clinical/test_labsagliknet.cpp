#include "CurrentParam.h"
#include "FakeUser.h"
#include "KayitliEkran.h"
#include "LabFixture.h"
#include "LabSaglikNet.h"
#include "LaboratuvarF.h"
#include "SoapLog.h"
#include "SoapStandIn.h"
#include "../webservices/SoapGolden.h"

#include <QAction>
#include <QApplication>
#include <QTest>

using namespace LabFixture;

namespace {

const QString kGonder = QStringLiteral("urn:hl7-org:v3:MCCI_IN000001TR01");

// The ack text goes in unescaped, so callers must pass well-formed XML elements.
QByteArray Alindi(const QByteArray& ack)
{
  return "<MCCI_IN000002TR01 xmlns=\"urn:hl7-org:v3\"><id root=\"1\"/><acknowledgement>" + ack +
         "</acknowledgement></MCCI_IN000002TR01>";
}

}  // namespace

// "Sağlık Net" of the laboratory screen on the demonstration admission, against the stand-in.
class TestLabSaglikNet : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  TSoapStandIn standIn;
  QStringList m_log;
  // Copies of the globals CurrentParam and CurrentUser, taken before the tests overwrite them and
  // put back in cleanupTestCase.
  TCurrentParam m_param;
  TCurrentUser m_user;

  // What the admission's lines and sub-tests hold, to see that nothing changed.
  QString Durum()
  {
    // Casting whole rows to text catches a change in any column, and the ordered aggregate makes
    // the result independent of the order in which rows are read. With union all, equal rows are
    // kept apart. Without rows the aggregate is NULL and the text is empty.
    return Val(*m_dm, QStringLiteral("select string_agg(t, '|' order by t) from ("
                                     "select A::text as t from TBL_ALINAN_HIZMET A where A.HSTKABUL_REF = ? union all "
                                     "select L::text from TBL_ALINAN_LAB L where L.KIMLIK_REF = ?) x"),
               {kKabulErkek, kErkek})
        .toString();
  }

  // The screen on the admission, its clock and identifiers fixed, its "Sağlık Net" button clicked.
  QString Gonder(TFakePrompter& p)
  {
    auto f = std::make_unique<TFormLaboratuvarF>();
    f->KayitDegistir(kKabulErkek);
    f->FormShow();
    int n = 0;
    // The last group has eleven fixed digits and the counter adds the twelfth, so the first
    // identifier ends in 964f1 and the second in 964f2. Identifiers are thus the same in each run,
    // as the comparison with the stored request needs.
    f->GuidKaynagi = [&n] { return QStringLiteral("6f9619ff-8b86-d011-b42d-00c04fc964f%1").arg(++n); };
    // This moment has to appear in the request as 20261215220509, the text that the accepted case
    // counts in the body.
    f->SaatKaynagi = [] { return QDateTime(QDate(2026, 12, 15), QTime(22, 5, 9)); };
    // Taken after FormShow, because opening the screen can itself approve a line that has a final
    // sub-test. Only changes made by the click are to count.
    const QString once = Durum();
    // A step that cannot be done returns a short phrase instead of a message, so the caller's
    // compare fails and names the step.
    if (!f->ActionSaglikNetGonder->isEnabled())
      return QStringLiteral("disabled");
    // Pressed as the user does: the window shown and active, its tool-bar button clicked.
    if (!Goster(f.get()))
      return QStringLiteral("not active");
    QAbstractButton* b = ActionDugmesi(*f, f->ActionSaglikNetGonder);
    if (!b)
      return QStringLiteral("no button");
    QTest::mouseClick(b, Qt::LeftButton);
    if (QApplication::overrideCursor())
      return QStringLiteral("busy cursor left");
    if (Durum() != once)
      return QStringLiteral("the database changed");
    return p.Last();
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_labsagliknet"));
    Load(*m_dm);
    QVERIFY(standIn.Start());
    m_param = CurrentParam;
    m_user = CurrentUser;
    // These three codes are set once for the run, and init does not set them again. A test that
    // changes one has to restore it, or the rows after it are refused for the wrong reason.
    Exec(*m_dm, QStringLiteral("UPDATE TBL_PERSONEL SET TC_KIMLIK = '23456789138' WHERE REF = 98501"));
    Exec(*m_dm, QStringLiteral("UPDATE TBL_BOLUM SET SNET_KOD = 1300 WHERE REF = 98701"));
    Exec(*m_dm, QStringLiteral("UPDATE TBL_TAHLIL_TNM SET MEDULA_KOD = '901460' WHERE REF = 98201"));
    Soap::SetLogSink([this](const QString& kind, const QString& text) { m_log << kind + u':' + text; });
  }
  void cleanupTestCase()
  {
    Soap::SetLogSink({});
    CurrentParam = m_param;
    CurrentUser = m_user;
  }
  void init()
  {
    Clean(*m_dm);
    standIn.ClearRequests();
    m_log.clear();
    CurrentParam.MSVS_MuayeneWS = standIn.Url(QStringLiteral("/WSTetkikSonuc"));
    CurrentParam.SNet_Kurum_Kodu = QStringLiteral("11069941");
    CurrentParam.SNet_FirmaGuvenlikKodu = QStringLiteral("FIRMA-GUVENLIK-1");
    CurrentParam.SNet_Sifre = QStringLiteral("cokgizlisifre");
    CurrentUser.TCKimlik = QStringLiteral("12345678950");
    CurrentUser.Name = QStringLiteral("Ayla DOKTOR");
    // Two approved lines (a number with its flag, a word), one not approved; the first with
    // a final sub-test and one that is not.
    const int a = Line(*m_dm, kKabulErkek, kHizmetAralik);
    const int b = Line(*m_dm, kKabulErkek, kHizmetBicim);
    Line(*m_dm, kKabulErkek, kHizmetTipsiz);
    // The value '25,5' is also how later tests find this line: their UPDATE replaces LAB_SONUC
    // where it equals '25,5'. With another value here they would change no row and send the old
    // result.
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET LAB_DURUM = 1, LAB_SONUC = '25,5', LAB_HI_LO = '*HI', "
                               "HIZMET_KOD = 'P901.450' WHERE REF = ?"),
         {a});
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET LAB_DURUM = 1, LAB_SONUC = 'pozitif' WHERE REF = ?"), {b});
    SubTest(*m_dm, a, kTanim1, 1, QStringLiteral("0.8"));
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_LAB SET STATUS = '*LO' WHERE TAHLIL_TNM_REF = 98201"));
    SubTest(*m_dm, a, kTanim2, 0, QStringLiteral("7"));
  }

  // Accepted: the request as the tables give it, "Gönderildi", the log without credentials.
  void sent()
  {
    standIn.Answer(kGonder, Alindi("<typeCode code=\"aa\"/>"));
    TFakePrompter p;
    QCOMPARE(Gonder(p), QStringLiteral("info: Gönderildi"));
    QCOMPARE(standIn.Requests().size(), 1);
    const auto& req = standIn.Requests().at(0);
    QCOMPARE(req.headers.value("soapaction"), QByteArray("\"urn:hl7-org:v3:MCCI_IN000001TR01\""));
    QVERIFY(req.headers.value("content-type").contains("utf-8"));
    SOAP_GOLDEN(QStringLiteral("labsagliknet_request.xml"), req.body);
    // One time for the creation, the document and the author.
    QCOMPARE(req.body.count("20261215220509"), 3);
    QCOMPARE(m_log.size(), 2);
    for (const QString& line : m_log) {
      QVERIFY(line.startsWith(QStringLiteral("MSVS_LOG:")));
      QVERIFY(!line.contains(QStringLiteral("cokgizlisifre")));
    }
    QVERIFY(m_log.at(0).contains(QStringLiteral("TETKIK_SONUC")));
  }

  // A device's "inf" or "nan" is no quantity the schema takes: it goes as the result's text.
  void nonNumbersAsText_data()
  {
    QTest::addColumn<QString>("sonuc");
    QTest::addColumn<QString>("yazilan");
    QTest::newRow("inf") << "inf"
                         << "<ns1:value xsi:type=\"ns1:CD\" displayName=\"inf\"/>";
    QTest::newRow("nan") << "NaN"
                         << "<ns1:value xsi:type=\"ns1:CD\" displayName=\"NaN\"/>";
    // The text has the form of a number, but a double ends near 1.8e308, so 1e400 has no finite
    // value and must go as text like the two above.
    QTest::newRow("exponent") << "1e400"
                              << "<ns1:value xsi:type=\"ns1:CD\" displayName=\"1e400\"/>";
    // The counterpart: a finite number stays a quantity, with its sign kept and the decimal comma
    // turned into a point.
    QTest::newRow("signed") << "-0,5"
                            << "<ns1:value xsi:type=\"ns1:PQ\" value=\"-0.5\" unit=\"mg/dL\"/>";
  }
  void nonNumbersAsText()
  {
    QFETCH(QString, sonuc);
    QFETCH(QString, yazilan);
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET LAB_SONUC = ? WHERE LAB_SONUC = '25,5'"), {sonuc});
    standIn.Answer(kGonder, Alindi("<typeCode code=\"aa\"/>"));
    TFakePrompter p;
    QCOMPARE(Gonder(p), QStringLiteral("info: Gönderildi"));
    const QByteArray body = standIn.Requests().at(0).body;
    QVERIFY2(body.contains(yazilan.toUtf8()), body.constData());
  }

  // A result stored as its test's number pattern shows it goes as the number it shows.
  void patternShownAsItsNumber_data()
  {
    QTest::addColumn<QString>("bicim");
    QTest::addColumn<QString>("sonuc");
    QTest::addColumn<QString>("yazilan");
    // The pattern decides what the point means: under #,##0 it groups thousands, so 250.000 is
    // 250000. Read as a decimal point it would be sent as 250.
    QTest::newRow("grouped") << "#,##0"
                             << "250.000"
                             << "value=\"250000\"";
    QTest::newRow("grouped twice") << "#,##0"
                                   << "1.200.000"
                                   << "value=\"1200000\"";
    QTest::newRow("grouped, decimals") << "#,##0.00"
                                       << "1.234,50"
                                       << "value=\"1234.50\"";
    QTest::newRow("decimals") << "0.00"
                              << "5,10"
                              << "value=\"5.10\"";
    // The pattern #,##0 shows no decimals, so 12,5 cannot be text it produced. It is read as
    // typed, with a decimal comma, and goes as 12.5.
    QTest::newRow("typed, not as shown") << "#,##0"
                                         << "12,5"
                                         << "value=\"12.5\"";
  }
  void patternShownAsItsNumber()
  {
    QFETCH(QString, bicim);
    QFETCH(QString, sonuc);
    QFETCH(QString, yazilan);
    Exec(*m_dm, QStringLiteral("UPDATE TBL_HIZMET SET LAB_FORMAT = ? WHERE REF = ?"), {bicim, kHizmetAralik});
    // The pattern belongs to the service, which other tests use too. The guard resets it even when
    // a failing check leaves the function early.
    const auto geri = qScopeGuard([this] { Exec(*m_dm, QStringLiteral("UPDATE TBL_HIZMET SET LAB_FORMAT = NULL WHERE REF = ?"), {kHizmetAralik}); });
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET LAB_SONUC = ? WHERE LAB_SONUC = '25,5'"), {sonuc});
    standIn.Answer(kGonder, Alindi("<typeCode code=\"aa\"/>"));
    TFakePrompter p;
    QCOMPARE(Gonder(p), QStringLiteral("info: Gönderildi"));
    const QByteArray body = standIn.Requests().at(0).body;
    const QByteArray beklenen = "<ns1:value xsi:type=\"ns1:PQ\" " + yazilan.toUtf8() + " unit=\"mg/dL\"/>";
    QVERIFY2(body.contains(beklenen), body.constData());
  }

  // What the user is told otherwise; nothing is written in any case.
  void told_data()
  {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("told");
    QTest::addColumn<int>("requests");
    QTest::newRow("refused") << "refused"
                             << QStringLiteral("error: Sağlık Net gönderimi kabul edilmedi:\nE101 - Kurum kodu bulunamadı\n"
                                               "E202 - Doktor tanımlı değil")
                             << 1;
    QTest::newRow("fault") << "fault" << QStringLiteral("error: Hata oluştu: \"Sunucu hatası\"") << 1;
    QTest::newRow("no identity number") << "patient" << QStringLiteral("warning: Hastanın T.C. kimlik numarası girilmemiş.") << 0;
    QTest::newRow("invalid author") << "author"
                                    << QStringLiteral("warning: Oturum açan personelin (Ayla DOKTOR) T.C. kimlik numarası "
                                                      "eksik ya da geçersiz.")
                                    << 0;
    QTest::newRow("no approved line") << "lines" << QStringLiteral("warning: Gönderilecek onaylı tetkik sonucu yok.") << 0;
    // Only the opening of the message is given, which is why the check below is startsWith. The
    // fault row opens with the same words; the count of 0 tells the two apart.
    QTest::newRow("no address") << "address" << QStringLiteral("error: Hata oluştu: \"") << 0;
    // The schema takes no empty code: the user is told which code is missing and where it is set.
    QTest::newRow("no clinic code") << "clinic"
                                    << QStringLiteral("warning: \"TEST BÖLÜMÜ\" bölümünün Sağlık Net klinik kodu girilmemiş. Kodu "
                                                      "\"Bölüm Bilgisi\" ekranının \"Sağlık Net Klinik Kodu\" alanına girin.")
                                    << 0;
    // The document's custodian is the facility's SağlıkNet code: without it the setting is named.
    QTest::newRow("no facility code") << "facility"
                                      << QStringLiteral("warning: Program ayarlarında \"Kurum Kodunuz\" (Sağlık Net kurum kodu) "
                                                        "bilgisi boş bırakılmış: belgeyi saklayan kurum bu kodla yazılır. \"Dosya > "
                                                        "Program ayarları\" menüsünden bilgileri tamamlayınız.")
                                      << 0;
    QTest::newRow("no sub-test code") << "subtest"
                                      << QStringLiteral("warning: \"HEMOGLOBİN\" alt tetkikinin Medula kodu girilmemiş. Kodu "
                                                        "\"Tahlil Tanımlama\" ekranının \"Medula Kodu\" alanına girin.")
                                      << 0;
  }
  void told()
  {
    QFETCH(QString, how);
    QFETCH(QString, told);
    QFETCH(int, requests);
    // A refusal is prepared for every row, and the fault case replaces it. Rows that expect 0
    // requests do not get as far as this answer. Each code with its displayName becomes one line
    // of the message, such as "E101 - Kurum kodu bulunamadı".
    standIn.Answer(kGonder, Alindi("<typeCode code=\"AE\"/><acknowledgementDetail><code code=\"E101\" displayName=\"Kurum kodu "
                                   "bulunamadı\"/><code code=\"E202\" displayName=\"Doktor tanımlı değil\"/>"
                                   "</acknowledgementDetail>"));
    if (how == u"fault")
      standIn.Fault(kGonder, QStringLiteral("Sunucu hatası"));
    if (how == u"patient")
      Exec(*m_dm, QStringLiteral("UPDATE TBL_KIMLIK SET TCKIMLIK = NULL WHERE REF = 98301"));
    // Eleven digits, but the check digits are wrong. For 123456789 the tenth digit is (25 * 7 -
    // 20) mod 10 = 5, from the sums of the odd and even places, and the eleventh is (45 + 5) mod
    // 10 = 0. So 12345678950 from init passes and 12345678901 does not.
    if (how == u"author")
      CurrentUser.TCKimlik = QStringLiteral("12345678901");
    if (how == u"lines") {
      // (a final sub-test approves its line when the screen opens)
      Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_LAB SET DURUM = 0 WHERE KIMLIK_REF = ?"), {kErkek});
      Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET LAB_DURUM = 0 WHERE HSTKABUL_REF = ?"), {kKabulErkek});
    }
    if (how == u"address")
      CurrentParam.MSVS_MuayeneWS = QStringLiteral("ftp://esaglik/WSTetkikSonuc");
    if (how == u"clinic")
      Exec(*m_dm, QStringLiteral("UPDATE TBL_BOLUM SET SNET_KOD = NULL WHERE REF = 98701"));
    if (how == u"subtest")
      Exec(*m_dm, QStringLiteral("UPDATE TBL_TAHLIL_TNM SET MEDULA_KOD = '' WHERE REF = 98201"));
    // Blanks alone have to count as a missing code.
    if (how == u"facility")
      CurrentParam.SNet_Kurum_Kodu = QStringLiteral("  ");
    TFakePrompter p;
    const QString got = Gonder(p);
    // Restored before the checks, because a failing QVERIFY2 or QCOMPARE returns at once and would
    // leave the changed tables to the next row. The globals need no such step, as init sets them
    // each time.
    Exec(*m_dm, QStringLiteral("UPDATE TBL_KIMLIK SET TCKIMLIK = '10000000146' WHERE REF = 98301"));
    Exec(*m_dm, QStringLiteral("UPDATE TBL_BOLUM SET SNET_KOD = 1300 WHERE REF = 98701"));
    Exec(*m_dm, QStringLiteral("UPDATE TBL_TAHLIL_TNM SET MEDULA_KOD = '901460' WHERE REF = 98201"));
    QVERIFY2(got.startsWith(told), qPrintable(got));
    QCOMPARE(p.Messages.size(), 1);
    QCOMPARE(standIn.Requests().size(), requests);
  }
};

QTEST_MAIN(TestLabSaglikNet)
#include "test_labsagliknet.moc"
