// The report list as the doctors walk it over the demonstration centre, key by key on the
// registered screens, MEDULA answering from the loopback stand-in: a report added from an
// admission through the add menu, sent by a click on the status bar, refused deletion while
// sent, found by its number typed into the search box, its number posted to the patient's
// file from the context menu, deleted on MEDULA and then locally; a drug e-report printed, sent and
// approved from the MEDULA menu with the list of reports waiting, and a correction sent in the
// correcting doctor's name; an incapacity report preselected and given a second report; the
// MEDULA finder opened from the list, typed into and its number written to the patient's
// file. Each is read back from the tables.
#include "TestSql.h"
#include "DemoData.h"
#include "FakeUser.h"
#include "IsgoremezlikRaporIslemleri3.h"
#include "KayitliEkran.h"
#include "KorCrypt.h"
#include "OnModal.h"
#include "RaporBulG.h"
#include "RaporF.h"
#include "RaporG.h"
#include "SoapStandIn.h"
#include "Tuslar.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {
constexpr int kRaporyoluTesis = 11069941;
const QByteArray kRaporyoluHastaneNs = "http://servisler.ws.gss.sgk.gov.tr";

QByteArray RaporyoluTek(const QByteArray& op, const QByteArray& icerik)
{
  return "<ns:" + op + "Response xmlns:ns=\"" + kRaporyoluHastaneNs + "\"><" + op + "Return>" + icerik + "</" + op + "Return></ns:" + op +
         "Response>";
}
QByteArray RaporyoluRaporCevap(const QByteArray& op, int kod, const QByteArray& takip)
{
  return RaporyoluTek(op, "<raporTakipNo>" + takip + "</raporTakipNo><sonucKodu>" + QByteArray::number(kod) +
                              "</sonucKodu><sonucAciklamasi>Açıklama " + QByteArray::number(kod) + "</sonucAciklamasi>");
}
QByteArray RaporyoluERaporCevap(const QByteArray& op, const QByteArray& ek = {})
{
  return RaporyoluTek(op, "<sonucKodu>0</sonucKodu><sonucMesaji>Tamam</sonucMesaji><uyariMesaji></uyariMesaji>" + ek);
}
QByteArray IsgCevap(const QByteArray& op, const QByteArray& takip, int sira)
{
  using namespace IsgoremezlikRaporIslemleri3;
  const QByteArray c = ISGOREMEZLIK_CEVAP_NS;
  return "<ns1:" + op + "Response xmlns:ns1=\"" + QByteArray(ISGOREMEZLIK_NS) + "\"><ns2:" + op + "Return xmlns:ns2=\"" + c +
         "\"><ns2:raporID>1</ns2:raporID><ns2:hataMesaji>Tamam</ns2:hataMesaji><ns2:sonucKodu>0</ns2:sonucKodu>"
         "<ns2:raporTakipNo>" +
         takip + "</ns2:raporTakipNo><ns2:raporSiraNo>" + QByteArray::number(sira) + "</ns2:raporSiraNo></ns2:" + op +
         "Return></ns1:" + op + "Response>";
}

// The tool button of the list's tool bar that runs the action, clicked.
void Tikla(TFormRaporG& g, QAction* a)
{
  auto* b = qobject_cast<QToolButton*>(g.ToolBar1->widgetForAction(a));
  QVERIFY2(b, qPrintable(a->objectName()));
  QTest::mouseClick(b, Qt::LeftButton);
}
}  // namespace

class test_raporyolu : public QObject, TTestSql {
  Q_OBJECT
  DemoData::TSummary m_demo;
  TSoapStandIn m_medula;
  int m_kimlik = 0;
  QString m_tc;

