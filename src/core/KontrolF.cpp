/*
 * Checks stored admissions for recorded times that contradict each other and lists the ones that
 * fail, reading the table but never writing to it. The form's button starts the walk, which
 * fetches admissions page by page in descending key order, passes the times of each row to a plain
 * function that returns the faults as text, and adds a list row when there are any. The walk runs
 * inside the click handler and lets events through before each row, so a second click arrives
 * while the first is still on the stack. A tag kept on the button is the state they share: the
 * loop goes on only while it is 1.
 */
#include "KontrolF.h"

#include "DM.h"
#include "KorError.h"
#include "KorPrompter.h"
#include "ScreenRegistry.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <span>

namespace {
// Dynamic property on cxButton holding the walk's state: 0 when idle, 1 while walking.
const char* const kKontrolFTag = "Tag";

// Minutes are enough to read; seconds only when they decide the order.
QString Zaman(const QDateTime& t, const QDateTime& other)
{
  // 10:15:40 against 10:15:05 would both read 10:15, so both get seconds; an invalid other time
  // leaves the text at minutes.
  const bool sameMinute = other.isValid() && t.date() == other.date() && t.time().hour() == other.time().hour() &&
                          t.time().minute() == other.time().minute();
  return t.toString(sameMinute ? QStringLiteral("dd.MM.yyyy HH:mm:ss") : QStringLiteral("dd.MM.yyyy HH:mm"));
}
}  // namespace

QStringList KontrolZamanHatalari(const TKontrolZamanlari& z)
{
  QStringList r;
  // The order matters: the sample steps stand in the sequence they must follow, and provision
  // comes first so that the second check can skip it with subspan(1). Provision is compared with
  // the admission day only.
  const std::pair<const char*, const QDateTime*> times[] = {
      {"Provizyon", &z.ProvTrh}, {"Numune alım", &z.Alim}, {"Numune kabul", &z.Kabul}, {"Numune onay", &z.Onay}};
  if (z.Trh.isValid()) {
    // The admission's day, from its first moment: a time earlier that day is in order.
    QDateTime day = z.Trh;
    day.setTime(QTime(0, 0));
    for (const auto& [name, t] : times)
      if (t->isValid() && *t < day)
        r << QStringLiteral("%1: %2 < Protokol tarihi: %3")
                 .arg(QString::fromUtf8(name), Zaman(*t, {}), z.Trh.date().toString(QStringLiteral("dd.MM.yyyy")));
  }
  // Collected, accepted, approved: each recorded one no earlier than the one before it.
  const std::pair<const char*, const QDateTime*>* previous = nullptr;
  for (const auto& step : std::span(times).subspan(1)) {
    if (!step.second->isValid())
      continue;
    // Equal times pass, since only a strictly later predecessor is a fault. A missing step leaves
    // the predecessor as it was: collected 10:00, no acceptance, approved 09:00 compares
    // collection with approval.
    if (previous && *previous->second > *step.second)
      r << QStringLiteral("%1: %2 > %3: %4")
               .arg(QString::fromUtf8(previous->first), Zaman(*previous->second, *step.second),
                    QString::fromUtf8(step.first), Zaman(*step.second, *previous->second));
    // Moves on even after a fault, so each step is held against the nearest recorded one.
    // Collected 12:00, accepted 10:00, approved 11:00 gives one entry, not two.
    previous = &step;
  }
  return r;
}

