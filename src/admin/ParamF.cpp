/*
 * Edits the program's settings row on pages chosen from a tree. The constructor builds the pages,
 * binds the plain boxes to QueryF's columns and lets KaydiAc open the row for editing, so FormShow
 * has only the page to choose. The password boxes are not bound: SifreleriGoster decrypts into
 * them, ActionKaydetExecute encrypts back, and m_sifreler keeps which of them could be read. The
 * buttons that fill in fields go through AlanlariYaz. A successful save closes the row.
 */
#include "ParamF.h"
#include "KorBekleme.h"

#include "AdminWidgets.h"
#include "AnaMenu.h"
#include "CurrentParam.h"
#include "DM.h"
#include "IniFile.h"
#include "KorCrypt.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorFillers.h"
#include "KorPrompter.h"
#include "SKRSKodlari.h"
#include "SMSGateway.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"
#include "VemSabitleri.h"
#include "KorGirdi.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormParamF)

namespace {

// Each tree item keeps its page's number under this role.
constexpr int kDurumRole = Qt::UserRole + 1;

// One tree entry: Durum is the page's key in Sayfalar, Ad its caption in UTF-8.
struct TSayfaTanimi {
  int Durum;
  const char* Ad;
};
// The order here is the order in the tree, and the first entry is the page shown by default. Each
// number needs a YeniSayfa call with the same number in the constructor; without it, choosing the
// entry would leave the old page standing.
const TSayfaTanimi kSayfalar[] = {{-10, "Ana Bilgi"}, {-20, "Medula"}, {-30, "Sağlık Net"}, {-40, "SMS Ayarları"}, {-50, "Epikriz Başlıkları"}, {-51, "PACS Ayarları"}, {-90, "Diğer"}};
constexpr int kMuhasebe = -60;  // kept with its editors, reached from no tree entry

// The position decides the column: the first path goes to MEDULA_SERVIS1, the fifth to
// MEDULA_SERVIS5. Each path begins with a slash because Sunucu returns the host without one at its
// end.
const char* const kTestYollari[] = {
    "/medulaws/services/HastaKabulIslemleri/wsdl/HastaKabulIslemleri.wsdl",
    "/medulaws/services/HizmetKayitIslemleri/wsdl/HizmetKayitIslemleri.wsdl",
    "/medulaws/services/FaturaKayitIslemleri/wsdl/FaturaKayitIslemleri.wsdl",
    "/medulaws/services/RaporIslemleri/wsdl/RaporIslemleri.wsdl",
    "/medulaws/services/YardimciIslemler/wsdl/YardimciIslemler.wsdl",
};
// Again by position, for MEDULA_SERVIS1 to MEDULA_SERVIS7. Each name is used twice in its address,
// as directory and as file name.
const char* const kGercekServisler[] = {"ProvizyonIslemleri", "SevkBildirimIslemleri", "OdemeBilgisiIslemleri",
                                        "OdemeDurumKontrolIslemleri", "FaturaBilgisiIslemleri", "RaporIslemleri",
                                        "YardimciIslemler"};

// Counts from 1, while the two tables above count from 0; callers subtract one when they index
// them.
QString Servis(int i) { return QStringLiteral("MEDULA_SERVIS%1").arg(i); }

// The settings of the installation file the two address buttons need; the names of those
// missing are collected so that one message lists them all.
class TKurulum {
public:
  TKurulum() : m_ini(FindFileIgnoringCase(CurrentParam.ProgDir, InstallFileName())) {}
  QString Oku(const char* anahtar)
  {
    const QString key = QString::fromLatin1(anahtar);
    // Without an installation file each setting reads as empty, so whatever is asked for is
    // reported as missing.
    const QString v = m_ini.FileName().isEmpty() ? QString() : m_ini.ReadString(QStringLiteral("Kurulum"), key).trimmed();
    // A setting that is present but blank counts as missing too.
    if (v.isEmpty())
      m_eksik << key;
    return v;
  }
  // A host as "name" or "name:port" (reached over TLS), or a base address with its scheme.
  QString Sunucu(const char* anahtar)
  {
    QString v = Oku(anahtar);
    while (v.endsWith(QLatin1Char('/')))
      v.chop(1);
    // A missing setting stays empty instead of turning into a bare scheme.
    if (!v.isEmpty() && !v.contains(QStringLiteral("://")))
      v.prepend(QStringLiteral("https://"));
    return v;
  }
  // True when everything asked for was there; otherwise the user is told what is missing.
  bool Tamam() const
  {
    // To be asked after the last Oku or Sunucu and before any field is written: the warning says
    // that nothing was changed, so the caller has to return on false.
    if (m_eksik.isEmpty())
      return true;
    Prompter().Warning(QStringLiteral("Kurulum ayarlarında (%1, [Kurulum] bölümü) şu ayarlar eksik: %2\n\nServis "
                                      "adresleri değiştirilmedi.")
                           .arg(InstallFileName(), m_eksik.join(QStringLiteral(", "))));
    return false;
  }

private:
  TIniFile m_ini;
  QStringList m_eksik;
};

// Adds an empty page and returns its form for the caller to fill. The number is the key in
// Sayfalar and, without its sign, part of the object name: -10 gives TabSheet10. The stacked
// widget owns the page.
QFormLayout* YeniSayfa(TFormParamF* f, int durum)
{
  auto* page = new QWidget(f->PageControl1);
  page->setObjectName(QStringLiteral("TabSheet%1").arg(-durum));
  auto* form = new QFormLayout(page);
  form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  f->PageControl1->addWidget(page);
  f->Sayfalar.insert(durum, page);
  return form;
}

QLabel* Not(QWidget* parent, const QString& text)
{
  auto* l = new QLabel(text, parent);
  // Wrapping keeps a long note from widening the page.
  l->setWordWrap(true);
  return l;
}

}  // namespace

