/*
 * Plans treatment sessions over calendar days and turns the plan into priced service lines of one
 * visit. QueryF holds the lines already given per day; ActionDagitExecute walks forward from the
 * start date against those counts and fills cxVWTarihler, and ActionKaydetExecute reads the days
 * back from that table and appends one line for each. The table is the plan's only store, and the
 * chosen service's key lives in a property of the code box. The opener lends the data sets and
 * keeps them; the admission is to be set before a service is chosen, because the service is read
 * for it.
 */
#include "PolFizikTedaviF.h"
#include "KorGridHeader.h"

#include "DM.h"
#include "KorBekleme.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorGirdi.h"
#include "KorPrompter.h"
#include "MuayeneBilgisi.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormPolFizikTedaviF)

namespace {

// One name serves both the test that enables the button and the call that opens the list, so the
// two stay in step.
const QString kHizmetSec = QStringLiteral("HizmetSec");
// How far past the day being planned the count period is moved when the plan runs off its end. A
// smaller step means more readings of the counts in a long plan.
constexpr int kUzatmaGun = 20;

// Per day, doctor and operation group: the physical-therapy lines of every admission.
const char* const kSayimSql =
    "SELECT CAST(A.TRH AS date) AS HIZMET_TRH, P.ADISOYADI || ' ' || COALESCE(P.SOYADI, '') AS DOKTOR_ADI,\n"
    "       H.ISLEM_GRUP AS HIZMET_ISLEM_GRUP, MAX(H.DOKTOR_KOTA) AS \"LIMIT\", COUNT(*) AS SAYI\n"
    "  FROM TBL_ALINAN_HIZMET A\n"
    "  JOIN TBL_HIZMET H ON H.REF = A.HIZMET_REF\n"
    "  LEFT OUTER JOIN TBL_HSTKABUL K ON K.REF = A.HSTKABUL_REF\n"
    "  LEFT OUTER JOIN TBL_PERSONEL P ON P.REF = K.DOKTOR_REF\n"
    " WHERE COALESCE(H.ISLEM_GRUP, '') <> '' AND A.TRH >= :TRH1 AND A.TRH < :TRH2\n"
    " GROUP BY CAST(A.TRH AS date), P.ADISOYADI, P.SOYADI, H.ISLEM_GRUP\n"
    " ORDER BY 1, 2, 3";

// Weekend rows in aqua, dates without a time.
class TSayimBicimi : public QStyledItemDelegate {
public:
  // Keeps a reference, not a copy. The delegate belongs to the grid, which the form's destructor
  // deletes while QueryF still exists.
  TSayimBicimi(TKorDataSet& ds, QObject* parent) : QStyledItemDelegate(parent), m_ds(ds) {}

protected:
  // The base fills the option from the model first, and the colour and date text then replace its
  // values. The index is used directly as record and field number, which holds only while the grid
  // shows the query's model without a sorting or grouping model between them.
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
  {
    QStyledItemDelegate::initStyleOption(o, i);
    // A paint can come while the set is closed or holds fewer rows than the view still believes.
    if (!m_ds.Active() || i.row() >= m_ds.RecordCount())
      return;
    const QDate gun = m_ds.ValueAt(i.row(), m_ds.FindField(QStringLiteral("HIZMET_TRH"))).toDate();
    // Qt numbers the days 1 for Monday to 7 for Sunday, so 6 and 7 are coloured. An invalid date
    // gives 0 and stays plain.
    if (gun.dayOfWeek() >= 6)
      o->backgroundBrush = QColor(0, 255, 255);
    if (m_ds.FieldDef(i.column()).Name.compare(QLatin1String("HIZMET_TRH"), Qt::CaseInsensitive) == 0)
      o->text = gun.toString(QStringLiteral("dd.MM.yyyy"));
  }

private:
  TKorDataSet& m_ds;
};

QDateEdit* Gun(QWidget* p, const char* name)
{
  return KorTarihKutusuYeni(p, QLatin1String(name));
}

}  // namespace

