/*
 * Closes groups of unpaid invoices into accruals, then pays, cancels, prints and exports them. A
 * search fills the group grid, m_gruplar and the dates it used, and a closing works from those
 * saved values, not from the boxes. Accruals waiting for payment and finished ones fill the next
 * two tabs, and the REF kept in the selected row drives payment, cancel and printing. A printout
 * opens QTahakkuk, fills work tables of the connection and then opens the datasets over them; all
 * of them share one row of extra values, so the order of preparation matters.
 */
#include "ThkKapa.h"
#include "KorGridHeader.h"

#include "KorGirdi.h"
#include "DM.h"
#include "Fatura.h"
#include "FaturaOrtak.h"
#include "Tahakkuk.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorTempTables.h"
#include "KorText.h"
#include "QueryG_V11.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "ReportPreview.h"
#include "ScreenRegistry.h"
#include "TopThk.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormThkKapa)

namespace {
// The sub-institution has a unit named like the box (begin-with, Turkish upper case).
QString BirimKosulu()
{
  // EXISTS rather than a join: a sub-institution with three matching units would otherwise count
  // each of its invoices three times in COUNT and SUM. The outer query must use the alias KA and
  // bind :BIRIMADI.
  return QStringLiteral(" AND EXISTS (SELECT 1 FROM TBL_KURUM_BRM KBA WHERE KBA.ALT_KURUM_REF = KA.REF AND %1)")
      .arg(SearchLikeCondition(QStringLiteral("KBA.ACK"), QStringLiteral(":BIRIMADI")));
}

// The arg call with several values replaces the markers in one pass, so the "%1" put in place of
// %3 survives as a new marker. The caller must fill it with the unit condition, or with empty text
// when there is none.
QString GrupSql()
{
  // One row per sub-institution and unit type. The upper date is exclusive, and a NULL ODEME
  // counts as unpaid. The inner join on TBL_KURUM_ALT drops invoices without a sub-institution;
  // the other joins are outer, so a missing name leaves only an empty cell.
  return QStringLiteral(
             "SELECT COUNT(*) AS ADET, SUM(F.TUTAR) AS TOPLAM, F.OKUL_TIPI, BT.ACK AS BIRIM_TUR_ACK, KA.REF AS KURUM_ALT_REF,\n"
             "  KA.ACK AS KURUM_ALT_ACK, KU.ACK AS KURUM_ACK, S.ACK AS SAYMAN_ACK\n"
             "FROM TBL_FATURA F\n"
             "JOIN TBL_KURUM_ALT KA ON KA.REF = %1\n"
             "LEFT OUTER JOIN TBL_KURUM KU ON KU.REF = KA.KURUM_REF\n"
             "LEFT OUTER JOIN TBL_SAYMANLIK S ON S.REF = KU.SAYMANLIK_REF\n"
             "LEFT OUTER JOIN TBL_KURUM_BRM_TUR BT ON BT.REF = F.OKUL_TIPI\n"
             "WHERE F.TRH >= :ILKFATTRH AND F.TRH < :SONFATTRH AND F.TIPI = 7 AND COALESCE(F.AK, 0) = 0\n"
             "  AND COALESCE(F.ODEME, 0) = 0 AND %2%3\n"
             "GROUP BY F.OKUL_TIPI, BT.ACK, KA.REF, KA.ACK, KU.ACK, S.ACK\n"
             "ORDER BY KA.ACK, KA.REF, F.OKUL_TIPI")
      .arg(Fatura::AltKurumSql(QStringLiteral("F")),
           SearchLikeCondition(QStringLiteral("KA.ACK"), QStringLiteral(":ALTKURUMADI")), QStringLiteral("%1"));
}

// TahakkukSatirlari reads these columns by index, so a new one belongs at the end of the select
// list. The caller fills %1 with the condition, which may use the aliases T, KA, KU, S and BT. The
// outer joins keep an accrual in the list when its institution or unit type is not found.
const QString kTahakkukSql = QStringLiteral(
    "SELECT T.REF, T.ODEME, T.KAPANO, T.ISLEM_TRH, T.YILI, T.AY, T.TOPLAM, T.DAMGA_TOP, T.NET_ODENECEK,\n"
    "  BT.ACK AS OKULACK, KA.ACK AS KURUM_ALT_ACK, S.ACK AS SAYMAN_ACK, KU.ACK AS KURUM_ACK\n"
    "FROM TBL_TAHAK T\n"
    "LEFT OUTER JOIN TBL_KURUM_ALT KA ON KA.REF = T.HIZMET_REF\n"
    "LEFT OUTER JOIN TBL_KURUM KU ON KU.REF = KA.KURUM_REF\n"
    "LEFT OUTER JOIN TBL_SAYMANLIK S ON S.REF = KU.SAYMANLIK_REF\n"
    "LEFT OUTER JOIN TBL_KURUM_BRM_TUR BT ON BT.REF = T.OKUL_TIPI\n"
    "WHERE %1\n"
    "ORDER BY T.KAPANO DESC, T.ISLEM_TRH DESC");

// In the order in which TahakkukSatirlari fills the cells; REF has no heading because it travels
// inside the closing number's cell.
const QStringList kTahakkukBasliklari{
    QStringLiteral("Ödeme"), QStringLiteral("Kapama No"), QStringLiteral("İşlem Tarihi"),
    QStringLiteral("Yılı"), QStringLiteral("Ay"), QStringLiteral("Fat.Toplam"),
    QStringLiteral("Damga Top."), QStringLiteral("Net Ödenecek"), QStringLiteral("Birim Türü"),
    QStringLiteral("Alt Kurum Adı"), QStringLiteral("Sayman Adı"), QStringLiteral("Kurum Adı")};

// Makes an empty read-only grid where one whole row is selected at a time. It does not turn
// sorting on, and GridBekleyen depends on that: its row number is the index into m_gruplar.
QTableWidget* Grid(QWidget* parent, const char* name, const QStringList& basliklar)
{
  auto* g = new QTableWidget(0, int(basliklar.size()), parent);
  g->setObjectName(QString::fromLatin1(name));
  g->setHorizontalHeaderLabels(basliklar);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->verticalHeader()->hide();
  return g;
}

// The grid takes ownership of the item. The row must exist already, so callers insert it first.
void Hucre(QTableWidget* g, int r, int c, const QString& t, bool sayi = false)
{
  auto* it = new QTableWidgetItem(t);
  if (sayi)
    it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  g->setItem(r, c, it);
}


// The rows of an accrual list (kTahakkukSql's columns) into its grid, with the sums of the
// three amounts.
void TahakkukSatirlari(QTableWidget* G, QSqlQuery& q, double (&t)[3])
{
  // Rows are added below those already there and the amounts are added to t, so the caller empties
  // the grid and starts t at zero.
  while (q.next()) {
    const int r = G->rowCount();
    G->insertRow(r);
    Hucre(G, r, 0, q.value(1).toInt() == 1 ? QStringLiteral("Ödendi") : QStringLiteral("Bekliyor"));
    Hucre(G, r, 1, q.value(2).toString(), true);
    // The accrual's REF rides on this cell; SeciliTahakkuk and SeciliTahakkukYap read it from
    // column 1. It can be set only after Hucre has created the item.
    G->item(r, 1)->setData(Qt::UserRole, q.value(0));
    Hucre(G, r, 2, q.value(3).toDateTime().toString(QStringLiteral("dd.MM.yyyy")));
    Hucre(G, r, 3, q.value(4).toString(), true);
    Hucre(G, r, 4, q.value(5).toString(), true);
    for (int i = 0; i < 3; ++i) {
      // Grid columns 5, 6 and 7 take query columns 6, 7 and 8 (TOPLAM, DAMGA_TOP, NET_ODENECEK). A
      // NULL amount adds 0 to the sum.
      Hucre(G, r, 5 + i, FaturaOrtak::Tutar(q.value(6 + i).toDouble()), true);
      t[i] += q.value(6 + i).toDouble();
    }
    // Query columns 9 to 12 go to grid columns 8 to 11: unit type, sub-institution, accountancy,
    // institution.
    for (int i = 0; i < 4; ++i)
      Hucre(G, r, 8 + i, q.value(9 + i).toString());
  }
}

bool Bos(const QDateEdit* d) { return FaturaOrtak::TarihBos(d); }
}  // namespace

