/*
 * Qt Test cases that drive two list screens against a test database and check the rows found, the
 * words the grid draws and the text of a printed report. One data module and one report module
 * serve the whole run, and lines left by one test are cleaned away before the next. The tests that
 * search first lay down the same four service lines through a shared helper, which returns three
 * of their keys, and then compare what the list's query holds with those keys or with a count.
 * Handlers for modal dialogs are set before the step that opens them.
 */
#include "EkranYolu.h"
#include "CiziliMetin.h"
#include "FakeUser.h"
#include "LabFixture.h"
#include "LaboratuvarF.h"
#include "LaboratuvarG.h"
#include "LaboratuvarGelirG.h"
#include "OnModal.h"
#include "ReportM.h"
#include "RptDsgnG.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

using namespace LabFixture;

// The laboratory working list and the laboratory revenue list with its print (302).
class TestLaboratuvarList : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  // Built on m_dm and declared after it, so it is destroyed first. The global RM points at it
  // between initTestCase and cleanupTestCase.
  std::unique_ptr<TRM> m_rm;

  // Collects one integer column over all rows and sorts it, so a test compares which lines were
  // found and not their order on the screen. The expected lists are in creation order, which
  // matches only while Line hands out rising keys.
  static QList<int> Satirlar(TKorQuery& q, const char* alan)
  {
    QList<int> r;
    const int c = q.FindField(QLatin1String(alan));
    for (int i = 0; i < q.RecordCount(); ++i)
      r << q.ValueAt(i, c).toInt();
    std::sort(r.begin(), r.end());
    return r;
  }
  // Two lines of the man (one on the 10th at 15:00, one in November), one of the woman, one radiology line.
  struct TSatirlar {
    int e1, e2, k1;
  };
  TSatirlar Hazirla()
  {
    TSatirlar s;
    s.e1 = Line(*m_dm, kKabulErkek, kHizmetAralik, 1);
    s.e2 = Line(*m_dm, kKabulErkek, kHizmetBicim, 1);
    s.k1 = Line(*m_dm, kKabulKadin, kHizmetAralik, 1);
    Line(*m_dm, kKabulErkek, kHizmetRad, 2);
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET TRH = '2026-11-01' WHERE REF IN (?, ?)"), {s.e1, s.k1});
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET TRH = '2026-12-10 15:00' WHERE REF = ?"), {s.e2});
    // KISI_TUTAR and KURUM_TUTAR must add up to TUTAR on each line. A KISI_TUTAR of 50.5 leaves
    // 1200 for KURUM_TUTAR; a NULL one counts as 0 and leaves 1250.5.
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET TUTAR = 1250.5, KURUM_TUTAR = 1250.5 - COALESCE(KISI_TUTAR, 0) "
                               "WHERE HSTKABUL_REF IN (98401, 98402)"));
    return s;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_laboratuvarlist"));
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

  void calismaListesi_data()
  {
    QTest::addColumn<QString>("metin");
    QTest::addColumn<bool>("tarihli");
    QTest::addColumn<QString>("beklenen");  // e: the man's lines, k: the woman's, a: the late line alone
    // Whether the SQL must carry LIMIT 300. In these rows it does for names searched without
    // regard to dates, and not for numbers or a date range.
    QTest::addColumn<bool>("sinirli");
    QTest::newRow("admission number") << "98401" << false << "e" << false;
    QTest::newRow("identity number") << "10000000146" << false << "e" << false;
    QTest::newRow("name") << "ZEY" << false << "k" << true;
    // Three letters still respect the dates, so only the line of 10 December is found; the fourth
    // letter in the next row brings back the November line.
    QTest::newRow("3 letters with dates") << "MEH" << true << "a" << false;
    QTest::newRow("4 letters ignore dates") << "MEHM" << true << "e" << true;
    QTest::newRow("last day at 15:00") << "" << true << "a" << false;
  }
  // Walked on the registered list: the text and the dates typed, Enter in the search box.
  void calismaListesi()
  {
    QFETCH(QString, metin);
    QFETCH(bool, tarihli);
    QFETCH(QString, beklenen);
    QFETCH(bool, sinirli);
    TFakePrompter p;
    const TSatirlar s = Hazirla();
    auto ekran = ListedeAra<TFormLaboratuvarG>("TFormLaboratuvarG", metin, tarihli ? QDate(2026, 12, 10) : QDate());
    QVERIFY(ekran);
    TFormLaboratuvarG& g = *ekran;
    const QList<int> bek = beklenen == QLatin1String("e")   ? QList<int>{s.e1, s.e2}
                           : beklenen == QLatin1String("k") ? QList<int>{s.k1}
                                                            : QList<int>{s.e2};
    QCOMPARE(Satirlar(g.QueryG, "ALINAN_HIZMET_REF"), bek);
    QCOMPARE(g.QueryG.SQL.contains(QStringLiteral("LIMIT 300")), sinirli);
    // The key is the admission's; the group names the visit.
    const int kabul = beklenen == QLatin1String("k") ? kKabulKadin : kKabulErkek;
    QCOMPARE(g.QueryG.ValueAt(0, g.QueryG.FindField(QStringLiteral("REF"))).toInt(), kabul);
    QCOMPARE(g.QueryG.ValueAt(0, g.QueryG.FindField(QStringLiteral("MUAYENE_BILGISI"))).toString(),
             (kabul == kKabulErkek ? QStringLiteral("Mehmet ERKEKOĞLU") : QStringLiteral("Zeynep KADINCI")) +
                 QStringLiteral(" (10.12.2026) (%1)").arg(kabul));
    QCOMPARE(g.GrupAlani(), QStringLiteral("MUAYENE_BILGISI"));
    // The sex and the device state as words, as the grid draws them.
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET LAB_CIHAZ_DURUM = 1 WHERE HSTKABUL_REF IN (98401, 98402)"));
    // The list was read before the UPDATE, so the same search is run again to bring the new device
    // state into the grid.
    QTest::keyClick(g.EditArama, Qt::Key_Return);
    QCOMPARE(Gosterilen(g, "KIMLIK_CINSIYET"), kabul == kKabulErkek ? QStringLiteral("Erkek") : QStringLiteral("Kadın"));
    QCOMPARE(Gosterilen(g, "LAB_CIHAZ_DURUM"), QStringLiteral("Gönderilmiş"));
  }

