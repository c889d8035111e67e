#include "EkranYolu.h"
#include "FakeUser.h"
#include "LabFixture.h"
#include "LaboratuvarS.h"
#include "ReportM.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QApplication>
#include <QTest>

using namespace LabFixture;

namespace {
// The push button of the screen with the caption.
QPushButton* LaboratuvarsDugme(QWidget* w, const QString& yazi)
{
  for (QPushButton* b : w->findChildren<QPushButton*>())
    if (b->text().remove(QLatin1Char('&')) == yazi && b->isVisible())
      return b;
  return nullptr;
}
}  // namespace

// The laboratory request screen: requests, sub-tests, its own range rule, the clean-up, 301.
class TestLaboratuvarS : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  std::unique_ptr<TRM> m_rm;

  // The screen with the found lines of an admission, on the given line.
  std::unique_ptr<TFormLaboratuvarS> Ekran(int kabul, int satir)
  {
    auto f = std::make_unique<TFormLaboratuvarS>();
    f->EditProtokolNo->setText(QString::number(kabul));
    f->EditDurum->setCurrentIndex(2);
    f->ActionBulExecute();
    if (!f->QBulunan.Locate(QStringLiteral("REF"), satir))
      return nullptr;
    return f;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_laboratuvars"));
    Load(*m_dm);
    m_rm = std::make_unique<TRM>(*m_dm);
    RM = m_rm.get();
  }
  void cleanupTestCase()
  {
    RM = nullptr;
    m_rm.reset();
  }
  void init() { Clean(*m_dm); }

  void aralik_data()
  {
    QTest::addColumn<QString>("sonuc");
    QTest::addColumn<int>("tip");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("beklenen");
    QTest::newRow("type 0 empty is 0") << "" << 0 << 10.0 << 20.0 << "*LO";
    QTest::newRow("type 0 inside") << "15" << 0 << 10.0 << 20.0 << "";
    QTest::newRow("type 0 above") << "21" << 0 << 10.0 << 20.0 << "*HI";
    QTest::newRow("12,5 is 12.5") << "12,5" << 4 << 0.0 << 12.5 << "";
    QTest::newRow("leading blanks") << "  25" << 0 << 10.0 << 20.0 << "*HI";
    QTest::newRow("text is 0") << "NEGATİF" << 0 << 10.0 << 20.0 << "*LO";
    QTest::newRow("type 8: 4") << "4" << 8 << 5.0 << 0.0 << "";
    QTest::newRow("type 8: 5") << "5" << 8 << 5.0 << 0.0 << "*LO";
    QTest::newRow("type 8: 6") << "6" << 8 << 5.0 << 0.0 << "*HI";
    QTest::newRow("type 7 keeps its flag") << "100" << 7 << 5.0 << 6.0 << "ESKİ";
    QTest::newRow("type 12 keeps its flag") << "100" << 12 << 5.0 << 6.0 << "ESKİ";
    QTest::newRow("type 9 never low") << "1" << 9 << 5.0 << 0.0 << "";
    QTest::newRow("type 11 never high") << "9" << 11 << 0.0 << 5.0 << "";
  }
  void aralik()
  {
    QFETCH(QString, sonuc);
    QFETCH(int, tip);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QString, beklenen);
    QCOMPARE(TFormLaboratuvarS::AralikDurumu(sonuc, tip, min, max, QStringLiteral("ESKİ")), beklenen);
  }

  // Chosen twice, one request; three definitions give one sub-test, none give none.
  void istem()
  {
    TFakePrompter p;
    const int a = Line(*m_dm, kKabulErkek, kHizmetAralik, 1);  // three definitions
    const int b = Line(*m_dm, kKabulErkek, kHizmetTipsiz, 1);  // none
    const int r = Line(*m_dm, kKabulErkek, kHizmetRad, 2);
    for (int kez = 0; kez < 2; ++kez) {
      auto f = Ekran(kKabulErkek, kez == 0 ? b : a);
      QVERIFY(f);
      QVERIFY(f->Sec());
      QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_LAB_ISTEM WHERE HSTKABUL_REF = ?"), {kKabulErkek}), 1);
      QCOMPARE(f->QTahlil.RecordCount(), 1);
      QCOMPARE(f->QTahlil.FieldByName(QStringLiteral("TAHLIL_TNM_REF")).AsInteger(), kTanim1);
      QCOMPARE(f->QTahlil.FieldByName(QStringLiteral("SIRA")).AsInteger(), a % 32000);
      QCOMPARE(Val(*m_dm, QStringLiteral("SELECT LAB_REF FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {a}).toInt(), f->LabRef);
      QCOMPARE(Val(*m_dm, QStringLiteral("SELECT LAB_REF FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {b}).toInt(), f->LabRef);
      QVERIFY(Val(*m_dm, QStringLiteral("SELECT LAB_REF FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {r}).isNull());
    }
    QVERIFY(p.Messages.isEmpty());
  }

  // A request of lines without definitions has no sub-tests.
  void tanimsiz()
  {
    TFakePrompter p;
    const int b = Line(*m_dm, kKabulKadin, kHizmetTipsiz, 1);
    auto f = Ekran(kKabulKadin, b);
    QVERIFY(f);
    QVERIFY(f->Sec());
    QCOMPARE(f->QTahlil.RecordCount(), 0);
    QVERIFY(!f->Kaydet());
  }

  // Saving flags, cleans up and approves only this request's lines and sub-tests. Walked as
  // the technician does: the protocol typed, "Hepsi" chosen, F3, the line double-clicked, the
  // result typed into its cell and the explanation into the memo, the save button clicked.
  void kaydet()
  {
    TFakePrompter p;
    const int a = Line(*m_dm, kKabulErkek, kHizmetAralik, 1);
    auto f = ::Ekran<TFormLaboratuvarS>("TFormLaboratuvarS");
    QVERIFY(f);
    QVERIFY(Goster(f.get()));
    QTest::mouseClick(f->EditProtokolNo, Qt::LeftButton);
    TypeText(f->EditProtokolNo, QString::number(kKabulErkek));
    f->EditDurum->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f->EditDurum, Qt::Key_End);
    QCOMPARE(f->EditDurum->currentText(), QStringLiteral("Hepsi"));
    QTest::keyClick(f->EditDurum, Qt::Key_F3);
    QTRY_VERIFY(f->QBulunan.Active() && f->QBulunan.Locate(QStringLiteral("REF"), a));
    const QRect hucre = f->GridBulunan->visualRect(f->GridBulunan->model()->index(f->QBulunan.RecNo(), f->QBulunan.FindField(QStringLiteral("ADSOY"))));
    QTest::mouseClick(f->GridBulunan->viewport(), Qt::LeftButton, {}, hucre.center());
    QTest::mouseDClick(f->GridBulunan->viewport(), Qt::LeftButton, {}, hucre.center());
    QTRY_COMPARE(f->PageControl1->currentWidget(), f->TabSheetSonuc);
    const int istem = f->LabRef;
    QVERIFY(istem > 0);
    // Another admission's request stays as it is.
    const int k = Line(*m_dm, kKabulKadin, kHizmetAralik, 1);
    Exec(*m_dm, QStringLiteral("INSERT INTO TBL_LAB_ISTEM (REF, HSTKABUL_REF) VALUES (98991, 98402)"));
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET LAB_REF = 98991 WHERE REF = ?"), {k});
    const int baska = SubTest(*m_dm, k, kTanim1, 0, QString(), 98991);
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_LAB SET ACK = '', SONUC = '', BARKOD = NULL WHERE REF = ?"), {baska});
    // Two more sub-tests of this request: an empty-text barcode stays, a NULL one with empty texts goes.
    const int kalir = SubTest(*m_dm, a, kTanim2, 0, QString(), istem);
    const int gider = SubTest(*m_dm, a, kTanim3, 0, QString(), istem);
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_LAB SET ACK = '', SONUC = '', BARKOD = '' WHERE REF = ?"), {kalir});
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_LAB SET ACK = NULL, SONUC = '', BARKOD = NULL WHERE REF = ?"), {gider});
    QTest::mouseClick(LaboratuvarsDugme(f.get(), QStringLiteral("Yenile")), Qt::LeftButton);
    QCOMPARE(f->QTahlil.RecordCount(), 3);
    QVERIFY(f->QTahlil.Locate(QStringLiteral("TAHLIL_TNM_REF"), kTanim1));
    HucreyeYaz(f->GridTahlil, f->QTahlil.RecNo(), f->QTahlil.FindField(QStringLiteral("SONUC")), QStringLiteral("0,5"));
    QTest::mouseClick(f->MemoAck, Qt::LeftButton);
    TypeText(f->MemoAck, QStringLiteral("Aç karnına"));
    QTest::mouseClick(LaboratuvarsDugme(f.get(), QStringLiteral("Tahlilleri sonuçlandır ve kaydet")), Qt::LeftButton);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("confirm: Tahlil işlensin mi ?")});
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_ALINAN_LAB WHERE REF = ?"), {kalir}), 1);
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_ALINAN_LAB WHERE REF = ?"), {gider}), 0);
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_ALINAN_LAB WHERE REF = ?"), {baska}), 1);
    // Hemoglobin for a man: 1 to 2; 0,5 is low.
    QCOMPARE(Val(*m_dm, QStringLiteral("SELECT STATUS FROM TBL_ALINAN_LAB WHERE LAB_REF = ? AND TAHLIL_TNM_REF = ?"),
                 {istem, kTanim1}).toString(), QStringLiteral("*LO"));
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT LAB_DURUM FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {a}), 1);
    QCOMPARE(Val(*m_dm, QStringLiteral("SELECT ACK FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {a}).toString(), QStringLiteral("Aç karnına"));
    QVERIFY(Val(*m_dm, QStringLiteral("SELECT LAB_DURUM FROM TBL_ALINAN_HIZMET WHERE REF = ?"), {k}).isNull());
    QCOMPARE(Val(*m_dm, QStringLiteral("SELECT SONUC FROM TBL_ALINAN_LAB WHERE LAB_REF = ? AND TAHLIL_TNM_REF = ?"), {istem, kTanim1}).toString(), QStringLiteral("0,5"));
  }

  // "Satırı sil" asks first; "&Kapat" asks and stays on No.
  void silVeKapat()
  {
    TFakePrompter p;
    const int a = Line(*m_dm, kKabulErkek, kHizmetAralik, 1);
    auto f = Ekran(kKabulErkek, a);
    QVERIFY(f && f->Sec());
    p.Answers = {0};
    f->SatirSil();
    QCOMPARE(f->QTahlil.RecordCount(), 1);
    f->SatirSil();
    QCOMPARE(f->QTahlil.RecordCount(), 0);
    f->show();
    p.Answers = {0};
    f->ActionKapat->trigger();
    QVERIFY(f->isVisible());
    QCOMPARE(p.Messages.last(), QStringLiteral("confirm: Çıkmak istiyor musunuz ?"));
  }

  void rapor301()
  {
    if (!TOnizleme::Var())
      QSKIP("pdftotext yok");
    TFakePrompter p;
    TOnizleme o;
    const int a = Line(*m_dm, kKabulErkek, kHizmetAralik, 1);
    auto f = Ekran(kKabulErkek, a);
    QVERIFY(f && f->Sec());
    f->Yazdir();
    QVERIFY2(o.Son().contains(QStringLiteral("LABORATUVAR SONUÇ RAPORU")), qPrintable(o.Son() + p.Messages.join('\n')));
  }

  void registered() { QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormLaboratuvarS"))); }
};

QTEST_MAIN(TestLaboratuvarS)
#include "test_laboratuvars.moc"
