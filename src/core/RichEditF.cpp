/*
 * A small RTF editor with its own tool bar, an indent ruler and file commands. Qt's signals for
 * cursor and format changes lead to SelectionChange, which copies the state of the text into the
 * buttons, the ruler and the status line; FUpdating keeps those updates from being taken for the
 * user's commands. In the other direction the buttons change the format at the cursor, and a
 * dragged ruler marker ends in MarkerReleased. Opening and saving load or write the text first and
 * reset the name and the changed mark after that.
 */
#include "RichEditF.h"

#include "KorBars.h"
#include "KorDosyaAc.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorReportPrint.h"
#include "KorRtf.h"
#include "KorSahipDosya.h"
#include "ScreenRegistry.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace RichEditCetvel {
// 4/3 pixels a point, as whole numbers: pixels = points * 4 / 3, points = pixels * 3 / 4.
int FirstIndLeft(int firstIndentPt) { return firstIndentPt * 4 / 3 + 2; }
// Counted from the margin, since the left indent itself is relative to the first line: first 36
// and left 18 give 54 * 4 / 3 + 2 = 74. The 2 is the same starting offset as in FirstIndLeft.
int LeftIndLeft(int leftIndentPt, int firstIndentPt) { return (leftIndentPt + firstIndentPt) * 4 / 3 + 2; }
// Measured from the right edge of the ruler, so it changes with the width: 640 wide with no right
// indent gives 640 - 8 - 6 = 626.
int RightIndLeft(int rulerWidth, int rightIndentPt) { return rulerWidth - (rightIndentPt + 6) * 4 / 3 - 6; }
// Reverses FirstIndLeft for the drag offset of 4 that the ruler sets: a marker at 50 gives (50 + 4
// - 6) * 3 / 4 = 36 points, and 36 points put the marker at 50 again.
int FirstIndentOf(int markerLeft, int dragOfs) { return (markerLeft + dragOfs - 6) * 3 / 4; }
// Takes the first indent away because the marker shows the sum: a marker at 74 with first 36 gives
// 54 - 36 = 18.
int LeftIndentOf(int markerLeft, int dragOfs, int firstIndentPt) { return (markerLeft + dragOfs - 6) * 3 / 4 - firstIndentPt; }
// The reverse of RightIndLeft: width 640, marker 626 and offset 4 give 16 * 3 / 4 - 12 = 0.
int RightIndentOf(int rulerWidth, int markerLeft, int dragOfs) { return (rulerWidth + dragOfs - markerLeft - 2) * 3 / 4 - 12; }
}  // namespace RichEditCetvel

namespace {
// Also the sign that the text has no file yet: FileSave compares the name with it and goes to
// FileSaveAs.
const QString kUntitled = QStringLiteral("İsimsiz");
const QString kFilter = QStringLiteral("Rich Text Files (*.RTF);;Text Files (*.TXT)");
constexpr double kPxPerPt = 4.0 / 3.0;  // the document's pixels are at 96 dpi

// The paragraph's indents as the ruler shows them, in points: the first line from the
// margin, the other lines from the first line, the right one from the right margin.
struct TIndents {
  int first = 0, left = 0, right = 0;
};
// Qt stores the left margin of the other lines and the first line relative to it; the ruler counts
// the other way round. A margin of 72 px with a text indent of -24 px gives first 48 / (4/3) = 36
// and left 18.
TIndents IndentsOf(const QTextBlockFormat& f)
{
  return {int((f.leftMargin() + f.textIndent()) / kPxPerPt), int(-f.textIndent() / kPxPerPt),
          int(f.rightMargin() / kPxPerPt)};
}
// The reverse of IndentsOf: first 36 and left 18 become a left margin of 72 px and a text indent
// of -24 px. Other properties of f stay, so pass the paragraph's own format and not an empty one.
void ApplyIndents(QTextBlockFormat& f, const TIndents& i)
{
  f.setLeftMargin((i.first + i.left) * kPxPerPt);
  f.setTextIndent(-i.left * kPxPerPt);
  f.setRightMargin(i.right * kPxPerPt);
}
}  // namespace

