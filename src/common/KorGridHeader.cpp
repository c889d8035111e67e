#include "KorGridHeader.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QBitArray>
#include <QDataStream>
#include <QFontMetrics>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {
// The mark before a column's caption where the model names no field for it.
const QChar kBaslikAdi(0x1);
bool BasliktanAd(const QString& Ad) { return Ad.startsWith(kBaslikAdi); }
constexpr int kOzBasi = 12, kOzSutun = 4;  // the header's own numbers, and each section's

// A grid whose rows or columns change (a list read anew, a column widened to its values)
// starts timers of no interval for the rest of the work: its delayed layout, the repaint of a
// resized column, its header's stretched section, the look for the next page. They fire after
// the pass of events that paints the window, and each of them paints the grid again: a list
// read anew was drawn twice over. Before a window paints, the due timers of its grids run, so
// its one paint shows every grid settled.
class TIzgaraYerlesimi : public QObject {
public:
  static void Ekle(QAbstractItemView* v)
  {
    // One for the application, made again for a new one.
    static QPointer<TIzgaraYerlesimi> y;
    if (!qApp)
      return;
    if (!y) {
      y = new TIzgaraYerlesimi(qApp);
      qApp->installEventFilter(y);
    }
    if (std::none_of(y->m_izgaralar.cbegin(), y->m_izgaralar.cend(), [v](const QPointer<QAbstractItemView>& p) { return p == v; }))
      y->m_izgaralar.emplace_back(v);
  }

protected:
  bool eventFilter(QObject* o, QEvent* e) override
  {
    if (e->type() != QEvent::UpdateRequest || !o->isWidgetType())
      return false;
    std::erase_if(m_izgaralar, [](const QPointer<QAbstractItemView>& p) { return p.isNull(); });
    for (const QPointer<QAbstractItemView>& v : std::vector<QPointer<QAbstractItemView>>(m_izgaralar))
      if (v && v->window() == o && v->isVisible())
        Yerlestir(v);
    return false;
  }

private:
  using QObject::QObject;
  // A timer that starts itself again (a column dragged wider) runs once more at most.
  static void Yerlestir(QAbstractItemView* v)
  {
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    if (!d)
      return;
    QList<QPointer<QObject>> parcalar{v};
    if (auto* t = qobject_cast<QTableView*>(v))
      parcalar << t->horizontalHeader() << t->verticalHeader();
    for (int tur = 0; tur < 2; ++tur) {
      bool calisti = false;
      for (const QPointer<QObject>& p : parcalar)
        for (const QAbstractEventDispatcher::TimerInfo& t : p ? d->registeredTimers(p) : QList<QAbstractEventDispatcher::TimerInfo>())
          if (t.interval == 0 && p) {
            QTimerEvent te(t.timerId);
            QCoreApplication::sendEvent(p, &te);
            calisti = true;
          }
      if (!calisti)
        return;
    }
  }
  std::vector<QPointer<QAbstractItemView>> m_izgaralar;
};
}  // namespace

TKorGridHeader::TKorGridHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent)
{
  // As a table's own header: a click sorts, the current row's section is marked.
  setSectionsClickable(true);
  setHighlightSections(true);
  connect(this, &QHeaderView::sectionCountChanged, this, [this] { FitLater(); });
  connect(this, &QHeaderView::sectionResized, this, [this] { FitLater(); });
  connect(this, &QHeaderView::sortIndicatorChanged, this, [this] { FitLater(); });
}