// Builds the counts on the left and the plan on the right. The count query is only prepared here;
// ActionYenileExecute gives it its period and opens it.
TFormPolFizikTedaviF::TFormPolFizikTedaviF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormPolFizikTedaviF"));
  setWindowTitle(QStringLiteral("Fizik Tedavi İşlemleri"));
  TDM* dm = static_cast<TDM*>(Dm());
  Panel1->hide();
  CloseAfterSave = true;
  QueryF.Connection = &dm->AppConnection;
  // This query only counts. New lines are written through the visit's own data set, AlinanHizmet.
  QueryF.ReadOnly = true;
  QueryF.SQL = QString::fromLatin1(kSayimSql);

  auto* main = new QHBoxLayout(GroupBox1);
  // The daily counts.
  auto* sol = new QVBoxLayout;
  auto* donem = new QHBoxLayout;
  DateIlkTrh = Gun(GroupBox1, "EditIlkTrh");
  DateSonTrh = Gun(GroupBox1, "EditSonTrh");
  // The period's boxes stand without labels: a refused date names them by these.
  KorTarihKutusu(DateIlkTrh, QStringLiteral("İlk Tarih"));
  KorTarihKutusu(DateSonTrh, QStringLiteral("Son Tarih"));
  ActionYenile = new QAction(QStringLiteral("Yenile"), this);
  ActionYenile->setObjectName(QStringLiteral("ActionYenile"));
  ActionYenile->setToolTip(QStringLiteral("Kayıtları yenile"));
  connect(ActionYenile, &QAction::triggered, this, [this] { ActionYenileExecute(); });
  auto* yenile = new QToolButton(GroupBox1);
  yenile->setObjectName(QStringLiteral("BtnYenile"));
  yenile->setDefaultAction(ActionYenile);
  donem->addWidget(DateIlkTrh);
  donem->addWidget(DateSonTrh);
  donem->addWidget(yenile);
  donem->addStretch(1);
  sol->addLayout(donem);
  cxGrid1DBTableView1 = new QTableView(GroupBox1);
  cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
  cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxGrid1DBTableView1->verticalHeader()->hide();
  // The shared header: no column narrower than its caption, whatever width is given below.
  KorSutunDuzeniTutan(cxGrid1DBTableView1)->setStretchLastSection(true);
  auto* model = new TKorDataModel(&QueryF, cxGrid1DBTableView1);
  // The captions hold Turkish letters and need fromUtf8; the field names are plain ASCII, for
  // which QLatin1String is enough.
  for (auto [f, c] : {std::pair{"HIZMET_TRH", "Tarih"}, {"DOKTOR_ADI", "Doktor Adı"}, {"HIZMET_ISLEM_GRUP", "İşl.Grubu"}, {"LIMIT", "Limit"}, {"SAYI", "Sayı"}})
    model->SetCaption(QLatin1String(f), QString::fromUtf8(c));
  cxGrid1DBTableView1->setModel(model);
  cxGrid1DBTableView1->setItemDelegate(new TSayimBicimi(QueryF, cxGrid1DBTableView1));
  // The designed widths, once: the header keeps them as the user sets them.
  KorSutunTasarimi(cxGrid1DBTableView1, [this] {
    // The numbers follow the column order of kSayimSql: 0 day, 1 doctor, 2 group, 3 limit. The
    // count, column 4, gets no width because the last section stretches. A column added to the
    // statement shifts these.
    for (auto [c, w] : {std::pair{0, 82}, {1, 150}, {2, 65}, {3, 50}})
      cxGrid1DBTableView1->setColumnWidth(c, w);
  });
  cxGrid1DBTableView1->setMinimumWidth(420);
  sol->addWidget(cxGrid1DBTableView1, 1);
  main->addLayout(sol, 3);

  // The plan.
  auto* sag = new QVBoxLayout;
  auto* plan = new QGroupBox(GroupBox1);
  plan->setObjectName(QStringLiteral("GroupBoxPlan"));
  auto* form = new QFormLayout(plan);
  EditHizmetKod = new QLineEdit(plan);
  EditHizmetKod->setObjectName(QStringLiteral("EditHizmetKod"));
  EditHizmetKod->setReadOnly(true);
  EditHizmetKod->setMinimumWidth(80);
  EditHizmetKod->setMaximumWidth(110);
  // Key of the chosen service, with 0 for none. ActionKaydetExecute refuses to save while it is 0.
  EditHizmetKod->setProperty("tag", 0);
  auto* sec = new QToolButton(plan);
  sec->setObjectName(QStringLiteral("BtnHizmetSec"));
  sec->setText(QStringLiteral("..."));
  // Without a registered picker the button could open nothing, so it is disabled.
  sec->setEnabled(TPickerRegistry::Has(kHizmetSec));
  connect(sec, &QToolButton::clicked, this, [this] { EditHizmetKodPropertiesButtonClick(); });
  EditHIZMET_ADI = new QLineEdit(plan);
  EditHIZMET_ADI->setObjectName(QStringLiteral("EditHIZMET_ADI"));
  EditHIZMET_ADI->setReadOnly(true);
  EditHIZMET_ADI->setMinimumWidth(220);
  auto* hizmet = new QHBoxLayout;
  hizmet->addWidget(EditHizmetKod);
  hizmet->addWidget(sec);
  hizmet->addWidget(EditHIZMET_ADI, 1);
  KorKutuDugmesi(EditHizmetKod, sec);
  form->addRow(QStringLiteral("Hizmet Adı"), hizmet);
  ComboDoktor = new QComboBox(plan);
  ComboDoktor->setObjectName(QStringLiteral("EditDoktor"));
  TabloyaGoreDoldur(*dm, ComboDoktor, QStringLiteral("TBL_PERSONEL"), QStringLiteral("REF"),
                    QStringLiteral("ADISOYADI || ' ' || COALESCE(SOYADI, '')"), QStringLiteral("TIP=0 AND DURUM=0"),
                    QStringLiteral("ADISOYADI"), false);
  form->addRow(QStringLiteral("Doktor"), ComboDoktor);
  DateBaslamaTarihi = Gun(plan, "EditBaslamaTarihi");
  form->addRow(QStringLiteral("Ted.Baş.Tarihi"), DateBaslamaTarihi);
  EditSeansSayisi = new QLineEdit(plan);
  EditSeansSayisi->setObjectName(QStringLiteral("EditSeansSayisi"));
  EditSeansSayisi->setMaximumWidth(80);
  EditSeansSayisi->setAlignment(Qt::AlignRight);
  ActionDagit = new QAction(QStringLiteral("Dağıt"), this);
  ActionDagit->setObjectName(QStringLiteral("ActionDagit"));
  connect(ActionDagit, &QAction::triggered, this, [this] { ActionDagitExecute(); });
  BtnDagit = new QPushButton(QStringLiteral("Dağıt"), plan);
  BtnDagit->setObjectName(QStringLiteral("BtnDagit"));
  // In a dialog, Enter presses an auto-default button; switched off, Enter in the sessions box
  // does not replan the days.
  BtnDagit->setAutoDefault(false);
  connect(BtnDagit, &QPushButton::clicked, ActionDagit, &QAction::trigger);
  auto* seans = new QHBoxLayout;
  seans->addWidget(EditSeansSayisi);
  seans->addWidget(BtnDagit);
  seans->addStretch(1);
  form->addRow(QStringLiteral("Seans Sayısı"), seans);
  sag->addWidget(plan);
  // The planned days: read-only; "Dağıt" again plans them anew.
  cxVWTarihler = new QTableWidget(0, 1, GroupBox1);
  cxVWTarihler->setObjectName(QStringLiteral("cxVWTarihler"));
  cxVWTarihler->setHorizontalHeaderLabels({QStringLiteral("Tarih")});
  cxVWTarihler->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxVWTarihler->horizontalHeader()->setStretchLastSection(true);
  cxVWTarihler->verticalHeader()->hide();
  sag->addWidget(cxVWTarihler, 1);
  LabelAdet = new QLabel(QStringLiteral("0 Adet"), GroupBox1);
  LabelAdet->setObjectName(QStringLiteral("LabelAdet"));
  sag->addWidget(LabelAdet);
  BtnKaydetPlan = new QPushButton(QStringLiteral("Kaydet"), GroupBox1);
  BtnKaydetPlan->setObjectName(QStringLiteral("BtnKaydetPlan"));
  BtnKaydetPlan->setAutoDefault(false);
  // Stays off until ActionDagitExecute has placed at least one day.
  BtnKaydetPlan->setEnabled(false);
  // The date check sits here and not in ActionKaydetExecute, so code that calls the save directly
  // goes without it.
  connect(BtnKaydetPlan, &QPushButton::clicked, this, [this] {
    if (KorTarihlerYerinde(this))
      ActionKaydetExecute();
  });
  sag->addWidget(BtnKaydetPlan);
  main->addLayout(sag, 2);

  // The presets come from the server's date, so a workstation with a wrong clock still starts on
  // the right day. The opener can overwrite them through the properties.
  const QDate bugun = dm->ServerDate().date();
  DateIlkTrh->setDate(bugun);
  DateSonTrh->setDate(bugun);
  DateBaslamaTarihi->setDate(bugun);
  resize(1000, 560);
}

