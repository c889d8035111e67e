// Printing a list as shown: fitting, order, hidden columns, shown texts, group rows.
#include "FakeUser.h"
#include "KorReportDesigner.h"
#include "OnModal.h"
#include "ReportF.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>

namespace {

// A code column: the grid shows the word of the stored code.
class TCinsiyetDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Only the integer 1 reads as "Kadın". Any other value, including empty or non-numeric text,
  // converts to something else and reads as "Erkek".
  QString displayText(const QVariant& v, const QLocale&) const override
  {
    return v.toInt() == 1 ? QStringLiteral("Kadın") : QStringLiteral("Erkek");
  }
};

// Members are destroyed in reverse order, so the view goes before the proxy and model it reads
// from. The view doesn't own its delegate or its model, so the fixture must outlive any form that
// points at the view.
struct TGrid {
  QStandardItemModel model;
  QSortFilterProxyModel proxy;
  QTableView view;
  TCinsiyetDelegate delegate;
  explicit TGrid(int rows, int width = 150)
  {
    model.setColumnCount(4);
    model.setHorizontalHeaderLabels({QStringLiteral("Adı"), QStringLiteral("Cinsiyet"), QStringLiteral("Gizli"), QStringLiteral("Tutar")});
    for (int r = 0; r < rows; ++r) {
      auto* amount = new QStandardItem(QString::number(r * 10));
      // The alignment is stored on the item itself, and only in this column.
      // alignmentFromTheColumn relies on the other columns having none.
      amount->setData(int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
      // The stored code is r % 2, so odd rows show "Kadın" and even rows "Erkek".
      model.appendRow({new QStandardItem(QStringLiteral("Hasta%1").arg(r)), new QStandardItem(QString::number(r % 2)),
                       new QStandardItem(QStringLiteral("gizli%1").arg(r)), amount});
    }
    // The view reads through the proxy, so a test can filter and sort what is shown while the
    // source rows keep their order.
    proxy.setSourceModel(&model);
    view.setModel(&proxy);
    view.setItemDelegateForColumn(1, &delegate);
    view.setColumnHidden(2, true);
    for (int c : {0, 1, 3})
      view.setColumnWidth(c, width);
  }
};

// Adds up the cell widths of the first page's second band, the one that holds the data cells. The
// layout must already have been built by cxViewToFastReport.
double MemoWidthSum(TKorReport& r)
{
  double w = 0;
  for (const auto& o : r.Design.Pages.at(0).Bands.at(1).Objects)
    w += o.Width;
  return w;
}

}  // namespace

namespace {
QStringList Texts(const TKorDataRow& row)
{
  QStringList l;
  for (const TKorDataCell& c : row)
    l << c.Text;
  return l;
}
}  // namespace

