/*
 * Brings the structure of the application's database in line with a master structure, and offers
 * bulk drops and free SQL beside it. The master comes from the script in the memo, from a script
 * file or from another live database; a script is run in a scratch schema, read back and rolled
 * away. ActionExtractExecute reads target and master into m_target and m_master, then calls the
 * comparison, which leaves its commands in m_fark for ActionApplyExecute to run in one
 * transaction. Reading the target, scratch work and the upgrade use the private session from
 * Oturum(), while selected SQL and the bulk drops run on the application's own connection. The
 * apply step therefore needs a read before it, and a successful one empties m_fark.
 */
#include "DBGuncelleF.h"
#include "KorSaltOkunur.h"
#include "KorBekleme.h"

#include "AdminWidgets.h"
#include "ConnectionSettings.h"
#include "CurrentParam.h"
#include "DBScript.h"
#include "DM.h"
#include "IniFile.h"
#include "KorConnection.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "ScreenRegistry.h"
#include "SqlScript.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormDBGuncelleF)

const QString TFormDBGuncelleF::GeciciSema = QStringLiteral("tibrova");

namespace {

// A master with fewer tables than this counts as not read. The check guards both the read and the
// apply, so a nearly empty script or a wrong database never becomes the model for the target.
const int kEnAzTablo = 4;
// Looked up in the program's folder without regard to case. When present it takes the place of the
// master connection boxes.
const QString kMasterUdl = QStringLiteral("DBUPGRADE.UDL");

// The wait cursor for as long as a step runs.
QString Ozet(const TDBYapi& y)
{
  // The same five counts are logged for target and master, so the two log lines can be compared
  // directly.
  return QStringLiteral("%1 tablo, %2 indeks, %3 görünüm, %4 fonksiyon, %5 tetikleyici")
      .arg(y.Tablolar.size())
      .arg(y.Indeksler.size())
      .arg(y.Gorunumler.size())
      .arg(y.Fonksiyonlar.size())
      .arg(y.Tetikleyiciler.size());
}

}  // namespace

// The texts of one bulk drop. The callers fill it by position, so the order of the fields matters:
// the question, the first progress message, the prefix put before each object's name, the suffix
// put after the object count, and the first line of the result memo.
struct TFormDBGuncelleF::TSilme {
  QString Soru, Ilerleme, Ilerleme2, SayiSatiri, IlkSatir;
};

