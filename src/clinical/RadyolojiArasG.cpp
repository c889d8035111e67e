/*
 * Searches radiology service lines by the filled filter fields, shows them in a grid, counts lines
 * per doctor in a bar chart and prints both. A search rebuilds the conditions and parameters from
 * the fields, reopens the list through the base form and then runs a separate grouped query for
 * the chart. Only the date conditions are shared by the two queries, so the other filters change
 * the list and not the bars. Printing reuses the SQL and parameters of the last search, so it
 * needs an open, non-empty list. The first show resets the form, which also loads the doctor
 * choices.
 */
#include "RadyolojiArasG.h"

#include "KorGirdi.h"
#include "DM.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "LabOrtak.h"
#include "QueryG_V11.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>

TIBROVA_REGISTER_SCREEN(TFormRadyolojiArasG)

// The chart page: a bar per doctor.
class TRadyolojiGrafik : public QWidget {
public:
  explicit TRadyolojiGrafik(QWidget* parent) : QWidget(parent)
  {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    m_view = new QChartView(this);
    m_view->setRenderHint(QPainter::Antialiasing);
    l->addWidget(m_view);
    // An empty fill gives the page its title and axes before the first search has run.
    Doldur({});
  }
  // Builds a whole new chart for each fill instead of editing the old one, so no series or axis of
  // an earlier search can remain. The order of the pairs is the order of the bars from left to
  // right.
  void Doldur(const QList<QPair<QString, int>>& Cubuklar)
  {
    // The list is kept because GrafikCubuklari() reports the bars from this copy, not from the
    // chart objects.
    Cubuklar_ = Cubuklar;
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Doktorlara Göre Tetkik Sayısı"));
    chart->legend()->hide();
    auto* set = new QBarSet(QStringLiteral("Tetkik"));
    QStringList adlar;
    int enCok = 0;
    for (const auto& [ad, adet] : Cubuklar) {
      *set << adet;
      adlar << ad;
      enCok = std::max(enCok, adet);
    }
    set->setLabelColor(Qt::black);
    auto* seri = new QBarSeries;
    seri->append(set);
    seri->setLabelsVisible(true);
    // The series has to be in the chart before an axis can be attached to it, and each axis has to
    // be added to the chart before its attachAxis call.
    chart->addSeries(seri);
    auto* x = new QBarCategoryAxis;
    x->append(adlar);
    chart->addAxis(x, Qt::AlignBottom);
    seri->attachAxis(x);
    auto* y = new QValueAxis;
    // The lower limit of 1 keeps the range from collapsing to 0..0 when there are no bars. Counts
    // of 3 and 7 give 0..7, which applyNiceNumbers may then widen to round tick values.
    y->setRange(0, std::max(1, enCok));
    y->setLabelFormat(QStringLiteral("%d"));
    y->applyNiceNumbers();
    chart->addAxis(y, Qt::AlignLeft);
    seri->attachAxis(y);
    // The view hands the replaced chart back to its caller, so the old pointer is taken first and
    // deleted only after the new chart is in place. Without the delete each search would leak a
    // chart.
    QChart* eski = m_view->chart();
    m_view->setChart(chart);
    delete eski;
  }
  QList<QPair<QString, int>> Cubuklar_;

private:
  QChartView* m_view = nullptr;
};

namespace {

// Expects the staff table under the alias P. A null part becomes an empty string, since one null
// would otherwise make the whole name null: a null title with the names "A" and "B" gives " A B",
// trimmed to "A B". A line with no doctor gets an empty name.
const char* const kDoktorAdi =
    "trim(coalesce(P.UNVAN, '') || ' ' || coalesce(P.ADISOYADI, '') || ' ' || coalesce(P.SOYADI, ''))";

}  // namespace

// Binds the report's two data sets to the form's query members by pointer, so it must not be used
// after those queries are gone.
struct TFormRadyolojiArasG::TVeri {
  TKorReportDBDataSet Radyoloji, Grafik;
  explicit TVeri(TFormRadyolojiArasG* f)
      : Radyoloji(QStringLiteral("Radyoloji"), &f->QRadyoloji), Grafik(QStringLiteral("Grafik Bilgileri"), &f->QGrafik)
  {
  }
};

