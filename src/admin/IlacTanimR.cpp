/*
 * Builds and prints a list of drugs and materials, or a statement that also carries each drug's
 * stock movements. The constructor sets up the filter boxes and ties the report's row callbacks to
 * the drug query. Showing and printing both go through one preparation step, which turns the
 * filters into SQL, opens the query, loads a design if needed and runs the report. While the
 * statement runs, each move to another drug reopens the movement query for that drug. The queries
 * must therefore stay open until preparation ends, and are closed before the result is previewed
 * or printed.
 */
#include "IlacTanimR.h"

#include "AdminWidgets.h"
#include "DM.h"
#include "KorError.h"
#include "KorFillers.h"
#include "KorPrompter.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "ReportPreview.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormIlacTanimR)

namespace {

// The drugs with their stock, as the drug list computes it.
const QString kIlacSql = QStringLiteral(
    "select * from (select TBL_ILAC_TANIM.*, STOK.GIREN_MIKTAR, STOK.CIKAN_MIKTAR,\n"
    "  trunc(coalesce(STOK.GIREN_MIKTAR, 0) - coalesce(STOK.CIKAN_MIKTAR, 0))::integer as MEVCUT_MIKTAR\n"
    "from TBL_ILAC_TANIM\n"
    "cross join lateral (select\n"
    "    sum(case when FS.TUR = 2 then FS.MIKTAR end) as GIREN_MIKTAR,\n"
    "    sum(case when FS.TUR = 3 then FS.MIKTAR end) as CIKAN_MIKTAR\n"
    "  from TBL_FATURA_SATIR FS where FS.STKREF = TBL_ILAC_TANIM.REF and FS.TUR in (2, 3)) STOK) I");

// A drug's movement lines: the patient of a consumption line through its service line and
// admission, the firm of the document.
const QString kHareketSql = QStringLiteral(
    "select FS.TARIH, FS.TUR, case FS.TUR when 2 then 'Giriş' when 3 then 'Çıkış' else '' end as HAREKET, FS.MIKTAR,\n"
    "  K.SICIL_KODU, trim(coalesce(K.ADI, '') || ' ' || coalesce(K.SOYADI, '')) as HASTA_ADI, F.UNVAN as FIRMA_UNVAN\n"
    "from TBL_FATURA_SATIR FS\n"
    "left outer join TBL_ALINAN_HIZMET AH on FS.KAYNAK_TIP = 8 and AH.REF = FS.KAYNAK_REF\n"
    "left outer join TBL_HSTKABUL HK on HK.REF = AH.HSTKABUL_REF\n"
    "left outer join TBL_KIMLIK K on K.REF = HK.KIMLIK_REF\n"
    "left outer join TBL_FATURA F on F.REF = FS.FISREF\n"
    "where FS.STKREF = :STKREF\n"
    "order by FS.TARIH, FS.REF");

}  // namespace