// The ruler: tab marks and three indent markers painted as triangles (first line from
// above, left and right from below), dragged with the mouse.
class TRichEditRuler : public QWidget {
public:
  explicit TRichEditRuler(TFormRichEditF* f) : QWidget(f), m_form(f)
  {
    setObjectName(QStringLiteral("Ruler"));
    setFixedHeight(26);
  }
  int Left[3] = {2, 2, 100};  // FirstInd, LeftInd, RightInd
  static constexpr int kWidth = 9;

protected:
  void paintEvent(QPaintEvent*) override
  {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().mid().color());
    p.drawLine(4, 12, width() - 4, 12);  // RulerLine
    // The marks are 48 px apart, which is 36 points or half an inch at 96 dpi, and start 48 px
    // after the line's left end.
    for (int x = 4 + 48; x < width(); x += 48)
      p.drawLine(x, 9, x, 12);
    p.setBrush(palette().text());
    p.setPen(Qt::NoPen);
    const int h = kWidth / 2;
    auto tri = [&](int x, int top, bool down) {
      const QPolygon poly = down ? QPolygon({QPoint(x, top), QPoint(x + kWidth, top), QPoint(x + h, top + 6)})
                                 : QPolygon({QPoint(x + h, top), QPoint(x + kWidth, top + 6), QPoint(x, top + 6)});
      p.drawPolygon(poly);
    };
    tri(Left[0], 2, true);
    tri(Left[1], 12, false);
    tri(Left[2], 14, false);
  }
  // The tops have to match those in paintEvent, or the triangles are caught beside their picture.
  // The areas of the left and right marker can overlap, and then the left one wins because it is
  // tested first. -1 means that no marker was hit.
  int MarkerAt(const QPoint& pt) const
  {
    for (int i = 0; i < 3; ++i) {
      const int top = i == 0 ? 2 : i == 1 ? 12
                                          : 14;
      if (QRect(Left[i], top, kWidth, 8).contains(pt))
        return i;
    }
    return -1;
  }
  void mousePressEvent(QMouseEvent* e) override
  {
    m_drag = MarkerAt(e->position().toPoint());
    if (m_drag < 0)
      return;
    // Half the marker's width, 4, puts its middle under the mouse. MarkerReleased uses the same
    // offset to get from the marker's left edge back to points.
    m_form->FDragOfs = kWidth / 2;
    Left[m_drag] = int(e->position().x()) - m_form->FDragOfs;
    m_form->FDragging = true;
    update();
  }
  void mouseMoveEvent(QMouseEvent* e) override
  {
    if (m_drag < 0 || !m_form->FDragging)
      return;
    Left[m_drag] = int(e->position().x()) - m_form->FDragOfs;
    update();
  }
  // The paragraph changes on release and not during the drag, so a drag makes one change to the
  // document instead of one per mouse move.
  void mouseReleaseEvent(QMouseEvent*) override
  {
    if (m_drag >= 0)
      m_form->MarkerReleased(m_drag, Left[m_drag]);
    m_drag = -1;
  }

private:
  TFormRichEditF* m_form;
  int m_drag = -1;
};

