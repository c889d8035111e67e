/*
 * Lists service lines dated within a range, completes what they lack, and reports them with their
 * admission's details to a web service. A search fills QueryG; moving to a row loads that
 * admission's lines into QAlinanHizmet and its primary diagnoses into QTanilar, and the check and
 * the sending read all three. The check stops at the first row with a gap and gives a protocol
 * number to rows without one; the sending writes the registration number or the error text back to
 * the lines. IslemYapiliyor marks a running batch and stops it when cleared, while IlkYukleme
 * keeps the details still during a search. The list is not read again while a batch walks it, only
 * once the run has ended.
 */
#include "GirIslemDetG.h"
#include "KorGridHeader.h"

#include "KorGirdi.h"
#include "AnaMenu.h"
#include "CurrentParam.h"
#include "GonderimDurumu.h"
#include "DM.h"
#include "GirisimselListe.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "OnlineProtokolIslem.h"
#include "QueryF.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "SnetListe.h"
#include "SnetGuvenlik.h"
#include "SoapClient.h"
#include "SoapLog.h"
#include "SoapXml.h"
#include "WSGirisimselIslem.h"
#include "WSSE_SNET.h"
#include "onlineProtokolWS.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTime>
#include <QToolBar>

TIBROVA_REGISTER_SCREEN(TFormGirIslemDetG)

