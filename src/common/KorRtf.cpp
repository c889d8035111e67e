#include "KorRtf.h"

#include "KorDataSet.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kTwipsPerPixel = 15.0;  // 1440 twips an inch, 96 pixels an inch

// The upper half of the Windows Western (1252) page; 0 where the page has no character.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// A byte of a Windows page as a character: 1254 (Turkish) or 1252 (Western).
QChar FromCodePage(uchar b, int page)
{
  if (b < 0x80)
    return QChar(b);
  if (b < 0xA0) {
    char16_t c = kCp1252High[b - 0x80];
    if (page == 1254 && (b == 0x8A || b == 0x8E || b == 0x9A || b == 0x9E))
      c = b == 0x8A ? 0x0160 : b == 0x9A ? 0x0161
                                         : 0;  // 1254 has Š š but no Ž ž
    return c ? QChar(c) : QChar(0xFFFD);
  }
  if (page == 1254) {
    switch (b) {
    case 0xD0: return QChar(0x011E);  // Ğ
    case 0xDD: return QChar(0x0130);  // İ
    case 0xDE: return QChar(0x015E);  // Ş
    case 0xF0: return QChar(0x011F);  // ğ
    case 0xFD: return QChar(0x0131);  // ı
    case 0xFE: return QChar(0x015F);  // ş
    default: break;
    }
  }
  return QChar(b);
}

// The 1254 byte of a character, or -1 when the page has none.
int ToCp1254(QChar c)
{
  static const QHash<char16_t, int> map = [] {
    QHash<char16_t, int> m;
    for (int b = 0x80; b < 0x100; ++b) {
      const QChar q = FromCodePage(uchar(b), 1254);
      if (q != QChar(0xFFFD))
        m.insert(q.unicode(), b);
    }
    return m;
  }();
  if (c.unicode() < 0x80)
    return c.unicode();
  return map.value(c.unicode(), -1);
}

// ---------------------------------------------------------------------------
// Reading

enum class TDest {
  Text,
  FontTable,
  ColorTable,
  Skip,
  Bullet,
  FontName
};

struct TRtfState {
  TDest dest = TDest::Text;
  bool bold = false, italic = false, underline = false;
  int font = -1;
  int halfPoints = 24;
  int color = 0;
  int uc = 1;
  // Paragraph properties (reset by \pard).
  Qt::Alignment align = Qt::AlignLeft;
  int fi = 0, li = 0, ri = 0;
  bool bullet = false;
  bool intbl = false;  // a paragraph of a table cell
};

struct TFontEntry {
  QString name;
  int charset = 0;
};

class TRtfReader {
public:
  TRtfReader(const QByteArray& data, QTextDocument& doc) : m_in(data), m_doc(doc), m_cursor(&doc) {}

