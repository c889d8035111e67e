#pragma once
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

class QGraphicsView;
class QListWidget;
class QTableWidget;
class QTreeWidget;
class TKorReport;
struct TKorReportDesign;
enum class TKorBandKind;
enum class TKorObjectKind;

// The visual report designer: the first page of a report's design drawn on a graphics view
// (paper, margins, bands as labelled strips with their objects), a toolbox of object kinds,
// the data tree (datasets and fields, the program's functions and variables) and a property
// table. It edits the report's design in place; lengths are the engine's units, snapped to
// the grid.
class TKorReportDesignerW : public QWidget {
  Q_OBJECT
public:
  explicit TKorReportDesignerW(TKorReport& report, QWidget* parent = nullptr);
  ~TKorReportDesignerW() override;

  // A new design: one A4 portrait page with 10 mm margins, Arial of 13 pixels.
  static void NewDesign(TKorReportDesign& d);
  // The folder designs are opened from and saved to, and their file extension.
  static QString ReportFolder();
  static QString FileExtension();

  double GridSize() const;
  double Snap(double v) const;

  QGraphicsView* View() const;
  QListWidget* Toolbox() const;
  QTableWidget* Properties() const;
  QTreeWidget* DataTree() const;

  // What is selected: objects (band and object index on the first page), else a band,
  // else the page.
  struct TSelection {
    int Band = -1, Object = -1;
  };
  QList<TSelection> SelectedObjects() const;
  int SelectedBand() const;
  void SelectObject(int band, int object, bool add = false);
  void SelectBand(int band);
  void SelectPage();

  // The next click on a band places an object of the kind.
  void ArmTool(TKorObjectKind kind);
  // Where a band's body starts, in scene coordinates.
  QPointF BandOrigin(int band) const;

  void AddBand(TKorBandKind kind);  // after the selected band, or last
  void RemoveBand(int band);
  void MoveBand(int band, int delta);
  void DeleteSelection();
  void CopySelection();
  void Paste();

  // Files of the report folder; false (said to the user) when a file is not our design.
  bool OpenFile(const QString& fileName);
  bool SaveFile(const QString& fileName);
  void Preview();

  // Redraws and refills the property table and the data tree from the design.
  void Refresh();

signals:
  void Changed();

protected:
  void showEvent(QShowEvent* e) override;

private:
  struct Impl;
  friend class TKorDesignView;
  std::unique_ptr<Impl> d;
};
