/*
 * Changes the logged-in user's password in TBL_PERSONEL and, where the application connection runs
 * as that user's own role, the role's password in the same transaction. Showing the screen reads
 * the row into m_ref and m_stored; saving checks the old password against m_stored and writes on
 * condition that the row still holds that hash. The new password reaches the connections,
 * CurrentParam and the settings file after the commit, so a rollback leaves them as they were.
 * Closing wipes the typed passwords and the hash.
 */
#include "SifreDegis.h"

#include "CnnSetADO.h"
#include "ConnectionSettings.h"
#include "CurrentParam.h"
#include "DM.h"
#include "IniFile.h"
#include "KorConnection.h"
#include "KorError.h"
#include "KorGirdi.h"
#include "KorPassword.h"
#include "KorPrompter.h"
#include "ScreenRegistry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormSifreDegis)

namespace {
const QString kHata = QStringLiteral("Hata");

QString QuotedRole(const QString& role)
{
  // Doubles the quotes inside the name, so a"b becomes "a""b" and does not end the identifier
  // early. Quoting also keeps the name's case as the server gave it.
  QString s = role;
  s.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + s + QLatin1Char('"');
}
}  // namespace

TFormSifreDegis::TFormSifreDegis(QWidget* owner, TDM* dm) : TFormOrj(owner), m_dm(dm ? dm : DM)
{
  setObjectName(QStringLiteral("FormSifreDegis"));
  setWindowTitle(QStringLiteral("Şifre Değiştirme"));
  auto* top = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  auto edit = [this, form](QLineEdit*& e, const char* name, const QString& caption, bool secret) {
    e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    if (secret) {
      KorSifreKutusu(e);
      // QLineEdit cuts longer input, so old and new passwords are entered under the same limit.
      e->setMaxLength(PasswordMaxLength);
    }
    e->setMinimumWidth(220);
    form->addRow(caption, e);
  };
  edit(Edit1, "Edit1", QStringLiteral("Kullanıcı Adınız"), false);
  edit(Edit2, "Edit2", QStringLiteral("Eski Şifre"), true);
  edit(Edit3, "Edit3", QStringLiteral("Yeni Şifrenizi Giriniz"), true);
  edit(Edit4, "Edit4", QStringLiteral("Tekrarlayınız"), true);
  Edit1->setReadOnly(true);
  top->addLayout(form);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  BtnKaydet = new QPushButton(QStringLiteral("&Kaydet"), this);
  BtnKaydet->setObjectName(QStringLiteral("BtnKaydet"));
  BtnKaydet->setDefault(true);
  BtnVazgec = new QPushButton(QStringLiteral("&Vazgeç"), this);
  BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
  buttons->addWidget(BtnKaydet);
  buttons->addWidget(BtnVazgec);
  top->addLayout(buttons);
  connect(BtnKaydet, &QPushButton::clicked, this, [this] { BtnKaydetClick(); });
  // QDialog::reject ends in done(), so cancelling wipes the boxes too.
  connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
  Edit1->setEnabled(false);
  BtnKaydet->setEnabled(false);
}

TFormSifreDegis::~TFormSifreDegis()
{
  // Covers a form destroyed without passing through done().
  ClearPasswords();
  Edit2->clear();
}

QString TFormSifreDegis::FoldedRoleName(const QString& name)
{
  // Only A to Z: the server leaves every other letter of an unquoted name as it is.
  QString s = name;
  // AYŞE becomes ayŞe; QString::toLower would change the Ş too and miss the role.
  for (QChar& c : s)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
      c = QChar(c.unicode() + 32);
  return s;
}

void TFormSifreDegis::showEvent(QShowEvent* e)
{
  TFormOrj::showEvent(e);
  FormShow();
}

void TFormSifreDegis::FormShow()
{
  // Reset first: if the row is missing or the query raises, m_ref stays 0 and saving stays off.
  Edit1->setEnabled(false);
  BtnKaydet->setEnabled(false);
  m_ref = 0;
  m_stored.clear();
  QSqlQuery q = m_dm->AppConnection.Exec(QStringLiteral("SELECT REF, LOGIN_USER, LOGIN_SIFRE FROM TBL_PERSONEL WHERE REF = ?"),
                                         {CurrentUser.Ref});
  if (!q.next())
    return;
  m_ref = q.value(0).toInt();
  Edit1->setText(q.value(1).toString());
  m_stored = q.value(2).toString();
  BtnKaydet->setEnabled(true);
}

void TFormSifreDegis::done(int r)
{
  // Whatever was typed goes with the screen.
  ClearPasswords();
  Edit2->clear();
  m_stored.clear();
  TFormOrj::done(r);
}

// Leaves the old password in Edit2, so a mistake in the new one does not mean typing the old one
// again.
void TFormSifreDegis::ClearPasswords()
{
  Edit3->clear();
  Edit4->clear();
}

