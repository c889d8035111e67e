#pragma once
#include "QueryG.h"

#include <QDate>

class QAction;
class TDM;

// "Eski Hasta Muayeneleri": the patient's admissions of the last 20 days, shown before a new
// protocol is opened so that the clerk sees a recent visit. "Devam Et" goes on; "İşlemi
// Durdur" and the window's close button stop the new protocol.
class TFormEskiMuayeneG : public TFormQueryG {
  Q_OBJECT
  Q_PROPERTY(int KimlikRef MEMBER KimlikRef)
  Q_PROPERTY(QDate TakipTarih MEMBER TakipTarih)
public:
  explicit TFormEskiMuayeneG(QWidget* parent = nullptr, TDM* dm = nullptr);

  int KimlikRef = 0;  // the patient
  QDate TakipTarih;   // the examination date of the new protocol

  QAction* ActionDevam = nullptr;
  QAction* ActionDurdur = nullptr;

  // How far back the list looks from the examination date.
  static constexpr int GunSiniri = 20;

  // Reads the patient's admissions from GunSiniri days before the date on; the number of rows.
  Q_INVOKABLE int Ac(int KimlikRef, const QDate& TakipTarih);

  void ActionDevamExecute();
  void ActionDurdurExecute();

protected:
  void showEvent(QShowEvent* e) override;
};
