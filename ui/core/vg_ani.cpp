/*
 * Runs animations on one shared clock. TvgAniThread keeps a list of registered animations and,
 * through the installed IvgAniClock, a repeating timer that exists only while some listed
 * animation runs; each tick measures the seconds passed and hands them to every running
 * animation's ProcessTick. TvgAnimation keeps its own time between 0 and Duration, moving it
 * forwards or, when Inverse, backwards, handles delay, loop and auto-reverse, and calls
 * ProcessAnimation for subclasses to write the value. Because handlers may free an animation or
 * the clock mid-call, shared alive flags and the TBusy counter let code notice destruction and
 * postpone freeing until the outermost call returns.
 */
#include "ui/core/vg_ani.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_visual.h"

RTL_DEFINE_CLASS(vg::TvgAnimation)

namespace vg {

// ----- the clock services

namespace {

// The clock before the windowing layer installs its own: time passes, but
// no loop runs, so timers never tick and waiting for an event is an error.
class TNoLoopClock final : public IvgAniClock {
 public:
  double MonotonicMs() override {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  std::unique_ptr<IvgTimer> StartTimer(std::uint32_t, std::function<void()>) override {
    return std::make_unique<IvgTimer>();
  }
  void WaitForEvent() override {
    throw rtl::EInvalidOperation("No event loop to wait on: the animation clock is not installed");
  }
};

IvgAniClock* installedClock = nullptr;

// Frees the clock when the toolkit unit is finalised.
struct TAniThreadFinalizer {
  ~TAniThreadFinalizer() { vgFreeAniThread(); }
} aniThreadFinalizer;

}  // namespace

// Returns the previous clock; neither is deleted here, so the caller owns both.
IvgAniClock* vgSetAniClock(IvgAniClock* clock) { return std::exchange(installedClock, clock); }

IvgAniClock& vgAniClock() {
  static TNoLoopClock noLoopClock;
  return installedClock ? *installedClock : noLoopClock;
}

// ----- the global clock

TvgAniThread* aniThread = nullptr;

void vgFreeAniThread() {
  // The global is cleared before deleting, so code run by the destructor sees no clock and the
  // next Start builds a new one.
  TvgAniThread* doomed = aniThread;
  aniThread = nullptr;
  delete doomed;
}

TvgAniThread::TvgAniThread() : FStartTime(vgAniClock().MonotonicMs()) {}

TvgAniThread::~TvgAniThread() { *FAlive = false; }

double TvgAniThread::Elapsed() const { return (vgAniClock().MonotonicMs() - FStartTime) / 1000.0; }

void TvgAniThread::AddAnimation(TvgAnimation* animation) {
  // A second add keeps one entry; a resting timer is started either way.
  if (!HasAnimation(animation)) FAniList.push_back(animation);
  if (FTimer) return;
  // The rest is no step of any animation: the first tick counts from here.
  FTime = Elapsed();
  FTimer = vgAniClock().StartTimer(Interval, [this] { DoSyncTimer(); });
}

void TvgAniThread::RemoveAnimation(TvgAnimation* animation) {
  // The timer may rest while other animations stay listed, if none of them runs.
  std::erase(FAniList, animation);
  RestWhenIdle();
}

void TvgAniThread::RestWhenIdle() {
  if (std::none_of(FAniList.begin(), FAniList.end(), [](const TvgAnimation* a) { return a->Running(); }))
    FTimer.reset();  // safe inside the timer's own tick
}

bool TvgAniThread::HasAnimation(const TvgAnimation* animation) const {
  return std::find(FAniList.begin(), FAniList.end(), animation) != FAniList.end();
}

void TvgAniThread::DoSyncTimer() {
  const double now = Elapsed();
  // A tick with no time passed does nothing, so FDeltaTime is always positive.
  if (now <= FTime) return;
  FDeltaTime = now - FTime;
  FTime = now;
  const std::shared_ptr<bool> alive = FAlive;
  // Backwards, re-clamped after every entry: animations leave the list
  // (or the clock goes altogether) while they are processed.
  for (int i = Count() - 1; i >= 0; i = std::min(i - 1, Count() - 1)) {
    TvgAnimation* animation = FAniList[i];
    if (!animation->Running()) continue;
    // Caret animations advance only every third tick, counted in Tag, and then by that tick's
    // delta alone.
    if (rtl::SameText(animation->BindingName(), "caret")) {
      animation->SetTag(animation->Tag() + 1);
      if (animation->Tag() % 3 != 0) continue;
    }
    animation->ProcessTick(float(FTime), float(FDeltaTime));
    if (!*alive) return;
  }
  RestWhenIdle();
}

// ----- the animation base

TvgAnimation::TBusy::TBusy(TvgAnimation* animation) : FAnimation(animation), FAlive(animation->FAlive) {
  ++FAnimation->FBusy;
}

TvgAnimation::TBusy::~TBusy() {
  // The animation was destroyed during the operation, so its members are not touched; only the
  // outermost guard frees a pending animation.
  if (!*FAlive) return;
  if (--FAnimation->FBusy == 0 && FAnimation->FFreePending) FAnimation->Free();
}

TvgAnimation::TvgAnimation(rtl::TComponent* owner) : TvgObject(owner) {}

TvgAnimation::~TvgAnimation() { *FAlive = false; }

void TvgAnimation::Publish(rtl::TPublisher<TvgAnimation>& p) {
  using T = TvgAnimation;
  p.Property("AnimationType", &T::AnimationType, &T::SetAnimationType).Default(vgAnimationIn);
  p.Property("AutoReverse", &T::AutoReverse, &T::SetAutoReverse).Default(false);
  p.Property("Enabled", &T::Enabled, &T::SetEnabled).Default(false);
  p.Property("Delay", &T::Delay, &T::SetDelay);
  p.Property("Duration", &T::Duration, &T::SetDuration).Default(0.2f);
  p.Property("Interpolation", &T::Interpolation, &T::SetInterpolation).Default(vgInterpolationLinear);
  p.Property("Inverse", &T::Inverse, &T::SetInverse).Default(false);
  p.Property("HideOnFinish", &T::HideOnFinish, &T::SetHideOnFinish).Default(false);
  p.Property("Loop", &T::Loop, &T::SetLoop).Default(false);
  p.Property("Trigger", &T::Trigger, &T::SetTrigger);
  p.Property("TriggerInverse", &T::TriggerInverse, &T::SetTriggerInverse);
  p.Property("OnProcess", &T::OnProcess);
  p.Property("OnFinish", &T::OnFinish);
}

bool TvgAnimation::ParentHidden() const {
  return Parent() && Parent()->IsVisual() && !Parent()->Visual()->Visible();
}

bool TvgAnimation::InDesign() {
  IvgScene* scene = GetScene();
  return scene && scene->GetDesignTime();
}

void TvgAnimation::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  // Only the flag is kept here; Loaded starts an enabled animation later.
  if (InDesign() || IsLoading()) return;
  if (FEnabled)
    Start();
  else
    Stop();
}

void TvgAnimation::Loaded() {
  inherited::Loaded();
  if (!InDesign() && FEnabled) Start();
}

void TvgAnimation::BeforeDestruction() {
  // Unregistered first, so the clock never steps a half-destroyed animation.
  if (aniThread) aniThread->RemoveAnimation(this);
  inherited::BeforeDestruction();
}

void TvgAnimation::FreeWhenIdle() {
  if (FBusy > 0)
    FFreePending = true;
  else
    Free();
}

void TvgAnimation::CompleteAtOnce() {
  const float duration = FDuration;
  FDelayTime = 0;
  FTime = FInverse ? 0 : 1;
  FDuration = 1;
  FRunning = true;
  ProcessAnimation();
  FRunning = false;
  FTime = 0;
  // A real duration is kept, so an animation that had to complete before its
  // node joined a scene still animates when started there.
  FDuration = std::fabs(duration) >= 0.001f ? duration : 0.00001f;
  OnFinish(this);
  FEnabled = false;
}

void TvgAnimation::Start() {
  TBusy busy(this);
  if (ParentHidden()) return;
  if (std::fabs(FDuration) < 0.001f || !GetScene() || InDesign()) {
    CompleteAtOnce();
    return;
  }
  FDelayTime = FDelay;
  FRunning = true;
  FTime = FInverse ? FDuration : 0;
  // With no delay the first frame is written now, not at the first tick.
  if (FDelay == 0) ProcessAnimation();
  if (!aniThread) aniThread = new TvgAniThread;
  aniThread->AddAnimation(this);
  // Set here too, so a Start from a trigger marks the animation enabled.
  FEnabled = true;
}

std::function<void()> TvgAnimation::ShowEnd(bool backwards) {
  std::function<void()> kept = KeepTarget();
  if (!kept) return {};
  const float time = FTime, delayTime = FDelayTime;
  const bool inverse = FInverse;
  // Zeroed because NormalizedTime returns 0 while a delay runs.
  FDelayTime = 0;
  FInverse = backwards;
  FTime = backwards ? 0 : FDuration;
  ProcessAnimation();
  FTime = time;
  FDelayTime = delayTime;
  FInverse = inverse;
  return kept;
}

void TvgAnimation::Finish(bool applyEnd) {
  if (!FRunning) return;
  if (aniThread) aniThread->RemoveAnimation(this);
  FTime = FInverse ? 0 : FDuration;
  if (applyEnd) ProcessAnimation();
  FRunning = false;
  FEnabled = false;
  OnFinish(this);
}

void TvgAnimation::Stop() {
  TBusy busy(this);
  Finish(true);
}

void TvgAnimation::StopAtCurrent() {
  TBusy busy(this);
  Finish(false);
}

void TvgAnimation::AdvanceTime(float delta) {
  // E.g. Duration 1, Time 0.98, delta 0.033 forwards: Time clamps to 1; without Loop the run ends,
  // with AutoReverse it turns back, otherwise it wraps to 0.
  FTime += FInverse ? -delta : delta;
  if (FTime >= FDuration) {
    FTime = FDuration;
    if (!FLoop)
      FRunning = false;
    else if (FAutoReverse)
      FInverse = true;
    else
      FTime = 0;
  } else if (FTime <= 0) {
    FTime = 0;
    if (!FLoop)
      FRunning = false;
    else if (FAutoReverse)
      FInverse = false;
    else
      FTime = FDuration;
  }
}

void TvgAnimation::ProcessTick(float, float delta) {
  TBusy busy(this);
  if (InDesign() || IsDestroying()) return;
  if (ParentHidden()) {
    Stop();
    return;
  }
  if (!FRunning || Pause) return;
  // While a delay remains, steps only count it down; when it runs out Start begins the run, and
  // FDelayTime is zeroed afterwards because Start reloaded it with Delay.
  if (FDelay > 0 && FDelayTime != 0) {
    FDelayTime -= delta;
    if (FDelayTime <= 0) {
      Start();
      FDelayTime = 0;
    }
    return;
  }
  AdvanceTime(delta);
  ProcessAnimation();
  const std::shared_ptr<const bool> alive = FAlive;
  OnProcess(this);
  if (!*alive) return;
  // A run that ended this step leaves the clock and raises OnFinish; without a scene it stays
  // listed.
  if (GetScene() && !FRunning) {
    if (aniThread) aniThread->RemoveAnimation(this);
    OnFinish(this);
  }
}

float TvgAnimation::NormalizedTime() const {
  if (FDuration <= 0 || FDelayTime > 0) return 0;
  return float(vgEase(FInterpolation, FAnimationType, FTime, FDuration));
}

void TvgAnimation::StartTrigger(TvgObject* instance, const std::string& trigger) {
  if (!instance) return;
  // The inverse trigger is checked first and wins when both match.
  if (vgTriggerStartsAnimation(instance, FTriggerInverse, trigger)) {
    FInverse = true;
    Start();
    return;
  }
  if (vgTriggerStartsAnimation(instance, FTrigger, trigger)) {
    // Inverse is reset only when an inverse trigger exists, so an animation with only Trigger
    // keeps its own Inverse.
    if (!FTriggerInverse.empty()) FInverse = false;
    Start();
  }
}

}  // namespace vg
