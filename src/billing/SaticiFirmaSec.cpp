#include "SaticiFirmaSec.h"
#include "DM.h"
#include "FaturaOrtak.h"
#include "KorDataModel.h"
#include "ScreenRegistry.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFormSaticiFirmaSec::TFormSaticiFirmaSec(QWidget* parent) : TFormOrj(parent), QFirma(&DM->AppConnection)
{
  setObjectName(QStringLiteral("FormSaticiFirmaSec"));
  setWindowTitle(QStringLiteral("Satıcı Firma"));
  QFirma.Name = QStringLiteral("QFirma");
  QFirma.ReadOnly = true;
  QFirma.SQL = QStringLiteral("SELECT REF, KOD, ACK, TEL1, YETKILI_ADSOYAD, YETKILI_CEP FROM TBL_SATICI_FIRMA_TANIM ORDER BY KOD, REF");

  auto* v = new QVBoxLayout(this);
  Grid = new QTableView(this);
  Grid->setObjectName(QStringLiteral("Grid"));
  m_model = new TKorDataModel(&QFirma, this);
  Grid->setModel(m_model);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->verticalHeader()->hide();
  Grid->horizontalHeader()->setStretchLastSection(true);
  v->addWidget(Grid, 1);
  auto* alt = new QHBoxLayout;
  alt->addStretch(1);
  BtnSec = new QPushButton(QStringLiteral("Seç"), this);
  BtnSec->setObjectName(QStringLiteral("BtnSec"));
  BtnSec->setDefault(true);
  BtnVazgec = new QPushButton(QStringLiteral("Vazgeç"), this);
  BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
  alt->addWidget(BtnSec);
  alt->addWidget(BtnVazgec);
  v->addLayout(alt);
  connect(BtnSec, &QPushButton::clicked, this, [this] { SecExecute(); });
  connect(BtnVazgec, &QPushButton::clicked, this, [this] { reject(); });
  connect(Grid, &QTableView::doubleClicked, this, [this] { SecExecute(); });
  connect(Grid, &QTableView::clicked, this, [this](const QModelIndex& i) { QFirma.SetRecNo(i.row()); });
  resize(720, 420);
}

TFormSaticiFirmaSec::~TFormSaticiFirmaSec() = default;

void TFormSaticiFirmaSec::Listele()
{
  QFirma.Close();
  QFirma.Open();
  FaturaOrtak::Sutunlar(Grid, m_model,
                        {{QStringLiteral("KOD"), QStringLiteral("Kodu")},
                         {QStringLiteral("ACK"), QStringLiteral("Firma Adı")},
                         {QStringLiteral("TEL1"), QStringLiteral("Telefonu")},
                         {QStringLiteral("YETKILI_ADSOYAD"), QStringLiteral("Yetkili Kişi")},
                         {QStringLiteral("YETKILI_CEP"), QStringLiteral("Yetkili Cep")}});
  Grid->resizeColumnsToContents();
  BtnSec->setEnabled(!QFirma.IsEmpty());
  if (!QFirma.IsEmpty())
    Grid->selectRow(0);
}

void TFormSaticiFirmaSec::showEvent(QShowEvent* e)
{
  TFormOrj::showEvent(e);
  Listele();
}

void TFormSaticiFirmaSec::SecExecute()
{
  if (!QFirma.Active() || QFirma.IsEmpty())
    return;
  const QModelIndex i = Grid->currentIndex();
  if (i.isValid())
    QFirma.SetRecNo(i.row());
  SecRef = QFirma.FieldByName(QStringLiteral("REF")).AsInteger();
  accept();
}

TIBROVA_REGISTER_SCREEN(TFormSaticiFirmaSec)
