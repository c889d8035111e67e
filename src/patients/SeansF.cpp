/*
 * Edits one session row of the appointment table: patient, date, time, group codes, type and
 * state. If the form was opened for one patient (KimlikRef above 0), FormShow fixes that patient;
 * otherwise the picker button supplies one, and both ways write the key to KIMLIK_REF and the name
 * to ADI. On saving, the separate SAAT text is checked and merged into TRH, and the end TRH_BITIS
 * is then worked out from TRH. That order matters, since the end is counted from the merged start.
 * The base class does the actual save.
 */
#include "SeansF.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorFillers.h"
#include "KorPrompter.h"
#include "RandevuListeleri.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"
#include "KorGirdi.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TIBROVA_REGISTER_SCREEN(TFormSeansF)

namespace {
const QString kSeansFKimlikSec = QStringLiteral("KimlikSec");
}

TFormSeansF::TFormSeansF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormSeansF"));
  setWindowTitle(QStringLiteral("Seans Ayrıntısı"));
  TDM* dm = static_cast<TDM*>(Dm());
  if (dm)
    QueryEsitle(dm->Randevu);
  auto* form = new QFormLayout(GroupBox1);
  EditKimlikRef = new QLineEdit(GroupBox1);
  EditKimlikRef->setObjectName(QStringLiteral("EditKimlikRef"));
  EditKimlikRef->setMinimumWidth(300);
  // The box shows the name in ADI, not the key; KIMLIK_REF has no box of its own here and is set
  // in code together with the name.
  QueryFSrc->Bind(EditKimlikRef, QStringLiteral("ADI"));
  BtnKimlikRef = UcNoktaSatiri(form, QStringLiteral("Sicil No"), EditKimlikRef, QStringLiteral("Hasta seç"));
  BtnKimlikRef->setObjectName(QStringLiteral("BtnKimlikRef"));
  connect(BtnKimlikRef, &QToolButton::clicked, this, [this] { EditKimlikRefPropertiesButtonClick(); });
  EditTRH = KorTarihKutusuYeni(GroupBox1, QStringLiteral("EditTRH"));
  QueryFSrc->Bind(EditTRH, QStringLiteral("TRH"));
  EditSAAT = new QLineEdit(GroupBox1);
  EditSAAT->setObjectName(QStringLiteral("EditSAAT"));
  KorSaatMetniKutusu(EditSAAT, QStringLiteral("Saat"));
  QueryFSrc->Bind(EditSAAT, QStringLiteral("SAAT"));
  auto* tarih = new QHBoxLayout;
  tarih->addWidget(EditTRH);
  tarih->addWidget(EditSAAT);
  tarih->addStretch(1);
  form->addRow(QStringLiteral("Tarih / Saat"), tarih);
  EditACK = new QLineEdit(GroupBox1);
  EditACK->setObjectName(QStringLiteral("EditACK"));
  QueryFSrc->Bind(EditACK, QStringLiteral("ACK"));
  form->addRow(QStringLiteral("Açıklama"), EditACK);
  // The boxes count from 0 but the columns from 1: EditGrupKodu[0] is bound to GRUP_KODU1 and
  // EditGrupKodu[4] to GRUP_KODU5.
  for (int i = 0; i < 5; ++i) {
    EditGrupKodu[i] = new QLineEdit(GroupBox1);
    EditGrupKodu[i]->setObjectName(QStringLiteral("EditGrupKodu%1").arg(i + 1));
    QueryFSrc->Bind(EditGrupKodu[i], QStringLiteral("GRUP_KODU%1").arg(i + 1));
    form->addRow(QStringLiteral("Grup Kodu %1").arg(i + 1), EditGrupKodu[i]);
  }
  EditTIP = new QComboBox(GroupBox1);
  EditTIP->setObjectName(QStringLiteral("EditTIP"));
  cxComboyaYukle(EditTIP, IslemTurleri());
  QueryFSrc->Bind(EditTIP, QStringLiteral("TIP"));
  form->addRow(QStringLiteral("İşlem Türü"), EditTIP);
  EditDURUM = new QComboBox(GroupBox1);
  EditDURUM->setObjectName(QStringLiteral("EditDURUM"));
  // The states are read from TBL_SABITLER (TIP 102), while the types above come from the fixed
  // list in code, so a change to RandevuDurumlari does not reach this box.
  if (dm)
    TabloyaGoreDoldur(*dm, EditDURUM, QStringLiteral("TBL_SABITLER"), QStringLiteral("DEGER_INT"), QStringLiteral("ACK"),
                      QStringLiteral("TIP = 102"), QStringLiteral("SIRA"), false);
  QueryFSrc->Bind(EditDURUM, QStringLiteral("DURUM"));
  form->addRow(QStringLiteral("Kayıt Durumu"), EditDURUM);
}

