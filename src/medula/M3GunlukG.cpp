/*
 * Lists service rows by date or by patient and registers the chosen ones at MEDULA, with one SOAP
 * request per row. ActionBulExecute turns the search text and the two date boxes into a condition
 * for the base list. MedulayaGonderExecute takes the selected references and hands them in turn to
 * SatirGonder, which finds the row again, looks its class up in Siniflar(), builds and sends the
 * request and stores the answer. The loop goes on while IslemYapiliyor is set and SatirGonder
 * returns true. LogYaz carries the answers to the memo and to the data module's log.
 */
#include "M3GunlukG.h"

#include "AdminWidgets.h"
#include "CurrentParam.h"
#include "DM.h"
#include "HizmetKayitSonuc.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "MedulaAktarim.h"
#include "Medula3Kayit.h"
#include "MedulaSecurity.h"
#include "MedulaSonuc.h"
#include "ScreenRegistry.h"
#include "SoapClient.h"
#include "SoapXml.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"
#include "hizmetKayitIslemleriWS.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTime>
#include <QToolBar>

TIBROVA_REGISTER_SCREEN(TFormM3GunlukG)

namespace {

const QString kM3GunlukGLogTuru = QStringLiteral("MEDULA_LOG");

// The joins are outer ones, so a service row stays in the list when its staff member, laboratory
// unit, department or admission is missing. SatirGonder reads the class, the application and
// follow-up numbers and the triage value from this result, so the columns serve the request as
// well as the grid. PERSONEL_ADI is built with concat_ws, which skips a null surname instead of
// making the whole name null.
const char* const kSql =
    "select TBL_ALINAN_HIZMET.*, TBL_HIZMET.KOD as HIZMET_KODU, TBL_HIZMET.ACK as HIZMET_ACK1, TBL_HIZMET.RAPOR_NO_GEREKLI,"
    "\n  TBL_HIZMET_GRUP.GRUP as HIZMET_GRUP,"
    "\n  trim(concat_ws(' ', TBL_PERSONEL.ADISOYADI, TBL_PERSONEL.SOYADI)) as PERSONEL_ADI, TBL_PERSONEL.SICILNO as PERSONEL_SICIL,"
    "\n  TBL_TAHLIL_BIRIM.ACK as LAB_BIRIM,"
    "\n  TBL_HSTKABUL.TRH as HSTKABUL_TRH, TBL_HSTKABUL.SAAT as HSTKABUL_SAAT, TBL_HSTKABUL.DOKTOR_REF as HSTKABUL_DOKTOR_REF,"
    "\n  TBL_HSTKABUL.SOS_GUV_REF, TBL_HSTKABUL.KIMLIK_REF, TBL_HSTKABUL.MEDULA_BASVURU_NO, TBL_HSTKABUL.MEDULA_TAKIP_NO,"
    "\n  TBL_HSTKABUL.MEDULA_TRIAJ,"
    "\n  TBL_SOSYAL_GUVENCE.ACK as SG_ADI,"
    "\n  TBL_BOLUM.ACK as KLINIK_ADI, TBL_BOLUM.MEDULA_BRANS_KODU as KLINIK_BRANS_KODU,"
    "\n  TBL_KIMLIK.ADI as KIMLIK_ADI, TBL_KIMLIK.SOYADI as KIMLIK_SOYADI, TBL_KIMLIK.ADI || ' ' || TBL_KIMLIK.SOYADI as KIMLIK_ADSOY,"
    "\n  case TBL_KIMLIK.CINSIYET when 1 then 'K' when 0 then 'E' else '' end as KIMLIK_CINSIYET,"
    "\n  TBL_KIMLIK.DOGTRH as KIMLIK_DOGTRH, FN_GETAGE(TBL_KIMLIK.DOGTRH) as KIMLIK_YAS"
    "\nfrom TBL_ALINAN_HIZMET"
    "\n  left outer join TBL_HIZMET on TBL_HIZMET.REF = TBL_ALINAN_HIZMET.HIZMET_REF"
    "\n  left outer join TBL_HIZMET_GRUP on TBL_HIZMET_GRUP.REF = TBL_HIZMET.HIZMET_GRUP_REF"
    "\n  left outer join TBL_PERSONEL on TBL_PERSONEL.REF = TBL_ALINAN_HIZMET.PERSONEL_REF"
    "\n  left outer join TBL_TAHLIL_BIRIM on TBL_TAHLIL_BIRIM.REF = TBL_HIZMET.LAB_BIRIM_REF"
    "\n  left outer join TBL_HSTKABUL on TBL_HSTKABUL.REF = TBL_ALINAN_HIZMET.HSTKABUL_REF"
    "\n  left outer join TBL_SOSYAL_GUVENCE on TBL_SOSYAL_GUVENCE.REF = TBL_HSTKABUL.SOS_GUV_REF"
    "\n  left outer join TBL_BOLUM on TBL_BOLUM.REF = TBL_ALINAN_HIZMET.BOLUM_REF"
    "\n  left outer join TBL_KIMLIK on TBL_KIMLIK.REF = TBL_HSTKABUL.KIMLIK_REF";

// Pads the reference with zeros to ten digits, so that the log lines align: 1234 becomes
// 0000001234.
QString M3GunlukGOn(int ref)
{
  return QStringLiteral("%1").arg(ref, 10, 10, QLatin1Char('0'));
}

// An invalid date gives an empty text, which leaves a date box blank.
QString GunMetni(QDate d)
{
  return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

// The classes this screen sends, with the date columns their entries need.
struct TSinif {
  int Sinif;
  // May be null. SatirGonder then adds no service entry for the row and sends the admission's
  // numbers with its diagnoses.
  void (*Olustur)(Medula3Kayit::TIstek&, Medula3Kayit::TKaynak&);
  // A null in one of these columns stops the row before its request is sent; the caption goes into
  // the message.
  std::vector<std::pair<const char*, const char*>> Tarihler;  // column, caption
};

// Doubles as the list of classes this screen accepts: SatirGonder skips a row whose class has no
// entry here. The table is a function-local static, so it is built on the first call and shared
// afterwards.
const std::vector<TSinif>& Siniflar()
{
  using namespace Medula3Kayit;
  static const std::vector<TSinif> k = {
      {Laboratuvar, TahlilBilgileriOlustur, {{"TRH", "İşlem Tarihi"}}},
      {Radyoloji, TetkikveRadyolojiBilgileriOlustur, {}},
      {Dis, nullptr, {}},
      {Yatis, HastaYatisBilgileriOlustur, {{"YATIS_BASLANGIC_TRH", "Yatış Başlangıç Tarihi"}, {"YATIS_BITIS_TRH", "Yatış Bitiş Tarihi"}}},
      {Ameliyat, AmeliyatveGirisimBilgileriOlustur, {{"TRH", "İşlem Tarihi"}}},
      {Ilac, nullptr, {}},
      {Malzeme, MalzemeBilgileriOlustur, {{"TRH", "İşlem Tarihi"}}},
      {Kan, KanBilgileriOlustur, {}},
      {Konsultasyon, KonsultasyonBilgileriOlustur, {{"TRH", "İşlem Tarihi"}}},
      {15, nullptr, {}},
      {Diger, DigerIslemBilgileriOlustur, {{"TRH", "İşlem Tarihi"}}},
  };
  return k;
}

}  // namespace

TFormM3GunlukG::TFormM3GunlukG(QWidget* parent)
    : TFormQueryG_V11(parent), HTTPRIOHizmetKayit(std::make_unique<Soap::TSoapClient>())
{
  setObjectName(QStringLiteral("FormM3GunlukG"));
  setWindowTitle(QStringLiteral("Medula 3 Günlük Hizmet Gönderme"));
  TableName = QStringLiteral("TBL_ALINAN_HIZMET");
  if (Dm())
    Dm()->QueryEsitle(Dm()->Alinan_Hizmet, QueryG);
  QueryG.SQL = QString::fromLatin1(kSql);
  AutoOpenOnShow = false;
  DB_MaxRecords = 200;
  ShiftMaxRecords = 0;
  Siralama = QStringLiteral("TBL_ALINAN_HIZMET.HSTKABUL_REF DESC, TBL_ALINAN_HIZMET.REF");
  FormFClass = QStringLiteral("TFormAlinanHizmetF");
  if (Dm())
    ParametreYukle(Dm()->AppConnection, CurrentParam);

  // Rows come from the visits; they are neither added nor deleted here.
  for (QAction* a : {ActionKayitEkle, ActionKayitSil, ActionKayitKopyala}) {
    a->setEnabled(false);
    a->setVisible(false);
  }

  // The date boxes beside the search box.
  auto* sl = qobject_cast<QHBoxLayout*>(PanelFilter->layout());
  auto tarih = [this, sl](const QString& caption, const char* name) {
    auto* l = new QLabel(caption, PanelFilter);
    auto* e = new QLineEdit(PanelFilter);
    e->setObjectName(QLatin1String(name));
    e->setPlaceholderText(QStringLiteral("gg.aa.yyyy"));
    e->setMaximumWidth(95);
    l->setBuddy(e);
    // Inserts in front of the layout's last three items. The count grows with each insert, so the
    // order holds: with 5 items the label goes to index 2, then with 6 items its box goes to index
    // 3, and the next label to index 4.
    sl->insertWidget(sl->count() - 3, l);
    sl->insertWidget(sl->count() - 3, e);
    connect(e, &QLineEdit::returnPressed, this, [this] { ActionBulExecute(false); });
    return e;
  };
  EditIlkTarih = tarih(QStringLiteral("İlk Trh."), "EditIlkTarih");
  EditSonTarih = tarih(QStringLiteral("Son Trh."), "EditSonTarih");
  PanelFilter->show();
  // "Temizle" also sets the day before.
  disconnect(ActionTemizle, &QAction::triggered, nullptr, nullptr);
  connect(ActionTemizle, &QAction::triggered, this, [this] { ActionTemizleGunlukExecute(); });

  ListeSutunlari(this, {{QStringLiteral("TRH"), QStringLiteral("İşlem Tarihi"), 80},
                        {QStringLiteral("HIZMET_KODU"), QStringLiteral("Hiz.Kodu"), 70},
                        {QStringLiteral("HIZMET_ACK"), QStringLiteral("Hizmet Adı"), 200},
                        {QStringLiteral("MEDULA_DURUM"), QStringLiteral("Medula Durum"), 115},
                        {QStringLiteral("HSTKABUL_TRH"), QStringLiteral("Hst.Kabul.Trh."), 100},
                        {QStringLiteral("SG_ADI"), QStringLiteral("Sosyal Güvence"), 150},
                        {QStringLiteral("KLINIK_ADI"), QStringLiteral("Branş"), 150},
                        {QStringLiteral("KIMLIK_ADSOY"), QStringLiteral("Adı Soyadı"), 150},
                        {QStringLiteral("MEDULA_MESAJ"), QStringLiteral("Gönderim Mesajı")}});
  // Texts and codes pair by position: 5 is the fourth number and shows the fourth text,
  // "Gönderilmiş". A new state has to be added at the same place in both lists.
  SutunKodListesi(this, QStringLiteral("MEDULA_DURUM"),
                  {QStringLiteral("Planlanmış"), QStringLiteral("Gönderilmemiş"), QStringLiteral("Hatalı"), QStringLiteral("Gönderilmiş"),
                   QStringLiteral("Faturalanmış"), QStringLiteral("Gönderilmeyecek")},
                  {0, 1, 3, 5, 7, 10});
  for (const char* f : {"TRH", "HSTKABUL_TRH"})
    SutunBicimi(this, QLatin1String(f), [](const QVariant& v) {
      return v.isNull() ? QString() : v.toDateTime().toString(QStringLiteral("dd.MM.yyyy"));
    });
  DBGrid->setWordWrap(false);
  // Several rows may be chosen, since the sending works on the selection and not on the current
  // row alone.
  DBGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);

