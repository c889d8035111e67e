/*
 * Shows admissions beside their service rows and a log, and carries registrations and follow-ups
 * between the database and MEDULA. The filter panel feeds ProtokolListeSorgusu, whose condition
 * KapatAc wraps into the paged list query; moving to a row loads its services through
 * AlinanHizmetYukle. The batches over the list make one selected row current at a time, pass it to
 * a single-row method and go on while IslemYapiliyor is set. IlkYukleme holds back the service
 * rows while code moves the list. Izgaralar has to run before Araclar and AltBilgi, which use the
 * grids and labels it creates.
 */
#include "Medula3G.h"
#include "KorGridHeader.h"

#include "AdminWidgets.h"
#include "AnaMenuF.h"
#include "CurrentParam.h"
#include "DM.h"
#include "HizmetKayitSonuc.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorSigar.h"
#include "KorSaltOkunur.h"
#include "KorText.h"
#include "MedulaAktarim.h"
#include "Medula3Islem.h"
#include "Medula3Kayit.h"
#include "MedulaSecurity.h"
#include "MedulaSonuc.h"
#include "QueryF.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "SoapClient.h"
#include "SoapLog.h"
#include "SoapXml.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"
#include "hastaKabulIslemleriWS.h"
#include "hizmetKayitIslemleriWS.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTextStream>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

TIBROVA_REGISTER_SCREEN(TFormMedula3G)

namespace {

const QString kMedula3GLogTuru = QStringLiteral("MEDULA_LOG");
// What this screen hands the screens it opens by name.
const TSeamProperty<int> kZiyaretHastaKabulRef{"TFormMedula3G", "TFormHastaM3F", "HastaKabulRef"};
const TSeamPage kZiyaretIslemAyrintisi{"TFormMedula3G", "TFormHastaM3F", "TabSheetMedulaAyrinti"};
const TSeamProperty<int> kTakipHastaKabulRef{"TFormMedula3G", "TFormTakipDuzeltF", "HastaKabulRef"};
const TSeamChild<QComboBox> kIcmalRaporTur{"TFormMedula3G", "TFormProtokolR", "EditRaporTur"};
const TSeamChild<QComboBox> kIcmalTakipDurum{"TFormMedula3G", "TFormProtokolR", "EditTakipDurum"};
const TSeamChild<QDateEdit> kIcmalIlkFaturaTrh{"TFormMedula3G", "TFormProtokolR", "EditIlkFaturaTrh"};
const TSeamChild<QDateEdit> kIcmalSonFaturaTrh{"TFormMedula3G", "TFormProtokolR", "EditSonFaturaTrh"};
const TSeamChild<QDateEdit> kIcmalIlkProtokolTrh{"TFormMedula3G", "TFormProtokolR", "EditIlkProtokolTrh"};
const TSeamChild<QDateEdit> kIcmalSonProtokolTrh{"TFormMedula3G", "TFormProtokolR", "EditSonProtokolTrh"};
// Caps the list and its footer alike: KapatAc uses it as the row limit and again inside TotalsSql.
constexpr int kSatirSiniri = 15000;

// The protocols are picked first (conditions, order and limit on TBL_HSTKABUL with the
// tables the conditions name); their other columns and the two counts come for those rows.
const char* const kJoins =
    "\n  left outer join TBL_KIMLIK on TBL_KIMLIK.REF = TBL_HSTKABUL.KIMLIK_REF"
    "\n  left outer join TBL_SOSYAL_GUVENCE on TBL_SOSYAL_GUVENCE.REF = TBL_HSTKABUL.SOS_GUV_REF"
    "\n  left outer join TBL_BOLUM on TBL_BOLUM.REF = TBL_HSTKABUL.BOLUM_REF"
    "\n  left outer join TBL_PERSONEL on TBL_PERSONEL.REF = TBL_HSTKABUL.DOKTOR_REF";

// The picked protocols come in at %1 as a subquery that is itself named TBL_HSTKABUL, so the joins
// at %2 and the column names work on it just as they do on the table. The joins therefore stand
// twice in the final statement: inside to serve the conditions, outside to deliver the columns.
const char* const kSelect =
    "select TBL_HSTKABUL.*,"
    "\n  TBL_KIMLIK.ADI, TBL_KIMLIK.SOYADI, TBL_KIMLIK.ADI || ' ' || TBL_KIMLIK.SOYADI as KIMLIK_ADSOY,"
    "\n  TBL_KIMLIK.CEPTEL, TBL_KIMLIK.EVTEL, TBL_KIMLIK.ISTEL, TBL_KIMLIK.EVADR1, TBL_KIMLIK.EVADR2,"
    "\n  TBL_SOSYAL_GUVENCE.ACK, TBL_SOSYAL_GUVENCE.MEDULA_KOD,"
    "\n  TBL_BOLUM.ACK as BOLUM_ADI, TBL_BOLUM.MEDULA_BRANS_KODU,"
    "\n  trim(concat_ws(' ', TBL_PERSONEL.ADISOYADI, TBL_PERSONEL.SOYADI)) as PERSONEL_ADSOY, TBL_PERSONEL.SICILNO as PERSONEL_TESCIL,"
    "\n  (select count(*) from TBL_ALINAN_HIZMET A where A.HSTKABUL_REF = TBL_HSTKABUL.REF) as HIZMET_SAYISI,"
    "\n  (select count(*) from TBL_TANILAR T where T.HSTKABUL_REF = TBL_HSTKABUL.REF) as TANI_SAYISI"
    "\nfrom (%1\n) TBL_HSTKABUL%2";

// KapatAc repeats these three columns as its page keys. The two have to be changed together, or
// the pages would no longer follow the sort order.
const char* const kSiralama = "TBL_HSTKABUL.MEDULA_BASVURU_NO, TBL_HSTKABUL.MEDULA_TAKIP_NO, TBL_HSTKABUL.REF";

// Columns of the protocol list in display order, with caption and width. THucreBoyaci recognises
// codes, dates and the amount by column name, so a column renamed in the query loses both its
// caption here and its format there.
const TSutun kGorunen[] = {
    {"MEDULA_AKTARIM", "Aktarım Durumu", 125},
    {"REF", "Protokol No", 85},
    {"KIMLIK_ADSOY", "Hasta Adı", 150},
    {"TRH", "Tarih", 80},
    {"KAPATMA_TRH", "Tab.Tarihi", 80},
    {"ACK", "Sos.Güvence", 100},
    {"MEDULA_BASVURU_NO", "Başvuru No", 90},
    {"MEDULA_TAKIP_NO", "Takip No", 85},
    {"MEDULA_ODEME_MESAJ", "Ödeme Hata Mesajı", 160},
    {"BOLUM_ADI", "Klinik Adı", 120},
    {"PERSONEL_ADSOY", "Doktor Adı", 120},
    {"ICD_KODLARI", "ICD Kodları", 90},
    {"MEDULA_BRANS_KODU", "Branş Kodu", 70},
    {"MEDULA_ODEME_TUTAR", "Ödeme Tutarı", 85},
    {"MEDULA_FATURA_TRH", "Fat.Trh.", 80},
    {"MEDULA_FATURA_NO", "Fat.No.", 80},
    {"MEDULA_FATURA_TESLIM_NO", "Teslim No", 80},
    {"MEDULA_CALISMA_DURUMU", "Emekli?", 80},
    {"MEDULA_TEDAVI_TURU", "Tedavi Türü", 80},
    {"HIZMET_SAYISI", "Hiz.Say.", 55},
    {"TANI_SAYISI", "Tanı Say.", 55},
};

const TSutun kHizmetGorunen[] = {{"HIZMET_SINIF", "Sınıf", 85},
                                 {"HIZMET_KODU", "Hiz.Kodu", 70},
                                 {"HIZMET_ACK", "Hizmet Adı", 170},
                                 {"MEDULA_DURUM", "Gnd.Durum", 110},
                                 {"MEDULA_MESAJ", "Medula Mesaj", 160}};

// A null gives an empty text, and a code missing from the list is shown as its number, so a value
// not known here stays visible in the grid.
QString Metin(std::initializer_list<std::pair<int, const char*>> l, const QVariant& v)
{
  if (v.isNull())
    return {};
  for (const auto& [k, t] : l)
    if (k == v.toInt())
      return QString::fromUtf8(t);
  return v.toString();
}

QString AktarimMetni(const QVariant& v)
{
  return Metin({{0, "Hiç aktarılmamış"}, {1, "Aktarılmış"}, {2, "Hatalı"}, {3, "Faturalanmış"}, {9, "Faturalanmayacak"}}, v);
}


// Handles the same five columns as KodAlani. A column added there needs a branch here too, since
// the empty text returned at the end would otherwise be drawn in place of its value.
QString KodMetni(const QString& alan, const QVariant& v)
{
  if (alan == QLatin1String("MEDULA_AKTARIM"))
    return AktarimMetni(v);
  if (alan == QLatin1String("MEDULA_CALISMA_DURUMU"))
    return Metin({{1, "Çalışan"}, {2, "Emekli"}, {3, "SSK Kurum Personeli"}, {4, "Diğer"}}, v);
  if (alan == QLatin1String("MEDULA_TEDAVI_TURU"))
    return Metin({{1, "Ayaktan"}, {2, "Yatarak"}, {3, "Günübirlik"}}, v);
  if (alan == QLatin1String("HIZMET_SINIF"))
    return Metin({{0, "Poliklinik"}, {1, "Laboratuvar"}, {2, "Radyoloji"}, {4, "Acil Ünitesi"}, {5, "Diş Ünitesi"}, {8, "Hasta Yatış"}, {9, "Ameliyat"}, {10, "İlaç"}, {11, "Sarf Malzemesi"}, {12, "Kan Bilgisi"}, {13, "Konsültasyon"}, {19, "Diğer"}},
                 v);
  if (alan == QLatin1String("MEDULA_DURUM")) {
    // The text stands in MedulaDurumlari() at the index of its code. An index outside the list and
    // a state without a text both give an empty string, and the number is shown instead.
    const QString t = v.isNull() ? QString() : MedulaDurumlari().value(v.toInt());
    return t.isEmpty() && !v.isNull() ? v.toString() : t;
  }
  return {};
}

bool KodAlani(const QString& alan)
{
  static const QStringList k{"MEDULA_AKTARIM", "MEDULA_CALISMA_DURUMU", "MEDULA_TEDAVI_TURU", "HIZMET_SINIF", "MEDULA_DURUM"};
  return k.contains(alan);
}

// Recognises date columns by name alone, in capitals, which the delegate ensures before it asks.
bool TarihAlani(const QString& alan)
{
  return alan == QLatin1String("TRH") || alan.endsWith(QLatin1String("_TRH"));
}

// Built once and shared by the grid cells and the footer, so amounts carry the same Turkish
// separators in both.
const QLocale& Tr()
{
  static const QLocale l(QLocale::Turkish, QLocale::Turkey);
  return l;
}

// The cells of both grids: codes in words, dates as days, the amount with two decimals; the
// protocol rows in their colours.
class THucreBoyaci : public QStyledItemDelegate {
public:
  // The view becomes the delegate's parent and deletes it, which matters because setItemDelegate
  // takes no ownership. An empty dataRow means that view rows and dataset rows are the same, and
  // an empty renk leaves the rows uncoloured; the service grid uses both.
  THucreBoyaci(QTableView* v, TKorDataSet* ds, std::function<int(int)> dataRow, std::function<QColor(int)> renk)
      : QStyledItemDelegate(v), m_ds(ds), m_dataRow(std::move(dataRow)), m_renk(std::move(renk))
  {
  }

protected:
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
  {
    QStyledItemDelegate::initStyleOption(o, i);
    // The view's row is translated into the dataset's before a value is read. A negative row, a
    // closed dataset or a column past the last field keeps what the base class has set.
    const int row = m_dataRow ? m_dataRow(i.row()) : i.row();
    if (row < 0 || !m_ds->Active() || i.column() >= m_ds->FieldCount())
      return;
    const QString alan = m_ds->FieldDef(i.column()).Name.toUpper();
    const QVariant v = m_ds->ValueAt(row, i.column());
    if (KodAlani(alan)) {
      o->text = KodMetni(alan, v);
      o->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (alan == QLatin1String("MEDULA_ODEME_TUTAR")) {
      o->text = v.isNull() ? QString() : Tr().toString(v.toDouble(), 'f', 2);
      o->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    } else if (TarihAlani(alan) && !v.isNull())
      o->text = v.toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
    if (m_renk) {
      const QColor c = m_renk(row);
      // A selected row keeps the selection colour; with the state colour painted over it, it could
      // not be told from its neighbours.
      if (c.isValid() && !(o->state & QStyle::State_Selected))
        o->backgroundBrush = c;
    }
  }

private:
  TKorDataSet* m_ds;
  std::function<int(int)> m_dataRow;
  std::function<QColor(int)> m_renk;
};

// Ten digits with zeros in front, so that the log lines align: 1234 becomes 0000001234.
QString On(int ref)
{
  return QStringLiteral("%1").arg(ref, 10, 10, QLatin1Char('0'));
}

// The first day of the month six months back, so that the search starts at a full month:
// throughout August this is the first of February.
QDate IlkProtokolTarihiVarsayilan()
{
  const QDate d = QDate::currentDate().addMonths(-6);
  return QDate(d.year(), d.month(), 1);
}

QString GunMetni(QDate d)
{
  return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// Shift+Del empties a date box.
class TTarihSilici : public QObject {
public:
  using QObject::QObject;

protected:
  // Shift+Del is consumed here, so the line edit does not also treat it as its own cut command.
  // Other events go on unchanged.
  bool eventFilter(QObject* o, QEvent* e) override
  {
    if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ShiftModifier)) {
        if (auto* l = qobject_cast<QLineEdit*>(o))
          l->clear();
        return true;
      }
    }
    return QObject::eventFilter(o, e);
  }
};

}  // namespace

