#pragma once
#include "QueryG_V11.h"

class QTimer;
class TFormIcdTanimF;

// "ICD Tanımlanımları": the ICD-10 codes, searched as the user types (a code beginning with
// the text or a description containing it), at most 50 rows unless Shift is held. Codes are
// imported from ICD10.XLS / ICD10.XLSX in the program folder or from the SKRS ICD-10 list.
// The same list is the ICD picker.
class TFormIcdTanimG : public TFormQueryG_V11 {
  Q_OBJECT
public:
  explicit TFormIcdTanimG(QWidget* parent = nullptr);
  ~TFormIcdTanimG() override;

  static constexpr int kSatirSiniri = 50;
  static constexpr int kShiftSatirSiniri = 100000;
  static constexpr int kYazmaBeklemesiMs = 400;  // the pause after the last key that searches

  QTimer* Timer1 = nullptr;  // one-second tick while a typed search waits
  QAction* ActionExceldenYukleme = nullptr;
  QAction* ActionSnetGuncelleme = nullptr;

  void ActionBulExecute(bool Tamami = false) override;
  void ActionExceldenYuklemeExecute();
  void ActionSnetGuncellemeExecute();
  bool AramaCalisiyor() const { return m_araniyor; }
  bool AktarimCalisiyor() const { return m_aktariliyor; }

private:
  TFormIcdTanimF* GizliDuzenleme();
  bool m_araniyor = false;
  bool m_aktariliyor = false;
  bool m_durdur = false;
  TFormIcdTanimF* m_gizliF = nullptr;
};
