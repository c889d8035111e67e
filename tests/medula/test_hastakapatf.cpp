// Closing an admission: the MEDULA notices the discharge code and the stay call for, the
// closing columns or the re-open, the patient's last visit, and the open balance moving to
// the institution unit, all in one transaction; its wire forms, its failures, and two
// workstations at once.
#include "TestSql.h"
#include "ParaDurumu.h"
#include "../webservices/SoapGolden.h"
#include "CurrentParam.h"
#include "CariHesap.h"
#include "FakeUser.h"
#include "Yazim.h"
#include "FrameHstKabul.h"
#include "HastaKapatF.h"
#include "HstKabulG.h"
#include "KotuGirdi.h"
#include "OnModal.h"
#include "ScreenRegistry.h"
#include "SoapLog.h"
#include "SoapStandIn.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

// wire() expects this code as the user name of the discharge notice.
const int kTesis = 11069941;  // the MEDULA 3 facility code
// The ş is outside ASCII, so the credentials match only if the header is built from UTF-8 bytes.
const QString kSifre = QStringLiteral("gizli&şifre");
const int kMedulaTesis = 22334455;  // the facility code the referral notice names
// This user and the next password belong to the referral notice; the discharge notice goes out
// under other credentials.
const QString kMedulaKullanici = QStringLiteral("medulakul");
const QString kMedulaSifre = QStringLiteral("medula&sır");
const int kKabul = 1001;  // the admission of every case
const int kHasta = 901;
const int kDoktor = 901;
// initTestCase() stores this unit in TBL_KURUM_BRM. Passing 0 to Admission() in its place gives an
// admission without a unit.
const int kBirim = 50;  // its institution unit

// The recorded message starts with the kind of prompt. %1 takes the amount in Turkish form, such
// as 80,00.
const QString kBorcSorusu = QStringLiteral("confirm: Hastanın ödenmemiş %1 TL borcu var; bu borç kapatmadan sonra da "
                                           "hastanın hesabında kalacak. Hasta kapatılsın mı?");

// Wraps the content in the response and return elements of one operation. The content is inserted
// as it is, so callers must pass well-formed XML.
QByteArray Cevap(const char* op, const QByteArray& icerik)
{
  // The chain starts with a QByteArray because two plain C strings cannot be joined with +.
  return QByteArray("<ns:") + op + "Response xmlns:ns=\"http://servisler.ws.gss.sgk.gov.tr\"><" + op + "Return>" + icerik +
         "</" + op + "Return></ns:" + op + "Response>";
}

// Builds the expected Authorization value: user, colon and password as UTF-8, then Base64. For
// example, user a with password b gives "Basic YTpi".
QByteArray Basic(const QString& user, const QString& password)
{
  return "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
}

}  // namespace

// Drives the closing screen TFormHastaKapatF with typed keys, against a real database and a local
// SOAP server, m_medula, that records the requests and gives prepared answers. A typical case
// seeds one admission with Admission() and its account rows with Hareket(), opens the screen with
// Ac(), closes it through Taburcu(), then compares messages, requests and stored columns. The
// cases share m_dm, m_medula and the fixed key kKabul, so init() empties the tables, forgets old
// requests and restores accepting answers before each case and each data row.
class test_hastakapatf : public QObject, TTestSql {
  Q_OBJECT
  TSoapStandIn m_medula;

  // Reads one column of the test admission. The column name is put into the SQL text because a
  // name cannot be bound as a parameter; the key is bound.
  QVariant Kabul(const char* alan) { return Value(QStringLiteral("select %1 from TBL_HSTKABUL where REF = ?").arg(QLatin1String(alan)), {kKabul}); }
  // Counts the transfer rows alone: Hareket() leaves ACK1 null, so the seeded debits and
  // collections stay out. A closing that moves a balance adds two.
  int Hareketler() { return Value(QStringLiteral("select count(*) from TBL_CHISLEM where ACK1 is not null")).toInt(); }
  // Sum of what has been moved to the institution unit over all closings, 0 when there is no row.
  // In money() the transfers of 80 and 30 give 110.
  double BirimToplami() { return Value(QStringLiteral("select coalesce(sum(TUTAR), 0) from TBL_CHISLEM where TIP = 40 and CARI_REF = ?"), {kBirim}).toDouble(); }

