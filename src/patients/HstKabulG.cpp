#include "HstKabulG.h"
#include "KorGridHeader.h"
#include "HstKabulFatura.h"

#include "AdminWidgets.h"
#include "CurrentParam.h"
#include "DM.h"
#include "KorDataModel.h"
#include "KorGroupModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorSaltOkunur.h"
#include "KorText.h"
#include "KorWorkstation.h"
#include "Pickers.h"
#include "QueryF.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "ZiyaretOrtak.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QSet>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <memory>
#include <tuple>

TIBROVA_REGISTER_SCREEN(TFormHstKabulG)

namespace {

const QString kBanko = QStringLiteral("FormBankoF");
// What the list hands the desk it sits in and the screens it opens by name.
const TSeamChild<QTabWidget> kBankoSayfalar{"TFormHstKabulG", "TFormBankoF", "cxPageControl1"};
const TSeamMethod<void(QString, int, int)> kBankoYeniMuayene{"TFormHstKabulG", "TFormBankoF", "YeniMuayene"};
const TSeamProperty<bool> kZiyaretIlkKayit{"TFormHstKabulG", "TFormHastaM3F", "IlkKayit"};
const TSeamProperty<bool> kZiyaretBarkodYazdir{"TFormHstKabulG", "TFormHastaM3F", "AcilistaBarkodYazdir"};
const TSeamProperty<bool> kZiyaretGomuluForm{"TFormHstKabulG", "TFormHastaM3F", "GomuluForm"};
const TSeamReadProperty<QStringList> kZiyaretHastaAdi{"TFormHstKabulG", "TFormHastaM3F", "HastaAdiSoyadi"};
const TSeamReadProperty<QStringList> kMuayeneHastaAdi{"TFormHstKabulG", "TFormPoliklinikF", "HastaAdiSoyadi"};
const TSeamProperty<bool> kMuayeneIlkKayit{"TFormHstKabulG", "TFormPoliklinikF", "IlkKayit"};
const TSeamProperty<bool> kMuayeneGomuluForm{"TFormHstKabulG", "TFormPoliklinikF", "GomuluForm"};
const TSeamProperty<int> kKapatHastaKabulRef{"TFormHstKabulG", "TFormHastaKapatF", "HastaKabulRef"};
const TSeamChild<QAction> kAnaMenuKurumFaturasi{"TFormHstKabulG", "TFormAnaMenu", "ActionFaturaTuruKurumsal"};
const TSeamProperty<TKorDataSet*> kRaporHstKabulDataSet{"TFormHstKabulG", "TFormRaporG", "HstKabulDataSet"};
const TSeamProperty<int> kSevkHstKabulRef{"TFormHstKabulG", "TFormSevkF", "HstKabulRef"};

// The admissions are picked first (filters, order and row limit in the inner query, the
// patient filters as joins); then their columns from the other tables and the two sums,
// each a subquery on those rows alone. One row per invoice of an admission.
const char* const kJoins =
    "\n  left outer join TBL_SOSYAL_GUVENCE on TBL_SOSYAL_GUVENCE.REF = TBL_HSTKABUL.SOS_GUV_REF"
    "\n  left outer join TBL_KURUM_BRM on TBL_KURUM_BRM.REF = TBL_HSTKABUL.BIRIM_REF"
    "\n  left outer join TBL_PERSONEL on TBL_PERSONEL.REF = TBL_HSTKABUL.DOKTOR_REF"
    "\n  left outer join TBL_KIMLIK on TBL_KIMLIK.REF = TBL_HSTKABUL.KIMLIK_REF"
    "\n  left outer join TBL_BOLUM on TBL_BOLUM.REF = TBL_HSTKABUL.BOLUM_REF";

const char* const kSelect =
    "select TBL_HSTKABUL.*,"
    "\n  TBL_KIMLIK.TCKIMLIK, TBL_KIMLIK.ADI, TBL_KIMLIK.SOYADI, TBL_KIMLIK.CEPTEL,"
    "\n  concat_ws(' ', TBL_KIMLIK.ADI, TBL_KIMLIK.SOYADI) as KIMLIK_ADSOY,"
    "\n  TBL_PERSONEL.DOKTOR_ADI, TBL_PERSONEL.PERSONEL_SICILNO,"
    "\n  TBL_BOLUM.BOLUM_ADI, TBL_BOLUM.BOLUM_BRANS,"
    "\n  TBL_KIMLIK.DOGTRH as DOGUM_TRH, TBL_KIMLIK.BABA_ADI,"
    "\n  TBL_FATURA.FISNO as FATURA_NO,"
    "\n  TBL_KURUM_BRM.KURUM_BIRIM_ACK,"
    "\n  TBL_SOSYAL_GUVENCE.SOSYAL_GUVENCE_ACK, TBL_SOSYAL_GUVENCE.SOSYAL_GUVENCE_PESIN,"
    "\n  (select coalesce(sum(coalesce(C.BORC, 0) - coalesce(C.ALACAK, 0)), 0) from TBL_CHISLEM C"
    "\n    where C.CARI_REF = TBL_HSTKABUL.REF and C.TIP between 0 and 19) as KISI_BAKIYE,"
    "\n  (select coalesce(sum(A.KURUM_TUTAR), 0) from TBL_ALINAN_HIZMET A"
    "\n    where A.HSTKABUL_REF = TBL_HSTKABUL.REF) as KURUM_TUTAR"
    "\nfrom (%1\n) TBL_HSTKABUL"
    "\n  left outer join TBL_KIMLIK on TBL_KIMLIK.REF = TBL_HSTKABUL.KIMLIK_REF"
    "\n  left outer join TBL_FATURA on TBL_FATURA.HSTKABUL_REF = TBL_HSTKABUL.REF"
    // The code tables' names are looked up row by row, each on its own (OFFSET 0 keeps them so):
    // the planner then weighs the order of three tables instead of seven, which on a page of
    // rows is most of the statement's time.
    "\n  left join lateral (select concat_ws(' ', ADISOYADI, SOYADI) as DOKTOR_ADI, SICILNO as PERSONEL_SICILNO"
    "\n    from TBL_PERSONEL where REF = TBL_HSTKABUL.DOKTOR_REF offset 0) TBL_PERSONEL on true"
    "\n  left join lateral (select ACK as BOLUM_ADI, MEDULA_BRANS_KODU as BOLUM_BRANS"
    "\n    from TBL_BOLUM where REF = TBL_HSTKABUL.BOLUM_REF offset 0) TBL_BOLUM on true"
    "\n  left join lateral (select ACK as KURUM_BIRIM_ACK"
    "\n    from TBL_KURUM_BRM where REF = TBL_HSTKABUL.BIRIM_REF offset 0) TBL_KURUM_BRM on true"
    "\n  left join lateral (select ACK as SOSYAL_GUVENCE_ACK, PESIN as SOSYAL_GUVENCE_PESIN"
    "\n    from TBL_SOSYAL_GUVENCE where REF = TBL_HSTKABUL.SOS_GUV_REF offset 0) TBL_SOSYAL_GUVENCE on true";

const char* const kTarihSirasi = "TBL_HSTKABUL.TRH DESC";

// The joins of kJoins that a text of the inner query names: a join nothing reads is removed
// by the planner, but only after it has weighed every order of the joins (most of the time
// it spends on a short list). A free-text condition may name a column without its table, so
// it keeps them all.
QString IcBaglantilar(const QString& metin, bool hepsi)
{
  if (hepsi)
    return QLatin1String(kJoins);
  QString r;
  for (const QString& satir : QString::fromLatin1(kJoins).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QString tablo = satir.section(QLatin1Char(' '), 3, 3, QString::SectionSkipEmpty);
    if (metin.contains(tablo + QLatin1Char('.'), Qt::CaseInsensitive))
      r += QLatin1Char('\n') + satir;
  }
  return r;
}

const TSutun kGorunen[] = {
    {"REF", "Prot.No", 65},
    {"TCKIMLIK", "TC Kimlik", 105},
    {"KIMLIK_ADSOY", "Hasta Adı", 180},
    {"BOLUM_ADI", "Klinik", 175},
    {"DOKTOR_ADI", "Doktor", 165},
    {"GEL_NEDEN", "Geliş Nedeni", 95},
    {"TRH", "Tarih", 85},
    {"DEFTER_KAYIT_NO", "Def.Kay.No", 80},
    {"DURUM", "Durum", 60},
    {"MEDULA_TEDAVI_TURU", "Ted.Türü", 85},
    {"MEDULA_TAKIP_NO", "Takip No", 100},
};
const TSutun kGizliBasliklar[] = {{"KISI_BAKIYE", "Kişi Bakiye"}, {"KURUM_TUTAR", "Kurum Tut."}};

const QStringList kGelisNedeni{QStringLiteral("Muayene"), QStringLiteral("Kontrol"), QStringLiteral("Laboratuvar"),
                               QStringLiteral("Radyoloji")};

QString KodMetni(const QString& alan, const QVariant& v)
{
  if (v.isNull())
    return {};
  const int k = v.toInt();
  if (alan == QLatin1String("GEL_NEDEN"))
    return kGelisNedeni.value(k, v.toString());
  if (alan == QLatin1String("DURUM"))
    return k == 0 ? QStringLiteral("Açık") : k == 1 ? QStringLiteral("Kapalı")
                                                    : v.toString();
  if (alan == QLatin1String("MEDULA_TEDAVI_TURU"))
    return k == 1 ? QStringLiteral("Ayaktan") : k == 2 ? QStringLiteral("Yatarak")
                                            : k == 3   ? QStringLiteral("Günübirlik")
                                                       : v.toString();
  return v.toString();
}

const QLocale& Tr()
{
  static const QLocale l(QLocale::Turkish, QLocale::Turkey);
  return l;
}

QString Para(double v)
{
  return Tr().toString(v, 'f', 2);
}

// The grid's cells: the code columns in words, the dates as days, the amounts with two
// decimals, and the row colours of control visits and day treatment.
class TSatirBoyaci : public QStyledItemDelegate {
public:
  explicit TSatirBoyaci(TFormHstKabulG* g) : QStyledItemDelegate(g->DBGrid), m_g(g) {}

protected:
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override
  {
    QStyledItemDelegate::initStyleOption(o, i);
    const int row = m_g->DataRow(i.row());
    if (row < 0 || !m_g->QueryG.Active())
      return;
    const TKorQuery& q = m_g->QueryG;
    const QString alan = i.column() < q.FieldCount() ? q.FieldDef(i.column()).Name.toUpper() : QString();
    const QVariant v = q.ValueAt(row, i.column());
    if (alan == QLatin1String("GEL_NEDEN") || alan == QLatin1String("DURUM") || alan == QLatin1String("MEDULA_TEDAVI_TURU"))
      o->text = KodMetni(alan, v);
    else if (alan == QLatin1String("KISI_BAKIYE") || alan == QLatin1String("KURUM_TUTAR")) {
      o->text = v.isNull() ? QString() : Para(v.toDouble());
      o->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    } else if (alan == QLatin1String("TRH") && !v.isNull())
      o->text = v.toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
    const QColor c = m_g->SatirRengi(row);
    if (c.isValid() && !(o->state & QStyle::State_Selected))
      o->backgroundBrush = c;
  }

private:
  TFormHstKabulG* m_g;
};

}  // namespace

