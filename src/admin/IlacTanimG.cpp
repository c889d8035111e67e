/*
 * Lists drugs and materials with their stock, searches them as the user types and imports them
 * from outside sources. The bulk imports hand their work to Aktar, which asks, runs it, reloads
 * the list and tells the outcome. Inside that work Durmali reports progress and asks about a stop,
 * BarkodAc opens a row in the hidden edit form and Kaydet stores it. m_aktarim and m_durdur point
 * at locals of Aktar and are set only while the work runs. ActionKontrolExecute stands apart: it
 * renumbers repeated keys, then has the database enforce the key.
 */
#include "IlacTanimG.h"
#include "KorGridHeader.h"

#include "AnaMenuF.h"
#include "CurrentParam.h"
#include "DM.h"
#include "IlacListeleri.h"
#include "IlacTanimF.h"
#include "KorDataModel.h"
#include "KorDisDeger.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "MedulaSecurity.h"
#include "SKRSKodlari.h"
#include "SabitListeleri.h"
#include "saglikTesisiYardimciIslemlerWS.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "SoapClient.h"
#include "TanimOrtak.h"

#include <QScopeGuard>
#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

TIBROVA_REGISTER_SCREEN(TFormIlacTanimG)

namespace {

namespace ws = saglikTesisiYardimciIslemlerWS;

// Every column of the drug plus its stock: purchase lines (TUR 2) in, issue lines (TUR 3)
// out, summed per drug by the index on (STKREF, TUR); the balance truncated toward zero.
const QString kSql = QStringLiteral(
    "select TBL_ILAC_TANIM.*, STOK.GIREN_MIKTAR, STOK.CIKAN_MIKTAR,\n"
    "  trunc(coalesce(STOK.GIREN_MIKTAR, 0) - coalesce(STOK.CIKAN_MIKTAR, 0))::integer as MEVCUT_MIKTAR\n"
    "from TBL_ILAC_TANIM\n"
    "cross join lateral (select\n"
    "    sum(case when FS.TUR = 2 then FS.MIKTAR end) as GIREN_MIKTAR,\n"
    "    sum(case when FS.TUR = 3 then FS.MIKTAR end) as CIKAN_MIKTAR\n"
    "  from TBL_FATURA_SATIR FS where FS.STKREF = TBL_ILAC_TANIM.REF and FS.TUR in (2, 3)) STOK");

// Other screens are named by class and made through TScreenRegistry; where a name is not
// registered, the action that needs it is disabled.
const QString kMedulaYardimci = QStringLiteral("TFormMedulaYardimciF");
const TSeamMethod<void(QStringList, QString)> kYardimciSayfalar{"TFormIlacTanimG", "TFormMedulaYardimciF", "TumSayafalariKapat"};
const TSeamPage kYardimciIlacAra{"TFormIlacTanimG", "TFormMedulaYardimciF", "TabSheetIlacAra"};
const QString kRapor = QStringLiteral("TFormIlacTanimR");

// Looks up the parent chain first and then through the top-level windows, which covers a list
// shown in a window of its own. Returns null when there is no main window; the caller then shows
// the report itself.
TFormAnaMenuF* AnaPencere(QWidget* w)
{
  for (QWidget* p = w; p; p = p->parentWidget())
    if (auto* m = qobject_cast<TFormAnaMenuF*>(p))
      return m;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<TFormAnaMenuF*>(t))
      return m;
  return nullptr;
}

// One list of the e-prescription service: the call, its progress message, the mode and the
// prescription kind written into its drugs.
struct TReceteListesi {
  // A pointer to one of the service's query methods. These share one request type and one answer
  // type, which lets a single loop serve all the lists.
  std::unique_ptr<ws::IlacListesiSorguCevapDVO> (ws::SaglikTesisiYardimciIslemler::*Cagri)(
      const ws::IlacListesiSorguIstekDVO*);
  const char* Mesaj;
  // 1 marks the list whose drugs become reimbursed ("E") and active (1); with 3 they become "H"
  // and 0.
  int Mod;
  // A value of RECETE_TURU as in IlacReceteTurleri, for example 2 for "Kırmızı". 0 leaves the
  // field of the row untouched.
  int Tur;
};

}  // namespace

