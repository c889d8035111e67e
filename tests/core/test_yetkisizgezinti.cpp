// A user with no right to the definitions, the report designs, the staff's rights or the
// centre's settings walks every screen whose print button has a design chooser and every
// picker, and presses every action offered there: each item of the print button's design
// menu, each action of the design chooser and of the picker's list with their keys (Insert,
// F2, Delete, Ctrl+Delete), typing into and saving every edit screen they open, Yes to every
// question, and every other action an edit screen offers. Afterwards no stored row of the
// designs, of the tables the pickers list, of the staff (their rights and passwords), of the
// settings, the invoice counters or any other table but the logs has changed;
// the one row a walk may add is the program's own copy of a built-in design, kept when a
// report's design is first chosen (never a default).
#include "AnaMenu.h"
#include "DM.h"
#include "EkranGezisi.h"
#include "FakeUser.h"
#include "ProgramBasi.h"
#include "QueryF.h"
#include "QueryG.h"
#include "ReportButtonMenu.h"
#include "ReportFixture.h"
#include "RptDsgnG.h"
#include "ScreenRegistry.h"
#include "TestSql.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <map>

namespace {

// Screens no walk opens alone (see test_kasif): they need the row their caller hands them.
const QStringList kAcilmayan{QStringLiteral("TFormMSVSDetayF"), QStringLiteral("TFormReceteF"),
                             QStringLiteral("TFormHastaM2F")};

// The actions of the window itself (not of a screen inside it) a user may press.
QList<QAction*> Sunulan(QWidget* w)
{
  QList<QAction*> r;
  for (QAction* a : w->findChildren<QAction*>()) {
    QObject* sahip = a->parent();
    while (sahip && sahip != w && !qobject_cast<TFormOrj*>(sahip))
      sahip = sahip->parent();
    if (sahip == w && a->isVisible() && a->isEnabled() && !a->isSeparator() && !a->menu() && !r.contains(a))
      r << a;
  }
  return r;
}

}  // namespace

class test_yetkisizgezinti : public QObject, TTestSql {
  Q_OBJECT
  TProgramBasi m_program;
  int m_kullanici = 0;
  QStringList m_tablolar;              // the definitions the pickers list
  QStringList m_basilan;               // what the walk pressed, for the failure's text
  QList<QPointer<QWidget>> m_bakilan;  // the windows being walked now, the outermost first

  TDM& Dm() { return *m_program.Dm; }
  TKorConnection& SqlConnection() override { return Dm().AppConnection; }

  // Every stored row of what the user may not change, as one text per table.
  std::map<QString, QString> Durum()
  {
    std::map<QString, QString> d;
    QStringList tablolar = m_tablolar;
    // Every other table too (an edit screen's own actions may reach beyond its table), but
    // those a walk writes by right: the logs, the change history, the designs (below).
    QSqlQuery q = Dm().AppConnection.Exec(QStringLiteral(
        "SELECT upper(tablename) FROM pg_tables WHERE schemaname = current_schema() AND tablename NOT IN "
        "('tbl_change_log', 'tbl_log', 'tbl_rapor_dizayn', 'tbl_registry') ORDER BY 1"));
    while (q.next())
      tablolar << q.value(0).toString();
    tablolar << QStringLiteral("TBL_PERSONEL") << QStringLiteral("TBL_PARAM") << QStringLiteral("TBL_FISSAYAC")
             << QStringLiteral("TBL_SABITLER");
    tablolar.removeDuplicates();
    for (const QString& t : tablolar)
      d[t] = Value(QStringLiteral("SELECT md5(coalesce(string_agg(x::text, '|' ORDER BY x::text), '')) FROM %1 x").arg(t))
                 .toString();
    // The registry's rows but her own (her lists' layouts and filters).
    d[QStringLiteral("TBL_REGISTRY")] =
        Value(QStringLiteral("SELECT md5(coalesce(string_agg(x::text, '|' ORDER BY x.REF), '')) FROM TBL_REGISTRY x "
                             "WHERE coalesce(PERSONEL_REF, 0) <> ?"),
              {m_kullanici})
            .toString();
    // The designs stored before the walk, and any added one but the program's own copies.
    d[QStringLiteral("TBL_RAPOR_DIZAYN")] =
        Value(QStringLiteral("SELECT md5(coalesce(string_agg(x::text, '|' ORDER BY x.REF), '')) FROM TBL_RAPOR_DIZAYN x "
                             "WHERE NOT (ORIJINAL = 1 AND coalesce(VARSAYILAN, 0) = 0) OR REF <= ?"),
              {m_sonTasarim})
            .toString();
    return d;
  }
  int m_sonTasarim = 0;
  bool m_kapat = false;  // an edit screen's own action runs: what it opens is only closed

