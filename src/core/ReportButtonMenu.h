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
class TSeamReport;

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
//
// It is also the one way a print action gets its design choice (Bagla): the choice is kept
// in the screen's own field, a design picked from the menu runs the print action, the last
// item opens the design chooser, and TasarimUygula puts the user's default design and then
// the last choice into the report the print uses.
class TReportButtonMenu : public QObject {
  Q_OBJECT
public:
  explicit TReportButtonMenu(QObject* AOwner = nullptr);
  ~TReportButtonMenu() override;

  int ReportId = -1;
  QString ReportFormClass;  // a registered screen holding the report; empty: none
  QString ReportComponentName;
  // Both from the seam that names the screen and its report, so that the seam test checks them.
  void RaporEkrani(const TSeamReport& Seam);
  TKorReport* Report = nullptr;
  QMenu* DropDownMenu = nullptr;
  QPointer<QToolButton> ToolButton;
  QPointer<QAbstractButton> AcxButton;
  QAction* TasarlaAction = nullptr;
  int LastSelectedRef = -1;

  QPointer<QAction> PrintAction;   // run after a design was picked (instead of clicking the buttons)
  int* SonSecilenRapor = nullptr;  // the screen's field that keeps the choice; 0 none
  int VarsayilanTasarim = 0;       // the user's own default design of the report; 0 none
  QString TasarlaCaption = QStringLiteral("Tasarımı Değiştir");
  // The screen's own items after the separator, in place of the design item; empty: that item.
  QList<QPointer<QAction>> MenuSonu;

  // A print action's design choice. The menu goes on Button (a tool button prints and its
  // arrow opens the menu); ReportFormClass/ReportComponentName or Report say which report
  // the chooser works on.
  void Bagla(QAction* Print, QAbstractButton* Button, int* SonSecilen, QAction* Tasarla = nullptr);
  // The design a print loads: the user's default, then the last choice over it.
  void TasarimUygula(TKorReport& Target) const;
  // The design chooser as an action runs it: an error is told to the user.
  void ActionTasarlaExecute();

  void AttachToToolButton(QToolButton* AButton);
  // A push button keeps its own click (its print): only its arrow opens the menu.
  void AttachToCxButton(QAbstractButton* AButton);

  // The menu as the user sees it when opening it.
  void RebuildMenu();
  void DesignChosen(int ref);
  void TasarimiDegistir();

private:
  void SetButtonsTag(int tag, bool click);
  void Secildi(int ref);
};
