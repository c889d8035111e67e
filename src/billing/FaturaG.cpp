/*
 * Builds the invoice list on top of TFormQueryG_V11 and adds a date range and two ways of
 * printing. The constructor gives the base its table, query, search fields, sort order and
 * columns, then places the date boxes and print actions. A search turns the two dates into
 * conditions and parameters before the base runs it. Printing uses TFormFaturaR, either once for
 * the current row or through FaturaOrtak::TumunuYazdir for the listed rows, and both ways read the
 * chosen design from the "Tag" property of the print button.
 */
#include "FaturaG.h"

#include "KorGirdi.h"
#include "DM.h"
#include "FaturaOrtak.h"
#include "FaturaR.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

TIBROVA_REGISTER_SCREEN(TFormFaturaG)

namespace {
const TSeamReport kRaporEkrani{"TFormFaturaG", "TFormFaturaR", "ReportFaturaForm"};
}  // namespace

TFormFaturaG::TFormFaturaG(QWidget* parent) : TFormQueryG_V11(parent)
{
  setObjectName(QStringLiteral("FormFaturaG"));
  setWindowTitle(QStringLiteral("Faturalar"));
  TableName = QStringLiteral("TBL_FATURA");
  if (Dm())
    Dm()->QueryEsitle(Dm()->Fatura, QueryG);
  QueryG.SQL = TFormFaturaR::FaturaSql(true);
  AramaAlanlari = {QStringLiteral("TBL_FATURA.FISNO"), QStringLiteral("TBL_KURUM_BRM.ACK"),
                   QStringLiteral("VW_HSTKABUL.KIMLIK_TCKIMLIK"), QStringLiteral("VW_HSTKABUL.KIMLIK_ADSOY")};
  Siralama = QStringLiteral("TBL_FATURA.TRH DESC, TBL_FATURA.FISNO DESC");
  DB_MaxRecords = 200;
  FormFClass = QStringLiteral("TFormFaturaF");
  AutoOpenOnShow = false;

  // The cast gives null when the panel's layout is not a QHBoxLayout. The date boxes are still
  // made then, because the search reads them, but they are not placed in the row.
  auto* l = qobject_cast<QHBoxLayout*>(PanelFilter->layout());
  EditIlkTrh = FaturaOrtak::TarihKutusu(PanelFilter, "EditIlkTrh", true);
  EditSonTrh = FaturaOrtak::TarihKutusu(PanelFilter, "EditSonTrh", true);
  if (l) {
    l->insertWidget(0, new QLabel(QStringLiteral("İlk Tarih"), PanelFilter));
    l->insertWidget(1, EditIlkTrh);
    l->insertWidget(2, new QLabel(QStringLiteral("Son Tarih"), PanelFilter));
    l->insertWidget(3, EditSonTrh);
  }
  if (Dm()) {
    // When the server's date cannot be read, the start box stays empty and the first search has no
    // lower limit; the screen still opens.
    try {
      EditIlkTrh->setDate(Dm()->ServerDate().date().addDays(-180));
    } catch (const EKorError&) {
    }
  }
  PanelFilter->show();

  ListeSutunlari(this, {{QStringLiteral("FISNO"), QStringLiteral("Fatura No")},
                        {QStringLiteral("TRH"), QStringLiteral("Tarih")},
                        {QStringLiteral("TIPI"), QStringLiteral("Fat.Türü")},
                        {QStringLiteral("KIMLIK_TCKIMLIK"), QStringLiteral("T.C. Kimlik")},
                        {QStringLiteral("KIMLIK_ADSOY"), QStringLiteral("Hasta Adı")},
                        {QStringLiteral("MUAYENE_TRH"), QStringLiteral("Muayene Tarihi")},
                        {QStringLiteral("KURUM_BRM_ACK"), QStringLiteral("Kurum Birimi")},
                        {QStringLiteral("KURUM_ALT_ACK"), QStringLiteral("Alt Kurum")},
                        {QStringLiteral("DOKTOR_ADI"), QStringLiteral("Doktor")},
                        {QStringLiteral("KLINIK_ADI"), QStringLiteral("Klinik")},
                        {QStringLiteral("TUTAR"), QStringLiteral("Toplam")},
                        {QStringLiteral("YAZDIR"), QStringLiteral("Yazdırma")}});
  // The null test comes first because toInt() turns null into 0, and the row would then show the
  // name of code 0.
  SutunBicimi(this, QStringLiteral("TIPI"),
              [](const QVariant& v) { return v.isNull() ? QString() : SabitAck(SabitTurFaturaTuru, v.toInt()); });
  const auto tarih = [](const QVariant& v) { return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("dd.MM.yyyy")); };
  SutunBicimi(this, QStringLiteral("TRH"), tarih);
  SutunBicimi(this, QStringLiteral("MUAYENE_TRH"), tarih);
  SutunBicimi(this, QStringLiteral("TUTAR"), [](const QVariant& v) { return v.isNull() ? QString() : FaturaOrtak::Tutar(v.toDouble()); });

  // "Yazdır" with the designs of 224 under it; "Tümünü Yazdır" takes Ctrl+P.
  ActionYazdir->setShortcut({});
  ActionYazdir->setVisible(true);
  connect(ActionYazdir, &QAction::triggered, this, [this] { ActionYazdirExecute(); });
  // Qt treats one shortcut on two enabled actions as ambiguous and triggers neither, so
  // ActionYazdir gives up its own before this one is made.
  ActionYazdirTamami = NewAction(this, "ActionYazdirTamami", QStringLiteral("Tümünü Yazdır"),
                                 QStringLiteral("Listedeki tüm faturaları yazdır"), QKeySequence(Qt::CTRL | Qt::Key_P));
  connect(ActionYazdirTamami, &QAction::triggered, this, [this] { ActionYazdirTamamiExecute(); });
  if (!ToolBar1->widgetForAction(ActionYazdir))
    ToolBar1->addAction(ActionYazdir);
  ToolBar1->addAction(ActionYazdirTamami);
  // A toolbar has a button for an action only once the action is added to it, so this lookup must
  // follow the addAction above.
  BtnYazdir = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(ActionYazdir));
  YazdirMenu = new TReportButtonMenu(this);
  YazdirMenu->ReportId = 224;
  YazdirMenu->RaporEkrani(kRaporEkrani);
  if (BtnYazdir)
    YazdirMenu->AttachToToolButton(BtnYazdir);
  resize(1100, 600);
}

