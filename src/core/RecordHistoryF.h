#pragma once
#include "QueryF.h"

class QLineEdit;

// Read-only view of who inserted, changed and cancelled one row, from its record in the
// change history.
class TFormRecordHistoryF : public TFormQueryF {
  Q_OBJECT
public:
  explicit TFormRecordHistoryF(QWidget* parent = nullptr, TKorDM* dm = nullptr);

  // Opens the history record of the row (table name and key as bound values).
  void KayitAc(const QString& TabloAdi, int TabloRef);
  // The opener: shows the history of one row modally and frees the screen afterwards.
  static void Goster(const QString& TabloAdi, int TabloRef, QWidget* parent = nullptr);

  QLineEdit* Editor(const QString& field) const;  // the editor bound to a column
  void FormShow() override;

private:
  QList<QLineEdit*> m_editors;
};
