/*
 * Prints the discharge summary or the barcode label of one admission, or shows it in a preview.
 * Goster drives a run: RaporHazirla opens the institution's query and the admission, the
 * admission's keys open the four detail queries, and the chosen report is prepared and handed back
 * for preview or printer. Both reports share these queries through their data sets, and the
 * position in EditRaporTur decides which report is used. The admission query is closed after each
 * run, while the detail queries stay open until the next one. The label printer's name is kept in
 * CurrentParam, outside the form.
 */
#include "HastaR.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorReportPrint.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "ReportPreview.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

TIBROVA_REGISTER_SCREEN(TFormHastaR)

namespace {

// One row per admission: of several invoices (the patient's and the institution's) only
// the newest is joined, so that the protocol prints once.
const QString kHastaRHstKabulSql = QStringLiteral(
    "select TBL_HSTKABUL.*, K.ADI, K.SOYADI, K.ADI || ' ' || K.SOYADI as HASTA_ADI, K.EMEKLI, K.DOGTRH as DOGUM_TRH,\n"
    "  FN_GETAGE(K.DOGTRH) as HASTA_YAS, FN_GETAGE_STR(K.DOGTRH, TBL_HSTKABUL.TRH) as HASTA_YAS_STR, K.BABA_ADI,\n"
    "  trim(coalesce(D.ADISOYADI, '') || ' ' || coalesce(D.SOYADI, '')) as DOKTOR_ADI, D.GOREVI as DOKTOR_GOREVI,\n"
    "  D.BRANS as DOKTOR_BRANS, D.SICILNO as DOKTOR_SICILNO, D.UNVAN as DOKTOR_UNVAN, B.ACK as BOLUM_ADI,\n"
    "  KB.ACK as KURUM_BIRIM_ACK, SG.ACK as SOSYAL_GUVENCE_ACK, SG.PESIN as SOSYAL_GUVENCE_PESIN,\n"
    "  F.TRH as FATURA_TRH, F.TOPLAM as FATURA_TOPLAM, F.TUTAR as FATURA_TUTAR,\n"
    "  case when F.REF is null then null\n"
    "       else coalesce(F.KDV1_TUTAR, 0) + coalesce(F.KDV2_TUTAR, 0) + coalesce(F.KDV3_TUTAR, 0) end as FATURA_KDV_TUTAR\n"
    "from TBL_HSTKABUL\n"
    "left outer join TBL_KIMLIK K on K.REF = TBL_HSTKABUL.KIMLIK_REF\n"
    "left outer join TBL_PERSONEL D on D.REF = TBL_HSTKABUL.DOKTOR_REF\n"
    "left outer join TBL_BOLUM B on B.REF = TBL_HSTKABUL.BOLUM_REF\n"
    "left outer join TBL_KURUM_BRM KB on KB.REF = TBL_HSTKABUL.BIRIM_REF\n"
    "left outer join TBL_SOSYAL_GUVENCE SG on SG.REF = TBL_HSTKABUL.SOS_GUV_REF\n"
    "left outer join lateral (select FT.* from TBL_FATURA FT where FT.HSTKABUL_REF = TBL_HSTKABUL.REF\n"
    "                         order by FT.TRH desc nulls last, FT.REF desc limit 1) F on true\n"
    "where TBL_HSTKABUL.REF = :HSTKABULREF");
// The place set on the service itself (HY) wins and that of its group (HY2) fills in when there is
// none. The same COALESCE leads the ordering, so services done at one place stand together, in
// LAB_SIRA order. The left joins keep a row even when its service has no definition, group or
// place.
const QString kHastaRAlinanHizmetSql = QStringLiteral(
    "select AH.*, HG.KOD as HIZMET_GRUP_KOD, HG.ACK as HIZMET_GRUP_ACK, COALESCE(HY.KOD, HY2.KOD) as HIZMET_YERI_KOD,\n"
    "  COALESCE(HY.ADI, HY2.ADI) as HIZMET_YERI_ADI, COALESCE(HY.OZEL_KOD1, HY2.OZEL_KOD1) as HIZMET_OZEL_KOD1\n"
    "from TBL_ALINAN_HIZMET AH\n"
    "left outer join TBL_HIZMET H on H.REF = AH.HIZMET_REF\n"
    "left outer join TBL_HIZMET_GRUP HG on HG.REF = H.HIZMET_GRUP_REF\n"
    "left outer join TBL_HIZMET_YERI HY on HY.REF = H.ISLEM_YERI\n"
    "left outer join TBL_HIZMET_YERI HY2 on HY2.REF = HG.HIZMET_YERI\n"
    "where AH.HSTKABUL_REF = :HSTKABULREF\n"
    "order by COALESCE(HY.KOD, HY2.KOD), AH.LAB_SIRA");
// The left join keeps a diagnosis whose ICD_REF matches no code row; its code columns are then
// null.
const QString kTanilarSql = QStringLiteral(
    "select TBL_ICD_KODLARI.*, TBL_TANILAR.*\n"
    "from TBL_TANILAR left outer join TBL_ICD_KODLARI on TBL_ICD_KODLARI.REF = TBL_TANILAR.ICD_REF\n"
    "where TBL_TANILAR.HSTKABUL_REF = :HSTKABULREF\n"
    "order by TBL_TANILAR.REF");
// The same rows as the visit record's session list, here put in order of date and hour for the
// printed page.
const QString kSeanslarSql = QStringLiteral(
    "select TBL_RANDEVU.* from TBL_RANDEVU where TBL_RANDEVU.HSTKABUL_REF = :HSTKABULREF and TBL_RANDEVU.TIP > 0\n"
    "order by TBL_RANDEVU.TRH, TBL_RANDEVU.SAAT");
// KIMLIK_YAS_STR is reckoned to the moment of the query, while HASTA_YAS_STR of the admission
// query is reckoned to the admission's TRH. When an old protocol is printed again the two can
// differ.
const QString kHastaRKimlikSql = QStringLiteral(
    "select TBL_KIMLIK.*, TBL_KIMLIK.ADI || ' ' || TBL_KIMLIK.SOYADI as ADSOY, FN_GETAGE(TBL_KIMLIK.DOGTRH) as KIMLIK_YAS,\n"
    "  FN_GETAGE_STR(TBL_KIMLIK.DOGTRH, CAST(statement_timestamp() AS timestamp)) as KIMLIK_YAS_STR,\n"
    "  COALESCE(TBL_KIMLIK.EVADR1, '') || ' ' || COALESCE(TBL_KIMLIK.EVADR2, '') as ADRES,\n"
    "  B.ACK as KURUM_ADI, S.ACK as SOS_GUV_ACK\n"
    "from TBL_KIMLIK\n"
    "left outer join TBL_KURUM_BRM B on B.REF = TBL_KIMLIK.BIRIM_REF\n"
    "left outer join TBL_SOSYAL_GUVENCE S on S.REF = TBL_KIMLIK.SOS_GUV_REF\n"
    "where TBL_KIMLIK.REF = :KIMLIKREF");

// Makes a number box for a protocol key. The range has to be widened because a QSpinBox stops at
// 99 by default and would cut a larger key down. The Turkish locale groups the digits with points,
// so 12345 shows as 12.345.
QSpinBox* ProtokolKutusu(QWidget* parent, const char* name)
{
  auto* e = new QSpinBox(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setRange(0, std::numeric_limits<int>::max());
  e->setLocale(QLocale(QLocale::Turkish));
  e->setGroupSeparatorShown(true);
  e->setButtonSymbols(QAbstractSpinBox::NoButtons);
  e->setMinimumWidth(110);
  e->setMaximumWidth(180);
  return e;
}

// Closes the protocol whatever happens to the run.
struct TKapat {
  TKorQuery& q;
  ~TKapat() { q.Close(); }
};

}  // namespace

TFormHastaR::TFormHastaR(QWidget* parent) : TFormReportF(parent)
{
  setObjectName(QStringLiteral("FormHastaR"));
  setWindowTitle(QStringLiteral("Hasta Raporu"));
  // The order matters: RaporHazirla and ActionTasarlaExecute take position 1 for the label and
  // anything else for the discharge summary. The item data set below are separate numbers, one
  // higher than the position.
  SetRaporTurleri({QStringLiteral("Epikriz Raporu"), QStringLiteral("Barkod")});
  EditRaporTur->setItemData(0, 1);
  EditRaporTur->setItemData(1, 2);
  auto* form = new QFormLayout;
  EditIlkProtokol = ProtokolKutusu(PanelFiltre, "EditIlkProtokol");
  EditSonProtokol = ProtokolKutusu(PanelFiltre, "EditSonProtokol");
  auto* aralik = new QHBoxLayout;
  aralik->addWidget(EditIlkProtokol, 1);
  aralik->addWidget(new QLabel(QStringLiteral("ile"), PanelFiltre));
  aralik->addWidget(EditSonProtokol, 1);
  aralik->addWidget(new QLabel(QStringLiteral("arası"), PanelFiltre));
  aralik->addStretch(1);
  form->addRow(QStringLiteral("Protokol No"), aralik);
  // Inserted at position 0, so the protocol row stands above whatever the base form has already
  // put in this layout.
  FiltreLayout->insertLayout(0, form);
  FiltreLayout->addStretch();

  const struct {
    TKorQuery* q;
    const char* name;
    const QString* sql;
  } sorgular[] = {{&QHstKabul, "QHstKabul", &kHastaRHstKabulSql},
                  {&QAlinanHizmet, "QAlinanHizmet", &kHastaRAlinanHizmetSql},
                  {&QTanilar, "QTanilar", &kTanilarSql},
                  {&QSeanslar, "QSeanslar", &kSeanslarSql},
                  {&QKimlik, "QKimlik", &kHastaRKimlikSql}};
  // The five queries differ only in name and statement, so one table sets them up. Without a data
  // module they get no connection, but the form is still built.
  for (const auto& s : sorgular) {
    s.q->Name = QString::fromLatin1(s.name);
    s.q->SQL = *s.sql;
    s.q->ReadOnly = true;
    if (TDM* dm = DM)
      s.q->Connection = &dm->AppConnection;
    AddQuery(s.q);
  }
  // The firm's data set hides the same fields as the institution's.
  frxDBFirma.HiddenFields = frxDBKurum.HiddenFields;

  ReportEpikriz.Name = QStringLiteral("ReportEpikriz");
  // Designs can draw only on data sets added here, so a new query needs its data set in this list
  // before the discharge summary can print from it.
  for (TKorReportDataSet* d : QList<TKorReportDataSet*>{&frxDBHastaKabul, &frxDBAlinanHizmet, &frxDBTanilar, &frxDBSeanslar,
                                                        &frxDBKimlik, &frxDBFirma, &frxHastaKabul, &frxAlinanHizmet,
                                                        &frxTanilar, &frxSeanslar, &frxKimlik})
    ReportEpikriz.AddDataSet(d);
  ReportBarkod.Name = QStringLiteral("ReportBarkod");
  // The label gets just the firm and the admission; the admission query already carries the
  // patient's name and age.
  for (TKorReportDataSet* d : QList<TKorReportDataSet*>{&frxDBFirma, &frxDBHastaKabul, &frxHastaKabul})
    ReportBarkod.AddDataSet(d);
  AddReport(&ReportEpikriz);
  AddReport(&ReportBarkod);
  // The built-in designs go in first, so that there is something to print when RM is missing or
  // its default designs cannot be loaded.
  TKorRM::LoadBuiltInDesign(kEpikrizRaporNo, ReportEpikriz);
  TKorRM::LoadBuiltInDesign(kBarkodRaporNo, ReportBarkod);
  if (RM) {
    try {
      RM->LoadDefaultDesign(kEpikrizRaporNo, ReportEpikriz);
      RM->LoadDefaultDesign(kBarkodRaporNo, ReportBarkod);
    } catch (const EKorError&) {
      // the built-in designs print
    }
    // Outside the try block, so the user functions are loaded whichever designs ended up in the
    // reports.
    RM->UserFonksiyonYukle({&ReportEpikriz, &ReportBarkod});
  }

  ActionTasarla->setText(QStringLiteral("Tasarla"));
  ActionTasarla->setVisible(true);
  connect(ActionTasarla, &QAction::triggered, this, [this] { ActionTasarlaExecute(); });
  // Drops the connections from this action to the form, so that one click does not also run the
  // inherited handler. It must come before the connect below, which it would otherwise remove as
  // well.
  disconnect(ActionYazdir, &QAction::triggered, this, nullptr);
  connect(ActionYazdir, &QAction::triggered, this, [this] { Goster(true); });
  resize(520, 220);
}

TFormHastaR::~TFormHastaR() = default;

int TFormHastaR::IlkProtokol() const { return EditIlkProtokol->value(); }

void TFormHastaR::SetIlkProtokol(int Ref)
{
  // Both boxes take the same key, making the range a single protocol. A negative key becomes 0,
  // the lower limit of the boxes.
  EditIlkProtokol->setValue(Ref);
  EditSonProtokol->setValue(Ref);
}

void TFormHastaR::HastaKabulAc()
{
  // Closed before the parameter changes, so that Open() runs the statement again for the new key.
  // The detail queries depend on the row just read and are therefore reopened last.
  QHstKabul.Close();
  QHstKabul.SetParam(QStringLiteral("HSTKABULREF"), EditIlkProtokol->value());
  QHstKabul.Open();
  QHstKabulAfterScroll();
}

void TFormHastaR::QHstKabulAfterScroll()
{
  // Closing comes before the check below, so that no rows of an earlier admission remain when
  // QHstKabul is not open.
  for (TKorQuery* q : {&QAlinanHizmet, &QKimlik, &QTanilar, &QSeanslar})
    q->Close();
  if (!QHstKabul.Active())
    return;
  // An unknown protocol opens them empty: the form prints without rows.
  const bool bos = QHstKabul.IsEmpty();
  const QVariant ref = bos ? QVariant(0) : QHstKabul.FieldByName(QStringLiteral("REF")).Value();
  const QVariant kimlik = bos ? QVariant(0) : QHstKabul.FieldByName(QStringLiteral("KIMLIK_REF")).Value();
  for (TKorQuery* q : {&QAlinanHizmet, &QTanilar, &QSeanslar}) {
    q->SetParam(QStringLiteral("HSTKABULREF"), ref);
    q->Open();
  }
  // An admission without a patient is looked up with key 0 instead of null.
  QKimlik.SetParam(QStringLiteral("KIMLIKREF"), kimlik.isNull() ? QVariant(0) : kimlik);
  QKimlik.Open();
}

// Reads the data afresh and prepares the selected report. A null result means the error has
// already been shown, so the caller only has to stop.
TKorReport* TFormHastaR::RaporHazirla()
{
  TKorReport& r = EditRaporTur->currentIndex() == 1 ? ReportBarkod : ReportEpikriz;
  // Runs on each way out, the early returns included. Goster previews or prints the report after
  // this query has been closed, so everything needed from it must be in the prepared pages by
  // then.
  TKapat kapat{QHstKabul};
  try {
    // Reopened at each run, so that changed institution data reach the next print without the form
    // being made again.
    QKurum.Close();
    QKurum.Open();
    HastaKabulAc();
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return nullptr;
  }
  // Set by the program: the engine runs no design scripts.
  QString cinsiyet;
  if (!QKimlik.IsEmpty())
    cinsiyet = QKimlik.FieldByName(QStringLiteral("CINSIYET")).AsInteger() == 0 &&
                       !QKimlik.FieldByName(QStringLiteral("CINSIYET")).IsNull()
                   ? QStringLiteral("Erkek")
                   : QStringLiteral("Kadın");
  // Set before PrepareReport, which needs the value while building the pages. It is inserted even
  // when empty, so the text of the previous patient does not stay in the report.
  r.Variables.insert(QStringLiteral("CINSIYETSTR"), cinsiyet);
  if (!r.PrepareReport()) {
    Prompter().Error(r.ErrorText(), QStringLiteral("Hata"));
    return nullptr;
  }
  return &r;
}

// Runs one report from the form's boxes: Yazdir false opens the preview, true sends it to a
// printer. The print action is connected here with true by the constructor.
void TFormHastaR::Goster(bool Yazdir)
{
  // The qualified call runs the base form's own step, before any query of this run is opened.
  TFormReportF::ActionGosterExecute();
  TKorReport* r = RaporHazirla();
  if (!r)
    return;
  if (!Yazdir) {
    ShowReportPreview(*r, this);
    return;
  }
  QString hata;
  // RaporHazirla returns the address of one of the two members, so comparing pointers tells which
  // kind was prepared, whatever the box shows by now.
  if (r == &ReportEpikriz) {
    // The discharge summary goes to the engine's printer without asking.
    if (!KorPrintToCurrentPrinter(*r, this, &hata) && !hata.isEmpty())
      Prompter().Error(hata);
    return;
  }
  // Labels: the printer chosen for the first one serves the later ones of this run.
  const QString etiket = CurrentParam.Barkod_YaziciAdi;
  QString secilen;
  // A failure that comes with a text is shown; one without a text ends the run silently, and no
  // printer name is kept.
  if (KorPrintReport(*r, etiket, this, &hata, &secilen)) {
    // The name is stored only after a successful print and only when none was set, so a printer
    // already set for labels is not replaced.
    if (etiket.isEmpty())
      CurrentParam.Barkod_YaziciAdi = secilen;
  } else if (!hata.isEmpty()) {
    Prompter().Error(hata);
  }
}

void TFormHastaR::ActionTasarlaExecute()
{
  // Each report must go with its own number, in the same pairs the constructor uses to load the
  // designs; otherwise the design of one would be offered for the other.
  if (EditRaporTur->currentIndex() == 1)
    RaporTasarimSec(ReportBarkod, kBarkodRaporNo);
  else
    RaporTasarimSec(ReportEpikriz, kEpikrizRaporNo);
}