QString TFormThkKapa::ButceAck(const QDate& Gun) { return Tahakkuk::ButceAck(Gun); }

// Builds the widgets, connects them, then prepares the datasets and the two report designs. No
// list is read here; that waits for the first show.
TFormThkKapa::TFormThkKapa(QWidget* parent) : TFormOrj(parent), m_dm(DM)
{
  setObjectName(QStringLiteral("FormThkKapa"));
  setWindowTitle(QStringLiteral("Tahakkuk Kapama Formu"));
  auto* ana = new QVBoxLayout(this);

  auto* filtre = new QHBoxLayout;
  auto etiket = [this, filtre](const QString& t, QWidget* w) {
    filtre->addWidget(new QLabel(t, this));
    filtre->addWidget(w);
  };
  EditBirimAdi = new QLineEdit(this);
  EditBirimAdi->setObjectName(QStringLiteral("EditBirimAdi"));
  EditKurumAdi = new QLineEdit(this);
  EditKurumAdi->setObjectName(QStringLiteral("EditKurumAdi"));
  for (QLineEdit* e : {EditBirimAdi, EditKurumAdi}) {
    e->setMinimumWidth(150);
    TurkceBuyukHarfKutusu(e);
  }
  EditFatBas = FaturaOrtak::TarihKutusu(this, "EditFatBas", true);
  EditFatBit = FaturaOrtak::TarihKutusu(this, "EditFatBit", true);
  etiket(QStringLiteral("Birim Adı :"), EditBirimAdi);
  etiket(QStringLiteral("Kurum Adı :"), EditKurumAdi);
  etiket(QStringLiteral("Fatura Baş.:"), EditFatBas);
  etiket(QStringLiteral("Fatura Bit.:"), EditFatBit);
  BtnBul = new QPushButton(QStringLiteral("Bul (F3)"), this);
  BtnBul->setObjectName(QStringLiteral("BtnBul"));
  BtnBul->setShortcut(Qt::Key_F3);
  BtnTemizle = new QPushButton(QStringLiteral("Temizle (F4)"), this);
  BtnTemizle->setObjectName(QStringLiteral("BtnTemizle"));
  BtnTemizle->setShortcut(Qt::Key_F4);
  filtre->addWidget(BtnBul);
  filtre->addWidget(BtnTemizle);
  filtre->addStretch(1);
  ana->addLayout(filtre);

  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  GridBekleyen = Grid(this, "GridBekleyen",
                      {QStringLiteral("Kurum Türü"), QStringLiteral("Alt Kurum Adı"), QStringLiteral("F.Adeti"),
                       QStringLiteral("Toplam"), QStringLiteral("Saymanlık Adı"), QStringLiteral("Kurum Adı")});
  GridOdemeBekleyen = Grid(this, "GridOdemeBekleyen", kTahakkukBasliklari);
  GridBiten = Grid(this, "GridBiten", kTahakkukBasliklari);
  PageControl->addTab(GridBekleyen, QStringLiteral("Kapama Bekleyen Fat."));
  PageControl->addTab(GridOdemeBekleyen, QStringLiteral("Ödeme Bekleyen Tah."));
  PageControl->addTab(GridBiten, QStringLiteral("İşlemi Biten"));
  auto* hata = new QWidget(this);
  auto* hl = new QVBoxLayout(hata);
  MemoHata = new QPlainTextEdit(hata);
  MemoHata->setObjectName(QStringLiteral("MemoHata"));
  MemoHata->setReadOnly(true);
  GridHata = Grid(hata, "GridHata", kTahakkukBasliklari);
  BitBtn1 = new QPushButton(QStringLiteral("Hata Ara"), hata);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  hl->addWidget(MemoHata, 1);
  hl->addWidget(GridHata, 2);
  hl->addWidget(BitBtn1, 0, Qt::AlignLeft);
  PageControl->addTab(hata, QStringLiteral("Hata Görüntüleme"));
  ana->addWidget(PageControl, 1);
  LabelToplam = new QLabel(this);
  LabelToplam->setObjectName(QStringLiteral("LabelToplam"));
  ana->addWidget(LabelToplam);

  auto* alt = new QHBoxLayout;
  alt->addStretch(1);
  BtnHesapKapa = new QPushButton(QStringLiteral("Hesap Kapa"), this);
  BtnHesapKapa->setObjectName(QStringLiteral("BtnHesapKapa"));
  BtnOdeme = new QPushButton(QStringLiteral("Ödeme"), this);
  BtnOdeme->setObjectName(QStringLiteral("BtnOdeme"));
  BtnKapamaIptal = new QPushButton(QStringLiteral("Kapama İptal"), this);
  BtnKapamaIptal->setObjectName(QStringLiteral("BtnKapamaIptal"));
  BtnKapat = new QPushButton(QStringLiteral("Kapat"), this);
  BtnKapat->setObjectName(QStringLiteral("BtnKapat"));
  BtnIcmal = new QPushButton(QStringLiteral("İcmal Yazdır"), this);
  BtnIcmal->setObjectName(QStringLiteral("BtnIcmal"));
  BtnMuzekkere = new QPushButton(QStringLiteral("Müzekkere Yazdır"), this);
  BtnMuzekkere->setObjectName(QStringLiteral("BtnMuzekkere"));
  auto* menu = new QMenu(BtnMuzekkere);
  // The group number is the OZEL value of the account plan, so each menu entry prints the plan
  // rows of its own group.
  connect(menu->addAction(QStringLiteral("Normal Tahakkuk Müzekkeresi")), &QAction::triggered, this, [this] { MuzekkereYazdir(1); });
  connect(menu->addAction(QStringLiteral("Ödenek Bulunmayan Thk. Müz.")), &QAction::triggered, this, [this] { MuzekkereYazdir(2); });
  BtnMuzekkere->setMenu(menu);
  BtnIcmalDizayn = new QPushButton(QStringLiteral("İcmal Tasarım"), this);
  BtnIcmalDizayn->setObjectName(QStringLiteral("BtnIcmalDizayn"));
  BtnMuzekkereDizayn = new QPushButton(QStringLiteral("Müzekkere Tasarım"), this);
  BtnMuzekkereDizayn->setObjectName(QStringLiteral("BtnMuzekkereDizayn"));
  BtnDisariVer = new QPushButton(QStringLiteral("Dişarı Ver"), this);
  BtnDisariVer->setObjectName(QStringLiteral("BtnDisariVer"));
  // Each button goes in at position 0 and pushes the earlier ones right, so from the left they
  // stand as memorandum design, summary design, export.
  for (QPushButton* b : {BtnDisariVer, BtnIcmalDizayn, BtnMuzekkereDizayn}) {
    b->setAutoDefault(false);
    alt->insertWidget(0, b);
  }
  // Without autoDefault off, Enter in a dialog could press one of these buttons, and some of them
  // change accounting records.
  for (QPushButton* b : {BtnMuzekkere, BtnIcmal, BtnHesapKapa, BtnOdeme, BtnKapamaIptal, BtnKapat}) {
    b->setAutoDefault(false);
    alt->addWidget(b);
  }
  ana->addLayout(alt);

  connect(BtnBul, &QPushButton::clicked, this, [this] { BulBtnClick(); });
  connect(BtnTemizle, &QPushButton::clicked, this, [this] { TemizleClick(); });
  // Connected after the tabs are added: the first addTab emits currentChanged, and
  // PageControlChange would then use buttons that had not been created.
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int i) { PageControlChange(i); });
  connect(BtnHesapKapa, &QPushButton::clicked, this, [this] { KapamaBtnClick(); });
  connect(BtnOdeme, &QPushButton::clicked, this, [this] { OdemeBtnClick(); });
  connect(BtnKapamaIptal, &QPushButton::clicked, this, [this] { KapIptBtnClick(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BtnIcmal, &QPushButton::clicked, this, [this] { IcmalYazdirBtnClick(); });
  connect(BtnIcmalDizayn, &QPushButton::clicked, this, [this] { IcmalDizaynClick(); });
  connect(BtnMuzekkereDizayn, &QPushButton::clicked, this, [this] { DizaynTahakkukMuzekkeresiClick(); });
  connect(BtnDisariVer, &QPushButton::clicked, this, [this] { DisariVerClick(); });

  QTahakkuk.Name = QStringLiteral("QTahakkuk");
  QIcmal.Name = QStringLiteral("QIcmal");
  QMuzekkere.Name = QStringLiteral("QMuzekkere");
  frxIcmal.Name = QStringLiteral("frxIcmal");
  frxMuzekkere.Name = QStringLiteral("frxMuzekkere");
  QDiger.Name = QStringLiteral("QDiger");
  QFaturaGrup.Name = QStringLiteral("QFaturaGrup");
  QKurumTur.Name = QStringLiteral("QKurumTur");
  QParam.Name = QStringLiteral("QParam");
  // These three get their connection once; QTahakkuk, QIcmal, QMuzekkere and QDiger get theirs
  // each time they are opened.
  for (TKorQuery* q : {&QFaturaGrup, &QKurumTur, &QParam}) {
    q->Connection = m_dm ? &m_dm->AppConnection : nullptr;
    q->ReadOnly = true;
  }
  for (TKorReportDBDataSet* d : {&frxDBEkstra, &frxDBFatura, &frxDBIcmalBilgisi, &frxDBTahakkuk, &frxDBIcmal, &frxDBDiger})
    frxIcmal.AddDataSet(d);
  for (TKorReportDBDataSet* d : {&frxDBEkstra, &frxDBFatura, &frxDBKurum, &frxDBHesapPlani, &frxDBIcmalBilgisi,
                                 &frxDBMuzekkereBilgileri, &frxDBParametre, &frxDBTahakkuk, &frxDBIcmal, &frxDBMuzekkere,
                                 &frxDBDiger})
    frxMuzekkere.AddDataSet(d);
  // The built-in designs load first, without needing RM, and RM's default designs are loaded after
  // them when it exists. 211 is the summary and 212 the memorandum, the same numbers the design
  // chooser gets later.
  TKorRM::LoadBuiltInDesign(211, frxIcmal);
  TKorRM::LoadBuiltInDesign(212, frxMuzekkere);
  if (RM) {
    RM->LoadDefaultDesign(211, frxIcmal);
    RM->LoadDefaultDesign(212, frxMuzekkere);
  }
  connect(BtnKapat, &QPushButton::clicked, this, &QDialog::reject);
  resize(1100, 600);
}

TFormThkKapa::~TFormThkKapa() = default;

// Creates the table of extra values on first use, keeps its name in m_diger, and leaves exactly
// one fresh row in it. Whatever an earlier preparation wrote there is lost, so a caller writes its
// values after this call.
QString TFormThkKapa::DigerBaslat()
{
  if (m_diger.isEmpty()) {
    if (!m_temp)
      m_temp = std::make_unique<TKorTempTables>(*m_dm);
    TKorDataSet alanlar;
    alanlar.AddFieldDef(QStringLiteral("REF"), TFieldType::ftInteger);
    for (int i = 1; i <= 4; ++i)
      alanlar.AddFieldDef(QStringLiteral("Str100_%1").arg(i), TFieldType::ftString, 100);
    for (int i = 1; i <= 4; ++i)
      alanlar.AddFieldDef(QStringLiteral("Para%1").arg(i), TFieldType::ftFloat);
    alanlar.AddFieldDef(QStringLiteral("Ek1"), TFieldType::ftString, 20);
    alanlar.AddFieldDef(QStringLiteral("Ek2"), TFieldType::ftString, 20);
    m_diger = m_temp->Create(alanlar, m_temp->NewName(QStringLiteral("DIGER")));
  }
  m_dm->AppConnection.ExecCount(QStringLiteral("DELETE FROM %1").arg(m_diger));
  // The table has just been emptied, so MAX(REF) is NULL and the row gets REF 1. The amounts start
  // at 0 and the texts at NULL.
  m_dm->AppConnection.ExecCount(QStringLiteral(
                                    "INSERT INTO %1 (REF, Para1, Para2, Para3, Para4) SELECT COALESCE(MAX(REF), 0) + 1, 0, 0, 0, 0 FROM %1")
                                    .arg(m_diger));
  return m_diger;
}

// Alanlar is the SET list as SQL text with a ? for each value, in the order of Degerler. No WHERE
// is needed because DigerBaslat leaves a single row; it must have run before.
void TFormThkKapa::DigerYaz(const QString& Alanlar, const QVariantList& Degerler)
{
  m_dm->AppConnection.ExecCount(QStringLiteral("UPDATE %1 SET %2").arg(m_diger, Alanlar), Degerler);
}

// Called after the last DigerYaz, so that the dataset is read with the final values; an earlier
// result is closed first.
void TFormThkKapa::DigerAc()
{
  QDiger.Close();
  QDiger.Connection = &m_dm->AppConnection;
  QDiger.SQL = QStringLiteral("SELECT * FROM %1").arg(m_diger);
  QDiger.Open();
}

// Refills the summary work table with the invoices of one accrual and returns the table's name. It
// also resets and writes the extra values row, so a later MuzekkereHazirla replaces them. Para1,
// when given, receives the invoice total.
QString TFormThkKapa::IcmalHazirla(int TahakRef, double* Para1)
{
  // The table is created once and its name kept; later calls only empty and refill it.
  if (m_icmal.isEmpty()) {
    if (!m_temp)
      m_temp = std::make_unique<TKorTempTables>(*m_dm);
    TKorDataSet alanlar;
    alanlar.AddFieldDef(QStringLiteral("REF"), TFieldType::ftInteger);
    alanlar.AddFieldDef(QStringLiteral("SIRA"), TFieldType::ftInteger);
    alanlar.AddFieldDef(QStringLiteral("ADISOYADI"), TFieldType::ftString, 100);
    alanlar.AddFieldDef(QStringLiteral("TRH"), TFieldType::ftDateTime);
    alanlar.AddFieldDef(QStringLiteral("NOSU"), TFieldType::ftString, 20);
    alanlar.AddFieldDef(QStringLiteral("TUTAR"), TFieldType::ftFloat);
    alanlar.AddFieldDef(QStringLiteral("MEMUR_ADI"), TFieldType::ftString, 70);
    alanlar.AddFieldDef(QStringLiteral("PROTOKOL"), TFieldType::ftInteger);
    alanlar.AddFieldDef(QStringLiteral("OKULU"), TFieldType::ftString, 70);
    alanlar.AddFieldDef(QStringLiteral("BELGENO"), TFieldType::ftString, 20);
    alanlar.AddFieldDef(QStringLiteral("MEMUR_TCKIMLIK"), TFieldType::ftString, 15);
    alanlar.AddFieldDef(QStringLiteral("MEMUR_YAKINLIK"), TFieldType::ftString, 50);
    m_icmal = m_temp->Create(alanlar, m_temp->NewName(QStringLiteral("ICMAL")));
  }
  // Invoices point to an accrual by its closing number, not by its REF, so the number is looked up
  // first.
  const int kapano = m_dm->AppConnection.Scalar(QStringLiteral("SELECT KAPANO FROM TBL_TAHAK WHERE REF = ?"), {TahakRef}).toInt();
  m_dm->AppConnection.ExecCount(QStringLiteral("DELETE FROM %1").arg(m_icmal));
  DigerBaslat();
  const QString sql = QStringLiteral(
      "SELECT F.TRH, F.FISNO, F.BELGE, F.TUTAR, F.HSTKABUL_REF, K.ADI, K.SOYADI, K.BAGLI_KISI_ADI, K.NOTU,\n"
      "  K.BAGLI_KISI_TCKIMLIK, K.BAGLI_KISI_YAKINLIK, KB.ACK, BT.EK1, BT.EK2\n"
      "FROM TBL_FATURA F\n"
      "LEFT OUTER JOIN TBL_KIMLIK K ON K.REF = F.KIMLIK_REF\n"
      "LEFT OUTER JOIN TBL_KURUM_BRM KB ON KB.REF = F.BIRIM_REF\n"
      "LEFT OUTER JOIN TBL_KURUM_BRM_TUR BT ON BT.REF = KB.TUR\n"
      "WHERE F.KAPANO = ? ORDER BY F.TRH, F.FISNO");
  // The query text is left in the box of the error tab, replacing what was there.
  MemoHata->setPlainText(sql);
  QSqlQuery q = m_dm->AppConnection.Exec(sql, {kapano});
  QList<QVariantList> satirlar;
  double toplam = 0;
  QString ek1, ek2;  // the last invoice's unit type wins
  while (q.next()) {
    // Blank means NULL, empty or spaces alone, so a holder name of spaces falls through to the
    // note.
    const auto dolu = [](const QVariant& v) { return !v.toString().trimmed().isEmpty(); };
    // The insured holder: the named holder, else the patient's note, else the patient.
    const QVariant memur = dolu(q.value(7)) ? q.value(7) : dolu(q.value(8)) ? q.value(8)
                                                                            : QVariant(QStringLiteral("KENDİSİ"));
    // No name at all gives an empty text rather than a lone space. The cut at 100 fits ADISOYADI.
    const QString ad = q.value(5).isNull() && q.value(6).isNull()
                           ? QString()
                           : (q.value(5).toString() + QLatin1Char(' ') + q.value(6).toString()).left(100);
    // The order must match the column list given to KorInsertRows below, from ADISOYADI on; REF
    // and SIRA are put in front later.
    satirlar << QVariantList{ad, q.value(0), q.value(1), q.value(3), memur.toString().left(70), q.value(4),
                             q.value(11).isNull() ? QVariant(QString()) : q.value(11), q.value(2), q.value(9), q.value(10)};
    toplam += q.value(3).toDouble();
    ek1 = q.value(12).toString();
    ek2 = q.value(13).toString();
  }
  q.finish();
  QList<QVariantList> icmal;
  int i = 0;
  for (const QVariantList& r : satirlar) {
    ++i;
    // The first invoice by date and slip number gets 1 in both REF and SIRA. REF keeps that order
    // when SIRA is rewritten below.
    icmal << QVariantList{i, i} + r;
  }
  KorInsertRows(m_dm->AppConnection, m_icmal,
                {QStringLiteral("REF"), QStringLiteral("SIRA"), QStringLiteral("ADISOYADI"), QStringLiteral("TRH"), QStringLiteral("NOSU"),
                 QStringLiteral("TUTAR"), QStringLiteral("MEMUR_ADI"), QStringLiteral("PROTOKOL"), QStringLiteral("OKULU"),
                 QStringLiteral("BELGENO"), QStringLiteral("MEMUR_TCKIMLIK"), QStringLiteral("MEMUR_YAKINLIK")},
                icmal);
  // Blank rows fill the list up to 100: with 37 invoices the numbers 38 to 100 are added, with 100
  // or more none. Being without a unit name and having the highest REF, they end up after the real
  // rows.
  if (i < 100)
    m_dm->AppConnection.ExecCount(
        QStringLiteral("INSERT INTO %1 (REF, SIRA, ADISOYADI) SELECT g, g, '' FROM generate_series(?, 100) g").arg(m_icmal), {i + 1});
  // Rows with a unit name first, by that name; then the others.
  m_dm->AppConnection.ExecCount(QStringLiteral(
                                    "UPDATE %1 T SET SIRA = X.RN FROM (SELECT REF, row_number() OVER (ORDER BY (COALESCE(OKULU, '') = ''), OKULU, REF) "
                                    "AS RN FROM %1) X WHERE X.REF = T.REF")
                                    .arg(m_icmal));
  // Reads the names for the heading. The outer joins still give a row when a name is missing, and
  // without any row the texts stay empty.
  QSqlQuery a = m_dm->AppConnection.Exec(QStringLiteral(
                                             "SELECT KA.ACK, BT.ACK FROM TBL_TAHAK T LEFT OUTER JOIN TBL_KURUM_ALT KA ON KA.REF = T.HIZMET_REF "
                                             "LEFT OUTER JOIN TBL_KURUM_BRM_TUR BT ON BT.REF = T.OKUL_TIPI WHERE T.REF = ?"),
                                         {TahakRef});
  const bool var = a.next();
  const QString altKurum = var ? a.value(0).toString() : QString(), birimTur = var ? a.value(1).toString() : QString();
  a.finish();
  // The cuts match the widths the fields were created with: 20 for Ek1 and Ek2, 100 for the texts.
  // Str100_1 joins sub-institution and unit type into one phrase, and Str100_2 holds the
  // sub-institution alone.
  DigerYaz(QStringLiteral("Para1 = ?, Ek1 = ?, Ek2 = ?, Str100_1 = ?, Str100_2 = ?"),
           {toplam, ek1.left(20), ek2.left(20), (altKurum + QStringLiteral(" 'NE BAĞLI ") + birimTur).left(100), altKurum.left(100)});
  if (Para1)
    *Para1 = toplam;
  return m_icmal;
}

// Refills the memorandum work table from the plan rows of one group, putting the accrual's amounts
// on the debit or credit side. Returns the table's name, and the debit total through Para1 when
// given. Throws EKorError when the accrual is not found, so callers need a catch.
QString TFormThkKapa::MuzekkereHazirla(int TahakRef, int Grup, double* Para1)
{
  if (m_muzekkere.isEmpty()) {
    if (!m_temp)
      m_temp = std::make_unique<TKorTempTables>(*m_dm);
    TKorDataSet alanlar;
    alanlar.AddFieldDef(QStringLiteral("REF"), TFieldType::ftInteger);
    alanlar.AddFieldDef(QStringLiteral("HESAPNO"), TFieldType::ftString, 10);
    alanlar.AddFieldDef(QStringLiteral("KURUMSAL_KOD"), TFieldType::ftString, 20);
    alanlar.AddFieldDef(QStringLiteral("FONKSIYONEL"), TFieldType::ftString, 20);
    alanlar.AddFieldDef(QStringLiteral("FINANS_KODU"), TFieldType::ftString, 5);
    alanlar.AddFieldDef(QStringLiteral("EKON_AYRINTI"), TFieldType::ftString, 30);
    alanlar.AddFieldDef(QStringLiteral("BORC"), TFieldType::ftFloat);
    alanlar.AddFieldDef(QStringLiteral("ALACAK"), TFieldType::ftFloat);
    alanlar.AddFieldDef(QStringLiteral("ACIKLAMA"), TFieldType::ftString, 100);
    for (const char* f : {"KOD1", "KOD2", "KOD3"})
      alanlar.AddFieldDef(QLatin1String(f), TFieldType::ftString, 10);
    for (const char* f : {"OZELKOD1", "OZELKOD2", "OZELKOD3"})
      alanlar.AddFieldDef(QLatin1String(f), TFieldType::ftString, 50);
    m_muzekkere = m_temp->Create(alanlar, m_temp->NewName(QStringLiteral("MUZEKKERE")));
  }
  m_dm->AppConnection.ExecCount(QStringLiteral("DELETE FROM %1").arg(m_muzekkere));
  DigerBaslat();
  // The subquery takes AYRINTI from the first settings row, the same row that the closing reads.
  // As a subquery it gives NULL when there are no settings and does not lose the accrual.
  QSqlQuery t = m_dm->AppConnection.Exec(QStringLiteral(
                                             "SELECT T.TOPLAM, T.DAMGA_TOP, T.NET_ODENECEK, T.EKONOMIK, BT.KURUMSAL, BT.FONKSIYONEL, "
                                             "(SELECT AYRINTI FROM TBL_PARAM ORDER BY REF LIMIT 1) FROM TBL_TAHAK T "
                                             "LEFT OUTER JOIN TBL_KURUM_BRM_TUR BT ON BT.REF = T.OKUL_TIPI WHERE T.REF = ?"),
                                         {TahakRef});
  if (!t.next())
    throw EKorError(QStringLiteral("Tahakkuk kaydı bulunamadı!"));
  // T is the invoice total, D the stamp duty total and P the net payable; the rows below are built
  // from these three alone.
  const double T = t.value(0).toDouble(), D = t.value(1).toDouble(), P = t.value(2).toDouble();
  const QVariant ekonomik = t.value(3), ayarAyrinti = t.value(6);
  const QString kurumsal = t.value(4).toString(), fonksiyonel = t.value(5).toString();
  t.finish();
  QSqlQuery h = m_dm->AppConnection.Exec(QStringLiteral(
                                             "SELECT KOD, ACK, TUR, SIRA, AYRINTI, KOD1, KOD2, KOD3, OZELKOD1, OZELKOD2, OZELKOD3 FROM TBL_HESAP "
                                             "WHERE OZEL = ? ORDER BY TUR, SIRA"),
                                         {Grup});
  QList<QVariantList> satirlar;
  double borcToplam = 0;
  while (h.next()) {
    // The plan row does not hold an amount. Its part (TUR) and position (SIRA) decide which amount
    // it gets, so changing SIRA in the plan changes the entry.
    const int tur = h.value(2).toInt(), sira = h.value(3).toInt();
    const QVariant plan = h.value(4);
    // Finance code, debit, credit and economic/detail code by the row's part and position;
    // an unset cell stays NULL.
    QVariant finans, borc, alacak, ekon;
    const auto set = [&](const char* f, const QVariant& b, const QVariant& a, const QVariant& e) {
      finans = QString::fromLatin1(f);
      borc = b;
      alacak = a;
      ekon = e;
    };
    // Debit part. With T = 1000, D = 10 and P = 990, position 1 debits 1000 while 2 and 3 credit
    // 10 and 990; 5 and 6 then debit and credit 1000. Any other position prints its account and
    // text without amounts.
    if (tur == 0) {
      switch (sira) {
      case 1: set("1", T, 0.0, ekonomik); break;
      case 2: set(" ", 0.0, D, plan); break;
      case 3: set(" ", 0.0, P, plan); break;
      case 5: set("1", T, 0.0, ayarAyrinti); break;
      case 6: set(" ", 0.0, T, plan); break;
      default: finans = QStringLiteral(" ");
      }
    } else if (tur == 1) {
      // Credit part. With the same figures, positions 1 and 2 carry 1000, 3 and 4 carry 10, and 7
      // and 8 carry 1000, debit first in each pair.
      switch (sira) {
      case 1: set("1", T, 0.0, ekonomik); break;
      case 2:
      case 8: set(" ", 0.0, T, plan); break;
      case 3: set(" ", D, 0.0, plan); break;
      case 4: set(" ", 0.0, D, plan); break;
      case 7: set("1", T, 0.0, ayarAyrinti); break;
      default: finans = QStringLiteral(" ");
      }
    }
    // Positions 1, 5 and 7 alone show the institutional and functional codes, in either part; the
    // other rows leave them empty.
    const bool kodlu = sira == 1 || sira == 5 || sira == 7;
    satirlar << QVariantList{h.value(0), kodlu ? kurumsal : QString(), kodlu ? fonksiyonel : QString(), finans, ekon, borc,
                             alacak, h.value(1), h.value(5), h.value(6), h.value(7), h.value(8), h.value(9), h.value(10)};
    // A row without amounts adds 0. A plan with every position above once gives 2000 in the debit
    // part and 2010 in the credit part, 4010 together.
    borcToplam += borc.toDouble();
  }
  h.finish();
  QList<QVariantList> muzekkere;
  int i = 0;
  for (const QVariantList& r : satirlar) {
    ++i;
    muzekkere << QVariantList{i} + r;
  }
  KorInsertRows(m_dm->AppConnection, m_muzekkere,
                {QStringLiteral("REF"), QStringLiteral("HESAPNO"), QStringLiteral("KURUMSAL_KOD"), QStringLiteral("FONKSIYONEL"),
                 QStringLiteral("FINANS_KODU"), QStringLiteral("EKON_AYRINTI"), QStringLiteral("BORC"), QStringLiteral("ALACAK"),
                 QStringLiteral("ACIKLAMA"), QStringLiteral("KOD1"), QStringLiteral("KOD2"), QStringLiteral("KOD3"),
                 QStringLiteral("OZELKOD1"), QStringLiteral("OZELKOD2"), QStringLiteral("OZELKOD3")},
                muzekkere);
  // The filler rows have only a REF, so they print as blank lines: eleven plan rows get 12 to 16
  // added.
  if (i < 15)
    m_dm->AppConnection.ExecCount(
        QStringLiteral("INSERT INTO %1 (REF) SELECT g FROM generate_series(?, 16) g").arg(m_muzekkere), {i + 1});
  // Para1 is the sum of the debit column, while the amount in words is net plus stamp duty: 990 +
  // 10 is written out as 1000, not the 4010 of the debits.
  DigerYaz(QStringLiteral("Para1 = ?, Str100_1 = ?"), {borcToplam, YaziylaTL(P + D).left(100)});
  if (Para1)
    *Para1 = borcToplam;
  return m_muzekkere;
}

// A form gets this event at every show, so the flag keeps the first loading from running again and
// wiping the user's filters.
void TFormThkKapa::showEvent(QShowEvent* e)
{
  TFormOrj::showEvent(e);
  if (m_gosterildi)
    return;
  m_gosterildi = true;
  FormShow();
}

// Unit types are completed before the first list is read, because the groups are formed by unit
// type. Without a data module the form stays empty.
void TFormThkKapa::FormShow()
{
  if (!m_dm)
    return;
  Fatura::BirimTurleriniTamamla(*m_dm);
  TemizleClick();
}

// Resets the filters, returns to the first tab and reads the groups again without any filter.
void TFormThkKapa::TemizleClick()
{
  for (QLineEdit* e : {EditBirimAdi, EditKurumAdi})
    e->clear();
  // A QDateEdit cannot be blank, so clearing it means setting its minimum date.
  for (QDateEdit* d : {EditFatBas, EditFatBit})
    d->setDate(d->minimumDate());
  // setCurrentIndex emits nothing when the tab does not change, so on the first tab the handler is
  // called directly.
  if (PageControl->currentIndex() != 0)
    PageControl->setCurrentIndex(0);  // PageControlChange sets the buttons
  else
    PageControlChange(0);
  GruplariAc();
}

// Empties the name boxes but keeps the dates, so the list of the new tab is filtered by date
// alone. The boxes must be cleared before the list is read.
void TFormThkKapa::PageControlChange(int Sekme)
{
  EditBirimAdi->clear();
  EditKurumAdi->clear();
  // Closing works on a group and so on the first tab, payment on unpaid accruals, and cancel and
  // printing on both accrual lists. On the error tab all of these are off.
  BtnHesapKapa->setEnabled(Sekme == 0);
  BtnOdeme->setEnabled(Sekme == 1);
  BtnKapamaIptal->setEnabled(Sekme == 1 || Sekme == 2);
  BtnIcmal->setEnabled(Sekme == 1 || Sekme == 2);
  BtnMuzekkere->setEnabled(Sekme == 1 || Sekme == 2);
  BtnIcmalDizayn->setEnabled(Sekme == 1 || Sekme == 2);
  BtnMuzekkereDizayn->setEnabled(Sekme == 1 || Sekme == 2);
  if (Sekme == 1)
    TahakkuklariAc(GridOdemeBekleyen, 0);
  else if (Sekme == 2)
    TahakkuklariAc(GridBiten, 1);
}

// The groups are read on every tab, which also refreshes the dates kept for closing. The visible
// accrual list is read after them because both write LabelToplam, and the total left there should
// be that of the list on screen.
void TFormThkKapa::BulBtnClick()
{
  if (!KorTarihlerYerinde(this))
    return;
  GruplariAc();
  if (PageControl->currentIndex() == 1)
    TahakkuklariAc(GridOdemeBekleyen, 0);
  else if (PageControl->currentIndex() == 2)
    TahakkuklariAc(GridBiten, 1);
}

// Fills GridBekleyen and m_gruplar in step, and keeps the date limits in m_ilk and m_son.
// KapamaBtnClick uses all three, so a date changed in the boxes counts only after a new search.
void TFormThkKapa::GruplariAc()
{
  if (!KorTarihlerYerinde(this))
    return;
  GridBekleyen->setRowCount(0);
  m_gruplar.clear();
  if (!m_dm)
    return;
  // With no start date the range begins in 1900 and ends in 2050; an end date is used only
  // together with a start date. The upper limit is the next midnight: an end of 31 March becomes 1
  // April 00:00, so invoices from any hour of the 31st are included.
  m_ilk = QDateTime(Bos(EditFatBas) ? QDate(1900, 1, 1) : EditFatBas->date(), QTime(0, 0));
  m_son = QDateTime(Bos(EditFatBas) || Bos(EditFatBit) ? QDate(2050, 1, 1) : EditFatBit->date().addDays(1), QTime(0, 0));
  QVariantMap p{{QStringLiteral("ILKFATTRH"), m_ilk},
                {QStringLiteral("SONFATTRH"), m_son},
                {QStringLiteral("ALTKURUMADI"), SearchPatternText(EditKurumAdi->text().trimmed()) + QLatin1Char('%')}};
  QString ek;
  // The parameter is bound only when the condition that names it is in the query.
  if (!EditBirimAdi->text().trimmed().isEmpty()) {
    ek = BirimKosulu();
    p.insert(QStringLiteral("BIRIMADI"), SearchPatternText(EditBirimAdi->text().trimmed()) + QLatin1Char('%'));
  }
  // The groups stay open as a dataset: the designs print them as "Tahakkuk Icmal Bilgisi".
  QFaturaGrup.Close();
  // Filling the marker with empty text when no unit is asked for is needed too, or a stray %1
  // would stay in the SQL.
  QFaturaGrup.SQL = GrupSql().arg(ek);
  QFaturaGrup.Params = p;
  QFaturaGrup.Open();
  int adet = 0;
  double toplam = 0;
  for (int i = 0; i < QFaturaGrup.RecordCount(); ++i) {
    // Read by position in GrupSql's select list, so a change there must be followed here.
    const auto v = [&](int c) { return QFaturaGrup.ValueAt(i, c); };
    TGrup g;
    g.Adet = v(0).toInt();
    g.Toplam = v(1).toDouble();
    // Kept as a QVariant so that a group without a unit type stays NULL and does not turn into
    // type 0 at the closing.
    g.OkulTipi = v(2);
    g.BirimTurAck = v(3).toString();
    g.KurumAltRef = v(4).toInt();
    g.KurumAltAck = v(5).toString();
    const int r = GridBekleyen->rowCount();
    GridBekleyen->insertRow(r);
    Hucre(GridBekleyen, r, 0, g.BirimTurAck);
    Hucre(GridBekleyen, r, 1, g.KurumAltAck);
    Hucre(GridBekleyen, r, 2, QString::number(g.Adet), true);
    Hucre(GridBekleyen, r, 3, FaturaOrtak::Tutar(g.Toplam), true);
    Hucre(GridBekleyen, r, 4, v(7).toString());
    Hucre(GridBekleyen, r, 5, v(6).toString());
    adet += g.Adet;
    toplam += g.Toplam;
    // Appended for every grid row, so row r of the grid is m_gruplar[r].
    m_gruplar << g;
  }
  KorSutunlariBirKezSigdir(GridBekleyen);
  if (!m_gruplar.isEmpty())
    GridBekleyen->selectRow(0);
  LabelToplam->setText(QStringLiteral("Fatura Adedi: %1    Toplam: %2").arg(adet).arg(FaturaOrtak::Tutar(toplam)));
}

// Lists accruals by payment state: 0 for waiting, 1 for paid, with NULL taken as 0. Each filter
// adds its condition and its parameter together.
void TFormThkKapa::TahakkuklariAc(QTableWidget* G, int Odeme)
{
  if (!KorTarihlerYerinde(this))
    return;
  G->setRowCount(0);
  if (!m_dm)
    return;
  QString kosul = QStringLiteral("COALESCE(T.ODEME, 0) = :ODEME");
  QVariantMap p{{QStringLiteral("ODEME"), Odeme}};
  // Here the two dates work independently of each other and apply to the accrual's own date, not
  // to the invoices' dates.
  if (!Bos(EditFatBas)) {
    kosul += QStringLiteral(" AND T.ISLEM_TRH >= :ILK");
    p.insert(QStringLiteral("ILK"), QDateTime(EditFatBas->date(), QTime(0, 0)));
  }
  if (!Bos(EditFatBit)) {
    kosul += QStringLiteral(" AND T.ISLEM_TRH < :SON");
    p.insert(QStringLiteral("SON"), QDateTime(EditFatBit->date().addDays(1), QTime(0, 0)));
  }
  // The box is compared with the institution's name KU.ACK here; in GruplariAc it is compared with
  // the sub-institution's name KA.ACK.
  if (!EditKurumAdi->text().trimmed().isEmpty()) {
    kosul += QStringLiteral(" AND ") + SearchLikeCondition(QStringLiteral("KU.ACK"), QStringLiteral(":KURUMADI"));
    p.insert(QStringLiteral("KURUMADI"), SearchPatternText(EditKurumAdi->text().trimmed()) + QLatin1Char('%'));
  }
  if (!EditBirimAdi->text().trimmed().isEmpty()) {
    kosul += BirimKosulu();
    p.insert(QStringLiteral("BIRIMADI"), SearchPatternText(EditBirimAdi->text().trimmed()) + QLatin1Char('%'));
  }
  QSqlQuery q = m_dm->AppConnection.Exec(kTahakkukSql.arg(kosul), p);
  double t[3] = {0, 0, 0};
  TahakkukSatirlari(G, q, t);
  KorSutunlariBirKezSigdir(G);
  if (G->rowCount() > 0)
    G->selectRow(0);
  LabelToplam->setText(QStringLiteral("Fat.Toplam: %1    Damga Top.: %2    Net Ödenecek: %3")
                           .arg(FaturaOrtak::Tutar(t[0]), FaturaOrtak::Tutar(t[1]), FaturaOrtak::Tutar(t[2])));
}

// Returns the REF of the selected accrual, or 0 on the other tabs or without a row. Callers that
// change data refuse a value of 0 or less.
int TFormThkKapa::SeciliTahakkuk() const
{
  QTableWidget* g = PageControl->currentIndex() == 1   ? GridOdemeBekleyen
                    : PageControl->currentIndex() == 2 ? GridBiten
                                                       : nullptr;
  if (!g || g->currentRow() < 0 || !g->item(g->currentRow(), 1))
    return 0;
  return g->item(g->currentRow(), 1)->data(Qt::UserRole).toInt();
}

// Looks only in the grid on show, so it returns false for an accrual that is in the other list or
// filtered out. The right tab must be open first.
bool TFormThkKapa::SeciliTahakkukYap(int Ref)
{
  for (QTableWidget* g : {GridOdemeBekleyen, GridBiten}) {
    if (g != PageControl->currentWidget())
      continue;
    for (int r = 0; r < g->rowCount(); ++r)
      if (g->item(r, 1)->data(Qt::UserRole).toInt() == Ref) {
        g->selectRow(r);
        g->setCurrentCell(r, 1);
        return true;
      }
  }
  return false;
}

// Zero means the accrual has lost its invoices; payment and both printouts stop in that case.
int TFormThkKapa::FaturaSayisi(int KapaNo)
{
  return m_dm->AppConnection.Scalar(QStringLiteral("SELECT count(*) FROM TBL_FATURA WHERE KAPANO = ?"), {KapaNo}).toInt();
}

// Turns the selected group into an accrual. The dialog collects the date, the final amounts and
// the extra entries, then Tahakkuk::Kapat gets them with the count, total and date limits of the
// list. Returns true only when the closing went through.
bool TFormThkKapa::KapamaBtnClick()
{
  if (!m_dm || PageControl->currentIndex() != 0)
    return false;
  const int satir = GridBekleyen->currentRow();
  if (satir < 0 || satir >= m_gruplar.size()) {
    Prompter().Warning(QStringLiteral("Kapatılacak fatura grubunu seçiniz!"));
    return false;
  }
  // A copy, because GruplariAc empties m_gruplar and the dialog runs its own event loop.
  const TGrup g = m_gruplar[satir];
  QSqlQuery pq = m_dm->AppConnection.Exec(
      QStringLiteral("SELECT EKONOMIK, AYRINTI, DAMGA_ORAN, DAMGA1_MAT, DAMGA2_MAT FROM TBL_PARAM ORDER BY REF LIMIT 1"));
  const bool param = pq.next();
  // Without a settings row the codes and bases stay NULL and the stamp duty rate is 0.
  const QVariant ekonomik = param ? pq.value(0) : QVariant(), ayrinti = param ? pq.value(1) : QVariant();
  const double damgaOran = param ? pq.value(2).toDouble() : 0;
  const QVariant mat1 = param ? pq.value(3) : QVariant(), mat2 = param ? pq.value(4) : QVariant();
  pq.finish();

  // Server time, read once: the date offered in the dialog and k.Bugun are the same day even if
  // the dialog stays open past midnight.
  const QDateTime simdi = m_dm->ServerNow();
  TFormTopThk d(this);
  d.setWindowTitle(g.KurumAltAck + QStringLiteral(" - (") +
                   (g.BirimTurAck.isEmpty() ? QStringLiteral("Tür Belirsiz") : g.BirimTurAck) + QLatin1Char(')'));
  // The number shown is the one the closing will store, unless another workstation closes
  // first; showing it uses none up.
  const int gosterilen = Tahakkuk::KapamaNo(*m_dm, false);
  d.Doldur(simdi.date(), gosterilen, damgaOran, g.Toplam, g.Adet);
  if (d.exec() != QDialog::Accepted)
    return false;

  // Adet and ListeToplami are what the user saw in the list, while Toplam, Damga and Net come from
  // the dialog and may differ from the list.
  Tahakkuk::TKapama k;
  k.KurumAltRef = g.KurumAltRef;
  k.OkulTipi = g.OkulTipi;
  k.Ilk = m_ilk;
  k.Son = m_son;
  k.Adet = g.Adet;
  k.ListeToplami = g.Toplam;
  k.IslemTrh = d.Tarih;
  k.Bugun = simdi.date();
  k.Ekonomik = ekonomik;
  k.Ayrinti = ayrinti;
  k.Matrah1 = mat1;
  k.Matrah2 = mat2;
  k.DamgaOran = damgaOran;
  k.Toplam = d.Toplam;
  k.Damga = d.Damga;
  k.Net = d.Net;
  // The dialog numbers its entries from 1 and the array from 0: Ek(1) goes to k.Ek[0].
  for (int i = 0; i < 4; ++i)
    k.Ek[i] = d.Ek(i + 1);
  Tahakkuk::TKapamaSonucu r;
  try {
    r = Tahakkuk::Kapat(*m_dm, k);
  } catch (const EKorError& e) {
    Prompter().Error(QStringLiteral("Hata oluştu. İşlem durduruldu\n\nOluşan hata:\n") + KorUserMessage(e));
    // The list is read again after a failure too, so the user goes on from the present state of
    // the invoices.
    GruplariAc();
    return false;
  }
  const int kapatilan = r.Kapatilan, n = r.No;
  QString metin = QString::number(kapatilan) + QStringLiteral(" adet fatura kapatıldı.");
  // Tells the user when the stored number is not the one shown: with 15 on the dialog and 16
  // stored, the message names both.
  if (n != gosterilen)
    metin += QStringLiteral("\n\nBu arada başka bir iş istasyonu %1 numaralı kapamayı yaptığı için kapama %2 numarasıyla kaydedildi.")
                 .arg(gosterilen)
                 .arg(n);
  Prompter().Info(metin);
  GruplariAc();
  return true;
}

// Cancels the selected accrual after a confirmation, from either the waiting or the finished list.
// Returns true only when the cancel succeeded.
bool TFormThkKapa::KapIptBtnClick()
{
  const int ref = SeciliTahakkuk();
  if (!m_dm || ref <= 0)
    return false;
  if (!Prompter().Confirm(QStringLiteral("Kapama işlemi iptal edilecek mi ?"), QStringLiteral("BİLGİ")))
    return false;
  // The commands are put in the error tab before they run, so after a failure the message is
  // appended below what was attempted.
  MemoHata->setPlainText(Tahakkuk::IptalKomutlari() + QStringLiteral("\n(") + QString::number(ref) + QLatin1Char(')'));
  try {
    Tahakkuk::IptalEt(*m_dm, ref);
  } catch (const EKorError& e) {
    MemoHata->appendPlainText(KorUserMessage(e));
    Prompter().Error(QStringLiteral("İşlem durduruldu.. Hata oluştu.."), QStringLiteral("HATA"));
    return false;
  }
  Prompter().Info(QStringLiteral("İptal İşlem Tamamlandı.."), QStringLiteral("BİLGİ"));
  // The groups come first, then the list of the open tab through PageControlChange, which also
  // empties the name boxes and leaves its own totals in the label.
  GruplariAc();
  PageControlChange(PageControl->currentIndex());
  return true;
}

// Marks the selected waiting accrual as paid. It works only on the second tab and refuses an
// accrual whose closing number no invoice carries; the user is asked only after that check.
bool TFormThkKapa::OdemeBtnClick()
{
  const int ref = SeciliTahakkuk();
  if (!m_dm || ref <= 0 || PageControl->currentIndex() != 1)
    return false;
  const int kapano = m_dm->AppConnection.Scalar(QStringLiteral("SELECT KAPANO FROM TBL_TAHAK WHERE REF = ?"), {ref}).toInt();
  if (FaturaSayisi(kapano) == 0) {
    Prompter().Error(QStringLiteral("Bu kapa nosuna ait Faturalar bulunamadı.."), QStringLiteral("HATA"));
    return false;
  }
  if (!Prompter().Confirm(QStringLiteral("Ödeme işlemi yapılacak mı ?"), QStringLiteral("BİLGİ")))
    return false;
  try {
    Tahakkuk::Ode(*m_dm, ref);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e), QStringLiteral("HATA"));
    // Read again on failure as well, since the row on screen may no longer match the database.
    TahakkuklariAc(GridOdemeBekleyen, 0);
    return false;
  }
  TahakkuklariAc(GridOdemeBekleyen, 0);
  return true;
}

