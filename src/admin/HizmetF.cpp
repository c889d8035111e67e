/*
 * Edits one service record: its codes and settings through boxes bound to the row in QueryF, its
 * linked services through the in-memory table BagliHizmet. FormShow refills the boxes that list
 * database rows, shows the group and unpacks BAGLI_HIZMET_REF_LIST into BagliHizmet; the add and
 * delete actions then change that table alone. When the row is being inserted or edited,
 * ActionKaydetExecute packs the table back into the field before the base's save runs. The
 * constructor and FormShow share the order of m_dbKutular, by which the refilled boxes are found.
 */
#include "HizmetF.h"

#include "DM.h"
#include "KorDataModel.h"
#include "KorGridHeader.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorPrompter.h"
#include "OzelDurumListesi.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormHizmetF)

namespace {
// Keys under which the pickers are looked up in TPickerRegistry. FormShow enables the group and
// add actions only when the matching key is registered.
const QString kHizmetSec = QStringLiteral("HizmetSec");
const QString kHizmetGrupSec = QStringLiteral("HizmetGrupSec");
const QString kHizmetYok = QStringLiteral("Hizmet kodu bulunamadı!");


// Builds a line edit and binds it to a field of the row through link, so no other code has to copy
// its text in or out. The object name is given separately from the field; an empty hint leaves the
// box without a tooltip.
QLineEdit* MetinKutusu(QWidget* parent, const char* name, TKorFieldLink* link, const QString& field, const QString& hint = {})
{
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  if (!hint.isEmpty())
    e->setToolTip(hint);
  link->Bind(e, field);
  return e;
}


}  // namespace

