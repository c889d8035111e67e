// The e-Nabız sending screen offscreen against the SYS and on-line protocol stand-ins: what
// each answer leaves on the admission and the line, the rows passed over, a stop after a
// row, the test run that writes nothing, the masked log, and Kontrol from the current row.
#include "TestSql.h"
#include "CurrentParam.h"
#include "DemoData.h"
#include "EkranYolu.h"
#include "ENabizG.h"
#include "FakeUser.h"
#include "SoapStandIn.h"

#include <QDateEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString kEnabizgSifre = QStringLiteral("sys&şifre");

QByteArray SysCevap(const QString& kod, const QString& mesaj, const QString& takip)
{
  QString ic = QStringLiteral("<sonucKodu value=\"%1\" /><sonucMesaji value=\"%2\" />").arg(kod, mesaj);
  if (!takip.isNull())
    ic += QStringLiteral("<SYSTakipNo value=\"%1\" />").arg(takip);
  ic.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;")).replace(QLatin1Char('>'), QStringLiteral("&gt;"));
  return "<SYSSendMessageResponse xmlns=\"https://sys.sagliknet.saglik.gov.tr/SYS/\"><SYSSendMessageResult>" + ic.toUtf8() +
         "</SYSSendMessageResult></SYSSendMessageResponse>";
}

QByteArray OpCevap(const QByteArray& no)
{
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
         "<soap:Body><protokolVerResponse xmlns=\"http://tempuri.org/\"><protokolVerResult><cevapKodu>0</cevapKodu>"
         "<protokolNo>" +
         no + "</protokolNo></protokolVerResult></protokolVerResponse></soap:Body></soap:Envelope>";
}

}  // namespace

