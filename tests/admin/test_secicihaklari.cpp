// A picker is for choosing: every registered picker's list, opened as the receptionist, as a
// user holding the definition screen's menu right and as a manager, offers its editing
// actions only to those who may edit the same rows on the definition screen; and whatever
// screen reaches the staff row, only a manager changes a user's rights level, menu list,
// another user's password or the code MANAGER, and only a manager deletes or makes passive a
// manager's row.
#include "TestSql.h"
#include "AnaMenu.h"
#include "DemoData.h"
#include "FakeUser.h"
#include "KorPassword.h"
#include "PersonelF.h"
#include "QueryF.h"
#include "Pickers.h"
#include "ScreenRegistry.h"
#include "Yetki.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace {

// Login code of the extra user that initTestCase inserts with rights level 0 and an empty menu
// list. The later UPDATE statements and data rows find that user by this code, so the code itself
// must stay unchanged throughout the run.
constexpr const char* kPersonelci = "PERSONELCI";

// The list's own actions a user may press: visible and enabled.
QStringList Kullanilir(TFormQueryG* l)
{
  // findChildren searches the whole object tree, so it also returns actions of forms embedded in
  // the list. The loop below climbs from each action's parent until it meets either the list or
  // another TFormOrj, and only actions whose climb ends at the list are counted.
  QStringList r;
  for (QAction* a : l->findChildren<QAction*>()) {
    QObject* sahip = a->parent();
    while (sahip && sahip != l && !qobject_cast<TFormOrj*>(sahip))
      sahip = sahip->parent();
    // A newer list's "Değiştir" that only shows the row reads as "Göster".
    const QString ad = a->objectName() + (a == l->ActionKayitDegistir && a->property("Tag").toInt() == 1
                                              ? QStringLiteral("(Göster)")
                                              : QString());
    // Unnamed actions are skipped because callers compare by object name, and a name met twice is
    // kept once. The "(Göster)" suffix is already part of the name here, so a show-only
    // ActionKayitDegistir never equals the plain, editing one.
    if (sahip == l && a->isVisible() && a->isEnabled() && !a->objectName().isEmpty() && !r.contains(ad))
      r << ad;
  }
  r.sort();
  return r;
}

}  // namespace

// Drives pickers, definition screens and the staff editors as different users by overwriting the
// global CurrentUser, without a login. The slots share one database and run in declaration order:
// initTestCase loads the rows, and later slots change menu lists, names and codes that stay
// changed. A slot must therefore set the menu list and the user it depends on before it opens a
// form.
class TestSeciciHaklari : public QObject, TTestSql {
  Q_OBJECT
  int m_banko = 0, m_demo = 0, m_personelci = 0;
  // BANKO's menu list as loaded, kept so that the picker test can work out which lists she may
  // edit.
  QString m_bankoMenu;


