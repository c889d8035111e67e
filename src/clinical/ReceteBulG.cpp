/*
 * Looks up prescriptions on MEDULA for the chosen doctor and shows the answers as rows of a work
 * table. ReceteMem writes the rows and QueryG, which feeds the grid, reads them, so a row becomes
 * visible once Goster has reopened the list. A search empties the table, reads the doctor's
 * credentials, calls the service, appends a row per prescription and shows the list again. The
 * search by patient runs the e-prescription service and then the optical one into the same table.
 * A deletion goes to MEDULA first and changes the local prescriptions after MEDULA has confirmed
 * it.
 */
#include "KorBekleme.h"
#include "ReceteBulG.h"

#include "CurrentParam.h"
#include "DM.h"
#include "ReceteDurumu.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "MedulaSecurity.h"
#include "MedulaSonuc.h"
#include "OptikSaglikTesisiReceteIslemleriWS.h"
#include "ReceteListeleri.h"
#include "ReceteMedula.h"
#include "ScreenRegistry.h"
#include "SoapLog.h"
#include "TanimOrtak.h"
#include "saglikTesisiReceteIslemleriWS.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

TIBROVA_REGISTER_SCREEN(TFormReceteBulG)

namespace E = saglikTesisiReceteIslemleriWS;
namespace O = OptikSaglikTesisiReceteIslemleriWS;

namespace {
// Turns a UTF-8 source literal into a QString, so the Turkish letters of captions and messages
// stay intact.
QString ReceteBulGS(const char* s) { return QString::fromUtf8(s); }

// The MEDULA test of the e-prescription answers: the code read as a number (a text that is
// not one reads as -1) is 0.
void SonucKontrol(qint64 Kod, const QString& sonucKodu, const QString& sonucMesaji)
{
  // The code is passed on as text as well as a number: one that could not be read arrives here as
  // -1, and the message still gets what MEDULA sent.
  if (Kod != 0)
    throw EKorError(Medula::SonucHataMesaji(sonucKodu, sonucMesaji));
}
}  // namespace

