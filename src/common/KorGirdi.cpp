#include "KorGirdi.h"
#include "KorError.h"
#include "KorMoney.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QPointer>
#include <QProxyStyle>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <iterator>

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
    if (ev->type() == QEvent::FocusIn) {
      Unut();
      m_sonRakamBolumu = -1;
    }
    if (ev->type() != QEvent::KeyPress)
      return false;
    auto* k = static_cast<QKeyEvent*>(ev);
    if (k->matches(QKeySequence::Paste)) {
      Yapistir(QGuiApplication::clipboard()->text());
      return true;
    }
    const QString t = k->text();
    const bool rakam = t.size() == 1 && t.at(0).isDigit();
    if (rakam || (t.size() == 1 && QStringLiteral("./-: ").contains(t.at(0)))) {
      // An empty box shows no sections to type into: it starts from today's date.
      if (Bos()) {
        m_e->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
        m_e->setCurrentSectionIndex(0);
        m_e->setSelectedSection(m_e->sectionAt(0));
        Unut();
      }
      if (Baslangic < 0)
        Baslangic = m_e->currentSectionIndex();
      Tuslar += rakam ? t.at(0) : QLatin1Char('.');
      // The box moves on by itself once a section can take no further digit: the separator
      // typed after it is not a second move.
      const bool gecti = !rakam && m_sonRakamBolumu >= 0 && m_e->currentSectionIndex() != m_sonRakamBolumu;
      m_sonRakamBolumu = rakam ? m_e->currentSectionIndex() : -1;
      return gecti;
    } else if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab && k->key() != Qt::Key_Return &&
               k->key() != Qt::Key_Enter && k->key() != Qt::Key_Shift) {
      Unut();  // moving about or deleting: the box's own value is what was meant
    }
    return false;
  }

private:
  bool Bos() const { return !m_e->specialValueText().isEmpty() && m_e->dateTime() == m_e->minimumDateTime(); }
  // A pasted date goes in whole; one that is no day is kept as typed, for the check to refuse.
  void Yapistir(const QString& metin)
  {
    const QDate d = KorTarihOku(metin);
    if (d.isValid() && d >= m_e->minimumDate() && d <= m_e->maximumDate()) {
      m_e->setDateTime(QDateTime(d, m_e->time()));
      Unut();
      return;
    }
    Unut();
    Baslangic = 0;
    for (const QChar c : metin.trimmed())
      if (c.isDigit() || QStringLiteral("./-").contains(c))
        Tuslar += c.isDigit() ? c : QLatin1Char('.');
    if (Tuslar.isEmpty())
      Baslangic = -1;
  }
  QDateTimeEdit* m_e;
  int m_sonRakamBolumu = -1;  // the section the last digit went into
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
QString GelecekTarih(const QString& caption, const QDate& d)
{
  return QStringLiteral("\"%1\" bugünden sonraki bir tarih olamaz (%2).").arg(caption, d.toString(QStringLiteral("dd.MM.yyyy")));
}
}  // namespace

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
  // The server and the state services take no day of the first centuries ("01.01.0001").
  if (!d.isValid() || d.year() < 1900)
    throw EKorError(GecersizTarih(caption, t));
  if (SonBugun && d > QDate::currentDate())
    throw EKorError(GelecekTarih(caption, d));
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
        if (!parca.isEmpty())  // after a full section the box has moved on already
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
    throw EKorError(GelecekTarih(KorKutuBasligi(e), e->date()));
}

// ---------------------------------------------------------------- numbers

