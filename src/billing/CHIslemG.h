#pragma once
#include "QueryG_V11.h"

class QDateEdit;

// "Cari Hesap İşlemleri": every account movement, to find, correct and delete single rows
// through the table's rules. Patient columns come only for admission accounts.
class TFormCHIslemG : public TFormQueryG_V11 {
  Q_OBJECT
public:
  explicit TFormCHIslemG(QWidget* parent = nullptr);

  QDateEdit* EditIlkTrh = nullptr;  // its minimum stands for "no date"
  QDateEdit* EditSonTrh = nullptr;

  // At most this many rows are deleted at once.
  static constexpr int EnFazlaSilinecek = 5;

  void ActionBulExecute(bool Tamami = false) override;
  // More than five selected: refused, nothing deleted; else all in one nested transaction.
  void ActionKayitSilExecute() override;
};