// The order matters: the work table must exist before the two queries take its name, and the
// actions must exist before the filter panel, whose buttons copy their texts and trigger them.
TFormReceteBulG::TFormReceteBulG(QWidget* parent) : TFormQueryG(parent), m_temp(*Dm())
{
  setObjectName(QStringLiteral("FormReceteBulG"));
  setWindowTitle(ReceteBulGS("Meduladan Reçete Bulma"));
  // The list is opened by showEvent through Goster instead.
  AutoOpenOnShow = false;

  // The result table, for as long as the screen lives.
  TKorDataSet alanlar;
  alanlar.AddFieldDef(QStringLiteral("REF"), TFieldType::ftInteger);
  alanlar.AddFieldDef(QStringLiteral("ERECETE_NO"), TFieldType::ftString, 20);
  alanlar.AddFieldDef(QStringLiteral("PROTOKOL_NO"), TFieldType::ftString, 50);
  alanlar.AddFieldDef(QStringLiteral("RECETE_TARIHI"), TFieldType::ftDateTime);
  alanlar.AddFieldDef(QStringLiteral("RECETE_TURU"), TFieldType::ftInteger);
  alanlar.AddFieldDef(QStringLiteral("TAKIP_NO"), TFieldType::ftString, 20);
  alanlar.AddFieldDef(QStringLiteral("TCKIMLIK"), TFieldType::ftString, 15);
  alanlar.AddFieldDef(QStringLiteral("TESIS_KODU"), TFieldType::ftInteger);
  alanlar.AddFieldDef(QStringLiteral("SERI_NO"), TFieldType::ftString, 20);
  // ERecetedenSatir cuts both doctor names to these 25 characters; a change of the width has to be
  // made in both places.
  alanlar.AddFieldDef(QStringLiteral("DOKTOR_ADI"), TFieldType::ftString, 25);
  alanlar.AddFieldDef(QStringLiteral("DOKTOR_SOYADI"), TFieldType::ftString, 25);
  alanlar.AddFieldDef(QStringLiteral("DOKTOR_TCKIMLIK"), TFieldType::ftString, 15);
  // The name Create returns is the one used in all later SQL, so nothing else may build the table
  // name by itself.
  ReceteMemAdi = m_temp.Create(alanlar, m_temp.NewName(QStringLiteral("MDLRCTMEM")));
  ReceteMem.Connection = &Dm()->AppConnection;
  ReceteMem.SetTableName(ReceteMemAdi);
  // The condition matches no row, so this query opens empty and serves for appending. Reading the
  // rows back is left to QueryG.
  ReceteMem.SQL = QStringLiteral("select * from ") + ReceteMemAdi + QStringLiteral(" where 1 = 0");
  // The grid shows the result table, the latest prescription first.
  QueryG.Connection = &Dm()->AppConnection;
  QueryG.ReadOnly = true;
  QueryG.SQL = QStringLiteral("select * from ") + ReceteMemAdi;
  TableName = ReceteMemAdi;
  // REF settles the order of prescriptions with the same date, so they do not change places
  // between two openings of the list.
  Siralama = QStringLiteral("RECETE_TARIHI DESC, REF");

  for (Soap::TSoapClient* c : {&HTTPRIO1, &HTTPRIO_OP})
    Soap::AttachSoapLog(*c, QString::fromLatin1(ReceteMedula::kLogTuru), Soap::TSoapLogStyle::Prescription());

  ActionBul = NewAction(this, "ActionBul", ReceteBulGS("Bul"), ReceteBulGS("TC kimlik numarasına göre bul"));
  ActionBulERecete = NewAction(this, "ActionBulERecete", ReceteBulGS("Bul"), ReceteBulGS("E-reçete numarasına göre bul"));
  ActionMeduladanSil = NewAction(this, "ActionMeduladanSil", ReceteBulGS("Meduladan Sil"), ReceteBulGS("E-reçeteyi meduladan sil"));
  connect(ActionBul, &QAction::triggered, this, [this] { ActionBulExecute(); });
  connect(ActionBulERecete, &QAction::triggered, this, [this] { ActionBulEReceteExecute(); });
  connect(ActionMeduladanSil, &QAction::triggered, this, [this] { ActionMeduladanSilExecute(); });
  // The inherited popup menu may be absent; the deletion is then still reachable by its button.
  if (PopupMenu1) {
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(ActionMeduladanSil);
  }

  auto* l = new QHBoxLayout(PanelFilter);
  l->setContentsMargins(6, 4, 6, 4);
  l->addWidget(new QLabel(ReceteBulGS("Doktor"), PanelFilter));
  EditDoktor = new QComboBox(PanelFilter);
  EditDoktor->setObjectName(QStringLiteral("EditDoktor"));
  EditDoktor->setMinimumWidth(200);
  // COALESCE is needed because joining a null surname would make the whole caption null.
  KodKutusuDBDoldur(*Dm(), EditDoktor, QStringLiteral("TBL_PERSONEL"), QStringLiteral("REF"),
                    QStringLiteral("ADISOYADI || ' ' || COALESCE(SOYADI, '')"), QStringLiteral("TIP = 0 AND DURUM = 0"),
                    QStringLiteral("ADISOYADI"), false);
  // If no listed doctor has REF 1, findData gives -1 and nothing is selected. The doctor reference
  // then reads as 0 when a search starts.
  EditDoktor->setCurrentIndex(EditDoktor->findData(1));
  l->addWidget(EditDoktor);
  // Builds one search group: label, box and button. A click and Enter in the box both trigger the
  // same action, so the two ways cannot drift apart. The button comes back through the reference
  // and the box as the result.
  auto kutu = [&](const QString& baslik, const char* ad, QPushButton*& dugme, QAction* a) {
    l->addWidget(new QLabel(baslik, PanelFilter));
    auto* e = new QLineEdit(PanelFilter);
    e->setObjectName(QString::fromLatin1(ad));
    e->setMinimumWidth(120);
    l->addWidget(e);
    dugme = new QPushButton(a->text(), PanelFilter);
    connect(dugme, &QPushButton::clicked, a, &QAction::trigger);
    connect(e, &QLineEdit::returnPressed, a, &QAction::trigger);
    l->addWidget(dugme);
    return e;
  };
  EditTCKimlik = kutu(ReceteBulGS("TC Kimlik No"), "EditTCKimlik", BtnBul, ActionBul);
  BtnBul->setObjectName(QStringLiteral("BtnBul"));
  EditERecete = kutu(ReceteBulGS("E-Reçete No"), "EditERecete", BtnBulERecete, ActionBulERecete);
  BtnBulERecete->setObjectName(QStringLiteral("BtnBulERecete"));
  BtnMeduladanSil = new QPushButton(ActionMeduladanSil->text(), PanelFilter);
  BtnMeduladanSil->setObjectName(QStringLiteral("BtnMeduladanSil"));
  connect(BtnMeduladanSil, &QPushButton::clicked, ActionMeduladanSil, &QAction::trigger);
  l->addWidget(BtnMeduladanSil);
  l->addStretch(1);
  PanelFilter->show();

  // REF and DOKTOR_TCKIMLIK are fields of the table too, but they get no caption here.
  ListeSutunlari(this, {{QStringLiteral("ERECETE_NO"), ReceteBulGS("E-Reçete No")},
                        {QStringLiteral("PROTOKOL_NO"), ReceteBulGS("Protokol No")},
                        {QStringLiteral("RECETE_TARIHI"), ReceteBulGS("Reçete Tarihi")},
                        {QStringLiteral("RECETE_TURU"), ReceteBulGS("Reçete Türü")},
                        {QStringLiteral("TAKIP_NO"), ReceteBulGS("Takip No")},
                        {QStringLiteral("TCKIMLIK"), ReceteBulGS("TC Kimlik")},
                        {QStringLiteral("TESIS_KODU"), ReceteBulGS("Tesis Kodu")},
                        {QStringLiteral("SERI_NO"), ReceteBulGS("Seri No")},
                        {QStringLiteral("DOKTOR_ADI"), ReceteBulGS("Doktor Adı")},
                        {QStringLiteral("DOKTOR_SOYADI"), ReceteBulGS("Doktor Soyadı")}});
  ReceteListeleri::SutunGenislikleri(this, {{QStringLiteral("ERECETE_NO"), 110}, {QStringLiteral("PROTOKOL_NO"), 90}, {QStringLiteral("RECETE_TARIHI"), 90}, {QStringLiteral("RECETE_TURU"), 80}, {QStringLiteral("TCKIMLIK"), 100}, {QStringLiteral("DOKTOR_ADI"), 140}});
  const TReceteKodListesi& tur = ReceteListeleri::ReceteTuru();
  SutunKodListesi(this, QStringLiteral("RECETE_TURU"), tur.Adlar, tur.Degerler);
  // The field holds a date with time; the time is dropped from the display, and a null date shows
  // as an empty cell instead of an invalid date.
  SutunBicimi(this, QStringLiteral("RECETE_TARIHI"),
              [](const QVariant& v) { return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("dd.MM.yyyy")); });
  resize(1000, 520);
}