// The base's query and actions are prepared first, then the grids, the filter, the actions and the
// footer are built. The SOAP capture comes last, as its callback reads ActionXmlGoster and
// MemoLog. Registration, admission and invoicing have a client each.
TFormMedula3G::TFormMedula3G(QWidget* parent)
    : TFormQueryG(parent), HTTPRIOHizmetKayit(std::make_unique<Soap::TSoapClient>()),
      HTTPRIOHastaKabul(std::make_unique<Soap::TSoapClient>()), HTTPRIOFatura(std::make_unique<Soap::TSoapClient>())
{
  setObjectName(QStringLiteral("FormMedula3G"));
  setWindowTitle(QStringLiteral("Medula 3 İşlemleri"));
  resize(1240, 760);
  TableName = QStringLiteral("TBL_HSTKABUL");
  if (Dm()) {
    Dm()->QueryEsitle(Dm()->HstKabul, QueryG);
    ParametreYukle(Dm()->AppConnection, CurrentParam);
  }
  // Stands in until the first search, when KapatAc puts its paged statement in place.
  QueryG.SQL = QStringLiteral("select TBL_HSTKABUL.* from TBL_HSTKABUL");
  AutoOpenOnShow = false;
  for (const TSutun& s : kGorunen)
    QueryGSrc->SetCaption(QLatin1String(s.Alan), QString::fromUtf8(s.Baslik));

  // Protocols come from the provision; they are neither added, deleted nor picked here.
  for (QAction* a : {ActionKayitEkle, ActionKayitSil}) {
    a->setEnabled(false);
    a->setVisible(false);
  }
  ActionKayitSec->setEnabled(false);
  ActionKayitKopyala->setVisible(false);
  ActionKayitKopyala->setEnabled(false);
  ActionKayitIptal->setVisible(false);
  ActionKayitIptal->setEnabled(false);

  // Inside the batch that waits: its screen's events go on, a stop cuts the wait short.
  BekleFn = [this](int ms) { TFormOrj::Bekle(ms, [this] { return !IslemYapiliyor; }); };
  // Fixed when the screen is created: ActionTakipKontrolExecute looks here for takipler.txt, even
  // if the process changes its directory later.
  CalismaKlasoru = QDir::currentPath();

  Izgaralar();
  FiltrePaneli();
  Araclar();
  AltBilgi();

  // The edit screen of a protocol.
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormMedulaF"), this));
  // The screen is kept as FormF when it is a TFormQueryF, and w gives up ownership. Otherwise w
  // deletes the widget at the end of the constructor, and the change action is switched off below.
  if (auto* f = qobject_cast<TFormQueryF*>(w.get())) {
    f->hide();
    FormF = f;
    w.release();
  }
  if (!FormF)
    ActionKayitDegistir->setEnabled(false);

  const auto dataRow = [this](int r) { return DataRow(r); };
  // DataRow maps a grid row to a dataset row, so that the texts and the colour belong to the same
  // protocol.
  DBGrid->setItemDelegate(new THucreBoyaci(DBGrid, &QueryG, dataRow, [this](int r) { return SatirRengi(r); }));
  DBGrid->setWordWrap(false);
  KorSutunTasarimi(DBGrid, [this] { SutunTasarimi(); });
  // The footer follows the list's totals as they come and its rows as they are read.
  connect(QueryGSrc, &QAbstractItemModel::headerDataChanged, this, [this] { ToplamlariYaz(); });

  // Soap capture: always to the log, to the memo while the XML view is on.
  for (Soap::TSoapClient* c : {HTTPRIOHizmetKayit.get(), HTTPRIOHastaKabul.get(), HTTPRIOFatura.get()})
    Soap::AttachSoapLog(
        *c, kMedula3GLogTuru, Soap::TSoapLogStyle::Medula3Log(),
        [this](const QString& text) {
          if (ActionXmlGoster->isChecked())
            MemoLog->appendPlainText(text);
        },
        Soap::TSoapLogStyle::Medula3Memo());
}

TFormMedula3G::~TFormMedula3G()
{
  // The layout is saved while the service grid and its open query are still there; then the query
  // is closed.
  HizmetDuzeniKaydet();
  QAlinanHizmet.Close();
}

void TFormMedula3G::Izgaralar()
{
  // The protocols beside the service rows, the log under both.
  auto* pl = static_cast<QVBoxLayout*>(Panel1->layout());
  // DBGrid moves from the panel into the left part of a new splitter. The same widget stays in
  // use, so what the base has set on it remains.
  pl->removeWidget(DBGrid);
  auto* dikey = new QSplitter(Qt::Vertical, Panel1);
  dikey->setObjectName(QStringLiteral("Splitter1"));
  auto* yatay = new QSplitter(Qt::Horizontal, dikey);
  yatay->setObjectName(QStringLiteral("Splitter2"));
  auto* sol = new QWidget(yatay);
  auto* sl = new QVBoxLayout(sol);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->setSpacing(0);
  DBGrid->setParent(sol);
  sl->addWidget(DBGrid, 1);
  LabelProtokolAlt = new QLabel(sol);
  LabelProtokolAlt->setObjectName(QStringLiteral("LabelProtokolAlt"));
  sl->addWidget(LabelProtokolAlt);

  auto* sag = new QWidget(yatay);
  auto* rl = new QVBoxLayout(sag);
  rl->setContentsMargins(0, 0, 0, 0);
  rl->setSpacing(0);
  GridAlinanHizmet = new QTableView(sag);
  GridAlinanHizmet->setObjectName(QStringLiteral("GridAlinanHizmet"));
  // Without a data module there is no connection; AlinanHizmetYukle then returns before it would
  // open the query.
  QAlinanHizmet.Connection = Dm() ? &Dm()->AppConnection : nullptr;
  // This query is more than the grid's source: HizmetKaydiGonder passes it to the request
  // builders, so it has to hold the rows of the admission being sent.
  QAlinanHizmet.SQL = QString::fromLatin1(Medula3Kayit::AlinanHizmetSql);
  QAlinanHizmetSrc = new TKorDataModel(&QAlinanHizmet, this);
  QAlinanHizmetSrc->setObjectName(QStringLiteral("QAlinanHizmetSrc"));
  for (const TSutun& s : kHizmetGorunen)
    QAlinanHizmetSrc->SetCaption(QLatin1String(s.Alan), QString::fromUtf8(s.Baslik));
  // The model has to be set before selectionModel() is used below, because setModel installs a new
  // selection model and a connection to the former one would no longer report row changes.
  GridAlinanHizmet->setModel(QAlinanHizmetSrc);
  GridAlinanHizmet->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridAlinanHizmet->setSelectionBehavior(QAbstractItemView::SelectRows);
  GridAlinanHizmet->setSelectionMode(QAbstractItemView::ExtendedSelection);
  GridAlinanHizmet->verticalHeader()->hide();
  GridAlinanHizmet->horizontalHeader()->setStretchLastSection(true);
  GridAlinanHizmet->horizontalHeader()->setSectionsMovable(true);
  GridAlinanHizmet->setWordWrap(false);
  GridAlinanHizmet->setItemDelegate(new THucreBoyaci(GridAlinanHizmet, &QAlinanHizmet, {}, {}));
  GridAlinanHizmet->setContextMenuPolicy(Qt::CustomContextMenu);
  // The service rows' design and the user's stored layout over it, once: the header keeps them.
  KorSutunTasarimi(GridAlinanHizmet, [this] {
    GorunenSutunlar(GridAlinanHizmet, QAlinanHizmet, kHizmetGorunen);
    QSettings st;
    KorSutunDuzeniVer(GridAlinanHizmet->horizontalHeader(), st.value(HizmetDuzeniAnahtari()).toByteArray());
  });
  connect(QAlinanHizmetSrc, &QAbstractItemModel::modelReset, this, [this] { HizmetSutunlari(); });
  // Carries the grid's row over to the dataset's current record, from which
  // ActionDetayDegistirExecute and DurumGuncelle read the REF. The rows correspond directly here,
  // with no mapping between them.
  connect(GridAlinanHizmet->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& c) {
    if (c.isValid() && QAlinanHizmet.Active() && c.row() != QAlinanHizmet.RecNo())
      QAlinanHizmet.SetRecNo(c.row());
  });
  rl->addWidget(GridAlinanHizmet, 1);
  LabelHizmetAlt = new QLabel(sag);
  LabelHizmetAlt->setObjectName(QStringLiteral("LabelHizmetAlt"));
  rl->addWidget(LabelHizmetAlt);
  yatay->setStretchFactor(0, 3);
  yatay->setStretchFactor(1, 2);

  MemoLog = new QPlainTextEdit(dikey);
  MemoLog->setObjectName(QStringLiteral("MemoLog"));
  MemoLog->setReadOnly(true);
  MemoLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::Monospace);
  f.setPointSize(9);
  MemoLog->setFont(f);
  dikey->setStretchFactor(0, 3);
  dikey->setStretchFactor(1, 1);
  pl->addWidget(dikey, 1);

  // Moving in the list loads the focused protocol's rows, except while the list reopens.
  connect(DBGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex&) {
    // Code that walks the list sets IlkYukleme around LocateRef, so that a row passed on the way
    // does not cost a query for its services.
    if (IlkYukleme)
      return;
    AlinanHizmetYukle(CurrentRef());
  });
}

