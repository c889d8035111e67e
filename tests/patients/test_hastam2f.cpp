// The older visit record: its provision from the older service (the request on the wire, the
// retries, the answer codes, a control visit, the checks), the revisit question of the same
// department, the pick list's department price, the line arithmetic and the statement PDF.
#include "TestSql.h"
#include "CurrentParam.h"
#include "FakeUser.h"
#include "KotuGirdi.h"
#include "SatirYaz.h"
#include "AlinanHizmetF.h"
#include "HastaM2F.h"
#include "OnModal.h"
#include "ParaDurumu.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "../core/ReportFixture.h"
#include "KorReport.h"
#include "SoapStandIn.h"
#include "PdfYazici.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemModel>
#include <QFile>
#include <QGroupBox>
#include <QCompleter>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>

namespace {
const int kKabul = 5000;
const int kHasta = 901;
// Read once at start, so all days counted from it agree even when the run passes midnight.
const QDate kGun = QDate::currentDate();

// Builds the service's reply. The number is filled in whatever the code is, so a refusal carries
// one too and provision() can prove that it is not stored.
QByteArray Cevap(const QByteArray& kod, const QByteArray& takip)
{
  return "<x:hastaKabulResponse xmlns:x=\"http://servisler.ws.saglikws.sgk.gov.tr\"><x:hastaKabulReturn "
         "xmlns:d=\"http://dvo.ws.saglikws.sgk.gov.tr\"><d:sonucKodu>" +
         kod + "</d:sonucKodu><d:sonucMesaji>Mesaj " + kod +
         "</d:sonucMesaji><d:takipNo>" + takip + "</d:takipNo></x:hastaKabulReturn></x:hastaKabulResponse>";
}
}  // namespace

// All cases share one database and one local service. init() empties the visits and the recorded
// requests before each case, while the price, department and patient rows stay as initTestCase()
// wrote them.
class test_hastam2f : public QObject, TTestSql {
  Q_OBJECT
  TSoapStandIn m_medula;
  QList<QByteArray> m_cevaplar;  // per attempt: "fault", or a result code; the last repeats

