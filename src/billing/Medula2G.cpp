#include "Medula2G.h"

#include "AdminWidgets.h"
#include "CurrentParam.h"
#include "DM.h"
#include "HizmetSatiri.h"
#include "FaturaBilgisiIslemleri1.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorSigar.h"
#include "MedulaAktarim.h"
#include "KorReport.h"
#include "ReportPreview.h"
#include "KorSaltOkunur.h"
#include "MedulaSonuc.h"
#include "OdemeBilgisiIslemleri1.h"
#include "OdemeDurumKontrolIslemleri1.h"
#include "QueryF.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "SoapClient.h"
#include "SoapValue.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

TIBROVA_REGISTER_SCREEN(TFormMedula2G)

namespace {

const QString kLogTuru = QStringLiteral("SNET_LOG");
const QString kSifirRef = QStringLiteral("0000000000");
// Numbers MEDULA gives and later gets back (cancel, read): never stored cut.
const QString kSiraNoAdi = QStringLiteral("MEDULA'nın verdiği işlem sıra numarası");
const QString kTeslimNoAdi = QStringLiteral("MEDULA'nın verdiği fatura teslim numarası");

const char* const kListe =
    "select TBL_HSTKABUL.*, TBL_KIMLIK.ADI, TBL_KIMLIK.SOYADI,"
    "\n  TBL_KIMLIK.ADI || ' ' || TBL_KIMLIK.SOYADI as KIMLIK_ADSOY,"
    "\n  TBL_SOSYAL_GUVENCE.ACK, TBL_SOSYAL_GUVENCE.MEDULA_KOD,"
    "\n  TBL_BOLUM.ACK as BOLUM_ADI, TBL_BOLUM.MEDULA_BRANS_KODU,"
    "\n  TBL_PERSONEL.ADISOYADI as PERSONEL_ADSOY"
    "\nfrom TBL_HSTKABUL"
    "\n  left outer join TBL_KIMLIK on TBL_KIMLIK.REF = TBL_HSTKABUL.KIMLIK_REF"
    "\n  left outer join TBL_SOSYAL_GUVENCE on TBL_SOSYAL_GUVENCE.REF = TBL_HSTKABUL.SOS_GUV_REF"
    "\n  left outer join TBL_PERSONEL on TBL_PERSONEL.REF = TBL_HSTKABUL.DOKTOR_REF"
    "\n  left outer join TBL_BOLUM on TBL_BOLUM.REF = TBL_HSTKABUL.BOLUM_REF";

// The lines of one admission with their service code, the performer's registration number
// and, for drugs and materials, their definition (ILAC_TANIM_REF null: none).
const char* const kAlinanHizmet =
    "select TBL_ALINAN_HIZMET.*, TBL_HIZMET_GRUP.GRUP as HIZMET_GRUP, TBL_HIZMET.KOD as HIZMET_KODU,"
    "\n  TBL_HIZMET.ACK as HIZMET_ACK1, TBL_PERSONEL.ADISOYADI as PERSONEL_ADI, TBL_PERSONEL.SICILNO as PERSONEL_SICIL,"
    "\n  TBL_BOLUM.ACK as BOLUM_ADI, TBL_ILAC_TANIM.REF as ILAC_TANIM_REF, TBL_ILAC_TANIM.ILAC_TURU"
    "\nfrom TBL_ALINAN_HIZMET"
    "\n  left outer join TBL_HIZMET on TBL_HIZMET.REF = TBL_ALINAN_HIZMET.HIZMET_REF"
    "\n  left outer join TBL_HIZMET_GRUP on TBL_HIZMET_GRUP.REF = TBL_HIZMET.HIZMET_GRUP_REF"
    "\n  left outer join TBL_PERSONEL on TBL_PERSONEL.REF = TBL_ALINAN_HIZMET.PERSONEL_REF"
    "\n  left outer join TBL_BOLUM on TBL_BOLUM.REF = TBL_ALINAN_HIZMET.BOLUM_REF"
    "\n  left outer join TBL_ILAC_TANIM on TBL_ILAC_TANIM.REF = TBL_ALINAN_HIZMET.HIZMET_REF"
    "\nwhere TBL_ALINAN_HIZMET.HSTKABUL_REF = :HSTKABULREF"
    "\norder by TBL_ALINAN_HIZMET.REF";

const char* const kTanilar =
    "select TBL_TANILAR.REF, TBL_TANILAR.HSTKABUL_REF, TBL_TANILAR.TIP, TBL_TANILAR.BIRINCIL,"
    "\n  TBL_ICD_KODLARI.GRUP_KODU, TBL_ICD_KODLARI.KOD, TBL_ICD_KODLARI.ACK"
    "\nfrom TBL_TANILAR left outer join TBL_ICD_KODLARI on TBL_ICD_KODLARI.REF = TBL_TANILAR.ICD_REF"
    "\nwhere TBL_TANILAR.HSTKABUL_REF = :HSTKABULREF"
    "\norder by TBL_TANILAR.REF";

const QStringList kAktarimMetinleri = {QStringLiteral("Hiç aktarılmamış"), QStringLiteral("Aktarılmış"), QStringLiteral("Hatalı")};
const QStringList kOdemeMetinleri = {QStringLiteral("İlk kayıt"), QStringLiteral("Hatasız"), QStringLiteral("Hatalı"),
                                     QStringLiteral("Faturalandı"), QStringLiteral("Dönem sonlandırıldı"), QStringLiteral("İncelendi")};

struct TKayitTuru {
  int Deger;
  const char* Metin;
  QString Sart;  // added to the start conditions; kind 5 replaces them
  bool Aktar, Kontrol, Fatura, Icmal;
};

const TKayitTuru kTurler[] = {
    {1, "Medulaya aktarılmamış kayıtlar", QStringLiteral("coalesce(TBL_HSTKABUL.MEDULA_AKTARIM, 0) <> 1"), true, false, false, false},
    {6, "Hatalı kayıtlar", QStringLiteral("TBL_HSTKABUL.MEDULA_AKTARIM = 2"), true, false, false, false},
    {2, "Medulaya aktarılmış ama ödemesi onaylanmamış kayıtlar",
     QStringLiteral("coalesce(TBL_HSTKABUL.MEDULA_ODEME_DURUM, 0) in (0, 2)"), false, true, false, false},
    {3, "Ödemesi onaylanmış ama faturalandırılmamış kayıtlar", QStringLiteral("TBL_HSTKABUL.MEDULA_ODEME_DURUM = 1"), false, true, true,
     false},
    {4, "Faturalanmış ve icmali kaydedilmiş kayıtlar", QStringLiteral("TBL_HSTKABUL.MEDULA_ODEME_DURUM in (3, 4, 5)"), false, true,
     false, true},
    {0, "Tüm Kayıtlar", QString(), false, false, false, false},
    {5, "Provizon alınmamış kayıtlar", QString(), false, true, false, true},
};

const TKayitTuru& Tur(int deger)
{
  for (const TKayitTuru& t : kTurler)
    if (t.Deger == deger)
      return t;
  return kTurler[5];
}

QString On(int ref)
{
  return QStringLiteral("%1").arg(ref, 10, 10, QLatin1Char('0'));
}

QString Gun(const QDate& d)
{
  return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString Tutar(double v)
{
  return QLocale(QLocale::Turkish, QLocale::Turkey).toString(v, 'f', 2);
}

// A whole number read from a text; Yoksa when it is not one.
int Sayi(const QString& t, int Yoksa)
{
  bool ok = false;
  const int n = t.trimmed().toInt(&ok);
  return ok ? n : Yoksa;
}

QString Kodu(const QString& kod)
{
  return QString(kod).remove(QLatin1Char('.'));
}

// A text value of a record by its XML name, through the record's property table: the
// dumps of the answers are tables of labels and names.
const Soap::TSoapValue* Deger(const Soap::TRemotable& r, const char* ad, const Soap::TPropInfo** info = nullptr)
{
  const Soap::TClassInfo& c = r.SoapClass();
  for (int i = 0; i < c.TotalCount(); ++i)
    if (qstrcmp(c.Prop(i).xmlName, ad) == 0) {
      if (info)
        *info = &c.Prop(i);
      return &r.SoapValue(i);
    }
  return nullptr;
}

QString Metin(const Soap::TRemotable& r, const char* ad)
{
  const Soap::TPropInfo* p = nullptr;
  const Soap::TSoapValue* v = Deger(r, ad, &p);
  if (!v)
    return {};
  switch (p->kind) {
  case Soap::TPropKind::Integer:
  case Soap::TPropKind::Int64:
    return QString::number(v->number);
  case Soap::TPropKind::Double:
    return QString::number(v->real);
  default:
    return v->text;
  }
}

// A list of texts as one bound array value: PostgreSQL's array input reads it, never the SQL.
QString TextArray(const QStringList& l)
{
  QStringList q;
  for (QString t : l) {
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    q << QLatin1Char('"') + t + QLatin1Char('"');
  }
  return QLatin1Char('{') + q.join(QLatin1Char(',')) + QLatin1Char('}');
}

struct TDokumSatiri {
  const char* Etiket;
  const char* Alan;
};

}  // namespace

TFormMedula2G::TFormMedula2G(QWidget* parent)
    : TFormQueryG(parent), HTTPRIO3(std::make_unique<Soap::TSoapClient>()), HTTPRIO4(std::make_unique<Soap::TSoapClient>()),
      HTTPRIO5(std::make_unique<Soap::TSoapClient>())
{
  setObjectName(QStringLiteral("FormMedula2G"));
  setWindowTitle(QStringLiteral("Protokollerin Medulaya Aktarılması"));
  resize(1240, 760);
  TableName = QStringLiteral("TBL_HSTKABUL");
  if (Dm()) {
    Dm()->QueryEsitle(Dm()->HstKabul, QueryG);
    ParametreYukle(Dm()->AppConnection, CurrentParam);
    QAlinanHizmet.Connection = &Dm()->AppConnection;
    QTanilar.Connection = &Dm()->AppConnection;
  }
  QueryG.SQL = QString::fromUtf8(kListe);
  OriginalQuery = QueryG.SQL;
  Siralama = QStringLiteral("TBL_HSTKABUL.REF");
  QAlinanHizmet.SQL = QString::fromUtf8(kAlinanHizmet);
  QTanilar.SQL = QString::fromUtf8(kTanilar);
  AutoOpenOnShow = false;

  // Admissions come from the provision: neither added nor deleted here.
  for (QAction* a : {ActionKayitEkle, ActionKayitSil, ActionKayitKopyala, ActionKayitIptal}) {
    a->setEnabled(false);
    a->setVisible(false);
  }
  ActionKayitSec->setEnabled(false);

  FiltrePaneli();
  Araclar();
  Sutunlar();

  // The log pane under the list, in a fixed-pitch font.
  MemoLog = new QPlainTextEdit(this);
  MemoLog->setObjectName(QStringLiteral("MemoLog"));
  MemoLog->setReadOnly(true);
  MemoLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  MemoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  if (auto* lay = qobject_cast<QBoxLayout*>(Panel1->layout())) {
    const int i = lay->indexOf(DBGrid);
    auto* split = new QSplitter(Qt::Vertical, Panel1);
    lay->insertWidget(i, split, 1);
    split->addWidget(DBGrid);
    split->addWidget(MemoLog);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
  }

  // The change action opens the protocol correction screen.
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormMedulaF"), this));
  if (auto* f = qobject_cast<TFormQueryF*>(w.get())) {
    f->hide();
    FormF = f;
    w.release();
  }
  ActionKayitDegistir->setEnabled(FormF != nullptr);
  ActionProtokolGoster->setEnabled(TScreenRegistry::Has(QStringLiteral("TFormHastaM2F")));
  TurEylemleri();
}

TFormMedula2G::~TFormMedula2G()
{
  QAlinanHizmet.Close();
  QTanilar.Close();
  m_icmalSatirlar.Close();
}

void TFormMedula2G::FiltrePaneli()
{
  auto* g = new QGridLayout(PanelFilter);
  g->setContentsMargins(6, 4, 6, 4);
  g->setHorizontalSpacing(6);
  g->setVerticalSpacing(3);
  auto box = [this, g](const QString& caption, const char* name, int row, int col) {
    return FiltreKutusu(g, caption, name, row, col, 1, [this] { ActionYenileExecute(); });
  };
  auto combo = [this, g](const QString& caption, const char* name, int row, int col, int span) {
    auto* l = new QLabel(caption, PanelFilter);
    auto* c = new QComboBox(PanelFilter);
    c->setObjectName(QLatin1String(name));
    l->setBuddy(c);
    g->addWidget(l, row, col);
    g->addWidget(c, row, col + 1, 1, span);
    return c;
  };
  ComboKayitTuru = combo(QStringLiteral("Kayıt Türü"), "ComboKayitTuru", 0, 0, 3);
  for (const TKayitTuru& t : kTurler)
    ComboKayitTuru->addItem(QString::fromUtf8(t.Metin), t.Deger);
  ComboMuayeneTuru = combo(QStringLiteral("Muayene Türü"), "ComboMuayeneTuru", 1, 0, 1);
  ComboMuayeneTuru->addItem(QStringLiteral("Ayaktan"), 1);
  ComboMuayeneTuru->addItem(QStringLiteral("Yatan"), 2);
  ComboMuayeneTuru->addItem(QStringLiteral("Tüm Kayıtlar"), 0);
  ComboServis = combo(QStringLiteral("Servis"), "ComboServis", 1, 2, 1);
  ComboServis->addItem(QStringLiteral("Tamamı"), -1);
  if (Dm()) {
    QSqlQuery q = Dm()->AppConnection.Exec(QStringLiteral("select REF, ACK from TBL_BOLUM order by ACK, REF"));
    while (q.next())
      ComboServis->addItem(q.value(1).toString(), q.value(0).toInt());
  }
  EditIlkProtokol = box(QStringLiteral("İlk Prot. No"), "EditIlkProtokol", 0, 4);
  EditSonProtokol = box(QStringLiteral("Son Prot. No"), "EditSonProtokol", 1, 4);
  for (QLineEdit* e : {EditIlkProtokol, EditSonProtokol})
    e->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), e));
  EditIlkTrh = box(QStringLiteral("İlk Prot. Trh."), "EditIlkTrh", 0, 6);
  EditSonTrh = box(QStringLiteral("Son Prot. Trh."), "EditSonTrh", 1, 6);
  EditIlkTaburcuTrh = box(QStringLiteral("İlk TaburcuTrh."), "EditIlkTaburcuTrh", 0, 8);
  EditSonTaburcuTrh = box(QStringLiteral("Son Taburcu Trh."), "EditSonTaburcuTrh", 1, 8);
  for (QLineEdit* e : {EditIlkTrh, EditSonTrh, EditIlkTaburcuTrh, EditSonTaburcuTrh})
    e->setPlaceholderText(QStringLiteral("gg.aa.yyyy"));
  EditOzelSart = FiltreKutusu(g, QStringLiteral("Özel Şart"), "EditOzelSart", 2, 0, 5, [this] { ActionYenileExecute(); });
  EditOzelSart->setToolTip(QStringLiteral("Listeye eklenecek SQL koşulu (PostgreSQL), örnek: TBL_HSTKABUL.REF > 1000"));
  EditSurekliTekrar = new QCheckBox(QStringLiteral("Sürekli Tekrar"), PanelFilter);
  EditSurekliTekrar->setObjectName(QStringLiteral("EditSurekliTekrar"));
  EditSurekliTekrar->setToolTip(QStringLiteral("İşlemi sürekli tekrar başlat"));
  g->addWidget(EditSurekliTekrar, 2, 6);
  auto* lb = new QLabel(QStringLiteral("Bekleme (Sn)"), PanelFilter);
  EditBeklemeSn = new QSpinBox(PanelFilter);
  EditBeklemeSn->setObjectName(QStringLiteral("EditBeklemeSn"));
  EditBeklemeSn->setRange(0, 86400);
  EditBeklemeSn->setValue(5);
  EditBeklemeSn->setToolTip(QStringLiteral("İki tekrar arası bekleme (Sn)"));
  lb->setBuddy(EditBeklemeSn);
  g->addWidget(lb, 2, 8);
  g->addWidget(EditBeklemeSn, 2, 9);

  ActionTemizle = MakeAction(this, "ActionTemizle", QStringLiteral("Temizle (F4)"), QStringLiteral("Filtreleri temizle"),
                             QKeySequence(Qt::Key_F4));
  connect(ActionTemizle, &QAction::triggered, this, [this] { ActionTemizleExecute(); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ActionButton(ActionYenile, PanelFilter));
  buttons->addWidget(ActionButton(ActionTemizle, PanelFilter));
  g->addLayout(buttons, 0, 10, 2, 1);
  for (int c : {1, 3, 5, 7, 9})
    g->setColumnStretch(c, 1);

  // The design values; the list stays closed until the first listing.
  ComboKayitTuru->setCurrentIndex(ComboKayitTuru->findData(0));
  ComboMuayeneTuru->setCurrentIndex(ComboMuayeneTuru->findData(0));
  EditIlkProtokol->setText(QStringLiteral("0"));
  EditSonProtokol->setText(QStringLiteral("999999999"));
  EditIlkTrh->setText(QStringLiteral("01.01.2000"));
  EditIlkTaburcuTrh->setText(QStringLiteral("01.01.2000"));
  EditSonTrh->setText(QStringLiteral("31.12.2020"));
  EditSonTaburcuTrh->setText(QStringLiteral("31.12.2020"));
  connect(ComboKayitTuru, &QComboBox::activated, this, [this](int) { ActionYenileExecute(); });
  connect(ComboMuayeneTuru, &QComboBox::activated, this, [this](int) { ActionYenileExecute(); });
  PanelFilter->show();
}

