/*
 * Lets the user set up the database connection, try it, create a database empty or from a backup,
 * and save or load the settings as an INI or a data link file. The boxes are the single source:
 * Values reads them, ConnectStringOf makes the connection string, and ConnectTo moves the one
 * shared connection m_cnn to the database a step needs. Failures travel as EKorError up to
 * Guarded, which shows the message and gives false. m_listFilled remembers whether the database
 * list still fits the server and login in the boxes.
 */
#include "CnnSetADO.h"

#include "AdminWidgets.h"

#include "ConnectionSettings.h"
#include "CurrentParam.h"
#include "DBScript.h"
#include "IniFile.h"
#include "KorConnection.h"
#include "KorCrypt.h"
#include "KorError.h"
#include "KorGirdi.h"
#include "KorPrompter.h"
#include "KorSahipDosya.h"
#include "KorSaltOkunur.h"
#include "PgTools.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QLineEdit>
#include <QStringEncoder>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The section name looked for both when old settings are replaced and when they are loaded.
// SettingsFileText writes its header as a literal of its own, so the two spellings have to stay
// equal.
const QString kSection = QStringLiteral("Connection");
const QString kDefaultDB = QStringLiteral("TIBROVA");
const QString kDefaultUser = QStringLiteral("postgres");

// A combo box that asks for its list the moment it opens.
class TLazyCombo : public QComboBox {
public:
  using QComboBox::QComboBox;
  // Runs before the base class opens the list, so entries added by it are already in the popup. An
  // empty function is skipped.
  std::function<void()> BeforePopup;
  void showPopup() override
  {
    if (BeforePopup)
      BeforePopup();
    QComboBox::showPopup();
  }
};

// The database name as an identifier: in double quotes, a double quote inside doubled, so
// the server keeps it exactly as typed (an unquoted name would be folded to lower case).
QString QuotedIdentifier(const QString& name)
{
  // Quotes inside are doubled before the outer pair is added; the other way round the outer quotes
  // would be doubled too. For example my"db becomes "my""db".
  QString s = name;
  s.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + s + QLatin1Char('"');
}

// Both files hold the database's login: written whole or not at all, readable by the owner
// alone from the first byte (the settings file's encryption only hides the values from the
// eye unless the centre set a pass phrase of its own).
void WriteFileWhole(const QString& fileName, const QByteArray& bytes)
{
  // The writer reports failure by its result and a text; it is turned into an exception here so
  // that Guarded can show it.
  QString error;
  if (!KorSahipDosyasiYaz(fileName, bytes, &error))
    throw EKorError(error);
}

// Which server a session takes: as chosen, or the one that takes writes when several are
// named, written out so that a file read elsewhere says it too.
QString SessionAttrs(const TConnectionValues& v)
{
  if (!v.TargetSessionAttrs.isEmpty())
    return v.TargetSessionAttrs;
  // With no choice made, a host text that names two servers gives "read-write", and one that names
  // a single server gives an empty text, for which the callers write no entry at all.
  return KorServerList(v.Host).size() > 1 ? QStringLiteral("read-write") : QString();
}