// The columns that hold cipher text. The constructor makes a box for each of them with its sifre
// helper, so a new password column belongs in both places. The list is built once and the
// reference stays valid.
const QStringList& TFormParamF::SifreAlanlari()
{
  static const QStringList l{QStringLiteral("MEDULA_PASSWORD"), QStringLiteral("SNET_SIFRE"), QStringLiteral("SNET2_SIFRE"),
                             QStringLiteral("SMS_GIRIS_SIFRE")};
  return l;
}

TFormParamF::TFormParamF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormParamF"));
  setWindowTitle(QStringLiteral("Program Ayarları"));
  if (Dm())
    QueryEsitle(static_cast<TDM*>(Dm())->Param);
  // The centre's settings: the menu right of this screen, whoever opens it.
  KaydetmeHakki = QStringLiteral("TFormParamF");
  ActionSMSTest = NewAction(this, "ActionSMSTest", QStringLiteral("Bağlantı Test"), QStringLiteral("Bağlantı ayarlarını test et"));
  ActionVemSabitleriOlustur =
      NewAction(this, "ActionVemSabitleriOlustur", QStringLiteral("Oluştur"), QStringLiteral("VEM sabitlerini oluştur"));
  connect(ActionSMSTest, &QAction::triggered, this, [this] { ActionSMSTestExecute(); });
  connect(ActionVemSabitleriOlustur, &QAction::triggered, this, [this] { ActionVemSabitleriOlusturExecute(); });

  auto* outer = new QHBoxLayout(GroupBox1);
  TreeView1 = new QTreeWidget(GroupBox1);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  TreeView1->setRootIsDecorated(false);
  TreeView1->setFixedWidth(170);
  for (const TSayfaTanimi& s : kSayfalar) {
    auto* item = new QTreeWidgetItem(TreeView1, {QString::fromUtf8(s.Ad)});
    item->setSizeHint(0, KorSatirBoyu(TreeView1));
    item->setData(0, kDurumRole, s.Durum);
  }
  outer->addWidget(TreeView1);
  GroupBoxSayfa = new QGroupBox(GroupBox1);
  GroupBoxSayfa->setObjectName(QStringLiteral("cxGroupBox1"));
  auto* frame = new QVBoxLayout(GroupBoxSayfa);
  PageControl1 = new QStackedWidget(GroupBoxSayfa);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  frame->addWidget(PageControl1);
  outer->addWidget(GroupBoxSayfa, 1);
  connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // The current item is null when the tree loses its last one.
    if (item)
      SayfaGoster(item->data(0, kDurumRole).toInt());
  });

  // Makes a masked box outside QueryFSrc, so that the cipher text is neither shown nor overwritten
  // by the binding. It is entered as not yet read; SifreleriGoster changes that when the stored
  // text can be decrypted.
  auto sifre = [this](QFormLayout* form, const QString& caption, const QString& field) {
    auto* e = new QLineEdit(GroupBox1);
    e->setObjectName(QStringLiteral("DBEdit") + field);
    e->setEchoMode(QLineEdit::Password);
    form->addRow(caption, e);
    m_sifreler.insert(field, {e, false});
  };

  // Ana Bilgi
  QFormLayout* form = YeniSayfa(this, -10);
  DBEditUnvan = TanimEdit(this, form, QStringLiteral("Firma Adı"), QStringLiteral("UNVAN"));
  DBEditUnvan->setMinimumWidth(360);
  TanimEditCift(this, form, QStringLiteral("VD / VN"), QStringLiteral("VERGIDAIRE"), QStringLiteral("VERGINO"));
  auto* adres = new QPlainTextEdit(GroupBox1);
  adres->setObjectName(QStringLiteral("DBMemoADRES"));
  adres->setTabChangesFocus(true);
  adres->setFixedHeight(80);
  form->addRow(QStringLiteral("Adres"), adres);
  QueryFSrc->Bind(adres, QStringLiteral("ADRES"));
  TanimEditCift(this, form, QStringLiteral("İlçe / Şehir"), QStringLiteral("ILCE"), QStringLiteral("SEHIR"));

  // Medula
  form = YeniSayfa(this, -20);
  TanimEdit(this, form, QStringLiteral("Tesis Kodunuz"), QStringLiteral("MEDULA_TESIS_KODU"));
  TanimEdit(this, form, QStringLiteral("Giriş Kodunuz"), QStringLiteral("MEDULA_USERNAME"));
  sifre(form, QStringLiteral("Şifre"), QStringLiteral("MEDULA_PASSWORD"));
  const char* const servisler[] = {"Hasta Kabul", "Hizmet Kayıt", "Fatura Kayıt", "Rapor Bilgisi Kayıt",
                                   "Yardımcı Servisler", "Rapor Bilgisi Kayıt", "Yardımcı Servisler"};
  // The captions count from 0 and the columns from 1, so "Hasta Kabul" stands at MEDULA_SERVIS1.
  // Columns 8 to 10 get no box here, though both address buttons write them.
  for (int i = 0; i < 7; ++i)
    TanimEdit(this, form, QString::fromUtf8(servisler[i]), Servis(i + 1))->setMinimumWidth(340);
  auto* buttons = new QHBoxLayout;
  cxButtonTestServisleri = new QPushButton(QStringLiteral("Test Servisleri"), GroupBox1);
  cxButtonTestServisleri->setObjectName(QStringLiteral("cxButtonTestServisleri"));
  cxButtonTestServisleri->setToolTip(QStringLiteral("Test amacı ile kullanılacak servis adreslerini getir"));
  cxButtonGercekServisler = new QPushButton(QStringLiteral("Gerçek Servisler"), GroupBox1);
  cxButtonGercekServisler->setObjectName(QStringLiteral("cxButtonGercekServisler"));
  cxButtonGercekServisler->setToolTip(QStringLiteral("Gerçek kayıt için kullanılacak servis adreslerini getir"));
  for (QPushButton* b : {cxButtonTestServisleri, cxButtonGercekServisler}) {
    // Otherwise Enter pressed in a box of the dialog could click one of these buttons and replace
    // the addresses.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  form->addRow(QString(), buttons);
  connect(cxButtonTestServisleri, &QPushButton::clicked, this, [this] { cxButtonTestServisleriClick(); });
  connect(cxButtonGercekServisler, &QPushButton::clicked, this, [this] { cxButtonGercekServislerClick(); });

  // Sağlık Net
  form = YeniSayfa(this, -30);
  {
    auto* tur = new QLineEdit(GroupBox1);
    tur->setObjectName(QStringLiteral("DBEditSNET_KURUM_TURU"));
    tur->setMaximumWidth(40);
    QueryFSrc->Bind(tur, QStringLiteral("SNET_KURUM_TURU"));
    auto* row = new QHBoxLayout;
    row->addWidget(tur);
    row->addWidget(Not(GroupBox1, QStringLiteral("Semt poliklinikleri S diğer kurumlar A olmalıdır.")), 1);
    form->addRow(QStringLiteral("Kurum Türü"), row);
  }
  TanimEdit(this, form, QStringLiteral("Kurum Kodunuz"), QStringLiteral("SNET_KURUM_KODU"));
  TanimEdit(this, form, QStringLiteral("Bağlı.Old.Kurum"), QStringLiteral("SNET_BO_KURUM_KODU"))
      ->setToolTip(QStringLiteral("Bağlı olduğunuz kurum kodu"));
  TanimEdit(this, form, QStringLiteral("Kullanıcı Adınız"), QStringLiteral("SNET_KULLANICI"));
  sifre(form, QStringLiteral("Girişimsel İşl.Şif."), QStringLiteral("SNET_SIFRE"));
  sifre(form, QStringLiteral("Sağlık Net 2 Şif."), QStringLiteral("SNET2_SIFRE"));
  ComboOtomatikSiraNo = TanimCombo(this, form, QStringLiteral("Klinik Sıra No"), QStringLiteral("OTOMATIK_SIRA_NO"));
  ComboOtomatikSiraNo->addItem(QStringLiteral("Elle vereceğiz"), 0);
  ComboOtomatikSiraNo->addItem(QStringLiteral("Otomatik verilsin"), 1);
  cxComboyaSecilmemisEkle(ComboOtomatikSiraNo);
  LabelSkrsLink = SNetKodLinki(GroupBox1, QStringLiteral("Kurum kodlarına buradan bakabilirsiniz. (17)"));
  LabelSkrsLink->setObjectName(QStringLiteral("Label41"));
  form->addRow(QString(), LabelSkrsLink);

  // SMS Ayarları
  form = YeniSayfa(this, -40);
  ComboSMSOperator = TanimCombo(this, form, QStringLiteral("SMS Operatörü"), QStringLiteral("SMS_OPERATOR"));
  ComboSMSOperator->addItem(SMSGatewayAdlari().value(4), 4);
  TanimEdit(this, form, QStringLiteral("Orijinatör"), QStringLiteral("SMS_ORIGINATOR"));
  form->addRow(QString(), Not(GroupBox1, QStringLiteral("Araya ; işareti koyarak birden fazla originator "
                                                        "tanımlayabilirsiniz. Her bir originator en fazla 11 harf "
                                                        "uzunluğunda olabilir.")));
  TanimEdit(this, form, QStringLiteral("SMS Giriş Kodu"), QStringLiteral("SMS_GIRIS_KODU"));
  sifre(form, QStringLiteral("SMS Şifre"), QStringLiteral("SMS_GIRIS_SIFRE"));
  TanimEdit(this, form, QStringLiteral("SMS İmzası"), QStringLiteral("SMS_IMZA"));
  ComboSMSImzaYeri = TanimCombo(this, form, QStringLiteral("SMS İmza Yeri"), QStringLiteral("SMS_IMZA_YERI"));
  ComboSMSImzaYeri->addItem(QStringLiteral("İmza olmasın"), 0);
  ComboSMSImzaYeri->addItem(QStringLiteral("Başa ekle"), 1);
  ComboSMSImzaYeri->addItem(QStringLiteral("Sona ekle"), 2);
  {
    auto* row = new QHBoxLayout;
    row->addWidget(ActionButton(ActionSMSTest, GroupBox1));
    row->addStretch(1);
    form->addRow(QString(), row);
  }

  // Epikriz Başlıkları
  form = YeniSayfa(this, -50);
  // Caption and column share the number, from EPIKRIZ_BASLIK1 to EPIKRIZ_BASLIK10.
  for (int i = 1; i <= 10; ++i)
    TanimEdit(this, form, QStringLiteral("Epikriz Başlığı %1").arg(i), QStringLiteral("EPIKRIZ_BASLIK%1").arg(i));

  // PACS Ayarları
  form = YeniSayfa(this, -51);
  EditDicomViewer = new QLineEdit(GroupBox1);
  EditDicomViewer->setObjectName(QStringLiteral("cxDBTextEdit22"));
  EditDicomViewer->setMinimumWidth(320);
  QueryFSrc->Bind(EditDicomViewer, QStringLiteral("DICOM_VIEWER_PATH"));
  QToolButton* gozat = UcNoktaSatiri(form, QStringLiteral("DICOM Göstericisi"), EditDicomViewer, QStringLiteral("Gözat"));
  gozat->setObjectName(QStringLiteral("BtnDicomViewer"));
  connect(gozat, &QToolButton::clicked, this, [this] { cxDBTextEdit22PropertiesButtonClick(); });
  TanimEdit(this, form, QStringLiteral("PACS Server IP"), QStringLiteral("PACS_SERVER_IP"));
  TanimEdit(this, form, QStringLiteral("PACS Server Port"), QStringLiteral("PACS_SERVER_PORT"))->setMaximumWidth(80);

  // Diğer
  form = YeniSayfa(this, -90);
  TanimEdit(this, form, QStringLiteral("Rand.Periyodu(dk)"), QStringLiteral("RANDEVU_PERIYOD"))->setMaximumWidth(80);
  auto saat = [this, form](const QString& caption, const QString& field) {
    auto* e = KorSaatKutusuYeni(GroupBox1, QStringLiteral("cxDBTimeEdit") + field, QStringLiteral("HH:mm"));
    form->addRow(caption, e);
    QueryFSrc->Bind(e, field);
    return e;
  };
  EditRandevuBaslangic = saat(QStringLiteral("Rand.Başlangıç"), QStringLiteral("RANDEVU_BASLANGIC"));
  EditRandevuBitis = saat(QStringLiteral("Rand.Bitiş"), QStringLiteral("RANDEVU_BITIS"));
  {
    auto* row = new QHBoxLayout;
    row->addWidget(ActionButton(ActionVemSabitleriOlustur, GroupBox1));
    row->addStretch(1);
    form->addRow(QStringLiteral("VEM Sabitleri"), row);
  }

  // Muhasebe
  form = YeniSayfa(this, kMuhasebe);
  TanimEditCift(this, form, QStringLiteral("Sayman /Ünvan"), QStringLiteral("SAYMAN"), QStringLiteral("SAYMAN_UNV"));
  TanimEditCift(this, form, QStringLiteral("Tahakkuk/Ünvan"), QStringLiteral("TAHK_MEM"), QStringLiteral("TAHK_MEM_UNV"));
  TanimEditCift(this, form, QStringLiteral("Mal Md. /Ünvan"), QStringLiteral("MAL_MUDURU"), QStringLiteral("MAL_MUDUR_UNV"));
  TanimEditCift(this, form, QStringLiteral("İTA Amiri/Ünvan"), QStringLiteral("ITA_AMIRI"), QStringLiteral("ITA_AMIRI_UNV"));
  TanimEditCift(this, form, QStringLiteral("Banka Adı/H.No"), QStringLiteral("BANKAADI"), QStringLiteral("HESAPNO"));
  TanimEditCift(this, form, QStringLiteral("Ekonomik/Ayrıntı"), QStringLiteral("EKONOMIK"), QStringLiteral("AYRINTI"));
  TanimEditCift(this, form, QStringLiteral("Dmg.Oran/Matrah"), QStringLiteral("DAMGA_ORAN"), QStringLiteral("DAMGA1_MAT"));
  TanimEditCift(this, form, QStringLiteral("Matrah 2/Matrah 3"), QStringLiteral("DAMGA2_MAT"), QStringLiteral("DAMGA3_MAT"));
  TanimEditCift(this, form, QStringLiteral("Ek 1 / Ek 2"), QStringLiteral("EK1"), QStringLiteral("EK2"));
  TanimEdit(this, form, QStringLiteral("Ek 3"), QStringLiteral("EK3"));

  // Comes last, because reading the row fills the password boxes made above.
  if (Dm())
    KaydiAc();
}

