/*
 * Runs SQL typed by a permitted user and shows the outcome in a grid, a log page and message
 * boxes. The editor's text goes whole to CalistirExecute or split into statements to
 * ActionRunScriptExecute; a query ends in SorguAc, which fills the grid and has DuzenlemeAyarla
 * decide whether its rows can be edited. Typed statements share the console connection, so a
 * transaction begun by one is still open for the next, while rights and table lists are read over
 * the application connection. Closing goes through AcikIslemiBitir, which settles an open
 * transaction first. Ready-made scripts are put in the editor for the user to run.
 */
#include "SQLForm.h"

#include "CurrentParam.h"
#include "DBScript.h"
#include "DM.h"
#include "KorBars.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "QueryG.h"
#include "ScreenRegistry.h"
#include "SqlScript.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSplitter>
#include <QSqlError>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormSQLForm)

namespace {

// Tables the "Empty All Tables" script leaves alone: settings, users, reports' designs,
// cash desks and the like, which a fresh start still needs.
const char* const kKorunanTablolar[] = {"TBL_PARAM", "PARAM", "RPTDSGN", "TBL_RPTDSGN", "TBL_PERSONEL",
                                        "KULLANICI", "TBL_BAGLANTI", "TBL_DEPO", "TBL_KASA", "TBL_MESAJ_SABLON",
                                        "TBL_SMTP", "TBL_PARA_BIRIM", "TBL_DOVIZ_KURU"};

// The user tables of the database with their columns, in the order the server keeps them.
const char kTabloSutunlari[] =
    "SELECT t.table_schema, t.table_name, c.column_name "
    "FROM information_schema.tables t "
    "LEFT JOIN information_schema.columns c ON c.table_schema = t.table_schema AND c.table_name = t.table_name "
    "WHERE t.table_type = 'BASE TABLE' AND t.table_schema <> 'information_schema' "
    "  AND t.table_schema NOT LIKE 'pg\\_%' "
    "ORDER BY t.table_schema, t.table_name, c.ordinal_position";

// The checkpoint is the server administrator's (a superuser, or a member of pg_checkpoint):
// under the workstations' ordinary login it is passed over, and the vacuum still runs.
const char kTruncateScript[] =
    "-- Sunucu bekleyen işlem günlüğünü (WAL) veri dosyalarına yazar; gereksiz günlük dosyalarını kendisi geri alır.\n"
    "-- Bunu sunucunun yöneticisi (ya da pg_checkpoint rolünün üyesi) yapabilir; başka bir kullanıcı için bu adım atlanır.\n"
    "DO $$ BEGIN IF pg_has_role('pg_checkpoint', 'MEMBER') THEN EXECUTE 'CHECKPOINT'; END IF; END $$\n"
    "GO \n"
    "-- Silinen satırların yerini geri kazanır ve tabloların istatistiklerini yeniler (%1).\n"
    "VACUUM (ANALYZE)\n"
    "GO \n";

const char kBackupScript[] =
    "-- %1 veritabanının yedeği bir SQL komutuyla alınmaz: sunucunun yedek komutu yoktur.\n"
    "-- Yedek için \"Araçlar > Veritabanı İşlemleri > Verilerin Yedeğini Alma\" ekranını kullanın;\n"
    "-- o ekran yedeği bu bilgisayarda pg_dump ile alır.\n";

// The order matters: PostgreSQL refuses to drop a primary key that a foreign key still refers to,
// and an index that carries a key goes away only with its constraint.
const char kDropScriptHead[] = R"(-- %1: önce yabancı anahtarlar, sonra birincil anahtarlar, sonra kalan indeksler.
-- Sunucunun kendi şemalarındaki nesnelere dokunulmaz.
)";

// Drops every constraint of one kind ('f' foreign keys, 'p' primary keys).
const char kDropConstraints[] = R"(DO $$
DECLARE r record;
BEGIN
  FOR r IN SELECT n.nspname, t.relname, c.conname
             FROM pg_constraint c
             JOIN pg_class t ON t.oid = c.conrelid
             JOIN pg_namespace n ON n.oid = t.relnamespace
            WHERE c.contype = '%1'
              AND n.nspname <> 'information_schema' AND n.nspname NOT LIKE 'pg\_%'
  LOOP
    EXECUTE format('ALTER TABLE %I.%I DROP CONSTRAINT %I', r.nspname, r.relname, r.conname);
  END LOOP;
END
$$
GO 
)";

