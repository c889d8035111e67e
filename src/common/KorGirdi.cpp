#include "KorGirdi.h"
#include "KorError.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QProxyStyle>
#include <QVariant>

namespace {
const char* const kBaslik = "korBaslik";
const QString kTelefonMaske = QStringLiteral("(999) 999 99 99");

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

// The label of the form row whose field is w or a layout holding w.
QWidget* FormEtiketi(QLayout* l, const QWidget* w)
{
  if (!l)
    return nullptr;
  if (auto* f = qobject_cast<QFormLayout*>(l))
    for (int r = 0; r < f->rowCount(); ++r)
      if (Icerir(f->itemAt(r, QFormLayout::FieldRole), w))
        if (QLayoutItem* label = f->itemAt(r, QFormLayout::LabelRole))
          return label->widget();
  for (int i = 0; i < l->count(); ++i)
    if (QWidget* label = FormEtiketi(l->itemAt(i)->layout(), w))
      return label;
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
  return w->accessibleName();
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
  explicit TTelefonGirisi(QLineEdit* e) : QObject(e), m_e(e) { setObjectName(QStringLiteral("korTelefonGirisi")); }

  bool eventFilter(QObject* o, QEvent* ev) override
  {
    if (o != m_e)
      return false;
    if (ev->type() == QEvent::FocusIn)
      m_yazilan.clear();
    if (ev->type() != QEvent::KeyPress)
      return false;
    auto* k = static_cast<QKeyEvent*>(ev);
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
      once = Bekleyen(m_yazilan) == kutu ? m_yazilan : kutu;
    }
    const QString yeni = once + gelen;
    const QString rakam = Bekleyen(yeni);
    if (rakam.size() > 10) {
      QApplication::beep();
      return true;
    }
    m_yazilan = yeni;
    m_e->setText(rakam);
    m_e->setCursorPosition(Konum(int(rakam.size())));
    Q_EMIT m_e->textEdited(m_e->text());
    return true;
  }

private:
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
};
}  // namespace

void KorTelefonKutusu(QLineEdit* e, const QString& caption)
{
  e->setInputMask(kTelefonMaske);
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
  if (d.isEmpty() || (d.size() == 10 && !d.startsWith(QLatin1Char('0'))))
    return;
  throw EKorError(QStringLiteral("\"%1\" alanındaki numara geçerli bir telefon numarası değil: alan koduyla birlikte "
                                 "10 haneli olmalı, örneğin (532) 123 45 67.")
                      .arg(KorKutuBasligi(e)));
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
// The sections typed into a date box since it took the focus: where the typing began and
// the digits and separators in order, as the box's own editing moves through them.
class TTarihGirisi : public QObject {
public:
  explicit TTarihGirisi(QDateTimeEdit* e) : QObject(e), m_e(e) { setObjectName(QStringLiteral("korTarihGirisi")); }
  bool SonBugun = false;
  int Baslangic = -1;
  QString Tuslar;

  void Unut()
  {
    Baslangic = -1;
    Tuslar.clear();
  }
  bool eventFilter(QObject* o, QEvent* ev) override
  {
    if (o != m_e)
      return false;
    if (ev->type() == QEvent::FocusIn)
      Unut();
    if (ev->type() != QEvent::KeyPress)
      return false;
    auto* k = static_cast<QKeyEvent*>(ev);
    const QString t = k->text();
    if (t.size() == 1 && (t.at(0).isDigit() || QStringLiteral("./-: ").contains(t.at(0)))) {
      if (Baslangic < 0)
        Baslangic = m_e->currentSectionIndex();
      Tuslar += t.at(0).isDigit() ? t.at(0) : QLatin1Char('.');
    } else if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab && k->key() != Qt::Key_Return &&
               k->key() != Qt::Key_Enter && k->key() != Qt::Key_Shift) {
      Unut();  // moving about or deleting: the box's own value is what was meant
    }
    return false;
  }

private:
  QDateTimeEdit* m_e;
};

TTarihGirisi* Girisi(const QDateTimeEdit* e)
{
  return dynamic_cast<TTarihGirisi*>(e->findChild<QObject*>(QStringLiteral("korTarihGirisi"), Qt::FindDirectChildrenOnly));
}

int Genislik(const QDateTimeEdit* e, QDateTimeEdit::Section s)
{
  if (s == QDateTimeEdit::YearSection)
    return e->displayFormat().contains(QLatin1String("yyyy")) ? 4 : 2;
  return 2;
}