void TFormMedula2G::Araclar()
{
  auto act = [this](const char* name, const QString& caption, const QKeySequence& sc = {}) {
    return MakeAction(this, name, caption, caption, sc);
  };
  ActionProtokolGoster = act("ActionProtokolGoster", QStringLiteral("Protokol"), QKeySequence(QStringLiteral("Ctrl+G")));
  ActionAktar = act("ActionAktar", QStringLiteral("Hepsini Aktar"));
  ActionTekAktar = act("ActionTekAktar", QStringLiteral("Tek Aktar"));
  ActionOdemeOku = act("ActionOdemeOku", QStringLiteral("Ödeme Oku"));
  ActionOdemeKontrol = act("ActionOdemeKontrol", QStringLiteral("Ödeme Kontrol"));
  ActionFaturalandir = act("ActionFaturalandir", QStringLiteral("Faturalandır"));
  ActionFaturaIptal = act("ActionFaturaIptal", QStringLiteral("Faturalandırma İptali"));
  ActionFaturaOku = act("ActionFaturaOku", QStringLiteral("Fatura Bilgileri Okuma"));
  ActionIcmalYazdir = act("ActionIcmalYazdir", QStringLiteral("İcmal Yazdır"));
  for (QAction* a : {ActionAktar, ActionOdemeKontrol})
    a->setData(0);
  connect(ActionProtokolGoster, &QAction::triggered, this, [this] { ActionProtokolGosterExecute(); });
  connect(ActionAktar, &QAction::triggered, this, [this] { ActionAktarExecute(ActionAktar); });
  connect(ActionTekAktar, &QAction::triggered, this, [this] { ActionAktarExecute(ActionTekAktar); });
  connect(ActionOdemeOku, &QAction::triggered, this, [this] { ActionOdemeOkuExecute(); });
  connect(ActionOdemeKontrol, &QAction::triggered, this, [this] { ActionOdemeKontrolExecute(); });
  connect(ActionFaturalandir, &QAction::triggered, this, [this] { ActionFaturalandirExecute(); });
  connect(ActionFaturaIptal, &QAction::triggered, this, [this] { ActionFaturaIptalExecute(); });
  connect(ActionFaturaOku, &QAction::triggered, this, [this] { ActionFaturaOkuExecute(); });
  connect(ActionIcmalYazdir, &QAction::triggered, this, [this] { ActionIcmalYazdirExecute(); });

  auto menuButton = [this](const QString& caption, std::initializer_list<QAction*> actions) {
    auto* m = new QMenu(this);
    for (QAction* a : actions)
      m->addAction(a);
    QAction* a = m->menuAction();
    a->setText(caption);
    ToolBar1->addAction(a);
    if (auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(a)))
      b->setPopupMode(QToolButton::InstantPopup);
  };
  ToolBar1->addSeparator();
  ToolBar1->addAction(ActionProtokolGoster);
  ToolBar1->addAction(ActionAktar);
  menuButton(QStringLiteral("Aktar"), {ActionAktar, ActionTekAktar, ActionOdemeOku});
  ToolBar1->addAction(ActionOdemeOku);
  ToolBar1->addAction(ActionOdemeKontrol);
  ToolBar1->addAction(ActionFaturalandir);
  menuButton(QStringLiteral("Fatura"), {ActionFaturalandir, ActionFaturaIptal, ActionFaturaOku});
  ToolBar1->addAction(ActionIcmalYazdir);
  PopupMenu1->addAction(ActionProtokolGoster);
}

