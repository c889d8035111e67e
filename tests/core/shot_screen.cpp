// Takes a picture of one screen after a real login over the demonstration centre, for people
// to look at; run by scripts/screenshot, never by CI.
//   shot_screen --check CLASS                       0 when the screen can be shown, else the list
//   shot_screen CONNECTION OUT.png CLASS [NAME=VALUE …] [--menu] [--sql=FILE] [--action=NAME]
//   shot_screen --all CONNECTION DIR                every registered screen after one login
// The database must hold the schema; the demonstration centre is loaded when it has no
// patient yet. CLASS is a registered screen, opened through the main window as its menu
// action would, TFormAnaMenu for the main window itself or TFormLoginF for the login with the
// user and password typed in. Each NAME=VALUE becomes a Qt
// property of the screen before it is shown. --menu (main window only) also saves the
// picture with the menu panel shown, OUT-menu.png. --sql runs the batches of a script ("go"
// lines) on the database after the demonstration centre is loaded, to show a screen on a
// state of its own; --action triggers the screen's action of that name once it is shown.
// --page=N selects the Nth page (from 0) of the screen's first page control. KayitRef=N opens
// an edit screen on the row with that key, also one that does not declare the property.
#include "AnaMenu.h"
#include "CurrentParam.h"
#include "DBScript.h"
#include "DM.h"
#include "DemoData.h"
#include "KorBars.h"
#include "KorConnection.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorReport.h"
#include "KorReportDesignerW.h"
#include "KorStil.h"
#include "KorWorkstation.h"
#include "LoginF.h"
#include "QueryF.h"
#include "QueryG.h"
#include "ReportM.h"
#include "KorReport.h"
#include "ReportPreview.h"
#include "ScreenRegistry.h"
#include "StartUp.h"

#include "TibrovaApplication.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
const QString kMainWindow = QStringLiteral("TFormAnaMenu");
const QString kLogin = QStringLiteral("TFormLoginF");  // the login itself, with the user typed in

// Nothing may wait for a click here: messages go to the error output.
class TLogPrompter : public TKorPrompter {
public:
  void Say(const QString& kind, const QString& t) { QTextStream(stderr) << kind << ": " << t << "\n"; }
  void Info(const QString& t, const QString&) override { Say(QStringLiteral("bilgi"), t); }
  void Warning(const QString& t, const QString&) override
  {
    Say(QStringLiteral("uyarı"), t);
    Last = t;
  }
  void Error(const QString& t, const QString&) override
  {
    Say(QStringLiteral("hata"), t);
    Last = t;
  }
  QString Last;  // the latest warning or error, for the picture index
  bool Confirm(const QString& t, const QString&) override
  {
    Say(QStringLiteral("soru"), t);
    return true;
  }
  int YesNoCancel(const QString& t, const QString&) override
  {
    Say(QStringLiteral("soru"), t);
    return 1;
  }
  bool InputText(const QString&, const QString&, QString&, bool) override { return false; }
  QString OpenFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString SaveFileName(const QString&, const QString&, const QString&) override { return {}; }
  QString Directory(const QString&, const QString&) override { return {}; }
};