namespace {

// The log name under which LogYaz stores each text through the data module.
const QString kLog = QStringLiteral("SNET_LOG");
const QString kSNetGonderF = QStringLiteral("TFormSNetGonderF");
// Values handed to the line edit screen by name: each entry names this form, the form that
// receives the value and the property. SNetGonderFAc sets them before the dialog runs, so the
// other form's class is not needed here.
const TSeamProperty<int> kSNetAnaForm{"TFormGirIslemDetG", "TFormSNetGonderF", "AnaForm"};
const TSeamProperty<bool> kSNetTopluIslem{"TFormGirIslemDetG", "TFormSNetGonderF", "TopluIslem"};
const TSeamProperty<QList<int>> kSNetKayitRefList{"TFormGirIslemDetG", "TFormSNetGonderF", "KayitRefList"};
// Used in two places: SatirKontrol returns it as an error, which ends the check, while SatirGonder
// only logs it and lets the batch go on.
const QString kIslemYok = QStringLiteral("Bu hastaya ait hiç işlem yok!");

// One row per service line; the search keeps the admissions' main examination lines. The
// line's department and staff member with the staff member's clinic order number and the
// line's own order number make the local protocol number.
const QString kListeSql = QStringLiteral(
    "select A.REF, A.HSTKABUL_REF, A.MSVS_DURUM, A.MSVS_PAKET_DURUM, A.SNET_MESAJ, A.TRH, A.SAAT, A.HIZMET_REF,\n"
    "  A.HIZMET_KOD, A.HIZMET_ACK,\n"
    "  COALESCE(A.SNET_MUAYENE_TURU, K.SNET_MUAYENE_TURU) as SNET_MUAYENE_TURU,\n"
    "  COALESCE(A.SNET_VS_KODU, K.SNET_VS_KODU) as SNET_VS_KODU,\n"
    "  COALESCE(A.SNET_PROTOKOL, K.SNET_PROTOKOL) as SNET_PROTOKOL,\n"
    "  COALESCE(A.SNET_BAGLI_PROTOKOL, K.SNET_BAGLI_PROTOKOL) as SNET_BAGLI_PROTOKOL,\n"
    "  COALESCE(A.SNET_DURUM, K.SNET_DURUM) as SNET_DURUM,\n"
    "  COALESCE(A.SNET_KAYIT_NO, K.SNET_KAYIT_NO) as SNET_KAYIT_NO,\n"
    "  COALESCE(A.SNET_DURUM_GI, K.SNET_DURUM_GI) as SNET_DURUM_GI,\n"
    "  COALESCE(A.SNET_KAYIT_NO_GI, K.SNET_KAYIT_NO_GI) as SNET_KAYIT_NO_GI,\n"
    "  COALESCE(A.SNET_KLINIK_SIRA, K.DEFTER_KAYIT_NO) as SNET_KLINIK_SIRA,\n"
    "  K.SOS_GUV_REF, K.MEDULA_CALISMA_DURUMU, K.TRH as HSTKABUL_TRH, K.KAPATMA_TRH, K.MEDULA_TEDAVI_TURU,\n"
    "  KM.TIP as KIMLIK_TIP, KM.UYRUK, KM.TCKIMLIK as HASTA_TCKIMLIK, KM.ADI, KM.SOYADI,\n"
    "  KM.ADI || ' ' || KM.SOYADI as KIMLIK_ADSOY, KM.CINSIYET, KM.DOGTRH, KM.CEPTEL, KM.EVTEL, KM.ISTEL,\n"
    "  KM.EVADR1, KM.EVADR2,\n"
    "  SG.ACK, SG.MEDULA_KOD, SG.SNET_KOD as SGUVENCE_SNET_KOD,\n"
    "  B.ACK as BOLUM_ADI, B.MEDULA_BRANS_KODU, B.SNET_KOD as KLINIK_SNET_KOD, B.SNET_KOD as BOLUM_SNET_KOD,\n"
    "  trim(concat_ws(' ', P.ADISOYADI, P.SOYADI)) as DOKTOR_ADSOY, P.TC_KIMLIK as DOKTOR_TCKIMLIK, P.SICILNO as PERSONEL_TESCIL,\n"
    "  A.BOLUM_REF as SATIR_BOLUM_REF, A.PERSONEL_REF as SATIR_PERSONEL_REF, SB.SNET_KOD as SATIR_BOLUM_SNET_KOD,\n"
    "  SP.SNET_KLINIK_SIRA as SATIR_DOKTOR_KLINIK_SIRA, A.SNET_KLINIK_SIRA as SATIR_KLINIK_SIRA\n"
    "from TBL_ALINAN_HIZMET A\n"
    "  left outer join TBL_HSTKABUL K on K.REF = A.HSTKABUL_REF\n"
    "  left outer join TBL_HIZMET H on H.REF = A.HIZMET_REF\n"
    "  left outer join TBL_KIMLIK KM on KM.REF = K.KIMLIK_REF\n"
    "  left outer join TBL_SOSYAL_GUVENCE SG on SG.REF = K.SOS_GUV_REF\n"
    "  left outer join TBL_BOLUM B on B.REF = K.BOLUM_REF\n"
    "  left outer join TBL_PERSONEL P on P.REF = K.DOKTOR_REF\n"
    "  left outer join TBL_BOLUM SB on SB.REF = A.BOLUM_REF\n"
    "  left outer join TBL_PERSONEL SP on SP.REF = A.PERSONEL_REF\n"
    "where COALESCE(A.MSVS_PAKET_DURUM, H.MSVS_DURUM) = 1\n"
    "  and A.TRH >= :TARIH1 and A.TRH < :TARIH2");

// The lines of an admission whose definition is sent (SNET_DURUM 1 or none) in a date range.
const QString kDetaySql = QStringLiteral(
    "select A.REF, A.TRH, A.SAAT, A.HIZMET_REF, A.HIZMET_KOD, A.HIZMET_ACK, A.MIKTAR,\n"
    "  COALESCE(A.SNET_DURUM, 0) as SNET_DURUM, A.SNET_KAYIT_NO, A.PERSONEL_REF,\n"
    "  COALESCE(A.SNET_MESAI, 1) as SNET_MESAI, A.SNET_AML_SEANS_REF, A.SNET_AML_KLINIK_DET, A.SNET_KESI_DETAY,\n"
    "  A.SNET_KESI_ORANI, COALESCE(A.SNET_PUAN, H.SNET_PUAN) as SNET_PUAN,\n"
    "  COALESCE(A.SNET_SINIF, H.SNET_SINIF) as SNET_SINIF, COALESCE(A.SNET_EVDE, H.SNET_EVDE, 1) as SNET_EVDE,\n"
    "  P.ADISOYADI as DOKTOR_ADI, P.TC_KIMLIK as DOKTOR_TC_KIMLIK, P.SNET_KLINIK_SIRA as DOKTOR_KLINIK_SIRA\n"
    "from TBL_ALINAN_HIZMET A\n"
    "  left outer join TBL_HIZMET H on H.REF = A.HIZMET_REF\n"
    "  left outer join TBL_PERSONEL P on P.REF = A.PERSONEL_REF\n"
    "where A.HSTKABUL_REF = :HSTKABUL_REF and COALESCE(H.SNET_DURUM, 1) = 1\n"
    "  and A.TRH >= :TRH1 and A.TRH < :TRH2\n"
    "order by A.TRH, A.REF");

// Only the admission's primary diagnoses, oldest REF first. SatirGonder takes the first row's KOD
// as the main diagnosis, so the order decides which one is sent when several are marked as
// primary.
const QString kTaniSql = QStringLiteral(
    "select I.GRUP_KODU, I.KOD, I.ACK, I.GRUP, I.FTR_GRUP from TBL_TANILAR T\n"
    "  left outer join TBL_ICD_KODLARI I on I.REF = T.ICD_REF\n"
    "where T.HSTKABUL_REF = :HSTKABUL_REF and T.BIRINCIL = 1 order by T.REF");

// The session services whose lines are marked as examinations by the repair tool.
const QString kSeansKodlari = QStringLiteral("{P704230,800.440,800.400,800.410}");

// Field and caption pairs of the list. The constructor uses them twice, for the model's captions
// and for the column design, so a column is added here once; its field must also be selected in
// kListeSql.
const SnetListe::TSutunlar& ListeSutunlari()
{
  static const SnetListe::TSutunlar k = {
      {"TRH", "İşl Trh."}, {"SNET_PROTOKOL", "SNet Protokol"}, {"KIMLIK_ADSOY", "Hasta Adı"}, {"BOLUM_ADI", "Bölüm"}, {"DOKTOR_ADSOY", "Doktor"}, {"SNET_DURUM_GI", "G.İ.Durum"}, {"SNET_KAYIT_NO_GI", "G.İ.Kayıt No"}, {"SNET_MESAJ", "Gönderim Mesajı"}};
  return k;
}

// The same kind of table for the details grid; its fields come from kDetaySql. The four coded
// fields among them get a delegate from Kodlar that shows a name in place of the number.
const SnetListe::TSutunlar& DetaySutunlari()
{
  static const SnetListe::TSutunlar k = {
      {"REF", "Referans"}, {"TRH", "Tarih"}, {"SAAT", "Saat"}, {"HIZMET_KOD", "Hiz.Kodu"}, {"HIZMET_ACK", "Hizmet Açıklaması"}, {"MIKTAR", "Miktar"}, {"DOKTOR_ADI", "Doktor Adı"}, {"SNET_SINIF", "Sınıf"}, {"SNET_PUAN", "Puan"}, {"DOKTOR_TC_KIMLIK", "Doktor TC Kimlik"}, {"DOKTOR_KLINIK_SIRA", "Doktor Klinik Sıra"}, {"SNET_DURUM", "Durum"}, {"SNET_MESAI", "Mesai"}, {"SNET_EVDE", "Evde Hiz."}, {"SNET_AML_SEANS_REF", "Seans Ref."}, {"SNET_AML_KLINIK_DET", "Klinik Detay"}, {"SNET_KESI_DETAY", "Kesi Detay"}, {"SNET_KESI_ORANI", "Kesi Oranı"}};
  return k;
}

// Runs the work in one nested transaction: all of it or nothing.
template <class F>
auto Butun(TDM& dm, F f)
{
  // An exception from f leaves this function before Commit is reached, so callers need no rollback
  // of their own; they only catch the error outside.
  TKorTransaction islem(dm);
  // A void result cannot be kept in a variable, hence the two branches. The other one holds the
  // result until Commit has succeeded, so a caller such as SeansDuzeltExecute gets a row count
  // only for work that is stored.
  if constexpr (std::is_void_v<decltype(f())>) {
    f();
    islem.Commit();
  } else {
    auto r = f();
    islem.Commit();
    return r;
  }
}

OnlineProtokol::TAyarlar ProtokolAyarlari()
{
  // The values go in by position, so their order must follow the fields of TAyarlar. They are read
  // from CurrentParam on each call, and changed settings therefore apply to the next request.
  return {CurrentParam.SNet_OP_Service_Url, CurrentParam.SNet_Kullanici, CurrentParam.SNet_Sifre,
          CurrentParam.SNet_FirmaGuvenlikKodu, CurrentParam.SNet_Kurum_Kodu};
}

QString Tirnakli(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

}  // namespace

// Builds the whole screen once: queries, actions, filter panel, menus, details grid, log and web
// service client. The order matters in places: actions exist before the buttons and menus that use
// them, and the details grid has its model before its selection is connected. No rows are read
// here.
TFormGirIslemDetG::TFormGirIslemDetG(QWidget* parent) : TFormQueryG(parent, nullptr)
{
  setObjectName(QStringLiteral("FormGirIslemDetG"));
  setWindowTitle(QStringLiteral("Girişimsel İşlem Ayrıntısı Gönderme"));
  TableName = QStringLiteral("TBL_ALINAN_HIZMET");
  // The connections are set only when there is a data module; the widgets are built in either
  // case, and LogYaz makes the same check.
  if (Dm()) {
    Dm()->QueryEsitle(Dm()->Alinan_Hizmet, QueryG);
    QAlinanHizmet.Connection = &Dm()->AppConnection;
    QTanilar.Connection = &Dm()->AppConnection;
  }
  QueryG.SQL = kListeSql;
  QAlinanHizmet.SQL = kDetaySql;
  QAlinanHizmet.ReadOnly = true;
  QTanilar.SQL = kTaniSql;
  QTanilar.ReadOnly = true;
  // The list SQL needs TARIH1 and TARIH2, and ActionBulExecute is what fills them from the date
  // boxes, so the list waits for a search.
  AutoOpenOnShow = false;
  for (QAction* a : {ActionKayitEkle, ActionKayitSil, ActionKayitSec}) {
    a->setEnabled(false);
    a->setVisible(false);
  }

  // The filter panel.
  auto* fl = qobject_cast<QBoxLayout*>(PanelFilter->layout());
  // The panel's own box layout is reused when it has one. Otherwise the new row layout installs
  // itself on the panel through its parent argument.
  if (!fl)
    fl = new QHBoxLayout(PanelFilter);
  EditIlkTarih = SnetListe::TarihKutusu(PanelFilter, fl, QStringLiteral("İlk Tabrcu.Trh."), "EditIlkTarih");
  EditSonTarih = SnetListe::TarihKutusu(PanelFilter, fl, QStringLiteral("Son Tbrcu.Trh."), "EditSonTarih");
  // Makes an action and ties its trigger to one handler, so that a button, a menu entry and a
  // shortcut of the same action all take the same path.
  auto eylem = [this](const char* name, const QString& caption, std::function<void()> f) {
    QAction* a = MakeAction(this, name, caption, caption);
    connect(a, &QAction::triggered, this, std::move(f));
    return a;
  };
  // The click triggers the action instead of calling the handler, so a disabled action also makes
  // its button do nothing. The button does not turn grey by itself, though, which is why Dugmeler
  // sets the state of both.
  auto dugme = [this, fl](QAction* a, const char* name) {
    auto* b = new QPushButton(a->text(), PanelFilter);
    b->setObjectName(QLatin1String(name));
    connect(b, &QPushButton::clicked, a, &QAction::trigger);
    fl->addWidget(b);
    return b;
  };
  ActionBul = eylem("ActionBul", QStringLiteral("Bul"), [this] { ActionBulExecute(); });
  ActionKontrol = eylem("ActionKontrol", QStringLiteral("Kontrol"), [this] { KontrolExecute(); });
  ActionGonder = eylem("ActionGonder", QStringLiteral("Gönder"), [this] { GonderExecute(false); });
  ActionSil = eylem("ActionSil", QStringLiteral("Sil"), [this] { ActionSilExecute(); });
  ActionOPListesi = eylem("ActionOPListesi", QStringLiteral("OP Listesi"), [this] { OPListesiExecute(); });
  ButtonBul = dugme(ActionBul, "ButtonBul");
  ButtonKontrol = dugme(ActionKontrol, "ButtonKontrol");
  ButtonGonder = dugme(ActionGonder, "ButtonGonder");
  ButtonSil = dugme(ActionSil, "ButtonSil");
  ButtonOPListesi = dugme(ActionOPListesi, "ButtonOPListesi");
  CheckOnline = new QCheckBox(QStringLiteral("On-line prtokol"), PanelFilter);
  CheckOnline->setObjectName(QStringLiteral("CheckOnline"));
  CheckOnline->setToolTip(QStringLiteral("Protokolleri sağlık bakanlığından on-line al"));
  // Ticked, Kontrol takes missing protocol numbers from the online service; unticked, it builds
  // them with YerelProtokolUret.
  CheckOnline->setChecked(true);
  fl->addWidget(CheckOnline);
  auto* kl = new QLabel(QStringLiteral("Kayıt No"), PanelFilter);
  // The registration number that ActionSilExecute deletes. The user types it, and
  // GirisimseldenSilExecute also puts the current row's number here.
  EditKayitNo = new QLineEdit(PanelFilter);
  EditKayitNo->setObjectName(QStringLiteral("EditKayitNo"));
  kl->setBuddy(EditKayitNo);
  fl->addWidget(kl);
  fl->addWidget(EditKayitNo);
  fl->addStretch(1);
  PanelFilter->show();
  // The filter panel's menu: the repair tools and the list's SQL.
  ActionMsvsKodlari = eylem("ActionMsvsKodlari", QStringLiteral("MSVS Hizmet Kodları Kontrol"), [this] { MsvsKodlariExecute(); });
  ActionSeansDuzelt = eylem("ActionSeansDuzelt", QStringLiteral("Seans Kodlu Hizmetleri Düzelt"), [this] { SeansDuzeltExecute(); });
  // With this policy Qt shows the widget's own actions as its context menu, so the actions added
  // on the next line are the menu.
  PanelFilter->setContextMenuPolicy(Qt::ActionsContextMenu);
  PanelFilter->addActions({ActionMsvsKodlari, ActionSeansDuzelt, ActionSQLGoster});

  // The tool bar and the row menu.
  ActionGonderTek = eylem("ActionGonderTek", QStringLiteral("Gönder (Tek Kayıt)"), [this] { GonderExecute(true); });
  ActionGirisimseldenSil = eylem("ActionGirisimseldenSil", QStringLiteral("Girişimsel İşlemden Sil"), [this] { GirisimseldenSilExecute(); });
  ActionTopluSil = eylem("ActionTopluSil", QStringLiteral("Tüm Detay Gönderimlerini İptal Et"), [this] { TopluSilExecute(); });
  // The action gets no button or menu entry here, so this key combination is how it is reached. A
  // shortcut works only for an action that sits on a widget, hence the addAction on the form, and
  // the context limits it to the form and its children.
  ActionTopluSil->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_D));
  ActionTopluSil->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(ActionTopluSil);
  ActionOnlineProtokolAl = eylem("ActionOnlineProtokolAl", QStringLiteral("Online Protokol Al"), [this] { OnlineProtokolAlExecute(); });
  ActionOnlineProtokolSil = eylem("ActionOnlineProtokolSil", QStringLiteral("Online Protokol Sil"), [this] { OnlineProtokolSilExecute(); });
  ActionTumunuDuzelt = eylem("ActionTumunuDuzelt", QStringLiteral("Tümünü Düzelt"), [this] { TumunuDuzeltExecute(); });
  ActionProtokol = eylem("ActionProtokol", QStringLiteral("Protokol"), [this] { ProtokolExecute(); });
  ActionYardim = eylem("ActionYardim", QStringLiteral("Yardım"), [this] { YardimExecute(); });
  ActionSatirAyrintisi = eylem("ActionSatirAyrintisi", QStringLiteral("Satır Ayrıntısı"), [this] { SatirAyrintisiExecute(); });
  ActionHizmetDuzelt = eylem("ActionHizmetDuzelt", QStringLiteral("Hizmet Bilgisi Düzelt"), [this] { HizmetDuzeltExecute(); });
  // The line edit screen is another helper's: open by name, off while it is not there.
  const bool snetF = TScreenRegistry::Has(kSNetGonderF);
  ActionTumunuDuzelt->setEnabled(snetF);
  ActionSatirAyrintisi->setEnabled(snetF);
  if (!snetF) {
    ActionTumunuDuzelt->setToolTip(QStringLiteral("Bu ekran henüz hazır değil"));
    ActionSatirAyrintisi->setToolTip(QStringLiteral("Bu ekran henüz hazır değil"));
  }
  ActionProtokol->setEnabled(TScreenRegistry::Has(QStringLiteral("TFormHastaM3F")));
  ActionHizmetDuzelt->setEnabled(TScreenRegistry::Has(QStringLiteral("TFormHizmetF")));
  ActionYardim->setEnabled(!CurrentParam.SNet_YardimDokumani.isEmpty());
  // The bar shows "Tümünü Düzelt" off; the row menu's works.
  QAction* barDuzelt = MakeAction(this, "ActionTumunuDuzeltBar", ActionTumunuDuzelt->text(), ActionTumunuDuzelt->text());
  // A separate action with the same caption is needed because a QAction has one enabled state
  // wherever it is shown; switching off the shared one would switch off the row menu's entry as
  // well.
  barDuzelt->setEnabled(false);
  ToolBar1->addSeparator();
  for (QAction* a : {ActionProtokol, barDuzelt, ActionYardim})
    ToolBar1->addAction(a);
  // The entries already in the menu are read first and the new ones go in front of them. For an
  // empty menu value(0) is null, and Qt then appends the actions at the end.
  const QList<QAction*> once = PopupMenu1->actions();
  PopupMenu1->insertActions(once.value(0), {ActionProtokol, ActionGonderTek, ActionGirisimseldenSil, ActionOnlineProtokolAl,
                                            ActionOnlineProtokolSil, ActionTumunuDuzelt});

  // The details and the log under the list.
  GridDetay = new QTableView(this);
  GridDetay->setObjectName(QStringLiteral("GridDetay"));
  GridDetay->setEditTriggers(QAbstractItemView::NoEditTriggers);
  GridDetay->setSelectionBehavior(QAbstractItemView::SelectRows);
  GridDetay->setWordWrap(false);
  GridDetay->verticalHeader()->hide();
  QAlinanHizmetSrc = new TKorDataModel(&QAlinanHizmet, this);
  for (const auto& [alan, baslik] : DetaySutunlari())
    QAlinanHizmetSrc->SetCaption(QLatin1String(alan), QString::fromUtf8(baslik));
  GridDetay->setModel(QAlinanHizmetSrc);
  // The list's and the details' columns as designed, once: their headers keep them as the user
  // sets them over every reading.
  KorSutunTasarimi(GridDetay, [this] {
    SnetListe::SutunlariGoster(GridDetay, DetaySutunlari(), Kodlar({"SNET_SINIF", "SNET_MESAI", "SNET_DURUM", "SNET_EVDE"}));
  });
  KorSutunTasarimi(DBGrid, [this] { SnetListe::SutunlariGoster(DBGrid, ListeSutunlari(), Kodlar({"SNET_DURUM_GI"})); });
  GridDetay->setContextMenuPolicy(Qt::ActionsContextMenu);
  GridDetay->addActions({ActionSatirAyrintisi, ActionHizmetDuzelt});
  // Goes through trigger(), so a double click does nothing while the action is disabled, as it is
  // when the line edit screen is not registered.
  connect(GridDetay, &QTableView::doubleClicked, this, [this] { ActionSatirAyrintisi->trigger(); });
  // Moves the dataset's cursor along with the grid's current row, so that SatirAyrintisiExecute
  // and HizmetDuzeltExecute read the line the user stands on. setModel creates the selection
  // model, so this connection has to come after it and would be lost if another model were set.
  connect(GridDetay->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& c) {
    if (c.isValid() && QAlinanHizmet.Active())
      QAlinanHizmet.SetRecNo(c.row());
  });
  MemoLog = SnetListe::LogKutusu(this);
  SnetListe::AltaBol(DBGrid, {GridDetay, MemoLog}, {3, 2, 1});
  // Row counts under the list and under the details.
  SnetListe::SatirSayaci(DBGrid, QStringLiteral("Kayıt"), "LabelKayitSayisi");
  SnetListe::SatirSayaci(GridDetay, QStringLiteral("İşlem"), "LabelIslemSayisi");

  for (const auto& [alan, baslik] : ListeSutunlari())
    QueryGSrc->SetCaption(QLatin1String(alan), QString::fromUtf8(baslik));
  // Lets the user mark several rows, which TumunuDuzeltExecute hands to the line edit screen
  // together.
  DBGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  DBGrid->setWordWrap(false);
  // The details follow the current row, except while a search reads the list.
  QueryG.AfterScroll = [this](TKorDataSet&) {
    if (!IlkYukleme)
      DetaylariYukle();
  };

  // The form owns this one client and Port() lends it to each port it makes, so their traffic
  // passes the two hooks below. It has to outlive those ports.
  m_client = std::make_unique<Soap::TSoapClient>();
  // The request and the answer go to the memo and the log, the password masked.
  const Soap::TSoapLogStyle stil = Soap::TSoapLogStyle::OnlineProtocol();
  m_client->OnBeforeExecute = [this, stil](const QString&, QByteArray& r) { LogYaz(Soap::FormatRequestLog(r, stil)); };
  m_client->OnAfterExecute = [this, stil](const QString&, QByteArray& a) { LogYaz(Soap::FormatAnswerLog(a, stil)); };
  // No search has run yet, so Kontrol and Gönder start switched off.
  Dugmeler(true);
}