  // Reads into the document, which the caller has emptied.
  void Run()
  {
    m_cursor = QTextCursor(&m_doc);
    m_stack.clear();
    TRtfState st;
    const int n = int(m_in.size());
    int i = 0;
    // Until the first group opens, everything is outside the document.
    while (i < n && m_in[i] != '{')
      ++i;
    bool started = false;
    while (i < n) {
      const char ch = m_in[i];
      if (ch == '{') {
        FlushText(st);
        m_stack.push_back(st);
        started = true;
        ++i;
      } else if (ch == '}') {
        FlushText(st);
        if (st.dest == TDest::FontName)
          EndFontName();
        if (m_stack.empty()) {  // a brace too many: ignored
          ++i;
          continue;
        }
        const TDest inner = st.dest;
        st = m_stack.back();
        m_stack.pop_back();
        if (inner == TDest::Bullet && st.dest == TDest::Text)
          st.bullet = m_pnBullet;
        ++i;
        if (m_stack.empty() && started)
          break;  // the document's own group ended
      } else if (ch == '\\') {
        i = ControlWord(i + 1, st);
      } else if (ch == '\r' || ch == '\n') {
        ++i;
      } else {
        Char(QChar(uchar(ch)), st, false);
        ++i;
      }
    }
    FlushText(st);
    if (m_cellDoc && !m_cellDoc->isEmpty())
      EndCell(st);  // a row cut off: what was read of it
    if (!m_rowCells.empty())
      EndRow(st);
    m_cellDoc.reset();
    EndTable();
    m_cursor = QTextCursor(&m_doc);
    m_cursor.movePosition(QTextCursor::End);
    EndParagraph(st, false);
  }

private:
  int ControlWord(int i, TRtfState& st)
  {
    const int n = int(m_in.size());
    if (i >= n)
      return i;
    const char c = m_in[i];
    if (!std::isalpha(uchar(c))) {
      // Control symbols.
      switch (c) {
      case '\'': {
        if (i + 2 < n) {
          bool ok = false;
          const int b = m_in.mid(i + 1, 2).toInt(&ok, 16);
          if (ok)
            Char(FromCodePage(uchar(b), CodePage(st)), st, true);
        }
        return std::min(n, i + 3);
      }
      case '*':
        m_starred = true;
        return i + 1;
      case '~': Char(QChar(0x00A0), st, false); return i + 1;
      case '-': return i + 1;                                  // optional hyphen
      case '_': Char(QChar(0x2011), st, false); return i + 1;  // non-breaking hyphen
      case '\r':
      case '\n':
        Paragraph(st);
        return i + 1;
      default:  // \\ \{ \} and the rest stand for themselves
        Char(QChar(uchar(c)), st, false);
        return i + 1;
      }
    }
    int j = i;
    while (j < n && std::isalpha(uchar(m_in[j])))
      ++j;
    const QByteArray word = m_in.mid(i, j - i);
    bool hasArg = false;
    int arg = 0;
    if (j < n && (m_in[j] == '-' || std::isdigit(uchar(m_in[j])))) {
      const int s = j;
      ++j;
      while (j < n && std::isdigit(uchar(m_in[j])) && j - s < 10)
        ++j;
      while (j < n && std::isdigit(uchar(m_in[j])))
        ++j;  // absurdly long numbers are cut
      arg = m_in.mid(s, std::min(j - s, 10)).toInt();
      hasArg = true;
    }
    if (j < n && m_in[j] == ' ')
      ++j;
    const bool starred = m_starred;
    m_starred = false;
    Word(word, hasArg, arg, st, starred);
    return j;
  }

  int CodePage(const TRtfState& st) const
  {
    if (st.font >= 0 && m_fonts.value(st.font).charset == 162)
      return 1254;
    return m_codePage;
  }