void TFormMedula2G::Sutunlar()
{
  ListeSutunlari(this, {{QStringLiteral("MEDULA_AKTARIM"), QStringLiteral("Aktarım Durumu")},
                        {QStringLiteral("REF"), QStringLiteral("Protokol No")},
                        {QStringLiteral("KIMLIK_ADSOY"), QStringLiteral("Hasta Adı")},
                        {QStringLiteral("TRH"), QStringLiteral("Tarih")},
                        {QStringLiteral("KAPATMA_TRH"), QStringLiteral("Kapatma Tarihi")},
                        {QStringLiteral("ACK"), QStringLiteral("Sosyal Güv.")},
                        {QStringLiteral("MEDULA_TAKIP_NO"), QStringLiteral("Takip No")},
                        {QStringLiteral("MEDULA_ODEME_DURUM"), QStringLiteral("Ödeme Durumu")},
                        {QStringLiteral("MEDULA_ODEME_MESAJ"), QStringLiteral("Ödeme Hata Mesajı")},
                        {QStringLiteral("BOLUM_ADI"), QStringLiteral("Bölüm Adı")},
                        {QStringLiteral("PERSONEL_ADSOY"), QStringLiteral("Personel Adı")},
                        {QStringLiteral("ICD_KODLARI"), QStringLiteral("ICD Kodları")},
                        {QStringLiteral("MEDULA_BRANS_KODU"), QStringLiteral("Branş Kodu")},
                        {QStringLiteral("MEDULA_ODEME_TUTAR"), QStringLiteral("Ödeme Tutarı")},
                        {QStringLiteral("MEDULA_FATURA_TRH"), QStringLiteral("Fat.Trh.")},
                        {QStringLiteral("MEDULA_FATURA_NO"), QStringLiteral("Fat.No.")},
                        {QStringLiteral("MEDULA_FATURA_TESLIM_NO"), QStringLiteral("Teslim No")}});
  SutunKodListesi(this, QStringLiteral("MEDULA_AKTARIM"), kAktarimMetinleri);
  SutunKodListesi(this, QStringLiteral("MEDULA_ODEME_DURUM"), kOdemeMetinleri);
  SutunBicimi(this, QStringLiteral("MEDULA_ODEME_TUTAR"), [](const QVariant& v) { return v.isNull() ? QString() : Tutar(v.toDouble()); });
  for (const char* f : {"TRH", "KAPATMA_TRH", "MEDULA_FATURA_TRH"})
    SutunBicimi(this, QLatin1String(f), [](const QVariant& v) { return v.isNull() ? QString() : Gun(v.toDate()); });
  // Widths for the captions and the state texts.
  SutunGenislikleri(this, {{QStringLiteral("MEDULA_AKTARIM"), 120}, {QStringLiteral("KIMLIK_ADSOY"), 150},
                           {QStringLiteral("KAPATMA_TRH"), 105}, {QStringLiteral("ACK"), 130},
                           {QStringLiteral("MEDULA_ODEME_DURUM"), 130}, {QStringLiteral("MEDULA_ODEME_MESAJ"), 150},
                           {QStringLiteral("BOLUM_ADI"), 140}, {QStringLiteral("PERSONEL_ADSOY"), 130},
                           {QStringLiteral("MEDULA_ODEME_TUTAR"), 100}});
}

// The five actions of the record kinds: all off, then those of the kind listed.
void TFormMedula2G::TurEylemleri()
{
  for (QAction* a : {ActionAktar, ActionTekAktar, ActionOdemeKontrol, ActionFaturalandir, ActionIcmalYazdir})
    a->setEnabled(false);
  if (!QueryG.Active())
    return;
  const TKayitTuru& t = Tur(m_kayitTuru);
  ActionAktar->setEnabled(t.Aktar);
  ActionTekAktar->setEnabled(t.Aktar);
  ActionOdemeKontrol->setEnabled(t.Kontrol);
  ActionFaturalandir->setEnabled(t.Fatura);
  ActionIcmalYazdir->setEnabled(t.Icmal);
}

bool TFormMedula2G::TarihleriDenetle()
{
  const std::pair<QLineEdit*, const char*> kutular[] = {{EditIlkTrh, "İlk Prot. Trh."},
                                                        {EditSonTrh, "Son Prot. Trh."},
                                                        {EditIlkTaburcuTrh, "İlk TaburcuTrh."},
                                                        {EditSonTaburcuTrh, "Son Taburcu Trh."}};
  for (const auto& [e, ad] : kutular) {
    const std::optional<QDate> d = TarihKutusu(e);
    if (!d || !d->isValid()) {
      Prompter().Error(QString::fromUtf8(ad) + QStringLiteral(": geçerli bir tarih yazın (gg.aa.yyyy)."));
      e->setFocus();
      return false;
    }
  }
  return true;
}

QString TFormMedula2G::ListeSartlari()
{
  QueryG.Params.clear();
  m_kayitTuru = ComboKayitTuru->currentData().toInt();
  QueryG.SetParam(QStringLiteral("ILK_PROTOKOL"), EditIlkProtokol->text().trimmed().toLongLong());
  QueryG.SetParam(QStringLiteral("SON_PROTOKOL"), EditSonProtokol->text().trimmed().toLongLong());
  // Both bounds of a date range take their day whole.
  auto gun = [this](const char* ad, QLineEdit* e, int ek) {
    QueryG.SetParam(QLatin1String(ad), QDateTime(TarihKutusu(e)->addDays(ek), QTime(0, 0)));
  };
  gun("ILK_TRH", EditIlkTrh, 0);
  gun("SON_TRH", EditSonTrh, 1);
  gun("ILK_TABURCU", EditIlkTaburcuTrh, 0);
  gun("SON_TABURCU", EditSonTaburcuTrh, 1);
  const QString sinirlar = QStringLiteral(
      "(TBL_HSTKABUL.REF between :ILK_PROTOKOL and :SON_PROTOKOL)"
      " and (TBL_HSTKABUL.TRH >= :ILK_TRH and TBL_HSTKABUL.TRH < :SON_TRH)"
      " and (TBL_HSTKABUL.KAPATMA_TRH >= :ILK_TABURCU and TBL_HSTKABUL.KAPATMA_TRH < :SON_TABURCU)"
      " and (TBL_HSTKABUL.KAPATMA_TRH is not null)");
  m_ozelSart.clear();
  if (m_kayitTuru == 5)
    return QStringLiteral("(coalesce(TBL_HSTKABUL.MEDULA_TAKIP_NO, '') = '') and (TBL_SOSYAL_GUVENCE.MEDULA_KOD > '') and ") +
           sinirlar;
  QString sart = QStringLiteral("(TBL_HSTKABUL.TRH < :SINIR_2009) and (TBL_HSTKABUL.MEDULA_TAKIP_NO > '') and ") + sinirlar;
  QueryG.SetParam(QStringLiteral("SINIR_2009"), QDateTime(QDate(2009, 4, 1), QTime(0, 0)));
  if (const int tedavi = ComboMuayeneTuru->currentData().toInt(); tedavi == 1 || tedavi == 2) {
    sart += QStringLiteral(" and (TBL_HSTKABUL.MEDULA_TEDAVI_TURU = :TEDAVI_TURU)");
    QueryG.SetParam(QStringLiteral("TEDAVI_TURU"), tedavi);
  }
  if (const int bolum = ComboServis->currentData().toInt(); bolum != -1) {
    sart += QStringLiteral(" and (TBL_HSTKABUL.BOLUM_REF = :BOLUM_REF)");
    QueryG.SetParam(QStringLiteral("BOLUM_REF"), bolum);
  }
  // The user's own condition is the feature: taken as typed, run read-only (KapatAc).
  m_ozelSart = EditOzelSart->text().trimmed();
  if (!m_ozelSart.isEmpty())
    sart += QStringLiteral(" and (") + KorKosulDenetle(m_ozelSart) + QStringLiteral("\n)");
  if (const QString& s = Tur(m_kayitTuru).Sart; !s.isEmpty())
    sart += QStringLiteral(" and (") + s + QLatin1Char(')');
  return sart;
}

void TFormMedula2G::ActionYenileExecute()
{
  if (!TarihleriDenetle())
    return;
  SartlaYenile([this] { return ListeSartlari(); }, m_ozelSart, QStringLiteral("Özel Şart"), [this](bool) { TurEylemleri(); });
}

void TFormMedula2G::KapatAc(bool KapaliysaAc)
{
  ListeHazirla();
  const bool acik = QueryG.Active();
  const int ref = acik ? CurrentRef() : -1;
  const QString sart = BaslangicSartlari.trimmed().isEmpty() ? QStringLiteral("(1 = 0)") : BaslangicSartlari.trimmed();
  const QString sql = OriginalQuery + QStringLiteral("\nwhere ") + sart + QStringLiteral("\norder by ") + Siralama;
  const bool ac = KapaliysaAc || acik;
  YenidenOzelSartli(sql, ac, ref, !m_ozelSart.isEmpty());
  if (!QueryG.Active())
    return;
  double tutar = 0;
  int takip = 0;
  const int t = QueryG.FindField(QStringLiteral("MEDULA_ODEME_TUTAR"));
  const int n = QueryG.FindField(QStringLiteral("MEDULA_TAKIP_NO"));
  for (int i = 0; i < QueryG.RecordCount(); ++i) {
    tutar += QueryG.ValueAt(i, t).toDouble();
    if (!QueryG.ValueAt(i, n).toString().isEmpty())
      ++takip;
  }
  StatusBar->showMessage(QStringLiteral("Ödeme Tutarı: %1      %2 Adt").arg(Tutar(tutar)).arg(takip));
}

void TFormMedula2G::ActionTemizleExecute()
{
  EditIlkTrh->setText(QStringLiteral("01.01.2000"));
  EditSonTrh->setText(Gun(QDate::currentDate()));
  EditIlkProtokol->setText(QStringLiteral("0"));
  EditSonProtokol->setText(QStringLiteral("999999999"));
  ActionYenileExecute();
}

void TFormMedula2G::ActionKayitDegistirExecute()
{
  DegistirVeSatiraDon();
}

void TFormMedula2G::ActionProtokolGosterExecute()
{
  if (!QueryG.Active() || QueryG.IsEmpty())
    return;
  const int ref = CurrentRef();
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormHastaM2F"), this));
  if (!w) {
    Prompter().Warning(QStringLiteral("Bu ekran henüz hazır değil"));
    return;
  }
  if (auto* f = qobject_cast<TFormQueryF*>(w.get())) {
    if (Dm())
      f->QueryEsitle(Dm()->HstKabul);
    f->KayitDegistir(ref);
  }
  if (auto* d = qobject_cast<QDialog*>(w.get()))
    d->exec();
}

