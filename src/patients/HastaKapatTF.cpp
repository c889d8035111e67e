/*
 * Lists the admissions of a date range that carry a closing date and closes the ticked ones again
 * in one run. ActionKayitBulExecute runs QueryF with the two dates and copies its rows into the
 * work table TableHasta, where the balance is worked out and the tick preset; THastaModel shows
 * that table and writes ticks back to it. ActionKaydetExecute collects the ticked rows, closes
 * each in its own transaction and searches again, so a search has to come before there is anything
 * to close. Kapatilabilir is asked both for the preset and in the table's BeforePost, so a tick
 * that breaks the rule cannot be posted.
 */
#include "HastaKapatTF.h"

#include "KorGirdi.h"
#include "AdminWidgets.h"
#include "CariHesap.h"
#include "CurrentParam.h"
#include "DM.h"
#include "HastaKabul.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "RandevuListeleri.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

TIBROVA_REGISTER_SCREEN(TFormHastaKapatTF)

namespace {

// The closed admissions of the range with their account sums; both ends whole days.
const QString kSql = QStringLiteral(
    "SELECT TBL_HSTKABUL.*,\n"
    "  (SELECT SUM(C.BORC) FROM TBL_CHISLEM C WHERE C.TIP < 20 AND C.CARI_REF = TBL_HSTKABUL.REF) AS BORCTOP,\n"
    "  (SELECT SUM(C.ALACAK) FROM TBL_CHISLEM C WHERE C.TIP < 20 AND C.CARI_REF = TBL_HSTKABUL.REF) AS ALACAKTOP,\n"
    "  TBL_KIMLIK.ADI, TBL_KIMLIK.SOYADI, TBL_SOSYAL_GUVENCE.ACK AS SOS_GUV_ACK\n"
    "FROM TBL_HSTKABUL\n"
    "LEFT OUTER JOIN TBL_KIMLIK ON TBL_KIMLIK.REF = TBL_HSTKABUL.KIMLIK_REF\n"
    "LEFT OUTER JOIN TBL_SOSYAL_GUVENCE ON TBL_SOSYAL_GUVENCE.REF = TBL_HSTKABUL.SOS_GUV_REF\n"
    "WHERE TBL_HSTKABUL.KAPATMA_TRH IS NOT NULL AND TBL_HSTKABUL.TRH >= :ILKTRH AND TBL_HSTKABUL.TRH < :SONTRH\n"
    "ORDER BY TBL_HSTKABUL.TRH, TBL_HSTKABUL.REF");

// Goes through QString::fromUtf8 where it is thrown; read as Latin-1 the Turkish letters would
// break.
const char* const kBorcluMesaj = "Borcu olan hastayı kapatamazsınız!";

// One visible grid column: the field name in TableHasta (plain ASCII), the caption (UTF-8) and the
// width in pixels.
struct THastaKapatSutun {
  const char* Alan;
  const char* Baslik;
  int Genislik;
};
// The order here is the order on the screen. Each field named must also be defined in TableHasta,
// because the constructor passes the column that FindField returns to the grid without a check.
const THastaKapatSutun kSutunlar[] = {{"SECIM", "Seç", 40}, {"REF", "Protokol", 75}, {"TRH", "Tarih", 85}, {"SAAT", "Saat", 50}, {"ADI", "Adı", 130}, {"SOYADI", "Soyadı", 130}, {"SOS_GUV_ACK", "Sosyal Güvence", 180}, {"BORCTOP", "Borç Top.", 85}, {"ALACAKTOP", "Alacak Top.", 85}, {"BAKIYE", "Bakiye", 85}};

// The work table's grid: "Seç" a check box, the amounts as "#.##", nothing else typed in.
class THastaModel : public TKorDataModel {
public:
  THastaModel(TKorDataSet* ds, QObject* parent) : TKorDataModel(ds, parent) { Editable = true; }
  int Secim() const { return DataSet()->FindField(QStringLiteral("SECIM")); }
  // Starts from the flags of QAbstractTableModel, not from those of TKorDataModel, so no cell
  // becomes editable as text; the tick column only gains its check box.
  Qt::ItemFlags flags(const QModelIndex& i) const override
  {
    Qt::ItemFlags f = QAbstractTableModel::flags(i);
    if (i.column() == Secim())
      f |= Qt::ItemIsUserCheckable;
    return f;
  }
  QVariant data(const QModelIndex& i, int role) const override
  {
    if (!i.isValid())
      return {};
    const QString alan = DataSet()->FieldDef(i.column()).Name;
    // The tick is served as a check state and its display text is left blank, otherwise the
    // boolean would be written beside the box.
    if (i.column() == Secim()) {
      if (role == Qt::CheckStateRole)
        return DataSet()->ValueAt(i.row(), i.column()).toBool() ? Qt::Checked : Qt::Unchecked;
      return role == Qt::DisplayRole ? QVariant() : TKorDataModel::data(i, role);
    }
    if (role == Qt::DisplayRole && (alan == QLatin1String("BORCTOP") || alan == QLatin1String("ALACAKTOP") ||
                                    alan == QLatin1String("BAKIYE"))) {
      const QVariant v = DataSet()->ValueAt(i.row(), i.column());
      // For example 1234.5 is shown as "1.234,50", while a null or a zero leaves the cell empty.
      const double d = v.toDouble();
      // "#.##": no zeros of its own.
      return v.isNull() || d == 0 ? QString() : QLocale(QLocale::Turkish).toString(d, 'f', 2);
    }
    // Goes by the field type and not by name, so a float field added to the table later is
    // right-aligned too.
    if (role == Qt::TextAlignmentRole && DataSet()->FieldDef(i.column()).DataType == TFieldType::ftFloat)
      return int(Qt::AlignRight | Qt::AlignVCenter);
    return TKorDataModel::data(i, role);
  }
  // Takes nothing but a toggle of the tick. The row is made current, edited and posted; Post runs
  // the table's BeforePost, which throws for an open balance without a unit, and the handler then
  // takes the tick back.
  bool setData(const QModelIndex& i, const QVariant& v, int role) override
  {
    if (!i.isValid() || i.column() != Secim() || role != Qt::CheckStateRole)
      return false;
    TKorDataSet& ds = *DataSet();
    try {
      ds.SetRecNo(i.row());
      ds.Edit();
      ds.FieldByName(QStringLiteral("SECIM")).SetValue(v.toInt() == Qt::Checked);
      ds.Post();
      return true;
    } catch (const EKorError& e) {
      // The edit is given up before the message opens, so the row already has its stored tick
      // again while the user reads it.
      ds.Cancel();
      Prompter().Warning(KorUserMessage(e));
      return false;
    }
  }
};

}  // namespace

