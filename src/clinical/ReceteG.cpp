/*
 * Lists the prescriptions of TBL_RECETE and carries out the commands on the current row: search,
 * edit, print, and sending to or deleting from MEDULA and SağlıkNet. A typical sending reads the
 * row through Alan, opens the detail sets with ReceteDetayAc, builds a request from them, calls
 * the service, stores the outcome and reads the list anew with Yenile. The six detail sets are
 * shared by the sendings and the print, so they hold one prescription at a time and are closed
 * when the command is done. Refusals travel as EKorError and are shown by the command itself.
 * Writes that follow an accepted call go through KabulSonrasiYaz, so that a failure there can
 * still say what the remote side holds.
 */
#include "KorBekleme.h"
#include "KorGirdi.h"
#include "ReceteG.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "MedulaSecurity.h"
#include "MedulaSonuc.h"
#include "OptikSaglikTesisiReceteIslemleriWS.h"
#include "QueryG_V11.h"
#include "ReceteF.h"
#include "ReceteListeleri.h"
#include "ReceteImza.h"
#include "ReceteListeIslem.h"
#include "ReceteMedula.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "ReportPreview.h"
#include "ScreenRegistry.h"
#include "SoapLog.h"
#include "TanimOrtak.h"
#include "SnetGuvenlik.h"
#include "WSERecete.h"
#include "WSSE_SNET.h"
#include "saglikTesisiReceteIslemleriWS.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

TIBROVA_REGISTER_SCREEN(TFormReceteG)

namespace E = saglikTesisiReceteIslemleriWS;
namespace O = OptikSaglikTesisiReceteIslemleriWS;

namespace {
// The print button's design menu and RaporHazirla must use the same number, or the menu would
// offer designs of another report than the one printed.
constexpr int kRaporNo = 521;
// The literals hold Turkish letters in UTF-8; a Latin-1 conversion would garble them, so texts
// shown to the user pass through here.
QString ReceteGS(const char* s) { return QString::fromUtf8(s); }
// A call of a prescription service under the doctor's security header, its answer's code
// checked: a refusal raises with MEDULA's message.
template <class Servis, class F>
auto DenetliCagir(Servis& Svc, const QString& Tc, const QString& Sifre, F&& Cagri)
{
  // The header is put on just before the call, so a service object used for several requests, as
  // in the loop of ActionMedulaEktaniExecute, gets a fresh one each time.
  AddSecurityHeader(Svc, Tc, Sifre);
  auto cevap = ReceteMedula::Cagir(std::forward<F>(Cagri));
  // Checked before the answer is handed back: callers read the prescription number from it and
  // write the row as sent without testing the code themselves.
  Medula::SonucKontrol(cevap->sonucKodu(), cevap->sonucMesaji());
  return cevap;
}

// Climbs the chain of parents, starting above w itself, and matches by prefix, so an object named
// FormPoliklinikF_2 counts as well as FormPoliklinikF. A null widget or a chain without such a
// form gives false.
bool GorselSahibi(const QWidget* w)
{
  for (const QObject* o = w ? w->parent() : nullptr; o; o = o->parent())
    if (o->objectName().startsWith(QLatin1String("FormHastaM3F")) || o->objectName().startsWith(QLatin1String("FormPoliklinikF")))
      return true;
  return false;
}

// The iteration of a detail set for the print.
struct TSatirGezici {
  TKorDataSet* ds = nullptr;
  QList<int> satirlar;  // the rows of the set that belong, in order
  // An index into satirlar, not a row number: with satirlar {3, 7} and konum 1 the record being
  // printed is row 7.
  int konum = 0;
  // The callbacks capture this object's address, so it must neither move nor die while the user
  // dataset can still call them. An empty satirlar is at its end at once, since 0 >= 0, and prints
  // nothing.
  void Bagla(TKorReportUserDataSet& u)
  {
    u.OnFirst = [this] { konum = 0; };
    u.OnNext = [this] { ++konum; };
    u.OnCheckEOF = [this] { return konum >= satirlar.size(); };
  }
};
}  // namespace

// The print's drug notes (those of the drug being printed) and glasses (one record a pair
// whose type is set, its columns also under their names without the pair's number).
struct TFormReceteG::TRaporVerisi {
  TKorReportDBDataSet Recete, Tanilar, Ilaclar, ReceteAciklama, Kurum;
  TKorReportUserDataSet IlacAciklama{QStringLiteral("ReceteG-IlacAciklama")};
  TKorReportUserDataSet Optik{QStringLiteral("ReceteG_Optik")};
  TSatirGezici notlar, ciftler;
  TRaporVerisi(TFormReceteG& g)
      : Recete(QStringLiteral("ReceteG-Recete"), &g.QueryG), Tanilar(QStringLiteral("ReceteG-Tanilar"), &g.QTanilar),
        Ilaclar(QStringLiteral("ReceteG-Ilaclar"), &g.QIlaclar),
        ReceteAciklama(QStringLiteral("ReceteG-ReceteAciklama"), &g.QReceteAciklama),
        Kurum(QStringLiteral("ReceteG-Kurum"), &g.QKurum)
  {
    // Designs stored before the datasets took these names call them with an underscore.
    for (TKorReportDataSet* d : std::initializer_list<TKorReportDataSet*>{&Recete, &Tanilar, &Ilaclar, &ReceteAciklama,
                                                                          &IlacAciklama, &Kurum})
      d->Aliases << QString(d->UserName).replace(QLatin1Char('-'), QLatin1Char('_'));
    notlar.ds = &g.QIlacAciklama;
    notlar.Bagla(IlacAciklama);
    // Replaces the plain OnFirst that Bagla has just set, so it must come after Bagla. The notes
    // are picked for the drug on which QIlaclar stands at that moment, which makes this a detail
    // band: each return to the first record collects the rows again for the current drug.
    IlacAciklama.OnFirst = [this, &g] {
      notlar.konum = 0;
      notlar.satirlar.clear();
      // With no current drug, or with the notes closed, the row list stays empty and the band ends
      // at once.
      if (!g.QIlaclar.Active() || g.QIlaclar.Eof() || !g.QIlacAciklama.Active())
        return;
      const int ilac = g.QIlaclar.FieldByName(QStringLiteral("REF")).AsInteger();
      const int c = g.QIlacAciklama.FindField(QStringLiteral("SATIR_REF"));
      // Rows are read by index with ValueAt, so the cursor of QIlacAciklama plays no part in
      // choosing or printing the notes.
      for (int i = 0; i < g.QIlacAciklama.RecordCount(); ++i)
        if (g.QIlacAciklama.ValueAt(i, c).toInt() == ilac)
          notlar.satirlar << i;
    };
    // False tells the report that the set has no such value, either because the column is unknown
    // or because the walk is past its last row; v is then left untouched.
    IlacAciklama.OnGetValue = [this, &g](const QString& f, QVariant& v) {
      const int c = g.QIlacAciklama.FindField(f);
      if (c < 0 || notlar.konum >= notlar.satirlar.size())
        return false;
      v = g.QIlacAciklama.ValueAt(notlar.satirlar[notlar.konum], c);
      return true;
    };
    ciftler.Bagla(Optik);
    // Here satirlar holds pair numbers, 1 or 2, instead of row indices, and both pairs come from
    // the first record of QOptik. If GOZLUK_TURU1 is blank and GOZLUK_TURU2 is set, the list is
    // {2} and one record is printed, titled as the second pair.
    Optik.OnFirst = [this, &g] {
      ciftler.konum = 0;
      ciftler.satirlar.clear();
      if (!g.QOptik.Active() || g.QOptik.IsEmpty())
        return;
      g.QOptik.First();
      for (int cift = 1; cift <= 2; ++cift)
        if (!g.QOptik.FieldByName(QStringLiteral("GOZLUK_TURU%1").arg(cift)).AsString().trimmed().isEmpty())
          ciftler.satirlar << cift;
    };
    // Resolves a name in order: the made-up title GOZLUK, then the three names ending in _ACK that
    // give a code's text, then the columns of QOptik. The name is upper-cased first, so designs
    // may write it in either case.
    Optik.OnGetValue = [this, &g](const QString& f, QVariant& v) {
      if (ciftler.konum >= ciftler.satirlar.size())
        return false;
      const int cift = ciftler.satirlar[ciftler.konum];
      const QString ad = f.toUpper();
      if (ad == QLatin1String("GOZLUK")) {
        v = QStringLiteral("%1. GÖZLÜK").arg(cift);
        return true;
      }
      const QString s = QString::number(cift);
      // Cutting the four characters of "_ACK" gives the code's column: for pair 2, CAM_TIPI_ACK
      // becomes CAM_TIPI, the code is read from CAM_TIPI2, and the CamTipi list turns it into
      // text. A new name added here also needs its list below, since whatever is not one of the
      // first two falls to CamRengi.
      if (ad == QLatin1String("GOZLUK_TURU_ACK") || ad == QLatin1String("CAM_TIPI_ACK") || ad == QLatin1String("CAM_RENGI_ACK")) {
        const QString alan = ad.chopped(4);
        const QVariant kod = g.QOptik.FieldByName(alan + s).Value();
        v = (alan == QLatin1String("GOZLUK_TURU") ? ReceteListeleri::GozlukTuru()
             : alan == QLatin1String("CAM_TIPI")  ? ReceteListeleri::CamTipi()
                                                  : ReceteListeleri::CamRengi())
                .Ack(kod);
        return true;
      }
      // The pair's own column wins over a shared one: the name is tried with the pair number
      // appended, and only if that is missing as it stands, which serves columns common to both
      // pairs.
      int c = g.QOptik.FindField(ad + s);
      if (c < 0)
        c = g.QOptik.FindField(ad);
      if (c < 0)
        return false;
      v = g.QOptik.Fields(c).Value();
      return true;
    };
  }
};

