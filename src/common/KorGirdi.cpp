#include "KorGirdi.h"
#include "KorError.h"
#include "KorMoney.h"
#include "KorPrompter.h"
#include "KorReportExpr.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMap>
#include <QStyle>
#include <QTimer>
#include <QStyleOptionFrame>
#include <QPointer>
#include <QProxyStyle>
#include <QToolButton>
#include <QPushButton>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {
const char* const kBaslik = "korBaslik";
const QString kTelefonMaske = QStringLiteral("(999) 999 99 99");
const char* const kTelefonFazla = "korTelefonFazla";  // a typed number the mask could not hold

QString Temiz(QString s)
{
  s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  s.remove(QLatin1Char('&'));
  s.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  s = s.trimmed();
  if (s.endsWith(QLatin1Char(':')))
    s.chop(1);
  return s.trimmed();
}

bool Icerir(QLayoutItem* it, const QWidget* w)
{
  if (!it)
    return false;
  if (it->widget() == w)
    return true;
  if (QLayout* l = it->layout())
    for (int i = 0; i < l->count(); ++i)
      if (Icerir(l->itemAt(i), w))
        return true;
  return false;
}

// The label of the form row whose field is w or a layout holding w; in a grid laid out as
// captions and boxes side by side, the nearest caption before the box in its row (a pair of
// boxes shares one).
QWidget* FormEtiketi(QLayout* l, const QWidget* w)
{
  if (!l)
    return nullptr;
  if (auto* f = qobject_cast<QFormLayout*>(l))
    for (int r = 0; r < f->rowCount(); ++r)
      if (Icerir(f->itemAt(r, QFormLayout::FieldRole), w))
        if (QLayoutItem* label = f->itemAt(r, QFormLayout::LabelRole))
          return label->widget();
  // A grid laid out as label, box, label, box: the nearest label left of the box's cell.
  if (auto* g = qobject_cast<QGridLayout*>(l))
    for (int i = 0; i < g->count(); ++i)
      if (Icerir(g->itemAt(i), w)) {
        int r = 0, c = 0, rs = 0, cs = 0;
        g->getItemPosition(i, &r, &c, &rs, &cs);
        for (int k = c - 1; k >= 0; --k)
          if (QLayoutItem* once = g->itemAtPosition(r, k); once && qobject_cast<QLabel*>(once->widget()))
            return once->widget();
        break;
      }
  for (int i = 0; i < l->count(); ++i)
    if (QWidget* label = FormEtiketi(l->itemAt(i)->layout(), w))
      return label;
  return nullptr;
}

// The layout under l that holds w itself as one of its items, and w's place in it.
QLayout* Tutan(QLayout* l, const QWidget* w, int& at)
{
  if (!l)
    return nullptr;
  for (int i = 0; i < l->count(); ++i) {
    QLayoutItem* it = l->itemAt(i);
    if (it->widget() == w) {
      at = i;
      return l;
    }
    if (QLayout* t = Tutan(it->layout(), w, at))
      return t;
  }
  return nullptr;
}

// Stands between a caption and its box without being a box of its own: a day's arrow button,
// or the first box of a range whose caption names both ("Takip Tarihi" [ilk] [son]).
bool EtiketleKutuArasi(const QWidget* x, const QWidget* w)
{
  if (qobject_cast<const QToolButton*>(x) || qobject_cast<const QPushButton*>(x))
    return true;
  return qobject_cast<const QDateTimeEdit*>(x) && qobject_cast<const QDateTimeEdit*>(w);
}

// The label before w in the row of boxes it stands in, as a filter row puts a caption before
// its box ("İlk Tarih" [box] "Son Tarih" [box]); nullptr when another box stands there first.
// Form and grid rows are FormEtiketi's.
const QLabel* OncekiEtiket(const QWidget* w)
{
  int at = -1;
  QLayout* l = w->parentWidget() ? Tutan(w->parentWidget()->layout(), w, at) : nullptr;
  if (!l || qobject_cast<QFormLayout*>(l) || qobject_cast<QGridLayout*>(l))
    return nullptr;
  for (int i = at - 1; i >= 0; --i) {
    QLayoutItem* it = l->itemAt(i);
    if (it->spacerItem())
      continue;
    QWidget* x = it->widget();
    if (auto* label = qobject_cast<const QLabel*>(x))
      return label;
    if (!x || !EtiketleKutuArasi(x, w))
      return nullptr;
  }
  return nullptr;
}

QString Rakamlar(const QString& s)
{
  QString d;
  for (const QChar c : s)
    if (c.isDigit())
      d += c;
  return d;
}
}  // namespace

QString KorKutuBasligi(const QWidget* w)
{
  if (!w)
    return QString();
  const QString verilen = w->property(kBaslik).toString();
  if (!verilen.isEmpty())
    return verilen;
  // The row label of the box, or of the pair of boxes it sits in.
  for (const QWidget* cur = w; cur && cur->parentWidget(); cur = cur->parentWidget()) {
    if (auto* label = qobject_cast<QLabel*>(FormEtiketi(cur->parentWidget()->layout(), cur)))
      if (!Temiz(label->text()).isEmpty())
        return Temiz(label->text());
    if (cur != w)
      break;
  }
  if (const QWidget* top = w->window())
    for (const QLabel* label : top->findChildren<QLabel*>())
      if (label->buddy() == w && !Temiz(label->text()).isEmpty())
        return Temiz(label->text());
  // A date box of a filter row stands after its caption; a "-" between two dates is none.
  if (const QLabel* label = qobject_cast<const QDateTimeEdit*>(w) ? OncekiEtiket(w) : nullptr) {
    const QString t = Temiz(label->text());
    if (std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.isLetter(); }))
      return t;
  }
  return w->accessibleName();
}

void KorKutuSigdir(QLineEdit* e, const QString& ornek)
{
  QStyleOptionFrame o;
  o.initFrom(e);
  o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
  // The line edit's own text margins (2 a side) and the cursor's room.
  const QSize metin(e->fontMetrics().horizontalAdvance(ornek) + 6, e->fontMetrics().height());
  e->setMinimumWidth(e->style()->sizeFromContents(QStyle::CT_LineEdit, &o, metin, e).width());
}

// ---------------------------------------------------------------- phone numbers

