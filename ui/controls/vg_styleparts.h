#pragma once
// Looking up the parts a control's style gives it.
#include "ui/core/vg_control.h"

namespace vg {

/// The part called `name` when it is a visual node, else nullptr.
inline TvgVisualObject* VisualPart(TvgControl& control, const char* name) {
  TvgObject* part = control.FindResource(name);
  return part && part->IsVisual() ? part->Visual() : nullptr;
}

}  // namespace vg
