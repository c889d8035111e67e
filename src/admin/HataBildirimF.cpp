/*
 * Collects an error description and the steps to repeat it, and mails them together with the
 * program version, the institution and the current user. The base's save action serves as the send
 * button: ActionKaydetExecute has MesajHazirla check the recipients and fill the message, passes
 * it to TKorRM::SendMail and closes the form once that succeeds. MesajHazirla shows no dialog
 * itself; it reports through its result and the error text, and the caller decides what the user
 * sees.
 */
#include "HataBildirimF.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorMail.h"
#include "KorPrompter.h"
#include "ReportM.h"
#include "ScreenRegistry.h"
#include "StartUp.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TIBROVA_REGISTER_SCREEN(TFormHataBildirimF)

namespace {
// Flattens text for places that must stay on one line, such as the subject and the sender's name.
// Carriage returns vanish and line feeds become spaces, so "A\r\nB" gives "A B" with a single
// space.
QString OneLine(QString s)
{
  s.remove(QLatin1Char('\r'));
  s.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return s;
}
}  // namespace

// Without an rm the global RM is taken; that may be null too, which MesajHazirla allows for.
TFormHataBildirimF::TFormHataBildirimF(QWidget* owner, TRM* rm) : TFormQueryF(owner), m_rm(rm ? rm : RM)
{
  setObjectName(QStringLiteral("FormHataBildirimF"));
  setWindowTitle(QStringLiteral("Hata Bildirim Formu"));
  ActionKaydet->setText(QStringLiteral("&Gönder"));
  ActionKaydet->setToolTip(QStringLiteral("Hata bildirimini e-posta yoluyla gönder"));
  ActionKaydet->setStatusTip(ActionKaydet->toolTip());
  auto* box = new QVBoxLayout(GroupBox1);
  Label1 = new QLabel(QStringLiteral("Oluşan hatanın kısa açıklaması veya oluşan hata mesajı."), GroupBox1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  MemoHata = new QPlainTextEdit(GroupBox1);
  MemoHata->setObjectName(QStringLiteral("MemoHata"));
  Label2 = new QLabel(QStringLiteral("Bu hatanın tekrar oluşmasını veya görünmesini sağlamak için izlememiz gereken adımlar . "
                                     "Bu bölümü mutlaka doldurunuz."),
                      GroupBox1);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setWordWrap(true);
  MemoAdimlar = new QPlainTextEdit(GroupBox1);
  MemoAdimlar->setObjectName(QStringLiteral("MemoAdimlar"));
  // Tab moves on rather than typing a tab into the description.
  MemoHata->setTabChangesFocus(true);
  MemoAdimlar->setTabChangesFocus(true);
  auto* mail = new QFormLayout;
  EditAlliciMail = new QLineEdit(GroupBox1);
  EditAlliciMail->setObjectName(QStringLiteral("EditAlliciMail"));
  mail->addRow(QStringLiteral("Alıcı e-posta adresi"), EditAlliciMail);
  box->addWidget(Label1);
  box->addWidget(MemoHata, 1);
  box->addWidget(Label2);
  box->addWidget(MemoAdimlar, 1);
  box->addLayout(mail);
  EditAlliciMail->setText(TInstallSettings::Load(CurrentParam.ProgDir).MailAddress);
  resize(640, 520);
}

TFormHataBildirimF::~TFormHataBildirimF() = default;

void TFormHataBildirimF::FormShow()
{
  TFormQueryF::FormShow();
  // A plain form: nothing of the base's row handling applies, the action only sends.
  ActionKaydet->setEnabled(true);
  // Both descriptions start empty at each showing, while the recipient is set in the constructor
  // and keeps what was typed.
  MemoHata->clear();
  MemoAdimlar->clear();
  MemoHata->setFocus();
}

bool TFormHataBildirimF::MesajHazirla(TKorMailMessage& m, const QDateTime& at, QString& error)
{
  // Every recipient on its own: a line break inside one would start a header of its own.
  QStringList to;
  for (const QString& part : EditAlliciMail->text().split(QLatin1Char(','))) {
    const QString a = part.trimmed();
    if (a.isEmpty())
      continue;
    // The line break test looks at part, not a: trimmed() has already removed breaks at the ends,
    // so a alone would hide them.
    if (part.contains(QLatin1Char('\r')) || part.contains(QLatin1Char('\n')) || !KorMailAddressValid(a)) {
      error = QStringLiteral("Alıcı e-posta adresi geçerli değil: \"%1\".").arg(OneLine(a));
      return false;
    }
    to << a;
  }
  if (to.isEmpty()) {
    error = QStringLiteral("Alıcı e-posta adresi girilmemiş.");
    return false;
  }
  QString unvan, vergiNo;
  // Without m_rm the report is still built, with the institution's name and tax number left empty.
  if (m_rm) {
    m_rm->KurumMemYenile();
    TKorTable& k = m_rm->KurumMem;
    // The tax number is not part of the table's usual row: this report fills it.
    const QVariant vn = Dm()->AppConnection.Scalar(QStringLiteral("SELECT VERGINO FROM TBL_PARAM ORDER BY REF LIMIT 1"));
    k.First();
    k.Edit();
    k.FieldByName(QStringLiteral("VERGINO")).SetValue(vn);
    k.Post();
    unvan = k.FieldByName(QStringLiteral("UNVAN")).AsString();
    vergiNo = k.FieldByName(QStringLiteral("VERGINO")).AsString();
  }
  // The body keeps the name as stored; only this one-line copy goes into the subject and the
  // sender's name.
  const QString headerUnvan = OneLine(unvan).trimmed();
  QStringList body;
  body << ApplicationTitle() + QStringLiteral("  Sürüm: ") + CurrentParam.Surum_Str
       << QStringLiteral("Kurum Adı: ") + unvan << QStringLiteral("Vergi : ") + vergiNo
       << QStringLiteral("Kullanıcı : ") + CurrentUser.ID + QStringLiteral(" (") + CurrentUser.Name + QLatin1Char(')')
       << QStringLiteral("Tarih : ") + at.toString(QStringLiteral("dd.MM.yyyy hh:mm")) << QString() << Label1->text() << QString()
       << MemoHata->toPlainText() << QString() << QString() << QString() << Label2->text() << QString()
       << MemoAdimlar->toPlainText();
  // m is reset only after the recipients have passed, so a false result leaves the caller's
  // message as it was.
  m = TKorMailMessage();
  m.Body = body.join(QLatin1Char('\n'));
  m.Subject = headerUnvan + QStringLiteral(" hata bildirimi. ") + QLocale().toString(at.date(), QLocale::ShortFormat);
  m.FromName = headerUnvan;
  // The sender comes from the installation's settings, not from the box, so typing another
  // recipient does not change it.
  m.FromAddress = TInstallSettings::Load(CurrentParam.ProgDir).MailAddress;
  m.To = to;
  return true;
}

bool TFormHataBildirimF::ActionKaydetExecute()
{
  QString error;
  TKorMailMessage m;
  bool ok = false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    if (!MesajHazirla(m, QDateTime::currentDateTime(), error)) {
      // Override cursors stack, so each way out needs exactly one restore; here it comes before
      // the dialog, which would otherwise show the wait cursor.
      QApplication::restoreOverrideCursor();
      Prompter().Error(error);
      EditAlliciMail->setFocus();
      return false;
    }
    ok = TKorRM::SendMail(m, &error);
  } catch (const EKorError&) {
    ok = false;
  }
  QApplication::restoreOverrideCursor();
  if (!ok) {
    Prompter().Error(QStringLiteral("E-posta gönedrilemedi!"));
    return false;
  }
  Prompter().Info(QStringLiteral("E-başarıyla gönderildi!"));
  // Reached only after a successful send; on failure the form stays open with the typed text,
  // ready for another try.
  accept();
  return true;
}