QString KorTelefonRakamlari(const QString& typed)
{
  const QString t = typed.trimmed();
  QString d = Rakamlar(t);
  if (t.startsWith(QLatin1Char('+'))) {
    if (d.startsWith(QLatin1String("90")))
      d.remove(0, 2);
  } else if (d.startsWith(QLatin1String("0090"))) {
    d.remove(0, 4);
  } else if (d.size() == 12 && d.startsWith(QLatin1String("90"))) {
    d.remove(0, 2);
  }
  if (d.size() == 11 && d.startsWith(QLatin1Char('0')))
    d.remove(0, 1);
  return d;
}

QString KorTelefonGoster(const QString& stored)
{
  const QString d = KorTelefonRakamlari(stored);
  return d.size() == 10 && !d.startsWith(QLatin1Char('0')) ? d : stored;
}

namespace {
// What a phone box holds while it is typed into: the text as the user typed it since the
// box was empty, so that "+9", "0" or "00" wait for the digits that follow them.
class TTelefonGirisi : public QObject {
public:
  explicit TTelefonGirisi(QLineEdit* e) : QObject(e), m_e(e)
  {
    setObjectName(QStringLiteral("korTelefonGirisi"));
    // Another number in the box (typed over or shown from a row) is no longer the one refused.
    connect(e, &QLineEdit::textChanged, this, [this] {
      if (Rakamlar(m_e->text()) != m_kesik)
        Unut();
    });
  }

  bool eventFilter(QObject* o, QEvent* ev) override
  {
    if (o != m_e)
      return false;
    if (ev->type() == QEvent::FocusIn)
      m_yazilan.clear();
    if (ev->type() != QEvent::KeyPress)
      return false;
    auto* k = static_cast<QKeyEvent*>(ev);
    if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete)
      Unut();  // the refused number is being put right
    QString gelen;
    if (k->matches(QKeySequence::Paste))
      gelen = QGuiApplication::clipboard()->text();
    else if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
      return false;
    else
      gelen = k->text();
    if (gelen.isEmpty() || !gelen.at(0).isPrint())
      return false;
    for (const QChar c : gelen)
      if (!c.isDigit() && !QStringLiteral("+ -()./").contains(c))
        return true;  // the mask takes digits only
    const QString kutu = Rakamlar(m_e->text());
    QString once;
    if (m_e->hasSelectedText()) {
      if (Rakamlar(m_e->selectedText()) != kutu)
        return false;  // part of the number replaced: the mask's own editing
    } else {
      // Typing in the middle is the mask's own editing too.
      if (!Rakamlar(m_e->text().mid(m_e->cursorPosition())).isEmpty())
        return false;
      once = Fazla() || Bekleyen(m_yazilan) == kutu ? m_yazilan : kutu;
    }
    const QString yeni = once + gelen;
    const QString rakam = Bekleyen(yeni);
    if (rakam.size() > 10 || Yabanci(yeni)) {
      // Nothing is cut to fit: the box keeps what it shows, and its check refuses the
      // number as typed, naming the box.
      QApplication::beep();
      m_yazilan = yeni;
      m_kesik = Rakamlar(m_e->text());
      m_e->setProperty(kTelefonFazla, yeni);
      Q_EMIT m_e->textEdited(m_e->text());
      return true;
    }
    m_yazilan = yeni;
    m_e->setText(rakam);
    m_e->setCursorPosition(Konum(int(rakam.size())));
    Q_EMIT m_e->textEdited(m_e->text());
    return true;
  }

private:
  bool Fazla() const { return !m_e->property(kTelefonFazla).toString().isEmpty(); }
  void Unut()
  {
    m_kesik.clear();
    m_e->setProperty(kTelefonFazla, QVariant());
  }
  // A number with a country code other than Turkey's ("+44 ...", "0044 ...").
  static bool Yabanci(const QString& s)
  {
    QString t;
    for (const QChar c : s)
      if (c.isDigit() || c == QLatin1Char('+'))
        t += c;
    if (t.startsWith(QLatin1Char('+')))
      return !t.startsWith(QLatin1String("+90")) && !QStringLiteral("+90").startsWith(t);
    return t.startsWith(QLatin1String("00")) && !t.startsWith(QLatin1String("0090")) && !QStringLiteral("0090").startsWith(t);
  }
  // The digits a text gives so far: nothing while it is only the start of "+90" or "0090".
  static QString Bekleyen(const QString& s)
  {
    QString t;
    for (const QChar c : s)
      if (c.isDigit() || c == QLatin1Char('+'))
        t += c;
    if (QStringLiteral("+90").startsWith(t) || QStringLiteral("0090").startsWith(t))
      return QString();
    QString d = KorTelefonRakamlari(t);
    // "05..." as it is typed: the trunk 0 goes before the number is whole.
    if (d.startsWith(QLatin1Char('0')))
      d.remove(0, 1);
    return d;
  }
  // The cursor position after n digits of the mask.
  static int Konum(int n)
  {
    int seen = 0;
    for (int i = 0; i < kTelefonMaske.size(); ++i)
      if (kTelefonMaske.at(i) == QLatin1Char('9') && seen++ == n)
        return i;
    return int(kTelefonMaske.size());
  }
  QLineEdit* m_e;
  QString m_yazilan;
  QString m_kesik;  // the digits the box showed when a number too long or foreign was refused
};
}  // namespace

void KorTelefonKutusu(QLineEdit* e, const QString& caption)
{
  e->setInputMask(kTelefonMaske);
  // Wide enough for the whole number: a narrower box scrolls its first digits out of sight.
  KorKutuSigdir(e, QStringLiteral("(000) 000 00 00"));
  e->setProperty(kBaslik, caption);
  e->setProperty("korTelefon", true);
  if (!e->findChild<QObject*>(QStringLiteral("korTelefonGirisi"), Qt::FindDirectChildrenOnly))
    e->installEventFilter(new TTelefonGirisi(e));
}

void KorTelefonDenetle(const QLineEdit* e)
{
  if (!e || !e->property("korTelefon").toBool())
    return;
  const QString d = Rakamlar(e->text());
  if (e->property(kTelefonFazla).toString().isEmpty() && (d.isEmpty() || (d.size() == 10 && !d.startsWith(QLatin1Char('0')))))
    return;
  throw EKorError(QStringLiteral("\"%1\" alanındaki numara geçerli bir telefon numarası değil: alan koduyla birlikte "
                                 "10 haneli olmalı, örneğin (532) 123 45 67.")
                      .arg(KorKutuBasligi(e)));
}

