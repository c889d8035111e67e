// The MEDULA prescription finder against two loopback stand-ins (the e-prescription and the
// optical service): the list numbered across both, the search by number, the delete by the
// typed number and the doctor check.
#include "TestSql.h"
#include "CurrentParam.h"
#include "DemoData.h"
#include "FakeUser.h"
#include "KayitliEkran.h"
#include "KorCrypt.h"
#include "ReceteBulG.h"
#include "SoapStandIn.h"
#include "Tuslar.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
QByteArray Liste(const QByteArray& ic, const QByteArray& kod)
{
  return "<ns2:ereceteListeSorguResponse xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\"><ereceteListeSorguReturn>" + ic +
         "<sonucKodu>" + kod + "</sonucKodu><sonucMesaji>Mesaj</sonucMesaji></ereceteListeSorguReturn>"
                               "</ns2:ereceteListeSorguResponse>";
}
const QByteArray kIkiERecete =
    "<ereceteListesi><protokolNo>145</protokolNo><receteTarihi>01.12.2026</receteTarihi><receteTuru>1</receteTuru>"
    "<takipNo>1A2B</takipNo><tcKimlikNo>10000000078</tcKimlikNo><tesisKodu>11069941</tesisKodu><seriNo>S1</seriNo>"
    "<doktorAdi>MEHMET</doktorAdi><doktorSoyadi>DEMİR</doktorSoyadi><ereceteNo>E1</ereceteNo>"
    "<doktorTcKimlikNo>10000000146</doktorTcKimlikNo></ereceteListesi>"
    "<ereceteListesi><receteTarihi>05.12.2026</receteTarihi><receteTuru>2</receteTuru><ereceteNo>E2</ereceteNo>"
    "</ereceteListesi>";
const QByteArray kBirOptik =
    "<ereceteListesi><tcKimlikNo>10000000078</tcKimlikNo><takipNo>1A2B</takipNo><receteTarihi>03.12.2026</receteTarihi>"
    "<protokolNo>146</protokolNo><tesisKodu>X1</tesisKodu><doktorTcKimlikNo>10000000146</doktorTcKimlikNo>"
    "<eReceteNo>OPT1</eReceteNo><receteTipi>N</receteTipi></ereceteListesi>";
}  // namespace

class TestReceteBulG : public QObject, TTestSql {
  Q_OBJECT
  TSoapStandIn m_erecete, m_optik;
  int m_doktor = 0;

  // The doctor picked as the user does: the combo focused and the name typed.
  void Doktor(TFormReceteBulG& f)
  {
    QVERIFY(EtkinPencere(&f));
    f.EditDoktor->setFocus();
    const QString ad = f.EditDoktor->itemText(f.EditDoktor->findData(m_doktor));
    TypeText(f.EditDoktor, ad);
    QCOMPARE(f.EditDoktor->currentData().toInt(), m_doktor);
  }
  // A box typed into and Enter pressed in it.
  static void YazEnter(QLineEdit* e, const QString& text)
  {
    UstuneYaz(e, text);
    QTest::keyClick(e, Qt::Key_Return);
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QVERIFY(m_erecete.Start());
    QVERIFY(m_optik.Start());
    m_dm = ListTestDM(QStringLiteral("test_recetebulg"));
    const DemoData::TSummary sum = DemoData::Load(*m_dm);
    m_doktor = Value(QStringLiteral("SELECT DOKTOR_REF FROM TBL_HSTKABUL WHERE REF = ?"), {sum.LastAdmissionRef}).toInt();
    CurrentParam.M3_Tesis_Kodu = 11069941;
    CurrentParam.ERecete_ReceteIslemleri = m_erecete.Url(QStringLiteral("/medula/eczane/saglikTesisiReceteIslemleriWS"));
    CurrentParam.EOptik_ReceteWS = m_optik.Url(QStringLiteral("/medula/optik/OptikSaglikTesisiReceteIslemleriWS"));
  }
  void init()
  {
    m_erecete.ClearRequests();
    m_optik.ClearRequests();
    Exec(QStringLiteral("UPDATE TBL_PERSONEL SET TC_KIMLIK = '10000000146', ERECETE_SIFRE = ? WHERE REF = ?"),
         {EncryptStringHex(QStringLiteral("drsifre"), SettingsPassphrase()), m_doktor});
  }

