// The explorer: every screen of the program opened over the demonstration centre after a real
// login, as its menu action opens it (or, for a screen no action opens, as the main window's
// ShowForm does), and every edit box, spin box and editable grid cell it shows typed into key by
// key, one hostile value at a time from one table, each followed by the screen's save (F2). A
// cell is opened as a user opens it (made current, its first key opens the grid's own editor);
// an empty grid that takes typing gets a row as a user adds one. A screen a good save closed is
// opened again the same way and walked on from the next value, so every value's save is read
// back. It fails, naming the screen, the box, the value and the key, on an exception that
// escapes, a save that does not return within its bound, a message that is raw (the server's,
// the driver's or Qt's English text, an SQLSTATE, an exception's bare text), a cell left open
// with nothing said, and a value stored other than the box or the cell shows without a word.
// The same walk then types the valid values of a second table into each box of a kind that holds
// more than a text (times, days, days with times, times kept as text, phones, numbers, amounts,
// spin boxes, a grid's number cells), the boxes of the pages the screen does not show too, from
// an emptied box and over a value: each saved, read back from the database, from the box after
// the save and from the screen opened again on its row, and compared with what was typed. It
// runs on Turkish time and in Turkish, as the program starts, and names every box of such a kind
// it does not drive, with why. A save is bounded by the program's own processor time (four times
// as much under the sanitizer), so that a busy machine does not fail it; a save that runs on
// past the bound stops the program naming it. A table of the display formats the program shows
// numbers with goes through the routines that show and read them (bicimlerGeriOkunur).
// The screens are shared out over several programs (KASIF_PARCA "i/n") so that CTest runs
// them side by side.
#include "AnaMenu.h"
#include "AnaMenuF.h"
#include "CurrentParam.h"
#include "DM.h"
#include "EkranYolu.h"
#include "FakeUser.h"
#include "HamIleti.h"
#include "KorBars.h"
#include "KorDataModel.h"
#include "KorError.h"
#include "KorFieldLink.h"
#include "KorGirdi.h"
#include "LabOrtak.h"
#include "KorStil.h"
#include "CiziliMetin.h"
#include "HucreYaz.h"
#include "KotuGirdi.h"
#include "EkranGezisi.h"
#include "ProgramBasi.h"
#include "ScreenRegistry.h"
#include "StartUp.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>

namespace {
// Screens the explorer does not drive, each with why (see test_ekranlar and test_tarihkutulari).
const QHash<QString, QString> kSurulmeyen{
    {QStringLiteral("TFormMSVSDetayF"), QStringLiteral("opens only from an additional package's service line")},
    {QStringLiteral("TFormReceteF"), QStringLiteral("opened alone it holds no prescription row")},
    {QStringLiteral("TFormHastaM2F"), QStringLiteral("no action opens it alone: its callers hand it the admission it edits, "
                                                     "without which its boxes have no columns to write to")}};

// The hostile values, each typed whole into a box before the save.
struct TDeger {
  const char* Ad;
  QString Metin;
};
const QList<TDeger>& Degerler()
{
  static const QList<TDeger> d{
      {"boşaltılmış", QString()},
      {"300 Ş", QString(300, QChar(0x015E))},
      {"SQL", QStringLiteral("'; DROP TABLE tbl_x; --")},
      {"O'Brien", QStringLiteral("O'Brien")},
      {"joker", QStringLiteral("%_\\")},
      {"boşluklu", QStringLiteral("  padded  ")},
      {"sekme", QStringLiteral("a\tb")},
      {"satır sonu", QStringLiteral("a\nb")},
      {"31.04.2026", QStringLiteral("31.04.2026")},
      {"29.02.2025", QStringLiteral("29.02.2025")},
      {"29.02.2024", QStringLiteral("29.02.2024")},
      {"00.00.0000", QStringLiteral("00.00.0000")},
      {"-1", QStringLiteral("-1")},
      {"1e309", QStringLiteral("1e309")},
      {"20 basamak", QStringLiteral("99999999999999999999")},
      {"12,345", QStringLiteral("12,345")},
      {"1.234,56", QStringLiteral("1.234,56")},
      {"Türkçe", QStringLiteral("ÇĞİÖŞÜçğıöşü")},
  };
  return d;
}

bool Hata(const QString& m)
{
  return m.startsWith(QLatin1String("error: ")) || m.startsWith(QLatin1String("warning: "));
}

// The parts of the screen that take typing, as the user sees them (or of a page not shown, as
// the user sees them once the page is shown).
QList<QWidget*> Kutular(QWidget* ekran, QWidget* sayfa = nullptr)
{
  QList<QWidget*> r;
  for (QWidget* w : (sayfa ? sayfa : ekran)->findChildren<QWidget*>()) {
    if (!(sayfa ? w->isVisibleTo(sayfa) : w->isVisible()) || !w->isEnabled())
      continue;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      if (e->isReadOnly() || qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
        continue;
      if (auto* c = qobject_cast<QComboBox*>(e->parentWidget()); c && !c->isEditable())
        continue;
      if (qobject_cast<QAbstractItemView*>(e->parentWidget() ? e->parentWidget()->parentWidget() : nullptr))
        continue;  // a cell's open editor: the grid's own walk types into its cells
      r << e;
    } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
      if (!d->isReadOnly())
        r << d;
    } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
      if (!s->isReadOnly())
        r << s;
    } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
      if (!m->isReadOnly())
        r << m;
    }
  }
  return r;
}

// One thing the walk types into: a box, or a grid's cell (its row as the screen opened with
// it current, or the first).
struct THedef {
  QPointer<QWidget> Kutu;
  QPointer<QAbstractItemView> Grid;
  int Satir = -1, Sutun = -1;
  QString Ad;
  // A box on a page not shown when the screen opened (a tab, a settings page): the pages and the
  // page; such a box has only the valid values typed into it.
  QPointer<QStackedWidget> Sayfalar;
  int Sayfa = -1;
  bool Var() const { return Grid ? true : !Kutu.isNull(); }
};

// The item of the screen's list of pages (the settings' tree) that shows a page, null when none.
QTreeWidgetItem* SayfaOgesi(QStackedWidget* y, int i)
{
  for (QTreeWidget* a : y->window()->findChildren<QTreeWidget*>()) {
    if (!a->isVisible() || !a->isEnabled())
      continue;
    QTreeWidgetItem* once = a->currentItem();
    QTreeWidgetItem* bulunan = nullptr;
    for (int j = 0; j < a->topLevelItemCount() && !bulunan; ++j) {
      a->setCurrentItem(a->topLevelItem(j));
      if (y->currentIndex() == i)
        bulunan = a->topLevelItem(j);
    }
    a->setCurrentItem(once);
    if (bulunan)
      return bulunan;
  }
  return nullptr;
}

// A page as the user finds it: its tab's text, its item in the screen's list of pages.
QString SayfaAdi(QStackedWidget* y, int i)
{
  if (auto* t = qobject_cast<QTabWidget*>(y->parentWidget()))
    return QStringLiteral("sekme \"%1\"").arg(t->tabText(i).remove(QLatin1Char('&')));
  if (QTreeWidgetItem* o = SayfaOgesi(y, i))
    return QStringLiteral("sayfa \"%1\"").arg(o->text(0));
  return QStringLiteral("sayfa %1").arg(i + 1);
}

// The page of a box shown as a user shows it: its tab clicked, or the item of the screen's list
// of pages (the settings' tree) chosen.
bool SayfayiGoster(const THedef& h)
{
  QStackedWidget* y = h.Sayfalar;
  if (!y || h.Sayfa < 0 || h.Sayfa >= y->count())
    return false;
  if (y->currentIndex() == h.Sayfa)
    return true;
  if (auto* t = qobject_cast<QTabWidget*>(y->parentWidget())) {
    if (!t->isTabEnabled(h.Sayfa))
      return false;
    t->tabBar()->setCurrentIndex(h.Sayfa);
  } else if (QTreeWidgetItem* o = SayfaOgesi(y, h.Sayfa)) {
    o->treeWidget()->setCurrentItem(o);
  } else {
    y->setCurrentIndex(h.Sayfa);
  }
  return y->currentIndex() == h.Sayfa;
}

QString KutuAdi(QWidget* k)
{
  auto* le = qobject_cast<QLineEdit*>(k);
  return k->objectName().isEmpty() && le && le->parentWidget() ? le->parentWidget()->objectName() : k->objectName();
}

