/*
 * Edits one row of TBL_ETKIN_MADDE and decides whether it may be saved. The constructor binds the
 * form to its table and gives each box its column and longest length. ActionKaydetExecute stores
 * the typed text into QueryF, checks code and name there, and hands over to TFormQueryF only when
 * nothing is refused.
 */
#include "EtkinMaddeF.h"

#include "DM.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorPrompter.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

TIBROVA_REGISTER_SCREEN(TFormEtkinMaddeF)

TFormEtkinMaddeF::TFormEtkinMaddeF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormEtkinMaddeF"));
  setWindowTitle(QStringLiteral("Etkin Maddde Bilgisi"));
  TabloyaBagla(QStringLiteral("TBL_ETKIN_MADDE"), &TDM::Etkin_Madde);
  auto* form = new QFormLayout(GroupBox1);
  EditKod = TanimEdit(this, form, QStringLiteral("Kod"), QStringLiteral("KOD"));
  EditKod->setMaxLength(20);
  BuyukHarfKutusu(EditKod);
  EditAdi = TanimEdit(this, form, QStringLiteral("Adı"), QStringLiteral("ADI"));
  EditAdi->setMaxLength(100);
  EditAdi->setMinimumWidth(360);
  TanimEdit(this, form, QStringLiteral("İçerik Miktarı"), QStringLiteral("ICERIK_MIK"))->setMaxLength(30);
  TanimEdit(this, form, QStringLiteral("Form"), QStringLiteral("FORM"))->setMaxLength(50);
  TanimEdit(this, form, QStringLiteral("Miktar"), QStringLiteral("MIKTAR"))->setMaxLength(30);
}

TFormEtkinMaddeF::~TFormEtkinMaddeF() = default;

bool TFormEtkinMaddeF::ActionKaydetExecute()
{
  // Focus leaves the box being typed in, so that box finishes its editing before the values are
  // stored and read.
  BtnKaydet->setFocus();
  try {
    QueryFSrc->StoreEdits();  // what was typed, before the row is checked
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return false;
  }
  // A row that is neither being inserted nor edited skips the checks and goes straight to the base
  // save.
  if (QueryF.Active() && (QueryF.State() == TDataSetState::dsInsert || QueryF.State() == TDataSetState::dsEdit)) {
    const QString kod = QueryF.FieldByName(QStringLiteral("KOD")).AsString().trimmed();
    // Returns false in every case, so a check can refuse and leave the save in one statement.
    auto refuse = [](QLineEdit* e, const QString& text) {
      QApplication::beep();
      e->setFocus();
      Prompter().Warning(text);
      return false;
    };
    if (kod.isEmpty())
      return refuse(EditKod, QStringLiteral("Etkin madde kodunu boş geçemezsiniz!"));
    if (QueryF.FieldByName(QStringLiteral("ADI")).AsString().trimmed().isEmpty())
      return refuse(EditAdi, QStringLiteral("Etkin madde adını boş geçemezsiniz!"));
    // The row's own key goes along so that an edited row does not clash with its own code. Without
    // a data module this check is left out.
    if (Dm() && BaskaSatirdaVar(*Dm(), TableName, QStringLiteral("KOD"), kod, QueryF.FieldByName(KeyFieldName).Value()))
      return refuse(EditKod, QStringLiteral("Bu etkin madde kodu daha önce kullanılmış!"));
  }
  return TFormQueryF::ActionKaydetExecute();
}
