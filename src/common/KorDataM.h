#pragma once
#include "KorConnection.h"
#include "KorDataSet.h"

#include <QDateTime>
#include <QObject>
#include <QString>

struct TSQLServerProperties {
  QString MachineName = QStringLiteral("UNKNOWN");
  QString InstanceName = QStringLiteral("UNKNOWN");
  QString ProductVersion = QStringLiteral("UNKNOWN");
  int ProductVersionMajor = 9;
  QString ProductLevel = QStringLiteral("UNKNOWN");
  QString Edition = QStringLiteral("UNKNOWN");
  int CPUCount = 0;
  int HyperthreadRatio = 0;
  int PhyCPUCount = 0;
  int PhyMemMB = 0;
  QString AsString;
};
extern TSQLServerProperties SQLServerProperties;

// The framework's data-access module: the two connections and the routines through
// which every screen reaches the shared database.
class TKorDM : public QObject {
  Q_OBJECT
public:
  explicit TKorDM(QObject* parent = nullptr);
  ~TKorDM() override;

  TKorConnection AppConnection{QStringLiteral("app")};
  TKorConnection LogConnection{QStringLiteral("log")};  // writes outside the application's transaction

  quint8 TransactionCount = 0;
  QString KeyFieldName;

  // The connection string in the form this program's connections read:
  // "host=…;port=…;dbname=…;user=…;password=…;". Windows authentication, or the password
  // "WINDOWS" in any case, means the server's own authentication: no user and no password.
  static QString AdoConnectString(bool WinAuth, const QString& HostName, const QString& DbName,
                                  const QString& UserName, const QString& Password);
  void Connect(const QString& connectString);  // both connections
  void Disconnect();

  int GetREF(const QString& TableName);
  int GetREF(const QString& TableName, const QString& FieldName);
  int GetREF(const QString& TableName, const QString& FieldName, const QString& Kosullar);
  int GetREF(const TKorQuery& Dataset);
  int GetREF(const TKorQuery& Dataset, const QString& FieldName);
  int GetREF(const TKorQuery& Dataset, const QString& FieldName, const QString& Kosullar);
  int GetRefMem(const QString& TableName);

  void StartTransaction();
  void CommitTransaction();
  void RollbackTransaction();

  void SafePost(const TKorQuery& OrjTable, TKorDataSet& ADataSet);
  bool DuplicateKeyError();
  int SafePostAttempts = 10;

  int RunSQL(const QString& Q);

  QDateTime ServerNow();
  QDateTime ServerDate();
  QTime ServerTime();
  TSQLServerProperties GetSQLServerProperties();
  bool DBExists(const QString& DBName);
  bool TableExists(const QString& ATableName);
  bool FullTextInstalled();
  void OpenDataSet(TKorDataSet& DataSet);

  virtual void SilmeLogKaydet(TKorQuery* Table, TKorDataSet* DataSet) {}

  // Tests and tools see every statement of the application connection.
  void SetStatementRecorder(std::function<void(const QString&)> r) { AppConnection.StatementRecorder = std::move(r); }
};
