/*
 * Edits one invoice or goods document: the header in boxes, the lines in a work table shown by a
 * grid, the totals below. A document comes in through FaturaTuruYaz (new), KayitRefYaz (stored) or
 * HastaKabulRefYaz (from an admission). Posting a line runs FaturaSatirBeforePost, which computes
 * its amounts, and then Toplamlar, which drops unusable lines and adds up the rest. KayitBtnClick
 * calls Kaydet, which gathers boxes and lines into one TFatura and leaves checking and writing to
 * KurumFaturaIslem. Degisiklik is 1 for a correction and 0 for a new document; m_kayip remembers a
 * save whose outcome was not learned.
 */
#include "KurumFaturaF.h"
#include "DM.h"
#include "Fatura.h"
#include "FaturaOrtak.h"
#include "FaturaSatiri.h"
#include "HastaBireyselFat.h"
#include "ICDSecG.h"
#include "IlacSec.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorGirdi.h"
#include "KorMoney.h"
#include "KorPrompter.h"
#include "KorTempTables.h"
#include "KurumFaturaIslem.h"
#include "SabitListeleri.h"
#include "SaticiFirmaSec.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The header boxes' columns are this long.
constexpr int kFisNoUzunluk = 20;

// Names the same columns the constructor defines for the work table. A column added there has to
// be added here too, or reading it from QSatir finds no field.
const char* const kSatirAlanlari =
    "STKOD, STACIK, MIKTAR, BIRIM, FIYAT, ARATOP, KDV, TOP_KDV, TOPLAM, LINE, REF, TUR, TARIH, IND, TOP_IND, ACK1, "
    "STKREF, FISREF, CRREF, BARKOD, HIZMET_TURU, ICD_REF, ICD_TXT, UZMANLIK_KODU, OZELKOD1, OZELKOD2";

// The screen's own refusal of a save, told as a plain message.
struct TMesaj {
  // KayitBtnClick shows this text as information on a visible form and throws it as an EKorError
  // on a hidden one.
  QString Metin;
};

QString Str(TKorDataSet& ds, const char* f) { return ds.FieldByName(QLatin1String(f)).AsString(); }
double Num(TKorDataSet& ds, const char* f) { return ds.FieldByName(QLatin1String(f)).AsFloat(); }
void Set(TKorDataSet& ds, const char* f, const QVariant& v) { ds.FieldByName(QLatin1String(f)).SetValue(v); }

// A box with its caption in front, shown and hidden together.
QWidget* Etiketli(QWidget* owner, const QString& caption, QWidget* box, QWidget* extra = nullptr)
{
  auto* w = new QWidget(owner);
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  auto* l = new QLabel(caption, w);
  l->setMinimumWidth(90);
  l->setBuddy(box);
  h->addWidget(l);
  // The box becomes a child of the row widget. Gorunum relies on this when it hides a whole row,
  // caption included, through the box's parentWidget().
  box->setParent(w);
  h->addWidget(box, 1);
  if (extra) {
    extra->setParent(w);
    h->addWidget(extra);
  }
  return w;
}

// The box is made without a parent; the caller must place it with Etiketli or setParent, which
// gives it an owner. A length of 0 leaves the line edit's own limit.
QLineEdit* Kutu(const char* name, int uzunluk = 0)
{
  auto* e = new QLineEdit;
  e->setObjectName(QLatin1String(name));
  if (uzunluk > 0)
    e->setMaxLength(uzunluk);
  return e;
}

QLineEdit* Toplam(const char* name)
{
  QLineEdit* e = Kutu(name);
  e->setReadOnly(true);
  e->setAlignment(Qt::AlignRight);
  e->setMaximumWidth(140);
  return e;
}

}  // namespace

