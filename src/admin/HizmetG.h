#pragma once
#include "QueryG_V11.h"

// "Hizmet Bilgileri": the services; opens on a search. Also the service picker's list. A
// hidden action (Shift+Ctrl+Alt+G) refreshes the SağlıkNet settings of every service from
// the maker's reference database.
class TFormHizmetG : public TFormQueryG_V11 {
  Q_OBJECT
public:
  explicit TFormHizmetG(QWidget* parent = nullptr);

  QAction* ActionSNetDurumGuncelle = nullptr;
  void ActionSNetDurumGuncelleExecute();
};