void TKorGridHeader::setModel(QAbstractItemModel* m)
{
  for (const QMetaObject::Connection& c : std::as_const(m_baglantilar))
    disconnect(c);
  m_baglantilar.clear();
  QHeaderView::setModel(m);
  if (auto* v = qobject_cast<QAbstractItemView*>(parentWidget()); v && m)
    TIzgaraYerlesimi::Ekle(v);
  if (m) {
    // After the header's own reset, which runs first: it has its new sections by then.
    m_baglantilar << connect(m, &QAbstractItemModel::modelAboutToBeReset, this, [this] { DuzeniAl(); })
                  << connect(m, &QAbstractItemModel::modelReset, this, [this] {
                       DuzeniVer();
                       TasarimlariUygula();
                       FitLater();
                     })
                  << connect(m, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o) {
                       // A column without a field's name is known by its caption.
                       if (o == Qt::Horizontal && std::any_of(m_hamAdlar.cbegin(), m_hamAdlar.cend(), BasliktanAd))
                         m_adlarEskidi = true;
                       FitLater();
                     });
    for (auto s : {&QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
      m_baglantilar << connect(m, s, this, [this] { m_adlarEskidi = true; });
    m_baglantilar << connect(m, &QAbstractItemModel::columnsMoved, this, [this] { m_adlarEskidi = true; })
                  << connect(m, &QAbstractItemModel::layoutChanged, this, [this] { m_adlarEskidi = true; });
  }
  m_hamAdlar = HamAdlar();
  m_anahtarlar = Anahtarlar(m_hamAdlar);
  m_adlarEskidi = false;
  m_oz.clear();
  FitLater();
}

// The columns as the model names them, by logical index: a field's name as it stands, else
// its caption after a mark (a caption is no field's name).
QStringList TKorGridHeader::HamAdlar() const
{
  QStringList r;
  const QAbstractItemModel* m = model();
  if (!m || orientation() != Qt::Horizontal)
    return r;
  const int n = count();
  r.reserve(n);
  for (int i = 0; i < n; ++i) {
    QString k = m->headerData(i, Qt::Horizontal, FieldNameRole).toString();
    if (k.isEmpty())
      k = kBaslikAdi + m->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
    r << k;
  }
  return r;
}

// A column's key: its field's name, else its caption; a repeated one with its number.
QStringList TKorGridHeader::Anahtarlar(const QStringList& Ham)
{
  QStringList r;
  r.reserve(Ham.size());
  QHash<QString, int> kez;
  for (const QString& h : Ham) {
    QString k = BasliktanAd(h) ? h.mid(1) : h.toUpper();
    if (const int n = kez[k]++; n > 0)
      k += QStringLiteral("#%1").arg(n);
    r << k;
  }
  return r;
}

// What the header writes of itself into its stored layout, each as a number: its own settings,
// then every section's (by logical index) place, whether hidden, size and resize mode. The same
// numbers are the same layout (but for a hidden section's width, which is not read while hidden,
// and the bounds of a section's size, which a list sets once as it is made; the least one is
// measured in the font at every call).
QList<int> TKorGridHeader::Oz() const
{
  const int n = count();
  QList<int> r;
  r.reserve(kOzBasi + kOzSutun * n);
  r << n << int(isSortIndicatorShown()) << sortIndicatorSection() << int(sortIndicatorOrder())
    << int(isSortIndicatorClearable()) << int(sectionsMovable()) << int(sectionsClickable()) << int(highlightSections())
    << int(stretchLastSection()) << int(cascadingSectionResizes()) << defaultSectionSize() << int(defaultAlignment());
  Q_ASSERT(r.size() == kOzBasi);
  for (int i = 0; i < n; ++i)
    r << visualIndex(i) << int(isSectionHidden(i)) << sectionSize(i) << int(sectionResizeMode(i));
  return r;
}

void TKorGridHeader::DuzeniAl()
{
  // A closed query has no columns: the layout it had is kept for its next reading.
  if (count() == 0 || orientation() != Qt::Horizontal)
    return;
  // A list read anew whose columns nobody touched since the last reading (a search after a
  // search): the layout taken then is the layout now.
  QList<int> oz = Oz();
  if (!m_adlarEskidi && oz == m_oz)
    return;
  if (m_adlarEskidi || m_anahtarlar.size() != count()) {
    m_hamAdlar = HamAdlar();
    m_anahtarlar = Anahtarlar(m_hamAdlar);
    m_adlarEskidi = false;
  }
  m_sonDuzen = saveState();
  m_oz = std::move(oz);
  for (int i = 0; i < m_anahtarlar.size(); ++i) {
    TSutunDurumu& d = m_duzen[m_anahtarlar[i]];
    d.Gizli = isSectionHidden(i);
    if (!d.Gizli)  // a hidden column keeps the width it had when shown
      d.Genislik = sectionSize(i);
    d.Sira = visualIndex(i);
    d.Kip = sectionResizeMode(i);
  }
}

void TKorGridHeader::DuzeniVer()
{
  const QStringList ham = HamAdlar();
  // The same columns in the same places: Qt kept their sections as they were, their resize
  // modes too.
  if (ham == m_hamAdlar) {
    m_adlarEskidi = false;
    return;
  }
  m_hamAdlar = ham;
  const QStringList yeni = Anahtarlar(ham);
  const bool ayni = yeni == m_anahtarlar;
  m_anahtarlar = yeni;
  m_adlarEskidi = false;
  if (m_duzen.isEmpty() || yeni.isEmpty())
    return;
  // A reading after one with no columns: Qt made every section an ordinary one again (a
  // stretched description among them).
  for (int i = 0; i < yeni.size(); ++i) {
    const auto d = m_duzen.constFind(yeni[i]);
    if (d != m_duzen.constEnd() && d->Kip != QHeaderView::Interactive && sectionResizeMode(i) != d->Kip)
      setSectionResizeMode(i, d->Kip);
  }
  if (ayni)
    return;
  QList<int> sira;
  for (int i = 0; i < yeni.size(); ++i) {
    const auto d = m_duzen.constFind(yeni[i]);
    if (d == m_duzen.constEnd())
      continue;
    setSectionHidden(i, d->Gizli);
    if (d->Genislik > 0)
      resizeSection(i, d->Genislik);
    sira << i;
  }
  // The known columns in their order, the new ones after them.
  std::stable_sort(sira.begin(), sira.end(), [this, &yeni](int a, int b) {
    return m_duzen.value(yeni[a]).Sira < m_duzen.value(yeni[b]).Sira;
  });
  for (int i = 0; i < yeni.size(); ++i)
    if (!sira.contains(i))
      sira << i;
  for (int v = 0; v < sira.size(); ++v)
    if (visualIndex(sira[v]) != v)
      moveSection(visualIndex(sira[v]), v);
}

void TKorGridHeader::Tasarim(std::function<void()> Uygula, const QString& Ad)
{
  if (!Ad.isEmpty()) {
    if (m_tasarimAdlari.contains(Ad))
      return;
    m_tasarimAdlari.insert(Ad);
  }
  m_tasarimlar << std::move(Uygula);
  TasarimlariUygula();
}

void TKorGridHeader::TasarimlariUygula()
{
  if (m_tasarimlar.isEmpty() || count() == 0 || !model() || model()->columnCount() == 0)
    return;
  const QList<std::function<void()>> tasarimlar = std::exchange(m_tasarimlar, {});
  for (const auto& t : tasarimlar)
    t();
  // The widths the design gave: a column still at its designed width when the first rows
  // come is widened to their values (below), one the user set (a stored layout) is not.
  const QStringList anahtarlar = Anahtarlar();
  for (int i = 0; i < anahtarlar.size(); ++i)
    m_tasarimBoyu.insert(anahtarlar[i], sectionSize(i));
  m_degerlerBekliyor = true;
}

void KorSutunTasarimi(QTableView* Grid, std::function<void()> Uygula, const QString& Ad)
{
  KorSutunDuzeniTutan(Grid)->Tasarim(std::move(Uygula), Ad);
}

void KorSutunlariBirKezSigdir(QTableView* Grid)
{
  static constexpr char kSigdi[] = "KorSutunlarSigdi";
  if (!Grid || !Grid->model() || Grid->model()->rowCount() == 0 || Grid->property(kSigdi).toBool())
    return;
  Grid->setProperty(kSigdi, true);
  Grid->resizeColumnsToContents();
}

QByteArray TKorGridHeader::Duzen() const
{
  return count() > 0 ? saveState() : m_sonDuzen;
}

QByteArray KorSutunDuzeni(const QHeaderView* Header)
{
  if (!Header)
    return {};
  if (const auto* h = dynamic_cast<const TKorGridHeader*>(Header))
    return h->Duzen();
  return Header->count() > 0 ? Header->saveState() : QByteArray();
}

// The header's stored state as Qt writes it: a marker and its version, then orientation,
// sort order, sort section and mark, the visual and logical indices, the hidden sections,
// their sizes, the length and the number of sections.
int KorSutunDuzeniSayisi(const QByteArray& Duzen)
{
  QDataStream in(Duzen);
  in.setVersion(QDataStream::Qt_5_0);
  int marker = 0, version = 0, orientation = 0, order = 0, section = 0, length = 0, count = -1;
  bool shown = false;
  QList<int> visual, logical;
  QBitArray hidden;
  QHash<int, int> hiddenSizes;
  in >> marker >> version >> orientation >> order >> section >> shown >> visual >> logical >> hidden >> hiddenSizes >>
      length >> count;
  return in.status() == QDataStream::Ok && marker == 0xff ? count : -1;
}

bool KorSutunDuzeniUyar(const QHeaderView* Header, const QByteArray& Duzen)
{
  if (!Header || Duzen.isEmpty())
    return false;
  const int n = KorSutunDuzeniSayisi(Duzen);
  if (n == 0)
    return false;
  // Stored over another set of columns (the list's query changed since): its widths and
  // places would fall on other columns.
  if (const QAbstractItemModel* m = Header->model()) {
    const int sutunlar = Header->orientation() == Qt::Horizontal ? m->columnCount() : m->rowCount();
    if (sutunlar > 0 && n != sutunlar)
      return false;
  }
  return true;
}

bool KorSutunDuzeniVer(QHeaderView* Header, const QByteArray& Duzen)
{
  if (!KorSutunDuzeniUyar(Header, Duzen))
    return false;
  return Header->restoreState(Duzen);
}

QTableView* KorSonucIzgarasi(QWidget* Parent, const QString& Name)
{
  auto* g = new QTableView(Parent);
  g->setObjectName(Name);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->verticalHeader()->hide();
  g->horizontalHeader()->setStretchLastSection(true);
  g->setContextMenuPolicy(Qt::ActionsContextMenu);
  return g;
}

TKorGridHeader* KorSutunDuzeniTutan(QTableView* Grid)
{
  if (auto* h = dynamic_cast<TKorGridHeader*>(Grid->horizontalHeader()))
    return h;
  // In the place of the grid's own header, with what the screen set on that one.
  const QHeaderView* eski = Grid->horizontalHeader();
  auto* h = new TKorGridHeader(Qt::Horizontal, Grid);
  if (eski) {
    h->setStretchLastSection(eski->stretchLastSection());
    h->setSectionsMovable(eski->sectionsMovable());
    h->setSectionsClickable(eski->sectionsClickable());
    h->setHighlightSections(eski->highlightSections());
    h->setSortIndicatorShown(eski->isSortIndicatorShown());
    h->setDefaultAlignment(eski->defaultAlignment());
    h->setMinimumSectionSize(eski->minimumSectionSize());
    h->setDefaultSectionSize(eski->defaultSectionSize());
    h->setVisible(!eski->isHidden());
  }
  Grid->setHorizontalHeader(h);
  return h;
}

int TKorGridHeader::CaptionWidth(int i) const
{
  const QString caption = model() ? model()->headerData(i, orientation(), Qt::DisplayRole).toString() : QString();
  if (caption.isEmpty())
    return 0;
  // A highlighted section (every one, while a whole row is selected) draws its caption bold.
  QFont f = font();
  if (highlightSections())
    f.setBold(true);
  int w = QFontMetrics(f).horizontalAdvance(caption) + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
  if (isSortIndicatorShown() && sortIndicatorSection() == i)
    w += style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, this);
  return w;
}