void Wait(int ms)
{
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A list over the demonstration centre until the program's own lists are registered: its
// admissions, newest first, or the rows of the table or view named by the property "Tablo"
// (its columns "Alanlar", all when not given: "Alanlar=HIZMET_ACK,TUTAR"). "Grup" groups the
// rows by a column with the totals of the columns "Toplam" ("Grup=KLINIK_ADI Toplam=TUTAR").
class TFormDemoListeG : public TFormQueryG {
public:
  explicit TFormDemoListeG(QWidget* owner) : TFormQueryG(owner)
  {
    setObjectName(QStringLiteral("FormDemoListeG"));
    setWindowTitle(QStringLiteral("Protokoller"));
    // It only shows rows: there is no edit screen behind it.
    for (QAction* a : {ActionKayitEkle, ActionKayitDegistir, ActionKayitSil})
      a->setVisible(false);
  }

protected:
  // The caption names the table as soon as it is given, before the page takes its caption.
  bool event(QEvent* e) override
  {
    if (e->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == "Tablo")
      setWindowTitle(property("Tablo").toString().trimmed().toUpper());
    return TFormQueryG::event(e);
  }
  void showEvent(QShowEvent* e) override
  {
    if (!m_ready) {
      m_ready = true;
      Prepare();
    }
    TFormQueryG::showEvent(e);
    DBGrid->resizeColumnsToContents();
  }

private:
  void Prepare()
  {
    PrepareQuery();
    const QString group = property("Grup").toString().trimmed();
    if (!group.isEmpty())
      Grupla(group, property("Toplam").toString().split(QLatin1Char(','), Qt::SkipEmptyParts));
  }
  void PrepareQuery()
  {
    const QString table = property("Tablo").toString().trimmed();
    if (table.isEmpty()) {
      QueryG.SQL = QStringLiteral(
          "select REF, to_char(TRH, 'DD.MM.YYYY') AS TARIH, SAAT, KIMLIK_TCKIMLIK, KIMLIK_ADSOY, KIMLIK_YAS, KLINIK_ADI, "
          "DOKTOR_ADI, SG_ADI, SIKAYET, KURUM_ADI from VW_HSTKABUL");
      TableName = QStringLiteral("TBL_HSTKABUL");
      const std::pair<const char*, const char*> captions[] = {
          {"REF", "Protokol"}, {"TARIH", "Tarih"}, {"SAAT", "Saat"}, {"KIMLIK_TCKIMLIK", "TC Kimlik No"}, {"KIMLIK_ADSOY", "Adı Soyadı"}, {"KIMLIK_YAS", "Yaş"}, {"KLINIK_ADI", "Bölüm"}, {"DOKTOR_ADI", "Doktor"}, {"SG_ADI", "Sosyal Güvence"}, {"SIKAYET", "Şikayet"}, {"KURUM_ADI", "Kurum"}};
      for (const auto& [field, caption] : captions)
        QueryGSrc->SetCaption(QString::fromLatin1(field), QString::fromUtf8(caption));
      ListeHazirla();
      Siralama = QStringLiteral("TRH desc, SAAT desc, REF desc");  // the view's own date, not the shown text
      return;
    }
    // Only a name of the schema reaches the statement.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!name.match(table).hasMatch() ||
        Dm()->AppConnection.Scalar(QStringLiteral("SELECT to_regclass(?) IS NOT NULL"), {table.toLower()}).toBool() == false)
      throw EKorError(QStringLiteral("\"%1\" adında bir tablo ya da görünüm yok.").arg(table));
    QStringList columns = property("Alanlar").toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString& c : columns) {
      c = c.trimmed();
      if (!name.match(c).hasMatch())
        throw EKorError(QStringLiteral("\"%1\" bir sütun adı değil.").arg(c));
    }
    QueryG.SQL = QStringLiteral("select ") + (columns.isEmpty() ? QStringLiteral("*") : columns.join(QStringLiteral(", "))) +
                 QStringLiteral(" from ") + table;
    TableName = table.toUpper();
    ListeHazirla();
  }
  bool m_ready = false;
};
TIBROVA_REGISTER_SCREEN(TFormDemoListeG)

