#include "TestSql.h"
#include "OnModal.h"
#include "FakeUser.h"
#include "ScreenRegistry.h"
#include "TahlilTnmF.h"
#include "TahlilTnmG.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// Keys of the two services with sub-tests and of one without.
constexpr int kKanSayimi = 10, kSeker = 20, kIdrar = 30;
// The sub-tests: Hemoglobin, Hematokrit, Lökosit of the blood count; Glukoz, not yet numbered.
constexpr int kHgb = 101, kHct = 102, kWbc = 103, kGlu = 104;
}  // namespace

class TestTahlilTnm : public QObject, TTestSql {
  Q_OBJECT
  // The keys whose stored mark is 1.
  QList<int> Marked()
  {
    QList<int> r;
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("SELECT REF FROM TBL_TAHLIL_TNM WHERE SECIM = 1 ORDER BY REF"));
    while (q.next())
      r << q.value(0).toInt();
    return r;
  }
  static QList<int> Listed(const TFormQueryG& g)
  {
    QList<int> r;
    for (const QString& s : ListValues(g, QStringLiteral("REF")))
      r << s.toInt();
    std::sort(r.begin(), r.end());
    return r;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_tahliltnm"));
    CurrentParam.DB_MaxRecords = 50;
    CurrentParam.AramaBeklemesi = 0;
  }
  void init()
  {
    CurrentParam.SekmeliGosterim = false;
    TFormQueryG_V11::ShiftBasili = [] { return false; };
    m_dm->SetStatementRecorder({});
    Exec(QStringLiteral("DELETE FROM TBL_TAHLIL_TNM"));
    Exec(QStringLiteral("DELETE FROM TBL_TAHLIL_BIRIM"));
    Exec(QStringLiteral("DELETE FROM TBL_HIZMET"));
    const QString hizmet = QStringLiteral("INSERT INTO TBL_HIZMET (REF, KOD, ACK) VALUES (?, ?, ?)");
    Exec(hizmet, {kKanSayimi, QStringLiteral("901620"), QStringLiteral("Tam Kan Sayımı")});
    Exec(hizmet, {kSeker, QStringLiteral("900200"), QStringLiteral("Açlık Kan Şekeri")});
    Exec(hizmet, {kIdrar, QStringLiteral("901450"), QStringLiteral("Tam İdrar Tahlili")});
    Exec(QStringLiteral("INSERT INTO TBL_TAHLIL_BIRIM (REF, ACK) VALUES (1, 'g/dL'), (2, '%')"));
    const QString test = QStringLiteral(
        "INSERT INTO TBL_TAHLIL_TNM (REF, ACK, HIZMET_REF, SIRANO, NORMAL_TIP, CIHAZ_TEST_ADI, E_MIN, E_MAX, K_MIN, K_MAX, "
        "SECIM) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?)");
    Exec(test, {kHgb, QStringLiteral("Hemoglobin"), kKanSayimi, 1, QStringLiteral("HGB"), 13.5, 17.5, 12.0, 15.5, 0});
    Exec(test, {kHct, QStringLiteral("Hematokrit"), kKanSayimi, 3, QStringLiteral("HCT"), 40.0, 52.0, 36.0, 48.0, 0});
    Exec(test, {kWbc, QStringLiteral("Lökosit"), kKanSayimi, 2, QVariant(), 4.0, 10.0, 4.0, 10.0, QVariant()});
    Exec(test, {kGlu, QStringLiteral("Glukoz"), kSeker, QVariant(), QVariant(), 70.0, 100.0, 70.0, 100.0, 1});
  }

  // "Ekle" on the list: the new sub-test's service and place, as the edit screen opens it.
  void newRowNumbering_data()
  {
    QTest::addColumn<int>("current");    // the list's current row (0: an empty list)
    QTest::addColumn<int>("hizmetRef");  // the laboratory line's service (0: none)
    QTest::addColumn<int>("service");
    QTest::addColumn<int>("sirano");
    QTest::newRow("next place within the current row's service") << kWbc << 0 << kKanSayimi << 4;
    QTest::newRow("first place of a service not numbered yet") << kGlu << 0 << kSeker << 1;
    QTest::newRow("first sub-test of the laboratory line's service") << 0 << kIdrar << kIdrar << 1;
  }
  void newRowNumbering()
  {
    QFETCH(int, current);
    QFETCH(int, hizmetRef);
    QFETCH(int, service);
    QFETCH(int, sirano);
    TFakePrompter p;
    TFormTahlilTnmG g;
    g.HizmetRef = hizmetRef;
    g.show();
    if (current > 0)
      QVERIFY(g.LocateRef(current));
    else
      QVERIFY(g.QueryG.IsEmpty());
    g.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &g);
    QVariant gotService, gotSirano, gotBirim;
    OnModal([&](QWidget* w) {
      auto* f = qobject_cast<TFormTahlilTnmF*>(w);
      QVERIFY(f);
      gotService = f->QueryF.FieldByName(QStringLiteral("HIZMET_REF")).Value();
      gotSirano = f->QueryF.FieldByName(QStringLiteral("SIRANO")).Value();
      gotBirim = f->QueryF.FieldByName(QStringLiteral("BIRIM_REF")).Value();
      f->activateWindow();
      QTRY_COMPARE(QApplication::activeWindow(), f);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);  // "Vazgeç"
      QVERIFY(!f->isVisible());
    });
    g.DBGrid->setFocus();
    QTest::keyClick(g.DBGrid, Qt::Key_Insert);
    QCOMPARE(gotService.toInt(), service);
    QCOMPARE(gotSirano.toInt(), sirano);
    QCOMPARE(gotBirim.toInt(), 2);  // the first unit in the box ("%" before "g/dL")
    QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_TAHLIL_TNM")).toInt(), 4);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
  }

  // A normal text typed for one sex clears that sex's limits at saving, and only those.
  void normalTextClearsItsRange_data()
  {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("menCleared");
    QTest::addColumn<bool>("womenCleared");
    QTest::newRow("men's normal text") << "EditENormal" << true << false;
    QTest::newRow("women's normal text") << "EditKNormal" << false << true;
    QTest::newRow("no normal text") << "EditMedulaKod" << false << false;
  }
  void normalTextClearsItsRange()
  {
    QFETCH(QString, box);
    QFETCH(bool, menCleared);
    QFETCH(bool, womenCleared);
    TFakePrompter p;
    TFormTahlilTnmF f;
    QVERIFY(f.KayitDegistir(kHgb));
    f.show();
    auto* e = f.findChild<QLineEdit*>(box);
    QVERIFY(e);
    f.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &f);
    e->setFocus();
    QTest::keyClicks(e, QStringLiteral("Negatif"));  // still in the box when saving
    QTest::keyClick(e, Qt::Key_F2);
    QVERIFY(!f.isVisible());
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
    QSqlQuery q = m_dm->AppConnection.Exec(
        QStringLiteral("SELECT E_MIN, E_MAX, K_MIN, K_MAX FROM TBL_TAHLIL_TNM WHERE REF = ?"), QVariantList{kHgb});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).isNull(), menCleared);
    QCOMPARE(q.value(1).isNull(), menCleared);
    QCOMPARE(q.value(2).isNull(), womenCleared);
    QCOMPARE(q.value(3).isNull(), womenCleared);
    if (!menCleared)
      QCOMPARE(q.value(1).toDouble(), 17.5);
  }

  // Saving is refused for an empty description and, unless the user says Yes, for a
  // device code another sub-test carries; a refused save writes nothing.
  void saveChecks_data()
  {
    QTest::addColumn<int>("ref");
    QTest::addColumn<bool>("emptyAck");  // the description erased
    QTest::addColumn<QString>("cihaz");  // typed as the device code ("-": left as it is)
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("saved");
    const QString asked = QStringLiteral("confirm: Bu cihaz kodu daha önce kullanılmış. Yine de kaydetmek istiyor musunuz?");
    QTest::newRow("empty description") << kWbc << true << "-" << 1 << "error: Açıklama boş olamaz!" << false;
    QTest::newRow("another's device code, No") << kWbc << false << "HGB" << 0 << asked << false;
    QTest::newRow("another's device code, Yes") << kWbc << false << "HGB" << 1 << asked << true;
    QTest::newRow("its own device code") << kHgb << false << "-" << 0 << "" << true;
  }
  void saveChecks()
  {
    QFETCH(int, ref);
    QFETCH(bool, emptyAck);
    QFETCH(QString, cihaz);
    QFETCH(int, answer);
    QFETCH(QString, said);
    QFETCH(bool, saved);
    TFakePrompter p;
    p.Answers = {answer};
    TFormTahlilTnmF f;
    QVERIFY(f.KayitDegistir(ref));
    f.show();
    f.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &f);
    if (emptyAck) {
      f.EditAck->setFocus();
      f.EditAck->selectAll();
      QTest::keyClick(f.EditAck, Qt::Key_Backspace);
    }
    if (cihaz != QLatin1String("-")) {
      f.EditCihazTestAdi->setFocus();
      QTest::keyClicks(f.EditCihazTestAdi, cihaz);
    }
    f.EditMedulaKod->setFocus();
    QTest::keyClicks(f.EditMedulaKod, QStringLiteral("M1"));
    QTest::keyClick(f.EditMedulaKod, Qt::Key_F2);
    QCOMPARE(!f.isVisible(), saved);
    QCOMPARE(p.Messages, said.isEmpty() ? QStringList() : QStringList{said});
    QCOMPARE(Value(QStringLiteral("SELECT MEDULA_KOD FROM TBL_TAHLIL_TNM WHERE REF = ?"), {ref}).toString(),
             saved ? QStringLiteral("M1") : QString());
    if (!saved)
      QCOMPARE(f.QueryF.State(), TDataSetState::dsEdit);  // what was typed is still there
  }

  // "Tümü İşaretle" and "Tümünün İşaretini Kaldır" mark the listed rows with one update each,
  // and the list stays on its row.
  void tickAllMarksListedRows()
  {
    TFakePrompter p;
    TFormTahlilTnmG g;
    g.show();
    g.EditArama->setText(QStringLiteral("hem"));
    g.ActionBul->trigger();
    QCOMPARE(Listed(g), (QList<int>{kHgb, kHct}));
    QVERIFY(g.LocateRef(kHct));
    QStringList updates;
    m_dm->SetStatementRecorder([&updates](const QString& s) {
      if (s.trimmed().startsWith(QStringLiteral("update"), Qt::CaseInsensitive))
        updates << s;
    });
    g.ActionTumunuIsaretle->trigger();
    QCOMPARE(updates.size(), 1);
    QCOMPARE(Marked(), (QList<int>{kHgb, kHct, kGlu}));  // Glukoz was marked before and is not listed
    QCOMPARE(g.CurrentRef(), kHct);
    QCOMPARE(ListValues(g, QStringLiteral("SECIM")), (QStringList{QStringLiteral("1"), QStringLiteral("1")}));
    g.ActionTumuIsaretsiz->trigger();
    QCOMPARE(updates.size(), 2);
    QCOMPARE(Marked(), QList<int>{kGlu});
    QCOMPARE(g.CurrentRef(), kHct);
    m_dm->SetStatementRecorder({});
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
  }

  // The laboratory screen's picker: the line's service only, ticks by click and by "Tümü
  // İşaretle" on a searched list, the ticked keys back; the stored marks are not touched.
  void pickerReturnsTickedKeys()
  {
    QVERIFY(TPickerRegistry::Has(QStringLiteral("AltDegerSec")));
    TFakePrompter p;
    const QList<int> marked = Marked();
    QList<int> listed;
    OnModal([&](QWidget* w) {
      auto* g = qobject_cast<TFormTahlilTnmG*>(w);
      QVERIFY(g);
      listed = Listed(*g);
      // A click on Lökosit's tick box.
      QVERIFY(g->LocateRef(kWbc));
      const QModelIndex cell = g->DBGrid->model()->index(g->GridRow(g->QueryG.RecNo()), g->QueryG.FindField(QStringLiteral("SECIM")));
      const QPoint at = g->DBGrid->visualRect(cell).center();
      QTest::mouseClick(g->DBGrid->viewport(), Qt::LeftButton, {}, at);
      QCOMPARE(g->IsaretliRefler(), QList<int>{kWbc});
      // Hemoglobin and Hematokrit by a search and "Tümü İşaretle".
      g->EditArama->setText(QStringLiteral("hem"));
      g->ActionBul->trigger();
      g->ActionTumunuIsaretle->trigger();
      g->ActionKayitSec->trigger();
    });
    QVariant v = kKanSayimi;
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("AltDegerSec"), v), 1);
    QCOMPARE(listed, (QList<int>{kHgb, kHct, kWbc}));  // Glukoz belongs to another service
    QCOMPARE(v.toList(), (QVariantList{kHgb, kHct, kWbc}));
    QCOMPARE(Marked(), marked);

    // Closed without a choice: 2, the value as it was.
    OnModal([](QWidget* w) {
      auto* g = qobject_cast<TFormTahlilTnmG*>(w);
      QVERIFY(g);
      g->IsaretDegistir(kHgb);
      g->reject();
    });
    v = kKanSayimi;
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("AltDegerSec"), v), 2);
    QCOMPARE(v, QVariant(kKanSayimi));
    QCOMPARE(Marked(), marked);
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
  }
};

QTEST_MAIN(TestTahlilTnm)
#include "test_tahliltnm.moc"