TFormHstKabulG::TFormHstKabulG(QWidget* parent) : TFormQueryG(parent), m_sahip(parent)
{
  setObjectName(QStringLiteral("FormHstKabulG"));
  setWindowTitle(QStringLiteral("Hasta Kabul Bilgileri"));
  resize(1100, 640);
  TableName = QStringLiteral("TBL_HSTKABUL");
  if (Dm())
    Dm()->QueryEsitle(Dm()->HstKabul, QueryG);
  QueryG.SQL = QStringLiteral("select TBL_HSTKABUL.* from TBL_HSTKABUL");
  AutoOpenOnShow = false;  // the list waits for "Bul"
  Siralama = QStringLiteral("TBL_HSTKABUL.TRH DESC");
  for (const TSutun& s : kGorunen)
    QueryGSrc->SetCaption(QLatin1String(s.Alan), QString::fromUtf8(s.Baslik));
  for (const TSutun& s : kGizliBasliklar)
    QueryGSrc->SetCaption(QLatin1String(s.Alan), QString::fromUtf8(s.Baslik));

  // Admissions are made at the desk, not here.
  ActionKayitEkle->setVisible(false);
  ActionKayitEkle->setEnabled(false);
  if (CurrentUser.UserType != 2) {
    ActionKayitSil->setVisible(false);
    ActionKayitSil->setEnabled(false);
  }
  // On its own the list changes an admission in the visit record.
  if (!Gomulu()) {
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(CurrentUser.MuayeneEkranTuru == 2 ? QStringLiteral("TFormPoliklinikF") : QStringLiteral("TFormHastaM3F"), this));
    if (auto* f = qobject_cast<TFormQueryF*>(w.get())) {
      if (Dm())
        f->QueryEsitle(Dm()->HstKabul);
      f->hide();
      FormF = f;
      w.release();
    }
    if (!FormF)
      ActionKayitDegistir->setEnabled(false);
  }

  FiltrePaneli();
  Araclar();
  AltBilgi();
  DBGrid->setItemDelegate(new TSatirBoyaci(this));
  DBGrid->setWordWrap(false);
  KorSutunTasarimi(DBGrid, [this] { SutunTasarimi(); });
  connect(DBGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int) { m_kullaniciSiraladi = true; });
}

