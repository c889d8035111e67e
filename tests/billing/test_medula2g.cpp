// The older transfer screen against the SOAP stand-in and the schema: the lists, the
// transfer with its attempts and refusals, the payment control, summary invoicing, the
// cancel and the two reads with their dumps, the stop of a run and of its wait.
#include "CurrentParam.h"
#include "ParaDurumu.h"
#include "DM.h"
#include "FaturaBilgisiIslemleri1.h"
#include "EkranYolu.h"
#include "FakeUser.h"
#include "KayitliEkran.h"
#include "KorReport.h"
#include "KotuGirdi.h"
#include "Medula2G.h"
#include "Medula2Islem.h"
#include "MedulaFatura.h"
#include "OdemeBilgisiIslemleri1.h"
#include "OdemeDurumKontrolIslemleri1.h"
#include "OnModal.h"
#include "OnizlemePdf.h"
#include "QueryF.h"
#include "ReportPreview.h"
#include "SoapClient.h"
#include "ScreenRegistry.h"
#include "SoapStandIn.h"
#include "TestDatabase.h"
#include "TestSql.h"
#include "../webservices/SoapGolden.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QSpinBox>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace {

const QString kOdemeYolu = QStringLiteral("/saglikws/services/OdemeBilgisiIslemleri");
const QString kKontrolYolu = QStringLiteral("/saglikws/services/OdemeDurumKontrolIslemleri");
const QString kFaturaYolu = QStringLiteral("/saglikws/services/FaturaBilgisiIslemleri");

// An answer of the older services: another prefix, the members in the data-object namespace.
QByteArray Cevap(const char* op, const QByteArray& icerik)
{
  return "<x:" + QByteArray(op) + "Response xmlns:x=\"http://servisler.ws.saglikws.sgk.gov.tr\"><x:" + QByteArray(op) +
         "Return xmlns:d=\"http://dvo.ws.saglikws.sgk.gov.tr\">" + icerik + "</x:" + QByteArray(op) + "Return></x:" +
         QByteArray(op) + "Response>";
}

QByteArray Sonuc(const QByteArray& kod, const QByteArray& mesaj)
{
  return "<d:sonucKodu>" + kod + "</d:sonucKodu><d:sonucMesaji>" + mesaj + "</d:sonucMesaji>";
}

QByteArray Fixture(const QString& name)
{
  QFile f(QStringLiteral(TIBROVA_FIXTURE_DIR "/") + name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The texts of the requests' elements of one name, prefixes aside.
QStringList Degerler(const QByteArray& body, const QString& ad)
{
  QStringList r;
  const QRegularExpression re(QStringLiteral("<(?:\\w+:)?%1(?: [^>]*)?>([^<]*)</").arg(ad));
  for (auto it = re.globalMatch(QString::fromUtf8(body)); it.hasNext();)
    r << it.next().captured(1);
  return r;
}

}  // namespace

class test_medula2g : public QObject, TTestSql {
  Q_OBJECT
  TSoapStandIn m_standIn;


  std::unique_ptr<TFormMedula2G> Ekran(int tur = 0)
  {
    auto g = std::unique_ptr<TFormMedula2G>(qobject_cast<TFormMedula2G*>(TScreenRegistry::Create(QStringLiteral("TFormMedula2G"), nullptr)));
    Adresler();
    if (g) {
      g->ComboKayitTuru->setCurrentIndex(g->ComboKayitTuru->findData(tur));
      g->ActionYenileExecute();
    }
    return g;
  }

  // The stand-in's addresses and the centre's credentials.
  void Adresler()
  {
    CurrentParam.Medula2_Servis3 = m_standIn.Url(kOdemeYolu);
    CurrentParam.Medula2_Servis4 = m_standIn.Url(kKontrolYolu);
    CurrentParam.Medula2_Servis5 = m_standIn.Url(kFaturaYolu);
    CurrentParam.Medula_Tesis_Kodu = 22334455;
    CurrentParam.Medula_UserName = QStringLiteral("eskikul");
    CurrentParam.Medula_Password = QStringLiteral("eski&şifre");
  }

  // Typed over, as a user does.
  static void Yaz(QLineEdit* e, const QString& metin)
  {
    QTest::mouseClick(e, Qt::LeftButton);
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(e, metin);
  }

  QList<QByteArray> Istekler(const QString& op) const { return m_standIn.Bodies(op); }

  // The log pane without the times.
  static QStringList Log(const TFormMedula2G& g)
  {
    QStringList r;
    for (const QString& l : g.LogMetni().split(QLatin1Char('\n')))
      r << l.mid(9);
    return r;
  }

  void Protokol(int ref, const QString& takip, int odemeDurum = 0, int aktarim = 0)
  {
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DURUM, SOS_GUV_REF, BOLUM_REF, DOKTOR_REF, KAPATMA_TRH, "
                        "KAPATMA_TABURCU_KODU, MEDULA_TAKIP_NO, MEDULA_AKTARIM, MEDULA_ODEME_DURUM, MEDULA_TEDAVI_TURU, "
                        "MEDULA_SORGU_TURU, MEDULA_ISTISNAI, SIKAYET, HIKAYE, TEDAVI) "
                        "values (?, 1, '2008-11-03 10:00', 1, 1, 1, 1, '2008-11-05 16:00', 1, ?, ?, ?, 1, 'N', 'H', "
                        "'BAŞ AĞRISI', '3 GÜN', 'İSTİRAHAT')"),
         {ref, takip, aktarim, odemeDurum});
  }

  void Satir(int ref, int hstKabul, int sinif, int hizmetRef, const QString& hizmetKod = QString(), double fiyat = 10)
  {
    Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_SINIF, HIZMET_REF, HIZMET_KOD, HIZMET_ACK, "
                        "ACK, PERSONEL_REF, BOLUM_REF, MIKTAR, FIYAT, TUTAR, MEDULA_ISLEMDURUM, YATIS_BASLANGIC_TRH, YATIS_BITIS_TRH, "
                        "YATIS_REFAKATCI_GUN, AMELIYAT_AYNI_FARKLI_KESI, AMELIYAT_SAGSOL, AMELIYAT_ACIL) values (?, ?, "
                        "'2008-11-04 09:00', ?, ?, ?, 'HİZMET ' || ?, 'NOT ' || ?, 1, 1, 2, ?, ?, 'K', "
                        "case when ? = 8 then timestamp '2008-11-03' end, case when ? = 8 then timestamp '2008-11-05' end, "
                        "case when ? = 8 then 1 end, 1, 2, 1)"),
         {ref, hstKabul, sinif, hizmetRef, hizmetKod, ref, ref, fiyat, fiyat * 2, sinif, sinif, sinif});
  }


