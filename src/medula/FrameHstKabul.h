#pragma once
#include "KorDataSet.h"

#include <QWidget>

class QAction;
class QLineEdit;
class QToolButton;
class TKorDM;

// One admission at the top of a screen: the patient's name, surname, father's name and
// birth date, the doctor, and the admission key with a "..." that picks another admission
// (unless the key is read-only). The screen that embeds it reads the admission's columns
// from QHstKabul.
class TFrameHstKabul : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int HastaKabulRef READ HastaKabulRef WRITE Konumlan)
  Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
public:
  explicit TFrameHstKabul(QWidget* parent = nullptr, TKorDM* dm = nullptr);  // nullptr: the application's data module
  ~TFrameHstKabul() override;

  // The admission with every TBL_HSTKABUL column, and ADI, SOYADI, BABA_ADI, DOGUM_TRH
  // (the patient's), DOKTOR_ADI and BOLUM (the department's ACK). Read only.
  TKorQuery QHstKabul;

  QLineEdit* EditREF = nullptr;
  QLineEdit* EditADI = nullptr;
  QLineEdit* EditSOYADI = nullptr;
  QLineEdit* EditBABA_ADI = nullptr;
  QLineEdit* EditDOGUM_TRH = nullptr;
  QLineEdit* EditDOKTOR_ADI = nullptr;
  QToolButton* BtnHstKabulSec = nullptr;
  QAction* ActionHstKabulSec = nullptr;

  // Reads the admission with that key again; an unknown key leaves the fields empty.
  Q_INVOKABLE void Konumlan(int HstKabulRef);
  int HastaKabulRef() const { return m_ref; }

  // A read-only key offers no pick of another admission.
  bool ReadOnly() const { return m_readOnly; }
  void SetReadOnly(bool on);

  // The "..." of the key: the admission picker on the current key; a picked admission
  // becomes the frame's.
  void ActionHstKabulSecExecute();

signals:
  void Konumlandi(int HstKabulRef);

private:
  void Goster();
  void DugmeyiGuncelle();
  TKorDM* m_dm;
  int m_ref = 0;
  bool m_readOnly = false;
};
