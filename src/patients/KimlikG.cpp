#include "KimlikG.h"

#include "Pickers.h"
#include "DM.h"
#include "HstKabulG.h"
#include "AnaMenuF.h"
#include "CurrentParam.h"
#include "KimlikF.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorReport.h"
#include "ReportButtonMenu.h"
#include "KorText.h"
#include "KorWorkstation.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "SeansF.h"
#include "SeansG.h"
#include "TanimOrtak.h"
#include "ZiyaretOrtak.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QComboBox>
#include <QSplitter>
#include <QStatusBar>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormKimlikG)
TIBROVA_REGISTER_PICKER(KimlikSec, TFormKimlikG,
                        [](QVariant& v, int mode, const QString&) { return TFormKimlikG::KimlikSec(v, mode == 1); })

namespace {

const QString kListeSql = QStringLiteral(
    "select TBL_KIMLIK.*, TBL_MESLEK.ACK as MESLEK_ACK, TBL_SOSYAL_GUVENCE.ACK as SOS_GUV_ACK,\n"
    "  TBL_KURUM_BRM.KOD as KURUM_BRM_KOD, TBL_KURUM_BRM.ACK as KURUM_BRM_ACK,\n"
    "  TBL_KURUM_ALT.KOD as KURUM_ALT_KOD, TBL_KURUM_ALT.ACK as KURUM_ALT_ACK\n"
    "from TBL_KIMLIK\n"
    "left outer join TBL_SOSYAL_GUVENCE on TBL_SOSYAL_GUVENCE.REF = TBL_KIMLIK.SOS_GUV_REF\n"
    "left outer join TBL_MESLEK on TBL_MESLEK.REF = TBL_KIMLIK.MESLEK_REF\n"
    "left outer join TBL_KURUM_BRM on TBL_KURUM_BRM.REF = TBL_KIMLIK.BIRIM_REF\n"
    "left outer join TBL_KURUM_ALT on TBL_KURUM_ALT.REF = TBL_KURUM_BRM.ALT_KURUM_REF");
const QString kKimlikGHazirDegil = QStringLiteral("Bu ekran henüz hazır değil");
const QString kKimlikR = QStringLiteral("TFormKimlikR");
const QString kTopluMesajF = QStringLiteral("TFormTopluMesajF");
// What the patient list hands the screens it opens by name.
const TSeamProperty<int> kKimlikRDosyaNo{"TFormKimlikG", "TFormKimlikR", "DosyaNo"};
const TSeamChild<QComboBox> kKimlikRRaporTur{"TFormKimlikG", "TFormKimlikR", "EditRaporTur"};
const TSeamMethod<void(QObject*)> kKimlikRGoster{"TFormKimlikG", "TFormKimlikR", "ActionGosterExecute"};
const TSeamReport kKimlikRKart{"TFormKimlikG", "TFormKimlikR", "frxReportKimlikKart"};
const TSeamProperty<int> kRaporGKimlikRef{"TFormKimlikG", "TFormRaporG", "KimlikRef"};
const TSeamMethod<void(QObject*)> kMesajKaynakGorunum{"TFormKimlikG", "TFormTopluMesajF", "KaynakGorunum"};
const TSeamMethod<void()> kMesajAlanYukle{"TFormKimlikG", "TFormTopluMesajF", "AlanYukle"};
const TSeamChild<QComboBox> kMesajTelefonAlani{"TFormKimlikG", "TFormTopluMesajF", "EditTelefonAlani"};
const TSeamChild<QPlainTextEdit> kMesajMetni{"TFormKimlikG", "TFormTopluMesajF", "cxMemoMesaj"};
const QString kRaporG = QStringLiteral("TFormRaporG");
constexpr int kKartRaporu = 408;  // the registry report's patient card
constexpr int kDuraklama = 400;   // ms after the last key before the tick searches

// The name columns as the patient list's name indexes hold them: upper() in the "C" collation,
// so that I and İ stay apart as typed and a prefix reads a range of the index. The creation
// script's TBL_KIMLIK_IDX10 and TBL_KIMLIK_IDX11 are built on exactly this text.
QString Ust(const QString& column)
{
  return QStringLiteral("(upper(%1)) COLLATE \"C\"").arg(column);
}

// A starts-with alternative on a column without a name index of its own: the folded form
// (the one its index holds) picks the rows; when the text has an I or İ, upper() of both sides
// keeps them apart as the user typed them. That test is wrapped so that the planner keeps the
// folded form's row estimate.
QString Baslar(const QString& column, const QString& p, bool tam)
{
  QString c = SearchLikeCondition(column, QStringLiteral(":A") + p);
  if (tam)
    c += QStringLiteral(" and coalesce(upper(") + column + QStringLiteral(") like :E") + p +
         QStringLiteral(" escape E'\\\\', false)");
  return c;
}

QString TamDesen(const QString& metin)
{
  QString s = metin;
  for (const QChar c : {QLatin1Char('\\'), QLatin1Char('%'), QLatin1Char('_')})
    s.replace(c, QLatin1Char('\\') + c);
  return AnsiUpperCaseTr(s) + QLatin1Char('%');
}

}  // namespace

