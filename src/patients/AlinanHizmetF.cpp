/*
 * Edits one service line of an admission, or in bulk mode copies one prepared line to each ticked
 * calendar day. The constructor collects the editors with their field names, and Baglantilar binds
 * them to the data set Kaynak() gives: the opener's lines or the screen's own QueryF. HizmetButonu
 * fills the line from a picked service, and SinifSayfasi shows the detail page of its class. The
 * tooth check boxes are not bound, so they are loaded on show and must be written back before a
 * save. Saving stores the open edits first, then posts the line or hands it to TopluKaydet.
 */
#include "AlinanHizmetF.h"
#include "KorGridHeader.h"
#include "KorGirdi.h"

#include "CurrentParam.h"
#include "DM.h"
#include "GonderimDurumu.h"
#include "HizmetSatiri.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorFillers.h"
#include "KorPrompter.h"
#include "OzelDurumListesi.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QDateTimeEdit>
#include <tuple>

TIBROVA_REGISTER_SCREEN(TFormAlinanHizmetF)

namespace {

// Both screens are created by class name through the registry, so this code needs neither of their
// headers; the names must match the registered ones exactly.
const char* const kMsvsDetay = "TFormMSVSDetayF";
const char* const kRandevuG = "TFormRandevuG";
// What this screen hands the data-set detail and the appointment book by name.
const TSeamProperty<int> kMsvsTip{"TFormAlinanHizmetF", "TFormMSVSDetayF", "MsvsTip"};
const TSeamProperty<int> kMsvsKimlikRef{"TFormAlinanHizmetF", "TFormMSVSDetayF", "KimlikRef"};
const TSeamChild<QDateEdit> kRandevuIlkTarih{"TFormAlinanHizmetF", "TFormRandevuG", "EditIlkTarih"};
const TSeamChild<QDateEdit> kRandevuSonTarih{"TFormAlinanHizmetF", "TFormRandevuG", "EditSonTarih"};


QVariantList Degerler(std::initializer_list<QVariant> l) { return QVariantList(l); }

// The calendar of the bulk mode: the ticked days with a check box, Mondays in aqua.
class TTakvimModel : public TKorDataModel {
public:
  TTakvimModel(TKorDataSet* ds, QObject* parent) : TKorDataModel(ds, parent) {}
  int Sec() const { return DataSet()->FindField(QStringLiteral("SEC")); }
  Qt::ItemFlags flags(const QModelIndex& i) const override
  {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (i.column() == Sec())
      f |= Qt::ItemIsUserCheckable;
    return f;
  }
  // The SEC column is drawn as a check box only. Its display text is suppressed, as the stored 0
  // or 1 would otherwise appear beside the box.
  QVariant data(const QModelIndex& i, int role) const override
  {
    TKorDataSet* ds = DataSet();
    if (!ds->Active())
      return {};
    if (i.column() == Sec()) {
      if (role == Qt::CheckStateRole)
        return ds->ValueAt(i.row(), i.column()).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
      if (role == Qt::DisplayRole)
        return {};
    }
    // PAZARTESI_MI is no yes/no flag: TakvimDoldur stores the day of the week in it, 1 for Monday
    // to 7 for Sunday, so "1" picks out the Mondays.
    if (role == Qt::BackgroundRole &&
        ds->ValueAt(i.row(), ds->FindField(QStringLiteral("PAZARTESI_MI"))).toString() == QLatin1String("1"))
      return QColor(Qt::cyan).lighter(160);
    return TKorDataModel::data(i, role);
  }
  // Accepts only a change of the check box. The data set is moved to the clicked row first,
  // because Edit and Post work on the current record; ticking a day therefore also moves the
  // calendar's position.
  bool setData(const QModelIndex& i, const QVariant& v, int role) override
  {
    if (role != Qt::CheckStateRole || i.column() != Sec())
      return false;
    TKorDataSet* ds = DataSet();
    ds->SetRecNo(i.row());
    ds->Edit();
    ds->FieldByName(QStringLiteral("SEC")).SetValue(v.toInt() == Qt::Checked ? 1 : 0);
    ds->Post();
    return true;
  }
};

}  // namespace

// State kept out of the header. Baglar is filled once by the constructor and read whenever the
// link is built or the captions are set, while Link is dropped and rebuilt when the edited data
// set changes.
struct TFormAlinanHizmetF::Impl {
  TKorDataSet* Kaynak = nullptr;  // the opener's line data set; null: QueryF
  std::unique_ptr<TKorFieldLink> Link;
  struct TBag {
    QWidget* Editor;
    QString Alan;
    QString Baslik;
  };
  QList<TBag> Baglar;
  std::unique_ptr<TKorQuery> Kabul;  // the admission, when the screen reads it itself
  TTakvimModel* TakvimModel = nullptr;
  // While this is true, eventFilter swallows presses, keys and the wheel on the send-state box.
  bool DurumSaltOkunur = false;
  QHash<QString, QWidget*> Sayfalar;  // class-detail pages by caption
};

