/*
 * Builds small input parts for forms: action buttons, captioned filter boxes, a text box with a
 * pick button, and the server fields' hint and choice list. Qt parents own the widgets, so callers
 * keep plain pointers. Date boxes are read one at a time, and a group check stops at the first bad
 * one.
 */
#include "AdminWidgets.h"

#include <QComboBox>
#include "KorGirdi.h"
#include "KorPrompter.h"
#include <QLabel>
#include <QGridLayout>

#include <QDate>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

QToolButton* ActionButton(QAction* action, QWidget* parent, bool expanding)
{
  auto* b = new QToolButton(parent);
  b->setDefaultAction(action);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  if (expanding)
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  b->setMinimumSize(120, 30);
  return b;
}

// The grid must already sit on a widget, which becomes the parent of label and box. The box starts
// one column after the caption: col 2 with span 3 fills columns 3 to 5.
QLineEdit* FiltreKutusu(QGridLayout* grid, const QString& caption, const char* name, int row, int col, int span,
                        const std::function<void()>& enter)
{
  QWidget* panel = grid->parentWidget();
  auto* e = new QLineEdit(panel);
  e->setObjectName(QString::fromLatin1(name));
  auto* l = new QLabel(caption, panel);
  l->setBuddy(e);
  grid->addWidget(l, row, col);
  grid->addWidget(e, row, col + 1, 1, span);
  QObject::connect(e, &QLineEdit::returnPressed, e, enter);
  return e;
}

// The edit needs its parent beforehand, because the button is created there; the returned row has
// no parent until the caller places it.
QHBoxLayout* PickerRow(QLineEdit* edit, const std::function<QString(const QString&)>& pick)
{
  auto* row = new QHBoxLayout;
  auto* button = new QToolButton(edit->parentWidget());
  button->setText(QStringLiteral("..."));
  QObject::connect(button, &QToolButton::clicked, edit, [edit, pick] {
    const QString v = pick(edit->text());
    // An empty pick keeps the typed text.
    if (!v.isEmpty())
      edit->setText(v);
  });
  row->addWidget(edit, 1);
  row->addWidget(button);
  KorKutuDugmesi(edit, button);
  return row;
}

// Blank text gives nullopt, which the group check accepts; other text must still be tested with
// isValid().
std::optional<QDate> TarihKutusu(const QLineEdit* e)
{
  const QString t = e->text().trimmed();
  if (t.isEmpty())
    return std::nullopt;
  return KorTarihOku(t);
}

bool TarihKutulariGecerli(std::initializer_list<QLineEdit*> kutular)
{
  for (QLineEdit* e : kutular)
    if (const std::optional<QDate> d = TarihKutusu(e); d && !d->isValid()) {
      Prompter().Error(KorKutuBasligi(e) + QStringLiteral(": geçerli bir tarih yazın (gg.aa.yyyy)."));
      e->setFocus();
      return false;
    }
  return true;
}

QString SunucuKutusuIpucu()
{
  return QStringLiteral("Sunucu adı ya da adresi; varsayılan dışındaki bir port için \"sunucu:port\"; "
                        "yedek (standby) sunucusu olan merkezde ikisi virgülle: \"ana:5432,yedek:5432\"");
}

QComboBox* BaglanilacakSunucuKutusu(QWidget* parent)
{
  auto* c = new QComboBox(parent);
  c->setObjectName(QStringLiteral("EditTargetSessionAttrs"));
  c->setEditable(true);
  for (const char* v : {"", "read-write", "any", "primary", "standby", "prefer-standby", "read-only"})
    c->addItem(QLatin1String(v));
  c->setToolTip(QStringLiteral("Birden çok sunucu yazıldığında hangisine bağlanılacağı "
                               "(target_session_attrs); boş: kayıt alan sunucu (read-write)"));
  return c;
}