TFormHizmetF::TFormHizmetF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormHizmetF"));
  setWindowTitle(QStringLiteral("Hizmet Bilgisi"));
  if (DM)
    QueryEsitle(DM->Hizmet);

  ActionNumaraVer = NewAction(this, "ActionNumaraVer", QStringLiteral("Numara Ver"), QStringLiteral("Numara ver"));
  ActionGrupSec = NewAction(this, "ActionGrupSec", QStringLiteral("Grup Seç"), QStringLiteral("Hizmet grubu seç"));
  ActionBagliHizmetEkle = NewAction(this, "ActionBagliHizmetEkle", QStringLiteral("Hizmet Ekle"), QStringLiteral("Bağlı hizmet ekle"));
  ActionBagliHizmetSil = NewAction(this, "ActionBagliHizmetSil", QStringLiteral("Hizmet Sil"), QStringLiteral("Bağlı hizmet sil"));
  connect(ActionNumaraVer, &QAction::triggered, this, [this] { ActionNumaraVerExecute(); });
  connect(ActionGrupSec, &QAction::triggered, this, [this] { ActionGrupSecExecute(); });
  connect(ActionBagliHizmetEkle, &QAction::triggered, this, [this] { ActionBagliHizmetEkleExecute(); });
  connect(ActionBagliHizmetSil, &QAction::triggered, this, [this] { ActionBagliHizmetSilExecute(); });

  auto* root = new QVBoxLayout(GroupBox1);
  auto* ana = new QGridLayout;
  root->addLayout(ana);
  QWidget* p = GroupBox1;
  TKorFieldLink* L = QueryFSrc;

  // The group, read only; the ellipsis chooses another.
  EditGrupKod = new QLineEdit(p);
  EditGrupKod->setObjectName(QStringLiteral("EditGrupKod"));
  EditGrupAck = new QLineEdit(p);
  EditGrupAck->setObjectName(QStringLiteral("EditGrupAck"));
  EditGrupSinif = new QLineEdit(p);
  EditGrupSinif->setObjectName(QStringLiteral("EditGrupSinif"));
  // They only show the chosen group: no focus, so that nothing is typed into them for
  // nothing; the ellipsis chooses the group.
  for (QLineEdit* e : {EditGrupKod, EditGrupAck, EditGrupSinif}) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
  }
  EditGrupKod->setMaximumWidth(90);
  ButtonGrupSec = UcNoktaDugmesi(p, ActionGrupSec, "ButtonGrupSec", EditGrupKod);
  auto* grup = new QHBoxLayout;
  grup->addWidget(EditGrupKod);
  grup->addWidget(EditGrupAck, 1);
  grup->addWidget(ButtonGrupSec);
  grup->addWidget(EditGrupSinif);

  EditKOD = MetinKutusu(p, "EditKOD", L, QStringLiteral("KOD"));
  QToolButton* numara = UcNoktaDugmesi(p, ActionNumaraVer, "ButtonNumaraVer", EditKOD);
  EditACK = MetinKutusu(p, "EditACK", L, QStringLiteral("ACK"));
  EditACK->setMinimumWidth(380);
  EditKISAYOL = MetinKutusu(p, "EditKISAYOL", L, QStringLiteral("KISAYOL"),
                            QStringLiteral("Araya ; (noktalı virgül) işareti koyarak birden fazla kısayol belirtebilirsiniz."));
  BuyukHarfKutusu(EditKISAYOL);
  QComboBox* islemYeri = Kutu("EditISLEM_YERI", QStringLiteral("ISLEM_YERI"));
  QComboBox* durum = Kutu("EditDURUM", QStringLiteral("DURUM"));
  QComboBox* rapor = Kutu("EditRAPOR_NO_GEREKLI", QStringLiteral("RAPOR_NO_GEREKLI"));
  // Captions and stored values are matched by position: "Hayır" goes with 0 and "Evet" with 1. The
  // same holds for the other fixed lists below, so an entry added to one list needs its partner at
  // the same place in the other.
  KodKutusuDoldur(rapor, {QStringLiteral("Hayır"), QStringLiteral("Evet")}, {0, 1}, false);
  rapor->setToolTip(QStringLiteral("Sicilde kayıtlı rapor numarasını otomatik olarak işle"));
  // The order of this list is a contract with FormShow, which fills the boxes by index: 0 is the
  // place of work and 1 the record state. The laboratory page appends the unit as 2 and the device
  // as 3, so a box inserted in between would receive another table's rows.
  m_dbKutular << islemYeri << durum;

  auto* sol = new QFormLayout;
  sol->addRow(QStringLiteral("Hizmet Grubu"), grup);
  auto* kod = new QHBoxLayout;
  kod->addWidget(EditKOD, 1);
  kod->addWidget(numara);
  sol->addRow(QStringLiteral("Hizmet Kodu"), kod);
  sol->addRow(QStringLiteral("Açıklama"), EditACK);
  sol->addRow(QStringLiteral("Kısayol (Makro)"), EditKISAYOL);
  sol->addRow(QStringLiteral("İşlem Grubu"), MetinKutusu(p, "EditISLEM_GRUP", L, QStringLiteral("ISLEM_GRUP")));
  auto* sag = new QFormLayout;
  sag->addRow(QStringLiteral("Özel Kod 1"), MetinKutusu(p, "EditOZELKOD1", L, QStringLiteral("OZELKOD1")));
  sag->addRow(QStringLiteral("Özel Kod 2"), MetinKutusu(p, "EditOZELKOD2", L, QStringLiteral("OZELKOD2")));
  sag->addRow(QStringLiteral("Uzmanlık Kodu"), MetinKutusu(p, "EditUZMANLIK_KODU", L, QStringLiteral("UZMANLIK_KODU")));
  sag->addRow(QStringLiteral("İşlem Yeri"), islemYeri);
  sag->addRow(QStringLiteral("Kayıt Durumu"), durum);
  sag->addRow(QStringLiteral("Rapor No Gerekli"), rapor);
  ana->addLayout(sol, 0, 0);
  ana->addLayout(sag, 0, 1);

  PageControl = new QTabWidget(p);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  root->addWidget(PageControl, 1);

  // "Medula"
  {
    auto* page = new QWidget(PageControl);
    page->setObjectName(QStringLiteral("TabSheetMedula"));
    auto* f = new QFormLayout(page);
    QComboBox* islem = Kutu("EditMEDULA_ISLEM_DURUM", QStringLiteral("MEDULA_ISLEM_DURUM"));
    // The values are texts rather than numbers because the last one, for "Medulaya gönderme", is
    // "-". The eight captions meet the eight values in order, so "Uzayan yatış" is stored as "4".
    KodKutusuDoldur(islem,
                    Metinler({"Paket dahil", "Paket hariç", "Komplikasyon", "İşleme ait komplikasyon", "Uzayan yatış",
                              "Eşlik eden hastalık", "Tedaviden vazgeçme veya ölüm", "Medulaya gönderme"}),
                    {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                     QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("-")},
                    false);
    QComboBox* ozel = Kutu("EditMEDULA_OZEL_DURUM", QStringLiteral("MEDULA_OZEL_DURUM"));
    QVariantList ozelDegerler;
    // The values are copied into a variant list in their own order, since they have to stay in
    // step with the captions from MedulaOzelDurumAcklari.
    for (const QString& d : MedulaOzelDurumDegerleri())
      ozelDegerler << d;
    KodKutusuDoldur(ozel, MedulaOzelDurumAcklari(), ozelDegerler, true);
    ozel->setMinimumContentsLength(40);
    // The width follows the minimum of 40 characters set above instead of the longest caption, so
    // a long entry does not stretch the whole form.
    ozel->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QComboBox* dr = Kutu("EditMEDULA_GONDERIM_DOKTORU", QStringLiteral("MEDULA_GONDERIM_DOKTORU"));
    KodKutusuDoldur(dr, Metinler({"Hizmet grubu değeri", "Muayene doktoru", "İşlem doktoru"}), {1, 2, 3}, true);
    f->addRow(QStringLiteral("Medula İşlem Durum"), islem);
    f->addRow(QStringLiteral("Medula Özel Durum"), ozel);
    f->addRow(QStringLiteral("Doktor Kota"), MetinKutusu(page, "EditDOKTOR_KOTA", L, QStringLiteral("DOKTOR_KOTA"),
                                                         QStringLiteral("Bir doktoron bir günde yapabileceği maksimum işlem sayısı")));
    f->addRow(QStringLiteral("Kurum Kota"), MetinKutusu(page, "EditKURUM_KOTA", L, QStringLiteral("KURUM_KOTA"),
                                                        QStringLiteral("Kurumun bir günde yapabileceği maksimum işlem sayısı")));
    f->addRow(QStringLiteral("Med. Gönd. Dr."), dr);
    PageControl->addTab(page, QStringLiteral("Medula"));
  }
  // "Laboratuvar"
  {
    auto* page = new QWidget(PageControl);
    page->setObjectName(QStringLiteral("TabSheetLaboratuvar"));
    auto* g = new QGridLayout(page);
    auto* f1 = new QFormLayout;
    auto* f2 = new QFormLayout;
    QComboBox* birim = Kutu("EditLAB_BIRIM_REF", QStringLiteral("LAB_BIRIM_REF"));
    QComboBox* aralik = Kutu("EditLAB_ARALIK_TURU", QStringLiteral("LAB_ARALIK_TURU"));
    KodKutusuDoldur(aralik,
                    Metinler({"Min ile Max Arası", "Min eşit", "Min küçük", "Min büyük", "Max eşit", "Max küçük", "Max büyük",
                              ">", ">=", "<", "<="}),
                    {}, false);
    auto* cihazKodu = new QComboBox(page);
    cihazKodu->setObjectName(QStringLiteral("EditLAB_CIHAZ_TEST_KODU"));
    // Editable, so that a code other than the three offered can be typed.
    cihazKodu->setEditable(true);
    cihazKodu->addItems({QStringLiteral("CR"), QStringLiteral("CT"), QStringLiteral("MR")});
    // Adding items to an empty combo box selects the first one. Without this reset the box would
    // start out showing "CR" although nobody chose it.
    cihazKodu->setCurrentIndex(-1);
    L->Bind(cihazKodu, QStringLiteral("LAB_CIHAZ_TEST_KODU"));
    QComboBox* cihaz = Kutu("EditLAB_CIHAZ_REF", QStringLiteral("LAB_CIHAZ_REF"));
    m_dbKutular << birim << cihaz;
    auto* format = new QComboBox(page);
    format->setObjectName(QStringLiteral("EditLAB_FORMAT"));
    format->setEditable(true);
    // The empty first entry is the one selected after filling, so this box starts blank without a
    // reset of its own, and it also lets the user go back to no format.
    format->addItems({QString(), QStringLiteral("0.0000"), QStringLiteral("0.0###")});
    L->Bind(format, QStringLiteral("LAB_FORMAT"));
    f1->addRow(QStringLiteral("LAB_CPT_KODU"), MetinKutusu(page, "EditLAB_CPT_KODU", L, QStringLiteral("LAB_CPT_KODU")));
    f1->addRow(QStringLiteral("Birimi"), birim);
    f1->addRow(QStringLiteral("Aralık Türü"), aralik);
    f1->addRow(QStringLiteral("Sıra No"), MetinKutusu(page, "EditLAB_SIRA", L, QStringLiteral("LAB_SIRA")));
    f1->addRow(QStringLiteral("Cihaz Kodu"), cihazKodu);
    f2->addRow(QStringLiteral("Okunacak Cihaz"), cihaz);
    f2->addRow(QStringLiteral("Örnek Türü"), MetinKutusu(page, "EditLAB_ORNEK_TURU", L, QStringLiteral("LAB_ORNEK_TURU")));
    f2->addRow(QStringLiteral("Kap Id"), MetinKutusu(page, "EditLAB_KAP_ID", L, QStringLiteral("LAB_KAP_ID")));
    f2->addRow(QStringLiteral("Format"), format);
    g->addLayout(f1, 0, 0);
    g->addLayout(f2, 0, 1);
    int col = 0;
    // Builds the ten limit boxes from two letters and five suffixes. The field name is put
    // together from both: "E" with "MIN_PANIK" gives LAB_E_MIN_PANIK, bound to a box named
    // EditLAB_E_MIN_PANIK. ActionKaydetExecute builds names with the same letters, so a change of
    // the pattern has to be made in both places.
    for (const auto& [title, harf] : {std::pair{"[ Erkek ]", "E"}, std::pair{"[ Kadın ]", "K"}}) {
      auto* box = new QGroupBox(QString::fromUtf8(title), page);
      auto* bf = new QFormLayout(box);
      const QString h = QString::fromLatin1(harf);
      for (const auto& [caption, suffix] : {std::pair{"Min", "MIN"}, std::pair{"Max", "MAX"}, std::pair{"Normal", "NORMAL"},
                                            std::pair{"Min Panik", "MIN_PANIK"}, std::pair{"Max Panik", "MAX_PANIK"}}) {
        const QString field = QStringLiteral("LAB_%1_%2").arg(h, QLatin1String(suffix));
        auto* e = new QLineEdit(box);
        e->setObjectName(QStringLiteral("Edit") + field);
        L->Bind(e, field);
        bf->addRow(QLatin1String(caption), e);
      }
      // Both group boxes share row 1 of the grid, in columns 0 and 1 under the two form layouts;
      // the stretch on the empty row 2 takes up the spare height.
      g->addWidget(box, 1, col++);
    }
    g->setRowStretch(2, 1);
    PageControl->addTab(page, QStringLiteral("Laboratuvar"));
  }
  // "Sağlık Net"
  {
    auto* page = new QWidget(PageControl);
    page->setObjectName(QStringLiteral("TabSheetSaglikNet"));
    auto* f = new QFormLayout(page);
    QComboBox* d = Kutu("EditSNET_DURUM", QStringLiteral("SNET_DURUM"));
    KodKutusuDoldur(d, Metinler({"Gönderilmeyecek", "Gönderilecek"}), {0, 1}, false);
    QComboBox* s = Kutu("EditSNET_SINIF", QStringLiteral("SNET_SINIF"));
    KodKutusuDoldur(s, Metinler({"1: Muayene", "2: Girişimsel İşlem", "3: Diş İşlemleri", "4: Tahlil", "5: Hizmet", "6: Ameliyat"}),
                    {1, 2, 3, 4, 5, 6}, true);
    QComboBox* ev = Kutu("EditSNET_EVDE", QStringLiteral("SNET_EVDE"));
    KodKutusuDoldur(ev, Metinler({"1: Evde değil", "2: Evde hizmet"}), {1, 2}, true);
    QComboBox* md = Kutu("EditMSVS_DURUM", QStringLiteral("MSVS_DURUM"));
    KodKutusuDoldur(md, Metinler({"Gönderilmeyecek", "Ana Muayene (Protokol Üret)", "Ek Paket", "Girişimsel İşlem"}), {0, 1, 2, 3},
                    true);
    QComboBox* mt = Kutu("EditMSVS_TIP", QStringLiteral("MSVS_TIP"));
    // The stored values do not run in sequence here: "Diyabet" is 42 while the next entry, "Kronik
    // Hastalıklar", is 41. Sorting one of the lists without the other would silently change what a
    // caption stores.
    KodKutusuDoldur(mt,
                    Metinler({"Muayene", "Gebelik Bildirim", "Gebe Izlem", "Bulasici Hastalik Olası Vaka",
                              "Paraziter Hastaliklar Vaka", "Diyabet", "Kronik Hastalıklar", "Kanser"}),
                    {7, 13, 14, 30, 37, 42, 41, 44}, true);
    f->addRow(QStringLiteral("Girişimsel İşlem Durum"), d);
    f->addRow(QStringLiteral("Girişimsel İşlem Sınıfı"), s);
    f->addRow(QStringLiteral("Girişimsel İşlem Puanı"), MetinKutusu(page, "EditSNET_PUAN", L, QStringLiteral("SNET_PUAN")));
    f->addRow(QStringLiteral("Evde Hizmet"), ev);
    f->addRow(QStringLiteral("MSVS İşlem Durum"), md);
    f->addRow(QStringLiteral("MSVS Türü"), mt);
    PageControl->addTab(page, QStringLiteral("Sağlık Net"));
  }
  // "Bağlı Hizmet"
  {
    auto* page = new QWidget(PageControl);
    page->setObjectName(QStringLiteral("TabSheetBagliHizmet"));
    auto* v = new QVBoxLayout(page);
    auto* bar = new QToolBar(page);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addAction(ActionBagliHizmetEkle);
    bar->addAction(ActionBagliHizmetSil);
    v->addWidget(bar);
    // The table's fields are defined before it is opened and before the model is built on it. REF
    // comes first because the grid hides column 0 as the key.
    BagliHizmet.Name = QStringLiteral("BagliHizmet");
    BagliHizmet.AddFieldDef(QStringLiteral("REF"), TFieldType::ftInteger);
    BagliHizmet.AddFieldDef(QStringLiteral("SIRA"), TFieldType::ftInteger);
    BagliHizmet.AddFieldDef(QStringLiteral("KOD"), TFieldType::ftString, 20);
    BagliHizmet.AddFieldDef(QStringLiteral("ACK"), TFieldType::ftString, 150);
    BagliHizmet.Open();
    m_bagliModel = new TKorDataModel(&BagliHizmet, this);
    m_bagliModel->SetCaption(QStringLiteral("SIRA"), QStringLiteral("Sıra"));
    m_bagliModel->SetCaption(QStringLiteral("KOD"), QStringLiteral("Hizm.Kodu"));
    m_bagliModel->SetCaption(QStringLiteral("ACK"), QStringLiteral("Açıklama"));
    GridBagliHizmet = new QTableView(page);
    GridBagliHizmet->setObjectName(QStringLiteral("GridBagliHizmet"));
    // The key stays hidden over every reload of the linked services.
    KorSutunDuzeniTutan(GridBagliHizmet);
    GridBagliHizmet->setModel(m_bagliModel);
    GridBagliHizmet->setColumnHidden(0, true);
    GridBagliHizmet->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridBagliHizmet->setSelectionMode(QAbstractItemView::SingleSelection);
    GridBagliHizmet->horizontalHeader()->setStretchLastSection(true);
    GridBagliHizmet->verticalHeader()->hide();
    // A view gets its selection model from setModel, so this connection has to come after it. The
    // handler moves the table's current record to the row picked in the grid, and that is the
    // record ActionBagliHizmetSilExecute deletes. The comparison with RecNo avoids setting a
    // position the table already has.
    connect(GridBagliHizmet->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) {
              if (i.isValid() && BagliHizmet.RecNo() != i.row())
                BagliHizmet.SetRecNo(i.row());
            });
    v->addWidget(GridBagliHizmet, 1);
    PageControl->addTab(page, QStringLiteral("Bağlı Hizmet"));
  }
}

