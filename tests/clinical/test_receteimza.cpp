// Signed e-prescriptions: the four documents as exact strings, the signer through the
// stand-in program (what it gets, what comes back, a program that never ends or is missing)
// and the list's four signed sendings on the wire against the loopback stand-in; the
// SağlıkNet sending with its header under a fixed clock (the zone is fixed by the build).
#include "TestSql.h"
#include "../webservices/SoapGolden.h"
#include "CurrentParam.h"
#include "DemoData.h"
#include "FakeUser.h"
#include "KayitliEkran.h"
#include "KorCrypt.h"
#include "KorError.h"
#include "QueryG_V11.h"
#include "ReceteG.h"
#include "ReceteImza.h"
#include "ReceteTestVerisi.h"
#include "SoapLog.h"
#include "SnetGuvenlik.h"
#include "SoapStandIn.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>
#include <csignal>

namespace {
const QString kPath = QStringLiteral("/medula/eczane/saglikTesisiReceteIslemleriWS");
const QString kOptikPath = QStringLiteral("/medula/optik/OptikSaglikTesisiReceteIslemleriWS");
// Holds an ampersand and a non-ASCII letter. The log checks look only for the part after the
// ampersand, so they find a leaked password whether or not the ampersand was escaped.
const QString kSifre = QStringLiteral("dr&şifre");
// The signature stands between two marks with other program output before and after it. kImza must
// stay equal to the text between the marks, since the tests expect exactly that part back.
const QByteArray kImzaCiktisi = "Java 1.8 hazir\r\nesignerbase64:TUlJQkl6Q0NBVEdn+/=:esignerbase64\r\nbitti";
const QByteArray kImza = "TUlJQkl6Q0NBVEdn+/=";
const QString kSnetPath = QStringLiteral("/RouterService/Router.svc/ERecete");

// Code 0 leaves the Exception element empty, any other code fills it with hata. The Id and
// ReceteKodu are present in both cases, so a refused answer also carries values that must not
// reach the row.
QByteArray SnetCevap(const QByteArray& kod, const QByteArray& hata = "Reçete hatalı")
{
  return "<ReceteEkleResponse xmlns=\"http://saglik.gov.tr/SaglikNet/ERecete\"><ReceteEkleResult "
         "xmlns:a=\"http://schemas.datacontract.org/2004/07/SaglikNet.Shared.Core.CustomTypes\" "
         "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><a:ErrorCode>" +
         kod + "</a:ErrorCode><a:ErrorList i:nil=\"true\"/>"
               "<a:Exception>" +
         (kod == "0" ? QByteArray() : hata) + "</a:Exception><a:ReturnValue "
                                              "xmlns:b=\"http://schemas.datacontract.org/2004/07/SaglikNet.Shared.Core.Types\"><b:Id>9876543210123</b:Id>"
                                              "<b:ReceteKodu>2K4M9Q</b:ReceteKodu></a:ReturnValue></ReceteEkleResult></ReceteEkleResponse>";
}

// Wraps ic and a result code in the response element of op. ic comes before sonucKodu, and only
// "0000" gets the success message. Starting the expression with a QByteArray is what makes the
// following + operators join text.
QByteArray Cevap(const char* op, const QByteArray& kod, const QByteArray& ic = {})
{
  return QByteArray("<ns2:") + op + "Response xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\"><" + op + "Return>" + ic +
         "<sonucKodu>" + kod + "</sonucKodu><sonucMesaji>" + (kod == "0000" ? "Başarılı" : "Reçete bulunamadı") +
         "</sonucMesaji></" + op + "Return></ns2:" + op + "Response>";
}

// Gives an empty string for a missing file as well as for an empty one. A test that must tell the
// two apart needs another sign, such as the argument count or QFile::exists.
QString Oku(const QString& f)
{
  QFile file(f);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The values are picked for the conversions they go through: the dose "1,5" must come out as 1.5,
// the note needs escaping, and the date must become 05.12.2026. The e-prescription and serial
// numbers are left unset to show what the document holds for a new prescription.
ReceteImza::TRecete Ornek()
{
  ReceteImza::TRecete r;
  r.DoktorBrans = QStringLiteral("1500");
  r.DoktorTcKimlik = QStringLiteral("10000000146");
  r.SertifikaKodu = QStringLiteral("0");
  ReceteImza::TIlac i;
  i.Adet = QStringLiteral("2");
  i.Barkod = QStringLiteral("8699536090115");
  i.Notlar << ReceteImza::TNot{QStringLiteral("Tok & <aç>"), QStringLiteral("99")};
  i.KullanimDoz1 = QStringLiteral("3");
  i.KullanimDoz2 = QStringLiteral("1,5");
  i.KullanimPeriyot = QStringLiteral("1");
  i.KullanimPeriyotBirimi = QStringLiteral("3");
  i.KullanimSekli = QStringLiteral("1");
  r.Ilaclar << i;
  r.Tanilar << QStringLiteral("J45") << QStringLiteral("I10");
  r.ProtokolNo = QStringLiteral("123");
  r.ProvizyonTipi = QStringLiteral("1");
  r.ReceteAltTuru = QStringLiteral("1");
  r.ReceteTarihi = QDateTime(QDate(2026, 12, 5), QTime(10, 0));
  r.ReceteTuru = QStringLiteral("1");
  r.TakipNo = QStringLiteral("1A2B3C4");
  r.TcKimlik = QStringLiteral("10000000146");
  r.TesisKodu = QStringLiteral("11069941");
  return r;
}
}  // namespace

class TestReceteImza : public QObject, TTestSql {
  Q_OBJECT
  QTemporaryDir m_dir;
  QString m_kayit, m_cikti;
  DemoData::TSummary m_sum;
  TSoapStandIn m_medula;
  // Opened once on the last demonstration admission and handed by pointer to each list, so it must
  // outlive them all.
  TKorQuery m_hstKabul;
  int m_doktor = 0;
  // Pairs of kind and text caught by the log sink. init empties it, so a test can compare the
  // exact number of entries it caused.
  QList<QPair<QString, QString>> m_log;

