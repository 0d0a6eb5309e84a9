#include "ui/core/vg_restlook.h"

#include "ui/core/vg_ani.h"
#include "ui/core/vg_effects.h"
#include "ui/core/vg_visual.h"

namespace vg {

namespace {

// The node whose triggers reach the animation or effect: the triggers of a
// control fan out into the parts of its style (locked and not hit-testable).
TvgObject* TriggerInstance(TvgObject& child) {
  TvgObject* node = child.Parent();
  while (node && node->Parent() && vgIsStylePart(*node))
    node = node->Parent();
  return node;
}

}  // namespace

TvgRestLook::TvgRestLook(TvgCustomScene& scene) {
  for (int i = 0; i < scene.GetCount(); ++i)
    if (TvgObject* root = scene.GetChildrenObject(i)) Rest(*root);
}

TvgRestLook::~TvgRestLook() {
  for (auto putBack = FPutBack.rbegin(); putBack != FPutBack.rend(); ++putBack) (*putBack)();
}

void TvgRestLook::Rest(TvgObject& node) {
  if (node.IsVisual()) RestNode(*node.Visual());
  if (auto* animation = dynamic_cast<TvgAnimation*>(&node)) RestAnimation(*animation);
  if (auto* effect = dynamic_cast<TvgEffect*>(&node)) RestEffect(*effect);
  for (TvgObject* child : std::vector<TvgObject*>(node.Children())) Rest(*child);
}

void TvgRestLook::RestNode(TvgVisualObject& node) {
  if (node.FIsMouseOver || node.FIsFocused || node.FIsDragOver) {
    FPutBack.push_back([&node, over = node.FIsMouseOver, focused = node.FIsFocused, dragOver = node.FIsDragOver] {
      node.FIsMouseOver = over;
      node.FIsFocused = focused;
      node.FIsDragOver = dragOver;
    });
    node.FIsMouseOver = node.FIsFocused = node.FIsDragOver = false;
  }
  if (node.FCaret && node.FCaret->Visible()) {
    node.FCaret->SetVisible(false);
    FPutBack.push_back([caret = node.FCaret] { caret->SetVisible(true); });
  }
}

// Triggers are read after the node that raises them is at rest: its
// children come after it.
void TvgRestLook::RestAnimation(TvgAnimation& animation) {
  if (animation.Trigger().empty() && animation.TriggerInverse().empty()) return;
  TvgObject* instance = TriggerInstance(animation);
  bool backwards = animation.Inverse();
  if (vgTriggerHolds(instance, animation.TriggerInverse(), TvgTriggerReading::AtRest))
    backwards = true;
  else if (vgTriggerHolds(instance, animation.Trigger(), TvgTriggerReading::AtRest))
    backwards = false;
  else if (!animation.Running())
    return;  // nothing calls for it: it shows what it showed
  if (std::function<void()> putBack = animation.ShowEnd(backwards)) FPutBack.push_back(std::move(putBack));
}

void TvgRestLook::RestEffect(TvgEffect& effect) {
  if (effect.Trigger().empty()) return;
  const bool enabled = effect.Enabled();
  const bool atRest = vgTriggerEnablesEffect(TriggerInstance(effect), effect.Trigger(), TvgTriggerReading::AtRest);
  if (atRest == enabled) return;
  effect.SetEnabled(atRest);
  FPutBack.push_back([&effect, enabled] { effect.SetEnabled(enabled); });
}

}  // namespace vg
