/*
 * Builds the base main window, opens screens in it and closes them, and finds, checks and starts a
 * separate update program. The constructor makes the actions first and puts them in the menu bar,
 * and both side menus are then filled from that bar. FormControl decides where ShowForm puts a
 * screen: on a tab page when it is set, in an MDI child when it is null, while a visible modal
 * window takes precedence over both. Closing a tab goes through CloseTab, which asks the screen,
 * and then RemovePage, which frees the page or puts that off while work still runs on it. The
 * update action either verifies and starts a program already on disk, or downloads one for the
 * next attempt.
 */
#include "AnaMenuF.h"
#include "KorPompa.h"

#include "CurrentParam.h"
#include "KorBars.h"
#include "KorError.h"
#include "KorHttp.h"
#include "KorLauncher.h"
#include "KorPrompter.h"
#include "KorSahipDosya.h"
#include "ScreenRegistry.h"
#include "StartUp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QScrollArea>
#include <QVBoxLayout>

#include <openssl/evp.h>
#include <openssl/pem.h>

// ---- update program -----------------------------------------------------------------

namespace WebUpdate {

QString ProgramName()
{
#ifdef Q_OS_WIN
  return QStringLiteral("WebUpdate.exe");
#else
  return QStringLiteral("WebUpdate");
#endif
}

// Looks beside the application first, then in a sibling folder: for progDir /opt/app on a
// non-Windows system it tries /opt/app/WebUpdate, then /opt/WebUpdate/WebUpdate. isFile is used
// because a folder can have the same suffixless name. The result is empty when neither is a file.
QString FindProgram(const QString& progDir)
{
  const QString here = QDir(progDir).filePath(ProgramName());
  if (QFileInfo(here).isFile())
    return here;
  const QString sibling = QDir::cleanPath(QDir(progDir).filePath(QStringLiteral("../WebUpdate/") + ProgramName()));
  if (QFileInfo(sibling).isFile())
    return sibling;
  return {};
}

// Reads one key of the [Kurulum] group from the ini file beside the program. A missing file, a
// missing key and a blank value give the same empty string, so callers need only one test for "not
// configured".
static QString InstallValue(const QString& progDir, const QString& key)
{
  const QString file = QDir(progDir).filePath(QStringLiteral("TIBROVA_KURULUM.ini"));
  if (!QFileInfo::exists(file))
    return {};
  QSettings ini(file, QSettings::IniFormat);
  return ini.value(QStringLiteral("Kurulum/") + key).toString().trimmed();
}

// The environment variable wins over the ini file and is used exactly as given. A relative path
// from the ini is resolved against progDir, so the result does not depend on the current
// directory. An empty result makes VerifySignature refuse.
QString PublicKeyPath(const QString& progDir)
{
  const QString env = qEnvironmentVariable("TIBROVA_UPDATE_PUBLIC_KEY");
  if (!env.isEmpty())
    return env;
  const QString v = InstallValue(progDir, QStringLiteral("GuncellemeAnahtari"));
  if (v.isEmpty())
    return {};
  return QDir::isRelativePath(v) ? QDir(progDir).filePath(v) : v;
}

QString DownloadSite(const QString& progDir)
{
  QString s = InstallValue(progDir, QStringLiteral("GuncellemeSitesi"));
  // Callers append paths that begin with a slash, so trailing ones are removed: "site//" becomes
  // "site", and "/download/..." can follow without a doubled slash. A value made only of slashes
  // ends up empty and counts as not configured.
  while (s.endsWith(QLatin1Char('/')))
    s.chop(1);
  return s;
}

// Lets a check store its reason and leave in a single return statement. The result is false
// whether or not the caller supplied a place for the text.
static bool Fail(QString* why, const QString& text)
{
  if (why)
    *why = text;
  return false;
}

// Checks the program's bytes against the detached signature in the file of the same name plus
// ".sig". Each input that is missing or unreadable gives false with its own reason, and why is
// written only on failure, so after true it keeps its earlier content.
bool VerifySignature(const QString& program, const QString& publicKeyPath, QString* why)
{
  // Without a configured key nothing can be verified, and that counts as a failure, not as a check
  // to be skipped.
  if (publicKeyPath.isEmpty())
    return Fail(why, QStringLiteral("Güncelleme programının imzasını doğrulayacak açık anahtar kurulum ayarlarında tanımlı değil."));
  QFile keyFile(publicKeyPath);
  if (!keyFile.open(QIODevice::ReadOnly))
    return Fail(why, QStringLiteral("Açık anahtar dosyası okunamadı: %1").arg(publicKeyPath));
  const QByteArray pem = keyFile.readAll();
  QFile prog(program);
  if (!prog.open(QIODevice::ReadOnly))
    return Fail(why, QStringLiteral("Güncelleme programı okunamadı: %1").arg(program));
  const QByteArray data = prog.readAll();
  QFile sigFile(program + QStringLiteral(".sig"));
  if (!sigFile.open(QIODevice::ReadOnly))
    return Fail(why, QStringLiteral("Güncelleme programının imza dosyası bulunamadı: %1.sig").arg(program));
  const QByteArray sig = sigFile.readAll();

  // The BIO reads pem's memory in place without copying it, so pem must outlive the parsing. The
  // key does not depend on the BIO once read, which is why the BIO is freed before the key is
  // tested; freeing a null one does nothing.
  BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
  EVP_PKEY* key = bio ? PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr) : nullptr;
  BIO_free(bio);
  if (!key)
    return Fail(why, QStringLiteral("Açık anahtar okunamadı: %1").arg(publicKeyPath));
  // Ed25519/Ed448 sign the message itself; the other key kinds sign its SHA-256.
  const int type = EVP_PKEY_get_base_id(key);
  // For the two Ed key kinds OpenSSL demands a null digest; naming one would make the
  // initialisation below fail.
  const EVP_MD* md = (type == EVP_PKEY_ED25519 || type == EVP_PKEY_ED448) ? nullptr : EVP_sha256();
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // These OpenSSL calls return 1 for success only, 0 for a mismatch and possibly a negative number
  // for other errors. Comparing with 1 matters, because a negative result would count as true in a
  // plain test.
  bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, md, nullptr, key) == 1 &&
            EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(sig.constData()), size_t(sig.size()),
                             reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size())) == 1;
  // Both are released before the result is examined, so the failing return below leaks neither.
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(key);
  if (!ok)
    return Fail(why, QStringLiteral("Güncelleme programının imzası geçersiz."));
  return true;
}

