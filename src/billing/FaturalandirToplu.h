#pragma once
#include "Orj.h"

#include <QDate>
#include <functional>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TDM;

// "Toplu Faturalandırma": the institution shares of a period's admissions not yet invoiced,
// per sub-institution and service; "Faturalandır" writes one kind-7 invoice for the
// sub-institution of the current row and marks the admissions it covers.
class TFormFaturalandirToplu : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormFaturalandirToplu(QWidget* parent = nullptr);

  QDateEdit* EditIlkTrh = nullptr;
  QDateEdit* EditSonTrh = nullptr;
  QDateEdit* EditFaturaTrh = nullptr;
  QLineEdit* EditFaturaNo = nullptr;
  QPushButton* Button1 = nullptr;  // "Göster"
  QPushButton* Button2 = nullptr;  // "Faturalandır"
  QTreeWidget* Grid = nullptr;     // grouped by "Kurum Adı"

  // The previous month of the day given.
  void TarihleriAyarla(const QDate& Bugun);
  // "Göster": the pending services of the two dates, the proposed invoice date and number;
  // an empty list is told unless Sessiz (the caller told it already).
  Q_INVOKABLE void Button1Click(bool Sessiz = false);
  // "Faturalandır": invoices the current row's sub-institution; pressed again while it runs,
  // stops it (that invoice rolled back whole). True when an invoice was written.
  Q_INVOKABLE bool Button2Click();
  // The sub-institution of the grid's current row (0: none).
  int SeciliAltKurum() const;
  bool SeciliAltKurumYap(int AltKurumRef);

  // Told after each line written (its number, the line count); tests press again here.
  std::function<void(int, int)> Ilerleme;

protected:
  void showEvent(QShowEvent* e) override;

private:
  // Writes the invoice of one sub-institution inside the caller's nested transaction.
  int Faturalandir(int AltKurumRef, const QString& Unvan, qint64 FisNo);
  TDM* m_dm;
  bool m_gosterildi = false;
  bool m_calisiyor = false;
  bool m_durdur = false;
};