// Runs after both constraint blocks, so the indexes of primary keys are already gone and what the
// NOT EXISTS test still holds back are those of remaining constraints. The quoted name is cast to
// regclass to compare it with conindid by oid, which also works for names in mixed case.
const char kDropIndexes[] = R"(DO $$
DECLARE r record;
BEGIN
  -- Bir kısıtın taşıdığı indeks (tekil kısıtlar) ancak kısıtıyla birlikte kaldırılabilir.
  FOR r IN SELECT i.schemaname, i.indexname
             FROM pg_indexes i
            WHERE i.schemaname <> 'information_schema' AND i.schemaname NOT LIKE 'pg\_%'
              AND NOT EXISTS (SELECT 1 FROM pg_constraint c
                               WHERE c.conindid = format('%I.%I', i.schemaname, i.indexname)::regclass)
  LOOP
    EXECUTE format('DROP INDEX %I.%I', r.schemaname, r.indexname);
  END LOOP;
END
$$
GO 
)";

// A name as the server needs it in a statement: plain when it folds to itself.
QString Ident(const QString& name)
{
  // PostgreSQL folds unquoted names to lower case, so cari_kart can stand as it is, while Stok
  // must become "Stok" or the server would look for stok. A quote inside a name is doubled: a"b
  // becomes "a""b".
  static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_$]*$"));
  if (plain.match(name).hasMatch())
    return name;
  QString q = name;
  q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

// Leaves out the schema for public, so a table there is written as people type it; elsewhere both
// parts are quoted separately, as in arsiv."Stok". The result also serves as the table's identity
// when names are compared, so menu, table list and edit check must all build it here.
QString TabloAdi(const QString& schema, const QString& table)
{
  return schema == QLatin1String("public") ? Ident(table) : Ident(schema) + QLatin1Char('.') + Ident(table);
}

// The table whose rows the open result lists, with its single-column key, or empty when
// the rows cannot be written back: computed or renamed columns, columns of several
// tables, no key among them, or a table other than the one the query writes to.
QString DuzenlenecekTablo(TKorConnection& cnn, TKorQuery& q, QString& key)
{
  // Works from the origin the server reports for each result column, not from parsing the SQL. A
  // missing origin for even one column makes the result read-only.
  const QList<TColumnSource> src = q.ColumnSources();
  if (src.isEmpty() || src.size() != q.FieldCount())
    return {};
  const quint32 oid = src.first().TableOid;
  // A computed column such as count(*) has no source table and reports oid 0. A join shows a
  // second oid, and a system column has a number that is not positive; each of these ends the
  // check.
  for (const TColumnSource& s : src)
    if (s.TableOid == 0 || s.TableOid != oid || s.Column <= 0)
      return {};
  // Takes the table's name and the number of its primary key column in one row. The subselect
  // gives NULL when there is no primary key or it spans several columns, since one key value could
  // not then identify a row. The relkind test admits ordinary and partitioned tables and so keeps
  // views out.
  QSqlQuery t = cnn.Exec(QStringLiteral(
                             "SELECT n.nspname, c.relname, "
                             "       (SELECT k.conkey[1] FROM pg_constraint k WHERE k.conrelid = c.oid AND k.contype = 'p' "
                             "           AND array_length(k.conkey, 1) = 1) "
                             "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                             "WHERE c.oid = ? AND c.relkind IN ('r', 'p')"),
                         {qint64(oid)});
  if (!t.next() || t.value(2).isNull())
    return {};
  const QString table = TabloAdi(t.value(0).toString(), t.value(1).toString());
  const int keyColumn = t.value(2).toInt();
  t.finish();
  QHash<int, QString> names;
  QSqlQuery a = cnn.Exec(QStringLiteral("SELECT attnum, attname FROM pg_attribute WHERE attrelid = ? AND attnum > 0"),
                         {qint64(oid)});
  while (a.next())
    names.insert(a.value(0).toInt(), a.value(1).toString());
  a.finish();
  bool hasKey = false;
  for (int i = 0; i < src.size(); ++i) {
    // An alias breaks the match between result and table: in SELECT ad AS soyad the source column
    // is ad but the field is soyad, so an update by field name would hit the wrong column or none.
    // A number missing from the hash yields an empty name and fails here too.
    if (names.value(src[i].Column).compare(q.FieldDef(i).Name, Qt::CaseInsensitive) != 0)
      return {};
    hasKey = hasKey || src[i].Column == keyColumn;
  }
  // Without the key among the listed columns an edited row could not be found again. The key
  // parameter is filled only after this last test, so on an empty return the caller's value is
  // untouched.
  if (!hasKey || q.TableName().compare(table, Qt::CaseInsensitive) != 0)
    return {};
  key = names.value(keyColumn);
  return table;
}

// Rows a statement touched. A statement that answers with rows (WITH … SELECT run as a
// command) has them counted as they arrive: the driver reads them one by one and
// knows their number only at the end.
int Etkilenen(QSqlQuery& q)
{
  int n = 0;
  if (q.isSelect()) {
    while (q.next())
      ++n;
    // next() returns false both at the end of the rows and on a failure midway, so the error has
    // to be asked for after the loop; otherwise a broken statement would be reported with a
    // partial count.
    const QSqlError err = q.lastError();
    if (err.type() != QSqlError::NoError) {
      QString text = err.databaseText().trimmed();
      // The server's prefix is cut off for the message: "ERROR:  relation x does not exist"
      // becomes "relation x does not exist". If nothing is left, the driver's own text is used
      // instead.
      if (text.startsWith(QLatin1String("ERROR:")))
        text = text.mid(6).trimmed();
      throw EDatabaseError(text.isEmpty() ? err.text() : text, err.nativeErrorCode());
    }
  } else {
    n = q.numRowsAffected();
  }
  q.finish();
  return n;
}

}  // namespace

