/*
 * Asks MEDULA for the follow-ups of one identity number over a range of dates, lists them beside
 * our own admissions and cancels them there. A search empties a temporary table, fills it answer
 * by answer and shows it through QueryG; KAYITLI tells whether an admission of ours carries the
 * number. The walk over the patient files runs that same search by writing each number into the
 * filter box, then reports the rows with KAYITLI 0. Both deletions go through TakipSil. Long runs
 * handle events between steps, so their stop flags are read again after each such point.
 */
#include "TakipBulG.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorBekleme.h"
#include "KorError.h"
#include "KorGirdi.h"
#include "KorPrompter.h"
#include "KorTempTables.h"
#include "KorText.h"
#include "MedulaAktarim.h"
#include "MedulaSecurity.h"
#include "MedulaSonuc.h"
#include "ScreenRegistry.h"
#include "SoapClient.h"
#include "SoapXml.h"
#include "TanimOrtak.h"
#include "hastaKabulIslemleriWS.h"
#include "yardimciIslemlerWS.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QSqlQuery>
#include <QToolBar>
#include <limits>

TIBROVA_REGISTER_SCREEN(TFormTakipBulG)

namespace {

// What MEDULA refused (a result code other than "0000"): shown with SOAP faults as an error
// of reading MEDULA 3; every other error goes to the general error box.
class EMedulaRet : public EKorError {
public:
  using EKorError::EKorError;
};

// Days in one question to MEDULA, both ends counted: a window starting on the 1st ends on the
// 30th.
constexpr int kPencereGun = 30;
constexpr int kSayfa = 1000;  // patients read at a time by the scan

QString TakipBulGGun(const QDate& d)
{
  return d.toString(QStringLiteral("dd.MM.yyyy"));
}

}  // namespace