  // Sets what the signer prints from now on. Truncating matters because a shorter text would
  // otherwise keep the tail of the longer one before it.
  void Cikti(const QByteArray& b)
  {
    QFile f(m_cikti);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
  }
  // Replaces the whole settings file in the program folder. An empty argument leaves just the
  // section heading, so a time limit or program path set by an earlier test is gone.
  void Kurulum(const QString& satirlar)
  {
    QFile f(m_dir.filePath(QStringLiteral("TIBROVA_KURULUM.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(("[Kurulum]\n" + satirlar).toUtf8());
  }
  // Without an e-prescription number the row is made in state 0, with one in state 2. These are
  // the same pairs that Durum reports after a deletion and after a successful sending.
  int Recete(int tur, const QString& eNo = {})
  {
    return ReceteTestVerisi::Recete(*m_dm, m_sum.LastAdmissionRef, tur, eNo.isEmpty() ? 0 : 2,
                                    QDateTime(QDate(2026, 12, 5), QTime(0, 0)), eNo);
  }
  // The tip values used here are 1 for a diagnosis, 2 for a drug, 3 for a note on the prescription
  // and 4 for a note on a drug; satirRef ties such a drug note to its drug row. The fixed 1.5 is
  // the dose looked for later in the signed document.
  int Satir(int recete, int tip, int sira, const QString& kod, const QString& ack, const QVariant& durum, int satirRef = 0)
  {
    return ReceteTestVerisi::Satir(*m_dm, recete, tip, sira, kod, ack, durum, satirRef, 1.5);
  }
  QStringList Durumlar(int recete) { return ReceteTestVerisi::Durumlar(*m_dm, recete); }
  // The COALESCE is needed because joining NULL with || makes the whole result NULL. A
  // prescription without a number therefore reads "0|" and not an empty string.
  QString Durum(int ref)
  {
    return Value(QStringLiteral("SELECT MEDULA_DURUM || '|' || COALESCE(ERECETE_NO, '') FROM TBL_RECETE WHERE REF = ?"), {ref})
        .toString();
  }
  // The dataset is set before the list is refreshed, and the row is located only after that. The
  // host is also the Qt parent, so callers declare it before the returned pointer: the list is
  // then destroyed first and leaves its parent, which would otherwise delete it a second time.
  std::unique_ptr<TFormReceteG> Liste(QWidget* host, int recete)
  {
    auto g = std::make_unique<TFormReceteG>(host);
    g->HstKabulDataSet = &m_hstKabul;
    g->ActionTemizleExecute();
    g->LocateRef(recete);
    return g;
  }

private slots:
  // The signer's folder, its environment and the program directory need no database, so they are
  // set up before the database is asked for. The rest depends on order: the server must be started
  // before its addresses are taken, and the demonstration data loaded before its doctor and
  // patient are changed.
  void initTestCase()
  {
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("ESigner")));
    const QString program = m_dir.filePath(QStringLiteral("ESigner/ESigner"));
    QVERIFY(QFile::copy(QStringLiteral(TIBROVA_IMZA_STANDIN), program));
    QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_kayit = m_dir.filePath(QStringLiteral("kayit"));
    m_cikti = m_dir.filePath(QStringLiteral("cikti"));
    qputenv("IMZA_KAYIT", m_kayit.toLocal8Bit());
    qputenv("IMZA_CIKTI", m_cikti.toLocal8Bit());
    CurrentParam.ProgDir = m_dir.path() + QLatin1Char('/');
    TIBROVA_REQUIRE_DB();
    QVERIFY(m_medula.Start());
    m_dm = ListTestDM(QStringLiteral("test_receteimza"));
    m_sum = DemoData::Load(*m_dm);
    m_dm->SyncKeySequences();
    // The doctor is read from the admission itself, so the update below changes the same person
    // that the prescriptions of this admission lead to.
    m_doktor = Value(QStringLiteral("SELECT DOKTOR_REF FROM TBL_HSTKABUL WHERE REF = ?"), {m_sum.LastAdmissionRef}).toInt();
    // The password is stored encrypted, as the program expects to read it. The identity number,
    // branch and certificate code are fixed because they appear in the signed document and a
    // random demonstration value would change it.
    Exec(QStringLiteral("UPDATE TBL_PERSONEL SET TC_KIMLIK = '10000000146', ERECETE_SIFRE = ?, SICILNO = 'T-123', "
                        "SERTIFIKA_KODU = 0, BRANS = '1500' WHERE REF = ?"),
         {EncryptStringHex(kSifre, SettingsPassphrase()), m_doktor});
    Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET MEDULA_TAKIP_NO = '1A2B3C4', DEFTER_KAYIT_NO = 777 WHERE REF = ?"),
         {m_sum.LastAdmissionRef});
    // The patient's identity number is not reset by init. A test that changes it has to put this
    // value back, as snetPasaport does.
    Exec(QStringLiteral("UPDATE TBL_KIMLIK SET TCKIMLIK = '10000000146' WHERE REF = (SELECT KIMLIK_REF FROM TBL_HSTKABUL "
                        "WHERE REF = ?)"),
         {m_sum.LastAdmissionRef});
    CurrentParam.M3_Tesis_Kodu = 11069941;
    CurrentParam.ERecete_ReceteIslemleri = m_medula.Url(kPath);
    CurrentParam.EOptik_ReceteWS = m_medula.Url(kOptikPath);
    m_hstKabul.Connection = &m_dm->AppConnection;
    m_hstKabul.SQL = QStringLiteral("SELECT * FROM TBL_HSTKABUL WHERE REF = :R");
    m_hstKabul.SetParam(QStringLiteral("R"), m_sum.LastAdmissionRef);
    m_hstKabul.Open();
    TFormQueryG_V11::ShiftBasili = [] { return false; };
    // The sink keeps a pointer to this object, which is why cleanupTestCase takes it out again
    // before the object goes away.
    Soap::SetLogSink([this](const QString& kind, const QString& text) { m_log << qMakePair(kind, text); });
  }
  void init()
  {
    // Environment variables last for the whole process, so a waiting signer or an error text asked
    // for by one test would otherwise reach the next.
    qunsetenv("IMZA_BEKLE");
    qunsetenv("IMZA_HATA");
    Kurulum({});
    // Old record files must go, or a test could pass on the arguments of a signing that an earlier
    // test made.
    for (const char* e : {".klasor", ".sayi", ".arg1", ".arg2", ".pid"})
      QFile::remove(m_kayit + QLatin1String(e));
    Cikti(kImzaCiktisi);
    if (m_dm) {
      m_medula.ClearRequests();
      m_log.clear();
      // Rows go before their prescriptions because they point to them through RECETE_REF.
      Exec(QStringLiteral("DELETE FROM TBL_RECETE_SATIR"));
      Exec(QStringLiteral("DELETE FROM TBL_RECETE"));
    }
  }

