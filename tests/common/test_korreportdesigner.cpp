/*
 * Drives a report designer window with mouse, key, drag and drop events, then reads the report
 * design it edits. TFixture builds a report with a page header as band 0 and a data band as band
 * 1, opens the window on it, and converts between band coordinates and viewport pixels. Tests that
 * need a window create their own fixture, so edits do not carry over from one data row to the
 * next. Refusals go to TRecordingPrompter instead of a dialog, and tests read them there. The
 * function and variable lists are set once in initTestCase, before a window exists.
 */
#include "KorPrompter.h"
#include "KorReport.h"
#include "KorReportDesigner.h"
#include "KorReportDesignerW.h"

#include <QApplication>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cmath>

namespace {

// Answers prompts without a dialog, so no test has to wait for a user. Confirm agrees, the text
// and file questions come back refused or empty, and Info and Warning are dropped.
class TRecordingPrompter : public TKorPrompter {
public:
  // First argument of each Error call, in order. Tests check the size as well as the text, so one
  // refusal must give exactly one entry.
  QStringList errors;
  void Info(const QString&, const QString&) override {}
  void Warning(const QString&, const QString&) override {}
  void Error(const QString& t, const QString&) override { errors << t; }
  bool Confirm(const QString&, const QString&) override { return true; }
  int YesNoCancel(const QString&, const QString&) override { return 1; }
  bool InputText(const QString&, const QString&, QString&, bool) override { return false; }
  QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString Directory(const QString&, const QString&) override { return {}; }
};

// Two patients on a data band under a page header; the memo on the data band sits off the
// grid, so every move shows the snap.
struct TFixture {
  // Member order matters: members are destroyed in reverse, so w goes first, while the report it
  // was built on, the data set and the prompter still exist.
  TKorReport report;
  TKorReportUserDataSet hasta{QStringLiteral("Hasta")};
  QStringList names{QStringLiteral("Ayşe Yılmaz"), QStringLiteral("Mehmet Öz")};
  // Cursor into names, shared by the callbacks: OnFirst resets it, OnNext advances it, OnCheckEOF
  // turns true when it reaches 2, and OnGetValue reads the name at it.
  int at = 0;
  TRecordingPrompter prompter;
  std::unique_ptr<TKorReportDesignerW> w;
  TFixture()
  {
    // The callbacks capture this, so the fixture has to outlive any printing that walks the data
    // set, including by the second report in savedFilePrints.
    hasta.OnFirst = [this] { at = 0; };
    hasta.OnNext = [this] { ++at; };
    hasta.OnCheckEOF = [this] { return at >= names.size(); };
    hasta.OnGetValue = [this](const QString& f, QVariant& v) {
      // Only ADI is served, in any letter case; another name returns false and leaves v untouched.
      if (f.compare(QLatin1String("ADI"), Qt::CaseInsensitive) != 0)
        return false;
      v = names.value(at);
      return true;
    };
    report.AddDataSet(&hasta);
    TKorReportDesignerW::NewDesign(report.Design);
    // A new design has one page and no bands, so the two pushed here get the indexes 0 and 1 that
    // the tests use.
    auto& bands = report.Design.Pages[0].Bands;
    bands.push_back(KorBand(TKorBandKind::PageHeader, QStringLiteral("PageHeader1"), 37.7953,
                            {KorMemo(QStringLiteral("MemoBaslik"), QStringLiteral("Hasta Listesi"), 0, 200)}));
    TKorReportBand data = KorBand(TKorBandKind::MasterData, QStringLiteral("MasterData1"), 37.7953,
                                  {KorMemo(QStringLiteral("MemoAdi"), QStringLiteral("[Hasta.\"ADI\"]"), 10.3, 120, 18.9, 3.1)});
    // Must match the name hasta was constructed with, which the memo's expression uses too.
    data.DataSet = QStringLiteral("Hasta");
    bands.push_back(data);
    // Set before the window is built, so that a message raised during its construction is recorded
    // as well.
    SetPrompter(&prompter);
    w = std::make_unique<TKorReportDesignerW>(report);
    w->resize(1300, 900);
    w->show();
    // Tests map positions through the view, so the window has to be shown and laid out before a
    // pixel is computed.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
  }
  // The prompter is a member and dies with the fixture, so the registered pointer to it is cleared
  // first.
  ~TFixture() { SetPrompter(nullptr); }
  QWidget* Viewport() const { return w->View()->viewport(); }
  // Turns a point measured from a band's origin into a viewport pixel. mapFromScene rounds to
  // whole pixels, so the mouse can land a fraction away from the point asked for; BandPoint tells
  // where it really landed.
  QPoint At(int band, QPointF p) const { return w->View()->mapFromScene(w->BandOrigin(band) + p); }
  QPointF BandPoint(int band, QPoint px) const { return w->View()->mapToScene(px) - w->BandOrigin(band); }
  TKorReportObject& Memo() { return report.Design.Pages[0].Bands[1].Objects[0]; }
  // Looks up the last selected object in the design by its band and object index. The selection
  // must not be empty.
  const TKorReportObject& Selected()
  {
    const auto s = w->SelectedObjects().last();
    return report.Design.Pages[0].Bands[size_t(s.Band)].Objects[size_t(s.Object)];
  }
  // Sends a move with the left button held. In a move event the button argument is NoButton and
  // the held ones go in the argument after it; without LeftButton there the view would see
  // hovering, not a drag.
  void MoveMouse(QPoint px)
  {
    QMouseEvent e(QEvent::MouseMove, px, Viewport()->mapToGlobal(px), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &e);
  }
  // Divides by the grid step and asks for a whole number: three steps give 3.0 and pass, three and
  // a half give 3.5, which is 0.5 away from 4, and fail. The tolerance absorbs the rounding error
  // of the division.
  bool OnGrid(double v) const
  {
    const double r = v / w->GridSize();
    return std::abs(r - std::round(r)) < 1e-9;
  }
  // Types a value into a property's cell and leaves the cell.
  void EditProperty(const QString& label, const QString& value)
  {
    QTableWidget* t = w->Properties();
    for (int r = 0; r < t->rowCount(); ++r) {
      // Column 0 holds the label and column 1 the value.
      if (t->item(r, 0)->text() != label)
        continue;
      t->setCurrentCell(r, 1);
      // The cell has no line edit until editItem opens one, and the item view makes it a child of
      // the viewport, so it is looked up there.
      t->editItem(t->item(r, 1));
      auto* ed = t->viewport()->findChild<QLineEdit*>();
      QVERIFY(ed);
      // Typing has to replace the old value, not extend it.
      ed->selectAll();
      QTest::keyClicks(ed, value);
      // Tab makes the table's delegate commit the text and close the editor.
      QTest::keyClick(ed, Qt::Key_Tab);
      return;
    }
    QFAIL(qPrintable(QStringLiteral("no property ") + label));
  }
};

}  // namespace