void TFormMedula3G::FiltrePaneli()
{
  auto* g = new QGridLayout(PanelFilter);
  g->setContentsMargins(6, 4, 6, 4);
  g->setHorizontalSpacing(6);
  g->setVerticalSpacing(3);
  auto* silici = new TTarihSilici(this);
  // The boxes made here receive the same callback, so a search started from one of them runs
  // through ActionYenileExecute with its date check.
  auto box = [this, g](const QString& caption, const char* name, int row, int col, int span = 1) {
    return FiltreKutusu(g, caption, name, row, col, span, [this] { ActionYenileExecute(); });
  };
  auto tarih = [&](const QString& caption, const char* name, int row, int col) {
    QLineEdit* e = box(caption, name, row, col);
    e->setPlaceholderText(QStringLiteral("gg.aa.yyyy"));
    e->setToolTip(QStringLiteral("Tarihi silmek için Shift+Del tuşunu kullanabilirsiniz"));
    e->installEventFilter(silici);
    return e;
  };
  auto* lk = new QLabel(QStringLiteral("Kayıt Türü"), PanelFilter);
  ComboKayitTuru = new QComboBox(PanelFilter);
  ComboKayitTuru->setObjectName(QStringLiteral("ComboKayitTuru"));
  // ProtokolListeSorgusu reads the number from the item's data, so the order in the box is free.
  // These are filter numbers and not MEDULA_AKTARIM codes: filter 2 selects state 1, and filter 4
  // selects state 3.
  const std::pair<int, const char*> turler[] = {{1, "Hizmet kaydı yapılmamış kayıtlar (Yeni)"},
                                                {2, "Faturalanacak kayıtlar (Kaydı yapılmış)"},
                                                {4, "Faturalanmış kayıtlar"},
                                                {5, "Provizon alınmamış kayıtlar"},
                                                {6, "Hatalı kayıtlar"},
                                                {9, "Faturalanmayacak Kayıtlar"},
                                                {0, "Tüm Kayıtlar"}};
  for (const auto& [v, t] : turler)
    ComboKayitTuru->addItem(QString::fromUtf8(t), v);
  lk->setBuddy(ComboKayitTuru);
  g->addWidget(lk, 0, 0);
  g->addWidget(ComboKayitTuru, 0, 1, 1, 3);

  EditIlkProtokol = box(QStringLiteral("İlk Prot. No"), "EditIlkProtokol", 1, 0);
  EditSonProtokol = box(QStringLiteral("Son Prot. No"), "EditSonProtokol", 1, 2);
  // The boxes take whole numbers up to the largest int. The validator is a child of its box and is
  // deleted with it.
  for (QLineEdit* e : {EditIlkProtokol, EditSonProtokol})
    e->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), e));
  EditIlkProtTrh = tarih(QStringLiteral("İlk Prot. Trh."), "EditIlkProtTrh", 0, 4);
  EditSonProtTrh = tarih(QStringLiteral("Son Prot. Trh."), "EditSonProtTrh", 1, 4);
  EditIlkTaburcuTrh = tarih(QStringLiteral("İlk Tbrcu Trh."), "EditIlkTaburcuTrh", 0, 6);
  EditSonTaburcuTrh = tarih(QStringLiteral("Son Tbrcu Trh."), "EditSonTaburcuTrh", 1, 6);
  EditIlkFaturaTrh = tarih(QStringLiteral("İlk Fat. Trh."), "EditIlkFaturaTrh", 0, 8);
  EditSonFaturaTrh = tarih(QStringLiteral("Son Fat. Trh."), "EditSonFaturaTrh", 1, 8);
  EditHastaAdi = box(QStringLiteral("Hasta Adı"), "EditHastaAdi", 2, 0, 3);
  EditHastaAdi->setToolTip(QStringLiteral("Hasta adı ve TC kimlik numarası girebilirsiniz"));
  BuyukHarfKutusu(EditHastaAdi);

  auto* ls = new QLabel(QStringLiteral("Servis"), PanelFilter);
  ComboServis = new QComboBox(PanelFilter);
  ComboServis->setObjectName(QStringLiteral("ComboServis"));
  // The value -1 stands for no restriction: ProtokolListeSorgusu adds a department condition for
  // other values.
  ComboServis->addItem(QStringLiteral("<Tamamı>"), -1);
  if (Dm()) {
    QSqlQuery q = Dm()->AppConnection.Exec(QStringLiteral("select REF, ACK from TBL_BOLUM order by ACK, REF"));
    while (q.next())
      ComboServis->addItem(q.value(1).toString(), q.value(0).toInt());
  }
  ls->setBuddy(ComboServis);
  g->addWidget(ls, 2, 4);
  g->addWidget(ComboServis, 2, 5);
  EditOzelKosul = box(QStringLiteral("Özel Koşul"), "EditOzelKosul", 2, 6, 3);

  ActionTemizle = NewAction(this, "ActionTemizle", QStringLiteral("Temizle (F4)"), QStringLiteral("Filtreleri temizle"),
                            QKeySequence(Qt::Key_F4));
  connect(ActionTemizle, &QAction::triggered, this, [this] { ActionTemizleExecute(); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ActionButton(ActionYenile, PanelFilter));
  buttons->addWidget(ActionButton(ActionTemizle, PanelFilter));
  g->addLayout(buttons, 0, 10, 2, 1);
  for (int c : {1, 3, 5, 7, 9})
    g->setColumnStretch(c, 1);

  // The creation defaults, which the engine use relies on.
  ComboKayitTuru->setCurrentIndex(ComboKayitTuru->findData(0));
  ComboServis->setCurrentIndex(0);
  EditIlkProtokol->setText(QStringLiteral("0"));
  EditSonProtokol->setText(QStringLiteral("999999999"));
  EditIlkProtTrh->setText(GunMetni(IlkProtokolTarihiVarsayilan()));
  // The activated signal comes from the user's choice and not from setCurrentIndex, so the
  // defaults set above do not start a search.
  connect(ComboKayitTuru, &QComboBox::activated, this, [this](int) { ActionYenileExecute(); });
  PanelFilter->show();
}

