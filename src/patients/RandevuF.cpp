/*
 * Books a new appointment or changes a stored one, on two pages of which one is shown at a time.
 * FormShow picks the page from QueryF's state: insert opens the new page, anything else the change
 * page. On the new page the chosen doctor and date drive SaatleriOlustur, which fills the
 * in-memory list QSaat with free and taken slots. ActionKaydetExecute moves the values of the
 * visible page into QueryF and lets the base class save. ActionTumSaatlerExecute bypasses QueryF,
 * writes all free slots of the day in one transaction and closes the screen.
 */
#include "RandevuF.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorGirdi.h"
#include "KorFillers.h"
#include "KorPrompter.h"
#include "RandevuListeleri.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

TIBROVA_REGISTER_SCREEN(TFormRandevuF)

namespace {
const QString kKimlikSec = QStringLiteral("KimlikSec");
const QString kBos = QStringLiteral("<BOŞ>");
// ActionTumSaatlerExecute compares this with the message of a failed insert, so it must stay
// letter for letter the text raised for a taken slot.
const QString kDolu = QStringLiteral("Bu doktorun verilen saatte bir randevusu zaten var!");

// Besides the names shown, the grid row carries what booking needs: the department's slot length
// for SeciliDoktorPeriyodu and BOLUM_REF for the save. The left join keeps doctors without a
// department; their length is null and falls back to the general one.
const char* const kPersonelSql =
    "select P.REF, trim(coalesce(P.ADISOYADI, '') || ' ' || coalesce(P.SOYADI, '')) as DOKTOR_ADI, B.ACK as KLINIK_ADI,\n"
    "       B.RANDEVU_PERIYOT as KLINIK_RANDEVU_PERIYOT, P.BOLUM_REF\n"
    "  from TBL_PERSONEL P\n"
    "  left outer join TBL_BOLUM B on B.REF = P.BOLUM_REF\n"
    " where P.TIP = 0 and P.DURUM = 0\n"
    " order by P.ADISOYADI, P.REF";

// Minutes of the day of a calendar setting; the settings' own defaults when it is not set.
int Dakika(const QDateTime& t, int varsayilan) { return t.time().isValid() ? t.time().hour() * 60 + t.time().minute() : varsayilan; }
// Pads both parts to two digits: 570 minutes give "09:30". SaatleriOlustur finds slots by this
// text, so bookings must be stored in the same form.
QString SaatMetni(int dakika) { return QStringLiteral("%1:%2").arg(dakika / 60, 2, 10, QLatin1Char('0')).arg(dakika % 60, 2, 10, QLatin1Char('0')); }

QComboBox* SaatKutusu(QWidget* parent, const char* name)
{
  auto* c = new QComboBox(parent);
  c->setObjectName(QLatin1String(name));
  c->setEditable(true);
  // The list offers the general slot length, not that of a department, but the box is editable and
  // takes other times too.
  c->addItems(TFormRandevuF::SaatListesi(TFormRandevuF::Periyot(0)));
  // A time of day, typed "09:30", "9:30" or "0930": any other key is refused as it is typed.
  static const QRegularExpression saat(QStringLiteral("(([01][0-9]|2[0-3]):?([0-5][0-9]?)?|[0-9](:([0-5][0-9]?)?)?)?"));
  c->setValidator(new QRegularExpressionValidator(saat, c));
  // Runs when the box is left: "0930" becomes "09:30". "9:30" also has four characters but holds a
  // colon and stays as typed. ActionKaydetExecute moves the focus to its button so that this has
  // run before it reads the boxes.
  QObject::connect(c->lineEdit(), &QLineEdit::editingFinished, c, [c] {
    const QString t = c->currentText();
    if (t.size() == 4 && !t.contains(QLatin1Char(':')))
      c->setEditText(t.left(2) + QLatin1Char(':') + t.mid(2));
  });
  return c;
}
}  // namespace

int TFormRandevuF::Periyot(int BolumPeriyodu)
{
  // A department's own length wins when it is 1 or more; 0 stands for none. The general setting is
  // raised to at least 1, so the result is a usable step of minutes.
  if (BolumPeriyodu >= 1)
    return BolumPeriyodu;
  return std::max(1, CurrentParam.RandevuPeriyodu);
}

QStringList TFormRandevuF::SaatListesi(int Periyot)
{
  // Counted in minutes of the day, so a period of an hour or more is as good as any.
  QStringList r;
  // The end is included when a step lands on it. With the defaults 08:00 to 19:00, a step of 30
  // gives 23 entries up to "19:00", while a step of 45 ends at "18:30" because 19:15 lies past the
  // end. The max in the loop keeps a step of 0 from running forever.
  const int bitis = Dakika(CurrentParam.RandevuBitis, 19 * 60);
  for (int m = Dakika(CurrentParam.RandevuBaslangic, 8 * 60); m <= bitis; m += std::max(1, Periyot))
    r << SaatMetni(m);
  return r;
}

