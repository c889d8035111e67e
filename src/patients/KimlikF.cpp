/*
 * Edits one patient file: the identity row, whose boxes are bound to QueryF through QueryFSrc, and
 * the patient's features, held in the memory set QOzellikler. FormShow fills the lists, gives a
 * new row its defaults and loads the features. A value typed in the grid goes from TDegerEditor
 * through TOzellikModel to DegerGir, which keeps its text and number together. The feature table
 * is touched only by ActionKaydetExecute, which stores the patient, the features and the deletions
 * noted in m_silinecekler in one transaction. DURUM and the sign of REF tell stored rows from new
 * ones.
 */
#include "KimlikF.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorGirdi.h"
#include "KorPrompter.h"
#include "KorText.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <tuple>

TIBROVA_REGISTER_SCREEN(TFormKimlikF)

namespace {
const QString kKurumBirimSec = QStringLiteral("KurumBirimSec");
const QString kOzellikSec = QStringLiteral("OzellikSec");
const QString kTCKimlikF = QStringLiteral("TFormTCKimlikF");
// The boxes of the identity-number query this screen fills and reads back by name.
#define KUTU(ad) \
  const TSeamChild<QLineEdit> kTc##ad { "TFormKimlikF", "TFormTCKimlikF", #ad }
// The macro pastes the box's name behind kTc: this line defines kTcEditTcKimlik, which finds the
// child of that name. A box renamed in the other screen has to be renamed here too.
KUTU(EditTcKimlik);
KUTU(EditAdi1);
KUTU(EditAdi2);
KUTU(EditSoyadi1);
KUTU(EditSoyadi2);
KUTU(EditAna);
KUTU(EditBaba);
#undef KUTU
const TSeamReadProperty<QString> kTcKimlikNoStr{"TFormKimlikF", "TFormTCKimlikF", "TcKimlikNoStr"};
const QString kEvet = QStringLiteral("Evet");
const QString kHayir = QStringLiteral("Hayır");

// The values of DURUM: a row read from this patient's stored features, or one that has no stored
// row yet. ActionOzellikSilExecute uses it to decide whether a deletion must reach the table.
constexpr int kDurumYuklendi = 1;
constexpr int kDurumYeni = 3;
// The values of DEGER_TIP. The third kind, free text, has no name here and appears as a bare 3 in
// OzellikleriYukle and OzellikSatiriEkle.
constexpr int kDegerSayi = 1;
constexpr int kDegerEvetHayir = 2;


// A number as a user types it, read as every box reads one ("1.234,5", "1234,5", "1234.5");
// false for what is none or reads two ways ("1,234.5").
bool SayiOku(const QString& Metin, double& Deger)
{
  // Set before anything can fail, so a caller that ignores the result, as DegerGir does, gets 0
  // for an empty or unreadable text.
  Deger = 0;
  if (Metin.trimmed().isEmpty())
    return false;
  try {
    Deger = KorSayiOku(QString(), Metin);
    return true;
  } catch (const EKorError&) {
    return false;
  }
}

QString SayiYaz(double d)
{
  // Two decimals with the Turkish separators: 1234.5 becomes "1.234,50". It serves the display
  // only; the editor shows the number with its full decimals.
  return QLocale(QLocale::Turkish, QLocale::Turkey).toString(d, 'f', 2);  // ",0.00"
}

// Two editors on one line of a form ("Cep Tel./Ev Tel.").
QHBoxLayout* Cift(QWidget* a, QWidget* b)
{
  auto* h = new QHBoxLayout;
  h->addWidget(a, 1);
  h->addWidget(b, 1);
  return h;
}

// The features grid: only "Değer" is edited, and through the screen so that the value,
// its text and its number stay together; the codes show as their texts.
class TOzellikModel : public TKorDataModel {
public:
  // Editing is switched on for the whole model here, and flags() takes it back for the columns
  // other than DEGER_TEMP.
  TOzellikModel(TKorDataSet* ds, TFormKimlikF* f) : TKorDataModel(ds, f), m_form(f) { Editable = true; }

  // A field's index in the data set serves as the model's column number. Unwanted columns are
  // therefore hidden in the grid and not left out, or these comparisons would miss.
  int Alan(const char* name) const { return DataSet()->FindField(QLatin1String(name)); }
  int Tip(int row) const { return DataSet()->ValueAt(row, Alan("DEGER_TIP")).toInt(); }

