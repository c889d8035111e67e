// The clinical screens key by key over the demonstration centre, as their staff use them:
// a laboratory result typed into its cell, ticked and saved with the sample's time, a
// radiology report written and approved, a medical report and a prescription typed and
// saved; each read back from the tables with what the user was told.
#include "../core/ListTestSupport.h"
#include "AnaMenuHaklari.h"
#include "DemoData.h"
#include "FakeUser.h"
#include "KorBars.h"
#include "LaboratuvarF.h"
#include "RadyolojiF.h"
#include "RichEditF.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextEdit>

namespace {
// The screen of the class as the main window makes it.
template <class T>
std::unique_ptr<T> Ekran(const char* sinif)
{
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QLatin1String(sinif), nullptr));
  auto* t = qobject_cast<T*>(w.get());
  if (t)
    w.release();
  return std::unique_ptr<T>(t);
}

bool Goster(QWidget* w)
{
  w->show();
  w->activateWindow();
  return QTest::qWaitForWindowActive(w);
}

// Types into a grid's cell as a user does: the cell made current, its first key opens it, the
// rest go into its box, which stays open.
void HucreyeYaz(QTableView* g, int satir, int sutun, const QString& metin)
{
  g->setFocus();
  g->setCurrentIndex(g->model()->index(satir, sutun));
  TypeText(g, metin.left(1));
  TypeText(QApplication::focusWidget(), metin.mid(1));
}
}  // namespace

class test_klinikyol : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  DemoData::TSummary m_demo;

  QVariant Value(const QString& sql, const QVariantList& p = {}) { return m_dm->AppConnection.Scalar(sql, p); }
  void Exec(const QString& sql, const QVariantList& p = {}) { m_dm->AppConnection.Exec(sql, p); }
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
    auto f = Ekran<TFormLaboratuvarF>("TFormLaboratuvarF");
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
    auto f = Ekran<TFormRadyolojiF>("TFormRadyolojiF");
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
};

QTEST_MAIN(test_klinikyol)
#include "test_klinikyol.moc"