// Takes the grid, the model and the table down in that order. Left to Qt, the grid and the model
// would go as children in the base destructor, after the member BagliHizmet has been destroyed,
// and the model would be watching a table that no longer exists.
TFormHizmetF::~TFormHizmetF()
{
  delete GridBagliHizmet;
  GridBagliHizmet = nullptr;
  delete m_bagliModel;  // it watches BagliHizmet
  m_bagliModel = nullptr;
}

// Makes a combo box bound to field but leaves it without entries; the caller fills it at once or
// puts it into m_dbKutular for FormShow. It is created on GroupBox1 and moves to its tab page when
// it is added to that page's layout.
QComboBox* TFormHizmetF::Kutu(const char* name, const QString& field)
{
  auto* c = new QComboBox(GroupBox1);
  c->setObjectName(QString::fromLatin1(name));
  QueryFSrc->Bind(c, field);
  return c;
}

void TFormHizmetF::FormShow()
{
  if (Dm()) {
    // Lists whose rows may change while the screen lives are read at every showing.
    TKorDM& dm = *Dm();
    KodKutusuDBDoldur(dm, m_dbKutular[0], QStringLiteral("TBL_HIZMET_YERI"), QStringLiteral("REF"), QStringLiteral("ADI"), {},
                      QStringLiteral("KOD"), true);
    KayitDurumuKutusu(dm, m_dbKutular[1]);
    KodKutusuDBDoldur(dm, m_dbKutular[2], QStringLiteral("TBL_TAHLIL_BIRIM"), QStringLiteral("REF"), QStringLiteral("ACK"), {},
                      QStringLiteral("ACK"), true);
    KodKutusuDBDoldur(dm, m_dbKutular[3], QStringLiteral("TBL_CIHAZ"), QStringLiteral("REF"), QStringLiteral("ADI"), {},
                      QStringLiteral("ADI"), true);
    // Filling replaces the entries of the bound boxes, so the row's values are shown again
    // afterwards, when there are entries to match them.
    QueryFSrc->Refresh();
  }
  TFormQueryF::FormShow();
  PageControl->setCurrentIndex(0);
  // The base's FormShow has already run, so these states are set after whatever it does to the
  // form.
  ActionGrupSec->setEnabled(TPickerRegistry::Has(kHizmetGrupSec));
  ActionBagliHizmetEkle->setEnabled(TPickerRegistry::Has(kHizmetSec));
  if (!QueryF.Active())
    return;
  // The result is ignored on purpose of the opening: a service without a group simply shows three
  // empty boxes.
  GrupGoster(QueryF.FieldByName(QStringLiteral("HIZMET_GRUP_REF")).Value());
  // What is typed first goes into the service's code.
  if (EditKOD->isEnabled() && !EditKOD->isReadOnly())
    EditKOD->setFocus();
  if (!BagliHizmetleriYukle()) {
    Prompter().Error(kHizmetYok);
    // The opening stops: the screen closes as soon as it is up.
    CloseRequested = true;
    // Queued, so the cancel runs from the event loop after FormShow has returned and not in the
    // middle of the showing. With this as the context object, the call is dropped if the form is
    // destroyed first.
    QMetaObject::invokeMethod(
        this, [this] { ActionVazgecExecute(); }, Qt::QueuedConnection);
  }
}