TFormHastaKapatTF::TFormHastaKapatTF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormHastaKapatTF"));
  setWindowTitle(QStringLiteral("Hasta Kapatma İşlemleri"));
  CloseAfterSave = false;
  ActionKaydet->setText(QStringLiteral("Seçilen Hastaları Kapat"));
  if (BtnKaydet)
    BtnKaydet->setText(QStringLiteral("Seçilen Hastaları Kapat"));
  for (QAction* a : {ActionIlkKayit, ActionOncekiKayit, ActionSonrakiKayit, ActionSonKayit, ActionUygula})
    if (a)
      a->setVisible(false);
  QueryF.Name = QStringLiteral("QueryF");
  // QueryF only feeds the list. Ticks are written to TableHasta, and the closing itself goes
  // through HastaKabulKapat.
  QueryF.ReadOnly = true;
  if (TDM* dm = DM)
    QueryF.Connection = &dm->AppConnection;
  QueryF.SQL = kSql;

  TableHasta.Name = QStringLiteral("TableHasta");
  using F = TFieldType;
  // The search copies values by field name, so each name in its copy list must stand both here and
  // in the query's result.
  const std::pair<const char*, std::pair<F, int>> alanlar[] = {
      {"REF", {F::ftInteger, 0}}, {"SECIM", {F::ftBoolean, 0}}, {"TRH", {F::ftDate, 0}}, {"ADI", {F::ftString, 50}}, {"SOYADI", {F::ftString, 50}}, {"RANDEVU_REF", {F::ftInteger, 0}}, {"KIMLIK_REF", {F::ftInteger, 0}}, {"SAAT", {F::ftString, 5}}, {"GEL_NEDEN", {F::ftInteger, 0}}, {"DOKTOR_REF", {F::ftInteger, 0}}, {"SIKAYET", {F::ftString, 200}}, {"SEVK_KAG_TRH", {F::ftDateTime, 0}}, {"SEVK_KAG_NO", {F::ftString, 10}}, {"BOLUM_REF", {F::ftInteger, 0}}, {"KURUM_REF", {F::ftInteger, 0}}, {"BIRIM_REF", {F::ftInteger, 0}}, {"ONAY", {F::ftInteger, 0}}, {"DURUM", {F::ftInteger, 0}}, {"ODEME", {F::ftInteger, 0}}, {"SOS_GUV_REF", {F::ftInteger, 0}}, {"SOS_GUV_ACK", {F::ftString, 50}}, {"BORCTOP", {F::ftFloat, 0}}, {"ALACAKTOP", {F::ftFloat, 0}}, {"BAKIYE", {F::ftFloat, 0}}};
  for (const auto& [ad, tur] : alanlar)
    TableHasta.AddFieldDef(QLatin1String(ad), tur.first, tur.second);
  // Guards each Post, from the grid as well as from the search. An unticked row passes whatever
  // its balance.
  TableHasta.BeforePost = [](TKorDataSet& d) {
    if (d.FieldByName(QStringLiteral("SECIM")).AsBoolean() &&
        !Kapatilabilir(d.FieldByName(QStringLiteral("BAKIYE")).AsFloat(), d.FieldByName(QStringLiteral("BIRIM_REF")).AsInteger()))
      throw EKorError(QString::fromUtf8(kBorcluMesaj));
  };
  // Opened empty, so that the grid has its columns and FormShow can ask IsEmpty before the first
  // search.
  TableHasta.Open();

  auto* ana = new QVBoxLayout(GroupBox1);
  auto* ust = new QHBoxLayout;
  EditIlkTrh = KorTarihKutusuYeni(GroupBox1, QStringLiteral("EditIlkTrh"));
  EditSonTrh = KorTarihKutusuYeni(GroupBox1, QStringLiteral("EditSonTrh"));
  ust->addWidget(new QLabel(QStringLiteral("İlk Tarih"), GroupBox1));
  ust->addWidget(EditIlkTrh);
  ust->addWidget(new QLabel(QStringLiteral("Son Tarih"), GroupBox1));
  ust->addWidget(EditSonTrh);
  ActionKayitBul = NewAction(this, "ActionKayitBul", QStringLiteral("Bul"), QStringLiteral("Kayıtları bul"),
                             QKeySequence(Qt::Key_F3));
  // F3 is this screen's search: two actions on one key would leave it to neither. "Vazgeç"
  // keeps its button and Esc.
  ActionVazgec->setShortcut(QKeySequence());
  connect(ActionKayitBul, &QAction::triggered, this, [this] { ActionKayitBulExecute(); });
  ust->addWidget(ActionButton(ActionKayitBul, GroupBox1));
  ust->addStretch(1);
  ana->addLayout(ust);

  DBGrid = new QTableView(GroupBox1);
  DBGrid->setObjectName(QStringLiteral("DBGrid"));
  m_model = new THastaModel(&TableHasta, DBGrid);
  DBGrid->setModel(m_model);
  DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid->verticalHeader()->setDefaultSectionSize(22);
  DBGrid->verticalHeader()->hide();
  // All columns are hidden first and the listed ones shown again below, so working fields such as
  // KIMLIK_REF stay out of sight.
  for (int c = 0; c < TableHasta.FieldCount(); ++c)
    DBGrid->setColumnHidden(c, true);
  int yer = 0;
  for (const THastaKapatSutun& s : kSutunlar) {
    const int c = TableHasta.FindField(QLatin1String(s.Alan));
    m_model->SetCaption(QLatin1String(s.Alan), QString::fromUtf8(s.Baslik));
    DBGrid->setColumnHidden(c, false);
    // moveSection counts in visual positions, which shift with each move, so the present place of
    // the column is asked for anew each time.
    DBGrid->horizontalHeader()->moveSection(DBGrid->horizontalHeader()->visualIndex(c), yer++);
    DBGrid->setColumnWidth(c, s.Genislik);
  }
  ana->addWidget(DBGrid, 1);
  // A list, not a form of fixed fields: it grows with its window or page.
  layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  DBGrid->setMinimumSize(900, 380);
  resize(1000, 600);
}