// The report designer on a patient list built here, its name memo selected.
class TFormDemoTasarim : public QWidget {
public:
  explicit TFormDemoTasarim(QWidget* owner) : QWidget(owner)
  {
    setObjectName(QStringLiteral("FormDemoTasarim"));
    setWindowTitle(QStringLiteral("Rapor Tasarımı"));
    if (!RM && DM) {
      m_rm = std::make_unique<TRM>(*DM);
      RM = m_rm.get();
    }
    m_report.Name = QStringLiteral("HastaListesi");
    TKorReportDesignerW::NewDesign(m_report.Design);
    auto& bands = m_report.Design.Pages[0].Bands;
    const double u = KorReportUnitsPerCm;
    TKorReportBand header = KorBand(TKorBandKind::PageHeader, QStringLiteral("PageHeader1"), 2 * u);
    header.Objects.push_back(KorMemo(QStringLiteral("MemoBaslik"), QStringLiteral("[Kurum Bilgisi.\"UNVAN\"] - Hasta Listesi"), 0, 19 * u, u));
    header.Objects.back().Font.Bold = true;
    header.Objects.back().Font.Size = 12;
    const std::pair<const char*, const char*> cols[] = {{"TC Kimlik No", "TCKIMLIK"}, {"Adı", "ADI"}, {"Soyadı", "SOYADI"}};
    TKorReportBand data = KorBand(TKorBandKind::MasterData, QStringLiteral("MasterData1"), 0.75 * u);
    data.DataSet = m_hasta.UserName;
    double x = 0;
    for (const auto& [caption, field] : cols) {
      header.Objects.push_back(KorMemo(QStringLiteral("MemoBaslik%1").arg(field), QString::fromUtf8(caption), x, 4 * u, 0.75 * u, 1.25 * u));
      header.Objects.back().Frame = FrameAll;
      header.Objects.back().Font.Bold = true;
      data.Objects.push_back(KorMemo(QStringLiteral("Memo%1").arg(field), QStringLiteral("[Hasta.\"%1\"]").arg(field), x, 4 * u, 0.75 * u));
      data.Objects.back().Frame = FrameAll;
      x += 4 * u;
    }
    TKorReportBand footer = KorBand(TKorBandKind::PageFooter, QStringLiteral("PageFooter1"), u);
    footer.Objects.push_back(KorMemo(QStringLiteral("MemoSayfa"), QStringLiteral("Sayfa [Page] / [TotalPages]"), 13 * u, 6 * u));
    footer.Objects.back().HAlign = TKorHAlign::Right;
    bands = {header, data, footer};
    for (auto& b : bands)
      for (auto& o : b.Objects)
        if (o.Name != QLatin1String("MemoBaslik"))
          o.Font.Size = m_report.Design.Pages[0].FontSize;
    m_report.AddDataSet(&m_hasta);
    if (RM) {
      m_report.AddDataSet(&RM->DbKurumMem);
      RM->TibrovaFonksiyonlari({&m_report});
    }
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_designer = new TKorReportDesignerW(m_report, this);
    l->addWidget(m_designer);
    m_designer->SelectObject(1, 1);
  }
  ~TFormDemoTasarim() override
  {
    delete m_designer;  // before the report it edits
    if (m_rm)
      RM = nullptr;
  }

private:
  std::unique_ptr<TRM> m_rm;
  TKorReport m_report;
  TKorReportDesignerW* m_designer = nullptr;
  TKorReportUserDataSet m_hasta{QStringLiteral("Hasta")};
};
TIBROVA_REGISTER_SCREEN(TFormDemoTasarim)
// A report's preview as the program shows it, over the demonstration centre: the admissions
// of each department under a department heading, until the program's own reports are built.
class TFormDemoOnizleme : public QWidget {
public:
  explicit TFormDemoOnizleme(QWidget* owner) : QWidget(owner), Protokol(&DM->AppConnection)
  {
    setObjectName(QStringLiteral("FormDemoOnizleme"));
    setWindowTitle(QStringLiteral("Önizleme"));
    Protokol.ReadOnly = true;
    Protokol.SQL = QStringLiteral(
        "select REF, to_char(TRH, 'DD.MM.YYYY') AS TARIH, KIMLIK_ADSOY, KLINIK_ADI, DOKTOR_ADI, SG_ADI from VW_HSTKABUL "
        "order by KLINIK_ADI, TRH desc, REF desc limit 80");
    Protokol.Open();
    Report.AddDataSet(&Rapor);
    BuildDesign();
    if (!Report.PrepareReport())
      throw EKorError(Report.ErrorText());
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto* preview = new TKorReportPreview(Report, this);
    preview->setWindowFlags(Qt::Widget);
    l->addWidget(preview);
  }

private:
  void BuildDesign()
  {
    TKorReportDesign& d = Report.Design;
    d.Name = QStringLiteral("Bölümlere Göre Hasta Listesi");
    TKorReportPage p;
    const auto bold = [](TKorReportObject o, double size = 10) {
      o.Font.Bold = true;
      o.Font.Size = size;
      return o;
    };
    const double cm = KorReportUnitsPerCm;
    TKorReportObject title = bold(KorMemo(QStringLiteral("MemoBaslik"), QStringLiteral("BÖLÜMLERE GÖRE HASTA LİSTESİ"), 0, 19 * cm, 28), 14);
    title.HAlign = TKorHAlign::Center;
    TKorReportObject date = KorMemo(QStringLiteral("MemoTarih"), QStringLiteral("Döküm tarihi: [FormatDateTime('dd.mm.yyyy hh:nn', Now)]"), 0, 19 * cm, 18.9, 28);
    date.HAlign = TKorHAlign::Center;
    p.Bands.push_back(KorBand(TKorBandKind::Title, QStringLiteral("Title1"), 56, {title, date}));
    const struct {
      const char* caption;
      const char* field;
      double left, width;
    } cols[] = {{"Protokol", "REF", 0, 1.6}, {"Tarih", "TARIH", 1.6, 2.2}, {"Adı Soyadı", "KIMLIK_ADSOY", 3.8, 4.4}, {"Doktor", "DOKTOR_ADI", 8.2, 4.4}, {"Sosyal Güvence", "SG_ADI", 12.6, 6.4}};
    std::vector<TKorReportObject> heads, cells;
    for (const auto& c : cols) {
      TKorReportObject h = bold(KorMemo(QStringLiteral("Baslik_") + QLatin1String(c.field), QString::fromUtf8(c.caption), c.left * cm, c.width * cm));
      h.Frame = FrameBottom;
      heads.push_back(h);
      TKorReportObject v = KorMemo(QStringLiteral("Memo_") + QLatin1String(c.field),
                                   QStringLiteral("[Protokol.\"%1\"]").arg(QLatin1String(c.field)), c.left * cm, c.width * cm);
      v.WordWrap = false;
      cells.push_back(v);
    }
    p.Bands.push_back(KorBand(TKorBandKind::PageHeader, QStringLiteral("PageHeader1"), 22, heads));
    TKorReportObject group = bold(KorMemo(QStringLiteral("MemoBolum"), QStringLiteral("Bölüm: [Protokol.\"KLINIK_ADI\"]"), 0, 19 * cm, 20, 4));
    group.Fill = QColor(225, 232, 240);
    TKorReportBand gh = KorBand(TKorBandKind::GroupHeader, QStringLiteral("GroupHeader1"), 26, {group});
    gh.Condition = QStringLiteral("[Protokol.\"KLINIK_ADI\"]");
    p.Bands.push_back(gh);
    TKorReportBand md = KorBand(TKorBandKind::MasterData, QStringLiteral("MasterData1"), 19, cells);
    md.DataSet = QStringLiteral("Protokol");
    md.AlternateFill = QColor(245, 245, 245);
    p.Bands.push_back(md);
    TKorReportObject count = bold(KorMemo(QStringLiteral("MemoSayi"), QStringLiteral("[COUNT()] hasta"), 12.6 * cm, 6.4 * cm));
    count.HAlign = TKorHAlign::Right;
    count.Frame = FrameTop;
    p.Bands.push_back(KorBand(TKorBandKind::GroupFooter, QStringLiteral("GroupFooter1"), 26, {count}));
    TKorReportObject page = KorMemo(QStringLiteral("MemoSayfa"), QStringLiteral("Sayfa [Page] / [TotalPages]"), 15 * cm, 4 * cm);
    page.HAlign = TKorHAlign::Right;
    TKorReportObject who = KorMemo(QStringLiteral("MemoKullanici"), QStringLiteral("Tibrova"), 0, 8 * cm);
    p.Bands.push_back(KorBand(TKorBandKind::PageFooter, QStringLiteral("PageFooter1"), 24, {who, page}));
    d.Pages.push_back(p);
  }