// Finds accruals whose closing number no invoice carries and lists them without date or name
// filters. The text box gets the query and the outcome.
void TFormThkKapa::BitBtn1Click()
{
  if (!m_dm)
    return;
  const QString kosul = QStringLiteral("NOT EXISTS (SELECT 1 FROM TBL_FATURA F WHERE F.KAPANO = T.KAPANO)");
  const QString sql = kTahakkukSql.arg(kosul);
  QTableWidget* g = GridHata;
  g->setRowCount(0);
  QSqlQuery q = m_dm->AppConnection.Exec(sql);
  // The row filler needs somewhere to add the amounts; the sums are not shown here.
  double t[3] = {0, 0, 0};
  TahakkukSatirlari(g, q, t);
  q.finish();
  QString metin = sql + QStringLiteral("\n---------------------\n");
  if (g->rowCount() == 0)
    metin += QStringLiteral("Yapılan testlerde hataya rastlanılmadı..");
  else
    metin += QStringLiteral("Tahakkuklara ait faturalar iptal edilmis, tahakkuk kayıtları-\n"
                            "askıda kalmıştır.. Butunları temizlemek icin iptal edip tekrar\n"
                            "tahakkuk kapa işlemini yapınız.\n") +
             QStringLiteral("Toplam : ") + QString::number(g->rowCount());
  MemoHata->setPlainText(metin);
}

