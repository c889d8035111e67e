#include "FaturaF.h"
#include "KorGirdi.h"

#include "DM.h"
#include "Fatura.h"
#include "FaturaOrtak.h"
#include "FaturaSatiri.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorMoney.h"
#include "KorPrompter.h"
#include "KorTempTables.h"
#include "SabitListeleri.h"
#include "TanimOrtak.h"
#include "KorText.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <iterator>
#include <QDateEdit>
#include <QHeaderView>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <tuple>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormFaturaF)

namespace {
double N(TKorDataSet& d, const QString& f) { return d.FieldByName(f).AsFloat(); }
void S(TKorDataSet& d, const QString& f, const QVariant& v) { d.FieldByName(f).SetValue(v); }
// The columns whose typing works the line's amounts out again.
const QStringList kSatirTetik{QStringLiteral("MIKTAR"), QStringLiteral("FIYAT"), QStringLiteral("IND"),
                              QStringLiteral("KDV"), QStringLiteral("ARATOP"), QStringLiteral("TOP_IND"),
                              QStringLiteral("TOP_KDV"), QStringLiteral("TOPLAM")};
// A line's amounts by the invoice-line calculator, the column typed last (Alan) taken as given:
// a typed subtotal or VAT-inclusive total gives the unit price, and the line follows from it; a
// quantity of 0 derives no price (nothing to divide by) and keeps the one it has. n gives a
// column's value.
TFaturaSatirTutari SatirTutarlari(const QString& Alan, const std::function<double(const char*)>& n)
{
  const double miktar = n("MIKTAR"), ind = n("IND"), kdv = n("KDV");
  const QString alan = Alan.toUpper();
  if (miktar != 0 && alan == QLatin1String("ARATOP"))
    return FaturaSatiriAratoptan(n("ARATOP"), miktar, ind, kdv);
  if (miktar != 0 && alan == QLatin1String("TOPLAM"))
    return FaturaSatiriBruttan(n("TOPLAM"), miktar, ind, kdv);
  return FaturaSatiriHesapla(miktar, n("FIYAT"), ind, kdv);
}
// What the invoice takes of its admission and shows beside its keys: the view's columns that
// are computed for each row (the patient's age and the like) are left out.
const QString kMuayeneSql = QStringLiteral(
    "SELECT REF, TRH, KIMLIK_REF, KIMLIK_ADSOY, KURUM_ADI, DEFTER_KAYIT_NO, ICD_REFLERI, ICD_KODLARI, BIRIM_REF, DOKTOR_REF "
    "FROM VW_HSTKABUL WHERE REF = :REF");
bool Duzenleniyor(const TKorDataSet& d) { return d.State() == TDataSetState::dsEdit || d.State() == TDataSetState::dsInsert; }
// A typed discount amount lies between 0 and the invoice's total, as its rate between 0 and
// 100; one outside is told by its own box.
bool IndirimTutariGecerli(TKorDataSet& d)
{
  const double tutar = N(d, QStringLiteral("INDIRIM_TUTAR"));
  return tutar >= 0 && tutar <= std::max(N(d, QStringLiteral("TOPLAM")), 0.0);
}
QString IndirimTutariHatasi(TKorDataSet& d)
{
  return QStringLiteral("\"İndirim\" alanına 0 ile %1 (faturanın toplamı) arasında bir tutar yazın.")
      .arg(FaturaOrtak::Tutar(std::max(N(d, QStringLiteral("TOPLAM")), 0.0)));
}
}  // namespace

