#pragma once
#include "KorError.h"

#include <QString>
#include <QStringList>
#include <functional>

class TKorConnection;

// The database creation script the program carries: plain SQL in batches, each batch
// ending at a line that holds only "go".
QString MemoDBScript();

// The batches of a script in order; batches holding only blanks and comments are left out.
QStringList DBScriptBatches(const QString& script);

// A batch of the creation script that the server refused.
class EDBScriptError : public EKorError {
public:
  EDBScriptError(int batchNo, QString batchText, QString serverMessage, QString sqlState);
  int BatchNo() const noexcept { return m_batchNo; }  // counted from 1
  const QString& BatchText() const noexcept { return m_batchText; }
  const QString& ServerMessage() const noexcept { return m_serverMessage; }
  const QString& SqlState() const noexcept { return m_sqlState; }

private:
  int m_batchNo;
  QString m_batchText;
  QString m_serverMessage;
  QString m_sqlState;
};

// Runs the script batch by batch on one connection to the target database. Stops at the
// first refused batch and raises EDBScriptError with its number, its text and the
// server's message; the batches before it stay done. Returns the number of batches run.
int RunDBScript(TKorConnection& cnn, const QString& script = MemoDBScript());

// The same run, asking what to do at a refused batch: the question gets the error and
// answers true to drop the batch and go on, false to stop the run there. Gives the
// number of batches the server took; aborted says whether the run was stopped.
struct TDBScriptRun {
  int Done = 0;
  int Dropped = 0;
  bool Aborted = false;
  QString RoleNotice;  // what the administrator runs for the typed conditions' role; empty when none
};
TDBScriptRun RunDBScript(TKorConnection& cnn, const QString& script,
                         const std::function<bool(const EDBScriptError&)>& ignore,
                         const std::function<void(int batchNo, int batches)>& progress = {});

// Adds a column to an existing table only when the table lacks it. Table and column are
// names of the program's own schema; definition is the column's type and options
// ("varchar(20) NULL"). Returns true when the column was added.
bool AlanEkle(TKorConnection& cnn, const QString& table, const QString& column, const QString& definition);

// The tables the connection's schema already holds (the creation script only builds an empty
// database), and the message naming them for someone who runs the script again.
int ExistingTableCount(TKorConnection& cnn);
QString DBAlreadyHasTablesMessage(const QString& database, int tables);