// Builds every page once but binds no editor, because the opener may still name its own data set
// through KaynakAyarla. Without a data module the lists of departments, doctors and devices stay
// empty.
TFormAlinanHizmetF::TFormAlinanHizmetF(QWidget* parent) : TFormQueryF(parent), d(std::make_unique<Impl>())
{
  setObjectName(QStringLiteral("FormAlinanHizmetF"));
  setWindowTitle(QStringLiteral("Alınan Hizmet Ayrıntısı"));
  if (Dm())
    QueryEsitle(static_cast<TDM*>(Dm())->Alinan_Hizmet);
  TableName = QStringLiteral("TBL_ALINAN_HIZMET");
  // "&Vazgeç" also cancels the opener's line.
  disconnect(ActionVazgec, &QAction::triggered, this, nullptr);
  // Connections from this action to the form are removed first; left in place, they would run
  // beside Vazgec on the same click.
  connect(ActionVazgec, &QAction::triggered, this, [this] { Vazgec(); });

  auto* outer = new QHBoxLayout(GroupBox1);
  auto* sol = new QVBoxLayout;
  outer->addLayout(sol, 1);
  // Notes the editor for the later binding. A box that is not passed through here or added to
  // Baglar directly, such as the session time, belongs to no field of the line and is neither
  // loaded nor stored by the link.
  auto bag = [this](QWidget* w, const char* alan, const char* baslik) {
    d->Baglar.append({w, QLatin1String(alan), QString::fromUtf8(baslik)});
    return w;
  };
  auto edit = [this, &bag](const char* name, const char* alan, const char* baslik, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    bag(e, alan, baslik);
    return e;
  };
  // The texts and codes are matched by position, so both lists must keep the same order. The
  // department and doctor boxes come with empty lists and are filled from the database at the end
  // of the constructor.
  auto combo = [this, &bag](const char* name, const char* alan, const char* baslik, QWidget* parent, const QStringList& metin,
                            const QVariantList& deger, bool secilmemis) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    KodKutusuDoldur(c, metin, deger, secilmemis);
    bag(c, alan, baslik);
    return c;
  };

  // Header: the line's service, day, department, staff member and note.
  auto* head = new QFormLayout;
  auto* hizmetRow = new QHBoxLayout;
  EditHizmetKod = edit("EditHizmetKod", "HIZMET_KOD", "Hizmet Kodu", GroupBox1);
  EditHizmetKod->setMaximumWidth(110);
  BtnHizmetKod = new QToolButton(GroupBox1);
  BtnHizmetKod->setObjectName(QStringLiteral("cxDBTextEdit7Button"));
  BtnHizmetKod->setText(QStringLiteral("..."));
  connect(BtnHizmetKod, &QToolButton::clicked, this, [this] { HizmetButonu(); });
  EditHizmetAck = edit("EditHizmetAck", "HIZMET_ACK", "Hizmet Adı", GroupBox1);
  EditHizmetAck->setReadOnly(true);
  EditHizmetAck->setFocusPolicy(Qt::NoFocus);
  hizmetRow->addWidget(EditHizmetKod);
  hizmetRow->addWidget(BtnHizmetKod);
  KorKutuDugmesi(EditHizmetKod, BtnHizmetKod);
  hizmetRow->addWidget(EditHizmetAck, 1);
  head->addRow(QStringLiteral("Hizmet Adı"), hizmetRow);
  auto* tarihRow = new QHBoxLayout;
  // A line's day has no time of its own (SAAT holds it): a day box of the shared maker, which
  // shows the day stored and refuses one that is no day.
  EditTarih = KorTarihSaatKutusuYeni(GroupBox1, QStringLiteral("EditTarih"), QStringLiteral("dd.MM.yyyy"), true);
  bag(EditTarih, "TRH", "Tarih");
  EditSaat = edit("EditSaat", "SAAT", "Saat", GroupBox1);
  KorSaatMetniKutusu(EditSaat, QStringLiteral("Saat"));
  tarihRow->addWidget(EditTarih);
  tarihRow->addWidget(EditSaat);
  tarihRow->addStretch(1);
  head->addRow(QStringLiteral("Tarih"), tarihRow);
  cxBolum = combo("cxBolum", "BOLUM_REF", "Bölüm", GroupBox1, {}, {}, false);
  head->addRow(QStringLiteral("Bölüm"), cxBolum);
  cxDoktor = combo("cxDoktor", "PERSONEL_REF", "Doktor/Personel", GroupBox1, {}, {}, false);
  head->addRow(QStringLiteral("Doktor/Personel"), cxDoktor);
  EditAciklama = edit("EditAciklama", "ACK", "Açıklama", GroupBox1);
  head->addRow(QStringLiteral("Açıklama"), EditAciklama);
  sol->addLayout(head);

  cxPageControl1 = new QTabWidget(GroupBox1);
  cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
  sol->addWidget(cxPageControl1);

  // "Medula"
  auto* medula = new QWidget;
  auto* mf = new QFormLayout(medula);
  QStringList ozelMetin = MedulaOzelDurumAcklari();
  QVariantList ozelDeger;
  for (const QString& v : MedulaOzelDurumDegerleri())
    ozelDeger << v;
  mf->addRow(QStringLiteral("Özel Durum"),
             combo("EditMEDULA_OZEL_DURUM", "MEDULA_OZEL_DURUM", "Özel Durum", medula, ozelMetin, ozelDeger, true));
  QStringList siniflar = SabitListe(SabitTurHizmetSinifi);
  EditSinif = combo("EditSinif", "HIZMET_SINIF", "İşlem Sınıfı", medula, siniflar, {}, true);
  mf->addRow(QStringLiteral("İşlem Sınıfı"), EditSinif);
  // The codes are texts because the last of them is a dash. HizmetButonu uses the first one, "0",
  // when the picked service names no state.
  mf->addRow(QStringLiteral("İşlem Durum"),
             combo("EditIslemDurum", "MEDULA_ISLEMDURUM", "İşlem Durum", medula,
                   Metinler({"Paket dahil", "Paket hariç", "Komplikasyon", "İşleme ait komplikasyon", "Uzayan yatış",
                             "Eşlik eden hastalık", "Tedaviden vazgeçme veya ölüm", "Medulaya gönderme"}),
                   Degerler({"0", "1", "2", "3", "4", "5", "6", "-"}), false));
  EditMEDULA_DURUM = combo("EditMEDULA_DURUM", "MEDULA_DURUM", "Gnd.Durum", medula,
                           DoluMetinler(MedulaDurumlari()), DoluDegerler(MedulaDurumlari()), true);
  EditMEDULA_DURUM->setToolTip(QStringLiteral("Medulaya gönderim durumu"));
  // The lock on the send state lives entirely in eventFilter, so without this call it would have
  // no effect.
  EditMEDULA_DURUM->installEventFilter(this);
  mf->addRow(QStringLiteral("Gnd.Durum"), EditMEDULA_DURUM);
  cxPageControl1->addTab(medula, QStringLiteral("Medula"));

  // "Sağlık Net"
  const QStringList gonderim = DoluMetinler(MsvsGonderimDurumlari());
  const QVariantList gonderimDeger = DoluDegerler(MsvsGonderimDurumlari());
  auto* snet = new QWidget;
  auto* sf = new QFormLayout(snet);
  for (auto [name, alan, baslik] : {std::tuple{"EditSNET_PROTOKOL", "SNET_PROTOKOL", "Klinik No/Protokol No"},
                                    std::tuple{"EditSNET_KLINIK_SIRA", "SNET_KLINIK_SIRA", "Klinik Sıra"},
                                    std::tuple{"EditSNET_KAYIT_NO", "SNET_KAYIT_NO", "Kayıt No"},
                                    std::tuple{"EditSNET_KAYIT_NO_GI", "SNET_KAYIT_NO_GI", "Kayıt No (GI)"}}) {
    QLineEdit* e = edit(name, alan, baslik, snet);
    e->setReadOnly(true);
    sf->addRow(QString::fromUtf8(baslik), e);
  }
  sf->addRow(QStringLiteral("SNet Durum"), combo("EditSNET_DURUM", "SNET_DURUM", "SNet Durum", snet, gonderim, gonderimDeger, true));
  sf->addRow(QStringLiteral("SNet Durum (GI)"),
             combo("EditSNET_DURUM_GI", "SNET_DURUM_GI", "SNet Durum (GI)", snet, gonderim, gonderimDeger, true));
  sf->addRow(QStringLiteral("SNet İşlem Sınıfı"),
             combo("EditSNET_SINIF", "SNET_SINIF", "SNet İşlem Sınıfı", snet,
                   Metinler({"1: Muayene", "2: Girişimsel İşlem", "3: Diş İşlemleri", "4: Tahlil", "5: Hizmet", "6: Ameliyat"}),
                   Degerler({1, 2, 3, 4, 5, 6}), true));
  sf->addRow(QStringLiteral("Kesi Detay"), edit("EditSNET_KESI_DETAY", "SNET_KESI_DETAY", "Kesi Detay", snet));
  sf->addRow(QStringLiteral("Kesi Oranı"), edit("EditSNET_KESI_ORANI", "SNET_KESI_ORANI", "Kesi Oranı", snet));
  sf->addRow(QStringLiteral("İşlem Puanı"), edit("EditSNET_PUAN", "SNET_PUAN", "İşlem Puanı", snet));
  sf->addRow(QStringLiteral("Mesai Türü"), combo("EditMESAI", "SNET_MESAI", "Mesai Türü", snet,
                                                 Metinler({"1: Mesai içi", "2: Mesai dışı"}), Degerler({1, 2}), true));
  sf->addRow(QStringLiteral("Evde Hizmet"), combo("EditSNET_EVDE", "SNET_EVDE", "Evde Hizmet", snet,
                                                  Metinler({"1: Evde değil", "2: Evde hizmet"}), Degerler({1, 2}), true));
  cxPageControl1->addTab(snet, QStringLiteral("Sağlık Net"));

  // "Hesap": institution, person and total rows of the amounts.
  auto* hesap = new QWidget;
  auto* hg = new QGridLayout(hesap);
  const char* kolonlar[] = {"Miktar", "Fiyat", "Toplam", "İndirim %", "İndirim Tutar", "Tutar"};
  for (int c = 0; c < 6; ++c)
    hg->addWidget(new QLabel(QString::fromUtf8(kolonlar[c]), hesap), 0, c + 1);
  const char* satirlar[] = {"KURUM", "KİŞİ", "TOPLAM"};
  const char* onek[] = {"KURUM_", "KISI_", ""};
  const char* adlar[] = {"Kurum", "Kişi", "Toplam"};
  const char* alanlar[] = {"MIKTAR", "FIYAT", "TOPLAM", "INDIRIM_YUZDE", "INDIRIM", "TUTAR"};
  for (int r = 0; r < 3; ++r) {
    hg->addWidget(new QLabel(QString::fromUtf8(satirlar[r]), hesap), r + 1, 0);
    for (int c = 0; c < 6; ++c) {
      // The field name is the row's prefix plus the column's name: row 0, column 3 gives
      // KURUM_INDIRIM_YUZDE in a box named EditKURUM_INDIRIM_YUZDE, and the empty prefix of row 2
      // gives plain TUTAR for column 5. The headings and the field names must therefore stay in
      // the same order.
      const QByteArray alan = QByteArray(onek[r]) + alanlar[c];
      const QByteArray ad = "Edit" + alan;
      const QByteArray baslik = QByteArray(adlar[r]) + " " + kolonlar[c];
      auto* e = new QLineEdit(hesap);
      e->setObjectName(QString::fromLatin1(ad));
      e->setAlignment(Qt::AlignRight);
      e->setMaximumWidth(90);
      // Amounts keep their cents; quantities and rates as typed.
      if (c == 1 || c == 2 || c >= 4)
        KorTutarKutusu(e);
      d->Baglar.append({e, QString::fromLatin1(alan), QString::fromUtf8(baslik)});
      hg->addWidget(e, r + 1, c + 1);
    }
  }
  hg->addWidget(new QLabel(QStringLiteral("Kurum Fark Ücr."), hesap), 4, 0);
  QLineEdit* fark = edit("EditKISI_FARK_TUTAR", "KISI_FARK_TUTAR", "Kurum Fark Ücr.", hesap);
  fark->setAlignment(Qt::AlignRight);
  fark->setMaximumWidth(90);
  KorTutarKutusu(fark);
  fark->setToolTip(QStringLiteral("Bu tutar toplamı etkilemez"));
  hg->addWidget(fark, 4, 1);
  hg->setRowStretch(5, 1);
  cxPageControl1->addTab(hesap, QStringLiteral("Hesap"));

  // "MSVS"
  auto* msvs = new QWidget;
  auto* vf = new QFormLayout(msvs);
  vf->addRow(QStringLiteral("MSVS Paket Durum"),
             combo("EditMSVS_PAKET_DURUM", "MSVS_PAKET_DURUM", "MSVS Paket Durum", msvs,
                   Metinler({"Gönderilmeyecek", "Ana Muayene (Protokol Üret)", "Ek Paket", "Girişimsel İşlem"}),
                   Degerler({0, 1, 2, 3}), true));
  vf->addRow(QStringLiteral("SNet MSVS Mesaj"), edit("EditMSVS_SONUC_MESAJ", "MSVS_SONUC_MESAJ", "SNet MSVS Mesaj", msvs));
  QLineEdit* msvsId = edit("EditMSVS_SONUC_ID", "MSVS_SONUC_ID", "SNet MSVS Kayıt ID", msvs);
  msvsId->setReadOnly(true);
  vf->addRow(QStringLiteral("SNet MSVS Kayıt ID"), msvsId);
  // These codes are texts, which keeps the leading zero of "07". The detail action below reads the
  // field as a number, so the detail screen gets 7.
  vf->addRow(QStringLiteral("SNet MSVS Kodu"),
             combo("EditMSVS_TIP", "MSVS_TIP", "SNet MSVS Kodu", msvs,
                   Metinler({"Muayene", "Gebelik Bildirim", "Gebe Izlem", "Bulasici Hastalik Olası Vaka",
                             "Paraziter Hastaliklar Vaka", "Diyabet", "Kronik Hastalıklar", "Kanser"}),
                   Degerler({"07", "13", "14", "30", "37", "42", "41", "44"}), true));
  vf->addRow(QStringLiteral("MSVS Gönd.Durum"), combo("EditMSVS_DURUM", "MSVS_DURUM", "MSVS Gönd.Durum", msvs, gonderim,
                                                      gonderimDeger, true));
  ActionMSVSDetay = NewAction(this, "ActionMSVSDetay", QStringLiteral("MSVS Detay"), QStringLiteral("MSVS Detay"));
  auto* msvsBtn = new QToolButton(msvs);
  msvsBtn->setObjectName(QStringLiteral("BtnMSVSDetay"));
  msvsBtn->setDefaultAction(ActionMSVSDetay);
  vf->addRow(QString(), msvsBtn);
  // Does nothing without an admission, without the registered detail screen or without a current
  // line, since the detail needs the patient from the first and the reference from the last.
  connect(ActionMSVSDetay, &QAction::triggered, this, [this] {
    TKorDataSet& L = Kaynak();
    if (!QHstKabul || !TScreenRegistry::Has(QLatin1String(kMsvsDetay)) || L.RecNo() < 0)
      return;
    // The new screen has this form as parent but belongs to the unique_ptr, so it is destroyed
    // when the handler ends. Deleting a Qt child takes it off its parent's list, so it is not
    // deleted a second time.
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(QLatin1String(kMsvsDetay), this));
    auto* f = qobject_cast<TFormQueryF*>(w.get());
    if (!f)
      return;
    const QVariant line = L.FieldByName(QStringLiteral("REF")).Value();
    kMsvsTip.Set(f, L.FieldByName(QStringLiteral("MSVS_TIP")).AsInteger());
    kMsvsKimlikRef.Set(f, QHstKabul->FieldByName(QStringLiteral("KIMLIK_REF")).AsInteger());
    if (!f->KayitDegistir(QStringLiteral("KAYNAK_TIP = 0 and KAYNAK_REF = :LINE"), true, {{QStringLiteral("LINE"), line}}))
      return;
    // The two key fields get the same values the record was searched by, which ties the open
    // record to this line even if it is a new one.
    f->QueryF.FieldByName(QStringLiteral("KAYNAK_TIP")).SetValue(0);
    f->QueryF.FieldByName(QStringLiteral("KAYNAK_REF")).SetValue(line);
    f->exec();
  });
  cxPageControl1->addTab(msvs, QStringLiteral("MSVS"));

  // The details of the line's class, one page per class; the page tabs stay hidden.
  GroupBox2 = new QGroupBox(GroupBox1);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  auto* g2 = new QVBoxLayout(GroupBox2);
  PageControl1 = new QStackedWidget(GroupBox2);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  g2->addWidget(PageControl1);
  // The caption serves three purposes: object name, key in Sayfalar and title of the group box.
  // SinifSayfasi finds pages by the same text, so a caption changed here has to be changed there
  // as well.
  auto sayfa = [this](const QString& baslik) {
    auto* p = new QWidget;
    p->setObjectName(baslik);
    PageControl1->addWidget(p);
    d->Sayfalar.insert(baslik, p);
    return p;
  };
  // The empty page has to be added first: the handler of currentChanged hides the group box for
  // index 0. That handler is connected after the pages exist, so the call of SinifSayfasi at the
  // end of the constructor sets the first state.
  sayfa(QStringLiteral("Boş"));
  {
    auto* p = sayfa(QStringLiteral("Diş"));
    auto* grid = new QGridLayout(p);
    const char* cene[] = {"Sağ Üst Çene", "Sol Üst Çene", "Sol Alt Çene", "Sağ Alt Çene"};
    // Check box t of box j stands for character t of the j-th field in kDisAlanlari. The jaws
    // listed here must keep the order of that array, or ticks would be stored under another jaw.
    for (int j = 0; j < 4; ++j) {
      auto* box = new QGroupBox(QString::fromUtf8(cene[j]), p);
      box->setObjectName(QStringLiteral("PanelDis%1").arg(j + 1));
      auto* bl = new QGridLayout(box);
      bl->setHorizontalSpacing(2);
      for (int t = 0; t < 8; ++t) {
        bl->addWidget(new QLabel(QString::number(18 - t), box), 0, t, Qt::AlignHCenter);
        DisKutusu[j][t] = new QCheckBox(box);
        DisKutusu[j][t]->setObjectName(QStringLiteral("CheckDis%1_%2").arg(j + 1).arg(18 - t));
        bl->addWidget(DisKutusu[j][t], 1, t, Qt::AlignHCenter);
      }
      grid->addWidget(box, j / 2, j % 2);
    }
  }
  {
    auto* p = sayfa(QStringLiteral("Yatış Bilgileri"));
    auto* f = new QFormLayout(p);
    // A stay's first and last moment: date-and-time boxes of the shared maker.
    for (const auto& [ad, alan, baslik] : {std::tuple{"EditYATIS_BASLANGIC_TRH", "YATIS_BASLANGIC_TRH", "Başlangıç"},
                                           std::tuple{"EditYATIS_BITIS_TRH", "YATIS_BITIS_TRH", "Bitiş"}}) {
      QDateTimeEdit* e = KorTarihSaatKutusuYeni(p, QLatin1String(ad), QStringLiteral("dd.MM.yyyy HH:mm"), true);
      bag(e, alan, baslik);
      f->addRow(QString::fromUtf8(baslik), e);
    }
    f->addRow(QStringLiteral("Refakatçi Gün"), edit("EditYATIS_REFAKATCI_GUN", "YATIS_REFAKATCI_GUN", "Refakatçi Gün", p));
  }
  {
    auto* p = sayfa(QStringLiteral("Ameliyat Bilgileri"));
    auto* f = new QFormLayout(p);
    f->addRow(QStringLiteral("Kesi"), combo("EditAMELIYAT_AYNI_FARKLI_KESI", "AMELIYAT_AYNI_FARKLI_KESI", "Kesi", p,
                                            Metinler({"Aynı seans + aynı kesi", "Farklı seans + farklı kesi",
                                                      "Aynı seansta + farklı kesi",
                                                      "Aynı seansta + farklı kesi + farklı klinik kod"}),
                                            Degerler({1, 2, 3, 4}), true));
    f->addRow(QStringLiteral("Sağ/Sol Kesi"), combo("EditAMELIYAT_SAGSOL", "AMELIYAT_SAGSOL", "Sağ/Sol Kesi", p,
                                                    Metinler({"Sağ", "Sol", "Sağ-Sol ayrımı yok"}), Degerler({1, 2, 3}), true));
    f->addRow(QStringLiteral("Acil mi"), combo("EditAMELIYAT_ACIL", "AMELIYAT_ACIL", "Acil mi", p, Metinler({"Evet", "Hayır"}),
                                               Degerler({1, 2}), true));
  }
  {
    auto* p = sayfa(QStringLiteral("Laboratuar"));
    auto* f = new QFormLayout(p);
    f->addRow(QStringLiteral("Tahlil Son. (Geçici)"), edit("EditLAB_SONUC_TMP", "LAB_SONUC_TMP", "Tahlil Son. (Geçici)", p));
    f->addRow(QStringLiteral("Sonuç Durumu"), edit("EditLAB_HI_LO_TMP", "LAB_HI_LO_TMP", "Sonuç Durumu", p));
    f->addRow(QStringLiteral("Tahlil Sonucu (Onaylı)"), edit("EditLAB_SONUC", "LAB_SONUC", "Tahlil Sonucu (Onaylı)", p));
    f->addRow(QStringLiteral("Sonuç Durumu"), edit("EditLAB_HI_LO", "LAB_HI_LO", "Sonuç Durumu", p));
  }
  {
    auto* p = sayfa(QStringLiteral("Diğer Hizmetler"));
    auto* f = new QFormLayout(p);
    f->addRow(QStringLiteral("Rapor Takip No"), edit("EditMEDULA_RAPORTAKIPNO", "MEDULA_RAPORTAKIPNO", "Rapor Takip No", p));
  }
  {
    auto* p = sayfa(QStringLiteral("Kan Bilgisi"));
    auto* f = new QFormLayout(p);
    f->addRow(QStringLiteral("ISBT Ünite No"), edit("EditKAN_ISBT_UNITE_NO", "KAN_ISBT_UNITE_NO", "ISBT Ünite No", p));
    f->addRow(QStringLiteral("ISBT Bileşen No"), edit("EditKAN_ISBT_BILESEN_NO", "KAN_ISBT_BILESEN_NO", "ISBT Bileşen No", p));
  }
  {
    auto* p = sayfa(QStringLiteral("Radyoloji"));
    auto* f = new QFormLayout(p);
    f->addRow(QStringLiteral("Accession Numarası"), edit("EditRAD_ACCESSION", "RAD_ACCESSION", "Accession Numarası", p));
    f->addRow(QStringLiteral("Modality (MR için M, BT için B) "), edit("EditRAD_MODALITY", "RAD_MODALITY", "Modality", p));
  }
  // Runs inside setCurrentWidget, before SinifSayfasi sets its own title, so an opener's title
  // replaces the page caption. The signal does not come when the page stays the same, which is why
  // SinifSayfasi sets title and visibility itself.
  connect(PageControl1, &QStackedWidget::currentChanged, this, [this](int i) {
    // The empty page shows no box at all.
    GroupBox2->setTitle(i <= 0 ? QString() : PageControl1->widget(i)->objectName());
    GroupBox2->setVisible(i > 0);
  });
  sol->addWidget(GroupBox2);
  // The activated signal comes only from a choice by the user, so a value loaded by the link is
  // not written back to the line.
  connect(EditSinif, QOverload<int>::of(&QComboBox::activated), this, [this] {
    // The class is taken at once: the page follows it.
    TKorDataSet& L = Kaynak();
    // A line that is not being edited is left alone. The field is written before the page is
    // chosen because SinifSayfasi reads the field, not the box; the entry marked with KorNullRole
    // stores a null.
    if (L.Active() && (L.State() == TDataSetState::dsEdit || L.State() == TDataSetState::dsInsert))
      L.FieldByName(QStringLiteral("HIZMET_SINIF")).SetValue(EditSinif->currentData(KorNullRole).toBool() ? QVariant() : EditSinif->currentData());
    SinifSayfasi();
  });

  // The bulk mode's calendar and session settings.
  PanelSeans = new QWidget(GroupBox1);
  PanelSeans->setObjectName(QStringLiteral("PanelSeans"));
  auto* ps = new QVBoxLayout(PanelSeans);
  ps->setContentsMargins(0, 0, 0, 0);
  // The calendar has no query behind it: its fields are described here and TakvimDoldur fills in
  // the rows. TRH is the date used for searching, and TRH_STR is its text for the grid.
  QTakvim1.Name = QStringLiteral("QTakvim1");
  QTakvim1.AddFieldDef(QStringLiteral("REF"), TFieldType::ftInteger);
  QTakvim1.AddFieldDef(QStringLiteral("SEC"), TFieldType::ftInteger);
  QTakvim1.AddFieldDef(QStringLiteral("TRH"), TFieldType::ftDate);
  QTakvim1.AddFieldDef(QStringLiteral("PERSONEL_REF"), TFieldType::ftInteger);
  QTakvim1.AddFieldDef(QStringLiteral("TRH_STR"), TFieldType::ftString, 30);
  QTakvim1.AddFieldDef(QStringLiteral("PAZARTESI_MI"), TFieldType::ftString, 1);
  GridTakvim = new QTableView(PanelSeans);
  GridTakvim->setObjectName(QStringLiteral("GridTakvim"));
  // The model is a child of the grid, so deleting the grid in the destructor removes the model as
  // well.
  d->TakvimModel = new TTakvimModel(&QTakvim1, GridTakvim);
  d->TakvimModel->SetCaption(QStringLiteral("SEC"), QStringLiteral("Seç"));
  d->TakvimModel->SetCaption(QStringLiteral("TRH_STR"), QStringLiteral("Tarih"));
  GridTakvim->setModel(d->TakvimModel);
  GridTakvim->verticalHeader()->hide();
  GridTakvim->verticalHeader()->setDefaultSectionSize(GridTakvim->fontMetrics().height() + 4);
  GridTakvim->setSelectionBehavior(QAbstractItemView::SelectRows);
  GridTakvim->horizontalHeader()->setStretchLastSection(true);
  // The design, once: the grid's header keeps the columns as the user sets them.
  KorSutunTasarimi(GridTakvim, [this] {
    // Only the tick and the date text are shown; the other columns serve the code that searches,
    // colours and skips days.
    for (int c = 0; c < QTakvim1.FieldCount(); ++c) {
      const QString n = QTakvim1.FieldDef(c).Name;
      GridTakvim->setColumnHidden(c, n != QLatin1String("SEC") && n != QLatin1String("TRH_STR"));
    }
    GridTakvim->setColumnWidth(QTakvim1.FindField(QStringLiteral("SEC")), 36);
  });
  ps->addWidget(GridTakvim, 1);
  auto* gunRow = new QHBoxLayout;
  gunRow->addWidget(new QLabel(QStringLiteral("Bu tarihten itibaren"), PanelSeans));
  EditIlkSeansTrh = KorTarihKutusuYeni(PanelSeans, QStringLiteral("EditIlkSeansTrh"));
  gunRow->addWidget(EditIlkSeansTrh);
  EditGunSayisi = new QSpinBox(PanelSeans);
  EditGunSayisi->setObjectName(QStringLiteral("EditGunSayisi"));
  EditGunSayisi->setRange(1, 100);
  EditGunSayisi->setValue(1);
  gunRow->addWidget(EditGunSayisi);
  gunRow->addWidget(new QLabel(QStringLiteral("gün ekle"), PanelSeans));
  ps->addLayout(gunRow);
  auto tool = [this, ps](QToolButton*& b, const char* name, const char* text) {
    b = new QToolButton(PanelSeans);
    b->setObjectName(QLatin1String(name));
    b->setText(QString::fromUtf8(text));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ps->addWidget(b);
  };
  tool(SpeedButton2, "SpeedButton2", "Günleri işaretle");
  tool(SpeedButton3, "SpeedButton3", "Tarihleri önceki seans kaydından getir.");
  tool(SpeedButton4, "SpeedButton4", "Randevu çizelgesini göster");
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { GunleriIsaretle(); });
  connect(SpeedButton3, &QToolButton::clicked, this, [this] { OncekiSeanslariGetir(); });
  connect(SpeedButton4, &QToolButton::clicked, this, [this] {
    if (!KorTarihlerYerinde(this))
      return;
    std::unique_ptr<QWidget> w(TScreenRegistry::Create(QLatin1String(kRandevuG), this));
    if (!w)
      return;
    // The book's own range boxes; the last day first, so that the book goes to the start day.
    kRandevuSonTarih.Find(w.get())->setDate(EditIlkSeansTrh->date().addDays(EditGunSayisi->value()));
    kRandevuIlkTarih.Find(w.get())->setDate(EditIlkSeansTrh->date());
    if (auto* dlg = qobject_cast<QDialog*>(w.get()))
      dlg->exec();
  });
  CheckBoxPazar = new QCheckBox(QStringLiteral("Pazar günlerini atla"), PanelSeans);
  CheckBoxPazar->setObjectName(QStringLiteral("CheckBoxPazar"));
  CheckBoxPazar->setChecked(true);
  CheckBoxCumartesi = new QCheckBox(QStringLiteral("Cumartesi günlerini atla"), PanelSeans);
  CheckBoxCumartesi->setObjectName(QStringLiteral("CheckBoxCumartesi"));
  CheckBoxSeansKaydet = new QCheckBox(QStringLiteral("Seans olarak kaydet"), PanelSeans);
  CheckBoxSeansKaydet->setObjectName(QStringLiteral("CheckBoxSeansKaydet"));
  ps->addWidget(CheckBoxPazar);
  ps->addWidget(CheckBoxCumartesi);
  ps->addWidget(CheckBoxSeansKaydet);
  auto* seans = new QFormLayout;
  EditSeansSaat = KorSaatKutusuYeni(PanelSeans, QStringLiteral("EditSaat"), QStringLiteral("HH:mm"));
  EditSure = new QSpinBox(PanelSeans);
  EditSure->setObjectName(QStringLiteral("EditSure"));
  EditSure->setRange(1, 600);
  EditSure->setValue(15);
  EditSure->setSuffix(QStringLiteral(" dk"));
  EditCihaz = new QComboBox(PanelSeans);
  EditCihaz->setObjectName(QStringLiteral("EditCihaz"));
  seans->addRow(QStringLiteral("Saat"), EditSeansSaat);
  seans->addRow(QStringLiteral("Süre"), EditSure);
  seans->addRow(QStringLiteral("Kabin"), EditCihaz);
  ps->addLayout(seans);
  // Time, length and cabin go only into the appointments, so they can be set only while sessions
  // are to be saved. The lambda is called once by hand because the toggled signal does not come
  // for the starting state.
  auto seansAyar = [this] {
    for (QWidget* w : {static_cast<QWidget*>(EditSeansSaat), static_cast<QWidget*>(EditSure), static_cast<QWidget*>(EditCihaz)})
      w->setEnabled(CheckBoxSeansKaydet->isChecked());
  };
  seansAyar();
  connect(CheckBoxSeansKaydet, &QCheckBox::toggled, this, seansAyar);
  GroupBoxFtr = new QGroupBox(QStringLiteral("Fizik Tedavi Grubu"), PanelSeans);
  GroupBoxFtr->setObjectName(QStringLiteral("GroupBoxFtr"));
  auto* fl = new QHBoxLayout(GroupBoxFtr);
  const char* harf[] = {"A", "B", "C", "D"};
  for (int i = 0; i < 4; ++i) {
    CheckFtr[i] = new QCheckBox(QLatin1String(harf[i]), GroupBoxFtr);
    CheckFtr[i]->setObjectName(QStringLiteral("CheckBoxFtr%1").arg(QLatin1String(harf[i])));
    CheckFtr[i]->setToolTip(QStringLiteral("%1 grubu tedavi").arg(QLatin1String(harf[i])));
    fl->addWidget(CheckFtr[i]);
  }
  // TopluKaydet reads this visibility, not just the ticks: while the group is hidden, a day gets
  // one appointment without a group code.
  GroupBoxFtr->setVisible(false);
  ps->addWidget(GroupBoxFtr);
  outer->addWidget(PanelSeans);
  PanelSeans->hide();

  // The lists of departments, doctors and devices.
  if (Dm()) {
    // The order of the first two lists matters beyond their display: FormShow gives a new line the
    // first entry of each, so the default is the department with the lowest REF and the first
    // doctor by name.
    TKorConnection& c = Dm()->AppConnection;
    QSqlQuery b = c.Exec(QStringLiteral("SELECT REF, ACK FROM TBL_BOLUM ORDER BY REF"));
    while (b.next())
      cxBolum->addItem(b.value(1).toString(), b.value(0));
    QSqlQuery p = c.Exec(QStringLiteral(
        "SELECT REF, COALESCE(ADISOYADI, '') || ' ' || COALESCE(SOYADI, '') AS ADSOY FROM TBL_PERSONEL WHERE TIP = 0 "
        "ORDER BY ADISOYADI, SOYADI"));
    while (p.next())
      cxDoktor->addItem(p.value(1).toString().trimmed(), p.value(0));
    KodKutusuDoldur(EditCihaz, {}, {}, true);
    QSqlQuery k = c.Exec(QStringLiteral("SELECT REF, KOD || ' / ' || COALESCE(ADI, '') FROM TBL_CIHAZ ORDER BY KOD"));
    while (k.next())
      EditCihaz->addItem(k.value(1).toString(), k.value(0));
  }
  SinifSayfasi();
}

