#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStyle>

class QAbstractItemView;
class QIcon;
class QMenuBar;
class QTabWidget;
class QToolBar;
class QWidget;

// Screens are designed with a plain tool bar and menu; these dress them alike at run
// time: a tool bar ("ToolBar1" inside "CoolBar1") becomes one bar of large buttons bound
// to the same actions, and the main window's menu becomes a ribbon of tabs and groups.

// The bar made from the screen's "ToolBar1"; nothing happens unless "CoolBar1" is there
// and not hidden. The bar goes on the list page "cxTabSheetListe" when the screen has
// one. A separator action starts a new group; one marked with the property "Divider"
// does not. Returns the new bar, or nullptr.
QToolBar* ToolBaraDonustur(QWidget* Form, bool SmallButtons = false);

// One tab per top-level menu item, one group per menu that has plain items of its own;
// the buttons stay bound to their actions, so later changes show at once.
void RibbonaDonustur(QMenuBar* Menu, QTabWidget* Ribbon);

// A picture of the freedesktop icon theme by its standard name ("document-new"); the
// program uses the packaged Adwaita theme where the desktop names none. When the theme
// has no such picture the style's standard one stands in, so a button is never blank.
QIcon TemaIkonu(const QString& name, QStyle::StandardPixmap fallback = QStyle::SP_FileIcon);

// A caption without accelerator marks: "&&" becomes "&", any other "&" goes.
QString CaptionTemizle(const QString& Caption);

// The Turkish texts of the grids' built-in messages and filter dialog, English default
// text first; GridText gives the Turkish text of one (the text itself when it has none).
const QList<QPair<QString, QString>>& GridTexts();
QString GridText(const QString& English);
// The translation context of those texts: the grids ask
// QCoreApplication::translate(GridTextContext, "Delete record?").
inline constexpr const char GridTextContext[] = "TKorGrid";
// Installs the grid texts for their own context only, and Qt's own Turkish translation
// (when the system has it) for Qt's dialogs and buttons, with the file kinds it lacks; every
// table grid made from then on shows its empty text (BosKayitYazisiHerIzgarada, below).
void GridTextsYukle();

// A grid without rows says so, in its grid text "<Gösterilecek kayıt yok>", rather than
// standing blank.
void BosKayitYazisi(QAbstractItemView* Grid);
// Every table grid the program makes, a list's own or a screen's, says so (above): given
// with the grid texts (GridTextsYukle).
void BosKayitYazisiHerIzgarada();
