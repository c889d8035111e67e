// Follow-up search and cancel against the SOAP stand-in: the windows and their two queries,
// refusals, the recorded mark, both cancels and the lost follow-up scan.
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "KayitliEkran.h"
#include "ScreenRegistry.h"
#include "SoapStandIn.h"
#include "TakipBulG.h"
#include "TestDatabase.h"
#include "TestSql.h"
#include "../webservices/SoapGolden.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QRegularExpression>
#include <QTest>

namespace {

const QString kYardimciYolu = QStringLiteral("/medula/hastane/yardimciIslemlerWS");
const QString kKabulYolu = QStringLiteral("/medula/hastane/hastaKabulIslemleriWS");

// Builds the opResponse and opReturn elements around inner. Only the outer element carries the ns2
// prefix. inner goes in unescaped, so it must already be well-formed XML.
QByteArray Sarmala(const char* op, const QByteArray& inner)
{
  return "<ns2:" + QByteArray(op) + "Response xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\"><" + QByteArray(op) + "Return>" +
         inner + "</" + QByteArray(op) + "Return></ns2:" + QByteArray(op) + "Response>";
}

// One follow-up as the search answer lists it. The application number is "B" plus the follow-up
// number, so KAYITLI1 arrives with BKAYITLI1 while init() stores B1. A row therefore counts as
// recorded by its follow-up number, not by the application number.
QByteArray Takip(const QByteArray& no)
{
  return "<takipler><hastaBasvuruNo>B" + no + "</hastaBasvuruNo><takipDurumu>1</takipDurumu><takipNo>" + no +
         "</takipNo><takipTarihi>02.01.2009</takipTarihi><tesisKodu>11069941</tesisKodu></takipler>";
}

// Returns the text of the first element with this exact tag. A prefix, an attribute or a child
// element prevents the match. A missing element gives an empty string, just as an empty one does.
QString Eleman(const QByteArray& body, const QString& ad)
{
  const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(ad));
  return re.match(QString::fromUtf8(body)).captured(1);
}

}  // namespace

class test_takipbulg : public QObject, TTestSql {
  Q_OBJECT
  TSoapStandIn m_standIn;


  // Creates the screen through the registry with no parent, so the returned pointer is its only
  // owner. It rewrites the global parameters on each call, so a test that wants another address
  // must set it afterwards. The default range of 1 to 20 January fits in one window, which makes
  // one search two requests.
  std::unique_ptr<TFormTakipBulG> Ekran()
  {
    CurrentParam.M3_YardimciIslemlerWS = m_standIn.Url(kYardimciYolu);
    CurrentParam.M3_HastaKabulIslemleriWS = m_standIn.Url(kKabulYolu);
    CurrentParam.M3_Tesis_Kodu = 11069941;
    CurrentParam.M3_Password = QStringLiteral("gizli");
    CurrentParam.SNet_FirmaKodu = QStringLiteral("HBYS-1");
    auto g = std::unique_ptr<TFormTakipBulG>(qobject_cast<TFormTakipBulG*>(TScreenRegistry::Create(QStringLiteral("TFormTakipBulG"), nullptr)));
    g->EditIlkTrh->setDate(QDate(2009, 1, 1));
    g->EditSonTrh->setDate(QDate(2009, 1, 20));
    return g;
  }


