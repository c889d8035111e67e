// The reception desk's new protocol: the checks, the past visits, the admission with its
// MEDULA provision and a new patient in one transaction, its wire form and its log.
#include "TestSql.h"
#include "BankoF.h"
#include "KimlikF.h"
#include "OnModal.h"
#include "../webservices/SoapGolden.h"
#include "CurrentParam.h"
#include "DemoData.h"
#include "EskiMuayeneG.h"
#include "FakeUser.h"
#include "KotuGirdi.h"
#include "KorError.h"
#include "SoapLog.h"
#include "SoapStandIn.h"
#include "YeniProtokol.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

const int kTesis = 11069941;
// The password holds an ampersand and a letter outside ASCII, so it needs XML escaping on its way
// into the request. log() searches for its two halves separately, so that an escaped copy in the
// log would be found as well.
const QString kSifre = QStringLiteral("gizli&şifre");
// The day typed at the desk. Past visits are counted back from it, so the visit 20 days earlier
// falls on 20.11.2026; the provision times of the "prov15" and "prov16" rows follow the real clock
// instead.
const QDate kTarih(2026, 12, 10);

// Social securities of the fixture.
const int kSgk = 901;      // MEDULA code "1"
const int kEmekli = 902;   // MEDULA code "2": what the default answer names
const int kSpas = 903;     // MEDULA code "SPAS"
const int kUcretli = 904;  // no MEDULA code
// The key 901 is used in four tables at once: the patient, the social security, the department and
// the doctor. An equal number here does not mean an equal thing.
const int kHasta = 901;    // the patient on file
const int kHasta2 = 902;

// Apart from the row that types 12345678901 and expects the question about an invalid identity,
// the rows expect no such question. The numbers made here therefore have to pass the desk's check,
// which an invented constant would not.
QString YeniprotokolTc(quint32 n) { return DemoData::IdentityNumber(n); }
const QString kKayitliTc = YeniprotokolTc(123456781);
const QString kKayitliTc2 = YeniprotokolTc(223456781);
// No patient row holds this number after init(). Cevap() puts it into the patient's block whoever
// was asked about, so for a patient on file the answer names a different person than the one
// admitted.
const QString kYeniTc = YeniprotokolTc(323456781);

// Input that passes the checks as it stands, so that a test changes just the field it is about and
// knows what caused the outcome. Fields not set here keep the defaults of the type; the MEDULA
// rows count on MedulaKurulu being on unless they switch it off.
TBankoGirdi Girdi()
{
  TBankoGirdi g;
  g.TCKimlik = kYeniTc;
  g.Adi = QStringLiteral("AYŞE");
  g.Soyadi = QStringLiteral("YILMAZ");
  g.SosGuvRef = kSgk;
  // The provision, follow-up and treatment choices are given twice, as a number and as the desk's
  // letter. A change to one of the pair needs the same change in the other.
  g.ProvizyonTipi = 1;
  g.ProvizyonTipiHarf = QStringLiteral("N");
  g.TakipTipi = 1;
  g.TakipTipiHarf = QStringLiteral("N");
  g.TedaviTuru = 1;
  g.TedaviTuruHarf = QStringLiteral("A");
  g.TedaviTipi = 0;
  // The department, the doctor and the branch code match the rows that initTestCase() inserts,
  // where department 901 has the MEDULA branch '1000'.
  g.BolumRef = 901;
  g.BransKodu = QStringLiteral("1000");
  g.DoktorRef = 901;
  g.Tarih = kTarih;
  g.SigortaliTuru = 1;
  // Written the way a clerk types it. newProtocol() expects the request to carry 5321234567:
  // brackets, blank and dashes gone, and the leading zero dropped to leave ten digits.
  g.Telefon = QStringLiteral("(0532) 123-45-67");
  g.Adres = QStringLiteral("ATATÜRK CAD. NO 5");
  return g;
}

// The answer of a provision call. Kinds: "ok" (0000 with the patient's block naming the
// institution "2"), "9000", "9000-" (no block), "1234", "ABC", "kurumX" (an institution no
// social security has), "dogum=" followed by the birth date's text.
QByteArray Cevap(const QString& op, const QString& kind, int attempt)
{
  QString kod = QStringLiteral("0000");
  QString kurum = QStringLiteral("2");
  bool block = true;
  // A prefix test, so that "9000" and "9000-" both get the code; the next test then takes the
  // patient's block away from the second one alone.
  if (kind.startsWith(QLatin1String("9000")))
    kod = QStringLiteral("9000");
  if (kind == QLatin1String("9000-"))
    block = false;
  if (kind == QLatin1String("1234") || kind == QLatin1String("ABC"))
    kod = kind;
  if (kind == QLatin1String("kurumX"))
    kurum = QStringLiteral("77");
  // The text after the six characters of "dogum=" goes into the answer untouched, so
  // "dogum=5.3.1980" sends 5.3.1980 and a day that does not exist can be sent too.
  const QByteArray dogum = kind.startsWith(QLatin1String("dogum=")) ? kind.mid(6).toUtf8() : QByteArray("05.03.1980");
  // The element names are built from the operation: hastaKabul gives hastaKabulResponse and
  // hastaKabulReturn. One builder thus answers both calls.
  QByteArray b = "<ns:" + op.toUtf8() + "Response xmlns:ns=\"http://servisler.ws.gss.sgk.gov.tr\"><" + op.toUtf8() + "Return>";
  // The attempt's number is part of both references. When the first call fails and the second
  // succeeds, the stored TKP2 and BSV2 prove that the second answer was the one used.
  b += "<takipNo>TKP" + QByteArray::number(attempt) + "</takipNo><hastaBasvuruNo>BSV" + QByteArray::number(attempt) +
       "</hastaBasvuruNo>";
  // The identity, name and surname have blanks around them on purpose: the stored patient is
  // expected as FATMA and DEMİR, without them. These names also differ from the typed ones, which
  // shows where a stored value came from.
  if (block)
    b += "<hastaBilgileri><tcKimlikNo> " + kYeniTc.toUtf8() +
         " </tcKimlikNo><ad> FATMA </ad><soyad> DEMİR </soyad><cinsiyet>K</cinsiyet>"
         "<dogumTarihi>" +
         dogum + "</dogumTarihi><sigortaliTuru>2</sigortaliTuru><devredilenKurum>" +
         kurum.toUtf8() + "</devredilenKurum></hastaBilgileri>";
  // The message repeats the code, so the text shown to the clerk, such as "MEDULA: (1234) Mesaj
  // 1234", proves that both fields were read from this answer.
  b += "<sonucKodu>" + kod.toUtf8() + "</sonucKodu><sonucMesaji>Mesaj " + kod.toUtf8() + "</sonucMesaji></" + op.toUtf8() +
       "Return></ns:" + op.toUtf8() + "Response>";
  return b;
}


}  // namespace

class test_yeniprotokol : public QObject, TTestSql {
  Q_OBJECT
  TSoapStandIn m_medula;
  QStringList m_cevaplar;  // the answer of each attempt, in order; the last one repeats
  // Requests seen since the last Cevapla(). It is raised before use, so the first request is
  // number 1 and gets the answer at index 0.
  int m_istek = 0;


