/*
 * Runs a two-page screen for laboratory results: the first page finds service lines, the second
 * edits the sub-tests of the request that the chosen line belongs to. Sec carries a line from one
 * page to the other; it finds or creates the request, makes its first sub-tests and opens them
 * through TahlilAc. LabRef is the state shared by the methods: 0 means that no request is open,
 * and IlkSayfa resets it whenever the search page returns. Kaydet evaluates each sub-test against
 * its stored definition before the results are saved. Printing reads the request again, fills the
 * remaining queries and prepares report 301.
 */
#include "LaboratuvarS.h"
#include "KorFillers.h"

#include "DM.h"
#include "KorDataModel.h"
#include "KorGroupModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "LabOrtak.h"
#include "LabSonucu.h"
#include "QueryG_V11.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "TahlilTnmF.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"
#include "KorGirdi.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QDialog>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormLaboratuvarS)

namespace {

// Ends after the joins with a line break and no where, because ActionBulExecute appends the
// conditions and the order. The lines' table has no alias, so conditions must name it in full, and
// the patient and admission as K and HK. The inner join on G.GRUP = 1 keeps only laboratory lines.
const QString kBulunanSql = QStringLiteral(
    "select TBL_ALINAN_HIZMET.*, G.GRUP as HIZMET_GRUP, H.ACK as HIZMET_ACK1, P.ADISOYADI as PERSONEL_ADI,\n"
    "  HK.TRH as HSTKABUL_TRH, HK.SAAT as HSTKABUL_SAAT, HK.DOKTOR_REF as HSTKABUL_DOKTOR_REF,\n"
    "  K.ADI, K.SOYADI, coalesce(K.ADI, '') || ' ' || coalesce(K.SOYADI, '') as ADSOY, K.REF as KIMLIK_REF,\n"
    "  cast(case K.CINSIYET when 0 then 'Erkek' when 1 then 'Kadın' else '' end as varchar(5)) as CINSIYET,\n"
    "  K.CINSIYET as KIMLIK_CINSIYET\n"
    "from TBL_ALINAN_HIZMET\n"
    "join TBL_HSTKABUL HK on HK.REF = TBL_ALINAN_HIZMET.HSTKABUL_REF\n"
    "join TBL_HIZMET H on H.REF = TBL_ALINAN_HIZMET.HIZMET_REF\n"
    "left join TBL_PERSONEL P on P.REF = TBL_ALINAN_HIZMET.PERSONEL_REF\n"
    "join TBL_KIMLIK K on K.REF = HK.KIMLIK_REF\n"
    "join TBL_HIZMET_GRUP G on G.REF = H.HIZMET_GRUP_REF and G.GRUP = 1\n");

// XMIN and XMAX are null when the patient's sex is neither 0 nor 1. Sorting by L.GRUP first keeps
// the sub-tests of one group together for the grouped grid. The left joins keep a sub-test whose
// definition, unit or group is not found.
const QString kTahlilSql = QStringLiteral(
    "select L.*, T.ACK as TAHLIL_TNM_ACK,\n"
    "  case K.CINSIYET when 0 then T.E_MIN when 1 then T.K_MIN end as XMIN,\n"
    "  case K.CINSIYET when 0 then T.E_MAX when 1 then T.K_MAX end as XMAX,\n"
    "  T.NORMAL_TIP, T.CIHAZ_TEST_ADI, T.HIZMET_REF as TAHLIL_HIZMET_REF, TB.ACK as BIRIMACK, G.ACK as GRPACK\n"
    "from TBL_ALINAN_LAB L\n"
    "left join TBL_TAHLIL_TNM T on T.REF = L.TAHLIL_TNM_REF\n"
    "left join TBL_KIMLIK K on K.REF = L.KIMLIK_REF\n"
    "left join TBL_TAHLIL_BIRIM TB on TB.REF = T.BIRIM_REF\n"
    "left join TBL_HIZMET_GRUP G on G.REF = L.GRUP\n"
    "where L.LAB_REF = :LABREF\n"
    "order by L.GRUP, L.SIRA, L.REF");

// The value of a result as this screen reads it: "," or "." as the decimal mark, a result the
// test's number pattern shows ("250.000" under "#,##0", as the result-entry screen stores it)
// as that number; an empty or unreadable text is 0.
double SonucDegeri(const QString& Sonuc, const QString& Bicim)
{
  double v = 0;
  return KorSayiMetni(Sonuc, v, Bicim) ? v : 0;
}

// Field, title and width for the grids. The fields must be columns of the matching query above,
// since GorunenSutunlar is given this list together with the opened query.
const TSutun kBulunanSutunlar[] = {{"ADSOY", "Adı Soyadı", 180}, {"HIZMET_ACK", "Hizmet Adı", 240}, {"KIMLIK_REF", "Dosya No", 80}, {"TRH", "Tarih", 130}, {"HSTKABUL_REF", "Protokol No", 90}, {"CINSIYET", "Cinsiyet", 70}, {"LAB_REF", "İstem No", 80}};
const TSutun kTahlilSutunlar[] = {{"SIRA", "Sıra", 60}, {"TAHLIL_TNM_ACK", "Tetkik Adı", 200}, {"SONUC", "Sonuç", 90}, {"STATUS", "Durum", 60}, {"XMIN", "Min", 60}, {"XMAX", "Max", 60}, {"BIRIMACK", "Birim", 70}, {"NORMAL_TIP", "Aralık Türü", 80}, {"ACK", "Açıklama", 150}, {"CIHAZ_TEST_ADI", "CihazKodu", 80}, {"BARKOD", "Barkod", 90}, {"CIHAZ_POS", "CIHAZ_POS", 70}};

// The sub-test grid: only the sub-test's own entries take typing (order, result, explanation,
// barcode, device position); the definition's name, limits, unit and range type and the
// evaluated status are shown only. The range type reads as its name.
class TTahlilModel : public TKorDataModel {
public:
  using TKorDataModel::TKorDataModel;
  // Takes the editable flag away and never adds it, so a cell the base model holds back stays
  // closed even in one of the typed columns.
  Qt::ItemFlags flags(const QModelIndex& i) const override
  {
    Qt::ItemFlags f = TKorDataModel::flags(i);
    if (i.isValid() && !Yazilir(i.column()))
      f &= ~Qt::ItemIsEditable;
    return f;
  }
  // Only the display text is replaced; the other roles still give the stored number. A range type
  // without a name in AralikTurleri shows its number.
  QVariant data(const QModelIndex& i, int role) const override
  {
    const QVariant v = TKorDataModel::data(i, role);
    if (role != Qt::DisplayRole || !i.isValid() || v.isNull() || Alan(i.column()) != QLatin1String("NORMAL_TIP"))
      return v;
    const QString ad = SecenekMetni(TFormTahlilTnmF::AralikTurleri(), v);
    return ad.isEmpty() ? v : QVariant(ad);
  }

private:
  // Upper case makes the comparisons independent of how the query spells its columns. A closed
  // data set or a column out of range gives an empty name, which Yazilir does not accept.
  QString Alan(int c) const
  {
    const TKorDataSet* ds = DataSet();
    return ds && c >= 0 && c < ds->FieldCount() ? ds->FieldDef(c).Name.toUpper() : QString();
  }
  // STATUS is left out on purpose: Kaydet computes it and writes it straight to the data set, past
  // this model.
  bool Yazilir(int c) const
  {
    static const QStringList yazilan = {QStringLiteral("SIRA"), QStringLiteral("SONUC"), QStringLiteral("ACK"),
                                        QStringLiteral("BARKOD"), QStringLiteral("CIHAZ_POS")};
    return yazilan.contains(Alan(c));
  }
};

// The found lines: "Tarih" is the line's day.
class TBulunanModel : public TKorDataModel {
public:
  using TKorDataModel::TKorDataModel;
  // The day is taken from the data set's own value rather than from the display text, so it does
  // not depend on how the base model writes a date with its time. A line of 15.03.2024 14:30 reads
  // 15.03.2024.
  QVariant data(const QModelIndex& i, int role) const override
  {
    const QVariant v = TKorDataModel::data(i, role);
    const TKorDataSet* ds = DataSet();
    if (role != Qt::DisplayRole || v.isNull() || !ds || i.column() >= ds->FieldCount() ||
        ds->FieldDef(i.column()).Name.compare(QLatin1String("TRH"), Qt::CaseInsensitive) != 0)
      return v;
    return ds->ValueAt(i.row(), i.column()).toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
  }
};

// "Sonuç" is typed, or picked from the usual results.
class TSonucKutusu : public QStyledItemDelegate {
public:
  // Keeps a reference to the data set without owning it, to find out by field name which column is
  // the result.
  TSonucKutusu(const TKorDataSet& ds, QObject* parent) : QStyledItemDelegate(parent), m_ds(ds) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override
  {
    if (!Sonuc(i))
      return QStyledItemDelegate::createEditor(parent, o, i);
    static const QStringList oneriler = {
        QStringLiteral("NEGATİF"), QStringLiteral("NORMAL"), QStringLiteral("ASİT"), QStringLiteral("SARI"),
        QStringLiteral("BERRAK"), QStringLiteral("AZ BULANIK"), QStringLiteral("AÇIK SARI"), QStringLiteral("BULANIK"),
        QStringLiteral("KAHVERENGİ"), QStringLiteral("POZİTİF"), QStringLiteral("AKIŞKAN"), QStringLiteral("HAFİF KATI"),
        QStringLiteral("DANSİTE"), QStringLiteral("YOK")};
    auto* c = new QComboBox(parent);
    // An editable box, so any result can be typed; NoInsert keeps typed texts out of the
    // suggestions.
    c->setObjectName(QStringLiteral("EditSonuc"));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(oneriler);
    return c;
  }
  // setCurrentText on an editable box takes any text, so a stored result that is not among the
  // suggestions, such as a number, is shown for editing too.
  void setEditorData(QWidget* e, const QModelIndex& i) const override
  {
    if (auto* c = qobject_cast<QComboBox*>(e); c && Sonuc(i))
      c->setCurrentText(i.data(Qt::EditRole).toString());
    else
      QStyledItemDelegate::setEditorData(e, i);
  }
  // The box's text is written and not its index, so a picked suggestion and a typed result are
  // stored alike.
  void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override
  {
    if (auto* c = qobject_cast<QComboBox*>(e); c && Sonuc(i))
      m->setData(i, c->currentText(), Qt::EditRole);
    else
      QStyledItemDelegate::setModelData(e, m, i);
  }

protected:
  // A group's heading (held by the row's first, hidden cell) is written across the row from
  // the first column shown.
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
  {
    QStyledItemDelegate::initStyleOption(o, i);
    // TahlilAc spans a heading from the order column to the end of the row, so the text has to be
    // given to a column other than the first, where the model holds it.
    if (i.data(TKorGroupModel::RowKindRole).toInt() == TKorGroupModel::rkGroupHeader && i.column() != 0)
      o->text = i.siblingAtColumn(0).data().toString();
  }

private:
  // The grouped model's column number is used directly as a field number of the data set, so both
  // must keep the same column order. The checks before it prevent a lookup in a closed data set or
  // past its last field.
  bool Sonuc(const QModelIndex& i) const
  {
    return m_ds.Active() && i.column() < m_ds.FieldCount() &&
           m_ds.FieldDef(i.column()).Name.compare(QLatin1String("SONUC"), Qt::CaseInsensitive) == 0;
  }
  const TKorDataSet& m_ds;
};

// These boxes also carry data: the file number shown is read back when sub-tests are created, and
// the protocol number and name when barcodes are printed. Changing how they are written changes
// those values.
QLineEdit* Gosterge(QWidget* parent, const char* name)
{
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  e->setReadOnly(true);
  return e;
}

}  // namespace