  MedulayaGonder = NewAction(this, "MedulayaGonder", QStringLiteral("Medulaya Gönder"), QStringLiteral("Seçili hizmetleri medulaya gönder"), {});
  MedulayaGonder->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  connect(MedulayaGonder, &QAction::triggered, this, [this] { MedulayaGonderExecute(); });
  ToolBar1->addSeparator();
  ToolBar1->addAction(MedulayaGonder);
  // On an empty menu value(0) gives a null action, and Qt then appends instead of inserting.
  PopupMenu1->insertAction(PopupMenu1->actions().value(0), MedulayaGonder);

  // The log under the grid.
  if (auto* pl = qobject_cast<QBoxLayout*>(DBGrid->parentWidget()->layout())) {
    // The grid's index is noted before it leaves the layout, so that the splitter with grid and
    // log goes back to the same place.
    const int i = pl->indexOf(DBGrid);
    auto* split = new QSplitter(Qt::Vertical, DBGrid->parentWidget());
    split->setObjectName(QStringLiteral("Splitter1"));
    pl->removeWidget(DBGrid);
    split->addWidget(DBGrid);
    MemoLog = new QPlainTextEdit(split);
    split->addWidget(MemoLog);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    pl->insertWidget(i, split, 1);
  } else {
    // Without a box layout around the grid the memo is created all the same, because LogYaz and
    // LogMetni use it without a test.
    MemoLog = new QPlainTextEdit(this);
  }
  MemoLog->setObjectName(QStringLiteral("MemoLog"));
  MemoLog->setReadOnly(true);
  MemoLog->setLineWrapMode(QPlainTextEdit::NoWrap);
}

