/*
 * Lists the service lines between two dates, sends them to the Sağlık Net service or deletes them
 * there by SOAP, and opens an edit dialog for one or several of them. ActionBulExecute loads the
 * list; the control and send actions both go through Yuru, which walks QueryG and applies a row
 * test and a row step. A call goes through Cagir, whose reply is judged by Sonuc and written back
 * under the row's REF. Requests are filled from QueryG's current row, so the cursor must stay on
 * the line being sent. IslemYapiliyor marks a running batch, and clearing it stops the walk.
 */
#include "SNetGonderG.h"
#include "KorGridHeader.h"

#include "KorGirdi.h"
#include "CurrentParam.h"
#include "DM.h"
#include "Hl7Sarmal.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorLauncher.h"
#include "KorPrompter.h"
#include "KorSigar.h"
#include "OnlineProtokolIslem.h"
#include "SNetGonderF.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "SnetIstek.h"
#include "SnetListe.h"
#include "SoapClient.h"
#include "hl7Port.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTime>
#include <QToolBar>
#include <QUrl>

TIBROVA_REGISTER_SCREEN(TFormSNetGonderG)

using SnetListe::Tirnakli;

namespace {

// Column widths of what the screen writes.
constexpr int kMesajBoyu = 250;
constexpr int kSonucIdBoyu = 60;
// Handed to KorSigmali together with a name for the value, unlike the message and result id
// widths, which cut with left().
constexpr int kProtokolBoyu = 40;

const QString kSonucYok = QStringLiteral("Sağlık Net cevabında sonuç bilgisi yok!");

// The examination lines of the dates, every package type.
QString ListeSql() { return SnetListe::ListeSql({}, {}); }

// The reasons of a refusal: each detail's display names followed by a blank, the text cut to
// its column after each detail. Kabul sees the text after each code and may end the reading
// (the row then counts as done).
bool NedenleriBirlestir(const Hl7::TAlindi& Alindi, QString& Metin,
                        const std::function<bool(const Hl7::TNeden&, const QString&)>& Kabul = {})
{
  Metin.clear();
  // No detail has been read yet, so a first reason whose Detay is 0 or more counts as the start of
  // a new one.
  int detay = -1;
  for (const Hl7::TNeden& n : Alindi.Nedenler) {
    if (n.Detay != detay) {
      // The cut happens only when the detail changes and at the end. A text of 240 characters that
      // gains a reason of 30 and its blank reaches Kabul with all 271, and is cut to 250 when the
      // next detail begins.
      Metin = Metin.left(kMesajBoyu);
      detay = n.Detay;
    }
    Metin += n.Aciklama + QLatin1Char(' ');
    // Leaves with the text uncut; Sonuc, which supplies the test, uses a fixed message in that
    // case and drops the text.
    if (Kabul && Kabul(n, Metin))
      return true;
  }
  Metin = Metin.left(kMesajBoyu);
  return false;
}

struct TSonuc {
  bool Tamam = false;  // sent, or deleted
  QString Mesaj;
};

// The outcome of a reply. A send is done on "TRUE"/"AA", and also when a code "PV…0003" or
// "BRE-03-2109" appears among its reasons (the service holds the document already); a
// delete only on "TRUE". Anything else stores the reasons; a reply without its outcome is
// no success.
TSonuc Sonuc(const Hl7::TAlindi& Alindi, Hl7::TKabul Kural)
{
  const bool gonderim = Kural == Hl7::TKabul::Gonderim;
  // Comes first so that a reply carrying no outcome code gets its own message instead of an empty
  // list of reasons.
  if (!Alindi.KodVar)
    return {false, kSonucYok};
  if (Hl7::Basarili(Alindi, Kural))
    return {true, gonderim ? QStringLiteral("Gönderildi") : QStringLiteral("Sağlık Net'ten silindi")};
  QString metin;
  // The first test reads the reason's own code, so "PV120003" matches and "PV120004" does not. The
  // second searches the text gathered so far, because that code is looked for among the display
  // names.
  const auto zatenVar = [](const Hl7::TNeden& n, const QString& t) {
    return (n.Kod.startsWith(QLatin1String("PV")) && n.Kod.endsWith(QLatin1String("0003"))) ||
           t.contains(QLatin1String("BRE-03-2109"));
  };
  // For a delete, nullptr becomes an empty std::function: no reason can then turn the refusal into
  // a success. The star in the stored message tells such a line from one accepted directly.
  if (NedenleriBirlestir(Alindi, metin, gonderim ? std::function<bool(const Hl7::TNeden&, const QString&)>(zatenVar) : nullptr))
    return {true, QStringLiteral("Gönderildi*")};
  return {false, metin};
}

}  // namespace