// Alan is one of the columns in SifreAlanlari, for which the constructor has made a box.
QLineEdit* TFormParamF::SifreKutusu(const QString& Alan) const { return m_sifreler.value(Alan).Kutu; }

// The gate for the code here that writes into the row. Insert counts as well: KaydiAc leaves the
// row in that state when the table is empty and the user may not store.
bool TFormParamF::Duzenleniyor() const
{
  return QueryF.Active() && (QueryF.State() == TDataSetState::dsEdit || QueryF.State() == TDataSetState::dsInsert);
}

bool TFormParamF::KaydiAc()
{
  try {
    // Closing first allows the call to be repeated on a query that is already open.
    QueryF.Close();
    QueryF.SetTableName(TableName);
    // The first row is the one the program loads its settings from.
    QueryF.SQL = QStringLiteral("select * from TBL_PARAM order by REF");
    QueryF.Open();
    const bool bos = QueryF.IsEmpty();
    if (bos) {
      // Every column empty: the key is the table's own. Stored only by whom may store here;
      // anyone else sees the empty row, and its save is refused.
      QueryF.Append();
      // The right is asked only when one is named and there is a data module. Without it the
      // method returns with the new row not stored, ahead of SifreleriGoster, so the password
      // boxes are left untouched.
      if (!KaydetmeHakki.isEmpty() && Dm() && !TFormAnaMenu::EkranHakki(Dm()->AppConnection, KaydetmeHakki)) {
        UpdateActions();
        return true;
      }
      // Stored at once, so that from here on a new row and an old one take the same path.
      QueryF.Post();
    }
    QueryF.First();
    SifreleriGoster();
    QueryF.Edit();
    UpdateActions();
    return true;
  } catch (const EKorError& e) {
    // The failure may come after Append or Edit; Cancel drops the unfinished change before the
    // message is shown.
    if (QueryF.Active())
      QueryF.Cancel();
    Prompter().Error(QStringLiteral("Kayıt düzeltilemiyor!\n\n") + KorUserMessage(e));
    return false;
  }
}

