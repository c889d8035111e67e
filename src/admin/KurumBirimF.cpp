/*
 * Edits one unit row. The constructor lays out the boxes and binds them to QueryF's columns
 * through QueryFSrc; FormShow then fills the lookup combos and has the boxes take the row's
 * values. The web password travels outside that binding: FormShow puts its readable text in the
 * box, typing raises m_sifreDegisti, and ActionKaydetExecute writes the column only when that flag
 * is up, before the base class saves the row. FormShow and KodVer also set fields directly and
 * then call Refresh, so that the bound boxes follow.
 */
#include "KurumBirimF.h"

#include "DM.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorPrompter.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "TanimAlanlari.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TIBROVA_REGISTER_SCREEN(TFormKurumBirimF)

namespace {
const QString kAltKurumListesi = QStringLiteral("TFormKurum_AltG");
const TSeamChild<QAction> kAltKurumSec{"TFormKurumBirimF", "TFormKurum_AltG", "ActionKayitSec"};
}

TFormKurumBirimF::TFormKurumBirimF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormKurumBirimF"));
  setWindowTitle(QStringLiteral("Birim Bilgisi"));
  // Without a data module the form is built all the same; LookuplariOku, KodVer and the default of
  // a new row test Dm() again before they use it.
  if (Dm())
    QueryEsitle(static_cast<TDM*>(Dm())->Kurum_Brm);
  auto* form = new QFormLayout(GroupBox1);

  EditAltKurum = new QComboBox(GroupBox1);
  EditAltKurum->setObjectName(QStringLiteral("cxDBImageComboBoxALT_KURUM_REF"));
  QueryFSrc->Bind(EditAltKurum, QStringLiteral("ALT_KURUM_REF"));
  BtnAltKurum = UcNoktaSatiri(form, QStringLiteral("Alt Kurum"), EditAltKurum, QStringLiteral("Kurum birim bilgileri"));
  BtnAltKurum->setObjectName(QStringLiteral("BtnAltKurum"));
  // The list is created by its registered name, so the button is live only in a program that has
  // that screen.
  BtnAltKurum->setEnabled(TScreenRegistry::Has(kAltKurumListesi));
  connect(BtnAltKurum, &QToolButton::clicked, this, [this] { AltKurumListesi(); });
  EditKurum = TanimCombo(this, form, QStringLiteral("Kurum"), QStringLiteral("KURUM_REF"));
  EditSayman = TanimCombo(this, form, QStringLiteral("Saymanlık"), QStringLiteral("SAYMAN_REF"));
  // Disabled: these two combos are filled so that the stored keys read as names, not for choosing
  // here.
  EditKurum->setEnabled(false);
  EditSayman->setEnabled(false);
  EditTur = TanimCombo(this, form, QStringLiteral("Okul Türü "), QStringLiteral("TUR"));

  EditKod = new QLineEdit(GroupBox1);
  EditKod->setObjectName(QStringLiteral("DBEditKOD"));
  QueryFSrc->Bind(EditKod, QStringLiteral("KOD"));
  BtnKodVer = UcNoktaSatiri(form, QStringLiteral("Birim Kodu"), EditKod, QStringLiteral("Numara ver"));
  BtnKodVer->setObjectName(QStringLiteral("BtnKodVer"));
  connect(BtnKodVer, &QToolButton::clicked, this, [this] { KodVer(); });
  TanimEdit(this, form, QStringLiteral("Birim Adı"), QStringLiteral("ACK"))->setMinimumWidth(380);
  TanimEditCift(this, form, QStringLiteral("Adres"), QStringLiteral("ADRES1"), QStringLiteral("ADRES2"));
  TanimEditCift(this, form, QStringLiteral("İlçe / Şehir"), QStringLiteral("ILCE"), QStringLiteral("SEHIR"));
  TanimEditCift(this, form, QStringLiteral("Telefon 1 / 2"), QStringLiteral("TEL1"), QStringLiteral("TEL2"));
  TanimEdit(this, form, QStringLiteral("Faks"), QStringLiteral("FAX"));
  TanimEdit(this, form, QStringLiteral("Yetkili Adı"), QStringLiteral("YETKILI"));
  TanimEdit(this, form, QStringLiteral("Ekonomik Kod"), QStringLiteral("EKONOMIK"));
  TanimEdit(this, form, QStringLiteral("Ayrıntı Kodu"), QStringLiteral("AYRINTI"));
  TanimEditCift(this, form, QStringLiteral("Ek 1 / Ek 2"), QStringLiteral("EK1"), QStringLiteral("EK2"));
  TanimEdit(this, form, QStringLiteral("E-Posta"), QStringLiteral("EPOSTA"));
  TanimEditCift(this, form, QStringLiteral("VD / VN"), QStringLiteral("VD"), QStringLiteral("VN"));
  TanimEdit(this, form, QStringLiteral("Özel Kod 1"), QStringLiteral("OZELKOD1"));
  TanimEdit(this, form, QStringLiteral("Özel Kod 2"), QStringLiteral("OZELKOD2"));
  TanimEdit(this, form, QStringLiteral("Özel Kod 3"), QStringLiteral("OZELKOD3"));
  // Not bound: the column holds the cipher text, the box only what the user reads and types.
  EditWebSifre = new QLineEdit(GroupBox1);
  EditWebSifre->setObjectName(QStringLiteral("EditWebSifre"));
  EditWebSifre->setEchoMode(QLineEdit::Password);
  // textEdited comes only from the user's typing, not from setText, so filling the box in FormShow
  // does not count as a change.
  connect(EditWebSifre, &QLineEdit::textEdited, this, [this] { m_sifreDegisti = true; });
  form->addRow(QStringLiteral("Web Şifresi"), EditWebSifre);
  EditFiyatTuru = TanimCombo(this, form, QStringLiteral("Uygulanacak Fiyat"), QStringLiteral("FIYAT_TURU"));
}