// ---------------------------------------------------------------- times kept as text

namespace {
const char* const kSaatMetni = "korSaatMetni";
const char* const kSaatFazla = "korSaatFazla";  // what was typed when more came than the box holds

// The keys of a time box: a separator moves to the minutes (after one digit the hour is that
// digit), a letter is refused, a key beyond the four digits marks the box as holding less than
// was typed.
class TSaatMetniGirisi : public QObject {
public:
  explicit TSaatMetniGirisi(QLineEdit* e) : QObject(e), m_e(e)
  {
    setObjectName(QStringLiteral("korSaatMetniGirisi"));
    connect(e, &QLineEdit::textChanged, this, [this] {
      if (m_e->text() != m_fazlaIken)
        m_e->setProperty(kSaatFazla, QVariant());
    });
  }
  bool eventFilter(QObject* o, QEvent* ev) override
  {
    if (o != m_e)
      return false;
    if (ev->type() == QEvent::FocusIn)
      m_yazilan.clear();
    if (ev->type() != QEvent::KeyPress || m_e->isReadOnly())
      return false;
    auto* k = static_cast<QKeyEvent*>(ev);
    if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete) {
      m_yazilan.clear();
      m_e->setProperty(kSaatFazla, QVariant());
      return false;
    }
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
      return false;
    const QString t = k->text();
    if (t.size() != 1 || !t.at(0).isPrint())
      return false;
    const QChar c = t.at(0);
    const bool rakam = c.isDigit() && c.unicode() < 128;
    const bool ayrac = QStringLiteral(":., ").contains(c);
    if (!rakam && !ayrac) {
      QApplication::beep();  // a time takes no letters
      return true;
    }
    if (m_e->hasSelectedText() && m_e->selectedText() == m_e->text())
      m_yazilan.clear();  // typed over
    m_yazilan += c;
    const QString d = Rakamlar(m_e->text().left(m_e->cursorPosition()));
    const bool dolu = !m_e->hasSelectedText() && Rakamlar(m_e->text()).size() >= 4 && m_e->cursorPosition() >= 5;
    if (dolu || !m_e->property(kSaatFazla).toString().isEmpty()) {
      QApplication::beep();
      m_fazlaIken = m_e->text();
      m_e->setProperty(kSaatFazla, m_yazilan);
      Q_EMIT m_e->textEdited(m_e->text());
      return true;
    }
    if (ayrac) {
      // The colon's own place: on to the minutes; after one digit that digit is the hour.
      const int pos = m_e->cursorPosition();
      if (pos == 1 && d.size() == 1) {
        m_e->setText(QLatin1Char('0') + d + QLatin1Char(':') + m_e->text().mid(3));
        m_e->setCursorPosition(3);
        Q_EMIT m_e->textEdited(m_e->text());
      } else if (pos == 2) {
        m_e->setCursorPosition(3);
      }
      return true;
    }
    return false;
  }

private:
  QLineEdit* m_e;
  QString m_yazilan;    // the keys typed since the box was entered or typed over
  QString m_fazlaIken;  // the text the box showed when more was typed than it holds
};
}  // namespace

void KorSaatMetniKutusu(QLineEdit* e, const QString& caption)
{
  if (!e)
    return;
  e->setInputMask(QStringLiteral("99:99"));
  KorKutuSigdir(e, QStringLiteral("00:00"));
  if (!caption.isEmpty())
    e->setProperty(kBaslik, caption);
  e->setProperty(kSaatMetni, true);
  if (!e->findChild<QObject*>(QStringLiteral("korSaatMetniGirisi"), Qt::FindDirectChildrenOnly))
    e->installEventFilter(new TSaatMetniGirisi(e));
}

bool KorSaatMetniKutusuMu(const QWidget* e) { return e && e->property(kSaatMetni).toBool(); }

QString KorSaatMetni(const QLineEdit* e)
{
  if (!e)
    return {};
  const QString d = Rakamlar(e->text());
  if (d.isEmpty())
    return {};
  const QTime t = d.size() == 4 ? QTime::fromString(d, QStringLiteral("HHmm")) : QTime();
  return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : e->text().trimmed();
}

void KorSaatMetniDenetle(const QLineEdit* e)
{
  if (!KorSaatMetniKutusuMu(e))
    return;
  const QString fazla = e->property(kSaatFazla).toString();
  const QString d = Rakamlar(e->text());
  if (fazla.isEmpty() && (d.isEmpty() || (d.size() == 4 && QTime::fromString(d, QStringLiteral("HHmm")).isValid())))
    return;
  const QString yazilan = fazla.isEmpty() ? e->text().trimmed() : fazla;
  throw EKorError(QStringLiteral("\"%1\" alanına girilen %2 geçerli bir saat değil: saati ss:dd olarak yazın, örneğin 08:30.")
                      .arg(KorKutuBasligi(e), yazilan));
}

