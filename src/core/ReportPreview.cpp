/*
 * Shows the prepared pages of a report as pictures in a dialog and passes the same report on to
 * the printer, to a file or to a mail. The constructor builds the tool bar and an empty page
 * column, which Render then fills; SetZoom changes the resolution and runs Render again. The
 * dialog keeps a reference to the report, so the report has to outlive it. File names and
 * recipients come from the prompter, which also shows the errors.
 */
#include "ReportPreview.h"

#include "CurrentParam.h"
#include "KorMail.h"
#include "KorPrompter.h"
#include "KorReport.h"
#include "KorReportPrint.h"
#include "ReportM.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
struct TExportKind {
  const char* action;
  const char* caption;
  const char* filter;
};
// In the order of TKorReportPreview::TExport.
const TExportKind kExports[] = {
    {"ActionPdf", "PDF dosyası", "PDF (*.pdf)"},
    {"ActionPng", "PNG resmi", "PNG (*.png)"},
    {"ActionJpeg", "JPEG resmi", "JPEG (*.jpg *.jpeg)"},
    {"ActionSvg", "SVG çizimi", "SVG (*.svg)"},
    {"ActionCsv", "CSV dosyası", "CSV (*.csv)"},
    {"ActionMetin", "Metin dosyası", "Metin (*.txt)"},
    {"ActionXlsx", "Excel dosyası", "Excel (*.xlsx)"},
    {"ActionHtml", "HTML sayfası", "HTML (*.html *.htm)"},
};

// Pages beyond the first get their number before the extension: rapor.png, rapor_2.png …
QString PagePattern(const QString& fileName, int pages)
{
  // With 3 pages "rapor.png" becomes "rapor_%1.png", where %1 is the place for the page number; a
  // name without an extension gets "_%1" at its end.
  if (pages <= 1)
    return fileName;
  const QFileInfo fi(fileName);
  const QString suffix = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
  return fileName.left(fileName.size() - suffix.size()) + QStringLiteral("_%1") + suffix;
}
}  // namespace

TKorReportPreview::TKorReportPreview(TKorReport& r, QWidget* parent) : QDialog(parent), m_r(r)
{
  setObjectName(QStringLiteral("FormOnizleme"));
  setWindowTitle(QStringLiteral("Önizleme - %1").arg(Title()));
  resize(900, 760);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(4, 4, 4, 4);
  auto* bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  l->addWidget(bar);
  auto* area = new QScrollArea(this);
  area->setAlignment(Qt::AlignHCenter);
  area->setBackgroundRole(QPalette::Dark);
  l->addWidget(area, 1);
  m_pages = new QWidget;
  m_pagesLayout = new QVBoxLayout(m_pages);
  m_pagesLayout->setSpacing(12);
  area->setWidget(m_pages);
  area->setWidgetResizable(true);
  m_status = new QLabel(this);
  l->addWidget(m_status);

  const auto add = [&](const char* name, const QString& text, const QString& hint, auto fn) {
    QAction* a = bar->addAction(text, this, fn);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(hint);
    return a;
  };
  // The keys the staff know from the report screens: Ctrl+P there shows the preview, here it prints.
  add("ActionYazdir", QStringLiteral("Yazdır"), QStringLiteral("Raporu yazıcıya gönder (Ctrl+P)"), [this] { Print(); })
      ->setShortcut(QKeySequence::Print);
  auto* exportButton = new QToolButton(bar);
  exportButton->setText(QStringLiteral("Dışa Aktar"));
  exportButton->setToolTip(QStringLiteral("Raporu dosyaya kaydet"));
  exportButton->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(exportButton);
  // The menu position is cast to TExport, so entry 2 calls Export with ExportJpeg. i is captured
  // by value because it changes with the loop.
  for (int i = 0; i < int(std::size(kExports)); ++i) {
    QAction* a = menu->addAction(QString::fromUtf8(kExports[i].caption), this, [this, i] { Export(TExport(i)); });
    a->setObjectName(QLatin1String(kExports[i].action));
  }
  exportButton->setMenu(menu);
  bar->addWidget(exportButton);
  add("ActionEPosta", QStringLiteral("E-posta"), QStringLiteral("Raporu PDF olarak e-posta ile gönder"), [this] { SendMail(); });
  bar->addSeparator();
  add("ActionBuyut", QStringLiteral("Büyüt"), QStringLiteral("Sayfayı büyüt (Ctrl++)"), [this] { SetZoom(m_dpi * 1.25); })
      ->setShortcut(QKeySequence::ZoomIn);
  add("ActionKucult", QStringLiteral("Küçült"), QStringLiteral("Sayfayı küçült (Ctrl+-)"), [this] { SetZoom(m_dpi / 1.25); })
      ->setShortcut(QKeySequence::ZoomOut);
  bar->addSeparator();
  add("ActionKapat", QStringLiteral("Kapat"), QString(), [this] { reject(); });
  Render();
}

QString TKorReportPreview::Title() const
{
  return m_r.Design.Name.isEmpty() ? m_r.Name : m_r.Design.Name;
}