TFormFaturaF::TFormFaturaF(QWidget* parent)
    : TFormQueryF(parent), QFatSatir(&DM->AppConnection, QString()), QHstKabul(&DM->AppConnection), m_tdm(DM)
{
  setObjectName(QStringLiteral("FormFaturaF"));
  setWindowTitle(QStringLiteral("Fatura Ayrıntısı"));
  QueryEsitle(m_tdm->Fatura);
  CloseAfterSave = true;

  // The work table: the columns of the stored lines and the edit state.
  m_temp = std::make_unique<TKorTempTables>(*m_tdm);
  TKorQuery alanlar(&m_tdm->AppConnection);
  alanlar.SQL = QStringLiteral("SELECT * FROM TBL_FATURA_SATIR WHERE 1 = 0");
  alanlar.Open();
  for (const QString& f : alanlar.FieldNames())
    if (f.compare(QLatin1String("REF"), Qt::CaseInsensitive) != 0)
      m_ortak << f.toUpper();
  TKorDataSet tanim;
  for (int i = 0; i < alanlar.FieldCount(); ++i)
    tanim.AddFieldDef(alanlar.FieldDef(i).Name, alanlar.FieldDef(i).DataType, alanlar.FieldDef(i).Size);
  tanim.AddFieldDef(QLatin1String(kDurum), TFieldType::ftInteger);
  m_satirlar = m_temp->Create(tanim, m_temp->NewName(objectName()));
  QFatSatir.SQL = QStringLiteral("SELECT * FROM %1 ORDER BY SATIR, REF").arg(m_satirlar);
  QFatSatir.SetTableName(m_satirlar);
  // The lines typed so far come back into the table should the session be replaced.
  m_tdm->KeepWorkTableRows(m_satirlar, &QFatSatir);

  auto* ana = new QVBoxLayout(GroupBox1);
  auto* ust = new QHBoxLayout;
  auto* f1 = new QFormLayout;
  auto* f2 = new QFormLayout;
  const auto kutu = [this](QFormLayout* f, const QString& etiket, const QString& alan, bool salt = false) {
    auto* e = new QLineEdit(GroupBox1);
    e->setObjectName(QStringLiteral("Edit") + alan);
    QueryFSrc->Bind(e, alan);
    e->setReadOnly(salt);
    f->addRow(etiket, e);
    return e;
  };
  QVariantList turler;
  for (int i = 0; i <= 8; ++i)
    turler << i;
  auto* tur = KodKutusu(GroupBox1, "EditTIPI", SabitListe(SabitTurFaturaTuru), turler, false);
  tur->setEnabled(false);
  QueryFSrc->Bind(tur, QStringLiteral("TIPI"));
  f1->addRow(QStringLiteral("Fatura Türü"), tur);
  kutu(f1, QStringLiteral("Fatura No"), QStringLiteral("FISNO"));
  auto* trh = FaturaOrtak::TarihKutusu(GroupBox1, "EditTRH", false);
  QueryFSrc->Bind(trh, QStringLiteral("TRH"));
  f1->addRow(QStringLiteral("Fatura Tarihi"), trh);
  kutu(f1, QStringLiteral("Belge No"), QStringLiteral("BELGE"));
  kutu(f1, QStringLiteral("Özel Kod"), QStringLiteral("OZEL"));
  // Key and name side by side, read only; the admission's key takes the picker's button.
  const auto cift = [this, f2](const QString& etiket, const QString& alan, QLineEdit*& ad, QWidget* ek = nullptr) {
    auto* satir = new QHBoxLayout;
    auto* e = new QLineEdit(GroupBox1);
    e->setObjectName(QStringLiteral("Edit") + alan);
    e->setReadOnly(true);
    e->setMaximumWidth(90);
    QueryFSrc->Bind(e, alan);
    ad = new QLineEdit(GroupBox1);
    ad->setReadOnly(true);
    satir->addWidget(e);
    if (ek) {
      satir->addWidget(ek);
      KorKutuDugmesi(e, qobject_cast<QAbstractButton*>(ek));
    }
    satir->addWidget(ad, 1);
    f2->addRow(etiket, satir);
    return e;
  };
  auto* sec = new QToolButton(GroupBox1);
  sec->setObjectName(QStringLiteral("BtnMuayeneSec"));
  sec->setText(QStringLiteral("..."));
  sec->setEnabled(TPickerRegistry::Has(QStringLiteral("HastaKabulSec")));
  connect(sec, &QToolButton::clicked, this, [this] { MuayeneSec(); });
  EditMuayene = cift(QStringLiteral("Muayene"), QStringLiteral("HSTKABUL_REF"), m_muayeneTrh, sec);
  cift(QStringLiteral("Hasta"), QStringLiteral("KIMLIK_REF"), m_hastaAdi);
  cift(QStringLiteral("Kurum"), QStringLiteral("BIRIM_REF"), m_kurumAdi);
  kutu(f2, QStringLiteral("Unvan"), QStringLiteral("UNVAN"), true);
  ust->addLayout(f1);
  ust->addLayout(f2);
  ana->addLayout(ust);

  auto* sekmeler = new QTabWidget(GroupBox1);
  auto* urunler = new QWidget(sekmeler);
  auto* ul = new QVBoxLayout(urunler);
  QFatSatir.Open();
  GridSatir = FaturaOrtak::SecimGrid(urunler, &QFatSatir, m_model);
  // The lines are typed into: a cell opens on a double click, F2 or the first key typed.
  m_model->Editable = true;
  m_model->OnError = [](const QString& m) { Prompter().Error(m); };
  GridSatir->setSelectionBehavior(QAbstractItemView::SelectItems);
  GridSatir->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
  ul->addWidget(GridSatir, 1);
  // The footer follows every change of the lines: loading, typing, adding and deleting.
  LabelSatirToplam = new QLabel(urunler);
  LabelSatirToplam->setObjectName(QStringLiteral("LabelSatirToplam"));
  LabelSatirToplam->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ul->addWidget(LabelSatirToplam);
  connect(m_model, &QAbstractItemModel::modelReset, this, [this] { SatirToplamlari(); });
  connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { SatirToplamlari(); });
  connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { SatirToplamlari(); });
  connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { SatirToplamlari(); });
  // Opened above: the grid gets its columns' design once.
  SatirSutunlari();
  SatirToplamlari();
  auto* hucre = static_cast<TFaturaHucre*>(GridSatir->itemDelegate());
  for (const char* f : {"STKOD", "STACIK", "BIRIM"})
    hucre->Yazilir.insert(QFatSatir.FindField(QLatin1String(f)));
  // Each typed number's message names its column's caption; amounts keep their cents.
  for (const auto& [f, baslik, basamak] : {std::tuple{"MIKTAR", "Miktar", -1}, std::tuple{"FIYAT", "Fiyat", 2},
                                           std::tuple{"KDV", "Kdv Or.", -1}, std::tuple{"ARATOP", "Ara Top.", 2},
                                           std::tuple{"TOPLAM", "Toplam", 2}}) {
    const int c = QFatSatir.FindField(QLatin1String(f));
    hucre->Yazilir.insert(c);
    hucre->Sayisal.insert(c, QString::fromUtf8(baslik));
    if (basamak >= 0)
      hucre->Basamak.insert(c, basamak);
  }
  hucre->Hata = [](const QString& m) { Prompter().Error(m); };
  // A typed number whose line amounts could not be stored is refused before it goes in.
  hucre->Denetle = [this](const QModelIndex& i, const QVariant& v) { SatirDenetle(i, v); };
  ActionSatirEkle = NewAction(this, "ActionSatirEkle", QStringLiteral("Satır Ekle"), {});
  ActionSatirSil = NewAction(this, "ActionSatirSil", QStringLiteral("Satır Sil"), {});
  connect(ActionSatirEkle, &QAction::triggered, this, [this] { ActionSatirEkleExecute(); });
  connect(ActionSatirSil, &QAction::triggered, this, [this] { ActionSatirSilExecute(); });
  auto* sd = new QHBoxLayout;
  for (QAction* a : {ActionSatirEkle, ActionSatirSil}) {
    auto* b = new QPushButton(a->text(), urunler);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, a, &QAction::trigger);
    sd->addWidget(b);
  }
  sd->addStretch(1);
  ul->addLayout(sd);
  sekmeler->addTab(urunler, QStringLiteral("Ürünler"));
  auto* diger = new QWidget(sekmeler);
  auto* dl = new QHBoxLayout(diger);
  QFormLayout* kol[3] = {new QFormLayout, new QFormLayout, new QFormLayout};
  // Each box under its Turkish name, which its messages use too. What other screens and rules
  // keep (the accrual closing, the print count, the state, the list mark, the diagnoses' keys
  // behind their codes, the unit type) is shown only.
  const struct {
    const char* alan;
    const char* baslik;
    bool salt;
  } digerAlanlar[] = {{"YETKI", "Yetki Kodu", false}, {"TURU", "Alt Tür", false}, {"CARI_REF", "Cari No", true}, {"DEPO_REF", "Depo No", false}, {"DOKTOR_REF", "Doktor No", false}, {"ODEME", "Ödeme Durumu", true}, {"ODEMETARIH", "Ödeme Tarihi", true}, {"AK", "Kapama Durumu", true}, {"KAPANO", "Kapama No", true}, {"KAPATARIH", "Kapama Tarihi", true}, {"DURUM", "Durum", true}, {"OKUL_TIPI", "Birim Türü", true}, {"HIZMET_REF", "Hizmet No", true}, {"YAZDIR", "Yazdırma Sayısı", true}, {"ICD_REF", "ICD Kayıt No", true}, {"ICD_TXT", "ICD Kodları", false}, {"SEC", "Seçim", true}, {"KDV1_ORAN", "1. KDV Oranı", false}, {"KDV1_MATRAH", "1. KDV Matrahı", false}, {"KDV1_TUTAR", "1. KDV Tutarı", false}, {"KDV2_ORAN", "2. KDV Oranı", false}, {"KDV2_MATRAH", "2. KDV Matrahı", false}, {"KDV2_TUTAR", "2. KDV Tutarı", false}, {"KDV3_ORAN", "3. KDV Oranı", false}, {"KDV3_MATRAH", "3. KDV Matrahı", false}, {"KDV3_TUTAR", "3. KDV Tutarı", false}};
  const int digerSayisi = int(std::size(digerAlanlar));
  for (int i = 0; i < digerSayisi; ++i)
    kutu(kol[i * 3 / digerSayisi], QString::fromUtf8(digerAlanlar[i].baslik), QLatin1String(digerAlanlar[i].alan),
         digerAlanlar[i].salt);
  for (QFormLayout* k : kol)
    dl->addLayout(k);
  sekmeler->addTab(diger, QStringLiteral("Diğer Bilgiler"));
  ana->addWidget(sekmeler, 1);

  auto* alt = new QHBoxLayout;
  auto* a1 = new QFormLayout;
  auto* a2 = new QFormLayout;
  kutu(a1, QStringLiteral("İndirim %"), QStringLiteral("INDIRIM_ORAN"));
  kutu(a1, QStringLiteral("İndirim"), QStringLiteral("INDIRIM_TUTAR"));
  kutu(a1, QStringLiteral("Açıklama"), QStringLiteral("ACK1"));
  kutu(a2, QStringLiteral("KDV"), QStringLiteral("KDV_TUTAR"));
  kutu(a2, QStringLiteral("Toplam"), QStringLiteral("TOPLAM"));
  // The grand total is shown as an amount too, though never typed.
  KorTutarKutusu(kutu(a2, QStringLiteral("Genel Toplam"), QStringLiteral("TUTAR"), true));
  alt->addLayout(a1);
  alt->addStretch(1);
  alt->addLayout(a2);
  ana->addLayout(alt);
  // A typed header amount takes its rule when the box is left.
  for (const char* f : {"INDIRIM_ORAN", "INDIRIM_TUTAR", "KDV_TUTAR", "TOPLAM", "KDV1_ORAN", "KDV1_MATRAH", "KDV1_TUTAR",
                        "KDV2_ORAN", "KDV2_MATRAH", "KDV2_TUTAR", "KDV3_ORAN", "KDV3_MATRAH", "KDV3_TUTAR"})
    if (auto* e = findChild<QLineEdit*>(QStringLiteral("Edit") + QLatin1String(f))) {
      if (!QByteArray(f).endsWith("ORAN"))
        KorTutarKutusu(e);
      connect(e, &QLineEdit::editingFinished, this, [this, e, f] {
        if (!e->isModified() || !Duzenleniyor(QueryF))
          return;
        e->setModified(false);
        // The box's number is taken first (Return leaves no box); a refusal is told once.
        try {
          QueryFSrc->StoreEdits();
        } catch (const EKorError& err) {
          Prompter().Error(KorUserMessage(err));
          return;
        }
        const double d = N(QueryF, QLatin1String(f));
        // A VAT rate, base or amount below zero makes no invoice: the totals are worked out again.
        if (d < 0 && QByteArray(f).startsWith("KDV")) {
          Prompter().Error(QStringLiteral("\"%1\" eksi olamaz.").arg(KorKutuBasligi(e)));
          Toplamlar();
          return;
        }
        if (QLatin1String(f) == QLatin1String("INDIRIM_ORAN") && !FaturaOrtak::IndirimOraniGecerli(d))
          return;  // refused by the save with the discount rule
        if (QLatin1String(f) == QLatin1String("INDIRIM_TUTAR") && !IndirimTutariGecerli(QueryF))
          return;  // refused by the save, naming this box
        BaslikAlanYaz(QLatin1String(f), d);
      });
    }
  hucre->Yazildi = [this] {
    const int c = GridSatir->currentIndex().column();
    if (c >= 0)
      SatirKuraliSonra(QFatSatir.FieldDef(c).Name);
  };
  resize(980, 640);
}

