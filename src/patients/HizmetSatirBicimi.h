#pragma once
#include <QHash>
#include <QString>
#include <QStyledItemDelegate>

class TKorDataSet;

// Cells of a grid of services or service lines: prices and amounts as ",0.00", quantities as
// numbers, days without a time, and the coded columns by their texts: classes and MEDULA
// states from their lists, departments and staff from the maps given (nullptr: as stored).
class THizmetSatirBicimi : public QStyledItemDelegate {
public:
  THizmetSatirBicimi(TKorDataSet& ds, const QHash<int, QString>* bolumler, const QHash<int, QString>* personel, QObject* parent);

protected:
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override;

private:
  TKorDataSet& m_ds;
  const QHash<int, QString>* m_bolumler;
  const QHash<int, QString>* m_personel;
};

// An amount as the visit screens show it: ",0.00" in Turkish.
QString HizmetTutarMetni(double v);
