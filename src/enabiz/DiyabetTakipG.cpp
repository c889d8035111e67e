/*
 * Runs a list of stored diabetes follow-up forms and exchanges them with MEDULA. The constructor
 * sets up the query, the columns, the edit screen, the actions and the report. The other methods
 * then work on the list's current row. Sending turns that row and its detail rows into one
 * request, and the number in the answer goes into TAKIP_FORMU_NO. Deleting at MEDULA sends that
 * number back and empties the column, and while the column is filled the local delete is refused.
 * Both exchanges take REF before anything is reopened, write the table after a zero result code,
 * and then reopen the list at the same row.
 */
#include "DiyabetTakipG.h"
#include "KorGridHeader.h"

#include "CurrentParam.h"
#include "DM.h"
#include "GonderimDurumu.h"
#include "DiyabetTakipBulG.h"
#include "DiyabetTakipF.h"
#include "DiyabetTakipOrtak.h"
#include "KorBekleme.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorSigar.h"
#include "MedulaSecurity.h"
#include "MedulaSonuc.h"
#include "ReportButtonMenu.h"
#include "ReportM.h"
#include "ReportPreview.h"
#include "ScreenRegistry.h"
#include "SoapClient.h"
#include "TanimOrtak.h"
#include "takipFormuIslemleriWS.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>
#include <QMenu>
#include <QScopeGuard>
#include <QToolBar>
#include <QToolButton>

TIBROVA_REGISTER_SCREEN(TFormDiyabetTakipG)