  // The documents line by line: indentation and trailing blanks kept, no line breaks.
  void belgeler()
  {
    // Each gap is the trailing blank of one line plus the indentation of the next. The first level
    // has 1 + 2 = 3 blanks, the second 1 + 4 = 5, the third 1 + 6 = 7, and the closing root tag
    // just 1. The unset e-prescription number becomes 0, while the unset serial number leaves an
    // empty element.
    const QString giris = ReceteImza::EreceteBilgisi(Ornek());
    QCOMPARE(giris,
             QStringLiteral("<ereceteBilgisi>   <doktorBransKodu>1500</doktorBransKodu>   "
                            "<doktorTcKimlikNo>10000000146</doktorTcKimlikNo>   <doktorSertifikaKodu>0</doktorSertifikaKodu>   "
                            "<ereceteIlacBilgisi>     <adet>2</adet>     <barkod>8699536090115</barkod>     "
                            "<ereceteIlacAciklamaBilgisi>       <aciklama>Tok &amp; &lt;aç&gt;</aciklama>       "
                            "<aciklamaTuru>99</aciklamaTuru>     </ereceteIlacAciklamaBilgisi>     "
                            "<kullanimDoz1>3</kullanimDoz1>     <kullanimDoz2>1.5</kullanimDoz2>     "
                            "<kullanimPeriyot>1</kullanimPeriyot>     <kullanimPeriyotBirimi>3</kullanimPeriyotBirimi>     "
                            "<kullanimSekli>1</kullanimSekli>   </ereceteIlacBilgisi>   <ereceteNo>0</ereceteNo>   "
                            "<ereceteTaniBilgisi>     <taniKodu>J45</taniKodu>   </ereceteTaniBilgisi>   "
                            "<ereceteTaniBilgisi>     <taniKodu>I10</taniKodu>   </ereceteTaniBilgisi>   "
                            "<protokolNo>123</protokolNo>   <provizyonTipi>1</provizyonTipi>   "
                            "<receteAltTuru>1</receteAltTuru>   <receteTarihi>05.12.2026</receteTarihi>   "
                            "<receteTuru>1</receteTuru>   <seriNo></seriNo>   <takipNo>1A2B3C4</takipNo>   "
                            "<tcKimlikNo>10000000146</tcKimlikNo>   <tesisKodu>11069941</tesisKodu> </ereceteBilgisi> "));
    const QString t = QStringLiteral("11069941"), d = QStringLiteral("10000000146"), n = QStringLiteral("3A7K9PX");
    // The three later documents indent differently from the first: 1 + 3 = 4 blanks at the first
    // level and 1 + 7 = 8 at the second. A signature covers the exact text, so the difference has
    // to be kept.
    QCOMPARE(ReceteImza::SilBilgisi(t, d, n),
             QStringLiteral("<imzaliEreceteSilBilgisi>    <tesisKodu>11069941</tesisKodu>    "
                            "<doktorTcKimlikNo>10000000146</doktorTcKimlikNo>    <ereceteNo>3A7K9PX</ereceteNo> "
                            "</imzaliEreceteSilBilgisi> "));
    // Each diagnosis gets a block of its own, in the order of the list.
    QCOMPARE(ReceteImza::TaniBilgisi(t, d, n, {QStringLiteral("J45"), QStringLiteral("I10")}),
             QStringLiteral("<imzaliEreceteTaniBilgisi>    <tesisKodu>11069941</tesisKodu>    "
                            "<doktorTcKimlikNo>10000000146</doktorTcKimlikNo>    <ereceteNo>3A7K9PX</ereceteNo>    "
                            "<ereceteTaniBilgisi>        <taniKodu>J45</taniKodu>    </ereceteTaniBilgisi>    "
                            "<ereceteTaniBilgisi>        <taniKodu>I10</taniKodu>    </ereceteTaniBilgisi> "
                            "</imzaliEreceteTaniBilgisi> "));
    // The line break inside the note is dropped and no blank takes its place, so "A" and "B" come
    // out as "AB". Escaping of the other characters still applies.
    QCOMPARE(ReceteImza::AciklamaBilgisi(t, d, n, {{QStringLiteral("A\r\nB & <C>"), QStringLiteral("1")}}),
             QStringLiteral("<imzaliEreceteAciklamaBilgisi>    <tesisKodu>11069941</tesisKodu>    "
                            "<doktorTcKimlikNo>10000000146</doktorTcKimlikNo>    <ereceteNo>3A7K9PX</ereceteNo>    "
                            "<ereceteAciklamaBilgisi>        <aciklama>AB &amp; &lt;C&gt;</aciklama>        "
                            "<aciklamaTuru>1</aciklamaTuru>    </ereceteAciklamaBilgisi> </imzaliEreceteAciklamaBilgisi> "));
  }

