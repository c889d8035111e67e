/*
 * Lets an editor tick which main window actions one staff row may see and stores the ticked names
 * in LOGIN_MENU. On the first show the actions are collected into m_satirlar, the tree is built
 * from it, the staff rows are opened and the stored names become ticks. Tree items hold an index
 * into m_satirlar, so refilling or reordering that list calls for a new tree. m_filling is raised
 * while code writes to the tree, which leaves the itemChanged handler to the user's own clicks.
 * Nothing reaches the database until the save button is pressed and confirmed.
 */
#include "Yetki.h"

#include "AnaMenuF.h"
#include "CurrentParam.h"
#include "DM.h"
#include "KorError.h"
#include "KorFillers.h"
#include "KorPrompter.h"
#include "ScreenRegistry.h"
#include "TanimOrtak.h"

#include <QAction>
#include <QCollator>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

TIBROVA_REGISTER_SCREEN(TFormYetki)

namespace {
// Group headings never get this role, so an invalid value tells a heading from a right.
constexpr int kSatirRolu = Qt::UserRole + 1;  // the row of Satirlar() an item shows

// Splits at any run of CR and LF, so "A\rB\r" and "A\r\nB" both give A and B, and the closing CR
// yields no empty name.
QStringList MenuSatirlari(const QString& menu)
{
  static const QRegularExpression lines(QStringLiteral("[\r\n]+"));
  QStringList r;
  for (const QString& l : menu.split(lines, Qt::SkipEmptyParts)) {
    const QString n = l.trimmed();
    if (!n.isEmpty())
      r << n;
  }
  return r;
}

QLabel* Deger(QWidget* parent, const char* name)
{
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setMinimumWidth(90);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}
}  // namespace

TFormYetki::TFormYetki(QWidget* parent, TDM* dm) : TFormOrj(parent), m_dm(dm ? dm : DM)
{
  setObjectName(QStringLiteral("FormYetki"));
  setWindowTitle(QStringLiteral("Kullanıcı Yetkilendirme"));
  QPersonel.SQL = QStringLiteral("select REF, ADISOYADI, SOYADI, LOGIN_USER, LOGIN_MENU from TBL_PERSONEL");
  if (m_dm)
    m_dm->BorrowForWriting(m_dm->Personel, QPersonel);

  auto* root = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  root->addLayout(head);
  LabelPersonelKodu = Deger(this, "LabelPersonelKodu");
  LabelAdiSoyadi = Deger(this, "LabelAdiSoyadi");
  LabelKullaniciKodu = Deger(this, "LabelKullaniciKodu");
  for (const auto& [caption, value] : {std::pair{QStringLiteral("Personel Kodu :"), LabelPersonelKodu},
                                       std::pair{QStringLiteral("Adı Soyadı :"), LabelAdiSoyadi},
                                       std::pair{QStringLiteral("Kullanıcı Kodu :"), LabelKullaniciKodu}}) {
    head->addWidget(new QLabel(caption, this));
    head->addWidget(value);
    head->addSpacing(16);
  }
  head->addStretch(1);
  DBNavigator1 = new QWidget(this);
  DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
  auto* nav = new QHBoxLayout(DBNavigator1);
  nav->setContentsMargins(0, 0, 0, 0);
  nav->setSpacing(2);
  auto navButton = [this, nav](const char* name, QStyle::StandardPixmap icon, const QString& hint) {
    auto* b = new QToolButton(DBNavigator1);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(style()->standardIcon(icon));
    b->setToolTip(hint);
    nav->addWidget(b);
    return b;
  };
  BtnIlk = navButton("BtnIlk", QStyle::SP_MediaSkipBackward, QStringLiteral("İlk kayıt"));
  BtnOnceki = navButton("BtnOnceki", QStyle::SP_MediaSeekBackward, QStringLiteral("Önceki kayıt"));
  BtnSonraki = navButton("BtnSonraki", QStyle::SP_MediaSeekForward, QStringLiteral("Sonraki kayıt"));
  BtnSon = navButton("BtnSon", QStyle::SP_MediaSkipForward, QStringLiteral("Son kayıt"));
  // The four buttons pass their target unchecked, because PersonelGit ignores a row outside the
  // result.
  connect(BtnIlk, &QToolButton::clicked, this, [this] { PersonelGit(0); });
  connect(BtnOnceki, &QToolButton::clicked, this, [this] { PersonelGit(QPersonel.RecNo() - 1); });
  connect(BtnSonraki, &QToolButton::clicked, this, [this] { PersonelGit(QPersonel.RecNo() + 1); });
  connect(BtnSon, &QToolButton::clicked, this, [this] { PersonelGit(QPersonel.RecordCount() - 1); });
  head->addWidget(DBNavigator1);

  cxGrid1 = new QTreeWidget(this);
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  cxGrid1->setColumnCount(2);
  cxGrid1->setHeaderLabels({QStringLiteral("Menü Başlıkları / Menü Adı"), QStringLiteral("Görünsün")});
  cxGrid1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  cxGrid1->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  cxGrid1->header()->setStretchLastSection(false);
  cxGrid1->setAlternatingRowColors(true);
  cxGrid1->setUniformRowHeights(true);
  cxGrid1->setMinimumSize(560, 420);
  root->addWidget(cxGrid1, 1);
  // The signal also comes when code sets a tick, size hint or tooltip. Only a change in the tick
  // column, on a row that carries an index and outside a fill, is copied into m_satirlar.
  connect(cxGrid1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    const QVariant row = item->data(0, kSatirRolu);
    if (m_filling || column != 1 || !row.isValid())
      return;
    m_satirlar[row.toInt()].Sec = item->checkState(1) == Qt::Checked;
  });

  ActionHepsiniIsaretle = NewAction(this, "ActionHepsiniIsaretle", QStringLiteral("Hepsini İşaretle"), {});
  ActionIsaretleriKaldir = NewAction(this, "ActionIsaretleriKaldir", QStringLiteral("İşaretleri Kaldır"), {});
  connect(ActionHepsiniIsaretle, &QAction::triggered, this, [this] { HepsiniIsaretle(true); });
  connect(ActionIsaretleriKaldir, &QAction::triggered, this, [this] { HepsiniIsaretle(false); });
  // With this policy the tree's own actions form its right-click menu, so adding them below is all
  // the menu needs.
  cxGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
  cxGrid1->addAction(ActionHepsiniIsaretle);
  cxGrid1->addAction(ActionIsaretleriKaldir);

  auto* bottom = new QHBoxLayout;
  root->addLayout(bottom);
  auto* ipucu = new QLabel(QStringLiteral("Tümünü işaretlemek veya kaldırmak için listede sağ tıklayınız."), this);
  ipucu->setEnabled(false);
  bottom->addWidget(ipucu);
  bottom->addStretch(1);
  KaydetBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Kaydet"), this);
  KaydetBtn->setObjectName(QStringLiteral("KaydetBtn"));
  KapatBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Kapat"), this);
  KapatBtn->setObjectName(QStringLiteral("KapatBtn"));
  // Push buttons in a dialog are auto-default, and Enter could then press one of these two.
  KaydetBtn->setAutoDefault(false);
  KapatBtn->setAutoDefault(false);
  bottom->addWidget(KaydetBtn);
  bottom->addWidget(KapatBtn);
  connect(KaydetBtn, &QPushButton::clicked, this, [this] { KaydetBtnClick(); });
  connect(KapatBtn, &QPushButton::clicked, this, [this] { reject(); });
}