bool TFormSifreDegis::BtnKaydetClick()
{
  if (m_ref == 0)
    return false;
  const QString eski = Edit2->text();
  if (!VerifyPassword(eski, m_stored)) {
    Prompter().Error(QStringLiteral("Eski şifrenizi hatalı girdiniz!"), kHata);
    Edit2->setFocus();
    return false;
  }
  // Compared before the empty check: a user whose old password is empty and who types nothing gets
  // this message, not the one about blanks.
  if (Edit3->text() == eski) {
    ClearPasswords();
    Prompter().Error(QStringLiteral("Eski şifreniz ile yeni şifreniz aynı!"), kHata);
    Edit3->setFocus();
    return false;
  }
  if (Edit3->text().isEmpty() || Edit4->text().isEmpty()) {
    ClearPasswords();
    Prompter().Error(QStringLiteral("Şifreyi boş geçemezsiniz!"), kHata);
    Edit3->setFocus();
    return false;
  }
  if (Edit3->text() != Edit4->text()) {
    ClearPasswords();
    Prompter().Error(QStringLiteral("Yeni şifrelerinizi aynı girmediniz.."), kHata);
    Edit3->setFocus();
    return false;
  }
  const QString yeni = Edit3->text();
  TKorConnection& cnn = m_dm->AppConnection;
  bool ownRole = false, sameName = false;
  QString role;
  TKorTransaction islem(*m_dm);
  try {
    // Only the role this connection logged in as, and only when it is the user's own: named
    // as the user, and opened with the old password just typed (one password for both), as
    // the server asks a change of another's with the old one. A login the workstations share
    // is not made a staff member's by a code named like it.
    role = cnn.Scalar(QStringLiteral("SELECT session_user")).toString();
    // Login AYSE folds to ayse and matches the role ayse; a role created in quotes as Ayse matches
    // no folded name.
    sameName = role == FoldedRoleName(Edit1->text());
    ownRole = sameName && TConnectParams::Parse(cnn.ConnectionString()).Password == eski;
    // The row must still hold the hash the old password was checked against.
    const int n = cnn.ExecCount(QStringLiteral("UPDATE TBL_PERSONEL SET LOGIN_SIFRE = ? WHERE REF = ? AND LOGIN_SIFRE = ?"),
                                {HashPassword(yeni), m_ref, m_stored});
    // 0 rows means the hash changed after FormShow or the row is gone; the exception leads to the
    // rollback below.
    if (n != 1)
      throw EKorError(QStringLiteral("Şifreniz bu arada başka bir yerden değiştirilmiş; ekranı kapatıp yeniden deneyin."));
    // PostgreSQL runs ALTER ROLE inside the transaction, so if it fails the UPDATE is undone with
    // it and both passwords stay the old one.
    if (ownRole) {
      // The server gets a verifier made here: the password itself never stands in SQL.
      cnn.Exec(QStringLiteral("ALTER ROLE ") + QuotedRole(role) + QStringLiteral(" PASSWORD ") +
               KorSqlQuoted(cnn.PasswordVerifier(role, yeni)));
    }
    islem.Commit();
  } catch (const EKorError& e) {
    islem.Rollback();
    Prompter().Error(KorUserMessage(e), kHata);
    return false;
  }
  if (ownRole) {
    // PostgreSQL asks for the password at login, so the open session goes on; a later connect
    // needs the new one.
    cnn.SetPasswordForReconnect(yeni);
    m_dm->LogConnection.SetPasswordForReconnect(yeni);
    if (CurrentParam.DB_User == role || FoldedRoleName(CurrentParam.DB_User) == role)
      CurrentParam.DB_Password = yeni;
    UpdateSettingsFile(role, yeni);
    Prompter().Info(QStringLiteral("Şifreniz değiştirildi!"));
  } else if (sameName) {
    Prompter().Info(QStringLiteral("Şifreniz değiştirildi!\nVeritabanı bağlantısı eski şifrenizle açılmadığından "
                                   "veritabanı sunucusundaki şifre değiştirilmedi."));
  } else {
    Prompter().Info(QStringLiteral("Şifreniz değiştirildi!\nVeritabanı bağlantısı başka bir kullanıcı adıyla açık "
                                   "olduğundan veritabanı sunucusundaki şifre değiştirilmedi."));
  }
  // accept() ends in done(), which empties the boxes and m_stored, so it comes after their last
  // use.
  accept();
  return true;
}

// Rewrites the file only when its AuthType is not 0 and its user folds to this role; a password
// kept there for another login must stay. A failure gives just a warning, since the change is
// already committed.
void TFormSifreDegis::UpdateSettingsFile(const QString& role, const QString& password)
{
  const QString file = FindFileIgnoringCase(CurrentParam.ProgDir, SettingsFileName());
  if (file.isEmpty())
    return;
  try {
    TConnectionValues v = ReadSettingsFileConnection(file);
    if (v.AuthType == 0 || FoldedRoleName(v.User) != role)
      return;
    v.Password = password;
    SaveSettingsFileConnection(file, v);
  } catch (const EKorError& e) {
    Prompter().Warning(QStringLiteral("Yeni şifre bağlantı ayar dosyasına yazılamadı; bir sonraki girişte bağlantı "
                                      "ayarlarından girin: %1")
                           .arg(e.Message()),
                       kHata);
  }
}
