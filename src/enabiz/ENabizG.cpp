/*
 * Builds the screen that lists the service lines of a date range, sends them to e-Nabız and
 * fetches on-line protocol numbers for them. ActionBulExecute loads the list; GonderExecute and
 * KontrolExecute walk it row by row and log to MemoLog. Both walks enter through Baslat, which
 * raises IslemYapiliyor and the wait cursor, and both have to undo the two at their end. A button
 * pressed during a walk reaches Durdur, which ends it between rows. SatirGonder sends message 101
 * first, because message 103 has to carry the tracking number kept in SonHastaID.
 */
#include "ENabizG.h"
#include "KorGridHeader.h"

#include "KorGirdi.h"
#include "CurrentParam.h"
#include "DM.h"
#include "ENabizGonder.h"
#include "ENabizMesaj.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "OnlineProtokolIslem.h"
#include "QueryF.h"
#include "SabitListeleri.h"
#include "SnetListe.h"
#include "ScreenRegistry.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDateEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTime>
#include <QToolBar>
#include <QUuid>

TIBROVA_REGISTER_SCREEN(TFormENabizG)

namespace {

using SnetListe::Tirnakli;

}  // namespace

TFormENabizG::TFormENabizG(QWidget* parent) : TFormQueryG(parent, nullptr)
{
  setObjectName(QStringLiteral("FormENabizG"));
  setWindowTitle(QStringLiteral("E-Nabız Bilgi Gönderme"));
  TableName = QStringLiteral("TBL_ALINAN_HIZMET");
  if (Dm())
    Dm()->QueryEsitle(Dm()->Alinan_Hizmet, QueryG);
  QueryG.SQL = ENabiz::ListeSql();
  // The list's SQL needs :TARIH1 and :TARIH2, which ActionBulExecute fills in, so showing the form
  // must not open it.
  AutoOpenOnShow = false;
  for (QAction* a : {ActionKayitEkle, ActionKayitSil, ActionKayitSec, ActionKayitKopyala, ActionKayitDegistir}) {
    a->setEnabled(false);
    a->setVisible(false);
  }
  GuidKaynagi = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); };
  // Dm() is asked at each call, not once here, so the server's clock is used whenever there is a
  // data module and the local clock otherwise.
  SaatKaynagi = [this] { return Dm() ? Dm()->ServerNow() : QDateTime::currentDateTime(); };
  // bounded leaves out its upper limit, so b + 1 makes both ends possible: (2, 14) gives 2 to 14.
  RastgeleKaynagi = [](int a, int b) { return int(QRandomGenerator::global()->bounded(a, b + 1)); };

  // The filter panel.
  auto* fl = qobject_cast<QBoxLayout*>(PanelFilter->layout());
  if (!fl)
    fl = new QHBoxLayout(PanelFilter);
  EditIlkTarih = SnetListe::TarihKutusu(PanelFilter, fl, QStringLiteral("İlk İşlem Tarihi"), "EditIlkTarih");
  EditSonTarih = SnetListe::TarihKutusu(PanelFilter, fl, QStringLiteral("Son İşlem Tarihi"), "EditSonTarih");
  auto dugme = [this, fl](const QString& caption, const char* name) {
    auto* b = new QPushButton(caption, PanelFilter);
    b->setObjectName(QLatin1String(name));
    fl->addWidget(b);
    return b;
  };
  ButtonBul = dugme(QStringLiteral("Bul"), "ButtonBul");
  ButtonKontrol = dugme(QStringLiteral("Kontrol"), "ButtonKontrol");
  ButtonGonder = dugme(QStringLiteral("Gönder"), "ButtonGonder");
  ButtonSil = dugme(QStringLiteral("E-Nabız'dan Sil (Tek Kayıt)"), "ButtonSil");
  ButtonTest = dugme(QStringLiteral("Test"), "ButtonTest");
  fl->addStretch(1);
  ButtonTest->hide();
  // No deletion message is defined for e-Nabız.
  ButtonSil->setEnabled(false);
  // The buttons trigger named actions.
  auto eylem = [this](QPushButton* b, const char* name, std::function<void()> f) {
    auto* a = MakeAction(this, name, b->text(), b->text());
    connect(a, &QAction::triggered, this, std::move(f));
    connect(b, &QPushButton::clicked, a, &QAction::trigger);
  };
  eylem(ButtonBul, "ActionBul", [this] { ActionBulExecute(); });
  eylem(ButtonKontrol, "ActionKontrol", [this] { KontrolExecute(); });
  eylem(ButtonGonder, "ActionGonder", [this] { GonderExecute(0); });
  eylem(ButtonTest, "ActionTest", [this] { GonderExecute(2); });
  PanelFilter->installEventFilter(this);
  PanelFilter->show();

  // The actions of the bar and the row menu.
  ActionProtokol = MakeAction(this, "ActionProtokol", QStringLiteral("Protokol"), QStringLiteral("Protokolü göster"));
  ActionTumunuDuzelt = MakeAction(this, "ActionTumunuDuzelt", QStringLiteral("Tümünü Düzelt"), QStringLiteral("Tümünü Düzelt"));
  ActionYardim = MakeAction(this, "ActionYardim", QStringLiteral("Yardım"), QStringLiteral("Yardım"));
  ActionGonderTek = MakeAction(this, "ActionGonderTek", QStringLiteral("Gönder (Tek Kayıt)"), QStringLiteral("Gönder (Tek Kayıt)"));
  ActionSilTek = MakeAction(this, "ActionSilTek", QStringLiteral("E-Nabız'dan Sil (Tek Kayıt)"),
                            QStringLiteral("E-Nabız'dan Sil (Tek Kayıt)"));
  ActionTumunuDuzelt->setEnabled(false);
  ActionSilTek->setEnabled(false);
  ActionProtokol->setEnabled(TScreenRegistry::Has(QStringLiteral("TFormHastaM3F")));
  ActionYardim->setEnabled(!CurrentParam.SNet_YardimDokumani.isEmpty());
  connect(ActionProtokol, &QAction::triggered, this, [this] { ActionProtokolExecute(); });
  connect(ActionYardim, &QAction::triggered, this, [this] { ActionYardimExecute(); });
  connect(ActionGonderTek, &QAction::triggered, this, [this] { GonderExecute(1); });
  ToolBar1->addSeparator();
  for (QAction* a : {ActionProtokol, ActionTumunuDuzelt, ActionYardim})
    ToolBar1->addAction(a);
  const QList<QAction*> once = PopupMenu1->actions();
  // value(0) gives null for an empty menu, and insertActions then appends; otherwise the three
  // actions go in front of the first entry.
  PopupMenu1->insertActions(once.value(0), {ActionProtokol, ActionGonderTek, ActionSilTek});

  // The log under the grid.
  MemoLog = SnetListe::LogAlani(*this);
  SnetListe::SatirSayaci(DBGrid, QStringLiteral("Kayıt"), "LabelKayitSayisi");

  for (const auto& [alan, baslik] : SnetListe::Sutunlar())
    QueryGSrc->SetCaption(QLatin1String(alan), QString::fromUtf8(baslik));
  DBGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DBGrid->setWordWrap(false);
  m_tipAdi = new SnetListe::TAdGosterici(this, [](int k) { return MsvsTipAdi(k); });
  m_durumAdi = new SnetListe::TAdGosterici(this, [](int k) { return MsvsGonderimDurumlari().value(k); });
  // The list's columns as designed, once: its header keeps them as the user sets them.
  KorSutunTasarimi(DBGrid, [this] {
    SnetListe::SutunlariGoster(DBGrid, {{QStringLiteral("MSVS Veri Türü"), m_tipAdi}, {QStringLiteral("MSVS Durumu"), m_durumAdi}});
  });
  Dugmeler(true);
}