// User type 2 and the ID MANAGER pass without a query. For others LOGIN_MENU is read as a list
// with one action name per line, and a whole line must equal ActionSQLIslemleri, case included,
// after trimming; a longer name that merely contains it does not count. An empty list gives no
// right.
bool TFormSQLForm::YetkiVar(TKorConnection& cnn)
{
  if (CurrentUser.UserType == 2 || CurrentUser.ID == QLatin1String("MANAGER"))
    return true;
  const QString menu =
      cnn.Scalar(QStringLiteral("SELECT LOGIN_MENU FROM TBL_PERSONEL WHERE REF = ?"), {CurrentUser.Ref}).toString();
  static const QRegularExpression lines(QStringLiteral("[\r\n]+"));
  for (const QString& l : menu.split(lines, Qt::SkipEmptyParts))
    if (l.trimmed() == QLatin1String("ActionSQLIslemleri"))
      return true;
  return false;
}

TFormSQLForm::TFormSQLForm(QWidget* parent) : TFormOrj(parent)
{
  // The menu hides the action from users without the right; the screen does not rely on it.
  if (!DM || !YetkiVar(DM->AppConnection))
    throw EKorError(QStringLiteral("SQL Destek Penceresi için yetkiniz yok!"));

  setObjectName(QStringLiteral("FormSQLForm"));
  setWindowTitle(QStringLiteral("SQL Destek Penceresi"));
  resize(900, 600);
  ADOQuery1.Name = QStringLiteral("ADOQuery1");

  auto act = [this](const char* name, const QString& caption, const QString& hint, const QKeySequence& sc = {},
                    const QString& icon = {}) {
    QAction* a = NewAction(this, name, caption, hint, sc);
    if (!icon.isEmpty())
      a->setIcon(TemaIkonu(icon));
    return a;
  };
  Calistir = act("Calistir", QStringLiteral("Çalıştır"), QStringLiteral("Komutu çalıştır"), QKeySequence(Qt::Key_F9),
                 QStringLiteral("media-playback-start"));
  ActionRunScript = act("ActionRunScript", QStringLiteral("Script Çal."), QStringLiteral("SQL Script çalıştır"),
                        QKeySequence(Qt::CTRL | Qt::Key_F9), QStringLiteral("media-seek-forward"));
  ActionHazirScript = act("ActionHazirScript", QStringLiteral("Hazır Script"), QStringLiteral("Hazır scriptler"), {},
                          QStringLiteral("text-x-script"));
  Yazdir = act("Yazdir", QStringLiteral("Yazdır"), QStringLiteral("Sonucu yazdır"), QKeySequence(Qt::CTRL | Qt::Key_P),
               QStringLiteral("document-print"));
  ActionExceleAktar = act("ActionExceleAktar", QStringLiteral("Excel'e Aktar"), QStringLiteral("Excel'e aktar"), {},
                          QStringLiteral("x-office-spreadsheet"));
  ActionTruncateLDFFile = act("ActionTruncateLDFFile", QStringLiteral("Truncate LDF File"), QStringLiteral("Truncate ldf file"));
  ActionTableStatus = act("ActionTableStatus", QStringLiteral("Table Status"), QStringLiteral("Table status"));
  ActionBackup = act("ActionBackup", QStringLiteral("Backup DB"), QStringLiteral("Yedek alma"));
  ActionDropIndexes = act("ActionDropIndexes", QStringLiteral("Drop All Foreign Keys and Indexes"),
                          QStringLiteral("Drop All Foreign Keys and Indexes"));
  ActionEmptyTables = act("ActionEmptyTables", QStringLiteral("Empty All Tables"), QStringLiteral("Empty all tables"));

  connect(Calistir, &QAction::triggered, this, [this] { CalistirExecute(); });
  connect(ActionRunScript, &QAction::triggered, this, [this] { ActionRunScriptExecute(); });
  connect(Yazdir, &QAction::triggered, this, [this] { YazdirExecute(); });
  connect(ActionExceleAktar, &QAction::triggered, this, [this] { ActionExceleAktarExecute(); });
  connect(ActionTruncateLDFFile, &QAction::triggered, this, [this] { ActionTruncateLDFFileExecute(); });
  connect(ActionTableStatus, &QAction::triggered, this, [this] { ActionTableStatusExecute(); });
  connect(ActionBackup, &QAction::triggered, this, [this] { ActionBackupExecute(); });
  connect(ActionDropIndexes, &QAction::triggered, this, [this] { ActionDropIndexesExecute(); });
  connect(ActionEmptyTables, &QAction::triggered, this, [this] { ActionEmptyTablesExecute(); });

  PopupMenuScripts = new QMenu(this);
  PopupMenuScripts->setObjectName(QStringLiteral("PopupMenuScripts"));
  for (QAction* a : {ActionTruncateLDFFile, ActionTableStatus, ActionBackup, ActionDropIndexes, ActionEmptyTables})
    PopupMenuScripts->addAction(a);

  QVBoxLayout* root = AracCubuguKur(this, CoolBar1, ToolBar1);
  ToolBar1->addAction(Calistir);
  ToolBar1->addAction(ActionRunScript);
  ToolBar1->addAction(ActionHazirScript);
  // ActionHazirScript has no handler of its own: with InstantPopup a press on its button opens the
  // script menu straight away. The button exists only after the action has been added to the
  // toolbar, so this has to follow addAction.
  if (auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(ActionHazirScript))) {
    b->setMenu(PopupMenuScripts);
    b->setPopupMode(QToolButton::InstantPopup);
  }
  ToolBar1->addSeparator();
  ToolBar1->addAction(Yazdir);
  ToolBar1->addAction(ActionExceleAktar);

  Splitter1 = new QSplitter(Qt::Vertical, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  cxPageControl1 = new QTabWidget(Splitter1);
  cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
  MemoSQL = new QPlainTextEdit;
  MemoSQL->setObjectName(QStringLiteral("MemoSQL"));
  MemoSQL->setLineWrapMode(QPlainTextEdit::NoWrap);
  MemoSQL->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoSQL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont mono(QStringLiteral("Monospace"));
  mono.setStyleHint(QFont::TypeWriter);
  MemoSQL->setFont(mono);
  MemoSQL->setContextMenuPolicy(Qt::CustomContextMenu);
  PopupMenuObjects = new QMenu(this);
  PopupMenuObjects->setObjectName(QStringLiteral("PopupMenuObjects"));
  // Replaces the editor's standard context menu with the table menu that ObjectsMenuOlustur fills.
  // The position arrives in viewport coordinates and must be mapped from the viewport, not from
  // the editor's frame.
  connect(MemoSQL, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenuObjects->exec(MemoSQL->viewport()->mapToGlobal(p)); });
  MemoLog = new QPlainTextEdit;
  MemoLog->setObjectName(QStringLiteral("MemoLog"));
  MemoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  MemoLog->setReadOnly(true);
  MemoLog->setFont(mono);
  MemoLog->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: aqua; color: black; }"));
  // The pages are the two editors themselves, without a wrapping widget, so these names can be
  // handed directly to setCurrentWidget.
  TabSQLScript = MemoSQL;
  TabMesajlar = MemoLog;
  cxPageControl1->addTab(MemoSQL, QStringLiteral("SQL Script"));
  cxPageControl1->addTab(MemoLog, QStringLiteral("Mesajlar"));

  DBGrid1 = new QTableView(Splitter1);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DataSource1 = new TKorDataModel(&ADOQuery1, this);
  DataSource1->setObjectName(QStringLiteral("DataSource1"));
  DataSource1->OnError = [](const QString& m) { Prompter().Error(m); };
  DBGrid1->setModel(DataSource1);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->verticalHeader()->setVisible(true);  // the row indicator
  DBGrid1->verticalHeader()->setDefaultSectionSize(22);
  // Limits how many rows are measured when SonucSutunlari fits the columns, so a long result does
  // not have to be walked through for its widths.
  DBGrid1->horizontalHeader()->setResizeContentsPrecision(100);
  DBGrid1->installEventFilter(this);
  Splitter1->addWidget(cxPageControl1);
  Splitter1->addWidget(DBGrid1);
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 1);
  root->addWidget(Splitter1, 1);

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  root->addWidget(StatusBar);
}