TFormSNetGonderG::TFormSNetGonderG(QWidget* parent) : TFormQueryG(parent, nullptr), HTTPRIO1(std::make_unique<Soap::TSoapClient>())
{
  setObjectName(QStringLiteral("FormSNetGonderG"));
  setWindowTitle(QStringLiteral("Sağlık Nete Bilgi Gönderme"));
  TableName = QStringLiteral("TBL_ALINAN_HIZMET");
  if (Dm())
    Dm()->QueryEsitle(Dm()->Alinan_Hizmet, QueryG);
  QueryG.SQL = ListeSql();
  // The list waits for Bul, which supplies TARIH1 and TARIH2 from the date boxes.
  AutoOpenOnShow = false;
  // Lines are not added, deleted or copied on this screen. Hiding alone would not be enough for
  // code that triggers the actions, so they are disabled too.
  for (QAction* a : {ActionKayitEkle, ActionKayitSil, ActionKayitKopyala}) {
    a->setEnabled(false);
    a->setVisible(false);
  }
  ActionKayitSec->setEnabled(false);
  // The GUID and clock sources are members so that they can be replaced; AyarlariOku copies them
  // into the writer's environment, and a replacement counts from the next such read.
  GuidKaynagi = &Hl7::YeniGuid;
  SaatKaynagi = [this] { return Dm() ? Dm()->ServerNow() : QDateTime::currentDateTime(); };

  // The filter panel: the dates and the four buttons, each triggering its action.
  auto* fl = qobject_cast<QBoxLayout*>(PanelFilter->layout());
  if (!fl)
    fl = new QHBoxLayout(PanelFilter);
  EditIlkTarih = SnetListe::TarihKutusu(PanelFilter, fl, QStringLiteral("İlk İşlem Tarihi"), "EditIlkTarih");
  EditSonTarih = SnetListe::TarihKutusu(PanelFilter, fl, QStringLiteral("Son İşlem Tarihi"), "EditSonTarih");
  ActionBul = MakeAction(this, "ActionBul", QStringLiteral("Bul"), QStringLiteral("Gönderilecek kayıtları bul"));
  ActionKontrol = MakeAction(this, "ActionKontrol", QStringLiteral("Kontrol"), QStringLiteral("Kayıtları kontrol et ve hazırla"));
  ActionGonder = MakeAction(this, "ActionGonder", QStringLiteral("Gönder"), QStringLiteral("Hazırlanan verileri Sağlık Net'e gönder"));
  ActionGonderTek = MakeAction(this, "ActionGonderTek", QStringLiteral("Gönder (Tek Kayıt)"), QStringLiteral("Gönder (Tek Kayıt)"));
  ActionSaglikNetSil = MakeAction(this, "ActionSaglikNetSil", QStringLiteral("Sağlık Netten Sil (Tek Kayıt)"),
                                  QStringLiteral("Bu protokol numaralı gönderimi sağlık netten sil "));
  ActionProtokol = MakeAction(this, "ActionProtokol", QStringLiteral("Protokol"), QStringLiteral("Protokol"));
  ActionKayitDegistirHepsi = MakeAction(this, "ActionKayitDegistirHepsi", QStringLiteral("Tümünü Düzelt"),
                                        QStringLiteral("Listede görünen tüm kayıtları düzelt"));
  ActionYardim = MakeAction(this, "ActionYardim", QStringLiteral("Yardım"), QStringLiteral("İşlemler hakkında yardım alma"));
  // triggered carries a checked flag. The lambdas drop it, so it cannot land in a bool parameter
  // such as Tek or Hepsi.
  connect(ActionBul, &QAction::triggered, this, [this] { ActionBulExecute(); });
  connect(ActionKontrol, &QAction::triggered, this, [this] { ActionKontrolExecute(); });
  connect(ActionGonder, &QAction::triggered, this, [this] { ActionGonderExecute(false); });
  connect(ActionGonderTek, &QAction::triggered, this, [this] { ActionGonderExecute(true); });
  connect(ActionSaglikNetSil, &QAction::triggered, this, [this] { ActionSaglikNetSilExecute(); });
  connect(ActionProtokol, &QAction::triggered, this, [this] { ActionProtokolExecute(); });
  connect(ActionKayitDegistirHepsi, &QAction::triggered, this, [this] { ActionKayitDegistirHepsiExecute(true); });
  connect(ActionYardim, &QAction::triggered, this, [this] { ActionYardimExecute(); });
  // Makes a button that mirrors its action: the changed signal carries the enabled state over, so
  // the rest of the code switches only actions. The first setEnabled is needed because changed
  // reports later changes only.
  auto dugme = [this, fl](QAction* a, const char* name) {
    auto* b = new QPushButton(a->text(), PanelFilter);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(a->toolTip());
    b->setEnabled(a->isEnabled());
    connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
    connect(b, &QPushButton::clicked, a, &QAction::trigger);
    fl->addWidget(b);
    return b;
  };
  ButtonBul = dugme(ActionBul, "ButtonBul");
  ButtonKontrol = dugme(ActionKontrol, "ButtonKontrol");
  ButtonGonder = dugme(ActionGonder, "ButtonGonder");
  ButtonSil = dugme(ActionSaglikNetSil, "ButtonSil");
  fl->addStretch(1);
  PanelFilter->show();

  ActionProtokol->setEnabled(TScreenRegistry::Has(QStringLiteral("TFormHastaM3F")));
  ActionYardim->setEnabled(!CurrentParam.SNet_YardimDokumani.isEmpty());
  ToolBar1->addSeparator();
  for (QAction* a : {ActionProtokol, ActionKayitDegistirHepsi, ActionYardim})
    ToolBar1->addAction(a);
  // Read before the insertion. On an empty menu value(0) is a null pointer, and insertActions then
  // appends.
  const QList<QAction*> once = PopupMenu1->actions();
  PopupMenu1->insertActions(once.value(0), {ActionProtokol, ActionGonderTek, ActionSaglikNetSil});

  MemoLog = SnetListe::LogAlani(*this);
  // The row count under the grid, at the message column's side.
  if (auto* split = qobject_cast<QSplitter*>(DBGrid->parentWidget())) {
    // A holding widget takes the grid's place at index 0, and adding the grid to its layout moves
    // the grid out of the splitter, so grid and count share one pane. Without a splitter no label
    // is made here, which is why KayitSayisiYaz tests for it.
    auto* kutu = new QWidget;
    auto* v = new QVBoxLayout(kutu);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    split->insertWidget(0, kutu);
    v->addWidget(DBGrid, 1);
    LabelKayitSayisi = new QLabel(QStringLiteral("0 Kayıt"), kutu);
    LabelKayitSayisi->setObjectName(QStringLiteral("LabelKayitSayisi"));
    LabelKayitSayisi->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    v->addWidget(LabelKayitSayisi);
    split->setStretchFactor(0, 3);
  }
  for (const auto& [alan, baslik] : SnetListe::Sutunlar())
    QueryGSrc->SetCaption(QLatin1String(alan), QString::fromUtf8(baslik));
  // Several rows must be selectable, because the bulk edit takes its lines from the selection and
  // calls selectAll itself.
  DBGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DBGrid->setWordWrap(false);
  // The package type by its name with its two-digit code, the sending state by its name.
  m_tipAdi = new SnetListe::TAdGosterici(this, [](int k) {
    // Codes are compared as numbers, so a code written "07" matches 7. A code not in the list
    // shows as empty text.
    for (const TSabitSecenek& s : SNetSabitListeleri(QStringLiteral("MSVS_TIP")))
      if (s.Deger.toInt() == k)
        return s.Ack;
    return QString();
  });
  m_durumAdi = new SnetListe::TAdGosterici(this, [](int k) { return MsvsGonderimDurumlari().value(k); });
  // The list's columns as designed, once: its header keeps them as the user sets them.
  KorSutunTasarimi(DBGrid, [this] {
    SnetListe::SutunlariGoster(DBGrid, {{QStringLiteral("MSVS Veri Türü"), m_tipAdi}, {QStringLiteral("MSVS Durumu"), m_durumAdi}});
  });

  // The requests of the current row replace the serialized ones; requests and replies go to
  // the log with the password masked.
  m_yazici = std::make_unique<SaglikNet::TSnetIstekYazici>(
      *Dm(), SaglikNet::TSnetOrtam{}, [this] { return SaglikNet::TSnetSatir::Oku(QueryG); },
      [this](const QString& t) { MsvsLogYaz(t); });
  // The writer was created with an empty environment; Baslat and ActionSaglikNetSilExecute call
  // AyarlariOku to fill it before they reach Cagir. Its row lambda reads QueryG at the moment it
  // is called.
  m_yazici->Bagla(*HTTPRIO1);

  // One dialog, owned by this screen, serves each edit, so its mode, its bulk flag and its list
  // have to be set again before it opens.
  FormSNetGonderF = new TFormSNetGonderF(this);
  FormSNetGonderF->AnaForm = 3;
  // Both stay off until ActionBulExecute has found rows.
  ActionKontrol->setEnabled(false);
  ActionGonder->setEnabled(false);
}