class TestKorReportDesigner : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Runs once before the tests. The last text of an entry is its group, which fieldDrop expects as
  // the parent item in the data tree; the function's second text is expected in the tree's second
  // column.
  void initTestCase()
  {
    SetReportDesignerFunctions({{QStringLiteral("function Yaziyla(Deger: Double): String"), QStringLiteral("Sayıyı yazıya çevirir."),
                                 QStringLiteral("Korvando")}});
    SetReportDesignerVariables({{QStringLiteral("SabitTurCinsiyet"), 6, QStringLiteral("Tibrova")}});
  }

  void newDesign()
  {
    TKorReportDesign d;
    TKorReportDesignerW::NewDesign(d);
    QCOMPARE(int(d.Pages.size()), 1);
    const TKorReportPage& p = d.Pages[0];
    QCOMPARE(p.PaperWidth, 210.0);
    QCOMPARE(p.PaperHeight, 297.0);
    QVERIFY(!p.Landscape);
    // Only the sum is fixed: 10 on each side passes, and so does another split of 40.
    QCOMPARE(p.LeftMargin + p.TopMargin + p.RightMargin + p.BottomMargin, 40.0);
    QCOMPARE(p.FontName, QStringLiteral("Arial"));
    // Points to pixels at 96 dpi: 9.75 points times 96 / 72 is 13 pixels.
    QCOMPARE(p.FontSize * 96 / 72, 13.0);
  }

  // A memo placed by a click after choosing the tool, or dropped from the toolbox, lands on the
  // grid point nearest the mouse.
  void placedOnTheGrid_data()
  {
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QPointF>("point");
    QTest::newRow("click") << false << QPointF(31.4, 12.6);
    QTest::newRow("drop") << true << QPointF(57.2, 5.3);
  }
  // Places the same tool in two ways and expects the same result. The expected position comes from
  // p, the point the rounded pixel stands for, since the designer sees the pixel and not the point
  // in the data row.
  void placedOnTheGrid()
  {
    QFETCH(bool, drop);
    QFETCH(QPointF, point);
    TFixture f;
    const QPoint px = f.At(0, point);
    const QPointF p = f.BandPoint(0, px);
    if (drop) {
      // The toolbox model makes the drag data for its first entry, so the test carries what a real
      // drag would. The caller owns it and the events only borrow it, hence the delete after the
      // drop.
      QMimeData* mime = f.w->Toolbox()->model()->mimeData({f.w->Toolbox()->model()->index(0, 0)});
      QDragEnterEvent enter(px, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
      // Qt hands a drop to the widget that accepted the drag before it, so the enter event has to
      // come first.
      QApplication::sendEvent(f.Viewport(), &enter);
      QVERIFY(enter.isAccepted());
      QDropEvent dropped(px, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(f.Viewport(), &dropped);
      delete mime;
    } else {
      QListWidget* tools = f.w->Toolbox();
      // The first click chooses the tool, the second places it in the band.
      QTest::mouseClick(tools->viewport(), Qt::LeftButton, {}, tools->visualItemRect(tools->item(0)).center());
      QTest::mouseClick(f.Viewport(), Qt::LeftButton, {}, px);
    }
    // Index 0 is the title memo from the fixture, so the new one is at 1.
    const auto& objs = f.report.Design.Pages[0].Bands[0].Objects;
    QCOMPARE(int(objs.size()), 2);
    const TKorReportObject& o = objs[1];
    QCOMPARE(o.Kind, TKorObjectKind::Memo);
    QCOMPARE(o.Name, QStringLiteral("Memo1"));
    QCOMPARE(o.Left, f.w->Snap(p.x()));
    QCOMPARE(o.Top, f.w->Snap(p.y()));
    QVERIFY(o.Left != p.x() || o.Top != p.y());  // the point itself was off the grid
    QCOMPARE(o.Font.Size * 96 / 72, 13.0);
    QCOMPARE(f.w->SelectedObjects().size(), 1);
  }

  // Moving, resizing by the lower right handle, the arrow keys and copying all end on the grid.
  void editsSnap_data()
  {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QPointF>("by");  // mouse travel, or key steps
    QTest::addColumn<int>("objects");
    QTest::newRow("drag") << "drag" << QPointF(23.3, 8.2) << 1;
    QTest::newRow("resize") << "resize" << QPointF(17.6, 11.1) << 1;
    QTest::newRow("nudge right") << "key" << QPointF(1, 0) << 1;
    QTest::newRow("nudge up") << "key" << QPointF(0, -1) << 1;
    QTest::newRow("grow down") << "shiftkey" << QPointF(0, 1) << 1;
    QTest::newRow("copy") << "copy" << QPointF(1, 1) << 2;
  }
  // Makes one edit to the memo and works out the expected result from a copy taken before it.
  // Mouse rows press, move and release; key rows click to select and then send keys. The checks go
  // from the general rule, being on the grid, to the exact value from Snap.
  void editsSnap()
  {
    QFETCH(QString, action);
    QFETCH(QPointF, by);
    QFETCH(int, objects);
    TFixture f;
    // A copy, not a reference: the edit changes the memo in place, and the expected values need
    // the old numbers.
    const TKorReportObject start = f.Memo();
    const double g = f.w->GridSize();
    const QRectF r(start.Left, start.Top, start.Width, start.Height);
    const QPoint from = f.At(1, action == QLatin1String("resize") ? r.bottomRight() : r.center());
    if (action == QLatin1String("resize"))  // the handles show on a selected object
      QTest::mouseClick(f.Viewport(), Qt::LeftButton, {}, f.At(1, r.center()));
    QTest::mousePress(f.Viewport(), Qt::LeftButton, {}, from);
    QCOMPARE(f.w->SelectedObjects().size(), 1);
    QPointF travel;
    if (action == QLatin1String("drag") || action == QLatin1String("resize")) {
      const QPoint to = f.At(1, (action == QLatin1String("resize") ? r.bottomRight() : r.center()) + by);
      f.MoveMouse(to);
      QTest::mouseRelease(f.Viewport(), Qt::LeftButton, {}, to);
      // Measured between the two whole pixels and not taken from by, which the rounding can alter
      // slightly.
      travel = f.w->View()->mapToScene(to) - f.w->View()->mapToScene(from);
    } else {
      QTest::mouseRelease(f.Viewport(), Qt::LeftButton, {}, from);
      // The sign of by picks the key, x before y: (1, 0) gives Right and (0, -1) gives Up. The
      // copy row gets a key too but does not use it.
      const auto key = by.x() > 0 ? Qt::Key_Right : by.x() < 0 ? Qt::Key_Left
                                                : by.y() > 0   ? Qt::Key_Down
                                                               : Qt::Key_Up;
      if (action == QLatin1String("copy")) {
        QTest::keyClick(f.w->View(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(f.w->View(), Qt::Key_V, Qt::ControlModifier);
      } else {
        QTest::keyClick(f.w->View(), key, action == QLatin1String("shiftkey") ? Qt::ShiftModifier : Qt::NoModifier);
      }
    }
    QCOMPARE(int(f.report.Design.Pages[0].Bands[1].Objects.size()), objects);
    // After a paste the new object is the selected one, so the checks below look at the copy.
    const TKorReportObject& o = f.Selected();
    // Resizing puts the edge on the grid, not the size: Left stays where it was, off the grid, and
    // Width is the snapped right edge minus Left.
    if (action == QLatin1String("resize"))
      QVERIFY(f.OnGrid(o.Left + o.Width) && f.OnGrid(o.Top + o.Height));
    else if (action == QLatin1String("shiftkey"))
      QVERIFY(f.OnGrid(o.Height));
    else
      QVERIFY(f.OnGrid(o.Left) && f.OnGrid(o.Top));
    if (action == QLatin1String("drag")) {
      QCOMPARE(o.Left, f.w->Snap(start.Left + travel.x()));
      QCOMPARE(o.Top, f.w->Snap(start.Top + travel.y()));
      QCOMPARE(o.Width, start.Width);
    } else if (action == QLatin1String("resize")) {
      QCOMPARE(o.Left, start.Left);  // the handle moves the right and bottom edges only
      QCOMPARE(o.Left + o.Width, f.w->Snap(r.right() + travel.x()));
      QCOMPARE(o.Top + o.Height, f.w->Snap(r.bottom() + travel.y()));
    } else if (action == QLatin1String("shiftkey")) {
      QCOMPARE(o.Height, f.w->Snap(start.Height + g));
      QCOMPARE(o.Left, start.Left);
    } else {
      // Both coordinates are snapped, even along an axis that did not move: the nudge to the right
      // has by.y() = 0 and still expects Top to be Snap(start.Top). A paste is expected one step
      // right and one step down.
      QCOMPARE(o.Left, f.w->Snap(start.Left + by.x() * g));
      // One step up can give a negative Top, which is expected to stop at 0, the band's upper
      // edge.
      QCOMPARE(o.Top, qMax(0.0, f.w->Snap(start.Top + by.y() * g)));
    }
    if (action == QLatin1String("copy"))
      QCOMPARE(o.Text, start.Text);
  }

  // A value typed into the table changes the selected object or band; a bad one is refused
  // with a message that names the property, and the design stays as it was.
  void propertyEdits_data()
  {
    QTest::addColumn<int>("band");  // -1: the memo
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("xml");  // in the saved design; empty: refused
    // Typed with a decimal comma, stored with a point.
    QTest::newRow("width") << -1 << QStringLiteral("Genişlik") << "120,5"
                           << "width=\"120.5\"";
    QTest::newRow("alignment") << -1 << QStringLiteral("Yatay Hizalama") << "Orta"
                               << "halign=\"center\"";
    // The file joins one letter per side, here l for Sol and b for Alt.
    QTest::newRow("frame") << -1 << QStringLiteral("Çerçeve") << "Sol, Alt"
                           << "frame=\"lb\"";
    // Quotes inside the text have to be escaped in the file, where quotes also delimit the
    // attribute.
    QTest::newRow("text") << -1 << QStringLiteral("Metin") << "Ad: [Hasta.\"ADI\"]"
                          << "text=\"Ad: [Hasta.&quot;ADI&quot;]\"";
    QTest::newRow("bad number") << -1 << QStringLiteral("Genişlik") << "genis"
                                << "";
    QTest::newRow("bad colour") << -1 << QStringLiteral("Dolgu") << "mavimsi"
                                << "";
    QTest::newRow("bad choice") << -1 << QStringLiteral("Dikey Hizalama") << "Yukari"
                                << "";
    QTest::newRow("unclosed expression") << -1 << QStringLiteral("Metin") << "[Hasta.\"ADI\""
                                         << "";
    QTest::newRow("band height") << 1 << QStringLiteral("Yükseklik") << "56,69295"
                                 << "height=\"56.69295\"";
    QTest::newRow("unknown dataset") << 1 << QStringLiteral("Veri Kümesi") << "Yok"
                                     << "";
  }
  // Selects the memo or a band, edits one cell and compares the saved XML. The XML is taken of the
  // whole report, so an equal string also rules out a side effect on another object or band.
  void propertyEdits()
  {
    QFETCH(int, band);
    QFETCH(QString, property);
    QFETCH(QString, value);
    QFETCH(QString, xml);
    TFixture f;
    if (band < 0)
      f.w->SelectObject(1, 0);
    else
      f.w->SelectBand(band);
    const QString before = f.report.SaveToXml();
    f.EditProperty(property, value);
    if (xml.isEmpty()) {
      QCOMPARE(f.report.SaveToXml(), before);
      QCOMPARE(f.prompter.errors.size(), 1);
      QVERIFY2(f.prompter.errors[0].startsWith(QLatin1Char('"') + property + QLatin1Char('"')), qPrintable(f.prompter.errors[0]));
    } else {
      QVERIFY2(f.prompter.errors.isEmpty(), qPrintable(f.prompter.errors.join(QLatin1Char('\n'))));
      QVERIFY2(f.report.SaveToXml().contains(xml), qPrintable(f.report.SaveToXml()));
    }
  }

  // The data tree lists the dataset's fields, the program's functions and variables; a field
  // dropped on a band becomes a memo of that field.
  void fieldDrop()
  {
    TFixture f;
    QTreeWidget* t = f.w->DataTree();
    // Searches the tree at any depth for the exact text and gives null when nothing matches, so
    // the checks test the pointer before asking for the parent.
    const auto find = [t](const QString& text) {
      const auto l = t->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
      return l.isEmpty() ? nullptr : l.first();
    };
    QTreeWidgetItem* field = find(QStringLiteral("ADI"));
    QVERIFY(field && field->parent()->text(0) == QLatin1String("Hasta"));
    QTreeWidgetItem* fn = find(QStringLiteral("function Yaziyla(Deger: Double): String"));
    QVERIFY(fn && fn->parent()->text(0) == QLatin1String("Korvando"));
    QCOMPARE(fn->text(1), QStringLiteral("Sayıyı yazıya çevirir."));
    QTreeWidgetItem* var = find(QStringLiteral("SabitTurCinsiyet"));
    QVERIFY(var && var->parent()->text(0) == QLatin1String("Tibrova"));

    const QModelIndex idx = t->indexFromItem(field);
    // mimeData returns an object the caller owns; it has to live through both events.
    std::unique_ptr<QMimeData> mime(t->model()->mimeData({idx}));
    const QPoint px = f.At(0, QPointF(300.7, 9.9));
    QDragEnterEvent enter(px, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.Viewport(), &enter);
    QDropEvent drop(px, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.Viewport(), &drop);
    const auto& objs = f.report.Design.Pages[0].Bands[0].Objects;
    QCOMPARE(int(objs.size()), 2);
    // The dropped field becomes an expression of the data set name and the quoted field name, in
    // the same form as the fixture's own memo.
    QCOMPARE(objs[1].Text, QStringLiteral("[Hasta.\"ADI\"]"));
    QVERIFY(f.OnGrid(objs[1].Left) && f.OnGrid(objs[1].Top));
  }

  // A band added after the selected one, labelled by kind, and removed by the Delete key.
  void bandAddedAndRemoved()
  {
    TFixture f;
    // The strip lies above the band's origin, hence the negative y.
    QTest::mouseClick(f.Viewport(), Qt::LeftButton, {}, f.At(0, QPointF(400, -9)));  // on its caption strip
    QCOMPARE(f.w->SelectedBand(), 0);
    // Goes in after the selected band 0, which pushes the data band from index 1 to 2.
    f.w->AddBand(TKorBandKind::GroupHeader);
    auto& bands = f.report.Design.Pages[0].Bands;
    QCOMPARE(int(bands.size()), 3);
    QCOMPARE(bands[1].Kind, TKorBandKind::GroupHeader);
    QCOMPARE(bands[1].Name, QStringLiteral("GroupHeader1"));
    QCOMPARE(f.w->SelectedBand(), 1);
    // The data band's height dragged by its lower edge snaps too.
    const double h = bands[2].Height;
    // The lower edge is at y = h in band coordinates. The drag is 13 pixels, and travel below
    // converts that to scene units before it is added to the height.
    const QPoint edge = f.At(2, QPointF(400, h));
    QTest::mousePress(f.Viewport(), Qt::LeftButton, {}, edge);
    f.MoveMouse(edge + QPoint(0, 13));
    QTest::mouseRelease(f.Viewport(), Qt::LeftButton, {}, edge + QPoint(0, 13));
    const double travel = f.w->View()->mapToScene(edge + QPoint(0, 13)).y() - f.w->View()->mapToScene(edge).y();
    QCOMPARE(bands[2].Height, f.w->Snap(h + travel));
    // Selected again because the press on the data band's edge may have moved the selection, and
    // Delete acts on what is selected.
    f.w->SelectBand(1);
    QTest::keyClick(f.w->View(), Qt::Key_Delete);
    QCOMPARE(int(bands.size()), 2);
    QCOMPARE(bands[1].Name, QStringLiteral("MasterData1"));
    // The offset -1 moves band 1 up one place, so the data band ends above the page header.
    f.w->MoveBand(1, -1);
    QCOMPARE(bands[0].Name, QStringLiteral("MasterData1"));
  }

  // The saved file loads back equal and prints through the engine; a file that is not ours
  // is refused with a message.
  void savedFilePrints()
  {
    TFixture f;
    f.w->SelectObject(1, 0);
    // An edit before saving, so the file has to carry a changed design and not just the fixture's.
    QTest::keyClick(f.w->View(), Qt::Key_Right);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("liste.") + TKorReportDesignerW::FileExtension());
    QVERIFY(f.w->SaveFile(file));
    TKorReport back;
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QVERIFY(back.LoadFromXml(QString::fromUtf8(in.readAll())));
    QVERIFY(back.Design == f.report.Design);
    // The second report was loaded from the file alone, so the data set has to be registered with
    // it before it prepares.
    back.AddDataSet(&f.hasta);
    QVERIFY2(back.PrepareReport(), qPrintable(back.ErrorText()));
    const QString pdf = dir.filePath(QStringLiteral("liste.pdf"));
    QVERIFY(back.ExportPdf(pdf));
    QProcess pdftotext;
    // The dash sends the text to standard output. The tool has to be installed: if it cannot
    // start, waitForFinished returns false and the test fails.
    pdftotext.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Finding both names shows that the data band printed once for each record.
    QVERIFY2(text.contains(QStringLiteral("Hasta Listesi")) && text.contains(QStringLiteral("Ayşe Yılmaz")) &&
                 text.contains(QStringLiteral("Mehmet Öz")),
             qPrintable(text));

    const QString foreign = dir.filePath(QStringLiteral("eski.xml"));
    QFile out(foreign);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // Well-formed XML with a different root, so the refusal is about the content and not the
    // syntax.
    out.write("<?xml version=\"1.0\"?><Rapor><Sayfa/></Rapor>");
    out.close();
    QVERIFY(!f.w->OpenFile(foreign));
    QCOMPARE(f.prompter.errors.size(), 1);
    QVERIFY(f.prompter.errors[0].contains(QStringLiteral("okunamaz")));
    // back was found equal to the design before the refused open, so it serves as the picture of
    // that state.
    QVERIFY(back.Design == f.report.Design);  // the open design stays
  }
};

// The class is declared in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestKorReportDesigner)
#include "test_korreportdesigner.moc"