  // Makes the given staff row the logged-in user. A QVERIFY in a helper returns only from the
  // helper, so after a missing row the calling test goes on with the previous CurrentUser, already
  // marked as failed.
  void Kullanici(int ref)
  {
    QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("SELECT LOGIN_USER, LOGIN_YETKI FROM TBL_PERSONEL WHERE REF = ?"), {ref});
    QVERIFY(q.next());
    CurrentUser.Ref = ref;
    CurrentUser.ID = q.value(0).toString();
    // The rights level comes from the row itself, so a test that needs another level has to use
    // another row.
    CurrentUser.UserType = quint8(q.value(1).toInt());
  }

  // The picker opened and looked at; what its list offers (empty when no list showed).
  QStringList Ac(const QString& ad, QString* sinif = nullptr)
  {
    QStringList r;
    // Pick blocks in the modal window's own event loop, so the look at the window has to be queued
    // beforehand and runs inside that loop. The lambda holds r and sinif by reference. It must
    // have run before Ac returns, which is what the processEvents below ensures when no window
    // opened.
    QTimer::singleShot(0, [&] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w)
        return;
      // The class name is stored first and replaced by "liste" when the window turns out to be a
      // list. The caller can thus tell a list from another window, and finds an empty string when
      // nothing opened.
      if (sinif)
        *sinif = QLatin1String(w->metaObject()->className());
      if (auto* l = qobject_cast<TFormQueryG*>(w)) {
        r = Kullanilir(l);
        if (sinif)
          *sinif = QStringLiteral("liste");
      }
      // Closing the window ends the modal loop; without this Pick would not return.
      if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
      else
        w->close();
    });
    QVariant v;
    TPickerRegistry::Pick(ad, v, 0);
    QCoreApplication::processEvents();  // a picker that showed nothing leaves no timer behind
    return r;
  }

  // What the definition screen itself offers the logged-in user, opened as the main window does.
  QStringList Ekranda(const QString& liste)
  {
    // The unique_ptr owns the screen, so it is destroyed on every path out, including the early
    // return for a class that is not a list. The result is a list of plain strings and outlives
    // it.
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(liste, nullptr));
    auto* l = qobject_cast<TFormQueryG*>(w.get());
    if (!l)
      return {};
    l->show();
    const QStringList r = Kullanilir(l);
    l->close();
    return r;
  }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_secicihaklari"));
    // The demo data is loaded as a level 2 user; Kullanici replaces these values before the first
    // picker opens.
    CurrentUser.ID = QStringLiteral("DEMO");
    CurrentUser.UserType = 2;
    DemoData::Load(*m_dm, {QDate::currentDate(), 3});
    m_dm->SyncKeySequences();
    m_banko = Value(QStringLiteral("SELECT REF FROM TBL_PERSONEL WHERE LOGIN_USER = 'BANKO'")).toInt();
    m_demo = Value(QStringLiteral("SELECT REF FROM TBL_PERSONEL WHERE LOGIN_USER = 'DEMO'")).toInt();
    m_bankoMenu = Value(QStringLiteral("SELECT LOGIN_MENU FROM TBL_PERSONEL WHERE REF = ?"), {m_banko}).toString();
    // A missing row reads as 0 through toInt, so this stops the run here instead of letting later
    // tests work on REF 0.
    QVERIFY(m_banko > 0 && m_demo > 0);
    // The receptionist cases mean something only while BANKO has no rights level of her own; what
    // she may do must come from her menu list alone.
    QCOMPARE(Value(QStringLiteral("SELECT LOGIN_YETKI FROM TBL_PERSONEL WHERE REF = ?"), {m_banko}).toInt(), 0);
    m_personelci = m_dm->GetREF(QStringLiteral("TBL_PERSONEL"));
    // The row starts with level 0 and an empty menu list. Whatever this user may do later comes
    // from the LOGIN_MENU that a test writes.
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, ADISOYADI, SOYADI, DURUM, LOGIN_USER, LOGIN_YETKI, LOGIN_SIFRE, "
                        "LOGIN_MENU) VALUES (?, 2, 'İNSAN', 'KAYNAKLARI', 0, ?, 0, ?, '')"),
         {m_personelci, QLatin1String(kPersonelci), HashPassword(QStringLiteral("ik"))});
  }

  // Every registered picker: the receptionist, a user with the right to the list's own
  // definition screen, a manager.
  void pickersFollowTheDefinitionScreensRights_data()
  {
    // One row for each picker and each kind of user: 0 is BANKO, 1 the user given the screen's
    // right, 2 the manager. HizmetSec, for example, gives "HizmetSec BANKO", "HizmetSec with the
    // screen's right" and "HizmetSec manager".
    QTest::addColumn<QString>("secici");
    QTest::addColumn<int>("kim");
    for (const QString& n : TPickerRegistry::Names())
      for (int kim : {0, 1, 2})
        QTest::addRow("%s %s", qPrintable(n), kim == 0 ? "BANKO" : kim == 1 ? "with the screen's right"
                                                                            : "manager")
            << n << kim;
  }
  void pickersFollowTheDefinitionScreensRights()
  {
    QFETCH(QString, secici);
    QFETCH(int, kim);
    QVERIFY(TPickerRegistry::Has(secici));
    TFakePrompter p;
    const QString liste = TPickerRegistry::ListClass(secici);
    // The manager's view is taken first, as the yardstick for whichever user the data row names.
    Kullanici(m_demo);
    QString sinif;
    const QStringList hepsi = Ac(secici, &sinif);
    if (sinif != QLatin1String("liste")) {
      // Not a list: the approved radiology report shown from its line, which needs one.
      QVERIFY2(secici == QLatin1String("RadyolojiRaporuGoster"), qPrintable(secici + QStringLiteral(": ") + sinif));
      return;
    }
    QVERIFY2(hepsi.contains(QStringLiteral("ActionKayitSec")), qPrintable(hepsi.join(QLatin1Char(' '))));
    // Names of the main window's actions for this list class. Holding one of them in LOGIN_MENU
    // counts as the right to the definition screen.
    const QStringList eylemler = TFormAnaMenu::ScreenActions(liste);
    // LOGIN_MENU holds one action name per entry, each closed by a carriage return: two names A
    // and B are written as A, CR, B, CR. The update overwrites what the previous picker's row left
    // there, so this user holds the right to this one list only.
    if (kim == 1)
      Exec(QStringLiteral("UPDATE TBL_PERSONEL SET LOGIN_MENU = ? WHERE REF = ?"),
           {eylemler.join(QLatin1Char('\r')) + QLatin1Char('\r'), m_personelci});
    Kullanici(kim == 0 ? m_banko : kim == 1 ? m_personelci
                                            : m_demo);
    const QStringList gorulen = Ac(secici);
    // Users 1 and 2 are entitled by construction. BANKO is entitled only when her menu list names
    // at least one of the list's actions. Splitting at runs of CR and LF makes the comparison one
    // of whole names, so a name that is merely part of a longer one does not count.
    const bool hakli = kim != 0 || std::any_of(eylemler.begin(), eylemler.end(), [&](const QString& e) {
                         return m_bankoMenu.split(QRegularExpression(QStringLiteral("[\r\n]+"))).contains(e);
                       });
    // With no action to grant, user 1 would hold no right at all and the comparison below would
    // prove nothing.
    if (kim == 1)
      QVERIFY2(!eylemler.isEmpty(), qPrintable(liste + QStringLiteral(" has no action on the main window")));
    // Decides whether an action only reads: it is in the pickers' own reading set, or it is
    // ActionKayitDegistir in its show-only form.
    const auto okur = [](const QString& a) {
      return PickerOkumaEylemleri().contains(a) || a == QStringLiteral("ActionKayitDegistir(Göster)");
    };
    if (hakli) {
      // What the manager's picker offers stays, but what the list itself keeps for managers.
      const QStringList kendi = Ekranda(liste);
      // An action missing from the user's picker is a loss only if the user's own definition
      // screen offers it. If the manager's picker has ActionKayitSil and the user's does not, this
      // passes when the user's screen lacks it too, and fails with "lost" when the screen has it.
      for (const QString& a : hepsi)
        QVERIFY2(okur(a) || gorulen.contains(a) || !kendi.contains(a),
                 qPrintable(secici + QStringLiteral(" lost ") + a + QStringLiteral(": ") + gorulen.join(QLatin1Char(' '))));
    } else {
      // Without the right, anything that is not a reading action fails, yet choosing a row must
      // still work, or the picker would be of no use to her.
      for (const QString& a : gorulen)
        QVERIFY2(okur(a), qPrintable(secici + QStringLiteral(" offers ") + a));
      QVERIFY(gorulen.contains(QStringLiteral("ActionKayitSec")));
    }
    // A message shown during either opening would mean that a user merely looking at a list was
    // warned or refused.
    QVERIFY2(p.Messages.isEmpty(), qPrintable(p.Last()));
  }

  // The receptionist's "Göster" on the service picker shows the service and saves nothing
  // typed over it; so does a staff row shown by another screen.
  void aShownRowSavesNothing()
  {
    Kullanici(m_banko);
    TFakePrompter p;
    // One string built from the names of all services, ordered by REF so that two readings can be
    // compared. A change to any row shows, not just to the one opened.
    const QString once = Value(QStringLiteral("SELECT string_agg(ACK, '|' ORDER BY REF) FROM TBL_HIZMET")).toString();
    // Both start at the value that fails the test, so timers that never reach the detail form
    // cannot pass for success.
    bool gosterdi = false, kapandi = true;
    // Two modal loops are nested here. This timer runs inside the picker's loop, and the one it
    // queues runs inside the loop of the detail form that trigger() opens. trigger() returns only
    // after f->reject(), and then the list is closed in turn.
    QTimer::singleShot(0, [&] {
      auto* l = qobject_cast<TFormQueryG*>(QApplication::activeModalWidget());
      QVERIFY(l);
      // A list may open without having run its query. The comma expression then opens it with
      // KapatAc(true) and tests again.
      QVERIFY(l->QueryG.Active() || (l->KapatAc(true), l->QueryG.Active()));
      QVERIFY(!l->QueryG.IsEmpty());
      QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<TFormQueryF*>(QApplication::activeModalWidget());
        QVERIFY(f);
        gosterdi = f->SadeceGosteriliyor();
        // Takes the first box that would really accept typing. A hidden or read-only one would
        // leave the form unchanged, and the refused save would prove nothing.
        QLineEdit* kutu = nullptr;
        for (QLineEdit* e : f->findChildren<QLineEdit*>())
          if (!kutu && e->isVisible() && e->isEnabled() && !e->isReadOnly())
            kutu = e;
        QVERIFY(kutu);
        kutu->setFocus();
        QTest::keyClicks(kutu, QStringLiteral("X"));
        QTest::keyClick(kutu, Qt::Key_F2);  // "Kaydet" is off
        // and a save asked for all the same (a closing question's Yes) is refused
        kapandi = !f->isVisible() || f->ActionKaydetExecute();
        f->reject();
      });
      l->ActionKayitDegistir->trigger();
      l->reject();
    });
    QVariant v;
    QCOMPARE(TPickerRegistry::Pick(QStringLiteral("HizmetSec"), v, 0), 2);
    QCoreApplication::processEvents();
    QVERIFY(gosterdi);
    QVERIFY(!kapandi);
    QVERIFY2(p.Messages.contains(QStringLiteral("warning: Bu kayıt yalnızca gösteriliyor; değişiklikler kaydedilmez.")),
             qPrintable(p.Messages.join(QLatin1Char('|'))));
    QCOMPARE(Value(QStringLiteral("SELECT string_agg(ACK, '|' ORDER BY REF) FROM TBL_HIZMET")).toString(), once);

    // The staff detail shown for another screen, typed over and F2.
    const QString ad = Value(QStringLiteral("SELECT ADISOYADI FROM TBL_PERSONEL WHERE REF = ?"), {m_demo}).toString();
    TFormPersonelF f;
    QVERIFY(f.KayitDegistir(m_demo));
    // The form is switched to showing after the row is loaded and before it appears, the state in
    // which another screen would hand it to the user.
    f.SadeceGoster();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    auto* e = f.findChild<QLineEdit*>(QStringLiteral("DBEditADISOYADI"));
    e->setFocus();
    QTest::keyClicks(e, QStringLiteral("X"));
    QTest::keyClick(e, Qt::Key_F2);
    // F2 closes this form after a successful save, so its still being open is the first sign that
    // nothing was saved; the column is then read back as well.
    QVERIFY(f.isVisible());
    QCOMPARE(Value(QStringLiteral("SELECT ADISOYADI FROM TBL_PERSONEL WHERE REF = ?"), {m_demo}).toString(), ad);
  }

  // The staff row through its editor, the way every screen reaches it: who may change what.
  void onlyAManagerGivesRights_data()
  {
    // "kim" is the login code of the user at work and "kimin" that of the row changed, empty for a
    // new row. "ne" names the change: yetki, sifre, menu, ad, durum, or "kod:" followed by the new
    // code. "hata" is a piece of the expected refusal; when it is empty, the save must succeed.
    QTest::addColumn<QString>("kim");
    QTest::addColumn<QString>("kimin");
    QTest::addColumn<QString>("ne");
    QTest::addColumn<QString>("hata");
    QTest::newRow("BANKO raises her own level") << "BANKO"
                                                << "BANKO"
                                                << "yetki"
                                                << "\"Programa Giriş\" yetkisini";
    QTest::newRow("BANKO changes her own password") << "BANKO"
                                                    << "BANKO"
                                                    << "sifre"
                                                    << "";
    QTest::newRow("BANKO changes the manager's password") << "BANKO"
                                                          << "DEMO"
                                                          << "sifre"
                                                          << "şifresini";
    QTest::newRow("BANKO's own menu list") << "BANKO"
                                           << "BANKO"
                                           << "menu"
                                           << "menü yetkilerini";
    QTest::newRow("staff right: another's name") << kPersonelci << "VEZNE"
                                                 << "ad"
                                                 << "";
    QTest::newRow("staff right: another's level") << kPersonelci << "VEZNE"
                                                  << "yetki"
                                                  << "\"Programa Giriş\" yetkisini";
    QTest::newRow("staff right: another's password") << kPersonelci << "VEZNE"
                                                     << "sifre"
                                                     << "şifresini";
    QTest::newRow("staff right: another's menu list") << kPersonelci << "VEZNE"
                                                      << "menu"
                                                      << "menü yetkilerini";
    QTest::newRow("staff right: a new user who may log in") << kPersonelci << ""
                                                            << "yetki"
                                                            << "\"Programa Giriş\" yetkisini";
    QTest::newRow("staff right: a new staff member") << kPersonelci << ""
                                                     << "ad"
                                                     << "";
    // The code MANAGER gives every right at the login: a user with the staff right neither
    // takes it for himself (a centre without that row, the demonstration's) nor takes it from
    // the manager's row to give it to his own afterwards.
    QTest::newRow("staff right: his own code to MANAGER") << kPersonelci << kPersonelci << "kod:MANAGER"
                                                          << "\"MANAGER\" kullanıcı kodunu";
    // Mixed case and a trailing blank: the refusal must not depend on an exact match with
    // "MANAGER".
    QTest::newRow("staff right: another's code to manager") << kPersonelci << "VEZNE"
                                                            << "kod:Manager "
                                                            << "\"MANAGER\" kullanıcı kodunu";
    // This save succeeds and really renames the row, so the order of the data rows matters: the
    // manager's rows further down look for VEZNE2.
    QTest::newRow("staff right: another's code") << kPersonelci << "VEZNE"
                                                 << "kod:VEZNE2"
                                                 << "";
    QTest::newRow("staff right: the manager's code") << kPersonelci << "MANAGER"
                                                     << "kod:ESKIMAN"
                                                     << "\"MANAGER\" kullanıcı kodunu";
    // A manager's row stays active: with no active staff left, the next start would ask
    // whoever sits at the login for a new manager's password.
    QTest::newRow("staff right: the manager's state") << kPersonelci << "MANAGER"
                                                      << "durum"
                                                      << "kayıt durumunu";
    QTest::newRow("staff right: a full-rights user's state") << kPersonelci << "DEMO"
                                                             << "durum"
                                                             << "kayıt durumunu";
    QTest::newRow("staff right: another's state") << kPersonelci << "VEZNE"
                                                  << "durum"
                                                  << "";
    QTest::newRow("manager: another's level") << "DEMO"
                                              << "VEZNE2"
                                              << "yetki"
                                              << "";
    QTest::newRow("manager: another's password") << "DEMO"
                                                 << "VEZNE2"
                                                 << "sifre"
                                                 << "";
    QTest::newRow("manager: another's menu list") << "DEMO"
                                                  << "VEZNE2"
                                                  << "menu"
                                                  << "";
    // Kept last because it succeeds and leaves no row with the code MANAGER behind.
    QTest::newRow("manager: the manager's code") << "DEMO"
                                                 << "MANAGER"
                                                 << "kod:YONETICI"
                                                 << "";
  }
  void onlyAManagerGivesRights()
  {
    QFETCH(QString, kim);
    QFETCH(QString, kimin);
    QFETCH(QString, ne);
    QFETCH(QString, hata);
    // Written again for each data row, because the picker test left the right to some other list
    // in this user's menu. The SQL E'' string turns the \r into a real carriage return, the
    // separator that menu lists use.
    Exec(QStringLiteral("UPDATE TBL_PERSONEL SET LOGIN_MENU = E'ActionPersonel\\r' WHERE LOGIN_USER = ?"), {QLatin1String(kPersonelci)});
    // The demo data may lack this row, so the first data row that needs it inserts it with level
    // 2; later ones find it and insert nothing.
    if (kimin == QLatin1String("MANAGER") && Value(QStringLiteral("SELECT count(*) FROM TBL_PERSONEL WHERE LOGIN_USER = 'MANAGER'")).toInt() == 0)
      Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, ADISOYADI, SOYADI, DURUM, LOGIN_USER, LOGIN_YETKI, LOGIN_SIFRE, LOGIN_MENU) "
                          "VALUES (?, 3, 'SYSTEM MANAGER', '', 0, 'MANAGER', 2, ?, 'MANAGER')"),
           {m_dm->GetREF(QStringLiteral("TBL_PERSONEL")), HashPassword(QStringLiteral("yonetici"))});
    Kullanici(Value(QStringLiteral("SELECT REF FROM TBL_PERSONEL WHERE LOGIN_USER = ?"), {kim}).toInt());
    const int ref = kimin.isEmpty() ? 0 : Value(QStringLiteral("SELECT REF FROM TBL_PERSONEL WHERE LOGIN_USER = ?"), {kimin}).toInt();
    // Joins the six columns that these cases can change into one string. A new row has ref 0,
    // which matches nothing, so both readings are empty and only the row count can tell whether it
    // was saved.
    const auto satir = [&] {
      return Value(QStringLiteral("SELECT concat_ws('|', ADISOYADI, LOGIN_USER, LOGIN_YETKI, LOGIN_SIFRE, LOGIN_MENU, DURUM) FROM TBL_PERSONEL "
                                  "WHERE REF = ?"),
                   {ref})
          .toString();
    };
    const QString once = satir();
    const int sayi = Value(QStringLiteral("SELECT count(*) FROM TBL_PERSONEL")).toInt();
    TFakePrompter p;
    bool kaydedildi = false;
    // The rights editor does not close as a sign of success, so its information message is what
    // counts as saved here.
    if (ne == QLatin1String("menu")) {
      // The rights editor of that one user, all ticks cleared, "Kaydet".
      TFormYetki y;
      y.PersonelRef = ref;
      y.show();
      y.KaydetBtnClick();
      kaydedildi = p.Last() == QStringLiteral("info: Yetkiler kaydedilmiştir!");
    } else {
      TFormPersonelF f;
      f.SetKayitRef(ref > 0 ? ref : -1);
      f.show();
      QVERIFY(QTest::qWaitForWindowExposed(&f));
      // A new row needs a level whatever is being tested. End picks the last entry, while Home and
      // then Down picks the second one, which does not allow a login.
      if (ne == QLatin1String("yetki") || ref == 0) {
        f.EditLoginYetki->setFocus();
        QTest::keyClick(f.EditLoginYetki, ne == QLatin1String("yetki") ? Qt::Key_End : Qt::Key_Home);
        if (ne != QLatin1String("yetki"))
          QTest::keyClick(f.EditLoginYetki, Qt::Key_Down);  // "Programa giremez"
      }
      // A new row also gets a name and surname, so that a refusal concerns the level and not an
      // empty box.
      if (ne == QLatin1String("ad") || ref == 0) {
        auto* e = f.findChild<QLineEdit*>(QStringLiteral("DBEditADISOYADI"));
        QVERIFY(e);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("Yeni Ad"));
        if (ref == 0) {
          auto* s = f.findChild<QLineEdit*>(QStringLiteral("DBEditSOYADI"));
          s->setFocus();
          QTest::keyClicks(s, QStringLiteral("Soyad"));
        }
      }
      if (ne == QLatin1String("durum")) {
        f.EditDurum->setFocus();
        // Hides the outer "once" inside this block. With two entries, index 0 moves down to 1; at
        // index 1 there is no next entry, so the key goes up to 0. Either way the state really
        // changes.
        const int once = f.EditDurum->currentIndex();
        QTest::keyClick(f.EditDurum, once + 1 < f.EditDurum->count() ? Qt::Key_Down : Qt::Key_Up);
        QVERIFY(f.EditDurum->currentIndex() != once);
      }
      // mid(4) drops the four characters of "kod:", so "kod:VEZNE2" types VEZNE2 and the trailing
      // blank of "kod:Manager " is typed as well.
      if (ne.startsWith(QLatin1String("kod:"))) {
        auto* e = f.findChild<QLineEdit*>(QStringLiteral("DBEditLOGIN_USER"));
        QVERIFY(e);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, ne.mid(4));
      }
      if (ne == QLatin1String("sifre")) {
        f.EditSifre->setFocus();
        QTest::keyClicks(f.EditSifre, QStringLiteral("yeni1"));
      }
      // The key goes to the box just typed in, as it would for a user, so the save must also take
      // in an edit that has not yet lost the focus.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
      kaydedildi = !f.isVisible();
    }
    if (hata.isEmpty()) {
      QVERIFY2(kaydedildi, qPrintable(p.Messages.join(QLatin1Char('|'))));
      if (ref > 0)
        QVERIFY(satir() != once);
      else
        QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_PERSONEL")).toInt(), sayi + 1);
    } else {
      QVERIFY(!kaydedildi);
      // The last message must be an error that names the refused item and says that only a manager
      // may change it; a refusal for some other reason fails the test.
      QVERIFY2(p.Last().startsWith(QStringLiteral("error: ")) && p.Last().contains(hata) &&
                   p.Last().contains(QStringLiteral("yalnızca yönetici")),
               qPrintable(p.Last()));
      // A refusal must leave no trace: neither the six columns nor the number of rows may differ.
      QCOMPARE(satir(), once);
      QCOMPARE(Value(QStringLiteral("SELECT count(*) FROM TBL_PERSONEL")).toInt(), sayi);
    }
  }

  // Deleting from the staff list with the staff right: an ordinary row goes, a manager's
  // (full rights) stays, and she is told why.
  void aManagersRowIsNotDeleted()
  {
    Exec(QStringLiteral("UPDATE TBL_PERSONEL SET LOGIN_MENU = E'ActionPersonel\\r' WHERE LOGIN_USER = ?"), {QLatin1String(kPersonelci)});
    Kullanici(m_personelci);
    const int gecici = m_dm->GetREF(QStringLiteral("TBL_PERSONEL"));
    // A throwaway row of level 1 with no login code, so that it counts as ordinary and can be
    // deleted without upsetting the other rows.
    Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (REF, TIP, ADISOYADI, SOYADI, DURUM, LOGIN_YETKI) VALUES (?, 1, 'GEÇİCİ', 'KAYIT', 0, 1)"),
         {gecici});
    const auto var = [this](int ref) { return Value(QStringLiteral("SELECT count(*) FROM TBL_PERSONEL WHERE REF = ?"), {ref}).toInt(); };
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormPersonelG"), nullptr));
    auto* l = qobject_cast<TFormQueryG*>(w.get());
    QVERIFY(l);
    l->show();
    QVERIFY(QTest::qWaitForWindowActive(l));
    // Reads the list again so that the row just inserted can be found by LocateRef.
    l->KapatAc(true);
    for (int ref : {m_demo, gecici}) {
      // A fresh prompter for each row, so that Last() cannot return the message of the previous
      // one.
      TFakePrompter p;
      QVERIFY(l->LocateRef(ref));
      // The action is enabled for both rows: the manager's row is refused when the deletion is
      // tried, with a reason, not by greying out the action.
      QVERIFY(l->ActionKayitSil->isEnabled());
      l->DBGrid->setFocus();
      QTest::keySequence(l->DBGrid, QKeySequence(Qt::CTRL | Qt::Key_Delete));
      if (ref == m_demo) {
        QCOMPARE(var(ref), 1);
        QVERIFY2(p.Last().startsWith(QStringLiteral("error: ")) &&
                     p.Last().contains(QStringLiteral("Tam yetkili bir kullanıcının (yöneticinin) kaydını yalnızca yönetici silebilir.")),
                 qPrintable(p.Messages.join(QLatin1Char('|'))));
      } else {
        QVERIFY2(var(ref) == 0, qPrintable(p.Messages.join(QLatin1Char('|'))));
      }
    }
  }
};

// The Q_OBJECT class is defined in this .cpp, so its moc file has to be included below, after the
// class.
QTEST_MAIN(TestSeciciHaklari)
#include "test_secicihaklari.moc"