// Builds the whole screen in code. The order counts in one place: the radio buttons are wired to
// KaynakDegisti early, but none may be checked until the file row and the master boxes exist,
// because that slot uses them all.
TFormDBGuncelleF::TFormDBGuncelleF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormDBGuncelleF"));
  setWindowTitle(QStringLiteral("Veritabanı Yapısı Güncelleme"));
  // A working screen, not a record editor: it takes the room it is given.
  layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  resize(1000, 680);
  ActionKaydet->setVisible(false);
  ActionUygula->setVisible(false);

  // Wires an action to a callable that is copied into the connection. A bool result of the handler
  // is dropped here, so a handler has to show its own errors.
  auto act = [this](const char* name, const QString& caption, const QString& hint, auto run) {
    QAction* a = NewAction(this, name, caption, hint);
    connect(a, &QAction::triggered, this, [run] { run(); });
    return a;
  };
  ActionExtract = act("ActionExtract", QStringLiteral("1. Karşılaştır"), QStringLiteral("Veritabanlarının yapısını oku"),
                      [this] { ActionExtractExecute(); });
  ActionCompare = act("ActionCompare", QStringLiteral("2. Karşılaştır"),
                      QStringLiteral("Veritabanlarının yapısını karşılaştır"), [this] { ActionCompareExecute(); });
  // Hidden because ActionExtractExecute runs the comparison itself at the end of a successful
  // read; the visible steps are 1 and 2.
  ActionCompare->setVisible(false);
  ActionApply = act("ActionApply", QStringLiteral("2. Uygula"), QStringLiteral("Tespit edilen değişiklikleri uygula"),
                    [this] { ActionApplyExecute(); });
  // Stays off until a read has found differences; only ActionExtractExecute turns it on.
  ActionApply->setEnabled(false);
  ActionRunSQL = act("ActionRunSQL", QStringLiteral("Çalıştır"), QStringLiteral("Seçili SQL kodunu çalıştır"),
                     [this] { ActionRunSQLExecute(); });
  ActionVWSil = act("ActionVWSil", QStringLiteral("Tüm Görünümleri Sil"), QString(), [this] { ActionVWSilExecute(); });
  ActionUDFSil = act("ActionUDFSil", QStringLiteral("Tüm UDF'leri Sil"), QString(), [this] { ActionUDFSilExecute(); });
  ActionFKSil = act("ActionFKSil", QStringLiteral("Tüm Yabancı Anahtarları Sil"), QString(), [this] { ActionFKSilExecute(); });
  ActionIndexSil = act("ActionIndexSil", QStringLiteral("Tüm Indexleri Sil"), QString(), [this] { ActionIndexSilExecute(); });

  auto* root = new QVBoxLayout(GroupBox1);
  GroupBox1->setTitle(QString());

  // The master's source.
  auto* ayarlar = new QGroupBox(QStringLiteral("Ana Yapı"), GroupBox1);
  // eventFilter recognises the box by this object name, so the two strings must stay the same.
  ayarlar->setObjectName(QStringLiteral("GroupBoxAyarlar"));
  ayarlar->installEventFilter(this);
  auto* form = new QFormLayout(ayarlar);
  rbScriptInternal = new QRadioButton(QStringLiteral("Internal Script"), ayarlar);
  rbScriptInternal->setObjectName(QStringLiteral("rbScriptInternal"));
  rbScript = new QRadioButton(QStringLiteral("Script File"), ayarlar);
  rbScript->setObjectName(QStringLiteral("rbScript"));
  rbConnection = new QRadioButton(QStringLiteral("DB Connection"), ayarlar);
  rbConnection->setObjectName(QStringLiteral("rbConnection"));
  auto* kaynak = new QButtonGroup(this);
  auto* kaynakSatiri = new QHBoxLayout;
  for (QRadioButton* rb : {rbScriptInternal, rbScript, rbConnection}) {
    kaynak->addButton(rb);
    kaynakSatiri->addWidget(rb);
    // A change of source fires this twice, once for the button going off and once for the one
    // going on. That does no harm, as the slot only sets states from the buttons.
    connect(rb, &QRadioButton::toggled, this, [this] { KaynakDegisti(); });
  }
  kaynakSatiri->addStretch(1);
  form->addRow(QStringLiteral("Kaynak:"), kaynakSatiri);
  auto edit = [ayarlar](const char* name) {
    auto* e = new QLineEdit(ayarlar);
    e->setObjectName(QLatin1String(name));
    return e;
  };
  EditScriptFileName = edit("EditScriptFileName");
  m_dosyaSatiri = PickerRow(EditScriptFileName, [](const QString&) {
    return Prompter().OpenFileName(QStringLiteral("Script dosyası"),
                                   QStringLiteral("SQL betiği (*.sql);;Metin dosyası (*.txt);;"
                                                  "Tüm dosyalar (*.*)"));
  });
  form->addRow(QStringLiteral("Script dosyası:"), m_dosyaSatiri);
  EditMasterHost = edit("EditMasterHost");
  EditMasterUser = edit("EditMasterUser");
  EditMasterPassword = edit("EditMasterPassword");
  EditMasterPassword->setEchoMode(QLineEdit::Password);
  EditMasterDBName = edit("EditMasterDBName");
  form->addRow(QStringLiteral("Sunucu:"), EditMasterHost);
  form->addRow(QStringLiteral("Kullanıcı:"), EditMasterUser);
  form->addRow(QStringLiteral("Şifre:"), EditMasterPassword);
  form->addRow(QStringLiteral("Veritabanı:"), EditMasterDBName);
  // The master server's settings are the installation's own, as the boxes show them.
  EditMasterHost->setText(CurrentParam.DB_Host);
  EditMasterUser->setText(CurrentParam.DB_User);
  EditMasterPassword->setText(CurrentParam.DB_Password);
  EditMasterDBName->setText(QStringLiteral("TIBROVA"));

  auto* butonlar = new QHBoxLayout;
  butonlar->addWidget(ActionButton(ActionExtract, GroupBox1));
  butonlar->addWidget(ActionButton(ActionApply, GroupBox1));
  butonlar->addStretch(1);

  auto* ust = new QHBoxLayout;
  ust->addWidget(ayarlar, 1);
  auto* sag = new QVBoxLayout;
  sag->addLayout(butonlar);
  sag->addStretch(1);
  ust->addLayout(sag);
  root->addLayout(ust);

  QFont mono(QStringLiteral("Monospace"));
  mono.setStyleHint(QFont::TypeWriter);
  // Wrapping is off so that long SQL statements keep their own lines.
  auto memo = [&](const char* name, bool readOnly) {
    auto* m = new QPlainTextEdit(GroupBox1);
    m->setObjectName(QLatin1String(name));
    m->setReadOnly(readOnly);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setFont(mono);
    return m;
  };
  MemoLog = memo("MemoLog", true);
  MemoResult = memo("MemoResult", true);
  // Read, never typed into, but chosen from with the keys as well: the selection is what
  // "Çalıştır" runs.
  for (QPlainTextEdit* m : {MemoLog, MemoResult})
    m->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Unlike the log and the result this one can be edited, and what it holds when the read starts
  // is what serves as the internal script.
  MemoMasterScript = memo("MemoMasterScript", false);
  MemoMasterScript->setVisible(false);
  // Holds the text of the last selection run by ActionRunSQLExecute; it is not shown.
  MemoSql = memo("MemoSql", false);
  MemoSql->setVisible(false);
  // Without the main window's copy the program's own script is the master.
  MemoMasterScript->setPlainText(MemoDBScript());

  PopupMenuResult = new QMenu(this);
  PopupMenuResult->setObjectName(QStringLiteral("PopupMenuResult"));
  PopupMenuResult->addAction(ActionRunSQL);
  PopupMenuResult->addSeparator();
  for (QAction* a : {ActionVWSil, ActionUDFSil, ActionFKSil, ActionIndexSil})
    PopupMenuResult->addAction(a);
  // Without this policy Qt does not send customContextMenuRequested and the memo would show its
  // standard menu. For a scrolling widget the position comes in viewport coordinates, hence the
  // mapping through the viewport.
  MemoResult->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(MemoResult, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenuResult->exec(MemoResult->viewport()->mapToGlobal(p)); });

  auto* sonuc = new QSplitter(Qt::Horizontal, GroupBox1);
  sonuc->setObjectName(QStringLiteral("Splitter1"));
  sonuc->addWidget(MemoLog);
  sonuc->addWidget(MemoResult);
  sonuc->addWidget(MemoMasterScript);
  sonuc->setStretchFactor(0, 1);
  sonuc->setStretchFactor(1, 1);

  // Made without a parent; the splitter becomes its owner when it is added below.
  GroupBoxDikkat = new QGroupBox(QStringLiteral("  *** DİKKAT ***"));
  GroupBoxDikkat->setObjectName(QStringLiteral("GroupBoxDikkat"));
  auto* dikkat = new QLabel(QStringLiteral("DİKKAT: Bu işlem yerel veritabanınızı güncelleştirmeye yarar. Bu işlemden önce mutlaka "
                                           "YEDEK ALINIZ. Yedek alınmaması sonucu oluşacak veri kayıplarından Korvando sorumlu "
                                           "değildir."),
                            GroupBoxDikkat);
  dikkat->setWordWrap(true);
  dikkat->setStyleSheet(QStringLiteral("color: maroon; font-weight: bold;"));
  (new QVBoxLayout(GroupBoxDikkat))->addWidget(dikkat);
  // Collapsing the splitter above the warning hides it.
  SplitterDikkat = new QSplitter(Qt::Vertical, GroupBox1);
  SplitterDikkat->setObjectName(QStringLiteral("SplitterDikkat"));
  SplitterDikkat->addWidget(sonuc);
  SplitterDikkat->addWidget(GroupBoxDikkat);
  GroupBoxDikkat->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  SplitterDikkat->setStretchFactor(0, 1);
  SplitterDikkat->setStretchFactor(1, 0);
  // The results cannot be dragged away, while the warning under them can.
  SplitterDikkat->setCollapsible(0, false);
  root->addWidget(SplitterDikkat, 1);
  root->addWidget(MemoSql);

  // Comes last because it fires KaynakDegisti, which needs the file row and the master boxes built
  // above.
  rbScriptInternal->setChecked(true);
  KaynakDegisti();
}

