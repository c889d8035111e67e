// The follow-up correction: the provision or treatment type changed on MEDULA, then on every
// admission with the follow-up number; its wire forms, refusals and log.
#include "TestSql.h"
#include "../webservices/SoapGolden.h"
#include "CurrentParam.h"
#include "FakeUser.h"
#include "Yazim.h"
#include "KorFillers.h"
#include "ScreenRegistry.h"
#include "SoapLog.h"
#include "SoapStandIn.h"
#include "TakipDuzeltF.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

namespace {
const int kTakipduzeltfTesis = 11069941;
// The ampersand must be escaped in XML and the "ş" takes two bytes in UTF-8, so both the envelope
// and the authorization header are tried with a password that plain ASCII handling would spoil.
const QString kTakipduzeltfSifre = QStringLiteral("gizli&şifre");

// Builds the answer body for either operation: the element names come from op, and the code is
// repeated in the message. With "1234" the dialog can be expected to show "(1234) Mesaj 1234".
QByteArray TakipduzeltfCevap(const char* op, const QByteArray& kod)
{
  return QByteArray("<ns:") + op + "Response xmlns:ns=\"http://servisler.ws.gss.sgk.gov.tr\"><" + op +
         "Return><takipNo>T100</takipNo><sonucKodu>" + kod + "</sonucKodu><sonucMesaji>Mesaj " + kod + "</sonucMesaji></" + op +
         "Return></ns:" + op + "Response>";
}
}  // namespace

class test_takipduzeltf : public QObject, TTestSql {
  Q_OBJECT
  TSoapStandIn m_medula;

