#pragma once
#include "QueryF.h"

class QGridLayout;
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
  // The five rows of a history record ("Ekleyen", "Değiştiren 1" … "İptal eden"), each with
  // its user, date and time editors (named "Edit" + column), from row firstRow of the grid.
  static QList<QLineEdit*> GecmisSatirlari(QWidget* parent, QGridLayout* grid, int firstRow = 0);
  void FormShow() override;

private:
  QList<QLineEdit*> m_editors;
};