TFormDBGuncelleF::~TFormDBGuncelleF() = default;

// Sees the events of the settings box, where the constructor installed it. The double click is
// swallowed once handled; everything else goes on to the base class.
bool TFormDBGuncelleF::eventFilter(QObject* o, QEvent* e)
{
  // Shift and a double click on the settings show or hide the master script.
  if (e->type() == QEvent::MouseButtonDblClick && o->objectName() == QLatin1String("GroupBoxAyarlar") &&
      (static_cast<QMouseEvent*>(e)->modifiers() & Qt::ShiftModifier)) {
    MemoMasterScript->setVisible(!MemoMasterScript->isVisible());
    return true;
  }
  return TFormQueryF::eventFilter(o, e);
}

// Enables the inputs of the chosen source and greys out the rest. With the internal script chosen,
// both the file row and the four connection boxes are off.
void TFormDBGuncelleF::KaynakDegisti()
{
  // The row may hold layout items that are not widgets, for which widget() is null; those are
  // skipped.
  for (int i = 0; i < m_dosyaSatiri->count(); ++i)
    if (QWidget* w = m_dosyaSatiri->itemAt(i)->widget())
      w->setEnabled(rbScript->isChecked());
  for (QLineEdit* e : {EditMasterHost, EditMasterUser, EditMasterPassword, EditMasterDBName})
    e->setEnabled(rbConnection->isChecked());
}

void TFormDBGuncelleF::Log(const QString& line) { MemoLog->appendPlainText(line); }