  Qt::ItemFlags flags(const QModelIndex& i) const override
  {
    Qt::ItemFlags f = TKorDataModel::flags(i);
    if (i.column() != Alan("DEGER_TEMP"))
      f &= ~Qt::ItemIsEditable;
    return f;
  }
  QVariant data(const QModelIndex& i, int role) const override
  {
    const QVariant v = TKorDataModel::data(i, role);
    if (!i.isValid() || role != Qt::DisplayRole)
      return v;
    // Only the shown text is translated; the stored one stays. In a Yes/No row "1" shows as "Evet"
    // and another readable number as "Hayır"; in a number row "1234.5" shows as "1.234,50". Text
    // that cannot be read as a number is shown as it stands.
    const QVariant stored = DataSet()->ValueAt(i.row(), i.column());
    if (i.column() == Alan("OTOMATIK_GOSTER"))
      return stored.isNull() ? QVariant() : QVariant(stored.toInt() == 1 ? kEvet : kHayir);
    if (i.column() == Alan("DEGER_TEMP")) {
      const QString t = stored.toString();
      if (t.isEmpty())
        return QString();
      double d = 0;
      if (Tip(i.row()) == kDegerEvetHayir)
        return SayiOku(t, d) ? QVariant(d == 1 ? kEvet : kHayir) : QVariant(t);
      if (Tip(i.row()) == kDegerSayi)
        return SayiOku(t, d) ? SayiYaz(d) : t;
    }
    return v;
  }
  bool setData(const QModelIndex& i, const QVariant& value, int role) override
  {
    if (!i.isValid() || role != Qt::EditRole || i.column() != Alan("DEGER_TEMP"))
      return false;
    try {
      // DegerGir writes to the current record, so the data set must first stand on the edited row.
      // An EKorError is shown here and answered with false, because the call comes from the grid's
      // editor and not from code that would catch it.
      if (DataSet()->RecNo() != i.row())
        DataSet()->SetRecNo(i.row());
      m_form->DegerGir(KorSatirMetni(headerData(i.column(), Qt::Horizontal).toString(), value.toString()));
      return true;
    } catch (const EKorError& e) {
      Prompter().Error(HataMetni(e));
      return false;
    }
  }

private:
  TFormKimlikF* m_form;
};

// The "Değer" cell's editor follows the row's kind: a number, Yes/No, or free text.
class TDegerEditor : public QStyledItemDelegate {
public:
  TDegerEditor(TOzellikModel* m, QObject* parent) : QStyledItemDelegate(parent), m_model(m) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& i) const override
  {
    if (m_model->Tip(i.row()) == kDegerEvetHayir) {
      auto* c = new QComboBox(parent);
      // The data behind the texts is "1" or "0", and that is what setModelData passes on. SayiOku
      // can read it back, which it could not do with "Evet".
      c->addItem(kEvet, QStringLiteral("1"));
      c->addItem(kHayir, QStringLiteral("0"));
      return c;
    }
    auto* e = new QLineEdit(parent);
    // The same length as the DEGER_TEMP field, so typing stops where DegerGir would otherwise cut
    // the text.
    e->setMaxLength(50);
    // The pattern checks the shape only: a leading minus, digits and dots, then at most one comma.
    // "-1.234,5" passes and "1,2,3" does not; what number the text means is left to SayiOku.
    if (m_model->Tip(i.row()) == kDegerSayi)
      e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.]*(,[0-9]*)?")), e));
    return e;
  }
  void setEditorData(QWidget* editor, const QModelIndex& i) const override
  {
    const QString t = m_model->DataSet()->ValueAt(i.row(), i.column()).toString();
    if (auto* c = qobject_cast<QComboBox*>(editor)) {
      double d = 0;
      // "Hayır" is preselected only for a readable zero. An empty or unreadable value opens on
      // "Evet".
      c->setCurrentIndex(SayiOku(t, d) && d == 0 ? 1 : 0);
    } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
      double d = 0;
      // Shortest form, so editing does not lose decimals the grid hides: 1.2345 is shown as "1,23"
      // but opens as "1,2345". Were the two-decimal text loaded here, opening and closing the cell
      // would store the rounded number.
      e->setText(m_model->Tip(i.row()) == kDegerSayi && SayiOku(t, d) ? QLocale(QLocale::Turkish, QLocale::Turkey).toString(d, 'f', QLocale::FloatingPointShortest) : t);
    }
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& i) const override
  {
    // Both editors write through the model's setData, so the row is made current and DegerGir
    // derives the other fields whichever editor was used.
    if (auto* c = qobject_cast<QComboBox*>(editor))
      model->setData(i, c->currentData());
    else if (auto* e = qobject_cast<QLineEdit*>(editor))
      model->setData(i, e->text());
  }

private:
  TOzellikModel* m_model;
};

}  // namespace

// Paired by position with OgrenimKodlari: a text added here needs its code at the same place
// there. The list follows the codes and not the order of schooling, which is why "İlköğretim",
// code 10, stands last.
QStringList TFormKimlikF::OgrenimMetinleri()
{
  return Metinler({"Okur Yazar Değil", "Okur Yazar", "İlkokul", "Ortaokul", "Lise", "Önlisans", "Lisans", "Yüksek Lisans",
                   "Doktora ve Üstü", "İlköğretim"});
}

QVariantList TFormKimlikF::OgrenimKodlari() { return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}; }

