/*
 * Prints one invoice: its row, its lines, the diagnoses of its admission and the facility's
 * details are queried and fed to a report. Hazirla opens the queries for FaturaRef and prepares
 * the report, ActionGosterExecute previews the result or tells the error, and VerileriKapat closes
 * the invoice's queries afterwards. FaturaRef must therefore be set before Hazirla runs. The
 * design action works on the same report object and the same design number.
 */
#include "FaturaR.h"

#include "DM.h"
#include "Fatura.h"
#include "FaturaOrtak.h"
#include "KorPrompter.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "ReportPreview.h"
#include "ScreenRegistry.h"

#include <QAction>

TIBROVA_REGISTER_SCREEN(TFormFaturaR)

namespace {
constexpr int kFaturaRRapor = 224;
}

// Ends after the joins with a line break and no WHERE, so a caller appends its own condition, as
// Hazirla does. Both values go in by one arg call, which matches them by number and not by place:
// %2, the optional doctor and clinic columns, stands earlier in the text than %1, the
// sub-institution expression.
QString TFormFaturaR::FaturaSql(bool DoktorKlinik)
{
  return QStringLiteral(
             "SELECT TBL_FATURA.*, TBL_KURUM_BRM.ACK AS KURUM_BRM_ACK, TBL_KURUM_ALT.ACK AS KURUM_ALT_ACK,\n"
             "  VW_HSTKABUL.TRH AS MUAYENE_TRH, VW_HSTKABUL.KIMLIK_TCKIMLIK, VW_HSTKABUL.KIMLIK_ADI, VW_HSTKABUL.KIMLIK_SOYADI,\n"
             "  VW_HSTKABUL.KIMLIK_ADSOY%2\n"
             "FROM TBL_FATURA\n"
             "LEFT OUTER JOIN TBL_KURUM_BRM ON TBL_KURUM_BRM.REF = TBL_FATURA.BIRIM_REF\n"
             "LEFT OUTER JOIN TBL_KURUM_ALT ON TBL_KURUM_ALT.REF = %1\n"
             "LEFT OUTER JOIN VW_HSTKABUL ON VW_HSTKABUL.REF = TBL_FATURA.HSTKABUL_REF\n")
      .arg(Fatura::AltKurumSql(QStringLiteral("TBL_FATURA")),
           DoktorKlinik ? QStringLiteral(", VW_HSTKABUL.DOKTOR_ADI, VW_HSTKABUL.KLINIK_ADI") : QString());
}

TFormFaturaR::TFormFaturaR(QWidget* parent)
    : TFormReportF(parent), QFatura(&DM->AppConnection), QFaturaSatir(&DM->AppConnection), QTanilar(&DM->AppConnection)
{
  setObjectName(QStringLiteral("FormFaturaR"));
  setWindowTitle(QStringLiteral("Fatura Listesi"));
  SetRaporTurleri({QStringLiteral("Fatura")});
  OriginalQuery = FaturaSql();
  ReportFaturaForm.Name = QStringLiteral("ReportFaturaForm");
  for (TKorReportDataSet* d : std::initializer_list<TKorReportDataSet*>{&frxFatura, &frxFaturaSatir, &frxKurum, &frxTanilar})
    ReportFaturaForm.AddDataSet(d);
  AddReport(&ReportFaturaForm);
  for (TKorQuery* q : {&QFatura, &QFaturaSatir, &QTanilar})
    AddQuery(q);
  TKorRM::LoadBuiltInDesign(kFaturaRRapor, ReportFaturaForm);
  if (RM) {
    RM->LoadDefaultDesign(kFaturaRRapor, ReportFaturaForm);
    RM->UserFonksiyonYukle({&ReportFaturaForm});
  }
  ActionTasarla->setVisible(true);
  connect(ActionTasarla, &QAction::triggered, this, [this] { ActionTasarlaExecute(); });
}

// The four data sets are declared after the report, so they are destroyed before it; clearing the
// list here keeps the report from holding pointers to destroyed members.
TFormFaturaR::~TFormFaturaR() { ReportFaturaForm.ClearDataSets(); }

bool TFormFaturaR::Hazirla()
{
  const auto ac = FaturaOrtak::SorguAc;
  const TParams p{{QStringLiteral("FATURA"), FaturaRef}};
  ac(QFatura, OriginalQuery + QStringLiteral("WHERE\n  (1 = 1)\n  AND (TBL_FATURA.REF = :FATURA)"), p);
  ac(QFaturaSatir, QStringLiteral("SELECT FTS.* FROM TBL_FATURA_SATIR FTS WHERE FTS.FISREF = :FATURA ORDER BY FTS.SATIR"), p);
  // Diagnoses hang on the admission and not on the invoice, so the admission's key is looked up
  // through TBL_FATURA; an invoice whose HSTKABUL_REF is null gets no rows.
  ac(QTanilar,
     QStringLiteral("SELECT TBL_TANILAR.*, I.GRUP_KODU AS ICD_GRUP_KODU, I.KOD AS ICD_KOD, I.ACK AS ICD_ACK FROM TBL_TANILAR\n"
                    "JOIN TBL_ICD_KODLARI I ON I.REF = TBL_TANILAR.ICD_REF\n"
                    "WHERE TBL_TANILAR.HSTKABUL_REF = (SELECT HSTKABUL_REF FROM TBL_FATURA WHERE REF = :FATURA) ORDER BY TBL_TANILAR.REF"),
     p);
  ac(QKurum, TesisBilgileriSql(), {});
  // Purchase invoices carry no patient heading.
  if (!QFatura.IsEmpty() && QFatura.FieldByName(QStringLiteral("TIPI")).AsInteger() == 0)
    TKorRM::SetFRMemo(ReportFaturaForm, QStringLiteral("MemoBaslik3"), QString());
  // Comes last because the report is laid out from the opened queries and the memo text as they
  // stand now.
  return ReportFaturaForm.PrepareReport();
}

void TFormFaturaR::VerileriKapat()
{
  for (TKorQuery* q : {&QFatura, &QFaturaSatir, &QTanilar})
    q->Close();
}

void TFormFaturaR::ActionGosterExecute()
{
  TFormReportF::ActionGosterExecute();
  if (Hazirla())
    ShowReportPreview(ReportFaturaForm, this);
  else
    Prompter().Error(ReportFaturaForm.ErrorText());
  VerileriKapat();
}

void TFormFaturaR::ActionTasarlaExecute() { RaporTasarimSec(ReportFaturaForm, kFaturaRRapor); }
