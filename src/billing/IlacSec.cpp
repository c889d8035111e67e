/*
 * Searches the drug and material definitions and returns the rows the user selects. Bul turns the
 * filled boxes into a condition, Ac opens QIlac with it, and SecExecute opens QIlac once more with
 * nothing but the chosen keys. The caller therefore reads its result from QIlac itself after the
 * dialog is accepted, with SecRef as the row count; 0 means nothing was chosen. Each show event
 * goes through Temizle, which closes the query and empties the filters.
 */
#include "IlacSec.h"
#include "DM.h"
#include "FaturaOrtak.h"
#include "KorText.h"
#include "ScreenRegistry.h"

#include <QComboBox>
#include <QFormLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The text ends in WHERE, so the condition added to it must not be empty. Bul ensures this by
// starting its list with "REF <> 0".
const char* const kSecim =
    "SELECT REF, GRUP_KODU, BARKOD, ADI, BIRIM, SATIS_FIYATI, TIP, MINIMUM_STOK FROM TBL_ILAC_TANIM WHERE ";
}

TFormIlacSec::TFormIlacSec(QWidget* parent) : TFormOrj(parent), QIlac(&DM->AppConnection)
{
  setObjectName(QStringLiteral("FormIlacSec"));
  setWindowTitle(QStringLiteral("İlaç Seçme Formu"));
  QIlac.Name = QStringLiteral("QIlac");
  QIlac.ReadOnly = true;

  auto* v = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  EditGrup = new QComboBox(this);
  EditGrup->setObjectName(QStringLiteral("EditGrup"));
  EditGrup->setMinimumWidth(260);
  EditBarkod = new QLineEdit(this);
  EditBarkod->setObjectName(QStringLiteral("EditBarkod"));
  EditBarkod->setMaxLength(15);
  EditAdi = new QLineEdit(this);
  EditAdi->setObjectName(QStringLiteral("EditAdi"));
  EditAdi->setMaxLength(200);
  EditTip = new QComboBox(this);
  EditTip->setObjectName(QStringLiteral("EditTip"));
  // The empty first entry means no filter. Bul tests the index and not the value, since 0 is a
  // real type here.
  EditTip->addItem(QString(), QVariant());
  EditTip->addItem(QStringLiteral("İlaç"), 0);
  EditTip->addItem(QStringLiteral("Sarf"), 1);
  form->addRow(QStringLiteral("Grup Adı :"), EditGrup);
  form->addRow(QStringLiteral("Barkodu :"), EditBarkod);
  form->addRow(QStringLiteral("İlaç Adı :"), EditAdi);
  form->addRow(QStringLiteral("Tipi :"), EditTip);
  BtnBul = FaturaOrtak::Dugme(this, "BtnBul", QStringLiteral("Bul"));
  BtnTemizle = FaturaOrtak::Dugme(this, "BtnTemizle", QStringLiteral("Temizle"));
  FaturaOrtak::AramaSatiri(v, form, {BtnBul, BtnTemizle});
  Grid = FaturaOrtak::SecimGrid(this, &QIlac, m_model, QAbstractItemView::ExtendedSelection);
  v->addWidget(Grid, 1);
  BtnSec = FaturaOrtak::Dugme(this, "BtnSec", QStringLiteral("Seç"));
  BtnSec->setDefault(true);
  BtnVazgec = FaturaOrtak::Dugme(this, "BtnVazgec", QStringLiteral("Vazgeç"));
  FaturaOrtak::AltDugmeler(v, {BtnSec, BtnVazgec});

  connect(BtnBul, &QPushButton::clicked, this, [this] { Bul(); });
  connect(BtnTemizle, &QPushButton::clicked, this, [this] { Temizle(); });
  connect(BtnSec, &QPushButton::clicked, this, [this] { SecExecute(); });
  connect(BtnVazgec, &QPushButton::clicked, this, [this] { reject(); });
  resize(900, 560);
}

TFormIlacSec::~TFormIlacSec() = default;

void TFormIlacSec::showEvent(QShowEvent* e)
{
  TFormOrj::showEvent(e);
  Temizle();
}

// The groups are read again each time, so a group defined since the last showing appears. "Seç"
// stays disabled until a search has found rows.
void TFormIlacSec::Temizle()
{
  EditBarkod->clear();
  EditAdi->clear();
  EditTip->setCurrentIndex(0);
  QIlac.Close();
  EditGrup->clear();
  EditGrup->addItem(QString(), QVariant());
  QSqlQuery q = DM->AppConnection.Exec(QStringLiteral("SELECT KOD, ACK FROM TBL_ILAC_GRUP_TANIM ORDER BY TIP, ACK"));
  while (q.next())
    EditGrup->addItem(q.value(0).toString() + QStringLiteral(" - ") + q.value(1).toString(), q.value(0));
  q.finish();
  EditGrup->setCurrentIndex(0);
  BtnSec->setEnabled(false);
}