TFormIlacTanimG::TFormIlacTanimG(QWidget* parent) : TFormQueryG_V11(parent)
{
  setObjectName(QStringLiteral("FormIlacTanimG"));
  setWindowTitle(QStringLiteral("İlaç Tanımları ve Fiyatı"));
  TableName = QStringLiteral("TBL_ILAC_TANIM");
  if (Dm())
    Dm()->QueryEsitle(Dm()->Ilac_Tanim, QueryG);
  // Set after QueryEsitle, so the list keeps its own select with the stock columns whatever that
  // call leaves in QueryG.
  QueryG.SQL = kSql;
  FormFClass = QStringLiteral("TFormIlacTanimF");
  AutoOpenOnShow = false;
  DB_MaxRecords = kSatirSiniri;
  ShiftMaxRecords = 0;  // Shift lifts the limit
  AramaBeklemesi = 0;   // the list's own one-second tick decides when typing searches
  ListeSutunlari(this, {{QStringLiteral("TIP"), QStringLiteral("Tipi")},
                        {QStringLiteral("BARKOD"), QStringLiteral("Barkodu")},
                        {QStringLiteral("ADI"), QStringLiteral("İlaç Adı")},
                        {QStringLiteral("BIRIM"), QStringLiteral("Birim")},
                        {QStringLiteral("SATIS_FIYATI"), QStringLiteral("Satış Fiyatı")},
                        {QStringLiteral("AMBALAJ_MIKTARI"), QStringLiteral("Amb.Mik.")},
                        {QStringLiteral("TEK_DOZ_MIKTARI"), QStringLiteral("Tek Doz Mik.")},
                        {QStringLiteral("GERI_ODEME"), QStringLiteral("Geri Öd.Kaps.")},
                        {QStringLiteral("SGK_AKTIF"), QStringLiteral("Aktif")},
                        {QStringLiteral("GUNDE_KAC_DEFA"), QStringLiteral("Kaç Defa")},
                        {QStringLiteral("RECETE_TURU"), QStringLiteral("Reçete Türü")}});
  // These are the same lists that fill the edit form's boxes, so a stored value has one text in
  // both screens.
  SutunKodListesi(this, QStringLiteral("TIP"), SabitListe(SabitTurIlacTanimTip));
  SutunKodListesi(this, QStringLiteral("GERI_ODEME"), IlacGeriOdeme().Satirlar, IlacGeriOdeme().Degerler);
  SutunKodListesi(this, QStringLiteral("SGK_AKTIF"), IlacSgkAktif().Satirlar, IlacSgkAktif().Degerler);
  SutunKodListesi(this, QStringLiteral("RECETE_TURU"), IlacReceteTurleri().Satirlar, IlacReceteTurleri().Degerler);
  SutunKodListesi(this, QStringLiteral("KULLANIM_SEKLI"), IlacKullanimSekilleri().Satirlar,
                  IlacKullanimSekilleri().Degerler);
  for (const char* f : {"GIREN_MIKTAR", "CIKAN_MIKTAR", "MEVCUT_MIKTAR"})
    SutunBicimi(this, QLatin1String(f), BinlikAyrac);
  // Barcodes are read whole.
  KorSutunTasarimi(DBGrid, [this] {
    const int c = QueryG.FindField(QStringLiteral("BARKOD"));
    // The field's index in the query is used as the grid column, so the two must stay in the same
    // order. The column is only widened: a width of 120 or more is left alone.
    if (c >= 0 && DBGrid->columnWidth(c) < 120)
      DBGrid->setColumnWidth(c, 120);
  });
  // Reimbursed drugs stand out in aqua.
  SatirRengiVer(this, [this](const QModelIndex& i) {
    // An invalid QColor means no colour of its own for the row. The edit role gives the stored
    // "E", while the displayed text is "Evet" because of the code list set above; comparing the
    // shown text with "E" would never match.
    const int c = QueryG.FindField(QStringLiteral("GERI_ODEME"));
    if (c < 0 || i.sibling(i.row(), c).data(Qt::EditRole).toString() != QLatin1String("E"))
      return QColor();
    return QColor(Qt::cyan);
  });

  // Every drug without a code takes its barcode as code.
  if (Dm())
    Dm()->AppConnection.Exec(QStringLiteral("update TBL_ILAC_TANIM set KOD = BARKOD where KOD IS NULL or KOD = ''"));

  ActionBul->setShortcut(QKeySequence(Qt::Key_F3));
  ActionBul->setToolTip(QStringLiteral("Kaydı bul (İlk 100 Kayıt)"));
  ActionBul->setStatusTip(ActionBul->toolTip());
  ActionBulTamami->setToolTip(QStringLiteral("Tüm kayıtları bul"));
  ActionBulTamami->setStatusTip(ActionBulTamami->toolTip());
  // This is the base list's own action under a second name, not a new one. The changes below
  // therefore also show wherever the base has already placed it.
  ActionAramaTemizle = ActionTemizle;
  ActionAramaTemizle->setObjectName(QStringLiteral("ActionAramaTemizle"));
  ActionAramaTemizle->setShortcut(QKeySequence(Qt::Key_F4));
  ActionAramaTemizle->setToolTip(QStringLiteral("Arama sonuçlarını temizle"));
  ActionAramaTemizle->setStatusTip(ActionAramaTemizle->toolTip());
  // Removes the connections from this action to this form, so that a press does not run the base
  // clearing as well as the one here. It has to come before the connect below, which it would
  // otherwise remove too.
  disconnect(ActionAramaTemizle, &QAction::triggered, this, nullptr);
  connect(ActionAramaTemizle, &QAction::triggered, this, [this] { ActionAramaTemizleExecute(); });

  ActionMeduladanBul = MakeAction(this, "ActionMeduladanBul", QStringLiteral("Meduladan Bul"),
                                  QStringLiteral("İlacı meduladan bulup buraya ekle"));
  ActionRapor = MakeAction(this, "ActionRapor", QStringLiteral("Liste"), QStringLiteral("İlaç / malzeme listesi"));
  ActionKontrol = MakeAction(this, "ActionKontrol", QStringLiteral("Kontrol"),
                             QStringLiteral("Referans numaraları tekrar eden kayıtları düzelt"),
                             QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_K));
  ActionERecetedenBul = MakeAction(this, "ActionERecetedenBul", QStringLiteral("E-Reçete Sisteminden Yükle"),
                                   QStringLiteral("İlaçları E-Reçete sisteminden getir"));
  ActionSnettenBul = MakeAction(this, "ActionSnettenBul", QStringLiteral("Sağlık Net Sisteminden Yükle"),
                                QStringLiteral("İlaç listesini Sağlık Netten yükle"));
  ActionKorvandodanGuncelle = MakeAction(this, "ActionKorvandodanGuncelle", QStringLiteral("Korvando'den Güncelle"),
                                         QStringLiteral("Korvando Sunucusundan Güncelle"));
  ActionMeduladanBul->setEnabled(TScreenRegistry::Has(kMedulaYardimci));
  ActionRapor->setEnabled(TScreenRegistry::Has(kRapor));
  connect(ActionMeduladanBul, &QAction::triggered, this, [this] { ActionMeduladanBulExecute(); });
  connect(ActionRapor, &QAction::triggered, this, [this] { ActionRaporExecute(); });
  connect(ActionKontrol, &QAction::triggered, this, [this] { ActionKontrolExecute(); });
  connect(ActionERecetedenBul, &QAction::triggered, this, [this] { ActionERecetedenBulExecute(); });
  connect(ActionSnettenBul, &QAction::triggered, this, [this] { ActionSnettenBulExecute(); });
  connect(ActionKorvandodanGuncelle, &QAction::triggered, this, [this] { ActionKorvandodanGuncelleExecute(); });

  // "Yükle" does nothing itself; its drop-down holds the imports.
  auto* menu = new QMenu(this);
  // One menu object serves both the toolbar button and the context menu, so an import added to it
  // appears in both places.
  menu->setObjectName(QStringLiteral("PopupMenuYukle"));
  for (QAction* a : {ActionMeduladanBul, ActionERecetedenBul, ActionSnettenBul, ActionKorvandodanGuncelle})
    menu->addAction(a);
  ButtonYukle = new QToolButton(ToolBar1);
  ButtonYukle->setObjectName(QStringLiteral("ButtonYukle"));
  ButtonYukle->setText(QStringLiteral("Yükle"));
  ButtonYukle->setToolTip(QStringLiteral("İlaç listesini dış kaynaktan yükle"));
  ButtonYukle->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  ButtonYukle->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  ButtonYukle->setPopupMode(QToolButton::InstantPopup);
  ButtonYukle->setMenu(menu);
  ToolBar1->addSeparator();
  ToolBar1->addAction(ActionRapor);
  ToolBar1->addWidget(ButtonYukle);
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(ActionRapor);
  // The menu has no title of its own; the text goes on the action that addMenu returns, which is
  // the entry seen in the context menu.
  PopupMenu1->addMenu(menu)->setText(QStringLiteral("Yükle"));
  PopupMenu1->addAction(ActionKontrol);

  // m_araniyor is the flag ActionBulExecute passes to TYazilanArama, so the timer's callback knows
  // about a search that is still running.
  Timer1 = YazmaBeklemesi(this, EditArama, SonTusaBasma, kYazmaBeklemesiMs, [this] { BeklemeAramasi(m_araniyor); });
  PanelFilter->show();
  setFocusProxy(EditArama);
  EditArama->setFocus();
}

