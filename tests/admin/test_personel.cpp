// Staff and users: the detail screen's passwords and login name, the menu-rights editor on
// a main window's actions, the staff picker, and a user saved there logging in.
#include "TestSql.h"
#include "AnaMenu.h"
#include "FakeUser.h"
#include "KorCrypt.h"
#include "KorError.h"
#include "KorPassword.h"
#include "LoginF.h"
#include "PersonelF.h"
#include "PersonelG.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"
#include "Yetki.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {
// A main window with a few actions of its own besides the base's (tag -1) ones.
class TFakeMenu : public TFormAnaMenuF {
public:
  // Each action stands for one case of the rights editor: "&" at the start and in the middle of a
  // caption, the same group written with and without "&", an invisible action, and one tagged -1.
  // The order of the calls matters, since the tests expect the rows and the saved names in it.
  TFakeMenu()
  {
    NewAction(QStringLiteral("ActionBir"), QStringLiteral("&Günlük"), QStringLiteral("&Hastalar"));
    NewAction(QStringLiteral("ActionIki"), QStringLiteral("Günlük"), QStringLiteral("Protokoller"));
    NewAction(QStringLiteral("ActionGizli"), QStringLiteral("Tanımlar"), QStringLiteral("Gizli"))->setVisible(false);
    NewAction(QStringLiteral("ActionHep"), QStringLiteral("Tanımlar"), QStringLiteral("Hep Görünür"), {}, -1);
    NewAction(QStringLiteral("ActionUc"), QStringLiteral("Tanımlar"), QStringLiteral("Ç&alışanlar"));
  }
};

// Call it before the step that opens the dialog, because that step blocks until the dialog closes.
// A failed check inside f only leaves f, so values that decide the result are better copied out
// and checked after the dialog.
template <class T>
void OnModal(std::function<void(T*)> f)
{
  // The zero timer fires when events are next processed, which is then the dialog's own loop, so
  // the active modal widget is the one just opened. f is captured by value because OnModal has
  // returned by that time.
  QTimer::singleShot(0, [f] {
    auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
    QVERIFY(w);
    f(w);
  });
}

// The rights editor on the fake main window for one staff key (0: all, with the navigator);
// with a list of names, every other action of the window is hidden first.
struct TYetkiEkrani {
  // Declared before Y, so it is destroyed after it: Y holds a pointer to this window.
  TFakeMenu Menu;
  TFormYetki Y;
  // The window and the staff key are set before show(), and the tests read rows and labels
  // straight after construction, with no further loading step.
  explicit TYetkiEkrani(int ref, const QStringList& only = {})
  {
    // An empty list leaves visibility as the window set it. Otherwise the base's actions are
    // hidden along with the rest, so the number of rows offered can be known exactly.
    if (!only.isEmpty())
      for (QAction* a : Menu.Actions())
        a->setVisible(only.contains(a->objectName()));
    Y.MenuFormu = &Menu;
    Y.PersonelRef = ref;
    Y.show();
  }
};

// Whether the named row is ticked; false for a name not offered.
bool Ticked(const TFormYetki& y, const QString& name)
{
  for (const auto& s : y.Satirlar())
    if (s.Adi == name)
      return s.Sec;
  return false;
}

// Keeps the order of Satirlar(), so an index found in this list is also the index of the row
// there.
QStringList Names(const TFormYetki& y)
{
  QStringList r;
  for (const auto& s : y.Satirlar())
    r << s.Adi;
  return r;
}
}  // namespace