private:
  // The text the grid draws in the first data row's cell of the field.
  static QString Gosterilen(TFormQueryG& g, const char* alan)
  {
    int satir = 0;
    // The list is grouped, so a view row need not be a record. DataRow is negative for such rows,
    // and the loop steps over them.
    while (satir < g.DBGrid->model()->rowCount() && g.DataRow(satir) < 0)
      ++satir;
    return CiziliMetin(g.DBGrid, g.DBGrid->model()->index(satir, g.QueryG.FindField(QLatin1String(alan))));
  }

private slots:
  // Enter on a found line opens the result screen on its admission.
  void enterOpensTheResultScreen()
  {
    TFakePrompter p;
    Hazirla();
    auto g = ::Ekran<TFormLaboratuvarG>("TFormLaboratuvarG");
    QVERIFY(g);
    QVERIFY(Goster(g.get()));
    QTest::mouseClick(g->EditArama, Qt::LeftButton);
    TypeText(g->EditArama, QString::number(kKabulKadin));
    QTest::keyClick(g->EditArama, Qt::Key_Return);
    QTRY_COMPARE(g->QueryG.RecordCount(), 1);
    QString acilan;
    // Set before Enter is pressed, because the modal screen holds up keyClick until it closes. The
    // handler copies the two fields while the screen is alive, then Escape lets the test go on. If
    // no screen opens, acilan stays empty and the compare fails.
    OnModalOf(QStringLiteral("TFormLaboratuvarF"), [&acilan](QWidget* w) {
      auto* f = qobject_cast<TFormLaboratuvarF*>(w);
      QVERIFY(f);
      acilan = f->EditProtokol->text() + QLatin1Char(' ') + f->EditAdi->text();
      QTest::keyClick(w, Qt::Key_Escape);
    });
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_Return);
    QCOMPARE(acilan, QStringLiteral("%1 Zeynep").arg(kKabulKadin));
    QCOMPARE(p.Messages, QStringList{});
  }

  // "Temizle (F4)" empties the dates too.
  void temizle()
  {
    TFormLaboratuvarG g;
    g.EditIlkTrh->setDate(QDate(2026, 12, 10));
    g.EditArama->setText(QStringLiteral("X"));
    g.ActionTemizle->trigger();
    QVERIFY(!TarihVar(g.EditIlkTrh));
    QVERIFY(g.EditArama->text().isEmpty());
    QVERIFY(g.QueryG.Active());
  }

  // Each row is searched from 10 December to 10 December, so the November lines are out and only
  // e2 can match: the count is 1 or 0. Nothing has approved e2, hence the 0 for durum 1.
  void gelirListesi_data()
  {
    QTest::addColumn<int>("durum");
    QTest::addColumn<QString>("adi");
    QTest::addColumn<bool>("grup");
    QTest::addColumn<int>("adet");
    QTest::newRow("all, last day at 15:00 counts") << 2 << "" << false << 1;
    QTest::newRow("pending") << 0 << "" << false << 1;
    QTest::newRow("approved") << 1 << "" << false << 0;
    QTest::newRow("first name starts") << 2 << "meh" << false << 1;
    QTest::newRow("first name inside does not") << 2 << "hme" << false << 0;
    QTest::newRow("ticked group") << 2 << "" << true << 1;
  }
  void gelirListesi()
  {
    QFETCH(int, durum);
    QFETCH(QString, adi);
    QFETCH(bool, grup);
    QFETCH(int, adet);
    Hazirla();
    TFormLaboratuvarGelirG g;
    g.GruplariDoldur();
    // Back to the cleared state before the row's own filters are set; called after them it would
    // take them away.
    g.ActionTemizleExecute();
    g.EditDurum->setCurrentIndex(durum);
    g.EditAdi->setText(adi);
    g.EditBasTrh->setDate(QDate(2026, 12, 10));
    g.EditBitTrh->setDate(QDate(2026, 12, 10));
    if (grup)
      for (int i = 0; i < g.EditGrup->count(); ++i)
        if (g.EditGrup->item(i)->data(Qt::UserRole).toInt() == kGrupLab)
          g.EditGrup->item(i)->setCheckState(Qt::Checked);
    g.ActionBulExecute();
    QCOMPARE(g.QueryG.RecordCount(), adet);
  }

  // Report 302: the group's count and sum, the total, with thousands separators.
  void gelirYazdir()
  {
    if (!TOnizleme::Var())
      QSKIP("pdftotext yok");
    Hazirla();
    TOnizleme onizleme;
    TFakePrompter p;
    TFormLaboratuvarGelirG g;
    g.GruplariDoldur();
    g.ActionTemizleExecute();
    g.ActionBulExecute();
    // No dates are set here, so the November lines count too: e1, e2 and k1 make 3, and the
    // radiology line stays out.
    QCOMPARE(g.QueryG.RecordCount(), 3);
    // Must be in place before the print is triggered, since the dialog waits for an answer. Result
    // 1 is the value of QDialog::Accepted.
    OnModal([](QWidget* w) {
      auto* d = qobject_cast<TFormRptDsgnG*>(w);
      QVERIFY(d);
      d->done(1);
    });
    g.ActionYazdir->trigger();
    const QString t = onizleme.Son();
    QVERIFY2(t.contains(QStringLiteral("LABORATUVAR GELİR RAPORU")), qPrintable(t + p.Messages.join('\n')));
    QVERIFY2(t.contains(QStringLiteral("TEST TIP MERKEZİ")), qPrintable(t));
    // Three lines of 1250.5 make 3751.5, printed with a point for thousands and two decimals. With
    // the radiology line counted it would read 4 and 5.002,00.
    QVERIFY2(t.contains(QStringLiteral("3 Adet (Toplam 3.751,50)")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("GENEL TOPLAM: 3 Adet")), qPrintable(t));
  }

  void registered()
  {
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormLaboratuvarG")));
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormLaboratuvarGelirG")));
  }
};

QTEST_MAIN(TestLaboratuvarList)
#include "test_laboratuvarlist.moc"