TFormIlacTanimG::~TFormIlacTanimG() = default;

// Turns the box into one condition over three columns and leaves the query to the base list. If
// the pattern is ASP, the name is matched against ASP% and the active substance and barcode
// against %ASP%. An empty box gives no condition.
void TFormIlacTanimG::ActionBulExecute(bool Tamami)
{
  const TYazilanArama arama(*this, m_araniyor, Timer1);
  // The name from its start; the active substance and the barcode anywhere.
  const QString text = EditArama->text().trimmed();
  // Old values are dropped first, because after the box is emptied the SQL no longer names these
  // parameters.
  for (const char* p : {"ILAC_ADI", "ILAC_ETKEN", "ILAC_BARKOD"})
    QueryG.Params.remove(QLatin1String(p));
  EkSartlar.clear();
  if (!text.isEmpty()) {
    const QString desen = SearchPatternText(text);
    EkSartlar = QStringLiteral("(") +
                SearchLikeCondition(QStringLiteral("TBL_ILAC_TANIM.ADI"), QStringLiteral(":ILAC_ADI")) +
                QStringLiteral(" or ") +
                SearchLikeCondition(QStringLiteral("TBL_ILAC_TANIM.ETKEN_MADDE"), QStringLiteral(":ILAC_ETKEN")) +
                QStringLiteral(" or ") +
                SearchLikeCondition(QStringLiteral("TBL_ILAC_TANIM.BARKOD"), QStringLiteral(":ILAC_BARKOD")) +
                QStringLiteral(")");
    QueryG.SetParam(QStringLiteral("ILAC_ADI"), desen + QLatin1Char('%'));
    QueryG.SetParam(QStringLiteral("ILAC_ETKEN"), QLatin1Char('%') + desen + QLatin1Char('%'));
    QueryG.SetParam(QStringLiteral("ILAC_BARKOD"), QLatin1Char('%') + desen + QLatin1Char('%'));
  }
  TFormQueryG_V11::ActionBulExecute(Tamami);
}