int Deger(const QDateTimeEdit* e, QDateTimeEdit::Section s)
{
  const QDateTime dt = e->dateTime();
  switch (s) {
  case QDateTimeEdit::DaySection: return dt.date().day();
  case QDateTimeEdit::MonthSection: return dt.date().month();
  case QDateTimeEdit::YearSection:
    return Genislik(e, s) == 4 ? dt.date().year() : dt.date().year() % 100;
  case QDateTimeEdit::HourSection: return dt.time().hour();
  case QDateTimeEdit::MinuteSection: return dt.time().minute();
  case QDateTimeEdit::SecondSection: return dt.time().second();
  default: return -1;
  }
}
}  // namespace

void KorTarihKutusu(QDateTimeEdit* e, const QString& caption, bool SonBugun)
{
  auto* g = Girisi(e);
  const bool yeni = !g;
  if (yeni) {
    g = new TTarihGirisi(e);
    e->installEventFilter(g);
  }
  // Asked again without a caption (the field link does for every date box), the box keeps
  // what its screen set.
  if (caption.isEmpty() && !yeni)
    return;
  if (!caption.isEmpty())
    e->setProperty(kBaslik, caption);
  g->SonBugun = SonBugun;
}

namespace {
QString GecersizTarih(const QString& caption, const QString& typed)
{
  return QStringLiteral("\"%1\" alanına girilen %2 geçerli bir tarih değil.").arg(caption, typed);
}
}  // namespace

QDate KorTarihMetni(const QString& caption, const QString& text)
{
  const QString t = text.trimmed();
  if (t.isEmpty())
    return {};
  QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
  if (!d.isValid())
    d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
  if (!d.isValid())
    throw EKorError(GecersizTarih(caption, t));
  return d;
}

void KorTarihDenetle(QDateTimeEdit* e)
{
  if (!e)
    return;
  auto* g = Girisi(e);
  if (!g)
    return;
  // The typed sections, each with the value typed into it.
  QMap<int, QString> yazilan;
  if (g->Baslangic >= 0) {
    int i = g->Baslangic;
    QString parca;
    auto bitir = [&] {
      if (!parca.isEmpty())
        yazilan[i] = parca;
      parca.clear();
      ++i;
    };
    for (const QChar c : g->Tuslar) {
      if (i >= e->sectionCount())
        break;
      if (c == QLatin1Char('.')) {
        bitir();
        continue;
      }
      parca += c;
      if (parca.size() >= Genislik(e, e->sectionAt(i)))
        bitir();
    }
    if (!parca.isEmpty() && i < e->sectionCount())
      yazilan[i] = parca;
  }
  const bool sonBugun = g->SonBugun;
  g->Unut();
  bool farkli = false;
  for (auto it = yazilan.cbegin(); it != yazilan.cend(); ++it)
    if (it.value().toInt() != Deger(e, e->sectionAt(it.key())))
      farkli = true;
  if (farkli) {
    // The date as it was typed, the sections not typed as the box shows them.
    QStringList parcalar;
    for (int i = 0; i < e->sectionCount(); ++i) {
      const auto s = e->sectionAt(i);
      if (s != QDateTimeEdit::DaySection && s != QDateTimeEdit::MonthSection && s != QDateTimeEdit::YearSection)
        continue;
      const QString v = yazilan.contains(i) ? yazilan.value(i) : QString::number(Deger(e, s));
      parcalar << v.rightJustified(Genislik(e, s), QLatin1Char('0'));
    }
    throw EKorError(GecersizTarih(KorKutuBasligi(e), parcalar.join(QLatin1Char('.'))));
  }
  if (sonBugun && e->dateTime() != e->minimumDateTime() && e->date() > QDate::currentDate())
    throw EKorError(QStringLiteral("\"%1\" bugünden sonraki bir tarih olamaz (%2).")
                        .arg(KorKutuBasligi(e), e->date().toString(QStringLiteral("dd.MM.yyyy"))));
}

// ---------------------------------------------------------------- texts

void KorMetinDenetle(const QString& caption, const QVariant& v)
{
  if (v.typeId() != QMetaType::QString)
    return;
  const QString s = v.toString();
  // A statement's value has no box to name: the message then speaks of the typed text.
  const QString kim = caption.isEmpty() ? QStringLiteral("Girilen metin") : QStringLiteral("\"%1\" alanındaki metin").arg(caption);
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s.at(i);
    if (c.unicode() == 0)
      throw EKorError(QStringLiteral("%1 kaydedilemeyen bir karakter (NUL, %2. karakter) içeriyor.").arg(kim).arg(i + 1));
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
      ++i;
      continue;
    }
    if (c.isSurrogate())
      throw EKorError(QStringLiteral("%1 yarım kalmış bir karakter (%2. karakter) içeriyor; metni yeniden yazın ya da "
                                     "yapıştırın.")
                          .arg(kim).arg(i + 1));
  }
}
