/*
 * Draws a planner from in-memory lists of resources and events and turns clicks back into a
 * selected event. The setters only change state and ask for a repaint; paintEvent then picks one
 * painter by the view. The day, week, month and time grid painters place their events through
 * PaintItem, which also records each rectangle with the event's index in m_hits, and
 * mousePressEvent searches that list. Both m_hits and m_selected refer to positions in m_events,
 * so that list may only grow at its end or be emptied together with them.
 */
#include "KorPlanner.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {
// Day and month names come out in Turkish whatever the system's locale is.
const QLocale kTr(QLocale::Turkish, QLocale::Turkey);
// Pixels: the height of one header line, and the width of the hour labels left of the time
// columns.
constexpr int kHeader = 22;
constexpr int kAxis = 44;

// The colour of the strip at an event's left edge. A state without a case of its own, such as 0 or
// 3, is drawn as waiting.
QColor StateColor(int state)
{
  switch (state) {
  case 1: return QColor(0x4c, 0xaf, 0x50);   // came
  case 2: return QColor(0xe5, 0x39, 0x35);   // did not come
  case 4: return QColor(0x9e, 0x9e, 0x9e);   // gave up
  case 5: return QColor(0x61, 0x61, 0x61);   // cancelled
  default: return QColor(0x1e, 0x88, 0xe5);  // waiting
  }
}

// The Monday of d's week. Qt counts Monday as 1 and Sunday as 7, so a Wednesday goes back 2 days
// and a Sunday goes back 6.
QDate Monday(const QDate& d) { return d.addDays(1 - d.dayOfWeek()); }
}  // namespace

TKorPlanner::TKorPlanner(QWidget* parent) : QWidget(parent), m_date(QDate::currentDate())
{
  setObjectName(QStringLiteral("KorPlanner"));
  setMinimumHeight(240);
  // The widget's background is filled with the Base colour before paintEvent runs, so the painters
  // can draw straight onto it.
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
}

void TKorPlanner::BeginUpdate()
{
  // Calls may nest: only the outermost one switches painting off.
  if (m_updating++ == 0)
    setUpdatesEnabled(false);
}

void TKorPlanner::EndUpdate()
{
  // Painting resumes when the outermost pair closes; an EndUpdate without a BeginUpdate is ignored
  // and cannot push the counter below zero.
  if (m_updating > 0 && --m_updating == 0) {
    setUpdatesEnabled(true);
    update();
  }
}

void TKorPlanner::Clear()
{
  // The hits and the selection are indexes into m_events, so they must go with it. The view,
  // grouping and date stay, and no selection signal is sent.
  m_resources.clear();
  m_events.clear();
  m_hits.clear();
  m_selected = -1;
  update();
}

void TKorPlanner::AddResource(qint64 id, const QString& name)
{
  // An id already present is skipped, and the name given first stays.
  if (!HasResource(id))
    m_resources.append({id, name});
  update();
}

bool TKorPlanner::HasResource(qint64 id) const
{
  return std::any_of(m_resources.begin(), m_resources.end(), [id](const TKorPlanResource& r) { return r.Id == id; });
}

void TKorPlanner::AddEvent(const TKorPlanEvent& e)
{
  // Events may come in any order, as the painters that need an order sort indexes and leave this
  // list alone. When columns or rows are split by resource, an event whose ResourceId was not
  // added as a resource is not drawn.
  m_events.append(e);
  update();
}

void TKorPlanner::SetView(TView v)
{
  m_view = v;
  update();
}

QString TKorPlanner::ViewName(TView v)
{
  switch (v) {
  case TView::Day: return QStringLiteral("Gün");
  case TView::WorkWeek: return QStringLiteral("İş Haftası");
  case TView::Weeks: return QStringLiteral("Haftalar");
  case TView::Month: return QStringLiteral("Ay");
  case TView::TimeGrid: return QStringLiteral("Zaman Çizelgesi");
  case TView::Year: return QStringLiteral("Yıl");
  }
  return {};
}

void TKorPlanner::SetGrouping(TGrouping g)
{
  m_grouping = g;
  update();
}

QString TKorPlanner::GroupingName(TGrouping g)
{
  switch (g) {
  case TGrouping::Default: return QStringLiteral("Varsayılan");
  case TGrouping::None: return QStringLiteral("Gruplamasız");
  case TGrouping::Date: return QStringLiteral("Tarihe Göre");
  case TGrouping::Resource: return QStringLiteral("Kaynağa Göre");
  }
  return {};
}