  TKorQuery Protokol;
  TKorReportDBDataSet Rapor{QStringLiteral("Protokol"), &Protokol};
  TKorReport Report;
};
TIBROVA_REGISTER_SCREEN(TFormDemoOnizleme)

int Usage()
{
  QTextStream(stderr) << "kullanım: shot_screen BAĞLANTI ÇIKTI.png SINIF [AD=DEĞER …] [--menu]\n"
                         "          shot_screen --check SINIF\n"
                         "          shot_screen --all BAĞLANTI KLASÖR\n";
  return 2;
}

bool Known(const QString& cls)
{
  if (cls == kMainWindow || cls == kLogin || TScreenRegistry::Has(cls))
    return true;
  QStringList names = TScreenRegistry::Names();
  names.prepend(kLogin);
  names.prepend(kMainWindow);
  QTextStream(stderr) << "\"" << cls << "\" adında kayıtlı bir ekran yok. Kayıtlı ekranlar:\n  " << names.join(QStringLiteral("\n  "))
                      << "\n";
  return false;
}

using TProperties = QList<std::pair<QByteArray, QString>>;

// Sets the properties as the screen declares them (converted to the declared type), or as
// dynamic text properties for the ones it reads by name.
void Apply(QObject* screen, const TProperties& props)
{
  for (const auto& [name, text] : props) {
    QVariant v(text);
    const int i = screen->metaObject()->indexOfProperty(name.constData());
    if (i >= 0 && !v.convert(screen->metaObject()->property(i).metaType()))
      throw EKorError(QStringLiteral("\"%1\" özelliğine \"%2\" değeri verilemez.").arg(QString::fromLatin1(name), text));
    screen->setProperty(name.constData(), v);
  }
}