TFormYetki::~TFormYetki()
{
  QPersonel.Close();
}

void TFormYetki::showEvent(QShowEvent* e)
{
  TFormOrj::showEvent(e);
  // A window gets further show events, for example after being hidden. Loading again then would
  // replace the unsaved ticks with the stored ones.
  if (!m_shown) {
    m_shown = true;
    FormShow();
  }
}

// The rights must be listed before YetkileriYukle runs, since it only ticks rows that already
// exist. Closing the query and clearing its parameters lets a repeated call start without an
// earlier REF. If opening fails the message is shown and the form stays up, with blank labels and
// saving disabled.
void TFormYetki::FormShow()
{
  AksiyonlariDoldur();
  QPersonel.Close();
  QPersonel.Params.clear();
  QString sql = QStringLiteral("select REF, ADISOYADI, SOYADI, LOGIN_USER, LOGIN_MENU from TBL_PERSONEL");
  if (PersonelRef > 0) {
    // Only that user: a row deleted meanwhile leaves nothing to save, never another user.
    sql += QStringLiteral(" where REF = :REF");
    QPersonel.SetParam(QStringLiteral("REF"), PersonelRef);
  }
  QPersonel.SQL = sql + QStringLiteral(" order by REF");
  try {
    QPersonel.Open();
  } catch (const EKorError& e) {
    Prompter().Error(HataMetni(e));
  }
  // With a given staff key there is at most that one user to edit, so there is nothing to step
  // through.
  DBNavigator1->setVisible(PersonelRef <= 0);
  BaslikGoster();
  YetkileriYukle();
}

// MenuFormu is a QPointer and turns null when its window is destroyed; the program's main window
// is then used instead. With neither, the list and the tree end up empty. Each row starts
// unticked, and YetkileriYukle sets the ticks afterwards.
void TFormYetki::AksiyonlariDoldur()
{
  m_satirlar.clear();
  TFormAnaMenuF* form = MenuFormu ? MenuFormu.data() : qobject_cast<TFormAnaMenuF*>(CurrentParam.AnaMenuFormu);
  if (form)
    for (QAction* a : form->Actions()) {
      if (TFormAnaMenuF::ActionTag(a) == -1 || !a->isVisible())
        continue;
      m_satirlar.append({a->objectName(), a->text().remove(QLatin1Char('&')),
                         a->property("Category").toString().remove(QLatin1Char('&')), false});
    }
  GridiDoldur();
}

