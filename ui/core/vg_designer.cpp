/*
 * Keeps the designer's list of scenes. AddScene creates the list on first use and ignores a scene
 * already listed, and RemoveScene drops the list once it is empty, so Scenes() is nullptr exactly
 * when no scene is listed.
 */
#include "ui/core/vg_designer.h"

#include <algorithm>

#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_scene.h"

RTL_DEFINE_CLASS(vg::TvgDesigner)

namespace vg {

TvgDesigner* vgDesigner = nullptr;

void TvgDesigner::AddScene(IvgScene* scene) {
  if (!FScenes) FScenes = std::make_unique<std::vector<IvgScene*>>();
  if (std::find(FScenes->begin(), FScenes->end(), scene) == FScenes->end()) FScenes->push_back(scene);
}

void TvgDesigner::RemoveScene(IvgScene* scene) {
  if (!FScenes) return;
  std::erase(*FScenes, scene);
  if (FScenes->empty()) FScenes.reset();
}

void TvgDesigner::CallDesignSelect(TvgObject* object) {
  if (!FScenes) return;
  for (IvgScene* scene : *FScenes) {
    if (auto* custom = dynamic_cast<TvgCustomScene*>(scene)) custom->DoDesignSelect(object);
    // Every listed scene gets this update rect, whether or not it is a TvgCustomScene.
    scene->AddUpdateRect({0, 0, 10000, 10000});
  }
}

}  // namespace vg
