#pragma once
#include "QueryG.h"

class QDateEdit;
class QLineEdit;
class TFormSeansF;

// "Seans Bilgileri": the treatment sessions, found by a text (identity number, patient or
// doctor) and a date range; embedded in the patient list for one patient (KimlikRef).
class TFormSeansG : public TFormQueryG {
  Q_OBJECT
  Q_PROPERTY(int KimlikRef READ KimlikRef WRITE SetKimlikRef)
  Q_PROPERTY(QString KimlikAdi READ KimlikAdi WRITE SetKimlikAdi)
public:
  explicit TFormSeansG(QWidget* parent = nullptr, TDM* dm = nullptr);

  QLineEdit* EditArama = nullptr;
  QDateEdit* EditIlkTarih = nullptr;
  QDateEdit* EditSonTarih = nullptr;
  QAction* ActionBul = nullptr;
  QAction* ActionTemizle = nullptr;
  QAction* ActionDurum = nullptr;

  TFormSeansF* SeansF() const;
  // The patient the embedding list shows: the list and new sessions are that patient's.
  int KimlikRef() const { return m_kimlikRef; }
  void SetKimlikRef(int ref);
  QString KimlikAdi() const;
  void SetKimlikAdi(const QString& adi);

  void ActionTemizleExecute();
  void ActionBulExecute();

protected:
  void showEvent(QShowEvent* e) override;

private:
  int m_kimlikRef = 0;
  bool m_temizlendi = false;
};