TFormRichEditF::TFormRichEditF(QWidget* parent) : TFormOrj(parent)
{
  setObjectName(QStringLiteral("FormRichEditF"));
  EnterAsTab = false;  // Enter starts a new paragraph
  resize(640, 480);
  auto act = [this](const char* name, const QString& caption, const QString& hint, const QKeySequence& sc = {}) {
    return NewAction(this, name, caption, hint, sc);
  };
  FileNewCmd = act("FileNewCmd", QStringLiteral("&Yeni"), QStringLiteral("Yeni bir dosya oluştur"), QKeySequence::New);
  FileOpenCmd = act("FileOpenCmd", QStringLiteral("&Aç..."), QStringLiteral("Varolan dosyayı aç"), QKeySequence::Open);
  FileSaveCmd = act("FileSaveCmd", QStringLiteral("Kay&det"), QStringLiteral("Geçerli dosyayı kaydet"), QKeySequence::Save);
  FilePrintCmd = act("FilePrintCmd", QStringLiteral("&Yazdır"), QStringLiteral("Geçerli dosyayı yazdır"), QKeySequence::Print);
  FileExitCmd = act("FileExitCmd", QStringLiteral("Çıkış"), QStringLiteral("Çıkış"), QKeySequence(Qt::ALT | Qt::Key_X));
  FileSaveAsCmd = act("FileSaveAsCmd", QStringLiteral("&Farklı Kaydet..."), QStringLiteral("Geçerli dosyayı yeni bir isimle kaydet"));
  ActionSablondanYukle = act("ActionSablondanYukle", QStringLiteral("Şablondan Yükle"), QStringLiteral("Şablondan yükle"));
  ActionSablondanYukle->setVisible(false);
  EditUndoCmd = act("EditUndoCmd", QStringLiteral("&Geri Al"), QStringLiteral("Undo the last action"), QKeySequence::Undo);
  EditCutCmd = act("EditCutCmd", QStringLiteral("Cu&t"), QStringLiteral("Delete selected item"), QKeySequence::Cut);
  EditCopyCmd = act("EditCopyCmd", QStringLiteral("&Copy"), QStringLiteral("Copy selected item to clipboard"), QKeySequence::Copy);
  EditPasteCmd = act("EditPasteCmd", QStringLiteral("&Paste"), QStringLiteral("Paste contents of clipboard"), QKeySequence::Paste);
  EditFontCmd = act("EditFontCmd", QStringLiteral("&Font..."), {});
  FileNewCmd->setIcon(TemaIkonu(QStringLiteral("document-new"), QStyle::SP_FileIcon));
  FileOpenCmd->setIcon(TemaIkonu(QStringLiteral("document-open"), QStyle::SP_DialogOpenButton));
  FileSaveCmd->setIcon(TemaIkonu(QStringLiteral("document-save"), QStyle::SP_DialogSaveButton));
  FilePrintCmd->setIcon(TemaIkonu(QStringLiteral("document-print"), QStyle::SP_FileDialogDetailedView));

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);
  StandardToolBar = new QToolBar(this);
  StandardToolBar->setObjectName(QStringLiteral("StandardToolBar"));
  StandardToolBar->setIconSize(QSize(16, 16));
  for (QAction* a : {FileNewCmd, FileOpenCmd, FileSaveCmd, FilePrintCmd})
    StandardToolBar->addAction(a);
  StandardToolBar->addSeparator();
  for (QAction* a : {EditCutCmd, EditCopyCmd, EditPasteCmd, EditUndoCmd})
    StandardToolBar->addAction(a);
  StandardToolBar->addSeparator();
  FontName = new QComboBox(StandardToolBar);
  FontName->setObjectName(QStringLiteral("FontName"));
  FontName->setToolTip(QStringLiteral("Yazı tipi"));
  FontName->setMinimumWidth(149);
  FontName->setMaxVisibleItems(10);
  QStringList families;
  for (const QString& f : QFontDatabase::families())
    families << f.left(32);
  families.sort(Qt::CaseInsensitive);
  FontName->addItems(families);
  StandardToolBar->addWidget(FontName);
  StandardToolBar->addSeparator();
  FontSize = new QSpinBox(StandardToolBar);
  FontSize->setObjectName(QStringLiteral("FontSize"));
  FontSize->setToolTip(QStringLiteral("Yazı tipi boyutu"));
  // 0 is allowed because SelectionChange shows it for a font without a point size; the handler
  // below ignores it.
  FontSize->setRange(0, 1638);
  StandardToolBar->addWidget(FontSize);
  StandardToolBar->addSeparator();
  auto check = [this](const char* name, const QString& caption) {
    QAction* a = StandardToolBar->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(caption);
    a->setCheckable(true);
    return a;
  };
  BoldButton = check("BoldButton", QStringLiteral("Kalın"));
  ItalicButton = check("ItalicButton", QStringLiteral("İtalik"));
  UnderlineButton = check("UnderlineButton", QStringLiteral("Altı Çizgili"));
  StandardToolBar->addSeparator();
  LeftAlign = check("LeftAlign", QStringLiteral("Sola hizala"));
  CenterAlign = check("CenterAlign", QStringLiteral("Ortala"));
  RightAlign = check("RightAlign", QStringLiteral("Sağa hizala"));
  // The alignment handler reads these numbers back: 1 is right, 2 is centre, and another value
  // means left.
  LeftAlign->setProperty("Tag", 0);
  RightAlign->setProperty("Tag", 1);
  CenterAlign->setProperty("Tag", 2);
  // An action group is exclusive by default, so checking one alignment releases the other two.
  auto* group = new QActionGroup(this);
  for (QAction* a : {LeftAlign, CenterAlign, RightAlign})
    group->addAction(a);
  StandardToolBar->addSeparator();
  BulletsButton = check("BulletsButton", QStringLiteral("Madde işaretleri"));
  // The tool bar shows pictures where the desktop has them; the captions stay as hints.
  const std::pair<QAction*, const char*> icons[] = {
      {EditCutCmd, "edit-cut"}, {EditCopyCmd, "edit-copy"}, {EditPasteCmd, "edit-paste"}, {EditUndoCmd, "edit-undo"}, {BoldButton, "format-text-bold"}, {ItalicButton, "format-text-italic"}, {UnderlineButton, "format-text-underline"}, {LeftAlign, "format-justify-left"}, {CenterAlign, "format-justify-center"}, {RightAlign, "format-justify-right"}, {BulletsButton, "view-list-bullet"}};
  for (const auto& [a, name] : icons)
    if (const QIcon i = TemaIkonu(QString::fromLatin1(name), QStyle::SP_CustomBase); !i.isNull())
      a->setIcon(i);
  StandardToolBar->addAction(ActionSablondanYukle);
  ToolButtonSablondanYukle = qobject_cast<QToolButton*>(StandardToolBar->widgetForAction(ActionSablondanYukle));
  if (ToolButtonSablondanYukle)
    ToolButtonSablondanYukle->setObjectName(QStringLiteral("ToolButtonSablondanYukle"));
  root->addWidget(StandardToolBar);

  Ruler = new TRichEditRuler(this);
  root->addWidget(Ruler);
  Editor = new QTextEdit(this);
  Editor->setObjectName(QStringLiteral("Editor"));
  Editor->setAcceptRichText(true);
  Editor->setLineWrapMode(QTextEdit::WidgetWidth);
  Editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  Editor->document()->setDocumentMargin(6);  // 6 pixels in from the edges
  // The desktop's sans at 8 points.
  QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  f.setPointSize(8);
  Editor->document()->setDefaultFont(f);
  Editor->setFont(f);
  root->addWidget(Editor, 1);
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  const int widths[3] = {120, 60, 50};
  for (int i = 0; i < 3; ++i) {
    StatusPanels[i] = new QLabel(StatusBar);
    StatusPanels[i]->setMinimumWidth(widths[i]);
    if (i == 1)
      StatusPanels[i]->setAlignment(Qt::AlignCenter);
    StatusBar->addWidget(StatusPanels[i]);
  }
  root->addWidget(StatusBar);

  // Every handler of the bar does nothing while the bar is being brought in line.
  auto merge = [this](auto change) {
    // SelectionChange uses setChecked and setValue, which send the same signals as the user's own
    // change. Without this test, moving the cursor would format the text with the values just
    // shown.
    if (FUpdating)
      return;
    // Starts empty and gets one property, so merging it leaves the other properties of a mixed
    // selection as they were.
    QTextCharFormat cf;
    change(cf);
    Editor->mergeCurrentCharFormat(cf);
  };
  connect(BoldButton, &QAction::toggled, this,
          [merge](bool on) { merge([on](QTextCharFormat& c) { c.setFontWeight(on ? QFont::Bold : QFont::Normal); }); });
  connect(ItalicButton, &QAction::toggled, this, [merge](bool on) { merge([on](QTextCharFormat& c) { c.setFontItalic(on); }); });
  connect(UnderlineButton, &QAction::toggled, this,
          [merge](bool on) { merge([on](QTextCharFormat& c) { c.setFontUnderline(on); }); });
  connect(FontSize, &QSpinBox::valueChanged, this, [merge](int v) {
    if (v > 0)
      merge([v](QTextCharFormat& c) { c.setFontPointSize(v); });
  });
  // textActivated comes from the user's choice and not from setCurrentText, so SelectionChange
  // does not set off this handler.
  connect(FontName, &QComboBox::textActivated, this,
          [merge](const QString& n) { merge([n](QTextCharFormat& c) { c.setFontFamilies({n}); }); });
  for (QAction* a : {LeftAlign, CenterAlign, RightAlign})
    connect(a, &QAction::triggered, this, [this, a] {
      if (FUpdating)
        return;
      const int tag = a->property("Tag").toInt();
      Editor->setAlignment(tag == 1 ? Qt::AlignRight : tag == 2 ? Qt::AlignHCenter
                                                                : Qt::AlignLeft);
    });
  connect(BulletsButton, &QAction::toggled, this, [this](bool on) {
    if (FUpdating)
      return;
    QTextCursor c = Editor->textCursor();
    if (on) {
      QTextListFormat lf;
      lf.setStyle(QTextListFormat::ListDisc);
      lf.setIndent(1);
      c.createList(lf);
    } else if (QTextList* l = c.currentList()) {
      l->remove(c.block());
      QTextBlockFormat bf = c.blockFormat();
      // Qt passes the list's indent on to a paragraph that leaves the list, so it is set back to 0
      // here.
      bf.setIndent(0);
      c.setBlockFormat(bf);
    }
  });
  connect(Editor, &QTextEdit::cursorPositionChanged, this, [this] { SelectionChange(); });
  connect(Editor, &QTextEdit::currentCharFormatChanged, this, [this] { SelectionChange(); });
  connect(Editor->document(), &QTextDocument::modificationChanged, this, [this](bool m) { SetModified(m); });
  connect(Editor, &QTextEdit::textChanged, this, [this] { SetModified(Editor->document()->isModified()); });
  connect(Editor, &QTextEdit::selectionChanged, this, [this] { UpdateEditActions(); });
  connect(Editor, &QTextEdit::undoAvailable, this, [this] { UpdateEditActions(); });
  // Paste follows the clipboard, whatever put something there or took it away.
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateEditActions(); });

  connect(FileNewCmd, &QAction::triggered, this, [this] { FileNew(); });
  connect(FileOpenCmd, &QAction::triggered, this, [this] { FileOpen(); });
  connect(FileSaveCmd, &QAction::triggered, this, [this] { FileSave(); });
  connect(FileSaveAsCmd, &QAction::triggered, this, [this] { FileSaveAs(); });
  connect(FileExitCmd, &QAction::triggered, this, &QWidget::close);
  connect(FilePrintCmd, &QAction::triggered, this, [this] {
    QPrinter printer;
    printer.setDocName(FFileName);
    QString name, why;
    const bool ok = KorChoosePrinter(printer, name, this, why) && KorYaziciyaBas(
                                                                      printer, [this, &printer](QString&) {
                                                                        Editor->document()->print(&printer);
                                                                        return true;
                                                                      },
                                                                      why);
    if (!ok && !why.isEmpty())
      Prompter().Error(why);
  });
  connect(EditUndoCmd, &QAction::triggered, Editor, &QTextEdit::undo);
  connect(EditCutCmd, &QAction::triggered, Editor, &QTextEdit::cut);
  connect(EditCopyCmd, &QAction::triggered, Editor, &QTextEdit::copy);
  connect(EditPasteCmd, &QAction::triggered, Editor, &QTextEdit::paste);
  connect(EditFontCmd, &QAction::triggered, this, [this] {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, Editor->currentFont(), this);
    if (ok)
      Editor->setCurrentFont(font);
    SelectionChange();
    Editor->setFocus();
  });

  SetFileName(kUntitled);
  // Setting the document's margin and font above counts as a change: a fresh editor has
  // nothing to save, and "Aç" must not offer to save it over the file about to be opened.
  Editor->document()->setModified(false);
  SetModified(false);
  SelectionChange();
  UpdateEditActions();
}