// Builds the temporary table before QueryG is pointed at it, then the actions, the filter row and
// the columns. The filter boxes connect to ActionBul, so the actions have to exist before them.
TFormTakipBulG::TFormTakipBulG(QWidget* parent)
    : TFormQueryG(parent), m_temp(std::make_unique<TKorTempTables>(*Dm())),
      HTTPRIOYardimci(std::make_unique<Soap::TSoapClient>()), HTTPRIOHastaKabul(std::make_unique<Soap::TSoapClient>())
{
  setObjectName(QStringLiteral("FormTakipBulG"));
  setWindowTitle(QStringLiteral("Takip Bulma ve İptal Etme"));
  // The list has nothing to show until a search has filled the table, so it isn't opened with the
  // screen.
  AutoOpenOnShow = false;
  // TakipAra and TakipSil take the facility code, the password and the service settings from
  // CurrentParam, so it is loaded before either can run.
  if (Dm())
    ParametreYukle(Dm()->AppConnection, CurrentParam);

  // The text sizes here are the limits TakipSatirlariniEkle cuts its values to; change them
  // together. TRH is text because MEDULA's date is stored as it came, while HSTKABUL_TRH is a real
  // date from our own admission.
  TKorDataSet alanlar;
  alanlar.AddFieldDef(QStringLiteral("REF"), TFieldType::ftInteger);
  alanlar.AddFieldDef(QStringLiteral("TRH"), TFieldType::ftString, 12);
  alanlar.AddFieldDef(QStringLiteral("TURU"), TFieldType::ftString, 20);
  alanlar.AddFieldDef(QStringLiteral("TESIS_KODU"), TFieldType::ftString, 10);
  alanlar.AddFieldDef(QStringLiteral("SEVK_TESIS"), TFieldType::ftString, 10);
  alanlar.AddFieldDef(QStringLiteral("SORGU_DURUM"), TFieldType::ftString, 20);
  alanlar.AddFieldDef(QStringLiteral("TCKIMLIK"), TFieldType::ftString, 12);
  alanlar.AddFieldDef(QStringLiteral("PROVIZYON_TURU"), TFieldType::ftString, 1);
  alanlar.AddFieldDef(QStringLiteral("BASVURU_NO"), TFieldType::ftString, 10);
  alanlar.AddFieldDef(QStringLiteral("TAKIP_NO"), TFieldType::ftString, 10);
  alanlar.AddFieldDef(QStringLiteral("KAYITLI"), TFieldType::ftSmallint);
  alanlar.AddFieldDef(QStringLiteral("HSTKABUL_REF"), TFieldType::ftInteger);
  alanlar.AddFieldDef(QStringLiteral("HSTKABUL_TRH"), TFieldType::ftDate);
  // The table's name is made at run time, so every statement on it is put together with m_tablo.
  m_tablo = m_temp->Create(alanlar, m_temp->NewName(QStringLiteral("TAKIP")));
  QueryG.Connection = &Dm()->AppConnection;
  QueryG.ReadOnly = true;
  QueryG.SQL = QStringLiteral("select * from ") + m_tablo;
  OriginalQuery = QueryG.SQL;
  TableName = m_tablo;
  Siralama = QStringLiteral("REF");

  ActionBul = MakeAction(this, "ActionBul", QStringLiteral("Bul"), QStringLiteral("Bul"), QKeySequence(Qt::Key_F3));
  ActionDogrudanSil3 = MakeAction(this, "ActionDogrudanSil3", QStringLiteral("M3 SGK'dan Sil"),
                                  QStringLiteral("Takip no alanına girilen provizyonu doğrudan SGK'dan sil"));
  ActionTakipBul = MakeAction(this, "ActionTakipBul", QStringLiteral("Kayıp Takibi Bulma"),
                              QStringLiteral("Medulada kayıtlı olan ama bizim sistemde kayıtlı olmayan takibi bulma"));
  connect(ActionBul, &QAction::triggered, this, [this] { ActionBulExecute(); });
  connect(ActionDogrudanSil3, &QAction::triggered, this, [this] { ActionDogrudanSil3Execute(); });
  connect(ActionTakipBul, &QAction::triggered, this, [this] { ActionTakipBulExecute(); });
  ToolBar1->addSeparator();
  ToolBar1->addAction(ActionDogrudanSil3);
  ToolBar1->addAction(ActionTakipBul);

  auto* l = new QHBoxLayout(PanelFilter);
  l->setContentsMargins(6, 4, 6, 4);
  auto kutu = [&](const QString& baslik, const char* ad) {
    auto* lb = new QLabel(baslik, PanelFilter);
    auto* e = new QLineEdit(PanelFilter);
    e->setObjectName(QLatin1String(ad));
    e->setMinimumWidth(110);
    BuyukHarfKutusu(e);
    lb->setBuddy(e);
    l->addWidget(lb);
    l->addWidget(e);
    // Enter in either box starts the search, just as F3 and the button do.
    connect(e, &QLineEdit::returnPressed, ActionBul, &QAction::trigger);
    return e;
  };
  EditKimlikNo = kutu(QStringLiteral("T.C. Kimlik No"), "EditKimlikNo");
  EditTakipNo = kutu(QStringLiteral("Takip No"), "EditTakipNo");
  auto tarih = [&](const char* ad, const QDate& d) {
    auto* e = KorTarihKutusuYeni(PanelFilter, QLatin1String(ad), d);
    l->addWidget(e);
    return e;
  };
  l->addWidget(new QLabel(QStringLiteral("Takip Tarihi"), PanelFilter));
  const QDate bugun = QDate::currentDate();
  // 29 days back plus today makes 30 days, which is exactly one window and so the smallest number
  // of calls.
  EditIlkTrh = tarih("EditIlkTrh", bugun.addDays(-29));
  EditSonTrh = tarih("EditSonTrh", bugun);
  auto* bul = new QPushButton(QStringLiteral("Bul (F3)"), PanelFilter);
  bul->setObjectName(QStringLiteral("BtnBul"));
  connect(bul, &QPushButton::clicked, ActionBul, &QAction::trigger);
  l->addWidget(bul);
  l->addStretch(1);
  PanelFilter->show();

  // The window being asked shows in the status bar's second panel.
  const auto paneller = StatusBar->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  // Falls back to a label of its own when the status bar has fewer than two panels, so TakipAra
  // can write to LabelTarih without a null check.
  LabelTarih = paneller.size() > 1 ? paneller[1] : new QLabel(StatusBar);
  LabelTarih->setObjectName(QStringLiteral("LabelTarih"));

  ListeSutunlari(this, {{QStringLiteral("REF"), QStringLiteral("Sıra")},
                        {QStringLiteral("TRH"), QStringLiteral("Tarih")},
                        {QStringLiteral("TURU"), QStringLiteral("Takip Türü")},
                        {QStringLiteral("TESIS_KODU"), QStringLiteral("Tesis Kodu")},
                        {QStringLiteral("SORGU_DURUM"), QStringLiteral("Sorgu Durumu")},
                        {QStringLiteral("TCKIMLIK"), QStringLiteral("TC Kimlik No")},
                        {QStringLiteral("PROVIZYON_TURU"), QStringLiteral("Provizyon Türü")},
                        {QStringLiteral("BASVURU_NO"), QStringLiteral("Başvuru No")},
                        {QStringLiteral("TAKIP_NO"), QStringLiteral("Takip No")},
                        {QStringLiteral("HSTKABUL_REF"), QStringLiteral("Protokol No")},
                        {QStringLiteral("HSTKABUL_TRH"), QStringLiteral("Protokol Trh.")}});
  // Texts and codes are paired by position: the first text belongs to "1", the tenth to "D". A new
  // kind must be added at the same place in both lists, or the ones after it shift.
  SutunKodListesi(this, QStringLiteral("TURU"),
                  Metinler({"Muayene Açılış", "Sevk kabul", "Sistem dışı sevk kabul", "Sağlık kurulu raporuna istinaden sevk kabul",
                            "Sağlık kurulu raporuna istinaden muayene kabul", "Kontrol Muayenesi", "Yatış için Sevk Kabul",
                            "Tetkik için Sevk Kabul", "Yeni Doğan Muayenesi", "Diyaliz"}),
                  {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                   QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("D")});
  SutunKodListesi(this, QStringLiteral("SORGU_DURUM"), Metinler({"Ödeme sorgusu yapılmamış", "Ödeme sorgusu yapılmış"}),
                  {QStringLiteral("0"), QStringLiteral("1")});
  SutunKodListesi(this, QStringLiteral("PROVIZYON_TURU"),
                  Metinler({"Normal", "İş kazası", "Acil", "Trafik kazası", "Adli vaka", "Meslek hastalığı"}),
                  {QStringLiteral("N"), QStringLiteral("I"), QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("V"),
                   QStringLiteral("M")});
  SutunGenislikleri(this, {{QStringLiteral("REF"), 50}, {QStringLiteral("TURU"), 160}, {QStringLiteral("SORGU_DURUM"), 180}, {QStringLiteral("TCKIMLIK"), 110}, {QStringLiteral("PROVIZYON_TURU"), 110}, {QStringLiteral("HSTKABUL_REF"), 90}});
  SutunBicimi(this, QStringLiteral("HSTKABUL_TRH"), [](const QVariant& v) { return v.isNull() ? QString() : TakipBulGGun(v.toDate()); });
  resize(1100, 560);
}