bool TFormHstKabulG::Gomulu() const
{
  return m_sahip && m_sahip->objectName() == kBanko;
}

QWidget* TFormHstKabulG::Banko() const
{
  if (Gomulu())
    return m_sahip;
  for (QWidget* w = parentWidget(); w; w = w->parentWidget())
    if (w->objectName() == kBanko)
      return w;
  return nullptr;
}

QTabWidget* TFormHstKabulG::SayfaKontrolu() const
{
  QWidget* b = Banko();
  return b ? kBankoSayfalar.Find(b) : nullptr;
}

void TFormHstKabulG::FiltrePaneli()
{
  auto* g = new QGridLayout(PanelFilter);
  g->setContentsMargins(6, 4, 6, 4);
  g->setHorizontalSpacing(6);
  g->setVerticalSpacing(3);
  auto box = [this, g](const QString& caption, const char* name, int row, int col, int span = 1) {
    return FiltreKutusu(g, caption, name, row, col, span, [this] { ActionBulExecute(); });
  };
  EditAdi = box(QStringLiteral("Ad"), "EditAdi", 0, 0);
  EditSoyadi = box(QStringLiteral("Soyad"), "EditSoyadi", 0, 2);
  EditKimlikNo = box(QStringLiteral("T.C. Kimlik No"), "EditKimlikNo", 0, 4);
  EditBirim = box(QStringLiteral("Çalıştığı Birim"), "EditBirim", 0, 6);
  EditOzelKod = box(QStringLiteral("GrupKodu"), "EditOzelKod", 0, 8);
  EditProtokol = box(QStringLiteral("Protokol"), "EditProtokol", 1, 0);
  EditTakipNo = box(QStringLiteral("Takip No"), "EditTakipNo", 1, 2);
  EditIlkTrh = box(QStringLiteral("İlk Tarih"), "EditIlkTrh", 1, 4);
  EditSonTrh = box(QStringLiteral("Son Tarih"), "EditSonTrh", 1, 6);
  EditSehir = box(QStringLiteral("Özel Şart"), "EditSehir", 2, 0, 5);
  EditProtokol->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), EditProtokol));
  EditKimlikNo->setMaxLength(15);
  for (QLineEdit* e : {EditIlkTrh, EditSonTrh})
    e->setPlaceholderText(QStringLiteral("gg.aa.yyyy"));
  for (QLineEdit* e : {EditAdi, EditSoyadi, EditBirim, EditOzelKod})
    BuyukHarfKutusu(e);

  auto* ld = new QLabel(QStringLiteral("Kayıt Durumu"), PanelFilter);
  ComboIslemKayitDurumu = new QComboBox(PanelFilter);
  ComboIslemKayitDurumu->setObjectName(QStringLiteral("ComboIslemKayitDurumu"));
  ComboIslemKayitDurumu->addItem(QStringLiteral("Açık protokoller"), 0);
  ComboIslemKayitDurumu->addItem(QStringLiteral("Arşivden arama"), 1);
  ComboIslemKayitDurumu->addItem(QStringLiteral("Tüm kayıtlar"), 9);
  ld->setBuddy(ComboIslemKayitDurumu);
  g->addWidget(ld, 1, 8);
  g->addWidget(ComboIslemKayitDurumu, 1, 9);

  auto* ls = new QLabel(QStringLiteral("Sos. Güvence"), PanelFilter);
  EditSosyalGuvence = new QComboBox(PanelFilter);
  EditSosyalGuvence->setObjectName(QStringLiteral("EditSosyalGuvence"));
  EditSosyalGuvence->addItem(QStringLiteral("<Tamamı>"), 0);
  if (Dm()) {
    QSqlQuery q = Dm()->AppConnection.Exec(QStringLiteral("select REF, ACK from TBL_SOSYAL_GUVENCE order by SIRANO, REF"));
    while (q.next())
      EditSosyalGuvence->addItem(q.value(1).toString(), q.value(0).toInt());
  }
  ls->setBuddy(EditSosyalGuvence);
  g->addWidget(ls, 2, 6);
  g->addWidget(EditSosyalGuvence, 2, 7);

  ActionBul = NewAction(this, "ActionBul", QStringLiteral("Bul (F3)"), QStringLiteral("Ara"), QKeySequence(Qt::Key_F3));
  ActionBulTamami = NewAction(this, "ActionBulTamami", QStringLiteral("Tümünü Bul"), QStringLiteral("Tüm kayıtları bul"));
  ActionAramaTemizle = NewAction(this, "ActionAramaTemizle", QStringLiteral("Temizle (F4)"),
                                 QStringLiteral("Arama sonuçlarını temizle"), QKeySequence(Qt::Key_F4));
  connect(ActionBul, &QAction::triggered, this, [this] { ActionBulExecute(false); });
  connect(ActionBulTamami, &QAction::triggered, this, [this] { ActionBulExecute(true); });
  connect(ActionAramaTemizle, &QAction::triggered, this, [this] { ActionAramaTemizleExecute(); });
  auto* buttons = new QHBoxLayout;
  for (QAction* a : {ActionBul, ActionBulTamami, ActionAramaTemizle})
    buttons->addWidget(ActionButton(a, PanelFilter));
  g->addLayout(buttons, 2, 8, 1, 2);
  for (int c = 1; c < 10; c += 2)
    g->setColumnStretch(c, 1);
  ComboIslemKayitDurumu->setCurrentIndex(0);
  PanelFilter->show();
}