TFormM3GunlukG::~TFormM3GunlukG() = default;

// The length of the search text decides the condition. With no text the dates alone filter; with
// one to three characters text and dates must both match; from four characters on the date boxes
// are not even checked. The finished condition goes into BaslangicSartlari, which has to be set
// before the base's search is called.
void TFormM3GunlukG::ActionBulExecute(bool Tamami)
{
  // A search text of four characters or more finds rows of any date.
  QueryG.Params.remove(QStringLiteral("ILK_TRH"));
  QueryG.Params.remove(QStringLiteral("SON_TRH"));
  QueryG.Params.remove(QStringLiteral("GUNLUK_ARA"));
  QString c;
  const QString metin = EditArama->text();
  if (!metin.isEmpty()) {
    // The patients come first, found through the trigram indexes on their folded name and
    // identity number; their admissions, read as one array before the list, lead to the rows
    // through the admission index (a join here would walk the service lines).
    c = QStringLiteral("(TBL_ALINAN_HIZMET.HSTKABUL_REF = any (array(select H.REF from TBL_HSTKABUL H"
                       " join TBL_KIMLIK K on K.REF = H.KIMLIK_REF where ") +
        SearchLikeCondition(QStringLiteral("K.TCKIMLIK"), QStringLiteral(":GUNLUK_ARA")) + QStringLiteral(" or ") +
        SearchLikeCondition(QStringLiteral("(K.ADI || ' ' || K.SOYADI)"), QStringLiteral(":GUNLUK_ARA")) + QStringLiteral(")))");
    QueryG.SetParam(QStringLiteral("GUNLUK_ARA"), QStringLiteral("%") + SearchPatternText(metin) + QStringLiteral("%"));
  }
  if (metin.size() < 4) {
    // An unreadable date ends the search here, before BaslangicSartlari and the list change.
    if (!TarihKutulariGecerli({EditIlkTarih, EditSonTarih}))
      return;
    const std::optional<QDate> ilk = TarihKutusu(EditIlkTarih);
    const std::optional<QDate> son = TarihKutusu(EditSonTarih);
    if (ilk) {
      c += (c.isEmpty() ? QString() : QStringLiteral(" AND ")) + QStringLiteral("(TBL_ALINAN_HIZMET.TRH >= :ILK_TRH)");
      QueryG.SetParam(QStringLiteral("ILK_TRH"), QDateTime(*ilk, QTime(0, 0)));
    }
    if (son) {
      c += (c.isEmpty() ? QString() : QStringLiteral(" AND ")) + QStringLiteral("(TBL_ALINAN_HIZMET.TRH < :SON_TRH)");
      // The bound is the midnight after the chosen day and is itself excluded, so rows with a time
      // on the last day are still found: for the 14th it is "before the 15th, 00:00".
      QueryG.SetParam(QStringLiteral("SON_TRH"), QDateTime(son->addDays(1), QTime(0, 0)));
    }
  }
  BaslangicSartlari = c;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    TFormQueryG_V11::ActionBulExecute(Tamami);
  } catch (const EKorError& e) {
    // The cursor goes back before the message opens, or the dialog would stand under the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    Prompter().Error(KorUserMessage(e));
    return;
  }
  QApplication::restoreOverrideCursor();
}