struct TFormKimlikG::Impl : TKorDataSetObserver {
  TFormKimlikG* F;
  QTimer AltZamanlayici;
  explicit Impl(TFormKimlikG* f) : F(f)
  {
    AltZamanlayici.setSingleShot(true);
    AltZamanlayici.setInterval(AltListeBeklemesi);
    QObject::connect(&AltZamanlayici, &QTimer::timeout, f, [f] { f->AltListeleriAc(); });
  }
  void CursorMoved(TKorDataSet&, int) override { F->AltListeleriYenile(); }
  void DataSetReset(TKorDataSet&) override { F->AltListeleriYenile(); }
};

TFormKimlikG::TFormKimlikG(QWidget* parent, TDM* dm) : TFormQueryG(parent, dm), d(std::make_unique<Impl>(this))
{
  setObjectName(QStringLiteral("FormKimlikG"));
  setWindowTitle(QStringLiteral("Hasta Dosyaları"));
  AutoOpenOnShow = false;
  IlkYukleme = true;
  TableName = QStringLiteral("TBL_KIMLIK");
  QueryG.SQL = kListeSql;
  if (Dm())
    Dm()->QueryEsitle(Dm()->Kimlik, QueryG);
  FormF = new TFormKimlikF(this);
  FormF->hide();

  ActionBul = NewAction(this, "ActionBul", QStringLiteral("Bul (F3)"),
                        QStringLiteral("Tüm kayıtların gelmesi için Bul'u tıklarken Shift tuşunu basılı tutun."),
                        QKeySequence(Qt::Key_F3));
  ActionAramaTemizle = NewAction(this, "ActionAramaTemizle", QStringLiteral("Temizle (F4)"),
                                 QStringLiteral("Arama sonuçlarını temizle"), QKeySequence(Qt::Key_F4));
  ActionListe = NewAction(this, "ActionListe", QStringLiteral("Liste"), QString());
  ActionYazdir = NewAction(this, "ActionYazdir", QStringLiteral("Yazdır"), QString());
  ActionTasarla = NewAction(this, "ActionTasarla", QStringLiteral("Tasarla"), QString());
  ActionSaglikRaporlari = NewAction(this, "ActionSaglikRaporlari", QStringLiteral("Raporlar"),
                                    QStringLiteral("Bu hastaya ait sağlık raporları"));
  ActionToluSMS = NewAction(this, "ActionToluSMS", QStringLiteral("Toplu SMS"), QStringLiteral("Toplu SMS gönder"));
  ActionYeniGelis = NewAction(this, "ActionYeniGelis", QStringLiteral("Yeni Geliş"),
                              QStringLiteral("Yeni bir revire geliş kaydı oluştur"));
  ActionYeniGelis->setVisible(false);
  ActionYeniGelis->setEnabled(false);
  connect(ActionBul, &QAction::triggered, this, [this] { ActionBulExecute(); });
  connect(ActionAramaTemizle, &QAction::triggered, this, [this] { ActionAramaTemizleExecute(); });
  connect(ActionListe, &QAction::triggered, this, [this] { ActionListeExecute(); });
  connect(ActionToluSMS, &QAction::triggered, this, [this] { ActionToluSMSExecute(); });
  connect(ActionSaglikRaporlari, &QAction::triggered, this, [this] { ActionSaglikRaporlariExecute(); });
  // The registry report screen prints the list and the card; until it is there they wait.
  for (auto [a, sinif] : {std::pair{ActionListe, kKimlikR}, std::pair{ActionYazdir, kKimlikR},
                          std::pair{ActionTasarla, kKimlikR}, std::pair{ActionToluSMS, kTopluMesajF},
                          std::pair{ActionSaglikRaporlari, kRaporG}}) {
    if (!TScreenRegistry::Has(sinif)) {
      a->setEnabled(false);
      a->setToolTip(kKimlikGHazirDegil);
    }
  }
  connect(ActionYazdir, &QAction::triggered, this, [this] { ActionYazdirExecute(); });
  ToolBar1->addSeparator();
  for (QAction* a : {ActionListe, ActionYazdir, ActionTasarla, ActionSaglikRaporlari, ActionToluSMS, ActionYeniGelis})
    ToolBar1->addAction(a);
  // "Yazdır" prints the card with the design last chosen; its drop-down and "Tasarla" choose it.
  TasarimMenusu = new TReportButtonMenu(this);
  TasarimMenusu->ReportId = kKartRaporu;
  TasarimMenusu->RaporEkrani(kKimlikRKart);
  TasarimMenusu->Bagla(ActionYazdir, qobject_cast<QToolButton*>(ToolBar1->widgetForAction(ActionYazdir)), &SonSecilenRapor,
                       ActionTasarla);
  ActionKayitSec->setVisible(false);

  auto* filtre = new QHBoxLayout(PanelFilter);
  filtre->setContentsMargins(6, 4, 6, 4);
  EditArama = new QLineEdit(PanelFilter);
  EditArama->setObjectName(QStringLiteral("EditArama"));
  EditArama->setPlaceholderText(QStringLiteral("Ad, soyad, TC kimlik, sicil, birim veya sosyal güvence"));
  BuyukHarfKutusu(EditArama);
  filtre->addWidget(new QLabel(QStringLiteral("Arama"), PanelFilter));
  filtre->addWidget(EditArama, 1);
  for (QAction* a : {ActionBul, ActionAramaTemizle}) {
    auto* b = new QToolButton(PanelFilter);
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    filtre->addWidget(b);
  }
  PanelFilter->show();
  connect(EditArama, &QLineEdit::returnPressed, ActionBul, &QAction::trigger);
  Timer1 = YazmaBeklemesi(this, EditArama, SonTusaBasma, kDuraklama, [this] { Timer1Timer(); });

  ListeSutunlari(this, {{"REF", "Dosya No"},
                        {"TCKIMLIK", "TC Kimlik No"},
                        {"ADI", "Adı"},
                        {"SOYADI", "Soyadı"},
                        {"EVTEL", "Ev Telefonu"},
                        {"BABA_ADI", "Baba Adı"},
                        {"DOGTRH", "Doğum Tarihi"},
                        {"KURUM_BRM_ACK", "Çalıştığı Birim"},
                        {"SOS_GUV_ACK", "Sosyal Güvence"},
                        {"OGRENIM", "Öğrenim"},
                        {"ISE_GIRIS_TRH", "İşe Giriş Trh."}});
  SutunKodListesi(this, QStringLiteral("OGRENIM"), TFormKimlikF::OgrenimMetinleri(), TFormKimlikF::OgrenimKodlari());

  for (const char* f : {"DOGTRH", "ISE_GIRIS_TRH"})
    SutunBicimi(this, QLatin1String(f), [](const QVariant& v) {
      return v.isNull() ? QString() : v.toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
    });
  DBGrid->setWordWrap(false);

  // Below the list: the patient's admissions and sessions.
  PanelAlt = new QWidget(this);
  PanelAlt->setObjectName(QStringLiteral("PanelAlt"));
  auto* alt = new QVBoxLayout(PanelAlt);
  alt->setContentsMargins(0, 0, 0, 0);
  PageControlIslemler = new QTabWidget(PanelAlt);
  PageControlIslemler->setObjectName(QStringLiteral("PageControlIslemler"));
  alt->addWidget(PageControlIslemler);
  auto sayfa = [this](const char* name, const QString& caption) { return SekmeEkle(PageControlIslemler, name, caption); };
  TabSheetMuayeneler = sayfa("TabSheetMuayeneler", QStringLiteral("Muayeneler"));
  TabSheetAsilar = sayfa("TabSheetAsilar", QStringLiteral("Aşılar"));
  FormHstKabulG1 = new TFormHstKabulG(TabSheetMuayeneler);
  TFormOrj::Embed(FormHstKabulG1, TabSheetMuayeneler);
  FormSeansG1 = new TFormSeansG(TabSheetAsilar, Dm());
  TFormOrj::Embed(FormSeansG1, TabSheetAsilar);
  for (TFormQueryG* l : std::initializer_list<TFormQueryG*>{FormHstKabulG1, FormSeansG1}) {
    l->KucukIkonlar();
    // Their actions without an icon keep a readable caption beside the small ones.
    l->ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    l->PanelFilter->hide();
    l->StatusBar->hide();
    l->AutoOpenOnShow = false;
  }
  // Their search panels are hidden: on their rows a key the patient list has too (F3 "Bul",
  // F5 "Yenile", which refreshes them as well) is the patient list's, not a second one that
  // would leave the key unanswered.
  for (TFormQueryG* l : std::initializer_list<TFormQueryG*>{FormHstKabulG1, FormSeansG1})
    for (QAction* a : l->findChildren<QAction*>())
      for (QAction* kendi : actions())
        if (!a->shortcut().isEmpty() && a->shortcut() == kendi->shortcut())
          a->setShortcut(QKeySequence());
  for (QAction* a : {FormHstKabulG1->ActionRaporDuzenle, FormHstKabulG1->ActionSevk, FormHstKabulG1->ActionFaturaKurum})
    if (a) {
      a->setVisible(false);
      a->setEnabled(false);
    }
  auto* s = new QSplitter(Qt::Vertical, Panel1);
  s->setObjectName(QStringLiteral("Splitter1"));
  // The grid's old layout item is the caller's to free.
  delete Panel1->layout()->replaceWidget(DBGrid, s);
  s->addWidget(DBGrid);
  s->addWidget(PanelAlt);
  s->setStretchFactor(0, 3);
  s->setStretchFactor(1, 2);
  connect(PageControlIslemler, &QTabWidget::currentChanged, this, [this] { AltListeleriYenile(); });
  QueryG.AddObserver(d.get());
  IlkYukleme = false;
  resize(1100, 720);
}