// Shows code, description and class of the group with key Ref. The boxes are cleared first, so
// after a null key or an unknown group nothing of the previous one remains. False means that no
// group is shown.
bool TFormHizmetF::GrupGoster(const QVariant& Ref)
{
  for (QLineEdit* e : {EditGrupKod, EditGrupAck, EditGrupSinif})
    e->clear();
  if (Ref.isNull() || !Dm())
    return false;
  QSqlQuery q = Dm()->AppConnection.Exec(QStringLiteral("select KOD, ACK, GRUP from TBL_HIZMET_GRUP where REF = ?"), {Ref});
  if (!q.next())
    return false;
  EditGrupKod->setText(q.value(0).toString());
  EditGrupAck->setText(q.value(1).toString());
  // GRUP holds a number, which SabitAck turns into its caption; a null is kept apart because toInt
  // would make it 0.
  EditGrupSinif->setText(q.value(2).isNull() ? QString() : SabitAck(SabitTurHizmetSinifi, q.value(2).toInt()));
  return true;
}

// Rebuilds BagliHizmet from the comma-separated keys in the row, with one query per key for code
// and description. Closing and reopening comes first so that rows of an earlier showing do not mix
// in. A key without a service ends the loading with false, and FormShow then closes the screen.
bool TFormHizmetF::BagliHizmetleriYukle()
{
  BagliHizmet.Close();
  BagliHizmet.Open();
  const QStringList parcalar = QueryF.FieldByName(QStringLiteral("BAGLI_HIZMET_REF_LIST")).AsString().split(QLatin1Char(','));
  for (int i = 0; i < parcalar.size(); ++i) {
    const int ref = parcalar[i].trimmed().toInt();
    // Skips the leading "0" that BagliHizmetListesi writes, as well as empty or non-numeric parts,
    // which toInt turns into 0. An empty field splits into one empty part and so yields no rows.
    if (ref <= 0)
      continue;
    QSqlQuery q = Dm()->AppConnection.Exec(QStringLiteral("select KOD, ACK from TBL_HIZMET where REF = ?"), {ref});
    if (!q.next())
      return false;
    BagliHizmet.Append();
    BagliHizmet.FieldByName(QStringLiteral("REF")).SetValue(ref);
    // The position in the list serves as the order number. For "0,12,15" the "0" takes position 0
    // and is skipped, so 12 gets 1 and 15 gets 2.
    BagliHizmet.FieldByName(QStringLiteral("SIRA")).SetValue(i);
    BagliHizmet.FieldByName(QStringLiteral("KOD")).SetValue(q.value(0));
    BagliHizmet.FieldByName(QStringLiteral("ACK")).SetValue(q.value(1));
    BagliHizmet.Post();
  }
  BagliHizmet.First();
  return true;
}