TFormENabizG::~TFormENabizG() = default;

// Bos says that the list has no rows; Kontrol and Gönder need some, while Bul stays usable to load
// them.
void TFormENabizG::Dugmeler(bool Bos)
{
  ButtonBul->setEnabled(true);
  ButtonKontrol->setEnabled(!Bos);
  ButtonGonder->setEnabled(!Bos);
  ButtonTest->setEnabled(true);
}

bool TFormENabizG::eventFilter(QObject* o, QEvent* e)
{
  // Shift + double click on the filter panel shows or hides the test run.
  if (o == PanelFilter && e->type() == QEvent::MouseButtonDblClick &&
      (static_cast<QMouseEvent*>(e)->modifiers() & Qt::ShiftModifier)) {
    ButtonTest->setVisible(!ButtonTest->isVisible());
    return true;
  }
  return TFormQueryG::eventFilter(o, e);
}

void TFormENabizG::LogYaz(const QString& Text) { SnetListe::MemoyaYaz(MemoLog, Text); }

bool TFormENabizG::Durdur() { return SnetListe::Durdur(this, IslemYapiliyor); }

// Gives true only when a run has been started; the caller then has to clear IslemYapiliyor and
// restore the cursor. Durdur comes first, so that a second press during a run ends that run
// instead of starting another inside it.
bool TFormENabizG::Baslat()
{
  if (Durdur() || !QueryG.Active() || QueryG.IsEmpty())
    return false;
  IslemYapiliyor = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  return true;
}

