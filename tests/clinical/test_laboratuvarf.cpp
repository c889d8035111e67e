#include "AnaMenuHaklari.h"
#include "ParaDurumu.h"
#include "AlinanHizmetF.h"
#include "FakeUser.h"
#include "HucreYaz.h"
#include "Tuslar.h"
#include "KorReportPrint.h"
#include "LabFixture.h"
#include "LaboratuvarF.h"
#include "LaboratuvarIslem.h"
#include "TahlilTnmG.h"
#include "OnModal.h"
#include "RichEditF.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace LabFixture;

namespace {

// The real main window, with or without the user's laboratory right.
struct TAnaPencere {
  std::unique_ptr<TFormAnaMenu> W;
  explicit TAnaPencere(bool yetki)
      : W(AnaMenuHaklariyla(*DM, yetki ? QStringList{QStringLiteral("ActionLaboratuvarTetkikleri")} : QStringList{}))
  {
  }
};

// Types into a cell of a grid as the user would: through its model.
void Yaz(QTableView* grid, TKorDataSet& ds, int row, const char* field, const QVariant& v, int role = Qt::EditRole)
{
  QAbstractItemModel* m = grid->model();
  QVERIFY(m->setData(m->index(row, ds.FindField(QLatin1String(field))), v, role));
}

}  // namespace