void TFormMedula2G::LogYaz(const QString& Text)
{
  MemoLog->appendPlainText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(' ') + Text);
  if (Dm())
    Dm()->LogEkle(kLogTuru, Text);
}

QString TFormMedula2G::LogMetni() const
{
  return MemoLog->toPlainText();
}

int TFormMedula2G::SatirRef() const
{
  return QueryG.Active() && !QueryG.IsEmpty() ? CurrentRef() : 0;
}

QString TFormMedula2G::SatirMetni(const char* Alan) const
{
  if (!QueryG.Active() || QueryG.IsEmpty())
    return {};
  return QueryG.ValueAt(QueryG.RecNo(), QueryG.FindField(QLatin1String(Alan))).toString();
}

QString TFormMedula2G::OnEk() const
{
  return On(SatirRef()) + QStringLiteral("  ") + SatirMetni("MEDULA_TAKIP_NO") + QStringLiteral("  ");
}

void TFormMedula2G::Baglan(Soap::TSoapClient& Client)
{
  Client.UserName = CurrentParam.Medula_UserName;
  Client.Password = CurrentParam.Medula_Password;
}

void TFormMedula2G::AlinanHizmetAc(int HstKabulRef)
{
  for (TKorQuery* q : {&QAlinanHizmet, &QTanilar}) {
    q->Close();
    q->SetParam(QStringLiteral("HSTKABULREF"), HstKabulRef);
    q->Open();
  }
}

void TFormMedula2G::ProtokolGuncelle(int Ref, const QStringList& Alanlar, const QVariantList& Degerler)
{
  Dm()->KayitGuncelle2(Dm()->HstKabul, QStringLiteral("REF = ?"), {Ref}, Alanlar, Degerler);
}

// A line the institution refused: its sequence number, the error code as a number (1 when
// it is not one) and the message, on the line whose REF the reference number carries.
void TFormMedula2G::SatirHatasi(const QString& RefNo, const QString& IslemSiraNo, const QString& HataKodu, const QString& HataMesaji)
{
  const int ref = Sayi(RefNo, 0);
  if (ref <= 0)
    return;
  // A number that does not fit is told on the line's log row; the other refused lines go on.
  QString siraNo;
  try {
    siraNo = KorSigmali(kSiraNoAdi, IslemSiraNo, 20);
  } catch (const EKorError& e) {
    LogYaz(On(ref) + QStringLiteral("  ") + KorUserMessage(e));
    return;
  }
  Dm()->KayitGuncelle2(Dm()->Alinan_Hizmet, QStringLiteral("REF = ?"), {ref},
                       {QStringLiteral("MEDULA_ISLEM_SIRA"), QStringLiteral("MEDULA_DURUM"), QStringLiteral("MEDULA_MESAJ")},
                       {siraNo, Sayi(HataKodu, 1), HataMesaji.left(200)});
}

// ---- transfer -------------------------------------------------------------------------

std::unique_ptr<OdemeBilgisiIslemleri1::OdemeSorguGirisDVO> TFormMedula2G::OdemeIstegi()
{
  using namespace OdemeBilgisiIslemleri1;
  auto g = std::make_unique<OdemeSorguGirisDVO>();
  TKorDataSet& k = QueryG;
  const QString brans = k.FieldByName(QStringLiteral("MEDULA_BRANS_KODU")).AsString();
  g->setTakipNo(k.FieldByName(QStringLiteral("MEDULA_TAKIP_NO")).AsString());
  g->setSaglikTesisKodu(CurrentParam.Medula_Tesis_Kodu);
  g->setBransKodu(brans);
  g->setTedaviTuru(k.FieldByName(QStringLiteral("MEDULA_TEDAVI_TURU")).AsInteger() == 1 ? QStringLiteral("A") : QStringLiteral("Y"));
  g->setSorguTuru(k.FieldByName(QStringLiteral("MEDULA_SORGU_TURU")).AsString());
  g->setProtokolNo(On(k.FieldByName(QStringLiteral("REF")).AsInteger()));
  g->setHastaCikisTarihi(Gun(k.FieldByName(QStringLiteral("KAPATMA_TRH")).AsDate()));
  g->setTaburcuKodu(k.FieldByName(QStringLiteral("KAPATMA_TABURCU_KODU")).AsString());
  QStringList aciklama;
  for (const char* f : {"SIKAYET", "HIKAYE", "OZGECMIS", "FIZIK_MUAYENE", "TEDAVI", "ONERILER"})
    aciklama << k.FieldByName(QLatin1String(f)).AsString();
  g->setAciklama(aciklama.join(QLatin1Char(' ')));
  g->setIstisnaiDurum(k.FieldByName(QStringLiteral("MEDULA_ISTISNAI")).AsString());

  for (QTanilar.First(); !QTanilar.Eof(); QTanilar.Next()) {
    auto t = std::make_unique<TaniBilgisiDVO>();
    t->setHizmetSunucuRefNo(On(QTanilar.FieldByName(QStringLiteral("REF")).AsInteger()));
    t->setBirincilTani(QTanilar.FieldByName(QStringLiteral("BIRINCIL")).AsInteger() == 1 ? QStringLiteral("E") : QStringLiteral("H"));
    t->setTaniKodu(QTanilar.FieldByName(QStringLiteral("KOD")).AsString());
    t->setTaniTipi(QTanilar.FieldByName(QStringLiteral("TIP")).AsString());
    g->addTanilar(std::move(t));
  }

  TKorDataSet& h = QAlinanHizmet;
  for (h.First(); !h.Eof(); h.Next()) {
    auto s = [&h](const char* f) { return h.FieldByName(QLatin1String(f)).AsString(); };
    const int sinif = h.FieldByName(QStringLiteral("HIZMET_SINIF")).AsInteger();
    const QString kod = Kodu(s("HIZMET_KODU"));
    const bool dokuzYuzDoksanDokuz = kod.startsWith(QLatin1String("999"));
    const QString refNo = On(h.FieldByName(QStringLiteral("REF")).AsInteger());
    const QString tarih = Gun(h.FieldByName(QStringLiteral("TRH")).AsDate());
    const QString sicil = s("PERSONEL_SICIL");
    const QString islemDurum = s("MEDULA_ISLEMDURUM");
    const int adet = int(std::lround(h.FieldByName(QStringLiteral("MIKTAR")).AsFloat()));
    const bool tanimli = !h.FieldByName(QStringLiteral("ILAC_TANIM_REF")).IsNull();
    switch (sinif) {
    case 0:
      if (!dokuzYuzDoksanDokuz) {
        // Several examination lines: the entry carries the last one.
        auto m = std::make_unique<MuayeneBilgisiDVO>();
        m->setButKodu(kod);
        m->setDrTescilNo(sicil);
        m->setHizmetSunucuRefNo(refNo);
        m->setMuayeneTarihi(tarih);
        g->setMuayeneBilgisi(std::move(m));
      }
      break;
    case 8: {
      auto y = std::make_unique<HastaYatisBilgisiDVO>();
      y->setIslemDurum(islemDurum);
      y->setBransKodu(brans);
      y->setButKodu(kod);
      y->setDrTescilNo(sicil);
      y->setHizmetSunucuRefNo(refNo);
      y->setRefakatciGunSayisi(s("YATIS_REFAKATCI_GUN"));
      y->setYatisBaslangicTarihi(Gun(h.FieldByName(QStringLiteral("YATIS_BASLANGIC_TRH")).AsDate()));
      y->setYatisBitisTarihi(Gun(h.FieldByName(QStringLiteral("YATIS_BITIS_TRH")).AsDate()));
      g->addHastaYatisBilgileri(std::move(y));
      break;
    }
    case 9: {
      auto a = std::make_unique<AmeliyatveGirisimBilgisiDVO>();
      a->setEuroscore(QStringLiteral("0"));
      a->setIslemDurum(islemDurum);
      a->setAciklama(s("ACK"));
      a->setAcilDurum(h.FieldByName(QStringLiteral("AMELIYAT_ACIL")).AsInteger() == 1 ? QStringLiteral("E") : QStringLiteral("H"));
      a->setAdet(adet);
      a->setAyniFarkliKesi(s("AMELIYAT_AYNI_FARKLI_KESI"));
      a->setBransKodu(brans);
      a->setButKodu(kod);
      a->setDrTescilNo(sicil);
      a->setHizmetSunucuRefNo(refNo);
      a->setIslemTarihi(tarih);
      a->setSagSol(s("AMELIYAT_SAGSOL"));
      g->addAmeliyatveGirisimBilgileri(std::move(a));
      break;
    }
    case 1:
    case 2:
      if (!dokuzYuzDoksanDokuz) {
        auto fill = [&](auto& t, const char* bransKodu) {
          t->setIslemDurum(islemDurum);
          t->setAdet(adet);
          t->setBransKodu(QLatin1String(bransKodu));
          t->setButKodu(kod);
          t->setDrTescilNo(sicil);
          t->setHizmetSunucuRefNo(refNo);
          t->setIslemTarihi(tarih);
        };
        if (sinif == 2) {
          auto t = std::make_unique<TetkikveRadyolojiBilgisiDVO>();
          fill(t, "3300");
          g->addTetkikveRadyolojiBilgileri(std::move(t));
        } else {
          auto t = std::make_unique<TahlilBilgisiDVO>();
          fill(t, "3700");
          g->addTahlilBilgileri(std::move(t));
        }
      }
      break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 12:
    case 13:
    case 14:
      if (!dokuzYuzDoksanDokuz) {
        auto d = std::make_unique<DigerIslemBilgisiDVO>();
        d->setIslemDurum(islemDurum);
        d->setAcilDurum(QStringLiteral("H"));
        d->setAdet(adet);
        d->setBransKodu(brans);
        d->setButKodu(kod);
        d->setDrTescilNo(sicil);
        d->setHizmetSunucuRefNo(refNo);
        d->setIslemTarihi(tarih);
        g->addDigerIslemBilgileri(std::move(d));
      }
      break;
    case 10:
      // Only drugs with a definition are sent.
      if (tanimli) {
        auto i = std::make_unique<IlacBilgisiDVO>();
        i->setIslemDurum(islemDurum);
        i->setAciklama(s("HIZMET_ACK"));
        i->setBarkod(s("HIZMET_KOD"));
        i->setHizmetSunucuRefNo(refNo);
        i->setIlacTuru(s("ILAC_TURU"));
        i->setIslemTarihi(tarih);
        i->setTutar(h.FieldByName(QStringLiteral("TUTAR")).AsFloat());
        g->addIlacBilgileri(std::move(i));
      }
      break;
    case 11: {
      auto m = std::make_unique<MalzemeBilgisiDVO>();
      m->setIslemDurum(islemDurum);
      m->setHizmetSunucuRefNo(refNo);
      m->setIslemTarihi(tarih);
      // The line's definition is a TBL_ILAC_TANIM row (HIZMET_REF), so its code is the
      // line's own, as a drug's barcode is; TBL_HIZMET holds no row of it.
      m->setMalzemeKodu(Kodu(s("HIZMET_KOD")));
      m->setMalzemeTuru(QStringLiteral("1"));
      m->setAdet(adet);
      // A code-less material (definition of kind 3) goes with its text and unit price.
      if (tanimli && h.FieldByName(QStringLiteral("ILAC_TURU")).AsInteger() == 3) {
        m->setKodsuzMalzemeAdi(s("HIZMET_ACK"));
        m->setKodsuzMalzemeFiyati(h.FieldByName(QStringLiteral("FIYAT")).AsFloat());
      }
      g->addMalzemeBilgileri(std::move(m));
      break;
    }
    default:
      break;
    }
  }
  return g;
}

