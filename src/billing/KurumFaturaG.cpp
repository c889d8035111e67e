/*
 * Searches, lists, edits, cancels and prints invoices of one kind from a single screen. The filter
 * boxes become the SQL of QueryG, which feeds the grid; each opening of QueryG is followed by
 * GridDuzenle, since the cell formatting depends on the query's field positions. The row actions
 * take the invoice's REF from the grid through SeciliRef and do nothing while no invoice is
 * listed. Printing goes through RaporVeriHaz, which loads the datasets bound to ReportFatura, and
 * ends with RaporKapat, which drops the copied lines. FormStart sets the kind and must run before
 * a search for another kind.
 */
#include "KurumFaturaG.h"

#include "KorGirdi.h"
#include "DM.h"
#include "Fatura.h"
#include "FaturaOrtak.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorTempTables.h"
#include "KorText.h"
#include "KurumFaturaF.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "QueryG_V11.h"
#include "ReportPreview.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormKurumFaturaG)

namespace {
// The one design number used by the print button's menu, the built-in and default designs and the
// design chooser; they must agree, or the menu would offer designs made for another report.
constexpr int kRapor = 201;

// The list and the print row of an invoice: its unit and its sub-institution (the bulk
// invoice's own, else its unit's).
QString ListeSecim()
{
  // The text stops after the joins, so each caller appends its own WHERE and may rely on the alias
  // F. The outer joins keep an invoice that has no unit or no sub-institution, with nulls in those
  // columns.
  return QStringLiteral(
             "SELECT F.*, KB.REF AS BRM_REF, KA.REF AS ALT_REF, KB.ACK AS KURUM_BRM_ACK, KA.ACK AS KURUM_ALT_ACK\n"
             "FROM TBL_FATURA F\n"
             "LEFT OUTER JOIN TBL_KURUM_BRM KB ON KB.REF = F.BIRIM_REF\n"
             "LEFT OUTER JOIN TBL_KURUM_ALT KA ON KA.REF = %1\n")
      .arg(Fatura::AltKurumSql(QStringLiteral("F")));
}

// The unit is reached through the invoice's own BIRIM_REF, so the only value to bind is the
// invoice's REF. The outer joins keep the unit's row when its type, sub-institution, institution
// or accounting office is not set.
const char* const kKurumSql =
    "SELECT KB.KOD, KB.ACK, KB.SEHIR, KB.ILCE, KB.ADRES1, KB.ADRES2, KB.VD, KB.VN, KB.TEL1, KB.TEL2, KB.FAX, KB.YETKILI,\n"
    "  KB.EKONOMIK, KB.AYRINTI, KB.EK2, KB.EK1, KB.OZELKOD1, KB.OZELKOD2, KB.OZELKOD3, BT.ACK AS OKULTUR,\n"
    "  KA.ACK AS ALTKURUMACK, K.ACK AS KURUMACK, S.ACK AS SAYMANACK, KB.REF, KB.SAYMAN_REF, KB.KURUM_REF,\n"
    "  KB.ALT_KURUM_REF, KB.TUR, KB.DURUM\n"
    "FROM TBL_KURUM_BRM KB\n"
    "LEFT OUTER JOIN TBL_KURUM_BRM_TUR BT ON BT.REF = KB.TUR\n"
    "LEFT OUTER JOIN TBL_KURUM_ALT KA ON KA.REF = KB.ALT_KURUM_REF\n"
    "LEFT OUTER JOIN TBL_KURUM K ON K.REF = KB.KURUM_REF\n"
    "LEFT OUTER JOIN TBL_SAYMANLIK S ON S.REF = KB.SAYMAN_REF\n"
    "WHERE KB.REF = (SELECT BIRIM_REF FROM TBL_FATURA WHERE REF = :FATURA)";

// The whole list of keys is one bound value cast to a PostgreSQL array, so the statement stays the
// same for one code or twenty. Keys without a code row are left out, and the rows come in code
// order, not in the order the invoice holds them.
const char* const kIcdSql =
    "SELECT I.REF, I.KOD, I.ACK, G.KOD AS GRP_KOD, G.ACK AS GRP_ACK, I.SEC\n"
    "FROM TBL_ICD_KODLARI I LEFT OUTER JOIN TBL_ICD_GRUP_TANIMLARI G ON G.KOD = I.GRUP_KODU\n"
    "WHERE I.REF = ANY(CAST(:REFLER AS integer[])) ORDER BY I.KOD";

// Taken by admission, not by invoice. The inner join drops a diagnosis whose ICD_REF has no row in
// the code table.
const char* const kTanilarSql =
    "SELECT T.*, I.KOD AS ICD_KOD, I.ACK AS ICD_ACK, I.GRUP_KODU AS ICD_GRUP_KODU\n"
    "FROM TBL_TANILAR T JOIN TBL_ICD_KODLARI I ON I.REF = T.ICD_REF WHERE T.HSTKABUL_REF = :KABUL ORDER BY T.REF";

// A filter box with its caption, in the filter form.
template <class W>
W* KurumFaturaGKutu(QWidget* Owner, QFormLayout* Form, const char* Name, const QString& Caption, W* w)
{
  w->setObjectName(QLatin1String(Name));
  // The row's label is created here by the form layout; the constructor fetches it later with
  // labelForField to hide it together with its box.
  Form->addRow(Caption, w);
  Q_UNUSED(Owner);
  return w;
}

// The order of the items is part of the search: ActionBulExecute tests index 0 and 1 and treats
// any other as no condition, so "Hepsi" has to stay last.
QComboBox* Secenekler(QWidget* Owner, const QStringList& Ogeler)
{
  auto* c = new QComboBox(Owner);
  c->addItems(Ogeler);
  return c;
}
}  // namespace

