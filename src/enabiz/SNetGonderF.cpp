/*
 * Builds an edit form over one row of QueryF, with its columns shown in line edits and combo boxes
 * spread over four group boxes. The constructor creates and binds the widgets and hands the locked
 * edits to m_kilitli; FormShow then closes groups and places the focus according to AnaForm.
 * Saving takes one of two paths: a single row first lets m_kilitli store its edits and then goes
 * on to the base class, while TopluIslem copies a few columns of the edited row to the lines in
 * KayitRefList. A caller has to set AnaForm, TopluIslem and KayitRefList beforehand, because
 * showing and saving read them.
 */
#include "SNetGonderF.h"

#include "DM.h"
#include "GonderimDurumu.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorKilitliAlanlar.h"
#include "KorFillers.h"
#include "KorPrompter.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "KorGirdi.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>

TIBROVA_REGISTER_SCREEN(TFormSNetGonderF)


namespace {

QFormLayout* YeniForm(QGroupBox* Kutu)
{
  auto* f = new QFormLayout(Kutu);
  // Set explicitly because the default policy depends on the platform style, and some styles keep
  // editors at their size hint instead of filling the row.
  f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  return f;
}

QGroupBox* YeniKutu(QWidget* Sahip, const QString& Baslik, const char* Ad)
{
  auto* g = new QGroupBox(Baslik, Sahip);
  g->setObjectName(QLatin1String(Ad));
  return g;
}

}  // namespace

