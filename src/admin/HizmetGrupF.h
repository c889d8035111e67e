#pragma once
#include "QueryF.h"

#include <QVariant>

class QComboBox;
class QLineEdit;
class QToolButton;

// "Hizmet Grubu": one service group. Saving a group whose special codes changed offers to
// give the new codes to every service of the group.
class TFormHizmetGrupF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormHizmetGrupF(QWidget* parent = nullptr);

  QLineEdit* EditKOD = nullptr;
  QToolButton* ButtonNumaraVer = nullptr;
  QLineEdit* EditACK = nullptr;
  QComboBox* EditGRUP = nullptr;
  QLineEdit* EditOZELKOD1 = nullptr;
  QLineEdit* EditOZELKOD2 = nullptr;
  QComboBox* EditHIZMET_YERI = nullptr;
  QComboBox* EditMEDULA_GONDERIM_DOKTORU = nullptr;
  QAction* ActionNumaraVer = nullptr;

  void ActionNumaraVerExecute();
  bool ActionKaydetExecute() override;
  void FormShow() override;

private:
  // Gives the group's new special code to its services, in one nested transaction; a
  // failure rolls them back and is shown (the group itself stays saved).
  void OzelKodYay(int No, int GrupRef, const QVariant& Deger);
  QVariant m_eskiOzelKod[2];
};
