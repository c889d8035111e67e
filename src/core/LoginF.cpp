/*
 * Shows the login dialog and turns a typed user code and password into the current user. The
 * constructor builds the window, opens the connection through the data module and, when no staff
 * row has DURUM 0, has the manager's record made first. ActionKaydetExecute then does the login:
 * it asks the failure table whether the code must wait, reads the staff row, compares the
 * password, checks the rights and only then replaces CurrentUser and closes the dialog with 1.
 * Each refusal leaves CurrentUser as it was and the dialog open. Creators have to look at
 * Connected, since a failed connection is told to the user and not thrown.
 */
#include "LoginF.h"

#include "CurrentParam.h"
#include "DM.h"
#include "KorConnection.h"
#include "KorCrypt.h"
#include "KorError.h"
#include "KorGirdi.h"
#include "KorLauncher.h"
#include "KorPassword.h"
#include "KorPrompter.h"
#include "KorText.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace {
constexpr int kWidth = 536;
constexpr int kHeight = 278;

// Line breaks of a stored list become commas: "001\r\n002\r\n" gives "001,002,".
QString LinesToCommas(QString s)
{
  // The pair goes first: replacing single characters first would turn each "\r\n" into two commas,
  // "001,,002,,".
  s.replace(QLatin1String("\r\n"), QLatin1String(","));
  s.replace(QLatin1Char('\r'), QLatin1Char(','));
  s.replace(QLatin1Char('\n'), QLatin1Char(','));
  return s;
}
}  // namespace

QString TFormLoginF::SifreOzeti(const QString& password) { return HashPassword(password); }
bool TFormLoginF::SifreDogru(const QString& password, const QString& stored) { return VerifyPassword(password, stored); }

// Doubles from the first failure past SerbestHata: 3 failures give 0 seconds, 4 give 2, 5 give 4,
// 11 give 256, and 12 would give 512 but are held at 300.
int TFormLoginF::Bekleme(int HataSayisi)
{
  if (HataSayisi <= SerbestHata)
    return 0;
  // The exponent is capped before shifting, because the count in the table has no upper limit and
  // a shift past the width of int is undefined. The cap changes no result: 1 << 20 is already far
  // above EnUzunBekleme.
  const int kat = std::min(HataSayisi - SerbestHata, 20);
  return std::min(1 << kat, EnUzunBekleme);
}

const QString& TFormLoginF::GirisHatali()
{
  static const QString m = QStringLiteral("Kullanıcı kodu ya da şifre hatalı!");
  return m;
}