TFormSQLForm::~TFormSQLForm()
{
  // The result is closed before the rollback because the dataset was opened on the same console
  // connection. An error from the rollback is swallowed, since an exception must not leave a
  // destructor.
  ADOQuery1.Close();
  // Gone without its close (freed with the program's window): what was not committed
  // is rolled back rather than left holding its rows.
  if (DM && DM->ConsoleConnection.ServerTransactionOpen()) {
    try {
      DM->ConsoleConnection.ExecCount(QStringLiteral("ROLLBACK"));
    } catch (const EKorError&) {
    }
  }
}

// True for any open transaction, even one that has changed nothing yet, because the state of the
// session is asked and not what was done in it. It looks at ConsoleConnection itself rather than
// going through Konsol(), whose job is to get a connection ready for a statement.
bool TFormSQLForm::DegisiklikVar()
{
  return DM && DM->ConsoleConnection.ServerTransactionOpen();
}

// Returns true when the window may close: no transaction was open, or it has just been ended.
// False means the user chose to stay or the server refused the command. After a true result a
// second call finds nothing open and asks nothing, so it does no harm if closeEvent and done both
// run for one close.
bool TFormSQLForm::AcikIslemiBitir()
{
  if (!DegisiklikVar())
    return true;
  TKorConnection& cnn = DM->ConsoleConnection;
  QString komut;
  // PostgreSQL answers COMMIT in a failed transaction with a rollback, without an error. Offering
  // a save here would let the user believe the changes were kept.
  if (cnn.InFailedTransaction()) {
    // A failed statement aborted it: only a rollback is left.
    if (!Prompter().Confirm(QStringLiteral("SQL Destek Penceresinde açık bir işlem (transaction) var ve bir hata yüzünden "
                                           "durdu; değişiklikleri kaydedilemez. İşlem geri alınıp (ROLLBACK) pencere "
                                           "kapatılsın mı?")))
      return false;
    komut = QStringLiteral("ROLLBACK");
  } else {
    const int r = Prompter().YesNoCancel(QStringLiteral("SQL Destek Penceresinde açık bir işlem (transaction) var.\n"
                                                        "Evet: değişiklikler kaydedilsin (COMMIT).\n"
                                                        "Hayır: değişiklikler geri alınsın (ROLLBACK).\n"
                                                        "Vazgeç: pencere açık kalsın."));
    // A negative answer is cancel and leaves the transaction open; 1 commits, and the remaining
    // answer rolls back.
    if (r < 0)
      return false;
    komut = r == 1 ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK");
  }
  try {
    Log(QLatin1Char('"') + komut + QStringLiteral("\" çalıştırılıyor. "));
    cnn.ExecCount(komut);
  } catch (const EKorError& e) {
    // The server ended the transaction with its refusal (a check at COMMIT): the console
    // stays, showing why.
    Log(QStringLiteral("HATA OLUŞTU: ") + KorAdminMessage(e));
    Prompter().Error(KorAdminMessage(e));
    return false;
  }
  return true;
}