TFormFaturaF::~TFormFaturaF()
{
  try {
    QFatSatir.Close();
    m_temp->DropAll();
  } catch (...) {
  }
}

void TFormFaturaF::SatirlariAc()
{
  QFatSatir.Close();
  QFatSatir.Open();
}

void TFormFaturaF::SatirlariBosalt()
{
  // The grid shows every line of the table: an empty grid stands for an empty table.
  if (QFatSatir.Active() && QFatSatir.RecordCount() == 0 && QFatSatir.State() == TDataSetState::dsBrowse)
    return;
  m_tdm->AppConnection.Exec(QStringLiteral("DELETE FROM %1").arg(m_satirlar));
  SatirlariAc();
}

void TFormFaturaF::SatirSutunlari()
{
  FaturaOrtak::Sutunlar(GridSatir, m_model,
                        {{"SATIR", "Satır"}, {"STKOD", "Kod"}, {"STACIK", "Açıklama"}, {"MIKTAR", "Miktar"}, {"BIRIM", "Birim"}, {"FIYAT", "Fiyat"}, {"KDV", "Kdv Or."}, {"ARATOP", "Ara Top."}, {"TOP_KDV", "Kdv Tut."}, {"TOPLAM", "Toplam"}},
                        [this] {
                          // Every column as wide as its caption and values, also for rows added
                          // later; the line's description takes what is left, so that it is read whole.
                          QHeaderView* h = GridSatir->horizontalHeader();
                          h->setSectionResizeMode(QHeaderView::ResizeToContents);
                          if (const int acik = QFatSatir.FindField(QStringLiteral("STACIK")); acik >= 0) {
                            h->setStretchLastSection(false);
                            h->setSectionResizeMode(acik, QHeaderView::Stretch);
                          }
                        });
}