TFormKimlikF::TFormKimlikF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormKimlikF"));
  setWindowTitle(QStringLiteral("Hasta Dosya Kaydı"));
  if (DM)
    QueryEsitle(DM->Kimlik);

  ActionAra = NewAction(this, "ActionAra", QStringLiteral("Ara"), QStringLiteral("İnternetten TC Kimlik No Sorgulama"));
  ActionOtomatikVer = NewAction(this, "ActionOtomatikVer", QStringLiteral("Otomatik ver"),
                                QStringLiteral("Kimlik numarası olmayan hastalara numara ver"));
  ActionBirimSec = NewAction(this, "ActionBirimSec", QStringLiteral("..."), QStringLiteral("Kurum birim bilgileri"));
  ActionOzellikEkle = NewAction(this, "ActionOzellikEkle", QStringLiteral("Özellik Ekle"), QStringLiteral("Özellik ekle"));
  ActionOzellikSil = NewAction(this, "ActionOzellikSil", QStringLiteral("Özelliği Sil"), QStringLiteral("Özelliği sil"));
  ActionOtomatikOzellikler = NewAction(this, "ActionOtomatikOzellikler", QStringLiteral("Otomatikleri Getir"),
                                       QStringLiteral("Otomatik eklenecek özellikleri getir."));
  connect(ActionAra, &QAction::triggered, this, [this] { ActionAraExecute(); });
  connect(ActionOtomatikVer, &QAction::triggered, this, [this] { ActionOtomatikVerExecute(); });
  connect(ActionBirimSec, &QAction::triggered, this, [this] { SpeedButtonBirimSecClick(); });
  connect(ActionOzellikEkle, &QAction::triggered, this, [this] { ActionOzellikEkleExecute(); });
  connect(ActionOzellikSil, &QAction::triggered, this, [this] { ActionOzellikSilExecute(); });
  connect(ActionOtomatikOzellikler, &QAction::triggered, this, [this] { ActionOtomatikOzelliklerExecute(); });

  QWidget* p = GroupBox1;
  auto* root = new QHBoxLayout(GroupBox1);

  // "Ana Bilgi"
  auto* ana = new QGroupBox(QStringLiteral("Ana Bilgi"), p);
  ana->setObjectName(QStringLiteral("GroupBoxAnaBilgi"));
  auto* af = new QFormLayout(ana);
  cxDBButtonEdit1 = Metin(ana, "cxDBButtonEdit1", QStringLiteral("TCKIMLIK"));
  auto* tc = new QHBoxLayout;
  tc->addWidget(cxDBButtonEdit1, 1);
  for (QAction* a : {ActionAra, ActionOtomatikVer}) {
    auto* b = new QToolButton(ana);
    b->setDefaultAction(a);
    tc->addWidget(b);
  }
  af->addRow(QStringLiteral("TC Kimlik No"), tc);
  EditADI = Metin(ana, "EditADI", QStringLiteral("ADI"));
  af->addRow(QStringLiteral("Adı"), EditADI);
  af->addRow(QStringLiteral("Soyadı"), Metin(ana, "EditSOYADI", QStringLiteral("SOYADI")));
  QComboBox* cinsiyet = Kutu(ana, "ComboCINSIYET", QStringLiteral("CINSIYET"));
  KodKutusuDoldur(cinsiyet, SabitListe(SabitTurCinsiyet), {}, false);
  af->addRow(QStringLiteral("Cinsiyeti"), cinsiyet);
  QComboBox* medeni = Kutu(ana, "ComboMEDENIHAL", QStringLiteral("MEDENIHAL"));
  KodKutusuDoldur(medeni, SabitListe(SabitTurMedeniHal), {}, false);
  QComboBox* kan = Kutu(ana, "ComboKANGRUP", QStringLiteral("KANGRUP"));
  KodKutusuDoldur(kan, SabitListe(SabitTurKanGrubu), {}, false);
  af->addRow(QStringLiteral("Med.Hali/KanGrb"), Cift(medeni, kan));
  af->addRow(QStringLiteral("Baba/Anne Adı"),
             Cift(Metin(ana, "EditBABA_ADI", QStringLiteral("BABA_ADI")), Metin(ana, "EditANA_ADI", QStringLiteral("ANA_ADI"))));
  QDateTimeEdit* dogum = KorTarihSaatKutusuYeni(ana, QStringLiteral("EditDOGTRH"), QStringLiteral("dd.MM.yyyy"), true);
  KorTarihKutusu(dogum, QStringLiteral("Doğum Tarihi"), true);
  QueryFSrc->Bind(dogum, QStringLiteral("DOGTRH"));
  af->addRow(QStringLiteral("Doğ.Tarihi/Yeri"), Cift(dogum, Metin(ana, "EditDOGYER", QStringLiteral("DOGYER"))));
  QComboBox* tip = Kutu(ana, "ComboTIP", QStringLiteral("TIP"));
  KodKutusuDoldur(tip, Metinler({"1 Vatandaş", "2 Yabancı", "3 Yeni Doğan", "4 Vatansız", "5 Gizli", "6 Kimliksiz"}),
                  {1, 2, 3, 4, 5, 6}, false);
  auto* uyruk = new QComboBox(ana);
  uyruk->setObjectName(QStringLiteral("ComboUYRUK"));
  uyruk->setEditable(true);
  uyruk->addItems({QStringLiteral("TR"), QStringLiteral("DE"), QStringLiteral("FR"), QStringLiteral("BE"), QStringLiteral("NL"),
                   QStringLiteral("SY"), QStringLiteral("IQ"), QStringLiteral("AF"), QStringLiteral("US")});
  // Qt selects the first item added to an empty box. Clearing that before the binding keeps "TR"
  // from standing there as if someone had chosen it.
  uyruk->setCurrentIndex(-1);
  QueryFSrc->Bind(uyruk, QStringLiteral("UYRUK"));
  af->addRow(QStringLiteral("Kayıt Türü/Uyruk"), Cift(tip, uyruk));
  af->addRow(QStringLiteral("Anne TC Kimlik"), Metin(ana, "EditANNE_TCKIMLIK", QStringLiteral("ANNE_TCKIMLIK")));
  QComboBox* ogrenim = Kutu(ana, "ComboOGRENIM", QStringLiteral("OGRENIM"));
  KodKutusuDoldur(ogrenim, OgrenimMetinleri(), OgrenimKodlari(), true);
  af->addRow(QStringLiteral("Öğrenim"), ogrenim);
  cxDBButtonEdit1->setMinimumWidth(130);
  root->addWidget(ana, 0, Qt::AlignTop);

  cxPageControl1 = new QTabWidget(p);
  cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
  root->addWidget(cxPageControl1, 1);

  // "Ayrıntı"
  {
    auto* page = new QWidget(cxPageControl1);
    page->setObjectName(QStringLiteral("TabSheetAyrinti"));
    auto* g = new QGridLayout(page);
    auto* iletisim = new QGroupBox(QStringLiteral("İletişim"), page);
    auto* f = new QFormLayout(iletisim);
    f->addRow(QStringLiteral("Ev Adresi"), Metin(iletisim, "EditEVADR1", QStringLiteral("EVADR1")));
    f->addRow(QString(), Metin(iletisim, "EditEVADR2", QStringLiteral("EVADR2")));
    f->addRow(QStringLiteral("İlçe / Şehir"),
              Cift(Metin(iletisim, "EditILCE", QStringLiteral("ILCE")), Metin(iletisim, "EditSEHIR", QStringLiteral("SEHIR"))));
    // The arrays run in parallel: index 2 is EditISTEL, bound to ISTEL and captioned "İş Tel.".
    // ActionKaydetExecute names the same four fields when it clears empty numbers, so a fifth
    // phone box has to be added there as well.
    QLineEdit* tel[4];
    const char* names[] = {"EditCEPTEL", "EditEVTEL", "EditISTEL", "EditFAX"};
    const char* fields[] = {"CEPTEL", "EVTEL", "ISTEL", "FAX"};
    const char* captions[] = {"Cep Tel.", "Ev Tel.", "İş Tel.", "Faks"};
    for (int i = 0; i < 4; ++i) {
      tel[i] = Metin(iletisim, names[i], QLatin1String(fields[i]));
      KorTelefonKutusu(tel[i], QString::fromUtf8(captions[i]));
    }
    f->addRow(QStringLiteral("Cep Tel./Ev Tel."), Cift(tel[0], tel[1]));
    f->addRow(QStringLiteral("İş Tel. / Faks"), Cift(tel[2], tel[3]));
    g->addWidget(iletisim, 0, 0);

    auto* fatura = new QGroupBox(QStringLiteral("Fatura Bilgisi"), page);
    auto* ff = new QFormLayout(fatura);
    ff->addRow(QStringLiteral("İş Adres"), Metin(fatura, "EditISADR1", QStringLiteral("ISADR1")));
    ff->addRow(QString(), Metin(fatura, "EditISADR2", QStringLiteral("ISADR2")));
    ff->addRow(QStringLiteral("Vergi D. / No"), Cift(Metin(fatura, "EditVERGI_DAIRE", QStringLiteral("VERGI_DAIRE")),
                                                     Metin(fatura, "EditVERGI_NO", QStringLiteral("VERGI_NO"))));
    g->addWidget(fatura, 1, 0);

    auto* sosyal = new QGroupBox(QStringLiteral("Sosyal Güvence"), page);
    auto* sf = new QFormLayout(sosyal);
    ComboSosGuv = Kutu(sosyal, "ComboSOS_GUV_REF", QStringLiteral("SOS_GUV_REF"));
    sf->addRow(QStringLiteral("Sos.Güv.Kurumu"), ComboSosGuv);
    sf->addRow(QStringLiteral("Sicil No / Karne No"),
               Cift(Metin(sosyal, "EditSICILNO", QStringLiteral("SICILNO")), Metin(sosyal, "EditKARNENO", QStringLiteral("KARNENO"))));
    QComboBox* emekli = Kutu(sosyal, "ComboEMEKLI", QStringLiteral("EMEKLI"));
    KodKutusuDoldur(emekli, SabitListe(SabitTurCalismaDurum), {}, false);
    emekli->setCurrentIndex(-1);
    sf->addRow(QStringLiteral("Çalışma Durumu"), emekli);
    ComboBirim = Kutu(sosyal, "ComboBIRIM_REF", QStringLiteral("BIRIM_REF"));
    // The width follows 22 characters instead of the longest "KOD - ACK" entry, so a long unit
    // name does not stretch the form.
    ComboBirim->setMinimumContentsLength(22);
    ComboBirim->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    SpeedButtonBirimSec = UcNoktaDugmesi(sosyal, ActionBirimSec, "SpeedButtonBirimSec", ComboBirim);
    auto* birim = new QHBoxLayout;
    birim->addWidget(ComboBirim, 1);
    birim->addWidget(SpeedButtonBirimSec);
    sf->addRow(QStringLiteral("Bağlı Olduğu Kurum / Birim"), birim);
    sf->addRow(QStringLiteral("Sigortalı Adı"), Metin(sosyal, "EditBAGLI_KISI_ADI", QStringLiteral("BAGLI_KISI_ADI")));
    sf->addRow(QStringLiteral("Yakınlık Kodu"), Metin(sosyal, "EditBAGLI_KISI_YAKINLIK", QStringLiteral("BAGLI_KISI_YAKINLIK")));
    sf->addRow(QStringLiteral("Sigortalı TC Kimlik"),
               Metin(sosyal, "EditBAGLI_KISI_TCKIMLIK", QStringLiteral("BAGLI_KISI_TCKIMLIK")));
    sf->addRow(QStringLiteral("Rapor No"), Metin(sosyal, "EditRAPOR_NO", QStringLiteral("RAPOR_NO")));
    sf->addRow(QStringLiteral("İşyeri Sicil Kodu"), Metin(sosyal, "EditSICIL_KODU", QStringLiteral("SICIL_KODU")));
    QDateTimeEdit* ise = KorTarihSaatKutusuYeni(sosyal, QStringLiteral("EditISE_GIRIS_TRH"), QStringLiteral("dd.MM.yyyy"), true);
    QueryFSrc->Bind(ise, QStringLiteral("ISE_GIRIS_TRH"));
    sf->addRow(QStringLiteral("İşe Giriş Trh."), ise);
    g->addWidget(sosyal, 0, 1, 2, 1);
    g->setRowStretch(2, 1);
    cxPageControl1->addTab(page, QStringLiteral("Ayrıntı"));
  }
  // "Özgeçmiş/Soygeçmiş"
  {
    auto* page = new QWidget(cxPageControl1);
    page->setObjectName(QStringLiteral("TabSheetOzgecmis"));
    auto* v = new QVBoxLayout(page);
    for (const auto& [caption, name, field] : {std::tuple{"Özgeçmiş", "MemoOZGECMIS", "OZGECMIS"},
                                               std::tuple{"Soygeçmiş", "MemoSOYGECMIS", "SOYGECMIS"},
                                               std::tuple{"Diğer Notlar", "MemoDIGER_NOTLAR", "DIGER_NOTLAR"}}) {
      v->addWidget(new QLabel(QString::fromUtf8(caption), page));
      auto* m = new QPlainTextEdit(page);
      m->setObjectName(QLatin1String(name));
      // Tab moves on to the next control instead of putting a tab character into the note.
      m->setTabChangesFocus(true);
      QueryFSrc->Bind(m, QLatin1String(field));
      v->addWidget(m, 1);
    }
    cxPageControl1->addTab(page, QStringLiteral("Özgeçmiş/Soygeçmiş"));
  }
  // "Özellikler"
  {
    TabSheetOzellikler = new QWidget(cxPageControl1);
    TabSheetOzellikler->setObjectName(QStringLiteral("TabSheetOzellikler"));
    auto* v = new QVBoxLayout(TabSheetOzellikler);
    auto* bar = new QToolBar(TabSheetOzellikler);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(ActionOzellikEkle);
    bar->addAction(ActionOzellikSil);
    bar->addAction(ActionOtomatikOzellikler);
    v->addWidget(bar);

    // The fields are defined by hand because the set is filled row by row from code. DEGER_TEMP,
    // the text being edited, and DURUM, the row's state, belong to this screen alone:
    // OzellikleriYukle does not select them and OzellikleriYaz does not store them.
    QOzellikler.Name = QStringLiteral("QOzellikler");
    QOzellikler.AddFieldDef(QStringLiteral("REF"), TFieldType::ftInteger);
    QOzellikler.AddFieldDef(QStringLiteral("OZELLIK_REF"), TFieldType::ftInteger);
    QOzellikler.AddFieldDef(QStringLiteral("DEGER_TIP"), TFieldType::ftInteger);
    QOzellikler.AddFieldDef(QStringLiteral("KART_REF"), TFieldType::ftInteger);
    QOzellikler.AddFieldDef(QStringLiteral("SIRA"), TFieldType::ftInteger);
    QOzellikler.AddFieldDef(QStringLiteral("KOD"), TFieldType::ftString, 20);
    QOzellikler.AddFieldDef(QStringLiteral("ACK"), TFieldType::ftString, 50);
    QOzellikler.AddFieldDef(QStringLiteral("OTOMATIK_GOSTER"), TFieldType::ftInteger);
    QOzellikler.AddFieldDef(QStringLiteral("DEGER"), TFieldType::ftFloat);
    QOzellikler.AddFieldDef(QStringLiteral("DEGER_ACK"), TFieldType::ftString, 50);
    QOzellikler.AddFieldDef(QStringLiteral("DURUM"), TFieldType::ftInteger);
    QOzellikler.AddFieldDef(QStringLiteral("DEGER_TEMP"), TFieldType::ftString, 50);
    // A new row starts with 0 here. OzellikSatiriEkle replaces it only when the feature's
    // definition has a value of its own.
    QOzellikler.AfterInsert = [](TKorDataSet& d) { d.FieldByName(QStringLiteral("OTOMATIK_GOSTER")).SetValue(0); };
    QOzellikler.Open();

    auto* model = new TOzellikModel(&QOzellikler, this);
    m_ozellikModel = model;
    model->SetCaption(QStringLiteral("SIRA"), QStringLiteral("Sıra"));
    model->SetCaption(QStringLiteral("KOD"), QStringLiteral("Kod"));
    model->SetCaption(QStringLiteral("ACK"), QStringLiteral("Açıklama"));
    model->SetCaption(QStringLiteral("OTOMATIK_GOSTER"), QStringLiteral("Oto.Göster"));
    model->SetCaption(QStringLiteral("DEGER_TEMP"), QStringLiteral("Değer"));
    cxGrid1 = new QTableView(TabSheetOzellikler);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(model);
    for (int i = 0; i < QOzellikler.FieldCount(); ++i) {
      const QString n = QOzellikler.FieldDef(i).Name;
      cxGrid1->setColumnHidden(i, !(n == QLatin1String("SIRA") || n == QLatin1String("KOD") || n == QLatin1String("ACK") ||
                                    n == QLatin1String("OTOMATIK_GOSTER") || n == QLatin1String("DEGER_TEMP")));
    }
    // Sıra, Kod, Açıklama, Oto.Göster, Değer from left to right.
    QHeaderView* h = cxGrid1->horizontalHeader();
    const int order[] = {QOzellikler.FindField(QStringLiteral("SIRA")), QOzellikler.FindField(QStringLiteral("KOD")),
                         QOzellikler.FindField(QStringLiteral("ACK")), QOzellikler.FindField(QStringLiteral("OTOMATIK_GOSTER")),
                         QOzellikler.FindField(QStringLiteral("DEGER_TEMP"))};
    // Each move shifts the other sections, so the present place of a column is asked anew on every
    // pass. The sizes and the editor set below go by the column's own number, which moving does
    // not change.
    for (int i = 0; i < 5; ++i)
      h->moveSection(h->visualIndex(order[i]), i);
    h->setStretchLastSection(true);
    h->resizeSection(order[0], 45);
    h->resizeSection(order[1], 80);
    h->resizeSection(order[2], 220);
    h->resizeSection(order[3], 80);
    cxGrid1->setItemDelegateForColumn(order[4], new TDegerEditor(model, cxGrid1));
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    cxGrid1->verticalHeader()->hide();
    // The current record follows the grid's row, because deleting works on the current record. The
    // comparison avoids moving the set to the row it already stands on.
    connect(cxGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
      if (i.isValid() && QOzellikler.RecNo() != i.row())
        QOzellikler.SetRecNo(i.row());
    });
    v->addWidget(cxGrid1, 1);
    LabelOzellikSayisi = new QLabel(TabSheetOzellikler);
    LabelOzellikSayisi->setObjectName(QStringLiteral("LabelOzellikSayisi"));
    v->addWidget(LabelOzellikSayisi);
    auto sayi = [this] { LabelOzellikSayisi->setText(QStringLiteral("Özellik sayısı: %1").arg(QOzellikler.RecordCount())); };
    connect(model, &QAbstractItemModel::rowsInserted, this, sayi);
    connect(model, &QAbstractItemModel::rowsRemoved, this, sayi);
    connect(model, &QAbstractItemModel::modelReset, this, sayi);
    // Called once by hand, since the set was opened before the model's signals were connected.
    sayi();
    cxPageControl1->addTab(TabSheetOzellikler, QStringLiteral("Özellikler"));
  }
  cxPageControl1->setCurrentIndex(0);
  cxPageControl1->setMinimumWidth(640);
  connect(cxPageControl1, &QTabWidget::currentChanged, this, [this] { DugmeleriGuncelle(); });
  // Comes last, when the boxes of all pages exist.
  TabOrderAsLaidOut(this);
}