namespace {
// The masking character is a style hint. A style sheet rule for it is ignored by Qt as soon as
// a parent carries a sheet of its own (the login's panel does), so the hint comes from a
// style of our own beneath whatever sheet applies.
class TSifreStili : public QProxyStyle {
public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override
  {
    if (hint == SH_LineEdit_PasswordCharacter)
      return u'*';
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};
}  // namespace

void KorSifreKutusu(QLineEdit* e)
{
  // One style for every password box, owned by the application.
  static QPointer<TSifreStili> stil;
  if (!stil) {
    stil = new TSifreStili;
    stil->setParent(qApp);
  }
  e->setStyle(stil);
  e->setEchoMode(QLineEdit::Password);
  e->setInputMethodHints(e->inputMethodHints() | Qt::ImhHiddenText | Qt::ImhSensitiveData |
                         Qt::ImhNoPredictiveText);
}

// ---------------------------------------------------------------- dates

namespace {
QString GecersizTarih(const QString& caption, const QString& typed)
{
  return QStringLiteral("\"%1\" alanına girilen %2 geçerli bir tarih değil.").arg(caption, typed);
}
QString GelecekTarih(const QString& caption, const QDate& d)
{
  return QStringLiteral("\"%1\" bugünden sonraki bir tarih olamaz (%2).").arg(caption, d.toString(QStringLiteral("dd.MM.yyyy")));
}

// The earliest day a date box takes: the server and the state services take no day of the
// first centuries.
const QDate kIlkGun(1900, 1, 1);

bool AyracMi(QChar c) { return QStringLiteral("./-:, ").contains(c); }

bool SayiBolumu(QDateTimeEdit::Section s)
{
  return s == QDateTimeEdit::DaySection || s == QDateTimeEdit::MonthSection || s == QDateTimeEdit::YearSection ||
         s == QDateTimeEdit::HourSection || s == QDateTimeEdit::MinuteSection || s == QDateTimeEdit::SecondSection;
}

// A time box shows no day, and Qt gives it one of its own (01.01.2000): its setDateTime makes
// the day of the value given the box's whole range, which would make midnight its minimum and
// so its empty state. A time box that may be empty is therefore kept on a range of two days:
// the day before (whose midnight is "no time") and its own day (every time typed or shown),
// and a time is put into it only through SaatKoy.
bool SaatKutusu(const QDateTimeEdit* e) { return !(e->displayedSections() & QDateTimeEdit::DateSections_Mask); }
bool BosSaatKutusu(const QDateTimeEdit* e) { return SaatKutusu(e) && !e->specialValueText().isEmpty(); }
QDate SaatGunu(const QDateTimeEdit* e) { return e->maximumDate(); }
// Puts a time (an invalid one: none) into a time box that may be empty, on its own day.
void SaatKoy(QDateTimeEdit* e, const QTime& t)
{
  const QDate gun = e->maximumDate();
  const QDateTime bos(gun.addDays(-1), QTime(0, 0)), ilk(gun, QTime(0, 0)), son(gun, QTime(23, 59, 59, 999));
  if (!t.isValid()) {
    e->setDateTimeRange(bos, bos);  // the value follows the range: the day before's midnight
    e->setMaximumDateTime(son);
    e->setTime(QTime(0, 0));  // shown again as what it now holds
    return;
  }
  if (e->dateTime().date() != gun)
    e->setDateTimeRange(ilk, son);  // onto its own day
  e->setMinimumDateTime(bos);
  e->setTime(t);
}

// What a box holds while it is typed into, section by section: Qt's own editing clamps a
// section to what the others allow while they are still being typed (29.02 of a year that has
// none, 31 of a short month), so the box takes the keys itself and shows them as typed, and
// the date is taken, or refused naming the box, once the typing is over.
class TTarihGirisi : public QObject {
public:
  explicit TTarihGirisi(QDateTimeEdit* e) : QObject(e), m_e(e)
  {
    setObjectName(QStringLiteral("korTarihGirisi"));
    Hepsi().push_back(this);
  }
  ~TTarihGirisi() override { std::erase(Hepsi(), this); }
  QDateTimeEdit* Kutu() const { return m_e; }
  // Every date box's input, in the order they were made: a search checks the few boxes of its
  // screen through this instead of walking every widget the screen holds.
  static std::vector<TTarihGirisi*>& Hepsi()
  {
    static std::vector<TTarihGirisi*> hepsi;
    return hepsi;
  }
  bool SonBugun = false;

  // True when the event is taken.
  bool Olay(QEvent* ev);
  // The typing is over: the typed date goes into the box, or is refused (told when Soyle).
  void Bitir(bool Soyle);
  // The box shows a value it refused; Mesaj says why.
  bool Tutuyor()
  {
    if (!m_reddedilen.isEmpty() && m_e->text() != m_reddedilen)
      m_reddedilen.clear();  // another value was put into the box since
    return !m_reddedilen.isEmpty();
  }
  QString Mesaj;
  bool Soylenmedi = false;  // refused on leaving, not told yet
  // Gives the event to the box's own handling first, then shows the refused value again.
  bool Sonra(QEvent* ev);
  bool Iletiliyor = false;

private:
  struct TCozum {
    QStringList parca;   // the typed text of each section; empty where nothing was typed
    bool tasti = false;  // more or other keys than the sections hold
    int bolum = 0;       // the section the next key goes into
  };
  int Genislik(int i) const
  {
    const auto s = m_e->sectionAt(i);
    if (s == QDateTimeEdit::YearSection)
      return m_e->displayFormat().contains(QLatin1String("yyyy")) ? 4 : 2;
    return 2;
  }
  TCozum Coz() const;
  // The date and time the typed sections go into: the box's own, or for an empty box today at
  // midnight. A time box shows no day: its times are those of its one day, whatever day a
  // stored time came with, from empty and from a value alike.
  QDateTime Kaynak() const
  {
    const bool bos = Bos() || m_bosaltildi;
    if (SaatKutusu(m_e))
      return QDateTime(SaatGunu(m_e), bos ? QTime(0, 0) : m_e->time());
    return bos ? QDateTime(QDate::currentDate(), QTime(0, 0)) : m_e->dateTime();
  }
  bool Bos() const { return !m_e->specialValueText().isEmpty() && m_e->dateTime() == m_e->minimumDateTime(); }
  static int Deger(const QDateTime& dt, QDateTimeEdit::Section s);
  QString Metin(const TCozum& c) const;
  // The date the typed sections give with the others as the box holds them; invalid when none.
  QDateTime Aday(const TCozum& c) const;
  void Goster(const QString& t);
  // The box shows its own value again.
  void Yenile()
  {
    if (BosSaatKutusu(m_e))
      return SaatKoy(m_e, Bos() ? QTime() : m_e->time());
    m_e->setDateTime(m_e->dateTime());
  }
  void Tus(QChar c);
  void Yapistir(const QString& t);
  void Ayarla(const QDateTime& dt);
  void Reddet(const QString& metin, const QString& mesaj, bool Soyle);