  // Bodies come in the order they were sent; windows() relies on this when it takes the first as
  // "H" and the second as "E".
  QList<QByteArray> Istekler(const QString& op) const { return m_standIn.Bodies(op); }

private Q_SLOTS:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QVERIFY(m_standIn.Start());
    m_dm = ListTestDM(QStringLiteral("test_takipbulg"));
  }

  // Runs before each test and each data row, so no test sees rows, requests or answers left by
  // another.
  void init()
  {
    Exec(QStringLiteral("delete from TBL_HSTKABUL"));
    Exec(QStringLiteral("delete from TBL_KIMLIK"));
    // Two admissions share KAYITLI1 on purpose: windows() checks that the first, 51, is the one
    // linked, and directCancel() that both are cleared. All four MEDULA columns are filled so that
    // clearing them can be seen.
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DURUM, MEDULA_TAKIP_NO, MEDULA_BASVURU_NO, MEDULA_PROV_TRH, "
                        "MEDULA_AKTARIM) values (51, 1, '2009-01-02', 1, 'KAYITLI1', 'B1', '2009-01-02 10:00', 1), "
                        "(52, 1, '2009-01-03', 1, 'KAYITLI1', 'B1', '2009-01-03 10:00', 1)"));
    m_standIn.ClearRequests();
    // The recorded number comes first and the unrecorded one second; cancelFromList() relies on
    // this order when it moves down one row.
    m_standIn.Answer(QStringLiteral("takipAra"),
                     Sarmala("takipAra", "<sonucKodu>0000</sonucKodu><sonucMesaji>Tamam</sonucMesaji>" + Takip("KAYITLI1") + Takip("YOK1")));
    // The answer names X, not the number that was sent, so the row that leaves the list in
    // cancelFromList() cannot have been found by the answered number.
    m_standIn.Answer(QStringLiteral("hastaKabulIptal"),
                     Sarmala("hastaKabulIptal", "<sonucKodu>0000</sonucKodu><sonucMesaji>Silindi</sonucMesaji><takipNo>X</takipNo>"));
  }

  // Every window asks "H" then "E", each with the security header; 31 days are two windows.
  void windows()
  {
    TFakePrompter p;
    auto g = Ekran();
    QVERIFY(Goster(g.get()));
    QTest::mouseClick(g->EditSonTrh, Qt::LeftButton);
    // Home moves to the first section of the date, so the eight digits typed next fill day, month
    // and year in turn.
    QTest::keyClick(g->EditSonTrh, Qt::Key_Home);
    QTest::keyClicks(g->EditSonTrh, QStringLiteral("31012009"));
    QTest::mouseClick(g->EditKimlikNo, Qt::LeftButton);
    QTest::keyClicks(g->EditKimlikNo, QStringLiteral("10000000146"));
    QTest::keyClick(g->EditKimlikNo, Qt::Key_F3);
    const auto istekler = Istekler(QStringLiteral("takipAra"));
    QCOMPARE(istekler.size(), 4);
    SOAP_GOLDEN(QStringLiteral("takipbul_takipAra_H_request.xml"), istekler.at(0));
    SOAP_GOLDEN(QStringLiteral("takipbul_takipAra_E_request.xml"), istekler.at(1));
    QStringList pencereler;
    for (const QByteArray& b : istekler) {
      QVERIFY(b.contains("UsernameToken"));
      pencereler << Eleman(b, QStringLiteral("baslangicTarihi")) + QLatin1Char('-') + Eleman(b, QStringLiteral("bitisTarihi")) +
                        QLatin1Char(' ') + Eleman(b, QStringLiteral("sevkDurumu"));
    }
    // A window spans 30 days counting both ends. The second starts on 31 January, adds the 28 days
    // of February and ends on 1 March; it is not cut at the requested end date.
    QCOMPARE(pencereler, (QStringList{"01.01.2009-30.01.2009 H", "01.01.2009-30.01.2009 E", "31.01.2009-01.03.2009 H",
                                      "31.01.2009-01.03.2009 E"}));
    QVERIFY(m_standIn.Requests().first().headers.value("authorization").startsWith("Basic "));
    QVERIFY(g->LabelTarih->parent() == static_cast<QObject*>(g->StatusBar));
    QVERIFY(p.Messages.isEmpty());
    // Two rows an answer: the recorded one with the first admission that carries it.
    QCOMPARE(g->QueryG.RecordCount(), 8);
    g->QueryG.First();
    QCOMPARE(g->QueryG.FieldByName(QStringLiteral("KAYITLI")).AsInteger(), 1);
    QCOMPARE(g->QueryG.FieldByName(QStringLiteral("HSTKABUL_REF")).AsInteger(), 51);
    // The answer holds no identity number, so this value can only come from what was searched for.
    QCOMPARE(g->QueryG.FieldByName(QStringLiteral("TCKIMLIK")).AsString(), QStringLiteral("10000000146"));
    QCOMPARE(g->QueryG.FieldByName(QStringLiteral("TESIS_KODU")).AsString(), QStringLiteral("11069941"));
    g->QueryG.Next();
    QCOMPARE(g->QueryG.FieldByName(QStringLiteral("KAYITLI")).AsInteger(), 0);
    QVERIFY(g->QueryG.FieldByName(QStringLiteral("HSTKABUL_REF")).IsNull());
  }

  // A wrong identity number is said and searched all the same; a refusal keeps the rows
  // already added; a transport error goes to the general error box.
  void answers_data()
  {
    QTest::addColumn<QString>("tc");
    QTest::addColumn<int>("ret");  // 0: none, 1: refused on the second query, 2: transport error
    QTest::addColumn<QStringList>("mesajlar");
    QTest::addColumn<int>("satir");
    // Eleven digits, but the check digits do not fit. The four rows are one window, two queries
    // and two follow-ups an answer.
    QTest::newRow("geçersiz TC") << "12345678901" << 0 << QStringList{"warning: TC Kimlik no geçerli değil!"} << 4;
    QTest::newRow("boş TC") << "" << 0 << QStringList{} << 4;
    QTest::newRow("ret") << "10000000146" << 1 << QStringList{"error: Medula 3 okunurken hata oluştu.\nKayıt bulunamadı"} << 2;
    QTest::newRow("bağlantı") << "10000000146" << 2 << QStringList{} << 0;
    // 3 is a SOAP fault on the second query. Its fault text is told in the same message as a
    // refusal, and the two rows of the first answer stay.
    QTest::newRow("SOAP hatası") << "10000000146" << 3 << QStringList{"error: Medula 3 okunurken hata oluştu.\nServis kapalı"} << 2;
  }
  void answers()
  {
    QFETCH(QString, tc);
    QFETCH(int, ret);
    QFETCH(QStringList, mesajlar);
    QFETCH(int, satir);
    TFakePrompter p;
    int n = 0;
    m_standIn.AnswerWith(QStringLiteral("takipAra"), [&](const TSoapStandIn::TRequest&) -> QByteArray {
      // The increment must stay the first operand: with ret tested first, n would not advance in
      // the other rows and the check for the fault below would never see 2.
      if (++n == 2 && ret == 1)
        return Sarmala("takipAra", "<sonucKodu>1234</sonucKodu><sonucMesaji>Kayıt bulunamadı</sonucMesaji>");
      if (n == 2 && ret == 3)
        return "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Servis kapalı</faultstring></SOAP-ENV:Fault>";
      return Sarmala("takipAra", "<sonucKodu>0000</sonucKodu>" + Takip("KAYITLI1") + Takip("YOK1"));
    });
    auto g = Ekran();
    // This has to follow Ekran(), which sets the working address.
    if (ret == 2)
      CurrentParam.M3_YardimciIslemlerWS = QStringLiteral("http://127.0.0.1:1/yok");
    g->EditKimlikNo->setText(tc);
    g->ActionBul->trigger();
    if (ret == 2) {
      // A single message although the window has two queries: the search stops at the first
      // transport error. The wording is not fixed here, only that it is an error without the
      // refusal's text.
      QCOMPARE(p.Messages.size(), 1);
      QVERIFY(p.Messages.first().startsWith(QStringLiteral("error: ")));
      QVERIFY(!p.Messages.first().contains(QStringLiteral("Medula 3 okunurken")));
    } else {
      QCOMPARE(p.Messages, mesajlar);
      QVERIFY(!Istekler(QStringLiteral("takipAra")).isEmpty());
    }
    // The query may not be open when no answer came; that counts as no rows.
    QCOMPARE(g->QueryG.Active() ? g->QueryG.RecordCount() : 0, satir);
  }

  // From the list a recorded number is refused; another is cancelled and leaves the list.
  void cancelFromList()
  {
    TFakePrompter p;
    auto g = Ekran();
    QVERIFY(Goster(g.get()));
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_F3);
    QCOMPARE(g->CurrentRef(), 1);
    QTest::keyClick(g->DBGrid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(p.Last(), QStringLiteral("warning: Tibrova'ta kayıtlı olan takip numaralarını protokol kayıttan silebilirsiniz!"));
    QVERIFY(Istekler(QStringLiteral("hastaKabulIptal")).isEmpty());
    // Moves from KAYITLI1 to YOK1, the second row of the first answer.
    QTest::keyClick(g->DBGrid, Qt::Key_Down);
    QCOMPARE(g->CurrentRef(), 2);
    QTest::keyClick(g->DBGrid, Qt::Key_Delete, Qt::ControlModifier);
    const auto iptal = Istekler(QStringLiteral("hastaKabulIptal"));
    QCOMPARE(iptal.size(), 1);
    QCOMPARE(Eleman(iptal.first(), QStringLiteral("takipNo")), QStringLiteral("YOK1"));
    QCOMPARE(Eleman(iptal.first(), QStringLiteral("ktsHbysKodu")), QStringLiteral("HBYS-1"));
    QVERIFY(iptal.first().contains("UsernameToken"));
    QCOMPARE(g->QueryG.RecordCount(), 3);
    QVERIFY(!g->LocateRef(2));
  }

  // "M3 SGK'dan Sil" cancels a recorded number too and clears the admissions' four columns;
  // a refusal changes nothing.
  void directCancel_data()
  {
    QTest::addColumn<QByteArray>("kod");
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<int>("temizlenen");
    QTest::newRow("başarılı") << QByteArray("0000") << "info: KAYITLI1 nolu takip başarıyla silindi!" << 2;
    QTest::newRow("ret") << QByteArray("0123") << "error: MEDULA: (0123) Takip silinemez" << 0;
    // The result code is compared as a number, so "0" succeeds like "0000". The next row guards
    // the other side: "X" does not convert and must not pass as zero.
    QTest::newRow("sayı olarak sıfır") << QByteArray("0") << "info: KAYITLI1 nolu takip başarıyla silindi!" << 2;
    QTest::newRow("sayı değil") << QByteArray("X") << "error: MEDULA: (X) Takip silinemez" << 0;
  }
  void directCancel()
  {
    QFETCH(QByteArray, kod);
    QFETCH(QString, mesaj);
    QFETCH(int, temizlenen);
    TFakePrompter p;
    // The text is the same for success and refusal, so the success message must be the screen's
    // own.
    m_standIn.Answer(QStringLiteral("hastaKabulIptal"),
                     Sarmala("hastaKabulIptal", "<sonucKodu>" + kod + "</sonucKodu><sonucMesaji>Takip silinemez</sonucMesaji>"));
    auto g = Ekran();
    // With the number field still empty the action only warns.
    g->ActionDogrudanSil3->trigger();
    QCOMPARE(p.Last(), QStringLiteral("warning: Takip no alanına muayenenin takip numarasını giriniz!"));
    QVERIFY(Goster(g.get()));
    QTest::mouseClick(g->EditTakipNo, Qt::LeftButton);
    QTest::keyClicks(g->EditTakipNo, QStringLiteral("KAYITLI1"));
    g->ActionDogrudanSil3->trigger();
    QVERIFY(p.Messages.contains(QStringLiteral("confirm: KAYITLI1 nolu takibi SGK sisteminden silmek istiyor musunuz?")));
    QCOMPARE(p.Last(), mesaj);
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_HSTKABUL where MEDULA_TAKIP_NO is null and MEDULA_BASVURU_NO is null "
                                  "and MEDULA_PROV_TRH is null and MEDULA_AKTARIM is null"))
                 .toInt(),
             temizlenen);
  }

  // The scan goes from the newest patient down, skips identity numbers that are not 11
  // characters long, tells each unrecorded number and stops when pressed again.
  void lostScan()
  {
    TFakePrompter p;
    // REF 4 is the newest patient. REF 2 has a ten-digit number and must be skipped, which leaves
    // 4, 3 and 1 in that order.
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, ADI, SOYADI, TCKIMLIK) values (1, 'A', 'A', '10000000146'), "
                        "(2, 'B', 'B', '1000000014'), (3, 'C', 'C', '10000000078'), (4, 'D', 'D', '10000000212')"));
    auto g = Ekran();
    m_standIn.AnswerWith(QStringLiteral("takipAra"), [&](const TSoapStandIn::TRequest& r) -> QByteArray {
      // The press comes from inside the answer, while the first trigger() below has not yet
      // returned.
      if (Eleman(r.body, QStringLiteral("hastaTCK")) == QLatin1String("10000000146"))
        g->ActionTakipBul->trigger();  // the second press
      // The tag "<sevkDurumu>" is 12 characters long, so this picks the letter after it and the
      // number becomes YOKH or YOKE, showing which query found it.
      return Sarmala("takipAra", "<sonucKodu>0000</sonucKodu>" + Takip("YOK" + r.body.mid(r.body.indexOf("<sevkDurumu>") + 12, 1)));
    });
    g->ActionTakipBul->trigger();
    QStringList tcler;
    for (const QByteArray& b : Istekler(QStringLiteral("takipAra")))
      tcler << Eleman(b, QStringLiteral("hastaTCK"));
    // Each patient is asked for more than once; the first occurrence is kept, so the scan order
    // survives.
    tcler.removeDuplicates();
    QCOMPARE(tcler, (QStringList{"10000000212", "10000000078", "10000000146"}));
    const QString kayipsiz = QStringLiteral(" nolu takip bizim sistemde kayıtlı değil.\nBu kaydı \"Medula 3 Aktarım İşlemleri\" ekranındaki "
                                            "\n\"Kayıp Takibi Sisteme Ekleme\" seçeneğinden Tibrova içerisine ekleyiniz.");
    // Two, one for each patient whose search ended before the press.
    QCOMPARE(p.Messages.count(QStringLiteral("info: YOKH") + kayipsiz), 2);
    QCOMPARE(p.Messages.count(QStringLiteral("info: YOKE") + kayipsiz), 2);
    // The third patient's search, under way at the press, runs out; its findings are not told.
    QCOMPARE(p.Last(), QStringLiteral("info: İşlem durduruldu! 3 hasta tarandı."));
    QVERIFY(!g->Islemdeyim);
  }

  // The work table lives as long as the screen.
  void workTable()
  {
    auto g = Ekran();
    // The name is kept because the screen is gone when the table is looked for again.
    const QString tablo = g->TabloAdi();
    QVERIFY(tablo.contains(QStringLiteral("TAKIP"), Qt::CaseInsensitive));
    QVERIFY(m_dm->TableExists(tablo));
    g.reset();
    QVERIFY(!m_dm->TableExists(tablo));
  }
};

// The test class is defined in this source file, so its moc output has to be included after it.
QTEST_MAIN(test_takipbulg)
#include "test_takipbulg.moc"