void TFormIlacTanimG::ActionAramaTemizleExecute()
{
  // Without the blocker, clear() would signal a text change, which could start the waiting time of
  // a new typed search and refill the list just closed.
  const QSignalBlocker b(EditArama);
  EditArama->clear();
  // Ends a search that is already waiting, which would otherwise open the query again after the
  // Close below.
  Timer1->stop();
  QueryG.Close();
  EditArama->setFocus();
}

TFormIlacTanimF* TFormIlacTanimG::GizliDuzenleme()
{
  // One hidden form serves the imports of this list and is kept between them. The list is its
  // parent and deletes it.
  if (!m_gizliF)
    m_gizliF = new TFormIlacTanimF(this);
  return m_gizliF;
}

// Opens the row of this barcode in the edit form. The barcode is passed as a parameter, so its
// characters never become part of the SQL. Callers skip the row when the result is false.
bool TFormIlacTanimG::BarkodAc(TFormIlacTanimF* f, const QString& barkod)
{
  return f->KayitDegistir(QStringLiteral("BARKOD = :BARKOD"), true, {{QStringLiteral("BARKOD"), barkod}});
}

namespace {
// The refusals of the rows of one import, told together at its end rather than one message
// box per row in the middle of it.
QStringList g_reddedilenler;

// Changes only Warning and Error, which go into the list instead of a message box; the rest stays
// as the base class does it. Kaydet keeps one as a local around each save.
class TToplayanPrompter final : public TKorAktaranPrompter {
public:
  using TKorAktaranPrompter::TKorAktaranPrompter;
  void Warning(const QString& t, const QString&) override { g_reddedilenler << t; }
  void Error(const QString& t, const QString&) override { g_reddedilenler << t; }
};
}  // namespace

void TFormIlacTanimG::Kaydet(TFormIlacTanimF* f)
{
  // A refused row is kept for the import's closing message; the next one follows.
  f->QueryFSrc->Refresh();
  TToplayanPrompter toplayan(Prompter());
  // Read before the save, since after a Cancel the query need no longer stand on this row's data.
  const QString barkod = f->QueryF.Active() ? f->QueryF.FieldByName(QStringLiteral("BARKOD")).AsString() : QString();
  // Marks where this row's messages begin. With 3 already held and 2 added by this save, entries 3
  // and 4 get the barcode put before them and the earlier ones are not prefixed twice.
  const int once = int(g_reddedilenler.size());
  // Cancel takes the form out of edit state, so the next barcode does not start on a half-changed
  // row.
  if (!f->ActionKaydetExecute())
    f->QueryF.Cancel();
  for (int i = once; i < g_reddedilenler.size(); ++i)
    g_reddedilenler[i] = barkod + QStringLiteral(": ") + g_reddedilenler[i];
}

void TFormIlacTanimG::ActionMeduladanBulExecute()
{
  if (!TScreenRegistry::Has(kMedulaYardimci))
    return;
  QWidget* w = TScreenRegistry::Create(kMedulaYardimci, this);
  if (!w)
    return;
  // The helper screen lives just for this call and is deleted on each way out. Its parent alone
  // would keep it until the list itself is closed.
  const auto sonu = qScopeGuard([w] { delete w; });
  kYardimciSayfalar.Invoke(w, {QStringLiteral("TabSheetIlacAra")}, QStringLiteral("TabSheetIlacAra"));
  kYardimciIlacAra.Show(w);
  if (auto* d = qobject_cast<QDialog*>(w))
    d->exec();
}

void TFormIlacTanimG::ActionRaporExecute()
{
  if (TFormAnaMenuF* m = AnaPencere(this)) {
    m->ShowForm(kRapor);
    return;
  }
  if (QWidget* w = TScreenRegistry::Create(kRapor, nullptr)) {
    // This window has no parent to delete it, so it deletes itself when closed.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
  }
}