namespace {
// The failed logins of the typed codes (TBL_GIRIS_HATA), on the server's clock.
class TGirisHatalari {
public:
  explicit TGirisHatalari(TKorConnection& c) : m_c(c)
  {
    // to_regclass gives null for a table that does not exist, where a plain select would raise an
    // error. The constructor thus runs a query and can throw, so build it where EKorError is
    // caught.
    m_var = m_c.Scalar(QStringLiteral("SELECT to_regclass('tbl_giris_hata') IS NOT NULL")).toBool();
  }
  // Seconds the code still waits before an attempt; 0: none.
  int Kalan(const QString& Kod)
  {
    if (!m_var)
      return 0;
    // Rounded up, so that 0.2 seconds left still counts as 1 and not as free; an end already past
    // is negative and becomes 0. clock_timestamp() moves on even inside a transaction, where now()
    // would stand still.
    return m_c.Scalar(QStringLiteral("SELECT greatest(0, ceil(extract(epoch FROM BEKLEME_BITIS - clock_timestamp())))::integer "
                                     "FROM TBL_GIRIS_HATA WHERE KULLANICI = ?"),
                      {Kod})
        .toInt();
  }
  // One more failure of the code; the seconds it now waits.
  int Kaydet(const QString& Kod)
  {
    // The clean-up covers the rows of all codes and has to run before the insert: a code whose
    // last failure is over a day old loses its row and starts again at 1.
    if (!m_var)
      return 0;
    // The rows of codes a day without a failure are forgotten.
    m_c.ExecCount(QStringLiteral("DELETE FROM TBL_GIRIS_HATA WHERE SON_HATA < clock_timestamp() - interval '1 day'"));
    // Insert and increment are one statement, so failures of the same code from two workstations
    // at once are both counted. A new row gets a wait that ends at once; on a conflict
    // BEKLEME_BITIS is left alone and set below.
    const int sayi = m_c.Scalar(QStringLiteral("INSERT INTO TBL_GIRIS_HATA AS h (KULLANICI, HATA_SAYISI, SON_HATA, BEKLEME_BITIS) "
                                               "VALUES (?, 1, clock_timestamp(), clock_timestamp()) ON CONFLICT (KULLANICI) DO "
                                               "UPDATE SET HATA_SAYISI = h.HATA_SAYISI + 1, SON_HATA = clock_timestamp() "
                                               "RETURNING HATA_SAYISI"),
                                {Kod})
                         .toInt();
    const int bekle = TFormLoginF::Bekleme(sayi);
    // Within the free failures nothing is written, as the end stored with the row has already
    // passed.
    if (bekle > 0)
      m_c.ExecCount(QStringLiteral("UPDATE TBL_GIRIS_HATA SET BEKLEME_BITIS = clock_timestamp() + ? * interval '1 second' "
                                   "WHERE KULLANICI = ?"),
                    {bekle, Kod});
    return bekle;
  }
  void Sil(const QString& Kod)
  {
    if (m_var)
      m_c.ExecCount(QStringLiteral("DELETE FROM TBL_GIRIS_HATA WHERE KULLANICI = ?"), {Kod});
  }

private:
  TKorConnection& m_c;
  // While false, Kalan and Kaydet give 0 and Sil does nothing, so a login works without the table.
  bool m_var = false;
};

// A stored value no password matches, checked for a code that has none (unknown, or no
// password stored): the answer takes as long as for a known code. Made without hashing, so
// that its making slows no attempt of its own (an unknown code's first one, say).
QString KimseninOzeti() { return UnmatchablePasswordHash(); }
}  // namespace

