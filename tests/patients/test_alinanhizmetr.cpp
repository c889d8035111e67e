// The services-performed report: the statement its filters build (the order texts, bound
// values, one invoice per admission, the free condition read-only), and both built-in
// designs rendered to PDF and read back; the registered screen's preview walked by key.
#include "AlinanHizmetR.h"
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "KorMoney.h"
#include "KayitliEkran.h"
#include "KorCrypt.h"
#include "KorError.h"
#include "KorReportPrint.h"
#include "OnModal.h"
#include "ReportM.h"
#include "ReportPreview.h"
#include "ScreenRegistry.h"
#include "RaporTestSupport.h"
#include "TestSql.h"
#include "SmtpStandIn.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QStyle>
#include <QTest>

// Runs the report form against a test database. initTestCase stores two admissions with one
// service line each; the tests then set the form's filters and check the rows, the title, the
// computed VAT or the text of the finished PDF. The form is driven in two ways: SorguHazirla
// builds the statement and the test opens QAlinanHizmet itself, or RaporHazirla hands back a
// report ready for export. The stored rows are shared by the tests, so one that changes them has
// to put them back before the next runs.
class TestAlinanHizmetR : public QObject, TTestSql {
  Q_OBJECT
  TRaporTestOrtami m_o;
  QTemporaryDir m_dir;
  // Read once when the object is made, so the stored rows and the filters use the same day even if
  // midnight passes during the run.
  QDate m_gun = QDate::currentDate().addDays(-2);