bool Save(QWidget* w, const QString& out)
{
  if (!w->grab().save(out)) {
    QTextStream(stderr) << "yazılamadı: " << out << "\n";
    return false;
  }
  QTextStream(stdout) << out << "\n";
  return true;
}

// A picture small enough to keep beside the code: the best PNG compression, and when that is
// still large, 256 colours without dithering (flat screen colours stay flat, letters sharp).
bool SaveSmall(QWidget* w, const QString& out)
{
  QImage img = w->grab().toImage();
  if (!img.save(out, "PNG", 0))
    return false;
  if (QFileInfo(out).size() > 150 * 1024)
    return img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither).save(out, "PNG", 0);
  return true;
}

// Every registered screen in turn over one login and one main window, each opened as its
// menu action would open it, saved as DIR/CLASS.png and listed in DIR/index.md; a screen
// that fails is listed with what it said and the run goes on.
int ShootAll(TDM& dm, TLogPrompter& prompter, const QString& dirName)
{
  QDir dir(dirName);
  if (!dir.mkpath(QStringLiteral(".")))
    throw EKorError(QStringLiteral("klasör yapılamadı: ") + dirName);
  TFormAnaMenu w(dm);
  w.show();
  Wait(1500);
  w.setGeometry(w.screen()->availableGeometry());
  Wait(300);
  QStringList lines{QStringLiteral("# Screens"), QString(),
                    QStringLiteral("Made by `scripts/screenshot --all` over the demonstration centre."), QString(),
                    QStringLiteral("| Class | Caption | Picture |"), QStringLiteral("|---|---|---|")};
  const auto row = [&](const QString& cls, const QString& caption, const QString& picture) {
    QString c = caption;
    c.replace(QLatin1Char('|'), QStringLiteral("\\|")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    lines << QStringLiteral("| %1 | %2 | %3 |").arg(cls, c, picture);
  };
  int failed = 0;
  if (SaveSmall(&w, dir.filePath(kMainWindow + QStringLiteral(".png"))))
    row(kMainWindow, w.windowTitle(), QStringLiteral("![](%1.png)").arg(kMainWindow));
  QStringList names = TScreenRegistry::Names();
  names.sort();
  for (const QString& cls : names) {
    QTextStream(stdout) << cls << "\n";
    prompter.Last.clear();
    QPointer<QWidget> screen;
    QString error;
    try {
      screen = w.ShowForm(cls);
    } catch (const EKorError& e) {
      error = e.Message();
    } catch (...) {
      error = TTibrovaApplication::CurrentErrorText();
    }
    QElapsedTimer t;
    t.start();
    while (screen && !screen->isVisible() && t.elapsed() < 5000)
      Wait(50);
    if (screen)
      Wait(800);
    const QString file = cls + QStringLiteral(".png");
    if (!screen || !screen->isVisible()) {
      // Failed, or a screen with nothing to show that closed or hid itself (an edit screen
      // with no row, a detail screen opened without what its caller hands it): said, not
      // pictured as an empty page.
      if (error.isEmpty())
        error = prompter.Last.isEmpty() ? QStringLiteral("Ekran açılmadı.") : prompter.Last;
      row(cls, QStringLiteral("açılamadı: ") + error, QString());
      ++failed;
    } else {
      const QString caption = screen->windowTitle();
      if (SaveSmall(screen->window(), dir.filePath(file)))
        row(cls, caption, QStringLiteral("![](%1)").arg(file));
      else
        row(cls, caption + QStringLiteral(" (resim yazılamadı)"), QString());
    }
    // The next screen opens alone: this one's page and any window it opened go.
    // A page sits in a scroll area on the page control's tab: every tab goes, with its
    // screen; a screen of its own window goes by itself.
    if (screen && screen->isWindow())
      delete screen.data();
    if (QTabWidget* pages = w.cxPageControl1)
      while (pages->count() > 0) {
        QWidget* page = pages->widget(0);
        pages->removeTab(0);
        delete page;
      }
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top != &w && top->isVisible())
        top->close();
    Wait(200);
  }
  QFile index(dir.filePath(QStringLiteral("index.md")));
  if (!index.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EKorError(QStringLiteral("yazılamadı: ") + index.fileName());
  index.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  QTextStream(stdout) << names.size() << " ekran, " << failed << " açılamadı: " << index.fileName() << "\n";
  return 0;
}
}  // namespace