// Rebuilds the whole tree from m_satirlar without changing that list's order. Sorting is done on
// lists of indexes, because YeniMenu writes the names in the list's order and the items refer to
// rows by position.
void TFormYetki::GridiDoldur()
{
  m_filling = true;
  cxGrid1->clear();
  // Groups in the menu's order, each sorted by caption in Turkish order.
  QCollator tr(QLocale(QLocale::Turkish, QLocale::Turkey));
  tr.setCaseSensitivity(Qt::CaseInsensitive);
  // The base window and the application write some categories with and some without the
  // Turkish letters ("Islemler", "İşlemler"): one group each, shown with its letters.
  auto key = [](QString g) {
    // The two strings pair up by position and must keep equal length. "İşlemler" becomes
    // "Islemler" and then "ISLEMLER", the same key that "Islemler" gives.
    static const QString from = QStringLiteral("ÇĞİIÖŞÜçğıiöşü");
    static const QString to = QStringLiteral("CGIIOSUcgiiosu");
    for (int i = 0; i < from.size(); ++i)
      g.replace(from[i], to[i]);
    return g.toUpper();
  };
  // Counts the characters outside ASCII to choose the better spelling: "İşlemler" has two and
  // "Islemler" none, so the first becomes the title even when it is met later.
  auto turkish = [](const QString& g) { return std::count_if(g.begin(), g.end(), [](QChar c) { return c.unicode() > 127; }); };
  QStringList groups, titles;
  for (const TSatir& s : std::as_const(m_satirlar)) {
    const int at = int(groups.indexOf(key(s.Grp)));
    if (at < 0) {
      groups << key(s.Grp);
      titles << s.Grp;
    } else if (turkish(s.Grp) > turkish(titles[at])) {
      titles[at] = s.Grp;
    }
  }
  const QSize satir = KorSatirBoyu(cxGrid1);
  for (int gn = 0; gn < groups.size(); ++gn) {
    const QString& g = groups[gn];
    auto* gi = new QTreeWidgetItem(cxGrid1, {g.isEmpty() ? QStringLiteral("Menüde olmayanlar") : titles[gn]});
    gi->setSizeHint(0, satir);
    QFont f = gi->font(0);
    f.setBold(true);
    gi->setFont(0, f);
    // A heading is enabled so that it looks normal, but it can be neither selected nor ticked.
    gi->setFlags(Qt::ItemIsEnabled);
    QList<int> rows;
    for (int i = 0; i < m_satirlar.size(); ++i)
      if (key(m_satirlar[i].Grp) == g)
        rows << i;
    // Rows whose captions compare equal keep the window's order.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](int a, int b) { return tr.compare(m_satirlar[a].Bas, m_satirlar[b].Bas) < 0; });
    for (int i : rows) {
      auto* it = new QTreeWidgetItem(gi, {m_satirlar[i].Bas});
      it->setData(0, kSatirRolu, i);
      it->setSizeHint(0, satir);
      it->setToolTip(0, m_satirlar[i].Adi);
      it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
      it->setCheckState(1, m_satirlar[i].Sec ? Qt::Checked : Qt::Unchecked);
    }
  }
  cxGrid1->expandAll();
  m_filling = false;
}

// An empty Adi addresses every row. A given name must match exactly, case included, whereas
// YetkileriYukle ignores case. Both the list and the tree are written here, because the
// itemChanged handler is muted by m_filling and would not carry the tick over.
void TFormYetki::SetSec(const QString& Adi, bool Sec)
{
  m_filling = true;
  for (QTreeWidgetItemIterator it(cxGrid1); *it; ++it) {
    const QVariant row = (*it)->data(0, kSatirRolu);
    if (row.isValid() && (Adi.isEmpty() || m_satirlar[row.toInt()].Adi == Adi)) {
      m_satirlar[row.toInt()].Sec = Sec;
      (*it)->setCheckState(1, Sec ? Qt::Checked : Qt::Unchecked);
    }
  }
  m_filling = false;
}

void TFormYetki::HepsiniIsaretle(bool Sec)
{
  SetSec(QString(), Sec);
}