// Gives rows that share a REF numbers of their own, then sees to it that the column is NOT NULL
// and the primary key. The order matters, since a primary key cannot be added while duplicates
// remain; a stop or an error in the first part therefore returns before the second.
void TFormIlacTanimG::ActionKontrolExecute()
{
  if (YenidenBasildi())
    return;
  if (!Prompter().Confirm(QStringLiteral("Referans numaraları tekrar eden kayıtlar düzeltilecektir. Devam edeyim mi?")))
    return;
  TDM* dm = Dm();
  if (!dm)
    return;
  // Override cursors stack, so this needs exactly one restore; the guard below does it on each
  // return.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto sonu = qScopeGuard([this] {
    DurumPaneliYaz(2, QString());
    QApplication::restoreOverrideCursor();
  });
  // Goes into the SQL as text, because a table name cannot be a bound parameter.
  const QString tablo = TableName;
  // Each row is fixed on its own: a stop keeps those fixed and leaves the keys' constraints as they are.
  bool durdur = false;
  TTopluIslem toplu(
      this, [&durdur] { durdur = true; }, ActionKontrol);
  try {
    // Rows of equal keys are told apart by their physical place: an update by key would
    // change the whole group.
    QSqlQuery q = dm->AppConnection.Exec(QStringLiteral("select ctid::text, REF from ") + tablo +
                                         QStringLiteral(" where REF in (select REF from ") + tablo +
                                         QStringLiteral(" group by REF having count(*) > 1) order by REF, ctid"));
    // The places are read into memory before the first update. PostgreSQL gives a row a new ctid
    // when it is updated, but each row here is updated at most once, so the places still to come
    // stay usable.
    QList<QPair<QString, int>> satirlar;
    while (q.next())
      satirlar.append({q.value(0).toString(), q.value(1).toInt()});
    // The first row of each key keeps it; the count told is of the rows given a new one.
    int duzeltilecek = 0;
    // Adds 1 for each row whose key equals that of the row before. Keys 5, 5, 5, 8, 8 give 3: two
    // rows of key 5 and one of key 8 get new numbers. This relies on the select's order by REF.
    for (int i = 1; i < satirlar.size(); ++i)
      duzeltilecek += satirlar[i].second == satirlar[i - 1].second;
    toplu.Birim(QStringLiteral("kayıt düzeltildi"));
    // Invalid until the first row has passed, so the first row is never taken for a repeat,
    // whatever its key.
    QVariant onceki;
    int duzeltilen = 0;
    for (const auto& [yer, ref] : std::as_const(satirlar)) {
      toplu.Ilerleme(duzeltilen, duzeltilecek);
      DurumPaneliYaz(2, QString::number(ref));
      OlaylariIsle();
      if (durdur)
        return;
      if (onceki.isValid() && onceki.toInt() == ref) {
        // Only this one row is hit, as ctid names a single physical row. GetREF is asked anew for
        // each, so no two rows share the new number.
        dm->AppConnection.Exec(QStringLiteral("update ") + tablo + QStringLiteral(" set REF = ? where ctid = ?::tid"),
                               {dm->GetREF(tablo, KeyFieldName), yer});
        ++duzeltilen;
      }
      // Holds the key as it was read, not the new number; otherwise the third row of a group would
      // be compared with the new number of the second and keep its duplicate.
      onceki = ref;
    }
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return;
  }
  Prompter().Info(QStringLiteral("Referans bilgileri düzeltildi."));

  // The key column must be required and the primary key; a step that already holds is
  // reported done without being run.
  struct TAdim {
    // Counts what is wanted for the table given as its parameter; 0 means the step is still to be
    // done.
    QString Kontrol;
    QString Komut;
    QString Basari;
  };
  const TAdim adimlar[] = {
      {QStringLiteral("select count(*) from pg_attribute where attrelid = ?::regclass and upper(attname) = 'REF' "
                      "and attnotnull"),
       QStringLiteral("ALTER TABLE ") + tablo + QStringLiteral(" ALTER COLUMN REF SET NOT NULL"),
       QStringLiteral("Referans bilgilerine \"zorunlu bilgi\" özelliği eklendi.")},
      {QStringLiteral("select count(*) from pg_constraint where conrelid = ?::regclass and contype = 'p'"),
       QStringLiteral("ALTER TABLE ") + tablo + QStringLiteral(" ADD CONSTRAINT ") + tablo +
           QStringLiteral("_pk PRIMARY KEY (REF)"),
       QStringLiteral("Referans bilgilerine \"birincil anahtar\" özelliği eklendi.")}};
  for (const TAdim& a : adimlar) {
    // Each step has its own handler, so when the first fails its error is shown and the second is
    // still tried.
    try {
      // PostgreSQL stores unquoted names in lower case, so the table is asked for in that form.
      // The column check compares through upper() for the same reason.
      if (dm->AppConnection.Scalar(a.Kontrol, {tablo.toLower()}).toInt() == 0)
        dm->AppConnection.Exec(a.Komut);
      Prompter().Info(a.Basari);
    } catch (const EKorError& e) {
      Prompter().Error(QStringLiteral("HATA: \"") + a.Komut + QStringLiteral("\" çalıştırılırken.\n\n") + HataMetni(e));
    }
  }
}