// m_temp is the last member and therefore destroyed first. Closing both queries here ensures that
// neither is still open on the work table at that moment.
TFormReceteBulG::~TFormReceteBulG()
{
  QueryG.Close();
  ReceteMem.Close();
}

// The base goes first. The inherited record actions are then hidden, since the rows are copies of
// MEDULA's answers; an action may be null, hence the test. This runs again each time the window is
// shown.
void TFormReceteBulG::showEvent(QShowEvent* e)
{
  TFormQueryG::showEvent(e);
  for (QAction* a : {ActionKayitEkle, ActionKayitSil, ActionKayitSec, ActionKayitDegistir, ActionKayitKopyala,
                     ActionKayitIptal, ActionHistory, ActionYenile})
    if (a)
      a->setVisible(false);
  Goster();
}

// Both searches end here, failed or not, so the grid matches what the work table holds at that
// moment.
void TFormReceteBulG::Goster()
{
  KapatAc(true);
}

// The writer is closed before the DELETE so that it keeps no rows of the previous search, and
// reopened because the searches append through it. Both searches call this first, so after a
// failure the old result is gone.
void TFormReceteBulG::Bosalt()
{
  ReceteMem.Close();
  Dm()->RunSQL(QStringLiteral("DELETE FROM ") + ReceteMemAdi);
  ReceteMem.Open();
}