TFormSNetGonderG::~TFormSNetGonderG() = default;

void TFormSNetGonderG::MsvsLogYaz(const QString& Text)
{
  // The database log needs the data module; the memo gets the text either way.
  if (Dm())
    Dm()->LogEkle(QStringLiteral("MSVS_LOG"), Text);
  SnetListe::MemoyaYaz(MemoLog, Text);
}

// Passes the flag that Yuru's loop tests. Callers return on true, so a press made during a batch
// does not start a second action.
bool TFormSNetGonderG::Durdur() { return SnetListe::Durdur(this, IslemYapiliyor); }

// The settings each batch reads afresh: the centre's title from its settings row.
void TFormSNetGonderG::AyarlariOku()
{
  SaglikNet::TSnetOrtam o;
  o.Ayar = SaglikNet::TSnetAyar::CurrentParamdan();
  if (Dm()) {
    // Takes at most one title, the first in sort order. With no row or a null, the title from
    // CurrentParamdan stays.
    const QVariant unvan = Dm()->AppConnection.Scalar(QStringLiteral("select UNVAN from TBL_PARAM order by 1 limit 1"));
    if (unvan.isValid() && !unvan.isNull())
      o.Ayar.Unvan = unvan.toString();
  }
  o.ServerNow = SaatKaynagi;
  o.Guid = GuidKaynagi;
  m_yazici->Ortam = std::move(o);
}