void TFormMedula3G::Araclar()
{
  auto act = [this](const char* name, const QString& caption, const QKeySequence& sc = {}) {
    QAction* a = NewAction(this, name, caption, caption, sc);
    return a;
  };
  ActionProtokolGoster = act("ActionProtokolGoster", QStringLiteral("Protokol"), QKeySequence(QStringLiteral("Ctrl+G")));
  ActionHizmetKaydiToplu = act("ActionHizmetKaydiToplu", QStringLiteral("Hizmet Kaydı (Tüm Kayıtlar)"));
  ActionHizmetKaydiTek = act("ActionHizmetKaydiTek", QStringLiteral("Hiz.Kaydı (Tek)"));
  ActionHizmetOku = act("ActionHizmetOku", QStringLiteral("Hizmet Kaydı Oku (Tek)"));
  ActionHizmetIptalTek = act("ActionHizmetIptalTek", QStringLiteral("Hizmet Kaydı İptal (Tek)"));
  ActionHizmetIptalToplu = act("ActionHizmetIptalToplu", QStringLiteral("Hizmet Kaydı İptal (Tüm Kayıtlar)"));
  ActionFaturaTutarOkuTek = act("ActionFaturaTutarOkuTek", QStringLiteral("Fatura Tutar Oku (Tek)"));
  ActionFaturaTutarOku = act("ActionFaturaTutarOku", QStringLiteral("Fatura Tutar Oku (Tüm Kayıtlar)"));
  ActionFaturaTutarOkuTekKisa = act("ActionFaturaTutarOkuTekKisa", QStringLiteral("Fat.Tut.Oku"));
  ActionFaturalandirTek = act("ActionFaturalandirTek", QStringLiteral("Faturalandır (Tek)"));
  ActionFaturalandir = act("ActionFaturalandir", QStringLiteral("Faturalandır (Tüm Kayıtlar)"));
  ActionFaturaOkuTek = act("ActionFaturaOkuTek", QStringLiteral("Fatura Bilgileri Okuma (Tek)"));
  ActionFaturaOkuToplu = act("ActionFaturaOkuToplu", QStringLiteral("Fatura Bilgileri Okuma (Tüm Kayıtlar)"));
  ActionFaturaIptalTek = act("ActionFaturaIptalTek", QStringLiteral("Faturalandırma İptali (Tek)"));
  ActionFaturaIptalToplu = act("ActionFaturaIptalToplu", QStringLiteral("Faturalandırma İptali (Tüm Kayıtlar)"));
  ActionTakipOku = act("ActionTakipOku", QStringLiteral("Takip Oku (T)"));
  ActionTakipYukle = act("ActionTakipYukle", QStringLiteral("Kayıp Takibi Sisteme Ekleme"));
  ActionTakipOkuToplu = act("ActionTakipOkuToplu", QStringLiteral("Takip Oku (Tüm Kayıtlar)"));
  ActionTakipSil = act("ActionTakipSil", QStringLiteral("Takip Silme"));
  ActionTakipGuncelle = act("ActionTakipGuncelle", QStringLiteral("Takip Güncelle"));
  ActionTakipKontrol = act("ActionTakipKontrol", QStringLiteral("Takip Kontrol"), QKeySequence(QStringLiteral("Ctrl+Alt+K")));
  ActionIcmalYazdir = act("ActionIcmalYazdir", QStringLiteral("İcmal Yazdır"));
  ActionDetayDegistir = act("ActionDetayDegistir", QStringLiteral("Değiştir"));
  ActionXmlGoster = act("ActionXmlGoster", QStringLiteral("XML Paketlerini görüntüle"));
  ActionXmlGoster->setCheckable(true);

  connect(ActionProtokolGoster, &QAction::triggered, this, [this] { ActionProtokolGosterExecute(); });
  // One handler serves the whole list and the single protocol; the sender passed in decides which
  // of the two is meant.
  connect(ActionHizmetKaydiToplu, &QAction::triggered, this, [this] { ActionHizmetKaydiTopluExecute(ActionHizmetKaydiToplu); });
  connect(ActionHizmetKaydiTek, &QAction::triggered, this, [this] { ActionHizmetKaydiTopluExecute(ActionHizmetKaydiTek); });
  connect(ActionTakipOku, &QAction::triggered, this, [this] { ActionTakipOkuExecute(ActionTakipOku); });
  for (QAction* a : {ActionFaturalandir, ActionFaturalandirTek, ActionFaturaTutarOku, ActionFaturaTutarOkuTek,
                     ActionFaturaTutarOkuTekKisa})
    connect(a, &QAction::triggered, this, [this, a] { ActionFaturalandirExecute(a); });
  connect(ActionFaturaOkuTek, &QAction::triggered, this, [this] { ActionFaturaOkuTekExecute(ActionFaturaOkuTek); });
  connect(ActionFaturaOkuToplu, &QAction::triggered, this, [this] { ActionFaturaOkuTopluExecute(); });
  connect(ActionFaturaIptalTek, &QAction::triggered, this, [this] { ActionFaturaIptalTekExecute(ActionFaturaIptalTek); });
  connect(ActionFaturaIptalToplu, &QAction::triggered, this, [this] { ActionFaturaIptalTopluExecute(); });
  // This value is the running flag of the invoice reading batch: 0 at rest, 1 while
  // ActionFaturaOkuTopluExecute works. The single reading tests it as well.
  ActionFaturaOkuToplu->setData(0);
  connect(ActionTakipYukle, &QAction::triggered, this, [this] { ActionTakipOkuExecute(ActionTakipYukle); });
  connect(ActionTakipOkuToplu, &QAction::triggered, this, [this] { ActionTakipOkuTopluExecute(); });
  connect(ActionTakipSil, &QAction::triggered, this, [this] { ActionTakipSilExecute(); });
  connect(ActionTakipGuncelle, &QAction::triggered, this, [this] { ActionTakipGuncelleExecute(); });
  connect(ActionTakipKontrol, &QAction::triggered, this, [this] { ActionTakipKontrolExecute(); });
  connect(ActionIcmalYazdir, &QAction::triggered, this, [this] { ActionIcmalYazdirExecute(); });
  connect(ActionDetayDegistir, &QAction::triggered, this, [this] { ActionDetayDegistirExecute(); });
  connect(GridAlinanHizmet, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { ActionDetayDegistirExecute(); });
  // A double click on a protocol shows its visit record, not the list's edit screen.
  disconnect(DBGrid, &QAbstractItemView::doubleClicked, this, nullptr);
  connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) {
    // The double click goes through the action, so it has no effect while the action is disabled
    // because the visit screen is not registered.
    if (ActionProtokolGoster->isEnabled())
      ActionProtokolGoster->trigger();
  });

  // Reading back, cancelling and invoicing are built with their own work; until then their
  // actions stay visible but cannot be used.
  connect(ActionHizmetOku, &QAction::triggered, this, [this] { ActionHizmetOkuExecute(); });
  connect(ActionHizmetIptalTek, &QAction::triggered, this, [this] { ActionHizmetIptalTekExecute(ActionHizmetIptalTek); });
  connect(ActionHizmetIptalToplu, &QAction::triggered, this, [this] { ActionHizmetIptalTopluExecute(); });
  // The neighbours' screens: usable once they are part of the program.
  const std::pair<QAction*, const char*> komsular[] = {{ActionProtokolGoster, "TFormHastaM3F"},
                                                       {ActionTakipGuncelle, "TFormTakipDuzeltF"},
                                                       {ActionIcmalYazdir, "TFormProtokolR"},
                                                       {ActionDetayDegistir, "TFormAlinanHizmetF"}};
  for (const auto& [a, cls] : komsular)
    if (!TScreenRegistry::Has(QString::fromLatin1(cls))) {
      a->setEnabled(false);
      a->setToolTip(QStringLiteral("Bu ekran henüz hazır değil"));
    }

  auto menu = [this](const char* name, std::initializer_list<QAction*> l) {
    auto* m = new QMenu(this);
    m->setObjectName(QString::fromLatin1(name));
    for (QAction* a : l)
      m->addAction(a);
    return m;
  };
  QMenu* kayit = menu("PopupMenuHizmetKayit", {ActionHizmetKaydiToplu, ActionHizmetKaydiTek, ActionHizmetOku,
                                               ActionHizmetIptalTek, ActionHizmetIptalToplu});
  QMenu* fatura = menu("PopupMenuFatura", {ActionFaturaTutarOkuTek, ActionFaturaTutarOku, ActionFaturalandirTek,
                                           ActionFaturalandir, ActionFaturaOkuTek, ActionFaturaOkuToplu,
                                           ActionFaturaIptalTek, ActionFaturaIptalToplu});
  QMenu* takip = menu("PopupMenuTakip", {ActionTakipOku, ActionTakipOkuToplu, ActionTakipSil, ActionTakipYukle,
                                         ActionTakipKontrol, ActionTakipGuncelle});
  takip->addSeparator();
  takip->addAction(ActionXmlGoster);

  ToolBar1->addSeparator();
  ToolBar1->addAction(ActionProtokolGoster);
  const std::pair<QAction*, QMenu*> menulu[] = {
      {ActionHizmetKaydiTek, kayit}, {ActionFaturaTutarOkuTekKisa, fatura}, {ActionTakipOku, takip}};
  for (const auto& [a, m] : menulu) {
    ToolBar1->addAction(a);
    // The toolbar makes its own button for an action, and the menu has to be set on that button.
    // With MenuButtonPopup a click runs the action itself, while the arrow opens the menu with the
    // related ones.
    if (auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(a))) {
      b->setMenu(m);
      b->setPopupMode(QToolButton::MenuButtonPopup);
    }
  }
  ToolBar1->addAction(ActionIcmalYazdir);
  ActionProtokolGoster->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  ActionHizmetKaydiTek->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  ActionFaturaTutarOkuTekKisa->setIcon(style()->standardIcon(QStyle::SP_DriveFDIcon));
  ActionTakipOku->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  ActionIcmalYazdir->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));

  // The former first entry is the anchor. Inserting in front of it keeps the order listed here,
  // and the separator added last falls between the new entries and the old ones. On an empty menu
  // the anchor is null and Qt appends.
  QAction* first = PopupMenu1->actions().value(0);
  for (QAction* a : {ActionProtokolGoster, ActionTakipOku, ActionHizmetKaydiTek, ActionHizmetOku, ActionHizmetIptalTek,
                     ActionFaturaTutarOkuTek, ActionFaturalandirTek, ActionFaturaIptalTek})
    PopupMenu1->insertAction(first, a);
  PopupMenu1->insertSeparator(first);

  // The service rows' menu: change, and the states that have a text.
  auto* hizmetMenu = new QMenu(this);
  hizmetMenu->setObjectName(QStringLiteral("PopupMenuHizmet"));
  hizmetMenu->addAction(ActionDetayDegistir);
  PopupMenuDurum = hizmetMenu->addMenu(QStringLiteral("Durum Güncelle"));
  PopupMenuDurum->setObjectName(QStringLiteral("PopupMenuDurum"));
  const QStringList& durumlar = MedulaDurumlari();
  // The index is the state's code, so states without a text are left out but still counted: the
  // text at index 5 becomes ActionDurum5 and sets the value 5, whatever stands before it.
  for (int k = 0; k < durumlar.size(); ++k) {
    if (durumlar[k].isEmpty())
      continue;
    QAction* a = PopupMenuDurum->addAction(durumlar[k]);
    a->setObjectName(QStringLiteral("ActionDurum%1").arg(k));
    a->setData(k);
    const int durum = k;
    connect(a, &QAction::triggered, this, [this, durum] { DurumGuncelle(durum); });
  }
  connect(GridAlinanHizmet, &QWidget::customContextMenuRequested, this,
          [this, hizmetMenu](const QPoint& p) { hizmetMenu->exec(GridAlinanHizmet->viewport()->mapToGlobal(p)); });

  // The service rows' layout: the designed one kept beside the user's.
  HizmetSutunlari();
  QSettings s;
  // The suffix "_orj" gives this layout a key of its own, so saving it leaves the user's layout
  // under the plain key untouched.
  s.setValue(HizmetDuzeniAnahtari() + QStringLiteral("_orj"), GridAlinanHizmet->horizontalHeader()->saveState());
}

void TFormMedula3G::AltBilgi()
{
  for (QLabel* l : {LabelProtokolAlt, LabelHizmetAlt}) {
    l->setContentsMargins(6, 3, 6, 3);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("QLabel { background: #e4e4e4; }"));
  }
}

// The grid's name is added to the screen's path, which sets the service rows' layout apart from
// other settings of the screen.
QString TFormMedula3G::HizmetDuzeniAnahtari() const
{
  return SettingsRegistryPath() + QStringLiteral("-") + GridAlinanHizmet->objectName();
}

// A layout that is empty or counts no columns is not written, since it would replace the stored
// one with nothing. closeEvent calls this, and so does the destructor, which covers a screen that
// goes without being closed.
void TFormMedula3G::HizmetDuzeniKaydet()
{
  const QByteArray duzen = KorSutunDuzeni(GridAlinanHizmet->horizontalHeader());
  if (duzen.isEmpty() || KorSutunDuzeniSayisi(duzen) == 0)
    return;
  QSettings s;
  s.setValue(HizmetDuzeniAnahtari(), duzen);
}

// Runs after a reset of the service model. With a closed query the label is left alone, because
// AlinanHizmetYukle writes the zero itself.
void TFormMedula3G::HizmetSutunlari()
{
  if (!QAlinanHizmet.Active())
    return;
  LabelHizmetAlt->setText(QStringLiteral("%1 İşlem").arg(QAlinanHizmet.RecordCount()));
}

void TFormMedula3G::SutunTasarimi()
{
  GorunenSutunlar(DBGrid, QueryG, kGorunen);
}

QColor TFormMedula3G::SatirRengi(int Row) const
{
  return ProtokolRengi(QueryG, Row);
}

// The memo line carries the time, the stored log the bare text; without a data module the memo
// alone is written. The empty lines from LogBasligi and LogSonu take the same path.
void TFormMedula3G::Medula3LogYaz(const QString& Text)
{
  MemoLog->appendPlainText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(' ') + Text);
  if (Dm())
    Dm()->LogEkle(kMedula3GLogTuru, Text);
}

void TFormMedula3G::LogBasligi(const QString& Baslik)
{
  Medula3LogYaz(QString());
  Medula3LogYaz(QString());
  Medula3LogYaz(Baslik);
  Medula3LogYaz(QString());
}

void TFormMedula3G::LogSonu(const QString& Baslik)
{
  Medula3LogYaz(QString());
  Medula3LogYaz(Baslik);
}