void TFormMedula2G::ProtokolAktar()
{
  const int ref = SatirRef();
  const QString onEk = OnEk();
  try {
    using namespace OdemeBilgisiIslemleri1;
    Baglan(*HTTPRIO3);
    auto svc = GetOdemeBilgisiIslemleri(false, CurrentParam.Medula2_Servis3, HTTPRIO3.get());
    const auto istek = OdemeIstegi();
    std::unique_ptr<OdemeSorguCevapDVO> c;
    for (int deneme = 1; !c; ++deneme) {
      try {
        c = svc->odemeBilgisiKaydet(*istek);
      } catch (const EKorError&) {
        if (deneme >= 3)
          throw;
      }
    }
    LogYaz(onEk + c->sonucMesaji());
    const QDateTime bugun(Dm()->ServerDate().date(), QTime(0, 0));
    if (c->sonucKodu() == QLatin1String("0000")) {
      MedulaAktarimYaz(*Dm(), TMedulaAdimi::Medula2Aktarildi, QStringLiteral("REF = ?"), {ref},
                       {QStringLiteral("MEDULA_AKTARIM_TRH"), QStringLiteral("MEDULA_ODEME_MESAJ")}, {bugun, c->sonucMesaji().left(200)});
      Dm()->KayitGuncelle2(Dm()->Alinan_Hizmet, QStringLiteral("HSTKABUL_REF = ?"), {ref}, {QStringLiteral("MEDULA_DURUM")}, {0});
      return;
    }
    MedulaAktarimYaz(*Dm(), TMedulaAdimi::Medula2AktarimReddedildi, QStringLiteral("REF = ?"), {ref},
                     {QStringLiteral("MEDULA_AKTARIM_TRH"), QStringLiteral("MEDULA_ODEME_DURUM"), QStringLiteral("MEDULA_ODEME_MESAJ")},
                     {bugun, 0, c->sonucMesaji().left(200)});
    for (int i = 0; i < c->hataliKayitlarCount(); ++i) {
      const OdemeSorguHataBilgisiDVO* e = c->hataliKayitlar(i);
      LogYaz(On(ref) + QStringLiteral("  ") + istek->takipNo() + QStringLiteral(" (") + e->hataKodu() + QStringLiteral(") ") +
             e->hataMesaji());
      SatirHatasi(e->hizmetSunucuRefNo(), e->islemSiraNo(), e->hataKodu(), e->hataMesaji());
    }
    throw EKorError(Medula::SonucHataMesaji(c->sonucKodu(), c->sonucMesaji()));
  } catch (const EKorError& e) {
    LogYaz(onEk + KorUserMessage(e));
  } catch (const std::exception& e) {
    LogYaz(onEk + KorUserMessage(e));
  }
}

void TFormMedula2G::LogBasligi(const QString& Baslik)
{
  for (const QString& t : {QString(), QString(), Baslik, QString()})
    LogYaz(t);
}

// A run over the list: from the first row, or the current one only; with "Sürekli Tekrar" the
// list is read again and, after the wait, the run starts over. The action's Tag is 1 while it
// runs. Its second press, Esc or a close stop it (the wait between runs too); unchecking the
// repeat, which the run reads, ends the repeating after the run at hand.
void TFormMedula2G::Calistir(QAction* Eylem, const QString& Islem, bool Tek, const std::function<void()>& Adim, bool SonraOku)
{
  if (YenidenBasildi())
    return;
  bool durdur = false;
  TTopluIslem toplu(this,
                    [this, &durdur] {
                      durdur = true;
                      EditSurekliTekrar->setChecked(false);
                    },
                    Eylem);
  toplu.Izin(EditSurekliTekrar);
  do {
    LogBasligi(QStringLiteral("***** %1 İŞLEMİ BAŞLANGICI *****").arg(Islem));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Eylem->setData(1);
    for (int satir = Tek ? std::max(QueryG.RecNo(), 0) : 0; !durdur && QueryG.Active() && satir < QueryG.RecordCount();
         ++satir) {
      QueryG.SetRecNo(satir);
      Adim();
      // Counted once done: a stop asked while it ran (its call's wait) tells it among those done.
      toplu.Ilerleme(satir + 1, QueryG.RecordCount());
      if (Tek)
        break;
      OlaylariIsle();
    }
    if (SonraOku)
      KapatAc(true);
    if (!EditSurekliTekrar->isChecked() && !durdur)
      Prompter().Info(QStringLiteral("İşlem sona erdi!"));
    LogYaz(QString());
    LogYaz(QStringLiteral("***** %1 İŞLEMİ SONU *****").arg(Islem));
    if (SonraOku)
      LogYaz(QString());
    Eylem->setData(0);
    QApplication::restoreOverrideCursor();
    for (QAction* a : {ActionAktar, ActionTekAktar, ActionOdemeKontrol, ActionFaturalandir, ActionIcmalYazdir})
      a->setEnabled(false);
    if (durdur || !EditSurekliTekrar->isChecked())
      break;
    ActionYenileExecute();
    toplu.Ilerleme(-1);
    // The wait between two runs, ended at once by a stop or the repeat unchecked.
    TFormOrj::Bekle(EditBeklemeSn->value() * 1000, [this, &durdur] { return durdur || !EditSurekliTekrar->isChecked(); });
  } while (!durdur && EditSurekliTekrar->isChecked());
}

void TFormMedula2G::ActionAktarExecute(QObject* Sender)
{
  Calistir(ActionAktar, QStringLiteral("AKTARMA"), Sender == ActionTekAktar, [this] {
    AlinanHizmetAc(CurrentRef());
    ProtokolAktar();
    QAlinanHizmet.Close();
    QTanilar.Close();
  }, false);
}

// ---- payment control -------------------------------------------------------------------

void TFormMedula2G::OdemeDurumKontrol()
{
  const int ref = SatirRef();
  const QString onEk = OnEk();
  // The admissions without a provision (record kind 5) have no number to ask about.
  if (SatirMetni("MEDULA_TAKIP_NO").trimmed().isEmpty()) {
    LogYaz(onEk + QStringLiteral("Takip numarası olmadığı için ödeme kontrolü yapılmadı."));
    return;
  }
  try {
    using namespace OdemeBilgisiIslemleri1;
    Baglan(*HTTPRIO4);
    auto svc = OdemeDurumKontrolIslemleri1::GetOdemeDurumKontrolIslemleri(false, CurrentParam.Medula2_Servis4, HTTPRIO4.get());
    OdemeDurumKontrolIslemleri1::OdemeDurumKontrolGirisDVO g;
    g.setSaglikTesisKodu(CurrentParam.Medula_Tesis_Kodu);
    g.setTakipNo(SatirMetni("MEDULA_TAKIP_NO"));
    const std::unique_ptr<OdemeSorguCevapDVO> c = svc->odemeDurumunuKontrolEt(g);
    LogYaz(onEk + c->sonucMesaji());
    if (c->sonucKodu() != QLatin1String("0000")) {
      MedulaAktarimYaz(*Dm(), TMedulaAdimi::Medula2KontrolReddedildi, QStringLiteral("REF = ?"), {ref},
                       {QStringLiteral("MEDULA_ODEME_MESAJ")}, {c->sonucMesaji().left(200)});
      for (int i = 0; i < c->hataliKayitlarCount(); ++i) {
        const OdemeSorguHataBilgisiDVO* e = c->hataliKayitlar(i);
        LogYaz(On(ref) + QStringLiteral("  ") + g.takipNo() + QStringLiteral(" (") + e->hataKodu() + QStringLiteral(") ") +
               e->hataMesaji());
        SatirHatasi(e->hizmetSunucuRefNo(), e->islemSiraNo(), e->hataKodu(), e->hataMesaji());
        LogYaz(On(ref) + QStringLiteral("  HATALI KAYIT BUT:") + e->islemButKodu() + QStringLiteral("  MESAJ:") + e->hataMesaji());
      }
      throw EKorError(Medula::SonucHataMesaji(c->sonucKodu(), c->sonucMesaji()));
    }
    const int durum = Sayi(c->durum(), -1);
    TKorTransaction islem(*Dm());
    if (durum >= 1 && durum <= 5)
      for (int i = 0; i < c->islemBilgileriCount(); ++i) {
        const IslemFiyatBilgisiDVO* b = c->islemBilgileri(i);
        const int satir = Sayi(b->hizmetSunucuRefNo(), 0);
        // The amount MEDULA pays is the institution's whole share, through the line's rule.
        AlinanHizmetKurumPayiYaz(*Dm(), satir, b->tutar(),
                                 {QStringLiteral("MEDULA_ISLEM_SIRA"), QStringLiteral("MEDULA_DURUM"), QStringLiteral("MEDULA_MESAJ")},
                                 {KorSigmali(kSiraNoAdi, b->islemSiraNo(), 20), durum, QString()});
        LogYaz(On(satir) + QStringLiteral("  HATASIZ KAYIT BUT:") + b->islemButKodu() + QStringLiteral("  TUTAR:") + Tutar(b->tutar()));
      }
    if (durum < 0)
      throw EKorError(QStringLiteral("Ödeme durumu bir sayı değil: ") + c->durum());
    QStringList alanlar{QStringLiteral("MEDULA_ODEME_DURUM"), QStringLiteral("MEDULA_ODEME_MESAJ"), QStringLiteral("MEDULA_ODEME_TUTAR"),
                        QStringLiteral("MEDULA_FATURA_TESLIM_NO")};
    QVariantList degerler{durum, c->sonucMesaji().left(200), c->toplamTutar(), KorSigmali(kTeslimNoAdi, c->faturaTeslimNo(), 20)};
    if (QueryG.FieldByName(QStringLiteral("MEDULA_AKTARIM")).AsInteger() != 1 || QueryG.FieldByName(QStringLiteral("MEDULA_AKTARIM")).IsNull()) {
      alanlar << QStringLiteral("MEDULA_AKTARIM_TRH");
      degerler << QDateTime(Dm()->ServerDate().date(), QTime(0, 0));
      MedulaAktarimYaz(*Dm(), TMedulaAdimi::Medula2Aktarildi, QStringLiteral("REF = ?"), {ref}, alanlar, degerler);
    } else
      ProtokolGuncelle(ref, alanlar, degerler);
    islem.Commit();
  } catch (const EKorError& e) {
    LogYaz(onEk + KorUserMessage(e));
  } catch (const std::exception& e) {
    LogYaz(onEk + KorUserMessage(e));
  }
}

