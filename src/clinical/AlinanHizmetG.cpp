/*
 * Lists service lines joined with their admission, patient, staff member and invoice, and opens
 * the images or the report of a radiology line. The constructor sets the select text, columns and
 * menu but leaves the list unopened; the host sets KimlikRef or HstKabulRef, and ActionBulExecute
 * turns them into conditions before the base class searches. PopupGuncelle decides from the
 * current row whether the two radiology actions are enabled, and each action asks it again before
 * acting.
 */
#include "AlinanHizmetG.h"

#include "DM.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "LabOrtak.h"
#include "TanimOrtak.h"
#include "ScreenRegistry.h"
#include "SabitListeleri.h"
#include "TanimAlanlari.h"

#include <QAction>
#include <QMenu>

TIBROVA_REGISTER_SCREEN(TFormAlinanHizmetG)

namespace {

// The service class by name, "<Seçilmemiş>" when the line has none.
QString SinifAdiSql()
{
  // The position of a name in the fixed list is the class code. Names "A", "", "B" give "when 0
  // then 'A' when 2 then 'B'": the gap gets no branch, so its code, like a null or an unknown one,
  // ends in the else. Quotes inside a name are doubled, as the names are written into the SQL text
  // and not bound.
  QString s = QStringLiteral("case TBL_ALINAN_HIZMET.HIZMET_SINIF");
  const QStringList& adlar = SabitListe(SabitTurHizmetSinifi);
  for (int i = 0; i < adlar.size(); ++i)
    if (!adlar[i].isEmpty())
      s += QStringLiteral(" when %1 then '%2'").arg(i).arg(QString(adlar[i]).replace(QLatin1Char('\''), QStringLiteral("''")));
  return s + QStringLiteral(" else '<Seçilmemiş>' end as HIZMET_SINIF_ADI");
}

}  // namespace

// Every join is a left join, so a line stays listed when its admission, service or staff member is
// missing. The lateral select gives at most one invoice: the latest TRH, and on equal dates the
// larger REF. "nulls last" matters, because a descending sort would otherwise put an undated
// invoice first. The aliases are relied on elsewhere: the columns of the constructor name them,
// and DicomGoster reads KIMLIK_ADSOY and REF.
QString TFormAlinanHizmetG::ListeSql()
{
  // An admission may have been invoiced more than once: its newest invoice stands for it, so
  // that each line is listed once; without one, its MEDULA delivery number and date.
  return QStringLiteral(
             "select TBL_ALINAN_HIZMET.*, %1,\n"
             "  TBL_HSTKABUL.DEFTER_KAYIT_NO, TBL_HSTKABUL.MEDULA_YAKINLIK, TBL_HSTKABUL.TRH as HSTKABUL_TRH,\n"
             "  TBL_HSTKABUL.SAAT as HSTKABUL_SAAT, TBL_HSTKABUL.GEL_NEDEN, TBL_HSTKABUL.SIKAYET,\n"
             "  TBL_HSTKABUL.SEVK_KURUM_TRH, TBL_HSTKABUL.SEVK_KURUM_NO, TBL_HSTKABUL.SEVK_KAG_TRH, TBL_HSTKABUL.SEVK_KAG_NO,\n"
             "  TBL_HSTKABUL.BOLUM_REF as HSTKABUL_BOLUM_REF, TBL_HSTKABUL.BIRIM_REF, TBL_HSTKABUL.ONAY as HSTKABUL_ONAY,\n"
             "  TBL_HSTKABUL.DURUM as HSTKABUL_DURUM, TBL_HSTKABUL.ODEME as HSTKABUL_ODEME, TBL_HSTKABUL.SOS_GUV_REF,\n"
             "  TBL_HSTKABUL.KAPATMA_TRH, TBL_HSTKABUL.KAPATMA_SAAT, TBL_HSTKABUL.KAPATMA_PERSONEL_REF,\n"
             "  TBL_HSTKABUL.KAPATMA_TABURCU_KODU, TBL_HSTKABUL.MEDULA_TEDAVI_TURU, TBL_HSTKABUL.KIMLIK_REF,\n"
             "  H.KOD as TBLHIZMET_KOD, H.ACK as TBLHIZMET_ACK, H.DURUM as TBLHIZMET_DURUM, H.REFERANS as TBLHIZMET_REFERANS,\n"
             "  H.DETAY as TBLHIZMET_DETAY, H.OZELKOD1 as TBLHIZMET_OZELKOD1, H.OZELKOD2 as TBLHIZMET_OZELKOD2,\n"
             "   H.LAB_ISLEM_YERI as HIZMET_ISLEM_YERI,\n"
             "  P.TIP as PERSONEL_TIP, coalesce(P.ADISOYADI, '') || ' ' || coalesce(P.SOYADI, '') as PERSONEL_ADISOYADI,\n"
             "  P.UNVAN as PERSONEL_UNVAN, P.GOREVI as PERSONEL_GOREVI, P.BRANS as PERSONEL_BRANS, P.SICILNO as PERSONEL_SICILNO,\n"
             "  G.KOD as HIZMET_GRUP_KOD, G.ACK as HIZMET_GRUP_ACK, G.GRUP as HIZMET_GRUP_SINIF,\n"
             "  G.OZELKOD1 as HIZMET_GRUP_OZELKOD1, G.OZELKOD2 as HIZMET_GRUP_OZELKOD2, S.ACK as SOS_GUV_ACK,\n"
             "  K.TCKIMLIK as KIMLIK_TCKIMLIK, K.ADI as KIMLIK_ADI, K.SOYADI as KIMLIK_SOYADI,\n"
             "  coalesce(K.ADI, '') || ' ' || coalesce(K.SOYADI, '') as KIMLIK_ADSOY, B.ACK as KLINIK_ADI,\n"
             "  case when F.REF is null then TBL_HSTKABUL.MEDULA_FATURA_TESLIM_NO else F.FISNO end as FATURA_NO,\n"
             "  case when F.REF is null then TBL_HSTKABUL.MEDULA_FATURA_TRH else F.TRH end as FATURA_TRH\n"
             "from TBL_ALINAN_HIZMET\n"
             "left join TBL_HSTKABUL on TBL_HSTKABUL.REF = TBL_ALINAN_HIZMET.HSTKABUL_REF\n"
             "left join TBL_HIZMET H on H.REF = TBL_ALINAN_HIZMET.HIZMET_REF\n"
             "left join TBL_HIZMET_GRUP G on G.REF = H.HIZMET_GRUP_REF\n"
             "left join TBL_PERSONEL P on P.REF = TBL_ALINAN_HIZMET.PERSONEL_REF\n"
             "left join TBL_SOSYAL_GUVENCE S on S.REF = TBL_HSTKABUL.SOS_GUV_REF\n"
             "left join TBL_KIMLIK K on K.REF = TBL_HSTKABUL.KIMLIK_REF\n"
             "left join TBL_BOLUM B on B.REF = TBL_HSTKABUL.BOLUM_REF\n"
             "left join lateral (select TBL_FATURA.REF, TBL_FATURA.FISNO, TBL_FATURA.TRH from TBL_FATURA\n"
             "  where TBL_FATURA.HSTKABUL_REF = TBL_ALINAN_HIZMET.HSTKABUL_REF\n"
             "  order by TBL_FATURA.TRH desc nulls last, TBL_FATURA.REF desc limit 1) F on true")
      .arg(SinifAdiSql());
}

