/*
 * Operates the screen TFormM3GunlukG as a user would: rows are clicked in its list, the send
 * button is pressed, and a local SOAP server answers. The results are read in four places: the
 * requests the server received, the columns of the test database, the prompts shown and the
 * screen's log. By default the server registers whatever was sent; a test changes the result code,
 * hooks into a running request or replaces the answer. init restores these defaults and empties
 * the tables, so each test builds its own admissions and rows.
 */
#include "AnaMenu.h"
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "MedulaTestVerisi.h"
#include "M3GunlukG.h"
#include "ScreenRegistry.h"
#include "SoapClient.h"
#include "SoapStandIn.h"
#include "TestDatabase.h"
#include "TestSql.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QPointer>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

namespace {

const QString kM3gunlukgYol = QStringLiteral("/medula/hastane/hizmetKayitIslemleriWS");

}  // namespace

// VarsayilanCevap's answer reads m_kod and m_istekte at the moment a request arrives, so a test
// may set them at any point before it sends. The server and the database stay open for the whole
// run.
class TestM3GunlukG : public QObject, TTestSql {
  Q_OBJECT
  TSoapStandIn m_standIn;
  // Taken from the database server and not from the local clock, because the screen's "yesterday"
  // is the server's.
  QDate m_bugun;
  QString m_kod = QStringLiteral("0000");
  // Called with the number of requests so far while the screen still waits for its answer. Empty
  // means that nothing happens in between.
  std::function<void(int)> m_istekte;


  // The screen is made through the registry by its name, as the program does; the cast would give
  // null if another class were registered under it.
  std::unique_ptr<TFormM3GunlukG> Ekran()
  {
    auto g = std::unique_ptr<TFormM3GunlukG>(qobject_cast<TFormM3GunlukG*>(TScreenRegistry::Create(QStringLiteral("TFormM3GunlukG"), nullptr)));
    // CurrentParam is global, so the settings outlive the screen returned here. closePageStops
    // calls this method for that effect alone.
    CurrentParam.M3_HizmetKayitIslemleriWS = m_standIn.Url(kM3gunlukgYol);
    CurrentParam.M3_Tesis_Kodu = 11069941;
    CurrentParam.M3_Password = QStringLiteral("gizli");
    return g;
  }

  QList<QByteArray> Istekler() const
  {
    // Other operations are passed over, so the counts in the tests mean registrations only.
    QList<QByteArray> r;
    for (const auto& q : m_standIn.Requests())
      if (q.operation == QLatin1String("hizmetKayit"))
        r << q.body;
    return r;
  }