// Opens the private session on first use and hands back the same one afterwards. When the
// application's connection string has changed since, the session is closed and reopened, so the
// upgrade cannot go to a database the application has left. Raises EKorError when there is no data
// module.
TKorConnection& TFormDBGuncelleF::Oturum()
{
  // A session of its own: the master script's scratch schema and the upgrade's
  // transaction never touch the screens' connection.
  if (!DM)
    throw EKorError(QStringLiteral("Veritabanı bağlantısı yok."));
  const QString cs = DM->AppConnection.ConnectionString();
  if (!m_cnn)
    m_cnn = std::make_unique<TKorConnection>(QStringLiteral("dbguncelle"));
  if (!m_cnn->Connected() || m_cnn->ConnectionString() != cs) {
    m_cnn->Close();
    m_cnn->SetConnectionString(cs);
    m_cnn->Open();
  }
  return *m_cnn;
}

// Turns a script into a structure by letting the server build it: the script runs in an empty
// scratch schema, the catalog is read, and the work is rolled back. Whatever schema bears the name
// GeciciSema in the application's database is dropped with all its contents on the way, so that
// name must never be used for real data.
TDBYapi TFormDBGuncelleF::GeciciSemadanOku(const QString& script)
{
  TKorConnection& cnn = Oturum();
  const QString sema = DBAdi(GeciciSema);
  // Looks the schema up first, because a plain DROP SCHEMA fails when there is none.
  const auto birak = [&] {
    if (cnn.Scalar(QStringLiteral("SELECT count(*) FROM pg_namespace WHERE nspname = ?"), {GeciciSema}).toInt() > 0)
      cnn.Exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(sema));
  };
  // Left over by a run that did not finish.
  birak();
  TDBYapi y;
  // PostgreSQL keeps structure changes inside a transaction, so the rollback below removes the
  // schema and all the script made in it.
  cnn.Exec(QStringLiteral("BEGIN"));
  try {
    cnn.Exec(QStringLiteral("CREATE SCHEMA %1").arg(sema));
    // The script's unqualified names are created in the scratch schema instead of public. LOCAL
    // ends the setting with the transaction, so the session's own search path returns by itself.
    cnn.Exec(QStringLiteral("SET LOCAL search_path TO %1").arg(sema));
    RunDBScript(cnn, script);
    y = DBYapiOku(cnn, GeciciSema);
  } catch (...) {
    // A failing rollback is swallowed so that the first error, the one that explains the failure,
    // reaches the caller.
    try {
      cnn.Exec(QStringLiteral("ROLLBACK"));
    } catch (const EKorError&) {
    }
    throw;
  }
  // Rolled back after success too: the structure is already in memory and nothing in the database
  // is meant to stay.
  cnn.Exec(QStringLiteral("ROLLBACK"));
  // The rollback is enough unless the script ended the transaction itself, for instance with a
  // COMMIT of its own; then the schema is still there and is dropped here.
  birak();
  return y;
}

// Where the master database is reached. A data link file in the program's folder wins over the
// boxes; the boxes count only when there is none.
TConnectionValues TFormDBGuncelleF::MasterBaglantisi() const
{
  const QString udl = FindFileIgnoringCase(CurrentParam.ProgDir, kMasterUdl);
  if (!udl.isEmpty())
    return ReadConnectionFile(udl);
  TConnectionValues v;
  v.ServerType = QStringLiteral("PostgreSQL");
  v.Host = EditMasterHost->text().trimmed();
  v.Database = EditMasterDBName->text().trimmed();
  // "WINDOWS" as the password: the server's own authentication.
  if (EditMasterPassword->text().compare(QLatin1String("WINDOWS"), Qt::CaseInsensitive) == 0) {
    // User and password stay unset in this case, so the text WINDOWS is never sent as a password.
    v.AuthType = 0;
  } else {
    v.User = EditMasterUser->text().trimmed();
    v.Password = EditMasterPassword->text();
  }
  return v;
}