void TFormRichEditF::SetFileName(const QString& FileName)
{
  FFileName = FileName;
  setWindowTitle(QStringLiteral("%1 - %2").arg(QFileInfo(FileName).fileName(), QApplication::applicationDisplayName()));
}

void TFormRichEditF::SelectionChange()
{
  // The local object below clears the flag however the method ends; were it to stay set, the
  // formatting buttons would do nothing from then on.
  FUpdating = true;
  struct TReset {
    bool& b;
    ~TReset() { b = false; }
  } reset{FUpdating};
  const QTextCursor c = Editor->textCursor();
  const TIndents in = IndentsOf(c.blockFormat());
  Ruler->Left[0] = RichEditCetvel::FirstIndLeft(in.first);
  Ruler->Left[1] = RichEditCetvel::LeftIndLeft(in.left, in.first);
  Ruler->Left[2] = RichEditCetvel::RightIndLeft(Ruler->width(), in.right);
  Ruler->update();
  const QTextCharFormat cf = Editor->currentCharFormat();
  BoldButton->setChecked(cf.fontWeight() >= QFont::DemiBold);
  ItalicButton->setChecked(cf.fontItalic());
  UnderlineButton->setChecked(cf.fontUnderline());
  BulletsButton->setChecked(c.currentList() != nullptr);
  const QFont font = Editor->currentFont();
  // pointSize is -1 for a font sized in pixels; the box then shows 0.
  FontSize->setValue(font.pointSize() > 0 ? font.pointSize() : 0);
  FontName->setCurrentText(font.family());
  // The mask leaves out the vertical flags. Justified text has no button of its own and shows as
  // left.
  const Qt::Alignment a = Editor->alignment() & Qt::AlignHorizontal_Mask;
  (a & Qt::AlignRight ? RightAlign : a & Qt::AlignHCenter ? CenterAlign
                                                          : LeftAlign)
      ->setChecked(true);
  // Counted from where the selection starts, whichever way it was made.
  const int start = c.selectionStart();
  const QTextBlock b = Editor->document()->findBlock(start);
  const int line = b.blockNumber() + 1;
  const int column = start - b.position() + 1;
  StatusPanels[0]->setText(QString::asprintf("Sat: %3d   Sütun: %3d", line, column));
}

