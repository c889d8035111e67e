/*
 * Builds the main window's menu, tree and ribbon from one table of actions, opens the screens
 * behind them and answers who may open which. The constructor turns the table into actions first,
 * since the tree and the ribbon are made from the finished menu. The first show then loads the
 * parameters and narrows the actions to the logged-in user's stored list. Action names tie it
 * together: they are what the rights list stores, what the by-name wiring looks up and what the
 * rights check compares. Screens open through a common guard that reports errors, and both ways of
 * closing go through one exit check.
 */
#include "AnaMenu.h"

#include "SabitListeleri.h"

#include "CurrentParam.h"
#include "DBScript.h"
#include "DM.h"
#include "KorBars.h"
#include "KorDataM.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "ScreenRegistry.h"
#include "ScreenSeam.h"
#include "QueryF.h"
#include "StartUp.h"
#include "TibrovaApplication.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Used both as the tip of a disabled action and as the error text when a screen cannot be created.
const QString kNotReady = QStringLiteral("Bu ekran henüz hazır değil");

// BuildActions decides by this what a trigger does. Page and Modal open the screen in their two
// ways, and Invoice opens the invoice list with Arg as its kind. Disabled and Nothing both end up
// greyed out, and ScreenActions gives neither of them a right. Special is left unconnected in the
// table loop and wired by name further down. Heading gets no handler and no icon.
enum class EKind {
  Page,
  Modal,
  Invoice,
  Nothing,
  Disabled,
  Special,
  Heading
};

// One action of the main window: its name (the users' rights store it), caption, the
// menu it sits in ("" when it is not on the menu; "A|B" for the sub-menu B of A), what
// it does and the screen it opens.
struct TActionDef {
  // Name and Screen are read as Latin-1, Caption and Menu as UTF-8, so Turkish letters belong only
  // in the last two.
  const char* Name;
  const char* Caption;
  const char* Menu;
  EKind Kind;
  // Left empty, the action is not checked against the screen registry.
  const char* Screen = "";
  // For Invoice rows the invoice kind. For Page rows 1 means the opened screen is given the main
  // window, and 0 means it is not.
  int Arg = 0;
};

