/*
 * Lists TBL_ETKIN_MADDE and narrows it by one search text. The constructor sets up the query, the
 * sort column, the edit form and the search panel. ActionBulExecute turns the text into a
 * condition in EkSartlar plus two parameters on QueryG, then reloads through KapatAc.
 * ActionTemizleExecute empties the box and goes the same way, so both share one path.
 */
#include "EtkinMaddeG.h"

#include "AdminWidgets.h"
#include "DM.h"
#include "EtkinMaddeF.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TIBROVA_REGISTER_SCREEN(TFormEtkinMaddeG)

TFormEtkinMaddeG::TFormEtkinMaddeG(QWidget* parent) : TFormQueryG(parent)
{
  setObjectName(QStringLiteral("FormEtkinMaddeG"));
  setWindowTitle(QStringLiteral("Etkin Maddeler"));
  TableName = QStringLiteral("TBL_ETKIN_MADDE");
  if (Dm())
    Dm()->QueryEsitle(Dm()->Etkin_Madde, QueryG);
  // Set after QueryEsitle, so this statement stands whatever that call did to QueryG.
  QueryG.SQL = QStringLiteral("select * from TBL_ETKIN_MADDE");
  Siralama = QStringLiteral("KOD");
  FormF = new TFormEtkinMaddeF(this);
  ListeSutunlari(this, {{QStringLiteral("KOD"), QStringLiteral("Kod")},
                        {QStringLiteral("ADI"), QStringLiteral("Adı")},
                        {QStringLiteral("ICERIK_MIK"), QStringLiteral("İçerik Miktarı")},
                        {QStringLiteral("FORM"), QStringLiteral("Form")},
                        {QStringLiteral("MIKTAR"), QStringLiteral("Miktar")},
                        {QStringLiteral("KAYIT_DURUM"), QStringLiteral("İnaktif")}});

  ActionBul = NewAction(this, "ActionBul", QStringLiteral("Bul"), QStringLiteral("Kodu ya da adı arama metnini içerenleri bul"),
                        QKeySequence(Qt::Key_F3));
  ActionTemizle = NewAction(this, "ActionTemizle", QStringLiteral("Temizle"), QStringLiteral("Aramayı temizle"),
                            QKeySequence(Qt::Key_F4));
  connect(ActionBul, &QAction::triggered, this, [this] { ActionBulExecute(); });
  connect(ActionTemizle, &QAction::triggered, this, [this] { ActionTemizleExecute(); });
  auto* row = new QHBoxLayout(PanelFilter);
  row->setContentsMargins(4, 2, 4, 2);
  auto* label = new QLabel(QStringLiteral("Arama"), PanelFilter);
  EditArama = new QLineEdit(PanelFilter);
  EditArama->setObjectName(QStringLiteral("EditArama"));
  BuyukHarfKutusu(EditArama);
  label->setBuddy(EditArama);
  // Enter in the box triggers the same action as F3 and the button.
  connect(EditArama, &QLineEdit::returnPressed, ActionBul, &QAction::trigger);
  row->addWidget(label);
  row->addWidget(EditArama, 1);
  row->addWidget(ActionButton(ActionBul, PanelFilter));
  row->addWidget(ActionButton(ActionTemizle, PanelFilter));
  PanelFilter->show();
}

TFormEtkinMaddeG::~TFormEtkinMaddeG() = default;

void TFormEtkinMaddeG::ActionBulExecute()
{
  const QString text = EditArama->text().trimmed();
  // The last search is taken away first; with an empty box nothing is put back, and the list is
  // reloaded without a search condition.
  QueryG.Params.remove(QStringLiteral("ARAMA1"));
  QueryG.Params.remove(QStringLiteral("ARAMA2"));
  EkSartlar.clear();
  if (!text.isEmpty()) {
    EkSartlar = SearchLikeCondition(QStringLiteral("KOD"), QStringLiteral(":ARAMA1")) + QStringLiteral(" or ") +
                SearchLikeCondition(QStringLiteral("ADI"), QStringLiteral(":ARAMA2"));
    // The percent signs on both sides let the text match anywhere in the column. Both parameters
    // carry the same pattern, one for each placeholder in the condition.
    const QString desen = QLatin1Char('%') + SearchPatternText(text) + QLatin1Char('%');
    QueryG.SetParam(QStringLiteral("ARAMA1"), desen);
    QueryG.SetParam(QStringLiteral("ARAMA2"), desen);
  }
  try {
    // A reload that raises is reported here and goes no further; the new condition stays in
    // EkSartlar.
    KapatAc(true);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormEtkinMaddeG::ActionTemizleExecute()
{
  EditArama->clear();
  // Clearing the box does not start a search by itself, so it is run here, and the empty text
  // drops the condition.
  ActionBulExecute();
  EditArama->setFocus();
}