void TFormParamF::SifreleriGoster()
{
  for (auto it = m_sifreler.begin(); it != m_sifreler.end(); ++it) {
    TSifre& s = it.value();
    // Box and mark are reset before decrypting, so a failure leaves an empty box marked unread and
    // not the text of an earlier reading.
    s.Kutu->clear();
    s.Okundu = false;
    try {
      s.Kutu->setText(DecryptStringHex(QueryF.FieldByName(it.key()).AsString(), SettingsPassphrase()));
      // Reached only when decrypting did not throw. An empty stored password also goes this way if
      // it decrypts without an error.
      s.Okundu = true;
    } catch (const EKorError&) {
      // An unreadable cipher text stays as it is unless a new password is typed.
      s.Kutu->setPlaceholderText(QStringLiteral("(kayıtlı şifre okunamadı)"));
    }
    // From here on a modified box means that the user typed in it, which is what the save goes by
    // for a password that could not be read.
    s.Kutu->setModified(false);
  }
}

bool TFormParamF::ActionKaydetExecute()
{
  if (Duzenleniyor()) {
    try {
      for (auto it = m_sifreler.cbegin(); it != m_sifreler.cend(); ++it) {
        // Only a box that is both unread and untouched is passed over: it is empty because
        // decrypting failed, and writing it would wipe the stored password. Typing in it makes the
        // new text count.
        if (!it->Okundu && !it->Kutu->isModified())
          continue;
        TKorField f = QueryF.FieldByName(it.key());
        // No password is an empty column, as a new centre's row has it: never the cipher text
        // of an empty text, which reads as a password set.
        if (it->Kutu->text().isEmpty()) {
          // A column that is already empty is left alone, whether it holds null or an empty text.
          if (!f.AsString().isEmpty())
            f.Clear();
        } else {
          f.SetValue(EncryptStringHex(it->Kutu->text(), SettingsPassphrase()));
        }
      }
    } catch (const EKorError& e) {
      // Stops before the base class saves, so nothing reaches the table. Passwords handled earlier
      // in the loop stay set in the row being edited.
      Prompter().Error(KorUserMessage(e));
      return false;
    }
  }
  const bool saved = TFormQueryF::ActionKaydetExecute();
  // With the row closed Duzenleniyor is false, and the address and browse buttons no longer write.
  if (saved)
    QueryF.Close();
  return saved;
}

