/*
 * Edits one price record of a service: the service itself, price type, date, amounts, tax rate and
 * department. Most boxes are bound to the row in QueryF, but the service's code and description
 * come from TBL_HIZMET, so HizmetGoster has to be called whenever HIZMET_REF changes. That happens
 * in FormShow for the opened row and in HizmetSec after a choice.
 */
#include "HizmetFiyatF.h"

#include "DM.h"
#include "KorFieldLink.h"
#include "KorPrompter.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"
#include "KorGirdi.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QToolButton>

TIBROVA_REGISTER_SCREEN(TFormHizmetFiyatF)

namespace {
const QString kHizmetSec = QStringLiteral("HizmetSec");
}

TFormHizmetFiyatF::TFormHizmetFiyatF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormHizmetFiyatF"));
  setWindowTitle(QStringLiteral("Hizmet Fiyatı"));
  // The cast is unchecked, so the object returned by Dm() has to be a TDM for Hizmet_Fiyat to be
  // reached.
  if (Dm())
    QueryEsitle(static_cast<TDM*>(Dm())->Hizmet_Fiyat);
  auto* form = new QFormLayout(GroupBox1);

  EditHizmetKod = new QLineEdit(GroupBox1);
  EditHizmetKod->setObjectName(QStringLiteral("EditHizmetKod"));
  EditHizmetKod->setReadOnly(true);
  form->addRow(QStringLiteral("Hizmet Kodu"), EditHizmetKod);
  KorAlanIsaretle(EditHizmetKod, QStringLiteral("HIZMET_REF"));  // a save without a service names this box
  EditHizmetAck = new QLineEdit(GroupBox1);
  EditHizmetAck->setObjectName(QStringLiteral("EditHizmetAck"));
  EditHizmetAck->setReadOnly(true);
  EditHizmetAck->setMinimumWidth(340);
  // Both show the chosen service and take nothing typed: they neither take the focus nor
  // look like boxes to type in; the ellipsis chooses the service.
  for (QLineEdit* e : {EditHizmetKod, EditHizmetAck}) {
    e->setFocusPolicy(Qt::NoFocus);
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    e->setPalette(pal);
  }
  BtnHizmetSec = UcNoktaSatiri(form, QStringLiteral("Hizmet"), EditHizmetAck, QStringLiteral("Hizmet seç"));
  BtnHizmetSec->setObjectName(QStringLiteral("BtnHizmetSec"));
  connect(BtnHizmetSec, &QToolButton::clicked, this, [this] { HizmetSec(); });

  EditFiyatTuru = TanimCombo(this, form, QStringLiteral("Fiyat Türü"), QStringLiteral("FIYAT_TURU"));
  auto* trh = KorTarihKutusuYeni(GroupBox1, QStringLiteral("DBDateEditTRH"));
  form->addRow(QStringLiteral("Tarih"), trh);
  QueryFSrc->Bind(trh, QStringLiteral("TRH"));
  TanimEdit(this, form, QStringLiteral("Kurum Fiyatı"), QStringLiteral("KURUM_FIYAT"));
  // Each of these three rows takes a price field and the KISI_FARK_ field with the same suffix;
  // the suffixes have to stay paired.
  TanimEditCift(this, form, QStringLiteral("Kişi Fiyatı (Çalışan)"), QStringLiteral("KISI_FIYAT_CALISAN"),
                QStringLiteral("KISI_FARK_CALISAN"));
  TanimEditCift(this, form, QStringLiteral("Kişi Fiyatı (Emekli)"), QStringLiteral("KISI_FIYAT_EMEKLI"),
                QStringLiteral("KISI_FARK_EMEKLI"));
  TanimEditCift(this, form, QStringLiteral("Kişi Fiyatı (SGK)"), QStringLiteral("KISI_FIYAT_SGK_PERSONELI"),
                QStringLiteral("KISI_FARK_SGK_PERSONELI"));
  TanimEdit(this, form, QStringLiteral("KDV Oranı"), QStringLiteral("KDV"));
  EditBolum = TanimCombo(this, form, QStringLiteral("Bölüm"), QStringLiteral("BOLUM_REF"));
}

// Empties both boxes before looking anything up, so a null or unknown key never leaves the
// previous service on display. The result tells whether the service was found; HizmetSec warns on
// false, FormShow does not.
bool TFormHizmetFiyatF::HizmetGoster(const QVariant& HizmetRef)
{
  EditHizmetKod->clear();
  EditHizmetAck->clear();
  if (!Dm() || HizmetRef.isNull())
    return false;
  QSqlQuery q = Dm()->AppConnection.Exec(QStringLiteral("select KOD, ACK from TBL_HIZMET where REF = ?"), {HizmetRef});
  const bool found = q.next();
  if (found) {
    EditHizmetKod->setText(q.value(0).toString());
    EditHizmetAck->setText(q.value(1).toString());
  }
  // Releases the result set as soon as both texts are copied; found was saved beforehand for the
  // return.
  q.finish();
  return found;
}

void TFormHizmetFiyatF::HizmetSec()
{
  const TDataSetState st = QueryF.State();
  // The choice writes into the row, so it needs an insert or edit already under way; in other
  // states the click does nothing.
  if (!QueryF.Active() || (st != TDataSetState::dsInsert && st != TDataSetState::dsEdit) || !TPickerRegistry::Has(kHizmetSec))
    return;
  QVariant value = QueryF.FieldByName(QStringLiteral("HIZMET_REF")).Value();
  if (TPickerRegistry::Pick(kHizmetSec, value, 0) != 1)
    return;
  const QVariantList row = value.toList();
  // A picked row carries the key as its first value; a bare key makes toList return an empty list
  // and is used directly.
  const QVariant ref = row.isEmpty() ? value : row.first();
  QueryF.FieldByName(QStringLiteral("HIZMET_REF")).SetValue(ref);
  if (!HizmetGoster(ref))
    Prompter().Warning(QStringLiteral("Hizmet kodu bulunamadı!"));
}

void TFormHizmetFiyatF::FormShow()
{
  if (Dm()) {
    TabloyaGoreDoldur(*Dm(), EditFiyatTuru, QStringLiteral("TBL_FIYAT_TURU"), QStringLiteral("REF"),
                      QStringLiteral("ADI"), QString(), QStringLiteral("REF"), false);
    TabloyaGoreDoldur(*Dm(), EditBolum, QStringLiteral("TBL_BOLUM"), QStringLiteral("REF"), QStringLiteral("ACK"),
                      QString(), QStringLiteral("ACK"), true);
  }
  // A new row, a copy too, takes a fresh key when it is saved.
  if (QueryF.Active() && QueryF.State() == TDataSetState::dsInsert) {
    // A copied row still holds the key of its source; clearing it keeps the two apart. REF is the
    // fallback when KeyFieldName is empty, and a read-only key is left alone.
    TKorField key = QueryF.FieldByName(KeyFieldName.isEmpty() ? QStringLiteral("REF") : KeyFieldName);
    if (!key.ReadOnly())
      key.SetValue(QVariant());
  }
  // Comes after the lists are filled and the key is cleared, so the bound boxes show the row as it
  // now stands.
  QueryFSrc->Refresh();
  TFormQueryF::FormShow();
  const bool usable = TPickerRegistry::Has(kHizmetSec);
  BtnHizmetSec->setEnabled(usable);
  // With no open table or no row a null is passed, which makes HizmetGoster just empty the two
  // boxes.
  HizmetGoster(QueryF.Active() && !QueryF.IsEmpty() ? QueryF.FieldByName(QStringLiteral("HIZMET_REF")).Value() : QVariant());
}