  QDateTimeEdit* m_e;
  bool m_yaziyor = false;
  int m_baslangic = 0;
  QString m_tuslar;
  bool m_bosaltildi = false;  // emptied with Delete or Backspace
  int m_siradaki = 0;         // where the next typing starts: -1 for the section at the cursor
  bool m_tiklandi = false;    // entered by the click being delivered
  QString m_reddedilen;
};

TTarihGirisi* Girisi(const QDateTimeEdit* e)
{
  return dynamic_cast<TTarihGirisi*>(e->findChild<QObject*>(QStringLiteral("korTarihGirisi"), Qt::FindDirectChildrenOnly));
}

TTarihGirisi* Girisi(QDateTimeEdit* e, bool Olustur)
{
  auto* g = Girisi(e);
  if (!g && Olustur) {
    KorYerelSaat(e);  // the typed day is built on local time, so the box keeps it
    g = new TTarihGirisi(e);
  }
  return g;
}

int TTarihGirisi::Deger(const QDateTime& dt, QDateTimeEdit::Section s)
{
  switch (s) {
  case QDateTimeEdit::DaySection: return dt.date().day();
  case QDateTimeEdit::MonthSection: return dt.date().month();
  case QDateTimeEdit::YearSection: return dt.date().year();
  case QDateTimeEdit::HourSection: return dt.time().hour();
  case QDateTimeEdit::MinuteSection: return dt.time().minute();
  case QDateTimeEdit::SecondSection: return dt.time().second();
  default: return 0;
  }
}

TTarihGirisi::TCozum TTarihGirisi::Coz() const
{
  TCozum c;
  const int n = m_e->sectionCount();
  c.parca = QStringList(n, QString());
  int i = m_baslangic;
  auto atla = [&] {
    while (i < n && !SayiBolumu(m_e->sectionAt(i)))
      ++i;
  };
  atla();
  bool doldu = false;  // the last key filled its section: the box moved on by itself
  for (const QChar k : m_tuslar) {
    if (k.isDigit() && k.unicode() < 128) {
      if (i >= n) {
        c.tasti = true;
        continue;
      }
      c.parca[i] += k;
      doldu = c.parca[i].size() >= Genislik(i);
      if (doldu) {
        ++i;
        atla();
      }
    } else if (AyracMi(k)) {
      if (doldu) {
        doldu = false;  // the separator after a full section is not a second move
        continue;
      }
      if (i >= n) {
        c.tasti = true;
        continue;
      }
      ++i;  // a section typed short, or left as it is
      atla();
    } else {
      c.tasti = true;
    }
  }
  c.bolum = i;
  return c;
}

QString TTarihGirisi::Metin(const TCozum& c) const
{
  if (c.tasti)
    return m_tuslar.trimmed();
  const QDateTime k = Kaynak();
  // The box's own text with each typed section put in place of what it showed.
  const QString f = m_e->displayFormat();
  QString out;
  int bolum = 0;
  bool tirnak = false;
  for (int p = 0; p < f.size();) {
    const QChar ch = f.at(p);
    if (ch == QLatin1Char('\'')) {
      tirnak = !tirnak;
      ++p;
      continue;
    }
    if (!tirnak && QStringLiteral("dMyhHmszaApPt").contains(ch)) {
      int q = p;
      while (q < f.size() && f.at(q) == ch)
        ++q;
      if (bolum < m_e->sectionCount()) {
        const auto s = m_e->sectionAt(bolum);
        if (!c.parca.value(bolum).isEmpty())
          out += c.parca.value(bolum);
        else if (SayiBolumu(s))
          out += QString::number(Deger(k, s)).rightJustified(s == QDateTimeEdit::YearSection ? Genislik(bolum) : 2, QLatin1Char('0'));
        else
          out += m_e->locale().toString(k, f.mid(p, q - p));
      }
      ++bolum;
      p = q;
      continue;
    }
    out += ch;
    ++p;
  }
  return out;
}

QDateTime TTarihGirisi::Aday(const TCozum& c) const
{
  if (c.tasti)
    return {};
  const QDateTime k = Kaynak();
  int v[6] = {k.date().day(), k.date().month(), k.date().year(), k.time().hour(), k.time().minute(), k.time().second()};
  for (int i = 0; i < m_e->sectionCount(); ++i) {
    const QString t = c.parca.value(i);
    if (t.isEmpty())
      continue;
    int d = t.toInt();
    switch (m_e->sectionAt(i)) {
    case QDateTimeEdit::DaySection: v[0] = d; break;
    case QDateTimeEdit::MonthSection: v[1] = d; break;
    case QDateTimeEdit::YearSection:
      if (Genislik(i) == 2)
        d += k.date().year() / 100 * 100;
      v[2] = d;
      break;
    case QDateTimeEdit::HourSection: v[3] = d; break;
    case QDateTimeEdit::MinuteSection: v[4] = d; break;
    case QDateTimeEdit::SecondSection: v[5] = d; break;
    default: break;
    }
  }
  const QDate gun(v[2], v[1], v[0]);
  const QTime saat(v[3], v[4], v[5]);
  if (!gun.isValid() || !saat.isValid())
    return {};
  const QDateTime dt(gun, saat);
  const bool tarihli = m_e->displayedSections() & QDateTimeEdit::DateSections_Mask;
  // A day on the minimum of a box that may be empty is taken all the same (see Ayarla).
  if ((tarihli && gun < kIlkGun) || dt < m_e->minimumDateTime() || dt > m_e->maximumDateTime())
    return {};
  return dt;
}

void TTarihGirisi::Goster(const QString& t)
{
  auto* le = m_e->findChild<QLineEdit*>();
  if (!le)
    return;
  // Shown as typed: the box's validator would put its own reading in place of it.
  const QValidator* v = le->validator();
  const QSignalBlocker b(le);
  le->setValidator(nullptr);
  le->setText(t);
  le->setCursorPosition(int(t.size()));
  le->setValidator(v);
}

void TTarihGirisi::Ayarla(const QDateTime& dt)
{
  m_reddedilen.clear();
  Soylenmedi = false;
  if (!m_e->specialValueText().isEmpty() && dt == m_e->minimumDateTime()) {
    // The typed day is the box's "no date": that moves a day back, so the day is kept.
    const QDateTime yeni = dt.addDays(-1);
    const QSignalBlocker b(m_e);
    const bool bos = Bos();
    m_e->setMinimumDateTime(yeni);
    if (bos)
      m_e->setDateTime(yeni);
  }
  if (BosSaatKutusu(m_e))
    return SaatKoy(m_e, dt.time());
  m_e->setDateTime(dt);  // shown as the box writes it, also when the date did not change
}

void TTarihGirisi::Reddet(const QString& metin, const QString& mesaj, bool Soyle)
{
  m_reddedilen = metin;
  Mesaj = mesaj;
  Goster(metin);
  Soylenmedi = Soyle;
  if (Soyle)
    QTimer::singleShot(0, this, [this] {
      // Told once, unless a save has already refused with it.
      if (Soylenmedi && Tutuyor()) {
        Soylenmedi = false;
        Prompter().Error(Mesaj);
      }
    });
}

void TTarihGirisi::Tus(QChar c)
{
  if (!m_yaziyor) {
    m_yaziyor = true;
    m_tuslar.clear();
    m_baslangic = Bos() || m_siradaki >= 0 ? std::max(0, m_siradaki) : std::max(0, m_e->currentSectionIndex());
  }
  m_tuslar += c;
  const TCozum z = Coz();
  Goster(Metin(z));
  // Typed whole, the date goes into the box at once: screens that follow it see it.
  if (c.isDigit() && !z.tasti && z.bolum >= m_e->sectionCount()) {
    const QDateTime dt = Aday(z);
    if (dt.isValid() && !(SonBugun && dt.date() > QDate::currentDate()))
      Ayarla(dt);
  }
}

void TTarihGirisi::Yapistir(const QString& t)
{
  const QDate d = KorTarihOku(t);
  if (d.isValid() && d >= kIlkGun && d <= m_e->maximumDate()) {
    m_yaziyor = false;
    m_tuslar.clear();
    m_bosaltildi = false;
    Ayarla(QDateTime(d, Bos() ? QTime(0, 0) : m_e->time()));
    return;
  }
  // Kept as pasted, for leaving the box to refuse.
  m_yaziyor = true;
  m_baslangic = 0;
  m_tuslar = t.trimmed();
  Goster(Metin(Coz()));
}

void TTarihGirisi::Bitir(bool Soyle)
{
  if (!m_yaziyor)
    return;
  m_yaziyor = false;
  const QString tuslar = m_tuslar;
  m_tuslar.clear();
  const bool bosaltildi = m_bosaltildi;
  if (tuslar.isEmpty()) {
    m_bosaltildi = false;
    if (!bosaltildi)
      return Yenile();
    m_reddedilen.clear();
    // Emptied: a box that may be empty holds no date; any other keeps the one it had.
    if (BosSaatKutusu(m_e))
      SaatKoy(m_e, QTime());
    else if (!m_e->specialValueText().isEmpty())
      m_e->setDateTime(m_e->minimumDateTime());
    Yenile();
    return;
  }
  m_tuslar = tuslar;
  const TCozum z = Coz();
  const QString metin = Metin(z);
  const QDateTime dt = Aday(z);
  m_tuslar.clear();
  if (!dt.isValid()) {
    m_bosaltildi = false;
    return Reddet(metin, GecersizTarih(KorKutuBasligi(m_e), metin), Soyle);
  }
  if (SonBugun && dt.date() > QDate::currentDate()) {
    m_bosaltildi = false;
    return Reddet(metin, GelecekTarih(KorKutuBasligi(m_e), dt.date()), Soyle);
  }
  m_bosaltildi = false;
  Ayarla(dt);
}

bool TTarihGirisi::Sonra(QEvent* ev)
{
  const QString metin = m_reddedilen;
  Iletiliyor = true;
  QCoreApplication::sendEvent(m_e, ev);
  Iletiliyor = false;
  if (!metin.isEmpty()) {
    m_reddedilen = metin;
    Goster(metin);
  }
  return true;
}

bool TTarihGirisi::Olay(QEvent* ev)
{
  switch (ev->type()) {
  case QEvent::FocusIn: {
    m_yaziyor = false;
    m_tuslar.clear();
    m_bosaltildi = false;
    m_siradaki = 0;  // entered forwards, backwards or by a click: typing starts at the first section
    m_tiklandi = static_cast<QFocusEvent*>(ev)->reason() == Qt::MouseFocusReason;
    if (Tutuyor()) {
      Sonra(ev);
      if (auto* le = m_e->findChild<QLineEdit*>())
        le->selectAll();
      return true;
    }
    return false;
  }
  case QEvent::FocusOut:
    Bitir(true);
    return Tutuyor() ? Sonra(ev) : false;
  case QEvent::MouseButtonPress:
    if (m_tiklandi) {
      m_tiklandi = false;  // the click that entered the box
    } else if (m_e->hasFocus()) {
      Bitir(true);
      m_siradaki = -1;
    }
    return false;
  case QEvent::KeyPress: break;
  default: return false;
  }
  if (m_e->isReadOnly())
    return false;
  auto* k = static_cast<QKeyEvent*>(ev);
  if (k->matches(QKeySequence::Paste)) {
    Yapistir(QGuiApplication::clipboard()->text());
    return true;
  }
  if (k->matches(QKeySequence::SelectAll)) {
    Bitir(true);
    m_siradaki = 0;  // the whole date typed over
    return false;
  }
  const Qt::KeyboardModifiers mod = k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  const QString t = k->text();
  if (mod == Qt::NoModifier && t.size() == 1 && t.at(0).isPrint()) {
    const QChar c = t.at(0);
    if ((c.isDigit() && c.unicode() < 128) || AyracMi(c))
      Tus(c);
    return true;  // a date takes no letters
  }
  switch (k->key()) {
  case Qt::Key_Backspace:
    if (m_yaziyor && !m_tuslar.isEmpty()) {
      m_tuslar.chop(1);
      Goster(m_tuslar.isEmpty() && m_bosaltildi ? QString() : Metin(Coz()));
      return true;
    }
    [[fallthrough]];
  case Qt::Key_Delete:
    m_yaziyor = true;
    m_tuslar.clear();
    m_baslangic = 0;
    m_bosaltildi = true;
    Goster(QString());
    return true;
  case Qt::Key_Escape:
    if (!m_yaziyor)
      return false;
    m_yaziyor = false;
    m_tuslar.clear();
    m_bosaltildi = false;
    Yenile();
    return true;
  case Qt::Key_Tab:
  case Qt::Key_Backtab: {
    Bitir(true);
    // Tab leaves the box, as from any other box: the sections are typed, not tabbed through.
    // A grid cell's editor leaves as its grid says.
    QWidget* p = m_e->parentWidget();
    if (!p || qobject_cast<QAbstractItemView*>(p->parentWidget()))
      return false;
    QKeyEvent git(QEvent::KeyPress, k->key(), k->modifiers());
    QCoreApplication::sendEvent(p, &git);
    return true;
  }
  case Qt::Key_Home:
    Bitir(true);
    m_siradaki = 0;
    return false;
  case Qt::Key_Shift:
  case Qt::Key_Control:
  case Qt::Key_Alt:
  case Qt::Key_Meta:
    return false;
  default:
    // Moving about, stepping, Enter, a shortcut: the typing is over first.
    Bitir(true);
    if (k->key() == Qt::Key_Left || k->key() == Qt::Key_Right || k->key() == Qt::Key_End)
      m_siradaki = -1;
    return false;
  }
}

// Every date box of the program types the same: one filter of the application sees each one.
class TTarihKancasi : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* ev) override
  {
    switch (ev->type()) {
    case QEvent::Polish:
      // Before a box is first shown: whatever made it, it shows and gives local time.
      if (auto* e = qobject_cast<QDateTimeEdit*>(o))
        KorYerelSaat(e);
      return false;
    case QEvent::KeyPress:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress: break;
    default: return false;
    }
    auto* e = qobject_cast<QDateTimeEdit*>(o);
    if (!e)
      return false;
    auto* g = Girisi(e, true);
    if (g->Iletiliyor)
      return false;
    return g->Olay(ev);
  }
};

