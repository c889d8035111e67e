// The main road on the demonstration centre: the desk takes a new patient's identity number
// and a department, "Yeni Prot." gets the provision from the stand-in, the visit record opens
// as the desk's tab with the department's examination priced, its debt row and the doctor's
// share posted, and a second service is added by its shortcut.
#include "../core/ListTestSupport.h"
#include "BankoF.h"
#include "CurrentParam.h"
#include "DemoData.h"
#include "FakeUser.h"
#include "HastaM3F.h"
#include "KorFillers.h"
#include "MuayeneBilgisi.h"
#include "SoapLog.h"
#include "SoapStandIn.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

namespace {
const QDate kBugun = QDate::currentDate();
}

class test_anayol : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  TSoapStandIn m_medula;
  DemoData::TSummary m_demo;
  int m_bolum = 0, m_doktor = 0, m_sgk = 0, m_muayene = 0, m_ikinci = 0;

  QVariant Value(const QString& sql, const QVariantList& p = {}) { return m_dm->AppConnection.Scalar(sql, p); }
  void Exec(const QString& sql, const QVariantList& p = {}) { m_dm->AppConnection.Exec(sql, p); }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_anayol"));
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
  }
  void cleanupTestCase() { Soap::SetLogSink({}); }

  void mainRoad()
  {
    const QString tc = DemoData::IdentityNumber(987654321);
    const QByteArray cevap =
        "<ns:hastaKabulResponse xmlns:ns=\"http://servisler.ws.gss.sgk.gov.tr\"><hastaKabulReturn>"
        "<takipNo>1A2B3C</takipNo><hastaBasvuruNo>B9001</hastaBasvuruNo><hastaBilgileri><tcKimlikNo>" +
        tc.toUtf8() +
        "</tcKimlikNo><ad>KEMAL</ad><soyad>SÖNMEZ</soyad><cinsiyet>E</cinsiyet><dogumTarihi>12.04.1950</dogumTarihi>"
        "<sigortaliTuru>2</sigortaliTuru><devredilenKurum>1</devredilenKurum></hastaBilgileri>"
        "<sonucKodu>0000</sonucKodu><sonucMesaji>İşlem başarılı</sonucMesaji></hastaKabulReturn></ns:hastaKabulResponse>";
    m_medula.Answer(QStringLiteral("hastaKabul"), cevap);
    TFakePrompter p;

    // The desk: identity number, department, doctor, social security, "Yeni Prot.".
    auto d = std::make_unique<TFormBankoF>();
    d->show();
    d->EditTCKimlik1->setText(tc);
    emit d->EditTCKimlik1->editingFinished();
    for (int i = 0; i < d->EditBolum1->count(); ++i)
      if (d->EditBolum1->itemData(i, KorTagRole).toInt() == m_bolum)
        d->EditBolum1->setCurrentIndex(i);
    d->EditDoktor1->setCurrentIndex(d->EditDoktor1->findData(m_doktor));
    d->EditSGKurum1->setCurrentIndex(d->EditSGKurum1->findData(m_sgk));
    d->EditTelefon->setText(QStringLiteral("5321234567"));
    d->EditAdres->setText(QStringLiteral("ATATÜRK CAD. NO 5"));
    d->ActionYeniProtokol->trigger();

    const int ref = Value(QStringLiteral("select max(REF) from TBL_HSTKABUL")).toInt();
    QVERIFY2(ref > m_demo.LastAdmissionRef, qPrintable(p.Messages.join('|')));
    QCOMPARE(Value(QStringLiteral("select MEDULA_TAKIP_NO from TBL_HSTKABUL where REF = ?"), {ref}).toString(),
             QStringLiteral("1A2B3C"));
    QCOMPARE(Value(QStringLiteral("select MEDULA_CALISMA_DURUMU from TBL_HSTKABUL where REF = ?"), {ref}).toInt(), 2);

    // The visit record is the desk's tab on the new admission.
    auto* m3 = d->findChild<TFormHastaM3F*>();
    QVERIFY(m3);
    QCOMPARE(m3->HastaKabulRef(), ref);
    QVERIFY(m3->IlkKayit);
    QCOMPARE(m3->PageControlIslem->currentWidget(), m3->TabSheetMuayene);
    TFrameMuayeneBilgisi* frame = m3->FrameMuayeneBilgisi;
    QVERIFY(frame);
    if (!frame->ActionHizmetEkle)
      QSKIP("The services tab is still the interface's empty frame.");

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

    // A second service by "+shortcut".
    frame->AramaKutusu()->setText(QStringLiteral("+HMG"));
    frame->HizmetGuncelle(frame->AramaKutusu()->text(), 0);
    QCOMPARE(frame->Hizmetler().RecordCount(), 1);
    QVERIFY(frame->HizmetEkle(false));
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where HSTKABUL_REF = ?"), {ref}).toInt(), 2);
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where HSTKABUL_REF = ? and HIZMET_REF = ?"),
                   {ref, m_ikinci}).toInt(), 1);
    QCOMPARE(frame->AlinanHizmetler().RecordCount(), 2);

    // Another tab of the desk and back: the department's service is not added again.
    const int sekme = d->cxPageControl1->currentIndex();
    d->cxPageControl1->setCurrentIndex(0);
    d->cxPageControl1->setCurrentIndex(sekme);
    QCOMPARE(Value(QStringLiteral("select count(*) from TBL_ALINAN_HIZMET where HSTKABUL_REF = ?"), {ref}).toInt(), 2);

    // Saved by the user: a new patient is never asked the revisit question.
    m3->ActionKaydet->trigger();
    for (const QString& m : p.Messages)
      QVERIFY2(!m.contains(QStringLiteral("10 gün")), qPrintable(m));
  }
};

QTEST_MAIN(test_anayol)
#include "test_anayol.moc"
