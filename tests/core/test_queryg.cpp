/*
 * Drives a list window and its edit screen against a real database, with a small active-ingredient
 * list standing in for the program's own lists. Each case starts from three seeded rows, opens a
 * list with KapatAc or by showing it, and sets off its actions. It then compares the grid, the
 * table rows, the change log and the recorded prompts. Whatever opens a modal window blocks the
 * test, so the handler that works in that window has to be handed to OnModal beforehand. The
 * database, QSettings and CurrentUser are shared by the cases and are set anew before each one.
 */
#include "FakeUser.h"
#include "Tuslar.h"
#include "OnModal.h"
#include "KorDataModel.h"
#include "KorGroupModel.h"
#include "TestSql.h"
#include "QueryF.h"
#include "RecordHistoryF.h"

#include <QHeaderView>
#include <algorithm>
#include <QToolBar>
#include <QTableView>
#include <QTest>

namespace {

// The edit screen of the active-ingredient list.
class TEtkinMaddeF : public TFormQueryF {
public:
  // Ties the screen to the data module's Etkin_Madde query, so DM must exist before a list is
  // built.
  explicit TEtkinMaddeF(QWidget* parent) : TFormQueryF(parent) { QueryEsitle(DM->Etkin_Madde); }
};

// A list on the active-ingredient table, as a definition list would be.
class TEtkinMaddeG : public TFormQueryG {
public:
  explicit TEtkinMaddeG(QWidget* parent = nullptr) : TFormQueryG(parent)
  {
    // Set before any layout is read or written, and the same for each instance, so that two lists
    // made one after the other go by one name.
    setObjectName(QStringLiteral("FormEtkinMaddeG"));
    QueryG.SQL = QStringLiteral("select * from TBL_ETKIN_MADDE");
    TableName = QStringLiteral("TBL_ETKIN_MADDE");
    // One edit screen made with the list as its parent. Add, change and copy reuse it, which is
    // why a case can compare the modal window with FormF.
    FormF = new TEtkinMaddeF(this);
  }
};


// Fills the edit screen and saves it.
void SaveWith(const QString& kod, const QString& adi)
{
  // Only registers the handler, so call this before triggering the action that opens the screen.
  // The texts are captured by value because the handler runs after this function has returned. An
  // empty kod leaves KOD as the screen loaded it, which is how a change touches the name alone. A
  // QVERIFY that fails in here leaves the handler, not the test function that called SaveWith.
  OnModal([kod, adi](QWidget* w) {
    auto* f = qobject_cast<TFormQueryF*>(w);
    QVERIFY(f);
    if (!kod.isEmpty())
      f->QueryF.FieldByName(QStringLiteral("KOD")).SetValue(kod);
    f->QueryF.FieldByName(QStringLiteral("ADI")).SetValue(adi);
    QVERIFY(f->ActionKaydetExecute());
  });
}

}  // namespace

// QtTest runs the private slots in order, with init before each one and again before each row of a
// _data table. A slot without such a table runs once.
class TestQueryG : public QObject, TTestSql {
  Q_OBJECT
  static QStringList Listed(const TFormQueryG& g) { return ListValues(g, QStringLiteral("ADI")); }

