/*
 * Shows one staff row in a form and writes it back. The constructor builds the boxes and ties most
 * of them to columns of the row; the two password boxes stay outside that binding. FormShow fills
 * the lists, empties both password boxes and loads the e-prescription one from its column.
 * ActionKaydetExecute carries the two boxes into the row just before the inherited save, guided by
 * what was typed since the form was shown.
 */
#include "PersonelF.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorLauncher.h"
#include "KorPassword.h"
#include "KorPrompter.h"
#include "SabitListeleri.h"
#include "ScreenRegistry.h"
#include "TanimAlanlari.h"
#include "TanimOrtak.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormPersonelF)

namespace {
// The login form takes this many characters of a user code: a longer one could never log in.
constexpr int kKullaniciAdiUzunlugu = 10;

// Hands the same box back, so a hint can be wrapped around the call that creates the box.
QLineEdit* Ipucu(QLineEdit* e, const QString& hint)
{
  e->setToolTip(hint);
  return e;
}
}  // namespace

TFormPersonelF::TFormPersonelF(QWidget* parent) : TFormQueryF(parent)
{
  setObjectName(QStringLiteral("FormPersonelF"));
  setWindowTitle(QStringLiteral("Personel Ayrıntısı"));
  if (Dm())
    QueryEsitle(static_cast<TDM*>(Dm())->Personel);

  // Spare width is shared 3 to 2 between the left and right columns.
  auto* columns = new QHBoxLayout(GroupBox1);
  auto* left = new QFormLayout;
  auto* rightBox = new QVBoxLayout;
  auto* right = new QFormLayout;
  columns->addLayout(left, 3);
  columns->addSpacing(12);
  columns->addLayout(rightBox, 2);
  rightBox->addLayout(right);

  EditTip = TanimCombo(this, left, QStringLiteral("Personel Türü"), QStringLiteral("TIP"));
  KodKutusuDoldur(EditTip, SabitListe(SabitTurPersonelTip), {}, false);
  TanimEditCift(this, left, QStringLiteral("Adı Soyadı"), QStringLiteral("ADISOYADI"), QStringLiteral("SOYADI"));
  TanimEdit(this, left, QStringLiteral("Ünvanı"), QStringLiteral("UNVAN"));
  TanimEdit(this, left, QStringLiteral("Görevi"), QStringLiteral("GOREVI"));
  EditBolum = TanimCombo(this, left, QStringLiteral("Bölüm/Klinik"), QStringLiteral("BOLUM_REF"));
  TanimEdit(this, left, QStringLiteral("Branş Kodu"), QStringLiteral("BRANS"));
  Ipucu(TanimEdit(this, left, QStringLiteral("Tescil No"), QStringLiteral("SICILNO")), QStringLiteral("Medula tescil no"));
  TanimEdit(this, left, QStringLiteral("TC Kimlik No"), QStringLiteral("TC_KIMLIK"));
  TanimEdit(this, left, QStringLiteral("Diploma No"), QStringLiteral("DIPLOMA_NO"));
  TanimEdit(this, left, QStringLiteral("Cep Telefonu"), QStringLiteral("CEPTEL"));
  TanimEdit(this, left, QStringLiteral("Ev Telefonu"), QStringLiteral("EVTEL"));
  TanimEdit(this, left, QStringLiteral("Ev Adresi"), QStringLiteral("ADRES"))->setMinimumWidth(320);
  EditSube = TanimCombo(this, left, QStringLiteral("Çalıştığı Şube"), QStringLiteral("SUBE_REF"));

  Ipucu(TanimEdit(this, right, QStringLiteral("SNet Klinik Sıra No"), QStringLiteral("SNET_KLINIK_SIRA")),
        QStringLiteral("Aynı branştan kaçıncı doktor"));
  // Texts and codes pair up by position: "Hemodiyaliz" goes with 56, "Aile Hekimliği" with 109. A
  // new entry needs both, at the same place.
  EditSertifika = TanimCombo(this, right, QStringLiteral("Sertifika"), QStringLiteral("SERTIFIKA_KODU"));
  KodKutusuDoldur(EditSertifika, {QStringLiteral("Yok"), QStringLiteral("Hemodiyaliz"), QStringLiteral("Aile Hekimliği")},
                  {0, 56, 109}, true);
  Ipucu(TanimEdit(this, right, QStringLiteral("Son Protokol"), QStringLiteral("OTOMATIK_SIRA_NO")),
        QStringLiteral("Son defter kayıt numarası"));
  // This box and the ones for clinic, branch, epicrisis and login right get no items here;
  // ListeleriOku supplies them at each showing.
  EditDurum = TanimCombo(this, right, QStringLiteral("Kayıt Durumu"), QStringLiteral("DURUM"));
  EditEpikriz = TanimCombo(this, right, QStringLiteral("Varsayılan Epikriz"), QStringLiteral("VARSAYILAN_EPIKRIZ"));
  EditMuayeneEkrani = TanimCombo(this, right, QStringLiteral("Hasta Ekranı Türü"), QStringLiteral("MUAYENE_EKRANI"));
  KodKutusuDoldur(EditMuayeneEkrani, {QStringLiteral("Standart Ekran"), QStringLiteral("Poliklinik Ekranı")}, {1, 2}, false);

  auto* giris = new QGroupBox(QStringLiteral("Programa Giriş"), GroupBox1);
  giris->setObjectName(QStringLiteral("GroupBoxGiris"));
  rightBox->addSpacing(8);
  rightBox->addWidget(giris);
  rightBox->addStretch(1);
  auto* login = new QFormLayout(giris);
  EditLoginYetki = new QComboBox(giris);
  EditLoginYetki->setObjectName(QStringLiteral("cxDBImageComboBoxLOGIN_YETKI"));
  login->addRow(QStringLiteral("Programa Giriş"), EditLoginYetki);
  QueryFSrc->Bind(EditLoginYetki, QStringLiteral("LOGIN_YETKI"));
  EditLoginUser = new QLineEdit(giris);
  EditLoginUser->setObjectName(QStringLiteral("DBEditLOGIN_USER"));
  EditLoginUser->setMaxLength(kKullaniciAdiUzunlugu);
  BuyukHarfKutusu(EditLoginUser);  // "i" is "İ", "ı" is "I"
  login->addRow(QStringLiteral("Kullanıcı Adı"), EditLoginUser);
  QueryFSrc->Bind(EditLoginUser, QStringLiteral("LOGIN_USER"));
  // Without a Bind call the typed text can't reach the row by itself; only ActionKaydetExecute
  // takes it over, as a hash.
  EditSifre = new QLineEdit(giris);
  EditSifre->setObjectName(QStringLiteral("EditSifre"));
  EditSifre->setEchoMode(QLineEdit::Password);
  EditSifre->setMaxLength(PasswordMaxLength);
  EditSifre->setPlaceholderText(QStringLiteral("Değiştirmek için yazınız"));
  EditSifre->setMinimumWidth(210);
  login->addRow(QStringLiteral("Şifre"), EditSifre);
  auto* terminal = new QLineEdit(giris);
  terminal->setObjectName(QStringLiteral("DBEditLOGIN_TERMINAL_ADI"));
  login->addRow(QStringLiteral("Terminal Adı"), terminal);
  QueryFSrc->Bind(terminal, QStringLiteral("LOGIN_TERMINAL_ADI"));
  EditERecete = new QLineEdit(giris);
  EditERecete->setObjectName(QStringLiteral("EditERecete"));
  EditERecete->setEchoMode(QLineEdit::Password);
  EditERecete->setToolTip(QStringLiteral("E-reçete ve e-rapor şifresi"));
  // textEdited fires for the user's typing but not for setText, so loading the stored password in
  // FormShow doesn't count as a change.
  connect(EditERecete, &QLineEdit::textEdited, this, [this] { m_eReceteDegisti = true; });
  login->addRow(QStringLiteral("E-Reçete Şifre"), EditERecete);
  // The "#" only turns the text into a link; the real address is worked out at the click.
  Label23 = new QLabel(QStringLiteral("<a href=\"#\">Şifre işlemleri</a>"), giris);
  Label23->setObjectName(QStringLiteral("Label23"));
  Label23->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  connect(Label23, &QLabel::linkActivated, this, [this] { Label23Click(); });
  login->addRow(QString(), Label23);
}