// ToolBar1, PanelFilter and ActionKayitEkle are used below without being created here, so they
// must exist once the base constructor has run. The order inside matters too: actions are made
// before the tool bar, menus and filter buttons that show them, and the report data comes after
// the queries it reads.
TFormReceteG::TFormReceteG(QWidget* parent) : TFormQueryG(parent)
{
  setObjectName(QStringLiteral("FormReceteG"));
  setWindowTitle(ReceteGS("Reçeteler"));
  QueryG.SQL = ReceteListeIslem::ListeSql();
  TableName = QStringLiteral("TBL_RECETE");
  // The first search is left to showEvent, which starts one only when the list stands outside the
  // examination forms.
  AutoOpenOnShow = false;
  if (Dm())
    Dm()->QueryEsitle(Dm()->Recete, QueryG);
  // One editor under two pointers: FormF is the base class's view of it, while ReceteF keeps the
  // exact type, needed to hand over the prescription type and the admission.
  ReceteF = new TFormReceteF(this);
  FormF = ReceteF;
  for (TKorQuery* q : {&QTanilar, &QIlaclar, &QReceteAciklama, &QIlacAciklama, &QOptik, &QKurum}) {
    // Without a data module the detail sets get no connection; the form can still be built, but
    // the commands that read or write need Dm().
    q->Connection = Dm() ? &Dm()->AppConnection : nullptr;
    q->ReadOnly = true;
  }
  // The three components live as long as the form and are reused by the calls, so attaching the
  // log once here covers them: HTTPRIO1 for e-prescriptions, HTTPRIO_OP for optical ones,
  // HTTPRIOSnet for SağlıkNet.
  for (Soap::TSoapClient* c : {&HTTPRIO1, &HTTPRIO_OP, &HTTPRIOSnet})
    Soap::AttachSoapLog(*c, QString::fromLatin1(ReceteMedula::kLogTuru), Soap::TSoapLogStyle::Prescription());

  ActionBul = NewAction(this, "ActionBul", ReceteGS("Bul"), ReceteGS("Bul"), QKeySequence(Qt::Key_F3));
  ActionTemizle = NewAction(this, "ActionTemizle", ReceteGS("Temizle"), ReceteGS("Temizle"), QKeySequence(Qt::Key_F4));
  ActionYazdir = NewAction(this, "ActionYazdir", ReceteGS("Yazdır"), ReceteGS("Reçeteyi yazdır"));
  ActionMedulayaGonder = NewAction(this, "ActionMedulayaGonder", ReceteGS("Medul.Gnd."), ReceteGS("Reçeteyi Medula'ya gönder"));
  ActionMeduladanSil = NewAction(this, "ActionMeduladanSil", ReceteGS("Medul.Sil"), ReceteGS("Reçeteyi Medula'dan sil"));
  ActionMedulaEktani = NewAction(this, "ActionMedulaEktani", ReceteGS("Ek Tanı Gönder"), ReceteGS("Sonradan eklenen tanıları Medula'ya gönder"));
  ActionMedulayaGonderOP = NewAction(this, "ActionMedulayaGonderOP", ReceteGS("Medul.Gnd."), ReceteGS("Optik reçeteyi Medula'ya gönder"));
  ActionMeduladanSilOP = NewAction(this, "ActionMeduladanSilOP", ReceteGS("Medul.Sil."), ReceteGS("Optik reçeteyi Medula'dan sil"));
  ActionMedulaImzaliGonder = NewAction(this, "ActionMedulaImzaliGonder", ReceteGS("İmzalı Gnd."), ReceteGS("İmzalı Gnd."));
  ActionMeduladanImzaliSil = NewAction(this, "ActionMeduladanImzaliSil", ReceteGS("İmzalı Medul.Sil"), ReceteGS("İmzalı Medul.Sil"));
  ActionMedulaEktaniImza = NewAction(this, "ActionMedulaEktaniImza", ReceteGS("İmzalı Ek Tanı Gönder"), ReceteGS("İmzalı Ek Tanı Gönder"));
  ActionMedulaEkAciklamaiImza =
      NewAction(this, "ActionMedulaEkAciklamaiImza", ReceteGS("İmzalı Ek Açıklama Gönder"), ReceteGS("İmzalı Ek Açıklama Gönder"));
  ActionMedulayaGonderImzaOP = NewAction(this, "ActionMedulayaGonderImzaOP", ReceteGS("Medul.Gnd."), ReceteGS("İmzalı optik reçete gönder"));
  ActionMeduladanSilImzaOP = NewAction(this, "ActionMeduladanSilImzaOP", ReceteGS("Medul.Sil."), ReceteGS("İmzalı optik reçete sil"));
  ActionSNetGonder = NewAction(this, "ActionSNetGonder", ReceteGS("SNet Gönder"), ReceteGS("Sağlık Net sistemine gönder."));
  ActionMeduladaAra = NewAction(this, "ActionMeduladaAra", ReceteGS("Medulada Ara"), ReceteGS("Meduladan reçete ara"));
  // The signed optical deletion does nothing (the optical service has no signed deletion).
  connect(ActionMedulaImzaliGonder, &QAction::triggered, this, [this] { ActionMedulaImzaliGonderExecute(); });
  connect(ActionMeduladanImzaliSil, &QAction::triggered, this, [this] { ActionMeduladanImzaliSilExecute(); });
  connect(ActionMedulaEktaniImza, &QAction::triggered, this, [this] { ActionMedulaEktaniImzaExecute(); });
  connect(ActionMedulaEkAciklamaiImza, &QAction::triggered, this, [this] { ActionMedulaEkAciklamaiImzaExecute(); });
  connect(ActionMedulayaGonderImzaOP, &QAction::triggered, this, [this] { ActionMedulayaGonderImzaOPExecute(); });
  connect(ActionSNetGonder, &QAction::triggered, this, [this] { ActionSNetGonderExecute(); });
  connect(ActionBul, &QAction::triggered, this, [this] { ActionBulExecute(); });
  connect(ActionTemizle, &QAction::triggered, this, [this] { ActionTemizleExecute(); });
  connect(ActionYazdir, &QAction::triggered, this, [this] { ActionYazdirExecute(); });
  connect(ActionMedulayaGonder, &QAction::triggered, this, [this] { ActionMedulayaGonderExecute(); });
  connect(ActionMeduladanSil, &QAction::triggered, this, [this] { ActionMeduladanSilExecute(); });
  connect(ActionMedulaEktani, &QAction::triggered, this, [this] { ActionMedulaEktaniExecute(); });
  connect(ActionMedulayaGonderOP, &QAction::triggered, this, [this] { ActionMedulayaGonderOPExecute(); });
  connect(ActionMeduladanSilOP, &QAction::triggered, this, [this] { ActionMeduladanSilOPExecute(); });
  connect(ActionMeduladaAra, &QAction::triggered, this, [this] { ActionMeduladaAraExecute(); });
  // ActionMeduladaAraExecute creates this screen by name, so the command is offered only where the
  // screen is registered.
  ActionMeduladaAra->setEnabled(TScreenRegistry::Has(QStringLiteral("TFormReceteBulG")));

  // The tool bar: the add button lists the prescription types; print with its designs;
  // the signed and the MEDULA sendings each with their drop-down.
  if (auto* ekle = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(ActionKayitEkle))) {
    auto* turler = new QMenu(ekle);
    const TReceteKodListesi& l = ReceteListeleri::ReceteTuru();
    // Adlar and Degerler are parallel lists: the caption at i belongs to the code at i. The code
    // is captured by value because the loop variable is gone when the menu is used.
    for (int i = 0; i < l.Adlar.size(); ++i) {
      QAction* a = turler->addAction(l.Adlar[i]);
      const int tur = l.Degerler[i].toInt();
      connect(a, &QAction::triggered, this, [this, tur] { YeniRecete(tur); });
    }
    ekle->setMenu(turler);
    // The button keeps its own click, which adds without choosing a type; the arrow beside it
    // opens the list of types.
    ekle->setPopupMode(QToolButton::MenuButtonPopup);
  }
  ToolBar1->addSeparator();
  ToolBar1->addAction(ActionYazdir);
  if (auto* yazdir = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(ActionYazdir))) {
    m_raporMenu = new TReportButtonMenu(this);
    m_raporMenu->ReportId = kRaporNo;
    // The menu works on the same report object that RaporHazirla loads and prepares, not on a
    // copy.
    m_raporMenu->Report = &frxRecete;
    m_raporMenu->AttachToToolButton(yazdir);
  }
  // Puts an action on the bar and hangs a menu under its arrow. The main action is repeated in its
  // own menu, so the drop-down shows the whole group. The list is read during the call and not
  // kept, as an initializer_list must not outlive it.
  auto acilir = [this](QAction* ana, std::initializer_list<QAction*> liste) {
    ToolBar1->addAction(ana);
    if (auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(ana))) {
      auto* m = new QMenu(b);
      for (QAction* a : liste)
        m->addAction(a);
      b->setMenu(m);
      b->setPopupMode(QToolButton::MenuButtonPopup);
    }
  };
  acilir(ActionMedulaImzaliGonder, {ActionMedulaImzaliGonder, ActionMeduladanImzaliSil, ActionMedulaEktaniImza,
                                    ActionMedulaEkAciklamaiImza});
  acilir(ActionMedulayaGonder, {ActionMedulayaGonder, ActionMeduladanSil, ActionMedulaEktani});
  ToolBar1->addAction(ActionSNetGonder);
  ToolBar1->addAction(ActionMeduladaAra);
  if (PopupMenu1) {
    PopupMenu1->addSeparator();
    for (QAction* a : {ActionMedulayaGonder, ActionMeduladanSil, ActionMedulaImzaliGonder, ActionMeduladanImzaliSil})
      PopupMenu1->addAction(a);
  }

  // The filters: the search box and the first date.
  auto* l = new QHBoxLayout(PanelFilter);
  l->setContentsMargins(6, 4, 6, 4);
  l->addWidget(new QLabel(ReceteGS("Arama"), PanelFilter));
  EditArama = new QLineEdit(PanelFilter);
  EditArama->setObjectName(QStringLiteral("EditArama"));
  EditArama->setMinimumWidth(220);
  EditArama->setPlaceholderText(ReceteGS("Hasta adı, takip no ya da e-reçete no"));
  BuyukHarfKutusu(EditArama);
  l->addWidget(EditArama);
  l->addWidget(new QLabel(ReceteGS("İlk Tarih"), PanelFilter));
  EditIlkTarih = KorTarihKutusuYeni(PanelFilter, QStringLiteral("EditIlkTarih"), QDate(), true);
  l->addWidget(EditIlkTarih);
  l->addWidget(FiltreDugmesi(ActionBul, "BtnBul"));
  l->addWidget(FiltreDugmesi(ActionTemizle, "BtnTemizle"));
  l->addStretch(1);
  connect(EditArama, &QLineEdit::returnPressed, ActionBul, &QAction::trigger);
  // Typing alone can start the search, without Return. ActionBulExecute stops this timer and
  // clears SonTusaBasma at its end, so a search begun by Return or F3 is not repeated by a waiting
  // one.
  Timer1 = YazmaBeklemesi(this, EditArama, SonTusaBasma, 400, [this] { ActionBulExecute(); });
  PanelFilter->show();

  ListeSutunlari(this, {{QStringLiteral("MEDULA_TAKIP_NO"), ReceteGS("Takip No")},
                        {QStringLiteral("RECETE_TARIHI"), ReceteGS("Reçete Tarihi")},
                        {QStringLiteral("RECETE_TURU"), ReceteGS("Reçete Türü")},
                        {QStringLiteral("TCKIMLIK"), ReceteGS("TC Kimlik")},
                        {QStringLiteral("HASTA_ADSOY"), ReceteGS("Hasta Adı")},
                        {QStringLiteral("DOKTOR_ADSOY"), ReceteGS("Doktor Adı")},
                        {QStringLiteral("MEDULA_DURUM"), ReceteGS("Medula Durumu")},
                        {QStringLiteral("ERECETE_NO"), ReceteGS("E-Reçete No")}});
  ReceteListeleri::SutunGenislikleri(this, {{QStringLiteral("MEDULA_TAKIP_NO"), 90}, {QStringLiteral("RECETE_TARIHI"), 90}, {QStringLiteral("RECETE_TURU"), 80}, {QStringLiteral("TCKIMLIK"), 100}, {QStringLiteral("HASTA_ADSOY"), 190}, {QStringLiteral("DOKTOR_ADSOY"), 180}, {QStringLiteral("MEDULA_DURUM"), 125}});
  const TReceteKodListesi& tur = ReceteListeleri::ReceteTuru();
  // The column stores codes; the two lists give the grid the names to show for them, matched by
  // position.
  SutunKodListesi(this, QStringLiteral("RECETE_TURU"), tur.Adlar, tur.Degerler);
  const TReceteKodListesi& durum = ReceteListeleri::MedulaDurum();
  SutunKodListesi(this, QStringLiteral("MEDULA_DURUM"), durum.Adlar, durum.Degerler);
  // The hidden columns, shown by the user through the grid's column chooser, keep captions
  // and code lists of their own.
  for (const auto& [alan, baslik] : std::initializer_list<std::pair<const char*, const char*>>{
           {"PROVIZYON_TIPI", "Provizyon Tipi"}, {"RECETE_ALT_TURU", "Reçete Alt Türü"}, {"PROTOKOL_NO", "Protokol No"}, {"SERI_NO", "Seri No"}, {"DOKTOR_BRANS_KODU", "Branş Kodu"}, {"DOKTOR_SERTIFIKA_KODU", "Sertifika Kodu"}, {"YHO_BEKLIYOR", "YHO Bekliyor"}, {"EHO_BEKLIYOR", "EHO Bekliyor"}, {"SNET_DURUM", "SNet Durumu"}, {"MEDULA_SONUC_KOD", "Medula Sonuç Kodu"}, {"MEDULA_SONUC_MESAJ", "Medula Sonuç Mesajı"}, {"MEDULA_SONUC_UYARI", "Medula Sonuç Uyarısı"}, {"DOGTRH", "Doğum Tarihi"}, {"CINSIYET", "Cinsiyet"}, {"TAKIP_NO", "Medula Takip No"}, {"DOKTOR_TCKIMLIK", "Doktor TC Kimlik"}, {"DOKTOR_BRANS", "Doktor Branş"}, {"DOKTOR_TESCIL_NO", "Doktor Tescil No"}, {"SERTIFIKA_KODU", "Doktor Sertifika Kodu"}})
    QueryGSrc->SetCaption(QLatin1String(alan), ReceteGS(baslik));
  const TReceteKodListesi& provizyon = ReceteListeleri::ProvizyonTipi();
  SutunKodListesi(this, QStringLiteral("PROVIZYON_TIPI"), provizyon.Adlar, provizyon.Degerler);
  const TReceteKodListesi& altTur = ReceteListeleri::ReceteAltTuru();
  SutunKodListesi(this, QStringLiteral("RECETE_ALT_TURU"), altTur.Adlar, altTur.Degerler);
  SutunKodListesi(this, QStringLiteral("SNET_DURUM"), durum.Adlar, durum.Degerler);
  // The time of day is dropped for display: 5 March 2024 14:30 shows as 05.03.2024. A null date
  // gives an empty cell.
  SutunBicimi(this, QStringLiteral("RECETE_TARIHI"),
              [](const QVariant& v) { return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("dd.MM.yyyy")); });

  // Held by pointer so that its address stays fixed: its callbacks capture both the struct and
  // this form.
  m_rapor = std::make_unique<TRaporVerisi>(*this);
  frxRecete.Name = QStringLiteral("frxRecete");
  // The report must know its datasets before a design is loaded or prepared, because designs refer
  // to them by name or alias. A dataset added to TRaporVerisi has to be listed here as well.
  for (TKorReportDataSet* d : std::initializer_list<TKorReportDataSet*>{
           &m_rapor->Recete, &m_rapor->Tanilar, &m_rapor->Ilaclar, &m_rapor->IlacAciklama, &m_rapor->ReceteAciklama,
           &m_rapor->Optik, &m_rapor->Kurum})
    frxRecete.AddDataSet(d);
  KorAddReportComponent(this, &frxRecete);
  if (RM)
    RM->UserFonksiyonYukle({&frxRecete});
  resize(1000, 560);
}

