/*
 * Edits one row of TBL_ILAC_TANIM, with inputs in two columns bound to their fields through
 * QueryFSrc. The kinds offered in EditIlacTuru depend on the type in EditTip, so TurleriOku runs
 * at construction, on show and on each change of type. LookupOku fills the group and firm boxes
 * and runs again after a group is picked. A save first moves typed text into the row, then refuses
 * a code that another row has, and then goes on to the base form.
 */
#include "IlacTanimF.h"

#include "DM.h"
#include "IlacListeleri.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorFillers.h"
#include "KorPrompter.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TIBROVA_REGISTER_SCREEN(TFormIlacTanimF)

namespace {
const QString kTip = QStringLiteral("TIP");

// Tells whether fields can be written now. Active comes first, so the state of a closed dataset is
// not asked for.
bool Duzenleniyor(const TKorDataSet& d)
{
  return d.Active() && (d.State() == TDataSetState::dsInsert || d.State() == TDataSetState::dsEdit);
}
}  // namespace

TFormIlacTanimF::TFormIlacTanimF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormIlacTanimF"));
  setWindowTitle(QStringLiteral("İlaç Tanımlama ve Fiyatı"));
  TabloyaBagla(QStringLiteral("TBL_ILAC_TANIM"), &TDM::Ilac_Tanim);

  // Two columns: identity and SGK settings on the left, price and stock on the right.
  auto* grid = new QGridLayout(GroupBox1);
  auto* sol = new QFormLayout;
  auto* sag = new QFormLayout;
  grid->addLayout(sol, 0, 0);
  grid->addLayout(sag, 0, 1);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);

  EditGrupKodu = new QComboBox(GroupBox1);
  EditGrupKodu->setObjectName(QStringLiteral("cxDBImageComboBoxGRUP_KODU"));
  ButtonGrupSec = UcNoktaSatiri(sol, QStringLiteral("Grup Adı"), EditGrupKodu, QStringLiteral("İlaç grubunu seç"));
  ButtonGrupSec->setObjectName(QStringLiteral("ButtonGrupSec"));
  // Where no such picker is registered the button is greyed out; the group can still be chosen in
  // the box itself.
  ButtonGrupSec->setEnabled(TPickerRegistry::Has(QStringLiteral("IlacGrupSec")));
  connect(ButtonGrupSec, &QToolButton::clicked, this, [this] { GrupSec(); });
  QueryFSrc->Bind(EditGrupKodu, QStringLiteral("GRUP_KODU"));

  EditTip = TanimCombo(this, sol, QStringLiteral("İlaç / Malzeme"), kTip);
  // Filled before the first TurleriOku below, which reads the chosen type from this box.
  KodKutusuDoldur(EditTip, SabitListe(SabitTurIlacTanimTip), {}, false);
  EditIlacTuru = TanimCombo(this, sol, QStringLiteral("Türü"), QStringLiteral("ILAC_TURU"));
  EditKod = TanimEdit(this, sol, QStringLiteral("Kod"), QStringLiteral("KOD"));
  EditKod->setMaxLength(20);
  TanimEdit(this, sol, QStringLiteral("SGK Kodu"), QStringLiteral("SGK_ILAC_KODU"));
  EditBarkod = TanimEdit(this, sol, QStringLiteral("Barkodu"), QStringLiteral("BARKOD"));
  EditBarkod->setMaxLength(15);
  EditAdi = TanimEdit(this, sol, QStringLiteral("İlaç/Malzeme Adı"), QStringLiteral("ADI"));
  EditAdi->setMaxLength(200);
  EditAdi->setMinimumWidth(360);
  TanimEdit(this, sol, QStringLiteral("Etken Madde"), QStringLiteral("ETKEN_MADDE"))->setMaxLength(50);
  TanimEdit(this, sol, QStringLiteral("Ambalaj Miktarı"), QStringLiteral("AMBALAJ_MIKTARI"));
  TanimEdit(this, sol, QStringLiteral("Kullanım Doz"), QStringLiteral("TEK_DOZ_MIKTARI"));
  QComboBox* geri = TanimCombo(this, sol, QStringLiteral("Geri Ödeme Kaps."), QStringLiteral("GERI_ODEME"));
  KodKutusuDoldur(geri, IlacGeriOdeme().Satirlar, IlacGeriOdeme().Degerler, true);
  QComboBox* aktif = TanimCombo(this, sol, QStringLiteral("SGK Aktif"), QStringLiteral("SGK_AKTIF"));
  KodKutusuDoldur(aktif, IlacSgkAktif().Satirlar, IlacSgkAktif().Degerler, true);

  QComboBox* kullanim = TanimCombo(this, sag, QStringLiteral("Kullanım Şekli"), QStringLiteral("KULLANIM_SEKLI"));
  KodKutusuDoldur(kullanim, IlacKullanimSekilleri().Satirlar, IlacKullanimSekilleri().Degerler, true);
  TanimEdit(this, sag, QStringLiteral("X"), QStringLiteral("GUNDE_KAC_DEFA"))->setMaximumWidth(80);
  QComboBox* recete = TanimCombo(this, sag, QStringLiteral("Reçete Türü"), QStringLiteral("RECETE_TURU"));
  KodKutusuDoldur(recete, IlacReceteTurleri().Satirlar, IlacReceteTurleri().Degerler, true);
  TanimEditCift(this, sag, QStringLiteral("Özel Kod 1 / 2"), QStringLiteral("OZEL_KOD1"), QStringLiteral("OZEL_KOD2"));
  TanimEdit(this, sag, QStringLiteral("Satış Fiyatı"), QStringLiteral("SATIS_FIYATI"));
  EditUretici = TanimCombo(this, sag, QStringLiteral("Üretici Firma"), QStringLiteral("URETICI"));
  EditSatici = TanimCombo(this, sag, QStringLiteral("Satıcı Firma"), QStringLiteral("SATICI"));
  TanimEdit(this, sag, QStringLiteral("Asgari Stok"), QStringLiteral("MINIMUM_STOK"));

  LookupOku();
  TurleriOku();
  // Connected after the boxes are filled, so filling EditTip does not call TurleriOku; the first
  // call is made by hand on the line before.
  connect(EditTip, &QComboBox::currentIndexChanged, this, [this] { TurleriOku(); });
}

