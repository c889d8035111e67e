#include "KorGridCell.h"

#include "KorReportExpr.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <cmath>

namespace {

// initStyleOption is protected; a member pointer taken through a derived class reaches it
// and still calls the delegate's own override.
struct TOptionOpener : QStyledItemDelegate {
  static void Init(const QStyledItemDelegate* d, QStyleOptionViewItem* o, const QModelIndex& i)
  {
    (d->*(&TOptionOpener::initStyleOption))(o, i);
  }
};

// A number written the Turkish way ("1.250,50", "-3", "12,5"): its value and its report
// format (",0.00" with a thousands group, "0.0" without); false for any other text.
bool ShownNumber(const QString& text, double& value, QString& format)
{
  QString s = text.trimmed();
  static const QRegularExpression number(QStringLiteral("^[-+]?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)?$"));
  if (!number.match(s).hasMatch())
    return false;
  const qsizetype comma = s.indexOf(QLatin1Char(','));
  const int decimals = comma < 0 ? 0 : int(s.size() - comma - 1);
  format = (s.contains(QLatin1Char('.')) ? QStringLiteral(",0") : QStringLiteral("0"));
  if (decimals > 0)
    format += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
  s.remove(QLatin1Char('.'));
  s.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  value = s.toDouble(&ok);
  return ok;
}

// The option the view paints the cell with; false for a view without a styled delegate there.
bool CellOption(const QAbstractItemView* view, const QModelIndex& index, QStyleOptionViewItem& o)
{
  const auto* d = qobject_cast<const QStyledItemDelegate*>(view ? view->itemDelegateForIndex(index) : nullptr);
  if (!d || !index.isValid())
    return false;
  o.widget = view;
  o.locale = view->locale();
  TOptionOpener::Init(d, &o, index);
  return true;
}

}  // namespace

QString KorGridCellText(const QAbstractItemView* view, const QModelIndex& index)
{
  QStyleOptionViewItem o;
  if (CellOption(view, index, o))
    return o.text;
  return index.data(Qt::DisplayRole).toString();
}

Qt::Alignment KorGridCellAlignment(const QAbstractItemView* view, const QModelIndex& index)
{
  QStyleOptionViewItem o;
  if (CellOption(view, index, o))
    return o.displayAlignment;
  const QVariant a = index.data(Qt::TextAlignmentRole);
  return a.isValid() ? Qt::Alignment(a.toInt()) : Qt::Alignment(Qt::AlignLeft | Qt::AlignTop);
}

QVariant KorGridCellValue(const QAbstractItemView* view, const QModelIndex& index)
{
  TKorShownValue shown;
  shown.Text = KorGridCellText(view, index);
  const QVariant stored = index.data(Qt::EditRole);
  if (shown.Text.isEmpty() || stored.isNull())
    return QVariant::fromValue(shown);
  switch (stored.typeId()) {
  case QMetaType::QDate:
  case QMetaType::QDateTime: {
    const QDateTime t = stored.typeId() == QMetaType::QDate ? stored.toDate().startOfDay() : stored.toDateTime();
    const QString day = t.toString(QStringLiteral("dd.MM.yyyy"));
    if (shown.Text == day) {
      shown.Value = t.date();
      shown.Format = QStringLiteral("dd.mm.yyyy");
    } else if (shown.Text == day + t.toString(QStringLiteral(" HH:mm"))) {
      shown.Value = QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()));
      shown.Format = QStringLiteral("dd.mm.yyyy hh:nn");
    } else if (shown.Text == day + t.toString(QStringLiteral(" HH:mm:ss"))) {
      shown.Value = t;
      shown.Format = QStringLiteral("dd.mm.yyyy hh:nn:ss");
    }
    break;
  }
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Short:
  case QMetaType::Double:
  case QMetaType::Float: {
    // Only a text that shows the stored number (to its shown decimals): a code shown as its
    // word stays a text. The sheet gets the stored number, shown the same way.
    double v = 0;
    QString format;
    if (!ShownNumber(shown.Text, v, format))
      break;
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    const int decimals = dot < 0 ? 0 : int(format.size() - dot - 1);
    if (qAbs(v - stored.toDouble()) <= 0.5 * std::pow(10.0, -decimals) + 1e-9) {
      shown.Value = stored.toDouble();
      shown.Format = format;
    }
    break;
  }
  default:
    break;
  }
  return QVariant::fromValue(shown);
}
