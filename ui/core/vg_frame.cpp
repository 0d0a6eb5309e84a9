/*
 * TvgFrame shows another scene's root object inside itself. At run time it borrows that root by
 * reparenting it into the frame and aligning it to fill the client area. A shared map records
 * which frame holds each scene's root. When a second frame asks for a scene that is already held,
 * it sets FNeedClone, and its next Paint creates a fresh instance of the scene's owning form and
 * borrows the same-named scene from it. At design time nothing is moved; Paint draws a bitmap
 * preview instead. HandBack returns the root and frees any copy, and it runs on destruction, on
 * scene removal and on scene change.
 */
#include "ui/core/vg_frame.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/rtl/Rounding.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_scene.h"

RTL_DEFINE_CLASS(vg::TvgFrame)

namespace vg {

namespace {

// What a scene knows of frames: the frame showing its root, and the copy
// of its form made for a second frame (the copy owns the scene).
struct TFramedScene {
  // The frame whose children currently hold this scene's root; null when no frame has borrowed it.
  TvgFrame* openIn = nullptr;
  // The form instance MakeCopy created for this scene; freeing it also frees the scene, so
  // HandBack frees it only when the scene itself is not already being removed.
  rtl::TComponent* copyForm = nullptr;
};

// A function-local static, so the map is built on first use; HandBack erases entries.
std::map<const TvgCustomScene*, TFramedScene>& Framed() {
  static std::map<const TvgCustomScene*, TFramedScene> framed;
  return framed;
}

// The scenes whose roots are being painted into previews, outermost first.
// Two designed scenes that frame each other would preview each other without
// end; a scene already in this list (which a frame painting its own preview
// has put there) draws no nested preview.
class TPreviewedScene {
 public:
  // The constructor pushes and the destructor pops, so the stack unwinds even if painting throws;
  // copying is deleted so each push has exactly one pop.
  explicit TPreviewedScene(const TvgCustomScene* scene) { Stack().push_back(scene); }
  ~TPreviewedScene() { Stack().pop_back(); }
  TPreviewedScene(const TPreviewedScene&) = delete;
  TPreviewedScene& operator=(const TPreviewedScene&) = delete;
  // A linear search; the stack is only as deep as the nesting of previews.
  static bool Painting(const TvgCustomScene* scene) {
    return std::find(Stack().begin(), Stack().end(), scene) != Stack().end();
  }

 private:
  static std::vector<const TvgCustomScene*>& Stack() {
    static std::vector<const TvgCustomScene*> scenes;
    return scenes;
  }
};

}  // namespace

// Also returns null for an entry that MakeCopy created but that no frame has borrowed yet, because
// openIn is still unset.
TvgFrame* TvgFrame::OpenInFrame(const TvgCustomScene* scene) {
  auto it = Framed().find(scene);
  return it == Framed().end() ? nullptr : it->second.openIn;
}

// The root goes back to its scene before TearDown runs. After BeforeDestruction has already handed
// it back, this call finds no entry and returns.
TvgFrame::~TvgFrame() {
  HandBack(false);
  TearDown();
}

void TvgFrame::BeforeDestruction() {
  HandBack(false);
  inherited::BeforeDestruction();
}

void TvgFrame::Publish(rtl::TPublisher<TvgFrame>& p) {
  p.Property("SceneObject", &TvgFrame::SceneObject, &TvgFrame::SetSceneObject);
}

// This is the design state of the scene the frame sits in (GetScene), not of FSceneObject; with no
// scene, it counts as run time.
bool TvgFrame::DesignTime() {
  IvgScene* scene = GetScene();
  return scene && scene->GetDesignTime();
}

// The scene is being freed, so the root is not moved back into it and its copy is not freed here.
// FSceneObject is cleared so no later call touches the freed scene.
void TvgFrame::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  inherited::Notification(component, operation);
  if (operation != rtl::opRemove || component != FSceneObject) return;
  HandBack(true);
  FSceneObject = nullptr;
}

// A frame cannot show the scene it sits in, since that would parent the root into its own scene.
// Otherwise the old scene is given back, the free notification is moved, and then the new root is
// borrowed, deferred to a copy, or previewed.
void TvgFrame::SetSceneObject(TvgCustomScene* value) {
  if (value == FSceneObject) return;
  if (value && static_cast<IvgScene*>(value) == GetScene()) return;
  // At design time nothing was borrowed, so there is nothing to give back.
  if (!DesignTime()) HandBack(false);
  if (FSceneObject) RemoveFreeNotification(FSceneObject);
  FSceneObject = value;
  if (!FSceneObject) return;
  FreeNotification(FSceneObject);
  if (DesignTime()) {
    Repaint();
    return;
  }
  // Another frame already holds this root, so the copy is deferred to this frame's next Paint.
  if (OpenInFrame(FSceneObject)) {
    FNeedClone = true;
    Repaint();
  } else {
    Borrow();
  }
}