// The grid's model and delegate refer to QueryF, a base-class member that is destroyed before Qt
// deletes the remaining child widgets. Deleting the grid here removes both while the query is
// alive.
TFormPolFizikTedaviF::~TFormPolFizikTedaviF() { delete cxGrid1DBTableView1; }

QVariant TFormPolFizikTedaviF::AlinanHizmetOku() const { return QVariant::fromValue(AlinanHizmet); }
// A variant holding another type yields a null pointer, which the save treats as a data set that
// was not given.
void TFormPolFizikTedaviF::AlinanHizmetYaz(const QVariant& v) { AlinanHizmet = v.value<TKorDataSet*>(); }
QVariant TFormPolFizikTedaviF::HstKabulOku() const { return QVariant::fromValue(HstKabul); }
void TFormPolFizikTedaviF::HstKabulYaz(const QVariant& v) { HstKabul = v.value<TKorDataSet*>(); }
QVariant TFormPolFizikTedaviF::KimlikOku() const { return QVariant::fromValue(Kimlik); }
void TFormPolFizikTedaviF::KimlikYaz(const QVariant& v) { Kimlik = v.value<TKorDataSet*>(); }
QDate TFormPolFizikTedaviF::IlkTrh() const { return DateIlkTrh->date(); }
void TFormPolFizikTedaviF::SetIlkTrh(const QDate& d) { DateIlkTrh->setDate(d); }
QDate TFormPolFizikTedaviF::SonTrh() const { return DateSonTrh->date(); }
void TFormPolFizikTedaviF::SetSonTrh(const QDate& d) { DateSonTrh->setDate(d); }
QDate TFormPolFizikTedaviF::BaslamaTarihi() const { return DateBaslamaTarihi->date(); }
void TFormPolFizikTedaviF::SetBaslamaTarihi(const QDate& d) { DateBaslamaTarihi->setDate(d); }
int TFormPolFizikTedaviF::Doktor() const { return ComboDoktor->currentData().toInt(); }
// An unknown key gives index -1, which clears the choice; Doktor() then returns 0.
void TFormPolFizikTedaviF::SetDoktor(int Ref) { ComboDoktor->setCurrentIndex(ComboDoktor->findData(Ref)); }

