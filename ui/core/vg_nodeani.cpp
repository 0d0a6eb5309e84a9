// The operations of TvgObject that drive the animations and effects among
// a node's children: starting and stopping by name, the trigger fan-out
// into the node's style parts, and the one-call property animations.
#include <algorithm>

#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TextCompare.h"
#include "ui/core/vg_ani.h"
#include "ui/core/vg_effects.h"
#include "ui/core/vg_visual.h"

namespace vg {

namespace {

template <class T>
T* As(TvgObject* child) {
  // Uses the runtime class check rather than dynamic_cast; returns null for other classes.
  return child->InheritsFrom(T::StaticClass()) ? static_cast<T*>(child) : nullptr;
}

bool IsChildOf(const TvgObject* node, const TvgObject* child) {
  const auto& children = node->Children();
  return std::find(children.begin(), children.end(), child) != children.end();
}

// Calls action for the children in order (backwards when asked). Handlers
// may add or free children meanwhile: only those still present are visited.
template <class F>
void ForEachChild(TvgObject* node, bool backwards, const F& action) {
  // The snapshot keeps the loop valid while handlers change Children(); IsChildOf then skips
  // children that are no longer present.
  std::vector<TvgObject*> snapshot = node->Children();
  if (backwards) std::reverse(snapshot.begin(), snapshot.end());
  for (TvgObject* child : snapshot)
    if (IsChildOf(node, child)) action(child);
}

bool SameName(const std::string& componentName, const rtl::WideString& name) {
  // Case-insensitive comparison after converting the UTF-16 name to UTF-8.
  return rtl::SameText(componentName, rtl::Utf16ToUtf8(name));
}

// Watches an animation while the loop runs: anything may free it meanwhile.
class TAnimationWatch final : public IvgFreeNotification {
 public:
  // Registers on construction and unregisters only if the animation is still alive.
  explicit TAnimationWatch(TvgAnimation* animation) : FAnimation(animation) {
    FAnimation->AddFreeNotify(this);
  }
  ~TAnimationWatch() {
    if (FAnimation) FAnimation->RemoveFreeNotify(this);
  }
  // Nulls the pointer so the wait loop and the destructor stop touching the freed animation.
  void FreeNotification(IvgFreeNotifier*) override { FAnimation = nullptr; }
  TvgAnimation* Animation() const { return FAnimation; }

