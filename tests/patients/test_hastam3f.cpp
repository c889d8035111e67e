// The visit record: its save with the revisit question, the protocol book number, the
// patient's missing data, the department's default diagnoses, a past admission, and the
// MEDULA provision from the visit with its wire form, retries, answer codes and guards.
#include "TestSql.h"
#include "../webservices/SoapGolden.h"
#include "CurrentParam.h"
#include "DemoData.h"
#include "EkranYok.h"
#include "FakeUser.h"
#include "HastaM3F.h"
#include "HastaM3Islem.h"
#include "hastaKabulIslemleriWS.h"
#include "OnModal.h"
#include "QueryG.h"
#include "SoapLog.h"
#include "SoapStandIn.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The facility number is the user name of the Basic authorization header that wire() rebuilds, so
// the value given to CurrentParam and the expected header come from the same constant.
const int kTesis = 11069941;
// The ş makes the header check depend on UTF-8 bytes, and the ampersand is a character that XML
// has to escape. The log check in wire() searches for "gizli", the part before the ampersand, so
// it would find the password in either escaped or plain form.
const QString kSifre = QStringLiteral("gizli&şifre");
// These are REF keys of rows that initTestCase() inserts, and the patient keys below are too. kSgk
// and kHasta share the value 901 without clashing because they belong to different tables,
// TBL_SOSYAL_GUVENCE and TBL_KIMLIK.
const int kSgk = 901;      // MEDULA code "1"
const int kSpas = 903;     // MEDULA code "SPAS"
const int kUcretli = 904;  // no MEDULA code
const int kHasta = 901;    // every detail on file
const int kTelsiz = 902;   // no phone at all
const int kEksik = 903;    // no name and no home address, a mobile phone
const int kMaske = 904;    // the mobile phone is the empty mask, a home phone
// Key of the admission under test. Other admissions of a test take keys counted up from it, such
// as kAdmission + 1, so they stay distinct from it.
const int kAdmission = 5000;
// Read once when the program starts, so the rows and the expectations built from it share one day.
const QDate kGun = QDate::currentDate();

// The same n has to give the same number each time: the patients are inserted with Tc(...) and
// later checks call it again with the same argument to get the expected value.
QString Tc(quint32 n) { return DemoData::IdentityNumber(n); }

// As the user types it.
void Hastam3fYaz(QLineEdit* e, const QString& metin)
{
  // QLineEdit::setText() does not emit textEdited, which Qt keeps for edits by the user. The
  // signal is therefore emitted by hand, so that code listening for user edits sees the change.
  e->setText(metin);
  emit e->textEdited(metin);
}

}  // namespace

class test_hastam3f : public QObject, TTestSql {
  Q_OBJECT
  TSoapStandIn m_medula;
  QStringList m_cevaplar;  // the answer of each attempt; the last one repeats
  // Attempts since the last Cevapla(). The number also goes into the answer, so a stored "TKP3"
  // shows that the third attempt was the one accepted.
  int m_istek = 0;
  // Filled by SiradakiCevap() while a request is under way. An expected list of {0} means one
  // call, made with no transaction open.
  QList<int> m_islemSeviyesi;  // open transaction levels at each call

  // Reads the stored row, not the form's fields, so a test sees what was really saved. The column
  // name is pasted into the statement, since a name cannot be bound, while the key is a bound
  // parameter.
  QVariant H(const QString& col, int ref = kAdmission)
  {
    return Value(QStringLiteral("select %1 from TBL_HSTKABUL where REF = ?").arg(col), {ref});
  }

  // An admission of the fixture; extra columns as "COLUMN" → value.
  void Admission(int ref, int kimlik, const QDateTime& trh, const QVariantMap& extra = {})
  {
    // Defaults for an admission that can take a provision: an SGK patient, department and doctor
    // 901, and neither a follow-up number nor a provision time. A test passes just the columns in
    // which its case differs.
    QVariantMap v{{QStringLiteral("REF"), ref},
                  {QStringLiteral("KIMLIK_REF"), kimlik},
                  {QStringLiteral("TRH"), trh},
                  {QStringLiteral("SAAT"), QStringLiteral("09:30")},
                  {QStringLiteral("BOLUM_REF"), 901},
                  {QStringLiteral("DOKTOR_REF"), 901},
                  {QStringLiteral("SOS_GUV_REF"), kSgk},
                  {QStringLiteral("DURUM"), 0},
                  {QStringLiteral("GEL_NEDEN"), 0},
                  {QStringLiteral("MEDULA_PROV_TURU"), 1},
                  {QStringLiteral("MEDULA_TAKIP_TURU"), 1},
                  {QStringLiteral("MEDULA_TEDAVI_TURU"), 1},
                  {QStringLiteral("MEDULA_TEDAVI_TIPI"), QStringLiteral("0")},
                  {QStringLiteral("MEDULA_CALISMA_DURUMU"), 1}};
    // QVariantMap::insert() replaces the value of an existing key. An extra BOLUM_REF of 902 thus
    // takes the place of the default 901, while a column without a default, such as
    // DEFTER_KAYIT_NO, is added to the insert.
    for (auto it = extra.begin(); it != extra.end(); ++it)
      v.insert(it.key(), it.value());
    QStringList cols, marks;
    QVariantList vals;
    // One pass fills the three lists together, so the n-th column name, question mark and value
    // belong to each other whatever order the map gives its keys in.
    for (auto it = v.begin(); it != v.end(); ++it) {
      cols << it.key();
      marks << QStringLiteral("?");
      vals << it.value();
    }
    Exec(QStringLiteral("insert into TBL_HSTKABUL (%1) values (%2)").arg(cols.join(','), marks.join(',')), vals);
  }

  // Builds the form the way a caller would: flags and key first, then show(). The order matters
  // because tests read messages, boxes and stored rows right after this returns, so the opening
  // work has to find its settings in place. The caller owns the form, and it is destroyed when the
  // pointer goes out of scope or is reset.
  std::unique_ptr<TFormHastaM3F> Open(int ref, bool ilk = false, bool gecmis = false)
  {
    auto f = std::make_unique<TFormHastaM3F>(nullptr, m_dm.get());
    f->IlkKayit = ilk;
    f->GecmisGosteriliyor = gecmis;
    f->setProperty("HastaKabulRef", ref);
    f->show();
    return f;
  }