  void Word(const QByteArray& w, bool hasArg, int arg, TRtfState& st, bool starred)
  {
    const int v = hasArg ? arg : 1;
    // Destinations first: they decide what the rest of the group is.
    if (starred) {
      if (w == "pn" && st.dest == TDest::Text) {
        FlushText(st);
        st.dest = TDest::Bullet;
        m_pnBullet = false;
      } else {
        st.dest = TDest::Skip;
      }
      return;
    }
    if (st.dest == TDest::Skip)
      return;
    static const QList<QByteArray> skipped = {
        "pict", "object", "stylesheet", "info", "header", "footer", "headerl", "headerr", "headerf", "footerl", "footerr",
        "footerf", "footnote", "pntext", "listtext", "listtable", "listoverridetable", "xmlnstbl", "rsidtbl", "generator",
        "themedata", "colorschememapping", "latentstyles", "datastore", "field", "fldinst", "nonshppict", "shp",
        "revtbl", "filetbl", "bkmkstart", "bkmkend", "template", "comment", "author", "title", "subject"};
    if (w == "fonttbl") {
      st.dest = TDest::FontTable;
      return;
    }
    if (w == "colortbl") {
      st.dest = TDest::ColorTable;
      m_colors.clear();
      m_colorPart = QColor(0, 0, 0);
      m_colorSet = false;
      return;
    }
    if (w == "pn" && st.dest == TDest::Text) {
      st.dest = TDest::Bullet;
      m_pnBullet = false;
      return;
    }
    if (skipped.contains(w)) {
      FlushText(st);
      st.dest = TDest::Skip;
      return;
    }
    if (st.dest == TDest::FontTable || st.dest == TDest::FontName) {
      if (w == "f") {
        m_fontIndex = arg;
        m_fontName.clear();
        st.dest = TDest::FontName;
      } else if (w == "fcharset") {
        m_fontCharset = arg;
      }
      return;
    }
    if (st.dest == TDest::ColorTable) {
      if (w == "red")
        m_colorPart.setRed(std::clamp(arg, 0, 255)), m_colorSet = true;
      else if (w == "green")
        m_colorPart.setGreen(std::clamp(arg, 0, 255)), m_colorSet = true;
      else if (w == "blue")
        m_colorPart.setBlue(std::clamp(arg, 0, 255)), m_colorSet = true;
      return;
    }
    if (st.dest == TDest::Bullet) {
      if (w == "pnlvlblt")
        m_pnBullet = true;
      return;
    }
    if (w == "ansicpg") {
      if (arg == 1254 || arg == 1252)
        m_codePage = arg;
    } else if (w == "par") {
      Paragraph(st);
    } else if (w == "line") {
      Char(QChar::LineSeparator, st, false);
    } else if (w == "tab") {
      Char(QLatin1Char('\t'), st, false);
    } else if (w == "u") {
      const int code = arg < 0 ? arg + 65536 : arg;
      if (code > 0 && code < 65536)
        Char(QChar(char16_t(code)), st, false);
      m_skip = st.uc;
      return;
    } else if (w == "uc") {
      st.uc = std::clamp(arg, 0, 10);
    } else if (w == "pard") {
      FlushText(st);
      st.align = Qt::AlignLeft;
      st.fi = st.li = st.ri = 0;
      st.bullet = false;
      st.intbl = false;
    } else if (w == "intbl") {
      FlushText(st);
      st.intbl = true;
      BeginCell();
    } else if (w == "cell") {
      if (st.dest == TDest::Text)
        EndCell(st);
    } else if (w == "row") {
      if (st.dest == TDest::Text)
        EndRow(st);
    } else if (w == "nestcell") {
      Char(QLatin1Char('\t'), st, false);  // a table inside a cell: its cells side by side
    } else if (w == "nestrow") {
      Char(QChar::LineSeparator, st, false);
    } else if (w == "trowd") {
      m_cellX.clear();
      m_rowLeft = 0;
      m_rowBorders = false;
    } else if (w == "trleft") {
      m_rowLeft = arg;
    } else if (w == "cellx") {
      m_cellX << arg;
    } else if (w.startsWith("brdr") && w != "brdrnone" && w != "brdrnil" && w != "brdrw" && w != "brdrcf" && w != "brdrsp") {
      m_rowBorders = true;
    } else if (w == "plain") {
      FlushText(st);
      st.bold = st.italic = st.underline = false;
      st.font = m_defaultFont;
      st.halfPoints = 24;
      st.color = 0;
    } else if (w == "b") {
      FlushText(st), st.bold = v != 0;
    } else if (w == "i") {
      FlushText(st), st.italic = v != 0;
    } else if (w == "ul") {
      FlushText(st), st.underline = v != 0;
    } else if (w == "ulnone") {
      FlushText(st), st.underline = false;
    } else if (w == "f") {
      FlushText(st), st.font = arg;
    } else if (w == "deff") {
      m_defaultFont = arg;
      st.font = arg;
    } else if (w == "fs") {
      FlushText(st), st.halfPoints = std::clamp(hasArg ? arg : 24, 2, 3276);
    } else if (w == "cf") {
      FlushText(st), st.color = arg;
    } else if (w == "ql") {
      st.align = Qt::AlignLeft;
    } else if (w == "qc") {
      st.align = Qt::AlignHCenter;
    } else if (w == "qr") {
      st.align = Qt::AlignRight;
    } else if (w == "qj") {
      st.align = Qt::AlignJustify;
    } else if (w == "fi") {
      st.fi = arg;
    } else if (w == "li") {
      st.li = arg;
    } else if (w == "ri") {
      st.ri = arg;
    } else if (w == "ls") {
      st.bullet = true;  // a list paragraph: shown with a bullet
    } else if (w == "emdash") {
      Char(QChar(0x2014), st, false);
    } else if (w == "endash") {
      Char(QChar(0x2013), st, false);
    } else if (w == "bullet") {
      Char(QChar(0x2022), st, false);
    } else if (w == "lquote") {
      Char(QChar(0x2018), st, false);
    } else if (w == "rquote") {
      Char(QChar(0x2019), st, false);
    } else if (w == "ldblquote") {
      Char(QChar(0x201C), st, false);
    } else if (w == "rdblquote") {
      Char(QChar(0x201D), st, false);
    }
  }