TFormKontrolF::TFormKontrolF(QWidget* parent, TDM* dm) : TFormOrj(parent), m_dm(dm ? dm : DM)
{
  setObjectName(QStringLiteral("FormKontrolF"));
  setWindowTitle(QStringLiteral("Veri Kontrol"));
  resize(700, 480);
  if (m_dm)
    Q1.Connection = &m_dm->AppConnection;
  Q1.Name = QStringLiteral("Q1");
  Q1.ReadOnly = true;

  auto* root = new QVBoxLayout(this);
  GroupBoxUst = new QGroupBox(this);
  GroupBoxUst->setObjectName(QStringLiteral("GroupBoxUst"));
  auto* ul = new QHBoxLayout(GroupBoxUst);
  cxButton = new QPushButton(QStringLiteral("&Başla"), GroupBoxUst);
  cxButton->setObjectName(QStringLiteral("cxButton"));
  cxButton->setProperty(kKontrolFTag, 0);
  cxButton->setMinimumWidth(110);
  auto* about = new QLabel(QStringLiteral("Protokollerin kabul, provizyon ve numune zamanlarının sırası denetlenir; "
                                          "kayıtlarda hiçbir şey değiştirilmez."),
                           GroupBoxUst);
  about->setWordWrap(true);
  ul->addWidget(cxButton);
  ul->addWidget(about, 1);
  root->addWidget(GroupBoxUst);

  GroupBoxAlt = new QGroupBox(QStringLiteral("Zamanları uyumsuz protokoller"), this);
  GroupBoxAlt->setObjectName(QStringLiteral("GroupBoxAlt"));
  auto* ll = new QVBoxLayout(GroupBoxAlt);
  cxLabel1 = new QLabel(QStringLiteral("Henüz tarama yapılmadı."), GroupBoxAlt);
  cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
  cxProgressBar1 = new QProgressBar(GroupBoxAlt);
  cxProgressBar1->setObjectName(QStringLiteral("cxProgressBar1"));
  cxProgressBar1->hide();
  ListSonuc = new QTreeWidget(GroupBoxAlt);
  ListSonuc->setObjectName(QStringLiteral("ListSonuc"));
  ListSonuc->setRootIsDecorated(false);
  ListSonuc->setAlternatingRowColors(true);
  ListSonuc->setHeaderLabels({QStringLiteral("Protokol"), QStringLiteral("Protokol Tarihi"), QStringLiteral("Uyumsuz Zamanlar")});
  ListSonuc->header()->setStretchLastSection(true);
  ListSonuc->setColumnWidth(0, 90);
  ListSonuc->setColumnWidth(1, 130);
  ll->addWidget(cxLabel1);
  ll->addWidget(cxProgressBar1);
  ll->addWidget(ListSonuc, 1);
  root->addWidget(GroupBoxAlt, 1);

  connect(cxButton, &QPushButton::clicked, this, [this] { cxButtonClick(); });
}

TFormKontrolF::~TFormKontrolF()
{
  // The button is still alive here, because child widgets are deleted by the base destructor after
  // this body.
  SetTag(0);
  Q1.Close();
}

bool TFormKontrolF::Calisiyor() const
{
  return cxButton->property(kKontrolFTag).toInt() == 1;
}

void TFormKontrolF::SetTag(int tag)
{
  cxButton->setProperty(kKontrolFTag, tag);
}

void TFormKontrolF::cxButtonClick()
{
  if (Calisiyor()) {
    // Pressed again: the walk sees the tag and stops after the row in hand.
    TopluDurdur();
    return;
  }
  // Must be set before Tara, whose loop tests the tag before reading its first page.
  SetTag(1);
  cxButton->setText(QStringLiteral("&Durdur"));
  Tara();
}

