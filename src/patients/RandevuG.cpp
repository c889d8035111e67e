/*
 * Shows the appointments of a date range as a list with a planner below it, and lets the user step
 * the range by days, change an appointment's state, cancel it or print the list. Both date boxes
 * and the day buttons end in TarihAraligiUygula, which sets the query's date condition and reopens
 * it; the query's AfterOpen then rebuilds the planner from the loaded rows. State changes go
 * through DurumYaz, which writes the code, reloads the list and returns to the same appointment.
 * The list's sort order, the planner's resources and the shared QueryG therefore depend on each
 * other.
 */
#include "RandevuG.h"

#include "KorGirdi.h"
#include "DM.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorPlanner.h"
#include "KorPrompter.h"
#include "RandevuF.h"
#include "RandevuListeleri.h"
#include "RandevuR.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormRandevuG)

namespace {
// Builds the list's select. The three code columns are turned into texts by expressions put in at
// %1 to %3. The outer joins keep an appointment that has no patient, device or examination yet.
// The lateral subquery takes just the change log row with the lowest REF, so a much-edited
// appointment still gives one row. Names are wrapped in coalesce because joining text with a null
// gives null, and trim drops the space left by a missing part. TBL_RANDEVU.* brings the
// appointment's own ADI and SOYADI, so joined names need aliases such as HASTA_ADI and DOKTOR_ADI.
QString ListeSql()
{
  // The arg overload taking all three texts replaces the markers in one pass, so a percent sign
  // inside an inserted expression is not mistaken for a marker.
  return QStringLiteral(
             "select %1 as TIP_ADI, %2 as GEL_NEDEN_ADI, TBL_BOLUM.ACK as BOLUM_ADI,\n"
             "  trim(coalesce(DR.ADISOYADI, '') || ' ' || coalesce(DR.SOYADI, '')) as DOKTOR_ADI,\n"
             "  TBL_RANDEVU.*, %3 as DURUM_ADI,\n"
             "  TBL_KIMLIK.TCKIMLIK, trim(coalesce(TBL_KIMLIK.ADI, '') || ' ' || coalesce(TBL_KIMLIK.SOYADI, '')) as HASTA_ADI,\n"
             "  HK.TRH as MUAYENE_TRH, HK.DOKTOR_REF as MUAYENE_DOKTOR_REF, HK.ICD_KODLARI,\n"
             "  AH.HIZMET_REF, HZ.KOD as HIZMET_KOD, AH.HIZMET_ACK,\n"
             "  CL.EKLEME_USER, CL.EKLEME_TRH, CL.EKLEME_SAAT,\n"
             "  SG.ACK as SOSYAL_GUVENCE_ACK, CZ.KOD as CIHAZ_KOD, CZ.ADI as CIHAZ_ADI\n"
             "from TBL_RANDEVU\n"
             "left outer join TBL_KIMLIK on TBL_KIMLIK.REF = TBL_RANDEVU.KIMLIK_REF\n"
             "left outer join TBL_BOLUM on TBL_BOLUM.REF = TBL_RANDEVU.BOLUM_REF\n"
             "left outer join TBL_PERSONEL DR on DR.REF = TBL_RANDEVU.DOKTOR_REF\n"
             "left outer join TBL_HSTKABUL HK on HK.REF = TBL_RANDEVU.HSTKABUL_REF\n"
             "left outer join TBL_ALINAN_HIZMET AH on AH.REF = TBL_RANDEVU.ALINAN_HIZMET_REF\n"
             "left outer join TBL_HIZMET HZ on HZ.REF = AH.HIZMET_REF\n"
             "left join lateral (select C.EKLEME_USER, C.EKLEME_TRH, C.EKLEME_SAAT from TBL_CHANGE_LOG C\n"
             "    where C.TABLO_ADI = 'TBL_RANDEVU' and C.TABLO_REF = TBL_RANDEVU.REF order by C.REF limit 1) CL on true\n"
             "left outer join TBL_SOSYAL_GUVENCE SG on SG.REF = TBL_RANDEVU.SOSYAL_GUVENCE_REF\n"
             "left outer join TBL_CIHAZ CZ on CZ.REF = TBL_RANDEVU.CIHAZ_REF")
      .arg(KodMetniSql(QStringLiteral("TBL_RANDEVU.TIP"), IslemTurleri()),
           KodMetniSql(QStringLiteral("TBL_RANDEVU.GEL_NEDEN"), GelisNedenleri()),
           KodMetniSql(QStringLiteral("TBL_RANDEVU.DURUM"), RandevuDurumlari()));
}

// The default action supplies the button's text, tooltip and click, so the button needs no
// connection of its own.
QToolButton* GunDugmesi(QAction* a, QWidget* parent)
{
  auto* b = new QToolButton(parent);
  b->setDefaultAction(a);
  b->setAutoRaise(false);
  return b;
}

}  // namespace