// Defaulted here, where TRaporVerisi is fully defined; the unique_ptr holding it cannot be
// destroyed where the type is merely declared.
TFormReceteG::~TFormReceteG() = default;

// The sets are given by position, so their order must follow the members of TDetay; two sets
// swapped here would still compile and would mix up the details.
ReceteListeIslem::TDetay TFormReceteG::Detay()
{
  return {QTanilar, QIlaclar, QReceteAciklama, QIlacAciklama, QOptik, QKurum};
}

// The setup below runs at the first showing; later showings leave the filters and the list as the
// user had them.
void TFormReceteG::showEvent(QShowEvent* e)
{
  TFormQueryG::showEvent(e);
  if (m_gosterildi)
    return;
  m_gosterildi = true;
  // Outside an examination there is no admission to attach a new prescription to, so adding is
  // switched off with the reason in its tool tip, and the list fills itself. Inside one, adding
  // stays on and no search is started here.
  if (!GorselSahibi(this)) {
    ActionKayitEkle->setEnabled(false);
    ActionKayitEkle->setToolTip(ReceteGS("Yeni reçeteyi muayene içerisinden oluşturmalısınız."));
    ActionKayitEkle->setStatusTip(ActionKayitEkle->toolTip());
    ActionTemizleExecute();
  } else {
    ActionKayitEkle->setEnabled(true);
  }
}