// The tests share the TBL_PERSONEL table, the global CurrentUser and the data module opened once
// at the start. init() rebuilds the table before every test function and every data row, so a test
// may change staff 1 to 3 freely and count on their starting values.
class TestPersonel : public QObject, TTestSql {
  Q_OBJECT
  QString Menu(int ref) { return Value(QStringLiteral("select LOGIN_MENU from TBL_PERSONEL where REF = ?"), {ref}).toString(); }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_personel"));
    QVERIFY(DM);
  }
  void init()
  {
    // Set anew each time because the login test replaces the whole CurrentUser.
    CurrentUser.UserType = 2;
    Exec(QStringLiteral("delete from TBL_PERSONEL"));
    // Staff 1 has a password and one right, 2 has a login name but no rights, and 3 has neither a
    // login name nor a password. By name the order is 2, 3, 1, so sorting by name and by key can
    // be told apart. PostgreSQL's E'' form turns the \r into a real carriage return, the mark that
    // ends each name in LOGIN_MENU.
    Exec(QStringLiteral("insert into TBL_PERSONEL (REF, TIP, ADISOYADI, SOYADI, DURUM, LOGIN_USER, LOGIN_YETKI, LOGIN_SIFRE, LOGIN_MENU) values "
                        "(1, 0, 'ZEYNEP', 'AK', 0, 'ZEY', 0, ?, E'ActionIki\\r'), "
                        "(2, 1, 'ALİ', 'KARA', 0, 'ALI', 0, NULL, ''), "
                        "(3, 2, 'MEHMET', 'SARI', 0, NULL, 1, NULL, NULL)"),
         {HashPassword(QStringLiteral("eski"))});
  }

  void passwordIsHashedAndAnEmptyBoxKeepsIt()
  {
    TFakePrompter p;
    const QString before = Value(QStringLiteral("select LOGIN_SIFRE from TBL_PERSONEL where REF = 1")).toString();
    {
      TFormPersonelF f;
      QVERIFY(f.KayitDegistir(1));
      f.show();
      QVERIFY(f.EditSifre->text().isEmpty());
      QCOMPARE(f.EditSifre->echoMode(), QLineEdit::Password);
      // The box opens empty although a password is stored, so an empty box has to mean "unchanged"
      // and not "no password".
      QVERIFY2(f.ActionKaydetExecute(), qPrintable(p.Last()));  // nothing typed
    }
    // Compares the stored text itself, so even a fresh value for the same password would be
    // noticed.
    QCOMPARE(Value(QStringLiteral("select LOGIN_SIFRE from TBL_PERSONEL where REF = 1")).toString(), before);
    {
      TFormPersonelF f;
      QVERIFY(f.KayitDegistir(1));
      f.show();
      f.EditSifre->setText(QStringLiteral("Yeni-Şifre1"));
      f.EditERecete->setText(QStringLiteral("recete9"));
      // setText() does not emit textEdited, which Qt keeps for the user's own edits, so the signal
      // is sent by hand to make the change look typed.
      emit f.EditERecete->textEdited(f.EditERecete->text());
      QVERIFY2(f.ActionKaydetExecute(), qPrintable(p.Last()));
    }
    const QString hash = Value(QStringLiteral("select LOGIN_SIFRE from TBL_PERSONEL where REF = 1")).toString();
    QVERIFY(hash != before);
    // The login password can only be checked against its hash, while ERECETE_SIFRE is encrypted
    // and must come back as the text that was typed.
    QVERIFY(VerifyPassword(QStringLiteral("Yeni-Şifre1"), hash));
    QVERIFY(!VerifyPassword(QStringLiteral("eski"), hash));
    const QString cipher = Value(QStringLiteral("select ERECETE_SIFRE from TBL_PERSONEL where REF = 1")).toString();
    QCOMPARE(DecryptStringHex(cipher, SettingsPassphrase()), QStringLiteral("recete9"));
    // Shown again only masked; the login password never.
    TFormPersonelF f;
    QVERIFY(f.KayitDegistir(1));
    f.show();
    QCOMPARE(f.EditERecete->text(), QStringLiteral("recete9"));
    QVERIFY(f.EditSifre->text().isEmpty());
    f.ActionVazgecExecute();
    // Neither column is read into the list.
    TFormPersonelG g;
    g.show();
    // The query has to be open first: in a closed one, a field that is not found would prove
    // nothing.
    QVERIFY(g.QueryG.Active());
    QVERIFY(g.QueryG.FindField(QStringLiteral("LOGIN_SIFRE")) < 0);
    QVERIFY(g.QueryG.FindField(QStringLiteral("ERECETE_SIFRE")) < 0);
  }

  // A save refused after the password was typed, pressed again: the password then in the box
  // is the one stored (typed again unchanged it is not hashed anew, changed it is).
  void aRefusedSaveThenAGoodOneStoresThePasswordInTheBox_data()
  {
    QTest::addColumn<QString>("ilk");
    QTest::addColumn<QString>("sonra");
    QTest::newRow("pressed again") << "Yeni-Şifre1"
                                   << "Yeni-Şifre1";
    QTest::newRow("changed in between") << "Yeni-Şifre1"
                                        << "Başka-2";
  }
  void aRefusedSaveThenAGoodOneStoresThePasswordInTheBox()
  {
    QFETCH(QString, ilk);
    QFETCH(QString, sonra);
    TFakePrompter p;
    TFormPersonelF f;
    QVERIFY(f.KayitDegistir(1));
    f.show();
    // Counts down the refusals: the first post sees 1 and throws, the second sees 0 and goes
    // through.
    int ret = 1;
    const TDataSetNotifyEvent onceki = f.QueryF.BeforePost;
    f.QueryF.BeforePost = [&ret](TKorDataSet&) {
      if (ret-- > 0)
        throw EKorError(QStringLiteral("Kayıt reddedildi."));
    };
    f.EditSifre->setText(ilk);
    QVERIFY(!f.ActionKaydetExecute());
    // After the refusal the box must still hold the typed text, because the next save works from
    // it.
    QCOMPARE(f.EditSifre->text(), ilk);
    f.EditSifre->setText(sonra);
    QVERIFY2(f.ActionKaydetExecute(), qPrintable(p.Last()));
    // The replacement refers to ret, which is destroyed before f, so the form gets its own handler
    // back first.
    f.QueryF.BeforePost = onceki;
    const QString hash = Value(QStringLiteral("select LOGIN_SIFRE from TBL_PERSONEL where REF = 1")).toString();
    QVERIFY(VerifyPassword(sonra, hash));
    // The first password must fit only if it was not changed: "pressed again" expects true,
    // "changed in between" expects false.
    QCOMPARE(VerifyPassword(ilk, hash), ilk == sonra);
  }

  void loginNameTakesTurkishCapitals()
  {
    TFakePrompter p;
    {
      TFormPersonelF f;
      QVERIFY(f.KayitDegistir(3));
      f.show();
      f.EditLoginUser->clear();
      f.EditLoginUser->setFocus();
      for (const QChar c : QStringLiteral("ışik"))  // as typed, so the box's upper-casing runs
        QTest::sendKeyEvent(QTest::KeyAction::Click, f.EditLoginUser, Qt::Key_unknown, QString(c), Qt::NoModifier);
      QCOMPARE(f.EditLoginUser->text(), QStringLiteral("IŞİK"));
      QVERIFY2(f.ActionKaydetExecute(), qPrintable(p.Last()));
    }
    QCOMPARE(Value(QStringLiteral("select LOGIN_USER from TBL_PERSONEL where REF = 3")).toString(), QStringLiteral("IŞİK"));
  }

  void newStaffDefaults()
  {
    TFakePrompter p;
    TFormPersonelF f;
    f.YeniKayitAc();
    f.show();
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("TIP")).AsInteger(), 0);
    QCOMPARE(f.QueryF.FieldByName(QStringLiteral("DURUM")).AsInteger(), 0);
    QCOMPARE(f.EditTip->currentText(), QStringLiteral("Doktor"));
    QCOMPARE(f.EditLoginYetki->currentText(), QStringLiteral("Programa giremez"));  // the table's default
    QCOMPARE(f.EditSertifika->currentText(), SecilmemisText());
    f.ActionVazgecExecute();
  }

  void offeredRights()
  {
    TYetkiEkrani e(1);
    TFormYetki& y = e.Y;
    // Tag -1 (the base's and ActionHep) and the invisible action are not offered; the
    // rest are, in the window's order.
    QStringList expected;
    // The expected list is worked out from the window, so actions the base adds with another tag
    // are counted too. The named checks below then pin down the cases that must be left out.
    for (QAction* a : e.Menu.Actions())
      if (TFormAnaMenuF::ActionTag(a) != -1 && a->isVisible())
        expected << a->objectName();
    QCOMPARE(Names(y), expected);
    QVERIFY(!Names(y).contains(QStringLiteral("ActionHep")));
    QVERIFY(!Names(y).contains(QStringLiteral("ActionGizli")));
    QVERIFY(!Names(y).contains(QStringLiteral("ActionCikis")));  // the base's, tag -1
    const int bir = int(Names(y).indexOf(QStringLiteral("ActionBir")));
    QVERIFY(bir >= 0);
    // The row's caption and group come without the "&" marks: "&Hastalar" gives "Hastalar", and
    // below "Ç&alışanlar" gives "Çalışanlar".
    QCOMPARE(y.Satirlar()[bir].Bas, QStringLiteral("Hastalar"));
    QCOMPARE(y.Satirlar()[bir].Grp, QStringLiteral("Günlük"));
    QCOMPARE(y.Satirlar()[Names(y).indexOf(QStringLiteral("ActionUc"))].Bas, QStringLiteral("Çalışanlar"));
    QVERIFY(!y.DBNavigator1->isVisible());
    QCOMPARE(y.LabelAdiSoyadi->text(), QStringLiteral("ZEYNEP AK"));
    QVERIFY(Ticked(y, QStringLiteral("ActionIki")));  // from LOGIN_MENU
    QVERIFY(!Ticked(y, QStringLiteral("ActionBir")));
  }

  void savedRights_data()
  {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("saved");
    // ActionUc is ticked twice but stored once, and every name, the last one too, is followed by
    // \r.
    QTest::newRow("first and last, each once") << "" << QStringList{"ActionBir", "ActionUc", "ActionUc"}
                                               << "ActionBir\rActionUc\r";
    // ActionYok names no action of the window and goes. ActionIki is offered but left unticked, so
    // it goes as well. ActionGizli exists but is not offered, so nobody could have unticked it
    // here and it stays, after the newly ticked ActionBir. The \r\n after the first name checks
    // that a mixed line end is read too.
    QTest::newRow("unknown dropped, hidden kept") << "ActionYok\r\nActionGizli\rActionIki\r" << QStringList{"ActionBir"}
                                                  << "ActionBir\rActionGizli\r";
    QTest::newRow("tag -1 named: kept") << "ActionHep\r" << QStringList{} << "ActionHep\r";
    QTest::newRow("nothing") << "ActionIki\r" << QStringList{} << "";
  }
  void savedRights()
  {
    QFETCH(QString, stored);
    QFETCH(QStringList, ticked);
    QFETCH(QString, saved);
    Exec(QStringLiteral("update TBL_PERSONEL set LOGIN_MENU = ? where REF = 2"), {stored});
    TFakePrompter p;
    TYetkiEkrani e(2);
    TFormYetki& y = e.Y;
    // The stored rights are already ticked when the editor opens, so they are cleared first and
    // only the names of this data row count.
    y.HepsiniIsaretle(false);
    for (const QString& n : ticked)
      y.SetSec(n, true);
    y.KaydetBtn->click();
    // With no answer queued, the fake prompter accepts the question, and the save goes on to the
    // second message.
    QCOMPARE(p.Messages, (QStringList{QStringLiteral("confirm: Yetkiler kaydedilecektir. Kabul ediyor musunuz?"),
                                      QStringLiteral("info: Yetkiler kaydedilmiştir!")}));
    QCOMPARE(Menu(2), saved);
    QCOMPARE(Menu(1), QStringLiteral("ActionIki\r"));  // the others are untouched
  }

  void aTickInTheGridIsKept()
  {
    TFakePrompter p;
    TYetkiEkrani e(2);
    TFormYetki& y = e.Y;
    QTreeWidgetItem* item = nullptr;
    for (QTreeWidgetItemIterator it(y.cxGrid1); *it; ++it)
      if ((*it)->text(0) == QStringLiteral("Protokoller"))
        item = *it;
    QVERIFY(item);
    // Set on the tree item and not through SetSec(), so the change has to travel from the grid
    // back to the rows. YeniMenu() then gives the text that would be stored, without storing it.
    item->setCheckState(1, Qt::Checked);
    QCOMPARE(y.YeniMenu(), QStringLiteral("ActionIki\r"));
    p.Answers = {0};  // "No": nothing stored
    y.KaydetBtnClick();
    QCOMPARE(Menu(2), QString());
  }

  void tickAllAndNone_data()
  {
    QTest::addColumn<int>("rows");
    QTest::newRow("one row") << 1;
    QTest::newRow("three rows") << 3;
  }
  void tickAllAndNone()
  {
    QFETCH(int, rows);
    const QStringList all = {QStringLiteral("ActionBir"), QStringLiteral("ActionIki"), QStringLiteral("ActionUc")};
    TYetkiEkrani e(2, all.mid(0, rows));
    TFormYetki& y = e.Y;
    // mid(0, 1) leaves only ActionBir, and mid(0, 3) leaves all three names.
    QCOMPARE(y.Satirlar().size(), rows);
    y.ActionHepsiniIsaretle->trigger();
    for (const auto& s : y.Satirlar())
      QVERIFY(s.Sec);
    y.ActionIsaretleriKaldir->trigger();
    for (const auto& s : y.Satirlar())
      QVERIFY(!s.Sec);
  }

  // Key 0 opens on the first user, and each move reads the rights of the user moved to from the
  // table again.
  void navigatorMovesBetweenUsers()
  {
    TYetkiEkrani e(0);
    TFormYetki& y = e.Y;
    QVERIFY(y.DBNavigator1->isVisible());
    QCOMPARE(y.LabelPersonelKodu->text(), QStringLiteral("1"));
    QVERIFY(Ticked(y, QStringLiteral("ActionIki")));
    y.SetSec(QStringLiteral("ActionBir"), true);  // not saved: dropped by the move
    y.BtnSonraki->click();
    QCOMPARE(y.LabelKullaniciKodu->text(), QStringLiteral("ALI"));
    // Staff 2 has no rights, so neither the stored ActionIki of staff 1 nor the unsaved ActionBir
    // may be carried over.
    for (const auto& s : y.Satirlar())
      QVERIFY(!s.Sec);
    y.BtnIlk->click();
    QVERIFY(!Ticked(y, QStringLiteral("ActionBir")));
    QVERIFY(Ticked(y, QStringLiteral("ActionIki")));
  }

  void aMissingUserIsNeverAnother()
  {
    TFakePrompter p;
    TYetkiEkrani e(99);
    TFormYetki& y = e.Y;
    y.KaydetBtnClick();
    QVERIFY(p.Messages.isEmpty());  // an empty staff list: no question, nothing stored
    QCOMPARE(Menu(1), QStringLiteral("ActionIki\r"));
  }

  void picker_data()
  {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("choose");
    QTest::addColumn<int>("current");
    QTest::newRow("on the given row") << QVariant(3) << true << 3;
    QTest::newRow("empty: the first by name") << QVariant() << true << 2;  // ALİ before MEHMET and ZEYNEP
    QTest::newRow("cancelled") << QVariant(3) << false << 3;
  }
  void picker()
  {
    QFETCH(QVariant, value);
    QFETCH(bool, choose);
    QFETCH(int, current);
    QVERIFY(TPickerRegistry::Has(QStringLiteral("PersonelSec")));
    QVariant v = value;
    // Starting values that no data row expects, so the checks fail if the list never opened.
    int shown = -1;
    bool selectShown = false;
    OnModal<TFormQueryG>([&](TFormQueryG* l) {
      shown = l->CurrentRef();
      selectShown = l->ActionKayitSec->isVisible();
      if (choose)
        l->ActionKayitSecExecute();
      else
        l->reject();
    });
    // Blocks until the list is closed. It returns 1 for a choice, with the chosen key in v, and 2
    // for a cancel, with v left as it was; the key passed in also sets the row the list opens on.
    const int r = TPickerRegistry::Pick(QStringLiteral("PersonelSec"), v);
    QCOMPARE(shown, current);
    QVERIFY(selectShown);
    if (choose) {
      QCOMPARE(r, 1);
      QCOMPARE(v.toInt(), current);
    } else {
      QCOMPARE(r, 2);
      QCOMPARE(v, value);
    }
  }

  // The main window opens the list with itself as its menu form; a user typed in on the
  // detail screen, with the rights ticked there, logs in and sees those two actions.
  void aSavedUserLogsInWithTheTwoRights()
  {
    TFakePrompter p;
    CurrentUser = TCurrentUser();
    CurrentUser.Ref = 1;
    CurrentUser.ID = QStringLiteral("ZEY");
    CurrentUser.UserType = 2;
    int ref = 0;
    // Listed in the window's own order, because both the stored text and the visible actions are
    // compared with it in sequence.
    const QStringList two = {QStringLiteral("ActionHastaKabul"), QStringLiteral("ActionPersonel")};
    {
      TFormAnaMenu w(*m_dm);
      w.show();
      QAction* personel = w.FindAction(QStringLiteral("ActionPersonel"));
      QVERIFY(personel->isEnabled());
      personel->trigger();
      auto* g = w.findChild<TFormPersonelG*>();
      QVERIFY(g);
      // The list carries the window in this property, and the editor opened from the list must
      // later have the same window as its MenuFormu.
      QCOMPARE(g->property("AnaMenuFormu").value<QObject*>(), &w);
      w.activateWindow();
      // Key presses and focus depend on the window being active, and activation may come late, so
      // the test waits for it.
      QTRY_COMPARE(QApplication::activeWindow(), &w);
      // Insert on the list: the new staff member typed in, "Programa Giriş" by its keys, F2.
      OnModal<TFormPersonelF>([&](TFormPersonelF* f) {
        f->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), f);
        auto yaz = [f](const char* name, const QString& text) {
          auto* e = f->findChild<QLineEdit*>(QLatin1String(name));
          QVERIFY2(e, name);
          e->setFocus();
          TypeText(e, text);
        };
        yaz("DBEditADISOYADI", QStringLiteral("Elif"));
        yaz("DBEditSOYADI", QStringLiteral("Işık"));
        f->EditLoginYetki->setFocus();
        // Home picks the first entry, which is stored as 0. A new record starts on "Programa
        // giremez", so without this step the user could not log in.
        QTest::keyClick(f->EditLoginYetki, Qt::Key_Home);
        QCOMPARE(f->EditLoginYetki->currentText(), QStringLiteral("Progama girebilir"));
        yaz("DBEditLOGIN_USER", QStringLiteral("elif"));
        QCOMPARE(f->EditLoginUser->text(), QStringLiteral("ELİF"));
        yaz("EditSifre", QStringLiteral("gizli1"));
        QTest::keyClick(f->EditSifre, Qt::Key_F2);
        QVERIFY2(!f->isVisible(), qPrintable(p.Last()));
      });
      g->DBGrid->setFocus();
      // Returns only when the detail form has closed, so the key of the new record can be read on
      // the next line.
      QTest::keyClick(g->DBGrid, Qt::Key_Insert);
      ref = g->FormF->SonKayitRef;
      QVERIFY(ref > 0);
      QCOMPARE(g->CurrentRef(), ref);
      // In SQL, joining with a NULL gives NULL, so one comparison also shows that none of the four
      // columns is missing. The names keep their typed case; only the login name is in capitals.
      QCOMPARE(Value(QStringLiteral("select ADISOYADI || '/' || SOYADI || '/' || LOGIN_USER || '/' || LOGIN_YETKI "
                                    "from TBL_PERSONEL where REF = ?"),
                     {ref})
                   .toString(),
               QStringLiteral("Elif/Işık/ELİF/0"));
      // "Yetkiler": the two rows ticked with Space, then "Kaydet".
      OnModal<TFormYetki>([&](TFormYetki* y) {
        QCOMPARE(y->MenuFormu.data(), &w);
        QCOMPARE(y->LabelKullaniciKodu->text(), QStringLiteral("ELİF"));
        for (const QString& n : two) {
          QTreeWidgetItem* item = nullptr;
          // The row is found by its tooltip, which holds the action's object name, so the test
          // does not depend on captions.
          for (QTreeWidgetItemIterator it(y->cxGrid1); *it; ++it)
            if ((*it)->toolTip(0) == n)
              item = *it;
          QVERIFY2(item, qPrintable(n));
          y->cxGrid1->setFocus();
          // Column 1 holds the tick box, so it must be the current one for Space to change it.
          y->cxGrid1->setCurrentItem(item, 1);
          QTest::keyClick(y->cxGrid1, Qt::Key_Space);
          QVERIFY2(Ticked(*y, n), qPrintable(n));
        }
        QTest::mouseClick(y->KaydetBtn, Qt::LeftButton);
        // Ends the modal editor, so that the click that opened it can return.
        y->reject();
      });
      QToolButton* yetki = nullptr;
      for (QToolButton* b : g->findChildren<QToolButton*>())
        if (b->defaultAction() == g->ActionYetki)
          yetki = b;
      QVERIFY(yetki);
      QTest::mouseClick(yetki, Qt::LeftButton);
      // Only the last two messages are compared, as earlier steps share the same prompter.
      QCOMPARE(p.Messages.mid(p.Messages.size() - 2),
               (QStringList{QStringLiteral("confirm: Yetkiler kaydedilecektir. Kabul ediyor musunuz?"),
                            QStringLiteral("info: Yetkiler kaydedilmiştir!")}));
      QCOMPARE(Menu(ref), two.join(QLatin1Char('\r')) + QLatin1Char('\r'));
      p.Answers = {1};  // leaving the main window
    }
    // Emptied so that the key checked after the login can only have come from the login itself.
    CurrentUser = TCurrentUser();
    {
      TFormLoginF login(nullptr, {}, m_dm.get());
      login.EditUser->setText(QStringLiteral("ELİF"));
      login.EditPwd->setText(QStringLiteral("gizli1"));
      QVERIFY2(login.ActionKaydetExecute(), qPrintable(p.Last()));
    }
    QCOMPARE(CurrentUser.Ref, ref);
    TFormAnaMenu w(*m_dm);
    w.show();
    QStringList visible;
    // Actions tagged -1 are left out because the rights editor does not offer them; what remains
    // visible must be exactly the two rights saved above.
    for (QAction* a : w.Actions())
      if (TFormAnaMenuF::ActionTag(a) != -1 && a->isVisible())
        visible << a->objectName();
    QCOMPARE(visible, two);
    // Queued for this second window, which is left when the function ends.
    p.Answers = {1};
  }
};

QTEST_MAIN(TestPersonel)
#include "test_personel.moc"