int TFormPolFizikTedaviF::HizmetRefOku() const { return EditHizmetKod->property("tag").toInt(); }
QString TFormPolFizikTedaviF::SeansSayisiOku() const { return EditSeansSayisi->text(); }
void TFormPolFizikTedaviF::SeansSayisiYaz(const QString& s) { EditSeansSayisi->setText(s); }

// Reads the dates stored beside the cell texts, so the display format can change without touching
// the plan. Each row has its item, because ActionDagitExecute sets one right after inserting the
// row.
QList<QDate> TFormPolFizikTedaviF::PlanlananGunler() const
{
  QList<QDate> r;
  for (int i = 0; i < cxVWTarihler->rowCount(); ++i)
    r << cxVWTarihler->item(i, 0)->data(Qt::UserRole).toDate();
  return r;
}

// Empties the choice first and stores the key last. HizmetOku raises for a service that does not
// exist, so a failure leaves empty boxes and key 0 instead of a name without a valid key. The
// error goes on to the caller.
void TFormPolFizikTedaviF::HizmetSec(int HizmetRef)
{
  EditHizmetKod->setProperty("tag", 0);
  EditHizmetKod->clear();
  EditHIZMET_ADI->clear();
  if (HizmetRef <= 0)
    return;
  auto h = HizmetOku(*static_cast<TDM*>(Dm()), HizmetRef, HstKabul, BaslamaTarihi());
  EditHizmetKod->setText(h->FieldByName(QStringLiteral("KOD")).AsString());
  // setText leaves the cursor at the end, which would scroll a long code in this narrow box and
  // hide its beginning.
  EditHizmetKod->setCursorPosition(0);
  EditHIZMET_ADI->setText(h->FieldByName(QStringLiteral("ACK")).AsString());
  EditHizmetKod->setProperty("tag", HizmetRef);
}