  // Reads one column of all the admissions in REF order, so position 0 is admission 1001 and
  // position 3 is 1004. The column name goes into the SQL text because an identifier can't be
  // bound; pass only fixed names.
  QStringList Sutun(const char* alan)
  {
    QStringList r;
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("select %1 from TBL_HSTKABUL order by REF").arg(QLatin1String(alan)));
    while (q.next())
      r << q.value(0).toString();
    return r;
  }
  // Sets the same outcome for both operations, so a test needn't know which one the dialog will
  // call. "fault" and "http" are special words; anything else is sent back as the result code.
  void Cevapla(const QString& kind)
  {
    for (const char* op : {"updateProvizyonTipi", "updateTedaviTipi"}) {
      if (kind == QLatin1String("fault"))
        m_medula.Fault(QLatin1String(op), QStringLiteral("Servis hatası"));
      else if (kind == QLatin1String("http"))
        m_medula.AnswerRaw(QLatin1String(op), 503, "Bakımda");
      else
        m_medula.Answer(QLatin1String(op), TakipduzeltfCevap(op, kind.toUtf8()));
    }
  }
  // As an opener by name does it: the admission's key.
  std::unique_ptr<TFormTakipDuzeltF> Ac(int ref)
  {
    std::unique_ptr<TFormTakipDuzeltF> f(qobject_cast<TFormTakipDuzeltF*>(TScreenRegistry::Create(QStringLiteral("TFormTakipDuzeltF"), nullptr)));
    if (f) {
      f->setProperty("HastaKabulRef", ref);
      f->show();
      f->activateWindow();
      // Keyboard focus exists only in an active window, and Sec depends on it. When activation
      // times out the pointer is emptied, so the caller's QVERIFY(f) fails instead of the keys
      // going astray.
      if (!QTest::qWaitForWindowActive(f.get()))
        f.reset();
    }
    return f;
  }
  // As the user walks the dialog: the focus starts on "Provizyon Tipi"; Down picks "Tedavi
  // Tipi"; Tab goes to its list, where the first letters choose; F2 is "Güncelle".
  void Sec(TFormTakipDuzeltF& f, bool provizyon, const QString& harfler)
  {
    // A failed QCOMPARE returns from this helper alone; the calling test runs on to its own
    // checks, though it is already marked as failed.
    QCOMPARE(QApplication::focusWidget(), f.RadioProvizyonTipi);
    if (!provizyon)
      QTest::keyClick(f.RadioProvizyonTipi, Qt::Key_Down);
    // Sent to whatever holds the focus, since the Down key has moved it to the other radio button
    // when the treatment type is wanted.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QComboBox* c = provizyon ? f.EditProvizyonTipi : f.EditTedaviTipi;
    QCOMPARE(QApplication::focusWidget(), c);
    TypeInList(c, harfler);
    QTest::keyClick(c, Qt::Key_F2);
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_takipduzeltf"));
    QVERIFY(m_medula.Start());
    m_dm->LogBurstMs = -1;
    // The sink captures this test object and writes through m_dm, which is how SOAP traffic
    // reaches the TBL_CHANGE_LOG rows read in log().
    Soap::SetLogSink([this](const QString& kind, const QString& text) { m_dm->LogEkle(kind, text); });
    CurrentParam.M3_Tesis_Kodu = kTakipduzeltfTesis;
    CurrentParam.M3_Password = kTakipduzeltfSifre;
    CurrentParam.SNet_FirmaKodu = QStringLiteral("HBYS77");
    CurrentParam.M3_HastaKabulIslemleriWS = m_medula.Url(QStringLiteral("/medula/hastane/hastaKabulIslemleriWS"));
    // The 901 rows are what the admissions of init() refer to. localRefusal() relies on there
    // being no doctor 999.
    Exec(QStringLiteral("insert into TBL_BOLUM (REF, ACK) values (901, 'DAHİLİYE')"));
    Exec(QStringLiteral("insert into TBL_PERSONEL (REF, ADISOYADI) values (901, 'DR. ALİ VELİ')"));
    Exec(QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, ACK) values (901, 'SGK')"));
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, ADI, SOYADI, SOS_GUV_REF, EMEKLI) values (901, 'AYŞE', 'YILMAZ', 901, 1)"));
  }
  // Drops the lambda while the object it captured still exists.
  void cleanupTestCase() { Soap::SetLogSink({}); }
  // Qt Test runs this before each test function and each data row, so changes made to an admission
  // by one case don't reach the next.
  void init()
  {
    Exec(QStringLiteral("delete from TBL_HSTKABUL"));
    Exec(QStringLiteral("delete from TBL_CHANGE_LOG"));
    // Two admissions share the follow-up T100; a third has its own; the fourth none.
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, BOLUM_REF, DOKTOR_REF, SOS_GUV_REF, MEDULA_TAKIP_NO, "
                        "MEDULA_BASVURU_NO, MEDULA_PROV_TURU, MEDULA_TEDAVI_TIPI) values "
                        "(1001, 901, '2026-12-10', 901, 901, 901, 'T100', 'B100', 1, '2'), "
                        "(1002, 901, '2026-12-11', 901, 901, 901, 'T100', 'B101', 1, '2'), "
                        "(1003, 901, '2026-12-11', 901, 901, 901, 'T200', 'B200', 1, '2'), "
                        "(1004, 901, '2026-12-11', 901, 901, 901, '', '', 1, '2')"));
    m_medula.ClearRequests();
    Cevapla(QStringLiteral("0000"));
  }

  // What the opener gives: the numbers read-only and both types chosen; the lists as tabled.
  void opening()
  {
    // Starts from values other than the fixture's 1 and '2', so the texts checked below can only
    // come from this admission's row.
    Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_PROV_TURU = 8, MEDULA_TEDAVI_TIPI = '13' where REF = 1001"));
    TFakePrompter p;
    auto f = Ac(1001);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Takip Güncelleme"));
    QCOMPARE(f->EditBasvuruNo->text(), QStringLiteral("B100"));
    QCOMPARE(f->EditTakipNo->text(), QStringLiteral("T100"));
    QVERIFY(f->EditBasvuruNo->isReadOnly() && f->EditTakipNo->isReadOnly());
    QCOMPARE(f->EditProvizyonTipi->currentText(), QStringLiteral("C: Acil Hal"));
    QCOMPARE(f->EditTedaviTipi->currentText(), QStringLiteral("13: Diş Tedavisi"));
    QCOMPARE(f->EditProvizyonTipi->count(), 16);
    // Each provision entry carries two values: the letter as its data and the number kept in
    // MEDULA_PROV_TURU under KorTagRole. The last entry pairs "S" with 16.
    QCOMPARE(f->EditProvizyonTipi->itemData(15, KorTagRole).toInt(), 16);
    QCOMPARE(f->EditProvizyonTipi->itemData(15).toString(), QStringLiteral("S"));
    QCOMPARE(f->EditTedaviTipi->count(), 20);
    QCOMPARE(f->EditTedaviTipi->findData(3), -1);
    QVERIFY(f->RadioProvizyonTipi->isChecked());
    QVERIFY(f->EditProvizyonTipi->isEnabled() && !f->EditTedaviTipi->isEnabled());
    f->RadioTedaviTipi->setChecked(true);
    QVERIFY(!f->EditProvizyonTipi->isEnabled() && f->EditTedaviTipi->isEnabled());
    QCOMPARE(f->ActionKaydet->text(), QStringLiteral("Güncelle"));
    QCOMPARE(f->ActionKaydet->toolTip(), QStringLiteral("Takibi güncelle"));
    QVERIFY(f->ActionKaydet->isEnabled());
    // The opener may set them one by one as well.
    f->setProperty("ProvizyonTuru", 5);
    // Zero is a real treatment type and must select its entry, not be taken for "nothing chosen".
    f->setProperty("TedaviTipi", 0);
    QCOMPARE(f->EditProvizyonTipi->currentData().toString(), QStringLiteral("V"));
    QCOMPARE(f->EditTedaviTipi->currentText(), QStringLiteral("0 : Normal Sorgu"));
  }

  // "V" is stored as 5 on every admission with the number; treatment 0 is sent and stored.
  void update_data()
  {
    QTest::addColumn<bool>("provizyon");
    QTest::addColumn<QString>("harfler");  // typed in the list
    QTest::addColumn<QVariant>("secim");
    QTest::addColumn<QString>("golden");
    QTest::addColumn<QString>("alan");
    QTest::addColumn<QStringList>("beklenen");
    // The expected list is in REF order: 1001 and 1002 share T100 and become 5, while 1003 with
    // T200 and 1004 with no number keep 1.
    QTest::newRow("provision V") << true << "V" << QVariant(QStringLiteral("V")) << "updateProvizyonTipi_request.xml"
                                 << "MEDULA_PROV_TURU" << QStringList{"5", "5", "1", "1"};
    QTest::newRow("treatment 0") << false << "0" << QVariant(0) << "updateTedaviTipi_request.xml"
                                 << "MEDULA_TEDAVI_TIPI" << QStringList{"0", "0", "2", "2"};
  }
  void update()
  {
    QFETCH(bool, provizyon);
    QFETCH(QString, harfler);
    QFETCH(QVariant, secim);
    QFETCH(QString, golden);
    QFETCH(QString, alan);
    QFETCH(QStringList, beklenen);
    TFakePrompter p;
    auto f = Ac(1001);
    QVERIFY(f);
    Sec(*f, provizyon, harfler);
    QCOMPARE((provizyon ? f->EditProvizyonTipi : f->EditTedaviTipi)->currentData(), secim);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: Takip başarıyla gündellendi!")});
    // 1 is QDialog::Accepted, by which the opener can tell a finished update from a cancelled one.
    QCOMPARE(f->result(), 1);
    QCOMPARE(m_medula.Requests().size(), 1);
    SOAP_GOLDEN(golden, m_medula.Requests()[0].body);
    // HTTP Basic credentials: facility code, colon and password, joined and turned into UTF-8
    // before the base64 step.
    QCOMPARE(m_medula.Requests()[0].headers.value("authorization"),
             "Basic " + (QString::number(kTakipduzeltfTesis) + QLatin1Char(':') + kTakipduzeltfSifre).toUtf8().toBase64());
    QCOMPARE(Sutun(alan.toLatin1().constData()), beklenen);
  }

  // A refusal, a fault or a transport error writes nothing and keeps the dialog open; an
  // empty follow-up number is not sent at all.
  void refusal_data()
  {
    QTest::addColumn<QString>("cevap");
    QTest::addColumn<QString>("takipNo");
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<int>("istek");
    QTest::newRow("refused") << "1234"
                             << "T100"
                             << "error: MEDULA: (1234) Mesaj 1234" << 1;
    // QString::toInt gives 0 for "X1" just as for "0000", so a success test on the number alone
    // would accept this answer.
    QTest::newRow("not a number") << "X1"
                                  << "T100"
                                  << "error: MEDULA: (X1) Mesaj X1" << 1;
    QTest::newRow("fault") << "fault"
                           << "T100"
                           << "error: Servis hatası" << 1;
    QTest::newRow("no follow-up number") << "0000"
                                         << ""
                                         << "error: Takip numarası boş olamaz!" << 0;
  }
  void refusal()
  {
    QFETCH(QString, cevap);
    QFETCH(QString, takipNo);
    QFETCH(QString, mesaj);
    QFETCH(int, istek);
    Cevapla(cevap);
    TFakePrompter p;
    // The follow-up number only picks the admission: 1004 is the one stored without a number.
    auto f = Ac(takipNo.isEmpty() ? 1004 : 1001);
    QVERIFY(f);
    Sec(*f, true, QStringLiteral("V"));
    QCOMPARE(p.Messages, QStringList{mesaj});
    QVERIFY(f->isVisible());
    // Still 0 because the dialog has not been closed; success gives 1 and Esc gives 2.
    QCOMPARE(f->result(), 0);
    QCOMPARE(m_medula.Requests().size(), istek);
    QCOMPARE(Sutun("MEDULA_PROV_TURU"), (QStringList{"1", "1", "1", "1"}));
  }

  // MEDULA took the change but an admission's rule refuses it here: nothing is written and
  // the message says MEDULA has it.
  void localRefusal()
  {
    // 1002 shares T100 with the admission being opened, and doctor 999 has no row. 1001 would pass
    // the rule by itself, so its unchanged 1 below shows that the admissions are written together
    // or not at all.
    Exec(QStringLiteral("update TBL_HSTKABUL set DOKTOR_REF = 999 where REF = 1002"));
    TFakePrompter p;
    auto f = Ac(1001);
    QVERIFY(f);
    Sec(*f, true, QStringLiteral("V"));
    QCOMPARE(p.Messages, QStringList{QStringLiteral("error: Doktor kodu bulunamadı!\r\rTakip MEDULA'da güncellendi, protokollere yazılamadı.")});
    QVERIFY(f->isVisible());
    QCOMPARE(Sutun("MEDULA_PROV_TURU"), (QStringList{"1", "1", "1", "1"}));
  }

  // Esc after a choice leaves without a call and without a change.
  void escape()
  {
    TFakePrompter p;
    auto f = Ac(1001);
    QVERIFY(f);
    QTest::keyClick(f->RadioProvizyonTipi, Qt::Key_Tab);
    TypeInList(f->EditProvizyonTipi, QStringLiteral("V"));
    QCOMPARE(f->EditProvizyonTipi->currentData().toString(), QStringLiteral("V"));
    // The key goes to the list, not the dialog, so it also shows that the focused list lets Esc
    // through to close the window.
    QTest::keyClick(f->EditProvizyonTipi, Qt::Key_Escape);
    QVERIFY(!f->isVisible());
    QCOMPARE(f->result(), 2);
    QVERIFY(m_medula.Requests().isEmpty());
    QVERIFY(p.Messages.isEmpty());
    QCOMPARE(Sutun("MEDULA_PROV_TURU"), (QStringList{"1", "1", "1", "1"}));
  }

  // An HTTP 503 with a body that isn't SOAP. Only the "error: " prefix is compared, leaving the
  // wording of the transport error free.
  void transportError()
  {
    Cevapla(QStringLiteral("http"));
    TFakePrompter p;
    auto f = Ac(1001);
    // Triggers the action directly with the choices the dialog opened with, as no key handling is
    // under test here.
    f->ActionKaydet->trigger();
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY(p.Last().startsWith(QStringLiteral("error: ")));
    QVERIFY(f->isVisible());
    QCOMPARE(Sutun("MEDULA_PROV_TURU"), (QStringList{"1", "1", "1", "1"}));
  }

  // Request and answer under "PROVIZYON_LOG": the request broken with carriage returns
  // alone, the password masked.
  void log()
  {
    // A refused update must be logged as well, and its code is easy to find in the answer row.
    Cevapla(QStringLiteral("1234"));
    TFakePrompter p;
    auto f = Ac(1001);
    f->ActionKaydet->trigger();
    // REF order puts the request before its answer, which the indexes 0 and 1 below depend on.
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("select SIL_ICERIK from TBL_CHANGE_LOG where TABLO_ADI = 'PROVIZYON_LOG' order by REF"));
    QStringList rows;
    while (q.next())
      rows << q.value(0).toString();
    QCOMPARE(rows.size(), 2);
    const QString request = rows[0], answer = rows[1];
    QVERIFY2(request.contains(QStringLiteral("GÖNDERİLEN XML KODLARI")), qPrintable(request.left(60)));
    QVERIFY(request.contains(QStringLiteral("<takipNo>T100</takipNo>\r<")));
    // Also catches a carriage return followed by a line feed, since that pair would leave a line
    // feed before the tag.
    QVERIFY(!request.contains(QStringLiteral("\n<")));
    // The two halves are looked for separately: in XML the ampersand between them is written as an
    // entity, so a search for the whole password would miss a leak.
    QVERIFY(!request.contains(QStringLiteral("gizli")) && !request.contains(QStringLiteral("şifre")));
    // The element's name must remain, which shows the value was masked and the element not simply
    // dropped.
    QVERIFY(request.contains(QStringLiteral("Password")));
    QVERIFY2(answer.contains(QStringLiteral("CEVAP OLARAK GELEN XML KODLARI")), qPrintable(answer.left(60)));
    QVERIFY(answer.contains(QStringLiteral("<sonucKodu>1234</sonucKodu>")));
  }
};

// Supplies a main() with a QApplication, which the widgets need. The .moc include follows because
// the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(test_takipduzeltf)
#include "test_takipduzeltf.moc"
