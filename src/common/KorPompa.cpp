/*
 * Lets pending events through, in single passes or in timed local loops, and counts the running
 * passes and framework waits in globals that the static queries read. A TKorYerelBekleme raises
 * g_bekleyen and records the active window for its whole life, not just while Calistir loops. Jobs
 * given to Bitince pile up meanwhile and are posted when the last wait is destroyed. Waits must be
 * destroyed in reverse order of creation, since each removes the last window recorded.
 */
#include "KorPompa.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>
#include <vector>

namespace {
int g_bekleyen = 0;                                   // framework waits running now, nested
int g_isleniyor = 0;                                  // passes of Isle running now, nested
std::vector<QPointer<QWidget>> g_bekleyenPencereler;  // the window in use as each began
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> g_bitince;

void BitinceCalistir()
{
  // Takes the whole list at once, leaving it empty; each job is then posted on a zero timer rather
  // than called here, and Qt drops it if its object dies before the timer fires.
  auto isler = std::exchange(g_bitince, {});
  for (auto& [baglam, is] : isler)
    if (baglam)
      QTimer::singleShot(0, baglam.data(), std::move(is));
}
}  // namespace

void KorPompa::Isle(bool KullaniciGirdisi, int EnCokMs)
{
  if (Gozlemci)
    Gozlemci();
  const QEventLoop::ProcessEventsFlags f = KullaniciGirdisi ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
  struct TSayac {
    TSayac() { ++g_isleniyor; }
    ~TSayac() { --g_isleniyor; }
  } const sayac;
  if (EnCokMs > 0)
    QCoreApplication::processEvents(f, EnCokMs);
  else
    QCoreApplication::processEvents(f);
}

bool KorPompa::Isleniyor() { return g_isleniyor > 0; }

void KorPompa::Bekle(int Ms, bool KullaniciGirdisi, const std::function<bool()>& Bitti)
{
  if (Gozlemci)
    Gozlemci();
  if (Ms <= 0 || (Bitti && Bitti()))
    return;
  QEventLoop dongu;
  QTimer sure, bak;
  sure.setSingleShot(true);
  sure.setTimerType(Qt::PreciseTimer);  // a coarse one may end the wait up to 5% early
  QObject::connect(&sure, &QTimer::timeout, &dongu, &QEventLoop::quit);
  if (Bitti) {
    // Looks come every 20 ms: a condition that turns true 25 ms in is seen at about 40 ms.
    QObject::connect(&bak, &QTimer::timeout, &dongu, [&] {
      if (Bitti())
        dongu.quit();
    });
    bak.start(20);
  }
  sure.start(Ms);
  dongu.exec(KullaniciGirdisi ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

TKorYerelBekleme::TKorYerelBekleme()
{
  ++g_bekleyen;
  g_bekleyenPencereler.emplace_back(QApplication::activeWindow());
}

TKorYerelBekleme::~TKorYerelBekleme()
{
  g_bekleyenPencereler.pop_back();
  if (--g_bekleyen == 0)
    BitinceCalistir();
}

bool TKorYerelBekleme::Bekleyen(const QWidget* Pencere)
{
  // The null test matters: without it a null Pencere would match a wait begun with no active
  // window.
  for (const QPointer<QWidget>& w : g_bekleyenPencereler)
    if (w && w == Pencere)
      return true;
  return false;
}

bool TKorYerelBekleme::Calistir(int EnCokMs)
{
  if (KorPompa::Gozlemci)
    KorPompa::Gozlemci();
  // Bitir() may come before the loop starts; a quit would have no effect then, so the flag is what
  // ends the wait.
  if (m_bitti)
    return true;
  QEventLoop dongu;
  QTimer sure;
  sure.setSingleShot(true);
  QObject::connect(&sure, &QTimer::timeout, &dongu, &QEventLoop::quit);
  if (EnCokMs > 0)
    sure.start(EnCokMs);
  m_dongu = &dongu;
  m_calisiyor = true;
  dongu.exec(QEventLoop::ExcludeUserInputEvents);
  m_calisiyor = false;
  m_dongu = nullptr;
  return m_bitti;
}

void TKorYerelBekleme::Bitir()
{
  m_bitti = true;
  if (m_calisiyor)
    static_cast<QEventLoop*>(m_dongu)->quit();
}

void TKorYerelBekleme::Isle(int EnCokMs) { KorPompa::Isle(false, EnCokMs); }

bool TKorYerelBekleme::Suruyor() { return g_bekleyen > 0; }

void TKorYerelBekleme::Bitince(QObject* Baglam, std::function<void()> Is)
{
  g_bitince.emplace_back(Baglam, std::move(Is));
  if (g_bekleyen == 0)
    BitinceCalistir();
}