void TFormHstKabulG::Araclar()
{
  auto act = [this](const char* name, const QString& caption, const QString& hint = {}) {
    QAction* a = NewAction(this, name, caption, hint);
    return a;
  };
  ActionHastaKapat = act("ActionHastaKapat", QStringLiteral("Hasta Kapat"), QStringLiteral("Hastayı kapat"));
  ActionYeniMuayene = act("ActionYeniMuayene", QStringLiteral("Yeni Muayene Başlat"));
  ActionRaporDuzenle = act("ActionRaporDuzenle", QStringLiteral("Rapor Düz."), QStringLiteral("Sağlık raporu düzenle"));
  ActionSevk = act("ActionSevk", QStringLiteral("Sevk"));
  ActionSevkBildirim = act("ActionSevkBildirim", QStringLiteral("Sevk Bildirim"));
  ActionSevkDigerIslemTalep = act("ActionSevkDigerIslemTalep", QStringLiteral("Diğer İşlem Talep"));
  ActionSevkBilgiGirisi = act("ActionSevkBilgiGirisi", QStringLiteral("Sevk Bilgi Girişi"));
  ActionEpikrizYazdir = act("ActionEpikrizYazdir", QStringLiteral("Epikriz Yazdır"));
  ActionFaturaKurum = act("ActionFaturaKurum", QStringLiteral("Fatura (Kurum)"));
  ActionFaturaKisi = act("ActionFaturaKisi", QStringLiteral("Fatura (Kişi)"));
  ActionFaturaYazdir = act("ActionFaturaYazdir", QStringLiteral("Fat. Yazdır"));
  ActionFaturalaHepsi = act("ActionFaturalaHepsi", QStringLiteral("Hepsini Faturalandır"),
                            QStringLiteral("Listedeki tüm hastaları faturalandır"));
  ActionFaturalaToplu = act("ActionFaturalaToplu", QStringLiteral("Toplu Faturalandır"),
                            QStringLiteral("Listedeki tüm hastaları tek fatura olarak faturalandır"));
  ActionFiyatDuzelt = act("ActionFiyatDuzelt", QStringLiteral("Fiyat Güncelle"));
  ActionHastaKapat->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  ActionRaporDuzenle->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  ActionSevk->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
  ActionFaturaKurum->setIcon(style()->standardIcon(QStyle::SP_DriveFDIcon));
  ActionSevkDigerIslemTalep->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));

  connect(ActionHastaKapat, &QAction::triggered, this, [this] { ActionHastaKapatExecute(); });
  connect(ActionYeniMuayene, &QAction::triggered, this, [this] { ActionYeniMuayeneExecute(); });
  connect(ActionRaporDuzenle, &QAction::triggered, this, [this] { ActionRaporDuzenleExecute(); });
  connect(ActionSevkBildirim, &QAction::triggered, this, [this] { ActionSevkBildirimExecute(); });
  connect(ActionEpikrizYazdir, &QAction::triggered, this, [this] { ActionEpikrizYazdirExecute(); });

  // The neighbours' screens: usable once they are part of the program.
  const std::pair<QAction*, const char*> komsular[] = {{ActionHastaKapat, "TFormHastaKapatF"},
                                                       {ActionRaporDuzenle, "TFormRaporG"},
                                                       {ActionSevkBildirim, "TFormSevkF"},
                                                       {ActionEpikrizYazdir, "TFormHastaR"}};
  for (const auto& [a, cls] : komsular)
    if (!TScreenRegistry::Has(QString::fromLatin1(cls))) {
      a->setEnabled(false);
      a->setToolTip(QStringLiteral("Bu ekran henüz hazır değil"));
    }
  ActionSevkDigerIslemTalep->setEnabled(false);
  ActionSevkBilgiGirisi->setEnabled(false);
  // The invoicing actions and the repricing live in their own unit.
  Fatura = new THstKabulFatura(this);
  const bool fatura = FaturaGorunur();
  for (QAction* a : {ActionFaturaKurum, ActionFaturaKisi, ActionFaturaYazdir})
    a->setVisible(fatura);
  if (!Gomulu()) {
    ActionYeniMuayene->setVisible(false);
    ActionYeniMuayene->setEnabled(false);
  }

  PopupMenuFatura = new QMenu(this);
  PopupMenuFatura->setObjectName(QStringLiteral("PopupMenuFatura"));
  for (QAction* a : {ActionFaturaKurum, ActionFaturaKisi, ActionFaturaYazdir, ActionFaturalaHepsi, ActionFaturalaToplu})
    PopupMenuFatura->addAction(a);
  PopupMenuSevk = new QMenu(this);
  PopupMenuSevk->setObjectName(QStringLiteral("PopupMenuSevk"));
  PopupMenuSevk->addAction(ActionSevkBildirim);
  ActionSevk->setMenu(PopupMenuSevk);
  connect(ActionSevk, &QAction::triggered, this, [this] {
    for (QToolButton* b : findChildren<QToolButton*>())
      if (b->defaultAction() == ActionSevk && b->isVisible()) {
        b->showMenu();
        return;
      }
    PopupMenuSevk->exec(QCursor::pos());
  });

  ToolBar1->addSeparator();
  for (QAction* a : {ActionHastaKapat, ActionFaturaKurum, ActionRaporDuzenle, ActionSevk, ActionSevkDigerIslemTalep})
    ToolBar1->addAction(a);
  if (auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(ActionFaturaKurum))) {
    b->setMenu(PopupMenuFatura);
    b->setPopupMode(QToolButton::MenuButtonPopup);
  }

  QAction* first = PopupMenu1->actions().value(0);
  for (QAction* a : {ActionYeniMuayene, ActionHastaKapat, ActionFaturaKurum, ActionFaturaKisi, ActionEpikrizYazdir,
                     ActionSevkBilgiGirisi})
    PopupMenu1->insertAction(first, a);
  PopupMenu1->insertSeparator(first);
}