class TestPrintcxGrid : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void registeredByItsName()
  {
    QVERIFY(TScreenRegistry::Has(QStringLiteral("TFormPrintcxGridF")));
  }

  void fittingChoices()
  {
    // Three visible columns of 600 make the 1,800 units; the hidden column doesn't count.
    TGrid wide(3, 600);  // 1,800 units against a landscape page's 1,047
    TFormPrintcxGridF f;
    f.DBGridDBTableView = &wide.view;
    f.cxViewToFastReport();
    const double p = f.GridReport.Design.Pages[0].PrintableWidth();
    QVERIFY(MemoWidthSum(f.GridReport) <= p);
    const auto& cell = f.GridReport.Design.Pages[0].Bands[1].Objects[0];
    // 9 x 1047 / 1800 is about 5.2, and the fraction is dropped.
    QCOMPARE(cell.Font.Size, 5.0);  // integer part of 9 x 1047/1800
    // Choice 2 keeps the grid's own widths, so the cells run past the page and the font stays at
    // 9.
    f.EditSigdir->setCurrentIndex(2);
    f.cxViewToFastReport();
    QCOMPARE(MemoWidthSum(f.GridReport), 1800.0);
    // The cell is looked up again because the layout has been rebuilt since the earlier reference
    // was taken.
    QCOMPARE(f.GridReport.Design.Pages[0].Bands[1].Objects[0].Font.Size, 9.0);

    // 300 units in all, which choice 1 stretches to the page width without enlarging the font. The
    // sum may fall short by less than 3 units but must not exceed the page.
    TGrid narrow(3, 100);
    f.DBGridDBTableView = &narrow.view;
    f.EditSigdir->setCurrentIndex(1);
    f.cxViewToFastReport();
    QVERIFY(MemoWidthSum(f.GridReport) > p - 3 && MemoWidthSum(f.GridReport) <= p);
    QCOMPARE(f.GridReport.Design.Pages[0].Bands[1].Objects[0].Font.Size, 9.0);
  }

  void rowsAsShown()
  {
    TGrid g(6);
    g.proxy.setFilterKeyColumn(0);
    // Drops Hasta3 alone. With the descending sort, the five rows left are 5, 4, 2, 1, 0.
    g.proxy.setFilterRegularExpression(QStringLiteral("Hasta[^3]"));
    g.view.sortByColumn(0, Qt::DescendingOrder);
    g.view.setColumnWidth(3, 0);  // a zero-width column is not printed either
    TFormPrintcxGridF f;
    f.DBGridDBTableView = &g.view;
    f.cxViewToFastReport();
    QVERIFY2(f.GridReport.PrepareReport(), qPrintable(f.GridReport.ErrorText()));
    const auto& rows = f.GridReport.Prepared().DataRows;
    QCOMPARE(int(rows.size()), 5);
    // Row 5 stores code 1, so the printed text must be the delegate's word and not the stored "1".
    QCOMPARE(Texts(rows[0]), (QStringList{QStringLiteral("Hasta5"), QStringLiteral("Kadın")}));
    QCOMPARE(Texts(rows[1]), (QStringList{QStringLiteral("Hasta4"), QStringLiteral("Erkek")}));
    QCOMPARE(rows[2][0].Text, QStringLiteral("Hasta2"));
    // Captions on the header band: the title, then the visible columns.
    const auto& header = f.GridReport.Design.Pages[0].Bands[0].Objects;
    QCOMPARE(int(header.size()), 3);
    QCOMPARE(header[1].Text, QStringLiteral("Adı"));
    QCOMPARE(header[2].Text, QStringLiteral("Cinsiyet"));
  }

  void alignmentFromTheColumn()
  {
    TGrid g(2);
    TFormPrintcxGridF f;
    f.DBGridDBTableView = &g.view;
    f.cxViewToFastReport();
    const auto& cells = f.GridReport.Design.Pages[0].Bands[1].Objects;
    // Hidden columns get no cell, so index 2 is the grid's fourth column, "Tutar".
    QCOMPARE(cells[2].HAlign, TKorHAlign::Right);
    QCOMPARE(cells[2].VAlign, TKorVAlign::Center);
    QCOMPARE(cells[0].HAlign, TKorHAlign::Left);
  }

  // "Tasarla" opens the designer on the layout just built; what the user changes there prints.
  void designerOnTheBuiltLayout()
  {
    TGrid g(2);
    TFormPrintcxGridF f;
    f.DBGridDBTableView = &g.view;
    f.cxViewToFastReport();
    QVERIFY(f.ActionTasarla->isVisible());
    TKorReport* seen = nullptr;
    // The hook is global and its lambda captures a local by reference, so it is cleared again
    // before this function returns.
    SetReportDesigner([&](TKorReport& r, const QString&, QWidget*) {
      seen = &r;
      r.Design.Pages[0].Bands[1].Objects.pop_back();  // a column taken out
    });
    f.ActionTasarla->trigger();
    SetReportDesigner({});
    QCOMPARE(seen, &f.GridReport);
    // Prepared without calling cxViewToFastReport again, which would rebuild the layout. Three
    // visible columns less the one removed leaves two cells.
    QVERIFY(f.GridReport.PrepareReport());
    QCOMPARE(f.GridReport.Prepared().DataRows.at(0).size(), 2);
  }

  // Printed from a list, the list's caption is the title: on the page, in the preview's
  // caption, and as the title the PDF and the HTML page carry.
  void titledByTheList()
  {
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
      QSKIP("pdfinfo is missing (poppler-utils)");
    TFakePrompter prompter;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("liste.pdf")), html = dir.filePath(QStringLiteral("liste.html"));
    // Queued in the order the preview's actions are triggered below: PDF first, then HTML.
    prompter.Files << pdf << html;
    TGrid g(3);
    QWidget liste;
    liste.setWindowTitle(QStringLiteral("Hasta Listesi"));
    // Declared after liste and so destroyed first. A child widget deleted before its parent leaves
    // the parent's list and isn't deleted twice.
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormPrintcxGridF"), &liste));
    auto* f = qobject_cast<TFormPrintcxGridF*>(w.get());
    QVERIFY(f);
    // setProperty returns true only for a property declared on the class, so this also checks that
    // "Grid" is one.
    QVERIFY(f->setProperty("Grid", QVariant::fromValue<QObject*>(&g.view)));
    f->show();
    QString onizleme;
    // Registered before the click, because the modal preview holds the click until this handler
    // rejects the dialog.
    OnModalOf(QStringLiteral("TKorReportPreview"), [&](QWidget* p) {
      onizleme = p->windowTitle();
      for (const char* a : {"ActionPdf", "ActionHtml"})
        p->findChild<QAction*>(QLatin1String(a))->trigger();
      qobject_cast<QDialog*>(p)->reject();
    });
    QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("BtnGoster")), Qt::LeftButton);
    QVERIFY2(!prompter.Last().startsWith(QLatin1String("error")), qPrintable(prompter.Last()));
    QCOMPARE(onizleme, QStringLiteral("Önizleme - Hasta Listesi"));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished(30000));
    // pdfinfo prints one field per line, so the anchors need multiline mode to match the whole
    // title line.
    QVERIFY2(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("^Title: +Hasta Listesi$"), QRegularExpression::MultilineOption)),
             "the PDF's title");
    QFile h(html);
    QVERIFY(h.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(h.readAll()).contains(QStringLiteral("<title>Hasta Listesi</title>")));
  }

  void emptyGridHasNoDataRows()
  {
    TGrid g(0);
    TFormPrintcxGridF f;
    f.DBGridDBTableView = &g.view;
    // The square brackets must reach the page as plain text and not be evaluated as an expression.
    f.EditBaslik->setEditText(QStringLiteral("Liste [boş]"));
    f.cxViewToFastReport();
    QVERIFY(f.GridReport.PrepareReport());
    QCOMPARE(int(f.GridReport.Prepared().DataRows.size()), 0);
    // The title is the page's first item and is printed even when there are no data rows.
    QCOMPARE(f.GridReport.Prepared().Pages.at(0).Items.at(0).Text, QStringLiteral("Liste [boş]"));
  }

  void groupRowsAreSkipped()
  {
    // The table view itself shows only the two top-level rows. Their children are what must be
    // printed, so the rows have to be gathered by descending into the model.
    QStandardItemModel tree;
    tree.setColumnCount(1);
    tree.setHorizontalHeaderLabels({QStringLiteral("Adı")});
    for (const char* grp : {"Grup A", "Grup B"}) {
      auto* parent = new QStandardItem(QString::fromLatin1(grp));
      for (int i = 0; i < 2; ++i)
        parent->appendRow(new QStandardItem(QStringLiteral("%1-%2").arg(QString::fromLatin1(grp)).arg(i)));
      tree.appendRow(parent);
    }
    QTableView view;
    view.setModel(&tree);
    view.setColumnWidth(0, 200);
    TFormPrintcxGridF f;
    f.DBGridDBTableView = &view;
    f.cxViewToFastReport();
    QVERIFY(f.GridReport.PrepareReport());
    const auto& rows = f.GridReport.Prepared().DataRows;
    // Two groups of two children, in tree order, with neither parent among them.
    QCOMPARE(int(rows.size()), 4);
    QCOMPARE(rows[0][0].Text, QStringLiteral("Grup A-0"));
    QCOMPARE(rows[3][0].Text, QStringLiteral("Grup B-1"));
  }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestPrintcxGrid)
#include "test_printcxgrid.moc"