// The server's clock decides which day was yesterday; the workstation's date serves when there is
// no data module.
void TFormM3GunlukG::ActionTemizleGunlukExecute()
{
  // The box emptied and the day before the server's date searched (one search, not the
  // base's empty one first).
  const QDate dun = Dm() ? Dm()->ServerDate().date().addDays(-1) : QDate::currentDate().addDays(-1);
  EditIlkTarih->setText(GunMetni(dun));
  EditSonTarih->setText(GunMetni(dun));
  {
    const QSignalBlocker b(EditArama);
    EditArama->clear();
  }
  EditArama->setFocus();
  ActionBulExecute(false);
}

QString TFormM3GunlukG::LogMetni() const
{
  return MemoLog->toPlainText();
}

// The memo line gets the time in front, the stored log the bare text. Without a data module the
// memo alone is written.
void TFormM3GunlukG::LogYaz(const QString& Text)
{
  MemoLog->appendPlainText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(' ') + Text);
  if (Dm())
    Dm()->LogEkle(kM3GunlukGLogTuru, Text);
}

// Works on a copy of the selected references, taken before the question, so the number confirmed
// and the rows sent agree even if the selection changes while events run between two rows.
void TFormM3GunlukG::MedulayaGonderExecute()
{
  if (YenidenBasildi())
    return;
  const TSelectedRefList keys = SelectedRefList();
  if (keys.isEmpty())
    return;
  if (!Prompter().Confirm(QStringLiteral("Seçili %1 adet hizmeti medulaya göndermek istiyor musunuz?").arg(keys.size())))
    return;
  // Has to be set before the loop, whose condition reads it; once a stop has cleared it, the loop
  // ends before the next row.
  IslemYapiliyor = true;
  // A second press stops after the row in hand; the guard tells how far it got.
  TTopluIslem toplu(this, IslemYapiliyor, MedulayaGonder);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  HTTPRIOHizmetKayit->UserName = QString::number(CurrentParam.M3_Tesis_Kodu);
  HTTPRIOHizmetKayit->Password = CurrentParam.M3_Password;
  for (int i = 0; i < keys.size() && IslemYapiliyor; ++i) {
    toplu.Ilerleme(i, int(keys.size()));
    StatusBar->showMessage(QStringLiteral("%1 / %2 gönderiliyor (Referans: %3)").arg(i + 1).arg(keys.size()).arg(keys[i]));
    if (!SatirGonder(keys[i]))
      break;
    toplu.Ilerleme(i + 1, int(keys.size()));
    // The window answers between rows; a second press stops after this one.
    OlaylariIsle();
  }
  StatusBar->clearMessage();
  IslemYapiliyor = false;
  QApplication::restoreOverrideCursor();
}

