/*
 * Checks the conversion between Qt text documents and RTF in both directions. Documents are
 * compared through Describe, which reduces one to a list of lines holding the attributes that
 * matter here, so other differences in Qt's formats are ignored. Fill builds the sample for two
 * round trips, one straight through bytes and one through a database column. The other tests start
 * from RTF written by hand: Turkish code page text, damaged input, and a table that is also handed
 * to an outside converter.
 */
#include "KorDataM.h"
#include "KorRtf.h"
#include "TestDatabase.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>
#include <QTemporaryDir>
#include <QProcess>
#include <QFile>
#include <QTextCursor>

namespace {

// What the format keeps, one line a fragment and one a paragraph, for comparing documents.
QStringList Describe(const QTextDocument& doc)
{
  QStringList r;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    const QTextBlockFormat f = b.blockFormat();
    r << QStringLiteral("P align=%1 fi=%2 li=%3 ri=%4 bullet=%5")
             .arg(int(f.alignment() & Qt::AlignHorizontal_Mask))
             .arg(f.textIndent())
             .arg(f.leftMargin())
             .arg(f.rightMargin())
             .arg(b.textList() != nullptr);
    // A fragment is a run of text in one format, so a paragraph gives one line for itself and then
    // one for each run. Tests that index the list depend on this order.
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment fr = it.fragment();
      const QTextCharFormat c = fr.charFormat();
      const QStringList fam = c.fontFamilies().toStringList();
      // Weights from DemiBold up count as bold, since only on or off is compared. A missing colour
      // prints as a dash, which keeps it apart from an explicit black.
      r << QStringLiteral("  [%1] b=%2 i=%3 u=%4 font=%5 pt=%6 color=%7")
               .arg(fr.text())
               .arg(c.fontWeight() >= QFont::DemiBold)
               .arg(c.fontItalic())
               .arg(c.fontUnderline())
               .arg(fam.value(0))
               .arg(c.fontPointSize())
               .arg(c.foreground().style() == Qt::NoBrush ? QStringLiteral("-") : c.foreground().color().name());
    }
  }
  return r;
}

// A document with every attribute the format keeps.
void Fill(QTextDocument& doc)
{
  doc.clear();
  QTextCursor c(&doc);
  // Family and size are set because Describe would otherwise show an empty name and 0. with()
  // changes a copy of this format, so a run differs from plain only in what its lambda sets.
  QTextCharFormat plain;
  plain.setFontFamilies({QStringLiteral("DejaVu Sans")});
  plain.setFontPointSize(10);
  plain.setFontWeight(QFont::Normal);
  plain.setFontItalic(false);
  plain.setFontUnderline(false);
  auto with = [&](auto change) {
    QTextCharFormat f = plain;
    change(f);
    return f;
  };
  QTextBlockFormat b;
  b.setAlignment(Qt::AlignHCenter);
  // A cleared document still has one empty paragraph, which gets its format here; the later
  // paragraphs come from insertBlock.
  c.setBlockFormat(b);
  c.insertText(QStringLiteral("Kalın "), with([](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); }));
  c.insertText(QStringLiteral("İtalik "), with([](QTextCharFormat& f) { f.setFontItalic(true); }));
  c.insertText(QStringLiteral("altı çizili"), with([](QTextCharFormat& f) { f.setFontUnderline(true); }));
  QTextBlockFormat b2;
  b2.setAlignment(Qt::AlignRight);
  // These are pixels. At 15 twips a pixel the three values are 300, 600 and 180 twips, whole
  // numbers that can come back unchanged.
  b2.setTextIndent(20);
  b2.setLeftMargin(40);
  b2.setRightMargin(12);
  c.insertBlock(b2);
  c.insertText(QStringLiteral("Büyük kırmızı"), with([](QTextCharFormat& f) {
                 f.setFontPointSize(14);
                 f.setForeground(QColor(0xc0, 0, 0));
                 f.setFontFamilies({QStringLiteral("DejaVu Serif")});
               }));
  // Characters that need care in RTF: a tab, a line break that must not start a new paragraph,
  // braces and a backslash that are syntax unless escaped, and Turkish letters.
  c.insertText(QStringLiteral("\tsekme") + QChar(QChar::LineSeparator) + QStringLiteral("yeni satır {ş} \\ ğüöçİı"), plain);
  QTextBlockFormat b3;
  b3.setAlignment(Qt::AlignJustify);
  c.insertBlock(b3);
  QTextListFormat lf;
  lf.setStyle(QTextListFormat::ListDisc);
  lf.setIndent(1);
  c.createList(lf);
  c.insertText(QStringLiteral("madde bir"), plain);
  // Reusing the current block format carries the list membership along, so this is the second item
  // of the same list. The fresh format b4 below ends the list.
  c.insertBlock(c.blockFormat());
  // The euro sign has a byte in the Turkish page but U+263A has none, so that one can only survive
  // through its Unicode number.
  c.insertText(QStringLiteral("madde iki ") + QChar(0x263A) + QChar(0x20AC), plain);
  QTextBlockFormat b4;
  b4.setAlignment(Qt::AlignLeft);
  c.insertBlock(b4);
  c.insertText(QStringLiteral("son"), plain);
}

}  // namespace