// Presents the form's six queries to the report under fixed names. It holds pointers to queries
// that are members of the form, so it may not outlive them; the form's destructor deletes it while
// they still exist.
struct TFormLaboratuvarS::TVeri {
  TKorReportDBDataSet Bulunan, Tahlil, Kurum, Kimlik, AltTahlil, Gruplar;
  TVeri(TFormLaboratuvarS* f)
      : Bulunan(QStringLiteral("Hasta Protokol Bilgileri"), &f->QBulunan),
        Tahlil(QStringLiteral("Tahlil Bilgileri"), &f->QTahlil),
        Kurum(QStringLiteral("Kurum Parametreleri"), &f->QKurum),
        Kimlik(QStringLiteral("Kimlik Bilgileri"), &f->QKimlik),
        AltTahlil(QStringLiteral("Alt Tahlil Bilgileri"), &f->QAltTahlil),
        Gruplar(QStringLiteral("Hizmet Grupları"), &f->QGruplar)
  {
  }
};

// Min and Max serve differently by type. With type 0 and limits 13.5 and 17.5, "12,9" gives *LO,
// "17,5" no flag and "18" *HI. Type 2 with Min 5 gives no flag below 5, *LO at exactly 5 and *HI
// above it. Types 1 to 3, 8 and 9 look at Min alone, types 4 to 6, 10 and 11 at Max alone.
QString TFormLaboratuvarS::AralikDurumu(const QString& Sonuc, int Tip, double Min, double Max, const QString& Eski,
                                        const QString& Bicim)
{
  // Type 7 and numbers outside 0 to 11 have no numeric rule here, so the flag already there is
  // handed back unchanged.
  if (Tip < 0 || Tip == 7 || Tip > 11)
    return Eski;
  const double v = SonucDegeri(Sonuc, Bicim);
  // The empty yok means that the result is in range, and it replaces an earlier flag.
  const QString lo = QStringLiteral("*LO"), hi = QStringLiteral("*HI"), yok;
  switch (Tip) {
  case 0: return v < Min ? lo : v > Max ? hi
                                        : yok;
  case 1: return v < Min ? lo : v > Min ? hi
                                        : yok;
  case 2:
  case 8: return v < Min ? yok : v == Min ? lo
                                          : hi;
  case 3: return v > Min ? yok : v < Min ? lo
                                         : hi;
  case 4: return v < Max ? lo : v > Max ? hi
                                        : yok;
  case 5: return v < Max ? yok : v == Max ? lo
                                          : hi;
  case 6:
  case 10: return v > Max ? yok : v < Max ? lo
                                          : hi;
  case 9: return v <= Min ? yok : hi;
  case 11: return v >= Max ? yok : lo;
  }
  // Each type that passes the check at the top has its own case, so this return only completes the
  // function.
  return Eski;
}