void TarihKancasiKur()
{
  if (auto* app = QCoreApplication::instance())
    app->installEventFilter(new TTarihKancasi(app));
}
}  // namespace

Q_COREAPP_STARTUP_FUNCTION(TarihKancasiKur)

void KorYerelSaat(QDateTimeEdit* e)
{
  if (!e || e->timeSpec() == Qt::LocalTime)
    return;
  // The day and time as the box shows them, taken over as the same local day and time: the
  // widget's own change of zone would keep the instant and move the day.
  auto yerel = [](const QDateTime& dt) { return QDateTime(dt.date(), dt.time()); };
  const QDateTime alt = yerel(e->minimumDateTime()), ust = yerel(e->maximumDateTime()), deger = yerel(e->dateTime());
  const QSignalBlocker b(e);
  e->setTimeSpec(Qt::LocalTime);
  e->setDateTimeRange(alt, ust);
  e->setDateTime(deger);
}

namespace {
template <class T>
T* YeniKutu(QWidget* Parent, const QString& Name, const QString& Bicim)
{
  auto* e = new T(Parent);
  KorYerelSaat(e);
  if (!Name.isEmpty())
    e->setObjectName(Name);
  e->setDisplayFormat(Bicim);
  return e;
}

void GunKutusu(QDateTimeEdit* e, bool Bos)
{
  e->setCalendarPopup(true);
  e->setMinimumDateTime(QDateTime(kIlkGun, QTime(0, 0)));
  if (Bos) {
    KorBosOlabilir(e);  // the first day: no date
    e->setDateTime(e->minimumDateTime());
  }
  KorTarihKutusu(e, QString());  // typed with or without dots, or pasted
}
}  // namespace