// The body runs before the members are destroyed, so QueryG lets go of the temporary table while
// m_temp still exists. Clearing Islemdeyim tells a walk to end.
TFormTakipBulG::~TFormTakipBulG()
{
  Islemdeyim = false;
  QueryG.Close();
}

// The rows come from MEDULA's answers, so adding, editing and copying make no sense here; the
// delete action isn't in this list and keeps its visibility. Done after the base class's show, so
// that its own handling can't come later and undo it.
void TFormTakipBulG::showEvent(QShowEvent* e)
{
  TFormQueryG::showEvent(e);
  for (QAction* a : {ActionKayitEkle, ActionKayitDegistir, ActionYenile, ActionHistory, ActionKayitSec, ActionKayitKopyala,
                     ActionKayitIptal})
    if (a)
      a->setVisible(false);
}

void TFormTakipBulG::ActionBulExecute()
{
  if (YenidenBasildi())
    return;
  // Stopped between two windows of dates: the follow-ups found so far are listed.
  bool durdur = false;
  // The stop callback only sets the local flag; TakipAra sees it through m_aramaDurdur and leaves
  // at the next window.
  TTopluIslem toplu(
      this, [&durdur] { durdur = true; }, ActionBul);
  toplu.Baslatan(findChild<QPushButton*>(QStringLiteral("BtnBul")));
  toplu.Birim(QStringLiteral("tarih aralığı sorgulandı"));
  m_arama = &toplu;
  m_aramaDurdur = &durdur;
  // Both pointers lead to locals of this method. The guard is declared after them, so it clears
  // the pointers before those locals die, also when an exception passes.
  const auto sonu = qScopeGuard([this] {
    m_arama = nullptr;
    m_aramaDurdur = nullptr;
  });
  Bul();
}