void TKorPlanner::GoToDate(const QDate& d)
{
  // An invalid date leaves the current one in place.
  if (d.isValid())
    m_date = d;
  update();
}

void TKorPlanner::SelectEvent(int index)
{
  // An index out of range clears the selection silently. The signal goes out only for a real
  // event, also when it was selected already.
  m_selected = index >= 0 && index < m_events.size() ? index : -1;
  update();
  if (m_selected >= 0)
    emit EventSelectionChanged(m_events[m_selected].DbRef);
}

void TKorPlanner::mousePressEvent(QMouseEvent* e)
{
  // Searched from the last drawn to the first, so where events overlap the one on top gets the
  // click. The loop must end after SelectEvent: a receiver of its signal may refill the planner
  // and change m_hits. A click beside the events keeps the selection.
  for (auto it = m_hits.crbegin(); it != m_hits.crend(); ++it)
    if (it->first.contains(e->position().toPoint())) {
      SelectEvent(it->second);
      return;
    }
  QWidget::mousePressEvent(e);
}

QList<QDate> TKorPlanner::Days() const
{
  // The days shown as time columns: Monday to Friday of the date's week, or the date alone. For a
  // Saturday or Sunday the work week is the one just before it.
  QList<QDate> r;
  if (m_view == TView::WorkWeek) {
    const QDate m = Monday(m_date);
    for (int i = 0; i < 5; ++i)
      r << m.addDays(i);
  } else {
    r << m_date;
  }
  return r;
}

// Default, Date and Resource all split by resource; they differ only in the order of the columns.
// With no resources the views fall back to the ungrouped picture, so the events still show.
bool TKorPlanner::ByResource() const { return m_grouping != TGrouping::None && !m_resources.isEmpty(); }