// Opens the accrual's heading row for the designs. MuzekkereRaporu later takes the unit type from
// it, so this must run before the rest of a preparation.
void TFormThkKapa::TahakkukAc(int TahakRef)
{
  QTahakkuk.Close();
  QTahakkuk.Connection = &m_dm->AppConnection;
  // The settings come from a subquery of at most one row joined ON TRUE, so the accrual stays a
  // single row whether TBL_PARAM has none, one or several.
  QTahakkuk.SQL = QStringLiteral(
      "SELECT T.*, KA.ACK AS KURUM_ALT_ACK, KA.KOD AS KURUM_ALT_KOD, KU.ACK AS KURUM_ACK, KU.KURUMSAL_KOD, KU.FONKSIYONEL,\n"
      "  S.KOD AS SAYMAN_KOD, S.ACK AS SAYMAN_ACK, BT.ACK AS OKULACK, P.UNVAN AS MERKEZ_ADI, P.BANKAADI AS BANKA,\n"
      "  P.HESAPNO AS HESAP_NO, P.VERGIDAIRE AS VERGI_DAIRESI, P.VERGINO AS VERGI_NO\n"
      "FROM TBL_TAHAK T\n"
      "LEFT OUTER JOIN TBL_KURUM_ALT KA ON KA.REF = T.HIZMET_REF\n"
      "LEFT OUTER JOIN TBL_KURUM KU ON KU.REF = KA.KURUM_REF\n"
      "LEFT OUTER JOIN TBL_SAYMANLIK S ON S.REF = KU.SAYMANLIK_REF\n"
      "LEFT OUTER JOIN TBL_KURUM_BRM_TUR BT ON BT.REF = T.OKUL_TIPI\n"
      "LEFT OUTER JOIN (SELECT * FROM TBL_PARAM ORDER BY REF LIMIT 1) P ON TRUE\n"
      "WHERE T.REF = :REF");
  QTahakkuk.SetParam(QStringLiteral("REF"), TahakRef);
  QTahakkuk.Open();
}

