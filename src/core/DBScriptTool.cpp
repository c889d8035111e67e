#include "DBScript.h"
#include "KorConnection.h"
#include "KorError.h"
#include "KorSaltOkunur.h"
#include "KorWorkstation.h"

#include <QCoreApplication>
#include <cstdio>

// Builds the schema on an empty database: tibrova_dbscript "host=...;port=...;dbname=...;user=..."
// The local run command calls it the first time it uses its database. On a database that has
// tables already it builds nothing (and says so) and only gives the typed conditions' role
// its reading rights.
int main(int argc, char** argv)
{
  KorSetProcessTimeZone();
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 2) {
    std::fprintf(stderr, "Kullanım: tibrova_dbscript \"host=...;port=...;dbname=...;user=...\"\n");
    return 2;
  }
  try {
    TKorConnection cnn(QStringLiteral("dbscript"));
    cnn.SetConnectionString(args[1]);
    cnn.Open();
    const int tables = ExistingTableCount(cnn);
    if (tables > 0) {
      // A built database keeps its tables; only the typed conditions' role is brought level.
      std::fprintf(stderr, "%s\n",
                   qPrintable(DBAlreadyHasTablesMessage(cnn.Scalar(QStringLiteral("SELECT current_database()")).toString(), tables)));
      const QString notice = KorKosulRoluKur(cnn);
      if (!notice.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(notice));
      return 1;
    }
    const TDBScriptRun run = RunDBScript(cnn, MemoDBScript(), [](const EDBScriptError& e) -> bool { throw e; });
    std::printf("Veritabanı oluşturuldu (%d bölüm).\n", run.Done);
    if (!run.RoleNotice.isEmpty())
      std::fprintf(stderr, "%s\n", qPrintable(run.RoleNotice));
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