// The select text goes in without conditions; narrowing is added with each search.
TFormAlinanHizmetG::TFormAlinanHizmetG(QWidget* parent) : TFormQueryG_V11(parent)
{
  setObjectName(QStringLiteral("FormAlinanHizmetG"));
  setWindowTitle(QStringLiteral("Alınan Hizmetleri Listesi"));
  QueryG.SQL = ListeSql();
  QueryG.ReadOnly = true;
  TableName = QStringLiteral("TBL_ALINAN_HIZMET");
  AramaAlanlari = {QStringLiteral("TBL_ALINAN_HIZMET.HIZMET_KOD"), QStringLiteral("TBL_ALINAN_HIZMET.HIZMET_ACK")};
  Siralama = QStringLiteral("TBL_ALINAN_HIZMET.TRH DESC");
  DB_MaxRecords = 300;
  // Showing the form does not run the query, so a host can set its narrowing first and no
  // unfiltered list is read in between.
  AutoOpenOnShow = false;
  FormFClass = QStringLiteral("TFormAlinanHizmetF");
  EditScreenWhenNeeded = true;  // a tab of each visit record opened; a line is seldom opened from it
  // The first group is drawn as dates, the second as right-aligned amounts. The last two are
  // empty, so cells get no texts or colours of this screen's own.
  ListeCizimi(this, {{QStringLiteral("TRH"), QStringLiteral("FATURA_TRH")}, {QStringLiteral("KURUM_TUTAR"), QStringLiteral("KISI_TUTAR")}, {}, {}});
  // The names must match columns or aliases of ListeSql; the order here is the order given for the
  // grid.
  YalnizSutunlar(this, {{"TRH", "Tarih", 85},
                        {"SAAT", "Saat", 55},
                        {"HSTKABUL_REF", "Protokol No", 80},
                        {"KIMLIK_ADSOY", "Hasta Adı", 170},
                        {"HIZMET_SINIF_ADI", "İşlem Sınıfı", 110},
                        {"HIZMET_KOD", "Hizmet Kodu", 90},
                        {"HIZMET_ACK", "Hizmet Adı", 230},
                        {"PERSONEL_ADISOYADI", "Personel", 150},
                        {"KLINIK_ADI", "Klinik Adı", 130},
                        {"SOS_GUV_ACK", "S.G. Adı", 120},
                        {"MIKTAR", "Miktar", 55},
                        {"KURUM_TUTAR", "Kurum Tutar", 90},
                        {"KISI_TUTAR", "Kişi Tutar", 90},
                        {"FATURA_NO", "Fatura No", 90},
                        {"FATURA_TRH", "Fatura Tarihi", 90}});
  Grupla(QString(), {QStringLiteral("KURUM_TUTAR")});
  PanelFilter->show();

  ActionGoruntuAc = NewAction(this, "ActionGoruntuAc", QStringLiteral("Görüntü Aç"), QStringLiteral("Görüntü Aç"));
  ActionRaporGoster =
      NewAction(this, "ActionRaporGoster", QStringLiteral("Rapor Göster"), QStringLiteral("Radyoloji raporu göster"));
  connect(ActionGoruntuAc, &QAction::triggered, this, [this] { ActionGoruntuAcExecute(); });
  connect(ActionRaporGoster, &QAction::triggered, this, [this] { ActionRaporGosterExecute(); });
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(ActionGoruntuAc);
  PopupMenu1->addAction(ActionRaporGoster);
  // The current row may have changed since the last check, so the state is worked out each time
  // the menu opens. The direct call after it sets the first state: with no open query both actions
  // are disabled.
  connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PopupGuncelle(); });
  PopupGuncelle();
  resize(1000, 600);
}

