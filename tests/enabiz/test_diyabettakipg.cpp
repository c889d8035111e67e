// The diabetes follow-up forms list against the MEDULA stand-in: the registration's wire
// form, its answers and attempts, the delete at MEDULA with the number read again, the local
// delete guard, the find screen and its delete, the doubles under a Turkish locale and the
// print of report 512 to PDF.
#include "CurrentParam.h"
#include "DiyabetTakipBulG.h"
#include "DiyabetTakipF.h"
#include "DiyabetTakipG.h"
#include "DiyabetTestVerisi.h"
#include "FakeUser.h"
#include "KayitliEkran.h"
#include "OnModal.h"
#include "ReportButtonMenu.h"
#include "SoapStandIn.h"
#include "../clinical/PdfMetni.h"
#include "../webservices/SoapGolden.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace DiyabetTestVerisi;

namespace {
// Goes into CurrentParam.M3_Tesis_Kodu and is expected back as the user name of a registration,
// both in the security header and in the Basic authorization.
constexpr int kTesis = 11069941;

// Builds the body content of an answer by wrapping icerik in the operation's Response and Return
// elements. The text goes in unescaped, so callers must pass well-formed XML. Only the outer
// element carries the ns prefix.
QByteArray DiyabettakipgCevap(const char* op, const QByteArray& icerik)
{
  return QByteArray("<ns:") + op + "Response xmlns:ns=\"http://servisler.ws.gss.sgk.gov.tr\"><" + op + "Return>" + icerik +
         "</" + op + "Return></ns:" + op + "Response>";
}
// Builds a registration answer whose message repeats its code, so KayitCevabi("1001",
// QByteArray()) is reported as "MEDULA: (1001) Mesaj 1001" and a test can tell which answer
// reached the user.
QByteArray KayitCevabi(const QByteArray& kod, const QByteArray& no)
{
  QByteArray b;
  // An empty number drops the whole form element instead of sending an empty one. The "refused"
  // and "no form in the answer" rows depend on this.
  if (!no.isEmpty())
    b += "<diabetTakipFormu><takipFormuNo>" + no + "</takipFormuNo><saglikTesisKodu>1</saglikTesisKodu></diabetTakipFormu>";
  return DiyabettakipgCevap("takipFormuKaydet", b + "<sonucKodu>" + kod + "</sonucKodu><sonucMesaji>Mesaj " + kod + "</sonucMesaji>");
}
// A SOAP fault, returned where an answer is expected. Its faultstring is the text the user sees
// once the attempts run out.
const QByteArray kHata =
    "<SOAP-ENV:Fault xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><faultcode>SOAP-ENV:Server</faultcode>"
    "<faultstring>Servis meşgul</faultstring></SOAP-ENV:Fault>";
}  // namespace