TFormSNetGonderF::TFormSNetGonderF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormSNetGonderF"));
  setWindowTitle(QStringLiteral("Girişimsel İşlem ve Sağlık Net Bilgileri"));
  if (auto* dm = static_cast<TDM*>(Dm()))
    QueryEsitle(dm->Alinan_Hizmet);

  auto* izgara = new QGridLayout(GroupBox1);
  GroupSaglikNet = YeniKutu(GroupBox1, QStringLiteral(" Sağlık Net "), "GroupSaglikNet");
  GroupAnaBilgi = YeniKutu(GroupBox1, QStringLiteral(" Ana Bilgi"), "GroupAnaBilgi");
  GroupGirisimsel = YeniKutu(GroupBox1, QStringLiteral(" Girişimsel İşlem "), "GroupGirisimsel");
  GroupDetay = YeniKutu(GroupBox1, QStringLiteral(" Detay "), "GroupDetay");
  izgara->addWidget(GroupAnaBilgi, 0, 0);
  izgara->addWidget(GroupSaglikNet, 0, 1);
  izgara->addWidget(GroupGirisimsel, 1, 0);
  izgara->addWidget(GroupDetay, 1, 1);

  // With salt the edit gets no field link; the edits made that way are the ones given to m_kilitli
  // below. The object name is always "Edit" plus the column, and the locked list relies on that
  // prefix to get the column back.
  auto metin = [this](QGroupBox* g, const char* alan, bool salt = false) {
    auto* e = new QLineEdit(g);
    e->setObjectName(QStringLiteral("Edit") + QLatin1String(alan));
    if (!salt)
      QueryFSrc->Bind(e, QLatin1String(alan));
    return e;
  };
  // Fills the box before binding it: the unselected entry first, then the column's fixed list with
  // the text shown and the code as item data. The box is also recorded under its column in
  // m_kutular, which is what Kutu searches.
  auto kutu = [this](QGroupBox* g, const char* alan) {
    auto* c = new QComboBox(g);
    const QString a = QLatin1String(alan);
    c->setObjectName(QStringLiteral("Edit") + a);
    // The width follows the 18 characters set below, not the longest entry, so a long code text
    // cannot stretch the form.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(18);
    cxComboyaSecilmemisEkle(c);
    for (const TSabitSecenek& s : SNetSabitListeleri(a))
      c->addItem(s.Ack, s.Deger);
    QueryFSrc->Bind(c, a);
    m_kutular.append({a, c});
    return c;
  };
  // Puts two editors side by side with equal stretch. The layout has no parent yet; the addRow
  // call that receives it takes ownership.
  auto ikili = [](QWidget* a, QWidget* b) {
    auto* h = new QHBoxLayout;
    h->addWidget(a, 1);
    h->addWidget(b, 1);
    return h;
  };

  QFormLayout* f = YeniForm(GroupSaglikNet);
  EditMSVS_PAKET_DURUM = kutu(GroupSaglikNet, "MSVS_PAKET_DURUM");
  f->addRow(QStringLiteral("MSVS Paket Durum"), EditMSVS_PAKET_DURUM);
  f->addRow(QStringLiteral("MSVS Gönd.Durum"), kutu(GroupSaglikNet, "MSVS_DURUM"));
  f->addRow(QStringLiteral("SNet MSVS Kodu"), kutu(GroupSaglikNet, "MSVS_TIP"));
  EditMSVS_SONUC_ID = metin(GroupSaglikNet, "MSVS_SONUC_ID", true);
  f->addRow(QStringLiteral("SNet MSVS Kayıt ID"), EditMSVS_SONUC_ID);
  f->addRow(QStringLiteral("SNet MSVS Mesaj"), metin(GroupSaglikNet, "MSVS_SONUC_MESAJ"));

  f = YeniForm(GroupAnaBilgi);
  QLineEdit* ref = metin(GroupAnaBilgi, "REF");
  QLineEdit* kabul = metin(GroupAnaBilgi, "HSTKABUL_REF");
  f->addRow(QStringLiteral("Referans / Hst.Ref."), ikili(ref, kabul));
  EditHIZMET_KOD = metin(GroupAnaBilgi, "HIZMET_KOD");
  f->addRow(QStringLiteral("Hizmet Kodu"), EditHIZMET_KOD);
  QLineEdit* ack = metin(GroupAnaBilgi, "HIZMET_ACK");
  f->addRow(QStringLiteral("Hizmet Adı"), ack);
  // metin only makes line edits, so the date box is created and bound by hand under the same
  // naming pattern.
  auto* trh = KorTarihKutusuYeni(GroupAnaBilgi, QStringLiteral("EditTRH"));
  QueryFSrc->Bind(trh, QStringLiteral("TRH"));
  f->addRow(QStringLiteral("Tarih / Saat"), ikili(trh, metin(GroupAnaBilgi, "SAAT")));
  EditSNET_KLINIK_SIRA = metin(GroupAnaBilgi, "SNET_KLINIK_SIRA", true);
  EditSNET_PROTOKOL = metin(GroupAnaBilgi, "SNET_PROTOKOL", true);
  f->addRow(QStringLiteral("Klinik No/Protokol No"), ikili(EditSNET_KLINIK_SIRA, EditSNET_PROTOKOL));

  f = YeniForm(GroupGirisimsel);
  EditSNET_DURUM = kutu(GroupGirisimsel, "SNET_DURUM");
  EditSNET_KAYIT_NO = metin(GroupGirisimsel, "SNET_KAYIT_NO", true);
  f->addRow(QStringLiteral("Gir.İşlem Özet"), ikili(EditSNET_DURUM, EditSNET_KAYIT_NO));
  EditSNET_KAYIT_NO_GI = metin(GroupGirisimsel, "SNET_KAYIT_NO_GI", true);
  f->addRow(QStringLiteral("Gir.İşlem Detay"), ikili(kutu(GroupGirisimsel, "SNET_DURUM_GI"), EditSNET_KAYIT_NO_GI));
  f->addRow(QStringLiteral("Gir.İşl.Veri Seti Kodu"), kutu(GroupGirisimsel, "SNET_VS_KODU"));
  f->addRow(QStringLiteral("Gir.İşl.Muayene Türü"), kutu(GroupGirisimsel, "SNET_MUAYENE_TURU"));
  f->addRow(QStringLiteral("Gir.İşl.Sonuç Mesaj"), metin(GroupGirisimsel, "SNET_MESAJ"));

  f = YeniForm(GroupDetay);
  f->addRow(QStringLiteral("Evde Hizmet"), kutu(GroupDetay, "SNET_EVDE"));
  EditSNET_PUAN = metin(GroupDetay, "SNET_PUAN");
  f->addRow(QStringLiteral("İşlem Puanı"), EditSNET_PUAN);
  f->addRow(QStringLiteral("Mesai Türü"), kutu(GroupDetay, "SNET_MESAI"));
  f->addRow(QStringLiteral("İşlem Sınıfı"), kutu(GroupDetay, "SNET_SINIF"));
  // The surgery box is a child of GroupDetay, so FormShow closes it together with that group and
  // needs no case for it.
  auto* ameliyat = YeniKutu(GroupDetay, QStringLiteral("Ameliyat Bilgileri"), "GroupAmeliyat");
  QFormLayout* af = YeniForm(ameliyat);
  af->addRow(QStringLiteral("Amel.Kesi.Detay"), kutu(ameliyat, "SNET_KESI_DETAY"));
  af->addRow(QStringLiteral("Amel.Kesi.Oran"), kutu(ameliyat, "SNET_KESI_ORANI"));
  af->addRow(QStringLiteral("Amel.Referans"), metin(ameliyat, "SNET_AML_SEANS_REF"));
  af->addRow(QStringLiteral("Amel.Klinik Detay"), kutu(ameliyat, "SNET_AML_KLINIK_DET"));
  f->addRow(ameliyat);

  // The identifying fields are shown, not typed.
  for (QLineEdit* e : {ref, kabul, EditHIZMET_KOD, ack}) {
    // Disabled one by one, because Qt keeps an explicitly disabled child disabled when its parent
    // is enabled again; FormShow's setEnabled(true) on the group therefore does not open them.
    e->setEnabled(false);
  }
  // Gives the locked look by painting the text area in the window colour. It is also set on
  // EditHIZMET_KOD, since KilitDegistir later copies the palette from there when it closes a
  // field.
  QPalette kilitli = EditHIZMET_KOD->palette();
  kilitli.setColor(QPalette::Base, kilitli.color(QPalette::Window));
  EditHIZMET_KOD->setPalette(kilitli);
  QList<QPair<QLineEdit*, QString>> kilitliler;
  for (QLineEdit* e : {EditMSVS_SONUC_ID, EditSNET_PROTOKOL, EditSNET_KLINIK_SIRA, EditSNET_KAYIT_NO, EditSNET_KAYIT_NO_GI}) {
    e->setReadOnly(true);
    e->setPalette(kilitli);
    e->installEventFilter(this);
    // mid(4) removes the "Edit" prefix, so "EditSNET_PROTOKOL" is registered for the column
    // "SNET_PROTOKOL".
    kilitliler.append({e, e->objectName().mid(4)});
  }
  // The locked fields follow the row apart from the field links, which would make them
  // editable, since they decide an editor's read-only state from its field.
  m_kilitli = std::make_unique<TKorKilitliAlanlar>(QueryF, kilitliler, TKorKilitliAlanlar::TSecenekler{false, true});
  resize(900, 480);
}

