#pragma once
#include <QDialog>

class QLabel;
class QVBoxLayout;
class TKorReport;

// The pages of a prepared report with zoom, printing, the exports and mailing as PDF. Files
// are chosen, and the recipient asked, through the prompter.
class TKorReportPreview : public QDialog {
  Q_OBJECT
public:
  TKorReportPreview(TKorReport& report, QWidget* parent = nullptr);

  enum TExport {
    ExportPdf,
    ExportPng,
    ExportJpeg,
    ExportSvg,
    ExportCsv,
    ExportText,
    ExportXlsx,
    ExportHtml
  };
  // Asks for the file and writes it; false when cancelled or not written (the error shown).
  bool Export(TExport kind);
  bool Print();
  // Asks for the recipients and mails the report as PDF with the installation's mail server.
  bool SendMail();
  void SetZoom(double dpi);
  double Zoom() const { return m_dpi; }
  QString PrinterName;  // given: printed there without the print dialog (labels)

private:
  void Render();
  QString Title() const;
  TKorReport& m_r;
  QWidget* m_pages = nullptr;
  QVBoxLayout* m_pagesLayout = nullptr;
  QLabel* m_status = nullptr;
  double m_dpi = 72;
};

// Shows the preview modally.
void ShowReportPreview(TKorReport& report, QWidget* parent, const QString& printerName = {});