// A row added to an empty grid that takes typing as a user adds one: Insert in the grid where
// the screen gives Insert that meaning, else the screen's "Satır Ekle" button clicked. Grids
// whose rows come only from a picker (the medical report's and the diabetes form's lists, the
// patient's features) stay empty: the walk closes the pickers the keys open, so their cells
// are not typed into here (the features' and the diabetes form's own tests type into theirs).
void SatirEkle(QAbstractItemView* g)
{
  if (g->model()->rowCount() > 0 || !EtkinPencere(g))
    return;
  QPointer<QAbstractItemView> pg(g);
  QWidget* ekran = g->window();
  const QList<QAction*> eylemler = ekran->findChildren<QAction*>();
  if (std::any_of(eylemler.cbegin(), eylemler.cend(),
                  [](QAction* a) { return a->isEnabled() && a->shortcut() == QKeySequence(Qt::Key_Insert); })) {
    g->setFocus();
    QTest::keyClick(g, Qt::Key_Insert);
    return;
  }
  QAction* a = ekran->findChild<QAction*>(QStringLiteral("ActionSatirEkle"));
  if (!a || !a->isEnabled())
    return;
  for (QPushButton* b : ekran->findChildren<QPushButton*>())
    if (b->isVisible() && b->isEnabled() && CaptionTemizle(b->text()) == CaptionTemizle(a->text())) {
      QTest::mouseClick(b, Qt::LeftButton);
      return;
    }
  if (QAbstractButton* b = ActionDugmesi(*ekran, a); b && b->isVisible() && b->isEnabled())
    QTest::mouseClick(b, Qt::LeftButton);
}

// The boxes and cells the screen shows, then the boxes of the pages it does not show that the
// second table has values for (gecerliTurlu).
QList<THedef> Hedefler(QWidget* ekran, const std::function<bool(QWidget*)>& gecerliTurlu)
{
  QList<THedef> r;
  for (QWidget* k : Kutular(ekran)) {
    THedef h;
    h.Kutu = k;
    h.Ad = KutuAdi(k);
    r << h;
  }
  for (QAbstractItemView* g : ekran->findChildren<QAbstractItemView*>()) {
    if (!g->isVisible() || !g->isEnabled() || !g->model() || g->editTriggers() == QAbstractItemView::NoEditTriggers ||
        qobject_cast<QHeaderView*>(g))
      continue;
    QPointer<QAbstractItemView> pg(g);
    SatirEkle(g);
    if (!pg || !g->isVisible() || g->model()->rowCount() == 0)
      continue;
    const int satir = g->currentIndex().isValid() ? g->currentIndex().row() : 0;
    auto* tablo = qobject_cast<QTableView*>(g);
    for (int c = 0; c < g->model()->columnCount(); ++c) {
      if (tablo && tablo->isColumnHidden(c))
        continue;
      if (!(g->model()->index(satir, c).flags() & Qt::ItemIsEditable))
        continue;
      THedef h;
      h.Grid = g;
      h.Satir = satir;
      h.Sutun = c;
      h.Ad = QStringLiteral("%1[%2]").arg(g->objectName(), g->model()->headerData(c, Qt::Horizontal).toString());
      r << h;
    }
  }
  for (QStackedWidget* y : ekran->findChildren<QStackedWidget*>()) {
    if (!y->isVisible() || !y->isEnabled() || qobject_cast<QAbstractSpinBox*>(y->parentWidget()))
      continue;
    for (int i = 0; i < y->count(); ++i) {
      if (i == y->currentIndex())
        continue;
      for (QWidget* k : Kutular(ekran, y->widget(i))) {
        if (!gecerliTurlu(k))
          continue;
        THedef h;
        h.Kutu = k;
        h.Ad = QStringLiteral("%1 (%2)").arg(KutuAdi(k), SayfaAdi(y, i));
        h.Sayfalar = y;
        h.Sayfa = i;
        r << h;
      }
    }
  }
  return r;
}

// The cell of a target made ready for the next value: a grid a save emptied gets its row again
// as a user adds one, and the row is the current one. False when the cell takes no typing now.
bool HucreHazir(THedef& h)
{
  QAbstractItemView* g = h.Grid;
  if (!g || !g->isVisible() || !g->isEnabled())
    return false;
  SatirEkle(g);
  if (!h.Grid || !g->isVisible() || g->model()->rowCount() == 0)
    return false;
  h.Satir = g->currentIndex().isValid() ? g->currentIndex().row() : std::min(h.Satir, g->model()->rowCount() - 1);
  return h.Sutun < g->model()->columnCount() && (g->model()->index(h.Satir, h.Sutun).flags() & Qt::ItemIsEditable);
}

// The text the user sees in a box or an open cell editor.
QString GorunenMetin(QWidget* k)
{
  if (auto* le = qobject_cast<QLineEdit*>(k))
    return le->text();
  if (auto* m = qobject_cast<QPlainTextEdit*>(k))
    return m->toPlainText();
  if (auto* s = qobject_cast<QSpinBox*>(k))
    return s->cleanText();
  if (auto* s = qobject_cast<QDoubleSpinBox*>(k))
    return s->cleanText();
  return {};  // a date box (tested on its own), a code list (shows words): not compared
}

// The cell editor a widget is or sits in.
QWidget* HucreEditoruKasif(QAbstractItemView* g, QWidget* w)
{
  while (w && w->parentWidget() != g->viewport())
    w = w->parentWidget();
  return w;
}

// A hostile value typed into a cell: its editor opened by the first key, the rest key by key;
// a tab or a line break comes pasted into the open editor, as no key puts it there. The editor
// left open; nullptr when the cell opened none.
QWidget* HucreyeYazKasif(QAbstractItemView* g, int satir, int sutun, const QString& metin)
{
  const bool denetim =
      std::any_of(metin.cbegin(), metin.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
  QWidget* e = HucreyeYaz(g, satir, sutun, denetim ? QString() : metin);
  if (!e)
    return nullptr;
  if (denetim) {
    auto* le = qobject_cast<QLineEdit*>(e);
    if (!le)
      le = e->findChild<QLineEdit*>();
    if (le)
      KutuyaYaz(le, metin);
  }
  QWidget* f = QApplication::focusWidget();
  return f && g->viewport()->isAncestorOf(f) ? f : e;
}

// Typed into a line box as a user types it: the old text selected and deleted, then each
// letter; a tab or a line break, which no key puts into a box, comes pasted.
void Yaz(QWidget* k, const QString& metin)
{
  if (auto* m = qobject_cast<QPlainTextEdit*>(k)) {
    m->setFocus();
    m->selectAll();
    QTest::keyClick(m, Qt::Key_Backspace);
    for (const QChar c : metin) {
      if (c == QLatin1Char('\n'))
        QTest::keyClick(m, Qt::Key_Return);
      else if (c == QLatin1Char('\t'))
        m->insertPlainText(QStringLiteral("\t"));  // Tab moves on: a tab comes pasted
      else
        TypeText(m, QString(c));
    }
    return;
  }
  if (auto* s = qobject_cast<QAbstractSpinBox*>(k)) {
    s->setFocus();
    s->selectAll();
    QTest::keyClick(s, Qt::Key_Backspace);
    if (std::any_of(metin.cbegin(), metin.cend(), [](QChar c) { return c.category() == QChar::Other_Control; })) {
      QGuiApplication::clipboard()->setText(metin);
      QTest::keySequence(s, QKeySequence::Paste);
    } else {
      TypeText(s, metin);
    }
    return;
  }
  auto* e = qobject_cast<QLineEdit*>(k);
  if (!e)
    return;
  if (std::any_of(metin.cbegin(), metin.cend(), [](QChar c) { return c.category() == QChar::Other_Control; })) {
    KutuyaYaz(e, metin);
    return;
  }
  e->setFocus();
  e->selectAll();
  QTest::keyClick(e, Qt::Key_Backspace);
  TypeText(e, metin);
}

// The value a date box takes from the table: only what could be a day.
bool GunMu(const QString& s)
{
  return s.isEmpty() || QRegularExpression(QStringLiteral("^[0-9]{2}\\.[0-9]{2}\\.[0-9]{4}$")).match(s).hasMatch();
}

// The stored value of the box's field, read back from its table: false when the box is not
// bound to a stored row.
bool Saklanan(QWidget* kutu, QWidget* ekran, TKorConnection& c, QString& alan, QVariant& deger)
{
  for (TKorFieldLink* l : ekran->findChildren<TKorFieldLink*>()) {
    alan = l->BoundField(kutu);
    if (alan.isEmpty())
      continue;
    auto* q = dynamic_cast<TKorQuery*>(l->DataSet());
    if (!q || !q->Active() || q->State() != TDataSetState::dsBrowse || q->IsEmpty() || q->TableName().isEmpty() ||
        q->TableName().startsWith(QLatin1Char('#')) || q->FindField(q->KeyFieldName) < 0 || q->FindField(alan) < 0)
      return false;
    if (alan.compare(q->KeyFieldName, Qt::CaseInsensitive) == 0)
      return false;  // a key the program gives
    const QVariant key = q->FieldByName(q->KeyFieldName).Value();
    try {
      QSqlQuery r = c.Exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(alan, q->TableName(), q->KeyFieldName), {key});
      if (!r.next())
        return false;
      deger = r.value(0);
    } catch (const EKorError&) {
      return false;
    }
    return true;
  }
  return false;
}

