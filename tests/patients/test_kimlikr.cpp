// The patient registry reports: the filters as one table (bound lists, features in one
// statement, an ordinary user's branch), a free condition that cannot write, one patient's
// card by name as the patient list prints it, both designs rendered to PDF, and the screen
// walked by keys to its printed list.
#include "KorBars.h"
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "KimlikR.h"
#include "KorError.h"
#include "KorFillers.h"
#include "OnModal.h"
#include "PdfYazici.h"
#include "ReportM.h"
#include "ScreenRegistry.h"
#include "RaporTestSupport.h"
#include "TestSql.h"
#include "TestDatabase.h"
#include "Tuslar.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Most tests build a fresh form on the stack and drive its public fields, then judge it either by
// the REF values its query returns (Satirlar) or by the text of the rendered PDF (Pdf). Two tests
// create the form through the screen registry instead. All share the rows inserted once in
// initTestCase, so a changed seed row can shift the expected results of several tests.
class TestKimlikR : public QObject, TTestSql {
  Q_OBJECT
  TRaporTestOrtami m_o;
  // Holds every PDF the tests write and is deleted with the object, so each report needs a file
  // name of its own: 407, 408 and yurume.pdf.
  QTemporaryDir m_dir;

  // Runs the form's own query and returns the REF values in the order the query gives them. An
  // EKorError becomes a one-element list starting with "HATA ", so a failing statement shows its
  // message in the comparison and can't pass for an empty result.
  QStringList Satirlar(TFormKimlikR& r)
  {
    QStringList l;
    try {
      r.SorguHazirla();
      r.QKimlik.Open();
      for (r.QKimlik.First(); !r.QKimlik.Eof(); r.QKimlik.Next())
        l << r.QKimlik.FieldByName(QStringLiteral("REF")).AsString();
      r.QKimlik.Close();
    } catch (const EKorError& e) {
      return {QStringLiteral("HATA ") + e.Message()};
    }
    return l;
  }
  QString Pdf(TKorReport* rapor, const QString& ad) { return RaporPdfMetni(rapor, m_dir.path(), ad); }
  // Selects by stored value, not by caption. A value that is not in the combo gives index -1,
  // which clears the selection without failing here; the mistake shows only in the rows returned.
  static void Sec(QComboBox* c, int deger) { c->setCurrentIndex(c->findData(deger, KorValueRole)); }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    // A skip inside initTestCase skips every test of the class, so a machine without pdftotext
    // reports a skip and not a row of failures.
    if (!m_o.Kur(m_dir, m_dm))
      QSKIP("pdftotext is missing (poppler-utils)");
    Exec(QStringLiteral("INSERT INTO TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO) VALUES (1, 'SGK', 1), (2, 'ÖZEL', 2)"));
    Exec(QStringLiteral("INSERT INTO TBL_KURUM_ALT (REF, KOD, ACK) VALUES (1, 'M', 'MERKEZ'), (2, 'S', 'ŞUBE')"));
    // A patient row stores only its unit; the branch hangs on the unit through ALT_KURUM_REF.
    // Branch 2 therefore reaches patient 2 by way of unit 6.
    Exec(QStringLiteral("INSERT INTO TBL_KURUM_BRM (REF, ALT_KURUM_REF, KOD, ACK) VALUES (5, 1, 'MH', 'MUHASEBE'), "
                        "(6, 2, 'ST', 'SATIŞ')"));
    // Patient 4 has a name and nothing else. The NULLs must drop out of the blood group, security,
    // branch and unit filters, yet the row must stay in the unfiltered list.
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI, TCKIMLIK, SICIL_KODU, BIRIM_REF, KANGRUP, SOS_GUV_REF, CEPTEL) VALUES "
                        "(1, 'AYŞE', 'KAYA', '11111111111', 'S1', 5, 1, 1, '5551112233'), "
                        "(2, 'BORA', 'ŞEN', '22222222222', 'S2', 6, 2, 2, NULL), "
                        "(3, 'CAN', 'ÖZ', '33333333333', 'S3', 5, 2, 1, NULL), (4, 'DENİZ', 'AK', NULL, NULL, NULL, NULL, NULL, NULL)"));
    Exec(QStringLiteral("INSERT INTO TBL_OZELLIK (REF, TIP, SIRA, ACK, DEGER_TIP) VALUES "
                        "(1, 1, 1, 'ENGEL ORANI', 1), (2, 1, 2, 'SİGARA', 2), (3, 1, 3, 'MESLEK NOTU', 3)"));
    // KART_REF is the patient. Patient 1 holds a stored 0 for the numeric feature, which differs
    // from having no such row at all, as with patients 3 and 4. The text feature keeps DEGER NULL
    // and its value in DEGER_ACK.
    Exec(QStringLiteral("INSERT INTO TBL_OZELLIKLER (REF, OZELLIK_REF, DEGER_TIP, KART_TIP, KART_REF, SIRA, ACK, DEGER, DEGER_ACK) VALUES "
                        "(1, 1, 1, 1, 1, 1, 'ENGEL ORANI', 0, '0'), (2, 1, 1, 1, 2, 1, 'ENGEL ORANI', 40, '40'), "
                        "(3, 2, 2, 1, 1, 2, 'SİGARA', 1, 'Evet'), (4, 2, 2, 1, 3, 2, 'SİGARA', 0, 'Hayır'), "
                        "(5, 3, 3, 1, 2, 3, 'MESLEK NOTU', NULL, 'KAYNAK')"));
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, ADISOYADI) VALUES (5, 0, 'DR. ZEKİ')"));
    Exec(QStringLiteral("INSERT INTO TBL_BOLUM (REF, ACK) VALUES (1, 'REVİR')"));
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, GEL_NEDEN, DOKTOR_REF, BOLUM_REF, ICD_KODLARI, SIKAYET) VALUES "
                        "(1, 1, '2026-11-02 09:00', 1, 5, 1, 'Z10', 'GİRİŞ'), (2, 2, '2026-11-03 09:00', 0, 5, 1, NULL, NULL)"));
    // Both services belong to patient 1's visit and differ in HIZMET_SINIF: the card must print
    // the one with 1 and leave out the one with 0.
    Exec(QStringLiteral("INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_SINIF, HIZMET_KOD, HIZMET_ACK, LAB_SONUC) VALUES "
                        "(1, 1, '2026-11-02 09:10', 1, 'L1', 'HEMOGRAM', '13,5'), (2, 1, '2026-11-02 09:10', 0, 'M1', 'MUAYENE', NULL)"));
  }

  // Qt calls this before every test and every data row, which undoes the ordinary user that
  // ordinaryUser leaves behind in the global CurrentUser.
  void init()
  {
    CurrentUser.UserType = 2;
    CurrentUser.SubeRef = 0;
  }

  // "what" picks the control to set and "values" is read according to it: a list of tags for the
  // check lists, one value for a combo, the free condition or the patient, and the feature's REF
  // followed by its value or its two bounds.
  void filters_data()
  {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QStringList>("refs");
    QTest::newRow("everyone") << "" << QVariantList{} << QStringList{"1", "2", "3", "4"};
    // Unchecking everything must find nobody, unlike the first row, where the lists are left as
    // the form set them and all four patients come back.
    QTest::newRow("blood groups: none checked, the -100 list") << "kan" << QVariantList{} << QStringList{};
    QTest::newRow("blood group 2") << "kan" << QVariantList{2} << QStringList{"2", "3"};
    QTest::newRow("social security") << "sg" << QVariantList{2} << QStringList{"2"};
    QTest::newRow("branch") << "sube" << QVariantList{2} << QStringList{"2"};
    QTest::newRow("unit") << "kurum" << QVariantList{5} << QStringList{"1", "3"};
    // Zero is a real bound here: patient 1's stored 0 matches and patient 2's 40 does not. Code
    // that took 0 for "not filled in" would fail this row.
    QTest::newRow("feature range 0 to 0") << "ozellik" << QVariantList{1, 0, 0} << QStringList{"1"};
    QTest::newRow("feature range 10 to 50") << "ozellik" << QVariantList{1, 10, 50} << QStringList{"2"};
    QTest::newRow("feature yes") << "ozellik" << QVariantList{2, 1} << QStringList{"1"};
    QTest::newRow("feature no") << "ozellik" << QVariantList{2, 0} << QStringList{"3"};
    // -1 accepts either answer but still asks for one: patients 1 (yes) and 3 (no) match, while 2
    // and 4 have no row for this feature.
    QTest::newRow("feature yes or no") << "ozellik" << QVariantList{2, -1} << QStringList{"1", "3"};
    QTest::newRow("feature text") << "ozellik" << QVariantList{3, QStringLiteral("KAYNAK")} << QStringList{"2"};
    // The apostrophe must arrive as part of the value. If it ended a quoted string, the statement
    // would fail and the list would hold a "HATA " entry instead of being empty.
    QTest::newRow("feature text that no one has") << "ozellik" << QVariantList{3, QStringLiteral("X'Y")} << QStringList{};
    QTest::newRow("free condition") << "ozel" << QVariantList{QStringLiteral("TBL_KIMLIK.SICIL_KODU = 'S3'")}
                                    << QStringList{"3"};
    QTest::newRow("one patient") << "dosya" << QVariantList{2} << QStringList{"2"};
  }
  void filters()
  {
    QFETCH(QString, what);
    QFETCH(QVariantList, values);
    QFETCH(QStringList, refs);
    TFormKimlikR r;
    if (what == QLatin1String("kan") || what == QLatin1String("sg")) {
      QListWidget* l = what == QLatin1String("kan") ? r.EditKanGrubu : r.EditSosyalGuvence;
      // Row 0 is the "Tamamı" entry, not a value to filter by, so it is cleared on its own and the
      // loop starts at 1.
      l->item(0)->setCheckState(Qt::Unchecked);
      for (int i = 1; i < l->count(); ++i)
        l->item(i)->setCheckState(values.contains(l->item(i)->data(KorTagRole)) ? Qt::Checked : Qt::Unchecked);
    } else if (what == QLatin1String("sube"))
      Sec(r.EditSube, values[0].toInt());
    else if (what == QLatin1String("kurum"))
      Sec(r.EditKurum, values[0].toInt());
    else if (what == QLatin1String("ozellik")) {
      Sec(r.EditOzellik1, values[0].toInt());
      // One number serves as both the feature's REF and its expected value type, because the
      // seeded features 1, 2 and 3 have DEGER_TIP 1, 2 and 3. A new feature whose REF and type
      // differ would need its own column in the table.
      QCOMPARE(r.OzellikDegerTipi(), values[0].toInt());
      if (values[0].toInt() == 1) {
        r.EditDegerSayisal1->setValue(values[1].toDouble());
        r.EditDegerSayisal2->setValue(values[2].toDouble());
      } else if (values[0].toInt() == 2)
        r.EditDegerEvetHayir->setCurrentIndex(r.EditDegerEvetHayir->findData(values[1].toInt()));
      else
        r.EditDegerMetin->setText(values[1].toString());
    } else if (what == QLatin1String("ozel"))
      r.EditOzelSart->setText(values[0].toString());
    else if (what == QLatin1String("dosya"))
      r.DosyaNo = values[0].toInt();
    // The comparison includes order, so the expected REFs must be listed as the default sorting
    // returns them.
    QCOMPARE(Satirlar(r), refs);
  }

  // An ordinary user: his branch fixed, its units only, no free condition.
  void ordinaryUser()
  {
    // The user is set before the form is built, because the checks below expect the branch and the
    // disabled fields to be in place straight after construction.
    CurrentUser.UserType = 1;
    CurrentUser.SubeRef = 1;
    TFormKimlikR r;
    QVERIFY(!r.EditSube->isEnabled());
    QCOMPARE(r.EditSube->currentData(KorValueRole).toInt(), 1);
    QCOMPARE(r.EditKurum->count(), 2);  // "<Tamamı>" and the branch's one unit
    QCOMPARE(r.EditKurum->itemText(1), QStringLiteral("MUHASEBE"));
    QVERIFY(!r.EditOzelSart->isEnabled());
    // setText also works on a disabled field, so the text is there although nobody could type it.
    // The result must still be patients 1 and 3 of unit 5; an applied OR that widened the filter
    // would bring in 2 or 4.
    r.EditOzelSart->setText(QStringLiteral("1 = 1 OR 1 = 1"));
    QCOMPARE(Satirlar(r), (QStringList{"1", "3"}));
  }

  void freeConditionCannotWrite()
  {
    TFormKimlikR r;
    // The text closes two brackets, adds a second statement and opens two again, so that it would
    // balance if pasted into a bracketed condition.
    r.EditOzelSart->setText(QStringLiteral("1 = 1)); UPDATE TBL_KIMLIK SET ADI = 'X' WHERE ((1 = 1"));
    TFakePrompter p;
    QVERIFY(!r.RaporHazirla());
    QVERIFY(p.Last().startsWith(QStringLiteral("error: ")));
    // Counts in the table itself, since a refused report alone would not prove that the UPDATE
    // never ran.
    QCOMPARE(m_dm->AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM TBL_KIMLIK WHERE ADI = 'X'")).toInt(), 0);
  }

  // A typed condition runs under the reading role: credential columns stay out of its
  // reach, and a server error reaches the user without the value it quoted.
  void freeConditionCannotReadCredentials_data()
  {
    QTest::addColumn<QString>("kosul");
    QTest::addColumn<bool>("acilir");
    QTest::newRow("login hash") << "EXISTS (SELECT 1 FROM TBL_PERSONEL WHERE LOGIN_SIFRE LIKE 'pbkdf2%')" << false;
    QTest::newRow("hash cast into the message") << "CAST((SELECT MAX(LOGIN_SIFRE) FROM TBL_PERSONEL) AS integer) = 1" << false;
    QTest::newRow("e-prescription password") << "(SELECT MAX(ERECETE_SIFRE) FROM TBL_PERSONEL) IS NOT NULL" << false;
    QTest::newRow("facility password") << "EXISTS (SELECT MEDULA_PASSWORD FROM TBL_PARAM)" << false;
    QTest::newRow("whole staff row") << "EXISTS (SELECT * FROM TBL_PERSONEL)" << false;
    // The list may read this column, but the cast fails on a name, and such an error would
    // normally quote it; hence "AYŞE" among the forbidden strings of the test.
    QTest::newRow("a patient's name cast") << "CAST(TBL_KIMLIK.ADI AS integer) = 1" << false;
    // A subquery is outside a condition's grammar, whatever it reads.
    QTest::newRow("a subquery on a readable column") << "EXISTS (SELECT 1 FROM TBL_PERSONEL WHERE ADISOYADI = 'DR. ZEKİ')" << false;
    // The one row that must succeed: it shows that the others are refused for what they contain,
    // not because every condition is.
    QTest::newRow("the list's own column") << "TBL_KIMLIK.ADI LIKE 'AY%'" << true;
  }
  void freeConditionCannotReadCredentials()
  {
    QFETCH(QString, kosul);
    QFETCH(bool, acilir);
    // Puts recognisable values into the columns. With NULLs there the cast would have nothing to
    // quote, and the search for leaked text would prove nothing.
    Exec(QStringLiteral("UPDATE TBL_PERSONEL SET LOGIN_SIFRE = 'pbkdf2$gizli-ozet', ERECETE_SIFRE = 'recete-sifresi' WHERE REF = 5"));
    TFormKimlikR r;
    r.EditOzelSart->setText(kosul);
    TFakePrompter p;
    QCOMPARE(r.RaporHazirla() != nullptr, acilir);
    for (const char* secret : {"gizli-ozet", "recete-sifresi", "AYŞE"})
      QVERIFY2(!p.Last().contains(QString::fromUtf8(secret)), qPrintable(p.Last()));
    if (!acilir)
      QVERIFY2(p.Last().startsWith(QStringLiteral("error: ")), qPrintable(p.Last()));
  }

  void listReport()
  {
    TFormKimlikR r;
    TFakePrompter p;
    const QString t = Pdf(r.RaporHazirla(), QStringLiteral("407"));
    // On failure the message carries the missing string, the whole text of the PDF and the last
    // prompt, so a report that was refused can be told from one that lacks a field.
    for (const char* s : {"DENEME TIP MERKEZİ", "Sicil Bilgileri Listesi", "Adı, Soyadı", "Kurum / Müdürlük", "AYŞE KAYA",
                          "DENİZ AK", "5551112233 /", "MUHASEBE", "sayfanın 1. sayfası"})
      QVERIFY2(t.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + QStringLiteral("\n") + t + p.Last()));
  }

  // The registered screen walked by keys: the social securities' "Tamamı" unchecked and one
  // security checked with Space, the order chosen by typing, Ctrl+P, and the preview's
  // "Yazdır" clicked: the printed list holds the patients of that security in that order.
  void walkedByKeys()
  {
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormKimlikR"), nullptr));
    auto* r = qobject_cast<TFormKimlikR*>(w.get());
    QVERIFY(r);
    r->show();
    // Keyboard focus takes effect only in an active window, so this must hold before the setFocus
    // calls below.
    QVERIFY(EtkinPencere(r));
    TFakePrompter p;
    QListWidget* l = r->EditSosyalGuvence;
    l->setFocus();
    // Space toggles the current row, so the walk needs a known start: row 0 first, then Down to
    // row 1.
    l->setCurrentRow(0);
    QTest::keyClick(l, Qt::Key_Space);  // "Tamamı" off
    QTest::keyClick(l, Qt::Key_Down);
    QTest::keyClick(l, Qt::Key_Space);  // the first security, SGK
    QCOMPARE(l->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(l->item(1)->text(), QStringLiteral("SGK"));
    QCOMPARE(l->item(1)->checkState(), Qt::Checked);
    r->EditSiralama->setFocus();
    TypeText(r->EditSiralama, QStringLiteral("Soyadı, Adı"));
    QCOMPARE(r->EditSiralama->currentIndex(), 1);
    QStringList istenen;
    const QString pdf = m_dir.filePath(QStringLiteral("yurume.pdf"));
    PdfYaziciKur(istenen, [pdf] { return pdf; });
    // The chooser is global. The guard resets it even when a failing check returns from the test
    // early.
    const auto geri = qScopeGuard([] { SetPrinterChooser({}); });
    bool onizleme = false;
    // Must be registered before Ctrl+P, because the preview is modal and holds the key press until
    // it closes. The handler prints, then rejects the dialog to let the test go on; the flag
    // proves that a preview appeared at all.
    OnModal([&](QWidget* m) {
      onizleme = true;
      for (QAbstractButton* b : m->findChildren<QAbstractButton*>())
        if (CaptionTemizle(b->text()) == QStringLiteral("Yazdır")) {
          QTest::mouseClick(b, Qt::LeftButton);
          break;
        }
      static_cast<QDialog*>(m)->reject();
    });
    QTest::keyClick(r, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(onizleme);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
    QProcess t;
    // -layout keeps the text in its place on the page, which the order check below relies on, and
    // "-" sends it to standard output.
    t.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(t.waitForFinished(20000));
    const QString metin = QString::fromUtf8(t.readAllStandardOutput());
    // SGK's patients, by surname: KAYA before ÖZ; ŞEN (another security) and AK (none) left out.
    const qsizetype kaya = metin.indexOf(QStringLiteral("AYŞE KAYA")), oz = metin.indexOf(QStringLiteral("CAN ÖZ"));
    // A name that is not found has index -1, so oz > kaya with kaya at 0 or more also proves that
    // both are present.
    QVERIFY2(kaya >= 0 && oz > kaya, qPrintable(metin));
    QVERIFY(!metin.contains(QStringLiteral("BORA")));
    QVERIFY(!metin.contains(QStringLiteral("DENİZ")));
  }

  // The patient list's "Yazdır": one patient's card, reached by name.
  void cardFromThePatientList()
  {
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormKimlikR"), nullptr));
    QVERIFY(w);
    // The properties are set by name and must be in place before RaporHazirla. setProperty raises
    // no error for an undeclared name, so a renamed property would show only in the printed text.
    w->setProperty("DosyaNo", 1);
    w->setProperty("RaporTuru", 2);
    auto* r = qobject_cast<TFormKimlikR*>(w.get());
    TFakePrompter p;
    const QString t = Pdf(r->RaporHazirla(), QStringLiteral("408"));
    // Values reached through references are checked too: the visit's DOKTOR_REF 5 must print as
    // "DR. ZEKİ", and patient 1's answer to feature 2 as "Evet".
    for (const char* s : {"Sicil Sağlık Kartı - AYŞE KAYA", "SİCİL BİLGİLERİ", "REVİRE GELİŞ", "İşe Giriş Muayenesi",
                          "DR. ZEKİ", "Z10", "GİRİŞ", "TAHLİLLER", "HEMOGRAM", "ÖZELLİKLER", "ENGEL ORANI", "SİGARA", "Evet"})
      QVERIFY2(t.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + QStringLiteral("\n") + t + p.Last()));
    // Patient 2 has a visit and features of his own, so his absence shows that the card is limited
    // to the chosen patient.
    QVERIFY(!t.contains(QStringLiteral("BORA")));
    // The search is case-sensitive, so the "İşe Giriş Muayenesi" expected above does not trip it.
    QVERIFY(!t.contains(QStringLiteral("MUAYENE")));  // not a laboratory line
  }
};

QTEST_MAIN(TestKimlikR)
#include "test_kimlikr.moc"