// The link goes first, while its editors and data set still exist. The grid is deleted by hand
// because its model reads QTakvim1: as a child widget it would otherwise live until the QWidget
// destructor, after this class's members are gone.
TFormAlinanHizmetF::~TFormAlinanHizmetF()
{
  d->Link.reset();
  delete GridTakvim;
  GridTakvim = nullptr;
}

// Every access to the edited line has to go through here, because QueryF is not that line when the
// opener supplied its own data set.
TKorDataSet& TFormAlinanHizmetF::Kaynak() { return d->Kaynak ? *d->Kaynak : static_cast<TKorDataSet&>(QueryF); }

// The pointer is kept but not owned, so the opener's data set must outlive its use here. The old
// link is dropped first because Baglantilar returns at once while one exists; null leads back to
// QueryF.
void TFormAlinanHizmetF::KaynakAyarla(TKorDataSet* Lines)
{
  d->Kaynak = Lines;
  d->Link.reset();
  Baglantilar();
}

// Answers 0 if there is no admission, if its query is closed or if it has no current record.
int TFormAlinanHizmetF::HastaKabulRef() const
{
  return QHstKabul && QHstKabul->Active() && QHstKabul->RecNo() >= 0 ? QHstKabul->FieldByName(QStringLiteral("REF")).AsInteger() : 0;
}

