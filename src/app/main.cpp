#include "KorDataM.h"
#include "KorError.h"

#include <QApplication>
#include <QMessageBox>

// Until the start-up sequence is in place the program only proves that it reaches the
// local database.
int main(int argc, char** argv)
{
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Tibrova"));
  TKorDM dm;
  const QString host = qEnvironmentVariable("TIBROVA_LOCAL_PGHOST");
  const QString port = qEnvironmentVariable("TIBROVA_LOCAL_PGPORT");
  try {
    dm.Connect(QStringLiteral("host=%1;port=%2;dbname=tibrova;user=postgres;").arg(host, port));
    QMessageBox::information(nullptr, QStringLiteral("Tibrova Tıp Merkezi Otomasyon Sistemi"),
                             QStringLiteral("Veritabanına bağlanıldı. Sunucu saati: %1")
                                 .arg(dm.ServerNow().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))));
  } catch (const EKorError& e) {
    QMessageBox::critical(nullptr, QStringLiteral("Tibrova"), e.Message());
    return 1;
  }
  return 0;
}