  // The first and last day are the same, so a report made here covers exactly one day, and the
  // other filters keep the form's defaults. The form is not shown; the tests work on its boxes
  // directly.
  std::unique_ptr<TFormAlinanHizmetR> Rapor()
  {
    auto r = std::make_unique<TFormAlinanHizmetR>();
    r->EditIlkTrh->setDate(m_gun);
    r->EditSonTrh->setDate(m_gun);
    return r;
  }
  // The rows the filters give: "line key/invoice number", in the statement's order.
  QStringList Satirlar(TFormAlinanHizmetR& r, QString* hata = nullptr)
  {
    TFakePrompter p;
    QStringList l;
    // A refused statement gives the single row "HATA", so a test that expects no rows cannot
    // mistake a failure for an empty result.
    try {
      r.SorguHazirla();
      r.QAlinanHizmet.Open();
      for (r.QAlinanHizmet.First(); !r.QAlinanHizmet.Eof(); r.QAlinanHizmet.Next())
        l << r.QAlinanHizmet.FieldByName(QStringLiteral("REF")).AsString() + QLatin1Char('/') +
                 r.QAlinanHizmet.FieldByName(QStringLiteral("FATURA_NO")).AsString();
      r.QAlinanHizmet.Close();
    } catch (const EKorError& e) {
      if (hata)
        *hata = e.Message();
      return {QStringLiteral("HATA")};
    }
    return l;
  }
  QString Pdf(TKorReport* rapor, const QString& ad, QString* fonts = nullptr)
  {
    return RaporPdfMetni(rapor, m_dir.path(), ad, fonts);
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    // A skip in initTestCase skips the tests of the whole class, including those that make no PDF.
    if (!m_o.Kur(m_dir, m_dm))
      QSKIP("pdftotext is missing (poppler-utils)");
    Exec(QStringLiteral("INSERT INTO TBL_BOLUM (REF, ACK) VALUES (1, 'DAHİLİYE')"));
    Exec(QStringLiteral("INSERT INTO TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO) VALUES (1, 'SGK', 1)"));
    Exec(QStringLiteral("INSERT INTO TBL_KURUM_BRM (REF, KOD, ACK) VALUES (5, 'B', 'MUHASEBE')"));
    // The doubled quote is SQL's way of writing one, so the stored name is O'NEIL. It serves the
    // staff filter and the summary's group title.
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, ADISOYADI, SOYADI) VALUES (5, 0, 'AYŞE', 'KAYA'), (6, 0, 'O''NEIL', 'CAN')"));
    // The group's special code holds a percent sign as part of the stored text, which the
    // "grupozel1" row types in full.
    Exec(QStringLiteral("INSERT INTO TBL_HIZMET_GRUP (REF, KOD, ACK, GRUP, OZELKOD1) VALUES (1, 'G1', 'MUAYENELER', 0, 'X%')"));
    Exec(QStringLiteral("INSERT INTO TBL_HIZMET (REF, HIZMET_GRUP_REF, KOD, ACK, OZELKOD1) VALUES "
                        "(1, 1, 'H1', 'MUAYENE', 'A1'), (2, 1, 'H2', 'TAHLİL', 'B1')"));
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI) VALUES (1, 'ALİ', 'YILMAZ')"));
    // The second line is stamped 22:30 on the last day of the range. A statement that compared
    // against that day's midnight would lose it.
    const QDateTime g(m_gun, QTime(9, 0)), gec(m_gun, QTime(22, 30));
    // Admission 2 gets no row in TBL_FATURA, only a MEDULA delivery number, and the report is
    // expected to show that number, T-9, as its invoice number. Its unit is null, so a unit filter
    // must leave it out.
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, BOLUM_REF, BIRIM_REF, SOS_GUV_REF, DEFTER_KAYIT_NO, GEL_NEDEN, "
                        "MEDULA_FATURA_TESLIM_NO, MEDULA_FATURA_TRH) VALUES "
                        "(1, 1, ?, 1, 5, 1, 501, 0, NULL, NULL), (2, 1, ?, 1, NULL, 1, 502, 1, 'T-9', ?)"),
         {g, g, g});
    // Admission 1 has two invoices: only the newer one is joined.
    Exec(QStringLiteral("INSERT INTO TBL_FATURA (REF, FISNO, TRH, TIPI, HSTKABUL_REF) VALUES "
                        "(1, 'ESKİ', ?, 6, 1), (2, 'YENİ', ?, 7, 1)"),
         {g, g.addDays(1)});
    // The amounts feed the later totals: 118 + 50 = 168 for the lines and 100 + 50 = 150 for the
    // institution's share.
    Exec(QStringLiteral("INSERT INTO TBL_ALINAN_HIZMET (REF, HSTKABUL_REF, TRH, HIZMET_REF, HIZMET_KOD, HIZMET_ACK, HIZMET_SINIF, "
                        "PERSONEL_REF, BOLUM_REF, TUTAR, KDVOR, KURUM_TUTAR, KISI_TUTAR) VALUES "
                        "(11, 1, ?, 1, 'H1', 'MUAYENE', 0, 5, 1, 118, 18, 100, 18), "
                        "(12, 2, ?, 2, 'H2', 'TAHLİL', 1, 6, 1, 50, 0, 50, 0)"),
         {g, gec});
  }

  // The check lists show each entry whole: a long social-security name is not cut.
  void checkItemsWhole()
  {
    // The long entry has to be in the table while the screen is created. It is deleted before the
    // first QVERIFY, because a failing check returns at once and would leave the row behind for
    // the later tests.
    Exec(QStringLiteral("INSERT INTO TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO) VALUES (2, 'SGK (Sosyal Güvenlik Kurumu) Emekli Sandığı', 2)"));
    auto r = Ekran<TFormAlinanHizmetR>("TFormAlinanHizmetR");
    Exec(QStringLiteral("DELETE FROM TBL_SOSYAL_GUVENCE WHERE REF = 2"));
    QVERIFY(r);
    QVERIFY(Goster(r.get()));
    for (QListWidget* l : {r->EditSosyalGuvence, r->EditHizmetSinif, r->EditBolum}) {
      // Entry 0 is "<Tamamı>", so more than one entry means that real ones were loaded too.
      QVERIFY(l->count() > 1);
      const int kutu = l->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, l);
      for (int i = 0; i < l->count(); ++i) {
        const QString t = l->item(i)->text();
        // The entry's size hint has to hold the text in the list's own font plus the check box
        // beside it.
        QVERIFY2(l->item(i)->sizeHint().width() >= l->fontMetrics().horizontalAdvance(t) + kutu, qPrintable(t));
      }
    }
  }

  // The order the grouping and sort choices give, as written.
  void orderTexts_data()
  {
    // In the expected texts the grouping key comes first, then the sort key, and the line's REF
    // ends the list so that equal keys still have a fixed order. With grouping 1 and sort 0 there
    // is no sort key between the two.
    QTest::addColumn<int>("grup");
    QTest::addColumn<int>("sira");
    QTest::addColumn<QString>("order");
    QTest::newRow("no grouping, default sort") << 0 << 1 << "ORDER BY\n  TBL_HIZMET.KOD, TBL_ALINAN_HIZMET.REF";
    QTest::newRow("staff by staff")
        << 1 << 0 << "ORDER BY\n  (TBL_PERSONEL.ADISOYADI || ' ' || TBL_PERSONEL.SOYADI),\n  TBL_ALINAN_HIZMET.REF";
    QTest::newRow("unit by unit")
        << 2 << 4 << "ORDER BY\n  TBL_KURUM_BRM.ACK,\n  TBL_KURUM_BRM.KOD, TBL_ALINAN_HIZMET.REF";
    QTest::newRow("service code by date")
        << 4 << 6 << "ORDER BY\n  TBL_HIZMET.KOD,\n  TBL_ALINAN_HIZMET.TRH, TBL_ALINAN_HIZMET.REF";
  }
  void orderTexts()
  {
    QFETCH(int, grup);
    QFETCH(int, sira);
    QFETCH(QString, order);
    auto r = Rapor();
    r->EditGruplama->setCurrentIndex(grup);
    r->EditSiralama->setCurrentIndex(sira);
    r->SorguHazirla();
    const QString sql = r->QAlinanHizmet.SQL;
    // The search is for the last ORDER BY, so one inside a subquery would not be compared by
    // mistake.
    QCOMPARE(sql.mid(sql.lastIndexOf(QStringLiteral("ORDER BY"))), order);
    QVERIFY(!sql.contains(QStringLiteral("112233")));
    // Satirlar calls SorguHazirla a second time on the same form, so the build must start afresh
    // each time. Running the statement also shows that the database accepts the order text.
    QCOMPARE(Satirlar(*r).size(), 2);
  }

  void rows_data()
  {
    // "what" names the filter that rows() sets and "value" is the text or number it gets; an empty
    // "what" leaves just the two dates. The expected rows are compared in order.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("the last day whole, one invoice per admission") << ""
                                                                   << "" << QStringList{"11/YENİ", "12/T-9"};
    QTest::newRow("invoice date drops lines without an invoice") << "fatura"
                                                                 << "" << QStringList{"11/YENİ"};
    QTest::newRow("a typed quote is a letter") << "personel"
                                               << "O'NE" << QStringList{"12/T-9"};
    // Here the percent sign is a wildcard: A% finds A1 and not B1.
    QTest::newRow("special code pattern") << "ozel1"
                                          << "A%" << QStringList{"11/YENİ"};
    QTest::newRow("group code with its own percent") << "grupozel1"
                                                     << "X%" << QStringList{"11/YENİ", "12/T-9"};
    QTest::newRow("code range") << "kod"
                                << "H2" << QStringList{"12/T-9"};
    QTest::newRow("code range typed small") << "kod"
                                            << "h2" << QStringList{"12/T-9"};
    QTest::newRow("unit name prefix") << "kurum"
                                      << "MUHA" << QStringList{"11/YENİ"};
    QTest::newRow("unit name typed small") << "kurum"
                                           << "muha" << QStringList{"11/YENİ"};
    QTest::newRow("staff name typed small") << "personel"
                                            << "ayşe" << QStringList{"11/YENİ"};
    // With nothing checked the report is empty; it must not fall back to showing every class.
    QTest::newRow("<Tamamı> unchecked, nothing checked") << "sinif"
                                                         << "" << QStringList{};
    QTest::newRow("one class checked") << "sinif"
                                       << "1" << QStringList{"12/T-9"};
    QTest::newRow("visit reason") << "neden"
                                  << "1" << QStringList{"12/T-9"};
    // The condition is typed as SQL and narrows the other filters: 118 passes, 50 does not.
    QTest::newRow("free condition") << "ozel"
                                    << "TBL_ALINAN_HIZMET.TUTAR > 100" << QStringList{"11/YENİ"};
  }
  void rows()
  {
    QFETCH(QString, what);
    QFETCH(QString, value);
    QFETCH(QStringList, rows);
    auto r = Rapor();
    // The text boxes as typed, key by key.
    const auto yaz = [&value](QLineEdit* e) { TypeText(e, value); };
    if (what == QLatin1String("fatura")) {
      r->EditIlkFatTrh->setDate(m_gun);
      r->EditSonFatTrh->setDate(m_gun.addDays(1));
    } else if (what == QLatin1String("personel"))
      yaz(r->EditPersonelAdi);
    else if (what == QLatin1String("ozel1"))
      yaz(r->EditOzelKod1);
    else if (what == QLatin1String("grupozel1"))
      yaz(r->EditGrupOzelKod1);
    else if (what == QLatin1String("kod")) {
      // Both ends get the same code, so the range H2 to H2 leaves out H1.
      yaz(r->EditIlkHizmetKodu);
      yaz(r->EditSonHizmetKodu);
    } else if (what == QLatin1String("kurum"))
      yaz(r->EditKurumAdi);
    else if (what == QLatin1String("sinif")) {
      // Entry 0 is unchecked first, or it would still stand for every class. The loop starts at 1
      // and checks the entry whose stored class number equals the value; an empty value checks
      // none.
      r->EditHizmetSinif->item(0)->setCheckState(Qt::Unchecked);
      for (int i = 1; i < r->EditHizmetSinif->count(); ++i)
        if (!value.isEmpty() && r->EditHizmetSinif->item(i)->data(Qt::UserRole + 1).toInt() == value.toInt())
          r->EditHizmetSinif->item(i)->setCheckState(Qt::Checked);
    } else if (what == QLatin1String("neden"))
      r->EditGelisNedeni->setCurrentIndex(r->EditGelisNedeni->findData(value.toInt()));
    else if (what == QLatin1String("ozel"))
      yaz(r->EditOzelKosul);
    QCOMPARE(Satirlar(*r), rows);
  }

  void titleText()
  {
    // The title names the grouping and sort even when left at their defaults, but lists a filter
    // only when it is filled: the last invoice date and first service code are untouched here and
    // must not appear. One arg call fills both %1 marks, as the two dates are equal.
    auto r = Rapor();
    r->EditIlkFatTrh->setDate(QDate(2026, 1, 2));
    r->EditSonHizmetKodu->setText(QStringLiteral("H9"));
    const QString d = m_gun.toString(QStringLiteral("dd.MM.yyyy"));
    QCOMPARE(r->Baslik(), QStringLiteral("<B>Gruplama:</B> <GRUPLAMA YOK>, <B>Sıralama:</B> Hizmet Kodu, "
                                         "<B>İlk İşlem Tarihi:</B> \"%1\", <B>Son İşlem Tarihi:</B> \"%1\", "
                                         "<B>İlk Fatura Tarihi:</B> \"02.01.2026\", <B>Son Hizmet Kodu:</B> \"H9\"")
                              .arg(d));
  }

  // The code boxes' ellipsis: the chosen service's code, the first box filling the last too.
  void serviceCodePicker()
  {
    TPickerRegistry::Unregister(QStringLiteral("HizmetSec"));
    TScreenRegistry::Register(QStringLiteral("TFormHizmetSecDeneme"), [](QWidget* o) -> QWidget* { return new QWidget(o); });
    QString istenen;
    // The picker receives the box's text and a mode, and hands back a list of key, code and name
    // through the same variant. Returning 1 reports a choice. It writes to the local istenen, so
    // the registration must not outlive this method.
    TPickerRegistry::Register(QStringLiteral("HizmetSec"), QStringLiteral("TFormHizmetSecDeneme"),
                              [&](QVariant& v, int mode, const QString&) {
                                istenen = QStringLiteral("%1/%2").arg(v.toString()).arg(mode);
                                v = QVariantList{7, QStringLiteral("H7"), QStringLiteral("YEDİ")};
                                return 1;
                              });
    auto r = Rapor();
    r->EditIlkHizmetKodu->setText(QStringLiteral("H"));
    r->HizmetKoduSec(r->EditIlkHizmetKodu);
    QCOMPARE(istenen, QStringLiteral("H/1"));
    QCOMPARE(r->EditIlkHizmetKodu->text(), QStringLiteral("H7"));
    QCOMPARE(r->EditSonHizmetKodu->text(), QStringLiteral("H7"));
    // The last box is emptied first, so the H7 checked below can only come from this second pick
    // and not from the first one.
    r->EditSonHizmetKodu->clear();
    r->HizmetKoduSec(r->EditSonHizmetKodu);
    QCOMPARE(r->EditSonHizmetKodu->text(), QStringLiteral("H7"));
    TPickerRegistry::Unregister(QStringLiteral("HizmetSec"));
  }

  // The free condition runs read-only: a second statement is refused, nothing changes.
  void freeConditionCannotWrite()
  {
    auto r = Rapor();
    // The text closes two brackets, adds a DELETE and opens two again, so the brackets still
    // balance around the extra statement.
    r->EditOzelKosul->setText(QStringLiteral("1 = 1)); DELETE FROM TBL_ALINAN_HIZMET WHERE ((1 = 1"));
    TFakePrompter p;
    // The refusal comes back as a null report with an error message, not as an exception. The
    // count of 2 then shows that both stored lines survived.
    QVERIFY(!r->RaporHazirla());
    QVERIFY(p.Last().startsWith(QStringLiteral("error: ")));
    QCOMPARE(m_dm->AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM TBL_ALINAN_HIZMET")).toInt(), 2);
  }

  void detailedReport()
  {
    auto r = Rapor();
    r->EditIlkHizmetKodu->setText(QStringLiteral("H1"));
    r->EditSonHizmetKodu->setText(QStringLiteral("H1"));
    // Only the title's tagged runs may print bold in this check.
    for (auto& band : r->ReportHizmet.Design.Pages[0].Bands)
      for (auto& o : band.Objects)
        o.Font.Bold = false;
    TFakePrompter p;
    QString fonts;
    const QString t = Pdf(r->RaporHazirla(), QStringLiteral("402"), &fonts);
    for (const char* s : {"İki Tarih Arası İşlem Raporu", "DENEME TIP MERKEZİ", "Gruplama:", "<GRUPLAMA YOK>",
                          "İlk Hizmet Kodu:", "\"H1\"", "Hiz.Kodu", "KDV'siz", "GENEL TOPLAM (1 Kayıt)", "AYŞE",
                          "sayfanın 1. sayfası"})
      QVERIFY2(t.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + QStringLiteral("\n") + t));
    // Bold was switched off on the design's objects above, so a bold font in the PDF shows that
    // the title's <B> tags were really rendered.
    QVERIFY2(fonts.contains(QStringLiteral("Bold")), qPrintable(fonts));
    // The line's amount is before VAT, as the invoices bill it: 118 at 18 % reads 139,24 with
    // VAT, 21,24 VAT and 118,00 without, on the line, in the group and in the grand total.
    for (const char* s : {"139,24", "21,24", "118,00"})
      QVERIFY2(t.count(QString::fromUtf8(s)) >= 3, qPrintable(QString::fromUtf8(s) + QStringLiteral("\n") + t));
    // 100,00 would appear if the institution's share were printed, or if 118 were taken as
    // including VAT (118 / 1.18 = 100).
    QVERIFY2(!t.contains(QStringLiteral("100,00")), qPrintable(t));
  }

  // A line's VAT in the detailed report is the invoice line's: to the cent per line, 8 % when the
  // line has no rate.
  void detailedReportVatByTheInvoiceRule_data()
  {
    QTest::addColumn<double>("tutar");
    // A variant, so that a row can pass null for a line without a rate. Null and zero differ: null
    // takes 8 %, while 50 at 0 % must stay without VAT and not gain 4,00.
    QTest::addColumn<QVariant>("kdvor");
    QTest::addColumn<double>("kdv");
    // 12.35 × 0.18 = 2.223, rounded to 2.22. The next row gives 10.05 × 0.08 = 0.804, so 0.80, and
    // the last one 0.05 × 0.10 = 0.005, where the half cent goes up to 0.01.
    QTest::newRow("12,35 at 18 %") << 12.35 << QVariant(18.0) << 2.22;
    QTest::newRow("10,05 without a rate") << 10.05 << QVariant() << 0.8;
    QTest::newRow("0 %") << 50.0 << QVariant(0.0) << 0.0;
    QTest::newRow("0,05 at 10 %") << 0.05 << QVariant(10.0) << 0.01;
  }
  void detailedReportVatByTheInvoiceRule()
  {
    QFETCH(double, tutar);
    QFETCH(QVariant, kdvor);
    QFETCH(double, kdv);
    Exec(QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET TUTAR = ?, KDVOR = ? WHERE REF = 11"), {tutar, kdvor});
    const auto geri = qScopeGuard([this] { Exec(QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET TUTAR = 118, KDVOR = 18 WHERE REF = 11")); });
    auto r = Rapor();
    r->EditIlkHizmetKodu->setText(QStringLiteral("H1"));
    r->EditSonHizmetKodu->setText(QStringLiteral("H1"));
    TFakePrompter p;
    r->SorguHazirla();
    r->QAlinanHizmet.Open();
    // The VAT columns are filled on the opened rows, so this call has to come after Open and
    // before the fields are read.
    r->KdvSutunlariniDoldur();
    QCOMPARE(r->QAlinanHizmet.RecordCount(), 1);
    QCOMPARE(r->QAlinanHizmet.FieldByName(QStringLiteral("KDV_TUTARI")).AsFloat(), kdv);
    // The sum is rounded again to whole cents, for example 12.35 + 2.22 = 14.57.
    QCOMPARE(r->QAlinanHizmet.FieldByName(QStringLiteral("KDV_DAHIL_TUTAR")).AsFloat(), KorRound2(tutar + kdv));
    r->QAlinanHizmet.Close();
  }

  void summaryReport()
  {
    auto r = Rapor();
    // Choice 1 is the summary design. Grouping 1 is by staff and sort 1 by service code, which
    // gives a staff total with the service totals beneath it.
    r->EditRaporTur->setCurrentIndex(1);
    r->EditGruplama->setCurrentIndex(1);
    r->EditSiralama->setCurrentIndex(1);
    TFakePrompter p;
    const QString t = Pdf(r->RaporHazirla(), QStringLiteral("411"));
    for (const char* s : {"İki Tarih Arası İşlem Özeti", "Grup Değeri", "AYŞE KAYA TOPLAMI (1 Kayıt)", "H1 TOPLAMI",
                          "O'NEIL CAN TOPLAMI", "GENEL TOPLAM (2 Kayıt)", "168,00", "150,00"})
      QVERIFY2(t.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + QStringLiteral("\n") + t + p.Last()));
  }
  // The registered screen as the staff use it: the dates typed, Ctrl+P shows the preview,
  // Ctrl++ and Ctrl+- zoom, its "E-posta" button mails the pages as PDF to the address asked
  // for, Ctrl+P there puts them on the printer chosen and Esc closes it. The built-in designs
  // stay the single original of each report number, however often the screen is opened.
  void previewWalk()
  {
    TSmtpStandIn smtp;
    QString why;
    QVERIFY2(smtp.Start(&why), qPrintable(why));
    QTemporaryDir dir;
    {
      // The inner block closes the file, and so writes it out, before the screen is opened and
      // reads its settings.
      QFile ini(dir.filePath(QStringLiteral("TIBROVA_KURULUM.ini")));
      QVERIFY(ini.open(QIODevice::WriteOnly));
      ini.write("[Kurulum]\r\nEPostaSunucusu=127.0.0.1:" + QByteArray::number(smtp.Port()) +
                "\r\nEPostaAdresi=destek@merkez.test\r\nEPostaSifresi=" +
                EncryptStringHex(QStringLiteral("gizli"), SettingsPassphrase()).toLatin1() +
                "\r\nEPostaSertifikalari=" + smtp.CertificateFile().toUtf8() + "\r\n");
    }
    const QString printed = dir.filePath(QStringLiteral("yazici.pdf"));
    const QString progDir = std::exchange(CurrentParam.ProgDir, dir.path() + QLatin1Char('/'));
    // Takes the place of the printer dialog: output goes to a PDF file, and returning true stands
    // for the user's OK.
    SetPrinterChooser([&](QPrinter& printer, QString&, QWidget*, QString&) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(printed);
      return true;
    });
    // Declared after the objects the chooser refers to, so it runs before they are destroyed, and
    // it also runs when a check fails midway.
    const auto restore = qScopeGuard([&] {
      CurrentParam.ProgDir = progDir;
      SetPrinterChooser({});
    });

    TFakePrompter p;
    auto r = Ekran<TFormAlinanHizmetR>("TFormAlinanHizmetR");
    QVERIFY(r);
    QVERIFY(Goster(r.get()));
    for (QDateEdit* e : {r->EditIlkTrh, r->EditSonTrh}) {
      e->setFocus(Qt::TabFocusReason);
      // Eight digits without dots, as typed at the desk. Tab then leaves the box, and the date is
      // checked only after that.
      QTest::keyClicks(e, m_gun.toString(QStringLiteral("ddMMyyyy")));
      QTest::keyClick(e, Qt::Key_Tab);
      QCOMPARE(e->date(), m_gun);
    }

    bool shown = false, closed = false;
    // The handler is set before Ctrl+P is pressed, because that key press does not return until
    // the preview is closed. A failing check inside it leaves only the handler, so shown and
    // closed carry the outcome to the checks after it.
    OnModal([&](QWidget* m) {
      auto* preview = qobject_cast<TKorReportPreview*>(m);
      QVERIFY(preview);
      shown = true;
      QVERIFY(EtkinPencere(preview));
      // Keys go to the widget that has the focus inside the preview, as real typing would, or to
      // the preview itself when the focus is elsewhere.
      const auto key = [preview](Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QWidget* f = QApplication::focusWidget();
        QTest::keyClick(f && preview->isAncestorOf(f) ? f : preview, k, mod);
      };
      const double zoom = preview->Zoom();
      key(Qt::Key_Plus, Qt::ControlModifier);
      QVERIFY(preview->Zoom() > zoom);
      key(Qt::Key_Minus, Qt::ControlModifier);
      QCOMPARE(preview->Zoom(), zoom);
      QAbstractButton* mail = ActionDugmesi(*preview, preview->findChild<QAction*>(QStringLiteral("ActionEPosta")));
      QVERIFY(mail);
      // The address has to be queued before the click, since the button asks for it at once.
      p.Inputs << QStringLiteral("ali@merkez.test");
      QTest::mouseClick(mail, Qt::LeftButton);
      // The preview must be the active window again after the mail's messages, or the next two
      // keys would not reach it.
      QVERIFY(EtkinPencere(preview));
      key(Qt::Key_P, Qt::ControlModifier);
      key(Qt::Key_Escape);
      closed = preview->isHidden();
    });
    QTest::keyClick(r->EditSonTrh, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(shown);
    QVERIFY(closed);
    QCOMPARE(p.Messages.filter(QStringLiteral("error: ")), QStringList());
    QVERIFY2(p.Messages.contains(QStringLiteral("info: E-posta gönderildi.")), qPrintable(p.Messages.join(QLatin1Char('\n'))));

    // What was mailed is what was printed: the pages of the report on the typed days.
    QCOMPARE(smtp.Messages().size(), 1);
    QCOMPARE(smtp.Messages().front().Recipients, QList<QByteArray>{"ali@merkez.test"});
    const QByteArray data = smtp.Messages().front().Data;
    // The PDF is cut out of the raw message: its body starts after the blank line that ends the
    // part's headers (4 characters of line breaks) and stops at the line break before the next
    // boundary's two dashes. Decoding skips the line breaks inside the base64 text.
    const qsizetype part = data.indexOf("Content-Type: application/pdf");
    QVERIFY(part > 0);
    const qsizetype body = data.indexOf("\r\n\r\n", part) + 4;
    QFile mailed(dir.filePath(QStringLiteral("gelen.pdf")));
    QVERIFY(mailed.open(QIODevice::WriteOnly));
    mailed.write(QByteArray::fromBase64(data.mid(body, data.indexOf("\r\n--", body) - body)));
    // Closed first, so that the whole file is on disk when pdftotext opens it.
    mailed.close();
    const auto text = [](const QString& file) {
      QProcess t;
      t.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
      // A run that does not finish in 30 seconds gives an empty text. The printed text is checked
      // for its contents before the comparison, so two empty texts cannot pass as equal.
      return t.waitForFinished(30000) ? QString::fromUtf8(t.readAllStandardOutput()) : QString();
    };
    const QString printedText = text(printed);
    for (const char* s : {"İki Tarih Arası İşlem Raporu", "DENEME TIP MERKEZİ", "GENEL TOPLAM (2 Kayıt)", "AYŞE"})
      QVERIFY2(printedText.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + QStringLiteral("\n") + printedText));
    QCOMPARE(text(mailed.fileName()), printedText);

    // The names of the designs marked as original are joined with "|", so a second original for
    // the same number would lengthen the text and fail the comparison.
    for (const int no : {TFormAlinanHizmetR::RaporAyrintili, TFormAlinanHizmetR::RaporOzet})
      QCOMPARE(m_dm->AppConnection
                   .Scalar(QStringLiteral("SELECT string_agg(ADI, '|') FROM TBL_RAPOR_DIZAYN WHERE RAPOR_ID = ? AND ORIJINAL = 1"), {no})
                   .toString(),
               QStringLiteral("Orijinal Tasarım (#%1)").arg(no));
  }
};

// Supplies main with a QApplication and runs the private slots in the order they are declared,
// initTestCase first. The moc file is included below because the Q_OBJECT class lives in this
// source file.
QTEST_MAIN(TestAlinanHizmetR)
#include "test_alinanhizmetr.moc"
