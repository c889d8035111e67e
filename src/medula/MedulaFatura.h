#pragma once
#include "QueryF.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

// "Medula Faturalandırma İşlemi": the options of a MEDULA invoice or amount reading. MEDULA
// numbers the invoice itself; only the invoice date is taken, the other fields are shown
// disabled by the operations screen.
class TFormMedulaFatura : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormMedulaFatura(QWidget* parent = nullptr);

  QDateEdit* EditFaturaTrh = nullptr;
  QComboBox* EditYontem = nullptr;
  QLineEdit* EditIlkFaturaNo = nullptr;
  QLineEdit* EditKacSatir = nullptr;
  QLabel* LabelYontem = nullptr;
  QLabel* LabelIlkFaturaNo = nullptr;
  QLabel* LabelKacSatir = nullptr;
  QLabel* LabelDikkat = nullptr;

  QDate FaturaTarihi() const;
  // The last day of the month before the given day's.
  static QDate VarsayilanTarih(QDate Bugun);

  bool ActionKaydetExecute() override;
  void FormShow() override;
};