  // A character of the text: `encoded` for one that came as \'xx (counted by \uN's skip).
  void Char(QChar c, TRtfState& st, bool encoded)
  {
    Q_UNUSED(encoded);
    if (m_skip > 0) {
      --m_skip;
      return;
    }
    switch (st.dest) {
    case TDest::Text:
      m_text += c;
      break;
    case TDest::FontName:
      if (c == QLatin1Char(';'))
        EndFontName();
      else
        m_fontName += c;
      break;
    case TDest::ColorTable:
      if (c == QLatin1Char(';')) {
        m_colors << (m_colorSet ? m_colorPart : QColor());
        m_colorPart = QColor(0, 0, 0);
        m_colorSet = false;
      }
      break;
    default:
      break;
    }
  }

  void EndFontName()
  {
    if (m_fontIndex >= 0)
      m_fonts.insert(m_fontIndex, {m_fontName.trimmed(), m_fontCharset});
    m_fontIndex = -1;
    m_fontCharset = 0;
    m_fontName.clear();
  }

  QTextCharFormat CharFormat(const TRtfState& st) const
  {
    QTextCharFormat f;
    f.setFontWeight(st.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(st.italic);
    f.setFontUnderline(st.underline);
    const QString name = m_fonts.value(st.font).name;
    if (!name.isEmpty())
      f.setFontFamilies({name});
    f.setFontPointSize(st.halfPoints / 2.0);
    if (st.color > 0 && st.color < m_colors.size() && m_colors[st.color].isValid())
      f.setForeground(m_colors[st.color]);
    return f;
  }

  void FlushText(const TRtfState& st)
  {
    if (m_text.isEmpty() || st.dest != TDest::Text) {
      m_text.clear();
      return;
    }
    if (!m_cellDoc)
      EndTable();  // text between two tables parts them
    m_cursor.insertText(m_text, CharFormat(st));
    m_text.clear();
  }

  void Paragraph(TRtfState& st)
  {
    if (st.dest != TDest::Text)
      return;
    FlushText(st);
    if (!m_cellDoc)
      EndTable();
    EndParagraph(st, true);
  }

  // Tables: the paragraphs of one cell are read into a document of their own; at the row's
  // end its cells are kept with the table in hand, a row of the table before it when nothing
  // stood between them and the number of cells is the same. A table goes into the document
  // whole when it ends (text or a paragraph after it, another table, the end of the text):
  // one insertion of all its rows, not a row at a time (each of which would make the table
  // count its cells again).
  void BeginCell()
  {
    if (m_cellDoc)
      return;
    m_cellDoc = std::make_unique<QTextDocument>();
    m_cursor = QTextCursor(m_cellDoc.get());
  }

  void EndCell(TRtfState& st)
  {
    BeginCell();  // a \cell without \intbl before it
    FlushText(st);
    EndParagraph(st, false);
    m_rowCells.push_back(QTextDocumentFragment(m_cellDoc.get()));
    m_cellDoc->clear();
    m_cursor = QTextCursor(m_cellDoc.get());
  }

  void EndRow(TRtfState& st)
  {
    FlushText(st);
    m_cellDoc.reset();
    m_cursor = QTextCursor(&m_doc);
    m_cursor.movePosition(QTextCursor::End);
    const int n = int(m_rowCells.size());
    if (n == 0)
      return;
    if (m_tableRows.empty() || m_tableColumns != n) {
      EndTable();
      QTextTableFormat tf;
      tf.setCellPadding(2);
      tf.setCellSpacing(0);
      tf.setBorder(m_rowBorders ? 1 : 0);
      tf.setBorderStyle(m_rowBorders ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
      // Collapsed borders only where there are borders to collapse: Qt lays a collapsed table
      // out in a time that grows faster than its rows, a borderless one in step with them.
      tf.setBorderCollapse(m_rowBorders);
      if (m_cellX.size() == n) {
        QList<QTextLength> widths;
        int left = m_rowLeft;
        for (const int x : m_cellX) {
          widths << QTextLength(QTextLength::FixedLength, std::max(1, x - left) / kTwipsPerPixel);
          left = x;
        }
        tf.setColumnWidthConstraints(widths);
      }
      m_tableFormat = tf;
      m_tableColumns = n;
    }
    m_tableRows.push_back(std::move(m_rowCells));
    m_rowCells.clear();
  }

  // The table in hand into the document, after what stands there.
  void EndTable()
  {
    if (m_tableRows.empty())
      return;
    m_cursor = QTextCursor(&m_doc);
    m_cursor.movePosition(QTextCursor::End);
    // A table goes in after the paragraph before it: at an empty block Qt would keep that
    // block before the table, one empty paragraph more on every round trip.
    const QTextBlock before = m_cursor.block().previous();
    if (m_cursor.block().length() == 1 && before.isValid() && !QTextCursor(before).currentTable())
      m_cursor.deletePreviousChar();
    QTextTable* table = m_cursor.insertTable(int(m_tableRows.size()), m_tableColumns, m_tableFormat);
    for (int r = 0; r < int(m_tableRows.size()); ++r)
      for (int c = 0; c < m_tableColumns; ++c)
        table->cellAt(r, c).firstCursorPosition().insertFragment(m_tableRows[size_t(r)][size_t(c)]);
    m_tableRows.clear();
    m_cursor = QTextCursor(&m_doc);
    m_cursor.movePosition(QTextCursor::End);
  }

  // Gives the paragraph in hand the properties in force at its end; opens the next one.
  void EndParagraph(const TRtfState& st, bool next)
  {
    QTextBlockFormat bf;
    bf.setAlignment(st.align);
    bf.setTextIndent(st.fi / kTwipsPerPixel);
    bf.setLeftMargin(st.li / kTwipsPerPixel);
    bf.setRightMargin(st.ri / kTwipsPerPixel);
    m_cursor.setBlockFormat(bf);
    if (st.bullet) {
      const QTextBlock prev = m_cursor.block().previous();
      QTextList* list = prev.isValid() ? prev.textList() : nullptr;
      if (list)
        list->add(m_cursor.block());
      else {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        lf.setIndent(1);
        m_cursor.createList(lf);
      }
    }
    if (next) {
      m_cursor.insertBlock(QTextBlockFormat(), CharFormat(st));
      if (QTextList* l = m_cursor.block().textList())
        l->remove(m_cursor.block());
    }
  }

  const QByteArray& m_in;
  QTextDocument& m_doc;
  QTextCursor m_cursor;
  std::vector<TRtfState> m_stack;
  QString m_text;
  bool m_starred = false;
  bool m_pnBullet = false;
  int m_skip = 0;
  int m_codePage = 1252;
  int m_defaultFont = -1;
  QHash<int, TFontEntry> m_fonts;
  int m_fontIndex = -1;
  int m_fontCharset = 0;
  QString m_fontName;
  QList<QColor> m_colors;
  QColor m_colorPart;
  bool m_colorSet = false;
  // The table being read.
  std::unique_ptr<QTextDocument> m_cellDoc;
  std::vector<QTextDocumentFragment> m_rowCells;
  QList<int> m_cellX;  // each cell's right edge in twips
  int m_rowLeft = 0;
  bool m_rowBorders = false;
  // The table in hand: its rows' cells, not yet in the document.
  std::vector<std::vector<QTextDocumentFragment>> m_tableRows;
  QTextTableFormat m_tableFormat;
  int m_tableColumns = 0;
};

// ---------------------------------------------------------------------------
// Writing

// Text as RTF: a letter outside ASCII as its Unicode number, which every reader takes
// whatever code page it assumes, followed (\uc1 being declared) by the one character a reader
// without Unicode shows instead: the Turkish code page's byte, else "?", both written as
// \'xx, the form readers skip alike (a bare "?" after the number is skipped twice by some).
// In the font table, where no Unicode is written, the code page's byte alone.
void WriteText(QByteArray& out, const QString& s, bool kodSayfasi = false)
{
  for (const QChar c : s) {
    const char16_t u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += char(u);
    } else if (u == '\t') {
      out += "\\tab ";
    } else if (u == QChar::LineSeparator || u == '\n') {
      out += "\\line ";
    } else if (u == 0x00A0) {
      out += "\\~";
    } else if (u >= 0x20 && u < 0x80) {
      out += char(u);
    } else if (const int b = ToCp1254(c); kodSayfasi && b >= 0x80) {
      out += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
    } else if (u >= 0x20) {
      out += "\\u" + QByteArray::number(int(qint16(u))) + "\\'" + QByteArray::number(b >= 0x80 ? b : 0x3f, 16);
    }
  }
}

}  // namespace