void TFormFaturaF::SatirToplamlari()
{
  static const std::pair<const char*, const char*> kToplamlar[] = {
      {"TOPLAM", "Toplam"}, {"IND", "İndirim"}, {"ARATOP", "Ara Top."}, {"KDV", "Kdv Or."}, {"TOP_KDV", "Kdv Tut."}};
  QStringList parcalar;
  for (const auto& [alan, baslik] : kToplamlar) {
    const int c = QFatSatir.FindField(QLatin1String(alan));
    double toplam = 0;
    for (int i = 0; c >= 0 && QFatSatir.Active() && i < QFatSatir.RecordCount(); ++i)
      toplam += QFatSatir.ValueAt(i, c).toDouble();
    parcalar << QString::fromUtf8(baslik) + QStringLiteral(": ") + FaturaOrtak::Tutar(toplam);
  }
  LabelSatirToplam->setText(parcalar.join(QStringLiteral("    ")));
}

void TFormFaturaF::MuayeneBilgisi()
{
  const bool var = QHstKabul.Active() && !QHstKabul.IsEmpty();
  const auto h = [this, var](const char* f) { return var ? QHstKabul.FieldByName(QLatin1String(f)).Value() : QVariant(); };
  m_muayeneTrh->setText(h("TRH").toDateTime().toString(QStringLiteral("dd.MM.yyyy")));
  m_hastaAdi->setText(h("KIMLIK_ADSOY").toString());
  m_kurumAdi->setText(h("KURUM_ADI").toString());
}

