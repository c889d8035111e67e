#pragma once
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TKorDataSet;
class QPainter;
class QPaintDevice;
class QImage;

// The report engine: a design (pages, bands, objects) that the program or a user builds, a
// reader and writer of its XML text, and the run that lays the bands out over named datasets
// into pages and paints them. It knows no table: screens hand it their datasets.
//
// Lengths of bands and objects are in screen units, 96 per inch (37.7953 per centimetre);
// paper sizes and margins are in millimetres.

constexpr double KorReportUnitsPerCm = 37.7953;

enum class TKorBandKind {
  Title,
  PageHeader,
  MasterData,
  DetailData,
  GroupHeader,
  GroupFooter,
  Summary,
  PageFooter
};
enum class TKorObjectKind {
  Memo,
  Line,
  Rectangle,
  Picture,
  Barcode,
  CheckBox,
  RichText
};
enum class TKorStretch {
  None,
  Actual,
  MaxHeight
};  // memo: as designed, to its text, to the band's height
enum TKorFrameSide {
  FrameLeft = 1,
  FrameTop = 2,
  FrameRight = 4,
  FrameBottom = 8,
  FrameAll = 15
};
enum class TKorHAlign {
  Left,
  Right,
  Center,
  Justify
};
enum class TKorVAlign {
  Top,
  Bottom,
  Center
};

struct TKorReportFont {
  QString Name = QStringLiteral("Arial");
  double Size = 10;  // points
  bool Bold = false, Italic = false, Underline = false;
  QColor Color = Qt::black;
  bool operator==(const TKorReportFont&) const = default;
};

struct TKorReportObject {
  TKorObjectKind Kind = TKorObjectKind::Memo;
  QString Name;
  double Left = 0, Top = 0, Width = 0, Height = 0;
  int Rotation = 0;  // 0, 90, 180 or 270 degrees, counter-clockwise
  // Memo: text with [expression] parts. Barcode and check box: the expression (or text) of
  // the value. Picture: a [Dataset."Field"] holding the image, or empty for Image. Rich
  // text: the RTF itself, or a [Dataset."Field"] holding RTF.
  QString Text;
  TKorReportFont Font;
  int Frame = 0;  // TKorFrameSide bits
  double FrameWidth = 1;
  QColor FrameColor = Qt::black;
  QColor Fill;  // invalid: transparent
  TKorHAlign HAlign = TKorHAlign::Left;
  TKorVAlign VAlign = TKorVAlign::Top;
  bool WordWrap = true;
  TKorStretch Stretch = TKorStretch::None;
  QString DisplayFormat;                            // "n:,0.00" for numbers, "d:dd.mm.yyyy" for dates
  bool AllowTags = false;                           // <b>, <i> and <u> in the text
  QString BarcodeType = QStringLiteral("code128");  // code128, ean13, qr, code39
  QByteArray Image;                                 // embedded picture (PNG or JPEG bytes)
  bool Visible = true;
  bool operator==(const TKorReportObject&) const = default;
};

struct TKorReportBand {
  TKorBandKind Kind = TKorBandKind::MasterData;
  QString Name;
  double Top = 0, Height = 0;  // Top only orders bands in the designer
  QString DataSet;             // data bands: the dataset's user name
  QString Condition;           // group header: the expression whose change starts a group
  QString Group;               // group footer: the name of its header (empty: paired by nesting)
  bool Stretch = false;
  bool StartNewPage = false;
  // Group header: a group that would break at a page's end starts on the next page whole, when
  // it fits there; a longer one never leaves its footer alone at the top of a page.
  bool KeepTogether = false;
  bool PrintOnFirstPage = true, PrintOnLastPage = true;
  QColor AlternateFill;  // data bands: the fill of every second row
  bool Visible = true;
  std::vector<TKorReportObject> Objects;
  bool operator==(const TKorReportBand&) const = default;
};