// The settings file: section Connection as the start-up reads it; the file's other
// sections stay as they were.
QByteArray SettingsFileText(const QString& fileName, const TConnectionValues& v)
{
  // Stays empty when there is no file yet, and the result is then the Connection section alone.
  QString old;
  QStringList kept;
  if (QFileInfo::exists(fileName) && ReadTextFile(fileName, old)) {
    // Starts as false, so lines ahead of the first section header are kept as well.
    bool inConnection = false;
    for (const QString& raw : old.split(QLatin1Char('\n'))) {
      QString line = raw;
      // The text is split at the line feed, so a carriage return may be left at the end. It is cut
      // off because the lines are joined with both characters again below.
      if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
      const QString t = line.trimmed();
      // The flag changes on the header line itself, before the test below, so the old Connection
      // header is dropped along with its values and the next section's header is kept. Case and
      // inner blanks do not matter: "[ connection ]" matches too.
      if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        inConnection = t.mid(1, t.size() - 2).trimmed().compare(kSection, Qt::CaseInsensitive) == 0;
      if (!inConnection)
        kept << line;
    }
    // The line break at the end of the file yields an empty last line. Without this trim the file
    // would grow by a blank line with each save.
    while (!kept.isEmpty() && kept.last().trimmed().isEmpty())
      kept.removeLast();
  }
  // LoadSettings decrypts with the same pass phrase. Host, User, Password and Database are stored
  // encrypted, while AuthType and TargetSessionAttrs are plain; a key that changes sides here has
  // to change there too.
  const QString pass = SettingsPassphrase();
  QStringList lines;
  lines << QStringLiteral("[Connection]") << QStringLiteral("DBServerType=PostgreSQL")
        << QStringLiteral("Host=") + EncryptStringHex(v.Host, pass) << QStringLiteral("AuthType=%1").arg(v.AuthType)
        << QStringLiteral("User=") + EncryptStringHex(v.User, pass)
        << QStringLiteral("Password=") + EncryptStringHex(v.Password, pass)
        << QStringLiteral("Database=") + EncryptStringHex(v.Database, pass);
  if (const QString attrs = SessionAttrs(v); !attrs.isEmpty())
    lines << QStringLiteral("TargetSessionAttrs=") + attrs;
  // The blank line put between the sections counts as part of Connection when the file is read
  // back, so it is dropped and added again instead of piling up.
  if (!kept.isEmpty())
    lines << QString() << kept;
  return (lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8();
}

}  // namespace

void SaveSettingsFileConnection(const QString& fileName, const TConnectionValues& v)
{
  // The new text is complete before the write starts, which matters because SettingsFileText reads
  // the other sections from the very file being replaced.
  WriteFileWhole(fileName, SettingsFileText(fileName, v));
}

QString DataLinkInitString(const TConnectionValues& v)
{
  QString s;
  // With AuthType 0 the server's own authorisation is used, so the user name and password are left
  // out of the text altogether.
  if (v.AuthType == 0)
    s += KorConnectPair(QStringLiteral("Integrated Security"), QStringLiteral("SSPI"));
  else
    s += KorConnectPair(QStringLiteral("Password"), v.Password) + KorConnectPair(QStringLiteral("User ID"), v.User);
  s += KorConnectPair(QStringLiteral("Initial Catalog"), v.Database) + KorConnectPair(QStringLiteral("Data Source"), v.Host);
  if (const QString attrs = SessionAttrs(v); !attrs.isEmpty())
    s += KorConnectPair(QStringLiteral("target_session_attrs"), attrs);
  return s;
}

QByteArray DataLinkFileBytes(const TConnectionValues& v)
{
  const QString text = QStringLiteral("[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n") +
                       DataLinkInitString(v) + QStringLiteral("\r\n");
  // A data link file is UTF-16 little endian text that starts with a byte order mark. The encoder
  // does not add the mark by itself, so it is put in front: the file begins FF FE, then 5B 00 for
  // the "[".
  QStringEncoder enc(QStringEncoder::Utf16LE);
  return QByteArray("\xFF\xFE", 2) + QByteArray(enc(text));
}