TFormKimlikG::~TFormKimlikG()
{
  QueryG.RemoveObserver(d.get());
  // They watch their own lists; the patient row goes with this screen.
  delete FormHstKabulG1;
  delete FormSeansG1;
}

QString TFormKimlikG::AramaSiralamasi()
{
  return Ust(QStringLiteral("TBL_KIMLIK.SOYADI")) + QStringLiteral(", ") + Ust(QStringLiteral("TBL_KIMLIK.ADI")) +
         QStringLiteral(", TBL_KIMLIK.REF");
}

bool TFormKimlikG::KimlikNoAramasi(const QString& Metin)
{
  static const QRegularExpression kKimlikNo(QStringLiteral("^[0-9]{11}$"));
  return kKimlikNo.match(Metin).hasMatch();
}

namespace {
// A whole identity number: every alternative of the search is "begins with these eleven
// digits", and for digits that is the same test on the column as typed, on upper() of it and
// on its folded form, so each is one range of its own index in the "C" order, from the number
// up to the number with its last digit one higher. The number comes in sub-selects: the
// server then estimates every plan alike, whatever number is searched, and keeps one plan
// for the session (the list prepares the statement) instead of planning six parts a search.
QString KimlikNoSarti(const QString& Metin, int Limit, TParams& Params)
{
  const QString limit = QStringLiteral(" limit ") + QString::number(Limit);
  const QString T = QStringLiteral("(select cast(:T as text))"), U = QStringLiteral("(select cast(:U as text))");
  QString ust = Metin;
  ust[ust.size() - 1] = QChar(ust.back().unicode() + 1);
  Params.insert(QStringLiteral("T"), Metin);
  Params.insert(QStringLiteral("U"), ust);
  const QString sutunlar = QStringLiteral("TBL_KIMLIK.REF, ") + Ust(QStringLiteral("TBL_KIMLIK.SOYADI")) +
                           QStringLiteral(" as S, ") + Ust(QStringLiteral("TBL_KIMLIK.ADI")) + QStringLiteral(" as A");
  auto aralik = [&](const QString& ifade) {
    return QStringLiteral("(select ") + sutunlar + QStringLiteral(" from TBL_KIMLIK where ") + ifade + QStringLiteral(" >= ") +
           T + QStringLiteral(" and ") + ifade + QStringLiteral(" < ") + U + QLatin1Char(')');
  };
  QStringList alternatifler{aralik(Ust(QStringLiteral("TBL_KIMLIK.ADI"))), aralik(Ust(QStringLiteral("TBL_KIMLIK.SOYADI"))),
                            // The number's own index is in the database's order: its range
                            // there holds every number beginning with it, the test keeps those.
                            QStringLiteral("(select ") + sutunlar + QStringLiteral(" from TBL_KIMLIK where ") +
                                StartsWithRange(QStringLiteral("TBL_KIMLIK.TCKIMLIK"), T) +
                                QStringLiteral(" and starts_with(TBL_KIMLIK.TCKIMLIK, ") + T + QStringLiteral("))"),
                            aralik(SearchFolded(QStringLiteral("TBL_KIMLIK.SICIL_KODU")))};
  // A unit's or social security's name beginning with the number (a freak case) reads the
  // first rows of its patients.
  for (const auto& [tablo, alan] : {std::pair{"TBL_KURUM_BRM", "BIRIM_REF"}, std::pair{"TBL_SOSYAL_GUVENCE", "SOS_GUV_REF"}})
    alternatifler << QStringLiteral("(select K.REF, K.S, K.A from %1 G cross join lateral (select ").arg(QLatin1String(tablo)) +
                         sutunlar + QStringLiteral(" from TBL_KIMLIK where TBL_KIMLIK.%1 = G.REF order by ").arg(QLatin1String(alan)) +
                         TFormKimlikG::AramaSiralamasi() + limit + QStringLiteral(") K where starts_with(G.ACK, ") + T +
                         QStringLiteral("))");
  return QStringLiteral("TBL_KIMLIK.REF = ANY(array(select REF from (") + alternatifler.join(QStringLiteral("\n  union ")) +
         QStringLiteral(") U order by S, A, REF") + limit + QStringLiteral("))");
}
}  // namespace

