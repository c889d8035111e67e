#pragma once
#include "KorDataSet.h"
#include "KorReport.h"
#include "Orj.h"

#include <QPersistentModelIndex>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;
class QVBoxLayout;

// Base of the report screens: a panel for filter controls, the chooser of the report kind,
// Show and Close, and the facility's settings row as the report dataset "Kurum".
class TFormReportF : public TFormOrj {
  Q_OBJECT
public:
  explicit TFormReportF(QWidget* parent = nullptr);
  ~TFormReportF() override;

  QString OriginalQuery;  // the designed text of a query rebuilt on every Show

  QWidget* PanelFiltre = nullptr;  // screens put their filter controls here
  QVBoxLayout* FiltreLayout = nullptr;
  QLabel* LabelRaporTur = nullptr;
  QComboBox* EditRaporTur = nullptr;
  QPushButton* BtnGoster = nullptr;
  QPushButton* BtnVazgec = nullptr;
  QAction* ActionGoster = nullptr;
  QAction* ActionYazdir = nullptr;
  QAction* ActionVazgec = nullptr;
  QAction* ActionTasarla = nullptr;
  QAction* ActionSQLGoster = nullptr;
  QAction* ActionAyarKaydet = nullptr;
  QAction* ActionAyarYukle = nullptr;

  TKorQuery QKurum;
  TKorReportDBDataSet frxDBKurum{QStringLiteral("Kurum"), &QKurum};

  // Sets the report kinds and the label's count: "Rapor Türü (2)".
  void SetRaporTurleri(const QStringList& kinds);

  // The screen's report components (their Tag is kept in the filter preset) and queries
  // (shown by "SQL Göster"); each screen lists its own.
  void AddReport(TKorReport* report);
  void AddQuery(TKorQuery* query);
  QList<TKorQuery*> Queries() const { return m_queries; }

  // The filter preset: one "name = value" line per filter control in the screen's order.
  QString AyarMetni() const;
  // Applies a preset; lines that name no control or carry a value the control cannot take
  // are skipped, the others still load.
  void AyarUygula(const QString& text);
  // The preset row's code in TBL_REGISTRY.
  QString AyarKodu() const { return objectName().toUpper(); }
  static constexpr int kAyarTip = 104;

  virtual void ActionAyarKaydetExecute();
  virtual void ActionAyarYukleExecute();
  virtual void ActionSQLGosterExecute();

  QWidget* PanelButon = nullptr;
  QMenu* PopupMenu1 = nullptr;

protected:
  virtual void ActionGosterExecute();
  void closeEvent(QCloseEvent* e) override;

private:
  QString m_labelCaption = QStringLiteral("Rapor Türü");
  QList<TKorQuery*> m_queries;
  QList<QWidget*> FiltreKontrolleri() const;
};

// Prints a list as it is shown: its visible columns in their order and widths, its rows in
// the view's order (sorting and filtering as on screen), each value as the column shows it.
class TFormPrintcxGridF : public TFormReportF {
  Q_OBJECT
  Q_PROPERTY(QObject* Grid READ GridObject WRITE SetGridObject)
public:
  explicit TFormPrintcxGridF(QWidget* parent = nullptr);
  ~TFormPrintcxGridF() override;

  QTableView* DBGridDBTableView = nullptr;
  QString Baslik;
  bool AutoExpand = true;
  QComboBox* EditSigdir = nullptr;  // the fitting choice
  QComboBox* EditBaslik = nullptr;  // the title, with suggestions
  TKorReport GridReport;
  TKorReportUserDataSet frxDBGridData{QStringLiteral("GridData")};

  // Builds the layout from the view.
  void cxViewToFastReport();
  void ActionGosterExecute() override;
  // Opens the designer on the built layout.
  void ActionTasarlaExecute();
  // The rows fed to the report (leaf rows of the view's model in its order).
  int RowCount() const { return int(m_rows.size()); }

  QObject* GridObject() const;
  void SetGridObject(QObject* o);

protected:
  void showEvent(QShowEvent* e) override;

private:
  void CollectRows();
  void BaslikKoy();
  std::vector<QPersistentModelIndex> m_rows;
  QList<int> m_columns;  // logical columns printed
  int m_at = 0;
  bool m_shown = false;
};