TFormCnnSet_ADO::TFormCnnSet_ADO(QWidget* owner) : TFormOrj(owner), m_cnn(std::make_unique<TKorConnection>(QStringLiteral("cnnset")))
{
  setObjectName(QStringLiteral("FormCnnSet_ADO"));
  setWindowTitle(QStringLiteral("Veritabanı Ayarları"));
  m_cnn->ConnectionTimeout = 5;
  CreationScript = MemoDBScript();

  // Makes one action and runs its job through Guarded, because an exception must not leave a slot
  // and enter Qt's event loop. The job is captured by value, as it outlives this constructor. Jobs
  // that use Guarded themselves have already shown their error and return false, so no second
  // message follows.
  auto action = [this](const char* name, const char* caption, const char* hint, std::function<bool()> run) {
    auto* a = new QAction(QString::fromUtf8(caption), this);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(QString::fromUtf8(hint));
    a->setStatusTip(a->toolTip());
    connect(a, &QAction::triggered, this, [this, run] { Guarded(run); });
    addAction(a);
    return a;
  };
  ActionCnnTest = action("ActionCnnTest", "Sunucu Bağlantısı Test", "Sunucu bağlantısını test et", [this] { return CnnTest(true); });
  ActionDBTest = action("ActionDBTest", "Vertitabanı Bağlantısı Test", "Veritabanı bağlantısını test et", [this] { return DBTest(true); });
  ActionCreateDB = action("ActionCreateDB", "Yeni Veritabanı Oluştur", "Yeni veritabanı oluştur", [this] { return CreateDB(); });
  ActionRestore = action("ActionRestore", "Yedekten Veritabanı Oluştur", "Daha önce alınmış bir yedekten veritabanı oluştur",
                         [this] { return Restore(); });
  ActionSaveSettings = action("ActionSaveSettings", "Ayarları Kaydet", "Ayarları kaydet", [this] { return SaveSettings(); });
  ActionLoadSettings = action("ActionLoadSettings", "Aarları Yükle", "Var olan ayar dosyasından önceki ayarları yükle",
                              [this] { return LoadSettings(); });
  ActionQuit = action("ActionQuit", "Kapat", "Çıkış", [this] { close(); return true; });

  // The message stands while the screen is built; nothing else is let through meanwhile.
  TTopluIslem yukleniyor(this, {});
  ShowProgressMessage(QStringLiteral("Ayarlar yükleniyor!"));

  auto* top = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  top->addLayout(left, 1);

  auto* server = new QGroupBox(QStringLiteral("Sunucu bilgileri"), this);
  auto* sf = new QFormLayout(server);
  EditServer = new QComboBox(server);
  EditServer->setObjectName(QStringLiteral("EditServer"));
  EditServer->setEditable(true);
  // No network scan: this computer under both of its names; the saved host joins on load.
  EditServer->addItem(QStringLiteral("localhost"));
  const QString self = QHostInfo::localHostName();
  if (!self.isEmpty() && self != QLatin1String("localhost"))
    EditServer->addItem(self);
  EditServer->setCurrentText(QStringLiteral("localhost"));
  EditServer->setToolTip(SunucuKutusuIpucu());
  sf->addRow(QStringLiteral("Sunucu"), EditServer);
  EditTargetSessionAttrs = BaglanilacakSunucuKutusu(server);
  sf->addRow(QStringLiteral("Bağlanılacak sunucu"), EditTargetSessionAttrs);
  EditAuthType = new QComboBox(server);
  EditAuthType->setObjectName(QStringLiteral("EditAuthType"));
  // The position in the list is the stored AuthType: index 0 is the server's own authorisation,
  // index 1 is user name and password. Values and SetBoxes rely on this order.
  EditAuthType->addItem(QStringLiteral("Sunucunun kendi yetkilendirmesi (kullanıcı ve şifre yok)"));
  EditAuthType->addItem(QStringLiteral("Kullanıcı adı ve şifre ile yetkilendirme"));
  // Set before the change handler is connected, so the handler does not run here. That suits index
  // 1, for which the user and password boxes are enabled, as they are from the start.
  EditAuthType->setCurrentIndex(1);
  sf->addRow(QStringLiteral("Yetkilendirme"), EditAuthType);
  EditUser = new QLineEdit(kDefaultUser, server);
  EditUser->setObjectName(QStringLiteral("EditUser"));
  sf->addRow(QStringLiteral("Kullanıcı adı"), EditUser);
  EditPassword = new QLineEdit(server);
  EditPassword->setObjectName(QStringLiteral("EditPassword"));
  KorSifreKutusu(EditPassword);
  sf->addRow(QStringLiteral("Şifre"), EditPassword);
  // Kept in a variable of its own type as well, since EditDBName is a plain QComboBox pointer and
  // BeforePopup belongs to TLazyCombo.
  auto* dbName = new TLazyCombo(server);
  EditDBName = dbName;
  EditDBName->setObjectName(QStringLiteral("EditDBName"));
  EditDBName->setEditable(true);
  EditDBName->setInsertPolicy(QComboBox::NoInsert);
  EditDBName->setCurrentText(kDefaultDB);
  // The server is asked when the list is first opened, and not again until m_listFilled is reset.
  // A failed attempt leaves the flag false, so the next opening tries once more.
  dbName->BeforePopup = [this] {
    if (!m_listFilled)
      FillDatabaseList();
  };
  sf->addRow(QStringLiteral("Veritabanı adı"), EditDBName);
  left->addWidget(server);

  auto* fresh = new QGroupBox(QStringLiteral("Yeni veritabanı"), this);
  auto* ff = new QFormLayout(fresh);
  EditBackupFile = new QLineEdit(fresh);
  EditBackupFile->setObjectName(QStringLiteral("EditBackupFile"));
  auto* backupRow = PickerRow(EditBackupFile, [](const QString& now) {
    return Prompter().OpenFileName(QStringLiteral("Yedek dosyası"), QStringLiteral("Yedek dosyaları (*.bak *.BAK);;Tüm dosyalar (*)"),
                                   QFileInfo(now).absolutePath());
  });
  ff->addRow(QStringLiteral("Yedek dosyası"), backupRow);
  left->addWidget(fresh);

  auto* keep = new QGroupBox(QStringLiteral("Ayarları sakla"), this);
  auto* kf = new QFormLayout(keep);
  EditUDLFile = new QLineEdit(keep);
  EditUDLFile->setObjectName(QStringLiteral("EditUDLFile"));
  EditUDLFile->setToolTip(QStringLiteral(".INI uzantılı dosya şifreli ayar dosyası olarak, başka uzantılı dosya bağlantı dosyası "
                                         "(UDL) olarak yazılır"));
  auto* udlRow = PickerRow(EditUDLFile, [](const QString& now) {
    return Prompter().SaveFileName(QStringLiteral("Bağlantı ayar dosyası"),
                                   QStringLiteral("Ayar dosyaları (*.ini *.INI);;Bağlantı dosyaları (*.udl *.UDL);;Tüm dosyalar (*)"), now);
  });
  kf->addRow(QStringLiteral("Bağlantı ayar dosyası"), udlRow);
  left->addWidget(keep);
  left->addStretch(1);

  auto* buttons = new QVBoxLayout;
  for (QAction* a : {ActionCnnTest, ActionDBTest, ActionCreateDB, ActionRestore, ActionSaveSettings, ActionLoadSettings})
    buttons->addWidget(ActionButton(a, this, true));
  buttons->addStretch(1);
  buttons->addWidget(ActionButton(ActionQuit, this, true));
  top->addLayout(buttons);

  // The defaults for the database name.
  const QString name = kDefaultDB.toUpper();
  EditDBName->setCurrentText(name);
  // The name is joined straight onto ProgDir, which therefore has to end with a separator.
  EditUDLFile->setText(CurrentParam.ProgDir + name + QStringLiteral(".INI"));
  EditBackupFile->setText(name + QStringLiteral(".bak"));

  // A connection made for another server or login is no longer the right one.
  auto closeConnection = [this] {
    // The database list belongs to the server and login too, so it is marked stale along with the
    // closed connection. A change of the database name needs no handler: ConnectTo sees the
    // different connection string and reconnects. The signals are connected after the defaults are
    // in the boxes, so building the screen does not set this off.
    m_cnn->Close();
    m_listFilled = false;
  };
  connect(EditServer, &QComboBox::currentTextChanged, this, closeConnection);
  connect(EditAuthType, &QComboBox::currentIndexChanged, this, [this, closeConnection](int i) {
    closeConnection();
    EditUser->setEnabled(i != 0);
    EditPassword->setEnabled(i != 0);
  });
  connect(EditUser, &QLineEdit::textChanged, this, closeConnection);
  connect(EditPassword, &QLineEdit::textChanged, this, closeConnection);

  resize(760, 420);
  HideProgressMessage();
}