// Zero opens a new row just as -1 does; only a positive key opens an existing one.
void TFormPersonelF::SetKayitRef(int Ref)
{
  if (Ref > 0)
    KayitDegistir(Ref);
  else
    YeniKayitAc();
}

// Keeps scheme, host and port of the service address and replaces the rest with the login path: a
// service on port 8443 gives the login page on port 8443, and with no port given none is added. An
// address written without a scheme parses as a bare path with no host, so it gives an empty
// result.
QString TFormPersonelF::ERecetePortali()
{
  const QUrl service(CurrentParam.ERecete_ReceteIslemleri.trimmed());
  if (!service.isValid() || service.host().isEmpty())
    return QString();
  QUrl page;
  page.setScheme(service.scheme());
  page.setHost(service.host());
  page.setPort(service.port());
  page.setPath(QStringLiteral("/doktor/login.jsp"));
  return page.toString();
}

// Asks for the address again instead of relying on the state of the link, which was set when the
// form was last shown.
void TFormPersonelF::Label23Click()
{
  const QString page = ERecetePortali();
  if (!page.isEmpty())
    Launcher().OpenUrl(QUrl(page));
}

void TFormPersonelF::ListeleriOku()
{
  if (!Dm())
    return;
  // Lists whose rows may change while the screen lives are read at every showing.
  TKorDM& dm = *Dm();
  const QString ref = QStringLiteral("REF");
  const QString ack = QStringLiteral("ACK");
  // In SQL, joining with a null gives null, so coalesce keeps a branch readable when one part is
  // missing: a null KOD with ACK "Merkez" reads " - Merkez".
  KodKutusuDBDoldur(dm, EditSube, QStringLiteral("TBL_KURUM_ALT"), ref,
                    QStringLiteral("coalesce(KOD, '') || ' - ' || coalesce(ACK, '')"), {}, ack, true);
  KodKutusuDBDoldur(dm, EditEpikriz, QStringLiteral("TBL_RAPOR_DIZAYN"), ref, QStringLiteral("ADI"), {},
                    QStringLiteral("ADI"), true);
  KodKutusuDBDoldur(dm, EditBolum, QStringLiteral("TBL_BOLUM"), ref, ack, {}, ack, true);
  KayitDurumuKutusu(dm, EditDurum);
  // Code 0 is the one that allows login and 1 the one that refuses it, so the value can't be read
  // as a yes/no flag.
  KodKutusuDoldur(EditLoginYetki,
                  {QStringLiteral("Progama girebilir"), QStringLiteral("Programa giremez"), QStringLiteral("Yönetici")},
                  {0, 1, 2}, false);
}