TFormRandevuG::TFormRandevuG(QWidget* parent, TDM* dm) : TFormQueryG(parent, dm)
{
  setObjectName(QStringLiteral("FormRandevuG"));
  setWindowTitle(QStringLiteral("Randevu Girişi"));
  TableName = QStringLiteral("TBL_RANDEVU");
  QueryG.SQL = ListeSql();
  // The doctor must stay the first sort key: PlanlayiciyiKur adds a doctor's resource whenever the
  // doctor changes from one row to the next and relies on equal doctors being adjacent.
  Siralama = QStringLiteral("TBL_RANDEVU.DOKTOR_REF, TBL_RANDEVU.TRH");
  // RandevuF() casts FormF to this type without a check, so nothing else may be put in FormF. It
  // must also exist before the first TarihAraligiUygula, which writes to it.
  FormF = new TFormRandevuF(this);
  if (Dm())
    Dm()->QueryEsitle(Dm()->Randevu, QueryG);
  // The planner is refilled on every open of the query, so no caller has to do it after a reload.
  // The handler uses cxScheduler1, which is created further down, so the query must not be opened
  // before that.
  QueryG.AfterOpen = [this](TKorDataSet&) { PlanlayiciyiKur(); };

  ActionKayitEkle->setText(QStringLiteral("Yeni Randevu"));
  ActionKayitDegistir->setText(QStringLiteral("Değiştir"));
  ActionKayitIptal->setText(QStringLiteral("Sil"));
  ActionKayitIptal->setVisible(true);
  ActionKayitIptal->setEnabled(true);
  // Appointments are cancelled, never deleted.
  for (QAction* a : {ActionKayitSil, ActionKayitKopyala, ActionKayitSec}) {
    a->setVisible(false);
    a->setEnabled(false);
  }
  // Only the first date's pair has the page keys. Giving the same keys to the second pair would
  // make the shortcuts ambiguous and Qt would trigger neither.
  ActionOncekiGun = NewAction(this, "ActionOncekiGun", QStringLiteral("<"), QStringLiteral("Önceki gün"), QKeySequence(Qt::Key_PageUp));
  ActionSonrakiGun = NewAction(this, "ActionSonrakiGun", QStringLiteral(">"), QStringLiteral("Sonraki gün"), QKeySequence(Qt::Key_PageDown));
  ActionOncekiGun2 = NewAction(this, "ActionOncekiGun2", QStringLiteral("<"), QStringLiteral("Önceki gün"));
  ActionSonrakiGun2 = NewAction(this, "ActionSonrakiGun2", QStringLiteral(">"), QStringLiteral("Sonraki gün"));
  ActionGeldi = NewAction(this, "ActionGeldi", QStringLiteral("Hasta &Geldi"), QString());
  ActionGelmedi = NewAction(this, "ActionGelmedi", QStringLiteral("Hasta Gel&medi"), QString());
  ActionVazgecti = NewAction(this, "ActionVazgecti", QStringLiteral("Hasta &Vazgeçti"), QString());
  ActionGorunum = NewAction(this, "ActionGorunum", QStringLiteral("Görünüm"), QStringLiteral("Görünümü değiştir"));
  ActionGruplama = NewAction(this, "ActionGruplama", QStringLiteral("Gruplama"), QStringLiteral("Gruplamayı değiştir"));
  ActionYazdir = NewAction(this, "ActionYazdir", QStringLiteral("Liste"), QStringLiteral("Randevu listesi"));
  connect(ActionOncekiGun, &QAction::triggered, this, [this] { GunKaydir(true, -1); });
  connect(ActionSonrakiGun, &QAction::triggered, this, [this] { GunKaydir(true, 1); });
  connect(ActionOncekiGun2, &QAction::triggered, this, [this] { GunKaydir(false, -1); });
  connect(ActionSonrakiGun2, &QAction::triggered, this, [this] { GunKaydir(false, 1); });
  // The numbers are DURUM codes written to the table as they are; they must match the entries of
  // RandevuDurumlari, from which DurumDegistir takes the text it shows.
  connect(ActionGeldi, &QAction::triggered, this, [this] { DurumDegistir(1); });
  connect(ActionGelmedi, &QAction::triggered, this, [this] { DurumDegistir(2); });
  connect(ActionVazgecti, &QAction::triggered, this, [this] { DurumDegistir(4); });
  connect(ActionGorunum, &QAction::triggered, this, [this] { ActionGorunumExecute(); });
  connect(ActionGruplama, &QAction::triggered, this, [this] { ActionGruplamaExecute(); });
  connect(ActionYazdir, &QAction::triggered, this, [this] { ActionYazdirExecute(); });
  ActionGorunum->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  ActionGruplama->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
  ActionYazdir->setIcon(style()->standardIcon(QStyle::SP_FileIcon));

  // "Durum" opens the state menu; its "İptal" is "Sil".
  ActionDurum = NewAction(this, "ActionDurum", QStringLiteral("Durum"), QStringLiteral("Randevu durumunu değiştir"));
  ActionDurum->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("PopupDurum"));
  for (QAction* a : {ActionGeldi, ActionGelmedi, ActionVazgecti})
    menu->addAction(a);
  QAction* iptal = menu->addAction(QStringLiteral("İ&ptal"));
  // The menu entry triggers the existing action instead of calling the cancel code, so both follow
  // one path and a disabled ActionKayitIptal also stops the menu entry.
  connect(iptal, &QAction::triggered, ActionKayitIptal, &QAction::trigger);
  ActionDurum->setMenu(menu);
  ToolBar1->insertAction(ActionYenile, ActionDurum);
  // The toolbar makes the button when the action is inserted, so it can be fetched only after
  // that. The menu needs InstantPopup to open on a plain click on the button.
  BtnDurum = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(ActionDurum));
  if (BtnDurum) {
    BtnDurum->setObjectName(QStringLiteral("BtnDurum"));
    BtnDurum->setPopupMode(QToolButton::InstantPopup);
  }
  ToolBar1->addSeparator();
  for (QAction* a : {ActionGorunum, ActionGruplama, ActionYazdir})
    ToolBar1->addAction(a);

  // The range: first date with its day buttons, last date with its own, and "move together".
  auto* filtre = new QHBoxLayout(PanelFilter);
  filtre->setContentsMargins(6, 4, 6, 4);
  EditIlkTarih = KorTarihKutusuYeni(PanelFilter, QStringLiteral("EditIlkTarih"));
  EditSonTarih = KorTarihKutusuYeni(PanelFilter, QStringLiteral("EditSonTarih"));
  CheckBeraber = new QCheckBox(QStringLiteral("Beraber hareket"), PanelFilter);
  CheckBeraber->setObjectName(QStringLiteral("CheckBeraber"));
  CheckBeraber->setToolTip(QStringLiteral("Başlangıç ve bitiş tarihinin beraber ilerlemesini sağlar"));
  CheckBeraber->setChecked(true);
  filtre->addWidget(new QLabel(QStringLiteral("İlk Tarih"), PanelFilter));
  filtre->addWidget(GunDugmesi(ActionOncekiGun, PanelFilter));
  filtre->addWidget(EditIlkTarih);
  filtre->addWidget(GunDugmesi(ActionSonrakiGun, PanelFilter));
  filtre->addSpacing(12);
  filtre->addWidget(new QLabel(QStringLiteral("Son Tarih"), PanelFilter));
  filtre->addWidget(GunDugmesi(ActionOncekiGun2, PanelFilter));
  filtre->addWidget(EditSonTarih);
  filtre->addWidget(GunDugmesi(ActionSonrakiGun2, PanelFilter));
  filtre->addSpacing(12);
  filtre->addWidget(CheckBeraber);
  filtre->addStretch(1);
  PanelFilter->show();

  // The planner below the list.
  cxScheduler1 = new TKorPlanner(Panel1);
  cxScheduler1->setObjectName(QStringLiteral("cxScheduler1"));
  // Relies on the base form having given Panel1 a QVBoxLayout. The grid is taken out of that
  // layout first, then shares the splitter with the planner in equal stretch.
  auto* pl = static_cast<QVBoxLayout*>(Panel1->layout());
  pl->removeWidget(DBGrid);
  auto* split = new QSplitter(Qt::Vertical, Panel1);
  split->setObjectName(QStringLiteral("Splitter1"));
  split->addWidget(DBGrid);
  split->addWidget(cxScheduler1);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  pl->addWidget(split);
  // Picking an event in the planner moves the list to that appointment, so the actions that start
  // from CurrentRef work on what the user picked.
  connect(cxScheduler1, &TKorPlanner::EventSelectionChanged, this, [this](int ref) { LocateRef(ref); });

  ListeSutunlari(this, {{"TIP_ADI", "Kayıt Türü"},
                        {"GEL_NEDEN_ADI", "Geliş Nedeni"},
                        {"BOLUM_ADI", "Bölüm Adı", 120},
                        {"DOKTOR_ADI", "Doktor Adı", 150},
                        {"TRH", "Tarih", 130},
                        {"ACK", "Açıklama", 150},
                        {"ADI", "Adı"},
                        {"SOYADI", "Soyadı"},
                        {"TELEFON", "Telefon", 120},
                        {"DURUM_ADI", "Rnd. Durumu"},
                        {"EKLEME_USER", "Ekleyen"},
                        {"CIHAZ_KOD", "Cihaz/Kabin Kodu"},
                        {"CIHAZ_ADI", "Cihaz/Kabin Adı"}});
  // These columns stay in the query with a blank caption because code reads several of them:
  // PlanlayiciyiKur needs REF, DOKTOR_REF, DURUM, TRH_BITIS and CIHAZ_REF.
  for (const char* f : {"REF", "KIMLIK_REF", "GEL_NEDEN", "SAAT", "DOKTOR_REF", "DURUM", "BOLUM_REF", "TIP", "HSTKABUL_REF",
                        "ALINAN_HIZMET_REF", "GRUP_KODU1", "GRUP_KODU2", "GRUP_KODU3", "GRUP_KODU4", "GRUP_KODU5", "TRH_BITIS",
                        "SOSYAL_GUVENCE_REF", "CIHAZ_REF", "TCKIMLIK", "HASTA_ADI", "MUAYENE_TRH", "MUAYENE_DOKTOR_REF",
                        "ICD_KODLARI", "HIZMET_REF", "HIZMET_KOD", "HIZMET_ACK", "EKLEME_TRH", "EKLEME_SAAT",
                        "SOSYAL_GUVENCE_ACK"})
    QueryGSrc->SetCaption(QLatin1String(f), QStringLiteral(" "));

  // The server's day is preferred to the workstation's clock; the local date serves only when
  // there is no data module.
  const QDate bugun = Dm() ? Dm()->ServerDate().date() : QDate::currentDate();
  EditIlkTarih->setDate(bugun);
  EditSonTarih->setDate(bugun);
  cxScheduler1->GoToDate(bugun);
  // Connected only after both boxes hold today's date. Earlier, each setDate could have opened the
  // list, the first time with a half-set range. The direct call below then opens it once.
  connect(EditIlkTarih, &QDateEdit::dateChanged, this, [this](const QDate& d) { TarihAraligiUygula(d); });
  connect(EditSonTarih, &QDateEdit::dateChanged, this, [this](const QDate& d) { TarihAraligiUygula(d); });
  TarihAraligiUygula(bugun);
  resize(1100, 760);
}

