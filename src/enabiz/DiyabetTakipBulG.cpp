/*
 * Asks MEDULA for the diabetes follow-up forms of one identity number and shows them in a memory
 * list, from which the current form can be deleted at MEDULA. The constructor builds the list, its
 * grid and the search row. ActionBul1Execute refills the list from the reply, and
 * ActionMeduladanSilExecute takes the form number from the list's current record, which the grid's
 * selection moves. Both go out through the one SOAP client, HTTPRIO1, and turn a non-zero result
 * code into an EKorError.
 */
#include "DiyabetTakipBulG.h"
#include "KorGridHeader.h"

#include "CurrentParam.h"
#include "DiyabetTakipOrtak.h"
#include "KorBekleme.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "MedulaSecurity.h"
#include "MedulaSonuc.h"
#include "ScreenRegistry.h"
#include "SoapClient.h"
#include "takipFormuIslemleriWS.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormDiyabetTakipBulG)

namespace {

using namespace takipFormuIslemleriWS;

// A column of the memory list. Boy is the text length, 0 for the integer columns; the search cuts
// a value only where the length is above 0.
struct TDiyabetTakipBulSutun {
  const char* Ad;
  TFieldType Tip;
  int Boy;
  const char* Baslik;
};
// REF has to stay first: the constructor hides grid column 0 and sets widths from column 1 on.
const TDiyabetTakipBulSutun kSutunlar[] = {
    {"REF", TFieldType::ftInteger, 0, ""},
    {"TAKIP_FORMU_NO", TFieldType::ftString, 20, "Takip Formu No"},
    {"TCKIMLIK", TFieldType::ftString, 15, "TC Kimlik"},
    {"ADI", TFieldType::ftString, 30, "Adı"},
    {"SOYADI", TFieldType::ftString, 30, "Soyadı"},
    {"CEPTEL", TFieldType::ftString, 10, "Cep Telefonu"},
    {"PROTOKOL_NO", TFieldType::ftString, 10, "Protokol No"},
    {"VIZITTRH", TFieldType::ftString, 15, "Vizit Tarihi"},
    {"TESIS_KODU", TFieldType::ftInteger, 0, "Tesis Kodu"},
};

}  // namespace

TFormDiyabetTakipBulG::TFormDiyabetTakipBulG(QWidget* parent)
    : TFormQueryG(parent), TakipMem(std::make_unique<TKorDataSet>()), HTTPRIO1(std::make_unique<Soap::TSoapClient>())
{
  setObjectName(QStringLiteral("FormDiyabetTakipBulG"));
  setWindowTitle(QStringLiteral("Meduladan Diyabet Takip Formu Bulma"));
  resize(1000, 520);
  AutoOpenOnShow = false;  // the base list is never read

  TakipMem->Name = QStringLiteral("TakipMem");
  for (const TDiyabetTakipBulSutun& s : kSutunlar)
    TakipMem->AddFieldDef(QLatin1String(s.Ad), s.Tip, s.Boy);
  // Opened while still empty, once its columns are defined, so the grid has an active list to show
  // before the first search.
  TakipMem->Open();

  Grid = KorSonucIzgarasi(this, QStringLiteral("cxGridTakip"));
  auto* model = new TKorDataModel(TakipMem.get(), Grid);
  for (const TDiyabetTakipBulSutun& s : kSutunlar)
    model->SetCaption(QLatin1String(s.Ad), QString::fromUtf8(s.Baslik));
  Grid->setModel(model);
  // The designed columns, once: the grid's header keeps them as the user sets them.
  KorSutunTasarimi(Grid, [this] {
    Grid->setColumnHidden(0, true);
    for (int i = 1; i < int(std::size(kSutunlar)); ++i)
      Grid->setColumnWidth(i, 115);
  });
  // Keeps the list's current record on the grid's row, which is where the delete reads its form
  // number. It is connected after setModel because that call creates the selection model. An
  // invalid index leaves the record where it was.
  connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
    if (i.isValid())
      TakipMem->SetRecNo(i.row());
  });
  // The base list's grid stays in the layout but hidden, and the result grid is inserted at its
  // position.
  DBGrid->hide();
  if (auto* l = qobject_cast<QVBoxLayout*>(DBGrid->parentWidget()->layout()))
    l->insertWidget(l->indexOf(DBGrid), Grid, 1);

  auto* h = new QHBoxLayout(PanelFilter);
  h->setContentsMargins(6, 4, 6, 4);
  EditTCKimlikNo = new QLineEdit(PanelFilter);
  EditTCKimlikNo->setObjectName(QStringLiteral("EditTCKimlikNo"));
  EditTCKimlikNo->setMaxLength(11);
  EditTCKimlikNo->setMinimumWidth(140);
  EditTCKimlikNo->setMaximumWidth(180);
  ActionBul1 = NewAction(this, "ActionBul1", QStringLiteral("Bul"), QStringLiteral("Meduladan bul"));
  ActionMeduladanSil = NewAction(this, "ActionMeduladanSil", QStringLiteral("Meduladan Sil"), QStringLiteral("Meduladan sil"));
  DiyabetTakip::Eylem(ActionBul1, [this] { ActionBul1Execute(); });
  DiyabetTakip::Eylem(ActionMeduladanSil, [this] { ActionMeduladanSilExecute(); });
  // Enter in the box triggers the action itself, so it takes the same route as the button.
  connect(EditTCKimlikNo, &QLineEdit::returnPressed, ActionBul1, &QAction::trigger);
  auto* etiket = new QLabel(QStringLiteral("TC Kimlik No"), PanelFilter);
  etiket->setBuddy(EditTCKimlikNo);
  h->addWidget(etiket);
  h->addWidget(EditTCKimlikNo);
  for (QAction* a : {ActionBul1, ActionMeduladanSil}) {
    auto* b = new QToolButton(PanelFilter);
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    h->addWidget(b);
  }
  h->addStretch();
  PanelFilter->show();
  Grid->addAction(ActionMeduladanSil);
}