// Builds the widgets, the actions, the grid, the print menu, the work tables and the report, in
// that order. FormStart comes near the end because it writes to the filter boxes and needs the
// list of hideable widgets.
TFormKurumFaturaG::TFormKurumFaturaG(QWidget* parent)
    : TFormOrj(parent), QueryG(&DM->AppConnection), QFatura(&DM->AppConnection), QKurum(&DM->AppConnection),
      QAltKurum(&DM->AppConnection), QKimlik(&DM->AppConnection), QHstKabul(&DM->AppConnection),
      QParam(&DM->AppConnection), QIcd(&DM->AppConnection), QTanilar(&DM->AppConnection),
      QFat(&DM->AppConnection, QString()), QDiger(&DM->AppConnection, QString()), m_dm(DM)
{
  setObjectName(QStringLiteral("FormKurumFaturaG"));
  setWindowTitle(QStringLiteral("Kurum Faturası"));
  QueryG.ReadOnly = true;
  m_dm->QueryEsitle(m_dm->Fatura, QueryG);
  auto* ana = new QVBoxLayout(this);

  // Filters in three columns.
  auto* kutular = new QHBoxLayout;
  auto* f1 = new QFormLayout;
  auto* f2 = new QFormLayout;
  auto* f3 = new QFormLayout;
  EditFisNo = KurumFaturaGKutu(this, f1, "EditFisNo", QStringLiteral("Fatura No"), new QLineEdit(this));
  EditUnvan = KurumFaturaGKutu(this, f1, "EditUnvan", QStringLiteral("Unvan"), new QLineEdit(this));
  EditTarih = FaturaOrtak::TarihKutusu(this, "EditTarih", true);
  f1->addRow(QStringLiteral("Tarih"), EditTarih);
  EditKapaNo = KurumFaturaGKutu(this, f2, "EditKapaNo", QStringLiteral("Kapama No"), new QLineEdit(this));
  EditDurum = KurumFaturaGKutu(this, f2, "EditDurum", QStringLiteral("Fatura Durumu"),
                               Secenekler(this, {QStringLiteral("Açık"), QStringLiteral("Kapalı"), QStringLiteral("Hepsi")}));
  EditOzel = KurumFaturaGKutu(this, f2, "EditOzel", QStringLiteral("Grup Kodu"), new QLineEdit(this));
  EditYetki = KurumFaturaGKutu(this, f3, "EditYetki", QStringLiteral("Yetki Kod"), new QLineEdit(this));
  EditYazici = KurumFaturaGKutu(this, f3, "EditYazici", QStringLiteral("Yazıcı Durumu :"),
                                Secenekler(this, {QStringLiteral("Bekleyen"), QStringLiteral("Faturalanmış"), QStringLiteral("Hepsi")}));
  for (QLineEdit* e : {EditUnvan, EditYetki, EditOzel})
    TurkceBuyukHarfKutusu(e);
  // Collected once the rows are in their forms, as labelForField finds a label only for a field
  // already added. FormStart shows or hides the four together.
  m_unvan = {EditUnvan, f1->labelForField(EditUnvan), EditKapaNo, f2->labelForField(EditKapaNo)};
  kutular->addLayout(f1);
  kutular->addLayout(f2);
  kutular->addLayout(f3);

  ActionBul = NewAction(this, "ActionBul", QStringLiteral("Bul (F3)"), {}, Qt::Key_F3);
  ActionTemizle = NewAction(this, "ActionTemizle", QStringLiteral("Temizle (F4)"), {}, Qt::Key_F4);
  ActionYazdir = NewAction(this, "ActionYazdir", QStringLiteral("Yazdır"), {}, QKeySequence(Qt::CTRL | Qt::Key_P));
  ActionYazdirTamami = NewAction(this, "ActionYazdirTamami", QStringLiteral("Tümünü Yazdır"), {});
  ActionFaturaTasarla = NewAction(this, "ActionFaturaTasarla", QStringLiteral("Fatura Ayarla"), {});
  connect(ActionFaturaTasarla, &QAction::triggered, this, [this] { ActionFaturaTasarlaExecute(); });
  ActionKayitEkle = NewAction(this, "ActionKayitEkle", QStringLiteral("Yeni Kayıt"), {}, Qt::Key_Insert);
  ActionKayitDegistir = NewAction(this, "ActionKayitDegistir", QStringLiteral("Değiştir"), {}, Qt::Key_F2);
  ActionKayitSil = NewAction(this, "ActionKayitSil", QStringLiteral("Kaydı Sil"), {}, QKeySequence(Qt::CTRL | Qt::Key_Delete));
  ActionYenile = NewAction(this, "ActionYenile", QStringLiteral("Yenile"), {}, Qt::Key_F5);
  connect(ActionBul, &QAction::triggered, this, [this] { ActionBulExecute(); });
  connect(ActionTemizle, &QAction::triggered, this, [this] { ActionTemizleExecute(); });
  connect(ActionYazdir, &QAction::triggered, this, [this] { ActionYazdirExecute(); });
  connect(ActionYazdirTamami, &QAction::triggered, this, [this] { ActionYazdirTamamiExecute(); });
  connect(ActionKayitEkle, &QAction::triggered, this, [this] { ActionKayitEkleExecute(); });
  connect(ActionKayitDegistir, &QAction::triggered, this, [this] { ActionKayitDegistirExecute(); });
  connect(ActionKayitSil, &QAction::triggered, this, [this] { ActionKayitSilExecute(); });
  connect(ActionYenile, &QAction::triggered, this, [this] { ActionYenileExecute(); });

  // The button takes its text, enabled state and click from the action, so button and shortcut
  // cannot drift apart.
  auto dugme = [this](QAction* a) {
    auto* b = new QToolButton(this);
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(90);
    return b;
  };
  auto* bul = dugme(ActionBul);
  auto* temizle = dugme(ActionTemizle);
  auto* sutun = new QVBoxLayout;
  sutun->addWidget(bul);
  sutun->addWidget(temizle);
  sutun->addStretch(1);
  kutular->addLayout(sutun);
  kutular->addStretch(1);
  ana->addLayout(kutular);

  // SecimGrid also sets m_model, which GridDuzenle and the row selection use afterwards.
  Grid = FaturaOrtak::SecimGrid(this, &QueryG, m_model);
  ana->addWidget(Grid, 1);
  connect(Grid, &QTableView::doubleClicked, this, [this] { ActionKayitDegistirExecute(); });

  auto* alt = new QHBoxLayout;
  alt->addWidget(dugme(ActionKayitEkle));
  alt->addWidget(dugme(ActionKayitDegistir));
  alt->addWidget(dugme(ActionKayitSil));
  alt->addWidget(dugme(ActionYenile));
  alt->addStretch(1);
  BtnYazdir = dugme(ActionYazdir);
  BtnYazdir->setObjectName(QStringLiteral("BtnYazdir"));
  // The stored designs of 201 on the print button; a design picked there prints the invoice.
  TasarimMenusu = new TReportButtonMenu(this);
  // The design number, the report and the closing entries are given to the menu before Bagla ties
  // it to the action and the button.
  TasarimMenusu->ReportId = kRapor;
  TasarimMenusu->Report = &ReportFatura;
  TasarimMenusu->MenuSonu = {ActionYazdirTamami, ActionFaturaTasarla};
  TasarimMenusu->Bagla(ActionYazdir, BtnYazdir, nullptr);
  MenuYazdir = TasarimMenusu->DropDownMenu;
  alt->addWidget(BtnYazdir);
  ana->addLayout(alt);

  // The work tables: the printed invoice's lines and the one row of extra values.
  m_temp = std::make_unique<TKorTempTables>(*m_dm);
  TKorDataSet diger;
  diger.AddFieldDef(QStringLiteral("REF"), TFieldType::ftInteger);
  // 300 characters is also where RaporVeriHaz cuts the text before storing it; the two lengths
  // have to change together.
  diger.AddFieldDef(QStringLiteral("TOPLAM_YAZIYLA"), TFieldType::ftString, 300);
  // The X sets this name apart from the line copy's, which is built from objectName() alone. This
  // table lives as long as the form, while the line copy is made anew for each invoice printed.
  m_diger = m_temp->Create(diger, m_temp->NewName(QStringLiteral("X") + objectName()));

  ReportFatura.Name = QStringLiteral("ReportFatura");
  // The designs find their data by these names, so a changed caption would leave stored designs
  // without that dataset. The wrappers are owned by m_raporVerileri; the report is handed plain
  // pointers to them.
  for (auto [ad, ds] : std::initializer_list<std::pair<QString, TKorDataSet*>>{
           {QStringLiteral("Fatura Bilgileri"), &QFatura},
           {QStringLiteral("Fiş Satırları"), &QFat},
           {QStringLiteral("Kurum Bilgileri"), &QKurum},
           {QStringLiteral("Alt Kurum"), &QAltKurum},
           {QStringLiteral("Hasta Dosya Bilgileri"), &QKimlik},
           {QStringLiteral("Hasta Protokol Bilgileri"), &QHstKabul},
           {QStringLiteral("Tıp Merkezi Bilgileri"), &QParam},
           {QStringLiteral("Ek Veriler"), &QDiger},
           {QStringLiteral("ICD Tanimları"), &QIcd},
           {QStringLiteral("Tanılar"), &QTanilar}})
    m_raporVerileri.push_back(std::make_unique<TKorReportDBDataSet>(ad, ds));
  for (auto& d : m_raporVerileri)
    ReportFatura.AddDataSet(d.get());
  KorAddReportComponent(this, &ReportFatura);
  // The built-in design goes in first, so the report has a layout even when RM is null; with RM
  // present, the default design is loaded after it.
  TKorRM::LoadBuiltInDesign(kRapor, ReportFatura);
  if (RM) {
    RM->LoadDefaultDesign(kRapor, ReportFatura);
    RM->UserFonksiyonYukle({&ReportFatura});
  }

  FormStart(FTuru);
  resize(1000, 600);
}

