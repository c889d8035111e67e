#pragma once
#include "Orj.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QMdiArea;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;
class QLabel;
class QPushButton;
class QKeySequence;

// The update program: where it is looked for, and the check of its detached signature
// against the installation's public key before it may run.
namespace WebUpdate {
// "WebUpdate" (with ".exe" on Windows).
QString ProgramName();
// The program in the program folder, else in the sibling folder "../WebUpdate/"; empty
// when neither exists.
QString FindProgram(const QString& progDir);
// The public key (PEM) the signature must verify against: the environment variable
// TIBROVA_UPDATE_PUBLIC_KEY, else "GuncellemeAnahtari" of the installation file.
QString PublicKeyPath(const QString& progDir);
// The vendor's download site of the installation ("GuncellemeSitesi"), no trailing "/".
QString DownloadSite(const QString& progDir);
// True when program + ".sig" holds a valid signature of the program's bytes made with
// the private half of the key. why tells the reason of a refusal.
bool VerifySignature(const QString& program, const QString& publicKeyPath, QString* why = nullptr);
// Fetches url into target; raises EKorError on failure. Tests replace it.
extern std::function<void(const QUrl& url, const QString& target)> Download;
}  // namespace WebUpdate

// The base of a main window: menu, the same menu as a tree and as a navigation bar, a
// tool bar, a status bar and ShowForm, which opens every screen once, as a page of
// FormControl or as a child window when there is no page control.
class TFormAnaMenuF : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormAnaMenuF(QWidget* parent = nullptr);
  ~TFormAnaMenuF() override;

  QMenuBar* MainMenu = nullptr;
  QMenu* MenuItemDosya = nullptr;
  QMenu* MenuItemIslemler = nullptr;
  QMenu* MenuItemRaporlar = nullptr;
  QMenu* MenuItemTanimlar = nullptr;
  QMenu* MenuItemAraclar = nullptr;
  QMenu* MenuItemPencere = nullptr;
  QMenu* MenuItemYardim = nullptr;
  QWidget* CoolBar1 = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QStatusBar* StatusBar = nullptr;
  QWidget* MenuPanel = nullptr;
  QTreeWidget* MenuTree = nullptr;
  QTreeWidget* NavBar1 = nullptr;
  QSplitter* SplitterMenuPanel = nullptr;
  QToolBar* ToolBarPencereler = nullptr;
  QMdiArea* MdiArea = nullptr;  // the child windows when there is no page control

  // Page control that hosts screens as pages; nullptr: screens are child windows.
  QTabWidget* FormControl = nullptr;
  QPointer<QWidget> ShowingForm;

  QAction *ActionDosyaMenu, *ActionIslemlerMenu, *ActionRaporlarMenu, *ActionTanimlarMenu, *ActionAraclarMenu,
      *ActionPencereMenu, *ActionYardimMenu, *ActionSifreDegistir, *ActionProgramAyarlari, *ActionCikis,
      *ActionPencereyiKapat, *ActionTumunuKapat, *ActionPencereKapat, *ActionMenuGoster, *ActionYeniSurumKontrolu,
      *ActionYardim, *ActionWebSitesi, *ActionAbout;

  // Opens or brings forward the one screen of the class (a registered screen name, or
  // any class a screen inherits). Reference receives a screen created here.
  QWidget* ShowForm(const QString& InstanceClass, QPointer<QWidget>* Reference = nullptr);
  // Creates the screen, shows it modally, frees it and returns its result.
  int ShowFormModal(const QString& InstanceClass, QPointer<QWidget>* Reference = nullptr);
  // Closes a page as its close button does: its screen may refuse (false).
  bool CloseTab(int index);

  // The number of child windows opened in this process; each new one gets the next as Tag.
  static int ChildCounter;

  // An action of the window, named as the users' rights store it. tag -1: never hidden.
  QAction* NewAction(const QString& name, const QString& category, const QString& caption, const QString& hint = {},
                     int tag = 0, const QKeySequence& shortcut = {});
  static int ActionTag(const QAction* a);
  QAction* FindAction(const QString& name) const;
  QList<QAction*> Actions() const;

  static void MenuToExplorerMenu(QMenuBar* Menu, QTreeWidget* ExplorerMenu);
  static void MenuToTree(QMenuBar* Menu, QTreeWidget* Tree, const QString& RootText);
  // Caption without accelerator marks ("&&" stays one "&").
  static QString StripAccelerators(const QString& caption);

  // The screens open as pages (page mode) or child windows.
  QList<QWidget*> OpenScreens() const;
  // The screen a page of FormControl holds; nullptr for a page of another kind.
  static QWidget* PageScreen(QWidget* page);

  virtual void ActionPencereyiKapatExecute();
  virtual void ActionTumunuKapatExecute();
  virtual void ActionMenuGosterExecute();
  virtual void ActionYardimExecute();
  virtual void ActionAboutExecute();
  virtual void ActionWebSitesiExecute();
  virtual void ActionCikisExecute();
  virtual void ActionYeniSurumKontroluExecute();

protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  // The menu panel's width that shows every label of the tree whole.
  int MenuPanelWidth() const;
  // The update check: start the program at `program` when its signature verifies, or
  // download it to `downloadTarget` when it is not there.
  void RunUpdateProgram(const QString& program, const QString& downloadTarget);
  // The area beside the menu panel where the page control or the child windows live.
  QWidget* WorkArea = nullptr;
  QLayout* WorkLayout = nullptr;
  void ShowVisibleMenuView();

private:
  void TreeActivated(QTreeWidgetItem* item);
  // A screen asked for while a window over this one is modal opens as a window above that
  // one, where it can be used: a page here would sit under it out of reach.
  QWidget* ShowOverModal(QWidget* modal, const QString& InstanceClass, QPointer<QWidget>* Reference);
  void RemovePage(int index);
  bool m_created = false;
};

// The about box.
class TFormAbout : public QDialog {
  Q_OBJECT
public:
  explicit TFormAbout(QWidget* parent = nullptr);
  QLabel* LabelVer = nullptr;
  QPushButton* BtnTamam = nullptr;
  static QString VersionText(int major, int minor, int build);

protected:
  bool eventFilter(QObject* o, QEvent* e) override;
};