void TFormHizmetF::ActionNumaraVerExecute() { NumaraVer(this); }

void TFormHizmetF::ActionGrupSecExecute()
{
  if (!QueryF.Active())
    return;
  // v works both ways: it carries the present group into the picker and the choice out of it. A
  // result other than 1 leaves the row as it was.
  QVariant v = QueryF.FieldByName(QStringLiteral("HIZMET_GRUP_REF")).Value();
  if (TPickerRegistry::Pick(kHizmetGrupSec, v) != 1)
    return;
  const QVariantList row = v.toList();
  // The picker may answer with a whole row, whose first value is the key, or with the bare key.
  // toList gives an empty list for a plain number, which tells the two apart.
  const QVariant ref = row.isEmpty() ? v : row.at(0);
  // A field can be set only while the row is being edited, so a row that is merely shown is put
  // into edit first; an insert or edit already under way goes on.
  if (QueryF.State() == TDataSetState::dsBrowse)
    QueryF.Edit();
  QueryF.FieldByName(QStringLiteral("HIZMET_GRUP_REF")).SetValue(ref);
  if (!GrupGoster(ref))
    Prompter().Error(QStringLiteral("Hizmet grup kodu bulunamadı!"));
}

void TFormHizmetF::BagliHizmetEkle(int Ref, const QString& Kod, const QString& Ack)
{
  if (BagliHizmet.Locate(QStringLiteral("REF"), Ref))
    return;
  const int sira = BagliHizmet.RecordCount() + 1;
  BagliHizmet.Append();
  BagliHizmet.FieldByName(QStringLiteral("REF")).SetValue(Ref);
  BagliHizmet.FieldByName(QStringLiteral("SIRA")).SetValue(sira);
  BagliHizmet.FieldByName(QStringLiteral("KOD")).SetValue(Kod);
  // ACK is defined with 150 characters in BagliHizmet, so a longer description is cut to fit. This
  // copy is for display; the stored list holds keys only.
  BagliHizmet.FieldByName(QStringLiteral("ACK")).SetValue(Ack.left(150));
  BagliHizmet.Post();
}

