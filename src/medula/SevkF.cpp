/*
 * Edits the referral row of one admission, sends it to MEDULA as a notice or cancels that notice,
 * and keeps the answer on the same row. SetHstKabulRef has to come first: it reads the admission,
 * remembers the branch code and registry number that the notice needs, and opens or starts the
 * row. Both MEDULA actions then save through KaydetVeAc, set the credentials, call the service and
 * hand the answer to Sonuclandir. Results are written to the table and not through QueryF, so
 * YenidenAc reloads the row afterwards and Goster fills the display boxes.
 */
#include "SevkF.h"
#include "KorBekleme.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorPrompter.h"
#include "KorSigar.h"
#include "MedulaDurum.h"
#include "MedulaSecurity.h"
#include "MedulaSonuc.h"
#include "ScreenRegistry.h"
#include "SoapClient.h"
#include "TanimOrtak.h"
#include "sevkIslemleriWS.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormSevkF)

namespace {

// The admission's columns as the admissions list defines them.
const char* const kKabulSql =
    "select H.REF, H.MEDULA_TAKIP_NO, B.MEDULA_BRANS_KODU as BOLUM_BRANS, P.SICILNO as PERSONEL_SICILNO"
    " from TBL_HSTKABUL H"
    " left outer join TBL_BOLUM B on B.REF = H.BOLUM_REF"
    " left outer join TBL_PERSONEL P on P.REF = H.DOKTOR_REF"
    " where H.REF = :REF";

// The reason code whose free-text explanation is sent to MEDULA; with other codes the explanation
// goes out empty.
constexpr int kDigerNeden = 10;
// Limits both the text of a failed call and MEDULA's own message before they are written to the
// row.
constexpr int kMesajUzunlugu = 200;  // SONUC_MESAJ

// The pointer carries no length, so n must not exceed the array's size; a new label means raising
// the count at the call as well. The labels hold Turkish letters and are decoded as UTF-8.
QStringList Sirali(int n, const char* const* metinler)
{
  QStringList l;
  for (int i = 0; i < n; ++i)
    l << QString::fromUtf8(metinler[i]);
  return l;
}

// Taking QVariant lets one helper build whole-number codes (VASITA, SEVK_NEDENI) and text codes
// (TEDAVI_TIPI, REFAKATCI).
QVariantList Degerler(std::initializer_list<QVariant> l) { return QVariantList(l); }

// The number in a label is only text for the user. The stored code comes from the value list in
// the constructor, which must keep the same order and length.
const char* const kVasitalar[] = {"1: Mutat Taşıt",
                                  "2: Kara Ambulans",
                                  "3: Ticari Taksi",
                                  "4: Tarifeli Uçak",
                                  "5: Turbo prob motorlu ambulans uçağı",
                                  "6: Jet motorlu ambulans uçağı (yurt içi)",
                                  "7: Tek motorlu ambulans helikopter",
                                  "8: Çift motorlu ambulans helikopter",
                                  "9: Hava Ambulansı",
                                  "10: Deniz ambulansı",
                                  "11: Hasta Nakil Aracı",
                                  "12: Sağlık Bakanlığı Ambulansı"};
const char* const kTedaviTipleri[] = {"1: Normal Tedavi",
                                      "2: Acil Tedavi(SUT'ta tanımlı acil hal)",
                                      "3: Diyaliz Tedavisi",
                                      "4: Kemoterapi Tedavisi",
                                      "5: Radyoterapi Tedavisi",
                                      "6: Kanser Tedavisi",
                                      "7: Kanser Tedavisi Kontrolü",
                                      "8: Diş Tedavisi",
                                      "9: Organ, Doku, Kök Hücre Nakli Tedavisi",
                                      "10: Organ, Doku, Kök Hücre Nakli Tedavisi Kontrolü",
                                      "11: Uzuv Replantasyonu",
                                      "12: Kaplıca Tedavisi",
                                      "13: Meslek Hastalığı",
                                      "14: Meslek Hastalığı Tedavisi Kontrolü"};
// There is no code 4, so position and code part from the fourth entry on: index 3 is code 5 and
// index 8 is code 10. The value list in the constructor leaves out 4 in the same place; an index
// must not be taken for a code.
const char* const kNedenler[] = {"1: Sürekli İş Göremezlik Tespiti",
                                 "2: Malullük Tespiti",
                                 "3: Çalışma Gücü Kaybı Tespiti",
                                 "5: İleri Tetkik ve Tedavi",
                                 "6: İlgili Bölüm/Branş Uzmanı Bulunmaması",
                                 "7: Tıbbi Cihaz ve Donanım Yetersizliği",
                                 "8: Kontrol Muayenesi(Organ, Doku, Kök Hücre Nakli, Kanser, Meslek hastalığı)",
                                 "9: Kontrol Muayenesi(Sürekli İş Göremezlik, Malüllük, Çalışma Gücü Kaybı Tespiti)",
                                 "10: Diğer"};

QLineEdit* SevkFKutu(QWidget* parent, const char* name, bool saltOkunur = false)
{
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  if (saltOkunur) {
    e->setReadOnly(true);
    // Click focus keeps the box out of the tab order, while its text can still be selected with
    // the mouse and copied.
    e->setFocusPolicy(Qt::ClickFocus);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
  }
  return e;
}

// The owner becomes the action's QObject parent and so deletes it; the hint serves as both tool
// tip and status tip.
QAction* Eylem(QWidget* owner, const char* name, const QString& text, const QString& hint)
{
  auto* a = new QAction(text, owner);
  a->setObjectName(QString::fromLatin1(name));
  a->setToolTip(hint);
  a->setStatusTip(hint);
  owner->addAction(a);
  return a;
}

// A row just started counts as being edited, so a new referral goes through the same checks as a
// changed one.
bool Duzenleniyor(const TKorDataSet& ds)
{
  return ds.State() == TDataSetState::dsEdit || ds.State() == TDataSetState::dsInsert;
}

// RAPOR_ID as a number: empty is 0; false when it is not a whole number.
bool RaporNo(const QString& s, qint64& n)
{
  const QString t = s.trimmed();
  if (t.isEmpty()) {
    n = 0;
    return true;
  }
  bool ok = false;
  // The whole text must convert: " 45 " gives 45 after trimming, while "12a" gives false and
  // leaves n at 0. A number too large for 64 bits also fails, which the 20 characters allowed in
  // EditRAPOR_ID make possible.
  n = t.toLongLong(&ok);
  return ok;
}

}  // namespace