// Defined here, where TKorConnection is a complete type, because the unique_ptr behind m_cnn needs
// that to delete it.
TFormCnnSet_ADO::~TFormCnnSet_ADO() = default;

bool TFormCnnSet_ADO::Guarded(const std::function<bool()>& f)
{
  // A step that throws skips its own clean-up, so the progress message and the wait cursor are
  // taken away here before the error is shown. Exceptions of types other than EKorError pass
  // through.
  try {
    return f();
  } catch (const EKorError& e) {
    HideProgressMessage();
    QApplication::restoreOverrideCursor();
    Prompter().Error(KorUserMessage(e), QStringLiteral("HATA"));
  }
  return false;
}

QString TFormCnnSet_ADO::DatabaseName() const
{
  return EditDBName->currentText().trimmed();
}

// Reads the boxes into one set of values. The database is a parameter because some steps work on
// "postgres" and not on the database named in the box. No port is set here, as the server box
// takes it as part of the host, in the form server:port.
TConnectionValues TFormCnnSet_ADO::Values(const QString& database) const
{
  TConnectionValues v;
  v.ServerType = QStringLiteral("PostgreSQL");
  v.AuthType = EditAuthType->currentIndex() == 0 ? 0 : 1;
  v.Host = EditServer->currentText().trimmed();
  v.TargetSessionAttrs = EditTargetSessionAttrs->currentText().trimmed();
  v.Database = database;
  v.User = EditUser->text().trimmed();
  // Not trimmed, unlike the other boxes, since a blank at either end may belong to the password.
  v.Password = EditPassword->text();
  return v;
}