TFormGirIslemDetG::~TFormGirIslemDetG()
{
  // The callback captures this form. Clearing it first keeps a late scroll of QueryG during
  // teardown from reaching members that are already gone.
  QueryG.AfterScroll = nullptr;
}

int TFormGirIslemDetG::Ref() const
{
  return CurrentRef();
}

// Bos means that the list holds no rows. Bul and Sil stay on regardless, since Sil works from a
// typed number and needs no list. Kontrol and Gönder are switched both as actions and as buttons,
// because neither follows the other. A successful search calls this, which also gives back the
// buttons that GonderExecute turned off.
void TFormGirIslemDetG::Dugmeler(bool Bos)
{
  ButtonBul->setEnabled(true);
  ButtonSil->setEnabled(true);
  ActionKontrol->setEnabled(!Bos);
  ActionGonder->setEnabled(!Bos);
  ButtonKontrol->setEnabled(!Bos);
  ButtonGonder->setEnabled(!Bos);
}

void TFormGirIslemDetG::LogYaz(const QString& Text)
{
  // Only the memo's line carries the clock time; the stored log receives the bare text.
  MemoLog->appendPlainText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(' ') + Text);
  if (Dm())
    Dm()->LogEkle(kLog, Text);
  if (KorumaAltinda())
    EkraniBoya();
}