void TFormSNetGonderG::Baslat()
{
  // Has to be set before Yuru's loop, which runs only while the flag is true.
  IslemYapiliyor = true;
  AyarlariOku();
  // Sil stays off for the whole batch: the batch moves the current row under it.
  ActionSaglikNetSil->setEnabled(false);
}

void TFormSNetGonderG::Bitir()
{
  IslemYapiliyor = false;
  // Forgets a "yes to all" answer, so the next batch asks again.
  OnlineProtokolTamami = 0;
  for (QAction* a : {ActionBul, ActionKontrol, ActionGonder, ActionSaglikNetSil})
    a->setEnabled(true);
}

void TFormSNetGonderG::ActionBulExecute()
{
  // Yuru also calls this to reload the list, after it has cleared IslemYapiliyor, so that call is
  // not taken for a stop press.
  if (Durdur() || !KorTarihlerYerinde(this))
    return;
  // Taken before the reload replaces the rows; -1 stands for no current row.
  const int ref = QueryG.Active() && !QueryG.IsEmpty() ? CurrentRef() : -1;
  IlkYukleme = true;
  // The upper bound is midnight after the last day, so that the whole of that day lies before it:
  // 1 to 3 March gives 1 March 00:00 and 4 March 00:00.
  QueryG.Params = {{QStringLiteral("TARIH1"), QDateTime(EditIlkTarih->date(), QTime(0, 0))},
                   {QStringLiteral("TARIH2"), QDateTime(EditSonTarih->date().addDays(1), QTime(0, 0))}};
  try {
    Yeniden(ListeSql(), true, ref);
  } catch (const EKorError& e) {
    // IlkYukleme may be true only while the list loads, so the error path resets it as well as the
    // normal one.
    IlkYukleme = false;
    Prompter().Error(KorUserMessage(e));
    return;
  }
  IlkYukleme = false;
  KayitSayisiYaz();
  ActionKontrol->setEnabled(!QueryG.IsEmpty());
  ActionGonder->setEnabled(ActionKontrol->isEnabled());
}