void TFormHizmetF::ActionBagliHizmetEkleExecute()
{
  QVariant v = 0;
  if (TPickerRegistry::Pick(kHizmetSec, v, 0) != 1)
    return;
  const QVariantList row = v.toList();
  // The first three values are read as key, code and description, so a shorter row or one without
  // a key is ignored.
  if (row.size() < 3 || row.at(0).isNull())
    return;
  BagliHizmetEkle(row.at(0).toInt(), row.at(1).toString(), row.at(2).toString());
}

void TFormHizmetF::ActionBagliHizmetSilExecute()
{
  if (BagliHizmet.IsEmpty())
    return;
  // Only the answer 1 deletes; every other answer keeps the row.
  if (Prompter().YesNoCancel(QStringLiteral("Bu satırı silmek istiyor musunuz?")) != 1)
    return;
  BagliHizmet.Delete();
}

// Packs the linked rows into the text that BagliHizmetleriYukle reads back. With own key 7 and
// rows 12, 7 and 15 the result is "0,12,15"; without rows it is just "0". The rows are read by
// index, so the current record of the table, and with it the grid's selection, stays where it is.
QString TFormHizmetF::BagliHizmetListesi()
{
  // A new service may have no key yet; kendi is then null and no row is left out.
  const QVariant kendi = QueryF.Active() ? QueryF.FieldByName(KeyFieldName).Value() : QVariant();
  QString s = QStringLiteral("0");
  const int r = BagliHizmet.FindField(QStringLiteral("REF"));
  for (int i = 0; i < BagliHizmet.RecordCount(); ++i) {
    const QVariant ref = BagliHizmet.ValueAt(i, r);
    // A link to the service itself is shown but never stored.
    if (!kendi.isNull() && ref.toInt() == kendi.toInt())
      continue;
    s += QLatin1Char(',') + QString::number(ref.toInt());
  }
  return s;
}

