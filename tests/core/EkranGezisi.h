#pragma once
// How the walks over every screen reach them: each action of the main window that opens a
// screen, then, for what no action opened, the main window's ShowForm as the screens' callers
// use it.
#include "AnaMenu.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QDialog>
#include <QSet>
#include <QStringList>
#include <functional>

// Actions that leave the program, close its pages or reach outside it: not screens.
inline const QStringList& EkranDisiEylemler()
{
  static const QStringList e{QStringLiteral("ActionCikis"), QStringLiteral("ActionPencereyiKapat"),
                             QStringLiteral("ActionTumunuKapat"), QStringLiteral("ActionPencereKapat"),
                             QStringLiteral("ActionMenuGoster"), QStringLiteral("ActionYeniSurumKontrolu"),
                             QStringLiteral("ActionWebSitesi"), QStringLiteral("ActionYardim")};
  return e;
}

// Ac(name, step) is called for each: an action's object name and its trigger, then a class's
// name and its ShowForm for every registered class not in Acilan (what the walk saw open so
// far) and not left out by Atla.
inline void HerEkran(TFormAnaMenu& W, const QSet<QString>& Acilan, const std::function<bool(const QString&)>& Atla,
                     const std::function<void(const QString&, const std::function<void()>&)>& Ac)
{
  for (QAction* a : W.Actions()) {
    if (EkranDisiEylemler().contains(a->objectName()) || a->menu() || !a->isVisible() || !a->isEnabled())
      continue;
    Ac(a->objectName(), [a] { a->trigger(); });
  }
  for (const QString& cls : TScreenRegistry::Names())
    if (!Acilan.contains(cls) && !Atla(cls))
      Ac(cls, [&W, cls] { W.ShowForm(cls); });
}

// Closes a window the walk met without answering it: a dialog ends as rejected, whatever its
// own rejection would ask first; any other window is closed.
inline void CevapsizKapat(QWidget* W)
{
  if (auto* d = qobject_cast<QDialog*>(W))
    d->done(QDialog::Rejected);
  else
    W->close();
}