// The order of building matters. QSatir must be open before GridHazirla looks up its fields, the
// delegate must exist before GridHazirla and Gorunum fill it, and Toplamlar writes to total boxes
// that have to exist by then.
TFormKurumFaturaF::TFormKurumFaturaF(QWidget* parent)
    : TFormOrj(parent), QSatir(&DM->AppConnection, QString()), m_tablolar(std::make_unique<TKorTempTables>(*DM))
{
  setObjectName(QStringLiteral("FormKurumFaturaF"));
  setWindowTitle(SabitAck(SabitTurFaturaTuru, FaturaTuru));

  // The lines' work table.
  QSatir.Name = QStringLiteral("QSatir");
  const auto alan = [this](const char* n, TFieldType t, int size = 0) { QSatir.AddFieldDef(QLatin1String(n), t, size); };
  alan("REF", TFieldType::ftInteger);
  alan("LINE", TFieldType::ftInteger);
  alan("STKOD", TFieldType::ftString, 30);
  alan("STACIK", TFieldType::ftString, 200);  // a service's or drug's whole name
  alan("TUR", TFieldType::ftSmallint);
  alan("MIKTAR", TFieldType::ftSmallint);
  alan("BIRIM", TFieldType::ftString, 20);  // as wide as the stored line's
  alan("FIYAT", TFieldType::ftFloat);
  alan("TARIH", TFieldType::ftDate);
  alan("IND", TFieldType::ftFloat);
  alan("KDV", TFieldType::ftSmallint);
  for (const char* n : {"ARATOP", "TOP_IND", "TOP_KDV", "TOPLAM"})
    alan(n, TFieldType::ftFloat);
  alan("ACK1", TFieldType::ftString, 50);
  for (const char* n : {"STKREF", "FISREF", "CRREF"})
    alan(n, TFieldType::ftFloat);
  alan("BARKOD", TFieldType::ftString, 50);
  alan("HIZMET_TURU", TFieldType::ftSmallint);
  alan("ICD_REF", TFieldType::ftString, 250);
  alan("ICD_TXT", TFieldType::ftString, 250);
  for (const char* n : {"UZMANLIK_KODU", "OZELKOD1", "OZELKOD2"})
    alan(n, TFieldType::ftString, 20);
  // The table is created from the field definitions just added to QSatir, and the query's SQL is
  // then pointed at it. KeepWorkTableRows needs both the name and the query.
  SatirTableName = m_tablolar->Create(QSatir, m_tablolar->NewName(objectName()));
  QSatir.SQL = QStringLiteral("SELECT ") + QLatin1String(kSatirAlanlari) + QStringLiteral(" FROM ") + SatirTableName +
               QStringLiteral(" ORDER BY LINE, REF");
  // The lines typed so far come back into the table should the session be replaced.
  DM->KeepWorkTableRows(SatirTableName, &QSatir);
  // Set before the query is opened, so no line can be posted without passing the line rule and the
  // totals.
  QSatir.BeforePost = [this](TKorDataSet& ds) { FaturaSatirBeforePost(ds); };
  QSatir.AfterPost = [this](TKorDataSet& ds) { FaturaSatirAfterPost(ds); };
  QSatir.Open();
  // A name too long for the line is refused naming the column as the grid shows it.
  QSatir.FieldByName(QStringLiteral("STACIK")).SetDisplayLabel(QStringLiteral("Hizmet Adı/İlaç Adı"));

  // ---- actions ----
  ActionKaydet = NewAction(this, "ActionKaydet", QStringLiteral("&Kaydet"), QStringLiteral("Faturayı kaydet"),
                           QKeySequence(Qt::Key_F2));
  ActionVazgec = NewAction(this, "ActionVazgec", QStringLiteral("&Vazgeç"), QStringLiteral("Kaydetmeden çık"),
                           QKeySequence(Qt::Key_F3));
  ActionKartlar = NewAction(this, "ActionKartlar", QStringLiteral("Kartlar"), QStringLiteral("Cari seç"));
  ActionIlacSec = NewAction(this, "ActionIlacSec", QStringLiteral("İlaç/Malzeme Seç..."),
                            QStringLiteral("Satırlara ilaç veya malzeme ekle"), QKeySequence(Qt::Key_F4));
  ActionICDSec = NewAction(this, "ActionICDSec", QStringLiteral("..."), QStringLiteral("ICD kodlarını seç"));
  ActionSatirEkle = NewAction(this, "ActionSatirEkle", QStringLiteral("Satır Ekle"), QStringLiteral("Yeni satır"),
                              QKeySequence(Qt::Key_Insert));
  ActionSatirSil = NewAction(this, "ActionSatirSil", QStringLiteral("Satır Sil"), QStringLiteral("Satırı sil"),
                             QKeySequence(Qt::CTRL | Qt::Key_Delete));
  connect(ActionKaydet, &QAction::triggered, this, [this] { KayitBtnClick(); });
  connect(ActionVazgec, &QAction::triggered, this, [this] { VazgecClick(); });
  connect(ActionKartlar, &QAction::triggered, this, [this] { KartlarClick(); });
  connect(ActionIlacSec, &QAction::triggered, this, [this] { IlacSecClick(); });
  connect(ActionICDSec, &QAction::triggered, this, [this] { ICDSecClick(); });
  connect(ActionSatirEkle, &QAction::triggered, this, [this] {
    try {
      // Settles a line still being edited before a new one is appended; a refusal of that line
      // ends up in the message below and no new line is begun.
      QSatir.CheckBrowseMode();
      QSatir.Append();
      Set(QSatir, "TUR", FaturaTuru);
      Set(QSatir, "MIKTAR", 1);
      Set(QSatir, "KDV", 8);
      // A new line takes over the discount in force. TOP_IND is 0 so that the percent decides the
      // amount when the line is computed.
      Set(QSatir, "IND", m_indirim);
      Set(QSatir, "TOP_IND", 0.0);
      Set(QSatir, "TARIH", QDate::currentDate());
      Set(QSatir, "CRREF", SaticiRef);
      Set(QSatir, "HIZMET_TURU", IlacTuru() ? -1 : 0);
      const int c = QSatir.FindField(QStringLiteral("STKOD"));
      // The line is not posted yet: it has no REF, and its amounts are computed when it is posted.
      // The editor opens on the code so that typing can start at once.
      GridSatir->setCurrentIndex(m_model->index(QSatir.RecNo(), c));
      GridSatir->edit(GridSatir->currentIndex());
    } catch (const EKorError& e) {
      Prompter().Error(KorUserMessage(e));
    }
  });
  connect(ActionSatirSil, &QAction::triggered, this, [this] {
    if (!QSatir.Active() || QSatir.IsEmpty())
      return;
    try {
      QSatir.Delete();
      // A deletion does not pass through AfterPost, so the totals are renewed here.
      Toplamlar();
    } catch (const EKorError& e) {
      Prompter().Error(KorUserMessage(e));
    }
  });

  // ---- header ----
  auto* ana = new QVBoxLayout(this);
  auto* ust = new QGridLayout;
  EditFisNo = Kutu("EditFisNo", kFisNoUzunluk);
  EditTarih = KorTarihKutusuYeni(nullptr, QStringLiteral("EditTarih"), QDate::currentDate());
  EditBelgeNo = Kutu("EditBelgeNo", 20);
  ust->addWidget(Etiketli(this, QStringLiteral("Fatura No"), EditFisNo), 0, 0);
  ust->addWidget(Etiketli(this, QStringLiteral("Fatura Tarihi"), EditTarih), 1, 0);
  ust->addWidget(Etiketli(this, QStringLiteral("Belge No"), EditBelgeNo), 2, 0);

  GroupCari = new QGroupBox(QStringLiteral(" Cari "), this);
  GroupCari->setObjectName(QStringLiteral("GroupCari"));
  auto* cari = new QVBoxLayout(GroupCari);
  ECrKodu = Kutu("ECrKodu", 20);
  ECrUnvan = Kutu("ECrUnvan", 100);
  EHizmet = Kutu("EHizmet");
  EHizmet->setReadOnly(true);
  EKurum = Kutu("EKurum");
  EKurum->setReadOnly(true);
  BtnKartlar = new QPushButton(QStringLiteral("Kartlar"));
  BtnKartlar->setObjectName(QStringLiteral("BtnKartlar"));
  connect(BtnKartlar, &QPushButton::clicked, ActionKartlar, &QAction::trigger);
  cari->addWidget(Etiketli(GroupCari, QStringLiteral("Cari Kodu"), ECrKodu, BtnKartlar));
  cari->addWidget(Etiketli(GroupCari, QStringLiteral("Ünvanı"), ECrUnvan));
  cari->addWidget(Etiketli(GroupCari, QStringLiteral("Hizmet Yeri"), EHizmet));
  cari->addWidget(Etiketli(GroupCari, QStringLiteral("Kurum"), EKurum));
  ust->addWidget(GroupCari, 0, 1, 4, 1);

  EOzel = Kutu("EOzel", 20);
  EYetki = Kutu("EYetki", 20);
  EDrAdi = new QComboBox;
  EDrAdi->setObjectName(QStringLiteral("EDrAdi"));
  EDrAdi->setMinimumWidth(200);
  EInd1 = Kutu("EInd1", 10);
  EInd1->setMaximumWidth(80);
  connect(EInd1, &QLineEdit::editingFinished, this, [this] {
    // A text set by code clears the modified flag, so loading a document does not count as typing
    // a discount. The flag is cleared before IndirimUygula because its error message takes the
    // focus from the box, which can finish the editing a second time.
    if (EInd1->isModified()) {
      EInd1->setModified(false);
      IndirimUygula();
    }
  });
  cxICD_REF = Kutu("cxICD_REF");
  cxICD_TXT = Kutu("cxICD_TXT");
  auto* icdDugme = new QToolButton;
  icdDugme->setObjectName(QStringLiteral("BtnICDSec"));
  icdDugme->setDefaultAction(ActionICDSec);
  icdDugme->setToolButtonStyle(Qt::ToolButtonTextOnly);
  ActionICDSec->setIconText(QStringLiteral("..."));
  auto* icd = new QWidget;
  auto* icdYatay = new QHBoxLayout(icd);
  icdYatay->setContentsMargins(0, 0, 0, 0);
  cxICD_REF->setParent(icd);
  cxICD_TXT->setParent(icd);
  // The diagnoses' row keys go with the codes and are stored, never shown: the user reads
  // the codes.
  icdYatay->addWidget(cxICD_REF, 1);
  icdYatay->addWidget(cxICD_TXT, 2);
  cxICD_REF->hide();
  KorKutuDugmesi(cxICD_TXT, icdDugme);
  ust->addWidget(Etiketli(this, QStringLiteral("Grup Kodu"), EOzel), 0, 2);
  ust->addWidget(Etiketli(this, QStringLiteral("Yetki Kodu"), EYetki), 1, 2);
  ust->addWidget(Etiketli(this, QStringLiteral("Doktor"), EDrAdi), 2, 2);
  ust->addWidget(Etiketli(this, QStringLiteral("İndirim %"), EInd1), 3, 2);
  ust->addWidget(Etiketli(this, QStringLiteral("ICD Kodları"), icd, icdDugme), 4, 2);

  GroupDepo = new QGroupBox(QStringLiteral(" Depo "), this);
  GroupDepo->setObjectName(QStringLiteral("GroupDepo"));
  auto* depo = new QVBoxLayout(GroupDepo);
  EDepo1 = new QComboBox(GroupDepo);
  EDepo1->setObjectName(QStringLiteral("EDepo1"));
  EDepo2 = new QComboBox(GroupDepo);
  EDepo2->setObjectName(QStringLiteral("EDepo2"));
  depo->addWidget(EDepo1);
  depo->addWidget(EDepo2);
  ust->addWidget(GroupDepo, 3, 0, 2, 1);
  ust->setColumnStretch(1, 1);
  ana->addLayout(ust);

  // ---- lines ----
  auto* araclar = new QHBoxLayout;
  for (QAction* a : {ActionIlacSec, ActionSatirEkle, ActionSatirSil}) {
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("Btn") + a->objectName().mid(6));
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    araclar->addWidget(b);
    if (a == ActionIlacSec)
      m_ilacDugme = b;
  }
  araclar->addStretch(1);
  ana->addLayout(araclar);
  GridSatir = new QTableView(this);
  GridSatir->setObjectName(QStringLiteral("GridSatir"));
  m_model = new TKorDataModel(&QSatir, this);
  m_model->Editable = true;
  m_model->OnError = [](const QString& m) { Prompter().Error(m); };
  GridSatir->setModel(m_model);
  GridSatir->setSelectionBehavior(QAbstractItemView::SelectItems);
  GridSatir->setSelectionMode(QAbstractItemView::SingleSelection);
  GridSatir->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
  GridSatir->verticalHeader()->hide();
  GridSatir->setWordWrap(false);
  m_hucre = new TFaturaHucre(GridSatir);
  m_hucre->Hata = [](const QString& m) { Prompter().Error(m); };
  m_hucre->Yazildi = [this] {
    // The post waits for the event loop, so the delegate has finished its write first; a post can
    // delete lines through Toplamlar while the grid is still using them. The state is tested again
    // inside, as the line may have been posted by then.
    QTimer::singleShot(0, this, [this] {
      try {
        if (QSatir.State() == TDataSetState::dsEdit || QSatir.State() == TDataSetState::dsInsert)
          QSatir.Post();
      } catch (const EKorError& e) {
        Prompter().Error(KorUserMessage(e));
      }
    });
  };
  GridSatir->setItemDelegate(m_hucre);
  GridHazirla();
  connect(GridSatir->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
    if (!i.isValid() || !QSatir.Active() || i.row() >= QSatir.RecordCount())
      return;
    try {
      // Keeps the dataset on the row the user sees. When "Satır Ekle" makes its unposted line
      // current, RecNo already equals the row, so the record is not moved in the middle of the
      // insertion.
      if (QSatir.RecNo() != i.row())
        QSatir.SetRecNo(i.row());
      // Setting the text leaves the box unmodified, so merely walking through the lines writes no
      // note back.
      EAck1->setText(Str(QSatir, "ACK1"));
    } catch (const EKorError& e) {
      Prompter().Error(KorUserMessage(e));
    }
  });
  ana->addWidget(GridSatir, 1);

  // ---- totals and buttons ----
  auto* alt = new QGridLayout;
  EAck1 = Kutu("EAck1", 50);
  connect(EAck1, &QLineEdit::editingFinished, this, [this] {
    if (!EAck1->isModified() || !QSatir.Active() || QSatir.IsEmpty())
      return;
    EAck1->setModified(false);
    try {
      QSatir.Edit();
      // ACK1 is not among the fields FaturaSatirBeforePost watches, so a changed note on a stored
      // line leaves its amounts as they are.
      Set(QSatir, "ACK1", KorSatirMetni(KorKutuBasligi(EAck1), EAck1->text()));
      QSatir.Post();
    } catch (const EKorError& e) {
      Prompter().Error(KorUserMessage(e));
    }
  });
  alt->addWidget(Etiketli(this, QStringLiteral("Açıklama"), EAck1), 0, 0, 3, 1, Qt::AlignTop);
  EAraToplam = Toplam("EAraToplam");
  EKdvToplam = Toplam("EKdvToplam");
  EToplam = Toplam("EToplam");
  alt->addWidget(new QLabel(QStringLiteral("Ara Toplam :"), this), 0, 1, Qt::AlignRight);
  alt->addWidget(EAraToplam, 0, 2);
  alt->addWidget(new QLabel(QStringLiteral("Kdv Toplamı :"), this), 1, 1, Qt::AlignRight);
  alt->addWidget(EKdvToplam, 1, 2);
  alt->addWidget(new QLabel(QStringLiteral("Toplam :"), this), 2, 1, Qt::AlignRight);
  alt->addWidget(EToplam, 2, 2);
  alt->setColumnStretch(0, 1);
  ana->addLayout(alt);
  auto* dugmeler = new QHBoxLayout;
  dugmeler->addStretch(1);
  BtnKaydet = new QPushButton(QStringLiteral("&Kaydet"), this);
  BtnKaydet->setObjectName(QStringLiteral("BtnKaydet"));
  BtnVazgec = new QPushButton(QStringLiteral("&Vazgeç"), this);
  BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
  BtnKaydet->setAutoDefault(false);
  BtnVazgec->setAutoDefault(false);
  connect(BtnKaydet, &QPushButton::clicked, ActionKaydet, &QAction::trigger);
  connect(BtnVazgec, &QPushButton::clicked, ActionVazgec, &QAction::trigger);
  dugmeler->addWidget(BtnKaydet);
  dugmeler->addWidget(BtnVazgec);
  ana->addLayout(dugmeler);

  DepolariYukle();
  DoktorlariYukle();
  // Comes after the lists, the grid and the buttons, all of which it shows, hides or enables by
  // the document's kind.
  Gorunum(FaturaTuru);
  Toplamlar();
  resize(1180, 720);
}