bool TFormHizmetF::ActionKaydetExecute()
{
  // The steps below write to fields of the row, which needs an insert or edit state. In the other
  // cases the base alone decides what a save means.
  if (!QueryF.Active() || QueryF.State() == TDataSetState::dsBrowse)
    return TFormQueryF::ActionKaydetExecute();
  BtnKaydet->setFocus();  // a box being edited hands its value to the row
  if (EditACK->text().trimmed().isEmpty()) {
    Prompter().Error(QStringLiteral("Açıklama boş olamaz!"));
    return false;
  }
  try {
    TKorField kisayol = QueryF.FieldByName(QStringLiteral("KISAYOL"));
    const QString k = kisayol.AsString();
    // A list of shortcuts is closed with a semicolon: "A;B" becomes "A;B;", while a single "A" and
    // a list that already ends in one stay as they are.
    if (k.contains(QLatin1Char(';')) && !k.endsWith(QLatin1Char(';')))
      kisayol.SetValue(k + QLatin1Char(';'));
    const QString cihaz = QueryF.FieldByName(QStringLiteral("LAB_CIHAZ_TEST_KODU")).AsString();
    const QVariant kendi = QueryF.FieldByName(KeyFieldName).Value();
    // Asks before a device code is used by a second service. For a new row without a key, -1
    // stands in: comparing REF with a null would match nothing in SQL and the count would stay 0.
    // The prompt comes last in the condition, so it appears only when there is another user of the
    // code.
    if (!cihaz.isEmpty() &&
        DM->CountWhere(QStringLiteral("TBL_HIZMET"), QStringLiteral("LAB_CIHAZ_TEST_KODU = :KOD AND REF <> :REF"),
                       {{QStringLiteral("KOD"), cihaz}, {QStringLiteral("REF"), kendi.isNull() ? -1 : kendi.toInt()}}) > 0 &&
        !Prompter().Confirm(QStringLiteral("Bu cihaz kodu daha önce kullanılmış. Yine de kaydetmek istiyor musunuz?")))
      return false;
    // A normal value given as text replaces the numeric range: with LAB_E_NORMAL filled, LAB_E_MIN
    // and LAB_E_MAX are emptied. The panic limits are kept, and the two letters are handled
    // independently.
    for (const QString& h : {QStringLiteral("E"), QStringLiteral("K")})
      if (!QueryF.FieldByName(QStringLiteral("LAB_%1_NORMAL").arg(h)).AsString().isEmpty()) {
        QueryF.FieldByName(QStringLiteral("LAB_%1_MIN").arg(h)).Clear();
        QueryF.FieldByName(QStringLiteral("LAB_%1_MAX").arg(h)).Clear();
      }
    // Too many links for the column: the field's own message, never a cut list.
    QueryF.FieldByName(QStringLiteral("BAGLI_HIZMET_REF_LIST")).SetValue(BagliHizmetListesi());
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return false;
  }
  return TFormQueryF::ActionKaydetExecute();
}
