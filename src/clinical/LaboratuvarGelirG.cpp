/*
 * Lists the laboratory lines with their amounts by service group and prints that list as report
 * 302. The first show fills the group choices and resets the filters. A search collects SQL
 * conditions, their parameters and a readable description of the filters side by side, then
 * reopens the list. Printing uses the open list together with the description kept from that
 * search, so it needs a search that found rows. Clearing closes the list and drops the
 * description.
 */
#include "LaboratuvarGelirG.h"

#include "KorGirdi.h"
#include "DM.h"
#include "KorError.h"
#include "KorFillers.h"
#include "KorPrompter.h"
#include "KorReportExpr.h"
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
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

TIBROVA_REGISTER_SCREEN(TFormLaboratuvarGelirG)

namespace {


}  // namespace

// The report's two data sources, built over the form's own queries. They keep to the rows those
// queries hold, so the report prints what the list shows. The quoted names are the ones the data
// sets carry in the report.
struct TFormLaboratuvarGelirG::TVeri {
  TKorReportDBDataSet Liste;
  TKorReportDBDataSet Firma;
  TVeri(TKorQuery* liste, TKorQuery* firma)
      : Liste(QStringLiteral("Laboratuvar"), liste), Firma(QStringLiteral("Firma Bilgileri"), firma)
  {
  }
};

// The filters in ActionBulExecute and the sort order use the aliases A, H, G and K, so these must
// not change alone. A line whose service, admission or patient is missing drops out through the
// inner joins; a service without a group stays, with an empty HIZMET_GRUP_ACK. The coalesce calls
// keep ADSOY from becoming null when one half of the name is.
QString TFormLaboratuvarGelirG::ListeSql()
{
  // The group rows are drawn from the first column: a shown one (the date) comes first.
  // A laboratory line: service class 1; its state LAB_DURUM (empty or 0 pending, 1 approved).
  return QStringLiteral(
      "select A.TRH, A.REF, A.SAAT, A.HIZMET_REF, A.HIZMET_ACK, A.MIKTAR, A.FIYAT, A.TUTAR, A.KDVOR,\n"
      "  HK.SOS_GUV_REF, HK.KIMLIK_REF, A.HSTKABUL_REF, K.TCKIMLIK,\n"
      "  coalesce(K.ADI, '') || ' ' || coalesce(K.SOYADI, '') as ADSOY, G.ACK as HIZMET_GRUP_ACK\n"
      "from TBL_ALINAN_HIZMET A\n"
      "join TBL_HIZMET H on H.REF = A.HIZMET_REF\n"
      "left join TBL_HIZMET_GRUP G on G.REF = H.HIZMET_GRUP_REF\n"
      "join TBL_HSTKABUL HK on HK.REF = A.HSTKABUL_REF\n"
      "join TBL_KIMLIK K on K.REF = HK.KIMLIK_REF");
}