TFormIlacTanimR::TFormIlacTanimR(QWidget* parent) : TFormReportF(parent)
{
  setObjectName(QStringLiteral("FormIlacTanimR"));
  setWindowTitle(QStringLiteral("İlaç / Malzeme Listesi"));
  // RaporNo reads the choice by position, so the statement has to stay second here.
  SetRaporTurleri({QStringLiteral("İlaç Malzeme Listesi"), QStringLiteral("İlaç / Malzeme Ekstresi")});

  auto* form = new QFormLayout;
  EditIlkKod = new QLineEdit(PanelFiltre);
  EditIlkKod->setObjectName(QStringLiteral("EditIlkKod"));
  EditSonKod = new QLineEdit(PanelFiltre);
  EditSonKod->setObjectName(QStringLiteral("EditSonKod"));
  // Without a registered picker the two buttons are disabled, but codes can still be typed.
  const bool secici = TPickerRegistry::Has(QStringLiteral("IlacSec"));
  auto* aralik = new QHBoxLayout;
  // After a pick here both ends hold the same code, so the range covers that one code until the
  // second box is changed. A cancelled pick leaves the second box alone.
  QHBoxLayout* ilk = PickerRow(EditIlkKod, [this](const QString& t) {
    const QString kod = IlacSec(t);
    if (!kod.isEmpty())
      EditSonKod->setText(kod);  // a choice in the first box is copied into the second
    return kod;
  });
  QHBoxLayout* son = PickerRow(EditSonKod, [this](const QString& t) { return IlacSec(t); });
  aralik->addLayout(ilk, 1);
  aralik->addWidget(new QLabel(QStringLiteral("ile"), PanelFiltre));
  aralik->addLayout(son, 1);
  aralik->addWidget(new QLabel(QStringLiteral("arası"), PanelFiltre));
  // Item 1 of each picker row is its button, which gets its own object name here because both rows
  // come from the same helper.
  for (QHBoxLayout* satir : {ilk, son}) {
    if (QWidget* b = satir->itemAt(1)->widget()) {
      b->setObjectName(satir == ilk ? QStringLiteral("ButtonIlkKod") : QStringLiteral("ButtonSonKod"));
      b->setEnabled(secici);
    }
  }
  form->addRow(QStringLiteral("İlaç / Malzeme Kodu"), aralik);

  EditTipi = new QComboBox(PanelFiltre);
  EditTipi->setObjectName(QStringLiteral("EditTipi"));
  QStringList tipler{QStringLiteral("Tüm Kayıtlar")};
  // Each type's value is its position in the fixed list, so the first one is 0. That is why "all
  // records" needs -1 and the filter tests for tip >= 0.
  QVariantList degerler{-1};
  const QStringList& liste = SabitListe(SabitTurIlacTanimTip);
  for (int i = 0; i < liste.size(); ++i) {
    tipler << liste[i];
    degerler << i;
  }
  KodKutusuDoldur(EditTipi, tipler, degerler, false);
  EditTipi->setCurrentIndex(0);
  form->addRow(QStringLiteral("Tipi"), EditTipi);

  ComboStokSeviyesi = new QComboBox(PanelFiltre);
  ComboStokSeviyesi->setObjectName(QStringLiteral("ComboStokSeviyesi"));
  ComboStokSeviyesi->addItems({QStringLiteral("Tamamı"), QStringLiteral("Asgari düzeyde ve altında kalanlar"),
                               QStringLiteral("Asgari düzeyin üstünde kalanlar")});
  ComboStokSeviyesi->setCurrentIndex(0);
  form->addRow(QStringLiteral("Stok Seviyesi"), ComboStokSeviyesi);
  FiltreLayout->insertLayout(0, form);

  if (TDM* dm = DM) {
    QIlac.Connection = &dm->AppConnection;
    QHareket.Connection = &dm->AppConnection;
  }
  QIlac.Name = QStringLiteral("QIlac");
  QIlac.ReadOnly = true;
  QHareket.Name = QStringLiteral("QHareket");
  QHareket.ReadOnly = true;
  QHareket.SQL = kHareketSql;
  AddQuery(&QIlac);
  AddQuery(&QHareket);
  // The movement lines follow the drug row the report is on.
  frxDBIlac.OnFirst = [this] {
    QIlac.First();
    HareketOku();
  };
  frxDBIlac.OnNext = [this] {
    QIlac.Next();
    HareketOku();
  };
  // A query that is not open counts as finished, so the report loop ends instead of reading fields
  // from it.
  frxDBIlac.OnCheckEOF = [this] { return !QIlac.Active() || QIlac.Eof(); };
  // Returning false tells the caller that the drug query has no such column; v is then left
  // untouched.
  frxDBIlac.OnGetValue = [this](const QString& field, QVariant& v) {
    const int c = QIlac.FindField(field);
    if (c < 0)
      return false;
    v = QIlac.Fields(c).Value();
    return true;
  };
  frxIlacListesi.Name = QStringLiteral("frxIlacListesi");
  frxIlacEkstresi.Name = QStringLiteral("frxIlacEkstresi");
  for (TKorReport* r : {&frxIlacListesi, &frxIlacEkstresi}) {
    r->AddDataSet(&frxDBIlac);
    r->AddDataSet(&frxDBKurum);
    AddReport(r);
  }
  frxIlacEkstresi.AddDataSet(&frxDBHareket);
  if (RM)
    RM->UserFonksiyonYukle({&frxIlacListesi, &frxIlacEkstresi});

  ActionTasarla->setText(QStringLiteral("Tasarla"));
  ActionTasarla->setVisible(true);
  connect(ActionTasarla, &QAction::triggered, this, [this] { ActionTasarlaExecute(); });
  // Earlier connections from this signal to the form are dropped first, otherwise one press would
  // run the old handler as well as this one.
  disconnect(ActionYazdir, &QAction::triggered, this, nullptr);
  connect(ActionYazdir, &QAction::triggered, this, [this] { ActionYazdirExecute(); });
}

TFormIlacTanimR::~TFormIlacTanimR() = default;

// Gives the second element of the picker's result, which the callers use as the code. Any pick
// result other than 1, or a list that is too short, gives an empty string.
QString TFormIlacTanimR::IlacSec(const QString& text)
{
  QVariant v = text;
  if (TPickerRegistry::Pick(QStringLiteral("IlacSec"), v) != 1)
    return {};
  return v.toList().value(1).toString();
}

// Any index other than 1, including -1 for no selection, means the plain list.
int TFormIlacTanimR::RaporNo() const
{
  return EditRaporTur->currentIndex() == 1 ? kEkstreRaporu : kListeRaporu;
}