bool IsRtf(const QByteArray& data)
{
  return data.trimmed().startsWith("{\\rtf");
}

void RtfToDocument(const QByteArray& rtf, QTextDocument& doc)
{
  // One edit of the document, without undo steps: a document an editor shows is laid out
  // once, at the end, not after every paragraph and cell read.
  const bool undo = doc.isUndoRedoEnabled();
  doc.setUndoRedoEnabled(false);
  doc.clear();
  QTextCursor edit(&doc);
  edit.beginEditBlock();
  try {
    TRtfReader r(rtf, doc);
    r.Run();
  } catch (...) {
    edit.endEditBlock();
    doc.setUndoRedoEnabled(undo);
    throw;
  }
  edit.endEditBlock();
  doc.setUndoRedoEnabled(undo);
}

QByteArray DocumentToRtf(const QTextDocument& doc)
{
  QStringList fonts;
  QList<QColor> colors;
  const QFont def = doc.defaultFont();
  auto fontOf = [&](const QTextCharFormat& f) {
    const QStringList fam = f.fontFamilies().toStringList();
    QString name = fam.isEmpty() ? def.family() : fam.first();
    int k = int(fonts.indexOf(name));
    if (k < 0) {
      fonts << name;
      k = int(fonts.size()) - 1;
    }
    return k;
  };
  auto colorOf = [&](const QTextCharFormat& f) {
    if (f.foreground().style() == Qt::NoBrush)
      return 0;
    const QColor c = f.foreground().color();
    int k = int(colors.indexOf(c));
    if (k < 0) {
      colors << c;
      k = int(colors.size()) - 1;
    }
    return k + 1;
  };
  QByteArray body;
  // One paragraph; in a table cell its properties include \intbl.
  const auto paragraph = [&](const QTextBlock& b, bool inTable) {
    const QTextBlockFormat bf = b.blockFormat();
    body += "\\pard";
    if (inTable)
      body += "\\intbl";
    // The bullet's groups come first: after a group a blank would be text.
    if (QTextList* l = b.textList()) {
      const auto s = l->format().style();
      if (s == QTextListFormat::ListDisc || s == QTextListFormat::ListCircle || s == QTextListFormat::ListSquare)
        body += "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'b7}}";
    }
    const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
      body += "\\qc";
    else if (a & Qt::AlignRight)
      body += "\\qr";
    else if (a & Qt::AlignJustify)
      body += "\\qj";
    else
      body += "\\ql";
    const auto twips = [](double px) { return QByteArray::number(qRound(px * kTwipsPerPixel)); };
    if (bf.textIndent() != 0)
      body += "\\fi" + twips(bf.textIndent());
    if (bf.leftMargin() != 0)
      body += "\\li" + twips(bf.leftMargin());
    if (bf.rightMargin() != 0)
      body += "\\ri" + twips(bf.rightMargin());
    body += ' ';
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment fr = it.fragment();
      if (!fr.isValid())
        continue;
      const QTextCharFormat f = fr.charFormat();
      body += "{\\f" + QByteArray::number(fontOf(f));
      const double pt = f.fontPointSize() > 0 ? f.fontPointSize() : def.pointSizeF();
      body += "\\fs" + QByteArray::number(qRound(pt * 2));
      if (f.fontWeight() >= QFont::DemiBold)
        body += "\\b";
      if (f.fontItalic())
        body += "\\i";
      if (f.fontUnderline())
        body += "\\ul";
      if (const int c = colorOf(f))
        body += "\\cf" + QByteArray::number(c);
      body += ' ';
      WriteText(body, fr.text());
      body += '}';
    }
  };
  // A table row by row: the row's cell edges (the fixed column widths, else the page's
  // width shared out) and borders, then each cell's paragraphs.
  const auto table = [&](const QTextTable& t) {
    const QTextTableFormat tf = t.format();
    const QList<QTextLength> given = tf.columnWidthConstraints();
    const double page = doc.textWidth() > 0 ? doc.textWidth() : 640;
    QByteArray cells;
    int edge = 0;
    for (int c = 0; c < t.columns(); ++c) {
      const QTextLength l = c < given.size() ? given[c] : QTextLength();
      const double px = l.type() == QTextLength::FixedLength        ? l.rawValue()
                        : l.type() == QTextLength::PercentageLength ? page * l.rawValue() / 100
                                                                    : page / t.columns();
      edge += qMax(1, qRound(px * kTwipsPerPixel));
      if (tf.border() > 0 && tf.borderStyle() != QTextFrameFormat::BorderStyle_None)
        cells += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
      cells += "\\cellx" + QByteArray::number(edge);
    }
    for (int r = 0; r < t.rows(); ++r) {
      body += "\\trowd\\trgaph30" + cells + '\n';
      for (int c = 0; c < t.columns(); ++c) {
        const QTextTableCell cell = t.cellAt(r, c);
        bool first = true;
        for (auto it = cell.begin(); !it.atEnd(); ++it) {
          const QTextBlock b = it.currentBlock();
          if (!b.isValid())
            continue;
          if (!first)
            body += "\\par\n";
          paragraph(b, true);
          first = false;
        }
        if (first)
          body += "\\pard\\intbl ";
        body += "\\cell\n";
      }
      body += "\\row\n";
    }
  };
  bool open = false;  // a paragraph written and not yet ended
  for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
    if (const auto* t = qobject_cast<const QTextTable*>(it.currentFrame())) {
      if (open)
        body += "\\par\n";
      table(*t);
      open = false;
    } else if (const QTextBlock b = it.currentBlock(); b.isValid()) {
      if (open)
        body += "\\par\n";
      paragraph(b, false);
      open = true;
    }
  }
  if (fonts.isEmpty())
    fonts << def.family();
  QByteArray out = "{\\rtf1\\ansi\\ansicpg1254\\deff0{\\fonttbl";
  for (int i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset162 ";
    WriteText(out, fonts[i], true);
    out += ";}";
  }
  out += "}\n{\\colortbl ;";
  for (const QColor& c : colors)
    out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
           QByteArray::number(c.blue()) + ';';
  out += "}\n\\uc1 " + body + "}\n";
  return out;
}

void RichViewToBlobField(const QTextEdit& Editor, TKorField& Field)
{
  Field.SetValue(DocumentToRtf(*Editor.document()));
}

void BlobFieldToRichView(const TKorField& Field, QTextEdit& Editor)
{
  const QByteArray data = Field.Value().toByteArray();
  if (IsRtf(data))
    RtfToDocument(data, *Editor.document());
  else
    Editor.setPlainText(QString::fromUtf8(data));
}
