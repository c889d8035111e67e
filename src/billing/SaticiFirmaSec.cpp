/*
 * Lists the vendor firms read-only, ordered by code, and hands the pick back through SecRef. The
 * list is reread at every show, so a reused dialog doesn't offer old rows. The button and a double
 * click both end in SecExecute, which stores the key before accept() closes the dialog; cancelling
 * leaves SecRef as the caller set it.
 */
#include "SaticiFirmaSec.h"
#include "DM.h"
#include "FaturaOrtak.h"
#include "ScreenRegistry.h"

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
  Grid = FaturaOrtak::SecimGrid(this, &QFirma, m_model);
  v->addWidget(Grid, 1);
  BtnSec = FaturaOrtak::Dugme(this, "BtnSec", QStringLiteral("Seç"));
  BtnSec->setDefault(true);
  BtnVazgec = FaturaOrtak::Dugme(this, "BtnVazgec", QStringLiteral("Vazgeç"));
  FaturaOrtak::AltDugmeler(v, {BtnSec, BtnVazgec});
  connect(BtnSec, &QPushButton::clicked, this, [this] { SecExecute(); });
  connect(BtnVazgec, &QPushButton::clicked, this, [this] { reject(); });
  connect(Grid, &QTableView::doubleClicked, this, [this] { SecExecute(); });
  // Moves the dataset to the clicked row, as the caller reads the firm's fields from QFirma's
  // current record and not from the grid.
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
                         {QStringLiteral("YETKILI_CEP"), QStringLiteral("Yetkili Cep")}},
                        [this] { Grid->resizeColumnsToContents(); });
  // With no firms there is nothing to pick, so the button is off and no row is selected.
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
  const int ref = FaturaOrtak::SeciliRef(Grid, QFirma);
  // 0 means no row is selected: the dialog stays open and SecRef is untouched.
  if (ref == 0)
    return;
  SecRef = ref;
  accept();
}

TIBROVA_REGISTER_SCREEN(TFormSaticiFirmaSec)