// The order of the rows is the order of the items in each menu, and a sub-menu appears where its
// first row stands. A name is more than a label: the users' stored rights hold it, and
// BuildActions and FormShowSetup look several of these up by name, so renaming a row takes the
// right away from those who had it and breaks such a lookup. Several rows may open the same
// screen, as the long and short forms do; holding the right to one of them is enough for
// UserMayOpen.
const TActionDef kActions[] = {
    {"ActionRandevular", "&Randevu Girişi", "İşlemler", EKind::Page, "TFormRandevuG"},
    {"ActionRandevularKisa", "&Randevular", "", EKind::Page, "TFormRandevuG"},
    {"ActionHastaKimlikBilgileri", "&Hastalar", "İşlemler", EKind::Page, "TFormKimlikG", 1},
    {"ActionYeniProtokol", "&Yeni Protokol Ekranı", "İşlemler", EKind::Page, "TFormBankoF"},
    {"ActionHastaKabulKisa", "&Protokoller", "", EKind::Page, "TFormBankoF"},
    {"ActionHastaKabul", "&Protokol İşlemleri", "İşlemler", EKind::Page, "TFormHstKabulG"},
    {"ActionTopluHastaKapatma", "&Toplu Hasta Kapatma", "İşlemler", EKind::Page, "TFormHastaKapatTF"},
    {"ActionVezneIslemleri", "&Vezne İşlemleri (Hasta)", "İşlemler", EKind::Page, "TFormVezneF"},
    {"ActionVezneIslemleriKisa", "&Vezne", "", EKind::Page, "TFormVezneF"},
    {"ActionVeznePersonel", "Vezne İşlemleri (Per&sonel)", "İşlemler", EKind::Modal, "TFormPersonelHesapF"},
    {"ActionPoliklinik", "P&oliklinik İşl.", "İşlemler", EKind::Page, "TFormPoliklinikG"},
    {"ActionSeansBilgileri", "Seans &Bilgileri", "İşlemler", EKind::Page, "TFormSeansG"},
    {"ActionLaboratuvarSonuc", "&Laboratuvar", "Laboratuvar", EKind::Special, "TFormLaboratuvarG"},
    {"ActionLaboratuvarRapor", "Laboratuvar &Gelir Raporu", "Laboratuvar", EKind::Page, "TFormLaboratuvarGelirG"},
    {"ActionRadyoloji_Islemleri", "Radyoloji Raporu &Düzenleme", "Radyoloji", EKind::Page, "TFormRadyolojiG"},
    {"ActionRadyoloji_Islemleri_K", "R&adyoloji", "", EKind::Page, "TFormRadyolojiG"},
    {"ActionSablonSakla", "Radyoloji Rapor &Şablonları", "Radyoloji", EKind::Page, "TFormRadyolojiSablonG"},
    {"ActionRadyolojiRapor", "Radyoloji &Tetkik Raporu", "Radyoloji", EKind::Page, "TFormRadyolojiArasG"},
    {"ActionFaturaTuruBireysel", "Hizmet Faturası (&Bireysel)", "Fatura İşlemleri", EKind::Invoice, "TFormKurumFaturaG", 6},
    {"ActionFaturaTuruKurumsal", "Hizmet Faturası (&Kurumsal)", "Fatura İşlemleri", EKind::Invoice, "TFormKurumFaturaG", 7},
    {"ActionFaturaTuruKurumsalKisa", "&Kurumsal Fat.", "", EKind::Invoice, "TFormKurumFaturaG", 7},
    {"ActionFaturaTuruKurum", "Hizmet Faturası (&Anlaşmalı Kurum)", "Fatura İşlemleri", EKind::Invoice, "TFormKurumFaturaG", 5},
    {"ActionFaturaG", "&Faturalar (Test)", "Fatura İşlemleri", EKind::Page, "TFormFaturaG"},
    {"ActionFaturaMalAlim", "&Mal Alım Faturası", "Fatura İşlemleri", EKind::Invoice, "TFormKurumFaturaG", 0},
    {"ActionFaturaTuruMalSatis", "Mal &Satış Faturası", "Fatura İşlemleri", EKind::Invoice, "TFormKurumFaturaG", 1},
    {"ActionFaturaTuruMalGiris", "&Giriş Fişi", "Fatura İşlemleri", EKind::Invoice, "TFormKurumFaturaG", 2},
    {"ActionFaturaTuruMalCikis", "&Çıkış Fişi", "Fatura İşlemleri", EKind::Invoice, "TFormKurumFaturaG", 3},
    {"ActionFaturaTuruSarfCikis", "Mal&zeme Sarf Fişi", "Fatura İşlemleri", EKind::Invoice, "TFormKurumFaturaG", 8},
    {"ActionFaturaTuruAmbarSevk", "Ambar Se&vk Fişi", "Fatura İşlemleri", EKind::Disabled},
    {"ActionFaturaRapor1", "Fatura &Raporları", "Fatura İşlemleri|Raporlar", EKind::Page, "TFormFaturaAG"},
    {"ActionFaturaSeriNo", "Fatura Seri &Numaraları", "Fatura İşlemleri", EKind::Special, "TFormFisSayacF"},
    {"ActionTahakkukKapama", "&Tahakkuk Kapama", "Fatura İşlemleri", EKind::Page, "TFormThkKapa"},
    {"ActionTahakkukHesPlan", "Tahakkuk &Hesap Planı", "Fatura İşlemleri", EKind::Page, "TFormThkHesPlnG"},
    {"ActionMedula3Islem", "Medula 3 &Aktarım İşlemleri", "Medula", EKind::Page, "TFormMedula3G"},
    {"ActionMedula3GunlukG", "Medula 3 Günlük &Hizmet Gönderme", "Medula", EKind::Page, "TFormM3GunlukG"},
    {"ActionMedula3Rapor", "Medula 3 &Rapor Bilgileri", "Medula", EKind::Page, "TFormRaporG"},
    {"ActionMedula3DiyabetTakipFormu", "Medula 3 &Diyabet Takip Formu", "Medula", EKind::Page, "TFormDiyabetTakipG"},
    {"ActionMedula3Recete", "Medula 3 R&eçete Bilgileri", "Medula", EKind::Page, "TFormReceteG"},
    {"ActionMedula3TakipIptal", "&TC Kimlikle Takip Bulma ve  İptal Etme", "Medula", EKind::Page, "TFormTakipBulG"},
    {"ActionMedula3YardimciIslemler", "Medula 3 &Yardımcı İşlemler", "Medula", EKind::Page, "TFormMedulaYardimciF"},
    {"ActionFaturalarinAktarilmasi", "Medula &2 Aktarım İşlemleri", "Medula", EKind::Page, "TFormMedula2G"},
    {"ActionENabizG", "E-&Nabız Bilgi Gönderme", "Medula", EKind::Page, "TFormENabizG"},
    {"ActionGirIslemOzetG", "Girişimsel İşlem &Özet Bilgi Gönderme", "Medula", EKind::Nothing},
    {"ActionGirIslemDetG", "&Girişimsel İşlem Ayrıntısı Gönderme", "Medula", EKind::Page, "TFormGirIslemDetG"},
    {"ActionSaglikNetG", "Girişimsel İş&lem Ayrıntısı Gönderme 2", "Medula", EKind::Disabled},
    {"ActionSNetGonderG", "&Sağlık Net 2 Bilgi Gönderme", "Medula", EKind::Page, "TFormSNetGonderG"},
    {"ActionBzbh", "&Bulaşıcı Hastalık Bildirim", "Medula", EKind::Page, "TFormBzbhG"},
    {"ActionRpProtokolListe", "&Protokol Listesi", "Raporlar", EKind::Page, "TFormProtokolR"},
    {"ActionAlinanHizmetR", "İki Tarih Arası İş&lem Raporu", "Raporlar", EKind::Page, "TFormAlinanHizmetR"},
    {"ActionIstatistikR", "İki Tarih Arası İ&statistik Raporu", "Raporlar", EKind::Page, "TFormIstatistikR"},
    {"ActionRpRandevuListe", "Randev&u Listesi", "Raporlar", EKind::Nothing},
    {"ActionVezneRaporu", "&Günlük Vezne Raporu", "Raporlar", EKind::Page, "TFormVezneR"},
    {"ActionRaporR", "Sağlık &Raporu Listesi", "Raporlar", EKind::Page, "TFormRaporR"},
    {"ActionKimlikR", "Hasta &Kimlik Bilgileri Listesi", "Raporlar", EKind::Page, "TFormKimlikR"},
    {"ActionBolumBilgileri", "&Bölüm (Klinik, Branş) Tanımları", "Tanımlar", EKind::Page, "TFormBolumG"},
    {"ActionSosyalGuvence", "Sosyal &Güvence Tanımları", "Tanımlar", EKind::Page, "TFormSosyalGuvenceG"},
    {"ActionPersonel", "&Personel Tanımları", "Tanımlar", EKind::Page, "TFormPersonelG", 1},
    {"ActionHakedisOran", "Personel Hak&ediş Oranları", "Tanımlar", EKind::Page, "TFormHakedisOranG"},
    {"ActionOdemeTurleri", "&Ödeme Türleri", "Tanımlar", EKind::Page, "TFormOdeme_TurG"},
    {"ActionSaymanliklar", "&Saymanlıklar", "Tanımlar", EKind::Page, "TFormSaymanlikG"},
    {"ActionKurumBilgileri", "&Kurum Bilgileri", "Tanımlar|Kurum Tanımları", EKind::Page, "TFormKurumG"},
    {"ActionKurumAltBilgileri", "&Alt Kurum Bilgileri", "Tanımlar|Kurum Tanımları", EKind::Page, "TFormKurum_AltG"},
    {"ActionKurumBirim", "Kuruma &Bağlı Birimler", "Tanımlar|Kurum Tanımları", EKind::Page, "TFormKurumBirimG"},
    {"ActionKurumBirimTur", "Kurum Birim &Türleri", "Tanımlar|Kurum Tanımları", EKind::Page, "TFormKurum_BrmTurG"},
    {"ActionHizmetBilgileri", "Hizmet &Bilgileri", "Tanımlar|Hizmet (SUT) Tanımları", EKind::Page, "TFormHizmetG"},
    {"ActionHizmetGruplari", "Hizmet &Grupları", "Tanımlar|Hizmet (SUT) Tanımları", EKind::Page, "TFormHizmetGrupG"},
    {"ActionHizmetYeriG", "Hizmet &Yerleri", "Tanımlar|Hizmet (SUT) Tanımları", EKind::Page, "TFormHizmetYeriG"},
    {"ActionFiyatTur", "Fiyat &Türleri", "Tanımlar|Hizmet (SUT) Tanımları", EKind::Page, "TFormFiyatTuruG"},
    {"ActionHizmetFiyatlari", "Hizmet &Fiyatları", "Tanımlar|Hizmet (SUT) Tanımları", EKind::Page, "TFormHizmetFiyatG"},
    {"ActionIlacBirim", "&Ölçü Birimleri", "Tanımlar|İlaç Tanımları", EKind::Page, "TFormIlacBirimG"},
    {"ActionUreticiFirma", "İlaç &Üretici Firma Bilgileri", "Tanımlar|İlaç Tanımları", EKind::Page, "TFormUreticiG"},
    {"ActionSaticiFirma", "İlaç &Satici Firma Tanımı", "Tanımlar|İlaç Tanımları", EKind::Page, "TFormSaticiFirmaG"},
    {"ActionIlacGrupTnm", "İlaç &Grubu Tanımlama", "Tanımlar|İlaç Tanımları", EKind::Page, "TFormIlacGrupG"},
    {"ActionIlacBilgileri", "İlaç &Bilgileri ve Fiyatları", "Tanımlar|İlaç Tanımları", EKind::Page, "TFormIlacTanimG"},
    {"ActionEtkinMaddeler", "&Etkin Maddeler", "Tanımlar|İlaç Tanımları", EKind::Page, "TFormEtkinMaddeG"},
    {"ActionTahlilTanimlama", "Tahlil &Tanımlama", "Tanımlar|Tahlil Tanımlama", EKind::Page, "TFormTahlilTnmG"},
    {"ActionTahlilGrupTanimlari", "Tahlil &Grup Tanımları", "Tanımlar|Tahlil Tanımlama", EKind::Page, "TFormTahlilGrupG"},
    {"ActionTahlilBirim", "Tahlil &Birimleri", "Tanımlar|Tahlil Tanımlama", EKind::Page, "TFormTahlilBirimG"},
    {"ActionCihazTanim", "&Cihaz Tanımları Girişi", "Tanımlar|Tahlil Tanımlama", EKind::Page, "TFormCihazG"},
    {"ActionIcd_Grup", "ICD G&rup Tanımları", "Tanımlar", EKind::Page, "TFormIcdGrupG"},
    {"ActionIcd_Tnm", "&ICD Tanımlama", "Tanımlar", EKind::Page, "TFormIcdTanimG"},
    {"ActionSabitler", "Sabit &Değerler", "Tanımlar", EKind::Page, "TFormSabitlerG"},
    {"ActionOzellikG", "H&asta Özellik Tanımları", "Tanımlar", EKind::Page, "TFormOzellikG"},
    {"ActionAmbarlar", "Ambar Tanımları", "", EKind::Page, "TFormDepoG"},
    {"ActionMeslekKodlari", "Meslek Kodları", "", EKind::Page, "TFormMeslekG"},
    {"ActionBulgular", "Bulgu Bilgileri", "", EKind::Page, "TFormBulguG"},
    {"ActionHataBildirim", "&Hata Bildirim Formu", "Araçlar", EKind::Modal, "TFormHataBildirimF"},
    {"ActionAlinanHizmet", "&Alınan Hizmet Listesi", "Araçlar", EKind::Page, "TFormAlinanHizmetG"},
    {"ActionChangeLog", "&Kayıt Değişim Kütüğü", "Araçlar", EKind::Page, "TFormLogG"},
    // Who may add, change, delete and set the default of the centre's report designs: choosing
    // one to print is everyone's.
    {"ActionRaporTasarimlari", "Rapor &Tasarımları", "Araçlar", EKind::Page, "TFormRptDsgnG"},
    {"ActionCHIslemG", "&Cari Hesap İşlemleri Düzeltme", "Araçlar", EKind::Page, "TFormCHIslemG"},
    {"ActionYedekAlma", "Verilerin &Yedeğini Alma", "Araçlar|Veritabanı İşlemleri", EKind::Page, "TFormYedekF"},
    {"ActionSQLIslemleri", "&SQL İşlem Penceresi", "Araçlar|Veritabanı İşlemleri", EKind::Special, "TFormSQLForm"},
    {"ActionVeritabaniYapisiGuncelleme", "Veritabanı Yapısı &Güncelleme", "Araçlar|Veritabanı İşlemleri", EKind::Special,
     "TFormDBGuncelleF"},
    {"ActionEvrakTest", "&Evrak Gönderim Test", "Araçlar", EKind::Page, "TFormDokumanTest"},
    {"ActionVeriKontrol", "Ve&ri Kontrol", "Araçlar", EKind::Page, "TFormKontrolF"},
    {"ActionVeriDuzelt", "Veri Düzelt", "", EKind::Nothing},
    {"ActionLaboratuvarBilgileriAktarimi", "Laboratuvar Bilgileri Aktarımı", "", EKind::Nothing},
    {"ActionLaboratuvarTetkikleri", "Laboratuvar Tetkikleri", "", EKind::Disabled},
    {"ActionLaboratuvarTetkikleriKisa", "Laboratuvar", "", EKind::Disabled},
    {"ActionLaboratuvarMenu", "Laboratuvar", "", EKind::Heading},
    {"ActionRadyolojiMenu", "Radyoloji", "", EKind::Heading},
    {"ActionFaturaMenu", "Fatura İşlemleri", "", EKind::Heading},
    {"ActionMedulaMenu", "Medula", "", EKind::Heading},
    {"ActionTahakkukMenu", "Tahakkuk", "", EKind::Heading},
    {"ActionKurumMenu", "Kurum Tanımları", "", EKind::Heading},
    {"ActionHizmetMenu", "Hizmet (SUT) Tanımları", "", EKind::Heading},
    {"ActionIlacMenu", "İlaç Tanımları", "", EKind::Heading},
    {"ActionLabMenu", "Tahlil Tanımlama", "", EKind::Heading},
    {"ActionFaturaRaporMenu", "Raporlar", "", EKind::Heading},
};