bool TFormHstKabulG::FaturaGorunur() const
{
  // The institution invoices belong to the users who see them in the main window.
  return AnaMenuGosteriyor(kAnaMenuKurumFaturasi, false);
}

void TFormHstKabulG::AltBilgi()
{
  LabelFooter = new QLabel(Panel1);
  LabelFooter->setObjectName(QStringLiteral("LabelFooter"));
  LabelFooter->setContentsMargins(6, 3, 6, 3);
  QFont f = LabelFooter->font();
  f.setBold(true);
  LabelFooter->setFont(f);
  LabelFooter->setStyleSheet(QStringLiteral("QLabel { background: #e4e4e4; }"));
  Panel1->layout()->addWidget(LabelFooter);
}

void TFormHstKabulG::SutunTasarimi()
{
  GorunenSutunlar(DBGrid, QueryG, kGorunen);
}

void TFormHstKabulG::showEvent(QShowEvent* e)
{
  TFormQueryG::showEvent(e);
  if (!Gomulu()) {
    ActionYeniMuayene->setVisible(false);
    ActionYeniMuayene->setEnabled(false);
  }
}

QColor TFormHstKabulG::SatirRengi(int Row) const
{
  return ProtokolRengi(QueryG, Row);
}

QString TFormHstKabulG::SekmeBasligi(const QString& Adi, const QString& Soyadi)
{
  return Adi.trimmed().left(4) + QStringLiteral("..") + Soyadi.trimmed().left(4);
}

void TFormHstKabulG::KriterleriTemizle()
{
  for (QLineEdit* e : {EditAdi, EditSoyadi, EditKimlikNo, EditOzelKod, EditBirim, EditProtokol, EditIlkTrh, EditSonTrh})
    e->clear();
}

void TFormHstKabulG::ActionAramaTemizleExecute()
{
  KriterleriTemizle();
  QueryG.Close();
  UpdateInfo();
  LabelFooter->clear();
  if (PanelFilter->isVisible())
    EditAdi->setFocus();
}

void TFormHstKabulG::AramaKriterleri(const QVariantMap& k)
{
  const std::pair<const char*, QLineEdit*> metinler[] = {
      {"EditAdi", EditAdi}, {"EditSoyadi", EditSoyadi}, {"EditKimlikNo", EditKimlikNo}, {"EditTakipNo", EditTakipNo}};
  for (const auto& [key, e] : metinler)
    if (k.contains(QLatin1String(key)))
      e->setText(k.value(QLatin1String(key)).toString());
  if (k.contains(QStringLiteral("EditProtokol"))) {
    const int p = k.value(QStringLiteral("EditProtokol")).toInt();
    EditProtokol->setText(p > 0 ? QString::number(p) : QString());
  }
  if (k.contains(QStringLiteral("ComboIslemKayitDurumu")))
    if (const int i = ComboIslemKayitDurumu->findData(k.value(QStringLiteral("ComboIslemKayitDurumu")).toInt()); i >= 0)
      ComboIslemKayitDurumu->setCurrentIndex(i);
  if (k.contains(QStringLiteral("EditSosyalGuvence"))) {
    const int i = EditSosyalGuvence->findData(k.value(QStringLiteral("EditSosyalGuvence")).toInt());
    EditSosyalGuvence->setCurrentIndex(std::max(i, 0));
  }
  for (const auto& [key, e] : {std::pair{"EditIlkTrh", EditIlkTrh}, std::pair{"EditSonTrh", EditSonTrh}})
    if (k.contains(QLatin1String(key))) {
      const QDate d = k.value(QLatin1String(key)).toDate();
      e->setText(d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString());
    }
}

