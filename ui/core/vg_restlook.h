#pragma once
// Pictures of a scene show its controls at rest, as nobody touches them.
#include <functional>
#include <vector>

#include "ui/core/vg_scene.h"

namespace vg {

class TvgAnimation;
class TvgEffect;

// While it lives, every node of the scene is drawn at rest: no pointer,
// focus, press or drag look (the nodes' flags read false, the triggers'
// animations show the end they reach at rest, the triggers' effects are on
// or off as at rest), no look half-way through an animation (one driven by
// a state that is no look, such as IsChecked, shows the end its state
// calls for), and no caret. Nothing fires and no animation starts, stops
// or finishes: the real state (the focus, the hover, a press under way,
// the values, a run halfway) is all put back when it goes. Take one for the
// time of a picture only: the scene must not change meanwhile.
class TvgRestLook {
 public:
  explicit TvgRestLook(TvgCustomScene& scene);
  ~TvgRestLook();
  TvgRestLook(const TvgRestLook&) = delete;
  TvgRestLook& operator=(const TvgRestLook&) = delete;

 private:
  void Rest(TvgObject& node);
  void RestNode(TvgVisualObject& node);
  void RestAnimation(TvgAnimation& animation);
  void RestEffect(TvgEffect& effect);

  // What puts the real state back, in the order it was left.
  std::vector<std::function<void()>> FPutBack;
};

}  // namespace vg