// Asked first by the commands that start or disturb a run; on true the caller returns without
// doing anything. It is needed because a batch lets events run between rows, so a second command
// can arrive while the first is still at work.
bool TFormGirIslemDetG::Durdur() { return SnetListe::Durdur(this, IslemYapiliyor); }

// Gives each named field the delegate that shows its code as a name. The delegates are kept in
// m_kodlar, so a field asked for again, as when a column design is applied once more, gets the one
// already made.
QHash<QString, QStyledItemDelegate*> TFormGirIslemDetG::Kodlar(std::initializer_list<const char*> Alanlar)
{
  QHash<QString, QStyledItemDelegate*> r;
  for (const char* alan : Alanlar) {
    const QString a = QLatin1String(alan);
    // A reference into the cache: operator[] inserts a null pointer for a new field, and the
    // assignment below fills that same entry. With a plain copy the cache would stay empty and
    // each call would make a new delegate.
    QStyledItemDelegate*& d = m_kodlar[a];
    if (!d)
      d = new SnetListe::TAdGosterici(this, SnetListe::KodAdi(a));
    r.insert(a, d);
  }
  return r;
}

// Loads the lines and diagnoses that belong to the current list row. It runs on each move in the
// list and must have run before SatirKontrol or SatirGonder, which read the two datasets without
// checking whose they are. The date window depends on the kind of admission: one day for a
// session, the whole stay otherwise.
void TFormGirIslemDetG::DetaylariYukle()
{
  QAlinanHizmet.Close();
  QTanilar.Close();
  // With no current row both datasets stay closed, which is why their readers test Active() first.
  if (!QueryG.Active() || QueryG.IsEmpty() || QueryG.Eof())
    return;
  const int kabul = QueryG.FieldByName(QStringLiteral("HSTKABUL_REF")).AsInteger();
  QDateTime t1, t2;
  const QString kod = QueryG.FieldByName(QStringLiteral("HIZMET_KOD")).AsString();
  // Treatment kind 3 marks a session admission, where each day is reported by itself. The two
  // examination codes are excepted: a row with one of them takes the window of the whole admission
  // even there.
  if (QueryG.FieldByName(QStringLiteral("MEDULA_TEDAVI_TURU")).AsInteger() == 3 && kod != QLatin1String("MSVS.MUAYENE") &&
      kod != QLatin1String("MSVS.007")) {
    // A session admission: the row's own day.
    t1 = QDateTime(QueryG.FieldByName(QStringLiteral("TRH")).AsDateTime().date(), QTime(0, 0));
    // The upper bound is the next midnight and is itself excluded by the SQL. A row of 14 March at
    // 10:30 thus covers 14 March 00:00 up to, but not including, 15 March 00:00.
    t2 = t1.addDays(1);
  } else {
    // The whole admission; one that is not closed has no details yet.
    // From the start of the admission's day: its lines carry their day without the time.
    const QDateTime kabul = QueryG.FieldByName(QStringLiteral("HSTKABUL_TRH")).AsDateTime();
    // This inner kabul is the admission's time and hides the integer key of the same name; the
    // parameters below are outside the block and use the key.
    if (kabul.isValid())
      t1 = QDateTime(kabul.date(), QTime(0, 0));
    const QDateTime kapanis = QueryG.FieldByName(QStringLiteral("KAPATMA_TRH")).AsDateTime();
    // The closing day counts in full: an admission from 1 March 15:20 to 5 March 09:00 gives a
    // window from 1 March 00:00 up to 6 March 00:00. Without a closing time t2 stays invalid.
    if (kapanis.isValid())
      t2 = QDateTime(kapanis.date().addDays(1), QTime(0, 0));
  }
  // An invalid time is bound as a null of date-time type. Comparing with null is true for no row,
  // and this is how an admission that is still open ends up with an empty details list rather than
  // an error.
  QAlinanHizmet.Params = {{QStringLiteral("HSTKABUL_REF"), kabul},
                          {QStringLiteral("TRH1"), t1.isValid() ? QVariant(t1) : QVariant(QMetaType(QMetaType::QDateTime))},
                          {QStringLiteral("TRH2"), t2.isValid() ? QVariant(t2) : QVariant(QMetaType(QMetaType::QDateTime))}};
  QAlinanHizmet.Open();
  // The diagnoses belong to the admission as a whole, so they take no date window.
  QTanilar.Params = {{QStringLiteral("HSTKABUL_REF"), kabul}};
  QTanilar.Open();
}

// Reads the list for the chosen dates, then loads the details of the row it ends on and sets the
// buttons. Other commands call it after a change to show the stored state. It returns early while
// a run is on, so a batch must clear IslemYapiliyor before calling it.
void TFormGirIslemDetG::ActionBulExecute()
{
  if (Durdur() || !KorTarihlerYerinde(this))
    return;
  // The current row's key is taken before the list is read again and handed to Yeniden; -1 stands
  // for no list yet.
  const int ref = QueryG.Active() ? CurrentRef() : -1;
  // Silences the AfterScroll handler: otherwise cursor moves during the reading would each query
  // lines and diagnoses. The details are loaded once below instead.
  IlkYukleme = true;
  // The last day is included by asking for times before the following midnight: 1 to 31 March
  // becomes 1 March 00:00 up to, but not including, 1 April 00:00.
  QueryG.Params = {{QStringLiteral("TARIH1"), QDateTime(EditIlkTarih->date(), QTime(0, 0))},
                   {QStringLiteral("TARIH2"), QDateTime(EditSonTarih->date().addDays(1), QTime(0, 0))}};
  try {
    Yeniden(kListeSql, true, ref);
  } catch (const EKorError& e) {
    // The flag has to fall on this path too, or the details would no longer follow the list's
    // current row.
    IlkYukleme = false;
    Prompter().Error(KorUserMessage(e));
    return;
  }
  IlkYukleme = false;
  DetaylariYukle();
  Dugmeler(QueryG.IsEmpty());
}

// Makes a port for the address in the settings. The caller owns the port, but the client
// underneath stays the form's.
std::unique_ptr<WSGirisimselIslem::hastaneklinikprotokolislemleriws> TFormGirIslemDetG::Port()
{
  return WSGirisimselIslem::Gethastaneklinikprotokolislemleriws(false, CurrentParam.SNet_HastaneKlinikProtokolIslemleri,
                                                                m_client.get());
}

void TFormGirIslemDetG::GirisimselGuvenlikBasligi(Soap::ISoapService& Port)
{
  // A header goes with one call only: attached again before each.
  SnetGuvenlik::BaslikEkle(Port, SnetGuvenlik::YeniBaslik(CurrentParam.SNet_Kullanici, CurrentParam.SNet_Sifre));
}

// Stores the text shown in the list's "Gönderim Mesajı" column. No other field is touched, so a
// failed sending leaves the line's state and registration number as they were.
void TFormGirIslemDetG::MesajYaz(int SatirRef, const QString& Mesaj)
{
  Dm()->KayitGuncelle(Dm()->Alinan_Hizmet, QStringLiteral("REF = ") + QString::number(SatirRef), {QStringLiteral("SNET_MESAJ")},
                      {Girisimsel::MesajKes(Mesaj)});
}