TFormKurumFaturaF::~TFormKurumFaturaF()
{
  // The boxes are freed after the lines they write to: a box left as it goes (its editing
  // finished) must not reach them then.
  if (EAck1)
    EAck1->disconnect(this);
  QSatir.Close();
}

// ---------------------------------------------------------------------------
// Lists and boxes

void TFormKurumFaturaF::GridHazirla()
{
  FaturaOrtak::Sutunlar(GridSatir, m_model,
                        {{QStringLiteral("STKOD"), QStringLiteral("Kodu")},
                         {QStringLiteral("STACIK"), QStringLiteral("Hizmet Adı/İlaç Adı")},
                         {QStringLiteral("MIKTAR"), QStringLiteral("Miktar")},
                         {QStringLiteral("BIRIM"), QStringLiteral("Birim")},
                         {QStringLiteral("FIYAT"), QStringLiteral("Fiyat")},
                         {QStringLiteral("ARATOP"), QStringLiteral("Ara Top.")},
                         {QStringLiteral("KDV"), QStringLiteral("Kdv %")},
                         {QStringLiteral("TOP_KDV"), QStringLiteral("Kdv Toplamı")},
                         {QStringLiteral("TOPLAM"), QStringLiteral("Toplam")},
                         {QStringLiteral("LINE"), QStringLiteral("Sıra")}},
                        [this] {
                          QHeaderView* h = GridSatir->horizontalHeader();
                          h->setSectionResizeMode(QSatir.FindField(QStringLiteral("STACIK")), QHeaderView::Stretch);
                          GridSatir->setColumnWidth(QSatir.FindField(QStringLiteral("STKOD")), 110);
                          for (const char* n : {"MIKTAR", "BIRIM", "KDV", "LINE"})
                            GridSatir->setColumnWidth(QSatir.FindField(QLatin1String(n)), 70);
                          for (const char* n : {"FIYAT", "ARATOP", "TOP_KDV", "TOPLAM"})
                            GridSatir->setColumnWidth(QSatir.FindField(QLatin1String(n)), 100);
                        });
  const int fiyat = QSatir.FindField(QStringLiteral("FIYAT"));
  // Four decimals are shown, and a line without a price yet shows an empty cell and not a zero.
  m_hucre->Metin.insert(fiyat, [](const QVariant& v) { return v.isNull() ? QString() : FaturaOrtak::Tutar(v.toDouble(), 4); });
  for (const char* n : {"MIKTAR", "FIYAT", "KDV"})
    m_hucre->Sayisal.insert(QSatir.FindField(QLatin1String(n)),
                            QString::fromUtf8(std::strcmp(n, "MIKTAR") == 0 ? "Miktar" : std::strcmp(n, "FIYAT") == 0 ? "Fiyat"
                                                                                                                      : "Kdv %"));
  m_hucre->Basamak.insert(fiyat, 4);  // the price is kept with the four decimals it shows
}