void TFormSQLForm::done(int r)
{
  // Esc ends a console in a window of its own without a close: the same question first, once
  // a running statement has returned.
  if (TopluIslemVar()) {
    // The question cannot be asked yet, because the running statement may still open or end a
    // transaction. The close is put off until it has returned.
    TopluBitinceKapat();
    return;
  }
  if (!AcikIslemiBitir())
    return;
  TFormOrj::done(r);
}

void TFormSQLForm::closeEvent(QCloseEvent* e)
{
  // While a statement runs the base puts the close off; the question comes when it is retried.
  if (!TopluIslemVar() && !AcikIslemiBitir()) {
    // Ignoring the event keeps the window open, with its transaction still there for the user to
    // finish by hand.
    e->ignore();
    return;
  }
  TFormOrj::closeEvent(e);
}

void TFormSQLForm::FormCreate()
{
  TFormOrj::FormCreate();
  try {
    ObjectsMenuOlustur();
  } catch (const EKorError&) {
    // Without the menu the console still runs what is typed.
    HideProgressMessage();
  }
  cxPageControl1->setCurrentWidget(TabSQLScript);
  ToolBaraDonustur(this);
}

// The order counts: the base runs first so the open cell's value is in the dataset before
// CheckBrowseMode posts the row. Focus passing between the grid and its own cell editor does not
// count as leaving, so moving about within a row posts nothing here. When no widget has the focus,
// as when the window is deactivated, it does count. In browse state there is nothing to post.
bool TFormSQLForm::eventFilter(QObject* o, QEvent* e)
{
  // An open cell hands its value over first, as the base does when the focus leaves it.
  const bool alindi = TFormOrj::eventFilter(o, e);
  // Leaving the grid, or a cell still open in it, posts a pending edit of a listed row.
  QWidget* yeni = QApplication::focusWidget();
  if (e->type() == QEvent::FocusOut && o->isWidgetType() &&
      (o == DBGrid1 || DBGrid1->isAncestorOf(static_cast<QWidget*>(o))) && !(yeni && DBGrid1->isAncestorOf(yeni)) &&
      yeni != DBGrid1 && ADOQuery1.Active() && ADOQuery1.State() != TDataSetState::dsBrowse) {
    try {
      ADOQuery1.CheckBrowseMode();
    } catch (const EKorError& ex) {
      Prompter().Error(KorAdminMessage(ex));
    }
  }
  return alindi;
}

// Typed statements get their connection here at the moment of use. It is separate from
// AppConnection because transaction state belongs to a session: a BEGIN or a failed statement in
// the console must not hold up the program's own queries.
TKorConnection& TFormSQLForm::Konsol()
{
  return DM->OpenConsoleConnection();
}

