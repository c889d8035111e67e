#pragma once
#include "Orj.h"

#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class TKorConnection;
struct TConnectionValues;

// Writes section Connection of the settings file with these values (encrypted), keeping
// the file's other sections; the file is replaced whole or not at all. Raises EKorError.
void SaveSettingsFileConnection(const QString& fileName, const TConnectionValues& v);

// Where an installer points this workstation at its database: tests the server and the
// database, creates a new database and fills it with the creation script, creates one
// from a backup, and keeps the connection in the settings file (encrypted values) or in a
// data link file. Works on a connection of its own, never the application's.
class TFormCnnSet_ADO : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormCnnSet_ADO(QWidget* owner = nullptr);
  ~TFormCnnSet_ADO() override;

  QComboBox* EditServer = nullptr;  // "server" or "server:port", several separated by commas (a standby)
  // Which of several servers a session takes (libpq's target_session_attrs); empty: the
  // one that takes writes when several are named.
  QComboBox* EditTargetSessionAttrs = nullptr;
  QComboBox* EditAuthType = nullptr;  // 0: the server's own, 1: user and password
  QLineEdit* EditUser = nullptr;
  QLineEdit* EditPassword = nullptr;
  QComboBox* EditDBName = nullptr;
  QLineEdit* EditBackupFile = nullptr;
  QLineEdit* EditUDLFile = nullptr;

  QAction* ActionCnnTest = nullptr;
  QAction* ActionDBTest = nullptr;
  QAction* ActionCreateDB = nullptr;
  QAction* ActionRestore = nullptr;
  QAction* ActionSaveSettings = nullptr;
  QAction* ActionLoadSettings = nullptr;
  QAction* ActionQuit = nullptr;

  // What a new database is filled with: the program's creation script.
  QString CreationScript;

  // Each returns false when it stopped (the user said no, or an error was shown).
  bool CnnTest(bool showMessage);
  bool DBTest(bool showMessage);
  bool CreateDB();
  bool Restore();
  bool SaveSettings();
  bool LoadSettings();
  // The databases of the server (no templates); fills EditDBName's list.
  bool FillDatabaseList();

  // The values in the boxes, for the given database.
  TConnectionValues Values(const QString& database) const;
  TKorConnection& Connection() { return *m_cnn; }

private:
  void ConnectTo(const QString& database);
  void CreateDatabase(const QString& name);
  bool RunCreationScript(const QString& name);
  void SetBoxes(const TConnectionValues& v);
  QString DatabaseName() const;
  bool Guarded(const std::function<bool()>& f);

  std::unique_ptr<TKorConnection> m_cnn;
  bool m_listFilled = false;
};

// The data link file this screen writes: "[oledb]", its comment line and one line of
// "key=value;" pairs (quoted where needed), as UTF-16LE text after the bytes FF FE.
QString DataLinkInitString(const TConnectionValues& v);
QByteArray DataLinkFileBytes(const TConnectionValues& v);

// The start-up's settings road: the screen as the program's only window, filled from its
// settings file first when asked. Closing it ends the program.
std::unique_ptr<TFormCnnSet_ADO> OpenSettingsRoad(bool loadSettingsFirst);
int RunSettingsRoad(bool loadSettingsFirst);