QString TFormKimlikG::AramaSarti(TKorDM& dm, const QString& Metin, int Limit, TParams& Params)
{
  if (KimlikNoAramasi(Metin))
    return KimlikNoSarti(Metin, Limit, Params);
  const QString katli = SearchPatternText(Metin) + QLatin1Char('%');
  const QString tam = TamDesen(Metin);
  const bool ayir = tam.contains(QLatin1Char('I')) || tam.contains(QChar(0x0130));
  const QString limit = QStringLiteral(" limit ") + QString::number(Limit);
  // Each alternative reads its first rows in the list's order through its own index, with the
  // order's keys; the first rows of their union are the list's, and the list reads just those.
  QStringList alternatifler;
  auto alt = [&](const QString& kosul) {
    alternatifler << QStringLiteral("(select TBL_KIMLIK.REF, ") + Ust(QStringLiteral("TBL_KIMLIK.SOYADI")) +
                         QStringLiteral(" as S, ") + Ust(QStringLiteral("TBL_KIMLIK.ADI")) +
                         QStringLiteral(" as A from TBL_KIMLIK where ") + kosul + QStringLiteral(" order by ") +
                         AramaSiralamasi() + limit + QLatin1Char(')');
  };
  int n = 0;
  for (const char* k : {"TBL_KIMLIK.ADI", "TBL_KIMLIK.SOYADI"}) {
    const QString p = QString::number(++n);
    alt(Ust(QLatin1String(k)) + QStringLiteral(" like :E") + p + QStringLiteral(" escape E'\\\\'"));
    Params.insert(QStringLiteral("E") + p, tam);
  }
  // The full name "ADI SOYADI" begins with the text when the name itself does (above), or when
  // the text up to one of its blanks is the whole name and the rest begins the surname: one
  // range of the name+surname index per blank. A text without a blank begins the name itself.
  for (qsizetype b = Metin.indexOf(QLatin1Char(' ')); b > 0; b = Metin.indexOf(QLatin1Char(' '), b + 1)) {
    const QString p = QString::number(++n);
    alt(Ust(QStringLiteral("TBL_KIMLIK.ADI")) + QStringLiteral(" = :N") + p + QStringLiteral(" and ") +
        Ust(QStringLiteral("TBL_KIMLIK.SOYADI")) + QStringLiteral(" like :E") + p + QStringLiteral(" escape E'\\\\'"));
    Params.insert(QStringLiteral("N") + p, AnsiUpperCaseTr(Metin.left(b)));
    Params.insert(QStringLiteral("E") + p, TamDesen(Metin.mid(b + 1)));
  }
  for (const char* k : {"TBL_KIMLIK.TCKIMLIK", "TBL_KIMLIK.SICIL_KODU"}) {
    const QString p = QString::number(++n);
    alt(Baslar(QLatin1String(k), p, ayir));
    if (ayir)
      Params.insert(QStringLiteral("E") + p, tam);
    Params.insert(QStringLiteral("A") + p, katli);
  }
  // The unit and the social security are small tables: their keys, read in one go, keep the
  // search on TBL_KIMLIK. upper() as typed, as for the names.
  QSqlQuery q = dm.AppConnection.ExecPrepared(
      QStringLiteral("tibrova_kimlik_birim_guvence"),
      QStringLiteral("select 0, REF from TBL_KURUM_BRM where upper(ACK) like $1 escape E'\\\\'\n"
                     "union all select 1, REF from TBL_SOSYAL_GUVENCE where upper(ACK) like $1 escape E'\\\\'\n"
                     "order by 1, 2"),
      {tam});
  QStringList keys[2];
  while (q.next())
    keys[q.value(0).toInt()] << QString::number(q.value(1).toInt());
  for (int i = 0; i < 2; ++i)
    if (!keys[i].isEmpty())
      alt(QStringLiteral("TBL_KIMLIK.%1 IN (%2)").arg(QLatin1String(i == 0 ? "BIRIM_REF" : "SOS_GUV_REF"), keys[i].join(QLatin1Char(','))));
  return QStringLiteral("TBL_KIMLIK.REF = ANY(array(select REF from (") + alternatifler.join(QStringLiteral("\n  union ")) +
         QStringLiteral(") U order by S, A, REF") + limit + QStringLiteral("))");
}