  // The signer gets the one-line document and an empty text in its own folder; its output
  // and errors are read together; exactly the signature comes back.
  void imzala_data()
  {
    QTest::addColumn<QByteArray>("cikti");
    QTest::addColumn<QByteArray>("hataKanali");
    QTest::addColumn<QString>("imza");
    QTest::addColumn<QString>("hata");
    QTest::newRow("işaretler") << kImzaCiktisi << QByteArray() << QString::fromLatin1(kImza) << QString();
    // The opening mark comes on the error channel and the closing one on the output. The signature
    // is found only if both are joined with the errors first: "uyarı esignerbase64:" followed by
    // "QUJD:esignerbase64 son" gives QUJD.
    QTest::newRow("hata kanalında") << QByteArray("QUJD:esignerbase64 son") << QByteArray("uyarı esignerbase64:")
                                    << QStringLiteral("QUJD") << QString();
    // Without the opening mark the whole output is taken as the reason and becomes the end of the
    // message.
    QTest::newRow("açılış yok") << QByteArray("Sertifika bulunamadı") << QByteArray() << QString()
                                << QStringLiteral("İmza atılırken hata oluştu: Sertifika bulunamadı");
    // With the opening mark present but no closing one, the result is an empty signature and no
    // exception.
    QTest::newRow("kapanış yok") << QByteArray("x esignerbase64:QUJD") << QByteArray() << QString() << QString();
  }
  void imzala()
  {
    QFETCH(QByteArray, cikti);
    QFETCH(QByteArray, hataKanali);
    QFETCH(QString, imza);
    QFETCH(QString, hata);
    Cikti(cikti);
    if (!hataKanali.isEmpty())
      qputenv("IMZA_HATA", hataKanali);
    // Both start empty and both are compared afterwards. A row that expects a signature thus also
    // proves that no error was raised, and a row that expects an error proves that nothing was
    // returned.
    QString sonuc, mesaj;
    try {
      sonuc = ReceteImza::ReceteImzala(QStringLiteral("<a> \r\n  <b>&amp;</b> \n</a> "));
    } catch (const EKorError& e) {
      mesaj = e.Message();
    }
    QCOMPARE(mesaj, hata);
    QCOMPARE(sonuc, imza);
    // The count is what proves that the empty second argument was really passed, as reading .arg2
    // gives an empty string even when the file does not exist.
    QCOMPARE(Oku(m_kayit + QStringLiteral(".sayi")).trimmed(), QStringLiteral("2"));
    // Only the line break characters are removed. The blank before the first break and the two
    // after it remain as three, and the existing &amp; is neither decoded nor escaped again.
    QCOMPARE(Oku(m_kayit + QStringLiteral(".arg1")), QStringLiteral("<a>   <b>&amp;</b> </a> "));
    QCOMPARE(Oku(m_kayit + QStringLiteral(".arg2")), QString());
    // Canonical paths are compared because the temporary directory may be reached through a
    // symbolic link, which would make two names of the same folder differ.
    QCOMPARE(QDir(Oku(m_kayit + QStringLiteral(".klasor")).trimmed()).canonicalPath(),
             QDir(m_dir.filePath(QStringLiteral("ESigner"))).canonicalPath());
  }

  // A program that never ends is stopped at the time limit of the installation; a missing
  // one gives the message with an empty output.
  void zamanAsimiVeEksikProgram()
  {
    Kurulum(QStringLiteral("ImzaZamanAsimi=1\n"));
    qputenv("IMZA_BEKLE", "1");
    QString mesaj;
    try {
      ReceteImza::ReceteImzala(QStringLiteral("<a/>"));
    } catch (const EKorError& e) {
      mesaj = e.Message();
    }
    // Compared outside the catch block, so a call that returns without an error fails here on the
    // empty text.
    QCOMPARE(mesaj, QStringLiteral("İmza atılırken hata oluştu: İmza programı zamanında yanıt vermedi."));
    const int pid = Oku(m_kayit + QStringLiteral(".pid")).trimmed().toInt();
    // Must be checked before kill: a pid of 0, which an unreadable file would give, addresses the
    // test's own process group.
    QVERIFY(pid > 0);
    // Signal 0 sends nothing and only asks whether the process exists. The check is repeated for a
    // while because the process may vanish a little after the error has been raised.
    QTRY_VERIFY(::kill(pid, 0) != 0);

    // Writing the file anew also drops the time limit of 1 from above. The path leads into a
    // folder that was never made, so no program can be started.
    Kurulum(QStringLiteral("ImzaProgrami=") + m_dir.filePath(QStringLiteral("yok/ESigner")) + QLatin1Char('\n'));
    try {
      ReceteImza::ReceteImzala(QStringLiteral("<a/>"));
      QFAIL("signed without a program");
    } catch (const EKorError& e) {
      QCOMPARE(e.Message(), QStringLiteral("İmza atılırken hata oluştu: "));
    }
  }