// The font a header draws with is settled when it is first shown (the platform's font and
// the style reach it then): the captions are measured again in it.
void TKorGridHeader::changeEvent(QEvent* e)
{
  QHeaderView::changeEvent(e);
  if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
    FitLater();
}

void TKorGridHeader::showEvent(QShowEvent* e)
{
  QHeaderView::showEvent(e);
  FitLater();
}

// Once the list has set its columns' widths (after the reading, from the stored layout).
void TKorGridHeader::FitLater()
{
  if (m_fitPending || orientation() != Qt::Horizontal)
    return;
  m_fitPending = true;
  QTimer::singleShot(0, this, [this] { FitCaptions(); });
}

void TKorGridHeader::FitCaptions()
{
  m_fitPending = false;
  // The stretched last section too: where the others leave it no room it keeps the width
  // given here.
  // The first rows after the design: a designed width narrower than the centre's own names
  // is widened to them, once.
  const bool ilkSatirlar = m_degerlerBekliyor && model() && model()->rowCount() > 0;
  const QStringList anahtarlar = ilkSatirlar ? Anahtarlar() : QStringList();
  for (int i = 0; i < count(); ++i) {
    if (isSectionHidden(i) || sectionResizeMode(i) != QHeaderView::Interactive)
      continue;
    int need = CaptionWidth(i);
    // A column its list gave no width of its own (it stands at the default) fits its usual
    // values as well: the first rows as the grid writes them, up to a bound. The stretched
    // one, the last shown wherever the user moved it, is wider than that where the others
    // leave it room; where they leave none it stands at the default and fits them too.
    const bool tasarimda = ilkSatirlar && m_tasarimBoyu.value(anahtarlar.value(i), -1) == sectionSize(i);
    if (sectionSize(i) == defaultSectionSize() || tasarimda)
      need = std::max(need, ValuesWidth(i));
    if (sectionSize(i) < need)
      resizeSection(i, need);
  }
  if (ilkSatirlar)
    m_degerlerBekliyor = false;
}

