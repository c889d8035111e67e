/*
 * Runs the discharge-summary builder against a test database and checks what reaches the
 * admission's dataset, the diagnosis table and the doctor's lists. The first slot writes the rows
 * that stay for the whole run, and init() puts back what the cases change. Most cases build a
 * TEkran, which hands the form an admission already in edit mode, then tick items in its models
 * and call an action directly. One case walks the same path with real mouse and key events. The
 * template and favourite rows must be stored before a TEkran is built, because the form reads them
 * as it opens.
 */
#include "CurrentParam.h"
#include "DM.h"
#include "EpikrizOlusturF.h"
#include "FakeUser.h"
#include "ScreenRegistry.h"
#include "TestDatabase.h"
#include "TestSql.h"
#include "OnModal.h"
#include "QueryF.h"

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

// The discharge-summary builder: sentence lists into the admission's texts, favourite ICD
// codes into its diagnoses, the admission row written but not saved.
class TestEpikrizOlusturF : public QObject, TTestSql {
  Q_OBJECT
  static constexpr int kKabul = 801, kDoktor = 61;


  // One admission and the builder working on it, tied together for the length of a case.
  struct TEkran {
    explicit TEkran(TDM& dm)
    {
      // The filter binds 801, so the clone holds just this admission and the shared HstKabul
      // dataset is left alone.
      Kabul = dm.CloneQuery(dm.HstKabul, QStringLiteral("REF = :R"), QString(), {{QStringLiteral("R"), kKabul}});
      // The builder writes into the caller's row without saving it, so the row must be in edit
      // mode before the form gets it.
      Kabul->Edit();
      F.HstKabul = Kabul.get();
      // Called directly, since the form is never put on screen here and its lists would otherwise
      // stay unread.
      F.FormShow();
    }
    // Declared before F so that it is destroyed after it: the form holds a raw pointer to this
    // dataset.
    std::unique_ptr<TKorQuery> Kabul;
    TFormEpikrizOlusturF F;
    // Matches on the full text and ticks nothing when no item fits, so a misspelt sentence shows
    // only as a wrong result later.
    void Isaretle(QStandardItemModel* m, const QString& metin)
    {
      for (int i = 0; i < m->rowCount(); ++i)
        if (m->item(i)->text() == metin)
          m->item(i)->setCheckState(Qt::Checked);
    }
    // Adds " [x]" to ticked items, so one comparison covers order, text and ticks; a plain "a"
    // also proves that the item is unticked.
    QStringList Metinler(QStandardItemModel* m)
    {
      QStringList r;
      for (int i = 0; i < m->rowCount(); ++i)
        r << m->item(i)->text() + (m->item(i)->checkState() == Qt::Checked ? QStringLiteral(" [x]") : QString());
      return r;
    }
  };

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_epikrizolusturf"));
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormTanilarG")));
    // 61 is the admission's doctor. 62 owns rows that must never appear in the builder.
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, ADISOYADI, SOYADI, TIP, DURUM) VALUES (61, 'AYŞE', 'DOKTOR', 0, 0), (62, 'BAŞKA', 'HEKİM', 0, 0)"));
    Exec(QStringLiteral("INSERT INTO TBL_KIMLIK (REF, ADI, SOYADI) VALUES (71, 'ALİ', 'VELİ')"));
    // The admission as the desk stores one, so that its record saves.
    Exec(QStringLiteral("INSERT INTO TBL_BOLUM (REF, ACK) VALUES (51, 'DAHİLİYE')"));
    Exec(QStringLiteral("INSERT INTO TBL_SOSYAL_GUVENCE (REF, ACK, SIRANO) VALUES (41, 'ÜCRETLİ', 1)"));
    Exec(QStringLiteral("INSERT INTO TBL_HSTKABUL (REF, KIMLIK_REF, TRH, SAAT, DOKTOR_REF, BOLUM_REF, SOS_GUV_REF, DURUM, GEL_NEDEN, "
                        "SIKAYET, TEDAVI) VALUES (801, 71, CURRENT_DATE, '09:00', 61, 51, 41, 0, 0, 'eski şikayet', 'eski tedavi')"));
    // 902 carries a group, which the list puts in front of its code; 901 and 903 have none.
    Exec(QStringLiteral("INSERT INTO TBL_ICD_KODLARI (REF, KOD, ACK, FTR_GRUP) VALUES (901, 'J06.9', 'AKUT ÜSYE', NULL), "
                        "(902, 'M54.5', 'BEL AĞRISI', 'B'), (903, 'I10', 'HİPERTANSİYON', NULL)"));
  }

  void init()
  {
    Exec(QStringLiteral("DELETE FROM TBL_RADYOLOJI_SABLON"));
    Exec(QStringLiteral("DELETE FROM TBL_YETKI_MENU"));
    Exec(QStringLiteral("DELETE FROM TBL_TANILAR"));
    // Codes from 1000 up are made by listLongerThanTheColumn(); 901 to 903 serve every case.
    Exec(QStringLiteral("DELETE FROM TBL_ICD_KODLARI WHERE REF >= 1000"));
    // Needed because tickedFromTheExaminationRecord() really saves this row.
    Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET SIKAYET = 'eski şikayet', TEDAVI = 'eski tedavi', ICD_REFLERI = NULL, ICD_KODLARI = NULL"));
    // Type 101 lands in list 1 and 103 in list 3, while 110 has no list. Row 6 is the other
    // doctor's.
    Exec(QStringLiteral("INSERT INTO TBL_RADYOLOJI_SABLON (REF, DOKTOR_REF, TIP, SIRA, ACK) VALUES "
                        "(1, 61, 101, 1, 'a'), (2, 61, 101, 2, 'b'), (3, 61, 101, 3, 'c'), (4, 61, 103, 1, 'tedavi cümlesi'), "
                        "(5, 61, 110, 1, 'başka liste'), (6, 62, 101, 1, 'başka doktorun')"));
    // SIRA runs against REF: row 12 comes before row 11, so a list sorted by the rows' keys would
    // fail listsAsRead().
    Exec(QStringLiteral("INSERT INTO TBL_YETKI_MENU (REF, PERSONEL_REF, TIP, SIRA, YETKI, BAGLANTILI_KAYIT_REF) VALUES "
                        "(11, 61, 11, 2, '', 902), (12, 61, 11, 1, '', 901), (13, 62, 11, 1, '', 903)"));
  }

  void listsAsRead()
  {
    TEkran e(*m_dm);
    QCOMPARE(e.Metinler(e.F.Liste[1]), (QStringList{"a", "b", "c"}));
    QCOMPARE(e.Metinler(e.F.Liste[3]), QStringList{"tedavi cümlesi"});
    for (int n : {2, 4, 5, 6, 7, 8, 9})
      QCOMPARE(e.F.Liste[n]->rowCount(), 0);  // type 110 is read and left alone
    QCOMPARE(e.Metinler(e.F.IcdListe), (QStringList{"J06.9- AKUT ÜSYE", "(B) M54.5- BEL AĞRISI"}));
  }

  void texts_data()
  {
    QTest::addColumn<bool>("baslik");
    QTest::addColumn<QStringList>("secili");
    QTest::addColumn<QString>("sikayet");
    QTest::newRow("unticked header changes nothing") << false << QStringList{"a", "b"} << "eski şikayet";
    // A ticked header without a sentence must keep the old text, not blank it.
    QTest::newRow("ticked header, no sentence") << true << QStringList{} << "eski şikayet";
    QTest::newRow("three sentences") << true << QStringList{"a", "b", "c"} << "a, b, c";
    // Ticked c first, then a, yet the text is "a, c": the sentences are joined in row order.
    QTest::newRow("list order, not tick order") << true << QStringList{"c", "a"} << "a, c";
  }
  void texts()
  {
    QFETCH(bool, baslik);
    QFETCH(QStringList, secili);
    QFETCH(QString, sikayet);
    TFakePrompter p;
    TEkran e(*m_dm);
    e.F.CheckBoxListe[1]->setChecked(baslik);
    // Keeps the diagnoses out of this case, so just the texts are at work.
    e.F.CheckBoxIcd->setChecked(false);
    for (const QString& s : secili)
      e.Isaretle(e.F.Liste[1], s);
    QVERIFY2(e.F.ActionKaydetExecute(), qPrintable(p.Last()));
    QCOMPARE(e.Kabul->FieldByName(QStringLiteral("SIKAYET")).AsString(), sikayet);
    // No sentence of list 3 is ticked, so the treatment text must survive whatever happens to the
    // complaint.
    QCOMPARE(e.Kabul->FieldByName(QStringLiteral("TEDAVI")).AsString(), QStringLiteral("eski tedavi"));
    // The row is the caller's to save.
    QCOMPARE(Value(QStringLiteral("SELECT SIKAYET FROM TBL_HSTKABUL WHERE REF = 801")).toString(), QStringLiteral("eski şikayet"));
    // Still in edit mode: the builder has neither posted nor cancelled the caller's row.
    QVERIFY(e.Kabul->State() == TDataSetState::dsEdit);
  }

  // The diagnoses are replaced at once; the admission's lists name the diagnosis rows.
  void diagnosesReplaced_data()
  {
    QTest::addColumn<QStringList>("secili");
    QTest::addColumn<QString>("kodlar");
    QTest::newRow("two codes") << QStringList{"J06.9- AKUT ÜSYE", "(B) M54.5- BEL AĞRISI"} << "J06.9, M54.5";
    QTest::newRow("none: every diagnosis goes") << QStringList{} << "";
  }
  void diagnosesReplaced()
  {
    QFETCH(QStringList, secili);
    QFETCH(QString, kodlar);
    // An older diagnosis on 903, which is not among this doctor's favourites. It must go in both
    // cases, which tells replacing from merging.
    Exec(QStringLiteral("INSERT INTO TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF, TIP, BIRINCIL) VALUES (500, 801, 903, 1, 0)"));
    TFakePrompter p;
    // CheckBoxIcd is left as the form sets it, so the case also relies on the diagnoses being
    // switched on at opening.
    TEkran e(*m_dm);
    for (const QString& s : secili)
      e.Isaretle(e.F.IcdListe, s);
    QVERIFY2(e.F.ActionKaydetExecute(), qPrintable(p.Last()));
    // Each row is read as code/TIP/BIRINCIL. New ones give 2/1 where the old one had 1/0, so a row
    // merely kept would show. COALESCE turns no rows into an empty text.
    QCOMPARE(Value(QStringLiteral("SELECT COALESCE(string_agg(ICD_REF || '/' || TIP || '/' || BIRINCIL, ',' ORDER BY ICD_REF), '') "
                                  "FROM TBL_TANILAR WHERE HSTKABUL_REF = 801"))
                 .toString(),
             secili.isEmpty() ? QString() : QStringLiteral("901/2/1,902/2/1"));
    QCOMPARE(e.Kabul->FieldByName(QStringLiteral("ICD_KODLARI")).AsString(), kodlar);
    // The list holds the keys of the diagnosis rows, not those of the codes. They are given at
    // insert, so the expected text is read back from the table.
    QCOMPARE(e.Kabul->FieldByName(QStringLiteral("ICD_REFLERI")).AsString(),
             Value(QStringLiteral("SELECT COALESCE(string_agg(REF::text, ', ' ORDER BY REF), '') FROM TBL_TANILAR WHERE HSTKABUL_REF = 801"))
                 .toString());
    // Shown again, the builder ticks the codes of the stored diagnoses.
    TEkran yeniden(*m_dm);
    // Each comparison adds 0 or 1, so the same check also covers the case with no diagnosis left.
    int isaretli = 0;
    for (int i = 0; i < yeniden.F.IcdListe->rowCount(); ++i)
      isaretli += yeniden.F.IcdListe->item(i)->checkState() == Qt::Checked;
    QCOMPARE(isaretli, int(secili.size()));
  }

  // A list longer than the admission's column is refused with the diagnoses, never at the later save.
  void listLongerThanTheColumn()
  {
    // Each code is "Z" and nine digits, 10 characters. With the two usual favourites the joined
    // list has 95 x 10 + 2 x 5 + 96 x 2 = 1152 characters, over the limit of 1000.
    for (int i = 0; i < 95; ++i) {
      Exec(QStringLiteral("INSERT INTO TBL_ICD_KODLARI (REF, KOD, ACK) VALUES (?, ?, 'UZUN')"),
           {1000 + i, QStringLiteral("Z%1").arg(i, 9, 10, QLatin1Char('0'))});
      Exec(QStringLiteral("INSERT INTO TBL_YETKI_MENU (REF, PERSONEL_REF, TIP, SIRA, YETKI, BAGLANTILI_KAYIT_REF) VALUES (?, 61, 11, ?, '', ?)"),
           {100 + i, 10 + i, 1000 + i});
    }
    Exec(QStringLiteral("INSERT INTO TBL_TANILAR (REF, HSTKABUL_REF, ICD_REF, TIP, BIRINCIL) VALUES (500, 801, 903, 1, 0)"));
    TFakePrompter p;
    TEkran e(*m_dm);
    for (int i = 0; i < e.F.IcdListe->rowCount(); ++i)
      e.F.IcdListe->item(i)->setCheckState(Qt::Checked);
    QVERIFY(!e.F.ActionKaydetExecute());
    QVERIFY2(p.Last().startsWith(QStringLiteral("error: ")) && p.Last().contains(QStringLiteral("'ICD Kodları' alanı en çok 1000 karakter")), qPrintable(p.Last()));
    // The old diagnosis is still the only one, so a refusal leaves the table as it was.
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(REF::text, ',') FROM TBL_TANILAR WHERE HSTKABUL_REF = 801")).toString(),
             QStringLiteral("500"));
    QVERIFY(e.Kabul->FieldByName(QStringLiteral("ICD_KODLARI")).IsNull());
  }

  void favouriteAddedOnce()
  {
    // This picker answers at once with the key, code and text of 903, so no dialog opens.
    TPickerRegistry::Register(QStringLiteral("IcdSec"), QStringLiteral("TFormIcdTanimG"), [](QVariant& v, int, const QString&) {
      v = QVariantList{903, QStringLiteral("I10"), QStringLiteral("HİPERTANSİYON")};
      return 1;
    });
    TEkran e(*m_dm);
    e.F.ActionICDEkleExecute();
    // The second pick of the same code must add neither a stored row nor a list line.
    e.F.ActionICDEkleExecute();
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_YETKI_MENU WHERE PERSONEL_REF = 61 AND BAGLANTILI_KAYIT_REF = 903")).toInt(), 1);
    // Two favourites from init() and the new one, which goes to the end at index 2.
    QCOMPARE(e.F.IcdListe->rowCount(), 3);
    QCOMPARE(e.F.IcdListe->item(2)->text(), QStringLiteral("I10- HİPERTANSİYON"));
  }

  // The doctor's walk from the examination record: "Oluştur", sentence "a" ticked by a click
  // on its tick box, "b" by a click on its text and "c" by Space on its row, "Kaydet"; back on
  // the record, F2 stores the complaint built of them.
  void tickedFromTheExaminationRecord()
  {
    TFakePrompter p;
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormPoliklinikF"), nullptr));
    auto* f = qobject_cast<TFormQueryF*>(w.get());
    QVERIFY(f);
    QVERIFY(f->KayitDegistir(kKabul));
    f->show();
    f->activateWindow();
    // The keys sent below reach focus and shortcuts only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(f));
    QStringList isaretli;
    bool kapandi = false;
    // Set up before the trigger, because the builder is modal and trigger() returns only once it
    // has closed.
    OnModalOf(QStringLiteral("TFormEpikrizOlusturF"), [&](QWidget* m) {
      auto* e = qobject_cast<TFormEpikrizOlusturF*>(m);
      QVERIFY(e);
      QTableView* g = e->GridListe[1];
      // visualRect() gives usable places only when the grid has been shown and laid out.
      QTRY_VERIFY(g->isVisible());
      QStyleOptionViewItem o;
      o.initFrom(g);
      o.rect = g->visualRect(e->Liste[1]->index(0, 0));
      // Without this flag the style reserves no place for a tick box and the click would have no
      // target.
      o.features = QStyleOptionViewItem::HasCheckIndicator;
      const QRect kutu = g->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, g);
      QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, kutu.center());
      QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(e->Liste[1]->index(1, 0)).center());
      g->setFocus();
      g->setCurrentIndex(e->Liste[1]->index(2, 0));
      QTest::keyClick(g, Qt::Key_Space);
      // Gathered here and compared after the dialog, since a failed check inside the handler would
      // leave only the handler.
      for (int i = 0; i < e->Liste[1]->rowCount(); ++i)
        if (e->Liste[1]->item(i)->checkState() == Qt::Checked)
          isaretli << e->Liste[1]->item(i)->text();
      QTest::mouseClick(e->BtnKaydet, Qt::LeftButton);
      kapandi = !e->isVisible();
      // A refused save keeps the dialog open; closing it lets trigger() return instead of hanging
      // the run.
      if (!kapandi)
        e->reject();
    });
    f->findChild<QAction*>(QStringLiteral("ActionEpikrizOlustur"))->trigger();
    QCOMPARE(isaretli, (QStringList{"a", "b", "c"}));
    QVERIFY(kapandi);
    QCOMPARE(f->findChild<QPlainTextEdit*>(QStringLiteral("MemoSIKAYET"))->toPlainText(), QStringLiteral("a, b, c"));
    f->activateWindow();  // the record is the user's window again
    QVERIFY(QTest::qWaitForWindowActive(f));
    // No widget may have the focus after the dialog, in which case the key goes to the record
    // itself.
    QWidget* odak = QApplication::focusWidget();
    QTest::keyClick(odak ? odak : f, Qt::Key_F2);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Messages.join('|')));
    QCOMPARE(Value(QStringLiteral("SELECT SIKAYET FROM TBL_HSTKABUL WHERE REF = 801")).toString(), QStringLiteral("a, b, c"));
  }

  void deleteSentence()
  {
    TFakePrompter p;
    TEkran e(*m_dm);
    // Row 1 is sentence "b", stored as REF 2. The delete acts on the current row of the list whose
    // number is passed.
    e.F.GridListe[1]->setCurrentIndex(e.F.Liste[1]->index(1, 0));
    e.F.ActionCumleSilExecute(1);
    QCOMPARE(p.Last(), QStringLiteral("confirm: Bu şablon cümlesini silmek istediğinize emin misiniz?"));
    QCOMPARE(e.Metinler(e.F.Liste[1]), (QStringList{"a", "c"}));
    QCOMPARE(Value(QStringLiteral("SELECT COUNT(*) FROM TBL_RADYOLOJI_SABLON WHERE REF = 2")).toInt(), 0);
  }
};

QTEST_MAIN(TestEpikrizOlusturF)
#include "test_epikrizolusturf.moc"