void TFormHstKabulG::ActionBulExecute(bool Tamami)
{
  const std::optional<QDate> ilk = TarihKutusu(EditIlkTrh);
  const std::optional<QDate> son = TarihKutusu(EditSonTrh);
  for (const auto& [d, e, ad] : {std::tuple{ilk, EditIlkTrh, QStringLiteral("İlk Tarih")},
                                 std::tuple{son, EditSonTrh, QStringLiteral("Son Tarih")}})
    if (d && !d->isValid()) {
      Prompter().Error(ad + QStringLiteral(": geçerli bir tarih yazın (gg.aa.yyyy)."));
      e->setFocus();
      return;
    }
  QString cond = QStringLiteral("(1=1)");
  QueryG.Params.clear();
  m_hastaSart.clear();
  auto ara = [&](QLineEdit* e, const char* column, const char* param) {
    const QString t = e->text().trimmed();
    if (t.isEmpty())
      return;
    m_hastaSart += (m_hastaSart.isEmpty() ? QString() : QStringLiteral(" and ")) +
                   SearchLikeCondition(QLatin1String(column), QLatin1Char(':') + QLatin1String(param));
    QueryG.SetParam(QLatin1String(param), SearchPatternText(t) + QLatin1Char('%'));
  };
  ara(EditAdi, "TBL_KIMLIK.ADI", "ARA_ADI");
  ara(EditSoyadi, "TBL_KIMLIK.SOYADI", "ARA_SOYADI");
  // A whole identity number is held by one patient or a few (the column holds passport
  // numbers too, which may begin with it): the numbers beginning with it are one range of
  // the number's own index, the folded test keeps exactly those, and their admissions are
  // read through their patients' index.
  static const QRegularExpression kKimlikNo(QStringLiteral("^[0-9]{11}$"));
  m_hastaTek = kKimlikNo.match(EditKimlikNo->text().trimmed()).hasMatch();
  if (m_hastaTek) {
    m_hastaSart += (m_hastaSart.isEmpty() ? QString() : QStringLiteral(" and ")) +
                   StartsWithRange(QStringLiteral("TBL_KIMLIK.TCKIMLIK"), QStringLiteral(":ARA_TC_ARALIK"));
    QueryG.SetParam(QStringLiteral("ARA_TC_ARALIK"), EditKimlikNo->text().trimmed());
  }
  ara(EditKimlikNo, "TBL_KIMLIK.TCKIMLIK", "ARA_TCKIMLIK");
  // The units are a short code table: their keys are read first, so that the admissions are read
  // through the unit's own index (none at all when no unit matches).
  if (const QString t = EditBirim->text().trimmed(); !t.isEmpty()) {
    QSqlQuery q = Dm()->AppConnection.Exec(
        QStringLiteral("select REF from TBL_KURUM_BRM where ") +
            SearchLikeCondition(QStringLiteral("ACK"), QStringLiteral(":ARA_BIRIM")) + QStringLiteral(" order by REF"),
        QVariantMap{{QStringLiteral("ARA_BIRIM"), SearchPatternText(t) + QLatin1Char('%')}});
    QStringList refs;
    while (q.next())
      refs << QString::number(q.value(0).toLongLong());
    cond += refs.isEmpty() ? QStringLiteral(" and (1=0)")
                           : QStringLiteral(" and TBL_HSTKABUL.BIRIM_REF in (") + refs.join(QLatin1Char(',')) + QLatin1Char(')');
  }
  const QString ozelKod = EditOzelKod->text().trimmed();
  if (!ozelKod.isEmpty()) {
    cond += QStringLiteral(" and TBL_HSTKABUL.OZEL_KOD LIKE :ARA_OZEL_KOD");
    QueryG.SetParam(QStringLiteral("ARA_OZEL_KOD"), ozelKod);
  }
  const int protokol = EditProtokol->text().trimmed().toInt();
  if (protokol > 0) {
    cond += QStringLiteral(" and TBL_HSTKABUL.REF = :ARA_REF");
    QueryG.SetParam(QStringLiteral("ARA_REF"), protokol);
  }
  const QString takip = EditTakipNo->text().trimmed();
  if (!takip.isEmpty()) {
    cond += QStringLiteral(" and TBL_HSTKABUL.MEDULA_TAKIP_NO = :ARA_TAKIP_NO");
    QueryG.SetParam(QStringLiteral("ARA_TAKIP_NO"), takip);
  }
  if (ilk) {
    cond += QStringLiteral(" and TBL_HSTKABUL.TRH >= :ARA_ILK_TRH");
    QueryG.SetParam(QStringLiteral("ARA_ILK_TRH"), QDateTime(*ilk, QTime(0, 0)));
  }
  if (son) {
    cond += QStringLiteral(" and TBL_HSTKABUL.TRH < :ARA_SON_TRH");
    QueryG.SetParam(QStringLiteral("ARA_SON_TRH"), QDateTime(son->addDays(1), QTime(0, 0)));
  }
  // A follow-up or protocol number names the admission whatever its state and security.
  const bool belirli = !takip.isEmpty() || protokol != 0;
  const int durum = ComboIslemKayitDurumu->currentData().toInt();
  if (durum != 9 && !belirli) {
    cond += QStringLiteral(" and TBL_HSTKABUL.DURUM = :ARA_DURUM");
    QueryG.SetParam(QStringLiteral("ARA_DURUM"), durum);
  }
  const int sosGuv = EditSosyalGuvence->currentData().toInt();
  if (sosGuv != 0 && !belirli) {
    cond += QStringLiteral(" and TBL_HSTKABUL.SOS_GUV_REF = :ARA_SOS_GUV_REF");
    QueryG.SetParam(QStringLiteral("ARA_SOS_GUV_REF"), sosGuv);
  }
  if (KimlikRef > 0) {
    cond += QStringLiteral(" and TBL_HSTKABUL.KIMLIK_REF = :ARA_KIMLIK_REF");
    QueryG.SetParam(QStringLiteral("ARA_KIMLIK_REF"), KimlikRef);
  }
  m_ozelSart = EditSehir->text().trimmed();
  try {
    if (!m_ozelSart.isEmpty())
      cond += QStringLiteral(" and (") + KorKosulDenetle(m_ozelSart) + QStringLiteral("\n)");
    m_ekSartHastasiz = cond;
    EkSartlar = m_hastaSart.isEmpty() ? cond : cond + QStringLiteral(" and ") + m_hastaSart;
    Siralama = ozelKod.isEmpty() ? QString::fromLatin1(kTarihSirasi) : QStringLiteral("TBL_HSTKABUL.OZEL_KOD");
    m_limit = Tamami || ShiftPressed() ? 0 : (CurrentParam.DB_MaxRecords > 0 ? CurrentParam.DB_MaxRecords : 50);
    KapatAc(true);
  } catch (const EKorError& e) {
    QueryG.Close();
    UpdateInfo();
    LabelFooter->clear();
    Prompter().Error(m_ozelSart.isEmpty() ? KorUserMessage(e) : QStringLiteral("Özel Şart: ") + KorUserMessage(e));
  }
}