void TFormCnnSet_ADO::ConnectTo(const QString& database)
{
  const QString cs = ConnectStringOf(Values(database));
  // An open connection is reused when the string is the same, so CnnTest followed by
  // FillDatabaseList connects once. Any difference closes the old connection before the new string
  // is set and opened.
  if (m_cnn->Connected() && m_cnn->ConnectionString() == cs)
    return;
  m_cnn->Close();
  m_cnn->SetConnectionString(cs);
  m_cnn->Open();
}

bool TFormCnnSet_ADO::CnnTest(bool showMessage)
{
  return Guarded([&] {
    // The server's own database: there is always one to connect to.
    ConnectTo(QStringLiteral("postgres"));
    if (showMessage)
      Prompter().Info(QStringLiteral("Sunucuya başarıyla bağlanıldı!"));
    return true;
  });
}

bool TFormCnnSet_ADO::DBTest(bool showMessage)
{
  return Guarded([&] {
    if (DatabaseName().isEmpty())
      throw EKorError(QStringLiteral("Veritabanı adını yazın."));
    ConnectTo(DatabaseName());
    if (showMessage)
      Prompter().Info(QStringLiteral("Veritabanına başarıyla bağlanıldı!"));
    return true;
  });
}

bool TFormCnnSet_ADO::FillDatabaseList()
{
  return Guarded([&] {
    // clear() would also lose what the user typed. The text is put back after the list is filled,
    // even when the server has no database of that name.
    const QString typed = EditDBName->currentText();
    ConnectTo(QStringLiteral("postgres"));
    QSqlQuery q = m_cnn->Exec(QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate ORDER BY datname"));
    QStringList names;
    while (q.next())
      names << q.value(0).toString();
    EditDBName->clear();
    EditDBName->addItems(names);
    EditDBName->setCurrentText(typed);
    m_listFilled = true;
    return true;
  });
}

// Does not catch its errors: CreateDB and Restore call it inside Guarded and stop when it throws.
// It leaves m_cnn connected to "postgres", not to the new database.
void TFormCnnSet_ADO::CreateDatabase(const QString& name)
{
  if (name.isEmpty())
    throw EKorError(QStringLiteral("Veritabanı adını yazın."));
  // A new database is created from a connection to another one, and "postgres" is the one this
  // screen relies on. PostgreSQL accepts an encoding or locale that differs from the template's
  // when the template is template0, which is why that one is named.
  ConnectTo(QStringLiteral("postgres"));
  // Turkish ordering from the ICU locale; the name goes as an identifier, never as a value.
  m_cnn->Exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LOCALE_PROVIDER icu "
                             "ICU_LOCALE 'tr-TR' LOCALE 'C.UTF-8'")
                  .arg(QuotedIdentifier(name)));
  // The list lacks the new name, so the next opening asks the server again.
  m_listFilled = false;
}

