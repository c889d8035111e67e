#pragma once
#include "QueryF.h"

// "Fatura Seri Numaraları": the one counter row of the document numbers (TBL_FISSAYAC, key
// 1). Each box holds the last number taken of an invoice kind (0 to 7) or of the collection
// receipts, so the next number offered is the stored one plus one. Kind 8 has no counter.
class TFormFisSayacF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormFisSayacF(QWidget* parent = nullptr);

  static constexpr int kSayacRef = 1;
  // The counter columns in the order of the boxes.
  static const QStringList& Sutunlar();

  // A counter row made here takes key 1, the row the document numbers and this screen use.
  bool ActionKaydetExecute() override;
};