TFormLoginF::TFormLoginF(QWidget* parent, std::function<QString()> connectString, TKorDM* dm) : TFormQueryF(parent, dm)
{
  setObjectName(QStringLiteral("FormLoginF"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  // A layout constrained to its size hint would size the window itself, against the fixed size set
  // below.
  layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
  layout()->setContentsMargins(0, 0, 0, 0);
  setFixedSize(kWidth, kHeight);
  Panel1->hide();  // the login has its own two buttons
  ActionKaydet->setToolTip(QStringLiteral("Bilgileri kaydet"));

  GroupBox1->setFlat(true);
  // The dark ground is the box's own, under the white texts: whatever the window system and
  // its style paint around a frameless window, the texts keep it.
  GroupBox1->setStyleSheet(QStringLiteral("QGroupBox#GroupBox1 { border: 2px solid #0a1c2e; background: qlineargradient("
                                          "x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #1f4e79, stop: 1 #0b2a45); }"));
  QPalette dark = palette();
  dark.setColor(QPalette::Window, QColor(0x0b, 0x2a, 0x45));
  dark.setColor(QPalette::WindowText, Qt::white);
  setPalette(dark);
  setAutoFillBackground(true);
  auto* outer = new QVBoxLayout(GroupBox1);
  outer->setContentsMargins(24, 24, 24, 12);
  Image1 = new QFrame(GroupBox1);  // the picture is painted by the form itself
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->hide();
  Shape1 = new QFrame(this);
  Shape1->setObjectName(QStringLiteral("Shape1"));
  Shape1->hide();

  auto* title = new QLabel(QStringLiteral("Tibrova"), GroupBox1);
  QFont tf = title->font();
  tf.setPointSize(tf.pointSize() + 10);
  tf.setBold(true);
  title->setFont(tf);
  title->setStyleSheet(QStringLiteral("color: white;"));
  outer->addWidget(title);
  outer->addStretch(1);

  auto* grid = new QGridLayout;
  grid->setColumnStretch(0, 1);
  Label1 = new QLabel(QStringLiteral("&Kullanıcı Kodu"), GroupBox1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel(QStringLiteral("&Şifre"), GroupBox1);
  Label2->setObjectName(QStringLiteral("Label2"));
  for (QLabel* l : {Label1, Label2})
    l->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
  EditUser = new QLineEdit(GroupBox1);
  EditUser->setObjectName(QStringLiteral("EditUser"));
  EditUser->setMaxLength(10);
  EditPwd = new QLineEdit(GroupBox1);
  EditPwd->setObjectName(QStringLiteral("EditPwd"));
  EditPwd->setMaxLength(PasswordMaxLength);
  KorSifreKutusu(EditPwd);
  // The buddies make the & in the captions work: Alt with the marked letter moves the focus to the
  // box.
  Label1->setBuddy(EditUser);
  Label2->setBuddy(EditPwd);
  for (QLineEdit* e : {EditUser, EditPwd})
    e->setMinimumWidth(160);
  grid->addWidget(Label1, 0, 1, Qt::AlignRight);
  grid->addWidget(EditUser, 0, 2);
  grid->addWidget(Label2, 1, 1, Qt::AlignRight);
  grid->addWidget(EditPwd, 1, 2);

  cxButton1 = new QPushButton(QStringLiteral("&Giriş"), GroupBox1);
  cxButton1->setObjectName(QStringLiteral("cxButton1"));
  cxButton1->setToolTip(QStringLiteral("Bilgileri kaydet"));
  cxButton1->setDefault(true);
  cxButton2 = new QPushButton(ActionVazgec->text(), GroupBox1);
  cxButton2->setObjectName(QStringLiteral("cxButton2"));
  cxButton2->setToolTip(ActionVazgec->toolTip());
  // An auto-default button becomes the dialog's default while it has the focus; switched off here,
  // cxButton1 stays the default.
  cxButton2->setAutoDefault(false);
  connect(cxButton1, &QPushButton::clicked, this, [this] { ActionKaydetExecute(); });
  connect(cxButton2, &QPushButton::clicked, ActionVazgec, &QAction::trigger);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cxButton1);
  buttons->addWidget(cxButton2);
  grid->addLayout(buttons, 2, 1, 1, 2);
  outer->addLayout(grid);
  outer->addStretch(1);

  auto* foot = new QHBoxLayout;
  LabelSurum = new QLabel(GroupBox1);
  LabelSurum->setObjectName(QStringLiteral("LabelSurum"));
  LabelSurum->setStyleSheet(QStringLiteral("color: white;"));
  Label4 = new QLabel(GroupBox1);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->setStyleSheet(QStringLiteral("color: white;"));
  Label4->setCursor(Qt::PointingHandCursor);
  Label4->hide();
  connect(Label4, &QLabel::linkActivated, this, [this](const QString&) {
    if (!m_vendorPage.isEmpty())
      Launcher().OpenUrl(QUrl(m_vendorPage));
  });
  foot->addWidget(LabelSurum);
  foot->addStretch(1);
  foot->addWidget(Label4);
  outer->addLayout(foot);

  // User codes follow the Turkish alphabet: a typed i is İ, a typed ı is I.
  connect(EditUser, &QLineEdit::textEdited, this, [this](const QString& t) {
    const QString up = AnsiUpperCaseTr(t);
    if (up != t) {
      // setText puts the cursor at the end, so its place is kept and set back; otherwise
      // correcting a letter in the middle of a code would throw the user to its end. textEdited is
      // not sent for setText, so this does not call itself again.
      const int pos = EditUser->cursorPosition();
      EditUser->setText(up.left(EditUser->maxLength()));
      EditUser->setCursorPosition(pos);
    }
  });

  setWindowTitle(QStringLiteral("Kullanıcı Girişi (") + CurrentParam.Surum_Str + QLatin1Char(')'));
  LabelSurum->setText(QStringLiteral("Sürüm: ") + CurrentParam.Surum_Str);

  TKorDM* d = Dm();
  try {
    if (!d)
      throw EKorError(QStringLiteral("Veri modülü yok."));
    // connectString is called inside the try, so a failure to read the settings is told and ends
    // the program just as a failed connection does.
    if (connectString) {
      d->Disconnect();
      d->Connect(connectString());
    }
    if (!d->AppConnection.Connected())
      throw EKorError(QStringLiteral("Veritabanı bağlantısı yok."));
    Connected = true;
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e), QStringLiteral("HATA"));
    // quit() has no effect before the event loop runs; the zero timer calls it from the loop. The
    // constructor returns normally with Connected still false, and none of the staff queries below
    // are run.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    return;
  }

  if (DM && d == DM)
    QueryEsitle(DM->Personel);
  TableName = QStringLiteral("TBL_PERSONEL");

  // Counts only rows with DURUM 0. The record made for the manager has that value, so the question
  // does not come back at the next start; when it is cancelled no row is written and it does.
  if (d->RecordCountBySql(QStringLiteral("TBL_PERSONEL"), QStringLiteral("DURUM = 0")) == 0)
    IlkYoneticiyiKaydet();

  // A single staff member without a rights level set is offered at once.
  if (d->RecordCountBySql(QStringLiteral("TBL_PERSONEL"), QStringLiteral("LOGIN_YETKI = 0")) == 1) {
    // The count of exactly 1 makes this a single row. A new database holding only the manager,
    // whose LOGIN_YETKI is 2, leaves the box empty.
    const QVariant code = d->AppConnection.Scalar(QStringLiteral("SELECT LOGIN_USER FROM TBL_PERSONEL WHERE LOGIN_YETKI = 0"));
    EditUser->setText(code.toString());
  }
}