class TestKorRtf : public QObject {
  Q_OBJECT
private slots:
  void roundTripKeepsEveryAttribute()
  {
    QTextDocument doc;
    Fill(doc);
    const QByteArray rtf = DocumentToRtf(doc);
    QVERIFY(IsRtf(rtf));
    QVERIFY(rtf.contains("\\ansicpg1254"));
    QVERIFY(rtf.contains("\\u305\\'fd"));  // ı as its Unicode number, the Turkish page's byte for older readers
    QTextDocument back;
    RtfToDocument(rtf, back);
    const QString all = Describe(doc).join(QLatin1Char('\n'));
    // Makes sure the description really shows the attributes. If Fill or Describe lost one, both
    // sides of the comparison below would lack it and still be equal.
    for (const char* kept : {"bullet=1", "b=1", "i=1", "u=1", "color=#c00000", "fi=20 li=40 ri=12", "pt=14", "DejaVu Serif"})
      QVERIFY2(all.contains(QLatin1String(kept)), kept);
    QCOMPARE(Describe(back), Describe(doc));
    // Written again, the same bytes.
    QCOMPARE(DocumentToRtf(back), rtf);
  }

  void handWrittenTurkishPage()
  {
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1254\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset162 Arial;}{\\f1\\fnil Tahoma;}}\r\n"
        "{\\colortbl ;\\red0\\green0\\blue255;}\r\n"
        "{\\*\\generator Msftedit 5.41;}{\\info{\\author x}}{\\*\\unknownthing gizli metin}\r\n"
        "\\viewkind4\\uc1\\pard\\qc\\f0\\fs20 I\\'fe\\'fdk \\b kal\\u305?n\\b0  \\cf1 mavi\\cf0\\par\r\n"
        "\\pard\\li720\\fi-360 {\\pict\\wmetafile8 0123456789abcdef}\\f1\\fs24 \\'dd\\'de\\'d0\\'f0\\'fe\\'fd\\par\r\n"
        "}";
    QTextDocument doc;
    RtfToDocument(rtf, doc);
    // Two \par marks end two paragraphs and leave an empty third.
    QCOMPARE(doc.blockCount(), 3);
    QCOMPARE(doc.begin().text(), QStringLiteral("Işık kalın mavi"));
    QCOMPARE(doc.begin().next().text(), QStringLiteral("İŞĞğşı"));
    QVERIFY(!doc.toPlainText().contains(QStringLiteral("gizli")));
    QVERIFY(!doc.toPlainText().contains(QStringLiteral("0123")));
    QVERIFY(!doc.toPlainText().contains(QStringLiteral("Msftedit")));
    const QStringList d = Describe(doc);
    QCOMPARE(d.value(0), QStringLiteral("P align=%1 fi=0 li=0 ri=0 bullet=0").arg(int(Qt::AlignHCenter)));
    // Entry 0 is the paragraph and 1 to 4 are its runs: "Işık ", "kalın", a space and "mavi". That
    // puts the second paragraph at 5 and its run at 6. \fs counts half-points, so 20 is 10 points.
    QVERIFY2(d.value(2).startsWith(QStringLiteral("  [kalın] b=1 i=0 u=0 font=Arial pt=10")), qPrintable(d.join('\n')));
    QVERIFY2(d.contains(QStringLiteral("  [mavi] b=0 i=0 u=0 font=Arial pt=10 color=#0000ff")), qPrintable(d.join('\n')));
    // 720 twips are half an inch, or 48 pixels at 96 dpi; -360 gives -24 in the same way.
    QCOMPARE(d.value(5), QStringLiteral("P align=%1 fi=-24 li=48 ri=0 bullet=0").arg(int(Qt::AlignLeft)));
    QVERIFY(d.value(6).contains(QStringLiteral("font=Tahoma pt=12")));
  }

  void malformedLoadsWhatItCan_data()
  {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::newRow("missing closing braces") << QByteArray("{\\rtf1\\ansi\\ansicpg1254 {\\b kal\\'fdn") << QStringLiteral("kalın");
    // The first closing brace already ends the document group, so the others have no group left to
    // close.
    QTest::newRow("braces too many") << QByteArray("{\\rtf1 a}}}} b") << QStringLiteral("a");
    // One hex digit where two belong; the text before it must survive.
    QTest::newRow("cut in \\'x") << QByteArray("{\\rtf1 ab\\'f") << QStringLiteral("ab");
    QTest::newRow("cut after backslash") << QByteArray("{\\rtf1 ab\\") << QStringLiteral("ab");
    // Both numbers are too large for 32 bits, and neither may keep the x from being read.
    QTest::newRow("huge number") << QByteArray("{\\rtf1\\fs99999999999999999999 x\\u99999999999?}") << QStringLiteral("x");
    QTest::newRow("unbalanced in a table") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}\\f0 yazı\\par ikinci")
                                           << QStringLiteral("");
    QTest::newRow("empty") << QByteArray() << QString();
    // Leaves 5001 groups open, so the reader has to cope with that depth to reach the d.
    QTest::newRow("deep nesting") << (QByteArray("{\\rtf1 ") + QByteArray(5000, '{') + "d") << QStringLiteral("d");
  }
  // Compares only how the text begins, which leaves open what the reader makes of the input after
  // the damage.
  void malformedLoadsWhatItCan()
  {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    RtfToDocument(rtf, doc);
    QVERIFY2(doc.toPlainText().startsWith(text), qPrintable(doc.toPlainText()));
  }

  // A table as a word processor writes it (row properties, borders, a cell of two
  // paragraphs, Turkish letters) is read as a table, and written back as one: our reader and
  // an outside converter both find the rows and cells again.
  void tables()
  {
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1254\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset162 Arial;}}\n"
        "\\pard Bulgular:\\par\n"
        "\\trowd\\trgaph108\\trleft0\\clbrdrt\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\cellx3000"
        "\\clbrdrt\\brdrs\\brdrw10\\cellx7500\\pard\\intbl\\ql {\\b Organ}\\cell\\pard\\intbl Bulgu\\cell\\row\n"
        "\\trowd\\trgaph108\\trleft0\\cellx3000\\cellx7500\\pard\\intbl Karaci\\'f0er\\cell"
        "\\pard\\intbl Normal\\par Boyut 14 cm\\cell\\row\n"
        "\\pard Sonu\\'e7: ola\\'f0an\\par}";
    QTextDocument doc;
    RtfToDocument(rtf, doc);
    // Gives the first table directly under the root frame, or null. For a plain paragraph
    // currentFrame is null, which qobject_cast passes through as null.
    const auto tableOf = [](const QTextDocument& d) -> QTextTable* {
      for (auto it = d.rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto* t = qobject_cast<QTextTable*>(it.currentFrame()))
          return t;
      return nullptr;
    };
    // Selects from the first to the last position of the cell. Qt puts a paragraph separator
    // between paragraphs in selectedText; as a slash it makes the two paragraphs of one cell
    // visible in the expected string.
    const auto cellText = [](QTextTable* t, int r, int c) {
      QTextCursor a = t->cellAt(r, c).firstCursorPosition();
      a.setPosition(t->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
      return a.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('/'));
    };
    QTextTable* t = tableOf(doc);
    QVERIFY(t);
    QCOMPARE(t->rows(), 2);
    QCOMPARE(t->columns(), 2);
    QCOMPARE(cellText(t, 0, 0), QStringLiteral("Organ"));
    QCOMPARE(cellText(t, 1, 0), QStringLiteral("Karaciğer"));
    QCOMPARE(cellText(t, 1, 1), QStringLiteral("Normal/Boyut 14 cm"));
    QVERIFY(t->format().border() > 0);
    QCOMPARE(t->format().columnWidthConstraints().value(0).rawValue(), 200.0);  // 3000 twips
    // \cellx gives a cell's right edge, not its width: 7500 - 3000 is 4500 twips, and at 15 twips
    // a pixel that is 300.
    QCOMPARE(t->format().columnWidthConstraints().value(1).rawValue(), 300.0);
    QVERIFY(doc.toPlainText().startsWith(QStringLiteral("Bulgular:")));
    QVERIFY(doc.toPlainText().contains(QStringLiteral("Sonuç: olağan")));

    // Written back: a table again, for our reader and for unrtf.
    const QByteArray written = DocumentToRtf(doc);
    // The widths have to be added up into right edges again: 200 pixels give 3000 and 200 + 300
    // give 7500.
    QVERIFY(written.contains("\\trowd") && written.contains("\\cellx3000") && written.contains("\\cellx7500") && written.contains("\\row"));
    QTextDocument back;
    RtfToDocument(written, back);
    QTextTable* b = tableOf(back);
    QVERIFY(b);
    QCOMPARE(b->rows(), 2);
    QCOMPARE(cellText(b, 1, 1), QStringLiteral("Normal/Boyut 14 cm"));
    QCOMPARE(b->format().columnWidthConstraints().value(1).rawValue(), 300.0);
    QVERIFY(b->format().border() > 0);
    QCOMPARE(back.toPlainText(), doc.toPlainText());

    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("t.rtf")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(written);
    // Closing flushes the bytes to disk before the other process reads the file.
    f.close();
    QProcess p;
    p.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), f.fileName()});
    // Returns false if unrtf is not installed, and the test fails here.
    QVERIFY(p.waitForFinished(30000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput()).toLower();
    // Two rows of two cells. Lower case above and the open-ended tag names let the count work
    // whatever the case or attributes of the tags.
    QCOMPARE(html.count(QStringLiteral("<tr")), 2);
    QCOMPARE(html.count(QStringLiteral("<td")), 4);
    QVERIFY2(html.contains(QStringLiteral("organ")), qPrintable(html));
  }

  void blobRoundTrip()
  {
    TIBROVA_REQUIRE_DB();
    TKorDM dm;
    dm.Connect(TTestDatabase::ConnectStringWithSchema());
    // Clears a row left by a run that failed before the delete at the end, so the insert does not
    // meet the same REF twice.
    dm.AppConnection.Exec(QStringLiteral("DELETE FROM TBL_ALINAN_HIZMET WHERE REF = 990001"));
    dm.AppConnection.Exec(QStringLiteral("INSERT INTO TBL_ALINAN_HIZMET (REF) VALUES (990001)"));
    QTextEdit editor;
    Fill(*editor.document());
    {
      // The scope ends this query before the value is read back. The field is filled between Edit
      // and Post, and Post is what writes it.
      TKorQuery q(&dm.AppConnection);
      q.SQL = QStringLiteral("select REF, DETAY1 from TBL_ALINAN_HIZMET where REF = 990001");
      q.Open();
      q.Edit();
      TKorField f = q.FieldByName(QStringLiteral("DETAY1"));
      RichViewToBlobField(editor, f);
      q.Post();
    }
    // Reads the column directly, to show that what was stored is RTF and not some other form that
    // BlobFieldToRichView might also accept.
    QVERIFY(IsRtf(dm.AppConnection.Scalar(QStringLiteral("SELECT DETAY1 FROM TBL_ALINAN_HIZMET WHERE REF = 990001")).toByteArray()));
    // A new query, so the comparison uses what the database returns and not a value still held by
    // the first one.
    TKorQuery q(&dm.AppConnection);
    q.SQL = QStringLiteral("select REF, DETAY1 from TBL_ALINAN_HIZMET where REF = 990001");
    q.Open();
    QTextEdit back;
    BlobFieldToRichView(q.FieldByName(QStringLiteral("DETAY1")), back);
    QCOMPARE(Describe(*back.document()), Describe(*editor.document()));
    dm.AppConnection.Exec(QStringLiteral("DELETE FROM TBL_ALINAN_HIZMET WHERE REF = 990001"));
  }
};

QTEST_MAIN(TestKorRtf)
#include "test_korrtf.moc"
