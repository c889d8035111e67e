/*
 * Discharges one admission, or opens it again when the closing date is empty. FormShow makes sure
 * QueryF holds the admission, loads its balance and lets closing values be proposed; the save then
 * works on that same row and does nothing unless it is in edit or insert state. One database
 * transaction covers the base save and KapanisKaydi, with the MEDULA calls made first inside it. A
 * rollback cannot take back what MEDULA has accepted, so each call returns a text that is shown
 * and logged if a later step fails.
 */
#include "HastaKapatF.h"

#include "CariHesap.h"
#include "CurrentParam.h"
#include "DM.h"
#include "FrameHstKabul.h"
#include "HastaKabul.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorFillers.h"
#include "KorPrompter.h"
#include "MedulaSecurity.h"
#include "MedulaSonuc.h"
#include "ScreenRegistry.h"
#include "SoapClient.h"
#include "TanimOrtak.h"
#include "hastaKabulIslemleriWS.h"
#include "KorGirdi.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSqlQuery>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormHastaKapatF)

namespace {
// Used for the screen and also for the dates sent to MEDULA, so a change made for display alone
// would change the requests too.
const QString kTarihBicimi = QStringLiteral("dd.MM.yyyy");
const QString kHastaKapatFLogTuru = QStringLiteral("MEDULA_LOG");
// In-patient stays before this day have no discharge record on MEDULA.
const QDate kCikisKaydiBaslangic(2009, 4, 1);
// Compared with MEDULA_TEDAVI_TURU; no other treatment type leads to HastaCikisKayit.
constexpr int kYatarakTedavi = 2;

const QStringList& TaburcuKodMetinleri()
{
  // The constructor passes the codes 1 to 12 beside these texts, so a text added, removed or moved
  // here needs the same change in that list.
  static const QStringList l{QStringLiteral("1: Şifa ile taburcu"),
                             QStringLiteral("2: Haliyle taburcu"),
                             QStringLiteral("3: Ölüm veya başka nedenle tedaviden vazgeçme"),
                             QStringLiteral("4: Eve gönderilme"),
                             QStringLiteral("5: Aynı kapsamlı baska bir hastaneye sevk"),
                             QStringLiteral("6: Daha kapsamlı baska bir hastaneye sevk"),
                             QStringLiteral("7: Orta dereceli bir baska bakım kurulusuna sevk"),
                             QStringLiteral("8: Aile hekimi bakımı altında eve gönderilme"),
                             QStringLiteral("9: Hastane içinde başka bir branşa sevk"),
                             QStringLiteral("10:Vefat"),
                             QStringLiteral("11:Diğer"),
                             QStringLiteral("12:Yeşil kartlı sevk ile taburcu")};
  return l;
}

// Amounts as the screen shows them (",0.00").
QString Tutar(double d)
{
  // The Turkish locale groups thousands with a point and puts a comma before the decimals: 1234.5
  // is shown as "1.234,50".
  return QLocale(QLocale::Turkish, QLocale::Turkey).toString(d, 'f', 2);
}

QLineEdit* Gosterge(QWidget* parent, const char* name)
{
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(true);
  // The tab key passes over the box, while a click still lets the user select and copy its text.
  e->setFocusPolicy(Qt::ClickFocus);
  // Shown, not typed in: the look of a box that takes no input.
  e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
  return e;
}

// What is shown highlighted: the last closing as stored, overwritten by the save.
void Vurgula(QWidget* w)
{
  // This replaces the whole style sheet of the widget, so a box made by Gosterge loses its
  // window-coloured background here.
  w->setStyleSheet(QStringLiteral("background-color: #fff3b0; color: black;"));
}

bool Duzenleniyor(const TKorDataSet& ds)
{
  // Insert counts as well as edit, so a new row is treated like an opened one; in any other state
  // the save returns at once and no closing is proposed.
  return ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert;
}
}  // namespace

