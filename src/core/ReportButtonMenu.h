#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QAction;
class QMenu;
class QToolButton;
class QWidget;
class TKorReport;

// The report components of a screen. Reports are no widgets: a screen lists its own here so
// that the design menu and the filter presets find them by name.
void KorAddReportComponent(QObject* screen, TKorReport* report);
QList<TKorReport*> KorReportComponents(const QObject* screen);
TKorReport* KorFindReportComponent(const QObject* screen, const QString& name);  // names without regard to case

// The design chooser: the stored designs of one report number in the design list, opened
// modally. 1 when a design was chosen (loaded into Report, Report.Tag = its key), 2 when
// cancelled. Report numbers are taken modulo 65536.
int RaporTasarimSec(TKorReport& Report, int ReportNo);

// A drop-down menu of the stored designs of one report number on a tool button or a push
// button: choosing a design loads it, puts its key into the buttons' Tag property and
// clicks them, so that the screen prints with it.
class TReportButtonMenu : public QObject {
  Q_OBJECT
public:
  explicit TReportButtonMenu(QObject* AOwner = nullptr);
  ~TReportButtonMenu() override;

  int ReportId = -1;
  QString ReportFormClass;  // a registered screen holding the report; empty: none
  QString ReportComponentName;
  TKorReport* Report = nullptr;
  QMenu* DropDownMenu = nullptr;
  QPointer<QToolButton> ToolButton;
  QPointer<QAbstractButton> AcxButton;
  QAction* TasarlaAction = nullptr;
  int LastSelectedRef = -1;

  void AttachToToolButton(QToolButton* AButton);
  void AttachToCxButton(QAbstractButton* AButton);

  // The menu as the user sees it when opening it.
  void RebuildMenu();
  void DesignChosen(int ref);
  void TasarimiDegistir();

private:
  void SetButtonsTag(int tag, bool click);
};
