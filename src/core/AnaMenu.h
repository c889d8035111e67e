#pragma once
#include "AnaMenuF.h"

#include <QStringList>

class TKorDM;
class TKorConnection;
class QTabWidget;

// The application's main window: the menu as ribbon tabs, one action per screen (each
// opens its screen as a page), the user's menu rights, the caption with version, user,
// server and database, the purge of old change history and the exit question.
class TFormAnaMenu : public TFormAnaMenuF {
  Q_OBJECT
public:
  // Creation runs the purge of old change history on dm's connection.
  explicit TFormAnaMenu(TKorDM& dm, QWidget* parent = nullptr);
  ~TFormAnaMenu() override;

  QTabWidget* cxPageControl1 = nullptr;
  QTabWidget* dxRibbon1 = nullptr;  // one tool bar per top menu item

  // The kinds of the invoice list, 0 to 8.
  static QString InvoiceTitle(int kind);
  static const QStringList& AlwaysHidden();  // hidden for every user

  // The logged-in user has full rights: level 2, or the user code "MANAGER" whatever its level.
  static bool Manager();
  // The actions of this window that open the screen of the class: the names menu rights hold.
  static QStringList ScreenActions(const QString& cls);
  // The logged-in user may open the screen from this window: a manager always, anyone else
  // when the stored menu list names one of its actions (read afresh: new rights hold at once).
  static bool UserMayOpen(TKorConnection& c, const QString& cls);
  // The same for what the screen stores (its settings, its rows from another screen): before
  // anyone logged in, the program itself (the tools, the first run) may.
  static bool EkranHakki(TKorConnection& c, const QString& cls);
  static QString EkranHakkiYok(const QString& Baslik);  // what a user without it is told
  // The logged-in user may add, change, delete and make default the report designs: the
  // right of the design list's screen (a manager always). Before a login: the program itself.
  static bool TasarimHakki(TKorConnection& c);
  static const QString& TasarimHakkiYok();  // what a user without it is told

  // Applies menu rights: every action not marked -1 is hidden, then the named ones shown.
  void MenuYukle(const QStringList& M);
  // Deletes change-history rows older than 370 days by the server's date; rows removed.
  static int PurgeChangeLog(TKorDM& dm);
  // Reads the logged-in user's row again and applies rights and caption (on show).
  void FormShowSetup();

  // Where the installation selects the laboratory result screen (LabSonucTesisKodu).
  static QString LabSonucTesisKodu();

  // The SQL console's sample maintenance script.
  static QString VeriDuzeltScript();

  void ActionYeniSurumKontroluExecute() override;
  void OpenInvoiceList(int kind, QAction* sender);

protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

public:
  void done(int r) override;

private:
  bool ExitConfirmed();  // asks once; true after Yes, once every screen holding a change let go
  struct Entry;
  void BuildActions();
  void BuildRibbon();
  void UpdateTabs();
  void Page(const QString& cls, const std::function<void(QWidget*)>& after = {});
  void Modal(const QString& cls, const std::function<void(QWidget*, int)>& after = {});
  void Guard(const std::function<void()>& f);
  TKorDM& m_dm;
  bool m_shown = false;
  bool m_exitConfirmed = false;
};
