/*
 * Lists the units with the names of their related records and searches them by one text.
 * ActionBulExecute puts the condition in EkSartlar and its value in QueryG's parameters, then
 * calls KapatAc, which adds the row limit to the order for the length of one base class call.
 * ActionTemizleExecute closes the list and empties the box. The constructor also makes the edit
 * form and takes adding and deleting away from users who are not managers.
 */
#include "KurumBirimG.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "KurumBirimF.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TIBROVA_REGISTER_SCREEN(TFormKurumBirimG)

TFormKurumBirimG::TFormKurumBirimG(QWidget* parent) : TFormQueryG(parent)
{
  setObjectName(QStringLiteral("FormKurumBirimG"));
  setWindowTitle(QStringLiteral("Kuruma Bağlı Birimler"));
  // The web password is no column of the list.
  QueryG.SQL = QStringLiteral(
      "select TBL_KURUM_BRM.REF, TBL_KURUM_BRM.KOD, TBL_KURUM_ALT.ACK AS KURUM_ALT_ACK, TBL_KURUM_BRM.ACK, "
      "TBL_KURUM_BRM_TUR.ACK AS TUR_ACK, TBL_KURUM_BRM.ILCE, TBL_KURUM_BRM.SEHIR, TBL_FIYAT_TURU.ADI AS FIYAT_TURU_ADI, "
      "TBL_KURUM_BRM.TUR, TBL_KURUM_BRM.FIYAT_TURU, TBL_KURUM_BRM.ALT_KURUM_REF, TBL_KURUM_BRM.KURUM_REF, "
      "TBL_KURUM_BRM.SAYMAN_REF, TBL_KURUM.ACK AS KURUM_ACK, TBL_SAYMANLIK.ACK AS SAYMANLIK_ACK, "
      "TBL_KURUM_ALT.KOD AS KURUM_ALT_KOD, TBL_KURUM_BRM.ADRES1, TBL_KURUM_BRM.ADRES2, TBL_KURUM_BRM.VD, "
      "TBL_KURUM_BRM.VN, TBL_KURUM_BRM.TEL1, TBL_KURUM_BRM.TEL2, TBL_KURUM_BRM.FAX, TBL_KURUM_BRM.YETKILI, "
      "TBL_KURUM_BRM.EPOSTA, TBL_KURUM_BRM.EKONOMIK, TBL_KURUM_BRM.AYRINTI "
      "from TBL_KURUM_BRM "
      "left outer join TBL_KURUM on TBL_KURUM.REF = TBL_KURUM_BRM.KURUM_REF "
      "left outer join TBL_SAYMANLIK on TBL_SAYMANLIK.REF = TBL_KURUM.SAYMANLIK_REF "
      "left outer join TBL_KURUM_ALT on TBL_KURUM_ALT.REF = TBL_KURUM_BRM.ALT_KURUM_REF "
      "left outer join TBL_KURUM_BRM_TUR on TBL_KURUM_BRM_TUR.REF = TBL_KURUM_BRM.TUR "
      "left outer join TBL_FIYAT_TURU on TBL_FIYAT_TURU.REF = TBL_KURUM_BRM.FIYAT_TURU");
  TableName = QStringLiteral("TBL_KURUM_BRM");
  Siralama = QStringLiteral("TBL_KURUM_BRM.REF");
  if (Dm())
    Dm()->QueryEsitle(Dm()->Kurum_Brm, QueryG);
  ListeSutunlari(this, {{"KOD", "Birim Kodu"},
                        {"KURUM_ALT_ACK", "Kurum Adı", 220},
                        {"ACK", "Birim Adı", 260},
                        {"TUR_ACK", "Türü", 120},
                        {"ILCE", "İlçe"},
                        {"SEHIR", "Şehir"},
                        {"FIYAT_TURU_ADI", "Fiyat Türü"},
                        {"REF", ""},
                        {"TUR", ""},
                        {"FIYAT_TURU", ""},
                        {"ALT_KURUM_REF", ""},
                        {"KURUM_REF", ""},
                        {"SAYMAN_REF", ""},
                        {"KURUM_ACK", ""},
                        {"SAYMANLIK_ACK", ""},
                        {"KURUM_ALT_KOD", ""},
                        {"ADRES1", ""},
                        {"ADRES2", ""},
                        {"VD", ""},
                        {"VN", ""},
                        {"TEL1", ""},
                        {"TEL2", ""},
                        {"FAX", ""},
                        {"YETKILI", ""},
                        {"EPOSTA", ""},
                        {"EKONOMIK", ""},
                        {"AYRINTI", ""}});
  // One edit form, a child of this list, serves all its rows.
  FormF = new TFormKurumBirimF(this);

  // Only a manager changes the units; the others look at them.
  if (CurrentUser.UserType != 2) {
    // Disabling stops the trigger, hiding takes the action out of sight.
    for (QAction* a : {ActionKayitEkle, ActionKayitSil}) {
      a->setEnabled(false);
      a->setVisible(false);
    }
    // The change action is not disabled with the other two, as it is the way into a unit for
    // viewing.
    ActionKayitDegistir->setProperty("Tag", 1);
  }

  ActionBul = NewAction(this, "ActionBul", QStringLiteral("Bul (F3)"), {}, QKeySequence(Qt::Key_F3));
  ActionTemizle = NewAction(this, "ActionTemizle", QStringLiteral("Temizle (F4)"), {}, QKeySequence(Qt::Key_F4));
  connect(ActionBul, &QAction::triggered, this, [this] { ActionBulExecute(); });
  connect(ActionTemizle, &QAction::triggered, this, [this] { ActionTemizleExecute(); });
  auto* l = new QHBoxLayout(PanelFilter);
  l->setContentsMargins(6, 4, 6, 4);
  EditArama = new QLineEdit(PanelFilter);
  EditArama->setObjectName(QStringLiteral("EditArama"));
  EditArama->setMinimumWidth(240);
  // Codes and names follow the Turkish alphabet: "i" is "İ", "ı" is "I".
  connect(EditArama, &QLineEdit::textEdited, this, [this](const QString& t) {
    const QString up = AnsiUpperCaseTr(t);
    // Text already in upper case is left alone: setText would drop the selection and the undo
    // steps. It does not emit textEdited, so this handler does not call itself.
    if (up != t) {
      // setText moves the cursor to the end; putting it back lets the user go on typing in the
      // middle of a word.
      const int pos = EditArama->cursorPosition();
      EditArama->setText(up);
      EditArama->setCursorPosition(pos);
    }
  });
  connect(EditArama, &QLineEdit::returnPressed, ActionBul, &QAction::trigger);
  auto* lb = new QLabel(QStringLiteral("Ara"), PanelFilter);
  lb->setBuddy(EditArama);
  BtnBul = FiltreDugmesi(ActionBul, "BtnBul");
  BtnTemizle = FiltreDugmesi(ActionTemizle, "BtnTemizle");
  l->addWidget(lb);
  l->addWidget(EditArama);
  l->addWidget(BtnBul);
  l->addWidget(BtnTemizle);
  l->addStretch(1);
  PanelFilter->show();
}