// Fetches a URL into a file and returns only when that is finished. Each failure (file not opened,
// too large, network, write) is thrown as EKorError, so a normal return means the file is in
// place.
static void NetworkDownload(const QUrl& url, const QString& target)
{
  QNetworkAccessManager nam;
  QNetworkRequest req(url);
  // Sixty seconds without transferred bytes abort the request. It limits a stall, not the total
  // time, so a slow but steady download goes on.
  req.setTransferTimeout(60000);
  // The owner's alone from its first byte, and moved into place only whole.
  TKorSahipDosyasi out(target);
  if (!out.Ac())
    throw EKorError(QStringLiteral("Dosya yazılamadı: %1").arg(target));
  QNetworkReply* reply = nam.get(req);
  // Written as it comes, never held whole, and cut at the answer limit.
  const qint64 limit = KorHttpAnswerLimit();
  qint64 got = 0;
  bool tooLarge = false, writeFailed = false;
  // Limits what Qt buffers to 1 MiB. Without it, data arriving faster than it is written would
  // pile up in memory, despite the small chunks below.
  reply->setReadBufferSize(1024 * 1024);
  // Moves what has arrived to the file in chunks of at most 64 KiB. The size is added before the
  // test, so a download of exactly the limit passes, and the chunk that exceeds it is not written.
  // Each flag is set before abort(), because abort can emit finished at once and the code after
  // the wait must find the cause.
  const auto take = [&] {
    while (!tooLarge && !writeFailed && reply->bytesAvailable() > 0) {
      const QByteArray chunk = reply->read(64 * 1024);
      got += chunk.size();
      if (got > limit) {
        tooLarge = true;
        reply->abort();
      } else if (out.Aygit()->write(chunk) != chunk.size()) {
        writeFailed = true;
        reply->abort();
      }
    }
  };
  // The framework's own wait: no user input, and no page freed meanwhile.
  TKorYerelBekleme bekleme;
  QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
  QObject::connect(reply, &QNetworkReply::finished, reply, [&bekleme] { bekleme.Bitir(); });
  // A reply that has already finished will not emit the signal again, and waiting for it would not
  // end.
  if (!reply->isFinished())
    bekleme.Calistir();
  // Bytes can still be buffered when the reply finishes, so the rest is drained here. After an
  // abort one of the flags is set and this call does nothing.
  take();
  reply->deleteLater();
  // The order of these tests decides the message: abort() also leaves an error on the reply, so
  // the size and write causes are considered first. Otherwise an oversized file would be reported
  // as a cancelled request.
  if (tooLarge)
    throw EKorError(QStringLiteral("Dosya indirilmedi: %1 izin verilen boyutu (%2) aşıyor.").arg(url.toString(), KorHttpAnswerLimitText()));
  if (!writeFailed && reply->error() != QNetworkReply::NoError)
    throw EKorError(QStringLiteral("Dosya indirilemedi: %1").arg(reply->errorString()));
  // Bitir is not reached after a failed write, so an incomplete file is not moved to the target.
  if (writeFailed || !out.Bitir())
    throw EKorError(QStringLiteral("Dosya yazılamadı: %1").arg(target));
}

// A replaceable function, through which RunUpdateProgram makes its downloads. A replacement must
// throw on failure, since a normal return is taken as success, and must have written the file at
// the given path by the time it returns.
std::function<void(const QUrl&, const QString&)> Download = NetworkDownload;

}  // namespace WebUpdate

// ---- main window base -------------------------------------------------------------

int TFormAnaMenuF::ChildCounter = 0;