// The gate in front of the commands: Alan and FieldByName need a current row. Active is tested
// first, so a closed list is not asked whether it is empty.
bool TFormReceteG::SatirVar() const
{
  return QueryG.Active() && !QueryG.IsEmpty();
}

int TFormReceteG::ReceteRef() const
{
  return CurrentRef();
}

// Reads the current row, so SatirVar must hold. Blanks are trimmed, which lets callers take a
// number made of spaces as not given. The cast is needed because FieldByName is not const.
QString TFormReceteG::Alan(const char* Field) const
{
  auto& q = const_cast<TKorQuery&>(QueryG);
  return q.FieldByName(QString::fromLatin1(Field)).AsString().trimmed();
}

// Gives 0 when there is no admission, whether the set is missing, closed or without a row.
int TFormReceteG::HastaKabulRef() const
{
  auto* h = const_cast<TKorDataSet*>(HstKabulDataSet);
  return h && h->Active() && !h->IsEmpty() ? h->FieldByName(QStringLiteral("REF")).AsInteger() : 0;
}

// Limits the list to one admission given by its key, through the form's own query. It does not
// search; that is up to ActionBulExecute or ActionTemizleExecute afterwards.
void TFormReceteG::SetHastaKabulRef(int Ref)
{
  QHstKabul.Close();
  if (Ref <= 0) {
    // The pointer is cleared only if it points to the form's own query; a set lent from outside
    // through HstKabulDataSet stays in force.
    if (HstKabulDataSet == &QHstKabul)
      HstKabulDataSet = nullptr;
    return;
  }
  QHstKabul.Connection = &Dm()->AppConnection;
  QHstKabul.ReadOnly = true;
  QHstKabul.SQL = QStringLiteral("select * from TBL_HSTKABUL where REF = :REF");
  QHstKabul.SetParam(QStringLiteral("REF"), Ref);
  QHstKabul.Open();
  HstKabulDataSet = &QHstKabul;
}

// Resets the filters and searches again. The order counts: the date and the text are set before
// ActionBulExecute, which reads both.
void TFormReceteG::ActionTemizleExecute()
{
  // The admission given by its key is read afresh (its follow-up number may have come since).
  if (HstKabulDataSet == &QHstKabul && QHstKabul.Active())
    QHstKabul.Requery();
  if (PanelFilter->isVisible())
    EditArama->setFocus();
  // For an admission the date goes to the box's minimum, which ActionBulExecute takes as no date
  // limit, so old prescriptions show too. Otherwise the list starts ten days back by the server's
  // clock: on 20 March it begins with 10 March.
  if (HstKabulDataSet)
    EditIlkTarih->setDate(EditIlkTarih->minimumDate());
  else
    EditIlkTarih->setDate((Dm() ? Dm()->ServerDate().date() : QDate::currentDate()).addDays(-10));
  EditArama->clear();
  ActionBulExecute();
}

