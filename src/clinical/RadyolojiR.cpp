/*
 * Supplies the select that joins a radiology line with its patient, admission and doctor, and
 * prints that line as report 502. The same select fills the header of the entry form and, without
 * its where clause, the working list. A caller sets AlinanHizmetRef and then calls
 * ActionGosterExecute, which opens the two queries, prepares the report, hands it to the preview
 * and closes the queries again.
 */
#include "RadyolojiR.h"

#include "DM.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "LabOrtak.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QComboBox>

TIBROVA_REGISTER_SCREEN(TFormRadyolojiR)

QString RadyolojiRaporSql()
{
  // Left joins keep the line in the result when its doctor, admission or insurer is missing. The
  // coalesce calls do the same for names, since joining text with null would give null. The where
  // clause must stay last and on its own line, because TFormRadyolojiG::ListeSql finds and cuts it
  // there.
  return QStringLiteral(
      "select A.*, G.GRUP as HIZMET_GRUP, H.ACK as TBL_HIZMET_ACK, H.LAB_CIHAZ_TEST_KODU as TBL_HIZMET_TEST_KODU,\n"
      "  coalesce(P.ADISOYADI, '') || ' ' || coalesce(P.SOYADI, '') as DOKTOR_ADI, P.GOREVI as DOKTOR_GOREV,\n"
      "  P.UNVAN as DOKTOR_UNVAN, P.BRANS as DOKTOR_BRANS, P.DIPLOMA_NO as DOKTOR_DIPLOMA_NO,\n"
      "  HK.TRH as HSTKABUL_TRH, HK.SAAT as HSTKABUL_SAAT, HK.DOKTOR_REF as HSTKABUL_DOKTOR_REF, HK.SOS_GUV_REF,\n"
      "  HK.KIMLIK_REF, HK.MEDULA_TAKIP_NO, S.ACK as SG_ADI, B.ACK as KLINIK_ADI,\n"
      "  K.ADI as KIMLIK_ADI, K.TCKIMLIK as KIMLIK_TCKIMLIK, K.SOYADI as KIMLIK_SOYADI,\n"
      "  coalesce(K.ADI, '') || ' ' || coalesce(K.SOYADI, '') as KIMLIK_ADSOY,\n"
      "  cast(case K.CINSIYET when 1 then 'K' when 0 then 'E' else '' end as varchar(1)) as KIMLIK_CINSIYET,\n"
      "  K.DOGTRH as KIMLIK_DOGTRH, FN_GETAGE(K.DOGTRH) as KIMLIK_YAS, FN_GETAGE_STR(K.DOGTRH, HK.TRH) as KIMLIK_YAS_STR\n"
      "from TBL_ALINAN_HIZMET A\n"
      "left join TBL_HIZMET H on H.REF = A.HIZMET_REF\n"
      "left join TBL_HIZMET_GRUP G on G.REF = H.HIZMET_GRUP_REF\n"
      "left join TBL_PERSONEL P on P.REF = A.PERSONEL_REF\n"
      "left join TBL_HSTKABUL HK on HK.REF = A.HSTKABUL_REF\n"
      "left join TBL_SOSYAL_GUVENCE S on S.REF = HK.SOS_GUV_REF\n"
      "left join TBL_BOLUM B on B.REF = HK.BOLUM_REF\n"
      "left join TBL_KIMLIK K on K.REF = HK.KIMLIK_REF\n"
      "where A.REF = :REF");
}

TFormRadyolojiR::TFormRadyolojiR(QWidget* parent) : TFormReportF(parent)
{
  setObjectName(QStringLiteral("FormRadyolojiR"));
  setWindowTitle(QStringLiteral("Radyoloji Raporu"));
  SetRaporTurleri({QStringLiteral("Radyoloji Raporu")});
  ReportRadyoloji.Name = QStringLiteral("ReportRadyoloji");
  AddReport(&ReportRadyoloji);
  AddQuery(&QRadyoloji);
  if (DM) {
    QRadyoloji.Connection = &DM->AppConnection;
    QTesis.Connection = &DM->AppConnection;
  }
  QRadyoloji.SQL = RadyolojiRaporSql();
  QRadyoloji.ReadOnly = true;
  QTesis.SQL = QStringLiteral("select UNVAN, ADRES, VERGIDAIRE, VERGINO from TBL_PARAM");
  QTesis.ReadOnly = true;
  ReportRadyoloji.AddDataSet(&frxDBRadyoloji);
  ReportRadyoloji.AddDataSet(&frxDBTesis);
  // The built-in design is loaded first, so the report has one even without RM; the default design
  // is loaded over it when RM exists. Callers may load another one after construction.
  TKorRM::LoadBuiltInDesign(502, ReportRadyoloji);
  if (RM) {
    RM->LoadDefaultDesign(502, ReportRadyoloji);
    RM->UserFonksiyonYukle({&ReportRadyoloji});
  }
  // Takes off the handlers that already tie this action to the form, so one click does not run two
  // of them.
  disconnect(ActionTasarla, &QAction::triggered, this, nullptr);
  connect(ActionTasarla, &QAction::triggered, this, [this] { ActionTasarlaExecute(); });
}

TFormRadyolojiR::~TFormRadyolojiR() = default;

// On success both queries stay open for the preview, and the caller has to close them. On failure
// they are closed here and the reason has been shown.
bool TFormRadyolojiR::RaporHazirla()
{
  try {
    QRadyoloji.Close();
    QRadyoloji.SetParam(QStringLiteral("REF"), AlinanHizmetRef);
    QRadyoloji.Open();
    QTesis.Close();
    QTesis.Open();
  } catch (const EKorError& e) {
    // The first query may already be open when the second one fails.
    RaporKapat();
    Prompter().Error(HataMetni(e));
    return false;
  }
  if (!ReportRadyoloji.PrepareReport()) {
    RaporKapat();
    Prompter().Error(ReportRadyoloji.ErrorText(), QStringLiteral("Hata"));
    return false;
  }
  return true;
}

void TFormRadyolojiR::RaporKapat()
{
  QRadyoloji.Close();
  QTesis.Close();
}

void TFormRadyolojiR::ActionGosterExecute()
{
  TFormReportF::ActionGosterExecute();
  // The form has a single report type, at index 0; -1, no selection, is accepted as well.
  if (EditRaporTur->currentIndex() <= 0 && RaporHazirla())
    RaporOnizleyici()(ReportRadyoloji, this);
  RaporKapat();
}

void TFormRadyolojiR::ActionTasarlaExecute()
{
  if (EditRaporTur->currentIndex() <= 0)
    RaporTasarimSec(ReportRadyoloji, 502);
}
