#include "EskiMuayeneG.h"

#include "DM.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>

TIBROVA_REGISTER_SCREEN(TFormEskiMuayeneG)

namespace {
// The day only: the time of an admission is its SAAT. Named TARIH, not TRH: a column named like
// a table column takes that column's type (timestamp) and would show a time. GUN_SAYISI: whole days from the admission to the examination date, the fraction dropped
// (towards zero, so a later admission on the same day still counts 0).
const char* const kSql =
    "select CAST(H.TRH AS date) as TARIH, H.DEFTER_KAYIT_NO, K.TCKIMLIK, K.ADI, K.SOYADI, B.ACK as BOLUM_ADI,\n"
    "       trim(concat_ws(' ', P.ADISOYADI, P.SOYADI)) as DOKTOR_ADI, S.ACK as SOSYAL_GUVENCE,\n"
    "       CAST(trunc(extract(epoch from (CAST(:TAKIPTARIH AS timestamp) - H.TRH)) / 86400) AS integer) as GUN_SAYISI\n"
    "  from TBL_HSTKABUL H\n"
    "  left outer join TBL_KIMLIK K on K.REF = H.KIMLIK_REF\n"
    "  left outer join TBL_BOLUM B on B.REF = H.BOLUM_REF\n"
    "  left outer join TBL_PERSONEL P on P.REF = H.DOKTOR_REF\n"
    "  left outer join TBL_SOSYAL_GUVENCE S on S.REF = H.SOS_GUV_REF\n"
    " where H.KIMLIK_REF = :KIMLIKREF and H.TRH >= :SONTARIH\n"
    " order by H.TRH desc";
}  // namespace

TFormEskiMuayeneG::TFormEskiMuayeneG(QWidget* parent, TDM* dm) : TFormQueryG(parent, dm)
{
  setObjectName(QStringLiteral("FormEskiMuayeneG"));
  setWindowTitle(QStringLiteral("Eski Hasta Muayeneleri"));
  AutoOpenOnShow = false;  // the new protocol opens it for its patient
  TableName = QStringLiteral("TBL_HSTKABUL");
  QueryG.SQL = QString::fromLatin1(kSql);
  // Only a look back: nothing here is added, changed or deleted.
  for (QAction* a : {ActionKayitEkle, ActionKayitDegistir, ActionKayitSil, ActionYenile, ActionHistory}) {
    a->setVisible(false);
    a->setEnabled(false);
  }
  ActionDevam = NewAction(this, "ActionDevam", QStringLiteral("Devam Et"), QStringLiteral("Yeni muayene işlemine devam et"));
  ActionDurdur =
      NewAction(this, "ActionDurdur", QStringLiteral("İşlemi Durdur"), QStringLiteral("Yeni muayene işlemini durdur"));
  ActionDevam->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  ActionDurdur->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  connect(ActionDevam, &QAction::triggered, this, [this] { ActionDevamExecute(); });
  connect(ActionDurdur, &QAction::triggered, this, [this] { ActionDurdurExecute(); });
  ToolBar1->addAction(ActionDevam);
  ToolBar1->addAction(ActionDurdur);
  ListeSutunlari(this, {{"TARIH", "Tarih"},
                        {"DEFTER_KAYIT_NO", "Defter No"},
                        {"TCKIMLIK", "TC Kimlik"},
                        {"ADI", "Adı"},
                        {"SOYADI", "Soyadı"},
                        {"BOLUM_ADI", "Bölüm Adı", 160},
                        {"DOKTOR_ADI", "Doktor Adı", 160},
                        {"SOSYAL_GUVENCE", "Sosyal Güvence", 160},
                        {"GUN_SAYISI", "... Gün Önce"}});
  resize(1000, 360);
}

int TFormEskiMuayeneG::Ac(int AKimlikRef, const QDate& ATakipTarih)
{
  KimlikRef = AKimlikRef;
  TakipTarih = ATakipTarih;
  QueryG.Close();
  QueryG.SetParam(QStringLiteral("KIMLIKREF"), KimlikRef);
  QueryG.SetParam(QStringLiteral("SONTARIH"), QDateTime(TakipTarih.addDays(-GunSiniri), QTime(0, 0)));
  QueryG.SetParam(QStringLiteral("TAKIPTARIH"), QDateTime(TakipTarih, QTime(0, 0)));
  QueryG.Open();
  return QueryG.RecordCount();
}

void TFormEskiMuayeneG::ActionDevamExecute()
{
  done(QDialog::Accepted);
}

void TFormEskiMuayeneG::ActionDurdurExecute()
{
  done(QDialog::Rejected);
}

void TFormEskiMuayeneG::showEvent(QShowEvent* e)
{
  // Given its patient and date as properties only (a tool showing it), it reads them itself.
  if (!QueryG.Active() && KimlikRef > 0 && TakipTarih.isValid()) {
    try {
      Ac(KimlikRef, TakipTarih);
    } catch (const EKorError& ex) {
      Prompter().Error(KorUserMessage(ex));
    }
  }
  TFormQueryG::showEvent(e);
}