void TFormKimlikG::KapatAc(bool KapaliysaAc)
{
  ListeHazirla();
  const bool wasOpen = QueryG.Active();
  const int ref = wasOpen ? CurrentRef() : -1;
  QString cond = BaslangicSartlari.trimmed();
  if (cond.isEmpty())
    cond = QStringLiteral("(1 = 1)");
  if (!EkSartlar.isEmpty())
    cond = QStringLiteral("(") + cond + QStringLiteral(") and (") + EkSartlar + QStringLiteral(")");
  // The index gives the first rows in code-point order (Ç, Ğ, İ, Ö, Ş, Ü after Z); they are
  // shown in Turkish order. A search's condition has already taken its first rows.
  static const QString turkce = QStringLiteral("SOYADI collate \"tr-TR-x-icu\", %1ADI collate \"tr-TR-x-icu\", %1REF");
  const QString sql =
      !EkSartlar.isEmpty() && EkSartlar == m_aramaSarti
          ? OriginalQuery + QStringLiteral("\nwhere ") + cond + QStringLiteral("\norder by TBL_KIMLIK.") +
                turkce.arg(QStringLiteral("TBL_KIMLIK."))
          : QStringLiteral("select * from (") + OriginalQuery + QStringLiteral("\nwhere ") + cond + QStringLiteral("\norder by ") +
                AramaSiralamasi() + QStringLiteral("\nlimit ") + QString::number(m_limit) + QStringLiteral(") L\norder by L.") +
                turkce.arg(QStringLiteral("L."));
  m_sonSql = sql;
  QueryG.KeepPlan = m_planKalir && !EkSartlar.isEmpty() && EkSartlar == m_aramaSarti;
  const bool eski = IlkYukleme;
  IlkYukleme = true;
  try {
    Yeniden(sql, KapaliysaAc || wasOpen, ref);
  } catch (...) {
    IlkYukleme = eski;
    throw;
  }
  IlkYukleme = eski;
  AltListeleriYenile();
}