// Members are destroyed in reverse order of declaration, so the wrappers in m_raporVerileri go
// before ReportFatura. Clearing the report's list first keeps it from holding pointers to deleted
// objects.
TFormKurumFaturaG::~TFormKurumFaturaG()
{
  ReportFatura.ClearDataSets();
  // An exception leaving a destructor would end the program, so a failed drop is ignored here.
  try {
    m_temp->DropAll();
  } catch (...) {
  }
}

// Puts the filters back to their defaults and chooses the columns for the kind. FiltreRef is left
// as it is, so a value set by the caller survives.
void TFormKurumFaturaG::FormStart(int Turu, QObject*)
{
  FTuru = Turu;
  EditFisNo->clear();
  EditUnvan->clear();
  // The minimum date is the box's empty state; the search then adds no date condition.
  EditTarih->setDate(EditTarih->minimumDate());
  EditKapaNo->clear();
  EditOzel->clear();
  EditYetki->clear();
  // Index 0 means open, and in the next box waiting to be printed, so a first search without other
  // input lists only open invoices not yet printed.
  EditDurum->setCurrentIndex(0);
  EditYazici->setCurrentIndex(0);
  // Goods receipts and issues (2, 3) and consumption slips (8) have no counterparty.
  const bool unvan = !(Turu == 2 || Turu == 3 || Turu == 8);
  m_unvanVar = unvan;
  for (QWidget* w : m_unvan)
    if (w)
      w->setVisible(unvan);
  QList<QPair<QString, QString>> sutunlar{{QStringLiteral("FISNO"), QStringLiteral("Fatura No")},
                                          {QStringLiteral("TRH"), QStringLiteral("Tarih")}};
  if (unvan)
    sutunlar << qMakePair(QStringLiteral("UNVAN"), QStringLiteral("Unvan"));
  sutunlar << qMakePair(QStringLiteral("BELGE"), QStringLiteral("Belge No"))
           << qMakePair(QStringLiteral("TUTAR"), QStringLiteral("Toplam"));
  if (unvan)
    sutunlar << qMakePair(QStringLiteral("KAPANO"), QStringLiteral("Kapama No"));
  sutunlar << qMakePair(QStringLiteral("YAZDIR"), QStringLiteral("Durum")) << qMakePair(QStringLiteral("OZEL"), QStringLiteral("Grup Kodu"))
           << qMakePair(QStringLiteral("KURUM_BRM_ACK"), QStringLiteral("Kurum Birimi"));
  m_sutunlar = sutunlar;
  // With the list closed there are no fields to look up; the columns are kept in m_sutunlar until
  // the next search lays out the grid.
  if (QueryG.Active())
    GridDuzenle();
}