namespace {

using namespace takipFormuIslemleriWS;

// The detail rows of a form, read for the print and for the registration alike.
const char* const kDoktorSql =
    "select D.*, P.ADISOYADI, P.SOYADI, P.GOREVI, P.BRANS as PERSONEL_BRANS, P.SICILNO"
    " from TBL_DIYABETTAKIP_DOKTOR D left outer join TBL_PERSONEL P on P.REF = D.PERSONEL_REF"
    " where D.DIYABETTAKIP_REF = :DIYABETTAKIPREF order by D.SIRA";
// SIRA fixes the order of the rows, so the print and the request list them alike.
const char* const kHastalikSql =
    "select * from TBL_DIYABETTAKIP_HASTALIK where DIYABETTAKIP_REF = :DIYABETTAKIPREF order by SIRA";
// The left join keeps a drug row whose ILAC_REF finds no match; its TBL_ILAC_TANIM columns are
// then null.
const char* const kIlacSql =
    "select I.*, T.* from TBL_DIYABETTAKIP_ILAC I left outer join TBL_ILAC_TANIM T on T.REF = I.ILAC_REF"
    " where I.DIYABETTAKIP_REF = :DIYABETTAKIPREF order by I.SIRA";
const char* const kAliskanlikSql =
    "select * from TBL_DIYABETTAKIP_ALISKANLIK where DIYABETTAKIP_REF = :DIYABETTAKIPREF order by SIRA";

// Counts the first try too: five calls at most, so four repeats.
constexpr int kDenemeSayisi = 5;
constexpr int kTakipFormuNoBoyu = 20;  // TBL_DIYABETTAKIP.TAKIP_FORMU_NO

// A date column as MEDULA takes it; an empty one as the day of date-time zero.
QString Tarih(const TKorField& f)
{
  // A null column goes out as "30.12.1899", not as an empty text.
  const QDate d = f.IsNull() ? QDate(1899, 12, 30) : f.AsDateTime().date();
  return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// Closing first lets one query object serve several texts in turn, as KayitIstegi does. The
// parameter is set after the text because its name comes from that text.
void Ac(TKorQuery& q, const char* sql, int ref)
{
  q.Close();
  q.SQL = QLatin1String(sql);
  q.SetParam(QStringLiteral("DIYABETTAKIPREF"), ref);
  q.Open();
}

// The registration request of the current list row.
std::unique_ptr<takipFormuKaydetGirisDVO> KayitIstegi(TKorDataSet& s, TKorConnection& Baglanti, int TesisKodu)
{
  // These readers look at the row s stands on at the moment of the call, so s must not move until
  // the form's own columns and REF have been read.
  auto T = [&s](const char* a) { return s.FieldByName(QLatin1String(a)).AsString(); };
  auto I = [&s](const char* a) { return s.FieldByName(QLatin1String(a)).AsInteger(); };
  auto D = [&s](const char* a) { return s.FieldByName(QLatin1String(a)).AsFloat(); };
  auto R = [&s](const char* a) { return Tarih(s.FieldByName(QLatin1String(a))); };
  auto f = std::make_unique<diabetTakipFormuKayitDVO>();
  f->setTcKimlikNo(T("TCKIMLIK"));
  f->setAd(T("ADI"));
  f->setSoyad(T("SOYADI"));
  f->setCepTel(T("CEPTEL"));
  f->setProtokolNo(T("PROTOKOL_NO"));
  f->setVizitTarihi(R("VIZITE_TRH"));
  // The facility code is needed twice, here in the form and again in the envelope built at the
  // end. Both come from the same argument, so they cannot differ.
  f->setSaglikTesisKodu(TesisKodu);
  f->setCinsiyet(T("CINSIYET"));
  f->setIkametTuru(I("IKAMET_TURU"));
  f->setTaniKodu(T("TANI"));
  f->setTaniTarihi(R("TANI_TRH"));
  auto egitim = std::make_unique<takipFormuDiabetEgitimiDVO>();
  egitim->setBireyselEgitimSayisi(I("EGITIM_BIREYSEL_SAY"));
  egitim->setGrupEgitimiSayisi(I("EGITIM_GRUP_SAY"));
  egitim->setDmEgitimiAlmisMi(T("EGITIM_DM_ALMIS"));
  f->setDiabetEgitimi(std::move(egitim));
  f->setTibbiBeslenmeTedavisi(I("TIBBI_BESLENME"));
  f->setEgzersiz(I("EGZERSIZ"));
  f->setBasvuruNedeni(I("BASVURU_NEDENI"));
  f->setGlukoMetre(T("GLUKO_METRE"));
  f->setKanSekeriTakipSayisi(I("KAN_SEKERI"));
  f->setSistolikKanBasinci(I("SISTOLIK_KAN_BASINCI"));
  f->setDiyastolikKanBasinci(I("DIYASTOLIK_KAN_BASINCI"));
  f->setBoy(D("BOY"));
  f->setKilo(D("KILO"));
  // The index is sent as stored; it is not worked out again from BOY and KILO, so a change to
  // either must update VKI before sending.
  f->setVki(D("VKI"));
  f->setApg(D("APG"));
  f->setTpg(D("TPG"));
  f->setHbA1c(D("HBA1C"));
  f->setKreatinin(D("KREATININ"));
  f->setTrigliserid(D("TRIGLISERID"));
  f->setLdlKol(D("LDLKOL"));
  f->setHdlKol(D("HDLKOL"));
  f->setAlt(D("ALT"));
  f->setAntiGAD(T("ANTIGAD"));
  f->setEkg(I("EKG"));
  f->setMikroalbuminuri(T("MIKROALBUMINURI"));
  f->setGozMuayenesi(I("GOZ_MUAYENESI"));
  // The column names here and in the next two lines are spelled differently from the setters. The
  // code lists use the same column spelling as their keys, so a rename has to cover both places.
  f->setPeriferikSensoryal(T("PREFERIK_SENSORYAL"));
  f->setKoronerArterH(T("KRONER_ARTER_H"));
  f->setSerebrovaskulerH(T("SEREBRO_VASKULER_H"));
  f->setAyakMuayenesi(T("AYAK_MUAYENESI"));
  f->setAkutKomplikasyon(I("AKUT_KOMPLIKASYON"));
  f->setYatisGun(I("YATIS_GUN"));
  f->setInsulinPompasi(T("INSULIN_POMPASI"));
  f->setInsulinPompasiVerTarihi(R("INSULIN_POMPASI_VERTRH"));
  f->setInsulinPompasiDegTarihi(R("INSULIN_POMPASI_DEGTRH"));

  // The detail rows are read through a separate query, which leaves the list's cursor where it is.
  const int ref = s.FieldByName(QStringLiteral("REF")).AsInteger();
  TKorQuery q(&Baglanti);
  q.ReadOnly = true;
  // The field is looked up at each call, so the value follows the row q stands on. All four lists
  // share q, so each loop must be finished before the next Ac replaces its rows.
  auto alan = [&q](const char* a) { return q.FieldByName(QLatin1String(a)); };
  Ac(q, kDoktorSql, ref);
  for (q.First(); !q.Eof(); q.Next()) {
    auto d = std::make_unique<takipFormuDoktorBilgisiDVO>();
    // The registration number and the branch come from the personnel record as it stands at
    // sending time, while DM_EGITIM is kept on the form's own doctor row.
    d->setDrTescilNo(alan("SICILNO").AsString());
    d->setDrBransKodu(alan("PERSONEL_BRANS").AsString());
    d->setDmEgitimiAlmisMi(alan("DM_EGITIM").AsString());
    f->addDoktorBilgileri(std::move(d));
  }
  Ac(q, kHastalikSql, ref);
  for (q.First(); !q.Eof(); q.Next()) {
    auto h = std::make_unique<takipFormuHastalikDVO>();
    h->setHastalikKodu(alan("HASTALIK_KODU").AsInteger());
    h->setDigerHastalikTaniKodu(alan("DIGER_HASTALIK_ICD").AsString());
    f->addHastaliklar(std::move(h));
  }
  Ac(q, kAliskanlikSql, ref);
  for (q.First(); !q.Eof(); q.Next()) {
    auto a = std::make_unique<takipFormuAliskanlikDVO>();
    a->setAliskanlik(alan("ALISKANLIK_KODU").AsInteger());
    f->addAliskanliklar(std::move(a));
  }
  Ac(q, kIlacSql, ref);
  for (q.First(); !q.Eof(); q.Next()) {
    auto i = std::make_unique<takipFormuKullanilanIlaclarDVO>();
    i->setBarkod(alan("BARKOD").AsString());
    i->setGunlukDoz(alan("GUNLUK_DOZ").AsString());
    f->addKullanilanIlaclar(std::move(i));
  }
  auto giris = std::make_unique<takipFormuKaydetGirisDVO>();
  // Ownership of the form passes to the request here, so f is empty afterwards and everything must
  // have been added to it before.
  giris->setDiabetTakipFormu(std::move(f));
  giris->setSaglikTesisKodu(TesisKodu);
  return giris;
}

}  // namespace

// The print's datasets: the current form row, its four lists and the facility's settings.
struct TFormDiyabetTakipG::TDetaylar {
  // The queries are declared ahead of the datasets that hold their addresses: members are
  // destroyed in reverse order, so the datasets go first.
  TKorQuery QDoktor, QHastalik, QIlac, QAliskanlik, QKurum;
  TKorReportUserDataSet Form{QStringLiteral("DiyabetTakip")};
  TKorReportDBDataSet Doktor{QStringLiteral("Doktor"), &QDoktor};
  TKorReportDBDataSet Hastalik{QStringLiteral("Hastalik"), &QHastalik};
  TKorReportDBDataSet KullanilanIlac{QStringLiteral("KullanilanIlac"), &QIlac};
  TKorReportDBDataSet Aliskanlik{QStringLiteral("Aliskanlik"), &QAliskanlik};
  TKorReportDBDataSet Kurum{QStringLiteral("KurumBilgisi"), &QKurum};
  // Stands for the cursor of a one-row dataset: true means past the end, which is also the state
  // before the first pass.
  bool FormBitti = true;