// The inner joins keep only lines whose service belongs to a group with GRUP = 2 and which have an
// admission and a patient record. The staff join is a left join, so lines without a doctor stay in
// the list. The aliases A, K, HK and P are part of the contract: the conditions and ordering built
// in ActionBulExecute refer to them.
QString TFormRadyolojiArasG::ListeSql()
{
  return QStringLiteral(
             "select HK.KIMLIK_REF as KIMLIKREF, A.REF, coalesce(K.ADI, '') || ' ' || coalesce(K.SOYADI, '') as ADSOY,\n"
             "  A.ISLEMTRH, A.HSTKABUL_REF, A.HIZMET_ACK, A.DOKTOR_REF, %1 as DOKTOR_ADI, A.ACK,\n"
             "  HK.TRH as HST_TRH, HK.SAAT as HST_SAAT, A.LAB_DURUM, A.DETAY2\n"
             "from TBL_ALINAN_HIZMET A\n"
             "join TBL_HIZMET H on H.REF = A.HIZMET_REF\n"
             "join TBL_HIZMET_GRUP G on G.REF = H.HIZMET_GRUP_REF and G.GRUP = 2\n"
             "join TBL_HSTKABUL HK on HK.REF = A.HSTKABUL_REF\n"
             "join TBL_KIMLIK K on K.REF = HK.KIMLIK_REF\n"
             "left join TBL_PERSONEL P on P.REF = A.DOKTOR_REF")
      .arg(QLatin1String(kDoktorAdi));
}