struct TKorReportPage {
  QString Name = QStringLiteral("Page1");
  double PaperWidth = 210, PaperHeight = 297;  // millimetres, portrait
  bool Landscape = false;
  double LeftMargin = 10, TopMargin = 10, RightMargin = 10, BottomMargin = 10;
  QString FontName = QStringLiteral("Arial");  // offered to new objects
  double FontSize = 10;
  std::vector<TKorReportBand> Bands;
  double WidthUnits() const;  // of the paper as it lies (landscape swapped)
  double HeightUnits() const;
  double PrintableWidth() const;  // between the margins
  bool operator==(const TKorReportPage&) const = default;
};

struct TKorReportDesign {
  QString Name, Description;
  std::vector<TKorReportPage> Pages;
  bool operator==(const TKorReportDesign&) const = default;
};

// Shorthands for designs built in code: a memo (half a centimetre high unless told) and a band.
TKorReportObject KorMemo(const QString& name, const QString& text, double left, double width, double height = 18.89765,
                         double top = 0);
TKorReportBand KorBand(TKorBandKind kind, const QString& name, double height, std::vector<TKorReportObject> objects = {});

// Our XML form: <report version="1">. Values equal to their defaults are left out; elements
// and attributes the reader does not know are skipped.
QString KorReportToXml(const TKorReportDesign& d);
// False (and the design untouched) when the text is not our report XML.
bool KorReportFromXml(const QString& xml, TKorReportDesign& d, QString* error = nullptr);
// One memo of a printed data row, for the data exports: its text and, when the memo is a
// single number with a number format or a single date, that value with its display format
// (without the kind letter), so a spreadsheet gets a number or a date rather than a text.
struct TKorDataCell {
  QString Text;
  QVariant Value;  // double, QDate or QDateTime; null for a text
  QString Format;
};
using TKorDataRow = std::vector<TKorDataCell>;

// Rows to one sheet of an XLSX file under an optional header row: numbers and dates as such
// with their number format, everything else as text; false with a Turkish error naming the
// file when it cannot be written.
bool KorWriteXlsx(const QString& fileName, const std::vector<TKorDataRow>& rows, QString& error,
                  const QStringList& header = {});
bool KorWriteXlsx(const QString& fileName, const std::vector<QStringList>& rows, QString& error);
// A report number format (",0.00", ",0.##", "+,0.00;-0.00;0") in a spreadsheet's letters, for
// the value it formats: the sheet shows what the report prints.
QByteArray KorXlsxNumberFormat(const QString& format, double value);

// A dataset as a report sees it, under its user name.
class TKorReportDataSet {
public:
  explicit TKorReportDataSet(QString userName) : UserName(std::move(userName)) {}
  virtual ~TKorReportDataSet() = default;
  QString UserName;
  QStringList Aliases;  // earlier names that stored designs may still use for it
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool Eof() = 0;
  // The value of a field of the current row; false when there is no such field.
  virtual bool Value(const QString& field, QVariant& v) = 0;
};

// Over a framework dataset (its current cursor is moved). Fields can be left out by name.
class TKorReportDBDataSet : public TKorReportDataSet {
public:
  TKorReportDBDataSet(QString userName, TKorDataSet* ds) : TKorReportDataSet(std::move(userName)), DataSet(ds) {}
  TKorDataSet* DataSet;
  QStringList HiddenFields;  // upper case
  void First() override;
  void Next() override;
  bool Eof() override;
  bool Value(const QString& field, QVariant& v) override;
};

// Rows the program hands over through callbacks.
class TKorReportUserDataSet : public TKorReportDataSet {
public:
  using TKorReportDataSet::TKorReportDataSet;
  std::function<void()> OnFirst, OnNext;
  std::function<bool()> OnCheckEOF;
  std::function<bool(const QString& field, QVariant& v)> OnGetValue;
  void First() override
  {
    if (OnFirst)
      OnFirst();
  }
  void Next() override
  {
    if (OnNext)
      OnNext();
  }
  bool Eof() override { return OnCheckEOF ? OnCheckEOF() : true; }
  bool Value(const QString& field, QVariant& v) override { return OnGetValue && OnGetValue(field, v); }
};