  // More names to order: dotted and dotless i in both cases, two rows never given a state.
  void AddTurkishNames()
  {
    // Adds REF 4 to 7 to the seeded rows. With the cancelled REF 3 hidden, a list then shows six
    // rows: 1, 2, 4, 5, 6 and 7. The KOD letters A, B and C give two visible rows each, which the
    // grouping case counts on.
    Exec(QStringLiteral("INSERT INTO TBL_ETKIN_MADDE (REF, KOD, ADI, KAYIT_DURUM) VALUES "
                        "(4, 'B1', 'ılık su', NULL), (5, 'B2', 'Işık', NULL), (6, 'C1', 'aspirin', 0), (7, 'C2', 'ince', 0)"));
  }

private slots:
  // The data module is made once for the whole class. The cases keep apart through init, which
  // empties and refills the tables.
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_dm = ListTestDM(QStringLiteral("test_queryg"));
  }
  void init()
  {
    QSettings().clear();  // each case starts from the designed layout (no stored sort)
    // Put back each time because layoutIsKeptPerUser switches to VELI, and the add case expects
    // ALI in the change log.
    CurrentUser.ID = QStringLiteral("ALI");
    // Report links are removed before the ingredients they point to, as a used ingredient may
    // refuse deletion.
    Exec(QStringLiteral("DELETE FROM TBL_RAPOR_ETKINMADDE"));
    Exec(QStringLiteral("DELETE FROM TBL_ETKIN_MADDE"));
    Exec(QStringLiteral("DELETE FROM TBL_CHANGE_LOG"));
    // REF 3 is the cancelled row (KAYIT_DURUM 1). A plain list therefore shows two rows, though
    // the table holds three.
    Exec(QStringLiteral("INSERT INTO TBL_ETKIN_MADDE (REF, KOD, ADI, KAYIT_DURUM) VALUES "
                        "(1, 'A1', 'PARASETAMOL', 0), (2, 'A2', 'İBUPROFEN', 0), (3, 'A3', 'ESKİ MADDE', 1)"));
  }

  void listHidesCancelledRows()
  {
    TEtkinMaddeG g;
    g.KapatAc(true);
    // COALESCE keeps rows that never got a state: NULL counts as 0, and 0 <> 1 holds. A bare
    // KAYIT_DURUM <> 1 would be NULL for them and drop them from the list.
    QCOMPARE(g.BaslangicSartlari, QStringLiteral("(COALESCE(KAYIT_DURUM, 0) <> 1)"));
    QCOMPARE(Listed(g), (QStringList{QStringLiteral("PARASETAMOL"), QStringLiteral("İBUPROFEN")}));
  }

  void addListsTheNewRowDespiteFilter()
  {
    TFakePrompter prompter;
    TEtkinMaddeG g;
    g.KapatAc(true);
    // The extra condition takes effect at the next KapatAc and narrows the list to REF 1. The row
    // added below has KOD B1, so it fails this condition and can only be listed because the add
    // brings it in on its own.
    g.EkSartlar = QStringLiteral("KOD = 'A1'");
    g.KapatAc(true);
    QCOMPARE(g.QueryG.RecordCount(), 1);
    SaveWith(QStringLiteral("B1"), QStringLiteral("ASPİRİN"));
    g.ActionKayitEkle->trigger();
    QCOMPARE(Listed(g), (QStringList{QStringLiteral("PARASETAMOL"), QStringLiteral("ASPİRİN")}));
    // After an add the list stands on the new row, so its key can be read from there instead of
    // being guessed.
    const int ref = g.CurrentRef();
    QCOMPARE(Value(QStringLiteral("SELECT ADI FROM TBL_ETKIN_MADDE WHERE REF = ?"), {ref}).toString(), QStringLiteral("ASPİRİN"));
    QCOMPARE(Value(QStringLiteral("SELECT EKLEME_USER FROM TBL_CHANGE_LOG WHERE TABLO_ADI = 'TBL_ETKIN_MADDE' AND TABLO_REF = ?"),
                   {ref})
                 .toString(),
             QStringLiteral("ALI"));
  }

  void changeWritesTheRowAndHistory()
  {
    TFakePrompter prompter;
    TEtkinMaddeG g;
    g.KapatAc(true);
    // The change works on the row in hand, so the row is located first. Reading the list again
    // after the save must come back to the same key.
    QVERIFY(g.LocateRef(2));
    SaveWith({}, QStringLiteral("İBUPROFEN 400"));
    g.ActionKayitDegistir->trigger();
    QCOMPARE(Value(QStringLiteral("SELECT ADI FROM TBL_ETKIN_MADDE WHERE REF = 2")).toString(), QStringLiteral("İBUPROFEN 400"));
    QCOMPARE(g.CurrentRef(), 2);
    QVERIFY(Listed(g).contains(QStringLiteral("İBUPROFEN 400")));
    QVERIFY(!Value(QStringLiteral("SELECT EKLEME_USER FROM TBL_CHANGE_LOG WHERE TABLO_REF = 2")).isNull());
  }

  void deleteFollowsTheRule_data()
  {
    QTest::addColumn<bool>("referenced");
    QTest::newRow("free") << false;
    QTest::newRow("used by a report") << true;
  }
  void deleteFollowsTheRule()
  {
    QFETCH(bool, referenced);
    if (referenced)
      Exec(QStringLiteral("INSERT INTO TBL_RAPOR_ETKINMADDE (REF, ETKIN_MADDE_REF) VALUES (1, 1)"));
    // With no Answers set, the prompter lets a confirmation through, so the delete goes ahead
    // after the question.
    TFakePrompter prompter;
    TEtkinMaddeG g;
    g.KapatAc(true);
    QVERIFY(g.LocateRef(1));
    g.ActionKayitSil->trigger();
    // value(0) gives an empty string when nothing was asked, so a missing question shows up as a
    // failed comparison and not as an index out of range.
    QCOMPARE(prompter.Messages.value(0),
             QStringLiteral("confirm: Bu kayıt ve ona bağlı tüm bilgiler iptal edilecektir! Onaylıyor musunuz?"));
    const int left = Value(QStringLiteral("SELECT count(*) FROM TBL_ETKIN_MADDE WHERE REF = 1")).toInt();
    const QVariant silTrh = Value(QStringLiteral("SELECT SIL_TRH FROM TBL_CHANGE_LOG WHERE TABLO_REF = 1"));
    if (referenced) {
      // The refusal must leave everything as it was: the row stays, the log gets no deletion time,
      // and the list still shows REF 1 and 2. The error comes after the confirmation, hence Last()
      // here and value(0) above.
      QCOMPARE(left, 1);
      QVERIFY(silTrh.isNull());
      QCOMPARE(prompter.Last(),
               QStringLiteral("error: Kayıt iptal edilemedi!\r\rBu kayıt veya bu kayıtla bağlantılı başka kayıtlar başkası "
                              "tarafından kullanılıyor olabilir!\r\rBu etkin maddenin kullanılmış olduğu raporlar var; "
                              "kaydı silemezsiniz!"));
      QCOMPARE(g.QueryG.RecordCount(), 2);
    } else {
      QCOMPARE(left, 0);
      QVERIFY(!silTrh.isNull());
      QCOMPARE(Listed(g), QStringList{QStringLiteral("İBUPROFEN")});
      QCOMPARE(g.CurrentRef(), 2);  // the next row
    }
  }

  void deleteOfARowGoneMeanwhile()
  {
    TFakePrompter prompter;
    TEtkinMaddeG g;
    g.KapatAc(true);
    QVERIFY(g.LocateRef(1));
    // Deleted behind the list's back, so the list still holds REF 1 in memory when the action
    // runs. The delete then finds nothing to remove: it must log nothing, yet the list must drop
    // the stale row.
    Exec(QStringLiteral("DELETE FROM TBL_ETKIN_MADDE WHERE REF = 1"));  // another workstation
    g.ActionKayitSil->trigger();
    QVERIFY(Value(QStringLiteral("SELECT count(*) FROM TBL_CHANGE_LOG")).toInt() == 0);
    QCOMPARE(Listed(g), QStringList{QStringLiteral("İBUPROFEN")});
  }

  void cancelHidesTheRowAndKeepsIt()
  {
    TFakePrompter prompter;
    TEtkinMaddeG g;
    g.KapatAc(true);
    QVERIFY(g.LocateRef(2));
    // The single answer is used up by the first call. The second call falls back to the prompter's
    // default, which agrees, so the same action is seen refused and then carried out.
    prompter.Answers = {0};  // "No" leaves the row alone
    g.ActionKayitIptalExecute();
    QCOMPARE(g.QueryG.RecordCount(), 2);
    g.ActionKayitIptalExecute();
    QCOMPARE(prompter.Last(), QStringLiteral("confirm: Bu kayıt iptal edilecektir! Onaylıyor musunuz?"));
    QCOMPARE(Listed(g), QStringList{QStringLiteral("PARASETAMOL")});
    // Cancelling sets the state to 1 and deletes nothing. The list's own filter is what makes the
    // row disappear.
    QCOMPARE(Value(QStringLiteral("SELECT KAYIT_DURUM FROM TBL_ETKIN_MADDE WHERE REF = 2")).toInt(), 1);
  }

  void copyMakesANewRow()
  {
    TFakePrompter prompter;
    TEtkinMaddeG g;
    // QAction::trigger() does nothing on a disabled action, so the copy action is switched on
    // before it is used.
    g.ActionKayitKopyala->setVisible(true);
    g.ActionKayitKopyala->setEnabled(true);
    g.KapatAc(true);
    QVERIFY(g.LocateRef(1));
    OnModal([](QWidget* w) {
      auto* f = qobject_cast<TFormQueryF*>(w);
      // While the screen is open, KopyaKayitRef holds the key of the source row and the fields are
      // already filled from it. Only KOD is changed, so the saved row must carry the source's ADI
      // with the new KOD.
      QCOMPARE(f->KopyaKayitRef, 1);
      QCOMPARE(f->QueryF.FieldByName(QStringLiteral("ADI")).AsString(), QStringLiteral("PARASETAMOL"));
      f->QueryF.FieldByName(QStringLiteral("KOD")).SetValue(QStringLiteral("A1K"));
      QVERIFY(f->ActionKaydetExecute());
    });
    g.ActionKayitKopyala->trigger();
    const int ref = g.CurrentRef();
    // Keys 1 to 3 are taken by the seeded rows, so a greater key proves that a row was inserted
    // and the source not overwritten.
    QVERIFY(ref > 3);
    QCOMPARE(Value(QStringLiteral("SELECT ADI FROM TBL_ETKIN_MADDE WHERE REF = ?"), {ref}).toString(), QStringLiteral("PARASETAMOL"));
    QCOMPARE(Value(QStringLiteral("SELECT KOD FROM TBL_ETKIN_MADDE WHERE REF = ?"), {ref}).toString(), QStringLiteral("A1K"));
    // The screen is reused, so the source key must be back at -1 after the copy, or the next use
    // would still carry it.
    QCOMPARE(g.FormF->KopyaKayitRef, -1);
    QCOMPARE(g.QueryG.RecordCount(), 3);
  }

  void emptyListAnswersNoRows()
  {
    // Cancelling all rows empties the list through its filter while the table stays full. Each of
    // the three actions must then give one notice and ask nothing, which makes exactly three
    // messages.
    Exec(QStringLiteral("UPDATE TBL_ETKIN_MADDE SET KAYIT_DURUM = 1"));
    TFakePrompter prompter;
    TEtkinMaddeG g;
    g.KapatAc(true);
    g.ActionKayitSilExecute();
    g.ActionKayitIptalExecute();
    g.ActionKayitKopyalaExecute();
    QCOMPARE(prompter.Messages, QStringList(3, QStringLiteral("info: Hiç kayıt yok!")));
  }

  void pickerReturnsTheChosenKey_data()
  {
    QTest::addColumn<int>("how");  // 0 double click, 1 Enter, 2 cancelled
    QTest::addColumn<int>("result");
    QTest::newRow("double click") << 0 << 1;
    QTest::newRow("enter") << 1 << 1;
    // A cancelled pick ends with 2, not with QDialog's own Rejected, which is 0. Callers can test
    // for 1 to know that a row was chosen.
    QTest::newRow("cancelled") << 2 << 2;
  }
  void pickerReturnsTheChosenKey()
  {
    QFETCH(int, how);
    QFETCH(int, result);
    TEtkinMaddeG g;
    g.ActionKayitSec->setVisible(true);
    // KapatAc is not called here: exec() itself has to open the query, or LocateRef would find no
    // row. The three ways of leaving all start from the same row.
    OnModal([how](QWidget* w) {
      auto* l = static_cast<TFormQueryG*>(w);
      QVERIFY(l->LocateRef(2));
      if (how == 0)
        l->DBGridDblClick();
      else if (how == 1)
        QTest::keyClick(l->DBGrid, Qt::Key_Return);
      else
        l->reject();
    });
    QCOMPARE(g.exec(), result);
    // The key is read after exec() has returned, so the list must still stand on the chosen row
    // once it is closed.
    if (result == 1)
      QCOMPARE(g.CurrentRef(), 2);
  }

  void layoutIsKeptPerUser()
  {
    {
      // Each block destroys its list at the end, and the next block builds a fresh one. What the
      // second list shows can therefore only come from the stored layout.
      TEtkinMaddeG g;
      g.KapatAc(true);
      g.DBGrid->horizontalHeader()->resizeSection(1, 222);
      // Moves logical column 2 to the first visual place. logicalIndex(0) is then 2, while the
      // field numbers of the query stay as they were.
      g.DBGrid->horizontalHeader()->moveSection(2, 0);
      // Reading the rows again keeps what the user did to the columns.
      g.KapatAc(true);
      QCOMPARE(g.DBGrid->horizontalHeader()->sectionSize(1), 222);
      QCOMPARE(g.DBGrid->horizontalHeader()->logicalIndex(0), 2);
    }
    {
      TEtkinMaddeG g;
      g.KapatAc(true);
      QCOMPARE(g.DBGrid->horizontalHeader()->sectionSize(1), 222);
      QCOMPARE(g.DBGrid->horizontalHeader()->logicalIndex(0), 2);
      // Back to the designed columns, with Ctrl+R on the shown list.
      TFakePrompter prompter;
      // The key press needs a shown, active window with the focus in the grid, otherwise Ctrl+R
      // would not reach the list's shortcut.
      g.show();
      QVERIFY(EtkinPencere(&g));
      g.DBGrid->setFocus();
      QTest::keyClick(g.DBGrid, Qt::Key_R, Qt::ControlModifier);
      QCOMPARE(prompter.Last(), QStringLiteral("confirm: Liste ayarları orijinal durumuna ayarlanacaktır. Kabul ediyor musunuz?"));
      QCOMPARE(g.DBGrid->horizontalHeader()->logicalIndex(0), 0);
      QVERIFY(g.DBGrid->horizontalHeader()->sectionSize(1) != 222);
      // Gives ALI the width 222 again after the reset. Without it, the check for VELI below would
      // pass even if both users shared one layout.
      g.DBGrid->horizontalHeader()->resizeSection(1, 222);
    }
    CurrentUser.ID = QStringLiteral("VELI");
    {
      TEtkinMaddeG g;
      g.KapatAc(true);
      QVERIFY(g.DBGrid->horizontalHeader()->sectionSize(1) != 222);
    }
  }

  // The columns are the list's: shown or hidden, their order and widths hold when a list
  // closes its query before searching again, and when its columns come in another order.
  void columnsHoldOverAClosedReopen()
  {
    TEtkinMaddeG g;
    g.KapatAc(true);
    QHeaderView* h = g.DBGrid->horizontalHeader();
    // Looks the column up by name at each call, because the reversed select further down gives the
    // fields new numbers.
    auto sutun = [&g](const char* alan) { return g.QueryG.FindField(QLatin1String(alan)); };
    h->resizeSection(sutun("ADI"), 233);
    h->moveSection(h->visualIndex(sutun("ADI")), 0);
    g.DBGrid->setColumnHidden(sutun("KOD"), true);
    // Lists the visible columns from left to right as NAME:width, for example ADI:233. Going by
    // visual index and naming the field makes the result independent of the order in which the
    // query returns its columns.
    auto gorunen = [&] {
      QStringList r;
      for (int v = 0; v < h->count(); ++v)
        if (const int c = h->logicalIndex(v); !h->isSectionHidden(c))
          r << g.QueryG.FieldDef(c).Name.toUpper() + QLatin1Char(':') + QString::number(h->sectionSize(c));
      return r;
    };
    const QStringList once = gorunen();
    QCOMPARE(once.first(), QStringLiteral("ADI:233"));
    for (int kez = 0; kez < 2; ++kez) {
      // Closing first leaves the grid without columns for a moment, which a plain KapatAc on an
      // open list need not do. Two rounds show that the layout also survives being restored.
      g.QueryG.Close();
      g.KapatAc(true);
      QCOMPARE(gorunen(), once);
      QVERIFY(g.DBGrid->isColumnHidden(sutun("KOD")));
    }
    // The same columns in another order, the list open meanwhile.
    const QStringList alanlar = g.QueryG.FieldNames();
    QStringList ters = alanlar;
    std::reverse(ters.begin(), ters.end());
    // Replaces the base select for the next KapatAc. REF moves from the first field to the last,
    // so a layout kept by column number would now land on the wrong fields.
    g.OriginalQuery = QStringLiteral("select ") + ters.join(QStringLiteral(", ")) + QStringLiteral(" from TBL_ETKIN_MADDE");
    g.KapatAc(true);
    QCOMPARE(sutun("REF"), int(alanlar.size()) - 1);
    QCOMPARE(gorunen(), once);
    QVERIFY(g.DBGrid->isColumnHidden(sutun("KOD")));
  }

  // A second Enter that reaches the list while its edit screen is open (before the screen
  // took the keyboard) does not run the change again over it: what was typed stays and is
  // what the save stores.
  void actionDoesNotRunOverItsOpenScreen()
  {
    TEtkinMaddeG g;
    g.KapatAc(true);
    QVERIFY(g.LocateRef(2));
    bool kaydedildi = false;
    OnModal([&](QWidget* w) {
      auto* f = qobject_cast<TFormQueryF*>(w);
      // The open screen is the list's one FormF, so a second change would land on the very fields
      // being typed in.
      QVERIFY(f && f == g.FormF);
      f->QueryF.FieldByName(QStringLiteral("ADI")).SetValue(QStringLiteral("YAZILAN"));
      QTest::keyClick(g.DBGrid, Qt::Key_Return);
      QCOMPARE(f->QueryF.FieldByName(QStringLiteral("ADI")).AsString(), QStringLiteral("YAZILAN"));
      kaydedildi = f->ActionKaydetExecute();
    });
    QTest::keyClick(g.DBGrid, Qt::Key_Return);
    // Shows that the handler ran to its end and that the save succeeded.
    QVERIFY(kaydedildi);
    QCOMPARE(Value(QStringLiteral("SELECT ADI FROM TBL_ETKIN_MADDE WHERE REF = 2")).toString(), QStringLiteral("YAZILAN"));
  }

  // A column is never narrower than its caption: one given too little room, or a stored
  // layout that cut it, is widened once the list has laid out its columns.
  void captionsAreNeverCut()
  {
    TEtkinMaddeG g;
    g.QueryGSrc->SetCaption(QStringLiteral("KOD"), QStringLiteral("Etkin Madde Kodu (SKRS)"));
    g.show();
    g.KapatAc(true);
    QHeaderView* h = g.DBGrid->horizontalHeader();
    const int kod = g.QueryG.FindField(QStringLiteral("KOD"));
    const int gerek = h->fontMetrics().horizontalAdvance(QStringLiteral("Etkin Madde Kodu (SKRS)"));
    // 20 pixels is far too little for the caption. The widening does not have to happen within
    // this call, so the next line polls for it.
    h->resizeSection(kod, 20);
    QTRY_VERIFY(h->sectionSize(kod) >= gerek);
    g.KapatAc(true);
    // Lets the event loop run, so that work put off by the reopening is done before the width is
    // checked again.
    QTest::qWait(10);
    QVERIFY(h->sectionSize(kod) >= gerek);
  }

  void historyShowsTheCurrentRow()
  {
    // Writes a log entry for REF 2, so the history window has something to show.
    m_dm->ChangeLog(QStringLiteral("TBL_ETKIN_MADDE"), 2, false);
    TEtkinMaddeG g;
    g.KapatAc(true);
    QVERIFY(g.LocateRef(2));
    QString table;
    int ref = -1;
    // The values are copied out while the window is open and compared after it has closed. The
    // starting values, an empty name and -1, fail the comparison if the window never opens.
    OnModal([&](QWidget* w) {
      auto* h = qobject_cast<TFormRecordHistoryF*>(w);
      QVERIFY(h);
      table = h->QueryF.FieldByName(QStringLiteral("TABLO_ADI")).AsString();
      ref = h->QueryF.FieldByName(QStringLiteral("TABLO_REF")).AsInteger();
      h->done(1);
    });
    g.ActionHistory->trigger();
    QCOMPARE(table, QStringLiteral("TBL_ETKIN_MADDE"));
    QCOMPARE(ref, 2);
  }

  // Reads the names through the grid's model, so it gives the order on screen, which sorting
  // changes without reordering the query. The field number serves as the model column. It stands
  // among the slots, but QtTest runs only those that return void and take no parameters.
  static QStringList Shown(TFormQueryG& g)
  {
    QStringList r;
    const int c = g.QueryG.FindField(QStringLiteral("ADI"));
    for (int i = 0; i < g.DBGrid->model()->rowCount(); ++i)
      r << g.DBGrid->model()->index(i, c).data().toString();
    return r;
  }
  // Reads the query's current record, not the grid's, to check that the two stay on the same row
  // after sorting and searching.
  static QString CurrentName(TFormQueryG& g)
  {
    return g.QueryG.FieldByName(QStringLiteral("ADI")).AsString();
  }

  void headerClickSortsInTurkishOrder_data()
  {
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("order");
    // Turkish order ignores case and puts dotless ı/I before dotted i/İ. Işık therefore comes
    // before İBUPROFEN, and İBUPROFEN before ince, as b sorts before n.
    const QStringList asc{"aspirin", "ılık su", "Işık", "İBUPROFEN", "ince", "PARASETAMOL"};
    QStringList desc = asc;
    std::reverse(desc.begin(), desc.end());
    QTest::newRow("one click: ascending") << 1 << asc;
    QTest::newRow("two clicks: descending") << 2 << desc;
  }
  void headerClickSortsInTurkishOrder()
  {
    QFETCH(int, clicks);
    QFETCH(QStringList, order);
    AddTurkishNames();
    TEtkinMaddeG g;
    g.show();
    // Section positions are only reliable once the window is laid out, and the clicks below are
    // aimed with them.
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QHeaderView* h = g.DBGrid->horizontalHeader();
    const int c = g.QueryG.FindField(QStringLiteral("ADI"));
    // Clicks the middle of the ADI header, away from the edges where a press would start resizing.
    // A second click on the same header turns the order round.
    for (int i = 0; i < clicks; ++i)
      QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
    QCOMPARE(Shown(g), order);
    // The grid's first row is the row the list works on.
    g.DBGrid->selectRow(0);
    QCOMPARE(CurrentName(g), order.first());
    // A refresh keeps the order and the row.
    g.ActionYenile->trigger();
    QCOMPARE(Shown(g), order);
    QCOMPARE(CurrentName(g), order.first());
  }

  void siralaSortsBySeveralFields()
  {
    AddTurkishNames();
    TEtkinMaddeG g;
    g.KapatAc(true);
    g.Sirala(QStringLiteral("YOK;KAYIT_DURUM;ADI"));  // an unknown name is left out
    // Rows with a NULL state come before those with 0, so ılık su and Işık lead. Within each state
    // the names follow the Turkish order.
    QCOMPARE(Shown(g), (QStringList{"ılık su", "Işık", "aspirin", "İBUPROFEN", "ince", "PARASETAMOL"}));
    QVERIFY(g.Siralama.isEmpty());  // the query itself is not reordered
    // Read anew with a row more, then asked for the same order: the new row takes its place.
    Exec(QStringLiteral("INSERT INTO TBL_ETKIN_MADDE (REF, KOD, ADI, KAYIT_DURUM) VALUES (8, 'C3', 'çay', 0)"));
    g.KapatAc(true);
    g.Sirala(QStringLiteral("YOK;KAYIT_DURUM;ADI"));
    QCOMPARE(Shown(g), (QStringList{"ılık su", "Işık", "aspirin", "çay", "İBUPROFEN", "ince", "PARASETAMOL"}));
    // ~DESC turns only the field it is attached to. The rows with state 0 now come first, still by
    // ascending name, so aspirin leads.
    g.Sirala(QStringLiteral("KAYIT_DURUM~DESC;ADI"));
    QCOMPARE(Shown(g).first(), QStringLiteral("aspirin"));
    // An empty order takes the sort away, and the header shows this by having no indicator
    // section.
    g.Sirala(QString());
    QCOMPARE(g.DBGrid->horizontalHeader()->sortIndicatorSection(), -1);
  }

  void incrementalSearch_data()
  {
    QTest::addColumn<QStringList>("keys");  // "<BS>" is Backspace, "<ESC>" Esc
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("searched");
    QTest::newRow("first letter") << QStringList{"p"} << "PARASETAMOL"
                                  << "p";
    // A small i must match the capital İ of İBUPROFEN. Plain case folding, which pairs i with I,
    // would miss it.
    QTest::newRow("dotted i finds İ") << QStringList{"i", "b"} << "İBUPROFEN"
                                      << "ib";
    QTest::newRow("dotless ı finds I") << QStringList{"ı"} << "ılık su"
                                       << "ı";
    // ı alone stops at ılık su. Adding ş makes the text ış, which that row no longer matches, so
    // the search moves on to Işık.
    QTest::newRow("more letters go on") << QStringList{"ı", "ş"} << "Işık"
                                        << "ış";
    // İ alone would stop at İBUPROFEN, and N carries it on to ince. The search text keeps the
    // letters as typed, hence İN and not in.
    QTest::newRow("capital İ finds i") << QStringList{"İ", "N"} << "ince"
                                       << "İN";
    // No name starts with px, so x is dropped. The row and the text stay as they were after p.
    QTest::newRow("a letter that finds nothing is not taken") << QStringList{"p", "x"} << "PARASETAMOL"
                                                              << "p";
    QTest::newRow("backspace takes one back") << QStringList{"p", "a", "<BS>"} << "PARASETAMOL"
                                              << "p";
    QTest::newRow("esc ends the search") << QStringList{"a", "<ESC>"} << "aspirin"
                                         << "";
  }
  void incrementalSearch()
  {
    QFETCH(QStringList, keys);
    QFETCH(QString, found);
    QFETCH(QString, searched);
    AddTurkishNames();
    TEtkinMaddeG g;
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    // Sorting by ADI fixes which match comes first, so the expected rows do not depend on the
    // order the database returns.
    g.Sirala(QStringLiteral("ADI"));
    const int c = g.QueryG.FindField(QStringLiteral("ADI"));
    // The user clicks a name of the first row: the search runs in that column.
    QTest::mouseClick(g.DBGrid->viewport(), Qt::LeftButton, {},
                      g.DBGrid->visualRect(g.DBGrid->model()->index(0, c)).center());
    QCOMPARE(CurrentName(g), QStringLiteral("aspirin"));
    for (const QString& k : keys) {
      if (k == QLatin1String("<BS>"))
        QTest::keyClick(g.DBGrid, Qt::Key_Backspace);
      else if (k == QLatin1String("<ESC>"))
        QTest::keyClick(g.DBGrid, Qt::Key_Escape);
      else
        QTest::sendKeyEvent(QTest::KeyAction::Click, g.DBGrid, Qt::Key_unknown, k, Qt::NoModifier);
    }
    QCOMPARE(CurrentName(g), found);
    QCOMPARE(g.AramaMetni(), searched);
    QVERIFY(g.isVisible());  // Esc ended the search, not the list
  }

  void theToolBarBecomesTheListsBar()
  {
    TEtkinMaddeG g;
    auto* own = new QAction(QStringLiteral("Etiket"), &g);  // a derived list's own button
    // The button is added before the list is shown, since the buttons are carried over to the new
    // bar when it appears.
    g.ToolBar1->addAction(own);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    auto* bar = g.findChild<QToolBar*>(QStringLiteral("dxBar"));
    QVERIFY(bar);
    QVERIFY(bar->isVisible());
    QVERIFY(g.CoolBar1->isHidden());
    for (QAction* a : {g.ActionKayitEkle, g.ActionKayitDegistir, g.ActionKayitSil, g.ActionYenile, own})
      QVERIFY2(bar->actions().contains(a), qPrintable(a->text()));
    QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // Small icons change both the size and the style: the captions under the icons go away.
    g.KucukIkonlar();
    QCOMPARE(bar->iconSize(), QSize(16, 16));
    QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
  }

  void selectedKeys()
  {
    TEtkinMaddeG g;
    g.KapatAc(true);
    // Locating a row also selects it, so the selection holds one key before selectAll widens it.
    g.LocateRef(2);
    QCOMPARE(g.SelectedRefListStr(), QStringLiteral("2"));
    g.DBGrid->selectAll();
    QCOMPARE(g.SelectedRefList(), (TSelectedRefList{1, 2}));
    QCOMPARE(g.SelectedRefListStr(), QStringLiteral("1, 2"));
  }

  // The grid's text of a row: what a person reads there.
  static QString GridLine(const TFormQueryG& g, int row)
  {
    QStringList cells;
    for (int c = 0; c < g.DBGrid->model()->columnCount(); ++c)
      cells << g.DBGrid->model()->index(row, c).data().toString();
    return cells.join(QLatin1Char('|'));
  }

  // Checks that heading and footer rows exist only in the grid: they take part in neither
  // selection, nor the current row, nor deletion.
  void groupsWithFooters()
  {
    AddTurkishNames();
    TFakePrompter prompter;
    TEtkinMaddeG g;
    // HARF is the first letter of KOD, and TUTAR is REF times 1.5. REF 4 and 5 give 6,00 and 7,50,
    // so the footer of group B is 13,50. The three footers 4,50, 13,50 and 19,50 add up to 37,50.
    g.QueryG.SQL = QStringLiteral("select REF, ADI, substr(KOD, 1, 1) AS HARF, (REF * 1.5)::float8 AS TUTAR from TBL_ETKIN_MADDE");
    g.Siralama = QStringLiteral("REF");
    g.Grupla(QStringLiteral("HARF"), {QStringLiteral("TUTAR"), QStringLiteral("YOK")});  // an unknown field is left out
    g.KapatAc(true);
    const QStringList grid{
        "HARF: A (2)|||", "1|PARASETAMOL|A|1,50", "2|İBUPROFEN|A|3,00", "Toplam|||4,50",
        "HARF: B (2)|||", "4|ılık su|B|6,00", "5|Işık|B|7,50", "Toplam|||13,50",
        "HARF: C (2)|||", "6|aspirin|C|9,00", "7|ince|C|10,50", "Toplam|||19,50",
        "Genel Toplam|||37,50"};
    QStringList shown;
    for (int r = 0; r < g.DBGrid->model()->rowCount(); ++r)
      shown << GridLine(g, r);
    QCOMPARE(shown, grid);
    // Grid row 4 is the heading of group B, after the heading, two rows and footer of group A. Its
    // span of 4 covers all the columns of the select.
    QCOMPARE(g.DBGrid->columnSpan(4, 0), 4);  // a group's heading runs across the row
    // Group and footer rows carry no key: choosing all takes the six rows.
    g.DBGrid->selectAll();
    QCOMPARE(g.SelectedRefList(), (TSelectedRefList{1, 2, 4, 5, 6, 7}));
    // Clicking a heading leaves the row in hand as it was.
    QVERIFY(g.LocateRef(2));
    g.DBGrid->setCurrentIndex(g.DBGrid->model()->index(4, 0));
    QCOMPARE(g.CurrentRef(), 2);
    // Deleting the last row of a group moves on to the first row of the next one.
    QVERIFY(g.LocateRef(2));
    g.ActionKayitSil->trigger();
    // In the grid a footer and a heading lie between REF 2 and REF 4, and the move must pass over
    // both.
    QCOMPARE(g.CurrentRef(), 4);
    QCOMPARE(GridLine(g, 0), QStringLiteral("HARF: A (1)|||"));
    QCOMPARE(GridLine(g, 2), QStringLiteral("Toplam|||1,50"));
    // No group field: the plain rows again.
    g.Grupla(QString());
    // Five rows are left after the delete: REF 1, 4, 5, 6 and 7. The grouping goes without another
    // KapatAc, and the heading's span must go with it, or the first plain row would stay merged.
    QCOMPARE(g.DBGrid->model()->rowCount(), 5);
    QCOMPARE(g.DBGrid->columnSpan(0, 0), 1);
  }
};

// Supplies main() with an application object, which widgets need. The .moc include below is
// required because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TestQueryG)
#include "test_queryg.moc"
