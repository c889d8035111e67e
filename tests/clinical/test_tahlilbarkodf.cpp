#include "FakeUser.h"
#include "LabFixture.h"
#include "OnModal.h"
#include "TahlilBarkodF.h"

#include <QAction>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace LabFixture;

class TestTahlilBarkodF : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  int m_line = 0, m_istem = 0;
  int m_alt[3] = {};

  QVariant Alan(const char* alan, int ref)
  {
    return Val(*m_dm, QStringLiteral("SELECT %1 FROM TBL_ALINAN_LAB WHERE REF = ?").arg(QLatin1String(alan)), {ref});
  }
  std::unique_ptr<TFormTahlilBarkodF> Ac(int istem)
  {
    auto f = std::make_unique<TFormTahlilBarkodF>();
    f->HstKabulRef = kKabulErkek;
    f->LabRef = istem;
    f->HastaAdi = QStringLiteral("Mehmet ERKEKOĞLU");
    f->FormShow();
    return f;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_tahlilbarkodf"));
    Load(*m_dm);
  }
  void init()
  {
    Clean(*m_dm);
    m_istem = 5;
    Exec(*m_dm, QStringLiteral("INSERT INTO TBL_LAB_ISTEM (REF, HSTKABUL_REF, TRH) VALUES (5, ?, '2026-12-10')"), {kKabulErkek});
    m_line = Line(*m_dm, kKabulErkek, kHizmetAralik);
    m_alt[0] = SubTest(*m_dm, m_line, kTanim1, 0, {}, m_istem);
    m_alt[1] = SubTest(*m_dm, m_line, kTanim2, 0, {}, m_istem);
    m_alt[2] = SubTest(*m_dm, m_line, kTanim3, 0, {}, m_istem);  // no device test code
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_LAB SET BARKOD = 'ESKİ', CIHAZ_POS = 'P1', CIHAZ_DURUM = 0 WHERE LAB_REF = 5"));
  }

  void barcodeText_data()
  {
    QTest::addColumn<int>("istem");
    QTest::addColumn<QString>("barkod");
    QTest::newRow("short") << 5 << "0000005";
    QTest::newRow("seven digits") << 1234567 << "1234567";
    QTest::newRow("eight digits") << 12345678 << "12345678";
  }
  void barcodeText()
  {
    QFETCH(int, istem);
    QFETCH(QString, barkod);
    QCOMPARE(TFormTahlilBarkodF::BarkodMetni(istem), barkod);
  }

  // The sub-tests a device measures get the barcode, state 1 and the typed position (ı and ş
  // as I and S); an unticked row keeps what it had; the working table goes with the screen.
  void produce()
  {
    TFakePrompter p;
    QString tablo;
    {
      auto f = Ac(m_istem);
      tablo = f->TahlilTablosu;
      QCOMPARE(f->QTahlil.RecordCount(), 2);
      QVERIFY(f->QTahlil.Locate(QStringLiteral("REF"), m_alt[1]));
      f->GridTahlil->model()->setData(f->GridTahlil->model()->index(f->QTahlil.RecNo(), f->QTahlil.FindField(QStringLiteral("SEC"))),
                                      Qt::Unchecked, Qt::CheckStateRole);
      f->EditPozisyon->setFocus();
      TypeText(f->EditPozisyon, QStringLiteral("ış2"));
      QCOMPARE(f->EditPozisyon->text(), QStringLiteral("IS2"));
      f->ActionUygula->trigger();
      QCOMPARE(p.Messages, QStringList{});
      QCOMPARE(f->EditBarkod->text(), QStringLiteral("0000005"));
      QVERIFY(f->QTahlil.Locate(QStringLiteral("REF"), m_alt[0]));
      QCOMPARE(f->QTahlil.FieldByName(QStringLiteral("BARKOD")).AsString(), QStringLiteral("0000005"));
    }
    QCOMPARE(Alan("BARKOD", m_alt[0]).toString(), QStringLiteral("0000005"));
    QCOMPARE(Alan("CIHAZ_DURUM", m_alt[0]).toInt(), 1);
    QCOMPARE(Alan("CIHAZ_POS", m_alt[0]).toString(), QStringLiteral("IS2"));
    QCOMPARE(Alan("BARKOD", m_alt[1]).toString(), QStringLiteral("ESKİ"));
    QCOMPARE(Alan("CIHAZ_POS", m_alt[1]).toString(), QStringLiteral("P1"));
    QCOMPARE(Alan("CIHAZ_DURUM", m_alt[1]).toInt(), 0);
    QCOMPARE(Alan("BARKOD", m_alt[2]).toString(), QStringLiteral("ESKİ"));  // no device code: not listed
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM pg_tables WHERE tablename = lower(?)"), {tablo}), 0);
  }

  void selectAllAndNone()
  {
    auto f = Ac(m_istem);
    f->ActionTumunuBirak->trigger();
    f->ActionUygula->trigger();
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_ALINAN_LAB WHERE LAB_REF = 5 AND BARKOD = '0000005'")), 0);
    f->ActionTumunuSec->trigger();
    f->ActionUygula->trigger();
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_ALINAN_LAB WHERE LAB_REF = 5 AND BARKOD = '0000005'")), 2);
  }

  // A request without device codes lists nothing and writes nothing.
  void nothingToLabel()
  {
    Exec(*m_dm, QStringLiteral("UPDATE TBL_TAHLIL_TNM SET CIHAZ_TEST_ADI = NULL WHERE REF IN (?, ?)"), {kTanim1, kTanim2});
    auto f = Ac(m_istem);
    QCOMPARE(f->QTahlil.RecordCount(), 0);
    f->ActionUygula->trigger();
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_ALINAN_LAB WHERE LAB_REF = 5 AND BARKOD = 'ESKİ'")), 3);
    Exec(*m_dm, QStringLiteral("UPDATE TBL_TAHLIL_TNM SET CIHAZ_TEST_ADI = 'HGB' WHERE REF = ?"), {kTanim1});
    Exec(*m_dm, QStringLiteral("UPDATE TBL_TAHLIL_TNM SET CIHAZ_TEST_ADI = 'WBC' WHERE REF = ?"), {kTanim2});
  }

  // One refused update: nothing of the press is stored, the user is told, the grid shows the
  // stored rows.
  void refusedUpdateRollsBack()
  {
    TFakePrompter p;
    Exec(*m_dm, QStringLiteral("ALTER TABLE TBL_ALINAN_LAB ADD CONSTRAINT CK_TEST_BARKOD CHECK (REF <> %1 OR BARKOD = 'ESKİ')")
                    .arg(m_alt[1]));
    auto f = Ac(m_istem);
    f->EditPozisyon->setText(QStringLiteral("A1"));
    f->ActionUygula->trigger();
    Exec(*m_dm, QStringLiteral("ALTER TABLE TBL_ALINAN_LAB DROP CONSTRAINT CK_TEST_BARKOD"));
    QCOMPARE(p.Messages.size(), 1);
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: Barkodlar kaydedilemedi!")), qPrintable(p.Last()));
    QCOMPARE(Alan("BARKOD", m_alt[0]).toString(), QStringLiteral("ESKİ"));
    QCOMPARE(Alan("CIHAZ_DURUM", m_alt[0]).toInt(), 0);
    QCOMPARE(f->QTahlil.RecordCount(), 2);
    for (int r = 0; r < 2; ++r)
      QCOMPARE(f->QTahlil.ValueAt(r, f->QTahlil.FindField(QStringLiteral("BARKOD"))).toString(), QStringLiteral("ESKİ"));
    QCOMPARE(m_dm->TransactionCount, 0);
  }

  // The sample label: the bars of the barcode, the patient's name and the print time.
  void sampleLabel()
  {
    if (!TOnizleme::Var())
      QSKIP("pdftotext is missing (poppler-utils)");
    TFakePrompter p;
    TOnizleme on;
    auto f = Ac(m_istem);
    f->ActionUygula->trigger();
    f->QTahlil.First();
    f->ActionYazdir->trigger();
    QCOMPARE(p.Messages, QStringList{});
    QCOMPARE(on.Sayfa, 1);
    QVERIFY2(on.Son().contains(QStringLiteral("Mehmet ERKEKOĞLU")), qPrintable(on.Son()));
    QVERIFY2(on.Son().contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"))), qPrintable(on.Son()));
    QCOMPARE(f->frxBarkod->Variables.value(QStringLiteral("BARKOD")).toString(), QStringLiteral("0000005"));
  }
};

QTEST_MAIN(TestTahlilBarkodF)
#include "test_tahlilbarkodf.moc"
