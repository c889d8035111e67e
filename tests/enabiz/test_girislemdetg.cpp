// The interventional-procedure sending screen offscreen against the clinic-protocol and
// on-line protocol stand-ins: what a batch sends and marks, what a fault or another error
// leaves on the row, the withdrawals, Kontrol's checks in order, the protocol numbers, the
// repair tools and a batch stopped by a second press.
#include "TestSql.h"
#include "ParaDurumu.h"
#include "CurrentParam.h"
#include "DemoData.h"
#include "EkranYolu.h"
#include "FakeUser.h"
#include "GirIslemDetG.h"
#include "OnModal.h"
#include "QueryF.h"
#include "ScreenRegistry.h"
#include "SoapStandIn.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

namespace {

// The "&" gives the password two spellings, the plain one and the escaped "&amp;" of the XML, so a
// test of the masking has to look for both.
const QString kGirislemdetgSifre = QStringLiteral("gi&şifre");
const QByteArray kGirislemdetgNs = "http://ws.hastaneklinikprotokolislemleri.saglik.gov.tr/";

QByteArray GirislemdetgCevap(const char* op, const QByteArray& icerik)
{
  return QByteArray("<ns2:") + op + "Response xmlns:ns2=\"" + kGirislemdetgNs + "\"><return>" + icerik + "</return></ns2:" + op + "Response>";
}

// A fault detail whose scope is fixed to "islemkodu". With code "E-17" and text "Kod geçersiz" the
// row message becomes "(E-17) (islemkodu) (Kod geçersiz) ".
QByteArray Hata(const QByteArray& kod, const QByteArray& aciklama)
{
  return "<ns2:GirisimselException xmlns:ns2=\"" + kGirislemdetgNs + "\"><genelHataAciklamasi>" + aciklama +
         "</genelHataAciklamasi><genelHataKapsami>islemkodu</genelHataKapsami><genelHataKodu>" + kod +
         "</genelHataKodu><message>ret</message></ns2:GirisimselException>";
}

// A complete SOAP 1.2 envelope, because AnswerRaw() is given the whole body to return. The default
// namespace on the response element also covers the content placed inside the result.
QByteArray OpCevap(const char* op, const QByteArray& icerik)
{
  return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
                    "<soap:Body><") +
         op + "Response xmlns=\"http://tempuri.org/\"><" + op + "Result>" + icerik + "</" + op +
         "Result></" + op + "Response></soap:Body></soap:Envelope>";
}

// Line keys of the fixture.
enum : int {
  // Keys are grouped in tens by admission and start above 900000, so init() can remove the fixture
  // with one condition. They can be found again in a request: 900012 is sent as H0000900012.
  kAna1 = 900001,  // admission 1: its main examination line (an MSVS code)
  kAmeliyat = 900002,
  kMuayene = 900003,
  kDokuz = 900004,  // a line marked "Gönderilmeyecek"
  kAna1b = 900005,  // a second main line of admission 1
  kAna2 = 900011,   // admission 2: social security 50, a doctor without a numeric number
  kMuayene2 = 900012,
  kAna3 = 900021,  // admission 3: already sent
  kMuayene3 = 900022,
  kAna4 = 900031,  // admission 4: excluded
  kMuayene4 = 900032,
};

}  // namespace

class test_girislemdetg : public QObject, TTestSql {
  Q_OBJECT
  TSoapStandIn m_ws, m_op;
  // Messages collects the prompts as kind and text, such as "info: ...", and Answers holds the
  // replies queued for the questions to come.
  TFakePrompter m_prompter;
  // The admissions' keys in ascending order: index 0 is admission 1 of the key list above, index 3
  // is admission 4.
  QList<int> m_kabul;
  // m_doktor signs the lines of admissions 1, 3 and 4, m_doktor2 those of admission 2. They are
  // two different people so that the second can have an identity number that is no number.
  int m_doktor = 0, m_doktor2 = 0, m_bolum = 0, m_sg = 0;
  int m_sayac = 0;