// Turns the place of a released marker into indents and writes them to the paragraph, or to the
// paragraphs of a selection, as setBlockFormat does. SelectionChange then places the markers again
// from what the document holds.
void TFormRichEditF::MarkerReleased(int marker, int markerLeft)
{
  FDragging = false;
  QTextCursor c = Editor->textCursor();
  QTextBlockFormat bf = c.blockFormat();
  TIndents in = IndentsOf(bf);
  if (marker == 0) {
    // The first line moves; the other lines stay where the left marker shows them.
    in.first = RichEditCetvel::FirstIndentOf(markerLeft, FDragOfs);
    // Left counts from the first line, so it is worked out anew from the left marker, or the other
    // lines would move along. With that marker at 74 and first going from 36 to 18, left goes from
    // 18 to 36 and the sum stays 54.
    markerLeft = Ruler->Left[1];
    marker = 1;
  }
  if (marker == 1)
    in.left = RichEditCetvel::LeftIndentOf(markerLeft, FDragOfs, in.first);
  else
    in.right = RichEditCetvel::RightIndentOf(Ruler->width(), markerLeft, FDragOfs);
  ApplyIndents(bf, in);
  c.setBlockFormat(bf);
  SelectionChange();
}

void TFormRichEditF::SetModified(bool m)
{
  StatusPanels[1]->setText(m ? QStringLiteral("Değişti") : QString());
}