  // Starts a new script of answers. Resetting the counter makes the next request attempt 1, so it
  // takes the first kind and is answered with TKP1 and BSV1.
  void Cevapla(const QStringList& kinds)
  {
    m_cevaplar = kinds;
    m_istek = 0;
  }
  // Kinds: "ok", a result code, "1163:text" (the text goes into the message), "fault".
  void SiradakiCevap()
  {
    // Counted first, because both the choice of the answer and the numbers written into it use the
    // attempt's own number, starting at 1.
    ++m_istek;
    m_islemSeviyesi << m_dm->TransactionCount;
    // Past the end of the list the last kind is used again. With {"fault", "fault", "ok"} attempts
    // 1 and 2 fail and attempt 3 and later ones succeed; with {"fault"} they fail each time. The
    // empty list is handled first, since last() must not be called on it.
    const QString kind = m_cevaplar.isEmpty() ? QStringLiteral("ok") : m_cevaplar.value(m_istek - 1, m_cevaplar.last());
    // The answer is prepared for both operations, as the log text that triggers this is not
    // examined for which of the two is being called.
    for (const QString& op : {QStringLiteral("hastaKabul"), QStringLiteral("hastaKabulKimlikDogrulama")}) {
      if (kind == QLatin1String("fault")) {
        // The attempt number in the fault text lets answers() prove that the message shown comes
        // from the third failure and not from an earlier one.
        m_medula.Fault(op, QStringLiteral("Servis hatası %1").arg(m_istek));
        continue;
      }
      // "ok" becomes code 0000. "1163:Takip var [12345]" gives code 1163 and the text after the
      // colon; the second section() call runs to the end of the string, so further colons stay in
      // the text. A bare "9000" gives the message "Mesaj 9000".
      QString kod = kind == QLatin1String("ok") ? QStringLiteral("0000") : kind.section(QLatin1Char(':'), 0, 0);
      QString mesaj = kind.contains(QLatin1Char(':')) ? kind.section(QLatin1Char(':'), 1) : QStringLiteral("Mesaj ") + kod;
      // The message is put into the XML as it is, without escaping, so the texts used in the data
      // rows must not contain characters such as < or &. The elements sit in a Return element
      // inside the operation's Response element.
      const QByteArray b = "<ns:" + op.toUtf8() + "Response xmlns:ns=\"http://servisler.ws.gss.sgk.gov.tr\"><" +
                           op.toUtf8() + "Return><takipNo>TKP" + QByteArray::number(m_istek) +
                           "</takipNo><hastaBasvuruNo>BSV" + QByteArray::number(m_istek) + "</hastaBasvuruNo><sonucKodu>" +
                           kod.toUtf8() + "</sonucKodu><sonucMesaji>" + mesaj.toUtf8() + "</sonucMesaji></" + op.toUtf8() +
                           "Return></ns:" + op.toUtf8() + "Response>";
      m_medula.Answer(op, b);
    }
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_hastam3f"));
    QVERIFY(m_medula.Start());
    m_dm->LogBurstMs = -1;
    // The request is logged before its answer is needed, which makes the log the place to load the
    // answer for exactly this attempt. The text is then still passed to LogEkle, because wire()
    // expects both directions to be found in TBL_CHANGE_LOG.
    Soap::SetLogSink([this](const QString& kind, const QString& text) {
      if (text.startsWith(Soap::RequestHeading()))
        SiradakiCevap();
      m_dm->LogEkle(kind, text);
    });
    // CurrentParam is global and these values hold for the whole run; init() resets just
    // OtomatikSiraVer. A test that loads other settings must leave these as they are.
    CurrentParam.M3_Tesis_Kodu = kTesis;
    CurrentParam.M3_Password = kSifre;
    CurrentParam.SNet_FirmaKodu = QStringLiteral("HBYS77");
    CurrentParam.M3_HastaKabulIslemleriWS = m_medula.Url(QStringLiteral("/medula/hastane/hastaKabulIslemleriWS"));
    // Departments 902 and 903 carry branch code 1800, which the form treats as physical therapy.
    // The default list of 903 is deliberately uneven: lower case, stray blanks, both separators,
    // and Z99, which has no row in TBL_ICD_KODLARI.
    Exec(QStringLiteral("insert into TBL_BOLUM (REF, ACK, MEDULA_BRANS_KODU, VARSAYILAN_ICD) values "
                        "(901, 'DAHİLİYE', '1000', null), (902, 'FİZİK TEDAVİ', '1800', null), "
                        "(903, 'KBB', '1800', ' a00 ; B01, C02 ,Z99')"));
    // The second doctor exists so that bookNumber() can show that one doctor's protocol numbers do
    // not affect another's.
    Exec(QStringLiteral("insert into TBL_PERSONEL (REF, ADISOYADI, TIP) values (901, 'DR. ALİ VELİ', 0), (902, 'DR. AYŞE KARA', 0)"));
    Exec(QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, ACK, MEDULA_KOD, SIRANO) values (901, 'SGK', '1', 1), "
                        "(903, 'ÖZEL KURUM', 'SPAS', 3), (904, 'ÜCRETLİ', null, 4)"));
    Exec(QStringLiteral("insert into TBL_ICD_KODLARI (REF, KOD, ACK) values (901, 'A00', 'KOLERA'), (902, 'B01', 'SUÇİÇEĞİ'), "
                        "(903, 'C02', 'DİL TÜMÖRÜ')"));
    // Four patients, one for each patient constant above. EMEKLI is 2 for the first and 1 for the
    // others, so a value copied from the patient can be told from a fixed default. The mobile
    // phone of 904 is an input mask with no digits in it: not null, yet not a phone number either.
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, SOS_GUV_REF, EMEKLI, EVADR1, EVADR2, SEHIR, CEPTEL, EVTEL) "
                        "values (901, ?, 'MEHMET', 'KAYA', 901, 2, 'ATATÜRK CAD. NO 5', 'KAT 2', 'ANKARA', '(0532) 123-45-67', null), "
                        "(902, ?, 'ZEYNEP', 'ARSLAN', 901, 1, 'İNÖNÜ SOK. 3', null, null, null, null), "
                        "(903, ?, null, 'DEMİR', 901, 1, null, null, null, '(0533) 222-33-44', null), "
                        "(904, ?, 'ALİ', 'TAŞ', 901, 1, 'GAZİ MAH.', null, 'İZMİR', '(   )          ', '(0232) 444-55-66')"),
         {Tc(123456781), Tc(223456781), Tc(323456781), Tc(423456781)});
  }
  // The sink captures this object and uses its data module, so it is removed before they go away.
  void cleanupTestCase() { Soap::SetLogSink({}); }
  void init()
  {
    // Diagnoses point at admissions through HSTKABUL_REF, so they are deleted before the
    // admissions. Qt Test calls init() before each data row as well, so the rows of a data-driven
    // test can reuse the same keys.
    Exec(QStringLiteral("delete from TBL_TANILAR"));
    Exec(QStringLiteral("delete from TBL_HSTKABUL"));
    // Tests count the rows of this table for an admission or read its provision log whole, so
    // entries left by an earlier test would change their results.
    Exec(QStringLiteral("delete from TBL_CHANGE_LOG"));
    m_medula.ClearRequests();
    m_islemSeviyesi.clear();
    Cevapla({QStringLiteral("ok")});
    // Kind 0 is the ordinary user, who gets no question about a second provision but a refusal.
    // guards() sets kind 2 for its administrator rows, so the value is put back here.
    CurrentUser.UserType = 0;
    CurrentParam.OtomatikSiraVer = 0;
  }

  // The revisit question counts any admission of the patient in the ten days up to this one.
  void revisit_data()
  {
    QTest::addColumn<int>("gunFarki");  // the other admission's day, from this one's
    QTest::addColumn<QVariantMap>("diger");
    QTest::addColumn<bool>("soru");
    QTest::newRow("10 days before") << -10 << QVariantMap{} << true;
    // The other admission is at 23:00 and this one at 15:00, so on the same day it lies eight
    // hours later and still counts. The limit is therefore one of days, not of hours, and the
    // admission one day later is out.
    QTest::newRow("same day, other department") << 0 << QVariantMap{{QStringLiteral("BOLUM_REF"), 902}} << true;
    QTest::newRow("10 days before, cancelled") << -10 << QVariantMap{{QStringLiteral("DURUM"), 9}} << true;
    QTest::newRow("11 days before") << -11 << QVariantMap{} << false;
    QTest::newRow("later") << 1 << QVariantMap{} << false;
  }
  void revisit()
  {
    QFETCH(int, gunFarki);
    QFETCH(QVariantMap, diger);
    QFETCH(bool, soru);
    // A fixed date works because the ten days are counted back from this admission's day and not
    // from today: 10 November counts and 9 November does not.
    const QDate gun(2026, 11, 20);
    Admission(kAdmission, kHasta, QDateTime(gun, QTime(15, 0)));
    Admission(kAdmission + 1, kHasta, QDateTime(gun.addDays(gunFarki), QTime(23, 0)), diger);
    TFakePrompter p;
    auto f = Open(kAdmission);
    f->activateWindow();
    // F2 has to arrive as a shortcut, and Qt matches shortcuts in the active window, so the keys
    // must not be sent before the window is active.
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    // Typed, F2, and the user says No.
    p.Answers = {0};
    f->EditSevkNo->setFocus();
    QTest::keyClicks(f->EditSevkNo, QStringLiteral("S-1"));
    QTest::keyClick(f->EditSevkNo, Qt::Key_F2);
    const QString q = QStringLiteral("confirm: Bu hasta bu sağlık merkezine son 10 gün içerisinde ikinci kez geliyor. "
                                     "\r\rKayıt kabul edilsin mi?");
    QCOMPARE(p.Messages.contains(q), soru);
    // The refusal leaves the column empty, since "No" stops the save. Where the question is not
    // expected, the prepared answer is not needed and "S-1" is stored.
    QCOMPARE(H(QStringLiteral("SEVK_KAG_NO")).toString(), soru ? QString() : QStringLiteral("S-1"));
    // The ICD button saves without the question.
    p.Messages.clear();
    // After a refused save the box still holds "S-1". Selecting the text first makes the new keys
    // replace it; otherwise the stored value would become "S-1S-2".
    f->EditSevkNo->setFocus();
    f->EditSevkNo->selectAll();
    QTest::keyClicks(f->EditSevkNo, QStringLiteral("S-2"));
    QTest::mouseClick(f->findChild<QToolButton*>(QStringLiteral("cxDBButtonEdit1")), Qt::LeftButton);
    QVERIFY2(!p.Messages.contains(q), qPrintable(p.Messages.join('|')));
    QCOMPARE(H(QStringLiteral("SEVK_KAG_NO")).toString(), QStringLiteral("S-2"));
    // Besides saving, the ICD button leads to the diagnoses tab, so the record is stored before
    // the user starts on its diagnoses.
    QCOMPARE(f->PageControlIslem->currentWidget(), f->TabSheetTanilar);
    // Every save is in the history under the admission's key.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_CHANGE_LOG where TABLO_ADI = 'TBL_HSTKABUL' and TABLO_REF = ?"),
                   {kAdmission})
                 .toInt(),
             1);
  }

  // A save without a department stops at the check: the error is the last message and the column
  // behind the edited box stays null. The department is emptied by an update because Admission()
  // fills it by default.
  void noDepartment()
  {
    Admission(kAdmission, kHasta, QDateTime(kGun, QTime(9, 0)));
    Exec(QStringLiteral("update TBL_HSTKABUL set BOLUM_REF = null where REF = ?"), {kAdmission});
    TFakePrompter p;
    auto f = Open(kAdmission);
    Hastam3fYaz(f->EditSevkNo, QStringLiteral("S-1"));
    f->ActionKaydet->trigger();
    QVERIFY2(p.Last() == QStringLiteral("error: Bölüm seçili değil. Önce bölümü seçiniz."), qPrintable(p.Messages.join('|')));
    QVERIFY(H(QStringLiteral("SEVK_KAG_NO")).isNull());
  }

  // Bad input names its box by its caption and writes nothing.
  void badInput_data()
  {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("metin");
    QTest::addColumn<QString>("alan");
    QTest::newRow("over-long referral number") << "EditSevkNo" << QString(25, QLatin1Char('9')) << "'Sevk Kağıdı Trh/No'";
    QTest::newRow("book number not a number") << "EditDEFTER_KAYIT_NO"
                                              << "on iki"
                                              << "'Poliklinik Protokol'";
  }
  void badInput()
  {
    QFETCH(QString, editor);
    QFETCH(QString, metin);
    QFETCH(QString, alan);
    Admission(kAdmission, kHasta, QDateTime(kGun, QTime(9, 0)));
    TFakePrompter p;
    auto f = Open(kAdmission);
    Hastam3fYaz(f->findChild<QLineEdit*>(editor), metin);
    // A second, valid edit in another box. If OZEL_KOD is still null afterwards, the refused save
    // wrote nothing of the record, not merely nothing of the faulty column.
    Hastam3fYaz(f->EditOzelKod, QStringLiteral("G1"));
    f->ActionKaydet->trigger();
    QVERIFY2(p.Last().startsWith(QLatin1String("error: ")) && p.Last().contains(alan, Qt::CaseInsensitive), qPrintable(p.Last()));
    QVERIFY(H(QStringLiteral("OZEL_KOD")).isNull());
  }

  // The protocol book: per doctor and calendar year, from the row of the latest day.
  void bookNumber_data()
  {
    QTest::addColumn<int>("yil");            // this admission's year, from this one
    QTest::addColumn<QStringList>("diger");  // "doctor,days back,number|null"
    QTest::addColumn<int>("no");
    // Going back the day of the year plus three days always lands in the previous year. On day 100
    // it is 103 days back, 28 December, so the 7 found there does not count and the book starts at
    // 1.
    QTest::newRow("first of the year") << 0 << QStringList{QStringLiteral("901,%1,7").arg(kGun.dayOfYear() + 3)} << 1;
    QTest::newRow("other doctor") << 0 << QStringList{QStringLiteral("902,0,30"), QStringLiteral("901,0,4")} << 5;
    // The row with an empty number shares the latest day with number 5 and must not hide it, so
    // the result is 6. Yesterday's 9 is larger but belongs to an earlier day.
    QTest::newRow("same day with an empty number")
        << 0 << QStringList{QStringLiteral("901,1,9"), QStringLiteral("901,0,5"), QStringLiteral("901,0,null")} << 6;
    QTest::newRow("latest day, not largest number")
        << 0 << QStringList{QStringLiteral("901,2,20"), QStringLiteral("901,0,3")} << 4;
    // This admission is dated 30 December of last year. The row with 40 falls on 21 December of
    // that year and gives 41, while today's row with 3 belongs to another calendar year and is
    // left out.
    QTest::newRow("last year") << -1 << QStringList{QStringLiteral("901,%1,40").arg(kGun.dayOfYear() + 10), QStringLiteral("901,0,3")}
                               << 41;
  }
  void bookNumber()
  {
    QFETCH(int, yil);
    QFETCH(QStringList, diger);
    QFETCH(int, no);
    int ref = kAdmission + 10;
    for (const QString& d : diger) {
      const QStringList p = d.split(',');
      // The admissions belong to another patient, kTelsiz, so the expected numbers show that the
      // book follows the doctor and not the patient. An entry such as "901,2,20" means doctor 901,
      // two days ago, number 20.
      Admission(++ref, kTelsiz, QDateTime(kGun.addDays(-p[1].toInt()), QTime(8, 0)),
                {{QStringLiteral("DOKTOR_REF"), p[0].toInt()},
                 {QStringLiteral("DEFTER_KAYIT_NO"), p[2] == QLatin1String("null") ? QVariant(QMetaType(QMetaType::Int)) : p[2].toInt()}});
    }
    const QDate gun = yil == 0 ? kGun : QDate(kGun.year() - 1, 12, 30);
    Admission(kAdmission, kHasta, QDateTime(gun, QTime(9, 0)));
    TFakePrompter p;
    auto f = Open(kAdmission);
    // The action first puts the number into the box; the save that follows stores it. Checking
    // both places tells a wrong number apart from a number that was lost on the way to the row.
    f->ActionDefterNo->trigger();
    QCOMPARE(f->EditDEFTER_KAYIT_NO->text(), QString::number(no));
    f->ActionKaydet->trigger();
    QCOMPARE(H(QStringLiteral("DEFTER_KAYIT_NO")).toInt(), no);
  }

  // The book number's statement is served by the doctor-and-day index.
  void bookNumberIndex()
  {
    // "set local" lasts until the end of the transaction, so the rollback below also puts the
    // planner's setting back for the tests that follow.
    m_dm->StartTransaction();
    // On a table of a few rows PostgreSQL would normally prefer to read it whole. With that
    // discouraged, the plan shows whether an index fits the statement.
    Exec(QStringLiteral("set local enable_seqscan = off"));
    // The statement is written out here, so a change to the program's own query does not reach
    // this test by itself. Its order, latest day first and empty numbers last within a day, is
    // what bookNumber() checks by result.
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("explain select DEFTER_KAYIT_NO from TBL_HSTKABUL where DOKTOR_REF = 1 and TRH >= '2026-01-01' "
                       "and TRH < '2027-01-01' and REF <> 5 order by TRH desc, DEFTER_KAYIT_NO desc nulls last limit 1"));
    QStringList plan;
    while (q.next())
      plan << q.value(0).toString();
    m_dm->RollbackTransaction();
    QVERIFY2(plan.join('\n').contains(QStringLiteral("tbl_hstkabul_idx12")), qPrintable(plan.join('\n')));
  }

  // Choosing the social security stores it at once and sets the provision's state.
  void socialSecurityChoice()
  {
    // Starts from a social security without a MEDULA code, for which the provision action is
    // disabled, so that the change to enabled can be seen.
    Admission(kAdmission, kHasta, QDateTime(kGun, QTime(9, 0)), {{QStringLiteral("SOS_GUV_REF"), kUcretli}});
    TFakePrompter p;
    auto f = Open(kAdmission);
    QVERIFY(!f->ActionProvizyon->isEnabled());
    QComboBox* c = f->EditSosyalGuvenlikKurumu;
    // setCurrentIndex() does not emit activated(), which Qt sends for a choice made by the user,
    // so the signal is emitted by hand. No save is triggered afterwards: the row must already hold
    // the new value, and the record must still be open for editing.
    c->setCurrentIndex(c->findData(kSgk));
    emit c->activated(c->currentIndex());
    QCOMPARE(H(QStringLiteral("SOS_GUV_REF")).toInt(), kSgk);
    QVERIFY(f->ActionProvizyon->isEnabled());
    QCOMPARE(f->QueryF.State(), TDataSetState::dsEdit);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
  }

  // With OtomatikSiraVer at 1, opening alone fills the box: the doctor's last number that day is
  // 12, so the new admission shows 13. With it back at 0, the other admission shows its own stored
  // 12.
  void bookNumberAtShow()
  {
    Admission(kAdmission + 1, kHasta, QDateTime(kGun, QTime(8, 0)), {{QStringLiteral("DEFTER_KAYIT_NO"), 12}});
    Admission(kAdmission, kHasta, QDateTime(kGun, QTime(9, 0)));
    TFakePrompter p;
    CurrentParam.OtomatikSiraVer = 1;
    auto f = Open(kAdmission);
    QCOMPARE(f->EditDEFTER_KAYIT_NO->text(), QStringLiteral("13"));
    CurrentParam.OtomatikSiraVer = 0;
    auto g = Open(kAdmission + 1);
    QCOMPARE(g->EditDEFTER_KAYIT_NO->text(), QStringLiteral("12"));
  }

  // A centre that never chose "Klinik Sıra No" (its settings row leaves it empty) gives
  // the register number: the visit record shows it and the save stores it. A visit
  // without a department gets no number and no warning it did not ask for.
  void newCentreGivesTheRegisterNumber()
  {
    Exec(QStringLiteral("delete from TBL_PARAM"));
    Exec(QStringLiteral("insert into TBL_PARAM (UNVAN) values ('YENİ MERKEZ')"));
    TCurrentParam ayar = CurrentParam;
    ParametreYukle(m_dm->AppConnection, ayar);
    CurrentParam.OtomatikSiraVer = ayar.OtomatikSiraVer;
    Admission(kAdmission, kHasta, QDateTime(kGun, QTime(9, 0)));
    // An invalid QVariant stands for null and overrides the default department, which gives the
    // visit without a department.
    Admission(kAdmission + 1, kHasta, QDateTime(kGun, QTime(10, 0)), {{QStringLiteral("BOLUM_REF"), QVariant()}});
    TFakePrompter p;
    auto f = Open(kAdmission);
    QCOMPARE(f->EditDEFTER_KAYIT_NO->text(), QStringLiteral("1"));
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    f->EditSevkNo->setFocus();
    QTest::keyClicks(f->EditSevkNo, QStringLiteral("S-1"));
    QTest::keyClick(f->EditSevkNo, Qt::Key_F2);
    QCOMPARE(H(QStringLiteral("DEFTER_KAYIT_NO")).toInt(), 1);
    // The first form is destroyed and its messages cleared before the second opens, so a message
    // found later can come just from the second one.
    f.reset();
    p.Messages.clear();
    auto g = Open(kAdmission + 1);
    QCOMPARE(g->EditDEFTER_KAYIT_NO->text(), QString());
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
    // init() does not touch TBL_PARAM, so this test empties it before its own row goes in and
    // again at the end.
    Exec(QStringLiteral("delete from TBL_PARAM"));
  }

  // The patient's missing details are named, then the patient file opens.
  void missingData_data()
  {
    QTest::addColumn<int>("hasta");
    QTest::addColumn<QString>("mesaj");
    // An empty text means that neither a warning nor the patient file is expected. The patient
    // without a phone also lacks the second address line and the city, yet the message names just
    // the phone: EVADR1 alone is enough for the home address.
    QTest::newRow("everything there") << kHasta << "";
    QTest::newRow("no phone at all") << kTelsiz
                                     << "warning: Hastanın TELEFONU bilgisi girilmemiş. Lütfen o bilgileri tamamlayınız.";
    QTest::newRow("no name, no address") << kEksik
                                         << "warning: Hastanın ADI, EV ADRESİ bilgisi girilmemiş. Lütfen o bilgileri tamamlayınız.";
  }
  void missingData()
  {
    QFETCH(int, hasta);
    QFETCH(QString, mesaj);
    // The column is stored as null so that the form has something to fill from the patient's
    // EMEKLI, which is 2 for kHasta and 1 for the two others used here.
    Admission(kAdmission, hasta, QDateTime(kGun, QTime(9, 0)), {{QStringLiteral("MEDULA_CALISMA_DURUMU"), QVariant(QMetaType(QMetaType::Int))}});
    TFakePrompter p;
    QString acilan;
    // The patient file opens as a modal window inside Open(), which would not return until that
    // window closes. The handler must therefore be in place beforehand; it notes the class name
    // and then closes the window.
    if (!mesaj.isEmpty())
      OnModal([&acilan](QWidget* w) {
        acilan = w->metaObject()->className();
        w->close();
      });
    auto f = Open(kAdmission);
    QCOMPARE(p.Messages.value(0), mesaj);
    QCOMPARE(acilan, mesaj.isEmpty() ? QString() : QStringLiteral("TFormKimlikF"));
    // Empty columns of the admission take the patient's values, in edit only.
    const int emekli = Value(QStringLiteral("select EMEKLI from TBL_KIMLIK where REF = ?"), {hasta}).toInt();
    QCOMPARE(f->EditMEDULA_CALISMA_DURUMU->currentData().toInt(), emekli);
    QCOMPARE(f->EditAdi->text(), Value(QStringLiteral("select coalesce(ADI, '') from TBL_KIMLIK where REF = ?"), {hasta}).toString());
  }

  // The department's default diagnoses go in once, on the first opening of a new admission.
  void defaultDiagnoses()
  {
    Admission(kAdmission, kHasta, QDateTime(kGun, QTime(9, 0)), {{QStringLiteral("BOLUM_REF"), 903}});
    TFakePrompter p;
    {
      // The second argument marks the first opening of a new admission, which is when the defaults
      // are added. The block destroys this form before the second opening, which passes false and
      // must add nothing.
      auto f = Open(kAdmission, true);
      QCOMPARE(Value(QStringLiteral("select string_agg(I.KOD, ',' order by T.REF) from TBL_TANILAR T join TBL_ICD_KODLARI I "
                                    "on I.REF = T.ICD_REF where T.HSTKABUL_REF = ?"),
                     {kAdmission})
                   .toString(),
               QStringLiteral("A00,B01,C02"));
      // Physical therapy shows its two buttons.
      QVERIFY(f->ActionFtrPlanlama->isVisible());
    }
    auto g = Open(kAdmission, false);
    // This count does not join TBL_ICD_KODLARI, unlike the query above, so it would also show a
    // row added for the unknown Z99. Three rows mean that Z99 was skipped and that nothing was
    // added twice.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_TANILAR where HSTKABUL_REF = ?"), {kAdmission}).toInt(), 3);
    QCOMPARE(H(QStringLiteral("ICD_KODLARI")).toString(), QStringLiteral("A00, B01, C02"));
    QVERIFY(!p.Last().startsWith(QLatin1String("error")));
  }

  // The diagnoses list is made and read when its tab first shows; a save before that keeps the
  // admission's lists of codes as they are.
  void diagnosesWhenShown()
  {
    // The two lists match the diagnosis inserted below: B01 is the code of ICD_REF 902, and 7701
    // is the key of the diagnosis row. A save that rebuilt them from a list not yet read would
    // empty them.
    Admission(kAdmission, kHasta, QDateTime(kGun, QTime(9, 0)),
              {{QStringLiteral("ICD_KODLARI"), QStringLiteral("B01")}, {QStringLiteral("ICD_REFLERI"), QStringLiteral("7701")}});
    Exec(QStringLiteral("insert into TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF, TIP, BIRINCIL) values (7701, ?, 902, 2, 1)"),
         {kAdmission});
    TFakePrompter p;
    QStringList sent;
    // The recorder writes into the local list and is removed right after the opening, so it covers
    // just the statements sent by Open(). None of them may mention TBL_TANILAR.
    m_dm->SetStatementRecorder([&sent](const QString& s) { sent << s; });
    auto f = Open(kAdmission);
    m_dm->SetStatementRecorder({});
    QCOMPARE(sent.filter(QStringLiteral("TBL_TANILAR"), Qt::CaseInsensitive), QStringList{});
    QVERIFY(!f->FormTanilarG1);
    Hastam3fYaz(f->EditSevkNo, QStringLiteral("S-1"));
    QVERIFY(f->ActionKaydetExecute());
    QCOMPARE(H(QStringLiteral("SEVK_KAG_NO")).toString(), QStringLiteral("S-1"));
    QCOMPARE(H(QStringLiteral("ICD_KODLARI")).toString(), QStringLiteral("B01"));
    QCOMPARE(H(QStringLiteral("ICD_REFLERI")).toString(), QStringLiteral("7701"));
    // Shown, the list reads the admission's diagnoses.
    f->PageControlIslem->setCurrentWidget(f->TabSheetTanilar);
    auto* g = qobject_cast<TFormQueryG*>(f->FormTanilarG1);
    QVERIFY(g);
    QVERIFY(g->QueryG.Active());
    QCOMPARE(g->QueryG.RecordCount(), 1);
    QVERIFY(p.Messages.filter(QStringLiteral("error")).isEmpty());
  }

  void pastAdmissionReadOnly()
  {
    // The date does not make the record read-only; the third argument of Open() does. The same
    // admission opened below without it can take a provision.
    Admission(kAdmission, kHasta, QDateTime(kGun.addDays(-40), QTime(9, 0)));
    TFakePrompter p;
    auto f = Open(kAdmission, false, true);
    QVERIFY(!f->PageControlIslem->isEnabled());
    QVERIFY(!f->PanelUst->isEnabled());
    QVERIFY(!f->PageControlIslem->isTabVisible(f->PageControlIslem->indexOf(f->TabSheetGecmis)));
    QVERIFY(!f->ActionProvizyon->isEnabled());
    // An ordinary one shows "&Geçmiş" and can take a provision.
    TEkranYok takipYok({QStringLiteral("TFormTakipDuzeltF")});
    auto g = Open(kAdmission);
    QVERIFY(g->PageControlIslem->isTabVisible(g->PageControlIslem->indexOf(g->TabSheetGecmis)));
    QVERIFY(g->ActionProvizyon->isEnabled());
    QVERIFY(!g->ActionTakipGuncelle->isEnabled());  // its screen left out of the program
  }

  // The wire forms of the visit's request: everything from the stored rows.
  void wire_data()
  {
    QTest::addColumn<bool>("kds");
    QTest::addColumn<int>("hasta");
    QTest::addColumn<QVariantMap>("kolonlar");
    QTest::addColumn<QString>("golden");
    // Takes the phone, address and code from awkward rows: a mobile number that is an empty mask,
    // a social security with code SPAS and a provision type of 0.
    QTest::newRow("hastaKabul, SPAS, empty-mask phone, type 0")
        << false << kMaske
        << QVariantMap{{QStringLiteral("SOS_GUV_REF"), kSpas}, {QStringLiteral("MEDULA_PROV_TURU"), 0}, {QStringLiteral("MEDULA_TCKIMLIK"), Tc(423456781)}}
        << "hastaKabul_visit_request.xml";
    QTest::newRow("hastaKabulKimlikDogrulama, newborn, case date")
        << true << kHasta
        << QVariantMap{{QStringLiteral("MEDULA_YENIDOGAN_DTRH"), QDateTime(QDate(2026, 12, 1), QTime(0, 0))},
                       {QStringLiteral("MEDULA_YENIDOGAN_SIRA"), 2},
                       {QStringLiteral("MEDULA_ADLI_VAKA_TRH"), QDateTime(QDate(2026, 12, 2), QTime(0, 0))},
                       {QStringLiteral("MEDULA_ESKI_TAKIPNO"), QStringLiteral("E77")},
                       {QStringLiteral("MEDULA_ISTISNAI"), QStringLiteral("7")},
                       {QStringLiteral("MEDULA_TEDAVI_TIPI"), QStringLiteral("13")},
                       {QStringLiteral("MEDULA_TCKIMLIK"), Tc(123456781)}}
        << "hastaKabulKimlikDogrulama_visit_request.xml";
  }
  void wire()
  {
    QFETCH(bool, kds);
    QFETCH(int, hasta);
    QFETCH(QVariantMap, kolonlar);
    QFETCH(QString, golden);
    // The request is compared with a stored file, so the admission's date has to be fixed; today's
    // date would change the text each day.
    kolonlar.insert(QStringLiteral("TRH"), QDateTime(QDate(2026, 12, 10), QTime(0, 0)));
    // The empty date passed here has no effect, because the map carries TRH and Admission() lets
    // the extra columns override its defaults.
    Admission(kAdmission, hasta, QDateTime(), kolonlar);
    TFakePrompter p;
    auto f = Open(kAdmission);
    // Chosen from the provision button's drop-down with the keys.
    bool secildi = false;
    // Set before the click because the open menu runs its own event loop: the keys have to be sent
    // from inside it. One step down chooses hastaKabul, two choose hastaKabulKimlikDogrulama.
    QTimer::singleShot(0, f.get(), [&secildi, kds] {
      QWidget* menu = QApplication::activePopupWidget();
      QVERIFY(menu);
      for (int i = 0; i < (kds ? 2 : 1); ++i)
        QTest::keyClick(menu, Qt::Key_Down);
      // A failed QVERIFY inside the lambda leaves just the lambda. The flag tells the test itself
      // that the keys were sent, and it is set before Return closes the menu and starts the call.
      secildi = true;
      QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(f->cxButton4, Qt::LeftButton);
    QVERIFY(secildi);
    QCOMPARE(m_medula.Requests().size(), 1);
    SOAP_GOLDEN(golden, m_medula.Requests().last().body);
    QCOMPARE(m_medula.Requests().last().operation, kds ? QStringLiteral("hastaKabulKimlikDogrulama") : QStringLiteral("hastaKabul"));
    QCOMPARE(m_medula.Requests().last().headers.value("authorization"),
             "Basic " + (QByteArray::number(kTesis) + ':' + kSifre.toUtf8()).toBase64());
    // The log has both directions, without the password.
    const QStringList log = [&] {
      QStringList r;
      QSqlQuery q = m_dm->AppConnection.Exec(
          QStringLiteral("select SIL_ICERIK from TBL_CHANGE_LOG where TABLO_ADI = 'PROVIZYON_LOG' order by REF"));
      while (q.next())
        r << q.value(0).toString().mid(10);  // after the time and two blanks
      return r;
    }();
    // One call with one attempt gives two entries, the request and then the answer, in the order
    // of their keys.
    QCOMPARE(log.size(), 2);
    QVERIFY(log[0].startsWith(QStringLiteral("GÖNDERİLEN XML KODLARI\r\r")));
    QVERIFY(log[1].startsWith(QStringLiteral("CEVAP OLARAK GELEN XML KODLARI\r\n\r\n")));
    QVERIFY(!log.join(QString()).contains(QStringLiteral("gizli")));
    // The call was made with no transaction open, so waiting for the service holds no locks from
    // an open transaction.
    QCOMPARE(m_islemSeviyesi, QList<int>{0});
    QCOMPARE(H(QStringLiteral("MEDULA_TAKIP_NO")).toString(), QStringLiteral("TKP1"));
  }

  // At most three calls; the answer's codes through the MEDULA rule plus "1163".
  void answers_data()
  {
    QTest::addColumn<QStringList>("cevaplar");
    QTest::addColumn<int>("istek");
    QTest::addColumn<QString>("mesaj");     // the last thing said; empty: nothing
    QTest::addColumn<QVariant>("takip");    // MEDULA_TAKIP_NO after
    QTest::addColumn<QVariant>("basvuru");  // MEDULA_BASVURU_NO after
    const QVariant yok;
    QTest::newRow("0000") << QStringList{"ok"} << 1 << "" << QVariant("TKP1") << QVariant("BSV1");
    // Failed calls are repeated, up to three in all. The stored TKP3 and BSV3 come from the third
    // attempt, and since it succeeded nothing is said about the first two.
    QTest::newRow("two failures, then success") << QStringList{"fault", "fault", "ok"} << 3 << "" << QVariant("TKP3")
                                                << QVariant("BSV3");
    QTest::newRow("three failures") << QStringList{"fault"} << 3 << "error: Servis hatası 3" << yok << yok;
    QTest::newRow("9000") << QStringList{"9000"} << 1 << "warning: MEDULA: (9000) (İŞLEME DEVAM EDİLECEK) Mesaj 9000"
                          << QVariant("TKP1") << QVariant("BSV1");
    QTest::newRow("0008") << QStringList{"0008"} << 1 << "warning: MEDULA: (0008) (İŞLEME DEVAM EDİLECEK) Mesaj 0008"
                          << QVariant("TKP1") << QVariant("BSV1");
    // A bracketed number of five characters is taken as the follow-up number that already exists:
    // 12345 is stored in place of the answer's TKP1. No application number is stored with it,
    // which is why the message asks the user to read it separately.
    QTest::newRow("1163, five characters")
        << QStringList{"1163:Takip var [12345] kullanınız"} << 1
        << "info: Takip no güncellendi. Başvuru numarasının güncellenmesi için Medula gönderim ekranından \"Takip No Oku\" "
           "işlemi yapmalısınız."
        << QVariant("12345") << yok;
    // Ten characters do not fit that rule, so 1163 is handled as a plain warning and the answer's
    // own numbers are stored.
    QTest::newRow("1163, ten characters") << QStringList{"1163:Takip var [1234567890]"} << 1
                                          << "warning: MEDULA: (1163) (İŞLEME DEVAM EDİLECEK) Takip var [1234567890]"
                                          << QVariant("TKP1") << QVariant("BSV1");
    // A refusal is an answer, not a failed call, so it is not tried again: one request, an error
    // with the code, and no numbers stored. A code that is not a number ends the same way.
    QTest::newRow("1234") << QStringList{"1234"} << 1 << "error: MEDULA: (1234) Mesaj 1234" << yok << yok;
    QTest::newRow("not a number") << QStringList{"ABC"} << 1 << "error: MEDULA: (ABC) Mesaj ABC" << yok << yok;
  }
  void answers()
  {
    QFETCH(QStringList, cevaplar);
    QFETCH(int, istek);
    QFETCH(QString, mesaj);
    QFETCH(QVariant, takip);
    QFETCH(QVariant, basvuru);
    // The old follow-up number is set beforehand so that the check at the end can show that a new
    // provision leaves it as it was.
    Admission(kAdmission, kHasta, QDateTime(kGun, QTime(9, 0)), {{QStringLiteral("MEDULA_ESKI_TAKIPNO"), QStringLiteral("E1")}});
    Cevapla(cevaplar);
    TFakePrompter p;
    auto f = Open(kAdmission);
    f->ActionProvizyon->trigger();
    QCOMPARE(m_medula.Requests().size(), istek);
    // For a failed call the service's text is just searched for inside the message, while the
    // other rows compare the whole message.
    if (mesaj.startsWith(QLatin1String("error: Servis")))
      QVERIFY2(p.Last().startsWith(QLatin1String("error: ")) && p.Last().contains(QStringLiteral("Servis hatası 3")),
               qPrintable(p.Last()));
    else
      QCOMPARE(p.Last(), mesaj);
    QCOMPARE(H(QStringLiteral("MEDULA_TAKIP_NO")).toString(), takip.toString());
    QCOMPARE(H(QStringLiteral("MEDULA_BASVURU_NO")).toString(), basvuru.toString());
    // The provision time goes with the application number. It stays empty after a refusal and also
    // in the 1163 case, where a follow-up number was stored but no new provision was made.
    QCOMPARE(H(QStringLiteral("MEDULA_PROV_TRH")).isNull(), basvuru.isNull());
    // A stored follow-up number closes the plain provision action, while the KDS action stays open
    // so that the number can be asked for again; kdsAgain() uses this.
    if (!takip.isNull()) {
      // Locked: the provision fields and the department; the doctor stays open.
      QVERIFY(!f->EditSosyalGuvenlikKurumu->isEnabled());
      QVERIFY(!f->EditBolum->isEnabled());
      QVERIFY(!f->EditProvizyonTipi->isEnabled());
      QVERIFY(f->EditDoktor->isEnabled());
      QVERIFY(!f->ActionProvizyon->isEnabled());
      QVERIFY(f->ActionProvizyonKDS->isEnabled());
      QVERIFY(f->cxButton4->isEnabled());
    }
    if (!basvuru.isNull())
      QCOMPARE(H(QStringLiteral("MEDULA_ESKI_TAKIPNO")).toString(), QStringLiteral("E1"));
  }

  // The checks before the call.
  void guards_data()
  {
    QTest::addColumn<int>("sosGuv");
    QTest::addColumn<int>("gelNeden");
    QTest::addColumn<int>("kullanici");  // UserType
    QTest::addColumn<int>("dakika");     // minutes since the other admission's provision; -1: none
    QTest::addColumn<bool>("kendisi");   // that provision is this admission's own
    QTest::addColumn<QList<int>>("onay");
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<int>("istek");
    const QString soru = QStringLiteral("confirm: Aynı kişi için 15 dakika içerisinde 2. kez provizyon alıyorsunuz. "
                                        "\rTekrar tekrar provizyon almak istediğinize emin misiniz?");
    QTest::newRow("no MEDULA code") << kUcretli << 0 << 0 << -1 << false << QList<int>{}
                                    << "error: Bu sosyal güvence türü için provizyon alamazsınız!" << 0;
    // A reason-for-visit value of 1 is refused with the same message as a missing MEDULA code,
    // even though SGK has one.
    QTest::newRow("control visit") << kSgk << 1 << 0 << -1 << false << QList<int>{}
                                   << "error: Bu sosyal güvence türü için provizyon alamazsınız!" << 0;
    // Inside 15 minutes the kind of user decides: kind 0 is refused, kind 2 is asked and goes on
    // with "Yes". At 16 minutes, or when the provision is this admission's own, neither a refusal
    // nor a question appears.
    QTest::newRow("5 minutes, user") << kSgk << 0 << 0 << 5 << false << QList<int>{}
                                     << "error: Aynı kişi için 15 dakika geçmeden 2. kez provizyon alamazsınız!" << 0;
    QTest::newRow("5 minutes, administrator, Yes") << kSgk << 0 << 2 << 5 << false << QList<int>{1} << soru << 1;
    QTest::newRow("5 minutes, administrator, No") << kSgk << 0 << 2 << 5 << false << QList<int>{0} << soru << 0;
    QTest::newRow("16 minutes") << kSgk << 0 << 0 << 16 << false << QList<int>{} << "" << 1;
    QTest::newRow("its own provision") << kSgk << 0 << 0 << 5 << true << QList<int>{} << "" << 1;
  }
  void guards()
  {
    QFETCH(int, sosGuv);
    QFETCH(int, gelNeden);
    QFETCH(int, kullanici);
    QFETCH(int, dakika);
    QFETCH(bool, kendisi);
    QFETCH(QList<int>, onay);
    QFETCH(QString, mesaj);
    QFETCH(int, istek);
    QVariantMap k{{QStringLiteral("SOS_GUV_REF"), sosGuv}, {QStringLiteral("GEL_NEDEN"), gelNeden}};
    // 5 minutes gives a time 300 seconds ago. For -1 the result would lie in the future, but it is
    // not used, since both uses below require a value of zero or more.
    const QDateTime prov = QDateTime::currentDateTime().addSecs(-60 * dakika);
    if (dakika >= 0 && kendisi)
      k.insert(QStringLiteral("MEDULA_PROV_TRH"), prov);
    Admission(kAdmission, kHasta, QDateTime(kGun, QTime(9, 0)), k);
    if (dakika >= 0 && !kendisi)  // closed admissions count too
      Admission(kAdmission + 1, kHasta, QDateTime(kGun, QTime(8, 0)),
                {{QStringLiteral("MEDULA_PROV_TRH"), prov}, {QStringLiteral("DURUM"), 1}});
    CurrentUser.UserType = quint8(kullanici);
    TFakePrompter p;
    auto f = Open(kAdmission);
    p.Answers = onay;
    // The method is called directly instead of triggering the action, because the action is
    // disabled for a social security without a MEDULA code and trigger() would then do nothing.
    // The form lives in this thread, so the lambda has finished when the checks below run.
    QMetaObject::invokeMethod(f.get(), [&] { f->ActionProvizyonExecute(false); });
    QVERIFY2(p.Messages.value(0) == mesaj, qPrintable(p.Messages.join('|')));
    QCOMPARE(m_medula.Requests().size(), istek);
  }

  // "Takip No Al (KDS)" asks again for an admission with a follow-up number.
  void kdsAgain()
  {
    // The request must carry the old follow-up number, E77, and not the current OLD1. The answer's
    // numbers then replace OLD1 and OLDB, while E77 stays.
    Admission(kAdmission, kHasta, QDateTime(kGun, QTime(9, 0)),
              {{QStringLiteral("MEDULA_TAKIP_NO"), QStringLiteral("OLD1")},
               {QStringLiteral("MEDULA_BASVURU_NO"), QStringLiteral("OLDB")},
               {QStringLiteral("MEDULA_ESKI_TAKIPNO"), QStringLiteral("E77")}});
    TFakePrompter p;
    auto f = Open(kAdmission);
    QVERIFY(!f->ActionProvizyon->isEnabled());
    QVERIFY(!f->EditSosyalGuvenlikKurumu->isEnabled());
    f->ActionProvizyonKDS->trigger();
    QCOMPARE(m_medula.Requests().size(), 1);
    QVERIFY(m_medula.Requests().last().body.contains("<takipNo>E77</takipNo>"));
    QCOMPARE(H(QStringLiteral("MEDULA_TAKIP_NO")).toString(), QStringLiteral("TKP1"));
    QCOMPARE(H(QStringLiteral("MEDULA_BASVURU_NO")).toString(), QStringLiteral("BSV1"));
    QCOMPARE(H(QStringLiteral("MEDULA_ESKI_TAKIPNO")).toString(), QStringLiteral("E77"));
  }

  // "Güncelle" hands the admission's numbers to the real follow-up update screen, found by name:
  // its number boxes and its two choice lists.
  void followUpUpdate()
  {
    QStringList alinan;
    // The handler is set before the action is triggered, because the screen is modal and would
    // hold the test until it closes. It collects the values in the order compared below:
    // application number, follow-up number, treatment type, provision type.
    OnModal([&alinan](QWidget* w) {
      QCOMPARE(QString::fromLatin1(w->metaObject()->className()), QStringLiteral("TFormTakipDuzeltF"));
      for (const char* n : {"EditBasvuruNo", "EditTakipNo"})
        alinan << w->findChild<QLineEdit*>(QLatin1String(n))->text();
      for (const char* n : {"EditTedaviTipi", "EditProvizyonTipi"})
        alinan << w->findChild<QComboBox*>(QLatin1String(n))->currentText();
      // Leaving the screen without accepting must change nothing, which the final check of T55
      // confirms.
      qobject_cast<QDialog*>(w)->reject();
    });
    Admission(kAdmission, kHasta, QDateTime(kGun, QTime(9, 0)),
              {{QStringLiteral("MEDULA_TAKIP_NO"), QStringLiteral("T55")}, {QStringLiteral("MEDULA_BASVURU_NO"), QStringLiteral("B55")}, {QStringLiteral("MEDULA_PROV_TURU"), 3}, {QStringLiteral("MEDULA_TEDAVI_TIPI"), QStringLiteral("2")}});
    TFakePrompter p;
    auto f = Open(kAdmission);
    QVERIFY(f->ActionTakipGuncelle->isEnabled());
    f->ActionTakipGuncelle->trigger();
    QCOMPARE(alinan, (QStringList{QStringLiteral("B55"), QStringLiteral("T55"), QStringLiteral("2 : Fiziksel tedavi ve rehabilitasyon"),
                                  QStringLiteral("A: Acil")}));
    QCOMPARE(H(QStringLiteral("MEDULA_TAKIP_NO")).toString(), QStringLiteral("T55"));
  }

  // A new admission saved on the screen takes its provision after the commit.
  void newAdmission()
  {
    TFakePrompter p;
    // Open() is not used because it needs the key of a stored admission. Here the record begins
    // with YeniKayitAc() and gets its key from the save.
    auto f = std::make_unique<TFormHastaM3F>(nullptr, m_dm.get());
    f->YeniKayitAc();
    // The fields are set on the record before show(), as they would be by whoever starts the new
    // admission. The tabs below stay disabled until the save, since nothing could yet refer to the
    // admission by key.
    f->QueryF.FieldByName(QStringLiteral("KIMLIK_REF")).SetValue(kHasta);
    f->QueryF.FieldByName(QStringLiteral("BOLUM_REF")).SetValue(901);
    f->QueryF.FieldByName(QStringLiteral("DOKTOR_REF")).SetValue(901);
    f->QueryF.FieldByName(QStringLiteral("SOS_GUV_REF")).SetValue(kSgk);
    f->QueryF.FieldByName(QStringLiteral("ICD_KODLARI")).SetValue(QStringLiteral("A00"));
    f->show();
    QVERIFY(!f->PageControlIslem->isEnabled());
    QVERIFY(f->ActionKaydetExecute());
    const int ref = f->SonKayitRef;
    QVERIFY(ref > 0);
    // The diagnoses list was never shown: the save leaves the codes it did not read.
    QCOMPARE(H(QStringLiteral("ICD_KODLARI"), ref).toString(), QStringLiteral("A00"));
    // The level is 0 although the save itself writes to the database: the call comes after the
    // commit, so a slow or failing service neither holds the transaction open nor undoes the
    // admission.
    QCOMPARE(m_islemSeviyesi, QList<int>{0});
    QCOMPARE(H(QStringLiteral("MEDULA_TAKIP_NO"), ref).toString(), QStringLiteral("TKP1"));
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_CHANGE_LOG where TABLO_ADI = 'TBL_HSTKABUL' and TABLO_REF = ?"), {ref})
                 .toInt(),
             1);
    // After saving, the form goes on with the same record in edit state, and the tabs become
    // usable.
    QCOMPARE(f->QueryF.State(), TDataSetState::dsEdit);
    QVERIFY(f->PageControlIslem->isEnabled());
  }

  // The record's work without its window, on the rows it reads: the patient's file filling the
  // admission's empty columns and naming what it lacks, the doctor's book, the revisit count,
  // the department's defaults, the checks before a provision, its request and its answers
  // written to the admission row.
  void workWithoutWindow()
  {
    using namespace HastaM3Islem;
    // A day in the middle of the year keeps the admissions 3 and 12 days earlier in the same
    // calendar year whenever the test runs; near 1 January they would fall out of the doctor's
    // book.
    const QDate gun(kGun.year(), 6, 15);
    Admission(kAdmission, kMaske, QDateTime(gun, QTime(9, 0)),
              {{QStringLiteral("MEDULA_CALISMA_DURUMU"), QVariant()}, {QStringLiteral("MEDULA_ESKI_TAKIPNO"), QStringLiteral("E5")}});
    Admission(kAdmission + 1, kMaske, QDateTime(gun.addDays(-3), QTime(9, 0)), {{QStringLiteral("DEFTER_KAYIT_NO"), 7}});
    Admission(kAdmission + 2, kMaske, QDateTime(gun.addDays(-12), QTime(9, 0)), {{QStringLiteral("DEFTER_KAYIT_NO"), 30}});
    auto kabul = m_dm->CloneQuery(m_dm->HstKabul, QStringLiteral("REF = :K"), QString(), {{QStringLiteral("K"), kAdmission}});
    // Makes a read-only query for any statement and leaves opening it to the caller, who may first
    // have to set a parameter.
    auto tablo = [this](const QString& sql) {
      auto q = std::make_unique<TKorQuery>();
      q->Connection = &m_dm->AppConnection;
      q->ReadOnly = true;
      q->SQL = sql;
      return q;
    };
    auto kimlik = tablo(KimlikSql());
    for (const auto& [hasta, uyari] :
         {std::pair{kHasta, QString()}, std::pair{kTelsiz, QStringLiteral("Hastanın TELEFONU bilgisi girilmemiş. Lütfen o bilgileri tamamlayınız.")},
          std::pair{kEksik, QStringLiteral("Hastanın ADI, EV ADRESİ bilgisi girilmemiş. Lütfen o bilgileri tamamlayınız.")}}) {
      // The query is closed before its parameter changes and opened again, so each pass reads the
      // row of its own patient.
      kimlik->Close();
      kimlik->SetParam(QStringLiteral("KIMLIKREF"), hasta);
      kimlik->Open();
      QCOMPARE(EksikKimlikUyarisi(*kimlik), uyari);
    }
    kimlik->Close();
    kimlik->SetParam(QStringLiteral("KIMLIKREF"), kMaske);
    kimlik->Open();
    // The record must be in edit state first, because the next call writes into its fields. These
    // edits stay in memory and are dropped by Cancel() further down.
    kabul->Edit();
    KimliktenTamamla(*kabul, *kimlik);
    QCOMPARE(kabul->FieldByName(QStringLiteral("MEDULA_TCKIMLIK")).AsString(), Tc(423456781));
    QCOMPARE(kabul->FieldByName(QStringLiteral("MEDULA_CALISMA_DURUMU")).AsInteger(), 1);
    QCOMPARE(kabul->FieldByName(QStringLiteral("SOS_GUV_REF")).AsInteger(), kSgk);

    // The doctor's book follows his latest admission of the year; the revisit counts ten days.
    QCOMPARE(DefterNoVer(*m_dm, *kabul), std::optional<int>(8));
    QCOMPARE(kabul->FieldByName(QStringLiteral("DEFTER_KAYIT_NO")).AsInteger(), 8);
    QCOMPARE(TekrarGelisSayisi(*m_dm, *kabul), 1);
    // Without a department no number is given and nothing is returned. The department is put back
    // right after, as later steps use the same record.
    kabul->FieldByName(QStringLiteral("BOLUM_REF")).Clear();
    QCOMPARE(DefterNoVer(*m_dm, *kabul), std::nullopt);
    kabul->FieldByName(QStringLiteral("BOLUM_REF")).SetValue(901);

    // The department's defaults: its diagnoses, the control service on a follow-up of an older one.
    QCOMPARE(VarsayilanIcdKodlari(QStringLiteral(" a00 ; B01, C02 ,Z99")),
             (QStringList{QStringLiteral("a00"), QStringLiteral("B01"), QStringLiteral("C02"), QStringLiteral("Z99")}));
    auto bolum = tablo(QStringLiteral("select 11 as HIZMET_REF, 12 as KONTROL_HIZMET_REF, '1800' as MEDULA_BRANS_KODU"));
    bolum->Open();
    // The old follow-up number E5 makes this a follow-up, so the control service 12 is chosen. A
    // value of one blank counts as no number and gives the ordinary service 11.
    QCOMPARE(VarsayilanHizmet(*bolum, *kabul), 12);
    QVERIFY(FizikTedaviBolumu(*bolum));
    kabul->FieldByName(QStringLiteral("MEDULA_ESKI_TAKIPNO")).SetValue(QStringLiteral(" "));
    QCOMPARE(VarsayilanHizmet(*bolum, *kabul), 11);
    kabul->FieldByName(QStringLiteral("MEDULA_ESKI_TAKIPNO")).SetValue(QStringLiteral("E5"));

    // The checks: a social security without a MEDULA code is refused; a provision of the patient
    // ten minutes ago only a user of kind 2 takes again, after the question.
    auto sosyal = tablo(SosyalGuvenceSql());
    const QDateTime simdi = QDateTime::currentDateTime();
    // False means that the call may go on without a question. True, expected below for user kind
    // 2, means that the question has to be asked first. Refusals are thrown as EKorError.
    QCOMPARE(ProvizyonOnKontrol(*m_dm, *kabul, *sosyal, 0, simdi), false);
    QCOMPARE(MedulaKodu(*sosyal, *kabul), QStringLiteral("1"));
    QVERIFY(!ProvizyonKilitli(QStringLiteral("1"), *kabul));
    // 600 seconds is ten minutes, inside the limit of 15. The current time is passed in as an
    // argument, so the distance stays exact however long the test takes.
    Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_PROV_TRH = ? where REF = ?"), {simdi.addSecs(-600), kAdmission + 1});
    QCOMPARE(ProvizyonOnKontrol(*m_dm, *kabul, *sosyal, 2, simdi), true);
    // The second case uses kind 2 on purpose: the right to repeat a provision does not help when
    // the social security has no MEDULA code.
    for (const auto& [sosGuv, tur, mesaj] :
         {std::tuple{kSgk, 0, QStringLiteral("Aynı kişi için 15 dakika geçmeden 2. kez provizyon alamazsınız!")},
          std::tuple{kUcretli, 2, QStringLiteral("Bu sosyal güvence türü için provizyon alamazsınız!")}}) {
      kabul->FieldByName(QStringLiteral("SOS_GUV_REF")).SetValue(sosGuv);
      try {
        ProvizyonOnKontrol(*m_dm, *kabul, *sosyal, tur, simdi);
        QFAIL("not refused");
      } catch (const EKorError& e) {
        QCOMPARE(e.Message(), mesaj);
      }
    }
    kabul->FieldByName(QStringLiteral("SOS_GUV_REF")).SetValue(kSgk);

    // The request from the rows: the home phone for the empty-mask mobile, the address's parts.
    bolum = tablo(QStringLiteral("select * from TBL_BOLUM where REF = 901"));
    bolum->Open();
    QVERIFY(sosyal->Locate(QStringLiteral("REF"), kSgk));
    const Provizyon::TIstekBilgisi b = IstekBilgisi(*kabul, *sosyal, *bolum, *kimlik);
    QCOMPARE(b.MedulaKod, QStringLiteral("1"));
    QCOMPARE(b.BransKodu, QStringLiteral("1000"));
    // The mobile phone is an empty mask, so the home phone is used: "(0232) 444-55-66" is reduced
    // to its digits and loses the leading zero.
    QCOMPARE(b.Telefon, QStringLiteral("2324445566"));
    // The address joins its parts with blanks. The second address line is null but its separator
    // remains, hence the two blanks before the city.
    QCOMPARE(b.Adres, QStringLiteral("GAZİ MAH.  İZMİR"));
    const auto giris = Provizyon::Istek(*kabul, b);
    QCOMPARE(giris->hastaTCKimlikNo(), Tc(423456781));
    QCOMPARE(giris->takipNo(), QStringLiteral("E5"));

    // The answers written (not posted): success, a warning that goes on, "1163" naming the
    // follow-up MEDULA holds, and a refusal that writes nothing.
    auto cevap = [](const char* kod, const QString& mesaj) {
      auto c = std::make_unique<hastaKabulIslemleriWS::provizyonCevapDVO>();
      c->setSonucKodu(QString::fromLatin1(kod));
      c->setSonucMesaji(mesaj);
      c->setTakipNo(QStringLiteral("TKP9"));
      c->setHastaBasvuruNo(QStringLiteral("BSV9"));
      return c;
    };
    auto alan = [&kabul](const char* f) { return kabul->FieldByName(QLatin1String(f)).AsString(); };
    // Drops the unsaved edits of the steps above and returns to browse state, so the next check
    // proves that CevapYaz() itself puts the record into edit. The same is done before each
    // further answer, so that no answer starts from fields the last one wrote.
    kabul->Cancel();
    TProvizyonSonucu r = CevapYaz(*kabul, *giris, *cevap("1163", QStringLiteral("Takip var [12345] kullanınız")), simdi);
    QCOMPARE(kabul->State(), TDataSetState::dsEdit);
    QVERIFY(r.TakipGuncellendi);
    QCOMPARE(r.Uyari, QStringLiteral("MEDULA: (1163) (İŞLEME DEVAM EDİLECEK) Takip var [12345] kullanınız"));
    // Follow-up and application number are compared as one text; nothing after the slash means
    // that the application number stayed empty.
    QCOMPARE(alan("MEDULA_TAKIP_NO") + '/' + alan("MEDULA_BASVURU_NO"), QStringLiteral("12345/"));
    kabul->Cancel();
    r = CevapYaz(*kabul, *giris, *cevap("0000", QStringLiteral("Başarılı")), simdi);
    QVERIFY(!r.TakipGuncellendi);
    QCOMPARE(r.Uyari, QString());
    QCOMPARE(alan("MEDULA_TAKIP_NO") + '/' + alan("MEDULA_BASVURU_NO") + '/' + alan("MEDULA_ESKI_TAKIPNO"),
             QStringLiteral("TKP9/BSV9/E5"));
    QCOMPARE(kabul->FieldByName(QStringLiteral("MEDULA_PROV_TRH")).AsDateTime(), simdi);
    QVERIFY(ProvizyonKilitli(QStringLiteral("1"), *kabul));
    kabul->Cancel();
    r = CevapYaz(*kabul, *giris, *cevap("9000", QStringLiteral("Devam")), simdi);
    QCOMPARE(r.Uyari, QStringLiteral("MEDULA: (9000) (İŞLEME DEVAM EDİLECEK) Devam"));
    QCOMPARE(alan("MEDULA_TAKIP_NO"), QStringLiteral("TKP9"));
    kabul->Cancel();
    // The refusal is thrown before the record goes into edit: afterwards it is still in browse
    // state, and neither the fields nor the table hold a follow-up number. The caller therefore
    // has nothing to cancel.
    try {
      CevapYaz(*kabul, *giris, *cevap("1234", QStringLiteral("Red")), simdi);
      QFAIL("not refused");
    } catch (const EKorError& e) {
      QCOMPARE(e.Message(), QStringLiteral("MEDULA: (1234) Red"));
    }
    QCOMPARE(kabul->State(), TDataSetState::dsBrowse);
    QCOMPARE(alan("MEDULA_TAKIP_NO"), QString());
    // Read from the table, this also shows that the accepted answers above changed fields in
    // memory and were not posted.
    QVERIFY(H(QStringLiteral("MEDULA_TAKIP_NO")).toString().isEmpty());
  }
};

// The generated moc file is included below because a class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_MAIN(test_hastam3f)
#include "test_hastam3f.moc"
