#pragma once
#include "KorDataSet.h"
#include "Orj.h"

class QAction;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTableView;
class QToolBar;
class TKorConnection;
class TKorDataModel;

// The administrator's SQL console: runs what is typed, as typed, on the data module's
// console session (never on the screens' connection), lists query results in a grid and
// offers prepared maintenance scripts for review.
class TFormSQLForm : public TFormOrj {
  Q_OBJECT
public:
  // Raises when the logged-in user has no right to the console.
  explicit TFormSQLForm(QWidget* parent = nullptr);
  ~TFormSQLForm() override;

  // Full rights, or "ActionSQLIslemleri" among the user's menu rights.
  static bool YetkiVar(TKorConnection& cnn);

  QWidget* CoolBar1 = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QTabWidget* cxPageControl1 = nullptr;
  QWidget* TabSQLScript = nullptr;
  QWidget* TabMesajlar = nullptr;
  QPlainTextEdit* MemoSQL = nullptr;
  QPlainTextEdit* MemoLog = nullptr;
  QSplitter* Splitter1 = nullptr;
  QTableView* DBGrid1 = nullptr;
  TKorDataModel* DataSource1 = nullptr;
  QStatusBar* StatusBar = nullptr;
  QMenu* PopupMenuObjects = nullptr;
  QMenu* PopupMenuScripts = nullptr;
  TKorQuery ADOQuery1;

  QAction* Calistir = nullptr;
  QAction* ActionRunScript = nullptr;
  QAction* ActionHazirScript = nullptr;
  QAction* Yazdir = nullptr;
  QAction* ActionExceleAktar = nullptr;
  QAction* ActionTruncateLDFFile = nullptr;
  QAction* ActionTableStatus = nullptr;
  QAction* ActionBackup = nullptr;
  QAction* ActionDropIndexes = nullptr;
  QAction* ActionEmptyTables = nullptr;

  void CalistirExecute();
  void ActionRunScriptExecute();
  void YazdirExecute();
  void ActionExceleAktarExecute();
  void ActionTruncateLDFFileExecute();
  void ActionTableStatusExecute();
  void ActionBackupExecute();
  void ActionDropIndexesExecute();
  void ActionEmptyTablesExecute();
  void ObjectsMenuOlustur();

  // True when the listed rows may be edited: they are one table's columns with its key.
  bool SonucDuzenlenebilir() const { return m_editable; }

  // A transaction typed into the console (BEGIN …) is still open on its session: closing
  // the console asks whether to commit or roll it back, so its locks never outlive it.
  bool DegisiklikVar() override;

protected:
  void FormCreate() override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void done(int r) override;  // Esc on the console in a window of its own

private:
  QString Metin() const;  // the selection, or the whole editor
  void Log(const QString& line);
  void SorguAc(const QString& sql);  // opens a query and lists its rows
  void SonucSutunlari();
  void DuzenlemeAyarla();
  void HazirScript(const QString& text);
  QStringList KullaniciTablolari();
  TKorConnection& Konsol();
  // Asks about an open transaction and ends it as answered; false: the console stays.
  bool AcikIslemiBitir();
  bool m_editable = false;
};