void TFormKurumFaturaG::GridDuzenle()
{
  // The cast is unchecked and relies on SecimGrid having installed a TFaturaHucre on the grid;
  // another delegate here would be undefined behaviour.
  auto* h = static_cast<TFaturaHucre*>(Grid->itemDelegate());
  // The maps are keyed by field position. They are emptied first so that no format from an earlier
  // reading stays on a position that now holds another field.
  h->Metin.clear();
  h->Hiza.clear();
  // A null amount is shown blank, while a stored zero is still written as an amount.
  const auto tutar = [](const QVariant& v) { return v.isNull() ? QString() : FaturaOrtak::Tutar(v.toDouble()); };
  const auto tarih = [](const QVariant& v) { return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy")); };
  // YAZDIR is a counter: null and 0 read as "Bekliyor", 1, 2 or more as "Yazıldı".
  const auto durum = [](const QVariant& v) { return v.toInt() > 0 ? QStringLiteral("Yazıldı") : QStringLiteral("Bekliyor"); };
  h->Metin.insert(QueryG.FindField(QStringLiteral("TUTAR")), tutar);
  h->Hiza.insert(QueryG.FindField(QStringLiteral("TUTAR")), Qt::AlignRight | Qt::AlignVCenter);
  h->Metin.insert(QueryG.FindField(QStringLiteral("TRH")), tarih);
  h->Metin.insert(QueryG.FindField(QStringLiteral("YAZDIR")), durum);
  // Shown as a whole number, so a value of 1042.0 reads 1042; null stays blank.
  h->Metin.insert(QueryG.FindField(QStringLiteral("KAPANO")), [](const QVariant& v) { return v.isNull() ? QString() : QString::number(v.toLongLong()); });
  // The columns as wide as their first reading's values, as the cells write them.
  FaturaOrtak::Sutunlar(Grid, m_model, m_sutunlar, [this] { Grid->resizeColumnsToContents(); });
}

// The kind stays. While a list is open, FormStart still needs its fields to lay out the grid, so
// the query is closed only afterwards.
void TFormKurumFaturaG::ActionTemizleExecute()
{
  FormStart(FTuru);
  QueryG.Close();
}

// Collects the conditions in sart and their values in p, then opens QueryG once. What the user
// types is bound as a parameter and never joined to the SQL text.
void TFormKurumFaturaG::ActionBulExecute()
{
  if (!KorTarihlerYerinde(this))
    return;
  QString sart = QStringLiteral("WHERE F.TIPI = :TIPI");
  TParams p{{QStringLiteral("TIPI"), FTuru}};
  QString sira = QStringLiteral("ORDER BY F.TRH DESC, F.REF");
  // A given invoice bypasses every box, including the open and waiting defaults, so a closed or
  // already printed one is found too. The kind still applies: a REF stored under another TIPI
  // finds nothing.
  if (FiltreRef >= 0) {
    sart += QStringLiteral(" AND F.REF = :REF");
    p.insert(QStringLiteral("REF"), FiltreRef);
  } else {
    // Adds a condition and its value in one step; the name in ad must be the placeholder used in
    // kosul, without the colon.
    const auto ekle = [&](const QString& kosul, const char* ad, const QVariant& v) {
      sart += QStringLiteral(" AND ") + kosul;
      p.insert(QLatin1String(ad), v);
    };
    if (!EditFisNo->text().trimmed().isEmpty())
      ekle(QStringLiteral("F.FISNO = :FISNO"), "FISNO", EditFisNo->text().trimmed());
    if (m_unvanVar && !EditUnvan->text().trimmed().isEmpty())
      ekle(FaturaOrtak::BaslarSarti(QStringLiteral("F.UNVAN"), QStringLiteral("UNVAN")), "UNVAN", FaturaOrtak::BaslarDegeri(EditUnvan->text()));
    if (!EditKapaNo->text().trimmed().isEmpty()) {
      double n = 0;
      // QueryG has not been touched yet, so an unreadable number leaves the current list on
      // screen.
      if (!FaturaOrtak::SayiOku(EditKapaNo->text(), n)) {
        Prompter().Error(QStringLiteral("\"Kapama No\" alanına geçerli bir sayı yazın."));
        return;
      }
      ekle(QStringLiteral("F.KAPANO = :KAPANO"), "KAPANO", n);
    }
    if (!FaturaOrtak::TarihBos(EditTarih)) {
      // TRH carries the time of day: the day is taken whole.
      const QDateTime gun(EditTarih->date(), QTime(0, 0));
      // For 5 March the range runs from 5 March 00:00 up to, but not including, 6 March 00:00, so
      // an invoice of 23:59:59 is still found.
      ekle(QStringLiteral("F.TRH >= :TRH1"), "TRH1", gun);
      ekle(QStringLiteral("F.TRH < :TRH2"), "TRH2", gun.addDays(1));
    }
    if (!EditOzel->text().trimmed().isEmpty()) {
      // The text goes to LIKE as typed: % and _ work as wildcards, and without them the whole code
      // has to match.
      ekle(QStringLiteral("F.OZEL LIKE :OZEL"), "OZEL", EditOzel->text().trimmed());
      sira = QStringLiteral("ORDER BY F.OZEL, F.TRH");
    }
    if (!EditYetki->text().trimmed().isEmpty())
      ekle(FaturaOrtak::BaslarSarti(QStringLiteral("F.YETKI"), QStringLiteral("YETKI")), "YETKI", FaturaOrtak::BaslarDegeri(EditYetki->text()));
    // "Hepsi" adds no condition. It is also the only choice that lists an invoice whose AK is
    // null, as null equals neither 0 nor 1.
    if (EditDurum->currentIndex() == 0)
      sart += QStringLiteral(" AND F.AK = 0");
    else if (EditDurum->currentIndex() == 1)
      sart += QStringLiteral(" AND F.AK = 1");
    if (EditYazici->currentIndex() == 0)
      sart += QStringLiteral(" AND COALESCE(F.YAZDIR, 0) = 0");
    else if (EditYazici->currentIndex() == 1)
      sart += QStringLiteral(" AND F.YAZDIR = 1");
  }
  QueryG.Close();
  QueryG.SQL = ListeSecim() + sart + QLatin1Char('\n') + sira;
  QueryG.Params = p;
  QueryG.Open();
  GridDuzenle();
  if (QueryG.IsEmpty()) {
    // Closing the empty list makes Listede() false, so the print, change and delete actions do
    // nothing until a search finds something.
    QueryG.Close();
    Prompter().Error(windowTitle() + QStringLiteral(" grubu içerisinde kritere uyan kayıt bulunamadı "));
    return;
  }
  QueryG.First();
  // The model's columns are numbered as the query's fields, so the field position of FISNO serves
  // as the column.
  Grid->setCurrentIndex(m_model->index(0, QueryG.FindField(QStringLiteral("FISNO"))));
}

int TFormKurumFaturaG::SeciliRef()
{
  return FaturaOrtak::SeciliRef(Grid, QueryG);
}

void TFormKurumFaturaG::ActionYenileExecute()
{
  if (!QueryG.Active())
    return;
  // Read before the query is closed, while the grid still has a current row. The same SQL and
  // parameters run again, and the row is selected again if the invoice still meets them; one just
  // printed may have left a list of waiting invoices.
  const int ref = SeciliRef();
  QueryG.Close();
  QueryG.Open();
  GridDuzenle();
  if (!QueryG.IsEmpty() && QueryG.Locate(QStringLiteral("REF"), ref))
    Grid->setCurrentIndex(m_model->index(QueryG.RecNo(), QueryG.FindField(QStringLiteral("FISNO"))));
}

// Loads everything the designs can show for one invoice. Each call replaces the previous line
// copy, so several invoices can be prepared in a row; RaporKapat is owed after the last one, also
// when this method throws.
bool TFormKurumFaturaG::RaporVeriHaz(int FaturaRef)
{
  if (!Listede())
    return false;
  const auto ac = FaturaOrtak::SorguAc;
  const TParams fatura{{QStringLiteral("FATURA"), FaturaRef}};
  // The invoice as stored now: a run of "Tümünü Yazdır" has just renumbered it.
  ac(QFatura, ListeSecim() + QStringLiteral("WHERE F.REF = :FATURA"), fatura);
  // 1. The copy of its lines.
  if (!m_fat.isEmpty())
    m_temp->Drop(m_fat);
  // The condition is false for every row: only the field definitions are wanted, to create a work
  // table with the same columns.
  TKorQuery alanlar(&m_dm->AppConnection);
  ac(alanlar, QStringLiteral("SELECT * FROM TBL_FATURA_SATIR WHERE 1 = 0"), {});
  m_fat = m_temp->Create(alanlar, m_temp->NewName(objectName()));
  // The same column list is used on both sides of the INSERT, so values are matched by name
  // whatever the column order of the work table.
  const QString kolonlar = alanlar.FieldNames().join(QStringLiteral(", "));
  m_dm->AppConnection.Exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM TBL_FATURA_SATIR WHERE FISREF = :FATURA")
                               .arg(m_fat, kolonlar),
                           QVariantMap(fatura));
  // REF settles the order of lines that share a SATIR number, so they print the same way each
  // time.
  ac(QFat, QStringLiteral("SELECT * FROM %1 ORDER BY SATIR, REF").arg(m_fat), {});
  // 2. Unit, sub-institution, patient, admission and settings.
  ac(QKurum, QLatin1String(kKurumSql), fatura);
  // Uses the same expression as the list to find the sub-institution, so the printed one agrees
  // with the one shown in the grid.
  ac(QAltKurum,
     QStringLiteral("SELECT KA.*, K.ACK AS KURUM_ACK FROM TBL_KURUM_ALT KA LEFT OUTER JOIN TBL_KURUM K ON K.REF = KA.KURUM_REF\n"
                    "WHERE KA.REF = (SELECT %1 FROM TBL_FATURA F WHERE F.REF = :FATURA)")
         .arg(Fatura::AltKurumSql(QStringLiteral("F"))),
     fatura);
  ac(QKimlik, QStringLiteral("SELECT * FROM TBL_KIMLIK WHERE REF = (SELECT KIMLIK_REF FROM TBL_FATURA WHERE REF = :FATURA)"), fatura);
  ac(QHstKabul, QStringLiteral("SELECT * FROM TBL_HSTKABUL WHERE REF = (SELECT HSTKABUL_REF FROM TBL_FATURA WHERE REF = :FATURA)"),
     fatura);
  ac(QParam, TesisBilgileriSql(), {});
  // 3. The amount in words.
  m_dm->AppConnection.Exec(QStringLiteral("DELETE FROM %1").arg(m_diger));
  m_dm->AppConnection.Exec(QStringLiteral("INSERT INTO %1 (REF, TOPLAM_YAZIYLA) VALUES (1, ?)").arg(m_diger),
                           {YaziylaTL(QFatura.IsEmpty() ? 0 : QFatura.FieldByName(QStringLiteral("TUTAR")).AsFloat()).left(300)});
  ac(QDiger, QStringLiteral("SELECT * FROM %1").arg(m_diger), {});
  // 4. Diagnoses: the keys of ICD_REF read as numbers, bound as one array.
  const QString icd = QFatura.IsEmpty() ? QString() : QFatura.FieldByName(QStringLiteral("ICD_REF")).AsString();
  ac(QIcd, QLatin1String(kIcdSql), {{QStringLiteral("REFLER"), FaturaOrtak::RefDizisi(icd)}});
  ac(QTanilar, QLatin1String(kTanilarSql),
     {{QStringLiteral("KABUL"), QFatura.IsEmpty() ? -1 : QFatura.FieldByName(QStringLiteral("HSTKABUL_REF")).AsInteger()}});
  // True means the queries ran. If the invoice was deleted after it was listed, QFatura is empty
  // and the result is still true.
  return true;
}