  QString Durum(int ref)
  {
    return Value(QStringLiteral("SELECT COALESCE(CAST(MEDULA_DURUM AS varchar), '-') || '|' || COALESCE(RAPOR_TAKIP, '') || '|' || "
                                "COALESCE(CAST(RAPOR_SIRA_NO AS varchar), '') || '|' || COALESCE(CAST(BASHEKIM_ONAY_DURUM AS varchar), '') "
                                "FROM TBL_RAPOR WHERE REF = ?"),
                 {ref})
        .toString();
  }
  // A report of the last admission's patient written as stored, with the admission's doctor
  // on its committee and one diagnosis.
  int Rapor(int tip, const QString& set = {})
  {
    const int ref = Value(QStringLiteral("SELECT COALESCE(MAX(REF), 0) + 1 FROM TBL_RAPOR")).toInt();
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR (REF, TIP, KIMLIK_REF, HSTKABUL_REF, TRH, TESIS_KODU, RAPOR_NO, DUZENLEME_TURU,"
                        " BASLANGIC_TRH, BITIS_TRH, MEDULA_DURUM) VALUES (?, ?, ?, ?, CURRENT_DATE, ?, 'R-7', 2, CURRENT_DATE,"
                        " CURRENT_DATE + 10, 0)"),
         {ref, tip, m_kimlik, m_demo.LastAdmissionRef, kRaporyoluTesis});
    if (!set.isEmpty())
      Exec(QStringLiteral("UPDATE TBL_RAPOR SET ") + set + QStringLiteral(" WHERE REF = ?"), {ref});
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR_DOKTOR (REF, RAPOR_REF, SIRA, PERSONEL_REF, TIP, MEDULA_DURUM) SELECT "
                        "(SELECT COALESCE(MAX(REF), 0) + 1 FROM TBL_RAPOR_DOKTOR), ?, 1, DOKTOR_REF, 2, 1 FROM TBL_HSTKABUL WHERE REF = ?"),
         {ref, m_demo.LastAdmissionRef});
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR_ICD (REF, RAPOR_REF, SIRA, ICD_REF, MEDULA_DURUM) SELECT "
                        "(SELECT COALESCE(MAX(REF), 0) + 1 FROM TBL_RAPOR_ICD), ?, 1, MIN(REF), 1 FROM TBL_ICD_KODLARI"),
         {ref});
    m_dm->SyncKeySequences();
    return ref;
  }
  // The registered list as the menu opens it, shown and active, the grid on the report.
  std::unique_ptr<TFormRaporG> Liste(int ref)
  {
    auto g = Ekran<TFormRaporG>("TFormRaporG");
    if (!g || !Goster(g.get()))
      return nullptr;
    g->DBGrid->setFocus();
    if (!g->LocateRef(ref))
      return nullptr;
    return g;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QVERIFY(m_medula.Start());
    m_dm = ListTestDM(QStringLiteral("test_raporyolu"));
    m_demo = DemoData::Load(*m_dm);
    CurrentUser.Ref = m_demo.DemoUserRef;
    CurrentUser.UserType = 2;
    CurrentUser.TCKimlik = QStringLiteral("10000000146");
    CurrentUser.ERecete_Password = QStringLiteral("hekim-şifre");
    CurrentParam.M3_Tesis_Kodu = kRaporyoluTesis;
    CurrentParam.Medula_Tesis_Kodu = kRaporyoluTesis;
    CurrentParam.M3_Password = QStringLiteral("m3-şifre");
    CurrentParam.M3_RaporIslemleriWS = m_medula.Url(QStringLiteral("/medula/hastane/raporIslemleriWS"));
    CurrentParam.M3_IlacRaporIslemleriWS = m_medula.Url(QStringLiteral("/medula/eczane/saglikTesisiRaporIslemleriWS"));
    CurrentParam.M3_IsgormezlikRaporIslemleriWS = m_medula.Url(QStringLiteral("/WS_isGoremezlik2011/services/SorgulaWS"));
    m_kimlik = Value(QStringLiteral("SELECT KIMLIK_REF FROM TBL_HSTKABUL WHERE REF = ?"), {m_demo.LastAdmissionRef}).toInt();
    m_tc = Value(QStringLiteral("SELECT TCKIMLIK FROM TBL_KIMLIK WHERE REF = ?"), {m_kimlik}).toString();
    QVERIFY(m_kimlik > 0 && !m_tc.isEmpty());
    Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET SIKAYET = 'Bel ağrısı', HIKAYE = NULL, FIZIK_MUAYENE = 'Lasegue pozitif', "
                        "TEDAVI = NULL WHERE REF = ?"),
         {m_demo.LastAdmissionRef});
  }
  void init()
  {
    m_medula.ClearRequests();
    Exec(QStringLiteral("UPDATE TBL_KIMLIK SET RAPOR_NO = NULL WHERE REF = ?"), {m_kimlik});
  }

  // From the admissions list: Insert drops the add menu, "Tedavi Raporu" is taken with the
  // keys, its number typed and saved with F2; a click on the status bar sends it; Ctrl+Delete
  // is refused while it is sent; its follow-up number typed into the search box finds it;
  // "Dosyaya İşle" of the context menu writes the number to the patient's file; "Meduladan
  // Sil" of the MEDULA menu deletes it there, and Ctrl+Delete then deletes it here.
  void treatmentReportWalk()
  {
    TFakePrompter p;
    TKorQuery kabul(&m_dm->AppConnection);
    kabul.SQL = QStringLiteral("SELECT * FROM TBL_HSTKABUL WHERE REF = ") + QString::number(m_demo.LastAdmissionRef);
    kabul.Open();
    auto g = Ekran<TFormRaporG>("TFormRaporG");
    QVERIFY(g);
    g->setProperty("HstKabulDataSet", QVariant::fromValue<TKorDataSet*>(&kabul));
    QVERIFY(Goster(g.get()));
    QVERIFY(g->windowTitle().endsWith(QStringLiteral("(%1 dosya nolu kişiye ait)").arg(m_kimlik)));
    g->DBGrid->setFocus();
    bool yazildi = false;
    MenudenSec(QStringLiteral("Tedavi Raporu"), [&] {
      OnModal([&](QWidget* w) {
        auto* f = qobject_cast<TFormRaporF*>(w);
        QVERIFY(f && EtkinPencere(f));
        auto* no = f->findChild<QLineEdit*>(QStringLiteral("EditRAPOR_NO"));
        QVERIFY(no);
        QTest::mouseClick(no, Qt::LeftButton);
        TypeText(no, QStringLiteral("TR-2026/9"));
        QTest::keyClick(no, Qt::Key_F2);
        yazildi = true;
      });
    });
    QTest::keyClick(g->DBGrid, Qt::Key_Insert);
    QTRY_VERIFY(yazildi);
    QVERIFY2(!g->RaporF()->isVisible(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    const int ref = Value(QStringLiteral("SELECT MAX(REF) FROM TBL_RAPOR WHERE RAPOR_NO = 'TR-2026/9'")).toInt();
    QVERIFY2(ref > 0, qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(Value(QStringLiteral("SELECT TIP || '|' || HSTKABUL_REF || '|' || PROTOKOL_NO || '|' || ACIKLAMA FROM TBL_RAPOR WHERE REF = ?"),
                   {ref})
                 .toString(),
             QStringLiteral("1|%1|%2|ŞİKAYET: Bel ağrısı  FİZİK MUAYENE: Lasegue pozitif  ")
                 .arg(m_demo.LastAdmissionRef)
                 .arg(m_demo.LastAdmissionRef, 10, 10, QLatin1Char('0')));
    QCOMPARE(g->CurrentRef(), ref);
    QVERIFY(EtkinPencere(g.get()));  // back in the list once the record screen has gone

    m_medula.Answer(QStringLiteral("takipNoileRaporBilgisiKaydet"), RaporyoluRaporCevap("takipNoileRaporBilgisiKaydet", 0, "7001"));
    p.Messages.clear();
    QTest::mouseClick(g->StatusBar, Qt::LeftButton);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: Rapor medulaya gönderildi!")});
    QCOMPARE(Durum(ref), QStringLiteral("1|7001||"));
    QCOMPARE(m_medula.Bodies(QStringLiteral("takipNoileRaporBilgisiKaydet")).size(), 1);
    QCOMPARE(g->CurrentRef(), ref);

    p.Messages.clear();
    QTest::keyClick(g->DBGrid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("warning: Medulaya gönderilmiş kayıtları silemezsiniz!")});
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_RAPOR WHERE REF = ?"), {ref}).toInt(), 1);

    g->EditArama->setFocus();
    TypeText(g->EditArama, QStringLiteral("7001"));
    QTRY_COMPARE(ListValues(*g, QStringLiteral("REF")), QStringList{QString::number(ref)});

    // Enter opens it; a number typed over and Esc give the change up.
    bool vazgecildi = false;
    OnModal([&](QWidget* w) {
      auto* f = qobject_cast<TFormRaporF*>(w);
      QVERIFY(f && EtkinPencere(f));
      auto* no = f->findChild<QLineEdit*>(QStringLiteral("EditRAPOR_NO"));
      QVERIFY(no);
      QCOMPARE(no->text(), QStringLiteral("TR-2026/9"));
      UstuneYaz(no, QStringLiteral("YANLIŞ"));
      QTest::keyClick(no, Qt::Key_Escape);
      vazgecildi = !f->isVisible();
    });
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_Return);
    QTRY_VERIFY(vazgecildi);
    QCOMPARE(Value(QStringLiteral("SELECT RAPOR_NO FROM TBL_RAPOR WHERE REF = ?"), {ref}).toString(), QStringLiteral("TR-2026/9"));
    QVERIFY(EtkinPencere(g.get()));

    p.Messages.clear();
    g->DBGrid->setFocus();
    MenudenSec(QStringLiteral("Dosyaya İşle"));
    MenuTusu(g->DBGrid);
    QCOMPARE(p.Messages, (QStringList{QStringLiteral("confirm: Bu rapor takip numarasını sicil kartına işlemek istiyor musunuz?"),
                                      QStringLiteral("info: Rapor numarası hasta dosyasına işlendi!")}));
    QCOMPARE(Value(QStringLiteral("SELECT RAPOR_NO FROM TBL_KIMLIK WHERE REF = ?"), {m_kimlik}).toString(), QStringLiteral("7001"));

    m_medula.Answer(QStringLiteral("raporBilgisiSil"), RaporyoluRaporCevap("raporBilgisiSil", 5088, "7001"));
    p.Messages.clear();
    MenudenSec(QStringLiteral("Meduladan Sil"));
    Tikla(*g, g->ActionMedula);
    QCOMPARE(p.Messages, (QStringList{QStringLiteral("confirm: Bu raporu meduladan silmek istediğinize emin misiniz?"),
                                      QStringLiteral("info: Rapor başarıyla meduladan silindi. Açıklama 5088")}));
    QCOMPARE(Durum(ref), QStringLiteral("0|||"));
    const QByteArray sil = m_medula.Bodies(QStringLiteral("raporBilgisiSil")).value(0);
    QVERIFY2(sil.contains("<no>7001</no>"), sil.constData());

    // The list shows the new state after its next search; then the report can go.
    QVERIFY(EtkinPencere(g.get()));  // the closed menu hands the activation back to no window
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_F5);
    p.Messages.clear();
    g->DBGrid->setFocus();
    QVERIFY(g->LocateRef(ref));
    QTest::keyClick(g->DBGrid, Qt::Key_Delete, Qt::ControlModifier);
    QTRY_VERIFY2(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_RAPOR WHERE REF = ?"), {ref}).toInt() == 0,
                 qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_RAPOR_DOKTOR WHERE RAPOR_REF = ?"), {ref}).toInt(), 0);
  }

  // A drug e-report sent from the MEDULA menu, its detail rows marked sent; the head
  // physician's approval stored with the server's time; "Onay Bekleyenler" lists the reports
  // MEDULA says wait and tells the count when one is not here.
  void drugReportWalk()
  {
    TFakePrompter p;
    const int ref = Rapor(10, QStringLiteral("KLINIK_TANI = 'Tip 2 diyabet'"));
    auto g = Liste(ref);
    QVERIFY(g);
    // "Yazdır" shows the report in the preview.
    QString onizleme;
    OnModal([&](QWidget* w) {
      onizleme = QString::fromLatin1(w->metaObject()->className());
      w->close();
    });
    Tikla(*g, g->ActionYazdir);
    QCOMPARE(onizleme, QStringLiteral("TKorReportPreview"));
    QCOMPARE(p.Messages, QStringList{});
    // The button's drop-down ends with the screen's own design action; what it opens is given up.
    bool bulundu = false;
    QTimer kapat;
    kapat.setInterval(10);
    connect(&kapat, &QTimer::timeout, &kapat, [] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        d->reject();
    });
    MenudenSec(QStringLiteral("Rapor Tasarımını Değiştir"), [&] {
      bulundu = true;
      kapat.start();
    });
    auto* yazdir = qobject_cast<QToolButton*>(g->ToolBar1->widgetForAction(g->ActionYazdir));
    QVERIFY(yazdir && EtkinPencere(g.get()));
    QTest::mouseClick(yazdir, Qt::LeftButton, {}, QPoint(yazdir->width() - 3, yazdir->height() / 2));
    QTRY_VERIFY(bulundu);
    kapat.stop();
    QVERIFY(EtkinPencere(g.get()));
    m_medula.Answer(QStringLiteral("eraporGiris"),
                    RaporyoluERaporCevap("eraporGiris", "<eraporDVO><tesisKodu>1</tesisKodu><raporTakipNo>5551</raporTakipNo></eraporDVO>"));
    MenudenSec(QStringLiteral("Medulaya Gönder"));
    Tikla(*g, g->ActionMedula);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: İlaç raporu medulaya gönderildi!")});
    QCOMPARE(Durum(ref), QStringLiteral("1|5551||"));
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(CAST(MEDULA_DURUM AS varchar), ',') FROM TBL_RAPOR_ICD WHERE RAPOR_REF = ?"), {ref})
                 .toString(),
             QStringLiteral("5"));
    const QByteArray giris = m_medula.Bodies(QStringLiteral("eraporGiris")).value(0);
    QVERIFY2(giris.contains("Klinik Tanı: Tip 2 diyabet"), giris.constData());

    m_medula.Answer(QStringLiteral("eraporBashekimOnay"), RaporyoluERaporCevap("eraporBashekimOnay"));
    p.Messages.clear();
    QVERIFY(g->LocateRef(ref));
    MenudenSec(QStringLiteral("Başhekim Onay (İlaç Raporu)"));
    Tikla(*g, g->ActionMedula);
    QCOMPARE(p.Messages, (QStringList{QStringLiteral("confirm: Bu raporun başhekim ONAYINI yapmak istiyor musunuz?"),
                                      QStringLiteral("info: Başhekim onayı medulaya gönderildi!")}));
    QCOMPARE(Durum(ref), QStringLiteral("1|5551||1"));
    QVERIFY(!Value(QStringLiteral("SELECT BASHEKIM_ONAY_TRH FROM TBL_RAPOR WHERE REF = ?"), {ref}).isNull());

    m_medula.Answer(QStringLiteral("eraporOnayBekleyenListeSorgu"),
                    RaporyoluERaporCevap("eraporOnayBekleyenListeSorgu",
                                         "<raporTakipNoListesi>5551</raporTakipNoListesi><raporTakipNoListesi>99887</raporTakipNoListesi>"));
    p.Messages.clear();
    QAction* onay = g->findChild<QAction*>(QStringLiteral("ActionERaporOnayBekleyenler"));
    QVERIFY(onay);
    QAbstractButton* b = nullptr;
    for (QToolButton* t : g->PanelFilter->findChildren<QToolButton*>())
      if (t->defaultAction() == onay)
        b = t;
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(ListValues(*g, QStringLiteral("REF")), QStringList{QString::number(ref)});
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Messages[0].startsWith(
                 QStringLiteral("warning: Bulunan rapor sayısı, onay bekleyen rapor sayısından (2) daha az. Sistem yöneticisine başvurun.\n")),
             qPrintable(p.Messages[0]));

    // A search typed afterwards replaces the waiting list's condition.
    p.Messages.clear();
    QTest::mouseClick(g->EditArama, Qt::LeftButton);
    TypeText(g->EditArama, QStringLiteral("5551"));
    QTest::keyClick(g->EditArama, Qt::Key_Return);
    QCOMPARE(p.Messages, QStringList{});
    QCOMPARE(ListValues(*g, QStringLiteral("REF")), QStringList{QString::number(ref)});
    UstuneYaz(g->EditArama, m_tc.left(3));
    QTest::keyClick(g->EditArama, Qt::Key_Return);
    QCOMPARE(p.Messages, QStringList{});
    QVERIFY(g->QueryG.Active());
  }

  // A correction of a sent drug e-report from the MEDULA menu goes in the correcting doctor's
  // name: the explanation, then the diagnosis still waiting, which is marked sent.
  void drugReportCorrected()
  {
    TFakePrompter p;
    const int doktor = Value(QStringLiteral("SELECT DOKTOR_REF FROM TBL_HSTKABUL WHERE REF = ?"), {m_demo.LastAdmissionRef}).toInt();
    Exec(QStringLiteral("UPDATE TBL_PERSONEL SET SICILNO = 'DZ-1', TC_KIMLIK = '10000000078', ERECETE_SIFRE = ? WHERE REF = ?"),
         {EncryptStringHex(QStringLiteral("düzelten"), SettingsPassphrase()), doktor});
    const int ref = Rapor(10, QStringLiteral("MEDULA_DURUM = 1, RAPOR_TAKIP = '5552', DUZELTME_BILGISI = 'Doz artırıldı', "
                                             "DUZELTME_DR_TESCIL = 'DZ-1'"));
    auto g = Liste(ref);
    QVERIFY(g);
    m_medula.Answer(QStringLiteral("eraporAciklamaEkle"), RaporyoluERaporCevap("eraporAciklamaEkle"));
    m_medula.Answer(QStringLiteral("eraporTaniEkle"), RaporyoluERaporCevap("eraporTaniEkle"));
    MenudenSec(QStringLiteral("Düzeltme Gönder (İlaç Raporu)"));
    Tikla(*g, g->ActionMedula);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: Düzeltme kaydı medulaya gönderildi!")});
    QCOMPARE(Value(QStringLiteral("SELECT MEDULA_DURUM FROM TBL_RAPOR_ICD WHERE RAPOR_REF = ?"), {ref}).toInt(), 5);
    const QByteArray aciklama = m_medula.Bodies(QStringLiteral("eraporAciklamaEkle")).value(0);
    QVERIFY2(aciklama.contains("Doz artırıldı") && aciklama.contains(">10000000078</"), aciklama.constData());
    QCOMPARE(m_medula.Bodies(QStringLiteral("eraporTaniEkle")).size(), 1);
  }

  // An illness report preselected on the incapacity service from the "İş Göremezlik" menu
  // keeps the numbers it was given; "İkinci Rapor Düzenle" copies it into the record screen,
  // saved with F2 with the next order number and the same follow-up number; the running
  // report of the identity number is asked with the box filled from the row.
  void incapacityWalk()
  {
    TFakePrompter p;
    const int ref = Rapor(4, QStringLiteral("IGR_RAPOR_TURU = 3, IGR_DURUM = '1', IGR_YATIS_DEVAM = '1'"));
    auto g = Liste(ref);
    QVERIFY(g);
    m_medula.Answer(QStringLiteral("raporOnSecim"), IsgCevap("raporOnSecim", "3001", 1));
    MenudenSec(QStringLiteral("İşgöremezlik Ön Seçim"));
    Tikla(*g, g->ActionIsgoremezlikMenu);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: Rapor medulaya gönderildi!\nRapor Takip No: 3001\nRapor Sıra No: 1")});
    QCOMPARE(Durum(ref), QStringLiteral("1|3001|1|"));
    QCOMPARE(g->CurrentRef(), ref);
    // The incapacity form from the same menu.
    p.Messages.clear();
    QString onizleme;
    MenudenSec(QStringLiteral("İşgöremezlik Raporu Yazdır"), [&] {
      OnModal([&](QWidget* w) {
        onizleme = QString::fromLatin1(w->metaObject()->className());
        w->close();
      });
    });
    Tikla(*g, g->ActionIsgoremezlikMenu);
    QCOMPARE(onizleme, QStringLiteral("TKorReportPreview"));
    QCOMPARE(p.Messages, QStringList{});

    p.Messages.clear();
    bool kaydedildi = false;
    MenudenSec(QStringLiteral("İşgöremezlik İkinci Rapor Düzenle"), [&] {
      OnModal([&](QWidget* w) {
        auto* f = qobject_cast<TFormRaporF*>(w);
        QVERIFY(f && EtkinPencere(f));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        kaydedildi = true;
      });
    });
    Tikla(*g, g->ActionIsgoremezlikMenu);
    QTRY_VERIFY(kaydedildi);
    const int kopya = Value(QStringLiteral("SELECT MAX(REF) FROM TBL_RAPOR")).toInt();
    QVERIFY2(kopya > ref, qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(Value(QStringLiteral("SELECT TIP || '|' || RAPOR_TAKIP || '|' || RAPOR_SIRA_NO FROM TBL_RAPOR WHERE REF = ?"), {kopya}).toString(),
             QStringLiteral("4|3001|2"));
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_RAPOR_ICD WHERE RAPOR_REF = ?"), {kopya}).toInt(), 1);
    // The list stands on the copy, and "İkinci Rapor Gönder" gives it with the source's number.
    QCOMPARE(g->CurrentRef(), kopya);
    m_medula.Answer(QStringLiteral("rapor2Ver"), IsgCevap("rapor2Ver", "3001", 2));
    p.Messages.clear();
    MenudenSec(QStringLiteral("İşgöremezlik İkinci Rapor Gönder"));
    Tikla(*g, g->ActionIsgoremezlikMenu);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: Rapor medulaya gönderildi!\nRapor Takip No: 3001\nRapor Sıra No: 2")});
    const QByteArray ver = m_medula.Bodies(QStringLiteral("rapor2Ver")).value(0);
    QVERIFY2(ver.contains(">3001</") && ver.contains(">2</"), ver.constData());
    QCOMPARE(Durum(kopya), QStringLiteral("1|3001|2|"));
    QCOMPARE(Durum(ref), QStringLiteral("1|3001|1|"));

    m_medula.Answer(QStringLiteral("mevcutRaporGetir"), IsgCevap("mevcutRaporGetir", "3001", 2));
    p.Messages.clear();
    p.Inputs << m_tc;
    MenudenSec(QStringLiteral("TC Kimlik ten Devam Eden İşgöremezlik Sorgulama"));
    Tikla(*g, g->ActionIsgoremezlikMenu);
    QCOMPARE(p.Messages, (QStringList{QStringLiteral("input: TC Kimlik"), QStringLiteral("info: Bulunan rapor: 3001  Sıra: 2")}));
    QVERIFY(m_medula.Bodies(QStringLiteral("mevcutRaporGetir")).value(0).contains(m_tc.toUtf8()));
  }

  // "Medulada Ara" of the list opens the finder: the identity number typed, "Bul" clicked,
  // the first row shown current and its number written to the patient's file from the tool
  // bar, asked first when the file holds another number; Esc closes it.
  void finderWalk()
  {
    TFakePrompter p;
    const int ref = Rapor(1);
    auto g = Liste(ref);
    QVERIFY(g);
    Exec(QStringLiteral("UPDATE TBL_KIMLIK SET RAPOR_NO = '4004' WHERE REF = ?"), {m_kimlik});
    const QByteArray hak = "<hakSahibi><tckimlikNo>" + m_tc.toUtf8() + "</tckimlikNo><adi>AD</adi><soyadi>SOYAD</soyadi></hakSahibi>";
    m_medula.Answer(QStringLiteral("raporBilgisiBulTCKimlikNodan"),
                    RaporyoluTek("raporBilgisiBulTCKimlikNodan",
                                 "<raporlar><raporTakipNo>8008</raporTakipNo><sonucKodu>0</sonucKodu><tedaviRapor><raporDVO><raporBilgisi>"
                                 "<raporTesisKodu>11069941</raporTesisKodu><tarih>10.12.2026</tarih><no>R1</no></raporBilgisi>"
                                 "<baslangicTarihi>10.12.2026</baslangicTarihi><bitisTarihi>20.12.2026</bitisTarihi>" +
                                     hak +
                                     "<tanilar><taniKodu>M54.5</taniKodu></tanilar></raporDVO></tedaviRapor><raporTuru>1</raporTuru>"
                                     "</raporlar><raporlar><raporTakipNo>8009</raporTakipNo><sonucKodu>0</sonucKodu><tedaviRapor><raporDVO>"
                                     "<raporBilgisi><raporTesisKodu>11069941</raporTesisKodu><tarih>11.12.2026</tarih><no>R2</no>"
                                     "</raporBilgisi><baslangicTarihi>11.12.2026</baslangicTarihi><bitisTarihi>25.12.2026</bitisTarihi>" +
                                     hak +
                                     "</raporDVO></tedaviRapor><raporTuru>1</raporTuru></raporlar>"
                                     "<sonucKodu>0</sonucKodu><sonucAciklamasi>Başarılı</sonucAciklamasi>"));
    bool bulundu = false;
    OnModal([&](QWidget* w) {
      auto* b = qobject_cast<TFormRaporBulG*>(w);
      QVERIFY(b && EtkinPencere(b));
      QTest::mouseClick(b->EditTCKimlikNo, Qt::LeftButton);
      TypeText(b->EditTCKimlikNo, m_tc);
      QAbstractButton* bul = nullptr;
      for (QToolButton* t : b->PanelFilter->findChildren<QToolButton*>())
        if (t->defaultAction() == b->ActionTCBul)
          bul = t;
      QVERIFY(bul);
      QTest::mouseClick(bul, Qt::LeftButton);
      QTRY_COMPARE(b->RaporMem->RecordCount(), 2);
      // The latest end date is listed first, and that row is the current one: the tool bar's
      // "Sicile İşle" right after the search writes its number.
      QCOMPARE(b->Grid->model()->index(0, 1).data().toString(), QStringLiteral("8009"));
      QCOMPARE(b->Grid->currentIndex().row(), 0);
      auto* sicil = qobject_cast<QToolButton*>(b->ToolBar1->widgetForAction(b->ActionSicileIsle));
      QVERIFY(sicil);
      QTest::mouseClick(sicil, Qt::LeftButton);
      bulundu = true;
      QTest::keyClick(b->Grid, Qt::Key_Escape);
    });
    Tikla(*g, g->ActionMedulanBul);
    QTRY_VERIFY(bulundu);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(p.Messages,
             (QStringList{QStringLiteral("confirm: Bu rapor takip numarasını sicil kartına işlemek istiyor musunuz?"),
                          QStringLiteral("confirm: Bu sicile işlenmiş \"4004\" nolu rapor takip numarası var. Bu rapor takip "
                                         "numarası yerine \"8009\" numarasının işlenmesini istiyor musunuz?"),
                          QStringLiteral("info: Rapor numarası hasta dosyasına işlendi!")}));
    QCOMPARE(Value(QStringLiteral("SELECT RAPOR_NO FROM TBL_KIMLIK WHERE REF = ?"), {m_kimlik}).toString(), QStringLiteral("8009"));
    const QByteArray istek = m_medula.Bodies(QStringLiteral("raporBilgisiBulTCKimlikNodan")).value(0);
    QVERIFY2(istek.contains("<tckimlikNo>" + m_tc.toUtf8() + "</tckimlikNo>"), istek.constData());
  }
};

QTEST_MAIN(test_raporyolu)
#include "test_raporyolu.moc"