// Step one: reads the target's public schema, then the master from the chosen source, and compares
// them. Returns true once both the master was read and the comparison was run. Each early return
// leaves the apply action off, since it is disabled at the top and enabled only at the very end.
bool TFormDBGuncelleF::ActionExtractExecute()
{
  for (QAction* a : {ActionExtract, ActionCompare, ActionApply})
    a->setEnabled(false);
  // Turns the read action back on at each way out, the early returns and exceptions included. The
  // other two actions are left to the code below.
  struct TSonunda {
    QAction* a;
    ~TSonunda() { a->setEnabled(true); }
  } sonunda{ActionExtract};
  TKorBeklemeImleci bekle;
  // Old results go before anything can fail, so that a failed read does not leave an earlier
  // comparison ready to be applied.
  m_master = {};
  m_target = {};
  m_fark = {};
  MemoResult->clear();

  try {
    Oturum();
    Log(QStringLiteral("Database: Target opened."));
    m_target = DBYapiOku(Oturum(), QStringLiteral("public"));
    Log(QStringLiteral("Hedef okundu: ") + Ozet(m_target));
  } catch (const EKorError& e) {
    Prompter().Error(KorAdminMessage(e));
    Log(QStringLiteral("Error: ") + KorAdminMessage(e));
  }

  if (rbConnection->isChecked()) {
    // Lives only for this read; what is kept of the master is the structure, not the connection.
    TKorConnection master(QStringLiteral("dbguncelle_master"));
    try {
      master.ConnectionTimeout = 5;
      master.SetConnectionString(ConnectStringOf(MasterBaglantisi()));
      master.Open();
    } catch (const EKorError& e) {
      Prompter().Error(KorAdminMessage(e));
      Log(QStringLiteral("Hata: ") + KorAdminMessage(e));
      master.Close();
      return false;
    }
    Log(QStringLiteral("Veritabanı: Ana veritabanı açıldı."));
    try {
      m_master = DBYapiOku(master, QStringLiteral("public"));
    } catch (const EKorError& e) {
      Prompter().Error(KorAdminMessage(e));
      Log(QStringLiteral("Hata: ") + KorAdminMessage(e));
      return false;
    }
    master.Close();
  } else {
    QString script;
    if (rbScript->isChecked()) {
      QFile f(EditScriptFileName->text().trimmed());
      if (!f.open(QIODevice::ReadOnly)) {
        const QString m = QStringLiteral("%1 dosyası okunamadı: %2").arg(f.fileName(), f.errorString());
        Prompter().Error(m);
        Log(QStringLiteral("Hata: ") + m);
        return false;
      }
      // The file is taken as UTF-8. Text in another encoding would lose its non-ASCII letters,
      // also in object names and default values.
      script = QString::fromUtf8(f.readAll());
    } else {
      script = MemoMasterScript->toPlainText();
    }
    try {
      m_master = GeciciSemadanOku(script);
    } catch (const EKorError& e) {
      Prompter().Error(KorAdminMessage(e));
      Log(QStringLiteral("Hata: ") + KorAdminMessage(e));
      return false;
    }
  }

  // A script or database can be read without an error and still hold next to nothing. Three
  // tables, for example, stop here, before a comparison could be made from them.
  if (m_master.Tablolar.size() < kEnAzTablo) {
    Prompter().Error(QStringLiteral("DB yapısı ana veritabanından okunamadı!"));
    Log(QStringLiteral("< DB yapısı ana veritabanından okunamadı! >"));
    return false;
  }
  Log(QStringLiteral("Ana yapı okundu: ") + Ozet(m_master));
  Log(QStringLiteral("< Okuma tamamlandı. >"));
  ActionCompareExecute();
  // The memo alone is not enough: a failed comparison writes its error there, but also empties
  // m_fark, and it is the Bos() test that then keeps the apply action off.
  ActionApply->setEnabled(!MemoResult->toPlainText().trimmed().isEmpty() && !m_fark.Bos());
  return true;
}

// Fills m_fark from the two structures in memory and shows its commands as one script. The
// database is asked only through the callback; the structures themselves are not read again.
void TFormDBGuncelleF::ActionCompareExecute()
{
  MemoResult->clear();
  ActionCompare->setEnabled(false);
  try {
    const QString sema = DBAdi(m_target.Sema) + QLatin1Char('.');
    // Tells the comparison whether a column of the target holds a NULL now. For table t and column
    // c it asks whether a row of public.t has c IS NULL, and EXISTS lets the server stop at the
    // first such row.
    m_fark = DBYapiKarsilastir(m_master, m_target, [this, sema](const QString& t, const QString& c) {
      return Oturum()
          .Scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1%2 WHERE %3 IS NULL)").arg(sema, DBAdi(t), DBAdi(c)))
          .toBool();
    });
    MemoResult->setPlainText(m_fark.Script());
    for (const QString& n : m_fark.Notlar)
      Log(n);
    Log(QStringLiteral("%1 değişiklik komutu üretildi.").arg(m_fark.Komutlar.size()));
  } catch (const EKorError& e) {
    // A half-made difference must not be applied, so it is emptied; the memo then shows the error
    // in its place.
    m_fark = {};
    Prompter().Error(KorAdminMessage(e));
    MemoResult->appendPlainText(QStringLiteral("Hata: ") + KorAdminMessage(e));
  }
  Log(QStringLiteral("< Karşılaştırma tamamlandı. >"));
  ActionCompare->setEnabled(true);
}