// The frame around each bulk import: Is does the work and may return early, throw EKorDurduruldu
// on a stop or throw EKorError on a failure. The order afterwards is fixed: clean up, reload the
// list, then tell of a stop, of refused rows, and last of the error or the end. A failed run shows
// hata in place of Bitti.
void TFormIlacTanimG::Aktar(QAction* Baslatan, const QString& Soru, const QString& Bitti, const std::function<void()>& Is)
{
  if (YenidenBasildi())
    return;
  if (!Prompter().Confirm(Soru))
    return;
  // The list is shared by the whole file, so it is emptied before a run and again after its
  // messages are told.
  g_reddedilenler.clear();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString hata;
  bool durdur = false;
  TTopluIslem toplu(
      this, [&durdur] { durdur = true; }, Baslatan);
  // The stop is told further down with DurdurulduMetni, once the list has been reloaded.
  toplu.KendiSoyler();
  {
    // These point at locals of this call. The inner block ends before the reload and the messages,
    // so by then the pointers are null again and the wait cursor is gone, even if Is throws.
    m_aktarim = &toplu;
    m_durdur = &durdur;
    const auto sonu = qScopeGuard([this] {
      m_aktarim = nullptr;
      m_durdur = nullptr;
      QApplication::restoreOverrideCursor();
      HideProgressMessage();
      DurumPaneliYaz(2, QString());
    });
    // The stop has its own handler ahead of the general one, so it does not end up in hata and is
    // not shown as an error.
    try {
      Is();
    } catch (const EKorDurduruldu&) {
      // stopped while the answer was read: told below
    } catch (const EKorError& e) {
      hata = HataMetni(e);
    }
  }
  // What was written before a stop or a failure stays written and is shown.
  if (QueryG.Active())
    KapatAc(true, -1);
  if (toplu.Durduruldu())
    Prompter().Info(toplu.DurdurulduMetni());
  if (!g_reddedilenler.isEmpty()) {
    // The count is of refusal messages. With 14 of them the warning says 14, shows the first ten
    // and ends with "…".
    const int n = int(g_reddedilenler.size());
    QStringList ilkler = g_reddedilenler.mid(0, 10);
    if (n > 10)
      ilkler << QStringLiteral("…");
    Prompter().Warning(QStringLiteral("%1 kayıt kaydedilemedi:\n").arg(n) + ilkler.join(QLatin1Char('\n')));
    g_reddedilenler.clear();
  }
  // A stopped import, told how far it got, ends as every import does.
  if (!hata.isEmpty())
    Prompter().Error(hata);
  else
    Prompter().Info(Bitti);
}

// Called by the imports for each row: passes the progress on, calls the row hook if one is set,
// then answers whether a stop was asked for. The flag is read last, so a stop asked for during the
// hook counts for this very row. Outside Aktar both pointers are null and the answer is false.
bool TFormIlacTanimG::Durmali(int Satir, int Toplam)
{
  if (m_aktarim)
    m_aktarim->Ilerleme(Satir, Toplam);
  if (OnAktarimSatiri)
    OnAktarimSatiri(Satir);
  return m_durdur && *m_durdur;
}

// Writes what the service imports have in common, also over a row that already existed. TIP 0 is
// the value by which the e-prescription import picks the rows it resets.
void TFormIlacTanimG::IlacAc(TKorQuery& q, const QString& barkod)
{
  q.FieldByName(QStringLiteral("ILAC_TURU")).SetAsInteger(1);
  q.FieldByName(QStringLiteral("BARKOD")).SetAsString(barkod);
  q.FieldByName(QStringLiteral("TIP")).SetAsInteger(0);
}

