/*
 * Searches the change log by date range and log kind. ActionBulExecute checks the dates, builds
 * the condition and its parameters side by side, and reopens the list through KapatAc.
 * ActionTemizleExecute sets the range to yesterday and today and closes the list. The constructor
 * ends by calling it, so the boxes and the query must be ready by then.
 */
#include "LogG.h"

#include "AdminWidgets.h"

#include "DM.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "LogF.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <tuple>

TIBROVA_REGISTER_SCREEN(TFormLogG)

namespace {
const QString kTarihBicimi = QStringLiteral("dd.MM.yyyy");
}  // namespace

TFormLogG::TFormLogG(QWidget* parent) : TFormQueryG(parent)
{
  setObjectName(QStringLiteral("FormLogG"));
  setWindowTitle(QStringLiteral("Log Bilgileri İzleme"));
  QueryG.SQL = QStringLiteral("select * from TBL_CHANGE_LOG");
  TableName = QStringLiteral("TBL_CHANGE_LOG");
  // The highest keys come first.
  Siralama = QStringLiteral("REF DESC");
  AutoOpenOnShow = false;  // the list waits for "Bul"
  if (Dm())
    Dm()->QueryEsitle(Dm()->Change_Log, QueryG);
  FormF = new TFormLogF(this);
  for (const auto& [field, caption] : TFormLogF::Basliklar())
    QueryGSrc->SetCaption(field, caption);

  ActionBul = NewAction(this, "ActionBul", QStringLiteral("Bul (F3)"), {}, QKeySequence(Qt::Key_F3));
  ActionTemizle = NewAction(this, "ActionTemizle", QStringLiteral("Temizle"), {}, QKeySequence(Qt::Key_F4));
  connect(ActionBul, &QAction::triggered, this, [this] { ActionBulExecute(); });
  connect(ActionTemizle, &QAction::triggered, this, [this] { ActionTemizleExecute(); });

  auto* l = new QHBoxLayout(PanelFilter);
  l->setContentsMargins(6, 4, 6, 4);
  auto box = [this, l](const QString& caption, const char* name, int width) {
    auto* e = new QLineEdit(PanelFilter);
    e->setObjectName(QString::fromLatin1(name));
    e->setMinimumWidth(width);
    auto* lb = new QLabel(caption, PanelFilter);
    lb->setBuddy(e);
    l->addWidget(lb);
    l->addWidget(e);
    return e;
  };
  EditAramaTrh1 = box(QStringLiteral("İlk Tarih"), "EditAramaTrh1", 100);
  EditAramaTrh2 = box(QStringLiteral("Son Tarih"), "EditAramaTrh2", 100);
  EditLogTuru = box(QStringLiteral("Log Türü"), "EditLogTuru", 180);
  for (QLineEdit* e : {EditAramaTrh1, EditAramaTrh2})
    e->setPlaceholderText(QStringLiteral("gg.aa.yyyy"));
  BtnBul = FiltreDugmesi(ActionBul, "BtnBul");
  BtnTemizle = FiltreDugmesi(ActionTemizle, "BtnTemizle");
  l->addWidget(BtnBul);
  l->addWidget(BtnTemizle);
  l->addStretch(1);
  connect(EditLogTuru, &QLineEdit::returnPressed, ActionBul, &QAction::trigger);
  PanelFilter->show();

  ActionTemizleExecute();
}

void TFormLogG::ActionTemizleExecute()
{
  // With a data module the server's day counts, so a wrong clock on the workstation does not shift
  // the range.
  const QDate today = Dm() ? Dm()->ServerDate().date() : QDate::currentDate();
  EditAramaTrh1->setText(today.addDays(-1).toString(kTarihBicimi));
  EditAramaTrh2->setText(today.toString(kTarihBicimi));
  QueryG.Close();
  UpdateInfo();
  EditAramaTrh1->setFocus();
}

void TFormLogG::ActionBulExecute()
{
  // No value means the box sets no bound; a value that is not valid means its text is no date.
  const std::optional<QDate> ilk = TarihKutusu(EditAramaTrh1);
  const std::optional<QDate> son = TarihKutusu(EditAramaTrh2);
  // Both dates are checked before the query is touched, so a wrong one leaves the last result and
  // its condition in place. The first wrong box gets the message and the focus.
  for (const auto& [d, e, name] : {std::tuple{ilk, EditAramaTrh1, QStringLiteral("İlk Tarih")},
                                   std::tuple{son, EditAramaTrh2, QStringLiteral("Son Tarih")}})
    if (d && !d->isValid()) {
      Prompter().Error(name + QStringLiteral(": geçerli bir tarih yazın (gg.aa.yyyy)."));
      e->setFocus();
      return;
    }
  // Every value travels as a parameter; the kind keeps its wildcards and both sides are
  // compared in Turkish upper case, so "medula%" finds the MEDULA rows.
  QString cond = QStringLiteral("(1 = 1)");
  // Parameters are set anew together with the condition, so a box emptied since the last search
  // leaves no value behind.
  QueryG.Params.clear();
  if (ilk) {
    cond += QStringLiteral(" AND (EKLEME_TRH >= :ILK_TARIH)");
    QueryG.SetParam(QStringLiteral("ILK_TARIH"), *ilk);
  }
  if (son) {
    cond += QStringLiteral(" AND (EKLEME_TRH < :SON_TARIH)");
    // The last day counts whole: the 5th becomes "before the 6th", which takes in rows written at
    // any hour of the 5th.
    QueryG.SetParam(QStringLiteral("SON_TARIH"), son->addDays(1));
  }
  const QString kind = EditLogTuru->text();
  // A blank box sets no condition. Without a wildcard the whole kind must match: "medula" does not
  // find a kind that goes on after that word.
  if (!kind.trimmed().isEmpty()) {
    cond += QStringLiteral(" AND (upper(TABLO_ADI) LIKE :LOG_TURU)");
    QueryG.SetParam(QStringLiteral("LOG_TURU"), AnsiUpperCaseTr(kind));
  }
  EkSartlar = cond;
  try {
    KapatAc(true);
  } catch (const EKorError& e) {
    // A failed read is reported and the screen stays open for another try.
    Prompter().Error(KorUserMessage(e));
  }
}