// The row may have been opened after the constructor ran, so its type is looked at once more. When
// the type calls for the kinds already loaded, this costs no query.
void TFormIlacTanimF::FormShow()
{
  TFormQueryF::FormShow();
  TurleriOku();
}

TFormIlacTanimF::~TFormIlacTanimF() = default;

// Refills the three boxes from their tables. Refilling disturbs what they show, so with an open
// row the values are put back from its fields at the end.
void TFormIlacTanimF::LookupOku()
{
  if (!Dm())
    return;
  TabloyaGoreDoldur(*Dm(), EditGrupKodu, QStringLiteral("TBL_ILAC_GRUP_TANIM"), QStringLiteral("KOD"),
                    QStringLiteral("ACK"), QString(), QStringLiteral("ACK"), true);
  TabloyaGoreDoldur(*Dm(), EditUretici, QStringLiteral("TBL_URETICI_FIRMA_TANIM"), QStringLiteral("KOD"),
                    QStringLiteral("ACK"), QString(), QStringLiteral("ACK"), true);
  TabloyaGoreDoldur(*Dm(), EditSatici, QStringLiteral("TBL_SATICI_FIRMA_TANIM"), QStringLiteral("KOD"),
                    QStringLiteral("ACK"), QString(), QStringLiteral("ACK"), true);
  if (QueryF.Active())
    QueryFSrc->Refresh();
}

void TFormIlacTanimF::TurleriOku()
{
  if (!Dm())
    return;
  // The box shows the type being chosen before the row takes it.
  const int tip = EditTip->currentData(KorValueRole).toInt();
  // Only type 1 gets the list 214. An empty or unreadable value becomes 0 through toInt and gets
  // 213, the drug kinds.
  const int sabit = tip == 1 ? 214 : 213;
  // The property on the box remembers which list it holds. Before the first fill it reads as 0,
  // which is neither 213 nor 214, so the first call loads the list. It is set before the refill
  // and the Refresh below, so a further call they might set off through EditTip returns here.
  if (EditIlacTuru->property("SabitTip").toInt() == sabit)
    return;
  EditIlacTuru->setProperty("SabitTip", sabit);
  TabloyaGoreDoldur(*Dm(), EditIlacTuru, QStringLiteral("TBL_SABITLER"), QStringLiteral("DEGER_INT"),
                    QStringLiteral("ACK"), QStringLiteral("TIP = ") + QString::number(sabit), QStringLiteral("SIRA"),
                    false);
  if (QueryF.Active())
    QueryFSrc->Refresh();
}

// Lets the user pick a group and writes its code into the row. v carries the current group in and
// the choice out; a result other than 1 leaves everything as it was.
void TFormIlacTanimF::GrupSec()
{
  QVariant v = QueryF.Active() ? QueryF.FieldByName(QStringLiteral("GRUP_KODU")).Value() : QVariant();
  if (TPickerRegistry::Pick(QStringLiteral("IlacGrupSec"), v) != 1)
    return;
  const QVariantList secilen = v.toList();
  // Reloaded before the choice is checked, so a group added while the picker was open is offered
  // in the box even if nothing can be stored. It also has to precede the Refresh below, which can
  // show a new code only if the box has it.
  LookupOku();
  if (secilen.size() < 2 || !QueryF.Active())
    return;
  // A row that is merely being viewed has to be put into edit state before its field can be
  // written.
  if (!Duzenleniyor(QueryF))
    QueryF.Edit();
  QueryF.FieldByName(QStringLiteral("GRUP_KODU")).SetAsString(secilen.at(1).toString());
  QueryFSrc->Refresh();
}

bool TFormIlacTanimF::ActionKaydetExecute()
{
  // The editor being left stores what was typed before the row is checked.
  BtnKaydet->setFocus();
  try {
    // A text that its field cannot take raises an error here. It is shown and false is returned,
    // so the row stays open for correction and nothing is saved.
    QueryFSrc->StoreEdits();  // what was typed, before the row is checked
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return false;
  }
  if (Duzenleniyor(QueryF)) {
    const QString kod = QueryF.FieldByName(QStringLiteral("KOD")).AsString().trimmed();
    if (!kod.isEmpty() && Dm()) {
      // The row's own key goes along so that an existing row is not taken as a duplicate of
      // itself. An empty code is not checked, so several rows may lack one.
      if (BaskaSatirdaVar(*Dm(), TableName, QStringLiteral("KOD"), kod, QueryF.FieldByName(KeyFieldName).Value())) {
        Prompter().Warning(QStringLiteral("Bu ilaç/malzeme kodu kullanılmış!"));
        EditKod->setFocus();
        return false;
      }
    }
    // An empty reimbursement field is stored as "H" ("Hayır"), so a saved row says either yes or
    // no.
    if (QueryF.FieldByName(QStringLiteral("GERI_ODEME")).AsString().isEmpty())
      QueryF.FieldByName(QStringLiteral("GERI_ODEME")).SetAsString(QStringLiteral("H"));
  }
  return TFormQueryF::ActionKaydetExecute();
}
