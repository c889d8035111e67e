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
#include "KorStil.h"
#include "CiziliMetin.h"
#include "HucreYaz.h"
#include "KotuGirdi.h"
#include "EkranGezisi.h"
#include "ProgramBasi.h"
#include "ScreenRegistry.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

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

// The parts of the screen that take typing, as the user sees them.
QList<QWidget*> Kutular(QWidget* ekran)
{
  QList<QWidget*> r;
  for (QWidget* w : ekran->findChildren<QWidget*>()) {
    if (!w->isVisible() || !w->isEnabled())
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
  bool Var() const { return Grid ? true : !Kutu.isNull(); }
};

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

QList<THedef> Hedefler(QWidget* ekran)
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
}  // namespace

class test_kasif : public QObject {
  Q_OBJECT
  TProgramBasi m_program;

private slots:
  void initTestCase()
  {
    TIBROVA_REQUIRE_DB();
    m_program.Baslat("test_kasif", ProgramGorunumu);
  }
  void cleanupTestCase() { m_program.Bitir(); }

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

    // Each box of the screen and each editable cell of its grids, each value, each followed by
    // F2. The steps are numbered (target × value) so that a screen a good save closed is walked
    // on from the next step once it is opened again: the result is that step, -1 when done.
    const int degerSayisi = int(Degerler().size());
    const auto dene = [&](QWidget* ekran, int basla) -> int {
      const QString cls = ekran->property("ScreenClass").toString();
      if (kSurulmeyen.contains(cls))
        return -1;
      QPointer<QWidget> e(ekran);
      if (!EtkinPencere(ekran)) {
        kusurlar << QStringLiteral("%1: penceresi etkin olmadı").arg(simdiki);
        return -1;
      }
      QList<THedef> liste = Hedefler(ekran);
      bool kaydedildi = false;  // the last step pressed F2
      const auto kapandi = [&] { return !e || !e->isVisible(); };
      for (int h = basla / degerSayisi; h < liste.size(); ++h) {
        THedef& hedef = liste[h];
        if (kapandi())
          return kaydedildi ? h * degerSayisi : -1;
        if (!hedef.Var())
          continue;
        const bool hucre = hedef.Grid;
        QWidget* k = hedef.Kutu;
        QPointer<QWidget> kutu(k);
        const int ilk = h * degerSayisi >= basla ? 0 : basla % degerSayisi;
        if (ilk == 0) {
          ++(hucre ? hucreler : kutular);
          if (qobject_cast<QAbstractSpinBox*>(k) && !qobject_cast<QDateTimeEdit*>(k))
            ++sayiKutulari;
        }
        auto* le = qobject_cast<QLineEdit*>(k);
        auto* spin = qobject_cast<QAbstractSpinBox*>(k);
        if (qobject_cast<QDateTimeEdit*>(k))
          spin = nullptr;
        const QString ad = QStringLiteral("%1 › %2").arg(simdiki, hedef.Ad);
        const QString once = le ? le->text() : QString();
        const QString spinOnce = spin ? spin->text() : QString();
        for (int di = ilk; di < degerSayisi; ++di) {
          const TDeger& d = Degerler()[di];
          if (kapandi())
            return kaydedildi ? h * degerSayisi + di : -1;
          kaydedildi = false;
          if (!hucre && (!kutu || !kutu->isVisible() || !kutu->isEnabled()))
            break;
          if (hucre && !HucreHazir(hedef))
            break;
          if (qobject_cast<QDateTimeEdit*>(k) && !GunMu(d.Metin))
            continue;
          if ((le && le->isReadOnly()) || (spin && spin->isReadOnly()))
            break;
          p.Messages.clear();
          const QString neYazildi = QStringLiteral("%1: \"%2\" yazılıp F2").arg(ad, QString::fromUtf8(d.Ad));
          QElapsedTimer t;
          t.start();
          try {
            QString gorunen;
            QPointer<QWidget> editor;  // the cell's own editor, opened as a user opens it
            if (hucre) {
              editor = HucreyeYazKasif(hedef.Grid, hedef.Satir, hedef.Sutun, d.Metin);
              if (!editor) {
                ++kilitli;  // the screen keeps the cell shut: nothing to type into
                break;
              }
              gorunen = GorunenMetin(editor);
              if (!gorunen.isNull())
                gorunen = Beklenen(editor, gorunen);
            } else if (auto* de = qobject_cast<QDateTimeEdit*>(k)) {
              de->setFocus();
              de->setSelectedSection(QDateTimeEdit::DaySection);
              QString rakam = d.Metin;
              rakam.remove(QLatin1Char('.'));
              if (rakam.isEmpty())
                QTest::keyClick(de, Qt::Key_Delete);
              else
                QTest::keyClicks(de, rakam);
            } else {
              Yaz(k, d.Metin);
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
            if (t.elapsed() > 10000)
              kusurlar << QStringLiteral("%1: %2 ms sürdü").arg(neYazildi).arg(t.elapsed());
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

    HerEkran(w, acilan, [&](const QString& cls) { return kSurulmeyen.contains(cls); }, ac);
    modal.stop();
    ic.stop();
    qInfo("parça %d/%d: %d kutuya (%d sayı kutusu), %d hücreye %d kez yazılıp kaydedildi (%d hücre açılmadı); %d kez bir şey dendi, %d kez "
          "saklanan okundu; kaydedip kapanan ekran %d kez, sayfa %d kez yeniden açıldı",
          parca + 1, parcalar, kutular, sayiKutulari, hucreler, kayitlar, kilitli, soylenen, okunan, yenidenAcilan, sayfaKapandi);
    QVERIFY(kutular > 0);
    kusurlar.removeDuplicates();
    for (const QString& k : std::as_const(kusurlar))
      qWarning("kusur: %s", qPrintable(k));
    QVERIFY2(kusurlar.isEmpty(), qPrintable(QStringLiteral("%1 kusur, yukarıda").arg(kusurlar.size())));
  }
};

QTEST_MAIN(test_kasif)
#include "test_kasif.moc"