// The short forms of the daily screens, in the order of their tab.
const char* const kGunluk[] = {"ActionMenuGoster", "ActionRandevular", "ActionHastaKimlikBilgileri", "ActionHastaKabulKisa",
                               "ActionPoliklinik", "ActionLaboratuvarSonuc", "ActionRadyoloji_Islemleri_K",
                               "ActionVezneIslemleriKisa", "ActionFaturaTuruKurumsalKisa"};

// The order is the order on the menu bar, and BuildRibbon selects the second entry by its index. A
// Menu path in the table above must begin with one of these titles, because menuFor finds the
// parent menu among them and adds to it directly.
const char* const kTopMenus[] = {"Dosya", "Günlük", "İşlemler", "Laboratuvar", "Radyoloji", "Fatura İşlemleri",
                                 "Medula", "Raporlar", "Tanımlar", "Araçlar", "Pencere", "Yardım Konuları"};

// The picture of each action (freedesktop icon names); an action not named here takes
// the picture of its menu.
const std::pair<const char*, const char*> kIcons[] = {
    {"ActionRandevular", "x-office-calendar"},
    {"ActionRandevularKisa", "x-office-calendar"},
    {"ActionHastaKimlikBilgileri", "x-office-address-book"},
    {"ActionYeniProtokol", "document-new"},
    {"ActionHastaKabulKisa", "document-new"},
    {"ActionHastaKabul", "document-open"},
    {"ActionTopluHastaKapatma", "changes-prevent"},
    {"ActionVezneIslemleri", "accessories-calculator"},
    {"ActionVezneIslemleriKisa", "accessories-calculator"},
    {"ActionVeznePersonel", "accessories-calculator"},
    {"ActionPoliklinik", "system-users"},
    {"ActionSeansBilgileri", "appointment-new"},
    {"ActionLaboratuvarRapor", "x-office-spreadsheet"},
    {"ActionRadyoloji_Islemleri", "camera-photo"},
    {"ActionRadyoloji_Islemleri_K", "camera-photo"},
    {"ActionSablonSakla", "document-save-as"},
    {"ActionRadyolojiRapor", "x-office-document"},
    {"ActionFaturaSeriNo", "document-properties"},
    {"ActionFaturaRapor1", "document-print-preview"},
    {"ActionTahakkukKapama", "changes-allow"},
    {"ActionMedula3Rapor", "x-office-document"},
    {"ActionMedula3Recete", "accessories-text-editor"},
    {"ActionMedula3TakipIptal", "edit-find"},
    {"ActionMedula3YardimciIslemler", "applications-utilities"},
    {"ActionENabizG", "network-transmit"},
    {"ActionBzbh", "dialog-warning"},
    {"ActionVezneRaporu", "accessories-calculator"},
    {"ActionPersonel", "system-users"},
    {"ActionHataBildirim", "dialog-warning"},
    {"ActionAlinanHizmet", "text-x-generic"},
    {"ActionChangeLog", "document-open-recent"},
    {"ActionCHIslemG", "accessories-calculator"},
    {"ActionRaporTasarimlari", "document-print-preview"},
    {"ActionYedekAlma", "drive-harddisk"},
    {"ActionSQLIslemleri", "utilities-terminal"},
    {"ActionVeritabaniYapisiGuncelleme", "system-software-install"},
    {"ActionEvrakTest", "document-send"},
    {"ActionVeriKontrol", "tools-check-spelling"},
    {"ActionVeriDuzelt", "tools-check-spelling"},
};
// By menu ("A|B" for the sub-menu B of A), for the actions without a picture of their own.
const std::pair<const char*, const char*> kMenuIcons[] = {
    {"İşlemler", "document-open"},
    {"Laboratuvar", "applications-science"},
    {"Radyoloji", "camera-photo"},
    {"Fatura İşlemleri", "x-office-spreadsheet"},
    {"Medula", "network-transmit-receive"},
    {"Raporlar", "document-print-preview"},
    {"Tanımlar", "document-properties"},
    {"Tanımlar|Kurum Tanımları", "x-office-address-book"},
    {"Tanımlar|Hizmet (SUT) Tanımları", "applications-office"},
    {"Tanımlar|İlaç Tanımları", "package-x-generic"},
    {"Tanımlar|Tahlil Tanımlama", "applications-science"},
    {"Araçlar", "applications-utilities"},
    {"", "applications-other"},
};