// One row, or none, needs no question. The callers keep the answer in devam instead of returning,
// so that after a refusal their closing steps still restore the grids, the flag and the cursor.
bool TFormMedula3G::SecimOnayli(const TSelectedRefList& Keys)
{
  return Keys.size() < 2 ||
         Prompter().Confirm(QStringLiteral("Seçili %1 adet kaydın işlemini yapmak istiyor musunuz?").arg(Keys.size()));
}

// Runs Is and turns its exception into a log line with OnEk in front, so that a batch can go on
// with the next row. What follows the failing statement inside Is is skipped, which is how
// HizmetKaydiGonder stores no answer when the call has failed.
void TFormMedula3G::HataYakala(const QString& OnEk, const std::function<void()>& Is)
{
  try {
    Is();
  } catch (const EKorError& e) {
    Medula3LogYaz(OnEk + KorUserMessage(e));
  } catch (const std::exception& e) {
    Medula3LogYaz(OnEk + KorUserMessage(e));
  }
}

QString TFormMedula3G::LogMetni() const
{
  return MemoLog->toPlainText();
}

// Has to pass before ProtokolListeSorgusu runs, since that method leaves out a box without a valid
// date and says nothing about it.
bool TFormMedula3G::TarihleriDenetle()
{
  return TarihKutulariGecerli(
      {EditIlkProtTrh, EditSonProtTrh, EditIlkTaburcuTrh, EditSonTaburcuTrh, EditIlkFaturaTrh, EditSonFaturaTrh});
}

// Returns the where condition and sets the parameters it names, so text and parameters belong
// together and come from the same call. The old parameters are cleared first, as the new condition
// may no longer mention them.
QString TFormMedula3G::ProtokolListeSorgusu()
{
  QueryG.Params.clear();
  QString cond;
  const int tur = ComboKayitTuru->currentData().toInt();
  QueryG.SetParam(QStringLiteral("ILK_PROTOKOL"), EditIlkProtokol->text().trimmed().toLongLong());
  QueryG.SetParam(QStringLiteral("SON_PROTOKOL"), EditSonProtokol->text().trimmed().toLongLong());
  const QString aralik = QStringLiteral("TBL_HSTKABUL.REF between :ILK_PROTOKOL and :SON_PROTOKOL");
  // Type 5 looks for admissions that have no follow-up number although their insurance has a
  // MEDULA code, and the start date does not apply to it. The other types require a follow-up
  // number. With coalesce a null and an empty text count the same.
  if (tur == 5) {
    cond = QStringLiteral("coalesce(TBL_HSTKABUL.MEDULA_TAKIP_NO, '') = ''"
                          " and coalesce(TBL_SOSYAL_GUVENCE.MEDULA_KOD, '') <> ''"
                          " and ") +
           aralik + QStringLiteral(" and TBL_HSTKABUL.KAPATMA_TRH is not null");
  } else {
    cond = QStringLiteral("TBL_HSTKABUL.TRH >= :BASLANGIC_2009"
                          " and coalesce(TBL_HSTKABUL.MEDULA_TAKIP_NO, '') <> ''"
                          " and ") +
           aralik + QStringLiteral(" and TBL_HSTKABUL.KAPATMA_TRH is not null");
    QueryG.SetParam(QStringLiteral("BASLANGIC_2009"), QDateTime(QDate(2009, 4, 1), QTime(0, 0)));
    // Pairs of filter number and MEDULA_AKTARIM value. Type 0 has no pair, so no state is asked
    // for, yet the conditions built above still hold: "Tüm Kayıtlar" shows admissions with a
    // follow-up number and a KAPATMA_TRH.
    const std::pair<int, int> aktarim[] = {{1, 0}, {2, 1}, {4, 3}, {6, 2}, {9, 9}};
    for (const auto& [t, a] : aktarim)
      if (t == tur) {
        cond += QStringLiteral(" and TBL_HSTKABUL.MEDULA_AKTARIM = :AKTARIM");
        QueryG.SetParam(QStringLiteral("AKTARIM"), a);
      }
  }
  // Each range takes its last day whole.
  auto aralikEkle = [&](QLineEdit* ilk, QLineEdit* son, const char* column, const char* param) {
    const QString col = QLatin1String(column);
    // The first day counts from midnight, and the last one ends before the following midnight: the
    // 1st to the 31st becomes ">= the 1st, 00:00" and "< the next 1st, 00:00". An empty box adds
    // neither text nor parameter, so a range may stay open at one end.
    if (const std::optional<QDate> d = TarihKutusu(ilk); d && d->isValid()) {
      cond += QStringLiteral(" and ") + col + QStringLiteral(" >= :ILK_") + QLatin1String(param);
      QueryG.SetParam(QStringLiteral("ILK_") + QLatin1String(param), QDateTime(*d, QTime(0, 0)));
    }
    if (const std::optional<QDate> d = TarihKutusu(son); d && d->isValid()) {
      cond += QStringLiteral(" and ") + col + QStringLiteral(" < :SON_") + QLatin1String(param);
      QueryG.SetParam(QStringLiteral("SON_") + QLatin1String(param), QDateTime(d->addDays(1), QTime(0, 0)));
    }
  };
  aralikEkle(EditIlkTaburcuTrh, EditSonTaburcuTrh, "TBL_HSTKABUL.KAPATMA_TRH", "TABURCU");
  aralikEkle(EditIlkProtTrh, EditSonProtTrh, "TBL_HSTKABUL.TRH", "PROT_TRH");
  aralikEkle(EditIlkFaturaTrh, EditSonFaturaTrh, "TBL_HSTKABUL.MEDULA_FATURA_TRH", "FATURA");
  const QString ad = AnsiUpperCaseTr(EditHastaAdi->text().trimmed());
  if (!ad.isEmpty()) {
    bool sayi = false;
    // A positive number is searched as the beginning of the identity number, other input as the
    // beginning of first name and surname joined by a blank. The percent sign stands at the end
    // alone, unlike in the daily screen, which also searches inside the text.
    const qlonglong n = ad.toLongLong(&sayi);
    if (sayi && n > 0) {
      cond += QStringLiteral(" and TBL_KIMLIK.TCKIMLIK like :ARA_TCKIMLIK");
      QueryG.SetParam(QStringLiteral("ARA_TCKIMLIK"), SearchPatternText(ad) + QLatin1Char('%'));
    } else {
      cond += QStringLiteral(" and ") +
              SearchLikeCondition(QStringLiteral("(TBL_KIMLIK.ADI || ' ' || TBL_KIMLIK.SOYADI)"), QStringLiteral(":ARA_ADI"));
      QueryG.SetParam(QStringLiteral("ARA_ADI"), SearchPatternText(ad) + QLatin1Char('%'));
    }
  }
  if (const int bolum = ComboServis->currentData().toInt(); bolum != -1) {
    cond += QStringLiteral(" and TBL_HSTKABUL.BOLUM_REF = :BOLUM_REF");
    QueryG.SetParam(QStringLiteral("BOLUM_REF"), bolum);
  }
  // Kept in a member because KapatAc later tells YenidenOzelSartli whether a special condition is
  // in force.
  m_ozelKosul = EditOzelKosul->text().trimmed();
  // The brackets keep an "or" in the user's text from loosening the conditions in front of it. The
  // line break before the closing one matters when the text ends in a "--" comment, which would
  // otherwise swallow the bracket.
  if (!m_ozelKosul.isEmpty())
    cond += QStringLiteral(" and (") + KorKosulDenetle(m_ozelKosul) + QStringLiteral("\n)");
  return cond;
}

void TFormMedula3G::ActionYenileExecute()
{
  if (!TarihleriDenetle())
    return;
  // The condition is passed as a function that SartlaYenile calls, and the second function learns
  // whether the list was read. On success the service rows follow the current protocol; on failure
  // -1 empties them, so that the rows of an earlier list do not stay behind.
  SartlaYenile([this] { return ProtokolListeSorgusu(); }, m_ozelKosul, QStringLiteral("Özel Koşul"),
               [this](bool okundu) {
                 if (!okundu)
                   LabelProtokolAlt->clear();
                 AlinanHizmetYukle(okundu ? CurrentRef() : -1);
               });
}

void TFormMedula3G::KapatAc(bool KapaliysaAc)
{
  // The current reference is noted before the list is rebuilt, so that the reopening can return to
  // the same protocol. The list opens when it was open before or when KapaliysaAc asks for it. An
  // empty condition is replaced by one that is false, so that the whole table is not read without
  // a filter.
  ListeHazirla();
  const bool wasOpen = QueryG.Active();
  const int ref = wasOpen ? CurrentRef() : -1;
  QString cond = BaslangicSartlari.trimmed();
  if (cond.isEmpty())
    cond = QStringLiteral("(1 = 0)");
  // The list's first rows at once and the rest as the grid scrolls, a page at a time in its
  // order (the key breaks its ties), to the limit; the footer's count and sum of the whole
  // list from the protocols alone.
  const QString inner = QStringLiteral("select TBL_HSTKABUL.* from TBL_HSTKABUL") + QLatin1String(kJoins) +
                        QStringLiteral("\nwhere ") + cond;
  // Passing both texts to one arg call fills the two marks in a single pass, so a "%2" inside the
  // user's condition is not taken for a mark. The filter sits in the inner query, and the page
  // mark takes the outer where clause.
  const QString sql = QString::fromLatin1(kSelect).arg(inner, QLatin1String(kJoins)) + QStringLiteral("\nwhere ") +
                      TKorQuery::kPageMark + QStringLiteral("\norder by ") + QLatin1String(kSiralama);
  QueryG.PageRows = TKorQuery::kListPage;
  QueryG.RowLimit = kSatirSiniri;
  QueryG.PageKeys = {{QStringLiteral("TBL_HSTKABUL.MEDULA_BASVURU_NO"), QStringLiteral("MEDULA_BASVURU_NO"), false, true},
                     {QStringLiteral("TBL_HSTKABUL.MEDULA_TAKIP_NO"), QStringLiteral("MEDULA_TAKIP_NO"), false, true},
                     {QStringLiteral("TBL_HSTKABUL.REF"), QStringLiteral("REF")}};
  // These names match the sum and the count that follow count(*) in TotalsSql, in the same order.
  // The second is a count of filled follow-up numbers, although ToplamlariYaz fetches it through
  // WholeSum.
  QueryG.TotalFields = {QStringLiteral("MEDULA_ODEME_TUTAR"), QStringLiteral("MEDULA_TAKIP_NO")};
  // Order and limit are repeated inside the subquery. Without them a list longer than the limit
  // would be summed beyond the rows it can show, and without the order the limit could pick other
  // rows.
  QueryG.TotalsSql = QStringLiteral("select count(*), sum(MEDULA_ODEME_TUTAR), count(MEDULA_TAKIP_NO) from (\n"
                                    "select TBL_HSTKABUL.MEDULA_ODEME_TUTAR, TBL_HSTKABUL.MEDULA_TAKIP_NO from TBL_HSTKABUL") +
                     QLatin1String(kJoins) + QStringLiteral("\nwhere ") + cond + QStringLiteral("\norder by ") + QLatin1String(kSiralama) +
                     QStringLiteral("\nlimit ") + QString::number(kSatirSiniri) + QStringLiteral(") T");
  m_sonSql = sql;
  const bool reopen = KapaliysaAc || wasOpen;
  YenidenOzelSartli(sql, reopen, ref, !m_ozelKosul.isEmpty());
  if (!QueryG.Active()) {
    LabelProtokolAlt->clear();
    return;
  }
  ToplamlariYaz();
}