// One whole search, used by the action and by the patient walk. Errors end here as a message, so
// the walk goes on with the next patient after a failed one. When the dates are rejected, the
// method returns before the old list is touched.
void TFormTakipBulG::Bul()
{
  // MEDULA is asked for the typed dates only.
  if (!KorTarihlerYerinde(this))
    return;
  const QString tc = EditKimlikNo->text().trimmed();
  if (!tc.isEmpty() && !TCKimlikGecerli(tc))
    Prompter().Warning(QStringLiteral("TC Kimlik no geçerli değil!"));
  QueryG.Close();
  Dm()->RunSQL(QStringLiteral("delete from ") + m_tablo);
  // Row numbers restart with the emptied table: the first row found gets REF 1.
  SonRef = 0;
  try {
    TakipAra();
  } catch (const EMedulaRet& e) {
    Prompter().Error(QStringLiteral("Medula 3 okunurken hata oluştu.\n") + KorUserMessage(e));
  } catch (const Soap::ESoapFault& e) {
    Prompter().Error(QStringLiteral("Medula 3 okunurken hata oluştu.\n") + KorUserMessage(e));
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
  // Reached after an error too: the rows stored before the failure stay in the table and are
  // listed.
  KapatAc(true);
}

// Splits the range into windows of kPencereGun days and asks twice for each. A refusal is thrown
// and ends the remaining windows, while the rows already stored stay.
void TFormTakipBulG::TakipAra()
{
  using namespace yardimciIslemlerWS;
  const TKorBeklemeImleci bekle;
  HTTPRIOYardimci->UserName = QString::number(CurrentParam.M3_Tesis_Kodu);
  HTTPRIOYardimci->Password = CurrentParam.M3_Password;
  auto svc = GetYardimciIslemler(false, CurrentParam.M3_YardimciIslemlerWS, HTTPRIOYardimci.get());
  takipAraGirisDVO g;
  g.setSaglikTesisKodu(CurrentParam.M3_Tesis_Kodu);
  const QDate ilk = EditIlkTrh->date(), son = EditSonTrh->date();
  // Rounds up the inclusive day count. 30 days: daysTo gives 29, (29 + 30) / 30 = 1 window; 31
  // days: (30 + 30) / 30 = 2.
  const int pencereler = int((ilk.daysTo(son) + kPencereGun) / kPencereGun);
  int sorulan = 0;
  for (QDate d = ilk; d <= son; d = d.addDays(kPencereGun), ++sorulan) {
    // m_arama is set by ActionBulExecute alone. Under the patient walk it is null, and the walk
    // shows its own progress.
    if (m_arama)
      m_arama->Ilerleme(sorulan, pencereler);
    g.setBaslangicTarihi(TakipBulGGun(d));
    g.setBitisTarihi(TakipBulGGun(d.addDays(kPencereGun - 1)));
    g.setHastaTCK(EditKimlikNo->text().trimmed());
    LabelTarih->setText(QStringLiteral("Tarih: ") + g.baslangicTarihi() + QStringLiteral(" ile ") + g.bitisTarihi() +
                        QStringLiteral(" arası"));
    // Lets the new label appear and a stop request arrive, which is why the flag is tested right
    // after it. Both calls of a window are made before the next test.
    OlaylariIsle();
    if (m_aramaDurdur && *m_aramaDurdur)
      return;
    // Not referred, then referred; the security header goes with one call only.
    for (const char* sevk : {"H", "E"}) {
      g.setSevkDurumu(QLatin1String(sevk));
      // Added inside the loop, before each of the two calls; moved out of it, the second call
      // would go without the header.
      AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
      const std::unique_ptr<takipAraCevapDVO> c = svc->takipAra(g);
      if (c->sonucKodu() != QLatin1String("0000"))
        throw EMedulaRet(c->sonucMesaji());
      TakipSatirlariniEkle(*c);
      OlaylariIsle();
    }
  }
}

// Stores one answer's follow-ups, each matched with our admissions by its number, and refreshes
// the list so that it grows during the search. Empty entries of the answer are skipped.
void TFormTakipBulG::TakipSatirlariniEkle(const yardimciIslemlerWS::takipAraCevapDVO& Cevap)
{
  for (int i = 0; i < Cevap.takiplerCount(); ++i) {
    const yardimciIslemlerWS::takipDVO* t = Cevap.takipler(i);
    if (!t)
      continue;
    // Whether an admission of ours carries the number: the first one read.
    const std::unique_ptr<TKorQuery> q = Dm()->CloneQuery(Dm()->HstKabul, QStringLiteral("MEDULA_TAKIP_NO = :TAKIP_NO"),
                                                          QStringLiteral("REF"), {{QStringLiteral("TAKIP_NO"), t->takipNo()}});
    const bool kayitli = !q->IsEmpty();
    q->First();
    Dm()->AppConnection.ExecCount(
        QStringLiteral("insert into ") + m_tablo +
            QStringLiteral(" (REF, TRH, TESIS_KODU, SORGU_DURUM, TCKIMLIK, BASVURU_NO, TAKIP_NO, KAYITLI, HSTKABUL_REF, HSTKABUL_TRH)"
                           " values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {++SonRef, t->takipTarihi().left(12), QString::number(t->tesisKodu()).left(10), t->takipDurumu().left(20),
         EditKimlikNo->text().trimmed().left(12), t->hastaBasvuruNo().left(10), t->takipNo().left(10), kayitli ? 1 : 0,
         kayitli ? q->FieldByName(QStringLiteral("REF")).Value() : QVariant(QMetaType(QMetaType::Int)),
         kayitli ? QVariant(q->FieldByName(QStringLiteral("TRH")).AsDate()) : QVariant(QMetaType(QMetaType::QDate))});
  }
  KapatAc(true);
}

// Cancels one follow-up at MEDULA first and clears it from our admissions second. A refusal throws
// before the second step, so our record keeps its number as long as MEDULA keeps the follow-up.
// Errors are left to the caller.
void TFormTakipBulG::TakipSil(const QString& TakipNo)
{
  using namespace hastaKabulIslemleriWS;
  HTTPRIOHastaKabul->UserName = QString::number(CurrentParam.M3_Tesis_Kodu);
  HTTPRIOHastaKabul->Password = CurrentParam.M3_Password;
  auto svc = GetHastaKabulIslemleri(false, CurrentParam.M3_HastaKabulIslemleriWS, HTTPRIOHastaKabul.get());
  takipSilGirisDVO g;
  g.setSaglikTesisKodu(CurrentParam.M3_Tesis_Kodu);
  g.setKtsHbysKodu(CurrentParam.SNet_FirmaKodu);
  g.setTakipNo(TakipNo);
  AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
  const std::unique_ptr<takipSilCevapDVO> c = svc->hastaKabulIptal(g);
  if (!Medula::SonucBasarili(c->sonucKodu()))
    throw EMedulaRet(Medula::SonucHataMesaji(c->sonucKodu(), c->sonucMesaji()));
  const QVariant bos;
  // Three fields and three typed nulls, paired by position: the application number, the follow-up
  // number and the provision date are emptied where the admission carries this number.
  MedulaAktarimYaz(*Dm(), TMedulaAdimi::TakipSilindi, QStringLiteral("MEDULA_TAKIP_NO = ?"), {TakipNo},
                   {QStringLiteral("MEDULA_BASVURU_NO"), QStringLiteral("MEDULA_TAKIP_NO"), QStringLiteral("MEDULA_PROV_TRH")},
                   {QVariant(QMetaType(QMetaType::QString)), QVariant(QMetaType(QMetaType::QString)),
                    QVariant(QMetaType(QMetaType::QDateTime))});
}

// Deletes the current row's follow-up, but only one that no admission of ours carried when the
// search ran; the others are sent to the admission screen.
void TFormTakipBulG::ActionKayitSilExecute()
{
  if (!QueryG.Active() || QueryG.IsEmpty())
    return;
  if (QueryG.FieldByName(QStringLiteral("KAYITLI")).AsInteger() == 1) {
    Prompter().Warning(QStringLiteral("Tibrova'ta kayıtlı olan takip numaralarını protokol kayıttan silebilirsiniz!"));
    return;
  }
  const int ref = QueryG.FieldByName(QStringLiteral("REF")).AsInteger();
  try {
    const TKorBeklemeImleci bekle;
    TakipSil(QueryG.FieldByName(QStringLiteral("TAKIP_NO")).AsString());
    // The row leaves the list only after TakipSil has returned; if it throws, the row stays and
    // can be tried again.
    Dm()->AppConnection.ExecCount(QStringLiteral("delete from ") + m_tablo + QStringLiteral(" where REF = ?"), {ref});
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return;
  }
  KapatAc(true);
}

// Works on the typed number and needs no search before it. It doesn't look at KAYITLI, so the
// number may belong to an admission of ours; TakipSil then empties that admission's fields as
// well.
void TFormTakipBulG::ActionDogrudanSil3Execute()
{
  const QString no = EditTakipNo->text().trimmed();
  if (no.isEmpty()) {
    Prompter().Warning(QStringLiteral("Takip no alanına muayenenin takip numarasını giriniz!"));
    return;
  }
  if (!Prompter().Confirm(no + QStringLiteral(" nolu takibi SGK sisteminden silmek istiyor musunuz?")))
    return;
  try {
    const TKorBeklemeImleci bekle;
    TakipSil(no);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return;
  }
  Prompter().Info(no + QStringLiteral(" nolu takip başarıyla silindi!"));
}

// Walks the patient files from the highest REF down and runs Bul for each usable identity number,
// with the dates standing in the filter. Islemdeyim is the walk's stop flag, tested between
// patients and between messages.
void TFormTakipBulG::ActionTakipBulExecute()
{
  if (YenidenBasildi())
    return;
  if (Prompter().YesNoCancel(QStringLiteral("Bu işlem sicil kayıtlarını tarayarak medulada bu sicile ait takip olup olmadığını bulmaya "
                                            "çalışır. Devam etmek istiyor musunuz?")) != 1)
    return;
  // A stop (the action again, Esc, a close) ends the walk after the patient at hand.
  Islemdeyim = true;
  TTopluIslem toplu(
      this, [this] { Islemdeyim = false; }, ActionTakipBul);
  toplu.KendiSoyler();
  toplu.Birim(QStringLiteral("hasta tarandı"));
  int taranan = 0;
  // No total is counted beforehand, so -1 is given in its place.
  toplu.Ilerleme(0, -1);
  try {
    // A million patient files: read a page at a time, newest first.
    int sonRef = std::numeric_limits<int>::max();
    while (Islemdeyim) {
      QSqlQuery q = Dm()->AppConnection.Exec(
          QStringLiteral("select REF, TCKIMLIK from TBL_KIMLIK where REF < ? order by REF desc limit %1").arg(kSayfa), {sonRef});
      // The page is read whole first: each search runs statements of its own.
      QList<QPair<int, QString>> sayfa;
      while (q.next())
        sayfa.append({q.value(0).toInt(), q.value(1).toString()});
      const int okunan = int(sayfa.size());
      for (const auto& [ref, tc] : sayfa) {
        if (!Islemdeyim)
          break;
        // Set before the length test, so that skipped files move the mark too. Otherwise a page
        // ending in unusable numbers would have them read again.
        sonRef = ref;
        if (tc.size() != 11)
          continue;
        // Bul takes the number from this box, so it must be filled first; the last patient's
        // number is left standing there.
        EditKimlikNo->setText(tc);
        OlaylariIsle();
        if (!Islemdeyim)
          break;
        Bul();  // the patient's search runs to its end under this walk's guard
        toplu.Ilerleme(++taranan, -1);
        // A stop made while a message is open also drops the messages still to come for this
        // patient.
        for (int i = 0; Islemdeyim && QueryG.Active() && i < QueryG.RecordCount(); ++i)
          if (QueryG.ValueAt(i, QueryG.FindField(QStringLiteral("KAYITLI"))).toInt() == 0)
            Prompter().Info(QueryG.ValueAt(i, QueryG.FindField(QStringLiteral("TAKIP_NO"))).toString() +
                            QStringLiteral(" nolu takip bizim sistemde kayıtlı değil.\nBu kaydı \"Medula 3 Aktarım İşlemleri\" "
                                           "ekranındaki \n\"Kayıp Takibi Sisteme Ekleme\" seçeneğinden Tibrova içerisine ekleyiniz."));
      }
      if (okunan < kSayfa)
        break;
    }
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
  Islemdeyim = false;
  Prompter().Info(toplu.Durduruldu() ? toplu.DurdurulduMetni() : QStringLiteral("İşlem sona erdi!"));
}