// Step two: runs the commands of m_fark on the private session in one transaction, then refreshes
// what depends on the structure. Returns false without touching the database when the master is
// too small or there is nothing to change.
bool TFormDBGuncelleF::ActionApplyExecute()
{
  if (YenidenBasildi() || m_master.Tablolar.size() < kEnAzTablo || m_fark.Bos())
    return false;
  TKorBeklemeImleci bekle;
  // Works on a copy, as the progress messages let events through while the loop runs.
  const QStringList komutlar = m_fark.Komutlar;
  // The number of the command being run, counted from 1; 0 means that no single command is to
  // blame. The error text below depends on it.
  int no = 0;
  // Stopped between two commands, the transaction is rolled back whole; once committed, the
  // steps after it run to their end.
  bool durdur = false;
  // Keeps a callback that writes to durdur, so it must be declared after the flag and thus
  // destroyed before it.
  TTopluIslem toplu(
      this, [&durdur] { durdur = true; }, ActionApply);
  toplu.KendiSoyler();
  try {
    TKorConnection& cnn = Oturum();
    // All or nothing: the server keeps structure changes inside the transaction too.
    cnn.Exec(QStringLiteral("BEGIN"));
    try {
      for (const QString& k : komutlar) {
        // Raised before the command runs, so a failure names the right one: if the third of 12
        // fails, no is 3 and the message quotes komutlar[2].
        ++no;
        ShowProgressMessage(QStringLiteral("Güncelleniyor (%1 / %2)").arg(no).arg(komutlar.size()));
        // Checked after the progress message, since a stop can arrive while that message lets
        // events through.
        if (durdur)
          throw EKorDurduruldu();
        cnn.Exec(k);
      }
      // From here on a failure is not one command's, so it is reported with its own message only,
      // without a command number.
      no = 0;
      cnn.Exec(QStringLiteral("COMMIT"));
      // The new key sequences become their keys' defaults, as on every connection.
      KorSyncKeySequences(cnn);
    } catch (const EKorError&) {
      // The first error matters more than a rollback that fails as well, for instance on a lost
      // connection.
      try {
        cnn.Exec(QStringLiteral("ROLLBACK"));
      } catch (const EKorError&) {
      }
      throw;
    }
  } catch (const EKorDurduruldu&) {
    HideProgressMessage();
    const QString m = QStringLiteral("İşlem durduruldu! Güncelleme geri alındı, veritabanında hiçbir değişiklik yapılmadı.");
    Log(m);
    Prompter().Info(m);
    return false;
  } catch (const EKorError& e) {
    HideProgressMessage();
    const QString m = no > 0 ? QStringLiteral("Güncelleme geri alındı, veritabanında hiçbir değişiklik yapılmadı.\n\n"
                                              "%1. komut çalıştırılamadı:\n%2\n\nSunucu mesajı: %3")
                                   .arg(no)
                                   .arg(komutlar[no - 1], e.Message())
                             : e.Message();
    Log(QStringLiteral("Hata: ") + m);
    Prompter().Error(m);
    return false;
  }
  Log(QStringLiteral("< Güncelleme uygulandı: %1 komut. >").arg(komutlar.size()));
  // The changes went through the private session, so the application's connection has to be told
  // to drop what it remembers of the tables.
  DM->AppConnection.ForgetTableInfo();
  ShowProgressMessage(QStringLiteral("Güncelleme sonrası işlemler uygulanıyor."));
  // New tables and columns get the typed conditions' reading grants; credentials stay out.
  try {
    // The upgrade is already committed here, so a failure of this step is logged and does not turn
    // the result into false.
    if (const QString notice = KorKosulRoluKur(Oturum()); !notice.isEmpty())
      Log(notice);
  } catch (const EKorError& e) {
    Log(QStringLiteral("Özel koşul okuma rolü güncellenemedi: ") + KorAdminMessage(e));
  }
  ShowProgressMessage(QStringLiteral("Güncelleme sonrası işlemler sona erdi."), 1000);
  HideProgressMessage();
  // The commands have been run; with the difference empty another press returns at the top until a
  // new read is made.
  m_fark = {};
  ActionApply->setEnabled(false);
  return true;
}

// Runs the part of the result memo that is selected, statement by statement, on the application's
// connection. There is no transaction around them: a statement that fails leaves the earlier ones
// in place.
void TFormDBGuncelleF::ActionRunSQLExecute()
{
  const QTextCursor c = MemoResult->textCursor();
  if (!c.hasSelection()) {
    Prompter().Info(QStringLiteral("Bu işlem için çalıştırılacak SQL kodunu seçmelisiniz.\r"));
    return;
  }
  QString secili = c.selectedText();
  // QTextCursor gives paragraph breaks as U+2029, which SQL does not take as a line end. Left as
  // it is, a "--" comment would swallow the lines after it.
  secili.replace(QChar(0x2029), QLatin1Char('\n'));
  if (YenidenBasildi())
    return;
  MemoSql->setPlainText(secili);
  const QStringList komutlar = SplitSqlScript(secili);
  // Stopped between two statements: those run stay run.
  bool durdur = false;
  TTopluIslem toplu(
      this, [&durdur] { durdur = true; }, ActionRunSQL);
  toplu.Birim(QStringLiteral("komut çalıştırıldı"));
  // Counts the statements begun. At the third of three, the guard is told 2 of 3 while the message
  // shows 3.
  int no = 0;
  for (const QString& s : komutlar) {
    toplu.Ilerleme(no, int(komutlar.size()));
    // The message lets events through: a stop asked there comes before the statement.
    ShowProgressMessage(QStringLiteral("SQL komutu çalıştırılıyor! (") + QString::number(no + 1) + QStringLiteral(") "));
    if (durdur)
      break;
    ++no;
    Log(QLatin1Char('"') + s + QStringLiteral("\" çalıştırıyor. "));
    try {
      QSqlQuery q = DM->AppConnection.Exec(s);
      // The driver reads rows one by one: a query's rows are counted as they come.
      int n = q.isSelect() ? 0 : q.numRowsAffected();
      if (q.isSelect())
        while (q.next())
          ++n;
      q.finish();
      Log(QString::number(n) + QStringLiteral(" kayıt işlem gördü! "));
      HideProgressMessage();
      Prompter().Info(QString::number(n) + QStringLiteral(" kayıt işlem gördü!"));
    } catch (const EKorError& e) {
      // An error does not end the loop: once the message is closed, the next statement is run.
      HideProgressMessage();
      Log(QStringLiteral("Hata: ") + KorAdminMessage(e));
      Prompter().Error(KorAdminMessage(e));
    }
  }
  // The selection may have changed tables, also when it was stopped or partly failed.
  DM->AppConnection.ForgetTableInfo();
  HideProgressMessage();
}