TFormRandevuF* TFormRandevuG::RandevuF() const { return static_cast<TFormRandevuF*>(FormF); }

int TFormRandevuG::Gorunum() const { return int(cxScheduler1->View()); }
void TFormRandevuG::SetGorunum(int v)
{
  // Numbers outside the enumeration are ignored and the present view stays. The check takes Year
  // as the highest value, so a view added after it would need a new bound.
  if (v >= 0 && v <= int(TKorPlanner::TView::Year))
    cxScheduler1->SetView(TKorPlanner::TView(v));
}

// Applies the range in the two boxes; the argument only decides which day the planner moves to.
void TFormRandevuG::TarihAraligiUygula(const QDate& degisen)
{
  cxScheduler1->GoToDate(degisen);
  // The end is exclusive and one day later, so appointments at any hour of the last day are
  // included. With both boxes on 10 March the range runs from 10 March 00:00 up to, but not
  // including, 11 March 00:00. A last date before the first gives an empty list.
  EkSartlar = QStringLiteral("TBL_RANDEVU.TRH >= :ILKTARIH and TBL_RANDEVU.TRH < :SONTARIH");
  QueryG.SetParam(QStringLiteral("ILKTARIH"), QDateTime(EditIlkTarih->date(), QTime(0, 0)));
  QueryG.SetParam(QStringLiteral("SONTARIH"), QDateTime(EditSonTarih->date().addDays(1), QTime(0, 0)));
  RandevuF()->KitapIlkTarihi = EditIlkTarih->date();
  // Handled here because the callers are the constructor and signal handlers, and an exception
  // must not escape through Qt's signal delivery.
  try {
    KapatAc(true);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

// Moves one date by the given days, and the other by the same amount when "Beraber hareket" is
// ticked, which keeps the length of the range. From 10 to 12 March, one step forward gives 11 to
// 13 March, or 11 to 12 if only the first date moves. A date typed into a box does not pass
// through here, so it leaves the other box alone.
void TFormRandevuG::GunKaydir(bool ilk, int gun)
{
  if (!KorTarihlerYerinde(this))
    return;
  QDateEdit* bu = ilk ? EditIlkTarih : EditSonTarih;
  QDateEdit* diger = ilk ? EditSonTarih : EditIlkTarih;
  // Without the blockers each setDate would reload the list through dateChanged, once with only
  // one date moved. The single call at the end replaces both.
  const QSignalBlocker b1(EditIlkTarih), b2(EditSonTarih);
  bu->setDate(bu->date().addDays(gun));
  if (CheckBeraber->isChecked())
    diger->setDate(diger->date().addDays(gun));
  TarihAraligiUygula(bu->date());
}

// Writes one state code to the appointment with this REF. On a database error it shows the message
// and returns false without reloading. After success the list is reopened, so the row is looked up
// again by REF.
bool TFormRandevuG::DurumYaz(int ref, int durum)
{
  try {
    Dm()->KayitGuncelle(Dm()->Randevu, QStringLiteral("REF = %1").arg(ref), {QStringLiteral("DURUM")}, {durum});
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return false;
  }
  KapatAc(true);
  LocateRef(ref);
  return true;
}

// Cancelling writes state 5 and keeps the row. A negative CurrentRef means there is no appointment
// to work on, and a null state counts as not waiting, so both end without a change.
void TFormRandevuG::ActionKayitIptalExecute()
{
  const int ref = CurrentRef();
  if (ref < 0)
    return;
  const TKorField durum = QueryG.FieldByName(QStringLiteral("DURUM"));
  // Only a waiting appointment is cancelled.
  if (durum.IsNull() || durum.AsInteger() != 0)
    return;
  DurumYaz(ref, 5);
}

// Asks for confirmation with the state's text, then writes it. Returns false when no appointment
// is selected, the user declines or the write fails.
bool TFormRandevuG::DurumDegistir(int durum)
{
  const int ref = CurrentRef();
  if (ref < 0)
    return false;
  if (!Prompter().Confirm(QStringLiteral("Randevu durumu \"%1\" olarak güncellenecektir?").arg(ListeMetni(RandevuDurumlari(), durum))))
    return false;
  return DurumYaz(ref, durum);
}

// Steps through the views in a fixed circle: day, work week, weeks, month, time grid, year and
// back to day. Two steps also move the planner: leaving the day view goes to today, and entering
// the month view goes to the range's first date. The query is not reopened, so the events remain
// those of the chosen range.
void TFormRandevuG::ActionGorunumExecute()
{
  if (!KorTarihlerYerinde(this))
    return;
  using V = TKorPlanner::TView;
  switch (cxScheduler1->View()) {
  case V::Day:
    cxScheduler1->GoToDate(QDate::currentDate());
    cxScheduler1->SetView(V::WorkWeek);
    break;
  case V::WorkWeek: cxScheduler1->SetView(V::Weeks); break;
  case V::Weeks:
    cxScheduler1->GoToDate(EditIlkTarih->date());
    cxScheduler1->SetView(V::Month);
    break;
  case V::Month: cxScheduler1->SetView(V::TimeGrid); break;
  case V::TimeGrid: cxScheduler1->SetView(V::Year); break;
  case V::Year: cxScheduler1->SetView(V::Day); break;
  }
}

void TFormRandevuG::ActionGruplamaExecute()
{
  using G = TKorPlanner::TGrouping;
  const G g = cxScheduler1->Grouping();
  // The circle is Default, None, Date, Resource and back to Default.
  cxScheduler1->SetGrouping(g == G::Default ? G::None : g == G::None ? G::Date
                                                    : g == G::Date   ? G::Resource
                                                                     : G::Default);
}

void TFormRandevuG::ActionYazdirExecute()
{
  if (!KorTarihlerYerinde(this))
    return;
  TFormRandevuR r(this);
  // The report dialog takes over the book's range before exec, which returns only when the dialog
  // is closed.
  r.EditIlkTarih->setDate(EditIlkTarih->date());
  r.EditSonTarih->setDate(EditSonTarih->date());
  r.exec();
}

// Rebuilds the planner from the rows now in QueryG. Each appointment becomes an event under its
// doctor, and a second event under its device if it has one. Everything between BeginUpdate and
// EndUpdate must run through, so an early return added here would leave the planner in its update
// state.
void TFormRandevuG::PlanlayiciyiKur()
{
  cxScheduler1->BeginUpdate();
  cxScheduler1->Clear();
  const auto col = [this](const char* f) { return QueryG.FindField(QLatin1String(f)); };
  const int cRef = col("REF"), cDoktor = col("DOKTOR_REF"), cDoktorAdi = col("DOKTOR_ADI"), cTrh = col("TRH"),
            cBitis = col("TRH_BITIS"), cDurum = col("DURUM"), cAdi = col("ADI"), cCihaz = col("CIHAZ_REF"),
            cCihazAdi = col("CIHAZ_ADI");
  // A null doctor reads as 0, the same as the starting value of onceki. Without this flag such a
  // first row would get no resource.
  bool first = true;
  qint64 onceki = 0;
  QList<std::pair<qint64, QString>> cihazlar;  // listed after the doctors
  for (int r = 0; r < QueryG.RecordCount(); ++r) {
    const qint64 doktor = QueryG.ValueAt(r, cDoktor).toLongLong();
    // Adds a resource at the start of each run of one doctor: rows with doctors 3, 3, 5 add two
    // resources, 3 and 5.
    if (first || doktor != onceki)
      cxScheduler1->AddResource(doktor, QueryG.ValueAt(r, cDoktorAdi).toString());
    first = false;
    onceki = doktor;
    TKorPlanEvent e;
    e.DbRef = QueryG.ValueAt(r, cRef).toInt();
    e.Start = QueryG.ValueAt(r, cTrh).toDateTime();
    e.Finish = QueryG.ValueAt(r, cBitis).toDateTime();
    e.State = QueryG.ValueAt(r, cDurum).toInt();
    e.LabelColor = Qt::yellow;
    e.Caption = QueryG.ValueAt(r, cAdi).toString();
    e.ResourceId = doktor;
    cxScheduler1->AddEvent(e);
    const qint64 cihaz = QueryG.ValueAt(r, cCihaz).toLongLong();
    // A null CIHAZ_REF reads as 0 and is skipped. Devices are numbered from kCihazKaynak upward to
    // keep them apart from doctors: device 7 becomes kCihazKaynak + 7, while doctor 7 stays 7.
    // Both events carry the same DbRef.
    if (cihaz > 0) {
      cihazlar.append({kCihazKaynak + cihaz, QueryG.ValueAt(r, cCihazAdi).toString()});
      e.ResourceId = kCihazKaynak + cihaz;
      cxScheduler1->AddEvent(e);
    }
  }
  for (const auto& [id, ad] : cihazlar)
    cxScheduler1->AddResource(id, ad);
  cxScheduler1->EndUpdate();
}