// Three lookups, the most exact first: the action's own picture, then its full menu path, then
// only the top menu of the path. ActionTahlilBirim has no picture of its own and takes
// applications-science from "Tanımlar|Tahlil Tanımlama". A sub-menu without an entry, such as
// "Araçlar|Veritabanı İşlemleri", falls back to the picture of "Araçlar". An empty path matches
// the last entry of kMenuIcons.
QString IconFor(const QString& action, const QString& menuPath)
{
  for (const auto& [n, icon] : kIcons)
    if (action == QLatin1String(n))
      return QString::fromLatin1(icon);
  for (const auto& [m, icon] : kMenuIcons)
    if (menuPath == QString::fromUtf8(m))
      return QString::fromLatin1(icon);
  for (const auto& [m, icon] : kMenuIcons)
    if (menuPath.section(QLatin1Char('|'), 0, 0) == QString::fromUtf8(m))
      return QString::fromLatin1(icon);
  return QStringLiteral("applications-other");
}

// A disabled action does not emit triggered, so this may be called before or after a handler is
// connected. Nothing in this code enables the action again.
void SetNotReady(QAction* a)
{
  a->setEnabled(false);
  a->setToolTip(kNotReady);
  a->setStatusTip(kNotReady);
}

// What the main window hands the screens it opens by name.
const TSeamChild<QWidget> kSqlMemo{"TFormAnaMenu", "TFormSQLForm", "MemoSQL"};
const TSeamChild<QWidget> kGuncelleDBName{"TFormAnaMenu", "TFormDBGuncelleF", "EditMasterDBName"};
const TSeamChild<QWidget> kGuncelleScript{"TFormAnaMenu", "TFormDBGuncelleF", "MemoMasterScript"};
const TSeamMethod<void(int, QObject*)> kFaturaGFormStart{"TFormAnaMenu", "TFormKurumFaturaG", "FormStart"};
const TSeamProperty<int> kFaturaGFTuru{"TFormAnaMenu", "TFormKurumFaturaG", "FTuru"};
// The lists that open screens of their own get the main window (the menu's argument 1).
const TSeamProperty<QObject*> kKimlikGAnaMenu{"TFormAnaMenu", "TFormKimlikG", "AnaMenuFormu"};
const TSeamProperty<QObject*> kPersonelGAnaMenu{"TFormAnaMenu", "TFormPersonelG", "AnaMenuFormu"};
// Chooses by class name between the two screens that take the main window. Whatever is not
// TFormPersonelG gets the TFormKimlikG seam, so a further Page row with Arg 1 needs a seam of its
// own and a branch here. The reference stays valid because both seams live as long as the program.
const TSeamProperty<QObject*>& AnaMenuFormuSeam(const QString& screen)
{
  return screen == QLatin1String(kPersonelGAnaMenu.Target) ? kPersonelGAnaMenu : kKimlikGAnaMenu;
}

// Text of a named child editor of a screen, whatever kind of editor it is.
void SetChildText(QWidget* screen, const TSeamChild<QWidget>& name, const QString& text)
{
  // setProperty returns false when the object's class declares no such property, which is how an
  // editor without plainText is recognised and given text instead.
  QObject* o = name.Find(screen);
  if (!o->setProperty("plainText", text))
    o->setProperty("text", text);
}

}  // namespace

TFormAnaMenu::TFormAnaMenu(TKorDM& dm, QWidget* parent) : TFormAnaMenuF(parent), m_dm(dm)
{
  setObjectName(QStringLiteral("FormAnaMenu"));
  // The main window fills the screen from its first show.
  setWindowState(windowState() | Qt::WindowMaximized);
  // Must come before MenuToTree, which fills the tree from the menu built here.
  BuildActions();
  MenuToTree(MainMenu, MenuTree, QStringLiteral("Tibrova"));
  setWindowTitle(ApplicationTitle() + QStringLiteral(" (") + CurrentParam.Surum_Str + QStringLiteral(")"));

  // The later creation steps are skipped after an error; the window still opens.
  try {
    // Inside the try block on purpose of order: when the purge throws, the error is shown and the
    // page control and ribbon below are not built. Code that uses them later has to allow for
    // that, as UpdateTabs does with its test of dxRibbon1.
    PurgeChangeLog(m_dm);

    cxPageControl1 = new QTabWidget(WorkArea);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    QFont f = cxPageControl1->font();
    f.setBold(true);
    f.setPixelSize(13);
    cxPageControl1->tabBar()->setFont(f);
    cxPageControl1->setTabsClosable(true);
    cxPageControl1->setMovable(true);
    cxPageControl1->hide();
    connect(cxPageControl1, &QTabWidget::tabCloseRequested, this, [this](int i) { CloseTab(i); });
    // From here the tab control takes the place of the MDI area, which is hidden; it stays hidden
    // itself for now.
    WorkLayout->addWidget(cxPageControl1);
    MdiArea->hide();
    FormControl = cxPageControl1;
    MenuTree->show();
    NavBar1->hide();

    // Comes last because the ribbon is made from the menu and then hides it.
    BuildRibbon();
  } catch (...) {
    TTibrovaApplication::HataBildir(TTibrovaApplication::CurrentErrorText(), QStringLiteral("TFormAnaMenu"));
  }
}

TFormAnaMenu::~TFormAnaMenu() = default;

QString TFormAnaMenu::InvoiceTitle(int kind)
{
  return SabitAck(SabitTurFaturaTuru, kind);
}

// These actions are hidden from managers too, in FormShowSetup. ScreenActions leaves them out as
// well, so a stored list that still names one gives no right to its screen.
const QStringList& TFormAnaMenu::AlwaysHidden()
{
  static const QStringList l{QStringLiteral("ActionHakedisOran"), QStringLiteral("ActionIcd_Grup")};
  return l;
}

bool TFormAnaMenu::Manager() { return CurrentUser.Yonetici(); }

// The table read backwards, from a screen class to the actions that open it. TFormVezneF gives
// both ActionVezneIslemleri and ActionVezneIslemleriKisa. TFormHakedisOranG gives an empty list,
// because its only action is always hidden, and an empty list means managers only in UserMayOpen.
QStringList TFormAnaMenu::ScreenActions(const QString& cls)
{
  QStringList r;
  for (const TActionDef& a : kActions)
    if (cls == QLatin1String(a.Screen) && a.Kind != EKind::Disabled && a.Kind != EKind::Nothing &&
        !AlwaysHidden().contains(QLatin1String(a.Name)))
      r << QLatin1String(a.Name);
  // The window's own menu item that opens a screen (the "Dosya" menu's program settings).
  if (cls == QLatin1String("TFormParamF"))
    r << QStringLiteral("ActionProgramAyarlari");
  return r;
}