void TFormHstKabulG::KapatAc(bool KapaliysaAc)
{
  ListeHazirla();
  const bool wasOpen = QueryG.Active();
  const int ref = wasOpen ? CurrentRef() : -1;
  QString cond = BaslangicSartlari.trimmed();
  if (cond.isEmpty())
    cond = QStringLiteral("(1 = 1)");
  const QString hastasiz = QStringLiteral("(") + cond + QStringLiteral(") and (") + m_ekSartHastasiz + QStringLiteral(")");
  if (!EkSartlar.isEmpty())
    cond = QStringLiteral("(") + cond + QStringLiteral(") and (") + EkSartlar + QStringLiteral(")");
  const bool serbest = !m_ozelSart.isEmpty();
  QString inner = QStringLiteral("select TBL_HSTKABUL.* from TBL_HSTKABUL") + IcBaglantilar(cond + Siralama, serbest) +
                  QStringLiteral("\nwhere ") + cond;
  if (!Siralama.isEmpty())
    inner += QStringLiteral("\norder by ") + Siralama;
  if (m_limit > 0)
    inner += QStringLiteral("\nlimit ") + QString::number(m_limit);
  if (m_limit > 0 && !m_hastaSart.isEmpty() && !m_hastaTek && Siralama == QLatin1String(kTarihSirasi)) {
    // A patient search: when its patients are many, the newest admissions hold the rows, so the
    // latest ones are looked through first (a fixed number of them); when these hold fewer
    // rows than the limit, the patients are few and their admissions are read patient by
    // patient through the patient's index, then sorted. The same rows either way.
    const QString n = QString::number(m_limit);
    inner = QStringLiteral("with ILK as materialized (\nselect TBL_HSTKABUL.* from (select * from TBL_HSTKABUL order by "
                           "TRH desc limit %1) TBL_HSTKABUL")
                .arg(m_limit * 20) +
            IcBaglantilar(cond + Siralama, serbest) + QStringLiteral("\nwhere ") + cond + QStringLiteral("\norder by ") + Siralama +
            QStringLiteral("\nlimit ") + n + QStringLiteral(")\nselect * from ILK where (select count(*) from ILK) >= ") + n +
            QStringLiteral("\nunion all\nselect * from (select TBL_HSTKABUL.* from TBL_HSTKABUL") +
            IcBaglantilar(hastasiz + Siralama, serbest) +
            QStringLiteral("\nwhere ") + hastasiz +
            QStringLiteral("\n  and TBL_HSTKABUL.KIMLIK_REF = any(array(select TBL_KIMLIK.REF from TBL_KIMLIK where ") +
            m_hastaSart + QStringLiteral("))\norder by ") + Siralama + QStringLiteral("\nlimit ") + n +
            QStringLiteral(") HASTA_SIRASI where (select count(*) from ILK) < ") + n;
  }
  QString sql = QString::fromLatin1(kSelect).arg(inner);
  if (!Siralama.isEmpty())
    sql += QStringLiteral("\norder by ") + Siralama;
  m_sonSql = sql;
  const bool reopen = KapaliysaAc || wasOpen;
  if (reopen && !m_ozelSart.isEmpty())
    SaltOkunurAc(sql, ref);
  else
    Yeniden(sql, reopen, ref);
  if (!QueryG.Active()) {
    LabelFooter->clear();
    return;
  }
  if (!m_kullaniciSiraladi) {
    Sirala(QStringLiteral("KURUM_TUTAR"));
    if (ref < 0 || !LocateRef(ref))
      if (!QueryG.IsEmpty())
        DBGrid->selectRow(0);
  }
  double bakiye = 0, kurum = 0;
  const int b = QueryG.FindField(QStringLiteral("KISI_BAKIYE"));
  const int k = QueryG.FindField(QStringLiteral("KURUM_TUTAR"));
  const int r = QueryG.FindField(QStringLiteral("REF"));
  // An admission with a patient and an institution invoice stands on two rows, each carrying
  // the admission's sums: each admission counts once.
  QSet<qint64> sayilan;
  for (int i = 0; i < QueryG.RecordCount(); ++i) {
    if (r >= 0 && !QueryG.ValueAt(i, r).isNull()) {
      const qint64 ref = QueryG.ValueAt(i, r).toLongLong();
      if (sayilan.contains(ref))
        continue;
      sayilan.insert(ref);
    }
    bakiye += QueryG.ValueAt(i, b).toDouble();
    kurum += QueryG.ValueAt(i, k).toDouble();
  }
  LabelFooter->setText(QStringLiteral("%1 Kayıt      Kişi Bakiye: %2      Kurum Tut.: %3")
                           .arg(Tr().toString(QueryG.RecordCount()), Para(bakiye), Para(kurum)));
}

void TFormHstKabulG::SaltOkunurAc(const QString& sql, int ref)
{
  KorSaltOkunurAc(Dm()->AppConnection, sql, QueryG.Params.keys(), [&] { Yeniden(sql, true, ref); });
}

void TFormHstKabulG::ActionKayitDegistirExecute()
{
  if (!QueryG.Active() || QueryG.State() != TDataSetState::dsBrowse)
    return;
  if (QueryG.IsEmpty()) {
    Prompter().Info(QStringLiteral("Hiç kayıt yok!"));
    return;
  }
  if (QueryG.FieldByName(QStringLiteral("MEDULA_ODEME_DURUM")).AsInteger() > 2) {
    Prompter().Warning(QStringLiteral("DİKKAT: Faturalanması yapılmış kaydı değiştiremezsiniz"));
    if (CurrentUser.UserType != 2)
      return;
  }
  if (Gomulu()) {
    PanelEkle(CurrentRef(), false, false);
    return;
  }
  TFormQueryG::ActionKayitDegistirExecute();
}

QWidget* TFormHstKabulG::PanelEkle(int HstKabulRef, bool YeniKayit, bool BarkodYazdir)
{
  QTabWidget* pc = SayfaKontrolu();
  if (!pc)
    return nullptr;
  for (int i = 0; i < pc->count(); ++i)
    if (QWidget* p = pc->widget(i); p && p->property("Tag").toInt() == HstKabulRef) {
      pc->setCurrentIndex(i);
      return nullptr;
    }
  const bool muayene = CurrentUser.MuayeneEkranTuru == 2;
  const QString sinif = muayene ? QStringLiteral("TFormPoliklinikF") : QStringLiteral("TFormHastaM3F");
  if (!TScreenRegistry::Has(sinif)) {
    // No visit screen yet: the admission is at least the list's current row.
    if (!LocateRef(HstKabulRef) && QueryG.Active()) {
      KapatAc(true);
      LocateRef(HstKabulRef);
    }
    return nullptr;
  }
  auto* page = new QWidget;
  page->setProperty("Tag", HstKabulRef);
  auto* l = new QVBoxLayout(page);
  l->setContentsMargins(0, 0, 0, 0);
  const int at = pc->addTab(page, QStringLiteral("  %1  ").arg(HstKabulRef));
  pc->setCurrentIndex(at);
  QWidget* w = nullptr;
  try {
    w = TScreenRegistry::Create(sinif, page);
    if (!w)
      throw EKorError(QStringLiteral("%1 açılamadı.").arg(sinif));
    (muayene ? kMuayeneIlkKayit : kZiyaretIlkKayit).Set(w, YeniKayit);
    if (!muayene)
      kZiyaretBarkodYazdir.Set(w, BarkodYazdir);
    (muayene ? kMuayeneGomuluForm : kZiyaretGomuluForm).Set(w, true);
    if (auto* f = qobject_cast<TFormQueryF*>(w)) {
      if (Dm())
        f->QueryEsitle(Dm()->HstKabul);
      f->KayitDegistir(HstKabulRef);
    }
    if (auto* o = qobject_cast<TFormOrj*>(w))
      TFormOrj::Embed(o, page);
    else {
      w->setWindowFlags(Qt::Widget);
      l->addWidget(w);
      w->show();
    }
  } catch (...) {
    pc->removeTab(pc->indexOf(page));
    delete page;
    throw;
  }
  // The tab is named by the patient the record has read; else it is read here.
  if (const QStringList ad = (muayene ? kMuayeneHastaAdi : kZiyaretHastaAdi).Get(w); ad.size() == 2) {
    pc->setTabText(pc->indexOf(page), SekmeBasligi(ad[0], ad[1]));
  } else if (Dm()) {
    QSqlQuery q = Dm()->AppConnection.Exec(
        QStringLiteral("select K.ADI, K.SOYADI from TBL_HSTKABUL H join TBL_KIMLIK K on K.REF = H.KIMLIK_REF where H.REF = ?"),
        {HstKabulRef});
    if (q.next())
      pc->setTabText(pc->indexOf(page), SekmeBasligi(q.value(0).toString(), q.value(1).toString()));
  }
  return w;
}