// The order of the steps counts: the actions must exist before the menus use them, and the menus
// must be filled before the tree and the bar are built from them. FormControl is left null, so
// screens open as MDI children until it is set.
TFormAnaMenuF::TFormAnaMenuF(QWidget* parent) : TFormOrj(parent)
{
  setObjectName(QStringLiteral("FormAnaMenuF"));
  setWindowFlags(Qt::Window);
  // Closing only hides the window. Freeing it stays with whoever created it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  resize(1024, 700);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  // The -1 here is the tag that exempts an action from menu rights: TFormAnaMenu::MenuYukle hides
  // the other actions unless the rights name them. Password change, exit and the about box carry
  // it for that reason.
  ActionDosyaMenu = NewAction(QStringLiteral("ActionDosyaMenu"), QStringLiteral("Dosya"), QStringLiteral("&Dosya"), {}, -1);
  ActionIslemlerMenu = NewAction(QStringLiteral("ActionIslemlerMenu"), QStringLiteral("Islemler"), QStringLiteral("İşlemler"));
  ActionRaporlarMenu = NewAction(QStringLiteral("ActionRaporlarMenu"), QStringLiteral("Raporlar"), QStringLiteral("Raporlar"));
  ActionTanimlarMenu = NewAction(QStringLiteral("ActionTanimlarMenu"), QStringLiteral("Tanimlar"), QStringLiteral("Tanımlar"));
  ActionAraclarMenu = NewAction(QStringLiteral("ActionAraclarMenu"), QStringLiteral("Araclar"), QStringLiteral("Araçlar"));
  ActionPencereMenu = NewAction(QStringLiteral("ActionPencereMenu"), QStringLiteral("Pencere"), QStringLiteral("Pencere"),
                                QStringLiteral("Pencereler"));
  ActionYardimMenu = NewAction(QStringLiteral("ActionYardimMenu"), QStringLiteral("Yardim"), QStringLiteral("&Yardım"), {}, -1);
  ActionSifreDegistir = NewAction(QStringLiteral("ActionSifreDegistir"), QStringLiteral("Dosya"), QStringLiteral("Şifre &Değiştir"),
                                  QStringLiteral("Kendi şifrenizi değiştirme"), -1);
  ActionProgramAyarlari = NewAction(QStringLiteral("ActionProgramAyarlari"), QStringLiteral("Dosya"),
                                    QStringLiteral("Program &Ayarları"), QStringLiteral("Programla ilgili ayarlar"));
  ActionCikis = NewAction(QStringLiteral("ActionCikis"), QStringLiteral("Dosya"), QStringLiteral("Çı&kış"),
                          QStringLiteral("Programdan çıkış"), -1);
  ActionPencereyiKapat = NewAction(QStringLiteral("ActionPencereyiKapat"), QStringLiteral("Pencere"), QStringLiteral("Kapat"),
                                   QStringLiteral("Pencereyi kapat"), -1, QKeySequence(Qt::CTRL | Qt::Key_F4));
  ActionTumunuKapat = NewAction(QStringLiteral("ActionTumunuKapat"), QStringLiteral("Pencere"), QStringLiteral("&Tümünü Kapat"),
                                QStringLiteral("Tüm pencereleri kapat"), -1);
  ActionPencereKapat = NewAction(QStringLiteral("ActionPencereKapat"), QStringLiteral("Pencere"), QStringLiteral("Kapat"), {}, -1);
  ActionMenuGoster = NewAction(QStringLiteral("ActionMenuGoster"), QStringLiteral("Pencere"), QStringLiteral("&Menü Göster"),
                               QStringLiteral("Menüyü göster / gizle"));
  ActionYeniSurumKontrolu = NewAction(QStringLiteral("ActionYeniSurumKontrolu"), QStringLiteral("Araclar"),
                                      QStringLiteral("İnternetten Yeni &Sürüm Kontrolü"),
                                      QStringLiteral("İnternetten yeni sürüm kontrolü"));
  ActionYardim = NewAction(QStringLiteral("ActionYardim"), QStringLiteral("Yardim"), QStringLiteral("&Yardım Konuları"),
                           QStringLiteral("Yardım konuları"), 0, QKeySequence(Qt::Key_F1));
  ActionWebSitesi = NewAction(QStringLiteral("ActionWebSitesi"), QStringLiteral("Yardim"), QStringLiteral("Korvando &Web Sitesi"),
                              QStringLiteral("Korvando web sitesi"), -1);
  ActionAbout = NewAction(QStringLiteral("ActionAbout"), QStringLiteral("Yardim"), QStringLiteral("Program &Hakkında"),
                          QStringLiteral("Program hakkında"), -1);

  // Pictures of the base's actions (the menu heading actions have none).
  const std::pair<QAction*, const char*> icons[] = {
      {ActionSifreDegistir, "dialog-password"}, {ActionProgramAyarlari, "preferences-system"}, {ActionCikis, "application-exit"}, {ActionPencereyiKapat, "window-close"}, {ActionTumunuKapat, "window-close"}, {ActionPencereKapat, "window-close"}, {ActionMenuGoster, "view-restore"}, {ActionYeniSurumKontrolu, "system-software-update"}, {ActionYardim, "help-contents"}, {ActionWebSitesi, "web-browser"}, {ActionAbout, "help-about"}};
  for (const auto& [a, icon] : icons)
    a->setIcon(TemaIkonu(QString::fromLatin1(icon)));

  // The handlers are called on the object when the action fires, so a descendant's override, such
  // as that of ActionYeniSurumKontroluExecute, runs in place of the base method.
  // ActionSifreDegistir and ActionProgramAyarlari get no handler here and do nothing until another
  // class connects them.
  connect(ActionCikis, &QAction::triggered, this, [this] { ActionCikisExecute(); });
  connect(ActionPencereyiKapat, &QAction::triggered, this, [this] { ActionPencereyiKapatExecute(); });
  connect(ActionTumunuKapat, &QAction::triggered, this, [this] { ActionTumunuKapatExecute(); });
  connect(ActionMenuGoster, &QAction::triggered, this, [this] { ActionMenuGosterExecute(); });
  connect(ActionYeniSurumKontrolu, &QAction::triggered, this, [this] { ActionYeniSurumKontroluExecute(); });
  connect(ActionYardim, &QAction::triggered, this, [this] { ActionYardimExecute(); });
  connect(ActionWebSitesi, &QAction::triggered, this, [this] { ActionWebSitesiExecute(); });
  connect(ActionAbout, &QAction::triggered, this, [this] { ActionAboutExecute(); });

  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName(QStringLiteral("MainMenu"));
  MenuItemDosya = MainMenu->addMenu(QStringLiteral("&Dosya"));
  MenuItemDosya->setObjectName(QStringLiteral("MenuItemDosya"));
  MenuItemDosya->addAction(ActionProgramAyarlari);
  MenuItemDosya->addSeparator();
  MenuItemDosya->addAction(ActionCikis);
  MenuItemIslemler = MainMenu->addMenu(QStringLiteral("İşlemler"));
  MenuItemIslemler->setObjectName(QStringLiteral("MenuItemIslemler"));
  MenuItemRaporlar = MainMenu->addMenu(QStringLiteral("Raporlar"));
  MenuItemRaporlar->setObjectName(QStringLiteral("MenuItemRaporlar"));
  MenuItemTanimlar = MainMenu->addMenu(QStringLiteral("Tanımlar"));
  MenuItemTanimlar->setObjectName(QStringLiteral("MenuItemTanimlar"));
  MenuItemAraclar = MainMenu->addMenu(QStringLiteral("Araçlar"));
  MenuItemAraclar->setObjectName(QStringLiteral("MenuItemAraclar"));
  MenuItemPencere = MainMenu->addMenu(QStringLiteral("Pencere"));
  MenuItemPencere->setObjectName(QStringLiteral("MenuItemPencere"));
  MenuItemPencere->addAction(ActionPencereyiKapat);
  MenuItemPencere->addAction(ActionTumunuKapat);
  MenuItemYardim = MainMenu->addMenu(QStringLiteral("&Yardım"));
  MenuItemYardim->setObjectName(QStringLiteral("MenuItemYardim"));
  MenuItemYardim->addAction(ActionYardim);
  MenuItemYardim->addSeparator();
  MenuItemYardim->addAction(ActionWebSitesi);
  MenuItemYardim->addAction(ActionAbout);
  root->setMenuBar(MainMenu);

  CoolBar1 = new QWidget(this);
  CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
  auto* cl = new QHBoxLayout(CoolBar1);
  cl->setContentsMargins(0, 0, 0, 0);
  ToolBar1 = new QToolBar(CoolBar1);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  ToolBar1->setIconSize(QSize(24, 24));
  ToolBar1->setMovable(false);  // flat
  ToolBar1->addAction(ActionMenuGoster);
  cl->addWidget(ToolBar1);
  root->addWidget(CoolBar1);

  SplitterMenuPanel = new QSplitter(Qt::Horizontal, this);
  SplitterMenuPanel->setObjectName(QStringLiteral("SplitterMenuPanel"));
  MenuPanel = new QWidget(SplitterMenuPanel);
  MenuPanel->setObjectName(QStringLiteral("MenuPanel"));
  auto* pl = new QVBoxLayout(MenuPanel);
  pl->setContentsMargins(0, 0, 0, 0);
  MenuTree = new QTreeWidget(MenuPanel);
  MenuTree->setObjectName(QStringLiteral("MenuTree"));
  MenuTree->setHeaderHidden(true);
  MenuTree->setFrameShape(QFrame::NoFrame);
  MenuTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MenuTree->setIconSize(QSize(16, 16));
  // Labels are never cut: the column is as wide as its longest label and scrolls when
  // the panel is narrower still.
  MenuTree->header()->setStretchLastSection(false);
  MenuTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  MenuTree->setTextElideMode(Qt::ElideNone);
  // Activation alone opens or folds a node: the view's own fold on double click would
  // undo it again.
  MenuTree->setExpandsOnDoubleClick(false);
  // Needed for the Space key, which eventFilter handles.
  MenuTree->installEventFilter(this);
  // Hidden explicitly, because ShowVisibleMenuView reads this state: with the tree hidden, NavBar1
  // is the menu shown at the start.
  MenuTree->hide();
  NavBar1 = new QTreeWidget(MenuPanel);
  NavBar1->setObjectName(QStringLiteral("NavBar1"));
  NavBar1->setHeaderHidden(true);
  NavBar1->setRootIsDecorated(false);
  NavBar1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pl->addWidget(MenuTree);
  pl->addWidget(NavBar1);
  WorkArea = new QWidget(SplitterMenuPanel);
  WorkArea->setObjectName(QStringLiteral("WorkArea"));
  WorkLayout = new QVBoxLayout(WorkArea);
  WorkLayout->setContentsMargins(0, 0, 0, 0);
  MdiArea = new QMdiArea(WorkArea);
  MdiArea->setObjectName(QStringLiteral("MdiArea"));
  WorkLayout->addWidget(MdiArea);
  SplitterMenuPanel->addWidget(MenuPanel);
  SplitterMenuPanel->addWidget(WorkArea);
  // Only the work area takes up extra width when the window grows, so the menu panel keeps the
  // width it was given.
  SplitterMenuPanel->setStretchFactor(1, 1);
  // 185 and 839 add up to the 1024 pixels the window was sized to above.
  SplitterMenuPanel->setSizes({185, 839});
  root->addWidget(SplitterMenuPanel, 1);

  ToolBarPencereler = new QToolBar(this);
  ToolBarPencereler->setObjectName(QStringLiteral("ToolBarPencereler"));
  root->addWidget(ToolBarPencereler);
  // The bar is built anew at each change of the active child, so opened and closed windows need no
  // bookkeeping of their own. A title changed in between appears at the next activation.
  connect(MdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) {
    // The bar of child windows: one button per open window.
    ToolBarPencereler->clear();
    for (QMdiSubWindow* w : MdiArea->subWindowList()) {
      QAction* a = ToolBarPencereler->addAction(w->windowTitle());
      connect(a, &QAction::triggered, MdiArea, [this, w] { MdiArea->setActiveSubWindow(w); });
    }
  });

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  for (int i = 0; i < 2; ++i) {
    auto* l = new QLabel(StatusBar);
    l->setMinimumWidth(100);
    StatusBar->addWidget(l);
  }
  root->addWidget(StatusBar);

  // A double click and Enter both arrive as one activation.
  connect(MenuTree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* i, int) { TreeActivated(i); });
  // A group holds no action, so a click on it falls through to the second branch and folds or
  // unfolds it. A link whose action is disabled has no children either, and a click on it does
  // nothing.
  connect(NavBar1, &QTreeWidget::itemClicked, this, [](QTreeWidgetItem* i, int) {
    if (auto* a = i->data(0, Qt::UserRole).value<QAction*>(); a && a->isEnabled())
      a->trigger();
    else if (i->childCount())
      i->setExpanded(!i->isExpanded());
  });

  // Creation: the tree and the bar from the menu, top items text only.
  MenuToTree(MainMenu, MenuTree, ApplicationTitle());
  MenuToExplorerMenu(MainMenu, NavBar1);
  CurrentUser.EnterAsTab = true;
  ShowingForm = nullptr;
  FormControl = nullptr;
  ShowVisibleMenuView();
  CurrentParam.AnaMenuFormu = this;
}