// The number comes from the table, not from ReceteMem, so the previous row must be posted before
// the next call. An empty table gives 0 + 1 = 1; with rows 1 to 3 stored it gives 4.
int TFormReceteBulG::SonrakiRef()
{
  return Dm()->AppConnection.Scalar(QStringLiteral("SELECT COALESCE(MAX(REF), 0) + 1 FROM ") + ReceteMemAdi).toInt();
}

// With Tam false the method ends after the read, and an empty identity number or password goes
// back to the caller as it is. The deletion uses this; the searches ask for the full check.
void TFormReceteBulG::Doktor(bool Tam, QString& Tc, QString& Sifre)
{
  if (!ReceteMedula::DoktorOku(*Dm(), EditDoktor->currentData().toInt(), Tc, Sifre))
    throw EKorError(ReceteBulGS("Doktor bulunamadı!"));
  if (!Tam)
    return;
  if (Tc.isEmpty())
    throw EKorError(ReceteBulGS("Doktorun TC kimlik numarası girilmemiş!"));
  if (Sifre.isEmpty())
    throw EKorError(ReceteBulGS("Doktorun e-reçete şifresi girilmemiş!"));
}

// Two separate try blocks: a missing doctor stops everything, since the optical search needs the
// same credentials, while a failure of the e-prescription service still lets the optical search
// run.
void TFormReceteBulG::ActionBulExecute()
{
  const TKorBeklemeImleci bekle;
  QString tc, sifre;
  try {
    Bosalt();
    Doktor(true, tc, sifre);
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    Goster();
    return;
  }
  try {
    auto svc = ReceteMedula::EReceteServisi(HTTPRIO1, tc, sifre);
    E::ereceteListeSorguIstekDVO istek;
    istek.setTesisKodu(CurrentParam.M3_Tesis_Kodu);
    istek.setDoktorTcKimlikNo(ReceteMedula::Sayi64(tc));
    istek.setHastaTcKimlikNo(ReceteMedula::Sayi64(EditTCKimlik->text()));
    auto cevap = ReceteMedula::Cagir([&] { return svc->ereceteListeSorgu(istek); });
    // The result code is tested before the list is read, so a refused request adds no rows.
    SonucKontrol(ReceteMedula::Sayi(cevap->sonucKodu()), cevap->sonucKodu(), cevap->sonucMesaji());
    // The keys can simply count from 1 because Bosalt has just emptied the table: index 0 becomes
    // REF 1.
    for (int i = 0; i < cevap->ereceteListesiCount(); ++i) {
      ERecetedenSatir(*cevap->ereceteListesi(i), i + 1, {});
    }
  } catch (const EKorError& e) {
    // An error in the middle of a row leaves ReceteMem inserting. The half-filled row is dropped
    // so that OptikAra can append; rows already posted stay in the list.
    if (ReceteMem.State() == TDataSetState::dsInsert)
      ReceteMem.Cancel();
    Prompter().Error(HataMetni(e));
  }
  // The optical prescriptions follow, whatever the e-prescription search gave.
  OptikAra();
}