TFormKimlikF::~TFormKimlikF()
{
  // The grid and its model watch QOzellikler: let them go first.
  delete cxGrid1;
  cxGrid1 = nullptr;
  delete m_ozellikModel;
  m_ozellikModel = nullptr;
}

// Kutu and Metin bind a box to its field as they make it, so the caller only places it and, for a
// list, fills it. The field name must be one of QueryF's.
QComboBox* TFormKimlikF::Kutu(QWidget* Parent, const char* Name, const QString& Field)
{
  auto* c = new QComboBox(Parent);
  c->setObjectName(QString::fromLatin1(Name));
  QueryFSrc->Bind(c, Field);
  return c;
}

QLineEdit* TFormKimlikF::Metin(QWidget* Parent, const char* Name, const QString& Field)
{
  auto* e = new QLineEdit(Parent);
  e->setObjectName(QString::fromLatin1(Name));
  QueryFSrc->Bind(e, Field);
  return e;
}

// A positive key opens that patient's record; zero or a negative value starts a new one.
void TFormKimlikF::SetKayitRef(int Ref)
{
  if (Ref > 0)
    KayitDegistir(Ref);
  else
    YeniKayitAc();
}

int TFormKimlikF::AktifSayfa() const { return cxPageControl1->currentIndex(); }
void TFormKimlikF::SetAktifSayfa(int Sayfa) { cxPageControl1->setCurrentIndex(Sayfa); }

