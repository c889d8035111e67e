#include "CurrentParam.h"
#include "FakeUser.h"
#include "KotuGirdi.h"
#include "MSVSDetayF.h"
#include "ScreenRegistry.h"
#include "ServicesFixture.h"
#include "SoapStandIn.h"
#include "SkrsCevabi.h"
#include "TestSql.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

namespace {

const QString kSkrsPath = kSkrsStandInPath;
// The KOD of this list's rows in TBL_REGISTRY. codeListsFetchedOnce needs it to pick one list out
// of those the page stores under TIP 103.
const QString kNefropati = QStringLiteral("6338d7a6-20e3-4124-8538-9bf4a08a28c6");
constexpr int kSatir = 96001;

}  // namespace

// The data-set details against an SKRS stand-in: code lists fetched once and kept whole,
// dates and measures as the rows keep them, the ICD choice, copying an earlier row.
class TestMSVSDetayF : public QObject, TTestSql {
  Q_OBJECT
  ServicesFixture::TKeys m_k;
  // Its replies and request log outlive a single test, so init resets both; a reply set inside one
  // test would otherwise reach the next.
  TSoapStandIn m_skrs;


  // The screen as the line's "MSVS Bilgi Paketi Detayı" opens it.
  std::unique_ptr<TFormMSVSDetayF> Ac(int tip, int satir = kSatir)
  {
    auto f = std::make_unique<TFormMSVSDetayF>();
    // The filter finds the detail row by source type 0 and line number. After a save the same call
    // finds the stored row, which is how diabetesSave reads its values back.
    if (!f->KayitDegistir(QStringLiteral("KAYNAK_TIP = 0 and KAYNAK_REF = ") + QString::number(satir), true))
      return nullptr;
    // Type and patient must be known before FormShow, because the page and its code lists are
    // settled during opening.
    f->MsvsTip = tip;
    f->KimlikRef = m_k.Patient;
    // The keys are written into the row by hand so that a new row belongs to this line when it is
    // saved.
    f->QueryF.FieldByName(QStringLiteral("KAYNAK_TIP")).SetValue(0);
    f->QueryF.FieldByName(QStringLiteral("KAYNAK_REF")).SetValue(satir);
    f->FormShow();
    QCoreApplication::processEvents();
    return f;
  }
  // Renders a box as "code=text" entries in display order, so one comparison covers codes, texts
  // and sorting. The unchosen entry has no code and comes out as "=<Seçilmemiş>".
  QStringList Kodlar(QComboBox* c)
  {
    QStringList r;
    for (int i = 0; i < c->count(); ++i)
      r << c->itemData(i).toString() + QLatin1Char('=') + c->itemText(i);
    return r;
  }
  // Counts from the moment init cleared the log, so a test that opens two forms gets the sum of
  // both.
  int Istek() const { return int(m_skrs.Requests().size()); }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QVERIFY(m_skrs.Start());
    CurrentParam.SNet_Skrs3_Service_Url = m_skrs.Url(kSkrsPath);
    m_dm = ListTestDM(QStringLiteral("test_msvsdetayf"));
    m_k = ServicesFixture::Load(*m_dm);
    Exec(QStringLiteral("INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_REF, MIKTAR, MEDULA_DURUM, MSVS_TIP) VALUES "
                        "(96001, 9701, CURRENT_DATE, 9401, 1, 1, 42), (96002, 9703, CURRENT_DATE - 20, 9401, 1, 1, 42)"));
  }

  void init()
  {
    m_skrs.ClearRequests();
    // The codes arrive as 2, 1, 3 with 3 inactive, so a test can tell the reply's order from a
    // sorted one and notice whether 3 was left out.
    m_skrs.Answer(QStringLiteral("SistemKodlari"), SkrsCevabi({{"2", "İKİNCİ", "1"}, {"1", "BİRİNCİ", "1"}, {"3", "PASİF", "0"}}));
    // Lists kept by an earlier test would be read back without a request, and the request counts
    // below would no longer hold.
    Exec(QStringLiteral("DELETE FROM TBL_REGISTRY WHERE TIP = 103"));
    Exec(QStringLiteral("DELETE FROM TBL_MSVS_DETAY"));
  }

  // Fetched once: an inactive code is never offered, the second opening reads the registry.
  void codeListsFetchedOnce()
  {
    TFakePrompter p;
    auto f = Ac(42);
    QCOMPARE(f->PageControl1->currentWidget()->objectName(), QStringLiteral("TabSheet42"));
    const int ilk = Istek();
    QCOMPARE(ilk, 15);  // every list of the page once, the pairs sharing theirs
    auto* c = qobject_cast<QComboBox*>(f->Editor(QStringLiteral("EditNEFROPATI_4")));
    QCOMPARE(Kodlar(c), (QStringList{"=<Seçilmemiş>", "1=BİRİNCİ (1)", "2=İKİNCİ (2)"}));
    // The registry keeps the reply's order in SIRA, code 2 at 0 and code 1 at 1, while the box
    // above shows 1 first. Code 3 is not stored.
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(DEGER_STR2 || '@' || SIRA, ',' ORDER BY SIRA) FROM TBL_REGISTRY WHERE TIP = 103 AND KOD = ?"),
                   {kNefropati})
                 .toString(),
             QStringLiteral("2@0,1@1"));
    // The first form is destroyed before the second opens, so lists held inside a form cannot
    // explain the unchanged request count.
    f.reset();
    auto g = Ac(42, 96002);
    QCOMPARE(Istek(), ilk);
    QCOMPARE(Kodlar(qobject_cast<QComboBox*>(g->Editor(QStringLiteral("EditNEFROPATI_4")))).size(), 3);
    QVERIFY(p.Messages.isEmpty());
  }

  // A list that cannot be kept whole is not kept at all, and is asked for again next time.
  void failedListKeepsNothing_data()
  {
    QTest::addColumn<QByteArray>("cevap");
    QTest::addColumn<QString>("mesaj");
    // The first entry of this reply is valid and the second has a code of 101 digits. Refusing the
    // list has to take the valid entry with it, hence the expected count of 0 in TBL_REGISTRY.
    QTest::newRow("second code too long") << SkrsCevabi({{"1", "bir", "1"}, {QString(101, QLatin1Char('9')), "uzun", "1"}})
                                          << QString();
    QTest::newRow("no AKTIF column") << SkrsCevabi({{"1", "bir"}}, {"KODU", "ADI"})
                                     << "error: 183e952f-4a72-43ff-85ab-793e0e6f892a sistemi içerisinde AKTIF sütunu bulunamadı";
  }
  void failedListKeepsNothing()
  {
    QFETCH(QByteArray, cevap);
    QFETCH(QString, mesaj);
    m_skrs.Answer(QStringLiteral("SistemKodlari"), cevap);
    TFakePrompter p;
    auto f = Ac(41);
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: ")), qPrintable(p.Last()));
    if (!mesaj.isEmpty())
      QCOMPARE(p.Last(), mesaj);
    QCOMPARE(f->result(), 2);  // the screen does not open
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_REGISTRY WHERE TIP = 103")).toInt(), 0);
    // Type 41 asks for one list, so a total of two requests means one for the refused reply and
    // one for this good one. Had the failure been remembered as an empty list, the total would
    // stay at 1.
    m_skrs.Answer(QStringLiteral("SistemKodlari"), SkrsCevabi({{"1", "bir", "1"}}));
    auto g = Ac(41);
    QCOMPARE(Istek(), 2);
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_REGISTRY WHERE TIP = 103")).toInt(), 1);
  }

  // A type without a page ends with the message and result 2 before a code list is requested,
  // hence the request count of 0.
  void unknownTypeCloses()
  {
    TFakePrompter p;
    auto f = Ac(7);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("info: Bu MSVS bilgi paketi için ayrıntı ekranı yoktur!")});
    QCOMPARE(f->result(), 2);
    QCOMPARE(Istek(), 0);
  }

  void dates_data()
  {
    QTest::addColumn<QDate>("gun");
    QTest::addColumn<QString>("kod");
    QTest::addColumn<QString>("sayi");
    // Day numbers take 30 December 1899 as day 0, so 31 December 1899 is 1 and 1 January 2024 is
    // 45292.
    QTest::newRow("new year 2024") << QDate(2024, 1, 1) << "20240101"
                                   << "45292";
    QTest::newRow("the first day") << QDate(1899, 12, 31) << "18991231"
                                   << "1";
  }
  void dates()
  {
    QFETCH(QDate, gun);
    QFETCH(QString, kod);
    QFETCH(QString, sayi);
    QCOMPARE(TFormMSVSDetayF::TarihKodu(gun), kod);
    QCOMPARE(TFormMSVSDetayF::GunSayisi(gun), sayi);
    // The second argument is a date that neither data row expects, so merely handing it back would
    // fail the comparison.
    QCOMPARE(TFormMSVSDetayF::GunSayisindan(sayi, QDate(2000, 1, 1)), gun);
  }

  // An ICD name too long for its column is shortened with "…" where the nurse sees it; the
  // code stays whole and is saved.
  void longIcdNameFits()
  {
    TFakePrompter p;
    const QString uzun = QStringLiteral("ESANSİYEL (PRİMER) HİPERTANSİYON VE BAŞKA YERDE SINIFLANMIŞ KOMPLİKASYONLARI");
    // Stands in for the ICD selection screen: it fills v with number, code and name and returns 1
    // for a choice made, so IcdSecExecute runs on without a dialog waiting for input.
    TPickerRegistry::Register(QStringLiteral("IcdSec"), QStringLiteral("TFormIcdTanimG"), [uzun](QVariant& v, int, const QString&) {
      v = QVariantList{78, QStringLiteral("I10.9"), uzun};
      return 1;
    });
    auto f = Ac(42);
    f->show();
    f->IcdSecExecute(24);
    const QString metin = qobject_cast<QLineEdit*>(f->Editor(QStringLiteral("EditBIRLIKTE_GORULEN_24")))->text();
    // The code is padded to ten characters and followed by " - ", 13 characters together. Of the
    // 50 allowed, 37 are left for the name and its closing "…".
    QVERIFY2(metin.size() <= 50, qPrintable(metin));
    QVERIFY2(metin.startsWith(QStringLiteral("I10.9      - ESANSİYEL")), qPrintable(metin));
    QVERIFY2(metin.endsWith(QChar(0x2026)), qPrintable(metin));
    QTest::mouseClick(f->BtnKaydet, Qt::LeftButton);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
    QCOMPARE(Value(QStringLiteral("SELECT KODU24 FROM TBL_MSVS_DETAY WHERE KAYNAK_TIP = 0 AND KAYNAK_REF = ?"), {kSatir}).toString(),
             QStringLiteral("I10.9"));
    QCOMPARE(Value(QStringLiteral("SELECT ADI24 FROM TBL_MSVS_DETAY WHERE KAYNAK_TIP = 0 AND KAYNAK_REF = ?"), {kSatir}).toString(), metin);
  }

  // A new row shows today; dates and measures typed as the nurse types them (a list chosen
  // by typing its entry, "Kaydet") are written as the rows keep them.
  void diabetesSave()
  {
    TFakePrompter p;
    TPickerRegistry::Register(QStringLiteral("IcdSec"), QStringLiteral("TFormIcdTanimG"), [](QVariant& v, int, const QString&) {
      v = QVariantList{77, QStringLiteral("I10"), QStringLiteral("HİPERTANSİYON")};
      return 1;
    });
    auto f = Ac(42);
    // The expected date comes from the database server, so a test machine with a different clock
    // does not break the comparison.
    const QDate bugun = m_dm->ServerDate().date();
    QCOMPARE(qobject_cast<QDateEdit*>(f->Editor(QStringLiteral("EditTANI_TRH2_1")))->date(), bugun);
    QCOMPARE(qobject_cast<QLineEdit*>(f->Editor(QStringLiteral("EditBEL_CEVRESI_2")))->text(), QStringLiteral("0"));
    f->show();
    KutuyaYaz(f->Editor(QStringLiteral("EditINSULIN_POMPASI_TRH_6")), QStringLiteral("01012024"));
    KutuyaYaz(f->Editor(QStringLiteral("EditKALCA_CEVRESI_3")), QStringLiteral("98"));
    auto* nef = qobject_cast<QComboBox*>(f->Editor(QStringLiteral("EditNEFROPATI_4")));
    nef->setFocus();
    TypeText(nef, QStringLiteral("İKİNCİ"));
    // Compares the code behind the entry: text that was typed without selecting a list entry would
    // not pass.
    QCOMPARE(nef->currentData().toString(), QStringLiteral("2"));
    f->IcdSecExecute(23);
    QCOMPARE(qobject_cast<QLineEdit*>(f->Editor(QStringLiteral("EditBIRLIKTE_GORULEN_23")))->text(),
             QStringLiteral("I10        - HİPERTANSİYON"));
    QTest::mouseClick(f->BtnKaydet, Qt::LeftButton);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
    auto v = [&](const char* alan) {
      return Value(QStringLiteral("SELECT %1 FROM TBL_MSVS_DETAY WHERE KAYNAK_TIP = 0 AND KAYNAK_REF = ?").arg(QLatin1String(alan)), {kSatir});
    };
    QCOMPARE(v("KODU1").toString(), TFormMSVSDetayF::TarihKodu(bugun));
    QCOMPARE(v("ADI1").toString(), TFormMSVSDetayF::GunSayisi(bugun));
    // A measure of 0 keeps its text "0" in ADI2 but gets no code, whereas 98 below is written to
    // both columns.
    QVERIFY(v("KODU2").toString().isEmpty());  // waist 0
    QCOMPARE(v("ADI2").toString(), QStringLiteral("0"));
    QCOMPARE(v("KODU3").toString() + QLatin1Char('/') + v("ADI3").toString(), QStringLiteral("98/98"));
    QCOMPARE(v("KODU4").toString() + QLatin1Char('/') + v("ADI4").toString(), QStringLiteral("2/İKİNCİ (2)"));
    QCOMPARE(v("KODU6").toString() + QLatin1Char('/') + v("ADI6").toString(), QStringLiteral("20240101/45292"));
    QCOMPARE(v("KODU23").toString(), QStringLiteral("I10"));
    QCOMPARE(v("ADI23").toString(), QStringLiteral("I10        - HİPERTANSİYON"));
    QCOMPARE(v("ADI5").toString(), QString());  // nothing chosen
    // Opened again, the row shows what it keeps.
    auto g = Ac(42);
    QCOMPARE(qobject_cast<QDateEdit*>(g->Editor(QStringLiteral("EditINSULIN_POMPASI_TRH_6")))->date(), QDate(2024, 1, 1));
    QCOMPARE(qobject_cast<QLineEdit*>(g->Editor(QStringLiteral("EditKALCA_CEVRESI_3")))->text(), QStringLiteral("98"));
    QCOMPARE(qobject_cast<QComboBox*>(g->Editor(QStringLiteral("EditNEFROPATI_4")))->currentData().toString(), QStringLiteral("2"));
  }

  // Each page writes its columns as its table says.
  void savesByType_data()
  {
    QTest::addColumn<int>("tip");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("deger");
    QTest::addColumn<QString>("beklenen");  // KODUn|ADIn of the column n given
    QTest::addColumn<int>("n");
    QTest::newRow("13 fixed count") << 13 << "Edit_13_CanliBebekSayisi_4"
                                    << "3"
                                    << "3|3" << 4;
    QTest::newRow("13 code list") << 13 << "Edit_13_KanGrubu_2"
                                  << "1"
                                  << "1|BİRİNCİ (1)" << 2;
    QTest::newRow("14 haemoglobin keeps no text") << 14 << "Edit_14_Hemoglobin_4"
                                                  << "13.15"
                                                  << "13.15|" << 4;
    QTest::newRow("14 heart sound unchosen") << 14 << "Edit_14_FetusKalpSesi_2"
                                             << ""
                                             << "|" << 2;
    QTest::newRow("30 address code typed") << 30 << "Edit_30_Adres1Kodu_4"
                                           << "A-17"
                                           << "A-17|A-17" << 4;
    QTest::newRow("30 open address") << 30 << "Edit_30_AcikAdres1_1"
                                     << "Gül Sok. 5"
                                     << "|Gül Sok. 5" << 1;
    QTest::newRow("37 laboratory confirmation") << 37 << "Edit_37_LaboratuarTeyidi_9"
                                                << "POZ"
                                                << "POZ|POZ" << 9;
    // The number ending an editor's name need not be its column: the value of Edit_41_Spirometri_2
    // goes to KODU5 and ADI5 stays empty. The next row saves the same value and checks that KODU1
    // and ADI1 stay empty.
    QTest::newRow("41 spirometry only") << 41 << "Edit_41_Spirometri_2"
                                        << "2"
                                        << "2|" << 5;
    QTest::newRow("41 date not stored") << 41 << "Edit_41_Spirometri_2"
                                        << "2"
                                        << "|" << 1;
    QTest::newRow("47 session length") << 47 << "Edit_47_SeansSuresi_21"
                                       << "240"
                                       << "240|240" << 21;
    QTest::newRow("47 catheter typed") << 47 << "Edit_47_PeritonDiyaliziKacinciKateter_18"
                                       << "3"
                                       << "3|3" << 18;
  }
  void savesByType()
  {
    QFETCH(int, tip);
    QFETCH(QString, editor);
    QFETCH(QString, deger);
    QFETCH(QString, beklenen);
    QFETCH(int, n);
    TFakePrompter p;
    auto f = Ac(tip);
    QWidget* e = f->Editor(editor);
    QVERIFY(e);
    if (auto* c = qobject_cast<QComboBox*>(e)) {
      // An empty deger picks entry 0, the unchosen one. Otherwise the entry is looked up by code,
      // and -1 from findData means the list lacks it.
      const int i = deger.isEmpty() ? 0 : c->findData(deger);
      QVERIFY(i >= 0);
      c->setCurrentIndex(i);
    } else if (auto* l = qobject_cast<QLineEdit*>(e)) {
      l->setFocus();
      // Selecting first makes the typed text replace what the box starts with instead of being
      // added to it.
      l->selectAll();
      TypeText(l, deger);  // Turkish letters too
    }
    QVERIFY2(f->ActionKaydetExecute(), qPrintable(p.Last()));
    // In SQL a NULL joined with || makes the whole result NULL, so both columns go through
    // COALESCE. An expected "2|" therefore accepts NULL as well as an empty ADI.
    QCOMPARE(Value(QStringLiteral("SELECT COALESCE(KODU%1, '') || '|' || COALESCE(ADI%1, '') FROM TBL_MSVS_DETAY WHERE KAYNAK_REF = ?").arg(n),
                   {kSatir})
                 .toString(),
             beklenen);
  }

  // Digits followed by letters are refused rather than read as 85. The message names the box by
  // its label, and the failed save leaves no row.
  void measureNotANumber()
  {
    TFakePrompter p;
    auto f = Ac(42);
    KutuyaYaz(f->Editor(QStringLiteral("EditBEL_CEVRESI_2")), QStringLiteral("85cm"));
    QVERIFY(!f->ActionKaydetExecute());
    QCOMPARE(p.Last(), QStringLiteral("error: \"Bel Çevresi (cm)\" için geçerli bir tam sayı giriniz."));
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_MSVS_DETAY")).toInt(), 0);
  }

  // A list entry whose text does not fit its column, chosen by typing and saved with "Kaydet",
  // is refused naming the box; nothing is stored cut.
  void entryLongerThanItsColumn()
  {
    TFakePrompter p;
    const QString uzun = QStringLiteral("UZUN ") + QString(43, QLatin1Char('X'));  // 48 letters, with " (4)" 52
    // Replaces the reply from init before the form opens, since the lists are fetched during
    // opening.
    m_skrs.Answer(QStringLiteral("SistemKodlari"), SkrsCevabi({{QStringLiteral("4"), uzun, QStringLiteral("1")}, {"1", "BİRİNCİ", "1"}}));
    auto f = Ac(42);
    f->show();
    auto* nef = qobject_cast<QComboBox*>(f->Editor(QStringLiteral("EditNEFROPATI_4")));
    nef->setFocus();
    TypeText(nef, QStringLiteral("UZUN"));
    QCOMPARE(nef->currentData().toString(), QStringLiteral("4"));
    QTest::mouseClick(f->BtnKaydet, Qt::LeftButton);
    // An ICD name is shortened to fit its 50 characters, but a list entry of 52 is refused, and
    // the save as a whole with it.
    QCOMPARE(p.Last(), QStringLiteral("error: 'Nefropati' alanı en çok 50 karakter alabilir; girilen değer 52 karakter."));
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_MSVS_DETAY")).toInt(), 0);
  }

  void copyPrevious()
  {
    TFakePrompter p;
    // Only a row of today: nothing to copy.
    Exec(QStringLiteral("INSERT INTO TBL_MSVS_DETAY (REF, KAYNAK_TIP, KAYNAK_REF, KODU4, ADI4) VALUES (1, 0, 96001, '1', 'BUGÜNKÜ')"));
    auto f = Ac(42, 96003);
    f->ActionEskiyiKopyalaExecute();
    QCOMPARE(p.Last(), QStringLiteral("info: Bu hastanın eski bilgisi yok!"));
    // An earlier line of the patient with the same type is copied, all but its keys.
    Exec(QStringLiteral("INSERT INTO TBL_MSVS_DETAY (REF, KAYNAK_TIP, KAYNAK_REF, KODU4, ADI4) VALUES (2, 0, 96002, '2', 'ESKİ')"));
    f->ActionEskiyiKopyalaExecute();
    QCOMPARE(f->QueryF.FieldByName(QStringLiteral("ADI4")).AsString(), QStringLiteral("ESKİ"));
    QCOMPARE(f->QueryF.FieldByName(QStringLiteral("KAYNAK_REF")).AsInteger(), 96003);
    QCOMPARE(qobject_cast<QComboBox*>(f->Editor(QStringLiteral("EditNEFROPATI_4")))->currentData().toString(), QStringLiteral("2"));
  }
};

// The Q_OBJECT class is defined in this .cpp file, so its moc output has to be included below,
// after the class.
QTEST_MAIN(TestMSVSDetayF)
#include "test_msvsdetayf.moc"