// Needs ReceteMem open. It appends and posts in one go, so an error in between leaves the row for
// the caller to cancel.
void TFormReceteBulG::ERecetedenSatir(const saglikTesisiReceteIslemleriWS::ereceteDVO& d, int Ref, const QString& Numara)
{
  ReceteMem.Append();
  ReceteMem.FieldByName(QStringLiteral("REF")).SetValue(Ref);
  // The answer's own number wins. Numara is used when the answer carries none and Numara is not
  // empty; the list search passes an empty Numara and so takes the answer's value in any case.
  ReceteMem.FieldByName(QStringLiteral("ERECETE_NO")).SetValue(d.ereceteNo_Specified() || Numara.isEmpty() ? d.ereceteNo() : Numara);
  ReceteMem.FieldByName(QStringLiteral("PROTOKOL_NO")).SetValue(d.protokolNo());
  ReceteMem.FieldByName(QStringLiteral("RECETE_TARIHI")).SetValue(ReceteMedula::TarihOku(d.receteTarihi()));
  ReceteMem.FieldByName(QStringLiteral("RECETE_TURU")).SetValue(d.receteTuru());
  ReceteMem.FieldByName(QStringLiteral("TAKIP_NO")).SetValue(d.takipNo());
  ReceteMem.FieldByName(QStringLiteral("TCKIMLIK")).SetValue(QString::number(d.tcKimlikNo()));
  ReceteMem.FieldByName(QStringLiteral("TESIS_KODU")).SetValue(d.tesisKodu());
  ReceteMem.FieldByName(QStringLiteral("SERI_NO")).SetValue(d.seriNo());
  ReceteMem.FieldByName(QStringLiteral("DOKTOR_ADI")).SetValue(d.doktorAdi().left(25));
  ReceteMem.FieldByName(QStringLiteral("DOKTOR_SOYADI")).SetValue(d.doktorSoyadi().left(25));
  ReceteMem.FieldByName(QStringLiteral("DOKTOR_TCKIMLIK")).SetValue(QString::number(d.doktorTcKimlikNo()));
  ReceteMem.Post();
}

// Adds to the rows already in the table and does not empty it, so ReceteMem must be open. It reads
// the doctor again and handles its own errors.
void TFormReceteBulG::OptikAra()
{
  const TKorBeklemeImleci bekle;
  try {
    QString tc, sifre;
    Doktor(true, tc, sifre);
    auto svc = O::GetOptikSaglikTesisiReceteIslemleri(false, CurrentParam.EOptik_ReceteWS, &HTTPRIO_OP);
    O::ereceteListeSorguIstekDVO istek;
    istek.setTesisKodu(CurrentParam.M3_Tesis_Kodu);
    istek.setDoktorTcKimlikNo(ReceteMedula::Sayi64(tc));
    istek.setHastaTcKimlikNo(ReceteMedula::Sayi64(EditTCKimlik->text()));
    // This service is created without credentials, unlike the e-prescription service, so the
    // header has to be added before the call.
    AddSecurityHeader(*svc, tc, sifre);
    auto cevap = ReceteMedula::Cagir([&] { return svc->ereceteListeSorgu(istek); });
    if (!ReceteMedula::OptikSonucBasarili(cevap->sonucKodu()))
      throw EKorError(Medula::SonucHataMesaji(cevap->sonucKodu(), cevap->sonucMesaji()));
    for (int i = 0; i < cevap->ereceteListesiCount(); ++i) {
      const O::receteTesisDVO* d = cevap->ereceteListesi(i);
      // Continues after the e-prescription rows and is read before Append: with four of them
      // stored, the first optical row gets 5.
      const int ref = SonrakiRef();
      ReceteMem.Append();
      ReceteMem.FieldByName(QStringLiteral("REF")).SetValue(ref);
      ReceteMem.FieldByName(QStringLiteral("ERECETE_NO")).SetValue(d->eReceteNo());
      ReceteMem.FieldByName(QStringLiteral("PROTOKOL_NO")).SetValue(d->protokolNo());
      ReceteMem.FieldByName(QStringLiteral("RECETE_TARIHI")).SetValue(ReceteMedula::TarihOku(d->receteTarihi()));
      // The type is set to a fixed 9 and not read from the answer; serial number and doctor names
      // below are stored as empty text.
      ReceteMem.FieldByName(QStringLiteral("RECETE_TURU")).SetValue(9);
      ReceteMem.FieldByName(QStringLiteral("TAKIP_NO")).SetValue(d->takipNo());
      ReceteMem.FieldByName(QStringLiteral("TCKIMLIK")).SetValue(d->tcKimlikNo());
      ReceteMem.FieldByName(QStringLiteral("TESIS_KODU")).SetValue(ReceteMedula::Sayi(d->tesisKodu()));
      ReceteMem.FieldByName(QStringLiteral("SERI_NO")).SetValue(QString());
      ReceteMem.FieldByName(QStringLiteral("DOKTOR_ADI")).SetValue(QString());
      ReceteMem.FieldByName(QStringLiteral("DOKTOR_SOYADI")).SetValue(QString());
      ReceteMem.FieldByName(QStringLiteral("DOKTOR_TCKIMLIK")).SetValue(d->doktorTcKimlikNo());
      ReceteMem.Post();
    }
  } catch (const EKorError& e) {
    if (ReceteMem.State() == TDataSetState::dsInsert)
      ReceteMem.Cancel();
    Prompter().Error(HataMetni(e));
  }
  Goster();
}

