#include "RptDsgnG.h"
#include "KorGridHeader.h"

#include "AnaMenu.h"
#include "DM.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorReportDesigner.h"
#include "ReportM.h"
#include "RptDsgnF.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>

namespace {

// The columns in the order the grid shows them; the ones after "Rapor ID" stay hidden.
struct TColumn {
  const char* field;
  const char* caption;
  int width;
};
const TColumn kColumns[] = {{"ADI", "Adı", 320},
                            {"VARSAYILAN", "Varsayılan", 95},
                            {"ORIJINAL", "Orijinal", 85},
                            {"KAYIT_AUSER_KOD", "Kaydeden", 110},
                            {"KAYIT_ADATE", "Kayıt Trh.", 150},
                            {"KAYIT_UUSER_KOD", "Son Değiştiren", 110},
                            {"KAYIT_UDATE", "Son Değ. Trh.", 150},
                            {"RAPOR_ID", "Rapor ID", 80}};
constexpr int kShownColumns = int(std::size(kColumns));

// 1 reads "Evet" with a mark, anything else "Hayır".
class TEvetHayirDelegate : public QStyledItemDelegate {
public:
  TEvetHayirDelegate(QWidget* parent, const QIcon& yes) : QStyledItemDelegate(parent), m_yes(yes) {}
  QString displayText(const QVariant& value, const QLocale&) const override
  {
    return value.toInt() == 1 ? QStringLiteral("Evet") : QStringLiteral("Hayır");
  }

protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
  {
    QStyledItemDelegate::initStyleOption(option, index);
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->icon = index.data(Qt::EditRole).toInt() == 1 ? m_yes : QIcon();
    option->decorationSize = QSize(16, 16);
    option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;  // a word, not a number
  }

private:
  QIcon m_yes;
};

QString SelectList()
{
  QStringList cols;
  for (const auto& c : kColumns)
    cols << QLatin1String(c.field);
  cols << QStringLiteral("REF") << QStringLiteral("DESIGN") << QStringLiteral("KAYIT_DURUM");
  return QStringLiteral("select ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" from TBL_RAPOR_DIZAYN");
}

}  // namespace

TFormRptDsgnG::TFormRptDsgnG(QWidget* parent) : TFormQueryG(parent)
{
  setObjectName(QStringLiteral("FormRptDsgnG"));
  setWindowTitle(QStringLiteral("Rapor Tasarımları"));
  QueryG.SQL = SelectList();
  TableName = QStringLiteral("TBL_RAPOR_DIZAYN");
  if (Dm()) {
    Dm()->QueryEsitle(Dm()->RptDsgn, QueryG);
    QueryG.SQL = SelectList();
  }
  for (const auto& c : kColumns)
    QueryGSrc->SetCaption(QLatin1String(c.field), QString::fromUtf8(c.caption));
  // The designed widths, given when the columns first come (a user's stored layout follows;
  // a reopened list keeps the widths it had).
  KorSutunTasarimi(DBGrid, [this] {
    if (QueryGSrc->columnCount() < kShownColumns)
      return;
    for (int c = 0; c < kShownColumns; ++c)
      DBGrid->setColumnWidth(c, kColumns[c].width);
  });
  auto* marks = new TEvetHayirDelegate(DBGrid, style()->standardIcon(QStyle::SP_DialogApplyButton));
  DBGrid->setItemDelegateForColumn(1, marks);
  DBGrid->setItemDelegateForColumn(2, marks);

  auto* f = new TFormRptDsgnF(this);
  FormF = f;
  // What every desk prints is the design right's to change, from whichever screen's chooser:
  // the list's every change, its edit screen's save and the rows' own rule ask it.
  if (Dm()) {
    TKorConnection* c = &Dm()->AppConnection;
    DuzenlemeHakki = [c] { return TFormAnaMenu::TasarimHakki(*c); };
    DuzenlemeHakkiYok = TFormAnaMenu::TasarimHakkiYok();
  }

  ActionVarsayilanYap = new QAction(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Varsayılan Yap"), this);
  ActionVarsayilanYap->setObjectName(QStringLiteral("ActionVarsayilanYap"));
  ActionVarsayilanYap->setToolTip(QStringLiteral("Varsayılan rapor olarak ata"));
  ActionVarsayilanYap->setVisible(false);  // the chooser shows it, for its report number
  ActionTasarla = new QAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("Tasarla"), this);
  ActionTasarla->setObjectName(QStringLiteral("ActionTasarla"));
  ActionTasarla->setToolTip(QStringLiteral("Rapor tasarımını değiştir"));
  for (QAction* a : {ActionVarsayilanYap, ActionTasarla}) {
    addAction(a);
    ToolBar1->addAction(a);
    PopupMenu1->addAction(a);
  }
  connect(ActionVarsayilanYap, &QAction::triggered, this, [this] { ActionVarsayilanYapExecute(); });
  connect(ActionTasarla, &QAction::triggered, this, [this] { ActionTasarlaExecute(); });
}

TFormRptDsgnG::~TFormRptDsgnG()
{
  // The base closes the list after this part is gone: its resets no longer reach here.
  QueryGSrc->disconnect(this);
}

TFormRptDsgnF* TFormRptDsgnG::RptDsgnF() const { return static_cast<TFormRptDsgnF*>(FormF); }

void TFormRptDsgnG::showEvent(QShowEvent* e)
{
  RptDsgnF()->RaporTuru = RaporTuru;
  if (!DuzenlemeIzni(false))
    DuzenlemeEylemleriniKapat();  // choosing is left
  TFormQueryG::showEvent(e);
}

void TFormRptDsgnG::KapatAc(bool KapaliysaAc)
{
  RptDsgnF()->RaporTuru = RaporTuru;
  TFormQueryG::KapatAc(KapaliysaAc);
  // The key, the design itself and the row state are read but not shown.
  for (int c = kShownColumns; c < QueryGSrc->columnCount(); ++c)
    DBGrid->setColumnHidden(c, true);
}

void TFormRptDsgnG::ActionVarsayilanYapExecute()
{
  if (!DuzenlemeIzni())
    return;
  if (RaporTuru == 0 || !QueryG.Active() || QueryG.IsEmpty())
    return;
  const int ref = CurrentRef();
  const bool isDefault = QueryG.FieldByName(QStringLiteral("VARSAYILAN")).AsInteger() == 1;
  TDM& dm = *Dm();
  TKorTransaction islem(dm);
  try {
    {
      TKorQuery q;
      OpenOneRow(q, ref);
      if (!isDefault)
        dm.AppConnection.ExecCount(QStringLiteral("update TBL_RAPOR_DIZAYN set VARSAYILAN=0 where RAPOR_ID=?"), {RaporTuru});
      if (!q.IsEmpty()) {
        q.Edit();
        q.FieldByName(QStringLiteral("VARSAYILAN")).SetAsInteger(isDefault ? 0 : 1);
        q.Post();
      }
    }
    islem.Commit();
  } catch (const EKorError& e) {
    islem.Rollback();
    Prompter().Error(KorUserMessage(e));
  }
  KapatAc(true);
  LocateRef(ref);
}

void TFormRptDsgnG::ActionTasarlaExecute()
{
  if (!DuzenlemeIzni())
    return;
  if (!RM || !QueryG.Active() || QueryG.IsEmpty())
    return;
  const int ref = CurrentRef();
  TKorReport& r = RM->GenelRapor;
  // A row without a design starts from an empty page, not from the last design opened.
  r.Clear();
  r.Design.Pages.emplace_back();
  RM->LoadReportFromBlobField(QueryG.FieldByName(QStringLiteral("DESIGN")), r);
  const QString adi = QueryG.FieldByName(QStringLiteral("ADI")).AsString();
  ShowReportDesigner(r, adi.isEmpty() ? windowTitle() : adi, this);
  if (!Prompter().Confirm(QStringLiteral("Rapor kaydedilsin mi?")))
    return;
  try {
    TKorQuery q;
    OpenOneRow(q, ref);
    if (q.IsEmpty())
      return;
    q.Edit();
    RM->SaveReportToBlobField(q.FieldByName(QStringLiteral("DESIGN")), r);
    q.Post();
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
  KapatAc(true);
  LocateRef(ref);
}

TIBROVA_REGISTER_SCREEN(TFormRptDsgnG)
