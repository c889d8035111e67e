#pragma once
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

// A read-only day planner: resources (a column or a row each) and events on them, drawn in
// one of six views and four groupings. It knows no table: the screen fills it after every
// reading of its rows, between BeginUpdate and EndUpdate, so the picture changes once.
struct TKorPlanResource {
  qint64 Id = 0;
  QString Name;
};

struct TKorPlanEvent {
  int DbRef = 0;  // the row the event stands for
  QDateTime Start, Finish;
  bool AllDay = false;
  int State = 0;
  QColor LabelColor = Qt::yellow;
  QString Caption;
  qint64 ResourceId = 0;
};

class TKorPlanner : public QWidget {
  Q_OBJECT
public:
  enum class TView {
    Day,
    WorkWeek,
    Weeks,
    Month,
    TimeGrid,
    Year
  };
  enum class TGrouping {
    Default,
    None,
    Date,
    Resource
  };

  explicit TKorPlanner(QWidget* parent = nullptr);

  void BeginUpdate();
  void EndUpdate();
  void Clear();  // every resource and event
  void AddResource(qint64 id, const QString& name);
  bool HasResource(qint64 id) const;
  void AddEvent(const TKorPlanEvent& e);
  const QList<TKorPlanResource>& Resources() const { return m_resources; }
  const QList<TKorPlanEvent>& Events() const { return m_events; }

  TView View() const { return m_view; }
  void SetView(TView v);
  static QString ViewName(TView v);
  TGrouping Grouping() const { return m_grouping; }
  void SetGrouping(TGrouping g);
  static QString GroupingName(TGrouping g);
  QDate Date() const { return m_date; }
  void GoToDate(const QDate& d);

  // The selected event (-1: none) and where each shown event was drawn last.
  int SelectedEvent() const { return m_selected; }
  void SelectEvent(int index);
  QList<QPair<QRect, int>> EventRects() const { return m_hits; }

  QSize sizeHint() const override { return {900, 420}; }

signals:
  // The user chose an event: its DbRef.
  void EventSelectionChanged(int DbRef);

protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

private:
  QList<QDate> Days() const;
  bool ByResource() const;
  void PaintTimeColumns(class QPainter& p, const QRect& area);
  void PaintTimeRows(class QPainter& p, const QRect& area);
  void PaintDayCells(class QPainter& p, const QRect& area, const QList<QDate>& days, int columns);
  void PaintYear(class QPainter& p, const QRect& area);
  void PaintItem(class QPainter& p, const QRect& r, int index);
  QList<TKorPlanResource> m_resources;
  QList<TKorPlanEvent> m_events;
  TView m_view = TView::Day;
  TGrouping m_grouping = TGrouping::Default;
  QDate m_date;
  int m_selected = -1;
  int m_updating = 0;
  QList<QPair<QRect, int>> m_hits;
};