// Without a data module of its own the form takes the global DM. If that is null too, the widgets
// are still built, but no query is set up and no list is filled, which is why the other methods
// test m_dm first.
TFormHastaKapatF::TFormHastaKapatF(QWidget* parent, TDM* dm)
    : TFormQueryF(parent, dm), m_dm(dm ? dm : DM), HTTPRIO1(std::make_unique<Soap::TSoapClient>())
{
  setObjectName(QStringLiteral("FormHastaKapatF"));
  setWindowTitle(QStringLiteral("Hasta Kapatma"));
  if (m_dm)
    QueryEsitle(m_dm->HstKabul);
  // The MEDULA calls of the closing are not logged.
  ActionKaydet->setText(QStringLiteral("Taburcu"));
  ActionKaydet->setToolTip(QStringLiteral("Hastayı kapat"));
  ActionKaydet->setStatusTip(QStringLiteral("Hastayı kapat"));

  auto* v = new QVBoxLayout(GroupBox1);
  FrameHstKabul1 = new TFrameHstKabul(GroupBox1, m_dm);
  FrameHstKabul1->setObjectName(QStringLiteral("FrameHstKabul1"));
  // The admission is fixed by this form. A pick in the frame would move the frame to another
  // admission while QueryF and m_hstKabulRef stayed on the first.
  FrameHstKabul1->SetReadOnly(true);
  v->addWidget(FrameHstKabul1);

  auto* orta = new QHBoxLayout;
  v->addLayout(orta, 1);

  auto* kapatma = new QGroupBox(QStringLiteral("Kapatma Bilgileri"), GroupBox1);
  kapatma->setObjectName(QStringLiteral("GroupBoxKapatma"));
  auto* f = new QFormLayout(kapatma);
  EditTaburcuKodu = new QComboBox(kapatma);
  EditTaburcuKodu->setObjectName(QStringLiteral("EditTaburcuKodu"));
  KodKutusuDoldur(EditTaburcuKodu, TaburcuKodMetinleri(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, false);
  EditTaburcuKodu->setMinimumContentsLength(36);
  EditTaburcuKodu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  QueryFSrc->Bind(EditTaburcuKodu, QStringLiteral("KAPATMA_TABURCU_KODU"));
  f->addRow(QStringLiteral("Taburcu Kodu"), EditTaburcuKodu);

  EditKapatmaTrh = KorTarihSaatKutusuYeni(kapatma, QStringLiteral("EditKapatmaTrh"), kTarihBicimi);
  EditKapatmaTrh->setToolTip(QStringLiteral("Tarihi silip kaydederseniz protokol yeniden açılır"));
  // Emptying this box is what turns the save into a reopening, because the save looks only at
  // whether KAPATMA_TRH holds a valid date.
  QueryFSrc->Bind(EditKapatmaTrh, QStringLiteral("KAPATMA_TRH"));
  f->addRow(QStringLiteral("Kapatma Tarihi"), EditKapatmaTrh);

  EditSevkTesisTuru = new QComboBox(kapatma);
  EditSevkTesisTuru->setObjectName(QStringLiteral("EditSevkTesisTuru"));
  QueryFSrc->Bind(EditSevkTesisTuru, QStringLiteral("KAPATMA_SEVK_TESIS_TURU"));
  f->addRow(QStringLiteral("Sevk Tesis Türü"), EditSevkTesisTuru);
  EditSevkBrans = new QComboBox(kapatma);
  EditSevkBrans->setObjectName(QStringLiteral("EditSevkBrans"));
  QueryFSrc->Bind(EditSevkBrans, QStringLiteral("KAPATMA_SEVK_BRANS"));
  f->addRow(QStringLiteral("Sevk Branş Kodu"), EditSevkBrans);
  // Not typed by the user: SevkBildir puts the number MEDULA returns into this column.
  EditSevkTakipNo = Gosterge(kapatma, "EditSevkTakipNo");
  QueryFSrc->Bind(EditSevkTakipNo, QStringLiteral("KAPATMA_SEVK_TAKIP_NO"));
  f->addRow(QStringLiteral("Sevk Takip No"), EditSevkTakipNo);
  EditREF = Gosterge(kapatma, "EditREF");
  QueryFSrc->Bind(EditREF, QStringLiteral("REF"));
  f->addRow(QStringLiteral("Protokol No"), EditREF);

  EditSonKapatan = new QComboBox(kapatma);
  EditSonKapatan->setObjectName(QStringLiteral("EditSonKapatan"));
  EditSonKapatan->setEnabled(false);
  QueryFSrc->Bind(EditSonKapatan, QStringLiteral("KAPATMA_PERSONEL_REF"));
  Vurgula(EditSonKapatan);
  f->addRow(QStringLiteral("Son Kapatan"), EditSonKapatan);
  // Left unbound because its text joins two columns, the closing date and KAPATMA_SAAT. FormShow
  // fills it, and it stays as it is while the user edits the closing date above.
  EditSonKapatmaTrh = Gosterge(kapatma, "EditSonKapatmaTrh");
  Vurgula(EditSonKapatmaTrh);
  f->addRow(QStringLiteral("Son Kap.Tarihi"), EditSonKapatmaTrh);
  orta->addWidget(kapatma, 1);

  auto* hesap = new QGroupBox(QStringLiteral("Hasta Hesabı"), GroupBox1);
  hesap->setObjectName(QStringLiteral("GroupBoxHesap"));
  auto* hf = new QFormLayout(hesap);
  EditBorc = Gosterge(hesap, "EditBorc");
  EditOdenen = Gosterge(hesap, "EditOdenen");
  EditBakiye = Gosterge(hesap, "EditBakiye");
  for (QLineEdit* e : {EditBorc, EditOdenen, EditBakiye}) {
    e->setAlignment(Qt::AlignRight);
    e->setMinimumWidth(110);
  }
  hf->addRow(QStringLiteral("Borcu"), EditBorc);
  hf->addRow(QStringLiteral("Ödenen"), EditOdenen);
  hf->addRow(QStringLiteral("Bakiye"), EditBakiye);
  orta->addWidget(hesap, 0, Qt::AlignTop);

  // The choices, once.
  if (m_dm) {
    // Both lists share one try block: an error in the first leaves the branch list unfilled too.
    // The error is shown and the form still opens.
    try {
      KodKutusuDBDoldur(*m_dm, EditSevkTesisTuru, QStringLiteral("TBL_SABITLER"), QStringLiteral("DEGER_INT"),
                        QStringLiteral("ACK"), QStringLiteral("TIP = 207"), QStringLiteral("SIRA"), true);
      EditSevkBrans->clear();
      // Has to follow the clear, which would remove this entry again, and precede the loop, so
      // that it stands above the branches.
      cxComboyaSecilmemisEkle(EditSevkBrans);
      // Rows with a null or empty branch code are left out, since the code is what gets stored. An
      // entry with code 42 and name X reads "(42) X" and carries "42" as its data.
      QSqlQuery q = m_dm->AppConnection.Exec(
          QStringLiteral("select MEDULA_BRANS_KODU, ACK from TBL_BOLUM where coalesce(MEDULA_BRANS_KODU, '') <> '' order by REF"));
      while (q.next())
        EditSevkBrans->addItem(QStringLiteral("(") + q.value(0).toString() + QStringLiteral(") ") + q.value(1).toString(),
                               q.value(0).toString());
    } catch (const EKorError& e) {
      Prompter().Error(KorUserMessage(e));
    }
  }
  resize(760, 420);
}

TFormHastaKapatF::~TFormHastaKapatF() = default;

bool TFormHastaKapatF::SevkKodu(int TaburcuKodu)
{
  // These are the codes whose texts speak of a referral to another place or branch. The range has
  // gaps: 8 sends the patient home and gives false, while 9 and 12 give true.
  return TaburcuKodu == 5 || TaburcuKodu == 6 || TaburcuKodu == 7 || TaburcuKodu == 9 || TaburcuKodu == 12;
}

void TFormHastaKapatF::TutarlariGoster()
{
  // The boxes are not bound to the three members, so this has to be called again after the members
  // change.
  EditBorc->setText(Tutar(Borc));
  EditOdenen->setText(Tutar(Odenen));
  EditBakiye->setText(Tutar(Bakiye));
}

// Works whether the opener gave only a key or opened the row itself, and leaves m_hstKabulRef and
// QueryF on the same admission. The proposal comes after the stored closing has been read, and the
// final refresh comes last.
void TFormHastaKapatF::FormShow()
{
  // Done before the base FormShow, so that the base already finds a row. A query that is already
  // active is left alone, since the opener may have put it in edit.
  if (m_dm && m_hstKabulRef > 0 && !QueryF.Active())
    KayitDegistir(m_hstKabulRef);
  TFormQueryF::FormShow();
  if (!m_dm || !QueryF.Active() || QueryF.IsEmpty())
    return;
  // The opposite case: the opener opened the row without setting the key, so the key is taken from
  // the row for the balance, the frame and the save.
  if (m_hstKabulRef <= 0)
    m_hstKabulRef = QueryF.FieldByName(QStringLiteral("REF")).AsInteger();
  try {
    FrameHstKabul1->Konumlan(m_hstKabulRef);
    // The members are set only after the call has returned, so an error leaves all three at their
    // earlier values instead of mixing old and new.
    const CariHesap::THastaKabulBakiye b = CariHesap::HastaKabulBakiye(*m_dm, m_hstKabulRef);
    Borc = b.Borc;
    Odenen = b.Odenen;
    Bakiye = b.Bakiye;
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
  TutarlariGoster();

  // The last closing as stored.
  const QDateTime son = QueryF.FieldByName(QStringLiteral("KAPATMA_TRH")).AsDateTime();
  // Read before HastaKabulKapanisOner receives the row, so the box shows the stored closing and
  // not a proposed one. It is empty for an admission that is not closed.
  EditSonKapatmaTrh->setText(son.isValid() ? son.date().toString(kTarihBicimi) + QLatin1Char(' ') +
                                                 QueryF.FieldByName(QStringLiteral("KAPATMA_SAAT")).AsString()
                                           : QString());
  // An admission that already has a closing date keeps it. The proposal gets the admission date
  // from the frame's query, or an empty value when the frame found no row.
  if (QueryF.FieldByName(QStringLiteral("KAPATMA_TRH")).IsNull() && Duzenleniyor(QueryF)) {
    TKorQuery& h = FrameHstKabul1->QHstKabul;
    HastaKabulKapanisOner(QueryF, h.Active() && !h.IsEmpty() ? h.FieldByName(QStringLiteral("TRH")).Value() : QVariant());
  }
  try {
    KodKutusuDBDoldur(*m_dm, EditSonKapatan, QStringLiteral("TBL_PERSONEL"), QStringLiteral("REF"), QStringLiteral("LOGIN_USER"),
                      QString(), QString(), false);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
  // The proposal and the list of users came after the base had shown the row, so the controls have
  // to read it once more.
  QueryFSrc->Refresh();
}

// Tells MEDULA about the referral and throws when there is no answer or the result code is not a
// success, which makes the caller roll back. The caller checks beforehand that the follow-up
// number is not blank.
QString TFormHastaKapatF::SevkBildir()
{
  const QString takipNo = QueryF.FieldByName(QStringLiteral("MEDULA_TAKIP_NO")).AsString();
  // Set again before each call, because both MEDULA calls share HTTPRIO1 and log in differently:
  // HastaCikisKayit uses the facility code as its user name.
  HTTPRIO1->UserName = CurrentParam.Medula_UserName;
  HTTPRIO1->Password = CurrentParam.Medula_Password;
  auto svc = hastaKabulIslemleriWS::GetHastaKabulIslemleri(false, CurrentParam.M3_HastaKabulIslemleriWS, HTTPRIO1.get());
  hastaKabulIslemleriWS::sevkBildirGirisDVO giris;
  giris.setSaglikTesisKodu(CurrentParam.Medula_Tesis_Kodu);
  giris.setTakipNo(takipNo);
  giris.setSevkEdilisTarihi(QueryF.FieldByName(QStringLiteral("KAPATMA_TRH")).AsDate().toString(kTarihBicimi));
  // Sent even when empty.
  giris.setYesilKartSevkEdilenBransKodu(QueryF.FieldByName(QStringLiteral("KAPATMA_SEVK_BRANS")).AsString());
  giris.setYesilKartSevkEdilenTedaviTipi(0);
  AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
  auto cevap = svc->sevkBildir(giris);
  if (!cevap)
    throw EKorError(QStringLiteral("MEDULA'dan cevap alınamadı."));
  if (!Medula::SonucBasarili(cevap->sonucKodu()))
    throw EKorError(QStringLiteral("MEDULA: Sevk işlemi medula sistemine kaydedilemedi!\r(") + cevap->sonucKodu() +
                    QStringLiteral(") ") + cevap->sonucMesaji());
  // Written into QueryF before the base save runs, so the number is stored together with the rest
  // of the row.
  QueryF.FieldByName(QStringLiteral("KAPATMA_SEVK_TAKIP_NO")).SetValue(cevap->takipNo());
  return QStringLiteral("sevk bildirimi (takip no ") + takipNo + QStringLiteral(", sevk takip no ") + cevap->takipNo() +
         QLatin1Char(')');
}

// Records the end of an in-patient stay at MEDULA. Unlike SevkBildir it changes no column; success
// shows only in the returned text, and every failure is thrown. The caller makes sure the
// application number is not blank.
QString TFormHastaKapatF::HastaCikisKayit()
{
  const int tesis = CurrentParam.M3_Tesis_Kodu;
  const QString basvuruNo = QueryF.FieldByName(QStringLiteral("MEDULA_BASVURU_NO")).AsString();
  HTTPRIO1->UserName = QString::number(tesis);
  HTTPRIO1->Password = CurrentParam.M3_Password;
  auto svc = hastaKabulIslemleriWS::GetHastaKabulIslemleri(false, CurrentParam.M3_HastaKabulIslemleriWS, HTTPRIO1.get());
  hastaKabulIslemleriWS::hastaCikisDVO giris;
  giris.setSaglikTesisKodu(tesis);
  giris.setHastaBasvuruNo(basvuruNo);
  giris.setHastaCikisTarihi(QueryF.FieldByName(QStringLiteral("KAPATMA_TRH")).AsDate().toString(kTarihBicimi));
  AddMedulaSecurityHeader(*svc, tesis, CurrentParam.M3_Password);
  auto cevap = svc->hastaCikisKayit(giris);
  if (!cevap)
    throw EKorError(QStringLiteral("MEDULA'dan cevap alınamadı."));
  // Only the exact code "0000" passes here. MEDULA's own message is preferred for the error, and a
  // text is built from the code when that message is empty.
  if (cevap->sonucKodu() != QLatin1String("0000"))
    throw EKorError(cevap->sonucMesaji().isEmpty() ? Medula::SonucHataMesaji(cevap->sonucKodu(), QString())
                                                   : cevap->sonucMesaji());
  return QStringLiteral("hasta çıkış kaydı (başvuru no ") + basvuruNo + QLatin1Char(')');
}

// Writes or removes the closing marks through a second query on the same row, after the base save
// has stored QueryF. It neither commits nor rolls back: it runs in the caller's transaction and
// reports failure by throwing.
void TFormHastaKapatF::KapanisKaydi(bool Kapat)
{
  TDM& dm = *m_dm;
  const int ref = m_hstKabulRef;
  const QVariant kapatmaTrh = QueryF.FieldByName(QStringLiteral("KAPATMA_TRH")).Value();
  const QVariant kod = QueryF.FieldByName(QStringLiteral("KAPATMA_TABURCU_KODU")).Value();
  std::unique_ptr<TKorQuery> q =
      dm.CloneQuery(dm.HstKabul, QStringLiteral("REF = :REF"), QString(), {{QStringLiteral("REF"), ref}});
  if (q->IsEmpty())
    throw EKorError(QStringLiteral("Kayıt bulunamadı!"));
  // The server's clock is used, so workstations with different times agree. The day of the closing
  // is the one the user entered, but its hour is the moment of saving: a save at 14:05 stores
  // "14:05" even for an earlier day.
  const QDateTime simdi = dm.ServerNow();
  q->Edit();
  if (Kapat)
    HastaKabulKapanisIsaretle(*q, kapatmaTrh, simdi.time().toString(QStringLiteral("hh:mm")), CurrentUser.Ref, kod);
  else
    HastaKabulKapanisKaldir(*q);
  // Posted before the transfer below, which receives only the key and so cannot see values still
  // pending in this query.
  q->Post();
  const int kimlik = q->FieldByName(QStringLiteral("KIMLIK_REF")).AsInteger();
  // The time is cut to midnight, so SONTRH holds a day only. This also runs when an admission is
  // opened again.
  dm.UpdateWhere(QStringLiteral("TBL_KIMLIK"), QStringLiteral("SONTRH = :TRH"), QStringLiteral("REF = :REF"),
                 {{QStringLiteral("TRH"), QDateTime(simdi.date(), QTime(0, 0))}, {QStringLiteral("REF"), kimlik}});
  // The balance is read again under the row's lock; only what is still open moves.
  if (Kapat)
    CariHesap::KapanisTransferi(dm, ref);
}

// Stores the edits, asks about an unpaid debt, then runs the MEDULA calls, the base save and
// KapanisKaydi in one transaction. Each exit before the commit returns false and leaves the form
// open for another try.
bool TFormHastaKapatF::ActionKaydetExecute()
{
  if (!m_dm || !QueryF.Active() || !Duzenleniyor(QueryF))
    return false;
  try {
    // Brings what is still in the controls into QueryF; the fields read below would otherwise miss
    // the latest input.
    QueryFSrc->StoreEdits();
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return false;
  }
  if (m_hstKabulRef <= 0)
    m_hstKabulRef = QueryF.FieldByName(QStringLiteral("REF")).AsInteger();
  TDM& dm = *m_dm;
  const QDateTime kapatmaTrh = QueryF.FieldByName(QStringLiteral("KAPATMA_TRH")).AsDateTime();
  // Decides between closing and reopening for all the steps below. When false there is no question
  // about the debt, no MEDULA call and no transfer of the balance.
  const bool kapat = kapatmaTrh.isValid();
  const int kod = QueryF.FieldByName(QStringLiteral("KAPATMA_TABURCU_KODU")).AsInteger();
  const int tedaviTuru = QueryF.FieldByName(QStringLiteral("MEDULA_TEDAVI_TURU")).AsInteger();
  const QDate trh = QueryF.FieldByName(QStringLiteral("TRH")).AsDate();
  // Trimmed, so a number made of blanks counts as missing and leads to a notice instead of a call.
  const QString takipNo = QueryF.FieldByName(QStringLiteral("MEDULA_TAKIP_NO")).AsString().trimmed();
  const QString basvuruNo = QueryF.FieldByName(QStringLiteral("MEDULA_BASVURU_NO")).AsString().trimmed();

  // A balance with no institution unit to take it stays the patient's: said before closing.
  if (kapat && Bakiye > 0.005 && QueryF.FieldByName(QStringLiteral("BIRIM_REF")).AsInteger() <= 0 &&
      !Prompter().Confirm(QStringLiteral("Hastanın ödenmemiş %1 TL borcu var; bu borç kapatmadan sonra da hastanın hesabında "
                                         "kalacak. Hasta kapatılsın mı?")
                              .arg(Tutar(Bakiye))))
    return false;

  QStringList medulada;       // what MEDULA holds once its calls answered
  QStringList bildirilmeyen;  // notices the closing calls for that could not go out
  auto medulaNotu = [&] {
    return QStringLiteral("Kapatma geri alındı; MEDULA'ya yapılan bildirimler MEDULA'da kayıtlı kaldı: ") +
           medulada.join(QStringLiteral("; ")) + QLatin1Char('.');
  };
  // Tells geriAl whether QueryF has already been posted. Until then its pending edits survive a
  // rollback and nothing has to be restored.
  bool satirKaydedildi = false;
  // Held in an optional so that the lambdas can refer to it before it starts, and a failed start
  // can be reported apart, with nothing to roll back.
  std::optional<TKorTransaction> islem;
  // After the row was saved inside the transaction the screen reads it afresh; a rollback
  // then puts the stored row back under what the user entered, so that a second press
  // writes all of it again.
  auto geriAl = [&] {
    if (!satirKaydedildi) {
      islem->Rollback();
      return;
    }
    // Collected before the rollback, because KayitDegistir then replaces the values in QueryF.
    // Read-only columns are skipped, as they are not to be set again.
    QList<QPair<int, QVariant>> girilen;
    for (int i = 0; i < QueryF.FieldCount(); ++i)
      if (!QueryF.FieldDef(i).ReadOnly)
        girilen << qMakePair(i, QueryF.Fields(i).Value());
    islem->Rollback();
    if (!KayitDegistir(m_hstKabulRef))
      return;
    // Only columns that differ are set. If the user changed the discharge code from 1 to 4, the
    // reopened row brings back 1 and this sets 4 again, while equal columns stay untouched.
    for (const auto& [i, v] : girilen)
      if (QueryF.Fields(i).Value() != v)
        QueryF.Fields(i).SetValue(v);
    QueryFSrc->Refresh();
  };
  // What MEDULA holds after a failure goes to the operational log too.
  auto medulaLogu = [&](const QString& hata) {
    // Called only after the rollback on each failing path, so that the entry does not belong to
    // the transaction being undone.
    dm.LogEkle(kHastaKapatFLogTuru, QStringLiteral("Protokol ") + QString::number(m_hstKabulRef) + QStringLiteral(": ") + medulaNotu() +
                                        (hata.isEmpty() ? QString() : QStringLiteral(" Hata: ") + hata));
  };
  auto bildir = [&](const QString& hata) {
    QString mesaj = hata;
    if (!medulada.isEmpty()) {
      mesaj += QStringLiteral("\r\r") + medulaNotu();
      medulaLogu(hata);
    }
    Prompter().Error(mesaj);
  };

  try {
    islem.emplace(dm);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return false;
  }
  try {
    // A re-open (no closing date) tells MEDULA nothing, and an admission without a
    // follow-up (or application) number has nothing on MEDULA to notify (MEDULA would refuse
    // the call); the user is told what was not notified, once the closing is stored.
    if (kapat && SevkKodu(kod)) {
      if (!takipNo.isEmpty())
        medulada << SevkBildir();
      else
        bildirilmeyen << QStringLiteral("Protokolün MEDULA takip numarası olmadığından sevk MEDULA'ya bildirilmedi.");
    }
    // Independent of the referral above: an in-patient leaving with code 6 needs both calls. If
    // this one throws, the referral is already in medulada and is named in the error. The starting
    // day itself is included.
    if (kapat && tedaviTuru == kYatarakTedavi && trh.isValid() && trh >= kCikisKaydiBaslangic) {
      if (!basvuruNo.isEmpty())
        medulada << HastaCikisKayit();
      else
        bildirilmeyen << QStringLiteral("Protokolün MEDULA başvuru numarası olmadığından hasta çıkış kaydı MEDULA'ya yapılmadı.");
    }

    // The row through the edit base: its rules run, a refusal is shown there and the row
    // stays in edit.
    const bool kapatSonra = CloseAfterSave;
    // Switched off so that the base save does not close the form while the closing marks and the
    // commit are still to come. The caller's setting is put back right after.
    CloseAfterSave = false;
    const bool kaydedildi = TFormQueryF::ActionKaydetExecute();
    CloseAfterSave = kapatSonra;
    // The base has already told the user why, and the row is still in edit with the entered
    // values, so a plain rollback is enough and geriAl is not needed.
    if (!kaydedildi) {
      islem->Rollback();
      if (!medulada.isEmpty()) {
        medulaLogu(QString());
        Prompter().Warning(medulaNotu());
      }
      return false;
    }
    satirKaydedildi = true;
    KapanisKaydi(kapat);
    islem->Commit();
    if (!bildirilmeyen.isEmpty())
      Prompter().Warning(bildirilmeyen.join(QLatin1Char('\n')));
  } catch (const EKorError& e) {
    // Rolled back before the message appears, so no transaction stays open while the user reads
    // it.
    geriAl();
    bildir(HataMetni(e));
    return false;
  } catch (const std::exception& e) {
    geriAl();
    bildir(KorUserMessage(e));
    return false;
  }
  // Reached only after the commit, so an opener that gets result 1 can rely on the change being
  // stored.
  done(1);
  return true;
}
