// Reads RTF texts of 1,000, 4,000 and 20,000 table rows (three cells a row, a paragraph
// before and after) into the rich-text editor's document, as opening a file and showing a
// stored text do, and into a document of its own; a read grows with the rows: the larger
// text against as many reads of the 1,000-row one, in turns after a warm run of each, as the
// ratio of the pairs (target: a median of at most 1.5). Then the 20,000-row text, without
// and with borders, into the editor against the same table built with Qt's own calls (the
// editor's layout is Qt's: target the same).
//
//   QT_QPA_PLATFORM=offscreen bench_rtf [pairs]
#include "BenchOlcum.h"
#include "KorRtf.h"

#include <QApplication>
#include <QTextDocument>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextTable>
#include <cstdio>

namespace {

QByteArray TableRtf(int rows, bool borders = false)
{
  const QByteArray edge = borders ? "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                                    "\\clbrdrr\\brdrs\\brdrw10"
                                  : "";
  QByteArray r = "{\\rtf1\\ansi\\ansicpg1254\\deff0{\\fonttbl{\\f0\\fnil\\fcharset162 Arial;}}\n"
                 "\\pard Tahlil sonu\\'e7lar\\'fd\\par\n";
  for (int i = 0; i < rows; ++i) {
    r += "\\trowd\\trgaph30" + edge + "\\cellx2000" + edge + "\\cellx5000" + edge + "\\cellx7000\n";
    r += "\\pard\\intbl Hemogram " + QByteArray::number(i) + "\\cell\n";
    r += "\\pard\\intbl {\\b " + QByteArray::number(i % 97 * 1.5) + "}\\cell\n";
    r += "\\pard\\intbl g/dL\\cell\n\\row\n";
  }
  return r + "\\pard Son sat\\'fdr\\par\n}";
}

// The floor of the same table in the editor: built straight with Qt's own calls, the whole
// table inserted at once and its cells filled in one edit, then laid out by the editor.
void QtTable(QTextDocument& doc, int rows, bool borders)
{
  doc.setUndoRedoEnabled(false);
  doc.clear();
  QTextCursor c(&doc);
  c.beginEditBlock();
  c.insertText(QStringLiteral("Tahlil sonuçları"));
  c.insertBlock();
  QTextTableFormat tf;
  tf.setCellPadding(2);
  tf.setCellSpacing(0);
  tf.setBorder(borders ? 1 : 0);
  tf.setBorderStyle(borders ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
  tf.setBorderCollapse(borders);
  tf.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 133), QTextLength(QTextLength::FixedLength, 200),
                                QTextLength(QTextLength::FixedLength, 133)});
  QTextTable* t = c.insertTable(rows, 3, tf);
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  for (int i = 0; i < rows; ++i) {
    t->cellAt(i, 0).firstCursorPosition().insertText(QStringLiteral("Hemogram %1").arg(i));
    t->cellAt(i, 1).firstCursorPosition().insertText(QString::number(i % 97 * 1.5), bold);
    t->cellAt(i, 2).firstCursorPosition().insertText(QStringLiteral("g/dL"));
  }
  c.movePosition(QTextCursor::End);
  c.insertText(QStringLiteral("Son satır"));
  c.endEditBlock();
  doc.setUndoRedoEnabled(true);
}

}  // namespace

int main(int argc, char** argv)
{
  QApplication app(argc, argv);
  const int pairs = BenchShort() ? 1 : argc > 1 ? std::atoi(argv[1])
                                                : 5;
  const int unit = BenchShort() ? 100 : 1000;
  const QByteArray small = TableRtf(unit);
  QTextEdit editor;
  editor.resize(800, 600);
  editor.show();
  QTextDocument alone;
  std::printf("program: a text of N table rows read once; bare: the text of %d rows read N/%d times\n", unit, unit);
  BenchHeader();
  bool met = true;
  for (const int k : {4, 20}) {
    const QByteArray big = TableRtf(unit * k);
    for (const bool inEditor : {true, false}) {
      QTextDocument& doc = inEditor ? *editor.document() : alone;
      const auto read = [&doc](const QByteArray& rtf) {
        RtfToDocument(rtf, doc);
        if (doc.isEmpty())
          std::abort();
      };
      const TPairs p = Alternate([&] { read(big); },
                                 [&] {
                                   for (int i = 0; i < k; ++i)
                                     read(small);
                                 },
                                 pairs);
      met = BenchRatioRow(QStringLiteral("RTF of %1 table rows into %2").arg(unit * k).arg(inEditor ? "the editor" : "a document"),
                          p, 1.5) &&
            met;
    }
  }
  // The editor's own cost: our reading of the largest text against the same table built
  // with Qt's calls, both laid out by the editor; borderless, and with borders (which Qt lays
  // out collapsed, in a time that grows faster than the rows).
  const int most = unit * 20;
  for (const bool borders : {false, true}) {
    const QByteArray big = TableRtf(most, borders);
    const TPairs p = Alternate([&] { RtfToDocument(big, *editor.document()); },
                               [&] { QtTable(*editor.document(), most, borders); }, pairs);
    met = BenchRatioRow(QStringLiteral("RTF of %1 %2rows into the editor over Qt's").arg(most).arg(borders ? "bordered " : ""), p,
                        1.5) &&
          met;
  }
  return met ? 0 : 1;
}