// Reloads the list for the two dates. During a run it only asks for the stop and returns, since
// reopening the query would take the rows from under the walk.
void TFormENabizG::ActionBulExecute()
{
  if (Durdur() || !KorTarihlerYerinde(this))
    return;
  const int ref = QueryG.Active() ? CurrentRef() : -1;
  IlkYukleme = true;
  // The end is midnight after the last day and is itself excluded: for 1 to 31 March the limits
  // are 1 March 00:00 and 1 April 00:00, so the whole of 31 March counts.
  QueryG.Params = {{QStringLiteral("TARIH1"), QDateTime(EditIlkTarih->date(), QTime(0, 0))},
                   {QStringLiteral("TARIH2"), QDateTime(EditSonTarih->date().addDays(1), QTime(0, 0))}};
  try {
    Yeniden(ENabiz::ListeSql(), true, ref);
  } catch (const EKorError& e) {
    IlkYukleme = false;
    Prompter().Error(KorUserMessage(e));
    return;
  }
  IlkYukleme = false;
  Dugmeler(QueryG.IsEmpty());
}

void TFormENabizG::SatirGonder(bool Test)
{
  const int kabul = QueryG.FieldByName(QStringLiteral("HSTKABUL_REF")).AsInteger();
  const int satir = QueryG.FieldByName(QStringLiteral("REF")).AsInteger();
  const QVariantMap s = SnetListe::SatirDegerleri(QueryG);
  const ENabiz::TKurum kurum{CurrentParam.SNet_Kurum_Kodu, CurrentParam.Unvan, CurrentParam.SNet_FirmaGuvenlikKodu};
  const ENabiz::TKaynaklar kaynak{GuidKaynagi, SaatKaynagi, RastgeleKaynagi};
  const ENabiz::TBaglanti bag{CurrentParam.SNet_ENabiz, CurrentParam.SNet_Kullanici, CurrentParam.SNet_Sifre};
  const auto log = [this](const QString& t) { LogYaz(t); };
  // Sends one message and books its outcome. EKorError is caught here, so a failed 101 does not
  // stop the row by itself: what decides on 103 is whether SonHastaID has a value.
  auto gonder = [&](int kod, const QString& mesaj) {
    // The test run shows the text it would send (the client logs a real call itself).
    if (Test)
      LogYaz(QStringLiteral("GÖNDERİLEN XML KODLARI") + QStringLiteral("\r\n\r\n") + ENabiz::XmlMetniAc(mesaj));
    try {
      const ENabiz::TCevap c = ENabiz::SysGonder(mesaj, bag, Test, log);
      LogYaz((c.Kabul() ? QStringLiteral("Gönderildi: Protokol=") : QStringLiteral("Hata oluştu: Protokol=")) +
             Tirnakli(QString::number(kabul)) + QStringLiteral(" SYS Takip=") + Tirnakli(c.SYSTakipNo) +
             QStringLiteral(" Mesaj=") + Tirnakli(c.Metin()));
      if (c.Kabul() && kod == 101)
        SonHastaID = c.SYSTakipNo;
      // The test run's empty answer is a refusal like any other: its " ()" goes on the rows.
      ENabiz::SonucYaz(*Dm(), kod, kabul, satir, c);
    } catch (const EKorError& e) {
      // Reached by a failed call and by a failed booking alike, as SonucYaz stands in the same
      // try. An EKorError from HataYaz is not caught here and leaves SatirGonder.
      LogYaz(QStringLiteral("Hata oluştu: ") + Tirnakli(KorUserMessage(e)));
      ENabiz::HataYaz(*Dm(), kabul, satir, e.Message());
    }
  };
  // A patient whose identity number fails the check is passed over without a word.
  if (!TCKimlikGecerli(s.value(QStringLiteral("HASTA_TCKIMLIK")).toString()))
    return;
  // Starts from the number stored on the admission. If 101 is refused now but an earlier one was
  // accepted, 103 still goes out under the old number; an admission without one stops after 101.
  // The test run follows the same rule, so it shows the 103 text only for an admission that
  // already has a number.
  SonHastaID = s.value(QStringLiteral("HSTKABUL_MSVS_SONUC_ID")).toString();
  gonder(101, ENabiz::HastaKayitMesaji(s, kurum, kaynak));
  if (SonHastaID.isEmpty())
    return;
  QList<ENabiz::TTani> tanilar;
  TKorQuery t(&Dm()->AppConnection);
  // The diagnoses hang on the admission, so the lines of one admission report the same ones. The
  // outer join keeps a diagnosis whose ICD_REF finds no code; its two fields are then null.
  t.SQL = QStringLiteral("select I.KOD as ICD_KOD, I.ACK as ICD_ADI from TBL_TANILAR T"
                         " left outer join TBL_ICD_KODLARI I on I.REF = T.ICD_REF where T.HSTKABUL_REF = :HSTKABULREF");
  t.Params = {{QStringLiteral("HSTKABULREF"), kabul}};
  t.Open();
  for (; !t.Eof(); t.Next())
    tanilar.append({t.FieldByName(QStringLiteral("ICD_KOD")).AsString(), t.FieldByName(QStringLiteral("ICD_ADI")).AsString()});
  gonder(103, ENabiz::MuayeneKayitMesaji(s, SonHastaID, tanilar, kurum, kaynak));
}