// The lists come first and Refresh comes after the defaults are set, so the bound boxes are
// refreshed with their items and the row's final values in place.
void TFormPersonelF::FormShow()
{
  ListeleriOku();
  // The form can be shown again for another row; text left from the previous person would
  // otherwise be saved into this one.
  EditSifre->clear();
  EditERecete->clear();
  m_eReceteDegisti = false;
  if (QueryF.Active() && !QueryF.IsEmpty()) {
    // Only a new row gets 0 for an empty type and status; a value already set stays, and an
    // existing row with a null keeps it.
    if (QueryF.State() == TDataSetState::dsInsert)
      for (const char* f : {"TIP", "DURUM"}) {
        TKorField field = QueryF.FieldByName(QString::fromLatin1(f));
        if (field.IsNull())
          field.SetValue(0);
      }
    EditERecete->setText(SifreKutusuMetni(QueryF.FieldByName(QStringLiteral("ERECETE_SIFRE")).AsString()));
  }
  Label23->setEnabled(!ERecetePortali().isEmpty());
  QueryFSrc->Refresh();
  TFormQueryF::FormShow();
}

// The password columns are written first because the inherited save stores the row as it then
// stands. Outside insert and edit they are left alone. An EKorError raised while preparing them is
// shown and ends the save before the inherited part runs, with the typed text still in the boxes.
bool TFormPersonelF::ActionKaydetExecute()
{
  const TDataSetState st = QueryF.State();
  if (st == TDataSetState::dsInsert || st == TDataSetState::dsEdit) {
    try {
      // An empty box keeps the stored hash; a typed password gets a salt of its own.
      if (!EditSifre->text().isEmpty()) {
        // Typing "abc" and saving twice after a refusal hashes once; changing it to "abd" in
        // between hashes again.
        if (m_ozet.isEmpty() || m_hashlenen != EditSifre->text()) {
          m_ozet = HashPassword(EditSifre->text());
          m_hashlenen = EditSifre->text();
        }
        QueryF.FieldByName(QStringLiteral("LOGIN_SIFRE")).SetValue(m_ozet);
      }
      // Decided by the edit flag, not by the text: emptying this box is a change too, unlike the
      // login password, where empty means keep.
      if (m_eReceteDegisti)
        QueryF.FieldByName(QStringLiteral("ERECETE_SIFRE")).SetValue(SaklanacakSifre(EditERecete->text()));
    } catch (const EKorError& e) {
      Prompter().Error(KorUserMessage(e));
      return false;
    }
  }
  const bool saved = TFormQueryF::ActionKaydetExecute();
  if (saved) {
    // Cleared only after a successful save, so a refused one can be repeated without retyping.
    // Afterwards the plain password is dropped from the box and the member, and a second save
    // leaves LOGIN_SIFRE alone.
    EditSifre->clear();
    m_hashlenen.clear();
    m_ozet.clear();
    m_eReceteDegisti = false;
  }
  return saved;
}
