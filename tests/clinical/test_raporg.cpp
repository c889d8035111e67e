// The report list: its openers, the time limit of a change, deletes, adds by kind, the
// search, posting the follow-up number to the patient file and the printouts.
#include "EkranYolu.h"
#include "FakeUser.h"
#include "OnModal.h"
#include "RaporF.h"
#include "RaporG.h"
#include "RaporOrtak.h"
#include "PdfMetni.h"
#include "TestSql.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTest>

namespace {
// Rows are inserted under these fixed keys so the tests can name them directly. They stay clear of
// the keys that search() adds, 10001 to 10160.
constexpr int kRaporgKimlik = 800, kKimlik2 = 801, kKimlik3 = 802;
constexpr int kRaporgHstKabul = 810, kHstKabul2 = 811;
constexpr int kRaporgDoktor = 820, kRaporgDoktor2 = 821;
constexpr int kEtkin = 830;
constexpr int kRaporgRapor = 900;  // the first patient's report on the first admission, with a doctor
constexpr int kRapor2 = 901;       // the second patient's report
constexpr int kRapor3 = 902;       // the first patient's report without an admission

}  // namespace

// initTestCase seeds patients, doctors and admissions once, while init rebuilds the reports before
// each test and each of its data rows. A test may therefore change or delete reports freely, but a
// change to the once-seeded rows lasts into later tests unless init undoes it, as it does for
// RAPOR_NO.
class TestRaporG : public QObject, TTestSql {
  Q_OBJECT
  QTemporaryDir m_dir;