void TFormENabizG::GonderExecute(int Tur)
{
  if (!Baslat())
    return;
  // The button pressed again (or Bul, Esc, a close) stops the run after the row in hand.
  TTopluIslem toplu(this, IslemYapiliyor, Tur == 2 ? ButtonTest : ButtonGonder);
  toplu.Baslatan(ButtonBul);
  toplu.KendiSoyler();
  ButtonKontrol->setEnabled(false);
  const bool test = Tur == 2;
  try {
    if (Tur != 1)
      QueryG.First();
    SnetListe::SatirlariGez(
        toplu, QueryG, IslemYapiliyor, Tur != 0,
        [&] {
          // A line marked "Gönderilmeyecek" stays unsent; another type on the definition too.
          if (QueryG.FieldByName(QStringLiteral("MSVS_TIP")).AsInteger() == 7 &&
              QueryG.FieldByName(QStringLiteral("MSVS_DURUM")).AsInteger() != 9)
            SatirGonder(test);
        },
        [this](const QString& t) { LogYaz(t); }, SatirBitti);
  } catch (const EKorError& e) {
    LogYaz(QStringLiteral("Hata oluştu: ") + Tirnakli(KorUserMessage(e)));
  }
  // Has to be cleared before ActionBulExecute below, whose Durdur would otherwise see a run and
  // return without reloading.
  IslemYapiliyor = false;
  QApplication::restoreOverrideCursor();
  SnetListe::DurdurulduysaSoyle(toplu, [this](const QString& t) { LogYaz(t); });
  ActionBulExecute();
  // ActionBulExecute can return early, on unsuitable dates or a failed query, without touching the
  // buttons; this call lets Kontrol, disabled above, follow the list again.
  Dugmeler(QueryG.IsEmpty());
  // Also after a stop: the rows sent so far want their errors looked at.
  const QString m = QStringLiteral("E-Nabız'a gönderim işlemi tamamlanmıştır. Hataları kontrol ediniz.");
  LogYaz(m);
  Prompter().Info(m);
}