// With no root, no map entry is made, and a later HandBack does nothing.
void TvgFrame::Borrow() {
  TvgObject* root = FSceneObject->GetRoot();
  if (!root) return;
  Framed()[FSceneObject].openIn = this;
  root->SetParent(this);
  if (root->IsVisual()) {
    root->Visual()->SetAlign(vaClient);
    Realign();
  }
}

// The borrowed root goes back to its scene; a copy made for this frame is
// freed (with its scene) unless that scene is going anyway.
void TvgFrame::HandBack(bool sceneGoing) {
  if (!FSceneObject) return;
  auto it = Framed().find(FSceneObject);
  // Only the frame recorded as openIn gives anything back; a frame that points at a scene held
  // elsewhere returns here.
  if (it == Framed().end() || it->second.openIn != this) return;
  if (!sceneGoing)
    if (TvgObject* root = GetChild(0)) FSceneObject->AddObject(root);
  rtl::TComponent* copy = it->second.copyForm;
  // The entry is erased before the copy is freed, so no map key outlives its scene.
  Framed().erase(it);
  if (copy && !sceneGoing) {
    // FSceneObject is cleared and its free notification removed before Free, so freeing the copy's
    // scene does not call Notification back on this frame.
    TvgCustomScene* scene = std::exchange(FSceneObject, nullptr);
    RemoveFreeNotification(scene);
    copy->Free();
  }
}

// Instantiates the owner form's class with no owner and looks up a component with the scene's
// name. If there is no owner, no factory, or no matching scene, FSceneObject ends null and any
// half-made copy is freed.
void TvgFrame::MakeCopy() {
  rtl::TComponent* form = FSceneObject->Owner();
  rtl::TClass cls = form ? form->ClassType() : nullptr;
  rtl::TComponent* copy = cls && cls->createComponent ? cls->createComponent(nullptr) : nullptr;
  auto* scene = copy ? dynamic_cast<TvgCustomScene*>(copy->FindComponent(FSceneObject->Name())) : nullptr;
  RemoveFreeNotification(FSceneObject);
  FSceneObject = scene;
  if (!scene) {
    if (copy) copy->Free();
    return;
  }
  FreeNotification(scene);
  Framed()[scene].copyForm = copy;
}

// Example: frame A has borrowed scene S and frame B is set to S. On B's Paint, S is still open in
// A, so MakeCopy yields S2, which is not open, and B borrows S2. Had A handed S back first, B
// would borrow S itself.
void TvgFrame::Paint() {
  if (FNeedClone && FSceneObject) {
    // Cleared first, so the copy is tried once even when MakeCopy fails.
    FNeedClone = false;
    if (!DesignTime()) {
      if (OpenInFrame(FSceneObject)) MakeCopy();
      if (FSceneObject && !OpenInFrame(FSceneObject)) Borrow();
    }
  }
  if (DesignTime()) PaintPreview();
}

// Renders the root into FBuffer at the frame's size without reparenting it: the root is resized to
// fill the frame, painted, and then restored to its saved position and size.
void TvgFrame::PaintPreview() {
  TvgObject* root = FSceneObject ? FSceneObject->GetRoot() : nullptr;
  TvgCanvas* canvas = GetCanvas();
  // Painting is true when this scene is already being previewed further out, which stops two
  // scenes that frame each other from recursing.
  if (!root || !root->IsVisual() || !canvas || TPreviewedScene::Painting(FSceneObject)) return;
  const int width = int(rtl::Round(Width())), height = int(rtl::Round(Height()));
  if (width <= 0 || height <= 0) return;
  if (!FBuffer) FBuffer = std::make_unique<TvgBitmap>(width, height);
  else if (FBuffer->Width() != int(rtl::Trunc(Width())) || FBuffer->Height() != int(rtl::Trunc(Height())))
    FBuffer->SetSize(width, height);
  FBuffer->Clear(0);
  TvgVisualObject& shown = *root->Visual();
  const TvgPoint position = shown.Position()->GetPoint();
  const float shownWidth = shown.Width(), shownHeight = shown.Height();
  shown.SetBounds(0, 0, Width(), Height());
  {
    const TPreviewedScene previewed(FSceneObject);
    shown.PaintTo(*FBuffer->GetCanvas(), GetLocalRect());
  }
  shown.SetBounds(position.X, position.Y, shownWidth, shownHeight);
  const float bufferWidth = float(FBuffer->Width()), bufferHeight = float(FBuffer->Height());
  // The whole buffer is drawn into a rectangle one unit smaller at the far edges; for a 100 x 50
  // buffer the target is (0,0,99,49).
  canvas->DrawBitmap(*FBuffer, {0, 0, bufferWidth, bufferHeight}, {0, 0, bufferWidth - 1, bufferHeight - 1}, 1, false);
}

}  // namespace vg