// Storing the new query in Kabul frees the previous one, so QHstKabul must be pointed at the new
// query right after. A data module is required here.
void TFormAlinanHizmetF::SetHastaKabulRef(int Ref)
{
  auto* dm = static_cast<TDM*>(Dm());
  d->Kabul = dm->CloneQuery(dm->HstKabul, QStringLiteral("REF = :REF"), QString(), {{QStringLiteral("REF"), Ref}});
  QHstKabul = d->Kabul.get();
}

// The editors go with the line the screen edits, each field named by its caption in messages.
void TFormAlinanHizmetF::Baglantilar()
{
  // Several methods call this and the first one builds the link; later calls end here until
  // KaynakAyarla clears it.
  if (d->Link)
    return;
  TKorDataSet& L = Kaynak();
  d->Link = std::make_unique<TKorFieldLink>(&L, this);  // a child of the screen, found as its boxes' link
  d->Link->OnError = [](const QString& m) { Prompter().Error(m); };
  for (const Impl::TBag& b : std::as_const(d->Baglar)) {
    d->Link->Bind(b.Editor, b.Alan);
    // A closed data set or one without the field gets no caption now. Basliklar sets the captions
    // again on show and before a save, when the set may have been opened in the meantime.
    if (L.Active() && L.FindField(b.Alan) >= 0)
      L.FieldByName(b.Alan).SetDisplayLabel(b.Baslik);
  }
  d->Link->Refresh();
}

