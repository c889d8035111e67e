// Lays out and writes a 1,000-row list (page header, three columns a row, page footer with
// page sums and numbers) through the report engine to PDF, then draws the same texts at the
// same places straight onto QPdfWriter, in turns after a warm run of each; prints the ratio
// of the pairs (target: a median of at most 1.2).
//
//   QT_QPA_PLATFORM=offscreen bench_report [rows [pairs]]
#include "BenchOlcum.h"
#include "KorReport.h"
#include "KorWorkstation.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <stdexcept>

int main(int argc, char** argv)
{
  KorSetProcessTimeZone();  // as the program's main does: the zone read once
  QGuiApplication app(argc, argv);
  const int rows = BenchShort() ? 20 : argc > 1 ? std::atoi(argv[1])
                                                : 1000;
  const int pairs = BenchShort() ? 1 : argc > 2 ? std::atoi(argv[2])
                                                : 5;
  QTemporaryDir dir;

  int at = 0;
  TKorReportUserDataSet data(QStringLiteral("Satir"));
  data.OnFirst = [&] { at = 0; };
  data.OnNext = [&] { ++at; };
  data.OnCheckEOF = [&] { return at >= rows; };
  data.OnGetValue = [&](const QString& f, QVariant& v) {
    if (f == QLatin1String("NO"))
      v = at + 1;
    else if (f == QLatin1String("ADI"))
      v = QStringLiteral("Hasta adı soyadı %1").arg(at + 1);
    else if (f == QLatin1String("TUTAR"))
      v = (at % 97) * 12.5;
    else
      return false;
    return true;
  };
  TKorReport r;
  TKorReportPage p;
  p.Bands.push_back(KorBand(TKorBandKind::PageHeader, QStringLiteral("PH"), 30, {KorMemo(QStringLiteral("H"), QStringLiteral("Hasta Listesi"), 0, 500)}));
  TKorReportBand md = KorBand(TKorBandKind::MasterData, QStringLiteral("MD"), 18.89765,
                              {KorMemo(QStringLiteral("A"), QStringLiteral("[Satir.\"NO\"]"), 0, 60),
                               KorMemo(QStringLiteral("B"), QStringLiteral("[Satir.\"ADI\"]"), 60, 300),
                               KorMemo(QStringLiteral("C"), QStringLiteral("[FormatFloat(',0.00', Satir.\"TUTAR\")]"), 360, 120)});
  md.DataSet = QStringLiteral("Satir");
  md.Objects[2].HAlign = TKorHAlign::Right;
  p.Bands.push_back(md);
  p.Bands.push_back(KorBand(TKorBandKind::PageFooter, QStringLiteral("PF"), 30,
                            {KorMemo(QStringLiteral("S"), QStringLiteral("Sayfa toplamı: [FormatFloat(',0.00', SUM(Satir.\"TUTAR\", MD))]"), 0, 300),
                             KorMemo(QStringLiteral("P"), QStringLiteral("Sayfa [Page]/[TotalPages]"), 400, 100)}));
  for (auto& b : p.Bands)
    for (auto& o : b.Objects)
      o.Frame = FrameAll;
  r.Design.Pages.push_back(p);
  r.AddDataSet(&data);

  const auto engine = [&] {
    if (!r.PrepareReport() || !r.ExportPdf(dir.filePath(QStringLiteral("engine.pdf"))))
      throw std::runtime_error(qPrintable(r.ErrorText()));
  };
  // The same texts, fonts and places, drawn directly.
  const auto direct = [&] {
    QPdfWriter w(dir.filePath(QStringLiteral("direct.pdf")));
    w.setResolution(600);
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    w.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&w);
    const double scale = w.resolution() / 96.0;
    QFont font(TKorReport::FontFamily(QStringLiteral("Arial")));
    font.setPointSizeF(10 * 96.0 / w.logicalDpiY());
    painter.scale(scale, scale);
    painter.setFont(font);
    const auto& pages = r.Prepared().Pages;
    for (size_t i = 0; i < pages.size(); ++i) {
      if (i > 0)
        w.newPage();
      for (const TKorReportItem& it : pages[i].Items) {
        const QRectF box(it.X, it.Y, it.W, it.H);
        painter.drawText(box.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, it.Text);
        painter.drawRect(box);
      }
    }
    painter.end();
  };
  try {
    const TPairs p = Alternate(engine, direct, pairs);
    std::printf("rows %d, pages %d; program: the report engine to PDF; bare: the same items drawn on QPdfWriter\n", rows,
                r.Prepared().Count());
    BenchHeader();
    return BenchExit(BenchRatioRow(QStringLiteral("report of %1 rows to PDF").arg(rows), p, 1.2));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
}