// A selection limits the run to the marked text; without one the whole editor is taken.
QString TFormSQLForm::Metin() const
{
  const QTextCursor c = MemoSQL->textCursor();
  // The editor's selection marks line ends with the paragraph separator.
  QString s = c.hasSelection() ? c.selectedText() : MemoSQL->toPlainText();
  // Without this the server would see no line ends in selected text: a "--" comment would swallow
  // the statements after it, and GO would no longer stand on a line of its own.
  s.replace(QChar(0x2029), QLatin1Char('\n'));
  return s;
}

// Takes "5 kayıt listelendi!\r" and writes the sentence followed by a blank line. Only one
// trailing break is cut off, as appendPlainText starts a new paragraph by itself.
void TFormSQLForm::Log(const QString& line)
{
  // A line ending in CR is followed by an empty line.
  QString l = line;
  l.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const bool gap = l.endsWith(QLatin1Char('\n'));
  if (gap)
    l.chop(1);
  MemoLog->appendPlainText(l);
  if (gap)
    MemoLog->appendPlainText(QString());
}

QStringList TFormSQLForm::KullaniciTablolari()
{
  QStringList r;
  QSqlQuery q = DM->AppConnection.Exec(QString::fromLatin1(kTabloSutunlari));
  while (q.next()) {
    const QString t = TabloAdi(q.value(0).toString(), q.value(1).toString());
    // The query returns one row per column, so a table with three columns comes three times in a
    // row. Comparing with the last entry is enough because the rows are sorted by schema and
    // table; without that order duplicates would slip in.
    if (r.isEmpty() || r.last() != t)
      r << t;
  }
  return r;
}

// Builds the menu in one pass over the sorted rows: a change of table name opens a new submenu,
// starting with the table itself and its ".*", and the column rows that follow add to it.
void TFormSQLForm::ObjectsMenuOlustur()
{
  PopupMenuObjects->clear();
  TTopluIslem toplu(this, {});  // read whole: the menu is not left half-built
  ShowProgressMessage(QStringLiteral("Veritabanı yapısı okunuyor. "));
  // Takes the progress message away on every way out, including an exception from the query or
  // from reading its rows.
  struct THide {
    TFormSQLForm* f;
    ~THide() { f->HideProgressMessage(); }
  } hide{this};
  QSqlQuery q = DM->AppConnection.Exec(QString::fromLatin1(kTabloSutunlari));
  QMenu* tableMenu = nullptr;
  QString current;
  auto item = [this](QMenu* m, const QString& text) {
    QString caption = text;
    // In a menu a single "&" marks the shortcut letter and disappears, so it is doubled for
    // display. The handler captures the original text, so what is inserted into the editor stays a
    // correct name.
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QAction* a = m->addAction(caption);
    connect(a, &QAction::triggered, this, [this, text] {
      MemoSQL->insertPlainText(text);  // at the cursor, which then stands after it
      MemoSQL->setFocus();
    });
  };
  while (q.next()) {
    const QString table = TabloAdi(q.value(0).toString(), q.value(1).toString());
    if (table != current) {
      current = table;
      ShowProgressMessage(QStringLiteral("Veritabanı yapısı okunuyor. (") + table + QStringLiteral(") "));
      QString caption = table;
      caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
      tableMenu = PopupMenuObjects->addMenu(caption);
      item(tableMenu, table);
      item(tableMenu, table + QStringLiteral(".*"));
    }
    // A table without columns still comes as one row, with a NULL column name, because of the LEFT
    // JOIN; it gets its submenu but no column entry.
    if (!q.value(2).isNull())
      item(tableMenu, table + QLatin1Char('.') + Ident(q.value(2).toString()));
  }
}

void TFormSQLForm::SonucSutunlari()
{
  // Columns come from the result; none is wider than 100 pixels at first.
  DBGrid1->resizeColumnsToContents();
  for (int c = 0; c < DataSource1->columnCount(); ++c)
    if (DBGrid1->columnWidth(c) > 100)
      DBGrid1->setColumnWidth(c, 100);
}

// Must run after Open, since the origin of the columns is known only from an open result. Query,
// model and grid each carry their own switch and are set together: if one were left behind, the
// grid could open a cell whose value the query refuses.
void TFormSQLForm::DuzenlemeAyarla()
{
  QString key;
  QString table;
  try {
    table = DuzenlenecekTablo(ADOQuery1.Connection ? *ADOQuery1.Connection : Konsol(), ADOQuery1, key);
  } catch (const EKorError&) {
    table.clear();  // a session that cannot be asked now lists the rows read-only
  }
  m_editable = !table.isEmpty();
  ADOQuery1.ReadOnly = !m_editable;
  if (m_editable) {
    // Key and table name are what an edited row is written back with. The key found in the catalog
    // replaces the REF that SorguAc set as a starting value.
    ADOQuery1.KeyFieldName = key;
    ADOQuery1.SetTableName(table);
  }
  DataSource1->Editable = m_editable;
  DBGrid1->setEditTriggers(m_editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                            QAbstractItemView::AnyKeyPressed
                                      : QAbstractItemView::NoEditTriggers);
}