class test_enabizg : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  TSoapStandIn m_sys, m_op;
  TFakePrompter m_prompter;
  QList<int> m_satir, m_kabul;   // four lines on four admissions, in the list's order
  QList<QByteArray> m_cevaplar;  // the SYS answers in the order of the calls

  QVariantList Deger(const char* tablo, int ref)
  {
    TKorQuery q(&m_dm->AppConnection);
    q.SQL = QStringLiteral("select MSVS_DURUM, MSVS_SONUC_ID, MSVS_SONUC_MESAJ, SNET_PROTOKOL from ") + QLatin1String(tablo) +
            QStringLiteral(" where REF = :REF");
    if (QLatin1String(tablo) == QLatin1String("TBL_HSTKABUL"))
      q.SQL.replace(QStringLiteral(", SNET_PROTOKOL"), QString());
    q.Params = {{QStringLiteral("REF"), ref}};
    q.Open();
    QVariantList r;
    for (int i = 0; i < q.FieldCount(); ++i)
      r << q.Fields(i).Value();
    return r;
  }
  // The registered screen as the user opens it, the day typed into both boxes and "Bul"
  // pressed with the keyboard.
  std::unique_ptr<TFormENabizG> Ekran()
  {
    auto f = ::Ekran<TFormENabizG>("TFormENabizG");
    if (!f)
      return f;
    f->GuidKaynagi = [] { return QStringLiteral("00000000-0000-0000-0000-000000000001"); };
    f->SaatKaynagi = [] { return QDateTime(QDate(2026, 12, 14), QTime(10, 0)); };
    f->RastgeleKaynagi = [](int a, int) { return a; };
    Goster(f.get());
    TarihYaz(f->EditIlkTarih, QStringLiteral("14122026"));
    TarihYaz(f->EditSonTarih, QStringLiteral("14.12.2026"));
    f->ButtonBul->setFocus();
    QTest::keyClick(f->ButtonBul, Qt::Key_Space);
    return f;
  }
  void Temizle()
  {
    m_dm->RunSQL(QStringLiteral("update TBL_HSTKABUL set MSVS_DURUM = NULL, MSVS_SONUC_ID = NULL, MSVS_SONUC_MESAJ = NULL"));
    m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set MSVS_DURUM = NULL, MSVS_SONUC_ID = NULL, MSVS_SONUC_MESAJ = NULL, "
                                "SNET_PROTOKOL = NULL"));
    m_dm->RunSQL(QStringLiteral("update TBL_HIZMET set MSVS_TIP = NULL"));
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_enabizg"));
    DemoData::TOptions o;
    o.Patients = 4;
    o.Today = QDate(2026, 12, 14);
    DemoData::Load(*m_dm, o);
    m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set MSVS_TIP = NULL, MSVS_PAKET_DURUM = NULL, TRH = '2026-12-01'"));
    m_dm->RunSQL(QStringLiteral("update TBL_HIZMET set MSVS_DURUM = NULL"));
    m_dm->RunSQL(QStringLiteral("update TBL_BOLUM set SNET_KOD = '1300'"));
    TKorQuery q(&m_dm->AppConnection);
    q.SQL = QStringLiteral("select min(REF) as REF, HSTKABUL_REF from TBL_ALINAN_HIZMET group by HSTKABUL_REF order by 1 limit 4");
    q.Open();
    for (; !q.Eof(); q.Next()) {
      m_satir << q.FieldByName(QStringLiteral("REF")).AsInteger();
      m_kabul << q.FieldByName(QStringLiteral("HSTKABUL_REF")).AsInteger();
      m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set MSVS_TIP = 7, MSVS_PAKET_DURUM = 1, TRH = '2026-12-14 09:00', "
                                  "SAAT = '09:00' where REF = %1")
                       .arg(m_satir.last()));
    }
    QCOMPARE(m_satir.size(), 4);
    QVERIFY(m_sys.Start());
    QVERIFY(m_op.Start());
    CurrentParam.SNet_ENabiz = m_sys.Url(QStringLiteral("/SYS/SYSWS.svc"));
    CurrentParam.SNet_OP_Service_Url = m_op.Url(QStringLiteral("/onlineprotokol.asmx"));
    CurrentParam.SNet_Kullanici = QStringLiteral("12345678");
    CurrentParam.SNet_Sifre = kEnabizgSifre;
    CurrentParam.SNet_Kurum_Kodu = QStringLiteral("11223344");
    m_sys.AnswerWith(QStringLiteral("SYSSendMessage"), [this](const TSoapStandIn::TRequest&) {
      return m_cevaplar.isEmpty() ? SysCevap(QStringLiteral("E999"), QStringLiteral("Beklenmeyen"), {}) : m_cevaplar.takeFirst();
    });
    SetPrompter(&m_prompter);
  }
  void cleanupTestCase() { SetPrompter(nullptr); }
  void init()
  {
    Temizle();
    m_sys.ClearRequests();
    m_op.ClearRequests();
    m_prompter.Messages.clear();
    m_prompter.Answers.clear();
    m_cevaplar.clear();
  }

  // The footer counts the listed lines.
  void satirSayaci()
  {
    auto f = Ekran();
    auto* kayit = f->findChild<QLabel*>(QStringLiteral("LabelKayitSayisi"));
    QVERIFY(kayit);
    QCOMPARE(kayit->text(), QString::number(f->QueryG.RecordCount()) + QStringLiteral(" Kayıt"));
    QVERIFY(f->QueryG.RecordCount() > 0);
  }

  // "Gönder (Tek Kayıt)" on the first row: what each answer leaves and how many calls go.
  void answers_data()
  {
    QTest::addColumn<QList<QByteArray>>("cevap");
    QTest::addColumn<QString>("eskiId");  // the admission's stored tracking number
    QTest::addColumn<int>("cagri");
    QTest::addColumn<QVariantList>("kabul");
    QTest::addColumn<QVariantList>("satir");
    const QVariant bos;
    const QString uzun(300, QLatin1Char('u'));
    const auto c = [](const char* k, const QString& m, const QString& t) { return SysCevap(QLatin1String(k), m, t); };
    QTest::newRow("S0000") << QList<QByteArray>{c("S0000", "Tamam", "T-1"), c("S0000", "Tamam", "T-2")} << QString() << 2
                           << QVariantList{2, "T-1", "Tamam (S0000)"} << QVariantList{2, "T-2", "Tamam (S0000)", bos};
    QTest::newRow("S0000 takipsiz") << QList<QByteArray>{c("S0000", "Tamam", QString())} << QString() << 1
                                    << QVariantList{2, "", "Tamam (S0000)"} << QVariantList{bos, bos, bos, bos};
    QTest::newRow("red") << QList<QByteArray>{c("E101", "Red", QString())} << QString() << 1
                         << QVariantList{bos, bos, "Red (E101)"} << QVariantList{bos, bos, "Red (E101)", bos};
    QTest::newRow("red, eski takip") << QList<QByteArray>{c("E101", "Red", QString()), c("S0000", "Tamam", "T-3")} << "ESKI" << 2
                                     << QVariantList{bos, "ESKI", "Red (E101)"} << QVariantList{2, "T-3", "Tamam (S0000)", bos};
    QTest::newRow("uzun") << QList<QByteArray>{c("S0000", "Tamam", "T-1"), c("E1", uzun, QString())} << QString() << 2
                          << QVariantList{2, "T-1"} << QVariantList{bos, bos, uzun.left(250), bos};
  }
  void answers()
  {
    QFETCH(QList<QByteArray>, cevap);
    QFETCH(QString, eskiId);
    QFETCH(int, cagri);
    QFETCH(QVariantList, kabul);
    QFETCH(QVariantList, satir);
    if (!eskiId.isEmpty())
      m_dm->RunSQL(QStringLiteral("update TBL_HSTKABUL set MSVS_SONUC_ID = '%1' where REF = %2").arg(eskiId).arg(m_kabul[0]));
    m_cevaplar = cevap;
    auto f = Ekran();
    QCOMPARE(f->QueryG.RecordCount(), 4);
    f->GonderExecute(1);
    QCOMPARE(m_sys.Requests().size(), cagri);
    // The 101 written from the first row.
    const QString ilk = QString::fromUtf8(m_sys.Requests().first().body).replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    QVERIFY2(ilk.contains(QStringLiteral("HASTANE_REFERANS_NUMARASI value=\"%1\"").arg(m_kabul[0])), qPrintable(ilk));
    if (!eskiId.isEmpty())
      QVERIFY(QString::fromUtf8(m_sys.Requests().last().body).contains(eskiId));
    auto esit = [](const QVariantList& a, const QVariantList& b) {
      for (int i = 0; i < b.size(); ++i)
        if (a[i].isNull() != b[i].isNull() || (!a[i].isNull() && a[i].toString() != b[i].toString()))
          return false;
      return true;
    };
    const QVariantList k = Deger("TBL_HSTKABUL", m_kabul[0]);
    const QVariantList s = Deger("TBL_ALINAN_HIZMET", m_satir[0]);
    QVERIFY2(esit(k, kabul), qPrintable(QVariant(k).toStringList().join(QLatin1Char('|'))));
    QVERIFY2(esit(s, satir), qPrintable(QVariant(s).toStringList().join(QLatin1Char('|'))));
    // The log: both directions, the password masked.
    const QString log = f->MemoLog->toPlainText();
    QVERIFY(log.contains(QStringLiteral("GÖNDERİLEN XML KODLARI")));
    QVERIFY(log.contains(QStringLiteral("CEVAP OLARARAK GELEN XML KODLARI: ")));
    QVERIFY(!log.contains(QStringLiteral("şifre")));
    QVERIFY(log.contains(QStringLiteral("****")));
    QCOMPARE(m_prompter.Last(), QStringLiteral("info: E-Nabız'a gönderim işlemi tamamlanmıştır. Hataları kontrol ediniz."));
  }

  // A fault: its message on both rows, the batch goes on.
  void fault()
  {
    m_sys.Fault(QStringLiteral("SYSSendMessage"), QStringLiteral("Sunucu meşgul"));
    auto f = Ekran();
    f->GonderExecute(1);
    QVERIFY(Deger("TBL_HSTKABUL", m_kabul[0])[2].toString().contains(QStringLiteral("Sunucu meşgul")));
    QVERIFY(Deger("TBL_ALINAN_HIZMET", m_satir[0])[2].toString().contains(QStringLiteral("Sunucu meşgul")));
    QVERIFY(f->MemoLog->toPlainText().contains(QStringLiteral("Hata oluştu: ")));
    m_sys.AnswerWith(QStringLiteral("SYSSendMessage"), [this](const TSoapStandIn::TRequest&) {
      return m_cevaplar.isEmpty() ? SysCevap(QStringLiteral("E999"), QStringLiteral("Beklenmeyen"), {}) : m_cevaplar.takeFirst();
    });
  }

  // Another type on the definition and the "Gönderilmeyecek" mark keep a row unsent.
  void passedOver()
  {
    // The second line on a definition of its own, whose type is 13.
    m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set HIZMET_REF = (select max(H.REF) from TBL_HIZMET H where H.REF <> "
                                "(select HIZMET_REF from TBL_ALINAN_HIZMET where REF = %1)) where REF = %2")
                     .arg(m_satir[0])
                     .arg(m_satir[1]));
    m_dm->RunSQL(QStringLiteral("update TBL_HIZMET set MSVS_TIP = 13 where REF = (select HIZMET_REF from TBL_ALINAN_HIZMET where REF = %1)")
                     .arg(m_satir[1]));
    m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set MSVS_DURUM = 9 where REF in (%1, %2)").arg(m_satir[2]).arg(m_satir[3]));
    auto f = Ekran();
    QCOMPARE(f->QueryG.RecordCount(), 4);
    QTest::mouseClick(f->ButtonGonder, Qt::LeftButton);
    // Only the first row: its 101 (refused by the stand-in), no 103.
    QCOMPARE(m_sys.Requests().size(), 1);
    for (int i = 1; i < 4; ++i)
      QVERIFY(Deger("TBL_ALINAN_HIZMET", m_satir[i])[2].isNull());
    // A patient whose identity number fails the check: nothing sent, nothing logged.
    TKorQuery k(&m_dm->AppConnection);
    k.SQL = QStringLiteral("select K.REF, K.TCKIMLIK from TBL_KIMLIK K join TBL_HSTKABUL H on H.KIMLIK_REF = K.REF where H.REF = :REF");
    k.Params = {{QStringLiteral("REF"), m_kabul[0]}};
    k.Open();
    const int kimlik = k.FieldByName(QStringLiteral("REF")).AsInteger();
    const QString tc = k.FieldByName(QStringLiteral("TCKIMLIK")).AsString();
    m_dm->RunSQL(QStringLiteral("update TBL_KIMLIK set TCKIMLIK = '12345678901' where REF = %1").arg(kimlik));
    Temizle();
    m_sys.ClearRequests();
    auto g = Ekran();
    g->GonderExecute(1);
    QVERIFY(m_sys.Requests().isEmpty());
    QVERIFY(!g->MemoLog->toPlainText().contains(QStringLiteral("Hata oluştu")));
    QVERIFY(Deger("TBL_ALINAN_HIZMET", m_satir[0])[2].isNull());
    m_dm->RunSQL(QStringLiteral("update TBL_KIMLIK set TCKIMLIK = '%1' where REF = %2").arg(tc).arg(kimlik));
  }

  // A second press stops after the current row.
  void stop()
  {
    auto f = Ekran();
    f->SatirBitti = [&f](int n) {
      if (n == 2)
        f->GonderExecute(0);
    };
    f->GonderExecute(0);
    QCOMPARE(m_sys.Requests().size(), 2);  // two rows, each a refused 101
    QVERIFY(!Deger("TBL_ALINAN_HIZMET", m_satir[1])[2].isNull());
    QVERIFY(Deger("TBL_ALINAN_HIZMET", m_satir[2])[2].isNull());
    // How far it got, as the database holds it.
    QVERIFY(m_prompter.Messages.contains(
        QStringLiteral("info: İşlem durduruldu! %1 / %2 kayıt işlendi.").arg(2).arg(f->QueryG.RecordCount())));
    QVERIFY(f->MemoLog->toPlainText().contains(QStringLiteral("İşlem durduruldu! %1 / ").arg(2)));
    // The end of the batch is told all the same.
    QCOMPARE(m_prompter.Last(), QStringLiteral("info: E-Nabız'a gönderim işlemi tamamlanmıştır. Hataları kontrol ediniz."));
    QVERIFY(!f->IslemYapiliyor);
  }

  // Shift + double click shows the test run; it sends nothing, takes its empty answer as a
  // refusal (" ()" on the line and the admission, the state left as it was) and reads the
  // list again at its end.
  void testRun()
  {
    auto f = Ekran();
    f->show();
    QVERIFY(!f->ButtonTest->isVisible());
    QTest::mouseDClick(f->PanelFilter, Qt::LeftButton, Qt::ShiftModifier, QPoint(2, 2));
    QVERIFY(f->ButtonTest->isVisible());
    const QVariant durum = Deger("TBL_ALINAN_HIZMET", m_satir[0])[0];
    f->ButtonTest->click();
    QVERIFY(m_sys.Requests().isEmpty());
    QCOMPARE(Deger("TBL_HSTKABUL", m_kabul[0])[2].toString(), QStringLiteral(" ()"));
    QCOMPARE(Deger("TBL_ALINAN_HIZMET", m_satir[0])[2].toString(), QStringLiteral(" ()"));
    QCOMPARE(Deger("TBL_ALINAN_HIZMET", m_satir[0])[0], durum);
    QVERIFY(Deger("TBL_ALINAN_HIZMET", m_satir[1])[2].isNull());  // one row only
    QVERIFY(f->QueryG.Locate(QStringLiteral("REF"), m_satir[0]));
    QCOMPARE(f->QueryG.FieldByName(QStringLiteral("MSVS_SONUC_MESAJ")).AsString(), QStringLiteral(" ()"));  // read again
    QVERIFY(f->MemoLog->toPlainText().contains(QStringLiteral("GÖNDERİLEN XML KODLARI")));
  }

  // Kontrol from the current row: All asks no more in that run only; a numbered row is left.
  void kontrol()
  {
    m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set SNET_PROTOKOL = 'VAR' where REF = %1").arg(m_satir[3]));
    m_op.AnswerRaw(QStringLiteral("protokolVer"), 200, OpCevap("OP1"));
    auto f = Ekran();
    QVERIFY(f->QueryG.Locate(QStringLiteral("REF"), m_satir[1]));
    m_prompter.Answers = {2};
    f->KontrolExecute();
    QCOMPARE(m_prompter.Messages.count(QStringLiteral("confirm: Bu kayıt için on-line protokol numarası alınacaktır. Kabul ediyor musunuz?")), 1);
    QCOMPARE(m_op.Requests().size(), 2);
    QVERIFY(Deger("TBL_ALINAN_HIZMET", m_satir[0])[3].isNull());
    QCOMPARE(Deger("TBL_ALINAN_HIZMET", m_satir[1])[3].toString(), QStringLiteral("OP1"));
    QCOMPARE(Deger("TBL_ALINAN_HIZMET", m_satir[2])[3].toString(), QStringLiteral("OP1"));
    QCOMPARE(Deger("TBL_ALINAN_HIZMET", m_satir[3])[3].toString(), QStringLiteral("VAR"));
    QCOMPARE(m_prompter.Last(), QStringLiteral("info: Kontrol işlemi tamamlanmıştır. Hataları kontrol ediniz."));
    // The next run asks again; No leaves the rows.
    m_dm->RunSQL(QStringLiteral("update TBL_ALINAN_HIZMET set SNET_PROTOKOL = NULL where REF in (%1, %2)").arg(m_satir[1]).arg(m_satir[2]));
    f->ActionBulExecute();
    QVERIFY(f->QueryG.Locate(QStringLiteral("REF"), m_satir[1]));
    m_prompter.Messages.clear();
    m_prompter.Answers = {0, 0};
    f->KontrolExecute();
    QCOMPARE(m_prompter.Messages.count(QStringLiteral("confirm: Bu kayıt için on-line protokol numarası alınacaktır. Kabul ediyor musunuz?")), 2);
    QCOMPARE(m_op.Requests().size(), 2);
  }

  // Yardım opens the installation's help document through the launcher; disabled without one;
  // the actions without a defined behaviour are shown disabled.
  void yardim()
  {
    TFakeLauncher launcher;
    CurrentParam.SNet_YardimDokumani.clear();
    QVERIFY(!Ekran()->ActionYardim->isEnabled());
    CurrentParam.SNet_YardimDokumani = QStringLiteral("https://yardim.example/snet.pdf");
    auto f = Ekran();
    QVERIFY(f->ActionYardim->isEnabled());
    f->ActionYardim->trigger();
    QCOMPARE(launcher.Opened, QList<QUrl>{QUrl(QStringLiteral("https://yardim.example/snet.pdf"))});
    QVERIFY(!f->ActionTumunuDuzelt->isEnabled() && f->ActionTumunuDuzelt->isVisible());
    QVERIFY(!f->ButtonSil->isEnabled());
    CurrentParam.SNet_YardimDokumani.clear();
  }
};

QTEST_MAIN(test_enabizg)
#include "test_enabizg.moc"