// By number: the one prescription MEDULA gives for it, as the list's first row.
void TFormReceteBulG::ActionBulEReceteExecute()
{
  const TKorBeklemeImleci bekle;
  try {
    // One try block is enough, as no second search follows: any failure ends in the message and an
    // empty or partly filled list is shown.
    Bosalt();
    QString tc, sifre;
    Doktor(true, tc, sifre);
    auto svc = ReceteMedula::EReceteServisi(HTTPRIO1, tc, sifre);
    E::ereceteSorguIstekDVO istek;
    istek.setTesisKodu(CurrentParam.M3_Tesis_Kodu);
    istek.setEreceteNo(EditERecete->text().trimmed());
    istek.setDoktorTcKimlikNo(ReceteMedula::Sayi64(tc));
    auto cevap = ReceteMedula::Cagir([&] { return svc->ereceteSorgula(istek); });
    SonucKontrol(ReceteMedula::Sayi(cevap->sonucKodu()), cevap->sonucKodu(), cevap->sonucMesaji());
    // A successful answer may still hold no prescription; the list then stays empty without a
    // message. The number asked for goes along as the fallback.
    if (const E::ereceteDVO* d = cevap->ereceteDVO())
      ERecetedenSatir(*d, 1, istek.ereceteNo());
  } catch (const EKorError& e) {
    if (ReceteMem.State() == TDataSetState::dsInsert)
      ReceteMem.Cancel();
    Prompter().Error(HataMetni(e));
  }
  Goster();
}

void TFormReceteBulG::ActionMeduladanSilExecute()
{
  // The number is taken from the box and not from the row selected in the grid, also when the
  // action is started from the popup menu.
  const QString no = EditERecete->text().trimmed();
  if (no.isEmpty()) {
    Prompter().Error(ReceteBulGS("E-Reçete No bilgisini giriniz!"));
    return;
  }
  if (!Prompter().Confirm(ReceteBulGS("Bu reçeteyi meduladan silmek istediğinize emin misiniz?")))
    return;
  const TKorBeklemeImleci bekle;
  try {
    QString tc, sifre;
    // The doctor record must exist, but an empty identity number or password does not stop the
    // deletion here.
    Doktor(false, tc, sifre);
    auto svc = ReceteMedula::EReceteServisi(HTTPRIO1, tc, sifre);
    E::ereceteSilIstekDVO istek;
    istek.setTesisKodu(CurrentParam.M3_Tesis_Kodu);
    istek.setEreceteNo(no);
    istek.setDoktorTcKimlikNo(ReceteMedula::Sayi64(tc));
    auto cevap = ReceteMedula::Cagir([&] { return svc->ereceteSil(istek); });
    SonucKontrol(ReceteMedula::Sayi64(cevap->sonucKodu()), cevap->sonucKodu(), cevap->sonucMesaji());
    // MEDULA no longer holds it: the local prescriptions with that number are not sent.
    TDM& dm = *DM;
    // Opened after MEDULA's answer has passed the check, so a refused deletion leaves the local
    // prescriptions as they were. The success message follows the commit and is not shown if the
    // local update fails.
    TKorTransaction islem(dm);
    ReceteDurumu::MeduladanSilindi(dm, no);
    islem.Commit();
    Prompter().Info(ReceteBulGS("Reçete meduladan silindi!"));
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}