QDateEdit* KorTarihKutusuYeni(QWidget* Parent, const QString& Name, const QDate& Ilk, bool Bos)
{
  auto* e = YeniKutu<QDateEdit>(Parent, Name, QStringLiteral("dd.MM.yyyy"));
  GunKutusu(e, Bos);
  if (Ilk.isValid())
    e->setDate(Ilk);
  return e;
}

QDateTimeEdit* KorTarihSaatKutusuYeni(QWidget* Parent, const QString& Name, const QString& Bicim, bool Bos)
{
  auto* e = YeniKutu<QDateTimeEdit>(Parent, Name, Bicim);
  GunKutusu(e, Bos);
  return e;
}

void KorBosOlabilir(QDateTimeEdit* e)
{
  if (!e)
    return;
  KorYerelSaat(e);
  const bool bos = e->dateTime() == e->minimumDateTime();
  if (e->specialValueText().isEmpty())
    e->setSpecialValueText(QStringLiteral(" "));
  if (SaatKutusu(e)) {
    const QSignalBlocker b(e);
    SaatKoy(e, bos ? QTime() : e->time());
  }
}

void KorKutuyaKoy(QDateTimeEdit* e, const QVariant& v)
{
  if (!e)
    return;
  KorYerelSaat(e);  // the stored wall clock is shown as that same day and time
  if (BosSaatKutusu(e))
    return SaatKoy(e, v.isNull() ? QTime() : v.typeId() == QMetaType::QTime ? v.toTime()
                                                                            : v.toDateTime().time());
  if (v.isNull())
    e->setDateTime(e->minimumDateTime());
  else if (v.typeId() == QMetaType::QDate)
    e->setDate(v.toDate());
  else
    e->setDateTime(v.toDateTime());
}

QTimeEdit* KorSaatKutusuYeni(QWidget* Parent, const QString& Name, const QString& Bicim)
{
  auto* e = YeniKutu<QTimeEdit>(Parent, Name, Bicim);
  KorTarihKutusu(e, QString());
  return e;
}

void KorTarihKutusu(QDateTimeEdit* e, const QString& caption, bool SonBugun)
{
  const bool yeni = !Girisi(e);
  auto* g = Girisi(e, true);
  // Asked again without a caption (the field link does for every date box), the box keeps
  // what its screen set.
  if (caption.isEmpty() && !yeni)
    return;
  if (!caption.isEmpty())
    e->setProperty(kBaslik, caption);
  g->SonBugun = SonBugun;
}

QDate KorTarihOku(const QString& text)
{
  QString t = text.trimmed();
  t.replace(QLatin1Char('/'), QLatin1Char('.'));
  t.replace(QLatin1Char('-'), QLatin1Char('.'));
  for (const char* f : {"dd.MM.yyyy", "d.M.yyyy", "ddMMyyyy"})
    if (const QDate d = QDate::fromString(t, QLatin1String(f)); d.isValid())
      return d;
  return {};
}

QDate KorTarihMetni(const QString& caption, const QString& text, bool Gerekli, bool SonBugun)
{
  const QString t = text.trimmed();
  if (t.isEmpty()) {
    if (Gerekli)
      throw EKorError(QStringLiteral("\"%1\" alanına bir tarih yazın.").arg(caption));
    return {};
  }
  const QDate d = KorTarihOku(t);
  if (!d.isValid() || d < kIlkGun)
    throw EKorError(GecersizTarih(caption, t));
  if (SonBugun && d > QDate::currentDate())
    throw EKorError(GelecekTarih(caption, d));
  return d;
}

bool KorTarihReddedildi(QDateTimeEdit* e)
{
  auto* g = e ? Girisi(e) : nullptr;
  return g && g->Tutuyor();
}

