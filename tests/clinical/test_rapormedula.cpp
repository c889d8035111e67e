// The report list's MEDULA operations against the stand-in: the wire forms of every request,
// the result rule of each action with the row's state after it, failures that leave the row
// as it was, and the flows of sending, deleting, approving, correcting and second reports.
#include "FakeUser.h"
#include "IsgoremezlikRaporIslemleri3.h"
#include "KorCrypt.h"
#include "OnModal.h"
#include "RaporF.h"
#include "RaporG.h"
#include "RaporMedula.h"
#include "SoapClient.h"
#include "SoapLog.h"
#include "SoapStandIn.h"
#include "Tuslar.h"
#include "TestSql.h"
#include "../webservices/SoapGolden.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QStatusBar>
#include <QTest>

namespace {
// The facility code used throughout: Rapor writes it to TESIS_KODU, initTestCase puts it in
// CurrentParam, and incapacity expects it as the user name of the Basic authorization header.
constexpr int kTesis = 11069941;
// REF of the report most tests build. Rapor derives the detail rows' keys from it: 900 gives
// doctor row 9000 and diagnosis row 9001.
constexpr int kRapor = 900;
// The ampersand makes XML escaping visible. In a request body the password has to appear with
// &amp;amp;, so passwordParameterMasked looks for the escaped form and logHoldsNoPassword looks
// for both forms.
const QString kM3Sifre = QStringLiteral("m3&gizli");
// Its letter outside ASCII makes the byte comparison in eReportSend hold only when the body is
// written in UTF-8.
const QString kKullaniciSifre = QStringLiteral("hekim-şifre");
// Kept encrypted in the staff row (REF 820) and expected in clear text in the correction requests,
// so a match there shows that the stored value was decrypted on the way.
const QString kDuzeltenSifre = QStringLiteral("düzelten-şifre");
const QByteArray kHastaneNs = "http://servisler.ws.gss.sgk.gov.tr";

// Wraps the content in the two elements the hospital services answer with. For op
// "raporBilgisiSil" these are ns:raporBilgisiSilResponse and, inside it, raporBilgisiSilReturn
// without a prefix; the content goes in as it is, so callers must pass well-formed XML.
QByteArray Tek(const QByteArray& op, const QByteArray& icerik)
{
  return "<ns:" + op + "Response xmlns:ns=\"" + kHastaneNs + "\"><" + op + "Return>" + icerik + "</" + op + "Return></ns:" + op +
         "Response>";
}
// The result code is repeated in the explanation text, so a message such as "Açıklama 0" in
// sendThenDelete proves that the answer's own text was shown. The default number 777 is what a
// successful send has to leave in the row.
QByteArray RaporCevap(const QByteArray& op, int kod, const QByteArray& takip = "777")
{
  return Tek(op, "<raporTakipNo>" + takip + "</raporTakipNo><sonucKodu>" + QByteArray::number(kod) +
                     "</sonucKodu><sonucAciklamasi>Açıklama " + QByteArray::number(kod) + "</sonucAciklamasi>");
}
// The code is text and not a number because the tests tell "", "abc", "0", "00" and "0000" apart.
// Without uyari the warning element is still written, but empty; ek is added after it, inside the
// Return element.
QByteArray ERaporCevap(const QByteArray& op, const QByteArray& kod, const QByteArray& ek = {}, const QByteArray& uyari = {})
{
  return Tek(op, "<sonucKodu>" + kod + "</sonucKodu><sonucMesaji>Mesaj " + kod + "</sonucMesaji><uyariMesaji>" + uyari +
                     "</uyariMesaji>" + ek);
}
// Unlike the other two builders, the fields here carry a namespace prefix, and it differs from
// that of the Response element. The default order number 2 differs from the 1 that the tests put
// in the row, so a stored 2 can only have come from the answer. hataMesaji is filled even for code
// 0, which is why a successful delete reports "Hata 0".
QByteArray IsgCevap(const QByteArray& op, int kod, const QByteArray& takip = "3001", int sira = 2, const QByteArray& ek = {})
{
  using namespace IsgoremezlikRaporIslemleri3;
  const QByteArray c = ISGOREMEZLIK_CEVAP_NS;
  return "<ns1:" + op + "Response xmlns:ns1=\"" + QByteArray(ISGOREMEZLIK_NS) + "\"><ns2:" + op + "Return xmlns:ns2=\"" + c +
         "\"><ns2:raporID>1</ns2:raporID><ns2:hataMesaji>Hata " + QByteArray::number(kod) + "</ns2:hataMesaji><ns2:sonucKodu>" +
         QByteArray::number(kod) + "</ns2:sonucKodu><ns2:raporTakipNo>" + takip + "</ns2:raporTakipNo><ns2:raporSiraNo>" +
         QByteArray::number(sira) + "</ns2:raporSiraNo>" + ek + "</ns2:" + op + "Return></ns1:" + op + "Response>";
}
// The answer a service kind gives for a result code.
QByteArray Cevap(const QString& tur, const QString& op, const QString& kod)
{
  // The first two kinds turn the code into an int, and toInt gives 0 for text that is not a
  // number, which these tests treat as success. Give "rapor" and "isg" numeric codes; the e-report
  // branch keeps the text unchanged.
  if (tur == QLatin1String("rapor"))
    return RaporCevap(op.toUtf8(), kod.toInt());
  if (tur == QLatin1String("isg"))
    return IsgCevap(op.toUtf8(), kod.toInt());
  // Reached for every kind other than "rapor" and "isg". The follow-up number 5551 is added for
  // eraporGiris alone; where another e-report operation ends with 5551 in the row, the number was
  // already there.
  return ERaporCevap(op.toUtf8(), kod.toUtf8(),
                     op == QLatin1String("eraporGiris") ? QByteArray("<eraporDVO><tesisKodu>1</tesisKodu><raporTakipNo>5551</raporTakipNo></eraporDVO>")
                                                        : QByteArray());
}
}  // namespace

class TestRaporMedula : public QObject, TTestSql {
  Q_OBJECT
  TSoapStandIn m_medula;
  // Pairs of log kind and text, appended by the sink set in initTestCase. init does not empty it:
  // logHoldsNoPassword needs the whole run, and a test interested in its own entries has to
  // remember the size beforehand, as passwordParameterMasked does.
  QList<QPair<QString, QString>> m_log;