void TFormMedula2G::ActionOdemeKontrolExecute()
{
  Calistir(ActionOdemeKontrol, QStringLiteral("KONTROL"), false, [this] { OdemeDurumKontrol(); }, true);
}

// ---- invoicing -------------------------------------------------------------------------

namespace {
const TSeamChild<QDateEdit> kFaturaTrh{"TFormMedula2G", "TFormMedulaFatura", "EditFaturaTrh"};
const TSeamChild<QLineEdit> kFaturaIlkNo{"TFormMedula2G", "TFormMedulaFatura", "EditIlkFaturaNo"};
const TSeamChild<QComboBox> kFaturaYontem{"TFormMedula2G", "TFormMedulaFatura", "EditYontem"};

// A number asked for and left empty is told, and nothing is sent.
bool NumaraYok(const QString& Baslik, const QString& Numara)
{
  if (!Numara.trimmed().isEmpty())
    return false;
  Prompter().Error(QStringLiteral("\"%1\" alanına numarayı yazın.").arg(Baslik));
  return true;
}
}  // namespace

void TFormMedula2G::ActionFaturalandirExecute()
{
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormMedulaFatura"), this));
  auto* d = qobject_cast<QDialog*>(w.get());
  if (!d) {
    Prompter().Warning(QStringLiteral("Bu ekran henüz hazır değil"));
    return;
  }
  auto* trh = kFaturaTrh.Find(d);
  auto* no = kFaturaIlkNo.Find(d);
  auto* yontem = kFaturaYontem.Find(d);
  for (QWidget* e : std::initializer_list<QWidget*>{trh, no, yontem})
    if (e)
      e->setEnabled(true);
  if (d->exec() != QDialog::Accepted || !trh || !no || !yontem)
    return;
  if (yontem->currentData().toInt() == 1) {
    Prompter().Info(QStringLiteral("Tek faturalandırma hazır değil"));
    return;
  }
  const QDate tarih = trh->date();
  const QString faturaNo = no->text();
  w.reset();
  // Every invoiced admission keeps the number as it was sent: a missing one is refused before
  // anything goes out (one longer than its column the dialog itself refuses).
  if (faturaNo.trimmed().isEmpty()) {
    Prompter().Error(QStringLiteral("\"İlk Fatura No\" alanına faturanın numarasını yazın."));
    return;
  }
  IcmalFaturalandir(tarih, faturaNo);
}

void TFormMedula2G::IcmalFaturalandir(QDate FaturaTrh, const QString& FaturaNo)
{
  using namespace FaturaBilgisiIslemleri1;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  LogBasligi(QStringLiteral("***** FATURALANDIRMA İŞLEMİ BAŞLANGICI *****"));
  try {
    Baglan(*HTTPRIO5);
    auto svc = GetFaturaBilgisiIslemleri(false, CurrentParam.Medula2_Servis5, HTTPRIO5.get());
    IcmalFaturaGirisDVO g;
    g.setSaglikTesisKodu(CurrentParam.Medula_Tesis_Kodu);
    g.setFaturaKurumKodu(QStringLiteral("1"));
    g.setFaturaNo(FaturaNo);
    g.setFaturaTarihi(Gun(FaturaTrh));
    const int n = QueryG.Active() ? QueryG.RecordCount() : 0;
    const int takipAlani = QueryG.FindField(QStringLiteral("MEDULA_TAKIP_NO"));
    for (int satir = 0; satir < n;) {
      QStringList numaralar;
      for (; satir < n && numaralar.size() < kIcmalTakipSayisi; ++satir)
        numaralar << QueryG.ValueAt(satir, takipAlani).toString();
      QueryG.SetRecNo(satir - 1);
      g.setTakipNumaralari(numaralar);
      const std::unique_ptr<IcmalFaturaCevapDVO> c = svc->icmalFaturaBilgisiKaydet(g);
      if (c->sonucKodu() != QLatin1String("0000")) {
        for (int i = 0; i < c->hataliKayitlarCount(); ++i) {
          const FaturaHataliKayitDVO* e = c->hataliKayitlar(i);
          LogYaz(kSifirRef + QStringLiteral("  ") + e->takipNo() + QStringLiteral(" (") + e->hataKodu() + QStringLiteral(") ") +
                 e->hataMesaji());
        }
        throw EKorError(Medula::SonucHataMesaji(c->sonucKodu(), c->sonucMesaji()));
      }
      TKorTransaction islem(*Dm());
      Dm()->KayitGuncelle2(Dm()->HstKabul, QStringLiteral("MEDULA_TAKIP_NO = ANY (?::text[])"), {TextArray(numaralar)},
                           {QStringLiteral("MEDULA_FATURA_TRH"), QStringLiteral("MEDULA_FATURA_NO"),
                            QStringLiteral("MEDULA_FATURA_TESLIM_NO"), QStringLiteral("MEDULA_ODEME_DURUM")},
                           {QDateTime(FaturaTrh, QTime(0, 0)), FaturaNo, KorSigmali(kTeslimNoAdi, c->faturaTeslimNo(), 20), 3});
      islem.Commit();
      LogYaz(kSifirRef + QStringLiteral("  ") + c->sonucMesaji() + QStringLiteral("  Toplam fatura tutarı: ") +
             Tutar(c->hesaplananTutar()));
    }
  } catch (const EKorError& e) {
    LogYaz(On(SatirRef()) + QStringLiteral("  ") + KorUserMessage(e));
  }
  for (const QString& s : {QString(), QStringLiteral("***** FATURALANDIRMA İŞLEMİ SONU *****"), QString()})
    LogYaz(s);
  QApplication::restoreOverrideCursor();
}

void TFormMedula2G::ActionFaturaIptalExecute()
{
  using namespace FaturaBilgisiIslemleri1;
  QString teslimNo = SatirMetni("MEDULA_FATURA_TESLIM_NO");
  if (!Prompter().InputText(QStringLiteral("Fatura Teslim No İptal Etme"), QStringLiteral("Fatura Teslim No"), teslimNo))
    return;
  teslimNo = teslimNo.trimmed();
  // An empty number would set back every admission stored without one.
  if (NumaraYok(QStringLiteral("Fatura Teslim No"), teslimNo))
    return;
  LogBasligi(QStringLiteral("***** FATURA İPTAL İŞLEMİ BAŞLANGICI *****"));
  try {
    Baglan(*HTTPRIO5);
    auto svc = GetFaturaBilgisiIslemleri(false, CurrentParam.Medula2_Servis5, HTTPRIO5.get());
    FaturaIptalGirisDVO g;
    g.setFaturaTeslimNo({teslimNo});
    g.setSaglikTesisKodu(CurrentParam.Medula_Tesis_Kodu);
    const std::unique_ptr<FaturaIptalCevapDVO> c = svc->faturaBilgisiSil(g);
    if (c->sonucKodu() != QLatin1String("0000")) {
      for (int i = 0; i < c->hataliKayitlarCount(); ++i) {
        const FaturaIptalHataliKayitDVO* e = c->hataliKayitlar(i);
        LogYaz(QStringLiteral("HATALI KAYIT: Teslim No=") + e->faturaTeslimNo() + QStringLiteral(", Hata Kodu=") + e->hataKodu() +
               QStringLiteral(", Hata=") + e->hataMesaji());
      }
      throw EKorError(QStringLiteral("MEDULA HATA: ") + c->sonucMesaji());
    }
    LogYaz(QStringLiteral("FATURA İPTAL İŞLEMİ BAŞARILI.") + c->sonucMesaji());
    Dm()->KayitGuncelle2(Dm()->HstKabul, QStringLiteral("MEDULA_FATURA_TESLIM_NO = ?"), {teslimNo},
                         {QStringLiteral("MEDULA_ODEME_DURUM"), QStringLiteral("MEDULA_FATURA_TRH"), QStringLiteral("MEDULA_FATURA_NO"),
                          QStringLiteral("MEDULA_FATURA_TESLIM_NO")},
                         {1, QVariant(QMetaType(QMetaType::QDateTime)), QVariant(QMetaType(QMetaType::QString)),
                          QVariant(QMetaType(QMetaType::QString))});
  } catch (const EKorError& e) {
    LogYaz(kSifirRef + QStringLiteral("  ") + KorUserMessage(e));
  }
  LogYaz(QString());
  LogYaz(QStringLiteral("***** FATURA İPTAL İŞLEMİ SONU *****"));
}

void TFormMedula2G::FaturaDokumu(const FaturaBilgisiIslemleri1::FaturaOkuCevapDVO& c)
{
  static const TDokumSatiri bas[] = {{"Kurum Kodu    :", "faturaKurumKodu"},
                                     {"Seri No       :", "faturaSeriNo"},
                                     {"Tarih         :", "faturaTarihi"},
                                     {"Teslim No     :", "faturaTeslimNo"}};
  for (const TDokumSatiri& s : bas)
    LogYaz(QString::fromUtf8(s.Etiket) + Metin(c, s.Alan));
  LogYaz(QStringLiteral("Tutarı        :") + Tutar(c.faturaTutari()));
  LogYaz(QStringLiteral("TAKİPLER      :"));
  const QStringList takipler = c.takipler();
  for (int i = 0; i < takipler.size(); ++i)
    LogYaz(QStringLiteral("    %1: ").arg(i + 1) + takipler.at(i));
  static const TDokumSatiri son[] = {
      {"Takip Sayısı  :", "takipSayisi"}, {"Sonuç Kodu    :", "sonucKodu"}, {"Sonuc Mesajı  :", "sonucMesaji"}};
  for (const TDokumSatiri& s : son)
    LogYaz(QString::fromUtf8(s.Etiket) + Metin(c, s.Alan));
}

