#include "AnaMenu.h"
#include "ParaDurumu.h"
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "Yazim.h"
#include "OnModal.h"
#include "Medula3G.h"
#include "Medula3Islem.h"
#include "hastaKabulIslemleriWS.h"
#include "QueryF.h"
#include "ScreenRegistry.h"
#include "SoapLog.h"
#include "SoapStandIn.h"
#include "TestDatabase.h"
#include "Tuslar.h"
#include "TestSql.h"
#include "../webservices/SoapGolden.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QTabWidget>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <QTimer>

namespace {

const QString kKayitYolu = QStringLiteral("/medula/hastane/hizmetKayitIslemleriWS");
const QString kKabulYolu = QStringLiteral("/medula/hastane/hastaKabulIslemleriWS");

QStringList Medula3gReferanslar(const QByteArray& body)
{
  QStringList r;
  static const QRegularExpression re(QStringLiteral("<hizmetSunucuRefNo>([^<]*)</hizmetSunucuRefNo>"));
  for (auto it = re.globalMatch(QString::fromUtf8(body)); it.hasNext();)
    r << it.next().captured(1);
  return r;
}

// Builds the body of a successful answer: the operation's Response element, its Return element
// inside, and the given fields in that. The operation name must be the one the request used, since
// both element names are made from it.
QByteArray Sarmala(const char* op, const QByteArray& inner)
{
  return "<ns2:" + QByteArray(op) + "Response xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\"><" + QByteArray(op) + "Return>" +
         inner + "</" + QByteArray(op) + "Return></ns2:" + QByteArray(op) + "Response>";
}

}  // namespace

class TestMedula3G : public QObject, TTestSql {
  Q_OBJECT
  TSoapStandIn m_standIn;
  // The database server's date, not this machine's. Row dates are offsets from it, so "yesterday"
  // and "after today" mean the same to the fixtures and to the server.
  QDate m_bugun;
  // How the stand-in answers a registration: the references it refuses, with code and text.
  QSet<QString> m_ret;
  // Sent as the hataKodu of each refused reference. A test may change it, as the 1229 test does,
  // and init puts 1000 back.
  QString m_retKod = QStringLiteral("1000");
  QString m_retMesaj = QStringLiteral("Kural dışı işlem");
  std::function<void(int istek)> m_istekte;  // runs when a request arrives (its number from 1)
  QList<int> m_bekleme;
  // Requests are counted from 1, so 0 means that no request is answered with a fault.
  int m_hataliIstek = 0;  // this request is answered with a SOAP fault
  // Goes out with code 0000, so only when the request has no refused reference. A refusal replaces
  // it with a fixed text and code 9999.
  QString m_sonucMesaji = QStringLiteral("Kaydedildi");


  std::unique_ptr<TFormMedula3G> Ekran()
  {
    auto g = std::unique_ptr<TFormMedula3G>(qobject_cast<TFormMedula3G*>(TScreenRegistry::Create(QStringLiteral("TFormMedula3G"), nullptr)));
    // The waits are recorded instead of slept through. This keeps the tests quick and lets
    // fortyRowsGoInThreeRequests compare the exact pauses.
    g->BekleFn = [this](int ms) { m_bekleme << ms; };
    Ayarlar();
    return g;
  }

  // Writes to the global CurrentParam, so the values outlive the test. The password text matters:
  // followUpWireFormsAndCapture searches the log and the memo for it. The firm code is looked for
  // in the delete request as ktsHbysKodu.
  void Ayarlar()
  {
    CurrentParam.M3_HizmetKayitIslemleriWS = m_standIn.Url(kKayitYolu);
    CurrentParam.M3_HastaKabulIslemleriWS = m_standIn.Url(kKabulYolu);
    CurrentParam.M3_Tesis_Kodu = 11069941;
    CurrentParam.M3_Password = QStringLiteral("gizli");
    CurrentParam.SNet_FirmaKodu = QStringLiteral("HBYS-1");
  }

  QList<QByteArray> Istekler(const QString& op = QStringLiteral("hizmetKayit")) const
  {
    QList<QByteArray> r;
    for (const auto& q : m_standIn.Requests())
      if (q.operation == op)
        r << q.body;
    return r;
  }

  // A closed protocol with a follow-up number dated a few days back, and its service rows.
  void Protokol(int ref, int aktarim = 0, int gunOnce = 3)
  {
    // One moment serves as both admission and closing time. The follow-up and application numbers
    // are made from the key, so admission 201 gets T201 and B201, the texts the tests look for in
    // requests and logs. The patient, department, doctor and insurance with key 1 come from
    // initTestCase.
    const QDateTime trh(m_bugun.addDays(-gunOnce), QTime(10, 0));
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DURUM, SOS_GUV_REF, BOLUM_REF, DOKTOR_REF, KAPATMA_TRH, "
                        "MEDULA_TAKIP_NO, MEDULA_BASVURU_NO, MEDULA_AKTARIM) values (?, 1, ?, 1, 1, 1, 1, ?, ?, ?, ?)"),
         {ref, trh, trh, QStringLiteral("T%1").arg(ref), QStringLiteral("B%1").arg(ref), aktarim});
  }

  // Adds adet rows with consecutive keys from ilkRef, each dated gunOnce days back at 09:00. A
  // negative gunOnce lies in the future: -2 gives the day after tomorrow. The defaults make a row
  // that is ready to send, so a test names only the value that should make a difference.
  void Satirlar(int hstKabul, int ilkRef, int adet, int sinif = 19, int hizmet = 1, int durum = 1, int gunOnce = 1,
                const QString& islemDurum = QString())
  {
    // An empty islemDurum is bound as a null of string type, so the column holds no value at all
    // instead of an empty text.
    for (int i = 0; i < adet; ++i)
      Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_SINIF, HIZMET_REF, HIZMET_ACK, PERSONEL_REF, "
                          "BOLUM_REF, MIKTAR, FIYAT, TUTAR, MEDULA_DURUM, MEDULA_ISLEMDURUM) values (?, ?, ?, ?, ?, 'HİZMET', 1, 1, 1, 10, 10, ?, ?)"),
           {ilkRef + i, hstKabul, QDateTime(m_bugun.addDays(-gunOnce), QTime(9, 0)), sinif, hizmet, durum,
            islemDurum.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(islemDurum)});
  }

  // The screen shown and active, as its tab is for the user.
  std::unique_ptr<TFormMedula3G> Gosterilen()
  {
    // For tests that press keys or check the focus, which need an active window. The result is
    // null when the window does not become active in time, so callers check it before use.
    auto g = Ekran();
    g->show();
    g->activateWindow();
    if (!QTest::qWaitForWindowActive(g.get()))
      g.reset();
    return g;
  }
  // Types over a filter box; an empty text is Shift+Del, as the date boxes' hint says.
  static void Yaz(QLineEdit* e, const QString& t)
  {
    // Selecting everything first makes the typed text replace the old content instead of being
    // added to it. The keys go through the box, so its own key handling and conversion are tested
    // too.
    e->setFocus();
    e->selectAll();
    if (t.isEmpty())
      QTest::keyClick(e, Qt::Key_Delete, Qt::ShiftModifier);
    else
      TypeText(e, t);
    // The box must show exactly what was typed. On a mismatch the test is marked as failed, but
    // the macro returns only from this helper, not from the test that called it.
    QCOMPARE(e->text(), t);
  }

  // Reads the state of one service row. In these tests a row waits at 1, holds 3 after a refusal
  // and 5 once registered, and 10 is the state set by hand for "Gönderilmeyecek".
  int Durum(int ref) { return Value(QStringLiteral("select MEDULA_DURUM from TBL_ALINAN_HIZMET where REF = ?"), {ref}).toInt(); }

  // Lists the range and runs the registration on it. The call returns only when the batch has
  // ended, so requests and states can be compared straight after it. With tek set, the single-line
  // action runs, which works on AlinanHizmetRef, so that must be set beforehand.
  void Kaydet(TFormMedula3G& g, int ilk, int son, bool tek = false)
  {
    g.EditIlkProtokol->setText(QString::number(ilk));
    g.EditSonProtokol->setText(QString::number(son));
    // The list has to be loaded before the batch starts, because the batch works through the
    // listed protocols. With 201 to 203 listed, the stop message reads "1 / 3".
    g.ActionYenileExecute();
    g.ActionHizmetKaydiTopluExecute(tek ? g.ActionHizmetKaydiTek : g.ActionHizmetKaydiToplu);
  }