// The registration is cleared only when it is still this window's own. If another main window has
// registered itself meanwhile, its pointer must stay.
TFormAnaMenuF::~TFormAnaMenuF()
{
  if (CurrentParam.AnaMenuFormu == this)
    CurrentParam.AnaMenuFormu = nullptr;
}

// Makes an action as a direct child of the window and keeps its category and tag as dynamic
// properties. FindAction and Actions search direct children only, so an action given another
// parent would not be found by them.
QAction* TFormAnaMenuF::NewAction(const QString& name, const QString& category, const QString& caption,
                                  const QString& hint, int tag, const QKeySequence& shortcut)
{
  auto* a = new QAction(caption, this);
  a->setObjectName(name);
  a->setProperty("Category", category);
  a->setProperty("Tag", tag);
  if (!hint.isEmpty()) {
    a->setToolTip(hint);
    a->setStatusTip(hint);
  }
  if (!shortcut.isEmpty()) {
    a->setShortcut(shortcut);
    a->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works only while its action belongs to a widget of the window. Adding it to the
    // window itself keeps the key working even for an action that sits in no visible menu or bar.
    addAction(a);
  }
  return a;
}

// An action without the property gives 0, so it counts as subject to menu rights, not as exempt.
int TFormAnaMenuF::ActionTag(const QAction* a)
{
  return a->property("Tag").toInt();
}