// Puts everything back to read-only before opening, so a query that fails, or whose rows cannot be
// written back, does not inherit the table and key of the previous one. Errors are not caught
// here; both callers log and show them.
void TFormSQLForm::SorguAc(const QString& sql)
{
  ADOQuery1.Close();
  ADOQuery1.Connection = &Konsol();
  ADOQuery1.SetTableName(QString());
  ADOQuery1.KeyFieldName = QStringLiteral("REF");
  ADOQuery1.ReadOnly = true;
  m_editable = false;
  DataSource1->Editable = false;
  ADOQuery1.SQL = sql;
  ADOQuery1.Open();
  DuzenlemeAyarla();
  SonucSutunlari();
  const int n = ADOQuery1.RecordCount();
  Prompter().Info(QString::number(n) + QStringLiteral(" kayıt listelendi! "));
  Log(QString::number(n) + QStringLiteral(" kayıt listelendi!\r"));
}

// Sends the text as a single statement and does not split it at GO, which is the work of
// ActionRunScriptExecute. A query goes to the grid; anything else is executed and its row count
// reported.
void TFormSQLForm::CalistirExecute()
{
  if (YenidenBasildi())
    return;
  // One statement: it runs to its end, a close waits for it.
  TTopluIslem toplu(this, {}, Calistir);
  ShowProgressMessage(QStringLiteral("SQL komutu çalıştırılıyor! (") + QStringLiteral("1") + QStringLiteral(") "));
  const QString sql = Metin().trimmed();
  try {
    Log(QLatin1Char('"') + sql + QStringLiteral("\" çalıştırılıyor. "));
    if (SqlStatementKind(sql) == TSqlStatementKind::Query) {
      SorguAc(sql);
    } else {
      TKorConnection& cnn = Konsol();
      QSqlQuery q = cnn.Exec(sql);
      const int n = Etkilenen(q);
      // What the statement changed in the tables' shape is read afresh.
      cnn.ForgetTableInfo();
      DM->AppConnection.ForgetTableInfo();
      Log(QString::number(n) + QStringLiteral(" kayıt işlem gördü! "));
      Prompter().Info(QString::number(n) + QStringLiteral(" kayıt işlem gördü!\r"));
    }
  } catch (const EKorError& e) {
    Log(QStringLiteral("HATA OLUŞTU: ") + KorAdminMessage(e));
    // The progress message goes first, so it does not stay up while the error box waits for an
    // answer.
    HideProgressMessage();
    Prompter().Error(KorAdminMessage(e));
  }
  HideProgressMessage();
}

// Runs the statements one after another on the console connection and writes the outcome to the
// log page. Rows of a SELECT are counted, not shown in the grid. Without a BEGIN each statement
// takes effect by itself, which is why a stop cannot undo earlier ones; with a BEGIN and no end,
// the transaction remains open and closing the window will ask about it.
void TFormSQLForm::ActionRunScriptExecute()
{
  if (YenidenBasildi())
    return;
  const QStringList statements = SplitSqlScript(Metin());
  cxPageControl1->setCurrentWidget(TabMesajlar);
  // Stopped between two statements: those run stay run, the rest are not.
  bool durdur = false;
  TTopluIslem toplu(
      this, [&durdur] { durdur = true; }, ActionRunScript);
  toplu.KendiSoyler();
  toplu.Birim(QStringLiteral("komut çalıştırıldı"));
  int no = 0;
  for (const QString& s : statements) {
    // The progress takes the number already finished, the message the one about to run: for the
    // first of three statements that is 0 of 3 and "(1)".
    toplu.Ilerleme(no, int(statements.size()));
    // The message lets events through: a stop asked there comes before the statement.
    ShowProgressMessage(QStringLiteral("SQL komutu çalıştırılıyor! (") + QString::number(no + 1) + QStringLiteral(") "));
    if (durdur)
      break;
    ++no;
    Log(QLatin1Char('"') + s + QStringLiteral("\" çalıştırıldı. "));
    try {
      // Fetched inside the try for each statement, so a connection that cannot be had is logged
      // like a refused statement. Inside an open transaction one error makes PostgreSQL refuse
      // what follows until a ROLLBACK, and each refusal gets its own log line.
      TKorConnection& cnn = Konsol();
      QSqlQuery q = cnn.Exec(s);
      const int n = Etkilenen(q);
      Log(QString::number(n) + QStringLiteral(" kayıt işlem gördü!\r"));
    } catch (const EKorError& e) {
      // One refused statement does not stop the script.
      Log(QStringLiteral("HATA OLUŞTU: (") + KorAdminMessage(e) + QStringLiteral(")\r"));
    }
  }
  // The connection can still be unset here, because in this form SorguAc is what assigns it to the
  // dataset.
  if (ADOQuery1.Connection)
    ADOQuery1.Connection->ForgetTableInfo();
  DM->AppConnection.ForgetTableInfo();
  if (durdur) {
    const QString metin = toplu.DurdurulduMetni();
    Log(metin + QLatin1Char(' '));
    HideProgressMessage();
    Prompter().Info(metin);
    return;
  }
  Log(QStringLiteral("Tüm komutlar çalıştırıldı. İşlem sona erdi. "));
  HideProgressMessage();
}