// Sends the current list row with its details as one registration. QueryG must stand on the row
// and the details must be loaded for it. A failure of the call or of the writing after it is
// caught here and stored as the row's message, so a batch goes on with the next row.
void TFormGirIslemDetG::SatirGonder(WSGirisimselIslem::hastaneklinikprotokolislemleriws& Port)
{
  const int ref = Ref();
  QList<QVariantMap> detay;
  // The Active() test lets a closed dataset pass as an empty list instead of being read.
  for (QAlinanHizmet.First(); QAlinanHizmet.Active() && !QAlinanHizmet.Eof(); QAlinanHizmet.Next())
    detay << SnetListe::SatirDegerleri(QAlinanHizmet);
  // The first primary diagnosis in entry order; it stays empty when the admission has none.
  QString anaTani;
  if (QTanilar.Active() && !QTanilar.IsEmpty()) {
    QTanilar.First();
    anaTani = QTanilar.FieldByName(QStringLiteral("KOD")).AsString();
  }
  // Turns the row, its lines and the diagnosis into the request. Anahtarlar holds the keys of the
  // lines to be marked once the service accepts, and the callback lets events run during the work.
  const Girisimsel::TIstek istek = Girisimsel::GirisimselListeOlustur(
      SnetListe::SatirDegerleri(QueryG), detay, anaTani, CurrentParam.SNet_Kurum_Kodu, [this] { OlaylariIsle(); });
  // Nothing to notify: no call, and no empty key list for the update.
  if (istek.Anahtarlar.isEmpty()) {
    LogYaz(kIslemYok);
    return;
  }
  try {
    GirisimselGuvenlikBasligi(Port);
    const QString no = Port.girisimselislemkayit(*istek.Liste);
    // The keys are joined into one array literal, for example 12 and 15 into {12,15}, so that a
    // single bound value marks all the lines that were sent.
    QStringList refler;
    for (int k : istek.Anahtarlar)
      refler << QString::number(k);
    // The service has accepted the registration by now. State, registration number and message are
    // stored in one transaction for all lines, so none of them carries the number without the
    // others.
    Butun(*Dm(), [&] {
      GonderimDurumuYaz(*Dm(), TGonderimAdimi::GirisimselGonderildi, Dm()->Alinan_Hizmet, QStringLiteral("REF = ANY(CAST(? AS integer[]))"),
                        {QLatin1Char('{') + refler.join(QLatin1Char(',')) + QLatin1Char('}')},
                        {QStringLiteral("SNET_KAYIT_NO_GI"), QStringLiteral("SNET_MESAJ")}, {no, QStringLiteral("Detay başarılı")});
    });
  } catch (const Soap::ESoapFault& f) {
    // Looks for the service's own error details in the fault. Without them only a general message
    // can be stored; with them the full lines go to the log and a message made from them goes to
    // the row.
    const Girisimsel::THata h = Girisimsel::GirisimselHatasi(f);
    if (!h.Var) {
      MesajYaz(ref, QStringLiteral("GENEL MESAJ: ") + KorUserMessage(f));
      return;
    }
    LogYaz(Girisimsel::HataLogSatirlari(h).join(QStringLiteral("\r\n")));
    MesajYaz(ref, Girisimsel::HataMesaji(h));
  } catch (const EKorError& e) {
    MesajYaz(ref, QStringLiteral("GENEL MESAJ: ") + KorUserMessage(e));
  }
}

// Sends the whole list from its first row or, with TekKayit, only the current row. An error in one
// row is normally kept on that row by SatirGonder; one that escapes it ends the walk and is
// logged. Afterwards the list is read again, so the new states and messages become visible.
void TFormGirIslemDetG::GonderExecute(bool TekKayit)
{
  if (Durdur() || !QueryG.Active() || QueryG.IsEmpty())
    return;
  IslemYapiliyor = true;
  // Gönder pressed again stops the run after the row in hand, as Esc and a close do.
  TTopluIslem toplu(this, IslemYapiliyor, ButtonGonder);
  toplu.Baslatan(ActionGonder);
  toplu.KendiSoyler();
  for (QPushButton* b : {ButtonBul, ButtonKontrol, ButtonSil})
    b->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    auto port = Port();
    if (!TekKayit) {
      // The details are loaded explicitly, so they belong to the first row even if First() moves
      // nothing because the cursor is already there.
      QueryG.First();
      DetaylariYukle();
    }
    SnetListe::SatirlariGez(
        toplu, QueryG, IslemYapiliyor, TekKayit,
        [&] {
          // The states as listed: the list is not read again during the batch.
          const int durum = QueryG.FieldByName(QStringLiteral("SNET_DURUM_GI")).AsInteger();
          // Rows in state 2 or 9 are passed over, and this holds for a single row as well.
          if (durum != 2 && durum != 9)
            SatirGonder(*port);
        },
        [this](const QString& t) { LogYaz(t); }, SatirBitti);
  } catch (const EKorError& e) {
    LogYaz(QStringLiteral("Hata oluştu: ") + Tirnakli(KorUserMessage(e)));
  }
  // Cleared before ActionBulExecute, which returns without reading while a run is marked as
  // active.
  IslemYapiliyor = false;
  QApplication::restoreOverrideCursor();
  SnetListe::DurdurulduysaSoyle(toplu, [this](const QString& t) { LogYaz(t); });
  ActionBulExecute();
  // Also after a stop: the rows sent so far want their errors looked at.
  const QString m = QStringLiteral("Sağlık Net'e gönderim işlemi tamamlanmıştır. Hataları kontrol ediniz.");
  LogYaz(m);
  Prompter().Info(m);
}