  // Stores an admission with working defaults. Entries in extra take the place of a default of the
  // same name, as the cases with another department or social security need.
  void Admission(int ref, const QDateTime& trh, const QVariantMap& extra = {})
  {
    QVariantMap v{{QStringLiteral("REF"), ref}, {QStringLiteral("KIMLIK_REF"), kHasta}, {QStringLiteral("TRH"), trh}, {QStringLiteral("BOLUM_REF"), 901}, {QStringLiteral("DOKTOR_REF"), 901}, {QStringLiteral("SOS_GUV_REF"), 901}, {QStringLiteral("DURUM"), 0}, {QStringLiteral("GEL_NEDEN"), 0}, {QStringLiteral("MEDULA_TAKIP_TURU"), 1}, {QStringLiteral("MEDULA_PROV_TURU"), 1}, {QStringLiteral("MEDULA_CALISMA_DURUMU"), 1}};
    SatirYaz(*m_dm, QStringLiteral("TBL_HSTKABUL"), v, extra);
  }
  // Opens a stored admission on screen. The caller owns the form, which goes when the pointer
  // leaves its scope.
  std::unique_ptr<TFormHastaM2F> Open(int ref)
  {
    auto f = std::make_unique<TFormHastaM2F>(nullptr, m_dm.get());
    f->KayitDegistir(ref);
    f->show();
    return f;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_hastam2f"));
    // The service must be running before its address is asked for in the next step.
    QVERIFY(m_medula.Start());
    CurrentParam.Medula2_Servis1 = m_medula.Url(QStringLiteral("/saglikws/services/ProvizyonIslemleri"));
    CurrentParam.Medula_UserName = QStringLiteral("eskikul");
    CurrentParam.Medula_Password = QStringLiteral("gizli");
    CurrentParam.Medula_Tesis_Kodu = 22334455;
    m_medula.AnswerWith(QStringLiteral("hastaKabul"), [this](const TSoapStandIn::TRequest&) -> QByteArray {
      // The current request is already counted, so the first attempt sees 1 and reads answer 0.
      const int n = int(m_medula.Requests().size());
      // Past the end the last answer repeats: a single "fault" fails all three attempts. With no
      // answers set, each call succeeds with "0000".
      const QByteArray k = m_cevaplar.isEmpty() ? QByteArray("0000") : m_cevaplar.value(n - 1, m_cevaplar.last());
      // Sent as a SOAP fault carrying the attempt's number, so a case can tell which attempt's
      // message reached the user.
      if (k == "fault")
        return "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Servis hatası " + QByteArray::number(n) +
               "</faultstring></SOAP-ENV:Fault>";
      return Cevap(k, "TKP" + QByteArray::number(n));
    });
    Exec(QStringLiteral("insert into TBL_PERSONEL (REF, ADISOYADI, TIP, DURUM) values (901, 'DR. ALİ', 0, 0)"));
    Exec(QStringLiteral("insert into TBL_FIYAT_TURU (REF, ADI) values (1, 'SABİT'), (2, 'SGK')"));
    // 901 has a MEDULA code and price type 2. 902 has no code and price type 1, so it serves both
    // the cases without a call and the cash price.
    Exec(QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, ACK, MEDULA_KOD, FIYAT_TURU, SIRANO) values "
                        "(901, 'SGK', '1', 2, 1), (902, 'ÜCRETLİ', null, 1, 2)"));
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, ADI, SOYADI, TCKIMLIK, SOS_GUV_REF, EMEKLI, EVADR1, EVTEL, CEPTEL) values "
                        "(901, 'MEHMET', 'KAYA', '12345678901', 901, 1, 'ATATÜRK CAD.', '0312 111 22 33', '(532) 777 88 99')"));
    Exec(QStringLiteral("insert into TBL_HIZMET_GRUP (REF, KOD, ACK, GRUP) values (901, 'P', 'POLİKLİNİK', 0)"));
    Exec(QStringLiteral("insert into TBL_HIZMET (REF, KOD, ACK, HIZMET_GRUP_REF, DURUM) values "
                        "(901, '520030', 'MUAYENE', 901, 0), (902, '520031', 'KİŞİ ÖDER', 901, 0)"));
    // Service 902 is the default of department 901, which defaultService() expects on a new
    // admission. Department 902 has none.
    Exec(QStringLiteral("insert into TBL_BOLUM (REF, ACK, HIZMET_REF) values (901, 'DAHİLİYE', 902), (902, 'KBB', null)"));
    // The department's own price (dated earlier) wins over the newer general one.
    Exec(QStringLiteral("insert into TBL_HIZMET_FIYAT (REF, HIZMET_REF, TRH, FIYAT_TURU, BOLUM_REF, KURUM_FIYAT, KISI_FIYAT_CALISAN) values "
                        "(901, 901, '2020-01-01', 2, 901, 33.33, null), (902, 901, '2021-01-01', 2, null, 50, null), "
                        "(903, 901, '2021-01-01', 1, null, 11, null), (904, 902, '2020-01-01', 2, null, 0, 15)"));
    // Every price row carries the three working statuses' prices, so a sum of them shows.
    Exec(QStringLiteral("update TBL_HIZMET_FIYAT set KISI_FIYAT_EMEKLI = 7, KISI_FIYAT_SGK_PERSONELI = 3 where REF = 904"));
    // A service with prices under both types, and a different amount for each working status, so a
    // wrong choice or a sum gives a figure of its own.
    Exec(QStringLiteral("insert into TBL_HIZMET (REF, KOD, ACK, HIZMET_GRUP_REF, DURUM) values (903, '610010', 'EKG', 901, 0)"));
    Exec(QStringLiteral("insert into TBL_HIZMET_FIYAT (REF, HIZMET_REF, TRH, FIYAT_TURU, KURUM_FIYAT, KISI_FIYAT_CALISAN, "
                        "KISI_FIYAT_EMEKLI, KISI_FIYAT_SGK_PERSONELI, KISI_FARK_CALISAN) values "
                        "(905, 903, '2020-01-01', 2, 120, 25, 15, 10, 250), (906, 903, '2020-01-01', 1, 900, 900, 900, 900, 0)"));
  }
  void init()
  {
    // Rows that belong to an admission are deleted before the admissions themselves.
    for (const char* t : {"TBL_FATURA_SATIR", "TBL_CHISLEM", "TBL_ALINAN_HIZMET", "TBL_HSTKABUL"})
      Exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    // Must be emptied for each case, because the answer is chosen by the number of requests
    // recorded so far.
    m_medula.ClearRequests();
    m_cevaplar.clear();
    // provisionCombos() raises the rights; the other cases run without them.
    CurrentUser.UserType = 0;
  }

  // The provision with its answers: transport failures are tried again, three in all; a code
  // other than "0000" is final.
  void provision_data()
  {
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<int>("calls");
    QTest::addColumn<QString>("takipNo");
    QTest::addColumn<QString>("message");
    // The third attempt succeeds and its reply carries "TKP3", the number of the request that was
    // answered.
    QTest::newRow("two failures, then success") << QList<QByteArray>{"fault", "fault", "0000"} << 3 << QStringLiteral("TKP3")
                                                << QString();
    // The message is that of the last attempt, not the first.
    QTest::newRow("three failures") << QList<QByteArray>{"fault"} << 3 << QString() << QStringLiteral("Servis hatası 3");
    // Code 0102 is an answer, not a transport failure, so one call is all.
    QTest::newRow("refused, not tried again") << QList<QByteArray>{"0102"} << 1 << QString() << QStringLiteral("MEDULA: (0102)");
  }
  void provision()
  {
    QFETCH(QList<QByteArray>, answers);
    QFETCH(int, calls);
    QFETCH(QString, takipNo);
    QFETCH(QString, message);
    Admission(kKabul, QDateTime(kGun, QTime(9, 0)), {{QStringLiteral("MEDULA_TCKIMLIK"), QStringLiteral("12345678901")}});
    m_cevaplar = answers;
    TFakePrompter p;
    auto f = Open(kKabul);
    // The action reports success exactly in the row that expects a number.
    QCOMPARE(f->ActionProvizyonExecute(), !takipNo.isEmpty());
    QCOMPARE(int(m_medula.Requests().size()), calls);
    // Null and empty count alike. The refused reply carried "TKP1", which must not end up here.
    QCOMPARE(Value(QStringLiteral("select coalesce(MEDULA_TAKIP_NO, '') from TBL_HSTKABUL where REF = ?"), {kKabul}).toString(), takipNo);
    if (!message.isEmpty())
      QVERIFY2(p.Last().contains(message), qPrintable(p.Last()));
    // The first request is enough for the content; the number of attempts is checked above.
    const QByteArray body = m_medula.Requests().first().body;
    const QString b = QString::fromUtf8(body);
    // The pattern allows attributes after the element's name, so only name and value are fixed.
    QVERIFY2(b.contains(QRegularExpression(QStringLiteral("hastaTCKimlikNo[^>]*>12345678901<"))), body.constData());
    // Empty values are sent as empty elements and not left out of the request.
    QVERIFY(b.contains(QRegularExpression(QStringLiteral("hastaSosyalGuvNo[^>]*/>"))));
    QVERIFY(b.contains(QRegularExpression(QStringLiteral("hastaKarneNo[^>]*/>"))));
    // HTTP Basic: the name and password set in initTestCase(), joined by a colon, in Base64.
    QCOMPARE(m_medula.Requests().first().headers.value("authorization"), "Basic " + QByteArray("eskikul:gizli").toBase64());
  }

  // A control visit or a social security without a MEDULA code calls nothing and empties the number.
  void noCall_data()
  {
    QTest::addColumn<QVariantMap>("extra");
    QTest::newRow("Kontrol") << QVariantMap{{QStringLiteral("GEL_NEDEN"), 1}};
    QTest::newRow("no MEDULA code") << QVariantMap{{QStringLiteral("SOS_GUV_REF"), 902}};
  }
  void noCall()
  {
    QFETCH(QVariantMap, extra);
    // An old number is stored first, so that emptying it can be seen.
    extra.insert(QStringLiteral("MEDULA_TAKIP_NO"), QStringLiteral("ESKİ"));
    Admission(kKabul, QDateTime(kGun, QTime(9, 0)), extra);
    auto f = Open(kKabul);
    // Needing no call counts as success, so a save that depends on the provision can go on.
    QVERIFY(f->ActionProvizyonExecute());
    QCOMPARE(m_medula.Requests().size(), 0);
    // Read from the form's own dataset, where the action clears the number.
    QVERIFY(f->QueryF.FieldByName(QStringLiteral("MEDULA_TAKIP_NO")).IsNull());
  }

  void checks_data()
  {
    QTest::addColumn<int>("tur");
    QTest::addColumn<QString>("takip");
    QTest::addColumn<QString>("message");
    QTest::newRow("new visit with a number") << 1 << QStringLiteral("T1") << QStringLiteral("error: Yeni muayene açılışta takip numarası boş olmalı!");
    QTest::newRow("referral without one") << 8 << QString() << QStringLiteral("error: Sevk kabulde takip numarasını boş geçemezsiniz!");
  }
  // Each row breaks one rule that ties the kind of visit to its number, and the action must refuse
  // by itself.
  void checks()
  {
    QFETCH(int, tur);
    QFETCH(QString, takip);
    QFETCH(QString, message);
    // An empty text is stored as null, which is how an admission without a number looks.
    Admission(kKabul, QDateTime(kGun, QTime(9, 0)),
              {{QStringLiteral("MEDULA_TAKIP_TURU"), tur}, {QStringLiteral("MEDULA_TAKIP_NO"), takip.isEmpty() ? QVariant() : takip}});
    TFakePrompter p;
    auto f = Open(kKabul);
    QVERIFY(!f->ActionProvizyonExecute());
    QCOMPARE(p.Last(), message);
    // The refusal comes before anything is sent.
    QCOMPARE(m_medula.Requests().size(), 0);
  }

  // Only another admission of the same department in the last ten days asks.
  void revisit_data()
  {
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("department");
    QTest::addColumn<bool>("asks");
    // Day 10 still asks and day 11 does not, so the limit itself is included.
    QTest::newRow("10 days, same department") << -10 << 901 << true;
    QTest::newRow("11 days") << -11 << 901 << false;
    QTest::newRow("other department") << -2 << 902 << false;
  }
  void revisit()
  {
    QFETCH(int, days);
    QFETCH(int, department);
    QFETCH(bool, asks);
    Admission(kKabul, QDateTime(kGun, QTime(9, 0)));
    // The other visit has the same patient and hour, so only the day and the department differ
    // between the rows.
    Admission(kKabul + 1, QDateTime(kGun.addDays(days), QTime(9, 0)), {{QStringLiteral("BOLUM_REF"), department}});
    TFakePrompter p;
    // The question is answered with no, which turns the save into a sign of whether it was asked.
    p.Answers = {0};
    auto f = Open(kKabul);
    const bool saved = f->ActionKaydetExecute();
    QCOMPARE(p.Messages.contains(QStringLiteral("confirm: Bu hasta bu servise son 10 gün içerisinde ikinci kez geliyor. \r\r"
                                                "Kayıt kabul edilsin mi?")),
             asks);
    // Declining stops the save; a visit that raises no question is saved.
    QCOMPARE(saved, !asks);
  }

  // The department's own price first; a person-only price; the discount arithmetic.
  void lines()
  {
    Admission(kKabul, QDateTime(kGun, QTime(9, 0)));
    TFakePrompter p;
    auto f = Open(kKabul);
    f->ComboHizmetSinif->setCurrentIndex(f->ComboHizmetSinif->findData(-1));
    // Typed into the search box, the pick list's row reached with Up and Down, added with Enter.
    const auto ekle = [&](int hizmet) {
      // A failed check inside this lambda ends only the lambda, but the case is still marked as
      // failed.
      f->EditArama->setFocus();
      TypeText(f->EditArama, QStringLiteral("5200"));
      // "5200" fits 520030 and 520031; 610010 stays out.
      QCOMPARE(f->QHizmet.RecordCount(), 2);
      // The order of the two rows is not assumed: Up goes to the first, and Down follows only if
      // that is the other service.
      QTest::keyClick(f->EditArama, Qt::Key_Up);
      if (f->QHizmet.FieldByName(QStringLiteral("REF")).AsInteger() != hizmet)
        QTest::keyClick(f->EditArama, Qt::Key_Down);
      QCOMPARE(f->QHizmet.FieldByName(QStringLiteral("REF")).AsInteger(), hizmet);
      // 33.33 is the department's price from 2020. The general one of 2021 would show 50.
      if (hizmet == 901)
        QCOMPARE(f->QHizmet.FieldByName(QStringLiteral("KURUM_FIYAT")).AsFloat(), 33.33);
      QTest::keyClick(f->EditArama, Qt::Key_Return);
      QVERIFY(f->EditArama->text().isEmpty());  // ready for the next one
    };
    ekle(901);
    ekle(902);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('\n')));
    // Service 902 costs the institution nothing, so its quantity moves to the person's column:
    // MIKTAR 0, KISI_MIKTAR 1. The total is 1 x 15; the three statuses summed would give 15 + 7 +
    // 3 = 25.
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("select MIKTAR, KISI_MIKTAR, TUTAR from TBL_ALINAN_HIZMET where HIZMET_REF = 902"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 0.0);
    QCOMPARE(q.value(1).toDouble(), 1.0);
    QCOMPARE(q.value(2).toDouble(), 15.0);
    // 10 % of 33.33 is 3.33; 3.33 typed is 9.99 %.
    TKorQuery& l = f->QAlinanHizmet;
    // The edits below work on the current row, so the cursor must stand on service 901 first.
    QVERIFY(l.Locate(QStringLiteral("HIZMET_REF"), 901));
    l.Edit();
    // Setting the percentage recalculates the amount at once, before any post: 33.33 x 10 / 100 =
    // 3.333, kept as 3.33.
    l.FieldByName(QStringLiteral("KURUM_INDIRIM_YUZDE")).SetValue(10.0);
    QCOMPARE(l.FieldByName(QStringLiteral("KURUM_INDIRIM")).AsFloat(), 3.33);
    // Back to nothing, so the next step starts without a discount left over.
    l.FieldByName(QStringLiteral("KURUM_INDIRIM_YUZDE")).SetValue(0.0);
    QCOMPARE(l.FieldByName(QStringLiteral("KURUM_INDIRIM")).AsFloat(), 0.0);
    l.FieldByName(QStringLiteral("KURUM_INDIRIM")).SetValue(3.33);
    // The amount leads here: 3.33 / 33.33 gives 9.99 %, and the percentage does not return to the
    // 10 set before.
    QCOMPARE(l.FieldByName(QStringLiteral("KURUM_INDIRIM_YUZDE")).AsFloat(), 9.99);
    // 33.33 less 3.33 leaves 30.00.
    QCOMPARE(l.FieldByName(QStringLiteral("TUTAR")).AsFloat(), 30.0);
    l.Post();
  }

  // Typed and Enter in "Arama": the patient pays the price of the admission's working status,
  // never the three summed; the line, its debt row and the search box's second Enter.
  void pricedByWorkingStatus_data()
  {
    QTest::addColumn<int>("sosGuv");
    QTest::addColumn<int>("calisma");
    QTest::addColumn<double>("kurum");
    QTest::addColumn<double>("kisi");
    QTest::addColumn<double>("fark");
    // Only the working price of this service has an extra charge, 250, which is why the retired
    // and staff rows expect 0.
    QTest::newRow("working") << 901 << 1 << 120.0 << 25.0 << 250.0;
    QTest::newRow("retired") << 901 << 2 << 120.0 << 15.0 << 0.0;
    QTest::newRow("institution staff") << 901 << 3 << 120.0 << 10.0 << 0.0;
    // A status without a price column of its own pays as a working patient.
    QTest::newRow("other") << 901 << 4 << 120.0 << 25.0 << 250.0;
    // Social security 902 leads to price type 1, where each status costs 900, so the figure can
    // only come from the price type.
    QTest::newRow("cash patient") << 902 << 1 << 900.0 << 900.0 << 0.0;
  }
  void pricedByWorkingStatus()
  {
    QFETCH(int, sosGuv);
    QFETCH(int, calisma);
    QFETCH(double, kurum);
    QFETCH(double, kisi);
    QFETCH(double, fark);
    // The doctor earns 12.5 % of the group's services.
    Exec(QStringLiteral("insert into TBL_HAKEDIS_ORAN (REF, PERSONEL_REF, HIZMET_GRUP_REF, YUZDE) values (901, 901, 901, 12.5)"));
    // Runs on a failed check too. init() does not empty this table, so a row left behind would
    // clash with the insert of the next data row.
    auto oran = qScopeGuard([this] { Exec(QStringLiteral("delete from TBL_HAKEDIS_ORAN where REF = 901")); });
    Admission(kKabul, QDateTime(kGun, QTime(9, 0)),
              {{QStringLiteral("SOS_GUV_REF"), sosGuv}, {QStringLiteral("MEDULA_CALISMA_DURUMU"), calisma}});
    TFakePrompter p;
    auto f = Open(kKabul);
    f->ComboHizmetSinif->setCurrentIndex(f->ComboHizmetSinif->findData(QStringLiteral("-1")));
    f->EditArama->setFocus();
    // The whole code fits one service, so Enter adds it without moving in the pick list.
    TypeText(f->EditArama, QStringLiteral("610010"));
    QTest::keyClick(f->EditArama, Qt::Key_Return);
    QVERIFY(f->EditArama->text().isEmpty());
    // Enter again on the emptied box adds nothing.
    QTest::keyClick(f->EditArama, Qt::Key_Return);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('\n')));
    // Two presses of Enter, one line.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where HSTKABUL_REF = ?"), {kKabul}).toInt(), 1);
    const int line = Value(QStringLiteral("select REF from TBL_ALINAN_HIZMET where HSTKABUL_REF = ?"), {kKabul}).toInt();
    // The line's whole money: its amounts, the patient's debt on the admission, the doctor's share.
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, line),
                TParaDurumu::Hesapla({.KurumFiyat = kurum, .KisiFiyat = kisi, .KisiFark = fark}, kKabul).HakedisEkle(901, 12.5));
  }

  // An admission stored with 1/1/1 shows the first entry of each list; the others chosen with
  // the arrow keys are stored with their own values.
  void provisionCombos()
  {
    CurrentUser.UserType = 2;  // the provision group is open to full rights
    // The treatment kind is not among the defaults of Admission(), so it is given here.
    Admission(kKabul, QDateTime(kGun, QTime(9, 0)), {{QStringLiteral("MEDULA_TEDAVI_TURU"), 1}});
    TFakePrompter p;
    auto f = Open(kKabul);
    // Ties a box to its column, with the entry shown for a stored 1 and the one below it.
    struct TKutu {
      const char* Ad;
      const char* Alan;
      QString Ilk;
      QString Ikinci;
    };
    const TKutu kutular[] = {{"EditCalismaDurumu", "MEDULA_CALISMA_DURUMU", QStringLiteral("1:Çalışan"), QStringLiteral("2:Emekli")},
                             {"EditProvizyonTuru", "MEDULA_PROV_TURU", QStringLiteral("Normal"), QStringLiteral("İş Kazası")},
                             {"EditTedaviTuru", "MEDULA_TEDAVI_TURU", QStringLiteral("Ayaktan"), QStringLiteral("Yatarak")}};
    for (const TKutu& k : kutular) {
      auto* c = f->findChild<QComboBox*>(QLatin1String(k.Ad));
      QVERIFY2(c, k.Ad);
      QCOMPARE(c->currentText(), k.Ilk);
      // A disabled box would ignore the key, and the next comparison would fail without telling
      // why.
      QVERIFY(c->isEnabled());
      c->setFocus();
      QTest::keyClick(c, Qt::Key_Down);
      QCOMPARE(c->currentText(), k.Ikinci);
    }
    // Saved once after all three changes, so no box may undo another's value.
    QVERIFY2(f->ActionKaydetExecute(), qPrintable(p.Messages.join('\n')));
    // One step down from the first entry is stored as 2 in each of the three columns.
    for (const TKutu& k : kutular)
      QCOMPARE(Value(QStringLiteral("select %1 from TBL_HSTKABUL where REF = ?").arg(QLatin1String(k.Alan)), {kKabul}).toInt(), 2);
  }

  // A new admission takes the default service of its own department after the provision.
  void defaultService()
  {
    TFakePrompter p;
    // Built by hand, as Open() needs a stored admission and here the record is still new.
    TFormHastaM2F f(nullptr, m_dm.get());
    f.YeniKayitAc();
    f.QueryF.FieldByName(QStringLiteral("KIMLIK_REF")).SetValue(kHasta);
    f.QueryF.FieldByName(QStringLiteral("TRH")).SetValue(QDateTime(kGun, QTime(9, 0)));
    // This department's default service is 902, the one looked for below.
    f.QueryF.FieldByName(QStringLiteral("BOLUM_REF")).SetValue(901);
    f.QueryF.FieldByName(QStringLiteral("DOKTOR_REF")).SetValue(901);
    f.QueryF.FieldByName(QStringLiteral("SOS_GUV_REF")).SetValue(902);  // no MEDULA code: no call
    f.QueryF.FieldByName(QStringLiteral("DURUM")).SetValue(0);
    f.show();
    QVERIFY2(f.ActionKaydetExecute(), qPrintable(p.Messages.join('\n')));
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('\n')));
    // The new admission's key is known only after the save, through SonKayitRef. Exactly one line
    // must hang on it.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where HIZMET_REF = 902 and HSTKABUL_REF = ?"),
                   {f.SonKayitRef})
                 .toInt(),
             1);
    QCOMPARE(m_medula.Requests().size(), 0);
  }

  // An over-long text and a non-number are refused with the field named; nothing is written.
  void badInput_data()
  {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");  // the box named by its caption on screen
    QTest::newRow("referral number too long")
        << "EditSevkNo" << QString(40, 'X') << "error: 'Sevk Kağıdı Trh/No' alanı en çok 20 karakter alabilir; girilen değer 40 karakter.";
    QTest::newRow("book number not a number")
        << "EditDefterNo"
        << "on iki"
        << "error: 'Poliklinik Protokol' alanı için \"on iki\" geçerli bir sayı değil.";
  }
  // Types the bad value as a user would and saves. The error must come from the form, before the
  // row is written.
  void badInput()
  {
    QFETCH(QString, editor);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Admission(kKabul, QDateTime(kGun, QTime(9, 0)));
    TFakePrompter p;
    auto f = Open(kKabul);
    auto* e = f->findChild<QLineEdit*>(editor);
    QVERIFY(e);
    KutuyaYaz(e, text);
    QVERIFY(!f->ActionKaydetExecute());
    QCOMPARE(p.Last(), message);
    // Each column is made non-null first, because joining text with a null gives null in SQL. An
    // empty result proves that neither value was stored.
    QVERIFY(Value(QStringLiteral("select coalesce(SEVK_KAG_NO, '') || coalesce(DEFTER_KAYIT_NO::text, '') from TBL_HSTKABUL "
                                 "where REF = ?"),
                  {kKabul})
                .toString()
                .isEmpty());
  }

  // An earlier admission opens read-only and never saves.
  void pastAdmission()
  {
    Admission(kKabul, QDateTime(kGun, QTime(9, 0)));
    TFormHastaM2F f(nullptr, m_dm.get());
    // Set before the record is opened, which is why Open() is not used here.
    f.Gecmis = true;
    f.KayitDegistir(kKabul);
    f.show();
    QVERIFY(!f.PageControlIslem->isEnabled());
    QVERIFY(!f.PanelBaslik->isEnabled());
    QVERIFY(!f.ActionProvizyon->isEnabled());
    // The list of past visits is hidden when the record is itself a past visit.
    QVERIFY(!f.PageControlIslem->isTabVisible(f.PageControlIslem->indexOf(f.TabSheetGecmis)));
    // Calling the action directly goes round the disabled controls, so the refusal must lie in the
    // save itself.
    QVERIFY(!f.ActionKaydetExecute());
  }

  // "Grup Kodu" offers each code of the last 30 days once; older and empty ones are left out.
  void groupCodes()
  {
    Admission(kKabul, QDateTime(kGun.addDays(-3), QTime(9, 0)), {{QStringLiteral("OZEL_KOD"), QStringLiteral("KOD-B")}});
    // Midnight 30 days back is the earliest moment that still counts.
    Admission(kKabul + 1, QDateTime(kGun.addDays(-30), QTime(0, 0)), {{QStringLiteral("OZEL_KOD"), QStringLiteral("KOD-A")}});
    // One minute before that limit, so this code must stay out.
    Admission(kKabul + 2, QDateTime(kGun.addDays(-31), QTime(23, 59)), {{QStringLiteral("OZEL_KOD"), QStringLiteral("ESKİ")}});
    Admission(kKabul + 3, QDateTime(kGun, QTime(8, 0)), {{QStringLiteral("OZEL_KOD"), QStringLiteral("KOD-B")}});
    Admission(kKabul + 4, QDateTime(kGun, QTime(8, 30)), {{QStringLiteral("OZEL_KOD"), QString()}});
    auto f = Open(kKabul);
    // KOD-B is on two admissions and appears once; the empty code on today's last one is dropped.
    QCOMPARE(f->OzelKodlar, (QStringList{QStringLiteral("KOD-A"), QStringLiteral("KOD-B")}));
    auto* kutu = f->findChild<QLineEdit*>(QStringLiteral("EditOzelKod"));
    QVERIFY(kutu && kutu->completer());
    // The box offers the same two codes while typing.
    QCOMPARE(kutu->completer()->model()->rowCount(), 2);
  }

  // "Yazdır" prints the statement on the engine's printer without asking (without one it asks once).
  void printing()
  {
    Admission(kKabul, QDateTime(kGun, QTime(9, 0)));
    Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_ACK, MIKTAR, FIYAT, TUTAR) values "
                        "(1, ?, now(), 'MUAYENE', 1, 33.33, 33.33)"),
         {kKabul});
    QTemporaryDir dir;
    QStringList istenen;
    // Takes the printer's place: it notes each printer name asked for and sends the pages to a PDF
    // in the temporary folder.
    PdfYaziciKur(istenen, [&] { return dir.filePath(QStringLiteral("ekstre.pdf")); });
    TFakePrompter p;
    auto f = Open(kKabul);
    // With a current printer set there is nothing to ask the user.
    SetKorCurrentPrinterName(QStringLiteral("Lazer"));
    f->ActionHizmetYazdir->trigger();
    // One entry means one print job, sent to the printer that was set.
    QCOMPARE(istenen, QStringList{QStringLiteral("Lazer")});
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("ekstre.pdf"))));
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
    // Both settings outlive the case, so they are cleared for the ones that follow.
    SetPrinterChooser({});
    SetKorCurrentPrinterName({});
  }

  // "Ayrıntılar" edits the line in place on the screen's own lines, with the details box only
  // for the dental, in-patient and surgery classes; the line is posted afterwards.
  void lineDetails_data()
  {
    QTest::addColumn<int>("sinif");
    QTest::addColumn<QString>("kutu");  // the details box's title; empty: not shown
    QTest::newRow("dental") << 5 << "Diş Bilgileri";
    QTest::newRow("in-patient") << 8 << "Yatış Bilgileri";
    QTest::newRow("surgery") << 9 << "Ameliyat Bilgileri";
    QTest::newRow("laboratory") << 1 << "";
  }
  void lineDetails()
  {
    QFETCH(int, sinif);
    QFETCH(QString, kutu);
    Admission(kKabul, QDateTime(kGun, QTime(9, 0)));
    // The class comes from the data row and alone decides whether the box is shown.
    Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_SINIF, HIZMET_ACK, BOLUM_REF, PERSONEL_REF, "
                        "MIKTAR, FIYAT, TUTAR) values (1, ?, now(), ?, 'MUAYENE', 901, 901, 1, 10, 10)"),
         {kKabul, sinif});
    TFakePrompter p;
    auto f = Open(kKabul);
    QCOMPARE(f->QAlinanHizmet.RecordCount(), 1);
    // Filled in by the handler and checked after the dialog has closed.
    bool ayni = false, gorunur = false;
    QString baslik;
    // Must be in place before the trigger below, which returns only when the dialog is done.
    OnModal([&](QWidget* w) {
      auto* a = qobject_cast<TFormAlinanHizmetF*>(w);
      QVERIFY(a);
      // The addresses are compared: the dialog must work on the screen's own dataset, already in
      // edit mode, and not on a copy.
      ayni = &a->Kaynak() == &f->QAlinanHizmet && f->QAlinanHizmet.State() == TDataSetState::dsEdit;
      // Asks whether the box would show inside its dialog, whatever the state of the dialog
      // itself.
      gorunur = a->GroupBox2->isVisibleTo(a);
      baslik = a->GroupBox2->title();
      // Emptied first, so the stored text is exactly what is typed.
      a->EditAciklama->clear();
      a->EditAciklama->setFocus();
      QTest::keyClicks(a->EditAciklama, QStringLiteral("AYRINTI"));  // typed, as the field link hears it
      a->ActionKaydet->trigger();
    });
    f->ActionHizmetAyrinti->trigger();
    QVERIFY(ayni);
    QCOMPARE(gorunur, !kutu.isEmpty());
    if (gorunur)
      QCOMPARE(baslik, kutu);
    // Read from the table, which proves that the line was posted and not just changed on screen.
    QCOMPARE(Value(QStringLiteral("select ACK from TBL_ALINAN_HIZMET where REF = 1")).toString(), QStringLiteral("AYRINTI"));
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
  }

  // "Tasarımı değiştir" opens the chooser of 401 on the statement itself: the chosen design
  // prints from then on.
  void designChoice()
  {
    TRM rm(*m_dm);
    // The global points to a local object, so it must be reset before this function ends.
    RM = &rm;
    ReportFixture::StoreDesign(m_dm->AppConnection, 8801, 401, QStringLiteral("EKSTRE"), QStringLiteral("seçilen ekstre"));
    Admission(kKabul, QDateTime(kGun, QTime(9, 0)));
    TFakePrompter p;
    {
      // The inner block destroys the form while RM is still set.
      auto f = Open(kKabul);
      // The choice is prepared first, since the chooser opens inside the trigger.
      ReportFixture::ChooseDesignNext(8801);
      f->ActionTasarimiDegistir->trigger();
      // Prepares the statement without printing it, so its pages can be read directly.
      TKorReport* r = f->EkstreHazirla();
      QVERIFY(r);
      QCOMPARE(r->Prepared().Pages.at(0).Items.at(0).Text, QStringLiteral("seçilen ekstre"));
      QVERIFY(f->ActionTasarimiDegistir->isEnabled());
    }
    // init() does not empty this table, and a design left here would still be stored for the cases
    // that follow.
    Exec(QStringLiteral("delete from TBL_RAPOR_DIZAYN"));
    RM = nullptr;
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
  }

  void statement()
  {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext is missing (poppler-utils)");
    Admission(kKabul, QDateTime(kGun, QTime(9, 0)));
    // The lines come to 33.33 + 20 = 53.33, the total looked for at the end.
    Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_ACK, MIKTAR, FIYAT, TUTAR) values "
                        "(1, ?, now(), 'MUAYENE', 1, 33.33, 33.33), (2, ?, now(), 'KAN SAYIMI', 2, 10, 20)"),
         {kKabul, kKabul});
    TFakePrompter p;
    auto f = Open(kKabul);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("ekstre.pdf"));
    QVERIFY2(f->EkstrePdf(pdf), qPrintable(p.Messages.join('\n')));
    QProcess t;
    // The layout option keeps the columns in place, and "-" sends the text to standard output.
    t.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // False when the tool does not start or does not finish in time, so no half-read text is
    // checked.
    QVERIFY(t.waitForFinished());
    const QString text = QString::fromUtf8(t.readAllStandardOutput());
    // The name is put together from two patient columns and the phone is the mobile one, so this
    // covers the heading as well as the lines.
    for (const QString& s : {QStringLiteral("VERİLEN HİZMET EKSTRESİ"), QStringLiteral("TOPLAM"), QStringLiteral(" - YTL"),
                             QStringLiteral("MUAYENE"), QStringLiteral("KAN SAYIMI"), QStringLiteral("MEHMET KAYA"),
                             QStringLiteral("Cep Telefonu: (532) 777 88 99")})
      QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" in:\n") + text));
    // The total is printed with a decimal comma.
    QVERIFY(text.contains(QStringLiteral("53,33")));
  }
};

QTEST_MAIN(test_hastam2f)
#include "test_hastam2f.moc"
