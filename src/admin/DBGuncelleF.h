#pragma once
#include "DBYapi.h"
#include "QueryF.h"

#include <memory>

class QAction;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class QSplitter;
class TKorConnection;
struct TConnectionValues;

// Brings the working database up to the structure the program expects. The master is
// the creation script (the program's own or a file) run into a scratch schema of the
// working database, or another database; both are read from the server's catalogue and
// the difference script only adds and widens. Applying runs it in one transaction.
// The columns of a table keep their order (the server cannot move a column in place), and
// there are no statistics to drop: the server makes none of its own accord.
class TFormDBGuncelleF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormDBGuncelleF(QWidget* parent = nullptr);
  ~TFormDBGuncelleF() override;

  // The schema the master script runs into; it lives only while the master is read.
  static const QString GeciciSema;

  QRadioButton* rbScriptInternal = nullptr;
  QRadioButton* rbScript = nullptr;
  QRadioButton* rbConnection = nullptr;
  QLineEdit* EditScriptFileName = nullptr;
  QLineEdit* EditMasterHost = nullptr;
  QLineEdit* EditMasterUser = nullptr;
  QLineEdit* EditMasterPassword = nullptr;
  QLineEdit* EditMasterDBName = nullptr;
  QPlainTextEdit* MemoLog = nullptr;
  QPlainTextEdit* MemoResult = nullptr;
  QPlainTextEdit* MemoMasterScript = nullptr;  // hidden: the master script's text
  QPlainTextEdit* MemoSql = nullptr;           // hidden: the SQL selected for running
  QGroupBox* GroupBoxDikkat = nullptr;
  QSplitter* SplitterDikkat = nullptr;
  QMenu* PopupMenuResult = nullptr;

  QAction* ActionExtract = nullptr;
  QAction* ActionCompare = nullptr;
  QAction* ActionApply = nullptr;
  QAction* ActionRunSQL = nullptr;
  QAction* ActionVWSil = nullptr;
  QAction* ActionUDFSil = nullptr;
  QAction* ActionFKSil = nullptr;
  QAction* ActionIndexSil = nullptr;

  // Each returns false when it stopped early (an error shown, a question answered no).
  bool ActionExtractExecute();
  void ActionCompareExecute();
  bool ActionApplyExecute();
  void ActionRunSQLExecute();
  bool ActionVWSilExecute();
  bool ActionUDFSilExecute();
  bool ActionFKSilExecute();
  bool ActionIndexSilExecute();

  const TDBYapi& Master() const { return m_master; }
  const TDBYapi& Target() const { return m_target; }
  const TDBFark& Fark() const { return m_fark; }

protected:
  bool eventFilter(QObject* o, QEvent* e) override;

private:
  void Log(const QString& line);
  void KaynakDegisti();
  TKorConnection& Oturum();  // this screen's session on the working database
  TDBYapi GeciciSemadanOku(const QString& script);
  TConnectionValues MasterBaglantisi() const;
  struct TSilme;
  struct TNesne {
    QString Ad, Komut;
  };
  bool TumunuSil(QAction* Baslatan, const TSilme& s, const std::function<QList<TNesne>()>& nesneler);
  QString CalisanSema();

  QHBoxLayout* m_dosyaSatiri = nullptr;
  std::unique_ptr<TKorConnection> m_cnn;
  TDBYapi m_master;
  TDBYapi m_target;
  TDBFark m_fark;
};
