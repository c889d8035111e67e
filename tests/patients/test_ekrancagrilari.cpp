// Every call the program makes into a screen it got from the registry by class name (an
// argument, a method, a page, a child) names its target once; here each target is the real
// registered screen, and what the caller names must be there with the type the caller passes.
#include "TestSql.h"
#include "AnaMenu.h"
#include "CurrentParam.h"
#include "DemoData.h"
#include "FakeUser.h"
#include "OnModal.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "SnetListe.h"

#include <QAction>
#include <QDialog>
#include <QHash>
#include <QTabWidget>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <memory>

constexpr const char* kAnaMenu = "TFormAnaMenu";

class test_ekrancagrilari : public QObject {
  Q_OBJECT
  std::unique_ptr<TDM> m_dm;
  std::unique_ptr<TFakePrompter> m_prompter;
  std::unique_ptr<QWidget> m_sahip;
  QHash<QString, QWidget*> m_ekranlar;
  QHash<QString, QString> m_reddedenler;

  QWidget* Ekran(const QString& sinif)
  {
    auto it = m_ekranlar.find(sinif);
    if (it == m_ekranlar.end()) {
      QWidget* w = nullptr;
      try {
        // The main window is no registered screen: the screens ask it what the user may see.
        if (sinif == QLatin1String(kAnaMenu))
          w = new TFormAnaMenu(*m_dm, m_sahip.get());
        else
          w = TScreenRegistry::Create(sinif, m_sahip.get());
      } catch (const EKorError& e) {
        m_reddedenler.insert(sinif, e.Message());
      }
      it = m_ekranlar.insert(sinif, w);
    }
    return *it;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_ekrancagrilari"));
    // Every right of the program, so that no target refuses to open and every seam is checked.
    CurrentUser.UserType = 2;
    m_prompter = std::make_unique<TFakePrompter>();
    m_sahip = std::make_unique<QWidget>();
  }
  void cleanupTestCase() { m_sahip.reset(); }

  // The seams of the callers this test knows are all in the list: a library that was not
  // loaded, or a call site that no longer declares its seam, shows here.
  void listHoldsTheCallers()
  {
    QSet<QString> arayanlar;
    for (const TScreenSeam* s : TScreenSeam::All())
      arayanlar.insert(QString::fromLatin1(s->Caller));
    for (const char* c : {"TFormHastaM3F", "TFormPoliklinikF", "TFormBankoF", "TFormAlinanHizmetF", "TFormMedula3G",
                          "TFormGirIslemDetG", "SnetListe::ProtokolAc"})
      QVERIFY2(arayanlar.contains(QString::fromLatin1(c)), c);
  }

  void everyCallFindsItsName_data()
  {
    QTest::addColumn<int>("sira");
    const auto& hepsi = TScreenSeam::All();
    for (int i = 0; i < hepsi.size(); ++i)
      QTest::addRow("%d %s: %s", i, hepsi.at(i)->Caller, qPrintable(hepsi.at(i)->Text())) << i;
  }
  void everyCallFindsItsName()
  {
    QFETCH(int, sira);
    const TScreenSeam* s = TScreenSeam::All().at(sira);
    const QString sinif = QString::fromLatin1(s->Target);
    QVERIFY2(sinif == QLatin1String(kAnaMenu) || TScreenRegistry::Has(sinif), qPrintable(sinif + QStringLiteral(" kayıtlı değil")));
    QWidget* w = Ekran(sinif);
    QVERIFY2(w, qPrintable(sinif + QStringLiteral(": ") + m_reddedenler.value(sinif)));
    const QString eksik = s->Check(w);
    QVERIFY2(eksik.isEmpty(), qPrintable(eksik));
  }

  // The SağlıkNet2, interventional and e-Nabız lists' "Protokol" opens the real visit record
  // on the row's admission with its "İşlem Ayrıntısı" page in front.
  void protocolOpensOnTheDetailPage()
  {
    DemoData::TOptions o;
    o.Patients = 3;
    DemoData::Load(*m_dm, o);
    const int ref = m_dm->AppConnection.Scalar(QStringLiteral("SELECT MAX(REF) FROM TBL_HSTKABUL")).toInt();
    QVERIFY(ref > 0);
    QString sinif, sayfa;
    int kabul = 0;
    OnModal([&](QWidget* w) {
      sinif = QLatin1String(w->metaObject()->className());
      kabul = w->property("HastaKabulRef").toInt();
      if (auto* pc = w->findChild<QTabWidget*>(QStringLiteral("PageControlIslem")))
        sayfa = pc->currentWidget()->objectName();
      qobject_cast<QDialog*>(w)->reject();
    });
    SnetListe::ProtokolAc(nullptr, m_dm.get(), ref);
    QCOMPARE(sinif, QStringLiteral("TFormHastaM3F"));
    QCOMPARE(kabul, ref);
    QCOMPARE(sayfa, QStringLiteral("TabSheetMedulaAyrinti"));
  }

  // A name the target does not have raises, naming the class and the name, and sets nothing.
  void missingNameRaises()
  {
    const TSeamProperty<int> yanlis{"test", "TFormHastaM3F", "OlmayanOzellik"};
    const TSeamMethod<void(int)> yanlisTur{"test", "TFormHastaM3F", "SetHastaKabulRef"};
    const TSeamPage yanlisSayfa{"test", "TFormHastaM3F", "TabSheetIslemAyrintisi"};
    QWidget* w = Ekran(QStringLiteral("TFormHastaM3F"));
    QVERIFY(w);
    try {
      yanlis.Set(w, 5);
      QFAIL("no error");
    } catch (const EProgramlamaHatasi& e) {
      QVERIFY2(e.Message().contains(QStringLiteral("TFormHastaM3F")) && e.Message().contains(QStringLiteral("OlmayanOzellik")),
               qPrintable(e.Message()));
    }
    QVERIFY(!w->property("OlmayanOzellik").isValid());
    QVERIFY(!yanlisTur.Check(w).isEmpty());
    QVERIFY_THROWS_EXCEPTION(EProgramlamaHatasi, yanlisSayfa.Show(w));
    const TSeamReport yanlisRapor{"test", "TFormHastaR", "ReportYok"};
    QVERIFY_THROWS_EXCEPTION(EProgramlamaHatasi, yanlisRapor.Find(Ekran(QStringLiteral("TFormHastaR"))));
  }

  // A main-window action the main window does not have shows nothing to anyone: it raises.
  void missingMainWindowActionRaises()
  {
    const TSeamChild<QAction> yanlis{"test", kAnaMenu, "ActionVezneIslemleriYok"};
    const TSeamChild<QAction> dogru{"test", kAnaMenu, "ActionVezneIslemleri"};
    QWidget* ana = Ekran(QString::fromLatin1(kAnaMenu));
    QVERIFY(ana);
    QCOMPARE(CurrentParam.AnaMenuFormu, ana);
    QVERIFY(AnaMenuGosteriyor(dogru, false));
    try {
      AnaMenuGosteriyor(yanlis, true);
      QFAIL("no error");
    } catch (const EProgramlamaHatasi& e) {
      QVERIFY2(e.Message().contains(QStringLiteral("ActionVezneIslemleriYok")), qPrintable(e.Message()));
    }
  }
};

QTEST_MAIN(test_ekrancagrilari)
#include "test_ekrancagrilari.moc"