// Most tests follow one path: seed TBL_DIYABETTAKIP with Form, set the answers in m_medula, open
// the list, run an action, then compare the recorded requests, the prompter's messages and the
// stored row. The database module and the service are shared by the tests, so init puts back what
// one test could leave to the next.
class TestDiyabetTakipG : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  TSoapStandIn m_medula;
  QTemporaryDir m_dir;

  // Creates the list directly and puts it on the given form. The row has to be inserted before
  // this call, because the list is read here. The caller owns the form, and requests or reports
  // act on the row it stands on.
  std::unique_ptr<TFormDiyabetTakipG> Liste(int Ref)
  {
    auto g = std::make_unique<TFormDiyabetTakipG>();
    g->show();
    g->KapatAc(true);
    g->LocateRef(Ref);
    return g;
  }
  // Reads one column straight from the database, so a check does not depend on what the list holds
  // in memory. The column name is joined into the SQL because a name cannot be bound. A deleted
  // row gives a null value, which listWalk uses to prove a deletion.
  QVariant Alan(const char* alan, int ref)
  {
    return Value(*m_dm, QStringLiteral("select ") + QLatin1String(alan) + QStringLiteral(" from TBL_DIYABETTAKIP where REF = ?"), {ref});
  }
  // Four faults, then the answer given.
  void HatalarSonra(int hata, const QByteArray& cevap)
  {
    // The handler is kept by m_medula after this function returns, so the counter lives on the
    // heap and is shared with the lambda. A local captured by reference would dangle.
    auto sayac = std::make_shared<int>(0);
    m_medula.AnswerWith(QStringLiteral("takipFormuKaydet"), [sayac, hata, cevap](const TSoapStandIn::TRequest&) {
      // The count is raised before the comparison. With hata 4, calls 1 to 4 get the fault and
      // call 5 gets the answer; with hata 0 the first call is already answered.
      return ++*sayac <= hata ? kHata : cevap;
    });
  }

  // The grid's current row moved to the form with Ctrl+Home and Down, as the clerk does.
  static bool SatiraGit(TFormQueryG& g, int Ref)
  {
    // Key events go to the grid itself, so it takes the focus first. Ctrl+Home then starts the
    // walk at the top, otherwise a form above the current row would be missed by the Down presses.
    g.DBGrid->setFocus();
    QTest::keyClick(g.DBGrid, Qt::Key_Home, Qt::ControlModifier);
    // The number of presses is limited by the record count, so a form that is not listed ends in
    // false and not in an endless loop.
    for (int i = 0; i < g.QueryG.RecordCount() && g.CurrentRef() != Ref; ++i)
      QTest::keyClick(g.DBGrid, Qt::Key_Down);
    return g.CurrentRef() == Ref;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_diyabettakipg"));
    QVERIFY(m_medula.Start());
    Tanimlar(*m_dm);
    // Two different pairs of credentials are set. Registration is expected to use the M3 pair and
    // the find screen the Medula pair, so a mix-up shows in the authorization header. The & and ş
    // in the passwords exercise XML escaping and UTF-8.
    CurrentParam.M3_Tesis_Kodu = kTesis;
    CurrentParam.M3_Password = QStringLiteral("m3&şifre");
    CurrentParam.Medula_Tesis_Kodu = 22334455;
    CurrentParam.Medula_UserName = QStringLiteral("medkul");
    CurrentParam.Medula_Password = QStringLiteral("med-şifre");
    CurrentParam.M3_TakipFormuIslemleriWS = m_medula.Url(QStringLiteral("/medula/hastane/takipFormuIslemleriWS"));
    // Leaves a single facility row. The tests update TBL_PARAM without a WHERE, and report 512 is
    // expected to print this UNVAN.
    Exec(*m_dm, QStringLiteral("DELETE FROM TBL_PARAM"));
    Exec(*m_dm, QStringLiteral("INSERT INTO TBL_PARAM (UNVAN) VALUES ('ÖZEL ŞİFA TIP MERKEZİ')"));
  }
  void init()
  {
    Temizle(*m_dm);
    m_medula.ClearRequests();
    // The default locale belongs to the whole process. doublesUnderTurkishLocale changes it, and
    // without this reset the tests after it would run under Turkish number rules.
    QLocale::setDefault(QLocale::c());
  }

  // The whole form as it goes on the wire, the header and the credentials.
  void wireForms_data()
  {
    QTest::addColumn<bool>("listeler");
    QTest::addColumn<QString>("golden");
    QTest::newRow("full form") << true << "takipFormuKaydet_request.xml";
    QTest::newRow("no rows, no dates") << false << "takipFormuKaydet_bos_request.xml";
  }
  void wireForms()
  {
    QFETCH(bool, listeler);
    QFETCH(QString, golden);
    Form(*m_dm, 10, QStringLiteral("10000000146"), QDate(2026, 12, 1));
    // Fills both pump dates so that the full form has a value in each of them; the other data row
    // sets them back to NULL below.
    Exec(*m_dm, QStringLiteral("UPDATE TBL_DIYABETTAKIP SET INSULIN_POMPASI_VERTRH = '2025-06-01', "
                               "INSULIN_POMPASI_DEGTRH = '2026-06-01' WHERE REF = 10"));
    // The second data row empties the four list tables and sets dates, a text, a laboratory value
    // and the EKG to NULL, so its golden file fixes how missing data is written. These statements
    // have no WHERE and touch every row of their tables.
    if (!listeler) {
      for (const char* t : {"TBL_DIYABETTAKIP_DOKTOR", "TBL_DIYABETTAKIP_HASTALIK", "TBL_DIYABETTAKIP_ALISKANLIK", "TBL_DIYABETTAKIP_ILAC"})
        Exec(*m_dm, QStringLiteral("DELETE FROM ") + QLatin1String(t));
      Exec(*m_dm, QStringLiteral("UPDATE TBL_DIYABETTAKIP SET VIZITE_TRH = NULL, TANI_TRH = NULL, INSULIN_POMPASI_VERTRH = NULL, "
                                 "INSULIN_POMPASI_DEGTRH = NULL, PROTOKOL_NO = NULL, HBA1C = NULL, EKG = NULL"));
    }
    m_medula.Answer(QStringLiteral("takipFormuKaydet"), KayitCevabi("0", "TF-1"));
    TFakePrompter p;
    auto g = Liste(10);
    QVERIFY(g->ActionMedulayaGonderExecute());
    // Besides the number of attempts, this guards the first() below: a failed QCOMPARE leaves the
    // test before an empty list is read.
    QCOMPARE(m_medula.Requests().size(), 1);
    const auto& r = m_medula.Requests().first();
    const QByteArray body = r.body;
    const int b = body.indexOf("<SOAP-ENV:Body>"), e = body.indexOf("</SOAP-ENV:Body>");
    // indexOf gives -1 for a missing tag, so this keeps the cut below from starting or ending at a
    // wrong place.
    QVERIFY(b > 0 && e > b);
    // The 16 is the length of "</SOAP-ENV:Body>", which keeps the closing tag in the cut: with b
    // at 100 and e at 500, 416 bytes are compared. The SOAP header stays outside the golden file
    // and is checked by the lines after this.
    SOAP_GOLDEN(golden, body.mid(b, e - b + 16));
    // The second pattern matches the value under any element prefix, so the check does not hang on
    // the name chosen for the security namespace.
    QVERIFY(body.contains("<wsse:Username>11069941</wsse:Username>") || body.contains(">11069941</"));
    QVERIFY(body.contains("Security"));
    // Basic authorization is the base64 of "user:password". The password is taken here as UTF-8
    // with its plain &, not the escaped form that XML needs.
    QCOMPARE(r.headers.value("authorization"), "Basic " + QStringLiteral("11069941:m3&şifre").toUtf8().toBase64());
    // The SOAPAction value may be sent in quotes, so they are removed before comparing.
    QCOMPARE(r.headers.value("soapaction").replace('"', ""), QByteArray("takipFormuKaydet"));
    // Both sides are negated, so this reads as "the doctor element is present exactly when the
    // lists were kept".
    QVERIFY(!body.contains("<doktorBilgileri>") == !listeler);
  }

  // The answers of a registration: what is stored and what the user is told.
  void registration_data()
  {
    // hata is the number of faults before the answer, istek the requests expected in total, mesaj
    // the start of the last message and no the number stored afterwards. ESKI as the expected
    // number means the seeded row stays unchanged.
    QTest::addColumn<int>("hata");
    QTest::addColumn<QByteArray>("cevap");
    QTest::addColumn<int>("istek");
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<QString>("no");
    QTest::newRow("success") << 0 << KayitCevabi("0", "TF-1") << 1 << "info: Kayıt medulaya gönderildi!"
                             << "TF-1";
    // A code of several zeros counts as success just like a single zero.
    QTest::newRow("four zeros") << 0 << KayitCevabi("0000", "TF-2") << 1 << "info: Kayıt medulaya gönderildi!"
                                << "TF-2";
    // The answer does carry a form number, yet TF-3 must not be stored, because a code that is not
    // a number is treated as a refusal.
    QTest::newRow("not a number") << 0 << KayitCevabi("ABC", "TF-3") << 1 << "error: MEDULA: (ABC) Mesaj ABC"
                                  << "ESKI";
    QTest::newRow("refused") << 0 << KayitCevabi("1001", QByteArray()) << 1 << "error: MEDULA: (1001) Mesaj 1001"
                             << "ESKI";
    // Four faults and the answer make five requests, so the last permitted attempt still succeeds.
    QTest::newRow("four faults, then success") << 4 << KayitCevabi("0", "TF-4") << 5 << "info: Kayıt medulaya gönderildi!"
                                               << "TF-4";
    // The fifth attempt fails as well and no sixth is made, although a sixth would have been
    // answered with success. The user gets the text of the fault.
    QTest::newRow("five faults") << 5 << KayitCevabi("0", "TF-5") << 5 << "error: Servis meşgul"
                                 << "ESKI";
    // A success code alone is not enough: without a number there is nothing to store, so it is
    // reported as an error and the old number stays.
    QTest::newRow("no form in the answer") << 0 << KayitCevabi("0", QByteArray()) << 1
                                           << "error: MEDULA cevabında takip formu numarası yok!"
                                           << "ESKI";
    // "TF-" and 18 digits make 21 characters, one more than the limit of 20. The message quotes
    // the number, since MEDULA has given it but the row cannot hold it.
    QTest::newRow("number longer than its column")
        << 0 << KayitCevabi("0", "TF-123456789012345678") << 1
        << "error: MEDULA'nın verdiği takip formu numarası 20 karakterden uzun, kayda yazılamadı: TF-123456789012345678"
        << "ESKI";
  }
  void registration()
  {
    QFETCH(int, hata);
    QFETCH(QByteArray, cevap);
    QFETCH(int, istek);
    QFETCH(QString, mesaj);
    QFETCH(QString, no);
    Form(*m_dm, 11, QStringLiteral("10000000146"), QDate(2026, 12, 1), QStringLiteral("ESKI"));
    // The state starts at 0 beside the old number, so a failed registration that wrote either
    // column would show. Success is expected to replace the number and set the state to 1.
    Exec(*m_dm, QStringLiteral("UPDATE TBL_DIYABETTAKIP SET MEDULA_DURUM = 0"));
    HatalarSonra(hata, cevap);
    TFakePrompter p;
    auto g = Liste(11);
    g->ActionMedulayaGonder->trigger();
    QCOMPARE(m_medula.Requests().size(), istek);
    for (const auto& r : m_medula.Requests())
      QVERIFY(r.body.contains("UsernameToken"));  // the header before every attempt
    QVERIFY2(p.Last().startsWith(mesaj), qPrintable(p.Last()));
    QCOMPARE(Alan("TAKIP_FORMU_NO", 11).toString(), no);
    QCOMPARE(Alan("MEDULA_DURUM", 11).toInt(), no == QLatin1String("ESKI") ? 0 : 1);
  }

  // The clerk walks the list by keys: Down to the second form, "Medulaya Gnd." on the tool
  // bar, then Ctrl+Delete is refused for the registered form; "Meduladan Sil" right after
  // sends the number just stored, without the header, and clears it; Ctrl+Delete then asks
  // and deletes the form with its lists. The first form, registered from another desk after
  // the list was read, is not deleted.
  void listWalk()
  {
    Form(*m_dm, 12, QStringLiteral("10000000146"), QDate(2026, 12, 1));
    Form(*m_dm, 14, QStringLiteral("10000000147"), QDate(2026, 11, 1));
    Exec(*m_dm, QStringLiteral("UPDATE TBL_DIYABETTAKIP SET ADI = 'AYŞE' WHERE REF = 14"));
    m_medula.Answer(QStringLiteral("takipFormuKaydet"), KayitCevabi("0", "TF-YENI"));
    m_medula.Answer(QStringLiteral("takipFormuSil"), DiyabettakipgCevap("takipFormuSil", "<sonucKodu>0000</sonucKodu><sonucMesaji>Silindi</sonucMesaji>"));
    TFakePrompter p;
    // Here the screen is made by its class name and shown as a user would have it, unlike Liste,
    // because the walk needs real focus, keys and tool bar buttons.
    auto g = Ekran<TFormDiyabetTakipG>("TFormDiyabetTakipG");
    QVERIFY(g);
    QVERIFY(Goster(g.get()));
    // QTRY_COMPARE runs the event loop while it waits, so the rows may arrive after the window is
    // shown.
    QTRY_COMPARE(g->QueryG.RecordCount(), 2);
    QVERIFY(SatiraGit(*g, 14));

    QTest::mouseClick(ActionDugmesi(*g, g->ActionMedulayaGonder), Qt::LeftButton);
    QCOMPARE(p.Last(), QStringLiteral("info: Kayıt medulaya gönderildi!"));
    QCOMPARE(m_medula.Requests().size(), 1);
    // The two forms differ in identity number, which proves that the row reached by the keys was
    // sent and not the first one.
    QVERIFY(m_medula.Requests()[0].body.contains("<tcKimlikNo>10000000147</tcKimlikNo>"));
    QCOMPARE(Alan("TAKIP_FORMU_NO", 14).toString(), QStringLiteral("TF-YENI"));
    QCOMPARE(Alan("MEDULA_DURUM", 14).toInt(), 1);
    QVERIFY(Alan("TAKIP_FORMU_NO", 12).isNull());
    // The list must still stand on form 14 after the registration, because the Ctrl+Delete and
    // "Meduladan Sil" that follow act on the current row.
    QCOMPARE(g->CurrentRef(), 14);

    QTest::keyClick(g->DBGrid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(p.Last(), QStringLiteral("warning: Medulaya gönderilmiş kayıtları silemezsiniz!"));
    QCOMPARE(Alan("REF", 14).toInt(), 14);

    QTest::mouseClick(ActionDugmesi(*g, g->ActionMeduladanSil), Qt::LeftButton);
    // The registration is still recorded as the first request, so the delete is read from the end.
    const auto& r = m_medula.Requests().last();
    QCOMPARE(r.operation, QStringLiteral("takipFormuSil"));
    SOAP_GOLDEN(QStringLiteral("takipFormuSil_request.xml"),
                r.body.mid(r.body.indexOf("<SOAP-ENV:Body>"), r.body.indexOf("</SOAP-ENV:Body>") - r.body.indexOf("<SOAP-ENV:Body>") + 16));
    QVERIFY(!r.body.contains("Security"));
    QCOMPARE(p.Last(), QStringLiteral("info: Diyabet takip formu başarıyla meduladan silindi. Silindi"));
    QVERIFY(Alan("TAKIP_FORMU_NO", 14).isNull());
    QCOMPARE(Alan("MEDULA_DURUM", 14).toInt(), 0);

    // A refusal stores nothing.
    Exec(*m_dm, QStringLiteral("UPDATE TBL_DIYABETTAKIP SET TAKIP_FORMU_NO = 'TF-X', MEDULA_DURUM = 1 WHERE REF = 14"));
    m_medula.Answer(QStringLiteral("takipFormuSil"), DiyabettakipgCevap("takipFormuSil", "<sonucKodu>9</sonucKodu><sonucMesaji>Yok</sonucMesaji>"));
    // The row was changed behind the list's back, so F5 reads it again and the walk returns to
    // form 14 before the delete is tried.
    QTest::keyClick(g->DBGrid, Qt::Key_F5);
    QVERIFY(SatiraGit(*g, 14));
    QTest::mouseClick(ActionDugmesi(*g, g->ActionMeduladanSil), Qt::LeftButton);
    QCOMPARE(p.Last(), QStringLiteral("error: MEDULA HATA: Yok"));
    QCOMPARE(Alan("TAKIP_FORMU_NO", 14).toString(), QStringLiteral("TF-X"));

    // Form 14 becomes unregistered again, otherwise the guard would refuse its deletion at the end
    // of the test.
    Exec(*m_dm, QStringLiteral("UPDATE TBL_DIYABETTAKIP SET TAKIP_FORMU_NO = NULL, MEDULA_DURUM = 0 WHERE REF = 14"));
    QTest::keyClick(g->DBGrid, Qt::Key_F5);
    // Another desk registers the first form after the list was read: it is not deleted here.
    QVERIFY(SatiraGit(*g, 12));
    // There is no F5 after this update: the list still holds form 12 without a number, and the
    // guard has to look at the database to refuse.
    Exec(*m_dm, QStringLiteral("UPDATE TBL_DIYABETTAKIP SET TAKIP_FORMU_NO = 'TF-BASKA', MEDULA_DURUM = 1 WHERE REF = 12"));
    // Clearing first lets the next check compare the whole list, which shows that the warning came
    // alone, with no question asked before it.
    p.Messages.clear();
    QTest::keyClick(g->DBGrid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("warning: Medulaya gönderilmiş kayıtları silemezsiniz!")});
    QCOMPARE(Alan("REF", 12).toInt(), 12);
    // The refusal also brings the other desk's number into the list, without the clerk reading it
    // again.
    QCOMPARE(g->QueryG.FieldByName(QStringLiteral("TAKIP_FORMU_NO")).AsString(), QStringLiteral("TF-BASKA"));
    QVERIFY(SatiraGit(*g, 14));
    QTest::keyClick(g->DBGrid, Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(Alan("REF", 14).isNull());
    QCOMPARE(Value(*m_dm, QStringLiteral("select count(*) from TBL_DIYABETTAKIP_ILAC where DIYABETTAKIP_REF = 14")).toInt(), 0);
    // Form 12 keeps its medicine row, so the deletion was limited to the lists of form 14.
    QCOMPARE(Value(*m_dm, QStringLiteral("select count(*) from TBL_DIYABETTAKIP_ILAC where DIYABETTAKIP_REF = 12")).toInt(), 1);
  }

  // Laboratory values keep their decimals in the C form under a Turkish locale.
  void doublesUnderTurkishLocale()
  {
    Form(*m_dm, 15, QStringLiteral("10000000146"), QDate(2026, 12, 1));
    // Turkish writes 6.5 as "6,5", which would not be a valid decimal on the wire. The locale is
    // set before the list is made, so reading and sending both run under it.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_medula.Answer(QStringLiteral("takipFormuKaydet"), KayitCevabi("0", "TF-15"));
    TFakePrompter p;
    auto g = Liste(15);
    QVERIFY(g->ActionMedulayaGonderExecute());
    const QByteArray body = m_medula.Requests().first().body;
    QVERIFY2(body.contains("<hbA1c>6.5</hbA1c>"), body.constData());
    QVERIFY(body.contains("<kilo>80.5</kilo>"));
  }

  // The find screen, opened with "Ara" on the list: the identity number typed and Enter
  // give the forms of the answer in order, cut to the list's columns; Down to the second and
  // its "Meduladan Sil" deletes that one at MEDULA and changes nothing stored; a refusal
  // leaves the list as it was; Esc closes the screen.
  void find()
  {
    Form(*m_dm, 16, QStringLiteral("10000000146"), QDate(2026, 12, 1), QStringLiteral("TF-16"));
    // The first form has a phone of 15 digits, expected in the list as its first 10, "0532111223".
    // The second leaves out most elements, so missing fields are covered too.
    m_medula.Answer(QStringLiteral("takipFormuOku"),
                    DiyabettakipgCevap("takipFormuOku",
                                       "<diabetTakipFormlari><takipFormuNo>TF-16</takipFormuNo><tcKimlikNo>10000000146</tcKimlikNo><ad>ŞÜKRÜ</ad>"
                                       "<soyad>GÜNEŞ</soyad><cepTel>053211122334455</cepTel><protokolNo>P-1</protokolNo>"
                                       "<vizitTarihi>01.12.2026</vizitTarihi><saglikTesisKodu>22334455</saglikTesisKodu></diabetTakipFormlari>"
                                       "<diabetTakipFormlari><takipFormuNo>TF-17</takipFormuNo><ad>AYŞE</ad><saglikTesisKodu>7</saglikTesisKodu>"
                                       "</diabetTakipFormlari><sonucKodu>0000</sonucKodu>"));
    m_medula.Answer(QStringLiteral("takipFormuSil"), DiyabettakipgCevap("takipFormuSil", "<sonucKodu>0</sonucKodu><sonucMesaji>Tamam</sonucMesaji>"));
    TFakePrompter p;
    auto g = Ekran<TFormDiyabetTakipG>("TFormDiyabetTakipG");
    QVERIFY(g);
    QVERIFY(Goster(g.get()));
    // A failed check inside the lambda only leaves the lambda. These flags tell the outer test
    // that the screen was opened and that the steps ran to their end.
    bool acildi = false, kapandi = false;
    // Must be set up before the click on "Ara", since that click does not return until the modal
    // screen is closed.
    OnModal([&](QWidget* w) {
      auto* b = qobject_cast<TFormDiyabetTakipBulG*>(w);
      QVERIFY(b);
      // A failed check returns early and would leave the modal screen open, with the test hanging
      // in its event loop. The guard closes it in that case and does nothing after Esc has already
      // closed it.
      const auto kapat = qScopeGuard([b] {
        if (b->isVisible())
          b->reject();
      });
      acildi = true;
      QVERIFY(EtkinPencere(b));
      QCOMPARE(b->windowTitle(), QStringLiteral("Meduladan Diyabet Takip Formu Bulma"));
      QVERIFY(!b->ActionKayitEkle->isVisible());
      b->EditTCKimlikNo->setFocus();
      TypeText(b->EditTCKimlikNo, QStringLiteral("10000000146"));
      QTest::keyClick(b->EditTCKimlikNo, Qt::Key_Return);
      QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('\n')));
      if (qEnvironmentVariableIsSet("TIBROVA_BUL_PNG")) {  // a picture of the screen with the answer
        b->resize(1000, 420);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);  // laid out at its new size
        b->grab().save(qEnvironmentVariable("TIBROVA_BUL_PNG"));
      }
      const auto& r = m_medula.Requests().first();
      SOAP_GOLDEN(QStringLiteral("takipFormuOku_request.xml"),
                  r.body.mid(r.body.indexOf("<SOAP-ENV:Body>"), r.body.indexOf("</SOAP-ENV:Body>") - r.body.indexOf("<SOAP-ENV:Body>") + 16));
      QVERIFY(r.body.contains("UsernameToken"));
      QCOMPARE(r.headers.value("authorization"), "Basic " + QStringLiteral("medkul:med-şifre").toUtf8().toBase64());
      TKorDataSet& m = *b->TakipMem;
      QCOMPARE(m.RecordCount(), 2);
      // Cells are read through the grid's model, so the text is what the user sees. The field's
      // index in the dataset serves as the column number.
      QAbstractItemModel* gm = b->Grid->model();
      auto hucre = [&](int satir, const char* alan) {
        return gm->index(satir, m.FindField(QLatin1String(alan))).data().toString();
      };
      QCOMPARE(hucre(0, "ADI"), QStringLiteral("ŞÜKRÜ"));
      QCOMPARE(hucre(0, "CEPTEL"), QStringLiteral("0532111223"));
      QCOMPARE(hucre(0, "VIZITTRH"), QStringLiteral("01.12.2026"));
      QCOMPARE(hucre(0, "TESIS_KODU"), QStringLiteral("22334455"));
      QCOMPARE(hucre(1, "TAKIP_FORMU_NO"), QStringLiteral("TF-17"));
      // The answer has no REF: the screen numbers its rows itself, and the dataset stands on the
      // first one after the search.
      QCOMPARE(m.FieldByName(QStringLiteral("REF")).AsInteger(), 1);

      b->Grid->setFocus();
      QTest::keyClick(b->Grid, Qt::Key_Home, Qt::ControlModifier);
      QTest::keyClick(b->Grid, Qt::Key_Down);
      QCOMPARE(b->Grid->currentIndex().row(), 1);
      QTest::mouseClick(ActionDugmesi(*b, b->ActionMeduladanSil), Qt::LeftButton);
      QCOMPARE(p.Last(), QStringLiteral("info: Diyabet takip formu başarıyla meduladan silindi. Tamam"));
      QVERIFY(m_medula.Requests().last().body.contains("<takipFormuNo>TF-17</takipFormuNo>"));
      QVERIFY(!m_medula.Requests().last().body.contains("Security"));
      // The deleted form stays listed, because the delete does not search again.
      QCOMPARE(m.RecordCount(), 2);
      // The form in the local table keeps its number; this delete does not touch TBL_DIYABETTAKIP.
      QCOMPARE(Alan("TAKIP_FORMU_NO", 16).toString(), QStringLiteral("TF-16"));

      m_medula.Answer(QStringLiteral("takipFormuOku"), DiyabettakipgCevap("takipFormuOku", "<sonucKodu>1234</sonucKodu><sonucMesaji>Kayıt yok</sonucMesaji>"));
      QTest::mouseClick(ActionDugmesi(*b, b->ActionBul1), Qt::LeftButton);
      QCOMPARE(p.Last(), QStringLiteral("error: MEDULA: (1234) Kayıt yok"));
      QCOMPARE(m.RecordCount(), 2);
      m_medula.Answer(QStringLiteral("takipFormuSil"), DiyabettakipgCevap("takipFormuSil", "<sonucKodu>X</sonucKodu><sonucMesaji>Hata</sonucMesaji>"));
      QTest::mouseClick(ActionDugmesi(*b, b->ActionMeduladanSil), Qt::LeftButton);
      QCOMPARE(p.Last(), QStringLiteral("error: MEDULA: (X) Hata"));
      QTest::keyClick(b->Grid, Qt::Key_Escape);
      // Read before the scope guard runs, so true means that Esc closed the screen and not the
      // guard.
      kapandi = !b->isVisible();
    });
    QTest::mouseClick(ActionDugmesi(*g, g->ActionMedulanBul), Qt::LeftButton);
    QVERIFY(acildi);
    QVERIFY(kapandi);
  }

  // "Değiştir" opens the form in its editor with its lists; a change saved there is listed.
  void editsThroughItsEditor()
  {
    Form(*m_dm, 18, QStringLiteral("10000000146"), QDate(2026, 12, 1));
    TFakePrompter p;
    auto g = Liste(18);
    bool acildi = false;
    OnModal([&acildi](QWidget* w) {
      auto* f = qobject_cast<TFormDiyabetTakipF*>(w);
      QVERIFY(f);
      acildi = true;
      QCOMPARE(f->Mem(TFormDiyabetTakipF::Ilac).RecordCount(), 1);
      f->QueryF.FieldByName(QStringLiteral("CEPTEL")).SetValue(QStringLiteral("5550001122"));
      f->ActionKaydet->trigger();
    });
    g->ActionKayitDegistir->trigger();
    QVERIFY(acildi);
    QCOMPARE(Alan("CEPTEL", 18).toString(), QStringLiteral("5550001122"));
    // The list is read again after the editor closes, so the new phone shows without F5. The count
    // below proves that saving neither lost nor doubled the medicine row.
    QCOMPARE(ListValues(*g, QStringLiteral("CEPTEL")), QStringList{"5550001122"});
    QCOMPARE(Value(*m_dm, QStringLiteral("select count(*) from TBL_DIYABETTAKIP_ILAC where DIYABETTAKIP_REF = 18")).toInt(), 1);
  }

  // The print button's drop-down, opened by its arrow, lists the stored designs of 512, then
  // the design chooser.
  void designs()
  {
    Exec(*m_dm, QStringLiteral("DELETE FROM TBL_RAPOR_DIZAYN WHERE RAPOR_ID = 512"));
    Exec(*m_dm, QStringLiteral("INSERT INTO TBL_RAPOR_DIZAYN (REF, ADI, RAPOR_ID, KAYIT_DURUM) VALUES (9512, 'Kısa Diyabet Formu', 512, 0)"));
    TFakePrompter p;
    auto g = Ekran<TFormDiyabetTakipG>("TFormDiyabetTakipG");
    QVERIFY(g);
    QVERIFY(Goster(g.get()));
    // The drop-down opened by the print button's arrow, read and left with Esc.
    auto* yazdir = qobject_cast<QToolButton*>(ActionDugmesi(*g, g->ActionYazdir));
    QVERIFY(yazdir);
    QStringList ogeler;
    // Queued before the click because the menu runs its own event loop and holds the click until
    // it closes; the timer fires inside that loop. If no menu opens, ogeler stays empty and the
    // checks below fail.
    QTimer::singleShot(0, [&ogeler] {
      auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!m)
        return;
      for (QAction* a : m->actions())
        ogeler << (a->isSeparator() ? QStringLiteral("-") : a->text());
      QTest::keyClick(m, Qt::Key_Escape);
    });
    // Three pixels from the right edge is on the arrow part of the button; a click in the middle
    // would start the print action instead.
    QTest::mouseClick(yazdir, Qt::LeftButton, {}, QPoint(yazdir->width() - 3, yazdir->height() / 2));
    // value(0) gives an empty string for an empty list, so a missing menu is a failed comparison
    // and not a crash.
    QCOMPARE(ogeler.value(0), QStringLiteral("Kısa Diyabet Formu"));
    QCOMPARE(ogeler.mid(ogeler.size() - 2), (QStringList{"-", "Rapor Tasarımını Değiştir"}));
  }

  // A design of the list gets the facility's row without the service credentials it keeps.
  void designGetsNoCredentials_data()
  {
    QTest::addColumn<QString>("alan");
    for (const char* a : {"MEDULA_PASSWORD", "SNET_SIFRE", "SNET2_SIFRE", "SMS_GIRIS_SIFRE"})
      QTest::newRow(a) << QString::fromLatin1(a);
  }
  void designGetsNoCredentials()
  {
    QFETCH(QString, alan);
    Exec(*m_dm, QStringLiteral("UPDATE TBL_PARAM SET %1 = 'gizli'").arg(alan));
    Form(*m_dm, 17, QStringLiteral("10000000146"), QDate(2026, 12, 1), QStringLiteral("TF-17"));
    TFakePrompter p;
    auto g = Liste(17);
    auto& band = g->ReportDiyabetTakip.Design.Pages.at(0).Bands.at(0);
    // The first memo uses a permitted field of the same row and must succeed, so the failure after
    // the second memo can only come from the credential column.
    band.Objects.push_back(KorMemo(QStringLiteral("MemoKurum"), QStringLiteral("[KurumBilgisi.\"UNVAN\"]"), 0, 100));
    QVERIFY2(g->RaporHazirla(), qPrintable(p.Messages.join('\n')));
    band.Objects.push_back(KorMemo(QStringLiteral("MemoSifre"), QStringLiteral("[KurumBilgisi.\"%1\"]").arg(alan), 0, 100));
    QVERIFY(!g->RaporHazirla());
    // Cleared before the last checks, so that a failure in them does not leave the value in the
    // shared row.
    Exec(*m_dm, QStringLiteral("UPDATE TBL_PARAM SET %1 = NULL").arg(alan));
    // A single message also shows that the first, successful preparation reported nothing.
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Messages[0].startsWith(QStringLiteral("error: ")) &&
                 p.Messages[0].contains(QStringLiteral("Bilinmeyen alan: KurumBilgisi.\"%1\"").arg(alan)),
             qPrintable(p.Messages[0]));
  }

  // Report 512 on one page with its title, the four bands, the signatures and Turkish letters.
  void report512()
  {
    // The text check needs the external pdftotext tool; without it the test is skipped and not
    // failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext is missing (poppler-utils)");
    Form(*m_dm, 17, QStringLiteral("10000000146"), QDate(2026, 12, 1), QStringLiteral("TF-17"));
    TFakePrompter p;
    auto g = Liste(17);
    TKorReport* r = g->RaporHazirla();
    QVERIFY2(r, qPrintable(p.Messages.join('\n')));
    QCOMPARE(r->Prepared().Count(), 1);
    const QString metin = PdfMetni(r, m_dir.filePath(QStringLiteral("512.pdf")));
    if (qEnvironmentVariableIsSet("TIBROVA_RAPOR_PNG"))  // a picture of the page to look at
      r->PageImage(0, 60).save(qEnvironmentVariable("TIBROVA_RAPOR_PNG"));
    for (const char* s : {"DİYABET TAKİP FORMU", "ÖZEL ŞİFA TIP MERKEZİ", "ŞÜKRÜ GÜNEŞ", "10000000146", "01.12.2026", "TF-17",
                          "DOKTOR BİLGİLERİ", "AYŞE ÇELİK", "D-501", "DİĞER HASTALIK BİLGİLERİ", "Diğer hastalık", "I10",
                          "KULLANILAN İLAÇ BİLGİLERİ", "GLİKOFAJ 1000 MG", "2x1", "ALIŞKANLIKLAR", "1: Sigara",
                          "RAPORU VEREN DOKTOR", "MESUL MÜDÜR", "(Kaşe ve İmza)"})
      QVERIFY2(metin.contains(QString::fromUtf8(s)), s);
    // One signature place belongs to the reporting doctor and one to the responsible manager, and
    // contains above would be satisfied with just one.
    QCOMPARE(metin.count(QStringLiteral("(Kaşe ve İmza)")), 2);
  }
};

// Supplies main with the application object that the widgets need. The moc file is included after
// it because a class with Q_OBJECT declared in a .cpp needs its generated code in the same unit.
QTEST_MAIN(TestDiyabetTakipG)
#include "test_diyabettakipg.moc"
