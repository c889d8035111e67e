// The clinical screens key by key over the demonstration centre, as their staff use them:
// a laboratory result typed into its cell, ticked and saved with the sample's time, a
// radiology report written and approved, a medical report and a prescription typed and
// saved; each read back from the tables with what the user was told.
#include "TestSql.h"
#include "AnaMenuHaklari.h"
#include "DemoData.h"
#include "EkranYolu.h"
#include "FakeUser.h"
#include "KorBars.h"
#include "LaboratuvarF.h"
#include "RadyolojiF.h"
#include "RaporF.h"
#include "ReceteF.h"
#include "OnModal.h"
#include "QueryG_V11.h"
#include "RichEditF.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QApplication>
#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

namespace {
// The button of the screen that triggers the action.
QAbstractButton* Dugme(QAction* a)
{
  for (QObject* o : a->associatedObjects())
    if (auto* b = qobject_cast<QAbstractButton*>(o); b && b->isVisible())
      return b;
  return nullptr;
}
}  // namespace

class test_klinikyol : public QObject, TTestSql {
  Q_OBJECT
  DemoData::TSummary m_demo;

  // The first line of the service with the code, of an admission of a woman when asked.
  int Satir(const QString& kod, bool kadin = false)
  {
    return Value(QStringLiteral("SELECT MIN(A.REF) FROM TBL_ALINAN_HIZMET A JOIN TBL_HSTKABUL H ON H.REF = A.HSTKABUL_REF "
                                "JOIN TBL_KIMLIK K ON K.REF = H.KIMLIK_REF WHERE A.HIZMET_KOD = ? AND K.CINSIYET = ?"),
                 {kod, kadin ? 1 : 0})
        .toInt();
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_klinikyol"));
    m_demo = DemoData::Load(*m_dm, {QDate::currentDate()});
    GridTextsYukle();
    CurrentUser.Ref = m_demo.DemoUserRef;
    CurrentUser.UserType = 2;
    // The fasting glucose flagged between 70 and 100 and written with one decimal.
    Exec(QStringLiteral("UPDATE TBL_HIZMET SET LAB_ARALIK_TURU = 0, LAB_E_MIN = 70, LAB_E_MAX = 100, LAB_K_MIN = 70, "
                        "LAB_K_MAX = 100, LAB_FORMAT = '0.0' WHERE KOD = '900200'"));
    Exec(QStringLiteral("INSERT INTO TBL_ILAC_TANIM (REF, KOD, BARKOD, ADI, GUNDE_KAC_DEFA, TEK_DOZ_MIKTARI, KULLANIM_SEKLI, "
                        "GERI_ODEME) VALUES ((SELECT COALESCE(MAX(REF), 0) + 1 FROM TBL_ILAC_TANIM), 'P1', '8699536090115', "
                        "'PAROL 500 MG', 3, 1, 1, 'E')"));
    m_dm->SyncKeySequences();
  }

