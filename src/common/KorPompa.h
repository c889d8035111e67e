#pragma once
#include <functional>

class QObject;
class QWidget;

// The one place of the program that lets pending window events through while work runs on the
// interface thread (start-up aside). A screen lets them through by its own helpers, inside its
// batch guard (TFormOrj::OlaylariIsle, EkraniBoya, Bekle); the framework's own waits (a state-service
// call, a download, an outside program, a mail) by TKorYerelBekleme below.
namespace KorPompa {
// Handles the pending events once, for at most EnCokMs (0: what is there now). KullaniciGirdisi
// false: painting, timers and sockets only; the user's presses wait in the queue.
void Isle(bool KullaniciGirdisi, int EnCokMs = 0);
// Whether such a pass runs now: what waits for the action around it to return (a list's totals
// after its first rows are shown) waits for the event loop's own next pass instead.
bool Isleniyor();
// Handles events as they come for Ms milliseconds, sleeping between them; sooner once Bitti()
// turns true (asked every few milliseconds).
void Bekle(int Ms, bool KullaniciGirdisi, const std::function<bool()>& Bitti = {});
// Called at every pass, before its events are handled: what a long action lets through is
// where a test disturbs it.
inline std::function<void()> Gozlemci;
}  // namespace KorPompa

// A wait of the framework's own: a local loop that takes no user input. While one runs, the
// window that was in use when it began takes no press (its screen waits on the call; another
// window, brought forward meanwhile, acts as usual), and no page is freed: the main window puts
// a page's removal off until the wait has ended (the caller's screen is still under it).
class TKorYerelBekleme {
public:
  TKorYerelBekleme();
  ~TKorYerelBekleme();
  TKorYerelBekleme(const TKorYerelBekleme&) = delete;
  TKorYerelBekleme& operator=(const TKorYerelBekleme&) = delete;

  // Runs the loop until Bitir() (or EnCokMs passes, when above 0); true when Bitir() ended it.
  bool Calistir(int EnCokMs = 0);
  void Bitir();
  // One pass of the pending events without user input (between two looks at an outside program).
  void Isle(int EnCokMs);

  static bool Suruyor();
  // Whether a running wait began while Pencere was the window in use.
  static bool Bekleyen(const QWidget* Pencere);
  // Runs Is from the event loop once no wait runs any more (at the next pass when none runs);
  // nothing runs when Baglam has gone meanwhile.
  static void Bitince(QObject* Baglam, std::function<void()> Is);

private:
  bool m_bitti = false;
  bool m_calisiyor = false;
  void* m_dongu = nullptr;  // the loop while Calistir runs
};
