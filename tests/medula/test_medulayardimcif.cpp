// The MEDULA auxiliary service's wire forms and the auxiliary queries screen: its look-up
// pages, the local doctor and drug updates, the SKRS code lists and the description download.
#include "AnaMenu.h"
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "HttpStandIn.h"
#include "KorPompa.h"
#include "MedulaSecurity.h"
#include "MedulaYardimciF.h"
#include "SKRSKodlari.h"
#include "ScreenRegistry.h"
#include "SoapClient.h"
#include "SoapStandIn.h"
#include "TestDatabase.h"
#include "WSSKRSSistemler.h"
#include "TestSql.h"
#include "../webservices/SoapGolden.h"
#include "yardimciIslemlerWS.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QAbstractSpinBox>
#include <QPushButton>
#include <QTabBar>
#include <QScopeGuard>
#include <QTest>

using namespace yardimciIslemlerWS;

namespace {

// Exercises the auxiliary service's client and its screen against two loopback SOAP servers, one
// answering as MEDULA and one as SKRS, with a test database behind them. The wire tests call the
// service through Bind and compare requests with golden files; the screen tests build the form
// through Ac or the main window, press its buttons or call its methods, and read the memo, the
// grid, the tables and the messages caught by TFakePrompter. Cevapla puts m_hata faults ahead of
// an answer, which is how retries are provoked. The settings in CurrentParam are shared, so the
// addresses have to be set after the screen exists.
const int kTesis = 11069941;
const QString kPath = QStringLiteral("/medula/hastane/yardimciIslemlerWS");
const QString kSkrsPath = QStringLiteral("/skrs");

// Wraps the inner elements the way the service answers: for doktorAra they go into doktorAraReturn
// inside ns2:doktorAraResponse. Only the outer element carries the namespace prefix. The text goes
// in unescaped, so callers pass ready XML.
QByteArray MedulayardimcifCevap(const QString& op, const QByteArray& inner)
{
  const QByteArray o = op.toUtf8();
  return "<ns2:" + o + "Response xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\"><" + o + "Return>" + inner + "</" + o +
         "Return></ns2:" + o + "Response>";
}

// The SOAP-ENV prefix is not bound here, so the envelope put round it must declare it. The
// failures test looks for this faultstring in the message shown.
const QByteArray kFault =
    "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Sunucu hatası</faultstring></SOAP-ENV:Fault>";

// One cell of a code row. The cell itself names its column, so a row may lack a column altogether,
// which is how the missing KODU case is made. The value is inserted as it is and must not hold XML
// markup.
QByteArray Column(const char* name, const QByteArray& value)
{
  return QByteArray("<kodDegeriKolonu kolonAdi=\"") + name + "\"><kolonIcerigi kodDegeriKolonIcerigiTipi=\"TEXT\">" + value +
         "</kolonIcerigi></kodDegeriKolonu>";
}

// Takes whole kodDegeriSatirlari elements, one per code, in the order the list is expected to be
// stored.
QByteArray KodlarCevabi(const QByteArray& rows)
{
  return "<ns2:SistemKodlariResponse xmlns:ns2=\"" + QByteArray(WSSKRSSistemler::SKRS_NS) +
         "\"><sistemKodlariOutput><kodDegerleri>" + rows + "</kodDegerleri></sistemKodlariOutput></ns2:SistemKodlariResponse>";
}

}  // namespace

// Qt Test runs the slots in order on this one object, so the two servers, the database and the
// program folder last for the whole run, while init resets the recorded requests and the fault
// count before each test and each data row. Table contents are carried over, so the tests that
// write a table empty it, or its rows of one type, first.
class test_medulayardimcif : public QObject, TTestSql {
  Q_OBJECT
  TSoapStandIn m_medula;
  TSoapStandIn m_skrs;
  // A member and not a local of Bind, because the services hold a pointer to it and must not
  // outlive it.
  Soap::TSoapClient m_client;
  // Serves as the program folder, so the ini file and the wsdl folder never touch a real
  // installation; it is removed together with this object.
  QTemporaryDir m_progDir;
  int m_hata = 0;  // faults before the answer


  // Makes a fresh service on the shared client. The credentials are given twice: to the client,
  // where wireForms sees them arrive as the HTTP Basic header, and to the service through
  // AddMedulaSecurityHeader.
  std::unique_ptr<YardimciIslemler> Bind()
  {
    auto svc = GetYardimciIslemler(false, m_medula.Url(kPath), &m_client);
    m_client.UserName = QString::number(kTesis);
    m_client.Password = QStringLiteral("gizli");
    AddMedulaSecurityHeader(*svc, kTesis, QStringLiteral("gizli"));
    return svc;
  }

  // The screen is made first and the addresses set second; the other way round the settings
  // reloaded while it is made would replace them. A test that opens the screen through the main
  // window has to set its address itself.
  std::unique_ptr<TFormMedulaYardimciF> Ac()
  {
    std::unique_ptr<TFormMedulaYardimciF> f(
        qobject_cast<TFormMedulaYardimciF*>(TScreenRegistry::Create(QStringLiteral("TFormMedulaYardimciF"), nullptr)));
    // The settings came back from the database; the addresses are the stand-ins'.
    CurrentParam.M3_YardimciIslemlerWS = m_medula.Url(kPath);
    CurrentParam.SNet_Skrs3_Service_Url = m_skrs.Url(kSkrsPath);
    return f;
  }

  // The memo's lines without their time.
  static QStringList Satirlar(TFormMedulaYardimciF& f)
  {
    QStringList r;
    // Nine characters are an eight-character time and one separator. A shorter line gives an empty
    // string instead of an error, so an empty last line of the memo matches the closing "" of the
    // expected lists.
    for (const QString& l : f.Memo1->toPlainText().split(QLatin1Char('\n')))
      r << l.mid(9);
    return r;
  }

  // TIBROVA_SHOTS=folder saves a picture of the screen with its result there.
  static void Resim(TFormMedulaYardimciF& f, const QString& ad)
  {
    // Without the variable the screen is not even shown, so ordinary runs are unaffected. The
    // folder has to exist, since saving a pixmap creates none.
    const QString dir = qEnvironmentVariable("TIBROVA_SHOTS");
    if (dir.isEmpty())
      return;
    f.show();
    // Lets the layout and first paint happen before the picture is taken.
    QCoreApplication::processEvents();
    f.grab().save(dir + QLatin1Char('/') + ad + QStringLiteral(".png"));
  }

  // The pieces are joined in REF order with nothing between them, so a line divided over two log
  // rows is whole again when searched for.
  QString Log() { return Value(QStringLiteral("select string_agg(SIL_ICERIK, '' order by REF) from TBL_CHANGE_LOG where TABLO_ADI = 'SKRS_LOG'")).toString(); }