// Managers may open everything, without a query. For others the screen's actions are compared with
// the list stored in the user's own row; one match is enough. The row is read on each call, so a
// change of rights counts at the next check without a new login, while the visible menu stays as
// the first show built it. No matching action or no logged-in user means no.
bool TFormAnaMenu::UserMayOpen(TKorConnection& c, const QString& cls)
{
  if (Manager())
    return true;
  const QStringList eylemler = ScreenActions(cls);
  if (eylemler.isEmpty() || CurrentUser.Ref <= 0)
    return false;
  // The list is stored as text with one action name to a line. Either kind of line ending splits
  // it, and blank lines fall away.
  static const QRegularExpression lines(QStringLiteral("[\r\n]+"));
  const QStringList menu = c.Scalar(QStringLiteral("SELECT LOGIN_MENU FROM TBL_PERSONEL WHERE REF = ?"), {CurrentUser.Ref})
                               .toString()
                               .split(lines, Qt::SkipEmptyParts);
  // The SQL window's action is ignored even when the stored list names it, so that screen passes
  // this check for managers only.
  for (const QString& m : menu)
    if (m.trimmed() != QLatin1String("ActionSQLIslemleri") && eylemler.contains(m.trimmed()))
      return true;
  return false;
}

// The exception needs both an unset Ref and an empty ID. A user with an ID but no valid Ref goes
// on to UserMayOpen, which refuses unless the user is a manager.
bool TFormAnaMenu::EkranHakki(TKorConnection& c, const QString& cls)
{
  // Before anyone logged in only the program itself stores (the tools, the first run).
  if (CurrentUser.Ref <= 0 && CurrentUser.ID.isEmpty())
    return true;
  return UserMayOpen(c, cls);
}

QString TFormAnaMenu::EkranHakkiYok(const QString& Baslik)
{
  return QStringLiteral("\"%1\" kaydını değiştirme yetkiniz yok: bunu o ekranın yetkisi olan kullanıcı ya da yönetici "
                        "değiştirebilir. Hiçbir şey kaydedilmedi.")
      .arg(Baslik);
}

// The right is that of the screen that lists the designs, so in the stored list it is the line
// ActionRaporTasarimlari that grants it.
bool TFormAnaMenu::TasarimHakki(TKorConnection& c) { return EkranHakki(c, QStringLiteral("TFormRptDsgnG")); }

const QString& TFormAnaMenu::TasarimHakkiYok() { return TDM::TasarimHakkiYok(); }

namespace {
// The data module's design rule asks the main window's rights (the right of the design list).
[[maybe_unused]] const bool kAnaMenuTasarimHakkiKuruldu = [] {
  // Runs as part of this file's static initialisation, so no setup call is needed; the constant
  // exists only to make the lambda run. The data module holds a function instead of calling this
  // class by name, and its checks end in EkranHakki.
  TDM::TasarimHakki = [](TKorConnection& c) { return TFormAnaMenu::TasarimHakki(c); };
  return true;
}();
}  // namespace

// Reads the key LabSonucTesisKodu of the section Kurulum from the installation file in the
// program's folder. A missing file and a missing key both give an empty string, which BuildActions
// takes as the ordinary laboratory screen.
QString TFormAnaMenu::LabSonucTesisKodu()
{
  const QString file = QDir(CurrentParam.ProgDir).filePath(InstallFileName());
  if (!QFileInfo::exists(file))
    return {};
  QSettings ini(file, QSettings::IniFormat);
  return ini.value(QStringLiteral("Kurulum/LabSonucTesisKodu")).toString().trimmed();
}

// The actions' handlers run from Qt's event loop, and an exception must not pass through it.
// Whatever f throws, of any type, ends here as a message and the main window goes on. Work that
// depends on the screen having opened therefore belongs inside f, after the opening call.
void TFormAnaMenu::Guard(const std::function<void()>& f)
{
  // The action goes on to the rest of its work only when the screen opened; a screen
  // that fails says why in the program's error box.
  try {
    f();
  } catch (...) {
    TTibrovaApplication::HataBildir(TTibrovaApplication::CurrentErrorText(), QStringLiteral("TFormAnaMenu"));
  }
}

// after runs inside the same guard and only when ShowForm returned a window, so it needs no null
// check of its own, and an error it throws is shown like a failure to open. It runs on each
// trigger, not only the first.
void TFormAnaMenu::Page(const QString& cls, const std::function<void(QWidget*)>& after)
{
  Guard([&] {
    QWidget* w = ShowForm(cls);
    if (w && after)
      after(w);
  });
}

// after runs once the dialog has ended, with the dialog's result. The screen may be destroyed by
// then; ref is a QPointer and turns null in that case, so a function given here must accept a null
// window.
void TFormAnaMenu::Modal(const QString& cls, const std::function<void(QWidget*, int)>& after)
{
  Guard([&] {
    QPointer<QWidget> ref;
    const int r = ShowFormModal(cls, &ref);
    if (after)
      after(ref.data(), r);
  });
}