bool TFormCnnSet_ADO::CreateDB()
{
  // Read once, so that the question, the new database and the script run all use the same name.
  const QString name = DatabaseName();
  if (!Prompter().Confirm(QStringLiteral("Veritabanı adı: %1\n\nYukarıda ayarları belirtilen veritabanı sunucuda oluşturulacaktır! "
                                         "Onaylıyor musunuz?")
                              .arg(name)))
    return false;
  if (!Guarded([&] {
        CreateDatabase(name);
        return true;
      }))
    return false;
  Prompter().Info(QStringLiteral("Veritabanı başarıyla oluşturuldu!"));
  // Asks a question of its own. Its result is not looked at, because the database exists by now
  // and the tables can follow whether or not the settings were saved.
  SaveSettings();
  // A script without a line break counts as no script: one line has 0 breaks and is skipped, two
  // lines have 1 and go on. This and a refusal below still give true, since the database itself
  // was made.
  if (CreationScript.count(QLatin1Char('\n')) < 1)
    return true;
  if (!Prompter().Confirm(QStringLiteral("Veritabanı tabloları oluşturulacaktır! Onaylıyor musunuz?")))
    return true;
  return RunCreationScript(name);
}

bool TFormCnnSet_ADO::RunCreationScript(const QString& name)
{
  // The tables come whole: a close waits for the script's end.
  TTopluIslem olusturma(this, {});
  return Guarded([&] {
    // The script runs on the new database, not on the one the screen was on.
    ConnectTo(name);
    const TDBScriptRun run = RunDBScript(
        *m_cnn, CreationScript,
        [this](const EDBScriptError& e) {
          // The progress message is taken down before the question is asked; the next step's
          // progress call brings it back.
          HideProgressMessage();
          return Prompter().AbortIgnore(QStringLiteral("HATA OLUŞU:\nKOMUT: \"%1\"\nHATA MESAJI: \"%2\"")
                                            .arg(e.BatchText().trimmed(), e.ServerMessage()));
        },
        [this](int i, int n) {
          ShowProgressMessage(QStringLiteral("Veritabanı tabloları oluşturuluyor (%1 / %2)").arg(i).arg(n));
        });
    HideProgressMessage();
    // The user chose to abort after seeing the error, so no further message is shown.
    if (run.Aborted)
      return false;
    Prompter().Info(QStringLiteral("Veritabanı tabloları oluşturuldu. İşlem sona erdi."));
    if (!run.RoleNotice.isEmpty())
      Prompter().Warning(run.RoleNotice);
    return true;
  });
}

