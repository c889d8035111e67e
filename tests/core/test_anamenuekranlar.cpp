// The main window's invoice actions and the counter row against the real billing screens:
// one invoice list page set to the kind chosen, purchase invoices in windows of their own,
// and the invoice series opening the counter row in the real counters screen. Esc on a page
// closes it as the page's close button does, with the question its screen asks there.
#include "AnaMenu.h"
#include "CurrentParam.h"
#include "DM.h"
#include "FakeUser.h"
#include "QueryF.h"
#include "ScreenRegistry.h"
#include "TestDatabase.h"
#include "TestSql.h"

#include <QAction>
#include <QApplication>
#include <QTableView>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

class test_anamenuekranlar : public QObject, TTestSql {
  Q_OBJECT
  TFakePrompter* m_prompter = nullptr;


private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = std::make_unique<TDM>();
    m_dm->Connect(TTestDatabase::ConnectStringWithSchema());
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, ADISOYADI, DURUM, LOGIN_USER, LOGIN_YETKI) VALUES (2, 'YÖNETİCİ', 0, 'BOSS', 2)"));
    CurrentUser = TCurrentUser();
    CurrentUser.Ref = 2;
    CurrentUser.ID = QStringLiteral("BOSS");
    CurrentUser.UserType = 2;
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormKurumFaturaG")));
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormFisSayacF")));
  }
  void init() { m_prompter = new TFakePrompter; }
  void cleanup()
  {
    delete m_prompter;
    m_prompter = nullptr;
  }

  // A kind of invoice re-starts the one list page on that kind: goods receipts have no
  // counterparty box, sales have one; purchases open a window of their own every time.
  void invoiceKinds()
  {
    TFormAnaMenu w(*m_dm);
    w.FindAction(QStringLiteral("ActionFaturaTuruMalGiris"))->trigger();
    QCOMPARE(w.cxPageControl1->count(), 1);
    QWidget* list = w.OpenScreens().value(0);
    QVERIFY(list);
    QCOMPARE(QLatin1String(list->metaObject()->className()), QStringLiteral("TFormKurumFaturaG"));
    QCOMPARE(list->property("FTuru").toInt(), 2);
    auto* unvan = list->findChild<QWidget*>(QStringLiteral("EditUnvan"));
    QVERIFY(unvan);
    QVERIFY(unvan->isHidden());
    w.FindAction(QStringLiteral("ActionFaturaTuruMalSatis"))->trigger();
    QCOMPARE(w.cxPageControl1->count(), 1);
    QCOMPARE(w.OpenScreens().value(0), list);
    QCOMPARE(list->property("FTuru").toInt(), 1);
    QVERIFY(!unvan->isHidden());
    QCOMPARE(w.cxPageControl1->tabText(0), QStringLiteral("[1] Mal Satış Fatura"));
    w.FindAction(QStringLiteral("ActionFaturaMalAlim"))->trigger();
    w.FindAction(QStringLiteral("ActionFaturaMalAlim"))->trigger();
    QList<QWidget*> own;
    for (QWidget* l : w.findChildren<QWidget*>())
      if (l->isWindow() && QLatin1String(l->metaObject()->className()) == QLatin1String("TFormKurumFaturaG"))
        own << l;
    QCOMPARE(own.size(), 2);
    QCOMPARE(own[0]->windowTitle(), QStringLiteral("[0] Mal Alım Faturası"));
    QCOMPARE(own[0]->property("FTuru").toInt(), 0);
    QCOMPARE(w.cxPageControl1->count(), 1);
    QVERIFY2(m_prompter->Messages.isEmpty(), qPrintable(m_prompter->Messages.join(QLatin1Char('\n'))));
  }

  // "Fatura Seri Numaraları" opens the counter row in the counters screen; its save lands.
  void invoiceSeriesOpenTheCounterRow()
  {
    Exec(QStringLiteral("DELETE FROM TBL_FISSAYAC"));
    Exec(QStringLiteral("INSERT INTO TBL_FISSAYAC (REF, FATURA06) VALUES (1, '00000041')"));
    TFormAnaMenu w(*m_dm);
    QAction* a = w.FindAction(QStringLiteral("ActionFaturaSeriNo"));
    QVERIFY(a->isEnabled());
    QString sinif;
    bool saved = false;
    QPointer<QWidget> acilan;
    QTimer::singleShot(0, [&] {
      auto* f = qobject_cast<TFormQueryF*>(QApplication::activeModalWidget());
      QVERIFY(f);
      acilan = f;
      sinif = QLatin1String(f->metaObject()->className());
      QCOMPARE(f->TableName, QStringLiteral("TBL_FISSAYAC"));
      QVERIFY(f->QueryF.State() == TDataSetState::dsEdit);
      QCOMPARE(f->QueryF.FieldByName(QStringLiteral("REF")).AsInteger(), 1);
      QCOMPARE(f->QueryF.FieldByName(QStringLiteral("FATURA06")).AsString(), QStringLiteral("00000041"));
      f->QueryF.FieldByName(QStringLiteral("FATURA06")).SetValue(QStringLiteral("00000100"));
      saved = f->ActionKaydetExecute();
    });
    a->trigger();
    QCOMPARE(sinif, QStringLiteral("TFormFisSayacF"));
    QVERIFY2(saved, qPrintable(m_prompter->Messages.join(QLatin1Char('\n'))));
    QCOMPARE(m_dm->AppConnection.Scalar(QStringLiteral("SELECT FATURA06 FROM TBL_FISSAYAC WHERE REF = 1")).toString(),
             QStringLiteral("00000100"));
    QVERIFY(acilan.isNull());  // freed after it closed
  }

  void escClosesThePage_data()
  {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("byEsc");        // else by the page's close button
    QTest::addColumn<QString>("question");  // what the screen asks on closing, if anything
    QTest::newRow("Bölümler, Esc") << "TFormBolumG" << true << QString();
    QTest::newRow("Bölümler, close button") << "TFormBolumG" << false << QString();
    QTest::newRow("Laboratuvar, Esc") << "TFormLaboratuvarS" << true << "confirm: Çıkmak istiyor musunuz ?";
    QTest::newRow("Laboratuvar, close button") << "TFormLaboratuvarS" << false << "confirm: Çıkmak istiyor musunuz ?";
  }
  void escClosesThePage()
  {
    QFETCH(QString, screen);
    QFETCH(bool, byEsc);
    QFETCH(QString, question);
    QVERIFY(TScreenRegistry::Has(screen));
    TFormAnaMenu w(*m_dm);
    w.show();
    QPointer<QWidget> page = w.ShowForm(screen);
    QVERIFY(page);
    QCOMPARE(w.cxPageControl1->count(), 1);
    // Esc where the user is: in the screen's first box or its grid.
    QWidget* focus = page->findChild<QTableView*>();
    if (!focus)
      focus = page->nextInFocusChain();
    QVERIFY(page->isAncestorOf(focus));
    auto close = [&] {
      if (byEsc) {
        QTest::keyClick(focus, Qt::Key_Escape);
        QCoreApplication::processEvents();  // the page is closed once the key is handled
      } else {
        emit w.cxPageControl1->tabCloseRequested(0);
      }
    };
    m_prompter->Messages.clear();
    if (!question.isEmpty()) {
      m_prompter->Answers = {0};
      close();
      QCOMPARE(m_prompter->Messages, QStringList{question});
      QCOMPARE(w.cxPageControl1->count(), 1);
      QVERIFY(page);
      QVERIFY(page->isVisible());  // not an empty page
      m_prompter->Messages.clear();
      m_prompter->Answers = {1};
    }
    close();
    QCOMPARE(w.cxPageControl1->count(), 0);
    QVERIFY(page.isNull());
    QCOMPARE(m_prompter->Messages, question.isEmpty() ? QStringList() : QStringList{question});
    QVERIFY(w.isVisible());  // the window itself stays: no exit question
    // Opened again, the screen comes whole on a page of its own.
    QPointer<QWidget> again = w.ShowForm(screen);
    QVERIFY(again && again->isVisible());
    m_prompter->Answers = {1, 1};
  }
};

QTEST_MAIN(test_anamenuekranlar)
#include "test_anamenuekranlar.moc"
