#include "HizmetSatirBicimi.h"

#include "KorDataSet.h"
#include "SabitListeleri.h"

#include <QDateTime>
#include <QLocale>

namespace {
QLocale Tr() { return QLocale(QLocale::Turkish, QLocale::Turkey); }
}  // namespace

QString HizmetTutarMetni(double v) { return Tr().toString(v, 'f', 2); }

THizmetSatirBicimi::THizmetSatirBicimi(TKorDataSet& ds, const QHash<int, QString>* bolumler, const QHash<int, QString>* personel,
                                       QObject* parent)
    : QStyledItemDelegate(parent), m_ds(ds), m_bolumler(bolumler), m_personel(personel)
{
}

void THizmetSatirBicimi::initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const
{
  QStyledItemDelegate::initStyleOption(o, i);
  if (!m_ds.Active() || i.column() >= m_ds.FieldCount())
    return;
  const QString alan = m_ds.FieldDef(i.column()).Name.toUpper();
  const QVariant v = m_ds.ValueAt(i.row(), i.column());
  auto metin = [&](const QString& t) {
    o->text = v.isNull() ? QString() : t;
    o->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  };
  if (alan.endsWith(QLatin1String("FIYAT")) || alan.endsWith(QLatin1String("TUTAR"))) {
    o->text = v.isNull() ? QString() : HizmetTutarMetni(v.toDouble());
    o->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
  } else if (alan == QLatin1String("MIKTAR")) {
    o->text = v.isNull() ? QString() : Tr().toString(v.toDouble(), 'g', 10);
    o->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
  } else if (alan == QLatin1String("TRH") && !v.isNull()) {
    o->text = v.toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
  } else if (alan == QLatin1String("HIZMET_SINIF")) {
    metin(SabitAck(SabitTurHizmetSinifi, v.toInt()));
  } else if (alan == QLatin1String("MEDULA_DURUM")) {
    metin(MedulaDurumlari().value(v.toInt()));
  } else if (alan == QLatin1String("BOLUM_REF") && m_bolumler) {
    metin(m_bolumler->value(v.toInt()));
  } else if (alan == QLatin1String("PERSONEL_REF") && m_personel) {
    metin(m_personel->value(v.toInt()));
  }
}
