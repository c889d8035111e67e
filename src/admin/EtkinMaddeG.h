#pragma once
#include "QueryG.h"

class QLineEdit;

// "Etkin Maddeler": the active ingredients, searched by code or name; cancelled rows are
// never listed. Also the active-ingredient picker's list.
class TFormEtkinMaddeG : public TFormQueryG {
  Q_OBJECT
public:
  explicit TFormEtkinMaddeG(QWidget* parent = nullptr);
  ~TFormEtkinMaddeG() override;

  QLineEdit* EditArama = nullptr;
  QAction* ActionBul = nullptr;
  QAction* ActionTemizle = nullptr;

  void ActionBulExecute();
  void ActionTemizleExecute();
};