 private:
  TvgAnimation* FAnimation;
};

// Runs the loop while the animation runs; the wait also ends when the
// animation is freed or the clock is destroyed (the last scene went).
// Returns the animation, or nullptr when it is gone.
TvgAnimation* WaitWhileRunning(TvgAnimation* animation) {
  TAnimationWatch watch(animation);
  while (watch.Animation() && watch.Animation()->Running() && aniThread) vgAniClock().WaitForEvent();
  return watch.Animation();
}

// Made a child of node, starting from the property's current value; the caller starts it.
TvgFloatAnimation* NewFloatAnimation(TvgObject* node, const std::string& propertyName, float newValue,
                                     float duration, TvgAnimationType type,
                                     TvgInterpolationType interpolation) {
  auto* animation = new TvgFloatAnimation(node);
  animation->SetParent(node);
  animation->SetAnimationType(type);
  animation->SetInterpolation(interpolation);
  animation->SetDuration(duration);
  animation->SetPropertyName(propertyName);
  animation->SetStartFromCurrent(true);
  animation->SetStopValue(newValue);
  return animation;
}

void FreeOnFinish(TvgAnimation* animation) {
  // The animation frees itself through FreeWhenIdle once it finishes, so one-shot animations do
  // not pile up among the children.
  animation->OnFinish = [](rtl::TObject* sender) { static_cast<TvgAnimation*>(sender)->FreeWhenIdle(); };
}

}  // namespace

void TvgObject::StartAnimation(const rtl::WideString& name) {
  // Every child whose name matches starts, so duplicates all run.
  ForEachChild(this, false, [&](TvgObject* child) {
    if (auto* animation = As<TvgAnimation>(child); animation && SameName(animation->Name(), name))
      animation->Start();
  });
}

void TvgObject::StopAnimation(const rtl::WideString& name) {
  // Stops matching animations in reverse child order.
  ForEachChild(this, true, [&](TvgObject* child) {
    if (auto* animation = As<TvgAnimation>(child); animation && SameName(animation->Name(), name))
      animation->Stop();
  });
}

void TvgObject::StopTriggerAnimation(TvgObject* instance) {
  // Stops every child animation with a non-empty trigger, whatever that trigger is, and recurses
  // into style parts.
  ForEachChild(this, false, [&](TvgObject* child) {
    if (auto* animation = As<TvgAnimation>(child)) {
      if (!animation->Trigger().empty()) animation->Stop();
    } else if (vgIsStylePart(*child)) {
      child->StopTriggerAnimation(instance);
    }
  });
}

void TvgObject::StartTriggerAnimation(TvgObject* instance, const std::string& trigger) {
  // Earlier trigger animations are stopped first so they do not run alongside the new ones;
  // StartTrigger on each animation decides whether the trigger applies.
  StopTriggerAnimation(instance);
  ForEachChild(this, false, [&](TvgObject* child) {
    if (auto* animation = As<TvgAnimation>(child))
      animation->StartTrigger(instance, trigger);
    else if (vgIsStylePart(*child))
      child->StartTriggerAnimation(instance, trigger);
  });
}

void TvgObject::StartTriggerAnimationWait(TvgObject* instance, const std::string& trigger) {
  // Waits for each animation in turn, so they run one after another rather than together, and the
  // caller is blocked until the last finishes.
  StopTriggerAnimation(instance);
  ForEachChild(this, false, [&](TvgObject* child) {
    if (auto* animation = As<TvgAnimation>(child)) {
      animation->StartTrigger(instance, trigger);
      WaitWhileRunning(animation);
    } else if (vgIsStylePart(*child)) {
      child->StartTriggerAnimationWait(instance, trigger);
    }
  });
}

void TvgObject::ApplyTriggerEffect(TvgObject* instance, const std::string& trigger) {
  ForEachChild(this, false, [&](TvgObject* child) {
    if (auto* effect = As<TvgEffect>(child))
      effect->ApplyTrigger(instance, trigger);
    else if (vgIsStylePart(*child))
      child->ApplyTriggerEffect(instance, trigger);
  });
}

void TvgObject::AnimateFloat(const std::string& propertyName, float newValue, float duration,
                             TvgAnimationType type, TvgInterpolationType interpolation) {
  // The same as AnimateFloatDelay with no delay.
  AnimateFloatDelay(propertyName, newValue, duration, 0, type, interpolation);
}

void TvgObject::AnimateFloatDelay(const std::string& propertyName, float newValue, float duration,
                                  float delay, TvgAnimationType type, TvgInterpolationType interpolation) {
  TvgFloatAnimation* animation = NewFloatAnimation(this, propertyName, newValue, duration, type, interpolation);
  // The animation frees itself on finish and starts only after the delay.
  FreeOnFinish(animation);
  animation->SetDelay(delay);
  animation->Start();
}

void TvgObject::AnimateColor(const std::string& propertyName, const std::string& newValue, float duration,
                             TvgAnimationType type, TvgInterpolationType interpolation) {
  auto* animation = new TvgColorAnimation(this);
  animation->SetParent(this);
  animation->SetAnimationType(type);
  animation->SetInterpolation(interpolation);
  // The target colour is given as text and parsed by the animation.
  FreeOnFinish(animation);
  animation->SetDuration(duration);
  animation->SetPropertyName(propertyName);
  animation->SetStartFromCurrent(true);
  animation->SetStopValue(newValue);
  animation->Start();
}

void TvgObject::AnimateFloatWait(const std::string& propertyName, float newValue, float duration,
                                 TvgAnimationType type, TvgInterpolationType interpolation) {
  // No FreeOnFinish here: the animation is freed after the wait, if it still exists, and the
  // caller blocks until then.
  TvgFloatAnimation* animation = NewFloatAnimation(this, propertyName, newValue, duration, type, interpolation);
  animation->Start();
  if (TvgAnimation* left = WaitWhileRunning(animation)) left->Free();
}

}  // namespace vg