bool TFormCnnSet_ADO::Restore()
{
  if (YenidenBasildi())  // the second press stops the running restore
    return false;
  const QString name = DatabaseName();
  const QString file = EditBackupFile->text().trimmed();
  if (!Prompter().Confirm(QStringLiteral("Veritabanı adı: %1\nYedek dosyası: %2\n\nYukarıda ayarları belirtilen veritabanı "
                                         "sunucuda oluşturulacaktır! Onaylıyor musunuz?")
                              .arg(name, file)))
    return false;
  // While it runs the screen takes no press but the action's own, which stops it; closing it
  // stops it too. A stopped restore leaves nothing behind (one transaction, the new database
  // dropped again).
  bool durdur = false;
  TTopluIslem islem(
      this, [&durdur] { durdur = true; }, ActionRestore);
  islem.KendiSoyler();
  return Guarded([&] {
    // Checked before the database is created, so a mistyped file name does not leave an empty
    // database on the server.
    if (!QFileInfo(file).isFile())
      throw EKorError(QStringLiteral("Yedek dosyası bulunamadı: %1").arg(file));
    // PostgreSQL refuses a name that already exists, and the exception then leaves this block at
    // once. The DROP further down is thus reached just for a database that this call has created
    // itself.
    CreateDatabase(name);
    const TConnectParams target = TConnectParams::Parse(ConnectStringOf(Values(name)));
    ShowProgressMessage(QStringLiteral("Veritabanı yedekten oluşturuluyor!"));
    TKorRunResult r;
    {
      // One transaction: a refused step leaves nothing half restored.
      r = RunPgProgram(
          QStringLiteral("pg_restore"),
          {QStringLiteral("--verbose"), QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"),
           QStringLiteral("--single-transaction"), QStringLiteral("--dbname=") + PgConnInfo(target), file},
          target,
          [this](const QString& line) {
            // The lines come from --verbose; 80 characters are enough to show progress without
            // stretching the message.
            ShowProgressMessage(QStringLiteral("Veritabanı yedekten oluşturuluyor!\n") + line.left(80));
          },
          -1, [&durdur] { return durdur; }, [this] { OlaylariIsle(); });
    }
    HideProgressMessage();
    if (!r.Ok()) {
      // The database made a moment ago for the restore holds nothing: it goes again, so
      // the next attempt can use the same name.
      try {
        // A database cannot be dropped over a connection to itself, hence "postgres". An error
        // while dropping is swallowed so that the stop or the failure of the restore is what the
        // user gets to read.
        ConnectTo(QStringLiteral("postgres"));
        m_cnn->Exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(QuotedIdentifier(name)));
      } catch (const EKorError&) {
      }
      // A stop is the user's own wish, so it is told as information; other failures go on as an
      // error with the program's output.
      if (r.Stopped) {
        Prompter().Info(QStringLiteral("İşlem durduruldu! Veritabanı yedekten oluşturulmadı."));
        return false;
      }
      throw EKorError(PgProgramFailure(QStringLiteral("pg_restore"), r));
    }
    // The backup's rights stay out (they name roles of another server): the typed
    // conditions' reading role gets its grants again, as the creation script gives them.
    try {
      // The grants are made inside a database, so the connection has to move from "postgres" to
      // the restored one first.
      ConnectTo(name);
      KorKosulRoluKur(*m_cnn);
    } catch (const EDatabaseError& e) {
      // Shows the first line of the server's message alone: of "A" and "B" on two lines, section
      // gives "A". The result is still true, because the data has been restored.
      Prompter().Error(QStringLiteral("Veritabanı yedekten oluşturuldu, ancak özel koşulların okuma rolüne yetkileri "
                                      "verilemedi; veritabanı güncellemesini yetkili bir kullanıcıyla çalıştırın.\n%1")
                           .arg(e.UserMessage().section(QLatin1Char('\n'), 0, 0)));
      return true;
    }
    Prompter().Info(QStringLiteral("Veritabanı yedekten oluşturuldu!"));
    return true;
  });
}

bool TFormCnnSet_ADO::SaveSettings()
{
  const QString file = EditUDLFile->text().trimmed();
  if (!Prompter().Confirm(
          QStringLiteral("Yanda belirtilen ayarlar \"%1\" dosyasına kalıcı olarak kaydedilecektir! Onaylıyor musunuz?").arg(file)))
    return false;
  return Guarded([&] {
    if (file.isEmpty())
      throw EKorError(QStringLiteral("Bağlantı ayar dosyasının adını yazın."));
    const TConnectionValues v = Values(DatabaseName());
    // The ending decides the format, in upper or lower case alike, and LoadSettings uses the same
    // test, so a file is read back in the form it was written. QString::toUpper does not follow
    // the system's language, so "ini" gives "INI" under Turkish settings too.
    if (QFileInfo(file).suffix().toUpper() == QLatin1String("INI"))
      SaveSettingsFileConnection(file, v);
    else
      WriteFileWhole(file, DataLinkFileBytes(v));  // its password stands in clear
    return true;
  });
}

void TFormCnnSet_ADO::SetBoxes(const TConnectionValues& v)
{
  // The saved host joins the list once; an entry with the same text is not added again.
  if (EditServer->findText(v.Host) < 0)
    EditServer->addItem(v.Host);
  EditServer->setCurrentText(v.Host);
  EditTargetSessionAttrs->setCurrentText(v.TargetSessionAttrs);
  // Changing the index runs the handler that enables or disables the user and password boxes.
  // Their texts are set below in both cases.
  EditAuthType->setCurrentIndex(v.AuthType == 0 ? 0 : 1);
  EditUser->setText(v.User);
  EditPassword->setText(v.Password);
  EditDBName->setCurrentText(v.Database);
}