// The schema that unqualified names resolve to first on the application's connection. The bulk
// drops work in this one, whereas the upgrade reads and compares public.
QString TFormDBGuncelleF::CalisanSema()
{
  return DM->AppConnection.Scalar(QStringLiteral("SELECT current_schema()")).toString();
}

// The common course of the four bulk drops: ask, list the objects, then run each one's command.
// The callers supply the texts and a function that returns name and command pairs. Returns true
// when the loop reached its end, which includes runs where the user chose to go on after errors.
bool TFormDBGuncelleF::TumunuSil(QAction* Baslatan, const TSilme& s, const std::function<QList<TNesne>()>& nesneler)
{
  if (YenidenBasildi() || !Prompter().Confirm(s.Soru))
    return false;
  // Each object is dropped on its own: a stop keeps those dropped.
  bool durdur = false;
  TTopluIslem toplu(
      this, [&durdur] { durdur = true; }, Baslatan);
  toplu.Birim(QStringLiteral("nesne silindi"));
  ShowProgressMessage(s.Ilerleme);
  MemoResult->clear();
  MemoResult->appendPlainText(s.IlkSatir);
  QList<TNesne> liste;
  try {
    // The list is complete before the first drop, so the total for the progress is known and the
    // catalog is not read while it changes.
    liste = nesneler();
  } catch (const EKorError& e) {
    HideProgressMessage();
    Prompter().Error(KorAdminMessage(e));
    return false;
  }
  MemoResult->appendPlainText(QString::number(liste.size()) + s.SayiSatiri);
  // Counts only drops that worked, so after a failure the progress stays behind the position in
  // the list.
  int silinen = 0;
  for (const TNesne& n : liste) {
    toplu.Ilerleme(silinen, int(liste.size()));
    ShowProgressMessage(s.Ilerleme2 + n.Ad);
    if (durdur) {
      DM->AppConnection.ForgetTableInfo();
      HideProgressMessage();
      MemoResult->appendPlainText(toplu.DurdurulduMetni());
      return false;  // the guard tells it
    }
    // Written before the command runs, so that an error line follows the command it belongs to.
    MemoResult->appendPlainText(n.Komut);
    try {
      DM->AppConnection.Exec(n.Komut);
      ++silinen;
    } catch (const EKorError& e) {
      // A refused drop is the user's decision: yes goes on with the next object, no ends the run.
      // What was dropped before stays dropped in both cases.
      MemoResult->appendPlainText(QStringLiteral("HATA OLUŞTU: ") + KorAdminMessage(e));
      HideProgressMessage();
      if (!Prompter().Confirm(QStringLiteral("HATA OLUŞTU: ") + KorAdminMessage(e) +
                              QStringLiteral("\n\nDiğer işlemlere devam edilsin mi?")))
        return false;
    }
  }
  DM->AppConnection.ForgetTableInfo();
  HideProgressMessage();
  MemoResult->appendPlainText(QStringLiteral("İşlem sona erdi."));
  Prompter().Info(QStringLiteral("İşlem sona erdi."));
  return true;
}

// Lists the views in the reverse of their dependency order. If b reads a, the order is a, b and
// the drops run b, a. The commands carry no CASCADE, so PostgreSQL would refuse to drop a while b
// still reads it.
bool TFormDBGuncelleF::ActionVWSilExecute()
{
  return TumunuSil(ActionVWSil, {QStringLiteral("Görünümler silinecektir. Devam edilsin mi?"), QStringLiteral("Görünümler siliniyor..."), QStringLiteral("Görünümler siliniyor: "), QStringLiteral(" adet görünüm okundu."), QStringLiteral("Görünümler siliniyor...")},
                   [this] {
                     const QString sema = CalisanSema();
                     const TDBYapi y = DBYapiOku(DM->AppConnection, sema);
                     // The views that read others go first.
                     const QStringList sira = DBGorunumSirasi(y);
                     QList<TNesne> r;
                     for (auto it = sira.crbegin(); it != sira.crend(); ++it)
                       r << TNesne{*it, QStringLiteral("DROP VIEW %1.%2").arg(DBAdi(sema), DBAdi(*it))};
                     return r;
                   });
}