void TFormKimlikF::BirimleriYukle()
{
  {
    // While the list is cleared and refilled the box passes through other selections. With its
    // signals blocked these are not taken for a choice of the user; the Refresh at the end shows
    // the row's own unit again. A caller with typed values still in the boxes stores them first,
    // as SpeedButtonBirimSecClick does.
    const QSignalBlocker b(ComboBirim);
    ComboBirim->clear();
    KodKutusuDoldur(ComboBirim, {}, {}, true);
    QSqlQuery q = Dm()->AppConnection.Exec(QStringLiteral("select REF, KOD, ACK from TBL_KURUM_BRM order by KOD, ACK"));
    while (q.next())
      ComboBirim->addItem(QStringLiteral("%1 - %2").arg(q.value(1).toString(), q.value(2).toString()), q.value(0));
  }
  QueryFSrc->Refresh();
}

void TFormKimlikF::FormShow()
{
  if (Dm()) {
    KodKutusuDBDoldur(*Dm(), ComboSosGuv, QStringLiteral("TBL_SOSYAL_GUVENCE"), QStringLiteral("REF"), QStringLiteral("ACK"), {},
                      QStringLiteral("ACK"), false);
    BirimleriYukle();
    // Defaults go only into empty fields of a new row, so a value already in it is kept. The
    // social security list must be filled by now, because the default is its first entry.
    if (QueryF.Active() && QueryF.State() == TDataSetState::dsInsert) {
      TKorField sos = QueryF.FieldByName(QStringLiteral("SOS_GUV_REF"));
      if (sos.IsNull() && ComboSosGuv->count() > 0)
        sos.SetValue(ComboSosGuv->itemData(0));
      TKorField sehir = QueryF.FieldByName(QStringLiteral("SEHIR"));
      if (sehir.IsNull() && !CurrentParam.Sehir.isEmpty())
        sehir.SetValue(CurrentParam.Sehir);
      QueryFSrc->Refresh();
    }
    OzellikleriYukle();
  }
  TFormQueryF::FormShow();
  DugmeleriGuncelle();
}