void TKorPlanner::PaintItem(QPainter& p, const QRect& r, int index)
{
  const TKorPlanEvent& e = m_events[index];
  p.setPen(index == m_selected ? QPen(Qt::black, 2) : QPen(QColor(0x80, 0x80, 0x80)));
  p.setBrush(e.LabelColor);
  p.drawRect(r.adjusted(1, 1, -1, -1));
  // The state strip takes 4 pixels at the left; the text starts at 7 to stay clear of it.
  p.fillRect(QRect(r.left() + 1, r.top() + 1, 4, r.height() - 2), StateColor(e.State));
  p.setPen(Qt::black);
  const QString text = e.Start.toString(QStringLiteral("HH:mm")) + QLatin1Char(' ') + e.Caption;
  p.drawText(r.adjusted(7, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
  // Without this, a rectangle drawn later with the same painter would be filled with this event's
  // colour.
  p.setBrush(Qt::NoBrush);
  m_hits.append({r, index});
}

// Day and work week: a column per resource and day, the hours down the side.
void TKorPlanner::PaintTimeColumns(QPainter& p, const QRect& area)
{
  const QList<QDate> days = Days();
  // One column. With anyRes set it takes the day's events of all resources and res is not looked
  // at; top and sub are its header lines.
  struct Col {
    QDate day;
    qint64 res;
    bool anyRes;
    QString top, sub;
  };
  QList<Col> cols;
  const bool byRes = ByResource();
  if (!byRes) {
    for (const QDate& d : days)
      cols.append({d, 0, true, kTr.toString(d, QStringLiteral("dd MMMM dddd")), {}});
  } else if (m_grouping == TGrouping::Date) {
    // By date: the resources stand side by side within each day.
    for (const QDate& d : days)
      for (const TKorPlanResource& r : m_resources)
        cols.append({d, r.Id, false, kTr.toString(d, QStringLiteral("dd MMMM ddd")), r.Name});
  } else {
    // Default and Resource: the days stand side by side within each resource. A single day needs
    // no second header line, so sub stays empty.
    for (const TKorPlanResource& r : m_resources)
      for (const QDate& d : days)
        cols.append({d, r.Id, false, r.Name, days.size() > 1 ? kTr.toString(d, QStringLiteral("dd.MM ddd")) : QString()});
  }
  // Hours 8 to 19 are shown at least, and events on the shown days widen the range. One from 07:30
  // to 20:15 gives first 7 and last 20, so 14 rows.
  int first = 8, last = 19;
  for (const TKorPlanEvent& e : m_events)
    if (days.contains(e.Start.date())) {
      first = std::min(first, e.Start.time().hour());
      last = std::max(last, std::min(23, e.Finish.isValid() && e.Finish.date() == e.Start.date() ? e.Finish.time().hour() : e.Start.time().hour()));
    }
  const bool twoHeaders = std::any_of(cols.begin(), cols.end(), [](const Col& c) { return !c.sub.isEmpty(); });
  const int head = kHeader * (twoHeaders ? 2 : 1);
  const int hours = last - first + 1;
  // Kept as a fraction so that rounding does not add up down the rows: 415 pixels with one header
  // line give (415 - 22) / 12 = 32.75 a row. Below 14 pixels the rows stop shrinking and run past
  // the bottom.
  const double rowH = std::max(14.0, double(area.height() - head) / hours);
  const double colW = cols.isEmpty() ? 0 : double(area.width() - kAxis) / cols.size();
  p.setPen(QColor(0xc0, 0xc0, 0xc0));
  for (int h = 0; h < hours; ++h) {
    const int y = area.top() + head + int(h * rowH);
    p.drawLine(area.left(), y, area.right(), y);
    p.setPen(Qt::black);
    p.drawText(QRect(area.left(), y, kAxis - 4, int(rowH)), Qt::AlignRight | Qt::AlignTop,
               QStringLiteral("%1:00").arg(first + h, 2, 10, QLatin1Char('0')));
    p.setPen(QColor(0xc0, 0xc0, 0xc0));
  }
  for (int c = 0; c < cols.size(); ++c) {
    const int x = area.left() + kAxis + int(c * colW);
    const QRect colRect(x, area.top(), int(colW), area.height());
    p.setPen(QColor(0xc0, 0xc0, 0xc0));
    p.drawLine(x, area.top(), x, area.bottom());
    p.fillRect(QRect(x + 1, area.top(), int(colW) - 1, head - 1), QColor(0xe8, 0xee, 0xf4));
    p.setPen(Qt::black);
    p.drawText(QRect(x + 2, area.top(), int(colW) - 4, kHeader), Qt::AlignCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(cols[c].top, Qt::ElideRight, int(colW) - 4));
    if (twoHeaders)
      p.drawText(QRect(x + 2, area.top() + kHeader, int(colW) - 4, kHeader), Qt::AlignCenter | Qt::TextSingleLine,
                 p.fontMetrics().elidedText(cols[c].sub, Qt::ElideRight, int(colW) - 4));
    // The column's events side by side where they overlap.
    QList<int> mine;
    for (int i = 0; i < m_events.size(); ++i)
      if (m_events[i].Start.date() == cols[c].day && (cols[c].anyRes || m_events[i].ResourceId == cols[c].res))
        mine << i;
    std::sort(mine.begin(), mine.end(), [this](int a, int b) { return m_events[a].Start < m_events[b].Start; });
    // Each event takes the first lane whose last event has ended by its start, which needs the
    // order by start made above. Events at 09:00-10:00, 09:30-10:30 and 10:00-11:00 get lanes 0, 1
    // and 0. The column is then split by the number of lanes for all its events.
    QList<QDateTime> laneEnds;
    QList<int> lanes;
    for (int i : mine) {
      const TKorPlanEvent& e = m_events[i];
      // A missing finish, or one not after the start, counts as 15 minutes. The drawing loop below
      // must use the same rule, or the lanes would not match the rectangles.
      QDateTime end = e.Finish.isValid() && e.Finish > e.Start ? e.Finish : e.Start.addSecs(900);
      int lane = 0;
      while (lane < laneEnds.size() && laneEnds[lane] > e.Start)
        ++lane;
      if (lane == laneEnds.size())
        laneEnds.append(end);
      else
        laneEnds[lane] = end;
      lanes << lane;
    }
    const int laneCount = std::max<int>(1, int(laneEnds.size()));
    for (int k = 0; k < mine.size(); ++k) {
      const TKorPlanEvent& e = m_events[mine[k]];
      // Hours below the first row, as a fraction: 09:30 with first at 8 is 1.5.
      const double startH = e.Start.time().hour() + e.Start.time().minute() / 60.0 - first;
      QDateTime end = e.Finish.isValid() && e.Finish > e.Start ? e.Finish : e.Start.addSecs(900);
      // Only the time of day sets the height, so a finish on a later day is cut to the end of this
      // one; 01:00 would otherwise lie above the start.
      if (end.date() != e.Start.date())
        end = QDateTime(e.Start.date(), QTime(23, 59));
      const double endH = end.time().hour() + end.time().minute() / 60.0 - first;
      const int top = area.top() + head + int(startH * rowH);
      // A short event still gets the height of one line of text.
      const int height = std::max(int((endH - startH) * rowH), p.fontMetrics().height() + 2);
      const int w = int(colW / laneCount);
      PaintItem(p, QRect(colRect.left() + lanes[k] * w + 1, top, w - 2, height), mine[k]);
    }
  }
}

// The time grid: a row per resource, the hours of the day across.
void TKorPlanner::PaintTimeRows(QPainter& p, const QRect& area)
{
  // Ungrouped, a single row labelled with the date stands for all resources, and the id test below
  // is skipped.
  QList<TKorPlanResource> rows = ByResource() ? m_resources : QList<TKorPlanResource>{{0, kTr.toString(m_date, QStringLiteral("dd.MM.yyyy"))}};
  // The hours are fixed here, with last exclusive: twelve columns, from 08:00 to 19:00.
  const int first = 8, last = 20;
  const int label = 140;
  const double colW = double(area.width() - label) / (last - first);
  const int rowH = std::max(28, rows.isEmpty() ? 0 : (area.height() - kHeader) / int(rows.size()));
  p.setPen(Qt::black);
  for (int h = first; h < last; ++h) {
    const int x = area.left() + label + int((h - first) * colW);
    p.setPen(QColor(0xc0, 0xc0, 0xc0));
    p.drawLine(x, area.top(), x, area.bottom());
    p.setPen(Qt::black);
    p.drawText(QRect(x + 2, area.top(), int(colW), kHeader), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')));
  }
  for (int r = 0; r < rows.size(); ++r) {
    const int y = area.top() + kHeader + r * rowH;
    p.setPen(QColor(0xc0, 0xc0, 0xc0));
    p.drawLine(area.left(), y, area.right(), y);
    p.setPen(Qt::black);
    p.drawText(QRect(area.left() + 2, y, label - 4, rowH), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(rows[r].Name, Qt::ElideRight, label - 4));
    // There are no lanes in this view: events that overlap in time are drawn over each other, the
    // later in the list on top.
    for (int i = 0; i < m_events.size(); ++i) {
      const TKorPlanEvent& e = m_events[i];
      if (e.Start.date() != m_date || (ByResource() && e.ResourceId != rows[r].Id))
        continue;
      const double s = e.Start.time().hour() + e.Start.time().minute() / 60.0 - first;
      const QDateTime end = e.Finish.isValid() && e.Finish > e.Start ? e.Finish : e.Start.addSecs(900);
      const double f = end.time().hour() + end.time().minute() / 60.0 - first;
      const int x = area.left() + label + int(std::max(0.0, s) * colW);
      PaintItem(p, QRect(x, y + 2, std::max(int((f - s) * colW), 40), rowH - 4), i);
    }
  }
}

// Weeks and month: a cell per day with its events as lines.
void TKorPlanner::PaintDayCells(QPainter& p, const QRect& area, const QList<QDate>& days, int columns)
{
  // Rounded up to whole rows: 14 days in 7 columns give 2, and 42 give 6.
  const int rows = int((days.size() + columns - 1) / columns);
  const double cw = double(area.width()) / columns;
  const double ch = double(area.height() - kHeader) / std::max(1, rows);
  const int line = p.fontMetrics().height() + 2;
  p.setBrush(Qt::NoBrush);
  p.setPen(Qt::black);
  // The names start at Monday, so days must begin on a Monday and columns must be 7 for the
  // headers to match the cells.
  for (int c = 0; c < columns; ++c) {
    p.fillRect(QRect(area.left() + int(c * cw), area.top(), int(cw), kHeader - 1), QColor(0xe8, 0xee, 0xf4));
    p.drawText(QRect(area.left() + int(c * cw), area.top(), int(cw), kHeader), Qt::AlignCenter,
               kTr.dayName(c + 1, QLocale::LongFormat));
  }
  for (int k = 0; k < days.size(); ++k) {
    const QRect cell(area.left() + int((k % columns) * cw), area.top() + kHeader + int((k / columns) * ch), int(cw), int(ch));
    // Only the month view greys the days of the neighbouring months.
    const bool other = m_view == TView::Month && days[k].month() != m_date.month();
    p.fillRect(cell.adjusted(1, 1, -1, -1), other ? QColor(0xf4, 0xf4, 0xf4) : palette().color(QPalette::Base));
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(0xc0, 0xc0, 0xc0));
    p.drawRect(cell);
    p.setPen(other ? Qt::gray : Qt::black);
    p.drawText(cell.adjusted(3, 1, -3, 0), Qt::AlignRight | Qt::AlignTop, kTr.toString(days[k], QStringLiteral("d MMM")));
    QList<int> mine;
    for (int i = 0; i < m_events.size(); ++i)
      if (m_events[i].Start.date() == days[k])
        mine << i;
    std::sort(mine.begin(), mine.end(), [this](int a, int b) { return m_events[a].Start < m_events[b].Start; });
    int y = cell.top() + line;
    // With room for three lines and five events, two are drawn and the third line reads +3; with
    // exactly three events all are drawn. Events left out get no rectangle in m_hits and cannot be
    // clicked.
    for (int n = 0; n < mine.size(); ++n) {
      // The last line that fits says how many more there are.
      if (y + line > cell.bottom() || (n + 1 < mine.size() && y + 2 * line > cell.bottom())) {
        p.setPen(Qt::black);
        p.drawText(QRect(cell.left() + 3, y, cell.width() - 6, line), Qt::AlignLeft,
                   QStringLiteral("+%1 randevu daha").arg(mine.size() - n));
        break;
      }
      PaintItem(p, QRect(cell.left() + 2, y, cell.width() - 4, line), mine[n]);
      y += line;
    }
  }
}

// The year: twelve small months, days with events marked.
void TKorPlanner::PaintYear(QPainter& p, const QRect& area)
{
  // Only whether a day has an entry is used below, not how many events it has.
  QHash<QDate, int> counts;
  for (const TKorPlanEvent& e : m_events)
    if (e.Start.date().year() == m_date.year())
      ++counts[e.Start.date()];
  const double mw = area.width() / 4.0, mh = area.height() / 3.0;
  for (int m = 1; m <= 12; ++m) {
    // Four months across and three down: May (5) falls in column 0 of row 1.
    const QRect box(area.left() + int(((m - 1) % 4) * mw), area.top() + int(((m - 1) / 4) * mh), int(mw), int(mh));
    p.setPen(Qt::black);
    p.drawText(QRect(box.left(), box.top(), box.width(), kHeader), Qt::AlignCenter,
               kTr.monthName(m) + QLatin1Char(' ') + QString::number(m_date.year()));
    const QDate first(m_date.year(), m, 1);
    // Six week rows are needed: a 31-day month that starts on a Sunday fills slots 6 to 36, and
    // slot 36 is in row 5.
    const double dw = (box.width() - 8) / 7.0, dh = (box.height() - kHeader - 4) / 6.0;
    for (int d = 0; d < first.daysInMonth(); ++d) {
      const QDate day = first.addDays(d);
      // The day's place counted from the Monday of the month's first week: in a month that starts
      // on a Wednesday, the 1st is slot 2.
      const int slot = first.dayOfWeek() - 1 + d;
      const QRect r(box.left() + 4 + int((slot % 7) * dw), box.top() + kHeader + int((slot / 7) * dh), int(dw), int(dh));
      if (counts.contains(day))
        p.fillRect(r.adjusted(1, 1, -1, -1), Qt::yellow);
      if (day == m_date)
        p.drawRect(r.adjusted(0, 0, -1, -1));
      p.drawText(r, Qt::AlignCenter, QString::number(day.day()));
    }
  }
}

void TKorPlanner::paintEvent(QPaintEvent*)
{
  QPainter p(this);
  // Rebuilt at each painting, so clicks are matched against what is on the screen. The year view
  // adds nothing, so no event can be clicked there.
  m_hits.clear();
  p.setBrush(Qt::NoBrush);
  const QRect area = rect().adjusted(2, 2, -3, -3);
  p.setPen(QColor(0xa0, 0xa0, 0xa0));
  p.drawRect(area);
  switch (m_view) {
  case TView::Day:
  case TView::WorkWeek:
    PaintTimeColumns(p, area);
    break;
  case TView::TimeGrid:
    PaintTimeRows(p, area);
    break;
  case TView::Weeks: {
    // Two weeks, starting with the one that holds the date.
    QList<QDate> days;
    const QDate m = Monday(m_date);
    for (int i = 0; i < 14; ++i)
      days << m.addDays(i);
    PaintDayCells(p, area, days, 7);
    break;
  }
  case TView::Month: {
    // Always six weeks from the Monday on or before the 1st, enough for any month, so the grid
    // keeps its size from month to month.
    QList<QDate> days;
    const QDate m = Monday(QDate(m_date.year(), m_date.month(), 1));
    for (int i = 0; i < 42; ++i)
      days << m.addDays(i);
    PaintDayCells(p, area, days, 7);
    break;
  }
  case TView::Year:
    PaintYear(p, area);
    break;
  }
}