// Without a current row the labels go blank, and saving and all navigator buttons are disabled.
void TFormYetki::BaslikGoster()
{
  const bool row = QPersonel.Active() && !QPersonel.IsEmpty();
  auto text = [this, row](const char* f) { return row ? QPersonel.FieldByName(QString::fromLatin1(f)).AsString() : QString(); };
  LabelPersonelKodu->setText(text("REF"));
  LabelAdiSoyadi->setText((text("ADISOYADI") + QLatin1Char(' ') + text("SOYADI")).trimmed());
  LabelKullaniciKodu->setText(text("LOGIN_USER"));
  // Rows count from 0. With three rows, n = 0 allows only next and last, n = 1 allows all four,
  // and n = 2 allows only first and previous.
  const int n = row ? QPersonel.RecNo() : -1;
  BtnIlk->setEnabled(n > 0);
  BtnOnceki->setEnabled(n > 0);
  BtnSonraki->setEnabled(row && n < QPersonel.RecordCount() - 1);
  BtnSon->setEnabled(row && n < QPersonel.RecordCount() - 1);
  KaydetBtn->setEnabled(row);
}

// All ticks are cleared first, or those of the previously shown user would remain. Names are
// compared without regard to case, and a stored name that matches no offered row ticks nothing;
// YeniMenu decides whether it survives a save.
void TFormYetki::YetkileriYukle()
{
  for (TSatir& s : m_satirlar)
    s.Sec = false;
  if (QPersonel.Active() && !QPersonel.IsEmpty())
    for (const QString& n : MenuSatirlari(QPersonel.FieldByName(QStringLiteral("LOGIN_MENU")).AsString()))
      for (TSatir& s : m_satirlar)
        if (s.Adi.compare(n, Qt::CaseInsensitive) == 0)
          s.Sec = true;
  m_filling = true;
  for (QTreeWidgetItemIterator it(cxGrid1); *it; ++it) {
    const QVariant row = (*it)->data(0, kSatirRolu);
    if (row.isValid())
      (*it)->setCheckState(1, m_satirlar[row.toInt()].Sec ? Qt::Checked : Qt::Unchecked);
  }
  m_filling = false;
}

// Label and ticks are both reloaded after the move, so that the ticks on screen belong to the user
// named above them.
void TFormYetki::PersonelGit(int Row)
{
  if (!QPersonel.Active() || Row < 0 || Row >= QPersonel.RecordCount())
    return;
  QPersonel.SetRecNo(Row);
  BaslikGoster();
  YetkileriYukle();
}

// Suppose A and B are offered, LOGIN_MENU holds B and C, and the user has ticked only A. B is
// offered, so its missing tick removes it; C is not offered but the window has such an action, so
// it is kept. The result is "A\rC\r".
QString TFormYetki::YeniMenu() const
{
  QStringList names;
  for (const TSatir& s : m_satirlar)
    if (s.Sec && !names.contains(s.Adi, Qt::CaseInsensitive))
      names << s.Adi;
  if (QPersonel.Active() && !QPersonel.IsEmpty()) {
    TFormAnaMenuF* form = MenuFormu ? MenuFormu.data() : qobject_cast<TFormAnaMenuF*>(CurrentParam.AnaMenuFormu);
    // The cast only makes FieldByName callable from this const method; the row is read, not
    // changed.
    auto& q = const_cast<TKorQuery&>(QPersonel);
    for (const QString& n : MenuSatirlari(q.FieldByName(QStringLiteral("LOGIN_MENU")).AsString())) {
      const bool offered = std::any_of(m_satirlar.begin(), m_satirlar.end(),
                                       [&n](const TSatir& s) { return s.Adi.compare(n, Qt::CaseInsensitive) == 0; });
      if (!offered && form && form->FindAction(n) && !names.contains(n, Qt::CaseInsensitive))
        names << n;
    }
  }
  // The CR also follows the last name, and with no names the result is an empty text.
  QString menu;
  for (const QString& n : std::as_const(names))
    menu += n + QLatin1Char('\r');
  return menu;
}

void TFormYetki::KaydetBtnClick()
{
  if (!QPersonel.Active() || QPersonel.IsEmpty())
    return;
  if (!Prompter().Confirm(QStringLiteral("Yetkiler kaydedilecektir. Kabul ediyor musunuz?")))
    return;
  // Worked out before the field is overwritten, because YeniMenu reads the stored names from that
  // same field.
  const QString menu = YeniMenu();
  try {
    QPersonel.Edit();
    QPersonel.FieldByName(QStringLiteral("LOGIN_MENU")).SetValue(menu);
    QPersonel.Post();
  } catch (const EKorError& e) {
    // A failed Post can leave the row in edit state. Cancel drops the refused text, while the
    // ticks in the tree stay, so the user can try again. The check covers an Edit that failed
    // before that state was reached.
    if (QPersonel.State() == TDataSetState::dsEdit)
      QPersonel.Cancel();
    Prompter().Error(HataMetni(e));
    return;
  }
  Prompter().Info(QStringLiteral("Yetkiler kaydedilmiştir!"));
}