void TFormFaturaF::MuayeneSec()
{
  if (!QueryF.Active())
    return;
  QVariant v = QueryF.FieldByName(QStringLiteral("HSTKABUL_REF")).Value();
  if (TPickerRegistry::Pick(QStringLiteral("HastaKabulSec"), v, 0) != 1)
    return;
  const QVariant ref = v.typeId() == QMetaType::QVariantList ? v.toList().value(0) : v;
  try {
    HstKabulDoldur(ref.toInt());
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
  QueryFSrc->Refresh();
}

void TFormFaturaF::HstKabulRefYaz(int Ref)
{
  HstKabulRef = Ref;
  KayitDegistir(QStringLiteral("HSTKABUL_REF = :KABUL AND TIPI = :TIPI"), true,
                {{QStringLiteral("KABUL"), Ref}, {QStringLiteral("TIPI"), FaturaTuru}});
  Yukle();
}

QVariant TFormFaturaF::BaslikRef() { return QueryF.FieldByName(QStringLiteral("REF")).Value(); }

void TFormFaturaF::FormShow()
{
  Yukle();
  TFormQueryF::FormShow();
}

void TFormFaturaF::Yukle()
{
  if (!QueryF.Active())
    return;
  const bool yeni = QueryF.State() == TDataSetState::dsInsert;
  const int ref = yeni ? -1 : QueryF.FieldByName(QStringLiteral("REF")).AsInteger();
  if (ref == m_acilan && (!yeni || QFatSatir.RecordCount() > 0 || HstKabulRef <= 0))
    return;
  m_acilan = ref;
  DetayMemDeleteList.clear();
  DetayDegisti = false;
  if (yeni) {
    // The header's key in memory until the save gives it its own.
    S(QueryF, QStringLiteral("REF"), -1);
    S(QueryF, QStringLiteral("TIPI"), FaturaTuru);
    // Only offered: the number is taken by the save. A kind without a counter is typed.
    m_teklif = Fatura::FisNoTeklif(*m_tdm, FaturaTuru);
    S(QueryF, QStringLiteral("FISNO"), m_teklif);
    SatirlariBosalt();
    if (HstKabulRef > 0)
      HstKabulDoldur(HstKabulRef);
    MuayeneBilgisi();
    return;
  }
  m_yukleniyor = true;
  if (!QFatSatir.Active() || QFatSatir.RecordCount() > 0)
    m_tdm->AppConnection.Exec(QStringLiteral("DELETE FROM %1").arg(m_satirlar));
  const QString kolonlar = m_ortak.join(QStringLiteral(", "));
  m_tdm->AppConnection.Exec(QStringLiteral("INSERT INTO %1 (REF, %2, %3) SELECT REF, %2, 1 FROM TBL_FATURA_SATIR WHERE FISREF = ?")
                                .arg(m_satirlar, kolonlar, QLatin1String(kDurum)),
                            {ref});
  SatirlariAc();
  m_yukleniyor = false;
  FaturaOrtak::SorguAc(QHstKabul, kMuayeneSql,
                       {{QStringLiteral("REF"), QueryF.FieldByName(QStringLiteral("HSTKABUL_REF")).Value()}});
  MuayeneBilgisi();
}

void TFormFaturaF::HstKabulDoldur(int Ref)
{
  FaturaOrtak::SorguAc(QHstKabul, kMuayeneSql, {{QStringLiteral("REF"), Ref}});
  if (QHstKabul.IsEmpty())
    throw EKorError(QStringLiteral("Muayene kaydı bulunamadı!"));
  if (!Duzenleniyor(QueryF))
    QueryF.Edit();
  // Another admission replaces every line: the stored ones are listed for deletion, so one
  // invoice never holds lines of two admissions.
  for (QFatSatir.First(); !QFatSatir.Eof(); QFatSatir.Next())
    if (QFatSatir.FieldByName(QLatin1String(kDurum)).AsInteger() != 3 && QFatSatir.FieldByName(QStringLiteral("REF")).AsInteger() > 0)
      DetayMemDeleteList << QFatSatir.FieldByName(QStringLiteral("REF")).AsInteger();
  SatirlariBosalt();
  const auto h = [this](const char* f) { return QHstKabul.FieldByName(QLatin1String(f)).Value(); };
  S(QueryF, QStringLiteral("KIMLIK_REF"), h("KIMLIK_REF"));
  S(QueryF, QStringLiteral("UNVAN"), h("KIMLIK_ADSOY"));
  S(QueryF, QStringLiteral("HSTKABUL_REF"), Ref);
  S(QueryF, QStringLiteral("TRH"), h("TRH"));
  S(QueryF, QStringLiteral("BELGE"), h("DEFTER_KAYIT_NO"));
  S(QueryF, QStringLiteral("ICD_REF"), h("ICD_REFLERI"));
  S(QueryF, QStringLiteral("ICD_TXT"), h("ICD_KODLARI"));
  S(QueryF, QStringLiteral("BIRIM_REF"), h("BIRIM_REF"));
  S(QueryF, QStringLiteral("DOKTOR_REF"), h("DOKTOR_REF"));
  HstKabulRef = Ref;
  const QString on = FaturaTuru == 6 ? QStringLiteral("KISI_") : QStringLiteral("KURUM_");
  // The lines' own columns, from their table: the view over it only adds (a row for a row) what
  // the invoice does not take.
  QSqlQuery q = m_tdm->AppConnection.Exec(
      QStringLiteral("SELECT HIZMET_KOD, HIZMET_ACK, %1MIKTAR, %1FIYAT, %1TUTAR, KDVOR, HIZMET_REF, HIZMET_SINIF "
                     "FROM TBL_ALINAN_HIZMET WHERE HSTKABUL_REF = ? ORDER BY REF")
          .arg(on),
      {Ref});
  struct THizmet {
    QVariant kod, ack, miktar, fiyat, tutar, kdv, hizmet, sinif;
  };
  QList<THizmet> hizmetler;
  while (q.next())
    hizmetler.append({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6), q.value(7)});
  q.finish();
  // The header's totals once, after the last line: they are summed over every line anyway.
  m_toplamlarSonra = true;
  bool toplanacak = false;
  auto sonra = qScopeGuard([this] { m_toplamlarSonra = false; });
  for (const THizmet& s : hizmetler) {
    const QString kod = AnsiUpperCaseTr(s.kod.toString());
    bool var = false;
    for (QFatSatir.First(); !QFatSatir.Eof(); QFatSatir.Next())
      if (AnsiUpperCaseTr(QFatSatir.FieldByName(QStringLiteral("STKOD")).AsString()) == kod) {
        var = true;
        break;
      }
    if (var) {
      QFatSatir.Edit();
      const double eskiToplam = N(QFatSatir, QStringLiteral("TOPLAM"));
      SatirAlanYaz(QStringLiteral("MIKTAR"), N(QFatSatir, QStringLiteral("MIKTAR")) + s.miktar.toDouble());
      SatirAlanYaz(QStringLiteral("TOPLAM"), eskiToplam + s.tutar.toDouble());
    } else {
      QFatSatir.Append();
      S(QFatSatir, QStringLiteral("FISREF"), BaslikRef());
      S(QFatSatir, QStringLiteral("STKOD"), s.kod);
      S(QFatSatir, QStringLiteral("STACIK"), s.ack);
      S(QFatSatir, QStringLiteral("TUR"), FaturaTuru);
      S(QFatSatir, QStringLiteral("BIRIM"), QStringLiteral("ADET"));
      S(QFatSatir, QStringLiteral("TARIH"), QDateTime(QDate::currentDate(), QTime(0, 0)));
      S(QFatSatir, QStringLiteral("ACK1"), QString());
      S(QFatSatir, QStringLiteral("STKREF"), s.hizmet);
      S(QFatSatir, QStringLiteral("CRREF"), Ref);
      S(QFatSatir, QStringLiteral("BARKOD"), s.kod);
      S(QFatSatir, QStringLiteral("HIZMET_TURU"), s.sinif);
      SatirAlanYaz(QStringLiteral("KDV"), KorRoundWhole(FaturaKdvOrani(s.kdv)));
      SatirAlanYaz(QStringLiteral("MIKTAR"), s.miktar.toDouble());
      SatirAlanYaz(QStringLiteral("FIYAT"), s.fiyat.toDouble());
      SatirAlanYaz(QStringLiteral("IND"), 0.0);
      // The amount assigned last is the line's gross total; the rest is derived from it.
      SatirAlanYaz(QStringLiteral("TOPLAM"), s.tutar.toDouble());
    }
    toplanacak |= SatirPost();
  }
  sonra.dismiss();
  m_toplamlarSonra = false;
  if (toplanacak)
    Toplamlar();
  MuayeneBilgisi();
}

