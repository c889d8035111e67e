/*
 * Sets up the list of departments, with its select, search columns, order and grid columns, and a
 * TFormBolumF as the form for a single row.
 */
#include "BolumG.h"

#include "BolumF.h"
#include "DM.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

TIBROVA_REGISTER_SCREEN(TFormBolumG)

TFormBolumG::TFormBolumG(QWidget* parent) : TFormQueryG_V11(parent)
{
  setObjectName(QStringLiteral("FormBolumG"));
  setWindowTitle(QStringLiteral("Bölümler"));
  // The outer join keeps departments without an examination service; their HIZMET_ACK and
  // HIZMET_KOD are null. Both tables have an ACK column, hence the alias here and the table
  // prefixes in AramaAlanlari.
  QueryG.SQL = QStringLiteral(
      "select TBL_BOLUM.REF, TBL_BOLUM.ACK, TBL_HIZMET.ACK AS HIZMET_ACK, TBL_BOLUM.MEDULA_BRANS_KODU, "
      "TBL_BOLUM.SNET_KOD, TBL_BOLUM.SNET_ALT_KOD, TBL_HIZMET.KOD AS HIZMET_KOD, TBL_BOLUM.HIZMET_REF, "
      "TBL_BOLUM.VARSAYILAN_ICD, TBL_BOLUM.DOKTOR_REF "
      "from TBL_BOLUM left outer join TBL_HIZMET on TBL_HIZMET.REF = TBL_BOLUM.HIZMET_REF");
  TableName = QStringLiteral("TBL_BOLUM");
  AramaAlanlari = {QStringLiteral("TBL_BOLUM.ACK"), QStringLiteral("TBL_HIZMET.ACK"),
                   QStringLiteral("TBL_BOLUM.MEDULA_BRANS_KODU")};
  Siralama = QStringLiteral("TBL_BOLUM.REF");
  // Names the same class as the FormF instance created below, so the two have to change together.
  FormFClass = QStringLiteral("TFormBolumF");
  if (Dm())
    Dm()->QueryEsitle(Dm()->Bolum, QueryG);
  ListeSutunlari(this, {{"ACK", "Bölüm Adı", 220},
                        {"MEDULA_BRANS_KODU", "Branş Kodu"},
                        {"SNET_KOD", "S.Net Kodu"},
                        {"SNET_ALT_KOD", "S.Net Sıra"},
                        {"REF", ""},
                        {"HIZMET_ACK", ""},
                        {"HIZMET_KOD", ""},
                        {"HIZMET_REF", ""},
                        {"VARSAYILAN_ICD", ""},
                        {"DOKTOR_REF", ""}});
  PanelFilter->show();  // the search box
  // The list is the form's parent, so Qt deletes the form with it.
  FormF = new TFormBolumF(this);
}