// Works in a fixed order: the empty top menus, the File items, one action for each table row, then
// the Daily menu and the actions with handlers of their own. The later steps find actions by name
// and so need the table loop done before them. The screen registry is asked here once for each
// action, which means that the screens must be registered before this window is created; one
// registered later keeps a disabled action.
void TFormAnaMenu::BuildActions()
{
  // The menu of this window replaces the base's, top item by top item.
  MainMenu->clear();
  // Holds the top menus by title and the sub-menus by full path ("A|B"), so each sub-menu is made
  // once and then found again.
  QHash<QString, QMenu*> menus;
  for (const char* t : kTopMenus) {
    const QString title = QString::fromUtf8(t);
    QMenu* m = MainMenu->addMenu(title);
    m->setObjectName(QStringLiteral("MenuItem") + title);
    menus.insert(title, m);
  }
  MenuItemDosya = menus.value(QStringLiteral("Dosya"));
  MenuItemIslemler = menus.value(QStringLiteral("İşlemler"));
  MenuItemRaporlar = menus.value(QStringLiteral("Raporlar"));
  MenuItemTanimlar = menus.value(QStringLiteral("Tanımlar"));
  MenuItemAraclar = menus.value(QStringLiteral("Araçlar"));
  MenuItemPencere = menus.value(QStringLiteral("Pencere"));
  MenuItemYardim = menus.value(QStringLiteral("Yardım Konuları"));
  // Gives the menu for a path, making a sub-menu the first time it is asked for. For
  // "Tanımlar|İlaç Tanımları" the bar is at 8: the left part finds the parent, the rest is the
  // title, shown as "İ&laç Tanımları", and the whole path becomes the key. The next row with that
  // path gets the same menu. An empty path gives null, and the action goes into no menu here.
  auto menuFor = [&](const QString& path) -> QMenu* {
    if (path.isEmpty())
      return nullptr;
    if (QMenu* m = menus.value(path))
      return m;
    const int bar = path.indexOf(QLatin1Char('|'));
    QMenu* parentMenu = menus.value(path.left(bar));
    // A sub-menu's letter, unique among the items of the menu it is in.
    static const QHash<QString, QString> harfli{{QStringLiteral("Raporlar"), QStringLiteral("&Raporlar")},
                                                {QStringLiteral("Kurum Tanımları"), QStringLiteral("&Kurum Tanımları")},
                                                {QStringLiteral("Hizmet (SUT) Tanımları"), QStringLiteral("&Hizmet (SUT) Tanımları")},
                                                {QStringLiteral("İlaç Tanımları"), QStringLiteral("İ&laç Tanımları")},
                                                {QStringLiteral("Tahlil Tanımlama"), QStringLiteral("&Tahlil Tanımlama")},
                                                {QStringLiteral("Veritabanı İşlemleri"), QStringLiteral("&Veritabanı İşlemleri")}};
    const QString baslik = path.mid(bar + 1);
    QMenu* sub = parentMenu->addMenu(harfli.value(baslik, baslik));
    menus.insert(path, sub);
    return sub;
  };

  MenuItemDosya->addAction(ActionSifreDegistir);
  MenuItemDosya->addAction(ActionProgramAyarlari);
  MenuItemDosya->addSeparator();
  MenuItemDosya->addAction(ActionCikis);
  connect(ActionSifreDegistir, &QAction::triggered, this, [this] { Modal(QStringLiteral("TFormSifreDegis")); });
  connect(ActionProgramAyarlari, &QAction::triggered, this, [this] {
    // Only an accepted dialog reloads CurrentParam; after a cancel the values in use stay.
    Modal(QStringLiteral("TFormParamF"), [this](QWidget*, int r) {
      if (r == QDialog::Accepted)
        ParametreYukle(m_dm.AppConnection, CurrentParam);
    });
  });
  // The two File actions are not in the table, so they need their own test of the registry.
  if (!TScreenRegistry::Has(QStringLiteral("TFormSifreDegis")))
    SetNotReady(ActionSifreDegistir);
  if (!TScreenRegistry::Has(QStringLiteral("TFormParamF")))
    SetNotReady(ActionProgramAyarlari);

  for (const TActionDef& d : kActions) {
    const QString name = QString::fromLatin1(d.Name);
    const QString menuPath = QString::fromUtf8(d.Menu);
    const QString screen = QString::fromLatin1(d.Screen);
    QAction* a = NewAction(name, menuPath.section(QLatin1Char('|'), 0, 0), QString::fromUtf8(d.Caption), {}, 0,
                           name == QLatin1String("ActionVeriDuzelt") ? QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12)
                                                                     : QKeySequence());
    // An action with an empty Menu is still created. It can be found by name, be put in the Daily
    // menu below and be named in a user's rights.
    if (QMenu* m = menuFor(menuPath))
      m->addAction(a);
    if (d.Kind != EKind::Heading)
      a->setIcon(TemaIkonu(IconFor(name, menuPath)));
    switch (d.Kind) {
    case EKind::Page:
      // Both forms capture the screen name by value, since the local string is gone when the
      // action is triggered.
      if (d.Arg == 1)  // the list keeps the main window for the screens it opens
        connect(a, &QAction::triggered, this, [this, screen] {
          Page(screen, [this, screen](QWidget* w) { AnaMenuFormuSeam(screen).Set(w, this); });
        });
      else
        connect(a, &QAction::triggered, this, [this, screen] { Page(screen); });
      break;
    case EKind::Modal:
      connect(a, &QAction::triggered, this, [this, screen] { Modal(screen); });
      break;
    case EKind::Invoice:
      // The action itself goes along because the invoice screen's FormStart takes the sender as
      // its second argument.
      connect(a, &QAction::triggered, this, [this, a, k = d.Arg] { OpenInvoiceList(k, a); });
      break;
    case EKind::Disabled:
    case EKind::Nothing:
      // No screen behind it yet: shown, but not offered.
      SetNotReady(a);
      break;
    // Nothing is connected here: a heading opens no screen, and the special actions are looked up
    // and connected after the loop.
    case EKind::Heading:
    case EKind::Special:
      break;
    }
    // Special rows are left out because their own blocks below make this test. The laboratory
    // action shows why: the screen it opens may differ from the one in its row, and testing the
    // row's screen could disable it wrongly.
    if (!screen.isEmpty() && d.Kind != EKind::Special && !TScreenRegistry::Has(screen))
      SetNotReady(a);
  }

  // Araçlar: the update check sits after the error form, the device item at the end.
  MenuItemAraclar->insertAction(FindAction(QStringLiteral("ActionAlinanHizmet")), ActionYeniSurumKontrolu);
  QAction* cihaz = MenuItemAraclar->addAction(QStringLiteral("Cihaz Ha&berleşme"));
  cihaz->setObjectName(QStringLiteral("CihazHaberlesme1"));
  cihaz->setIcon(TemaIkonu(QStringLiteral("modem")));
  SetNotReady(cihaz);

  // Pencere and help come from the base.
  ActionPencereyiKapat->setText(QStringLiteral("Pencereyi &Kapat"));
  MenuItemPencere->addAction(ActionPencereyiKapat);
  MenuItemPencere->addAction(ActionMenuGoster);
  MenuItemPencere->addAction(ActionTumunuKapat);
  MenuItemYardim->addAction(ActionYardim);
  MenuItemYardim->addSeparator();
  MenuItemYardim->addAction(ActionWebSitesi);
  MenuItemYardim->addAction(ActionAbout);

  // These are the same action objects that sit in the other menus, not copies, so hiding or
  // disabling one shows in both places.
  QMenu* gunluk = menus.value(QStringLiteral("Günlük"));
  for (const char* n : kGunluk)
    gunluk->addAction(FindAction(QString::fromLatin1(n)));

  // Actions with their own handling.
  QAction* lab = FindAction(QStringLiteral("ActionLaboratuvarSonuc"));
  // The laboratory screen is chosen once, when the window is built: TFormLaboratuvarS when the
  // installation file names a code and Medula_UserName equals it, TFormLaboratuvarG otherwise. The
  // test for an empty code keeps a missing setting from matching an empty user name. CurrentParam
  // must be loaded before this point, and reloading it later does not switch the screen, because
  // the handler holds the name by value.
  const QString labKod = LabSonucTesisKodu();
  const QString labScreen = (!labKod.isEmpty() && CurrentParam.Medula_UserName == labKod) ? QStringLiteral("TFormLaboratuvarS")
                                                                                          : QStringLiteral("TFormLaboratuvarG");
  connect(lab, &QAction::triggered, this, [this, labScreen] { Page(labScreen); });
  if (!TScreenRegistry::Has(labScreen))
    SetNotReady(lab);

  QAction* sql = FindAction(QStringLiteral("ActionSQLIslemleri"));
  // The sample script is made and put in the editor on each trigger. VeriDuzeltScript can throw;
  // as it runs inside Page's guard, the message is shown and the screen stays open without the
  // text.
  connect(sql, &QAction::triggered, this, [this] {
    Page(QStringLiteral("TFormSQLForm"), [](QWidget* w) { SetChildText(w, kSqlMemo, VeriDuzeltScript()); });
  });
  if (!TScreenRegistry::Has(QStringLiteral("TFormSQLForm")))
    SetNotReady(sql);

  QAction* upg = FindAction(QStringLiteral("ActionVeritabaniYapisiGuncelleme"));
  // The screen gets the database name and the full creation script, not the shortened sample of
  // the SQL window.
  connect(upg, &QAction::triggered, this, [this] {
    Page(QStringLiteral("TFormDBGuncelleF"), [](QWidget* w) {
      SetChildText(w, kGuncelleDBName, QStringLiteral("TIBROVA"));
      SetChildText(w, kGuncelleScript, MemoDBScript());
    });
  });
  if (!TScreenRegistry::Has(QStringLiteral("TFormDBGuncelleF")))
    SetNotReady(upg);

  QAction* fis = FindAction(QStringLiteral("ActionFaturaSeriNo"));
  connect(fis, &QAction::triggered, this, [this] {
    // The counters screen edits the one counter row.
    Guard([this] {
      // The pointer owns the dialog and frees it on every way out of the block, also by an
      // exception. Giving it the main window as parent does no harm: a QObject deleted first takes
      // itself off its parent's list.
      std::unique_ptr<QWidget> w(TScreenRegistry::Create(QStringLiteral("TFormFisSayacF"), this));
      if (!w)
        throw EKorError(kNotReady);
      // The registry returns a plain QWidget and m_dm is held as the base type, while the next
      // calls need a TFormQueryF and the FisSayac query of a TDM. Either cast failing ends in an
      // error message.
      auto* f = qobject_cast<TFormQueryF*>(w.get());
      auto* dm = dynamic_cast<TDM*>(&m_dm);
      if (!f || !dm)
        throw EKorError(QStringLiteral("Fatura seri numaraları ekranı açılamadı."));
      f->QueryEsitle(dm->FisSayac);
      f->setWindowFlags(Qt::Dialog);
      // An empty counter table gets its row (key 1) from this screen.
      if (f->KayitDegistir(QStringLiteral("REF = :REF"), true, {{QStringLiteral("REF"), 1}}))
        f->exec();
    });
  });
  if (!TScreenRegistry::Has(QStringLiteral("TFormFisSayacF")))
    SetNotReady(fis);
}

