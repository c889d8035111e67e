// The main window's pages as the user closes them, over the demonstration centre on the real
// screens: a page or the program that goes asks first when a screen inside it holds a change
// (the visit record on the desk, with its tab's question); a screen that ends itself takes its
// page with it; Esc closes the current page while there is one; a screen asked for from a
// modal window opens above it.
#include "AnaMenu.h"
#include "BankoF.h"
#include "CurrentParam.h"
#include "DM.h"
#include "DemoData.h"
#include "FakeUser.h"
#include "HastaM3F.h"
#include "HstKabulG.h"
#include "LoginF.h"
#include "QueryF.h"
#include "ReportM.h"
#include "SQLForm.h"
#include "ScreenRegistry.h"
#include "TestDatabase.h"
#include "Tuslar.h"
#include "VezneF.h"
#include "TestSql.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {
// Where the user is on a screen: its list, else its first box that takes the focus.
QWidget* IlkKutu(QWidget* ekran)
{
  for (QAbstractItemView* v : ekran->findChildren<QAbstractItemView*>())
    if (v->isVisible() && v->isEnabled())
      return v;
  for (QLineEdit* e : ekran->findChildren<QLineEdit*>())
    if (e->isVisible() && e->isEnabled())
      return e;
  return nullptr;
}
}  // namespace

class test_sayfalar : public QObject, TTestSql {
  Q_OBJECT
  std::unique_ptr<TRM> m_rm;
  DemoData::TSummary m_demo;