  // Two e-prescriptions and one optical prescription, numbered 1 to 3; an identity number
  // that is not a number goes as -1; the optical list's word for success counts as success.
  void bul()
  {
    TFakePrompter said;
    m_erecete.Answer(QStringLiteral("ereceteListeSorgu"), Liste(kIkiERecete, "0000"));
    m_optik.Answer(QStringLiteral("ereceteListeSorgu"), Liste(kBirOptik, "BASARILI"));
    TFormReceteBulG f;
    QVERIFY(Goster(&f));
    QCOMPARE(f.EditDoktor->currentData().toInt() == 1, f.EditDoktor->findData(1) >= 0);
    Doktor(f);
    YazEnter(f.EditTCKimlik, QStringLiteral("1000000007X"));
    QVERIFY2(said.Messages.isEmpty(), qPrintable(said.Messages.join(QLatin1Char('|'))));
    QCOMPARE(ListValues(f, QStringLiteral("REF")), (QStringList{"2", "3", "1"}));  // latest first
    QCOMPARE(ListValues(f, QStringLiteral("ERECETE_NO")), (QStringList{"E2", "OPT1", "E1"}));
    QCOMPARE(ListValues(f, QStringLiteral("RECETE_TURU")), (QStringList{"2", "9", "1"}));
    QCOMPARE(ListValues(f, QStringLiteral("TESIS_KODU")), (QStringList{"0", "-1", "11069941"}));
    QCOMPARE(ListValues(f, QStringLiteral("SERI_NO")).at(1), QString());
    QCOMPARE(ListValues(f, QStringLiteral("DOKTOR_ADI")), (QStringList{"", "", "MEHMET"}));
    QCOMPARE(m_erecete.Requests().size(), 1);
    QCOMPARE(m_optik.Requests().size(), 1);
    const auto& e = m_erecete.Requests()[0];
    const auto& o = m_optik.Requests()[0];
    QVERIFY(e.body.contains("<hastaTcKimlikNo>-1</hastaTcKimlikNo>"));
    QVERIFY(o.body.contains("<hastaTcKimlikNo>-1</hastaTcKimlikNo>"));
    // The e-prescription list goes with the doctor's HTTP credentials only, the optical one
    // with the security header only.
    QVERIFY(e.headers.contains("authorization"));
    QVERIFY(!e.body.contains("Security"));
    QVERIFY(!o.headers.contains("authorization"));
    QVERIFY(o.body.contains("<ns1:Username>10000000146</ns1:Username>"));
  }

  // A failing e-prescription search still lets the optical one run, numbered from 1.
  void eReceteHatasi()
  {
    TFakePrompter said;
    m_erecete.Answer(QStringLiteral("ereceteListeSorgu"), Liste({}, "1012"));
    m_optik.Answer(QStringLiteral("ereceteListeSorgu"), Liste(kBirOptik, "0"));
    TFormReceteBulG f;
    f.show();
    Doktor(f);
    UstuneYaz(f.EditTCKimlik, QStringLiteral("10000000078"));
    QTest::mouseClick(f.BtnBul, Qt::LeftButton);
    QCOMPARE(said.Messages, QStringList{QStringLiteral("error: MEDULA: (1012) Mesaj")});
    // The typed number goes to both services as typed.
    QVERIFY(m_erecete.Requests().at(0).body.contains("<hastaTcKimlikNo>10000000078</hastaTcKimlikNo>"));
    QVERIFY(m_optik.Requests().at(0).body.contains("<hastaTcKimlikNo>10000000078</hastaTcKimlikNo>"));
    QCOMPARE(ListValues(f, QStringLiteral("REF")), QStringList{QStringLiteral("1")});
  }