  TDetaylar(TKorConnection* c, TKorQuery& Liste)
  {
    for (TKorQuery* q : {&QDoktor, &QHastalik, &QIlac, &QAliskanlik, &QKurum}) {
      q->Connection = c;
      q->ReadOnly = true;
    }
    // This text has no form key, so it is set once here, while the other four queries get theirs
    // in Ac.
    QKurum.SQL = TesisBilgileriSql();
    // The list's current row only, not the whole list.
    Form.OnFirst = [this] { FormBitti = false; };
    // The report gets exactly one pass: OnFirst clears the flag, the row is printed, OnNext sets
    // it, and OnCheckEOF then reports the end.
    Form.OnNext = [this] { FormBitti = true; };
    Form.OnCheckEOF = [this] { return FormBitti; };
    // Values are read from the live list at print time, so the list must stay on the same row
    // while the report is prepared. A name the list doesn't have returns false and leaves v
    // untouched.
    Form.OnGetValue = [&Liste](const QString& alan, QVariant& v) {
      if (Liste.FindField(alan) < 0)
        return false;
      v = Liste.FieldByName(alan).Value();
      return true;
    };
  }
  QList<TKorReportDataSet*> Veriler() { return {&Form, &Doktor, &Hastalik, &KullanilanIlac, &Aliskanlik, &Kurum}; }
  void Ac(int Ref)
  {
    ::Ac(QDoktor, kDoktorSql, Ref);
    ::Ac(QHastalik, kHastalikSql, Ref);
    ::Ac(QIlac, kIlacSql, Ref);
    ::Ac(QAliskanlik, kAliskanlikSql, Ref);
    // Reopened for each print, so changed facility settings appear without reopening the screen.
    QKurum.Close();
    QKurum.Open();
  }
  void Kapat()
  {
    for (TKorQuery* q : {&QDoktor, &QHastalik, &QIlac, &QAliskanlik, &QKurum})
      q->Close();
  }
};

// The order matters in places: the columns are described after the query has its text, the edit
// screen exists before FormF points to it, and the toolbar has its print action before the design
// menu looks for that action's button.
TFormDiyabetTakipG::TFormDiyabetTakipG(QWidget* parent) : TFormQueryG(parent), HTTPRIO1(std::make_unique<Soap::TSoapClient>())
{
  setObjectName(QStringLiteral("FormDiyabetTakipG"));
  setWindowTitle(QStringLiteral("Diyabet Takip Formları"));
  resize(1100, 620);
  TableName = QStringLiteral("TBL_DIYABETTAKIP");
  if (Dm())
    Dm()->QueryEsitle(Dm()->DiyabetTakip, QueryG);
  QueryG.SQL = QStringLiteral("select * from TBL_DIYABETTAKIP");
  ListeSutunlari(this, {{QStringLiteral("TCKIMLIK"), QStringLiteral("TC Kimlik")},
                        {QStringLiteral("ADI"), QStringLiteral("Adı")},
                        {QStringLiteral("SOYADI"), QStringLiteral("Soyadı")},
                        {QStringLiteral("CEPTEL"), QStringLiteral("Cep Telefonu")},
                        {QStringLiteral("PROTOKOL_NO"), QStringLiteral("Protokol No")},
                        {QStringLiteral("VIZITE_TRH"), QStringLiteral("Vizite Trh.")},
                        {QStringLiteral("CINSIYET"), QStringLiteral("Cinsiyet")},
                        {QStringLiteral("IKAMET_TURU"), QStringLiteral("İkamet Türü")},
                        {QStringLiteral("BASVURU_NEDENI"), QStringLiteral("Başvuru Nedeni")},
                        {QStringLiteral("TAKIP_FORMU_NO"), QStringLiteral("Takip Formu No")}});
  for (const char* alan : {"CINSIYET", "IKAMET_TURU", "BASVURU_NEDENI"}) {
    // Metinler and Degerler run in parallel: the text at an index is shown for the code at the
    // same index.
    const auto& l = DiyabetTakip::KodListesi(QLatin1String(alan));
    SutunKodListesi(this, QLatin1String(alan), l.Metinler, l.Degerler);
  }
  // The code columns are read whole: each as wide as its longest text, none narrower than its caption.
  DBGrid->setWordWrap(false);
  KorSutunTasarimi(DBGrid, [this] {
    QHeaderView* h = DBGrid->horizontalHeader();
    for (const char* alan : {"CINSIYET", "IKAMET_TURU", "BASVURU_NEDENI"}) {
      const int c = QueryG.FindField(QLatin1String(alan));
      // The column may be absent from the dataset; its width is then left alone.
      if (c < 0)
        continue;
      // The caption is measured in the header's font and the items in the grid's font, since the
      // two may differ.
      int w = h->fontMetrics().horizontalAdvance(QueryGSrc->headerData(c, Qt::Horizontal).toString()) + 30;
      for (const QString& t : DiyabetTakip::KodListesi(QLatin1String(alan)).Metinler)
        w = std::max(w, DBGrid->fontMetrics().horizontalAdvance(t) + 16);
      // The width is capped: a longest text of 400 pixels asks for 416 and gets 380, while one of
      // 200 gets 216 if the caption needs less.
      DBGrid->setColumnWidth(c, std::min(w, 380));
    }
  });
  SutunBicimi(this, QStringLiteral("VIZITE_TRH"), [](const QVariant& v) {
    return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
  });

  // The edit screen lives as long as the list, on the same template.
  DiyabetTakipF = new TFormDiyabetTakipF(this);
  // An explicit hide keeps a child widget from appearing together with its parent.
  DiyabetTakipF->hide();
  FormF = DiyabetTakipF;

  ActionYazdir = NewAction(this, "ActionYazdir", QStringLiteral("Yazdır"), QStringLiteral("Yazdır"));
  ActionMedulayaGonder = NewAction(this, "ActionMedulayaGonder", QStringLiteral("Medulaya Gnd."), QStringLiteral("Medulaya gönder"));
  ActionMeduladanSil = NewAction(this, "ActionMeduladanSil", QStringLiteral("Meduladan Sil"), QStringLiteral("Meduladan sil"));
  ActionMedulanBul = NewAction(this, "ActionMedulanBul", QStringLiteral("Ara"), QStringLiteral("Meduladan diyabet takip formu bul"));
  ActionTasarla = NewAction(this, "ActionTasarla", QStringLiteral("Rapor Tasarımını Değiştir"),
                            QStringLiteral("Rapor tasarımını değiştir"));
  // Each handler goes through Eylem, so an EKorError thrown in it ends as a message. The methods
  // below can therefore throw instead of showing the error themselves.
  DiyabetTakip::Eylem(ActionYazdir, [this] { ActionYazdirExecute(); });
  DiyabetTakip::Eylem(ActionMedulayaGonder, [this] { ActionMedulayaGonderExecute(); });
  DiyabetTakip::Eylem(ActionMeduladanSil, [this] { ActionMeduladanSilExecute(); });
  DiyabetTakip::Eylem(ActionMedulanBul, [this] { ActionMedulanBulExecute(); });
  DiyabetTakip::Eylem(ActionTasarla, [this] { ActionTasarlaExecute(); });
  ToolBar1->addSeparator();
  ToolBar1->addActions({ActionYazdir, ActionMedulayaGonder, ActionMeduladanSil, ActionMedulanBul});
  PopupMenu1->addSeparator();
  PopupMenu1->addActions({ActionMedulayaGonder, ActionMeduladanSil, ActionYazdir});

  // Without a data module there is no m_detay, and RaporHazirla answers nullptr.
  if (Dm()) {
    m_detay = std::make_unique<TDetaylar>(&Dm()->AppConnection, QueryG);
    for (TKorReportDataSet* d : m_detay->Veriler())
      ReportDiyabetTakip.AddDataSet(d);
  }
  ReportDiyabetTakip.Name = QStringLiteral("frxReport1");
  KorAddReportComponent(this, &ReportDiyabetTakip);
  // The built-in design is loaded whether or not RM exists; RM then works on the same report
  // object.
  TKorRM::LoadBuiltInDesign(kRaporNo, ReportDiyabetTakip);
  if (RM) {
    RM->LoadDefaultDesign(kRaporNo, ReportDiyabetTakip);
    RM->UserFonksiyonYukle({&ReportDiyabetTakip});
  }
  // The stored designs of 512 on the print button, rebuilt whenever its drop-down opens.
  m_tasarimMenu = std::make_unique<TReportButtonMenu>(this);
  m_tasarimMenu->ReportId = kRaporNo;
  m_tasarimMenu->Report = &ReportDiyabetTakip;
  m_tasarimMenu->TasarlaAction = ActionTasarla;
  // A toolbar has a widget for an action only once the action has been added to it, so this must
  // follow addActions.
  if (auto* b = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(ActionYazdir)))
    m_tasarimMenu->AttachToToolButton(b);
}