void TFormENabizG::KontrolExecute()
{
  if (!Baslat())
    return;
  TTopluIslem toplu(this, IslemYapiliyor, ButtonKontrol);
  toplu.Baslatan(ButtonBul);
  toplu.KendiSoyler();
  ButtonGonder->setEnabled(false);
  const OnlineProtokol::TAyarlar ayar{CurrentParam.SNet_OP_Service_Url, CurrentParam.SNet_Kullanici, CurrentParam.SNet_Sifre,
                                      CurrentParam.SNet_FirmaGuvenlikKodu, CurrentParam.SNet_Kurum_Kodu};
  // From the current row to the end.
  const int toplam = QueryG.RecordCount() - std::max(QueryG.RecNo(), 0);
  // Counts the rows walked here, not positions in the list: with 10 rows and a start at RecNo 3,
  // toplam is 7 and yapilan runs from 0 to 7.
  int yapilan = 0;
  while (IslemYapiliyor && !QueryG.Eof()) {
    toplu.Ilerleme(yapilan, toplam);
    OlaylariIsle();
    // OlaylariIsle lets a button press through, which may have cleared the flag; this second test
    // stops before the row is worked on.
    if (!IslemYapiliyor)
      break;
    // Rows in state 9 are left out, as in GonderExecute, and so are rows that already have a
    // number, so that a second Kontrol does not fetch another one for them.
    if (QueryG.FieldByName(QStringLiteral("MSVS_DURUM")).AsInteger() != 9 &&
        QueryG.FieldByName(QStringLiteral("SNET_PROTOKOL")).AsString().isEmpty()) {
      int cevap = 1;
      if (OnlineProtokolTamami != 12) {
        QApplication::restoreOverrideCursor();
        cevap = Prompter().YesNoAll(QStringLiteral("Bu kayıt için on-line protokol numarası alınacaktır. Kabul ediyor musunuz?"));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // 12 remembers the answer for all and switches the question off for the rest of this run;
        // with 6 the next row asks again. An answer of 0 passes over this row only.
        OnlineProtokolTamami = cevap == 2 ? 12 : 6;
      }
      if (cevap != 0) {
        try {
          const QString no = OnlineProtokol::ProvizyonOnlineProtokolUret(QueryG, ayar);
          Dm()->KayitGuncelle(Dm()->Alinan_Hizmet, QStringLiteral("REF = ") + QString::number(QueryG.FieldByName(QStringLiteral("REF")).AsInteger()),
                              {QStringLiteral("SNET_PROTOKOL")}, {no});
        } catch (const EKorError& e) {
          LogYaz(QStringLiteral("Hata oluştu: ") + Tirnakli(KorUserMessage(e)));
        }
      }
    }
    toplu.Ilerleme(++yapilan, toplam);
    if (SatirBitti)
      SatirBitti(QueryG.RecNo() + 1);
    QueryG.Next();
  }
  IslemYapiliyor = false;
  // The answer for all holds for one run only: the next Kontrol asks again.
  OnlineProtokolTamami = 0;
  QApplication::restoreOverrideCursor();
  SnetListe::DurdurulduysaSoyle(toplu, [this](const QString& t) { LogYaz(t); });
  const QString m = QStringLiteral("Kontrol işlemi tamamlanmıştır. Hataları kontrol ediniz.");
  LogYaz(m);
  Prompter().Info(m);
  // Reloads the list so that the new numbers show, and lets Dugmeler set Gönder again, which was
  // disabled for the run.
  ActionBulExecute();
}

void TFormENabizG::ActionProtokolExecute()
{
  if (!QueryG.Active() || QueryG.IsEmpty())
    return;
  SnetListe::ProtokolAc(this, Dm(), QueryG.FieldByName(QStringLiteral("HSTKABUL_REF")).AsInteger());
}

void TFormENabizG::ActionYardimExecute()
{
  SnetListe::YardimAc();
}
