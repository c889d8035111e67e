/*
 * Lets the user tick diagnosis codes in a private copy of the ICD list and hands the ticked ones
 * back as two comma-joined texts. The constructor fills the work table from TBL_ICD_KODLARI with
 * the group names joined in and SEC at 0; searching, ticking and clearing then touch that copy,
 * not the master list. Ac is the one place that opens QICD, so Temizle, Bul and Aktar differ in
 * the condition they pass to it. The ticks live in the table's SEC column and not in the grid,
 * which is why they outlast a new search.
 */
#include "ICDSecG.h"
#include "DM.h"
#include "FaturaOrtak.h"
#include "KorPrompter.h"
#include "KorTempTables.h"
#include "ScreenRegistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

TFormICDSecG::TFormICDSecG(QWidget* parent)
    : TFormOrj(parent), QICD(&DM->AppConnection), m_tablolar(std::make_unique<TKorTempTables>(*DM))
{
  setObjectName(QStringLiteral("FormICDSecG"));
  setWindowTitle(QStringLiteral("ICD Kodları"));
  QICD.Name = QStringLiteral("QICD");

  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard puts the cursor back also when creating or filling the table throws.
    const auto bitti = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    TKorDataSet alanlar;
    alanlar.AddFieldDef(QStringLiteral("REF"), TFieldType::ftInteger);
    alanlar.AddFieldDef(QStringLiteral("SEC"), TFieldType::ftBoolean);
    alanlar.AddFieldDef(QStringLiteral("KOD"), TFieldType::ftString, 10);
    alanlar.AddFieldDef(QStringLiteral("ACK"), TFieldType::ftString, 200);
    alanlar.AddFieldDef(QStringLiteral("GRP_KOD"), TFieldType::ftString, 10);
    alanlar.AddFieldDef(QStringLiteral("GRP_ACK"), TFieldType::ftString, 200);
    ICDTableName = m_tablolar->Create(alanlar, m_tablolar->NewName(QStringLiteral("ICDMEM")));
    // A table name cannot be a bound parameter, so it is joined into the statement's text. The
    // LEFT JOIN keeps codes whose group has no definition; their group columns stay null.
    DM->AppConnection.ExecCount(QStringLiteral(
                                    "INSERT INTO %1 (REF, SEC, KOD, ACK, GRP_KOD, GRP_ACK) "
                                    "SELECT i.REF, 0, i.KOD, i.ACK, g.KOD, g.ACK FROM TBL_ICD_KODLARI i "
                                    "LEFT JOIN TBL_ICD_GRUP_TANIMLARI g ON g.KOD = i.GRUP_KODU")
                                    .arg(ICDTableName));
  }
  QICD.SetTableName(ICDTableName);

  auto* v = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  EditKodu = new QLineEdit(this);
  EditKodu->setObjectName(QStringLiteral("EditKodu"));
  EditKodu->setMaxLength(10);
  EditAciklama = new QLineEdit(this);
  EditAciklama->setObjectName(QStringLiteral("EditAciklama"));
  EditAciklama->setMaxLength(200);
  EditAciklama->setMinimumWidth(300);
  CheckSecili = new QCheckBox(QStringLiteral("Sadece Seçli Olanlar"), this);
  CheckSecili->setObjectName(QStringLiteral("CheckSecili"));
  form->addRow(QStringLiteral("Kodu"), EditKodu);
  form->addRow(QStringLiteral("Açıklama"), EditAciklama);
  form->addRow(QString(), CheckSecili);
  BtnBul = FaturaOrtak::Dugme(this, "BtnBul", QStringLiteral("Bul"));
  BtnTemizle = FaturaOrtak::Dugme(this, "BtnTemizle", QStringLiteral("Temizle"));
  FaturaOrtak::AramaSatiri(v, form, {BtnBul, BtnTemizle});
  Grid = FaturaOrtak::SecimGrid(this, &QICD, m_model);
  v->addWidget(Grid, 1);
  BtnAktar = FaturaOrtak::Dugme(this, "BtnAktar", QStringLiteral("A&ktar"));
  BtnAktar->setDefault(true);
  // Enter takes the marked codes over (Alt+K too), Esc closes.
  BtnKapat = FaturaOrtak::Dugme(this, "BtnKapat", QStringLiteral("Kapat"));
  BtnKapat->setShortcut(QKeySequence(Qt::Key_Escape));
  BtnKapat->setToolTip(QStringLiteral("Kapat (Esc)"));
  FaturaOrtak::AltDugmeler(v, {BtnAktar, BtnKapat});

  connect(BtnBul, &QPushButton::clicked, this, [this] { Bul(); });
  connect(BtnTemizle, &QPushButton::clicked, this, [this] { Temizle(); });
  connect(BtnAktar, &QPushButton::clicked, this, [this] { Aktar(); });
  connect(BtnKapat, &QPushButton::clicked, this, [this] { reject(); });
  connect(Grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { SecimDegistir(i.row()); });
  resize(900, 600);
}

TFormICDSecG::~TFormICDSecG()
{
  QICD.Close();
}

void TFormICDSecG::showEvent(QShowEvent* e)
{
  TFormOrj::showEvent(e);
  Temizle();
}

