#include "AlinanHizmetG.h"
#include "EkranYolu.h"
#include "FakeUser.h"
#include "KayitliEkran.h"
#include "LabFixture.h"
#include "OnModal.h"
#include "RadyolojiArasG.h"
#include "RadyolojiG.h"
#include "ReportM.h"
#include "RptDsgnG.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QTableView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace LabFixture;

// The radiology working list, the service-lines list and the DICOM viewer's argument line.
class TestRadyolojiList : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  // Built on *m_dm and declared after it, so that it is also destroyed before the database it
  // refers to.
  std::unique_ptr<TRM> m_rm;

  // Collects one integer column of the result in ascending order, so that comparisons do not
  // depend on the list's sorting. The column is looked up once, before the loop.
  static QList<int> Refs(TKorQuery& q, const char* alan = "REF")
  {
    QList<int> r;
    const int c = q.FindField(QLatin1String(alan));
    for (int i = 0; i < q.RecordCount(); ++i)
      r << q.ValueAt(i, c).toInt();
    std::sort(r.begin(), r.end());
    return r;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_radyolojilist"));
    Load(*m_dm);
    m_rm = std::make_unique<TRM>(*m_dm);
    // RM is a plain global pointer and m_rm keeps the ownership. The two must be set and cleared
    // together.
    RM = m_rm.get();
  }
  // The global is cleared before the object is freed, so that no code running in between can reach
  // a deleted TRM.
  void cleanupTestCase()
  {
    RM = nullptr;
    m_rm.reset();
  }
  void init()
  {
    Clean(*m_dm);
    // Removes the invoices of the two test admissions, so that alinanHizmetFatura can insert its
    // fixed keys 98901 and 98902 again and no other test sees an invoice number from it.
    Exec(*m_dm, QStringLiteral("DELETE FROM TBL_FATURA WHERE HSTKABUL_REF IN (98401, 98402)"));
  }

  // Which radiology lines a search lists, and whether the row limit stays.
  void radyolojiArama_data()
  {
    QTest::addColumn<QString>("metin");
    QTest::addColumn<bool>("tarihli");
    QTest::addColumn<QString>("beklenen");  // e: the man's lines, k: the woman's, a: the late line alone
    QTest::addColumn<bool>("sinirli");
    // An admission or identity number names one patient, so the search runs without the row limit.
    // The name and date searches below keep it.
    QTest::newRow("admission number") << "98401" << false << "e" << false;
    QTest::newRow("identity number") << "10000000146" << false << "e" << false;
    QTest::newRow("name") << "ZEY" << false << "k" << true;
    // This row and the next differ in one letter. With "MEH" the dates still apply and only the
    // line of 10 December is left; with "MEHM" they are ignored and the line of 1 November comes
    // back too.
    QTest::newRow("3 letters with dates") << "MEH" << true << "a" << true;
    QTest::newRow("4 letters ignore dates") << "MEHM" << true << "e" << true;
    // The range is the single day 2026-12-10 and the line is at 15:00. An end taken as midnight at
    // the start of that day would lose it.
    QTest::newRow("dates alone, last day at 15:00") << "" << true << "a" << true;
  }
  void radyolojiArama()
  {
    QFETCH(QString, metin);
    QFETCH(bool, tarihli);
    QFETCH(QString, beklenen);
    QFETCH(bool, sinirli);
    const int e1 = Line(*m_dm, kKabulErkek, kHizmetRad, 2);
    const int e2 = Line(*m_dm, kKabulErkek, kHizmetRad2, 2);
    const int k1 = Line(*m_dm, kKabulKadin, kHizmetRad, 2);
    Line(*m_dm, kKabulErkek, kHizmetAralik, 1);  // not radiology
    // Puts one line of each patient outside the date range used by the test and, with the next
    // statement, the man's second line inside it. Only e2 can therefore answer a search by date.
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET TRH = '2026-11-01' WHERE REF IN (?, ?)"), {e1, k1});
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET TRH = '2026-12-10 15:00' WHERE REF = ?"), {e2});
    // Walked on the registered list: the dates and the text typed, Enter in the search box.
    auto ekran = ListedeAra<TFormRadyolojiG>("TFormRadyolojiG", metin, tarihli ? QDate(2026, 12, 10) : QDate());
    QVERIFY(ekran);
    TFormRadyolojiG& g = *ekran;
    // The keys exist only once the lines are inserted, so the data rows carry a letter and it is
    // translated here. Refs sorts its result, so e1 has to be the smaller key of the pair.
    const QList<int> bek = beklenen == QLatin1String("e")   ? QList<int>{e1, e2}
                           : beklenen == QLatin1String("k") ? QList<int>{k1}
                                                            : QList<int>{e2};
    QCOMPARE(Refs(g.QueryG), bek);
    // With this few rows the limit cannot show in the result, so it is looked for in the SQL text.
    QCOMPARE(g.QueryG.SQL.contains(QStringLiteral("LIMIT 300")), sinirli);
    // Searched again: the rows come back in one reset of the grid, on the row the user was on.
    g.DBGrid->setFocus();
    QTest::keyClick(g.DBGrid, Qt::Key_End);
    // Remembered so that the second search can be checked for returning to the same record, by its
    // key and not by its row number.
    const int uzerinde = g.CurrentRef();
    QCOMPARE(uzerinde, Refs(g.QueryG).last());
    int sifirlama = 0;
    // Connected only after the first search, so the count covers the second one alone. Clearing
    // and filling the grid in two steps would give 2.
    connect(g.DBGrid->model(), &QAbstractItemModel::modelAboutToBeReset, &g, [&sifirlama] { ++sifirlama; });
    QTest::keyClick(g.EditArama, Qt::Key_Return);
    QCOMPARE(Refs(g.QueryG), bek);
    QCOMPARE(sifirlama, 1);
    QCOMPARE(g.CurrentRef(), uzerinde);
  }

  // Rows waiting for approval are drawn sky blue; approval and payment read as words.
  void radyolojiRenk()
  {
    const int a = Line(*m_dm, kKabulErkek, kHizmetRad, 2);
    const int b = Line(*m_dm, kKabulErkek, kHizmetRad2, 2);
    // Line a is left as inserted and b is approved, so exactly one of the two rows has to be
    // reported as waiting.
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET LAB_DURUM = 1 WHERE REF = ?"), {b});
    TFormRadyolojiG g;
    g.EditArama->setText(QStringLiteral("98401"));
    g.ActionBulExecute();
    QCOMPARE(g.QueryG.RecordCount(), 2);
    for (int i = 0; i < 2; ++i) {
      const int ref = g.QueryG.ValueAt(i, g.QueryG.FindField(QStringLiteral("REF"))).toInt();
      // The row is identified by its key because the list's order is not fixed here. The approved
      // line must give false, so a method that always says yes fails.
      QCOMPARE(TFormRadyolojiG::Onaysiz(g.QueryG, i), ref == a);
    }
    QCOMPARE(g.QueryG.ValueAt(0, g.QueryG.FindField(QStringLiteral("KISI_ODEME"))).toInt(), 0);
  }

  // Two invoices of one admission: each line once, the newest invoice's number, the sum right.
  void alinanHizmetFatura()
  {
    Line(*m_dm, kKabulErkek, kHizmetRad, 2);
    Line(*m_dm, kKabulErkek, kHizmetAralik, 1);
    // Both lines get 25, which makes the right sum 50. A plain join with the two invoices would
    // give each line twice: four rows and a sum of 100.
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET KURUM_TUTAR = 25 WHERE HSTKABUL_REF = 98401"));
    // The second invoice is newer by date as well as higher by key. Both lines must show its
    // number, F-YENI.
    Exec(*m_dm, QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TRH, HSTKABUL_REF) VALUES "
                               "(98901, 'F-ESKI', '2026-12-10', 98401), (98902, 'F-YENI', '2026-12-11', 98401)"));
    TFormAlinanHizmetG g;
    g.HstKabulRef = kKabulErkek;
    g.ActionBulExecute();
    QCOMPARE(g.QueryG.RecordCount(), 2);
    double toplam = 0;
    for (int i = 0; i < 2; ++i) {
      QCOMPARE(g.QueryG.ValueAt(i, g.QueryG.FindField(QStringLiteral("FATURA_NO"))).toString(), QStringLiteral("F-YENI"));
      toplam += g.QueryG.ValueAt(i, g.QueryG.FindField(QStringLiteral("KURUM_TUTAR"))).toDouble();
    }
    QCOMPARE(toplam, 50.0);
    QVERIFY(g.QueryG.SQL.contains(QStringLiteral("LIMIT 300")));
  }

  // "Görüntü Aç" and "Rapor Göster" serve radiology lines only; the class reads by name.
  void alinanHizmetSinif()
  {
    const int rad = Line(*m_dm, kKabulKadin, kHizmetRad, 2);
    const int lab = Line(*m_dm, kKabulKadin, kHizmetAralik, 1);
    const int bos = Line(*m_dm, kKabulKadin, kHizmetBicim, 1);
    // Clears the class of a line that would otherwise have one, to get the case that must read
    // "<Seçilmemiş>".
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET HIZMET_SINIF = NULL WHERE REF = ?"), {bos});
    TFormAlinanHizmetG g;
    // Opened for the patient and not for one admission, the other way of narrowing this list
    // beside HstKabulRef.
    g.KimlikRef = kKadin;
    g.ActionBulExecute();
    QCOMPARE(g.QueryG.RecordCount(), 3);
    for (int ref : {rad, lab, bos}) {
      QVERIFY(g.LocateRef(ref));
      // The menu is never opened in this test, so the method that sets its actions for the current
      // row is called by hand after each move.
      g.PopupGuncelle();
      QCOMPARE(g.ActionRaporGoster->isEnabled(), ref == rad);
      QCOMPARE(g.ActionGoruntuAc->isEnabled(), ref == rad);
      const QString ad = g.QueryG.FieldByName(QStringLiteral("HIZMET_SINIF_ADI")).AsString();
      if (ref == bos)
        QCOMPARE(ad, QStringLiteral("<Seçilmemiş>"));
      else
        QVERIFY2(!ad.isEmpty() && ad != QStringLiteral("<Seçilmemiş>"), qPrintable(ad));
    }
    // An unapproved report is not shown.
    TFakePrompter prompter;
    QVERIFY(g.LocateRef(rad));
    g.PopupGuncelle();
    // The line was inserted and never approved, so the enabled action ends in the warning. That
    // the action is enabled depends on the class alone; the approval is looked at only when it is
    // triggered.
    g.ActionRaporGoster->trigger();
    QCOMPARE(prompter.Messages, QStringList{QStringLiteral("warning: Bu rapor henüz girilmemiş veya onaylanmamış.!")});
  }

  // The viewer's argument line through the launcher stand-in.
  void dicom()
  {
    const int a = Line(*m_dm, kKabulErkek, kHizmetRad, 2);
    const int b = Line(*m_dm, kKabulErkek, kHizmetRad2, 2);
    // Only b gets an accession number. Line a has none and shows what is passed in its place: its
    // own key.
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET RAD_ACCESSION = 'ACC-77' WHERE REF = ?"), {b});
    // The first name contains a space, so the check on the arguments also shows that the full name
    // is passed as one argument and not split.
    Exec(*m_dm, QStringLiteral("UPDATE TBL_KIMLIK SET ADI = 'Ayşe Nur', SOYADI = 'Yılmaz' WHERE REF = ?"), {kErkek});
    // The patient's row and CurrentParam are used by other tests too. The guard puts both back
    // even when a check returns early.
    const auto geri = qScopeGuard([this] {
      Exec(*m_dm, QStringLiteral("UPDATE TBL_KIMLIK SET ADI = 'Mehmet', SOYADI = 'ERKEKOĞLU' WHERE REF = ?"), {kErkek});
      CurrentParam.DicomViewer.clear();
    });
    TFakeLauncher launcher;
    TFakePrompter prompter;
    // The search typed with Enter, the line taken with the arrow keys, the viewer opened from
    // the context menu by the menu key.
    TFormRadyolojiG g;
    QVERIFY(Goster(&g));
    QTest::mouseClick(g.EditArama, Qt::LeftButton);
    TypeText(g.EditArama, QStringLiteral("98401"));
    QTest::keyClick(g.EditArama, Qt::Key_Return);
    // The Enter is handled like a user's, so the test waits for the result to be there before
    // moving in the grid.
    QTRY_VERIFY(g.QueryG.Active() && g.QueryG.RecordCount() >= 2);
    g.DBGrid->setFocus();
    // Walks down from the first row until the wanted record is current. At most RecordCount steps
    // are taken, so a record that is not listed gives false and not an endless loop.
    const auto satira = [&g](int ref) {
      QTest::keyClick(g.DBGrid, Qt::Key_Home, Qt::ControlModifier);
      for (int i = 0; i < g.QueryG.RecordCount() && g.CurrentRef() != ref; ++i)
        QTest::keyClick(g.DBGrid, Qt::Key_Down);
      return g.CurrentRef() == ref;
    };
    QVERIFY(satira(a));
    // First pass without a viewer set: nothing may be started, and the user is told which setting
    // is missing.
    CurrentParam.DicomViewer.clear();
    // MenudenSec goes before MenuTusu each time: the entry to pick is prepared first, then the key
    // opens the menu.
    MenudenSec(QStringLiteral("Görüntüyü Aç"));
    MenuTusu(g.DBGrid);
    QVERIFY(launcher.Started.isEmpty());
    QCOMPARE(prompter.Messages,
             QStringList{QStringLiteral("error: \"Program Ayarları > Diğer > DICOM Göstericisi\" ayarı girilmemiş.")});
    // The test program's own path serves as the viewer because that file is sure to exist. Nothing
    // is run, since the launcher only records the call.
    CurrentParam.DicomViewer = QCoreApplication::applicationFilePath();
    CurrentParam.PACS_ServerIp = QStringLiteral("10.0.0.5");
    CurrentParam.PACS_ServerPort = 104;
    MenudenSec(QStringLiteral("Görüntüyü Aç"));
    MenuTusu(g.DBGrid);
    // The first launch was made on line a, which was still current; the second is made on b.
    // Started therefore holds a at index 0 and b at index 1.
    QVERIFY(satira(b));
    MenudenSec(QStringLiteral("Görüntüyü Aç"));
    MenuTusu(g.DBGrid);
    QCOMPARE(launcher.Started.size(), 2);
    const QStringList ad = {QStringLiteral("10.0.0.5"), QStringLiteral("104"), QStringLiteral("Ayşe Nur Yılmaz")};
    // The order of the arguments is server, port, patient name and then the study. For a the study
    // is its REF as text, for b the accession number ACC-77.
    QCOMPARE(launcher.Started[0].Args, ad + QStringList{QString::number(a)});
    QCOMPARE(launcher.Started[1].Args, ad + QStringList{QStringLiteral("ACC-77")});
  }

  // The search screen: "Bekleyen " lists lines without report text whatever their approval;
  // the whole last day counts; the chart counts radiology lines per doctor; 501 prints the rows.
  void arastirma_data()
  {
    QTest::addColumn<int>("durum");
    QTest::addColumn<int>("adet");
    QTest::newRow("pending") << 0 << 2;
    QTest::newRow("archived") << 1 << 1;
    QTest::newRow("all") << 2 << 3;
  }
  void arastirma()
  {
    QFETCH(int, durum);
    QFETCH(int, adet);
    const int a = Line(*m_dm, kKabulErkek, kHizmetRad, 2, kDoktorA);
    const int b = Line(*m_dm, kKabulErkek, kHizmetRad2, 2, kDoktorB);
    const int c = Line(*m_dm, kKabulKadin, kHizmetRad, 2, kDoktorA);
    // The time is 15:00 on the day used as both start and end of the search, so the lines are
    // found only if the last day counts in full.
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET DOKTOR_REF = PERSONEL_REF, ISLEMTRH = '2026-12-10 15:00' "
                               "WHERE REF IN (?, ?, ?)"),
         {a, b, c});
    // After this statement and the next, a is approved without text, b has text without approval
    // and c has neither. By text, a and c are pending and b is archived, which gives 2, 1 and 3;
    // by approval the pending ones would have been b and c.
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET LAB_DURUM = 1 WHERE REF = ?"), {a});
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET DETAY1 = 'rapor', LAB_DURUM = 0 WHERE REF = ?"), {b});
    TFakePrompter p;
    // The registered screen as the user walks it: "Temizle", the state by its arrows, both
    // days typed, "Bul".
    auto ekran = Ekran<TFormRadyolojiArasG>("TFormRadyolojiArasG");
    QVERIFY(ekran && Goster(ekran.get()));
    TFormRadyolojiArasG& g = *ekran;
    // Finds a button by its object name and gives null if there is none, which is why the names
    // are verified before the first click.
    auto dugme = [&g](const char* ad) { return g.findChild<QPushButton*>(QLatin1String(ad)); };
    QVERIFY(dugme("BtnTemizle") && dugme("BtnBul"));
    QTest::mouseClick(dugme("BtnTemizle"), Qt::LeftButton);
    g.EditDurum->setFocus();
    // Home puts the box on its first entry whatever "Temizle" left there, so durum steps down land
    // on the index durum.
    QTest::keyClick(g.EditDurum, Qt::Key_Home);
    for (int i = 0; i < durum; ++i)
      QTest::keyClick(g.EditDurum, Qt::Key_Down);
    QCOMPARE(g.EditDurum->currentIndex(), durum);
    // One date is typed as bare digits and the other with dots, so both ways of writing have to be
    // accepted.
    TarihYaz(g.EditBasTrh, QStringLiteral("10122026"));
    TarihYaz(g.EditBitTrh, QStringLiteral("10.12.2026"));
    QTest::mouseClick(dugme("BtnBul"), Qt::LeftButton);
    QCOMPARE(g.QueryG.RecordCount(), adet);
    // The same two bars are expected for each state. With "archived" the list holds only b, yet
    // Ayla DOKTOR still has 2, so the chart counts by the dates and not by the chosen state.
    const auto cubuk = g.GrafikCubuklari();
    QCOMPARE(cubuk.size(), 2);
    QCOMPARE(cubuk[0], qMakePair(QStringLiteral("Dr. Bora HEKİM"), 1));
    QCOMPARE(cubuk[1], qMakePair(QStringLiteral("Uzm.Dr. Ayla DOKTOR"), 2));
    // Printing is checked only where all three lines are listed, since the expected total is 3,
    // and only where the preview can be read. The other runs end here with their checks done.
    if (durum != 2 || !TOnizleme::Var())
      return;
    TOnizleme o;
    // Printing first opens the list of report designs as a modal window. The handler ends it with
    // the accepted result, so that printing goes on.
    OnModal([](QWidget* w) {
      auto* d = qobject_cast<TFormRptDsgnG*>(w);
      QVERIFY(d);
      d->done(1);
    });
    QTest::mouseClick(dugme("BtnYazdir"), Qt::LeftButton);
    const QString t = o.Son();
    QVERIFY2(t.contains(QStringLiteral("RADYOLOJİ TETKİK RAPORU")), qPrintable(t + p.Messages.join('\n')));
    QVERIFY2(t.contains(QStringLiteral("Zeynep KADINCI")) && t.contains(QStringLiteral("BATIN USG")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("Toplam: 3 Adet")), qPrintable(t));
  }

  // The designed columns are the list's: after a second and a third "Bul" the same columns
  // show under the same captions at the same widths (a width the user gave one included),
  // and no column of the query shows under its raw name.
  void sutunlarHerAramada_data()
  {
    QTest::addColumn<QString>("sinif");
    QTest::newRow("radiology results") << "TFormRadyolojiG";
    QTest::newRow("radiology search") << "TFormRadyolojiArasG";
    QTest::newRow("laboratory revenue") << "TFormLaboratuvarGelirG";
    QTest::newRow("laboratory patients") << "TFormLaboratuvarG";
    QTest::newRow("service lines") << "TFormAlinanHizmetG";
  }
  void sutunlarHerAramada()
  {
    QFETCH(QString, sinif);
    Line(*m_dm, kKabulErkek, kHizmetRad, 2);
    Line(*m_dm, kKabulKadin, kHizmetAralik, 1);
    TFakePrompter p;
    // The data row gives only a class name, so the screen is made through the registry and used
    // through the base class the five lists share.
    auto ekran = Ekran<TFormQueryG>(qPrintable(sinif));
    QVERIFY(ekran && Goster(ekran.get()));
    TFormQueryG& g = *ekran;
    QPushButton* bul = nullptr;
    // The button is found by its caption, because its object name need not be the same on the five
    // screens. The mnemonic mark "&" is taken out first, and hidden buttons are passed over.
    for (QPushButton* b : g.findChildren<QPushButton*>())
      if (b->text().remove(QLatin1Char('&')) == QLatin1String("Bul") && b->isVisible())
        bul = b;
    QVERIFY(bul);
    QHeaderView* h = g.DBGrid->horizontalHeader();
    // Describes the visible header from left to right as "caption:width" texts. One comparison of
    // two such lists thus catches a changed order, caption, width or visibility.
    auto gorunen = [&] {
      QCoreApplication::processEvents();  // the header's caption fit after the reading
      QStringList r;
      for (int v = 0; v < h->count(); ++v)
        if (const int c = h->logicalIndex(v); !h->isSectionHidden(c))
          r << h->model()->headerData(c, Qt::Horizontal).toString() + QLatin1Char(':') + QString::number(h->sectionSize(c));
      return r;
    };
    QTest::mouseClick(bul, Qt::LeftButton);
    QVERIFY(g.QueryG.Active());
    const QStringList ilk = gorunen();
    // Guards the comparisons below: a header with nothing showing would stay equal to itself and
    // pass. Between 4 and 39 visible columns are accepted.
    QVERIFY2(ilk.size() > 3 && ilk.size() < 40, qPrintable(ilk.join(QLatin1Char(' '))));
    // The field number doubles as the logical section number here. A visible column whose caption
    // equals its field name in capitals was never given a designed caption.
    for (int c = 0; c < g.QueryG.FieldCount(); ++c)
      if (!h->isSectionHidden(c))
        QVERIFY2(h->model()->headerData(c, Qt::Horizontal).toString() != g.QueryG.FieldDef(c).Name.toUpper(),
                 qPrintable(g.QueryG.FieldDef(c).Name));
    QTest::mouseClick(bul, Qt::LeftButton);
    QCOMPARE(gorunen(), ilk);
    const int ikinci = h->logicalIndex(1);
    // Stands for a user dragging the column wider. The odd 37 pixels make it unlikely that a
    // recomputed width would happen to match.
    h->resizeSection(ikinci, h->sectionSize(ikinci) + 37);
    // Read back from the header and not calculated, so that it holds the widths as they stand
    // after the pending events. The third search must reproduce exactly these.
    const QStringList genis = gorunen();
    QTest::mouseClick(bul, Qt::LeftButton);
    QCOMPARE(gorunen(), genis);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
  }

  // Screens are asked for by class name as text, so a missing registration is not noticed when
  // compiling. This catches it.
  void registered()
  {
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormRadyolojiArasG")));
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormRadyolojiG")));
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormAlinanHizmetG")));
  }
};

QTEST_MAIN(TestRadyolojiList)
#include "test_radyolojilist.moc"
