// The main road on the demonstration centre, on both desk layouts, through the real screens:
// a patient found by surname on the desk, "Yeni Prot." (a provision from the stand-in where the
// centre has MEDULA, none on the plain desk), the visit record as the desk's tab with two
// priced services, its debt row and the doctor's share, the cash desk collecting the patient's
// share, the daily cash report to PDF, and the patient's and the institution's invoices; and
// the desk's three new-protocol buttons clicked for a patient seen last week.
#include "KorBars.h"
#include "TestSql.h"
#include "BankoF.h"
#include "CurrentParam.h"
#include "DemoData.h"
#include "EskiMuayeneG.h"
#include "FakeUser.h"
#include "HastaM3F.h"
#include "HastaM3FSekmeler.h"
#include "HstKabulG.h"
#include "KimlikF.h"
#include "KorFillers.h"
#include "MuayeneBilgisi.h"
#include "OnModal.h"
#include "ParaDurumu.h"
#include "QueryF.h"
#include "ReportM.h"
#include "SoapLog.h"
#include "SoapStandIn.h"
#include "Tuslar.h"
#include "VezneR.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>

namespace {
const QDate kBugun = QDate::currentDate();
}

class test_anayol : public QObject, TTestSql {
  Q_OBJECT
  TSoapStandIn m_medula;
  DemoData::TSummary m_demo;
  std::unique_ptr<TRM> m_rm;
  QTemporaryDir m_dir;
  int m_bolum = 0, m_doktor = 0, m_sgk = 0, m_muayene = 0, m_ikinci = 0;


private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_anayol"));
    if (TTestDatabase::OrdinaryLogin()) {
      // The run under the ordinary login a centre's workstations use (README).
      QString why;
      QVERIFY2(TTestDatabase::IsOrdinaryOwner(TTestDatabase::ConnectStringWithSchema(), &why), qPrintable(why));
    }
    m_demo = DemoData::Load(*m_dm, {kBugun});
    QVERIFY(m_medula.Start());
    Soap::SetLogSink([this](const QString& kind, const QString& text) { m_dm->LogEkle(kind, text); });
    CurrentParam.M3_Tesis_Kodu = 11069941;
    CurrentParam.M3_Password = QStringLiteral("demo-sifre");
    CurrentParam.M3_HastaKabulIslemleriWS = m_medula.Url(QStringLiteral("/medula/hastane/hastaKabulIslemleriWS"));
    CurrentUser.MuayeneEkranTuru = 1;
    m_bolum = Value(QStringLiteral("select REF from TBL_BOLUM where ACK = 'Dahiliye'")).toInt();
    m_doktor = Value(QStringLiteral("select REF from TBL_PERSONEL where SOYADI = 'ÇAĞLAYAN'")).toInt();
    m_sgk = Value(QStringLiteral("select REF from TBL_SOSYAL_GUVENCE where MEDULA_KOD = '1'")).toInt();
    m_muayene = Value(QStringLiteral("select REF from TBL_HIZMET where KOD = '520030'")).toInt();
    QVERIFY(m_bolum > 0 && m_doktor > 0 && m_sgk > 0 && m_muayene > 0);
    // Today's SGK price of the examination: 100 for the institution, 10 for a retired patient;
    // the doctor earns 10 % of his examinations.
    const int fiyatTuru = Value(QStringLiteral("select FIYAT_TURU from TBL_SOSYAL_GUVENCE where REF = ?"), {m_sgk}).toInt();
    Exec(QStringLiteral("insert into TBL_HIZMET_FIYAT (REF, HIZMET_REF, TRH, FIYAT_TURU, KURUM_FIYAT, KISI_FIYAT, "
                        "KISI_FIYAT_CALISAN, KISI_FIYAT_EMEKLI, KISI_FIYAT_SGK_PERSONELI, KISI_FARK_CALISAN, KISI_FARK_EMEKLI, "
                        "KISI_FARK_SGK_PERSONELI) select max(REF) + 1, ?, ?, ?, 100, 10, 10, 10, 0, 0, 0, 0 from TBL_HIZMET_FIYAT"),
         {m_muayene, QDateTime(kBugun, QTime(0, 0)), fiyatTuru});
    Exec(QStringLiteral("insert into TBL_HAKEDIS_ORAN (REF, PERSONEL_REF, HIZMET_GRUP_REF, YUZDE, DURUM) "
                        "select coalesce(max(REF), 0) + 1, ?, (select HIZMET_GRUP_REF from TBL_HIZMET where REF = ?), 10, 0 "
                        "from TBL_HAKEDIS_ORAN"),
         {m_doktor, m_muayene});
    // The second service is found by its shortcut.
    m_ikinci = Value(QStringLiteral("select REF from TBL_HIZMET where KOD <> '520030' and KOD <> '520031' order by REF limit 1")).toInt();
    Exec(QStringLiteral("update TBL_HIZMET set KISAYOL = 'HMG;' where REF = ?"), {m_ikinci});
    // Its price: 40 for the institution, 5 for the patient.
    Exec(QStringLiteral("insert into TBL_HIZMET_FIYAT (REF, HIZMET_REF, TRH, FIYAT_TURU, KURUM_FIYAT, KISI_FIYAT, "
                        "KISI_FIYAT_CALISAN, KISI_FIYAT_EMEKLI, KISI_FIYAT_SGK_PERSONELI, KISI_FARK_CALISAN, KISI_FARK_EMEKLI, "
                        "KISI_FARK_SGK_PERSONELI) select max(REF) + 1, ?, ?, ?, 40, 5, 5, 5, 5, 0, 0, 0 from TBL_HIZMET_FIYAT"),
         {m_ikinci, QDateTime(kBugun, QTime(0, 0)), fiyatTuru});
    // The examination's patient price for every insured type.
    Exec(QStringLiteral("update TBL_HIZMET_FIYAT set KISI_FIYAT_SGK_PERSONELI = 10 where HIZMET_REF = ? and TRH = ?"),
         {m_muayene, QDateTime(kBugun, QTime(0, 0))});
    // The institution invoice's warehouse.
    if (Value(QStringLiteral("select count(*) from TBL_DEPO where REF = 1")).toInt() == 0)
      Exec(QStringLiteral("insert into TBL_DEPO (REF, DEPOADI) values (1, 'ANA DEPO')"));
    // Two SGK patients on file, one per desk layout, each last seen two months ago.
    int n = 0;
    for (const char* soyadi : {"YOLCUOĞLU", "YOLCUGİL"}) {
      // A patient on file with an address and a phone: the visit record asks for nothing more.
      Exec(QStringLiteral("insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, SOS_GUV_REF, EMEKLI, CINSIYET, EVADR1, CEPTEL) "
                          "select max(REF) + 1, ?, 'KEMAL', ?, ?, 1, 0, 'ATATÜRK CAD. 5', '(532) 123 45 67' from TBL_KIMLIK"),
           {DemoData::IdentityNumber(876543210 + ++n), QString::fromUtf8(soyadi), m_sgk});
      Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, BOLUM_REF, DOKTOR_REF, SOS_GUV_REF, DURUM) "
                          "select max(REF) + 1, (select REF from TBL_KIMLIK where SOYADI = ?), ?, '10:00', ?, ?, ?, 1 "
                          "from TBL_HSTKABUL"),
           {QString::fromUtf8(soyadi), QDateTime(kBugun.addDays(-60), QTime(0, 0)), m_bolum, m_doktor, m_sgk});
    }
    m_dm->SyncKeySequences();
    m_rm = std::make_unique<TRM>(*m_dm);
    RM = m_rm.get();
    CurrentUser.Ref = m_doktor;
    CurrentUser.UserType = 2;
  }
  void cleanupTestCase()
  {
    Soap::SetLogSink({});
    RM = nullptr;
    m_rm.reset();
  }

  // The road as a new receptionist types it, key by key: a new patient's file (identity
  // number, names, a birth date without dots, the mobile number with its trunk 0, the
  // address the visit record asks for), then the desk (the number, department, doctor and
  // social security chosen by typing, the date typed) and "Yeni Prot.": the file and the
  // admission are stored as typed.
  void typedRoad()
  {
    CurrentParam.Medula_Tesis_Kodu = 0;
    CurrentParam.M3_Tesis_Kodu = 11069941;
    const QString tc = DemoData::IdentityNumber(876543299);
    const QString soyadi = QStringLiteral("YAZANOĞLU");
    const QByteArray cevap =
        "<ns:hastaKabulResponse xmlns:ns=\"http://servisler.ws.gss.sgk.gov.tr\"><hastaKabulReturn>"
        "<takipNo>7T7T7T</takipNo><hastaBasvuruNo>B9002</hastaBasvuruNo><hastaBilgileri><tcKimlikNo>" +
        tc.toUtf8() + "</tcKimlikNo><ad>ZEYNEP</ad><soyad>" + soyadi.toUtf8() +
        "</soyad><cinsiyet>K</cinsiyet><dogumTarihi>12.03.1978</dogumTarihi>"
        "<sigortaliTuru>1</sigortaliTuru><devredilenKurum>1</devredilenKurum></hastaBilgileri>"
        "<sonucKodu>0000</sonucKodu><sonucMesaji>İşlem başarılı</sonucMesaji></hastaKabulReturn></ns:hastaKabulResponse>";
    m_medula.Answer(QStringLiteral("hastaKabul"), cevap);
    m_medula.ClearRequests();
    TFakePrompter p;
    const auto yaz = [](QWidget* w, const QString& metin) {
      w->setFocus();
      if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
      TypeText(w, metin);  // Turkish letters too
    };
    // A combo box is chosen as people do: its item's text typed over it.
    const auto sec = [&yaz](QComboBox* c, int i) {
      QVERIFY(i >= 0);
      yaz(c, c->itemText(i));
      QCOMPARE(c->currentIndex(), i);
    };

    {
      TFormKimlikF f;
      f.YeniKayitAc();
      f.show();
      f.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&f));
      yaz(f.cxDBButtonEdit1, tc);
      yaz(f.findChild<QLineEdit*>(QStringLiteral("EditADI")), QStringLiteral("ZEYNEP"));
      yaz(f.findChild<QLineEdit*>(QStringLiteral("EditSOYADI")), soyadi);
      yaz(f.findChild<QDateTimeEdit*>(QStringLiteral("EditDOGTRH")), QStringLiteral("12031978"));
      auto* tip = f.findChild<QComboBox*>(QStringLiteral("ComboTIP"));
      sec(tip, tip->findData(1));
      auto* emekli = f.findChild<QComboBox*>(QStringLiteral("ComboEMEKLI"));
      sec(emekli, emekli->findData(1));
      yaz(f.findChild<QLineEdit*>(QStringLiteral("EditCEPTEL")), QStringLiteral("0532 111 22 33"));
      yaz(f.findChild<QLineEdit*>(QStringLiteral("EditEVADR1")), QStringLiteral("Çiçek Sok. 3"));
      f.ActionKaydet->trigger();
      QCoreApplication::processEvents();
      QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
    }
    QSqlQuery k = m_dm->AppConnection.Exec(
        QStringLiteral("select REF, ADI, SOYADI, CAST(DOGTRH AS date), CEPTEL from TBL_KIMLIK where TCKIMLIK = ?"), {tc});
    QVERIFY(k.next());
    const int kimlik = k.value(0).toInt();
    QCOMPARE(k.value(1).toString(), QStringLiteral("ZEYNEP"));
    QCOMPARE(k.value(2).toString(), soyadi);
    QCOMPARE(k.value(3).toDate(), QDate(1978, 3, 12));
    QCOMPARE(k.value(4).toString(), QStringLiteral("(532) 111 22 33"));

    auto d = std::make_unique<TFormBankoF>();
    d->show();
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    QVERIFY(d->MedulaDuzeni());
    yaz(d->EditTCKimlik1, tc);
    QTest::keyClick(d->EditTCKimlik1, Qt::Key_Tab);  // leaving the box reads the patient
    QCOMPARE(d->EditAdi1->text(), QStringLiteral("ZEYNEP"));
    int bolum = -1;
    for (int i = 0; i < d->EditBolum1->count(); ++i)
      if (d->EditBolum1->itemData(i, KorTagRole).toInt() == m_bolum)
        bolum = i;
    sec(d->EditBolum1, bolum);
    sec(d->EditDoktor1, d->EditDoktor1->findData(m_doktor));
    sec(d->EditSGKurum1, d->EditSGKurum1->findData(m_sgk));
    yaz(d->EditTarih1, kBugun.toString(QStringLiteral("ddMMyyyy")));
    d->ActionYeniProtokol->trigger();
    const int ref = Value(QStringLiteral("select max(REF) from TBL_HSTKABUL where KIMLIK_REF = ?"), {kimlik}).toInt();
    QVERIFY2(ref > 0, qPrintable(p.Messages.join('|')));
    QSqlQuery h = m_dm->AppConnection.Exec(
        QStringLiteral("select CAST(TRH AS date), BOLUM_REF, DOKTOR_REF, SOS_GUV_REF, MEDULA_TAKIP_NO from TBL_HSTKABUL where REF = ?"),
        {ref});
    QVERIFY(h.next());
    QCOMPARE(h.value(0).toDate(), kBugun);
    QCOMPARE(h.value(1).toInt(), m_bolum);
    QCOMPARE(h.value(2).toInt(), m_doktor);
    QCOMPARE(h.value(3).toInt(), m_sgk);
    QCOMPARE(h.value(4).toString(), QStringLiteral("7T7T7T"));
  }

  // The desk walked by key and button for a patient seen a few days ago: the number typed and
  // left, department, doctor, social security and date typed, then one of the three buttons
  // clicked; the past visits are listed and "Devam Et" or "İşlemi Durdur" clicked; a second
  // provision within 15 minutes is asked about first.
  void deskButtons_data()
  {
    QTest::addColumn<QString>("dugme");   // the button's caption
    QTest::addColumn<QString>("gecmis");  // "Devam Et", "İşlemi Durdur" or Esc
    QTest::addColumn<int>("provDakika");  // minutes since the last provision; 0 none
    QTest::addColumn<QList<int>>("onaylar");
    QTest::addColumn<QString>("islem");  // the MEDULA operation called; empty none
    QTest::addColumn<bool>("kaydedildi");
    QTest::addColumn<QString>("takipNo");
    QTest::newRow("Yeni Prot., continued") << "Yeni Prot."
                                           << "Devam Et" << 0 << QList<int>{} << "hastaKabul" << true << "5K5K5K";
    QTest::newRow("Yeni Prot., stopped at the past visits") << "Yeni Prot."
                                                            << "İşlemi Durdur" << 0 << QList<int>{} << "" << false << "";
    QTest::newRow("Yeni Prot., Esc at the past visits") << "Yeni Prot."
                                                        << "Esc" << 0 << QList<int>{} << "" << false << "";
    QTest::newRow("KDS") << "KDS"
                         << "Devam Et" << 0 << QList<int>{} << "hastaKabulKimlikDogrulama" << true << "5K5K5K";
    QTest::newRow("Yeni Mua. (Takipsiz)") << "Yeni Mua. (Takipsiz)"
                                          << "Devam Et" << 0 << QList<int>{} << "" << true << "";
    QTest::newRow("a provision 10 minutes ago, No") << "Yeni Prot."
                                                    << "Devam Et" << 10 << QList<int>{0} << "" << false << "";
    QTest::newRow("a provision 10 minutes ago, Yes") << "Yeni Prot."
                                                     << "Devam Et" << 10 << QList<int>{1} << "hastaKabul" << true
                                                     << "5K5K5K";
    QTest::newRow("a provision 16 minutes ago") << "Yeni Prot."
                                                << "Devam Et" << 16 << QList<int>{} << "hastaKabul" << true << "5K5K5K";
  }
  void deskButtons()
  {
    QFETCH(QString, dugme);
    QFETCH(QString, gecmis);
    QFETCH(int, provDakika);
    QFETCH(QList<int>, onaylar);
    QFETCH(QString, islem);
    QFETCH(bool, kaydedildi);
    QFETCH(QString, takipNo);
    CurrentParam.Medula_Tesis_Kodu = 0;
    CurrentParam.M3_Tesis_Kodu = 11069941;
    // A patient of the row's own on file, seen five days ago on an admission closed since.
    static quint32 sira = 0;
    const QString tc = DemoData::IdentityNumber(876543250 + ++sira);
    Exec(QStringLiteral("insert into TBL_KIMLIK (REF, TCKIMLIK, ADI, SOYADI, SOS_GUV_REF, EMEKLI, CINSIYET, EVADR1, CEPTEL) "
                        "select max(REF) + 1, ?, 'NURAN', 'GEÇENHAFTA', ?, 1, 1, 'İNÖNÜ CAD. 7', '(532) 765 43 21' from TBL_KIMLIK"),
         {tc, m_sgk});
    const int kimlik = Value(QStringLiteral("select REF from TBL_KIMLIK where TCKIMLIK = ?"), {tc}).toInt();
    Exec(QStringLiteral("insert into TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, BOLUM_REF, DOKTOR_REF, SOS_GUV_REF, DURUM, "
                        "MEDULA_PROV_TRH) select max(REF) + 1, ?, ?, '10:00', ?, ?, ?, 1, ? from TBL_HSTKABUL"),
         {kimlik, QDateTime(kBugun.addDays(-5), QTime(0, 0)), m_bolum, m_doktor, m_sgk,
          provDakika ? QVariant(QDateTime::currentDateTime().addSecs(-60 * provDakika)) : QVariant(QMetaType(QMetaType::QDateTime))});
    m_dm->SyncKeySequences();
    const auto cevap = [&](const QString& op) {
      return "<ns:" + op.toUtf8() + "Response xmlns:ns=\"http://servisler.ws.gss.sgk.gov.tr\"><" + op.toUtf8() +
             "Return><takipNo>5K5K5K</takipNo><hastaBasvuruNo>B9003</hastaBasvuruNo><hastaBilgileri><tcKimlikNo>" + tc.toUtf8() +
             "</tcKimlikNo><ad>NURAN</ad><soyad>GEÇENHAFTA</soyad><cinsiyet>K</cinsiyet><dogumTarihi>01.02.1970</dogumTarihi>"
             "<sigortaliTuru>1</sigortaliTuru><devredilenKurum>1</devredilenKurum></hastaBilgileri>"
             "<sonucKodu>0000</sonucKodu><sonucMesaji>İşlem başarılı</sonucMesaji></" +
             op.toUtf8() + "Return></ns:" + op.toUtf8() + "Response>";
    };
    for (const QString& op : {QStringLiteral("hastaKabul"), QStringLiteral("hastaKabulKimlikDogrulama")})
      m_medula.Answer(op, cevap(op));
    m_medula.ClearRequests();
    const int once = Value(QStringLiteral("select count(*) from TBL_HSTKABUL where KIMLIK_REF = ?"), {kimlik}).toInt();
    TFakePrompter p;
    p.Answers = onaylar;

    auto d = std::make_unique<TFormBankoF>();
    d->show();
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    QVERIFY(d->MedulaDuzeni());
    const auto yaz = [](QWidget* w, const QString& metin) {
      w->setFocus();
      if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
      TypeText(w, metin);
    };
    const auto sec = [&yaz](QComboBox* c, int i) {
      QVERIFY(i >= 0);
      yaz(c, c->itemText(i));
      QCOMPARE(c->currentIndex(), i);
    };
    yaz(d->EditTCKimlik1, tc);
    QTest::keyClick(d->EditTCKimlik1, Qt::Key_Tab);
    QCOMPARE(d->EditAdi1->text(), QStringLiteral("NURAN"));
    int bolum = -1;
    for (int i = 0; i < d->EditBolum1->count(); ++i)
      if (d->EditBolum1->itemData(i, KorTagRole).toInt() == m_bolum)
        bolum = i;
    sec(d->EditBolum1, bolum);
    sec(d->EditDoktor1, d->EditDoktor1->findData(m_doktor));
    sec(d->EditSGKurum1, d->EditSGKurum1->findData(m_sgk));
    yaz(d->EditTarih1, kBugun.toString(QStringLiteral("ddMMyyyy")));
    QPushButton* b = nullptr;
    for (QPushButton* x : d->findChildren<QPushButton*>())
      if (CaptionTemizle(x->text()) == dugme && x->isVisible())
        b = x;
    QVERIFY(b);
    QStringList gunler;
    bool listelendi = false;
    OnModalOf(QStringLiteral("TFormEskiMuayeneG"), [&](QWidget* w) {
      auto* f = qobject_cast<TFormEskiMuayeneG*>(w);
      QVERIFY(f);
      listelendi = true;
      gunler = ListValues(*f, QStringLiteral("GUN_SAYISI"));
      if (gecmis == QLatin1String("Esc")) {
        QTest::keyClick(f, Qt::Key_Escape);
      } else {
        QAbstractButton* t = ActionDugmesi(*f, gecmis == QLatin1String("Devam Et") ? f->ActionDevam : f->ActionDurdur);
        QVERIFY(t);
        QCOMPARE(CaptionTemizle(t->text()), gecmis);
        QTest::mouseClick(t, Qt::LeftButton);
      }
      if (f->isVisible())
        f->reject();
    });
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(listelendi);
    QCOMPARE(gunler, QStringList{QStringLiteral("5")});
    QCOMPARE(m_dm->TransactionCount, 0);
    const int sonra = Value(QStringLiteral("select count(*) from TBL_HSTKABUL where KIMLIK_REF = ?"), {kimlik}).toInt();
    QCOMPARE(sonra - once, kaydedildi ? 1 : 0);
    QCOMPARE(m_medula.Requests().size(), islem.isEmpty() ? 0 : 1);
    if (!islem.isEmpty())
      QCOMPARE(m_medula.Requests().first().operation, islem);
    const QString soru = QStringLiteral("confirm: Aynı kişi için 15 dakika içerisinde 2. kez provizyon alıyorsunuz. "
                                        "\rTekrar tekrar provizyon almak istediğinize emin misiniz?");
    QCOMPARE(p.Messages.contains(soru), provDakika == 10);
    QVERIFY2(p.Messages.filter(QStringLiteral("error: ")).isEmpty(), qPrintable(p.Messages.join('|')));
    if (!kaydedildi) {
      QCOMPARE(d->cxPageControl1->count(), 1);
      return;
    }
    const int ref = Value(QStringLiteral("select max(REF) from TBL_HSTKABUL where KIMLIK_REF = ?"), {kimlik}).toInt();
    QCOMPARE(Value(QStringLiteral("select coalesce(MEDULA_TAKIP_NO, '') from TBL_HSTKABUL where REF = ?"), {ref}).toString(), takipNo);
    QCOMPARE(Value(QStringLiteral("select CAST(TRH AS date) from TBL_HSTKABUL where REF = ?"), {ref}).toDate(), kBugun);
    QCOMPARE(Value(QStringLiteral("select DOKTOR_REF from TBL_HSTKABUL where REF = ?"), {ref}).toInt(), m_doktor);
    // The new admission is the desk's active tab.
    auto* m3 = d->findChild<TFormHastaM3F*>();
    QVERIFY(m3);
    QCOMPARE(m3->HastaKabulRef(), ref);
    QVERIFY(d->cxPageControl1->currentWidget()->isAncestorOf(m3));
  }

  // Both desk layouts, each with a patient of its own on file (an older, closed visit), found
  // by surname as a receptionist finds one.
  void mainRoad_data()
  {
    QTest::addColumn<bool>("medula");
    QTest::addColumn<QString>("soyadi");
    QTest::newRow("MEDULA layout") << true << QStringLiteral("YOLCUOĞLU");
    QTest::newRow("plain layout") << false << QStringLiteral("YOLCUGİL");
  }
  void mainRoad()
  {
    QFETCH(bool, medula);
    QFETCH(QString, soyadi);
    CurrentParam.Medula_Tesis_Kodu = 0;
    CurrentParam.M3_Tesis_Kodu = medula ? 11069941 : 0;
    const QString tc = Value(QStringLiteral("select TCKIMLIK from TBL_KIMLIK where SOYADI = ?"), {soyadi}).toString();
    const int kimlik = Value(QStringLiteral("select REF from TBL_KIMLIK where SOYADI = ?"), {soyadi}).toInt();
    QVERIFY(!tc.isEmpty());
    const QByteArray cevap =
        "<ns:hastaKabulResponse xmlns:ns=\"http://servisler.ws.gss.sgk.gov.tr\"><hastaKabulReturn>"
        "<takipNo>1A2B3C</takipNo><hastaBasvuruNo>B9001</hastaBasvuruNo><hastaBilgileri><tcKimlikNo>" +
        tc.toUtf8() +
        "</tcKimlikNo><ad>KEMAL</ad><soyad>" + soyadi.toUtf8() + "</soyad><cinsiyet>E</cinsiyet><dogumTarihi>12.04.1950</dogumTarihi>"
                                                                 "<sigortaliTuru>2</sigortaliTuru><devredilenKurum>1</devredilenKurum></hastaBilgileri>"
                                                                 "<sonucKodu>0000</sonucKodu><sonucMesaji>İşlem başarılı</sonucMesaji></hastaKabulReturn></ns:hastaKabulResponse>";
    m_medula.Answer(QStringLiteral("hastaKabul"), cevap);
    m_medula.ClearRequests();
    TFakePrompter p;

    // The desk: the surname, "Hasta Bul" over every record; the patient's older visit is listed.
    auto d = std::make_unique<TFormBankoF>();
    d->show();
    QCOMPARE(d->MedulaDuzeni(), medula);
    QLineEdit* tcKutusu = medula ? d->EditTCKimlik1 : d->EditTCKimlik2;
    QComboBox* bolum = medula ? d->EditBolum1 : d->cxImageComboBox1;
    QComboBox* doktor = medula ? d->EditDoktor1 : d->cxImageComboBox2;
    QComboBox* kurum = medula ? d->EditSGKurum1 : d->cxImageComboBox3;
    (medula ? d->EditSoyadi1 : d->EditSoyadi2)->setText(soyadi);
    d->rbDurumTamami1->setChecked(true);
    d->ActionHastaBul->trigger();
    auto* liste = qobject_cast<TFormHstKabulG*>(d->FormProtokolList);
    QVERIFY(liste);
    QCOMPARE(liste->QueryG.RecordCount(), 1);
    QCOMPARE(liste->QueryG.FieldByName(QStringLiteral("TCKIMLIK")).AsString(), tc);

    // The patient's number from the list, department, doctor, social security, "Yeni Prot.".
    tcKutusu->setText(liste->QueryG.FieldByName(QStringLiteral("TCKIMLIK")).AsString());
    emit tcKutusu->editingFinished();
    QCOMPARE((medula ? d->EditAdi1 : d->EditAdi2)->text(), QStringLiteral("KEMAL"));
    for (int i = 0; i < bolum->count(); ++i)
      if (bolum->itemData(i, KorTagRole).toInt() == m_bolum)
        bolum->setCurrentIndex(i);
    doktor->setCurrentIndex(doktor->findData(m_doktor));
    kurum->setCurrentIndex(kurum->findData(m_sgk));
    d->ActionYeniProtokol->trigger();

    const int ref = Value(QStringLiteral("select max(REF) from TBL_HSTKABUL")).toInt();
    QVERIFY2(ref > m_demo.LastAdmissionRef, qPrintable(p.Messages.join('|')));
    QCOMPARE(Value(QStringLiteral("select KIMLIK_REF from TBL_HSTKABUL where REF = ?"), {ref}).toInt(), kimlik);
    QCOMPARE(Value(QStringLiteral("select SOS_GUV_REF from TBL_HSTKABUL where REF = ?"), {ref}).toInt(), m_sgk);
    // MEDULA is asked only where the centre has it; the plain desk stores no follow-up number.
    QCOMPARE(m_medula.Requests().size(), medula ? 1 : 0);
    QCOMPARE(Value(QStringLiteral("select MEDULA_TAKIP_NO from TBL_HSTKABUL where REF = ?"), {ref}).toString(),
             medula ? QStringLiteral("1A2B3C") : QString());
    QCOMPARE(Value(QStringLiteral("select MEDULA_CALISMA_DURUMU from TBL_HSTKABUL where REF = ?"), {ref}).toInt(), medula ? 2 : 1);

    // The visit record is the desk's tab on the new admission.
    auto* m3 = d->findChild<TFormHastaM3F*>();
    QVERIFY(m3);
    QCOMPARE(m3->HastaKabulRef(), ref);
    QVERIFY(m3->IlkKayit);
    QCOMPARE(m3->PageControlIslem->currentWidget(), m3->TabSheetMuayene);
    TFrameMuayeneBilgisi* frame = m3->FrameMuayeneBilgisi;
    QVERIFY(frame);
    QVERIFY(frame->ActionHizmetEkle);

    // The department's examination, priced at once: 100 + 10.
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("select REF, TUTAR, KURUM_TUTAR, KISI_TUTAR from TBL_ALINAN_HIZMET where HSTKABUL_REF = ? and HIZMET_REF = ?"),
        {ref, m_muayene});
    QVERIFY2(q.next(), qPrintable(p.Messages.join('|')));
    const int satir = q.value(0).toInt();
    QCOMPARE(q.value(1).toDouble(), 110.0);
    QCOMPARE(q.value(2).toDouble(), 100.0);
    QCOMPARE(q.value(3).toDouble(), 10.0);
    // The patient's debt for it, and the doctor's share.
    QSqlQuery borc = m_dm->AppConnection.Exec(
        QStringLiteral("select TUTAR, CARI_REF from TBL_CHISLEM where KAYNAK_TIP = 0 and TIP = 0 and KAYNAK_REF = ?"), {satir});
    QVERIFY(borc.next());
    QCOMPARE(borc.value(0).toDouble(), 10.0);
    QCOMPARE(borc.value(1).toInt(), ref);
    QSqlQuery pay = m_dm->AppConnection.Exec(
        QStringLiteral("select TUTAR, CARI_REF, ACK1 from TBL_CHISLEM where KAYNAK_TIP = 30 and TIP = 30 and KAYNAK_REF = ?"), {satir});
    QVERIFY(pay.next());
    QCOMPARE(pay.value(0).toDouble(), 11.0);
    QCOMPARE(pay.value(1).toInt(), m_doktor);
    QVERIFY2(pay.value(2).toString().startsWith(QStringLiteral("Hizmet hakedişi (%1) Tarih: %2 Saat: ")
                                                    .arg(ref)
                                                    .arg(kBugun.toString(QStringLiteral("dd.MM.yyyy")))),
             qPrintable(pay.value(2).toString()));

    // A second priced service typed as "+shortcut" into "Arama" and added by Enter: 40 + 5.
    QVERIFY(QTest::qWaitForWindowActive(d.get()));
    frame->AramaKutusu()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), frame->AramaKutusu());
    QTest::keyClicks(frame->AramaKutusu(), QStringLiteral("+HMG"));
    QCOMPARE(frame->Hizmetler().RecordCount(), 1);
    QTest::keyClick(frame->AramaKutusu(), Qt::Key_Return);
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where HSTKABUL_REF = ?"), {ref}).toInt(), 2);
    QCOMPARE(Value(QStringLiteral("select KURUM_TUTAR + KISI_TUTAR from TBL_ALINAN_HIZMET where HSTKABUL_REF = ? and HIZMET_REF = ?"),
                   {ref, m_ikinci})
                 .toDouble(),
             45.0);
    QCOMPARE(frame->AlinanHizmetler().RecordCount(), 2);

    // Another tab of the desk and back: the department's service is not added again.
    const int sekme = d->cxPageControl1->currentIndex();
    d->cxPageControl1->setCurrentIndex(0);
    d->cxPageControl1->setCurrentIndex(sekme);
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where HSTKABUL_REF = ?"), {ref}).toInt(), 2);

    // Saved by the user: a patient last seen two months ago is not asked the revisit question.
    m3->ActionKaydet->trigger();
    for (const QString& m : p.Messages)
      QVERIFY2(!m.contains(QStringLiteral("10 gün")), qPrintable(m));

    // The cash desk from the visit record: the patient's 15,00 proposed and collected; the
    // daily cash report of the desk printed to PDF names the patient and the amount.
    QVERIFY(m3->Sekmeler->ActionVezne->isEnabled());
    QString vezneTutar, raporMetni;
    OnModal([&](QWidget* w) {
      auto* tutar = w->findChild<QLineEdit*>(QStringLiteral("EditTutar"));
      auto* odeme = w->findChild<QComboBox*>(QStringLiteral("EditOdemeTuru"));
      auto* kaydet = w->findChild<QAction*>(QStringLiteral("ActionKaydet"));
      auto* rapor = w->findChild<QAction*>(QStringLiteral("ActionRapor"));
      QVERIFY(tutar && odeme && kaydet && rapor);
      vezneTutar = tutar->text();
      odeme->setCurrentIndex(0);
      kaydet->trigger();
      rapor->trigger();
      for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<TFormVezneR*>(t); r && r->isVisible()) {
          TKorReport* hazir = r->RaporHazirla();
          QVERIFY2(hazir, qPrintable(p.Last()));
          const QString pdf = m_dir.filePath(QStringLiteral("vezne.pdf"));
          QVERIFY2(hazir->ExportPdf(pdf), qPrintable(hazir->ErrorText()));
          QProcess metin;
          metin.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
          if (metin.waitForFinished(20000))
            raporMetni = QString::fromUtf8(metin.readAllStandardOutput());
          r->close();
        }
      w->close();
    });
    const int ilkFis = m_dm->GetFIS(fisturuTAHSILAT, 0, false).toInt();
    m3->Sekmeler->ActionVezne->trigger();
    QCOMPARE(vezneTutar, QStringLiteral("15,00"));
    QVERIFY2(p.Messages.contains(QStringLiteral("info: Kayıt eklendi!")), qPrintable(p.Messages.join('|')));
    QCOMPARE(Value(QStringLiteral("select -sum(TUTAR) from TBL_CHISLEM where CARI_REF = ? and TIP = 10"), {ref}).toDouble(), 15.0);
    // Both lines read back whole: their amounts, the patient's debt, the doctor's share where
    // his rate covers the service's group, and the desk's collection on each with its number.
    {
      const auto fis = [](int n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); };
      const int ikinciSatir =
          Value(QStringLiteral("select REF from TBL_ALINAN_HIZMET where HSTKABUL_REF = ? and HIZMET_REF = ?"), {ref, m_ikinci}).toInt();
      const bool ikinciPayli = Value(QStringLiteral("select count(*) from TBL_HAKEDIS_ORAN where PERSONEL_REF = ? and HIZMET_GRUP_REF = "
                                                    "(select HIZMET_GRUP_REF from TBL_HIZMET where REF = ?)"),
                                     {m_doktor, m_ikinci})
                                   .toInt() > 0;
      TParaDurumu muayene = TParaDurumu::Hesapla({.KurumFiyat = 100, .KisiFiyat = 10}, ref).HakedisEkle(m_doktor, 10);
      muayene.VezneEkle(10, ref, 10, fis(ilkFis));
      TParaDurumu ikinci = TParaDurumu::Hesapla({.KurumFiyat = 40, .KisiFiyat = 5}, ref);
      if (ikinciPayli)
        ikinci.HakedisEkle(m_doktor, 10);
      ikinci.VezneEkle(10, ref, 5, fis(ilkFis + 1));
      PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, satir), muayene);
      PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, ikinciSatir), ikinci);
    }
    QVERIFY2(raporMetni.contains(soyadi) && raporMetni.contains(QStringLiteral("15,00")), qPrintable(raporMetni));

    // The patient's invoice from the desk's list: offered the next patient-invoice number,
    // stored with it and the patient's two lines; then the institution's with the other two.
    d->ActionHastaBul->trigger();
    QVERIFY(liste->LocateRef(ref));
    QStringList uyari;
    if (Value(QStringLiteral("select coalesce(ICD_KODLARI, '') from TBL_HSTKABUL where REF = ?"), {ref}).toString().trimmed().isEmpty())
      uyari << QStringLiteral("warning: Dikkat! Hastanın ICD kodları girilmemiş!");
    p.Messages.clear();
    QString kisiNo;
    OnModal([&](QWidget* w) {
      auto* f = qobject_cast<TFormQueryF*>(w);
      QVERIFY(f);
      kisiNo = f->QueryF.FieldByName(QStringLiteral("FISNO")).AsString();
      f->ActionKaydet->trigger();
      if (f->isVisible())
        f->reject();
    });
    liste->ActionFaturaKisi->trigger();
    QVERIFY2(!kisiNo.isEmpty(), qPrintable(p.Messages.join('|')));
    QCOMPARE(p.Messages, uyari);
    QCOMPARE(Value(QStringLiteral("select FISNO from TBL_FATURA where HSTKABUL_REF = ? and TIPI = 6"), {ref}).toString(), kisiNo);
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_FATURA_SATIR S join TBL_FATURA F on F.REF = S.FISREF "
                                  "where F.HSTKABUL_REF = ? and F.TIPI = 6"),
                   {ref})
                 .toInt(),
             2);
    QCOMPARE(Value(QStringLiteral("select TUTAR from TBL_FATURA where HSTKABUL_REF = ? and TIPI = 6"), {ref}).toDouble(), 15.0);

    p.Messages.clear();
    OnModal([&](QWidget* w) {
      auto* kaydet = w->findChild<QAction*>(QStringLiteral("ActionKaydet"));
      QVERIFY(kaydet);
      kaydet->trigger();
      if (w->isVisible())
        w->close();
    });
    liste->ActionFaturaKurum->trigger();
    // No institution unit on the admission: said, and the invoice is still made.
    QCOMPARE(p.Messages.mid(0, uyari.size() + 1), uyari + QStringList{QStringLiteral("warning: Dikkat! Hastanın kurumu girilmemiş!")});
    for (const QString& m : p.Messages)
      QVERIFY2(!m.startsWith(QStringLiteral("error: ")), qPrintable(m));
    const QString kurumNo = Value(QStringLiteral("select FISNO from TBL_FATURA where HSTKABUL_REF = ? and TIPI = 7"), {ref}).toString();
    QCOMPARE(kurumNo.size(), 8);
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_FATURA_SATIR S join TBL_FATURA F on F.REF = S.FISREF "
                                  "where F.HSTKABUL_REF = ? and F.TIPI = 7"),
                   {ref})
                 .toInt(),
             2);
  }
};

QTEST_MAIN(test_anayol)
#include "test_anayol.moc"