// Turns the filters into the pieces of the list's SQL (BaslangicSartlari for the admission,
// EkSartlar for text or date, Siralama for order and limit), then reopens the query and returns to
// the row that was current.
void TFormReceteG::ActionBulExecute()
{
  if (!KorTarihlerYerinde(this))
    return;
  // Taken before the list is reopened, since reopening loses the current row.
  const int ref = CurrentRef();
  IlkYukleme = true;
  const TKorBeklemeImleci bekle;
  // Set up after the date check and run on each way out from here, an exception included, so
  // IlkYukleme cannot stay true and a waiting typing search is dropped.
  const auto son = qScopeGuard([this] {
    Timer1->stop();
    SonTusaBasma = QDateTime();
    IlkYukleme = false;
  });
  // Holding Shift raises the row limit from 50 to 100000 for this one search.
  const int enCok = TFormQueryG_V11::ShiftBasili() ? 100000 : 50;
  if (HstKabulDataSet && HstKabulDataSet->Active() && !HstKabulDataSet->IsEmpty()) {
    BaslangicSartlari = QStringLiteral("(TBL_RECETE.HSTKABUL_REF = %1)")
                            .arg(HstKabulDataSet->FieldByName(QStringLiteral("REF")).AsInteger());
    ReceteF->HstKabulDataSet = HstKabulDataSet;
  }
  // A parameter of the previous search must not linger: after a date search, ILK_TARIH would still
  // be bound while a text search no longer mentions it.
  QueryG.Params.clear();
  const QString metin = EditArama->text().trimmed();
  // Text takes precedence over the date: a search by name or number looks through all dates, and
  // the date box counts only while the text is empty.
  if (!metin.isEmpty()) {
    EkSartlar = QStringLiteral("(") +
                SearchLikeCondition(QStringLiteral("concat_ws(' ', TBL_KIMLIK.ADI, TBL_KIMLIK.SOYADI)"), QStringLiteral(":ARA_AD")) +
                QStringLiteral(" OR TBL_RECETE.TAKIP_NO LIKE :ARA_NO OR TBL_RECETE.ERECETE_NO LIKE :ARA_NO)");
    QueryG.SetParam(QStringLiteral("ARA_AD"), QStringLiteral("%") + SearchPatternText(metin) + QStringLiteral("%"));
    // Bound as typed, with no percent signs around it, unlike the name: 123 finds the number 123
    // but not 1234.
    QueryG.SetParam(QStringLiteral("ARA_NO"), metin);
  } else if (EditIlkTarih->date() > EditIlkTarih->minimumDate()) {
    EkSartlar = QStringLiteral("(TBL_RECETE.RECETE_TARIHI >= :ILK_TARIH)");
    // The limit is midnight at the start of the chosen day, so prescriptions written at any hour
    // of that day are included.
    QueryG.SetParam(QStringLiteral("ILK_TARIH"), EditIlkTarih->date().startOfDay());
  } else {
    EkSartlar.clear();
  }
  // LIMIT rides at the end of the order text, so nothing may be added after it. REF settles the
  // order of prescriptions with the same date, which keeps the cut at the limit steady between
  // searches.
  Siralama = QStringLiteral("TBL_RECETE.RECETE_TARIHI DESC, TBL_RECETE.REF DESC LIMIT %1").arg(enCok);
  try {
    KapatAc(true);
    if (ref > 0)
      LocateRef(ref);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// Callers pass 2 with the new number after a sending and 0 with an empty one after a deletion. For
// a deletion the message takes the old number from the list row, so that row must still be
// current; this is why Yenile comes last.
void TFormReceteG::DurumYaz(int Ref, int Durum, const QString& ERecete, int SatirDurum, bool Optik)
{
  // MEDULA has done its part: the prescription and its rows change together, and a failing
  // write names what MEDULA gave, so that the row can be mended by hand.
  const QString medulaNo = Durum == 2 ? ReceteGS("E-Reçete No: ") + ERecete : ReceteGS("silinen E-Reçete No: ") + Alan("ERECETE_NO");
  MedulaSonrasiYaz(medulaNo, [&](TDM& dm) { ReceteListeIslem::DurumYaz(dm, Ref, Durum, ERecete, SatirDurum, Optik); });
  Yenile(Ref);
}

// Adds the MEDULA wording to KabulSonrasiYaz; the SağlıkNet sending calls that one directly with a
// message of its own.
void TFormReceteG::MedulaSonrasiYaz(const QString& MedulaNo, const std::function<void(TDM&)>& Yaz)
{
  KabulSonrasiYaz([&](const QString& hata) { return Medula::KayitHatasiMesaji(MedulaNo, hata); }, Yaz);
}

// Mesaj is a function rather than a text because the error it must quote is known only once the
// write has failed.
void TFormReceteG::KabulSonrasiYaz(const std::function<QString(const QString&)>& Mesaj, const std::function<void(TDM&)>& Yaz)
{
  ReceteListeIslem::KabulSonrasiYaz(*Dm(), Mesaj, Yaz);
}

// Runs the list again with the conditions last set, without looking at the filter boxes.
// Afterwards the current row may differ, so values still needed from the old row have to be copied
// beforehand.
void TFormReceteG::Yenile(int Ref)
{
  KapatAc(true);
  if (Ref > 0)
    LocateRef(Ref);
}

// The type is handed to the editor before it opens; a value of 0 or less leaves the last type as
// it was.
void TFormReceteG::YeniRecete(int Tur)
{
  if (Tur > 0)
    ReceteF->SonReceteTuru = Tur;
  // The entries of the type menu are actions of their own and stay clickable when adding is
  // disabled, so the state is tested here.
  if (ActionKayitEkle->isEnabled())
    TFormQueryG::ActionKayitEkleExecute();
}

void TFormReceteG::ActionKayitEkleExecute()
{
  TFormQueryG::ActionKayitEkleExecute();
}

// Derives the states of the detail rows from the prescription's own state. Editing and the sending
// of later diagnoses call it first, because the latter picks its rows by that state.
void TFormReceteG::DurumVer()
{
  if (!SatirVar())
    return;
  ReceteListeIslem::SatirDurumlariniVer(*Dm(), ReceteRef(), QueryG.FieldByName(QStringLiteral("MEDULA_DURUM")).AsInteger());
}

// If the row states cannot be set, the editor does not open, so the user does not work on rows
// with unsettled states.
void TFormReceteG::ActionKayitDegistirExecute()
{
  try {
    DurumVer();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return;
  }
  TFormQueryG::ActionKayitDegistirExecute();
}

// Fills the six sets for the current prescription. Callers must see to ReceteDetayKapat on every
// way out, which the sendings do with a scope guard.
void TFormReceteG::ReceteDetayAc()
{
  ReceteListeIslem::DetayAc(Detay(), ReceteRef());
}

// The guards call this even when a check failed before the sets were opened, so closing sets that
// are already closed must stay harmless.
void TFormReceteG::ReceteDetayKapat()
{
  ReceteListeIslem::DetayKapat(Detay());
}

bool TFormReceteG::BaskaMasadaGonderilmis(const char* Field)
{
  // The list may have been read before another desk sent the prescription: the stored row
  // decides, and the list is read anew to show it.
  if (ReceteListeIslem::SaklananDeger(*Dm(), Field, ReceteRef()).isEmpty())
    return false;
  // Reached when the stored field is filled although the list showed it empty; the fresh list lets
  // the user see the number that the refusal is about.
  Yenile(ReceteRef());
  return true;
}

// Raises at the first missing item and gives back the doctor's identity number and password.
// GonderilmisDenetle is false where a MEDULA number is expected or does not matter: later
// diagnoses and SağlıkNet. Callers must run it inside their try block.
void TFormReceteG::DoktorDenetimi(bool GonderilmisDenetle, QString& Tc, QString& Sifre)
{
  // The list row is tested first; the database is asked only when the list shows no number, which
  // spares a query in the plain case.
  if (GonderilmisDenetle && (!Alan("ERECETE_NO").isEmpty() || BaskaMasadaGonderilmis("ERECETE_NO")))
    throw EKorError(ReceteGS("Bu reçete zaten medulaya gönderilmiş!"));
  if (Alan("DOKTOR_TCKIMLIK").isEmpty())
    throw EKorError(ReceteGS("Doktorun TC kimlik numarası girilmemiş!"));
  Tc = Alan("DOKTOR_TCKIMLIK");
  QString tc;
  // The password comes from the doctor's record, but the identity number read with it is dropped:
  // Tc stays the one shown in the list row.
  if (!ReceteMedula::DoktorOku(*Dm(), QueryG.FieldByName(QStringLiteral("DOKTOR_REF")).AsInteger(), tc, Sifre) ||
      Sifre.isEmpty())
    throw EKorError(ReceteGS("Doktorun e-reçete şifresi girilmemiş!"));
  if (Alan("DOKTOR_BRANS").isEmpty())
    throw EKorError(ReceteGS("Doktorun branşı girilmemiş!"));
}

// Sends an unsigned prescription: checks, details, request, call, then the local write. Optical
// ones are handed to their own command, since they go to another service with another request.
void TFormReceteG::ActionMedulayaGonderExecute()
{
  if (!SatirVar())
    return;
  if (QueryG.FieldByName(QStringLiteral("RECETE_TURU")).AsInteger() == ReceteListeIslem::OptikTur) {
    ActionMedulayaGonderOPExecute();
    return;
  }
  const int ref = ReceteRef();
  const TKorBeklemeImleci bekle;
  // Declared before the try block, so the details are closed after a refusal just as after a
  // success.
  const auto kapat = qScopeGuard([this] { ReceteDetayKapat(); });
  try {
    QString tc, sifre;
    // Comes before the details are opened and before the service is called, so a prescription
    // already sent or lacking doctor data costs no remote call.
    DoktorDenetimi(true, tc, sifre);
    ReceteDetayAc();
    const int tesis = CurrentParam.M3_Tesis_Kodu;
    const qint64 doktor = ReceteMedula::Sayi64(tc);
    auto d = ReceteListeIslem::EreceteDVO(QueryG, Detay(), tesis, doktor);
    E::ereceteGirisIstekDVO istek;
    // The request takes ownership here; d is empty afterwards and must not be read.
    istek.setEreceteDVO(std::move(d));
    istek.setTesisKodu(tesis);
    istek.setDoktorTcKimlikNo(doktor);

    auto svc = ReceteMedula::EReceteServisi(HTTPRIO1, tc, sifre);
    auto cevap = DenetliCagir(*svc, tc, sifre, [&] { return svc->ereceteGiris(istek); });
    const QString no = cevap->ereceteDVO() ? cevap->ereceteDVO()->ereceteNo() : QString();
    GonderildiYaz(ref, no);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// Shared by the unsigned and the signed registration. The write comes first, so an error raised
// while storing skips the success message.
void TFormReceteG::GonderildiYaz(int Ref, const QString& No)
{
  DurumYaz(Ref, 2, No, 5, false);
  Prompter().Info(ReceteGS("Reçete medulaya gönderildi!"));
}

void TFormReceteG::ActionMeduladanSilExecute()
{
  if (!SatirVar() || Alan("ERECETE_NO").isEmpty())
    return;
  // Handed over before the question below, because the optical command asks its own; the other way
  // round the user would confirm twice.
  if (QueryG.FieldByName(QStringLiteral("RECETE_TURU")).AsInteger() == ReceteListeIslem::OptikTur) {
    ActionMeduladanSilOPExecute();
    return;
  }
  if (!Prompter().Confirm(ReceteGS("Bu reçeteyi meduladan silmek istediğinize emin misiniz?")))
    return;
  const int ref = ReceteRef();
  const TKorBeklemeImleci bekle;
  try {
    // A delete needs only the doctor's credentials; the send's refusals do not apply.
    QString tc, sifre;
    DoktorBilgisi(tc, sifre);
    E::ereceteSilIstekDVO istek;
    istek.setTesisKodu(CurrentParam.M3_Tesis_Kodu);
    istek.setEreceteNo(Alan("ERECETE_NO"));
    istek.setDoktorTcKimlikNo(ReceteMedula::Sayi64(tc));
    auto svc = ReceteMedula::EReceteServisi(HTTPRIO1, tc, sifre);
    DenetliCagir(*svc, tc, sifre, [&] { return svc->ereceteSil(istek); });
    Prompter().Info(ReceteGS("Reçete meduladan silindi!"));
    // The number is emptied and the rows go back to 1, the state that ActionMedulaEktaniExecute
    // takes as not yet sent.
    DurumYaz(ref, 0, QString(), 1, true);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// Sends the diagnoses added after the prescription was registered, one request for each. If the
// second of three is refused, the first is already marked as sent, the third has not been tried,
// and a new run starts with the second.
void TFormReceteG::ActionMedulaEktaniExecute()
{
  if (!SatirVar())
    return;
  const int ref = ReceteRef();
  const TKorBeklemeImleci bekle;
  const auto kapat = qScopeGuard([this] { ReceteDetayKapat(); });
  try {
    // Must precede ReceteDetayAc: the loop below chooses rows by MEDULA_DURUM, and the details
    // have to be read with the states already set.
    DurumVer();
    if (Alan("ERECETE_NO").isEmpty())
      throw EKorError(ReceteGS("Bu reçete Medula'ya gönderilmemiş!"));
    QString tc, sifre;
    DoktorDenetimi(false, tc, sifre);
    ReceteDetayAc();
    auto svc = ReceteMedula::EReceteServisi(HTTPRIO1, tc, sifre);
    const QString no = Alan("ERECETE_NO");
    for (QTanilar.First(); !QTanilar.Eof(); QTanilar.Next()) {
      // 1 marks a row still waiting; rows in another state are passed over, so running the command
      // again does not repeat those already marked.
      if (QTanilar.FieldByName(QStringLiteral("MEDULA_DURUM")).AsInteger() != 1)
        continue;
      const QString kod = QTanilar.FieldByName(QStringLiteral("KOD")).AsString();
      E::ereceteTaniEkleIstekDVO istek;
      istek.setTesisKodu(CurrentParam.M3_Tesis_Kodu);
      istek.setDoktorTcKimlikNo(ReceteMedula::Sayi64(tc));
      istek.setEreceteNo(no);
      auto t = std::make_unique<E::ereceteTaniDVO>();
      t->setTaniKodu(kod);
      t->setTaniAdi(QTanilar.FieldByName(QStringLiteral("ACIKLAMA")).AsString());
      istek.setEreceteTaniDVO(std::move(t));
      DenetliCagir(*svc, tc, sifre, [&] { return svc->ereceteTaniEkle(istek); });
      // Each diagnosis is marked as soon as MEDULA took it; a failing mark says what MEDULA
      // holds, so that it is not sent a second time.
      const int satir = QTanilar.FieldByName(QStringLiteral("REF")).AsInteger();
      MedulaSonrasiYaz(ReceteGS("E-Reçete No: ") + no + ReceteGS(", tanı: ") + kod,
                       [&](TDM& dm) { ReceteListeIslem::SatirlarGonderildi(dm, {satir}); });
      Prompter().Info(QStringLiteral("\"") + kod + ReceteGS("\" tanısı medulaya gönderildi!"));
    }
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
  (void)ref;
}

// The optical counterpart of ActionMedulayaGonderExecute, with the same checks and the same
// closing of the details, but with the optical request and the component HTTPRIO_OP.
void TFormReceteG::ActionMedulayaGonderOPExecute()
{
  if (!SatirVar())
    return;
  // ActionMedulayaGonderExecute arrives here with optical prescriptions only; the test serves the
  // command's own action, which may be triggered on another type.
  if (QueryG.FieldByName(QStringLiteral("RECETE_TURU")).AsInteger() != ReceteListeIslem::OptikTur) {
    Prompter().Error(ReceteGS("Bu seçenek ile sadece optik e-reçete gönderebilirsiniz!"));
    return;
  }
  const int ref = ReceteRef();
  const TKorBeklemeImleci bekle;
  const auto kapat = qScopeGuard([this] { ReceteDetayKapat(); });
  try {
    QString tc, sifre;
    DoktorDenetimi(true, tc, sifre);
    ReceteDetayAc();
    O::receteTesisDVO r;
    ReceteListeIslem::OptikIstegi(r, QueryG, Detay(), CurrentParam.M3_Tesis_Kodu, tc);

    auto svc = O::GetOptikSaglikTesisiReceteIslemleri(false, CurrentParam.EOptik_ReceteWS, &HTTPRIO_OP);
    auto cevap = DenetliCagir(*svc, tc, sifre, [&] { return svc->ereceteKaydet(r); });
    DurumYaz(ref, 2, cevap->eReceteNo(), 5, true);
    Prompter().Info(ReceteGS("Reçete medulaya gönderildi!"));
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormReceteG::ActionMeduladanSilOPExecute()
{
  if (!SatirVar() || Alan("ERECETE_NO").isEmpty())
    return;
  if (!Prompter().Confirm(ReceteGS("Bu optik reçeteyi meduladan silmek istediğinize emin misiniz?")))
    return;
  const int ref = ReceteRef();
  const TKorBeklemeImleci bekle;
  try {
    QString tc, sifre;
    DoktorBilgisi(tc, sifre);
    O::ereceteSilDVO istek;
    // The optical request takes the facility and the doctor's number as text, whereas the ordinary
    // deletion passes both as numbers.
    istek.setTesisKodu(QString::number(CurrentParam.M3_Tesis_Kodu));
    istek.setEReceteNo(Alan("ERECETE_NO"));
    istek.setDoktorTcKimlikNo(tc);
    auto svc = O::GetOptikSaglikTesisiReceteIslemleri(false, CurrentParam.EOptik_ReceteWS, &HTTPRIO_OP);
    DenetliCagir(*svc, tc, sifre, [&] { return svc->ereceteSil(istek); });
    Prompter().Info(ReceteGS("Optik reçete meduladan silindi!"));
    DurumYaz(ref, 0, QString(), -1, true);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormReceteG::ActionMeduladaAraExecute()
{
  // The window has two owners, this form as parent and the pointer. Deleting it through the
  // pointer at the end also takes it off the parent, so it is not deleted twice. Something that is
  // not a dialog is discarded without being shown.
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormReceteBulG"), this));
  if (auto* d = qobject_cast<QDialog*>(w.get()))
    d->exec();
}

// Opens the details, loads the design and prepares the pages. On true the details are still open
// and the caller must close them; on a failure they are closed here and the error has been shown.
bool TFormReceteG::RaporHazirla()
{
  if (!SatirVar())
    return false;
  try {
    ReceteDetayAc();
    // A Tag above 0 names one stored design: with Tag 37 design 37 is loaded. With 0 or less the
    // built-in design goes in first and the default from RM is then loaded over it, so the
    // built-in one remains the fallback.
    if (frxRecete.Tag <= 0 && TKorRM::LoadBuiltInDesign(kRaporNo, frxRecete) && RM)
      RM->LoadDefaultDesign(kRaporNo, frxRecete);
    else if (frxRecete.Tag > 0 && RM)
      RM->LoadDesignByRef(frxRecete.Tag, frxRecete);
  } catch (const EKorError& e) {
    ReceteDetayKapat();
    Prompter().Error(HataMetni(e));
    return false;
  }
  // A failed preparation is reported by the return value and ErrorText, not by an exception, so it
  // needs handling apart from the catch above.
  if (!frxRecete.PrepareReport()) {
    ReceteDetayKapat();
    Prompter().Error(frxRecete.ErrorText(), QStringLiteral("Hata"));
    return false;
  }
  return true;
}

void TFormReceteG::ActionYazdirExecute()
{
  if (!RaporHazirla())
    return;
  // The pages are prepared by now, so the preview does not need the sets; closing them first
  // leaves them free for other commands while it is open.
  ReceteDetayKapat();
  ShowReportPreview(frxRecete, this);
}

// ---------------------------------------------------------------- signed sendings

void TFormReceteG::DoktorBilgisi(QString& Tc, QString& Sifre)
{
  // The lenient sibling of DoktorDenetimi: nothing is refused here. A doctor who cannot be read
  // leaves an empty password, and it is then up to the service to accept or refuse the call.
  Tc = Alan("DOKTOR_TCKIMLIK");
  QString tc;
  if (!ReceteMedula::DoktorOku(*Dm(), QueryG.FieldByName(QStringLiteral("DOKTOR_REF")).AsInteger(), tc, Sifre))
    Sifre.clear();
}

// The text to be signed is built from the list row and the detail sets, so ReceteDetayAc must have
// run before.
QString TFormReceteG::EreceteBelgesi()
{
  return ReceteImza::EreceteBilgisi(ReceteListeIslem::ImzaBelgesi(QueryG, Detay(), CurrentParam.M3_Tesis_Kodu));
}

void TFormReceteG::ActionMedulaImzaliGonderExecute()
{
  if (SatirVar())
    ImzaliGiris(QueryG.FieldByName(QStringLiteral("RECETE_TURU")).AsInteger() == ReceteListeIslem::OptikTur);
}

void TFormReceteG::ActionMedulayaGonderImzaOPExecute()
{
  if (SatirVar())
    ImzaliGiris(true);
}

// Signed registration for both kinds: the document is built and signed in the same way, and only
// the request type, the service and the field holding the returned number differ.
void TFormReceteG::ImzaliGiris(bool Optik)
{
  const int ref = ReceteRef();
  const auto kapat = qScopeGuard([this] { ReceteDetayKapat(); });
  try {
    // A signed registration tests nothing before signing: what is built is signed and sent.
    ReceteDetayAc();
    const QString imza = ReceteImza::ReceteImzala(EreceteBelgesi());
    const TKorBeklemeImleci bekle;
    QString tc, sifre;
    DoktorBilgisi(tc, sifre);
    // Generic because the two requests are unrelated types that merely share these setters. It
    // reads tc, so it must be called after DoktorBilgisi.
    auto doldur = [&](auto& istek) {
      istek.setTesisKodu(CurrentParam.M3_Tesis_Kodu);
      istek.setDoktorTcKimlikNo(ReceteMedula::Sayi64(tc));
      istek.setSurumNumarasi(1);
      istek.setImzaliErecete(imza);
    };
    QString no;
    if (Optik) {
      O::imzaliEreceteGirisIstekDVO istek;
      doldur(istek);
      // On the e-prescription component, which carries the doctor's credentials: the
      // optical component's own calls go without them.
      HTTPRIO1.UserName = tc;
      HTTPRIO1.Password = sifre;
      auto svc = O::GetOptikSaglikTesisiReceteIslemleri(false, CurrentParam.EOptik_ReceteWS, &HTTPRIO1);
      auto cevap = DenetliCagir(*svc, tc, sifre, [&] { return svc->imzaliEreceteGiris(istek); });
      // The optical answer names its number eReceteNo and the ordinary one ereceteNo, so the
      // reading cannot be shared by the two branches.
      no = cevap->ereceteDVO() ? cevap->ereceteDVO()->eReceteNo() : QString();
    } else {
      E::imzaliEreceteGirisIstekDVO istek;
      doldur(istek);
      auto svc = ReceteMedula::EReceteServisi(HTTPRIO1, tc, sifre);
      auto cevap = DenetliCagir(*svc, tc, sifre, [&] { return svc->imzaliEreceteGiris(istek); });
      no = cevap->ereceteDVO() ? cevap->ereceteDVO()->ereceteNo() : QString();
    }
    GonderildiYaz(ref, no);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormReceteG::ActionMeduladanImzaliSilExecute()
{
  if (!SatirVar() || Alan("ERECETE_NO").isEmpty())
    return;
  // An optical prescription ends the command without a message, before the question is asked.
  if (QueryG.FieldByName(QStringLiteral("RECETE_TURU")).AsInteger() == ReceteListeIslem::OptikTur)
    return;
  if (!Prompter().Confirm(ReceteGS("Bu reçeteyi meduladan silmek istediğinize emin misiniz?")))
    return;
  const int ref = ReceteRef();
  const auto kapat = qScopeGuard([this] { ReceteDetayKapat(); });
  try {
    ReceteDetayAc();
    const QString tesis = QString::number(CurrentParam.M3_Tesis_Kodu);
    // What is signed is a small deletion document with the facility, the doctor and the
    // prescription number. The doctor's number comes from the same column that DoktorBilgisi
    // reads, so the signed text and the request name the same person.
    const QString imza = ReceteImza::ReceteImzala(ReceteImza::SilBilgisi(tesis, Alan("DOKTOR_TCKIMLIK"), Alan("ERECETE_NO")));
    const TKorBeklemeImleci bekle;
    QString tc, sifre;
    DoktorBilgisi(tc, sifre);
    E::imzaliEreceteSilIstekDVO istek;
    istek.setImzaliEreceteSil(imza);
    istek.setTesisKodu(tesis);
    istek.setDoktorTcKimlikNo(tc);
    istek.setSurumNumarasi(QStringLiteral("1"));
    auto svc = ReceteMedula::EReceteServisi(HTTPRIO1, tc, sifre);
    DenetliCagir(*svc, tc, sifre, [&] { return svc->imzaliEreceteSil(istek); });
    DurumYaz(ref, 0, QString(), 1, true);
    Prompter().Info(ReceteGS("Reçete meduladan silindi!"));
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormReceteG::ActionMedulaEktaniImzaExecute()
{
  ImzaliEkGonder(true);
}

void TFormReceteG::ActionMedulaEkAciklamaiImzaExecute()
{
  ImzaliEkGonder(false);
}

// Sends the pending diagnoses (Tani true) or notes (false) in one signed document. Unlike the
// unsigned command, which goes row by row, the rows are accepted or refused together.
void TFormReceteG::ImzaliEkGonder(bool Tani)
{
  if (!SatirVar())
    return;
  if (QueryG.FieldByName(QStringLiteral("RECETE_TURU")).AsInteger() == ReceteListeIslem::OptikTur) {
    Prompter().Info(ReceteGS("Bu işlem optik faturalar için geçerli değildir."));
    return;
  }
  if (!Prompter().Confirm(Tani ? ReceteGS("Sonradan eklenen tanıları medulaya göndermek istiyor musunuz?")
                               : ReceteGS("Sonradan eklenen açıklamaları medulaya göndermek istiyor musunuz?")))
    return;
  const int ref = ReceteRef();
  const auto kapat = qScopeGuard([this] { ReceteDetayKapat(); });
  try {
    ReceteDetayAc();
    // Only the rows pending are written; the keys collected here are the rows marked
    // afterwards.
    const ReceteListeIslem::TBekleyenler bekleyen = ReceteListeIslem::Bekleyenler(Tani ? QTanilar : QReceteAciklama, Tani);
    const QStringList& kodlar = bekleyen.Kodlar;
    const QStringList& anahtarlar = bekleyen.Anahtarlar;
    const QList<ReceteImza::TNot>& notlar = bekleyen.Notlar;
    // Raised before signing, so the user is not asked to sign a document with nothing in it.
    if (anahtarlar.isEmpty())
      throw EKorError(Tani ? ReceteGS("Gönderilecek tanı bulunamadı!") : ReceteGS("Gönderilecek açıklama bulunamadı!"));
    const QString tesis = QString::number(CurrentParam.M3_Tesis_Kodu);
    const QString doktor = Alan("DOKTOR_TCKIMLIK"), no = Alan("ERECETE_NO");
    // Diagnoses go into the document as bare codes, notes as TNot records; the matching request is
    // chosen by the same flag further down.
    const QString imza = ReceteImza::ReceteImzala(Tani ? ReceteImza::TaniBilgisi(tesis, doktor, no, kodlar)
                                                       : ReceteImza::AciklamaBilgisi(tesis, doktor, no, notlar));
    const TKorBeklemeImleci bekle;
    QString tc, sifre;
    DoktorBilgisi(tc, sifre);
    auto svc = ReceteMedula::EReceteServisi(HTTPRIO1, tc, sifre);
    auto doldur = [&](auto& istek) {
      istek.setTesisKodu(tesis);
      istek.setDoktorTcKimlikNo(tc);
      istek.setSurumNumarasi(QStringLiteral("1"));
    };
    if (Tani) {
      E::imzaliEreceteTaniEkleIstekDVO istek;
      doldur(istek);
      istek.setImzaliEreceteTani(imza);
      DenetliCagir(*svc, tc, sifre, [&] { return svc->imzaliEreceteTaniEkle(istek); });
    } else {
      E::imzaliEreceteAciklamaEkleIstekDVO istek;
      doldur(istek);
      istek.setImzaliEreceteAciklama(imza);
      DenetliCagir(*svc, tc, sifre, [&] { return svc->imzaliEreceteAciklamaEkle(istek); });
    }
    // MEDULA holds the rows now: they are marked sent together, or the message names the
    // prescription they went to.
    QList<int> satirlar;
    // The keys were collected as text along with the rows; the marking needs them as numbers.
    for (const QString& k : anahtarlar)
      satirlar << k.toInt();
    MedulaSonrasiYaz(ReceteGS("E-Reçete No: ") + no, [&](TDM& dm) { ReceteListeIslem::SatirlarGonderildi(dm, satirlar); });
    Yenile(ref);
    // Diagnoses are listed by code, notes by row key. The cut at 250 characters applies to the
    // list alone, so the closing words remain readable however many rows were sent.
    Prompter().Info((Tani ? kodlar : anahtarlar).join(QStringLiteral(", ")).left(250) +
                    (Tani ? ReceteGS(" tanıları medulaya gönderildi!") : ReceteGS(" açıklamaları medulaya gönderildi!")));
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// ---------------------------------------------------------------- SağlıkNet

namespace {
// The SağlıkNet header of the next call: now, a day's validity, the facility's SağlıkNet user
// and password of the settings.
void ReceteSnetGuvenlikBasligi(Soap::ISoapService& Service)
{
  SnetGuvenlik::BaslikEkle(Service, SnetGuvenlik::YeniBaslik(QStringLiteral("LDAP\\Erecete:") + CurrentParam.SNet_Kurum_Kodu,
                                                             CurrentParam.SNet_Sifre));
}
}  // namespace

// Sends the prescription to SağlıkNet, apart from MEDULA: it has its own sent mark,
// SNET_RECETE_KODU, its own facility code and type codes, and its own component.
void TFormReceteG::ActionSNetGonderExecute()
{
  if (!SatirVar())
    return;
  const int ref = ReceteRef();
  const auto kapat = qScopeGuard([this] { ReceteDetayKapat(); });
  try {
    const QVariant kurum = ReceteListeIslem::SnetKurumu(*Dm());
    const TKorBeklemeImleci bekle;
    if (!Alan("SNET_RECETE_KODU").isEmpty() || BaskaMasadaGonderilmis("SNET_RECETE_KODU"))
      throw EKorError(ReceteGS("Bu reçete zaten sağlık nete gönderilmiş!"));
    QString tc, sifre;
    // False because a MEDULA number is no obstacle here; the SağlıkNet test was made just above.
    // The doctor's password and branch are still required, though the password does not go into
    // this call.
    DoktorDenetimi(false, tc, sifre);
    ReceteDetayAc();
    const int kurumKodu = ReceteListeIslem::SnetKurumKodu(kurum);
    const int tur = QueryG.FieldByName(QStringLiteral("RECETE_TURU")).AsInteger();
    const int turKodu = ReceteListeIslem::SnetReceteTuru(tur);
    // 0 stands for a type that has no counterpart in SağlıkNet; the sending stops before anything
    // is built.
    if (turKodu == 0)
      throw EKorError(ReceteGS("%1 türündeki reçetenin Sağlık Net kodu yok; reçete gönderilmedi.").arg(tur));

    WSERecete::Recete2 r;
    ReceteListeIslem::SnetRecetesi(r, QueryG, Detay(), tc, kurumKodu, turKodu);

    // The service is authenticated by the facility's SağlıkNet header alone.
    HTTPRIOSnet.UserName.clear();
    HTTPRIOSnet.Password.clear();
    auto svc = WSERecete::GetIERecete(false, CurrentParam.SNet_ERecete_Service, &HTTPRIOSnet);
    ReceteSnetGuvenlikBasligi(*svc);
    // DenetliCagir does not fit here: it would add the doctor's header and read MEDULA's result
    // fields, while this service reports through ErrorCode and Exception.
    auto cevap = ReceteMedula::Cagir([&] { return svc->ReceteEkle(r); });
    bool sayi = false;
    const int kod = cevap->ErrorCode().trimmed().toInt(&sayi);
    // Success is a code that is a number and equals zero: "0" and " 0 " pass, "5" raises, and so
    // does an empty text, for which toInt reports failure although it returns 0.
    if (!sayi || kod != 0)
      throw EKorError(QStringLiteral("MEDULA: (") + cevap->ErrorCode() + QStringLiteral(") ") + cevap->Exception());
    const WSERecete::Recete2* donen = cevap->ReturnValue();
    // An answer may come without the returned prescription; both values are then null variants
    // instead of a read through a null pointer.
    const QVariant id = donen ? QVariant(qlonglong(donen->Id_())) : QVariant();
    const QVariant receteKodu = donen ? QVariant(donen->ReceteKodu()) : QVariant();
    // SağlıkNet holds the prescription now: a failing write names its code and identifier, so
    // that the row can be mended by hand instead of sending it a second time.
    KabulSonrasiYaz(
        [&](const QString& hata) {
          return ReceteGS("Sağlık Net reçeteyi kabul etti (Reçete Kodu: %1, Id: %2), ancak kayıt güncellenemedi: %3\n"
                          "Kaydı bu bilgiyle düzeltin; reçeteyi sağlık nete tekrar göndermeyin.")
              .arg(receteKodu.toString(), id.toString(), hata);
        },
        [&](TDM& dm) { ReceteListeIslem::SnetKabulYaz(dm, ref, id, receteKodu); });
    Yenile(ref);
    Prompter().Info(ReceteGS("Reçete sağlık nete gönderildi!"));
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}