TFormHastaKapatTF::~TFormHastaKapatTF() = default;

bool TFormHastaKapatTF::Kapatilabilir(double Bakiye, int BirimRef)
{
  // Half of the second decimal is the tolerance, which absorbs the rests of subtracting doubles. A
  // balance of 0.003 closes without a unit; 0.01 or -20 needs a BirimRef of 1 or more, since a
  // credit counts as open just like a debt.
  return std::abs(Bakiye) < 0.005 || BirimRef >= 1;
}

void TFormHastaKapatTF::FormShow()
{
  TFormQueryF::FormShow();
  // The default range once: a page shown again keeps the dates typed into it.
  if (!m_gosterildi) {
    m_gosterildi = true;
    const QDate bugun = QDate::currentDate();
    // Thirty days back and both ends included: opened on 31 March, the range starts on 1 March.
    EditIlkTrh->setDate(bugun.addDays(-30));
    EditSonTrh->setDate(bugun);
  }
  ActionKaydet->setEnabled(!TableHasta.IsEmpty());
}

void TFormHastaKapatTF::ActionKayitBulExecute()
{
  // A refused date ends the search before anything is touched, so the list shown stays.
  if (!KorTarihlerYerinde(this))
    return;
  TableHasta.DisableControls();
  try {
    QueryF.Close();
    QueryF.Params.clear();
    QueryF.SetParam(QStringLiteral("ILKTRH"), QDateTime(EditIlkTrh->date(), QTime(0, 0)));
    // The upper bound is the midnight after the last day and the query compares with "<", so for
    // 31 March an admission at 23:50 that day is still found.
    QueryF.SetParam(QStringLiteral("SONTRH"), QDateTime(EditSonTrh->date().addDays(1), QTime(0, 0)));
    QueryF.Open();
    // Emptied only after the query has opened: if that fails, the old rows are still there.
    TableHasta.Close();
    TableHasta.Open();
    for (QueryF.First(); !QueryF.Eof(); QueryF.Next()) {
      TableHasta.Append();
      for (const char* f : {"REF", "TRH", "SAAT", "ADI", "SOYADI", "SOS_GUV_ACK", "KIMLIK_REF", "BIRIM_REF", "BORCTOP",
                            "ALACAKTOP"})
        TableHasta.FieldByName(QLatin1String(f)).SetValue(QueryF.FieldByName(QLatin1String(f)).Value());
      const double bakiye = QueryF.FieldByName(QStringLiteral("BORCTOP")).AsFloat() -
                            QueryF.FieldByName(QStringLiteral("ALACAKTOP")).AsFloat();
      TableHasta.FieldByName(QStringLiteral("BAKIYE")).SetValue(bakiye);
      // Rows that may be closed start ticked and the user unticks the exceptions. This is the same
      // test as in BeforePost, so the Post below passes it.
      TableHasta.FieldByName(QStringLiteral("SECIM"))
          .SetValue(Kapatilabilir(bakiye, QueryF.FieldByName(QStringLiteral("BIRIM_REF")).AsInteger()));
      TableHasta.Post();
    }
    TableHasta.First();
  } catch (const EKorError& e) {
    // Each way out after DisableControls has to enable the controls again, or the grid would stay
    // frozen.
    TableHasta.EnableControls();
    Prompter().Error(KorUserMessage(e));
    return;
  }
  TableHasta.EnableControls();
  ActionKaydet->setEnabled(QueryF.RecordCount() > 0);
}

