#pragma once
#include "KorDataSet.h"

#include <QList>
#include <QPair>
#include <QString>

class QLineEdit;
class QObject;

// Editors kept apart from the field links (locked fields a screen opens on demand): they show
// their field of the current row, and what is typed into an opened one goes to the row.
class TKorKilitliAlanlar : public TKorDataSetObserver {
public:
  struct TSecenekler {
    bool YazarkenAl = false;  // typed text goes to the row at once (errors are said at saving)
    bool BosNull = false;     // an emptied editor stores NULL, not an empty text
  };
  TKorKilitliAlanlar(TKorDataSet& Ds, QList<QPair<QLineEdit*, QString>> Alanlar, TSecenekler Secenekler);
  ~TKorKilitliAlanlar() override;
  TKorKilitliAlanlar(const TKorKilitliAlanlar&) = delete;
  TKorKilitliAlanlar& operator=(const TKorKilitliAlanlar&) = delete;

  void Goster();
  // What was typed into an opened field goes to the row; raises when it does not fit.
  void Al();
  bool Var(const QObject* o) const;

private:
  void DataSetReset(TKorDataSet&) override { Goster(); }
  void CursorMoved(TKorDataSet&, int) override { Goster(); }
  void StateChanged(TKorDataSet&) override { Goster(); }
  void RowChanged(TKorDataSet&, int) override { Goster(); }
  void DataSetDestroyed(TKorDataSet&) override { m_ds = nullptr; }
  TKorDataSet* m_ds;
  QList<QPair<QLineEdit*, QString>> m_alanlar;
  TSecenekler m_secenekler;
  const QLineEdit* m_yaziliyor = nullptr;  // the box whose typing goes to the row now
};