// The resolution stays between 24 and 300 dpi, however often the user zooms. One step up from 72
// gives 90, one step down 57.6.
void TKorReportPreview::SetZoom(double dpi)
{
  m_dpi = qBound(24.0, dpi, 300.0);
  Render();
}

// Empties the layout first. takeAt hands over the item but does not delete its widget, so both are
// deleted here. The last item is the stretch, which has no widget; deleting a null pointer does
// nothing.
void TKorReportPreview::Render()
{
  while (QLayoutItem* it = m_pagesLayout->takeAt(0)) {
    delete it->widget();
    delete it;
  }
  const int n = m_r.Prepared().Count();
  for (int i = 0; i < n; ++i) {
    auto* lab = new QLabel;
    lab->setPixmap(QPixmap::fromImage(m_r.PageImage(i, m_dpi)));
    lab->setFrameShape(QFrame::Box);
    m_pagesLayout->addWidget(lab, 0, Qt::AlignHCenter);
  }
  m_pagesLayout->addStretch(1);
  // 100 percent is 96 dpi, so 72 dpi shows as %75. The first % of "%%2" stays as the sign, written
  // before the number as in Turkish.
  m_status->setText(QStringLiteral("%1 sayfa   Yakınlık: %%2").arg(n).arg(qRound(m_dpi / 96.0 * 100)));
}

bool TKorReportPreview::Print()
{
  QString error;
  if (KorPrintReport(m_r, PrinterName, this, &error))
    return true;
  if (!error.isEmpty())
    Prompter().Error(error, QStringLiteral("Hata"));
  return false;
}

// Pictures and SVG take the name through PagePattern because they are written page by page; the
// other formats get the chosen name as it is. An empty name counts as cancelled and shows no
// message.
bool TKorReportPreview::Export(TExport kind)
{
  const TExportKind& k = kExports[kind];
  const QString file = Prompter().SaveFileName(QString::fromUtf8(k.caption), QString::fromUtf8(k.filter));
  if (file.isEmpty())
    return false;
  const int pages = m_r.Prepared().Count();
  bool ok = false;
  switch (kind) {
  case ExportPdf: ok = m_r.ExportPdf(file); break;
  case ExportPng: ok = m_r.ExportImages(PagePattern(file, pages), "PNG"); break;
  case ExportJpeg: ok = m_r.ExportImages(PagePattern(file, pages), "JPEG"); break;
  case ExportSvg: ok = m_r.ExportSvg(PagePattern(file, pages)); break;
  case ExportCsv: ok = m_r.ExportCsv(file); break;
  case ExportText: ok = m_r.ExportText(file); break;
  case ExportXlsx: ok = m_r.ExportXlsx(file); break;
  case ExportHtml: ok = m_r.ExportHtml(file); break;
  }
  if (!ok)
    Prompter().Error(m_r.ErrorText(), QStringLiteral("Hata"));
  return ok;
}

// The PDF goes through a temporary folder that is removed with dir at the end of the method, so
// its bytes are read into the attachment before sending. The sender's address stays empty here,
// and TKorRM::SendMail fills in the one from the installation settings.
bool TKorReportPreview::SendMail()
{
  const QString caption = QStringLiteral("E-posta ile Gönder");
  QString to;
  if (!Prompter().InputText(caption, QStringLiteral("Alıcı e-posta adresi"), to))
    return false;
  TKorMailMessage m;
  if (!KorMailSplitAddresses(to, m.To)) {
    Prompter().Error(QStringLiteral("Geçerli bir e-posta adresi girilmedi."), caption);
    return false;
  }
  QTemporaryDir dir;
  const QString title = Title().isEmpty() ? QStringLiteral("Rapor") : Title();
  const QString pdf = dir.filePath(QStringLiteral("rapor.pdf"));
  QFile f(pdf);
  // Checked from left to right: without a valid folder nothing is exported, and without an export
  // nothing is opened.
  if (!dir.isValid() || !m_r.ExportPdf(pdf) || !f.open(QIODevice::ReadOnly)) {
    Prompter().Error(m_r.ErrorText().isEmpty() ? QStringLiteral("Rapor PDF olarak hazırlanamadı.") : m_r.ErrorText(), caption);
    return false;
  }
  m.FromName = CurrentParam.Unvan;
  m.Subject = title;
  // Both values go in with one arg call, so a "%2" inside the report's title is not taken for a
  // place to fill.
  m.Body = QStringLiteral("\"%1\" raporu ektedir.\n\n%2\n").arg(title, CurrentParam.Unvan);
  m.Attachments.push_back({title + QStringLiteral(".pdf"), "application/pdf", f.readAll()});
  QString error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = TKorRM::SendMail(m, &error);
  QApplication::restoreOverrideCursor();
  if (ok)
    Prompter().Info(QStringLiteral("E-posta gönderildi."), caption);
  else
    Prompter().Error(error, caption);
  return ok;
}

// exec blocks until the dialog is closed, so the report needs to live no longer than this call.
void ShowReportPreview(TKorReport& report, QWidget* parent, const QString& printerName)
{
  TKorReportPreview preview(report, parent);
  preview.PrinterName = printerName;
  preview.exec();
}
