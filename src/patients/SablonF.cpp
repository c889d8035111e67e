/*
 * Edits one ready-made sentence and keeps the order numbers of its list free of clashes when it is
 * saved. FormShow fills in the owner and a number for a new row, which the user may change.
 * ActionKaydetExecute then stores the boxes into the fields, derives the short copy, makes room
 * for the number and lets the base class save, the last two inside one transaction. The form
 * closes only after that transaction is committed.
 */
#include "SablonF.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorPrompter.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>

TIBROVA_REGISTER_SCREEN(TFormSablonF)

namespace {
const QString kTablo = QStringLiteral("TBL_RADYOLOJI_SABLON");
}

TFormSablonF::TFormSablonF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormSablonF"));
  setWindowTitle(QStringLiteral("Şablon Düzenleme"));
  TDM* dm = static_cast<TDM*>(Dm());
  if (dm)
    QueryEsitle(dm->Radyoloji_Sablon);
  auto* form = new QFormLayout(GroupBox1);
  EditDoktor = new QComboBox(GroupBox1);
  EditDoktor->setObjectName(QStringLiteral("EditDoktor"));
  EditDoktor->setEnabled(false);  // the sentence stays its owner's
  EditDoktor->setMinimumWidth(260);
  // Only staff with DURUM 0 are listed, sorted by name.
  if (dm)
    TabloyaGoreDoldur(*dm, EditDoktor, QStringLiteral("TBL_PERSONEL"), QStringLiteral("REF"), QStringLiteral("ADISOYADI"),
                      QStringLiteral("DURUM = 0"), QStringLiteral("ADISOYADI"), false);
  QueryFSrc->Bind(EditDoktor, QStringLiteral("DOKTOR_REF"));
  form->addRow(QStringLiteral("Personel"), EditDoktor);
  DBEdit2 = new QPlainTextEdit(GroupBox1);
  DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
  DBEdit2->setMinimumSize(420, 90);
  DBEdit2->setTabChangesFocus(true);  // Enter makes a new line; Tab goes on to "Sıra"
  QueryFSrc->Bind(DBEdit2, QStringLiteral("ACK"));
  form->addRow(QStringLiteral("Açıklama"), DBEdit2);
  cxDBTextEdit1 = new QLineEdit(GroupBox1);
  cxDBTextEdit1->setObjectName(QStringLiteral("cxDBTextEdit1"));
  cxDBTextEdit1->setMaximumWidth(80);
  QueryFSrc->Bind(cxDBTextEdit1, QStringLiteral("SIRA"));
  form->addRow(QStringLiteral("Sıra"), cxDBTextEdit1);
}

void TFormSablonF::FormShow()
{
  TFormQueryF::FormShow();
  if (!QueryF.Active())
    return;
  for (auto [f, c] : {std::pair{"ACK", "Açıklama"}, {"SABLON_ACK", "Açıklama"}, {"SIRA", "Sıra"}, {"DOKTOR_REF", "Personel"}})
    QueryF.FieldByName(QLatin1String(f)).SetDisplayLabel(QString::fromUtf8(c));
  // The defaults below are for a new row; an existing sentence keeps its owner and its number.
  if (QueryF.State() != TDataSetState::dsInsert)
    return;
  // An owner already set on the new row is kept; otherwise the current user becomes the owner.
  if (QueryF.FieldByName(QStringLiteral("DOKTOR_REF")).IsNull())
    QueryF.FieldByName(QStringLiteral("DOKTOR_REF")).SetValue(CurrentUser.Ref);
  // One more than the largest number of the whole table, whatever the type.
  QueryF.FieldByName(QStringLiteral("SIRA")).SetValue(Dm()->GetREF(kTablo, QStringLiteral("SIRA")));
}

// Returns true only when the base class has saved the row. The fields are filled first, because
// the shift below reads TIP, SIRA and REF from them and not from the boxes.
bool TFormSablonF::ActionKaydetExecute()
{
  const TDataSetState st = QueryF.State();
  if (!QueryF.Active() || (st != TDataSetState::dsInsert && st != TDataSetState::dsEdit))
    return TFormQueryF::ActionKaydetExecute();
  // Takes the focus out of the box being typed in before the edits are stored.
  BtnKaydet->setFocus();
  TKorDM* dm = Dm();
  try {
    QueryFSrc->StoreEdits();
    if (st == TDataSetState::dsInsert)
      QueryF.FieldByName(QStringLiteral("TIP")).SetValue(SablonTip);
    const QVariant ack = QueryF.FieldByName(QStringLiteral("ACK")).Value();
    // The sentence itself is the memo, of any length; its short copy takes what fits.
    TKorField kisa = QueryF.FieldByName(QStringLiteral("SABLON_ACK"));
    // The memo may arrive as raw bytes, which are read as UTF-8; cutting the decoded text
    // afterwards counts characters and so cannot split the bytes of a letter.
    const QString metin = ack.typeId() == QMetaType::QByteArray ? QString::fromUtf8(ack.toByteArray()) : ack.toString();
    // With a field size of 250, a sentence of 300 characters is cut to its first 250; a size of 0
    // means no known limit and the text goes in whole.
    kisa.SetValue(kisa.Size() > 0 ? metin.left(kisa.Size()) : metin);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return false;
  }
  const QVariant tip = QueryF.FieldByName(QStringLiteral("TIP")).Value();
  const QVariant sira = QueryF.FieldByName(QStringLiteral("SIRA")).Value();
  const QVariant ref = QueryF.FieldByName(QStringLiteral("REF")).Value();
  // A row without a key yet would make "REF <> NULL", which is true for no row in SQL, so the
  // clash would be missed and nothing would be shifted. With -1 the comparison works for the other
  // rows.
  const QVariant refSart = ref.isNull() ? QVariant(-1) : ref;
  // The shift and the save are one step: a refused save leaves the other numbers as they were.
  bool kaydedildi = false;
  try {
    TKorTransaction islem(*dm);
    // A sentence without a number has no place to make room for, so the rest of the list stays
    // untouched.
    if (!sira.isNull()) {
      QSqlQuery say = dm->AppConnection.Exec(
          QStringLiteral("SELECT COUNT(*) FROM TBL_RADYOLOJI_SABLON WHERE TIP = ? AND REF <> ? AND SIRA = ?"), {tip, refSart, sira});
      const bool dolu = say.next() && say.value(0).toInt() > 0;
      say.finish();
      // Numbers move only if the wanted one is taken. With 1, 2, 3, 5 in the list, saving as 2
      // turns 2, 3, 5 into 3, 4, 6, gaps included; saving as 4 moves nothing. TIP limits the shift
      // to this list, and the row's own REF is left out so that it does not clash with itself.
      if (dolu)
        dm->AppConnection.Exec(QStringLiteral("UPDATE TBL_RADYOLOJI_SABLON SET SIRA = SIRA + 1 WHERE TIP = ? AND REF <> ? AND SIRA >= ?"),
                               {tip, refSart, sira});
    }
    // Closing is switched off during the base save, so that the form does not close while the
    // transaction is still open; the caller's setting is put back afterwards and acted on after
    // the commit.
    const bool kapat = CloseAfterSave;
    CloseAfterSave = false;
    kaydedildi = TFormQueryF::ActionKaydetExecute();
    CloseAfterSave = kapat;
    if (kaydedildi)
      islem.Commit();
    else
      islem.Rollback();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return false;
  }
  if (kaydedildi && CloseAfterSave)
    done(1);
  return kaydedildi;
}