// Defined here because the unique_ptr members need their complete types for deletion, and the
// header only declares those types.
TFormDiyabetTakipG::~TFormDiyabetTakipG() = default;

// Guards the inherited delete. With no open list, no row or no data module the check is skipped
// and the base method decides.
void TFormDiyabetTakipG::ActionKayitSilExecute()
{
  if (QueryG.Active() && !QueryG.IsEmpty() && Dm()) {
    // The stored row decides: another desk may have registered the form since the list was read.
    const int ref = CurrentRef();
    const bool listede = !QueryG.FieldByName(QStringLiteral("TAKIP_FORMU_NO")).AsString().trimmed().isEmpty();
    const bool saklanan = !Dm()->AppConnection
                               .Scalar(QStringLiteral("select TAKIP_FORMU_NO from TBL_DIYABETTAKIP where REF = ?"), {ref})
                               .toString()
                               .trimmed()
                               .isEmpty();
    // Either source is enough to refuse. If the list shows no number but the table holds one, the
    // list is out of date, so it is reopened at the same row and the user sees the number behind
    // the refusal.
    if (listede || saklanan) {
      if (!listede) {
        KapatAc(true);
        LocateRef(ref);
      }
      Prompter().Warning(QStringLiteral("Medulaya gönderilmiş kayıtları silemezsiniz!"));
      return;
    }
  }
  TFormQueryG::ActionKayitSilExecute();
}