// Gives each combo its items, with REF as the value. Both callers run QueryFSrc->Refresh
// afterwards, because refilled combos have to be set to the row's values again.
void TFormKurumBirimF::LookuplariOku()
{
  if (!Dm())
    return;
  TKorDM& dm = *Dm();
  const QString ref = QStringLiteral("REF");
  const QString ack = QStringLiteral("ACK");
  TabloyaGoreDoldur(dm, EditAltKurum, QStringLiteral("TBL_KURUM_ALT"), ref, ack, QString(), ack, true);
  TabloyaGoreDoldur(dm, EditKurum, QStringLiteral("TBL_KURUM"), ref, ack, QString(), ack, true);
  TabloyaGoreDoldur(dm, EditSayman, QStringLiteral("TBL_SAYMANLIK"), ref, ack, QString(), ack, true);
  TabloyaGoreDoldur(dm, EditTur, QStringLiteral("TBL_KURUM_BRM_TUR"), ref, ack, QString(), ack, true);
  TabloyaGoreDoldur(dm, EditFiyatTuru, QStringLiteral("TBL_FIYAT_TURU"), ref, QStringLiteral("ADI"), QString(), ref, true);
}

void TFormKurumBirimF::FormShow()
{
  LookuplariOku();
  // Flag and box start afresh at each show; otherwise a password typed for one unit and not saved
  // could be written into the next.
  m_sifreDegisti = false;
  EditWebSifre->clear();
  if (QueryF.Active() && !QueryF.IsEmpty()) {
    EditWebSifre->setText(SifreKutusuMetni(QueryF.FieldByName(QStringLiteral("WEB_SIFRE")).AsString()));
    if (QueryF.State() == TDataSetState::dsInsert && Dm()) {
      // An aggregate gives one row whatever the table holds. A single sub-institution with REF 7
      // gives 7; with none or several the case has no branch and gives null, so the user has to
      // choose.
      const QVariant only = Dm()->AppConnection.Scalar(
          QStringLiteral("select case when count(*) = 1 then min(REF) end from TBL_KURUM_ALT"));
      QueryF.FieldByName(QStringLiteral("ALT_KURUM_REF")).SetValue(only);
    }
  }
  QueryFSrc->Refresh();
  TFormQueryF::FormShow();
  EditKod->setFocus();
}

void TFormKurumBirimF::KodVer()
{
  // Outside insert and edit a click does nothing, since the row cannot take a value then.
  const TDataSetState st = QueryF.State();
  if (!QueryF.Active() || (st != TDataSetState::dsInsert && st != TDataSetState::dsEdit) || !Dm())
    return;
  TKorField ref = QueryF.FieldByName(QStringLiteral("REF"));
  // The code is made from the key, so a new row needs one first. A key already there is kept, and
  // a second click gives the same code.
  if (st == TDataSetState::dsInsert && ref.IsNull())
    ref.SetValue(Dm()->GetREF(QStringLiteral("TBL_KURUM_BRM")));
  // REF 42 gives 000042. Six is the least width, so 1234567 stays whole with seven digits.
  QueryF.FieldByName(QStringLiteral("KOD")).SetValue(QStringLiteral("%1").arg(ref.AsInteger(), 6, 10, QLatin1Char('0')));
  QueryFSrc->Refresh();
}

void TFormKurumBirimF::AltKurumListesi()
{
  // The list lives for this call only: the pointer deletes it on return, also when it turns out to
  // be no dialog and is not shown.
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(kAltKurumListesi, nullptr));
  auto* d = qobject_cast<QDialog*>(w.get());
  if (!d)
    return;
  kAltKurumSec.Find(d)->setVisible(true);
  d->exec();
  // The list may have added a sub-institution; the row chosen there is not taken.
  LookuplariOku();
  QueryFSrc->Refresh();
}

bool TFormKurumBirimF::ActionKaydetExecute()
{
  const TDataSetState st = QueryF.State();
  // An untouched password is passed over, so saving another field keeps the stored text as it is.
  if (m_sifreDegisti && (st == TDataSetState::dsInsert || st == TDataSetState::dsEdit)) {
    const QString typed = EditWebSifre->text();
    try {
      QueryF.FieldByName(QStringLiteral("WEB_SIFRE")).SetValue(SaklanacakSifre(typed));
    } catch (const EKorError& e) {
      // The save stops here with the row still being edited, so the user can try again.
      Prompter().Error(KorUserMessage(e));
      return false;
    }
  }
  const bool saved = TFormQueryF::ActionKaydetExecute();
  // After a refused save the flag stays up, and the next attempt writes the password again.
  if (saved)
    m_sifreDegisti = false;
  return saved;
}