void TFormKimlikG::ActionBulExecute(bool Tamami)
{
  IlkYukleme = true;
  // The list closes and reads again in one go (KapatAc), so the grid is reset once.
  EkSartlar.clear();
  TParams params;
  const QString metin = EditArama->text().trimmed();
  try {
    m_limit = Tamami || ShiftPressed() ? TumSatirlar : SatirSiniri;
    if (!metin.isEmpty() && Dm())
      EkSartlar = AramaSarti(*Dm(), metin, m_limit, params);
    m_aramaSarti = EkSartlar;
    m_planKalir = !metin.isEmpty() && KimlikNoAramasi(metin);
    QueryG.Params = params;
    KapatAc(true);
  } catch (const EKorError& e) {
    QueryG.Close();
    Prompter().Error(HataMetni(e));
  }
  IlkYukleme = false;
  AltListeleriYenile();
}

void TFormKimlikG::Timer1Timer()
{
  SonTusaBasma = QDateTime();
  Timer1->stop();
  ActionBulExecute();
}

void TFormKimlikG::ActionAramaTemizleExecute()
{
  QueryG.Close();
  EditArama->clear();
  SonTusaBasma = QDateTime();
  Timer1->stop();
  EditArama->setFocus();
}

void TFormKimlikG::AltListeleriYenile()
{
  if (IlkYukleme || !FormHstKabulG1 || !PanelAlt->isVisibleTo(this))
    return;
  // Moving through the list (or a new search) reads the lower lists once the cursor rests.
  d->AltZamanlayici.start();
}