  // Each request picks its answer just before it goes out (the log sees it first).
  void Cevapla(const QStringList& kinds)
  {
    // A new script has to start the count again, otherwise its first answers would be skipped by
    // the requests of an earlier one. An empty list stands for "ok" every time.
    m_cevaplar = kinds;
    m_istek = 0;
  }
  void SiradakiCevap()
  {
    ++m_istek;
    // With the script "fault", "ok", request 1 reads index 0, request 2 index 1, and request 3 is
    // past the end and falls back to the last entry, "ok". The empty case is taken first because
    // last() must not be called on an empty list.
    const QString kind = m_cevaplar.isEmpty() ? QStringLiteral("ok") : m_cevaplar.value(m_istek - 1, m_cevaplar.last());
    // Both operations get the answer, since the log entry is not examined for which of the two is
    // being called.
    for (const QString& op : {QStringLiteral("hastaKabul"), QStringLiteral("hastaKabulKimlikDogrulama")}) {
      // The fault's text carries the request number. The row where both calls fail expects "Servis
      // hatası 2", so it can tell that the second failure is the one reported.
      if (kind == QLatin1String("fault"))
        m_medula.Fault(op, QStringLiteral("Servis hatası %1").arg(m_istek));
      else if (kind == QLatin1String("http"))
        m_medula.AnswerRaw(op, 503, "Bakımda");
      else
        m_medula.Answer(op, Cevap(op, kind, m_istek));
    }
  }
  // Stores a past admission directly, without the action under test. It uses department, doctor
  // and social security 901; the book number is the key less 9000, so 9001 becomes 1.
  void Admission(int ref, int kimlik, const QDateTime& trh, const QVariant& provTrh = {}, int durum = 0)
  {
    // A missing provision time is bound as a null that still has the date-time type, in place of
    // an untyped empty variant.
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, DEFTER_KAYIT_NO, KIMLIK_REF, TRH, BOLUM_REF, DOKTOR_REF, SOS_GUV_REF, "
                        "MEDULA_PROV_TRH, DURUM) values (?, ?, ?, ?, 901, 901, 901, ?, ?)"),
         {ref, ref - 9000, kimlik, trh, provTrh.isNull() ? QVariant(QMetaType(QMetaType::QDateTime)) : provTrh, durum});
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    // The zone is set before the data module is created, so that local stamps such as midnight of
    // kTarih do not depend on the machine running the test.
    qputenv("TZ", "Europe/Istanbul");
    m_dm = ListTestDM(QStringLiteral("test_yeniprotokol"));
    QVERIFY(m_medula.Start());
    m_dm->LogBurstMs = -1;  // one row per entry
    // The order inside the sink matters: the answer is put in place first, then the entry is
    // written through the data module as usual. The sink sees answers as well as requests, and the
    // heading test keeps an answer's entry from moving the script on.
    Soap::SetLogSink([this](const QString& kind, const QString& text) {
      if (text.startsWith(Soap::RequestHeading()))
        SiradakiCevap();
      m_dm->LogEkle(kind, text);
    });
    // These settings are global and stay for the whole run. A test that changes one has to put it
    // back, as newProtocol() does with the service address.
    CurrentParam.M3_Tesis_Kodu = kTesis;
    CurrentParam.M3_Password = kSifre;
    CurrentParam.SNet_FirmaKodu = QStringLiteral("HBYS77");
    CurrentParam.M3_HastaKabulIslemleriWS = m_medula.Url(QStringLiteral("/medula/hastane/hastaKabulIslemleriWS"));
    // The department, the doctor and the social securities are inserted once; init() leaves them
    // alone.
    Exec(QStringLiteral("insert into TBL_BOLUM (REF, ACK, MEDULA_BRANS_KODU) values (901, 'DAHİLİYE', '1000')"));
    Exec(QStringLiteral("insert into TBL_PERSONEL (REF, ADISOYADI, TIP, DURUM) values (901, 'DR. ALİ VELİ', 0, 0)"));
    // The codes decide the outcome of the rows below. The answer's institution "2" finds 902, "77"
    // finds none, and 904 with a null code is admitted without asking MEDULA.
    Exec(QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, ACK, MEDULA_KOD) values (901, 'SGK', '1'), "
                        "(902, 'EMEKLİ SANDIĞI', '2'), (903, 'ÖZEL KURUM', 'SPAS'), (904, 'ÜCRETLİ', null)"));
  }
  // The sink holds a pointer to this object, so it is taken out before the object goes.
  void cleanupTestCase() { Soap::SetLogSink({}); }
  // Qt Test runs this before each test function and before each data row, so a row cannot lean on
  // what the one before it stored.
  void init()
  {
    // Admissions go before the patients they refer to. Deleting rows does not turn the key
    // sequence back, so keys keep rising from test to test.
    Exec(QStringLiteral("delete from TBL_HSTKABUL"));
    Exec(QStringLiteral("delete from TBL_CHANGE_LOG"));
    Exec(QStringLiteral("delete from TBL_KIMLIK"));
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, SOS_GUV_REF, EMEKLI) values "
                        "(901, ?, 'MEHMET', 'KAYA', 901, 1), (902, ?, 'ZEYNEP', 'ARSLAN', 901, 1)"),
         {kKayitliTc, kKayitliTc2});
    // Tests compare the number of requests with fixed figures, so the count has to start at zero.
    m_medula.ClearRequests();
    Cevapla({QStringLiteral("ok")});
  }

  // A new centre's first admissions, with and without a provision, are protocols 1 and 2: the
  // key source hands out each key once and none is used up on the way.
  void firstAdmissionsOfANewCentre()
  {
    // This test has to stay the first one that stores an admission. Qt Test runs the slots in the
    // order they are declared, and a PostgreSQL sequence reports is_called as false just until its
    // first key is taken.
    QCOMPARE(Count(QStringLiteral("TBL_HSTKABUL")), 0);
    QCOMPARE(Value(QStringLiteral("select is_called from tbl_hstkabul_ref_seq")).toBool(), false);
    // The MEDULA admission comes first and should get key 1, the one without a follow-up then key
    // 2. The two use different patients, because a second admission of the same patient on that
    // day would open the past visits window, which nothing here answers.
    for (const bool medula : {true, false}) {
      TBankoGirdi g = Girdi();
      g.TCKimlik = medula ? kKayitliTc : kKayitliTc2;  // no past visit to show
      g.MedulaKurulu = medula;
      TFakePrompter p;
      QWidget desk;
      TYeniProtokol action(&desk, m_dm.get());
      QVERIFY2(action.Calistir(g, medula ? TYeniProtokolTuru::Provizyonlu : TYeniProtokolTuru::Takipsiz),
               qPrintable(p.Last()));
      const int beklenen = medula ? 1 : 2;
      // Three sources have to agree: the key reported to the caller, the stored row and the
      // sequence. A key drawn and thrown away would show as a last_value ahead of the expected
      // one, for instance 2 after the first admission.
      QCOMPARE(action.YeniHstKabulRef, beklenen);
      QCOMPARE(Value(QStringLiteral("select max(REF) from TBL_HSTKABUL")).toInt(), beklenen);
      QCOMPARE(Value(QStringLiteral("select last_value from tbl_hstkabul_ref_seq")).toInt(), beklenen);
    }
    // One request for two admissions: the round without a follow-up asked for nothing.
    QCOMPARE(m_medula.Requests().size(), 1);
  }

  // Each row is a small script for newProtocol(). The words in "degisiklik" and "once" have their
  // meaning there, in a chain of comparisons; a new word needs a branch of its own, since an
  // unknown one changes nothing and raises no error.
  void newProtocol_data()
  {
    // "new" is kYeniTc and "known" is the patient on file; anything else is used as typed, which
    // is how the empty and the invalid number get in.
    QTest::addColumn<QString>("tc");  // "new", "known", or the text typed
    QTest::addColumn<int>("sosGuv");
    QTest::addColumn<int>("tur");             // TYeniProtokolTuru
    QTest::addColumn<QString>("degisiklik");  // a change to what was typed
    QTest::addColumn<QString>("once");        // rows already there
    QTest::addColumn<QStringList>("cevaplar");
    QTest::addColumn<QList<int>>("onaylar");
    QTest::addColumn<QString>("mesaj");         // the last thing said; empty: nothing
    QTest::addColumn<int>("istek");             // provision requests made
    QTest::addColumn<int>("hstkabul");          // admissions stored
    QTest::addColumn<int>("kimlik");            // patients added
    QTest::addColumn<QVariantMap>("beklenen");  // "H.COLUMN" of the admission, "K.COLUMN" of its patient

    // The table holds the kind as a plain int, and newProtocol() casts it back to the enum.
    const int P = int(TYeniProtokolTuru::Provizyonlu), KDS = int(TYeniProtokolTuru::KDS),
              T = int(TYeniProtokolTuru::Takipsiz);
    const QStringList ok{QStringLiteral("ok")};
    using M = QVariantMap;
    QTest::newRow("empty identity") << "" << kSgk << P << ""
                                    << "" << ok << QList<int>{}
                                    << "error: TC Kimlik no boş olamaz. \r(Yabancı hastalar için pasaport numarası giriniz.)"
                                    << 0 << 0 << 0 << M{};
    // The 0 in the list of answers is the clerk's No and a 1 is Yes. The question itself is the
    // last message, so it is also what the row expects to read.
    QTest::newRow("invalid identity, No") << "12345678901" << kSgk << P << ""
                                          << "" << ok << QList<int>{0}
                                          << "confirm: TC Kimlik no geçerli değil. İşleme devam etmek istiyor musunuz?" << 0
                                          << 0 << 0 << M{};
    QTest::newRow("no department") << "known" << kSgk << P << "bolum0"
                                   << "" << ok << QList<int>{}
                                   << "error: Branş seçili değil." << 0 << 0 << 0 << M{};
    QTest::newRow("no doctor") << "known" << kSgk << P << "doktor0"
                               << "" << ok << QList<int>{}
                               << "error: Doktor seçili değil." << 0 << 0 << 0 << M{};
    QTest::newRow("past visits, stop") << "known" << kSgk << P << ""
                                       << "gecmis-durdur" << ok << QList<int>{} << "" << 0 << 0
                                       << 0 << M{};
    QTest::newRow("past visits, closed") << "known" << kSgk << P << ""
                                         << "gecmis-kapat" << ok << QList<int>{} << "" << 0 << 0
                                         << 0 << M{};
    QTest::newRow("past visits, go on") << "known" << kSgk << P << ""
                                        << "gecmis-devam" << ok << QList<int>{} << "" << 1 << 1
                                        << 0 << M{{"H.KIMLIK_REF", kHasta}};
    // The typed name, social security and insured type all give way to the answer: AYŞE becomes
    // FATMA, 901 becomes 902 through institution "2", and the working status becomes 2. The phone
    // and the address come from the desk, because the answer has none.
    QTest::newRow("new patient from the answer")
        << "new" << kSgk << P << ""
        << "" << ok << QList<int>{} << "" << 1 << 1 << 1
        << M{{"H.MEDULA_TAKIP_NO", "TKP1"}, {"H.MEDULA_BASVURU_NO", "BSV1"}, {"H.SOS_GUV_REF", kEmekli}, {"H.MEDULA_CALISMA_DURUMU", 2}, {"H.MEDULA_TCKIMLIK", kYeniTc}, {"K.ADI", "FATMA"}, {"K.SOYADI", "DEMİR"}, {"K.CINSIYET", "1"}, {"K.DOGTRH", QDate(1980, 3, 5)}, {"K.SOS_GUV_REF", kEmekli}, {"K.EMEKLI", 1}, {"K.CEPTEL", "(0532) 123-45-67"}, {"K.EVADR1", "ATATÜRK CAD. NO 5"}};
    QTest::newRow("birth date without leading zeros")
        << "new" << kSgk << P << ""
        << "" << QStringList{QStringLiteral("dogum=5.3.1980")} << QList<int>{} << "" << 1 << 1 << 1
        << M{{"H.MEDULA_TAKIP_NO", "TKP1"}, {"K.DOGTRH", QDate(1980, 3, 5)}};
    // A birth date that is no day: nothing of the answer is stored, and the follow-up MEDULA
    // opened is named.
    QTest::newRow("birth date no day")
        << "new" << kSgk << P << ""
        << "" << QStringList{QStringLiteral("dogum=31.02.1980")} << QList<int>{}
        << "error: MEDULA işlemi kabul etti (Takip No: TKP1), ancak kayıt güncellenemedi: MEDULA'nın cevabındaki "
           "'dogumTarihi' alanı geçerli bir tarih (dd.mm.yyyy) değil: '31.02.1980'\nKaydı bu bilgiyle düzeltin; işlemi "
           "medulada tekrarlamayın."
        << 1 << 0 << 0 << M{};
    // The kind KDS has to call the other operation, hastaKabulKimlikDogrulama; the end of
    // newProtocol() checks its name.
    QTest::newRow("identity check call") << "known" << kSgk << KDS << ""
                                         << "" << ok << QList<int>{} << "" << 1 << 1 << 0
                                         << M{{"H.MEDULA_TAKIP_NO", "TKP1"}};
    // The name is typed here, yet an unknown patient is still refused when the kind is without a
    // follow-up, and no request goes out.
    QTest::newRow("new patient, no follow-up") << "new" << kSgk << T << ""
                                               << "" << ok << QList<int>{}
                                               << "error: Hasta kimlik bilgisi bulunamadı!" << 0 << 0 << 0 << M{};
    // Putting the follow-up off stores the admission with a null number and makes no request.
    // Admissions that need no follow-up at all are expected with an empty text instead.
    QTest::newRow("follow-up later") << "known" << kSgk << P << "sonra"
                                     << "" << ok << QList<int>{} << "" << 0 << 1 << 0
                                     << M{{"H.MEDULA_TAKIP_NO", QVariant()}};
    // The earlier provision is ten minutes old and brings up the question; answered No, it leaves
    // neither a request nor a row. The row with sixteen minutes below shows the question gone.
    QTest::newRow("15 minutes, No") << "known" << kSgk << P << ""
                                    << "prov15" << ok << QList<int>{0}
                                    << "confirm: Aynı kişi için 15 dakika içerisinde 2. kez provizyon alıyorsunuz. "
                                       "\rTekrar tekrar provizyon almak istediğinize emin misiniz?"
                                    << 0 << 0 << 0 << M{};
    QTest::newRow("15 minutes, Yes") << "known" << kSgk << P << ""
                                     << "prov15" << ok << QList<int>{1}
                                     << "confirm: Aynı kişi için 15 dakika içerisinde 2. kez provizyon alıyorsunuz. "
                                        "\rTekrar tekrar provizyon almak istediğinize emin misiniz?"
                                     << 1 << 1 << 0 << M{};
    QTest::newRow("older provision asks nothing") << "known" << kSgk << P << ""
                                                  << "prov16" << ok << QList<int>{} << "" << 1
                                                  << 1 << 0 << M{};
    // One failed call is repeated without a word to the clerk: two requests, one admission, no
    // message.
    QTest::newRow("first call fails") << "known" << kSgk << P << ""
                                      << "" << QStringList{"fault", "ok"} << QList<int>{} << ""
                                      << 2 << 1 << 0 << M{{"H.MEDULA_TAKIP_NO", "TKP2"}, {"H.MEDULA_BASVURU_NO", "BSV2"}};
    // Two failures end the attempt, with no third call. The first is a bare HTTP 503 and the
    // second a SOAP fault, and the clerk reads the text of the second.
    QTest::newRow("both calls fail") << "known" << kSgk << P << ""
                                     << "" << QStringList{"http", "fault"} << QList<int>{}
                                     << "error: Servis hatası 2" << 2 << 0 << 0 << M{};
    // Code 9000 warns but does not stop the admission. The patient's block is still used, so the
    // social security changes from 901 to 902 as with 0000.
    QTest::newRow("9000 goes on") << "known" << kSgk << P << ""
                                  << "" << QStringList{"9000"} << QList<int>{}
                                  << "warning: MEDULA: (9000) (İŞLEME DEVAM EDİLECEK) Mesaj 9000" << 1 << 1 << 0
                                  << M{{"H.MEDULA_TAKIP_NO", "TKP1"}, {"H.SOS_GUV_REF", kEmekli}};
    // Without the patient's block the typed values are kept: the name from the desk, social
    // security 901 and working status 1 from SigortaliTuru.
    QTest::newRow("9000 without the patient block")
        << "new" << kSgk << P << ""
        << "" << QStringList{"9000-"} << QList<int>{}
        << "warning: MEDULA: (9000) (İŞLEME DEVAM EDİLECEK) Mesaj 9000" << 1 << 1 << 1
        << M{{"H.SOS_GUV_REF", kSgk}, {"H.MEDULA_CALISMA_DURUMU", 1}, {"K.ADI", "AYŞE"}, {"K.SOYADI", "YILMAZ"}, {"K.TCKIMLIK", kYeniTc}, {"K.SOS_GUV_REF", kSgk}};
    // The name is found missing after the call, since it is needed just when the answer brings no
    // patient. That is why this row counts one request although nothing is stored.
    QTest::newRow("9000 without block or name") << "new" << kSgk << P << "adsiz"
                                                << "" << QStringList{"9000-"} << QList<int>{}
                                                << "error: Provizyonsuz hastalarda hasta adını girmeniz gerekir!" << 1 << 0
                                                << 0 << M{};
    QTest::newRow("refused 1234") << "known" << kSgk << P << ""
                                  << "" << QStringList{"1234"} << QList<int>{}
                                  << "error: MEDULA: (1234) Mesaj 1234" << 1 << 0 << 0 << M{};
    // The code has to be judged as text or with a check of the conversion: QString::toInt() gives
    // 0 for "ABC", the same as for the accepted "0000".
    QTest::newRow("code not a number") << "known" << kSgk << P << ""
                                       << "" << QStringList{"ABC"} << QList<int>{}
                                       << "error: MEDULA: (ABC) Mesaj ABC" << 1 << 0 << 0 << M{};
    // When no social security has the answer's code, the choice made at the desk stays, and so
    // does the insured type: the status is 1 although the answer says 2.
    QTest::newRow("unknown institution") << "known" << kSgk << P << ""
                                         << "" << QStringList{"kurumX"} << QList<int>{}
                                         << "warning: Medula kodu 77 olan sosyal güvence bulunamadı. \"Tanımlar > Sosyal "
                                            "Güvence Tanımları\" menüsünden kontrol ediniz."
                                         << 1 << 1 << 0 << M{{"H.SOS_GUV_REF", kSgk}, {"H.MEDULA_CALISMA_DURUMU", 1}};
    // 150 characters are typed: 70 times A, 70 times B and 10 times C. The first two groups fill
    // the two address columns, and the admission goes through in spite of the ten left over.
    QTest::newRow("address split 70/70") << "new" << kSgk << P << "adres150"
                                         << "" << ok << QList<int>{} << "" << 1 << 1 << 1
                                         << M{{"K.EVADR1", QString(70, QLatin1Char('A'))},
                                              {"K.EVADR2", QString(70, QLatin1Char('B'))}};
    // The text is checked as a whole number before anything is sent, hence no request.
    QTest::newRow("abroad right with a letter") << "known" << kSgk << P << "yd=12A"
                                                << "" << ok << QList<int>{}
                                                << "error: \"YD.Yrd.Hakkı\" alanına bir tam sayı giriniz: \"12A\"" << 0 << 0
                                                << 0 << M{};
    QTest::newRow("missing social security") << "known" << 0 << P << ""
                                             << "" << ok << QList<int>{}
                                             << "error: Sosyal güvence bulunamadı!" << 0 << 0 << 0 << M{};
    // With no code to ask with, the typed name is stored, while the address and the birth date
    // stay null even though the input has an address.
    QTest::newRow("no MEDULA code, new patient") << "new" << kUcretli << P << ""
                                                 << "" << ok << QList<int>{} << "" << 0 << 1
                                                 << 1
                                                 << M{{"H.MEDULA_TAKIP_NO", ""}, {"K.ADI", "AYŞE"}, {"K.SOS_GUV_REF", kUcretli}, {"K.EVADR1", QVariant()}, {"K.DOGTRH", QVariant()}};
    // The name consists of two blanks here and still counts as missing, so the check looks at the
    // trimmed text.
    QTest::newRow("no MEDULA code, no name") << "new" << kUcretli << P << "adsiz"
                                             << "" << ok << QList<int>{}
                                             << "error: Provizyonsuz hastalarda hasta adını girmeniz gerekir!" << 0 << 0 << 0
                                             << M{};
    QTest::newRow("no MEDULA code, no surname") << "new" << kUcretli << P << "soyadsiz"
                                                << "" << ok << QList<int>{}
                                                << "error: Provizyonsuz hastalarda hasta soyadını girmeniz gerekir!" << 0 << 0
                                                << 0 << M{};
    // A centre without a MEDULA facility code admits an SGK patient as one without a MEDULA code.
    QTest::newRow("plain desk, new SGK patient") << "new" << kSgk << P << "duz"
                                                 << "" << ok << QList<int>{} << "" << 0 << 1 << 1
                                                 << M{{"H.MEDULA_TAKIP_NO", ""}, {"H.SOS_GUV_REF", kSgk}, {"K.ADI", "AYŞE"}, {"K.SOYADI", "YILMAZ"}, {"K.SOS_GUV_REF", kSgk}};
    // A provision ten minutes old would bring up the question on a MEDULA desk. Here no provision
    // is taken, so there is nothing to ask.
    QTest::newRow("plain desk, SGK patient on file") << "known" << kSgk << P << "duz"
                                                     << "prov15" << ok << QList<int>{} << ""
                                                     << 0 << 1 << 0 << M{{"H.MEDULA_TAKIP_NO", ""}};
    // The two changes are joined with a plus: newProtocol() recognises "duz" at the start and
    // "+adsiz" at the end.
    QTest::newRow("plain desk, no name") << "new" << kSgk << P << "duz+adsiz"
                                         << "" << ok << QList<int>{}
                                         << "error: Provizyonsuz hastalarda hasta adını girmeniz gerekir!" << 0 << 0 << 0 << M{};
    // A service without an address names itself and where it is set.
    QTest::newRow("service not set up") << "known" << kSgk << P << "adressiz"
                                        << "" << ok << QList<int>{}
                                        << "error: HastaKabulIslemleri servisi kurulmamış: adresi girilmemiş. Adresi \"Program "
                                           "Ayarları\" ekranından ya da kurulum ayarlarından ([Kurulum] bölümü, MedulaHastane) "
                                           "giriniz."
                                        << 0 << 0 << 0 << M{};
    // This social security has a code, so MEDULA is asked, but the request must leave the
    // institution and the insured type empty; newProtocol() looks for that below.
    QTest::newRow("SPAS") << "known" << kSpas << P << ""
                          << "" << ok << QList<int>{} << "" << 1 << 1 << 0 << M{};
    // The newborn's order is given as 2.7 and expected as 2, and the treatment type goes in as the
    // number 8 and is read back as text.
    QTest::newRow("dates and choices") << "known" << kSgk << P << "tarihler"
                                       << "" << ok << QList<int>{} << "" << 1 << 1 << 0
                                       << M{{"H.MEDULA_ESKI_TAKIPNO", "ESKI1"}, {"H.MEDULA_YENIDOGAN_SIRA", 2}, {"H.MEDULA_YENIDOGAN_DTRH", QDate(2026, 12, 5)}, {"H.MEDULA_ADLI_VAKA_TRH", QDate(2026, 12, 1)}, {"H.MEDULA_ISTISNAI", "3"}, {"H.MEDULA_YARDIM_HAKKI_ID", 55}, {"H.MEDULA_TEDAVI_TIPI", "8"}, {"H.TRH", kTarih}};
  }
  // Builds the input and the rows already there from the words of the data row, runs the action
  // once, and then compares message, requests and stored rows. Setup comes before the counts are
  // taken, so they show just what the action added.
  void newProtocol()
  {
    QFETCH(QString, tc);
    QFETCH(int, sosGuv);
    QFETCH(int, tur);
    QFETCH(QString, degisiklik);
    QFETCH(QString, once);
    QFETCH(QStringList, cevaplar);
    QFETCH(QList<int>, onaylar);
    QFETCH(QString, mesaj);
    QFETCH(int, istek);
    QFETCH(int, hstkabul);
    QFETCH(int, kimlik);
    QFETCH(QVariantMap, beklenen);

    TBankoGirdi g = Girdi();
    g.TCKimlik = tc == QLatin1String("new") ? kYeniTc : tc == QLatin1String("known") ? kKayitliTc
                                                                                     : tc;
    g.SosGuvRef = sosGuv;
    if (degisiklik == QLatin1String("bolum0"))
      g.BolumRef = 0;
    if (degisiklik == QLatin1String("doktor0"))
      g.DoktorRef = 0;
    if (degisiklik == QLatin1String("sonra"))
      g.TakipNoSonra = true;
    if (degisiklik.startsWith(QLatin1String("duz")))
      g.MedulaKurulu = false;
    const QString adres = CurrentParam.M3_HastaKabulIslemleriWS;
    // Restores the address whichever way the function ends. QCOMPARE returns on failure and
    // refused rows return early, so a line at the end would be passed over and the later rows
    // would find no service.
    struct TAdresGeri {
      QString a;
      ~TAdresGeri() { CurrentParam.M3_HastaKabulIslemleriWS = a; }
    } adresGeri{adres};
    if (degisiklik == QLatin1String("adressiz"))
      CurrentParam.M3_HastaKabulIslemleriWS.clear();
    if (degisiklik == QLatin1String("adsiz") || degisiklik.endsWith(QLatin1String("+adsiz")))
      g.Adi = QStringLiteral("  ");
    if (degisiklik == QLatin1String("soyadsiz"))
      g.Soyadi.clear();
    if (degisiklik == QLatin1String("adres150"))
      g.Adres = QString(70, QLatin1Char('A')) + QString(70, QLatin1Char('B')) + QString(10, QLatin1Char('C'));
    if (degisiklik.startsWith(QLatin1String("yd=")))
      g.YDisiYardimHakkiID = degisiklik.mid(3);
    if (degisiklik == QLatin1String("tarihler")) {
      g.EskiTakipNo = QStringLiteral("ESKI1");
      g.YenidoganDTrh = QDate(2026, 12, 5);
      g.YenidoganSira = 2.7;
      g.VakaTrh = QDate(2026, 12, 1);
      g.IstisnaiHal = QStringLiteral("3");
      g.YDisiYardimHakkiID = QStringLiteral("55");
      g.TedaviTipi = 8;
    }
    // Past visits are stored at midnight, so their distance from the typed day is a whole number
    // of days.
    const QDateTime gun(kTarih, QTime(0, 0));
    QStringList gunler;
    if (once.startsWith(QLatin1String("gecmis"))) {
      // Four visits around the limits: the same day, 20 days back, 21 days back, and one of
      // another patient. The window should list the first two.
      Admission(9001, kHasta, gun);
      Admission(9002, kHasta, gun.addDays(-20));
      Admission(9003, kHasta, gun.addDays(-21));  // beyond the look-back
      Admission(9004, kHasta2, gun);              // another patient
      // Calistir() does not return while the window is open, so what to do with it has to be
      // arranged beforehand. The list is read before the window is answered, because the answer
      // closes it.
      OnModal([&, once](QWidget* w) {
        auto* f = qobject_cast<TFormEskiMuayeneG*>(w);
        QVERIFY(f);
        gunler = ListValues(*f, QStringLiteral("GUN_SAYISI"));
        if (once == QLatin1String("gecmis-devam"))
          f->ActionDevam->trigger();
        else if (once == QLatin1String("gecmis-durdur"))
          f->ActionDurdur->trigger();
        else
          f->close();
      });
    }
    // A provision taken for the patient a while ago, on an admission closed since.
    if (once == QLatin1String("prov15"))
      Admission(9005, kHasta, gun.addDays(-40), QDateTime::currentDateTime().addSecs(-10 * 60), 1);
    // One minute past the limit, while "prov15" is well inside it; the margins leave room for the
    // time the test itself takes. The admission lies 40 days back, beyond the look-back, so no
    // past visits window comes in between.
    if (once == QLatin1String("prov16"))
      Admission(9005, kHasta, gun.addDays(-40), QDateTime::currentDateTime().addSecs(-16 * 60), 1);
    Cevapla(cevaplar);
    // Counted after the setup rows went in, so that those do not look like the action's work.
    const int admissions = Count(QStringLiteral("TBL_HSTKABUL"));
    const int patients = Count(QStringLiteral("TBL_KIMLIK"));

    TFakePrompter p;
    p.Answers = onaylar;
    QWidget desk;
    TYeniProtokol action(&desk, m_dm.get());
    const bool stored = action.Calistir(g, TYeniProtokolTuru(tur));

    // Checked here rather than in the handler, where a failed QCOMPARE would leave the handler
    // alone and let the test run on. It also fails if the window never opened, because the list is
    // then empty. The order is the most recent visit first.
    if (once.startsWith(QLatin1String("gecmis")))
      QCOMPARE(gunler, (QStringList{QStringLiteral("0"), QStringLiteral("20")}));
    QCOMPARE(p.Last(), mesaj);
    QCOMPARE(m_medula.Requests().size(), istek);
    QCOMPARE(stored, hstkabul == 1);
    QCOMPARE(Count(QStringLiteral("TBL_HSTKABUL")) - admissions, hstkabul);
    QCOMPARE(Count(QStringLiteral("TBL_KIMLIK")) - patients, kimlik);
    // Whether stored or refused, the action must not leave a transaction open on the data module,
    // which the next row uses again.
    QCOMPARE(m_dm->TransactionCount, 0);
    // One history row for a stored admission and none for a refused one: the history has to share
    // the admission's fate.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_CHANGE_LOG where TABLO_ADI = 'TBL_HSTKABUL'")).toInt(), hstkabul);
    // Besides the message, the action names the box the clerk should go to.
    if (degisiklik == QLatin1String("bolum0"))
      QCOMPARE(action.OdakAlan, QStringLiteral("EditBolum1"));
    if (!stored) {
      QCOMPARE(action.YeniHstKabulRef, -1);
      return;
    }
    const int ref = action.YeniHstKabulRef;
    QCOMPARE(Value(QStringLiteral("select TABLO_REF from TBL_CHANGE_LOG where TABLO_ADI = 'TBL_HSTKABUL'")).toInt(), ref);
    const int hasta = Value(QStringLiteral("select KIMLIK_REF from TBL_HSTKABUL where REF = ?"), {ref}).toInt();
    // The new patient's key is reported just when a patient was added; for one on file it stays
    // -1, though the admission refers to that patient.
    QCOMPARE(action.YeniKimlikRef, kimlik ? hasta : -1);
    // The answer's block carries another identity number, and the admission must nevertheless
    // belong to the patient who was asked for.
    if (!kimlik)
      QCOMPARE(hasta, g.TCKimlik == kKayitliTc ? kHasta : -1);
    // The first two characters choose the table and the rest is the column: "K.ADI" reads ADI of
    // the patient the admission refers to. The names are joined into the SQL as text, so they have
    // to be real column names.
    for (auto it = beklenen.cbegin(); it != beklenen.cend(); ++it) {
      const bool h = it.key().startsWith(QLatin1String("H."));
      QVariant v = Value(QStringLiteral("select %1 from %2 where REF = ?")
                             .arg(it.key().mid(2), h ? QStringLiteral("TBL_HSTKABUL") : QStringLiteral("TBL_KIMLIK")),
                         {h ? ref : hasta});
      QVariant want = it.value();
      // Date columns come back with a time, so the time is dropped before comparing with a plain
      // date.
      if (want.typeId() == QMetaType::QDate)
        v = v.toDateTime().date();
      // An empty variant in the table asks for a database null. It is tested separately because as
      // text a null and an empty string look the same.
      if (want.isNull()) {
        QVERIFY2(v.isNull(), qPrintable(it.key() + QStringLiteral(" = ") + v.toString()));
        continue;
      }
      // Compared as text, so the number 2 in a row matches whatever type the driver returns for
      // the column.
      QCOMPARE(v.toString(), want.toString());
    }
    // The provision's request carries what the clerk chose, from the desk's letters.
    if (istek > 0) {
      // The last request is the one whose answer was stored; after a failed first call it is the
      // second.
      const QByteArray body = m_medula.Requests().last().body;
      QVERIFY(body.contains("<saglikTesisKodu>11069941</saglikTesisKodu>"));
      QVERIFY(body.contains("<ktsHbysKodu>HBYS77</ktsHbysKodu>"));
      QVERIFY(body.contains("<hastaTelefon>5321234567</hastaTelefon>"));
      // An empty element may be written in either form, and both mean the same in XML.
      if (sosGuv == kSpas)
        QVERIFY(body.contains("<devredilenKurum/>") || body.contains("<devredilenKurum></devredilenKurum>"));
      if (sosGuv == kSpas)
        QVERIFY(body.contains("<sigortaliTuru/>") || body.contains("<sigortaliTuru></sigortaliTuru>"));
      // Institution "1" is the code of social security 901 and the insured type comes from the
      // input. The two elements are matched as one text, so their order is checked too.
      if (sosGuv == kSgk)
        QVERIFY(body.contains("<devredilenKurum>1</devredilenKurum><sigortaliTuru>1</sigortaliTuru>"));
      const QByteArray path = m_medula.Requests().last().path;
      QCOMPARE(path, QByteArray("/medula/hastane/hastaKabulIslemleriWS"));
      const QByteArray op = tur == int(TYeniProtokolTuru::KDS) ? "hastaKabulKimlikDogrulama" : "hastaKabul";
      QCOMPARE(m_medula.Requests().last().operation, QString::fromLatin1(op));
      QVERIFY(m_medula.Requests().last().headers.value("authorization").startsWith("Basic "));
    }
  }

  // The wire forms of the request: the optional dates absent, present, and the identity
  // check call.
  // The desk itself, MEDULA layout, a known patient with every choice made: a bad value in
  // one box is refused naming that box, no provision is asked and no row changes.
  void badInputAtTheDesk_data()
  {
    // This is the object name of the box, which the test looks up with findChild(). Renaming a box
    // on the form breaks its rows here.
    QTest::addColumn<QString>("kutu");
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QString>("mesaj");
    // Nine digits are typed, eight without the leading zero, where ten are needed.
    QTest::newRow("phone too short") << "EditTelefon"
                                     << "0532 123 45"
                                     << "\"Telefon\" alanındaki numara geçerli bir telefon numarası değil: alan koduyla "
                                        "birlikte 10 haneli olmalı, örneğin (532) 123 45 67.";
    QTest::newRow("date 31.02") << "EditTarih1"
                                << "31.02.2026"
                                << "\"Tarih\" alanına girilen 31.02.2026 geçerli bir tarih değil.";
    QTest::newRow("newborn's birth date 32.01") << "EditYenidoganDTrh"
                                                << "32.01.2026"
                                                << "\"Yenidoğan Doğum Tarihi\" alanına girilen 32.01.2026 geçerli bir tarih değil.";
    QTest::newRow("case date 00.00.0000") << "EditVakaTrh"
                                          << "00.00.0000"
                                          << "\"Vaka Tarihi\" alanına girilen 00.00.0000 geçerli bir tarih değil.";
    // An emptied date gets its own message, asking for a date rather than calling one invalid.
    QTest::newRow("date emptied") << "EditTarih1"
                                  << ""
                                  << "\"Tarih\" alanına bir tarih yazın.";
    // A real day of the calendar, but still refused, with the same words as 31.02.
    QTest::newRow("date 01.01.0001") << "EditTarih1"
                                     << "01.01.0001"
                                     << "\"Tarih\" alanına girilen 01.01.0001 geçerli bir tarih değil.";
    // This date is valid in itself and refused for lying after today, so the message differs from
    // the one above. The test depends on today being before 2099.
    QTest::newRow("newborn born after today") << "EditYenidoganDTrh"
                                              << "01.01.2099"
                                              << "\"Yenidoğan Doğum Tarihi\" bugünden sonraki bir tarih olamaz (01.01.2099).";
    const QString telefon = QStringLiteral("\"Telefon\" alanındaki numara geçerli bir telefon numarası değil: alan koduyla "
                                           "birlikte 10 haneli olmalı, örneğin (532) 123 45 67.");
    // Eleven digits remain after the leading zero, one more than allowed; the text must be
    // refused, not cut to ten.
    QTest::newRow("phone with a digit too many") << "EditTelefon"
                                                 << "0532 123 45 678" << telefon;
    QTest::newRow("British phone") << "EditTelefon"
                                   << "+44 20 7946 0958" << telefon;
    // The last ten digits alone would have the right length, so the row shows that the country
    // code is not simply dropped.
    QTest::newRow("American phone") << "EditTelefon"
                                    << "+1 212 555 1234" << telefon;
    // Positions in these messages count from one: in this text the tab follows three letters and
    // is the fourth character.
    QTest::newRow("a tab in the name") << "EditAdi1"
                                       << "MEH\tMET" << TekSatirHatasi("Adı", "sekme, 4. karakter");
    QTest::newRow("U+0001 in the surname") << "EditSoyadi1" << QStringLiteral("KA") + QChar(1) + QStringLiteral("YA")
                                           << TekSatirHatasi("Soyadı", "denetim karakteri U+0001, 3. karakter");
    // A line break inside the number is refused. One at its end is let through, as the first row
    // of newPatientTypedAtTheDesk_data() shows.
    QTest::newRow("a line feed inside the number") << "EditTCKimlik1"
                                                   << "1234\n5678901"
                                                   << TekSatirHatasi("TC Kimlik No", "satır sonu, 5. karakter");
    QTest::newRow("a tab in the plate number") << "EditPlakaNo"
                                               << "06\tABC 12" << TekSatirHatasi("Plaka No", "sekme, 3. karakter");
  }

  // A patient not yet on file, typed at the desk (a social security without MEDULA): a text
  // its column cannot take is told by the box's caption, with nothing stored.
  void newPatientTypedAtTheDesk_data()
  {
    QTest::addColumn<QString>("tc");
    QTest::addColumn<QString>("adi");
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<QString>("kayitli");  // "TCKIMLIK|ADI|SOYADI" of the stored patient
    // The line feed after the number brings no complaint. The name, one character over its limit
    // of 50, is what gets refused, and the message uses the caption of the box instead of the
    // column's name.
    QTest::newRow("a name with a line feed pasted after the number") << kYeniTc + "\n"
                                                                     << QString(51, QLatin1Char('A'))
                                                                     << "error: 'Adı' alanı en çok 50 karakter alabilir; girilen "
                                                                        "değer 51 karakter."
                                                                     << "";
    QTest::newRow("a name too long") << kYeniTc << QString(51, QLatin1Char('A'))
                                     << "error: 'Adı' alanı en çok 50 karakter alabilir; girilen değer 51 karakter."
                                     << "";
    // Stored trimmed; the new admission's visit record then asks for the address and phone the
    // desk did not take, with the patient file (closed here unanswered).
    QTest::newRow("blanks around the texts") << " " + kYeniTc + " "
                                             << "  AHMET "
                                             << "warning: Hastanın EV ADRESİ, TELEFONU bilgisi girilmemiş. Lütfen o bilgileri tamamlayınız."
                                             << kYeniTc + "|AHMET|DEMIR";
  }
  // Types a new patient into the real desk form and checks the message, the patient and the
  // admission. The social security chosen has no MEDULA code, so the typed texts are what gets
  // stored.
  void newPatientTypedAtTheDesk()
  {
    QFETCH(QString, tc);
    QFETCH(QString, adi);
    QFETCH(QString, mesaj);
    QFETCH(QString, kayitli);
    TFakePrompter p;
    TFormBankoF desk;
    desk.show();
    desk.activateWindow();
    // The look-up hangs on leaving the box with Tab, and keyboard focus moves properly just in an
    // active window.
    QVERIFY(QTest::qWaitForWindowActive(&desk));
    KutuyaYaz(desk.EditTCKimlik1, tc);
    QTest::keyClick(desk.EditTCKimlik1, Qt::Key_Tab);  // left: the patient is looked up
    // Typed after the look-up, which fills in the name boxes when it finds a patient.
    KutuyaYaz(desk.EditAdi1, adi);
    KutuyaYaz(desk.EditSoyadi1, QStringLiteral("DEMIR "));
    for (auto [c, t] : {std::pair{desk.EditSGKurum1, QStringLiteral("ÜCRETLİ")}, {desk.EditBolum1, QStringLiteral("DAHİLİYE")}, {desk.EditDoktor1, QStringLiteral("DR. ALİ VELİ")}})
      if (const int i = c->findText(t); i >= 0)
        c->setCurrentIndex(i);
    desk.EditTarih1->setText(kTarih.toString(QStringLiteral("dd.MM.yyyy")));
    QString dosya;  // the patient file the new admission asked to complete, by its number
    // The handler is set just for the row that stores something, since a refused entry leads to no
    // patient file. Rejecting the window lets the triggered action return.
    if (!kayitli.isEmpty())
      OnModal([&dosya](QWidget* w) {
        if (auto* f = qobject_cast<TFormKimlikF*>(w))
          dosya = f->cxDBButtonEdit1->text();
        static_cast<QDialog*>(w)->reject();
      });
    desk.ActionYeniProtokol->trigger();
    // Lets work that the action queued run before the results are read.
    QCoreApplication::processEvents();
    // The whole list is compared, so an extra message fails the test as well as a wrong one.
    QCOMPARE(p.Messages, mesaj.isEmpty() ? QStringList{} : QStringList{mesaj});
    // The file opened must be that of the new patient, with the number free of the blanks typed
    // around it.
    QCOMPARE(dosya, kayitli.isEmpty() ? QString() : kYeniTc);
    QCOMPARE(m_medula.Requests().size(), 0);
    // Leaves out the two patients of init(), so the result is the one just typed. With no such row
    // the value reads as an empty text, which is what the refused rows expect.
    const QString satir = Value(QStringLiteral("select TCKIMLIK || '|' || ADI || '|' || SOYADI from TBL_KIMLIK where REF not in (901, 902)"))
                              .toString();
    QCOMPARE(satir, kayitli);
    QCOMPARE(Count(QStringLiteral("TBL_HSTKABUL")), kayitli.isEmpty() ? 0 : 1);
    if (!kayitli.isEmpty())
      QCOMPARE(Value(QStringLiteral("select MEDULA_TCKIMLIK from TBL_HSTKABUL")).toString(), kYeniTc);
  }
  // Fills the desk with valid choices first and spoils one box last, so the message can have just
  // one cause.
  void badInputAtTheDesk()
  {
    QFETCH(QString, kutu);
    QFETCH(QString, yazilan);
    QFETCH(QString, mesaj);
    // A picture of four tables as text, taken before and after. It catches changed values as well
    // as added rows, which a count would miss.
    auto rows = [this] {
      return TabloSatirlari(m_dm->AppConnection, {QStringLiteral("TBL_HSTKABUL"), QStringLiteral("TBL_KIMLIK"),
                                                  QStringLiteral("TBL_ALINAN_HIZMET"), QStringLiteral("TBL_CHISLEM")});
    };
    const QString once = rows();
    TFakePrompter p;
    TFormBankoF desk;
    desk.show();
    // The MEDULA layout has to be in use, because this is the case where a provision could be
    // asked for.
    QVERIFY(desk.MedulaDuzeni());
    desk.EditTCKimlik1->setText(kKayitliTc);
    // The look-up is called directly here, so the test does not need an active window to move the
    // focus.
    desk.HastaBilgileriniGetir();
    QCOMPARE(desk.EditAdi1->text(), QStringLiteral("MEHMET"));
    for (auto [c, t] : {std::pair{desk.EditSGKurum1, QStringLiteral("SGK")}, {desk.EditBolum1, QStringLiteral("DAHİLİYE")}, {desk.EditDoktor1, QStringLiteral("DR. ALİ VELİ")}})
      if (const int i = c->findText(t); i >= 0)
        c->setCurrentIndex(i);
    desk.EditTarih1->setText(kTarih.toString(QStringLiteral("dd.MM.yyyy")));
    auto* e = desk.findChild<QLineEdit*>(kutu);
    QVERIFY(e);
    KutuyaYaz(e, yazilan);
    desk.ActionYeniProtokol->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(p.Messages, QStringList{QStringLiteral("error: ") + mesaj});
    QCOMPARE(m_medula.Requests().size(), 0);
    QCOMPARE(rows(), once);
    // The single tab is the desk's own; an admission would have opened a second one.
    QCOMPARE(desk.cxPageControl1->count(), 1);
  }

  // Cash patients on file, no MEDULA call, one after the other on one desk: the action and
  // the admission's panel it opens run the statements their steps need, and store the same
  // admission and history row.
  void cashPatientStatements()
  {
    // With phone and address on file the admission's panel has nothing to ask for, so no message
    // and no patient file interrupt the run.
    Exec(QStringLiteral("update TBL_KIMLIK set CEPTEL = '(532) 111 22 33', EVADR1 = 'KIZILAY'"));
    // Taken after the update above, so the comparison at the end shows whether the admissions
    // touched the patients.
    const QString once = TabloSatirlari(m_dm->AppConnection, {QStringLiteral("TBL_KIMLIK")});
    TFakePrompter p;
    TFormBankoF desk;
    desk.show();
    desk.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&desk));
    int sekmeler = 1;
    // The second round runs on a desk where one admission is already open, so a statement repeated
    // on behalf of the earlier tab would show up in the counts.
    for (const auto& [tc, hasta, adi, sekme] : {std::tuple{kKayitliTc, kHasta, "MEHMET", "MEHM..KAYA"},
                                                std::tuple{kKayitliTc2, 902, "ZEYNEP", "ZEYN..ARSL"}}) {
      KutuyaYaz(desk.EditTCKimlik1, tc);
      QTest::keyClick(desk.EditTCKimlik1, Qt::Key_Tab);  // left: the patient is looked up
      QCOMPARE(desk.EditAdi1->text(), QString::fromUtf8(adi));
      for (auto [c, t] : {std::pair{desk.EditSGKurum1, QStringLiteral("ÜCRETLİ")}, {desk.EditBolum1, QStringLiteral("DAHİLİYE")}, {desk.EditDoktor1, QStringLiteral("DR. ALİ VELİ")}}) {
        const int i = c->findText(t, Qt::MatchStartsWith);
        QVERIFY2(i >= 0, qPrintable(t));
        c->setCurrentIndex(i);
      }
      KutuyaYaz(desk.EditTarih1, kTarih.toString(QStringLiteral("dd.MM.yyyy")));
      QStringList sent;
      // Recording starts after the patient look-up, to catch just the action and the panel. It
      // ends before the checks, whose own queries would otherwise be counted, and before the local
      // list goes away.
      m_dm->SetStatementRecorder([&sent](const QString& s) { sent << s; });
      desk.ActionYeniProtokol->trigger();
      QCoreApplication::processEvents();
      m_dm->SetStatementRecorder({});
      QCOMPARE(p.Messages, QStringList{});
      QCOMPARE(m_medula.Requests().size(), 0);
      QCOMPARE(desk.cxPageControl1->count(), ++sekmeler);
      // The action: the past visits, BEGIN, the admission's key, the four rows it names with
      // whether the patient has an appointment that day (none: no appointment to take, none
      // read), the INSERT, its history row, COMMIT. The patient and the social security chosen
      // come from the desk, which read them; the admission row's columns were read as the desk
      // opened.
      const QString hepsi = sent.join(QStringLiteral("\n---\n"));
      // The entry is matched as a whole, and its index plus one is the number of statements up to
      // and including the commit. If there is no commit the index is -1 and the sum 0, which fails
      // the check too. The four named rows and the appointment question share one statement, which
      // brings the total to seven.
      const int eylem = int(sent.indexOf(QStringLiteral("COMMIT WORK"))) + 1;
      QVERIFY2(eylem == 7, qPrintable(hepsi));
      // The panel: the admission, the departments, doctors and social securities of its
      // boxes, the patient with the features shown, the service lines, the emptied service
      // search and the doctor's last register number (given on showing). The tabs not yet
      // shown read nothing.
      QVERIFY2(sent.size() <= 15, qPrintable(hepsi));
      // None of the three kinds may appear: a savepoint, a count, or a select on REF = -1, which
      // reads no row and merely brings the columns.
      QCOMPARE(sent.filter(QStringLiteral("SAVEPOINT")), QStringList{});
      QCOMPARE(sent.filter(QStringLiteral("count(*)"), Qt::CaseInsensitive), QStringList{});
      QCOMPARE(sent.filter(QStringLiteral("REF = -1")), QStringList{});
      // Each look-up once.
      for (const QString& tablo : {QStringLiteral("FROM TBL_BOLUM"), QStringLiteral("FROM TBL_PERSONEL"),
                                   QStringLiteral("FROM TBL_SOSYAL_GUVENCE"), QStringLiteral("FROM TBL_ALINAN_HIZMET")})
        QVERIFY2(sent.mid(eylem).filter(tablo, Qt::CaseInsensitive).size() == 1, qPrintable(tablo + QStringLiteral("\n") + hepsi));
      // The tab is named from the patient the record read.
      QCOMPARE(desk.cxPageControl1->tabText(sekmeler - 1), QString::fromUtf8(sekme));
      // Compares the follow-up number with '' in SQL, where a null would not match, so the empty
      // text itself is checked.
      QCOMPARE(Value(QStringLiteral("select count(*) from TBL_HSTKABUL where KIMLIK_REF = ? and SOS_GUV_REF = ? and BOLUM_REF = 901 "
                                    "and DOKTOR_REF = 901 and TRH = ? and MEDULA_TAKIP_NO = ''"),
                     {hasta, kUcretli, QDateTime(kTarih, QTime(0, 0))})
                   .toInt(),
               1);
      QCOMPARE(Value(QStringLiteral("select count(*) from TBL_CHANGE_LOG where TABLO_ADI = 'TBL_HSTKABUL' and TABLO_REF = "
                                    "(select REF from TBL_HSTKABUL where KIMLIK_REF = ?)"),
                     {hasta})
                   .toInt(),
               1);
    }
    QCOMPARE(TabloSatirlari(m_dm->AppConnection, {QStringLiteral("TBL_KIMLIK")}), once);
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_HSTKABUL")).toInt(), 2);
  }

  // One desk's action, step after step: each starts on empty rows read once (a refused step
  // between them leaves nothing behind), and stores its own patient and admission.
  void stepsOnOneDesk()
  {
    // One action object serves the three steps, unlike the other tests, which make a new one.
    // Anything it keeps from an earlier call would show in the next step.
    QWidget desk;
    TYeniProtokol action(&desk, m_dm.get());
    struct TAdim {
      QString tc, adi;
      int sosGuv;
      QString mesaj;
    };
    // The middle step names social security 999, which no row has, and is refused between two
    // steps that succeed.
    const TAdim adimlar[] = {{kYeniTc, QStringLiteral("AYŞE"), kUcretli, QString()},
                             {YeniprotokolTc(423456781), QStringLiteral("ALİ"), 999, QStringLiteral("Sosyal güvence bulunamadı!")},
                             {YeniprotokolTc(523456781), QStringLiteral("CAN"), kUcretli, QString()}};
    int kabul = 0;
    // Taken by reference, since the first step is recognised further down by its address.
    for (const TAdim& a : adimlar) {
      TBankoGirdi g = Girdi();
      g.TCKimlik = a.tc;
      g.Adi = a.adi;
      g.SosGuvRef = a.sosGuv;
      TFakePrompter p;
      QStringList sent;
      m_dm->SetStatementRecorder([&sent](const QString& s) { sent << s; });
      const bool stored = action.Calistir(g, TYeniProtokolTuru::Provizyonlu);
      m_dm->SetStatementRecorder({});
      QCOMPARE(stored, a.mesaj.isEmpty());
      QCOMPARE(p.Messages, a.mesaj.isEmpty() ? QStringList{} : QStringList{QStringLiteral("error: ") + a.mesaj});
      // The first step may read the empty rows to learn their columns; the later ones have to
      // reuse that and send no such select, also after the refusal.
      if (&a != &adimlar[0])
        QCOMPARE(sent.filter(QStringLiteral("REF = -1")), QStringList{});
      // Joins on both reported keys, so a result comes back just when the new admission really
      // belongs to the new patient.
      if (stored)
        QCOMPARE(Value(QStringLiteral("select K.ADI || ' ' || K.SOYADI || ' ' || H.SOS_GUV_REF from TBL_HSTKABUL H "
                                      "join TBL_KIMLIK K on K.REF = H.KIMLIK_REF where H.REF = ? and K.REF = ?"),
                       {action.YeniHstKabulRef, action.YeniKimlikRef})
                     .toString(),
                 a.adi + QStringLiteral(" YILMAZ ") + QString::number(kUcretli));
      kabul += stored ? 1 : 0;
      QCOMPARE(Count(QStringLiteral("TBL_HSTKABUL")), kabul);
      // The refused step must not leave its patient behind either.
      QCOMPARE(Value(QStringLiteral("select count(*) from TBL_KIMLIK where TCKIMLIK = ?"), {a.tc}).toInt(), stored ? 1 : 0);
    }
  }

  // Names the stored request that each variant is compared with. Those texts contain values from
  // Girdi() and the facility code, so a change there calls for new golden files.
  void wire_data()
  {
    QTest::addColumn<int>("tur");
    QTest::addColumn<bool>("tarihler");
    QTest::addColumn<QString>("golden");
    QTest::newRow("hastaKabul") << int(TYeniProtokolTuru::Provizyonlu) << false << "hastaKabul_request.xml";
    QTest::newRow("hastaKabul with dates") << int(TYeniProtokolTuru::Provizyonlu) << true << "hastaKabul_tarihli_request.xml";
    QTest::newRow("hastaKabulKimlikDogrulama") << int(TYeniProtokolTuru::KDS) << false
                                               << "hastaKabulKimlikDogrulama_request.xml";
  }
  void wire()
  {
    QFETCH(int, tur);
    QFETCH(bool, tarihler);
    QFETCH(QString, golden);
    TBankoGirdi g = Girdi();
    g.TCKimlik = kKayitliTc;
    // Fills the optional fields together, so one file covers their form and order; the other two
    // rows cover the request with these fields left as they were.
    if (tarihler) {
      g.YenidoganDTrh = QDate(2026, 12, 5);
      g.YenidoganSira = 2;
      g.VakaTrh = QDate(2026, 12, 1);
      g.EskiTakipNo = QStringLiteral("ESKI1");
      g.YKSevkEdenTesis = QStringLiteral("11069900");
      g.YDisiYardimHakkiID = QStringLiteral("55");
      g.PlakaNo = QStringLiteral("34 ABC 12");
      g.YakinlikKodu = QStringLiteral("2");
      g.IstisnaiHal = QStringLiteral("3");
    }
    TFakePrompter p;
    QWidget desk;
    TYeniProtokol action(&desk, m_dm.get());
    QVERIFY2(action.Calistir(g, TYeniProtokolTuru(tur)), qPrintable(p.Last()));
    QCOMPARE(m_medula.Requests().size(), 1);
    SOAP_GOLDEN(golden, m_medula.Requests()[0].body);
  }

  // Request and answer in the log: headings, line breaks, no password; kept after a rollback.
  void log()
  {
    // A refused provision is chosen because its transaction is rolled back: the two log entries
    // have to be there although no admission is.
    Cevapla({QStringLiteral("1234")});
    TFakePrompter p;
    QWidget desk;
    TYeniProtokol action(&desk, m_dm.get());
    TBankoGirdi g = Girdi();
    g.TCKimlik = kKayitliTc;
    QVERIFY(!action.Calistir(g, TYeniProtokolTuru::Provizyonlu));
    QCOMPARE(Count(QStringLiteral("TBL_HSTKABUL")), 0);
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("select SIL_ICERIK from TBL_CHANGE_LOG where TABLO_ADI = 'PROVIZYON_LOG' order by REF"));
    QStringList rows;
    while (q.next())
      rows << q.value(0).toString().mid(10);  // after the time and two blanks
    // Checked before the two entries are taken by index. A repeated call would also show here,
    // with more than two rows.
    QCOMPARE(rows.size(), 2);
    const QString request = rows[0], answer = rows[1];
    QVERIFY2(request.startsWith(QStringLiteral("GÖNDERİLEN XML KODLARI\r\r<")), qPrintable(request.left(40)));
    // The request as written (the writer ends it with a line feed), then the final CR.
    QVERIFY(request.endsWith(QStringLiteral("</SOAP-ENV:Envelope>\n\r\r\n")));
    // Where one element ends and the next begins, the log puts a lone carriage return between
    // them; the checks below make sure no pair was missed and no line feed was used.
    QVERIFY(request.contains(QStringLiteral("<hastaTCKimlikNo>") + kKayitliTc + QStringLiteral("</hastaTCKimlikNo>\r<")));
    QVERIFY(!request.contains(QStringLiteral("><")));
    QVERIFY(!request.contains(QStringLiteral("\n<")));
    // The halves are looked for separately because the ampersand between them may be written in
    // escaped form.
    QVERIFY(!request.contains(QStringLiteral("şifre")) && !request.contains(QStringLiteral("gizli")));
    // The element's name stays in the log, so the entry shows that a password was sent, without
    // its value.
    QVERIFY(request.contains(QStringLiteral("Password")));
    QVERIFY2(answer.startsWith(QStringLiteral("CEVAP OLARAK GELEN XML KODLARI\r\n\r\n<")), qPrintable(answer.left(40)));
    QVERIFY(answer.endsWith(QStringLiteral(">\r\n\r\n")));
    QVERIFY(answer.contains(QStringLiteral("<sonucKodu>1234</sonucKodu>\r<sonucMesaji>")));
    QVERIFY(!answer.contains(QStringLiteral("><")));
  }

  // Two desks on two connections: the second one stores its admission while the first one
  // waits for MEDULA; both are stored and each history row names its own admission.
  void twoDesks()
  {
    // A second data module gives the second desk its own connection, and with it its own
    // transaction.
    auto dm2 = ListTestDM(QStringLiteral("test_yeniprotokol"));
    // The answers are held back, so that the timer set at 50 ms below fires while the first desk
    // is still waiting.
    for (const QString& op : {QStringLiteral("hastaKabul"), QStringLiteral("hastaKabulKimlikDogrulama")})
      m_medula.Answer(op, Cevap(op, QStringLiteral("ok"), 1), 300);
    // The usual sink would replace the delayed answer with an immediate one at the first request,
    // so a plain one takes its place for this test.
    Soap::SetLogSink([this](const QString& kind, const QString& text) { m_dm->LogEkle(kind, text); });
    TFakePrompter p;
    QWidget desk1, desk2;
    TYeniProtokol a(&desk1, m_dm.get()), b(&desk2, dm2.get());
    TBankoGirdi g1 = Girdi(), g2 = Girdi();
    g1.TCKimlik = kKayitliTc;
    g2.TCKimlik = kKayitliTc2;
    bool second = false;
    // Both desks run on one thread. The first call has to keep the event loop going while it
    // waits; the timer then runs the second call inside it, and that one finishes before the first
    // goes on.
    QTimer::singleShot(50, [&] { second = b.Calistir(g2, TYeniProtokolTuru::Provizyonlu); });
    const bool first = a.Calistir(g1, TYeniProtokolTuru::Provizyonlu);
    // Put back before the checks, because a failed check leaves the function and the later tests
    // need the scripted answers.
    Soap::SetLogSink([this](const QString& kind, const QString& text) {
      if (text.startsWith(Soap::RequestHeading()))
        SiradakiCevap();
      m_dm->LogEkle(kind, text);
    });
    QVERIFY2(first && second, qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(m_medula.Requests().size(), 2);
    QVERIFY(a.YeniHstKabulRef != b.YeniHstKabulRef);
    QCOMPARE(Value(QStringLiteral("select KIMLIK_REF from TBL_HSTKABUL where REF = ?"), {a.YeniHstKabulRef}).toInt(), kHasta);
    QCOMPARE(Value(QStringLiteral("select KIMLIK_REF from TBL_HSTKABUL where REF = ?"), {b.YeniHstKabulRef}).toInt(), kHasta2);
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("select TABLO_REF from TBL_CHANGE_LOG where TABLO_ADI = 'TBL_HSTKABUL' order by TABLO_REF"));
    QList<int> logged;
    while (q.next())
      logged << q.value(0).toInt();
    // Either desk may have drawn the lower key, so the keys are sorted to match the order of the
    // query.
    QList<int> keys{a.YeniHstKabulRef, b.YeniHstKabulRef};
    std::sort(keys.begin(), keys.end());
    QCOMPARE(logged, keys);
  }

  // Two desks filing the same new patient at once: the second one waits for the first one's
  // transaction, then is told the number is on file; the patient is filed once.
  void twoDesksOneNewPatient()
  {
    auto dm2 = ListTestDM(QStringLiteral("test_yeniprotokol"));
    // Both desks share this thread. Without a limit the second insert would wait for a commit that
    // cannot come, and the test would hang.
    dm2->AppConnection.Exec(QStringLiteral("SET lock_timeout = '300ms'"));  // a wait the test sees end
    // Files the patient through the given data module and returns the error's text, or an empty
    // text when the row was stored.
    const auto dosyala = [](TDM& dm) -> QString {
      // No patient has the key -1, so this opens an empty set that still has the table's columns
      // to append to.
      auto q = dm.CloneQueryWithSQL(dm.Kimlik, QStringLiteral("select * from TBL_KIMLIK where REF = -1"));
      q->Open();
      q->Append();
      // The key is drawn anew on each call, so the rows clash on the identity number alone.
      for (auto [alan, deger] : {std::pair<const char*, QVariant>{"REF", dm.GetREF(QStringLiteral("TBL_KIMLIK"))},
                                 {"TCKIMLIK", kYeniTc},
                                 {"ADI", QStringLiteral("AYŞE")},
                                 {"SOYADI", QStringLiteral("YILMAZ")},
                                 {"SOS_GUV_REF", kSgk},
                                 {"EMEKLI", 1}})
        q->FieldByName(QLatin1String(alan)).SetValue(deger);
      try {
        q->Post();
      } catch (const EKorError& e) {
        // Drops the row that failed to post, so the query is not left in the middle of an insert.
        q->Cancel();
        return e.Message();
      }
      return {};
    };
    // The first desk's row stays uncommitted while the second one tries, which is the moment the
    // test is about.
    m_dm->StartTransaction();
    QCOMPARE(dosyala(*m_dm), QString());
    // Just any error is expected here, since its text belongs to the time-out and not to the
    // duplicate number.
    QVERIFY(!dosyala(*dm2).isEmpty());  // waited for the first desk (here until its time-out)
    m_dm->CommitTransaction();
    // The first row is committed now, so there is nothing to wait for and the clerk gets the
    // message about the number already on file.
    QCOMPARE(dosyala(*dm2), QStringLiteral("Bu TC kimlik numarası önceden kayıtlı!"));
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_KIMLIK where TCKIMLIK = ?"), {kYeniTc}).toInt(), 1);
    QCOMPARE(dm2->TransactionCount, 0);
  }
};

// Creates the QApplication that the widgets need. The moc output is included below because the
// class is declared in a source file and not in a header.
QTEST_MAIN(test_yeniprotokol)
#include "test_yeniprotokol.moc"