// The argument list is part of each command because PostgreSQL tells functions of one name apart
// by their argument types.
bool TFormDBGuncelleF::ActionUDFSilExecute()
{
  return TumunuSil(ActionUDFSil, {QStringLiteral("UDF'ler silinecektir. Devam edilsin mi?"), QStringLiteral("UDF'ler siliniyor..."), QStringLiteral("UDF'ler siliniyor: "), QStringLiteral(" adet UDF okundu."), QStringLiteral("UDF'ler siliniyor")},
                   [this] {
                     const QString sema = CalisanSema();
                     QList<TNesne> r;
                     // Walking a data member of the returned structure keeps the temporary alive
                     // for the whole loop; a getter returning a reference would not.
                     for (const TDBFonksiyon& f : DBYapiOku(DM->AppConnection, sema).Fonksiyonlar)
                       r << TNesne{f.Anahtar, QStringLiteral("DROP FUNCTION %1.%2(%3)").arg(DBAdi(sema), DBAdi(f.Ad), f.Argumanlar)};
                     return r;
                   });
}

// Gathers the constraints of type 'f', foreign keys, over all tables; primary keys, unique and
// check constraints are left alone.
bool TFormDBGuncelleF::ActionFKSilExecute()
{
  return TumunuSil(ActionFKSil, {QStringLiteral("Yabancı anahtarlar silinecektir. Devam edilsin mi?"), QStringLiteral("Yabancı anahtarlar siliniyor..."), QStringLiteral("Yabancı anahtar siliniyor: "), QStringLiteral(" adet yabancı anahtar okundu."), QStringLiteral("Yabancı anahtarlar siliniyor.")},
                   [this] {
                     const QString sema = CalisanSema();
                     QList<TNesne> r;
                     for (const TDBTablo& t : DBYapiOku(DM->AppConnection, sema).Tablolar)
                       for (const TDBKisit& k : t.Kisitlar)
                         if (k.Tur == QLatin1Char('f'))
                           r << TNesne{k.Ad, QStringLiteral("ALTER TABLE %1.%2 DROP CONSTRAINT %3")
                                                 .arg(DBAdi(sema), DBAdi(t.Ad), DBAdi(k.Ad))};
                     return r;
                   });
}

// Primary keys and unique constraints go as well, since their indexes are in the list. PostgreSQL
// refuses to drop a key that a foreign key still refers to, so those end in the error question
// unless the foreign keys were dropped first.
bool TFormDBGuncelleF::ActionIndexSilExecute()
{
  return TumunuSil(ActionIndexSil, {QStringLiteral("İndeksler silinecektir. Devam edilsin mi?"), QStringLiteral("İndeksler siliniyor..."), QStringLiteral("İndeksler siliniyor: "), QStringLiteral(" adet indeks okundu."), QStringLiteral("İndeksler siliniyor")},
                   [this] {
                     // In the query below, the limit on contype matters: a foreign key's conindid
                     // is the index it refers to, so a table referring to itself would otherwise
                     // list its key index a second time under the foreign key's name.
                     const QString sema = CalisanSema();
                     // An index behind a key or a unique constraint goes with its constraint.
                     QSqlQuery q = DM->AppConnection.Exec(QStringLiteral(
                                                              "SELECT c.relname, i.relname, k.conname "
                                                              "  FROM pg_index x "
                                                              "  JOIN pg_class i ON i.oid = x.indexrelid "
                                                              "  JOIN pg_class c ON c.oid = x.indrelid "
                                                              "  JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                              "  LEFT JOIN pg_constraint k ON k.conindid = x.indexrelid AND k.conrelid = c.oid "
                                                              "        AND k.contype IN ('p', 'u', 'x') "
                                                              " WHERE n.nspname = ? AND c.relkind IN ('r', 'p') "
                                                              " ORDER BY c.relname, i.relname"),
                                                          {sema});
                     QList<TNesne> r;
                     while (q.next()) {
                       const QString tablo = DBAdi(sema) + QLatin1Char('.') + DBAdi(q.value(0).toString());
                       // No constraint stands behind the index, so it can be dropped directly;
                       // PostgreSQL rejects DROP INDEX for an index that a constraint needs.
                       if (q.value(2).isNull())
                         r << TNesne{q.value(1).toString(),
                                     QStringLiteral("DROP INDEX %1.%2").arg(DBAdi(sema), DBAdi(q.value(1).toString()))};
                       else
                         r << TNesne{q.value(1).toString(), QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2")
                                                                .arg(tablo, DBAdi(q.value(2).toString()))};
                     }
                     return r;
                   });
}
