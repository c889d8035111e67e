// The invoice pickers as the staff walk them: the vendor firm, the drugs (several at once,
// handed back by type and name), the admissions not yet invoiced, and the ICD codes marked in
// the session's work table; filters typed, Enter searching, a row taken by Enter or a double
// click, Esc giving up.
#include "FakeUser.h"
#include "HastaBireyselFat.h"
#include "ICDSecG.h"
#include "IlacSec.h"
#include "KayitliEkran.h"
#include "SabitListeleri.h"
#include "SaticiFirmaSec.h"
#include "Tuslar.h"
#include "TestSql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

// Drives four picker dialogs against one database that initTestCase fills once before the test
// slots run. The slots share those rows through m_dm, so a test that alters the drugs, the
// admissions or the social securities puts them back, while the firm tests empty and refill their
// own table. A test typically shows a dialog, sends it key and mouse events, then compares its
// result code, the fields it hands back, its dataset and the prompts gathered by TFakePrompter.
// The slots ending in _data supply the rows for the slot of the same name, which runs once for
// each row.
class TestFaturaPickers : public QObject, TTestSql {
  Q_OBJECT
  static QStringList Column(TKorDataSet& ds, const QString& f)
  {
    QStringList r;
    const int c = ds.FindField(f);
    // Rows are read by position, so the list keeps the dataset's present order and a QCOMPARE on
    // it checks the sorting as well as the content.
    for (int i = 0; i < ds.RecordCount(); ++i)
      r << ds.ValueAt(i, c).toString();
    return r;
  }
  // Typed over as the user does, after a click into the box.
  static void Yaz(QLineEdit* e, const QString& metin)
  {
    QTest::mouseClick(e, Qt::LeftButton);
    UstuneYaz(e, metin);
  }
  // The single click has to come first: a Qt item view accepts a double click as such when it
  // falls on the index last pressed, and otherwise treats it as an ordinary press.
  static void Cift(QTableView* g, int satir, int sutun)
  {
    // visualRect answers in viewport coordinates, which is why the events go to the viewport and
    // not to the table itself.
    const QPoint yer = g->visualRect(g->model()->index(satir, sutun)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, yer);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, yer);
  }
  // Replaces the selection without going through the mouse. The Rows flag widens each index in
  // column 0 to its whole row, and an empty list leaves nothing selected.
  static void SelectRows(QTableView* g, const QList<int>& rows)
  {
    g->selectionModel()->clearSelection();
    for (int r : rows)
      g->selectionModel()->select(g->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_faturapickers"));
    Exec(QStringLiteral("INSERT INTO TBL_ILAC_GRUP_TANIM (REF, KOD, ACK, TIP) VALUES (1, 'AGR', 'Ağrı kesiciler', '0'), "
                        "(2, 'SRF', 'Sarf malzemeleri', '1')"));
    // Each filter has something here to leave out: ıSLAK MENDİL starts with a lower-case dotless ı
    // and has the one barcode outside 869, and the two groups and the two types split the four
    // drugs in half.
    Exec(QStringLiteral("INSERT INTO TBL_ILAC_TANIM (REF, GRUP_KODU, BARKOD, ADI, BIRIM, SATIS_FIYATI, TIP) VALUES "
                        "(1, 'AGR', '8690001', 'PAROL 500 MG', 'KUTU', 12.5, 0), "
                        "(2, 'AGR', '8690002', 'ASPİRİN 100 MG', 'KUTU', 8, 0), "
                        "(3, 'SRF', '8690003', 'ENJEKTÖR 5 CC', 'ADET', 1.25, 1), "
                        "(4, 'SRF', '7770004', 'ıSLAK MENDİL', 'PAKET', 3, 1)"));
    Exec(QStringLiteral("INSERT INTO TBL_ICD_GRUP_TANIMLARI (REF, KOD, ACK) VALUES (1, 'J00-J06', 'Akut üst solunum yolu')"));
    // The lower-case j00 is there to show that the code filter minds case. It and K29 have no
    // group, so the full count of four in icdBul also proves that codes without a group are
    // listed.
    Exec(QStringLiteral("INSERT INTO TBL_ICD_KODLARI (REF, GRUP_KODU, KOD, ACK) VALUES "
                        "(10, 'J00-J06', 'J00', 'Akut nazofarenjit'), (11, 'J00-J06', 'J06.9', 'Akut üst solunum yolu enfeksiyonu'), "
                        "(12, NULL, 'j00', 'küçük harfli kod'), (13, NULL, 'K29', 'Gastrit')"));
    // One key for each kind tested: 1 serves kind 7, 3 serves kind 6 and 7 serves kind 5. The
    // names matter too, as the refusals in hastaBul quote them.
    Exec(QStringLiteral("INSERT INTO TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO) VALUES (1, 'SGK', 1), (3, 'ÜCRETLİ', 2), (7, 'ÖZEL SİGORTA', 3)"));
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI) VALUES (100, 'AYŞE', 'IŞIK'), (101, 'ALİ', 'KAYA')"));
    // 200: kind 7, closed; 201: kind 7 but invoiced; 202: kind 7, not closed; 203: kind 6; 204: kind 5.
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, DURUM, SOS_GUV_REF) VALUES "
                        "(200, 100, '2026-12-01', '09:00', 1, 1), (201, 100, '2026-12-02', '10:00', 1, 5), "
                        "(202, 101, '2026-12-03', '11:00', 0, 1), (203, 101, '2026-12-04', '12:00', 1, 3), "
                        "(204, 101, '2026-12-05', '13:00', 1, 7)"));
    // Ties the invoice to admission 201, which is otherwise fit for kind 7; its FISNO reappears in
    // the message expected for that protocol.
    Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TIPI, HSTKABUL_REF) VALUES (1, '00000001', 0, 201)"));
    // The rows above got their REF by hand, and a PostgreSQL sequence does not advance for keys
    // given that way, so this call has to follow the last insert.
    m_dm->SyncKeySequences();
  }

  void firmaListesiBos()
  {
    Exec(QStringLiteral("DELETE FROM TBL_SATICI_FIRMA_TANIM"));
    TFormSaticiFirmaSec f;
    f.show();
    QVERIFY(!f.BtnSec->isEnabled());
    // Called directly because a disabled button cannot be clicked: the method itself must cope
    // with an empty list and leave SecRef at 0.
    f.SecExecute();
    QCOMPARE(f.SecRef, 0);
  }

  // Chosen by keys: the arrow to the second firm and Enter ("Seç" is the default), or a
  // double click on it; Esc gives up and leaves the caller's value.
  void firmaSecimi_data()
  {
    QTest::addColumn<QString>("nasil");
    // The REF expected in SecRef. Zero also stands for a cancelled dialog, from which the test
    // derives the expected result code.
    QTest::addColumn<int>("secilen");
    QTest::newRow("Enter") << "Enter" << 6;
    QTest::newRow("double click") << "cift" << 6;
    QTest::newRow("Esc") << "Esc" << 0;
  }
  void firmaSecimi()
  {
    QFETCH(QString, nasil);
    QFETCH(int, secilen);
    // Runs again for each data row, so the table is emptied first; otherwise the firms of the run
    // before would still be there and shift the row positions used below.
    Exec(QStringLiteral("DELETE FROM TBL_SATICI_FIRMA_TANIM"));
    Exec(QStringLiteral("INSERT INTO TBL_SATICI_FIRMA_TANIM (REF, KOD, ACK, TEL1, YETKILI_ADSOYAD) VALUES "
                        "(5, 'F01', 'Selçuk Ecza Deposu', '0312 111 22 33', 'Mehmet Öz'), (6, 'F02', 'Anadolu Medikal', NULL, NULL)"));
    TFakePrompter p;
    TFormSaticiFirmaSec f;
    f.SecRef = 0;
    QVERIFY(Goster(&f));
    QVERIFY(f.BtnSec->isEnabled());
    f.Grid->setFocus();
    // Moves from row 0 to row 1, which is firm 6. The list is not in name order, since Anadolu
    // would then stand before Selçuk. For the Enter case the dialog must therefore open with its
    // first row current.
    QTest::keyClick(f.Grid, Qt::Key_Down);
    if (nasil == QLatin1String("Enter"))
      QTest::keyClick(f.Grid, Qt::Key_Return);
    else if (nasil == QLatin1String("cift"))
      Cift(f.Grid, 1, f.QFirma.FindField(QStringLiteral("ACK")));
    else
      QTest::keyClick(f.Grid, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), int(secilen ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(f.SecRef, secilen);
    // FieldByName reads the current record, so these checks require the dataset to be still open
    // and standing on the chosen firm after the dialog has closed.
    if (secilen) {
      QCOMPARE(f.QFirma.FieldByName(QStringLiteral("KOD")).AsString(), QStringLiteral("F02"));
      QCOMPARE(f.QFirma.FieldByName(QStringLiteral("ACK")).AsString(), QStringLiteral("Anadolu Medikal"));
    }
    QCOMPARE(p.Messages, QStringList());
  }

  void ilacBul_data()
  {
    QTest::addColumn<QString>("grup");
    QTest::addColumn<QString>("barkod");
    QTest::addColumn<QString>("adi");
    QTest::addColumn<int>("tip");  // combo index: 0 any, 1 İlaç, 2 Sarf
    QTest::addColumn<QStringList>("bulunan");
    // The expected lists are in name order, with the dotless ı sorted between E and P although its
    // character code lies beyond all the plain letters.
    QTest::newRow("nothing set: every drug") << ""
                                             << ""
                                             << "" << 0
                                             << QStringList{"ASPİRİN 100 MG", "ENJEKTÖR 5 CC", "ıSLAK MENDİL", "PAROL 500 MG"};
    // The typed i has to match the dotted İ of ASPİRİN. Plain ASCII upper-casing would give ASPI,
    // which is not in the name.
    QTest::newRow("name in lower case, Turkish letters") << ""
                                                         << ""
                                                         << "aspi" << 0 << QStringList{"ASPİRİN 100 MG"};
    QTest::newRow("dotless i matches I") << ""
                                         << ""
                                         << "ISLAK" << 0 << QStringList{"ıSLAK MENDİL"};
    QTest::newRow("barcode prefix") << ""
                                    << "869"
                                    << "" << 0 << QStringList{"ASPİRİN 100 MG", "ENJEKTÖR 5 CC", "PAROL 500 MG"};
    QTest::newRow("group") << "SRF"
                           << ""
                           << "" << 0 << QStringList{"ENJEKTÖR 5 CC", "ıSLAK MENDİL"};
    // Combo index 2 stands for TIP 1 in the table, one apart because index 0 means no restriction.
    // The prefix 869 alone finds three drugs, and the type leaves one of them.
    QTest::newRow("type Sarf with a barcode") << ""
                                              << "869"
                                              << "" << 2 << QStringList{"ENJEKTÖR 5 CC"};
    // Passed unescaped into a LIKE pattern, this would match all four names; taken literally it
    // matches none.
    QTest::newRow("a typed % is no wildcard") << ""
                                              << ""
                                              << "%" << 0 << QStringList{};
  }
  void ilacBul()
  {
    QFETCH(QString, grup);
    QFETCH(QString, barkod);
    QFETCH(QString, adi);
    QFETCH(int, tip);
    QFETCH(QStringList, bulunan);
    TFormIlacSec f;
    QVERIFY(Goster(&f));
    // Opening the picker reads no drugs: the dataset stays closed until the first search, and
    // there is nothing to choose yet.
    QVERIFY(!f.QIlac.Active());
    QVERIFY(!f.BtnSec->isEnabled());
    // Two groups from the table and one entry for no group at all.
    QCOMPARE(f.EditGrup->count(), 3);
    // The group and the type chosen by the arrows, the barcode and the name typed; Enter in
    // the name box searches and leaves the picker open.
    f.EditGrup->setFocus();
    // Presses Down as many times as the group's position in the combo. An empty group skips the
    // loop and leaves the combo on its first entry.
    for (int i = 0; i < f.EditGrup->findData(grup) && !grup.isEmpty(); ++i)
      QTest::keyClick(f.EditGrup, Qt::Key_Down);
    Yaz(f.EditBarkod, barkod);
    f.EditTip->setFocus();
    for (int i = 0; i < tip; ++i)
      QTest::keyClick(f.EditTip, Qt::Key_Down);
    Yaz(f.EditAdi, adi);
    QTest::keyClick(f.EditAdi, Qt::Key_Return);
    // Visibility has to be checked beside the result, because QDialog::Rejected is also 0 and the
    // code alone would not tell an open dialog from a cancelled one.
    QVERIFY(f.isVisible());
    QCOMPARE(f.result(), 0);
    QStringList adlar = Column(f.QIlac, QStringLiteral("ADI"));
    QCOMPARE(adlar, bulunan);
    QCOMPARE(f.BtnSec->isEnabled(), !bulunan.isEmpty());
    // "Temizle" clears the filters and closes the list.
    f.BtnTemizle->click();
    QVERIFY(f.EditAdi->text().isEmpty() && f.EditBarkod->text().isEmpty());
    QCOMPARE(f.EditTip->currentIndex(), 0);
    QVERIFY(!f.QIlac.Active());
  }

  // Three drugs clicked with Ctrl and taken with Enter ("Seç" is the default): handed back
  // by type and name, whatever the order they were chosen in. Esc gives up.
  void ilacSecimi()
  {
    TFakePrompter p;
    TFormIlacSec f;
    QVERIFY(Goster(&f));
    Yaz(f.EditAdi, QString());
    QTest::keyClick(f.EditAdi, Qt::Key_Return);
    // Name order again, and it fixes the row numbers clicked below: 0 is ASPİRİN, 2 is ıSLAK
    // MENDİL and 3 is PAROL.
    QCOMPARE(Column(f.QIlac, QStringLiteral("REF")), (QStringList{"2", "3", "4", "1"}));
    // Chosen in the order PAROL, ıSLAK, ASPİRİN.
    const int adi = f.QIlac.FindField(QStringLiteral("ADI"));
    const auto tikla = [&](int satir, Qt::KeyboardModifiers m) {
      QTest::mouseClick(f.Grid->viewport(), Qt::LeftButton, m, f.Grid->visualRect(f.Grid->model()->index(satir, adi)).center());
    };
    // The plain click starts a new selection and the Ctrl clicks add to it; without the modifier
    // each click would replace the row before.
    tikla(3, {});
    tikla(2, Qt::ControlModifier);
    tikla(0, Qt::ControlModifier);
    QVERIFY(f.BtnSec->isEnabled());
    QTest::keyClick(f.Grid, Qt::Key_Return);
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), int(QDialog::Accepted));
    // Here SecRef is the number of drugs chosen, not a key as in the firm picker; the next test
    // gets 2 for the drugs with REF 1 and 5.
    QCOMPARE(f.SecRef, 3);
    // The dataset has shrunk to the chosen rows and is sorted anew: the two drugs of type 0 by
    // name, then ıSLAK MENDİL of type 1, which stood between them in the search list.
    QCOMPARE(Column(f.QIlac, QStringLiteral("ADI")), (QStringList{"ASPİRİN 100 MG", "PAROL 500 MG", "ıSLAK MENDİL"}));
    // Record numbers count from 0, so the dataset is handed over on its first row.
    QCOMPARE(f.QIlac.RecNo(), 0);
    QCOMPARE(f.SecWide.size(), 3);
    QVERIFY(f.SecWide.contains(QStringLiteral("7770004")));
    // Nothing chosen: none.
    TFormIlacSec g;
    g.show();
    g.BtnBul->click();
    // Whatever selection the search may have left is removed, so that SecExecute really meets an
    // empty one.
    SelectRows(g.Grid, {});
    g.SecExecute();
    QCOMPARE(g.SecRef, 0);
    // Esc after a search: cancelled, nothing handed back.
    TFormIlacSec h;
    QVERIFY(Goster(&h));
    Yaz(h.EditAdi, QString());
    QTest::keyClick(h.EditAdi, Qt::Key_Return);
    h.Grid->setFocus();
    QTest::keyClick(h.Grid, Qt::Key_Escape);
    QVERIFY(!h.isVisible());
    QCOMPARE(h.result(), int(QDialog::Rejected));
    QCOMPARE(h.SecRef, 0);
    QCOMPARE(p.Messages, QStringList());
  }

  // A drug without a barcode and one whose barcode another definition shares: the chosen
  // ones come back, no other.
  void ilacSecimiBarkodsuz()
  {
    // Picking by barcode would fail both ways here: drug 5 has none and would be lost, while drug
    // 6 shares 8690001 with drug 1 and would come along unasked.
    Exec(QStringLiteral("INSERT INTO TBL_ILAC_TANIM (REF, GRUP_KODU, BARKOD, ADI, BIRIM, SATIS_FIYATI, TIP) VALUES "
                        "(5, 'SRF', NULL, 'GAZLI BEZ', 'PAKET', 2, 1), (6, 'AGR', '8690001', 'PAROL 500 MG 30 TB', 'KUTU', 20, 0)"));
    // A failing QVERIFY or QCOMPARE returns from the function at once, so the clean-up hangs on a
    // guard instead of a last line. Being declared before the dialog, it runs after the dialog is
    // destroyed.
    const auto geri = qScopeGuard([this] { Exec(QStringLiteral("DELETE FROM TBL_ILAC_TANIM WHERE REF IN (5, 6)")); });
    TFakePrompter p;
    TFormIlacSec f;
    QVERIFY(Goster(&f));
    Yaz(f.EditAdi, QString());
    QTest::keyClick(f.EditAdi, Qt::Key_Return);
    const QStringList adlar = Column(f.QIlac, QStringLiteral("ADI"));
    const int adi = f.QIlac.FindField(QStringLiteral("ADI"));
    // Finds the row by its name, as the two added drugs shift the positions. indexOf compares
    // whole strings, so PAROL 500 MG does not hit PAROL 500 MG 30 TB.
    const auto tikla = [&](const QString& ad, Qt::KeyboardModifiers m) {
      QTest::mouseClick(f.Grid->viewport(), Qt::LeftButton, m,
                        f.Grid->visualRect(f.Grid->model()->index(int(adlar.indexOf(ad)), adi)).center());
    };
    tikla(QStringLiteral("GAZLI BEZ"), {});
    tikla(QStringLiteral("PAROL 500 MG"), Qt::ControlModifier);
    QTest::keyClick(f.Grid, Qt::Key_Return);
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QCOMPARE(f.SecRef, 2);
    QCOMPARE(Column(f.QIlac, QStringLiteral("REF")), (QStringList{"1", "5"}));
    // Two drugs chosen but one barcode: a drug without one adds no entry, so the size of SecWide
    // cannot serve as the count of the chosen.
    QCOMPARE(f.SecWide, QStringList{QStringLiteral("8690001")});
  }

  void hastaBul_data()
  {
    // The invoice kind decides which social securities qualify: by the messages below, 1 and 5 for
    // kind 7, and 2, 3 and 4 for kind 6.
    QTest::addColumn<int>("turu");
    QTest::addColumn<QString>("dosya");
    QTest::addColumn<QString>("adi");
    QTest::addColumn<QString>("protokol");
    QTest::addColumn<QStringList>("bulunan");  // admissions
    QTest::addColumn<QString>("mesaj");
    // The first line of every not-found prompt. The cases below append one line for each admission
    // that matched the criteria but cannot be invoiced here, giving its reason.
    const QString yok = QStringLiteral("error: Girilen kriterde kayıt bulunamadı..");
    // 201 has an invoice and 202 is not closed: never listed.
    QTest::newRow("kind 7") << 7 << ""
                            << ""
                            << "" << QStringList{"200"} << "";
    QTest::newRow("kind 6") << 6 << ""
                            << ""
                            << "" << QStringList{"203"} << "";
    QTest::newRow("kind 5") << 5 << ""
                            << ""
                            << "" << QStringList{"204"} << "";
    QTest::newRow("name in lower case") << 7 << ""
                                        << "ayşe"
                                        << "" << QStringList{"200"} << "";
    // The file number is the patient's REF. Patient 101 has admissions 202, 203 and 204, of which
    // 203 alone is closed and carries a social security of kind 6.
    QTest::newRow("file number") << 6 << "101"
                                 << ""
                                 << "" << QStringList{"203"} << "";
    QTest::newRow("protocol of an invoiced admission")
        << 7 << ""
        << ""
        << "201" << QStringList{} << yok + "\n201 numaralı protokol faturalanmış (Fatura No 00000001).";
    QTest::newRow("protocol of an open admission")
        << 7 << ""
        << ""
        << "202" << QStringList{} << yok + "\n202 numaralı protokol açık: yalnız kapatılmış protokoller "
                                           "faturalanır. Önce protokolü kapatın.";
    QTest::newRow("protocol of another kind's social security")
        << 7 << ""
        << ""
        << "203" << QStringList{}
        << yok + "\n203 numaralı protokolün sosyal güvencesi (ÜCRETLİ) bu faturaya gelmez; bu faturaya 1 ve 5 "
                 "numaralı sosyal güvencelerin protokolleri gelir.";
    // Each of the patient's three admissions gets its own line, in REF order: 202 has the right
    // social security but is open, while 203 and 204 are closed but belong to other kinds.
    QTest::newRow("patient whose admissions are open or elsewhere")
        << 7 << "101"
        << ""
        << "" << QStringList{}
        << yok + "\n202 numaralı protokol açık: yalnız kapatılmış protokoller faturalanır. Önce protokolü kapatın.\n"
                 "203 numaralı protokolün sosyal güvencesi (ÜCRETLİ) bu faturaya gelmez; bu faturaya 1 ve 5 numaralı sosyal "
                 "güvencelerin protokolleri gelir.\n204 numaralı protokolün sosyal güvencesi (ÖZEL SİGORTA) bu faturaya gelmez; bu "
                 "faturaya 1 ve 5 numaralı sosyal güvencelerin protokolleri gelir.";
    // No admission has this number, so there is no reason to add and the first line stands alone.
    QTest::newRow("protocol that is no admission") << 7 << ""
                                                   << ""
                                                   << "999" << QStringList{} << yok;
    // The bad number is reported instead of the not-found text, not in addition to it.
    QTest::newRow("file number that is no number") << 7 << "12a"
                                                   << ""
                                                   << "" << QStringList{}
                                                   << "error: \"Dosya No\" alanına geçerli bir sayı yazın.";
  }
  void hastaBul()
  {
    QFETCH(int, turu);
    QFETCH(QString, dosya);
    QFETCH(QString, adi);
    QFETCH(QString, protokol);
    QFETCH(QStringList, bulunan);
    QFETCH(QString, mesaj);
    TFakePrompter p;
    TFormHastaBireyselFat f;
    // Set before the dialog is shown, since the window title and the admissions that qualify both
    // depend on it.
    f.Turu = turu;
    QVERIFY(Goster(&f));
    QCOMPARE(f.windowTitle(), SabitAck(SabitTurFaturaTuru, turu));
    QVERIFY(!f.BtnSec->isEnabled());
    // The boxes typed; Enter in the last one searches.
    Yaz(f.EditDosyaNo, dosya);
    Yaz(f.EditAdi, adi);
    Yaz(f.EditProtokolNo, protokol);
    QTest::keyClick(f.EditProtokolNo, Qt::Key_Return);
    QCOMPARE(p.Messages, mesaj.isEmpty() ? QStringList{} : QStringList{mesaj});
    // A dataset that was not opened counts as an empty result, so a refused search and a fruitless
    // one are compared alike.
    QCOMPARE(f.QHasta.Active() ? Column(f.QHasta, QStringLiteral("REF")) : QStringList{}, bulunan);
    QCOMPARE(f.BtnSec->isEnabled(), !bulunan.isEmpty());
    if (!bulunan.isEmpty()) {
      // The one row found is taken by that Enter at once.
      QTRY_VERIFY(!f.isVisible());
      QCOMPARE(f.SecRef, bulunan.first().toInt());
      QCOMPARE(f.result(), int(QDialog::Accepted));
    } else {
      // Lets pending events run first; a close still waiting in the queue would otherwise go
      // unnoticed and the check would pass too early.
      QCoreApplication::processEvents();
      QVERIFY(f.isVisible());
    }
  }

  // Two admissions found by a typed name: the second taken by the arrow and Enter, or by a
  // double click; Esc and "Kapat" give up and leave the caller's value.
  void hastaSecimi_data()
  {
    QTest::addColumn<QString>("nasil");
    QTest::addColumn<int>("secilen");
    QTest::newRow("arrow and Enter") << "Enter" << 204;
    QTest::newRow("double click") << "cift" << 204;
    QTest::newRow("Esc") << "Esc" << 0;
    QTest::newRow("Kapat") << "Kapat" << 0;
  }
  void hastaSecimi()
  {
    QFETCH(QString, nasil);
    QFETCH(int, secilen);
    // Gives kind 5 a second admission of the same patient, so that a search finds 203 and 204 and
    // the picker cannot take a lone row by itself. Admission 202 is also his but stays out, being
    // open.
    Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET SOS_GUV_REF = 7 WHERE REF = 203"));
    const auto geri = qScopeGuard([this] { Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET SOS_GUV_REF = 3 WHERE REF = 203")); });
    TFakePrompter p;
    TFormHastaBireyselFat f;
    f.Turu = 5;
    f.SecRef = 0;
    QVERIFY(Goster(&f));
    Yaz(f.EditAdi, QStringLiteral("ali"));
    QTest::keyClick(f.EditAdi, Qt::Key_Return);
    QCOMPARE(Column(f.QHasta, QStringLiteral("REF")), (QStringList{"203", "204"}));
    // Two found: that Enter went on into the rows, on the first one.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.Grid));
    QVERIFY(f.isVisible());
    // From 203 on the first row to 204 on the second. The cancelling cases make this move too, so
    // they give up with a row current.
    QTest::keyClick(f.Grid, Qt::Key_Down);
    if (nasil == QLatin1String("Enter"))
      QTest::keyClick(f.Grid, Qt::Key_Return);
    else if (nasil == QLatin1String("cift"))
      Cift(f.Grid, 1, f.QHasta.FindField(QStringLiteral("ADI")));
    else if (nasil == QLatin1String("Esc"))
      QTest::keyClick(f.Grid, Qt::Key_Escape);
    else
      QTest::mouseClick(f.BtnKapat, Qt::LeftButton);
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), int(secilen ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(f.SecRef, secilen);
    QCOMPARE(p.Messages, QStringList());
  }

  // A centre whose social securities miss the kind's keys is told which keys and where they are made.
  void hastaBulNamesTheMissingKeys()
  {
    // Key 3 is the one key of kind 6 that the test data defines, so moving it to 30 leaves none of
    // 2, 3 and 4.
    Exec(QStringLiteral("UPDATE TBL_SOSYAL_GUVENCE SET REF = 30 WHERE REF = 3"));
    TFakePrompter p;
    {
      TFormHastaBireyselFat f;
      f.Turu = 6;
      f.show();
      f.EditProtokolNo->setText(QStringLiteral("999"));
      f.BtnBul->click();
    }
    // Put back before the comparison, because a failing QCOMPARE would leave the function and the
    // later tests with the wrong key. The block above has already destroyed the dialog.
    Exec(QStringLiteral("UPDATE TBL_SOSYAL_GUVENCE SET REF = 3 WHERE REF = 30"));
    QCOMPARE(p.Messages,
             QStringList{QStringLiteral("error: Girilen kriterde kayıt bulunamadı..\nBu faturaya 2, 3 ve 4 numaralı sosyal "
                                        "güvencelerin protokolleri gelir; bu numaralarda tanımlı sosyal güvence yok. Sosyal "
                                        "güvenceler \"Tanımlar › Sosyal Güvence Tanımları\" menüsünden, numaraları sırayla "
                                        "verilerek tanımlanır.")});
  }

  void icdBul()
  {
    TFakePrompter p;
    // Kept outside the inner block because the name is needed once more after the dialog is gone.
    QString tablo;
    {
      TFormICDSecG f;
      tablo = f.ICDTableName;
      QVERIFY(tablo.contains(QStringLiteral("ICDMEM"), Qt::CaseInsensitive));
      f.show();
      QCOMPARE(f.QICD.RecordCount(), 4);
      // No criterion: refused, the list as it was.
      f.BtnBul->click();
      QCOMPARE(p.Messages, QStringList{QStringLiteral("error: Arama kriteri belirtmediniz..")});
      QCOMPARE(f.QICD.RecordCount(), 4);
      // The code's beginning compares exactly: J0 finds J00 and J06.9, not j00.
      QTest::mouseClick(f.EditKodu, Qt::LeftButton);
      QTest::keyClicks(f.EditKodu, QStringLiteral("J0"));
      QTest::mouseClick(f.BtnBul, Qt::LeftButton);
      QCOMPARE(Column(f.QICD, QStringLiteral("KOD")), (QStringList{"J00", "J06.9"}));
      QCOMPARE(Column(f.QICD, QStringLiteral("GRP_KOD")), (QStringList{"J00-J06", "J00-J06"}));
      QTest::mouseClick(f.EditKodu, Qt::LeftButton);
      // Empties the code box so that the next search rests on the description alone; J0 left there
      // would narrow it as well.
      QTest::keyClick(f.EditKodu, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(f.EditKodu, Qt::Key_Delete);
      QTest::mouseClick(f.EditAciklama, Qt::LeftButton);
      QVERIFY(EtkinPencere(&f));
      // Both J codes in the group have a description beginning with Akut, and the ü is what
      // separates J06.9 from J00.
      TypeText(f.EditAciklama, QStringLiteral("Akut ü"));
      // Enter in a filter box searches; the default "&Aktar" would take the empty marks.
      QTest::keyClick(f.EditAciklama, Qt::Key_Return);
      QCOMPARE(Column(f.QICD, QStringLiteral("KOD")), QStringList{"J06.9"});
      QVERIFY(f.isVisible());
      QCOMPARE(f.result(), 0);
      // Shows that the table exists while the dialog lives, without which the check after the
      // block would prove nothing. A table name cannot be a bound parameter, so it is joined into
      // the text.
      QVERIFY(QSqlQuery(m_dm->AppConnection.Exec(QStringLiteral("SELECT 1 FROM ") + tablo)).next());
    }
    // The work table goes with the screen.
    QVERIFY(Value(QStringLiteral("SELECT to_regclass(?)::text"), {tablo}).isNull());
  }

  void icdAktar()
  {
    TFormICDSecG f;
    f.show();
    // Nothing marked: two empty texts, OK.
    f.BtnAktar->click();
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QCOMPARE(f.SecilenRefler, QString());
    QCOMPARE(f.SecilenKodlar, QString());
    // K29 and J00 marked (J06.9 marked and unmarked again): the table's order.
    f.setResult(0);
    // Fixes the row numbers for the double clicks: 1 is J00, 2 is J06.9 and 3 is K29.
    QCOMPARE(Column(f.QICD, QStringLiteral("KOD")), (QStringList{"j00", "J00", "J06.9", "K29"}));
    // Marked by double clicks on their rows.
    const auto cift = [&f](int satir) {
      const QModelIndex i = f.Grid->model()->index(satir, f.QICD.FindField(QStringLiteral("KOD")));
      const QPoint yer = f.Grid->visualRect(i).center();
      QTest::mouseClick(f.Grid->viewport(), Qt::LeftButton, {}, yer);
      QTest::mouseDClick(f.Grid->viewport(), Qt::LeftButton, {}, yer);
    };
    // A double click toggles the mark, so the second one on row 2 takes J06.9 out again. K29 is
    // marked before J00 to show that the order of marking does not reach the result.
    for (int satir : {3, 1, 2, 2})
      cift(satir);
    // The ticked box counts as a criterion by itself: both text boxes are empty, and icdBul shows
    // that a search with nothing set is refused.
    f.CheckSecili->setChecked(true);
    f.BtnBul->click();
    QCOMPARE(Column(f.QICD, QStringLiteral("KOD")), (QStringList{"J00", "K29"}));
    f.BtnAktar->click();
    // The two texts run in parallel: 10 is the REF of J00 and 13 that of K29, position by
    // position.
    QCOMPARE(f.SecilenRefler, QStringLiteral("10,13"));
    QCOMPARE(f.SecilenKodlar, QStringLiteral("J00,K29"));
    QCOMPARE(f.QICD.RecordCount(), 4);  // the filter dropped
    // "Temizle" unmarks every row and clears the results.
    f.BtnTemizle->click();
    QVERIFY(f.SecilenRefler.isEmpty());
    QVERIFY(!f.CheckSecili->isChecked());
    // Asked of the work table itself, where the marks are kept in SEC with 0 for unmarked, so a
    // mark on a row the grid does not show would be found too.
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM ") + f.ICDTableName + QStringLiteral(" WHERE SEC <> 0")).toInt(), 0);
  }
};

// Supplies main with a QApplication and runs the slots. The moc include after it is needed because
// the Q_OBJECT class is declared in a .cpp file; without it the meta-object code would be missing
// at link time.
QTEST_MAIN(TestFaturaPickers)
#include "test_faturapickers.moc"