void TFormMedula2G::ActionFaturaOkuExecute()
{
  using namespace FaturaBilgisiIslemleri1;
  QString teslimNo = SatirMetni("MEDULA_FATURA_TESLIM_NO");
  if (!Prompter().InputText(QStringLiteral("Fatura Bilgileri Okuma"), QStringLiteral("Fatura Teslim No"), teslimNo))
    return;
  if (NumaraYok(QStringLiteral("Fatura Teslim No"), teslimNo))
    return;
  LogBasligi(QStringLiteral("***** FATURA OKUMA İŞLEMİ BAŞLANGICI *****"));
  try {
    Baglan(*HTTPRIO5);
    auto svc = GetFaturaBilgisiIslemleri(false, CurrentParam.Medula2_Servis5, HTTPRIO5.get());
    FaturaOkuGirisDVO g;
    g.setFaturaTeslimNo(teslimNo.trimmed());
    g.setSaglikTesisKodu(CurrentParam.Medula_Tesis_Kodu);
    const std::unique_ptr<FaturaOkuCevapDVO> c = svc->faturaBilgisiOku(g);
    const bool basarili = c->sonucKodu() == QLatin1String("0000");
    if (basarili)
      LogYaz(QStringLiteral("FATURA OKUMA İŞLEMİ BAŞARILI.") + c->sonucMesaji());
    FaturaDokumu(*c);
    if (!basarili)
      throw EKorError(QStringLiteral("MEDULA HATA: ") + c->sonucMesaji());
  } catch (const EKorError& e) {
    LogYaz(kSifirRef + QStringLiteral("  ") + KorUserMessage(e));
  }
  LogYaz(QString());
  LogYaz(QStringLiteral("***** FATURA OKUMA İŞLEMİ SONU *****"));
}

// ---- payment read ----------------------------------------------------------------------

void TFormMedula2G::OdemeDokumu(const OdemeBilgisiIslemleri1::OdemeSorguOkuCevapDVO& c)
{
  static const TDokumSatiri bas[] = {
      {"Takip No    : ", "takipNo"},       {"Tesis Kodu  : ", "saglikTesisKodu"}, {"Branş Kodu  : ", "bransKodu"},
      {"Tedavi Türü : ", "tedaviTuru"},    {"Sorgu Türü  : ", "sorguTuru"},       {"Durum Kodu  : ", "durumKodu"},
      {"Protokol No : ", "protokolNo"},    {"Çıkış Tarihi: ", "hastaCikisTarihi"}, {"Taburcu Kodu: ", "taburcuKodu"},
      {"İstisnai Dur: ", "istisnaiDurum"}, {"Toplam Tutar: ", "toplamTutar"},     {"Açıklama    : ", "hizmetAciklama"}};
  static const TDokumSatiri hasta[] = {{"    TC Kimlik : ", "tcKimlikNo"}, {"    Adı       : ", "ad"},
                                       {"    Soyadı    : ", "soyad"},      {"    D.Tarihi  : ", "dogumTarihi"},
                                       {"    Cinsiyet  : ", "cinsiyet"},   {"    Sos.Güv.No: ", "sosyalGuvenlikNo"},
                                       {"    Karne No  : ", "karneNo"},    {"    Yak.Kodu  : ", "yakinlikKodu"}};
  static const TDokumSatiri sonuc[] = {
      {"Sonuç Kodu  : ", "sonucKodu"}, {"Sonuç Mesajı: ", "sonucMesaji"}, {"Fat. Tes. No: ", "faturaTeslimNo"}};
  static const TDokumSatiri muayene[] = {{"    Muayene Trh.: ", "muayeneTarihi"},
                                         {"    Bütçe Kodu  : ", "butKodu"},
                                         {"    Dr.Tescil No: ", "drTescilNo"},
                                         {"    Sunucu Ref  : ", "hizmetSunucuRefNo"}};
  static const TDokumSatiri tani[] = {{"    Sunucu Ref  : ", "hizmetSunucuRefNo"},
                                      {"    Tanı Kodu   : ", "taniKodu"},
                                      {"    Birincil    : ", "birincilTani"},
                                      {"    Tanı Tipi   : ", "taniTipi"}};
  static const TDokumSatiri kons[] = {{"    Sunucu Ref  : ", "hizmetSunucuRefNo"}, {"    İşlem Tarihi: ", "islemTarihi"},
                                      {"    Büt.Kodu    : ", "butKodu"},          {"    Branş Kodu  : ", "bransKodu"},
                                      {"    Dr. tescil  : ", "drTescilNo"},       {"    İşlem Durum : ", "islemDurum"}};
  static const TDokumSatiri yatis[] = {{"    Sunucu Ref  : ", "hizmetSunucuRefNo"}, {"    Büt.Kodu    : ", "butKodu"},
                                       {"    Branş Kodu  : ", "bransKodu"},         {"    Dr. Tescil  : ", "drTescilNo"},
                                       {"    Yatış Baş.  : ", "yatisBaslangicTarihi"}, {"    Yatış Bit.  : ", "yatisBitisTarihi"},
                                       {"    Refakat Gün : ", "refakatciGunSayisi"}, {"    İşlem Durum : ", "islemDurum"}};
  static const TDokumSatiri dis[] = {{"    Sunucu Ref  : ", "hizmetSunucuRefNo"}, {"    İşlem Tarihi: ", "islemTarihi"},
                                     {"    Büt.Kodu    : ", "butKodu"},          {"    İşlem Durum : ", "islemDurum"},
                                     {"    Sağ Alt Çene: ", "sagAltCene"},       {"    Sağ Üst Çene: ", "sagUstCene"},
                                     {"    Sol Alt Çene: ", "solAltCene"},       {"    Sol Üst Çene: ", "solUstCene"}};
  static const TDokumSatiri ameliyat[] = {
      {"    Büt.Kodu    : ", "butKodu"},      {"    Adet        : ", "adet"},          {"    İşlem Tarihi: ", "islemTarihi"},
      {"    Dr. tescil  : ", "drTescilNo"},   {"    Branş Kodu  : ", "bransKodu"},     {"    Aynı/Farklı : ", "ayniFarkliKesi"},
      {"    Sağ/Sol     : ", "sagSol"},       {"    Acil Durum  : ", "acilDurum"},     {"    Açıklama    : ", "aciklama"},
      {"    Sunucu Ref  : ", "hizmetSunucuRefNo"}, {"    İşlem Durum : ", "islemDurum"}, {"    Euroscore   : ", "euroscore"}};
  static const TDokumSatiri malzeme[] = {{"    Sunucu Ref  : ", "hizmetSunucuRefNo"}, {"    İşlem Tarihi: ", "islemTarihi"},
                                         {"    Malzeme Kodu: ", "malzemeKodu"},       {"    Malzeme Adı : ", "kodsuzMalzemeAdi"},
                                         {"    Malzeme Türü: ", "malzemeTuru"},       {"    İşlem Durum : ", "islemDurum"}};
  static const TDokumSatiri rapor[] = {
      {"    Sunucu Ref  : ", "hizmetSunucuRefNo"}, {"    Rapor No    : ", "raporNo"}, {"    Veriliş Trh.: ", "raporVerilisTarihi"}};

  auto satirlar = [this](const Soap::TRemotable& r, const TDokumSatiri* b, const TDokumSatiri* e) {
    for (; b != e; ++b)
      LogYaz(QString::fromUtf8(b->Etiket) + Metin(r, b->Alan));
  };
  // A list of the answer: its heading, then each entry's lines and an empty line.
  auto liste = [&](const char* baslik, const char* alan, const TDokumSatiri* b, const TDokumSatiri* e) {
    LogYaz(QString::fromUtf8(baslik));
    if (const Soap::TSoapValue* v = Deger(c, alan))
      for (const auto& item : v->records)
        if (item) {
          satirlar(*item, b, e);
          LogYaz(QString());
        }
  };
  satirlar(c, std::begin(bas), std::end(bas));
  LogYaz(QStringLiteral("HASTA BİLGİLERİ: "));
  if (c.hastaBilgileri())
    satirlar(*c.hastaBilgileri(), std::begin(hasta), std::end(hasta));
  satirlar(c, std::begin(sonuc), std::end(sonuc));
  LogYaz(QStringLiteral("MUAYENE BİLGİSİ: "));
  if (c.muayeneBilgisi())
    satirlar(*c.muayeneBilgisi(), std::begin(muayene), std::end(muayene));
  liste("TANILAR ************: ", "tanilar", std::begin(tani), std::end(tani));
  liste("KONSULTASYON BİLGİLERİ ************: ", "konsultasyonBilgileri", std::begin(kons), std::end(kons));
  liste("YATIŞ BİLGİLERİ ************: ", "hastaYatisBilgileri", std::begin(yatis), std::end(yatis));
  liste("DİŞ BİLGİLERİ ************: ", "disBilgileri", std::begin(dis), std::end(dis));
  liste("AMELİYAT BİLGİLERİ ************: ", "paketAmeliyatBilgileri", std::begin(ameliyat), std::end(ameliyat));
  liste("RADYOLOJİ BİLGİLERİ ************: ", "radyolojiGoruntuBilgileri", std::begin(kons), std::end(kons));
  liste("TAHLİL BİLGİLERİ ************: ", "tahlilBilgileri", std::begin(kons), std::end(kons));
  liste("DİĞER İŞLEM BİLGİLERİ ************: ", "digerIslemBilgileri", std::begin(kons), std::end(kons));
  liste("MALZEME BİLGİLERİ ************: ", "malzemeBilgileri", std::begin(malzeme), std::end(malzeme));
  liste("RAPOR BİLGİLERİ ************: ", "raporBilgileri", std::begin(rapor), std::end(rapor));
}

void TFormMedula2G::ActionOdemeOkuExecute()
{
  using namespace OdemeBilgisiIslemleri1;
  QString takipNo = SatirMetni("MEDULA_TAKIP_NO");
  if (!Prompter().InputText(QStringLiteral("Ödeme Bilgisi Görüntüleme"), QStringLiteral("Takip No"), takipNo))
    return;
  takipNo = takipNo.trimmed();
  if (NumaraYok(QStringLiteral("Takip No"), takipNo))
    return;
  // A list never opened has no row: the line then begins with ten zeros.
  const QString onEk = On(SatirRef()) + QStringLiteral("  ") + takipNo + QStringLiteral("  ");
  try {
    Baglan(*HTTPRIO3);
    auto svc = GetOdemeBilgisiIslemleri(false, CurrentParam.Medula2_Servis3, HTTPRIO3.get());
    OdemeSorguOkuGirisDVO g;
    g.setSaglikTesisKodu(CurrentParam.Medula_Tesis_Kodu);
    g.setTakipNo(takipNo);
    const std::unique_ptr<OdemeSorguOkuCevapDVO> c = svc->odemeBilgisiOku(g);
    LogYaz(onEk + c->sonucMesaji());
    OdemeDokumu(*c);
    if (c->sonucKodu() != QLatin1String("0000"))
      throw EKorError(Medula::SonucHataMesaji(c->sonucKodu(), c->sonucMesaji()));
  } catch (const EKorError& e) {
    LogYaz(onEk + KorUserMessage(e));
  }
}