void TFormLoginF::SetVendorPage(const QString& url)
{
  m_vendorPage = url;
  // The address is escaped so that its & or < shows as text and not as markup. The href is only
  // "#": the click handler opens m_vendorPage, whatever the link says.
  Label4->setText(QStringLiteral("<a href=\"#\" style=\"color: white;\">%1</a>").arg(url.toHtmlEscaped()));
  Label4->setVisible(!url.isEmpty());
}

void TFormLoginF::IlkYoneticiyiKaydet()
{
  // No password is built into the program: the first start chooses the manager's.
  QString pwd;
  // Repeats until two equal, non-empty entries of allowed length are given. Cancelling either
  // question leaves the method before anything is stored.
  for (;;) {
    QString first, second;
    if (!Prompter().InputText(QStringLiteral("Kullanıcı Girişi"),
                              QStringLiteral("Sistem yöneticisi (MANAGER) için bir şifre belirleyiniz:"), first, true))
      return;
    if (first.isEmpty()) {
      Prompter().Error(QStringLiteral("Şifre boş olamaz!"));
      continue;
    }
    if (first.size() > PasswordMaxLength) {
      // The login's password box could not take it: the manager would be locked out.
      first.fill(QLatin1Char(' '));
      Prompter().Error(QStringLiteral("Şifre en fazla %1 karakter olabilir!").arg(PasswordMaxLength));
      continue;
    }
    if (!Prompter().InputText(QStringLiteral("Kullanıcı Girişi"), QStringLiteral("Şifreyi tekrar yazınız:"), second, true))
      return;
    if (first != second) {
      Prompter().Error(QStringLiteral("Yazılan şifreler birbirini tutmuyor!"));
      continue;
    }
    pwd = first;
    break;
  }
  TKorDM* d = Dm();
  const TTableInfo& info = d->AppConnection.TableInfo(QStringLiteral("TBL_PERSONEL"));
  // fields and values are matched by position, so a column added to one needs its value at the
  // same place in the other. LOGIN_YETKI 2 lets the manager in without the menu check that
  // ActionKaydetExecute makes for others.
  QStringList fields{QStringLiteral("REF"), QStringLiteral("TIP"), QStringLiteral("ADISOYADI"), QStringLiteral("LOGIN_YETKI"),
                     QStringLiteral("LOGIN_USER"), QStringLiteral("LOGIN_SIFRE"), QStringLiteral("LOGIN_MENU"),
                     QStringLiteral("DURUM")};
  QVariantList values{d->GetREF(QStringLiteral("TBL_PERSONEL")), 3, QStringLiteral("SYSTEM MANAGER"), 2,
                      QStringLiteral("MANAGER"), SifreOzeti(pwd), QStringLiteral("MANAGER"), 0};
  // Named only where the table has the column, as an insert naming a missing one would fail.
  if (info.IndexOf(QStringLiteral("SOYADI")) >= 0) {
    fields << QStringLiteral("SOYADI");
    values << QString();
  }
  pwd.fill(QLatin1Char(' '));
  if (DM && d == DM) {
    DM->KayitEkle(DM->Personel, fields, values);
  } else {
    QStringList marks;
    // One mark for each field: eight, or nine with SOYADI.
    for (int i = 0; i < fields.size(); ++i)
      marks << QStringLiteral("?");
    d->AppConnection.Exec(QStringLiteral("INSERT INTO TBL_PERSONEL (%1) VALUES (%2)").arg(fields.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                          values);
  }
}

// Closes QueryF last, so its fields can't be read after this call. It does not end the login
// itself: the caller has to return false.
void TFormLoginF::Refuse(const QString& message, bool focusUser)
{
  Prompter().Error(message);
  if (focusUser)
    EditUser->setFocus();
  QueryF.Close();
}

bool TFormLoginF::ActionKaydetExecute()
{
  // The typed password leaves the box with this check, whatever its outcome.
  QString typed = EditPwd->text();
  EditPwd->clear();
  // The destructor runs on every return below, so no exit needs its own clearing. It holds a
  // reference and is declared after typed, so it is destroyed while typed still exists; the text
  // has to last until the rehash near the end.
  struct Wipe {
    QString& s;
    ~Wipe()
    {
      s.fill(QLatin1Char(' '));
      s.clear();
    }
  } wipe{typed};

  QueryF.Close();
  QueryF.SetTableName(QStringLiteral("TBL_PERSONEL"));
  // Codes that differ only in case can match several rows; the order makes the one with the lowest
  // REF the row that is used.
  QueryF.SQL = QStringLiteral("select * from TBL_PERSONEL where UPPER(LOGIN_USER) = :KOD order by REF");
  const QString kod = AnsiUpperCaseTr(EditUser->text());
  QueryF.Params = {{QStringLiteral("KOD"), kod}};
  TKorConnection& c = Dm()->AppConnection;
  // A pointer, because the constructor already queries the server: it has to be made inside the
  // try and after the session has been asked to take writes.
  std::unique_ptr<TGirisHatalari> hatalar;
  QString stored;
  bool dogru = false;
  try {
    // A login stores (its failures, a better hash): only on a server that takes writes.
    c.YazilabilirOturum();
    hatalar = std::make_unique<TGirisHatalari>(c);
    // A code still waiting is not checked at all, known or not.
    if (const int kalan = hatalar->Kalan(kod); kalan > 0) {
      // Returns without Kaydet, so trying during the wait neither raises the count nor lengthens
      // the wait.
      Refuse(QStringLiteral("Bu kullanıcı kodu ile art arda hatalı giriş denendi; %1 saniye sonra yeniden deneyin.").arg(kalan),
             false);
      return false;
    }
    QueryF.Open();
    QueryF.First();
    stored = QueryF.IsEmpty() ? QString() : QueryF.FieldByName(QStringLiteral("LOGIN_SIFRE")).AsString();
    // An unknown code and a wrong password take alike and read alike.
    dogru = SifreDogru(typed, stored.isEmpty() ? KimseninOzeti() : stored) && !stored.isEmpty();
    if (!dogru) {
      // Counted for an unknown code too. The first three failures show the plain message; the
      // fourth adds a wait of 2 seconds.
      const int bekle = hatalar->Kaydet(kod);
      Refuse(bekle > 0 ? GirisHatali() + QStringLiteral("\n\nBu kullanıcı kodu ile yeniden denemek için %1 saniye bekleyin.").arg(bekle)
                       : GirisHatali(),
             true);
      return false;
    }
    // The count is cleared by the right password alone, before the rights are looked at, so a user
    // refused below for lack of rights starts again at zero as well.
    hatalar->Sil(kod);
  } catch (const EKorError& e) {
    Prompter().Error(KorUserMessage(e));
    QueryF.Close();
    return false;
  }
  const int yetki = QueryF.FieldByName(QStringLiteral("LOGIN_YETKI")).AsInteger();
  const QString id = QueryF.FieldByName(QStringLiteral("LOGIN_USER")).AsString();
  // LOGIN_YETKI 1 is refused outright, 2 enters without a menu, and other values need a non-blank
  // LOGIN_MENU.
  if (yetki == 1) {
    Refuse(QStringLiteral("Bu kullanıcının sisteme girme yetkisi yok!"), true);
    return false;
  }
  if (yetki != 2 &&
      QueryF.FieldByName(QStringLiteral("LOGIN_MENU")).AsString().trimmed().isEmpty()) {
    Refuse(QStringLiteral("Menü bilgileri bulunamadı! \"Tanımlar > Personel Tanımları\" menüsünden bu kulllanıcı için menü "
                          "yetkilerini ayarlayınız."),
           false);
    return false;
  }

  // Filled in a copy, so that a field that fails to read or decrypt halfway leaves CurrentUser
  // whole. Members not set here, and those whose optional column is absent, keep their earlier
  // values.
  TCurrentUser u = CurrentUser;
  try {
    u.Ref = QueryF.FieldByName(QStringLiteral("REF")).AsInteger();
    u.ID = id;
    u.Name = QueryF.FieldByName(QStringLiteral("ADISOYADI")).AsString();
    u.HizmetYeri = QueryF.FieldByName(QStringLiteral("HIZMET_YERI")).AsInteger();
    u.VarsayilanEpikriz = QueryF.FieldByName(QStringLiteral("VARSAYILAN_EPIKRIZ")).AsInteger();
    u.BransKodu = QueryF.FieldByName(QStringLiteral("BRANS")).AsString();
    u.Bolumler = LinesToCommas(QueryF.FieldByName(QStringLiteral("BOLUMLER")).AsString());
    u.TCKimlik = QueryF.FieldByName(QStringLiteral("TC_KIMLIK")).AsString();
    const QString erecete = QueryF.FieldByName(QStringLiteral("ERECETE_SIFRE")).AsString();
    u.ERecete_Password = erecete.isEmpty() ? QString() : DecryptStringHex(erecete, SettingsPassphrase());
    if (QueryF.FindField(QStringLiteral("SUBE_REF")) >= 0)
      u.SubeRef = QueryF.FieldByName(QStringLiteral("SUBE_REF")).AsInteger();
    if (QueryF.FindField(QStringLiteral("MUAYENE_EKRANI")) >= 0 && !QueryF.FieldByName(QStringLiteral("MUAYENE_EKRANI")).IsNull())
      u.MuayeneEkranTuru = QueryF.FieldByName(QStringLiteral("MUAYENE_EKRANI")).AsInteger();
  } catch (const EKorError& e) {
    Refuse(KorUserMessage(e), false);
    return false;
  }
  // An empty list becomes "-1," and loses its comma with the others: the result is "-1", while
  // "001,002," becomes "001,002". The list therefore never ends up empty.
  if (u.Bolumler.isEmpty())
    u.Bolumler = QStringLiteral("-1,");
  if (u.Bolumler.endsWith(QLatin1Char(',')))
    u.Bolumler.chop(1);
  // The code MANAGER gets type 2 whatever its LOGIN_YETKI, except 1, which was refused above.
  u.UserType = id == QLatin1String("MANAGER") ? 2 : quint8(yetki);
  // A hash made with fewer iterations than the program's own now is made again, from the
  // password just typed; a failure leaves it for the next login.
  if (PasswordNeedsRehash(stored)) {
    try {
      // The old hash in the condition keeps a password changed elsewhere since the row was read
      // from being overwritten; the update then matches no row.
      c.ExecCount(QStringLiteral("UPDATE TBL_PERSONEL SET LOGIN_SIFRE = ? WHERE REF = ? AND LOGIN_SIFRE = ?"),
                  {SifreOzeti(typed), u.Ref, stored});
    } catch (const EKorError&) {
    }
  }
  CurrentUser = u;
  if (DM && Dm() == DM)
    DM->CurrentUserCode = [] { return CurrentUser.ID; };
  QueryF.Close();
  done(1);
  return true;
}

void TFormLoginF::mousePressEvent(QMouseEvent* e)
{
  // The borderless window moves with the mouse.
  if (e->button() == Qt::LeftButton && windowHandle()) {
    windowHandle()->startSystemMove();
    e->accept();
    return;
  }
  TFormQueryF::mousePressEvent(e);
}

void TFormLoginF::paintEvent(QPaintEvent*)
{
  QPainter p(this);
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, QColor(0x1f, 0x4e, 0x79));
  g.setColorAt(1, QColor(0x0b, 0x2a, 0x45));
  p.fillRect(rect(), g);
  QPen pen(QColor(0x0a, 0x1c, 0x2e));
  pen.setWidth(2);
  p.setPen(pen);
  // A pen 2 wide is centred on its line, so the rectangle is drawn 1 pixel in from each edge; on
  // the edge itself half of the border would be cut off.
  p.drawRect(rect().adjusted(1, 1, -1, -1));
}