void TFormHstKabulG::PanelSil(int HstKabulRef)
{
  QTabWidget* pc = SayfaKontrolu();
  if (!pc)
    return;
  for (int i = pc->count() - 1; i >= 0; --i)
    if (QWidget* p = pc->widget(i); p && p->property("Tag").toInt() == HstKabulRef) {
      pc->removeTab(i);
      delete p;
    }
}

void TFormHstKabulG::ActionKayitSilExecute()
{
  const int ref = CurrentRef();
  TFormQueryG::ActionKayitSilExecute();
  // Only an admission that is really gone takes its tab with it.
  if (ref > 0 && Dm() &&
      Dm()->AppConnection.Scalar(QStringLiteral("select count(*) from TBL_HSTKABUL where REF = ?"), {ref}).toInt() == 0)
    PanelSil(ref);
}

QWidget* TFormHstKabulG::KomsuEkran(const QString& Sinif)
{
  if (!QueryG.Active() || QueryG.IsEmpty() || CurrentRef() < 0)
    return nullptr;
  return TScreenRegistry::Create(Sinif, this);
}

void TFormHstKabulG::ActionHastaKapatExecute()
{
  std::unique_ptr<QWidget> w(KomsuEkran(QStringLiteral("TFormHastaKapatF")));
  auto* f = qobject_cast<TFormQueryF*>(w.get());
  if (!f)
    return;
  const int ref = CurrentRef();
  if (Dm())
    f->QueryEsitle(Dm()->HstKabul);
  kKapatHastaKabulRef.Set(f, ref);
  f->KayitDegistir(ref);
  if (f->exec() == 1) {
    KapatAc(true);
    LocateRef(ref);
  }
}

void TFormHstKabulG::ActionYeniMuayeneExecute()
{
  QWidget* banko = Banko();
  if (!Gomulu() || !banko || !QueryG.Active() || QueryG.IsEmpty())
    return;
  const QString tc = QueryG.FieldByName(QStringLiteral("TCKIMLIK")).AsString();
  const int tur = QueryG.FieldByName(QStringLiteral("MEDULA_CALISMA_DURUMU")).AsInteger();
  const int sg = QueryG.FieldByName(QStringLiteral("SOS_GUV_REF")).AsInteger();
  kBankoYeniMuayene.Invoke(banko, tc, tur, sg);
}

void TFormHstKabulG::ActionRaporDuzenleExecute()
{
  std::unique_ptr<QWidget> w(KomsuEkran(QStringLiteral("TFormRaporG")));
  if (!w)
    return;
  kRaporHstKabulDataSet.Set(w.get(), &QueryG);
  w->setWindowFlags(Qt::Dialog);
  w->hide();
  if (const QScreen* s = QGuiApplication::primaryScreen())
    w->move(s->availableGeometry().center() - QPoint(w->width() / 2, w->height() / 2));
  if (auto* d = qobject_cast<QDialog*>(w.get()))
    d->exec();
}

void TFormHstKabulG::ActionSevkBildirimExecute()
{
  std::unique_ptr<QWidget> w(KomsuEkran(QStringLiteral("TFormSevkF")));
  auto* f = qobject_cast<TFormQueryF*>(w.get());
  if (!f)
    return;
  // The form reads the admission itself and opens or starts its referral row.
  kSevkHstKabulRef.Set(f, CurrentRef());
  if (!f->CloseRequested)
    f->exec();
}

void TFormHstKabulG::ActionEpikrizYazdirExecute()
{
  std::unique_ptr<QWidget> w(KomsuEkran(QStringLiteral("TFormHastaR")));
  if (!w)
    return;
  const int ref = CurrentRef();
  ProtokolRaporuGoster(w.get(), ref, true);
}

// The admission picker: a key (mode 0) or a "name, surname" text (mode 2) in, the chosen
// admission's key out.
TIBROVA_REGISTER_PICKER(HastaKabulSec, TFormHstKabulG, [](QVariant& v, int mode, const QString& extra) {
  const TPickerTanim t{QStringLiteral("TFormHstKabulG"),
                       {QStringLiteral("ActionKayitEkle"), QStringLiteral("ActionKayitSil"),
                        QStringLiteral("ActionKayitDegistir"), QStringLiteral("ActionKayitKopyala"),
                        QStringLiteral("ActionKayitIptal"), QStringLiteral("ActionHastaKapat")},
                       {QStringLiteral("REF")},
                       true,
                       true,
                       [extra](TFormQueryG* l, const QVariant& value, int m) {
                         auto* g = static_cast<TFormHstKabulG*>(l);
                         QString cond = QStringLiteral("1 = 1");
                         if (m == 0 && !value.isNull())
                           cond += QStringLiteral(" and TBL_HSTKABUL.REF = ") + QString::number(value.toInt());
                         if (m == 2) {
                           const QString text = value.toString();
                           const qsizetype comma = text.indexOf(QLatin1Char(','));
                           if (comma < 0)
                             g->EditAdi->setText(AnsiUpperCaseTr(text.trimmed()));
                           else {
                             g->EditAdi->setText(AnsiUpperCaseTr(text.left(comma).trimmed()));
                             g->EditSoyadi->setText(AnsiUpperCaseTr(text.mid(comma + 1, 99).trimmed()));
                           }
                         }
                         if (!extra.trimmed().isEmpty())
                           cond += QStringLiteral(" and ") + extra;
                         g->BaslangicSartlari = cond;
                         g->ComboIslemKayitDurumu->setCurrentIndex(g->ComboIslemKayitDurumu->findData(9));
                         g->ActionBulExecute(false);
                       }};
  return ListedenSec(t, v, mode);
})