void TFormKurumFaturaF::KutuDegeri(QComboBox* Kutu, const QVariant& Deger)
{
  // Selects by key: a key in the list selects its entry. A missing key such as 12 is added under
  // the text "12" and selected, so saving does not change it. Zero, a negative key or null falls
  // back to the empty first entry.
  const int v = Deger.toInt();
  int i = Kutu->findData(v);
  if (i < 0 && v > 0) {
    // A key the list no longer holds is still the document's value.
    Kutu->addItem(QString::number(v), v);
    i = Kutu->count() - 1;
  }
  Kutu->setCurrentIndex(i < 0 ? 0 : i);
}

// Gives the selected key, or 0 when the list has no selection, as with a list not yet filled.
QVariant TFormKurumFaturaF::KutuDegeri(QComboBox* Kutu)
{
  return Kutu->currentIndex() < 0 ? 0 : Kutu->currentData().toInt();
}

void TFormKurumFaturaF::DoktorlariYukle()
{
  // The choice is read before the list is cleared and set again afterwards. If the doctor is no
  // longer in the new list, KutuDegeri adds the key back, so a refresh does not change the
  // document.
  const QVariant secili = KutuDegeri(EDrAdi);
  EDrAdi->clear();
  EDrAdi->addItem(QString(), 0);
  for (const KurumFaturaIslem::TSecenek& d : KurumFaturaIslem::Doktorlar(*DM))
    EDrAdi->addItem(d.Ad, d.Ref);
  KutuDegeri(EDrAdi, secili);
}

void TFormKurumFaturaF::DepolariYukle()
{
  for (QComboBox* k : {EDepo1, EDepo2}) {
    const QVariant secili = KutuDegeri(k);
    k->clear();
    k->addItem(QString(), 0);
    // Both depot boxes get the same list, and each keeps its own choice across the reload.
    for (const KurumFaturaIslem::TSecenek& d : KurumFaturaIslem::Depolar(*DM))
      k->addItem(d.Ad, d.Ref);
    KutuDegeri(k, secili);
  }
}

void TFormKurumFaturaF::Gorunum(int TF)
{
  // IlacTuru() below reads FaturaTuru and not TF, so FaturaTuru must already hold the same kind
  // when this is called; FormStart sets it first.
  const bool cari = KurumFaturaIslem::CariVar(TF);
  const bool kurum = KurumFaturaIslem::KurumVar(TF);
  GroupCari->setVisible(cari);
  EHizmet->parentWidget()->setVisible(kurum);
  EKurum->parentWidget()->setVisible(kurum);
  EDepo2->setVisible(TF == 4);
  // Kind 4 is the one that uses the second depot box. It has no counterparty to pick, and its
  // price and VAT columns cannot be typed in.
  BtnKartlar->setEnabled(TF != 4);
  ActionKartlar->setEnabled(TF != 4);
  ActionIlacSec->setEnabled(IlacTuru());
  ActionIlacSec->setVisible(IlacTuru());
  m_ilacDugme->setVisible(IlacTuru());
  // The list of writable columns is rebuilt from nothing, otherwise columns allowed for the
  // previous kind would stay writable.
  m_hucre->Yazilir.clear();
  for (const char* n : {"STKOD", "STACIK", "MIKTAR"})
    m_hucre->Yazilir.insert(QSatir.FindField(QLatin1String(n)));
  if (TF != 4)
    for (const char* n : {"FIYAT", "KDV"})
      m_hucre->Yazilir.insert(QSatir.FindField(QLatin1String(n)));
}

bool TFormKurumFaturaF::IlacTuru() const { return KurumFaturaIslem::IlacTuru(FaturaTuru); }

bool TFormKurumFaturaF::IlacVar(const QString& Kod, const QString& Ad, QString* Birim, QString* Adi)
{
  const KurumFaturaIslem::TIlac i = KurumFaturaIslem::IlacBul(*DM, Kod, Ad);
  // The outputs are written only when the drug was found, so the caller's texts are otherwise
  // unchanged. Either pointer may be null; Toplamlar passes neither.
  if (i.Var && Birim)
    *Birim = i.Birim;
  if (i.Var && Adi)
    *Adi = i.Adi;
  return i.Var;
}

// Reports by message on a visible form and by exception on a hidden one, where nobody could answer
// a message. Callers have to cope with both: after the message control comes back to them, so they
// return by themselves.
void TFormKurumFaturaF::Bildir(const QString& Metin, bool Hata)
{
  if (!isVisible())
    throw EKorError(Metin);
  if (Hata)
    Prompter().Error(Metin);
  else
    Prompter().Info(Metin);
}

void TFormKurumFaturaF::SatirlariBosalt()
{
  QSatir.CheckBrowseMode();
  if (!QSatir.IsEmpty()) {
    // All lines go in one statement, without the line events. QSatir learns nothing of this, so it
    // has to be read again before the totals are made.
    DM->AppConnection.ExecCount(QStringLiteral("DELETE FROM ") + SatirTableName);
    SatirlariYenidenOku();
  }
  Toplamlar();
}

void TFormKurumFaturaF::SatirlariYenidenOku()
{
  // The grid sees one reset with the same fields, so it keeps its columns as they are.
  QSatir.DisableControls();
  // The guard switches the grid back on even if the new reading throws.
  const auto ac = qScopeGuard([this] { QSatir.EnableControls(); });
  QSatir.Requery();
  // A name too long for the line is refused naming the column as the grid shows it.
  QSatir.FieldByName(QStringLiteral("STACIK")).SetDisplayLabel(QStringLiteral("Hizmet Adı/İlaç Adı"));
}

// Gives the highest key in use plus one, so gaps left by deleted lines are not filled: keys 1, 2
// and 5 give 6. An empty document starts at 1.
int TFormKurumFaturaF::SonrakiSatirRef()
{
  int enBuyuk = 0;
  const int c = QSatir.FindField(QStringLiteral("REF"));
  for (int i = 0; i < QSatir.RecordCount(); ++i)
    enBuyuk = std::max(enBuyuk, QSatir.ValueAt(i, c).toInt());
  return enBuyuk + 1;
}

// ---------------------------------------------------------------------------
// Opening

void TFormKurumFaturaF::FaturaTuruYaz(int TF)
{
  // The kind is set before Temizle, which asks for a number offered for exactly this kind.
  FaturaTuru = TF;
  EskiFisNo.clear();
  Temizle(true);
  FormStart(TF);
}