private Q_SLOTS:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QVERIFY(m_standIn.Start());
    m_dm = ListTestDM(QStringLiteral("test_medula3g"));
    m_bugun = m_dm->ServerDate().date();
    // Insurance 2 has no MEDULA code. Admission 108 belongs to it and is missing from every
    // expected list.
    Exec(QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO, MEDULA_KOD) values (1, 'SGK', 1, '1'), (2, 'ÖZEL', 2, NULL)"));
    Exec(QStringLiteral("insert into TBL_BOLUM (REF, ACK, MEDULA_BRANS_KODU, DOKTOR_REF) values (1, 'DAHİLİYE', '1500', 1), (2, 'GÖZ', '2400', 1)"));
    Exec(QStringLiteral("insert into TBL_PERSONEL (REF, ADISOYADI, SOYADI, SICILNO) values (1, 'AHMET', 'YILMAZ', 'DR111')"));
    // The identity numbers are chosen for the name filter: one begins with 12345, one with 2, and
    // the third with 0, which the filter must not take for an identity number. The names carry the
    // Turkish letters that test upper-casing.
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, ADI, SOYADI, TCKIMLIK, SOS_GUV_REF) values (1, 'İSMAİL', 'ŞİMŞEK', '12345678901', 1), "
                        "(2, 'IŞIL', 'ÇAĞLAR', '22345678901', 1), (3, 'AY', 'KAYA', '02345678901', 1)"));
    Exec(QStringLiteral("insert into TBL_ICD_KODLARI (REF, KOD, ACK) values (1, 'J06.9', 'AKUT ÜSYE')"));
    // Service 3 requires a report number, which reportNumberStopsTheRequest leaves out. Service 4
    // gets no row in TBL_ILAC_TANIM, so it is the unknown drug of unknownDrugTakesAPlace.
    Exec(QStringLiteral("insert into TBL_HIZMET (REF, KOD, ACK, RAPOR_NO_GEREKLI) values (1, '530.100', 'DİĞER İŞLEM', 0), "
                        "(2, '520.030', 'MUAYENE', 0), (3, '700.100', 'RAPORLU İŞLEM', 1), (4, '999', 'BİLİNMEYEN İLAÇ', 0), "
                        "(5, '530.200', 'KONSÜLTASYON', 0)"));

    // The list's fixture: kinds, names, dates and colours.
    const QDateTime trh(m_bugun.addDays(-10), QTime(10, 0));
    // Admission 101 is closed at 23:30, so a filter whose first and last day are both this date
    // finds it only if the last day is taken to its end.
    const QDateTime gunSonu(m_bugun.addDays(-5), QTime(23, 30));
    // Admission 104 is dated 2008, so it is found only when the first-date box is empty.
    const QDateTime eski(QDate(2008, 1, 1), QTime(10, 0));
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DURUM, SOS_GUV_REF, BOLUM_REF, KAPATMA_TRH, MEDULA_TAKIP_NO, "
                        "MEDULA_AKTARIM, MEDULA_TEDAVI_TURU, MEDULA_ESKI_TAKIPNO) values "
                        "(101, 1, ?, 1, 1, 1, ?, 'T101', 0, 3, NULL), (102, 2, ?, 1, 1, 2, ?, 'T102', 1, 3, 'E1'), "
                        "(103, 3, ?, 1, 1, 1, ?, 'T103', 3, 1, NULL), (104, 1, ?, 1, 1, 1, ?, NULL, 0, 1, NULL), "
                        "(105, 2, ?, 0, 1, 1, NULL, 'T105', 0, 1, NULL), (106, 1, ?, 1, 1, 1, ?, 'T106', 2, 1, NULL), "
                        "(107, 1, ?, 1, 1, 1, ?, 'T107', 9, 1, NULL), (108, 1, ?, 1, 2, 1, ?, NULL, 0, 1, NULL)"),
         {trh, gunSonu, trh, trh, trh, trh, eski, eski, trh, trh, trh, trh, trh, trh, trh});
    // Runs while only 101 to 108 exist, so it touches just the fixture: each gets the doctor and
    // an application number made from its key, such as B101.
    Exec(QStringLiteral("update TBL_HSTKABUL set DOKTOR_REF = 1, MEDULA_BASVURU_NO = 'B' || REF"));

    // Answers every registration request. The hook runs first, so a test can read the database
    // while the request is still open, or change the refused set and have that change count in
    // this same answer. The fault comes next and replaces the whole answer, so none of that
    // request's references is confirmed.
    m_standIn.AnswerWith(QStringLiteral("hizmetKayit"), [this](const TSoapStandIn::TRequest& r) {
      if (m_istekte)
        m_istekte(int(Istekler().size()));
      if (int(Istekler().size()) == m_hataliIstek)
        return QByteArray("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Sunucu hatası</faultstring>"
                          "</SOAP-ENV:Fault>");
      QByteArray ic;
      bool ret = false;
      // Each reference is answered on its own, so one answer can confirm some rows and refuse
      // others. The number given to an accepted row is S plus the reference without its first
      // letter: H0000000040 becomes S0000000040.
      for (const QString& ref : Medula3gReferanslar(r.body)) {
        if (m_ret.contains(ref)) {
          ret = true;
          ic += "<hataliKayitlar><hataKodu>" + m_retKod.toUtf8() + "</hataKodu><hataMesaji>" + m_retMesaj.toUtf8() +
                "</hataMesaji><hizmetSunucuRefNo>" + ref.toUtf8() + "</hizmetSunucuRefNo></hataliKayitlar>";
        } else {
          ic += "<islemBilgileri><hizmetSunucuRefNo>" + ref.toUtf8() + "</hizmetSunucuRefNo><islemSiraNo>S" +
                ref.mid(1).toUtf8() + "</islemSiraNo></islemBilgileri>";
        }
      }
      // A single refused reference turns the overall code to 9999, even though the other rows in
      // the same answer are confirmed.
      ic += ret ? "<sonucKodu>9999</sonucKodu><sonucMesaji>Hatalı kayıtlar var</sonucMesaji>"
                : "<sonucKodu>0000</sonucKodu><sonucMesaji>" + m_sonucMesaji.toUtf8() + "</sonucMesaji>";
      return Sarmala("hizmetKayit", ic);
    });
  }

  // QtTest calls this before each test function and before each data row, so no row of a
  // data-driven test sees the requests, prompt settings or service rows of the one before.
  void init()
  {
    m_standIn.ClearRequests();
    m_ret.clear();
    m_retKod = QStringLiteral("1000");
    m_retMesaj = QStringLiteral("Kural dışı işlem");
    m_istekte = {};
    m_hataliIstek = 0;
    m_sonucMesaji = QStringLiteral("Kaydedildi");
    m_bekleme.clear();
    CurrentUser.UserType = 2;
    if (m_dm) {
      Exec(QStringLiteral("delete from TBL_TANILAR"));
      Exec(QStringLiteral("delete from TBL_ALINAN_HIZMET"));
      Exec(QStringLiteral("delete from TBL_CHISLEM"));
      // Spares the fixture admissions and removes what Protokol added. Patients are not cleared
      // here, so tests that create one delete it themselves.
      Exec(QStringLiteral("delete from TBL_HSTKABUL where REF >= 200"));
      // Emptied each time so that the drug added by everyEntryKindAsBuilt cannot make a drug known
      // to a later test.
      Exec(QStringLiteral("delete from TBL_ILAC_TANIM"));
    }
  }

  // ---- the list ----------------------------------------------------------------------

  void recordKinds_data()
  {
    // The kind is the value the list must hold after typing, and typed is just enough text to
    // reach the entry. An empty text leaves the list as the screen opens it. Admission 105 is
    // still open and appears under no kind.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");  // what chooses it in the list
    QTest::addColumn<QStringList>("refs");
    QTest::newRow("Tüm Kayıtlar") << 0 << "" << QStringList{"101", "102", "103", "106", "107"};
    QTest::newRow("Yeni") << 1 << "Hizmet" << QStringList{"101"};
    QTest::newRow("Faturalanacak") << 2 << "Faturalanacak" << QStringList{"102"};
    QTest::newRow("Faturalanmış") << 4 << "Faturalanmış" << QStringList{"103"};
    QTest::newRow("Provizyon alınmamış, before 2009 too") << 5 << "Provizon" << QStringList{"104"};
    QTest::newRow("Hatalı") << 6 << "Hatalı" << QStringList{"106"};
    QTest::newRow("Faturalanmayacak") << 9 << "Faturalanmay" << QStringList{"107"};
  }

  // Shift+Del empties the first date, the last number is typed and Enter lists; a kind
  // chosen by typing in its list lists again.
  void recordKinds()
  {
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QStringList, refs);
    TFakePrompter p;
    auto g = Gosterilen();
    QVERIFY(g);
    // Without emptying this date, admission 104 from 2008 would not be listed. The upper limit of
    // 199 typed next keeps the result to the fixture admissions.
    Yaz(g->EditIlkProtTrh, QString());
    Yaz(g->EditSonProtokol, QStringLiteral("199"));
    QTest::keyClick(g->EditSonProtokol, Qt::Key_Return);
    QVERIFY(g->QueryG.Active());
    if (!typed.isEmpty()) {
      g->ComboKayitTuru->setFocus();
      TypeInList(g->ComboKayitTuru, typed);
      QCOMPARE(g->ComboKayitTuru->currentData().toInt(), kind);
    }
    QStringList got = ListValues(*g, QStringLiteral("REF"));
    // Sorted so that the comparison concerns only which admissions are listed. As texts they sort
    // like numbers, because all have three digits.
    std::sort(got.begin(), got.end());
    QCOMPARE(got, refs);
    QVERIFY(p.Messages.isEmpty());
  }

  void nameAndDateFilters_data()
  {
    // Each row gives a typed name, a first and last discharge date, and the admissions expected.
    // "12345" matches the beginning of patient 1's identity number. "0" finds nothing although
    // patient 3's number begins with it, because it is searched among the names.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("ilkTaburcu");
    QTest::addColumn<QString>("sonTaburcu");
    QTest::addColumn<QStringList>("refs");
    const QString gun = m_bugun.addDays(-5).toString(QStringLiteral("dd.MM.yyyy"));
    QTest::newRow("identity prefix") << "12345"
                                     << ""
                                     << "" << QStringList{"101", "106", "107"};
    QTest::newRow("letters") << "ışıl"
                             << ""
                             << "" << QStringList{"102"};
    QTest::newRow("i typed becomes İ") << "ismail"
                                       << ""
                                       << "" << QStringList{"101", "106", "107"};
    QTest::newRow("0 searches names") << "0"
                                      << ""
                                      << "" << QStringList{};
    // First and last date are the same day, five days back. Only 101 was closed then, and late in
    // the evening, while the others were closed on other days.
    QTest::newRow("one day takes its evening") << "" << gun << gun << QStringList{"101"};
  }

  // Typed into the boxes; Enter in the last one lists.
  void nameAndDateFilters()
  {
    QFETCH(QString, typed);
    QFETCH(QString, ilkTaburcu);
    QFETCH(QString, sonTaburcu);
    QFETCH(QStringList, refs);
    TFakePrompter p;
    auto g = Gosterilen();
    QVERIFY(g);
    Yaz(g->EditSonProtokol, QStringLiteral("199"));
    g->EditHastaAdi->setFocus();
    TypeText(g->EditHastaAdi, typed);
    Yaz(g->EditIlkTaburcuTrh, ilkTaburcu);
    Yaz(g->EditSonTaburcuTrh, sonTaburcu);
    QTest::keyClick(g->EditSonTaburcuTrh, Qt::Key_Return);
    QVERIFY(g->QueryG.Active());
    QStringList got = ListValues(*g, QStringLiteral("REF"));
    std::sort(got.begin(), got.end());
    QCOMPARE(got, refs);
    QVERIFY(p.Messages.isEmpty());
    if (!typed.isEmpty())
      QVERIFY(!g->SonSql().contains(QLatin1Char('\'') + typed.toUpper()));  // bound, never joined into the text
  }

  // F4 clears the name, the dates and the range and lists again; the kind, the department
  // and the special condition stay. A date that is no day is refused naming its box.
  void clearingTheFilters()
  {
    TFakePrompter p;
    auto g = Gosterilen();
    QVERIFY(g);
    const QString ilkTrh = g->EditIlkProtTrh->text();
    QVERIFY(!ilkTrh.isEmpty());
    Yaz(g->EditIlkProtokol, QStringLiteral("102"));
    Yaz(g->EditSonProtokol, QStringLiteral("106"));
    // April has 30 days, so this text looks like a date but names no day. Enter must report it
    // with the box's label, put the focus in that box and run no query.
    Yaz(g->EditIlkFaturaTrh, QStringLiteral("31.04.2026"));
    QTest::keyClick(g->EditIlkFaturaTrh, Qt::Key_Return);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("error: İlk Fat. Trh.: geçerli bir tarih yazın (gg.aa.yyyy).")});
    QCOMPARE(QApplication::focusWidget(), g->EditIlkFaturaTrh);
    QVERIFY(!g->QueryG.Active());
    p.Messages.clear();
    Yaz(g->EditIlkFaturaTrh, QStringLiteral("01.01.2026"));
    Yaz(g->EditSonProtTrh, m_bugun.toString(QStringLiteral("dd.MM.yyyy")));
    g->EditHastaAdi->setFocus();
    TypeText(g->EditHastaAdi, QStringLiteral("ay"));
    g->ComboServis->setFocus();
    TypeInList(g->ComboServis, QStringLiteral("DAH"));
    QCOMPARE(g->ComboServis->currentData().toInt(), 1);
    // The condition, the department, the name and the invoice date together leave an empty list,
    // so the rows that appear after F4 show which of these filters were dropped.
    Yaz(g->EditOzelKosul, QStringLiteral("TBL_HSTKABUL.MEDULA_TEDAVI_TURU = 1"));
    QTest::keyClick(g->EditOzelKosul, Qt::Key_Return);
    QVERIFY(g->QueryG.Active());
    QCOMPARE(ListValues(*g, QStringLiteral("REF")), QStringList{});
    QTest::keyClick(g->EditOzelKosul, Qt::Key_F4);
    QVERIFY(g->EditHastaAdi->text().isEmpty());
    // The first date goes back to the value the screen opened with, not to empty, unlike the other
    // date boxes. The number range returns to 0 and 999999999.
    QCOMPARE(g->EditIlkProtTrh->text(), ilkTrh);
    for (QLineEdit* e : {g->EditSonProtTrh, g->EditIlkTaburcuTrh, g->EditSonTaburcuTrh, g->EditIlkFaturaTrh, g->EditSonFaturaTrh})
      QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
    QCOMPARE(g->EditIlkProtokol->text(), QStringLiteral("0"));
    QCOMPARE(g->EditSonProtokol->text(), QStringLiteral("999999999"));
    QCOMPARE(g->ComboServis->currentData().toInt(), 1);
    QCOMPARE(g->EditOzelKosul->text(), QStringLiteral("TBL_HSTKABUL.MEDULA_TEDAVI_TURU = 1"));
    QStringList got = ListValues(*g, QStringLiteral("REF"));
    std::sort(got.begin(), got.end());
    // What the kept filters still allow. Department 1 removes 102, and the special condition
    // removes 101, whose treatment type is 3. 103, 106 and 107 remain.
    QCOMPARE(got, (QStringList{"103", "106", "107"}));
    QVERIFY(p.Messages.isEmpty());
  }

  void specialCondition_data()
  {
    // Each row holds a condition, the admissions expected and whether an error is due. The third
    // closes the bracket around the condition, adds a delete and opens a new bracket so that the
    // rest still parses. The fourth names a column that does not exist.
    QTest::addColumn<QString>("kosul");
    QTest::addColumn<QStringList>("refs");
    QTest::addColumn<bool>("hata");
    QTest::newRow("filters") << "TBL_BOLUM.MEDULA_BRANS_KODU = '2400'" << QStringList{"102"} << false;
    QTest::newRow("a write is refused") << "tibrova_yaz()" << QStringList{} << true;
    QTest::newRow("a second statement is refused") << "1=1); delete from TBL_BOLUM; select (1" << QStringList{} << true;
    QTest::newRow("bad SQL shows the server's message") << "YOK_BOYLE_SUTUN = 1" << QStringList{} << true;
  }

  void specialCondition()
  {
    QFETCH(QString, kosul);
    QFETCH(QStringList, refs);
    QFETCH(bool, hata);
    // The function looks like a plain yes/no condition but inserts a row when the server evaluates
    // it. That shows whether writing is prevented while the query runs, not only by the look of
    // the text. It is replaced on each call because the test runs once per data row.
    Exec(QStringLiteral("create or replace function tibrova_yaz() returns boolean as "
                        "'insert into TBL_ICD_KODLARI (REF, KOD, ACK) values (99, ''X'', ''X''); select true' language sql"));
    TFakePrompter p;
    auto g = Ekran();
    g->EditSonProtokol->setText(QStringLiteral("199"));
    g->EditOzelKosul->setText(kosul);
    g->ActionYenileExecute();
    QCOMPARE(ListValues(*g, QStringLiteral("REF")), refs);
    QCOMPARE(p.Messages.size(), hata ? 1 : 0);
    if (hata)
      QVERIFY2(p.Last().startsWith(QStringLiteral("error: Özel Koşul: ")), qPrintable(p.Last()));
    // The counts prove that nothing was written: still one diagnosis code and two departments. The
    // transaction count must be back at 0 after an error as well, or later work on the connection
    // would fall into a transaction left open.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ICD_KODLARI")).toInt(), 1);
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_BOLUM")).toInt(), 2);
    QCOMPARE(m_dm->TransactionCount, quint8(0));
  }

  void rowColours()
  {
    auto g = Ekran();
    g->EditSonProtokol->setText(QStringLiteral("199"));
    g->ActionYenileExecute();
    // Admission 101 has transfer state 0 and is cyan. 102 has state 1 and an old follow-up number,
    // and is yellow. 103 has state 3, and an invalid colour there means the row keeps the grid's
    // own. LocateRef moves the current record, so the row number has to be read after it.
    QVERIFY(g->LocateRef(101));
    QCOMPARE(g->SatirRengi(g->QueryG.RecNo()), QColor(Qt::cyan));
    QVERIFY(g->LocateRef(102));
    QCOMPARE(g->SatirRengi(g->QueryG.RecNo()), QColor(Qt::yellow));  // the old follow-up wins
    QVERIFY(g->LocateRef(103));
    QVERIFY(!g->SatirRengi(g->QueryG.RecNo()).isValid());
    // At most 15,000 rows, the footer's totals of those.
    QCOMPARE(g->QueryG.RowLimit, 15000);
    QVERIFY(g->QueryG.TotalsStatement().contains(QStringLiteral("limit 15000")));
  }

  // A long list shows its first page at once and the rest as the grid scrolls, in its order;
  // the footer counts the follow-ups and sums the payments of the whole list from the first
  // page on, as it does once every row is in.
  void longListComesAPageAtATime()
  {
    // Adds 450 admissions with keys 1001 to 1450. Every 9th has no follow-up number (50 rows) and
    // every 11th no application number (40 rows). The others share at most 97 application numbers,
    // so the second and third sort keys come into play.
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DURUM, SOS_GUV_REF, BOLUM_REF, DOKTOR_REF, KAPATMA_TRH, "
                        "MEDULA_TAKIP_NO, MEDULA_BASVURU_NO, MEDULA_AKTARIM, MEDULA_ODEME_TUTAR) select 1000 + g, 1, ?, 1, 1, 1, 1, ?, "
                        "case when g % 9 = 0 then null else 'T' || g end, case when g % 11 = 0 then null else 'B' || (g % 97) end, 0, "
                        "g % 13 + 0.5 from generate_series(1, 450) g"),
         {QDateTime(m_bugun.addDays(-3), QTime(10, 0)), QDateTime(m_bugun.addDays(-3), QTime(11, 0))});
    // Removes the rows even when a failed comparison leaves the test early.
    const auto temiz = qScopeGuard([this] { Exec(QStringLiteral("delete from TBL_HSTKABUL where REF > 1000")); });
    auto g = Ekran();
    g->EditSonProtokol->setText(QStringLiteral("999999"));
    // The window gets a real size and is shown, because further pages are fetched by scrolling the
    // grid.
    g->resize(1000, 700);
    g->show();
    g->ActionYenileExecute();
    QCOMPARE(g->QueryG.RecordCount(), TKorQuery::kListPage);
    QVERIFY(g->QueryG.CanFetchMore());
    QVERIFY(g->QueryG.TotalsPending());
    // The totals are still pending after the first page, so the footer fills a little later. Its
    // text is kept here, before any scrolling, to be compared with the sum over all rows at the
    // end.
    QTRY_VERIFY(!g->LabelProtokolAlt->text().isEmpty());
    const QString ilk = g->LabelProtokolAlt->text();
    const int satir = g->QueryG.TotalRows();
    // More than two pages ensure that scrolling has to fetch more than once. The loop below gives
    // up after ten rounds, so a list that does not end fails the test instead of hanging it.
    QVERIFY(satir > 2 * TKorQuery::kListPage);
    for (int i = 0; i < 10 && g->QueryG.CanFetchMore(); ++i) {
      g->DBGrid->scrollToBottom();
      QCoreApplication::processEvents();
    }
    QVERIFY(!g->QueryG.CanFetchMore());
    QCOMPARE(g->QueryG.RecordCount(), satir);
    // The whole list's own count and sum, and its order: application, follow-up (empty ones
    // last), key.
    int takip = 0;
    double tutar = 0;
    QSet<int> refs;
    const auto deger = [&](int r, const char* f) { return g->QueryG.ValueAt(r, g->QueryG.FindField(QLatin1String(f))); };
    for (int r = 0; r < satir; ++r) {
      takip += deger(r, "MEDULA_TAKIP_NO").isNull() ? 0 : 1;
      tutar += deger(r, "MEDULA_ODEME_TUTAR").toDouble();
      refs << deger(r, "REF").toInt();
      if (r == 0)
        continue;
      // Compares a column of the previous row with the current one: below zero means right order.
      // A null counts as greater than any text, so "B5" followed by null gives -1, null followed
      // by "B5" gives 1, and two nulls give 0. Texts compare by character, so "B10" comes before
      // "B2".
      const auto oncesi = [&](const char* f) {
        const QVariant a = deger(r - 1, f), b = deger(r, f);
        return a.isNull() || b.isNull() ? (a.isNull() == b.isNull() ? 0 : a.isNull() ? 1
                                                                                     : -1)
                                        : QString::compare(a.toString(), b.toString());
      };
      const int b = oncesi("MEDULA_BASVURU_NO"), t = oncesi("MEDULA_TAKIP_NO");
      // A row may follow if its application number is greater, or equal with a greater follow-up
      // number, or both equal with a greater key. The key makes the order definite, which paging
      // needs.
      QVERIFY(b < 0 || (b == 0 && (t < 0 || (t == 0 && deger(r - 1, "REF").toInt() < deger(r, "REF").toInt()))));
    }
    // A row fetched twice at a page border would leave fewer distinct keys than rows.
    QCOMPARE(refs.size(), satir);
    const QString butun = QStringLiteral("Takip No: %1 Adt      Ödeme Tutarı: %2")
                              .arg(QLocale(QLocale::Turkish, QLocale::Turkey).toString(takip),
                                   QLocale(QLocale::Turkish, QLocale::Turkey).toString(tutar, 'f', 2));
    // The footer shown after the first page must equal the totals added up here from every row,
    // and must not change once the list is complete. The Turkish locale writes the decimals after
    // a comma.
    QCOMPARE(ilk, butun);
    QCOMPARE(g->LabelProtokolAlt->text(), butun);
  }

  // ---- registration ---------------------------------------------------------------------

  void fortyRowsGoInThreeRequests()
  {
    // A request has 18 places, so 40 rows go as 18, 18 and 4.
    Protokol(201);
    Satirlar(201, 1, 40);
    // Two of them priced, the patient owing for them: sent, they keep their amounts and debt rows.
    const TParaDurumu ilk = ParaDurumuYaz(m_dm->AppConnection, 1, 201, {.KurumFiyat = 80, .KisiFiyat = 12.5});
    const TParaDurumu son = ParaDurumuYaz(m_dm->AppConnection, 40, 201, {.KurumFiyat = 33.33, .KisiFiyat = 6.67, .KisiIndirimYuzde = 10});
    auto g = Ekran();
    Kaydet(*g, 201, 201);
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, 1), ilk);
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, 40), son);
    const QList<QByteArray> r = Istekler();
    QCOMPARE(r.size(), 3);
    QCOMPARE(Medula3gReferanslar(r[0]).size(), 18);
    QCOMPARE(Medula3gReferanslar(r[1]).size(), 18);
    QCOMPARE(Medula3gReferanslar(r[2]).size(), 4);
    // Three requests record three waits of 1000 ms with a wait of 1500 ms between each two.
    QCOMPARE(m_bekleme, (QList<int>{1000, 1500, 1000, 1500, 1000}));
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where MEDULA_DURUM = 5")).toInt(), 40);
    QCOMPARE(Value(QStringLiteral("select MEDULA_ISLEM_SIRA from TBL_ALINAN_HIZMET where REF = 40")).toString(), QStringLiteral("S0000000040"));
    QCOMPARE(Value(QStringLiteral("select MEDULA_AKTARIM from TBL_HSTKABUL where REF = 201")).toInt(), 1);
    // Log lines begin with the admission's key padded to ten digits, then its follow-up number and
    // the message. The same line must also be found in the stored change log.
    QVERIFY(g->LogMetni().contains(QStringLiteral("0000000201  T201  Kaydedildi")));
    QVERIFY(Value(QStringLiteral("select count(*) from TBL_CHANGE_LOG where TABLO_ADI = 'MEDULA_LOG' and SIL_ICERIK like ?"),
                  {QStringLiteral("%0000000201  T201  Kaydedildi%")})
                .toInt() > 0);
  }

  // A long answer is cut to its column: the state update never fails on it.
  void longAnswerIsCut()
  {
    Protokol(201);
    Satirlar(201, 1, 1);
    m_sonucMesaji = QString(250, QLatin1Char('m'));
    auto g = Ekran();
    Kaydet(*g, 201, 201);
    QCOMPARE(Value(QStringLiteral("select MEDULA_AKTARIM || '/' || length(MEDULA_ODEME_MESAJ) from TBL_HSTKABUL where REF = 201")).toString(),
             QStringLiteral("1/200"));
    QCOMPARE(Durum(1), 5);
  }

  // One row of every class through the builders: the request as it goes, one golden file.
  void everyEntryKindAsBuilt()
  {
    // These lookup rows are not cleared by init, so "on conflict do nothing" lets the inserts meet
    // rows that are already there. The drug list is emptied before each test, so its insert needs
    // no such clause.
    Exec(QStringLiteral("insert into TBL_PERSONEL (REF, ADISOYADI, SOYADI, SICILNO) values (2, 'AYŞE', 'KAYA', 'DR222') on conflict do nothing"));
    Exec(QStringLiteral("insert into TBL_HIZMET_GRUP (REF, KOD, ACK, MEDULA_GONDERIM_DOKTORU) values (1, 'G1', 'GRUP', 2) on conflict do nothing"));
    Exec(QStringLiteral("insert into TBL_TAHLIL_BIRIM (REF, ACK) values (1, 'mg/dL') on conflict do nothing"));
    Exec(QStringLiteral("insert into TBL_HIZMET (REF, KOD, ACK, HIZMET_GRUP_REF, MEDULA_GONDERIM_DOKTORU, LAB_BIRIM_REF) values "
                        "(6, 'IL.01', 'PARASETAMOL', null, null, null), (7, '800.100', 'BT, BEYİN', null, null, null), "
                        "(8, '610.100', 'AMELİYAT', 1, 1, null), (9, '901.010', 'GLUKOZ', null, null, 1) on conflict do nothing"));
    Exec(QStringLiteral("insert into TBL_TAHLIL_TNM (REF, ACK, NORMAL_TIP, BIRIM_REF, MEDULA_KOD) values (1, 'GLUKOZ', 0, 1, '9010') "
                        "on conflict do nothing"));
    Exec(QStringLiteral("insert into TBL_ILAC_TANIM (REF, ADI) values (6, 'PARASETAMOL')"));
    Protokol(201);
    Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_TRIAJ = '2' where REF = 201"));
    // Pairs of service class and service key. The rows get keys 1 to 11 in this order, and the
    // updates below refer to them by that key, so a new pair belongs at the end. The dental row is
    // left out, so ten rows and at most two diagnoses fit in the 18 places of one request.
    const std::pair<int, int> satirlar[] = {{9, 8}, {19, 3}, {5, 1}, {8, 1}, {10, 6}, {13, 5}, {11, 1}, {0, 2}, {1, 9}, {2, 7}, {12, 1}};
    int ref = 1;
    for (const auto& [sinif, hizmet] : satirlar)
      Satirlar(201, ref++, 1, sinif, hizmet);
    Exec(QStringLiteral("update TBL_ALINAN_HIZMET set PERSONEL_REF = 2, ACK = 'SOL DİZ', AMELIYAT_AYNI_FARKLI_KESI = 1, "
                        "AMELIYAT_SAGSOL = 2, MEDULA_OZEL_DURUM = 'A' where REF = 1"));
    Exec(QStringLiteral("update TBL_ALINAN_HIZMET set MEDULA_RAPORTAKIPNO = 'R77' where REF = 2"));
    Exec(QStringLiteral("update TBL_ALINAN_HIZMET set YATIS_BASLANGIC_TRH = ?, YATIS_BITIS_TRH = ?, YATIS_REFAKATCI_GUN = 2, "
                        "ACK = 'SERVİS' where REF = 4"),
         {QDateTime(QDate(2026, 12, 1), QTime(0, 0)), QDateTime(QDate(2026, 12, 3), QTime(0, 0))});
    // Quantity and amount are given as fractions here, so the golden file also fixes how such
    // numbers are written in the request.
    Exec(QStringLiteral("update TBL_ALINAN_HIZMET set MIKTAR = 2.7, TUTAR = 15.25, MEDULA_ISLEMDURUM = 'E' where REF = 5"));
    Exec(QStringLiteral("update TBL_ALINAN_HIZMET set BOLUM_REF = 2 where REF in (6, 10, 11)"));
    Exec(QStringLiteral("update TBL_ALINAN_HIZMET set BARKOD = 'BRK1', FIYAT = 12.5 where REF = 7"));
    Exec(QStringLiteral("update TBL_ALINAN_HIZMET set ACK = 'BEYİN BT', DETAY2 = ?, RAD_MODALITY = 'CT' where REF = 10"),
         {QByteArray("Kanama yok.\r\nKitle yok.")});
    // The second result is empty, so the golden file records how a test without a result is
    // treated next to one with many decimals.
    Exec(QStringLiteral("insert into TBL_ALINAN_LAB (REF, ALINAN_HIZ_REF, TAHLIL_TNM_REF, SONUC, SIRA) values "
                        "(1, 9, 1, '95.123456789012345', 1), (2, 9, 1, '', 2)"));
    Exec(QStringLiteral("insert into TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF, TIP, BIRINCIL, MEDULA_DURUM, MEDULA_OZEL_DURUM) values "
                        "(1, 201, 1, 1, 1, 1, 'X'), (2, 201, 1, 2, 0, null, null)"));
    auto g = Ekran();
    Kaydet(*g, 201, 201);
    QVERIFY(!Istekler().isEmpty());
    QByteArray body = Istekler().first();
    // The dates of the rows are relative to today: written as a fixed day for the golden file.
    body.replace(m_bugun.addDays(-1).toString(QStringLiteral("dd.MM.yyyy")).toUtf8(), "GUN");
    SOAP_GOLDEN(QStringLiteral("hizmetKayit_medula3_request.xml"), body);
    QCOMPARE(Durum(3), 1);  // dental rows are not sent
  }

  void refusalIsResentInStateThree()
  {
    // Row 1 is refused in the first request and row 2 accepted. The hook reads row 1's state while
    // the second request is open, which shows that 3 was stored before resending. It then empties
    // the refused set, so that same request is accepted and the row ends at 5.
    Protokol(201);
    Satirlar(201, 1, 2);
    m_ret = {QStringLiteral("H0000000001")};
    int durumIkinci = -1;
    m_istekte = [&](int n) {
      if (n == 2) {
        durumIkinci = Durum(1);
        m_ret.clear();
      }
    };
    auto g = Ekran();
    Kaydet(*g, 201, 201);
    const QList<QByteArray> r = Istekler();
    QCOMPARE(r.size(), 2);
    QCOMPARE(Medula3gReferanslar(r[1]), QStringList{QStringLiteral("H0000000001")});
    QCOMPARE(durumIkinci, 3);
    QCOMPARE(Durum(1), 5);
    QVERIFY(g->LogMetni().contains(QStringLiteral("0000000201  T201 (1000) Kural dışı işlem")));
  }

  void threeRefusalsEndTheProtocol()
  {
    // The reference is refused every time, so the row is sent three times and then given up. It
    // stays at 3, and the admission takes state 2, the one listed under "Hatalı".
    Protokol(201);
    Satirlar(201, 1, 1);
    m_ret = {QStringLiteral("H0000000001")};
    auto g = Ekran();
    Kaydet(*g, 201, 201);
    QCOMPARE(Istekler().size(), 3);
    QCOMPARE(Durum(1), 3);
    QCOMPARE(Value(QStringLiteral("select MEDULA_AKTARIM from TBL_HSTKABUL where REF = 201")).toInt(), 2);
  }

  void refusal1229KeepsTheEarlierNumber()
  {
    // Code 1229 says that the service was registered earlier. The row therefore ends as
    // registered, and its number is taken from the digits inside the message text, not from an
    // islemSiraNo element.
    Protokol(201);
    Satirlar(201, 1, 1);
    m_ret = {QStringLiteral("H0000000001")};
    m_retKod = QStringLiteral("1229");
    m_retMesaj = QStringLiteral("Bu işlem daha önce 12345678 numaralı işlem ile kaydedilmiş");
    auto g = Ekran();
    Kaydet(*g, 201, 201);
    QCOMPARE(Durum(1), 5);
    QCOMPARE(Value(QStringLiteral("select MEDULA_ISLEM_SIRA from TBL_ALINAN_HIZMET where REF = 1")).toString(), QStringLiteral("12345678"));
  }

  void neverSent()
  {
    // Each row differs from a sendable one in a single value: the process mark "-", a future date,
    // one of the states 0, 5, 7 and 10, or the dental class. Only row 1 may go out, and the unsent
    // rows keep their state.
    Protokol(201);
    Protokol(202, 9);
    Satirlar(202, 50, 1);  // a protocol in state 9 is skipped
    Satirlar(201, 1, 1);   // sendable
    Satirlar(201, 2, 1, 19, 1, 1, 1, QStringLiteral("-"));
    Satirlar(201, 3, 1, 19, 1, 1, -2);  // dated after today
    Satirlar(201, 4, 1, 19, 1, 0);
    Satirlar(201, 5, 1, 19, 1, 5);
    Satirlar(201, 6, 1, 19, 1, 7);
    Satirlar(201, 7, 1, 19, 1, 10);
    Satirlar(201, 8, 1, 5);  // dental rows go in no list
    TFakePrompter p;
    auto g = Ekran();
    Kaydet(*g, 201, 202);
    const QList<QByteArray> r = Istekler();
    QCOMPARE(r.size(), 1);
    QCOMPARE(Medula3gReferanslar(r[0]), QStringList{QStringLiteral("H0000000001")});
    QCOMPARE(Durum(50), 1);
    QCOMPARE(Durum(8), 1);
  }

  void reportNumberStopsTheRequest()
  {
    // Service 3 needs a report number and the row has none. The request is not sent at all, the
    // log names the reason, and the row stays at 1 so that it can be sent once the number is
    // entered.
    Protokol(201);
    Satirlar(201, 1, 1, 19, 3);
    auto g = Ekran();
    Kaydet(*g, 201, 201);
    QCOMPARE(Istekler().size(), 0);
    QVERIFY(g->LogMetni().contains(
        QStringLiteral("0000000201  T201  Bu satıra rapor numarası girilmesi gerektiği halde rapor numarası girilmemiş!")));
    QCOMPARE(Durum(1), 1);
  }

  void twoExaminationRows()
  {
    // Two examination rows in one admission give a single muayeneBilgisi, filled from the first.
    // The second is not marked as sent. The service code loses its dot on the way, so 520.030 goes
    // out as 520030.
    Protokol(201);
    Satirlar(201, 1, 2, 0, 2);
    auto g = Ekran();
    Kaydet(*g, 201, 201);
    const QList<QByteArray> r = Istekler();
    QCOMPARE(r.size(), 1);
    QCOMPARE(r[0].count("<muayeneBilgisi>"), 1);
    QVERIFY(r[0].contains("<hizmetSunucuRefNo>H0000000001</hizmetSunucuRefNo>"));
    QVERIFY(r[0].contains("<drTescilNo>DR111</drTescilNo>"));
    QVERIFY(r[0].contains("<sutKodu>520030</sutKodu>"));
    QCOMPARE(Durum(2), 1);
  }

  void unknownDrugTakesAPlace()
  {
    // The 17 rows and the drug fill the 18 places of the first request, but nothing is written for
    // a drug that is not in the list. The first request therefore carries 17 references, the
    // consultation moves to the second, and the drug stays at 1.
    Protokol(201);
    Satirlar(201, 1, 17);
    Satirlar(201, 30, 1, 10, 4);  // not in the drug list
    Satirlar(201, 40, 1, 13, 5);
    auto g = Ekran();
    Kaydet(*g, 201, 201);
    const QList<QByteArray> r = Istekler();
    QCOMPARE(r.size(), 2);
    QCOMPARE(Medula3gReferanslar(r[0]).size(), 17);
    QVERIFY(!r[0].contains("<ilacBilgileri>"));
    QCOMPARE(Medula3gReferanslar(r[1]), QStringList{QStringLiteral("H0000000040")});
    QCOMPARE(Durum(30), 1);
  }

  void fullRequestWithASentDiagnosisAsksAnotherPass()
  {
    // The 18 rows fill the request, and the only diagnosis is already at 5. A second request still
    // goes out, and it carries no reference at all.
    Protokol(201);
    Satirlar(201, 1, 18);
    Exec(QStringLiteral("insert into TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF, TIP, BIRINCIL, MEDULA_DURUM) values (1, 201, 1, 1, 1, 5)"));
    auto g = Ekran();
    Kaydet(*g, 201, 201);
    const QList<QByteArray> r = Istekler();
    QCOMPARE(r.size(), 2);
    QCOMPARE(Medula3gReferanslar(r[0]).size(), 18);
    QCOMPARE(Medula3gReferanslar(r[1]).size(), 0);
  }

  void stopAfterTheFirstProtocol()
  {
    // Three admissions with two rows each, keyed 2010 and 2011, 2020 and 2021, 2030 and 2031.
    for (int p : {201, 202, 203}) {
      Protokol(p);
      Satirlar(p, p * 10, 2);
    }
    TFakePrompter prompter;
    auto g = Ekran();
    TFormMedula3G* ekran = g.get();
    // The same action called again while a batch runs asks it to stop. The call comes from inside
    // the first request, so the running admission is still finished and only the next ones are
    // left untouched.
    m_istekte = [ekran](int n) {
      if (n == 1)
        ekran->ActionHizmetKaydiTopluExecute(ekran->ActionHizmetKaydiToplu);  // the second press
    };
    Kaydet(*g, 201, 203);
    QVERIFY(prompter.Messages.contains(QStringLiteral("info: İşlem durduruldu! 1 / 3 kayıt işlendi.")));
    QCOMPARE(Istekler().size(), 1);
    QCOMPARE(Durum(2010), 5);
    QCOMPARE(Durum(2011), 5);
    QCOMPARE(Value(QStringLiteral("select MEDULA_AKTARIM from TBL_HSTKABUL where REF = 201")).toInt(), 1);
    for (int ref : {2020, 2021, 2030, 2031})
      QCOMPARE(Durum(ref), 1);
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_HSTKABUL where REF in (202, 203) and MEDULA_AKTARIM = 0")).toInt(), 2);
    // The busy flag must be cleared after a stop too, or the next press would be taken for another
    // stop.
    QVERIFY(!g->IslemYapiliyor);
  }

  void faultInPassTwoKeepsPassOne()
  {
    // 20 rows need two requests, 18 and 2. The fault hits the second, so the first 18 must already
    // have been stored as registered, while the last two stay at 1.
    Protokol(201);
    Satirlar(201, 1, 20);
    m_hataliIstek = 2;  // the second request meets a SOAP fault
    auto g = Ekran();
    Kaydet(*g, 201, 201);
    QCOMPARE(Istekler().size(), 2);
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where MEDULA_DURUM = 5")).toInt(), 18);
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where MEDULA_DURUM = 1")).toInt(), 2);
    QCOMPARE(Value(QStringLiteral("select MEDULA_AKTARIM from TBL_HSTKABUL where REF = 201")).toInt(), 1);
    QVERIFY2(g->LogMetni().contains(QStringLiteral("0000000201  T201  ")), qPrintable(g->LogMetni()));
    QVERIFY(g->LogMetni().contains(QStringLiteral("Sunucu hatası")));
  }

  // ---- engine use ---------------------------------------------------------------------

  void engineSendsOneLine()
  {
    // Uses the screen as other code does, by object names, properties and invokable methods,
    // without showing it. Only the wait function needs the real type. The three rows and two
    // diagnoses show the choice made: the row named by AlinanHizmetRef and the diagnosis at 1 go,
    // the other rows and the diagnosis at 5 do not.
    Protokol(201);
    Satirlar(201, 1, 3);
    Exec(QStringLiteral("insert into TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF, TIP, BIRINCIL, MEDULA_DURUM) values "
                        "(1, 201, 1, 1, 1, 1), (2, 201, 1, 1, 0, 5)"));
    TFakePrompter p;
    QWidget owner;
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormMedula3G"), &owner));
    Ayarlar();
    w->findChild<QLineEdit*>(QStringLiteral("EditIlkProtokol"))->setText(QStringLiteral("201"));
    w->findChild<QLineEdit*>(QStringLiteral("EditSonProtokol"))->setText(QStringLiteral("201"));
    static_cast<TFormMedula3G*>(w.get())->BekleFn = [](int) {};
    QVERIFY(QMetaObject::invokeMethod(w.get(), "ActionYenileExecute"));
    QVERIFY(w->setProperty("AlinanHizmetRef", 2));
    w->findChild<QAction*>(QStringLiteral("ActionHizmetKaydiTek"))->trigger();
    const QList<QByteArray> r = Istekler();
    QCOMPARE(r.size(), 1);
    QCOMPARE(Medula3gReferanslar(r[0]), (QStringList{QStringLiteral("H0000000002"), QStringLiteral("T0000000001")}));
    QVERIFY(w->property("LogMetni").toString().contains(QStringLiteral("***** HİZMET KAYDI İŞLEMİ SONU *****")));
    QVERIFY(w->findChild<QPlainTextEdit*>(QStringLiteral("MemoLog"))->toPlainText().contains(QStringLiteral("T201  Kaydedildi")));
    QVERIFY(p.Messages.isEmpty());
    QVERIFY(!w->isVisible());
    QCOMPARE(Durum(2), 5);
    QCOMPARE(Durum(1), 1);
  }

  void engineOldAdmissionSendsNothing()
  {
    // The admission is 250 days old, and its row, dated 249 days back, would otherwise be
    // sendable. The run ends without a request or a prompt, and the log holds only six lines, with
    // the start mark in the third and the end mark in the last.
    Protokol(201, 0, 250);
    Satirlar(201, 1, 1, 19, 1, 1, 249);
    TFakePrompter p;
    auto g = Ekran();
    g->AlinanHizmetRef = 1;
    Kaydet(*g, 201, 201, true);
    QCOMPARE(Istekler().size(), 0);
    const QStringList lines = g->LogMetni().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 6);
    QVERIFY(lines[2].endsWith(QStringLiteral("***** HİZMET KAYDI İŞLEMİ BAŞLANGICI *****")));
    QVERIFY(lines[5].endsWith(QStringLiteral("***** HİZMET KAYDI İŞLEMİ SONU *****")));
    QVERIFY(p.Messages.isEmpty());
  }

  // ---- follow-ups --------------------------------------------------------------------

  void followUpReadStoresNewPatientAndAdmission()
  {
    // The answer describes a patient and a follow-up that the database does not have, so both are
    // created. Its codes are translated: branch 2400 becomes department 2, institution 1 insurance
    // 1, V provision type 5, K follow-up type 4 and Y treatment type 2. The delivery number 0
    // counts as none, so the admission is not marked as invoiced.
    m_standIn.Answer(QStringLiteral("hastaKabulOku"),
                     Sarmala("hastaKabulOku",
                             "<faturaTeslimNo>0</faturaTeslimNo><ilkTakipNo>ILK1</ilkTakipNo><bransKodu>2400</bransKodu>"
                             "<hastaBasvuruNo>BSV9</hastaBasvuruNo><hastaBilgileri><tcKimlikNo>55555555555</tcKimlikNo>"
                             "<ad> ALİ </ad><soyad>VELİVELİVELİVELİVELİVELİVELİVELİVELİVELİVELİVELİVELİ</soyad><cinsiyet>E</cinsiyet><dogumTarihi>01.02.1980</dogumTarihi>"
                             "<sigortaliTuru>2</sigortaliTuru><devredilenKurum>1</devredilenKurum></hastaBilgileri>"
                             "<kayitTarihi>10.12.2026</kayitTarihi><provizyonTipi>V</provizyonTipi><takipNo>YENI1</takipNo>"
                             "<takipTarihi>11.12.2026</takipTarihi><takipTipi>K</takipTipi><tedaviTipi>0</tedaviTipi>"
                             "<tedaviTuru>Y</tedaviTuru><tesisKodu>1</tesisKodu><evrakID>0</evrakID><fatutaIptalHakki>0</fatutaIptalHakki>"
                             "<sonucKodu>0000</sonucKodu><sonucMesaji>Başarılı</sonucMesaji>"));
    TFakePrompter p;
    // Prompt answers are queued before the action runs, because the action asks for the number
    // itself and waits for it.
    p.Inputs << QStringLiteral("YENI1");
    auto g = Ekran();
    g->ActionTakipOku->trigger();
    QVERIFY2(p.Messages == QStringList{QStringLiteral("input: Takip No")}, qPrintable(p.Messages.join('|')));
    const int kimlik = Value(QStringLiteral("select REF from TBL_KIMLIK where TCKIMLIK = '55555555555'")).toInt();
    QVERIFY2(kimlik > 0, qPrintable(g->LogMetni()));
    // The name is stored without its surrounding spaces, while the log shows it as received.
    // Thirteen times VELİ makes 52 characters, of which 50 are kept.
    QCOMPARE(Value(QStringLiteral("select ADI || '/' || SOYADI || '/' || CINSIYET || '/' || EMEKLI from TBL_KIMLIK where REF = ?"), {kimlik})
                 .toString(),
             QStringLiteral("ALİ/") + QStringLiteral("VELİ").repeated(13).left(50) + QStringLiteral("/0/2"));  // cut to its column
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("select KIMLIK_REF, BOLUM_REF, SOS_GUV_REF, MEDULA_PROV_TURU, MEDULA_TAKIP_TURU, MEDULA_TEDAVI_TURU, "
                       "MEDULA_AKTARIM, coalesce(MEDULA_FATURA_TESLIM_NO, ''), DURUM, KAPATMA_TABURCU_KODU, MEDULA_ESKI_TAKIPNO, "
                       "MEDULA_BASVURU_NO, TRH from TBL_HSTKABUL where MEDULA_TAKIP_NO = 'YENI1'"));
    QVERIFY2(q.next(), qPrintable(g->LogMetni().right(300)));
    QCOMPARE(q.value(0).toInt(), kimlik);
    QCOMPARE(q.value(1).toInt(), 2);
    QCOMPARE(q.value(2).toInt(), 1);
    QCOMPARE(q.value(3).toInt(), 5);
    QCOMPARE(q.value(4).toInt(), 4);
    QCOMPARE(q.value(5).toInt(), 2);
    QCOMPARE(q.value(6).toInt(), 0);
    QCOMPARE(q.value(7).toString(), QString());
    QCOMPARE(q.value(8).toInt(), 1);
    QCOMPARE(q.value(9).toInt(), 2);
    QCOMPARE(q.value(10).toString(), QStringLiteral("ILK1"));
    // The admission takes its date from kayitTarihi, the 10th, and not from takipTarihi, the 11th.
    QCOMPARE(q.value(12).toDateTime().date(), QDate(2026, 12, 10));
    const QString log = g->LogMetni();
    QVERIFY(log.contains(QStringLiteral("55555555555 TC Kimlik nolu sicil yerel veritabanına eklendi. Ayrıntıları elle tamamlamanız gerekmektedir.")));
    QVERIFY(log.contains(QStringLiteral("YENI1 nolu takip yerel veritabanına eklendi. Ayrıntıları elle tamamlamanız gerekmektedir.")));
    QVERIFY(log.contains(QStringLiteral("    Adı       :  ALİ ")));
    QVERIFY(log.contains(QStringLiteral("0000000000  YENI1  Başarılı")));
    // init clears neither patients nor a new admission whose key is below 200, so both rows are
    // removed here. The admission goes first, as it refers to the patient.
    Exec(QStringLiteral("delete from TBL_HSTKABUL where MEDULA_TAKIP_NO = 'YENI1'"));
    Exec(QStringLiteral("delete from TBL_KIMLIK where REF = ?"), {kimlik});
  }

  // The follow-up stored without a window: a new admission closed on its registration day,
  // read again in place with the invoiced state as MEDULA holds it, then deleted.
  void followUpWorkWithoutWindow()
  {
    using namespace hastaKabulIslemleriWS;
    QStringList log, uyari;
    // The two functions take the place of the window: one receives the log lines, the other the
    // warnings.
    const Medula3Islem::TGunluk gunluk{[&log](const QString& t) { log << t; }, [&uyari](const QString& t) { uyari << t; }};
    // Builds a fresh follow-up on each call, differing only in the invoice delivery number, so
    // that the same follow-up can be stored twice with different invoice states.
    auto takip = [](const char* teslim) {
      auto t = std::make_unique<takipDVO>();
      auto h = std::make_unique<hastaBilgileriDVO>();
      h->setTcKimlikNo(QStringLiteral("55555555556"));
      h->setAd(QStringLiteral("AYŞE"));
      h->setSoyad(QStringLiteral("KAYA"));
      h->setCinsiyet(QStringLiteral("K"));
      h->setDogumTarihi(QStringLiteral("02.03.1970"));
      h->setDevredilenKurum(QStringLiteral("1"));
      t->setHastaBilgileri(std::move(h));
      t->setTakipNo(QStringLiteral("PENC1"));
      t->setHastaBasvuruNo(QStringLiteral("B77"));
      t->setBransKodu(QStringLiteral("2400"));
      t->setKayitTarihi(QStringLiteral("09.12.2026"));
      t->setTakipTarihi(QStringLiteral("09.12.2026"));
      t->setFaturaTeslimNo(QString::fromLatin1(teslim));
      return t;
    };
    const auto temizle = qScopeGuard([&] {
      Exec(QStringLiteral("delete from TBL_HSTKABUL where MEDULA_BASVURU_NO = 'B77' or MEDULA_TAKIP_NO = 'PENC1'"));
      Exec(QStringLiteral("delete from TBL_KIMLIK where TCKIMLIK = '55555555556'"));
    });
    // Joins the admissions with this application number into one text, separated by semicolons. If
    // the second store added an admission instead of changing the first, a second part would
    // appear. The coalesce calls are needed because joining with a null would make the whole text
    // null.
    const QString kabul = QStringLiteral("select string_agg(DURUM || '/' || KAPATMA_TABURCU_KODU || '/' || to_char(KAPATMA_TRH, 'DD.MM.YYYY') || '/' ||"
                                         " coalesce(MEDULA_AKTARIM::text, '-') || '/' || coalesce(MEDULA_FATURA_TESLIM_NO, '-'), ';')"
                                         " from TBL_HSTKABUL where MEDULA_BASVURU_NO = 'B77'");
    // Delivery number 77 marks the admission as invoiced, state 3. It is closed with discharge
    // code 2 on its registration day.
    Medula3Islem::TakipYereleKaydet(*m_dm, *takip("77"), gunluk);
    QCOMPARE(Value(kabul).toString(), QStringLiteral("1/2/09.12.2026/3/77"));
    QVERIFY(log.contains(QStringLiteral("PENC1 nolu takip yerel veritabanına eklendi. Ayrıntıları elle tamamlamanız gerekmektedir.")));
    QCOMPARE(uyari, QStringList{});
    // A delivery number of 0 takes the invoiced state back: the state returns to 0 and the number
    // becomes an empty text, not null, which would show as a dash.
    Medula3Islem::TakipYereleKaydet(*m_dm, *takip("0"), gunluk);
    QCOMPARE(Value(kabul).toString(), QStringLiteral("1/2/09.12.2026/0/"));
    // Deleting keeps the admission but removes its follow-up number, application number and
    // transfer state. The second call returns false because no admission carries the number any
    // more.
    QVERIFY(Medula3Islem::TakipSilindi(*m_dm, QStringLiteral("PENC1")));
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_HSTKABUL where MEDULA_BASVURU_NO is null and MEDULA_TAKIP_NO is null"
                                  " and MEDULA_AKTARIM is null and KIMLIK_REF = (select REF from TBL_KIMLIK where TCKIMLIK = '55555555556')"))
                 .toInt(),
             1);
    QVERIFY(!Medula3Islem::TakipSilindi(*m_dm, QStringLiteral("PENC1")));
    // The admission now has neither of the numbers the clean-up above searches by, so it is found
    // through its patient, and this must happen while the patient still exists.
    Exec(QStringLiteral("delete from TBL_HSTKABUL where KIMLIK_REF = (select REF from TBL_KIMLIK where TCKIMLIK = '55555555556')"));
  }

  // A follow-up number longer than its column: logged in full, neither patient nor
  // admission written.
  void followUpNumberLongerThanItsColumn()
  {
    // The number has 11 characters and the column takes 10. The patient in the answer is new and
    // complete, so the zero count shows that the length is checked before anything is written.
    m_standIn.Answer(QStringLiteral("hastaKabulOku"),
                     Sarmala("hastaKabulOku",
                             "<hastaBilgileri><tcKimlikNo>55555555556</tcKimlikNo><ad>ALİ</ad><soyad>VELİ</soyad><cinsiyet>E</cinsiyet>"
                             "<dogumTarihi>01.02.1980</dogumTarihi><devredilenKurum>1</devredilenKurum></hastaBilgileri>"
                             "<kayitTarihi>10.12.2026</kayitTarihi><takipNo>YENI1234567</takipNo><tesisKodu>1</tesisKodu>"
                             "<evrakID>0</evrakID><fatutaIptalHakki>0</fatutaIptalHakki><sonucKodu>0000</sonucKodu>"));
    TFakePrompter p;
    p.Inputs << QStringLiteral("YENI1234567");
    auto g = Ekran();
    g->ActionTakipOku->trigger();
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_KIMLIK where TCKIMLIK = '55555555556'")).toInt(), 0);
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_HSTKABUL where MEDULA_TAKIP_NO like 'YENI%'")).toInt(), 0);
    QVERIFY2(g->LogMetni().contains(
                 QStringLiteral("MEDULA'nın verdiği takip numarası 10 karakterden uzun, kayda yazılamadı: YENI1234567")),
             qPrintable(g->LogMetni().right(400)));
  }

  void followUpMissingSocialSecurity()
  {
    // Institution code 99 belongs to no insurance. The warning does not stop the update: the
    // admission keeps insurance 1 but still becomes invoiced through delivery number 55, and the
    // patient's sex is still stored.
    m_standIn.Answer(QStringLiteral("hastaKabulOku"),
                     Sarmala("hastaKabulOku", "<hastaBilgileri><tcKimlikNo>12345678901</tcKimlikNo><cinsiyet>K</cinsiyet>"
                                              "<devredilenKurum>99</devredilenKurum></hastaBilgileri><takipNo>T101</takipNo>"
                                              "<tesisKodu>1</tesisKodu><evrakID>0</evrakID><fatutaIptalHakki>0</fatutaIptalHakki>"
                                              "<faturaTeslimNo>55</faturaTeslimNo><sonucKodu>0000</sonucKodu>"));
    TFakePrompter p;
    p.Inputs << QStringLiteral("T101");
    auto g = Ekran();
    g->ActionTakipOku->trigger();
    QVERIFY2(p.Messages.contains(QStringLiteral("warning: Medula kodu 99 olan sosyal güvence bulunamadı. \"Tanımlar > Sosyal Güvence "
                                                "Tanımları\" menüsünden kontrol ediniz.")),
             qPrintable(g->LogMetni()));
    QCOMPARE(Value(QStringLiteral("select SOS_GUV_REF || '/' || MEDULA_AKTARIM from TBL_HSTKABUL where REF = 101")).toString(), QStringLiteral("1/3"));
    QCOMPARE(Value(QStringLiteral("select CINSIYET from TBL_KIMLIK where REF = 1")).toInt(), 1);
    // Admission 101 belongs to the shared fixture, so the invoice state has to be taken back for
    // the tests that expect it under "Yeni".
    Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_AKTARIM = 0, MEDULA_FATURA_TESLIM_NO = null where REF = 101"));
  }

  void followUp0535ClearsTheNumber()
  {
    // Code 0535 means that the service does not know the number. The admission loses it, its
    // transfer state returns to 0 without a date, and the reason is kept in the message column.
    Protokol(201, 1);
    m_standIn.Answer(QStringLiteral("hastaKabulOku"),
                     Sarmala("hastaKabulOku", "<tesisKodu>1</tesisKodu><evrakID>0</evrakID><fatutaIptalHakki>0</fatutaIptalHakki>"
                                              "<sonucKodu>0535</sonucKodu><sonucMesaji>Takip bulunamadı</sonucMesaji>"));
    TFakePrompter p;
    p.Inputs << QStringLiteral("T201");
    auto g = Ekran();
    g->ActionTakipOku->trigger();
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("select MEDULA_TAKIP_NO, MEDULA_AKTARIM, MEDULA_AKTARIM_TRH, MEDULA_ODEME_MESAJ from TBL_HSTKABUL where REF = 201"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString());
    QCOMPARE(q.value(1).toInt(), 0);
    QVERIFY(q.value(2).isNull());
    QCOMPARE(q.value(3).toString(), QStringLiteral("T201 nolu takip numarası medulada kayıtlı olmadığı için silinmiştir."));
    QVERIFY(g->LogMetni().contains(QStringLiteral("MEDULA: (0535) Takip bulunamadı")));
  }

  void followUpDeleteResetsProtocolAndRows()
  {
    // One row is registered and one is at 0. Deleting the follow-up makes the first sendable
    // again, but must leave the second alone, since it was not registered under that number.
    Protokol(201, 1);
    Satirlar(201, 1, 1, 19, 1, 5);
    Satirlar(201, 2, 1, 19, 1, 0);
    const TParaDurumu gonderilen = ParaDurumuYaz(m_dm->AppConnection, 1, 201, {.KurumFiyat = 80, .KisiFiyat = 12.5, .MedulaDurum = 5});
    m_standIn.Answer(QStringLiteral("hastaKabulIptal"),
                     Sarmala("hastaKabulIptal", "<takipNo>T201</takipNo><sonucKodu>0000</sonucKodu><sonucMesaji>Silindi</sonucMesaji>"));
    TFakePrompter p;
    p.Inputs << QStringLiteral("T201");
    auto g = Ekran();
    g->ActionTakipSil->trigger();
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_HSTKABUL where REF = 201 and MEDULA_TAKIP_NO is null and "
                                  "MEDULA_BASVURU_NO is null and MEDULA_AKTARIM is null and MEDULA_PROV_TRH is null"))
                 .toInt(),
             1);
    QCOMPARE(Durum(1), 1);
    QCOMPARE(Durum(2), 0);
    // Back to unsent, the line is still charged as it was.
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, 1), gonderilen);
    QVERIFY(g->LogMetni().contains(QStringLiteral("T201 nolu takip meduladan silindi.")));
    QVERIFY(Istekler(QStringLiteral("hastaKabulIptal")).value(0).contains("<ktsHbysKodu>HBYS-1</ktsHbysKodu>"));
  }

  // The follow-up calls as filled here; the capture goes to the log unbroken and, with the
  // XML view on, to the memo broken into lines; the password never shows.
  void followUpWireFormsAndCapture()
  {
    // The sink collects each log entry as kind, bar and text. It refers to a local list, so it is
    // taken away again before the test ends. Both calls ask for a number, hence two queued inputs.
    Protokol(201, 1);
    QStringList logged;
    Soap::SetLogSink([&logged](const QString& kind, const QString& text) { logged << kind + QLatin1Char('|') + text; });
    m_standIn.Answer(QStringLiteral("hastaKabulOku"), Sarmala("hastaKabulOku", "<tesisKodu>1</tesisKodu><evrakID>0</evrakID>"
                                                                               "<fatutaIptalHakki>0</fatutaIptalHakki><sonucKodu>0100</sonucKodu>"
                                                                               "<sonucMesaji>Yetkisiz</sonucMesaji>"));
    m_standIn.Answer(QStringLiteral("hastaKabulIptal"),
                     Sarmala("hastaKabulIptal", "<takipNo>T201</takipNo><sonucKodu>0000</sonucKodu><sonucMesaji>Silindi</sonucMesaji>"));
    TFakePrompter p;
    p.Inputs << QStringLiteral("T201") << QStringLiteral("T201");
    auto g = Ekran();
    g->ActionXmlGoster->setChecked(true);
    g->ActionTakipOku->trigger();
    g->ActionTakipSil->trigger();
    Soap::SetLogSink({});
    SOAP_GOLDEN(QStringLiteral("hastaKabulOku_medula3_request.xml"), Istekler(QStringLiteral("hastaKabulOku")).value(0));
    SOAP_GOLDEN(QStringLiteral("hastaKabulIptal_medula3_request.xml"), Istekler(QStringLiteral("hastaKabulIptal")).value(0));
    QVERIFY(g->LogMetni().contains(QStringLiteral("0000000000  T201  Yetkisiz")));
    QVERIFY(g->LogMetni().contains(QStringLiteral("T201  MEDULA: (0100) Yetkisiz")));
    const QString memo = g->LogMetni();
    QVERIFY(memo.contains(QStringLiteral("GÖNDERİLEN XML KODLARI")));
    QVERIFY(memo.contains(QStringLiteral("CEVAP OLARAK GELEN XML KODLARI")));
    QVERIFY2(memo.contains(QStringLiteral("\n<takipNo>T201</takipNo>")), qPrintable(memo));
    QVERIFY(!memo.contains(QStringLiteral("gizli")));
    const QStringList istekler = logged.filter(QStringLiteral("GÖNDERİLEN XML KODLARI"));
    QCOMPARE(istekler.size(), 2);
    // The stored entry must be the XML as sent, with tags directly after each other. Only the memo
    // gets line breaks between them.
    for (const QString& l : istekler) {
      QVERIFY(l.startsWith(QStringLiteral("MEDULA_LOG|")));
      QVERIFY(l.contains(QStringLiteral("><")));
      QVERIFY(!l.contains(QStringLiteral(">\r\n<")));
      QVERIFY(!l.contains(QStringLiteral("gizli")));
    }
  }

  void followUpDeleteRefused()
  {
    // When the service refuses the deletion, its message is shown as an error and the admission
    // keeps its number. The local change may follow only an accepted deletion.
    Protokol(201, 1);
    m_standIn.Answer(QStringLiteral("hastaKabulIptal"), Sarmala("hastaKabulIptal", "<sonucKodu>0100</sonucKodu><sonucMesaji>Silinemez</sonucMesaji>"));
    TFakePrompter p;
    p.Inputs << QStringLiteral("T201");
    auto g = Ekran();
    g->ActionTakipSil->trigger();
    QCOMPARE(p.Last(), QStringLiteral("error: Silinemez"));
    QCOMPARE(Value(QStringLiteral("select MEDULA_TAKIP_NO from TBL_HSTKABUL where REF = 201")).toString(), QStringLiteral("T201"));
  }

  void takipKontrol()
  {
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("takipler.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The second line is empty on purpose. It is skipped but still counted, so YOK1 is reported as
    // number 3 and T101 as number 4, matching the lines of the file.
    f.write("T103\n\nYOK1\nT101\n");
    f.close();
    TFakePrompter p;
    auto g = Gosterilen();
    QVERIFY(g);
    g->CalismaKlasoru = dir.path();
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    const QString log = g->LogMetni();
    // Admission 103 is invoiced, state 3, but has no delivery number, so only that is reported.
    // Admission 101 is at 0, so it is reported as not invoiced and as having no invoice date.
    QVERIFY2(log.contains(QStringLiteral("1 nolu sıradaki T103 takip numarasının FATURA TESLİM NUMARASI yok.")), qPrintable(log));
    QVERIFY(!log.contains(QStringLiteral("1 nolu sıradaki T103 takip numarası FATURALANMIŞ")));
    QVERIFY(log.contains(QStringLiteral("3 nolu sıradaki YOK1 takip numarası sistemde kayıtlı değil.")));
    QVERIFY(log.contains(QStringLiteral("4 nolu sıradaki T101 takip numarası FATURALANMIŞ olarak görünmüyor.")));
    QVERIFY(log.contains(QStringLiteral("4 nolu sıradaki T101 takip numarasının FATURA TARİHİ yok veya geçersiz.")));
    QCOMPARE(p.Last(), QStringLiteral("info: İşlem tamamlandı."));

    g->CalismaKlasoru = dir.filePath(QStringLiteral("yok"));
    g->ActionTakipKontrol->trigger();
    QVERIFY(p.Last().startsWith(QStringLiteral("error: Dosya açılamadı: ")));
    QVERIFY(p.Last().contains(QStringLiteral("takipler.txt")));
  }

  // Closing the screen while a batch runs: the batch ends after its protocol, then it closes.
  void closeDuringABatch()
  {
    for (int p : {201, 202}) {
      Protokol(p);
      Satirlar(p, p * 10, 1);
    }
    TFakePrompter prompter;
    auto g = Ekran();
    g->show();
    TFormMedula3G* ekran = g.get();
    // Starts as true, so the check below also fails if the hook did not run. close() returns false
    // when the screen refuses to close, and the screen must then close by itself after the batch,
    // which the later wait confirms.
    bool kapandi = true;
    m_istekte = [&](int n) {
      if (n == 1)
        kapandi = ekran->close();
    };
    Kaydet(*g, 201, 202);
    QVERIFY(!kapandi);  // refused while the batch runs
    QCOMPARE(Istekler().size(), 1);
    QTRY_VERIFY(!g->isVisible());
    QCOMPARE(Durum(2010), 5);
    QCOMPARE(Durum(2020), 1);
  }

  // The same on a page of the main window, closed with the page's close button or by leaving
  // the program: the batch is stopped as its own second press does, the screen is not freed
  // under its own loop, and the page (or the window) goes once the batch has ended.
  void closeFromTheWindowDuringABatch_data()
  {
    QTest::addColumn<bool>("exit");
    QTest::newRow("page's close button") << false;
    QTest::newRow("leaving the program") << true;
  }
  void closeFromTheWindowDuringABatch()
  {
    QFETCH(bool, exit);
    for (int p : {201, 202}) {
      Protokol(p);
      Satirlar(p, p * 10, 1);
    }
    TFakePrompter prompter;
    TFormAnaMenu w(*m_dm);
    w.show();
    // The pointer becomes null when the screen is deleted. The test relies on this twice: the
    // screen must still exist when the batch returns, and must be gone shortly afterwards.
    QPointer<TFormMedula3G> ekran = qobject_cast<TFormMedula3G*>(w.ShowForm(QStringLiteral("TFormMedula3G")));
    QVERIFY(ekran);
    ekran->BekleFn = [this](int ms) { m_bekleme << ms; };
    Ayarlar();
    QTabWidget* sayfalar = w.FormControl;
    const int once = sayfalar->count();
    m_istekte = [&](int n) {
      if (n != 1)
        return;
      // Both ways of closing start from inside the first request, while the screen's own batch is
      // on the call stack. The signal is the one the page's close button sends.
      if (exit)
        w.close();
      else
        emit sayfalar->tabCloseRequested(sayfalar->currentIndex());
    };
    Kaydet(*ekran, 201, 202);
    QVERIFY(ekran);  // still there under its own loop
    QCOMPARE(prompter.Messages.count(QStringLiteral("info: İşlem durduruldu! 1 / 2 kayıt işlendi.")), 1);
    QCOMPARE(Istekler().size(), 1);
    QCOMPARE(Durum(2010), 5);
    QCOMPARE(Durum(2020), 1);
    if (exit) {
      // The question about leaving may be asked only once, although the window closes in two
      // steps: refused while the batch runs, then carried out.
      QCOMPARE(prompter.Messages.filter(QStringLiteral("çıkmak istediğinize emin")).size(), 1);
      QTRY_VERIFY(!w.isVisible());
    }
    QTRY_VERIFY(!ekran);
    if (!exit)
      QCOMPARE(sayfalar->count(), once - 1);
  }

  // "İcmal Yazdır" presets the real admissions report: kind, follow-up state, last month's
  // invoice dates, and the protocol dates cleared to the date box's "no date"; "Takip
  // Güncelle" hands the focused protocol to the real correction dialog.
  void neighbourScreens()
  {
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormProtokolR")));
    Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_PROV_TURU = 5 where REF = 103"));
    auto g = Ekran();
    QVERIFY(g->ActionIcmalYazdir->isEnabled());
    g->ActionIcmalYazdir->trigger();
    // The report is found by class name among the screen's children, so the test needs neither its
    // header nor a link to its type.
    QPointer<QWidget> rapor;
    for (QWidget* w : g->findChildren<QWidget*>())
      if (QLatin1String(w->metaObject()->className()) == QLatin1String("TFormProtokolR"))
        rapor = w;
    QVERIFY(rapor);
    // The invoice dates are last month's first and last day, worked out from the first of this
    // month. On 15 March they are 1 February and the day before 1 March, so the length of February
    // needs no special case.
    const QDate buAy(m_bugun.year(), m_bugun.month(), 1);
    QCOMPARE(rapor->findChild<QComboBox*>(QStringLiteral("EditRaporTur"))->currentIndex(), 3);
    QCOMPARE(rapor->findChild<QComboBox*>(QStringLiteral("EditTakipDurum"))->currentIndex(), 1);
    auto tarih = [&rapor](const char* ad) { return rapor->findChild<QDateEdit*>(QLatin1String(ad)); };
    QCOMPARE(tarih("EditIlkFaturaTrh")->date(), buAy.addMonths(-1));
    QCOMPARE(tarih("EditSonFaturaTrh")->date(), buAy.addDays(-1));
    for (const char* ad : {"EditIlkProtokolTrh", "EditSonProtokolTrh"})
      QCOMPARE(tarih(ad)->date(), tarih(ad)->minimumDate());  // shown empty: no date
    delete rapor;

    g->EditIlkProtokol->setText(QStringLiteral("103"));
    g->EditSonProtokol->setText(QStringLiteral("103"));
    g->ActionYenileExecute();
    QVERIFY(g->ActionTakipGuncelle->isEnabled());
    QVariant duzelt;
    QString sinif;
    // Queued before the trigger, because the dialog blocks until it is closed. The timer fires
    // inside the dialog's own event loop, reads the admission passed to it and closes it.
    QTimer::singleShot(0, [&] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        sinif = QLatin1String(d->metaObject()->className());
        duzelt = d->property("HastaKabulRef");
        d->reject();
      }
    });
    g->ActionTakipGuncelle->trigger();
    QCOMPARE(sinif, QStringLiteral("TFormTakipDuzeltF"));
    QCOMPARE(duzelt.toInt(), 103);
    // Without the neighbours the actions cannot be used.
    const auto rFabrika = TScreenRegistry::FactoryOf(QStringLiteral("TFormProtokolR"));
    const auto dFabrika = TScreenRegistry::FactoryOf(QStringLiteral("TFormTakipDuzeltF"));
    TScreenRegistry::Unregister(QStringLiteral("TFormProtokolR"));
    TScreenRegistry::Unregister(QStringLiteral("TFormTakipDuzeltF"));
    // The screen has to be created while the two neighbours are unregistered. They are registered
    // again at once, so later tests find them, and the actions are still disabled afterwards,
    // which shows that this is decided on creation.
    auto h = Ekran();
    TScreenRegistry::Register(QStringLiteral("TFormProtokolR"), rFabrika);
    TScreenRegistry::Register(QStringLiteral("TFormTakipDuzeltF"), dFabrika);
    QVERIFY(!h->ActionIcmalYazdir->isEnabled());
    QVERIFY(!h->ActionTakipGuncelle->isEnabled());
  }

  // A double click on a protocol opens the real visit record on that admission with its
  // "İşlem Ayrıntısı" page in front, not the list's own edit screen.
  // A double click on the list or Ctrl+G ("Protokol") opens the visit record on the row.
  void doubleClickShowsTheVisitRecord_data()
  {
    QTest::addColumn<bool>("tus");
    QTest::newRow("double click") << false;
    QTest::newRow("Ctrl+G") << true;
  }
  void doubleClickShowsTheVisitRecord()
  {
    QFETCH(bool, tus);
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormHastaM3F")));
    auto g = Gosterilen();
    QVERIFY(g);
    Yaz(g->EditIlkProtokol, QStringLiteral("101"));
    Yaz(g->EditSonProtokol, QStringLiteral("101"));
    QTest::keyClick(g->EditSonProtokol, Qt::Key_Return);
    QVERIFY(!g->QueryG.IsEmpty());
    QString sinif, sayfa;
    int kabul = 0;
    // The record asks for the patient's missing address in the patient file first: that one
    // is closed and the record itself looked at.
    OnModalOf(QStringLiteral("TFormHastaM3F"), [&](QWidget* d) {
      sinif = QLatin1String(d->metaObject()->className());
      kabul = d->property("HastaKabulRef").toInt();
      if (auto* pc = d->findChild<QTabWidget*>(QStringLiteral("PageControlIslem")))
        sayfa = pc->currentWidget()->objectName();
      qobject_cast<QDialog*>(d)->reject();
    });
    g->DBGrid->setFocus();
    if (tus) {
      QTest::keyClick(g->DBGrid, Qt::Key_G, Qt::ControlModifier);
    } else {
      // A hidden column has no area on screen, so the click goes to the first visible one. The
      // single click first makes the row current, as a user's double click would.
      int c = 0;
      while (g->DBGrid->isColumnHidden(c))
        ++c;
      const QPoint at = g->DBGrid->visualRect(g->DBGrid->model()->index(0, c)).center();
      QTest::mouseClick(g->DBGrid->viewport(), Qt::LeftButton, {}, at);
      QTest::mouseDClick(g->DBGrid->viewport(), Qt::LeftButton, {}, at);
    }
    QCOMPARE(sinif, QStringLiteral("TFormHastaM3F"));
    QCOMPARE(kabul, 101);
    QCOMPARE(sayfa, QStringLiteral("TabSheetMedulaAyrinti"));
  }

  void bulkFollowUpRead()
  {
    // Both calls are answered with a refusal. The run must still go through all selected rows, in
    // list order, and finish with its usual message and the busy flag cleared.
    m_standIn.Answer(QStringLiteral("hastaKabulOku"), Sarmala("hastaKabulOku", "<tesisKodu>1</tesisKodu><evrakID>0</evrakID>"
                                                                               "<fatutaIptalHakki>0</fatutaIptalHakki><sonucKodu>0100</sonucKodu>"
                                                                               "<sonucMesaji>Yetkisiz</sonucMesaji>"));
    TFakePrompter p;
    auto g = Ekran();
    g->EditIlkProtokol->setText(QStringLiteral("101"));
    g->EditSonProtokol->setText(QStringLiteral("102"));
    g->ActionYenileExecute();
    g->DBGrid->selectAll();
    g->ActionTakipOkuToplu->trigger();
    QCOMPARE(p.Messages, (QStringList{QStringLiteral("confirm: Seçili 2 adet kaydın işlemini yapmak istiyor musunuz?"),
                                      QStringLiteral("info: Takip okuma sona erdi!")}));
    const QList<QByteArray> r = Istekler(QStringLiteral("hastaKabulOku"));
    QCOMPARE(r.size(), 2);
    QVERIFY(r[0].contains("<takipNo>T101</takipNo>"));
    QVERIFY(r[1].contains("<takipNo>T102</takipNo>"));
    QVERIFY(!g->IslemYapiliyor);
  }

  // The protocol's edit screen: the closing and MEDULA state by hand; the payment state hidden.
  // F2 on the list opens "Protokol Düzeltme" on the row; it is typed into once it is the
  // window in front (keys sent before went to the list's own F2, which opened the open screen
  // again over itself); the protocol number takes no typing; what is typed and saved with F2
  // is stored, and the list shows it.
  void protocolEditScreen()
  {
    Protokol(201, 1);
    TFakePrompter p;
    auto g = Gosterilen();
    QVERIFY(g);
    Yaz(g->EditIlkProtokol, QStringLiteral("201"));
    Yaz(g->EditSonProtokol, QStringLiteral("201"));
    QTest::keyClick(g->EditSonProtokol, Qt::Key_Return);
    QCOMPARE(g->CurrentRef(), 201);
    QString baslik, taburcu1, aktarimOnce, protokolNo;
    bool odemeGizli = false, acildi = false;
    QString odak, taburcuTarihi;
    // Registered before F2 is pressed, because the edit screen blocks the call. A failed check
    // inside leaves only this handler, so acildi and the copied values are compared after the
    // screen has closed.
    OnModal([&](QWidget* w) {
      auto* f = qobject_cast<TFormQueryF*>(w);
      QVERIFY(f);
      acildi = true;
      // Closes the screen if a check above fails early. Otherwise the modal dialog would stay open
      // and the test would hang.
      const auto birak = qScopeGuard([f] {
        if (f->isVisible())
          f->reject();
      });
      QVERIFY(EtkinPencere(f));
      // The first box that takes typing holds the focus, not the protocol number.
      odak = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
      if (auto* t = f->findChild<QDateEdit*>(QStringLiteral("DBEditKAPATMA_TRH")))
        taburcuTarihi = t->text();
      baslik = f->windowTitle();
      auto* no = f->findChild<QLineEdit*>(QStringLiteral("DBEditREF"));
      auto* aktarim = f->findChild<QComboBox*>(QStringLiteral("cxDBImageComboBoxMEDULA_AKTARIM"));
      auto* taburcu = f->findChild<QComboBox*>(QStringLiteral("cxDBImageComboBoxKAPATMA_TABURCU_KODU"));
      auto* odeme = f->findChild<QComboBox*>(QStringLiteral("cxDBImageComboBoxMEDULA_ODEME_DURUM"));
      auto* faturaTrh = f->findChild<QLineEdit*>(QStringLiteral("DBEditMEDULA_FATURA_TRH"));
      auto* faturaNo = f->findChild<QLineEdit*>(QStringLiteral("DBEditMEDULA_FATURA_NO"));
      QVERIFY(no && aktarim && taburcu && odeme && faturaTrh && faturaNo);
      // Clicks into the protocol number and types a digit. The text must stay 201, since this key
      // identifies the row being saved.
      QTest::mouseClick(no, Qt::LeftButton);
      TypeText(no, QStringLiteral("9"));
      protokolNo = no->text();
      odemeGizli = odeme->isHidden();
      taburcu1 = taburcu->itemText(1);
      aktarimOnce = aktarim->currentText();
      KutuyuYaz(faturaTrh, QStringLiteral("15.11.2026"));
      KutuyuYaz(faturaNo, QStringLiteral("F-1"));
      // A second Enter reaching the list meanwhile does not open the screen again over this.
      QTest::keyClick(g->DBGrid, Qt::Key_Return);
      QCOMPARE(faturaNo->text(), QStringLiteral("F-1"));
      aktarim->setFocus();
      TypeInList(aktarim, QStringLiteral("Faturalanmay"));
      // F2 inside the edit screen saves and closes it, while F2 on the list opens it. The focus
      // therefore has to be in one of its own boxes.
      QTest::keyClick(aktarim, Qt::Key_F2);
    });
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_F2);
    QVERIFY(acildi);
    QVERIFY2(!g->FormF->isVisible(), qPrintable(p.Messages.join(QLatin1Char('|'))));
    QCOMPARE(baslik, QStringLiteral("Protokol Düzeltme"));
    QCOMPARE(odak, QStringLiteral("DBEditKAPATMA_TRH"));
    // The discharge day alone, without a time.
    QCOMPARE(taburcuTarihi, m_bugun.addDays(-3).toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(protokolNo, QStringLiteral("201"));
    QVERIFY(odemeGizli);
    QCOMPARE(taburcu1, QStringLiteral("1: Şifa ile taburcu"));
    QCOMPARE(aktarimOnce, QStringLiteral("Aktarılmış"));
    QCOMPARE(Value(QStringLiteral("select REF || '/' || MEDULA_AKTARIM || '/' || to_char(MEDULA_FATURA_TRH, 'dd.mm.yyyy') || '/' || "
                                  "MEDULA_FATURA_NO from TBL_HSTKABUL where REF = 201"))
                 .toString(),
             QStringLiteral("201/9/15.11.2026/F-1"));
    QCOMPARE(p.Messages, QStringList{});
    QCOMPARE(g->CurrentRef(), 201);
    // The list shows the new state on the same row, without the test listing again.
    QCOMPARE(g->QueryG.FieldByName(QStringLiteral("MEDULA_AKTARIM")).AsInteger(), 9);
  }

  void durumGuncelle()
  {
    Protokol(201);
    Satirlar(201, 1, 2);
    TFakePrompter p;
    auto g = Ekran();
    g->EditIlkProtokol->setText(QStringLiteral("201"));
    g->EditSonProtokol->setText(QStringLiteral("201"));
    g->ActionYenileExecute();
    // The focus must be in the service grid, so that Ctrl+A selects its two rows and not the
    // protocols. The action then sets both to 10 after one confirmation.
    g->GridAlinanHizmet->setFocus();
    QTest::keyClick(g->GridAlinanHizmet, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(g->GridAlinanHizmet->selectionModel()->selectedRows().size(), 2);
    g->PopupMenuDurum->findChild<QAction*>(QStringLiteral("ActionDurum10"))->trigger();
    QCOMPARE(p.Messages.value(0), QStringLiteral("confirm: Seçili kayıtlar \"Gönderilmeyecek\" durumuna getirilecektir."));
    QCOMPARE(Durum(1), 10);
    QCOMPARE(Durum(2), 10);
  }
};

// Supplies main with a QApplication and runs the slots above. The moc include after it is needed
// because the class with Q_OBJECT is defined in a source file, not in a header.
QTEST_MAIN(TestMedula3G)
#include "test_medula3g.moc"