  // Reads the REF column of the list as it stands. The result is compared as a QList, so the order
  // of the rows counts as well as which rows are there.
  QList<int> Refs(const TFormRaporG& g)
  {
    QList<int> r;
    for (const QString& s : ListValues(g, QStringLiteral("REF")))
      r << s.toInt();
    return r;
  }
  // Returns a list that is not yet shown, so the caller can still hand it an admission first. The
  // default user type 2 is the administrator.
  std::unique_ptr<TFormRaporG> Liste(int userType = 2)
  {
    // Set before the form is built, so that it is constructed under the wanted user type.
    // CurrentUser is shared and keeps the value after the test.
    CurrentUser.UserType = quint8(userType);
    auto g = std::make_unique<TFormRaporG>();
    return g;
  }
  // The admission as the admissions list hands it over.
  std::unique_ptr<TKorQuery> Kabul(int ref)
  {
    // The caller owns this query and gives the form only a raw pointer to it, so it has to outlive
    // the form. The tests declare it before the form, and locals are destroyed in reverse order.
    auto q = std::make_unique<TKorQuery>(&m_dm->AppConnection);
    q->SQL = QStringLiteral("select * from TBL_HSTKABUL where REF = ") + QString::number(ref);
    q->Open();
    return q;
  }
  // The name becomes the file name in the temporary directory, so two printouts of one run need
  // different names.
  QString Pdf(TKorReport* r, const QString& name) { return PdfMetni(r, m_dir.filePath(name + QStringLiteral(".pdf"))); }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_raporg"));
    CurrentParam.M3_Tesis_Kodu = 11069941;
    // Cleared first so that the row below is the sole parameter row; printouts() looks for its
    // UNVAN in both documents.
    Exec(QStringLiteral("DELETE FROM TBL_PARAM"));
    Exec(QStringLiteral("INSERT INTO TBL_PARAM (REF, UNVAN) VALUES (1, 'DENEME TIP MERKEZİ')"));
    Exec(QStringLiteral("INSERT INTO TBL_SOSYAL_GUVENCE (REF, ACK) VALUES (850, 'SGK')"));
    // The doubled quote is SQL escaping: the stored surname is O'BRIEN, which the searches look
    // for. The third patient has no report until search() gives it 160.
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI, TCKIMLIK, SOS_GUV_REF) VALUES (?, 'AYŞE', 'DEMİR', '10000000146', 850), "
                        "(?, 'MEHMET', 'O''BRIEN', '10000000222', 850), (?, 'KALABALIK', 'HASTA', '10000000333', 850)"),
         {kRaporgKimlik, kKimlik2, kKimlik3});
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, DURUM, ADISOYADI, SOYADI, SICILNO, BRANS) VALUES "
                        "(?, 0, 0, 'Ali', 'KAYA', 'S1', 'Dahiliye'), (?, 0, 0, 'Zeynep', 'ŞEN', 'S2', 'Kardiyoloji')"),
         {kRaporgDoktor, kRaporgDoktor2});
    // The first admission has doctor 820, while init puts doctor 821 on the reports.
    // drugUseAfterChange() needs the two to differ to tell a doctor taken from the admission from
    // one left over from another report.
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, DOKTOR_REF, MEDULA_TAKIP_NO, SIKAYET, TEDAVI) "
                        "VALUES (?, ?, DATE '2026-12-15', ?, 'T123456', 'Bel ağrısı', 'Fizik tedavi'), "
                        "(?, ?, DATE '2026-12-14', ?, NULL, NULL, NULL)"),
         {kRaporgHstKabul, kRaporgKimlik, kRaporgDoktor, kHstKabul2, kKimlik2, kRaporgDoktor2});
    Exec(QStringLiteral("INSERT INTO TBL_ETKIN_MADDE (REF, KOD, ADI) VALUES (?, 'SGKF01', 'METFORMİN')"), {kEtkin});
  }

  void init()
  {
    // TBL_RAPOR comes last, so no list row is left pointing at a deleted report in between.
    for (const char* t : {"TBL_RAPOR_DOKTOR", "TBL_RAPOR_ICD", "TBL_RAPOR_TESHIS", "TBL_RAPOR_ILAC", "TBL_RAPOR_ILACTESHIS",
                          "TBL_RAPOR_ETKINMADDE", "TBL_RAPOR_PROTEZ", "TBL_RAPOR"})
      Exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    // postToFile() writes this column in a table that is seeded only once, so it has to be emptied
    // here.
    Exec(QStringLiteral("UPDATE TBL_KIMLIK SET RAPOR_NO = NULL"));
    // Dated today, the reports lie inside the 30-day limit until changeLimit() moves them. Their
    // follow-up numbers 5551 to 5553 differ only in the last digit, which the "555_" search uses.
    // The password is filled on the first one so that openers() has a real value to keep out of
    // the list.
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR (REF, TIP, KIMLIK_REF, HSTKABUL_REF, TRH, MEDULA_DURUM, RAPOR_TAKIP, MEDULA_TAKIP,"
                        " BASLANGIC_TRH, BITIS_TRH, DUZELTME_DR_ERECETE_SIFRE) VALUES "
                        "(?, 10, ?, ?, CURRENT_DATE, 0, '5551', 'T123456', DATE '2026-12-15', DATE '2027-06-15', 'gizli'), "
                        "(?, 1, ?, ?, CURRENT_DATE, 0, '5552', NULL, NULL, NULL, NULL), "
                        "(?, 2, ?, NULL, CURRENT_DATE, 0, '5553', NULL, DATE '2026-12-15', DATE '2026-12-20', NULL)"),
         {kRaporgRapor, kRaporgKimlik, kRaporgHstKabul, kRapor2, kKimlik2, kHstKabul2, kRapor3, kRaporgKimlik});
    // Reports 900 and 902 get one doctor each and 901 none. deleting() counts on exactly one such
    // row for report 900.
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR_DOKTOR (REF, RAPOR_REF, SIRA, PERSONEL_REF, TIP) VALUES (960, ?, 1, ?, 2), "
                        "(961, ?, 1, ?, 1)"),
         {kRaporgRapor, kRaporgDoktor2, kRapor3, kRaporgDoktor2});
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR_ETKINMADDE (REF, RAPOR_REF, SIRA, ETKIN_MADDE_REF, ETKIN_MADDE_KODU, ETKIN_MADDE_ADI,"
                        " KULLANIM_DOZ1, KULLANIM_DOZ2, KULLANIM_DOZ_BIRIM, KULLANIM_PERIYOT, KULLANIM_PERIYOT_BIRIM) VALUES "
                        "(970, ?, 1, ?, 'SGKF01', 'METFORMİN', 2, 1, 1, 1, 3)"),
         {kRaporgRapor, kEtkin});
    // Inserting explicit keys does not advance a sequence, so this has to follow the inserts;
    // otherwise a report added through the form could be given a key already in use.
    m_dm->SyncKeySequences();
  }

  // What each opener shows: all reports, or those of the patient of the admissions.
  void openers_data()
  {
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QList<int>>("refs");
    QTest::addColumn<QString>("caption");
    QTest::newRow("menu") << "menu" << QList<int>{kRapor3, kRapor2, kRaporgRapor} << "Rapor Bilgileri";
    QTest::newRow("patient") << "patient" << QList<int>{kRapor2} << "Rapor Bilgileri (801 dosya nolu kişiye ait)";
    // Report 902 also belongs to patient 800 but has no admission, and it is expected to be left
    // out here and in the visit row. In the visit the condition is on TBL_HSTKABUL.KIMLIK_REF,
    // which a report without an admission cannot meet.
    QTest::newRow("admissions") << "admissions" << QList<int>{kRaporgRapor} << "Rapor Bilgileri (800 dosya nolu kişiye ait)";
    QTest::newRow("visit") << "visit" << QList<int>{kRaporgRapor} << "Rapor Bilgileri";
  }
  void openers()
  {
    QFETCH(QString, opener);
    QFETCH(QList<int>, refs);
    QFETCH(QString, caption);
    TFakePrompter p;
    std::unique_ptr<TKorQuery> kabul = Kabul(kRaporgHstKabul);
    QWidget visit;
    // The host is a plain widget that stands for the visit screen by its object name alone.
    visit.setObjectName(QStringLiteral("FormHastaM3F"));
    CurrentUser.UserType = 2;
    auto* g = new TFormRaporG(opener == QLatin1String("visit") ? &visit : nullptr);
    // In the visit the host widget is the parent and deletes the form, so the smart pointer stays
    // empty there; owning it twice would delete it twice. In the other cases the form has no
    // parent and is freed here.
    std::unique_ptr<TFormRaporG> own(opener == QLatin1String("visit") ? nullptr : g);
    // setProperty with a name the class does not declare raises no error and just creates a
    // dynamic property. The comparison of the rows further down is what shows that the value
    // reached the filter.
    if (opener == QLatin1String("patient"))
      g->setProperty("KimlikRef", kKimlik2);
    if (opener == QLatin1String("admissions"))
      g->setProperty("HstKabulDataSet", QVariant::fromValue<TKorDataSet*>(kabul.get()));
    if (opener == QLatin1String("visit")) {
      TFormOrj::Embed(g, &visit);
      g->setProperty("HstKabulDataSet", QVariant::fromValue<TKorDataSet*>(kabul.get()));
      g->setProperty("BaslangicSartlari", QStringLiteral("  TBL_HSTKABUL.KIMLIK_REF = %1").arg(kRaporgKimlik));
      visit.show();
      // The embedded list is filled through this call, made by name once the admission and the
      // start condition are set. invokeMethod returns false if no such invokable method exists,
      // which QVERIFY catches.
      QVERIFY(QMetaObject::invokeMethod(g, "ActionTemizleExecute"));
    } else {
      g->show();
    }
    QCOMPARE(Refs(*g), refs);
    QCOMPARE(g->windowTitle(), caption);
    QVERIFY(g->ActionKayitEkle->isEnabled());
    // The password of the correcting doctor is never part of the list.
    QCOMPARE(g->QueryG.FindField(QStringLiteral("DUZELTME_DR_ERECETE_SIFRE")), -1);
    QVERIFY(p.Messages.isEmpty());
  }

  // A user may not change a report 30 days old or older; an administrator may.
  void changeLimit_data()
  {
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("userType");
    QTest::addColumn<bool>("opens");
    QTest::newRow("user 30") << 30 << 1 << false;
    QTest::newRow("user 29") << 29 << 1 << true;
    QTest::newRow("admin 30") << 30 << 2 << true;
    QTest::newRow("admin 29") << 29 << 2 << true;
  }
  void changeLimit()
  {
    QFETCH(int, days);
    QFETCH(int, userType);
    QFETCH(bool, opens);
    // The ten hours check that calendar days are counted and not elapsed time. At 08:00 a report
    // dated 30 days back at 10:00 is only 29 days and 22 hours old, yet a user must still be
    // refused.
    Exec(QStringLiteral("UPDATE TBL_RAPOR SET TRH = CURRENT_DATE - ? * INTERVAL '1 day' + INTERVAL '10 hours'"), {days});
    TFakePrompter p;
    auto g = Liste(userType);
    QVERIFY(Goster(g.get()));
    QVERIFY(g->LocateRef(kRaporgRapor));
    bool opened = false;
    // Armed before the key press, because a modal screen keeps control until it is closed. The
    // callback rejects whatever screen comes up, so the test can go on even if it is the wrong
    // one.
    if (opens)
      OnModal([&](QWidget* w) {
        opened = qobject_cast<TFormRaporF*>(w) != nullptr;
        static_cast<QDialog*>(w)->reject();
      });
    // Enter on the row, as the user opens it.
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(opened, opens);
    QVERIFY(!g->RaporF()->isVisible());
    // The warning has to appear exactly when the screen does not open, so both a silent refusal
    // and a needless warning fail.
    QCOMPARE(p.Messages.contains(QStringLiteral("warning: Eski raporları değiştiremezsiniz!")), !opens);
  }

  // Delete: hidden for a user; refused for a sent report; else the report and its lists go.
  void deleting_data()
  {
    QTest::addColumn<int>("userType");
    QTest::addColumn<int>("durum");
    QTest::addColumn<bool>("deleted");
    // The report is unsent here, so the user type alone is what stops the delete. MEDULA_DURUM 1
    // stands for sent and 2 for faulty, and a faulty report may still be deleted.
    QTest::newRow("user") << 1 << 0 << false;
    QTest::newRow("admin unsent") << 2 << 0 << true;
    QTest::newRow("admin faulty") << 2 << 2 << true;
    QTest::newRow("admin sent") << 2 << 1 << false;
  }
  void deleting()
  {
    QFETCH(int, userType);
    QFETCH(int, durum);
    QFETCH(bool, deleted);
    Exec(QStringLiteral("UPDATE TBL_RAPOR SET MEDULA_DURUM = ?"), {durum});
    TFakePrompter p;
    auto g = Liste(userType);
    QVERIFY(Goster(g.get()));
    QCOMPARE(g->ActionKayitSil->isVisible(), userType == 2);
    QVERIFY(g->LocateRef(kRaporgRapor));
    // Ctrl+Delete on the row: the user's does nothing, the administrator is asked first.
    g->DBGrid->setFocus();
    // No answers are queued for the prompter, so the rows that expect a delete rely on its default
    // reply letting the question pass.
    QTest::keyClick(g->DBGrid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_RAPOR WHERE REF = ?"), {kRaporgRapor}).toInt(), deleted ? 0 : 1);
    // Report 900 starts with one doctor row, so this count goes from 1 to 0 together with the
    // report, or stays at 1 when the delete is refused.
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_RAPOR_DOKTOR WHERE RAPOR_REF = ?"), {kRaporgRapor}).toInt(), deleted ? 0 : 1);
    if (userType == 2 && durum == 1)
      QCOMPARE(p.Last(), QStringLiteral("warning: Medulaya gönderilmiş kayıtları silemezsiniz!"));
  }

  // "İlaç Muafiyet Raporu" is kind 10 with an admission and 11 without one.
  void exemptionKind_data()
  {
    QTest::addColumn<bool>("withAdmission");
    QTest::addColumn<int>("kind");
    QTest::newRow("admission") << true << 10;
    QTest::newRow("none") << false << 11;
  }
  void exemptionKind()
  {
    QFETCH(bool, withAdmission);
    QFETCH(int, kind);
    TFakePrompter p;
    std::unique_ptr<TKorQuery> kabul = Kabul(kRaporgHstKabul);
    auto g = Liste();
    if (withAdmission)
      g->HstKabulDataSet = kabul.get();
    g->show();
    // Starts at -1, which is no kind, so the comparison below fails if the record screen never
    // opens.
    int tur = -1;
    QString protokol;
    // A failing QVERIFY in here leaves only the callback, not the test. The values are therefore
    // copied out and compared after the screen has closed.
    OnModal([&](QWidget* w) {
      auto* f = qobject_cast<TFormRaporF*>(w);
      QVERIFY(f);
      tur = f->RaporTuru();
      protokol = f->QueryF.FieldByName(QStringLiteral("PROTOKOL_NO")).AsString();
      f->reject();
    });
    g->KayitEkle(g->ActionKayitEkleIlacMuafiyet);
    QCoreApplication::processEvents();
    QCOMPARE(tur, kind);
    // The protocol number is the admission's REF padded with zeros to ten digits: 810 becomes
    // 0000000810.
    if (withAdmission)
      QCOMPARE(protokol, QStringLiteral("0000000810"));
  }

  // Added as the doctor does from the visit: Insert opens the kinds, Down and Enter choose
  // "İlaç Kullanım Raporu", the number is typed into the real record screen and F2 saves it;
  // the list then stands on the new report.
  void addByKindTyped()
  {
    TFakePrompter p;
    std::unique_ptr<TKorQuery> kabul = Kabul(kRaporgHstKabul);
    auto g = Liste();
    g->HstKabulDataSet = kabul.get();
    QVERIFY(Goster(g.get()));
    const int once = Value(QStringLiteral("SELECT COUNT(*) FROM TBL_RAPOR")).toInt();
    bool secildi = false;
    // Queued before Insert is pressed, so that it runs once the menu is open, even if the menu
    // holds up the key press in an event loop of its own.
    QTimer::singleShot(0, [&] {
      auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QVERIFY(m);
      // Down is pressed at most once per menu entry. If the wanted kind is never reached, the loop
      // ends and the comparison after it reports the failure.
      for (int i = 0; i < m->actions().size() && m->activeAction() != g->ActionKayitEkleIlacKullanim; ++i)
        QTest::keyClick(m, Qt::Key_Down);
      QCOMPARE(m->activeAction(), g->ActionKayitEkleIlacKullanim);
      // Armed before Return, since choosing the entry opens the record screen.
      OnModal([&](QWidget* w) {
        auto* f = qobject_cast<TFormRaporF*>(w);
        QVERIFY(f);
        // The keys go to it once it is in front: after the closed menu's own handing back of
        // the activation to the list, which a window manager would not do to a modal window.
        QCoreApplication::processEvents();
        QVERIFY(Goster(f));
        QCOMPARE(f->RaporTuru(), 10);
        auto* no = f->findChild<QLineEdit*>(QStringLiteral("EditRAPOR_NO"));
        QVERIFY(no);
        QTest::mouseClick(no, Qt::LeftButton);
        TypeText(no, QStringLiteral("İK-77"));
        QTest::keyClick(no, Qt::Key_F2);
        // Set only after F2, so the wait below ends when the typing and saving have run through,
        // not when the screen merely opened.
        secildi = true;
        if (w->isVisible())  // refused: told below, the screen let go
          f->reject();
      });
      QTest::keyClick(m, Qt::Key_Return);
    });
    g->DBGrid->setFocus();
    QTest::keyClick(g->DBGrid, Qt::Key_Insert);
    QTRY_VERIFY(secildi);
    // Checked before the row count, so that a refused save shows its message as the reason for the
    // failure.
    QCOMPARE(p.Messages, QStringList{});
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_RAPOR")).toInt(), once + 1);
    const int yeni = Value(QStringLiteral("SELECT REF FROM TBL_RAPOR WHERE RAPOR_NO = 'İK-77'")).toInt();
    // Joins kind and admission into one text, "10 810" here. In SQL a null part makes the whole
    // text null, so a report saved without its admission fails too.
    QCOMPARE(Value(QStringLiteral("SELECT TIP || ' ' || HSTKABUL_REF FROM TBL_RAPOR WHERE REF = ?"), {yeni}).toString(),
             QStringLiteral("10 %1").arg(kRaporgHstKabul));
    QTRY_COMPARE(g->QueryG.FieldByName(QStringLiteral("REF")).AsInteger(), yeni);
  }

  // A drug-use report added from an admission after changing another report starts with the
  // admission's doctor alone.
  void drugUseAfterChange()
  {
    TFakePrompter p;
    std::unique_ptr<TKorQuery> kabul = Kabul(kRaporgHstKabul);
    auto g = Liste();
    g->HstKabulDataSet = kabul.get();
    g->show();
    QVERIFY(g->LocateRef(kRaporgRapor));
    OnModal([&](QWidget* w) {
      auto* f = qobject_cast<TFormRaporF*>(w);
      QVERIFY(f);
      // Shows that the change really loaded a list, the one ingredient row of report 900. Without
      // it the check for leftovers in the second screen would prove nothing.
      QCOMPARE(f->Mem(TFormRaporF::EtkinMadde).RecordCount(), 1);
      f->reject();
    });
    g->ActionKayitDegistirExecute();
    QCoreApplication::processEvents();
    QList<int> doktorlar;
    int digerleri = -1;
    OnModal([&](QWidget* w) {
      auto* f = qobject_cast<TFormRaporF*>(w);
      QVERIFY(f);
      TKorTable& d = f->Mem(TFormRaporF::Doktor);
      // Walks the doctor list in its order. A leftover from report 900 would show up as doctor 821
      // instead of, or beside, the admission's 820.
      for (d.First(); !d.Eof(); d.Next())
        doktorlar << d.FieldByName(QStringLiteral("PERSONEL_REF")).AsInteger();
      digerleri = 0;
      // Adds up the rows and the pending deletes of the lists from Icd on. The doctor rows were
      // read above, so only that list's pending deletes are added after the loop. The sum must be
      // 0, since anything else would have come from the report changed before.
      for (int l = TFormRaporF::Icd; l < TFormRaporF::ListeSayisi; ++l)
        digerleri += f->Mem(TFormRaporF::TListe(l)).RecordCount() + f->DeleteList(TFormRaporF::TListe(l)).size();
      digerleri += f->DeleteList(TFormRaporF::Doktor).size();
      f->reject();
    });
    g->KayitEkle(g->ActionKayitEkleIlacKullanim);
    QCoreApplication::processEvents();
    QCOMPARE(doktorlar, QList<int>{kRaporgDoktor});
    QCOMPARE(digerleri, 0);
  }

  // The search: a quote in the text, the row limit and "Tümünü Bul", follow-up numbers.
  void search_data()
  {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tamami");
    QTest::addColumn<int>("rows");
    QTest::newRow("quote") << "O'BRIEN" << false << 1;
    // The text runs across first name and surname, so the search has to match the two joined:
    // "AYŞE DEMİR" has two reports.
    QTest::newRow("part of the name") << "YŞE DEM" << false << 2;
    // The underscore acts as a wildcard for one character, so 5551, 5552 and 5553 all match.
    QTest::newRow("follow-up as typed") << "555_" << false << 3;
    // With the 160 extra reports there are 163 in all. "Bul" stops at 150 and "Tümünü Bul" brings
    // the full 163.
    QTest::newRow("limit") << "" << false << 150;
    QTest::newRow("all") << "" << true << 163;
  }
  void search()
  {
    QFETCH(QString, text);
    QFETCH(bool, tamami);
    QFETCH(int, rows);
    Exec(QStringLiteral("INSERT INTO TBL_RAPOR (REF, TIP, KIMLIK_REF, TRH) SELECT 10000 + g, 1, ?, CURRENT_DATE "
                        "FROM generate_series(1, 160) g"),
         {kKimlik3});
    TFakePrompter p;
    auto g = Liste();
    QVERIFY(Goster(g.get()));
    // Typed into the box, then "Bul" or "Tümünü Bul" clicked.
    QTest::mouseClick(g->EditArama, Qt::LeftButton);
    TypeText(g->EditArama, text);
    QAbstractButton* b = nullptr;
    // The button is found by the action it carries, so its caption and object name do not matter.
    for (QToolButton* t : g->PanelFilter->findChildren<QToolButton*>())
      if (t->defaultAction() == (tamami ? g->ActionBulTamami : g->ActionBul))
        b = t;
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(g->QueryG.RecordCount(), rows);
    QVERIFY(p.Messages.isEmpty());
  }

  // "Medulada Ara" opens the MEDULA report finder modally; the operations of sending, drug
  // e-reports and incapacity e-reports are in their menus and usable.
  void neighbours()
  {
    TFakePrompter p;
    auto g = Liste();
    g->show();
    QString sinif;
    OnModal([&](QWidget* w) {
      // Comparing the class name as text needs no header of the finder. Rejecting the screen lets
      // trigger() return.
      sinif = QString::fromLatin1(w->metaObject()->className());
      static_cast<QDialog*>(w)->reject();
    });
    g->ActionMedulanBul->trigger();
    QCOMPARE(sinif, QStringLiteral("TFormRaporBulG"));
    // An empty list would let the loop below pass without checking anything.
    QVERIFY(!g->MedulaIslemleri.isEmpty());
    for (QAction* a : g->MedulaIslemleri)
      QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    QVERIFY(g->PopupMenuMedula->actions().contains(g->findChild<QAction*>(QStringLiteral("ActionMedulayaGonder"))));
  }

  // Typing searches by itself once the keys pause, and never while typing.
  void typedSearch()
  {
    TFakePrompter p;
    auto g = Liste();
    g->show();
    QCOMPARE(g->QueryG.RecordCount(), 3);
    g->EditArama->setText(QStringLiteral("O'BRI"));
    QCOMPARE(g->QueryG.RecordCount(), 3);  // the box is not held up by a search
    // Only the one report of patient O'BRIEN matches, so the count falls from 3 to 1 once the
    // pause has run out, within 2.5 seconds at the latest.
    QTRY_COMPARE_WITH_TIMEOUT(g->QueryG.RecordCount(), 1, 2500);
    // A timer still running would start the same search again.
    QVERIFY(!g->Timer1->isActive());
  }

  // "Dosyaya İşle" asks once more whenever the patient already holds a number.
  void postToFile_data()
  {
    QTest::addColumn<QString>("eski");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QString>("sonuc");
    QTest::addColumn<int>("questions");
    // The answers are used up in the order of the questions, 1 for yes and 0 for no. The last row
    // shows that the second question comes even when the old and new numbers are equal.
    QTest::newRow("empty") << "" << QList<int>{1} << "5551" << 1;
    QTest::newRow("replace yes") << "4441" << QList<int>{1, 1} << "5551" << 2;
    QTest::newRow("replace no") << "4441" << QList<int>{1, 0} << "4441" << 2;
    QTest::newRow("same number") << "5551" << QList<int>{1, 1} << "5551" << 2;
  }
  void postToFile()
  {
    QFETCH(QString, eski);
    QFETCH(QList<int>, answers);
    QFETCH(QString, sonuc);
    QFETCH(int, questions);
    // NULLIF turns the empty text of the first row into NULL, so that case is a patient who holds
    // no number.
    Exec(QStringLiteral("UPDATE TBL_KIMLIK SET RAPOR_NO = NULLIF(?, '') WHERE REF = ?"), {eski, kRaporgKimlik});
    TFakePrompter p;
    p.Answers = answers;
    auto g = Liste();
    g->show();
    QVERIFY(g->LocateRef(kRaporgRapor));
    g->ActionSicileIsleExecute();
    QVERIFY2(Value(QStringLiteral("SELECT COALESCE(RAPOR_NO, '') FROM TBL_KIMLIK WHERE REF = ?"), {kRaporgKimlik}).toString() == sonuc,
             qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(p.Messages.filter(QStringLiteral("confirm: ")).size(), questions);
    if (questions == 2)
      QCOMPARE(p.Messages.value(1), QStringLiteral("confirm: ") + RaporOrtak::DegistirmeSorusu(eski, QStringLiteral("5551")));
    // value(1) gives an empty text when there is no second message, so the row with one question
    // is covered as well. In the "same number" row the question names 5551, so the text with 4441
    // must not appear.
    QCOMPARE(p.Messages.value(1).contains(QStringLiteral("işlenmiş \"4441\" nolu")), eski == QLatin1String("4441"));
  }

  // Design 511 for a drug-use report; the incapacity form.
  void printouts()
  {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext is missing (poppler-utils)");
    TFakePrompter p;
    auto g = Liste();
    g->show();
    // The first report is of kind 10 and has an ingredient and a doctor, which supply the drug
    // name and the signature expected below.
    QVERIFY(g->LocateRef(kRaporgRapor));
    const QString rapor = Pdf(g->RaporHazirla(false), QStringLiteral("511"));
    for (const char* s : {"DENEME TIP MERKEZİ", "İlaç Kullanım Raporu", "AYŞE DEMİR", "10000000146", "METFORMİN", "Gün", "Adet",
                          "Zeynep ŞEN", "Raporu düzenleyen doktor", "1 sayfanın 1. sayfası"})
      QVERIFY2(rapor.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + QStringLiteral("\n") + rapor));
    // This report has no admission, so the form has to manage without one. Its start and end
    // dates, 15 and 20 December 2026, give the rest period looked for in the text.
    QVERIFY(g->LocateRef(kRapor3));
    const QString form = Pdf(g->RaporHazirla(true), QStringLiteral("isgoremezlik"));
    for (const char* s : {"(1) SAĞLIK TESİSİ: DENEME TIP MERKEZİ", "(9) İŞ KAZASI: X", "(10) MESLEK HASTALIĞI", "(11) HASTALIK",
                          "(12) ANALIK", "15.12.2026 den 20.12.2026 tarihine kadar istirahatlidir.",
                          "(II) BİRİNCİ ON GÜNE KADAR AYAKTAN DOLDURULACAK BÖLÜM",
                          "(III) İKİNCİ ON GÜNE KADAR AYAKTAN İSTİRAHATLER İÇİN DOLDURULACAK BÖLÜM", "(IV) Sigortalı",
                          "tarihleri arasında iş yerinde çalışmamıştır.", "Zeynep ŞEN"})
      QVERIFY2(form.contains(QString::fromUtf8(s)), qPrintable(QString::fromUtf8(s) + QStringLiteral("\n") + form));
    QVERIFY(p.Messages.isEmpty());
  }
};

QTEST_MAIN(TestRaporG)
#include "test_raporg.moc"