void TFormFaturaF::SatirAlanYaz(const QString& Alan, const QVariant& Deger)
{
  if (!Duzenleniyor(QFatSatir))
    QFatSatir.Edit();
  S(QFatSatir, Alan, Deger);
  SatirKurali(Alan);
}

void TFormFaturaF::SatirKuraliSonra(const QString& Alan)
{
  // The grid posted the typed value: the line is taken up again for its rule.
  if (QFatSatir.IsEmpty())
    return;
  QFatSatir.Edit();
  SatirKurali(Alan);
  SatirPost();
}

void TFormFaturaF::SatirKurali(const QString& Alan)
{
  if (m_yukleniyor || m_satirKurali || !kSatirTetik.contains(Alan.toUpper()))
    return;
  m_satirKurali = true;
  TKorDataSet& d = QFatSatir;
  const TFaturaSatirTutari t = SatirTutarlari(Alan, [&d](const char* f) { return N(d, QLatin1String(f)); });
  S(d, QStringLiteral("FIYAT"), t.Fiyat);
  S(d, QStringLiteral("ARATOP"), t.Aratop);
  S(d, QStringLiteral("TOP_IND"), t.TopInd);
  S(d, QStringLiteral("TOP_KDV"), t.TopKdv);
  S(d, QStringLiteral("TOPLAM"), t.Toplam);
  m_satirKurali = false;
}

void TFormFaturaF::SatirDenetle(const QModelIndex& Hucre, const QVariant& Deger)
{
  const QString alan = QFatSatir.FieldDef(Hucre.column()).Name;
  if (!kSatirTetik.contains(alan.toUpper()))
    return;
  const int satir = Hucre.row();
  const TFaturaSatirTutari t = SatirTutarlari(alan, [&](const char* f) {
    const QString a = QLatin1String(f);
    return a.compare(alan, Qt::CaseInsensitive) == 0 ? Deger.toDouble() : QFatSatir.ValueAt(satir, QFatSatir.FindField(a)).toDouble();
  });
  for (const auto& [f, v] : {std::pair{"FIYAT", t.Fiyat}, std::pair{"ARATOP", t.Aratop}, std::pair{"TOP_IND", t.TopInd},
                             std::pair{"TOP_KDV", t.TopKdv}, std::pair{"TOPLAM", t.Toplam}}) {
    const int c = QFatSatir.FindField(QLatin1String(f));
    QVariant x = v;
    try {
      TKorDataSet::Coerce(QFatSatir.FieldDef(c), x);
    } catch (const EKorError&) {
      throw EKorError(QStringLiteral("\"%1\" alanına girilen %2 ile satırın \"%3\" tutarı saklanabilecek en büyük tutarı aşıyor.")
                          .arg(m_model->headerData(Hucre.column(), Qt::Horizontal).toString(),
                               QLocale(QLocale::Turkish, QLocale::Turkey).toString(Deger.toDouble(), 'f', QLocale::FloatingPointShortest),
                               m_model->headerData(c, Qt::Horizontal).toString()));
    }
  }
}

bool TFormFaturaF::SatirPost()
{
  if (!Duzenleniyor(QFatSatir))
    return false;
  const bool yeni = QFatSatir.State() == TDataSetState::dsInsert;
  if (yeni) {
    // A new line's key in memory below every other (the grid holds every line of the table),
    // and the line number after the last.
    int satir = 0, ref = 0;
    const int c = QFatSatir.FindField(QStringLiteral("SATIR"));
    const int r = QFatSatir.FindField(QStringLiteral("REF"));
    for (int i = 0; i < QFatSatir.RecordCount(); ++i) {
      satir = qMax(satir, QFatSatir.ValueAt(i, c).toInt());
      if (i != QFatSatir.RecNo())
        ref = qMin(ref, QFatSatir.ValueAt(i, r).toInt());
    }
    S(QFatSatir, QStringLiteral("REF"), ref - 1);
    S(QFatSatir, QStringLiteral("SATIR"), satir + 1);
    S(QFatSatir, QStringLiteral("FISREF"), BaslikRef());
    S(QFatSatir, QLatin1String(kDurum), 3);
  } else if (QFatSatir.FieldByName(QLatin1String(kDurum)).AsInteger() == 1)
    S(QFatSatir, QLatin1String(kDurum), 2);
  QFatSatir.Post();
  if (m_yukleniyor)
    return false;
  DetayDegisti = true;
  if (m_toplamlarSonra)
    return true;
  Toplamlar();
  return false;
}

void TFormFaturaF::Toplamlar()
{
  if (!Duzenleniyor(QueryF))
    QueryF.Edit();
  m_baslikKurali = true;
  try {
    m_tdm->FaturaToplamBul(QueryF, m_satirlar);
  } catch (...) {
    m_baslikKurali = false;
    throw;
  }
  m_baslikKurali = false;
  QueryFSrc->Refresh();
}

void TFormFaturaF::BaslikAlanYaz(const QString& Alan, const QVariant& Deger)
{
  if (!Duzenleniyor(QueryF))
    QueryF.Edit();
  S(QueryF, Alan, Deger);
  BaslikKurali(Alan);
  QueryFSrc->Refresh();
}