int main(int argc, char** argv)
{
  KorSetProcessTimeZone();
  SetTurkishLocale();  // as the program starts
  QApplication app(argc, argv);
  SetApplicationIdentity();  // captions and settings name the program, as it does
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.size() == 2 && args[0] == QLatin1String("--check"))
    return Known(args[1]) ? 0 : 2;
  const bool all = args.size() == 3 && args[0] == QLatin1String("--all");
  if (args.size() < 3)
    return Usage();
  const QString cs = all ? args[1] : args[0];
  const QString out = all ? args[2] : args[1];
  const QString cls = all ? kMainWindow : args[2];
  TProperties props;
  bool menu = false;
  QString sqlFile, action;
  int page = -1;
  for (const QString& a : args.mid(3)) {
    const int eq = a.indexOf(QLatin1Char('='));
    if (a == QLatin1String("--menu"))
      menu = true;
    else if (a.startsWith(QLatin1String("--sql=")))
      sqlFile = a.mid(6);
    else if (a.startsWith(QLatin1String("--action=")))
      action = a.mid(9);
    else if (a.startsWith(QLatin1String("--page=")))
      page = a.mid(7).toInt();
    else if (eq > 0)
      props.append({a.left(eq).toLatin1(), a.mid(eq + 1)});
    else
      return Usage();
  }
  if (!Known(cls))
    return 2;

  GridTextsYukle();  // the grids' and dialogs' own texts in Turkish, as the program has them
  KorStilKur();
  TLogPrompter prompter;
  SetPrompter(&prompter);
  try {
    FillApplicationPart(CurrentParam, {1, 0, 0, 1}, QCoreApplication::applicationFilePath());
    TDM dm;
    dm.Connect(cs);
    const TConnectParams p = TConnectParams::Parse(cs);
    CurrentParam.DB_Host = p.Host;
    CurrentParam.DB_Database = p.Database;

    if (dm.CountWhere(QStringLiteral("TBL_KIMLIK"), QString()) == 0) {
      QElapsedTimer t;
      t.start();
      const DemoData::TSummary s = DemoData::Load(dm);
      QTextStream(stdout) << QStringLiteral("gösterim verisi (%1 ms): %2 hasta, %3 protokol (bugün %4, sonuncusu %5), "
                                            "%6 hizmet satırı, %7 tahsilat, fatura %8 (protokol %9)\n")
                                 .arg(t.elapsed())
                                 .arg(s.Patients)
                                 .arg(s.Admissions)
                                 .arg(s.AdmissionsToday)
                                 .arg(s.LastAdmissionRef)
                                 .arg(s.ServiceLines)
                                 .arg(s.Collections)
                                 .arg(s.InvoiceRef)
                                 .arg(s.InvoiceAdmissionRef);
    }

    if (!sqlFile.isEmpty()) {
      QFile f(sqlFile);
      if (!f.open(QIODevice::ReadOnly))
        throw EKorError(QStringLiteral("okunamadı: ") + sqlFile);
      RunDBScript(dm.AppConnection, QString::fromUtf8(f.readAll()));
    }

    // The real login, typed in.
    TFormLoginF login(nullptr, {}, &dm);
    login.show();
    Wait(300);
    login.EditUser->setText(QString::fromLatin1(DemoData::kUser));
    login.EditPwd->setText(QString::fromLatin1(DemoData::kPassword));
    if (cls == kLogin || all) {
      if (all)
        QDir().mkpath(out);
      Wait(300);
      QTextStream(stdout) << login.windowTitle() << "\n";
      const bool saved = Save(&login, all ? QDir(out).filePath(kLogin + QStringLiteral(".png")) : out);
      if (!all || !saved)
        return saved ? 0 : 1;
    }
    if (!login.ActionKaydetExecute() || CurrentUser.ID != QLatin1String(DemoData::kUser)) {
      QTextStream(stderr) << "giriş başarısız\n";
      return 1;
    }
    login.hide();
    // As the program after its login: the report module, which the reports' functions need.
    struct TRaporModulu {
      std::unique_ptr<TRM> rm;
      ~TRaporModulu()
      {
        RM = nullptr;
        rm.reset();
      }
    } raporModulu{StartReportModule(dm)};
    if (all)
      return ShootAll(dm, prompter, out);

    TFormAnaMenu w(dm);
    if (cls == kMainWindow)
      Apply(&w, props);
    w.show();
    Wait(1500);
    // No window manager under Xvfb: the window takes the screen itself.
    w.setGeometry(w.screen()->availableGeometry());
    Wait(300);

    QWidget* shown = &w;
    if (cls != kMainWindow) {
      // Opened as its menu action opens it, with the properties set on the new screen.
      const TScreenRegistry::Factory make = TScreenRegistry::FactoryOf(cls);
      TScreenRegistry::Register(cls, [make, props](QWidget* owner) {
        QWidget* s = make(owner);
        Apply(s, props);
        // An edit screen without a key property of its own opens the row as its list would.
        auto* f = qobject_cast<TFormQueryF*>(s);
        if (f && f->metaObject()->indexOfProperty("KayitRef") < 0)
          for (const auto& [name, text] : props)
            if (name == "KayitRef")
              f->KayitDegistir(text.toInt());
        return s;
      });
      // An edit screen that could not open its row closes itself (and is deleted) once shown.
      QPointer<QWidget> screen = w.ShowForm(cls);
      TScreenRegistry::Register(cls, make);
      QElapsedTimer t;
      t.start();
      while (screen && !screen->isVisible() && t.elapsed() < 5000)
        Wait(50);
      Wait(800);  // what the screen loads on its first show is painted by now
      if (screen && page >= 0) {
        auto* tabs = screen->findChild<QTabWidget*>();
        if (!tabs || page >= tabs->count())
          throw EKorError(QStringLiteral("Ekranın %1. sayfası yok.").arg(page));
        tabs->setCurrentIndex(page);
        Wait(300);
      }
      // Several actions, comma separated, run one after the other.
      for (const QString& name : action.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!screen)
          break;
        QAction* a = screen->findChild<QAction*>(name);
        if (!a)
          throw EKorError(QStringLiteral("\"%1\" adında bir eylem yok.").arg(name));
        a->trigger();
        Wait(800);
      }
      // A screen that hid itself has nothing to show but an empty page: said, not pictured.
      if (screen && !screen->isVisible()) {
        QTextStream(stderr) << "ekran açılmadı: " << (prompter.Last.isEmpty() ? QStringLiteral("gizlendi") : prompter.Last)
                            << "\n";
        return 1;
      }
      shown = screen ? screen->window() : &w;
    }
    QTextStream(stdout) << shown->windowTitle() << "\n";
    if (!Save(shown, out))
      return 1;
    if (menu && cls == kMainWindow) {
      // The main window once more with the menu panel shown, as the toolbar's "Menü Göster" does.
      w.ActionMenuGoster->trigger();
      w.MenuTree->expandAll();
      Wait(300);
      QString menuOut = out;
      menuOut.insert(menuOut.endsWith(QLatin1String(".png")) ? menuOut.size() - 4 : menuOut.size(), QStringLiteral("-menu"));
      if (!Save(&w, menuOut))
        return 1;
    }
  } catch (const EKorError& e) {
    QTextStream(stderr) << e.Message() << "\n";
    return 1;
  }
  SetPrompter(nullptr);
  return 0;
}