class TestLaboratuvarF : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;

  QVariant Alan(const char* tablo, const char* alan, int ref)
  {
    return Val(*m_dm, QStringLiteral("SELECT %1 FROM %2 WHERE REF = ?").arg(QLatin1String(alan), QLatin1String(tablo)), {ref});
  }
  // The screen on an admission, as the visit screen opens it.
  std::unique_ptr<TFormLaboratuvarF> Ac(int kabul)
  {
    auto f = std::make_unique<TFormLaboratuvarF>();
    f->KayitDegistir(kabul);
    f->FormShow();
    return f;
  }
  void SatiraGit(TFormLaboratuvarF& f, int line) { QVERIFY(f.QAlinanHizmet.Locate(QStringLiteral("REF"), line)); }
  // Shown in an active window, for typing.
  void Goster(TFormLaboratuvarF& f)
  {
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_laboratuvarf"));
    Load(*m_dm);
  }
  void init() { Clean(*m_dm); }

  // A typed result is flagged by the line's range for the patient's sex at its post.
  void lineFlag_data()
  {
    QTest::addColumn<int>("kabul");
    QTest::addColumn<int>("hizmet");
    QTest::addColumn<QString>("sonuc");
    QTest::addColumn<QString>("bayrak");
    QTest::newRow("below the minimum") << kKabulErkek << kHizmetAralik << "9,5"
                                       << "*LO";
    QTest::newRow("on the minimum") << kKabulErkek << kHizmetAralik << "10"
                                    << "";
    QTest::newRow("on the maximum") << kKabulErkek << kHizmetAralik << "20"
                                    << "";
    QTest::newRow("above the maximum") << kKabulErkek << kHizmetAralik << "20.01"
                                       << "*HI";
    QTest::newRow("a word reads as 0") << kKabulErkek << kHizmetAralik << "POZİTİF"
                                       << "*LO";
    QTest::newRow("empty result") << kKabulErkek << kHizmetAralik << ""
                                  << "";
    QTest::newRow("no range type") << kKabulErkek << kHizmetTipsiz << "0"
                                   << "";
    QTest::newRow("a woman on her limits") << kKabulKadin << kHizmetAralik << "25"
                                           << "*LO";
  }
  void lineFlag()
  {
    QFETCH(int, kabul);
    QFETCH(int, hizmet);
    QFETCH(QString, sonuc);
    QFETCH(QString, bayrak);
    TAnaPencere ana(true);
    TFakePrompter p;
    const int line = Line(*m_dm, kabul, hizmet);
    auto f = Ac(kabul);
    Goster(*f);
    SatiraGit(*f, line);
    // Typed into the cell and saved with F2 while the cell is still open.
    QWidget* hucre = HucreyeYaz(f->GridHizmet, f->QAlinanHizmet.RecNo(), f->QAlinanHizmet.FindField(QStringLiteral("LAB_SONUC_TMP")), sonuc);
    QVERIFY(hucre);
    QTest::keyClick(hucre, Qt::Key_F2);
    QCOMPARE(Alan("TBL_ALINAN_HIZMET", "coalesce(LAB_HI_LO_TMP, '')", line).toString(), bayrak);
    QCOMPARE(Alan("TBL_ALINAN_HIZMET", "coalesce(LAB_SONUC_TMP, '')", line).toString(), sonuc);
    QVERIFY(Alan("TBL_ALINAN_HIZMET", "LAB_SONUC", line).isNull());  // not approved: nothing printed
    QCOMPARE(p.Messages, QStringList{});
  }

  // The lines' day and group are never cut, whatever rows the screen first measured.
  void daysAndGroupsFit()
  {
    TAnaPencere ana(true);
    TFakePrompter p;
    Line(*m_dm, kKabulErkek, kHizmetAralik);
    auto f = Ac(kKabulErkek);
    Goster(*f);
    const QModelIndex ilk = f->GridHizmet->model()->index(0, 0);
    for (const char* alan : {"TRH", "HIZMET_GRUP_ACK"}) {
      const int c = f->QAlinanHizmet.FindField(QLatin1String(alan));
      const QString metin = ilk.siblingAtColumn(c).data().toString();
      QVERIFY2(!metin.isEmpty(), alan);
      QVERIFY2(f->GridHizmet->columnWidth(c) >= f->GridHizmet->fontMetrics().horizontalAdvance(metin) + 6,
               qPrintable(QStringLiteral("%1: %2 px for \"%3\"").arg(QLatin1String(alan)).arg(f->GridHizmet->columnWidth(c)).arg(metin)));
    }
  }

  // A sub-test is flagged on the K_ limits for a woman and on the E_ limits for a man.
  void subTestFlag_data()
  {
    QTest::addColumn<int>("kabul");
    QTest::addColumn<QString>("bayrak");
    QTest::newRow("woman: 3 below 5") << kKabulKadin << "*LO";
    QTest::newRow("man: 3 above 2") << kKabulErkek << "*HI";
  }
  void subTestFlag()
  {
    QFETCH(int, kabul);
    QFETCH(QString, bayrak);
    TAnaPencere ana(true);
    const int line = Line(*m_dm, kabul, kHizmetAralik);
    const int alt = SubTest(*m_dm, line, kTanim1);
    TFakePrompter p;
    auto f = Ac(kabul);
    Goster(*f);
    QCOMPARE(f->QAlinanLab.RecordCount(), 1);
    QWidget* hucre = HucreyeYaz(f->GridAltDeger, 0, f->QAlinanLab.FindField(QStringLiteral("SONUC")), QStringLiteral("3"));
    QVERIFY(hucre);
    QTest::keyClick(hucre, Qt::Key_F2);
    QCOMPARE(p.Messages, QStringList{});
    QCOMPARE(Alan("TBL_ALINAN_LAB", "SONUC", alt).toString(), QStringLiteral("3"));
    QCOMPARE(Alan("TBL_ALINAN_LAB", "STATUS", alt).toString(), bayrak);
  }

  // With a two-decimal pattern a number is written in it, in the Turkish notation; a word stays.
  void resultFormat_data()
  {
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QString>("saklanan");
    QTest::newRow("comma") << "5,1"
                           << "5,10";
    QTest::newRow("point") << "5.1"
                           << "5,10";
    QTest::newRow("a word") << "NEGATİF"
                            << "NEGATİF";
    QTest::newRow("the no-number mark") << "-2548698"
                                        << "-2548698";
  }
  void resultFormat()
  {
    QFETCH(QString, yazilan);
    QFETCH(QString, saklanan);
    TAnaPencere ana(true);
    const int line = Line(*m_dm, kKabulErkek, kHizmetBicim);
    auto f = Ac(kKabulErkek);
    SatiraGit(*f, line);
    Yaz(f->GridHizmet, f->QAlinanHizmet, f->QAlinanHizmet.RecNo(), "LAB_SONUC_TMP", yazilan);
    QCOMPARE(f->QAlinanHizmet.FieldByName(QStringLiteral("LAB_SONUC_TMP")).AsString(), saklanan);
    f->QAlinanHizmet.Post();
    QCOMPARE(Alan("TBL_ALINAN_HIZMET", "LAB_SONUC_TMP", line).toString(), saklanan);
    QCOMPARE(LabSonucBicimle(yazilan, QString()), yazilan);  // no pattern: as typed
  }

  // A count in thousands ("#,##0") and an amount with decimals ("#,##0.00"), on a line and on
  // its sub-test: typed key by key into the cell and saved with F2, approved with "Onay" and
  // with "Tümünü Onayla", and printed. The number typed is the number stored and printed in
  // the pattern ("250000" as "250.000", never as 250), however often the screen posts it
  // again, and its flag is the flag of that number. The ranges print with the decimal comma.
  void patternedResultTypedApprovedPrinted_data()
  {
    QTest::addColumn<QString>("bicim");
    QTest::addColumn<QString>("yazilan");
    QTest::addColumn<QString>("gorunen");
    QTest::addColumn<QString>("bayrak");
    QTest::newRow("250000 in #,##0") << "#,##0"
                                     << "250000"
                                     << "250.000"
                                     << "";
    QTest::newRow("1200000 in #,##0") << "#,##0"
                                      << "1200000"
                                      << "1.200.000"
                                      << "*HI";
    QTest::newRow("1.200.000 typed grouped") << "#,##0"
                                             << "1.200.000"
                                             << "1.200.000"
                                             << "*HI";
    QTest::newRow("100000 in #,##0") << "#,##0"
                                     << "100000"
                                     << "100.000"
                                     << "*LO";
    QTest::newRow("1234,5 in #,##0.00") << "#,##0.00"
                                        << "1234,5"
                                        << "1.234,50"
                                        << "";
    QTest::newRow("2000,5 in #,##0.00") << "#,##0.00"
                                        << "2000,5"
                                        << "2.000,50"
                                        << "*HI";
    QTest::newRow("0,5 in #,##0.00") << "#,##0.00"
                                     << "0,5"
                                     << "0,50"
                                     << "*LO";
  }
  void patternedResultTypedApprovedPrinted()
  {
    QFETCH(QString, bicim);
    QFETCH(QString, yazilan);
    QFETCH(QString, gorunen);
    QFETCH(QString, bayrak);
    // A test whose range suits its pattern: 150.000 to 400.000, or 1.000,5 to 2.000,25.
    const bool binlik = bicim == QLatin1String("#,##0");
    const double alt = binlik ? 150000 : 1000.5, ust = binlik ? 400000 : 2000.25;
    Exec(*m_dm, QStringLiteral("INSERT INTO TBL_HIZMET (REF, HIZMET_GRUP_REF, KOD, ACK, DURUM, LAB_ARALIK_TURU, LAB_E_MIN, "
                               "LAB_E_MAX, LAB_K_MIN, LAB_K_MAX, LAB_FORMAT) VALUES (98106, 98001, 'L06', 'TROMBOSİT', 0, 0, ?, ?, ?, ?, ?)"),
         {alt, ust, alt, ust, bicim});
    Exec(*m_dm, QStringLiteral("INSERT INTO TBL_TAHLIL_TNM (REF, HIZMET_REF, ACK, SIRANO, NORMAL_TIP, E_MIN, E_MAX, K_MIN, K_MAX, "
                               "LAB_FORMAT) VALUES (98204, 98106, 'PLT ALT DEĞER', 1, 0, ?, ?, ?, ?, ?)"),
         {alt, ust, alt, ust, bicim});
    const auto temizle = qScopeGuard([this] {
      Clean(*m_dm);
      Exec(*m_dm, QStringLiteral("DELETE FROM TBL_TAHLIL_TNM WHERE REF = 98204"));
      Exec(*m_dm, QStringLiteral("DELETE FROM TBL_HIZMET WHERE REF = 98106"));
    });
    TAnaPencere ana(true);
    TFakePrompter p;
    const int line = Line(*m_dm, kKabulErkek, 98106);
    const int altTest = SubTest(*m_dm, line, 98204);
    const auto yerinde = [&](const char* ne) {
      const QString n = QString::fromLatin1(ne);
      QCOMPARE(Alan("TBL_ALINAN_HIZMET", "LAB_SONUC_TMP", line).toString(), gorunen);
      QVERIFY2(Alan("TBL_ALINAN_HIZMET", "coalesce(LAB_HI_LO_TMP, '')", line).toString() == bayrak, qPrintable(n));
      QCOMPARE(Alan("TBL_ALINAN_LAB", "SONUC", altTest).toString(), gorunen);
      QVERIFY2(Alan("TBL_ALINAN_LAB", "coalesce(STATUS, '')", altTest).toString() == bayrak, qPrintable(n));
    };
    {
      auto f = Ac(kKabulErkek);
      f->CloseAfterSave = false;
      Goster(*f);
      SatiraGit(*f, line);
      const int row = f->QAlinanHizmet.RecNo();
      QWidget* hucre = HucreyeYaz(f->GridHizmet, row, f->QAlinanHizmet.FindField(QStringLiteral("LAB_SONUC_TMP")), yazilan);
      QVERIFY(hucre);
      QTest::keyClick(hucre, Qt::Key_F2);
      QCOMPARE(f->QAlinanLab.RecordCount(), 1);
      hucre = HucreyeYaz(f->GridAltDeger, 0, f->QAlinanLab.FindField(QStringLiteral("SONUC")), yazilan);
      QVERIFY(hucre);
      QTest::keyClick(hucre, Qt::Key_F2);
      QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char(10))));
      yerinde("typed and saved");
      // The cell shows what is stored.
      QCOMPARE(f->GridHizmet->model()->index(row, f->QAlinanHizmet.FindField(QStringLiteral("LAB_SONUC_TMP"))).data().toString(),
               gorunen);
      // "Onay" ticked: the result and its flag are copied as they are.
      Yaz(f->GridHizmet, f->QAlinanHizmet, row, "LAB_DURUM", Qt::Checked, Qt::CheckStateRole);
      QCOMPARE(Alan("TBL_ALINAN_HIZMET", "LAB_SONUC", line).toString(), gorunen);
      QCOMPARE(Alan("TBL_ALINAN_HIZMET", "coalesce(LAB_HI_LO, '')", line).toString(), bayrak);
      // "Tümünü Onayla" posts every line once more.
      f->ActionTumunuOnayla->trigger();
      QCOMPARE(Alan("TBL_ALINAN_HIZMET", "LAB_SONUC", line).toString(), gorunen);
      QCOMPARE(Alan("TBL_ALINAN_HIZMET", "coalesce(LAB_HI_LO, '')", line).toString(), bayrak);
      QTest::keyClick(f->GridHizmet, Qt::Key_F2);
      QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char(10))));
      yerinde("approved");
    }
    // Opened again, approved again and posted: the stored text is read as the number it shows.
    {
      auto f = Ac(kKabulErkek);
      SatiraGit(*f, line);
      QCOMPARE(f->QAlinanHizmet.FieldByName(QStringLiteral("LAB_SONUC_TMP")).AsString(), gorunen);
      f->ActionTumunuOnayla->trigger();
      f->QAlinanLab.Edit();
      f->QAlinanLab.Post();
      yerinde("approved again");
    }
    if (!TOnizleme::Var())
      return;
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_LAB SET DURUM = 1 WHERE REF = ?"), {altTest});
    TOnizleme on;
    auto f = std::make_unique<TFormLaboratuvarF>();
    f->KayitDegistir(kKabulErkek);
    f->KimlikKontrol();
    f->AlinanHizmetYukle(kKabulErkek);
    f->ActionYazdirOnizleme->trigger();
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char(10))));
    const QString t = on.Son();
    const QString aralik = binlik ? QStringLiteral("150000 - 400000") : QStringLiteral("1000,5 - 2000,25");
    for (const QString& satir : {QStringLiteral("TROMBOSİT"), QStringLiteral("PLT ALT DEĞER")}) {
      const QStringList satirlar = t.split(QLatin1Char('\n')).filter(satir);
      QVERIFY2(satirlar.size() == 1, qPrintable(t));
      QVERIFY2(satirlar[0].contains(gorunen) && satirlar[0].contains(aralik), qPrintable(satirlar[0]));
      QVERIFY2(bayrak.isEmpty() || satirlar[0].contains(bayrak), qPrintable(satirlar[0]));
    }
  }

  // Ticking "Onay" copies the result and its flag; unticking clears them and keeps the typed result.
  void approveAndUnapprove()
  {
    TAnaPencere ana(true);
    const int line = Line(*m_dm, kKabulErkek, kHizmetAralik);
    auto f = Ac(kKabulErkek);
    SatiraGit(*f, line);
    const int row = f->QAlinanHizmet.RecNo();
    Yaz(f->GridHizmet, f->QAlinanHizmet, row, "LAB_SONUC_TMP", QStringLiteral("25"));
    Yaz(f->GridHizmet, f->QAlinanHizmet, row, "LAB_DURUM", Qt::Checked, Qt::CheckStateRole);
    QCOMPARE(Alan("TBL_ALINAN_HIZMET", "LAB_DURUM", line).toInt(), 1);
    QCOMPARE(Alan("TBL_ALINAN_HIZMET", "LAB_SONUC", line).toString(), QStringLiteral("25"));
    QCOMPARE(Alan("TBL_ALINAN_HIZMET", "LAB_HI_LO", line).toString(), QStringLiteral("*HI"));
    QCOMPARE(f->GridHizmet->model()->index(row, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0x7f, 0xff, 0xd4));
    // the device state is typed as its name and stored as its value
    Yaz(f->GridHizmet, f->QAlinanHizmet, row, "LAB_CIHAZ_DURUM", 2);
    f->QAlinanHizmet.Post();
    QCOMPARE(Alan("TBL_ALINAN_HIZMET", "LAB_CIHAZ_DURUM", line).toInt(), 2);
    QCOMPARE(f->GridHizmet->model()->index(row, f->QAlinanHizmet.FindField(QStringLiteral("LAB_CIHAZ_DURUM"))).data().toString(),
             QStringLiteral("Sonuçlanmış"));
    Yaz(f->GridHizmet, f->QAlinanHizmet, row, "LAB_DURUM", Qt::Unchecked, Qt::CheckStateRole);
    QVERIFY(Alan("TBL_ALINAN_HIZMET", "LAB_SONUC", line).isNull());
    QVERIFY(Alan("TBL_ALINAN_HIZMET", "LAB_HI_LO", line).isNull());
    QCOMPARE(Alan("TBL_ALINAN_HIZMET", "LAB_SONUC_TMP", line).toString(), QStringLiteral("25"));
  }

  void approveAll()
  {
    TAnaPencere ana(true);
    const int a = Line(*m_dm, kKabulErkek, kHizmetAralik);
    const int b = Line(*m_dm, kKabulErkek, kHizmetBicim);
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET LAB_SONUC_TMP = '7' WHERE REF = ?"), {a});
    const int rad = Line(*m_dm, kKabulErkek, kHizmetRad, 2);
    auto f = Ac(kKabulErkek);
    QCOMPARE(f->QAlinanHizmet.RecordCount(), 2);  // the radiology line is no laboratory line
    f->ActionTumunuOnayla->trigger();
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_ALINAN_HIZMET WHERE REF IN (?, ?) AND LAB_DURUM = 1"), {a, b}), 2);
    QCOMPARE(Alan("TBL_ALINAN_HIZMET", "LAB_SONUC", a).toString(), QStringLiteral("7"));
    QCOMPARE(Alan("TBL_ALINAN_HIZMET", "LAB_HI_LO", a).toString(), QStringLiteral("*LO"));
    QCOMPARE(Alan("TBL_ALINAN_HIZMET", "LAB_DURUM", rad), QVariant(0));
  }

  // A blood count as the laboratory enters it: the results typed into the sub-tests' cells,
  // "Tümünü Onayla" from the lines' pop-up menu, Ctrl+P: the paper prints the line with each
  // sub-test's result, headed by the admission's institution unit or, for an admission with
  // none, by the centre's own title (never by another unit). Unapproved again, the line and
  // its sub-tests leave the paper and stay so when the screen opens again.
  void approvedBloodCountPrintsItsResults_data()
  {
    QTest::addColumn<bool>("birimli");
    QTest::addColumn<QString>("baslik");
    QTest::newRow("admission with its unit") << true << "MERKEZ BİRİMİ";
    QTest::newRow("admission without a unit") << false << "TEST TIP MERKEZİ";
  }
  void approvedBloodCountPrintsItsResults()
  {
    if (!TOnizleme::Var())
      QSKIP("pdftotext is missing (poppler-utils)");
    QFETCH(bool, birimli);
    QFETCH(QString, baslik);
    // A unit sorting before the admission's own: the list of units is no heading.
    Exec(*m_dm, QStringLiteral("INSERT INTO TBL_KURUM_BRM (REF, KOD, ACK) VALUES (98602, 'ÇNR', 'ÇINARALTI TEKSTİL GENEL MÜDÜRLÜK')"));
    const auto geri = qScopeGuard([this] {
      Exec(*m_dm, QStringLiteral("DELETE FROM TBL_KURUM_BRM WHERE REF = 98602"));
      Exec(*m_dm, QStringLiteral("UPDATE TBL_HSTKABUL SET BIRIM_REF = 98601 WHERE REF = ?"), {kKabulErkek});
    });
    if (!birimli)
      Exec(*m_dm, QStringLiteral("UPDATE TBL_HSTKABUL SET BIRIM_REF = NULL WHERE REF = ?"), {kKabulErkek});
    TAnaPencere ana(true);
    TFakePrompter p;
    TOnizleme on;
    const int line = Line(*m_dm, kKabulErkek, kHizmetAralik);
    const int hgb = SubTest(*m_dm, line, kTanim1), wbc = SubTest(*m_dm, line, kTanim2), sed = SubTest(*m_dm, line, kTanim3);
    auto f = Ac(kKabulErkek);
    Goster(*f);
    SatiraGit(*f, line);
    QCOMPARE(f->QAlinanLab.RecordCount(), 3);
    const int sonuc = f->QAlinanLab.FindField(QStringLiteral("SONUC"));
    for (const auto& [ref, deger] : {std::pair{hgb, "13,5"}, std::pair{wbc, "7,2"}, std::pair{sed, "12"}}) {
      QVERIFY(f->QAlinanLab.Locate(QStringLiteral("REF"), ref));
      QWidget* hucre = HucreyeYaz(f->GridAltDeger, f->QAlinanLab.RecNo(), sonuc, QLatin1String(deger));
      QVERIFY(hucre);
      QTest::keyClick(hucre, Qt::Key_Return);
    }
    f->GridHizmet->setFocus();
    f->GridHizmet->setCurrentIndex(f->GridHizmet->model()->index(f->QAlinanHizmet.RecNo(), 0));
    MenudenSec(QStringLiteral("Tümünü Onayla"));
    MenuTusu(f->GridHizmet);
    QCOMPARE(Alan("TBL_ALINAN_HIZMET", "LAB_DURUM", line).toInt(), 1);
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_ALINAN_LAB WHERE ALINAN_HIZ_REF = ? AND SONUC <> '' AND DURUM = 1"),
                 {line}),
             3);
    QTest::keyClick(f->GridHizmet, Qt::Key_P, Qt::ControlModifier);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char(10))));
    QCOMPARE(on.Metinler.size(), 1);
    const QString t = on.Son();
    const QStringList satirlar = t.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(satirlar.value(0).trimmed() == baslik && satirlar.value(1).trimmed() == QStringLiteral("LABORATUVARI"), qPrintable(t));
    QVERIFY2(!t.contains(QStringLiteral("ÇINARALTI")), qPrintable(t));
    for (const char* alt : {"HEMOGLOBİN +13,5", "LÖKOSİT +7,2", "SEDİMANTASYON +12"})
      QVERIFY2(t.contains(QRegularExpression(QString::fromUtf8(alt))), qPrintable(t));
    // Unapproved: its sub-tests are no longer final, and opening the screen does not approve
    // the line again.
    const int row = f->QAlinanHizmet.RecNo();
    Yaz(f->GridHizmet, f->QAlinanHizmet, row, "LAB_DURUM", Qt::Unchecked, Qt::CheckStateRole);
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_ALINAN_LAB WHERE ALINAN_HIZ_REF = ? AND DURUM = 1"), {line}), 0);
    f.reset();
    f = Ac(kKabulErkek);
    QCOMPARE(Alan("TBL_ALINAN_HIZMET", "LAB_DURUM", line).toInt(), 0);
  }

  // "Cih.Dur." is typed in a box of the device states: the double-clicked cell opens a box wide
  // enough for its longest state with its arrow, on the screen's first reading.
  void deviceStateBoxIsReadWhole()
  {
    TAnaPencere ana(true);
    const int line = Line(*m_dm, kKabulErkek, kHizmetAralik);
    auto f = Ac(kKabulErkek);
    Goster(*f);
    SatiraGit(*f, line);
    const int c = f->QAlinanHizmet.FindField(QStringLiteral("LAB_CIHAZ_DURUM"));
    QVERIFY(c >= 0 && !f->GridHizmet->isColumnHidden(c));
    f->GridHizmet->scrollTo(f->GridHizmet->model()->index(f->QAlinanHizmet.RecNo(), c));
    const QModelIndex i = f->GridHizmet->model()->index(f->QAlinanHizmet.RecNo(), c);
    f->GridHizmet->setFocus();
    QTest::mouseClick(f->GridHizmet->viewport(), Qt::LeftButton, {}, f->GridHizmet->visualRect(i).center());
    QTest::mouseDClick(f->GridHizmet->viewport(), Qt::LeftButton, {}, f->GridHizmet->visualRect(i).center());
    QComboBox* kutu = nullptr;
    QTRY_VERIFY((kutu = f->GridHizmet->viewport()->findChild<QComboBox*>()) && kutu->isVisible());
    QCOMPARE(kutu->count(), 4);
    QComboBox olcu;
    for (int k = 0; k < kutu->count(); ++k)
      olcu.addItem(kutu->itemText(k));
    olcu.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    QVERIFY2(kutu->width() >= olcu.sizeHint().width(),
             qPrintable(QStringLiteral("%1 < %2").arg(kutu->width()).arg(olcu.sizeHint().width())));
    QTest::keyClick(kutu, Qt::Key_Escape);
  }

  // The lines' and the sub-tests' columns are the user's: widened and moved, they hold over
  // the lines read again (F5) and over the screen opened again.
  void linesKeepTheirColumns()
  {
    TAnaPencere ana(true);
    const int line = Line(*m_dm, kKabulErkek, kHizmetAralik);
    SubTest(*m_dm, line, kTanim1);
    auto sutunlar = [](const QTableView* g) {
      QStringList r;
      const QHeaderView* h = g->horizontalHeader();
      for (int v = 0; v < h->count(); ++v)
        if (const int c = h->logicalIndex(v); !h->isSectionHidden(c))
          r << h->model()->headerData(c, Qt::Horizontal).toString() + QLatin1Char(':') + QString::number(h->sectionSize(c));
      return r;
    };
    auto f = Ac(kKabulErkek);
    Goster(*f);
    SatiraGit(*f, line);
    QStringList satirlar, altlar;
    for (QTableView* g : {f->GridHizmet, f->GridAltDeger}) {
      QHeaderView* h = g->horizontalHeader();
      QVERIFY(h->count() > 2);
      QList<int> gorunen;
      for (int v = 0; v < h->count(); ++v)
        if (!h->isSectionHidden(h->logicalIndex(v)))
          gorunen << h->logicalIndex(v);
      h->moveSection(h->visualIndex(gorunen.last()), 0);
      h->resizeSection(gorunen.first(), h->sectionSize(gorunen.first()) + 55);
      (g == f->GridHizmet ? satirlar : altlar) = sutunlar(g);
    }
    f->GridHizmet->setFocus();
    QTest::keyClick(f->GridHizmet, Qt::Key_F5);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(sutunlar(f->GridHizmet), satirlar);
    QCOMPARE(sutunlar(f->GridAltDeger), altlar);
    f.reset();
    f = Ac(kKabulErkek);
    Goster(*f);
    SatiraGit(*f, line);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(sutunlar(f->GridHizmet), satirlar);
    QCOMPARE(sutunlar(f->GridAltDeger), altlar);
  }

  // A line whose device gave a final sub-test is approved when the screen loads it.
  void finalSubTestApprovesLine()
  {
    TAnaPencere ana(true);
    const int a = Line(*m_dm, kKabulErkek, kHizmetAralik);
    const int b = Line(*m_dm, kKabulErkek, kHizmetAralik);
    SubTest(*m_dm, a, kTanim1, 1);
    SubTest(*m_dm, b, kTanim1, 0);
    auto f = Ac(kKabulErkek);
    QCOMPARE(Alan("TBL_ALINAN_HIZMET", "LAB_DURUM", a).toInt(), 1);
    QCOMPARE(Alan("TBL_ALINAN_HIZMET", "LAB_DURUM", b).toInt(), 0);
  }

  // The same definitions chosen twice give one row each; the picker's keys count, not SECIM.
  void subTestsOncePerLine()
  {
    TAnaPencere ana(true);
    TFakePrompter p;
    const int line = Line(*m_dm, kKabulErkek, kHizmetAralik);
    Exec(*m_dm, QStringLiteral("UPDATE TBL_TAHLIL_TNM SET SECIM = 1 WHERE REF = ?"), {kTanim3});  // another workstation's mark
    // The real sub-test list, opened on the line's service: the same two ticked each time.
    QList<int> verilen;
    auto sec = [&verilen] {
      OnModal([&verilen](QWidget* w) {
        auto* g = qobject_cast<TFormTahlilTnmG*>(w);
        QVERIFY(g);
        verilen << g->HizmetRef;
        g->Isaretler = {kTanim1, kTanim2};
        g->ActionKayitSec->trigger();
      });
    };
    auto f = Ac(kKabulErkek);
    SatiraGit(*f, line);
    QVERIFY(f->ActionAltDegerSec->isEnabled());
    sec();
    f->ActionAltDegerSec->trigger();
    sec();
    f->ActionAltDegerSec->trigger();
    QCOMPARE(verilen, (QList<int>{kHizmetAralik, kHizmetAralik}));
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_ALINAN_LAB WHERE ALINAN_HIZ_REF = ?"), {line}), 2);
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(DISTINCT TAHLIL_TNM_REF) FROM TBL_ALINAN_LAB WHERE ALINAN_HIZ_REF = ? "
                                       "AND DURUM = 0 AND KIMLIK_REF = ? AND HIZMET_REF = ?"),
                 {line, kErkek, kHizmetAralik}),
             2);
    // in the definitions' order: LÖKOSİT (1) before HEMOGLOBİN (2)
    QCOMPARE(f->QAlinanLab.RecordCount(), 2);
    QCOMPARE(f->QAlinanLab.ValueAt(0, f->QAlinanLab.FindField(QStringLiteral("ACK"))).toString(), QStringLiteral("LÖKOSİT"));
    // and deleting one after the question
    f->QAlinanLab.First();
    f->ActionAltTahlilSil->trigger();
    QCOMPARE(p.Last(), QStringLiteral("confirm: Bu alt değer iptal edilecektir! Onaylıyor musunuz?"));
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_ALINAN_LAB WHERE ALINAN_HIZ_REF = ?"), {line}), 1);
  }

  // The patient's age is counted in the admission's year, without a window.
  void ageInTheAdmissionsYear_data()
  {
    QTest::addColumn<QDate>("dogum");
    QTest::addColumn<QDate>("kabul");
    QTest::addColumn<int>("yas");
    QTest::newRow("birthday still ahead") << QDate(1980, 12, 31) << QDate(2026, 1, 2) << 46;
    QTest::newRow("born that year") << QDate(2026, 3, 1) << QDate(2026, 12, 10) << 0;
    QTest::newRow("150 kept") << QDate(1876, 1, 1) << QDate(2026, 1, 1) << 150;
    QTest::newRow("past 150") << QDate(1875, 1, 1) << QDate(2026, 1, 1) << 0;
    QTest::newRow("no admission day") << QDate(2000, 6, 1) << QDate() << QDate::currentDate().year() - 2000;
    QTest::newRow("no birthday") << QDate() << QDate(2026, 1, 1) << 0;
  }
  void ageInTheAdmissionsYear()
  {
    QFETCH(QDate, dogum);
    QFETCH(QDate, kabul);
    QFETCH(int, yas);
    QCOMPARE(LaboratuvarIslem::Yas(dogum, kabul), yas);
  }

  // Sub-tests added and approved without a window: only the definitions the line lacks, in
  // their order, an unknown key left out; approving all takes only results typed.
  void subTestsWithoutWindow()
  {
    const int line = Line(*m_dm, kKabulErkek, kHizmetAralik);
    SubTest(*m_dm, line, kTanim1);
    QCOMPARE(LaboratuvarIslem::AltDegerEkle(*m_dm, line, kHizmetAralik, kErkek, {kTanim3, kTanim1, kTanim2, 99999}), 2);
    QCOMPARE(LaboratuvarIslem::AltDegerEkle(*m_dm, line, kHizmetAralik, kErkek, {kTanim3, kTanim2}), 0);
    QCOMPARE(Val(*m_dm, QStringLiteral("SELECT string_agg(TAHLIL_TNM_REF::text || ':' || ACK || ':' || GRUP || ':' || KIMLIK_REF || "
                                       "':' || DURUM, ',' ORDER BY REF) FROM TBL_ALINAN_LAB WHERE ALINAN_HIZ_REF = ? AND TAHLIL_TNM_REF <> ?"),
                 {line, kTanim1})
                 .toString(),
             QStringLiteral("%1:LÖKOSİT:%3:%4:0,%2:SEDİMANTASYON:%3:%4:0").arg(kTanim2).arg(kTanim3).arg(kHizmetAralik).arg(kErkek));
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_LAB SET SONUC = '5' WHERE ALINAN_HIZ_REF = ? AND TAHLIL_TNM_REF = ?"),
         {line, kTanim2});
    LaboratuvarIslem::AltDegerleriOnayla(*m_dm, {line});
    QCOMPARE(Val(*m_dm, QStringLiteral("SELECT string_agg(TAHLIL_TNM_REF::text || ':' || DURUM, ',' ORDER BY TAHLIL_TNM_REF) "
                                       "FROM TBL_ALINAN_LAB WHERE ALINAN_HIZ_REF = ?"),
                 {line})
                 .toString(),
             QStringLiteral("%1:0,%2:1,%3:0").arg(kTanim1).arg(kTanim2).arg(kTanim3));
  }

  // Without the laboratory right everything is read-only.
  void withoutRightReadOnly()
  {
    TAnaPencere ana(false);
    const int line = Line(*m_dm, kKabulErkek, kHizmetAralik);
    SubTest(*m_dm, line, kTanim1);
    auto f = Ac(kKabulErkek);
    QVERIFY(f->SaltOkunur());
    QCOMPARE(f->QueryF.State(), TDataSetState::dsBrowse);
    QAbstractItemModel* m = f->GridHizmet->model();
    const QModelIndex sonuc = m->index(0, f->QAlinanHizmet.FindField(QStringLiteral("LAB_SONUC_TMP")));
    QVERIFY(!(m->flags(sonuc) & Qt::ItemIsEditable));
    QVERIFY(!(f->GridAltDeger->model()->flags(f->GridAltDeger->model()->index(0, f->QAlinanLab.FindField(QStringLiteral("SONUC")))) &
              Qt::ItemIsEditable));
    QVERIFY(!f->ActionAltDegerSec->isEnabled());
    QVERIFY(!f->ActionAltTahlilSil->isEnabled());
    QVERIFY(f->RichForm1->Editor->isReadOnly());
    f->ActionTumunuOnayla->trigger();
    QCOMPARE(Alan("TBL_ALINAN_HIZMET", "LAB_DURUM", line).toInt(), 0);
  }

  // An amount changed on the line goes through the service-line rule (the debt row follows);
  // a typed result touches no money row.
  void amountsThroughTheRule()
  {
    TAnaPencere ana(true);
    const int line = Line(*m_dm, kKabulErkek, kHizmetAralik);
    auto f = Ac(kKabulErkek);
    SatiraGit(*f, line);
    const TParaDurumu once = ParaDurumuOku(m_dm->AppConnection, line);
    f->QAlinanHizmet.Edit();
    f->QAlinanHizmet.FieldByName(QStringLiteral("LAB_SONUC_TMP")).SetValue(QStringLiteral("12"));
    f->QAlinanHizmet.Post();
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, line), once);
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_CHISLEM WHERE KAYNAK_TIP = 0 AND KAYNAK_REF = ?"), {line}), 0);
    f->QAlinanHizmet.Edit();
    f->QAlinanHizmet.FieldByName(QStringLiteral("KISI_FIYAT")).SetValue(12.5);
    f->QAlinanHizmet.Post();
    // The whole line priced again: the patient's 12.50, the institution's nothing, the debt row.
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, line), TParaDurumu::Hesapla({.KurumFiyat = 0, .KisiFiyat = 12.5}, kKabulErkek));
    QCOMPARE(Alan("TBL_ALINAN_HIZMET", "LAB_SONUC_TMP", line).toString(), QStringLiteral("12"));
  }

  // "Ayrıntılar" opens the line's detail screen; what it saves moves the debt row, and the
  // lines are read again. An amount below the line's total typed there is a discount.
  void detailsScreen()
  {
    // The screen registers itself when its library is loaded.
    QVERIFY(TFormAlinanHizmetF::staticMetaObject.className());
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormAlinanHizmetF")));
    TAnaPencere ana(true);
    TFakePrompter p;
    const int line = Line(*m_dm, kKabulErkek, kHizmetAralik);
    auto f = Ac(kKabulErkek);
    SatiraGit(*f, line);
    bool opened = false;
    OnModal([&](QWidget* w) {
      auto* d = qobject_cast<TFormQueryF*>(w);
      QVERIFY(d);
      opened = true;
      QCOMPARE(d->QueryF.FieldByName(QStringLiteral("REF")).AsInteger(), line);
      auto* fiyat = d->findChild<QLineEdit*>(QStringLiteral("EditKISI_TUTAR"));
      QVERIFY(fiyat);
      fiyat->selectAll();
      QTest::keyClicks(fiyat, QStringLiteral("8"));
      d->ActionKaydet->trigger();
    });
    f->ActionHizmetDegistir->trigger();
    QVERIFY(opened);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char(10))));
    // 8 of the patient's 10: a discount of 2, the debt row 8.
    PARA_DURUMU(ParaDurumuOku(m_dm->AppConnection, line),
                TParaDurumu::Hesapla({.KurumFiyat = 0, .KisiFiyat = 10, .KisiIndirimYuzde = 20}, kKabulErkek));
    SatiraGit(*f, line);
    QCOMPARE(f->QAlinanHizmet.FieldByName(QStringLiteral("KISI_TUTAR")).AsFloat(), 8.0);
  }

  // "Ödendi" when what the patient paid for the line covers the patient's part.
  void paidColumn_data()
  {
    QTest::addColumn<QVariantList>("odemeler");
    QTest::addColumn<int>("odendi");
    QTest::newRow("nothing paid") << QVariantList{} << 0;
    QTest::newRow("half paid") << QVariantList{-5.0} << 0;
    QTest::newRow("paid in two") << QVariantList{-4.0, -6.0} << 1;
    QTest::newRow("a debt row is no payment") << QVariantList{10.0} << 0;
  }
  void paidColumn()
  {
    QFETCH(QVariantList, odemeler);
    QFETCH(int, odendi);
    TAnaPencere ana(true);
    const int line = Line(*m_dm, kKabulErkek, kHizmetAralik);
    for (const QVariant& t : odemeler)
      Exec(*m_dm, QStringLiteral("INSERT INTO TBL_CHISLEM (REF, TIP, CARI_REF, KAYNAK_TIP, KAYNAK_REF, TUTAR) VALUES (?, 1, ?, 0, ?, ?)"),
           {m_dm->GetREF(QStringLiteral("TBL_CHISLEM")), kKabulErkek, line, t});
    auto f = Ac(kKabulErkek);
    SatiraGit(*f, line);
    QCOMPARE(f->QAlinanHizmet.FieldByName(QStringLiteral("KISI_ODEME")).AsInteger(), odendi);
  }

  // The two grids' layouts are kept per user under the screen's name and "_1" / "_2".
  void gridLayoutsKept()
  {
    TAnaPencere ana(true);
    Line(*m_dm, kKabulErkek, kHizmetAralik);
    Exec(*m_dm, QStringLiteral("DELETE FROM TBL_REGISTRY WHERE TIP = 101 AND KOD LIKE 'FORMLABORATUVARF%'"));
    Ac(kKabulErkek).reset();
    QCOMPARE(Int(*m_dm, QStringLiteral("SELECT count(*) FROM TBL_REGISTRY WHERE TIP = 101 AND KOD IN ('FORMLABORATUVARF_1', "
                                       "'FORMLABORATUVARF_2')")),
             2);
  }

  // "Lab.Rapor": printed without showing the screen; approved lines, final sub-tests, the
  // explanation under its line, and the lines left as they were.
  void resultReport()
  {
    if (!TOnizleme::Var())
      QSKIP("pdftotext is missing (poppler-utils)");
    TAnaPencere ana(true);
    TFakePrompter p;
    TOnizleme on;
    const int a = Line(*m_dm, kKabulErkek, kHizmetAralik);
    const int b = Line(*m_dm, kKabulErkek, kHizmetBicim);
    const int c = Line(*m_dm, kKabulErkek, kHizmetTipsiz);
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET LAB_DURUM = 1, LAB_SONUC = '15,5', LAB_REF = NULL WHERE REF = ?"), {a});
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET LAB_DURUM = 0, LAB_SONUC_TMP = '77' WHERE REF = ?"), {b});
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET LAB_DURUM = 1, LAB_SONUC = 'NEGATİF', LAB_SONUC_TMP = 'NEGATİF' WHERE REF = ?"), {c});
    SubTest(*m_dm, a, kTanim1, 1, QStringLiteral("1,5"));
    SubTest(*m_dm, a, kTanim2, 0, QStringLiteral("9,9"));
    auto f = std::make_unique<TFormLaboratuvarF>();
    f->KayitDegistir(kKabulErkek);
    // the explanation of the first line, typed and stored with the line's post
    f->KimlikKontrol();
    f->AlinanHizmetYukle(kKabulErkek);
    SatiraGit(*f, c);
    f->RichForm1->Editor->setPlainText(QStringLiteral("Numune hemolizli geldi."));
    f->QAlinanHizmet.Post();
    QCOMPARE(Alan("TBL_ALINAN_HIZMET", "ACK", c).toString(), QStringLiteral("Numune hemolizli geldi."));
    const int satirlar = f->QAlinanHizmet.RecordCount();
    f->ActionYazdirOnizleme->trigger();
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char(10))));
    QVERIFY(!f->isVisible());
    const QString t = on.Son();
    QVERIFY2(t.contains(QStringLiteral("LABORATUVARI")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("MERKEZ BİRİMİ")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("Mehmet ERKEKOĞLU")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("Erkek")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("Biyokimya")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("GLUKOZ")) && t.contains(QStringLiteral("15,5")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("KREATİNİN")) && t.contains(QStringLiteral("NEGATİF")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("Numune hemolizli geldi.")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("HEMOGLOBİN")) && t.contains(QStringLiteral("1,5")), qPrintable(t));
    QVERIFY2(!t.contains(QStringLiteral("ÜRE")) && !t.contains(QStringLiteral("77")), qPrintable(t));
    QVERIFY2(!t.contains(QStringLiteral("LÖKOSİT")) && !t.contains(QStringLiteral("9,9")), qPrintable(t));
    QCOMPARE(f->QAlinanHizmet.RecordCount(), satirlar);  // no filter left on the lines
    QVERIFY(!f->QMuayene.Active());
  }

  // "Çıkış" (Alt+X) of the explanation's editor closes the editor alone: the screen keeps it,
  // and "Kaydet" stores the typed explanation with the line.
  void editorExitKeepsTheText_data()
  {
    QTest::addColumn<bool>("f2");
    QTest::newRow("a click on Kaydet") << false;
    QTest::newRow("F2") << true;
  }
  void editorExitKeepsTheText()
  {
    QFETCH(bool, f2);
    TAnaPencere ana(true);
    TFakePrompter p;
    const int line = Line(*m_dm, kKabulErkek, kHizmetAralik);
    auto f = Ac(kKabulErkek);
    f->CloseAfterSave = false;
    Goster(*f);
    SatiraGit(*f, line);
    f->PageControlAlt->setCurrentIndex(f->PageControlAlt->indexOf(f->RichForm1->parentWidget()));
    const QPointer<TFormRichEditF> kept(f->RichForm1);
    QTRY_VERIFY(f->RichForm1->Editor->isVisible());
    f->RichForm1->Editor->setFocus();
    QTest::keyClicks(f->RichForm1->Editor, QStringLiteral("Numune hemolizli."));
    QTest::keyClick(f->RichForm1->Editor, Qt::Key_X, Qt::AltModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(kept);  // never freed under the screen that holds it
    QVERIFY(kept->isHidden());
    if (f2)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    else
      QTest::mouseClick(f->BtnKaydet, Qt::LeftButton);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char(10))));
    QCOMPARE(Alan("TBL_ALINAN_HIZMET", "ACK", line).toString(), QStringLiteral("Numune hemolizli."));
    // Saved again, the same editor is read once more.
    QTest::mouseClick(f->BtnKaydet, Qt::LeftButton);
    QVERIFY(kept);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char(10))));
    QCOMPARE(Alan("TBL_ALINAN_HIZMET", "ACK", line).toString(), QStringLiteral("Numune hemolizli."));
  }

  // F9 prints on the engine's printer without asking; with no printer at all it asks once
  // with the print dialog, and the printer chosen there takes the next print.
  void directPrintWithoutPrinter()
  {
    if (!QPrinterInfo::defaultPrinterName().isEmpty())
      QSKIP("this machine has a default printer");
    TAnaPencere ana(true);
    TFakePrompter p;
    TOnizleme on;
    QTemporaryDir dir;
    QStringList istenen;
    SetPrinterChooser([&](QPrinter& printer, QString& name, QWidget*, QString&) {
      istenen << name;
      if (name.isEmpty())
        name = QStringLiteral("Lazer");
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(dir.filePath(QStringLiteral("lab%1.pdf").arg(istenen.size())));
      return true;
    });
    const auto geri = qScopeGuard([] {
      SetPrinterChooser({});
      SetKorCurrentPrinterName({});
    });
    const int line = Line(*m_dm, kKabulErkek, kHizmetAralik);
    Exec(*m_dm, QStringLiteral("UPDATE TBL_ALINAN_HIZMET SET LAB_DURUM = 1 WHERE REF = ?"), {line});
    auto f = Ac(kKabulErkek);
    f->ActionYazdirDogrudan->trigger();
    f->ActionYazdirDogrudan->trigger();
    QCOMPARE(istenen, (QStringList{QString(), QStringLiteral("Lazer")}));
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join(QLatin1Char('|'))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("lab1.pdf"))));
    QVERIFY(on.Metinler.isEmpty());  // no preview either
  }

  // The admission label: the bars, "[REF] - [ADSOY]" once and the sex and age line.
  void admissionLabel()
  {
    if (!TOnizleme::Var())
      QSKIP("pdftotext is missing (poppler-utils)");
    TAnaPencere ana(true);
    TFakePrompter p;
    TOnizleme on;
    auto f = Ac(kKabulKadin);
    f->ActionYazdirBarkod->trigger();
    QVERIFY(f->EventsEnabled);
    QCOMPARE(p.Messages, QStringList{});
    const QString t = on.Son();
    QCOMPARE(on.Sayfa, 1);
    QCOMPARE(t.count(QStringLiteral("98402 - Zeynep KADINCI")), 1);
    QVERIFY2(t.contains(QStringLiteral("Kadın 1990")), qPrintable(t));
    QVERIFY2(t.contains(QStringLiteral("Yaş:36")), qPrintable(t));
    // the bars without their human-readable line: shorter than the same code with it
    auto cubuklar = [](const TKorReport& r) {
      for (const TKorReportItem& it : r.Prepared().Pages.front().Items)
        if (it.Kind == TKorObjectKind::Barcode && it.Picture)
          return it.Picture->height();
      return -1;
    };
    const int yalin = cubuklar(*f->frxBarkod);
    QVERIFY(yalin > 0);
    TKorReport yazili;
    QVERIFY(yazili.LoadFromXml(f->frxBarkod->SaveToXml().replace(QStringLiteral("code39-nohrt"), QStringLiteral("code39"))));
    TKorReportDBDataSet muayene(QStringLiteral("Muayene"), &f->QMuayene);
    f->QMuayene.SetParam(QStringLiteral("REF"), kKabulKadin);
    f->QMuayene.Open();
    yazili.AddDataSet(&muayene);
    QVERIFY(yazili.PrepareReport());
    QVERIFY2(cubuklar(yazili) > yalin, qPrintable(QStringLiteral("%1 / %2").arg(cubuklar(yazili)).arg(yalin)));
  }
};

QTEST_MAIN(TestLaboratuvarF)
#include "test_laboratuvarf.moc"