  // The four signed sendings walked from the "İmzalı Gnd." button and its drop-down, on the
  // wire; the request carries exactly the signature.
  void imzaliGonderimler()
  {
    // Collects the messages with "info: " or "error: " in front. Questions are answered from its
    // Answers, which must be filled before the action that asks.
    TFakePrompter said;
    const int r = Recete(1);
    // This diagnosis is already in state 5 before the first sending. After it all three rows must
    // read 5, whatever state they began in.
    Satir(r, 1, 1, QStringLiteral("J45"), QStringLiteral("Astım"), 5);
    // The reference is kept because the note below belongs to this drug and not to the
    // prescription as a whole.
    const int ilac = Satir(r, 2, 1, QStringLiteral("8699536090115"), QStringLiteral("PAROL 500 MG"), 1);
    Satir(r, 4, 1, {}, QStringLiteral("Tok & <karnına>"), 1, ilac);
    QWidget visit;
    visit.setObjectName(QStringLiteral("FormHastaM3F1"));
    auto g = Liste(&visit, r);
    // The list has to be visible on screen for the simulated mouse click on its button to arrive.
    QVERIFY(Goster(g.get()));
    QVERIFY(ReceteTestVerisi::SatiraGit(*g, r));
    // The cast to a tool button is needed for the drop-down, from which the other three sendings
    // are picked further down.
    auto* imzali = qobject_cast<QToolButton*>(ActionDugmesi(*g, g->ActionMedulaImzaliGonder));
    QVERIFY(imzali);
    // The answer is prepared before the click because signing, sending and storing all happen
    // inside it.
    m_medula.Answer(QStringLiteral("imzaliEreceteGiris"),
                    Cevap("imzaliEreceteGiris", "0000", "<ereceteDVO><ereceteNo>3A7K9PX</ereceteNo></ereceteDVO>"));
    QTest::mouseClick(imzali, Qt::LeftButton);
    QCOMPARE(said.Last(), QStringLiteral("info: Reçete medulaya gönderildi!"));
    QCOMPARE(Durum(r), QStringLiteral("2|3A7K9PX"));
    QCOMPARE(Durumlar(r), QStringList(3, QStringLiteral("5")));
    QVERIFY(Oku(m_kayit + QStringLiteral(".arg1")).contains(QStringLiteral("<aciklama>Tok &amp; &lt;karnına&gt;</aciklama>")));
    QVERIFY(Oku(m_kayit + QStringLiteral(".arg1")).contains(QStringLiteral("<kullanimDoz2>1.5</kullanimDoz2> ")));
    // Requests add up during this test, so the four sendings are found at 0, 1, 2 and 3 in the
    // order they are made.
    SOAP_GOLDEN(QStringLiteral("imzaliEreceteGiris_request.xml"), m_medula.Requests().at(0).body);

    // Later diagnoses and notes: only the pending ones are written and marked.
    Satir(r, 1, 2, QStringLiteral("I10"), QStringLiteral("Hipertansiyon"), 1);
    // Its state is NULL, not 1, so it is not pending. It stays out of the message, which names
    // only I10, and shows up as -1 in the list of states below.
    Satir(r, 1, 3, QStringLiteral("E11"), QStringLiteral("Diyabet"), QVariant());
    Satir(r, 3, 1, {}, QStringLiteral("Kontrole gelsin"), 1);
    m_medula.Answer(QStringLiteral("imzaliEreceteTaniEkle"), Cevap("imzaliEreceteTaniEkle", "0000"));
    QVERIFY(ReceteTestVerisi::MenudenSec(imzali, QStringLiteral("İmzalı Ek Tanı Gönder")));
    QCOMPARE(said.Last(), QStringLiteral("info: I10 tanıları medulaya gönderildi!"));
    QVERIFY(Oku(m_kayit + QStringLiteral(".arg1")).startsWith(QStringLiteral("<imzaliEreceteTaniBilgisi>    <tesisKodu>")));
    SOAP_GOLDEN(QStringLiteral("imzaliEreceteTaniEkle_request.xml"), m_medula.Requests().at(1).body);
    // A note has no code, so the message names it by its row reference, which the database gave
    // and the test has to look up.
    const int not_ = Value(QStringLiteral("SELECT REF FROM TBL_RECETE_SATIR WHERE RECETE_REF = ? AND TIP = 3"), {r}).toInt();
    m_medula.Answer(QStringLiteral("imzaliEreceteAciklamaEkle"), Cevap("imzaliEreceteAciklamaEkle", "0000"));
    QVERIFY(ReceteTestVerisi::MenudenSec(imzali, QStringLiteral("İmzalı Ek Açıklama Gönder")));
    QCOMPARE(said.Last(), QStringLiteral("info: %1 açıklamaları medulaya gönderildi!").arg(not_));
    SOAP_GOLDEN(QStringLiteral("imzaliEreceteAciklamaEkle_request.xml"), m_medula.Requests().at(2).body);
    // The states come ordered by type and then by number: J45, I10 and E11, then the drug, the
    // prescription note and the drug note. Only E11, which was never pending, is not 5.
    QCOMPARE(Durumlar(r), (QStringList{QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("-1"), QStringLiteral("5"),
                                       QStringLiteral("5"), QStringLiteral("5")}));

    said.Answers << 1;
    m_medula.Answer(QStringLiteral("imzaliEreceteSil"), Cevap("imzaliEreceteSil", "0000"));
    QVERIFY(ReceteTestVerisi::MenudenSec(imzali, QStringLiteral("İmzalı Medul.Sil")));
    QCOMPARE(said.Last(), QStringLiteral("info: Reçete meduladan silindi!"));
    // The deletion sets the state back to 0 and also clears the stored e-prescription number.
    QCOMPARE(Durum(r), QStringLiteral("0|"));
    SOAP_GOLDEN(QStringLiteral("imzaliEreceteSil_request.xml"), m_medula.Requests().at(3).body);
    QVERIFY(Oku(m_kayit + QStringLiteral(".arg1")).startsWith(QStringLiteral("<imzaliEreceteSilBilgisi>    <tesisKodu>")));
    for (const auto& rq : m_medula.Requests())
      QVERIFY(rq.body.contains("<imzali") && rq.body.contains(kImza));
    // Four sendings with two log entries each make 8.
    QCOMPARE(m_log.size(), 8);
    for (const auto& [kind, text] : m_log) {
      QCOMPARE(kind, QStringLiteral("ERECETE_LOG"));
      QVERIFY(!text.contains(QStringLiteral("şifre")));
    }
  }