// The signals for selection, undo and clipboard call this, but setReadOnly sends none of them, so
// FileNew and FileOpen call it themselves afterwards.
void TFormRichEditF::UpdateEditActions()
{
  // A document opened read-only is only looked at: the formatting buttons and the ruler act
  // on the text through its cursor, past the text area's own read-only mode.
  const bool yazilir = !Editor->isReadOnly();
  const bool sel = Editor->textCursor().hasSelection();
  EditCutCmd->setEnabled(sel && yazilir);
  EditCopyCmd->setEnabled(sel);
  EditUndoCmd->setEnabled(yazilir && Editor->document()->isUndoAvailable());
  const QMimeData* md = QApplication::clipboard()->mimeData();
  EditPasteCmd->setEnabled(yazilir && md && (md->hasText() || md->hasHtml()));
  for (QAction* a : {BoldButton, ItalicButton, UnderlineButton, LeftAlign, CenterAlign, RightAlign, BulletsButton,
                     EditFontCmd, ActionSablondanYukle})
    a->setEnabled(yazilir);
  for (QWidget* w : std::initializer_list<QWidget*>{FontName, FontSize, Ruler})
    w->setEnabled(yazilir);
}

// The right marker is counted from the ruler's right edge, so a new width needs a new place for
// it.
void TFormRichEditF::resizeEvent(QResizeEvent* e)
{
  TFormOrj::resizeEvent(e);
  SelectionChange();
}

// True means the caller may go on. The answer 1 saves first, 0 goes on without saving, and another
// answer stops the operation. An unchanged document raises no question.
bool TFormRichEditF::CheckFileSave()
{
  if (!Editor->document()->isModified())
    return true;
  const int r = Prompter().YesNoCancel(QStringLiteral("%1 değişiklikleri kaydedilsin mi?").arg(FFileName));
  if (r == 1) {
    FileSave();  // a save given up stops only the save: the operation goes on
    return true;
  }
  return r == 0;
}