// Fetches seven drug lists one after the other and writes each before the next is asked for. Rows
// stay written if a later list fails, as each was saved on its own.
void TFormIlacTanimG::ActionERecetedenBulExecute()
{
  static const TReceteListesi kListeler[] = {
      {&ws::SaglikTesisiYardimciIslemler::aktifIlacListesiSorgula, "Aktif ilaçlar okunuyor.", 1, 0},
      {&ws::SaglikTesisiYardimciIslemler::pasifIlacListesiSorgula, "Pasif ilaçlar okunuyor.", 3, 0},
      {&ws::SaglikTesisiYardimciIslemler::kirmiziReceteIlacListesiSorgula, "Kırmızı reçete ilaçları okunuyor.", 3, 2},
      {&ws::SaglikTesisiYardimciIslemler::turuncuReceteIlacListesiSorgula, "Turuncu reçete ilaçları okunuyor.", 3, 3},
      {&ws::SaglikTesisiYardimciIslemler::morReceteIlacListesiSorgula, "Mor reçete ilaçları okunuyor.", 3, 4},
      {&ws::SaglikTesisiYardimciIslemler::yesilReceteIlacListesiSorgula, "Yeşil reçete ilaçları okunuyor.", 3, 5},
      {&ws::SaglikTesisiYardimciIslemler::normalReceteIlacListesiSorgula, "Normal reçete ilaçları okunuyor.", 3, 1},
  };
  TDM* dm = Dm();
  if (!dm)
    return;
  Aktar(ActionERecetedenBul, QStringLiteral("İlaç kayıtlarını E-Reçete sisteminden yüklemek ve \nolmayan kayıtları eklemek istiyor musunuz?"),
        QStringLiteral("İlaç bilgilerinin E-Reçete sisteminden güncellenmesi sona erdi."), [this, dm] {
          Soap::TSoapClient client;
          const int tesis = CurrentParam.M3_Tesis_Kodu;
          client.UserName = QString::number(tesis);
          client.Password = CurrentParam.M3_Password;
          // The service is given the address of client, which must outlive it. Both are locals and
          // client is declared first, so it is destroyed last.
          auto svc = ws::GetSaglikTesisiYardimciIslemler(false, CurrentParam.ERecete_YardimciIslemler, &client);
          ws::IlacListesiSorguIstekDVO istek;
          istek.setIslemTarihi(dm->ServerDate().date().toString(QStringLiteral("dd.MM.yyyy")));
          istek.setTesisKodu(tesis);
          TFormIlacTanimF* f = GizliDuzenleme();
          // Runs on through the lists instead of starting at 0 for each, so the progress count
          // does not jump back.
          int satir = 0;
          for (const TReceteListesi& l : kListeler) {
            ShowProgressMessage(QString::fromUtf8(l.Mesaj));
            // A stop asked for by now ends the import before the next request is sent.
            if (Durmali(satir))
              return;
            // The security header is spent by each call.
            AddMedulaSecurityHeader(*svc, tesis, CurrentParam.M3_Password);
            const auto cevap = ((*svc).*(l.Cagri))(&istek);
            // Only the code "0000" is taken as success. A null answer is an error too, with empty
            // code and text in the message. The throw ends the remaining lists and reaches the
            // user through Aktar.
            if (!cevap || cevap->sonucKodu() != QLatin1String("0000"))
              throw EKorError(QStringLiteral("MEDULA HATA: (") + (cevap ? cevap->sonucKodu() : QString()) +
                              QStringLiteral(") ") + (cevap ? cevap->sonucMesaji() : QString()));
            const int n = cevap->ilacListesiCount();
            // Before the active list is written, the drugs with TIP 0 are set to not reimbursed
            // and inactive; the loop then switches on those the list names. A drug that has
            // dropped out of the list thus ends up switched off. The n > 0 test keeps an empty
            // answer from switching them off with nothing to follow.
            if (l.Mod == 1 && n > 0)
              dm->UpdateWhere(TableName, QStringLiteral("GERI_ODEME = :G, SGK_AKTIF = :A"), QStringLiteral("TIP = :T"),
                              {{QStringLiteral("G"), QStringLiteral("H")}, {QStringLiteral("A"), 0}, {QStringLiteral("T"), 0}});
            for (int i = 0; i < n; ++i) {
              const ws::IlacDVO* ilac = cevap->ilacListesi(i);
              // The service sends the barcode as a number: written back as its decimal text.
              const QString barkod = QString::number(ilac->barkod());
              // The texts change at rows 0, 10, 20 and so on, which spares the screen a redraw for
              // each drug. The stop test below still runs for each row.
              if (i % 10 == 0) {
                const QString mesaj = barkod + QLatin1Char(' ') + ilac->ilacAdi();
                DurumPaneliYaz(2, mesaj);
                ShowProgressMessage(mesaj);
              }
              if (Durmali(satir++))
                return;
              if (!BarkodAc(f, barkod))
                continue;
              TKorQuery& q = f->QueryF;
              IlacAc(q, barkod);
              // A name already in the row is kept; the service's name only fills an empty one. The
              // Sağlık Net import, by contrast, overwrites it.
              if (q.FieldByName(QStringLiteral("ADI")).AsString().isEmpty())
                q.FieldByName(QStringLiteral("ADI")).SetAsString(ilac->ilacAdi());
              q.FieldByName(QStringLiteral("SGK_ILAC_KODU")).SetAsInteger(ilac->sgkIlacKodu());
              q.FieldByName(QStringLiteral("AMBALAJ_MIKTARI")).SetAsFloat(ilac->ambalajMiktari());
              q.FieldByName(QStringLiteral("TEK_DOZ_MIKTARI")).SetAsFloat(ilac->tekDozMiktari());
              // The starting value; the branch for mode 1 below raises it to 1.
              q.FieldByName(QStringLiteral("SGK_AKTIF")).SetAsInteger(0);
              if (l.Tur > 0)
                q.FieldByName(QStringLiteral("RECETE_TURU")).SetAsInteger(l.Tur);
              if (l.Mod == 1) {
                q.FieldByName(QStringLiteral("GERI_ODEME")).SetAsString(QStringLiteral("E"));
                q.FieldByName(QStringLiteral("SGK_AKTIF")).SetAsInteger(1);
              } else if (l.Mod == 2 || l.Mod == 3) {
                q.FieldByName(QStringLiteral("GERI_ODEME")).SetAsString(QStringLiteral("H"));
              }
              Kaydet(f);
            }
          }
        });
}