// Prepares everything the summary design reads and returns the report, or nullptr after telling
// the user that there are no invoices. The caller shows it; the report belongs to the form and
// must not be deleted.
TKorReport* TFormThkKapa::IcmalRaporu(int TahakRef)
{
  TahakkukAc(TahakRef);
  if (QTahakkuk.IsEmpty() || FaturaSayisi(QTahakkuk.FieldByName(QStringLiteral("KAPANO")).AsInteger()) == 0) {
    Prompter().Error(QStringLiteral("Bu kapama numarasına ait faturalar bulunamadı!"), QStringLiteral("HATA"));
    return nullptr;
  }
  IcmalSatirlariAc(IcmalHazirla(TahakRef));
  // Opened last, because IcmalHazirla resets and rewrites the extra values row.
  DigerAc();
  return &frxIcmal;
}

// Opens the work table with details from the admission, whose REF is in PROTOKOL. The outer joins
// keep the blank filler rows, which have no admission.
void TFormThkKapa::IcmalSatirlariAc(const QString& Tablo)
{
  QIcmal.Close();
  QIcmal.Connection = &m_dm->AppConnection;
  QIcmal.SQL = QStringLiteral(
                   "SELECT I.*, H.BOLUM_REF, H.MEDULA_TEDAVI_TURU, H.TRH AS HSTKABUL_TRH, H.KAPATMA_TRH, H.SEVK_KURUM_TRH,\n"
                   "  K.TCKIMLIK, K.SICILNO, K.KARNENO, KB.KOD AS KURUM_BIRIM_KOD, KB.ACK AS KURUM_BIRIM_ADI,\n"
                   "  KB.SEHIR AS KURUM_BIRIM_SEHIR, B.ACK AS BOLUM_ADI\n"
                   "FROM %1 I\n"
                   "LEFT OUTER JOIN TBL_HSTKABUL H ON H.REF = I.PROTOKOL\n"
                   "LEFT OUTER JOIN TBL_KIMLIK K ON K.REF = H.KIMLIK_REF\n"
                   "LEFT OUTER JOIN TBL_KURUM_BRM KB ON KB.REF = H.BIRIM_REF\n"
                   "LEFT OUTER JOIN TBL_BOLUM B ON B.REF = H.BOLUM_REF\n"
                   "ORDER BY I.SIRA, I.OKULU")
                   .arg(Tablo);
  QIcmal.Open();
}