void TFormKurumFaturaF::HastaKabulRefYaz(int Ref)
{
  // HstKabulYukle may throw from the database, or through Bildir while the form is hidden. The
  // error is told here and does not reach whoever set the key; KayitRefYaz does the same for
  // FormDegis.
  try {
    HstKabulYukle(Ref);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

void TFormKurumFaturaF::KayitRefYaz(int Ref)
{
  try {
    FormDegis(Ref);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

void TFormKurumFaturaF::Temizle(bool Yeni)
{
  m_kayip.Birak();  // another invoice: the one whose save was not found out is no longer here
  DoktorlariYukle();
  // SaticiRef is not reset here: HstKabulYukle sets it before its call to Temizle and needs it
  // afterwards.
  SatirRef = KurumBirimRef = KurumAltRef = FaturaRef = 0;
  for (QLineEdit* e : {EditFisNo, EditBelgeNo, ECrKodu, ECrUnvan, EOzel, EYetki, EKurum, EHizmet, EInd1, cxICD_REF, cxICD_TXT})
    e->clear();
  EDrAdi->setCurrentIndex(0);
  // Reset together with the discount box. IndirimUygula compares the two to decide whether the
  // lines have to be computed again.
  m_indirim = 0;
  EditTarih->setDate(QDate::currentDate());
  // The first depot starts on key 1; if the list has no such key, KutuDegeri adds it under the
  // text "1".
  KutuDegeri(EDepo1, 1);
  KutuDegeri(EDepo2, 0);
  HstKabulRef = KimlikRef = 0;
  if (Yeni)
    SatirlariBosalt();
  // Only offered: the number is taken by the save. A kind without a counter is typed.
  m_teklif = Fatura::FisNoTeklif(*DM, FaturaTuru);
  EditFisNo->setText(m_teklif);
  Toplamlar();
}

void TFormKurumFaturaF::FormStart(int TF)
{
  setWindowTitle(SabitAck(SabitTurFaturaTuru, TF));
  // Every document starts as a new one here. FormDegis, which works on a stored invoice, raises
  // the value to 1 at its end.
  Degisiklik = 0;
  FaturaTuru = TF;
  DepolariYukle();
  Gorunum(TF);
  for (int i = 0; i < 3; ++i) {
    KDVMatrah[i] = KDVTutar[i] = 0;
    KDVOran[i] = -1;
  }
}

void TFormKurumFaturaF::FormDegis(int RF)
{
  if (RF <= 0)
    return;
  // The header is read before anything on the screen is changed, so a missing invoice leaves the
  // present document standing.
  auto h = DM->CloneQuery(DM->Fatura, QStringLiteral("REF = :R"), QString(), {{QStringLiteral("R"), RF}});
  if (h->IsEmpty()) {
    Bildir(QStringLiteral("Fatura kaydı bulunamadı!"), true);
    return;
  }
  const int tip = h->FieldByName(QStringLiteral("TIPI")).AsInteger();
  FaturaTuru = tip;
  FormStart(tip);
  SatirlariBosalt();

  // The stored lines keep their amounts; only a line edited here is computed again.
  SatirRef = KurumFaturaIslem::SatirlariKopyala(*DM, RF, SatirTableName);
  SatirlariYenidenOku();
  // The discounts are collected before Toplamlar runs, because that call can remove lines whose
  // drug is no longer found.
  QList<double> indirimler;
  const int indAlani = QSatir.FindField(QStringLiteral("IND"));
  for (int i = 0; i < QSatir.RecordCount(); ++i)
    indirimler << QSatir.ValueAt(i, indAlani).toDouble();
  Toplamlar();

  EditFisNo->setText(h->FieldByName(QStringLiteral("FISNO")).AsString());
  EditTarih->setDate(h->FieldByName(QStringLiteral("TRH")).AsDate());
  EditBelgeNo->setText(Str(*h, "BELGE"));
  EOzel->setText(Str(*h, "OZEL"));
  EYetki->setText(Str(*h, "YETKI"));
  SaticiRef = h->FieldByName(QStringLiteral("CARI_REF")).AsInteger();
  KutuDegeri(EDepo1, h->FieldByName(QStringLiteral("DEPO_REF")).Value());
  HstKabulRef = h->FieldByName(QStringLiteral("HSTKABUL_REF")).AsInteger();
  KimlikRef = h->FieldByName(QStringLiteral("KIMLIK_REF")).AsInteger();
  KurumBirimRef = h->FieldByName(QStringLiteral("BIRIM_REF")).AsInteger();
  KurumAltRef = h->FieldByName(QStringLiteral("KURUM_ALT_REF")).AsInteger();
  // The column's default 0 is no diagnosis.
  const QString icd = Str(*h, "ICD_REF");
  cxICD_REF->setText(icd == QLatin1String("0") ? QString() : icd);
  cxICD_TXT->setText(Str(*h, "ICD_TXT"));
  // The stored number is remembered next to the one in the box, so the save gets both. No number
  // is on offer for a stored invoice, hence the empty m_teklif.
  EskiFisNo = EditFisNo->text();
  m_teklif.clear();
  FaturaRef = h->FieldByName(QStringLiteral("REF")).AsInteger();
  if (!h->FieldByName(QStringLiteral("DOKTOR_REF")).IsNull())
    KutuDegeri(EDrAdi, h->FieldByName(QStringLiteral("DOKTOR_REF")).Value());
  // The discount every line carries shows in its box.
  if (!indirimler.isEmpty() && std::all_of(indirimler.begin(), indirimler.end(), [&](double d) { return d == indirimler.first(); }) &&
      indirimler.first() != 0) {
    // Lines at 10, 10 and 10 percent put 10 here; lines at 10 and 5 put nothing. m_indirim is set
    // together with the box so that a save without a new discount finds them equal and computes no
    // line again.
    m_indirim = indirimler.first();
    EInd1->setText(FaturaOrtak::Tutar(m_indirim, 2));
  }

  if (tip == 0 || tip == 1 || (tip >= 5 && tip <= 7)) {
    const KurumFaturaIslem::TCari c = KurumFaturaIslem::CariOku(*DM, tip, SaticiRef, KimlikRef, HstKabulRef, KurumAltRef);
    ECrKodu->setText(c.Kod);
    ECrUnvan->setText(c.Unvan);
    if (tip == 7) {
      EKurum->setText(c.Kurum);
      EHizmet->setText(c.Hizmet);
      // The unit found with the counterparty replaces the one from the header, unless the invoice
      // belongs to a sub-institution or no unit was found.
      if (!c.AltKurum && c.BirimRef > 0)
        KurumBirimRef = c.BirimRef;
      // An invoice of a sub-institution has no admission to choose again.
      BtnKartlar->setEnabled(!c.AltKurum);
      ActionKartlar->setEnabled(!c.AltKurum);
    }
  }
  // FormStart has set this to 0, so the document counts as a correction only after all of it has
  // been loaded.
  Degisiklik = 1;
}

void TFormKurumFaturaF::HstKabulYukle(int Ref)
{
  // Ref serves as the counterparty's key here and is also written to each line's CRREF.
  // HstKabulRef is set further down, because Temizle would clear it.
  SaticiRef = Ref;
  Temizle(true);
  Gorunum(FaturaTuru);
  const KurumFaturaIslem::THastaKabul k = KurumFaturaIslem::HastaKabulOku(*DM, Ref);
  if (!k.Var) {
    Bildir(QStringLiteral("Hasta kabul kaydı bulunamadı!"), true);
    return;
  }
  ECrKodu->setText(k.KimlikRef ? QString::number(k.KimlikRef) : QString());
  ECrUnvan->setText(k.Unvan);
  HstKabulRef = Ref;
  KimlikRef = k.KimlikRef;
  EditTarih->setDate(k.Trh);
  EditBelgeNo->setText(k.BelgeNo);
  cxICD_REF->setText(k.IcdRefleri);
  cxICD_TXT->setText(k.IcdKodlari);
  KurumBirimRef = k.BirimRef;
  EHizmet->setText(k.BirimAck);
  EKurum->setText(k.KurumAck);
  KutuDegeri(EDrAdi, k.DoktorRef);

  // An admission that already has an invoice is opened for correction with that invoice's number,
  // date and kind. Otherwise the document is new: the date goes from the admission's back to
  // today, and FaturaRef -1 stands for no stored header.
  const KurumFaturaIslem::TKabulFaturasi f = KurumFaturaIslem::KabulFaturasi(*DM, Ref);
  if (!f.Var) {
    EditTarih->setDate(QDate::currentDate());
    Degisiklik = 0;
    FaturaRef = -1;
    EskiFisNo.clear();
    setWindowTitle(QStringLiteral("Kurum Faturası (Yeni kayıt)"));
  } else {
    Degisiklik = 1;
    FaturaRef = f.Ref;
    EskiFisNo = f.FisNo;
    EditFisNo->setText(EskiFisNo);
    EditTarih->setDate(f.Trh);
    EditBelgeNo->setText(f.Belge);
    EOzel->setText(f.Ozel);
    EYetki->setText(f.Yetki);
    // Taken over before the lines are made, since each of them gets this kind in TUR.
    FaturaTuru = f.Tipi;
    m_teklif.clear();
    setWindowTitle(QStringLiteral("Kurum Faturası (Düzeltme)"));
  }

  // The lines are made from the admission's services in both cases, also when the header came from
  // a stored invoice.
  const QList<KurumFaturaIslem::THizmetSatiri> hizmetler = KurumFaturaIslem::HizmetSatirlari(*DM, Ref);
  if (hizmetler.isEmpty()) {
    for (QLineEdit* e : {ECrKodu, ECrUnvan, EHizmet, EKurum})
      e->clear();
    // Without services there is nothing to invoice, so the admission's keys and names are taken
    // off the screen again and no line is built.
    HstKabulRef = KimlikRef = SaticiRef = 0;
    Bildir(QStringLiteral("Bu hastaya hiçbir işlem yapılmadığından fatura kesilemez!"), false);
    return;
  }

  SatirlariBosalt();
  for (const KurumFaturaIslem::THizmetSatiri& h : hizmetler) {
    // Each line is posted singly, so the line rule computes its amounts and the totals follow. REF
    // and LINE are left out here and are given by that rule.
    QSatir.Append();
    Set(QSatir, "STKOD", h.Kod);
    Set(QSatir, "BARKOD", h.Kod);
    Set(QSatir, "STACIK", h.Ack);
    Set(QSatir, "TUR", FaturaTuru);
    Set(QSatir, "MIKTAR", h.Miktar);
    Set(QSatir, "BIRIM", QStringLiteral("ADET"));
    Set(QSatir, "KDV", h.Kdv);
    Set(QSatir, "FIYAT", h.Fiyat);
    Set(QSatir, "TARIH", QDate::currentDate());
    // No discount is set on these lines, which agrees with m_indirim, put to 0 by Temizle above.
    Set(QSatir, "IND", 0.0);
    Set(QSatir, "TOP_IND", 0.0);
    Set(QSatir, "ACK1", QString());
    Set(QSatir, "STKREF", h.HizmetRef);
    Set(QSatir, "FISREF", 0);
    Set(QSatir, "CRREF", SaticiRef);
    Set(QSatir, "UZMANLIK_KODU", h.Uzmanlik);
    Set(QSatir, "HIZMET_TURU", h.Sinif);
    Set(QSatir, "OZELKOD1", h.Ozel1);
    Set(QSatir, "OZELKOD2", h.Ozel2);
    QSatir.Post();
  }
}

// ---------------------------------------------------------------------------
// Counterparty, drugs and diagnoses

void TFormKurumFaturaF::KartlarClick()
{
  // The kind decides what is picked: drug kinds take a supplier firm, kinds 5 to 7 an admission,
  // and any other kind has nothing to pick and returns.
  if (IlacTuru()) {
    TFormSaticiFirmaSec f(this);
    f.setWindowTitle(SabitAck(SabitTurFaturaTuru, FaturaTuru));
    f.SecRef = 0;
    if (f.exec() == QDialog::Accepted && f.SecRef > 0) {
      SaticiRef = f.SecRef;
      ECrKodu->setText(Str(f.QFirma, "KOD"));
      ECrUnvan->setText(Str(f.QFirma, "ACK"));
      // The document now belongs to a firm, so the keys of an admission and a patient are dropped
      // and cannot be saved with it.
      HstKabulRef = KimlikRef = 0;
    }
  } else if (FaturaTuru >= 5 && FaturaTuru <= 7) {
    TFormHastaBireyselFat f(this);
    f.Turu = FaturaTuru;
    f.SecRef = 0;
    if (f.exec() == QDialog::Accepted && f.SecRef > 0) {
      try {
        // Choosing an admission replaces the whole document, lines included, and not just the
        // counterparty boxes.
        HstKabulYukle(f.SecRef);
      } catch (const EKorError& e) {
        Prompter().Error(KorUserMessage(e));
      }
    }
  } else {
    return;
  }
  if (isVisible())
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TFormKurumFaturaF::IlacSecClick()
{
  if (!IlacTuru())
    return;
  TFormIlacSec f(this);
  // The dialog can be accepted with no row selected; SecRef is 0 then and QIlac holds no choice to
  // read.
  if (f.exec() != QDialog::Accepted || f.SecRef == 0)
    return;
  try {
    QSatir.CheckBrowseMode();
    for (int i = 0; i < f.QIlac.RecordCount(); ++i) {
      f.QIlac.SetRecNo(i);
      // Each post looks the drug up again through FaturaSatirBeforePost, by this code and name. If
      // one throws, the loop ends there and the lines posted before it stay in the document.
      QSatir.Append();
      Set(QSatir, "STKOD", Str(f.QIlac, "BARKOD"));
      Set(QSatir, "BARKOD", Str(f.QIlac, "BARKOD"));
      Set(QSatir, "STACIK", Str(f.QIlac, "ADI"));
      Set(QSatir, "TUR", FaturaTuru);
      Set(QSatir, "MIKTAR", 1);
      Set(QSatir, "BIRIM", Str(f.QIlac, "BIRIM"));
      Set(QSatir, "FIYAT", Num(f.QIlac, "SATIS_FIYATI"));
      Set(QSatir, "TARIH", QDate::currentDate());
      Set(QSatir, "CRREF", SaticiRef);
      Set(QSatir, "STKREF", f.QIlac.FieldByName(QStringLiteral("REF")).Value());
      Set(QSatir, "KDV", 8);
      Set(QSatir, "IND", m_indirim);
      Set(QSatir, "TOP_IND", 0.0);
      Set(QSatir, "HIZMET_TURU", -1);
      QSatir.Post();
    }
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

void TFormKurumFaturaF::ICDSecClick()
{
  TFormICDSecG f(this);
  if (f.exec() != QDialog::Accepted)
    return;
  // Both boxes are replaced, not added to, so that the hidden keys and the visible codes stay in
  // the same order.
  cxICD_REF->setText(f.SecilenRefler);
  cxICD_TXT->setText(f.SecilenKodlar);
}

void TFormKurumFaturaF::VazgecClick()
{
  if (Prompter().Confirm(QStringLiteral("Faturayı kaydetmeden çıkmak istiyor musunuz?")))
    TFormOrj::reject();
}

// Esc and the window's close button reach a dialog through reject(), so they get the same question
// as the button.
void TFormKurumFaturaF::reject() { VazgecClick(); }

bool TFormKurumFaturaF::IndirimOku(double& Oran) const
{
  return FaturaOrtak::IndirimOraniOku(EInd1->text(), Oran);
}

// Returns false when the box holds no valid discount; the lines are then untouched. On a hidden
// form Bildir throws instead.
bool TFormKurumFaturaF::IndirimUygula()
{
  double oran = 0;
  if (!IndirimOku(oran)) {
    Bildir(FaturaOrtak::IndirimHatasi(), true);
    return false;
  }
  // An unchanged discount must not touch the lines, or a stored invoice would have its amounts
  // computed again just by being saved.
  if (oran == m_indirim)
    return true;
  m_indirim = oran;
  QSatir.CheckBrowseMode();
  // The keys are gathered first because every post runs Toplamlar, which can delete lines and move
  // the cursor; a loop over row numbers would then miss some. A line gone in the meantime is
  // skipped by the failed Locate.
  QList<int> refler;
  const int c = QSatir.FindField(QStringLiteral("REF"));
  for (int i = 0; i < QSatir.RecordCount(); ++i)
    refler << QSatir.ValueAt(i, c).toInt();
  // Forces the computation also for a line whose IND already equals the new percent. The guard
  // takes the force back even when a post throws.
  m_hesapla = true;
  const auto bitti = qScopeGuard([this] { m_hesapla = false; });
  for (int ref : refler) {
    if (!QSatir.Locate(QStringLiteral("REF"), ref))
      continue;
    QSatir.Edit();
    Set(QSatir, "IND", oran);
    // The old amount is cleared so that the new percent is what the line's discount is computed
    // from.
    Set(QSatir, "TOP_IND", 0.0);
    QSatir.Post();
  }
  return true;
}

// ---------------------------------------------------------------------------
// The line rule and the screen totals

void TFormKurumFaturaF::FaturaSatirBeforePost(TKorDataSet& ds)
{
  const bool yeni = ds.State() == TDataSetState::dsInsert;
  // A line gets its key once, at its first post, and the same number as its place in the order.
  // Later posts keep both.
  if (ds.FieldByName(QStringLiteral("REF")).IsNull()) {
    const int ref = SonrakiSatirRef();
    Set(ds, "REF", ref);
    Set(ds, "LINE", ref);
  }
  const QString kod = Str(ds, "STKOD").trimmed();
  const QString ad = Str(ds, "STACIK").trimmed();
  if (kod.isEmpty() && ad.isEmpty())
    return;  // dropped by the totals
  // New lines and those IndirimUygula touches are always computed. For the others the fields that
  // feed the amounts, with code and name, are compared with their old values.
  bool degisti = yeni || m_hesapla;
  for (const char* f : {"STKOD", "STACIK", "MIKTAR", "FIYAT", "KDV", "IND", "TOP_IND"}) {
    const TKorField alan = ds.FieldByName(QLatin1String(f));
    if (alan.Value() != alan.OldValue())
      degisti = true;
  }
  if (!degisti)
    return;  // a line as stored keeps its amounts
  if (IlacTuru()) {
    QString birim, adi;
    // On a hidden form Bildir throws and the line is not posted. On a visible one the message is
    // shown and the post goes on without new amounts; Toplamlar then removes the line, since it
    // finds no drug for it either.
    if (!IlacVar(kod, ad, &birim, &adi)) {
      Bildir(QStringLiteral("Girilen ilaç barkodunda kayıt bulunamadı "), true);
      return;
    }
    Set(ds, "BIRIM", birim);
    // The definition's name replaces what was typed, so a code entered alone brings its name and
    // unit with it.
    Set(ds, "STACIK", adi);
  }
  // A discount typed as an amount gives its percent; either way the VAT is to the cent and
  // the line's total is made of its rounded parts.
  const TFaturaSatirTutari t =
      KurumFaturaIslem::SatirTutari(Num(ds, "MIKTAR"), Num(ds, "FIYAT"), Num(ds, "IND"), Num(ds, "TOP_IND"), Num(ds, "KDV"));
  Set(ds, "ARATOP", t.Aratop);
  Set(ds, "IND", t.Ind);
  Set(ds, "TOP_IND", t.TopInd);
  Set(ds, "TOP_KDV", t.TopKdv);
  Set(ds, "TOPLAM", t.Toplam);
}

void TFormKurumFaturaF::FaturaSatirAfterPost(TKorDataSet&)
{
  Toplamlar();
}

void TFormKurumFaturaF::Toplamlar()
{
  // Deleting lines and moving the cursor below can set off events that ask for the totals again;
  // such a nested call returns at once.
  if (m_toplaniyor || !QSatir.Active())
    return;
  m_toplaniyor = true;
  const auto bitti = qScopeGuard([this] { m_toplaniyor = false; });
  const int refAlan = QSatir.FindField(QStringLiteral("REF"));
  // The current line's key is remembered because its row number may change with the deletions; -1
  // stands for an empty document.
  const int hatirla = QSatir.IsEmpty() ? -1 : QSatir.FieldByName(QStringLiteral("REF")).AsInteger();
  const auto deger = [this](int row, const char* f) { return QSatir.ValueAt(row, QSatir.FindField(QLatin1String(f))); };
  QList<KurumFaturaIslem::TToplamSatiri> satirlar;
  // Lines are only noted in this loop and deleted after it, since a deletion would shift the row
  // numbers still to be read. Noted are lines without code and name and, for drug kinds, lines
  // whose drug is not found.
  QList<int> silinecek;
  for (int i = 0; i < QSatir.RecordCount(); ++i) {
    const QString kod = deger(i, "STKOD").toString().trimmed();
    const QString ad = deger(i, "STACIK").toString().trimmed();
    if ((kod.isEmpty() && ad.isEmpty()) || (IlacTuru() && !IlacVar(kod, ad))) {
      silinecek << QSatir.ValueAt(i, refAlan).toInt();
      continue;
    }
    satirlar.append({deger(i, "ARATOP").toDouble(), deger(i, "TOP_IND").toDouble(), deger(i, "KDV").toDouble()});
  }
  for (int ref : silinecek)
    if (QSatir.Locate(QStringLiteral("REF"), ref))
      QSatir.Delete();
  const KurumFaturaIslem::TToplamlar t = KurumFaturaIslem::Toplamla(satirlar);
  for (int i = 0; i < 3; ++i) {
    KDVMatrah[i] = t.Dilimler.Matrah[i];
    KDVOran[i] = t.Dilimler.Oran[i];
    KDVTutar[i] = t.Dilimler.Tutar[i];
  }
  EAraToplam->setText(FaturaOrtak::Tutar(t.AraToplam));
  EKdvToplam->setText(FaturaOrtak::Tutar(t.Kdv));
  EToplam->setText(FaturaOrtak::Tutar(t.Toplam));
  // Puts the cursor back on the line the user was on. If that line was among the deleted ones,
  // Locate finds nothing.
  if (hatirla >= 0)
    QSatir.Locate(QStringLiteral("REF"), hatirla);
}

// ---------------------------------------------------------------------------
// Saving

bool TFormKurumFaturaF::KayitBtnClick()
{
  if (!KorTarihlerYerinde(this))
    return false;
  const bool gizli = !isVisible();
  // Taken before Kaydet, which writes the number finally stored into the same box; the comparison
  // below needs the earlier one.
  const QString gosterilen = EditFisNo->text().trimmed();
  QString saklanan;
  m_kayiptan.clear();
  try {
    saklanan = Kaydet();
  } catch (const TMesaj& m) {
    if (gizli)
      throw EKorError(m.Metin);
    Prompter().Info(m.Metin);
    return false;
  } catch (const EKorError& e) {
    if (gizli)
      throw;
    Prompter().Error(KorUserMessage(e));
    return false;
  }
  if (!gizli) {
    // A save recovered from a lost answer shows its own warning and nothing else. Otherwise the
    // numbers decide: 105 shown and 105 stored gives the plain message, 105 shown and 106 stored
    // gives the one that names both.
    if (!m_kayiptan.isEmpty())
      Prompter().Warning(m_kayiptan);
    else if (saklanan == gosterilen)
      Prompter().Info(QStringLiteral("Fatura kaydedildi!"));
    else
      Prompter().Info(QStringLiteral("Fatura kaydedildi!\n\nÖnerilen %1 numarasını bu arada başka bir iş istasyonu aldığı için "
                                     "fatura %2 numarasıyla kaydedildi.")
                          .arg(gosterilen, saklanan));
    accept();
  }
  return true;
}

// Returns the number the invoice is stored under. It throws TMesaj for a number already used and
// EKorError for a refusal of its own; closing the form is left to KayitBtnClick.
QString TFormKurumFaturaF::Kaydet()
{
  // A new invoice whose last save could not be found out is looked for first: stored, it is
  // not written again; not stored, it is saved now as typed.
  const TKayipSonucu onceki = m_kayip.Yeniden(DM->AppConnection);
  // While the earlier save is still undecided nothing is written, because a second write could
  // store the same invoice twice.
  if (onceki == TKayipSonucu::Bilinmiyor)
    throw EKorError(m_kayip.Metin(onceki));
  if (onceki == TKayipSonucu::Kaydedildi)
    return KayiptanBulundu();
  QSatir.CheckBrowseMode();
  KorSatirKutulari({EditFisNo, EditBelgeNo, ECrKodu, ECrUnvan, EOzel, EYetki});
  double oran = 0;
  // Checked here as well, because on a visible form IndirimUygula merely shows its message and
  // returns false, and the save would go on with the old discount.
  if (!IndirimOku(oran))
    throw EKorError(FaturaOrtak::IndirimHatasi());
  // The F2 shortcut can start a save while the cursor is still in the discount box, before its
  // editing has finished; the typed value reaches the lines here.
  IndirimUygula();
  // The keys box is hidden, so a user who empties the codes cannot empty the keys; they are
  // dropped here together.
  if (cxICD_TXT->text().trimmed().isEmpty())
    cxICD_REF->clear();
  KurumFaturaIslem::TFatura fatura;
  fatura.Duzeltme = Degisiklik == 1;
  fatura.FaturaRef = FaturaRef;
  fatura.Tur = FaturaTuru;
  fatura.FisNo = EditFisNo->text().trimmed();
  fatura.Teklif = m_teklif;
  fatura.EskiFisNo = EskiFisNo;
  fatura.Tarih = EditTarih->date();
  fatura.Belge = EditBelgeNo->text();
  fatura.Ozel = EOzel->text();
  fatura.Yetki = EYetki->text();
  fatura.IcdRef = cxICD_REF->text();
  fatura.IcdTxt = cxICD_TXT->text();
  fatura.Unvan = ECrUnvan->text();
  fatura.CariKodu = ECrKodu->text();
  fatura.CariRef = SaticiRef;
  fatura.Depo1 = KutuDegeri(EDepo1).toInt();
  fatura.Depo2 = KutuDegeri(EDepo2).toInt();
  fatura.DoktorRef = KutuDegeri(EDrAdi);
  fatura.HstKabulRef = HstKabulRef;
  fatura.KimlikRef = KimlikRef;
  fatura.KurumBirimRef = KurumBirimRef;
  fatura.KurumAltRef = KurumAltRef;
  try {
    // The header is checked before the lines are gathered, so a used number is refused without
    // anything having been written.
    KurumFaturaIslem::Denetle(*DM, fatura);
  } catch (const KurumFaturaIslem::ENumaraKullanilmis& e) {
    throw TMesaj{KorUserMessage(e)};
  }
  for (int i = 0; i < QSatir.RecordCount(); ++i) {
    // Moves the current record, since the fields are read from it. Nullable values such as STKREF
    // are passed on as variants, so a null stays a null.
    QSatir.SetRecNo(i);
    KurumFaturaIslem::TSatir l;
    l.StkRef = QSatir.FieldByName(QStringLiteral("STKREF")).Value();
    l.Sira = QSatir.FieldByName(QStringLiteral("LINE")).Value();
    l.StKod = Str(QSatir, "STKOD");
    l.StAcik = Str(QSatir, "STACIK");
    l.Birim = Str(QSatir, "BIRIM");
    l.Ack1 = Str(QSatir, "ACK1");
    l.Barkod = Str(QSatir, "BARKOD");
    l.Miktar = Num(QSatir, "MIKTAR");
    l.Fiyat = Num(QSatir, "FIYAT");
    l.Ind = Num(QSatir, "IND");
    l.Kdv = Num(QSatir, "KDV");
    l.Aratop = Num(QSatir, "ARATOP");
    l.TopInd = Num(QSatir, "TOP_IND");
    l.TopKdv = Num(QSatir, "TOP_KDV");
    l.Toplam = Num(QSatir, "TOPLAM");
    l.Uzmanlik = QSatir.FieldByName(QStringLiteral("UZMANLIK_KODU")).Value();
    l.HizmetTuru = QSatir.FieldByName(QStringLiteral("HIZMET_TURU")).Value();
    l.Ozel1 = QSatir.FieldByName(QStringLiteral("OZELKOD1")).Value();
    l.Ozel2 = QSatir.FieldByName(QStringLiteral("OZELKOD2")).Value();
    fatura.Satirlar << l;
  }

  QString numara;
  int kayitRef = 0;  // the header's key, looked for should the commit's answer be lost
  try {
    // kayitRef is handed over by address, so the key can still be known here when the call ends in
    // an exception.
    numara = KurumFaturaIslem::Kaydet(*DM, fatura, &kayitRef);
    FaturaRef = fatura.FaturaRef;
  } catch (const KurumFaturaIslem::ENumaraKullanilmis& e) {
    throw TMesaj{KorUserMessage(e)};
  } catch (const std::exception& e) {
    // The commit's answer was lost: the new invoice's key tells on the new session. Not
    // stored, or not known, what was typed stays on the screen.
    const auto* db = dynamic_cast<const EDatabaseError*>(&e);
    // Searching makes sense only for a new invoice whose commit went unanswered. A correction's
    // header existed before the save, so finding its key would prove nothing. An exception that is
    // no database error gives a null db and counts as a plain failure.
    const bool bilinmiyor = Degisiklik != 1 && db && KorOutcomeUnknown(*db);
    const TKayipSonucu kayip = bilinmiyor ? m_kayip.Ara(DM->AppConnection, QStringLiteral("TBL_FATURA"), QStringLiteral("FISNO"), {kayitRef})
                                          : TKayipSonucu::Bilinmiyor;
    // The search has its own text for not stored and for still unknown. m_kayip keeps the case,
    // and the next Kaydet begins by asking it again.
    if (bilinmiyor && kayip != TKayipSonucu::Kaydedildi)
      throw EKorError(m_kayip.Metin(kayip));
    if (kayip != TKayipSonucu::Kaydedildi) {
      throw EKorError(QStringLiteral("Kayıt esnasında hata oluştu fiş kayıt yapılamadı..\n\n") + KorUserMessage(e));
    }
    return KayiptanBulundu();
  }
  EditFisNo->setText(numara);
  return numara;
}

// Finishes a save that turned out to be stored. The text left in m_kayiptan makes KayitBtnClick
// show it as a warning in place of the usual message. An empty list would give key 0 and an empty
// number.
QString TFormKurumFaturaF::KayiptanBulundu()
{
  FaturaRef = m_kayip.Refler().value(0);
  m_kayiptan = m_kayip.Metin(TKayipSonucu::Kaydedildi);
  const QString numara = m_kayip.Numaralar().value(0);
  EditFisNo->setText(numara);
  return numara;
}

TIBROVA_REGISTER_SCREEN(TFormKurumFaturaF)