  // Inserts the admission under the fixed key, so a case can call it once. A birim of 0 is stored
  // as null, and without medula the application number is null too.
  void Admission(int birim, const QDate& trh, int tedaviTuru, int doktor = kDoktor, bool medula = true)
  {
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, BOLUM_REF, DOKTOR_REF, SOS_GUV_REF, BIRIM_REF, "
                        "DURUM, MEDULA_TEDAVI_TURU, MEDULA_TAKIP_NO, MEDULA_BASVURU_NO) "
                        "values (?, ?, ?, '09:30', 901, ?, 901, ?, 0, ?, ?, ?)"),
         {kKabul, kHasta, QDateTime(trh, QTime(9, 30)), doktor, birim > 0 ? QVariant(birim) : QVariant(QMetaType(QMetaType::Int)),
          tedaviTuru, medula ? QStringLiteral("TKP1001") : QString(QLatin1String("")),
          medula ? QStringLiteral("BSV1001") : QVariant(QMetaType(QMetaType::QString))});
  }
  // A debit (type 0) or a collection (type 10) of the admission, as the cash desk writes them.
  void Hareket(TDM& dm, int tip, double tutar)
  {
    // The next key is the highest plus one, or 1 in an empty table. It is read through the dm
    // passed in, so a second workstation can add rows as well.
    const int ref = dm.AppConnection.Scalar(QStringLiteral("select coalesce(max(REF), 0) + 1 from TBL_CHISLEM")).toInt();
    const bool borc = tip < 10;
    // TUTAR carries the sign. A debit of 100 is stored as 100 and a collection of 20 as -20, so
    // their sum is the open balance of 80. ACK1 is left out, which keeps these rows out of
    // Hareketler().
    dm.AppConnection.Exec(QStringLiteral("insert into TBL_CHISLEM (REF, TIP, CARI_REF, BORC, ALACAK, TUTAR, DURUM) values (?, ?, ?, ?, ?, ?, 0)"),
                          {ref, tip, kKabul, borc ? tutar : 0.0, borc ? 0.0 : tutar, borc ? tutar : -tutar});
  }
  // Prepares the answers to the two notices from their result codes; the word "fault" gives a SOAP
  // fault instead. The delay applies to a normal referral answer, not to a fault or to the
  // discharge answer.
  void Cevapla(const QString& sevk, const QString& cikis, int gecikme = 0)
  {
    if (sevk == QLatin1String("fault"))
      m_medula.Fault(QStringLiteral("sevkBildir"), QStringLiteral("Sevk servisi hatası"));
    else
      m_medula.Answer(QStringLiteral("sevkBildir"),
                      Cevap("sevkBildir", "<sevkEdilisTarihi>10.12.2026</sevkEdilisTarihi><takipNo>SVK77</takipNo><sonucKodu>" +
                                              sevk.toUtf8() + "</sonucKodu><sonucMesaji>Sevk mesajı</sonucMesaji>"),
                      gecikme);
    if (cikis == QLatin1String("fault"))
      m_medula.Fault(QStringLiteral("hastaCikisKayit"), QStringLiteral("Çıkış servisi hatası"));
    else
      m_medula.Answer(QStringLiteral("hastaCikisKayit"),
                      Cevap("hastaCikisKayit", "<sonucKodu>" + cikis.toUtf8() + "</sonucKodu><sonucMesaji>Çıkış mesajı " +
                                                   cikis.toUtf8() + "</sonucMesaji>"));
  }
  // Names of the operations in the order the requests are listed, so a comparison checks both
  // which notices went out and their sequence.
  QStringList Istekler() const
  {
    QStringList r;
    for (const auto& q : m_medula.Requests())
      r << q.operation;
    return r;
  }

  // The screen as the admissions list opens it: by name, the row opened for a change.
  std::unique_ptr<TFormHastaKapatF> Ac(TDM* dm = nullptr)
  {
    std::unique_ptr<TFormHastaKapatF> f;
    // The registry's Create() takes no data module, so a screen for a second workstation is
    // constructed directly with its own.
    if (dm)
      f = std::make_unique<TFormHastaKapatF>(nullptr, dm);
    else
      f.reset(qobject_cast<TFormHastaKapatF*>(TScreenRegistry::Create(QStringLiteral("TFormHastaKapatF"), nullptr)));
    if (!f)
      return f;
    // The screen gets its query and its admission before the row is opened for a change, and is
    // shown last.
    f->QueryEsitle(dm ? dm->HstKabul : m_dm->HstKabul);
    f->setProperty("HastaKabulRef", kKabul);
    f->KayitDegistir(kKabul);
    f->show();
    f->activateWindow();
    // Focus and typed keys need an active window. If it does not become active, the screen is
    // dropped and the caller gets null.
    if (!QTest::qWaitForWindowActive(f.get()))
      f.reset();
    return f;
  }
  // As the user closes: types the discharge code ("5:") and the date into their boxes (no
  // date: Delete empties the box), the branch by its code, and presses F2 ("Taburcu").
  bool Taburcu(TFormHastaKapatF& f, int kod, const QDate& tarih, const QString& brans = QString())
  {
    // Activated again because another screen may have been opened since, as in twoWorkstations().
    f.activateWindow();
    if (!QTest::qWaitForWindowActive(&f))
      return false;
    f.EditTaburcuKodu->setFocus();
    // The colon tells code 1 from 10, 11 and 12. There is no blank after it because the list has
    // both "6: Daha" and "10:Vefat".
    TypeInList(f.EditTaburcuKodu, QString::number(kod) + QLatin1Char(':'));
    // Checks the item's data and not the typed text, so a wrong match stops here instead of
    // closing the admission with another code.
    if (f.EditTaburcuKodu->currentData().toInt() != kod) {
      qWarning("discharge code %d not chosen by typing", kod);
      return false;
    }
    if (tarih.isValid()) {
      KutuyaYaz(f.EditKapatmaTrh, tarih.toString(QStringLiteral("dd.MM.yyyy")));
    } else {
      f.EditKapatmaTrh->setFocus();
      QTest::keyClick(f.EditKapatmaTrh, Qt::Key_Delete);
    }
    // Moving on to the branch box takes the focus out of the date box before F2 is pressed.
    f.EditSevkBrans->setFocus();
    // The first item is chosen on purpose, since the box may hold a branch from an earlier press
    // or from the stored row.
    if (brans.isEmpty())
      QTest::keyClick(f.EditSevkBrans, Qt::Key_Home);  // "<Seçilmemiş>", the first item
    else
      TypeInList(f.EditSevkBrans, QLatin1Char('(') + brans);
    // Item 0 is the unselected entry; a chosen branch is looked up by its code in the item data.
    if (f.EditSevkBrans->currentIndex() != (brans.isEmpty() ? 0 : f.EditSevkBrans->findData(brans))) {
      qWarning("branch %s not chosen by typing", qPrintable(brans));
      return false;
    }
    // The key goes to the widget that has the focus, as a real key press would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    // Result 1 means the screen was accepted. A refused closing keeps it open, so the caller gets
    // false.
    return f.result() == 1;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    // Set before the data module is created, so dates and times do not depend on the zone of the
    // machine running the tests.
    qputenv("TZ", "Europe/Istanbul");
    m_dm = ListTestDM(QStringLiteral("test_hastakapatf"));
    QVERIFY(m_medula.Start());
    m_dm->LogBurstMs = -1;
    // Routes SOAP log entries into the database, so the check in closing() that the log tables'
    // entries number 0 has something to catch.
    Soap::SetLogSink([this](const QString& kind, const QString& text) { m_dm->LogEkle(kind, text); });
    // The logged-in user is the one expected in KAPATMA_PERSONEL_REF.
    CurrentUser.Ref = kDoktor;
    CurrentParam.M3_Tesis_Kodu = kTesis;
    CurrentParam.M3_Password = kSifre;
    CurrentParam.Medula_Tesis_Kodu = kMedulaTesis;
    CurrentParam.Medula_UserName = kMedulaKullanici;
    CurrentParam.Medula_Password = kMedulaSifre;
    // Points the notices at m_medula, so Start() must have run before the address is taken.
    CurrentParam.M3_HastaKabulIslemleriWS = m_medula.Url(QStringLiteral("/medula/hastane/hastaKabulIslemleriWS"));
    // The third department has no branch code. It must not appear in the branch list, which
    // showing() expects to hold two departments and the unselected entry.
    Exec(QStringLiteral("insert into TBL_BOLUM (REF, ACK, MEDULA_BRANS_KODU) values (901, 'DAHİLİYE', '1000'), "
                        "(902, 'KARDİYOLOJİ', '1800'), (903, 'LABORATUVAR', null)"));
    // The surname is kept apart from ADISOYADI, so the frame has to join the two to show "DR. ALİ
    // VELİ".
    Exec(QStringLiteral("insert into TBL_PERSONEL (REF, ADISOYADI, SOYADI, LOGIN_USER) values (901, 'DR. ALİ', 'VELİ', 'ALI')"));
    Exec(QStringLiteral("insert into TBL_SOSYAL_GUVENCE (REF, ACK, MEDULA_KOD) values (901, 'SGK', '1')"));
    Exec(QStringLiteral("insert into TBL_KURUM_BRM (REF, ACK) values (50, 'BELEDİYE')"));
    // Inserted in reverse of SIRA, so showing() would notice a list that merely follows the order
    // of insertion.
    Exec(QStringLiteral("insert into TBL_SABITLER (REF, TIP, SIRA, ACK, DEGER_INT) values "
                        "(9902, 207, 2, 'Üniversite Hastanesi', 2), (9901, 207, 1, 'Devlet Hastanesi', 1)"));
  }
  // The sink holds a pointer to this object, so it is removed before the object goes away.
  void cleanupTestCase() { Soap::SetLogSink({}); }
  void init()
  {
    // Admission() reuses key 1001, so the previous case's row has to be gone. TBL_KIMLIK comes
    // last, after the admissions that refer to it.
    for (const char* t : {"TBL_CHISLEM", "TBL_ALINAN_HIZMET", "TBL_HSTKABUL", "TBL_CHANGE_LOG", "TBL_KIMLIK"})
      Exec(QStringLiteral("delete from ") + QLatin1String(t));
    // The old SONTRH is a marker: a successful closing replaces it with the server's date, a
    // failed one must leave 2020-01-01.
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, BABA_ADI, DOGTRH, SOS_GUV_REF, EMEKLI, SONTRH) "
                        "values (901, '10000000146', 'AYŞE', 'YILMAZ', 'MEHMET', '1980-03-05', 901, 1, '2020-01-01')"));
    m_medula.ClearRequests();
    // Restores acceptance of both notices, because failures() and twoWorkstations() change the
    // prepared answers.
    Cevapla(QStringLiteral("0000"), QStringLiteral("0000"));
  }

  // The lists exactly as tabled and the defaults of a first closing.
  void showing()
  {
    Admission(kBirim, QDate(2026, 12, 10), 1);
    TFakePrompter p;
    auto f = Ac();
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Hasta Kapatma"));
    QCOMPARE(f->ActionKaydet->text(), QStringLiteral("Taburcu"));
    QCOMPARE(f->ActionKaydet->toolTip(), QStringLiteral("Hastayı kapat"));
    QCOMPARE(f->EditTaburcuKodu->count(), 12);
    QCOMPARE(f->EditTaburcuKodu->itemText(5), QStringLiteral("6: Daha kapsamlı baska bir hastaneye sevk"));
    QCOMPARE(f->EditTaburcuKodu->itemText(9), QStringLiteral("10:Vefat"));
    QCOMPARE(f->EditTaburcuKodu->itemText(11), QStringLiteral("12:Yeşil kartlı sevk ile taburcu"));
    // A first closing proposes code 2, which sits at index 1, so the data and not the index is
    // compared.
    QCOMPARE(f->EditTaburcuKodu->currentData().toInt(), 2);
    QCOMPARE(f->EditKapatmaTrh->date(), QDate(2026, 12, 10));
    QCOMPARE(f->EditSevkTesisTuru->itemText(1), QStringLiteral("Devlet Hastanesi"));
    QCOMPARE(f->EditSevkTesisTuru->itemData(2).toInt(), 2);
    QCOMPARE(f->EditSevkBrans->count(), 3);  // "<Seçilmemiş>" and the two departments with a branch
    QCOMPARE(f->EditSevkBrans->itemText(1), QStringLiteral("(1000) DAHİLİYE"));
    QCOMPARE(f->EditSevkBrans->itemData(2).toString(), QStringLiteral("1800"));
    QCOMPARE(f->EditSonKapatan->findData(kDoktor) >= 0, true);
    QCOMPARE(f->EditREF->text(), QString::number(kKabul));
    QCOMPARE(f->FrameHstKabul1->EditADI->text(), QStringLiteral("AYŞE"));
    QCOMPARE(f->FrameHstKabul1->EditDOKTOR_ADI->text(), QStringLiteral("DR. ALİ VELİ"));  // name and surname
    // The frame is read-only here, so its "..." cannot move the screen to another admission.
    QVERIFY(f->FrameHstKabul1->ReadOnly());
    QVERIFY(p.Messages.isEmpty());
  }

  // Which notices go out, what is stored and how many account rows are written.
  void closing_data()
  {
    QTest::addColumn<int>("kod");
    QTest::addColumn<int>("tedaviTuru");
    QTest::addColumn<QDate>("trh");
    QTest::addColumn<int>("birim");
    QTest::addColumn<QStringList>("istekler");
    QTest::addColumn<int>("hareket");
    QTest::addColumn<bool>("medula");  // the admission has its follow-up and application numbers
    const QDate bugun(2026, 12, 10);
    const QStringList yok, sevk{QStringLiteral("sevkBildir")}, cikis{QStringLiteral("hastaCikisKayit")};
    // With treatment type 1 a referral code sends the referral notice alone and the other codes
    // send nothing. Both kinds write the two transfer rows.
    for (int kod = 1; kod <= 12; ++kod) {
      const bool sevkli = TFormHastaKapatF::SevkKodu(kod);
      QTest::addRow("code %d%s", kod, sevkli ? ", a referral" : "") << kod << 1 << bugun << kBirim << (sevkli ? sevk : yok) << 2 << true;
    }
    // This row and the next fix the boundary: an in-patient case dated 31 March 2009 sends no
    // discharge notice, one dated 1 April 2009 does. closing() uses the date for the admission and
    // for the closing.
    QTest::newRow("in-patient on 31 March 2009") << 2 << 2 << QDate(2009, 3, 31) << kBirim << yok << 2 << true;
    QTest::newRow("in-patient on 1 April 2009") << 2 << 2 << QDate(2009, 4, 1) << kBirim << cikis << 2 << true;
    // The referral is expected before the discharge notice.
    QTest::newRow("in-patient referral") << 6 << 2 << bugun << kBirim << QStringList{sevk + cikis} << 2 << true;
    QTest::newRow("day patient") << 2 << 3 << bugun << kBirim << yok << 2 << true;
    // Without a unit there is nowhere to move the balance, so no transfer row is expected.
    QTest::newRow("no institution unit") << 2 << 1 << bugun << 0 << yok << 0 << true;
    // The same case as the in-patient referral above, but neither notice can go out. The closing
    // and the transfer still take place.
    QTest::newRow("in-patient referral without MEDULA numbers") << 6 << 2 << bugun << kBirim << yok << 2 << false;
  }
  void closing()
  {
    QFETCH(int, kod);
    QFETCH(int, tedaviTuru);
    QFETCH(QDate, trh);
    QFETCH(int, birim);
    QFETCH(QStringList, istekler);
    QFETCH(int, hareket);
    QFETCH(bool, medula);
    Admission(birim, trh, tedaviTuru, kDoktor, medula);
    // The debit of 100 and the collection of 20 leave 80 open, the amount that is moved or asked
    // about.
    Hareket(*m_dm, 0, 100);
    Hareket(*m_dm, 10, 20);
    TFakePrompter p;
    auto f = Ac();
    QVERIFY(Taburcu(*f, kod, trh));
    // An admission without MEDULA numbers is closed, and the user told which notices did not go out.
    QStringList soylenen =
        medula ? QStringList{}
               : QStringList{QStringLiteral("warning: Protokolün MEDULA takip numarası olmadığından sevk MEDULA'ya bildirilmedi.\n"
                                            "Protokolün MEDULA başvuru numarası olmadığından hasta çıkış kaydı MEDULA'ya yapılmadı.")};
    // With no institution unit to take it, the open balance stays the patient's: asked first.
    if (birim == 0)
      soylenen.prepend(kBorcSorusu.arg(QStringLiteral("80,00")));
    // The whole list is compared in order, so the question about the debt must come before the
    // warning and no other message may appear.
    QCOMPARE(p.Messages, soylenen);
    QCOMPARE(Istekler(), istekler);
    QCOMPARE(Kabul("DURUM").toInt(), 1);
    QCOMPARE(Kabul("KAPATMA_TRH").toDateTime().date(), trh);
    QCOMPARE(Kabul("KAPATMA_TABURCU_KODU").toInt(), kod);
    QCOMPARE(Kabul("KAPATMA_PERSONEL_REF").toInt(), kDoktor);
    QVERIFY(QTime::fromString(Kabul("KAPATMA_SAAT").toString(), QStringLiteral("hh:mm")).isValid());
    // The number from the referral answer is stored when that notice went out; otherwise the
    // column reads as empty.
    QCOMPARE(Kabul("KAPATMA_SEVK_TAKIP_NO").toString(), istekler.contains(QStringLiteral("sevkBildir")) ? QStringLiteral("SVK77") : QString());
    // The last visit is the server's current day and not the closing date, which the rows dated
    // 2009 would show.
    QCOMPARE(Value(QStringLiteral("select SONTRH from TBL_KIMLIK where REF = ?"), {kHasta}).toDate(), m_dm->ServerDate().date());
    QCOMPARE(Hareketler(), hareket);
    // The closing's calls are not logged.
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_CHANGE_LOG where TABLO_ADI like '%_LOG'")).toInt(), 0);
  }

  // A balance the patient still owes, with no institution unit to move it to, is named
  // before anything is sent or stored; "Hayır" leaves the admission open, "Evet" closes it
  // and the balance stays on the patient's account. A paid admission, or one with a unit,
  // is closed without the question.
  void openBalanceIsAskedFirst_data()
  {
    QTest::addColumn<int>("birim");
    QTest::addColumn<double>("odenen");
    // The value serves both as the prompter's answer and as the expected DURUM, since a closed
    // admission has 1 and an open one 0.
    QTest::addColumn<int>("cevap");     // 1 Evet, 0 Hayır
    QTest::addColumn<QString>("soru");  // the amount asked about; empty: no question
    // 1250.50 owed less 20 paid leaves 1230.50, written with a Turkish thousands point and decimal
    // comma.
    QTest::newRow("owed, No") << 0 << 20.0 << 0 << "1.230,50";
    QTest::newRow("owed, Yes") << 0 << 20.0 << 1 << "1.230,50";
    // The collection equals the debit, so the balance is 0 and there is nothing to ask.
    QTest::newRow("paid") << 0 << 1250.5 << 1 << "";
    QTest::newRow("owed, institution unit") << kBirim << 20.0 << 1 << "";
  }
  void openBalanceIsAskedFirst()
  {
    QFETCH(int, birim);
    QFETCH(double, odenen);
    QFETCH(int, cevap);
    QFETCH(QString, soru);
    const QDate trh(2026, 12, 10);
    Admission(birim, trh, 1);
    Hareket(*m_dm, 0, 1250.5);
    Hareket(*m_dm, 10, odenen);
    TFakePrompter p;
    p.Answers = {cevap};
    auto f = Ac();
    QVERIFY(f);
    // Code 6 is a referral, so a notice sent too early, before the answer "Hayır", would be seen
    // in the request count below.
    QCOMPARE(Taburcu(*f, 6, trh, QStringLiteral("1800")), cevap == 1);
    QCOMPARE(p.Messages, soru.isEmpty() ? QStringList{} : QStringList{kBorcSorusu.arg(soru)});
    QCOMPARE(Kabul("DURUM").toInt(), cevap);
    QCOMPARE(Istekler().size(), cevap);  // the referral goes out only once the user agreed
    // Two transfer rows need both consent and a unit; "owed, Yes" closes the admission without
    // any.
    QCOMPARE(Hareketler(), cevap == 1 && birim > 0 ? 2 : 0);
    QCOMPARE(f->isVisible(), cevap == 0);
  }

  // The wire forms of the two notices and their credentials.
  void wire()
  {
    Admission(kBirim, QDate(2026, 12, 10), 2);
    TFakePrompter p;
    auto f = Ac();
    // Code 12 with an in-patient after 1 April 2009 sends both notices in one closing.
    QVERIFY(Taburcu(*f, 12, QDate(2026, 12, 11)));
    QCOMPARE(Istekler(), (QStringList{QStringLiteral("sevkBildir"), QStringLiteral("hastaCikisKayit")}));
    const auto& r = m_medula.Requests();
    SOAP_GOLDEN(QStringLiteral("sevkBildir_request.xml"), r[0].body);
    // The two notices authenticate differently: the referral with the MEDULA user and password,
    // the discharge with the facility code and the MEDULA 3 password.
    QCOMPARE(r[0].headers.value("authorization"), Basic(kMedulaKullanici, kMedulaSifre));
    SOAP_GOLDEN(QStringLiteral("hastaCikisKayit_request.xml"), r[1].body);
    QCOMPARE(r[1].headers.value("authorization"), Basic(QString::number(kTesis), kSifre));
    QCOMPARE(r[0].path, QByteArray("/medula/hastane/hastaKabulIslemleriWS"));
    // A chosen branch goes in the notice.
    Exec(QStringLiteral("update TBL_HSTKABUL set DURUM = 0, KAPATMA_TRH = null where REF = ?"), {kKabul});
    // Cleared so that request 0 below is the referral of the second closing.
    m_medula.ClearRequests();
    auto g = Ac();
    QVERIFY(Taburcu(*g, 5, QDate(2026, 12, 11), QStringLiteral("1800")));
    QVERIFY(m_medula.Requests()[0].body.contains("<yesilKartSevkEdilenBransKodu>1800</yesilKartSevkEdilenBransKodu>"));
    QCOMPARE(Kabul("KAPATMA_SEVK_BRANS").toString(), QStringLiteral("1800"));
  }

  // Failures: nothing stays in the database, the screen stays open and says why; what
  // MEDULA accepted before is named.
  void failures_data()
  {
    QTest::addColumn<int>("kod");
    QTest::addColumn<int>("tedaviTuru");
    QTest::addColumn<int>("doktor");
    QTest::addColumn<QString>("sevk");
    QTest::addColumn<QString>("cikis");
    QTest::addColumn<QString>("mesaj");
    QTest::addColumn<QString>("medulada");  // what the message and the log say MEDULA holds; empty: nothing
    // The tail added to the error when MEDULA has already accepted a notice, as the database
    // rollback cannot take that back.
    const QString kaldi = QStringLiteral("\r\rKapatma geri alındı; MEDULA'ya yapılan bildirimler MEDULA'da kayıtlı kaldı: ");
    QTest::newRow("referral refused") << 5 << 1 << kDoktor << "1234"
                                      << "0000"
                                      << "error: MEDULA: Sevk işlemi medula sistemine kaydedilemedi!\r(1234) Sevk mesajı"
                                      << "";
    // A result code that is not a number counts as a refusal, and it is quoted as received.
    QTest::newRow("referral answer not a number") << 9 << 1 << kDoktor << "ABC"
                                                  << "0000"
                                                  << "error: MEDULA: Sevk işlemi medula sistemine kaydedilemedi!\r(ABC) Sevk mesajı"
                                                  << "";
    QTest::newRow("referral fault") << 7 << 1 << kDoktor << "fault"
                                    << "0000"
                                    << "error: Sevk servisi hatası"
                                    << "";
    // Code 2 is no referral, so the refused discharge is the first notice and MEDULA holds nothing
    // to name.
    QTest::newRow("discharge refused") << 2 << 2 << kDoktor << "0000"
                                       << "0001"
                                       << "error: Çıkış mesajı 0001"
                                       << "";
    // The referral is accepted before the discharge call faults, so the message has to give both
    // of its follow-up numbers.
    QTest::newRow("discharge fault after the referral")
        << 6 << 2 << kDoktor << "0000"
        << "fault"
        << "error: Çıkış servisi hatası" + kaldi + "sevk bildirimi (takip no TKP1001, sevk takip no SVK77)."
        << "sevk takip no SVK77";
    // Doctor 999 does not exist in TBL_PERSONEL. The refusal comes after both notices have been
    // accepted, so both have to be named.
    QTest::newRow("rule refusal after both notices")
        << 6 << 2 << 999 << "0000"
        << "0000"
        << "error: Doktor kodu bulunamadı!"
        << "sevk bildirimi (takip no TKP1001, sevk takip no SVK77); hasta çıkış kaydı (başvuru no BSV1001)";
  }
  void failures()
  {
    QFETCH(int, kod);
    QFETCH(int, tedaviTuru);
    QFETCH(int, doktor);
    QFETCH(QString, sevk);
    QFETCH(QString, cikis);
    QFETCH(QString, mesaj);
    QFETCH(QString, medulada);
    Admission(kBirim, QDate(2026, 12, 10), tedaviTuru, doktor);
    // Leaves 100 open, so there is a balance that would have moved if the closing had gone
    // through.
    Hareket(*m_dm, 0, 100);
    Cevapla(sevk, cikis);
    TFakePrompter p;
    auto f = Ac();
    QVERIFY(!Taburcu(*f, kod, QDate(2026, 12, 10)));
    // The text must equal one whole message, not a part of one. In the rule refusal the accepted
    // notices are therefore looked for separately, through medulada.
    QVERIFY2(p.Messages.contains(mesaj), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QVERIFY(f->isVisible());
    QCOMPARE(f->QueryF.State(), TDataSetState::dsEdit);
    QCOMPARE(Kabul("DURUM").toInt(), 0);
    QVERIFY(Kabul("KAPATMA_TRH").isNull());
    QVERIFY(Kabul("KAPATMA_SEVK_TAKIP_NO").isNull());
    QCOMPARE(Value(QStringLiteral("select SONTRH from TBL_KIMLIK where REF = ?"), {kHasta}).toDate(), QDate(2020, 1, 1));
    QCOMPARE(Hareketler(), 0);
    // A count of 0 shows that the failed closing left no transaction open on the shared data
    // module.
    QCOMPARE(m_dm->TransactionCount, quint8(0));
    // With no rows string_agg gives null, which reads as an empty string. Rows found here have
    // outlived the rollback of the closing.
    const QString log = Value(QStringLiteral("select string_agg(SIL_ICERIK, '|') from TBL_CHANGE_LOG where TABLO_ADI = 'MEDULA_LOG'")).toString();
    if (medulada.isEmpty()) {
      QVERIFY(log.isEmpty());
    } else {
      QVERIFY2(log.contains(medulada), qPrintable(log));
      QVERIFY(p.Messages.join(QLatin1Char('\n')).contains(medulada));
    }
  }

  // The last step fails (the database refuses the transfer): everything is rolled back, the
  // referral MEDULA holds is named, and a second press stores all that was entered.
  void lastStepFails()
  {
    Admission(kBirim, QDate(2026, 12, 10), 1);
    // Added before the trigger exists, since the trigger refuses every insert into this table.
    Hareket(*m_dm, 0, 100);
    // The function must exist before the trigger that names it.
    Exec(QStringLiteral("create function test_hareket_reddi() returns trigger language plpgsql as "
                        "$$ begin raise exception 'Hareket yazılamadı'; end $$"));
    Exec(QStringLiteral("create trigger test_hareket_reddi before insert on TBL_CHISLEM for each row "
                        "execute function test_hareket_reddi()"));
    TFakePrompter p;
    auto f = Ac();
    TypeInList(f->EditSevkTesisTuru, QStringLiteral("Üni"));
    QCOMPARE(f->EditSevkTesisTuru->currentData().toInt(), 2);
    // The result is kept and checked later: a failing check returns at once, and the trigger would
    // then stay in the database and break the following cases.
    const bool ilk = Taburcu(*f, 5, QDate(2026, 12, 10), QStringLiteral("1800"));
    // The trigger goes first, because PostgreSQL does not drop a function that a trigger still
    // depends on.
    Exec(QStringLiteral("drop trigger test_hareket_reddi on TBL_CHISLEM"));
    Exec(QStringLiteral("drop function test_hareket_reddi()"));
    QVERIFY(!ilk);
    QVERIFY2(p.Last().contains(QStringLiteral("Hareket yazılamadı")), qPrintable(p.Last()));
    QVERIFY(p.Last().contains(QStringLiteral("sevk takip no SVK77")));
    QCOMPARE(Kabul("DURUM").toInt(), 0);
    QVERIFY(Kabul("KAPATMA_SEVK_TESIS_TURU").isNull());
    QCOMPARE(Hareketler(), 0);
    QCOMPARE(m_dm->TransactionCount, quint8(0));
    // The rollback concerns the database alone; what was entered has to remain in the boxes.
    QCOMPARE(f->EditSevkTesisTuru->currentData().toInt(), 2);
    QCOMPARE(f->EditSevkBrans->currentData().toString(), QStringLiteral("1800"));

    // Taburcu() types the code, the date and the branch again but not the facility type, so the 2
    // stored below comes from what the screen kept.
    QVERIFY(Taburcu(*f, 5, QDate(2026, 12, 10), QStringLiteral("1800")));
    QCOMPARE(Kabul("DURUM").toInt(), 1);
    QCOMPARE(Kabul("KAPATMA_SEVK_TESIS_TURU").toInt(), 2);
    QCOMPARE(Kabul("KAPATMA_SEVK_BRANS").toString(), QStringLiteral("1800"));
    QCOMPARE(Kabul("KAPATMA_SEVK_TAKIP_NO").toString(), QStringLiteral("SVK77"));
    QCOMPARE(Hareketler(), 2);
  }

  // Clearing the date opens the admission again: no notice, the closing columns cleared,
  // the last visit stamped, no money moved.
  void reopen()
  {
    Admission(kBirim, QDate(2026, 12, 10), 1);
    Hareket(*m_dm, 0, 100);
    // Closed directly in the table, so no notice and no transfer row stems from the preparation.
    Exec(QStringLiteral("update TBL_HSTKABUL set DURUM = 1, KAPATMA_TRH = '2026-12-10', KAPATMA_SAAT = '10:00', "
                        "KAPATMA_PERSONEL_REF = 901, KAPATMA_TABURCU_KODU = 5 where REF = ?"),
         {kKabul});
    TFakePrompter p;
    auto f = Ac();
    // The earlier closing is shown as one text made from the separate date and hour columns.
    QCOMPARE(f->EditSonKapatmaTrh->text(), QStringLiteral("10.12.2026 10:00"));
    QCOMPARE(f->EditTaburcuKodu->currentData().toInt(), 5);
    // The invalid QDate makes Taburcu() empty the date box. Code 5 is a referral code, yet no
    // request may follow.
    QVERIFY(Taburcu(*f, 5, QDate()));
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QVERIFY(m_medula.Requests().isEmpty());
    QCOMPARE(Kabul("DURUM").toInt(), 0);
    for (const char* alan : {"KAPATMA_TRH", "KAPATMA_SAAT", "KAPATMA_PERSONEL_REF", "KAPATMA_TABURCU_KODU"})
      QVERIFY2(Kabul(alan).isNull(), alan);
    QCOMPARE(Value(QStringLiteral("select SONTRH from TBL_KIMLIK where REF = ?"), {kHasta}).toDate(), m_dm->ServerDate().date());
    QCOMPARE(Hareketler(), 0);
  }

  // A typed date that is no day is refused naming its box before MEDULA hears of the
  // referral; nothing is written and the screen stays in edit.
  void refusedDate()
  {
    Admission(kBirim, QDate(2026, 12, 10), 2);
    TFakePrompter p;
    auto f = Ac();
    QVERIFY(f);
    f->EditTaburcuKodu->setFocus();
    // Code 6 with an in-patient would send both notices, so an empty request list shows that the
    // date is checked first.
    TypeInList(f->EditTaburcuKodu, QStringLiteral("6:"));
    // April has 30 days.
    KutuyaYaz(f->EditKapatmaTrh, QStringLiteral("31.04.2026"));
    // F2 is pressed while the date box still has the focus, so the check cannot rely on the user
    // having left the box.
    QTest::keyClick(f->EditKapatmaTrh, Qt::Key_F2);
    QVERIFY2(p.Messages.size() == 1 && p.Last().startsWith(QStringLiteral("error: \"Kapatma Tarihi\"")),
             qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QVERIFY(m_medula.Requests().isEmpty());
    QVERIFY(f->isVisible());
    QCOMPARE(f->QueryF.State(), TDataSetState::dsEdit);
    QCOMPARE(Kabul("DURUM").toInt(), 0);
    QCOMPARE(m_dm->TransactionCount, quint8(0));
  }

  // Esc after a typed code leaves without a notice and without a change.
  void escape()
  {
    Admission(kBirim, QDate(2026, 12, 10), 1);
    TFakePrompter p;
    auto f = Ac();
    QVERIFY(f);
    f->EditTaburcuKodu->setFocus();
    TypeInList(f->EditTaburcuKodu, QStringLiteral("6:"));
    // Makes sure the typed code reached the box; otherwise leaving without a change would prove
    // nothing.
    QCOMPARE(f->EditTaburcuKodu->currentData().toInt(), 6);
    QTest::keyClick(f->EditTaburcuKodu, Qt::Key_Escape);
    QVERIFY(!f->isVisible());
    // Leaving with Esc gives 2, distinct from the 1 that Taburcu() takes as a closing.
    QCOMPARE(f->result(), 2);
    QVERIFY(m_medula.Requests().isEmpty());
    QVERIFY(p.Messages.isEmpty());
    QCOMPARE(Kabul("DURUM").toInt(), 0);
    QVERIFY(Kabul("KAPATMA_TABURCU_KODU").isNull());
  }

  // Debt 100, paid 20: 80 moves, the admission's balance is 0; a new 30 and a second
  // closing move 30; a re-open moves nothing.
  void money()
  {
    Admission(kBirim, QDate(2026, 12, 10), 1);
    Hareket(*m_dm, 0, 100);
    Hareket(*m_dm, 10, 20);
    TFakePrompter p;
    {
      // The block destroys the screen at its end, so the next one reads the balance afresh from
      // the database.
      auto f = Ac();
      QCOMPARE(f->EditBorc->text(), QStringLiteral("100,00"));
      QCOMPARE(f->EditOdenen->text(), QStringLiteral("20,00"));
      QCOMPARE(f->EditBakiye->text(), QStringLiteral("80,00"));
      QVERIFY(Taburcu(*f, 2, QDate(2026, 12, 10)));
    }
    // Sorted by key, so the admission's row is read first and the unit's row second.
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral(
        "select TIP, CARI_REF, TUTAR, KAYNAK_TIP, KAYNAK_REF, ACK1, REF from TBL_CHISLEM where ACK1 is not null order by REF"));
    QVERIFY(q.next());
    const int ilk = q.value(6).toInt();
    QCOMPARE(q.value(0).toInt(), 0);
    QCOMPARE(q.value(1).toInt(), kKabul);
    // A negative amount of the debit type on the admission: 100 - 20 - 80 = 0.
    QCOMPARE(q.value(2).toDouble(), -80.0);
    QVERIFY(q.value(3).isNull() && q.value(4).isNull());
    QCOMPARE(q.value(5).toString(), QStringLiteral("Borcun kuruma transferi"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 40);
    QCOMPARE(q.value(1).toInt(), kBirim);
    QCOMPARE(q.value(2).toDouble(), 80.0);
    QCOMPARE(q.value(3).toInt(), 2);
    // The unit's row points back to the admission's row by its key, which is how the pair belongs
    // together.
    QCOMPARE(q.value(4).toInt(), ilk);
    QCOMPARE(q.value(5).toString(), QStringLiteral("Hasta borcunun kurum hesabına aktarılması (1001)"));
    QVERIFY(!q.next());
    q.finish();
    // The patient's 80 a credit on the admission, the institution's a debit on its unit.
    const auto satir = [](int tip, int cari, double tutar) { return TParaDurumu::Satir(tip, cari, tutar, 0, QString(), false); };
    QCOMPARE(HareketMetinleri(KurumHareketleriOku(m_dm->AppConnection, kKabul)),
             HareketMetinleri({satir(0, kKabul, -80), satir(40, kBirim, 80)}));
    QCOMPARE(CariHesap::HastaKabulBakiye(*m_dm, kKabul).Bakiye, 0.0);
    {
      auto f = Ac();
      QCOMPARE(f->EditBakiye->text(), QStringLiteral("0,00"));
    }

    Hareket(*m_dm, 0, 30);
    {
      auto f = Ac();
      // The new debit alone is open: 130 owed, 20 paid and 80 already moved leave 30.
      QCOMPARE(f->EditBakiye->text(), QStringLiteral("30,00"));
      QVERIFY(Taburcu(*f, 2, QDate(2026, 12, 12)));
    }
    QCOMPARE(Hareketler(), 4);
    QCOMPARE(BirimToplami(), 110.0);
    const QStringList ikiKapanis = HareketMetinleri(
        {satir(0, kKabul, -80), satir(40, kBirim, 80), satir(0, kKabul, -30), satir(40, kBirim, 30)});
    QCOMPARE(HareketMetinleri(KurumHareketleriOku(m_dm->AppConnection, kKabul)), ikiKapanis);
    {
      auto f = Ac();
      // No date means a re-open, so the rows and the unit's total must be the same afterwards.
      QVERIFY(Taburcu(*f, 2, QDate()));
    }
    QCOMPARE(HareketMetinleri(KurumHareketleriOku(m_dm->AppConnection, kKabul)), ikiKapanis);
    QCOMPARE(BirimToplami(), 110.0);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));

    // The transfer rows are no service line's debt: a line whose key is the admission's
    // posts and deletes as any other.
    Exec(QStringLiteral("insert into TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, MIKTAR) values (?, ?, 1)"), {kKabul, kKabul});
    // The service line has the same number as the admission. A deletion that matched account rows
    // by number alone would hit the transfer rows.
    auto line = m_dm->CloneQuery(m_dm->Alinan_Hizmet, QStringLiteral("REF = :K"), QString(), {{QStringLiteral("K"), kKabul}});
    line->Delete();
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET")).toInt(), 0);
    // The two pairs from the two closings are still there after the line is gone.
    QCOMPARE(Hareketler(), 4);
  }

  // The cash desk collects on another workstation after the screen showed its balance:
  // what is open when the closing saves moves.
  void collectionMeanwhile()
  {
    Admission(kBirim, QDate(2026, 12, 10), 1);
    Hareket(*m_dm, 0, 100);
    Hareket(*m_dm, 10, 20);
    // A second data module on the same test database plays the cash desk's workstation.
    auto dm2 = ListTestDM(QStringLiteral("test_hastakapatf"));
    TFakePrompter p;
    auto f = Ac();
    QCOMPARE(f->EditBakiye->text(), QStringLiteral("80,00"));
    // Paid after the screen showed 80, so 100 - 20 - 30 = 50 is what has to move.
    Hareket(*dm2, 10, 30);
    QVERIFY(Taburcu(*f, 2, QDate(2026, 12, 10)));
    QCOMPARE(BirimToplami(), 50.0);
    QCOMPARE(CariHesap::HastaKabulBakiye(*m_dm, kKabul).Bakiye, 0.0);
  }

  // Two workstations close the same admission at once: the second one to save finds the
  // balance moved, so it moves once.
  void twoWorkstations()
  {
    Admission(kBirim, QDate(2026, 12, 10), 1);
    Hareket(*m_dm, 0, 100);
    Hareket(*m_dm, 10, 20);
    Cevapla(QStringLiteral("0000"), QStringLiteral("0000"), 400);  // the first desk waits for MEDULA
    auto dm2 = ListTestDM(QStringLiteral("test_hastakapatf"));
    TFakePrompter p;
    auto a = Ac();
    auto b = Ac(dm2.get());
    bool ikinci = false;
    // The timer fires while the first closing waits in its event loop, so the second closing runs
    // inside the first. It must be started before the blocking call below.
    QTimer::singleShot(100, [&] { ikinci = Taburcu(*b, 2, QDate(2026, 12, 10)); });
    // Code 5 sends the referral and waits for its delayed answer, while code 2 on the other desk
    // sends nothing and can save in the meantime.
    const bool birinci = Taburcu(*a, 5, QDate(2026, 12, 10));
    QVERIFY2(birinci && ikinci, qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(Hareketler(), 2);
    // 80 and not 160: the closing that saves later finds nothing left to move.
    QCOMPARE(BirimToplami(), 80.0);
    // The first desk's code and referral number are stored at the end, as it is the later one to
    // save.
    QCOMPARE(Kabul("KAPATMA_TABURCU_KODU").toInt(), 5);
    QCOMPARE(Kabul("KAPATMA_SEVK_TAKIP_NO").toString(), QStringLiteral("SVK77"));
  }

  // The admissions list opens the screen by name on its current row, and the closing
  // goes through.
  void openedByTheAdmissionsList()
  {
    Admission(kBirim, QDate::currentDate(), 1);
    Hareket(*m_dm, 0, 100);
    Hareket(*m_dm, 10, 20);
    CurrentUser.UserType = 2;
    CurrentUser.MuayeneEkranTuru = 1;
    CurrentParam.AnaMenuFormu = nullptr;
    TFakePrompter p;
    TFormHstKabulG g;
    QVERIFY(g.ActionHastaKapat->isEnabled());
    g.AramaKriterleri({{QStringLiteral("ComboIslemKayitDurumu"), 9}});
    g.ActionBul->trigger();
    QVERIFY(g.LocateRef(kKabul));
    QString bakiye;
    // Set up before the action is triggered, because trigger() does not return until the modal
    // screen has closed.
    OnModal([&bakiye](QWidget* w) {
      auto* f = qobject_cast<TFormHastaKapatF*>(w);
      if (!f) {
        // Another dialog is rejected so that the modal wait ends; bakiye then stays empty and the
        // comparison below fails.
        qobject_cast<QDialog*>(w)->reject();
        return;
      }
      bakiye = f->EditBakiye->text();
      QVERIFY(QTest::qWaitForWindowActive(f));
      // The key goes to the focused box, or to the screen itself when no box has the focus.
      QTest::keyClick(f->focusWidget() ? f->focusWidget() : f, Qt::Key_F2);
    });
    g.ActionHastaKapat->trigger();
    QCOMPARE(bakiye, QStringLiteral("80,00"));
    QCOMPARE(Kabul("DURUM").toInt(), 1);
    QCOMPARE(BirimToplami(), 80.0);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
  }

  // The screen given only its admission, as the screenshot tool opens it.
  void byPropertyOnly()
  {
    Admission(kBirim, QDate(2026, 12, 10), 1);
    TFakePrompter p;
    // The pointer w owns the screen; f is the same object seen as its own type.
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormHastaKapatF"), nullptr));
    auto* f = qobject_cast<TFormHastaKapatF*>(w.get());
    QVERIFY(f);
    f->setProperty("HastaKabulRef", kKabul);
    f->show();
    // Neither QueryEsitle() nor KayitDegistir() is called here, so showing the screen must itself
    // open the row for a change.
    QCOMPARE(f->QueryF.State(), TDataSetState::dsEdit);
    QCOMPARE(f->EditREF->text(), QString::number(kKabul));
    QVERIFY(f->ActionKaydet->isEnabled());
  }
};

QTEST_MAIN(test_hastakapatf)
#include "test_hastakapatf.moc"