void TFormPolFizikTedaviF::EditHizmetKodPropertiesButtonClick()
{
  // The variant goes in as the search text and comes back as the picker's answer.
  QVariant v = EditHizmetKod->text();
  if (TPickerRegistry::Pick(kHizmetSec, v, 1) != 1)
    return;
  // The answer may be a list whose first value is the key, or the key alone. A value that is no
  // number becomes 0, which clears the service.
  const QVariant key = v.typeId() == QMetaType::QVariantList ? v.toList().value(0) : v;
  try {
    HizmetSec(key.toInt());
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// Reads the counts for the two period boxes. ActionDagitExecute calls it too, after moving those
// boxes, so the grid shows the counts the plan was made with.
void TFormPolFizikTedaviF::ActionYenileExecute()
{
  if (!KorTarihlerYerinde(this))
    return;
  TKorBeklemeImleci imlec;
  QueryF.Close();
  QueryF.SetParam(QStringLiteral("TRH1"), QDateTime(DateIlkTrh->date(), QTime(0, 0)));
  // The statement compares with "less than", so the upper bound is the midnight after the last
  // day. For 1 to 3 May the values are 1 May 00:00 and 4 May 00:00, and a line of 3 May 17:45 is
  // still counted.
  QueryF.SetParam(QStringLiteral("TRH2"), QDateTime(DateSonTrh->date().addDays(1), QTime(0, 0)));
  QueryF.Open();
}

// Places one session on each free day from the start date. Three sessions from a Saturday, with
// the Monday full, fall on Saturday, Tuesday and Wednesday: Sunday is skipped by rule and Monday
// by its count.
void TFormPolFizikTedaviF::ActionDagitExecute()
{
  if (!KorTarihlerYerinde(this))
    return;
  // The old plan goes before the number is read, so a wrong entry cannot leave earlier days ready
  // to be saved.
  cxVWTarihler->setRowCount(0);
  LabelAdet->setText(QStringLiteral("0 Adet"));
  BtnKaydetPlan->setEnabled(false);
  bool sayi = true;
  const QString metin = EditSeansSayisi->text().trimmed();
  double seansD = 0;
  try {
    // Read as every box reads a typed number.
    seansD = metin.isEmpty() ? 0 : KorSayiOku(QStringLiteral("Seans Sayısı"), metin);
  } catch (const EKorError&) {
    // Only noted here, so that the box gets its own message below.
    sayi = false;
  }
  if (!sayi) {
    Prompter().Error(QStringLiteral("\"Seans Sayısı\" için geçerli bir sayı giriniz."));
    return;
  }
  // A fraction is cut down: 7.5 gives 7 sessions. An empty box, zero or a negative number gives no
  // turn of the loop and an empty plan.
  const int seans = int(std::floor(seansD));
  QDate gun = DateBaslamaTarihi->date();
  try {
    // The counts must reach back to the start day; days before the period would have no rows and
    // pass as free.
    if (DateIlkTrh->date() > gun)
      DateIlkTrh->setDate(gun);
    ActionYenileExecute();
    const int trh = QueryF.FindField(QStringLiteral("HIZMET_TRH")), lim = QueryF.FindField(QStringLiteral("LIMIT")),
              say = QueryF.FindField(QStringLiteral("SAYI"));
    // The first count row of the day decides, whatever its doctor and group.
    auto dolu = [&](const QDate& g) {
      // A day is full once its count reaches the limit: 8 lines with a limit of 8 is full, 7 is
      // not.
      for (int r = 0; r < QueryF.RecordCount(); ++r)
        if (QueryF.ValueAt(r, trh).toDate() == g)
          return QueryF.ValueAt(r, say).toInt() >= QueryF.ValueAt(r, lim).toInt();
      // No row means no counted line on that day, so it is free.
      return false;
    };
    for (int i = 0; i < seans; ++i) {
      // A day past the period has no rows and would look free, so the period is moved on and read
      // again before a session's first candidate is judged. With the period ending on 10 May and
      // 11 May as candidate, it now ends on 31 May.
      if (DateSonTrh->date() < gun) {
        DateSonTrh->setDate(gun.addDays(kUzatmaGun));
        ActionYenileExecute();
      }
      // Only Sunday is barred; Saturday is used although the grid colours it as weekend.
      while (gun.dayOfWeek() == 7 || dolu(gun))
        gun = gun.addDays(1);
      const int r = cxVWTarihler->rowCount();
      cxVWTarihler->insertRow(r);
      auto* it = new QTableWidgetItem(gun.toString(QStringLiteral("dd.MM.yyyy")));
      // The real date travels with the text, for PlanlananGunler.
      it->setData(Qt::UserRole, gun);
      cxVWTarihler->setItem(r, 0, it);
      // The next session starts looking one day later, so no day receives two.
      gun = gun.addDays(1);
    }
  } catch (const EKorError& e) {
    // Days placed before the failure stay in the table, and the count and the button below follow
    // them.
    Prompter().Error(HataMetni(e));
  }
  LabelAdet->setText(QStringLiteral("%1 Adet").arg(cxVWTarihler->rowCount()));
  BtnKaydetPlan->setEnabled(cxVWTarihler->rowCount() > 0);
}

// Returns false silently when a needed data set or the plan is missing, false after a message when
// something is refused, and true only after the commit, when the dialog closes with result 1.
bool TFormPolFizikTedaviF::ActionKaydetExecute()
{
  TDM& dm = *static_cast<TDM*>(Dm());
  const QList<QDate> gunler = PlanlananGunler();
  if (!AlinanHizmet || !HstKabul || gunler.isEmpty())
    return false;
  const int hizmetRef = EditHizmetKod->property("tag").toInt();
  TKorDataSet& q = *AlinanHizmet;
  try {
    if (hizmetRef <= 0)
      throw EKorError(QStringLiteral("Hizmet bulunamadı!"));
    // Done ahead of the transaction, so a missing service needs no rollback and no new reading of
    // the visit.
    HizmetOku(dm, hizmetRef, HstKabul, gunler.first());  // deleted meanwhile: nothing is saved
    // Every planned line or none: a refused line takes the earlier ones back with it.
    TKorTransaction islem(dm);
    try {
      for (const QDate& g : gunler) {
        // The service is read again for each day because its price depends on the day: when a new
        // price starts in the middle of the plan, the later lines take it.
        auto h = HizmetOku(dm, hizmetRef, HstKabul, g);
        q.Append();
        q.FieldByName(QStringLiteral("REF")).SetValue(dm.GetREF(QStringLiteral("TBL_ALINAN_HIZMET")));
        q.FieldByName(QStringLiteral("HSTKABUL_REF")).SetValue(HstKabul->FieldByName(QStringLiteral("REF")).Value());
        q.FieldByName(QStringLiteral("TRH")).SetValue(QDateTime(g, QTime(0, 0)));
        dm.AlinanHizmetKontrol(q, *h, HstKabul, Kimlik, false);
        q.Post();
      }
      islem.Commit();
    } catch (...) {
      // The failure may come with a line still open or, as from HizmetOku or the commit, with
      // none, so the state decides whether there is one to cancel.
      if (q.State() != TDataSetState::dsBrowse)
        q.Cancel();
      islem.Rollback();
      // The visit shows what is stored, without the lines taken back.
      try {
        q.Close();
        q.Open();
      } catch (const EKorError&) {
      }
      // Passes on the first error; one raised by the new reading has been swallowed above and does
      // not replace it.
      throw;
    }
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return false;
  }
  Prompter().Info(QString::number(gunler.size()) + QStringLiteral(" adet hizmet kaydedildi."));
  done(1);
  return true;
}