// Read-only mode is lifted too, since the new text no longer belongs to a file that was opened
// that way.
void TFormRichEditF::FileNew()
{
  SetFileName(kUntitled);
  Editor->setReadOnly(false);
  Editor->clear();
  Editor->document()->setModified(false);
  SetModified(false);
  UpdateEditActions();
}

// The file is opened and read before the editor is touched, so a cancelled dialog or a file that
// cannot be opened leaves the present text, its name and its read-only state as they were.
void TFormRichEditF::FileOpen()
{
  if (!CheckFileSave())
    return;
  bool saltOkunur = false;
  const QString name = KorOpenFileName(QStringLiteral("Aç"), kFilter, QCoreApplication::applicationDirPath(), saltOkunur);
  if (name.isEmpty())
    return;
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) {
    Prompter().Error(QStringLiteral("%1 açılamadı: %2").arg(name, file.errorString()));
    return;
  }
  const QByteArray data = file.readAll();
  // The content decides and not the extension: RTF in a .TXT file is still read as RTF, and other
  // text is taken as UTF-8.
  if (IsRtf(data))
    RtfToDocument(data, *Editor->document());
  else
    Editor->setPlainText(QString::fromUtf8(data));
  SetFileName(name);
  Editor->setReadOnly(saltOkunur);
  // What was loaded is not a step the user can undo.
  Editor->document()->clearUndoRedoStacks();
  Editor->setFocus();
  Editor->document()->setModified(false);
  SetModified(false);
  UpdateEditActions();
}

// Tells of a failure by an EKorError; FileSave and FileSaveAs catch and show it, and leave the
// name and the changed mark as they were.
void TFormRichEditF::WriteFile(const QString& name)
{
  // A patient's text (a discharge summary, a report): the owner's alone, written whole.
  QString error;
  if (!KorSahipDosyasiYaz(name, DocumentToRtf(*Editor->document()), &error))
    throw EKorError(error);
}

bool TFormRichEditF::FileSave()
{
  // A file opened read-only is never written over: it is saved under another name.
  if (FFileName == kUntitled || Editor->isReadOnly())
    return FileSaveAs();
  try {
    WriteFile(FFileName);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return false;
  }
  Editor->document()->setModified(false);
  SetModified(false);
  return true;
}

bool TFormRichEditF::FileSaveAs()
{
  // The question about an existing file is this screen's own, asked once.
  const QString name =
      Prompter().SaveFileNameNoOverwriteQuestion(QStringLiteral("Farklı Kaydet"), kFilter, QCoreApplication::applicationDirPath());
  if (name.isEmpty())
    return false;
  // Comparing QFileInfo objects and not texts also catches the same file reached by another
  // spelling, such as a path with "..". The test comes before the overwrite question, so that
  // question is not asked in vain.
  if (Editor->isReadOnly() && QFileInfo(name) == QFileInfo(FFileName)) {
    Prompter().Error(QStringLiteral("%1 salt okunur açıldı, üzerine yazılamaz.").arg(name));
    return false;
  }
  // No and cancel both give up; the file is replaced after a yes, which is 1.
  if (QFileInfo::exists(name) &&
      Prompter().YesNoCancel(QStringLiteral("%1 üzerine yazılsın mı?").arg(name)) != 1)
    return false;
  try {
    WriteFile(name);  // RTF, whatever the extension
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return false;
  }
  SetFileName(name);
  Editor->document()->setModified(false);
  SetModified(false);
  return true;
}

// The leading :: calls the free function; without it the method would call itself without end. The
// parameter Editor hides the form's member of that name, so the caller's text area is the one
// used.
void TFormRichEditF::RichViewToBlobField(const QTextEdit& Editor, TKorField& Field)
{
  ::RichViewToBlobField(Editor, Field);
}

void TFormRichEditF::BlobFieldToRichView(const TKorField& Field, QTextEdit& Editor)
{
  ::BlobFieldToRichView(Field, Editor);
}

TFormRichEditF* RichEditPaneleYerlestir(QWidget* Panel)
{
  TFormRichEditF* f = nullptr;
  return TFormOrj::EmbedForm(Panel, f, Panel);
}

TIBROVA_REGISTER_SCREEN(TFormRichEditF)