bool TFormDiyabetTakipG::ActionMedulayaGonderExecute()
{
  if (!Dm() || !QueryG.Active() || QueryG.IsEmpty())
    return false;
  const int ref = CurrentRef();
  // Declared outside the block so that the answer outlives it, while the wait cursor is gone
  // before any message is shown.
  std::unique_ptr<takipFormuKaydetCevapDVO> cevap;
  {
    TKorBeklemeImleci imlec;
    const int tesis = CurrentParam.M3_Tesis_Kodu;
    DiyabetTakip::Baglan(*HTTPRIO1, QString::number(tesis), CurrentParam.M3_Password);
    auto svc = GetTakipFormuIslemleri(false, CurrentParam.M3_TakipFormuIslemleriWS, HTTPRIO1.get());
    // Built once, before the loop, so every attempt sends the same data.
    const auto giris = KayitIstegi(QueryG, Dm()->AppConnection, tesis);
    // Each attempt is bounded by the client's time-out; the fifth failure is shown.
    for (int deneme = 1; !cevap; ++deneme) {
      // The header is added inside the try, so an EKorError there uses up an attempt as well.
      // Failures one to four are swallowed and the next try follows without a pause; the fifth is
      // passed on. Exceptions of other types leave at once.
      try {
        AddMedulaSecurityHeader(*svc, tesis, CurrentParam.M3_Password);
        cevap = svc->takipFormuKaydet(*giris);
      } catch (const EKorError&) {
        if (deneme >= kDenemeSayisi)
          throw;
      }
    }
  }
  // A code that is not a number becomes -1 and so counts as a refusal. Nothing has been written to
  // the table at this point.
  if (DiyabetTakip::SonucKodu(cevap->sonucKodu()) != 0)
    throw EKorError(Medula::SonucHataMesaji(cevap->sonucKodu(), cevap->sonucMesaji()));
  // Without the form in the answer there is no number to keep.
  if (!cevap->diabetTakipFormu()) {
    Prompter().Error(QStringLiteral("MEDULA cevabında takip formu numarası yok!"));
    return false;
  }
  // A delete at MEDULA sends the number stored here back.
  const QString no =
      KorSigmali(QStringLiteral("MEDULA'nın verdiği takip formu numarası"), cevap->diabetTakipFormu()->takipFormuNo(), kTakipFormuNoBoyu);
  GonderimDurumuYaz(*Dm(), TGonderimAdimi::BelgeGonderildi, Dm()->DiyabetTakip, QStringLiteral("REF = ?"), {ref},
                    {QStringLiteral("TAKIP_FORMU_NO")}, {no});
  // The row is read again, so that a delete at MEDULA sends the number just stored.
  KapatAc(true);
  // Reopening does not keep the position, so the row is found again by the REF taken at the start.
  LocateRef(ref);
  Prompter().Info(QStringLiteral("Kayıt medulaya gönderildi!"));
  return true;
}