  // The technician types the result into its cell, ticks "Onay" with the space bar, types when
  // the sample was taken and saves with F2, the cell still open or closed with Enter.
  void labResultTypedAndApproved_data()
  {
    QTest::addColumn<bool>("enter");
    QTest::newRow("cell closed with Enter") << true;
    QTest::newRow("F2 in the open cell") << false;
  }
  void labResultTypedAndApproved()
  {
    QFETCH(bool, enter);
    auto ana = AnaMenuHaklariyla(*m_dm, {QStringLiteral("ActionLaboratuvarTetkikleri")});
    TFakePrompter p;
    const int satir = Satir(QStringLiteral("900200"));
    QVERIFY(satir > 0);
    Exec(QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET LAB_SONUC_TMP = NULL, LAB_SONUC = NULL, LAB_DURUM = 0 WHERE REF = ?"), {satir});
    const int kabul = Value(QStringLiteral("SELECT HSTKABUL_REF FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {satir}).toInt();
    auto f = ::Ekran<TFormLaboratuvarF>("TFormLaboratuvarF");
    QVERIFY(f);
    QVERIFY(f->KayitDegistir(kabul));
    QVERIFY(Goster(f.get()));
    QVERIFY(f->QAlinanHizmet.Locate(QStringLiteral("REF"), satir));
    const int row = f->QAlinanHizmet.RecNo();
    HucreyeYaz(f->GridHizmet, row, f->QAlinanHizmet.FindField(QStringLiteral("LAB_SONUC_TMP")), QStringLiteral("112,5"));
    if (enter) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      f->GridHizmet->setCurrentIndex(f->GridHizmet->model()->index(row, f->QAlinanHizmet.FindField(QStringLiteral("LAB_DURUM"))));
      QTest::keyClick(f->GridHizmet, Qt::Key_Space);
      QCOMPARE(Value(QStringLiteral("SELECT LAB_DURUM FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {satir}).toInt(), 1);
      QTest::mouseClick(f->EditNumuneAlim, Qt::LeftButton);
      TypeText(f->EditNumuneAlim, QStringLiteral("16.12.2026 10:30"));
      QTest::keyClick(f->EditNumuneAlim, Qt::Key_F2);
    } else {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    }
    QTRY_COMPARE(Value(QStringLiteral("SELECT LAB_SONUC_TMP FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {satir}).toString(),
                 QStringLiteral("112,5"));
    QCOMPARE(Value(QStringLiteral("SELECT LAB_HI_LO_TMP FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {satir}).toString(),
             QStringLiteral("*HI"));
    QCOMPARE(Value(QStringLiteral("SELECT COALESCE(LAB_SONUC, '') FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {satir}).toString(),
             enter ? QStringLiteral("112,5") : QString());
    if (enter)
      QCOMPARE(Value(QStringLiteral("SELECT LAB_NUMUNE_ALIM_TRH FROM TBL_HSTKABUL WHERE REF = ?"), {kabul}).toDateTime(),
               QDateTime(QDate(2026, 12, 16), QTime(10, 30)));
    QCOMPARE(p.Messages, QStringList{});
  }

  // The radiologist writes the report, takes the reporting doctor from the list and approves.
  void radiologyReportWrittenAndApproved()
  {
    TFakePrompter p;
    const int satir = Satir(QStringLiteral("800550"));
    QVERIFY(satir > 0);
    auto f = ::Ekran<TFormRadyolojiF>("TFormRadyolojiF");
    QVERIFY(f);
    QVERIFY(f->KayitDegistir(satir));
    QVERIFY(Goster(f.get()));
    const QString doktor = Value(QStringLiteral("SELECT ADISOYADI || ' ' || SOYADI FROM TBL_PERSONEL WHERE TIP = 0 AND REF <> "
                                                "COALESCE((SELECT PERSONEL_REF FROM TBL_ALINAN_HIZMET WHERE REF = ?), 0) "
                                                "ORDER BY REF DESC LIMIT 1"),
                                 {satir})
                               .toString();
    f->EditDoktor->setFocus();
    TypeText(f->EditDoktor, doktor.left(4));
    QTRY_COMPARE(f->EditDoktor->currentText(), doktor);
    QTest::mouseClick(f->RichForm1->Editor, Qt::LeftButton);
    TypeText(f->RichForm1->Editor, QStringLiteral("  Akciğer alanları açık, kalp gölgesi normal.\n"));
    auto* onayla = f->findChild<QPushButton*>(QStringLiteral("BtnOnaylaKaydet"));
    QVERIFY(onayla);
    QTest::mouseClick(onayla, Qt::LeftButton);
    QTRY_COMPARE(Value(QStringLiteral("SELECT LAB_DURUM FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {satir}).toInt(), 1);
    QCOMPARE(Value(QStringLiteral("SELECT ADISOYADI || ' ' || SOYADI FROM TBL_PERSONEL WHERE REF = (SELECT PERSONEL_REF "
                                  "FROM TBL_ALINAN_HIZMET WHERE REF = ?)"),
                   {satir})
                 .toString(),
             doktor);
    QCOMPARE(QString::fromUtf8(Value(QStringLiteral("SELECT DETAY2 FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {satir}).toByteArray()),
             QStringLiteral("Akciğer alanları açık, kalp gölgesi normal."));
    QCOMPARE(p.Messages, QStringList{});
  }
  // A treatment report typed: its number, its end date from Home, a finding added with its
  // button and its explanation typed into the cell, saved with F2.
  void medicalReportTyped()
  {
    TFakePrompter p;
    auto f = ::Ekran<TFormRaporF>("TFormRaporF");
    QVERIFY(f);
    f->SetRaporTuru(1);
    f->YeniKayitAc();
    QVERIFY(Goster(f.get()));
    auto* no = f->findChild<QLineEdit*>(QStringLiteral("EditRAPOR_NO"));
    QVERIFY(no);
    QTest::mouseClick(no, Qt::LeftButton);
    TypeText(no, QStringLiteral("FTR-2026/15"));
    auto* bitis = f->findChild<QDateTimeEdit*>(QStringLiteral("EditBITIS_TRH"));
    QVERIFY(bitis);
    TarihYaz(bitis, QStringLiteral("31122026"));
    f->SetAktifSayfa(QStringLiteral("Teşhisler"));
    QAbstractButton* ekle = Dugme(f->ActionTeshisEkle);
    QVERIFY(ekle);
    QTest::mouseClick(ekle, Qt::LeftButton);
    TKorTable& t = f->Mem(TFormRaporF::Teshis);
    QCOMPARE(t.RecordCount(), 1);
    HucreyeYaz(f->Grid(TFormRaporF::Teshis), 0, t.FindField(QStringLiteral("TESHIS_ACK")), QStringLiteral("Bel fıtığı, sağ bacağa yayılan ağrı"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTRY_VERIFY(!f->isVisible());  // saved and closed, nothing to tell
    QCOMPARE(p.Messages, QStringList{});
    const int ref = Value(QStringLiteral("SELECT MAX(REF) FROM TBL_RAPOR WHERE RAPOR_NO = 'FTR-2026/15'")).toInt();
    QVERIFY(ref > 0);
    QCOMPARE(Value(QStringLiteral("SELECT BITIS_TRH FROM TBL_RAPOR WHERE REF = ?"), {ref}).toDate(), QDate(2026, 12, 31));
    QCOMPARE(Value(QStringLiteral("SELECT RAPOR_TURU FROM TBL_RAPOR WHERE REF = ?"), {ref}).toInt(), 1);
    QCOMPARE(Value(QStringLiteral("SELECT TESHIS_ACK FROM TBL_RAPOR_TESHIS WHERE RAPOR_REF = ? AND SIRA = 1"), {ref}).toString(),
             QStringLiteral("Bel fıtığı, sağ bacağa yayılan ağrı"));
  }
  // A prescription of the visit typed: its serial number, a diagnosis by its code in the
  // quick-add box with Enter, a drug picked on the real drug list with the keys and its box
  // count typed, saved with F2.
  void prescriptionTyped()
  {
    TFakePrompter p;
    TKorQuery kabul;
    kabul.Connection = &m_dm->AppConnection;
    kabul.SQL = QStringLiteral("SELECT * FROM TBL_HSTKABUL WHERE REF = :R");
    kabul.SetParam(QStringLiteral("R"), m_demo.LastAdmissionRef);
    kabul.Open();
    const int tanilar = Value(QStringLiteral("SELECT COUNT(*) FROM TBL_TANILAR WHERE HSTKABUL_REF = ?"), {m_demo.LastAdmissionRef}).toInt();
    QVERIFY(tanilar > 0);
    const QString kod = Value(QStringLiteral("SELECT MIN(KOD) FROM TBL_ICD_KODLARI WHERE REF NOT IN (SELECT ICD_REF FROM TBL_TANILAR "
                                             "WHERE HSTKABUL_REF = ?)"),
                              {m_demo.LastAdmissionRef})
                            .toString();
    QVERIFY(!kod.isEmpty());
    auto f = ::Ekran<TFormReceteF>("TFormReceteF");
    QVERIFY(f);
    f->HstKabulDataSet = &kabul;
    f->SonReceteTuru = 1;
    f->YeniKayitAc();
    QVERIFY(Goster(f.get()));
    QTest::mouseClick(f->EditSERI_NO, Qt::LeftButton);
    TypeText(f->EditSERI_NO, QStringLiteral("A-123456"));
    QTest::mouseClick(f->EditICDArama, Qt::LeftButton);
    TypeText(f->EditICDArama, kod.toLower());
    QTest::keyClick(f->EditICDArama, Qt::Key_Return);
    QTRY_COMPARE(f->QTanilar.RecordCount(), tanilar + 1);
    f->PageControl1->setCurrentWidget(f->TabSheetIlaclar);
    OnModalOf(QStringLiteral("TFormIlacTanimG"), [](QWidget* w) {
      auto* g = qobject_cast<TFormQueryG_V11*>(w);
      QVERIFY(g);
      g->EditArama->setFocus();
      TypeText(g->EditArama, QStringLiteral("parol"));
      QTest::keyClick(g->EditArama, Qt::Key_Return);
      QTRY_COMPARE(g->QueryG.RecordCount(), 1);
      g->DBGrid->setFocus();
      QTest::keyClick(g->DBGrid, Qt::Key_Return);
    });
    QAbstractButton* ekle = Dugme(f->ActionIlacEkle);
    QVERIFY(ekle);
    QTest::mouseClick(ekle, Qt::LeftButton);
    QTRY_COMPARE(f->QIlaclar.RecordCount(), 1);
    QVERIFY(Goster(f.get()));  // active again once the list has gone, as the window manager does
    auto* adet = f->findChild<QSpinBox*>(QStringLiteral("EditADET"));
    QVERIFY(adet);
    QTest::mouseClick(adet, Qt::LeftButton);
    QTest::keyClick(adet, Qt::Key_A, Qt::ControlModifier);
    TypeText(adet, QStringLiteral("2"));
    QTest::keyClick(adet, Qt::Key_F2);
    QTRY_VERIFY(!f->isVisible());
    QCOMPARE(p.Messages, QStringList{});
    const int ref = Value(QStringLiteral("SELECT MAX(REF) FROM TBL_RECETE WHERE SERI_NO = 'A-123456'")).toInt();
    QVERIFY(ref > 0);
    QCOMPARE(Value(QStringLiteral("SELECT HSTKABUL_REF FROM TBL_RECETE WHERE REF = ?"), {ref}).toInt(), m_demo.LastAdmissionRef);
    QCOMPARE(Value(QStringLiteral("SELECT KOD FROM TBL_RECETE_SATIR WHERE RECETE_REF = ? AND TIP = 1 AND SIRA = ?"), {ref, tanilar + 1})
                 .toString(),
             kod);
    QCOMPARE(Value(QStringLiteral("SELECT KOD || ' ' || ADET FROM TBL_RECETE_SATIR WHERE RECETE_REF = ? AND TIP = 2"), {ref}).toString(),
             QStringLiteral("8699536090115 2"));
  }
  // A sample time that is no date is refused naming its box, and nothing is written.
  void labSampleTimeRefused_data()
  {
    QTest::addColumn<QString>("yazilan");
    QTest::newRow("31 February") << "31.02.2026 10:30";
    QTest::newRow("a word") << "dün";
  }
  void labSampleTimeRefused()
  {
    QFETCH(QString, yazilan);
    auto ana = AnaMenuHaklariyla(*m_dm, {QStringLiteral("ActionLaboratuvarTetkikleri")});
    TFakePrompter p;
    const int kabul = Value(QStringLiteral("SELECT HSTKABUL_REF FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {Satir(QStringLiteral("900200"))}).toInt();
    Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET LAB_NUMUNE_KABUL_TRH = NULL WHERE REF = ?"), {kabul});
    auto f = ::Ekran<TFormLaboratuvarF>("TFormLaboratuvarF");
    QVERIFY(f);
    QVERIFY(f->KayitDegistir(kabul));
    QVERIFY(Goster(f.get()));
    QTest::mouseClick(f->EditNumuneKabul, Qt::LeftButton);
    TypeText(f->EditNumuneKabul, yazilan);
    QTest::keyClick(f->EditNumuneKabul, Qt::Key_F2);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("error: 'Numune Kabul' alanı için \"%1\" geçerli bir tarih değil.").arg(yazilan)});
    QVERIFY(f->isVisible());
    QCOMPARE(f->EditNumuneKabul->text(), yazilan);
    QVERIFY(Value(QStringLiteral("SELECT LAB_NUMUNE_KABUL_TRH FROM TBL_HSTKABUL WHERE REF = ?"), {kabul}).isNull());
  }
};

QTEST_MAIN(test_klinikyol)
#include "test_klinikyol.moc"