bool TFormHastaKapatTF::ActionKaydetExecute()
{
  TDM* dm = DM;
  if (!dm || !TableHasta.Active())
    return false;
  // The references are copied out first, so the closing loop does not depend on the table's
  // current row.
  QList<QPair<int, int>> secili;
  for (TableHasta.First(); !TableHasta.Eof(); TableHasta.Next())
    if (TableHasta.FieldByName(QStringLiteral("SECIM")).AsBoolean())
      secili << qMakePair(TableHasta.FieldByName(QStringLiteral("REF")).AsInteger(),
                          TableHasta.FieldByName(QStringLiteral("KIMLIK_REF")).AsInteger());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  int kapatilan = 0;
  QString hata;
  for (const auto& [ref, kimlik] : secili) {
    // Date and time come from one reading of the clock, so they cannot fall on two sides of
    // midnight. The date is kept as midnight and the time apart, as "HH:mm" text.
    const QDateTime simdi = QDateTime::currentDateTime();
    const QDateTime bugun(simdi.date(), QTime(0, 0));
    // One transaction for each admission: if the third of five fails, the first two stay closed,
    // the third is rolled back and the last two are not tried.
    TKorTransaction islem(*dm);
    try {
      HastaKabulKapat(*dm, ref, bugun, simdi.toString(QStringLiteral("HH:mm")), CurrentUser.Ref);
      dm->AppConnection.ExecCount(QStringLiteral("UPDATE TBL_KIMLIK SET SONTRH = ? WHERE REF = ?"), {bugun, kimlik});
      // The same transfer rows as the closing of one admission.
      CariHesap::KapanisTransferi(*dm, ref);
      islem.Commit();
      ++kapatilan;
    } catch (const EKorError& e) {
      islem.Rollback();
      hata = QStringLiteral("%1 numaralı protokol kapatılamadı:\n%2").arg(ref).arg(KorUserMessage(e));
      break;
    }
  }
  QApplication::restoreOverrideCursor();
  // Runs after success and failure alike and before the message, so the list behind it shows what
  // the database now holds.
  ActionKayitBulExecute();
  if (!hata.isEmpty()) {
    Prompter().Error(hata);
    return false;
  }
  Prompter().Info(QStringLiteral("%1 hasta kapatıldı.").arg(kapatilan));
  return true;
}