  // A doctor without an e-prescription password: nothing is asked of either service.
  void doktorDenetimi()
  {
    TFakePrompter said;
    Exec(QStringLiteral("UPDATE TBL_PERSONEL SET ERECETE_SIFRE = NULL WHERE REF = ?"), {m_doktor});
    TFormReceteBulG f;
    f.show();
    Doktor(f);
    f.ActionBulExecute();
    QCOMPARE(said.Messages, QStringList{QStringLiteral("error: Doktorun e-reçete şifresi girilmemiş!")});
    QCOMPARE(m_erecete.Requests().size() + m_optik.Requests().size(), 0);
  }

  void silNumarasiz()
  {
    TFakePrompter said;
    TFormReceteBulG f;
    f.show();
    f.ActionMeduladanSilExecute();
    QCOMPARE(said.Messages, QStringList{QStringLiteral("error: E-Reçete No bilgisini giriniz!")});
    QCOMPARE(m_erecete.Requests().size(), 0);
  }

  // The delete acts on the typed number: MEDULA deletes it, the local prescriptions with
  // that number become not sent.
  void sil()
  {
    TFakePrompter said;
    const int ref = m_dm->GetREF(QStringLiteral("TBL_RECETE"));
    Exec(QStringLiteral("INSERT INTO TBL_RECETE (REF, MEDULA_DURUM, ERECETE_NO, RECETE_TURU) VALUES (?, 2, 'E1''X', 1)"), {ref});
    m_erecete.Answer(QStringLiteral("ereceteSil"),
                     "<ns2:ereceteSilResponse xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\"><ereceteSilReturn>"
                     "<sonucKodu>0000</sonucKodu><sonucMesaji>Tamam</sonucMesaji></ereceteSilReturn></ns2:ereceteSilResponse>");
    TFormReceteBulG f;
    QVERIFY(Goster(&f));
    Doktor(f);
    UstuneYaz(f.EditERecete, QStringLiteral("E1'X"));
    QTest::mouseClick(f.BtnMeduladanSil, Qt::LeftButton);
    QCOMPARE(said.Messages.first(), QStringLiteral("confirm: Bu reçeteyi meduladan silmek istediğinize emin misiniz?"));
    QCOMPARE(said.Last(), QStringLiteral("info: Reçete meduladan silindi!"));
    QVERIFY(m_erecete.Requests()[0].body.contains("<ereceteNo>E1'X</ereceteNo>"));
    QCOMPARE(Value(QStringLiteral("SELECT MEDULA_DURUM || '|' || ERECETE_NO FROM TBL_RECETE WHERE REF = ?"), {ref}).toString(),
             QStringLiteral("0|"));
  }

  // "Bul" by number: the one prescription as the first row; the optical service is not asked.
  void bulNumara()
  {
    TFakePrompter said;
    m_erecete.Answer(QStringLiteral("ereceteSorgula"),
                     "<ns2:ereceteSorgulaResponse xmlns:ns2=\"http://servisler.ws.gss.sgk.gov.tr\"><ereceteSorgulaReturn>"
                     "<ereceteDVO><receteTarihi>02.12.2026</receteTarihi><receteTuru>3</receteTuru><ereceteNo>E9</ereceteNo>"
                     "</ereceteDVO><sonucKodu>0000</sonucKodu><sonucMesaji>Tamam</sonucMesaji></ereceteSorgulaReturn>"
                     "</ns2:ereceteSorgulaResponse>");
    TFormReceteBulG f;
    QVERIFY(Goster(&f));
    Doktor(f);
    YazEnter(f.EditERecete, QStringLiteral("E9"));
    QVERIFY2(said.Messages.isEmpty(), qPrintable(said.Messages.join(QLatin1Char('|'))));
    QCOMPARE(ListValues(f, QStringLiteral("ERECETE_NO")), QStringList{QStringLiteral("E9")});
    QCOMPARE(ListValues(f, QStringLiteral("RECETE_TURU")), QStringList{QStringLiteral("3")});
    QCOMPARE(m_erecete.Requests().size(), 1);
    QVERIFY(m_erecete.Requests().at(0).body.contains("<ereceteNo>E9</ereceteNo>"));
    QCOMPARE(m_optik.Requests().size(), 0);
  }
};

QTEST_MAIN(TestReceteBulG)
#include "test_recetebulg.moc"
