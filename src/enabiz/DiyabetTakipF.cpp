/*
 * Edits one diabetes follow-up form: a main row in QueryF, bound to the boxes at the top, and four
 * detail lists kept in memory data sets and shown on tabs. Two tables, kAlanlar and the one in
 * Tanim, drive the boxes, the memory columns, the grids and the saving. FormShow loads the lists
 * for the row's REF, the row actions change them in memory only, and ActionKaydetExecute writes
 * lists and main row in one transaction. Tab index, TListe value and position in m_mem are the
 * same number throughout.
 */
#include "DiyabetTakipF.h"

#include "DM.h"
#include "DiyabetTakipOrtak.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorPrompter.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"
#include "KorGirdi.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QScopeGuard>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormDiyabetTakipF)

namespace {

using DiyabetTakip::KodListesi;

// Names by which TPickerRegistry::Pick finds the selection screens. The callers go on only when
// Pick returns 1.
const QString kPersonelSec = QStringLiteral("PersonelSec");
const QString kIcdSec = QStringLiteral("IcdSec");
const QString kIlacSec = QStringLiteral("IlacSec");

// The kind of box BuildBaslik makes for a column. Metin and Sayi both become a plain line edit;
// Kod becomes a combo box filled from the column's code list; SaltOkunur is shown but not bound to
// the row.
enum class TKutu {
  Metin,
  Sayi,
  Tarih,
  Kod,
  SaltOkunur
};

// The form's columns in the order of the table, with the captions beside their boxes.
struct TAlan {
  // Serves three ends: the column in QueryF, the key of the code list, and the box's object name
  // after "Edit", so BOY gives EditBOY.
  const char* Ad;
  const char* Etiket;
  TKutu Kutu;
};
// The order also sets the layout, since BuildBaslik fills its form columns from top to bottom with
// it.
const TAlan kAlanlar[] = {
    {"TCKIMLIK", "TC Kimlik", TKutu::Metin},
    {"ADI", "Adı", TKutu::Metin},
    {"SOYADI", "Soyadı", TKutu::Metin},
    {"CEPTEL", "Cep Telefonu", TKutu::Metin},
    {"PROTOKOL_NO", "Protokol No", TKutu::Metin},
    {"VIZITE_TRH", "Vizite Trh.", TKutu::Tarih},
    {"CINSIYET", "Cinsiyet", TKutu::Kod},
    {"IKAMET_TURU", "İkamet Türü", TKutu::Kod},
    {"TANI", "Tanı", TKutu::Metin},
    {"TANI_TRH", "Tanı Trh.", TKutu::Tarih},
    {"EGITIM_BIREYSEL_SAY", "Bireysel Eğtm Say.", TKutu::Sayi},
    {"EGITIM_GRUP_SAY", "Grup Eğtm Say.", TKutu::Sayi},
    {"EGITIM_DM_ALMIS", "DM Eğitimi Almış", TKutu::Kod},
    {"TIBBI_BESLENME", "Tıbbi Beslenme", TKutu::Kod},
    {"EGZERSIZ", "Egzersiz", TKutu::Kod},
    {"BASVURU_NEDENI", "Başvuru Nedeni", TKutu::Kod},
    {"GLUKO_METRE", "Gluko Metre", TKutu::Kod},
    {"KAN_SEKERI", "Kan Şekeri Takip", TKutu::Sayi},
    {"SISTOLIK_KAN_BASINCI", "Sistolik Kan Basıncı", TKutu::Sayi},
    {"DIYASTOLIK_KAN_BASINCI", "Diyastolik Kan Basıncı", TKutu::Sayi},
    {"BOY", "BOY", TKutu::Sayi},
    {"KILO", "KILO", TKutu::Sayi},
    {"VKI", "VKI", TKutu::Sayi},
    {"APG", "APG", TKutu::Sayi},
    {"TPG", "TPG", TKutu::Sayi},
    {"HBA1C", "HBA1C", TKutu::Sayi},
    {"KREATININ", "KREATININ", TKutu::Sayi},
    {"TRIGLISERID", "TRIGLISERID", TKutu::Sayi},
    {"LDLKOL", "LDLKOL", TKutu::Sayi},
    {"HDLKOL", "HDLKOL", TKutu::Sayi},
    {"ALT", "ALT", TKutu::Sayi},
    {"ANTIGAD", "ANTIGAD", TKutu::Kod},
    {"EKG", "EKG", TKutu::Kod},
    {"MIKROALBUMINURI", "Mikroalbüminüri", TKutu::Kod},
    {"GOZ_MUAYENESI", "Göz Muayenesi", TKutu::Kod},
    {"PREFERIK_SENSORYAL", "Preferik Sensoryal", TKutu::Kod},
    {"KRONER_ARTER_H", "Kroner Arter H", TKutu::Kod},
    {"SEREBRO_VASKULER_H", "Serebro Vasküler", TKutu::Kod},
    {"AYAK_MUAYENESI", "Ayak Muayenesi", TKutu::Kod},
    {"AKUT_KOMPLIKASYON", "Akut Komplikasyon", TKutu::Kod},
    {"YATIS_GUN", "Yatış Gün", TKutu::Sayi},
    {"INSULIN_POMPASI", "İnsülin Pompası", TKutu::Kod},
    {"INSULIN_POMPASI_VERTRH", "İns.Pomp.Ver.Trh", TKutu::Tarih},
    {"INSULIN_POMPASI_DEGTRH", "İns.Pomp.Değ.Trh", TKutu::Tarih},
    {"TAKIP_FORMU_NO", "Takip Formu No:", TKutu::SaltOkunur},
};

// A memory list: its columns, its detail table and the columns saved there.
struct TDiyabetTakipSutun {
  const char* Ad;
  TFieldType Tip;
  int Boy;
};
struct TListeTanim {
  const char* Ad;
  const char* Tablo;
  // A pointer to a member of TDM, so this static table needs no data module; ListeKaydet resolves
  // it with m_dm->*.
  TKorTable TDM::*Sablon;
  std::vector<TDiyabetTakipSutun> Sutunlar;
  // memory column -> table column, in the order they are written
  std::vector<std::pair<const char*, const char*>> Kayit;
  // grid columns: memory column, caption
  std::vector<std::pair<const char*, const char*>> Grid;
  const char* Sayfa;
  const char* SayfaAdi;
};
// The list value is used directly as the index, so the entries must stand in the order of TListe.
// The table is built at the first call and lives on, so callers may keep the reference.
const TListeTanim& Tanim(TFormDiyabetTakipF::TListe l)
{
  static const TListeTanim t[] = {
      {"RaporDoktorMem",
       "TBL_DIYABETTAKIP_DOKTOR",
       &TDM::DiyabetTakipDoktor,
       {{"REF", TFieldType::ftInteger, 0},
        {"DIYABETTAKIP_REF", TFieldType::ftInteger, 0},
        {"SIRA", TFieldType::ftSmallint, 0},
        {"PERSONEL_REF", TFieldType::ftInteger, 0},
        {"PERSONEL_ADI", TFieldType::ftString, 50},
        {"BRANS", TFieldType::ftString, 5},
        {"DM_EGITIM", TFieldType::ftString, 1}},
       {{"PERSONEL_REF", "PERSONEL_REF"}, {"BRANS", "BRANS"}, {"DM_EGITIM", "DM_EGITIM"}},
       {{"PERSONEL_ADI", "Personel Adı"}, {"DM_EGITIM", "Diyb.Eğt."}},
       "TabSheetDoktor",
       "Doktorlar"},
      {"RaporHastalikMem",
       "TBL_DIYABETTAKIP_HASTALIK",
       &TDM::DiyabetTakipHastalik,
       {{"REF", TFieldType::ftInteger, 0},
        {"DIYABETTAKIP_REF", TFieldType::ftInteger, 0},
        {"SIRA", TFieldType::ftSmallint, 0},
        {"HASTALIK_KODU", TFieldType::ftSmallint, 0},
        {"HASTALIK_ADI", TFieldType::ftString, 50},
        {"DIGER_ICD", TFieldType::ftString, 10}},
       {{"HASTALIK_KODU", "HASTALIK_KODU"}, {"HASTALIK_ADI", "HASTALIK_ADI"}, {"DIGER_ICD", "DIGER_HASTALIK_ICD"}},
       {{"HASTALIK_KODU", "Hastalık Kodu"}, {"DIGER_ICD", "Hastalık ICD (Kod \"Diğer\" seçilirse girilmeli)"}},
       "TabSheetHastaliklar",
       "Diğer Hastalık"},
      {"RaporIlacMem",
       "TBL_DIYABETTAKIP_ILAC",
       &TDM::DiyabetTakipIlac,
       {{"REF", TFieldType::ftInteger, 0},
        {"DIYABETTAKIP_REF", TFieldType::ftInteger, 0},
        {"SIRA", TFieldType::ftSmallint, 0},
        {"ILAC_REF", TFieldType::ftInteger, 0},
        {"BARKOD", TFieldType::ftString, 30},
        {"ILAC_ADI", TFieldType::ftString, 200},  // a drug's whole name
        {"GUNLUK_DOZ", TFieldType::ftString, 20}},
       {{"ILAC_REF", "ILAC_REF"}, {"ILAC_ADI", "ILAC_ADI"}, {"BARKOD", "BARKOD"}, {"GUNLUK_DOZ", "GUNLUK_DOZ"}},
       {{"BARKOD", "Barkod"}, {"ILAC_ADI", "İlaç Adı"}, {"GUNLUK_DOZ", "GUNLUK_DOZ"}},
       "TabSheetIlaclar",
       "İlaçlar"},
      {"RaporAliskanlikMem",
       "TBL_DIYABETTAKIP_ALISKANLIK",
       &TDM::DiyabetTakipAliskanlik,
       {{"REF", TFieldType::ftInteger, 0},
        {"DIYABETTAKIP_REF", TFieldType::ftInteger, 0},
        {"SIRA", TFieldType::ftSmallint, 0},
        {"ALISKANLIK_KODU", TFieldType::ftInteger, 0},
        {"ALISKANLIK_ACK", TFieldType::ftString, 20}},
       {{"ALISKANLIK_KODU", "ALISKANLIK_KODU"}, {"ALISKANLIK_ACK", "ALISKANLIK_ACK"}},
       {{"ALISKANLIK_KODU", "Alışkanlık Türü"}},
       "TabSheetAliskanliklar",
       "Alışkanlıklar"},
  };
  return t[l];
}

// A text cut to its memory column, as the lists keep them.
void Yaz(TKorDataSet& m, const char* Alan, const QVariant& Deger)
{
  TKorField f = m.FieldByName(QLatin1String(Alan));
  // A null skips the text branch, so it stays null and does not turn into an empty string.
  if (f.DataType() == TFieldType::ftString && f.Size() > 0 && !Deger.isNull())
    f.SetValue(Deger.toString().left(f.Size()));
  else
    f.SetValue(Deger);
}

// The next key of a memory list: its largest key plus one, 1 when empty.
int SonrakiAnahtar(const TKorDataSet& m)
{
  const int ref = m.FindField(QStringLiteral("REF"));
  // A row without a key counts as 0, so it does not disturb the result: keys 3, 7 and null give 8.
  // These keys only tell rows apart in memory; a save draws new ones.
  int enBuyuk = 0;
  for (int i = 0; i < m.RecordCount(); ++i)
    enBuyuk = std::max(enBuyuk, m.ValueAt(i, ref).toInt());
  return enBuyuk + 1;
}

// A grid column: a code list chosen from a box, or a text that is shown only.
class TSutunDelegate : public QStyledItemDelegate {
public:
  // A null Liste means the column has no code list. The list is held by pointer and not owned, so
  // it must outlive the delegate.
  TSutunDelegate(const DiyabetTakip::TKodListesi* Liste, bool SaltOkunur, QObject* parent)
      : QStyledItemDelegate(parent), m_liste(Liste), m_saltOkunur(SaltOkunur)
  {
  }
  // Shows a code as its text. A code the list has no text for falls through to the base and is
  // shown as the plain value, so it stays visible.
  QString displayText(const QVariant& v, const QLocale& l) const override
  {
    if (m_liste && !v.isNull()) {
      const QString t = m_liste->Metin(v);
      if (!t.isEmpty())
        return t;
    }
    return QStyledItemDelegate::displayText(v, l);
  }
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
  {
    QStyledItemDelegate::initStyleOption(o, i);
    if (m_liste)  // a code reads as its text, from the left
      o->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override
  {
    // Without an editor the view cannot open the cell, even though the model is editable.
    if (m_saltOkunur)
      return nullptr;
    if (!m_liste)
      return QStyledItemDelegate::createEditor(parent, o, i);
    // Each entry carries its code as item data, so the two methods below exchange codes with the
    // model and not texts.
    auto* c = new QComboBox(parent);
    for (int k = 0; k < m_liste->Metinler.size(); ++k)
      c->addItem(m_liste->Metinler[k], m_liste->Degerler[k]);
    return c;
  }
  void setEditorData(QWidget* e, const QModelIndex& i) const override
  {
    // An empty cell is looked up as a null QVariant. When no entry matches, findData gives -1 and
    // the box shows no choice.
    if (auto* c = qobject_cast<QComboBox*>(e); c && m_liste)
      c->setCurrentIndex(c->findData(i.data(Qt::EditRole).toString().isEmpty() ? QVariant() : i.data(Qt::EditRole)));
    else
      QStyledItemDelegate::setEditorData(e, i);
  }
  void setModelData(QWidget* e, QAbstractItemModel* m, const QModelIndex& i) const override
  {
    // With no entry chosen, currentData is an invalid QVariant, and that is what the cell
    // receives.
    if (auto* c = qobject_cast<QComboBox*>(e); c && m_liste)
      m->setData(i, c->currentData());
    else
      QStyledItemDelegate::setModelData(e, m, i);
  }

private:
  const DiyabetTakip::TKodListesi* m_liste;
  bool m_saltOkunur;
};

}  // namespace

// Without a dm the global DM is used, and m_dm may still be null; loading, saving and copying
// check for that. The order of steps matters: the lists are opened and the actions made before
// BuildBaslik and BuildListe, which use them.
TFormDiyabetTakipF::TFormDiyabetTakipF(QWidget* parent, TDM* dm) : TFormQueryF(parent, dm), m_dm(dm ? dm : DM)
{
  setObjectName(QStringLiteral("FormDiyabetTakipF"));
  setWindowTitle(QStringLiteral("Diyabet Takip Formu Ayrıntısı"));
  resize(1180, 760);
  if (m_dm)
    QueryEsitle(m_dm->DiyabetTakip);
  // Captions sit on the fields of the opened query, so they are given again after each open.
  QueryF.AfterOpen = [this](TKorDataSet&) { Etiketler(); };

  // The four lists, keys given in memory: the largest plus one.
  for (int l = 0; l < ListeSayisi; ++l) {
    const TListeTanim& t = Tanim(TListe(l));
    m_mem[l] = std::make_unique<TKorDataSet>();
    TKorDataSet& m = *m_mem[l];
    m.Name = QLatin1String(t.Ad);
    for (const TDiyabetTakipSutun& s : t.Sutunlar)
      m.AddFieldDef(QLatin1String(s.Ad), s.Tip, s.Boy);
    // Gives a key to rows that come without one, such as the blank rows ActionSatirEkleExecute
    // posts for illnesses and habits. Doctors, drugs and loaded rows already have theirs. l is
    // captured by value because the handler outlives the loop.
    m.BeforePost = [l](TKorDataSet& d) {
      if (d.FieldByName(QStringLiteral("REF")).IsNull())
        d.FieldByName(QStringLiteral("REF")).SetValue(SonrakiAnahtar(d));
      // A habit keeps the text of its chosen type.
      if (l == Aliskanlik)
        Yaz(d, "ALISKANLIK_ACK", KodListesi(QStringLiteral("ALISKANLIK_KODU")).Metin(d.FieldByName(QStringLiteral("ALISKANLIK_KODU")).Value()));
    };
    m.Open();
  }

  ActionEskikiKopyala = NewAction(this, "ActionEskikiKopyala", QStringLiteral("Eskiyi Kopyala"),
                                  QStringLiteral("Bu hastanın daha önceki bilgilerini kopyala"));
  ActionSatirEkle = NewAction(this, "ActionSatirEkle", QStringLiteral("Satır Ekle"), QStringLiteral("Yeni satır ekle"));
  ActionSatirSil = NewAction(this, "ActionSatirSil", QStringLiteral("Satırı Sil"), QStringLiteral("Satırı sil"));
  ActionTaniSec = NewAction(this, "ActionTaniSec", QStringLiteral("..."), QStringLiteral("Tanı seç"));
  ActionDigerIcdSec = NewAction(this, "ActionDigerIcdSec", QStringLiteral("Hastalık ICD..."), QStringLiteral("Hastalık ICD seç"));
  ActionBarkod = NewAction(this, "ActionBarkod", QStringLiteral("Barkod..."), QStringLiteral("Satırdaki ilacı değiştir"));
  DiyabetTakip::Eylem(ActionEskikiKopyala, [this] { ActionEskikiKopyalaExecute(); });
  // true marks a new row asked for by button; ActionBarkodExecute calls IlacEkle with false to
  // overwrite the current drug.
  DiyabetTakip::Eylem(ActionSatirEkle, [this] { ActionSatirEkleExecute(true); });
  DiyabetTakip::Eylem(ActionSatirSil, [this] { ActionSatirSilExecute(); });
  DiyabetTakip::Eylem(ActionTaniSec, [this] { ActionTaniSecExecute(); });
  DiyabetTakip::Eylem(ActionDigerIcdSec, [this] { ActionDigerIcdSecExecute(); });
  DiyabetTakip::Eylem(ActionBarkod, [this] { ActionBarkodExecute(); });

  auto* v = new QVBoxLayout(GroupBox1);
  v->setContentsMargins(6, 6, 6, 6);
  v->addWidget(BuildBaslik());
  PageControl = new QTabWidget(GroupBox1);
  PageControl->setObjectName(QStringLiteral("PageControl1"));
  // Tabs are added in TListe order, so the tab index can be used as the list's number when rows
  // are added or deleted.
  for (int l = 0; l < ListeSayisi; ++l)
    PageControl->addTab(BuildListe(TListe(l)), QString::fromUtf8(Tanim(TListe(l)).SayfaAdi));
  TabSheetDoktor = PageControl->widget(Doktor);
  TabSheetHastaliklar = PageControl->widget(Hastalik);
  TabSheetIlaclar = PageControl->widget(Ilac);
  TabSheetAliskanliklar = PageControl->widget(Aliskanlik);
  v->addWidget(PageControl, 1);

  auto* bar = qobject_cast<QHBoxLayout*>(Panel1->layout());
  auto* kopyala = new QPushButton(ActionEskikiKopyala->text(), Panel1);
  kopyala->setObjectName(QStringLiteral("BtnEskiyiKopyala"));
  kopyala->setToolTip(ActionEskikiKopyala->toolTip());
  // Keeps Enter in one of the dialog's boxes from pressing this button.
  kopyala->setAutoDefault(false);
  connect(kopyala, &QPushButton::clicked, ActionEskikiKopyala, &QAction::trigger);
  if (bar)
    bar->insertWidget(0, kopyala);
}

TFormDiyabetTakipF::~TFormDiyabetTakipF()
{
  // The grids go before the lists they show.
  for (QTableView*& g : m_grid) {
    // Left to Qt, the grids would go with the base's child widgets, after m_mem is already
    // destroyed.
    delete g;
    g = nullptr;
  }
}

// Makes a box for each entry of kAlanlar, binds it to its column through QueryFSrc and remembers
// it in m_editor. ActionTaniSec must exist by now, as the diagnosis button is built on it.
QWidget* TFormDiyabetTakipF::BuildBaslik()
{
  auto* w = new QWidget(GroupBox1);
  w->setObjectName(QStringLiteral("PanelBaslik"));
  auto* g = new QGridLayout(w);
  g->setContentsMargins(0, 0, 0, 0);
  g->setHorizontalSpacing(14);
  constexpr int kSutun = 4;
  QFormLayout* f[kSutun];
  for (int i = 0; i < kSutun; ++i) {
    f[i] = new QFormLayout;
    f[i]->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f[i]->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    f[i]->setHorizontalSpacing(6);
    g->addLayout(f[i], 0, i);
    g->setColumnStretch(i, 1);
  }
  const int n = int(std::size(kAlanlar));
  // Rounded up so the boxes fit in four columns: 45 entries give (45 + 3) / 4 = 12 rows. Entry i
  // goes to column i / 12, so entry 12 opens the second column, and the last one, 44, falls in
  // column 3, which holds 9 boxes. Rounding down would give 11 and send entry 44 to a column 4
  // that does not exist.
  const int satir = (n + kSutun - 1) / kSutun;
  for (int i = 0; i < n; ++i) {
    const TAlan& a = kAlanlar[i];
    const QString alan = QLatin1String(a.Ad);
    const QByteArray ad = "Edit" + QByteArray(a.Ad);
    QWidget* e = nullptr;
    QWidget* satirWidget = nullptr;
    switch (a.Kutu) {
    case TKutu::Kod: {
      const auto& l = KodListesi(alan);
      auto* c = KodKutusu(w, ad.constData(), l.Metinler, l.Degerler, true);
      // Sizes the box by a fixed minimum of characters and not by its longest text, which would
      // widen the whole column.
      c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      c->setMinimumContentsLength(6);
      e = c;
      break;
    }
    case TKutu::Tarih: e = KorTarihSaatKutusuYeni(w, QString::fromLatin1(ad), QStringLiteral("dd.MM.yyyy"), true); break;
    case TKutu::SaltOkunur: {
      auto* le = new QLineEdit(w);
      le->setObjectName(QString::fromLatin1(ad));
      le->setReadOnly(true);
      // Tab passes over the box, but a click still enters it, so the number can be selected and
      // copied.
      le->setFocusPolicy(Qt::ClickFocus);
      le->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
      // Kept because the box is not bound; FormShow writes its text by hand.
      m_takipFormuNo = le;
      e = le;
      break;
    }
    default: {
      auto* le = new QLineEdit(w);
      le->setObjectName(QString::fromLatin1(ad));
      if (a.Kutu == TKutu::Metin && (alan == QLatin1String("ADI") || alan == QLatin1String("SOYADI")))
        BuyukHarfKutusu(le);
      e = le;
    }
    }
    if (alan == QLatin1String("TANI")) {
      // The diagnosis is chosen from the ICD list beside its box.
      satirWidget = new QWidget(w);
      auto* h = new QHBoxLayout(satirWidget);
      h->setContentsMargins(0, 0, 0, 0);
      h->setSpacing(2);
      e->setParent(satirWidget);
      h->addWidget(e, 1);
      h->addWidget(UcNoktaDugmesi(satirWidget, ActionTaniSec, "BtnTaniSec", e));
    }
    m_editor.insert(alan, e);
    // Bound boxes take part in StoreEdits and Refresh. The form number is left out, so storing the
    // edits cannot write it back.
    if (a.Kutu != TKutu::SaltOkunur)
      QueryFSrc->Bind(e, alan);
    // The binding is to the box itself, while the layout gets the wrapper that also holds the
    // button, where there is one.
    QWidget* kutu = satirWidget ? satirWidget : e;
    f[i / satir]->addRow(QString::fromUtf8(a.Etiket), kutu);
    // A caption is never clipped: the boxes give way first.
    if (QWidget* etiket = f[i / satir]->labelForField(kutu))
      etiket->setMinimumWidth(etiket->sizeHint().width());
    if (auto* le = qobject_cast<QLineEdit*>(e))
      le->setMinimumWidth(70);
  }
  return w;
}

// Builds a tab for one list: its buttons, then a grid editing the memory data set directly. The
// list in m_mem must already have its columns, as the grid is set up from them.
QWidget* TFormDiyabetTakipF::BuildListe(TListe l)
{
  const TListeTanim& t = Tanim(l);
  auto* sayfa = new QWidget(GroupBox1);
  sayfa->setObjectName(QLatin1String(t.Sayfa));
  auto* v = new QVBoxLayout(sayfa);
  auto* h = new QHBoxLayout;
  v->addLayout(h);
  QList<QAction*> dugmeler{ActionSatirEkle, ActionSatirSil};
  if (l == Hastalik)
    dugmeler << ActionDigerIcdSec;
  if (l == Ilac)
    dugmeler << ActionBarkod;
  for (QAction* a : dugmeler) {
    auto* b = new QToolButton(sayfa);
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    h->addWidget(b);
  }
  h->addStretch();

  auto* grid = new QTableView(sayfa);
  grid->setObjectName(QStringLiteral("Grid") + QLatin1String(t.Ad));
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setStretchLastSection(true);
  TKorDataSet& m = *m_mem[l];
  auto* model = new TKorDataModel(&m, grid);
  model->Editable = true;
  // An error while a cell is being stored is shown as a message through the prompter.
  model->OnError = [this](const QString& s) { Prompter().Error(s); };
  grid->setModel(model);
  // The model has a column for each memory field, so c serves as both field and grid index.
  // Columns not named in t.Grid, such as REF and SIRA, are hidden but keep their values.
  for (int c = 0; c < m.FieldCount(); ++c) {
    const QString ad = m.FieldDef(c).Name;
    bool gorunur = false;
    for (const auto& [alan, baslik] : t.Grid)
      if (ad == QLatin1String(alan)) {
        model->SetCaption(ad, QString::fromUtf8(baslik));
        gorunur = true;
      }
    grid->setColumnHidden(c, !gorunur);
    const auto& kod = KodListesi(ad);
    const bool saltOkunur = ad == QLatin1String("PERSONEL_ADI");
    // An empty Metinler means the column has no code list, and it keeps the default delegate
    // unless it is the doctor's name. The view does not take ownership of a delegate, so the grid
    // is made its parent.
    if (gorunur && (saltOkunur || !kod.Metinler.isEmpty()))
      grid->setItemDelegateForColumn(c, new TSutunDelegate(kod.Metinler.isEmpty() ? nullptr : &kod, saltOkunur, grid));
    if (gorunur)
      grid->setColumnWidth(c, 260);
  }
  // Moves the list's record with the selected row, as the row actions work on the current record.
  // A row the list already stands on is not set again. The captured reference stays good because
  // the destructor deletes the grids before the lists.
  connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [&m](const QModelIndex& i) {
    if (i.isValid() && i.row() != m.RecNo())
      m.SetRecNo(i.row());
  });
  v->addWidget(grid, 1);
  m_grid[l] = grid;
  return sayfa;
}

