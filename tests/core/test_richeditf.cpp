/*
 * Drives the rich text form as a user would, with key presses, triggered actions and clipboard
 * changes, and then looks at the editor, the status panels and the files written. File names and
 * answers are queued in a fake prompter before the step that asks for them; the read-only test
 * works the program's own open dialog instead. Saved files are read back through RtfToDocument,
 * and the Turkish letters through an outside reader too. The tests share one temporary folder, so
 * they use different file names or write the file afresh.
 */
#include "FakeUser.h"
#include "OnModal.h"
#include "KorRtf.h"
#include "RichEditF.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QComboBox>
#include <QSpinBox>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

class TestRichEditF : public QObject {
  Q_OBJECT
  QTemporaryDir m_dir;

  // A file that isn't there reads as empty, which differs from the "eski" the overwrite tests put
  // in theirs.
  static QByteArray Read(const QString& name)
  {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Gives the editor the focus first; later TypeText calls in the same test go without this
  // because the focus is already there.
  static void Type(TFormRichEditF& f, const QString& text)
  {
    f.Editor->setFocus();
    TypeText(f.Editor, text);
  }

private slots:
  void untitledSaveAsksForAName()
  {
    TFakePrompter prompter;
    TFormRichEditF f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(f.FFileName, QStringLiteral("İsimsiz"));
    Type(f, QStringLiteral("yazı"));
    QCOMPARE(f.StatusPanels[1]->text(), QStringLiteral("Değişti"));
    // Ctrl+S, the name not given: nothing written, still modified.
    QTest::keyClick(f.Editor, Qt::Key_S, Qt::ControlModifier);
    // No name was queued, so the save was given up: the change mark and the untitled name must
    // both survive it.
    QVERIFY(f.Editor->document()->isModified());
    QCOMPARE(f.FFileName, QStringLiteral("İsimsiz"));
    const QString name = m_dir.filePath(QStringLiteral("not.TXT"));
    prompter.Files = {name};
    QTest::keyClick(f.Editor, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(f.FFileName, name);
    // A finished save clears the mark, and the status panel goes back to empty with it.
    QVERIFY(!f.Editor->document()->isModified());
    QCOMPARE(f.StatusPanels[1]->text(), QString());
    // A ".TXT" name holds RTF.
    const QByteArray data = Read(name);
    QVERIFY(IsRtf(data));
    QTextDocument back;
    RtfToDocument(data, back);
    QCOMPARE(back.toPlainText(), QStringLiteral("yazı"));
  }

  // Turkish letters typed and saved read back whole in another program's RTF reader (unrtf,
  // which writes HTML of them): each is written as its Unicode number, not only as a byte of
  // the Turkish code page; the file itself is ASCII.
  void turkishLettersReadElsewhere_data()
  {
    QTest::addColumn<QString>("metin");
    QTest::newRow("small letters") << QStringLiteral("ığüşöç");
    QTest::newRow("capital letters") << QStringLiteral("İĞÜŞÖÇ");
    QTest::newRow("a sentence") << QStringLiteral("Akciğer grafisi: şüpheli gölge yok, kalp boyutları olağan.");
    // "≤" has no place in the Turkish code page, so it can come through only by its Unicode
    // number.
    QTest::newRow("beyond the code page") << QStringLiteral("2 € ≤ 3");
  }
  void turkishLettersReadElsewhere()
  {
    QFETCH(QString, metin);
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
      QSKIP("unrtf is missing");
    TFakePrompter prompter;
    TFormRichEditF f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    Type(f, metin);
    // Each data row writes its own file, named after its tag: "small letters" becomes
    // small_letters.rtf.
    const QString name = m_dir.filePath(QStringLiteral("%1.rtf").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))));
    prompter.Files = {name};
    QTest::keyClick(f.Editor, Qt::Key_S, Qt::ControlModifier);
    const QByteArray data = Read(name);
    QVERIFY(IsRtf(data));
    // The cast matters: where char is signed, a byte from 0x80 up is negative and would pass the
    // comparison.
    for (const char b : data)
      QVERIFY2(uchar(b) < 0x80, data.constData());
    // Read as written, and by a reader that takes the Western code page whatever the file
    // says (as pandoc does).
    QByteArray batili = data;
    // A letter kept only as a code page byte would change under the new label: 0xFD is "ı" in 1254
    // but "ý" in 1252. Its Unicode number reads the same under both.
    batili.replace("\\ansicpg1254", "\\ansicpg1252").replace("\\fcharset162", "\\fcharset0");
    const QString batiliAdi = name + QStringLiteral(".1252.rtf");
    {
      QFile w(batiliAdi);
      QVERIFY(w.open(QIODevice::WriteOnly));
      w.write(batili);
    }
    for (const QString& dosya : {name, batiliAdi}) {
      QProcess p;
      p.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), dosya});
      QVERIFY(p.waitForFinished(20000));
      // Loading the HTML into a document resolves its tags and entities, so the letters are
      // compared however the reader wrote them. The text is searched for, not compared whole,
      // which allows for anything the reader adds.
      QTextDocument html;
      html.setHtml(QString::fromUtf8(p.readAllStandardOutput()));
      const QString okunan = html.toPlainText();
      QVERIFY2(okunan.contains(metin), qPrintable(dosya + QLatin1Char(' ') + okunan));
    }
    QTextDocument back;
    RtfToDocument(data, back);
    // Our own reader must give back exactly what was typed, with nothing added.
    QCOMPARE(back.toPlainText(), metin);
  }

  void overwriteQuestion_data()
  {
    // The prompter's answers are numbers: 1 for yes, 0 for no, -1 for cancel.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");
    QTest::newRow("yes") << 1 << true;
    QTest::newRow("no") << 0 << false;
    QTest::newRow("cancel") << -1 << false;
  }
  void overwriteQuestion()
  {
    QFETCH(int, answer);
    QFETCH(bool, written);
    const QString name = m_dir.filePath(QStringLiteral("var.rtf"));
    {
      // The rows share this file and the "yes" row overwrites it, so the old text is put back each
      // time.
      QFile old(name);
      QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
      old.write("eski");
    }
    TFakePrompter prompter;
    prompter.Files = {name};
    prompter.Answers = {answer};
    TFormRichEditF f;
    Type(f, QStringLiteral("yeni"));
    QCOMPARE(f.FileSaveAs(), written);
    // value(0) gives an empty string if no question was asked, so the comparison fails instead of
    // reading past the list's end.
    QCOMPARE(prompter.Messages.value(0), QStringLiteral("confirm: %1 üzerine yazılsın mı?").arg(name));
    // After "no" or "cancel" the old file must be untouched and the text still marked as changed,
    // so that the user can save it elsewhere.
    QCOMPARE(Read(name) == "eski", !written);
    QCOMPARE(f.Editor->document()->isModified(), !written);
  }

  void openAsksToSaveFirst()
  {
    const QString plain = m_dir.filePath(QStringLiteral("duz.txt"));
    {
      QFile t(plain);
      QVERIFY(t.open(QIODevice::WriteOnly | QIODevice::Truncate));
      t.write("düz metin");
    }
    TFakePrompter prompter;
    TFormRichEditF f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    Type(f, QStringLiteral("x"));
    prompter.Answers = {-1};  // cancel: nothing opened
    QTest::keyClick(f.Editor, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(prompter.Last(), QStringLiteral("confirm: İsimsiz değişiklikleri kaydedilsin mi?"));
    QCOMPARE(f.Editor->toPlainText(), QStringLiteral("x"));
    // "No" drops the typed "x" and goes on to the open dialog, which then takes the queued name.
    prompter.Answers = {0};
    prompter.Files = {plain};
    QTest::keyClick(f.Editor, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(f.Editor->toPlainText(), QStringLiteral("düz metin"));
    QCOMPARE(f.FFileName, plain);
    QVERIFY(!f.Editor->document()->isModified());
  }

  // "Evet" to the save question with the save's name not given: only the save stops, the
  // open goes on.
  void openGoesOnAfterAGivenUpSave()
  {
    const QString plain = m_dir.filePath(QStringLiteral("duz2.txt"));
    {
      QFile t(plain);
      QVERIFY(t.open(QIODevice::WriteOnly | QIODevice::Truncate));
      t.write("ikinci");
    }
    TFakePrompter prompter;
    TFormRichEditF f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    Type(f, QStringLiteral("x"));
    prompter.Answers = {1};
    prompter.Files = {QString(), plain};  // Save As cancelled, then the file to open
    QTest::keyClick(f.Editor, Qt::Key_O, Qt::ControlModifier);
    // One message in all: giving up the name brings no error and no second question.
    QCOMPARE(prompter.Messages, QStringList{QStringLiteral("confirm: İsimsiz değişiklikleri kaydedilsin mi?")});
    QCOMPARE(f.Editor->toPlainText(), QStringLiteral("ikinci"));
    QCOMPARE(f.FFileName, plain);
  }

  // Save As over an existing file asks once: the screen's own question, not the dialog's too.
  void saveAsAsksOnce()
  {
    // Counts the calls of the save dialog that doesn't ask about overwriting by itself, then
    // passes them on so the queued names still work. If the form used the ordinary dialog the
    // count would stay 0.
    struct TSayan : TFakePrompter {
      int Sormayan = 0;
      QString SaveFileNameNoOverwriteQuestion(const QString& c, const QString& f, const QString& d) override
      {
        ++Sormayan;
        return SaveFileName(c, f, d);
      }
    } prompter;
    const QString name = m_dir.filePath(QStringLiteral("bir.rtf"));
    {
      QFile old(name);
      QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
      old.write("eski");
    }
    prompter.Files = {name};
    TFormRichEditF f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    Type(f, QStringLiteral("yeni"));
    // Goes through the menu's action, so its connection to the save is tested along with the
    // question.
    f.FileSaveAsCmd->trigger();
    QCOMPARE(prompter.Sormayan, 1);
    QCOMPARE(prompter.Messages, QStringList{QStringLiteral("confirm: %1 üzerine yazılsın mı?").arg(name)});
    QVERIFY(Read(name) != "eski");
  }

  // The status bar counts from the selection's start, whichever way the selection was made.
  void positionIsTheSelectionsStart_data()
  {
    QTest::addColumn<bool>("backwards");
    QTest::newRow("forwards") << false;
    QTest::newRow("backwards") << true;
  }
  void positionIsTheSelectionsStart()
  {
    QFETCH(bool, backwards);
    TFakePrompter prompter;
    TFormRichEditF f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    Type(f, QStringLiteral("satır bir"));
    QTest::keyClick(f.Editor, Qt::Key_Return);
    TypeText(f.Editor, QStringLiteral("abcdefghijk"));
    QTest::keyClick(f.Editor, Qt::Key_Home);
    QTest::keyClick(f.Editor, Qt::Key_Right);
    // Both ways start after "a". Backwards, the caret first walks 7 letters on to stand after "h"
    // and then selects back; forwards it selects from "a" on. Either way "bcdefgh" is selected.
    if (backwards)
      for (int i = 0; i < 7; ++i)
        QTest::keyClick(f.Editor, Qt::Key_Right);
    for (int i = 0; i < 7; ++i)
      QTest::keyClick(f.Editor, backwards ? Qt::Key_Left : Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(f.Editor->textCursor().selectedText(), QStringLiteral("bcdefgh"));
    // The selection starts at offset 1 of the second line, shown as column 2. Forwards the caret
    // itself stands at offset 8, so counting from the caret would show column 9.
    QCOMPARE(f.StatusPanels[0]->text(), QStringLiteral("Sat:   2   Sütun:   2"));
  }

  // "Salt okunur aç" ticked in the program's own open dialog: the document shows its text,
  // typing, formatting and pasting change nothing, and a save never writes over the file.
  void openReadOnly_data()
  {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("plain text") << QStringLiteral("salt.txt") << QByteArray("salt okunur düz metin");
    // In RTF \'fc is the byte for "ü", so both rows show the same text and share the checks below.
    QTest::newRow("RTF") << QStringLiteral("salt.rtf")
                         << QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 salt okunur d\\'fcz metin}");
  }
  void openReadOnly()
  {
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    const QString file = m_dir.filePath(name);
    {
      QFile t(file);
      QVERIFY(t.open(QIODevice::WriteOnly | QIODevice::Truncate));
      t.write(data);
    }
    TFormRichEditF f;
    f.show();
    // A fresh editor has nothing to save: "Aç" goes straight to the dialog.
    QVERIFY(!f.Editor->document()->isModified());
    QCOMPARE(f.StatusPanels[1]->text(), QString());
    QString kutu;
    // Set up before the trigger, because the open action doesn't return until its dialog is
    // closed. No fake prompter exists yet at this point, so the real dialog with its tick box
    // comes up.
    OnModal([&](QWidget* w) {
      auto* d = qobject_cast<QFileDialog*>(w);
      QVERIFY(d);
      auto* salt = d->findChild<QCheckBox*>(QStringLiteral("CheckSaltOkunur"));
      QVERIFY(salt);
      kutu = salt->text();
      salt->setChecked(true);
      d->selectFile(file);
      // QFileDialog makes accept() protected while QDialog has it public; through the base class
      // it can be called, and being virtual it still runs the file dialog's own version.
      static_cast<QDialog*>(d)->accept();
    });
    f.FileOpenCmd->trigger();
    QCOMPARE(kutu, QStringLiteral("Salt okunur aç"));
    QCOMPARE(f.FFileName, file);
    QCOMPARE(f.Editor->toPlainText(), QStringLiteral("salt okunur düz metin"));
    QVERIFY(f.Editor->isReadOnly());
    // Nothing the user does changes it.
    QApplication::clipboard()->setText(QStringLiteral("yapıştır"));
    // With everything selected, a single key that got through would replace the whole text and
    // show in the comparison below.
    f.Editor->selectAll();
    Type(f, QStringLiteral("yeni"));
    for (QAction* a : {f.EditPasteCmd, f.EditCutCmd, f.EditUndoCmd, f.BoldButton, f.ItalicButton, f.UnderlineButton,
                       f.CenterAlign, f.BulletsButton, f.EditFontCmd})
      QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
    QVERIFY(!f.FontName->isEnabled());
    QVERIFY(!f.FontSize->isEnabled());
    // Copying changes nothing, so it stays available.
    QVERIFY(f.EditCopyCmd->isEnabled());
    // Triggered directly as well, with text waiting on the clipboard: the document must hold even
    // if the buttons are gone around.
    f.EditPasteCmd->trigger();
    f.BoldButton->trigger();
    QCOMPARE(f.Editor->toPlainText(), QStringLiteral("salt okunur düz metin"));
    QVERIFY(!f.Editor->document()->isModified());
    // The clipboard belongs to the whole application, so the text isn't left for the next test.
    QApplication::clipboard()->clear();
    // Save asks for another name; the file itself is refused; another name is written.
    TFakePrompter prompter;
    // The document has a file name, yet the save asks for another; with none queued it is given up
    // and returns false.
    QVERIFY(!f.FileSave());
    prompter.Files = {file};
    QVERIFY(!f.FileSave());
    // The file's own name is refused outright: the error is the one message, with no question
    // about overwriting before it.
    QCOMPARE(prompter.Messages, QStringList{QStringLiteral("error: %1 salt okunur açıldı, üzerine yazılamaz.").arg(file)});
    QCOMPARE(Read(file), data);
    const QString kopya = m_dir.filePath(QStringLiteral("kopya_") + name);
    prompter.Files = {kopya};
    QVERIFY(f.FileSave());
    QCOMPARE(Read(file), data);
    QTextDocument back;
    // The copy is RTF even when its name is kopya_salt.txt, so it is read as RTF for both rows.
    RtfToDocument(Read(kopya), back);
    QCOMPARE(back.toPlainText(), QStringLiteral("salt okunur düz metin"));
    // A new document is written in again.
    f.FileNew();
    // The lock belongs to the opened file, not to the form, and ends with the new document.
    QVERIFY(!f.Editor->isReadOnly());
    QVERIFY(f.BoldButton->isEnabled());
  }

  // Paste is enabled while the clipboard holds text, whatever put it there.
  void pasteFollowsTheClipboard()
  {
    TFakePrompter prompter;
    TFormRichEditF f;
    QApplication::clipboard()->clear();
    // The news of a clipboard change may arrive through the event loop, so the state is waited
    // for, not read at once.
    QTRY_VERIFY(!f.EditPasteCmd->isEnabled());
    QApplication::clipboard()->setText(QStringLiteral("yapıştır"));
    QTRY_VERIFY(f.EditPasteCmd->isEnabled());
    QApplication::clipboard()->clear();
    QTRY_VERIFY(!f.EditPasteCmd->isEnabled());
  }

  // Moving the caret makes the buttons show the format at the new place; that update must not be
  // applied to the text, or it would add undo steps and mark the document as changed.
  void caretMovesChangeNothing()
  {
    TFakePrompter prompter;
    TFormRichEditF f;
    f.show();
    Type(f, QStringLiteral("bir"));
    QTest::keyClick(f.Editor, Qt::Key_Return);
    TypeText(f.Editor, QStringLiteral("iki"));
    QTextCursor c = f.Editor->textCursor();
    // The text is "bir", a paragraph break and "iki", at positions 0 to 7; 1 to 3 selects the "ir"
    // of the first line.
    c.setPosition(1);
    c.setPosition(3, QTextCursor::KeepAnchor);
    f.Editor->setTextCursor(c);
    f.BoldButton->trigger();  // the selection becomes bold
    // Typing and the bold format have set the mark, so it is cleared, and the undo steps and RTF
    // taken next are the state the moves must keep.
    f.Editor->document()->setModified(false);
    const int steps = f.Editor->document()->availableUndoSteps();
    const QByteArray before = DocumentToRtf(*f.Editor->document());
    // The places run through both lines, over bold and plain letters, and end at 2, just after the
    // bold "i".
    for (int pos : {0, 5, 7, 1, 2}) {
      c.setPosition(pos);
      f.Editor->setTextCursor(c);
    }
    QCOMPARE(f.Editor->document()->availableUndoSteps(), steps);
    QVERIFY(!f.Editor->document()->isModified());
    QCOMPARE(DocumentToRtf(*f.Editor->document()), before);
    QVERIFY(f.BoldButton->isChecked());  // the caret stands after a bold letter
    c.setPosition(6);
    f.Editor->setTextCursor(c);
    QVERIFY(!f.BoldButton->isChecked());
    // The second line starts at position 4, so position 6 is its third column.
    QCOMPARE(f.StatusPanels[0]->text(), QStringLiteral("Sat:   2   Sütun:   3"));
  }

  void rulerArithmetic_data()
  {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("firstX");
    QTest::addColumn<int>("leftX");
    QTest::addColumn<int>("rightX");
    // Ruler 400 pixels wide.
    QTest::newRow("none") << 0 << 0 << 0 << 2 << 2 << 386;
    QTest::newRow("first line in") << 18 << 0 << 0 << 26 << 26 << 386;
    QTest::newRow("hanging") << 0 << 36 << 0 << 2 << 50 << 386;
    QTest::newRow("odd points") << 7 << 5 << 10 << 11 << 18 << 373;
    QTest::newRow("right only") << 0 << 0 << 72 << 2 << 2 << 290;
  }
  void rulerArithmetic()
  {
    QFETCH(int, first);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, firstX);
    QFETCH(int, leftX);
    QFETCH(int, rightX);
    using namespace RichEditCetvel;
    QCOMPARE(FirstIndLeft(first), firstX);
    // The left indent is counted from the first line's, so both go in: 7 + 5 = 12 points are 16
    // pixels, and the marker stands at 18.
    QCOMPARE(LeftIndLeft(left, first), leftX);
    QCOMPARE(RightIndLeft(400, right), rightX);
    // Releasing a marker where it stands (grabbed at its middle) gives the indents back
    // within the rounding of whole pixels.
    const int ofs = 4;
    // A whole pixel is three quarters of a point, so an exact return can't be asked for: 7 points
    // stand at 11, and the 9 pixels past the edge are 6.75 points.
    QVERIFY(qAbs(FirstIndentOf(firstX, ofs) - first) <= 1);
    QVERIFY(qAbs(LeftIndentOf(leftX, ofs, first) - left) <= 1);
    QVERIFY(qAbs(RightIndentOf(400, rightX, ofs) - right) <= 2);
  }

  void embedsInAPanel()
  {
    QWidget host;
    QWidget* panel = new QWidget(&host);
    TFormRichEditF* f = RichEditPaneleYerlestir(panel);
    QVERIFY(f);
    // The form is a child of the panel, and the panel of host, so all go when host does and
    // nothing is deleted here.
    QCOMPARE(f->parentWidget(), panel);
    QVERIFY(f->IsEmbedded());
    QVERIFY(!f->EnterAsTab);
    // An action's visibility is its own flag, so this holds a meaning although host is never
    // shown.
    QVERIFY(!f->ActionSablondanYukle->isVisible());
  }
};

// The test class is declared in a .cpp, so its moc output has to be included below it.
QTEST_MAIN(TestRichEditF)
#include "test_richeditf.moc"
