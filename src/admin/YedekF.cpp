/*
 * Takes a backup of the connected database with pg_dump into a folder on this computer, and keeps
 * the folder and the time of the last backup in the settings row and in CurrentParam. YedekAl
 * checks the inputs, dumps into a temporary file beside the target, puts it in place and then
 * records the time. The window keeps handling events meanwhile: a stop only sets m_durdur, which
 * the running dump polls, and g_yedekSuruyor keeps other open copies of the screen from starting a
 * second dump.
 */
#include "YedekF.h"

#include "AdminWidgets.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorConnection.h"
#include "KorError.h"
#include "KorGirdi.h"
#include "KorLauncher.h"
#include "KorPrompter.h"
#include "KorSahipDosya.h"
#include "PgTools.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {
QString WithSlash(QString folder)
{
  // An empty folder stays empty, because a slash alone would mean the root directory.
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  return folder;
}

// A backup of this program is running (on any of its screens): a second one is refused.
bool g_yedekSuruyor = false;

const char* const kAciklama =
    "DİKKAT: Yedekleme işlemi verilerinizin, bilgisayar içerisinde  bir yedeğinin oluşturulmasını sağlar. "
    "Bu yedeği düzenli olarak CD, DVD, harici disk gibi başka ortamlara kopyalayıp bu bilgisayardan ayrı bir yerde "
    "saklamanız gerekir; çünkü:\n"
    "1. Bilgisayarın diski bozulduğunda veritabanı ile birlikte aynı diskteki yedekler de kaybolur.\n"
    "2. Hırsızlık, yangın, su baskını gibi durumlarda bilgisayarla birlikte yedekler de gider.\n"
    "3. Virüsler ve fidye yazılımları bilgisayardaki yedek dosyalarını da bozabilir ya da şifreleyebilir.\n"
    "4. Yanlışlıkla silinen ya da üzerine yazılan bir yedek, başka ortamda kopyası yoksa geri getirilemez.";
}  // namespace

// Only names the folder and does not create it; YedekAl refuses a folder that does not exist.
QString TFormYedekF::DefaultFolder()
{
  return WithSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) + QStringLiteral("SqlYedek/");
}

// The parts of the time go from year to minute, so the backups of one database sort by age. Two
// names made within the same minute are equal.
QString TFormYedekF::BackupFileName(const QString& database, const QDateTime& at)
{
  return database.toUpper() + QLatin1Char('.') + at.toString(QStringLiteral("yyyy-MM-dd-hh-mm")) + QStringLiteral(".BAK");
}