void TFormDiyabetTakipF::Etiketler()
{
  // Messages about a box name it by its caption.
  for (const TAlan& a : kAlanlar)
    if (QueryF.FindField(QLatin1String(a.Ad)) >= 0)
      QueryF.FieldByName(QLatin1String(a.Ad)).SetDisplayLabel(QString::fromUtf8(a.Etiket).remove(QLatin1Char(':')));
}

// True while the main row is being changed or added; the picker actions and the copy do nothing
// otherwise.
bool TFormDiyabetTakipF::Duzenleniyor() const
{
  return QueryF.State() == TDataSetState::dsEdit || QueryF.State() == TDataSetState::dsInsert;
}

// Runs when the form is shown and again after a save that leaves it open. A failure to read the
// lists is reported here and does not stop the form from showing.
void TFormDiyabetTakipF::FormShow()
{
  TFormQueryF::FormShow();
  PageControl->setCurrentIndex(Doktor);
  try {
    ListeleriYukle();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
  m_takipFormuNo->setText(QueryF.Active() && !QueryF.IsEmpty() ? QueryF.FieldByName(QStringLiteral("TAKIP_FORMU_NO")).AsString()
                                                               : QString());
}

void TFormDiyabetTakipF::ListeleriYukle()
{
  // 0 stands for no loaded row; ListeYukle then only empties the list.
  const int ref = QueryF.Active() && !QueryF.IsEmpty() ? QueryF.FieldByName(QStringLiteral("REF")).AsInteger() : 0;
  // One flag for the whole load, so the message appears once however many staff rows are gone.
  bool personelEksik = false;
  // Every list is read even when a doctor's staff row is gone: a save writes all four back.
  for (TListe l : {Hastalik, Doktor, Ilac, Aliskanlik})
    ListeYukle(l, ref, personelEksik);
  if (personelEksik)
    Prompter().Error(QStringLiteral("Personel bulunamadı!"));
}

// Replaces a memory list with the stored rows of one form, in SIRA order. It only sets
// PersonelEksik and never clears it, so the caller starts it as false.
void TFormDiyabetTakipF::ListeYukle(TListe l, int FormRef, bool& PersonelEksik)
{
  TKorDataSet& m = *m_mem[l];
  m.DisableControls();
  const auto ac = qScopeGuard([&m] { m.EnableControls(); });
  // Done before the test for 0, so a new form does not show the rows of the one opened earlier.
  m.Close();
  m.Open();
  if (!m_dm || FormRef == 0)
    return;
  const TListeTanim& t = Tanim(l);
  TKorQuery q(&m_dm->AppConnection);
  q.ReadOnly = true;
  // The outer join keeps a doctor's row whose staff row is gone. The staff columns get a P_ prefix
  // because D.* already brings a REF of its own.
  q.SQL = l == Doktor ? QStringLiteral("select D.*, P.REF as P_REF, P.ADISOYADI as P_ADISOYADI, P.SOYADI as P_SOYADI"
                                       " from TBL_DIYABETTAKIP_DOKTOR D left outer join TBL_PERSONEL P on P.REF = D.PERSONEL_REF"
                                       " where D.DIYABETTAKIP_REF = :REF order by D.SIRA")
                      : QStringLiteral("select * from ") + QLatin1String(t.Tablo) +
                            QStringLiteral(" where DIYABETTAKIP_REF = :REF order by SIRA");
  q.SetParam(QStringLiteral("REF"), FormRef);
  q.Open();
  for (q.First(); !q.Eof(); q.Next()) {
    m.Append();
    Yaz(m, "REF", q.FieldByName(QStringLiteral("REF")).Value());
    Yaz(m, "SIRA", q.FieldByName(QStringLiteral("SIRA")).Value());
    Yaz(m, "DIYABETTAKIP_REF", FormRef);
    // The saving map read the other way round: the table's DIGER_HASTALIK_ICD fills the memory
    // column DIGER_ICD.
    for (const auto& [bellek, tablo] : t.Kayit)
      Yaz(m, bellek, q.FieldByName(QLatin1String(tablo)).Value());
    // Only a reference that leads nowhere counts as missing; a row with no reference at all raises
    // no message.
    if (l == Doktor && !q.FieldByName(QStringLiteral("PERSONEL_REF")).IsNull()) {
      if (q.FieldByName(QStringLiteral("P_REF")).IsNull())
        PersonelEksik = true;  // kept with an empty name
      else
        Yaz(m, "PERSONEL_ADI", q.FieldByName(QStringLiteral("P_ADISOYADI")).AsString() + QLatin1Char(' ') + q.FieldByName(QStringLiteral("P_SOYADI")).AsString());
    }
    m.Post();
  }
  m.First();
}

// Deletes the form's stored rows and inserts the memory rows anew, so additions, changes and
// deletions need no tracking. Between the two steps the details exist only in memory, so it must
// run inside the caller's transaction.
void TFormDiyabetTakipF::ListeKaydet(TListe l, int FormRef)
{
  const TListeTanim& t = Tanim(l);
  const TKorTable& sablon = m_dm->*(t.Sablon);
  m_dm->DeleteWithRules(sablon, QStringLiteral("DIYABETTAKIP_REF = :REF"), {{QStringLiteral("REF"), FormRef}});
  const TKorDataSet& m = *m_mem[l];
  for (int i = 0; i < m.RecordCount(); ++i) {
    QStringList alanlar{QStringLiteral("REF"), QStringLiteral("DIYABETTAKIP_REF"), QStringLiteral("SIRA")};
    // Kept in step with alanlar, value by value. Each row gets a new REF at every save, and SIRA
    // is its place in the list: if the second of three rows was deleted, the remaining two are
    // stored as 1 and 2.
    QVariantList degerler{m_dm->GetREF(QLatin1String(t.Tablo)), FormRef, i + 1};
    for (const auto& [bellek, tablo] : t.Kayit) {
      alanlar << QLatin1String(tablo);
      degerler << m.ValueAt(i, m.FindField(QLatin1String(bellek)));
    }
    m_dm->KayitEkle(sablon, alanlar, degerler);
  }
}

// Saves the main row with its four lists, all or nothing. Returns false with the form left open
// when storing the edits or writing fails; outside an edit the base decides.
bool TFormDiyabetTakipF::ActionKaydetExecute()
{
  if (!Duzenleniyor() || !m_dm)
    return TFormQueryF::ActionKaydetExecute();
  if (BtnKaydet)
    BtnKaydet->setFocus();  // a box being edited hands its value to the row
  try {
    // Ends any open row in the lists, since ListeKaydet reads them record by record, and then
    // moves the boxes' values into QueryF. An error here comes before anything is written.
    for (auto& m : m_mem)
      m->CheckBrowseMode();
    QueryFSrc->StoreEdits();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return false;
  }
  TKorField key = QueryF.FieldByName(QStringLiteral("REF"));
  // Remembered so that a failed insert can get back the key it had before this attempt.
  const QVariant eskiKey = key.Value();
  const bool yeni = QueryF.State() == TDataSetState::dsInsert;
  int ref = 0;
  TKorTransaction islem(*m_dm);
  try {
    // A new row that already carries a key keeps it. The number is needed before the post because
    // the detail rows store it in DIYABETTAKIP_REF.
    ref = yeni && key.IsNull() ? m_dm->GetREF(QStringLiteral("TBL_DIYABETTAKIP")) : key.AsInteger();
    if (yeni)
      key.SetValue(ref);
    // The lists go first and the main row is posted last, so an error in a list leaves QueryF
    // still in edit or insert and the user can try again.
    for (TListe l : {Doktor, Hastalik, Aliskanlik, Ilac})
      ListeKaydet(l, ref);
    QueryF.Post();
    islem.Commit();
  } catch (const EKorError& e) {
    islem.Rollback();
    // Once the post has gone through, the row is no longer in insert state, so after a failed
    // commit its key is left alone.
    if (yeni && QueryF.State() == TDataSetState::dsInsert)
      key.SetValue(eskiKey);
    Prompter().Error(HataMetni(e));
    return false;
  }
  SonKayitRef = ref;
  KopyaKayitRef = -1;
  if (CloseAfterSave) {
    done(1);
  } else {
    // Reloads the row and, through FormShow, the lists, whose memory keys would otherwise differ
    // from the REFs just drawn.
    KayitDegistir(SonKayitRef);
    FormShow();
  }
  return true;
}

// Fills the main row from the patient's latest earlier visit. The four lists are not copied.
// Nothing is stored until the user saves.
void TFormDiyabetTakipF::ActionEskikiKopyalaExecute()
{
  if (!m_dm || !Duzenleniyor())
    return;
  // Brings the boxes' current text into QueryF, so an identity number or visit date just typed is
  // seen by the checks below.
  QueryFSrc->StoreEdits();
  const QString tc = QueryF.FieldByName(QStringLiteral("TCKIMLIK")).AsString();
  if (tc.trimmed().isEmpty()) {
    Prompter().Warning(QStringLiteral("Eski bilgiyi kopyalamak için \"TC Kimlik\" bilgisinin girilmiş olması gerekmektedir."));
    return;
  }
  const TKorField vizite = QueryF.FieldByName(QStringLiteral("VIZITE_TRH"));
  if (vizite.IsNull()) {
    Prompter().Warning(QStringLiteral("Eski bilgiyi kopyalamak için \"Vizite Trh.\" bilgisinin girilmiş olması gerekmektedir."));
    return;
  }
  if (!Prompter().Confirm(QStringLiteral("Bu hasta için daha önce girilmiş son bilgileri kopyalamak istiyor musunuz?")))
    return;
  TKorQuery QEski(&m_dm->AppConnection);
  QEski.ReadOnly = true;
  // Strictly earlier than this visit, newest first: with visits on 3 January and 10 March, a form
  // dated 10 March copies the one of 3 January.
  QEski.SQL = QStringLiteral("select * from TBL_DIYABETTAKIP where TCKIMLIK = :TCKIMLIK and VIZITE_TRH < :VIZITETRH"
                             " order by VIZITE_TRH desc limit 1");
  QEski.SetParam(QStringLiteral("TCKIMLIK"), tc);
  QEski.SetParam(QStringLiteral("VIZITETRH"), vizite.AsDateTime());
  QEski.Open();
  if (QEski.IsEmpty()) {
    Prompter().Info(QStringLiteral("Bu hastanın eski bilgisi yok!"));
    return;
  }
  // A copy is not registered at MEDULA: its number and state stay those of this form.
  TKorDM::KayitKopyala(QEski, QueryF,
                       {QStringLiteral("REF"), QStringLiteral("TCKIMLIK"), QStringLiteral("VIZITE_TRH"),
                        QStringLiteral("PROTOKOL_NO"), QStringLiteral("TAKIP_FORMU_NO"), QStringLiteral("MEDULA_DURUM")});
  // The copy changes the fields behind the boxes, so the boxes have to be filled again.
  QueryFSrc->Refresh();
}

// Adds to the list on the open tab. Habits and illnesses get a blank row to fill in the grid;
// drugs and doctors are chosen in a picker first.
void TFormDiyabetTakipF::ActionSatirEkleExecute(bool FromButton)
{
  switch (TListe(PageControl->currentIndex())) {
  case Aliskanlik: {
    TKorDataSet& m = *m_mem[Aliskanlik];
    // Ends a row still being edited before the next is appended. The blank row is posted at once
    // and gets its key in BeforePost.
    m.CheckBrowseMode();
    m.Append();
    m.Post();
    break;
  }
  case Ilac:
    if (Duzenleniyor())
      IlacEkle(FromButton);
    break;
  case Doktor:
    if (Duzenleniyor())
      DoktorEkle();
    break;
  case Hastalik:
    if (Duzenleniyor()) {
      TKorDataSet& m = *m_mem[Hastalik];
      m.CheckBrowseMode();
      m.Append();
      m.Post();
    }
    break;
  default: break;
  }
}

// Adds a drug or replaces the current one, depending on the state of the list: a row in edit is
// overwritten, otherwise a new one is appended.
void TFormDiyabetTakipF::IlacEkle(bool FromButton)
{
  TKorDataSet& m = *m_mem[Ilac];
  // Ends an open edit, so the button does not overwrite the row the user was typing in. From
  // ActionBarkodExecute the open edit is wanted and stays.
  if (FromButton)
    m.CheckBrowseMode();
  QVariant v = 0;
  if (TPickerRegistry::Pick(kIlacSec, v) != 1) {
    // Takes back the edit opened for a replacement, so the row keeps its old drug.
    if (m.State() == TDataSetState::dsEdit)
      m.Cancel();
    return;
  }
  // The picker may give a single value or a list; a single number converts to an empty list, and
  // then v itself is the reference.
  const QVariantList secilen = v.toList();
  const QVariant ilacRef = secilen.isEmpty() ? v : secilen.first();
  TKorQuery q(&m_dm->AppConnection);
  q.ReadOnly = true;
  q.SQL = QStringLiteral("select REF, ADI, BARKOD from TBL_ILAC_TANIM where REF = :REF");
  q.SetParam(QStringLiteral("REF"), ilacRef);
  q.Open();
  if (q.IsEmpty()) {
    if (m.State() == TDataSetState::dsEdit)
      m.Cancel();
    return;
  }
  // Taken before the append. A replaced row is renumbered too: with keys 1, 2 and 3, changing the
  // drug of row 2 gives it key 4. GUNLUK_DOZ is not written below, so a replaced row keeps its
  // dose.
  const int yeniAnahtar = SonrakiAnahtar(m);
  if (m.State() != TDataSetState::dsEdit)
    m.Append();
  Yaz(m, "REF", yeniAnahtar);
  // Placeholders: ListeKaydet writes the form's REF and the row's position itself and does not
  // read these two.
  Yaz(m, "DIYABETTAKIP_REF", 0);
  Yaz(m, "SIRA", 0);
  Yaz(m, "ILAC_REF", q.FieldByName(QStringLiteral("REF")).Value());
  Yaz(m, "ILAC_ADI", q.FieldByName(QStringLiteral("ADI")).Value());
  Yaz(m, "BARKOD", q.FieldByName(QStringLiteral("BARKOD")).Value());
  m.Post();
}

// Adds the chosen staff member as a doctor. Name and branch are read from the staff table by the
// picked reference, so a reference without a row is reported and adds nothing.
void TFormDiyabetTakipF::DoktorEkle()
{
  QVariant v = 0;
  if (TPickerRegistry::Pick(kPersonelSec, v) != 1)
    return;
  const QVariantList secilen = v.toList();
  const QVariant personelRef = secilen.isEmpty() ? v : secilen.first();
  TKorQuery q(&m_dm->AppConnection);
  q.ReadOnly = true;
  q.SQL = QStringLiteral("select REF, ADISOYADI, SOYADI, BRANS from TBL_PERSONEL where REF = :REF");
  q.SetParam(QStringLiteral("REF"), personelRef);
  q.Open();
  if (q.IsEmpty()) {
    Prompter().Error(QStringLiteral("Personel bulunamadı!"));
    return;
  }
  TKorDataSet& m = *m_mem[Doktor];
  m.CheckBrowseMode();
  m.Append();
  // The row just appended has no key yet and counts as 0, so the result is the same as before the
  // append.
  Yaz(m, "REF", SonrakiAnahtar(m));
  Yaz(m, "DIYABETTAKIP_REF", 0);
  Yaz(m, "SIRA", 0);
  Yaz(m, "PERSONEL_REF", q.FieldByName(QStringLiteral("REF")).Value());
  Yaz(m, "PERSONEL_ADI", q.FieldByName(QStringLiteral("ADISOYADI")).AsString() + QLatin1Char(' ') + q.FieldByName(QStringLiteral("SOYADI")).AsString());
  Yaz(m, "BRANS", q.FieldByName(QStringLiteral("BRANS")).Value());
  // A starting value only; the column is shown in the grid and can be changed there.
  Yaz(m, "DM_EGITIM", QStringLiteral("H"));
  m.Post();
}

// Removes the current row of the open tab from memory; the stored row goes at the next save, when
// ListeKaydet rewrites the list.
void TFormDiyabetTakipF::ActionSatirSilExecute()
{
  TKorDataSet& m = *m_mem[PageControl->currentIndex()];
  if (m.IsEmpty())
    return;
  if (!Prompter().Confirm(QStringLiteral("Bu satırı silmek istediğinize emin misiniz?")))
    return;
  // Leaves an open edit or insert without posting it. That may empty the list, hence the second
  // test before the delete.
  if (m.State() != TDataSetState::dsBrowse)
    m.Cancel();
  if (!m.IsEmpty())
    m.Delete();
}

void TFormDiyabetTakipF::ActionTaniSecExecute()
{
  if (!Duzenleniyor())
    return;
  // Stores the boxes first: the picker then starts from the diagnosis as typed, and the Refresh at
  // the end does not bring back older values.
  QueryFSrc->StoreEdits();
  QVariant v = QueryF.FieldByName(QStringLiteral("TANI")).AsString();
  if (TPickerRegistry::Pick(kIcdSec, v, 1) != 1)
    return;
  const QVariantList secilen = v.toList();
  // The code is the second value of the answer, so a shorter one is taken as no choice.
  if (secilen.size() < 2)
    return;
  QueryF.FieldByName(QStringLiteral("TANI")).SetValue(secilen.at(1).toString().left(10));
  QueryFSrc->Refresh();
}

void TFormDiyabetTakipF::ActionDigerIcdSecExecute()
{
  TKorDataSet& m = *m_mem[Hastalik];
  if (!Duzenleniyor() || m.IsEmpty())
    return;
  QVariant v = m.FieldByName(QStringLiteral("DIGER_ICD")).AsString();
  if (TPickerRegistry::Pick(kIcdSec, v, 1) != 1)
    return;
  const QVariantList secilen = v.toList();
  if (secilen.size() < 2)
    return;
  // A row already being edited in the grid is carried on with, so its other typed values are
  // posted along with the code.
  if (m.State() == TDataSetState::dsBrowse)
    m.Edit();
  Yaz(m, "DIGER_ICD", secilen.at(1));
  m.Post();
}

// Changes the drug of the current row by leaving it in edit state for IlacEkle. With an empty list
// there is no row to open, and IlacEkle appends a new one instead.
void TFormDiyabetTakipF::ActionBarkodExecute()
{
  if (!Duzenleniyor())
    return;
  TKorDataSet& m = *m_mem[Ilac];
  // Posts what the user was typing first, so cancelling the picker takes back only the edit opened
  // here.
  m.CheckBrowseMode();
  if (!m.IsEmpty())
    m.Edit();
  PageControl->setCurrentIndex(Ilac);
  IlacEkle(false);
}