// Loads the movements of the current drug row. The plain list returns at once, which spares it one
// query per drug.
void TFormIlacTanimR::HareketOku()
{
  if (RaporNo() != kEkstreRaporu)
    return;
  // Closing comes before the end check, so no lines of the previous drug remain once the drugs run
  // out.
  QHareket.Close();
  if (!QIlac.Active() || QIlac.Eof())
    return;
  QHareket.SetParam(QStringLiteral("STKREF"), QIlac.FieldByName(QStringLiteral("REF")).Value());
  QHareket.Open();
}

// Returns the prepared report, or nullptr after showing the error and closing the drug and
// movement queries.
TKorReport* TFormIlacTanimR::RaporHazirla()
{
  TKorReport* r = RaporNo() == kEkstreRaporu ? &frxIlacEkstresi : &frxIlacListesi;
  try {
    if (TDM* dm = DM) {
      QKurum.Connection = &dm->AppConnection;
      QKurum.Close();
      QKurum.SQL = QStringLiteral("select * from TBL_PARAM");
      QKurum.Open();
    }
    // The constant condition keeps the where clause valid when no filter is set.
    QStringList sart{QStringLiteral("1 = 1")};
    QIlac.Close();
    // Parameters of an earlier run must go, since the new SQL may lack their placeholders.
    QIlac.Params.clear();
    if (!EditIlkKod->text().trimmed().isEmpty()) {
      sart << QStringLiteral("BARKOD >= :ILK_KOD");
      QIlac.SetParam(QStringLiteral("ILK_KOD"), EditIlkKod->text().trimmed());
    }
    if (!EditSonKod->text().trimmed().isEmpty()) {
      sart << QStringLiteral("BARKOD <= :SON_KOD");
      QIlac.SetParam(QStringLiteral("SON_KOD"), EditSonKod->text().trimmed());
    }
    const int tip = EditTipi->currentData(KorValueRole).toInt();
    if (tip >= 0) {
      sart << QStringLiteral("TIP = :TIP");
      QIlac.SetParam(QStringLiteral("TIP"), tip);
    }
    // Stock equal to the minimum belongs to the first choice: 5 against 5 is listed there, 6
    // against 5 in the second. A drug with a null minimum appears in neither.
    if (ComboStokSeviyesi->currentIndex() == 1)
      sart << QStringLiteral("MEVCUT_MIKTAR <= MINIMUM_STOK");
    else if (ComboStokSeviyesi->currentIndex() == 2)
      sart << QStringLiteral("MEVCUT_MIKTAR > MINIMUM_STOK");
    // The conditions sit outside the inner select, which lets them name the computed
    // MEVCUT_MIKTAR. With 10 received and 2.5 issued it is 7; with no movements it is 0. REF fixes
    // the order of drugs sharing a barcode.
    QIlac.SQL = kIlacSql + QStringLiteral("\nwhere ") + sart.join(QStringLiteral(" and ")) +
                QStringLiteral("\norder by BARKOD, REF");
    QIlac.Open();
    // The built-in design, or the design chosen as the default of the report number.
    if (r->Tag <= 0 && TKorRM::LoadBuiltInDesign(RaporNo(), *r) && RM)
      RM->LoadDefaultDesign(RaporNo(), *r);
  } catch (const EKorError& e) {
    RaporKapat();
    Prompter().Error(HataMetni(e));
    return nullptr;
  }
  // Failure here arrives as a false result with its text in the report, so it is handled apart
  // from the exceptions above.
  if (!r->PrepareReport()) {
    RaporKapat();
    Prompter().Error(r->ErrorText(), QStringLiteral("Hata"));
    return nullptr;
  }
  return r;
}

void TFormIlacTanimR::RaporKapat()
{
  QHareket.Close();
  QIlac.Close();
}

void TFormIlacTanimR::ActionGosterExecute()
{
  TFormReportF::ActionGosterExecute();
  if (TKorReport* r = RaporHazirla()) {
    RaporKapat();
    ShowReportPreview(*r, this);
  }
}

void TFormIlacTanimR::ActionYazdirExecute()
{
  if (TKorReport* r = RaporHazirla()) {
    RaporKapat();
    TKorReportPreview p(*r, this);
    p.Print();
  }
}

void TFormIlacTanimR::ActionTasarlaExecute()
{
  // Designing needs no filters or open queries, only a loaded design; a positive Tag keeps the one
  // already in the report.
  TKorReport* r = RaporNo() == kEkstreRaporu ? &frxIlacEkstresi : &frxIlacListesi;
  if (r->Tag <= 0)
    TKorRM::LoadBuiltInDesign(RaporNo(), *r);
  RaporTasarimSec(*r, RaporNo());
}