// Deletes one registration at the service and then releases the lines that carry its number. True
// means that both have happened. Errors are shown or logged here, so callers need no handler for
// them.
bool TFormGirIslemDetG::KayitSil(const QString& KayitNo)
{
  try {
    auto port = Port();
    GirisimselGuvenlikBasligi(*port);
    // On a refusal without a fault nothing is changed locally: the lines keep their number as long
    // as the service keeps the registration.
    if (!port->girisimselislemkayitsil(KayitNo, CurrentParam.SNet_Kurum_Kodu))
      return false;
    // The lines are found by the registration number and not by the current row, because one
    // registration covers several lines. The empty QVariant clears the number.
    Butun(*Dm(), [&] {
      GonderimDurumuYaz(*Dm(), TGonderimAdimi::GirisimselSilindi, Dm()->Alinan_Hizmet, QStringLiteral("SNET_KAYIT_NO_GI = ?"), {KayitNo},
                        {QStringLiteral("SNET_KAYIT_NO_GI"), QStringLiteral("SNET_MESAJ")}, {QVariant(), QStringLiteral("Silindi")});
    });
    return true;
  } catch (const Soap::ESoapFault& f) {
    const Girisimsel::THata h = Girisimsel::GirisimselHatasi(f);
    if (!h.Var) {
      Prompter().Error(f.Message());
      return false;
    }
    LogYaz(Girisimsel::HataLogSatirlari(h).join(QStringLiteral("\r\n")));
    // The service no longer knows the number: the admission and its lines are free again.
    if (h.Kodu == QLatin1String("02-010")) {
      // Needs its own try: an exception thrown inside a handler is not caught by the handlers next
      // to it and would leave the method.
      try {
        Butun(*Dm(), [&] {
          // Both tables are cleared because the list takes the number from the line or, failing
          // that, from the admission; one left on the admission would still be shown.
          for (const TKorTable* tablo : {&Dm()->HstKabul, &Dm()->Alinan_Hizmet})
            GonderimDurumuYaz(*Dm(), TGonderimAdimi::GirisimselSilindi, *tablo, QStringLiteral("SNET_KAYIT_NO_GI = ?"), {KayitNo},
                              {QStringLiteral("SNET_KAYIT_NO_GI")}, {QVariant()});
        });
      } catch (const EKorError& e) {
        Prompter().Error(KorUserMessage(e));
      }
    }
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
  // Also reached after the local release above, since the service itself deleted nothing.
  return false;
}

// Deletes by the typed number, which need not be on the list, so it also works before any search.
// The list is read again whatever the result, because KayitSil can release lines even when it
// returns false.
void TFormGirIslemDetG::ActionSilExecute()
{
  const QString no = EditKayitNo->text().trimmed();
  if (no.isEmpty() ||
      !Prompter().Confirm(Tirnakli(no) + QStringLiteral(" kayıt nolu gönderimi Sağlık Net sisteminden silmek istiyor musunuz?")))
    return;
  KayitSil(no);
  if (QueryG.Active())
    ActionBulExecute();
}

// Deletes the current row's registration without asking. It serves the row menu and, for each row,
// TopluSilExecute, which has asked once for all. Rows without a number are skipped.
void TFormGirIslemDetG::GirisimseldenSilExecute()
{
  if (!QueryG.Active() || QueryG.IsEmpty())
    return;
  const QString no = QueryG.FieldByName(QStringLiteral("SNET_KAYIT_NO_GI")).AsString().trimmed();
  if (no.isEmpty())
    return;
  EditKayitNo->setText(no);
  KayitSil(no);
  // Within a batch the list must not be read again, as that would replace the rows being walked;
  // TopluSilExecute does it at the end.
  if (!IslemYapiliyor)
    ActionBulExecute();
}

// Walks the whole list and lets GirisimseldenSilExecute handle each row. IslemYapiliyor is set
// before the walk, which keeps that method from reading the list again after each deletion.
void TFormGirIslemDetG::TopluSilExecute()
{
  if (Durdur() || !QueryG.Active() || QueryG.IsEmpty() ||
      !Prompter().Confirm(QStringLiteral("Tüm detay gönderimlerini iptal etmek istediğinize emin misiniz?")))
    return;
  IslemYapiliyor = true;
  TTopluIslem toplu(this, IslemYapiliyor, ActionTopluSil);
  toplu.KendiSoyler();
  QueryG.First();
  SnetListe::SatirlariGez(
      toplu, QueryG, IslemYapiliyor, false, [this] { GirisimseldenSilExecute(); },
      [this](const QString& t) { LogYaz(t); }, SatirBitti);
  IslemYapiliyor = false;
  SnetListe::DurdurulduysaSoyle(toplu, [this](const QString& t) { LogYaz(t); });
  ActionBulExecute();
}

// Returns the first gap found in the current row or its details, or an empty text when it is
// complete. It only reads, and it leaves the details cursor at the failing line or past the last
// one.
QString TFormGirIslemDetG::SatirKontrol()
{
  if (!QAlinanHizmet.Active() || QAlinanHizmet.IsEmpty())
    return kIslemYok;
  // A code below 1 counts as not entered. It belongs to the insurance kind, so the message sends
  // the user to that definition and not to the row.
  if (Girisimsel::Sayi(QueryG.FieldByName(QStringLiteral("SGUVENCE_SNET_KOD")).Value()) < 1)
    return QStringLiteral("Bu sosyal güvence çeşidinin \"Sağlık Net Kodu\" bilgisi girilmemiş! \"Tanımlar > Sosyal Güvence "
                          "Çeşitleri\" menüsünden tamamlayınız.");
  if (QueryG.FieldByName(QStringLiteral("SNET_MUAYENE_TURU")).AsString().trimmed().isEmpty())
    return QStringLiteral("Bu kaydın \"Muayene Türü\" bilgisi girilmemiş!");
  if (QueryG.FieldByName(QStringLiteral("SNET_VS_KODU")).AsString().trimmed().isEmpty())
    return QStringLiteral("Bu kaydın \"Veri Seti Kodu\" bilgisi girilmemiş!");
  // The lines before the protocol number, so that a row that fails changes nothing.
  for (QAlinanHizmet.First(); !QAlinanHizmet.Eof(); QAlinanHizmet.Next()) {
    // Lines in state 9 are not examined, so their gaps do not hold up the check.
    if (QAlinanHizmet.FieldByName(QStringLiteral("SNET_DURUM")).AsInteger() == 9)
      continue;
    // The class comes from the line or else from the service's definition; kDetaySql gives it no
    // further default, so this fails when neither has one.
    if (QAlinanHizmet.FieldByName(QStringLiteral("SNET_SINIF")).AsInteger() == 0)
      return QStringLiteral("Bu işlem satırının \"İşlem Sınıfı\" bilgisi girilmemiş!");
    if (QAlinanHizmet.FieldByName(QStringLiteral("PERSONEL_REF")).AsInteger() == 0)
      return QStringLiteral("Bu işlem satırının \"Doktor\" bilgisi girilmemiş!");
    // kDetaySql turns a missing value into 1, so only a stored 0 fails here.
    if (QAlinanHizmet.FieldByName(QStringLiteral("SNET_MESAI")).AsInteger() == 0)
      return QStringLiteral("Bu işlem satırının \"Mesai\" bilgisi girilmemiş!");
  }
  return {};
}

// Checks the rows in list order and gives a protocol number to those without one. The first error
// ends the run, and numbers given to earlier rows stay, since each is stored at once. Only a run
// that reaches the end reads the list again.
void TFormGirIslemDetG::KontrolExecute()
{
  if (Durdur())
    return;
  const QString ayar = QStringLiteral("Program ayarlarında \"%1\" bilgisi boş bırakılmış. \"Dosya > Program ayarları\" "
                                      "menüsünden bilgileri tamamlayınız");
  if (CurrentParam.SNet_Kurum_Turu.trimmed().isEmpty()) {
    Prompter().Error(ayar.arg(QStringLiteral("Kurum Türü")));
    return;
  }
  if (CurrentParam.SNet_Kurum_Kodu.trimmed().isEmpty()) {
    Prompter().Error(ayar.arg(QStringLiteral("Kurum Kodunuz")));
    return;
  }
  if (!Prompter().Confirm(QStringLiteral("Bu işlem kayıtlardaki bilgileri kontrol eder ve düzeltir. \r\rDevam etmek istiyor musunuz?")) ||
      !QueryG.Active() || QueryG.IsEmpty())
    return;
  IslemYapiliyor = true;
  TTopluIslem toplu(this, IslemYapiliyor, ButtonKontrol);
  toplu.Baslatan(ActionKontrol);
  toplu.Baslatan(ButtonBul);
  toplu.KendiSoyler();
  // Forgets an earlier "yes to all", so each run asks about online numbers afresh.
  OnlineProtokolTamami = 0;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString hata;
  try {
    QueryG.First();
    DetaylariYukle();
    int yapilan = 0;
    const int toplam = QueryG.RecordCount();
    while (IslemYapiliyor && !QueryG.Eof()) {
      toplu.Ilerleme(yapilan, toplam);
      OlaylariIsle();
      // OlaylariIsle may have handled a stop request, so the flag is tested again before the row
      // is touched.
      if (!IslemYapiliyor)
        break;
      // Rows in state 9 are skipped but still count in the progress.
      if (QueryG.FieldByName(QStringLiteral("SNET_DURUM_GI")).AsInteger() != 9) {
        hata = SatirKontrol();
        if (!hata.isEmpty())
          break;
        // A number already present, on the line or on its admission, is kept; only an empty one is
        // filled.
        if (QueryG.FieldByName(QStringLiteral("SNET_PROTOKOL")).AsString().trimmed().isEmpty()) {
          if (CheckOnline->isChecked())
            OnlineProtokolAl(true);
          else
            YerelProtokolUret();
        }
      }
      toplu.Ilerleme(++yapilan, toplam);
      // An optional hook that receives the count of finished rows; it may be unset.
      if (SatirBitti)
        SatirBitti(yapilan);
      // Moving on fires AfterScroll, which loads the next row's details before the loop checks
      // them.
      QueryG.Next();
    }
  } catch (const EKorError& e) {
    hata = KorUserMessage(e);
  }
  // Has to be worked out before the next line clears the flag, or each run would look stopped.
  const bool durdu = !IslemYapiliyor || toplu.Durduruldu();
  IslemYapiliyor = false;
  OnlineProtokolTamami = 0;
  QApplication::restoreOverrideCursor();
  // An error comes before a stop. Returning without a new search leaves the list on the row that
  // failed, where the user can correct it.
  if (!hata.isEmpty()) {
    LogYaz(hata);
    Prompter().Error(hata);
    return;
  }
  if (durdu) {
    SnetListe::DurdurulduysaSoyle(toplu, [this](const QString& t) { LogYaz(t); });
    return;
  }
  ActionBulExecute();
  ActionGonder->setEnabled(!QueryG.IsEmpty());
  ButtonGonder->setEnabled(!QueryG.IsEmpty());
  Prompter().Info(QStringLiteral("Kontrol işlemi tamamlanmıştır."));
}

// Takes an online protocol number for the current row and stores it on the line. False means that
// the row already has a number or that the user declined; errors go to the caller. Toplu tells
// that a run is on: the wait cursor is then set, and the list must not be read again.
bool TFormGirIslemDetG::OnlineProtokolAl(bool Toplu)
{
  if (!QueryG.Active() || QueryG.IsEmpty() || !QueryG.FieldByName(QStringLiteral("SNET_PROTOKOL")).AsString().trimmed().isEmpty())
    return false;
  // OnlineProtokolTamami remembers the answer: 12 is "yes to all" and skips the question for the
  // following rows, 6 is a yes for this row alone. After a no, the run goes on and asks again at
  // the next row without a number.
  if (OnlineProtokolTamami != 12) {
    // The question is asked with the ordinary cursor, also inside Kontrol.
    if (Toplu)
      QApplication::restoreOverrideCursor();
    const int cevap = Prompter().YesNoAll(QStringLiteral("Bu kayıt için on-line protokol numarası alınacaktır. Kabul ediyor musunuz?"));
    // Override cursors form a stack. This puts back the one taken off before the question, so the
    // single restore at the end of KontrolExecute still matches.
    if (Toplu)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    if (cevap == 0)
      return false;
    OnlineProtokolTamami = cevap == 2 ? 12 : 6;
  }
  const QString no = OnlineProtokol::ProvizyonOnlineProtokolUret(QueryG, ProtokolAyarlari());
  Dm()->KayitGuncelle(Dm()->Alinan_Hizmet, QStringLiteral("REF = ") + QString::number(Ref()), {QStringLiteral("SNET_PROTOKOL")}, {no});
  if (!Toplu)
    ActionBulExecute();
  return true;
}

void TFormGirIslemDetG::OnlineProtokolAlExecute()
{
  try {
    OnlineProtokolAl(IslemYapiliyor);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
  // A single request must not leave a "yes to all" behind for later ones.
  if (!IslemYapiliyor)
    OnlineProtokolTamami = 0;
}

// Builds a protocol number without the service, for the current row, and stores it. The row must
// be one without a number; KontrolExecute tests that before calling.
void TFormGirIslemDetG::YerelProtokolUret()
{
  // Institution type, institution code, the line's department, its staff member's clinic
  // order, the examination kind, the day and the line's order number. The order number is
  // stored on the line with the protocol number, so the next row counts on from it.
  const int ref = Ref();
  const QDateTime trh = QueryG.FieldByName(QStringLiteral("TRH")).AsDateTime();
  const int bolum = QueryG.FieldByName(QStringLiteral("SATIR_BOLUM_REF")).AsInteger();
  const int personel = QueryG.FieldByName(QStringLiteral("SATIR_PERSONEL_REF")).AsInteger();
  // Finding the last order number and storing the next one happen in one transaction, and the
  // protocol number is stored together with the order number it contains.
  Butun(*Dm(), [&] {
    // An order number already on the line is used again; failing that, the list supplies the
    // admission's DEFTER_KAYIT_NO. Only when both give 0 is a new one counted.
    int sira = QueryG.FieldByName(QStringLiteral("SNET_KLINIK_SIRA")).AsInteger();
    if (sira == 0) {
      // Looks for the latest numbered line of the same department and staff member, from 1 January
      // of the row's year to the end of the row's day. Counting therefore starts again at 1 each
      // year; if the last one is 41, this row gets 42.
      const QVariant son = Dm()->AppConnection.Scalar(
          QStringLiteral("select SNET_KLINIK_SIRA from TBL_ALINAN_HIZMET where BOLUM_REF = ? and PERSONEL_REF = ? "
                         "and TRH >= ? and TRH < ? and SNET_KLINIK_SIRA > 0 order by TRH desc, SNET_KLINIK_SIRA desc limit 1"),
          {bolum, personel, QDateTime(QDate(trh.date().year(), 1, 1), QTime(0, 0)), QDateTime(trh.date().addDays(1), QTime(0, 0))});
      sira = son.isNull() ? 1 : son.toInt() + 1;
    }
    // Seven parts joined with dashes. The staff member's order is padded to three digits, 7
    // becoming 007, and the line's order to eight, 42 becoming 00000042; longer numbers are not
    // cut. The day is written as day, month and two-digit year.
    const QString no = QStringList{CurrentParam.SNet_Kurum_Turu,
                                   CurrentParam.SNet_Kurum_Kodu,
                                   QueryG.FieldByName(QStringLiteral("SATIR_BOLUM_SNET_KOD")).AsString(),
                                   QStringLiteral("%1").arg(QueryG.FieldByName(QStringLiteral("SATIR_DOKTOR_KLINIK_SIRA")).AsInteger(), 3, 10, QLatin1Char('0')),
                                   QueryG.FieldByName(QStringLiteral("SNET_MUAYENE_TURU")).AsString(),
                                   trh.toString(QStringLiteral("ddMMyy")),
                                   QStringLiteral("%1").arg(sira, 8, 10, QLatin1Char('0'))}
                           .join(QLatin1Char('-'));
    Dm()->KayitGuncelle(Dm()->Alinan_Hizmet, QStringLiteral("REF = ") + QString::number(ref),
                        {QStringLiteral("SNET_PROTOKOL"), QStringLiteral("SNET_KLINIK_SIRA")}, {no, sira});
  });
}

// Gives back an online protocol number and clears it on the line. Rows without a number are
// ignored, and a locally built number or a row already sent is refused with a message.
void TFormGirIslemDetG::OnlineProtokolSilExecute()
{
  if (!QueryG.Active() || QueryG.IsEmpty())
    return;
  const QString no = QueryG.FieldByName(QStringLiteral("SNET_PROTOKOL")).AsString().trimmed();
  if (no.isEmpty())
    return;
  // The prefix tells the two kinds apart: a number built by YerelProtokolUret starts with the
  // institution type from the settings.
  if (!no.startsWith(QLatin1String("OP"))) {
    Prompter().Error(QStringLiteral("Bu protokol on-line alınmamış!"));
    return;
  }
  // State 2 in either field means that the row was sent under this number, so the number may no
  // longer be withdrawn.
  if (QueryG.FieldByName(QStringLiteral("SNET_DURUM")).AsInteger() == 2 || QueryG.FieldByName(QStringLiteral("MSVS_DURUM")).AsInteger() == 2) {
    Prompter().Error(QStringLiteral("Gönderilmiş kayıtları iptal edemezsiniz!"));
    return;
  }
  try {
    // The service comes first: if it fails, the exception skips the update and the line keeps its
    // number.
    OnlineProtokol::ProvizyonOnlineProtokolSil(no, 1, ProtokolAyarlari());
    Dm()->KayitGuncelle(Dm()->Alinan_Hizmet, QStringLiteral("REF = ") + QString::number(Ref()), {QStringLiteral("SNET_PROTOKOL")},
                        {QVariant(QMetaType(QMetaType::QString))});
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return;
  }
  if (!IslemYapiliyor)
    ActionBulExecute();
}

// Fetches the online numbers taken on the day in the first date box, logs each one and writes it
// to the line it was taken for. The last date is not used in the request. Each update stands
// alone, so an error part way keeps those already made.
void TFormGirIslemDetG::OPListesiExecute()
{
  if (!KorTarihlerYerinde(this))
    return;
  const QString gun = EditIlkTarih->text();
  if (!Prompter().Confirm(gun + QStringLiteral(" tarihinde alınmış on-line protokol numaralarının listesini sağlık-net sisteminden "
                                               "okutmak istiyor musunuz?")))
    return;
  try {
    const auto liste = OnlineProtokol::ProvizyonOnlineProtokolList(QString(), EditIlkTarih->date(), ProtokolAyarlari());
    LogYaz(gun + QStringLiteral(" TARİHLİ ON-LINE PROTOKOL LİSTESİ:"));
    for (const auto& p : liste) {
      LogYaz(QStringLiteral("    Protokol_Numarasi: ") + p->protokolNumarasi());
      LogYaz(QStringLiteral("    Protokol_Tipi: ") + p->protokolTipi());
      LogYaz(QStringLiteral("    USVS_Paket_ID: ") + QString::number(p->USVSPaketID()));
      LogYaz(QStringLiteral("    Islem_Tarihi: ") + p->islemTarihi());
      LogYaz(QStringLiteral("    MHRS_Islemi: ") + p->MHRS());
      LogYaz(QStringLiteral("    Kayit_Tarihi: ") + p->kayitTarihi());
      LogYaz(QStringLiteral("    Otomasyon_Kayit_ID: ") + p->otomasyonKayitID());
      bool sayi = false;
      // The record id that came back is the line's REF when it is a whole number. Any other text
      // updates nothing and is logged as not found.
      const int ref = p->otomasyonKayitID().trimmed().toInt(&sayi);
      const int n = sayi ? Dm()->KayitGuncelle(Dm()->Alinan_Hizmet, QStringLiteral("REF = ") + QString::number(ref),
                                               {QStringLiteral("SNET_PROTOKOL")}, {p->protokolNumarasi()})
                         : 0;
      LogYaz(n > 0 ? QStringLiteral("    Güncelleme: Güncellendi") : QStringLiteral("    Güncelleme: Güncelleme için kayıt bulunamadı"));
      LogYaz(QString());
    }
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

// Makes sure that the service table has one entry for each kind of MSVS package, updating those
// that exist and adding the others. All changes are stored together or not at all.
void TFormGirIslemDetG::MsvsKodlariExecute()
{
  if (!Prompter().Confirm(QStringLiteral("Eksik olan MSVS Hizmet kodlarının eklenmesini istiyor musunuz?")))
    return;
  QStringList log;
  try {
    Butun(*Dm(), [&] {
      const QStringList alanlar = {QStringLiteral("KOD"), QStringLiteral("ACK"), QStringLiteral("SNET_DURUM"),
                                   QStringLiteral("SNET_SINIF"), QStringLiteral("MSVS_DURUM"), QStringLiteral("MSVS_TIP"),
                                   QStringLiteral("MEDULA_ISLEM_DURUM"), QStringLiteral("DURUM")};
      for (const TSabitSecenek& s : SNetSabitListeleri(QStringLiteral("MSVS_TIP"))) {
        const int tip = s.Deger.toInt();
        // The type is padded to three digits, so type 7 gives "MSVS.007", one of the two codes
        // that DetaylariYukle treats as an examination.
        const QString kod = QStringLiteral("MSVS.%1").arg(tip, 3, 10, QLatin1Char('0'));
        const QString ad = MsvsTipAdi(tip) + QStringLiteral(" MSVS Bilgi Paketi");
        // Type 7 gets state 1 and the others 2. The list shows lines whose own package state, or
        // else their service's MSVS_DURUM, is 1, so of these entries only type 7 brings its lines
        // onto the list by itself.
        const int paket = tip == 7 ? 1 : 2;
        // Where a code occurs more than once, the entry with the lowest REF is the one found and
        // updated.
        const QVariant ref = Dm()->AppConnection.Scalar(QStringLiteral("select REF from TBL_HIZMET where KOD = ? order by REF limit 1"), {kod});
        if (!ref.isNull() && ref.isValid()) {
          Dm()->KayitGuncelle(Dm()->Hizmet, QStringLiteral("REF = ") + QString::number(ref.toInt()), alanlar,
                              {kod, ad, 1, 1, paket, tip, QStringLiteral("-"), 0});
          log << QStringLiteral("Hizmetlerden ") + Tirnakli(kod) + QStringLiteral(" kodu güncellendi.");
        } else {
          Dm()->KayitEkle(Dm()->Hizmet, alanlar, {kod, ad, 1, tip, paket, tip, QStringLiteral("-"), 0});
          log << QStringLiteral("Hizmetlere ") + Tirnakli(kod) + QStringLiteral(" eklendi.");
        }
      }
    });
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return;
  }
  // The log is written only after the commit, so an undone run does not report changes that were
  // not kept.
  for (const QString& l : log)
    LogYaz(l);
}

// Two separate repairs, each with its own question and transaction: first the session lines, then
// the definitions of the same services. Declining the first still leads to the second.
void TFormGirIslemDetG::SeansDuzeltExecute()
{
  if (!KorTarihlerYerinde(this))
    return;
  const QDateTime ilk(EditIlkTarih->date(), QTime(0, 0));
  try {
    if (Prompter().Confirm(EditIlkTarih->text() +
                           QStringLiteral(" tarihinden sonraki seanslı işlemlerin durumlarının düzeltilmesini istiyor musunuz?"))) {
      const int n = Butun(*Dm(), [&] {
        // Covers lines from the first date onwards, without an upper limit, and only those whose
        // states show nothing sent. The line's own package state of 1 takes precedence over the
        // service's in kListeSql, so the repaired lines appear in the list.
        return GonderimDurumuYaz(*Dm(), TGonderimAdimi::MsvsSeansDuzeltildi, Dm()->Alinan_Hizmet,
                                 QStringLiteral("TRH >= ? and COALESCE(SNET_DURUM_GI, 0) = 0 and COALESCE(MSVS_DURUM, 0) in (0, 9) "
                                                "and HIZMET_KOD = ANY(CAST(? AS text[]))"),
                                 {ilk, kSeansKodlari},
                                 {QStringLiteral("MSVS_PAKET_DURUM"), QStringLiteral("SNET_MUAYENE_TURU"), QStringLiteral("SNET_VS_KODU")},
                                 {1, QStringLiteral("G"), 1});
      });
      Prompter().Info(QString::number(n) + QStringLiteral(" adet işlem düzeltildi!"));
    }
    if (Prompter().Confirm(QStringLiteral("Seanslı işlemlerin hizmet kayıtlarının düzeltilmesini istiyor musunuz?"))) {
      const int n = Butun(*Dm(), [&] {
        // State 1 in the definition lets lines without a package state of their own appear in the
        // list, and SNET_DURUM 1 keeps them among an admission's details.
        return Dm()->AppConnection.ExecCount(
            QStringLiteral("update TBL_HIZMET set SNET_DURUM = 1, SNET_SINIF = 1, MSVS_DURUM = 1, MSVS_TIP = 7 "
                           "where KOD = ANY(CAST(? AS text[]))"),
            {kSeansKodlari});
      });
      Prompter().Info(QString::number(n) + QStringLiteral(" adet işlem düzeltildi!"));
    }
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

// Opens the line edit screen on one line, or on several when Toplu holds at least two, and returns
// true only when the user accepts. AnaForm is passed on as a mode number.
bool TFormGirIslemDetG::SNetGonderFAc(int SatirRef, const TSelectedRefList& Toplu, int AnaForm)
{
  // The unique_ptr deletes the dialog on return; having the form as its parent does no harm, since
  // a deleted child leaves its parent's list. If the screen could not be made, the cast yields
  // null and the method returns false.
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(kSNetGonderF, this));
  auto* d = qobject_cast<QDialog*>(w.get());
  if (!d)
    return false;
  // The screen is opened on the current line; for several lines it writes the boxes into each key.
  if (auto* f = qobject_cast<TFormQueryF*>(w.get()))
    f->KayitDegistir(SatirRef);
  kSNetAnaForm.Set(w.get(), AnaForm);
  if (Toplu.size() >= 2) {
    kSNetTopluIslem.Set(w.get(), true);
    kSNetKayitRefList.Set(w.get(), Toplu);
  }
  return d->exec() == QDialog::Accepted;
}

void TFormGirIslemDetG::TumunuDuzeltExecute()
{
  if (!QueryG.Active() || QueryG.IsEmpty()) {
    Prompter().Info(QStringLiteral("Hiç kayıt yok!"));
    return;
  }
  // The selection is taken before the dialog opens; fewer than two marked rows leave it in
  // single-line mode on the current row.
  const TSelectedRefList secili = SelectedRefList();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool tamam = false;
  try {
    tamam = SNetGonderFAc(Ref(), secili, 1);
  } catch (const EKorError& e) {
    // The wait cursor is taken off before the message, and this path returns early, so the restore
    // below does not run a second time.
    QApplication::restoreOverrideCursor();
    Prompter().Error(KorUserMessage(e));
    return;
  }
  QApplication::restoreOverrideCursor();
  if (tamam)
    ActionBulExecute();
  if (secili.size() >= 2)
    WaitMessage(QStringLiteral("Silme işlemi sona erdi!"));
}

void TFormGirIslemDetG::ProtokolExecute()
{
  if (QueryG.Active() && !QueryG.IsEmpty())
    SnetListe::ProtokolAc(this, Dm(), QueryG.FieldByName(QStringLiteral("HSTKABUL_REF")).AsInteger());
}

void TFormGirIslemDetG::YardimExecute()
{
  SnetListe::YardimAc();
}

void TFormGirIslemDetG::SatirAyrintisiExecute()
{
  if (!QAlinanHizmet.Active() || QAlinanHizmet.IsEmpty())
    return;
  // One line opens without a mode, every box open: the fields Kontrol asks for ("İşlem
  // Sınıfı", "Mesai") are filled here. A changed line is checked again before it is sent.
  if (SNetGonderFAc(QAlinanHizmet.FieldByName(QStringLiteral("REF")).AsInteger(), {}, 0)) {
    ActionGonder->setEnabled(false);
    ButtonGonder->setEnabled(false);
  }
}

// Opens the service definition behind the current detail line, for viewing only when the user
// lacks the right to change it. Nothing opens for a line without a service or for a service that
// cannot be loaded.
void TFormGirIslemDetG::HizmetDuzeltExecute()
{
  if (!QAlinanHizmet.Active() || QAlinanHizmet.IsEmpty())
    return;
  const int hizmet = QAlinanHizmet.FieldByName(QStringLiteral("HIZMET_REF")).AsInteger();
  if (hizmet <= 0)
    return;
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormHizmetF"), this));
  auto* f = qobject_cast<TFormQueryF*>(w.get());
  if (!f || !f->KayitDegistir(hizmet))
    return;
  // The service changes here only for a user who may change it on the services' own list.
  if (!Dm() || !TFormAnaMenu::UserMayOpen(Dm()->AppConnection, QStringLiteral("TFormHizmetG")))
    f->SadeceGoster();
  // The details take class, points and home-service value from the definition when the line has
  // none of its own, so an accepted change can alter what they show.
  if (f->exec() == QDialog::Accepted)
    DetaylariYukle();
}