// Needs the finished menu, since RibbonaDonustur makes the tabs from it. It goes in at index 0 of
// the window's layout, above the rest; the cast relies on the base window using a QVBoxLayout.
void TFormAnaMenu::BuildRibbon()
{
  dxRibbon1 = new QTabWidget(this);
  dxRibbon1->setObjectName(QStringLiteral("dxRibbon1"));
  dxRibbon1->setDocumentMode(true);
  dxRibbon1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  RibbonaDonustur(MainMenu, dxRibbon1);
  dxRibbon1->setCurrentIndex(1);  // "Günlük"
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, dxRibbon1);
  MainMenu->hide();  // only the ribbon shows the menu
  // Every action answers its shortcut while only the ribbon shows it.
  for (QAction* a : Actions())
    if (!a->shortcut().isEmpty())
      addAction(a);
}

// M holds action names, one in each entry. First the visible actions are hidden, except those
// whose tag is -1, which this method leaves as they are; then the named ones are shown. For the
// entries "ActionPoliklinik", "" and a name no action has, only ActionPoliklinik comes back, since
// blank and unknown entries are skipped. An empty list hides all actions not tagged -1. The tree
// and the ribbon tabs are brought up to date last, because they follow the visibility set here.
void TFormAnaMenu::MenuYukle(const QStringList& M)
{
  for (QAction* a : Actions())
    if (ActionTag(a) != -1 && a->isVisible())
      a->setVisible(false);
  for (const QString& line : M) {
    const QString n = line.trimmed();
    if (n.isEmpty())
      continue;
    if (QAction* a = FindAction(n))
      a->setVisible(true);
  }
  MenuToTree(MainMenu, MenuTree, QStringLiteral("Tibrova"));
  UpdateTabs();
}

void TFormAnaMenu::UpdateTabs()
{
  // A ribbon tab with nothing left to offer is not shown.
  if (dxRibbon1)
    for (int i = 0; i < dxRibbon1->count(); ++i) {
      // Separators do not count, so a tab left with nothing else disappears. A disabled action
      // that is still visible does count: a tab holding only screens that are not ready stays.
      bool any = false;
      for (QToolBar* bar : dxRibbon1->widget(i)->findChildren<QToolBar*>())
        for (QAction* a : bar->actions())
          any = any || (!a->isSeparator() && a->isVisible());
      dxRibbon1->setTabVisible(i, any);
    }
}

// Deletes change log rows and returns the count ExecCount gives. The limit is midnight at the
// start of the day 370 days before the server's date, so a wrong clock on the workstation has no
// effect. One date at or before the limit is enough, even when another date of the row is newer.
// An empty date is NULL, and the comparison with it does not select the row.
int TFormAnaMenu::PurgeChangeLog(TKorDM& dm)
{
  const QDate limit = dm.ServerDate().date().addDays(-370);
  return dm.AppConnection.ExecCount(
      QStringLiteral("DELETE FROM TBL_CHANGE_LOG WHERE EKLEME_TRH <= ? OR DEGIS1_TRH <= ? OR SIL_TRH <= ?"),
      {QDateTime(limit, QTime(0, 0)), QDateTime(limit, QTime(0, 0)), QDateTime(limit, QTime(0, 0))});
}

// Fits the window to the logged-in user, so CurrentUser must be set before the first show. The
// parameters are loaded first, because the title at the end uses them. Then come the user's stored
// menu, the actions hidden from everyone, and the tree and tabs made from what is left.
void TFormAnaMenu::FormShowSetup()
{
  setWindowTitle(ApplicationTitle());
  try {
    // A failure here is shown and the method goes on with the values CurrentParam already has.
    ParametreYukle(m_dm.AppConnection, CurrentParam);
  } catch (...) {
    TTibrovaApplication::HataBildir(TTibrovaApplication::CurrentErrorText(), QStringLiteral("TFormAnaMenu"));
  }
  QSqlQuery q = m_dm.AppConnection.Exec(QStringLiteral("SELECT login_menu FROM TBL_PERSONEL WHERE REF = ?"),
                                        {CurrentUser.Ref});
  // Without a row for the user there are no rights to apply. The quit is queued because this runs
  // inside the show event: the event returns first and the program ends from the event loop.
  if (!q.next()) {
    Prompter().Error(QStringLiteral("Kullanıcı bulunamadı."), QStringLiteral("Hata"));
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    return;
  }
  // Managers skip this part and keep the whole menu as it was built.
  if (!Manager()) {
    FindAction(QStringLiteral("ActionSQLIslemleri"))->setVisible(false);
    static const QRegularExpression lines(QStringLiteral("[\r\n]+"));
    MenuYukle(q.value(0).toString().split(lines, Qt::SkipEmptyParts));
  }
  MenuPanel->hide();
  NavBar1->hide();
  // Has to come after MenuYukle, which would show these actions again if the stored list named
  // them.
  for (const QString& n : AlwaysHidden())
    FindAction(n)->setVisible(false);
  // Needed again even after MenuYukle, whose tree and tabs were made before the actions above were
  // hidden; for managers this is the first refresh.
  MenuToTree(MainMenu, MenuTree, QStringLiteral("Tibrova"));
  UpdateTabs();
  StatusBar->hide();
  // Adds version, user, server and database to the plain title set at the start of this method;
  // the constructor's title with the version in brackets is gone by then.
  setWindowTitle(windowTitle() + QStringLiteral("  [VER: ") + CurrentParam.Surum_Str + QStringLiteral("]") +
                 QStringLiteral("  [USR: ") + CurrentUser.ID + QStringLiteral("]") + QStringLiteral("  [SRV: ") +
                 CurrentParam.DB_Host + QStringLiteral("]") + QStringLiteral("  [VT: ") + CurrentParam.DB_Database +
                 QStringLiteral("]"));
  // The finished look once the window is on screen.
  QTimer::singleShot(0, this, [this] {
    setWindowState(windowState() | Qt::WindowMaximized);
    CoolBar1->hide();
  });
}