// Reads the whole Sağlık Net list, converts its prices and only then writes. By position a row
// gives the name (0), the barcode (1), the price (2) and a mark (4); rows are taken when the mark
// is "1" and the barcode is not empty.
void TFormIlacTanimG::ActionSnettenBulExecute()
{
  Aktar(ActionSnettenBul, QStringLiteral("İlaç kayıtlarını Sağlık Net sisteminden yüklemek ve \nolmayan kayıtları eklemek istiyor musunuz?"),
        QStringLiteral("Ilac tanımlarının Sağlık Net sisteminden güncellenmesi sona erdi."), [this] {
          // The answer's rows are read letting the screen's events through, as its rows are stored.
          const TSKRSSonucList liste = SKRSKodlariGetir(QString::fromLatin1(kSKRSIlacSistemKodu), {}, [this] {
            OlaylariIsle();
            if (m_durdur && *m_durdur)
              throw EKorDurduruldu();
          });
          // The prices of the rows taken, read before any is written: the service writes them
          // with a decimal point; an empty one is no price (0), any other text that is not a
          // number refuses the list, naming its row.
          const QString fiyatAlani = liste.SutunAdlari.value(2, QStringLiteral("FIYAT"));
          QList<double> fiyatlar;
          // Adds one price for each row, skipped rows included, so that fiyatlar[i] belongs to row
          // i. A taken row with 12.50 gives 12.5; a row not taken gives 0 and its price text is
          // never parsed. The test for a taken row must stay the same as in the writing loop.
          // value() gives an empty text for a missing column, so a short row is simply not taken.
          for (qsizetype i = 0; i < liste.Degerler.size(); ++i) {
            const TDegerList& d = liste.Degerler[i];
            const QString t = d.Deger.value(2).trimmed();
            if (d.Deger.value(4).trimmed() != QLatin1String("1") || d.Deger.value(1).trimmed().isEmpty() || t.isEmpty())
              fiyatlar << 0.0;
            else
              fiyatlar << KorDisOndalik(QStringLiteral("Sağlık Net ilaç listesinin %1. satırındaki").arg(i + 1), fiyatAlani, t);
          }
          // Reached only when the prices have been converted, so a list with an unreadable one is
          // refused before any row is written.
          TFormIlacTanimF* f = GizliDuzenleme();
          int satir = 0;
          for (const TDegerList& d : liste.Degerler) {
            // Taken before satir is raised in the stop test below; after that it would be the next
            // row's price.
            const double fiyat = fiyatlar.value(satir);
            const QString adi = d.Deger.value(0).trimmed();
            const QString barkod = d.Deger.value(1).trimmed();
            DurumPaneliYaz(2, barkod + QLatin1Char(' ') + adi);
            OlaylariIsle();
            if (Durmali(satir++, int(liste.Degerler.size())))
              return;
            if (d.Deger.value(4).trimmed() != QLatin1String("1") || barkod.isEmpty())
              continue;
            if (!BarkodAc(f, barkod))
              continue;
            TKorQuery& q = f->QueryF;
            IlacAc(q, barkod);
            q.FieldByName(QStringLiteral("ADI")).SetAsString(adi);
            q.FieldByName(QStringLiteral("SATIS_FIYATI")).SetAsFloat(fiyat);
            Kaydet(f);
          }
        });
}

// Copies drugs from a reference database whose connection is set in the install settings. Rows are
// matched by barcode and saved through the hidden form one at a time, so what was saved before a
// stop or an error remains.
void TFormIlacTanimG::ActionKorvandodanGuncelleExecute()
{
  TDM* dm = Dm();
  if (!dm)
    return;
  Aktar(ActionKorvandodanGuncelle, QStringLiteral("İlaç tanımlarını Korvando sunucusundan güncellemek istiyor musunuz?"),
        QStringLiteral("İlaç bilgilerinin Korvando sunucusundan güncellenmesi sona erdi."), [this, dm] {
          TKorConnection& ref = dm->KorvandoConnection;
          // Closes the reference connection on each way out, the throw for a missing setting
          // included. The query kaynak is declared later and so is destroyed before this runs.
          const auto kapat = qScopeGuard([&ref] { ref.Close(); });
          const QString cs = TInstallSettings::Load(CurrentParam.ProgDir).KorvandoConnection;
          if (cs.isEmpty())
            throw EKorError(
                QStringLiteral("Başvuru veritabanının bağlantısı kurulum ayarlarında (KorvandoConnection) yok."));
          // A connection left open from before is closed first, so that the new settings apply
          // when it is opened.
          ref.Close();
          ref.SetConnectionString(cs);
          ref.Open();
          TKorQuery kaynak;
          kaynak.Connection = &ref;
          kaynak.ReadOnly = true;
          kaynak.SQL = QStringLiteral("select * from TBL_ILAC_TANIM");
          kaynak.Open();
          TFormIlacTanimF* f = GizliDuzenleme();
          int satir = 0;
          // satir is raised in the loop header, so rows skipped with continue count as well and
          // the progress stays in step with RecordCount.
          for (kaynak.First(); !kaynak.Eof(); kaynak.Next(), ++satir) {
            const QString barkod = kaynak.FieldByName(QStringLiteral("BARKOD")).AsString();
            if (satir % 5 == 0) {
              ShowProgressMessage(barkod + QLatin1Char(' ') + kaynak.FieldByName(QStringLiteral("ADI")).AsString());
            }
            if (Durmali(satir, kaynak.RecordCount()))
              return;
            // The barcode is what links the two tables: the key is left out of the copy below, so
            // the local row keeps its own REF and references to it still hold.
            if (!BarkodAc(f, barkod))
              continue;
            // Every column but the key, by name.
            TKorDM::KayitKopyala(kaynak, f->QueryF, {KeyFieldName});
            Kaydet(f);
          }
        });
}