TFormRadyolojiArasG::TFormRadyolojiArasG(QWidget* parent) : TFormQueryG(parent)
{
  setObjectName(QStringLiteral("FormRadyolojiArasG"));
  setWindowTitle(QStringLiteral("Radyoloji Araştırma Formu"));
  m_veri = new TVeri(this);
  QueryG.SQL = ListeSql();
  QueryG.ReadOnly = true;
  TableName = QStringLiteral("TBL_ALINAN_HIZMET");
  BaslangicSartlari = QStringLiteral("1 = 1");
  AutoOpenOnShow = false;
  const TAramaEylemleri eylemler = AramaListesiKur(
      this, [this] { ActionBulExecute(); }, [this] { ActionTemizleExecute(); }, [this] { ActionYazdirExecute(); });
  ActionBul = eylemler.Bul;
  ActionTemizle = eylemler.Temizle;
  ActionYazdir = eylemler.Yazdir;
  ActionKapat = eylemler.Kapat;
  // Without a data module the queries get no connection, and DoktorlariDoldur() stops after adding
  // the blank item.
  TKorConnection* cnn = Dm() ? &Dm()->AppConnection : nullptr;
  QGrafik.Connection = cnn;
  QRadyoloji.Connection = cnn;
  QGrafik.ReadOnly = true;
  QRadyoloji.ReadOnly = true;
  frxRadyoloji.Name = QStringLiteral("frxRadyoloji");
  frxRadyoloji.AddDataSet(&m_veri->Radyoloji);
  frxRadyoloji.AddDataSet(&m_veri->Grafik);
  TKorRM::LoadBuiltInDesign(501, frxRadyoloji);

  QGridLayout* l = eylemler.Izgara;
  auto etiket = [this](const char* t) { return new QLabel(QString::fromUtf8(t), PanelFilter); };
  EditAdi = eylemler.Adi;
  EditSoyadi = eylemler.Soyadi;
  EditDosyaNo = FiltreKutusu(PanelFilter, "EditDosyaNo", false);
  EditProtokolNo = FiltreKutusu(PanelFilter, "EditProtokolNo", false);
  EditHizmet = FiltreKutusu(PanelFilter, "EditHizmet", true);
  EditAck = FiltreKutusu(PanelFilter, "EditAck", false);
  EditDurum = DurumSecimi(PanelFilter);
  EditBasTrh = KorTarihKutusuYeni(PanelFilter, QStringLiteral("EditBasTrh"), QDate(), true);
  EditBitTrh = KorTarihKutusuYeni(PanelFilter, QStringLiteral("EditBitTrh"), QDate(), true);
  EditDoktor = new QComboBox(PanelFilter);
  EditDoktor->setObjectName(QStringLiteral("EditDoktor"));
  EditDoktor->setMinimumWidth(180);
  l->addWidget(etiket("Dosya No :"), 2, 0);
  l->addWidget(EditDosyaNo, 2, 1);
  l->addWidget(etiket("Protokol No :"), 0, 2);
  l->addWidget(EditProtokolNo, 0, 3);
  l->addWidget(etiket("Durum"), 1, 2);
  l->addWidget(EditDurum, 1, 3);
  l->addWidget(etiket("Doktor :"), 2, 2);
  l->addWidget(EditDoktor, 2, 3);
  l->addWidget(etiket("Baş.Tarihi :"), 0, 4);
  l->addWidget(EditBasTrh, 0, 5);
  l->addWidget(etiket("Bit.Tarihi :"), 1, 4);
  l->addWidget(EditBitTrh, 1, 5);
  l->addWidget(etiket("Hizmet Açıklaması :"), 2, 4);
  l->addWidget(EditHizmet, 2, 5);
  l->addWidget(etiket("Açıklama :"), 3, 4);
  l->addWidget(EditAck, 3, 5);
  AramaDugmeleri(this, eylemler, 6, 4);
  for (int c : {1, 3, 5})
    l->setColumnStretch(c, 1);
  PanelFilter->show();

  // The grid and the chart on two pages.
  PageControl1 = new QTabWidget(DBGrid->parentWidget());
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  // The tab widget takes over the grid's place in the layout. replaceWidget returns the layout
  // item of the replaced widget, which now belongs to the caller, or null when the grid was not
  // found; deleting null does nothing. The grid itself survives and becomes the first page below.
  if (QLayout* gl = DBGrid->parentWidget()->layout())
    delete gl->replaceWidget(DBGrid, PageControl1);
  PageControl1->addTab(DBGrid, QStringLiteral("Bulunan Hastalar"));
  TabSheetGrafik = new QWidget;
  TabSheetGrafik->setObjectName(QStringLiteral("TabSheetGrafik"));
  auto* gv = new QVBoxLayout(TabSheetGrafik);
  m_grafik = new TRadyolojiGrafik(TabSheetGrafik);
  gv->addWidget(m_grafik);
  PageControl1->addTab(TabSheetGrafik, QStringLiteral("Grafik"));
  PageControl1->setCurrentIndex(0);

  ListeCizimi(this, {{QStringLiteral("ISLEMTRH"), QStringLiteral("HST_TRH")}, {}, {}, {}});
  YalnizSutunlar(this, {{"KIMLIKREF", "Dos.No", 70},
                        {"ADSOY", "Hasta Adı Soyadı", 180},
                        {"ISLEMTRH", "İşlem Tarih", 120},
                        {"HSTKABUL_REF", "Pro.No", 70},
                        {"HIZMET_ACK", "Hizmet Adı", 200},
                        {"DOKTOR_ADI", "Doktor Adı", 170},
                        {"ACK", "Açıklama", 160},
                        {"HST_TRH", "Pro.Tarihi", 90},
                        {"REF", ""},
                        {"DOKTOR_REF", ""},
                        {"HST_SAAT", ""},
                        {"LAB_DURUM", ""},
                        {"DETAY2", ""}});
  Grupla(QString(), {});
  resize(1100, 680);
}

// The queries are closed while the report data sets still exist, and the data sets are deleted
// while the query members they point to are still alive.
TFormRadyolojiArasG::~TFormRadyolojiArasG()
{
  QueryG.Close();
  QGrafik.Close();
  QRadyoloji.Close();
  delete m_veri;
}

void TFormRadyolojiArasG::showEvent(QShowEvent* e)
{
  TFormQueryG::showEvent(e);
  // A later show, for example after the window was hidden, keeps the entered filters and the found
  // lines.
  if (m_gosterildi)
    return;
  m_gosterildi = true;
  ActionTemizleExecute();
}