  // The answer after m_hata faults.
  void Cevapla(const QString& op, const QByteArray& inner)
  {
    auto n = std::make_shared<int>(0);
    m_medula.AnswerWith(op, [this, n, op, inner](const TSoapStandIn::TRequest&) {
      // m_hata is read at each request, not when the answer is set up. With 2, the count runs 0
      // and 1 for faults and the third request gets the answer; with 0 the first one does.
      return (*n)++ < m_hata ? kFault : MedulayardimcifCevap(op, inner);
    });
  }

private Q_SLOTS:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QVERIFY(m_medula.Start());
    QVERIFY(m_skrs.Start());
    m_dm = ListTestDM(QStringLiteral("test_medulayardimcif"));
    m_dm->LogBurstMs = -1;
    // Written to the database and not to CurrentParam, because the settings are read from there
    // again when a screen is made.
    Exec(QStringLiteral("update TBL_PARAM set MEDULA_TESIS_KODU = ?"), {kTesis});
    // The closing slash is needed: file and folder names are appended to ProgDir directly.
    CurrentParam.ProgDir = m_progDir.path() + QLatin1Char('/');
  }

  // Tests compare the number of requests exactly, so the count must start at zero; a test that
  // stopped at a failed check must not leave its faults to the next one.
  void init()
  {
    m_medula.ClearRequests();
    m_skrs.ClearRequests();
    m_hata = 0;
  }

  // ---- the contract ------------------------------------------------------------------

  void wireForms_data()
  {
    QTest::addColumn<QString>("op");
    // Each name is at once the row's tag, the operation and part of the golden file's name. A new
    // one also needs a branch in wireForms, or it falls into the last one, which sends
    // guncelSutKodlari.
    for (const char* op : {"saglikTesisiAra", "doktorAra", "takipAra", "ilacAra", "kesintiYapilmisIslemler",
                           "takipBilgileriListesi", "yurtDisiYardimHakkiGetir", "damarIziDogrulamaSorgu", "guncelSutKodlari"})
      QTest::newRow(op) << QString::fromLatin1(op);
  }
  // Each called operation with the facility code and a few fields: the required elements
  // always go (takipBilgisiGirisDVO with an empty group type and group code 0).
  void wireForms()
  {
    QFETCH(QString, op);
    // The result code alone is enough, since only the request is looked at.
    m_medula.Answer(op, MedulayardimcifCevap(op, "<sonucKodu>0000</sonucKodu>"));
    auto svc = Bind();
    if (op == QLatin1String("saglikTesisiAra")) {
      saglikTesisiAraGirisDVO g;
      g.setSaglikTesisKodu(kTesis);
      // The setter is called with a null string rather than left out; the golden file fixes how
      // such a field goes on the wire.
      g.setTesisKodu(QString());
      g.setTesisAdi(QStringLiteral("ŞİFA"));
      svc->saglikTesisiAra(g);
    } else if (op == QLatin1String("doktorAra")) {
      doktorAraGirisDVO g;
      g.setSaglikTesisKodu(kTesis);
      g.setDrAdi(QStringLiteral("AHMET"));
      g.setDrTescilNo(QString());
      svc->doktorAra(g);
    } else if (op == QLatin1String("takipAra")) {
      takipAraGirisDVO g;
      g.setHastaTCK(QStringLiteral("12345678901"));
      g.setBaslangicTarihi(QStringLiteral("01.11.2026"));
      g.setBitisTarihi(QStringLiteral("30.11.2026"));
      g.setSevkDurumu(QStringLiteral("H"));
      g.setSaglikTesisKodu(kTesis);
      svc->takipAra(g);
    } else if (op == QLatin1String("ilacAra")) {
      ilacAraGirisDVO g;
      g.setBarkod(QStringLiteral("8699"));
      g.setSaglikTesisKodu(kTesis);
      svc->ilacAra(g);
    } else if (op == QLatin1String("kesintiYapilmisIslemler")) {
      evrakKesintiGirisDVO g;
      g.setSaglikTesisKodu(kTesis);
      g.setEvrakRefNo(4711);
      svc->kesintiYapilmisIslemler(g);
    } else if (op == QLatin1String("takipBilgileriListesi")) {
      takipBilgisiGirisDVO g;
      g.setSaglikTesisKodu(kTesis);
      svc->takipBilgileriListesi(g);
    } else if (op == QLatin1String("yurtDisiYardimHakkiGetir")) {
      yurtDisiYardimHakkiGetirGirisDVO g;
      g.setSaglikTesisKodu(kTesis);
      g.setKisiNo(QStringLiteral("YP1"));
      g.setProvizyonTarihi(QStringLiteral("15.12.2026"));
      svc->yurtDisiYardimHakkiGetir(g);
    } else if (op == QLatin1String("damarIziDogrulamaSorgu")) {
      damarIziDogrulamaSorguGirisDVO g;
      g.setSaglikTesisKodu(kTesis);
      g.setTckNo(QStringLiteral("12345678901"));
      g.setIslemTarihi(QStringLiteral("15.12.2026"));
      svc->damarIziDogrulamaSorgu(g);
    } else {
      guncelSutSorguGirisDVO g;
      g.setSaglikTesisKodu(kTesis);
      svc->guncelSutKodlari(g);
    }
    const TSoapStandIn::TRequest& r = m_medula.Requests().last();
    // The SOAPAction value carries its own quotation marks, as in "doktorAra" with the quotes
    // included. The header names are looked up in lower case.
    QCOMPARE(r.headers.value("soapaction"), "\"" + op.toUtf8() + "\"");
    // Basic authentication is the base64 form of user name, colon and password, here the facility
    // code followed by :gizli.
    QCOMPARE(r.headers.value("authorization"), "Basic " + (QByteArray::number(kTesis) + ":gizli").toBase64());
    SOAP_GOLDEN(QStringLiteral("yardimci_%1_request.xml").arg(op), r.body);
  }

  // No list, an empty list, and a Turkish workstation reading a number with a point.
  void reader()
  {
    m_medula.Answer(QStringLiteral("doktorAra"), MedulayardimcifCevap(QStringLiteral("doktorAra"), "<sonucKodu>0000</sonucKodu>"));
    // An answer without the list element must read as no doctors, and not as a missing result.
    QCOMPARE(Bind()->doktorAra(doktorAraGirisDVO())->doktorlarCount(), 0);
    m_medula.Answer(QStringLiteral("doktorAra"),
                    MedulayardimcifCevap(QStringLiteral("doktorAra"), "<sonucKodu>0000</sonucKodu><doktorlar xsi:nil=\"true\" "
                                                                      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"/>"));
    // The element is there but marked nil: it counts as no doctor, not as one doctor with empty
    // fields.
    QCOMPARE(Bind()->doktorAra(doktorAraGirisDVO())->doktorlarCount(), 0);
    // In Turkish the comma is the decimal sign and the point groups thousands, so a reader
    // following the default locale would not get 12.5 from this text.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    m_medula.Answer(QStringLiteral("ilacAra"), MedulayardimcifCevap(QStringLiteral("ilacAra"), "<ilaclar><kullanimBirimi>12.5</kullanimBirimi>"
                                                                                               "</ilaclar><sonucKodu>0000</sonucKodu>"));
    // The service is a temporary gone at the end of this line, so the result has to stand on its
    // own for the checks below.
    const auto c = Bind()->ilacAra(ilacAraGirisDVO());
    // Restored before the checks, because a failed one returns from the test at once and would
    // leave the Turkish locale to those that follow.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(c->ilaclarCount(), 1);
    QCOMPARE(c->ilaclar(0)->kullanimBirimi(), 12.5);
  }

  // ---- the screen --------------------------------------------------------------------

  void pages_data()
  {
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<QStringList>("lines");
    // The facility code in the answer appears in none of the expected lines. The lines follow the
    // screen's own order, not that of the elements.
    QTest::newRow("tesis") << "saglikTesisiAra"
                           << "SaglikTesisiBul"
                           << QByteArray("<tesisler><tesisKodu>1</tesisKodu><tesisAdi>ŞİFA</tesisAdi><tesisIl>06</tesisIl>"
                                         "<tesisTuru>Özel</tesisTuru><tesisSinifKodu>3</tesisSinifKodu></tesisler>")
                           << QStringList{"*** BULUNAN TESİS KODLARI (1 Adet) ***", "", "Tesis İl Kodu: 06", "Tesis Adı: ŞİFA",
                                          "Tesis Sınıf Kodu: 3", "Tesis Türü: Özel", "", "*** TESİS LİSTESİ SONU ***", ""};
    // An answer without items still writes the heading and the end line, with a single blank line
    // between them.
    QTest::newRow("tesis yok") << "saglikTesisiAra"
                               << "SaglikTesisiBul" << QByteArray()
                               << QStringList{"*** BULUNAN TESİS KODLARI (0 Adet) ***", "", "*** TESİS LİSTESİ SONU ***", ""};
    // Prices and units are shown with the decimals they came with and a decimal comma: 12.75
    // becomes 12,75 and 2.5 becomes 2,5, with no padding and no currency.
    QTest::newRow("ilaç") << "ilacAra"
                          << "IlacBul"
                          << QByteArray("<ilaclar><barkod>8699</barkod><ilacAdi>ASPİRİN</ilacAdi><kullanimBirimi>2.5</kullanimBirimi>"
                                        "<ilacFiyatlari><gecerlilikTarihi>01.12.2026</gecerlilikTarihi><fiyat>12.75</fiyat>"
                                        "</ilacFiyatlari></ilaclar>")
                          << QStringList{"*** BULUNAN İLAÇ KODLARI (1 Adet) ***", "", "Barkod: 8699", "İlaç Adı: ASPİRİN",
                                         "Fiyatlar: ", "     Fiyat: 12,75     Geçerlilik tarihi: 01.12.2026",
                                         "Kullanım Birimi: 2,5", "", "*** İLAÇ LİSTESİ SONU ***", ""};
    // A price below a cent in figures, as it is read: never in powers of ten ("1e-05").
    QTest::newRow("ilaç, küçük fiyat") << "ilacAra"
                                       << "IlacBul"
                                       << QByteArray("<ilaclar><barkod>8699</barkod><ilacAdi>ASPİRİN</ilacAdi><kullanimBirimi>120000000000000000000</kullanimBirimi>"
                                                     "<ilacFiyatlari><gecerlilikTarihi>01.12.2026</gecerlilikTarihi><fiyat>0.00001</fiyat>"
                                                     "</ilacFiyatlari></ilaclar>")
                                       << QStringList{"*** BULUNAN İLAÇ KODLARI (1 Adet) ***", "", "Barkod: 8699", "İlaç Adı: ASPİRİN",
                                                      "Fiyatlar: ", "     Fiyat: 0,00001     Geçerlilik tarihi: 01.12.2026",
                                                      "Kullanım Birimi: 120000000000000000000", "", "*** İLAÇ LİSTESİ SONU ***", ""};
    // Amounts here are money: 1234.5 becomes 1.234,50 TL, grouped and with two decimals. The two
    // shares missing from the answer are written as 0,00 TL rather than left out. The deductions
    // are indented under their follow-up number.
    QTest::newRow("kesinti") << "kesintiYapilmisIslemler"
                             << "KesintiBul"
                             << QByteArray("<muayeneKatilimTutari>1234.5</muayeneKatilimTutari><takipler><takipNo>T1</takipNo>"
                                           "<grupTuru>A</grupTuru><grupKodu>2</grupKodu><toplamTutar>100</toplamTutar>"
                                           "<kesintiler><sutKodu>520030</sutKodu><islemAdi>MUAYENE</islemAdi><tutar>50</tutar>"
                                           "<kesintiTutari>10</kesintiTutari><aciklama>Eksik</aciklama></kesintiler></takipler>")
                             << QStringList{"*** BULUNAN KESİNTİ LİSTESİ (1 Adet) ***", "", "Muayene Katılım Tutarı: 1.234,50 TL",
                                            "Malzeme Katılım Tutarı: 0,00 TL", "Tüp Bebek Katılım Tutarı: 0,00 TL", "",
                                            "Takip No: T1", "Grup: A 2", "Toplam Tutar: 100,00 TL",
                                            "     SUT Kodu: 520030  MUAYENE", "     Tutar: 50,00 TL     Kesinti: 10,00 TL",
                                            "     Açıklama: Eksik", "", "*** KESİNTİ LİSTESİ SONU ***", ""};
    QTest::newRow("damar izi") << "damarIziDogrulamaSorgu"
                               << "DamarIziBul"
                               << QByteArray("<damarIziSorguDetay><tckNo>1</tckNo><islemTarihi>15.12.2026</islemTarihi><brans>1500</brans>"
                                             "<tesisKodu>1</tesisKodu><firmaAdi>F</firmaAdi></damarIziSorguDetay>")
                               << QStringList{"*** BULUNAN DAMAR İZİ OKUMA LİSTESİ (1 Adet) ***", "", "Tarih: 15.12.2026",
                                              "TC Kimlik: 1", "Branş: 1500", "Firma Adı: F", "",
                                              "*** DAMAR İZİ OKUMA LİSTESİ SONU ***", ""};
    // Only two elements come back, and only their lines are written. The amount is again money,
    // 1500.5 giving 1.500,50 TL.
    QTest::newRow("takip") << "takipBilgileriListesi"
                           << "TakipListesiBul"
                           << QByteArray("<takipBilgisiListDVO><takipNo>T9</takipNo><toplamTutar>1500.5</toplamTutar></takipBilgisiListDVO>")
                           << QStringList{"*** BULUNAN TAKİP LİSTESİ (1 Adet) ***", "", "Takip No: T9",
                                          "Toplam Tutar: 1.500,50 TL", "", "*** TAKİP LİSTESİ SONU ***", ""};
    QTest::newRow("yurtdışı") << "yurtDisiYardimHakkiGetir"
                              << "YurtdisiBul"
                              << QByteArray("<yurtDisiDetay><id>7</id><kisiNo>YP1</kisiNo><formulAdi>E111</formulAdi><odemeTuru>1</odemeTuru>"
                                            "<tedaviKapsami>Acil</tedaviKapsami><sorguTarihi>15.12.2026</sorguTarihi><aciklama>-</aciklama>"
                                            "</yurtDisiDetay>")
                              << QStringList{"*** BULUNAN YARDIM HAKLARI LİSTESİ (1 Adet) ***", "", "ID: 7", "Kişi No: YP1",
                                             "Formül Adı: E111", "Ödeme Türü: 1", "Tedavi Kapsamı: Acil",
                                             "Sorgu Tarihi: 15.12.2026", "Açıklama: -", "", "*** YARDIM HAKLARI LİSTESİ SONU ***", ""};
    // The registration number comes first in the answer and last in the memo.
    QTest::newRow("doktor") << "doktorAra"
                            << "DoktorBul"
                            << QByteArray("<doktorlar><drTescilNo>D1</drTescilNo><drAdi>AYŞE</drAdi><drSoyadi>KAYA</drSoyadi>"
                                          "<drDiplomaNo>9</drDiplomaNo></doktorlar>")
                            << QStringList{"*** BULUNAN DOKTOR KODLARI (1 Adet) ***", "", "Doktor Adı: AYŞE", "Doktor Soyadı: KAYA",
                                           "Diploma No: 9", "Tescil No: D1", "", "*** DOKTOR LİSTESİ SONU ***", ""};
  }
  // Heading, item lines and end line; two failed attempts before the answer are silent; every
  // memo line is in the log. The user picks the page by its tab, types its first box and
  // clicks its button.
  void pages()
  {
    QFETCH(QString, op);
    QFETCH(QString, action);
    QFETCH(QByteArray, items);
    QFETCH(QStringList, lines);
    // Per look-up: the page, the box typed into, what is typed and the element it goes in.
    static const QHash<QString, QStringList> yazilan{
        {QStringLiteral("SaglikTesisiBul"), {"TabSheetSaglikTesisleri", "EditTesisAdi", "Şifa", "tesisAdi", "ButtonTesisBul"}},
        {QStringLiteral("IlacBul"), {"TabSheetIlacAra", "EditBarkod", "8699", "barkod", "ButtonIlacBul"}},
        {QStringLiteral("KesintiBul"), {"TabSheetKesintiler", "EditEvrakRefNo", "4711", "evrakRefNo", "ButtonKesintiBul"}},
        {QStringLiteral("DamarIziBul"), {"TabSheetDamarIzi", "EditDamarIziTc", "12345678901", "tckNo", "ButtonDamarIziBul"}},
        {QStringLiteral("TakipListesiBul"), {"TabSheetTakipListesi", "EditEvrakId", "4711", "evrakRefNo", "ButtonTakipListesiBul"}},
        {QStringLiteral("YurtdisiBul"), {"cxTabSheetYurtdisi", "EditYupassNo", "YP1", "kisiNo", "ButtonYurtdisiBul"}},
        {QStringLiteral("DoktorBul"), {"TabSheetDoktorAra", "EditDrAdi", "AYŞE", "drAdi", "ButtonDoktorBul"}}};
    // An action missing from the table gives an empty list, so the size check stops a new data row
    // that has no entry before any widget is looked up.
    const QStringList y = yazilan.value(action);
    QCOMPARE(y.size(), 5);
    // The expected lines hold Turkish number forms, so the locale must be set before the button is
    // clicked. It goes back to C right after the click, ahead of the checks on the result.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // Two faults and one answer make the three requests counted below.
    m_hata = 2;
    Cevapla(op, items + "<sonucKodu>0000</sonucKodu>");
    auto f = Ac();
    TFakePrompter p;
    f->show();
    f->activateWindow();
    // Typed keys and the focus widget depend on the window being active.
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    auto* sayfa = f->findChild<QWidget*>(y[0]);
    QVERIFY(sayfa);
    QTabBar* sekmeler = f->PageControl1->tabBar();
    // The tab is found from the page widget, so the order of the tabs may change without touching
    // the table.
    QTest::mouseClick(sekmeler, Qt::LeftButton, {}, sekmeler->tabRect(f->PageControl1->indexOf(sayfa)).center());
    QCOMPARE(f->PageControl1->currentWidget(), sayfa);
    auto* kutu = f->findChild<QWidget*>(y[1]);
    QVERIFY(kutu);
    QTest::mouseClick(kutu, Qt::LeftButton);
    // A spin box already shows a value; selecting it lets the typed figures replace it instead of
    // being inserted beside it.
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(kutu))
      spin->selectAll();
    // The keys go to whichever widget took the focus from the click, which for a compound box can
    // be an inner editor.
    TypeText(QApplication::focusWidget(), y[2]);
    // The retries and the final answer are all done when the click returns, which is why nothing
    // below waits.
    QTest::mouseClick(f->findChild<QPushButton*>(y[4]), Qt::LeftButton);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(p.Messages, QStringList());
    QCOMPARE(m_medula.Requests().size(), 3);
    // Proves that the typed text reached the right element: for the facility page the body must
    // hold Şifa between tesisAdi tags, with no prefix.
    QVERIFY2(m_medula.Requests().last().body.contains(QStringLiteral("<%1>%2</%1>").arg(y[3], y[2]).toUtf8()),
             m_medula.Requests().last().body.constData());
    QCOMPARE(Satirlar(*f), lines);
    Resim(*f, QString::fromLatin1(QTest::currentDataTag()));
    // The log keeps each memo line behind two spaces and ends it with carriage return and line
    // feed. The lines are looked for one by one, so their order is not checked here.
    const QString log = Log();
    for (const QString& l : lines)
      QVERIFY2(log.contains(QStringLiteral("  ") + l + QStringLiteral("\r\n")), qPrintable(l));
  }

  // A query whose date box holds a day it refused is not sent: the user is told once, naming
  // the box, and MEDULA is not asked for the day the box had before.
  void refusedDate_data()
  {
    // The page, the date box and the button are object names; baslik is how the message names the
    // box to the user.
    QTest::addColumn<QString>("sayfaAdi");
    QTest::addColumn<QString>("kutuAdi");
    QTest::addColumn<QString>("dugme");
    QTest::addColumn<QString>("baslik");
    QTest::newRow("damar izi") << "TabSheetDamarIzi"
                               << "EditDamarIziTarih"
                               << "ButtonDamarIziBul"
                               << "Tarih";
    QTest::newRow("yurtdışı") << "cxTabSheetYurtdisi"
                              << "EditProvizyonTarihi"
                              << "ButtonYurtdisiBul"
                              << "Provizyon Tarihi";
  }
  void refusedDate()
  {
    QFETCH(QString, sayfaAdi);
    QFETCH(QString, kutuAdi);
    QFETCH(QString, dugme);
    QFETCH(QString, baslik);
    auto f = Ac();
    TFakePrompter p;
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    auto* sayfa = f->findChild<QWidget*>(sayfaAdi);
    QVERIFY(sayfa);
    QTabBar* sekmeler = f->PageControl1->tabBar();
    QTest::mouseClick(sekmeler, Qt::LeftButton, {}, sekmeler->tabRect(f->PageControl1->indexOf(sayfa)).center());
    auto* kutu = f->findChild<QDateEdit*>(kutuAdi);
    QVERIFY(kutu);
    // The page has just been switched to, and a click on a box not yet visible would be lost.
    QTRY_VERIFY(kutu->isVisible());
    QTest::mouseClick(kutu, Qt::LeftButton);
    // Home takes the cursor to the first section, so the typing starts at the day wherever the
    // click landed.
    QTest::keyClick(kutu, Qt::Key_Home);
    // Eight figures without separators fill day, month and year in turn. April has 30 days, so
    // 31.04.2026 can be typed but is not a date.
    TypeText(kutu, QStringLiteral("31042026"));
    QTest::mouseClick(f->findChild<QPushButton*>(dugme), Qt::LeftButton);
    QCoreApplication::processEvents();  // the box's own telling, had the button not told it
    QCOMPARE(p.Messages, QStringList{QStringLiteral("error: \"%1\" alanına girilen 31.04.2026 geçerli bir tarih değil.").arg(baslik)});
    QCOMPARE(m_medula.Requests().size(), 0);
    // The user is put back in the box that has to be corrected.
    QCOMPARE(QApplication::focusWidget(), kutu);
  }

  // Three failures show the last; a refusal shows its code and leaves memo and tables as they were.
  void failures()
  {
    // Three faults use up every attempt: the good answer behind them is not reached, and the count
    // below proves that no fourth request goes out.
    m_hata = 3;
    Cevapla(QStringLiteral("doktorAra"), "<sonucKodu>0000</sonucKodu>");
    auto f = Ac();
    TFakePrompter p;
    f->DoktorBul();
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Last().contains(QStringLiteral("Sunucu hatası")), qPrintable(p.Last()));
    QVERIFY(f->Memo1->toPlainText().isEmpty());
    QCOMPARE(m_medula.Requests().size(), 3);
    QVERIFY(!QApplication::overrideCursor());  // the wait cursor is gone on the failing path too

    // The new Cevapla below starts its own count, so with no faults the refusal comes on the first
    // request.
    m_hata = 0;
    const QVariant personel = Value(QStringLiteral("select count(*) from TBL_PERSONEL"));
    // The refusal carries a doctor as well. With the update ticked, code 1234 must still keep R1
    // out of the memo and out of TBL_PERSONEL.
    Cevapla(QStringLiteral("doktorAra"), "<doktorlar><drTescilNo>R1</drTescilNo></doktorlar><sonucKodu>1234</sonucKodu>"
                                         "<sonucMesaji>Yetkisiz</sonucMesaji>");
    f->CheckPersonelGuncelle->setChecked(true);
    f->DoktorBul();
    QCOMPARE(p.Last(), QStringLiteral("error: MEDULA: (1234) Yetkisiz"));
    QVERIFY(f->Memo1->toPlainText().isEmpty());
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_PERSONEL")), personel);
  }

  // The doctors are matched by registration number: a second run appends none; new doctors
  // cannot log in; a doctor that cannot be written leaves every row as it was.
  void doctorUpdate()
  {
    Exec(QStringLiteral("delete from TBL_PERSONEL"));
    // The stored number is in small letters and the row may log in no differently after the
    // update: LOGIN_YETKI 0 has to survive it.
    Exec(QStringLiteral("insert into TBL_PERSONEL (REF, ADISOYADI, SICILNO, LOGIN_YETKI, DURUM) values (5, 'ESKİ', 'dr100', 0, 0)"));
    // The number comes with blanks round it and in capitals, and one name has a trailing blank, so
    // the match with dr100 and the stored texts depend on trimming and on ignoring case.
    const QByteArray iki = "<doktorlar><drTescilNo> DR100 </drTescilNo><drAdi>AYŞE </drAdi><drSoyadi>KAYA</drSoyadi>"
                           "<drDiplomaNo>9</drDiplomaNo></doktorlar><doktorlar><drTescilNo>DR200</drTescilNo><drAdi>ALİ</drAdi>"
                           "<drSoyadi>UZ</drSoyadi></doktorlar>";
    Cevapla(QStringLiteral("doktorAra"), iki + "<sonucKodu>0000</sonucKodu>");
    auto f = Ac();
    TFakePrompter p;
    f->CheckPersonelGuncelle->setChecked(true);
    // One text per row in REF order. A null reads as an empty field, so null and empty text look
    // the same here.
    const auto rows = [this] {
      QStringList r;
      QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral(
          "select REF, TIP, ADISOYADI, SOYADI, SICILNO, DIPLOMA_NO, LOGIN_YETKI, DURUM from TBL_PERSONEL order by REF"));
      while (q.next()) {
        QStringList c;
        for (int i = 0; i < 8; ++i)
          c << q.value(i).toString();
        r << c.join(QLatin1Char('|'));
      }
      return r;
    };
    f->DoktorBul();
    QCOMPARE(p.Messages, QStringList());
    const QStringList ilk = rows();
    // Row 5 keeps its REF and its LOGIN_YETKI while names, number and diploma are replaced. The
    // unknown DR200 becomes row 6 with LOGIN_YETKI 1, the value that bars a login, and an empty
    // diploma field.
    QCOMPARE(ilk, (QStringList{"5|0|AYŞE|KAYA|DR100|9|0|0", "6|0|ALİ|UZ|DR200||1|0"}));
    f->DoktorBul();
    QCOMPARE(rows(), ilk);

    // The first doctor would rename row 5 and the second would add a row; the third has a
    // 40-figure number that the SICILNO column cannot take. Equal rows afterwards show that the
    // two good ones were undone too.
    Cevapla(QStringLiteral("doktorAra"), "<doktorlar><drTescilNo>DR100</drTescilNo><drAdi>YENİ</drAdi></doktorlar>"
                                         "<doktorlar><drTescilNo>DR300</drTescilNo></doktorlar><doktorlar><drTescilNo>" +
                                             QByteArray(40, '7') + "</drTescilNo></doktorlar><sonucKodu>0000</sonucKodu>");
    f->DoktorBul();
    QVERIFY2(p.Last().contains(QStringLiteral("TBL_PERSONEL.SICILNO")), qPrintable(p.Last()));
    QCOMPARE(rows(), ilk);
  }

  // The first non-zero price at four decimals; only zero prices store 0 over a price.
  void drugUpdate()
  {
    Exec(QStringLiteral("delete from TBL_ILAC_TANIM"));
    // The small-letter barcode must be matched by B1, and 9.5 is the price that has to give way.
    Exec(QStringLiteral("insert into TBL_ILAC_TANIM (REF, BARKOD, ADI, SATIS_FIYATI) values (3, 'b1', 'ESKİ', 9.5)"));
    // For B1 the only price, 0.00001, is 0 at four decimals and so replaces 9.5. For B2 the
    // leading 0 is passed over, 7.123456 is stored as 7.1235 and the later 8 is not used.
    Cevapla(QStringLiteral("ilacAra"),
            "<ilaclar><barkod>B1</barkod><ilacAdi>SIFIR</ilacAdi><ilacFiyatlari><fiyat>0.00001</fiyat></ilacFiyatlari></ilaclar>"
            "<ilaclar><barkod>B2</barkod><ilacAdi>YENİ</ilacAdi><ilacFiyatlari><fiyat>0</fiyat></ilacFiyatlari>"
            "<ilacFiyatlari><fiyat>7.123456</fiyat></ilacFiyatlari><ilacFiyatlari><fiyat>8</fiyat></ilacFiyatlari></ilaclar>"
            "<sonucKodu>0000</sonucKodu>");
    auto f = Ac();
    TFakePrompter p;
    f->CheckIlacGuncelle->setChecked(true);
    f->IlacBul();
    QCOMPARE(p.Messages, QStringList());
    // Joining with a null gives null in SQL and string_agg leaves nulls out, so a row with an
    // empty column would be missing from the text instead of showing a gap. The existing drug
    // keeps REF 3 and the new one gets 4.
    QCOMPARE(Value(QStringLiteral("select string_agg(REF || '|' || ILAC_TURU || '|' || BARKOD || '|' || ADI || '|' || SATIS_FIYATI, ';' order by REF) from TBL_ILAC_TANIM")).toString(),
             QStringLiteral("3|1|B1|SIFIR|0;4|1|B2|YENİ|7.1235"));
  }

  void skrs_data()
  {
    QTest::addColumn<QString>("sistem");
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QString>("stored");  // empty: the earlier list stays
    QTest::addColumn<QString>("message");
    const QByteArray icd = Column("ADI", "Kolera") + Column("KODU", "A00") + Column("AKTIF", "0");
    const QByteArray icd2 = Column("ADI", "Tifo") + Column("KODU", "A01") + Column("AKTIF", "1");
    // The stored text is position, code and name with code, positions counting from 0 in the
    // answer's order. Kolera has AKTIF 0 and is kept all the same.
    QTest::newRow("icd") << QString::fromLatin1(kSKRSIcd10SistemKodu)
                         << "<kodDegeriSatirlari>" + icd + "</kodDegeriSatirlari><kodDegeriSatirlari>" + icd2 + "</kodDegeriSatirlari>"
                         << "0|A00|Kolera (A00);1|A01|Tifo (A01)" << QString();
    // For this system the code is taken from KARSILIKKODU, so C16 is stored and not the 1 in KODU.
    QTest::newRow("tümör yeri") << QString::fromLatin1(kSKRSTumorYeriSistemKodu)
                                << "<kodDegeriSatirlari>" + Column("ADI", "Mide") + Column("KODU", "1") + Column("KARSILIKKODU", "C16") +
                                       "</kodDegeriSatirlari>"
                                << "0|C16|Mide (C16)" << QString();
    // Without a KODU column nothing can be stored, and the earlier list must remain.
    QTest::newRow("kod sütunu yok") << QString::fromLatin1(kSKRSIcd10SistemKodu)
                                    << "<kodDegeriSatirlari>" + Column("ADI", "Kolera") + "</kodDegeriSatirlari>" << QString()
                                    << QStringLiteral("KODU sütunu bulunamadı");
    // The first row is good and the second has a code of 150 characters, too long for its column.
    // The failure therefore comes after a row was written, and that row must go as well.
    QTest::newRow("yarıda hata") << QString::fromLatin1(kSKRSIcd10SistemKodu)
                                 << "<kodDegeriSatirlari>" + icd2 + "</kodDegeriSatirlari><kodDegeriSatirlari>" + Column("ADI", "Uzun") +
                                        Column("KODU", QByteArray(150, 'X')) + "</kodDegeriSatirlari>"
                                 << QString() << QStringLiteral("deger_str2");
  }
  // The kept list replaced whole or not at all; the grid shows the list.
  void skrs()
  {
    QFETCH(QString, sistem);
    QFETCH(QByteArray, rows);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    Exec(QStringLiteral("delete from TBL_REGISTRY where TIP = 103"));
    // An earlier list of one entry under the same system: it is either replaced or found again
    // word for word.
    Exec(QStringLiteral("insert into TBL_REGISTRY (REF, TIP, SIRA, KOD, DEGER_STR2, DEGER_STR) values (900, 103, 0, ?, 'ESKI', 'Eski (ESKI)')"),
         {sistem});
    m_skrs.Answer(QStringLiteral("SistemKodlari"), KodlarCevabi(rows));
    auto f = Ac();
    TFakePrompter p;
    f->PageControl1->setCurrentWidget(f->TabSheetSkrs);
    // The form is never shown on the way here, so plain isVisible would be false; this asks
    // whether the grid would be seen if the form were.
    QVERIFY(f->cxGrid1->isVisibleTo(f.get()));
    // The box may not offer the system yet, so it is added when missing. The index is looked up
    // again afterwards, since the one kept here would still be -1.
    const int i = f->EditSkrsSistem->findData(sistem);
    if (i < 0)
      f->EditSkrsSistem->addItem(sistem, sistem);
    f->EditSkrsSistem->setCurrentIndex(f->EditSkrsSistem->findData(sistem));
    f->CheckSkrsGuncelle->setChecked(true);
    f->SkrsBul();
    const QString kept = Value(QStringLiteral("select string_agg(SIRA || '|' || DEGER_STR2 || '|' || DEGER_STR, ';' order by SIRA) "
                                              "from TBL_REGISTRY where TIP = 103 and KOD = ?"),
                               {sistem})
                             .toString();
    if (message.isEmpty()) {
      QCOMPARE(p.Messages, QStringList());
      QCOMPARE(kept, stored);
      // One grid row per row element of the answer, counted in the raw text.
      QCOMPARE(f->cxGrid1->rowCount(), int(rows.count("<kodDegeriSatirlari>")));
      QCOMPARE(f->cxGrid1->horizontalHeaderItem(0)->text(), QStringLiteral("ADI"));
      Resim(*f, QStringLiteral("skrs"));
    } else {
      QCOMPARE(p.Messages.size(), 1);
      // Compared without regard to case, because the database reports column names in its own
      // case.
      QVERIFY2(p.Last().contains(message, Qt::CaseInsensitive), qPrintable(p.Last()));
      QCOMPARE(kept, QStringLiteral("0|ESKI|Eski (ESKI)"));
    }
    // The request reached the memo, its password masked.
    QVERIFY(f->Memo1->toPlainText().contains(QStringLiteral("GÖNDERİLEN XML KODLARI")));
  }

  void skrsStoppedAsTheUserDoes_data()
  {
    QTest::addColumn<int>("yol");         // 0 "Bul" again, 1 the page's close button, 2 Esc, 3 the program's close
    QTest::addColumn<bool>("saklarken");  // while the rows are stored, else while the answer is read
    const char* yollar[] = {"Bul yine", "sekme kapatıldı", "Esc", "program kapatıldı"};
    // Four ways to stop at two moments make eight rows, such as "Esc, okunurken".
    for (int y = 0; y < 4; ++y)
      for (bool saklarken : {true, false})
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QString::fromUtf8(yollar[y]),
                                                              saklarken ? QStringLiteral("saklanırken") : QStringLiteral("okunurken"))))
            << y << saklarken;
  }
  // "Bul" on a long list with "Yerel kodları güncelle" ticked, on its page of the main window,
  // and, once rows are read or stored, "Bul" pressed again, the page's close button, Esc or the
  // program's close: the run stops, the kept list stays as it was (one transaction, rolled back
  // whole), the user is told so once, and a page or program closed goes once the run has
  // returned. "Bul" pressed after it stores the list once.
  void skrsStoppedAsTheUserDoes()
  {
    QFETCH(int, yol);
    QFETCH(bool, saklarken);
    const QString sistem = QString::fromLatin1(kSKRSIcd10SistemKodu);
    Exec(QStringLiteral("delete from TBL_REGISTRY where TIP = 103"));
    Exec(QStringLiteral("insert into TBL_REGISTRY (REF, TIP, SIRA, KOD, DEGER_STR2, DEGER_STR) values (900, 103, 0, ?, 'ESKI', 'Eski (ESKI)')"),
         {sistem});
    // Long enough for both stopping points, the 50th row read and the 202nd stored, to fall well
    // inside the run.
    constexpr int kKod = 1000;
    QByteArray rows;
    for (int i = 0; i < kKod; ++i)
      rows += "<kodDegeriSatirlari>" + Column("ADI", "Kod " + QByteArray::number(i)) + Column("KODU", "K" + QByteArray::number(i)) +
              Column("AKTIF", "1") + "</kodDegeriSatirlari>";
    m_skrs.Answer(QStringLiteral("SistemKodlari"), KodlarCevabi(rows));
    TFakePrompter p;
    // The real main window is needed, since two of the ways to stop are its tab's close button and
    // its own closing.
    TFormAnaMenu w(*m_dm);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A guarded pointer, because closing the page or the program destroys the screen; it turns
    // null then, and both the observer and the checks rely on that.
    QPointer<TFormMedulaYardimciF> f = qobject_cast<TFormMedulaYardimciF*>(w.ShowForm(QStringLiteral("TFormMedulaYardimciF")));
    QVERIFY(f);
    CurrentParam.SNet_Skrs3_Service_Url = m_skrs.Url(kSkrsPath);
    QTabWidget* sayfalar = w.FormControl;
    const int sayfa = sayfalar->currentIndex();
    f->PageControl1->setCurrentWidget(f->TabSheetSkrs);
    // Clicked near the left edge, on the tick box itself, since the middle of a wide check box can
    // lie outside its text.
    QTest::mouseClick(f->CheckSkrsGuncelle, Qt::LeftButton, {}, QPoint(5, f->CheckSkrsGuncelle->height() / 2));
    QVERIFY(f->CheckSkrsGuncelle->isChecked());
    p.Messages.clear();  // the main window's own opening words

    // The 202nd row stored, or the 50th read.
    int saklanan = 0, okunan = 0;
    bool bozuldu = false;
    // The observer is called again and again from inside the run, which is what lets the test act
    // as a user while the first click has not yet returned.
    KorPompa::Gozlemci = [&] {
      if (bozuldu || !f)
        return;
      // An open transaction tells storing from reading. Calls of the other phase return without
      // being counted; in the wanted one 201 storing calls or 49 reading calls return and the next
      // goes on.
      if (saklarken ? (m_dm->TransactionCount == 0 || ++saklanan < 202) : (m_dm->TransactionCount > 0 || ++okunan < 50))
        return;
      // Set before acting, since the click or key can lead back into this observer, and a second
      // action would disturb the run twice.
      bozuldu = true;
      switch (yol) {
      case 0: QTest::mouseClick(f->ButtonSkrsBul, Qt::LeftButton); break;
      // The page is closed by its own tab, at the index noted before the run began.
      case 1: QTest::mouseClick(sayfalar->tabBar()->tabButton(sayfa, QTabBar::RightSide), Qt::LeftButton); break;
      case 2: QTest::keyClick(f->ButtonSkrsBul, Qt::Key_Escape); break;
      default: w.close(); break;
      }
    };
    // Clears the observer even when a failed check leaves the test early. It refers to locals of
    // this method, and a later call would find them gone.
    const auto sonra = qScopeGuard([] { KorPompa::Gozlemci = {}; });
    // Returns only when the run has ended, with the disturbance nested inside it, so the table can
    // be read straight away.
    QTest::mouseClick(f->ButtonSkrsBul, Qt::LeftButton);
    QVERIFY(bozuldu);
    const auto kept = [&] {
      return Value(QStringLiteral("select string_agg(SIRA || '|' || DEGER_STR2 || '|' || DEGER_STR, ';' order by SIRA) "
                                  "from TBL_REGISTRY where TIP = 103 and KOD = ?"),
                   {sistem})
          .toString();
    };
    QCOMPARE(kept(), QStringLiteral("0|ESKI|Eski (ESKI)"));
    QStringList beklenen;
    // Closing the program asks first, so the question comes ahead of the notice that the run was
    // stopped.
    if (yol == 3)
      beklenen << QStringLiteral("confirm: Tibrova'tan çıkmak istediğinize emin misiniz?");
    beklenen << QStringLiteral("info: İşlem durduruldu! Yerel kodlar değiştirilmedi.");
    QVERIFY2(p.Messages == beklenen, qPrintable(p.Messages.join(QLatin1Char('\n'))));
    // The stopped run must not leave its transaction open, or later statements would join it
    // unnoticed.
    QCOMPARE(m_dm->TransactionCount, 0);
    if (yol == 0) {
      QVERIFY(f && f->isVisible());
      // The page stays usable, and the rows already read are not shown as if they were the list.
      QCOMPARE(f->cxGrid1->rowCount(), 0);
    } else if (yol == 3) {
      // The window goes only after the run has returned, so its disappearance is waited for; by
      // then the screen inside it must be gone too.
      QTRY_VERIFY(!w.isVisible());
      QVERIFY(!f);
      return;
    } else {
      // The page is likewise removed some time after the click, so the guarded pointer is watched
      // until it turns null.
      QTRY_VERIFY(!f);
      return;
    }
    // Pressed once more, undisturbed: the list is stored once, in order.
    KorPompa::Gozlemci = {};
    p.Messages.clear();
    QTest::mouseClick(f->ButtonSkrsBul, Qt::LeftButton);
    QCOMPARE(p.Messages, QStringList());
    // Rows, distinct codes, distinct positions and the highest position give 1000/1000/1000/999. A
    // list stored twice, or positions carried on from the stopped run, would change one of these
    // figures.
    QCOMPARE(Value(QStringLiteral("select count(*) || '/' || count(distinct DEGER_STR2) || '/' || count(distinct SIRA) || '/' || max(SIRA) "
                                  "from TBL_REGISTRY where TIP = 103 and KOD = ?"),
                   {sistem})
                 .toString(),
             QStringLiteral("%1/%1/%1/%2").arg(kKod).arg(kKod - 1));
    QCOMPARE(f->cxGrid1->rowCount(), kKod);
  }

  // The code-system list is asked for when it drops down holding one entry.
  void skrsSystems()
  {
    m_skrs.Answer(QStringLiteral("Sistemler"),
                  "<ns2:SistemlerResponse xmlns:ns2=\"" + QByteArray(WSSKRSSistemler::SKRS_NS) +
                      "\"><sistemlerOutput><sistemler><adi>İller</adi><kodu>c5ce40a0</kodu></sistemler></sistemlerOutput>"
                      "</ns2:SistemlerResponse>");
    auto f = Ac();
    TFakePrompter p;
    f->show();
    f->EditSkrsSistem->showPopup();
    f->EditSkrsSistem->hidePopup();
    // The entry the box starts with plus the one system answered.
    QCOMPARE(f->EditSkrsSistem->count(), 2);
    QCOMPARE(f->EditSkrsSistem->itemText(1), QStringLiteral("İller (c5ce40a0)"));
    QCOMPARE(f->EditSkrsSistem->itemData(1).toString(), QStringLiteral("c5ce40a0"));
    // The box now holds two entries, so dropping it down again must send nothing; the single
    // request counted below proves it.
    f->EditSkrsSistem->showPopup();
    f->EditSkrsSistem->hidePopup();
    QCOMPARE(m_skrs.Requests().size(), 1);
  }

  // 5120 bytes rejected, 5121 replace the file keeping the previous one as "sil."; an HTTP
  // error writes its line and the next name follows; the folder is created.
  void wsdl()
  {
    THttpStandIn http;
    QVERIFY(http.Start());
    // The addresses come from this ini file in the program folder, so it is written before the
    // screen is made.
    QFile ini(CurrentParam.ProgDir + InstallFileName());
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[Kurulum]\nMedulaWsdlSunucusu=" + http.Url(QStringLiteral("/")).toUtf8() +
              "\nMedulaWsdlArsivAdresi=https://arsiv.example/wsdl.zip\nDamarIziAdresi=https://damarizi.example/\n");
    ini.close();
    const QString dir = CurrentParam.ProgDir + QStringLiteral("wsdl/");
    // Starts without earlier downloads, since the checks below depend on which files exist.
    QDir(dir).removeRecursively();
    // The name occurs twice in the path, as the service and as the file.
    const auto yol = [](const char* ad) { return QByteArray("/medulaws/services/") + ad + "/wsdl/" + ad + ".wsdl"; };
    // The limit is 5 KB, or 5 times 1024 = 5120 bytes, and exactly 5120 still counts as too small;
    // one byte more is accepted.
    http.Answer(yol("HastaKabulIslemleri"), QByteArray(5120, 'a'));
    http.Answer(yol("HizmetKayitIslemleri"), QByteArray(5121, 'b'));
    http.Answer(yol("FaturaKayitIslemleri"), "hata", 500);
    for (const char* ad : {"RaporIslemleri", "YardimciIslemler", "TakipFormuIslemleri", "TaahhutIslemleri"})
      http.Answer(yol(ad), QByteArray(6000, 'c'));
    QVERIFY(QDir().mkpath(dir));
    // An earlier description with known content, so that the kept copy can be told from the new
    // file.
    QFile eski(dir + QStringLiteral("HizmetKayitIslemleri.wsdl"));
    QVERIFY(eski.open(QIODevice::WriteOnly));
    eski.write("eski");
    eski.close();
    auto f = Ac();
    TFakePrompter p;
    f->WsdlGuncelle();
    QCOMPARE(p.Messages, QStringList());
    const QStringList l = Satirlar(*f);
    QCOMPARE(l.value(0), QStringLiteral("*** WSDL GÜNCELLEME ***"));
    QCOMPARE(l.value(2), QStringLiteral("*** \"HastaKabulIslemleri.wsdl\" internetten indirilemedi. Boyut 5 KB den küçük."));
    QCOMPARE(l.value(3), QStringLiteral("\"HizmetKayitIslemleri.wsdl\" internetten indirildi ve güncellendi."));
    // Only the beginning is compared, since what follows the bracket is the wording of the HTTP
    // error.
    QVERIFY2(l.value(4).startsWith(QStringLiteral("*** \"FaturaKayitIslemleri.wsdl\" internetten indirilemedi. (")), qPrintable(l.value(4)));
    QCOMPARE(l.value(5), QStringLiteral("\"RaporIslemleri.wsdl\" internetten indirildi ve güncellendi."));
    QCOMPARE(l.mid(9), (QStringList{"", "*** WSDL DOSYASI GÜNCELLEME SONU ***", ""}));
    // A rejected download must leave nothing behind under the real name.
    QVERIFY(!QFile::exists(dir + QStringLiteral("HastaKabulIslemleri.wsdl")));
    QCOMPARE(QFileInfo(dir + QStringLiteral("HizmetKayitIslemleri.wsdl")).size(), 5121);
    QFile sil(dir + QStringLiteral("sil.HizmetKayitIslemleri.wsdl"));
    QVERIFY(sil.open(QIODevice::ReadOnly));
    QCOMPARE(sil.readAll(), QByteArray("eski"));

    // Catches what would be opened outside the program, so no browser or file manager starts.
    TFakeLauncher launcher;
    f->WsdlArsivAc();
    f->DamarIziSitesiAc();
    // The archive button opens two things, the configured address and then the local folder for
    // the unpacked files. The vein site's line in the ini ends with a slash, while the address
    // opened has none.
    QCOMPARE(launcher.Opened, (QList<QUrl>{QUrl(QStringLiteral("https://arsiv.example/wsdl.zip")), QUrl::fromLocalFile(dir),
                                           QUrl(QStringLiteral("https://damarizi.example"))}));
  }

  // Opened by another screen on one page: only that tab, active; the withdrawn look-ups say so.
  void onePage()
  {
    auto f = Ac();
    TFakePrompter p;
    // Called by name, so the caller needs only a QObject; the call returns false if the method or
    // its argument types no longer match. The list names the pages to keep and the second argument
    // the one to show.
    QVERIFY(QMetaObject::invokeMethod(f.get(), "TumSayafalariKapat", Q_ARG(QStringList, {QStringLiteral("cxTabSheetYurtdisi")}),
                                      Q_ARG(QString, QStringLiteral("cxTabSheetYurtdisi"))));
    int visible = 0;
    for (int i = 0; i < f->PageControl1->count(); ++i)
      visible += f->PageControl1->isTabVisible(i) ? 1 : 0;
    QCOMPARE(visible, 1);
    QCOMPARE(f->PageControl1->currentWidget(), f->cxTabSheetYurtdisi);
    // The grid belongs to the code-list page, where the skrs test finds it visible.
    QVERIFY(!f->cxGrid1->isVisibleTo(f.get()));
    // Looked up as line edits, so the check fails if either becomes a number box, which could not
    // take a value such as YP1.
    QVERIFY(f->findChild<QLineEdit*>(QStringLiteral("EditYupassNo")));
    QVERIFY(f->findChild<QLineEdit*>(QStringLiteral("EditTesisKodu")));
    // The box starts on the database server's day and not on the workstation's.
    QCOMPARE(f->EditProvizyonTarihi->date(), m_dm->ServerDate().date());
    f->KaldirilmisServis();
    QCOMPARE(p.Last(), QStringLiteral("info: Bu servis SGK tarafından kaldırılmıştır."));
  }
};

QTEST_MAIN(test_medulayardimcif)
#include "test_medulayardimcif.moc"
