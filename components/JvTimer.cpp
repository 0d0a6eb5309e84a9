/*
 * Fires OnTimer either from a worker thread (Threaded) or from a gui::TTimer on the UI thread, and
 * ApplySettings picks one, creating or freeing the other whenever a setting changes. The worker's
 * Execute waits one interval before or after each tick as EventTime says. Each tick goes through
 * FireOnce, either synchronized to the UI thread through DispatchTick or run in place through
 * Timer, and then sleeps while paused. FPauseSection guards the worker's pause flag, interval and
 * restart count, and FWake wakes its waits. Timer records that a handler is running and on which
 * thread, so StopAll, SetThreaded and ApplySettings can tell when they are called from inside it.
 */
#include "components/JvTimer.h"

#include <chrono>

#include "platform/gui/Application.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(components::JvTimer::TJvTimerThread)
RTL_DEFINE_CLASS(components::TJvTimer)

namespace components {
namespace JvTimer {

// Keeps the owner and names the thread "class name: owner name" for debugging.
TJvTimerThread::TJvTimerThread(TJvTimer* owner) : FOwner(owner) {
  SetThreadName(rtl::Format("%s: %s", ClassName().c_str(), owner->Name().c_str()));
}

// WaitFor blocks until Execute returns, so the owner pointer is not used after the worker is
// freed.
TJvTimerThread::~TJvTimerThread() {
  Terminate();
  WaitFor();
}

bool TJvTimerThread::Paused() const {
  std::lock_guard lock(FPauseSection);
  return FPaused;
}

// A repeated value returns early without notifying. Every unpause of a thread that is not
// terminated calls Start, and ApplySettings relies on this to launch a worker it has just created.
void TJvTimerThread::SetPaused(bool value) {
  {
    std::lock_guard lock(FPauseSection);
    if (FPaused == value) return;
    FPaused = value;
  }
  FWake.notify_all();
  if (!value && !Terminated()) Start();
}

// Bumping FRestarts makes a Wait in progress start its interval over with the new value.
void TJvTimerThread::RestartWait(std::uint32_t interval) {
  {
    std::lock_guard lock(FPauseSection);
    FInterval = interval;
    ++FRestarts;
  }
  FWake.notify_all();
}

void TJvTimerThread::TerminatedSet() {
  { std::lock_guard lock(FPauseSection); }  // a waiter is either before its check or asleep
  FWake.notify_all();
}

// Clearing FOwner makes Closing true, so no further tick fires, and FreeOnTerminate lets the
// thread free itself so the caller can drop its pointer.
void TJvTimerThread::Detach() {
  FOwner = nullptr;
  Terminate();
  FreeOnTerminate();
}

bool TJvTimerThread::Closing() const {
  return Terminated() || gui::Application->Terminated() || FOwner.load() == nullptr;
}

// One interval, counted again from 0 whenever RestartWait comes meanwhile.
void TJvTimerThread::Wait() {
  // For example, with a 1000 ms interval, a RestartWait(500) arriving 400 ms in sets a new
  // deadline 500 ms from then, so that wait lasts 900 ms in all. Only termination ends the wait
  // early.
  std::unique_lock lock(FPauseSection);
  unsigned restarts;
  do {
    restarts = FRestarts;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(FInterval);
    FWake.wait_until(lock, deadline, [&] { return Terminated() || FRestarts != restarts; });
  } while (!Terminated() && FRestarts != restarts);
}

void TJvTimerThread::WaitWhilePaused() {
  std::unique_lock lock(FPauseSection);
  FWake.wait(lock, [&] { return !FPaused || Terminated(); });
}

// With SyncEvent set, DispatchTick runs on the UI thread and reports errors itself. Otherwise the
// handler runs on this worker, and only rtl::Exception is caught and passed to the UI thread.
void TJvTimerThread::FireOnce(TJvTimer* owner) {
  if (owner->SyncEvent()) {
    Synchronize([owner] { owner->DispatchTick(); });
    return;
  }
  try {
    owner->Timer();
  } catch (const rtl::Exception&) {
    // Shown on the UI thread; the owner may be gone by then, so no sender.
    std::exception_ptr error = std::current_exception();
    Synchronize([error] { gui::Application->HandleException(nullptr, error); });
  }
}

// tetPre fires first and then waits, while tetPost waits first and then fires. For example, with
// tetPre and 1000 ms, ticks start at about 0, 1000 and 2000 ms plus each handler's run time.
// Without an owner the loop falls back to tetPre, and Closing keeps the null owner from being
// dereferenced.
void TJvTimerThread::Execute() {
  NameThread(ThreadName());
  while (!Terminated()) {
    TJvTimer* owner = FOwner.load();
    const TJvTimerEventTime eventTime = owner ? owner->EventTime() : tetPre;
    if (eventTime == tetPost) Wait();
    if (!Closing() && owner->Enabled()) FireOnce(owner);
    if (Terminated()) break;  // the owner may have been freed by its handler
    if (eventTime == tetPre) Wait();
    WaitWhilePaused();
  }
}

}  // namespace JvTimer

TJvTimer::TJvTimer(rtl::TComponent* owner) : rtl::TComponent(owner) {}

TJvTimer::~TJvTimer() { StopAll(); }

void TJvTimer::Publish(rtl::TPublisher<TJvTimer>& p) {
  p.Property("EventTime", &TJvTimer::EventTime, &TJvTimer::SetEventTime).Default(tetPre);
  p.Property("Enabled", &TJvTimer::Enabled, &TJvTimer::SetEnabled).Default(true);
  p.Property("Interval", &TJvTimer::Interval, &TJvTimer::SetInterval).Default(1000);
  p.Property("SyncEvent", &TJvTimer::SyncEvent, &TJvTimer::SetSyncEvent).Default(true);
  p.Property("Threaded", &TJvTimer::Threaded, &TJvTimer::SetThreaded).Default(true);
  p.Property("ThreadPriority", &TJvTimer::ThreadPriority, &TJvTimer::SetThreadPriority).Default(gui::tpNormal);
  p.Property("OnTimer", &TJvTimer::OnTimer, &TJvTimer::SetOnTimer);
}

void TJvTimer::BeforeDestruction() {
  StopAll();
  inherited::BeforeDestruction();
}

// Destroying marks the timer as dying, so a tick handed over meanwhile does nothing, and clearing
// Enabled and OnTimer stops any later one.
void TJvTimer::StopAll() {
  Destroying();
  FEnabled = false;
  FOnTimer = nullptr;
  if (FTimerThread && InOwnTimerEvent()) {
    // The worker waits for this very handler: it cannot be waited for.
    FTimerThread->Detach();
    FTimerThread = nullptr;
  }
  FreeWorker();
  rtl::FreeAndNil(FTimer);
}

// True only on the thread currently running this timer's handler, which is the UI thread or the
// worker.
bool TJvTimer::InOwnTimerEvent() const {
  return FInTimerEvent.load() && FEventThread.load() == std::this_thread::get_id();
}

void TJvTimer::SetEnabled(bool value) {
  if (value == FEnabled.load()) return;
  FEnabled = value;
  ApplySettings();
}

void TJvTimer::SetInterval(std::uint32_t value) {
  if (value == FInterval) return;
  FInterval = value;
  ApplySettings();
}

// Switching the mechanism from inside a handler would free the timer or worker that is running it.
void TJvTimer::SetThreaded(bool value) {
  if (value == FThreaded) return;
  if (FInTimerEvent.load())
    throw rtl::Exception(rtl::Format("Cannot change %s in the timer event", "TJvTimer.Threaded"));
  FThreaded = value;
  ApplySettings();
}

void TJvTimer::SetThreadPriority(gui::TThreadPriority value) {
  if (value == FThreadPriority) return;
  FThreadPriority = value;
  if (FThreaded) ApplySettings();
}

// Only a change between having no handler and having one re-applies settings; replacing one
// handler with another keeps the running timer.
void TJvTimer::SetOnTimer(const rtl::TNotifyEvent& value) {
  const bool hadHandler = static_cast<bool>(FOnTimer);
  FOnTimer = value;
  if (hadHandler != static_cast<bool>(FOnTimer)) ApplySettings();
}

// A tick needs a nonzero interval, Enabled and a handler. The worker is paused around the interval
// and priority change, so it picks both up on the next wait.
void TJvTimer::ApplySettings() {
  if (FInterval != 0 && FEnabled.load() && FOnTimer) {
    if (FThreaded) {
      rtl::FreeAndNil(FTimer);
      if (!FTimerThread) FTimerThread = new JvTimer::TJvTimerThread(this);
      FTimerThread->SetPaused(true);
      FTimerThread->RestartWait(FInterval);
      FTimerThread->SetPriority(FThreadPriority);
      FTimerThread->SetPaused(false);
    } else {
      FreeWorker();
      if (!FTimer) FTimer = new gui::TTimer(this);
      FTimer->SetInterval(FInterval);
      FTimer->SetOnTimer([this](rtl::TObject*) { DispatchTick(); });
      FTimer->SetEnabled(true);
    }
  } else if (FInTimerEvent.load()) {
    // Switched off from inside OnTimer: the worker waits for this handler,
    // so it is only paused; it sleeps after this tick until switched on.
    if (FTimerThread) FTimerThread->SetPaused(true);
    if (FTimer) FTimer->SetEnabled(false);
  } else {
    FreeWorker();
    rtl::FreeAndNil(FTimer);
  }
}

// Waiting for the worker serves the tick it may be handing over right now;
// that tick finds the timer off and does nothing.
void TJvTimer::FreeWorker() {
  if (!FTimerThread) return;
  FTimerThread->Terminate();
  rtl::FreeAndNil(FTimerThread);
}

// Uses thread synchronization only while the worker runs; otherwise the method runs directly on
// the caller's thread.
void TJvTimer::Synchronize(const gui::TThreadMethod& method) {
  if (FTimerThread && !FTimerThread->Suspended() && !FTimerThread->Terminated())
    gui::TThread::Synchronize(method);
  else
    method();
}

// The previous in-event flag and thread are saved and restored, so a nested tick does not clear
// the outer one's state. They are restored only if the handler did not free the timer.
void TJvTimer::Timer() {
  if (!FEnabled.load() || ComponentState().Contains(rtl::csDestroying) || !FOnTimer) return;
  const rtl::TNotifyEvent handler = FOnTimer;  // the handler may replace it or free this timer
  const rtl::TLifeToken::TWatch life = FLife.Watch();
  const bool outerEvent = FInTimerEvent.exchange(true);
  const std::thread::id outerThread = FEventThread.exchange(std::this_thread::get_id());
  auto leaveEvent = [&] {
    if (!life.Alive()) return;
    FInTimerEvent = outerEvent;
    FEventThread = outerThread;
  };
  try {
    handler(this);
  } catch (...) {
    leaveEvent();
    throw;
  }
  leaveEvent();
}

// Any exception is reported, with this timer as sender only while it still exists.
void TJvTimer::DispatchTick() {
  const rtl::TLifeToken::TWatch life = FLife.Watch();
  try {
    Timer();
  } catch (...) {
    gui::Application->HandleException(life.Alive() ? this : nullptr);
  }
}

}  // namespace components