void TFormKimlikG::AltListeleriAc()
{
  if (IlkYukleme || !FormHstKabulG1 || !PanelAlt->isVisibleTo(this))
    return;
  const bool var = QueryG.Active() && !QueryG.IsEmpty() && QueryG.RecNo() >= 0;
  const QWidget* sayfa = PageControlIslemler->currentWidget();
  try {
    if (sayfa == TabSheetMuayeneler || !var)
      FormSeansG1->QueryG.Close();
    if (sayfa == TabSheetAsilar || !var)
      FormHstKabulG1->QueryG.Close();
    if (!var)
      return;
    const int ref = QueryG.FieldByName(QStringLiteral("REF")).AsInteger();
    if (sayfa == TabSheetMuayeneler) {
      FormHstKabulG1->KimlikRef = ref;
      FormHstKabulG1->BaslangicSartlari = QStringLiteral("TBL_HSTKABUL.KIMLIK_REF = ") + QString::number(ref);
      FormHstKabulG1->KapatAc(true);
    } else if (sayfa == TabSheetAsilar) {
      FormSeansG1->SetKimlikAdi(QueryG.FieldByName(QStringLiteral("ADI")).AsString() + QLatin1Char(' ') +
                                QueryG.FieldByName(QStringLiteral("SOYADI")).AsString());
      FormSeansG1->SetKimlikRef(ref);
      FormSeansG1->KapatAc(true);
    }
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormKimlikG::Kismi(const std::function<void()>& Is)
{
  IlkYukleme = true;
  try {
    Is();
  } catch (...) {
    IlkYukleme = false;
    AltListeleriYenile();
    throw;
  }
  IlkYukleme = false;
  AltListeleriYenile();
}

void TFormKimlikG::ActionYenileExecute()
{
  Kismi([this] { TFormQueryG::ActionYenileExecute(); });
}
void TFormKimlikG::ActionKayitDegistirExecute()
{
  Kismi([this] { TFormQueryG::ActionKayitDegistirExecute(); });
}
void TFormKimlikG::ActionKayitKopyalaExecute()
{
  Kismi([this] { TFormQueryG::ActionKayitKopyalaExecute(); });
}
void TFormKimlikG::ActionKayitSilExecute()
{
  Kismi([this] { TFormQueryG::ActionKayitSilExecute(); });
}

void TFormKimlikG::ActionListeExecute()
{
  // The registry reports as a page of the main window, on their own filters: the list they
  // print is of every patient those filters find, not of the current one.
  auto* ana = qobject_cast<TFormAnaMenuF*>(AnaMenuFormu ? AnaMenuFormu : CurrentParam.AnaMenuFormu);
  if (ana) {
    if (!ana->ShowForm(kKimlikR))
      Prompter().Info(kKimlikGHazirDegil);
    return;
  }
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(kKimlikR, this));
  if (!w) {
    Prompter().Info(kKimlikGHazirDegil);
    return;
  }
  if (auto* dlg = qobject_cast<QDialog*>(w.get()))
    dlg->exec();
}

void TFormKimlikG::ActionYazdirExecute()
{
  if (!QueryG.Active() || QueryG.IsEmpty())
    return;
  // The patient card of the registry reports, for the current patient.
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(kKimlikR, this));
  if (!w) {
    Prompter().Info(kKimlikGHazirDegil);
    return;
  }
  kKimlikRDosyaNo.Set(w.get(), QueryG.FieldByName(QStringLiteral("REF")).AsInteger());
  if (auto* c = kKimlikRRaporTur.Find(w.get()); c->count() > 1)
    c->setCurrentIndex(1);
  TasarimMenusu->TasarimUygula(*kKimlikRKart.Find(w.get()));
  kKimlikRGoster.Invoke(w.get(), nullptr);
}