void TFormMedula3G::ToplamlariYaz()
{
  // Called by KapatAc and again when the model reports a header change. A closed list clears the
  // label, and so do totals that are still pending, so that no partial sum is shown in the
  // meantime.
  if (!QueryG.Active()) {
    LabelProtokolAlt->clear();
    return;
  }
  // The whole list's, once its totals have come (the grid asks for them after its first rows).
  if (QueryG.TotalsPending()) {
    LabelProtokolAlt->clear();
    return;
  }
  const int t = QueryG.FindField(QStringLiteral("MEDULA_ODEME_TUTAR"));
  const int n = QueryG.FindField(QStringLiteral("MEDULA_TAKIP_NO"));
  double tutar = 0;
  int takip = 0;
  // The totals of the whole list are preferred. Without them the rows read so far are added up
  // here: a null amount counts as 0, and a follow-up number counts when it is not null.
  if (const auto whole = QueryG.WholeSum(t)) {
    tutar = *whole;
    takip = int(QueryG.WholeSum(n).value_or(0));
  } else {
    for (int i = 0; i < QueryG.RecordCount(); ++i) {
      tutar += QueryG.ValueAt(i, t).toDouble();
      if (!QueryG.ValueAt(i, n).isNull())
        ++takip;
    }
  }
  LabelProtokolAlt->setText(QStringLiteral("Takip No: %1 Adt      Ödeme Tutarı: %2")
                                .arg(Tr().toString(takip), Tr().toString(tutar, 'f', 2)));
}

// Puts the name, date and number boxes back to the start values that FiltrePaneli gave them and
// searches at once. Record type, department and special condition keep what the user has chosen.
void TFormMedula3G::ActionTemizleExecute()
{
  EditHastaAdi->clear();
  EditIlkProtTrh->setText(GunMetni(IlkProtokolTarihiVarsayilan()));
  for (QLineEdit* e : {EditSonProtTrh, EditIlkTaburcuTrh, EditSonTaburcuTrh, EditIlkFaturaTrh, EditSonFaturaTrh})
    e->clear();
  EditIlkProtokol->setText(QStringLiteral("0"));
  EditSonProtokol->setText(QStringLiteral("999999999"));
  ActionYenileExecute();
}

void TFormMedula3G::AlinanHizmetYukle(int HstKabulRef)
{
  // The current service is noted before the query closes and is selected again if the new rows
  // contain it, so reloading the same admission keeps the user's place. A reference of 0 or less,
  // or a missing data module, leaves the grid empty.
  const int onceki = QAlinanHizmet.Active() && !QAlinanHizmet.IsEmpty() ? QAlinanHizmet.FieldByName(QStringLiteral("REF")).AsInteger() : -1;
  QAlinanHizmet.Close();
  if (HstKabulRef <= 0 || !Dm()) {
    LabelHizmetAlt->setText(QStringLiteral("0 İşlem"));
    return;
  }
  QAlinanHizmet.SetParam(QStringLiteral("HSTKABUL_REF"), HstKabulRef);
  QAlinanHizmet.Open();
  // Locate moves the dataset, and selectRow then brings the grid to the same record.
  if (onceki > 0 && QAlinanHizmet.Locate(QStringLiteral("REF"), onceki))
    GridAlinanHizmet->selectRow(QAlinanHizmet.RecNo());
  LabelHizmetAlt->setText(QStringLiteral("%1 İşlem").arg(QAlinanHizmet.RecordCount()));
}

void TFormMedula3G::Bekle(int Ms)
{
  // An empty BekleFn means no wait at all. The function set in the constructor ends the wait as
  // soon as IslemYapiliyor is false, so outside a batch it has nothing to wait for.
  if (BekleFn)
    BekleFn(Ms);
}