int TKorGridHeader::ValuesWidth(int i) const
{
  constexpr int kRows = 40, kMost = 400;
  const auto* view = qobject_cast<const QAbstractItemView*>(parentWidget());
  const QAbstractItemModel* m = model();
  if (!view || !m || view->model() != m)
    return 0;
  // As the cell draws it: the text its delegate shows (a code's word, a formatted amount),
  // with the cell's margins, its check box and icon.
  // A row spanning the grid (a group's heading) is no value of the column.
  // Cells of a column holding the same value (a day, a doctor, a department over many rows)
  // are drawn alike: each is measured once, its text laid out once.
  const auto* t = qobject_cast<const QTableView*>(view);
  int w = 0;
  QList<QVariantList> olculen;
  for (int r = 0; r < std::min(m->rowCount(), kRows); ++r)
    if (!t || t->columnSpan(r, i) == 1) {
      const QModelIndex x = m->index(r, i);
      // What a cell's size comes from.
      std::array<QModelRoleData, 5> roller{QModelRoleData(Qt::DisplayRole), QModelRoleData(Qt::DecorationRole),
                                           QModelRoleData(Qt::CheckStateRole), QModelRoleData(Qt::FontRole),
                                           QModelRoleData(Qt::SizeHintRole)};
      m->multiData(x, roller);
      QVariantList veri;
      for (const QModelRoleData& d : roller)
        veri << d.data();
      if (olculen.contains(veri))
        continue;
      w = std::max(w, view->sizeHintForIndex(x).width());
      olculen << std::move(veri);
    }
  if (t && t->showGrid() && w > 0)
    ++w;  // the grid's line beside the cell
  return std::min(kMost, w);
}

// What the measured size depends on: the font, the captions of the shown sections and the
// sort indicator, which takes room beside its caption.
size_t TKorGridHeader::Key() const
{
  size_t h = qHash(font().key());
  h = qHashMulti(h, count(), isSortIndicatorShown(), sortIndicatorSection(), int(sortIndicatorOrder()));
  const QAbstractItemModel* m = model();
  if (!m)
    return h;
  for (int i = 0; i < count(); ++i)
    if (!isSectionHidden(i))
      h = qHashMulti(h, i, m->headerData(i, orientation(), Qt::DisplayRole).toString());
  return h;
}

QSize TKorGridHeader::sizeHint() const
{
  // A reading passes through the empty header on its way back to the same columns, and a list
  // made anew (an embedded tab of each record opened) shows the captions its kind showed before:
  // the sizes are kept for every header of the program, by what they depend on (the style too).
  static QHash<size_t, QSize> hints;
  const size_t key = qHashMulti(Key(), style() ? style()->name() : QString());
  const auto found = hints.constFind(key);
  if (found != hints.constEnd())
    return *found;
  if (hints.size() >= 64)
    hints.clear();
  const QSize hint = QHeaderView::sizeHint();
  hints.insert(key, hint);
  return hint;
}