void TFormKimlikG::ActionSaglikRaporlariExecute()
{
  if (!QueryG.Active() || QueryG.IsEmpty())
    return;
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(kRaporG, this));
  if (!w)
    return;
  kRaporGKimlikRef.Set(w.get(), QueryG.FieldByName(QStringLiteral("REF")).AsInteger());
  if (auto* dlg = qobject_cast<QDialog*>(w.get()))
    dlg->exec();
}

void TFormKimlikG::ActionToluSMSExecute()
{
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(kTopluMesajF, this));
  auto* dlg = qobject_cast<QDialog*>(w.get());
  if (!dlg)
    return;
  IlkYukleme = true;
  kMesajKaynakGorunum.Invoke(w.get(), DBGrid);
  kMesajAlanYukle.Invoke(w.get());
  QComboBox* c = kMesajTelefonAlani.Find(w.get());
  c->setCurrentIndex(std::max(0, c->findText(QStringLiteral("CEPTEL"))));
  kMesajMetni.Find(w.get())->setPlainText(QStringLiteral("Sayin [$ADI] [$SOYADI]. Sizi saygiyla selamlar hayirli bir gun dileriz."));
  dlg->exec();
  IlkYukleme = false;
  AltListeleriYenile();
}

int TFormKimlikG::KimlikSec(QVariant& Value, bool ByText)
{
  TFormKimlikG l;
  l.ActionKayitSec->setVisible(true);
  l.ActionKayitSec->setEnabled(true);
  l.PanelAlt->hide();
  PickerHaklari(&l, QStringLiteral("TFormKimlikG"));
  if (ByText) {
    l.EditArama->setText(AnsiUpperCaseTr(Value.toString()));
    l.SonTusaBasma = QDateTime();
    l.Timer1->stop();
    l.ActionBulExecute();
  } else {
    bool sayi = false;
    const int ref = Value.isNull() ? 0 : Value.toInt(&sayi);
    l.EkSartlar = sayi ? QStringLiteral("TBL_KIMLIK.REF = ") + QString::number(ref) : QString();
    l.KapatAc(true);
  }
  const int sonuc = l.exec();
  if (sonuc == 1 && l.QueryG.Active() && !l.QueryG.IsEmpty()) {
    auto F = [&l](const char* f) { return l.QueryG.FieldByName(QLatin1String(f)).Value(); };
    Value = QVariantList{F("REF"), F("ADI").toString() + QLatin1Char(' ') + F("SOYADI").toString(), F("TCKIMLIK"), F("ADI"),
                         F("SOYADI")};
    return 1;
  }
  return 2;
}