TFormRandevuF::TFormRandevuF(QWidget* parent) : TFormQueryF(parent)
{
  // Without a data module the widgets are still built, but the queries get no connection and the
  // lists stay empty. The order matters: models are set before the selection signals are
  // connected, and columns are hidden after QPersonel has been opened.
  setObjectName(QStringLiteral("FormRandevuF"));
  setWindowTitle(QStringLiteral("Randevu Girişi"));
  TDM* dm = static_cast<TDM*>(Dm());
  if (dm)
    QueryEsitle(dm->Randevu);
  ActionTumSaatler = NewAction(this, "ActionTumSaatler", QStringLiteral("Tüm Saatler"),
                               QStringLiteral("Tüm saatleri boş olarak kaydet"));
  connect(ActionTumSaatler, &QAction::triggered, this, [this] { ActionTumSaatlerExecute(); });

  // QSaat has no connection and no SQL: its rows live in memory and are written by
  // SaatleriOlustur. DOLU is 1 for a taken slot and 0 for a free one.
  QSaat.Name = QStringLiteral("QSaat");
  QSaat.AddFieldDef(QStringLiteral("REF"), TFieldType::ftInteger);
  QSaat.AddFieldDef(QStringLiteral("TRH"), TFieldType::ftDateTime);
  QSaat.AddFieldDef(QStringLiteral("SAAT"), TFieldType::ftString, 5);
  QSaat.AddFieldDef(QStringLiteral("ADI"), TFieldType::ftString, 50);
  QSaat.AddFieldDef(QStringLiteral("DOLU"), TFieldType::ftSmallint);
  QSaat.Open();
  QPersonel.Name = QStringLiteral("QPersonel");
  QPersonel.ReadOnly = true;
  if (dm)
    QPersonel.Connection = &dm->AppConnection;
  QPersonel.SQL = QString::fromLatin1(kPersonelSql);

  auto* outer = new QVBoxLayout(GroupBox1);
  PageControl1 = new QTabWidget(GroupBox1);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  // The user cannot switch pages, since the page follows from the state of the record; FormShow
  // does it.
  PageControl1->tabBar()->hide();
  outer->addWidget(PageControl1);

  // The new-appointment page.
  TabSheetYeni = new QWidget;
  TabSheetYeni->setObjectName(QStringLiteral("TabSheetYeni"));
  PageControl1->addTab(TabSheetYeni, QStringLiteral("Yeni Randevu"));
  auto* yeni = new QVBoxLayout(TabSheetYeni);
  auto* ust = new QFormLayout;
  yeni->addLayout(ust);
  // This date box is not bound to a field. SaatleriOlustur and ActionKaydetExecute read it
  // directly, so changing it does not touch QueryF until the save.
  cxDBDateEdit1 = KorTarihKutusuYeni(TabSheetYeni, QStringLiteral("cxDBDateEdit1"));
  auto* tarihSatiri = new QHBoxLayout;
  tarihSatiri->addWidget(cxDBDateEdit1);
  tarihSatiri->addStretch(1);
  BtnTumSaatler = new QToolButton(TabSheetYeni);
  BtnTumSaatler->setObjectName(QStringLiteral("BtnTumSaatler"));
  BtnTumSaatler->setDefaultAction(ActionTumSaatler);
  BtnTumSaatler->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tarihSatiri->addWidget(BtnTumSaatler);
  ust->addRow(QStringLiteral("Tarih"), tarihSatiri);
  // Creates a text box and binds it to a QueryF field. ACK, ADI and TELEFON get a box on both
  // pages this way, of which the user sees one.
  auto edit = [this](QWidget* page, QFormLayout* form, const QString& caption, const char* name, const QString& field) {
    auto* e = new QLineEdit(page);
    e->setObjectName(QLatin1String(name));
    form->addRow(caption, e);
    QueryFSrc->Bind(e, field);
    return e;
  };
  EditACK = edit(TabSheetYeni, ust, QStringLiteral("Açıklama"), "EditACK", QStringLiteral("ACK"));
  EditADI = edit(TabSheetYeni, ust, QStringLiteral("Hasta Adı"), "EditADI", QStringLiteral("ADI"));
  EditADI->setMaxLength(50);
  EditTELEFON = edit(TabSheetYeni, ust, QStringLiteral("Telefon"), "EditTELEFON", QStringLiteral("TELEFON"));
  KorTelefonKutusu(EditTELEFON, QStringLiteral("Telefon"));
  auto* gridler = new QHBoxLayout;
  yeni->addLayout(gridler, 1);
  GridPersonel = new QTableView(TabSheetYeni);
  GridPersonel->setObjectName(QStringLiteral("GridPersonel"));
  // The models keep pointers to the member datasets, which is why the destructor deletes views and
  // models itself.
  m_personelModel = new TKorDataModel(&QPersonel, this);
  m_personelModel->SetCaption(QStringLiteral("DOKTOR_ADI"), QStringLiteral("Doktor Adı"));
  m_personelModel->SetCaption(QStringLiteral("KLINIK_ADI"), QStringLiteral("Klinik Adı"));
  GridPersonel->setModel(m_personelModel);
  GridSaat = new QTableView(TabSheetYeni);
  GridSaat->setObjectName(QStringLiteral("GridSaat"));
  m_saatModel = new TKorDataModel(&QSaat, this);
  m_saatModel->SetCaption(QStringLiteral("SAAT"), QStringLiteral("Saat"));
  m_saatModel->SetCaption(QStringLiteral("ADI"), QStringLiteral("Hasta Adı"));
  GridSaat->setModel(m_saatModel);
  for (QTableView* g : {GridPersonel, GridSaat}) {
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->setWordWrap(false);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 8);
    g->setMinimumHeight(320);
  }
  GridPersonel->setMinimumWidth(460);
  GridSaat->setMinimumWidth(260);
  gridler->addWidget(GridPersonel, 3);
  gridler->addWidget(GridSaat, 2);
  // Moving in the doctor grid rebuilds the slots; the slot grid moves its cursor.
  auto follow = [](QTableView* g, TKorDataSet& ds, std::function<void()> after) {
    // The connection hangs on the current selection model, so follow must come after setModel; a
    // model set later would bring a new selection model and lose it.
    connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, g,
            [&ds, after](const QModelIndex& i) {
              // When the dataset already stands on that row there is nothing to do. This stops a
              // selection made from code, as FormShow does, from rebuilding the slots a second
              // time.
              if (!i.isValid() || !ds.Active() || i.row() == ds.RecNo())
                return;
              ds.SetRecNo(i.row());
              if (after)
                after();
            });
  };
  follow(GridPersonel, QPersonel, [this] { SaatleriOlustur(); });
  // The empty function means no follow-up step: the cursor of QSaat is all that
  // ActionKaydetExecute needs to know the chosen slot.
  follow(GridSaat, QSaat, {});
  connect(cxDBDateEdit1, &QDateEdit::dateChanged, this, [this] {
    // The slot list serves new bookings only, so a date change in another state starts no query.
    if (QueryF.State() == TDataSetState::dsInsert)
      SaatleriOlustur();
  });

  // The change page.
  TabSheetDegistir = new QWidget;
  TabSheetDegistir->setObjectName(QStringLiteral("TabSheetDegistir"));
  PageControl1->addTab(TabSheetDegistir, QStringLiteral("Randevu Değiştir"));
  auto* grid = new QGridLayout(TabSheetDegistir);
  auto* sol = new QFormLayout;
  auto* sag = new QFormLayout;
  grid->addLayout(sol, 0, 0);
  grid->addLayout(sag, 0, 1);
  EditKimlikRef = new QLineEdit(TabSheetDegistir);
  EditKimlikRef->setObjectName(QStringLiteral("EditKimlikRef"));
  // The key comes from the patient picker only (a bound box's read-only mark follows its field).
  EditKimlikRef->setEnabled(false);
  QueryFSrc->Bind(EditKimlikRef, QStringLiteral("KIMLIK_REF"));
  BtnKimlikRef = UcNoktaSatiri(sol, QStringLiteral("Dosya No"), EditKimlikRef, QStringLiteral("Hasta seç"));
  BtnKimlikRef->setObjectName(QStringLiteral("BtnKimlikRef"));
  connect(BtnKimlikRef, &QToolButton::clicked, this, [this] { EditKimlikRefPropertiesButtonClick(); });
  // Unlike edit, this helper does not bind the box; the bindings follow further down, after the
  // lists have been filled.
  auto combo = [this](QWidget* page, QFormLayout* form, const QString& caption, const char* name) {
    auto* c = new QComboBox(page);
    c->setObjectName(QLatin1String(name));
    form->addRow(caption, c);
    return c;
  };
  EditGelNeden = combo(TabSheetDegistir, sol, QStringLiteral("Geliş Nedeni"), "EditGelNeden");
  cxComboyaYukle(EditGelNeden, GelisNedenleri());
  // d and s are references to the members, so the helper fills them in. Neither box is bound:
  // FormShow loads them and ActionKaydetExecute reads them back.
  auto tarihSaat = [this](QFormLayout* form, const QString& caption, QDateEdit*& d, const char* dname, QComboBox*& s,
                          const char* sname) {
    d = KorTarihKutusuYeni(TabSheetDegistir, QString::fromLatin1(dname));
    s = SaatKutusu(TabSheetDegistir, sname);
    auto* row = new QHBoxLayout;
    row->addWidget(d, 1);
    row->addWidget(s);
    form->addRow(caption, row);
  };
  tarihSaat(sol, QStringLiteral("Başlangıç"), EditTRH, "EditTRH", EditSaat1, "EditSaat1");
  tarihSaat(sol, QStringLiteral("Bitiş"), EditTRHBitis, "EditTRHBitis", EditSaat2, "EditSaat2");
  // A start moved to another day takes the end with it, the appointment's length kept.
  connect(EditTRH, &QDateEdit::dateChanged, this, [this, onceki = QDate()](const QDate& yeni) mutable {
    // onceki lives inside the lambda and starts invalid, so the first change seen only records the
    // date. It is updated before the checks, so changes in another state are recorded as well.
    const QDate eski = std::exchange(onceki, yeni);
    if (QueryF.State() != TDataSetState::dsEdit || !PageControl1 || PageControl1->currentWidget() != TabSheetDegistir ||
        !eski.isValid() || !yeni.isValid())
      return;
    // Moves by the difference in days: a start going from the 10th to the 12th takes an end on the
    // 11th to the 13th.
    EditTRHBitis->setDate(EditTRHBitis->date().addDays(eski.daysTo(yeni)));
  });
  // A start time moved takes the end with it, the appointment's length kept.
  connect(EditSaat1, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    if (QueryF.State() != TDataSetState::dsEdit || !PageControl1 || PageControl1->currentWidget() != TabSheetDegistir)
      return;
    // A time typed whole ("09:30", "9:30"); the keys on the way to it move nothing.
    const auto saat = [](const QString& x) {
      // "09:3" fits neither form and counts as unfinished. "0930" is not read here either; it
      // arrives as "09:30" once the box is left.
      const QTime t = QTime::fromString(x.trimmed(), QStringLiteral("HH:mm"));
      return t.isValid() ? t : QTime::fromString(x.trimmed(), QStringLiteral("H:mm"));
    };
    const QTime yeni = saat(t);
    if (!yeni.isValid())
      return;
    // The new start is remembered even when the end cannot be moved, so the next change is
    // measured from the latest full time and not from an older one.
    const QTime eski = std::exchange(m_sonBaslangic, yeni);
    const QTime bitis = saat(EditSaat2->currentText());
    if (!eski.isValid() || !bitis.isValid() || eski == yeni)
      return;
    // Date and time are added together so that midnight is crossed correctly: with a start moved
    // from 22:00 to 23:45, an end of 22:30 becomes 00:15 on the next day. An earlier start gives a
    // negative difference and pulls the end back.
    const QDateTime son = QDateTime(EditTRHBitis->date(), bitis).addSecs(eski.secsTo(yeni));
    // The date goes first, because setting the text of EditSaat2 fires the handler below, which
    // joins that text with the date box to write TRH_BITIS.
    EditTRHBitis->setDate(son.date());
    EditSaat2->setEditText(son.time().toString(QStringLiteral("HH:mm")));
  });
  // The end time chosen moves the end on its own day.
  connect(EditSaat2, &QComboBox::currentTextChanged, this, [this](const QString& t) {
    if (QueryF.State() != TDataSetState::dsEdit || !PageControl1 || PageControl1->currentWidget() != TabSheetDegistir)
      return;
    // A time not yet complete is ignored. The save writes TRH_BITIS again from both boxes, so the
    // field does not depend on this step alone.
    const QTime s = QTime::fromString(t.trimmed(), QStringLiteral("HH:mm"));
    if (s.isValid())
      QueryF.FieldByName(QStringLiteral("TRH_BITIS")).SetValue(QDateTime(EditTRHBitis->date(), s));
  });
  EditTIP = combo(TabSheetDegistir, sol, QStringLiteral("İşlem Türü"), "EditTIP");
  cxComboyaYukle(EditTIP, IslemTurleri());
  EditTIP->setEnabled(false);  // every save here books an examination appointment
  EditACK2 = edit(TabSheetDegistir, sol, QStringLiteral("Açıklama"), "EditACK2", QStringLiteral("ACK"));
  EditDoktor = combo(TabSheetDegistir, sol, QStringLiteral("Doktor"), "EditDoktor");
  EditADI2 = edit(TabSheetDegistir, sag, QStringLiteral("Hasta Adı"), "EditADI2", QStringLiteral("ADI"));
  EditADI2->setMaxLength(50);
  EditSOYADI = edit(TabSheetDegistir, sag, QStringLiteral("Soyadı"), "EditSOYADI", QStringLiteral("SOYADI"));
  EditSOYADI->setMaxLength(50);
  EditBolum = combo(TabSheetDegistir, sag, QStringLiteral("Bölüm"), "EditBolum");
  EditTELEFON2 = edit(TabSheetDegistir, sag, QStringLiteral("Telefon"), "EditTELEFON2", QStringLiteral("TELEFON"));
  KorTelefonKutusu(EditTELEFON2, QStringLiteral("Telefon"));
  EditSosyalGuvence = combo(TabSheetDegistir, sag, QStringLiteral("Sosyal Güvence"), "EditSosyalGuvence");
  EditDURUM = combo(TabSheetDegistir, sag, QStringLiteral("Kayıt Durumu"), "EditDURUM");
  cxComboyaYukle(EditDURUM, RandevuDurumlari());
  EditCihaz = combo(TabSheetDegistir, sag, QStringLiteral("Cihaz/Kabin"), "EditCihaz");
  if (dm) {
    // The same filter as in kPersonelSql, so both pages offer the same doctors.
    TabloyaGoreDoldur(*dm, EditDoktor, QStringLiteral("TBL_PERSONEL"), QStringLiteral("REF"),
                      QStringLiteral("trim(coalesce(ADISOYADI, '') || ' ' || coalesce(SOYADI, ''))"),
                      QStringLiteral("TIP = 0 AND DURUM = 0"), QStringLiteral("ADISOYADI"), false);
    TabloyaGoreDoldur(*dm, EditBolum, QStringLiteral("TBL_BOLUM"), QStringLiteral("REF"), QStringLiteral("ACK"), {},
                      QStringLiteral("ACK"), false);
    TabloyaGoreDoldur(*dm, EditSosyalGuvence, QStringLiteral("TBL_SOSYAL_GUVENCE"), QStringLiteral("REF"),
                      QStringLiteral("ACK"), {}, QStringLiteral("ACK"), true);
    TabloyaGoreDoldur(*dm, EditCihaz, QStringLiteral("TBL_CIHAZ"), QStringLiteral("REF"),
                      QStringLiteral("coalesce(KOD, '') || ' / ' || coalesce(ADI, '')"), {}, QStringLiteral("KOD"), true);
  }
  QueryFSrc->Bind(EditGelNeden, QStringLiteral("GEL_NEDEN"));
  QueryFSrc->Bind(EditTIP, QStringLiteral("TIP"));
  QueryFSrc->Bind(EditDoktor, QStringLiteral("DOKTOR_REF"));
  QueryFSrc->Bind(EditBolum, QStringLiteral("BOLUM_REF"));
  QueryFSrc->Bind(EditSosyalGuvence, QStringLiteral("SOSYAL_GUVENCE_REF"));
  QueryFSrc->Bind(EditDURUM, QStringLiteral("DURUM"));
  QueryFSrc->Bind(EditCihaz, QStringLiteral("CIHAZ_REF"));
  for (QComboBox* c : {EditDoktor, EditBolum, EditSosyalGuvence, EditCihaz, EditGelNeden, EditDURUM})
    c->setMinimumWidth(220);

  if (dm) {
    try {
      // A failure is reported and the screen still opens, with an empty doctor grid; SeciliDoktor
      // then returns 0.
      QPersonel.Open();
    } catch (const EKorError& e) {
      Prompter().Error(KorUserMessage(e));
    }
  }
  // The fields exist only if the query could be opened, hence the test. A field's index serves as
  // its column number, so hiding must wait until the fields are known. QSaat's fields are defined
  // in code and need no test.
  for (const char* f : {"REF", "KLINIK_RANDEVU_PERIYOT", "BOLUM_REF"})
    if (QPersonel.FindField(QLatin1String(f)) >= 0)
      GridPersonel->setColumnHidden(QPersonel.FindField(QLatin1String(f)), true);
  for (const char* f : {"REF", "TRH", "DOLU"})
    GridSaat->setColumnHidden(QSaat.FindField(QLatin1String(f)), true);
  if (QPersonel.FindField(QStringLiteral("DOKTOR_ADI")) >= 0)
    GridPersonel->setColumnWidth(QPersonel.FindField(QStringLiteral("DOKTOR_ADI")), 190);
  GridSaat->setColumnWidth(QSaat.FindField(QStringLiteral("SAAT")), 60);
}

