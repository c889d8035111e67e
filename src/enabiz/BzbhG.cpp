#include "BzbhG.h"
#include "KorGridHeader.h"

#include "DM.h"
#include "KorDataModel.h"
#include "QueryF.h"
#include "ScreenRegistry.h"
#include "SnetListe.h"

#include <QTableView>

TIBROVA_REGISTER_SCREEN(TFormBzbhG)

namespace {

// Every column of the notification with its diagnosis's ICD code and name and its patient;
// a notification whose diagnosis or admission is gone still lists.
const QString kSql = QStringLiteral(
    "select TBL_BZBH.*, TBL_ICD_KODLARI.KOD as ICD_KOD, TBL_ICD_KODLARI.ACK as ICD_ADI, TBL_KIMLIK.TCKIMLIK,\n"
    "  TBL_KIMLIK.ADI || ' ' || TBL_KIMLIK.SOYADI as KIMLIK_ADSOY\n"
    "from TBL_BZBH\n"
    "  left outer join TBL_TANILAR on TBL_TANILAR.REF = TBL_BZBH.HSTKABUL_TANI_REF\n"
    "  left outer join TBL_ICD_KODLARI on TBL_ICD_KODLARI.REF = TBL_TANILAR.ICD_REF\n"
    "  left outer join TBL_HSTKABUL on TBL_HSTKABUL.REF = TBL_BZBH.HSTKABUL_REF\n"
    "  left outer join TBL_KIMLIK on TBL_KIMLIK.REF = TBL_HSTKABUL.KIMLIK_REF");

// The case type and state show their stored numbers: their code lists belong to the edit
// screen.
const SnetListe::TSutunlar kSutunlar = {{"TARIH", "Tarih"}, {"VAKA_TIPI", "Vaka Türü"}, {"VAKA_DURUMU", "Vaka Durumu"}, {"ICD_KOD", "ICD Kodu"}, {"ICD_ADI", "ICD Adı"}, {"TCKIMLIK", "TC Kimlik"}, {"KIMLIK_ADSOY", "Hasta Adı"}};
const SnetListe::TSutunlar kGizli = {
    {"REF", "Referans"}, {"HSTKABUL_REF", "Hst. Kabul ref."}, {"HSTKABUL_TANI_REF", "Tanı. Ref."}};

}  // namespace

TFormBzbhG::TFormBzbhG(QWidget* parent) : TFormQueryG_V11(parent)
{
  setObjectName(QStringLiteral("FormBzbhG"));
  setWindowTitle(QStringLiteral("Bulaşıcı Hastalı Bildirimleri"));
  TableName = QStringLiteral("TBL_BZBH");
  if (Dm())
    Dm()->QueryEsitle(Dm()->Bzbh, QueryG);
  QueryG.SQL = kSql;
  AramaAlanlari = {QStringLiteral("(TBL_KIMLIK.ADI || ' ' || TBL_KIMLIK.SOYADI)"), QStringLiteral("TBL_KIMLIK.TCKIMLIK")};
  Siralama = QStringLiteral("TBL_BZBH.REF DESC");
  PanelFilter->show();  // the search box
  FormFClass = QStringLiteral("TFormBzbhF");
  // One edit screen, made with the list and kept by it.
  if (QWidget* w = TScreenRegistry::Create(FormFClass, this)) {
    FormF = qobject_cast<TFormQueryF*>(w);
    if (!FormF)
      delete w;
  }
  for (const auto& s : {kSutunlar, kGizli})
    for (const auto& [alan, baslik] : s)
      QueryGSrc->SetCaption(QLatin1String(alan), QString::fromUtf8(baslik));
  KorSutunTasarimi(DBGrid, [this] { SnetListe::SutunlariGoster(DBGrid, kSutunlar); });
}