// Sartlar is a condition without the word WHERE, and empty means the whole list. Typed text must
// come in through Degerler as bound values, never inside Sartlar. REF follows KOD in the sort, so
// equal codes keep one fixed order.
void TFormICDSecG::Ac(const QString& Sartlar, const TParams& Degerler)
{
  QICD.Close();
  QICD.SQL = QStringLiteral("SELECT REF, SEC, KOD, ACK, GRP_KOD, GRP_ACK FROM ") + ICDTableName +
             (Sartlar.isEmpty() ? QString() : QStringLiteral(" WHERE ") + Sartlar) + QStringLiteral(" ORDER BY KOD, REF");
  QICD.Params = Degerler;
  QICD.Open();
  FaturaOrtak::Sutunlar(Grid, m_model,
                        {{QStringLiteral("SEC"), QStringLiteral("Seç")},
                         {QStringLiteral("KOD"), QStringLiteral("Kodu")},
                         {QStringLiteral("ACK"), QStringLiteral("Açıklama")},
                         {QStringLiteral("GRP_KOD"), QStringLiteral("Grup Kodu")},
                         {QStringLiteral("GRP_ACK"), QStringLiteral("Grup Adı")},
                         {QStringLiteral("REF"), QStringLiteral("Ref.")}},
                        [this] {
                          Grid->horizontalHeader()->setStretchLastSection(false);
                          // The field's position in QICD is used as the grid's column number, so
                          // these widths can be set only once the query is open.
                          Grid->horizontalHeader()->setSectionResizeMode(QICD.FindField(QStringLiteral("ACK")), QHeaderView::Stretch);
                          Grid->setColumnWidth(QICD.FindField(QStringLiteral("SEC")), 40);
                          Grid->setColumnWidth(QICD.FindField(QStringLiteral("KOD")), 80);
                          Grid->setColumnWidth(QICD.FindField(QStringLiteral("GRP_KOD")), 90);
                          Grid->setColumnWidth(QICD.FindField(QStringLiteral("GRP_ACK")), 260);
                          Grid->setColumnWidth(QICD.FindField(QStringLiteral("REF")), 70);
                        });
  if (auto* hucre = qobject_cast<TFaturaHucre*>(Grid->itemDelegate())) {
    const int sec = QICD.FindField(QStringLiteral("SEC"));
    hucre->Metin.insert(sec, [](const QVariant& s) { return s.toInt() != 0 ? QStringLiteral("☑") : QStringLiteral("☐"); });
    hucre->Hiza.insert(sec, Qt::AlignCenter);
  }
}

void TFormICDSecG::Temizle()
{
  CheckSecili->setChecked(false);
  // The marks are removed before Ac reads the table again, otherwise the grid would still show the
  // old ticks. The condition leaves unmarked rows unwritten.
  DM->AppConnection.ExecCount(QStringLiteral("UPDATE %1 SET SEC = 0 WHERE SEC <> 0").arg(ICDTableName));
  Ac(QString(), {});
  SecilenRefler.clear();
  SecilenKodlar.clear();
  EditKodu->clear();
  EditAciklama->clear();
  EditKodu->setFocus();
}

void TFormICDSecG::Bul()
{
  const QString kod = EditKodu->text();
  const QString ack = EditAciklama->text();
  // A search without a criterion is refused and the present list stays as it is; the whole list
  // comes back through Temizle.
  if (kod.isEmpty() && ack.isEmpty() && !CheckSecili->isChecked()) {
    Prompter().Error(QStringLiteral("Arama kriteri belirtmediniz.."));
    return;
  }
  // The beginnings compare exactly, letter case included.
  QStringList sart;
  // The texts are taken untrimmed, so a leading blank counts. With J1 as the code and the box
  // ticked the condition becomes "starts_with(KOD, :KOD) AND SEC <> 0", with J1 bound to :KOD.
  TParams p;
  if (!kod.isEmpty()) {
    sart << QStringLiteral("starts_with(KOD, :KOD)");
    p.insert(QStringLiteral("KOD"), kod);
  }
  if (!ack.isEmpty()) {
    sart << QStringLiteral("starts_with(ACK, :ACK)");
    p.insert(QStringLiteral("ACK"), ack);
  }
  if (CheckSecili->isChecked())
    sart << QStringLiteral("SEC <> 0");
  Ac(sart.join(QStringLiteral(" AND ")), p);
}

// Satir is the grid's row, used directly as the record number of QICD; a row outside the present
// list is ignored. The post writes the mark at once, so a later search or Aktar finds it in the
// table.
void TFormICDSecG::SecimDegistir(int Satir)
{
  if (!QICD.Active() || Satir < 0 || Satir >= QICD.RecordCount())
    return;
  QICD.SetRecNo(Satir);
  QICD.Edit();
  TKorField sec = QICD.FieldByName(QStringLiteral("SEC"));
  sec.SetValue(sec.AsInteger() != 0 ? 0 : 1);
  QICD.Post();
}

void TFormICDSecG::Aktar()
{
  QICD.CheckBrowseMode();
  // Reopened without a condition, because a code ticked under an earlier search may be absent from
  // the list now shown and would be lost.
  Ac(QString(), {});
  QStringList refler, kodlar;
  const int sec = QICD.FindField(QStringLiteral("SEC"));
  const int ref = QICD.FindField(QStringLiteral("REF"));
  const int kod = QICD.FindField(QStringLiteral("KOD"));
  // Both texts are filled in one pass, so the n-th key belongs to the n-th code: keys 7 and 9 with
  // codes A00 and B01 give "7,9" and "A00,B01". With nothing ticked both are empty and the dialog
  // is still accepted, which empties the caller's boxes.
  for (int i = 0; i < QICD.RecordCount(); ++i)
    if (QICD.ValueAt(i, sec).toInt() != 0) {
      refler << QICD.ValueAt(i, ref).toString();
      kodlar << QICD.ValueAt(i, kod).toString();
    }
  SecilenRefler = refler.join(QLatin1Char(','));
  SecilenKodlar = kodlar.join(QLatin1Char(','));
  accept();
}

TIBROVA_REGISTER_SCREEN(TFormICDSecG)
