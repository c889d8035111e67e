#pragma once
#include "Orj.h"

class QAction;
class QComboBox;
class QLabel;
class QSpinBox;
class QStatusBar;
class QTextEdit;
class QToolBar;
class QToolButton;
class TKorField;
class TRichEditRuler;

// The ruler's arithmetic: indents in points, the ruler at 4/3 pixels a point (whole
// pixels and whole points taken as the integer part).
namespace RichEditCetvel {
int FirstIndLeft(int firstIndentPt);
int LeftIndLeft(int leftIndentPt, int firstIndentPt);
int RightIndLeft(int rulerWidth, int rightIndentPt);
int FirstIndentOf(int markerLeft, int dragOfs);
int LeftIndentOf(int markerLeft, int dragOfs, int firstIndentPt);
int RightIndentOf(int rulerWidth, int markerLeft, int dragOfs);
}  // namespace RichEditCetvel

// A small word processor placed inside another screen's panel: tool bar, ruler, the
// text and a status bar; the text moves to and from a blob field as RTF.
class TFormRichEditF : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormRichEditF(QWidget* parent = nullptr);

  QString FFileName;
  bool FUpdating = false;
  bool FDragging = false;
  int FDragOfs = 0;

  QToolBar* StandardToolBar = nullptr;
  QComboBox* FontName = nullptr;
  QSpinBox* FontSize = nullptr;
  QAction* BoldButton = nullptr;
  QAction* ItalicButton = nullptr;
  QAction* UnderlineButton = nullptr;
  QAction* LeftAlign = nullptr;
  QAction* CenterAlign = nullptr;
  QAction* RightAlign = nullptr;
  QAction* BulletsButton = nullptr;
  QToolButton* ToolButtonSablondanYukle = nullptr;
  TRichEditRuler* Ruler = nullptr;
  QTextEdit* Editor = nullptr;
  QStatusBar* StatusBar = nullptr;
  QLabel* StatusPanels[3] = {};

  QAction* FileNewCmd = nullptr;
  QAction* FileOpenCmd = nullptr;
  QAction* FileSaveCmd = nullptr;
  QAction* FilePrintCmd = nullptr;
  QAction* FileExitCmd = nullptr;
  QAction* FileSaveAsCmd = nullptr;
  QAction* ActionSablondanYukle = nullptr;
  QAction* EditUndoCmd = nullptr;
  QAction* EditCutCmd = nullptr;
  QAction* EditCopyCmd = nullptr;
  QAction* EditPasteCmd = nullptr;
  QAction* EditFontCmd = nullptr;

  void SetFileName(const QString& FileName);
  void SelectionChange();  // brings the tool bar, ruler and status in line with the text
  void FileNew();
  void FileOpen();
  bool FileSave();
  bool FileSaveAs();
  bool CheckFileSave();  // false: the user cancelled
  void MarkerReleased(int marker, int markerLeft);

  static void RichViewToBlobField(const QTextEdit& Editor, TKorField& Field);
  static void BlobFieldToRichView(const TKorField& Field, QTextEdit& Editor);

protected:
  void resizeEvent(QResizeEvent* e) override;

private:
  void WriteFile(const QString& name);
  void SetModified(bool m);
  void UpdateEditActions();
};

// Places the editor, borderless, filling the host's panel.
TFormRichEditF* RichEditPaneleYerlestir(QWidget* Panel);