// Defined here because the header only declares TKorKilitliAlanlar, and unique_ptr needs the
// complete type to delete it.
TFormSNetGonderF::~TFormSNetGonderF() = default;

QComboBox* TFormSNetGonderF::Kutu(const QString& Alan) const
{
  // Only boxes made by kutu are listed, compared without regard to case: "snet_durum" finds the
  // SNET_DURUM box, while a text column such as SNET_MESAJ gives nullptr.
  for (const auto& [a, c] : m_kutular)
    if (a.compare(Alan, Qt::CaseInsensitive) == 0)
      return c;
  return nullptr;
}

void TFormSNetGonderF::FormShow()
{
  TFormQueryF::FormShow();
  m_kilitli->Goster();
  // One form instance can be shown again with another AnaForm, so the groups a former mode closed
  // are opened before the switch closes its own.
  for (QGroupBox* g : {GroupSaglikNet, GroupAnaBilgi, GroupGirisimsel, GroupDetay})
    g->setEnabled(true);
  // Mode 1 leaves only GroupGirisimsel open, mode 2 also GroupDetay, and mode 3 only
  // GroupSaglikNet. The focus goes to a box in a group that stays open, as a disabled widget
  // cannot take typing.
  switch (AnaForm) {
  case 1:
    GroupSaglikNet->setEnabled(false);
    GroupAnaBilgi->setEnabled(false);
    GroupDetay->setEnabled(false);
    EditSNET_DURUM->setFocus();
    break;
  case 2:
    GroupSaglikNet->setEnabled(false);
    GroupAnaBilgi->setEnabled(false);
    EditSNET_DURUM->setFocus();
    break;
  case 3:
    GroupAnaBilgi->setEnabled(false);
    GroupGirisimsel->setEnabled(false);
    GroupDetay->setEnabled(false);
    EditMSVS_PAKET_DURUM->setFocus();
    break;
  default:
    break;
  }
}

void TFormSNetGonderF::KilitDegistir(QLineEdit* Edit)
{
  if (!Edit || !m_kilitli->Var(Edit))
    return;
  // ac is the new state: true when the field is closed now and is about to open. Only the
  // read-only flag and the colours change; the text stays as it is.
  const bool ac = Edit->isReadOnly();
  Edit->setReadOnly(!ac);
  Edit->setPalette((ac ? EditSNET_PUAN : EditHIZMET_KOD)->palette());
}

