#pragma once
// What the report tests share: the data module with the report module on the schema
// database, and a prepared report's PDF read back as text (a picture of it beside it).
#include "CurrentParam.h"
#include "DM.h"
#include "KorReport.h"
#include "ReportM.h"
#include "TestDatabase.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

// The report module on the test's data module, made here in Dm (the test's m_dm, TestSql.h).
struct TRaporTestOrtami {
  std::unique_ptr<TRM> Rm;
  // False when pdftotext is missing; the PDFs stay in Klasor when TIBROVA_KEEP_PDF is set.
  bool Kur(QTemporaryDir& Klasor, std::unique_ptr<TDM>& Dm)
  {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      return false;
    if (qEnvironmentVariableIsSet("TIBROVA_KEEP_PDF"))
      Klasor.setAutoRemove(false);
    Dm = std::make_unique<TDM>();
    Dm->Connect(TTestDatabase::ConnectStringWithSchema());
    CurrentUser.ID = QStringLiteral("ALI");
    CurrentUser.UserType = 2;
    Dm->CurrentUserCode = [] { return CurrentUser.ID; };
    Rm = std::make_unique<TRM>(*Dm);
    RM = Rm.get();
    Dm->AppConnection.ExecCount(QStringLiteral("INSERT INTO TBL_PARAM (REF, UNVAN) VALUES (1, 'DENEME TIP MERKEZİ')"));
    return true;
  }
};

// The text of the report as pdftotext lays it out; "HATA" when it was not prepared or written.
// Fonts, when given, receives what pdffonts lists.
inline QString RaporPdfMetni(TKorReport* Rapor, const QString& Klasor, const QString& Ad, QString* Fonts = nullptr)
{
  const QString pdf = QDir(Klasor).filePath(Ad + QStringLiteral(".pdf"));
  if (!Rapor || !Rapor->ExportPdf(pdf))
    return QStringLiteral("HATA");
  QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                 QStringLiteral("-singlefile"), pdf, QDir(Klasor).filePath(Ad)});
  const auto cikti = [](const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
  };
  if (Fonts)
    *Fonts = cikti(QStringLiteral("pdffonts"), {pdf});
  return cikti(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}