namespace {

// The built-in "İcmal Raporu": the centre's title, a page per delivery number headed by the
// branch, a row per admission with its service lines under it, the page footer.
TKorReportDesign IcmalTasarimi()
{
  using K = TKorBandKind;
  TKorReportDesign d;
  d.Name = QStringLiteral("İcmal Raporu");
  TKorReportPage p;
  const double w = p.PrintableWidth();
  auto memo = [](const QString& ad, const QString& metin, double sol, double en, bool kalin = false, double yukseklik = 18.9) {
    TKorReportObject o = KorMemo(ad, metin, sol, en, yukseklik);
    o.Font.Bold = kalin;
    o.WordWrap = false;
    return o;
  };
  TKorReportObject unvan = memo(QStringLiteral("MemoUnvan"), QStringLiteral("[Kurum.\"UNVAN\"]"), 0, w, true, 22);
  unvan.HAlign = TKorHAlign::Center;
  unvan.Font.Size = 12;
  TKorReportObject baslik = memo(QStringLiteral("MemoBaslik"), QStringLiteral("İCMAL LİSTESİ"), 0, w, true);
  baslik.HAlign = TKorHAlign::Center;
  baslik.Top = 24;
  p.Bands.push_back(KorBand(K::PageHeader, QStringLiteral("PageHeader1"), 48, {unvan, baslik}));

  TKorReportBand grup = KorBand(K::GroupHeader, QStringLiteral("GroupTeslimNo"), 46,
                                {memo(QStringLiteral("MemoTeslim"), QStringLiteral("Teslim No: [Protokol.\"MEDULA_FATURA_TESLIM_NO\"]"), 0, w / 2, true),
                                 memo(QStringLiteral("MemoBrans"),
                                      QStringLiteral("Branş: [Protokol.\"MEDULA_BRANS_KODU\"] [Protokol.\"BOLUM_ADI\"]"), w / 2, w / 2, true)});
  grup.Condition = QStringLiteral("Protokol.\"MEDULA_FATURA_TESLIM_NO\"");
  grup.StartNewPage = true;
  const std::pair<const char*, double> basliklar[] = {{"Sıra", 40}, {"Hasta Adı", 260}, {"Protokol No", 110}, {"Takip No", 110}, {"Tarih", 90}};
  double x = 0;
  for (const auto& [b, en] : basliklar) {
    TKorReportObject o = memo(QStringLiteral("Baslik%1").arg(int(x)), QString::fromUtf8(b), x, en, true);
    o.Top = 24;
    o.Frame = FrameBottom;
    grup.Objects.push_back(o);
    x += en;
  }
  p.Bands.push_back(grup);

  TKorReportObject tarih = memo(QStringLiteral("MemoTarih"), QStringLiteral("[Protokol.\"TRH\"]"), 520, 90);
  tarih.DisplayFormat = QStringLiteral("d:dd.mm.yyyy");
  TKorReportBand satir = KorBand(K::MasterData, QStringLiteral("MasterProtokol"), 19,
                                 {memo(QStringLiteral("MemoSira"), QStringLiteral("[Line]"), 0, 40),
                                  memo(QStringLiteral("MemoHasta"), QStringLiteral("[Protokol.\"KIMLIK_ADSOY\"]"), 40, 260),
                                  memo(QStringLiteral("MemoProtokol"), QStringLiteral("[Protokol.\"REF\"]"), 300, 110),
                                  memo(QStringLiteral("MemoTakip"), QStringLiteral("[Protokol.\"MEDULA_TAKIP_NO\"]"), 410, 110), tarih});
  satir.DataSet = QStringLiteral("Protokol");
  p.Bands.push_back(satir);
  TKorReportBand hizmet = KorBand(K::DetailData, QStringLiteral("DetailHizmet"), 17,
                                  {memo(QStringLiteral("MemoKod"), QStringLiteral("[AlinanHizmet.\"HIZMET_KODU\"]"), 60, 100),
                                   memo(QStringLiteral("MemoAck"), QStringLiteral("[AlinanHizmet.\"HIZMET_ACK\"]"), 160, w - 160)});
  for (TKorReportObject& o : hizmet.Objects)
    o.Font.Size = 9;
  hizmet.DataSet = QStringLiteral("AlinanHizmet");
  p.Bands.push_back(hizmet);
  TKorReportObject alt = memo(QStringLiteral("MemoAlt"), QStringLiteral("Tarih: [Date] [Time]  Sayfa: [TotalPages] sayfanın [Page]. sayfası"),
                              0, w);
  alt.HAlign = TKorHAlign::Right;
  alt.Font.Size = 8;
  p.Bands.push_back(KorBand(K::PageFooter, QStringLiteral("PageFooter1"), 20, {alt}));
  d.Pages.push_back(p);
  return d;
}

}  // namespace

TKorReport* TFormMedula2G::IcmalRaporuHazirla()
{
  if (!QueryG.Active() || QueryG.IsEmpty()) {
    Prompter().Warning(QStringLiteral("Yazdırılacak kayıt yok."));
    return nullptr;
  }
  // The listed admissions in delivery-number order (the groups need their rows together),
  // and one reading of all their lines.
  const int teslim = QueryG.FindField(QStringLiteral("MEDULA_FATURA_TESLIM_NO"));
  const int refAlani = QueryG.FindField(QStringLiteral("REF"));
  m_icmalSira.clear();
  QStringList refler;
  for (int i = 0; i < QueryG.RecordCount(); ++i) {
    m_icmalSira.push_back(i);
    refler << QString::number(QueryG.ValueAt(i, refAlani).toInt());
  }
  std::stable_sort(m_icmalSira.begin(), m_icmalSira.end(), [&](int a, int b) {
    return QueryG.ValueAt(a, teslim).toString() < QueryG.ValueAt(b, teslim).toString();
  });
  m_icmalSatirlar.Close();
  m_icmalSatirlar.Connection = &Dm()->AppConnection;
  m_icmalSatirlar.SQL = QStringLiteral(
      "select A.HSTKABUL_REF, A.REF, H.KOD as HIZMET_KODU, A.HIZMET_ACK from TBL_ALINAN_HIZMET A"
      " left outer join TBL_HIZMET H on H.REF = A.HIZMET_REF"
      " where A.HSTKABUL_REF = ANY (cast(:REFLER as integer[])) order by A.HSTKABUL_REF, A.REF");
  m_icmalSatirlar.SetParam(QStringLiteral("REFLER"), QLatin1Char('{') + refler.join(QLatin1Char(',')) + QLatin1Char('}'));
  m_icmalSatirlar.Open();
  m_kurumUnvan = Dm()->AppConnection.Scalar(QStringLiteral("select UNVAN from TBL_PARAM order by REF limit 1")).toString();

  m_icmal = std::make_unique<TKorReport>();
  m_icmal->Name = QStringLiteral("frxIcmal");
  m_icmal->Design = IcmalTasarimi();
  auto alanDegeri = [](TKorDataSet& ds, int row, const QString& f, QVariant& v) {
    const int c = ds.FindField(f);
    if (c < 0 || row < 0 || row >= ds.RecordCount())
      return false;
    v = ds.ValueAt(row, c);
    return true;
  };
  m_icmalProtokol = std::make_unique<TKorReportUserDataSet>(QStringLiteral("Protokol"));
  m_icmalProtokol->OnFirst = [this] { m_icmalSatir = 0; };
  m_icmalProtokol->OnNext = [this] { ++m_icmalSatir; };
  m_icmalProtokol->OnCheckEOF = [this] { return m_icmalSatir >= int(m_icmalSira.size()); };
  m_icmalProtokol->OnGetValue = [this, alanDegeri](const QString& f, QVariant& v) {
    return m_icmalSatir < int(m_icmalSira.size()) && alanDegeri(QueryG, m_icmalSira[size_t(m_icmalSatir)], f, v);
  };
  // The lines of the admission the master row stands on.
  m_icmalHizmet = std::make_unique<TKorReportUserDataSet>(QStringLiteral("AlinanHizmet"));
  m_icmalHizmet->OnFirst = [this, refAlani] {
    m_icmalHizmetSira.clear();
    m_icmalHizmetSatir = 0;
    if (m_icmalSatir >= int(m_icmalSira.size()))
      return;
    const int ref = QueryG.ValueAt(m_icmalSira[size_t(m_icmalSatir)], refAlani).toInt();
    const int c = m_icmalSatirlar.FindField(QStringLiteral("HSTKABUL_REF"));
    for (int i = 0; i < m_icmalSatirlar.RecordCount(); ++i)
      if (m_icmalSatirlar.ValueAt(i, c).toInt() == ref)
        m_icmalHizmetSira.push_back(i);
  };
  m_icmalHizmet->OnNext = [this] { ++m_icmalHizmetSatir; };
  m_icmalHizmet->OnCheckEOF = [this] { return m_icmalHizmetSatir >= int(m_icmalHizmetSira.size()); };
  m_icmalHizmet->OnGetValue = [this, alanDegeri](const QString& f, QVariant& v) {
    return m_icmalHizmetSatir < int(m_icmalHizmetSira.size()) &&
           alanDegeri(m_icmalSatirlar, m_icmalHizmetSira[size_t(m_icmalHizmetSatir)], f, v);
  };
  m_icmalKurum = std::make_unique<TKorReportUserDataSet>(QStringLiteral("Kurum"));
  m_icmalKurum->OnGetValue = [this](const QString& f, QVariant& v) {
    if (f.compare(QLatin1String("UNVAN"), Qt::CaseInsensitive) != 0)
      return false;
    v = m_kurumUnvan;
    return true;
  };
  for (TKorReportDataSet* ds : std::initializer_list<TKorReportDataSet*>{m_icmalProtokol.get(), m_icmalHizmet.get(), m_icmalKurum.get()})
    m_icmal->AddDataSet(ds);
  if (!m_icmal->PrepareReport()) {
    Prompter().Error(m_icmal->ErrorText());
    return nullptr;
  }
  return m_icmal.get();
}

void TFormMedula2G::ActionIcmalYazdirExecute()
{
  if (TKorReport* r = IcmalRaporuHazirla())
    ShowReportPreview(*r, this);
}