void TFormAlinanHizmetF::Basliklar()
{
  TKorDataSet& L = Kaynak();
  for (const Impl::TBag& b : std::as_const(d->Baglar))
    if (L.Active() && L.FindField(b.Alan) >= 0)
      L.FieldByName(b.Alan).SetDisplayLabel(b.Baslik);
}

// The order matters: the editors are bound first, a bulk line is prepared next, then the base
// class shows the form. Department and doctor defaults come after that and only for a new line, so
// values set by the opener stay.
void TFormAlinanHizmetF::FormShow()
{
  Baglantilar();
  Basliklar();
  TKorDataSet& L = Kaynak();
  // Bulk mode on an admission with a service, without an opener's line: the screen prepares it.
  if (TopluIslem && !d->Kaynak && QHstKabul && HizmetRef > 0 && !QueryF.Active()) {
    YeniKayitAc();
    QueryF.FieldByName(QStringLiteral("HSTKABUL_REF")).SetValue(QHstKabul->FieldByName(QStringLiteral("REF")).Value());
    QueryF.FieldByName(QStringLiteral("TRH")).SetValue(QHstKabul->FieldByName(QStringLiteral("TRH")).Value());
    QueryF.FieldByName(QStringLiteral("SAAT")).SetValue(QHstKabul->FieldByName(QStringLiteral("SAAT")).Value());
    // Without a start day from the opener, the calendar begins on the admission's day.
    if (IlkTrh.isNull())
      IlkTrh = QHstKabul->FieldByName(QStringLiteral("TRH")).AsDate();
    // The service is put into the line before HizmetButonu runs. It finds the field equal to
    // HizmetRef and so fills in names, class and prices without opening the picker.
    QueryF.FieldByName(QStringLiteral("HIZMET_REF")).SetValue(HizmetRef);
    HizmetButonu();
  }
  TFormQueryF::FormShow();
  ActionKaydet->setEnabled(true);
  if (L.Active() && L.State() == TDataSetState::dsInsert) {
    if (L.FieldByName(QStringLiteral("BOLUM_REF")).IsNull())
      L.FieldByName(QStringLiteral("BOLUM_REF")).SetValue(cxBolum->count() > 0 ? cxBolum->itemData(0) : QVariant(0));
    if (L.FieldByName(QStringLiteral("PERSONEL_REF")).IsNull())
      L.FieldByName(QStringLiteral("PERSONEL_REF")).SetValue(cxDoktor->count() > 0 ? cxDoktor->itemData(0) : QVariant(0));
  }
  // The steps above write to the fields directly, so the bound editors are reloaded here. The
  // tooth boxes and the class page are not bound and need their own calls.
  d->Link->Refresh();
  DisKutulariniGoster();
  SinifSayfasi();
  const bool kabulVar = QHstKabul != nullptr;
  ActionMSVSDetay->setEnabled(kabulVar && TScreenRegistry::Has(QLatin1String(kMsvsDetay)));
  SpeedButton4->setEnabled(TScreenRegistry::Has(QLatin1String(kRandevuG)));
  SpeedButton3->setEnabled(kabulVar);
  if (!TopluIslem) {
    PanelSeans->hide();
    setMinimumWidth(465);
  } else {
    // The calendar is rebuilt on each show in bulk mode, so ticks from an earlier show are not
    // carried over.
    TakvimDoldur();
    PanelSeans->show();
    setMinimumWidth(670);
    if (kabulVar)
      EditIlkSeansTrh->setDate(QHstKabul->FieldByName(QStringLiteral("TRH")).AsDate());
  }
}