void TFormFaturaF::BaslikKurali(const QString& Alan)
{
  if (m_yukleniyor || m_baslikKurali)
    return;
  const QString a = Alan.toUpper();
  TKorDataSet& d = QueryF;
  const double toplam = N(d, QStringLiteral("TOPLAM"));
  if (a == QLatin1String("INDIRIM_TUTAR"))
    S(d, QStringLiteral("INDIRIM_ORAN"), toplam <= 0 ? 0.0 : KorRound(N(d, QStringLiteral("INDIRIM_TUTAR")) * 100 / toplam, 0.0001L));
  if (a == QLatin1String("INDIRIM_TUTAR") || a == QLatin1String("INDIRIM_ORAN")) {
    S(d, QStringLiteral("INDIRIM_TUTAR"), KorRound2(N(d, QStringLiteral("INDIRIM_ORAN")) * toplam / 100));
    Toplamlar();
    return;
  }
  m_baslikKurali = true;
  double matrah = 0, kdv = 0;
  for (int n = 1; n <= 3; ++n) {
    const QString on = QStringLiteral("KDV%1_").arg(n);
    const double m = N(d, on + QStringLiteral("MATRAH"));
    const double t = m <= 0 ? 0.0 : KorRound2(N(d, on + QStringLiteral("ORAN")) * m / 100);
    S(d, on + QStringLiteral("TUTAR"), t);
    matrah += m;
    kdv += t;
  }
  S(d, QStringLiteral("KDV_MATRAH"), matrah);
  S(d, QStringLiteral("KDV_TUTAR"), kdv);
  const double indirim = N(d, QStringLiteral("INDIRIM_TUTAR"));
  const double tutar = KorRound2(kdv + toplam - indirim);
  // One cent off a whole grand total comes off the first VAT amount.
  const double fark = std::round((tutar - KorRoundWhole(tutar)) * 10000);
  if ((fark == 100 || fark == -100) && N(d, QStringLiteral("KDV1_TUTAR")) > 0) {
    S(d, QStringLiteral("KDV1_TUTAR"), KorRound2(N(d, QStringLiteral("KDV1_TUTAR")) - fark / 10000));
    kdv = KorRound2(kdv - fark / 10000);
    S(d, QStringLiteral("KDV_TUTAR"), kdv);
  }
  S(d, QStringLiteral("TUTAR"), KorRound2(kdv + toplam - indirim));
  m_baslikKurali = false;
}

void TFormFaturaF::ActionSatirEkleExecute()
{
  if (!Duzenleniyor(QueryF))
    return;
  QFatSatir.CheckBrowseMode();
  QFatSatir.Append();
  SatirPost();
}

void TFormFaturaF::ActionSatirSilExecute()
{
  if (!Duzenleniyor(QueryF) || QFatSatir.IsEmpty())
    return;
  if (!Prompter().Confirm(QStringLiteral("Satırı silmek istediğinizden emin misiniz?")))
    return;
  const QModelIndex i = GridSatir->currentIndex();
  if (i.isValid() && i.row() < QFatSatir.RecordCount())
    QFatSatir.SetRecNo(i.row());
  if (QFatSatir.FieldByName(QLatin1String(kDurum)).AsInteger() != 3)
    DetayMemDeleteList << QFatSatir.FieldByName(QStringLiteral("REF")).AsInteger();
  QFatSatir.Delete();
  DetayDegisti = true;
  Toplamlar();
}

