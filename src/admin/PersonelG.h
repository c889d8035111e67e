#pragma once
#include "QueryG.h"

// "Personel Bilgileri": the centre's staff, who are also the program's users. The list is
// the staff picker too. Password columns are not read into it at all.
class TFormPersonelG : public TFormQueryG {
  Q_OBJECT
  Q_PROPERTY(QObject* AnaMenuFormu MEMBER AnaMenuFormu)
public:
  explicit TFormPersonelG(QWidget* parent = nullptr);

  // "Yetkiler": the menu-rights editor for the current row's user. The main window gives
  // the list itself (AnaMenuFormu) when it opens it; its actions are the rights offered.
  QObject* AnaMenuFormu = nullptr;
  QAction* ActionYetki = nullptr;
  void ActionYetkiExecute();
};
