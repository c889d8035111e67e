#pragma once
#include "QueryG_V11.h"

// "Alınan Hizmetleri Listesi": service lines of any class with their admission, patient,
// service, staff member and invoice; embedded as the patient's history by the radiology
// report entry and the visit screens. Radiology lines open their images and their report.
class TFormAlinanHizmetG : public TFormQueryG_V11 {
  Q_OBJECT
  // The hosts narrow the list to a patient or an admission (0: no narrowing).
  Q_PROPERTY(int KimlikRef MEMBER KimlikRef)
  Q_PROPERTY(int HstKabulRef MEMBER HstKabulRef)
public:
  explicit TFormAlinanHizmetG(QWidget* parent = nullptr);
  ~TFormAlinanHizmetG() override;

  int KimlikRef = 0;
  int HstKabulRef = 0;
  QAction* ActionGoruntuAc = nullptr;
  QAction* ActionRaporGoster = nullptr;

  // The list's select text (without conditions): one invoice per admission.
  static QString ListeSql();

  void ActionBulExecute(bool Tamami = false) override;
  // "Görüntü Aç" and "Rapor Göster" serve radiology lines only.
  void PopupGuncelle();
  void ActionGoruntuAcExecute();
  void ActionRaporGosterExecute();
};