// Sartlar and Siralama go into the SQL text as they are, so they must be built in code; what the
// user typed belongs in Degerler.
void TFormIlacSec::Ac(const QString& Sartlar, const TParams& Degerler, const QString& Siralama)
{
  QIlac.Close();
  QIlac.SQL = QLatin1String(kSecim) + Sartlar + QStringLiteral(" ORDER BY ") + Siralama;
  QIlac.Params = Degerler;
  QIlac.Open();
  if (auto* hucre = qobject_cast<TFaturaHucre*>(Grid->itemDelegate()))
    hucre->Metin.insert(QIlac.FindField(QStringLiteral("TIP")), [](const QVariant& t) {
      // Null is tested first: toInt gives 0 for a null value, which would otherwise show as
      // "İlaç".
      return t.isNull() ? QString() : t.toInt() == 1 ? QStringLiteral("Sarf")
                                  : t.toInt() == 0   ? QStringLiteral("İlaç")
                                                     : QString();
    });
  FaturaOrtak::Sutunlar(Grid, m_model,
                        {{QStringLiteral("GRUP_KODU"), QStringLiteral("Grup Adı")},
                         {QStringLiteral("BARKOD"), QStringLiteral("Barkodu")},
                         {QStringLiteral("ADI"), QStringLiteral("İlaç Adı")},
                         {QStringLiteral("BIRIM"), QStringLiteral("Birim")},
                         {QStringLiteral("SATIS_FIYATI"), QStringLiteral("Satış Fıyatı")},
                         {QStringLiteral("TIP"), QStringLiteral("Tipi")},
                         {QStringLiteral("MINIMUM_STOK"), QStringLiteral("Asgari Stok")}},
                        [this] { Grid->resizeColumnsToContents(); });
}

void TFormIlacSec::Bul()
{
  // The name and the barcode compare in Turkish upper case on both sides.
  QStringList sart{QStringLiteral("REF <> 0")};
  TParams p;
  if (EditGrup->currentIndex() > 0) {
    sart << QStringLiteral("GRUP_KODU = :GRUP");
    p.insert(QStringLiteral("GRUP"), EditGrup->currentData());
  }
  if (!EditAdi->text().trimmed().isEmpty()) {
    sart << SearchLikeCondition(QStringLiteral("ADI"), QStringLiteral(":ADI"));
    // The % is added after SearchPatternText has prepared the typed text, so it works as a
    // wildcard and further letters may follow what was typed.
    p.insert(QStringLiteral("ADI"), SearchPatternText(EditAdi->text().trimmed()) + QLatin1Char('%'));
  }
  if (!EditBarkod->text().trimmed().isEmpty()) {
    sart << SearchLikeCondition(QStringLiteral("BARKOD"), QStringLiteral(":BARKOD"));
    p.insert(QStringLiteral("BARKOD"), SearchPatternText(EditBarkod->text().trimmed()) + QLatin1Char('%'));
  }
  if (EditTip->currentIndex() > 0) {
    sart << QStringLiteral("TIP = :TIP");
    p.insert(QStringLiteral("TIP"), EditTip->currentData());
  }
  Ac(sart.join(QStringLiteral(" AND ")), p, QStringLiteral("ADI, REF"));
  BtnSec->setEnabled(!QIlac.IsEmpty());
}

void TFormIlacSec::SecExecute()
{
  // The chosen rows are taken by their keys: a barcode may be missing or shared by another
  // definition, and the lines are made of exactly the drugs chosen.
  QList<int> refler;
  QStringList barkodlar;
  if (QIlac.Active()) {
    const int r = QIlac.FindField(QStringLiteral("REF"));
    const int c = QIlac.FindField(QStringLiteral("BARKOD"));
    const QModelIndexList rows = Grid->selectionModel() ? Grid->selectionModel()->selectedRows() : QModelIndexList();
    for (const QModelIndex& i : rows) {
      const int ref = QIlac.ValueAt(i.row(), r).toInt();
      if (refler.contains(ref))
        continue;
      refler << ref;
      const QString b = QIlac.ValueAt(i.row(), c).toString();
      // SecWide skips empty and repeated barcodes, so it can be shorter than the list of chosen
      // drugs and must not be matched to QIlac by position.
      if (!b.isEmpty() && !barkodlar.contains(b))
        barkodlar << b;
    }
  }
  SecWide = barkodlar;
  // Accepting with no row selected is allowed. SecRef 0 tells the caller so, and QIlac then still
  // holds the search result, not a choice.
  if (refler.isEmpty()) {
    SecRef = 0;
    accept();
    return;
  }
  QStringList yerler;
  TParams p;
  // Each key gets a placeholder of its own: keys 12 and 40 give "REF IN (:R0, :R1)" with R0 = 12
  // and R1 = 40.
  for (int i = 0; i < refler.size(); ++i) {
    yerler << QStringLiteral(":R%1").arg(i);
    p.insert(QStringLiteral("R%1").arg(i), refler[i]);
  }
  // This replaces the rows of QIlac, so the selection and the barcodes have to be collected before
  // it.
  Ac(QStringLiteral("REF IN (") + yerler.join(QStringLiteral(", ")) + QLatin1Char(')'), p, QStringLiteral("TIP, ADI, REF"));
  QIlac.First();
  SecRef = QIlac.RecordCount();
  accept();
}

TIBROVA_REGISTER_SCREEN(TFormIlacSec)