bool TFormFaturaF::ActionKaydetExecute()
{
  if (!QueryF.Active())
    return false;
  // A box whose value cannot be taken (an impossible date, a text too long) refuses the
  // save with its message; the invoice stays in edit with what was typed.
  try {
    QueryFSrc->StoreEdits();
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return false;
  }
  QFatSatir.CheckBrowseMode();
  // The discount rule of every invoice: a typed rate, or a typed amount above the total,
  // outside 0 to 100 would store a negative invoice.
  if (!FaturaOrtak::IndirimOraniGecerli(N(QueryF, QStringLiteral("INDIRIM_ORAN")))) {
    Prompter().Error(FaturaOrtak::IndirimHatasi());
    return false;
  }
  if (!IndirimTutariGecerli(QueryF)) {
    Prompter().Error(IndirimTutariHatasi(QueryF));
    return false;
  }
  // A new invoice whose last save could not be found out is looked for first: stored, it is
  // not written again; not stored, it is saved now as typed.
  const TKayipSonucu onceki = m_kayip.Yeniden(m_tdm->AppConnection);
  if (onceki == TKayipSonucu::Bilinmiyor) {
    Prompter().Error(m_kayip.Metin(onceki));
    return false;
  }
  if (onceki == TKayipSonucu::Kaydedildi) {
    QueryF.Cancel();
    Prompter().Warning(m_kayip.Metin(onceki));
    return Kaydedildi(m_kayip.Refler().value(0));
  }
  const bool yeni = QueryF.State() == TDataSetState::dsInsert;
  const QString yazilan = QueryF.FieldByName(QStringLiteral("FISNO")).AsString().trimmed();
  if (yazilan.isEmpty()) {
    Prompter().Error(QStringLiteral("Fiş no boş olamaz !!"));
    return false;
  }
  // A correction that keeps its stored number is not checked against the others again.
  const QString saklanmis = yeni ? QString() : QueryF.FieldByName(QStringLiteral("FISNO")).OldValue().toString().trimmed();
  // The typed header, put back into a new row should the save fail.
  QVariantList baslik;
  for (int i = 0; i < QueryF.FieldCount(); ++i)
    baslik << QueryF.Fields(i).Value();
  TKorTransaction islem(*m_tdm);
  int ref = 0;
  try {
    ref = yeni ? m_tdm->GetREF(QStringLiteral("TBL_FATURA")) : QueryF.FieldByName(QStringLiteral("REF")).AsInteger();
    const int tur = QueryF.FieldByName(QStringLiteral("TIPI")).AsInteger();
    if (yazilan != QueryF.FieldByName(QStringLiteral("FISNO")).AsString()) {
      if (!Duzenleniyor(QueryF))
        QueryF.Edit();
      S(QueryF, QStringLiteral("FISNO"), yazilan);
    }
    if (yeni) {
      // The lines refer to the header: it is stored first and taken up again.
      S(QueryF, QStringLiteral("REF"), ref);
      QueryF.Post();
      QueryF.Edit();
    }
    if (DetayDegisti) {
      int satir = 0;
      QStringList alanlar = m_ortak;
      // New lines through one query of the lines' template (its rules run for each), inside
      // this save's transaction: a failure takes every line back with the header.
      std::unique_ptr<TKorQuery> yeniSatir;
      const auto ekle = [&](const QVariantList& degerler) {
        if (!yeniSatir)
          yeniSatir = m_tdm->CloneQuery(m_tdm->FaturaSatir, QStringLiteral("REF = -1"), QString());
        yeniSatir->Append();
        for (int i = 0; i < alanlar.size(); ++i)
          yeniSatir->FieldByName(alanlar[i]).SetValue(degerler[i]);
        TKorField key = yeniSatir->FieldByName(QStringLiteral("REF"));
        if (key.IsNull() && !key.ReadOnly())
          key.SetValue(m_tdm->GetREF(QStringLiteral("TBL_FATURA_SATIR")));
        yeniSatir->Post();
      };
      for (QFatSatir.First(); !QFatSatir.Eof(); QFatSatir.Next()) {
        // A line added and left empty (no code, no quantity, no amount) is not an invoice line.
        if (QFatSatir.FieldByName(QStringLiteral("STKOD")).AsString().trimmed().isEmpty() &&
            N(QFatSatir, QStringLiteral("MIKTAR")) == 0 && N(QFatSatir, QStringLiteral("FIYAT")) == 0 &&
            N(QFatSatir, QStringLiteral("TOPLAM")) == 0) {
          const int bos = QFatSatir.FieldByName(QStringLiteral("REF")).AsInteger();
          if (bos > 0 && m_tdm->ExistsRef(QStringLiteral("TBL_FATURA_SATIR"), bos))
            m_tdm->KayitSil(m_tdm->FaturaSatir, QStringLiteral("REF = %1").arg(bos));
          continue;
        }
        QVariantList degerler;
        for (const QString& f : m_ortak)
          degerler << QFatSatir.FieldByName(f).Value();
        degerler[m_ortak.indexOf(QStringLiteral("FISREF"))] = ref;
        degerler[m_ortak.indexOf(QStringLiteral("SATIR"))] = ++satir;
        const int r = QFatSatir.FieldByName(QStringLiteral("REF")).AsInteger();
        if (r > 0 && m_tdm->ExistsRef(QStringLiteral("TBL_FATURA_SATIR"), r))
          m_tdm->KayitGuncelle(m_tdm->FaturaSatir, QStringLiteral("REF = %1").arg(r), alanlar, degerler);
        else
          ekle(degerler);
      }
      for (const int r : DetayMemDeleteList)
        m_tdm->KayitSil(m_tdm->FaturaSatir, QStringLiteral("REF = %1").arg(r));
    }
    if (!Duzenleniyor(QueryF))
      QueryF.Edit();
    S(QueryF, QStringLiteral("REF"), ref);
    QueryF.Post();
    // The number last: the counter is held only while this save commits.
    bool bosta = false;
    const QString numara = Fatura::FisNoAl(*m_tdm, tur, yeni, yazilan, m_teklif, ref, &bosta);
    if ((yeni || numara != saklanmis) && !bosta && Fatura::FisNoKullanilmis(*m_tdm, tur, numara, ref))
      throw EKorError(Fatura::FisNoKullanilmisMetni(yazilan, numara));
    islem.Commit();
  } catch (const std::exception& e) {
    islem.Rollback();
    const auto* db = dynamic_cast<const EDatabaseError*>(&e);
    // The commit's answer was lost: the new invoice's key tells on the new session.
    const bool bilinmiyor = yeni && db && KorOutcomeUnknown(*db);
    const TKayipSonucu kayip = bilinmiyor ? m_kayip.Ara(m_tdm->AppConnection, QStringLiteral("TBL_FATURA"), QStringLiteral("FISNO"), {ref})
                                          : TKayipSonucu::Bilinmiyor;
    if (kayip != TKayipSonucu::Kaydedildi) {
      // Not stored, or not known: the invoice is back as typed, saved (or looked for) again.
      if (yeni) {
        TakeBackTyped(baslik, QueryF.FindField(QStringLiteral("REF")));
        S(QueryF, QStringLiteral("REF"), -1);
      }
      Prompter().Error(bilinmiyor ? m_kayip.Metin(kayip) : KorUserMessage(e));
      return false;
    }
    Prompter().Warning(m_kayip.Metin(kayip));
  }
  return Kaydedildi(ref);
}

bool TFormFaturaF::Kaydedildi(int ref)
{
  SonKayitRef = ref;
  DetayDegisti = false;
  DetayMemDeleteList.clear();
  if (CloseAfterSave)
    done(1);
  else if (KayitDegistir(ref)) {
    m_acilan = -2;
    Yukle();
  } else {
    // Stored, but it cannot be read again now (the server away): the screen closes, and the
    // user is told the invoice is there.
    Prompter().Warning(QStringLiteral("Fatura kaydedildi; ancak yeniden okunamadı. Fatura listesinden açabilirsiniz."));
  }
  return true;
}