bool TFormSNetGonderF::eventFilter(QObject* o, QEvent* e)
{
  // The filter is installed before m_kilitli exists, hence the null test. Returning true consumes
  // the double click, so the edit does not also select a word; a double click without Shift goes
  // on as usual.
  if (e->type() == QEvent::MouseButtonDblClick && (static_cast<QMouseEvent*>(e)->modifiers() & Qt::ShiftModifier) &&
      m_kilitli && m_kilitli->Var(o)) {
    KilitDegistir(static_cast<QLineEdit*>(o));
    return true;
  }
  return TFormQueryF::eventFilter(o, e);
}

bool TFormSNetGonderF::ActionKaydetExecute()
{
  if (YenidenBasildi())
    return false;
  if (TopluIslem)
    return TopluKaydet();
  // The locked edits have no field link, so Al() has to run before the base class saves. It is
  // left out while the query only browses, and a refusal keeps the form open.
  if (QueryF.Active() && QueryF.State() != TDataSetState::dsBrowse) {
    try {
      m_kilitli->Al();
    } catch (const EKorError& e) {
      Prompter().Error(KorUserMessage(e));
      return false;
    }
  }
  return TFormQueryF::ActionKaydetExecute();
}

// Writes the boxes' values into every listed line, each line on its own: a refused line ends
// the run with its error, and the lines written before it keep their new values. The modes
// that write nothing still report the lines they were given.
bool TFormSNetGonderF::TopluKaydet()
{
  if (!Prompter().Confirm(QString::number(KayitRefList.size()) + QStringLiteral(" adet kayıt düzeltilecektir. Emin misiniz?")))
    return false;
  // SNET_DURUM must stay first, because the write below takes value 0 as the state and passes the
  // others with mid(1). In modes other than 1 and 2 the list stays empty.
  QStringList alanlar;
  if (AnaForm == 1)
    alanlar = {QStringLiteral("SNET_DURUM"), QStringLiteral("SNET_VS_KODU"), QStringLiteral("SNET_MUAYENE_TURU")};
  else if (AnaForm == 2)
    alanlar = {QStringLiteral("SNET_DURUM"), QStringLiteral("SNET_SINIF"), QStringLiteral("TRH")};
  if (!alanlar.isEmpty()) {
    QVariantList degerler;
    try {
      // The values are collected once before the loop, so each line receives the same ones and a
      // refusal at this point leaves no line written.
      QueryFSrc->StoreEdits();
      for (const QString& a : alanlar)
        degerler << QueryF.FieldByName(a).Value();
    } catch (const EKorError& e) {
      Prompter().Error(KorUserMessage(e));
      return false;
    }
    TDM* dm = static_cast<TDM*>(Dm());
    // Each line is written on its own: a stop (Kaydet again, Esc, a close) keeps those written
    // and says how far it got; the screen stays open.
    bool durdur = false;
    TTopluIslem toplu(
        this, [&durdur] { durdur = true; }, ActionKaydet);
    int yazilan = 0;
    for (int ref : KayitRefList) {
      toplu.Ilerleme(yazilan, int(KayitRefList.size()));
      // A stop press arrives while events are handled here, and durdur is tested right after, so a
      // stop falls between two lines and not inside a write.
      OlaylariIsle();
      if (durdur)
        return false;
      TKorTransaction islem(*dm);
      try {
        // SNET_DURUM first in both modes: the state as typed, the rest beside it.
        GonderimDurumuYaz(*dm, TGonderimAdimi::SnetDuzeltildi, dm->Alinan_Hizmet, QStringLiteral("REF = ?"), {ref},
                          alanlar.mid(1), degerler.mid(1), degerler.value(0));
        islem.Commit();
        ++yazilan;
      } catch (const EKorError& e) {
        islem.Rollback();  // the refusal is the error to show
        Prompter().Error(KorUserMessage(e));
        return false;
      }
    }
  }
  const qsizetype duzeltilen = KayitRefList.size();
  Prompter().Info(QString::number(duzeltilen) + QStringLiteral(" adet kayıt düzeltildi."));
  // The edited row only supplied the values to copy, so its own pending edit is dropped before the
  // dialog closes.
  if (QueryF.Active() && QueryF.State() != TDataSetState::dsBrowse)
    QueryF.Cancel();
  accept();
  return true;
}