bool TFormCnnSet_ADO::LoadSettings()
{
  return Guarded([&] {
    QString file = EditUDLFile->text().trimmed();
    // The name may differ in case from the file on disk, which matters on file systems that tell
    // the two apart, so the folder is searched again without regard to case. When nothing is found
    // the boxes keep their defaults and no message appears.
    if (!QFileInfo(file).isFile()) {
      const QFileInfo fi(file);
      file = FindFileIgnoringCase(fi.absolutePath() + QLatin1Char('/'), fi.fileName());
      if (file.isEmpty())
        return false;
    }
    TConnectionValues v;
    if (QFileInfo(file).suffix().toUpper() != QLatin1String("INI")) {
      v = ReadConnectionFile(file);
      if (v.Port > 0) {
        // The box shows each server with its port.
        QStringList servers;
        // A server without a port of its own gets the common one: with port 5432, "db1,db2:5433"
        // becomes "db1:5432,db2:5433". If no server is named, ":5432" keeps the port from being
        // lost.
        for (const TServerAddress& a : KorServerList(v.Host))
          servers << QStringLiteral("%1:%2").arg(a.Host).arg(a.Port > 0 ? a.Port : v.Port);
        v.Host = servers.isEmpty() ? QStringLiteral(":%1").arg(v.Port) : servers.join(QLatin1Char(','));
      }
    } else {
      const TIniFile ini(file);
      if (!ini.Valid())
        throw EKorError(QStringLiteral("%1 dosyası okunamadı: %2").arg(file, ini.ErrorText()));
      const QString pass = SettingsPassphrase();
      // A missing value takes its default; a stored one must decrypt.
      auto secret = [&](const char* key, const QString& missing) {
        // Reads one encrypted value. A decryption error is thrown again with the file and the key
        // in its text, so the user can tell which entry is bad.
        const QString k = QLatin1String(key);
        if (!ini.ValueExists(kSection, k))
          return missing;
        try {
          return DecryptStringHex(ini.ReadString(kSection, k), pass);
        } catch (const EKorError& e) {
          throw EKorError(QStringLiteral("%1 dosyasındaki %2 değeri çözülemedi: %3").arg(file, k, KorUserMessage(e)));
        }
      };
      v.Host = secret("Host", QStringLiteral("localhost"));
      v.Database = secret("Database", kDefaultDB);
      // A failed toInt gives 0, which would mean the server's own authorisation. The flag tells a
      // real 0 from an unreadable value, and the latter becomes 1, user name and password.
      bool ok = false;
      v.AuthType = ini.ReadString(kSection, QStringLiteral("AuthType"), QStringLiteral("1")).toInt(&ok);
      if (!ok)
        v.AuthType = 1;
      v.User = secret("User", kDefaultUser);
      v.Password = secret("Password", QString());
      v.TargetSessionAttrs = ini.ReadString(kSection, QStringLiteral("TargetSessionAttrs"), QString()).trimmed();
    }
    // The boxes change after the whole file has been read, so an error halfway leaves them as they
    // were.
    SetBoxes(v);
    return true;
  });
}

std::unique_ptr<TFormCnnSet_ADO> OpenSettingsRoad(bool loadSettingsFirst)
{
  auto screen = std::make_unique<TFormCnnSet_ADO>();
  // trigger() runs the load before it returns, so the boxes are filled when the window appears. A
  // load that fails shows its message through Guarded, and the screen still opens with the
  // defaults.
  if (loadSettingsFirst)
    screen->ActionLoadSettings->trigger();
  screen->show();
  return screen;
}

int RunSettingsRoad(bool loadSettingsFirst)
{
  // Held in this local so that the screen lives until the event loop has ended and its exit code
  // is returned.
  std::unique_ptr<TFormCnnSet_ADO> screen = OpenSettingsRoad(loadSettingsFirst);
  // The screen is the only window: closing it ends the loop and the program.
  QApplication::setQuitOnLastWindowClosed(true);
  return QApplication::exec();
}

TIBROVA_REGISTER_SCREEN(TFormCnnSet_ADO)