  // Reads a line straight from the database, not from the screen's dataset, so it shows what was
  // really stored. Index 0 is the state, 1 the record number and 2 the message.
  QVariantList Satir(int ref)
  {
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("select SNET_DURUM_GI, SNET_KAYIT_NO_GI, SNET_MESAJ from TBL_ALINAN_HIZMET where REF = ?"), {ref});
    q.next();
    return {q.value(0), q.value(1), q.value(2)};
  }
  // Adds a line of the day. A paket of 1 makes it a main line, which the upper grid lists; 0 makes
  // it a detail line. The durum goes to SNET_DURUM, not to SNET_DURUM_GI, which the insert does
  // not set.
  void Ekle(int ref, int kabul, const QString& kod, const QVariant& sinif, int paket, int personel, int durum = 0)
  {
    m_dm->AppConnection.Exec(
        QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, SAAT, HIZMET_KOD, HIZMET_ACK, MIKTAR, "
                       "MSVS_PAKET_DURUM, SNET_SINIF, SNET_DURUM, SNET_MESAI, SNET_EVDE, SNET_PUAN, PERSONEL_REF, BOLUM_REF) "
                       "values (?, ?, '2026-12-14 09:00', '09:30', ?, 'İşlem', 1, ?, ?, ?, 1, 1, 10, ?, ?)"),
        {ref, kabul, kod, paket, sinif, durum, personel, m_bolum});
  }
  // Opens the screen with the one day of the fixture and runs the search, so the rows are loaded
  // on return. Whatever a test changes in the database for the screen to see has to be changed
  // before this call.
  std::unique_ptr<TFormGirIslemDetG> Ekran()
  {
    auto f = std::make_unique<TFormGirIslemDetG>();
    f->EditIlkTarih->setDate(QDate(2026, 12, 14));
    f->EditSonTarih->setDate(QDate(2026, 12, 14));
    f->ActionBulExecute();
    return f;
  }
  // Makes the line the current row, on which the single-row actions work. The result must be
  // checked, or a test could go on with another row.
  bool Bul(TFormGirIslemDetG& f, int ref) { return f.QueryG.Locate(QStringLiteral("REF"), ref); }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_girislemdetg"));
    DemoData::TOptions o;
    o.Patients = 4;
    // The demonstration data is tied to the fixture's day, so it does not depend on the date of
    // the run.
    o.Today = QDate(2026, 12, 14);
    DemoData::Load(*m_dm, o);
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("select REF from TBL_HSTKABUL order by REF limit 4"));
    while (q.next())
      m_kabul << q.value(0).toInt();
    QCOMPARE(m_kabul.size(), 4);
    m_doktor = Value(QStringLiteral("select min(REF) from TBL_PERSONEL")).toInt();
    m_doktor2 = Value(QStringLiteral("select max(REF) from TBL_PERSONEL")).toInt();
    // With a single person in the table, setting the second doctor's number to "YOK" would also
    // change the lines of admission 1.
    QVERIFY(m_doktor != m_doktor2);
    m_bolum = Value(QStringLiteral("select min(REF) from TBL_BOLUM")).toInt();
    m_sg = Value(QStringLiteral("select min(REF) from TBL_SOSYAL_GUVENCE")).toInt();
    QVERIFY(m_ws.Start());
    QVERIFY(m_op.Start());
    CurrentParam.SNet_HastaneKlinikProtokolIslemleri = m_ws.Url(QStringLiteral("/HastaneKlinikProtokolIslemleriTest/ws"));
    CurrentParam.SNet_OP_Service_Url = m_op.Url(QStringLiteral("/onlineprotokol.asmx"));
    CurrentParam.SNet_Kullanici = QStringLiteral("gikul");
    CurrentParam.SNet_Sifre = kGirislemdetgSifre;
    CurrentParam.SNet_Kurum_Kodu = QStringLiteral("11223344");
    CurrentParam.SNet_Kurum_Turu = QStringLiteral("1");
  }

  // Four admissions of the day, closed, with their lines (before the admission's hour: a line
  // carries its day); every line of the demonstration moved out of the range.
  void init()
  {
    m_ws.ClearRequests();
    m_op.ClearRequests();
    m_prompter.Messages.clear();
    m_prompter.Answers.clear();
    m_sayac = 0;
    // The number grows with each request: the first answer is KAYIT-1, the second KAYIT-2. It is
    // registered again for each test because hatalar() puts a fault or an HTTP error in its place.
    m_ws.AnswerWith(QStringLiteral("girisimselislemkayit"), [this](const TSoapStandIn::TRequest&) {
      return GirislemdetgCevap("girisimselislemkayit", "KAYIT-" + QByteArray::number(++m_sayac));
    });
    // The order matters: the old fixture lines go first, then the demonstration's lines are moved
    // to 2020 and lose their main-line mark, and the new fixture lines are inserted after that.
    // Run later, the second statement would move the fixture out of the searched day too.
    for (const char* sql :
         {"delete from TBL_ALINAN_HIZMET where REF >= 900000",
          "update TBL_ALINAN_HIZMET set TRH = '2020-01-01', MSVS_PAKET_DURUM = 0",
          "update TBL_HSTKABUL set TRH = '2026-12-14 10:00', KAPATMA_TRH = '2026-12-14 18:00', MEDULA_TEDAVI_TURU = 0, "
          "SNET_PROTOKOL = NULL, SNET_DURUM_GI = NULL, SNET_KAYIT_NO_GI = NULL, SNET_MUAYENE_TURU = 'A', "
          "SNET_VS_KODU = 1, SNET_DURUM = NULL, DEFTER_KAYIT_NO = NULL",
          "update TBL_KIMLIK set TIP = 0",
          "update TBL_SOSYAL_GUVENCE set SNET_KOD = '5'",
          "update TBL_BOLUM set SNET_KOD = 1300",
          "update TBL_PERSONEL set TC_KIMLIK = '20000000046', SNET_KLINIK_SIRA = 7",
          "delete from TBL_TANILAR"})
      m_dm->RunSQL(QLatin1String(sql));
    m_dm->AppConnection.Exec(QStringLiteral("update TBL_HSTKABUL set SOS_GUV_REF = ?"), {m_sg});
    // Comes after the update of all admissions, which would otherwise overwrite the 50. The same
    // holds for the second doctor's number below.
    m_dm->AppConnection.Exec(QStringLiteral("update TBL_HSTKABUL set SOS_GUV_REF = 50 where REF = ?"), {m_kabul[1]});
    m_dm->AppConnection.Exec(QStringLiteral("update TBL_PERSONEL set TC_KIMLIK = 'YOK' where REF = ?"), {m_doktor2});
    // Admission 1 holds the cases of a request: a main line, an operation code with "P", an
    // examination, a line to be left out and, last, a second main line.
    Ekle(kAna1, m_kabul[0], QStringLiteral("MSVS.007"), 1, 1, m_doktor);
    Ekle(kAmeliyat, m_kabul[0], QStringLiteral("P612.450"), 6, 0, m_doktor);
    Ekle(kMuayene, m_kabul[0], QStringLiteral("520.030"), 1, 0, m_doktor);
    // The last argument sets SNET_DURUM to 9, the mark that keeps a single line out of the request
    // while the rest of its admission is sent.
    Ekle(kDokuz, m_kabul[0], QStringLiteral("530.010"), 2, 0, m_doktor, 9);
    // A second main line makes a second listed row, so a batch sends this admission twice.
    Ekle(kAna1b, m_kabul[0], QStringLiteral("MSVS.007"), 1, 1, m_doktor);
    Ekle(kAna2, m_kabul[1], QStringLiteral("MSVS.007"), 1, 1, m_doktor2);
    Ekle(kMuayene2, m_kabul[1], QStringLiteral("520.030"), 1, 0, m_doktor2);
    Ekle(kAna3, m_kabul[2], QStringLiteral("MSVS.007"), 1, 1, m_doktor);
    Ekle(kMuayene3, m_kabul[2], QStringLiteral("520.030"), 1, 0, m_doktor);
    Ekle(kAna4, m_kabul[3], QStringLiteral("MSVS.007"), 1, 1, m_doktor);
    Ekle(kMuayene4, m_kabul[3], QStringLiteral("520.030"), 1, 0, m_doktor);
    m_dm->AppConnection.Exec(QStringLiteral("update TBL_ALINAN_HIZMET set SNET_DURUM_GI = 2, SNET_KAYIT_NO_GI = 'ESKI-3' where REF = ?"),
                             {kAna3});
    m_dm->AppConnection.Exec(QStringLiteral("update TBL_ALINAN_HIZMET set SNET_DURUM_GI = 9 where REF = ?"), {kAna4});
    // The fixture lines start with a protocol number; the tests that ask for new numbers empty it
    // first on the rows they need.
    m_dm->AppConnection.Exec(QStringLiteral("update TBL_ALINAN_HIZMET set SNET_PROTOKOL = 'OP-1' where REF >= 900000"));
  }

  // The footers count the listed admissions and the current one's detail lines.
  void satirSayaclari()
  {
    auto f = Ekran();
    auto* kayit = f->findChild<QLabel*>(QStringLiteral("LabelKayitSayisi"));
    auto* islem = f->findChild<QLabel*>(QStringLiteral("LabelIslemSayisi"));
    QVERIFY(kayit && islem);
    // The count follows the main lines: two of admission 1 and one each of the other three make
    // five.
    QCOMPARE(kayit->text(), QStringLiteral("5 Kayıt"));
    QCOMPARE(islem->text(), QString::number(f->QAlinanHizmet.RecordCount()) + QStringLiteral(" İşlem"));
    // Without this check an empty detail list would pass as "0 İşlem".
    QVERIFY(f->QAlinanHizmet.RecordCount() > 0);
  }

  // One batch over the day on the registered screen, walked by keys: both dates typed, "Bul"
  // and "Gönder" pressed; the edge cases of what is sent and what is marked.
  void gonder()
  {
    // The leading "::" picks the free function template, since the class has a member of the same
    // name that hides it. This one makes the screen by its registered name, where the member
    // constructs it directly and also searches.
    auto f = ::Ekran<TFormGirIslemDetG>("TFormGirIslemDetG");
    QVERIFY(f);
    QVERIFY(Goster(f.get()));
    // The same day is typed once without dots and once with them; both spellings must give 14
    // December.
    TarihYaz(f->EditIlkTarih, QStringLiteral("14122026"));
    TarihYaz(f->EditSonTarih, QStringLiteral("14.12.2026"));
    f->ButtonBul->setFocus();
    QTest::keyClick(f->ButtonBul, Qt::Key_Space);
    // Sent and excluded rows are listed too; they are passed over at the sending and not by the
    // search.
    QCOMPARE(f->QueryG.RecordCount(), 5);
    QVERIFY(f->ButtonGonder->isEnabled());
    QTest::mouseClick(f->ButtonGonder, Qt::LeftButton);
    QCOMPARE(m_prompter.Last(), QStringLiteral("info: Sağlık Net'e gönderim işlemi tamamlanmıştır. Hataları kontrol ediniz."));
    // Admission 1 twice (its two listed rows), admission 2 once; 3 and 4 passed over.
    QCOMPARE(m_ws.Requests().size(), 3);
    // The requests are told apart by the reference of admission 2's examination line. The two of
    // admission 1 both land in "bir", where the later one stays.
    QByteArray bir, iki;
    for (const auto& r : m_ws.Requests())
      (r.body.contains("H0000900012") ? iki : bir) = r.body;
    QVERIFY(bir.contains("<islemkodu>612450</islemkodu>"));  // "P" + six characters loses the "P"
    QVERIFY(!bir.contains("MSVS"));                          // the MSVS lines are not sent
    QVERIFY(!bir.contains("H0000900004"));                   // nor the line in state 9
    QVERIFY(bir.contains("<ameliyatdetay>") && bir.contains("<muayenedetayi>") && !bir.contains("<girisimselislemdetay>"));
    QVERIFY(iki.contains("<sigortakurumu>98</sigortakurumu>"));             // social security 50
    QVERIFY(iki.contains("<hekimKimlikNumarasi>0</hekimKimlikNumarasi>"));  // "YOK"
    // m_sg is the lowest key of the table and depends on the demonstration data, so the expected
    // code is worked out: key 1 gives 32, 2 gives 31, 3 gives 33 and another key 98.
    QVERIFY(bir.contains("<sigortakurumu>" + QByteArray::number(m_sg == 1 ? 32 : m_sg == 2 ? 31
                                                                             : m_sg == 3   ? 33
                                                                                           : 98) +
                         "</sigortakurumu>"));
    // The state and number expected for each line. Detail lines are marked together with their
    // main line. kDokuz reads 0 because its 9 is in SNET_DURUM, kMuayene3 is untouched because its
    // admission was passed over, and kAna4 keeps its 9.
    const struct {
      int ref;
      int durum;
      bool kayitli;
    } beklenen[] = {{kAna1, 2, true}, {kAmeliyat, 2, true}, {kMuayene, 2, true}, {kAna1b, 2, true}, {kAna2, 2, true}, {kMuayene2, 2, true}, {kDokuz, 0, false}, {kMuayene3, 0, false}, {kAna4, 9, false}};
    for (const auto& b : beklenen) {
      const QVariantList s = Satir(b.ref);
      QCOMPARE(s[0].toInt(), b.durum);
      // Checks the prefix alone, since the digits depend on the order in which the rows were sent.
      QCOMPARE(s[1].toString().startsWith(QLatin1String("KAYIT-")), b.kayitli);
      if (b.kayitli)
        QCOMPARE(s[2].toString(), QStringLiteral("Detay başarılı"));
    }
    QCOMPARE(Satir(kAna3)[1].toString(), QStringLiteral("ESKI-3"));
    // The log: the request with its header, the password masked, in the memo and under SNET_LOG.
    const QString memo = f->MemoLog->toPlainText();
    QVERIFY(memo.contains(QStringLiteral("GÖNDERİLEN XML KODLARI")));
    QVERIFY(memo.contains(QStringLiteral("CEVAP OLARARAK GELEN XML KODLARI: ")));
    QVERIFY(memo.contains(QStringLiteral("wsse:Password")));
    QVERIFY(!memo.contains(QStringLiteral("gi&amp;şifre")) && !memo.contains(kGirislemdetgSifre));
    // Joins the stored log entries into one text, so a password left in a single one of them would
    // be found.
    const QString log = Value(QStringLiteral("select string_agg(SIL_ICERIK, '') from TBL_CHANGE_LOG where TABLO_ADI = 'SNET_LOG'")).toString();
    QVERIFY(log.contains(QStringLiteral("GÖNDERİLEN XML KODLARI")));
    QVERIFY(!log.contains(QStringLiteral("gi&amp;şifre")));
  }

  // What a refusal or another error leaves on the row; the batch goes on.
  void hatalar_data()
  {
    QTest::addColumn<int>("tur");  // 0: the service's fault, 1: a long fault text, 2: an HTTP error
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("GirisimselException") << 0 << QStringLiteral("(E-17) (islemkodu) (Kod geçersiz) ");
    // The expected text is cut like the stored one: "(E-17) (islemkodu) (" takes 20 characters,
    // which leaves room for 180 of the 400 "x" and none for the closing bracket.
    QTest::newRow("uzun") << 1 << (QStringLiteral("(E-17) (islemkodu) (") + QString(400, QLatin1Char('x'))).left(200);
    // An error that is no fault of the service is stored under the heading "GENEL MESAJ: ".
    QTest::newRow("genel") << 2 << QStringLiteral("GENEL MESAJ: Servis HTTP 503 hatası döndürdü");
  }
  void hatalar()
  {
    QFETCH(int, tur);
    QFETCH(QString, mesaj);
    // The 503 comes with a body that is no SOAP envelope, so there is no fault to read and the
    // error takes the general path.
    if (tur == 2)
      m_ws.AnswerRaw(QStringLiteral("girisimselislemkayit"), 503, "kapalı");
    else
      m_ws.Fault(QStringLiteral("girisimselislemkayit"), QStringLiteral("ret"),
                 Hata("E-17", tur == 0 ? QByteArray("Kod geçersiz") : QByteArray(400, 'x')));
    auto f = Ekran();
    QVERIFY(Bul(*f, kAna2));
    // With true just the current row is sent, hence the single request; durdur() passes false for
    // the whole list.
    f->GonderExecute(true);
    QCOMPARE(m_ws.Requests().size(), 1);
    const QVariantList s = Satir(kAna2);
    // The row is not marked as sent after an error, though it keeps the message that tells why.
    QCOMPARE(s[0].toInt(), 0);
    // Compares the beginning, so a longer general message may follow. For the long fault the
    // expected text has 200 characters itself, and with the limit on the next line the two must be
    // equal.
    QVERIFY2(s[2].toString().startsWith(mesaj), qPrintable(s[2].toString()));
    QVERIFY(s[2].toString().size() <= 200);
    if (tur == 0) {
      const QString memo = f->MemoLog->toPlainText();
      // The memo shows the log's CR LF as line breaks.
      QVERIFY(memo.contains(QStringLiteral("GİRİŞİMSEL İŞLEM HATA:\n    errorCode   : \"E-17\"\n    errorField  : "
                                           "\"islemkodu\"\n    errorMessage: \"Kod geçersiz\"")));
    }
  }

  // Sil on the number of the box: true frees the lines, false leaves them, "02-010" frees
  // the admission and the lines.
  void sil_data()
  {
    // The three outcomes differ in what they write: "true" clears state and number and stores
    // "Silindi", "02-010" clears them but leaves the old message, and "false" or another fault
    // changes nothing on the lines.
    QTest::addColumn<int>("tur");  // 0 true, 1 false, 2 the fault 02-010, 3 another fault
    QTest::addColumn<int>("durum");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("true") << 0 << 0 << QStringLiteral("Silindi");
    QTest::newRow("false") << 1 << 2 << QStringLiteral("Detay başarılı");
    QTest::newRow("02-010") << 2 << 0 << QStringLiteral("Detay başarılı");
    QTest::newRow("başka hata") << 3 << 2 << QStringLiteral("Detay başarılı");
  }
  void sil()
  {
    QFETCH(int, tur);
    QFETCH(int, durum);
    QFETCH(QString, mesaj);
    // Both lines and the admission itself get the number K-9, so the test can tell which of them a
    // withdrawal frees.
    m_dm->AppConnection.Exec(QStringLiteral("update TBL_ALINAN_HIZMET set SNET_DURUM_GI = 2, SNET_KAYIT_NO_GI = 'K-9', "
                                            "SNET_MESAJ = 'Detay başarılı' where REF in (?, ?)"),
                             {kAna2, kMuayene2});
    m_dm->AppConnection.Exec(QStringLiteral("update TBL_HSTKABUL set SNET_DURUM_GI = 2, SNET_KAYIT_NO_GI = 'K-9' where REF = ?"), {m_kabul[1]});
    if (tur < 2)
      m_ws.Answer(QStringLiteral("girisimselislemkayitsil"), GirislemdetgCevap("girisimselislemkayitsil", tur == 0 ? "true" : "false"));
    else
      m_ws.Fault(QStringLiteral("girisimselislemkayitsil"), QStringLiteral("ret"), Hata(tur == 2 ? "02-010" : "02-011", "Yok"));
    auto f = Ekran();
    QVERIFY(Goster(f.get()));
    f->EditKayitNo->setFocus();
    // Typed with blanks around it; the question quotes "K-9", so the number is trimmed before it
    // is used.
    TypeText(f->EditKayitNo, QStringLiteral(" K-9 "));
    m_prompter.Answers = {1};
    QTest::mouseClick(f->ButtonSil, Qt::LeftButton);
    QCOMPARE(m_prompter.Messages.first(),
             QStringLiteral("confirm: \"K-9\" kayıt nolu gönderimi Sağlık Net sisteminden silmek istiyor musunuz?"));
    QVERIFY(m_ws.Requests().first().body.contains("<kurumkodu>11223344</kurumkodu>"));
    for (int ref : {kAna2, kMuayene2}) {
      const QVariantList s = Satir(ref);
      QCOMPARE(s[0].toInt(), durum);
      // The number must go exactly when the state goes back to 0; a line with one and without the
      // other would be half freed.
      QCOMPARE(s[1].toString().isEmpty(), durum == 0);
      QCOMPARE(s[2].toString(), mesaj);
    }
    const QVariant kabul = m_dm->AppConnection.Scalar(QStringLiteral("select SNET_KAYIT_NO_GI from TBL_HSTKABUL where REF = ?"), {m_kabul[1]});
    // The admission's own number is emptied by the 02-010 fault alone. After a plain "true" the
    // lines are free while the admission still holds K-9.
    QCOMPARE(kabul.isNull(), tur == 2);
    // Only the service's fault is written to the log; nothing else is asked.
    QCOMPARE(f->MemoLog->toPlainText().contains(QStringLiteral("GİRİŞİMSEL İŞLEM HATA:")), tur >= 2);
  }

  // The hidden bulk withdrawal: every listed number, after the question.
  void topluSil()
  {
    // Gives the main lines of admissions 1 and 2 numbers made from their keys, T-900001 and
    // T-900011. With ESKI-3 of admission 3 there are three numbers to withdraw.
    m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set SNET_DURUM_GI = 2, SNET_KAYIT_NO_GI = 'T-' || CAST(REF AS varchar(10)) "
                                "where REF in (900001, 900011)"));
    m_ws.Answer(QStringLiteral("girisimselislemkayitsil"), GirislemdetgCevap("girisimselislemkayitsil", "true"));
    auto f = Ekran();
    QCOMPARE(f->ActionTopluSil->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_D));
    m_prompter.Answers = {1};
    // Triggered as an action, the way its shortcut would do it.
    f->ActionTopluSil->trigger();
    QCOMPARE(m_prompter.Messages.first(), QStringLiteral("confirm: Tüm detay gönderimlerini iptal etmek istediğinize emin misiniz?"));
    // The rows with a number, the one sent before the fixture's included.
    QCOMPARE(m_ws.Requests().size(), 3);
    for (int ref : {kAna1, kAna2}) {
      const QVariantList s = Satir(ref);
      QCOMPARE(s[0].toInt(), 0);
      QVERIFY(s[1].isNull());
      QCOMPARE(s[2].toString(), QStringLiteral("Silindi"));
    }
  }

  // Kontrol stops at the first failing check with its message; a passing run numbers the
  // rows without a protocol number locally, each with its own order number.
  void kontrol_data()
  {
    // Holds the statement that spoils the data for one check. "TUR" and "KOD" are no SQL but marks
    // that tell kontrol() to empty a program setting, and an empty text is the passing case.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("kurum türü") << QStringLiteral("TUR") << QStringLiteral("Program ayarlarında \"Kurum Türü\" bilgisi boş bırakılmış.");
    QTest::newRow("kurum kodu") << QStringLiteral("KOD") << QStringLiteral("Program ayarlarında \"Kurum Kodunuz\" bilgisi boş bırakılmış.");
    QTest::newRow("işlem yok") << QStringLiteral("update TBL_HSTKABUL set KAPATMA_TRH = NULL")
                               << QStringLiteral("Bu hastaya ait hiç işlem yok!");
    // "X" is not empty, yet the check reports the code as not entered, so a value that is no
    // usable code counts as missing.
    QTest::newRow("sosyal güvence") << QStringLiteral("update TBL_SOSYAL_GUVENCE set SNET_KOD = 'X'")
                                    << QStringLiteral("Bu sosyal güvence çeşidinin \"Sağlık Net Kodu\" bilgisi girilmemiş!");
    QTest::newRow("muayene türü") << QStringLiteral("update TBL_HSTKABUL set SNET_MUAYENE_TURU = NULL")
                                  << QStringLiteral("Bu kaydın \"Muayene Türü\" bilgisi girilmemiş!");
    QTest::newRow("veri seti") << QStringLiteral("update TBL_HSTKABUL set SNET_VS_KODU = NULL")
                               << QStringLiteral("Bu kaydın \"Veri Seti Kodu\" bilgisi girilmemiş!");
    QTest::newRow("sınıf") << QStringLiteral("update TBL_ALINAN_HIZMET set SNET_SINIF = 0 where REF = 900003")
                           << QStringLiteral("Bu işlem satırının \"İşlem Sınıfı\" bilgisi girilmemiş!");
    QTest::newRow("doktor") << QStringLiteral("update TBL_ALINAN_HIZMET set PERSONEL_REF = NULL where REF = 900003")
                            << QStringLiteral("Bu işlem satırının \"Doktor\" bilgisi girilmemiş!");
    QTest::newRow("mesai") << QStringLiteral("update TBL_ALINAN_HIZMET set SNET_MESAI = 0 where REF = 900003")
                           << QStringLiteral("Bu işlem satırının \"Mesai\" bilgisi girilmemiş!");
    QTest::newRow("geçer") << QString() << QStringLiteral("Kontrol işlemi tamamlanmıştır.");
  }
  void kontrol()
  {
    QFETCH(QString, sql);
    QFETCH(QString, mesaj);
    // Kept aside because the settings outlive the test. They are put back right after the run and
    // before the first check, since a failing check leaves the function at once.
    const QString tur = CurrentParam.SNet_Kurum_Turu, kod = CurrentParam.SNet_Kurum_Kodu;
    if (sql == QLatin1String("TUR"))
      CurrentParam.SNet_Kurum_Turu.clear();
    else if (sql == QLatin1String("KOD"))
      CurrentParam.SNet_Kurum_Kodu.clear();
    else if (!sql.isEmpty())
      m_dm->RunSQL(sql);
    // Admission 1 has lines with every field; the others are excluded from the check.
    m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set SNET_DURUM_GI = 9 where REF in (900011, 900021)"));
    m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set SNET_PROTOKOL = NULL where REF in (900001, 900005)"));
    auto f = Ekran();
    // With the on-line box off, the missing numbers are built locally and the protocol service is
    // not needed.
    f->CheckOnline->setChecked(false);
    f->KontrolExecute();
    CurrentParam.SNet_Kurum_Turu = tur;
    CurrentParam.SNet_Kurum_Kodu = kod;
    QVERIFY2(m_prompter.Last().contains(mesaj), qPrintable(m_prompter.Last()));
    const QString p1 = Value(QStringLiteral("select SNET_PROTOKOL from TBL_ALINAN_HIZMET where REF = 900001")).toString();
    const QString p2 = Value(QStringLiteral("select SNET_PROTOKOL from TBL_ALINAN_HIZMET where REF = 900005")).toString();
    // Both rows had been emptied, so a number on either would mean that the numbering ran in spite
    // of the failed check.
    if (!sql.isEmpty()) {
      // The failing row changed nothing.
      QVERIFY(p1.isEmpty() && p2.isEmpty());
      return;
    }
    QCOMPARE(m_prompter.Messages.first(),
             QStringLiteral("confirm: Bu işlem kayıtlardaki bilgileri kontrol eder ve düzeltir. \r\rDevam etmek istiyor musunuz?"));
    // A local number such as 1-11223344-1300-007-A-141226-00000001 starts with the institution's
    // kind and code and holds the branch code 1300, the examination kind "A" and the day as
    // ddMMyy. The eight digits at its end set the rows of one day apart.
    const QRegularExpression bicim(QStringLiteral("^1-11223344-1300-007-A-141226-\\d{8}$"));
    QVERIFY2(bicim.match(p1).hasMatch(), qPrintable(p1));
    QVERIFY2(bicim.match(p2).hasMatch(), qPrintable(p2));
    QVERIFY(p1 != p2);
    // A passed check leaves sending open; satirAyrintisiHerKutuAcik() shows that a changed line
    // closes it.
    QVERIFY(f->ButtonGonder->isEnabled());
  }

  // Kontrol with the on-line box: "All" asks no more until the check ends.
  void kontrolOnline()
  {
    m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set SNET_DURUM_GI = 9 where REF in (900011, 900021)"));
    m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set SNET_PROTOKOL = NULL where REF in (900001, 900005)"));
    m_op.AnswerRaw(QStringLiteral("protokolVer"), 200,
                   OpCevap("protokolVer", "<cevapKodu>0</cevapKodu><protokolNo>OP-556</protokolNo>"));
    auto f = Ekran();
    QVERIFY(f->CheckOnline->isChecked());
    // The first answer accepts the check itself; the second is "All" to the question about the
    // first missing number.
    m_prompter.Answers = {1, 2};
    f->KontrolExecute();
    // The opening question, one question for two rows, and the closing message. If "All" were not
    // remembered, there would be a fourth.
    QCOMPARE(m_prompter.Messages.size(), 3);
    QCOMPARE(m_prompter.Last(), QStringLiteral("info: Kontrol işlemi tamamlanmıştır."));
    QCOMPARE(m_op.Requests().size(), 2);
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where SNET_PROTOKOL = 'OP-556'")).toInt(), 2);
    // The "All" is forgotten at the end, so the next run asks again.
    QCOMPARE(f->OnlineProtokolTamami, 0);
  }

  // The on-line number of a row, and its deletion refused for a local number or a sent row.
  void onlineProtokol()
  {
    // The main line of admission 2 must be without a number for a new one to be requested.
    m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set SNET_PROTOKOL = NULL where REF = 900011"));
    m_op.AnswerRaw(QStringLiteral("protokolVer"), 200,
                   OpCevap("protokolVer", "<cevapKodu>0</cevapKodu><protokolNo>OP-555</protokolNo>"));
    auto f = Ekran();
    QVERIFY(Bul(*f, kAna2));
    m_prompter.Answers = {1};
    f->OnlineProtokolAlExecute();
    QCOMPARE(Value(QStringLiteral("select SNET_PROTOKOL from TBL_ALINAN_HIZMET where REF = 900011")).toString(), QStringLiteral("OP-555"));
    QCOMPARE(m_prompter.Messages.first(),
             QStringLiteral("confirm: Bu kayıt için on-line protokol numarası alınacaktır. Kabul ediyor musunuz?"));
  }
  void onlineProtokolSil_data()
  {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("mesaj");
    // A number that begins with the institution's kind and code was made locally and is unknown to
    // the service. The OP-1 of the fixture passes as an on-line one.
    QTest::newRow("yerel") << QStringLiteral("update TBL_ALINAN_HIZMET set SNET_PROTOKOL = '1-11223344-1300' where REF = 900011")
                           << QStringLiteral("error: Bu protokol on-line alınmamış!");
    // What blocks the deletion here is MSVS_DURUM, a different column from the SNET_DURUM_GI that
    // the sending screen marks.
    QTest::newRow("gönderilmiş") << QStringLiteral("update TBL_ALINAN_HIZMET set MSVS_DURUM = 2 where REF = 900011")
                                 << QStringLiteral("error: Gönderilmiş kayıtları iptal edemezsiniz!");
    // Empty in both columns: the fixture is left as it is, and a deletion that succeeds shows no
    // message.
    QTest::newRow("silinir") << QString() << QString();
  }
  void onlineProtokolSil()
  {
    QFETCH(QString, sql);
    QFETCH(QString, mesaj);
    if (!sql.isEmpty())
      m_dm->RunSQL(sql);
    m_op.AnswerRaw(QStringLiteral("protokolSil"), 200, OpCevap("protokolSil", "<cevapKodu>0</cevapKodu>"));
    auto f = Ekran();
    QVERIFY(Bul(*f, kAna2));
    f->OnlineProtokolSilExecute();
    QCOMPARE(m_prompter.Last(), mesaj);
    // A refused deletion must not reach the service at all, so the refusal has to come before the
    // call.
    QCOMPARE(m_op.Requests().size(), mesaj.isEmpty() ? 1 : 0);
    QCOMPARE(Value(QStringLiteral("select SNET_PROTOKOL from TBL_ALINAN_HIZMET where REF = 900011")).isNull(), mesaj.isEmpty());
    m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set MSVS_DURUM = NULL"));
  }

  // The day's list: a listed record id updates its line, one that is not a number nothing.
  void opListesi()
  {
    m_op.AnswerRaw(QStringLiteral("protokolListesi"), 200,
                   OpCevap("protokolListesi",
                           "<cvp><cevapKodu>0</cevapKodu></cvp><protokolListesiObjesi>"
                           "<protokolNoListObjesi><protokolNumarasi>OP-71</protokolNumarasi><protokolTipi>1</protokolTipi>"
                           "<USVSPaketID>3</USVSPaketID><islemTarihi>14.12.2026 09:30</islemTarihi><MHRS>0</MHRS>"
                           "<kayitTarihi>14.12.2026</kayitTarihi><otomasyonKayitID>900012</otomasyonKayitID>"
                           "<hastaTipi>1</hastaTipi></protokolNoListObjesi>"
                           "<protokolNoListObjesi><protokolNumarasi>OP-72</protokolNumarasi><USVSPaketID>0</USVSPaketID>"
                           "<otomasyonKayitID>ABC</otomasyonKayitID><hastaTipi>1</hastaTipi></protokolNoListObjesi>"
                           "</protokolListesiObjesi>"));
    auto f = Ekran();
    m_prompter.Answers = {1};
    f->OPListesiExecute();
    QCOMPARE(m_prompter.Messages.first(),
             QStringLiteral("confirm: 14.12.2026 tarihinde alınmış on-line protokol numaralarının listesini sağlık-net "
                            "sisteminden okutmak istiyor musunuz?"));
    // The line had OP-1 from the fixture, so the listed number replaces an existing one and does
    // not merely fill a gap.
    QCOMPARE(Value(QStringLiteral("select SNET_PROTOKOL from TBL_ALINAN_HIZMET where REF = 900012")).toString(), QStringLiteral("OP-71"));
    const QString memo = f->MemoLog->toPlainText();
    QVERIFY(memo.contains(QStringLiteral("14.12.2026 TARİHLİ ON-LINE PROTOKOL LİSTESİ:")));
    QVERIFY(memo.contains(QStringLiteral("    Otomasyon_Kayit_ID: 900012")));
    // One updated and one not found: each entry of the list gets its own result line in the memo.
    QCOMPARE(memo.count(QStringLiteral("    Güncelleme: Güncellendi")), 1);
    QCOMPARE(memo.count(QStringLiteral("    Güncelleme: Güncelleme için kayıt bulunamadı")), 1);
  }

  void msvsKodlari()
  {
    // Removes the codes so that the first run has to insert them; the count taken below is the
    // baseline without them.
    m_dm->RunSQL(QStringLiteral("delete from TBL_HIZMET where KOD like 'MSVS.%'"));
    auto f = Ekran();
    const int once = Value(QStringLiteral("select count(*) from TBL_HIZMET")).toInt();
    f->MsvsKodlariExecute();
    const int eklenen = Value(QStringLiteral("select count(*) from TBL_HIZMET")).toInt() - once;
    QVERIFY(eklenen > 0);
    // One joined text checks three columns at once: the name, the MSVS mark 1 and class 7, as the
    // insert writes them.
    QCOMPARE(Value(QStringLiteral("select ACK || '|' || MSVS_DURUM || '|' || SNET_SINIF from TBL_HIZMET where KOD = 'MSVS.007'")).toString(),
             QStringLiteral("Muayene MSVS Bilgi Paketi|1|7"));
    // A second run updates every code it added.
    m_dm->RunSQL(QStringLiteral("update TBL_HIZMET set ACK = 'ESKİ' where KOD = 'MSVS.007'"));
    f->MsvsKodlariExecute();
    // The total stays the same after the second run, so the existing codes were updated and not
    // added again.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_HIZMET")).toInt() - once, eklenen);
    // Now the name and the class alone are read: the update has put the name back over 'ESKİ' and
    // set the class to 1.
    QCOMPARE(Value(QStringLiteral("select ACK || '|' || SNET_SINIF from TBL_HIZMET where KOD = 'MSVS.007'")).toString(),
             QStringLiteral("Muayene MSVS Bilgi Paketi|1"));
    QVERIFY(f->MemoLog->toPlainText().contains(QStringLiteral("Hizmetlerden \"MSVS.007\" kodu güncellendi.")));
    // init() does not touch TBL_HIZMET, so the codes have to be removed here.
    m_dm->RunSQL(QStringLiteral("delete from TBL_HIZMET where KOD like 'MSVS.%'"));
  }

  void seansDuzelt()
  {
    // Turns two ordinary detail lines of admission 1 into session lines with the code 800.440 and
    // a state of 9, which the repair must put right.
    m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set HIZMET_KOD = '800.440', MSVS_DURUM = 9 where REF in (900002, 900003)"));
    auto f = Ekran();
    f->SeansDuzeltExecute();
    QCOMPARE(m_prompter.Messages.value(1), QStringLiteral("info: 2 adet işlem düzeltildi!"));
    // The repair makes such a line a main line of kind 'G' with data set 1 and state 0. The four
    // conditions together match the two changed lines and no other.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where MSVS_PAKET_DURUM = 1 and SNET_MUAYENE_TURU = 'G' "
                                  "and SNET_VS_KODU = 1 and MSVS_DURUM = 0"))
                 .toInt(),
             2);
    QVERIFY(m_prompter.Last().endsWith(QStringLiteral(" adet işlem düzeltildi!")));
  }

  // "Hizmet Bilgisi Düzelt" changes the service only for a user who may change it on the
  // services' own list; anyone else is shown it, and what is typed over it is not saved.
  void hizmetDuzeltFollowsTheServicesRights_data()
  {
    QTest::addColumn<int>("seviye");
    QTest::addColumn<bool>("degisir");
    QTest::newRow("a user without the services' list") << 0 << false;
    QTest::newRow("a manager") << 2 << true;
  }
  void hizmetDuzeltFollowsTheServicesRights()
  {
    QFETCH(int, seviye);
    QFETCH(bool, degisir);
    // Without the registered service screen nothing would open, and the rights could not be seen.
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormHizmetF")));
    const int hizmet = 990001;
    m_dm->RunSQL(QStringLiteral("insert into TBL_HIZMET (REF, KOD, ACK, SNET_DURUM) values (990001, 'T.SNET', 'DENEME', 1)"));
    // Runs on every way out of the function, a failed check included. The lines let go of the
    // service before it is deleted, so none is left pointing to a missing row.
    const auto sil = qScopeGuard([this] {
      m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set HIZMET_REF = NULL where HIZMET_REF = 990001"));
      m_dm->RunSQL(QStringLiteral("delete from TBL_HIZMET where REF = 990001"));
    });
    m_dm->AppConnection.Exec(QStringLiteral("update TBL_ALINAN_HIZMET set HIZMET_REF = ? where REF >= 900000"), {hizmet});
    // The lambda keeps its own copy of the user from before the change. Guards run in reverse
    // order, so the user is back before the service is removed.
    const auto geri = qScopeGuard([kim = CurrentUser] { CurrentUser = kim; });
    CurrentUser.UserType = quint8(seviye);
    auto f = Ekran();
    QVERIFY(f->QAlinanHizmet.Active() && !f->QAlinanHizmet.IsEmpty());
    bool gosterildi = degisir, kaydeder = !degisir;  // as they would be were no screen opened
    // Has to be set up before the call that opens the dialog, because that call does not return
    // until the dialog is closed; the handler reads the state and closes it itself.
    OnModal([&](QWidget* w) {
      auto* e = qobject_cast<TFormQueryF*>(w);
      QVERIFY(e);
      gosterildi = e->SadeceGosteriliyor();
      kaydeder = e->ActionKaydet->isEnabled();
      e->reject();
    });
    f->HizmetDuzeltExecute();
    QCoreApplication::processEvents();
    // A user without the right gets the screen for viewing with saving off; the two flags must be
    // opposite in both cases.
    QCOMPARE(gosterildi, !degisir);
    QCOMPARE(kaydeder, degisir);
  }

  // The line edit screen is opened by its name only: off while it is not registered.
  void satirEkrani()
  {
    auto f = Ekran();
    const bool var = TScreenRegistry::Has(QStringLiteral("TFormSNetGonderF"));
    // Compared with the registry instead of a fixed value, so the test holds whether or not the
    // line screen is linked in.
    QCOMPARE(f->ActionTumunuDuzelt->isEnabled(), var);
    QCOMPARE(f->ActionSatirAyrintisi->isEnabled(), var);
    // A day without lines: the empty list turns both buttons off.
    f->EditIlkTarih->setDate(QDate(2030, 1, 1));
    f->EditSonTarih->setDate(QDate(2030, 1, 1));
    f->ActionBulExecute();
    QVERIFY(!f->ButtonGonder->isEnabled() && !f->ButtonKontrol->isEnabled());
    // Called directly and not through its action, so it is the method's own check for an empty
    // list that answers.
    f->TumunuDuzeltExecute();
    QCOMPARE(m_prompter.Last(), QStringLiteral("info: Hiç kayıt yok!"));
  }

  // "Tümünü Düzelt" on several rows opens the real line screen on the current line in bulk
  // mode, with the keys of the selected rows.
  void tumunuDuzeltSeveralRows()
  {
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormSNetGonderF")));
    auto f = Ekran();
    f->DBGrid->selectAll();
    // The selection is read before the dialog opens, to be compared with the keys handed over,
    // their order included.
    const TSelectedRefList secili = f->SelectedRefList();
    QVERIFY(secili.size() >= 2);
    const int satir = f->QueryG.FieldByName(QStringLiteral("REF")).AsInteger();
    // The starting values differ from the expected ones, so the test fails if no dialog opens.
    bool toplu = false;
    int anaForm = 0, acik = 0;
    QList<int> refler;
    // The mode, the caller and the keys reach the dialog as dynamic properties, read here by name;
    // a renamed property would give false, 0 or an empty list.
    OnModal([&](QWidget* w) {
      toplu = w->property("TopluIslem").toBool();
      anaForm = w->property("AnaForm").toInt();
      refler = w->property("KayitRefList").value<QList<int>>();
      if (auto* e = qobject_cast<TFormQueryF*>(w); e && e->QueryF.Active())
        acik = e->QueryF.FieldByName(QStringLiteral("REF")).AsInteger();
      qobject_cast<QDialog*>(w)->reject();
    });
    f->TumunuDuzeltExecute();
    QVERIFY(toplu);
    QCOMPARE(anaForm, 1);
    QCOMPARE(refler, secili);
    QCOMPARE(acik, satir);
  }

  // "Satır Ayrıntısı" opens the real line screen on the detail line without a mode: every box
  // is open, so the "İşlem Sınıfı" that Kontrol asks for is chosen and saved there; Gönder then
  // waits for the next check.
  void satirAyrintisiHerKutuAcik()
  {
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormSNetGonderF")));
    auto f = Ekran();
    QVERIFY(f->QAlinanHizmet.Active() && !f->QAlinanHizmet.IsEmpty());
    const int satir = f->QAlinanHizmet.FieldByName(QStringLiteral("REF")).AsInteger();
    const QVariant eski = Value(QStringLiteral("select SNET_SINIF from TBL_ALINAN_HIZMET where REF = %1").arg(satir));
    // Picks a class that differs from the present one, 5 for a line of class 4 and otherwise 4, so
    // the save has something to change.
    const int yeni = eski.toInt() == 4 ? 5 : 4;
    // The line priced, with the patient's debt row: saving its class keeps its money as it was.
    const int kabul = Value(QStringLiteral("select HSTKABUL_REF from TBL_ALINAN_HIZMET where REF = %1").arg(satir)).toInt();
    // The debt row is in a table that init() does not clear, so it is removed here by the line it
    // came from, also after a failed check.
    const auto paraSil = qScopeGuard([&] { m_dm->AppConnection.Exec(QStringLiteral("delete from TBL_CHISLEM where KAYNAK_REF = ?"), {satir}); });
    const TParaDurumu para = ParaDurumuYaz(m_dm->AppConnection, satir, kabul, {.KurumFiyat = 40, .KisiFiyat = 10});
    // Confirms first that the amounts read back as they were written; a difference after the save
    // is then due to the save.
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, satir), para);
    // Again chosen to be wrong: -1 and true cannot be mistaken for the expected 0 and false if the
    // dialog does not open.
    int anaForm = -1, acik = 0;
    bool toplu = true;
    QStringList kapali;
    OnModal([&](QWidget* w) {
      anaForm = w->property("AnaForm").toInt();
      toplu = w->property("TopluIslem").toBool();
      // Collects the titles of the disabled groups, so a failure names the boxes that were closed.
      for (auto* g : w->findChildren<QGroupBox*>())
        if (!g->isEnabled())
          kapali << g->title();
      auto* e = qobject_cast<TFormQueryF*>(w);
      acik = e->QueryF.FieldByName(QStringLiteral("REF")).AsInteger();
      auto* sinif = w->findChild<QComboBox*>(QStringLiteral("EditSNET_SINIF"));
      // The entry is found by its class value and not by its text or position, which may differ
      // from the value.
      sinif->setCurrentIndex(sinif->findData(yeni));
      e->ActionKaydet->trigger();
    });
    f->SatirAyrintisiExecute();
    QCOMPARE(anaForm, 0);
    QVERIFY(!toplu);
    QCOMPARE(acik, satir);
    QVERIFY2(kapali.isEmpty(), qPrintable(kapali.join('|')));
    QCOMPARE(Value(QStringLiteral("select SNET_SINIF from TBL_ALINAN_HIZMET where REF = %1").arg(satir)).toInt(), yeni);
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, satir), para);
    // The line has changed since it was loaded, so sending stays off until Kontrol has passed
    // again.
    QVERIFY(!f->ButtonGonder->isEnabled());
    // Puts the old class back; an empty one needs the word null in the statement, since an empty
    // text would not be valid SQL.
    m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set SNET_SINIF = %1 where REF = %2")
                     .arg(eski.isNull() ? QStringLiteral("null") : eski.toString())
                     .arg(satir));
  }

  // A second press of Gönder stops the batch after the row that is being sent.
  void durdur()
  {
    auto f = Ekran();
    TFormGirIslemDetG* g = f.get();
    // Called after each row with the number of rows done. The action is triggered from inside the
    // running batch, as a user's second press would be, and asks it to stop instead of starting
    // another.
    f->SatirBitti = [g](int n) {
      if (n == 1)
        g->ActionGonder->trigger();
    };
    f->GonderExecute(false);
    // How far it got, as the database holds it.
    QVERIFY(m_prompter.Messages.contains(
        QStringLiteral("info: İşlem durduruldu! %1 / %2 kayıt işlendi.").arg(1).arg(f->QueryG.RecordCount())));
    // The end of the batch is told all the same: the rows sent so far hold their errors.
    QCOMPARE(m_prompter.Last(), QStringLiteral("info: Sağlık Net'e gönderim işlemi tamamlanmıştır. Hataları kontrol ediniz."));
    // A passed-over row counts as done as well. If the first listed row is a sent or an excluded
    // one, the batch stops after it without a request.
    QVERIFY(m_ws.Requests().size() <= 1);
    // The flag has to be down after a stop too, or the next press would be taken for another stop
    // and not for a new start.
    QVERIFY(!f->IslemYapiliyor);
  }
};

// Needs the full widget application, as the tests open real screens, unlike those of the request
// alone.
QTEST_MAIN(test_girislemdetg)
#include "test_girislemdetg.moc"