// True lets the batch go on and is also returned for rows that were skipped and for calls that
// failed; false comes from a request that could not be built. The list is moved to the row first,
// because the alan helper reads the current record.
bool TFormM3GunlukG::SatirGonder(int Ref)
{
  using namespace hizmetKayitIslemleriWS;
  if (!QueryG.Locate(KeyFieldName, Ref))
    return true;
  auto alan = [this](const char* n) { return QueryG.FieldByName(QLatin1String(n)); };
  // A null class becomes -1, so that it is not taken for a class with a number of its own.
  const int sinif = alan("HIZMET_SINIF").IsNull() ? -1 : alan("HIZMET_SINIF").AsInteger();
  const TSinif* tur = nullptr;
  for (const TSinif& s : Siniflar())
    if (s.Sinif == sinif)
      tur = &s;
  if (!tur)
    return true;  // examinations and the other classes are not sent from here
  const int hstKabul = alan("HSTKABUL_REF").AsInteger();
  const QString takipNo = alan("MEDULA_TAKIP_NO").AsString();
  const QString bas = M3GunlukGOn(Ref) + QStringLiteral("  ") + takipNo;

  // The request: any error here ends the batch, the rows sent before keep their results.
  hizmetKayitGirisDVO giris;
  try {
    // Missing dates are refused before anything is sent. For service 12 of a class that needs TRH
    // the message is "12 nolu hizmet satırının İşlem Tarihi boş!".
    for (const auto& [kolon, ad] : tur->Tarihler)
      if (alan(kolon).IsNull())
        throw EKorError(QStringLiteral("%1 nolu hizmet satırının %2 boş!").arg(Ref).arg(QString::fromUtf8(ad)));
    // The builders read the admission's service rows from this separate query, so the list's own
    // position is not disturbed; Ref goes along to name the chosen row.
    TKorQuery satirlar;
    satirlar.Connection = &Dm()->AppConnection;
    satirlar.SQL = QString::fromLatin1(Medula3Kayit::AlinanHizmetSql);
    satirlar.SetParam(QStringLiteral("HSTKABUL_REF"), hstKabul);
    satirlar.Open();
    const Medula3Kayit::TKabul kabul;
    const Medula3Kayit::TKayitPolitikasi politika = Medula3Kayit::TKayitPolitikasi::Gunluk();
    Medula3Kayit::TKaynak kaynak{*Dm(), satirlar, kabul, politika, {}, Ref, Dm()->ServerDate().date().addDays(1), hstKabul};
    Medula3Kayit::TIstek istek{giris};
    if (tur->Olustur)
      tur->Olustur(istek, kaynak);
    giris.setHastaBasvuruNo(alan("MEDULA_BASVURU_NO").AsString());
    giris.setTakipNo(takipNo);
    giris.setSaglikTesisKodu(CurrentParam.M3_Tesis_Kodu);
    giris.setTriajBeyani(alan("MEDULA_TRIAJ").AsString());
    Medula3Kayit::TanilarOlustur(istek, kaynak);
  } catch (const EKorError& e) {
    QString m = KorUserMessage(e);
    // A message that already starts with the row's number, like the date message above, gets no
    // second prefix. Others are given one, so that the user knows which row ended the batch.
    if (!m.startsWith(QString::number(Ref) + QStringLiteral(" nolu")))
      m = QStringLiteral("%1 nolu hizmet satırı: ").arg(Ref) + m;
    // The wait cursor is lifted for the dialog and set again afterwards, so that the caller's
    // single restore still finds one to remove.
    QApplication::restoreOverrideCursor();
    Prompter().Error(m);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return false;
  }

  // The call and its answer: an error is logged and the batch goes on.
  try {
    auto svc = GetHizmetKayitIslemleriService(false, CurrentParam.M3_HizmetKayitIslemleriWS, HTTPRIOHizmetKayit.get());
    AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
    std::unique_ptr<hizmetKayitCevapDVO> c;
    try {
      c = svc->hizmetKayit(giris);
    } catch (const Soap::ESoapUnknownOutcome& e) {
      // When it is unknown whether MEDULA took the entries, the handler below logs this text, and
      // neither the admission nor its rows are updated.
      throw EKorError(Medula::KayitSonucuBilinmiyor(e.Message(), takipNo));
    }
    LogYaz(bas + QStringLiteral("  ") + c->sonucMesaji());
    bool sayi = false;
    // Success is a code that reads as the number 0, as "0000" does. A blank or non-numeric code
    // would convert to 0 as well, so it becomes -1 and counts as an error.
    int kod = c->sonucKodu().trimmed().toInt(&sayi);
    if (!sayi)
      kod = -1;
    // Marks the admission, found by its REF, and cuts the answer's text to 200 characters before
    // it is stored.
    MedulaAktarimYaz(*Dm(), kod == 0 ? TMedulaAdimi::GunlukKayitBasarili : TMedulaAdimi::GunlukKayitHatali, QStringLiteral("REF = ?"),
                     {hstKabul}, {QStringLiteral("MEDULA_AKTARIM_TRH"), QStringLiteral("MEDULA_ODEME_MESAJ")},
                     {QDateTime(QDate::currentDate(), QTime(0, 0)), c->sonucMesaji().left(200)});
    // Both callbacks have to be in place before Isle runs; they write rejected codes and row
    // errors under the same prefix as the main answer.
    HizmetKayitSonuc::TGunlukler g;
    g.Reddedilen = [&](const QString& k, const QString& mesaj) { LogYaz(bas + QStringLiteral(" (") + k + QStringLiteral(") ") + mesaj); };
    g.Hata = [&](const QString& refNo, const QString& hata) { LogYaz(bas + QStringLiteral("  ") + refNo + QStringLiteral(": ") + hata); };
    HizmetKayitSonuc::Isle(*Dm(), *c, g);
  } catch (const EKorError& e) {
    LogYaz(bas + QStringLiteral("  ") + KorUserMessage(e));
  } catch (const std::exception& e) {
    LogYaz(bas + QStringLiteral("  ") + KorUserMessage(e));
  }
  return true;
}
