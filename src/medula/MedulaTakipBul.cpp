/*
 * A dialog lists the admissions of one patient that carry a follow-up number and hands one number
 * back. The opener fills in the patient's numbers; Ac(), called by the opener or else by
 * showEvent, builds the condition and opens QueryG. The choice takes the number from the current
 * row through SatirTakipNo, stores it in TakipNo and closes the window with 1, or with 2 when
 * there is none.
 */
#include "MedulaTakipBul.h"

#include "DM.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>

TIBROVA_REGISTER_SCREEN(TFormMedulaTakipBul)

namespace {
// TARIH: the day only (a column named TRH would take the table column's type and show a
// time).
const char* const kMedulaTakipBulSql =
    "select CAST(H.TRH AS date) as TARIH, H.REF, B.ACK as BOLUM_ADI, trim(concat_ws(' ', P.ADISOYADI, P.SOYADI)) as DOKTOR_ADI,\n"
    "       H.MEDULA_TAKIP_NO, H.KAPATMA_SEVK_TAKIP_NO\n"
    "  from TBL_HSTKABUL H\n"
    "  join TBL_KIMLIK K on K.REF = H.KIMLIK_REF\n"
    "  left outer join TBL_BOLUM B on B.REF = H.BOLUM_REF\n"
    "  left outer join TBL_PERSONEL P on P.REF = H.DOKTOR_REF\n"
    " where (coalesce(trim(H.KAPATMA_SEVK_TAKIP_NO), '') <> '' or coalesce(trim(H.MEDULA_TAKIP_NO), '') <> '')\n"
    "   and %1\n"
    " order by H.TRH desc, H.REF desc";
}  // namespace

TFormMedulaTakipBul::TFormMedulaTakipBul(QWidget* parent, TDM* dm) : TFormQueryG(parent, dm)
{
  setObjectName(QStringLiteral("FormMedulaTakipBul"));
  setWindowTitle(QStringLiteral("Takip Numarası Bulma"));
  AutoOpenOnShow = false;  // opened for the numbers the opener gives
  TableName = QStringLiteral("TBL_HSTKABUL");
  // Until Ac() puts a real condition in place of %1, the text selects the same columns and no
  // rows.
  QueryG.SQL = QString::fromLatin1(kMedulaTakipBulSql).arg(QStringLiteral("1 = 0"));
  // Of the list's actions only the choice.
  for (QAction* a : {ActionKayitEkle, ActionKayitDegistir, ActionKayitSil, ActionKayitKopyala, ActionYenile, ActionKayitIptal,
                     ActionHistory, ActionPrintGrid, ActionRestoreGrid, ActionSQLGoster}) {
    a->setVisible(false);
    a->setEnabled(false);
  }
  ActionKayitSec->setVisible(true);
  ActionKayitSec->setEnabled(true);
  ListeSutunlari(this, {{"TARIH", "Tarih"},
                        {"REF", "Protokol No"},
                        {"BOLUM_ADI", "Bölüm", 220},
                        {"DOKTOR_ADI", "Doktor", 180},
                        {"MEDULA_TAKIP_NO", "Takip No"},
                        {"KAPATMA_SEVK_TAKIP_NO", "Sevk Takip No"}});
  resize(760, 340);
}

int TFormMedulaTakipBul::Ac()
{
  // A result left from an earlier search must not outlive the new one.
  TakipNo.clear();
  QString sart;
  QueryG.Close();
  QueryG.Params.clear();
  if (!TCKimlikNo.trimmed().isEmpty()) {
    // Just one number is searched: an identity number that finds no row does not fall back to the
    // social-security number.
    sart = QStringLiteral("K.TCKIMLIK = :TC");
    QueryG.SetParam(QStringLiteral("TC"), TCKimlikNo.trimmed());
  } else if (!SosyalGuvenlikNo.trimmed().isEmpty()) {
    sart = QStringLiteral("(K.SICILNO = :SGN or H.SOS_GUV_NO = :SGN)");
    QueryG.SetParam(QStringLiteral("SGN"), SosyalGuvenlikNo.trimmed());
  } else if (!KarneNo.trimmed().isEmpty()) {
    sart = QStringLiteral("(K.KARNENO = :KARNE or H.SOS_GUV_KARNE = :KARNE)");
    QueryG.SetParam(QStringLiteral("KARNE"), KarneNo.trimmed());
  } else {
    // Still a valid query, so the list opens empty and the count is 0.
    sart = QStringLiteral("1 = 0");  // nobody to look for
  }
  QueryG.SQL = QString::fromLatin1(kMedulaTakipBulSql).arg(sart);
  QueryG.Open();
  return QueryG.RecordCount();
}

QString TFormMedulaTakipBul::SatirTakipNo()
{
  if (!QueryG.Active() || QueryG.IsEmpty())
    return {};
  // Trimmed before the test, so a referral number of blanks gives way to the admission's.
  const QString sevk = QueryG.FieldByName(QStringLiteral("KAPATMA_SEVK_TAKIP_NO")).AsString().trimmed();
  return sevk.isEmpty() ? QueryG.FieldByName(QStringLiteral("MEDULA_TAKIP_NO")).AsString().trimmed() : sevk;
}

void TFormMedulaTakipBul::ActionKayitSecExecute()
{
  // No current row and a row without a number end alike, with 2.
  const QString no = CurrentRef() > 0 ? SatirTakipNo() : QString();
  if (no.isEmpty()) {
    TakipNo.clear();
    done(2);
    return;
  }
  TakipNo = no;
  done(1);
}

void TFormMedulaTakipBul::showEvent(QShowEvent* e)
{
  // Rows the opener has already read are kept. A failed read ends in a message and the window
  // still opens.
  if (!QueryG.Active()) {
    try {
      Ac();
    } catch (const EKorError& ex) {
      Prompter().Error(KorUserMessage(ex));
    }
  }
  TFormQueryG::showEvent(e);
}