TFormRandevuF::~TFormRandevuF()
{
  // The grids watch the doctor and slot rows, which go with the screen's members.
  delete GridPersonel;
  delete GridSaat;
  // The models go after the grids that show them and before the datasets they read, which as
  // members live until this body has ended.
  delete m_personelModel;
  delete m_saatModel;
}

bool TFormRandevuF::YeniSayfa() const { return PageControl1->currentWidget() == TabSheetYeni; }

int TFormRandevuF::SeciliDoktor()
{
  // 0 stands for no doctor; the callers test for it before they build slots or book.
  if (!QPersonel.Active() || QPersonel.IsEmpty())
    return 0;
  return QPersonel.FieldByName(QStringLiteral("REF")).AsInteger();
}

int TFormRandevuF::SeciliDoktorPeriyodu()
{
  if (!QPersonel.Active() || QPersonel.IsEmpty())
    return Periyot(0);
  // Reads the department's length of the current doctor row. A null becomes 0, which Periyot
  // replaces with the general setting.
  const QVariant bp = QPersonel.FieldByName(QStringLiteral("KLINIK_RANDEVU_PERIYOT")).Value();
  return Periyot(bp.isNull() ? 0 : bp.toInt());
}

// Rebuilds the slot list for the current doctor and the date box in two passes: first a free row
// for each time of the grid, then the day's bookings laid over them. It discards the old rows, so
// the earlier choice of slot is lost and the first row is selected at the end.
void TFormRandevuF::SaatleriOlustur()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Restores the cursor in its destructor, so the early returns below cannot leave the wait cursor
  // on.
  struct Imlec {
    ~Imlec() { QApplication::restoreOverrideCursor(); }
  } imlec;
  QSaat.DisableControls();
  // Closing and reopening empties the in-memory set before it is filled again.
  QSaat.Close();
  QSaat.Open();
  QSaat.EnableControls();
  const int doktor = SeciliDoktor();
  // Without a doctor the list stays empty, and a save on this page then stops with the request to
  // choose a time.
  if (doktor <= 0)
    return;
  const QDate gun = cxDBDateEdit1->date();
  const int periyot = SeciliDoktorPeriyodu();
  // Numbers the rows of this list only and goes on counting for times off the grid; it has nothing
  // to do with the REF of a stored appointment.
  int no = 0;
  for (const QString& s : SaatListesi(periyot)) {
    QSaat.Append();
    QSaat.FieldByName(QStringLiteral("REF")).SetValue(++no);
    QSaat.FieldByName(QStringLiteral("TRH")).SetValue(QDateTime(gun, SaatOku(s, QStringLiteral("Saat"))));
    QSaat.FieldByName(QStringLiteral("SAAT")).SetValue(s);
    QSaat.FieldByName(QStringLiteral("DOLU")).SetValue(0);
    QSaat.Post();
  }
  if (!Dm())
    return;
  TKorQuery q(&Dm()->AppConnection);
  q.ReadOnly = true;
  // The bookings that hold the doctor's time, as the clash rule counts them (waiting or come):
  // a cancelled, given-up or missed one leaves its slot free to book.
  q.SQL = QStringLiteral(
      "select SAAT, ADI, SOYADI from TBL_RANDEVU where DOKTOR_REF = :D and TRH >= :T1 and TRH < :T2 "
      "and DURUM in (0, 1) order by TRH, REF");
  // The day is taken as a half-open range, from its midnight up to but not including the next one,
  // so bookings at any time of that day are found and none of the following day.
  q.Params = {{QStringLiteral("D"), doktor},
              {QStringLiteral("T1"), QDateTime(gun, QTime(0, 0))},
              {QStringLiteral("T2"), QDateTime(gun.addDays(1), QTime(0, 0))}};
  try {
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      const QString saat = q.FieldByName(QStringLiteral("SAAT")).AsString();
      // A hit places the cursor on the slot, which the else branch then edits. If two bookings
      // share a time, the later one in the order TRH, REF leaves its name there.
      if (!QSaat.Locate(QStringLiteral("SAAT"), saat)) {
        // A time off the grid gets a row of its own.
        const QTime t = SaatOku(saat, QStringLiteral("Randevu saati"));
        // With a 30 minute grid, a booking at 09:10 finds no slot and is appended after the last
        // one. SaatOku runs before the append, so a time it rejects leaves no half-built row.
        QSaat.Append();
        QSaat.FieldByName(QStringLiteral("REF")).SetValue(++no);
        QSaat.FieldByName(QStringLiteral("TRH")).SetValue(QDateTime(gun, t));
        QSaat.FieldByName(QStringLiteral("SAAT")).SetValue(saat);
      } else {
        QSaat.Edit();
      }
      QString ad = (q.FieldByName(QStringLiteral("ADI")).AsString() + QLatin1Char(' ') +
                    q.FieldByName(QStringLiteral("SOYADI")).AsString())
                       .trimmed();
      // A taken slot must not look free in the grid, so a booking without a name gets this text.
      if (ad.isEmpty())
        ad = QStringLiteral("*ADI GİRİLMEMİŞ*");
      // First name and surname together can be longer than the 50 characters QSaat's field was
      // defined with.
      QSaat.FieldByName(QStringLiteral("ADI")).SetValue(ad.left(50));
      QSaat.FieldByName(QStringLiteral("DOLU")).SetValue(1);
      QSaat.Post();
    }
  } catch (const EKorError& e) {
    // The error may strike while a slot is being appended or edited; that row is dropped, and the
    // slots filled so far stay visible.
    if (QSaat.State() != TDataSetState::dsBrowse)
      QSaat.Cancel();
    Prompter().Error(KorUserMessage(e));
  }
  QSaat.First();
  if (!QSaat.IsEmpty())
    GridSaat->selectRow(0);
}