// What the box's text is stored as by the house rule of single-line boxes (KorSatirMetni): an
// ordinary line box's or a cell editor's text without the blanks around it (the box shows it
// so once the value is taken); an emptied masked box ("  :  ") is no value.
QString Beklenen(QWidget* k, const QString& gorunen)
{
  auto* le = qobject_cast<QLineEdit*>(k);
  if (!le)
    return gorunen;
  if (!le->inputMask().isEmpty())
    return std::any_of(gorunen.cbegin(), gorunen.cend(), [](QChar c) { return c.isLetterOrNumber(); }) ? gorunen : QString();
  return le->echoMode() == QLineEdit::Normal ? gorunen.trimmed() : gorunen;
}

// The value a cell holds after the save: read back from the row's table by its key where the
// grid shows a stored table's rows and the save stored them, else the row as the grid holds it.
bool HucreSaklanan(QAbstractItemView* g, int satir, int sutun, const QVariant& anahtar, TKorConnection& c, QString& alan,
                   QVariant& deger)
{
  const QModelIndex i = g->model()->index(satir, sutun);
  if (!i.isValid())
    return false;
  alan = g->model()->headerData(sutun, Qt::Horizontal).toString();
  if (auto* m = qobject_cast<TKorDataModel*>(g->model())) {
    auto* q = dynamic_cast<TKorQuery*>(m->DataSet());
    if (!q || !q->Active())
      return false;
    const TFieldDef& def = q->FieldDef(sutun);
    alan = def.Name;
    if (!anahtar.isNull() && q->State() == TDataSetState::dsBrowse && def.InTable && !q->TableName().isEmpty() &&
        !q->TableName().startsWith(QLatin1Char('#'))) {
      try {
        QSqlQuery r = c.Exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(def.Name, q->TableName(), q->KeyFieldName),
                             {anahtar});
        if (r.next()) {
          deger = r.value(0);
          return true;
        }
      } catch (const EKorError&) {
      }
    }
  }
  deger = i.data(Qt::EditRole);
  return true;
}

// Whether the stored value is what the box shows.
bool AyniMi(const QString& gorunen, const QVariant& saklanan)
{
  if (saklanan.isNull())
    return gorunen.trimmed().isEmpty();
  switch (saklanan.typeId()) {
  case QMetaType::Double:
  case QMetaType::Int:
  case QMetaType::LongLong:
  case QMetaType::Short: {
    bool ok = false;
    static const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    double d = tr.toDouble(gorunen.trimmed(), &ok);
    if (!ok)
      d = gorunen.trimmed().toDouble(&ok);
    return ok && std::abs(d - saklanan.toDouble()) < 0.005;
  }
  case QMetaType::QDate:
  case QMetaType::QDateTime:
    return true;  // the date boxes have a test of their own
  default:
    return saklanan.toString() == gorunen;
  }
}

// ---------------------------------------------------------------- the valid values
// The second table: valid values typed key by key into each kind of box that holds more than a
// text, from an emptied box (a new row, a column saved empty, a settings row read back with its
// Nulls) and over a value, each saved by the screen's own save and read back from the database,
// from the box after the save and from the box of the screen opened again on that row.
enum class TTur {
  Yok,
  Saat,
  Gun,
  GunSaat,
  SaatMetni,
  Telefon,
  Ondalik,
  Tutar,
  TamSayi,
  SpinTam,
  SpinOndalik
};

const char* TurAdi(TTur t)
{
  switch (t) {
  case TTur::Saat: return "saat kutusu";
  case TTur::Gun: return "tarih kutusu";
  case TTur::GunSaat: return "tarih-saat kutusu";
  case TTur::SaatMetni: return "saat metni kutusu";
  case TTur::Telefon: return "telefon kutusu";
  case TTur::Ondalik: return "ondalık sayı";
  case TTur::Tutar: return "tutar";
  case TTur::TamSayi: return "tam sayı";
  case TTur::SpinTam: return "tam sayı çarkı";
  case TTur::SpinOndalik: return "ondalık sayı çarkı";
  case TTur::Yok: break;
  }
  return "metin";
}

// A valid value: the keys typed (none: the box emptied) and what they stand for (null: no value).
struct TGecerli {
  QString Metin;
  QVariant Deger;
};
constexpr int kGecerliEnCok = 7;  // the longest list below

// The column a box is bound to, when it is bound to one of an open row.
bool BagliAlan(QWidget* k, QWidget* ekran, TFieldDef& def)
{
  for (TKorFieldLink* l : ekran->findChildren<TKorFieldLink*>()) {
    const QString alan = l->BoundField(k);
    if (alan.isEmpty())
      continue;
    TKorDataSet* ds = l->DataSet();
    if (!ds || !ds->Active() || ds->FindField(alan) < 0)
      return false;
    def = ds->FieldDef(ds->FindField(alan));
    return true;
  }
  return false;
}

// The kind of a box, by what it is and by the column it is bound to.
TTur KutuTuru(QWidget* k, QWidget* ekran)
{
  if (auto* d = qobject_cast<QDateTimeEdit*>(k)) {
    const QString f = d->displayFormat();
    const bool gun = f.contains(QLatin1Char('d')) || f.contains(QLatin1Char('M')) || f.contains(QLatin1Char('y'));
    const bool saat = f.contains(QLatin1Char('H')) || f.contains(QLatin1Char('h')) || f.contains(QLatin1Char('m'));
    return !gun ? TTur::Saat : saat ? TTur::GunSaat
                                    : TTur::Gun;
  }
  if (qobject_cast<QSpinBox*>(k))
    return TTur::SpinTam;
  if (qobject_cast<QDoubleSpinBox*>(k))
    return TTur::SpinOndalik;
  auto* le = qobject_cast<QLineEdit*>(k);
  if (!le || le->echoMode() != QLineEdit::Normal)
    return TTur::Yok;
  if (KorSaatMetniKutusuMu(le))
    return TTur::SaatMetni;
  if (le->property("korTelefon").toBool())
    return TTur::Telefon;
  if (KorTutarBasamagi(le) >= 0)
    return TTur::Tutar;
  TFieldDef def;
  if (!BagliAlan(k, ekran, def))
    return TTur::Yok;
  switch (def.DataType) {
  case TFieldType::ftFloat: return TTur::Ondalik;
  case TFieldType::ftSmallint:
  case TFieldType::ftInteger:
  case TFieldType::ftLargeint: return TTur::TamSayi;
  default: return TTur::Yok;
  }
}

// The kind of a grid cell, by its column.
TTur HucreTuru(QAbstractItemView* g, int sutun)
{
  auto* m = qobject_cast<TKorDataModel*>(g->model());
  if (!m || !m->DataSet() || !m->DataSet()->Active() || sutun >= m->DataSet()->FieldCount())
    return TTur::Yok;
  switch (m->DataSet()->FieldDef(sutun).DataType) {
  case TFieldType::ftFloat: return TTur::Ondalik;
  case TFieldType::ftSmallint:
  case TFieldType::ftInteger:
  case TFieldType::ftLargeint: return TTur::TamSayi;
  default: return TTur::Yok;
  }
}