// Without a dm argument the form falls back to DM. That may be null too: the widgets are still
// built, and SetHstKabulRef and the two MEDULA actions test m_dm before using it.
TFormSevkF::TFormSevkF(QWidget* parent, TDM* dm)
    : TFormQueryF(parent, dm), m_dm(dm ? dm : DM), HTTPRIO1(std::make_unique<Soap::TSoapClient>())
{
  setObjectName(QStringLiteral("FormSevkF"));
  setWindowTitle(QStringLiteral("Başka Kuruma Sevk İşlemleri"));
  if (m_dm)
    QueryEsitle(m_dm->Sevk);
  CloseAfterSave = true;

  auto* v = new QVBoxLayout(GroupBox1);
  auto* ust = new QHBoxLayout;
  v->addLayout(ust);

  // The admission's numbers and MEDULA's results: shown, never typed in.
  const auto gosterge = [this](const QString& baslik, const char* ad,
                               std::initializer_list<std::pair<QLineEdit**, const char*>> satirlar) {
    auto* g = new QGroupBox(baslik, GroupBox1);
    g->setObjectName(QLatin1String(ad));
    auto* f = new QFormLayout(g);
    // Each pair holds the address of a member pointer, so the box made here is stored straight
    // into the form's own field.
    for (const auto& [kutu, etiket] : satirlar) {
      const QString alan = QString::fromUtf8(etiket);
      *kutu = SevkFKutu(g, "", true);
      f->addRow(alan, *kutu);
    }
    return g;
  };
  ust->addWidget(gosterge(QStringLiteral("Hasta Kabul"), "GroupBoxKabul",
                          {{&EditHSTKABUL_REF, "Hasta Kabul No"}, {&EditTAKIP_NO, "Takip No"}, {&EditPROTOKOL_NO, "Protokol No"}}));
  // Stretch 1 gives the spare width to this group, which holds the message text, and not to the
  // admission group beside it.
  ust->addWidget(gosterge(QStringLiteral("Medula Sonucu"), "GroupBoxSonuc",
                          {{&EditSEVK_TAKIP_NO, "Sevk Takip No"},
                           {&EditESEVK_NO, "E-Sevk No"},
                           {&EditSONUC_KOD, "Sonuç Kodu"},
                           {&EditSONUC_MESAJ, "Sonuç Mesajı"}}),
                 1);
  // gosterge creates its boxes with an empty name, and they are named here. The pairs copy the
  // pointers' present values, so this loop must stay after both gosterge calls.
  for (const auto& [kutu, ad] : {std::pair{EditHSTKABUL_REF, "EditHSTKABUL_REF"}, std::pair{EditTAKIP_NO, "EditTAKIP_NO"},
                                 std::pair{EditPROTOKOL_NO, "EditPROTOKOL_NO"}, std::pair{EditSEVK_TAKIP_NO, "EditSEVK_TAKIP_NO"},
                                 std::pair{EditESEVK_NO, "EditESEVK_NO"}, std::pair{EditSONUC_KOD, "EditSONUC_KOD"},
                                 std::pair{EditSONUC_MESAJ, "EditSONUC_MESAJ"}})
    kutu->setObjectName(QLatin1String(ad));

  auto* sevk = new QGroupBox(QStringLiteral("Sevk Bilgileri"), GroupBox1);
  sevk->setObjectName(QStringLiteral("GroupBoxSevk"));
  auto* f = new QFormLayout(sevk);
  EditIL = SevkFKutu(sevk, "EditIL");
  // The validator limits what can be typed but still allows an empty box; Gecerli is what refuses
  // that.
  EditIL->setValidator(new QIntValidator(1, 999, EditIL));
  EditIL->setMaximumWidth(80);
  EditVASITA = KodKutusu(sevk, "EditVASITA", Sirali(12, kVasitalar),
                         Degerler({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), true);
  EditSEVK_NEDENI =
      KodKutusu(sevk, "EditSEVK_NEDENI", Sirali(9, kNedenler), Degerler({1, 2, 3, 5, 6, 7, 8, 9, 10}), true);
  EditNEDEN_ACIKLAMA = SevkFKutu(sevk, "EditNEDEN_ACIKLAMA");
  EditNEDEN_ACIKLAMA->setMaxLength(200);
  EditNEDEN_ACIKLAMA->setToolTip(QStringLiteral("Sadece sevk nedeni \"Diğer\" ise doldurulacak."));
  // These codes are stored as text, unlike the vehicle and reason codes, and are turned into a
  // number when the notice is built.
  EditTEDAVI_TIPI = KodKutusu(sevk, "EditTEDAVI_TIPI", Sirali(14, kTedaviTipleri),
                              Degerler({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"}), true);
  EditREFAKATCI =
      KodKutusu(sevk, "EditREFAKATCI", {QStringLiteral("Hayır"), QStringLiteral("Evet")}, Degerler({"H", "E"}), true);
  EditREFAKATCI_GEREKCE = SevkFKutu(sevk, "EditREFAKATCI_GEREKCE");
  EditREFAKATCI_GEREKCE->setMaxLength(200);
  EditRAPOR_ID = SevkFKutu(sevk, "EditRAPOR_ID");
  EditRAPOR_ID->setMaxLength(20);
  EditRAPOR_ID->setToolTip(
      QStringLiteral("Mutat dışı araç rapor numarası. Mutat dışı araç değilse 0 yollanacaktır."));
  EditTANI_KODU1 = SevkFKutu(sevk, "EditTANI_KODU1");
  EditTANI_KODU1->setMaxLength(10);
  EditTANI_KODU1->setMaximumWidth(120);
  for (QComboBox* c : {EditVASITA, EditSEVK_NEDENI, EditTEDAVI_TIPI})
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  f->addRow(QStringLiteral("Sevk Edilen İl"), EditIL);
  f->addRow(QStringLiteral("Sevk Vasıtası"), EditVASITA);
  f->addRow(QStringLiteral("Sevk Nedeni"), EditSEVK_NEDENI);
  f->addRow(QStringLiteral("Neden Açıklama"), EditNEDEN_ACIKLAMA);
  f->addRow(QStringLiteral("Tedavi Tipi"), EditTEDAVI_TIPI);
  f->addRow(QStringLiteral("Refakatçi"), EditREFAKATCI);
  f->addRow(QStringLiteral("Refakatçi Gerekçe"), EditREFAKATCI_GEREKCE);
  f->addRow(QStringLiteral("Rapor Id"), EditRAPOR_ID);
  f->addRow(QStringLiteral("Tanı Kodu"), EditTANI_KODU1);
  v->addWidget(sevk);

  // Only the input boxes are bound to the row. The display boxes are left out and get their text
  // from Goster, so a new result column has to be added there.
  const std::pair<QWidget*, const char*> baglar[] = {
      {EditIL, "IL"},
      {EditVASITA, "VASITA"},
      {EditSEVK_NEDENI, "SEVK_NEDENI"},
      {EditNEDEN_ACIKLAMA, "NEDEN_ACIKLAMA"},
      {EditTEDAVI_TIPI, "TEDAVI_TIPI"},
      {EditREFAKATCI, "REFAKATCI"},
      {EditREFAKATCI_GEREKCE, "REFAKATCI_GEREKCE"},
      {EditRAPOR_ID, "RAPOR_ID"},
      {EditTANI_KODU1, "TANI_KODU1"}};
  for (const auto& [w, alan] : baglar)
    QueryFSrc->Bind(w, QString::fromLatin1(alan));

  ActionMedGonder = Eylem(this, "ActionMedGonder", QStringLiteral("Med.Gönder"), QStringLiteral("Medulaya gönder"));
  ActionMedSil = Eylem(this, "ActionMedSil", QStringLiteral("Med.Sil"), QStringLiteral("Meduladan sil"));
  connect(ActionMedGonder, &QAction::triggered, this, [this] { ActionMedGonderExecute(); });
  connect(ActionMedSil, &QAction::triggered, this, [this] { ActionMedSilExecute(); });
  // The cast gives null when the panel's layout is not horizontal; the buttons are then still
  // created and connected, but not inserted into a layout.
  auto* bar = qobject_cast<QHBoxLayout*>(Panel1->layout());
  // Position 1 is right after the panel's first item, so Med.Gönder lands at 1 and Med.Sil at 2.
  int at = 1;
  for (QAction* a : {ActionMedGonder, ActionMedSil}) {
    auto* b = new QPushButton(a->text(), Panel1);
    // Drops the six letters of "Action": "ActionMedGonder" becomes "BtnMedGonder". An action whose
    // name starts differently would get a mangled button name.
    b->setObjectName(QStringLiteral("Btn") + a->objectName().mid(6));
    b->setToolTip(a->toolTip());
    // In a dialog, Enter can press an auto-default button; here that would send or cancel a
    // notice.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, a, &QAction::trigger);
    if (bar)
      bar->insertWidget(at++, b);
  }
}

// Defined here because the header only declares Soap::TSoapClient, and destroying the unique_ptr
// needs the complete type.
TFormSevkF::~TFormSevkF() = default;

QString TFormSevkF::DoktorTipi(const QString& BransKodu)
{
  // Both comparisons take the one branch code the screen has, as text.
  if (BransKodu >= QLatin1String("5200"))
    return QStringLiteral("2");
  return BransKodu > QLatin1String("5700") ? QStringLiteral("1") : QStringLiteral("2");
}

void TFormSevkF::Goster()
{
  // The admission's numbers and MEDULA's results are shown, never typed in.
  const std::pair<QLineEdit*, const char*> gostergeler[] = {
      {EditHSTKABUL_REF, "HSTKABUL_REF"}, {EditTAKIP_NO, "TAKIP_NO"}, {EditPROTOKOL_NO, "PROTOKOL_NO"}, {EditSEVK_TAKIP_NO, "SEVK_TAKIP_NO"}, {EditESEVK_NO, "ESEVK_NO"}, {EditSONUC_KOD, "SONUC_KOD"}, {EditSONUC_MESAJ, "SONUC_MESAJ"}};
  // A row in dsInsert is not stored yet, so it is accepted even when the data set counts as empty.
  // With no row at all the boxes are cleared.
  const bool var = QueryF.Active() && (!QueryF.IsEmpty() || QueryF.State() == TDataSetState::dsInsert);
  for (const auto& [e, alan] : gostergeler) {
    e->setText(var ? QueryF.FieldByName(QLatin1String(alan)).AsString() : QString());
    // Shows the start of a long message, since setText leaves the cursor at the end.
    e->setCursorPosition(0);
  }
  QueryFSrc->Refresh();
}

// Does the opening work inside a property setter, so there is no result to test: a failed read or
// a missing admission is shown to the user and ends the call before the referral row is opened.
void TFormSevkF::SetHstKabulRef(int Ref)
{
  m_hstKabulRef = Ref;
  if (!m_dm)
    return;
  TKorQuery q(&m_dm->AppConnection);
  q.ReadOnly = true;
  q.SQL = QString::fromLatin1(kKabulSql);
  q.Params = {{QStringLiteral("REF"), Ref}};
  try {
    q.Open();
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return;
  }
  if (q.IsEmpty()) {
    Prompter().Error(QStringLiteral("Hasta kabul kaydı bulunamadı!"));
    return;
  }
  // These two stay in members for ActionMedGonderExecute and are not set on the referral row. The
  // outer joins in kKabulSql still return an admission that has no department or doctor; the
  // matching columns are then null.
  m_bransKodu = q.FieldByName(QStringLiteral("BOLUM_BRANS")).AsString();
  m_sicilNo = q.FieldByName(QStringLiteral("PERSONEL_SICILNO")).AsString();
  const QString takipNo = q.FieldByName(QStringLiteral("MEDULA_TAKIP_NO")).AsString();
  // Searches by admission and not by the row's own key, because the opener knows only the
  // admission.
  if (!KayitDegistir(QStringLiteral("HSTKABUL_REF = :HSTKABUL_REF"), true, {{QStringLiteral("HSTKABUL_REF"), Ref}}))
    return;
  // Only a newly started row takes the admission's numbers; an existing referral keeps the ones it
  // was stored with.
  if (QueryF.State() == TDataSetState::dsInsert) {
    QueryF.FieldByName(QStringLiteral("HSTKABUL_REF")).SetValue(Ref);
    QueryF.FieldByName(QStringLiteral("TAKIP_NO")).SetValue(takipNo);
    // Pads with zeros to ten digits: admission 4521 gives "0000004521". The largest int has ten
    // digits, so a positive number always fits.
    QueryF.FieldByName(QStringLiteral("PROTOKOL_NO")).SetValue(QStringLiteral("%1").arg(Ref, 10, 10, QLatin1Char('0')));
    MedulaSevkYeni(QueryF);
  }
  Goster();
}

bool TFormSevkF::Gecerli()
{
  // The checks below read the data set and not the widgets, so pending edits must be stored first
  // or the old values would be tested.
  QueryFSrc->StoreEdits();
  const std::pair<const char*, const char*> zorunlu[] = {
      {"IL", "Sevk Edilen İl"}, {"VASITA", "Sevk Vasıtası"}, {"SEVK_NEDENI", "Sevk Nedeni"}, {"REFAKATCI", "Refakatçi"}};
  for (const auto& [alan, ad] : zorunlu) {
    const TKorField fld = QueryF.FieldByName(QLatin1String(alan));
    // Blanks alone count as empty. The first missing field is reported and the check stops there.
    if (fld.IsNull() || fld.AsString().trimmed().isEmpty()) {
      Prompter().Error(QStringLiteral("\"%1\" boş bırakılamaz!").arg(QString::fromUtf8(ad)));
      return false;
    }
  }
  qint64 n = 0;
  // Only the convertibility matters here; the number itself is parsed again when the notice is
  // built.
  if (!RaporNo(QueryF.FieldByName(QStringLiteral("RAPOR_ID")).AsString(), n)) {
    Prompter().Error(QStringLiteral("\"Rapor Id\" tam sayı olmalıdır!"));
    return false;
  }
  return true;
}

bool TFormSevkF::ActionKaydetExecute()
{
  // A row that is not being edited has nothing to check and goes straight to the base class.
  if (QueryF.Active() && Duzenleniyor(QueryF)) {
    try {
      if (!Gecerli())
        return false;
    } catch (const EKorError& e) {
      Prompter().Error(KorUserMessage(e));
      return false;
    }
  }
  return TFormQueryF::ActionKaydetExecute();
}

// Makes sure a stored row with a key stands behind a MEDULA call, since the answer is written back
// by that key. An unedited row is not saved again, only tested for its key.
bool TFormSevkF::KaydetVeAc()
{
  if (!QueryF.Active())
    return false;
  if (Duzenleniyor(QueryF)) {
    // The form has to stay open for the call that follows, so closing is switched off for this one
    // save. The old setting is put back before the result is tested, so a refused save restores it
    // too.
    const bool kapat = CloseAfterSave;
    CloseAfterSave = false;
    const bool ok = ActionKaydetExecute();
    CloseAfterSave = kapat;
    if (!ok)
      return false;
  }
  return !QueryF.IsEmpty() && !QueryF.FieldByName(KeyFieldName).IsNull();
}

void TFormSevkF::YenidenAc()
{
  // The key is read before Cancel and the reload, which may change the current row.
  const int ref = QueryF.FieldByName(KeyFieldName).AsInteger();
  QueryF.Cancel();
  KayitDegistir(ref);
  Goster();
}

// Updates the table directly, matching Alanlar and Degerler by position. QueryF still holds the
// old values afterwards, so the caller has to follow with YenidenAc.
void TFormSevkF::Guncelle(const QStringList& Alanlar, const QVariantList& Degerler)
{
  const int ref = QueryF.FieldByName(KeyFieldName).AsInteger();
  m_dm->KayitGuncelle(m_dm->Sevk, KeyFieldName + QStringLiteral(" = ") + QString::number(ref), Alanlar, Degerler);
}

// Runs before each call, so credentials changed in CurrentParam take effect without reopening the
// form.
void TFormSevkF::Baglan()
{
  HTTPRIO1->UserName = QString::number(CurrentParam.M3_Tesis_Kodu);
  HTTPRIO1->Password = CurrentParam.M3_Password;
}

bool TFormSevkF::ActionMedGonderExecute()
{
  // Saving first means the notice is built from stored values and not from unsaved edits.
  if (!m_dm || !KaydetVeAc())
    return false;
  auto F = [this](const char* alan) { return QueryF.FieldByName(QLatin1String(alan)); };
  std::unique_ptr<sevkIslemleriWS::sevkCevapDVO> cevap;
  {
    // The inner block ends the cursor object's life before Sonuclandir runs and shows its
    // messages.
    TKorBeklemeImleci imlec;
    try {
      Baglan();
      auto svc = sevkIslemleriWS::GetSevkIslemleri(false, CurrentParam.M3_SevkIslemleriWS, HTTPRIO1.get());
      sevkIslemleriWS::sevkBildirimDVO giris;
      giris.setProtokolNo(F("PROTOKOL_NO").AsString());
      giris.setRefakatci(F("REFAKATCI").AsString());
      giris.setRefakakciGerekcesi(F("REFAKATCI_GEREKCE").AsString());
      auto doktor = std::make_unique<sevkIslemleriWS::sevkDoktorDVO>();
      doktor->setBransKodu(m_bransKodu);
      doktor->setDoktorTescilNo(m_sicilNo);
      doktor->setDoktorTipi(DoktorTipi(m_bransKodu));
      giris.addSevkEdenDoktor(std::move(doktor));
      giris.setSevkEdilenBrans(QString());
      giris.setSevkEdilenIl(F("IL").AsInteger());
      giris.setSevkTakipNo(F("TAKIP_NO").AsString());
      auto tani = std::make_unique<sevkIslemleriWS::sevkTaniDVO>();
      tani->setSevkTaniKodu(F("TANI_KODU1").AsString());
      giris.addSevkTani(std::move(tani));
      giris.setSevkVasitasi(F("VASITA").AsInteger());
      const int neden = F("SEVK_NEDENI").AsInteger();
      giris.setSevkNedeni(neden);
      // An explanation left on the row from an earlier choice is not sent: with reason 10 the text
      // goes out, with reason 5 an empty string does.
      giris.setSevkNedeniAciklama(neden == kDigerNeden ? F("NEDEN_ACIKLAMA").AsString() : QString());
      // The facility code in the notice is Medula_Tesis_Kodu, while the login and the security
      // header use M3_Tesis_Kodu. They are separate settings and must not be swapped.
      giris.setSaglikTesisKodu(CurrentParam.Medula_Tesis_Kodu);
      qint64 rapor = 0;
      // An empty report number leaves rapor at 0, the value the box's tool tip announces for an
      // ordinary vehicle.
      RaporNo(F("RAPOR_ID").AsString(), rapor);
      giris.setRaporId(rapor);
      // The treatment type is not among Gecerli's required fields; toInt turns an empty text into
      // 0.
      giris.setTedaviTipi(F("TEDAVI_TIPI").AsString().trimmed().toInt());
      giris.setSevkEdilenTesis(0);
      AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
      cevap = svc->sevkBildirim(giris);
      // A missing answer is raised as an error, so it takes the same path as a failed call and is
      // never dereferenced below.
      if (!cevap)
        throw EKorError(QStringLiteral("MEDULA'dan cevap alınamadı."));
    } catch (const EKorError& e) {
      // Shown here once; the text is kept on the row, cut to its column.
      Prompter().Error(QStringLiteral("HATA OLUŞTU: ") + KorUserMessage(e));
      // Has its own try so that a failure to store the text is shown too and the reload below
      // still runs.
      try {
        Guncelle({QStringLiteral("SONUC_MESAJ")}, {e.Message().left(kMesajUzunlugu)});
      } catch (const EKorError& e2) {
        Prompter().Error(KorUserMessage(e2));
      }
      YenidenAc();
      return false;
    }
  }
  // Getting here means an answer came, not that it was favourable; the result code is judged in
  // Sonuclandir.
  return Sonuclandir(TMedulaSevkAdimi::Bildirildi, cevap->sevkTakipNo(), cevap->esevkNo(), cevap->sonucKodu(), cevap->sonucMesaji());
}

bool TFormSevkF::ActionMedSilExecute()
{
  if (!m_dm || !KaydetVeAc())
    return false;
  std::unique_ptr<sevkIslemleriWS::sevkIptalCevapDVO> cevap;
  {
    TKorBeklemeImleci imlec;
    try {
      Baglan();
      auto svc = sevkIslemleriWS::GetSevkIslemleri(false, CurrentParam.M3_SevkIslemleriWS, HTTPRIO1.get());
      sevkIslemleriWS::sevkBildirimIptalDVO giris;
      // The cancel identifies the referral by the number stored from an accepted notice, together
      // with the facility code.
      giris.setSevkTakipNo(QueryF.FieldByName(QStringLiteral("SEVK_TAKIP_NO")).AsString());
      giris.setSaglikTesisKodu(CurrentParam.Medula_Tesis_Kodu);
      AddMedulaSecurityHeader(*svc, CurrentParam.M3_Tesis_Kodu, CurrentParam.M3_Password);
      cevap = svc->sevkBildirimIptal(giris);
      if (!cevap)
        throw EKorError(QStringLiteral("MEDULA'dan cevap alınamadı."));
    } catch (const EKorError& e) {
      // Unlike a failed notice, a failed cancel is only shown; the row keeps its earlier results.
      Prompter().Error(QStringLiteral("HATA OLUŞTU: ") + KorUserMessage(e));
      return false;
    }
  }
  // No follow-up number is passed on for a cancel, so the empty string goes to MedulaSevkYaz in
  // its place.
  return Sonuclandir(TMedulaSevkAdimi::IptalEdildi, QString(), cevap->esevkNo(), cevap->sonucKodu(), cevap->sonucMesaji());
}

// Shared end of the notice and the cancel. The order matters: judge the code, write the row,
// reload it, and only then report success, so the screen already shows the new results behind the
// message.
bool TFormSevkF::Sonuclandir(TMedulaSevkAdimi Adim, const QString& SevkTakipNo, qint64 EsevkNo, const QString& Kod,
                             const QString& Mesaj)
{
  // A refusal leaves the row's earlier results as they are.
  if (!Medula::SonucBasarili(Kod)) {
    Prompter().Error(Medula::SonucHataMesaji(Kod, Mesaj));
    return false;
  }
  try {
    // Code and message are cut to 10 and 200 characters, so a 350-character message keeps its
    // first 200. The follow-up number goes through KorSigmali with a limit of 20 instead of a
    // plain cut.
    MedulaSevkYaz(*m_dm, Adim, QueryF.FieldByName(KeyFieldName).AsInteger(),
                  KorSigmali(QStringLiteral("MEDULA'nın verdiği sevk takip numarası"), SevkTakipNo, 20), QString::number(EsevkNo),
                  Kod.left(10), Mesaj.left(kMesajUzunlugu));
  } catch (const EKorError& e) {
    // MEDULA has already accepted by this point; false here means that the result could not be
    // stored locally.
    Prompter().Error(KorUserMessage(e));
    return false;
  }
  YenidenAc();
  Prompter().Info(QStringLiteral("Sevk işlemi medulaya gönderildi!"));
  return true;
}