bool TFormDiyabetTakipG::ActionMeduladanSilExecute()
{
  if (!Dm() || !QueryG.Active() || QueryG.IsEmpty())
    return false;
  const int ref = CurrentRef();
  // The number comes from the list row, not from the table, which is why a successful send reopens
  // the list. There is one attempt here, without repeats.
  const DiyabetTakip::TSonuc cevap =
      DiyabetTakip::MeduladanSil(*HTTPRIO1, QueryG.FieldByName(QStringLiteral("TAKIP_FORMU_NO")).AsString());
  // The throw keeps the stored number when MEDULA refuses, so the deletion can be tried again.
  if (DiyabetTakip::SonucKodu(cevap.Kod) != 0)
    throw EKorError(QStringLiteral("MEDULA HATA: ") + cevap.Mesaj);
  // A null number marks the form as unregistered: ActionKayitSilExecute then lets the row be
  // deleted.
  GonderimDurumuYaz(*Dm(), TGonderimAdimi::BelgeSilindi, Dm()->DiyabetTakip, QStringLiteral("REF = ?"), {ref},
                    {QStringLiteral("TAKIP_FORMU_NO")}, {QVariant()});
  KapatAc(true);
  LocateRef(ref);
  Prompter().Info(QStringLiteral("Diyabet takip formu başarıyla meduladan silindi. ") + cevap.Mesaj);
  return true;
}

TKorReport* TFormDiyabetTakipG::RaporHazirla()
{
  if (!QueryG.Active() || QueryG.IsEmpty() || !m_detay)
    return nullptr;
  // Set before the queries are opened, so they are closed on every way out, including an exception
  // while opening or preparing.
  const auto kapat = qScopeGuard([this] { m_detay->Kapat(); });
  m_detay->Ac(CurrentRef());
  if (!ReportDiyabetTakip.PrepareReport()) {
    Prompter().Error(ReportDiyabetTakip.ErrorText());
    return nullptr;
  }
  // Points to the screen's own member: the caller must not delete it, and the next call prepares
  // the same object again.
  return &ReportDiyabetTakip;
}

void TFormDiyabetTakipG::ActionYazdirExecute()
{
  if (TKorReport* r = RaporHazirla())
    ShowReportPreview(*r, this);
}

void TFormDiyabetTakipG::ActionTasarlaExecute()
{
  RaporTasarimSec(ReportDiyabetTakip, kRaporNo);
}

void TFormDiyabetTakipG::ActionMedulanBulExecute()
{
  // Lives on the stack; exec holds this method until the window is closed.
  TFormDiyabetTakipBulG b(this);
  b.exec();
}