// Fills one row per day for 121 days, starting with IlkTrh or, if that is not valid, today. A
// start on 1 January of a common year ends on 1 May, as the last row is 120 days after the first.
// No day is ticked at first.
void TFormAlinanHizmetF::TakvimDoldur()
{
  QTakvim1.Close();
  QTakvim1.Open();
  const QLocale tr(QLocale::Turkish, QLocale::Turkey);
  QDate ilk = IlkTrh.isValid() ? IlkTrh : QDate::currentDate();
  // The controls are held back until all rows are in, so the grid does not follow each Append and
  // Post.
  QTakvim1.DisableControls();
  for (int i = 0; i < 121; ++i) {
    const QDate g = ilk.addDays(i);
    QTakvim1.Append();
    QTakvim1.FieldByName(QStringLiteral("REF")).SetValue(i + 1);
    QTakvim1.FieldByName(QStringLiteral("SEC")).SetValue(0);
    QTakvim1.FieldByName(QStringLiteral("TRH")).SetValue(g);
    QTakvim1.FieldByName(QStringLiteral("TRH_STR")).SetValue(tr.toString(g, QStringLiteral("dd MMM ddd")));
    // Stores 1 for Monday up to 7 for Sunday. The calendar's colouring looks for "1", and
    // GunleriIsaretle skips "6" and "7".
    QTakvim1.FieldByName(QStringLiteral("PAZARTESI_MI")).SetValue(QString::number(g.dayOfWeek()));
    QTakvim1.Post();
  }
  QTakvim1.EnableControls();
  if (QTakvim1.Locate(QStringLiteral("TRH"), QDate::currentDate()))
    GridTakvim->selectRow(QTakvim1.RecNo());
  else
    QTakvim1.First();
}

// Chooses the detail page from the class stored in the line. A closed set, no current line, a
// missing or null class and a class without a page all lead to the empty page; a line being
// inserted counts although it may have no record number yet.
void TFormAlinanHizmetF::SinifSayfasi()
{
  TKorDataSet& L = Kaynak();
  QString sayfa = QStringLiteral("Boş");
  if (L.Active() && (L.RecNo() >= 0 || L.State() == TDataSetState::dsInsert) && L.FindField(QStringLiteral("HIZMET_SINIF")) >= 0 &&
      !L.FieldByName(QStringLiteral("HIZMET_SINIF")).IsNull()) {
    switch (L.FieldByName(QStringLiteral("HIZMET_SINIF")).AsInteger()) {
    case 1: sayfa = QStringLiteral("Laboratuar"); break;
    case 2: sayfa = QStringLiteral("Radyoloji"); break;
    case 5: sayfa = QStringLiteral("Diş"); break;
    case 8: sayfa = QStringLiteral("Yatış Bilgileri"); break;
    case 9: sayfa = QStringLiteral("Ameliyat Bilgileri"); break;
    case 12: sayfa = QStringLiteral("Kan Bilgisi"); break;
    case 19: sayfa = QStringLiteral("Diğer Hizmetler"); break;
    default: break;
    }
  }
  QString baslik = sayfa;
  // IkinciGrup gives a title for each class the opener wants. If it holds only class 5, a line of
  // class 5 shows the tooth page under that title, while a line of class 9 finds no title and
  // falls back to the empty page.
  if (!IkinciGrup.isEmpty()) {
    // The opener shows the details of its own classes only, under its own titles.
    const int sinif = sayfa == QStringLiteral("Boş") ? -1 : L.FieldByName(QStringLiteral("HIZMET_SINIF")).AsInteger();
    baslik = IkinciGrup.value(sinif);
    if (baslik.isEmpty())
      sayfa = QStringLiteral("Boş");
  }
  PageControl1->setCurrentWidget(d->Sayfalar.value(sayfa));
  GroupBox2->setTitle(sayfa == QStringLiteral("Boş") ? QString() : baslik);
  GroupBox2->setVisible(sayfa != QStringLiteral("Boş"));
}

// Writes one character per tooth: ticks on the first and third box give "10100000". With no tick
// at all the result is a null string instead of eight zeros, which lets DisKutulariniYaz clear the
// field.
QString TFormAlinanHizmetF::DisMetni(const bool (&Dis)[8])
{
  QString s;
  bool biri = false;
  for (bool b : Dis) {
    s += b ? QLatin1Char('1') : QLatin1Char('0');
    biri = biri || b;
  }
  return biri ? s : QString();
}

// Reverses DisMetni and accepts any length: "101" ticks the first and third box, missing
// characters count as unticked, and those after the eighth are ignored.
void TFormAlinanHizmetF::DisOku(const QString& Metin, bool (&Dis)[8])
{
  for (int i = 0; i < 8; ++i)
    Dis[i] = i < Metin.size() && Metin[i] == QLatin1Char('1');
}

namespace {
// The index is the number of the jaw box in the constructor; loading and saving both rely on this
// order.
const char* const kDisAlanlari[4] = {"DIS_SAG_UST", "DIS_SOL_UST", "DIS_SOL_ALT", "DIS_SAG_ALT"};
}

// Every box is set, not only the ticked ones, so ticks of a line shown earlier disappear. Without
// a current line or without the field, the jaw is shown empty.
void TFormAlinanHizmetF::DisKutulariniGoster()
{
  TKorDataSet& L = Kaynak();
  const bool satir = L.Active() && (L.RecNo() >= 0 || L.State() == TDataSetState::dsInsert);
  for (int j = 0; j < 4; ++j) {
    bool dis[8];
    DisOku(satir && L.FindField(QLatin1String(kDisAlanlari[j])) >= 0 ? L.FieldByName(QLatin1String(kDisAlanlari[j])).AsString()
                                                                     : QString(),
           dis);
    for (int t = 0; t < 8; ++t)
      DisKutusu[j][t]->setChecked(dis[t]);
  }
}

// Writes only to a line that is being edited or inserted, and only to fields it has.
// ActionKaydetExecute must call this before posting, because the link does not know these boxes.
void TFormAlinanHizmetF::DisKutulariniYaz()
{
  TKorDataSet& L = Kaynak();
  if (!L.Active() || (L.State() != TDataSetState::dsEdit && L.State() != TDataSetState::dsInsert))
    return;
  for (int j = 0; j < 4; ++j) {
    if (L.FindField(QLatin1String(kDisAlanlari[j])) < 0)
      continue;
    bool dis[8];
    for (int t = 0; t < 8; ++t)
      dis[t] = DisKutusu[j][t]->isChecked();
    const QString yeni = DisMetni(dis);
    TKorField f = L.FieldByName(QLatin1String(kDisAlanlari[j]));
    // An unchanged jaw is not written at all, and a jaw whose last tick was removed becomes null,
    // not an empty text.
    if (f.AsString() != yeni)
      f.SetValue(yeni.isEmpty() ? QVariant() : QVariant(yeni));
  }
}