// Without a dm the global one is used. That may be null as well, so the methods test m_dm before
// using it.
TFormYedekF::TFormYedekF(QWidget* owner, TDM* dm) : TFormOrj(owner), m_dm(dm ? dm : DM)
{
  setObjectName(QStringLiteral("FormYedekF"));
  setWindowTitle(QStringLiteral("Yedek Alma"));

  ActionYedekAl = new QAction(QStringLiteral("Yedek Al"), this);
  ActionYedekAl->setObjectName(QStringLiteral("ActionYedekAl"));
  connect(ActionYedekAl, &QAction::triggered, this, [this] { YedekAl(); });
  ActionKlasorKaydet = new QAction(QStringLiteral("Kaydet"), this);
  ActionKlasorKaydet->setObjectName(QStringLiteral("ActionKlasorKaydet"));
  connect(ActionKlasorKaydet, &QAction::triggered, this, [this] { KlasorKaydet(); });
  addAction(ActionYedekAl);
  addAction(ActionKlasorKaydet);

  auto* top = new QVBoxLayout(this);
  // Holds all the inputs, so that disabling this one widget locks them during a dump. The stop
  // button is placed outside it and stays usable.
  m_girdiler = new QWidget(this);
  auto* inputs = new QVBoxLayout(m_girdiler);
  inputs->setContentsMargins(0, 0, 0, 0);
  top->addWidget(m_girdiler, 1);
  auto* box = new QGroupBox(m_girdiler);
  auto* form = new QFormLayout(box);
  form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  EditYEDEK_KLASOR = new QLineEdit(box);
  EditYEDEK_KLASOR->setObjectName(QStringLiteral("EditYEDEK_KLASOR"));
  auto* folderRow = PickerRow(EditYEDEK_KLASOR, [](const QString& now) {
    return WithSlash(Prompter().Directory(QStringLiteral("Bir klasör seçin:"), now));
  });
  folderRow->addWidget(ActionButton(ActionKlasorKaydet, box));
  form->addRow(QStringLiteral("Yedek Klasörü"), folderRow);
  EditYEDEK_DOSYA = new QLineEdit(box);
  EditYEDEK_DOSYA->setObjectName(QStringLiteral("EditYEDEK_DOSYA"));
  form->addRow(QStringLiteral("Yedek Dosyası Adı"), EditYEDEK_DOSYA);
  EditYEDEK_SON_ALMA = new QLineEdit(box);
  EditYEDEK_SON_ALMA->setObjectName(QStringLiteral("EditYEDEK_SON_ALMA"));
  EditYEDEK_SON_ALMA->setReadOnly(true);
  auto* lastRow = new QHBoxLayout;
  lastRow->addWidget(EditYEDEK_SON_ALMA, 1);
  lastRow->addWidget(ActionButton(ActionYedekAl, box));
  form->addRow(QStringLiteral("Son Yedek Alma"), lastRow);
  auto* warning = new QLabel(
      QStringLiteral("Dikkat: Yedek dosyası bu bilgisayarda (yedeği alan terminalde) yukarıda belirtilen klasöre yazılır; "
                     "klasörün bu bilgisayarda var olması ve PostgreSQL istemci programlarının (pg_dump) kurulu olması gerekir."),
      box);
  warning->setWordWrap(true);
  warning->setStyleSheet(QStringLiteral("color: #a00000;"));
  form->addRow(warning);
  inputs->addWidget(box);

  auto* notes = new QGroupBox(QStringLiteral("Açıklamalar"), m_girdiler);
  auto* nl = new QVBoxLayout(notes);
  MemoAciklama = new QPlainTextEdit(notes);
  MemoAciklama->setObjectName(QStringLiteral("MemoAciklama"));
  MemoAciklama->setReadOnly(true);
  MemoAciklama->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  MemoAciklama->setPlainText(QString::fromUtf8(kAciklama));
  nl->addWidget(MemoAciklama);
  inputs->addWidget(notes, 1);
  BtnDurdur = new QPushButton(QStringLiteral("Durdur"), this);
  BtnDurdur->setObjectName(QStringLiteral("BtnDurdur"));
  BtnDurdur->hide();
  // Only sets the flag; the dump ends when RunPgProgram next asks for it, and YedekAl then cleans
  // up and tells the user.
  connect(BtnDurdur, &QPushButton::clicked, this, [this] { m_durdur = true; });
  top->addWidget(BtnDurdur, 0, Qt::AlignRight);

  // The default is only shown here. It reaches the settings when the user saves it or a backup
  // succeeds.
  EditYEDEK_KLASOR->setText(CurrentParam.Yedek_Klasor.isEmpty() ? DefaultFolder() : CurrentParam.Yedek_Klasor);
  // This computer's clock stays in use when there is no connection or the server cannot be asked;
  // the screen must open in both cases.
  QDateTime now = QDateTime::currentDateTime();
  if (m_dm && m_dm->AppConnection.Connected()) {
    try {
      now = m_dm->ServerNow();  // the server's clock names the file
    } catch (const EKorError&) {
    }
  }
  // Set once, when the screen is made. A second backup from the same open screen aims at the same
  // file unless the name is edited.
  EditYEDEK_DOSYA->setText(BackupFileName(Database(), now));
  ShowLastBackup();
  resize(720, 460);
}

void TFormYedekF::showEvent(QShowEvent* e)
{
  TFormOrj::showEvent(e);
  EditYEDEK_KLASOR->setFocus();
}

void TFormYedekF::ShowLastBackup()
{
  // An invalid time, meaning no backup is recorded, shows as an empty field.
  EditYEDEK_SON_ALMA->setText(CurrentParam.Yedek_Son_Alma.isValid()
                                  ? CurrentParam.Yedek_Son_Alma.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                                  : QString());
}

// Gives both the suggested file name and the database handed to pg_dump, so the two agree. The
// connection comes first, then the configured name, then the fixed default.
QString TFormYedekF::Database() const
{
  // The database the program works on, as its connection names it.
  if (m_dm) {
    const QString db = TConnectParams::Parse(m_dm->AppConnection.ConnectionString()).Database;
    if (!db.isEmpty())
      return db;
  }
  return CurrentParam.DB_Database.isEmpty() ? QStringLiteral("TIBROVA") : CurrentParam.DB_Database;
}