void TFormAnaMenu::showEvent(QShowEvent* e)
{
  TFormAnaMenuF::showEvent(e);
  // A window gets a show event each time it is shown again, but the setup must run once. The flag
  // is set before the call, so a show event arriving while FormShowSetup has a message box open
  // does not start it a second time.
  if (!m_shown) {
    m_shown = true;
    FormShowSetup();
  }
}

// Both closeEvent and done ask here, and one closing can pass through both; m_exitConfirmed
// remembers the yes so that the question comes once. With a batch running, a yes returns false but
// leaves the flag set, and the closing after the batch passes without a question. When a screen
// keeps its change, the flag is cleared and the next attempt starts from the question again. True
// is returned only with the yes given, no batch running and the screens ready to close.
bool TFormAnaMenu::ExitConfirmed()
{
  if (!m_exitConfirmed)
    m_exitConfirmed = Prompter().Confirm(QStringLiteral("Tibrova'tan çıkmak istediğinize emin misiniz?"));
  if (!m_exitConfirmed)
    return false;
  // A batch running on a page or a window stops, and the program closes once it has returned,
  // without asking again.
  if (TopluIslemVar()) {
    TopluBitinceKapat();
    return false;
  }
  // Then every screen holding a change is asked its own question; one kept keeps the program,
  // and the next exit asks again.
  if (!IcindekilerKapanabilir())
    m_exitConfirmed = false;
  return m_exitConfirmed;
}

void TFormAnaMenu::closeEvent(QCloseEvent* e)
{
  // Ignoring the event is what keeps the window open; the base is not called in that case.
  if (!ExitConfirmed()) {
    e->ignore();
    return;
  }
  TFormAnaMenuF::closeEvent(e);
}

void TFormAnaMenu::done(int r)
{
  // Esc (the dialog's reject) and accept end the window as closing does: after the question.
  if (!ExitConfirmed())
    return;
  TFormAnaMenuF::done(r);
}

void TFormAnaMenu::ActionYeniSurumKontroluExecute()
{
  const QString here = QDir(CurrentParam.ProgDir).filePath(WebUpdate::ProgramName());
  RunUpdateProgram(WebUpdate::FindProgram(CurrentParam.ProgDir), here);
}

// Kind 0 gets a new window on each call, and the other kinds go through ShowForm as a page. Both
// set the kind, the title and the start, but in a different order: FormStart comes first for kind
// 0, before the window is shown, and last for the pages, after FTuru is set.
void TFormAnaMenu::OpenInvoiceList(int kind, QAction* sender)
{
  Guard([&] {
    if (kind == 0) {
      // Purchase invoices: a window of their own each time.
      QWidget* w = TScreenRegistry::Create(QStringLiteral("TFormKurumFaturaG"), this);
      if (!w)
        throw EKorError(kNotReady);
      kFaturaGFormStart.Invoke(w, 0, sender);
      kFaturaGFTuru.Set(w, 0);
      w->setWindowTitle(InvoiceTitle(0));
      // The window has the main window as parent; this flag makes it a window of its own instead
      // of a part drawn inside the parent. The next line frees it when it is closed, so that
      // repeated use does not pile up hidden windows.
      w->setWindowFlags(Qt::Window);
      w->setAttribute(Qt::WA_DeleteOnClose);
      w->showMaximized();
      return;
    }
    QWidget* w = ShowForm(QStringLiteral("TFormKurumFaturaG"));
    kFaturaGFTuru.Set(w, kind);
    w->setWindowTitle(InvoiceTitle(kind));
    kFaturaGFormStart.Invoke(w, kind, sender);
  });
}

QString TFormAnaMenu::VeriDuzeltScript()
{
  // The sample adds objects of the creation script, in the script's own words, each only where
  // it is missing: the upgrade brings an older database to all of them, and on a database that
  // has them the sample changes nothing.
  static const char* const kNesneler[] = {"CREATE TABLE TBL_REGISTRY (", "CREATE INDEX TBL_REGISTRY_IDX1 ",
                                          "TBL_ILAC_TANIM.BARKOD", "CREATE TABLE TBL_MESLEK (",
                                          "CREATE INDEX TBL_MSVS_DETAY_IDX ", "CREATE INDEX TBL_PERSONEL_SICILNO_IDX ",
                                          "CREATE INDEX TBL_RAPOR_IDX5 ", "CREATE INDEX TBL_FATURA_IDX5 "};
  const QStringList bolumler = DBScriptBatches(MemoDBScript());
  // Finds the batch that begins with the given words and returns it without its leading blank and
  // comment lines. The entries end in a blank or " (" so that a name does not match a longer one:
  // "TBL_REGISTRY_IDX1 " does not fit an index called TBL_REGISTRY_IDX10. A name the creation
  // script lacks raises instead of leaving a gap in the sample.
  const auto bolum = [&bolumler](const QString& bas) {
    for (const QString& b : bolumler) {
      // A batch's own comment lines stay in the creation script.
      QStringList satirlar = b.trimmed().split(QLatin1Char('\n'));
      while (!satirlar.isEmpty() && (satirlar.first().trimmed().isEmpty() || satirlar.first().startsWith(QLatin1String("--"))))
        satirlar.removeFirst();
      const QString komut = satirlar.join(QLatin1Char('\n')).trimmed();
      if (komut.startsWith(bas, Qt::CaseInsensitive))
        return komut;
    }
    throw EKorError(QStringLiteral("Veritabanı betiğinde bulunamadı: ") + bas.trimmed());
  };
  QString r = QStringLiteral("-- Örnek bakım betiği: eksik tablo, dizin ve sütunları ekler.\n");
  for (const char* n : kNesneler) {
    const QString nesne = QString::fromLatin1(n);
    if (nesne.startsWith(QLatin1String("CREATE "))) {
      QString b = bolum(nesne);
      // The search starts at 7, just after "CREATE ", so it finds the blank behind TABLE or INDEX.
      // In "CREATE TABLE TBL_MESLEK (" that is position 12, and the result begins "CREATE TABLE IF
      // NOT EXISTS TBL_MESLEK (". The position taken from the entry fits the batch too, because
      // the batch begins with the same words.
      b.insert(nesne.indexOf(QLatin1Char(' '), 7), QStringLiteral(" IF NOT EXISTS"));
      r += b + QStringLiteral("\nGO\n");
      continue;
    }
    // A column: its line in its table's definition.
    const QString tablo = nesne.section(QLatin1Char('.'), 0, 0), alan = nesne.section(QLatin1Char('.'), 1);
    // TBL_ILAC_TANIM.BARKOD is split at the dot, and the table's definition is searched line by
    // line for the column. The blank after the name keeps BARKOD from matching a column whose name
    // only begins with it. This relies on the creation script giving each column a line of its
    // own.
    for (const QString& satir : bolum(QStringLiteral("CREATE TABLE %1 (").arg(tablo)).split(QLatin1Char('\n')))
      if (satir.trimmed().startsWith(alan + QLatin1Char(' '), Qt::CaseInsensitive)) {
        QString tanim = satir.trimmed();
        // In the definition a comma separates the column from the next one; in the ALTER TABLE
        // statement it would be a syntax error. The last column of a table has none to remove.
        if (tanim.endsWith(QLatin1Char(',')))
          tanim.chop(1);
        r += QStringLiteral("ALTER TABLE %1 ADD COLUMN IF NOT EXISTS %2\nGO\n").arg(tablo, tanim);
      }
  }
  return r;
}