void TFormSNetGonderG::ActionYenileExecute()
{
  // No parameters means that Bul has not run yet, so its path is taken. Otherwise the dates of the
  // last search are kept, even if the date boxes have changed since.
  if (QueryG.Params.isEmpty()) {
    ActionBulExecute();
    return;
  }
  try {
    Yeniden(ListeSql(), true, QueryG.Active() && !QueryG.IsEmpty() ? CurrentRef() : -1);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
  KayitSayisiYaz();
}

void TFormSNetGonderG::KayitSayisiYaz()
{
  UpdateInfo();
  if (LabelKayitSayisi)
    LabelKayitSayisi->setText(QString::number(QueryG.Active() ? QueryG.RecordCount() : 0) + QStringLiteral(" Kayıt"));
}

void TFormSNetGonderG::ActionOnlineProtokolAlExecute()
{
  // A line that already has a protocol number is left alone, so no second number is requested for
  // it.
  if (!QueryG.Active() || QueryG.IsEmpty() || !QueryG.FieldByName(QStringLiteral("SNET_PROTOKOL")).AsString().isEmpty())
    return;
  // 12 records "yes to all" and skips the question for the rest of the batch; 6 records a single
  // yes, so the next line asks again. Bitir puts the value back to 0.
  if (OnlineProtokolTamami != 12) {
    // Yuru has set the wait cursor, which is taken off for the question. It is set again before
    // the answer is tested, so a refusal also leaves the cursor as Yuru expects it.
    QApplication::restoreOverrideCursor();
    const int cevap =
        Prompter().YesNoAll(QStringLiteral("Bu kayıt için on-line protokol numarası alınacaktır. Kabul ediyor musunuz?"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (cevap == 0)
      return;
    OnlineProtokolTamami = cevap == 2 ? 12 : 6;
  }
  const OnlineProtokol::TAyarlar ayar{CurrentParam.SNet_OP_Service_Url, CurrentParam.SNet_Kullanici, CurrentParam.SNet_Sifre,
                                      CurrentParam.SNet_FirmaGuvenlikKodu, CurrentParam.SNet_Kurum_Kodu};
  // An EKorError is not caught here: in a batch it reaches Yuru, which logs it and goes on with
  // the next line.
  const QString no = OnlineProtokol::ProvizyonOnlineProtokolUret(QueryG, ayar);
  Dm()->KayitGuncelle(Dm()->Alinan_Hizmet, QStringLiteral("REF = ") + QString::number(QueryG.FieldByName(QStringLiteral("REF")).AsInteger()),
                      {QStringLiteral("SNET_PROTOKOL")},
                      {KorSigmali(QStringLiteral("Sağlık Net'in verdiği protokol numarası"), no, kProtokolBoyu)});
}

// The walk shared by control and send. Kapali are switched off for the run, and Durduran are the
// objects whose press belongs to the batch as a stop. Uygun decides whether a row is worked and Is
// works it. Bastan starts at the first row, otherwise the walk starts at the current one. Tek ends
// after one row, even if Uygun refused it.
void TFormSNetGonderG::Yuru(std::initializer_list<QAction*> Kapali, std::initializer_list<QObject*> Durduran, bool Bastan,
                            bool Tek, const std::function<bool()>& Uygun, const std::function<void()>& Is, const QString& Bitti)
{
  // A press during a batch enters here a second time while events are handled; Durdur answers it,
  // and the inner call returns without touching the walk.
  if (Durdur() || !QueryG.Active())
    return;
  Baslat();
  TTopluIslem toplu(this, IslemYapiliyor);
  for (QObject* d : Durduran)
    toplu.Baslatan(d);
  toplu.KendiSoyler();
  for (QAction* a : Kapali)
    a->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (Bastan)
    QueryG.First();
  // Counts the rows from the cursor on, so it must follow First(). With 10 records and RecNo 4 the
  // total is 6, and a negative RecNo counts as 0.
  const int toplam = Tek ? 1 : QueryG.RecordCount() - std::max(QueryG.RecNo(), 0);
  int yapilan = 0;
  while (IslemYapiliyor && !QueryG.Eof()) {
    toplu.Ilerleme(yapilan, toplam);
    OlaylariIsle();
    // The flag is tested again because a stop can arrive during the event handling above, and the
    // row must then stay unworked.
    if (!IslemYapiliyor)
      break;
    if (Uygun()) {
      try {
        Is();
      } catch (const EKorError& e) {
        // A failed row is logged and the walk goes on, so one refusal does not cost the remaining
        // rows their turn.
        MsvsLogYaz(QStringLiteral("Hata oluştu: ") + Tirnakli(KorUserMessage(e)));
      }
    }
    // Counts rows passed, including those that Uygun refused or that failed, so the progress can
    // reach toplam.
    toplu.Ilerleme(++yapilan, toplam);
    if (SatirBitti)
      SatirBitti();
    if (Tek)
      break;
    QueryG.Next();
  }
  // Must be cleared before ActionBulExecute below, whose Durdur check would otherwise see a
  // running batch and return without reloading.
  IslemYapiliyor = false;
  QApplication::restoreOverrideCursor();
  SnetListe::DurdurulduysaSoyle(toplu, [this](const QString& t) { MsvsLogYaz(t); });
  ActionBulExecute();
  MsvsLogYaz(Bitti);
  Prompter().Info(Bitti);
  Bitir();
}

void TFormSNetGonderG::ActionKontrolExecute()
{
  // From the current row to the end; Kontrol itself (or "Gönder (Tek Kayıt)") stops it.
  Yuru(
      {ActionBul, ActionGonder}, {ActionKontrol, ButtonKontrol, ActionGonderTek}, false, false,
      [this] {
        // Lines that already hold a protocol number are passed over here, so the walk does not
        // call the step for them.
        return QueryG.FieldByName(QStringLiteral("MSVS_DURUM")).AsInteger() != 9 &&
               QueryG.FieldByName(QStringLiteral("SNET_PROTOKOL")).AsString().isEmpty();
      },
      [this] { ActionOnlineProtokolAlExecute(); },
      QStringLiteral("Kontrol işlemi tamamlanmıştır. Hataları kontrol ediniz."));
}

void TFormSNetGonderG::ActionGonderExecute(bool Tek)
{
  // Bul, Gönder and "Gönder (Tek Kayıt)" stay on: a press stops the batch.
  Yuru(
      {ActionKontrol}, {ActionBul, ButtonBul, ActionGonder, ButtonGonder, ActionGonderTek}, !Tek, Tek,
      [this] {
        // Only lines with state 0 and type 7 are sent. The two arguments before this test are !Tek
        // and Tek: the batch starts at the first row, while a single send looks at the current row
        // alone and ends even when that row does not qualify.
        return QueryG.FieldByName(QStringLiteral("MSVS_DURUM")).AsInteger() == 0 &&
               QueryG.FieldByName(QStringLiteral("MSVS_TIP")).AsInteger() == 7;
      },
      [this] { SaglikNetGonder(); },
      QStringLiteral("Sağlık Net'e gönderim işlemi tamamlanmıştır. Hataları kontrol ediniz."));
}

void TFormSNetGonderG::SonucYaz(int Ref, const QStringList& Alanlar, const QVariantList& Degerler)
{
  // Writes the answer columns without naming a sending step; Cagir uses it for failures.
  GonderimCevabiYaz(*Dm(), Dm()->Alinan_Hizmet, QStringLiteral("REF = ?"), {Ref}, Alanlar, Degerler);
}

void TFormSNetGonderG::DurumYaz(int Ref, TGonderimAdimi Adim, const QStringList& Alanlar, const QVariantList& Degerler)
{
  // Also passes the step that was completed; Cagir uses it once the service has accepted a send or
  // a delete.
  GonderimDurumuYaz(*Dm(), Adim, Dm()->Alinan_Hizmet, QStringLiteral("REF = ?"), {Ref}, Alanlar, Degerler);
}

void TFormSNetGonderG::Cagir(bool Sil)
{
  // Read before the call, so the result is written under this REF and does not depend on the
  // cursor afterwards.
  const int ref = QueryG.FieldByName(QStringLiteral("REF")).AsInteger();
  const QString mesaj = QStringLiteral("MSVS_SONUC_MESAJ");
  Hl7::TAlindi alindi;
  QString sonucId;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    // The port works over the same HTTPRIO1 that m_yazici is bound to, which is how the request
    // gets its real content. HTTPRIO1 stays owned by this screen.
    auto port = wsMuayene::GetMCCI_AR000001TR_PortType(false, CurrentParam.MSVS_MuayeneWS, HTTPRIO1.get());
    std::unique_ptr<hl7Mesaj::MCCI_IN000002TR01> cevap;
    if (Sil) {
      // Left empty on purpose in both branches: only its type matters here, as the writer puts the
      // current row's request in its place.
      hl7Mesaj::MCCI_IN000004TR01 istek;
      cevap = port->MCCI_AR000001TR_MCCI_IN000004TR(istek);
    } else {
      hl7Mesaj::MCCI_IN000001TR01 istek;
      cevap = port->MCCI_AR000001TR_MCCI_IN000001TR(istek);
    }
    alindi = Hl7::AlindiOku(cevap.get());
    // Without a reply or an id in it, sonucId stays empty.
    if (cevap && cevap->id())
      sonucId = cevap->id()->extension();
  } catch (const std::exception& e) {
    // Any standard exception from the call or from reading the reply ends here as a message stored
    // on the line. An EKorError thrown by SonucYaz itself still leaves the method, and both Yuru
    // and ActionSaglikNetSilExecute log it.
    QApplication::restoreOverrideCursor();
    const QString hata = KorUserMessage(e);
    MsvsLogYaz(QStringLiteral("Hata oluştu: ") + Tirnakli(hata));
    SonucYaz(ref, {mesaj}, {hata.left(kMesajBoyu)});
    return;
  }
  QApplication::restoreOverrideCursor();
  const TSonuc s = Sonuc(alindi, Sil ? Hl7::TKabul::Silme : Hl7::TKabul::Gonderim);
  // A failure stores only its message, which needs no further cut: NedenleriBirlestir has already
  // kept it within kMesajBoyu, and the fixed texts are short.
  if (!s.Tamam)
    SonucYaz(ref, {mesaj}, {s.Mesaj});
  else if (Sil)
    DurumYaz(ref, TGonderimAdimi::MsvsSilindi, {QStringLiteral("MSVS_SONUC_ID"), mesaj}, {sonucId.left(kSonucIdBoyu), s.Mesaj});
  else
    DurumYaz(ref, TGonderimAdimi::MsvsGonderildi, {mesaj}, {s.Mesaj});
}

void TFormSNetGonderG::SaglikNetGonder()
{
  Cagir(false);
  ActionBul->setEnabled(true);
}

void TFormSNetGonderG::ActionSaglikNetSilExecute()
{
  // Tests the flag directly instead of calling Durdur, so a delete requested during a batch is
  // ignored and does not stop it.
  if (IslemYapiliyor || !QueryG.Active() || QueryG.IsEmpty())
    return;
  if (QueryG.FieldByName(QStringLiteral("MSVS_DURUM")).AsInteger() != 2) {
    Prompter().Warning(QStringLiteral("Sadece ") + MsvsGonderimDurumlari().value(2) +
                       QStringLiteral(" durumundaki kayıtları iptal edebilirsiniz!"));
    return;
  }
  // A delete does not pass through Baslat, so the settings are read here before the request is
  // built.
  AyarlariOku();
  try {
    Cagir(true);
  } catch (const EKorError& e) {
    MsvsLogYaz(QStringLiteral("Hata oluştu: ") + Tirnakli(KorUserMessage(e)));
  }
  // The list is not reloaded after a delete. Control and send therefore go off, and Bul, which
  // stays on, reads the rows afresh before they return.
  ActionBul->setEnabled(true);
  ActionSaglikNetSil->setEnabled(true);
  ActionKontrol->setEnabled(false);
  ActionGonder->setEnabled(false);
}

void TFormSNetGonderG::ActionProtokolExecute()
{
  if (!QueryG.Active() || QueryG.IsEmpty())
    return;
  SnetListe::ProtokolAc(this, Dm(), QueryG.FieldByName(QStringLiteral("HSTKABUL_REF")).AsInteger());
}

void TFormSNetGonderG::ActionKayitDegistirHepsiExecute(bool Hepsi)
{
  if (!QueryG.Active())
    return;
  if (QueryG.IsEmpty()) {
    Prompter().Info(QStringLiteral("Hiç kayıt yok!"));
    return;
  }
  // Both the selection and the current reference are read through the key column, so nothing can
  // be edited without it.
  if (QueryG.FindField(KeyFieldName) < 0) {
    Prompter().Error(QStringLiteral("Anahtar sahaya ait sütun bulunamadı!"));
    return;
  }
  TSelectedRefList secili = SelectedRefList();
  // A selection of two or more rows is kept as it is; with one or none the whole list is taken.
  // One selected row out of 40 thus gives 40 lines, and three selected rows give three.
  if (Hepsi && secili.size() <= 1 && QueryG.RecordCount() > 1) {
    DBGrid->selectAll();
    secili = SelectedRefList();
  }
  const int ref = CurrentRef();
  const bool toplu = secili.size() >= 2;
  FormSNetGonderF->AnaForm = 3;
  FormSNetGonderF->TopluIslem = toplu;
  // Set on each opening, in single mode too, so that the list of an earlier bulk edit does not
  // remain in the reused dialog.
  FormSNetGonderF->KayitRefList = toplu ? QList<int>(secili) : QList<int>{ref};
  if (!FormSNetGonderF->KayitDegistir(ref))
    return;
  // Only a single edit is entered in the change log here, under its one REF. Both kinds then
  // reload the list through Bul, so the grid shows the saved values.
  if (FormSNetGonderF->exec() == QDialog::Accepted) {
    if (!toplu)
      Dm()->ChangeLog(TableName, ref, false);
    ActionBulExecute();
  }
  if (toplu)
    Prompter().Info(QStringLiteral("Değiştirme işlemi sona erdi!"));
}

void TFormSNetGonderG::ActionYardimExecute()
{
  // fromUserInput accepts a web address as well as a local file path, so the setting may hold
  // either. The test repeats the one that disables the action, for calls that do not come from it.
  if (!CurrentParam.SNet_YardimDokumani.isEmpty())
    Launcher().OpenUrl(QUrl::fromUserInput(CurrentParam.SNet_YardimDokumani));
}