// Runs after success, refusal and failure alike, and may be called when nothing was loaded.
void TFormKurumFaturaG::RaporKapat()
{
  if (!m_fat.isEmpty()) {
    try {
      // Closed first, as it reads from the table about to be dropped. An error is swallowed
      // because this also runs inside error handling, where a new exception would hide the first
      // message.
      QFat.Close();
      m_temp->Drop(m_fat);
    } catch (...) {
    }
    // Cleared even when the drop failed, so the next preparation does not try to drop the same
    // table again.
    m_fat.clear();
  }
  for (TKorDataSet* d : std::initializer_list<TKorDataSet*>{&QFatura, &QKurum, &QAltKurum, &QHstKabul, &QDiger, &QKimlik, &QIcd, &QTanilar})
    d->Close();
}

// Prepares and previews the current invoice, then asks whether it came out right; only a yes
// raises its print count.
void TFormKurumFaturaG::ActionYazdirExecute()
{
  if (!Listede())
    return;
  const int ref = SeciliRef();
  const int sayi = QueryG.FieldByName(QStringLiteral("YAZDIR")).AsInteger();
  // A notice only: printing goes on. One earlier print passes silently, the notice starts at two.
  if (sayi >= 2)
    Prompter().Warning(QStringLiteral("Bu fatura daha önce %1 kez yazdırılmış!").arg(sayi), QStringLiteral("Bilgi"));
  try {
    RaporVeriHaz(ref);
    // A false result is turned into an exception, so every failure reaches the one handler that
    // closes the datasets and shows the message.
    if (!ReportFatura.PrepareReport())
      throw EKorError(ReportFatura.ErrorText());
    ShowReportPreview(ReportFatura, this);
    if (Prompter().Confirm(QStringLiteral("Fatura doğru yazıldı mı ?"))) {
      // Counted before the list is read again, so the refreshed row already shows the new state.
      Fatura::YazdirmaSay(*m_dm, ref);
      RaporKapat();
      ActionYenileExecute();
      return;
    }
  } catch (const std::exception& e) {
    RaporKapat();
    Prompter().Error(KorUserMessage(e));
    return;
  }
  // Reached when the user answers no: the data is released, the count stays and the list is not
  // read again.
  RaporKapat();
}