void TFormMedula3G::DurumGuncelle(int Durum)
{
  if (!QAlinanHizmet.Active() || QAlinanHizmet.IsEmpty())
    return;
  const QString metin = KodMetni(QStringLiteral("MEDULA_DURUM"), Durum);
  if (!Prompter().Confirm(QStringLiteral("Seçili kayıtlar \"") + metin + QStringLiteral("\" durumuna getirilecektir.")))
    return;
  // The state goes to the selected rows, or to the current record when none is selected. The
  // references are collected before the update, because the reload at the end replaces the rows.
  // That reload also runs after an error, so that the grid shows what the database holds.
  QList<int> refs;
  const int k = QAlinanHizmet.FindField(QStringLiteral("REF"));
  const QModelIndexList rows = GridAlinanHizmet->selectionModel()->selectedRows();
  for (const QModelIndex& i : rows)
    refs << QAlinanHizmet.ValueAt(i.row(), k).toInt();
  if (refs.isEmpty())
    refs << QAlinanHizmet.FieldByName(QStringLiteral("REF")).AsInteger();
  try {
    Medula3Islem::DurumGuncelle(*Dm(), refs, Durum);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
  AlinanHizmetYukle(CurrentRef());
}

void TFormMedula3G::closeEvent(QCloseEvent* e)
{
  // During a batch the base stops it and closes the screen when it has ended.
  if (!TopluIslemde())
    HizmetDuzeniKaydet();
  TFormQueryG::closeEvent(e);
}

// ---- registration -------------------------------------------------------------------

void TFormMedula3G::ActionHizmetKaydiTopluExecute(QObject* Sender)
{
  if (YenidenBasildi())
    return;
  // A second press stops after the protocol in hand; the guard tells how far it got.
  TTopluIslem toplu(this, IslemYapiliyor, Sender);
  LogBasligi(QStringLiteral("***** HİZMET KAYDI İŞLEMİ BAŞLANGICI *****"));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  IslemYapiliyor = true;
  DBGrid->setUpdatesEnabled(false);
  GridAlinanHizmet->setUpdatesEnabled(false);
  // The single action ends after the first protocol that was found and not excluded. Rows left
  // through continue do not count, so the next selected one is tried.
  const bool tek = Sender == ActionHizmetKaydiTek;
  try {
    // The list is read a page at a time, and SelectedRefList reports what the grid has selected,
    // so the pages still open have to be read before everything is selected.
    if (!tek && QueryG.Active()) {
      KorTumunuOku(DBGrid->model());  // every row of the list, also those still to come
      DBGrid->selectAll();
    }
    const TSelectedRefList keys = SelectedRefList();
    const bool devam = SecimOnayli(keys);
    for (int i = 0; devam && i < keys.size() && IslemYapiliyor; ++i) {
      toplu.Ilerleme(i, int(keys.size()));
      const int key = keys[i];
      if (key <= 0)
        continue;
      StatusBar->showMessage(QStringLiteral("Referans: %1").arg(key));
      // The service rows are loaded by hand further down, so the row change must not load them as
      // well.
      IlkYukleme = true;
      const bool bulundu = LocateRef(key);
      IlkYukleme = false;
      if (!bulundu)  // no longer in the list: the current row is another admission
        continue;
      // State 9 ("Faturalanmayacak") keeps an admission out of the registration too; a null state
      // does not.
      if (QueryG.FieldByName(QStringLiteral("MEDULA_AKTARIM")).AsInteger() == 9 &&
          !QueryG.FieldByName(QStringLiteral("MEDULA_AKTARIM")).IsNull())
        continue;
      // HizmetKaydiGonder asks for another pass through TekrarIslem. A pass adds 1 to the counter,
      // and a repeat wanted by the evaluated answer adds 3 more: the counter runs 1, 4, 5, 8, 9,
      // 12, so such a protocol is sent three times. If just the builder asks, up to ten passes are
      // made. From one pass to the next the waits are 1000 and 1500 ms, and a stop cuts them
      // short.
      TekrarIslemSayisi = 0;
      do {
        ++TekrarIslemSayisi;
        if (TekrarIslemSayisi > 1)
          Bekle(1500);
        // Cleared before the pass, since HizmetKaydiGonder sets the flag but does not take it
        // back.
        TekrarIslem = false;
        // On a repeat this reads the rows again, so that the next request is built from what the
        // last answer has stored.
        AlinanHizmetYukle(key);
        HizmetKaydiGonder();
        Bekle(1000);
      } while (TekrarIslem && TekrarIslemSayisi < 10 && IslemYapiliyor);
      toplu.Ilerleme(i + 1, int(keys.size()));
      if (tek)
        break;
      OlaylariIsle();
    }
  } catch (const EKorError& e) {
    Medula3LogYaz(KorUserMessage(e));
  }
  StatusBar->clearMessage();
  // Painting was off while the list moved. It resumes here, and the service rows are matched to
  // the row on which the batch ended.
  DBGrid->setUpdatesEnabled(true);
  GridAlinanHizmet->setUpdatesEnabled(true);
  AlinanHizmetYukle(CurrentRef());
  LogSonu(QStringLiteral("***** HİZMET KAYDI İŞLEMİ SONU *****"));
  IslemYapiliyor = false;
  QApplication::restoreOverrideCursor();
}

void TFormMedula3G::HizmetKaydiGonder()
{
  using namespace hizmetKayitIslemleriWS;
  // Sends the protocol the list stands on with the rows in QAlinanHizmet, so both have to belong
  // to the same admission; the calling loop sees to that with LocateRef and AlinanHizmetYukle.
  const int ref = CurrentRef();
  const QString takipNo = QueryG.FieldByName(QStringLiteral("MEDULA_TAKIP_NO")).AsString();
  const QString bas = On(ref) + QStringLiteral("  ") + takipNo;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // An error inside is logged under the protocol and follow-up number and does not reach the
  // caller. TekrarIslem keeps its value then, so a repeat that the builder had asked for before
  // the failure still takes place.
  HataYakala(bas + QStringLiteral("  "), [&] {
    auto svc = GetHizmetKayitIslemleriService(false, CurrentParam.M3_HizmetKayitIslemleriWS, HTTPRIOHizmetKayit.get());
    HizmetKayitBagla();

    HizmetSatirSayisi = 0;
    hizmetKayitGirisDVO giris;
    giris.setHastaBasvuruNo(QueryG.FieldByName(QStringLiteral("MEDULA_BASVURU_NO")).AsString());
    giris.setTakipNo(takipNo);
    giris.setSaglikTesisKodu(CurrentParam.M3_Tesis_Kodu);
    giris.setKtsHbysKodu(CurrentParam.SNet_FirmaKodu);
    giris.setTriajBeyani(QueryG.FieldByName(QStringLiteral("MEDULA_TRIAJ")).AsString());

    // The department's branch code and the doctor's registration number come from the list's
    // joined columns and serve the builders as the admission's own values.
    const Medula3Kayit::TKabul kabul{QueryG.FieldByName(QStringLiteral("MEDULA_BRANS_KODU")).AsString(),
                                     QueryG.FieldByName(QStringLiteral("PERSONEL_TESCIL")).AsString()};
    const Medula3Kayit::TKayitPolitikasi politika = Medula3Kayit::TKayitPolitikasi::Medula3();
    Medula3Kayit::TKaynak kaynak{*Dm(), QAlinanHizmet, kabul, politika, {}, AlinanHizmetRef, Dm()->ServerDate().date().addDays(1), ref};
    // The references of the drug table are collected before HepsiniOlustur runs, since the source
    // has to be complete when the entries are built.
    QSqlQuery ilac = Dm()->AppConnection.Exec(QStringLiteral("select REF from TBL_ILAC_TANIM"));
    while (ilac.next())
      kaynak.IlacRefleri << ilac.value(0).toInt();
    Medula3Kayit::TIstek istek{giris};
    Medula3Kayit::HepsiniOlustur(istek, kaynak);
    HizmetSatirSayisi = istek.HizmetSatirSayisi;
    // The flag is raised here but not lowered, so that a request for another pass from elsewhere
    // in the same pass is kept.
    if (istek.TekrarIslem)
      TekrarIslem = true;

    AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
    std::unique_ptr<hizmetKayitCevapDVO> cevap;
    try {
      cevap = svc->hizmetKayit(giris);
    } catch (const Soap::ESoapUnknownOutcome& e) {
      // If it is unknown whether MEDULA took the request, this error leaves the block with the
      // follow-up number in its text. Neither the entries nor the protocol are updated, and the
      // log tells the user.
      throw EKorError(Medula::KayitSonucuBilinmiyor(e.Message(), takipNo));
    }
    Medula3LogYaz(bas + QStringLiteral("  ") + cevap->sonucMesaji());

    // The entries first, then the protocol: it never reads "Aktarılmış" over rows whose
    // answers were not stored.
    HizmetKayitSonuc::TGunlukler g;
    g.Reddedilen = [&](const QString& kod, const QString& mesaj) {
      Medula3LogYaz(bas + QStringLiteral(" (") + kod + QStringLiteral(") ") + mesaj);
    };
    g.Hata = [&](const QString& refNo, const QString& hata) { Medula3LogYaz(bas + QStringLiteral("  ") + refNo + QStringLiteral(": ") + hata); };
    // True asks for another pass. The extra 3 uses up the limit sooner than a repeat wanted by the
    // builder does.
    if (HizmetKayitSonuc::Isle(*Dm(), *cevap, g)) {
      TekrarIslem = true;
      TekrarIslemSayisi += 3;
    }
    // The protocol counts as registered when the code is exactly "0000". It is found by its REF,
    // and the message is cut to 200 characters before it is stored.
    MedulaAktarimYaz(*Dm(),
                     cevap->sonucKodu() == QLatin1String("0000") ? TMedulaAdimi::HizmetKaydiBasarili : TMedulaAdimi::HizmetKaydiHatali,
                     QStringLiteral("REF = ?"), {ref}, {QStringLiteral("MEDULA_AKTARIM_TRH"), QStringLiteral("MEDULA_ODEME_MESAJ")},
                     {QDateTime(QDate::currentDate(), QTime(0, 0)), cevap->sonucMesaji().left(200)});
  });
  QApplication::restoreOverrideCursor();
}

// ---- neighbours' screens ---------------------------------------------------------------

QWidget* TFormMedula3G::KomsuEkran(const QString& Sinif)
{
  // The caller tests the result for null and takes care of its end: it holds it in a unique_ptr
  // or, for a window that stays open, sets WA_DeleteOnClose.
  return TScreenRegistry::Create(Sinif, this);
}

void TFormMedula3G::ActionKayitDegistirExecute()
{
  DegistirVeSatiraDon();
}

void TFormMedula3G::ActionProtokolGosterExecute()
{
  if (!QueryG.Active() || QueryG.IsEmpty())
    return;
  const int ref = CurrentRef();
  std::unique_ptr<QWidget> w(KomsuEkran(QStringLiteral("TFormHastaM3F")));
  if (!w)
    return;
  // The admission is handed over before the record is loaded, and the details page is brought
  // forward after that.
  kZiyaretHastaKabulRef.Set(w.get(), ref);
  if (auto* f = qobject_cast<TFormQueryF*>(w.get())) {
    if (Dm())
      f->QueryEsitle(Dm()->HstKabul);
    f->KayitDegistir(ref);
  }
  kZiyaretIslemAyrintisi.Show(w.get());
  if (auto* d = qobject_cast<QDialog*>(w.get()))
    d->exec();
  // The dialog is destroyed first; the new search then shows what was changed in it.
  w.reset();
  ActionYenileExecute();
}

void TFormMedula3G::ActionDetayDegistirExecute()
{
  // A double click on the service grid calls this method directly and not through the action, so
  // the enabled state has to be tested here as well.
  if (!QAlinanHizmet.Active() || QAlinanHizmet.IsEmpty() || !ActionDetayDegistir->isEnabled())
    return;
  const int ref = QAlinanHizmet.FieldByName(QStringLiteral("REF")).AsInteger();
  std::unique_ptr<QWidget> w(KomsuEkran(QStringLiteral("TFormAlinanHizmetF")));
  if (!w)
    return;
  if (auto* f = qobject_cast<TFormQueryF*>(w.get()))
    f->KayitDegistir(ref);
  auto* d = qobject_cast<QDialog*>(w.get());
  // The rows are read again after an accepted dialog, and AlinanHizmetYukle goes back to the same
  // service.
  if (d && d->exec() == QDialog::Accepted)
    AlinanHizmetYukle(CurrentRef());
}

void TFormMedula3G::ActionTakipGuncelleExecute()
{
  if (!QueryG.Active() || QueryG.IsEmpty())
    return;
  std::unique_ptr<QWidget> w(KomsuEkran(QStringLiteral("TFormTakipDuzeltF")));
  if (!w)
    return;
  // The dialog reads the numbers and both types from the admission itself.
  kTakipHastaKabulRef.Set(w.get(), CurrentRef());
  if (auto* d = qobject_cast<QDialog*>(w.get()))
    d->exec();
}

void TFormMedula3G::ActionIcmalYazdirExecute()
{
  QWidget* w = nullptr;
  // With the main menu present the report opens through its ShowForm. Otherwise it is a window
  // made by this screen, and since show() returns at once, WA_DeleteOnClose has to free it.
  if (auto* ana = qobject_cast<TFormAnaMenuF*>(CurrentParam.AnaMenuFormu))
    w = ana->ShowForm(QStringLiteral("TFormProtokolR"));
  else if ((w = KomsuEkran(QStringLiteral("TFormProtokolR"))))
    w->setAttribute(Qt::WA_DeleteOnClose);
  if (!w)
    return;
  // The first of this month is the base for the invoice range, which covers the whole previous
  // month: in March, from the first to the last day of February.
  const QDate buAy(QDate::currentDate().year(), QDate::currentDate().month(), 1);
  kIcmalRaporTur.Find(w)->setCurrentIndex(3);
  kIcmalTakipDurum.Find(w)->setCurrentIndex(1);
  // The protocol dates are cleared: a date box holds "no date" as its minimum date.
  const std::pair<const TSeamChild<QDateEdit>*, QDate> tarihler[] = {{&kIcmalIlkFaturaTrh, buAy.addMonths(-1)},
                                                                     {&kIcmalSonFaturaTrh, buAy.addDays(-1)},
                                                                     {&kIcmalIlkProtokolTrh, QDate()},
                                                                     {&kIcmalSonProtokolTrh, QDate()}};
  for (const auto& [kutu, d] : tarihler) {
    QDateEdit* e = kutu->Find(w);
    e->setDate(d.isValid() ? d : e->minimumDate());
  }
  w->show();
}

// ---- follow-ups ------------------------------------------------------------------------

void TFormMedula3G::HizmetKayitBagla()
{
  // Repeated for each registration request, so the client carries the facility code and password
  // that CurrentParam holds at that moment.
  HTTPRIOHizmetKayit->UserName = QString::number(CurrentParam.M3_Tesis_Kodu);
  HTTPRIOHizmetKayit->Password = CurrentParam.M3_Password;
}

void TFormMedula3G::HastaKabulBagla()
{
  HTTPRIOHastaKabul->UserName = QString::number(CurrentParam.M3_Tesis_Kodu);
  HTTPRIOHastaKabul->Password = CurrentParam.M3_Password;
}

void TFormMedula3G::ActionTakipOkuExecute(QObject* Sender)
{
  // The focused follow-up number is a proposal that the user may overwrite, so a number outside
  // the list can be read, even with the list closed. The batch action is let through without a
  // question.
  QString takipNo = QueryG.Active() && !QueryG.IsEmpty() ? QueryG.FieldByName(QStringLiteral("MEDULA_TAKIP_NO")).AsString() : QString();
  if (Sender != ActionTakipOkuToplu &&
      !Prompter().InputText(QStringLiteral("Takip Bilgisi Görüntüleme"), QStringLiteral("Takip No"), takipNo))
    return;
  TakipOku(takipNo.trimmed());
}

void TFormMedula3G::TakipOku(const QString& takipNo)
{
  using namespace hastaKabulIslemleriWS;
  // A negative reference is raised to 0, so that the log prefix becomes ten zeros.
  const QString odak = On(std::max(CurrentRef(), 0));
  LogBasligi(QStringLiteral("***** TAKİP BİLGİSİ OKUMA BAŞLANGICI *****"));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    HastaKabulBagla();
    auto svc = GetHastaKabulIslemleri(false, CurrentParam.M3_HastaKabulIslemleriWS, HTTPRIOHastaKabul.get());
    takipOkuGirisDVO g;
    g.setTakipNo(takipNo);
    g.setSaglikTesisKodu(CurrentParam.M3_Tesis_Kodu);
    g.setKtsHbysKodu(CurrentParam.SNet_FirmaKodu);
    AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
    const std::unique_ptr<takipDVO> t = svc->hastaKabulOku(g);
    Medula3LogYaz(QStringLiteral("0000000000  ") + takipNo + QStringLiteral("  ") + t->sonucMesaji());
    // The answer has three ways: 0535 removes the number from the protocol, another code than 0000
    // becomes a logged error, and 0000 lists the details and stores them. The 0535 test has to
    // come first, or the error branch would take it.
    if (t->sonucKodu() == QLatin1String("0535")) {
      Medula3LogYaz(QStringLiteral("MEDULA: (0535) ") + t->sonucMesaji());
      // The protocol is found by the follow-up number itself, since the number may have been typed
      // in and need not belong to the focused row. The number is emptied, a null of type QDateTime
      // clears the transfer date, and the message records why.
      MedulaAktarimYaz(*Dm(), TMedulaAdimi::KayitIptalEdildi, QStringLiteral("MEDULA_TAKIP_NO = ?"), {takipNo},
                       {QStringLiteral("MEDULA_TAKIP_NO"), QStringLiteral("MEDULA_AKTARIM_TRH"), QStringLiteral("MEDULA_ODEME_MESAJ")},
                       {QString(), QVariant(QMetaType(QMetaType::QDateTime)),
                        (takipNo + QStringLiteral(" nolu takip numarası medulada kayıtlı olmadığı için silinmiştir.")).left(200)});
      Medula3LogYaz(odak + QStringLiteral("  ") + takipNo + QStringLiteral("  Takip numarası medulada kayıtlı olmadığı için silinmiştir."));
    } else if (t->sonucKodu() != QLatin1String("0000")) {
      throw EKorError(QStringLiteral("MEDULA: (") + t->sonucKodu() + QStringLiteral(") ") + t->sonucMesaji());
    } else {
      const hastaBilgileriDVO* h = t->hastaBilgileri();
      // The patient's part may be missing from the answer. This helper then gives blanks for those
      // lines instead of following a null pointer, and the rest is still listed.
      auto hb = [h](QString (hastaBilgileriDVO::*f)() const) { return h ? (h->*f)() : QString(); };
      const QStringList satirlar = {
          QStringLiteral("İlk Takip No: ") + t->ilkTakipNo(),
          QStringLiteral("Branş Kodu  : ") + t->bransKodu(),
          QStringLiteral("Donör TCKim.: ") + t->donorTCKimlikNo(),
          QStringLiteral("Başvuru No  : ") + t->hastaBasvuruNo(),
          QStringLiteral("Fat.Tes.No  : ") + t->faturaTeslimNo(),
          QStringLiteral("HASTA BİLGİLERİ: "),
          QStringLiteral("    TC Kimlik : ") + hb(&hastaBilgileriDVO::tcKimlikNo),
          QStringLiteral("    Adı       : ") + hb(&hastaBilgileriDVO::ad),
          QStringLiteral("    Soyadı    : ") + hb(&hastaBilgileriDVO::soyad),
          QStringLiteral("    Cinsiyet  : ") + hb(&hastaBilgileriDVO::cinsiyet),
          QStringLiteral("    D.Tarihi  : ") + hb(&hastaBilgileriDVO::dogumTarihi),
          QStringLiteral("    Sig. Türü : ") + hb(&hastaBilgileriDVO::sigortaliTuru),
          QStringLiteral("    Devr.Kurum: ") + hb(&hastaBilgileriDVO::devredilenKurum),
          QStringLiteral("Kayıt Tarihi: ") + t->kayitTarihi(),
          QStringLiteral("Prov. Tipi  : ") + t->provizyonTipi(),
          QStringLiteral("Takip Durumu: ") + t->takipDurumu(),
          QStringLiteral("Takip No    : ") + t->takipNo(),
          QStringLiteral("Takip Tarihi: ") + t->takipTarihi(),
          QStringLiteral("Takip Tipi  : ") + t->takipTipi(),
          QStringLiteral("Tedavi Tipi : ") + t->tedaviTipi(),
          QStringLiteral("Tedavi Türü : ") + t->tedaviTuru(),
          QStringLiteral("Sevk Durumu : ") + t->sevkDurumu()};
      for (const QString& s : satirlar)
        Medula3LogYaz(s);
      TakipYereleKaydet(*t);
    }
  } catch (const EKorError& e) {
    Medula3LogYaz(odak + QStringLiteral("  ") + takipNo + QStringLiteral("  ") + KorUserMessage(e));
  }
  LogSonu(QStringLiteral("***** TAKİP BİLGİSİ OKUMA SONU *****"));
  QApplication::restoreOverrideCursor();
}