void TFormKontrolF::Tara()
{
  QPointer<TFormKontrolF> alive(this);
  m_checked = 0;
  ListSonuc->clear();
  cxLabel1->clear();
  // Restores the button, the tag and the query on every way out of Tara, exceptions included. The
  // guarded pointer makes it do nothing if the form was deleted during the walk.
  struct TEnd {
    QPointer<TFormKontrolF> f;
    ~TEnd()
    {
      if (!f)
        return;
      f->cxButton->setText(QStringLiteral("&Başla"));
      f->SetTag(0);
      f->Q1.Close();
    }
  } end{alive};
  // The walk says its stop once it has ended.
  TTopluIslem toplu(
      this, [this] { SetTag(0); }, cxButton);
  toplu.KendiSoyler();
  try {
    // -1 means nothing has been read yet, so the first page has no key condition.
    int last = -1;
    bool more = true;
    while (more && Calisiyor()) {
      // One page of keys below the last one read, newest first.
      Q1.Close();
      // Paging goes by key, not by offset: if a page ends at REF 501, the next asks for REF < 501,
      // so rows added or deleted meanwhile cannot shift it. The ValueAt indexes below rely on this
      // column order.
      Q1.SQL = QStringLiteral("select REF, TRH, MEDULA_PROV_TRH, LAB_NUMUNE_ALIM_TRH, LAB_NUMUNE_KABUL_TRH, "
                              "LAB_NUMUNE_ONAY_TRH from TBL_HSTKABUL") +
               (last >= 0 ? QStringLiteral(" where REF < :SON") : QString()) +
               QStringLiteral(" order by REF desc limit :SAYFA");
      Q1.Params.clear();
      if (last >= 0)
        Q1.SetParam(QStringLiteral("SON"), last);
      Q1.SetParam(QStringLiteral("SAYFA"), qMax(1, SayfaBoyu));
      Q1.Open();
      const int n = Q1.RecordCount();
      // A short page is the last one; with 1000 admissions and pages of 500, a third, empty page
      // ends the walk. The lower bound must match the one in the limit: compared with a SayfaBoyu
      // of 0, an empty page would count as full and the loop would not end.
      more = n >= qMax(1, SayfaBoyu);
      for (int i = 0; i < n; ++i) {
        OlaylariIsle();  // the button can be pressed again
        // Leaves only the inner loop; the outer condition then sees the same tag. The row just
        // reached is not counted or listed.
        if (!Calisiyor())
          break;
        const int ref = Q1.ValueAt(i, 0).toInt();
        last = ref;
        cxLabel1->setText(QStringLiteral("Protokol: %1").arg(ref));
        const TKontrolZamanlari z{Q1.ValueAt(i, 1).toDateTime(), Q1.ValueAt(i, 2).toDateTime(), Q1.ValueAt(i, 3).toDateTime(),
                                  Q1.ValueAt(i, 4).toDateTime(), Q1.ValueAt(i, 5).toDateTime()};
        const QStringList faults = KontrolZamanHatalari(z);
        if (!faults.isEmpty()) {
          auto* item = new QTreeWidgetItem(ListSonuc);
          item->setText(0, QString::number(ref));
          item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
          // An admission without a valid date can still be listed for its sample times, with this
          // cell left blank.
          item->setText(1, z.Trh.isValid() ? z.Trh.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString());
          item->setText(2, faults.join(QStringLiteral("; ")));
          item->setToolTip(2, faults.join(QLatin1Char('\n')));
        }
        // Counted before the signal, so a receiver that reads KontrolEdilen finds this row
        // included.
        ++m_checked;
        emit SatirKontrolEdildi(ref);
        // A receiver of the signal may have deleted the form; no member may be touched after that.
        if (!alive)
          return;
      }
    }
    // The tag is still 1 only if the walk ran out of rows, because TEnd resets it later, on
    // leaving the function. The second number counts admissions, not faults, as each has one list
    // row.
    if (Calisiyor())
      cxLabel1->setText(QStringLiteral("Bitti: %1 protokol incelendi, %2 protokolde zamanlar uyumsuz.")
                            .arg(m_checked)
                            .arg(ListSonuc->topLevelItemCount()));
  } catch (const EKorError& e) {
    // The rows found before the error stay in the list, and the label keeps the last key shown.
    Prompter().Error(KorAdminMessage(e));
  }
  if (toplu.Durduruldu())
    Prompter().Info(QStringLiteral("İşlem durduruldu."));
}

TIBROVA_REGISTER_SCREEN(TFormKontrolF)
