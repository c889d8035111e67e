#include "DM.h"
#include "DemoData.h"
#include "KorError.h"
#include "KorWorkstation.h"

#include <QCoreApplication>
#include <cstdio>

// Fills a database that holds the schema with the demonstration centre, for scripts/run --demo:
//   tibrova_demodata "host=...;port=...;dbname=...;user=..."
// A database that has patients already is left as it is.
int main(int argc, char** argv)
{
  KorSetProcessTimeZone();
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 2) {
    std::fprintf(stderr, "Kullanım: tibrova_demodata \"host=...;port=...;dbname=...;user=...\"\n");
    return 2;
  }
  try {
    TDM dm;
    dm.Connect(args[1]);
    if (dm.CountWhere(QStringLiteral("TBL_KIMLIK"), QString()) > 0) {
      std::printf("Gösterim verisi zaten yüklü.\n");
      return 0;
    }
    const DemoData::TSummary s = DemoData::Load(dm);
    std::printf("Gösterim merkezi yüklendi: %d hasta, %d protokol. Kullanıcı %s, şifre \"%s\".\n", s.Patients, s.Admissions,
                DemoData::kUser, DemoData::kPassword);
  } catch (const EKorError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
    return 1;
  }
  return 0;
}