void TFormKurumBirimG::KapatAc(bool KapaliysaAc)
{
  // A search reads at most AramaLimiti rows: the limit follows the list's order.
  const QString siralama = Siralama;
  // For this one call the order reads "TBL_KURUM_BRM.REF", a new line and "limit 50".
  if (m_limitli)
    Siralama += QStringLiteral("\nlimit %1").arg(AramaLimiti);
  try {
    TFormQueryG::KapatAc(KapaliysaAc);
  } catch (...) {
    // The order is put back on the failing way out too. The list lives on after the error, and the
    // next search would otherwise add a second limit behind the first.
    Siralama = siralama;
    throw;
  }
  Siralama = siralama;
}

void TFormKurumBirimG::ActionBulExecute()
{
  // The values of the last search go first, since an empty search has no :ARAMA in its condition.
  QueryG.Params.clear();
  const QString text = AnsiUpperCaseTr(EditArama->text().trimmed());
  if (text.isEmpty()) {
    // An empty box sets no condition: the first 50 units by REF are listed.
    EkSartlar.clear();
  } else {
    // One parameter serves the three columns. "okul" is sent as "%OKUL%" and so matches anywhere
    // in the unit's name, its code or the sub-institution's name; the columns are raised to upper
    // case by the server.
    EkSartlar = QStringLiteral(
        "(upper(TBL_KURUM_BRM.ACK) LIKE :ARAMA) OR (upper(TBL_KURUM_BRM.KOD) LIKE :ARAMA) OR "
        "(upper(TBL_KURUM_ALT.ACK) LIKE :ARAMA)");
    QueryG.SetParam(QStringLiteral("ARAMA"), QStringLiteral("%") + text + QStringLiteral("%"));
  }
  // Set by the first search and not taken back, so later reopenings through KapatAc are limited as
  // well. Until then the list opens whole.
  m_limitli = true;
  try {
    KapatAc(true);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

void TFormKurumBirimG::ActionTemizleExecute()
{
  // EkSartlar and the parameters stay as they were; the next search builds both anew. UpdateInfo
  // comes after the close so that it sees the closed query.
  QueryG.Close();
  UpdateInfo();
  EditArama->clear();
  EditArama->setFocus();
}
