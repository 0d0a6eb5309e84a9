/*
 * Runs a GLib timeout that calls Tick while the timer is enabled, has a nonzero interval and has a
 * handler. Every setter that changes one of these goes through UpdateTimer, which drops any old
 * source and starts a new one.
 */
#include "platform/gui/Timer.h"

#include <glib.h>

#include "platform/gui/Application.h"
#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(gui::TTimer)

namespace gui {

TTimer::TTimer(rtl::TComponent* owner) : rtl::TComponent(owner) {}

TTimer::~TTimer() { KillTimer(); }

void TTimer::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  UpdateTimer();
}

void TTimer::SetInterval(std::uint32_t value) {
  if (value == interval_) return;
  interval_ = value;
  UpdateTimer();
}

void TTimer::SetOnTimer(const rtl::TNotifyEvent& value) {
  onTimer_ = value;
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  // Removing the old source first means a new interval counts from now, not from the last tick.
  KillTimer();
  if (interval_ != 0 && enabled_ && onTimer_)
    sourceId_ = g_timeout_add_full(G_PRIORITY_DEFAULT, interval_, &TTimer::Tick, this,
                                   nullptr);
}

void TTimer::KillTimer() {
  if (sourceId_ == 0) return;
  g_source_remove(sourceId_);
  sourceId_ = 0;
}

int TTimer::Tick(void* data) {
  auto* timer = static_cast<TTimer*>(data);
  const rtl::TLifeToken::TWatch life = timer->life_.Watch();
  try {
    timer->Timer();
  } catch (...) {
    // If the handler freed the timer, the exception is reported without it as the sender.
    Application->HandleException(life.Alive() ? timer : nullptr);
  }
  return G_SOURCE_CONTINUE;  // ignored when the handler removed the source
}

void TTimer::Timer() {
  // The handler runs from a local copy, so it stays valid even if it replaces onTimer_ or frees
  // the timer.
  const rtl::TNotifyEvent handler = onTimer_;  // the handler may replace it or free this timer
  handler(this);
}

}  // namespace gui
