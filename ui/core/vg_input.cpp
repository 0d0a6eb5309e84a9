// Input, focus, tab order and the caret of TvgVisualObject.
#include <algorithm>
#include <memory>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_ani.h"
#include "ui/core/vg_bitmap.h"
#include "ui/core/vg_colors.h"
#include "ui/core/vg_popupmenu.h"
#include "ui/core/vg_visual.h"

namespace vg {

// A process-wide switch that suppresses the IsFocused trigger on every node, on top of each node's
// own FDisableFocusEffect.
bool GlobalDisableFocusEffect = false;
// CreateCaret looks this class up by name; it is used only if it is registered and descends from
// TvgVisualObject.
const char* vgCaretClassName = "TvgRectangle";

namespace {

constexpr TvgColor kCaretColor = 0xFF0000FF;

// Sets a nested property such as "Fill.Color" from text; a path that is not found is ignored.
void SetPath(rtl::TObject* node, std::string_view path, std::string_view text) {
  if (rtl::TPropertyPath target = rtl::FindPropertyPath(node, path)) target.info->SetText(target.instance, text);
}

}  // namespace

// Trigger animations start first, and then effects are applied for the same trigger name.
void TvgVisualObject::RaiseTrigger(const std::string& trigger) {
  StartTriggerAnimation(this, trigger);
  ApplyTriggerEffect(this, trigger);
}

bool TvgVisualObject::FocusEffectsShown() const { return !FDisableFocusEffect && !GlobalDisableFocusEffect; }

// ----- mouse

void TvgVisualObject::MouseDown(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  // At design time a double click makes this node the design root and focus is never taken. At run
  // time a focusable node takes focus unless it or the scene already has it.
  IvgScene* scene = GetScene();
  if (scene && scene->GetDesignTime()) {
    if (shift & vgDouble) scene->SetDesignRoot(this);
  } else if (FCanFocused && !FIsFocused && (!scene || scene->GetFocused() != this)) {
    SetFocus();
  }
  OnMouseDown(this, button, shift, x, y);
  // A right press opens the context menu at the screen point and returns before capture and
  // FPressed are set, so a right click never produces Click.
  if (button == vgMouseRight) {
    const TvgPoint absolute = LocalToAbsolute({x, y});
    ContextMenu(scene ? scene->LocalToScreen(absolute) : absolute);
    return;
  }
  if (FAutoCapture) Capture();
  // FDoubleClick makes the following MouseUp skip Click.
  if (shift & vgDouble) {
    DblClick();
    FDoubleClick = true;
  } else if (button == vgMouseLeft) {
    FPressed = true;
  }
}

void TvgVisualObject::MouseMove(TvgShiftState shift, float x, float y, float dx, float dy) {
  OnMouseMove(this, shift, x, y, dx, dy);
}

void TvgVisualObject::MouseUp(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  ReleaseCapture();
  OnMouseUp(this, button, shift, x, y);
  // Click needs a left press, no double click, and a release inside the node's own rectangle;
  // moving off before release cancels it.
  if (FPressed && !FDoubleClick && vgPtInRect({x, y}, GetLocalRect())) {
    FPressed = false;
    Click();
  }
  // Both flags are always reset, whether or not Click ran.
  FPressed = false;
  FDoubleClick = false;
}

void TvgVisualObject::MouseWheel(TvgShiftState shift, int delta, bool& handled) {
  // With no handler, handled is left untouched; the mouse position comes from the scene, or is
  // (0,0) without one.
  if (!OnMouseWheel) return;
  IvgScene* scene = GetScene();
  OnMouseWheel(this, shift, delta, scene ? scene->GetMousePos() : TvgPoint{0, 0}, handled);
}

void TvgVisualObject::Click() { OnClick(this); }
void TvgVisualObject::DblClick() { OnDblClick(this); }

void TvgVisualObject::MouseEnter() {
  // The flag is set before the trigger fires, and enter and leave raise the same trigger name.
  FIsMouseOver = true;
  RaiseTrigger("IsMouseOver");
  OnMouseEnter(this);
}

void TvgVisualObject::MouseLeave() {
  FIsMouseOver = false;
  RaiseTrigger("IsMouseOver");
  OnMouseLeave(this);
}

void TvgVisualObject::Capture() {
  if (IvgScene* scene = GetScene()) scene->SetCaptured(this);
}

void TvgVisualObject::ReleaseCapture() {
  // Capture is released only if this node holds it, so one node's MouseUp never drops another
  // node's capture.
  if (IvgScene* scene = GetScene(); scene && scene->GetCaptured() == this) scene->SetCaptured(nullptr);
}

// ----- keys

void TvgVisualObject::KeyDown(std::uint16_t& key, char16_t& keyChar, TvgShiftState shift) {
  // The menu key opens the context menu at the node's centre, converted to screen coordinates, and
  // OnKeyDown is not called.
  if (key == vgKeyMenu) {
    const TvgPoint centre = LocalToAbsolute({Width() / 2, Height() / 2});
    IvgScene* scene = GetScene();
    ContextMenu(scene ? scene->LocalToScreen(centre) : centre);
    return;
  }
  OnKeyDown(this, key, keyChar, shift);
}

void TvgVisualObject::KeyUp(std::uint16_t& key, char16_t& keyChar, TvgShiftState shift) {
  OnKeyUp(this, key, keyChar, shift);
}

// Offers the key depth-first to visible, enabled visual children in order; a child that handles it
// sets key to 0, which stops the loop before the next child.
void TvgVisualObject::DialogKey(std::uint16_t& key, TvgShiftState shift) {
  for (TvgObject* child : Children()) {
    if (key == 0) return;
    if (!child->IsVisual()) continue;
    TvgVisualObject* node = child->Visual();
    if (node->Visible() && node->Enabled()) node->DialogKey(key, shift);
  }
}

void TvgVisualObject::ContextMenu(TvgPoint screenPoint) {
  IvgPopupMenu* menu = vgPopupMenuOf(FPopupMenu);
  if (!menu) return;
  menu->SetPopupComponent(this);
  // Screen coordinates are rounded to whole pixels for Popup.
  menu->Popup(static_cast<int>(rtl::Round(screenPoint.X)), static_cast<int>(rtl::Round(screenPoint.Y)));
}

void TvgVisualObject::SetPopupMenu(rtl::TComponent* value) {
  // A component that is not a popup menu is stored as null. The free notification follows the
  // current menu so the field can be cleared when that menu is freed.
  if (!vgPopupMenuOf(value)) value = nullptr;
  if (value == FPopupMenu) return;
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = value;
  if (FPopupMenu) FPopupMenu->FreeNotification(this);
}

// ----- drag and drop

void TvgVisualObject::DragEnter(const TvgDragObject& data, TvgPoint point) {
  // The flag changes before Repaint and the trigger, so both see the new drag state.
  FIsDragOver = true;
  Repaint();
  RaiseTrigger("IsDragOver");
  OnDragEnter(this, data, point);
}

void TvgVisualObject::DragOver(const TvgDragObject& data, TvgPoint point, bool& accept) {
  OnDragOver(this, data, point, accept);
}

void TvgVisualObject::DragDrop(const TvgDragObject& data, TvgPoint point) {
  FIsDragOver = false;
  Repaint();
  RaiseTrigger("IsDragOver");
  OnDragDrop(this, data, point);
}

void TvgVisualObject::DragLeave() {
  FIsDragOver = false;
  Repaint();
  RaiseTrigger("IsDragOver");
  OnDragLeave(this);
}

void TvgVisualObject::DragEnd() {
  // An automatic drag ends the press it started with through MouseUp, which also releases capture.
  if (FDragMode == vgDragAutomatic) MouseUp(vgMouseLeft, vgLeftButton, 65535, 65535);
  OnDragEnd(this);
}

// The drag image is at most 512 x 512, drawn at 0.7 opacity.
void TvgVisualObject::BeginAutoDrag() {
  IvgScene* scene = GetScene();
  if (!scene) return;
  std::unique_ptr<TvgBitmap> shot(MakeScreenshot());
  TvgRect fitted{0, 0, float(shot->Width()), float(shot->Height())};
  if (shot->Width() > 512 || shot->Height() > 512) vgFitRect(fitted, {0, 0, 512, 512});
  TvgBitmap image(int(rtl::Round(vgRectWidth(fitted))), int(rtl::Round(vgRectHeight(fitted))));
  // When either bitmap is empty nothing is drawn, but the drag still begins with the unfilled
  // image.
  if (!image.IsEmpty() && !shot->IsEmpty()) {
    image.Clear(0);
    TvgCanvas* canvas = image.GetCanvas();
    // Drawing happens only between a successful BeginScene and its EndScene.
    if (canvas && canvas->BeginScene()) {
      canvas->DrawBitmap(*shot, {0, 0, float(shot->Width()), float(shot->Height())},
                         {0, 0, float(image.Width()), float(image.Height())}, 0.7f, true);
      canvas->EndScene();
    }
  }
  scene->BeginVCLDrag(this, &image);
}

// ----- focus

// A node not shown takes no focus: keys would act on something the user
// cannot see, and the focus shown would be nowhere.
void TvgVisualObject::SetFocus() {
  // OnCanFocused can veto; the focus itself is changed through the scene.
  if (!FCanFocused || !CheckParentVisible()) return;
  if (OnCanFocused) {
    bool accept = true;
    OnCanFocused(this, accept);
    if (!accept) return;
  }
  if (IvgScene* scene = GetScene()) scene->SetFocused(this);
}

// By default a parent does not claim a child's entry into focus.
bool TvgVisualObject::EnterFocusChildren(TvgVisualObject*) { return false; }

void TvgVisualObject::EnterFocus() {
  if (!FCanFocused) return;
  // Ancestors are asked from the nearest outwards, and the first that returns true ends the walk.
  for (TvgVisualObject* node = VisualParent(); node; node = node->VisualParent())
    if (node->EnterFocusChildren(this)) break;
  FIsFocused = true;
  RecalcUpdateRect();
  Repaint();
  OnEnterFocus(this);
  if (FocusEffectsShown()) RaiseTrigger("IsFocused");
}

void TvgVisualObject::KillFocus() {
  // The update rect is recalculated and repainted while FIsFocused is still true, before the flag
  // is cleared.
  if (!FCanFocused) return;
  RecalcUpdateRect();
  Repaint();
  FIsFocused = false;
  OnKillFocus(this);
  if (FocusEffectsShown()) RaiseTrigger("IsFocused");
}

void TvgVisualObject::SetNewScene(IvgScene* scene) {
  // When leaving every scene while focused, the old scene's focus is cleared so it no longer names
  // a node outside it.
  if (!scene && FIsFocused)
    if (IvgScene* old = GetScene(); old && old->GetFocused() == this) old->SetFocused(nullptr);
  inherited::SetNewScene(scene);
}

// ----- tab order

std::int16_t TvgVisualObject::GetTabOrder() const {
  // Returns the index in the parent's FTabList; it is -1 with no visual parent or when the node is
  // not listed.
  const TvgVisualObject* parent = VisualParent();
  if (!parent) return -1;
  auto it = std::find(parent->FTabList.begin(), parent->FTabList.end(), this);
  return it == parent->FTabList.end() ? -1 : static_cast<std::int16_t>(it - parent->FTabList.begin());
}

void TvgVisualObject::SetTabOrder(std::int16_t value) {
  // While loading, the value is only stored; FixupTabList applies it later.
  if (IsLoading())
    FTabOrder = value;
  else
    UpdateTabOrder(value);
}

void TvgVisualObject::UpdateTabOrder(std::int16_t value) {
  const int current = GetTabOrder();
  if (current < 0) return;
  auto& list = VisualParent()->FTabList;
  // The value is clamped to the list; with 3 entries, a value of 7 gives 2. The node is erased and
  // then reinserted, which moves it.
  const int target = std::clamp<int>(value, 0, static_cast<int>(list.size()) - 1);
  list.erase(list.begin() + current);
  list.insert(list.begin() + target, this);
}

// Children are slotted by their loaded FTabOrder, and out-of-range values are dropped. Example:
// FTabList [A,B,C] with orders A=2, B=0, C=1 gives placed [B,C,A]; moving B to 0, C to 1 and A to
// 2 leaves [B,C,A].
void TvgVisualObject::FixupTabList() {
  if (!GetScene() || FTabList.empty()) return;
  const int count = static_cast<int>(FTabList.size());
  std::vector<TvgVisualObject*> placed(FTabList.size(), nullptr);
  for (TvgVisualObject* child : FTabList)
    if (child->FTabOrder >= 0 && child->FTabOrder < count) placed[child->FTabOrder] = child;
  for (int i = 0; i < count; ++i)
    if (placed[i]) placed[i]->UpdateTabOrder(static_cast<std::int16_t>(i));
}

// Depth-first preorder that appends to list without clearing it.
void TvgVisualObject::GetTabOrderList(std::vector<TvgVisualObject*>& list, bool children) const {
  for (TvgVisualObject* entry : FTabList) {
    list.push_back(entry);
    if (children) entry->GetTabOrderList(list, true);
  }
}

// ----- caret

void TvgVisualObject::CreateCaret() {
  // Created lazily at most once; an unknown or non-visual class leaves no caret. The caret is
  // owned by this node, unstored, not hit-tested, locked, 3 x 20, and hidden until ShowCaretProc.
  if (FCaret) return;
  rtl::TClass cls = rtl::GetClass(vgCaretClassName);
  if (!cls || !cls->createComponent || !cls->InheritsFrom(TvgVisualObject::StaticClass())) return;
  FCaret = static_cast<TvgVisualObject*>(cls->createComponent(this));
  FCaret->SetParent(this);
  FCaret->SetBounds(0, 0, 3, 20);
  FCaret->SetStored(false);
  FCaret->SetHitTest(false);
  FCaret->SetLocked(true);
  FCaret->SetVisible(false);
  SetPath(FCaret, "Fill.Color", vgColorToStr(kCaretColor));
  SetPath(FCaret, "Stroke.Style", "vgBrushNone");
  IvgScene* scene = GetScene();
  // It blinks only when the scene asks for it: opacity loops 1 to 0 and back. The "caret" binding
  // name lets ShowCaretProc find the animation.
  if (scene && scene->GetAnimatedCaret()) {
    auto* blink = new TvgFloatAnimation(FCaret);
    blink->SetParent(FCaret);
    blink->SetBindingName("caret");
    blink->SetPropertyName("Opacity");
    blink->SetStartValue(1);
    blink->SetStopValue(0);
    blink->SetDuration(0.1f);
    blink->SetLoop(true);
    blink->SetAutoReverse(true);
  }
}

void TvgVisualObject::ShowCaretProc() {
  CreateCaret();
  if (!FCaret) return;
  FCaret->SetVisible(true);
  // The blink is started only when it is not already running, so showing the caret again does not
  // restart it.
  for (TvgObject* child : FCaret->Children())
    if (auto* blink = dynamic_cast<TvgAnimation*>(child); blink && blink->BindingName() == "caret" && !blink->Running())
      blink->Start();
}

void TvgVisualObject::HideCaret() {
  if (FCaret) FCaret->SetVisible(false);
}

void TvgVisualObject::SetCaretPos(TvgPoint p) {
  CreateCaret();
  // The position is rounded to whole units.
  if (FCaret) FCaret->Position()->SetPoint({float(rtl::Round(p.X)), float(rtl::Round(p.Y))});
}

void TvgVisualObject::SetCaretSize(TvgPoint size) {
  CreateCaret();
  if (!FCaret) return;
  FCaret->SetWidth(size.X);
  FCaret->SetHeight(size.Y);
}

void TvgVisualObject::SetCaretColor(TvgColor color) {
  CreateCaret();
  if (!FCaret) return;
  // The fill style is set to solid before the colour is applied.
  SetPath(FCaret, "Fill.Style", "vgBrushSolid");
  SetPath(FCaret, "Fill.Color", vgColorToStr(color));
}

}  // namespace vg
