#include "DBScript.h"
#include "KorConnection.h"
#include "KorError.h"
#include "KorWorkstation.h"

#include <QCoreApplication>
#include <cstdio>

// Builds the schema on an empty database: tibrova_dbscript "host=...;port=...;dbname=...;user=..."
// The local run command calls it the first time it uses its database.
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
    const int batches = RunDBScript(cnn);
    std::printf("Veritabanı oluşturuldu (%d bölüm).\n", batches);
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