void TFormFaturaG::ActionBulExecute(bool Tamami)
{
  // Refused dates end the search here, before the parameters and conditions of the last search are
  // changed.
  if (!KorTarihlerYerinde(this))
    return;
  // The old values go first: a box emptied since the last search adds no condition, and its
  // parameter must not stay behind.
  QueryG.Params.remove(QStringLiteral("FAT_ILK_TRH"));
  QueryG.Params.remove(QStringLiteral("FAT_SON_TRH"));
  QString kosul = QStringLiteral("(1 = 1)");
  if (!FaturaOrtak::TarihBos(EditIlkTrh)) {
    kosul += QStringLiteral(" and (TBL_FATURA.TRH >= :FAT_ILK_TRH)");
    QueryG.SetParam(QStringLiteral("FAT_ILK_TRH"), QDateTime(EditIlkTrh->date(), QTime(0, 0)));
  }
  if (!FaturaOrtak::TarihBos(EditSonTrh)) {
    kosul += QStringLiteral(" and (TBL_FATURA.TRH < :FAT_SON_TRH)");
    // The end day counts in full: for 15.03 the limit is before 16.03 00:00, so an invoice of
    // 15.03 at 23:59 is still listed.
    QueryG.SetParam(QStringLiteral("FAT_SON_TRH"), QDateTime(EditSonTrh->date().addDays(1), QTime(0, 0)));
  }
  // The base search is called after EkSartlar is set, so that it works with this range. With both
  // boxes empty the text is just "(1 = 1)".
  EkSartlar = kosul;
  TFormQueryG_V11::ActionBulExecute(Tamami);
}

void TFormFaturaG::ActionYazdirExecute()
{
  if (!QueryG.Active() || QueryG.IsEmpty())
    return;
  TFormFaturaR r(this);
  r.FaturaRef = CurrentRef();
  // Without a button, or with no "Tag" on it, this is 0 and the form keeps the design it was built
  // with.
  const int tasarim = BtnYazdir ? BtnYazdir->property("Tag").toInt() : 0;
  if (tasarim > 0 && RM)
    RM->LoadDesignByRef(tasarim, r.ReportFaturaForm);
  r.ActionGosterExecute();
}

void TFormFaturaG::ActionYazdirTamamiExecute()
{
  if (!QueryG.Active() || QueryG.IsEmpty())
    return;
  if (!Prompter().Confirm(QStringLiteral("Listedeki tüm faturaları yazdırmak istiyor musunuz?")))
    return;
  const int tasarim = BtnYazdir ? BtnYazdir->property("Tag").toInt() : 0;
  // Declared outside the callback because the report handed back is a member of this form and is
  // still used after the callback returns. The form lives until the next invoice replaces it.
  std::unique_ptr<TFormFaturaR> r;
  FaturaOrtak::TumunuYazdir(*Dm(), QueryG, this, [&](int ref) -> TKorReport* {
    // One print form per invoice, as the single print makes it.
    r = std::make_unique<TFormFaturaR>(this);
    r->FaturaRef = ref;
    if (tasarim > 0 && RM)
      RM->LoadDesignByRef(tasarim, r->ReportFaturaForm);
    // A null report makes the run stop at this invoice and roll its number back.
    return r->Hazirla() ? &r->ReportFaturaForm : nullptr;
  });
  r.reset();
  // Done whatever the run returned: invoices printed before a stop already have a new FISNO and
  // YAZDIR in the database.
  KapatAc(true, -1);
}