  // The modal window in front, once: a list (the design chooser, a picker's) has every action
  // it offers pressed, and its keys; an edit screen is typed into and saved; anything else is
  // closed unanswered. What opens meanwhile is met the same way.
  void Ondeki()
  {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || std::any_of(m_bakilan.cbegin(), m_bakilan.cend(), [w](const QPointer<QWidget>& b) { return b == w; }))
      return;
    m_bakilan << w;
    const QPointer<QWidget> wp(w);
    const auto bitti = qScopeGuard([this, w] {
      m_bakilan.removeIf([w](const QPointer<QWidget>& b) { return b.isNull() || b.data() == w; });
    });
    const QString ad = QLatin1String(w->metaObject()->className());
    if (m_kapat) {
      CevapsizKapat(w);
      return;
    }
    if (auto* g = qobject_cast<TFormQueryG*>(w)) {
      // Each action on the list's rows, the first of them current (a list that opens empty
      // until searched is opened first).
      const auto satirda = [g] {
        if (!g->QueryG.Active())
          g->KapatAc(true);
        if (g->QueryG.Active() && !g->QueryG.IsEmpty() && g->QueryG.State() == TDataSetState::dsBrowse)
          g->QueryG.First();
      };
      QList<QPointer<QAction>> eylemler;
      for (QAction* a : Sunulan(g))
        eylemler << a;
      for (const QPointer<QAction>& a : eylemler) {
        if (!wp)
          return;
        const QString n = a ? a->objectName() : QString();
        if (n == QLatin1String("ActionKayitSec") || n == QLatin1String("ActionKapat") || n.isEmpty())
          continue;
        m_basilan << ad + QLatin1Char('.') + n;
        Bas([&] {
          satirda();
          if (a)
            a->trigger();
        });
      }
      for (const QKeySequence& k : {QKeySequence(Qt::Key_Insert), QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_Delete),
                                    QKeySequence(Qt::CTRL | Qt::Key_Delete)}) {
        if (!wp)
          return;
        m_basilan << ad + QLatin1Char(' ') + k.toString();
        Bas([&] {
          satirda();
          g->DBGrid->setFocus();
          QTest::keySequence(g->DBGrid, k);
        });
      }
      if (wp)
        CevapsizKapat(g);
    } else if (auto* f = qobject_cast<TFormQueryF*>(w)) {
      for (QLineEdit* e : f->findChildren<QLineEdit*>())
        if (e->isVisible() && e->isEnabled() && !e->isReadOnly()) {
          e->setFocus();
          QTest::keyClick(e, Qt::Key_End);
          QTest::keyClicks(e, QStringLiteral("Y"));
          break;
        }
      m_basilan << ad + QStringLiteral(" F2");
      Bas([f] { f->ActionKaydetExecute(); });
      // Then every other action the edit screen offers (a related row added or taken away, a
      // number given); what each opens is closed unanswered. The form's print only prints.
      QList<QPointer<QAction>> kendi;
      for (QAction* a : Sunulan(f))
        kendi << a;
      for (const QPointer<QAction>& a : kendi) {
        const QString n = a ? a->objectName() : QString();
        if (!wp || n.isEmpty() || n == QLatin1String("ActionKapat") || n == QLatin1String("ActionVazgec") ||
            n == QLatin1String("ActionFormuYazdir"))
          continue;
        m_basilan << ad + QLatin1Char('.') + n;
        m_kapat = true;
        Bas([a] {
          if (a)
            a->trigger();
        });
        m_kapat = false;
      }
      if (wp)
        CevapsizKapat(f);
    } else {
      CevapsizKapat(w);
    }
  }
  // Runs the step with the walk watching the window it may open.
  // (A timer of its own for each step: one step's window may open another's.)
  void Bas(const std::function<void()>& adim)
  {
    QTimer bekci;
    bekci.setInterval(10);
    connect(&bekci, &QTimer::timeout, this, [this] { Ondeki(); });
    bekci.start();
    try {
      adim();
    } catch (const std::exception& e) {
      m_kacan << m_basilan.value(m_basilan.size() - 1) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    }
    QCoreApplication::processEvents();
  }
  QStringList m_kacan;  // errors that escaped a step (the program's barrier would tell them)

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_program.Baslat("test_yetkisizgezinti");
    // Her menu: the screens of the program but those of the definitions, the designs, the
    // staff and their rights, the settings (and the SQL console).
    QSet<QString> tanimlar{QStringLiteral("TFormRptDsgnG"), QStringLiteral("TFormPersonelG"),
                           QStringLiteral("TFormParamF"), QStringLiteral("TFormFisSayacF"),
                           QStringLiteral("TFormYetki")};
    for (const QString& s : TPickerRegistry::Names())
      tanimlar.insert(TPickerRegistry::ListClass(s));
    QStringList menu;
    for (const QString& cls : TScreenRegistry::Names())
      if (!tanimlar.contains(cls))
        menu << TFormAnaMenu::ScreenActions(cls);
    menu.removeAll(QStringLiteral("ActionSQLIslemleri"));
    m_kullanici = Dm().GetREF(QStringLiteral("TBL_PERSONEL"));
    Dm().AppConnection.Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, ADISOYADI, SOYADI, DURUM, LOGIN_USER, "
                                           "LOGIN_YETKI, LOGIN_MENU) VALUES (?, 1, 'GİZEM', 'YETKİSİZ', 0, 'YETKISIZ', 0, ?)"),
                            {m_kullanici, menu.join(QStringLiteral("\r\n"))});
    for (const QString& cls : tanimlar)
      for (const QString& a : TFormAnaMenu::ScreenActions(cls))
        QVERIFY2(!menu.contains(a), qPrintable(a));
  }
  void cleanupTestCase() { m_program.Bitir(); }

  void nothingSheMayNotChangeChanges()
  {
    const TCurrentUser once = CurrentUser;
    const auto geri = qScopeGuard([&] { CurrentUser = once; });
    CurrentUser.Ref = m_kullanici;
    CurrentUser.ID = QStringLiteral("YETKISIZ");
    CurrentUser.UserType = 0;
    TFakePrompter p;
    TFakeLauncher launcher;  // no outside program starts

    // The pickers first: what they list is what she may not change.
    int editorlu = 0;
    for (const QString& s : TPickerRegistry::Names()) {
      QTimer bekci;
      bekci.setInterval(10);
      connect(&bekci, &QTimer::timeout, this, [this, &editorlu] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
          return;
        if (auto* g = qobject_cast<TFormQueryG*>(w)) {
          const QString t = g->QueryG.TableName();
          if (!t.isEmpty() && !m_tablolar.contains(t, Qt::CaseInsensitive))
            m_tablolar << t.toUpper();
          editorlu += g->FormF ? 1 : 0;
        }
        CevapsizKapat(w);
      });
      bekci.start();
      QVariant v;
      TPickerRegistry::Pick(s, v, 0);
      QCoreApplication::processEvents();
    }
    QVERIFY(editorlu > 10);
    // The reports' own designs beside their built-in ones, one of them each report's default:
    // what a chooser's every action would change.
    int tasarimRef = 9700;
    for (int rapor : {201, 211, 212, 301, 302, 304, 401, 408, 409, 501, 502, 511, 512, 521}) {
      ReportFixture::StoreDesign(Dm().AppConnection, ++tasarimRef, rapor, QStringLiteral("MERKEZİN %1").arg(rapor),
                                 QStringLiteral("merkezin tasarımı"));
      ReportFixture::StoreDesign(Dm().AppConnection, ++tasarimRef, rapor, QStringLiteral("KISA %1").arg(rapor),
                                 QStringLiteral("kısa tasarım"));
      Dm().AppConnection.Exec(QStringLiteral("UPDATE TBL_RAPOR_DIZAYN SET VARSAYILAN = 1 WHERE REF = ?"), {tasarimRef});
    }
    m_sonTasarim = Value(QStringLiteral("SELECT coalesce(max(REF), 0) FROM TBL_RAPOR_DIZAYN")).toInt();
    const std::map<QString, QString> baslangic = Durum();

    for (const QString& s : TPickerRegistry::Names()) {
      m_basilan << s;
      QVariant v;
      Bas([&] { TPickerRegistry::Pick(s, v, 0); });
    }

    // Every screen with a design chooser: the print buttons' menus, item by item, and the
    // screen's own design actions.
    int secicili = 0;
    static const QRegularExpression tasarim(QStringLiteral("tasarla|tasar[ıi]m"), QRegularExpression::CaseInsensitiveOption);
    for (const QString& cls : TScreenRegistry::Names()) {
      if (kAcilmayan.contains(cls))
        continue;
      std::unique_ptr<QWidget> w;
      try {
        // A screen she may not open at all says so as it is made (the SQL console).
        w.reset(TScreenRegistry::Create(cls, nullptr));
      } catch (const std::exception&) {
        continue;
      }
      if (!w)
        continue;
      const QList<TReportButtonMenu*> menuler = w->findChildren<TReportButtonMenu*>();
      const auto tasarimEylemleri = [&w] {
        QList<QAction*> r;
        for (QAction* a : Sunulan(w.get()))
          if (tasarim.match(a->objectName()).hasMatch() || tasarim.match(a->text()).hasMatch())
            r << a;
        return r;
      };
      if (menuler.isEmpty() && tasarimEylemleri().isEmpty())
        continue;
      ++secicili;
      const QPointer<QWidget> wp(w.get());
      m_basilan << cls;
      Bas([&] { w->show(); });
      // What it offers once shown (a list hides what the user may not do as it shows).
      QList<QPointer<QAction>> eylemler;
      if (wp)
        for (QAction* a : tasarimEylemleri())
          eylemler << a;
      for (TReportButtonMenu* m : menuler) {
        if (!wp)
          break;
        m->RebuildMenu();
        if (!m->DropDownMenu)
          continue;
        // (A print may build the menu afresh: its items are held weakly.)
        QList<QPointer<QAction>> ogeler;
        for (QAction* a : m->DropDownMenu->actions())
          ogeler << a;
        for (const QPointer<QAction>& a : ogeler) {
          if (!wp)
            break;
          if (!a || a->isSeparator() || !a->isVisible() || !a->isEnabled() || a->menu())
            continue;
          m_basilan << cls + QStringLiteral(" menu: ") + a->text();
          Bas([a] {
            if (a)
              a->trigger();
          });
        }
      }
      for (const QPointer<QAction>& a : eylemler) {
        if (!wp)
          break;
        if (!a)
          continue;
        m_basilan << cls + QLatin1Char('.') + a->objectName();
        Bas([a] {
          if (a)
            a->trigger();
        });
      }
      if (!wp)
        w.release();  // it closed itself, and went
    }
    QVERIFY(secicili > 10);

    const std::map<QString, QString> son = Durum();
    for (const auto& [t, md5] : baslangic)
      QVERIFY2(son.at(t) == md5, qPrintable(t + QStringLiteral(" changed; pressed: ") + m_basilan.join(QStringLiteral(", "))));
    QVERIFY2(Value(QStringLiteral("SELECT count(*) FROM TBL_RAPOR_DIZAYN WHERE REF > ? AND "
                                  "NOT (ORIJINAL = 1 AND coalesce(VARSAYILAN, 0) = 0)"),
                   {m_sonTasarim})
                     .toInt() == 0,
             "a design other than the program's own copy was added");
    QVERIFY2(m_kacan.isEmpty(), qPrintable(m_kacan.join(QLatin1Char('\n'))));
    qInfo("%d pickers with an edit screen, %d screens with a design chooser, %lld presses", editorlu, secicili,
          qlonglong(m_basilan.size()));
  }
};

QTEST_MAIN(test_yetkisizgezinti)
#include "test_yetkisizgezinti.moc"