// Item 0 is blank with no value and is added before any database work, so index 0 exists even when
// the connection is missing or the query fails. The other items carry the staff REF as their data,
// which the search uses as its parameter.
void TFormRadyolojiArasG::DoktorlariDoldur()
{
  EditDoktor->clear();
  EditDoktor->addItem(QString(), QVariant());
  if (!Dm())
    return;
  try {
    TKorQuery q;
    q.Connection = &Dm()->AppConnection;
    q.SQL = QStringLiteral("select REF, trim(coalesce(UNVAN, '') || ' ' || coalesce(ADISOYADI, '') || ' ' || "
                           "coalesce(SOYADI, '')) as ADI from TBL_PERSONEL where TIP = 0 and BOLUMLER like :BOLUM "
                           "order by ADISOYADI");
    // The pattern becomes "%04%", so the code is found at any position in BOLUMLER.
    q.SetParam(QStringLiteral("BOLUM"), QStringLiteral("%") + QLatin1String(kRadyolojiBolumu) + QStringLiteral("%"));
    q.Open();
    for (int i = 0; i < q.RecordCount(); ++i)
      EditDoktor->addItem(q.ValueAt(i, 1).toString(), q.ValueAt(i, 0));
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// Collects conditions in two lists: f.Sartlar for the list alone and tarih for both the list and
// the chart. f.Metin gathers the same filters as words for the print.
void TFormRadyolojiArasG::ActionBulExecute()
{
  // A failed date check leaves the previous list, parameters and chart untouched.
  if (!KorTarihlerYerinde(this))
    return;
  QueryG.Params.clear();
  // The chart query is closed before anything can fail, so if the list query throws, it stays
  // inactive and the chart is drawn empty rather than with the bars of an earlier search.
  QGrafik.Close();
  QGrafik.Params.clear();
  TFiltre f(QueryG.Params);
  QStringList tarih;
  f.Metinle(EditAdi, QStringLiteral("K.ADI"), QStringLiteral("RA_ADI"), QStringLiteral("Adı"), false);
  f.Metinle(EditSoyadi, QStringLiteral("K.SOYADI"), QStringLiteral("RA_SOYADI"), QStringLiteral("Soyadı"), false);
  f.Sayiyla(EditDosyaNo, QStringLiteral("K.REF"), QStringLiteral("RA_DOSYA"), QStringLiteral("Dosya No"));
  f.Sayiyla(EditProtokolNo, QStringLiteral("HK.REF"), QStringLiteral("RA_PROTOKOL"), QStringLiteral("Protokol No"));
  // A line is waiting while DETAY1 is null or empty. The null test is needed because the length of
  // null is null and no comparison with it holds. The remaining choice adds no condition.
  if (EditDurum->currentIndex() == DurumBekleyen) {
    f.Sartlar << QStringLiteral("(A.DETAY1 is null or length(A.DETAY1) = 0)");
    f.Metin << QStringLiteral("Durum: Bekleyen");
  } else if (EditDurum->currentIndex() == DurumArsiv) {
    f.Sartlar << QStringLiteral("length(A.DETAY1) > 0");
    f.Metin << QStringLiteral("Durum: Arşivlenmiş");
  }
  f.Metinle(EditHizmet, QStringLiteral("A.HIZMET_ACK"), QStringLiteral("RA_HIZMET"), QStringLiteral("Hizmet"), true);
  f.Metinle(EditAck, QStringLiteral("A.ACK"), QStringLiteral("RA_ACK"), QStringLiteral("Açıklama"), true);
  // Index 0 is the blank item and -1 means no selection; neither filters by doctor.
  if (EditDoktor->currentIndex() > 0) {
    f.Sartlar << QStringLiteral("A.DOKTOR_REF = :RA_DOKTOR");
    QueryG.SetParam(QStringLiteral("RA_DOKTOR"), EditDoktor->currentData());
    f.Metin << QStringLiteral("Doktor: ") + EditDoktor->currentText();
  }
  // Each date is set under the same parameter name in both queries, because the condition text in
  // tarih goes into both SQL statements.
  if (TarihVar(EditBasTrh)) {
    tarih << QStringLiteral("A.ISLEMTRH >= :RA_BAS");
    QueryG.SetParam(QStringLiteral("RA_BAS"), EditBasTrh->date().startOfDay());
    QGrafik.SetParam(QStringLiteral("RA_BAS"), EditBasTrh->date().startOfDay());
    f.Metin << QStringLiteral("Baş.Tarihi: ") + EditBasTrh->date().toString(QStringLiteral("dd.MM.yyyy"));
  }
  // The whole last day counts: lines before the next day's start.
  if (TarihVar(EditBitTrh)) {
    // The strict comparison with the next midnight keeps lines that have a time of day: an end
    // date of 31 March gives times before 1 April 00:00, so 31 March 23:59 is included.
    tarih << QStringLiteral("A.ISLEMTRH < :RA_BIT");
    QueryG.SetParam(QStringLiteral("RA_BIT"), EditBitTrh->date().addDays(1).startOfDay());
    QGrafik.SetParam(QStringLiteral("RA_BIT"), EditBitTrh->date().addDays(1).startOfDay());
    f.Metin << QStringLiteral("Bit.Tarihi: ") + EditBitTrh->date().toString(QStringLiteral("dd.MM.yyyy"));
  }
  EkSartlar = (f.Sartlar + tarih).join(QStringLiteral(" and "));
  // REF comes last to give lines with the same patient name and time a fixed order.
  Siralama = QStringLiteral("ADSOY, A.ISLEMTRH, A.REF");
  if (!f.Metin.isEmpty())
    FiltreMetni = f.Metin.join(QStringLiteral("  "));
  // Grouping by DOKTOR_REF counts two doctors with the same name separately; the name columns are
  // grouped only because the selected name is built from them. Lines without a doctor are not
  // counted. "order by 2" sorts by the name, the second column.
  QGrafik.SQL = QStringLiteral(
                    "select A.DOKTOR_REF, %1 as DOKTOR_ADI, count(*) as ADET from TBL_ALINAN_HIZMET A\n"
                    "left join TBL_PERSONEL P on P.REF = A.DOKTOR_REF\n"
                    "where A.HIZMET_SINIF = 2 and A.DOKTOR_REF is not null%2\n"
                    "group by A.DOKTOR_REF, P.UNVAN, P.ADISOYADI, P.SOYADI order by 2")
                    .arg(QLatin1String(kDoktorAdi),
                         tarih.isEmpty() ? QString() : QStringLiteral(" and ") + tarih.join(QStringLiteral(" and ")));
  try {
    KapatAc(true);
    QGrafik.Open();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
  QList<QPair<QString, int>> cubuklar;
  // Column indexes start at 0, so 1 is the doctor's name and 2 the count.
  if (QGrafik.Active())
    for (int i = 0; i < QGrafik.RecordCount(); ++i)
      cubuklar << qMakePair(QGrafik.ValueAt(i, 1).toString(), QGrafik.ValueAt(i, 2).toInt());
  m_grafik->Doldur(cubuklar);
}

QList<QPair<QString, int>> TFormRadyolojiArasG::GrafikCubuklari() const { return m_grafik->Cubuklar_; }

// Empties the list and every filter, and reloads the doctors so that staff changes appear without
// reopening the form. The doctor list is filled before its index is set to the blank item.
void TFormRadyolojiArasG::ActionTemizleExecute()
{
  FiltreMetni.clear();
  QueryG.Close();
  DoktorlariDoldur();
  for (QLineEdit* e : {EditAdi, EditSoyadi, EditDosyaNo, EditProtokolNo, EditHizmet, EditAck})
    e->clear();
  // QDateEdit ignores an invalid date, so the field is reset to its minimum date instead.
  EditBasTrh->setDate(EditBasTrh->minimumDate());
  EditBitTrh->setDate(EditBitTrh->minimumDate());
  EditDurum->setCurrentIndex(DurumHepsi);
  EditDoktor->setCurrentIndex(0);
}

// The report reads its rows through QRadyoloji, a second query with the SQL and parameters of the
// list, so preparing it does not run on the grid's own query. The rows are read again at this
// point and can differ from those on screen if the data has changed since the search.
void TFormRadyolojiArasG::ActionYazdirExecute()
{
  if (!QueryG.Active() || QueryG.IsEmpty())
    return;
  QRadyoloji.Close();
  QRadyoloji.SQL = QueryG.SQL;
  QRadyoloji.Params = QueryG.Params;
  // The design is chosen before the queries are opened, so any result other than 1 ends the print
  // without reading data.
  if (RaporTasarimSec(frxRadyoloji, 501) != 1)
    return;
  try {
    QRadyoloji.Open();
    // The chart query is normally still open from the search; it is opened here when that attempt
    // had failed.
    if (!QGrafik.Active())
      QGrafik.Open();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return;
  }
  // The variable must be set before PrepareReport, which builds the pages from the values present
  // at that time.
  frxRadyoloji.Variables.insert(QStringLiteral("FILTRE"), FiltreMetni);
  if (!frxRadyoloji.PrepareReport()) {
    Prompter().Error(frxRadyoloji.ErrorText(), QStringLiteral("Hata"));
  } else {
    RaporOnizleyici()(frxRadyoloji, this);
  }
  QRadyoloji.Close();
}