// Opens QTahakkuk and checks that its closing number still has invoices. With no row selected the
// REF is 0, and an empty result ends in the same message.
bool TFormThkKapa::MuzekkereFaturaVar(int TahakRef)
{
  TahakkukAc(TahakRef);
  if (QTahakkuk.IsEmpty() || FaturaSayisi(QTahakkuk.FieldByName(QStringLiteral("KAPANO")).AsInteger()) == 0) {
    Prompter().Error(QStringLiteral("Bu kapa nosuna ait Faturalar bulunamadı.."), QStringLiteral("HATA"));
    return false;
  }
  return true;
}

// Prepares the memorandum for a plan group and returns the form's own report, or nullptr when
// there are no invoices. MuzkGrup keeps the group for the next design call.
TKorReport* TFormThkKapa::MuzekkereRaporu(int TahakRef, int Grup)
{
  MuzkGrup = Grup;
  if (!MuzekkereFaturaVar(TahakRef))
    return nullptr;
  // The memorandum designs print the summary rows too; its own extra values come last.
  IcmalSatirlariAc(IcmalHazirla(TahakRef));
  // Must follow IcmalHazirla: both reset the extra values row, and the memorandum needs its own
  // debit total and amount in words to be the ones left there.
  const QString t = MuzekkereHazirla(TahakRef, Grup);
  QMuzekkere.Close();
  QMuzekkere.Connection = &m_dm->AppConnection;
  QMuzekkere.SQL = QStringLiteral("SELECT * FROM %1 ORDER BY REF").arg(t);
  QMuzekkere.Open();
  QKurumTur.Close();
  QKurumTur.SQL = QStringLiteral("SELECT * FROM TBL_KURUM_BRM_TUR WHERE REF = :REF");
  // The unit type comes from the accrual opened by MuzekkereFaturaVar above, so that check must
  // stay first.
  QKurumTur.SetParam(QStringLiteral("REF"), QTahakkuk.FieldByName(QStringLiteral("OKUL_TIPI")).Value());
  QKurumTur.Open();
  QParam.Close();
  QParam.SQL = QStringLiteral("SELECT * FROM TBL_PARAM ORDER BY REF LIMIT 1");
  QParam.Open();
  // The settings row goes to the designs without its passwords.
  frxDBParametre.HiddenFields.clear();
  // Names are matched by the parts SIFRE and PASSWORD in any letter case and collected afresh each
  // time, so a column without either part goes to the designs.
  for (const QString& f : QParam.FieldNames())
    if (f.contains(QLatin1String("SIFRE"), Qt::CaseInsensitive) || f.contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive))
      frxDBParametre.HiddenFields << f.toUpper();
  DigerAc();
  return &frxMuzekkere;
}

