/*
 * Lists the report templates of TBL_RADYOLOJI_SABLON with their service, service group and doctor,
 * and lends the same list out as a modal picker. A caller builds a start condition with one of the
 * two condition functions and passes it with its parameters to RadyolojiSablonSec, which runs the
 * list on a local screen and hands back the chosen row's ACK bytes. Both conditions start from the
 * same kind filter, so rows with a TIP of 100 or more stay out of the picker.
 */
#include "RadyolojiSablonG.h"

#include "DM.h"
#include "RadyolojiSablonF.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

TIBROVA_REGISTER_SCREEN(TFormRadyolojiSablonG)

namespace {
// Rows of other kinds share the table (the discharge-summary sentences).
const QString kRadyolojiTipi = QStringLiteral("(TBL_RADYOLOJI_SABLON.TIP < 100 OR TBL_RADYOLOJI_SABLON.TIP IS NULL) ");
}  // namespace

TFormRadyolojiSablonG::TFormRadyolojiSablonG(QWidget* parent) : TFormQueryG_V11(parent)
{
  setObjectName(QStringLiteral("FormRadyolojiSablonG"));
  setWindowTitle(QStringLiteral("Radyoloji Raporu Şablonları"));
  // The outer joins keep a template that has no service or no doctor. Each name part is coalesced
  // because one null operand would turn the whole DOKTOR_ADI null; without a doctor the result is
  // a single blank.
  QueryG.SQL = QStringLiteral(
      "select TBL_RADYOLOJI_SABLON.*, TBL_HIZMET.ACK AS HIZMETACK, TBL_HIZMET.KOD AS HIZMETKOD, "
      "TBL_HIZMET_GRUP.ACK AS HIZMETGRPACK, TBL_HIZMET_GRUP.GRUP AS HIZMETGRUP, "
      "coalesce(TBL_PERSONEL.ADISOYADI, '') || ' ' || coalesce(TBL_PERSONEL.SOYADI, '') AS DOKTOR_ADI "
      "from TBL_RADYOLOJI_SABLON "
      "left outer join TBL_HIZMET on TBL_HIZMET.REF = TBL_RADYOLOJI_SABLON.HIZMET_REF "
      "left outer join TBL_HIZMET_GRUP on TBL_HIZMET_GRUP.REF = TBL_HIZMET.HIZMET_GRUP_REF "
      "left outer join TBL_PERSONEL on TBL_PERSONEL.REF = TBL_RADYOLOJI_SABLON.DOKTOR_REF");
  TableName = QStringLiteral("TBL_RADYOLOJI_SABLON");
  AramaAlanlari = {QStringLiteral("TBL_HIZMET.KOD"), QStringLiteral("TBL_HIZMET.ACK"),
                   QStringLiteral("TBL_RADYOLOJI_SABLON.SABLON_ACK")};
  Siralama = QStringLiteral("TBL_HIZMET.REF DESC");
  FormFClass = QStringLiteral("TFormRadyolojiSablonF");
  if (Dm())
    Dm()->QueryEsitle(Dm()->Radyoloji_Sablon, QueryG);
  ListeSutunlari(this, {{"DOKTOR_ADI", "Doktor Adı", 180},
                        {"SABLON_ACK", "Şablon Adı", 240},
                        {"HIZMETKOD", "Hiz.Kodu", 90},
                        {"HIZMETACK", "Hizmet Adı", 240},
                        {"HIZMETGRPACK", "Hizmet Grubu", 160},
                        {"REF", ""},
                        {"SEC", ""},
                        {"DOKTOR_REF", ""},
                        {"HIZMET_REF", ""},
                        {"ACK", ""},
                        {"DURUM", ""},
                        {"TIP", ""},
                        {"SIRA", ""},
                        {"HIZMETGRUP", ""}});
  ActionKayitKopyala->setVisible(true);
  ActionKayitKopyala->setEnabled(true);
  PanelFilter->show();
  resize(900, 560);
}

QString RadyolojiSablonSarti(const QVariant& HizmetRef, const QVariant& DoktorRef, TParams& Params)
{
  // A null key is bound as 0, since a comparison with a bound null matches no row. For the doctor,
  // 0 adds nothing to the doctorless templates the condition already accepts.
  Params.insert(QStringLiteral("SABLON_HIZMET"), HizmetRef.isNull() ? 0 : HizmetRef.toInt());
  Params.insert(QStringLiteral("SABLON_DOKTOR"), DoktorRef.isNull() ? 0 : DoktorRef.toInt());
  return kRadyolojiTipi +
         QStringLiteral("AND TBL_RADYOLOJI_SABLON.HIZMET_REF = :SABLON_HIZMET AND (TBL_RADYOLOJI_SABLON.DOKTOR_REF IS NULL "
                        "OR TBL_RADYOLOJI_SABLON.DOKTOR_REF = 0 OR TBL_RADYOLOJI_SABLON.DOKTOR_REF = :SABLON_DOKTOR)");
}

QString RadyolojiSablonLabSarti() { return kRadyolojiTipi; }

bool RadyolojiSablonSec(const QString& Sart, const TParams& Params, QByteArray& Ack, QWidget* Owner)
{
  TFormRadyolojiSablonG g(Owner);
  g.BaslangicSartlari = Sart;
  // The condition text holds only placeholders, so their values must be on the list's query before
  // the dialog runs.
  for (auto it = Params.constBegin(); it != Params.constEnd(); ++it)
    g.QueryG.SetParam(it.key(), it.value());
  if (g.CoolBar1)
    g.CoolBar1->hide();
  g.ActionKayitSec->setEnabled(true);
  g.ActionKayitSec->setVisible(true);
  g.setWindowState(Qt::WindowNoState);
  // The list opens on the owner's screen, or on the primary one without an owner. An available
  // area of 1920 x 1040 gives a window of 1536 x 832.
  if (QScreen* s = Owner && Owner->screen() ? Owner->screen() : QGuiApplication::primaryScreen()) {
    const QRect a = s->availableGeometry();
    g.resize(a.width() * 8 / 10, a.height() * 8 / 10);
    g.move(a.center() - QPoint(g.width() / 2, g.height() / 2));
  }
  // Ack is written only after an accepted dialog with a current row; on false the caller's bytes
  // stay as they were.
  if (g.exec() != 1 || !g.QueryG.Active() || g.QueryG.IsEmpty() || g.QueryG.RecNo() < 0)
    return false;
  Ack = g.QueryG.FieldByName(QStringLiteral("ACK")).AsBytes();
  return true;
}