  // The report row's MEDULA state, follow-up number, order number and head physician's state.
  QString Durum(int ref = kRapor)
  {
    // Joins the four columns with bars so that one comparison covers them. "1|5551||1" reads as
    // state 1, number 5551, no order number, head physician's state 1. A NULL state shows as "-",
    // while NULL in the other three shows as nothing, so a NULL follow-up number and an empty one
    // look alike.
    return Value(QStringLiteral("SELECT COALESCE(CAST(MEDULA_DURUM AS varchar), '-') || '|' || COALESCE(RAPOR_TAKIP, '') || '|' || "
                                "COALESCE(CAST(RAPOR_SIRA_NO AS varchar), '') || '|' || COALESCE(CAST(BASHEKIM_ONAY_DURUM AS varchar), '') "
                                "FROM TBL_RAPOR WHERE REF = ?"),
                 {ref})
        .toString();
  }
  QStringList Detaylar(const char* tablo)
  {
    // Gives the states of the detail rows in REF order, for kRapor alone; rows of a report built
    // under another REF are not seen. A NULL state becomes "-", and a table without rows for the
    // report gives an empty list.
    QStringList r;
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("SELECT COALESCE(CAST(MEDULA_DURUM AS varchar), '-') FROM ") +
                                               QLatin1String(tablo) + QStringLiteral(" WHERE RAPOR_REF = ? ORDER BY REF"),
                                           {kRapor});
    while (q.next())
      r << q.value(0).toString();
    return r;
  }
  // A report of the kind with the fixture's patient, admission, doctor and diagnosis; the
  // rest of its columns from the test's own text.
  void Rapor(int tip, const QString& set = {}, int ref = kRapor)
  {
    // The row starts in state 0 with no follow-up number. Its references 800 and 810, like 820 and
    // 840 further down, are rows made by initTestCase, so this can't be called before them.
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR (REF, TIP, KIMLIK_REF, HSTKABUL_REF, TRH, TESIS_KODU, RAPOR_NO, DUZENLEME_TURU,"
                        " BASLANGIC_TRH, BITIS_TRH, ACIKLAMA, KLINIK_TANI, MEDULA_DURUM) VALUES (?, ?, 800, 810,"
                        " TIMESTAMP '2026-12-15 10:30', ?, 'R-1', 2, DATE '2026-12-15', DATE '2026-12-25', 'Bel ağrısı',"
                        " 'Lomber disk', 0)"),
         {ref, tip, kTesis});
    // The text is pasted into the statement after the base row exists, so it can override base
    // values, as "ACIKLAMA = NULL" does. It must be a list of assignments without a trailing
    // comma. An empty text is skipped because SET with nothing after it is not valid SQL.
    if (!set.isEmpty())
      Exec(QStringLiteral("UPDATE TBL_RAPOR SET ") + set + QStringLiteral(" WHERE REF = ?"), {ref});
    // The keys come from the report's REF so that several reports can stand side by side: 900
    // gives 9000 and 9001, 901 gives 9010 and 9011. Both details start in state 1, so the 5
    // expected after a successful e-report send is a visible change.
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR_DOKTOR (REF, RAPOR_REF, SIRA, PERSONEL_REF, TIP, MEDULA_DURUM) VALUES (?, ?, 1, 820, 2, 1)"),
         {ref * 10, ref});
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR_ICD (REF, RAPOR_REF, SIRA, ICD_REF, MEDULA_DURUM) VALUES (?, ?, 1, 840, 1)"),
         {ref * 10 + 1, ref});
  }
  std::unique_ptr<TFormRaporG> Liste(int ref = kRapor)
  {
    // The report must already be in the table, since LocateRef makes it the current row that the
    // actions work on. The caller owns the form and should declare its TFakePrompter first, so
    // that the prompter is there when the form is built and outlives it.
    auto g = std::make_unique<TFormRaporG>();
    g->show();
    g->LocateRef(ref);
    return g;
  }
  void Tetikle(TFormRaporG& g, const QString& ad)
  {
    // Looks the action up by object name and checks that it is enabled, because trigger() on a
    // disabled action does nothing. A failed QVERIFY2 returns from this helper and not from the
    // test, which then goes on to its own checks. trigger() runs the connected slots before it
    // returns, so callers compare at once, whereas tests that use Menuden wait with QTRY_ macros.
    QAction* a = g.findChild<QAction*>(ad);
    QVERIFY2(a && a->isEnabled(), qPrintable(ad));
    a->trigger();
  }
  // With no request yet it gives an empty array, so the caller's comparison fails with a message;
  // last() on an empty list would stop the program.
  QByteArray SonIstek() const { return m_medula.Requests().isEmpty() ? QByteArray() : m_medula.Requests().last().body; }
  // As the user does: the toolbar's menu button ("Medula", "İş Göremezlik") clicked, Down
  // pressed in its menu until the action is lit, Enter.
  void Menuden(TFormRaporG& g, QAction* menu, const QString& ad)
  {
    // The keys pressed in the menu need an active window, so this is checked first. The menu's
    // button is found through ToolBar1, which means that the menu passed in has to be an action
    // placed on that toolbar.
    QVERIFY(EtkinPencere(&g));
    AcilirdanSec(qobject_cast<QToolButton*>(g.ToolBar1->widgetForAction(menu)), g.findChild<QAction*>(ad));
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    // Has to come before the first Exec and before the settings of m_dm below.
    m_dm = ListTestDM(QStringLiteral("test_rapormedula"));
    QVERIFY(m_medula.Start());
    m_dm->LogBurstMs = -1;
    // Set before any test makes a call, so that the log is complete from the first request on. The
    // lambda holds this, which is why cleanupTestCase removes it again.
    Soap::SetLogSink([this](const QString& kind, const QString& text) { m_log << qMakePair(kind, text); });
    CurrentParam.M3_Tesis_Kodu = kTesis;
    CurrentParam.M3_Password = kM3Sifre;
    CurrentParam.M3_RaporIslemleriWS = m_medula.Url(QStringLiteral("/medula/hastane/raporIslemleriWS"));
    CurrentParam.M3_IlacRaporIslemleriWS = m_medula.Url(QStringLiteral("/medula/eczane/saglikTesisiRaporIslemleriWS"));
    CurrentParam.M3_IsgormezlikRaporIslemleriWS = m_medula.Url(QStringLiteral("/WS_isGoremezlik2011/services/SorgulaWS"));
    CurrentUser.UserType = 2;
    // These master rows refer to each other, so they are inserted from the referenced row to the
    // referring one: insurance 850, patient 800, admission 810. They are made once and init does
    // not restore them; a test that changes one has to put it back, as refusals does.
    Exec(QStringLiteral("INSERT INTO TBL_SOSYAL_GUVENCE (REF, ACK, MEDULA_KOD) VALUES (850, 'SGK', '1')"));
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI, TCKIMLIK, SOS_GUV_REF, CINSIYET, DOGTRH) VALUES "
                        "(800, 'AYŞE', 'DEMİR', '10000000146', 850, 1, DATE '1980-05-01')"));
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DEFTER_KAYIT_NO, MEDULA_TAKIP_NO, MEDULA_PROV_TURU,"
                        " MEDULA_PROV_TRH, MEDULA_CALISMA_DURUMU) VALUES (810, 800, DATE '2026-12-15', 4711, 'T123456', 2,"
                        " DATE '2026-12-15', 1)"));
    // SICILNO 'S1' is the value that DUZELTME_DR_TESCIL names in the correction tests, so this row
    // is the correcting doctor. The password is stored encrypted under SettingsPassphrase(), the
    // form in which refusals writes it back.
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, DURUM, ADISOYADI, SOYADI, SICILNO, BRANS, TC_KIMLIK, SERTIFIKA_KODU,"
                        " ERECETE_SIFRE) VALUES (820, 0, 0, 'Ali', 'KAYA', 'S1', '1500', '10000000222', 77, ?)"),
         {EncryptStringHex(kDuzeltenSifre, SettingsPassphrase())});
    Exec(QStringLiteral("INSERT INTO TBL_ICD_KODLARI (REF, KOD, ACK) VALUES (840, 'M54.5', 'Bel ağrısı'), (841, 'E11', 'Diyabet')"));
  }
  // The sink refers to this object and would outlive it; an empty one replaces it before the
  // object goes away.
  void cleanupTestCase() { Soap::SetLogSink({}); }
  void init()
  {
    // Qt Test calls init before each data row too, so counts such as "one request" start from zero
    // in every row.
    m_medula.ClearRequests();
    // Set again each time because refusals clears one or the other to provoke a message.
    CurrentUser.TCKimlik = QStringLiteral("12345678950");
    CurrentUser.ERecete_Password = kKullaniciSifre;
    // The detail tables are emptied before TBL_RAPOR, which their RAPOR_REF points to. A test that
    // adds rows to a further detail table should add that table here, ahead of the last entry.
    for (const char* t : {"TBL_RAPOR_DOKTOR", "TBL_RAPOR_ICD", "TBL_RAPOR_TESHIS", "TBL_RAPOR_ILAC", "TBL_RAPOR_ILACTESHIS",
                          "TBL_RAPOR_ETKINMADDE", "TBL_RAPOR_PROTEZ", "TBL_RAPOR"})
      Exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
  }

  // Sending to the report service: the request of each kind on the wire, the row sent.
  void sendWire_data()
  {
    // The golden column is the middle part of the expected file's name: "tedavi_eswt" is compared
    // with rapormedula_tedavi_eswt.xml. The set column goes to Rapor as it is.
    QTest::addColumn<QString>("golden");
    QTest::addColumn<int>("tip");
    QTest::addColumn<QString>("set");
    QTest::newRow("treatment without follow-up") << "tedavi_takipsiz" << 1
                                                 << "TEDAVI_RAPOR_TURU = 1, TCKIMLIK_NO = '10000000146', SIGORTALI_TURU = 1,"
                                                    " PROVIZYON_TRH = DATE '2026-12-15'";
    QTest::newRow("treatment with follow-up") << "tedavi_takipli" << 1 << "TEDAVI_RAPOR_TURU = 1, MEDULA_TAKIP = 'T123456'";
    QTest::newRow("ESWT") << "tedavi_eswt" << 1
                          << "TEDAVI_RAPOR_TURU = 3, MEDULA_TAKIP = 'T123456', ESWT_BUT_KODU = '701450',"
                             " ESWT_VUCUT_BOLGESI_KODU = 4, ESWT_SEANS_GUN = 7, ESWT_SEANS_SAYI = 5";
    QTest::newRow("physiotherapy") << "tedavi_ftr" << 1
                                   << "TEDAVI_RAPOR_TURU = 5, MEDULA_TAKIP = 'T123456', FTR_BUT_KODU = 'P704230',"
                                      " FTR_VUCUT_BOLGESI_KODU = 2, FTR_SEANS_GUN = 1, FTR_SEANS_SAYI = 10, FTR_TEDAVI_TURU = 'N'";
    // Ends with a comma and a space on purpose: both illness rows append their own
    // IGR_YATIS_DEVAM, and the text would not be valid SQL without that last assignment.
    const QString hastalik = QStringLiteral(
        "IGR_RAPOR_TURU = 3, MEDULA_TAKIP = 'T123456', IGR_DURUM = 'A', IGR_NUKS = 'H', IGR_TESHIS = 'M54', IGR_OLUM = 'H',"
        " IGR_BRANS_KODU = '1500', IGR_YATIS_TRH = DATE '2026-12-10', IGR_CIKIS_TRH = DATE '2026-12-14',"
        " IGR_TABURCU_TRH = DATE '2026-12-14', IGR_TABURCU_KODU = '1', IGR_IS_KONT_TRH = DATE '2026-12-26',"
        " RAPOR_SIRA_NO = 1, IGR_AVAKA_TKAZA = 0, ");
    QTest::newRow("illness, not in hospital") << "isgoremezlik_yatis1" << 4 << hastalik + "IGR_YATIS_DEVAM = '1'";
    QTest::newRow("illness, in hospital") << "isgoremezlik_yatis3" << 4 << hastalik + "IGR_YATIS_DEVAM = '3'";
    QTest::newRow("kind 6") << "tur6" << 6 << "";
  }
  void sendWire()
  {
    QFETCH(QString, golden);
    QFETCH(int, tip);
    QFETCH(QString, set);
    Rapor(tip, set);
    TFakePrompter p;
    m_medula.Answer(QStringLiteral("takipNoileRaporBilgisiKaydet"), RaporCevap("takipNoileRaporBilgisiKaydet", 0));
    auto g = Liste();
    // Goes through the real menu and not through trigger(), so the menu entry itself is tested
    // along with the request.
    Menuden(*g, g->ActionMedula, QStringLiteral("ActionMedulayaGonder"));
    // Compares the whole list, so the send has to finish with this one message and no question or
    // warning before it.
    QTRY_COMPARE(p.Messages, QStringList{QStringLiteral("info: Rapor medulaya gönderildi!")});
    QCOMPARE(m_medula.Requests().size(), 1);
    SOAP_GOLDEN(QStringLiteral("rapormedula_") + golden + QStringLiteral(".xml"), SonIstek());
    // Looks at the first two fields alone, because the illness rows start with RAPOR_SIRA_NO = 1
    // and would have a third one: "1|777|1|" is cut to "1|777", the same as for the treatment
    // rows.
    QCOMPARE(Durum().section(QLatin1Char('|'), 0, 1), QStringLiteral("1|777"));
  }

  // Send, then delete: state 1, then 0 with the number gone; the delete's wire form.
  void sendThenDelete()
  {
    Rapor(1, QStringLiteral("TEDAVI_RAPOR_TURU = 1, MEDULA_TAKIP = 'T123456'"));
    TFakePrompter p;
    m_medula.Answer(QStringLiteral("takipNoileRaporBilgisiKaydet"), RaporCevap("takipNoileRaporBilgisiKaydet", 0));
    // The delete's answer carries the number 0. The row must end with no number at all, so this 0
    // must not be stored.
    m_medula.Answer(QStringLiteral("raporBilgisiSil"), RaporCevap("raporBilgisiSil", 0, "0"));
    auto g = Liste();
    Menuden(*g, g->ActionMedula, QStringLiteral("ActionMedulayaGonder"));
    // Waits for the row and not for the message, so that the second press below meets a report
    // already stored as sent.
    QTRY_COMPARE(Durum(), QStringLiteral("1|777||"));
    // Sent once: the second press refuses.
    Menuden(*g, g->ActionMedula, QStringLiteral("ActionMedulayaGonder"));
    QTRY_COMPARE(p.Last(), QStringLiteral("info: Bu rapor zaten medulaya gönderilmiş."));
    // Still one request: the refusal came from the row's own data, without asking MEDULA.
    QCOMPARE(m_medula.Requests().size(), 1);
    Menuden(*g, g->ActionMedula, QStringLiteral("ActionMeduladanSil"));
    // Four messages in all: sent, refused, the question and the deletion. mid(2) leaves the last
    // two, and the "Açıklama 0" at the end is the explanation text of the answer set above.
    QTRY_COMPARE(p.Messages.size(), 4);
    QCOMPARE(p.Messages.mid(2), (QStringList{QStringLiteral("confirm: Bu raporu meduladan silmek istediğinize emin misiniz?"),
                                             QStringLiteral("info: Rapor başarıyla meduladan silindi. Açıklama 0")}));
    QCOMPARE(Durum(), QStringLiteral("0|||"));
    SOAP_GOLDEN(QStringLiteral("rapormedula_raporBilgisiSil.xml"), SonIstek());
  }

  // A click on the status bar sends the current report as "Medulaya Gönder" does.
  void statusBarSends()
  {
    // Kind 6 needs no columns beyond the base row, as "kind 6" in sendWire shows. The click is
    // delivered before mouseClick returns, so the request can be counted without waiting.
    Rapor(6);
    TFakePrompter p;
    m_medula.Answer(QStringLiteral("takipNoileRaporBilgisiKaydet"), RaporCevap("takipNoileRaporBilgisiKaydet", 0));
    auto g = Liste();
    QTest::mouseClick(g->StatusBar, Qt::LeftButton);
    QCOMPARE(m_medula.Requests().size(), 1);
    QCOMPARE(p.Last(), QStringLiteral("info: Rapor medulaya gönderildi!"));
  }

  // The drug e-report: findings split into their ICD codes, the explanations, the person;
  // every detail row marked sent.
  void eReportSend()
  {
    Rapor(10, QStringLiteral("ACIKLAMA = NULL, KLINIK_TANI = 'Tip 2 diyabet', MEDULA_TAKIP = 'T123456', DIYABET_TAKIP_FOMU_NO = 'F9'"));
    // The first finding holds three codes with two different separators, a comma with a space and
    // a semicolon. The second has neither codes nor an end date, so the NULL case passes through
    // the same send. Neither row is given a MEDULA_DURUM here.
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR_ILACTESHIS (REF, RAPOR_REF, SIRA, BASLANGIC_TRH, BITIS_TRH, TESHIS_KODU, ICD10_KODU) "
                        "VALUES (970, ?, 1, DATE '2026-12-15', DATE '2027-06-15', 13, 'A01, B02;C03'), "
                        "(971, ?, 2, DATE '2026-12-15', NULL, 14, NULL)"),
         {kRapor, kRapor});
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR_ETKINMADDE (REF, RAPOR_REF, SIRA, ETKIN_MADDE_KODU, KULLANIM_DOZ1, KULLANIM_DOZ2,"
                        " KULLANIM_DOZ_BIRIM, KULLANIM_PERIYOT, KULLANIM_PERIYOT_BIRIM) VALUES (980, ?, 1, 'SGKF01', 2, 1, '3', 1, '3')"),
         {kRapor});
    TFakePrompter p;
    // Cevap adds the eraporDVO element for this operation, and its number 5551 is what the row is
    // expected to hold below.
    m_medula.Answer(QStringLiteral("eraporGiris"), Cevap(QStringLiteral("erapor"), QStringLiteral("eraporGiris"), QStringLiteral("0000")));
    auto g = Liste();
    Menuden(*g, g->ActionMedula, QStringLiteral("ActionMedulayaGonder"));
    QTRY_COMPARE(p.Messages, QStringList{QStringLiteral("info: İlaç raporu medulaya gönderildi!")});
    const QByteArray body = SonIstek();
    SOAP_GOLDEN(QStringLiteral("rapormedula_eraporGiris.xml"), body);
    // Three elements in the whole request, matching A01, B02 and C03 of the first finding; the
    // finding without codes must not add an empty one.
    QCOMPARE(body.count("<taniListesi>"), 3);
    QCOMPARE(Durum(), QStringLiteral("1|5551||"));
    // The expected list is built to the length of the actual one, so the check is that no row has
    // a state other than 5, however many there are. Here that means one diagnosis, one doctor, two
    // findings and one active ingredient.
    for (const char* t : {"TBL_RAPOR_ICD", "TBL_RAPOR_DOKTOR", "TBL_RAPOR_ILACTESHIS", "TBL_RAPOR_ETKINMADDE"})
      QCOMPARE(Detaylar(t), QStringList(Detaylar(t).size(), QStringLiteral("5")));
    // The user's e-prescription password goes in the header, never in the log.
    QVERIFY(body.contains(kKullaniciSifre.toUtf8()));
  }

  // The three approvals and the e-report delete on the wire, and what each stores.
  void approvals_data()
  {
    // The last field of the state column tells the cases apart: the committee's approval leaves it
    // empty, the head physician's approval stores 1 and the refusal 2. The delete empties the
    // follow-up number as well and returns the state to 0.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("state");
    QTest::newRow("committee") << "ActionERaporHekimOnay"
                               << "eraporOnay"
                               << "Hekim onayı medulaya gönderildi!"
                               << "1|5551||";
    QTest::newRow("head physician") << "ActionERaporBashekimOnay"
                                    << "eraporBashekimOnay"
                                    << "Başhekim onayı medulaya gönderildi!"
                                    << "1|5551||1";
    QTest::newRow("refusal") << "ActionERaporBashekimRet"
                             << "eraporBashekimOnayRed"
                             << "Başhekim REDDİ medulaya gönderildi!"
                             << "1|5551||2";
    // The drug report's delete is reached from the menu's "Meduladan Sil".
    QTest::newRow("delete") << "ActionMeduladanSil"
                            << "eraporSil"
                            << "İlaç raporu meduladan silindi!"
                            << "0|||";
  }
  void approvals()
  {
    QFETCH(QString, action);
    QFETCH(QString, op);
    QFETCH(QString, message);
    QFETCH(QString, state);
    Rapor(10, QStringLiteral("RAPOR_TAKIP = '5551', MEDULA_DURUM = 1"));
    TFakePrompter p;
    // This answer has no follow-up number in it, so the 5551 expected afterwards is the one set in
    // the row above: an approval must not overwrite it.
    m_medula.Answer(op, ERaporCevap(op.toUtf8(), "0000"));
    auto g = Liste();
    Menuden(*g, g->ActionMedula, action);
    // Compares the last message alone, because an action may ask or say something before it
    // finishes.
    QTRY_COMPARE(p.Last(), QStringLiteral("info: ") + message);
    QCOMPARE(Durum(), state);
    SOAP_GOLDEN(QStringLiteral("rapormedula_") + op + QStringLiteral(".xml"), SonIstek());
    // Picks out the two head physician rows by their ending: "1|5551||1" and "1|5551||2" end in a
    // digit, the committee's "1|5551||" and the delete's "0|||" in a bar. For these two the
    // approval time must lie within the last minute by the database's own clock, so a time left
    // over or missing fails.
    if (state.endsWith(QLatin1Char('1')) || state.endsWith(QLatin1Char('2')))
      QVERIFY(Value(QStringLiteral("SELECT BASHEKIM_ONAY_TRH > LOCALTIMESTAMP - INTERVAL '1 minute' FROM TBL_RAPOR WHERE REF = ?"),
                    {kRapor})
                  .toBool());
  }

  // The result rule of each action, and the row after it.
  void resultCodes_data()
  {
    QTest::addColumn<int>("tip");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("after");  // empty: unchanged, with the MEDULA message
    const QString tedavi = QStringLiteral("TEDAVI_RAPOR_TURU = 1");
    const QString gonderilmis = QStringLiteral("RAPOR_TAKIP = '777', MEDULA_DURUM = 1");
    const QString erapor = QStringLiteral("RAPOR_TAKIP = '5551', MEDULA_DURUM = 1");
    const QString duzeltme = QStringLiteral("RAPOR_TAKIP = '5551', MEDULA_DURUM = 0, DUZELTME_BILGISI = 'Doz', DUZELTME_DR_TESCIL = 'S1'");
    const QString isg = QStringLiteral("IGR_RAPOR_TURU = 3, RAPOR_SIRA_NO = 1");
    // Streams the values in the order in which the columns were added above; QTest matches them by
    // position, so a new column has to go into the same place in both.
    auto row = [](const char* n, int t, const QString& s, const char* a, const char* sv, const char* o, const char* c, const char* af) {
      QTest::newRow(n) << t << s << a << sv << o << c << af;
    };
    // For the report service 0 is the one code of the three tried that counts as success; 1 and -1
    // both leave the row alone.
    row("send 0", 1, tedavi, "ActionMedulayaGonder", "rapor", "takipNoileRaporBilgisiKaydet", "0", "1|777||");
    row("send 1", 1, tedavi, "ActionMedulayaGonder", "rapor", "takipNoileRaporBilgisiKaydet", "1", "");
    // A follow-up number that is not a number does not count as sent: the report goes out and
    // 'abc' is replaced by 777. With '777' in the same column the send is refused, as the "sent"
    // row of refusals shows.
    row("send over a number that is not one", 1, tedavi + ", RAPOR_TAKIP = 'abc'", "ActionMedulayaGonder", "rapor",
        "takipNoileRaporBilgisiKaydet", "0", "1|777||");
    row("send -1", 1, tedavi, "ActionMedulayaGonder", "rapor", "takipNoileRaporBilgisiKaydet", "-1", "");
    row("delete 0", 1, gonderilmis, "ActionMeduladanSil", "rapor", "raporBilgisiSil", "0", "0|||");
    // Code 5088 clears the row just as 0 does, while 1 keeps it. The two codes have to be handled
    // alike for this operation.
    row("delete 5088", 1, gonderilmis, "ActionMeduladanSil", "rapor", "raporBilgisiSil", "5088", "0|||");
    row("delete 1", 1, gonderilmis, "ActionMeduladanSil", "rapor", "raporBilgisiSil", "1", "");
    // The e-report's send takes "0000" as success and refuses an empty code, "abc" and "1".
    row("e-report 0000", 10, {}, "ActionMedulayaGonder", "erapor", "eraporGiris", "0000", "1|5551||");
    row("e-report empty", 10, {}, "ActionMedulayaGonder", "erapor", "eraporGiris", "", "");
    row("e-report abc", 10, {}, "ActionMedulayaGonder", "erapor", "eraporGiris", "abc", "");
    row("e-report 1", 10, {}, "ActionMedulayaGonder", "erapor", "eraporGiris", "1", "");
    // The committee's approval follows a looser rule than the send: empty, "abc" and "-1" pass
    // here, and "1" is the one code tried that fails. The head physician's approval below refuses
    // the empty code, so the two approvals can't share one check.
    row("committee empty", 10, erapor, "ActionERaporHekimOnay", "erapor", "eraporOnay", "", "1|5551||");
    row("committee abc", 10, erapor, "ActionERaporHekimOnay", "erapor", "eraporOnay", "abc", "1|5551||");
    row("committee -1", 10, erapor, "ActionERaporHekimOnay", "erapor", "eraporOnay", "-1", "1|5551||");
    row("committee 1", 10, erapor, "ActionERaporHekimOnay", "erapor", "eraporOnay", "1", "");
    row("head physician empty", 10, erapor, "ActionERaporBashekimOnay", "erapor", "eraporBashekimOnay", "", "");
    row("head physician 0000", 10, erapor, "ActionERaporBashekimOnay", "erapor", "eraporBashekimOnay", "0000", "1|5551||1");
    // The correction compares the text itself: "0" passes, while "00" and "0000" fail although
    // they are the same number. This is the reverse of the send, where "0000" passes, so turning
    // the code into a number would break one of them.
    row("correction 0", 10, duzeltme, "ActionRaporDuzelt", "erapor", "eraporAciklamaEkle", "0", "1|5551||");
    row("correction 00", 10, duzeltme, "ActionRaporDuzelt", "erapor", "eraporAciklamaEkle", "00", "");
    row("correction 0000", 10, duzeltme, "ActionRaporDuzelt", "erapor", "eraporAciklamaEkle", "0000", "");
    // A successful preselection stores both values of the answer, number 3001 and order 2, over
    // the row's order 1.
    row("preselection 0", 4, isg, "ActionOnSecim", "isg", "raporOnSecim", "0", "1|3001|2|");
    row("preselection 1", 4, isg, "ActionOnSecim", "isg", "raporOnSecim", "1", "");
    row("preselection -1", 4, isg, "ActionOnSecim", "isg", "raporOnSecim", "-1", "");
    // The delete empties the number but keeps the row's order: the answer carries order 2, and the
    // expected "0||1|" still shows the 1 set here.
    row("incapacity delete 0", 4, isg + ", RAPOR_TAKIP = '3001', MEDULA_DURUM = 1", "ActionIsgoremezliktenSil", "isg", "raporSil",
        "0", "0||1|");
  }
  void resultCodes()
  {
    QFETCH(int, tip);
    QFETCH(QString, set);
    QFETCH(QString, action);
    QFETCH(QString, service);
    QFETCH(QString, op);
    QFETCH(QString, code);
    QFETCH(QString, after);
    Rapor(tip, set);
    // With the diagnosis already at 5 the correction has one step left, which the count of one
    // request below relies on. No WHERE is needed, since init has left this report's diagnosis
    // alone in the table.
    if (action == QLatin1String("ActionRaporDuzelt"))  // nothing waits but the explanation
      Exec(QStringLiteral("UPDATE TBL_RAPOR_ICD SET MEDULA_DURUM = 5"));
    // Read after the row is fully set up, so that it is a true picture of the row just before the
    // action.
    const QString before = Durum();
    TFakePrompter p;
    m_medula.Answer(op, Cevap(service, op, code));
    auto g = Liste();
    Tetikle(*g, action);
    QCOMPARE(m_medula.Requests().size(), 1);
    // A refused code must leave the four values untouched and be named in brackets in the message;
    // an empty code gives "error: MEDULA: () ". An accepted one must end in an information
    // message.
    if (after.isEmpty()) {
      QCOMPARE(Durum(), before);
      QVERIFY2(p.Last().startsWith(QStringLiteral("error: MEDULA: (") + code + QStringLiteral(") ")), qPrintable(p.Last()));
    } else {
      QCOMPARE(Durum(), after);
      QVERIFY2(p.Last().startsWith(QStringLiteral("info: ")), qPrintable(p.Last()));
    }
  }

  // MEDULA accepted but the row cannot be written: the message names what MEDULA gave,
  // the row stays as it was and nothing is repeated on MEDULA.
  void localWriteFails_data()
  {
    QTest::addColumn<int>("tip");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("number");
    QTest::newRow("report") << 1 << "takipNoileRaporBilgisiKaydet"
                            << "rapor"
                            << "Rapor Takip No: 777";
    QTest::newRow("e-report") << 10 << "eraporGiris"
                              << "erapor"
                              << "Rapor Takip No: 5551";
  }
  void localWriteFails()
  {
    QFETCH(int, tip);
    QFETCH(QString, op);
    QFETCH(QString, service);
    QFETCH(QString, number);
    // Has to run before the trigger is created: Rapor itself updates TBL_RAPOR when it is given a
    // set text, and the trigger would stop that too.
    Rapor(tip, QStringLiteral("TEDAVI_RAPOR_TURU = 1"));
    // Raises an error for whatever update it is attached to; the text 'disk dolu' is looked for in
    // the message further down. CREATE OR REPLACE lets the second data row run it again, since the
    // function is not dropped.
    Exec(QStringLiteral("CREATE OR REPLACE FUNCTION test_rapor_yazilamaz() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$ BEGIN RAISE EXCEPTION 'disk dolu'; END $$"));
    // For the e-report the failure is put on a detail table and not on the report row. As the
    // report's state must be unchanged afterwards as well, this shows that the row and its details
    // are written together or not at all.
    const char* tablo = tip == 10 ? "TBL_RAPOR_ICD" : "TBL_RAPOR";
    Exec(QStringLiteral("CREATE TRIGGER test_yazilamaz BEFORE UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION test_rapor_yazilamaz()")
             .arg(QLatin1String(tablo)));
    // Drops the trigger even when a check below returns early; left in place, it would break
    // updates in the tests that follow.
    const auto geri = qScopeGuard([this, tablo] { Exec(QStringLiteral("DROP TRIGGER test_yazilamaz ON ") + QLatin1String(tablo)); });
    const QString before = Durum();
    TFakePrompter p;
    m_medula.Answer(op, Cevap(service, op, tip == 10 ? QStringLiteral("0000") : QStringLiteral("0")));
    auto g = Liste();
    Tetikle(*g, QStringLiteral("ActionMedulayaGonder"));
    // One request and one message: after the failed write the program neither sends again nor
    // tries to take the report back.
    QCOMPARE(m_medula.Requests().size(), 1);
    QCOMPARE(p.Messages.size(), 1);
    // The follow-up number has to be in the message, because the row does not hold it and the user
    // has no other trace of what MEDULA accepted.
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: MEDULA işlemi kabul etti (") + number + QStringLiteral("), ancak kayıt güncellenemedi")),
             qPrintable(p.Last()));
    QVERIFY(p.Last().contains(QStringLiteral("disk dolu")));
    // Both the report row and its diagnosis keep their earlier states, the latter the 1 given by
    // Rapor.
    QCOMPARE(Durum(), before);
    QCOMPARE(Detaylar("TBL_RAPOR_ICD"), QStringList{QStringLiteral("1")});
  }

  // A warning in a successful answer is shown and the action completes.
  void warningShown()
  {
    Rapor(10, QStringLiteral("RAPOR_TAKIP = '5551', MEDULA_DURUM = 1"));
    TFakePrompter p;
    // The code is a success and the warning text comes on top of it; the two are handled apart, so
    // the warning must not stop the delete.
    m_medula.Answer(QStringLiteral("eraporSil"), ERaporCevap("eraporSil", "0000", {}, "Rapor daha önce görüntülendi"));
    auto g = Liste();
    Tetikle(*g, QStringLiteral("ActionERaporMeduladanSil"));
    // mid(1) skips the first message, which comes before the call's outcome. What remains fixes
    // the order: the warning first, then the completion.
    QCOMPARE(p.Messages.mid(1), (QStringList{QStringLiteral("info: MEDULA UYARI: Rapor daha önce görüntülendi"),
                                             QStringLiteral("info: İlaç raporu meduladan silindi!")}));
    QCOMPARE(Durum(), QStringLiteral("0|||"));
  }

  // A fault and a time-out: "HATA OLUŞTU: " and the error; the row as it was.
  void callFails_data()
  {
    // The messages column holds the number of error messages expected: two for a send to the
    // report service, one for the incapacity service.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("op");
    QTest::addColumn<bool>("timeout");
    QTest::addColumn<int>("messages");
    QTest::newRow("report fault") << "ActionMedulayaGonder"
                                  << "takipNoileRaporBilgisiKaydet" << false << 2;
    QTest::newRow("report time-out") << "ActionMedulayaGonder"
                                     << "takipNoileRaporBilgisiKaydet" << true << 2;
    QTest::newRow("incapacity fault") << "ActionOnSecim"
                                      << "raporOnSecim" << false << 1;
    QTest::newRow("incapacity time-out") << "ActionOnSecim"
                                         << "raporOnSecim" << true << 1;
  }
  void callFails()
  {
    QFETCH(QString, action);
    QFETCH(QString, op);
    QFETCH(bool, timeout);
    QFETCH(int, messages);
    // A kind 4 report serves both actions: sendWire sends this kind through ActionMedulayaGonder,
    // and ActionOnSecim works on it as well.
    Rapor(4, QStringLiteral("IGR_RAPOR_TURU = 3"));
    const QString before = Durum();
    TFakePrompter p;
    if (timeout)
      m_medula.NeverAnswer(op);
    else
      m_medula.Fault(op, QStringLiteral("Sunucu meşgul"));
    auto g = Liste();
    // Shortens the wait to 400 ms, so that the time-out rows finish quickly. It must be set before
    // the action is triggered, since the call is made within it.
    g->Medula()->HTTPRIO1->TimeoutMs = g->Medula()->HTTPRIO2->TimeoutMs = 400;
    Tetikle(*g, action);
    QCOMPARE(p.Messages.size(), messages);
    QVERIFY2(p.Messages[0].startsWith(QStringLiteral("error: HATA OLUŞTU: ")), qPrintable(p.Messages[0]));
    if (!timeout)
      QVERIFY(p.Messages[0].contains(QStringLiteral("Sunucu meşgul")));
    // The second message repeats the error without the prefix: "error: HATA OLUŞTU: X" is followed
    // by "error: X". mid() cuts the prefix off the first to build the second.
    if (messages == 2)
      QCOMPARE(p.Messages[1], QStringLiteral("error: ") + p.Messages[0].mid(QStringLiteral("error: HATA OLUŞTU: ").size()));
    QCOMPARE(Durum(), before);
    m_medula.Answer(op, {});  // the stand-in answers this operation again
  }

  // Refusals before any call: nothing is sent.
  void refusals_data()
  {
    // The user column names what refusals spoils before the action: "tc" and "sifre" the current
    // user, "kimlik" the patient, "drtc" and "drsifre" the correcting doctor. Empty means that the
    // report row alone causes the refusal.
    QTest::addColumn<int>("tip");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");
    // The row is still in state 0 here, so it is the follow-up number, and not MEDULA_DURUM, that
    // marks the report as sent.
    QTest::newRow("sent") << 1 << "RAPOR_TAKIP = '777'"
                          << ""
                          << "ActionMedulayaGonder"
                          << "info: Bu rapor zaten medulaya gönderilmiş.";
    QTest::newRow("no identity number") << 1 << ""
                                        << "tc"
                                        << "ActionMedulayaGonder"
                                        << "warning: Aktif kullanıcının TC Kimlik numarası girilmemiş.";
    QTest::newRow("no password") << 1 << ""
                                 << "sifre"
                                 << "ActionMedulayaGonder"
                                 << "warning: Aktif kullanıcının E-Reçete (E-Rapor) şifresi girilmemiş.";
    QTest::newRow("prosthesis") << 8 << ""
                                << ""
                                << "ActionMedulayaGonder"
                                << "error: Protez raporu gönderme SGK tarafından kaldırıldı!";
    // The report has no identity number of its own, so the one in the patient's row counts. It is
    // quoted in the message, and a value that is not a number must stop the send and not go out as
    // 0.
    QTest::newRow("patient identity not a number") << 10 << "TCKIMLIK_NO = NULL"
                                                   << "kimlik"
                                                   << "ActionMedulayaGonder"
                                                   << "error: Hastanın TC Kimlik numarası (\"1000000014X\") sayı değil; rapor gönderilmedi.";
    QTest::newRow("e-report not sent") << 10 << ""
                                       << ""
                                       << "ActionERaporBashekimOnay"
                                       << "warning: Bu rapor Medula'ya gönderilmemiş (\"Rapor Takip Numarası\" boş).";
    QTest::newRow("no correction") << 10 << "RAPOR_TAKIP = '5551'"
                                   << ""
                                   << "ActionRaporDuzelt"
                                   << "warning: Düzeltme bilgisi boş.";
    // 'YOK' matches no staff row, while the 'S1' of the next two rows finds the doctor, whose
    // missing number or password is then reported.
    QTest::newRow("no correcting doctor") << 10 << "RAPOR_TAKIP = '5551', DUZELTME_BILGISI = 'x', DUZELTME_DR_TESCIL = 'YOK'"
                                          << ""
                                          << "ActionRaporDuzelt"
                                          << "warning: Doktor bulunamadı!";
    QTest::newRow("doctor without identity") << 10 << "RAPOR_TAKIP = '5551', DUZELTME_BILGISI = 'x', DUZELTME_DR_TESCIL = 'S1'"
                                             << "drtc"
                                             << "ActionRaporDuzelt"
                                             << "warning: Doktorun TC kimlik numarası girilmemiş!";
    QTest::newRow("doctor without password") << 10 << "RAPOR_TAKIP = '5551', DUZELTME_BILGISI = 'x', DUZELTME_DR_TESCIL = 'S1'"
                                             << "drsifre"
                                             << "ActionRaporDuzelt"
                                             << "warning: Doktorun e-reçete şifresi girilmemiş!";
    QTest::newRow("second report of a treatment report") << 1 << ""
                                                         << ""
                                                         << "ActionIkinciRaporDuzenle"
                                                         << "warning: İkinci rapor seçeneği sadece işgöremezlik rapor türleri için geçerlidir!";
  }
  void refusals()
  {
    QFETCH(int, tip);
    QFETCH(QString, set);
    QFETCH(QString, user);
    QFETCH(QString, action);
    QFETCH(QString, message);
    Rapor(tip, set);
    // Changes to CurrentUser are undone by the next init; changes to the patient and staff rows
    // are undone by the guard below.
    if (user == QLatin1String("tc"))
      CurrentUser.TCKimlik.clear();
    else if (user == QLatin1String("sifre"))
      CurrentUser.ERecete_Password.clear();
    else if (user == QLatin1String("kimlik"))
      Exec(QStringLiteral("UPDATE TBL_KIMLIK SET TCKIMLIK = '1000000014X' WHERE REF = 800"));
    else if (user == QLatin1String("drtc"))
      Exec(QStringLiteral("UPDATE TBL_PERSONEL SET TC_KIMLIK = NULL WHERE REF = 820"));
    else if (user == QLatin1String("drsifre"))
      Exec(QStringLiteral("UPDATE TBL_PERSONEL SET ERECETE_SIFRE = NULL WHERE REF = 820"));
    // Writes back both rows whichever was changed, also when a check fails. The values have to
    // stay equal to those in initTestCase, as later tests compare requests containing them.
    const auto geri = qScopeGuard([this] {
      Exec(QStringLiteral("UPDATE TBL_KIMLIK SET TCKIMLIK = '10000000146' WHERE REF = 800"));
      Exec(QStringLiteral("UPDATE TBL_PERSONEL SET TC_KIMLIK = '10000000222', ERECETE_SIFRE = ? WHERE REF = 820"),
           {EncryptStringHex(kDuzeltenSifre, SettingsPassphrase())});
    });
    const QString before = Durum();
    TFakePrompter p;
    auto g = Liste();
    Tetikle(*g, action);
    // Exactly one message, which also shows that the checks stop at the first reason found.
    QCOMPARE(p.Messages, QStringList{message});
    QVERIFY(m_medula.Requests().isEmpty());
    QCOMPARE(Durum(), before);
  }

  // The waiting list: three numbers, one unknown here: two rows and the count message.
  void waitingList()
  {
    // Numbers 5551, 5552 and 6000 here, against 5551, 5552 and 9999 in the answer. 6000 is not
    // waiting and has to leave the list, and 9999 has no row, so two of the three numbers are
    // found.
    Rapor(10, QStringLiteral("RAPOR_TAKIP = '5551'"));
    Rapor(10, QStringLiteral("RAPOR_TAKIP = '5552'"), kRapor + 1);
    Rapor(10, QStringLiteral("RAPOR_TAKIP = '6000'"), kRapor + 2);
    TFakePrompter p;
    m_medula.Answer(QStringLiteral("eraporOnayBekleyenListeSorgu"),
                    ERaporCevap("eraporOnayBekleyenListeSorgu", "0000",
                                "<raporTakipNoListesi>5551</raporTakipNoListesi><raporTakipNoListesi>5552</raporTakipNoListesi>"
                                "<raporTakipNoListesi>9999</raporTakipNoListesi>"));
    auto g = Liste();
    QCOMPARE(g->QueryG.RecordCount(), 3);
    Tetikle(*g, QStringLiteral("ActionERaporOnayBekleyenler"));
    SOAP_GOLDEN(QStringLiteral("rapormedula_eraporOnayBekleyenListeSorgu.xml"), SonIstek());
    // Two rows against three numbers in the answer, which is what brings up the warning; the 3 in
    // its text is the answer's count, not the count of rows listed before.
    QCOMPARE(g->QueryG.RecordCount(), 2);
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Last().startsWith(QStringLiteral("warning: Bulunan rapor sayısı, onay bekleyen rapor sayısından (3) daha az. "
                                                "Sistem yöneticisine başvurun.\n")),
             qPrintable(p.Last()));
    // An empty list says so, naming the doctor.
    m_medula.Answer(QStringLiteral("eraporOnayBekleyenListeSorgu"), ERaporCevap("eraporOnayBekleyenListeSorgu", "0000"));
    Tetikle(*g, QStringLiteral("ActionERaporOnayBekleyenler"));
    // The number shown is the current user's, as set in init.
    QCOMPARE(p.Last(), QStringLiteral("info: Onay bekleyen rapor yok. (Doktor TC Kimlik: 12345678950)"));
  }

  // The correction: its four steps in order; a failing diagnosis step keeps the explanation
  // sent and leaves the rest unsent; repeating sends the explanation again.
  void correction()
  {
    // The report has its number but is in state 0, and its diagnosis is in state 1 from Rapor:
    // these are the states from which each step of the correction starts.
    Rapor(10, QStringLiteral("RAPOR_TAKIP = '5551', MEDULA_DURUM = 0, DUZELTME_BILGISI = 'Doz artırıldı', "
                             "DUZELTME_DR_TESCIL = 'S1', DIYABET_TAKIP_FOMU_NO = 'F9'"));
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR_TESHIS (REF, RAPOR_REF, SIRA, BASLANGIC_TRH, BITIS_TRH, TESHIS_KODU, MEDULA_DURUM) "
                        "VALUES (972, ?, 1, DATE '2026-12-15', DATE '2027-06-15', 13, 1)"),
         {kRapor});
    // The second active ingredient is already at 5, so there is just one left to send, which the
    // count of four requests below depends on.
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR_ETKINMADDE (REF, RAPOR_REF, SIRA, ETKIN_MADDE_KODU, KULLANIM_DOZ1, KULLANIM_DOZ2,"
                        " KULLANIM_DOZ_BIRIM, KULLANIM_PERIYOT, KULLANIM_PERIYOT_BIRIM, MEDULA_DURUM) VALUES "
                        "(980, ?, 1, 'SGKF01', 2, 1, '3', 1, '3', 1), (981, ?, 2, 'SGKF02', 1, 1, '3', 1, '3', 5)"),
         {kRapor, kRapor});
    TFakePrompter p;
    m_medula.Answer(QStringLiteral("eraporAciklamaEkle"), ERaporCevap("eraporAciklamaEkle", "0"));
    // "00" is refused by the correction's rule, which accepts "0", so the second step fails after
    // the first has gone through.
    m_medula.Answer(QStringLiteral("eraporTaniEkle"), ERaporCevap("eraporTaniEkle", "00"));
    auto g = Liste();
    Tetikle(*g, QStringLiteral("ActionRaporDuzelt"));
    QCOMPARE(p.Last(), QStringLiteral("error: MEDULA: (00) Mesaj 00"));
    // Two requests, the explanation and the diagnosis: the steps after the failed one were not
    // tried.
    QCOMPARE(m_medula.Requests().size(), 2);
    // The state is 1 although the correction as a whole failed. The first step's result is stored
    // as soon as it succeeds and is not taken back by the later failure.
    QCOMPARE(Durum(), QStringLiteral("1|5551||"));
    QCOMPARE(Detaylar("TBL_RAPOR_ICD"), QStringList{QStringLiteral("1")});
    QCOMPARE(Detaylar("TBL_RAPOR_TESHIS"), QStringList{QStringLiteral("1")});

    // Starts the count afresh, so that the second attempt is judged alone.
    m_medula.ClearRequests();
    m_medula.Answer(QStringLiteral("eraporTaniEkle"), ERaporCevap("eraporTaniEkle", "0"));
    m_medula.Answer(QStringLiteral("eraporTeshisEkle"), ERaporCevap("eraporTeshisEkle", "0"));
    m_medula.Answer(QStringLiteral("eraporEtkinMaddeEkle"), ERaporCevap("eraporEtkinMaddeEkle", "0"));
    Tetikle(*g, QStringLiteral("ActionRaporDuzelt"));
    QCOMPARE(p.Last(), QStringLiteral("info: Düzeltme kaydı medulaya gönderildi!"));
    const QStringList ops{QStringLiteral("eraporAciklamaEkle"), QStringLiteral("eraporTaniEkle"), QStringLiteral("eraporTeshisEkle"),
                          QStringLiteral("eraporEtkinMaddeEkle")};
    // Four and not three: the explanation goes out again although its state was stored above. A
    // change that skipped it when the state is 1 would fail here.
    QCOMPARE(m_medula.Requests().size(), 4);
    for (int i = 0; i < ops.size(); ++i) {
      QCOMPARE(m_medula.Requests()[i].operation, ops[i]);
      SOAP_GOLDEN(QStringLiteral("rapormedula_") + ops[i] + QStringLiteral(".xml"), m_medula.Requests()[i].body);
      // The correcting doctor acts: the number and password of the staff row.
      QVERIFY(m_medula.Requests()[i].body.contains("<doktorTcKimlikNo>10000000222</doktorTcKimlikNo>"));
      // The staff row holds this password encrypted, so finding it in clear text shows that it was
      // decrypted, and that the current user's was not used in its place.
      QVERIFY(m_medula.Requests()[i].body.contains(kDuzeltenSifre.toUtf8()));
    }
    QCOMPARE(Detaylar("TBL_RAPOR_ICD"), QStringList{QStringLiteral("5")});
    QCOMPARE(Detaylar("TBL_RAPOR_TESHIS"), QStringList{QStringLiteral("5")});
    QCOMPARE(Detaylar("TBL_RAPOR_ETKINMADDE"), (QStringList{QStringLiteral("5"), QStringLiteral("5")}));
  }

  // The incapacity service: preselection, control record, second report, deletion and the
  // running report, with no security header; what each stores.
  void incapacity_data()
  {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("message");
    // Number and order are the defaults of IsgCevap. The row starts with order 1, so the 2 in the
    // message and in the row comes from the answer.
    const QString gonderildi = QStringLiteral("info: Rapor medulaya gönderildi!\nRapor Takip No: 3001\nRapor Sıra No: 2");
    QTest::newRow("preselection") << "ActionOnSecim"
                                  << "raporOnSecim"
                                  << "1|3001|2|" << gonderildi;
    QTest::newRow("control") << "ActionKontrolKaydet"
                             << "raporGuncelle"
                             << "1|3001|2|" << gonderildi;
    QTest::newRow("second report") << "ActionIkinciRaporGonder"
                                   << "rapor2Ver"
                                   << "1|3001|2|" << gonderildi;
    // The number goes and the order stays at the row's own 1. The message ends with the answer's
    // text, which IsgCevap fills with "Hata 0" even on success.
    QTest::newRow("delete") << "ActionIsgoremezliktenSil"
                            << "raporSil"
                            << "0||1|"
                            << "info: Rapor başarıyla meduladan silindi. Hata 0";
  }
  void incapacity()
  {
    QFETCH(QString, action);
    QFETCH(QString, op);
    QFETCH(QString, after);
    QFETCH(QString, message);
    Rapor(4, QStringLiteral("IGR_RAPOR_TURU = 3, RAPOR_TAKIP = '3001', RAPOR_SIRA_NO = 1, IGR_DURUM = 'A', IGR_NUKS = 'H',"
                            " IGR_TESHIS = 'M54', IGR_OLUM = 'H', IGR_BRANS_KODU = '1500', IGR_YATIS_DEVAM = '3',"
                            " IGR_YATIS_TRH = DATE '2026-12-10', IGR_CIKIS_TRH = DATE '2026-12-14', IGR_AVAKA_TKAZA = 0"));
    TFakePrompter p;
    m_medula.Answer(op, IsgCevap(op.toUtf8(), 0));
    auto g = Liste();
    Menuden(*g, g->ActionIsgoremezlikMenu, action);
    // The whole list is one message, so the delete of this service asks no question beforehand,
    // unlike the one in sendThenDelete.
    QTRY_COMPARE(p.Messages, QStringList{message});
    QCOMPARE(Durum(), after);
    const TSoapStandIn::TRequest& r = m_medula.Requests().last();
    SOAP_GOLDEN(QStringLiteral("rapormedula_isg_") + op + QStringLiteral(".xml"), r.body);
    // This service identifies the caller in the HTTP header and not in the envelope: facility
    // code, colon and password in UTF-8, encoded together in Base64.
    QVERIFY(!r.body.contains("Security"));
    QCOMPARE(r.headers.value("authorization"),
             "Basic " + (QByteArray::number(kTesis) + ':' + kM3Sifre.toUtf8()).toBase64());
  }

  // The running report of an identity number: cancelled at the box, no call; else its
  // number and order.
  void runningReport()
  {
    Rapor(4, QStringLiteral("IGR_RAPOR_TURU = 3"));
    TFakePrompter p;
    m_medula.Answer(QStringLiteral("mevcutRaporGetir"), IsgCevap("mevcutRaporGetir", 0, "3001", 2));
    auto g = Liste();
    // No input has been queued, so the fake prompter's box counts as cancelled: the question is
    // recorded and nothing may be sent.
    Tetikle(*g, QStringLiteral("ActionIsgoremezlikSorgula"));
    QCOMPARE(p.Messages, QStringList{QStringLiteral("input: TC Kimlik")});
    QVERIFY(m_medula.Requests().isEmpty());
    // Queued for the next box, so the same action now gets an identity number and makes its call.
    p.Inputs << QStringLiteral("10000000146");
    Menuden(*g, g->ActionIsgoremezlikMenu, QStringLiteral("ActionIsgoremezlikSorgula"));
    QTRY_COMPARE(p.Last(), QStringLiteral("info: Bulunan rapor: 3001  Sıra: 2"));
    SOAP_GOLDEN(QStringLiteral("rapormedula_isg_mevcutRaporGetir.xml"), SonIstek());
  }

  // A second report copied from order 1 is saved with order 2 and the same follow-up
  // number; giving it sends both and stores what MEDULA answers.
  void secondReport()
  {
    // Number, order 1 and state 1 are what the copy starts from; it has to take over the number
    // and raise the order.
    Rapor(4, QStringLiteral("IGR_RAPOR_TURU = 3, RAPOR_TAKIP = '3001', RAPOR_SIRA_NO = 1, MEDULA_DURUM = 1, IGR_DURUM = 'K'"));
    TFakePrompter p;
    auto g = Liste();
    bool kaydedildi = false;
    // Has to be registered before the action is triggered, because the action opens the form
    // modally and does not return until it is closed. The handler saves and then closes the form
    // if it is still open; otherwise a failed save would leave the test waiting. The result is
    // kept in kaydedildi and checked outside, since a failed QVERIFY in the lambda returns from
    // the lambda alone.
    OnModal([&](QWidget* w) {
      auto* f = qobject_cast<TFormRaporF*>(w);
      QVERIFY(f);
      kaydedildi = f->ActionKaydetExecute();
      if (f->isVisible())
        f->accept();
    });
    Tetikle(*g, QStringLiteral("ActionIkinciRaporDuzenle"));
    // Lets events still queued after the form has closed run before the list's current row is
    // read.
    QCoreApplication::processEvents();
    QVERIFY2(kaydedildi, qPrintable(p.Messages.join(QLatin1Char('\n'))));
    // The copy is taken to be the row with the highest REF. If none was saved this gives kRapor
    // itself, which the next check catches.
    const int kopya = Value(QStringLiteral("SELECT MAX(REF) FROM TBL_RAPOR")).toInt();
    QVERIFY(kopya != kRapor);
    QCOMPARE(Durum(kopya).section(QLatin1Char('|'), 1, 2), QStringLiteral("3001|2"));
    // The list must have moved to the copy, because the action below works on the current row and
    // would otherwise send the first report.
    QCOMPARE(g->CurrentRef(), kopya);
    m_medula.Answer(QStringLiteral("rapor2Ver"), IsgCevap("rapor2Ver", 0, "3001", 2));
    Tetikle(*g, QStringLiteral("ActionIkinciRaporGonder"));
    // Accepts the element with or without a namespace prefix; the value is what matters here, and
    // the exact form is compared in incapacity.
    QVERIFY(SonIstek().contains("<rtn>3001</rtn>") || SonIstek().contains(":rtn>3001<"));
    QVERIFY(SonIstek().contains(">2</"));
    QCOMPARE(Durum(kopya), QStringLiteral("1|3001|2|"));
  }

  // An answer's date-times read back from the records nested in it.
  void incapacityAnswerRead()
  {
    using namespace IsgoremezlikRaporIslemleri3;
    const QByteArray k = ISGOREMEZLIK_KAYIT_NS;
    // Both dates stand in records nested in the answer, in another namespace than the answer's own
    // fields. One has a zone offset and the other has none, so both ways of reading are covered.
    m_medula.Answer(QStringLiteral("mevcutRaporGetir"),
                    IsgCevap("mevcutRaporGetir", 0, "3001", 2,
                             "<ns2:isgoremezlikRapor><ns3:raporBilgisi xmlns:ns3=\"" + k +
                                 "\"><ns3:raporTesisKodu>1</ns3:raporTesisKodu><ns3:tarih>2026-12-14T00:00:00+03:00</ns3:tarih>"
                                 "</ns3:raporBilgisi><ns4:protokolTarihi xmlns:ns4=\"" +
                                 k +
                                 "\">2026-12-15T10:30:00</ns4:protokolTarihi></ns2:isgoremezlikRapor>"));
    // Calls the service directly, without the list form. The client is declared before the service
    // that uses its address, so it is destroyed after it.
    Soap::TSoapClient client;
    auto svc = GetSorgulaWS(false, CurrentParam.M3_IsgormezlikRaporIslemleriWS, &client);
    auto c = svc->mevcutRaporGetir(QStringLiteral("10000000146"));
    QVERIFY(c && c->isgoremezlikRapor());
    // Without an offset the time is taken as local, so it is compared with a local QDateTime.
    QCOMPARE(c->isgoremezlikRapor()->protokolTarihi(), QDateTime(QDate(2026, 12, 15), QTime(10, 30)));
    QVERIFY(c->isgoremezlikRapor()->raporBilgisi());
    // Midnight of 14 December at +03:00 is 21:00 of 13 December in UTC. Comparing in UTC makes the
    // result independent of the zone of the machine running the test.
    QCOMPARE(c->isgoremezlikRapor()->raporBilgisi()->tarih().toUTC(), QDateTime(QDate(2026, 12, 13), QTime(21, 0), Qt::UTC));
    QCOMPARE(c->raporTakipNo(), QStringLiteral("3001"));
  }

  // A password parameter of the incapacity service travels in the body and is masked in the log.
  void passwordParameterMasked()
  {
    m_medula.Answer(QStringLiteral("raporGetir"), IsgCevap("raporGetir", 0));
    Soap::TSoapClient client;
    // A client made here has no logging until this is attached; the form's own calls do not pass
    // through it.
    Soap::AttachSoapLog(client, QStringLiteral("RAPOR_LOG"), Soap::TSoapLogStyle::Standard());
    auto svc = IsgoremezlikRaporIslemleri3::GetSorgulaWS(false, CurrentParam.M3_IsgormezlikRaporIslemleriWS, &client);
    // Remembers where this call's entries begin: m_log still holds those of earlier tests. The
    // call adds two, the request at this index and the answer after it.
    const int once = m_log.size();
    QVERIFY(svc->raporGetir(QStringLiteral("3001"), QStringLiteral("1"), QStringLiteral("11069941"), kM3Sifre));
    // The body must hold the real password with its ampersand escaped, which shows that masking
    // changes the logged copy and not what is sent.
    QVERIFY(SonIstek().contains("m3&amp;gizli</ns1:password>"));
    QCOMPARE(m_log.size(), once + 2);
    QVERIFY2(m_log[once].second.contains(QStringLiteral(":password>********</")), qPrintable(m_log[once].second));
  }

  // Every request and answer went to the log under "RAPOR_LOG", no password in clear.
  void logHoldsNoPassword()
  {
    // Guards against an empty pass: with no entries the loop below would find nothing wrong. The
    // number is reached through the calls of the earlier tests.
    QVERIFY(m_log.size() > 20);
    for (const auto& [kind, text] : m_log) {
      QCOMPARE(kind, QStringLiteral("RAPOR_LOG"));
      // The escaped form is searched for as well, because a password left in the logged XML would
      // appear that way and the plain text would not match it.
      for (const QString& s : {kM3Sifre, kKullaniciSifre, kDuzeltenSifre, QStringLiteral("m3&amp;gizli")})
        QVERIFY2(!text.contains(s), qPrintable(text.left(400)));
    }
  }
};

// The form and menu tests need an application object, which this macro creates. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestRaporMedula)
#include "test_rapormedula.moc"