// Works by the class the line has now. Below 10, or with no class (-1), the picked service
// replaces the one in this line; for 10 and 11 a drug is added as a separate line; other classes
// only have the editors and the page refreshed. FormShow calls it too, to fill a prepared bulk
// line.
void TFormAlinanHizmetF::HizmetButonu()
{
  Baglantilar();
  auto* dm = static_cast<TDM*>(Dm());
  TKorDataSet& L = Kaynak();
  if (!L.Active())
    return;
  const bool duzenleniyor = L.State() == TDataSetState::dsEdit || L.State() == TDataSetState::dsInsert;
  const QVariant sinifV = L.FieldByName(QStringLiteral("HIZMET_SINIF")).Value();
  const int sinif = sinifV.isNull() ? -1 : sinifV.toInt();
  try {
    // Typed values go into the line first. Otherwise the Refresh at the end would replace them
    // with the older field values.
    if (d->Link)
      d->Link->StoreEdits();
    if (sinif < 10) {
      QVariant key = L.FieldByName(QStringLiteral("HIZMET_REF")).Value();
      // Opened by the screen itself on a service already chosen: no picker.
      if (!(TopluIslem && !d->Kaynak && HizmetRef > 0 && key.toInt() == HizmetRef)) {
        // The code already typed is handed to the picker, or a null if the box is empty. Any
        // answer other than 1 leaves without choosing a service.
        QVariant v = EditHizmetKod->text().isEmpty() ? QVariant() : QVariant(EditHizmetKod->text());
        if (TPickerRegistry::Pick(QStringLiteral("HizmetSec"), v, 1) != 1)
          return;
        // The picker may answer with a list or with a single value; the key is the first item of
        // the list or the value itself.
        key = v.typeId() == QMetaType::QVariantList ? v.toList().value(0) : v;
      }
      // Edit is called only after a service was chosen, so a cancelled picker does not put a line
      // that was merely shown into editing.
      if (!duzenleniyor)
        L.Edit();
      L.FieldByName(QStringLiteral("HIZMET_REF")).SetValue(key);
      std::unique_ptr<TKorQuery> h = HizmetBilgisiAc(*dm, key);
      auto set = [&L](const char* f, const QVariant& v) { L.FieldByName(QLatin1String(f)).SetValue(v); };
      auto hv = [&h](const char* f) { return h->FieldByName(QLatin1String(f)).Value(); };
      set("HIZMET_KOD", hv("KOD"));
      set("HIZMET_ACK", hv("ACK"));
      set("HIZMET_UZMANLIK_KODU", hv("UZMANLIK_KODU"));
      set("HIZMET_SINIF", hv("SINIF"));
      const QString islem = h->FieldByName(QStringLiteral("MEDULA_ISLEM_DURUM")).AsString();
      set("MEDULA_ISLEMDURUM", islem.isEmpty() ? QStringLiteral("0") : islem);
      // A special state already in the line stays if the service has none of its own; the fields
      // above are replaced in any case.
      if (!h->FieldByName(QStringLiteral("MEDULA_OZEL_DURUM")).AsString().isEmpty())
        set("MEDULA_OZEL_DURUM", hv("MEDULA_OZEL_DURUM"));
      // Only a stored number below 1 gives 9. A null gives 0, and so does 1 or more, so the null
      // test is needed to keep a missing value from counting as 0.
      const TKorField snet = h->FieldByName(QStringLiteral("SNET_DURUM"));
      set("SNET_DURUM", !snet.IsNull() && snet.AsInteger() < 1 ? 9 : 0);
      set("KDVOR", 8.0);
      // Both shares start with quantity 1 and no discount, so total and amount equal the price. An
      // institution price of 80 and a personal price of 20 give a line total of 100 and an amount
      // of 100. A null price stays null in its price field but counts as 0 in the sums.
      const QVariant kurum = hv("KURUM_FIYAT"), kisi = hv("KISI_FIYAT");
      for (auto [p, fiyat] : {std::pair{"KURUM_", kurum}, std::pair{"KISI_", kisi}}) {
        const QString o = QLatin1String(p);
        const double toplam = fiyat.toDouble();
        L.FieldByName(o + QLatin1String("MIKTAR")).SetValue(1.0);
        L.FieldByName(o + QLatin1String("FIYAT")).SetValue(fiyat);
        L.FieldByName(o + QLatin1String("TOPLAM")).SetValue(toplam);
        L.FieldByName(o + QLatin1String("INDIRIM_YUZDE")).SetValue(0.0);
        L.FieldByName(o + QLatin1String("INDIRIM")).SetValue(0.0);
        L.FieldByName(o + QLatin1String("TUTAR")).SetValue(toplam);
      }
      set("MIKTAR", 1.0);
      set("FIYAT", kisi);
      set("TOPLAM", kurum.toDouble() + kisi.toDouble());
      set("INDIRIM_YUZDE", 0.0);
      set("INDIRIM", 0.0);
      set("TUTAR", L.FieldByName(QStringLiteral("KURUM_TUTAR")).AsFloat() + L.FieldByName(QStringLiteral("KISI_TUTAR")).AsFloat());
    } else if (sinif == 10 || sinif == 11) {
      // The added drug needs the admission for its reference, day, doctor and department, and it
      // is offered only while the open line is being edited.
      if (!duzenleniyor || !QHstKabul)
        return;
      QVariant v;
      if (TPickerRegistry::Pick(QStringLiteral("IlacSec"), v, 1) != 1)
        return;
      // As with services, a list answer carries the key in its first item. A key that finds no
      // drug ends the method without a new line.
      const QVariant key = v.typeId() == QMetaType::QVariantList ? v.toList().value(0) : v;
      auto ilac = dm->CloneQuery(dm->Ilac_Tanim, QStringLiteral("REF = :REF"), QString(), {{QStringLiteral("REF"), key}});
      if (ilac->IsEmpty())
        return;
      // The drug goes in as a line of its own; the open line stays as typed.
      auto line = dm->CloneQuery(dm->Alinan_Hizmet, QStringLiteral("REF = -1"), QString());
      line->Append();
      auto set = [&line](const char* f, const QVariant& val) { line->FieldByName(QLatin1String(f)).SetValue(val); };
      auto kv = [this](const char* f) { return QHstKabul->FieldByName(QLatin1String(f)).Value(); };
      set("REF", dm->GetREF(QStringLiteral("TBL_ALINAN_HIZMET")));
      set("HSTKABUL_REF", kv("REF"));
      set("TRH", kv("TRH"));
      set("SAAT", QTime::currentTime().toString(QStringLiteral("HH:mm")));
      // Type 0 becomes class 10 and type 1 becomes class 11. For another type the class of the new
      // line is not set here.
      const int tip = ilac->FieldByName(QStringLiteral("TIP")).AsInteger();
      if (tip == 0 || tip == 1)
        set("HIZMET_SINIF", tip == 0 ? 10 : 11);
      set("HIZMET_REF", ilac->FieldByName(QStringLiteral("REF")).Value());
      set("HIZMET_ACK", ilac->FieldByName(QStringLiteral("ADI")).Value());
      set("HIZMET_KOD", ilac->FieldByName(QStringLiteral("BARKOD")).Value());
      set("PERSONEL_REF", kv("DOKTOR_REF"));
      set("BOLUM_REF", kv("BOLUM_REF"));
      set("MIKTAR", 1.0);
      // The new line is posted through its own query, so the position and the unsaved edits of the
      // open data set are not touched.
      TekIslemde(*dm, [&] { line->Post(); });
    }
    if (d->Link)
      d->Link->Refresh();
    SinifSayfasi();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// Ticks the asked number of days from the start day onward. Ticks already present are kept, so
// several runs add up. An unusable date box, a closed calendar or a start day outside the calendar
// ends the method before anything is ticked.
void TFormAlinanHizmetF::GunleriIsaretle()
{
  if (!KorTarihlerYerinde(this))
    return;
  if (!QTakvim1.Active())
    return;
  if (!QTakvim1.Locate(QStringLiteral("TRH"), EditIlkSeansTrh->date())) {
    Prompter().Warning(QStringLiteral("Blirttiğiniz tarih çizelgede bulunamadı!"));
    return;
  }
  auto gun = [this] { return QTakvim1.FieldByName(QStringLiteral("PAZARTESI_MI")).AsString(); };
  // The days are marked whole; the calendar is shown as it fills.
  TTopluIslem toplu(this, {}, SpeedButton2);
  // The start day is ticked whatever weekday it is; the skipping applies to the days after it.
  // Three days from a Friday tick Friday, Monday and Tuesday with both boxes set, and Friday,
  // Saturday and Monday if only Sundays are skipped. Saturday is tested before Sunday because
  // stepping over a Saturday lands on the Sunday.
  for (int i = 0; i < EditGunSayisi->value(); ++i) {
    // Skipped days do not use up the count, so a long run can reach the last calendar row; the
    // marking then ends with fewer days than asked.
    if (QTakvim1.Eof())
      break;
    QTakvim1.Edit();
    QTakvim1.FieldByName(QStringLiteral("SEC")).SetValue(1);
    QTakvim1.Post();
    QTakvim1.Next();
    while (CheckBoxCumartesi->isChecked() && !QTakvim1.Eof() && gun() == QLatin1String("6"))
      QTakvim1.Next();
    while (CheckBoxPazar->isChecked() && !QTakvim1.Eof() && gun() == QLatin1String("7"))
      QTakvim1.Next();
    EkraniBoya();
  }
}

// Ticks the days on which this admission already has appointments with TIP above 0. Days outside
// the calendar are passed over, and ticks already set stay.
void TFormAlinanHizmetF::OncekiSeanslariGetir()
{
  if (!QHstKabul || !QTakvim1.Active())
    return;
  auto* dm = static_cast<TDM*>(Dm());
  try {
    auto s = dm->CloneQuery(dm->Randevu, QStringLiteral("HSTKABUL_REF = :H and TIP > 0"), QStringLiteral("TRH"),
                            {{QStringLiteral("H"), QHstKabul->FieldByName(QStringLiteral("REF")).Value()}});
    for (s->First(); !s->Eof(); s->Next()) {
      // A session counts for its calendar day, whatever its time.
      const QDate gun = s->FieldByName(QStringLiteral("TRH")).AsDate();
      if (QTakvim1.Locate(QStringLiteral("TRH"), gun)) {
        QTakvim1.Edit();
        QTakvim1.FieldByName(QStringLiteral("SEC")).SetValue(1);
        QTakvim1.Post();
      }
    }
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// Writes one copy of the prepared line for each ticked day and, if sessions are wanted, the
// appointments belonging to it. All days go through a single TekIslemde call, so they are saved
// together, and an error on one day is reported as no day saved.
bool TFormAlinanHizmetF::TopluKaydet()
{
  auto* dm = static_cast<TDM*>(Dm());
  TKorDataSet& src = Kaynak();
  QList<QDate> gunler;
  for (int r = 0; r < QTakvim1.RecordCount(); ++r)
    if (QTakvim1.ValueAt(r, QTakvim1.FindField(QStringLiteral("SEC"))).toInt() == 1)
      gunler << QTakvim1.ValueAt(r, QTakvim1.FindField(QStringLiteral("TRH"))).toDate();
  const bool seans = CheckBoxSeansKaydet->isChecked();
  QStringList gruplar;
  // A visible group box gives one appointment per ticked letter: A and C make two for each day. A
  // hidden one gives a single empty entry, so the loop below still runs once and stores a null
  // group code.
  if (GroupBoxFtr->isVisibleTo(this) || !GroupBoxFtr->isHidden()) {
    const char* harf[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i)
      if (CheckFtr[i]->isChecked())
        gruplar << QLatin1String(harf[i]);
  } else {
    gruplar << QString();
  }
  // The prepared line is read once: the copies are made from its values.
  const QStringList alanlar = src.FieldNames();
  // Reading the values beforehand is necessary because, without an opener, src is QueryF itself,
  // and YeniKayitAc is about to open new rows in it.
  QVariantList degerler;
  for (const QString& a : alanlar)
    degerler << src.FieldByName(a).Value();
  // Declared outside the transaction so that the error message can name the day being written when
  // it failed.
  QDate gun;
  try {
    TekIslemde(*dm, [&] {
      for (const QDate& g : std::as_const(gunler)) {
        gun = g;
        YeniKayitAc();
        for (int i = 0; i < alanlar.size(); ++i) {
          // REF is left out because each copy needs a key of its own. Fields unknown to QueryF are
          // passed over too, as the opener's data set may have columns this one lacks.
          if (alanlar[i].compare(QLatin1String("REF"), Qt::CaseInsensitive) == 0 || QueryF.FindField(alanlar[i]) < 0)
            continue;
          TKorField f = QueryF.FieldByName(alanlar[i]);
          if (f.ReadOnly())
            continue;
          try {
            f.SetValue(degerler[i]);
          } catch (const EKorError&) {
            // a column that cannot be copied is left as the new row has it
          }
        }
        const int ref = dm->GetREF(TableName);
        QueryF.FieldByName(QStringLiteral("REF")).SetValue(ref);
        // State and day are set after the copying, since the loop above would otherwise put the
        // prepared line's values back over them. A line saved as a session starts as planned, any
        // other as ready to send.
        GonderimDurumuAta(QueryF, seans ? TGonderimAdimi::HizmetPlanlandi : TGonderimAdimi::HizmetGonderilecek);
        const QDateTime trh(g, QTime(0, 0));
        QueryF.FieldByName(QStringLiteral("TRH")).SetValue(trh);
        // Class 8 is the one shown on the stay page. Each copy is a stay of its own day, so start
        // and end both move to that day, and an empty companion count becomes 0.
        if (QueryF.FieldByName(QStringLiteral("HIZMET_SINIF")).AsInteger() == 8) {
          QueryF.FieldByName(QStringLiteral("YATIS_BASLANGIC_TRH")).SetValue(trh);
          QueryF.FieldByName(QStringLiteral("YATIS_BITIS_TRH")).SetValue(trh);
          if (QueryF.FieldByName(QStringLiteral("YATIS_REFAKATCI_GUN")).IsNull())
            QueryF.FieldByName(QStringLiteral("YATIS_REFAKATCI_GUN")).SetValue(0);
        }
        SonKayitRef = ref;
        // The line is posted before its appointments because they refer to it by ref in
        // ALINAN_HIZMET_REF.
        QueryF.Post();
        if (!seans || !QHstKabul)
          continue;
        // The length box counts minutes and addSecs takes seconds: a start at 09:30 with 15
        // minutes ends at 09:45. All groups of a day share the same time and cabin.
        const QDateTime bas(g, EditSeansSaat->time());
        const QVariant cihaz = EditCihaz->currentData(KorNullRole).toBool() ? QVariant() : EditCihaz->currentData();
        for (const QString& grup : std::as_const(gruplar))
          dm->KayitEkle(dm->Randevu,
                        {QStringLiteral("REF"), QStringLiteral("TIP"), QStringLiteral("DOKTOR_REF"), QStringLiteral("KIMLIK_REF"),
                         QStringLiteral("HSTKABUL_REF"), QStringLiteral("TRH"), QStringLiteral("TRH_BITIS"), QStringLiteral("ACK"),
                         QStringLiteral("CIHAZ_REF"), QStringLiteral("ALINAN_HIZMET_REF"), QStringLiteral("GRUP_KODU1")},
                        {dm->GetREF(dm->Randevu), 1, QHstKabul->FieldByName(QStringLiteral("DOKTOR_REF")).Value(),
                         QHstKabul->FieldByName(QStringLiteral("KIMLIK_REF")).Value(),
                         QHstKabul->FieldByName(QStringLiteral("REF")).Value(), bas, bas.addSecs(EditSure->value() * 60),
                         QString(), cihaz, ref, grup.isEmpty() ? QVariant() : QVariant(grup)});
      }
    });
  } catch (const EKorError& e) {
    // The row that failed may still be open for editing, so it is cancelled before the message
    // appears.
    if (QueryF.Active() && QueryF.State() != TDataSetState::dsBrowse)
      QueryF.Cancel();
    Prompter().Error(QStringLiteral("%1 günü kaydedilemedi; hiçbir gün kaydedilmedi.\n\n%2")
                         .arg(QLocale(QLocale::Turkish, QLocale::Turkey).toString(gun, QStringLiteral("dd MMMM yyyy dddd")),
                              HataMetni(e)));
    return false;
  }
  if (QueryF.Active() && QueryF.State() != TDataSetState::dsBrowse)
    QueryF.Cancel();
  return true;
}

// Stores the editors and the teeth first, then takes one of three ways: bulk copies, the base
// class's save for QueryF, or posting the opener's line. Each failure handled here returns false
// without closing the screen.
bool TFormAlinanHizmetF::ActionKaydetExecute()
{
  Baglantilar();
  Basliklar();
  TKorDataSet& L = Kaynak();
  auto* dm = static_cast<TDM*>(Dm());
  try {
    d->Link->StoreEdits();
    DisKutulariniYaz();
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return false;
  }
  if (TopluIslem) {
    if (!TopluKaydet())
      return false;  // the prepared line stays for another try
    // In bulk mode the prepared line is only the pattern for the copies, so it is cancelled and
    // not saved as one more line.
    if (L.Active() && L.State() != TDataSetState::dsBrowse)
      L.Cancel();
    done(1);
    return true;
  }
  if (!d->Kaynak)
    return TFormQueryF::ActionKaydetExecute();
  // An opener's line that is not being edited needs no post; the screen then simply closes with 1.
  if (L.State() == TDataSetState::dsEdit || L.State() == TDataSetState::dsInsert) {
    try {
      // A new key is drawn only if the opener has not given the inserted line one already.
      if (L.State() == TDataSetState::dsInsert && L.FieldByName(QStringLiteral("REF")).IsNull())
        L.FieldByName(QStringLiteral("REF")).SetValue(dm->GetREF(dm->Alinan_Hizmet));
      TekIslemde(*dm, [&] { L.Post(); });
      SonKayitRef = L.FieldByName(QStringLiteral("REF")).AsInteger();
    } catch (const EKorError& e) {
      Prompter().Error(HataMetni(e));
      return false;
    }
  }
  done(1);
  return true;
}

// The opener's line is cancelled here first, so that an unfinished insert or edit does not remain
// in its data set after the screen closes. Changes in QueryF are left to the base action.
void TFormAlinanHizmetF::Vazgec()
{
  TKorDataSet& L = Kaynak();
  if (d->Kaynak && L.Active() && L.State() != TDataSetState::dsBrowse)
    L.Cancel();
  ActionVazgecExecute();
}

// Qt dialogs call reject for the Escape key and for closing the window, so these ways out also
// cancel the opener's line.
void TFormAlinanHizmetF::reject() { Vazgec(); }

// Returning true keeps an event from reaching the combo box. A double-click on the send-state box
// is swallowed for all users, but it flips the lock only for UserType 2. Events of other objects,
// and those not blocked here, go on to the base class.
bool TFormAlinanHizmetF::eventFilter(QObject* o, QEvent* e)
{
  if (o == EditMEDULA_DURUM) {
    // Only a user with full rights opens the send state for change, with a double-click.
    if (e->type() == QEvent::MouseButtonDblClick) {
      if (CurrentUser.UserType == 2)
        d->DurumSaltOkunur = !d->DurumSaltOkunur;
      return true;
    }
    if (d->DurumSaltOkunur && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress ||
                               e->type() == QEvent::Wheel))
      return true;
  }
  return TFormQueryF::eventFilter(o, e);
}

bool TFormAlinanHizmetF::DurumSaltOkunur() const { return d->DurumSaltOkunur; }