void TFormKimlikF::DugmeleriGuncelle()
{
  // Actions that open another screen or a picker stay off when that one is not registered. Giving
  // a number needs a row being inserted, since it fills in the identity number of a patient not
  // yet stored.
  const bool editing =
      QueryF.Active() && (QueryF.State() == TDataSetState::dsEdit || QueryF.State() == TDataSetState::dsInsert);
  ActionAra->setEnabled(editing && TScreenRegistry::Has(kTCKimlikF));
  ActionOtomatikVer->setEnabled(QueryF.Active() && QueryF.State() == TDataSetState::dsInsert);
  ActionBirimSec->setEnabled(editing && TPickerRegistry::Has(kKurumBirimSec));
  ActionOzellikEkle->setEnabled(TPickerRegistry::Has(kOzellikSec));
}

void TFormKimlikF::OzellikleriYukle()
{
  // Loading starts again from the stored rows, so deletions noted but not saved are dropped with
  // the rows they belonged to.
  m_silinecekler.clear();
  // A new file shows the features of the file it was copied from, as new rows of its own.
  const bool yeni = !QueryF.Active() || QueryF.State() == TDataSetState::dsInsert;
  // An existing file reads its own features by SonKayitRef. A new one that is not a copy has no
  // positive source key and begins with an empty grid.
  const int kaynak = yeni ? KopyaKayitRef : SonKayitRef;
  QOzellikler.Tag = 1;  // values are being loaded, not typed
  QOzellikler.DisableControls();
  try {
    QOzellikler.Close();
    QOzellikler.Open();
    if (kaynak > 0) {
      QSqlQuery q = Dm()->AppConnection.Exec(
          QStringLiteral("select REF, KART_REF, SIRA, OZELLIK_REF, DEGER_TIP, KOD, ACK, OTOMATIK_GOSTER, DEGER, DEGER_ACK "
                         "from TBL_OZELLIKLER where KART_TIP = 1 and KART_REF = ? order by SIRA, REF"),
          {kaynak});
      int gecici = 0;
      while (q.next()) {
        QOzellikler.Append();
        static const char* const alanlar[] = {"REF", "KART_REF", "SIRA", "OZELLIK_REF", "DEGER_TIP",
                                              "KOD", "ACK", "OTOMATIK_GOSTER", "DEGER", "DEGER_ACK"};
        for (int i = 0; i < 10; ++i)
          QOzellikler.FieldByName(QLatin1String(alanlar[i])).SetValue(q.value(i));
        // Copied rows get -1, -2 and so on in place of the source's keys. With the old keys a
        // deletion or a save could be taken for one of the source patient's rows.
        if (yeni)
          QOzellikler.FieldByName(QStringLiteral("REF")).SetValue(--gecici);
        // Rebuilds the editable text from the stored pair: the number for kinds 1 and 2, DEGER_ACK
        // for free text. A null number stays null, so a feature never filled in shows an empty
        // cell and not a zero.
        const int tip = q.value(4).toInt();
        QVariant temp;
        if (tip == kDegerSayi || tip == kDegerEvetHayir)
          temp = q.value(8).isNull() ? QVariant() : QVariant(QString::number(q.value(8).toDouble()));
        else if (tip == 3)
          temp = q.value(9);
        QOzellikler.FieldByName(QStringLiteral("DEGER_TEMP")).SetValue(temp);
        QOzellikler.FieldByName(QStringLiteral("DURUM")).SetValue(yeni ? kDurumYeni : kDurumYuklendi);
        QOzellikler.Post();
      }
    }
    QOzellikler.First();
  } catch (...) {
    // Both are restored before the error goes on. Otherwise the grid would stay cut off from the
    // set and DegerGir would keep treating typed values as loaded ones.
    QOzellikler.Tag = 0;
    QOzellikler.EnableControls();
    throw;
  }
  QOzellikler.Tag = 0;
  QOzellikler.EnableControls();
}

void TFormKimlikF::OzellikSatiriEkle(int OzellikRef, const QString& Kod, const QString& Ack, const QVariant& OtomatikGoster,
                                     const QVariant& DegerTip)
{
  // Rows added here take keys below every other: a stored key is never reused in memory.
  int enKucuk = 0, sira = 0;
  const int r = QOzellikler.FindField(QStringLiteral("REF"));
  const int s = QOzellikler.FindField(QStringLiteral("SIRA"));
  // With the keys 12, 15 and -1 in the grid the new row gets -2, and with a highest SIRA of 3 it
  // gets 4. In an empty grid it starts with -1 and 1.
  for (int i = 0; i < QOzellikler.RecordCount(); ++i) {
    enKucuk = std::min(enKucuk, QOzellikler.ValueAt(i, r).toInt());
    sira = std::max(sira, QOzellikler.ValueAt(i, s).toInt());
  }
  QOzellikler.Append();
  QOzellikler.FieldByName(QStringLiteral("REF")).SetValue(enKucuk - 1);
  QOzellikler.FieldByName(QStringLiteral("SIRA")).SetValue(sira + 1);
  QOzellikler.FieldByName(QStringLiteral("OZELLIK_REF")).SetValue(OzellikRef);
  // Cut to the sizes the two fields were defined with.
  QOzellikler.FieldByName(QStringLiteral("KOD")).SetValue(Kod.left(20));
  QOzellikler.FieldByName(QStringLiteral("ACK")).SetValue(Ack.left(50));
  if (!OtomatikGoster.isNull())
    QOzellikler.FieldByName(QStringLiteral("OTOMATIK_GOSTER")).SetValue(OtomatikGoster);
  // A definition without a kind takes free text.
  QOzellikler.FieldByName(QStringLiteral("DEGER_TIP")).SetValue(DegerTip.isNull() ? QVariant(3) : DegerTip);
  QOzellikler.FieldByName(QStringLiteral("DURUM")).SetValue(kDurumYeni);
  QOzellikler.Post();
}