// Queries and report are set up first, then the actions, then the pages, because the models take
// the queries and the buttons take the actions.
TFormLaboratuvarS::TFormLaboratuvarS(QWidget* parent) : TFormOrj(parent)
{
  setObjectName(QStringLiteral("FormLaboratuvarS"));
  setWindowTitle(QStringLiteral("Laboratuvar Sonuç Düzenleme"));
  m_veri = new TVeri(this);
  // Without a data module the form can still be built; its queries then have no connection, and
  // Sec refuses to go on.
  TKorConnection* cnn = DM ? &DM->AppConnection : nullptr;
  for (TKorQuery* q : {&QBulunan, &QTahlil, &QKurum, &QKimlik, &QAltTahlil, &QGruplar})
    q->Connection = cnn;
  // This query gets its SQL at each search, since the conditions depend on the boxes that are
  // filled.
  QBulunan.ReadOnly = true;
  QTahlil.SQL = kTahlilSql;
  // The select joins five tables, so the one that receives the edits has to be named.
  QTahlil.SetTableName(QStringLiteral("TBL_ALINAN_LAB"));
  QKurum.SQL = QStringLiteral("select UNVAN, BANKAADI, HESAPNO, VERGIDAIRE, VERGINO from TBL_PARAM");
  QKimlik.SQL = QStringLiteral("select * from TBL_KIMLIK where REF = :KIMLIKREF");
  // Used for printing only; RaporHazirla sets TAHLILREF from the first sub-test of the request.
  QAltTahlil.SQL = QStringLiteral(
      "select T.*, TB.ACK as BIRIM_ACK from TBL_TAHLIL_TNM T left join TBL_TAHLIL_BIRIM TB on TB.REF = T.BIRIM_REF\n"
      "where T.TUR = 1 and T.TAHLIL_REF = :TAHLILREF order by T.ACK");
  QGruplar.SQL = QStringLiteral("select * from TBL_HIZMET_GRUP where GRUP = 1 order by REF");
  for (TKorQuery* q : {&QKurum, &QKimlik, &QAltTahlil, &QGruplar})
    q->ReadOnly = true;
  frxLaboratuvar.Name = QStringLiteral("frxLaboratuvar");
  for (TKorReportDBDataSet* d : {&m_veri->Bulunan, &m_veri->Tahlil, &m_veri->Kurum, &m_veri->Kimlik, &m_veri->AltTahlil,
                                 &m_veri->Gruplar})
    frxLaboratuvar.AddDataSet(d);
  // The built-in design is loaded first, so the report has one even when RM is null.
  TKorRM::LoadBuiltInDesign(301, frxLaboratuvar);
  if (RM)
    RM->LoadDefaultDesign(301, frxLaboratuvar);

  ActionBul = NewAction(this, "ActionBul", QStringLiteral("Bul (F3)"), QStringLiteral("Bul"));
  ActionBul->setShortcut(Qt::Key_F3);
  ActionTemizle = NewAction(this, "ActionTemizle", QStringLiteral("Temizle (F4)"), QStringLiteral("Temizle"));
  ActionTemizle->setShortcut(Qt::Key_F4);
  ActionSec = NewAction(this, "ActionSec", QStringLiteral("Seç"), QStringLiteral("Seç"));
  ActionKaydet = NewAction(this, "ActionKaydet", QStringLiteral("Tahlilleri sonuçlandır ve kaydet"),
                           QStringLiteral("Tahlilleri sonuçlandır ve kaydet"));
  ActionTahlilSec = NewAction(this, "ActionTahlilSec", QStringLiteral("Tahlilleri seç"), QStringLiteral("Tahlilleri seç"));
  ActionSatirSil = NewAction(this, "ActionSatirSil", QStringLiteral("Satırı sil"), QStringLiteral("Satırı sil"));
  ActionBarkod = NewAction(this, "ActionBarkod", QStringLiteral("Barkod üret ve bas"), QStringLiteral("Barkod üret ve bas"));
  ActionYenile = NewAction(this, "ActionYenile", QStringLiteral("Yenile"), QStringLiteral("Yenile"));
  ActionYazdir = NewAction(this, "ActionYazdir", QStringLiteral("Yazdır"), QStringLiteral("Yazdır"));
  ActionKapat = NewAction(this, "ActionKapat", QStringLiteral("&Kapat"), QStringLiteral("Kapat"));
  // The form itself holds the two actions, so F3 and F4 answer while the results page is shown as
  // well.
  for (QAction* a : {ActionBul, ActionTemizle})
    addAction(a);
  connect(ActionBul, &QAction::triggered, this, [this] { ActionBulExecute(); });
  connect(ActionTemizle, &QAction::triggered, this, [this] { ActionTemizleExecute(); });
  connect(ActionSec, &QAction::triggered, this, [this] { Sec(); });
  connect(ActionKaydet, &QAction::triggered, this, [this] { Kaydet(); });
  connect(ActionSatirSil, &QAction::triggered, this, [this] { SatirSil(); });
  connect(ActionBarkod, &QAction::triggered, this, [this] { BarkodBas(); });
  connect(ActionYenile, &QAction::triggered, this, [this] { Yenile(); });
  connect(ActionYazdir, &QAction::triggered, this, [this] { Yazdir(); });
  connect(ActionKapat, &QAction::triggered, this, [this] { close(); });
  // The barcode screen is reached only by its registered name, so the action is disabled when no
  // such screen is registered.
  ActionBarkod->setEnabled(TScreenRegistry::Has(QStringLiteral("TFormTahlilBarkodF")));

  auto* ana = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  ana->addWidget(PageControl1, 1);

  // Page 1: the search.
  TabSheetBul = new QWidget;
  TabSheetBul->setObjectName(QStringLiteral("TabSheetBul"));
  auto* bl = new QVBoxLayout(TabSheetBul);
  auto* fl = new QGridLayout;
  EditAdi = FiltreKutusu(TabSheetBul, "EditAdi", true);
  EditSoyadi = FiltreKutusu(TabSheetBul, "EditSoyadi", true);
  EditDosyaNo = FiltreKutusu(TabSheetBul, "EditDosyaNo", false);
  EditProtokolNo = FiltreKutusu(TabSheetBul, "EditProtokolNo", false);
  EditDurum = DurumSecimi(TabSheetBul);
  EditBugun = KorTarihKutusuYeni(TabSheetBul, QStringLiteral("EditBugun"), QDate(), true);
  fl->addWidget(new QLabel(QStringLiteral("Hasta Adı"), TabSheetBul), 0, 0);
  fl->addWidget(EditAdi, 0, 1);
  fl->addWidget(new QLabel(QStringLiteral("Soyadı"), TabSheetBul), 1, 0);
  fl->addWidget(EditSoyadi, 1, 1);
  fl->addWidget(new QLabel(QStringLiteral("Dosya No"), TabSheetBul), 0, 2);
  fl->addWidget(EditDosyaNo, 0, 3);
  fl->addWidget(new QLabel(QStringLiteral("Protokol No"), TabSheetBul), 1, 2);
  fl->addWidget(EditProtokolNo, 1, 3);
  fl->addWidget(new QLabel(QStringLiteral("Durum"), TabSheetBul), 0, 4);
  fl->addWidget(EditDurum, 0, 5);
  fl->addWidget(new QLabel(QStringLiteral("Bugün"), TabSheetBul), 1, 4);
  fl->addWidget(EditBugun, 1, 5);
  fl->addWidget(EylemDugmesi(TabSheetBul, ActionBul), 0, 6);
  fl->addWidget(EylemDugmesi(TabSheetBul, ActionTemizle), 1, 6);
  fl->addWidget(EylemDugmesi(TabSheetBul, ActionSec), 0, 7);
  fl->setColumnStretch(1, 1);
  fl->setColumnStretch(3, 1);
  bl->addLayout(fl);
  GridBulunan = new QTableView(TabSheetBul);
  GridBulunan->setObjectName(QStringLiteral("GridBulunan"));
  GridBulunan->setSelectionBehavior(QAbstractItemView::SelectRows);
  GridBulunan->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridBulunan->setWordWrap(false);
  GridBulunan->verticalHeader()->hide();
  m_bulunanModel = new TBulunanModel(&QBulunan, this);
  for (auto [f, c] : {std::pair{"ADSOY", "Adı Soyadı"}, {"HIZMET_ACK", "Hizmet Adı"}, {"KIMLIK_REF", "Dosya No"}, {"TRH", "Tarih"}, {"HSTKABUL_REF", "Protokol No"}, {"CINSIYET", "Cinsiyet"}, {"LAB_REF", "İstem No"}})
    m_bulunanModel->SetCaption(QLatin1String(f), QString::fromUtf8(c));
  GridBulunan->setModel(m_bulunanModel);
  connect(GridBulunan, &QTableView::doubleClicked, this, [this] { Sec(); });
  // Connected after setModel, because setting a model gives the view a new selection model. Sec
  // and the report read the query's current record, so the selected row must move that record
  // along.
  connect(GridBulunan->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& i) {
            if (i.isValid() && QBulunan.Active() && i.row() != QBulunan.RecNo())
              QBulunan.SetRecNo(i.row());
          });
  bl->addWidget(GridBulunan, 1);
  PageControl1->addTab(TabSheetBul, QStringLiteral("Bulunan Hastalar"));

  // Page 2: the request's sub-tests.
  TabSheetSonuc = new QWidget;
  TabSheetSonuc->setObjectName(QStringLiteral("TabSheetSonuc"));
  auto* sl = new QVBoxLayout(TabSheetSonuc);
  auto* hl = new QHBoxLayout;
  ShowAdi = Gosterge(TabSheetSonuc, "ShowAdi");
  ShowSoyadi = Gosterge(TabSheetSonuc, "ShowSoyadi");
  ShowDosyaNo = Gosterge(TabSheetSonuc, "ShowDosyaNo");
  ShowProtokolNo = Gosterge(TabSheetSonuc, "ShowProtokolNo");
  ShowIstemNo = Gosterge(TabSheetSonuc, "ShowIstemNo");
  for (auto [l, e] : {std::pair{"Adı", ShowAdi}, {"Soyadı", ShowSoyadi}, {"Dosya No", ShowDosyaNo}, {"Protokol No", ShowProtokolNo}, {"İstem No", ShowIstemNo}}) {
    hl->addWidget(new QLabel(QString::fromUtf8(l), TabSheetSonuc));
    hl->addWidget(e, 1);
  }
  sl->addLayout(hl);
  auto* tb = new QHBoxLayout;
  for (QAction* a : {ActionKaydet, ActionTahlilSec, ActionSatirSil, ActionBarkod, ActionYenile})
    tb->addWidget(EylemDugmesi(TabSheetSonuc, a));
  tb->addStretch(1);
  sl->addLayout(tb);
  GridTahlil = new QTableView(TabSheetSonuc);
  GridTahlil->setObjectName(QStringLiteral("GridTahlil"));
  m_tahlilModel = new TTahlilModel(&QTahlil, this);
  // Opens the model for typing; TTahlilModel then closes the columns that are not the sub-test's
  // own entries.
  m_tahlilModel->Editable = true;
  m_tahlilModel->OnError = [](const QString& m) { Prompter().Error(m); };
  for (auto [f, c] : {std::pair{"SIRA", "Sıra"}, {"TAHLIL_TNM_ACK", "Tetkik Adı"}, {"SONUC", "Sonuç"}, {"STATUS", "Durum"}, {"XMIN", "Min"}, {"XMAX", "Max"}, {"BIRIMACK", "Birim"}, {"NORMAL_TIP", "Aralık Türü"}, {"ACK", "Açıklama"}, {"CIHAZ_TEST_ADI", "CihazKodu"}, {"BARKOD", "Barkod"}, {"GRPACK", "Grup"}})
    m_tahlilModel->SetCaption(QLatin1String(f), QString::fromUtf8(c));
  // Grouped by the sub-test's service group, named from the laboratory groups (GRPACK).
  m_tahlilGrup = new TKorGroupModel(this);
  // The view sits on the grouping model and not on the data model, so its row numbers count the
  // headings too and must be mapped before they are used on QTahlil.
  m_tahlilGrup->setSourceModel(m_tahlilModel);
  GridTahlil->setModel(m_tahlilGrup);
  GridTahlil->setItemDelegate(new TSonucKutusu(QTahlil, GridTahlil));
  connect(GridTahlil->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
    // A group heading has no source row and gives -1, which leaves the current record where it
    // was.
    const int satir = i.isValid() ? m_tahlilGrup->mapToSource(i).row() : -1;
    if (satir >= 0 && QTahlil.Active() && satir != QTahlil.RecNo()) {
      // Settles an edit still open on the old record before the cursor moves to another one.
      QTahlil.CheckBrowseMode();
      QTahlil.SetRecNo(satir);
    }
  });
  sl->addWidget(GridTahlil, 1);
  sl->addWidget(new QLabel(QStringLiteral("Açıklama"), TabSheetSonuc));
  MemoAck = new QPlainTextEdit(TabSheetSonuc);
  MemoAck->setObjectName(QStringLiteral("MemoAck"));
  MemoAck->setMaximumHeight(70);
  sl->addWidget(MemoAck);
  PageControl1->addTab(TabSheetSonuc, QStringLiteral("Sonuç Düzenleme"));
  // Opening the results page by its tab acts like choosing the current line, but only while no
  // request is open. Going back to the search page drops the open request.
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
    if (PageControl1->widget(i) == TabSheetSonuc && LabRef == 0)
      Sec();
    else if (PageControl1->widget(i) == TabSheetBul)
      IlkSayfa();
  });

  auto* alt = new QHBoxLayout;
  alt->addStretch(1);
  auto* yazdir = new QToolButton(this);
  yazdir->setObjectName(QStringLiteral("BtnYazdir"));
  yazdir->setDefaultAction(ActionYazdir);
  yazdir->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto* menu = new TReportButtonMenu(this);
  menu->ReportId = 301;
  menu->Report = &frxLaboratuvar;
  menu->AttachToToolButton(yazdir);
  alt->addWidget(yazdir);
  alt->addWidget(EylemDugmesi(this, ActionKapat));
  ana->addLayout(alt);
  resize(1000, 640);
}