// A number as a Turkish user types it: the decimal comma, no grouping.
QString TurkceYazilis(double v, int basamak)
{
  QString s = QString::number(v, 'f', basamak);
  if (s.contains(QLatin1Char('.'))) {
    while (s.endsWith(QLatin1Char('0')))
      s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
      s.chop(1);
  }
  return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// The values of the second table for a box of a kind: each list empties the box, types into the
// empty box, types over that value, empties it again and types into it again.
QList<TGecerli> Gecerliler(TTur t, QWidget* k)
{
  const int gy = QDate::currentDate().year() - 1;
  const QString yil = QString::number(gy);
  const QVariant yok;
  QList<TGecerli> r;
  switch (t) {
  case TTur::Saat:
  case TTur::SaatMetni:
    r = {{QString(), yok}, {QStringLiteral("0830"), QTime(8, 30)}, {QStringLiteral("23:59"), QTime(23, 59)}, {QString(), yok}, {QStringLiteral("00:00"), QTime(0, 0)}, {QStringLiteral("0830"), QTime(8, 30)}};
    break;
  case TTur::Gun:
    r = {{QString(), yok}, {QStringLiteral("29.02.2024"), QDate(2024, 2, 29)}, {QStringLiteral("31.12.") + yil, QDate(gy, 12, 31)}, {QString(), yok}, {QStringLiteral("3112") + yil, QDate(gy, 12, 31)}, {QStringLiteral("29022024"), QDate(2024, 2, 29)}};
    break;
  case TTur::GunSaat:
    r = {{QString(), yok},
         {QStringLiteral("29.02.2024 00:00"), QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
         {QStringLiteral("31.12.%1 23:59").arg(yil), QDateTime(QDate(gy, 12, 31), QTime(23, 59))},
         {QString(), yok},
         {QStringLiteral("3112%10000").arg(yil), QDateTime(QDate(gy, 12, 31), QTime(0, 0))},
         {QStringLiteral("290220240830"), QDateTime(QDate(2024, 2, 29), QTime(8, 30))}};
    break;
  case TTur::Telefon:
    r = {{QString(), yok}, {QStringLiteral("05321234567"), QStringLiteral("5321234567")}, {QStringLiteral("2125550011"), QStringLiteral("2125550011")}};
    break;
  case TTur::Ondalik:
    r = {{QString(), yok}, {QStringLiteral("250000"), 250000.0}, {QStringLiteral("1234,5"), 1234.5}, {QString(), yok}, {QStringLiteral("0,5"), 0.5}, {QStringLiteral("-3"), -3.0}, {QStringLiteral("1.234.567,89"), 1234567.89}};
    break;
  case TTur::Tutar:
    r = {{QString(), yok}, {QStringLiteral("1234,56"), 1234.56}, {QStringLiteral("250000"), 250000.0}, {QString(), yok}, {QStringLiteral("0,5"), 0.5}, {QStringLiteral("-3"), -3.0}, {QStringLiteral("1.234.567,89"), 1234567.89}};
    break;
  case TTur::TamSayi:
    r = {{QString(), yok}, {QStringLiteral("250000"), 250000.0}, {QStringLiteral("-3"), -3.0}, {QString(), yok}, {QStringLiteral("0"), 0.0}, {QStringLiteral("1.234"), 1234.0}};
    break;
  case TTur::SpinTam:
    if (auto* s = qobject_cast<QSpinBox*>(k))
      for (const int v : {250000, -3, 0, 7, s->maximum(), s->minimum()})
        if (v >= s->minimum() && v <= s->maximum() && std::none_of(r.cbegin(), r.cend(), [v](const TGecerli& g) { return g.Deger == double(v); }))
          r << TGecerli{QString::number(v), double(v)};
    break;
  case TTur::SpinOndalik:
    if (auto* s = qobject_cast<QDoubleSpinBox*>(k))
      for (const auto& [v, b] : {std::pair{250000.0, 0}, {1234.5, 1}, {0.5, 1}, {-3.0, 0}, {1234567.89, 2}})
        if (v >= s->minimum() && v <= s->maximum() && s->decimals() >= b)
          r << TGecerli{TurkceYazilis(v, b), v};
    break;
  case TTur::Yok:
    break;
  }
  // A day or a time box that cannot be empty is never emptied.
  if (auto* d = qobject_cast<QDateTimeEdit*>(k); d && d->specialValueText().isEmpty())
    r.removeIf([](const TGecerli& g) { return g.Metin.isEmpty(); });
  if (r.size() > kGecerliEnCok)
    r.resize(kGecerliEnCok);
  return r;
}

QTime SaatDegeri(const QVariant& v)
{
  if (v.typeId() == QMetaType::QTime)
    return v.toTime();
  if (v.typeId() == QMetaType::QDateTime)
    return v.toDateTime().time();
  const QString s = v.toString().trimmed();
  const QTime t = QTime::fromString(s, QStringLiteral("HH:mm"));
  return t.isValid() ? t : QTime::fromString(s, QStringLiteral("HH:mm:ss"));
}

// Whether the stored value is the valid value typed: the time to the minute, the day, the day and
// the time, the phone number, the number; an emptied box no value (a number's column may hold 0).
bool GecerliSaklandi(TTur t, const QVariant& s, const QVariant& b)
{
  const bool bosMetin = s.typeId() == QMetaType::QString && s.toString().trimmed().isEmpty();
  const bool sayi = t == TTur::Ondalik || t == TTur::Tutar || t == TTur::TamSayi;
  if (b.isNull())
    return s.isNull() || bosMetin || (sayi && s.toDouble() == 0);
  if (s.isNull() || bosMetin)
    return false;
  switch (t) {
  case TTur::Saat:
  case TTur::SaatMetni: {
    const QTime z = SaatDegeri(s);
    return z.isValid() && z.hour() == b.toTime().hour() && z.minute() == b.toTime().minute();
  }
  case TTur::Gun:
    return (s.typeId() == QMetaType::QDate ? s.toDate() : s.toDateTime().date()) == b.toDate();
  case TTur::GunSaat: {
    const QDateTime z = s.toDateTime();
    return z.date() == b.toDateTime().date() && z.time().hour() == b.toDateTime().time().hour() &&
           z.time().minute() == b.toDateTime().time().minute();
  }
  case TTur::Telefon:
    return KorTelefonRakamlari(s.toString()) == b.toString();
  default: {
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok && std::abs(v - b.toDouble()) <= 1e-6 * std::max(1.0, std::abs(b.toDouble()));
  }
  }
}

// Whether the box shows the stored value as its kind shows it.
bool GecerliGosteriyor(TTur t, QWidget* k, const QVariant& s, QString& gorunen)
{
  if (auto* d = qobject_cast<QDateTimeEdit*>(k)) {
    gorunen = d->text();
    if (s.isNull())
      return d->dateTime() == d->minimumDateTime() && !d->specialValueText().isEmpty();
    const QString f = d->displayFormat();
    if (t == TTur::Saat)
      return gorunen == SaatDegeri(s).toString(f);
    return gorunen == (s.typeId() == QMetaType::QDate ? QDateTime(s.toDate(), QTime(0, 0)) : s.toDateTime()).toString(f);
  }
  gorunen = GorunenMetin(k);
  switch (t) {
  case TTur::SaatMetni:
    if (s.isNull() || s.toString().trimmed().isEmpty())
      return std::none_of(gorunen.cbegin(), gorunen.cend(), [](QChar c) { return c.isDigit(); });
    return gorunen == SaatDegeri(s).toString(QStringLiteral("HH:mm"));
  case TTur::Telefon:
    return KorTelefonRakamlari(gorunen) == KorTelefonRakamlari(s.toString());
  default:
    return AyniMi(gorunen, s);
  }
}

// The key of the row a box is bound to, null when none.
QVariant SatirAnahtari(QWidget* k, QWidget* ekran)
{
  for (TKorFieldLink* l : ekran->findChildren<TKorFieldLink*>())
    if (!l->BoundField(k).isEmpty()) {
      auto* q = dynamic_cast<TKorQuery*>(l->DataSet());
      if (!q || !q->Active() || q->IsEmpty() || q->FindField(q->KeyFieldName) < 0)
        return {};
      return q->FieldByName(q->KeyFieldName).Value();
    }
  return {};
}

// A valid value typed into a box as a user types it: a day or a time from its first part on.
void GecerliYaz(QWidget* k, const QString& metin)
{
  if (auto* d = qobject_cast<QDateTimeEdit*>(k)) {
    d->setFocus();
    d->setSelectedSection(d->sectionAt(0));
    if (metin.isEmpty())
      QTest::keyClick(d, Qt::Key_Delete);
    else
      QTest::keyClicks(d, metin);
    return;
  }
  Yaz(k, metin);
}

// The processor time this program has used, in seconds: a save is bounded by it and not by the
// clock, so that a busy machine slows the walk down without failing it.
double IslemciSaniyesi()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kDenetleyici = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kDenetleyici = true;
#else
constexpr bool kDenetleyici = false;
#endif
#else
constexpr bool kDenetleyici = false;
#endif
// A save's bound: 10 processor-seconds, four times that in the sanitizer's build (a save takes
// a few milliseconds; the sanitizer's build runs several times slower).
constexpr double kKayitSiniri = kDenetleyici ? 40.0 : 10.0;

// A watch on the walk from a thread of its own: a step that runs on for more than the bound of
// processor time (a loop that never returns) stops the program, naming the step.
class TBekci {
public:
  TBekci()
      : m_is([this] {
          std::unique_lock<std::mutex> k(m_m);
          while (!m_bitti) {
            m_cv.wait_for(k, std::chrono::seconds(1));
            if (m_adim.isEmpty() || IslemciSaniyesi() - m_baslangic <= kKayitSiniri)
              continue;
            fprintf(stderr, "kusur: %s: %.0f işlemci saniyesinde bitmedi\n", qPrintable(m_adim), kKayitSiniri);
            fflush(stderr);
            std::abort();
          }
        })
  {
  }
  ~TBekci()
  {
    {
      std::lock_guard<std::mutex> k(m_m);
      m_bitti = true;
    }
    m_cv.notify_all();
    m_is.join();
  }
  void Basla(const QString& adim)
  {
    std::lock_guard<std::mutex> k(m_m);
    m_adim = adim;
    m_baslangic = IslemciSaniyesi();
  }
  void Bitti()
  {
    std::lock_guard<std::mutex> k(m_m);
    m_adim.clear();
  }

private:
  std::mutex m_m;
  std::condition_variable m_cv;
  QString m_adim;
  double m_baslangic = 0;
  bool m_bitti = false;
  std::thread m_is;
};
}  // namespace

class test_kasif : public QObject {
  Q_OBJECT
  TProgramBasi m_program;

public:
  // Turkish, as the program starts (before the application object reads the locale): what a
  // box shows and what a user types are Turkish numbers and days.
  static void initMain() { SetTurkishLocale(); }

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_program.Baslat("test_kasif", ProgramGorunumu);
  }
  void cleanupTestCase() { m_program.Bitir(); }

  // The display formats of the program's numbers (the laboratory's result patterns, amounts,
  // quantities, counts, percentages) through the routines that show and read them: a value
  // shown reads back as the number shown (the value at the format's decimals), the shown text
  // is what showing that number gives again, a laboratory result already shown is left as it
  // is and one typed plainly is shown so, and the flag a result gets from its shown text is the
  // flag of the number shown.
  void bicimlerGeriOkunur_data()
  {
    QTest::addColumn<QString>("bicim");
    QTest::addColumn<double>("deger");
    const char* const bicimler[] = {"0", "0.0", "0.00", "0.0000", "0.0###", "0.##",
                                    "#,##0", "#,##0.00", ",0", ",0.00", ",0;-,0", ",0.00;-,0.00",
                                    ",0.00 TL", ",0.###;-,0.###", "0 Adet", "0 Kayıt", "0.00 %", "0.0 '%'"};
    const double degerler[] = {250000, 1234.5, 0.5, -3, 1234567.89, 0, 1200000, 0.00001, -0.004};
    for (const char* b : bicimler)
      for (const double d : degerler)
        QTest::newRow(qPrintable(QStringLiteral("%1 / %2").arg(QString::fromUtf8(b)).arg(d, 0, 'g', 12))) << QString::fromUtf8(b) << d;
  }
  void bicimlerGeriOkunur()
  {
    QFETCH(QString, bicim);
    QFETCH(double, deger);
    const QString gosterilen = KorSayiGoster(deger, bicim);
    // The decimals the format shows at most: the number shown is the value rounded to them.
    const QString bolum = bicim.section(QLatin1Char(';'), 0, 0);
    const int nokta = int(bolum.indexOf(QLatin1Char('.')));
    int basamak = 0;
    for (int i = nokta + 1; nokta >= 0 && i < bolum.size() && (bolum[i] == QLatin1Char('0') || bolum[i] == QLatin1Char('#')); ++i)
      ++basamak;
    const double gosterilenSayi = std::round(deger * std::pow(10.0, basamak)) / std::pow(10.0, basamak);
    double geri = 0;
    QVERIFY2(KorSayiMetni(gosterilen, geri, bicim), qPrintable(gosterilen));
    QVERIFY2(std::abs(geri - gosterilenSayi) <= 1e-9 * std::max(1.0, std::abs(gosterilenSayi)),
             qPrintable(QStringLiteral("\"%1\" %2 okundu, %3 gösterilmişti").arg(gosterilen).arg(geri, 0, 'g', 15).arg(gosterilenSayi, 0, 'g', 15)));
    QCOMPARE(KorSayiGoster(geri, bicim), gosterilen);
    QCOMPARE(LabSonucBicimle(gosterilen, bicim), gosterilen);
    // Typed plainly, as a user types a result: the pattern shows it once.
    const QString yazilan = TurkceYazilis(deger, 8);
    QCOMPARE(LabSonucBicimle(yazilan, bicim), gosterilen);
    for (const auto& [alt, ust] : {std::pair{0.0, 1000.0}, std::pair{150000.0, 400000.0}, std::pair{-5.0, 5.0}, std::pair{1234.5, 1234.5}})
      for (const int tip : {0, 2, 4, 9})
        QCOMPARE(TDM::LabDegerlendir(tip, gosterilen, alt, ust, bicim), TDM::LabDegerlendir(tip, gosterilenSayi, alt, ust));
  }

  void everyBoxTypedAndSaved()
  {
    int parca = 0, parcalar = 1;
    if (const QStringList p = qEnvironmentVariable("KASIF_PARCA").split(QLatin1Char('/')); p.size() == 2) {
      parca = p[0].toInt();
      parcalar = std::max(1, p[1].toInt());
    }
    TFakePrompter p;
    TFakeLauncher launcher;
    TFormAnaMenu w(*m_program.Dm);
    w.resize(1280, 768);
    w.show();
    QVERIFY(EtkinPencere(&w));
    QStringList kusurlar;
    QString simdiki;
    int kutular = 0, sayiKutulari = 0, hucreler = 0, kilitli = 0, kayitlar = 0, okunan = 0, soylenen = 0, yenidenAcilan = 0, sayfaKapandi = 0;
    // Where a modal screen a save closed is walked on from once opened again (see tekrarla).
    int devam = 0, kalan = -1;
    QSet<QString> acilan;
    QPointer<QWidget> surulen;  // the window being typed into

    // The valid-value pass's counts: the saves, those the screen refused (saying why), those
    // read back from the database, from the box after the save and from the screen opened again.
    int gecerliKayit = 0, gecerliReddedilen = 0, gecerliAlinmayan = 0, gecerliOkunan = 0, gecerliGosterilen = 0, gecerliYenidenOkunan = 0, gizliKutular = 0;
    QMap<QString, int> turSayisi;              // the boxes and cells of each kind typed into
    QMap<QString, QStringList> surulmeyenler;  // the boxes of a kind with values the pass does not drive, by why
    // The last valid value a save stored in a box of a screen that the save closed: the screen
    // opened again on that row shows it.
    struct TSonKayit {
      QString Ekran, Hedef;
      int Sira = -1;
      QVariant Anahtar, Saklanan;
      TTur Tur = TTur::Yok;
    };
    std::optional<TSonKayit> sonKayit;
    TBekci bekci;
    // Every valid value's save and what the screen said, for one looking into the walk.
    const bool ayrinti = qEnvironmentVariableIsSet("KASIF_AYRINTI");

    // Each box of the screen and each editable cell of its grids, each value of the hostile table
    // then each of the second table, each followed by F2. The steps are numbered (target × value)
    // so that a screen a good save closed is walked on from the next step once it is opened
    // again: the result is that step, -1 when done.
    const int degerSayisi = int(Degerler().size());
    const int adimSayisi = degerSayisi + kGecerliEnCok;
    const auto dene = [&](QWidget* ekran, int basla) -> int {
      const QString cls = ekran->property("ScreenClass").toString();
      if (kSurulmeyen.contains(cls))
        return -1;
      QPointer<QWidget> e(ekran);
      if (!EtkinPencere(ekran)) {
        kusurlar << QStringLiteral("%1: penceresi etkin olmadı").arg(simdiki);
        return -1;
      }
      QList<THedef> liste = Hedefler(ekran, [ekran](QWidget* k) { return KutuTuru(k, ekran) != TTur::Yok; });
      // Opened again on the row a valid value was stored in: the box shows what is stored.
      if (sonKayit && basla > 0 && sonKayit->Ekran == simdiki && sonKayit->Sira < liste.size() &&
          liste[sonKayit->Sira].Ad == sonKayit->Hedef && liste[sonKayit->Sira].Kutu) {
        QWidget* k = liste[sonKayit->Sira].Kutu;
        if (SatirAnahtari(k, ekran) == sonKayit->Anahtar) {
          QString gorunen;
          ++gecerliYenidenOkunan;
          if (!GecerliGosteriyor(sonKayit->Tur, k, sonKayit->Saklanan, gorunen))
            kusurlar << QStringLiteral("%1 › %2: yeniden açılınca \"%3\" gösteriyor, \"%4\" saklı")
                            .arg(simdiki, sonKayit->Hedef, gorunen, sonKayit->Saklanan.toString());
        }
      }
      sonKayit.reset();
      // The boxes of a kind with valid values that the walk does not reach, named once with why.
      if (basla == 0)
        for (QWidget* w : ekran->findChildren<QWidget*>()) {
          if (!(qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w)) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()) ||
              qobject_cast<QComboBox*>(w->parentWidget()) || KutuTuru(w, ekran) == TTur::Yok ||
              std::any_of(liste.cbegin(), liste.cend(), [w](const THedef& h) { return h.Kutu == w; }))
            continue;
          const auto* le = qobject_cast<QLineEdit*>(w);
          const auto* sb = qobject_cast<QAbstractSpinBox*>(w);
          const QString neden = (le && le->isReadOnly()) || (sb && sb->isReadOnly())
                                    ? QStringLiteral("salt okunur (ekranın gösterdiği bir değer)")
                                : !w->isEnabled() ? QStringLiteral("kapalı (ekran açtığında yazdırmıyor)")
                                                  : QStringLiteral("ekran gizliyor ya da iç içe bir sayfada");
          surulmeyenler[QStringLiteral("%1, %2").arg(QString::fromUtf8(TurAdi(KutuTuru(w, ekran))), neden)]
              << QStringLiteral("%1 › %2").arg(simdiki, KutuAdi(w));
        }
      bool kaydedildi = false;  // the last step pressed F2
      const auto kapandi = [&] { return !e || !e->isVisible(); };
      for (int h = basla / adimSayisi; h < liste.size(); ++h) {
        THedef& hedef = liste[h];
        if (kapandi())
          return kaydedildi ? h * adimSayisi : -1;
        if (!hedef.Var())
          continue;
        const bool hucre = hedef.Grid;
        const bool gizli = hedef.Sayfalar;  // on a page not shown: only the valid values
        if (gizli && !SayfayiGoster(hedef))
          continue;
        QWidget* k = hedef.Kutu;
        QPointer<QWidget> kutu(k);
        const int ilk = h * adimSayisi >= basla ? 0 : basla % adimSayisi;
        const QString ad = QStringLiteral("%1 › %2").arg(simdiki, hedef.Ad);
        // The target's kind and its values from the second table; what it cannot be driven by
        // is named.
        const TTur tur = hucre ? HucreTuru(hedef.Grid, hedef.Sutun) : KutuTuru(k, ekran);
        QList<TGecerli> gecerliler;
        if (hucre && tur == TTur::Yok && ilk == 0)
          if (auto* m = qobject_cast<TKorDataModel*>(hedef.Grid->model()); m && m->DataSet() && m->DataSet()->Active()) {
            const TFieldType ft = m->DataSet()->FieldDef(hedef.Sutun).DataType;
            if (ft == TFieldType::ftDate || ft == TFieldType::ftDateTime || ft == TFieldType::ftTime)
              surulmeyenler[QStringLiteral("tarih hücresi, ikinci tabloda değeri yok (kötü değerler tablosu yazar)")] << ad;
          }
        if (!hucre && ilk == 0 && tur == TTur::Yok && qobject_cast<QLineEdit*>(k) &&
            qobject_cast<QLineEdit*>(k)->echoMode() != QLineEdit::Normal)
          surulmeyenler[QStringLiteral("parola kutusu, saklanan yazılan değil (bir özeti ya da şifrelisi; kendi testi okur)")] << ad;
        if (tur != TTur::Yok) {
          TFieldDef def;
          if (!hucre && (tur == TTur::Saat || tur == TTur::Gun || tur == TTur::GunSaat || tur == TTur::Tutar || tur == TTur::SpinTam || tur == TTur::SpinOndalik || tur == TTur::Telefon || tur == TTur::SaatMetni) &&
              !BagliAlan(k, ekran, def)) {
            if (ilk == 0)
              surulmeyenler[QStringLiteral("%1, sütuna bağlı değil (bir süzgeç ya da ekranın kendi okuduğu bir kutu: "
                                           "saklananı okunamaz; kötü değerler tablosu yazar)")
                                .arg(QString::fromUtf8(TurAdi(tur)))]
                  << ad;
          } else {
            gecerliler = Gecerliler(tur, k);
          }
        }
        if (ilk == 0) {
          ++(hucre ? hucreler : kutular);
          if (qobject_cast<QAbstractSpinBox*>(k) && !qobject_cast<QDateTimeEdit*>(k))
            ++sayiKutulari;
          gizliKutular += gizli ? 1 : 0;
          if (!gecerliler.isEmpty())
            ++turSayisi[QString::fromUtf8(TurAdi(tur)) + (hucre ? QStringLiteral(" hücresi") : QString())];
        }
        auto* le = qobject_cast<QLineEdit*>(k);
        auto* spin = qobject_cast<QAbstractSpinBox*>(k);
        if (qobject_cast<QDateTimeEdit*>(k))
          spin = nullptr;
        const QString once = le ? le->text() : QString();
        const QString spinOnce = spin ? spin->text() : QString();
        auto* gunKutusu = qobject_cast<QDateTimeEdit*>(k);
        const QString gunOnce = !gunKutusu ? QString()
                                : gunKutusu->dateTime() == gunKutusu->minimumDateTime() && !gunKutusu->specialValueText().isEmpty()
                                    ? QString()
                                    : gunKutusu->text();
        for (int di = ilk; di < adimSayisi; ++di) {
          const bool gecerli = di >= degerSayisi;
          const int gi = di - degerSayisi;
          if (gecerli ? gi >= gecerliler.size() : gizli)
            continue;
          const QString metin = gecerli ? gecerliler[gi].Metin : Degerler()[di].Metin;
          const QString degerAdi = gecerli ? (metin.isEmpty() ? QStringLiteral("boşaltılmış") : metin) : QString::fromUtf8(Degerler()[di].Ad);
          if (kapandi())
            return kaydedildi ? h * adimSayisi + di : -1;
          kaydedildi = false;
          if (!hucre && (!kutu || !kutu->isVisible() || !kutu->isEnabled()))
            break;
          if (hucre && !HucreHazir(hedef))
            break;
          if (!gecerli && qobject_cast<QDateTimeEdit*>(k) && !GunMu(metin))
            continue;
          if ((le && le->isReadOnly()) || (spin && spin->isReadOnly()))
            break;
          p.Messages.clear();
          const QString neYazildi = QStringLiteral("%1: %2\"%3\" yazılıp F2").arg(ad, gecerli ? QStringLiteral("geçerli ") : QString(), degerAdi);
          bekci.Basla(neYazildi);
          const auto bitti = qScopeGuard([&bekci] { bekci.Bitti(); });  // however the step ends
          const double t0 = IslemciSaniyesi();
          try {
            QString gorunen;
            QPointer<QWidget> editor;  // the cell's own editor, opened as a user opens it
            if (hucre) {
              editor = HucreyeYazKasif(hedef.Grid, hedef.Satir, hedef.Sutun, metin);
              if (!editor) {
                ++kilitli;  // the screen keeps the cell shut: nothing to type into
                break;
              }
              gorunen = GorunenMetin(editor);
              if (!gorunen.isNull())
                gorunen = Beklenen(editor, gorunen);
            } else if (gecerli) {
              GecerliYaz(k, metin);
              gorunen = kutu ? GorunenMetin(k) : QString();
            } else if (auto* de = qobject_cast<QDateTimeEdit*>(k)) {
              de->setFocus();
              de->setSelectedSection(QDateTimeEdit::DaySection);
              QString rakam = metin;
              rakam.remove(QLatin1Char('.'));
              if (rakam.isEmpty())
                QTest::keyClick(de, Qt::Key_Delete);
              else
                QTest::keyClicks(de, rakam);
            } else {
              Yaz(k, metin);
              gorunen = kutu ? GorunenMetin(k) : QString();
            }
            // The row the box or the cell is bound to, in edit before the save: a save that
            // leaves it so says why.
            TKorDataSet* satir = nullptr;
            if (hucre) {
              if (auto* m = qobject_cast<TKorDataModel*>(hedef.Grid->model()))
                satir = m->DataSet();
            } else {
              for (TKorFieldLink* l : e->findChildren<TKorFieldLink*>())
                if (!l->BoundField(k).isEmpty())
                  satir = l->DataSet();
            }
            QPointer<QObject> satirSahibi(hucre ? static_cast<QObject*>(hedef.Grid->model()) : e.data());
            const bool duzenlemede = satir && (satir->State() == TDataSetState::dsEdit || satir->State() == TDataSetState::dsInsert);
            // The key of the cell's row, taken before the save re-reads and maybe reorders the rows.
            QVariant hucreAnahtari;
            if (hucre && satir)
              if (auto* q = dynamic_cast<TKorQuery*>(satir); q && q->FindField(q->KeyFieldName) >= 0)
                hucreAnahtari = hedef.Grid->model()->index(hedef.Satir, q->FindField(q->KeyFieldName)).data(Qt::EditRole);
            if (hucre ? static_cast<bool>(editor) : static_cast<bool>(kutu))
              QTest::keyClick(hucre ? editor.data() : kutu.data(), Qt::Key_F2);
            else if (hucre && hedef.Grid)
              QTest::keyClick(hedef.Grid, Qt::Key_F2);
            kaydedildi = true;
            ++kayitlar;
            if (const double sure = IslemciSaniyesi() - t0; sure > kKayitSiniri)
              kusurlar << QStringLiteral("%1: %2 işlemci saniyesi sürdü").arg(neYazildi).arg(sure, 0, 'f', 1);
            for (const QString& m : std::as_const(p.Messages))
              if (HamIleti(m))
                kusurlar << QStringLiteral("%1: ham ileti: %2").arg(neYazildi, m);
            const bool soylendi = std::any_of(p.Messages.cbegin(), p.Messages.cend(), Hata);
            soylenen += p.Messages.isEmpty() ? 0 : 1;
            if (!satirSahibi)
              satir = nullptr;
            if (p.Messages.isEmpty() && duzenlemede && e && e->isVisible() && satir && (hucre || kutu) &&
                (satir->State() == TDataSetState::dsEdit || satir->State() == TDataSetState::dsInsert))
              kusurlar << QStringLiteral("%1: kaydedilmedi, bir şey denmedi").arg(neYazildi);
            // A number's box or cell that took fewer keys than were typed (a box as wide as its
            // column, a box refusing a minus) shows what it took: that is what is stored.
            const bool sayiTuru = tur == TTur::Ondalik || tur == TTur::Tutar || tur == TTur::TamSayi || tur == TTur::SpinTam ||
                                  tur == TTur::SpinOndalik;
            const bool kutuAlmadi = gecerli && sayiTuru && !metin.isEmpty() && !gorunen.isNull() && gorunen.trimmed() != metin;
            if (gecerli && ayrinti)
              qInfo("%s: %s", qPrintable(neYazildi), qPrintable(p.Messages.join(QStringLiteral(" | ")).left(300)));
            if (gecerli) {
              ++gecerliKayit;
              gecerliReddedilen += soylendi ? 1 : 0;
              gecerliAlinmayan += kutuAlmadi ? 1 : 0;
            }
            if (hucre) {
              // A cell that refused keeps its editor with what was typed: that must have been
              // said. Esc then shows the cell as stored.
              QWidget* acik = QApplication::focusWidget();
              const bool acikKaldi = acik && hedef.Grid && hedef.Grid->viewport()->isAncestorOf(acik);
              if (acikKaldi) {
                if (!soylendi && !kapandi())
                  kusurlar << QStringLiteral("%1: hücre açık kaldı, bir şey denmedi").arg(neYazildi);
                if (QAbstractItemDelegate* dl = hedef.Grid->itemDelegateForIndex(hedef.Grid->currentIndex()))
                  emit dl->closeEditor(HucreEditoruKasif(hedef.Grid, acik), QAbstractItemDelegate::RevertModelCache);
              }
              // A cell that closed took the value, whatever the save then said of the rest of
              // the screen: its row holds what was typed.
              if (!acikKaldi && hedef.Grid && !gorunen.isNull()) {
                QString alan;
                QVariant saklanan;
                const bool var = HucreSaklanan(hedef.Grid, hedef.Satir, hedef.Sutun, hucreAnahtari, m_program.Dm->AppConnection,
                                               alan, saklanan);
                okunan += var ? 1 : 0;
                // A text is stored as typed. A number's cell may be worked out again by its line's
                // rule (a total gives the unit price, an emptied amount is 0): the cell, closed,
                // shows what its row holds.
                const bool sayi = saklanan.typeId() != QMetaType::QString && !saklanan.isNull();
                const QModelIndex hi = hedef.Grid->model()->index(hedef.Satir, hedef.Sutun);
                const QString kapali = hi.isValid() ? CiziliMetin(hedef.Grid, hi) : gorunen;
                if (var && !AyniMi(sayi ? kapali : gorunen, saklanan))
                  kusurlar << QStringLiteral("%1: hücre \"%2\" gösteriyor%3, %4 \"%5\" saklandı, bir şey denmedi")
                                  .arg(neYazildi, sayi ? kapali : gorunen, sayi ? QString() : QStringLiteral("du"), alan,
                                       saklanan.toString().left(80));
                // A valid number the cell took is stored as typed.
                if (var && gecerli && !soylendi && !kutuAlmadi) {
                  ++gecerliOkunan;
                  if (!GecerliSaklandi(tur, saklanan, gecerliler[gi].Deger))
                    kusurlar << QStringLiteral("%1: %2 \"%3\" saklandı, bir şey denmedi").arg(neYazildi, alan, saklanan.toString().left(80));
                }
              }
            } else if (gecerli) {
              // A valid value the save took is stored as typed, the box shows it once the save is
              // done, and the screen opened again on its row shows it.
              QString alan;
              QVariant saklanan;
              if (!soylendi && e && kutu && Saklanan(kutu, e, m_program.Dm->AppConnection, alan, saklanan)) {
                ++gecerliOkunan;
                QString sonra;
                if (kutuAlmadi ? !AyniMi(gorunen, saklanan) : !GecerliSaklandi(tur, saklanan, gecerliler[gi].Deger))
                  kusurlar << QStringLiteral("%1: %2 \"%3\" saklandı, bir şey denmedi").arg(neYazildi, alan, saklanan.toString().left(80));
                else if (++gecerliGosterilen; !GecerliGosteriyor(tur, kutu, saklanan, sonra))
                  kusurlar << QStringLiteral("%1: kaydedince kutu \"%2\" gösteriyor, %3 \"%4\" saklandı")
                                  .arg(neYazildi, sonra, alan, saklanan.toString().left(80));
                if (kapandi())
                  sonKayit = TSonKayit{simdiki, hedef.Ad, h, SatirAnahtari(kutu, e), saklanan, tur};
              }
            } else if (!soylendi && e && kutu && !gorunen.isNull()) {
              // Stored as typed (by the house rule), and what the box shows once the save is
              // done (a closed screen's box too, shown as it was left) is what is stored.
              const QString sonra = GorunenMetin(kutu);
              QString alan;
              QVariant saklanan;
              const bool var = Saklanan(kutu, e, m_program.Dm->AppConnection, alan, saklanan);
              okunan += var ? 1 : 0;
              if (var && !AyniMi(Beklenen(kutu, gorunen), saklanan))
                kusurlar << QStringLiteral("%1: kutu \"%2\" gösteriyordu, %3 \"%4\" saklandı, bir şey denmedi")
                                .arg(neYazildi, gorunen, alan, saklanan.toString().left(80));
              else if (var && !AyniMi(Beklenen(kutu, sonra), saklanan))
                kusurlar << QStringLiteral("%1: kaydedince kutu \"%2\" gösteriyor, %3 \"%4\" saklandı")
                                .arg(neYazildi, sonra, alan, saklanan.toString().left(80));
            }
          } catch (const std::exception& x) {
            kusurlar << QStringLiteral("%1: istisna kaçtı: %2").arg(neYazildi, QString::fromUtf8(x.what()));
          } catch (...) {
            kusurlar << QStringLiteral("%1: bilinmeyen bir istisna kaçtı").arg(neYazildi);
          }
        }
        // Put back as it was, so the next box meets the screen as it opened.
        if (!kapandi()) {
          try {
            if (le && kutu && !le->isReadOnly())
              Yaz(le, once);
            else if (spin && kutu && !spin->isReadOnly())
              Yaz(spin, spinOnce);
            else if (gunKutusu && kutu && !gunKutusu->isReadOnly() && kutu->isVisible())
              GecerliYaz(gunKutusu, gunOnce);  // typed back, so that a refused day stops no later save
          } catch (...) {
          }
        }
      }
      return -1;
    };

    // A window opened modally is typed into and closed; one that opens while another is typed
    // into (a save that asks in a window) is named and closed.
    // The window being typed into is typed into from the first timer's slot, which Qt does not
    // run again until it returns: a window its keys open (a picker) is closed by a second one.
    const auto kapat = [&] {
      if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
      QWidget* m = QApplication::activeModalWidget();
      if (!m || m == surulen || !surulen)
        return;
      CevapsizKapat(m);
    };
    QTimer ic;
    ic.setInterval(10);
    connect(&ic, &QTimer::timeout, this, kapat);
    ic.start();
    QTimer modal;
    modal.setInterval(10);  // a screen opened again is met at once
    connect(&modal, &QTimer::timeout, this, [&] {
      if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
      QWidget* m = QApplication::activeModalWidget();
      if (!m || m == surulen)
        return;
      const QString cls = m->property("ScreenClass").toString().isEmpty() ? QString::fromLatin1(m->metaObject()->className())
                                                                          : m->property("ScreenClass").toString();
      if (surulen) {
        kapat();
        return;
      }
      acilan.insert(cls);
      QPointer<QWidget> pm(m);
      const QString dis = simdiki;
      simdiki = dis + QStringLiteral(" › ") + cls;
      surulen = m;
      const int basla = devam;
      devam = 0;
      try {
        kalan = dene(m, basla);
      } catch (const std::exception& x) {
        kusurlar << QStringLiteral("%1: yazarken hata: %2").arg(simdiki, QString::fromUtf8(x.what()));
      }
      surulen = nullptr;
      simdiki = dis;
      if (pm) {
        CevapsizKapat(pm.data());
      }
    });
    modal.start();

    // A modal screen opened by Ac and closed by a good save is opened again the same way, and
    // walked on from the next value, until every value has had its save and its read-back.
    const auto tekrarla = [&](const std::function<void()>& ac1) {
      devam = 0;
      kalan = -1;
      ac1();
      int onceki = 0;
      while (kalan > onceki) {
        onceki = kalan;
        devam = kalan;
        kalan = -1;
        ++yenidenAcilan;
        ac1();
      }
      devam = 0;
      kalan = -1;
    };

    int sira = 0;
    const auto ac = [&](const QString& ne, const std::function<void()>& adim) {
      if (sira++ % parcalar != parca)
        return;
      simdiki = ne;
      const int sayfa = w.FormControl->count();
      bool acilmadi = false;
      tekrarla([&] {
        try {
          adim();
        } catch (...) {
          acilmadi = true;  // opening is test_ekranlar's to judge
        }
      });
      if (acilmadi)
        return;
      while (w.FormControl->count() > sayfa) {
        QWidget* page = w.FormControl->widget(w.FormControl->count() - 1);
        QWidget* screen = TFormAnaMenuF::PageScreen(page);
        w.FormControl->setCurrentWidget(page);
        if (screen)
          acilan.insert(screen->property("ScreenClass").toString());
        if (screen && screen->isVisible()) {
          const QString liste = ne + QStringLiteral(" (") + screen->property("ScreenClass").toString() + QLatin1Char(')');
          simdiki = liste;
          // A page a good save closed is opened again by its action and walked on.
          QPointer<QWidget> pp(page), ps(screen);
          try {
            for (int r = dene(screen, 0), onceki = 0; r > onceki && (!pp || w.FormControl->indexOf(pp) < 0);) {
              onceki = r;
              ++sayfaKapandi;
              ps = nullptr;
              adim();
              if (w.FormControl->count() <= sayfa)
                break;
              page = w.FormControl->widget(w.FormControl->count() - 1);
              screen = TFormAnaMenuF::PageScreen(page);
              pp = page;
              ps = screen;
              if (!screen || !screen->isVisible())
                break;
              w.FormControl->setCurrentWidget(page);
              r = dene(screen, r);
            }
          } catch (const std::exception& x) {
            kusurlar << QStringLiteral("%1: yazarken hata: %2").arg(simdiki, QString::fromUtf8(x.what()));
          }
          // A list's edit screen, for a new row and for its first row: walked as it opens.
          for (const char* eylem : {"ActionKayitEkle", "ActionKayitDegistir"}) {
            if (!ps || !pp || w.FormControl->indexOf(pp) < 0)
              break;
            QPointer<QAction> a = screen->findChild<QAction*>(QLatin1String(eylem));
            if (!a || !a->isEnabled() || !screen->isVisible())
              continue;
            simdiki = liste + QStringLiteral(" › ") + QLatin1String(eylem);
            p.Messages.clear();
            tekrarla([&] {
              if (!a || !a->isEnabled() || !ps || !screen->isVisible())
                return;
              simdiki = liste + QStringLiteral(" › ") + QLatin1String(eylem);
              try {
                a->trigger();
              } catch (const std::exception& x) {
                kusurlar << QStringLiteral("%1: istisna kaçtı: %2").arg(simdiki, QString::fromUtf8(x.what()));
              }
            });
            for (const QString& m : std::as_const(p.Messages))
              if (HamIleti(m))
                kusurlar << QStringLiteral("%1: ham ileti: %2").arg(simdiki, m);
          }
        }
        p.Answers = {0, 0, 0};  // closing: nothing more is saved
        try {
          w.ActionPencereyiKapatExecute();
        } catch (const std::exception& x) {
          kusurlar << QStringLiteral("%1: kapatırken hata: %2").arg(simdiki, QString::fromUtf8(x.what()));
        }
        p.Answers.clear();
        if (w.FormControl->count() > sayfa && w.FormControl->widget(w.FormControl->count() - 1) == page)
          delete page;  // a screen that would not close (a page closed by its save is no longer its last)
      }
    };

    HerEkran(
        w, acilan, [&](const QString& cls) { return kSurulmeyen.contains(cls); }, ac);
    modal.stop();
    ic.stop();
    qInfo("parça %d/%d: %d kutuya (%d sayı kutusu), %d hücreye %d kez yazılıp kaydedildi (%d hücre açılmadı); %d kez bir şey dendi, %d kez "
          "saklanan okundu; kaydedip kapanan ekran %d kez, sayfa %d kez yeniden açıldı",
          parca + 1, parcalar, kutular, sayiKutulari, hucreler, kayitlar, kilitli, soylenen, okunan, yenidenAcilan, sayfaKapandi);
    qInfo("parça %d/%d, geçerli değerler: %d kez yazılıp kaydedildi (%d kez ekran reddetti, nedenini söyleyerek; %d kez kutu "
          "tuşların hepsini almadı); %d kez saklanan okundu, %d kez kaydedince kutuda, %d kez ekran yeniden açılınca okundu; %d kutu "
          "gösterilmeyen bir sayfada",
          parca + 1, parcalar, gecerliKayit, gecerliReddedilen, gecerliAlinmayan, gecerliOkunan, gecerliGosterilen,
          gecerliYenidenOkunan, gizliKutular);
    for (auto i = turSayisi.cbegin(); i != turSayisi.cend(); ++i)
      qInfo("  %s: %d", qPrintable(i.key()), i.value());
    for (auto i = surulmeyenler.cbegin(); i != surulmeyenler.cend(); ++i) {
      QStringList adlar = i.value();
      adlar.removeDuplicates();
      qInfo("sürülmeyen: %s: %d: %s", qPrintable(i.key()), int(adlar.size()), qPrintable(adlar.join(QStringLiteral("; "))));
    }
    QVERIFY(kutular > 0);
    kusurlar.removeDuplicates();
    for (const QString& k : std::as_const(kusurlar))
      qWarning("kusur: %s", qPrintable(k));
    QVERIFY2(kusurlar.isEmpty(), qPrintable(QStringLiteral("%1 kusur, yukarıda").arg(kusurlar.size())));
  }
};

QTEST_MAIN(test_kasif)
#include "test_kasif.moc"