void TFormSQLForm::YazdirExecute()
{
  // With no open result, or one without rows, there is nothing to print and the command ends
  // silently.
  if (!ADOQuery1.Active() || ADOQuery1.IsEmpty())
    return;
  TFormQueryG::PrintGrid(this, DBGrid1);
}

void TFormSQLForm::ActionExceleAktarExecute()
{
  Prompter().Info(QStringLiteral("\"Yazdır\" komutundan kayıtların önizlemesini excel olarak kaydedebilirsiniz. "));
}

// Replaces whatever is in the editor, undo history included, and executes nothing. That keeps the
// scripts that drop or delete harmless until the user has read them and starts them deliberately.
void TFormSQLForm::HazirScript(const QString& text)
{
  cxPageControl1->setCurrentWidget(TabSQLScript);
  MemoSQL->setPlainText(text);
}

void TFormSQLForm::ActionTruncateLDFFileExecute()
{
  // The database name lands only in a comment line of the script, for the reader. VACUUM refuses
  // to run inside a transaction block, so it stands between GO lines to be sent by itself. The
  // texts are read as UTF-8 because of their Turkish letters.
  HazirScript(QString::fromUtf8(kTruncateScript).arg(CurrentParam.DB_Database));
}

void TFormSQLForm::ActionTableStatusExecute()
{
  // The function's text from the program's own creation script, for reading.
  QString body;
  for (const QString& b : DBScriptBatches(MemoDBScript())) {
    // Takes the first batch that contains the function and cuts away what precedes CREATE
    // FUNCTION. If none matches, the quoted text stays empty and the query below is still run.
    const qsizetype at = b.indexOf(QLatin1String("CREATE FUNCTION SP_TABLOLAR("), 0, Qt::CaseInsensitive);
    if (at >= 0) {
      body = b.mid(at).trimmed();
      break;
    }
  }
  body.replace(QLatin1String("*/"), QLatin1String("* /"));
  const QString sql = QStringLiteral("SELECT * FROM SP_TABLOLAR()");
  HazirScript(sql + QStringLiteral("\n\n/*\n") + body + QStringLiteral("\n*/\n"));
  try {
    SorguAc(sql);
  } catch (const EKorError& e) {
    Log(QStringLiteral("HATA OLUŞTU: ") + KorAdminMessage(e));
    Prompter().Error(KorAdminMessage(e));
  }
}

void TFormSQLForm::ActionBackupExecute()
{
  HazirScript(QString::fromUtf8(kBackupScript).arg(CurrentParam.DB_Database));
}

void TFormSQLForm::ActionDropIndexesExecute()
{
  HazirScript(QString::fromUtf8(kDropScriptHead).arg(CurrentParam.DB_Database) +
              QString::fromUtf8(kDropConstraints).arg(QLatin1Char('f')) +
              QString::fromUtf8(kDropConstraints).arg(QLatin1Char('p')) + QString::fromUtf8(kDropIndexes));
}

void TFormSQLForm::ActionEmptyTablesExecute()
{
  QString password;
  if (!Prompter().InputText(QStringLiteral("Veritabanı Şifresi Girişi"), QStringLiteral("Veritabanı (sa) şifresi"), password,
                            true))
    return;
  // The entry is compared with the password in the current settings, without asking the server. A
  // cancelled or wrong entry leaves the editor as it was.
  if (password != CurrentParam.DB_Password) {
    Prompter().Error(QStringLiteral("Yanlış şifre!"));
    return;
  }
  QStringList protectedTables;
  for (const char* t : kKorunanTablolar)
    protectedTables << QString::fromLatin1(t);
  QStringList lines;
  lines << QStringLiteral("*********** BURAYI SİLİN *************")
        << QStringLiteral("-- Veritabanı: ") + CurrentParam.DB_Database << QStringLiteral("GO ") << QString();
  for (const QString& t : KullaniciTablolari()) {
    // The protected names are in upper case while plain table names arrive in lower case, so case
    // is ignored: tbl_kasa matches TBL_KASA.
    const bool keep = protectedTables.contains(t, Qt::CaseInsensitive);
    const QString mark = keep ? QStringLiteral("-- ") : QString();
    // For a protected table both lines are commented out, giving "-- DELETE FROM tbl_kasa" and "--
    // GO ". The table stays visible in the script, and the user can see what is being spared.
    lines << mark + QStringLiteral("DELETE FROM ") + t << mark + QStringLiteral("GO ") << QString();
  }
  HazirScript(lines.join(QLatin1Char('\n')));
}