void TFormKimlikF::ActionOzellikEkleExecute()
{
  QVariant v;
  if (TPickerRegistry::Pick(kOzellikSec, v) != 1)
    return;
  const QVariantList row = v.toList();
  // The picked row must bring the key, the code and the text. Whether the feature is shown
  // automatically and its kind are read from the definition below.
  if (row.size() < 3 || row.at(0).isNull())
    return;
  const int ref = row.at(0).toInt();
  // An edit still open in the grid is settled before Locate moves to another record. A feature
  // already in the list is refused, so a patient carries each one once.
  QOzellikler.CheckBrowseMode();
  if (QOzellikler.Locate(QStringLiteral("OZELLIK_REF"), ref)) {
    Prompter().Warning(QStringLiteral("Bu özellik zaten eklenmiş!"));
    return;
  }
  try {
    QSqlQuery q =
        Dm()->AppConnection.Exec(QStringLiteral("select OTOMATIK_GOSTER, DEGER_TIP from TBL_OZELLIK where REF = ?"), {ref});
    if (!q.next())
      throw EKorError(QStringLiteral("Özellik bulunamadı!"));
    OzellikSatiriEkle(ref, row.at(1).toString(), row.at(2).toString(), q.value(0), q.value(1));
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormKimlikF::ActionOtomatikOzelliklerExecute()
{
  try {
    QOzellikler.CheckBrowseMode();
    QSqlQuery q = Dm()->AppConnection.Exec(
        QStringLiteral("select REF, KOD, ACK, OTOMATIK_GOSTER, DEGER_TIP from TBL_OZELLIK where OTOMATIK_EKLE = 1 "
                       "order by SIRA, KOD, REF"));
    while (q.next()) {
      const int ref = q.value(0).toInt();
      // Adds just the features the list lacks, and leaves the values of those present alone.
      // Pressing the button a second time adds nothing.
      if (!QOzellikler.Locate(QStringLiteral("OZELLIK_REF"), ref))
        OzellikSatiriEkle(ref, q.value(1).toString(), q.value(2).toString(), q.value(3), q.value(4));
    }
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormKimlikF::ActionOzellikSilExecute()
{
  if (cxPageControl1->currentWidget() != TabSheetOzellikler || QOzellikler.IsEmpty())
    return;
  if (!Prompter().Confirm(QStringLiteral("Bu satırı silmek istediğinize emin misiniz?")))
    return;
  QOzellikler.CheckBrowseMode();
  // Only rows read from the table have something to delete there.
  const int ref = QOzellikler.FieldByName(QStringLiteral("REF")).AsInteger();
  // The key is only noted. The stored row goes in OzellikleriYaz at the next save, and stays if
  // the features are reloaded before that.
  if (QOzellikler.FieldByName(QStringLiteral("DURUM")).AsInteger() != kDurumYeni && ref > 0)
    m_silinecekler << ref;
  QOzellikler.Delete();
}

void TFormKimlikF::DegerGir(const QString& Metin)
{
  if (QOzellikler.IsEmpty())
    return;
  // A set already in edit or insert is written to as it is; Post at the end closes either case.
  if (QOzellikler.State() == TDataSetState::dsBrowse)
    QOzellikler.Edit();
  QOzellikler.FieldByName(QStringLiteral("DEGER_TEMP")).SetValue(Metin.left(50));
  // Skipped while values are being loaded. For a typed value the other two fields follow it: "1"
  // in a Yes/No row gives DEGER 1 and DEGER_ACK "Evet", "12,5" in a number row gives 12.5 with its
  // text kept, and a free text that is no number gives DEGER 0.
  if (QOzellikler.Tag != 1) {
    double d = 0;
    SayiOku(Metin, d);
    // A Yes/No value keeps its text readable; the number is the choice.
    const bool evetHayir = QOzellikler.FieldByName(QStringLiteral("DEGER_TIP")).AsInteger() == kDegerEvetHayir;
    QOzellikler.FieldByName(QStringLiteral("DEGER_ACK")).SetValue(evetHayir ? (d == 1 ? kEvet : kHayir) : Metin.left(50));
    QOzellikler.FieldByName(QStringLiteral("DEGER")).SetValue(d);
  }
  QOzellikler.Post();
}

void TFormKimlikF::ActionAraExecute()
{
  if (!QueryF.Active() || QueryF.State() == TDataSetState::dsBrowse)
    return;
  // The pointer owns the screen although it also has a parent, so it is gone at every return
  // below.
  std::unique_ptr<QWidget> w(TScreenRegistry::Create(kTCKimlikF, this));
  auto* dlg = qobject_cast<QDialog*>(w.get());
  if (!dlg)
    return;
  try {
    // What is still being typed is stored first, so the search starts from the values on the
    // screen and not from older ones in the row.
    QueryFSrc->StoreEdits();
    auto alan = [this](const char* f) { return QueryF.FieldByName(QLatin1String(f)).AsString(); };
    auto yaz = [&w](const TSeamChild<QLineEdit>& kutu, const QString& v) { kutu.Find(w.get())->setText(v); };
    yaz(kTcEditTcKimlik, alan("TCKIMLIK"));
    yaz(kTcEditAdi1, alan("ADI"));
    yaz(kTcEditAdi2, alan("ADI"));
    yaz(kTcEditSoyadi1, alan("SOYADI"));
    yaz(kTcEditSoyadi2, alan("SOYADI"));
    yaz(kTcEditAna, alan("ANA_ADI"));
    yaz(kTcEditBaba, alan("BABA_ADI"));
    if (dlg->exec() != 1)
      return;
    auto oku = [&w](const TSeamChild<QLineEdit>& kutu) { return kutu.Find(w.get())->text(); };
    // The name and surname were put into two boxes each; only the second of each pair is read
    // back. A screen closed with another result than 1 never gets this far, and the fields keep
    // their values.
    QueryF.FieldByName(QStringLiteral("ADI")).SetValue(oku(kTcEditAdi2));
    QueryF.FieldByName(QStringLiteral("SOYADI")).SetValue(oku(kTcEditSoyadi2));
    // Without a successful search the screen confirms no number: the stored one stays.
    if (const QString no = kTcKimlikNoStr.Get(w.get()).trimmed(); !no.isEmpty())
      QueryF.FieldByName(QStringLiteral("TCKIMLIK")).SetValue(no);
    QueryF.FieldByName(QStringLiteral("BABA_ADI")).SetValue(oku(kTcEditBaba));
    QueryF.FieldByName(QStringLiteral("ANA_ADI")).SetValue(oku(kTcEditAna));
    QueryFSrc->Refresh();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormKimlikF::ActionOtomatikVerExecute()
{
  if (!QueryF.Active() || QueryF.State() != TDataSetState::dsInsert || !Dm())
    return;
  try {
    // The key is drawn from the table's sequence: two desks never hand out the same number.
    const int ref = Dm()->GetREF(TableName);
    // The key is padded with zeros to eleven places: 4711 becomes "00000004711". It is only put
    // into the row here and is stored with the rest of the file.
    QueryF.FieldByName(QStringLiteral("TCKIMLIK")).SetValue(QStringLiteral("%1").arg(ref, 11, 10, QLatin1Char('0')));
    QueryFSrc->Refresh();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

void TFormKimlikF::SpeedButtonBirimSecClick()
{
  if (!QueryF.Active() || QueryF.State() == TDataSetState::dsBrowse)
    return;
  QVariant v = QueryF.FieldByName(QStringLiteral("BIRIM_REF")).Value();
  if (TPickerRegistry::Pick(kKurumBirimSec, v) != 1)
    return;
  const QVariantList row = v.toList();
  // The picker may answer with a whole row, whose first column is the key, or with the bare key.
  const QVariant ref = row.isEmpty() ? v : row.at(0);
  try {
    // The order matters: typed values are stored before the list is reloaded, because the reload
    // shows the boxes anew from the row. The key is set after it, when the box has the current
    // units to show it with.
    QueryFSrc->StoreEdits();
    BirimleriYukle();
    QueryF.FieldByName(QStringLiteral("BIRIM_REF")).SetValue(ref);
    QueryFSrc->Refresh();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
}

// Runs inside the caller's transaction and needs the key the patient was stored with, which for a
// new patient is known only after the identity row is written.
void TFormKimlikF::OzellikleriYaz(int KimlikRef)
{
  TDM& dm = *DM;
  // Limited to this patient's rows, so Locate cannot land on a feature of another patient even if
  // a key were to match.
  std::unique_ptr<TKorQuery> q =
      dm.CreateQuery(dm.Ozellikler, QStringLiteral("KART_TIP = 1 and KART_REF = ") + QString::number(KimlikRef), QStringLiteral("SIRA"));
  static const char* const alanlar[] = {"SIRA", "OZELLIK_REF", "DEGER_TIP", "KOD", "ACK", "OTOMATIK_GOSTER", "DEGER", "DEGER_ACK"};
  const int r = QOzellikler.FindField(QStringLiteral("REF"));
  for (int i = 0; i < QOzellikler.RecordCount(); ++i) {
    const int ref = QOzellikler.ValueAt(i, r).toInt();
    // Loaded rows are changed by their key; rows added here are new rows with keys of the table.
    if (ref > 0 && q->Locate(QStringLiteral("REF"), ref)) {
      q->Edit();
    } else {
      q->Append();
      // Also reached by a loaded row whose key is no longer among the patient's stored rows: it is
      // stored again under a new key instead of being lost.
      q->FieldByName(QStringLiteral("REF")).SetValue(dm.GetREF(QStringLiteral("TBL_OZELLIKLER")));
    }
    q->FieldByName(QStringLiteral("KART_TIP")).SetValue(1);
    q->FieldByName(QStringLiteral("KART_REF")).SetValue(KimlikRef);
    for (const char* a : alanlar) {
      const QString n = QLatin1String(a);
      q->FieldByName(n).SetValue(QOzellikler.ValueAt(i, QOzellikler.FindField(n)));
    }
    q->Post();
  }
  // Deletions come after the writes. A key that is no longer there is passed over.
  for (int ref : m_silinecekler)
    if (q->Locate(QStringLiteral("REF"), ref))
      q->Delete();
}

bool TFormKimlikF::ActionKaydetExecute()
{
  if (!QueryF.Active() || QueryF.State() == TDataSetState::dsBrowse || !Dm())
    return TFormQueryF::ActionKaydetExecute();
  BtnKaydet->setFocus();  // a box being edited hands its value to the row
  try {
    // A value still open in the features grid is settled here, before anything is checked or
    // written.
    QOzellikler.CheckBrowseMode();
    QueryFSrc->StoreEdits();
    // A phone box left empty shows only its brackets: it stores nothing.
    static const QRegularExpression rakam(QStringLiteral("[0-9]"));
    for (const char* a : {"CEPTEL", "EVTEL", "ISTEL", "FAX"}) {
      TKorField f = QueryF.FieldByName(QLatin1String(a));
      if (!f.IsNull() && !f.AsString().contains(rakam))
        f.Clear();
    }
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
    return false;
  }
  const QString tc = QueryF.FieldByName(QStringLiteral("TCKIMLIK")).AsString().trimmed();
  if (tc.isEmpty()) {
    Prompter().Error(QStringLiteral("TC Kimlik no boş olamaz. \r(Yabancı hastalar için pasaport numarası giriniz.)"));
    cxDBButtonEdit1->setFocus();
    return false;
  }
  // Only a record of kind 1, "Vatandaş", has its number checked, so a passport number passes under
  // the other kinds. A failed check asks instead of refusing, and the box already has the focus if
  // the answer is no.
  if (QueryF.FieldByName(QStringLiteral("TIP")).AsInteger() == 1 && !TCKimlikGecerli(tc)) {
    cxDBButtonEdit1->setFocus();
    if (!Prompter().Confirm(QStringLiteral("TC Kimlik no geçerli değil. İşleme devam etmek istiyor musunuz?")))
      return false;
  }

  // The row is written through a query of its own: a failure leaves the screen's row as
  // typed and still in edit, whatever part of the save had gone through.
  TDM& dm = *DM;
  // The key stays in this local until the commit has gone through, so after a rollback SonKayitRef
  // still names the record it named before.
  int kayitRef = 0;
  TKorTransaction islem(dm);
  try {
    // The patient first, and the features under the key the patient was stored with.
    kayitRef = SatiriAyriYaz(dm, dm.Kimlik, QueryF, SonKayitRef);
    OzellikleriYaz(kayitRef);
    islem.Commit();
  } catch (const EKorError& e) {
    // Rolled back before the message appears, so the transaction does not stay open while the user
    // reads it.
    islem.Rollback();
    Prompter().Error(QStringLiteral("Kayıt sırasında hata oluştu!\r\r") + HataMetni(e));
    return false;
  }
  SonKayitRef = kayitRef;
  QueryF.Cancel();  // what was typed is stored now
  // Emptied only after the commit: after a failed save the noted deletions are still there for the
  // next try.
  m_silinecekler.clear();
  // The copy now has stored features of its own, so the source file must not be read again.
  KopyaKayitRef = -1;
  if (CloseAfterSave) {
    done(1);
  } else {
    // Staying open, the screen reads the stored file again. This replaces the temporary negative
    // keys of new features with those of the table; without it the next save would append the same
    // features a second time.
    KayitDegistir(SonKayitRef);
    OzellikleriYukle();
    DugmeleriGuncelle();
  }
  return true;
}