private Q_SLOTS:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QVERIFY(m_standIn.Start());
    m_dm = ListTestDM(QStringLiteral("test_medula2g"));
    Exec(QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO, MEDULA_KOD) values (1, 'SGK', 1, '1')"));
    Exec(QStringLiteral("insert into TBL_BOLUM (REF, ACK, MEDULA_BRANS_KODU) values (1, 'DAHİLİYE', '1500')"));
    Exec(QStringLiteral("insert into TBL_PERSONEL (REF, ADISOYADI, SOYADI, SICILNO) values (1, 'AHMET YILMAZ', 'YILMAZ', 'DR111')"));
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, ADI, SOYADI, TCKIMLIK, SOS_GUV_REF) values (1, 'İSMAİL', 'ŞİMŞEK', '10000000146', 1)"));
    Exec(QStringLiteral("insert into TBL_ICD_KODLARI (REF, GRUP_KODU, KOD, ACK) values (1, 'J', 'J06.9', 'AKUT ÜSYE')"));
    Exec(QStringLiteral("insert into TBL_HIZMET (REF, KOD, ACK) values (1, '520.030', 'MUAYENE'), (2, '510.010', 'YATIŞ'), "
                        "(3, '611.440', 'AMELİYAT'), (4, '901.010', 'HEMOGRAM'), (5, '801.010', 'GRAFİ'), (6, '999.120', 'PAKET'), "
                        "(7, '530.100', 'DİĞER')"));
    Exec(QStringLiteral("insert into TBL_ILAC_TANIM (REF, ADI, ILAC_TURU) values (100, 'PAROL', 1), (101, 'SARGI BEZİ', 3), (102, 'KATETER', 1)"));
  }

  void init()
  {
    for (const char* t : {"TBL_ALINAN_HIZMET", "TBL_TANILAR", "TBL_HSTKABUL"})
      Exec(QStringLiteral("delete from ") + QLatin1String(t));
    m_standIn.ClearRequests();
    // The full admission: a diagnosis, an examination, a stay, a surgery, a test, an
    // imaging line, a drug, a drug without a definition, a 999 line and a code-less material.
    Protokol(201, QStringLiteral("T201"));
    Exec(QStringLiteral("insert into TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF, TIP, BIRINCIL) values (31, 201, 1, 2, 1)"));
    Satir(1001, 201, 0, 1);
    Satir(1002, 201, 8, 2);
    Satir(1003, 201, 9, 3);
    Satir(1004, 201, 1, 4);
    Satir(1005, 201, 2, 5);
    Satir(1006, 201, 10, 100, QStringLiteral("8699546090100"));
    Satir(1007, 201, 10, 555, QStringLiteral("8690000000000"));
    Satir(1008, 201, 1, 6);
    Satir(1009, 201, 11, 101, QStringLiteral("SB1"), 7.5);
    Satir(1010, 201, 11, 102, QStringLiteral("KT1"), 3);
    // Without examination or diagnoses.
    Protokol(202, QStringLiteral("T202"));
    Satir(1011, 202, 3, 7);
    m_standIn.Answer(QStringLiteral("odemeBilgisiKaydet"), Cevap("odemeBilgisiKaydet", Sonuc("0000", "Kaydedildi")));
  }

  // The two requests as they go on the wire, over HTTP basic credentials only; success
  // marks the admission and its lines.
  void transferWire()
  {
    TFakePrompter p;
    auto g = Ekran(1);
    QCOMPARE(g->QueryG.RecordCount(), 2);
    g->ActionAktar->trigger();
    const auto istekler = Istekler(QStringLiteral("odemeBilgisiKaydet"));
    QCOMPARE(istekler.size(), 2);
    SOAP_GOLDEN(QStringLiteral("medula2_odemeBilgisiKaydet_request.xml"), istekler.at(0));
    SOAP_GOLDEN(QStringLiteral("medula2_odemeBilgisiKaydet_bos_request.xml"), istekler.at(1));
    const auto& r = m_standIn.Requests().first();
    QCOMPARE(r.headers.value("authorization"), "Basic " + QStringLiteral("eskikul:eski&şifre").toUtf8().toBase64());
    QVERIFY(r.headers.value("soapaction").replace('"', "").isEmpty());
    QVERIFY(!r.body.contains("Header"));
    QCOMPARE(Count(QStringLiteral("select count(*) from TBL_HSTKABUL where MEDULA_AKTARIM = 1 and MEDULA_ODEME_MESAJ = 'Kaydedildi' "
                                  "and MEDULA_AKTARIM_TRH is not null")),
             2);
    QCOMPARE(Count(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where MEDULA_DURUM = 0")), 11);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: İşlem sona erdi!")});
    const QStringList log = Log(*g);
    QVERIFY(log.contains(QStringLiteral("***** AKTARMA İŞLEMİ BAŞLANGICI *****")));
    QVERIFY(log.contains(QStringLiteral("0000000201  T201  Kaydedildi")));
    QVERIFY(log.contains(QStringLiteral("***** AKTARMA İŞLEMİ SONU *****")));
    // The run's end leaves the kind's actions off until the next listing.
    QVERIFY(!g->ActionAktar->isEnabled());
    // The operational log has the lines without the time, and no XML.
    const QString islem = Value(QStringLiteral("select string_agg(SIL_ICERIK, '') from TBL_CHANGE_LOG where TABLO_ADI = 'SNET_LOG'")).toString();
    QVERIFY2(islem.contains(QStringLiteral("0000000202  T202  Kaydedildi")), qPrintable(islem));
    QVERIFY(!islem.contains(QLatin1Char('<')));
  }

  // The work without a window: an admission read as the list reads it is sent with the same
  // request and marked with its lines; a summary invoice cancelled sets its admissions back.
  void workWithoutWindow()
  {
    Adresler();
    TMedula2Islem islem(*m_dm);
    QStringList log;
    islem.Yaz = [&log](const QString& t) { log << t; };
    TKorQuery kabul;
    kabul.Connection = &m_dm->AppConnection;
    kabul.SQL = QStringLiteral("select TBL_HSTKABUL.*, TBL_BOLUM.MEDULA_BRANS_KODU from TBL_HSTKABUL"
                               " left outer join TBL_BOLUM on TBL_BOLUM.REF = TBL_HSTKABUL.BOLUM_REF where TBL_HSTKABUL.REF = 201");
    kabul.Open();
    islem.AlinanHizmetAc(201);
    islem.ProtokolAktar(kabul);
    islem.AlinanHizmetKapat();
    const auto istekler = Istekler(QStringLiteral("odemeBilgisiKaydet"));
    QCOMPARE(istekler.size(), 1);
    SOAP_GOLDEN(QStringLiteral("medula2_odemeBilgisiKaydet_request.xml"), istekler.at(0));
    QCOMPARE(Value(QStringLiteral("select MEDULA_AKTARIM || '/' || MEDULA_ODEME_MESAJ from TBL_HSTKABUL where REF = 201")).toString(),
             QStringLiteral("1/Kaydedildi"));
    QCOMPARE(Count(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where MEDULA_DURUM = 0")), 10);
    QCOMPARE(log, QStringList{QStringLiteral("0000000201  T201  Kaydedildi")});

    Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_ODEME_DURUM = 3, MEDULA_FATURA_NO = 'F1', MEDULA_FATURA_TESLIM_NO = 'TES5'"));
    m_standIn.Answer(QStringLiteral("faturaBilgisiSil"), Cevap("faturaBilgisiSil", Sonuc("0000", "Silindi")));
    log.clear();
    islem.FaturaIptal(QStringLiteral("TES5"));
    QCOMPARE(Count(QStringLiteral("select count(*) from TBL_HSTKABUL where MEDULA_ODEME_DURUM = 1 and MEDULA_FATURA_NO is null"
                                  " and MEDULA_FATURA_TESLIM_NO is null")),
             2);
    QVERIFY2(log.contains(QStringLiteral("FATURA İPTAL İŞLEMİ BAŞARILI.Silindi")), qPrintable(log.join(QLatin1Char('\n'))));
  }

  // A refusal with two rows marks both lines and logs both; the admission is set back.
  void transferRefusal()
  {
    TFakePrompter p;
    m_standIn.Answer(QStringLiteral("odemeBilgisiKaydet"),
                     Cevap("odemeBilgisiKaydet",
                           "<d:hataliKayitlar><d:islemButKodu>520030</d:islemButKodu><d:hataKodu>12</d:hataKodu><d:hataMesaji>Tarih "
                           "hatalı</d:hataMesaji><d:hizmetSunucuRefNo>0000001001</d:hizmetSunucuRefNo><d:islemSiraNo>S1</d:islemSiraNo>"
                           "</d:hataliKayitlar><d:hataliKayitlar><d:hataKodu>X1</d:hataKodu><d:hataMesaji>Kod yok</d:hataMesaji>"
                           "<d:hizmetSunucuRefNo>0000001004</d:hizmetSunucuRefNo><d:islemSiraNo>S4</d:islemSiraNo></d:hataliKayitlar>" +
                               Sonuc("1001", "Hatalı kayıt var")));
    auto g = Ekran(1);
    g->QueryG.SetRecNo(0);
    g->ActionTekAktar->trigger();
    QCOMPARE(Value(QStringLiteral("select MEDULA_DURUM || '/' || MEDULA_MESAJ || '/' || MEDULA_ISLEM_SIRA from TBL_ALINAN_HIZMET where REF = 1001")).toString(),
             QStringLiteral("12/Tarih hatalı/S1"));
    QCOMPARE(Value(QStringLiteral("select MEDULA_DURUM || '/' || MEDULA_MESAJ || '/' || MEDULA_ISLEM_SIRA from TBL_ALINAN_HIZMET where REF = 1004")).toString(),
             QStringLiteral("1/Kod yok/S4"));
    QCOMPARE(Value(QStringLiteral("select MEDULA_AKTARIM || '/' || MEDULA_ODEME_DURUM || '/' || MEDULA_ODEME_MESAJ from TBL_HSTKABUL where REF = 201")).toString(),
             QStringLiteral("0/0/Hatalı kayıt var"));
    const QStringList log = Log(*g);
    QVERIFY(log.contains(QStringLiteral("0000000201  T201 (12) Tarih hatalı")));
    QVERIFY(log.contains(QStringLiteral("0000000201  T201 (X1) Kod yok")));
    QVERIFY(log.contains(QStringLiteral("0000000201  T201  MEDULA: (1001) Hatalı kayıt var")));
    QCOMPARE(Istekler(QStringLiteral("odemeBilgisiKaydet")).size(), 1);  // a refusal is not repeated
  }

  // A failing call is made three times in all; a third failure is logged and the run goes on.
  void transferAttempts_data()
  {
    QTest::addColumn<int>("hatali");
    QTest::addColumn<int>("istek");
    QTest::addColumn<int>("aktarilan");
    QTest::newRow("iki hata, sonra başarı") << 2 << 4 << 2;
    QTest::newRow("üç hata") << 3 << 4 << 1;
  }
  void transferAttempts()
  {
    QFETCH(int, hatali);
    QFETCH(int, istek);
    QFETCH(int, aktarilan);
    TFakePrompter p;
    int n = 0;
    m_standIn.AnswerWith(QStringLiteral("odemeBilgisiKaydet"), [&](const TSoapStandIn::TRequest&) -> QByteArray {
      if (++n <= hatali)
        return "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Servis meşgul</faultstring></SOAP-ENV:Fault>";
      return Cevap("odemeBilgisiKaydet", Sonuc("0000", "Kaydedildi"));
    });
    auto g = Ekran(1);
    g->ActionAktar->trigger();
    QCOMPARE(Istekler(QStringLiteral("odemeBilgisiKaydet")).size(), istek);
    QCOMPARE(Count(QStringLiteral("select count(*) from TBL_HSTKABUL where MEDULA_AKTARIM = 1")), aktarilan);
    QCOMPARE(Log(*g).contains(QStringLiteral("0000000201  T201  Servis meşgul")), hatali == 3);
  }

  // "Tek Aktar" sends the current row only.
  void transferOne()
  {
    TFakePrompter p;
    auto g = Ekran(1);
    QVERIFY(g->LocateRef(202));
    g->ActionTekAktar->trigger();
    const auto istekler = Istekler(QStringLiteral("odemeBilgisiKaydet"));
    QCOMPARE(istekler.size(), 1);
    QCOMPARE(Degerler(istekler.first(), QStringLiteral("protokolNo")), QStringList{QStringLiteral("0000000202")});
  }

  // A press during the run stops it before the next admission; a press during the wait of
  // the repeat mode ends the wait at once.
  void stop()
  {
    TFakePrompter p;
    auto g = Ekran(1);
    m_standIn.AnswerWith(QStringLiteral("odemeBilgisiKaydet"), [&](const TSoapStandIn::TRequest&) -> QByteArray {
      g->ActionAktar->trigger();
      return Cevap("odemeBilgisiKaydet", Sonuc("0000", "Kaydedildi"));
    });
    g->ActionAktar->trigger();
    QCOMPARE(Istekler(QStringLiteral("odemeBilgisiKaydet")).size(), 1);
    // The admission whose call was answered is among those done.
    QCOMPARE(p.Last(), QStringLiteral("info: İşlem durduruldu! 1 / %1 kayıt işlendi.").arg(g->QueryG.RecordCount()));
    QVERIFY(Log(*g).contains(QStringLiteral("***** AKTARMA İŞLEMİ SONU *****")));
  }
  void stopDuringWait()
  {
    TFakePrompter p;
    auto g = Ekran(1);
    g->EditSurekliTekrar->setChecked(true);
    // A day's wait: only the press can end it before the test's time runs out.
    g->EditBeklemeSn->setValue(86400);
    // The press comes a little after the last answer, while the screen waits.
    int n = 0;
    int basildiginda = -1;  // the requests sent when the press came
    m_standIn.AnswerWith(QStringLiteral("odemeBilgisiKaydet"), [&](const TSoapStandIn::TRequest&) -> QByteArray {
      if (++n == 2)
        QTimer::singleShot(800, g.get(), [&] {
          basildiginda = int(Istekler(QStringLiteral("odemeBilgisiKaydet")).size());
          g->ActionAktar->trigger();
        });
      return Cevap("odemeBilgisiKaydet", Sonuc("0000", "Kaydedildi"));
    });
    g->ActionAktar->trigger();
    // The run had sent both and was waiting for its next turn when the press came.
    QCOMPARE(basildiginda, 2);
    QCOMPARE(p.Last(), QStringLiteral("info: İşlem durduruldu!"));
    QVERIFY(!g->EditSurekliTekrar->isChecked());
    QCOMPARE(Istekler(QStringLiteral("odemeBilgisiKaydet")).size(), 2);
  }

  // The state 1 to 5 updates the lines; any other state only the admission.
  void control_data()
  {
    QTest::addColumn<QByteArray>("durum");
    QTest::addColumn<int>("satirDurum");
    QTest::addColumn<QByteArray>("teslim");
    QTest::newRow("3") << QByteArray("3") << 3 << QByteArray("TES9");
    QTest::newRow("7") << QByteArray("7") << 1 << QByteArray("TES9");
    // Logged in full; neither the protocol nor its line is stored.
    QTest::newRow("delivery number longer than its column") << QByteArray("3") << 1 << QByteArray("TES123456789012345678");
  }
  void control()
  {
    QFETCH(QByteArray, durum);
    QFETCH(int, satirDurum);
    QFETCH(QByteArray, teslim);
    const bool sigar = teslim.size() <= 20;
    TFakePrompter p;
    Exec(QStringLiteral("update TBL_ALINAN_HIZMET set MEDULA_DURUM = 1, KURUM_TUTAR = 0"));
    Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_AKTARIM = 2"));
    // The line priced as the visit screens price it, the patient owing for it.
    const int kabul = Value(QStringLiteral("select HSTKABUL_REF from TBL_ALINAN_HIZMET where REF = 1001")).toInt();
    const TParaDurumu once =
        ParaDurumuYaz(m_dm->AppConnection, 1001, kabul, {.KurumFiyat = 20, .KisiFiyat = 4, .KurumIndirimYuzde = 10});
    const auto paraSil = qScopeGuard([&] { Exec(QStringLiteral("delete from TBL_CHISLEM where KAYNAK_REF = 1001")); });
    m_standIn.Answer(QStringLiteral("odemeDurumunuKontrolEt"),
                     Cevap("odemeDurumunuKontrolEt",
                           "<d:islemBilgileri><d:islemButKodu>520030</d:islemButKodu><d:hizmetSunucuRefNo>0000001001</d:hizmetSunucuRefNo>"
                           "<d:islemSiraNo>77</d:islemSiraNo><d:tutar>12.5</d:tutar></d:islemBilgileri><d:toplamTutar>1234.5</d:toplamTutar>"
                           "<d:durum>" +
                               durum + "</d:durum>" + Sonuc("0000", "Kontrol edildi") +
                               "<d:faturaTeslimNo>" + teslim + "</d:faturaTeslimNo>"));
    auto g = Ekran(2);
    QCOMPARE(g->QueryG.RecordCount(), 2);
    QVERIFY(g->ActionOdemeKontrol->isEnabled());
    g->ActionOdemeKontrol->trigger();
    const auto istekler = Istekler(QStringLiteral("odemeDurumunuKontrolEt"));
    QCOMPARE(istekler.size(), 2);
    SOAP_GOLDEN(QStringLiteral("medula2_odemeDurumunuKontrolEt_request.xml"), istekler.first());
    QCOMPARE(Value(QStringLiteral("select MEDULA_DURUM from TBL_ALINAN_HIZMET where REF = 1001")).toInt(), satirDurum);
    // Paid, the institution's whole share is what MEDULA pays (12.50 of 18), and the line's sums follow.
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, 1001), satirDurum == 3 ? TParaDurumu(once).KurumOdendi(12.5) : once);
    QCOMPARE(Value(QStringLiteral("select coalesce(MEDULA_ODEME_DURUM || '/' || MEDULA_ODEME_TUTAR || '/' || MEDULA_FATURA_TESLIM_NO || '/', '-/') || "
                                  "MEDULA_AKTARIM from TBL_HSTKABUL where REF = 202"))
                 .toString(),
             sigar ? QString::fromLatin1(durum) + QStringLiteral("/1234.5/TES9/1") : QStringLiteral("-/2"));
    QCOMPARE(Log(*g).contains(QStringLiteral("0000001001  HATASIZ KAYIT BUT:520030  TUTAR:12,50")), durum == "3");
    QCOMPARE(Log(*g).filter(QStringLiteral("MEDULA'nın verdiği fatura teslim numarası 20 karakterden uzun, kayda yazılamadı: ") +
                            QString::fromLatin1(teslim))
                 .size(),
             sigar ? 0 : 2);
    QVERIFY(p.Messages.contains(QStringLiteral("info: İşlem sona erdi!")));
  }

  // 100 follow-ups give three summary invoices of 49, 49 and 2 with one number and date; a
  // refusal of the second ends the run with the first 49 invoiced.
  void invoicing_data()
  {
    QTest::addColumn<int>("ret");
    QTest::addColumn<QList<int>>("boyutlar");
    QTest::addColumn<int>("faturali");
    QTest::newRow("hepsi") << 0 << QList<int>{49, 49, 2} << 100;
    QTest::newRow("ikincisi reddedilir") << 2 << QList<int>{49, 49} << 49;
  }
  void invoicing()
  {
    QFETCH(int, ret);
    QFETCH(QList<int>, boyutlar);
    QFETCH(int, faturali);
    TFakePrompter p;
    Exec(QStringLiteral("delete from TBL_ALINAN_HIZMET"));
    Exec(QStringLiteral("delete from TBL_TANILAR"));
    Exec(QStringLiteral("delete from TBL_HSTKABUL"));
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DURUM, SOS_GUV_REF, BOLUM_REF, KAPATMA_TRH, MEDULA_TAKIP_NO, "
                        "MEDULA_AKTARIM, MEDULA_ODEME_DURUM) select 300 + i, 1, timestamp '2008-10-01', 1, 1, 1, timestamp '2008-10-02', "
                        "'T' || (300 + i), 1, 1 from generate_series(1, 100) i"));
    int n = 0;
    m_standIn.AnswerWith(QStringLiteral("icmalFaturaBilgisiKaydet"), [&](const TSoapStandIn::TRequest&) -> QByteArray {
      ++n;
      if (n == ret)
        return Cevap("icmalFaturaBilgisiKaydet",
                     "<d:hataliKayitlar><d:hataKodu>5</d:hataKodu><d:hataMesaji>Ödemesi yok</d:hataMesaji><d:takipNo>T350</d:takipNo>"
                     "</d:hataliKayitlar>" +
                         Sonuc("2002", "Fatura kaydedilemedi"));
      return Cevap("icmalFaturaBilgisiKaydet", "<d:faturaTeslimNo>TES" + QByteArray::number(n) +
                                                   "</d:faturaTeslimNo><d:hesaplananTutar>1500.25</d:hesaplananTutar>" +
                                                   Sonuc("0000", "Fatura kaydedildi"));
    });
    auto g = Ekran(3);
    QCOMPARE(g->QueryG.RecordCount(), 100);
    QVERIFY(g->ActionFaturalandir->isEnabled());
    g->IcmalFaturalandir(QDate(2009, 3, 31), QStringLiteral("A-0042"));
    const auto istekler = Istekler(QStringLiteral("icmalFaturaBilgisiKaydet"));
    QCOMPARE(istekler.size(), boyutlar.size());
    QStringList hepsi;
    for (int i = 0; i < istekler.size(); ++i) {
      const QStringList numaralar = Degerler(istekler.at(i), QStringLiteral("takipNumaralari"));
      QCOMPARE(numaralar.size(), boyutlar.at(i));
      hepsi << numaralar;
      QCOMPARE(Degerler(istekler.at(i), QStringLiteral("faturaNo")), QStringList{QStringLiteral("A-0042")});
      QCOMPARE(Degerler(istekler.at(i), QStringLiteral("faturaTarihi")), QStringList{QStringLiteral("31.03.2009")});
    }
    QCOMPARE(hepsi.removeDuplicates(), 0);
    if (ret == 0)
      SOAP_GOLDEN(QStringLiteral("medula2_icmalFaturaBilgisiKaydet_request.xml"), istekler.last());
    QCOMPARE(Count(QStringLiteral("select count(*) from TBL_HSTKABUL where MEDULA_ODEME_DURUM = 3 and MEDULA_FATURA_NO = 'A-0042' "
                                  "and MEDULA_FATURA_TRH = '2009-03-31'")),
             faturali);
    QCOMPARE(Count(QStringLiteral("select count(*) from TBL_HSTKABUL where MEDULA_FATURA_TESLIM_NO = 'TES1'")), 49);
    const QStringList log = Log(*g);
    QVERIFY(log.contains(QStringLiteral("0000000000  Fatura kaydedildi  Toplam fatura tutarı: 1.500,25")));
    if (ret) {
      QVERIFY(log.contains(QStringLiteral("0000000000  T350 (5) Ödemesi yok")));
      QVERIFY(log.contains(QStringLiteral("0000000398  MEDULA: (2002) Fatura kaydedilemedi")));
    }
  }

  // The invoicing dialog from the registry, typed: "Toplu" sends the summary invoices with its
  // date and first number; method 1 is not built; a first number that is missing or longer
  // than the admissions keep is refused before anything is sent.
  void invoicingDialog_data()
  {
    QTest::addColumn<int>("yontem");
    QTest::addColumn<QString>("no");
    QTest::addColumn<QStringList>("mesajlar");
    QTest::addColumn<int>("istek");
    QTest::newRow("toplu") << 0 << "F-77" << QStringList{} << 1;
    QTest::newRow("ayrı") << 1 << "F-77" << QStringList{QStringLiteral("info: Tek faturalandırma hazır değil")} << 0;
    QTest::newRow("15 karakter") << 0 << "F-0000000000077" << QStringList{} << 1;
    QTest::newRow("16 karakter") << 0 << "F-00000000000077"
                                 << QStringList{QStringLiteral("error: 'İlk Fatura No' alanı en çok 15 karakter alabilir; girilen değer 16 karakter.")}
                                 << 0;
    QTest::newRow("boş") << 0 << "" << QStringList{QStringLiteral("error: \"İlk Fatura No\" alanına faturanın numarasını yazın.")} << 0;
  }
  // The date set, the number typed, saved with F2; a dialog that stays is given up with Esc.
  void invoicingDialog()
  {
    QFETCH(int, yontem);
    QFETCH(QString, no);
    QFETCH(QStringList, mesajlar);
    QFETCH(int, istek);
    // The dialog belongs to the MEDULA screens; naming it keeps their library linked.
    QVERIFY(TFormMedulaFatura::VarsayilanTarih(QDate(2009, 4, 15)) == QDate(2009, 3, 31));
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormMedulaFatura")));
    TFakePrompter p;
    Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_ODEME_DURUM = 1"));
    m_standIn.Answer(QStringLiteral("icmalFaturaBilgisiKaydet"),
                     Cevap("icmalFaturaBilgisiKaydet", "<d:faturaTeslimNo>TES1</d:faturaTeslimNo>" + Sonuc("0000", "Tamam")));
    auto g = Ekran(3);
    QCOMPARE(g->QueryG.RecordCount(), 2);
    QVERIFY(Goster(g.get()));
    bool acildi = false;
    OnModal([&](QWidget* w) {
      QVERIFY(QTest::qWaitFor([w] { return QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget()); }));
      acildi = true;
      TarihYaz(w->findChild<QDateEdit*>(QStringLiteral("EditFaturaTrh")), QStringLiteral("28022009"));
      auto* c = w->findChild<QComboBox*>(QStringLiteral("EditYontem"));
      c->setFocus();
      QTest::keyClick(c, Qt::Key_Home);
      for (int i = 0; i < yontem; ++i)
        QTest::keyClick(c, Qt::Key_Down);
      auto* e = w->findChild<QLineEdit*>(QStringLiteral("EditIlkFaturaNo"));
      QTest::mouseClick(e, Qt::LeftButton);
      UstuneYaz(e, no);
      QTest::keyClick(e, Qt::Key_F2);
      if (w->isVisible())
        QTest::keyClick(e, Qt::Key_Escape);  // a number the dialog refused: given up
    });
    g->ActionFaturalandir->trigger();
    QVERIFY(acildi);
    QCOMPARE(p.Messages, mesajlar);
    const auto istekler = Istekler(QStringLiteral("icmalFaturaBilgisiKaydet"));
    QCOMPARE(istekler.size(), istek);
    if (istek) {
      QCOMPARE(Degerler(istekler.first(), QStringLiteral("faturaNo")), QStringList{no});
      QCOMPARE(Degerler(istekler.first(), QStringLiteral("faturaTarihi")), QStringList{QStringLiteral("28.02.2009")});
      QCOMPARE(Degerler(istekler.first(), QStringLiteral("takipNumaralari")), (QStringList{"T201", "T202"}));
    }
    // What was sent is what the admissions keep; nothing is kept of a refused number.
    QCOMPARE(Count(QStringLiteral("select count(*) from TBL_HSTKABUL where MEDULA_FATURA_NO = ? and MEDULA_ODEME_DURUM = 3"), {no}),
             istek ? 2 : 0);
  }

  // A list never opened: the payment read's line begins with ten zeros.
  void paymentReadUnlisted()
  {
    TFakePrompter p;
    m_standIn.Answer(QStringLiteral("odemeBilgisiOku"), Cevap("odemeBilgisiOku", Sonuc("1010", "Takip yok")));
    auto g = std::unique_ptr<TFormMedula2G>(qobject_cast<TFormMedula2G*>(TScreenRegistry::Create(QStringLiteral("TFormMedula2G"), nullptr)));
    Ekran();  // the settings
    QVERIFY(!g->QueryG.Active());
    p.Inputs << QStringLiteral("T9");
    g->ActionOdemeOku->trigger();
    const QStringList log = Log(*g);
    QCOMPARE(log.first(), QStringLiteral("0000000000  T9  Takip yok"));
    QCOMPARE(log.last(), QStringLiteral("0000000000  T9  MEDULA: (1010) Takip yok"));
  }

  // Admissions without a provision have no number for the payment control: passed over with
  // a line saying so.
  void controlWithoutProvision()
  {
    TFakePrompter p;
    Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_TAKIP_NO = null where REF = 202"));
    auto g = Ekran(5);
    QCOMPARE(g->QueryG.RecordCount(), 1);
    QVERIFY(g->ActionOdemeKontrol->isEnabled());
    g->ActionOdemeKontrol->trigger();
    QVERIFY(Istekler(QStringLiteral("odemeDurumunuKontrolEt")).isEmpty());
    QVERIFY(Log(*g).contains(QStringLiteral("0000000202    Takip numarası olmadığı için ödeme kontrolü yapılmadı.")));
  }

  // The cancel, the invoice read and the payment read: their requests and their dumps.
  void dumps_data()
  {
    QTest::addColumn<QString>("islem");
    QTest::addColumn<QString>("girdi");
    QTest::newRow("faturaBilgisiSil") << "faturaBilgisiSil"
                                      << "TES7";
    QTest::newRow("faturaBilgisiOku") << "faturaBilgisiOku"
                                      << "TES7";
    QTest::newRow("odemeBilgisiOku") << "odemeBilgisiOku"
                                     << "T201";
  }
  void dumps()
  {
    QFETCH(QString, islem);
    QFETCH(QString, girdi);
    TFakePrompter p;
    Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_ODEME_DURUM = 3, MEDULA_FATURA_TESLIM_NO = 'TES7', MEDULA_FATURA_NO = 'A1', "
                        "MEDULA_FATURA_TRH = '2009-03-31' where REF = 201"));
    m_standIn.Answer(islem, Fixture(QStringLiteral("medula2_%1_answer.xml").arg(islem)));
    auto g = Ekran(0);
    p.Inputs << girdi;
    QAction* a = islem == QLatin1String("faturaBilgisiSil")   ? g->ActionFaturaIptal
                 : islem == QLatin1String("faturaBilgisiOku") ? g->ActionFaturaOku
                                                              : g->ActionOdemeOku;
    a->trigger();
    const auto istekler = Istekler(islem);
    QCOMPARE(istekler.size(), 1);
    SOAP_GOLDEN(QStringLiteral("medula2_%1_request.xml").arg(islem), istekler.first());
    const QStringList beklenen = QString::fromUtf8(Fixture(QStringLiteral("medula2_%1_log.txt").arg(islem))).split(QLatin1Char('\n'));
    const QStringList log = Log(*g);
    for (int i = 0; i < std::max(log.size(), beklenen.size()); ++i)
      QCOMPARE(log.value(i), beklenen.value(i));
    if (islem == QLatin1String("faturaBilgisiSil"))
      QCOMPARE(Value(QStringLiteral("select MEDULA_ODEME_DURUM || '/' || coalesce(MEDULA_FATURA_TESLIM_NO, '-') || '/' || "
                                    "coalesce(MEDULA_FATURA_NO, '-') from TBL_HSTKABUL where REF = 201"))
                   .toString(),
               QStringLiteral("1/-/-"));
  }

  // "İcmal Raporu" from its tool button to PDF: a page per delivery number headed by the branch, each admission
  // with its lines under it, the page footer.
  void summaryReport()
  {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext is missing (poppler-utils)");
    TFakePrompter p;
    Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_ODEME_DURUM = 3, MEDULA_FATURA_TESLIM_NO = case REF when 201 then 'TESB' else 'TESA' end"));
    Exec(QStringLiteral("insert into TBL_PARAM (UNVAN) select 'DENEME TIP MERKEZİ' where not exists (select 1 from TBL_PARAM)"));
    Exec(QStringLiteral("update TBL_PARAM set UNVAN = 'DENEME TIP MERKEZİ'"));
    auto g = Ekran(4);
    QCOMPARE(g->QueryG.RecordCount(), 2);
    QVERIFY(g->ActionIcmalYazdir->isEnabled());
    // Its tool button previews it; the preview writes it to PDF.
    QVERIFY(Goster(g.get()));
    QAbstractButton* dugme = ActionDugmesi(*g, g->ActionIcmalYazdir);
    QVERIFY(dugme);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("icmal.pdf"));
    QString onizleme;
    OnizlemedenPdf(p, pdf, onizleme);
    QTest::mouseClick(dugme, Qt::LeftButton);
    QVERIFY2(!onizleme.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QVERIFY2(QFile::exists(pdf), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(20000));
    const QStringList sayfalar = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(sayfalar.size(), 2);
    // TESA (202) comes first, then TESB (201) with its lines in their order.
    QVERIFY(sayfalar[0].contains(QStringLiteral("DENEME TIP MERKEZİ")));
    QVERIFY(sayfalar[0].contains(QStringLiteral("Teslim No: TESA")));
    QVERIFY(sayfalar[0].contains(QStringLiteral("Branş: 1500 DAHİLİYE")));
    QVERIFY(sayfalar[0].contains(QStringLiteral("T202")));
    QVERIFY(sayfalar[0].contains(QStringLiteral("530.100")));
    QVERIFY(!sayfalar[0].contains(QStringLiteral("T201")));
    QVERIFY(sayfalar[0].contains(QStringLiteral("Sayfa: 2 sayfanın 1. sayfası")));
    QVERIFY(sayfalar[1].contains(QStringLiteral("Teslim No: TESB")));
    const QString s1 = sayfalar[1];
    const qsizetype takip = s1.indexOf(QStringLiteral("T201"));
    QVERIFY(takip > 0);
    QVERIFY(s1.indexOf(QStringLiteral("520.030")) > takip);
    QVERIFY(s1.indexOf(QStringLiteral("HİZMET 1001")) < s1.indexOf(QStringLiteral("HİZMET 1010")));
    QVERIFY(s1.contains(QStringLiteral("Sayfa: 2 sayfanın 2. sayfası")));
  }

  // The list is closed until the first listing; "Temizle (F4)" sets the protocol bounds back
  // and lists, the discharge dates left as they are.
  void clear()
  {
    TFakePrompter p;
    auto g = std::unique_ptr<TFormMedula2G>(qobject_cast<TFormMedula2G*>(TScreenRegistry::Create(QStringLiteral("TFormMedula2G"), nullptr)));
    QVERIFY(!g->QueryG.Active());
    QVERIFY(!g->ActionAktar->isEnabled());
    QVERIFY(Goster(g.get()));
    Yaz(g->EditIlkProtokol, QStringLiteral("500"));
    Yaz(g->EditIlkTrh, QStringLiteral("01.01.2008"));
    Yaz(g->EditSonTaburcuTrh, QStringLiteral("30.06.2009"));
    QTest::keyClick(g->EditSonTaburcuTrh, Qt::Key_F4);
    QCOMPARE(g->EditIlkProtokol->text(), QStringLiteral("0"));
    QCOMPARE(g->EditIlkTrh->text(), QStringLiteral("01.01.2000"));
    QCOMPARE(g->EditSonTrh->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(g->EditSonTaburcuTrh->text(), QStringLiteral("30.06.2009"));
    QCOMPARE(g->QueryG.RecordCount(), 2);
    // A date that is no date is refused with the box's name.
    Yaz(g->EditIlkTaburcuTrh, QStringLiteral("32.13.2008"));
    QTest::keyClick(g->EditIlkTaburcuTrh, Qt::Key_Return);
    QCOMPARE(p.Last(), QStringLiteral("error: İlk TaburcuTrh.: geçerli bir tarih yazın (gg.aa.yyyy)."));
  }

  // The list walked by keys: F4 lists, Ctrl+G shows the current admission in the older visit
  // record and F2 opens the protocol correction on it, each given up with Esc; Insert and
  // Ctrl+Delete do nothing; the cancel and the two reads asked for a number and cancelled
  // there, or answered with blanks, send nothing and write nothing.
  void keysWalk()
  {
    TFakePrompter p;
    auto g = std::unique_ptr<TFormMedula2G>(qobject_cast<TFormMedula2G*>(TScreenRegistry::Create(QStringLiteral("TFormMedula2G"), nullptr)));
    QVERIFY(g);
    Ekran();  // the settings
    QVERIFY(!g->QueryG.Active());
    QVERIFY(Goster(g.get()));
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_F4);
    QCOMPARE(g->QueryG.RecordCount(), 2);
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_Down);
    QCOMPARE(g->CurrentRef(), 202);
    const auto esc = [](const char* sinif, int& acilan) {
      OnModal([sinif, &acilan](QWidget* w) {
        QCOMPARE(QLatin1String(w->metaObject()->className()), QLatin1String(sinif));
        auto* f = qobject_cast<TFormQueryF*>(w);
        QVERIFY(f);
        QVERIFY(QTest::qWaitFor([w] { return QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget()); }));
        acilan = f->QueryF.Active() ? f->QueryF.FieldByName(QStringLiteral("REF")).AsInteger() : -1;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
      });
    };
    const QString once = TabloSatirlari(m_dm->AppConnection, {QStringLiteral("TBL_HSTKABUL"), QStringLiteral("TBL_ALINAN_HIZMET")});
    int acilan = 0;
    esc("TFormHastaM2F", acilan);
    QTest::keyClick(g->DBGrid, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(acilan, 202);
    QVERIFY(EtkinPencere(g->DBGrid));
    acilan = 0;
    esc("TFormMedulaF", acilan);
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_F2);
    QCOMPARE(acilan, 202);
    QCOMPARE(g->CurrentRef(), 202);
    // Admissions are neither added nor deleted here: Insert and Ctrl+Delete do nothing.
    QVERIFY(EtkinPencere(g->DBGrid));
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_Insert);
    QTest::keyClick(g->DBGrid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(g->QueryG.RecordCount(), 2);
    // Asked for the number, cancelled there.
    for (QAction* a : {g->ActionFaturaIptal, g->ActionFaturaOku, g->ActionOdemeOku})
      a->trigger();
    QCOMPARE(p.Messages.filter(QStringLiteral("input: ")).size(), 3);
    QVERIFY2(p.Messages.filter(QStringLiteral("error:")).isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    // Answered with blanks: told, and still nothing sent. An empty delivery number would set
    // back every admission the payment control stored without one.
    Exec(QStringLiteral("update TBL_HSTKABUL set MEDULA_ODEME_DURUM = 5, MEDULA_FATURA_TESLIM_NO = ''"));
    const QString bos = TabloSatirlari(m_dm->AppConnection, {QStringLiteral("TBL_HSTKABUL"), QStringLiteral("TBL_ALINAN_HIZMET")});
    m_standIn.Answer(QStringLiteral("faturaBilgisiSil"), Cevap("faturaBilgisiSil", Sonuc("0000", "Silindi")));
    p.Messages.clear();
    for (QAction* a : {g->ActionFaturaIptal, g->ActionFaturaOku, g->ActionOdemeOku}) {
      p.Inputs << QStringLiteral("  ");
      a->trigger();
    }
    QCOMPARE(p.Messages, (QStringList{QStringLiteral("input: Fatura Teslim No"),
                                      QStringLiteral("error: \"Fatura Teslim No\" alanına numarayı yazın."),
                                      QStringLiteral("input: Fatura Teslim No"),
                                      QStringLiteral("error: \"Fatura Teslim No\" alanına numarayı yazın."), QStringLiteral("input: Takip No"),
                                      QStringLiteral("error: \"Takip No\" alanına numarayı yazın.")}));
    QVERIFY(m_standIn.Requests().isEmpty());
    QCOMPARE(TabloSatirlari(m_dm->AppConnection, {QStringLiteral("TBL_HSTKABUL"), QStringLiteral("TBL_ALINAN_HIZMET")}), bos);
  }

  // "Protokol" opens the real older visit record by its registry name on the current admission.
  void protocolView()
  {
    TFakePrompter p;
    auto g = Ekran(0);
    QVERIFY(g->ActionProtokolGoster->isEnabled());
    QVERIFY(g->LocateRef(202));
    QString sinif;
    int acilan = -1;
    OnModal([&](QWidget* w) {
      sinif = QString::fromLatin1(w->metaObject()->className());
      auto* f = qobject_cast<TFormQueryF*>(w);
      acilan = f && f->QueryF.Active() ? f->QueryF.FieldByName(QStringLiteral("REF")).AsInteger() : -2;
      qobject_cast<QDialog*>(w)->reject();
    });
    g->ActionProtokolGoster->trigger();
    QCOMPARE(sinif, QStringLiteral("TFormHastaM2F"));
    QCOMPARE(acilan, 202);
  }

  // An empty address setting binds the older host with the service's path.
  void defaultAddresses()
  {
    Soap::TSoapClient a, b, c;
    QVERIFY(OdemeBilgisiIslemleri1::GetOdemeBilgisiIslemleri(false, QString(), &a));
    QVERIFY(OdemeDurumKontrolIslemleri1::GetOdemeDurumKontrolIslemleri(false, QString(), &b));
    QVERIFY(FaturaBilgisiIslemleri1::GetFaturaBilgisiIslemleri(false, QString(), &c));
    QVERIFY2(a.URL().endsWith(QStringLiteral("medula.sgk.gov.tr") + kOdemeYolu), qPrintable(a.URL()));
    QVERIFY2(b.URL().endsWith(QStringLiteral("medula.sgk.gov.tr") + kKontrolYolu), qPrintable(b.URL()));
    QVERIFY2(c.URL().endsWith(QStringLiteral("medula.sgk.gov.tr") + kFaturaYolu), qPrintable(c.URL()));
  }

  // The record kinds list their admissions; the special condition filters, and one that
  // would write is refused with nothing changed.
  void listing_data()
  {
    QTest::addColumn<int>("tur");
    QTest::addColumn<QString>("sart");
    QTest::addColumn<int>("satir");
    QTest::newRow("tümü") << 0 << "" << 2;
    QTest::newRow("aktarılmamış") << 1 << "" << 2;
    QTest::newRow("faturalanmamış") << 3 << "" << 0;
    QTest::newRow("özel şart") << 0 << "TBL_HSTKABUL.REF > 201" << 1;
    QTest::newRow("yazan şart") << 0 << "1=1) ; delete from TBL_HSTKABUL where (1=1" << -1;
  }
  void listing()
  {
    QFETCH(int, tur);
    QFETCH(QString, sart);
    QFETCH(int, satir);
    TFakePrompter p;
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DURUM, SOS_GUV_REF, BOLUM_REF, KAPATMA_TRH, MEDULA_TAKIP_NO) "
                        "values (203, 1, '2009-05-01', 1, 1, 1, '2009-05-02', 'T203')"));
    auto g = Ekran(0);
    QVERIFY(Goster(g.get()));
    // Typed and listed with Enter; the record kind then chosen by keys, which lists again.
    QTest::mouseClick(g->EditOzelSart, Qt::LeftButton);
    QTest::keyClicks(g->EditOzelSart, sart);
    QTest::keyClick(g->EditOzelSart, Qt::Key_Return);
    g->ComboKayitTuru->setFocus();
    QTest::keyClick(g->ComboKayitTuru, Qt::Key_Home);
    for (int i = 0; i < g->ComboKayitTuru->findData(tur); ++i)
      QTest::keyClick(g->ComboKayitTuru, Qt::Key_Down);
    QCOMPARE(g->ComboKayitTuru->currentData().toInt(), tur);
    if (satir < 0) {
      QVERIFY(!g->QueryG.Active());
      QVERIFY2(p.Last().startsWith(QStringLiteral("error: Özel Şart: ")), qPrintable(p.Last()));
      QCOMPARE(Count(QStringLiteral("select count(*) from TBL_HSTKABUL")), 3);
      return;
    }
    QCOMPARE(g->QueryG.RecordCount(), satir);
    QCOMPARE(g->ActionProtokolGoster->isEnabled(), TScreenRegistry::Has(QStringLiteral("TFormHastaM2F")));
    QCOMPARE(g->ActionAktar->isEnabled(), tur == 1);
    QCOMPARE(g->ActionFaturalandir->isEnabled(), tur == 3);
  }
};

QTEST_MAIN(test_medula2g)
#include "test_medula2g.moc"