  void Kabul(int ref, int kimlik = 1)
  {
    // Admission 501 gets the numbers T501 and B501 and yesterday's date, which puts it in the
    // range "Temizle" sets.
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DURUM, SOS_GUV_REF, BOLUM_REF, DOKTOR_REF, MEDULA_TAKIP_NO, "
                        "MEDULA_BASVURU_NO, MEDULA_AKTARIM, MEDULA_TRIAJ) values (?, ?, ?, 1, 1, 1, 1, ?, ?, 0, '2')"),
         {ref, kimlik, QDateTime(m_bugun.addDays(-1), QTime(9, 0)), QStringLiteral("T%1").arg(ref), QStringLiteral("B%1").arg(ref)});
    // One primary diagnosis, not yet registered, takes the admission's own key, so for 501 it goes
    // out as T0000000501.
    Exec(QStringLiteral("insert into TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF, TIP, BIRINCIL, MEDULA_DURUM) values (?, ?, 1, 1, 1, 1)"), {ref, ref});
  }

  void Satir(int ref, int kabul, int sinif, int gunOnce = 1, int hizmet = 1)
  {
    // Status 1 means not yet registered. By default the row is dated yesterday; a larger gunOnce
    // moves it out of the listed day, and service 3 is the one that demands a report number.
    Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_SINIF, HIZMET_REF, HIZMET_ACK, PERSONEL_REF, "
                        "BOLUM_REF, MIKTAR, FIYAT, TUTAR, MEDULA_DURUM) values (?, ?, ?, ?, ?, 'HİZMET', 1, 1, 1, 10, 10, 1)"),
         {ref, kabul, QDateTime(m_bugun.addDays(-gunOnce), QTime(10, 0)), sinif, hizmet});
  }

  // The rows clicked in the list, the further ones with Ctrl held.
  void Sec(TFormM3GunlukG& g, const QList<int>& refs)
  {
    const QStringList liste = ListValues(g, QStringLiteral("REF"));
    int c = 0;
    // A hidden column has an empty rectangle and so no point to click; the first visible one is
    // used. At least one column must be visible for the loop to end.
    while (g.DBGrid->isColumnHidden(c))
      ++c;
    // The first click carries no key and so replaces an earlier selection; from the second on Ctrl
    // adds to it.
    Qt::KeyboardModifiers tus;
    for (int r : refs) {
      const int row = int(liste.indexOf(QString::number(r)));
      QVERIFY2(row >= 0, qPrintable(liste.join(',')));
      const QModelIndex i = g.DBGrid->model()->index(row, c);
      // A row outside the visible part must be scrolled in first, or the click would land beside
      // the viewport.
      g.DBGrid->scrollTo(i);
      QTest::mouseClick(g.DBGrid->viewport(), Qt::LeftButton, tus, g.DBGrid->visualRect(i).center());
      tus = Qt::ControlModifier;
    }
    // Ctrl on a selected row takes it out again, so the same key given twice would fail here.
    QCOMPARE(g.SelectedRefList().size(), refs.size());
  }
  static void Bas(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
  // "Medulaya Gönder" on the tool bar.
  static void GonderDugmesi(TFormM3GunlukG& g)
  {
    // An action has no widget of its own; the tool bar knows the button it made for it and returns
    // null if the action is not on it.
    QWidget* b = g.ToolBar1->widgetForAction(g.MedulayaGonder);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
  }

  // "Temizle" lists yesterday; the rows are clicked and sent.
  void Gonder(TFormM3GunlukG& g, const QList<int>& refs)
  {
    // Shown once and waited for, since clicks need a laid-out window; a test may call this again
    // on the same screen.
    if (!g.isVisible()) {
      g.show();
      QVERIFY(QTest::qWaitForWindowExposed(&g));
    }
    Bas(g.ButtonTemizle);
    Sec(g, refs);
    // The tests read requests and rows right after this call, so it has to return only when the
    // run has ended or was stopped.
    GonderDugmesi(g);
  }
  // Typed into the search box; Enter searches.
  static void Ara(TFormM3GunlukG& g, const QString& metin)
  {
    g.EditArama->setFocus();
    // The old search text is selected so that typing replaces it; otherwise the new text would be
    // joined to it.
    g.EditArama->selectAll();
    TypeText(g.EditArama, metin);
    QTest::keyClick(g.EditArama, Qt::Key_Return);
  }

  // Every entry sent comes back registered, with the result code of the test.
  void VarsayilanCevap()
  {
    m_standIn.AnswerWith(QStringLiteral("hizmetKayit"), [this](const TSoapStandIn::TRequest& r) {
      // Runs before the answer is built, with the current request already counted: the first one
      // gives 1. What the hook does thus happens in the middle of the first row.
      if (m_istekte)
        m_istekte(int(Istekler().size()));
      QByteArray ic;
      // Each reference comes back with its letter exchanged for S: H0000005010 gets the sequence
      // number S0000005010. Diagnoses are confirmed in the same way.
      for (const QString& ref : Degerler(r.body, QStringLiteral("hizmetSunucuRefNo")))
        ic += "<islemBilgileri><hizmetSunucuRefNo>" + ref.toUtf8() + "</hizmetSunucuRefNo><islemSiraNo>S" + ref.mid(1).toUtf8() +
              "</islemSiraNo></islemBilgileri>";
      return "<ns2:hizmetKayitResponse xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\"><hizmetKayitReturn>" + ic + "<sonucKodu>" +
             m_kod.toUtf8() + "</sonucKodu><sonucMesaji>Kaydedildi</sonucMesaji></hizmetKayitReturn></ns2:hizmetKayitResponse>";
    });
  }

private Q_SLOTS:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QVERIFY(m_standIn.Start());
    m_dm = ListTestDM(QStringLiteral("test_m3gunlukg"));
    // Needs m_dm, and the helpers Kabul and Satir count their dates back from it, so it is read
    // before any test runs.
    m_bugun = m_dm->ServerDate().date();
    MedulaTemelVerisi(m_dm->AppConnection);
    // The names carry İ and Ş for the search in Turkish letters, and 2234 occurs in the second
    // identity number but not in the first.
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, ADI, SOYADI, TCKIMLIK, SOS_GUV_REF) values (1, 'İSMAİL', 'ŞİMŞEK', '12345678901', 1), "
                        "(2, 'ZEYNEP', 'KAYA', '22345678901', 1)"));
    Exec(QStringLiteral("insert into TBL_ICD_KODLARI (REF, KOD, ACK) values (1, 'J06.9', 'AKUT ÜSYE')"));
    // The service with RAPOR_NO_GEREKLI set, which missingReportNumber uses through the last
    // argument of Satir.
    Exec(QStringLiteral("insert into TBL_HIZMET (REF, KOD, ACK, RAPOR_NO_GEREKLI) values (3, '700.100', 'RAPORLU İŞLEM', 1)"));
    VarsayilanCevap();
  }

  void init()
  {
    m_standIn.ClearRequests();
    // Set again each time because answerReference and noAnswerInTime replace the answer for this
    // operation.
    VarsayilanCevap();
    m_kod = QStringLiteral("0000");
    // A hook left from stop or closePageStops would point to a screen that is already gone.
    m_istekte = {};
    // Diagnoses and service rows name an admission, so they are deleted before it.
    Exec(QStringLiteral("delete from TBL_TANILAR"));
    Exec(QStringLiteral("delete from TBL_ALINAN_HIZMET"));
    Exec(QStringLiteral("delete from TBL_HSTKABUL"));
  }

  // "Temizle" lists the server's yesterday; four characters find any date.
  void searching()
  {
    Kabul(501);
    Kabul(502, 2);
    // Rows 5010 and 5011 belong to the first patient, yesterday and three days ago; 5020 is the
    // second patient's, yesterday. So 5011 appears only when the dates are left out.
    Satir(5010, 501, 9, 1);
    Satir(5011, 501, 9, 3);
    Satir(5020, 502, 9, 1);
    TFakePrompter p;
    auto g = Ekran();
    g->show();
    g->activateWindow();
    // The focus check at the end of the test holds only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(g.get()));
    Bas(g->ButtonTemizle);
    const QString dun = m_bugun.addDays(-1).toString(QStringLiteral("dd.MM.yyyy"));
    QCOMPARE(g->EditIlkTarih->text(), dun);
    QCOMPARE(g->EditSonTarih->text(), dun);
    QCOMPARE(ListValues(*g, QStringLiteral("REF")), (QStringList{"5020", "5010"}));
    Ara(*g, QStringLiteral("şim"));  // three: the dates hold
    // The box turns the lower-case i into İ by the Turkish rule, not into I.
    QCOMPARE(g->EditArama->text(), QStringLiteral("ŞİM"));
    QCOMPARE(ListValues(*g, QStringLiteral("REF")), (QStringList{"5010"}));
    // Also shows that the text is found inside a word: SMAİ lies in İSMAİL.
    Ara(*g, QStringLiteral("SMAİ"));  // four: any date
    QCOMPARE(ListValues(*g, QStringLiteral("REF")), (QStringList{"5010", "5011"}));
    Ara(*g, QStringLiteral("2234"));
    QCOMPARE(ListValues(*g, QStringLiteral("REF")), (QStringList{"5020"}));
    // The search stops at 200 rows; the button pressed next runs it again without that limit.
    QVERIFY(g->SQLGosterMetni().contains(QStringLiteral("LIMIT 200")));
    Bas(g->ButtonBulTamami);
    QVERIFY(!g->SQLGosterMetni().contains(QStringLiteral("LIMIT")));
    // A date that is no day is refused naming its box, with the focus there.
    Ara(*g, QStringLiteral("ŞİM"));
    // The search before this has three characters, so the dates are in force again. April has 30
    // days, so the 31st is refused, and the list keeps its earlier result.
    g->EditSonTarih->setFocus();
    g->EditSonTarih->selectAll();
    QTest::keyClicks(g->EditSonTarih, QStringLiteral("31.04.2026"));
    QTest::keyClick(g->EditSonTarih, Qt::Key_Return);
    QCOMPARE(p.Last(), QStringLiteral("error: Son Trh.: geçerli bir tarih yazın (gg.aa.yyyy)."));
    QCOMPARE(QApplication::focusWidget(), g->EditSonTarih);
    QCOMPARE(ListValues(*g, QStringLiteral("REF")), (QStringList{"5010"}));
  }

  // One row of class 9: one request with its surgery entry and the unregistered diagnosis.
  void oneSurgeryRow()
  {
    Kabul(501);
    Satir(5010, 501, 9);
    // Takes the place of the message boxes and keeps each as "kind: text". The sending goes on
    // after the question, so it is answered with yes.
    TFakePrompter p;
    auto g = Ekran();
    Gonder(*g, {5010});
    const QList<QByteArray> r = Istekler();
    QCOMPARE(r.size(), 1);
    // The service entry comes first in the request and the diagnosis after it.
    QCOMPARE(Degerler(r.first(), QStringLiteral("hizmetSunucuRefNo")), (QStringList{"H0000005010", "T0000000501"}));
    QVERIFY(r.first().contains("<ameliyatveGirisimBilgileri>"));
    QVERIFY(r.first().contains("<bransKodu>1500</bransKodu>"));
    QVERIFY(!r.first().contains("<ktsHbysKodu>"));
    // Joining the three columns checks them at once: number, status and message. The result would
    // be null if one of them were null.
    QCOMPARE(Value(QStringLiteral("select MEDULA_ISLEM_SIRA || '/' || MEDULA_DURUM || '/' || MEDULA_MESAJ from TBL_ALINAN_HIZMET")).toString(),
             QStringLiteral("S0000005010/5/Gönderilmiş"));
    QCOMPARE(p.Messages, QStringList{QStringLiteral("confirm: Seçili 1 adet hizmeti medulaya göndermek istiyor musunuz?")});
    QVERIFY(g->LogMetni().contains(QStringLiteral("0000005010  T501  Kaydedildi")));
  }

  // Two rows of one admission: the diagnosis goes once; a row of class 0 sends nothing.
  void twoRowsAndAnExamination()
  {
    Kabul(501);
    Satir(5010, 501, 9);
    Satir(5011, 501, 19);
    Satir(5012, 501, 0);
    TFakePrompter p;
    auto g = Ekran();
    Gonder(*g, {5010, 5011, 5012});
    const QList<QByteArray> r = Istekler();
    // Each row is sent in a request of its own, and the class 0 row makes none, so three selected
    // rows give two.
    QCOMPARE(r.size(), 2);
    QCOMPARE(Degerler(r[0], QStringLiteral("hizmetSunucuRefNo")), (QStringList{"H0000005010", "T0000000501"}));
    // The answer to the first request set the diagnosis to status 5, which is why the second no
    // longer carries it.
    QCOMPARE(Degerler(r[1], QStringLiteral("hizmetSunucuRefNo")), (QStringList{"H0000005011"}));
    QCOMPARE(Value(QStringLiteral("select MEDULA_DURUM from TBL_ALINAN_HIZMET where REF = 5012")).toInt(), 1);
    QVERIFY(!g->LogMetni().contains(QStringLiteral("0000005012")));
  }

  // Every diagnosis not yet registered goes with the row, however many: no entry limit.
  void twentyDiagnosesInOneRequest()
  {
    Kabul(501);
    // Adds 19 diagnoses with keys 502 to 520 to the one from Kabul, which makes 20.
    for (int i = 1; i < 20; ++i)
      Exec(QStringLiteral("insert into TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF, TIP, BIRINCIL, MEDULA_DURUM) values (?, 501, 1, 1, 0, 1)"),
           {501 + i});
    Satir(5010, 501, 9);
    TFakePrompter p;
    auto g = Ekran();
    Gonder(*g, {5010});
    const QList<QByteArray> r = Istekler();
    QCOMPARE(r.size(), 1);
    QCOMPARE(r.first().count("<taniKodu>"), 20);
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_TANILAR where MEDULA_DURUM = 5")).toInt(), 20);
  }

  void answerReference_data()
  {
    QTest::addColumn<QByteArray>("refNo");
    QTest::addColumn<QString>("satir");
    // The expected text is number, status and message with "-" for null, so "-/1/-" is a row left
    // as Satir made it.
    QTest::newRow("the row's reference") << QByteArray("H0000005010") << "S1/5/Gönderilmiş";
    QTest::newRow("its digits without the letter") << QByteArray("0000005010") << "-/1/-";
    QTest::newRow("a 1 where the letter goes") << QByteArray("10000005010") << "-/1/-";
    QTest::newRow("a sign where the letter goes") << QByteArray("+0000005010") << "-/1/-";
  }

  // The answer's entry names its row by a letter and the key: a reference without its letter
  // names no row, and the row stays as it was.
  void answerReference()
  {
    QFETCH(QByteArray, refNo);
    QFETCH(QString, satir);
    Kabul(501);
    Satir(5010, 501, 9);
    // With the diagnosis already registered the request holds the service row alone, and the
    // answer can concern nothing else.
    Exec(QStringLiteral("update TBL_TANILAR set MEDULA_DURUM = 5"));
    m_standIn.Answer(QStringLiteral("hizmetKayit"),
                     "<ns2:hizmetKayitResponse xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\"><hizmetKayitReturn><islemBilgileri>"
                     "<hizmetSunucuRefNo>" +
                         refNo + "</hizmetSunucuRefNo><islemSiraNo>S1</islemSiraNo></islemBilgileri>"
                                 "<sonucKodu>0000</sonucKodu><sonucMesaji>Kaydedildi</sonucMesaji></hizmetKayitReturn></ns2:hizmetKayitResponse>");
    TFakePrompter p;
    auto g = Ekran();
    Gonder(*g, {5010});
    // Without coalesce a single null would make the whole joined text null, and an untouched row
    // could not be recognised.
    QCOMPARE(Value(QStringLiteral("select coalesce(MEDULA_ISLEM_SIRA, '-') || '/' || MEDULA_DURUM || '/' || coalesce(MEDULA_MESAJ, '-') "
                                  "from TBL_ALINAN_HIZMET"))
                 .toString(),
             satir);
  }

  // A sending that gets no answer within the installation's time-out: the row stays as it
  // was, and the log says the outcome is not known and how to read it back.
  void noAnswerInTime()
  {
    Kabul(501);
    Satir(5010, 501, 9);
    m_standIn.NeverAnswer(QStringLiteral("hizmetKayit"));
    // The screen takes the time-out over when it is created, so the short value is set just around
    // Ekran. It is put back before the sending, and the log still reports 0.3 seconds.
    Soap::TSoapClient::SetInstallTimeoutMs(300);
    TFakePrompter p;
    auto g = Ekran();
    Soap::TSoapClient::SetInstallTimeoutMs(Soap::TSoapClient::DefaultTimeoutMs);
    Gonder(*g, {5010});
    // The row must not be marked either way: the service may have stored it although no answer
    // came.
    QCOMPARE(Value(QStringLiteral("select MEDULA_DURUM from TBL_ALINAN_HIZMET")).toInt(), 1);
    const QString log = g->LogMetni();
    QVERIFY2(log.contains(QStringLiteral("0000005010  T501  Servis 0.3 saniye içinde cevap vermedi")) &&
                 log.contains(QStringLiteral("Hizmetler MEDULA'ya kaydedilmiş olabilir: sonucu bilinmiyor. Yeniden göndermeden önce "
                                             "\"Medula 3 Aktarım İşlemleri\" ekranında T501 nolu takibi \"Hizmet Kaydı Oku (Tek)\" ile okuyun")),
             qPrintable(log));
  }

  void resultCode_data()
  {
    QTest::addColumn<QString>("kod");
    QTest::addColumn<int>("aktarim");
    // Both "0000" and "0" are zero as a number and mean success, transfer state 1. An empty or
    // non-numeric code gives 2; a conversion that ignored its failure would read these as 0 too.
    QTest::newRow("0000") << "0000" << 1;
    QTest::newRow("0") << "0" << 1;
    QTest::newRow("empty") << "" << 2;
    QTest::newRow("abc") << "abc" << 2;
  }

  void resultCode()
  {
    QFETCH(QString, kod);
    QFETCH(int, aktarim);
    m_kod = kod;
    Kabul(501);
    Satir(5010, 501, 13);
    TFakePrompter p;
    auto g = Ekran();
    Gonder(*g, {5010});
    // The message of the answer is stored on the admission in both outcomes; only the state before
    // the slash differs.
    QCOMPARE(Value(QStringLiteral("select MEDULA_AKTARIM || '/' || MEDULA_ODEME_MESAJ from TBL_HSTKABUL")).toString(),
             QStringLiteral("%1/Kaydedildi").arg(aktarim));
  }

  // A row of class 19 without its report number ends the batch naming the row; the row
  // before it is sent.
  void missingReportNumber()
  {
    Kabul(501);
    Satir(5010, 501, 9);
    // Service 3 asks for a report number, and Satir enters none.
    Satir(5011, 501, 19, 1, 3);
    Satir(5012, 501, 9);
    TFakePrompter p;
    auto g = Ekran();
    Gonder(*g, {5010, 5011, 5012});
    QCOMPARE(Istekler().size(), 1);
    QCOMPARE(p.Last(), QStringLiteral("error: 5011 nolu hizmet satırı: Bu hizmete rapor numarası girilmesi gerektiği halde rapor numarası girilmemiş!"));
    // Row 5010 was sent, 5011 ended the batch and 5012 was not reached.
    QCOMPARE(Value(QStringLiteral("select string_agg(MEDULA_DURUM::text, ',' order by REF) from TBL_ALINAN_HIZMET")).toString(), QStringLiteral("5,1,1"));
    // The flag must be down after an error as well, so that the screen does not go on as if it
    // were still sending.
    QVERIFY(!g->IslemYapiliyor);
  }

  // A stay row without its end date stops the batch naming the row and the field.
  void emptyStayDate()
  {
    Kabul(501);
    Satir(5010, 501, 8);
    // Only the start of the stay is filled, so the end date is the first thing missing, and the
    // check stops the row before a request is made.
    Exec(QStringLiteral("update TBL_ALINAN_HIZMET set YATIS_BASLANGIC_TRH = TRH"));
    TFakePrompter p;
    auto g = Ekran();
    Gonder(*g, {5010});
    QCOMPARE(Istekler().size(), 0);
    QCOMPARE(p.Last(), QStringLiteral("error: 5010 nolu hizmet satırının Yatış Bitiş Tarihi boş!"));
  }

  // A second press stops after the current row.
  void stop()
  {
    Kabul(501);
    for (int r : {5010, 5011, 5012})
      Satir(r, 501, 9);
    TFakePrompter p;
    auto g = Ekran();
    TFormM3GunlukG* ekran = g.get();
    // The button is pressed again while the first request is still waiting for its answer. That
    // row is finished and marked before the run stops, hence 5,1,1. Testing for n == 1 keeps the
    // press to a single one.
    m_istekte = [ekran](int n) {
      if (n == 1)
        GonderDugmesi(*ekran);
    };
    Gonder(*g, {5010, 5011, 5012});
    QCOMPARE(Istekler().size(), 1);
    QVERIFY(p.Messages.contains(QStringLiteral("info: İşlem durduruldu! 1 / 3 kayıt işlendi.")));
    QCOMPARE(Value(QStringLiteral("select string_agg(MEDULA_DURUM::text, ',' order by REF) from TBL_ALINAN_HIZMET")).toString(), QStringLiteral("5,1,1"));
  }

  // Closing its page in the main window during the sending stops it in the same way; the
  // page goes once the current row is done, not under the running loop.
  void closePageStops()
  {
    Kabul(501);
    for (int r : {5010, 5011, 5012})
      Satir(r, 501, 9);
    TFakePrompter p;
    TFormAnaMenu w(*m_dm);
    w.show();
    // The main window owns this page, so it is held by a QPointer, which turns null when the page
    // is deleted.
    QPointer<TFormM3GunlukG> ekran = qobject_cast<TFormM3GunlukG*>(w.ShowForm(QStringLiteral("TFormM3GunlukG")));
    QVERIFY(ekran);
    Ekran();  // the service settings
    QTabWidget* sayfalar = w.FormControl;
    const int once = sayfalar->count();
    // Sends the signal that a click on the tab's close button gives, for the page just opened, in
    // the middle of the first request.
    m_istekte = [sayfalar](int n) {
      if (n == 1)
        emit sayfalar->tabCloseRequested(sayfalar->currentIndex());
    };
    Gonder(*ekran, {5010, 5011, 5012});
    // The page must still exist here: deleting it during the run would pull the object away from
    // under its own sending loop.
    QVERIFY(ekran);
    QCOMPARE(Istekler().size(), 1);
    // Counted and not merely looked for: closing must not report the stop a second time.
    QCOMPARE(p.Messages.count(QStringLiteral("info: İşlem durduruldu! 1 / 3 kayıt işlendi.")), 1);
    QCOMPARE(Value(QStringLiteral("select string_agg(MEDULA_DURUM::text, ',' order by REF) from TBL_ALINAN_HIZMET")).toString(), QStringLiteral("5,1,1"));
    // The page is removed only when the event loop runs again, so the check repeats for a while
    // instead of looking once.
    QTRY_VERIFY(!ekran);
    QCOMPARE(sayfalar->count(), once - 1);
  }
};

QTEST_MAIN(TestM3GunlukG)
#include "test_m3gunlukg.moc"
