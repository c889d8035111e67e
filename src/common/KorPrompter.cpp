/*
 * Shows messages, questions and file dialogs with Qt's own widgets, and holds the one pointer that
 * decides which prompter answers. Prompter() gives what SetPrompter last set, or the static widget
 * prompter while the pointer is null. A TKorAktaranPrompter takes that place when built and puts
 * the prompter it wraps back when destroyed, so nested ones must end in reverse order.
 * KorOpenFileName goes through the same pointer, with a read-only choice where the prompter has
 * one.
 */
#include "KorPrompter.h"
#include "KorDosyaAc.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>

namespace {
QString captionOr(const QString& c)
{
  return c.isEmpty() ? QStringLiteral("Tibrova") : c;
}

// The read-only choice is a second base, not part of TKorPrompter, so KorOpenFileName can find out
// at run time whether the prompter in use has it.
class TWidgetPrompter final : public TKorPrompter, public TKorSaltOkunurSecim {
public:
  // Asked anew for each dialog; null when no window of the program is active, and the dialog then
  // has no parent.
  QWidget* parent() const { return QApplication::activeWindow(); }
  void Info(const QString& t, const QString& c) override { QMessageBox::information(parent(), captionOr(c), t); }
  void Warning(const QString& t, const QString& c) override { QMessageBox::warning(parent(), captionOr(c), t); }
  void Error(const QString& t, const QString& c) override { QMessageBox::critical(parent(), captionOr(c), t); }
  // Escape or closing the box counts as No, the only button with a rejecting role, so just a press
  // on Yes gives true.
  bool Confirm(const QString& t, const QString& c) override
  {
    QMessageBox box(QMessageBox::Question, captionOr(c), t, QMessageBox::Yes | QMessageBox::No, parent());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Evet"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Hayır"));
    return box.exec() == QMessageBox::Yes;
  }
  int YesNoCancel(const QString& t, const QString& c) override
  {
    QMessageBox box(QMessageBox::Question, captionOr(c), t, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Evet"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Hayır"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Vazgeç"));
    const int r = box.exec();
    // Escape presses Cancel here, so a closed box gives -1 and is not taken for a No.
    return r == QMessageBox::Yes ? 1 : r == QMessageBox::No ? 0
                                                            : -1;
  }
  int YesNoAll(const QString& t, const QString& c) override
  {
    QMessageBox box(QMessageBox::Question, captionOr(c), t, QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll, parent());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Evet"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Hayır"));
    box.button(QMessageBox::YesToAll)->setText(QStringLiteral("Tümü"));
    const int r = box.exec();
    return r == QMessageBox::YesToAll ? 2 : r == QMessageBox::No ? 0
                                                                 : 1;
  }
  bool AbortIgnore(const QString& t, const QString& c) override
  {
    QMessageBox box(QMessageBox::Critical, captionOr(c), t, QMessageBox::Abort | QMessageBox::Ignore, parent());
    box.button(QMessageBox::Abort)->setText(QStringLiteral("Durdur"));
    box.button(QMessageBox::Ignore)->setText(QStringLiteral("Yoksay"));
    // Enter stops rather than skips the failed step; Escape does too, as Abort is the rejecting
    // button.
    box.setDefaultButton(QMessageBox::Abort);
    return box.exec() == QMessageBox::Ignore;
  }
  bool InputText(const QString& caption, const QString& prompt, QString& value, bool password) override
  {
    bool ok = false;
    const QString v = QInputDialog::getText(parent(), captionOr(caption), prompt,
                                            password ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
    // On cancel getText returns an empty string, which must not replace the caller's text. An
    // empty line that was accepted does replace it, with true returned.
    if (ok)
      value = v;
    return ok;
  }
  QString OpenFileName(const QString& c, const QString& f, const QString& d) override
  {
    // Qt takes the directory before the filter, the reverse of this interface's order; both are
    // strings, so a swap would still compile.
    return QFileDialog::getOpenFileName(parent(), c, d, f);
  }
  QString OpenFileNameReadOnly(const QString& c, const QString& f, const QString& d, bool& readOnly) override
  {
    // The toolkit's own dialog: the platform's has no room for a box of ours.
    QFileDialog dlg(parent(), c, d, f);
    // Has to come before the layout is asked for below: Qt's own widgets, and the grid the box
    // goes into, belong to the non-native dialog.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFile);
    auto* box = new QCheckBox(QStringLiteral("Salt okunur aç"), &dlg);
    box->setObjectName(QStringLiteral("CheckSaltOkunur"));
    if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout()))
      grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    // Set before the dialog runs, so a cancelled choice leaves false whatever the box showed.
    readOnly = false;
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
      return {};
    readOnly = box->isChecked();
    return dlg.selectedFiles().constFirst();
  }
  QString SaveFileName(const QString& c, const QString& f, const QString& d) override
  {
    return QFileDialog::getSaveFileName(parent(), c, d, f);
  }
  QString SaveFileNameNoOverwriteQuestion(const QString& c, const QString& f, const QString& d) override
  {
    return QFileDialog::getSaveFileName(parent(), c, d, f, nullptr, QFileDialog::DontConfirmOverwrite);
  }
  QString Directory(const QString& c, const QString& d) override
  {
    return QFileDialog::getExistingDirectory(parent(), c, d);
  }
};

TWidgetPrompter g_widgetPrompter;
TKorPrompter* g_prompter = nullptr;
}  // namespace

TKorPrompter& Prompter()
{
  return g_prompter ? *g_prompter : g_widgetPrompter;
}

void SetPrompter(TKorPrompter* p)
{
  g_prompter = p;
}

QString KorOpenFileName(const QString& caption, const QString& filter, const QString& dir, bool& readOnly)
{
  readOnly = false;
  // A prompter without the read-only interface falls through to its plain open dialog, and
  // readOnly stays false.
  if (auto* secim = dynamic_cast<TKorSaltOkunurSecim*>(&Prompter()))
    return secim->OpenFileNameReadOnly(caption, filter, dir, readOnly);
  return Prompter().OpenFileName(caption, filter, dir);
}

// The wrapped prompter is held by reference and must outlive this object.
TKorAktaranPrompter::TKorAktaranPrompter(TKorPrompter& asil) : m_asil(asil)
{
  SetPrompter(this);
}

TKorAktaranPrompter::~TKorAktaranPrompter()
{
  // When the widget prompter was wrapped, the pointer now holds its address instead of null;
  // Prompter() answers the same either way.
  SetPrompter(&m_asil);
}