// Members are destroyed before the QWidget base deletes its children, so a grid left to Qt would
// outlive TakipMem while its model still refers to it.
TFormDiyabetTakipBulG::~TFormDiyabetTakipBulG()
{
  delete Grid;  // before the list it shows
  Grid = nullptr;
}

// The base's record actions belong to a list this screen does not read. They are hidden after the
// base's own showEvent, and again at each show, so its handling cannot leave them visible.
void TFormDiyabetTakipBulG::showEvent(QShowEvent* e)
{
  TFormQueryG::showEvent(e);
  for (QAction* a : {ActionKayitEkle, ActionKayitSil, ActionKayitSec, ActionKayitDegistir, ActionKayitKopyala,
                     ActionKayitIptal, ActionHistory, ActionYenile})
    a->setVisible(false);
}

// The old rows are cleared only after a successful reply: a failed call or a non-zero code throws
// first and leaves the previous result on screen.
void TFormDiyabetTakipBulG::ActionBul1Execute()
{
  // Declared outside the block so the reply outlives it, while the wait cursor object is gone
  // before the result is checked.
  std::unique_ptr<takipFormuOkuCevapDVO> cevap;
  {
    TKorBeklemeImleci imlec;
    DiyabetTakip::Baglan(*HTTPRIO1, CurrentParam.Medula_UserName, CurrentParam.Medula_Password);
    auto svc = GetTakipFormuIslemleri(false, CurrentParam.M3_TakipFormuIslemleriWS, HTTPRIO1.get());
    takipFormuOkuGirisDVO giris;
    giris.setSaglikTesisKodu(CurrentParam.Medula_Tesis_Kodu);
    giris.setTcKimlikNo(EditTCKimlikNo->text());
    // The security header takes the M3 code and password, separate from the Medula user given to
    // Baglan, and must be on the service before the call.
    AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
    cevap = svc->takipFormuOku(giris);
  }
  if (DiyabetTakip::SonucKodu(cevap->sonucKodu()) != 0)
    throw EKorError(Medula::SonucHataMesaji(cevap->sonucKodu(), cevap->sonucMesaji()));
  TKorDataSet& m = *TakipMem;
  m.DisableControls();
  // Runs on every way out, an exception included, so the list is not left with its controls
  // disabled.
  const auto ac = qScopeGuard([&m] {
    m.EnableControls();
    m.First();
  });
  m.Close();
  m.Open();
  // Cuts text to its column: a name of 34 letters keeps its first 30 in ADI. Integer columns have
  // size 0 and take the value unchanged.
  auto yaz = [&m](const char* alan, const QVariant& v) {
    TKorField f = m.FieldByName(QLatin1String(alan));
    f.SetValue(f.Size() > 0 ? QVariant(v.toString().left(f.Size())) : v);
  };
  for (int i = 0; i < cevap->diabetTakipFormlariCount(); ++i) {
    const diabetTakipFormuDVO* f = cevap->diabetTakipFormlari(i);
    if (!f)
      continue;
    m.Append();
    // A number taken from the record count, local to this list and unrelated to any stored key.
    yaz("REF", m.RecordCount());
    yaz("TESIS_KODU", f->saglikTesisKodu());
    yaz("ADI", f->ad());
    yaz("SOYADI", f->soyad());
    yaz("TAKIP_FORMU_NO", f->takipFormuNo());
    yaz("TCKIMLIK", f->tcKimlikNo());
    yaz("CEPTEL", f->cepTel());
    yaz("PROTOKOL_NO", f->protokolNo());
    yaz("VIZITTRH", f->vizitTarihi());
    m.Post();
  }
}

void TFormDiyabetTakipBulG::ActionMeduladanSilExecute()
{
  if (!TakipMem->Active() || TakipMem->IsEmpty())
    return;
  // Only the form number is sent. The row stays in the list after a successful deletion, until the
  // next search refills it.
  const DiyabetTakip::TSonuc cevap =
      DiyabetTakip::MeduladanSil(*HTTPRIO1, TakipMem->FieldByName(QStringLiteral("TAKIP_FORMU_NO")).AsString());
  if (DiyabetTakip::SonucKodu(cevap.Kod) != 0)
    throw EKorError(Medula::SonucHataMesaji(cevap.Kod, cevap.Mesaj));
  Prompter().Info(QStringLiteral("Diyabet takip formu başarıyla meduladan silindi. ") + cevap.Mesaj);
}