TFormLaboratuvarGelirG::TFormLaboratuvarGelirG(QWidget* parent) : TFormQueryG(parent)
{
  setObjectName(QStringLiteral("FormLaboratuvarGelirG"));
  setWindowTitle(QStringLiteral("Laboratuvar Gelir Raporu"));
  // Must exist before the AddDataSet calls below, which take the addresses of its members. The
  // destructor deletes it.
  m_veri = new TVeri(&QueryG, &QFirma);
  QueryG.SQL = ListeSql();
  QueryG.ReadOnly = true;
  TableName = QStringLiteral("TBL_ALINAN_HIZMET");
  BaslangicSartlari = QStringLiteral("A.HIZMET_SINIF = 1");
  AutoOpenOnShow = false;
  // The helper gets the three operations as callbacks and returns the actions, the name boxes and
  // the grid that the rest of the constructor fills.
  const TAramaEylemleri eylemler = AramaListesiKur(
      this, [this] { ActionBulExecute(); }, [this] { ActionTemizleExecute(); }, [this] { ActionYazdirExecute(); });
  ActionBul = eylemler.Bul;
  ActionTemizle = eylemler.Temizle;
  ActionYazdir = eylemler.Yazdir;
  ActionKapat = eylemler.Kapat;
  if (Dm()) {
    QFirma.Connection = &Dm()->AppConnection;
  }
  QFirma.SQL = QStringLiteral("select UNVAN, ADRES, VERGIDAIRE, VERGINO from TBL_PARAM");
  QFirma.ReadOnly = true;
  frxLaboratuvar.Name = QStringLiteral("frxLaboratuvar");
  frxLaboratuvar.AddDataSet(&m_veri->Liste);
  frxLaboratuvar.AddDataSet(&m_veri->Firma);
  TKorRM::LoadBuiltInDesign(302, frxLaboratuvar);

  QGridLayout* l = eylemler.Izgara;
  auto etiket = [this](const char* t) { return new QLabel(QString::fromUtf8(t), PanelFilter); };
  EditAdi = eylemler.Adi;
  EditSoyadi = eylemler.Soyadi;
  EditHizmet = FiltreKutusu(PanelFilter, "EditHizmet", true);
  EditDurum = DurumSecimi(PanelFilter);
  EditBasTrh = KorTarihKutusuYeni(PanelFilter, QStringLiteral("EditBasTrh"), QDate(), true);
  EditBitTrh = KorTarihKutusuYeni(PanelFilter, QStringLiteral("EditBitTrh"), QDate(), true);
  EditGrup = new QListWidget(PanelFilter);
  EditGrup->setObjectName(QStringLiteral("EditGrup"));
  EditGrup->setMaximumHeight(84);
  // Labels go to columns 0, 2 and 4 and their fields to 1, 3 and 5. The group list spans rows 0 to
  // 2, and only the field columns stretch when the form widens.
  l->addWidget(etiket("Durum :"), 2, 0);
  l->addWidget(EditDurum, 2, 1);
  l->addWidget(etiket("Baş.Tarihi :"), 0, 2);
  l->addWidget(EditBasTrh, 0, 3);
  l->addWidget(etiket("Bit.Tarihi :"), 1, 2);
  l->addWidget(EditBitTrh, 1, 3);
  l->addWidget(etiket("Hizmet Açıklaması :"), 2, 2);
  l->addWidget(EditHizmet, 2, 3);
  l->addWidget(etiket("Hizmet Grubu :"), 0, 4, Qt::AlignTop);
  l->addWidget(EditGrup, 0, 5, 3, 1);
  AramaDugmeleri(this, eylemler, 6, 3);
  l->setColumnStretch(1, 1);
  l->setColumnStretch(3, 1);
  l->setColumnStretch(5, 1);
  PanelFilter->show();

  ListeCizimi(this, {{QStringLiteral("TRH")}, {QStringLiteral("TUTAR")}, {}, {}});
  YalnizSutunlar(this, {{"TRH", "Tarih", 90},
                        {"SAAT", "Saati", 60},
                        {"HIZMET_ACK", "Hizmet Adı", 260},
                        {"TUTAR", "Toplam Tutar", 110},
                        {"ADSOY", "Hasta Adı Soyadı", 200},
                        {"HIZMET_GRUP_ACK", "Hizmet Grubu", 150}});
  // Works together with the sort order set in ActionBulExecute, which starts with the group name
  // and so brings the lines of one group together.
  Grupla(QStringLiteral("HIZMET_GRUP_ACK"), {QStringLiteral("TUTAR")});
  resize(1000, 640);
}

TFormLaboratuvarGelirG::~TFormLaboratuvarGelirG()
{
  // The queries are closed while the data sets built over them still exist; only then are those
  // deleted.
  QueryG.Close();
  QFirma.Close();
  delete m_veri;
}

// The filling and clearing run on the first show only. A form that is hidden and shown again keeps
// its filters and its list.
void TFormLaboratuvarGelirG::showEvent(QShowEvent* e)
{
  TFormQueryG::showEvent(e);
  if (m_gosterildi)
    return;
  m_gosterildi = true;
  GruplariDoldur();
  ActionTemizleExecute();
}