  // "İmzalı Ek Tanı Gönder" with J45 and I10 pending marks both; without a pending note
  // nothing is signed; a failed signing sends and writes nothing.
  void akislar()
  {
    TFakePrompter said;
    // Later diagnoses are added to a prescription MEDULA already knows, so this one starts with a
    // number.
    const int r = Recete(1, QStringLiteral("3A7K9PX"));
    Satir(r, 1, 1, QStringLiteral("J45"), QStringLiteral("Astım"), 1);
    Satir(r, 1, 2, QStringLiteral("I10"), QStringLiteral("Hipertansiyon"), 1);
    QWidget visit;
    visit.setObjectName(QStringLiteral("FormHastaM3F1"));
    auto g = Liste(&visit, r);
    // This text has no opening mark, so signing raises an error before anything can be sent.
    Cikti("İmza kartı takılı değil");
    g->ActionMedulaEktaniImza->trigger();
    QCOMPARE(said.Last(), QStringLiteral("error: İmza atılırken hata oluştu: İmza kartı takılı değil"));
    QCOMPARE(m_medula.Requests().size(), 0);
    QCOMPARE(Durumlar(r), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
    // init runs only between tests, so the working output has to be restored by hand here.
    Cikti(kImzaCiktisi);
    m_medula.Answer(QStringLiteral("imzaliEreceteTaniEkle"), Cevap("imzaliEreceteTaniEkle", "0000"));
    g->ActionMedulaEktaniImza->trigger();
    QCOMPARE(said.Last(), QStringLiteral("info: J45, I10 tanıları medulaya gönderildi!"));
    QCOMPARE(Durumlar(r), (QStringList{QStringLiteral("5"), QStringLiteral("5")}));

    // The earlier signing left this file behind. Once it is removed, its absence after the next
    // action proves that the signer was not started at all.
    QFile::remove(m_kayit + QStringLiteral(".arg1"));
    g->ActionMedulaEkAciklamaiImza->trigger();
    QCOMPARE(said.Last(), QStringLiteral("error: Gönderilecek açıklama bulunamadı!"));
    QVERIFY(!QFile::exists(m_kayit + QStringLiteral(".arg1")));
    QCOMPARE(m_medula.Requests().size(), 1);
  }

  // MEDULA has taken the later diagnoses or notes but a row cannot be marked: none is marked
  // (they are one write), and the message names the e-prescription they went to.
  void ekGonderimKayitHatasi_data()
  {
    QTest::addColumn<bool>("tani");
    QTest::newRow("İmzalı Ek Tanı Gönder") << true;
    QTest::newRow("İmzalı Ek Açıklama Gönder") << false;
  }
  void ekGonderimKayitHatasi()
  {
    QFETCH(bool, tani);
    TFakePrompter said;
    const int r = Recete(1, QStringLiteral("3A7K9PX"));
    const int tip = tani ? 1 : 3;
    Satir(r, tip, 1, tani ? QStringLiteral("J45") : QString(), QStringLiteral("BİRİNCİ"), 1);
    Satir(r, tip, 2, tani ? QStringLiteral("I10") : QString(), QStringLiteral("İKİNCİ"), 1);
    // Only the second row is refused. The first update therefore goes through before the failure,
    // and would remain as 5 if the two rows were not written in one transaction.
    Exec(QStringLiteral("CREATE FUNCTION test_ikinci_reddet() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$BEGIN IF NEW.SIRA = 2 THEN RAISE EXCEPTION 'satir yazilamadi'; END IF; RETURN NEW; END$$"));
    // The trigger acts on updates alone and is made after the rows are inserted, so it touches
    // nothing but the marking.
    Exec(QStringLiteral("CREATE TRIGGER test_ikinci_reddet BEFORE UPDATE ON TBL_RECETE_SATIR "
                        "FOR EACH ROW EXECUTE FUNCTION test_ikinci_reddet()"));
    // Runs even when a failed check leaves the test early; otherwise the trigger would disturb the
    // tests that follow. The trigger is dropped first because PostgreSQL refuses to drop a
    // function that a trigger still uses.
    const auto temizle = qScopeGuard([this] {
      Exec(QStringLiteral("DROP TRIGGER test_ikinci_reddet ON TBL_RECETE_SATIR"));
      Exec(QStringLiteral("DROP FUNCTION test_ikinci_reddet()"));
    });
    QWidget visit;
    visit.setObjectName(QStringLiteral("FormHastaM3F1"));
    auto g = Liste(&visit, r);
    const QString islem = tani ? QStringLiteral("imzaliEreceteTaniEkle") : QStringLiteral("imzaliEreceteAciklamaEkle");
    // The temporary text behind qPrintable lives until the end of the whole expression, so Cevap
    // can use the pointer.
    m_medula.Answer(islem, Cevap(qPrintable(islem), "0000"));
    (tani ? g->ActionMedulaEktaniImza : g->ActionMedulaEkAciklamaiImza)->trigger();
    QCOMPARE(m_medula.Requests().size(), 1);
    // Only the beginning is compared, as the text of the database error may follow.
    QVERIFY2(said.Last().startsWith(QStringLiteral("error: MEDULA işlemi kabul etti (E-Reçete No: 3A7K9PX), ancak kayıt güncellenemedi")),
             qPrintable(said.Last()));
    QCOMPARE(Durumlar(r), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
  }

  // The optical prescription goes to the optical service's signed registration with the
  // doctor's basic credentials.
  void optik()
  {
    TFakePrompter said;
    // Type 9 is what sends the prescription to the optical service.
    const int r = Recete(9);
    Satir(r, 1, 1, QStringLiteral("H52.1"), QStringLiteral("Miyopi"), 1);
    QWidget visit;
    visit.setObjectName(QStringLiteral("FormHastaM3F1"));
    auto g = Liste(&visit, r);
    // The operation has the same name as in the ordinary service, but the number comes back in
    // eReceteNo and not in ereceteNo.
    m_medula.Answer(QStringLiteral("imzaliEreceteGiris"),
                    Cevap("imzaliEreceteGiris", "0000", "<ereceteDVO><eReceteNo>OPT7</eReceteNo></ereceteDVO>"));
    g->ActionMedulaImzaliGonder->trigger();
    QCOMPARE(said.Last(), QStringLiteral("info: Reçete medulaya gönderildi!"));
    QCOMPARE(Durum(r), QStringLiteral("2|OPT7"));
    // Both services share the operation name, so only the path shows which of them was called.
    QCOMPARE(m_medula.Requests().at(0).path, kOptikPath.toUtf8());
    QVERIFY(m_medula.Requests().at(0).headers.value("authorization").startsWith("Basic "));
    SOAP_GOLDEN(QStringLiteral("optik_imzaliEreceteGiris_request.xml"), m_medula.Requests().at(0).body);
    // The signed optical deletion does nothing.
    const int n = m_medula.Requests().size();
    g->ActionMeduladanImzaliSil->trigger();
    QCOMPARE(m_medula.Requests().size(), n);
    QCOMPARE(Durum(r), QStringLiteral("2|OPT7"));
    // The unsigned optical deletion that follows goes without the doctor's HTTP credentials.
    said.Answers << 1;
    m_medula.Answer(QStringLiteral("ereceteSil"), Cevap("ereceteSil", "0000"));
    g->ActionMeduladanSil->trigger();
    QCOMPARE(said.Last(), QStringLiteral("info: Optik reçete meduladan silindi!"));
    QCOMPARE(m_medula.Requests().last().path, kOptikPath.toUtf8());
    // Checks that the credentials of the signed call above do not linger on a later call to the
    // same address.
    QVERIFY(!m_medula.Requests().last().headers.contains("authorization"));
    QCOMPARE(Durum(r), QStringLiteral("0|"));
  }

  // ---- SağlıkNet
  // A type-3 prescription with two drugs and two diagnoses, as ReceteEkle takes it.
  int SnetRecete()
  {
    // Rows are inserted with fixed references and all their columns, which the shared helper does
    // not offer. The references can be used again in each test because init deletes the rows.
    const int r = Recete(3, QStringLiteral("3A7K9PX"));
    // The two drugs differ in number, dose, period and report state, so a mapping that mixed up
    // rows or columns would show in the pinned request. The first diagnosis text also needs
    // escaping.
    Exec(QStringLiteral("INSERT INTO TBL_RECETE_SATIR (REF, RECETE_REF, TIP, SIRA, KOD, ACIKLAMA, ADET, KULLANIM_SEKLI, "
                        "KULLANIM_DOZ1, KULLANIM_DOZ2, KULLANIM_PERIYOT, KULLANIM_PERIYOT_BIRIMI, RAPOR_DURUM) VALUES "
                        "(123, ?, 2, 1, '8699536090115', 'PAROL 500 MG', 2, 1, 3, 1.5, 1, 3, 0), "
                        "(124, ?, 2, 2, '8699514010206', 'AUGMENTIN 1000 MG', 1, 1, 2, 1, 12, 2, 1), "
                        "(125, ?, 1, 1, 'J45', 'Astım & <alerjik>', NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
                        "(126, ?, 1, 2, 'I10', 'Hipertansiyon', NULL, NULL, NULL, NULL, NULL, NULL, NULL)"),
         {r, r, r, r});
    // A known start of 0 lets the failure tests expect "0||" for an untouched row; a NULL would
    // read as -1.
    Exec(QStringLiteral("UPDATE TBL_RECETE SET SNET_DURUM = 0 WHERE REF = ?"), {r});
    // The demonstration doctor's diploma number is drawn with the demonstration data and is
    // not the same from run to run; the wire form is pinned, so the number is too.
    Exec(QStringLiteral("UPDATE TBL_PERSONEL SET DIPLOMA_NO = '82563' WHERE REF = (SELECT DOKTOR_REF FROM TBL_RECETE WHERE REF = ?)"), {r});
    return r;
  }
  QString SnetDurum(int r)
  {
    // The identifier is cast to text first because COALESCE cannot combine a number with an empty
    // string in PostgreSQL.
    return Value(QStringLiteral("SELECT COALESCE(SNET_DURUM, -1) || '|' || COALESCE(CAST(SNET_RECETE_ID AS varchar), '') || '|' "
                                "|| COALESCE(SNET_RECETE_KODU, '') FROM TBL_RECETE WHERE REF = ?"),
                 {r})
        .toString();
  }
  // Takes the institution code as a variant so that a test can store NULL. The table is reduced to
  // one row, and the fixed clock stays in force until the end of the run, which keeps the header
  // the same each time.
  void SnetAyarla(const QVariant& kurum)
  {
    Exec(QStringLiteral("DELETE FROM TBL_PARAM"));
    Exec(QStringLiteral("INSERT INTO TBL_PARAM (REF, UNVAN, SNET_KURUM_KODU) VALUES (1, 'DENEME TIP MERKEZİ', ?)"), {kurum});
    CurrentParam.SNet_ERecete_Service = m_medula.Url(kSnetPath);
    CurrentParam.SNet_Kurum_Kodu = QStringLiteral("12345");
    CurrentParam.SNet_Sifre = QStringLiteral("snet&gizli");
    SnetGuvenlik::SaatAyarla([] { return QDateTime(QDate(2026, 12, 15), QTime(14, 30, 5)); });
  }

  // "SNet Gönder" on the tool bar sends the mapping under the SağlıkNet header, stores the code and the
  // identifier, and refuses a second sending.
  void snetGonder()
  {
    TFakePrompter said;
    SnetAyarla(777001);
    const int r = SnetRecete();
    QWidget visit;
    visit.setObjectName(QStringLiteral("FormHastaM3F1"));
    auto g = Liste(&visit, r);
    QVERIFY(Goster(g.get()));
    QVERIFY(ReceteTestVerisi::SatiraGit(*g, r));
    m_medula.Answer(QStringLiteral("ReceteEkle"), SnetCevap("0"));
    QTest::mouseClick(ActionDugmesi(*g, g->ActionSNetGonder), Qt::LeftButton);
    QCOMPARE(said.Last(), QStringLiteral("info: Reçete sağlık nete gönderildi!"));
    // The three parts are the state, the identifier and the code. Both of the latter are taken
    // from the service's answer.
    QCOMPARE(SnetDurum(r), QStringLiteral("2|9876543210123|2K4M9Q"));
    QCOMPARE(m_medula.Requests().size(), 1);
    const auto& rq = m_medula.Requests().at(0);
    QCOMPARE(rq.path, kSnetPath.toUtf8());
    QVERIFY(!rq.headers.contains("authorization"));
    // The quotation marks belong to the value of the SOAP 1.1 header and are compared as well.
    QCOMPARE(rq.headers.value("soapaction"), QByteArray("\"http://saglik.gov.tr/SaglikNet/ERecete/IERecete/ReceteEkle\""));
    SOAP_GOLDEN(QStringLiteral("snet_ReceteEkle_request.xml"), rq.body);
    QCOMPARE(m_log.size(), 2);
    for (const auto& [kind, text] : m_log) {
      QCOMPARE(kind, QStringLiteral("ERECETE_LOG"));
      QVERIFY(!text.contains(QStringLiteral("gizli")));
    }
    // The same click again. The refusal comes from the stored state, so the number of requests
    // must stay at 1.
    QTest::mouseClick(ActionDugmesi(*g, g->ActionSNetGonder), Qt::LeftButton);
    QCOMPARE(said.Last(), QStringLiteral("error: Bu reçete zaten sağlık nete gönderilmiş!"));
    QCOMPARE(m_medula.Requests().size(), 1);
  }

  // A failure of the service or of the call, a setting that is not a number and a type
  // without a code write nothing; a passport patient goes with the passport number.
  void snetHatalar_data()
  {
    // This column has three uses: a result code of the service, a fault to be raised, or the name
    // of a local setting or type that must stop the sending.
    QTest::addColumn<QString>("durum");
    QTest::addColumn<QString>("mesaj");
    QTest::newRow("12") << QStringLiteral("12") << QStringLiteral("error: MEDULA: (12) Reçete hatalı");
    // A code that is not a number must reach the message unchanged, just like 12.
    QTest::newRow("x") << QStringLiteral("x") << QStringLiteral("error: MEDULA: (x) Reçete hatalı");
    QTest::newRow("fault") << QStringLiteral("fault") << QStringLiteral("error: HATA OLUŞTU: Hekim yetkisi yok");
    // An unknown exception kind does not hide the service's own text; the unknown value and its
    // field are added after it.
    QTest::newRow("fault, unknown kind") << QStringLiteral("fault2")
                                         << QStringLiteral("error: HATA OLUŞTU: Hekim yetkisi yok (Servisin cevabındaki 'ExceptionType' alanında "
                                                           "'EnumExceptionType' için bilinmeyen değer: 'TimeoutException')");
    QTest::newRow("kurum") << QStringLiteral("kurum")
                           << QStringLiteral("error: Sağlık Net kurum kodu (SNET_KURUM_KODU) ayarı sayı değil; reçete gönderilmedi.");
    QTest::newRow("tür") << QStringLiteral("tur") << QStringLiteral("error: 7 türündeki reçetenin Sağlık Net kodu yok; reçete gönderilmedi.");
  }
  void snetHatalar()
  {
    QFETCH(QString, durum);
    QFETCH(QString, mesaj);
    TFakePrompter said;
    // A NULL institution code is the case of a setting that is not a number.
    SnetAyarla(durum == QLatin1String("kurum") ? QVariant() : QVariant(777001));
    const int r = SnetRecete();
    // Changed before the list is opened, so that the list already reads the type without a code.
    if (durum == QLatin1String("tur"))
      Exec(QStringLiteral("UPDATE TBL_RECETE SET RECETE_TURU = 7 WHERE REF = ?"), {r});
    QWidget visit;
    visit.setObjectName(QStringLiteral("FormHastaM3F1"));
    auto g = Liste(&visit, r);
    if (durum.startsWith(QLatin1String("fault")))
      m_medula.Fault(QStringLiteral("ReceteEkle"), QStringLiteral("Hekim yetkisi yok"),
                     QByteArray("<SaglikNetException xmlns=\"http://schemas.datacontract.org/2004/07/SaglikNet.Shared.Core.Types\">"
                                "<ErrorCode>401</ErrorCode><ErrorMessage>Hekim yetkisi yok</ErrorMessage>"
                                "<ExceptionType xmlns=\"http://schemas.datacontract.org/2004/07/SaglikNet.Shared.Core.Enums\">") +
                         (durum == QLatin1String("fault") ? "SecurityException" : "TimeoutException") +
                         "</ExceptionType></SaglikNetException>");
    else
      m_medula.Answer(QStringLiteral("ReceteEkle"), SnetCevap(durum.toUtf8()));
    g->ActionSNetGonder->trigger();
    QCOMPARE(said.Last(), mesaj);
    QCOMPARE(SnetDurum(r), QStringLiteral("0||"));
    // Only the missing institution code and the unknown type are caught before sending. The other
    // rows reach the service once and are not repeated after the error.
    const bool gitti = durum != QLatin1String("kurum") && durum != QLatin1String("tur");
    QCOMPARE(m_medula.Requests().size(), gitti ? 1 : 0);
  }

  // SağlıkNet took the prescription but the row cannot be marked: the message names the code
  // and identifier it gave, so that the row is mended by hand instead of sent a second time.
  void snetKayitHatasi()
  {
    TFakePrompter said;
    SnetAyarla(777001);
    const int r = SnetRecete();
    // Refuses only the change to state 2, so the failure comes exactly when the accepted
    // prescription is to be stored.
    Exec(QStringLiteral("CREATE FUNCTION test_snet_reddet() RETURNS trigger LANGUAGE plpgsql AS "
                        "$$BEGIN IF NEW.SNET_DURUM = 2 THEN RAISE EXCEPTION 'recete yazilamadi'; END IF; RETURN NEW; END$$"));
    Exec(QStringLiteral("CREATE TRIGGER test_snet_reddet BEFORE UPDATE ON TBL_RECETE FOR EACH ROW EXECUTE FUNCTION test_snet_reddet()"));
    const auto temizle = qScopeGuard([this] {
      Exec(QStringLiteral("DROP TRIGGER test_snet_reddet ON TBL_RECETE"));
      Exec(QStringLiteral("DROP FUNCTION test_snet_reddet()"));
    });
    QWidget visit;
    visit.setObjectName(QStringLiteral("FormHastaM3F1"));
    auto g = Liste(&visit, r);
    m_medula.Answer(QStringLiteral("ReceteEkle"), SnetCevap("0"));
    g->ActionSNetGonder->trigger();
    QCOMPARE(m_medula.Requests().size(), 1);
    QVERIFY2(said.Last().startsWith(QStringLiteral("error: Sağlık Net reçeteyi kabul etti (Reçete Kodu: 2K4M9Q, Id: 9876543210123), "
                                                   "ancak kayıt güncellenemedi")),
             qPrintable(said.Last()));
    // The reason given by the database has to be part of the message too.
    QVERIFY(said.Last().contains(QStringLiteral("recete yazilamadi")));
    QCOMPARE(SnetDurum(r), QStringLiteral("0||"));
    // The failed write must not leave a transaction open, since the same data module is used by
    // the tests that follow.
    QCOMPARE(m_dm->TransactionCount, quint8(0));
  }

  // The kind of identity is recognised from the patient's stored number: one beginning with a
  // letter must go out in the passport field, and the field for the national number must be absent
  // altogether.
  void snetPasaport()
  {
    TFakePrompter said;
    SnetAyarla(777001);
    const int r = SnetRecete();
    const QVariant kimlik = Value(QStringLiteral("SELECT KIMLIK_REF FROM TBL_RECETE WHERE REF = ?"), {r});
    Exec(QStringLiteral("UPDATE TBL_KIMLIK SET TCKIMLIK = 'U1234567' WHERE REF = ?"), {kimlik});
    // Puts the number back even after a failed check, since init does not touch the patient table.
    // kimlik is captured by reference and is declared earlier, so it is still alive when this
    // runs.
    const auto geri = qScopeGuard([&] { Exec(QStringLiteral("UPDATE TBL_KIMLIK SET TCKIMLIK = '10000000146' WHERE REF = ?"), {kimlik}); });
    QWidget visit;
    visit.setObjectName(QStringLiteral("FormHastaM3F1"));
    auto g = Liste(&visit, r);
    m_medula.Answer(QStringLiteral("ReceteEkle"), SnetCevap("0"));
    g->ActionSNetGonder->trigger();
    QCOMPARE(said.Last(), QStringLiteral("info: Reçete sağlık nete gönderildi!"));
    const QByteArray body = m_medula.Requests().at(0).body;
    // The search leaves out the namespace prefix but includes both angle brackets, so the whole
    // value has to match.
    QVERIFY(body.contains("YabanciHastaPasaportNumarasi>U1234567<"));
    QVERIFY(!body.contains("HastaKimlikNumarasi"));
  }

  // The sink and the clock are held outside this object and are given back empty, so that nothing
  // calls into the object once it is gone.
  void cleanupTestCase()
  {
    Soap::SetLogSink({});
    SnetGuvenlik::SaatAyarla({});
  }
};

// Creates the application object that the widgets need. The include below is required because the
// class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestReceteImza)
#include "test_receteimza.moc"