void TFormSeansF::FormShow()
{
  TFormQueryF::FormShow();
  // The button needs both a free choice of patient and a registered picker; without the latter a
  // click could do nothing.
  BtnKimlikRef->setEnabled(KimlikRef <= 0 && TPickerRegistry::Has(kSeansFKimlikSec));
  // Opened for one patient, the patient stays (a bound box's read-only mark follows its
  // field, so the box is switched off instead).
  EditKimlikRef->setEnabled(KimlikRef <= 0);
  EditKimlikRef->setStyleSheet(KimlikRef > 0 ? QStringLiteral("QLineEdit { background: aqua; color: black; }") : QString());
  if (!QueryF.Active())
    return;
  for (auto [f, c] : {std::pair{"ACK", "Açıklama"}, {"SAAT", "Saat"}, {"ADI", "Sicil No"}, {"GRUP_KODU1", "Grup Kodu 1"}, {"GRUP_KODU2", "Grup Kodu 2"}, {"GRUP_KODU3", "Grup Kodu 3"}, {"GRUP_KODU4", "Grup Kodu 4"}, {"GRUP_KODU5", "Grup Kodu 5"}})
    QueryF.FieldByName(QLatin1String(f)).SetDisplayLabel(QString::fromUtf8(c));
  // Only a new row gets defaults. A TIP already set is kept, but the patient the form was opened
  // for replaces whatever the row holds.
  if (QueryF.State() == TDataSetState::dsInsert) {
    if (QueryF.FieldByName(QStringLiteral("TIP")).IsNull())
      QueryF.FieldByName(QStringLiteral("TIP")).SetValue(1);  // a session, not an examination
    if (KimlikRef > 0) {
      QueryF.FieldByName(QStringLiteral("KIMLIK_REF")).SetValue(KimlikRef);
      // The name is cut to 50 characters here and after picking; keep the two places alike.
      QueryF.FieldByName(QStringLiteral("ADI")).SetValue(KimlikAdi.left(50));
    }
  }
}

// Does nothing unless the row is being inserted or edited, the patient is not fixed and a picker
// exists.
void TFormSeansF::EditKimlikRefPropertiesButtonClick()
{
  const TDataSetState st = QueryF.State();
  if (!QueryF.Active() || (st != TDataSetState::dsInsert && st != TDataSetState::dsEdit) || KimlikRef > 0 ||
      !TPickerRegistry::Has(kSeansFKimlikSec))
    return;
  // The picker gets the present key in v and hands the chosen row back in the same variable, the
  // key first and the name second. A result other than 1 leaves the patient as it was.
  QVariant v = QueryF.FieldByName(QStringLiteral("KIMLIK_REF")).Value();
  if (TPickerRegistry::Pick(kSeansFKimlikSec, v) != 1)
    return;
  const QVariantList row = v.toList();
  QueryF.FieldByName(QStringLiteral("KIMLIK_REF")).SetValue(row.value(0));
  QueryF.FieldByName(QStringLiteral("ADI")).SetValue(row.value(1).toString().left(50));
}

// Prepares the time fields while the row is being inserted or edited, then leaves the save to the
// base class. An unreadable time shows its message and returns false before anything is saved.
bool TFormSeansF::ActionKaydetExecute()
{
  const TDataSetState st = QueryF.State();
  if (QueryF.Active() && (st == TDataSetState::dsInsert || st == TDataSetState::dsEdit)) {
    BtnKaydet->setFocus();
    try {
      QueryFSrc->StoreEdits();
      const QString saat = QueryF.FieldByName(QStringLiteral("SAAT")).AsString();
      // An empty time is allowed: SAAT stays empty and TRH keeps the time part it has.
      if (!saat.trimmed().isEmpty()) {
        const QTime t = SaatOku(saat, QStringLiteral("Saat"));
        // The time is stored in one form, so "9:05" becomes "09:05" and sorts correctly as text.
        QueryF.FieldByName(QStringLiteral("SAAT")).SetValue(t.toString(QStringLiteral("HH:mm")));
        const QDateTime trh = QueryF.FieldByName(QStringLiteral("TRH")).AsDateTime();
        // TRH takes its day from the date box and its time from SAAT: 3 May with "14:30" becomes 3
        // May 14:30. Without this the two columns could tell different times.
        if (trh.isValid())
          QueryF.FieldByName(QStringLiteral("TRH")).SetValue(QDateTime(trh.date(), t));
      }
      // A session ends: it keeps its length when moved, and a new one (or one stored without
      // an end) lasts one appointment period, so the appointment book shows its finish.
      TKorField bas = QueryF.FieldByName(QStringLiteral("TRH")), bit = QueryF.FieldByName(QStringLiteral("TRH_BITIS"));
      const QDateTime yeni = bas.AsDateTime();
      if (yeni.isValid()) {
        // The old values are the start and end before this edit; the present TRH may already have
        // been moved, so it cannot give the earlier length.
        const QVariant eskiBas = bas.OldValue(), eskiBit = bit.OldValue();
        // The period is in minutes and the length in seconds: 15 gives 900. A period of 0 or less
        // counts as one minute, so the end still falls after the start.
        qint64 sure = 60LL * std::max(1, CurrentParam.RandevuPeriyodu);
        // A row stored as 10:00 to 10:45 and moved to 14:00 keeps its 2700 seconds and ends at
        // 14:45. Where the old pair is missing or not in order, an end already set after the new
        // start is kept as it is: 10:00 with 10:30 gives 1800 seconds and 10:30 again. Otherwise
        // the period applies.
        if (!eskiBas.isNull() && !eskiBit.isNull() && eskiBit.toDateTime() > eskiBas.toDateTime())
          sure = eskiBas.toDateTime().secsTo(eskiBit.toDateTime());
        else if (!bit.IsNull() && bit.AsDateTime() > yeni)
          sure = yeni.secsTo(bit.AsDateTime());
        bit.SetValue(yeni.addSecs(sure));
      }
    } catch (const EKorError& e) {
      Prompter().Error(KorUserMessage(e));
      return false;
    }
  }
  return TFormQueryF::ActionKaydetExecute();
}
