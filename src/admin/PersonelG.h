#pragma once
#include "QueryG.h"

// "Personel Bilgileri": the centre's staff, who are also the program's users. The list is
// the staff picker too. Password columns are not read into it at all.
class TFormPersonelG : public TFormQueryG {
  Q_OBJECT
public:
  explicit TFormPersonelG(QWidget* parent = nullptr);

  // "Yetkiler": the menu-rights editor for the current row's user. The main window sets
  // the dynamic property "AnaMenuFormu" on the list when it opens it; its actions are the
  // rights offered.
  QAction* ActionYetki = nullptr;
  void ActionYetkiExecute();
};