TFormLaboratuvarS::~TFormLaboratuvarS()
{
  // Closes the queries before the report's wrappers around them are deleted; the queries
  // themselves go after this body, as members.
  for (TKorQuery* q : {&QBulunan, &QTahlil, &QKurum, &QKimlik, &QAltTahlil, &QGruplar})
    q->Close();
  delete m_veri;
}

void TFormLaboratuvarS::showEvent(QShowEvent* e)
{
  TFormOrj::showEvent(e);
  // Only the first showing prepares the form; a later one, after hiding for example, keeps the
  // search and the open request.
  if (m_gosterildi)
    return;
  m_gosterildi = true;
  MemoAck->clear();
  ActionTemizleExecute();
}

// The Kapat action calls close() and so passes through the same question. Refusing ignores the
// event, and the form stays open with its state.
void TFormLaboratuvarS::closeEvent(QCloseEvent* e)
{
  if (!Prompter().Confirm(QStringLiteral("Çıkmak istiyor musunuz ?"), QStringLiteral("Uyarı"))) {
    e->ignore();
    return;
  }
  TFormOrj::closeEvent(e);
}

void TFormLaboratuvarS::ActionTemizleExecute()
{
  // The server's date is preferred, so a wrong clock on the workstation does not matter; the local
  // date serves only without a data module.
  EditBugun->setDate(DM ? DM->ServerDate().date() : QDate::currentDate());
  QGruplar.Close();
  // Comes before the focus is set below, since EditAdi lies on the search page and that page must
  // be the current one.
  IlkSayfa();
  for (QLineEdit* e : {EditAdi, EditSoyadi, EditDosyaNo, EditProtokolNo})
    e->clear();
  // Pending lines are the starting choice, not all lines.
  EditDurum->setCurrentIndex(DurumBekleyen);
  QBulunan.Close();
  EditAdi->setFocus();
}