// Throws EKorError for a text that cannot be accepted; both callers catch it and put the focus
// back on the field. No slash is added here.
QString TFormYedekF::KlasorMetni() const
{
  const QString caption = QStringLiteral("Yedek Klasörü");
  const QString folder = KorSatirMetni(caption, EditYEDEK_KLASOR->text());
  KorUzunlukDenetle(caption, folder, 100);  // YEDEK_KLASOR VARCHAR(100)
  return folder;
}

// Returns true once the backup stands under its target name; a settings row that could not be
// written or a folder that did not open does not change that.
bool TFormYedekF::YedekAl()
{
  if (YenidenBasildi())
    return false;
  // Events are handled while a dump runs, so another open copy of this screen can get here in the
  // middle of one.
  if (g_yedekSuruyor) {
    Prompter().Warning(QStringLiteral("Yedek alma işlemi sürüyor; bitmesini bekleyin ya da durdurun."));
    return false;
  }
  QString folder;
  try {
    folder = WithSlash(KlasorMetni());
    // Checked again because the slash counts: a folder of 100 characters without one passes
    // KlasorMetni and becomes 101, too long for the column it may be saved to.
    KorUzunlukDenetle(QStringLiteral("Yedek Klasörü"), folder, 100);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    EditYEDEK_KLASOR->setFocus();
    return false;
  }
  // The field then shows the folder exactly as it is used.
  EditYEDEK_KLASOR->setText(folder);
  const QString fileName = EditYEDEK_DOSYA->text().trimmed();
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
    Prompter().Error(QStringLiteral("Yedek klasörü bulunamadı: \"%1\"\nKlasörü oluşturun ya da var olan bir klasör seçin.").arg(folder));
    return false;
  }
  // A name such as "../x.BAK" would lead out of the folder checked above.
  if (fileName.isEmpty() || fileName.contains(QLatin1Char('/'))) {
    Prompter().Error(QStringLiteral("Yedek dosyasının adını yazın (klasörsüz)."));
    return false;
  }
  if (!m_dm)
    return false;
  const QString target = folder + fileName;
  const TConnectParams cnn = [&] {
    TConnectParams p = TConnectParams::Parse(m_dm->AppConnection.ConnectionString());
    // Set explicitly, since the connection string may lack the name and Database() then falls back
    // to the settings.
    p.Database = Database();
    return p;
  }();

  // The dump goes to a name of its own beside the target, owner-only before pg_dump writes a
  // byte (it holds every patient), and replaces an earlier backup only when it is whole.
  TKorSahipDosyasi temp(target);
  if (QString why; !temp.Ac(&why)) {
    Prompter().Error(QStringLiteral("Yedek klasörüne yazılamıyor: \"%1\"\n%2").arg(folder, why));
    return false;
  }

  // While the dump runs the screen takes nothing but a stop (its button, a second press of the
  // action): closing it stops too. The stop is told below, as the backup's own.
  TKorRunResult r;
  {
    // Cleared before the message lets events through: a stop asked there holds.
    m_durdur = false;
    TTopluIslem islem(
        this, [this] { m_durdur = true; }, ActionYedekAl);
    islem.KendiSoyler();
    islem.Izin(BtnDurdur);
    ShowProgressMessage(QStringLiteral("Yedek alınıyor!"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    g_yedekSuruyor = true;
    m_girdiler->setEnabled(false);
    BtnDurdur->show();
    BtnDurdur->setFocus();
    // The destructor undoes the lock at the end of the block, also when the run throws; otherwise
    // the flag would refuse each later backup until the program is restarted. Being declared after
    // islem, it runs before islem ends.
    struct TBitti {
      TFormYedekF* f;
      ~TBitti()
      {
        g_yedekSuruyor = false;
        f->BtnDurdur->hide();
        f->m_girdiler->setEnabled(true);
      }
    } bitti{this};
    // The last two callbacks work as a pair: OlaylariIsle lets the click on the stop button
    // arrive, and the one before it reports the flag that click has set. Without the event
    // handling the flag would not change during the dump. Progress lines are cut to 80 characters.
    r = RunPgProgram(
        QStringLiteral("pg_dump"),
        {QStringLiteral("--format=custom"), QStringLiteral("--verbose"), QStringLiteral("--file=") + temp.GeciciAd(),
         QStringLiteral("--dbname=") + PgConnInfo(cnn)},
        cnn, [this](const QString& line) { ShowProgressMessage(QStringLiteral("Yedek alınıyor!\n") + line.left(80)); },
        kSureSiniriMs, [this] { return m_durdur; }, [this] { OlaylariIsle(); });
    HideProgressMessage();
  }
  // The order matters: Bitir is reached only after pg_dump has succeeded and left a file that is
  // not empty, so a failed or empty dump does not replace an earlier backup.
  bool ok = r.Ok() && QFileInfo(temp.GeciciAd()).size() > 0 && temp.Bitir();
  HideProgressMessage();
  QApplication::restoreOverrideCursor();
  EditYEDEK_KLASOR->setFocus();
  // Tested before ok, so that a stopped run is told as a stop and not as an error.
  if (r.Stopped) {
    Prompter().Info(QStringLiteral("Yedek alma durduruldu; yedek alınmadı."));
    return false;
  }
  if (!ok) {
    // When pg_dump itself succeeded, the file was empty or could not be put in place; otherwise
    // the message comes from the program's own result.
    Prompter().Error(r.Ok() ? QStringLiteral("Yedek dosyası \"%1\" yazılamadı.").arg(target)
                            : PgProgramFailure(QStringLiteral("pg_dump"), r),
                     QStringLiteral("HATA"));
    return false;
  }

  QDateTime now = QDateTime::currentDateTime();
  try {
    // If this throws, the local time stays and the settings row is not written, since both stand
    // in one try. Once it has succeeded, a failed write still leaves the server's time for the
    // display.
    now = m_dm->ServerNow();
    QStringList fields{QStringLiteral("YEDEK_SON_ALMA")};
    QVariantList values{now};
    // The folder is saved along only when none is set yet. Using another folder for a single
    // backup leaves the saved one as it is.
    if (CurrentParam.Yedek_Klasor.isEmpty() && !folder.isEmpty()) {
      fields << QStringLiteral("YEDEK_KLASOR");
      values << folder;
    }
    if (m_dm->KayitGuncelle2(m_dm->Param, QString(), fields, values) == 0)
      m_dm->KayitEkle2(m_dm->Param, fields, values);  // a new database has no settings row yet
    // Reached only after the row is written, so the folder in memory does not run ahead of the
    // database. The time below is set in either case.
    if (fields.size() > 1)
      CurrentParam.Yedek_Klasor = folder;
  } catch (const EKorError&) {
    // The backup is taken; a settings row that could not be written does not undo it.
  }
  CurrentParam.Yedek_Son_Alma = now;
  ShowLastBackup();
  Prompter().Info(QStringLiteral("Yedekleme işlemi başarıyla tamamlandı.\n\nŞimdi yedek dosyanızın bulunduğu konum açılacak."));
  // A folder that cannot be opened gives only a warning; the backup is already complete and
  // recorded.
  if (!Launcher().StartDetached(QStringLiteral("xdg-open"), {folder}))
    Prompter().Warning(QStringLiteral("Yedek klasörü açılamadı (xdg-open programı çalıştırılamadı): \"%1\"").arg(folder));
  return true;
}

// Saves the folder as typed, without the closing slash and without checking that it exists;
// YedekAl does both before each use.
bool TFormYedekF::KlasorKaydet()
{
  if (!m_dm)
    return false;
  QString folder;
  try {
    folder = KlasorMetni();
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    EditYEDEK_KLASOR->setFocus();
    return false;
  }
  try {
    // No updated row means the settings row does not exist yet, so it is inserted.
    if (m_dm->KayitGuncelle2(m_dm->Param, QString(), {QStringLiteral("YEDEK_KLASOR")}, {folder}) == 0)
      m_dm->KayitEkle2(m_dm->Param, {QStringLiteral("YEDEK_KLASOR")}, {folder});
  } catch (const EDatabaseError& e) {
    Prompter().Error(e.UserMessage(), QStringLiteral("HATA"));
    return false;
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e), QStringLiteral("HATA"));
    return false;
  }
  // Set after the write, so a failure above leaves the earlier folder in use.
  CurrentParam.Yedek_Klasor = folder;
  Prompter().Info(QStringLiteral("Yedek alma klasörü kaydedildi."));
  return true;
}

TIBROVA_REGISTER_SCREEN(TFormYedekF)