// One thing placed on a prepared page, in screen units from the paper's corner.
struct TKorReportItem {
  TKorObjectKind Kind = TKorObjectKind::Memo;
  const TKorReportObject* Source = nullptr;  // for its font, frame and alignment
  double X = 0, Y = 0, W = 0, H = 0;
  QString Text;  // memo text, or the barcode's data
  bool Checked = false;
  QColor BandFill;  // a shaded row
  std::shared_ptr<QImage> Picture;
  int ModulePixels = 0;  // barcode: picture pixels a module (bar unit) takes
  int LinePixels = 0;    // barcode: picture rows under the bars where Text is written as text
  int Row = -1;          // data rows: the running row number (for the data exports)
  int Column = 0;        // data rows: left-to-right place on its band
  double FontScale = 1;  // memo: its font made smaller so that its text fits a box that cannot grow
};

struct TKorPreparedPage {
  double Width = 0, Height = 0;  // units
  std::vector<TKorReportItem> Items;
};

struct TKorPreparedReport {
  std::vector<TKorPreparedPage> Pages;
  std::vector<TKorDataRow> DataRows;  // the memos of every printed data row, left to right
  QStringList HeaderRow;              // the captions printed above the first data band's memos, one per memo
  int Count() const { return int(Pages.size()); }
};

// A report: its design, its own datasets and variables, and the run.
class TKorReport {
public:
  TKorReport();
  ~TKorReport();
  TKorReport(const TKorReport&) = delete;
  TKorReport& operator=(const TKorReport&) = delete;

  QString Name;  // the component name messages use
  int Tag = 0;   // the key of the stored design loaded into it
  TKorReportDesign Design;
  QMap<QString, QVariant> Variables;  // names compared in upper case
  // A function the engine does not know; false when the handler does not know it either.
  std::function<bool(const QString& name, const QVariantList& args, QVariant& result)> OnUserFunction;

  void AddDataSet(TKorReportDataSet* ds);  // not owned
  void RemoveDataSet(TKorReportDataSet* ds);
  void ClearDataSets();
  TKorReportDataSet* FindDataSet(const QString& userName) const;
  const QList<TKorReportDataSet*>& DataSets() const { return m_dataSets; }

  void Clear();                          // an empty design
  bool LoadFromXml(const QString& xml);  // false: not our design, the report unchanged
  QString SaveToXml() const;
  TKorReportObject* FindObject(const QString& name);
  TKorReportBand* FindBand(const QString& name);

  // Lays the design out over the datasets. False with ErrorText when an expression names an
  // unknown dataset, field or function (the text names the design and the object).
  bool PrepareReport();
  const TKorPreparedReport& Prepared() const { return *m_prepared; }
  const QString& ErrorText() const { return m_error; }

  // Paints one prepared page on a device whose painter is already begun; scale is device
  // pixels per unit.
  void PaintPage(QPainter& p, int page, double scale) const;
  QImage PageImage(int page, double dpi) const;

  // Exports of the prepared report; false with ErrorText when the file cannot be written.
  bool ExportPdf(const QString& fileName);
  bool ExportImages(const QString& fileNamePattern, const char* format, double dpi = 150);  // "%1" = page number
  bool ExportSvg(const QString& fileNamePattern);
  bool ExportCsv(const QString& fileName, QChar separator = QLatin1Char(';'));
  bool ExportText(const QString& fileName);
  bool ExportXlsx(const QString& fileName);
  bool ExportHtml(const QString& fileName);

  // The font family the run uses for a design's font name (Windows names to the metric-
  // compatible free fonts).
  static QString FontFamily(const QString& name);

private:
  struct Run;
  friend struct Run;
  QList<TKorReportDataSet*> m_dataSets;
  std::unique_ptr<TKorPreparedReport> m_prepared;
  QString m_error;
  bool Fail(const QString& text);
};