  // The desk on a page of the window, the admission open as its tab, its group code typed over.
  struct TMasa {
    QPointer<TFormBankoF> Banko;
    QPointer<TFormHastaM3F> Ziyaret;
  };
  TMasa MasaAc(TFormAnaMenu& w, int kabul, bool degistir)
  {
    TMasa m;
    w.FindAction(QStringLiteral("ActionHastaKabulKisa"))->trigger();
    m.Banko = qobject_cast<TFormBankoF*>(w.OpenScreens().value(0));
    if (!m.Banko)
      return m;
    auto* liste = qobject_cast<TFormHstKabulG*>(m.Banko->FormProtokolList);
    m.Ziyaret = liste ? qobject_cast<TFormHastaM3F*>(liste->PanelEkle(kabul, false, false)) : nullptr;
    if (!m.Ziyaret || !degistir)
      return m;
    QLineEdit* grup = m.Ziyaret->EditOzelKod;
    grup->setFocus();
    grup->selectAll();
    QTest::keyClicks(grup, QStringLiteral("G2"));
    return m;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TibrovaTest"));
    QCoreApplication::setApplicationName(QStringLiteral("test_sayfalar"));
    QSettings().clear();
    m_dm = std::make_unique<TDM>();
    m_dm->Connect(TTestDatabase::ConnectStringWithSchema());
    m_demo = DemoData::Load(*m_dm);
    TFakePrompter p;
    TFormLoginF login(nullptr, {}, m_dm.get());
    login.EditUser->setText(QString::fromLatin1(DemoData::kUser));
    login.EditPwd->setText(QString::fromLatin1(DemoData::kPassword));
    QVERIFY2(login.ActionKaydetExecute(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    CurrentUser.MuayeneEkranTuru = 1;
    m_rm = std::make_unique<TRM>(*m_dm);
    RM = m_rm.get();
    QVERIFY(m_demo.LastAdmissionRef > 0);
  }
  void cleanupTestCase()
  {
    RM = nullptr;
    m_rm.reset();
  }

  // "Grup Kodu" G1 → G2 on the visit record inside the desk, then the desk's page goes by Esc,
  // by its close button or with the program: the record's tab asks first. "Hayır" keeps the
  // page, the record and what was typed; "Evet" closes as the question says, nothing stored.
  void closingTheDeskAsksForTheChangedVisit_data()
  {
    QTest::addColumn<int>("road");  // 0 Esc on the desk, 1 the page's close button, 2 the program
    QTest::addColumn<bool>("changed");
    QTest::newRow("Esc") << 0 << true;
    QTest::newRow("close button") << 1 << true;
    QTest::newRow("program") << 2 << true;
    QTest::newRow("Esc, nothing changed") << 0 << false;
    QTest::newRow("program, nothing changed") << 2 << false;
  }
  void closingTheDeskAsksForTheChangedVisit()
  {
    QFETCH(int, road);
    QFETCH(bool, changed);
    const int kabul = m_demo.LastAdmissionRef;
    m_dm->AppConnection.Exec(QStringLiteral("UPDATE TBL_HSTKABUL SET OZEL_KOD = 'G1' WHERE REF = ?"), {kabul});
    TFakePrompter p;
    TFakeLauncher launcher;
    TFormAnaMenu w(*m_dm);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const TMasa m = MasaAc(w, kabul, changed);
    QVERIFY(m.Banko && m.Ziyaret);
    p.Messages.clear();
    QTabWidget* sekmeler = m.Banko->cxPageControl1;
    QCOMPARE(sekmeler->count(), 2);
    auto kapat = [&] {
      switch (road) {
      case 0: {
        // Back on "Ana Bilgiler", Esc in one of the desk's own boxes.
        sekmeler->setCurrentIndex(0);
        QLineEdit* kutu = m.Banko->EditTCKimlik1->isVisible() ? m.Banko->EditTCKimlik1 : m.Banko->EditTCKimlik2;
        kutu->setFocus();
        QTest::keyClick(kutu, Qt::Key_Escape);
        break;
      }
      case 1: emit w.cxPageControl1->tabCloseRequested(w.cxPageControl1->indexOf(w.cxPageControl1->currentWidget())); break;
      default: w.close(); break;
      }
    };
    const QString cikis = QStringLiteral("confirm: Tibrova'tan çıkmak istediğinize emin misiniz?");
    const QString soru = QStringLiteral("confirm: Bu hasta sayfası kapatılsın mı?");
    QStringList beklenen;
    if (road == 2)
      beklenen << cikis;
    if (changed) {
      beklenen << soru;
      p.Answers = road == 2 ? QList<int>{1, 0} : QList<int>{0};
      kapat();
      QTRY_COMPARE(p.Messages, beklenen);
      // Kept, and shown: the page, the record's tab in front, what was typed.
      QCOMPARE(w.cxPageControl1->count(), 1);
      QVERIFY(w.isVisible());
      QVERIFY(m.Banko && m.Ziyaret);
      QCOMPARE(sekmeler->count(), 2);
      QVERIFY(sekmeler->currentWidget()->isAncestorOf(m.Ziyaret));
      QCOMPARE(m.Ziyaret->EditOzelKod->text(), QStringLiteral("G2"));
      QCOMPARE(m.Ziyaret->QueryF.FieldByName(QStringLiteral("OZEL_KOD")).AsString(), QStringLiteral("G2"));
      p.Messages.clear();
    }
    p.Answers = {1, 1};
    kapat();
    if (road == 2)
      QTRY_VERIFY(!w.isVisible());
    else
      QTRY_COMPARE(w.cxPageControl1->count(), 0);
    QVERIFY(m.Banko.isNull());
    QVERIFY(m.Ziyaret.isNull());
    QCOMPARE(p.Messages, beklenen);
    QCOMPARE(Value(QStringLiteral("SELECT OZEL_KOD FROM TBL_HSTKABUL WHERE REF = ?"), {kabul}).toString(), QStringLiteral("G1"));
  }

  // The SQL console on its page with a transaction typed into it (a department's row held):
  // its page's close button or the program's end asks about the transaction. "Vazgeç" keeps
  // the page, the program and the transaction; "Hayır" rolls it back, and the page goes with
  // nothing left holding the row.
  void closingTheConsoleAsksAboutItsTransaction_data()
  {
    QTest::addColumn<int>("road");  // 1 the page's close button, 2 the program
    QTest::newRow("close button") << 1;
    QTest::newRow("program") << 2;
  }
  void closingTheConsoleAsksAboutItsTransaction()
  {
    QFETCH(int, road);
    const int bolum = Value(QStringLiteral("SELECT min(REF) FROM TBL_BOLUM")).toInt();
    const QString ad = Value(QStringLiteral("SELECT ACK FROM TBL_BOLUM WHERE REF = ?"), {bolum}).toString();
    TFakePrompter p;
    TFakeLauncher launcher;
    TFormAnaMenu w(*m_dm);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.FindAction(QStringLiteral("ActionSQLIslemleri"))->trigger();
    const QPointer<TFormSQLForm> f = qobject_cast<TFormSQLForm*>(w.OpenScreens().value(0));
    QVERIFY(f);
    auto run = [&](const QString& sql) {
      f->MemoSQL->setPlainText(sql);
      QVERIFY(EtkinPencere(f));
      f->MemoSQL->setFocus();
      QTest::keyClick(f->MemoSQL, Qt::Key_F9);
    };
    run(QStringLiteral("BEGIN"));
    run(QStringLiteral("UPDATE TBL_BOLUM SET ACK = 'Konsol' WHERE REF = %1").arg(bolum));
    QVERIFY2(m_dm->ConsoleConnection.ServerTransactionOpen(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    const QString soru = QStringLiteral("confirm: SQL Destek Penceresinde açık bir işlem (transaction) var.");
    auto kapat = [&] {
      if (road == 1)
        emit w.cxPageControl1->tabCloseRequested(w.cxPageControl1->indexOf(w.cxPageControl1->currentWidget()));
      else
        w.close();
    };
    p.Messages.clear();
    p.Answers = road == 2 ? QList<int>{1, -1} : QList<int>{-1};
    kapat();
    QTRY_COMPARE(p.Messages.size(), road == 2 ? 2 : 1);
    QVERIFY2(p.Last().startsWith(soru), qPrintable(p.Last()));
    QVERIFY(f);
    QCOMPARE(w.cxPageControl1->count(), 1);
    QVERIFY(w.isVisible());
    QVERIFY(m_dm->ConsoleConnection.ServerTransactionOpen());
    p.Messages.clear();
    p.Answers = road == 2 ? QList<int>{1, 0} : QList<int>{0};
    kapat();
    if (road == 2)
      QTRY_VERIFY(!w.isVisible());
    else
      QTRY_COMPARE(w.cxPageControl1->count(), 0);
    QVERIFY(f.isNull());
    QVERIFY(p.Last().startsWith(soru));
    QVERIFY(!m_dm->ConsoleConnection.ServerTransactionOpen());
    QCOMPARE(Value(QStringLiteral("SELECT ACK FROM TBL_BOLUM WHERE REF = ?"), {bolum}).toString(), ad);
    // Nothing holds the department's row any more.
    m_dm->StartTransaction();
    QCOMPARE(Value(QStringLiteral("SELECT REF FROM TBL_BOLUM WHERE REF = ? FOR UPDATE NOWAIT"), {bolum}).toInt(), bolum);
    m_dm->RollbackTransaction();
  }

  // An edit screen on a page that ends itself (its "Vazgeç", F3, Esc) takes its page with it,
  // freed; the menu then opens a fresh screen on a page of its own. Where F3 is the screen's
  // "Bul" (bulk closing), F3 searches and the page stays until Esc.
  void aScreenThatEndsTakesItsPage_data()
  {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("road");    // 0 the "Vazgeç" button, 1 F3, 2 Esc
    QTest::addColumn<bool>("f3Bul");  // F3 is the screen's search: it searches, then Esc ends it
    QTest::newRow("cash desk, Vazgeç") << "ActionVezneIslemleri" << 0 << false;
    QTest::newRow("cash desk, F3") << "ActionVezneIslemleri" << 1 << false;
    QTest::newRow("cash desk, Esc") << "ActionVezneIslemleri" << 2 << false;
    QTest::newRow("bulk closing, Vazgeç") << "ActionTopluHastaKapatma" << 0 << false;
    QTest::newRow("bulk closing, F3") << "ActionTopluHastaKapatma" << 1 << true;
  }
  void aScreenThatEndsTakesItsPage()
  {
    QFETCH(QString, action);
    QFETCH(int, road);
    QFETCH(bool, f3Bul);
    TFakePrompter p;
    TFormAnaMenu w(*m_dm);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QAction* a = w.FindAction(action);
    QVERIFY(a && a->isEnabled());
    a->trigger();
    QCOMPARE(w.cxPageControl1->count(), 1);
    QPointer<TFormQueryF> f = qobject_cast<TFormQueryF*>(w.OpenScreens().value(0));
    QVERIFY(f);
    QWidget* kutu = IlkKutu(f);
    QVERIFY(kutu);
    kutu->setFocus();
    QVERIFY(!f3Bul || !f->QueryF.Active());
    switch (road) {
    case 0:
      QVERIFY(f->BtnVazgec->isVisible() && f->BtnVazgec->isEnabled());
      QTest::mouseClick(f->BtnVazgec, Qt::LeftButton);
      break;
    case 1:
      QTest::keyClick(kutu, Qt::Key_F3);
      if (f3Bul) {
        QVERIFY(f && f->QueryF.Active());
        QCOMPARE(w.cxPageControl1->count(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      }
      break;
    default: QTest::keyClick(kutu, Qt::Key_Escape); break;
    }
    QTRY_COMPARE(w.cxPageControl1->count(), 0);
    QVERIFY(f.isNull());
    a->trigger();
    QCOMPARE(w.cxPageControl1->count(), 1);
    QPointer<QWidget> yeni = w.OpenScreens().value(0);
    QVERIFY(yeni && yeni->isVisible());
    QVERIFY2(p.Messages.filter(QStringLiteral("confirm: ")).isEmpty(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
  }

  // After Esc has closed one page the next Esc closes the page now in front, wherever the
  // focus landed, without the exit question; with no page left Esc asks it.
  void escClosesTheNextPage()
  {
    TFakePrompter p;
    TFormAnaMenu w(*m_dm);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    for (const char* a : {"ActionBolumBilgileri", "ActionHizmetGruplari", "ActionOdemeTurleri"})
      w.FindAction(QLatin1String(a))->trigger();
    QCOMPARE(w.cxPageControl1->count(), 3);
    QWidget* kutu = IlkKutu(w.OpenScreens().value(2));
    QVERIFY(kutu);
    kutu->setFocus();
    QTest::keyClick(kutu, Qt::Key_Escape);
    QTRY_COMPARE(w.cxPageControl1->count(), 2);
    // The keys go on to the page in front.
    QWidget* odak = QApplication::focusWidget();
    QVERIFY(odak);
    QVERIFY(w.OpenScreens().value(1)->isAncestorOf(odak) || odak == w.OpenScreens().value(1));
    QTest::keyClick(odak, Qt::Key_Escape);
    QTRY_COMPARE(w.cxPageControl1->count(), 1);
    // As when the focus is nowhere: the key comes to the window.
    QTest::keyClick(&w, Qt::Key_Escape);
    QTRY_COMPARE(w.cxPageControl1->count(), 0);
    QVERIFY(p.Messages.isEmpty());
    p.Answers = {0};
    QTest::keyClick(&w, Qt::Key_Escape);
    QCOMPARE(p.Messages, QStringList{QStringLiteral("confirm: Tibrova'tan çıkmak istediğinize emin misiniz?")});
    QVERIFY(w.isVisible());
  }

  // The cash desk opened modally (as the visit record opens it): its "Rapor" opens the daily
  // cash report above it, a window of the modal one that it does not block, not a page under it.
  void reportFromTheModalCashDesk()
  {
    TFakePrompter p;
    TFormAnaMenu w(*m_dm);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    std::unique_ptr<QWidget> ekran(TScreenRegistry::Create(QStringLiteral("TFormVezneF"), &w));
    auto* vezne = qobject_cast<TFormVezneF*>(ekran.get());
    QVERIFY(vezne);
    vezne->setWindowFlags(Qt::Dialog);
    QPointer<QWidget> rapor;
    bool ustte = false, modal = false;
    QTimer::singleShot(0, vezne, [&] {
      vezne->ActionRapor->trigger();
      for (QWidget* x : vezne->findChildren<QWidget*>())
        if (x->isWindow() && x->objectName() == QLatin1String("FormVezneR"))
          rapor = x;
      ustte = rapor && rapor->isVisible();
      modal = QApplication::activeModalWidget() == vezne;
      vezne->reject();
    });
    vezne->exec();
    QVERIFY(ustte);
    QVERIFY(modal);
    QCOMPARE(w.cxPageControl1->count(), 0);  // no page under the modal window
    ekran.reset();
    QVERIFY(rapor.isNull());  // it goes with the cash desk
  }
};

QTEST_MAIN(test_sayfalar)
#include "test_sayfalar.moc"