// Names are compared without regard to case. With two equal names the first child wins, and an
// unknown name gives null, which the caller must test.
QAction* TFormAnaMenuF::FindAction(const QString& name) const
{
  for (QAction* a : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
    if (a->objectName().compare(name, Qt::CaseInsensitive) == 0)
      return a;
  return nullptr;
}

// The name prefix and the tag together pick out what NewAction made, leaving out separators and
// other actions that happen to be children of the window. Unlike FindAction, the prefix test is
// case-sensitive.
QList<QAction*> TFormAnaMenuF::Actions() const
{
  QList<QAction*> r;
  for (QAction* a : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
    if (a->objectName().startsWith(QLatin1String("Action")) && a->property("Tag").isValid())
      r << a;
  return r;
}

// Turns a menu caption into plain text: "&Yardım" becomes "Yardım" and "A && B" becomes "A & B". A
// single ampersand at the very end is dropped.
QString TFormAnaMenuF::StripAccelerators(const QString& caption)
{
  QString r;
  for (int i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&')) {
      if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
        r += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    r += caption[i];
  }
  return r;
}

// A node for a menu item the user may see. An item that cannot be used yet stays in the
// tree greyed out with its reason, as it stays on the ribbon, so both offer the same menu.
static QTreeWidgetItem* NewTreeNode(QTreeWidgetItem* parent, QAction* a)
{
  auto* node = new QTreeWidgetItem(parent, QStringList{TFormAnaMenuF::StripAccelerators(a->text())});
  node->setData(0, Qt::UserRole, QVariant::fromValue(a));
  if (!a->icon().isNull())
    node->setIcon(0, a->icon());
  // Only an end item is greyed out. The heading of a sub-menu keeps its node enabled, so that it
  // can still be opened to reach what is below.
  if (!a->isEnabled() && !a->menu()) {
    node->setFlags(node->flags() & ~Qt::ItemIsEnabled);
    node->setToolTip(0, a->toolTip());
  }
  return node;
}

// Copies one menu level and calls itself for sub-menus. Emptiness is tested after the recursion,
// so a sub-menu holding nothing but empty sub-menus disappears as well. Deleting a node also takes
// it out of its parent.
static void AddTreeItems(QMenu* menu, QTreeWidgetItem* parent)
{
  for (QAction* a : menu->actions()) {
    if (a->isSeparator() || !a->isVisible())
      continue;
    QTreeWidgetItem* node = NewTreeNode(parent, a);
    if (a->menu()) {
      AddTreeItems(a->menu(), node);
      if (node->childCount() == 0)  // a sub-menu with nothing usable left
        delete node;
    }
  }
}

// Rebuilds the whole tree below a single root. A disabled top menu is left out entirely, whereas a
// disabled item further down stays in grey. Pointers to earlier nodes are invalid after the call.
void TFormAnaMenuF::MenuToTree(QMenuBar* Menu, QTreeWidget* Tree, const QString& RootText)
{
  Tree->clear();
  auto* root = new QTreeWidgetItem(Tree, QStringList{RootText});
  for (QAction* top : Menu->actions()) {
    if (top->isSeparator() || !top->isVisible() || !top->isEnabled())
      continue;
    QTreeWidgetItem* node = NewTreeNode(root, top);
    if (top->menu()) {
      AddTreeItems(top->menu(), node);
      if (node->childCount() == 0)
        delete node;
    }
  }
  root->setExpanded(true);
}

// Gives a flat, two-level view of the menu. Nested sub-menus are skipped together with their
// contents, and so are actions without an object name, so those are found only in the menu or the
// tree.
void TFormAnaMenuF::MenuToExplorerMenu(QMenuBar* Menu, QTreeWidget* ExplorerMenu)
{
  ExplorerMenu->clear();
  for (QAction* top : Menu->actions()) {
    if (!top->isVisible() || !top->menu())
      continue;
    // The group is made outside the view and added only once it has links, so an empty one can
    // simply be deleted.
    auto* group = new QTreeWidgetItem(QStringList{StripAccelerators(top->text())});
    QFont f = group->font(0);
    f.setBold(true);
    group->setFont(0, f);
    for (QAction* a : top->menu()->actions()) {
      if (a->isSeparator() || a->menu() || !a->isVisible() || a->objectName().isEmpty())
        continue;
      auto* item = new QTreeWidgetItem(group, QStringList{StripAccelerators(a->text())});
      item->setData(0, Qt::UserRole, QVariant::fromValue(a));
    }
    if (group->childCount() == 0) {  // a group without links is not shown
      delete group;
      continue;
    }
    ExplorerMenu->addTopLevelItem(group);
    // Must follow the adding: an item that belongs to no view ignores this call.
    group->setExpanded(false);
  }
}

// Serves the tree's activation signal and the Space key. A node with children only folds or
// unfolds, and only a leaf triggers its action. The root of an empty menu has neither children nor
// an action, so nothing happens.
void TFormAnaMenuF::TreeActivated(QTreeWidgetItem* item)
{
  if (!item)
    return;
  if (item->childCount() > 0) {
    item->setExpanded(!item->isExpanded());
    return;
  }
  if (auto* a = item->data(0, Qt::UserRole).value<QAction*>(); a && a->isEnabled() && !a->menu())
    a->trigger();
}

void TFormAnaMenuF::ShowVisibleMenuView()
{
  // Tests isHidden and not isVisible: the latter is also false while the panel or the window
  // itself is not shown, which would put both menus on view at once.
  NavBar1->setVisible(MenuTree->isHidden());
}

void TFormAnaMenuF::showEvent(QShowEvent* e)
{
  // Done at the first show and not in the constructor, because FormControl can be set only after
  // this base has been built. With tab pages the bar of child windows has no use and is hidden.
  if (!m_created) {
    m_created = true;
    setWindowTitle(ApplicationTitle());
    if (FormControl)
      ToolBarPencereler->hide();
  }
  TFormOrj::showEvent(e);
}

// Lists the screens in tab order, or the widgets of the MDI children. A tab counts only when its
// content carries the ScreenClass mark that NewScreen sets, so a page put there in another way is
// left out.
QList<QWidget*> TFormAnaMenuF::OpenScreens() const
{
  QList<QWidget*> r;
  if (FormControl) {
    for (int i = 0; i < FormControl->count(); ++i)
      if (QWidget* w = PageScreen(FormControl->widget(i)); w && w->property("ScreenClass").isValid())
        r << w;
  } else {
    for (QMdiSubWindow* s : MdiArea->subWindowList())
      if (s->widget())
        r << s->widget();
  }
  return r;
}

// Undoes the nesting ShowForm builds: the page holds a scroll area named "PageScroll", which holds
// the screen. The name is the link between the two methods, so it must be changed in both. A null
// page, or one built differently, gives null.
QWidget* TFormAnaMenuF::PageScreen(QWidget* page)
{
  auto* scroll = page ? page->findChild<QScrollArea*>(QStringLiteral("PageScroll"), Qt::FindDirectChildrenOnly) : nullptr;
  return scroll ? scroll->widget() : nullptr;
}

// The name under which the screen was created is compared first. The fallback asks the class
// hierarchy, so an instance of a derived class also counts as a match.
static bool IsOfClass(const QWidget* w, const QString& cls)
{
  return w->property("ScreenClass").toString() == cls || w->inherits(cls.toLatin1().constData());
}

// The screen on its page takes the keys, so that its shortcuts (Insert, F2) reach it at once:
// the box it last held when it had them, else the box it chose itself, else its first box (a
// row of tabs only when it has nothing else).
static void TakeTheKeys(QWidget* screen)
{
  // Accepts a widget strictly inside the screen that is enabled and not hidden within it.
  // isVisibleTo makes the test work even while the screen or its page is not yet on view.
  const auto alir = [screen](const QWidget* w) {
    return w && w != screen && screen->isAncestorOf(w) && w->isVisibleTo(screen) && w->isEnabled();
  };
  QWidget* last = screen->focusWidget();
  if (alir(last) && last->focusPolicy() != Qt::NoFocus && !last->inherits("QTabBar")) {
    last->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (QWidget* f = screen->window()->focusWidget(); screen->isAncestorOf(f) && !f->inherits("QTabBar"))
    return;
  // The box the screen named as its own (its focus proxy).
  if (QWidget* p = screen->focusProxy(); alir(p) && (p->focusPolicy() & Qt::TabFocus)) {
    p->setFocus(Qt::TabFocusReason);
    return;
  }
  // A widget with a focus proxy is passed over, since setting focus on it would move the focus
  // elsewhere.
  const auto kutu = [&alir](const QWidget* w) { return alir(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy(); };
  QWidget* sekmeler = nullptr;
  // The focus chain is a ring through the whole window, so the walk ends when it comes back to the
  // screen. Widgets outside the screen are met on the way and rejected by the test.
  for (QWidget* w = screen->nextInFocusChain(); w && w != screen; w = w->nextInFocusChain())
    if (kutu(w)) {
      if (w->inherits("QTabBar")) {
        // Only the first row of tabs is remembered, for use when no other box is found.
        sekmeler = sekmeler ? sekmeler : w;
        continue;
      }
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  // A chain the screen's parts are not all on: its first box as they were made.
  for (QWidget* w : screen->findChildren<QWidget*>())
    if (kutu(w) && !w->inherits("QTabBar")) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  if (sekmeler)
    sekmeler->setFocus(Qt::TabFocusReason);
}

// Once its opening has settled (a part it hid held the focus, which went on out of it), the
// screen on the current page still has the keys.
static void KeepTheKeys(QTabWidget* pages, QWidget* screen)
{
  // A zero timer runs after the events already pending. The screen is the timer's context, so
  // freeing it cancels the call; the tab widget has no such tie and needs the guarded pointer.
  // Focus is moved only if this page is still the current one, so a user who has switched tabs
  // meanwhile is not pulled back.
  QTimer::singleShot(0, screen, [pages = QPointer<QTabWidget>(pages), screen] {
    QWidget* f = screen->window()->focusWidget();
    if (pages && pages->currentWidget() && pages->currentWidget()->isAncestorOf(screen) && screen->isVisible() &&
        !(f && screen->isAncestorOf(f)))
      TakeTheKeys(screen);
  });
}

// A new screen of the class, named by it, in Reference; an error leaves Reference empty and
// passes on.
static QWidget* NewScreen(const QString& InstanceClass, QWidget* parent, QPointer<QWidget>* Reference)
{
  QWidget* screen = nullptr;
  try {
    screen = TScreenRegistry::Create(InstanceClass, parent);
    // A null result becomes an exception, so callers receive either a screen or an error and need
    // no test of their own.
    if (!screen)
      throw EKorError(QStringLiteral("Bu ekran henüz hazır değil"));
  } catch (...) {
    if (Reference)
      *Reference = nullptr;
    throw;
  }
  // IsOfClass and OpenScreens rely on this mark. Without it a screen registered under a name other
  // than its C++ class would not be recognised, and a second one would be opened.
  screen->setProperty("ScreenClass", InstanceClass);
  if (Reference)
    *Reference = screen;
  return screen;
}

// Keeps one open screen per class in each place: an existing one is brought forward, otherwise a
// new one is made. Reference is written only when a screen is created or its creation fails, and
// keeps its value when an open one is reused.
QWidget* TFormAnaMenuF::ShowForm(const QString& InstanceClass, QPointer<QWidget>* Reference)
{
  // A modal window blocks input to this one, so a page opened here could not be used until it
  // closes. The screen is opened as a window belonging to the modal one instead.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this && modal->isVisible())
    return ShowOverModal(modal, InstanceClass, Reference);
  if (FormControl) {
    for (int i = 0; i < FormControl->count(); ++i) {
      QWidget* w = PageScreen(FormControl->widget(i));
      if (w && IsOfClass(w, InstanceClass)) {
        // Brought forward, it takes the keys as a new page does.
        FormControl->setCurrentIndex(i);
        TakeTheKeys(w);
        KeepTheKeys(FormControl, w);
        return w;
      }
    }
    if (!FormControl->isVisible())
      FormControl->show();
    auto* page = new QWidget;
    QWidget* screen = nullptr;
    try {
      // The screen is created before its tab is added, so a failing constructor leaves no empty
      // tab behind, only the loose page freed below.
      screen = NewScreen(InstanceClass, page, Reference);
    } catch (...) {
      delete page;
      throw;
    }
    // A dialog is a window by its own flags. Resetting them makes it an ordinary child that can be
    // placed on the page.
    screen->setParent(page, Qt::Widget);
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    // A screen taller or wider than the window scrolls on its page, so that the window keeps
    // its size and every button of the screen can be reached; one that fits fills the page.
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("PageScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setWidget(screen);
    l->addWidget(scroll);
    // Captions are cut to 20 characters here and again on a later rename, which keeps the tabs
    // short.
    const int idx = FormControl->addTab(page, screen->windowTitle().left(20));
    FormControl->setCurrentIndex(idx);
    // Changing the parent hid the screen, so it has to be shown explicitly.
    screen->show();
    TakeTheKeys(screen);
    KeepTheKeys(FormControl, screen);
    // A screen that ends itself (its "Kaydet", "Vazgeç", F3) takes its page with it, once its
    // own handler has returned: no page is left empty, and the menu opens a fresh screen.
    if (auto* dlg = qobject_cast<QDialog*>(screen))
      connect(dlg, &QDialog::finished, page, [this, page] {
        // The page is the context of both the connection and the timer, so if it has been freed by
        // another route in the meantime, the queued removal does not run.
        QTimer::singleShot(0, page, [this, page] {
          if (FormControl && FormControl->indexOf(page) >= 0)
            RemovePage(FormControl->indexOf(page));
        });
      });
    // A screen that renames itself later keeps its page caption in step.
    connect(screen, &QWidget::windowTitleChanged, page, [this, page](const QString& t) {
      if (FormControl) {
        // The position is looked up each time because it moves: when tab 1 is closed, the page at
        // 3 is at 2.
        const int i = FormControl->indexOf(page);
        if (i >= 0)
          FormControl->setTabText(i, t.left(20));
      }
    });
    return screen;
  }

  for (QMdiSubWindow* s : MdiArea->subWindowList()) {
    if (s->widget() && IsOfClass(s->widget(), InstanceClass)) {
      QWidget* shown = (Reference && *Reference) ? Reference->data() : s->widget();
      shown->show();
      MdiArea->setActiveSubWindow(s);
      return s->widget();
    }
  }
  QWidget* screen = NewScreen(InstanceClass, nullptr, Reference);
  screen->setWindowFlags(Qt::Widget);
  // The screen and its frame are both freed on closing, so a later call for the class builds a new
  // one. The caller's guarded Reference becomes null by itself.
  screen->setAttribute(Qt::WA_DeleteOnClose);
  QMdiSubWindow* sub = MdiArea->addSubWindow(screen);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->showMaximized();
  screen->show();
  MdiArea->setActiveSubWindow(sub);
  // Numbers the MDI children in order of opening: from a counter of 0 the first gets 1 and the
  // second 2. The counter is static, so windows of this class share it.
  ++ChildCounter;
  screen->setProperty("Tag", ChildCounter);
  return screen;
}

QWidget* TFormAnaMenuF::ShowOverModal(QWidget* modal, const QString& InstanceClass, QPointer<QWidget>* Reference)
{
  // NewScreen gives such a screen the modal window as its parent, so looking at direct children
  // that are windows is enough to find one already open.
  for (QWidget* w : modal->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w->isWindow() && w->isVisible() && IsOfClass(w, InstanceClass)) {
      w->raise();
      w->activateWindow();
      return w;
    }
  QWidget* screen = NewScreen(InstanceClass, modal, Reference);
  // A window of the modal one: it is not blocked by it, and goes when it is closed or freed.
  screen->setWindowFlags(Qt::Window);
  screen->setAttribute(Qt::WA_DeleteOnClose);
  screen->show();
  screen->raise();
  screen->activateWindow();
  return screen;
}

// Makes a new instance for each call, runs it and returns the dialog's result code. Reference
// points to the screen while it runs and becomes null when the screen is freed at the return, so
// results must be taken from it before that.
int TFormAnaMenuF::ShowFormModal(const QString& InstanceClass, QPointer<QWidget>* Reference)
{
  QWidget* screen = nullptr;
  try {
    screen = TScreenRegistry::Create(InstanceClass, this);
    if (!screen)
      throw EKorError(QStringLiteral("Bu ekran henüz hazır değil"));
  } catch (...) {
    if (Reference)
      *Reference = nullptr;
    throw;
  }
  if (Reference)
    *Reference = screen;
  // Owns the screen from here on, so it is freed after the dialog ends and also when the exception
  // below is thrown.
  std::unique_ptr<QWidget> owner(screen);
  // A screen that showed itself while being created is closed first, so that exec can show it
  // afresh as modal.
  if (screen->isVisible())
    screen->close();
  screen->setWindowFlags(Qt::Dialog);
  auto* dlg = qobject_cast<QDialog*>(screen);
  if (!dlg)
    throw EKorError(QStringLiteral("Bu ekran pencere olarak açılamaz."));
  return dlg->exec();
}

// Returns false when the index is out of range or a screen refuses, and true once the page has
// been removed or its removal has been put off by RemovePage.
bool TFormAnaMenuF::CloseTab(int index)
{
  if (!FormControl || index < 0 || index >= FormControl->count())
    return false;
  // The page's screen is asked first: one with a question about its pending work may keep it,
  // and so may every screen inside it that holds a change.
  QPointer<QWidget> page = FormControl->widget(index);
  // Guarded pointers, because the questions and close() run the screen's own code, which may free
  // the page or the screen.
  QPointer<QWidget> screen = PageScreen(page);
  if (auto* o = qobject_cast<TFormOrj*>(screen.data()); o && !o->IcindekilerKapanabilir())
    return false;
  // close() gives false when the screen's close event was ignored, for instance after the user
  // chose to stay. The page then remains untouched.
  if (screen && !screen->close())
    return false;
  // The index passed in may be out of date after the screen's code has run, so the page is looked
  // up again.
  if (page && FormControl->indexOf(page) >= 0)
    RemovePage(FormControl->indexOf(page));
  return true;
}

// Frees a page without asking its screen, so callers must have settled that beforehand. When the
// deletion is put off, the tab stays in place, and the callback finds its position again since
// other tabs may have gone by then.
void TFormAnaMenuF::RemovePage(int index)
{
  QWidget* page = FormControl->widget(index);
  // Never freed under a batch running on it, nor under a call its screen waits on: it goes once
  // they have returned.
  if (TFormOrj::SilmeyiErtele(page, [this, page] {
        if (FormControl && FormControl->indexOf(page) >= 0)
          RemovePage(FormControl->indexOf(page));
      }))
    return;
  // removeTab only takes the page off the tab widget; it does not free it. The delete below does
  // that, together with the scroll area and the screen.
  FormControl->removeTab(index);
  delete page;
  // The keys go on to the page that comes forward, not to the window.
  if (QWidget* next = PageScreen(FormControl->currentWidget()))
    next->setFocus();
}

void TFormAnaMenuF::keyPressEvent(QKeyEvent* e)
{
  // Esc closes the current page while there is one; the window's own Esc (its exit question)
  // comes only when no page is open.
  if (FormControl && FormControl->count() > 0 && e->matches(QKeySequence::Cancel)) {
    // The key is used up even when the screen refuses to close, so refusing does not lead on to
    // the window's exit question.
    CloseTab(FormControl->currentIndex());
    return;
  }
  // F10 reaches the ribbon's tabs, as it reaches a menu bar.
  if (e->key() == Qt::Key_F10 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
    if (auto* ribbon = findChild<QTabWidget*>(QStringLiteral("dxRibbon1")); ribbon && ribbon->isVisible()) {
      ribbon->tabBar()->setFocus(Qt::ShortcutFocusReason);
      return;
    }
  TFormOrj::keyPressEvent(e);
}

// With MDI the active child is freed directly; with tabs the closing goes through CloseTab and can
// be refused. ShowingForm is freed only when FormControl is set and has no pages left.
void TFormAnaMenuF::ActionPencereyiKapatExecute()
{
  if (!FormControl) {
    if (QMdiSubWindow* s = MdiArea->activeSubWindow()) {
      // The deletion may run later, when the child could already be gone. The guarded pointer is
      // then null, and deleting null does nothing.
      const QPointer<QMdiSubWindow> sub(s);
      if (!TFormOrj::SilmeyiErtele(s, [sub] { delete sub.data(); }))
        delete s;
    }
  } else if (FormControl->count() > 0) {
    CloseTab(FormControl->currentIndex());
  } else if (ShowingForm) {
    delete ShowingForm.data();
    ShowingForm = nullptr;
  }
}

void TFormAnaMenuF::ActionTumunuKapatExecute()
{
  MdiArea->closeAllSubWindows();
}

int TFormAnaMenuF::MenuPanelWidth() const
{
  // Wide enough for the longest label at its depth, folded or not; at least the
  // designed 185 pixels, at most half the window.
  int widest = 0;
  const int icon = MenuTree->iconSize().width() + 8;
  for (QTreeWidgetItemIterator it(MenuTree); *it; ++it) {
    int depth = 0;
    for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
      ++depth;
    const QFontMetrics fm((*it)->font(0));
    // With an indentation of 20, an icon part of 24 and a text of 100 pixels, a node at depth 2
    // needs 3 * 20 + 24 + 100 + 12 = 196. Folded nodes are counted too, because the iterator
    // visits them as well.
    widest = std::max(widest, (depth + 1) * MenuTree->indentation() + icon + fm.horizontalAdvance((*it)->text(0)) + 12);
  }
  widest += 2 * MenuTree->frameWidth() + MenuTree->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow. A window 300 wide would otherwise give bounds of 185 and 150.
  return std::clamp(widest, 185, std::max(185, width() / 2));
}

void TFormAnaMenuF::ActionMenuGosterExecute()
{
  MenuPanel->setVisible(!MenuPanel->isVisible());
  if (MenuPanel->isVisible()) {
    const int w = MenuPanelWidth();
    // The width is measured anew at each showing, since the labels or the window may have changed.
    // In a splitter 1000 wide a panel of 185 leaves 815 for the work area, which is asked to have
    // at least 100.
    SplitterMenuPanel->setSizes({w, std::max(100, SplitterMenuPanel->width() - w)});
  }
  ShowVisibleMenuView();
}

bool TFormAnaMenuF::eventFilter(QObject* o, QEvent* e)
{
  // Space on a node acts as Enter does.
  if (o == MenuTree && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space &&
      MenuTree->currentItem()) {
    TreeActivated(MenuTree->currentItem());
    // Reporting the key as handled keeps the tree from also applying its own meaning of Space.
    return true;
  }
  return TFormOrj::eventFilter(o, e);
}

void TFormAnaMenuF::ActionYardimExecute()
{
  const QString help = qApp->property("helpFile").toString();
  if (help.isEmpty() || !QFileInfo::exists(help)) {
    Prompter().Info(QStringLiteral("Yardım dosyası bulunamadı."));
    return;
  }
  // The path is made absolute because a relative one would give a relative URL, whose meaning
  // depends on the receiving program.
  Launcher().OpenUrl(QUrl::fromLocalFile(QFileInfo(help).absoluteFilePath()));
}

void TFormAnaMenuF::ActionAboutExecute()
{
  TFormAbout about(this);
  about.exec();
}

void TFormAnaMenuF::ActionWebSitesiExecute()
{
  const QString site = WebUpdate::DownloadSite(CurrentParam.ProgDir);
  if (site.isEmpty()) {
    Prompter().Info(QStringLiteral("Web sitesinin adresi kurulum ayarlarında tanımlı değil."));
    return;
  }
  Launcher().OpenUrl(QUrl(site));
}

void TFormAnaMenuF::ActionCikisExecute()
{
  if (ShowingForm)
    ActionPencereyiKapatExecute();
  close();
}

// Given a program, verifies it and starts it. Given an empty name, downloads it to downloadTarget
// and asks the user to choose the menu item again, so a freshly fetched program is not started
// here and passes the check in the next call.
void TFormAnaMenuF::RunUpdateProgram(const QString& program, const QString& downloadTarget)
{
  if (!program.isEmpty()) {
    QString why;
    // Verification comes directly before each start, whether the file was installed with the
    // application or downloaded earlier.
    if (!WebUpdate::VerifySignature(program, WebUpdate::PublicKeyPath(CurrentParam.ProgDir), &why)) {
      Prompter().Error(QStringLiteral("Güncelleme programı doğrulanamadığı için çalıştırılmadı.\r%1\r%2").arg(program, why));
      return;
    }
    // Started directly: the two values are its arguments as they are, no shell.
    if (!Launcher().StartDetached(program, {CurrentParam.WebUpdateExe, CurrentParam.WebUpdateHtml},
                                  QFileInfo(program).absolutePath()))
      Prompter().Error(QStringLiteral("Güncelleme programı başlatılamadı: %1").arg(program));
    return;
  }
  try {
    const QString site = WebUpdate::DownloadSite(CurrentParam.ProgDir);
    // Serves only to reach the common handler below, which shows its own message and not this
    // text.
    if (site.isEmpty())
      throw EKorError(QStringLiteral("no download site"));
    // The signature comes with the program; the next call checks both before running it.
    WebUpdate::Download(QUrl(site + QStringLiteral("/download/WebUpdate.zip")), downloadTarget);
    // The signature must be saved under the program's full name plus ".sig", as VerifySignature
    // looks for it there.
    WebUpdate::Download(QUrl(site + QStringLiteral("/download/WebUpdate.zip.sig")), downloadTarget + QStringLiteral(".sig"));
    // Adds the owner's right to execute and keeps the other permissions. Without it, systems that
    // check this right would refuse to start the file.
    QFile::setPermissions(downloadTarget, QFile::permissions(downloadTarget) | QFile::ExeOwner);
    Prompter().Info(QStringLiteral("İnternetten güncelleme yapılabilmesi için WebUpdate.exe programı internetten yüklendi.\r"
                                   "Menüden güncelleme işlemini tekrar seçiniz."));
  } catch (const std::exception&) {
    Prompter().Error(QStringLiteral("İnternetten güncelleme yapılabilmesi için WebUpdate.exe programı gereklidir.\r"
                                    "Bu program bulunamadı ve internetten indirilemedi."));
  }
}

void TFormAnaMenuF::ActionYeniSurumKontroluExecute()
{
  // Only the program folder is examined. An empty first argument selects the download, whose
  // target is this same path, so the next use of the menu item finds the file.
  const QString here = QDir(CurrentParam.ProgDir).filePath(WebUpdate::ProgramName());
  RunUpdateProgram(QFileInfo(here).isFile() ? here : QString(), here);
}

void TFormAnaMenuF::closeEvent(QCloseEvent* e)
{
  // A batch running on a page stops and the window closes once it has returned (TFormOrj); a
  // call a screen waits on is let finish first.
  if (TKorYerelBekleme::Suruyor()) {
    // The close is refused for now and requested again when the wait is over. Freeing pages at
    // this point would pull them from under the call that is still waiting.
    e->ignore();
    TKorYerelBekleme::Bitince(this, [this] { close(); });
    return;
  }
  TFormOrj::closeEvent(e);
  // The base class asks the questions. If it refused, nothing has been freed and the window stays
  // fully usable.
  if (!e->isAccepted())
    return;
  // The list is a copy, so deleting children while walking through it does no harm. They go in
  // reverse of the listed order.
  const auto subs = MdiArea->subWindowList();
  for (auto it = subs.rbegin(); it != subs.rend(); ++it)
    delete *it;
  // The user has confirmed the exit: the pages go without further questions.
  if (FormControl) {
    // The pages are collected before the first one is removed, because each removal shifts the
    // positions of the rest. The guarded pointers cover a page that disappears while another is
    // being freed.
    QList<QPointer<QWidget>> pages;
    for (int i = 0; i < FormControl->count(); ++i)
      pages << FormControl->widget(i);
    for (const QPointer<QWidget>& p : pages)
      if (p && FormControl->indexOf(p) >= 0)
        RemovePage(FormControl->indexOf(p));
  }
}

// ---- about box ------------------------------------------------------------------

QString TFormAbout::VersionText(int major, int minor, int build)
{
  // Version 3, 2 with build 15 gives "Sürüm: 3.2 (Yapı: 15)".
  return QStringLiteral("Sürüm: %1.%2 (Yapı: %3)").arg(major).arg(minor).arg(build);
}

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("FormAbout"));
  setWindowTitle(QStringLiteral("Program Hakkında"));
  auto* l = new QVBoxLayout(this);
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("Shape1"));
  frame->setFrameShape(QFrame::Box);
  auto* fl = new QVBoxLayout(frame);
  auto* title = new QLabel(ApplicationTitle(), frame);
  QFont f = title->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 3);
  title->setFont(f);
  fl->addWidget(title);
  LabelVer = new QLabel(VersionText(CurrentParam.Surum_Major, CurrentParam.Surum_Minor, CurrentParam.Surum_Build), frame);
  LabelVer->setObjectName(QStringLiteral("LabelVer"));
  fl->addWidget(LabelVer);
  l->addWidget(frame);
  BtnTamam = new QPushButton(QStringLiteral("&Tamam"), this);
  BtnTamam->setObjectName(QStringLiteral("BtnTamam"));
  l->addWidget(BtnTamam, 0, Qt::AlignRight);
  connect(BtnTamam, &QPushButton::clicked, this, &QDialog::accept);
  // A click on any of its labels closes the box too.
  for (QLabel* lab : findChildren<QLabel*>())
    lab->installEventFilter(this);
}

// A QLabel has no clicked signal, so the release of a mouse button stands for it and gives the
// same result as the button. The constructor installs the filter on the labels that exist at its
// end, so one added later would need it installed separately.
bool TFormAbout::eventFilter(QObject* o, QEvent* e)
{
  if (e->type() == QEvent::MouseButtonRelease && qobject_cast<QLabel*>(o)) {
    accept();
    return true;
  }
  return QDialog::eventFilter(o, e);
}