// Without a data module the list stays empty, and a search then simply has no group condition. A
// failed query is reported and leaves the rows added so far.
void TFormLaboratuvarGelirG::GruplariDoldur()
{
  EditGrup->clear();
  if (!Dm())
    return;
  try {
    TKorQuery q;
    q.Connection = &Dm()->AppConnection;
    q.SQL = QStringLiteral("select REF, ACK from TBL_HIZMET_GRUP where GRUP = 1 order by ACK");
    q.Open();
    for (int i = 0; i < q.RecordCount(); ++i) {
      auto* it = new QListWidgetItem(q.ValueAt(i, 1).toString(), EditGrup);
      it->setSizeHint(KorSatirBoyu(EditGrup));
      // The group's key travels with the row: the search binds this value and uses the visible
      // text only for the filter description.
      it->setData(Qt::UserRole, q.ValueAt(i, 0));
      it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
      // Qt draws a check box only for an item that has a check state, so the flag above is not
      // enough by itself.
      it->setCheckState(Qt::Unchecked);
    }
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// Each filter adds a condition to Sartlar and a readable piece to Metin, so the printed
// description matches the rows. A new filter has to feed both.
void TFormLaboratuvarGelirG::ActionBulExecute()
{
  if (!KorTarihlerYerinde(this))
    return;
  // Starts from no parameters, so values of an earlier search, such as groups since unchecked, do
  // not linger.
  QueryG.Params.clear();
  TFiltre f(QueryG.Params);
  const int durum = EditDurum->currentIndex();
  if (durum == DurumBekleyen) {
    // A line that never got a state holds null, and a plain "= 0" would miss it. With DurumHepsi
    // neither branch runs, and lines of any state are listed.
    f.Sartlar << QStringLiteral("coalesce(A.LAB_DURUM, 0) = 0");
    f.Metin << QStringLiteral("Durum: Bekleyen");
  } else if (durum == DurumArsiv) {
    f.Sartlar << QStringLiteral("A.LAB_DURUM = 1");
    f.Metin << QStringLiteral("Durum: Arşivlenmiş");
  }
  f.Metinle(EditAdi, QStringLiteral("K.ADI"), QStringLiteral("LG_ADI"), QStringLiteral("Adı"), false);
  f.Metinle(EditSoyadi, QStringLiteral("K.SOYADI"), QStringLiteral("LG_SOYADI"), QStringLiteral("Soyadı"), false);
  f.Metinle(EditHizmet, QStringLiteral("H.ACK"), QStringLiteral("LG_HIZMET"), QStringLiteral("Hizmet"), true);
  if (TarihVar(EditBasTrh)) {
    f.Sartlar << QStringLiteral("A.TRH >= :LG_BAS");
    QueryG.SetParam(QStringLiteral("LG_BAS"), EditBasTrh->date().startOfDay());
    f.Metin << QStringLiteral("Baş.Tarihi: ") + EditBasTrh->date().toString(QStringLiteral("dd.MM.yyyy"));
  }
  // The whole last day counts: lines before the next day's start.
  if (TarihVar(EditBitTrh)) {
    f.Sartlar << QStringLiteral("A.TRH < :LG_BIT");
    QueryG.SetParam(QStringLiteral("LG_BIT"), EditBitTrh->date().addDays(1).startOfDay());
    f.Metin << QStringLiteral("Bit.Tarihi: ") + EditBitTrh->date().toString(QStringLiteral("dd.MM.yyyy"));
  }
  QStringList gruplar, grupAdlari;
  for (int i = 0; i < EditGrup->count(); ++i)
    if (EditGrup->item(i)->checkState() == Qt::Checked) {
      // The row number makes each parameter name unique: with rows 0 and 2 checked the condition
      // becomes "H.HIZMET_GRUP_REF in (:LG_G0, :LG_G2)".
      const QString p = QStringLiteral("LG_G%1").arg(i);
      gruplar << QLatin1Char(':') + p;
      QueryG.SetParam(p, EditGrup->item(i)->data(Qt::UserRole));
      grupAdlari << EditGrup->item(i)->text();
    }
  // No checked group means all groups. The test also avoids an empty "in ()", which is not valid
  // SQL.
  if (!gruplar.isEmpty()) {
    f.Sartlar << QStringLiteral("H.HIZMET_GRUP_REF in (") + gruplar.join(QStringLiteral(", ")) + QStringLiteral(")");
    f.Metin << QStringLiteral("Hizmet Grubu: ") + grupAdlari.join(QStringLiteral(", "));
  }
  EkSartlar = f.Kosul();
  // REF comes last so that lines of the same group and time keep a fixed order from one search to
  // the next.
  Siralama = QStringLiteral("G.ACK, A.TRH, A.REF");
  FiltreMetni = f.Metin.join(QStringLiteral("  "));
  try {
    // The condition, order and parameters must be in place by now, since this reopens the list
    // with them.
    KapatAc(true);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormLaboratuvarGelirG::ActionTemizleExecute()
{
  // Emptied along with the list, since the text describes the rows of the last search.
  FiltreMetni.clear();
  QueryG.Close();
  for (QLineEdit* e : {EditAdi, EditSoyadi, EditHizmet})
    e->clear();
  // The minimum date stands for "no date", which TarihVar tests in the search.
  EditBasTrh->setDate(EditBasTrh->minimumDate());
  EditBitTrh->setDate(EditBitTrh->minimumDate());
  EditDurum->setCurrentIndex(DurumHepsi);
  for (int i = 0; i < EditGrup->count(); ++i)
    EditGrup->item(i)->setCheckState(Qt::Unchecked);
}

void TFormLaboratuvarGelirG::ActionYazdirExecute()
{
  // A closed or empty list prints nothing and gives no message.
  if (!QueryG.Active() || QueryG.IsEmpty())
    return;
  // Any answer other than 1 ends the printing before the institution's data is read.
  if (RaporTasarimSec(frxLaboratuvar, 302) != 1)
    return;
  try {
    // Closing first makes Open read TBL_PARAM again, so a changed title or address appears on the
    // next print.
    QFirma.Close();
    QFirma.Open();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return;
  }
  // The text of the last search, not of the boxes as they stand: a filter changed since then
  // without a new search does not show up on paper, just as it does not affect the rows.
  frxLaboratuvar.Variables.insert(QStringLiteral("FILTRE"), FiltreMetni);
  if (!frxLaboratuvar.PrepareReport()) {
    Prompter().Error(frxLaboratuvar.ErrorText(), QStringLiteral("Hata"));
    QFirma.Close();
    return;
  }
  // QFirma stays open until the previewer returns, because the report's "Firma Bilgileri" data set
  // reads from it. The failure branch above closes it too.
  RaporOnizleyici()(frxLaboratuvar, this);
  QFirma.Close();
}