// A nullptr means the user has already been told, so nothing more is shown; database errors from
// the preparation end up in the catch.
void TFormThkKapa::IcmalYazdirBtnClick()
{
  try {
    if (TKorReport* r = IcmalRaporu(SeciliTahakkuk()))
      ShowReportPreview(*r, this);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

// Prints the selected accrual's memorandum for plan group 1 or 2, after the user has picked a
// design.
void TFormThkKapa::MuzekkereYazdir(int Grup)
{
  try {
    // The design is chosen first; only a chosen design prepares and shows the rows.
    MuzkGrup = Grup;
    const int thk = SeciliTahakkuk();
    // The invoice check comes before the chooser, so nobody picks a design for an accrual that
    // cannot be printed. Any answer other than 1 ends the action without filling the work tables.
    if (!MuzekkereFaturaVar(thk) || RaporTasarimSec(frxMuzekkere, 212) != 1)
      return;
    if (TKorReport* r = MuzekkereRaporu(thk, Grup))
      ShowReportPreview(*r, this);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

// Prepares the rows as for printing, so the design is opened with the selected accrual's real
// data.
void TFormThkKapa::IcmalDizaynClick()
{
  try {
    if (TKorReport* r = IcmalRaporu(SeciliTahakkuk()))
      RaporTasarimSec(*r, 211);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

void TFormThkKapa::DizaynTahakkukMuzekkeresiClick()
{
  try {
    // Uses the group of the last memorandum, or group 1 when none has been asked for yet.
    if (TKorReport* r = MuzekkereRaporu(SeciliTahakkuk(), MuzkGrup > 0 ? MuzkGrup : 1))
      RaporTasarimSec(*r, 212);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

// Writes the grid of the open tab to an xlsx file as the texts on screen, with the headings as
// first row. Returns false after showing the error when the file cannot be written.
bool TFormThkKapa::DisariVer(const QString& Dosya)
{
  QTableWidget* grid = PageControl->currentIndex() == 0   ? GridBekleyen
                       : PageControl->currentIndex() == 1 ? GridOdemeBekleyen
                       : PageControl->currentIndex() == 2 ? GridBiten
                                                          : GridHata;
  std::vector<QStringList> satirlar;
  QStringList baslik;
  // Headings and rows skip hidden columns by the same test, so the cells stay under their own
  // headings.
  for (int c = 0; c < grid->columnCount(); ++c)
    if (!grid->isColumnHidden(c))
      baslik << (grid->horizontalHeaderItem(c) ? grid->horizontalHeaderItem(c)->text() : QString());
  satirlar.push_back(baslik);
  for (int r = 0; r < grid->rowCount(); ++r) {
    if (grid->isRowHidden(r))
      continue;
    QStringList satir;
    // A missing cell becomes an empty text; leaving it out would shift the rest of the row to the
    // left.
    for (int c = 0; c < grid->columnCount(); ++c)
      if (!grid->isColumnHidden(c))
        satir << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
    satirlar.push_back(satir);
  }
  QString hata;
  if (!KorWriteXlsx(Dosya, satirlar, hata)) {
    Prompter().Error(hata);
    return false;
  }
  return true;
}

void TFormThkKapa::DisariVerClick()
{
  QString dosya = Prompter().SaveFileName(QStringLiteral("Dişarı Ver"), QStringLiteral("Excel Dosyası (*.xlsx)"));
  if (dosya.isEmpty())
    return;
  // A name typed without the extension gets it: "liste" becomes "liste.xlsx", while "liste.XLSX"
  // stays as it is.
  if (!dosya.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
    dosya += QStringLiteral(".xlsx");
  DisariVer(dosya);
}