// Sets several columns in one go: first the typed text is stored in the row, then the new values,
// then the boxes are refreshed. Refresh shows what the row holds, so without StoreEdits text typed
// in another box would be lost. Returns false and writes nothing when the row is not being edited.
// An error of a field goes to the caller, with the columns before it already set.
bool TFormParamF::AlanlariYaz(const QList<std::pair<QString, QVariant>>& Degerler)
{
  if (!Duzenleniyor())
    return false;
  QueryFSrc->StoreEdits();  // what was typed elsewhere stays
  for (const auto& [alan, deger] : Degerler)
    QueryF.FieldByName(alan).SetValue(deger);
  QueryFSrc->Refresh();
  return true;
}

void TFormParamF::cxButtonTestServisleriClick()
{
  if (!Duzenleniyor())
    return;
  // Whatever the settings can get wrong, a missing entry, a code that is no number or an
  // unreadable password, is found before the first field is written. A refusal therefore leaves
  // the row and the boxes as they were.
  TKurulum k;
  const QString sunucu = k.Sunucu("MedulaTestSunucusu");
  const QString tesis = k.Oku("MedulaTestTesisKodu");
  const QString kullanici = k.Oku("MedulaTestKullanici");
  const QString sifreli = k.Oku("MedulaTestSifresi");
  if (!k.Tamam())
    return;
  // toInt gives 0 for bad text too; the flag tells that apart from a real 0.
  bool sayi = false;
  const int tesisKodu = tesis.toInt(&sayi);
  if (!sayi) {
    Prompter().Warning(QStringLiteral("Kurulum ayarlarındaki MedulaTestTesisKodu bir sayı değil.\n\nServis adresleri "
                                      "değiştirilmedi."));
    return;
  }
  QString sifre;
  try {
    sifre = DecryptStringHex(sifreli, SettingsPassphrase());
  } catch (const EKorError& e) {
    Prompter().Warning(QStringLiteral("Kurulum ayarlarındaki MedulaTestSifresi okunamadı: %1\n\nServis adresleri "
                                      "değiştirilmedi.")
                           .arg(KorUserMessage(e)));
    return;
  }
  QList<std::pair<QString, QVariant>> d{{QStringLiteral("MEDULA_TESIS_KODU"), tesisKodu},
                                        {QStringLiteral("MEDULA_USERNAME"), kullanici}};
  // All ten address columns are written. For i = 1 the path is kTestYollari[0]; 6 to 10 become
  // null, so that no address of the real services is left beside the test ones.
  for (int i = 1; i <= 10; ++i)
    d.append({Servis(i), i <= 5 ? sunucu + QLatin1String(kTestYollari[i - 1]) : QVariant()});
  try {
    AlanlariYaz(d);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    return;
  }
  // Done only after the fields were written, so an error there leaves the password as it was.
  // setText does not mark the box as modified; Okundu is what makes the save encrypt this text and
  // store it, even if the old password was unreadable.
  TSifre& s = m_sifreler[QStringLiteral("MEDULA_PASSWORD")];
  s.Kutu->setText(sifre);
  s.Okundu = true;
}