void TFormKurumFaturaG::ActionYazdirTamamiExecute()
{
  if (!Listede())
    return;
  // The callback loads and prepares one invoice at a time and answers nullptr when the report
  // could not be prepared. All invoices share ReportFatura, so a returned report is valid only
  // until the next call.
  FaturaOrtak::TumunuYazdir(*m_dm, QueryG, this, [this](int ref) -> TKorReport* {
    RaporVeriHaz(ref);
    return ReportFatura.PrepareReport() ? &ReportFatura : nullptr;
  });
  // Only the last invoice's line copy is left by now, since each preparation dropped the one
  // before it.
  RaporKapat();
  ActionYenileExecute();
}

void TFormKurumFaturaG::MenuYenile() { TasarimMenusu->RebuildMenu(); }

void TFormKurumFaturaG::ActionFaturaTasarlaExecute()
{
  // The chooser is called before the list is tested, so designs can be managed with no invoice
  // listed.
  if (RaporTasarimSec(ReportFatura, kRapor) != 1 || !Listede())
    return;
  // The chosen design is tried once on the current invoice.
  try {
    RaporVeriHaz(SeciliRef());
  } catch (const std::exception& e) {
    Prompter().Error(KorUserMessage(e));
  }
  RaporKapat();
}

void TFormKurumFaturaG::TasarimlaYazdir(int DizaynRef) { TasarimMenusu->DesignChosen(DizaynRef); }