void TFormRandevuF::FormShow()
{
  // Shown on its own, the screen starts a new appointment.
  if (!QueryF.Active() && !CloseRequested && !TableName.isEmpty())
    YeniKayitAc();
  // The base class runs first. If there is no open record after it, nothing below may touch the
  // fields.
  TFormQueryF::FormShow();
  if (!QueryF.Active())
    return;
  // A value that does not fit names the box it was typed in.
  for (auto [f, c] : {std::pair{"ACK", "Açıklama"}, {"ADI", "Hasta Adı"}, {"SOYADI", "Soyadı"}, {"TELEFON", "Telefon"}})
    QueryF.FieldByName(QLatin1String(f)).SetDisplayLabel(QString::fromUtf8(c));
  if (QueryF.State() == TDataSetState::dsInsert) {
    ActionTumSaatler->setVisible(true);
    if (QueryF.FieldByName(QStringLiteral("SAAT")).IsNull())
      QueryF.FieldByName(QStringLiteral("SAAT")).SetValue(QTime::currentTime().toString(QStringLiteral("HH:mm")));
    // Just a starting value from the first list entry; a save on the new page replaces it with the
    // department of the chosen doctor.
    if (QueryF.FieldByName(QStringLiteral("BOLUM_REF")).IsNull() && EditBolum->count() > 0)
      QueryF.FieldByName(QStringLiteral("BOLUM_REF")).SetValue(EditBolum->itemData(0));
    // A date handed over in KitapIlkTarihi replaces the one in the new row and so decides which
    // day the slots are built for.
    if (KitapIlkTarihi.isValid())
      QueryF.FieldByName(QStringLiteral("TRH")).SetValue(QDateTime(KitapIlkTarihi, QTime(0, 0)));
    // An earlier showing may have hidden this tab through the loop at the end, so it is made
    // visible before it becomes current.
    PageControl1->setTabVisible(0, true);
    PageControl1->setCurrentWidget(TabSheetYeni);
    const QDateTime trh = QueryF.FieldByName(QStringLiteral("TRH")).AsDateTime();
    {
      // In insert state a changed date would rebuild the slots at once; blocked, they are built a
      // single time by the call further down.
      const QSignalBlocker b(cxDBDateEdit1);
      cxDBDateEdit1->setDate(trh.isValid() ? trh.date() : QDate::currentDate());
    }
    if (!QPersonel.IsEmpty() && !GridPersonel->currentIndex().isValid())
      GridPersonel->selectRow(QPersonel.RecNo() < 0 ? 0 : QPersonel.RecNo());
    // Needed even after selectRow: when the dataset already stands on the selected row, the
    // selection handler returns without building anything.
    SaatleriOlustur();
    EditADI->setFocus();
  } else {
    ActionTumSaatler->setVisible(false);
    PageControl1->setTabVisible(1, true);
    PageControl1->setCurrentWidget(TabSheetDegistir);
    const QDateTime trh = QueryF.FieldByName(QStringLiteral("TRH")).AsDateTime();
    QDateTime bitis = QueryF.FieldByName(QStringLiteral("TRH_BITIS")).AsDateTime();
    // A row stored without an end after its start (older ones) is offered one appointment
    // period long, as a booking gets, so that saving it keeps a real end.
    if (trh.isValid() && (!bitis.isValid() || bitis <= trh))
      bitis = trh.addSecs(60LL * std::max(1, CurrentParam.RandevuPeriyodu));
    // Without the blockers, loading the start time would shift the end, and loading the end time
    // would write TRH_BITIS into the row before the user has changed anything.
    const QSignalBlocker b1(EditSaat1), b2(EditSaat2);
    // The date boxes are not blocked, so this may move the end date through its handler. The end
    // date has to be set after it to have the last word.
    EditTRH->setDate(trh.isValid() ? trh.date() : QDate::currentDate());
    EditTRHBitis->setDate(bitis.isValid() ? bitis.date() : EditTRH->date());
    EditSaat1->setEditText(trh.isValid() ? trh.toString(QStringLiteral("HH:mm")) : QString());
    EditSaat2->setEditText(bitis.isValid() ? bitis.toString(QStringLiteral("HH:mm")) : QString());
    // With its signal blocked, the start box has not recorded this time itself. Seconds are
    // dropped because the box shows whole minutes and later differences are measured from here.
    m_sonBaslangic = trh.isValid() ? QTime(trh.time().hour(), trh.time().minute()) : QTime();
    EditADI2->setFocus();
  }
  BtnKimlikRef->setEnabled(TPickerRegistry::Has(kKimlikSec));
  // The screen takes the size of the page it shows: the other page's tab is left out.
  const int cur = PageControl1->currentIndex();
  for (int i = 0; i < PageControl1->count(); ++i) {
    QWidget* page = PageControl1->widget(i);
    const bool on = i == cur;
    // An ignored size policy keeps the larger page from dictating the screen's size while the
    // smaller one is shown; hiding its tab takes it out of use until the next FormShow.
    page->setSizePolicy(on ? QSizePolicy::Preferred : QSizePolicy::Ignored, on ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    if (!on)
      PageControl1->setTabVisible(i, false);
  }
  PageControl1->updateGeometry();
  if (layout())
    layout()->activate();
}

void TFormRandevuF::EditKimlikRefPropertiesButtonClick()
{
  const TDataSetState st = QueryF.State();
  // The picked patient is written into QueryF, which must therefore be in insert or edit;
  // otherwise the click does nothing.
  if (!QueryF.Active() || (st != TDataSetState::dsInsert && st != TDataSetState::dsEdit) || EditKimlikRef->isHidden() ||
      !TPickerRegistry::Has(kKimlikSec))
    return;
  // v goes in with the present key and comes back with the choice. A result other than 1 leaves
  // the record as it was.
  QVariant v = QueryF.FieldByName(QStringLiteral("KIMLIK_REF")).Value();
  if (TPickerRegistry::Pick(kKimlikSec, v) != 1)
    return;
  const QVariantList row = v.toList();
  // The picker may answer with a list whose first entry is the key or with the bare key: both (42,
  // ...) and 42 give 42.
  const int ref = (row.isEmpty() ? v : row.first()).toInt();
  QueryF.FieldByName(QStringLiteral("KIMLIK_REF")).SetValue(ref);
  TKorQuery q(&Dm()->AppConnection);
  q.ReadOnly = true;
  q.SQL = QStringLiteral("select ADI, SOYADI from TBL_KIMLIK where REF = :R");
  q.Params = {{QStringLiteral("R"), ref}};
  q.Open();
  // The patient's names replace what was typed. If the key finds no row, the old names stay,
  // though KIMLIK_REF has been set.
  if (!q.IsEmpty()) {
    QueryF.FieldByName(QStringLiteral("ADI")).SetValue(q.FieldByName(QStringLiteral("ADI")).Value());
    QueryF.FieldByName(QStringLiteral("SOYADI")).SetValue(q.FieldByName(QStringLiteral("SOYADI")).Value());
  }
}

bool TFormRandevuF::ActionKaydetExecute()
{
  const TDataSetState st = QueryF.State();
  // With no record being entered or changed there is nothing to prepare, so the base class decides
  // alone.
  if (!QueryF.Active() || (st != TDataSetState::dsInsert && st != TDataSetState::dsEdit))
    return TFormQueryF::ActionKaydetExecute();
  // Taking the focus from the box being edited makes it finish its input, such as "0930" turning
  // into "09:30", before the values are read.
  BtnKaydet->setFocus();
  try {
    // Brings the bound boxes into QueryF first, because the steps below read ADI, SOYADI and
    // TELEFON from the fields, not from the boxes.
    QueryFSrc->StoreEdits();
    // Saving here stores TIP 0 on both pages; SeansSql, which lists sessions, asks for TIP above
    // 0.
    QueryF.FieldByName(QStringLiteral("TIP")).SetValue(0);
    if (YeniSayfa()) {
      if (st == TDataSetState::dsInsert) {
        // The appointment belongs to its doctor's department, where the book and the lists
        // look for it.
        const int doktor = SeciliDoktor();
        QueryF.FieldByName(QStringLiteral("DOKTOR_REF")).SetValue(doktor > 0 ? QVariant(doktor) : QVariant());
        QueryF.FieldByName(QStringLiteral("BOLUM_REF"))
            .SetValue(doktor > 0 ? QPersonel.FieldByName(QStringLiteral("BOLUM_REF")).Value() : QVariant());
      }
      if (QSaat.IsEmpty())
        throw EKorError(QStringLiteral("Randevu saatini seçiniz!"));
      // The one "Hasta Adı" box holds the whole name: its last word is the surname, the words
      // before it the given names.
      if (QueryF.FieldByName(QStringLiteral("SOYADI")).AsString().trimmed().isEmpty()) {
        // simplified() removes outer and double spaces, so the last space is a real word border:
        // "BIR IKI UC" is split into "BIR IKI" and "UC". A single word has no space and stays
        // whole in ADI. A surname already present, for instance from the patient row, prevents the
        // split.
        const QString ad = QueryF.FieldByName(QStringLiteral("ADI")).AsString().simplified();
        const qsizetype bosluk = ad.lastIndexOf(QLatin1Char(' '));
        if (bosluk > 0) {
          QueryF.FieldByName(QStringLiteral("ADI")).SetValue(ad.left(bosluk));
          QueryF.FieldByName(QStringLiteral("SOYADI")).SetValue(ad.mid(bosluk + 1));
        }
      }
      // The slot is the current row of QSaat, which follows the grid's selection; its time is
      // joined with the day from the date box.
      const QString saat = QSaat.FieldByName(QStringLiteral("SAAT")).AsString();
      const QDateTime trh(cxDBDateEdit1->date(), SaatOku(saat, QStringLiteral("Saat")));
      QueryF.FieldByName(QStringLiteral("SAAT")).SetValue(saat);
      QueryF.FieldByName(QStringLiteral("TRH")).SetValue(trh);
      // The booking lasts one slot of the doctor's own grid.
      QueryF.FieldByName(QStringLiteral("TRH_BITIS")).SetValue(trh.addSecs(60LL * SeciliDoktorPeriyodu()));
    } else {
      // The page's date and start time move the appointment, so the clash rule and the slot
      // list see where it is now.
      const QTime bas = SaatOku(EditSaat1->currentText(), QStringLiteral("Başlangıç saati"));
      const QTime bit = SaatOku(EditSaat2->currentText(), QStringLiteral("Bitiş saati"));
      // Whole date-times are compared, so an end at 00:15 is valid when it lies on the next day.
      // An end equal to the start is refused as well.
      if (QDateTime(EditTRHBitis->date(), bit) <= QDateTime(EditTRH->date(), bas))
        throw EKorError(QStringLiteral("\"Bitiş\" zamanı \"Başlangıç\" zamanından sonra olmalı."));
      // TRH and SAAT hold the same start twice, and SaatleriOlustur uses both: TRH to find the
      // day, SAAT to find the slot. They must be written together.
      QueryF.FieldByName(QStringLiteral("TRH")).SetValue(QDateTime(EditTRH->date(), bas));
      QueryF.FieldByName(QStringLiteral("SAAT")).SetValue(bas.toString(QStringLiteral("HH:mm")));
      QueryF.FieldByName(QStringLiteral("TRH_BITIS")).SetValue(QDateTime(EditTRHBitis->date(), bit));
    }
    // An empty phone box holds only its mask.
    const TKorField tel = QueryF.FieldByName(QStringLiteral("TELEFON"));
    // Text without a single digit counts as no number and is stored as null.
    if (!tel.IsNull() && !tel.AsString().contains(QRegularExpression(QStringLiteral("\\d"))))
      QueryF.FieldByName(QStringLiteral("TELEFON")).Clear();
  } catch (const EKorError& e) {
    // The record stays in insert or edit, so the user can correct the entry and save again.
    Prompter().Error(KorUserMessage(e));
    return false;
  }
  // The fields are complete now; the base class does the saving, and its result is passed on.
  return TFormQueryF::ActionKaydetExecute();
}

bool TFormRandevuF::ActionTumSaatlerExecute()
{
  if (!KorTarihlerYerinde(this))
    return false;
  // Works only while a new appointment is being entered, since the slot list belongs to that page
  // and that state.
  if (!YeniSayfa() || QueryF.State() != TDataSetState::dsInsert || !Dm())
    return false;
  if (!Prompter().Confirm(QStringLiteral("Bu doktora ait tüm saatleri boş olarak kaydetmek istiyor musunuz?")))
    return false;
  const int doktor = SeciliDoktor();
  if (doktor <= 0) {
    Prompter().Error(QStringLiteral("Doktor kodunu boş geçemezsiniz!"));
    return false;
  }
  TDM* dm = static_cast<TDM*>(Dm());
  const QDate gun = cxDBDateEdit1->date();
  // The outer level makes the day all or nothing: an unexpected error undoes the slots already
  // added in this run.
  TKorTransaction islem(*dm);
  try {
    // Walks through the same rows the user sees, including times off the grid, and moves the
    // cursor of QSaat on the way.
    for (QSaat.First(); !QSaat.Eof(); QSaat.Next()) {
      const QString saat = QSaat.FieldByName(QStringLiteral("SAAT")).AsString();
      const QDateTime trh(gun, SaatOku(saat, QStringLiteral("Saat")));
      // A slot a cancelled, given-up or missed booking left is free, as the slot list shows it.
      if (dm->AppConnection.Scalar(
                               QStringLiteral("select count(*) from TBL_RANDEVU where DOKTOR_REF = ? and TRH = ? and DURUM in (0, 1)"),
                               {doktor, trh})
              .toInt() > 0)
        continue;
      // Each slot at its own level: one another desk took meanwhile is passed over.
      TKorTransaction satir(*dm);
      try {
        // Each free slot becomes an appointment of its own with a fresh REF, TIP 0 and the kBos
        // text in place of a patient's name.
        dm->KayitEkle(dm->Randevu,
                      {QStringLiteral("REF"), QStringLiteral("TIP"), QStringLiteral("BOLUM_REF"), QStringLiteral("DOKTOR_REF"),
                       QStringLiteral("SAAT"), QStringLiteral("TRH"), QStringLiteral("ADI")},
                      {dm->GetREF(QStringLiteral("TBL_RANDEVU")), 0, QVariant(), doktor, saat, trh, kBos});
        satir.Commit();
      } catch (const EKorError& e) {
        // Undoes this one slot and keeps those before it. If the message is kDolu the loop goes on
        // with the next slot; another message is rethrown to the outer handler, which rolls back
        // everything.
        satir.Rollback();
        if (e.Message() != kDolu)
          throw;
      }
    }
    islem.Commit();
  } catch (const EKorError& e) {
    islem.Rollback();
    Prompter().Error(KorUserMessage(e));
    // The loop has moved the cursor and other bookings may have arrived meanwhile, so the list is
    // read anew and the screen stays open.
    SaatleriOlustur();
    return false;
  }
  // The slots were written past QueryF, so the new row opened for a single booking is dropped, or
  // it would remain as an unsaved appointment. done(1) then closes the screen with result 1.
  QueryF.Cancel();
  done(1);
  return true;
}
