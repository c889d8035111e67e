#pragma once
// The program as it starts for the screen walks: a clean settings store of the test's own,
// the data module on the demonstration centre, the DEMO user typed into the real login, then
// the report module. Once runs after the settings are cleared and before the data module is
// made (the grid texts, the look, the settings' defaults).
#include "DM.h"
#include "DemoData.h"
#include "FakeUser.h"
#include "KorBars.h"
#include "KorStil.h"
#include "LoginF.h"
#include "ReportM.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <functional>
#include <memory>

// The program's look as it starts: the grids' and dialogs' own Turkish texts and its style
// (an Once for the walks that judge what a user sees).
inline void ProgramGorunumu()
{
  GridTextsYukle();
  KorStilKur();
}

struct TProgramBasi {
  std::unique_ptr<TDM> Dm;
  std::unique_ptr<TRM> Rm;

  // Fails the calling test function where a step fails. DemoYuklu: the database is a copy of
  // one that holds the centre already (TTestDatabase::SchemaAsTemplate).
  void Baslat(const char* Ad, const std::function<void()>& Once = {}, bool DemoYuklu = false)
  {
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("TibrovaTest"));
    QCoreApplication::setApplicationName(QString::fromLatin1(Ad));
    QSettings().clear();
    if (Once)
      Once();
    Dm = std::make_unique<TDM>();
    Dm->Connect(TTestDatabase::ConnectStringWithSchema());
    if (!DemoYuklu)
      DemoData::Load(*Dm);
    TFakePrompter p;
    TFormLoginF login(nullptr, {}, Dm.get());
    login.EditUser->setText(QString::fromLatin1(DemoData::kUser));
    login.EditPwd->setText(QString::fromLatin1(DemoData::kPassword));
    QVERIFY2(login.ActionKaydetExecute(), qPrintable(p.Messages.join(QLatin1Char('\n'))));
    QCOMPARE(CurrentUser.ID, QString::fromLatin1(DemoData::kUser));
    Rm = std::make_unique<TRM>(*Dm);
    RM = Rm.get();
  }
  void Bitir()
  {
    RM = nullptr;
    Rm.reset();
  }
};