void KorTarihDenetle(QDateTimeEdit* e)
{
  auto* g = e ? Girisi(e) : nullptr;
  if (!g)
    return;
  g->Bitir(false);  // pressed with the box still being typed into
  if (g->Tutuyor()) {
    g->Soylenmedi = false;  // said here, by whoever asked
    throw EKorError(g->Mesaj);
  }
  if (g->SonBugun && e->dateTime() != e->minimumDateTime() && e->date() > QDate::currentDate())
    throw EKorError(GelecekTarih(KorKutuBasligi(e), e->date()));
}

namespace {
// The date boxes under w that have an input of their own (the only ones a check can refuse).
QList<QDateTimeEdit*> TarihKutulari(const QWidget* w)
{
  QList<QDateTimeEdit*> kutular;
  for (TTarihGirisi* g : TTarihGirisi::Hepsi())
    for (const QObject* o = g->Kutu()->parent(); o; o = o->parent())
      if (o == w) {
        kutular << g->Kutu();
        break;
      }
  return kutular;
}
}  // namespace

void KorTarihKutulariDenetle(const QWidget* w)
{
  if (!w)
    return;
  for (QDateTimeEdit* e : TarihKutulari(w))
    KorTarihDenetle(e);
}

bool KorTarihlerYerinde(const QWidget* w)
{
  if (!w)
    return true;
  for (QDateTimeEdit* e : TarihKutulari(w))
    try {
      KorTarihDenetle(e);
    } catch (const EKorError& x) {
      Prompter().Error(KorUserMessage(x));
      if (e->isVisible())
        e->setFocus();
      return false;
    }
  return true;
}

// ---------------------------------------------------------------- numbers

double KorTamSayiOku(const QString& caption, const QString& text)
{
  const double d = KorSayiOku(caption, text);
  if (d != std::floor(d))
    throw EKorError(QStringLiteral("'%1' alanı için \"%2\" geçerli bir tamsayı değil.").arg(caption, text.trimmed()));
  return d;
}

void KorTutarKutusu(QLineEdit* e, int Basamak)
{
  e->setProperty("korBasamak", Basamak);
}

int KorTutarBasamagi(const QWidget* e)
{
  const QVariant v = e ? e->property("korBasamak") : QVariant();
  return v.isValid() ? v.toInt() : -1;
}

void KorSifirliKutu(QLineEdit* e, int Hane)
{
  e->setProperty("korHane", Hane);
}

int KorSifirliHane(const QWidget* e)
{
  return e ? e->property("korHane").toInt() : 0;
}

// ---------------------------------------------------------------- texts

void KorSatirKutulari(std::initializer_list<QLineEdit*> kutular)
{
  for (QLineEdit* e : kutular) {
    if (!e)
      continue;
    try {
      const QString t = KorSatirMetni(KorKutuBasligi(e), e->text());
      if (t != e->text()) {
        const bool degisti = e->isModified();
        e->setText(t);
        e->setModified(degisti);
      }
    } catch (const EKorError&) {
      e->setFocus();
      throw;
    }
  }
}

namespace {
const char* const kKutuDugmesi = "korKutuDugmesi";

bool KutuDugmesiTusu(const QKeyEvent* k, bool Liste)
{
  const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
  if (Liste)  // a combo's F4 and Alt+Down open its own list
    return k->key() == Qt::Key_F4 && m == Qt::ShiftModifier;
  return (k->key() == Qt::Key_F4 && m == Qt::NoModifier) || (k->key() == Qt::Key_Down && m == Qt::AltModifier);
}

// On the box: its button's key presses the button, before any window shortcut on the same key.
class TKutuDugmesiTusu : public QObject {
public:
  TKutuDugmesiTusu(QWidget* kutu, QAbstractButton* dugme)
      : QObject(dugme), m_dugme(dugme), m_liste(qobject_cast<QComboBox*>(kutu) != nullptr)
  {
    kutu->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject*, QEvent* e) override
  {
    if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
      return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (!KutuDugmesiTusu(k, m_liste) || !m_dugme->isVisibleTo(m_dugme->window()))
      return false;
    if (e->type() == QEvent::ShortcutOverride) {
      e->accept();  // the key comes to the box as a key press
      return true;
    }
    if (m_dugme->isEnabled() && !k->isAutoRepeat())
      m_dugme->click();
    return true;
  }

private:
  QAbstractButton* m_dugme;
  bool m_liste;
};
}  // namespace

void KorKutuDugmesi(QWidget* Kutu, QAbstractButton* Dugme)
{
  if (!Kutu || !Dugme)
    return;
  // A display box that takes no Tab leaves its button in the Tab chain, the keyboard's way to it.
  if (!(Kutu->focusPolicy() & Qt::TabFocus)) {
    Dugme->setProperty("korSekmeDuragi", true);
    return;
  }
  // A combo's own F4 opens its list: Shift+F4 presses the button, which stays in the Tab chain.
  const bool liste = qobject_cast<QComboBox*>(Kutu) != nullptr;
  if (!liste)
    Dugme->setFocusPolicy(Qt::ClickFocus);
  Kutu->setProperty(kKutuDugmesi, QVariant::fromValue(static_cast<QObject*>(Dugme)));
  new TKutuDugmesiTusu(Kutu, Dugme);
  const QString tusu = liste ? QStringLiteral("Shift+F4") : QStringLiteral("F4");
  // A tool button showing an action takes the action's tooltip again at every change of it.
  auto* tb = qobject_cast<QToolButton*>(Dugme);
  QAction* a = tb ? tb->defaultAction() : nullptr;
  QString ipucu = a ? a->toolTip() : Dugme->toolTip();
  if (ipucu.trimmed() == QLatin1String("...") || ipucu.trimmed() == QStringLiteral("…"))
    ipucu.clear();
  if (!ipucu.endsWith(QStringLiteral("(%1)").arg(tusu)) && ipucu != tusu)
    ipucu = ipucu.isEmpty() ? tusu : ipucu + QStringLiteral(" (%1)").arg(tusu);
  if (a)
    a->setToolTip(ipucu);
  Dugme->setToolTip(ipucu);
}

QAbstractButton* KorKutununDugmesi(const QWidget* Kutu)
{
  return Kutu ? qobject_cast<QAbstractButton*>(Kutu->property(kKutuDugmesi).value<QObject*>()) : nullptr;
}
