/*
 * Prepares the list of service groups, with the name of each group's place of work joined in and
 * the coded columns given their texts. All of it happens in the constructor; searching, sorting
 * and opening the edit form by its class name are left to the inherited list.
 */
#include "HizmetGrupG.h"

#include "DM.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"

TIBROVA_REGISTER_SCREEN(TFormHizmetGrupG)

namespace {
// The outer join keeps groups that have no place of work.
const QString kHizmetGrupGSql = QStringLiteral(
    "select TBL_HIZMET_GRUP.*, TBL_HIZMET_YERI.KOD AS HIZMET_YERI_KOD, TBL_HIZMET_YERI.ADI AS HIZMET_YERI_ADI\n"
    "from TBL_HIZMET_GRUP\n"
    "left outer join TBL_HIZMET_YERI on TBL_HIZMET_YERI.REF = TBL_HIZMET_GRUP.HIZMET_YERI");
}

TFormHizmetGrupG::TFormHizmetGrupG(QWidget* parent) : TFormQueryG_V11(parent)
{
  setObjectName(QStringLiteral("FormHizmetGrupG"));
  setWindowTitle(QStringLiteral("Hizmet Grupları"));
  TableName = QStringLiteral("TBL_HIZMET_GRUP");
  if (Dm())
    Dm()->QueryEsitle(Dm()->Hizmet_Grup, QueryG);
  QueryG.SQL = kHizmetGrupGSql;
  // Both joined tables have a KOD column, so the search and sort fields carry the table name; a
  // bare KOD would be ambiguous.
  AramaAlanlari = {QStringLiteral("TBL_HIZMET_GRUP.KOD"), QStringLiteral("TBL_HIZMET_GRUP.ACK")};
  Siralama = QStringLiteral("TBL_HIZMET_GRUP.KOD");
  PanelFilter->show();  // the search box
  FormFClass = QStringLiteral("TFormHizmetGrupF");
  ListeSutunlari(this, {{QStringLiteral("KOD"), QStringLiteral("Kod")},
                        {QStringLiteral("ACK"), QStringLiteral("Grup Adı")},
                        {QStringLiteral("GRUP"), QStringLiteral("Sınıf")},
                        {QStringLiteral("DURUM"), QStringLiteral("Durum")},
                        {QStringLiteral("MEDULA_GONDERIM_DOKTORU"), QStringLiteral("Mdl.Gönd.Dr.")},
                        {QStringLiteral("HIZMET_YERI_ADI"), QStringLiteral("İşlem Yeri")}});
  SutunKodListesi(this, QStringLiteral("GRUP"), SabitListe(SabitTurHizmetSinifi));
  if (Dm()) {
    const TKayitDurumlari d = KayitDurumlari(*Dm());
    SutunKodListesi(this, QStringLiteral("DURUM"), d.Metinler, d.Degerler);
  }
  // Texts pair with the codes 1, 2 and 3 by position. The edit form offers only 2 and 3.
  SutunKodListesi(this, QStringLiteral("MEDULA_GONDERIM_DOKTORU"),
                  {QStringLiteral("Hizmet grubu değeri"), QStringLiteral("Muayene doktoru"), QStringLiteral("İşlem doktoru")},
                  {1, 2, 3});
}
