#pragma once
// What the list-screen tests share: their data module and the rows a list holds.
#include "CurrentParam.h"
#include "DM.h"
#include "QueryG.h"
#include "TestDatabase.h"

#include <QSettings>
#include <QStandardPaths>
#include <memory>

// The data module on the schema database, the user ALI, grid layouts in settings of the
// test's own (cleared), and no pause after the lists' short messages.
inline std::unique_ptr<TDM> ListTestDM(const QString& application)
{
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication::setOrganizationName(QStringLiteral("TibrovaTest"));
  QCoreApplication::setApplicationName(application);
  QSettings().clear();
  auto dm = std::make_unique<TDM>();
  dm->Connect(TTestDatabase::ConnectStringWithSchema());
  CurrentUser.ID = QStringLiteral("ALI");
  dm->CurrentUserCode = [] { return CurrentUser.ID; };
  TFormQueryG::WaitMessageMs = 0;
  return dm;
}

// A field's values in the list's rows, in the query's order.
inline QStringList ListValues(const TFormQueryG& g, const QString& field)
{
  QStringList r;
  const int c = g.QueryG.FindField(field);
  for (int i = 0; i < g.QueryG.RecordCount(); ++i)
    r << g.QueryG.ValueAt(i, c).toString();
  return r;
}