void TFormMedula3G::TakipYereleKaydet(const hastaKabulIslemleriWS::takipDVO& t)
{
  Medula3Islem::TakipYereleKaydet(*Dm(), t, Gunluk());
}

Medula3Islem::TGunluk TFormMedula3G::Gunluk()
{
  // Log lines go to the memo and the stored log, warnings to a dialog. The first function holds
  // this, so the pair must not be kept longer than the screen lives.
  return {[this](const QString& s) { Medula3LogYaz(s); }, [](const QString& s) { Prompter().Warning(s); }};
}

void TFormMedula3G::ActionTakipOkuTopluExecute()
{
  if (YenidenBasildi())
    return;
  TTopluIslem toplu(this, IslemYapiliyor, ActionTakipOkuToplu);
  toplu.KendiSoyler();
  IslemYapiliyor = true;
  DBGrid->setUpdatesEnabled(false);
  try {
    const TSelectedRefList keys = SelectedRefList();
    const bool devam = SecimOnayli(keys);
    for (int i = 0; devam && i < keys.size() && IslemYapiliyor; ++i) {
      toplu.Ilerleme(i, int(keys.size()));
      StatusBar->showMessage(QStringLiteral("Referans: %1").arg(keys[i]));
      // A chosen row no longer in the list is skipped: the current row is another admission.
      if (!LocateRef(keys[i]))
        continue;
      // TakipOku handles an EKorError itself by logging it, so a number that fails does not end
      // the loop.
      TakipOku(QueryG.FieldByName(QStringLiteral("MEDULA_TAKIP_NO")).AsString().trimmed());
      toplu.Ilerleme(i + 1, int(keys.size()));
      OlaylariIsle();
    }
    // After a refused question there is no closing message, as nothing was read.
    if (devam) {
      StatusBar->clearMessage();
      Prompter().Info(toplu.Durduruldu() ? toplu.DurdurulduMetni() : QStringLiteral("Takip okuma sona erdi!"));
    }
  } catch (const EKorError& e) {
    Medula3LogYaz(KorUserMessage(e));
  }
  StatusBar->clearMessage();
  IslemYapiliyor = false;
  DBGrid->setUpdatesEnabled(true);
}

void TFormMedula3G::ActionTakipSilExecute()
{
  using namespace hastaKabulIslemleriWS;
  QString takipNo = QueryG.Active() && !QueryG.IsEmpty() ? QueryG.FieldByName(QStringLiteral("MEDULA_TAKIP_NO")).AsString() : QString();
  if (!Prompter().InputText(QStringLiteral("Takip Bilgisi Slme"), QStringLiteral("Takip No"), takipNo))
    return;
  takipNo = takipNo.trimmed();
  // MEDULA comes first. If it refuses or the call fails, the message is shown and the method
  // returns with the local data unchanged.
  try {
    HastaKabulBagla();
    auto svc = GetHastaKabulIslemleri(false, CurrentParam.M3_HastaKabulIslemleriWS, HTTPRIOHastaKabul.get());
    takipSilGirisDVO g;
    g.setSaglikTesisKodu(CurrentParam.M3_Tesis_Kodu);
    g.setKtsHbysKodu(CurrentParam.SNet_FirmaKodu);
    g.setTakipNo(takipNo);
    AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
    const std::unique_ptr<takipSilCevapDVO> c = svc->hastaKabulIptal(g);
    if (c->sonucKodu() != QLatin1String("0000"))
      throw EKorError(c->sonucMesaji());
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return;
  }
  Medula3LogYaz(takipNo + QStringLiteral(" nolu takip meduladan silindi."));
  // The number is already deleted at MEDULA at this point, so a failure of the local step is
  // logged under the number and not shown as a failed deletion.
  try {
    if (Medula3Islem::TakipSilindi(*Dm(), takipNo)) {
      Medula3LogYaz(takipNo + QStringLiteral(" nolu takibe ait protokoldeki provizyon bilgileri silindi. Protokol ayrıntısına girerek "
                                             "bu hasta için tekrar provizyon (yeni takip numarası) alabilirsiniz."));
    }
  } catch (const EKorError& e) {
    Medula3LogYaz(On(std::max(CurrentRef(), 0)) + QStringLiteral("  ") + takipNo + QStringLiteral("  ") + KorUserMessage(e));
  }
}

void TFormMedula3G::ActionTakipKontrolExecute()
{
  if (YenidenBasildi())
    return;
  if (!Prompter().Confirm(QStringLiteral("Bu işlem \"takipler.txt\" dosyasında listelenmiş takip numaralarının sistemde kayıtlı "
                                         "olup olmadığını denetler. Devam etmek istiyor musunuz?")))
    return;
  const QString yol = QDir(CalismaKlasoru).filePath(QStringLiteral("takipler.txt"));
  QFile f(yol);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
    Prompter().Error(QStringLiteral("Dosya açılamadı: ") + QDir::toNativeSeparators(yol));
    return;
  }
  QTextStream in(&f);
  int n = 0;
  // It only reads: a stop (the action again, Esc, a close) ends it after the number in hand.
  bool durdur = false;
  // The guard's function refers to durdur, which is declared before it and so outlives it. A stop
  // sets the variable, and the loop sees it before the next line is read.
  TTopluIslem toplu(
      this, [&durdur] { durdur = true; }, ActionTakipKontrol);
  toplu.KendiSoyler();
  toplu.Birim(QStringLiteral("takip numarası denetlendi"));
  while (!durdur && !in.atEnd()) {
    // The total is given as -1, as the number of lines is not known before the file has been read.
    toplu.Ilerleme(n, -1);
    const QString takip = in.readLine().trimmed();
    // Blank lines are counted before they are skipped, so the number in a message is the line's
    // place in the file: after two numbers and a blank line the next one is reported as 4.
    ++n;
    if (takip.isEmpty())
      continue;
    StatusBar->showMessage(QStringLiteral("Takip No: ") + takip);
    const QString bas = QString::number(n) + QStringLiteral(" nolu sıradaki ") + takip;
    // If several protocols carry the same number, the order by REF decides that the one with the
    // smallest reference is examined.
    QSqlQuery q = Dm()->AppConnection.Exec(
        QStringLiteral("select MEDULA_AKTARIM, MEDULA_FATURA_TESLIM_NO, MEDULA_FATURA_TRH from TBL_HSTKABUL where MEDULA_TAKIP_NO = ? order by REF"),
        {takip});
    if (!q.next()) {
      Medula3LogYaz(bas + QStringLiteral(" takip numarası sistemde kayıtlı değil."));
    } else {
      // The three tests do not depend on each other, so one number can give up to three lines.
      // State 3 is "Faturalanmış", and a null state is reported like a wrong one.
      if (q.value(0).isNull() || q.value(0).toInt() != 3)
        Medula3LogYaz(bas + QStringLiteral(" takip numarası FATURALANMIŞ olarak görünmüyor."));
      if (q.value(1).toString().trimmed().isEmpty())
        Medula3LogYaz(bas + QStringLiteral(" takip numarasının FATURA TESLİM NUMARASI yok."));
      if (q.value(2).isNull() || q.value(2).toDateTime().date() < QDate(2009, 4, 1))
        Medula3LogYaz(bas + QStringLiteral(" takip numarasının FATURA TARİHİ yok veya geçersiz."));
    }
    toplu.Ilerleme(n, -1);
    OlaylariIsle();
  }
  StatusBar->clearMessage();
  Prompter().Info(toplu.Durduruldu() ? toplu.DurdurulduMetni() : QStringLiteral("İşlem tamamlandı."));
}