TFormAlinanHizmetG::~TFormAlinanHizmetG() = default;

// Rebuilds the narrowing from the two properties on every search, so a host may change them
// between calls. Errors are shown here and do not reach the host.
void TFormAlinanHizmetG::ActionBulExecute(bool Tamami)
{
  // The host's narrowing joins whatever the search gives.
  QStringList sart;
  // Values of an earlier search go first; otherwise one would stay bound after its condition had
  // left the text.
  QueryG.Params.remove(QStringLiteral("ALH_KIMLIK"));
  QueryG.Params.remove(QStringLiteral("ALH_KABUL"));
  if (KimlikRef > 0) {
    sart << QStringLiteral("TBL_HSTKABUL.KIMLIK_REF = :ALH_KIMLIK");
    QueryG.SetParam(QStringLiteral("ALH_KIMLIK"), KimlikRef);
  }
  if (HstKabulRef > 0) {
    sart << QStringLiteral("TBL_ALINAN_HIZMET.HSTKABUL_REF = :ALH_KABUL");
    QueryG.SetParam(QStringLiteral("ALH_KABUL"), HstKabulRef);
  }
  // The brackets keep the narrowing together when it is joined with other conditions. KimlikRef 7
  // with HstKabulRef 0 gives "(TBL_HSTKABUL.KIMLIK_REF = :ALH_KIMLIK)"; with both at 0 the text is
  // empty, which also clears the narrowing of the search before.
  EkSartlar = sart.isEmpty() ? QString() : QStringLiteral("(") + sart.join(QStringLiteral(" and ")) + QStringLiteral(")");
  try {
    TFormQueryG_V11::ActionBulExecute(Tamami);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
  // Runs after a failed search too, so the actions follow whatever state the query was left in.
  PopupGuncelle();
}

void TFormAlinanHizmetG::PopupGuncelle()
{
  // The order of the tests matters: a field is read only once the query is known to be open and on
  // a row. Class 2 is the radiology class.
  const bool rad = QueryG.Active() && !QueryG.IsEmpty() && QueryG.RecNo() >= 0 &&
                   QueryG.FieldByName(QStringLiteral("HIZMET_SINIF")).AsInteger() == 2 &&
                   !QueryG.FieldByName(QStringLiteral("HIZMET_SINIF")).IsNull();
  ActionGoruntuAc->setEnabled(rad);
  ActionRaporGoster->setEnabled(rad);
}

void TFormAlinanHizmetG::ActionGoruntuAcExecute()
{
  // The action can be triggered without the menu having been opened, so the enabled state may
  // belong to another row; it is brought up to date before it is relied on.
  PopupGuncelle();
  if (ActionGoruntuAc->isEnabled())
    DicomGoster(QueryG);
}

void TFormAlinanHizmetG::ActionRaporGosterExecute()
{
  PopupGuncelle();
  if (!ActionRaporGoster->isEnabled())
    return;
  // The line's own key is what tells the report screen which line is meant. The screen is reached
  // by its registered name, so this code does not depend on its class.
  QVariant ref = QueryG.FieldByName(QStringLiteral("REF")).AsInteger();
  TPickerRegistry::Pick(QStringLiteral("RadyolojiRaporuGoster"), ref);
}