namespace {
bool Rakamli(const QString& s)
{
  if (s.isEmpty())
    return false;
  for (const QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
  return true;
}
}  // namespace

double KorSayiOku(const QString& caption, const QString& text, int Basamak)
{
  const QString t = text.trimmed();
  const auto sayiDegil = [&] {
    return EKorError(QStringLiteral("'%1' alanı için \"%2\" geçerli bir sayı değil.").arg(caption, text));
  };
  QString govde = t;
  bool eksi = false;
  if (govde.startsWith(QLatin1Char('-')) || govde.startsWith(QLatin1Char('+'))) {
    eksi = govde.startsWith(QLatin1Char('-'));
    govde.remove(0, 1);
  }
  // Digits, dots and commas only: "inf", "nan" and "9e307" are no amounts anybody types.
  bool rakamVar = false;
  for (const QChar c : govde) {
    if (c.isDigit() && c.unicode() < 128)
      rakamVar = true;
    else if (c != QLatin1Char('.') && c != QLatin1Char(','))
      throw sayiDegil();
  }
  if (!rakamVar)
    throw sayiDegil();
  const qsizetype virgul = govde.indexOf(QLatin1Char(','));
  const QString tam = virgul < 0 ? govde : govde.left(virgul);
  const QString kesir = virgul < 0 ? QString() : govde.mid(virgul + 1);
  // A lone dot that cannot group thousands (not three digits after it: "60.5") is a decimal
  // point; otherwise the whole part is grouped by dots in threes ("1.234.567") or not at
  // all, and the decimals after the one comma are digits only. Anything else reads more
  // than one way.
  if (virgul < 0 && govde.count(QLatin1Char('.')) == 1) {
    const qsizetype nokta = govde.indexOf(QLatin1Char('.'));
    const QString sonra = govde.mid(nokta + 1);
    if (sonra.size() != 3 && Rakamli(sonra) && (nokta == 0 || Rakamli(govde.left(nokta))))
      return KorSayiOku(caption, (eksi ? QStringLiteral("-") : QString()) + govde.left(nokta) + QLatin1Char(',') + sonra, Basamak);
  }
  // A comma with nothing after it ("12,") still reads one way: the decimals not yet typed.
  bool tekAnlam = virgul < 0 || kesir.isEmpty() || Rakamli(kesir);
  if (tekAnlam && tam.contains(QLatin1Char('.'))) {
    const QStringList gruplar = tam.split(QLatin1Char('.'));
    tekAnlam = Rakamli(gruplar.first()) && gruplar.first().size() <= 3;
    for (qsizetype i = 1; tekAnlam && i < gruplar.size(); ++i)
      tekAnlam = Rakamli(gruplar.at(i)) && gruplar.at(i).size() == 3;
  } else if (tekAnlam && !tam.isEmpty()) {
    tekAnlam = Rakamli(tam);
  }
  if (!tekAnlam)
    throw EKorError(QStringLiteral("'%1' alanı için \"%2\" tek bir sayı olarak okunamıyor: binlikleri noktayla, kuruşu "
                                   "virgülle yazın, örneğin 1.234,56.")
                        .arg(caption, text));
  QString c = tam;
  c.remove(QLatin1Char('.'));
  if (c.isEmpty())
    c = QStringLiteral("0");
  if (!kesir.isEmpty())
    c += QLatin1Char('.') + kesir;
  bool ok = false;
  double d = c.toDouble(&ok);
  if (!ok || !std::isfinite(d) || d >= KorSayiSiniri)
    throw EKorError(QStringLiteral("'%1' alanı için %2 değeri izin verilen aralığın dışında.").arg(caption, t));
  if (eksi)
    d = -d;
  // The program's one rounding of money (so 0,015 gives 0,01, as the printed invoices do).
  static constexpr long double kBirim[] = {1.0L, 0.1L, 0.01L, 0.001L, 0.0001L, 0.00001L, 0.000001L};
  if (Basamak >= 0)
    d = KorRound(d, kBirim[std::min<int>(Basamak, int(std::size(kBirim)) - 1)]);
  return d == 0 ? 0.0 : d;  // no "-0"
}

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

// ---------------------------------------------------------------- texts

namespace {
// A statement's value has no box to name: the message then speaks of the typed text.
QString MetinSahibi(const QString& caption)
{
  return caption.isEmpty() ? QStringLiteral("Girilen metin") : QStringLiteral("\"%1\" alanındaki metin").arg(caption);
}
}  // namespace

void KorMetinDenetle(const QString& caption, const QVariant& v)
{
  if (v.typeId() != QMetaType::QString)
    return;
  const QString s = v.toString();
  const QString kim = MetinSahibi(caption);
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

QString KorSatirMetni(const QString& caption, const QString& text)
{
  KorMetinDenetle(caption, text);
  const QString t = text.trimmed();
  // Characters are counted as the box shows them, blanks in front included.
  qsizetype bas = 0;
  while (bas < text.size() && text.at(bas).isSpace())
    ++bas;
  for (qsizetype i = 0; i < t.size(); ++i) {
    const QChar c = t.at(i);
    const auto tur = c.category();
    if (tur != QChar::Other_Control && tur != QChar::Separator_Line && tur != QChar::Separator_Paragraph)
      continue;
    const QString ad = c == QLatin1Char('\t') ? QStringLiteral("sekme")
                       : c == QLatin1Char('\n') || c == QLatin1Char('\r') || tur != QChar::Other_Control
                           ? QStringLiteral("satır sonu")
                           : QStringLiteral("denetim karakteri U+%1")
                                 .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    throw EKorError(QStringLiteral("%1 tek satırlık bir alana yazılamayan bir karakter (%2, %3. karakter) içeriyor; metni "
                                   "yeniden yazın ya da yapıştırın.")
                        .arg(MetinSahibi(caption), ad)
                        .arg(bas + i + 1));
  }
  return t;
}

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