// Fills in the addresses of the real services only. Facility code, user name and password stay as
// they stand, also when the test button has set them before.
void TFormParamF::cxButtonGercekServislerClick()
{
  if (!Duzenleniyor())
    return;
  TKurulum k;
  const QString sunucu = k.Sunucu("MedulaGercekSunucusu");
  if (!k.Tamam())
    return;
  QList<std::pair<QString, QVariant>> d;
  // For i = 6 the name is kGercekServisler[5], RaporIslemleri, and the address ends in
  // /saglikws/services/RaporIslemleri/wsdl/RaporIslemleri.wsdl. Columns 8 to 10 have no name and
  // become null.
  for (int i = 1; i <= 10; ++i) {
    const QString ad = i <= 7 ? QString::fromLatin1(kGercekServisler[i - 1]) : QString();
    d.append({Servis(i), i <= 7 ? QVariant(sunucu + QStringLiteral("/saglikws/services/") + ad + QStringLiteral("/wsdl/") +
                                           ad + QStringLiteral(".wsdl"))
                                : QVariant()});
  }
  try {
    AlanlariYaz(d);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

void TFormParamF::ActionSMSTestExecute()
{
  try {
    // The gateway kind saved and loaded; the account as it stands on the screen.
    std::unique_ptr<TSMSGateway> gateway = SMSGatewayOlustur(CurrentParam.SMS_Operator, CurrentParam.SMS_Logging);
    // Lasts to the end of the try block and is gone before an error is shown, since leaving the
    // block by an exception destroys it too.
    const TKorBeklemeImleci imlec;
    // Finds a box by its object name, "DBEdit" and the column; a name that is not found gives an
    // empty text, not a crash.
    const auto metin = [this](const char* ad) {
      auto* e = findChild<QLineEdit*>(QString::fromLatin1(ad));
      return e ? e->text() : QString();
    };
    gateway->Login(metin("DBEditSMS_GIRIS_KODU"), SifreKutusu(QStringLiteral("SMS_GIRIS_SIFRE"))->text(),
                   metin("DBEditSMS_ORIGINATOR"));
    Prompter().Info(QStringLiteral("Bağlantı başarılı. Kalan SMS krediniz:") + QString::number(gateway->Credits));
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

void TFormParamF::cxDBTextEdit22PropertiesButtonClick()
{
  if (!Duzenleniyor())
    return;
  const QString dosya =
      Prompter().OpenFileName(QStringLiteral("DICOM Göstericisi"), QStringLiteral("Tüm dosyalar (*)"), EditDicomViewer->text());
  // An empty name means that no file was chosen, and the old path stays.
  if (dosya.isEmpty())
    return;
  try {
    // Goes through AlanlariYaz, so text typed in other boxes survives the refresh.
    AlanlariYaz({{QStringLiteral("DICOM_VIEWER_PATH"), dosya}});
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
  }
}

void TFormParamF::ActionVemSabitleriOlusturExecute()
{
  // Events are handled during the run, so the action can be triggered again while it works; that
  // is asked before anything is started. A missing data module or save right also ends it here.
  if (YenidenBasildi() || !Dm() || !KaydetmeIzni())
    return;
  // Stopped between two kinds, or while a code list is read: the kinds written stay written.
  bool durdur = false;
  // The callback keeps a reference to durdur, so the flag is declared first and outlives this
  // object.
  TTopluIslem toplu(
      this, [&durdur] { durdur = true; }, ActionVemSabitleriOlustur);
  // The stopping point handed to the long work. It lets waiting events run first, among them the
  // press that sets durdur, and then looks at the flag; the other way round a stop would be
  // noticed one call late. The exception leaves the nested calls from whatever depth they have
  // reached.
  const auto bak = [this, &durdur] {
    OlaylariIsle();
    if (durdur)
      throw EKorDurduruldu();
  };
  ShowProgressMessage(QStringLiteral("VEM sabitleri güncelleniyor."));
  try {
    // Two callbacks drive the run. The first fetches a code list and passes bak on, so that a long
    // read can be stopped as well; the second is called with the count done and the total.
    VemSabitleriOlustur(
        *static_cast<TDM*>(Dm()), [&bak](const QString& s) { return SKRSKodlariGetir(s, {}, bak); },
        [&toplu, &bak](int yapilan, int toplam) {
          // The count is reported before bak may throw, so the progress is up to date when the run
          // is stopped.
          toplu.Ilerleme(yapilan, toplam);
          bak();
        });
  } catch (const EKorDurduruldu&) {
    HideProgressMessage();  // the guard tells how far it got
    return;
  } catch (const EKorError& e) {
    // The progress message is taken down on each way out, here before the error box opens.
    HideProgressMessage();
    Prompter().Error(KorUserMessage(e));
    return;
  }
  HideProgressMessage();
}

void TFormParamF::SayfaGoster(int DurumIndeksi)
{
  QWidget* page = Sayfalar.value(DurumIndeksi);
  // A number without a page changes nothing, neither the page nor the title.
  if (!page)
    return;
  PageControl1->setCurrentWidget(page);
  // Stays empty for a page that is not in kSayfalar, such as kMuhasebe, which would be shown
  // without a name.
  QString ad;
  for (const TSayfaTanimi& s : kSayfalar)
    if (s.Durum == DurumIndeksi)
      ad = QString::fromUtf8(s.Ad);
  GroupBoxSayfa->setTitle(QLatin1Char(' ') + ad + QLatin1Char(' '));
}

void TFormParamF::FormShow()
{
  TFormQueryF::FormShow();
  QTreeWidgetItem* ilk = TreeView1->topLevelItem(0);
  if (!Sayfa.isEmpty()) {
    // Sayfa is compared with the whole caption, upper and lower case alike, so "medula" opens
    // "Medula". Without a match the first page is kept.
    const QList<QTreeWidgetItem*> found = TreeView1->findItems(Sayfa, Qt::MatchFixedString);
    if (!found.isEmpty())
      ilk = found.first();
  }
  TreeView1->setCurrentItem(ilk);
  // Called directly as well, because setCurrentItem sends no signal when the item is already the
  // current one.
  SayfaGoster(ilk->data(0, kDurumRole).toInt());
  // DBEditUnvan lies on the first page, so it gets the focus only when that page is showing.
  if (ilk == TreeView1->topLevelItem(0))
    DBEditUnvan->setFocus();
}