// The one place that leaves a request: the sub-tests are closed and LabRef goes back to 0
// together, so that no method works on a request that is no longer shown.
void TFormLaboratuvarS::IlkSayfa()
{
  QTahlil.Close();
  LabRef = 0;
  ActionSec->setVisible(true);
  // Without the blocker the page change would signal currentChanged, whose handler calls this
  // method again.
  const QSignalBlocker b(PageControl1);
  PageControl1->setCurrentWidget(TabSheetBul);
}

void TFormLaboratuvarS::ActionBulExecute()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The guard gives the cursor back on each way out, also when an exception leaves the method.
  const auto son = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  IlkSayfa();
  QBulunan.Close();
  // Emptied before the filter is built, so values of the previous search do not stay beside the
  // new conditions.
  QBulunan.Params.clear();
  // Names start with the text in Turkish capitals (I and İ, ı and i alike).
  TFiltre f(QBulunan.Params);
  f.Metinle(EditAdi, QStringLiteral("K.ADI"), QStringLiteral("LS_ADI"), QStringLiteral("Adı"), false);
  f.Metinle(EditSoyadi, QStringLiteral("K.SOYADI"), QStringLiteral("LS_SOYADI"), QStringLiteral("Soyadı"), false);
  f.Sayiyla(EditDosyaNo, QStringLiteral("K.REF"), QStringLiteral("LS_DOSYA"), QStringLiteral("Dosya No"));
  f.Sayiyla(EditProtokolNo, QStringLiteral("HK.REF"), QStringLiteral("LS_PROTOKOL"), QStringLiteral("Protokol No"));
  // A line whose LAB_DURUM is null counts as pending through the coalesce. The choice of all lines
  // adds no condition.
  if (EditDurum->currentIndex() == DurumBekleyen)
    f.Sartlar << QStringLiteral("coalesce(TBL_ALINAN_HIZMET.LAB_DURUM, 0) = 0");
  else if (EditDurum->currentIndex() == DurumArsiv)
    f.Sartlar << QStringLiteral("TBL_ALINAN_HIZMET.LAB_DURUM = 1");
  // The base text ends with a line break, so "where" can follow it directly. With no condition the
  // order follows at once, newest lines first, and REF decides between equal times.
  QBulunan.SQL = kBulunanSql + (f.Sartlar.isEmpty() ? QString() : QStringLiteral("where ") + f.Kosul()) +
                 QStringLiteral("\norder by TBL_ALINAN_HIZMET.TRH desc, TBL_ALINAN_HIZMET.REF desc");
  try {
    // Closed and opened again so that each search reads the service groups anew for the report.
    QGruplar.Close();
    QGruplar.Open();
    QBulunan.Open();
    // Needs the opened query, whose columns are known only then.
    GorunenSutunlar(GridBulunan, QBulunan, kBulunanSutunlar);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// Opens the request of the current found line, creating it if the line has none, and gives true
// only when the results page is shown. The request, the binding of its lines and the first
// sub-tests share one transaction, so a failure leaves none of them behind.
bool TFormLaboratuvarS::Sec()
{
  if (!QBulunan.Active() || QBulunan.IsEmpty() || QBulunan.RecNo() < 0 || !DM) {
    IlkSayfa();
    return false;
  }
  // The line's own REF, used below to read its request from the table, because the found list may
  // be older than what is stored.
  const int satir = QBulunan.FieldByName(QStringLiteral("REF")).AsInteger();
  const int kabul = QBulunan.FieldByName(QStringLiteral("HSTKABUL_REF")).AsInteger();
  ShowAdi->setText(QBulunan.FieldByName(QStringLiteral("ADI")).AsString());
  ShowSoyadi->setText(QBulunan.FieldByName(QStringLiteral("SOYADI")).AsString());
  ShowDosyaNo->setText(QBulunan.FieldByName(QStringLiteral("KIMLIK_REF")).AsString());
  ShowProtokolNo->setText(QString::number(kabul));
  MemoAck->setPlainText(QBulunan.FieldByName(QStringLiteral("ACK")).AsString());
  TKorConnection& c = DM->AppConnection;
  // The line's request as stored now: a line chosen again reuses the request it got. Two
  // desks choosing lines of one admission at once take turns on the admission's row, so the
  // second one finds the first one's request and joins it.
  TKorTransaction islem(*DM);
  try {
    // The row lock lasts until the transaction ends. It must come before LAB_REF is read: two
    // desks that both read null first would each create a request.
    c.Exec(QStringLiteral("select REF from TBL_HSTKABUL where REF = ? for update"), {kabul}).finish();
    const QVariant istem = c.Scalar(QStringLiteral("select LAB_REF from TBL_ALINAN_HIZMET where REF = ?"), {satir});
    // A line without a request gets a new one and binds through IstemeBagla; a line that already
    // holds, say, 90 takes 90 and inserts nothing.
    if (istem.isNull()) {
      LabRef = DM->GetREF(QStringLiteral("TBL_LAB_ISTEM"));
      c.Exec(QStringLiteral("insert into TBL_LAB_ISTEM (REF, HSTKABUL_REF, TRH) values (?, ?, ?)"),
             {LabRef, kabul, QDate::currentDate().startOfDay()});
      const int baglanan = LabSonucu::IstemeBagla(*DM, LabRef, kabul);
      // Lines bound meanwhile by another path: no request is left without lines.
      if (baglanan <= 0)
        throw EKorError(QStringLiteral("Bu protokolün laboratuvar satırları bu arada başka bir iş istasyonunda bir isteme "
                                       "bağlandı. Listeyi yeniden bulup satırı tekrar seçiniz."));
    } else {
      LabRef = istem.toInt();
    }
    // Opened inside the transaction to see whether the request has sub-tests. Only an empty
    // request gets them created, so choosing a line again adds no second set.
    TahlilAc();
    if (QTahlil.IsEmpty())
      AltTahlilleriOlustur();
    islem.Commit();
  } catch (const EKorError& e) {
    // After the rollback LabRef may name a request that was never stored, so it is reset and the
    // sub-tests are closed before the message is shown.
    islem.Rollback();
    LabRef = 0;
    QTahlil.Close();
    Prompter().Error(HataMetni(e));
    return false;
  }
  ShowIstemNo->setText(QString::number(LabRef));
  // Opened a second time because the first opening came before AltTahlilleriOlustur added its
  // rows.
  TahlilAc();
  ActionSec->setVisible(false);
  const QSignalBlocker b(PageControl1);
  PageControl1->setCurrentWidget(TabSheetSonuc);
  return true;
}

void TFormLaboratuvarS::AltTahlilleriOlustur()
{
  TKorConnection& c = DM->AppConnection;
  QSqlQuery satirlar = c.Exec(
      QStringLiteral("select REF, HIZMET_REF from TBL_ALINAN_HIZMET where LAB_REF = ? order by REF"), {LabRef});
  // The lines are copied to a list first, so the lookups and inserts of the loop do not run
  // between two reads of the same query.
  QList<QPair<int, int>> liste;
  while (satirlar.next())
    liste << qMakePair(satirlar.value(0).toInt(), satirlar.value(1).toInt());
  QSet<int> hizmetler;
  const QVariant kimlik = ShowDosyaNo->text().toInt();
  for (const auto& [satir, hizmet] : liste) {
    if (hizmetler.contains(hizmet))
      continue;
    hizmetler.insert(hizmet);
    // Several definitions may belong to one service; the one with the lowest REF is taken.
    const QVariant tanim =
        c.Scalar(QStringLiteral("select REF from TBL_TAHLIL_TNM where HIZMET_REF = ? order by REF limit 1"), {hizmet});
    // A service without a definition gets no sub-test, and the other services go on.
    if (tanim.isNull())
      continue;
    LabSonucu::IlkAltTahlilEkle(*DM, satir, kimlik, hizmet, tanim, LabRef);
  }
}

// Turns a record number of QTahlil into its row in the grouped grid, where headings push rows
// down: with its group open, the first record of the first group stands in row 1, under the
// heading in row 0. A record out of range gives -1, and so does one the grouping model does not
// map, since an invalid index has row -1.
int TFormLaboratuvarS::TahlilIzgaraSatiri(int Satir) const
{
  if (Satir < 0 || Satir >= m_tahlilModel->rowCount())
    return -1;
  return m_tahlilGrup->mapFromSource(m_tahlilModel->index(Satir, 0)).row();
}

// The single way the sub-tests are read: it reopens the query for LabRef and rebuilds all that
// depends on its rows. A positive Ref puts the cursor back on that sub-test; callers without one
// leave the cursor where opening puts it.
void TFormLaboratuvarS::TahlilAc(int Ref)
{
  QTahlil.Close();
  QTahlil.SetParam(QStringLiteral("LABREF"), LabRef);
  QTahlil.Open();
  GorunenSutunlar(GridTahlil, QTahlil, kTahlilSutunlar);
  // Falls back to column 0 when the field is missing, because the number is used as a column
  // below.
  const int sira = std::max(0, QTahlil.FindField(QStringLiteral("SIRA")));
  m_tahlilGrup->LabelColumn = sira;
  // Grouping goes by column number, so it is looked up again after each opening.
  m_tahlilGrup->SetGrouping(QTahlil.FindField(QStringLiteral("GRPACK")));
  m_tahlilGrup->ExpandAll();
  // The view keeps spans by row number, so old ones would lie across ordinary rows once the
  // headings have moved.
  GridTahlil->clearSpans();
  // Each heading is stretched from the order column to the last one: with that column at 3 of 20,
  // the span is 17 columns wide.
  for (int r = 0; r < m_tahlilGrup->rowCount(); ++r)
    if (m_tahlilGrup->RowKind(r) == TKorGroupModel::rkGroupHeader)
      GridTahlil->setSpan(r, sira, 1, m_tahlilGrup->columnCount() - sira);
  if (Ref > 0)
    QTahlil.Locate(QStringLiteral("REF"), Ref);
}

// Flags each sub-test, posts it, then lets the LabSonucu rules save the request with its
// explanation. False means that nothing was open, the user declined or an error was shown.
bool TFormLaboratuvarS::Kaydet()
{
  if (LabRef <= 0 || !QTahlil.Active() || QTahlil.IsEmpty())
    return false;
  if (!Prompter().Confirm(QStringLiteral("Tahlil işlensin mi ?"), QStringLiteral("Uyarı")))
    return false;
  bool aralikli = false;
  int simdiki = -1;
  try {
    // A result still being typed has to reach the record before the loop reads it. The current REF
    // is kept next, as the loop moves the cursor through all rows.
    QTahlil.CheckBrowseMode();
    simdiki = QTahlil.FieldByName(QStringLiteral("REF")).AsInteger();
    // Each sub-test is evaluated by its definition as stored now (range type and the limits
    // for the patient's sex), never by what a row of the grid holds.
    struct TAralik {
      // -1 stands for "no range type" and is also what a sub-test not found in the table below
      // gets, so its flag is left alone.
      int Tip = -1;
      double Min = 0, Max = 0;
      QString Bicim;
    };
    QHash<int, TAralik> araliklar;
    {
      // Read in a block of its own, so the query is gone before the first row is posted.
      QSqlQuery t = DM->AppConnection.Exec(
          QStringLiteral("select L.REF, T.NORMAL_TIP,\n"
                         "  case K.CINSIYET when 0 then T.E_MIN when 1 then T.K_MIN end,\n"
                         "  case K.CINSIYET when 0 then T.E_MAX when 1 then T.K_MAX end, T.LAB_FORMAT\n"
                         "from TBL_ALINAN_LAB L\n"
                         "left join TBL_TAHLIL_TNM T on T.REF = L.TAHLIL_TNM_REF\n"
                         "left join TBL_KIMLIK K on K.REF = L.KIMLIK_REF\n"
                         "where L.LAB_REF = ?"),
          {LabRef});
      // A null range type is turned into -1 by hand, because toInt would make it 0, which is a
      // real type with limits.
      while (t.next())
        araliklar.insert(t.value(0).toInt(),
                         {t.value(1).isNull() ? -1 : t.value(1).toInt(), t.value(2).toDouble(), t.value(3).toDouble(),
                          t.value(4).toString()});
    }
    // Walks by record number, so the number and order of the rows must stay the same while they
    // are posted.
    for (int i = 0; i < QTahlil.RecordCount(); ++i) {
      QTahlil.SetRecNo(i);
      const TAralik a = araliklar.value(QTahlil.FieldByName(QStringLiteral("REF")).AsInteger());
      QTahlil.Edit();
      QTahlil.FieldByName(QStringLiteral("LAB_REF")).SetValue(LabRef);
      // Type 7 passes this check as well: it counts as having a range for the save below, while
      // AralikDurumu hands its flag back unchanged.
      if (a.Tip >= 0 && a.Tip <= 11) {
        aralikli = true;
        QTahlil.FieldByName(QStringLiteral("STATUS"))
            .SetValue(AralikDurumu(QTahlil.FieldByName(QStringLiteral("SONUC")).AsString(), a.Tip, a.Min, a.Max,
                                   QTahlil.FieldByName(QStringLiteral("STATUS")).AsString(), a.Bicim));
      }
      QTahlil.Post();
    }
    // Called after the loop, so the results and flags are already posted when the request is
    // saved.
    LabSonucu::SonuclariKaydet(*DM, LabRef, MemoAck->toPlainText(), aralikli);
    // Shows the rows as they are stored after the save and returns to the sub-test the user was
    // on.
    TahlilAc(simdiki);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return false;
  }
  return true;
}

// Deletes through the LabSonucu rule and not through the data set, then reads the list again
// without a Ref, because the current sub-test no longer exists.
void TFormLaboratuvarS::SatirSil()
{
  if (!QTahlil.Active() || QTahlil.IsEmpty() || QTahlil.RecNo() < 0)
    return;
  if (!Prompter().Confirm(QStringLiteral("Tahlil içinden tetkik silinsin mi ?"), QStringLiteral("Uyarı")))
    return;
  try {
    // Drops an unfinished edit, so that typing in a row about to be deleted is not posted first.
    QTahlil.Cancel();
    LabSonucu::AltTahlilSil(*DM, QTahlil.FieldByName(QStringLiteral("REF")).AsInteger());
    TahlilAc();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormLaboratuvarS::Yenile()
{
  if (LabRef <= 0)
    return;
  try {
    // Taken before the query is reopened, which loses the position; -1 tells TahlilAc not to look
    // for a row.
    const int ref = QTahlil.Active() && !QTahlil.IsEmpty() ? QTahlil.FieldByName(QStringLiteral("REF")).AsInteger() : -1;
    // Unlike the delete, a refresh settles a pending edit instead of dropping it.
    QTahlil.CheckBrowseMode();
    TahlilAc(ref);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

namespace {
// Each names the giving screen, the receiving screen and the property set there, so values reach
// the barcode form without its class being included. Name and type must match that form's
// property.
const TSeamProperty<int> kBarkodHstKabulRef{"TFormLaboratuvarS", "TFormTahlilBarkodF", "HstKabulRef"};
const TSeamProperty<int> kBarkodLabRef{"TFormLaboratuvarS", "TFormTahlilBarkodF", "LabRef"};
const TSeamProperty<QString> kBarkodHastaAdi{"TFormLaboratuvarS", "TFormTahlilBarkodF", "HastaAdi"};
}  // namespace

// The dialog is made by its registered name and handed its values before it runs. The smart
// pointer deletes it on return, so closed dialogs do not gather under this form as their parent.
void TFormLaboratuvarS::BarkodBas()
{
  if (!QTahlil.Active() || QTahlil.IsEmpty())
    return;
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormTahlilBarkodF"), this));
  auto* d = qobject_cast<QDialog*>(w.get());
  // Covers both a screen that was not created and one that is not a dialog, as the cast gives null
  // for either.
  if (!d)
    return;
  kBarkodHstKabulRef.Set(d, ShowProtokolNo->text().toInt());
  kBarkodLabRef.Set(d, QTahlil.FieldByName(QStringLiteral("LAB_REF")).AsInteger());
  kBarkodHastaAdi.Set(d, ShowAdi->text() + QLatin1Char(' ') + ShowSoyadi->text());
  d->exec();
  // Reads the sub-tests again after the dialog, since BARKOD is one of the columns the grid shows.
  Yenile();
}

// Fills the queries behind the report and prepares it without showing it. It reads the patient
// from the current found line, so the caller must make sure that QBulunan has one.
bool TFormLaboratuvarS::RaporHazirla()
{
  try {
    // An open request is read again, keeping the current sub-test, so that stored values are
    // printed. Without a request the sub-tests stay closed.
    if (LabRef > 0)
      TahlilAc(QTahlil.Active() && !QTahlil.IsEmpty() ? QTahlil.FieldByName(QStringLiteral("REF")).AsInteger() : -1);
    QString ilk;
    // Only the first row counts, not the current one. The reference is cut to ten characters, the
    // length of the largest int, 2147483647.
    if (QTahlil.Active() && !QTahlil.IsEmpty())
      ilk = QTahlil.ValueAt(0, QTahlil.FindField(QStringLiteral("TAHLIL_TNM_REF"))).toString().trimmed().left(10);
    QAltTahlil.Close();
    // With no sub-test the parameter becomes -1, so the query can still be opened for the report.
    QAltTahlil.SetParam(QStringLiteral("TAHLILREF"), ilk.isEmpty() ? -1 : ilk.toInt());
    QAltTahlil.Open();
    QKurum.Close();
    QKurum.Open();
    QKimlik.Close();
    QKimlik.SetParam(QStringLiteral("KIMLIKREF"), QBulunan.FieldByName(QStringLiteral("KIMLIK_REF")).AsInteger());
    QKimlik.Open();
    // Normally open since the search, so the groups are read here only if they have been closed.
    if (!QGruplar.Active())
      QGruplar.Open();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return false;
  }
  // Runs once the queries are filled; a failure here is reported by the report's own error text
  // and not by an exception.
  if (!frxLaboratuvar.PrepareReport()) {
    Prompter().Error(frxLaboratuvar.ErrorText(), QStringLiteral("Hata"));
    return false;
  }
  return true;
}

void TFormLaboratuvarS::Yazdir()
{
  // Needs a found line but no opened request, so printing works from the search page too.
  if (!QBulunan.Active() || QBulunan.IsEmpty())
    return;
  if (RaporHazirla())
    RaporOnizleyici()(frxLaboratuvar, this);
}