// The entry form is modal. The refresh follows whether or not something was saved, and does
// nothing when no search is open; a new invoice appears only if it meets the last search's
// conditions.
void TFormKurumFaturaG::ActionKayitEkleExecute()
{
  TFormKurumFaturaF f(this);
  f.Temizle(true);
  f.FormStart(FTuru);
  f.exec();
  ActionYenileExecute();
}

void TFormKurumFaturaG::ActionKayitDegistirExecute()
{
  if (!Listede())
    return;
  // Taken before the entry form opens; the refresh afterwards returns to the same invoice if it is
  // still in the list.
  const int ref = SeciliRef();
  TFormKurumFaturaF f(this);
  f.FormDegis(ref);
  f.exec();
  ActionYenileExecute();
}

void TFormKurumFaturaG::ActionKayitSilExecute()
{
  if (!Listede())
    return;
  const int ref = SeciliRef();
  // Tested on the row as last read into the list, before the user is asked anything.
  if (QueryG.FieldByName(QStringLiteral("KAPANO")).AsFloat() > 0) {
    Prompter().Error(QStringLiteral("Kapaması yapılan fatura buradan silinemez !!"));
    return;
  }
  if (!Prompter().Confirm(QStringLiteral("Faturayı iptal etmek istediğinize emin misiniz?")))
    return;
  // Declared outside the try block so that the handler can still roll it back.
  TKorTransaction islem(*m_dm);
  try {
    m_dm->KayitSil(m_dm->Fatura, QStringLiteral("REF = %1").arg(ref));
    islem.Commit();
  } catch (const std::exception&) {
    islem.Rollback();
    Prompter().Error(QStringLiteral("Silme işleminde hata oluştu !!"));
    return;
  }
  // No row is looked up again, as the selected one is gone. If it was the last, the list stays
  // open but empty and the row actions stop at Listede().
  QueryG.Close();
  QueryG.Open();
  GridDuzenle();
}
