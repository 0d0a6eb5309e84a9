/*
 * Hosts a list of root nodes on a window or in a host that draws it (embedded mode), routes mouse,
 * keyboard, IME, hint and drag-and-drop input to the nodes, and redraws dirty rectangles onto its
 * canvas. The first root is sized to the client area; later roots lie on top of it for hit-testing
 * and are painted after it. Dirty rectangles go either to the window's invalidation, which comes
 * back as PaintRects, or, for embedded and layered scenes, into a queue that a posted one-shot
 * draws. Draw paints the queue and hands the result to the host's flush callback or to the
 * window's Flush. The drop target is shared by all scenes, and the live-scene count frees the
 * animation thread when the last scene goes.
 */
#include "ui/core/vg_scene.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_ani.h"
#include "ui/core/vg_bitmap.h"
#include "ui/core/vg_designer.h"
#include "ui/core/vg_effects.h"
#include "ui/core/vg_keys.h"
#include "ui/core/vg_pathdata.h"
#include "ui/core/vg_frame.h"
#include "ui/core/vg_imagelist.h"
#include "ui/core/vg_popup.h"
#include "ui/core/vg_translate.h"
#include "ui/core/vg_widestrings.h"

RTL_DEFINE_CLASS(vg::TvgCustomScene)
RTL_DEFINE_CLASS(vg::TvgScene)

namespace vg {

namespace {

// Larger than any scene; AddUpdateRect only checks that a rectangle overlaps the scene, so this
// marks everything dirty.
constexpr float kWholeArea = 65535;
constexpr TvgColor kUpdateRectOutline = 0x9000FF00;
// Keys that UnicodeKeyDown offers to the root's DialogKey before anything else.
constexpr std::uint16_t kDialogKeys[] = {kKeyEscape, kKeyEnter, kKeyLeft,  kKeyUp,  kKeyRight,
                                         kKeyDown,   kKeyHome,  kKeyEnd,   kKeyAdd, kKeySubtract};

// The letter of an editing shortcut's control character (Ctrl+A, C, V, X,
// Z), else 0.
char16_t EditingLetter(char16_t ch) {
  switch (ch) {
    case 1: return u'a';
    case 3: return u'c';
    case 22: return u'v';
    case 24: return u'x';
    case 26: return u'z';
    default: return 0;
  }
}

// One drop target for all scenes, so a drag that moves from one scene to another still finds the
// target it left.
TvgVisualObject*& CurrentDropTarget() {
  static TvgVisualObject* target = nullptr;
  return target;
}

// Exact comparison: an angle such as 450 or 90.5 is not taken as a quarter turn.
bool IsQuarterTurn(float angle) { return angle == 90 || angle == -90 || angle == 270 || angle == -270; }

// Truncates and widens right and bottom by one pixel to cover partly touched pixels: {2.7, 3.2,
// 10.4, 20.9} becomes {2, 3, 11, 21}.
TvgRect WholeNumbers(const TvgRect& r) {
  return {std::trunc(r.Left), std::trunc(r.Top), std::trunc(r.Right) + 1, std::trunc(r.Bottom) + 1};
}

TvgVisualObject* VisualOf(TvgObject* node) { return node && node->IsVisual() ? node->Visual() : nullptr; }

}  // namespace

// FWindow starts at the null window, so window calls never need a null check.
TvgCustomScene::TvgCustomScene(rtl::TComponent* owner)
    : rtl::TComponent(owner), FWindow(&FNullWindow), FFill(new TvgBrush(vgBrushNone, 0xFF000000)) {
  AddScene(this);
  if (vgDesigner) vgDesigner->AddScene(this);
  // A canvas exists only when a default canvas class with a factory is registered; methods that
  // draw check FCanvas.
  if (DefaultCanvasClass && DefaultCanvasClass->Create) FCanvas.reset(DefaultCanvasClass->Create(FWidth, FHeight));
  if (FCanvas) FCanvas->SetScene(this);
  FFill->OnChanged = [this](rtl::TObject* sender) { FillChanged(sender); };
  // Counts live scenes; the destructor frees the animation thread when the count reaches zero.
  ++SceneCount();
}

TvgCustomScene::~TvgCustomScene() {
  // The posted draw and show one-shots are released before the children and the canvas their
  // callbacks use.
  FPostedDraw.reset();
  FShowTimer.reset();
  if (FStyle) FStyle->RemoveSceneUpdater(this);
  FStyle = nullptr;
  if (--SceneCount() == 0) vgFreeAniThread();
  // With csDestroying set, AddObject and AddUpdateRect skip their repaint work while the children
  // are freed.
  IncludeState(rtl::csDestroying);
  DeleteChildren();
  FFill.reset();
  FCanvas.reset();
  RemoveScene(this);
  if (vgDesigner) vgDesigner->RemoveScene(this);
}

int& TvgCustomScene::SceneCount() {
  static int count = 0;
  return count;
}

void TvgCustomScene::Publish(rtl::TPublisher<TvgCustomScene>& p) {
  using T = TvgCustomScene;
  p.Property("Fill", &T::Fill, &T::SetFill);
  p.Property("Transparency", &T::Transparency, &T::SetTransparency).Default(false);
  p.Property("Style", &T::Style, &T::SetStyle);
  p.Property("ActiveControl", &T::ActiveControl, &T::SetActiveControl);
  p.Property("AnimatedCaret", &T::AnimatedCaret, &T::SetAnimatedCaret).Default(true);
  p.Property("DesignSnapGridShow", &T::SnapGridShow, &T::SetSnapGridShow);
  p.Property("DesignSnapToGrid", &T::SnapToGrid, &T::SetSnapToGrid);
  p.Property("DesignSnapToLines", &T::SnapToLines, &T::SetSnapToLines);
}

// ----- window and size

void TvgCustomScene::SetWindow(IvgSceneWindow* window) {
  // nullptr falls back to the null window; the current transparency is handed to the new window.
  FWindow = window ? window : &FNullWindow;
  FWindow->SetTransparent(FTransparency);
}

// A new window handle gets a buffer of the stored size, a realigned root and a full repaint; a
// layered scene also queues the whole area.
void TvgCustomScene::HandleCreated() {
  if (FCanvas) FCanvas->ResizeBuffer(FWidth, FHeight);
  RealignRoot();
  AddUpdateRect({0, 0, float(FWidth), float(FHeight)});
  if (Layered()) AddUpdateRect({0, 0, kWholeArea, kWholeArea});
}

// The position is ignored. Without a window handle and outside embedded mode only the size is
// kept, for HandleCreated to use.
void TvgCustomScene::SetBounds(int, int, int width, int height) {
  FWidth = width;
  FHeight = height;
  if (FCanvas && (FWindow->HandleAllocated() || Embedded())) {
    FCanvas->ResizeBuffer(width, height);
    RealignRoot();
  }
}

void TvgCustomScene::PaintRects(const std::vector<TvgRect>& rects) {
  // A layered scene draws only through its posted draw, and a draw already under way is not
  // re-entered.
  if (FDrawing || Layered()) return;
  FUpdateRects = rects;
  // FPainting makes Output skip the window flush for this draw.
  FPainting = true;
  Draw();
  FPainting = false;
}

void TvgCustomScene::Loaded() {
  inherited::Loaded();
  // One millisecond after loading, the whole scene is marked dirty. The timer is moved into a
  // local so it is freed as the callback returns and FShowTimer is null again.
  FShowTimer = vgStartOneShot(1, [this] {
    auto timer = std::move(FShowTimer);
    AddUpdateRect({0, 0, kWholeArea, kWholeArea});
  });
}

// ----- embedded mode

void TvgCustomScene::CreateEmbedded(int width, int height, rtl::TNotifyEvent onFlush) {
  // In embedded mode every finished draw goes to onFlush instead of the window.
  FOnFlush = std::move(onFlush);
  FWidth = width;
  FHeight = height;
  if (FCanvas) FCanvas->ResizeBuffer(width, height);
  RealignRoot();
  AddUpdateRect({0, 0, float(width), float(height)});
}

void TvgCustomScene::EmbeddedMouseDown(TvgMouseButton button, TvgShiftState shift, int x, int y) {
  MouseDown(button, shift, float(x), float(y));
}
void TvgCustomScene::EmbeddedMouseMove(TvgShiftState shift, int x, int y) { MouseMove(shift, float(x), float(y)); }
void TvgCustomScene::EmbeddedMouseUp(TvgMouseButton button, TvgShiftState shift, int x, int y) {
  MouseUp(button, shift, float(x), float(y));
}
bool TvgCustomScene::EmbeddedMouseWheel(TvgShiftState shift, int delta) { return DoMouseWheel(shift, delta); }
void TvgCustomScene::EmbeddedKeyDown(std::uint16_t& key, char16_t& keyChar, TvgShiftState shift) {
  UnicodeKeyDown(key, keyChar, shift);
}
void TvgCustomScene::EmbeddedKeyUp(std::uint16_t& key, char16_t& keyChar, TvgShiftState shift) {
  UnicodeKeyUp(key, keyChar, shift);
}

// Redraws the whole scene at once, dropping any queued rectangles.
void TvgCustomScene::UpdateBuffer() {
  FUpdateRects = {{0, 0, float(FWidth), float(FHeight)}};
  Draw();
}

// ----- root nodes

void TvgCustomScene::AddObject(TvgObject* node) {
  if (!node) return;
  // A node has one parent: it is taken out of the old one first.
  if (node->Parent()) node->Parent()->RemoveObject(node);
  FChildren.push_back(node);
  node->SetNewScene(this);
  // Only visual nodes get an update rectangle, absolute position, repaint and realign, and none of
  // this happens while the scene is being destroyed.
  if (TvgVisualObject* visual = VisualOf(node); visual && !ComponentState().Contains(rtl::csDestroying)) {
    visual->RecalcUpdateRect();
    visual->RecalcAbsolute();
    visual->Repaint();
    RealignRoot();
  }
}

void TvgCustomScene::RemoveObject(TvgObject* node) {
  auto it = std::find(FChildren.begin(), FChildren.end(), node);
  if (it == FChildren.end()) return;
  // The window is invalidated directly over the whole scene, so the area the node covered is
  // redrawn.
  FWindow->Invalidate({0, 0, float(FWidth), float(FHeight)});
  vgLeaveScene(*this, node);
  node->SetNewScene(nullptr);
  // Searched again because vgLeaveScene may have changed FChildren and left `it` invalid.
  FChildren.erase(std::find(FChildren.begin(), FChildren.end(), node));
}

void TvgCustomScene::DeleteChildren() {
  // Each node is taken off the front and out of the list before it is freed, and Forget drops the
  // scene's references to it.
  while (!FChildren.empty()) {
    TvgObject* node = FChildren.front();
    FChildren.erase(FChildren.begin());
    node->SetNewScene(nullptr);
    Forget(node);
    node->Free();
  }
}

// The first child is the root that RealignRoot sizes and that key and tab handling use.
TvgObject* TvgCustomScene::GetRoot() { return FChildren.empty() ? nullptr : FChildren.front(); }

// An index out of range gives nullptr.
TvgObject* TvgCustomScene::GetChildrenObject(int index) const {
  return index >= 0 && index < GetCount() ? FChildren[static_cast<std::size_t>(index)] : nullptr;
}

void TvgCustomScene::GetChildren(const rtl::TGetChildProc& proc, rtl::TComponent*) {
  for (TvgObject* node : FChildren)
    if (node->Stored()) proc(node);
}

// Fits the root to the client size divided by its scale. On a quarter turn width and height swap
// and the root is shifted so its centre stays on the client's: with a 400 by 300 client and scale
// 1, the bounds are (50, -50) and 300 by 400, centred at (200, 150).
void TvgCustomScene::RealignRoot() {
  TvgVisualObject* root = VisualOf(GetRoot());
  if (!root) return;
  const float w = float(FWidth), h = float(FHeight);
  const float sx = root->Scale()->X(), sy = root->Scale()->Y();
  if (IsQuarterTurn(root->RotateAngle()))
    root->SetBounds((w - h) / 2, (h - w) / 2, h / sy, w / sx);
  else
    root->SetBounds(0, 0, w / sx, h / sy);
}

TvgVisualObject* TvgCustomScene::ObjectByPoint(float x, float y) {
  // Searched from the last root back, so later roots are hit first.
  for (auto it = FChildren.rbegin(); it != FChildren.rend(); ++it) {
    TvgVisualObject* root = VisualOf(*it);
    // A non-visual root ends the search with no hit; hidden roots are passed over.
    if (!root) return nullptr;
    if (!root->Visible()) continue;
    if (TvgVisualObject* hit = root->ObjectByPoint(x, y)) return hit;
  }
  return nullptr;
}

namespace {

// Reached only through visible parents, a node is shown when it is visible.
void InitiateActions(TvgObject* node) {
  if (node->IsVisual() && !node->Visual()->Visible()) return;
  if (auto* control = dynamic_cast<TvgControl*>(node); control && control->Action()) control->InitiateAction();
  // An update may add or remove children: walk by index, re-checked.
  for (std::size_t i = 0; i < node->Children().size(); ++i) InitiateActions(node->Children()[i]);
}

}  // namespace

void TvgCustomScene::InitiateAction() {
  if (TvgObject* root = GetRoot()) InitiateActions(root);
}

// ----- references

void TvgCustomScene::Forget(rtl::TComponent* component) {
  if (component == FActiveControl) FActiveControl = nullptr;
  if (component == FCaptured) FCaptured = nullptr;
  if (component == FHovered) FHovered = nullptr;
  if (component == FFocused) FFocused = nullptr;
  // Goes through SetStyle, so the updater and free-notification registrations are undone and the
  // root is refreshed.
  if (component == FStyle) SetStyle(nullptr);
  if (component == FDragSource) FDragSource = nullptr;
  if (component == FSelected) FSelected = nullptr;
  std::erase(FDesignGridLines, component);
  if (component == CurrentDropTarget()) CurrentDropTarget() = nullptr;
}

void TvgCustomScene::Notification(TvgObject* node, rtl::TOperation operation) {
  if (operation == rtl::opRemove) Forget(node);
}

void TvgCustomScene::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  inherited::Notification(component, operation);
  if (operation == rtl::opRemove) Forget(component);
}

// ----- state

void TvgCustomScene::FillChanged(rtl::TObject*) {
  // A fill change repaints the whole scene, so the queued rectangles are dropped as covered.
  FUpdateRects.clear();
  AddUpdateRect({0, 0, float(FWidth), float(FHeight)});
}

void TvgCustomScene::SetTransparency(bool value) {
  if (value == FTransparency) return;
  FTransparency = value;
  FWindow->SetTransparent(value);
  AddUpdateRect({0, 0, 10000, 10000});
}

// The scene registers with the new style book for its updates and for a free notification, so
// Forget runs if the book is freed; the root then reloads its resources.
void TvgCustomScene::SetStyle(TvgResources* value) {
  if (value == FStyle) return;
  if (FStyle) {
    FStyle->RemoveSceneUpdater(this);
    FStyle->RemoveFreeNotification(this);
  }
  FStyle = value;
  if (FStyle) {
    FStyle->AddSceneUpdater(this);
    FStyle->FreeNotification(this);
  }
  UpdateResource();
}

void TvgCustomScene::UpdateResource() {
  if (TvgObject* root = GetRoot()) root->UpdateResource();
}

void TvgCustomScene::SetActiveControl(TvgVisualObject* value) {
  FActiveControl = value;
  // While loading, the control is only remembered and the focus stays where it is.
  if (FActiveControl && !ComponentState().Contains(rtl::csLoading)) FActiveControl->SetFocus();
}

void TvgCustomScene::SetFocused(TvgVisualObject* node) {
  if (node == FFocused) return;
  // FFocused is cleared before KillFocus runs, so the old node sees no focused node during it;
  // SetHovered does the same for MouseLeave.
  if (TvgVisualObject* old = std::exchange(FFocused, nullptr)) old->KillFocus();
  FFocused = node;
  if (FFocused) FFocused->EnterFocus();
}

void TvgCustomScene::SetCaptured(TvgVisualObject* node) {
  FCaptured = node;
  // An embedded scene leaves mouse capture to its host.
  if (!Embedded()) FWindow->SetMouseCapture(node != nullptr);
}

TvgPoint TvgCustomScene::LocalToScreen(TvgPoint p) {
  // Truncated to whole pixels before the window converts it.
  return FWindow->ClientToScreen({std::trunc(p.X), std::trunc(p.Y)});
}

void TvgCustomScene::SetHovered(TvgVisualObject* node) {
  if (node == FHovered) return;
  if (TvgVisualObject* old = std::exchange(FHovered, nullptr)) old->MouseLeave();
  FHovered = node;
  if (FHovered) FHovered->MouseEnter();
}

// ----- input

void TvgCustomScene::MouseDown(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  if (!Embedded()) FWindow->TakeFocus();
  // The press point is snapped to the design grid; FDownPos is the origin that owner moves measure
  // from.
  FMousePos = {SnapToGridValue(x), SnapToGridValue(y)};
  FDownPos = FMousePos;
  if (GetDesignTime() && DesignMouseDown(button, x, y)) return;
  TvgVisualObject* node = ObjectByPoint(x, y);
  // A press on no node starts moving the owner window, one on a size grip starts resizing it, and
  // any other node gets the press in its own coordinates.
  if (!node) {
    BeginDrag();
  } else if (dynamic_cast<IvgSizeGrip*>(node)) {
    BeginResize();
  } else {
    const TvgPoint p = node->AbsoluteToLocal({x, y});
    node->MouseDown(button, shift, p.X, p.Y);
    if (node->DragMode() == vgDragAutomatic) node->BeginAutoDrag();
  }
}

void TvgCustomScene::BeginDrag() {
  // With this parent tag, presses on empty space don't move the owner.
  if (FWindow->ParentTag() == 0xFFFF) return;
  FDragging = true;
  FWindow->SetMouseCapture(true);
}

void TvgCustomScene::BeginResize() {
  FResizing = true;
  const TvgRect owner = FWindow->OwnerBounds();
  // The size starts at the owner's and grows by each move's distance.
  FResizeSize = {vgRectWidth(owner), vgRectHeight(owner)};
  FWindow->SetMouseCapture(true);
}

// The owner follows the mouse by what it moved since the press (its
// client point stays under the mouse) or grows by what it moved since the
// last move.
bool TvgCustomScene::MoveOrSizeOwner(float x, float y) {
  if (!FDragging && !FResizing) return false;
  const TvgRect owner = FWindow->OwnerBounds();
  if (FDragging) {
    const float left = rtl::Round(owner.Left + x - FDownPos.X), top = rtl::Round(owner.Top + y - FDownPos.Y);
    FWindow->SetOwnerBounds({left, top, left + vgRectWidth(owner), top + vgRectHeight(owner)});
    return true;
  }
  FResizeSize.X += rtl::Round(x - FMousePos.X);
  FResizeSize.Y += rtl::Round(y - FMousePos.Y);
  FWindow->SetOwnerBounds({owner.Left, owner.Top, owner.Left + FResizeSize.X, owner.Top + FResizeSize.Y});
  FWindow->SetCursor(vgCursorSizeNWSE);
  FMousePos = {x, y};
  return true;
}

void TvgCustomScene::MouseMove(TvgShiftState shift, float x, float y) {
  if (MoveOrSizeOwner(x, y)) return;
  if (GetDesignTime() && DesignMouseMove(x, y)) return;
  FMousePos = {x, y};
  // A captured node gets every move and the hover stays as it is.
  if (FCaptured) {
    const TvgPoint p = FCaptured->AbsoluteToLocal({x, y});
    FCaptured->MouseMove(shift, p.X, p.Y, 0, 0);
    return;
  }
  // FLoadCursor is shown where no node is under the mouse.
  std::int16_t cursor = FLoadCursor;
  TvgVisualObject* node = ObjectByPoint(x, y);
  if (node) {
    FHint = node->ShowHint() ? node->Hint() : rtl::WideString();
    cursor = dynamic_cast<IvgSizeGrip*>(node) ? vgCursorSizeNWSE : node->Cursor();
  }
  SetHovered(node);
  if (node) {
    const TvgPoint p = node->AbsoluteToLocal({x, y});
    node->MouseMove(shift, p.X, p.Y, 0, 0);
  }
  FWindow->SetCursor(cursor);
  FDownPos = FMousePos;
}

void TvgCustomScene::MouseUp(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  if (FDragging || FResizing) {
    // The end of an owner move or resize keeps the capture only if a node still holds it.
    FDragging = FResizing = false;
    FWindow->SetMouseCapture(FCaptured != nullptr);
  }
  if (GetDesignTime() && DesignMouseUp()) return;
  // With no captured node, the release goes to the node under the last known mouse position.
  TvgVisualObject* node = FCaptured ? FCaptured : ObjectByPoint(FMousePos.X, FMousePos.Y);
  if (!node) return;
  const TvgPoint p = node->AbsoluteToLocal({x, y});
  node->MouseUp(button, shift, p.X, p.Y);
}

bool TvgCustomScene::DoMouseWheel(TvgShiftState shift, int delta) {
  bool handled = false;
  if (FCaptured) {
    FCaptured->MouseWheel(shift, delta, handled);
    return handled;
  }
  // The wheel goes to the node under the mouse and then up its visual parents until one handles
  // it.
  for (TvgObject* node = ObjectByPoint(FMousePos.X, FMousePos.Y); node && node->IsVisual() && !handled;
       node = node->Parent())
    node->Visual()->MouseWheel(shift, delta, handled);
  return handled;
}

void TvgCustomScene::MouseLeaveWindow() { SetHovered(nullptr); }

// The window lost the capture: the captured node and any owner move or resize are forgotten.
void TvgCustomScene::MouseCaptureLost() {
  FCaptured = nullptr;
  FDragging = FResizing = false;
}

void TvgCustomScene::UnicodeKeyDown(std::uint16_t& key, char16_t& keyChar, TvgShiftState shift) {
  TvgVisualObject* root = VisualOf(GetRoot());
  // The root's DialogKey sees these keys first; setting key to 0 consumes the key.
  if (root && std::find(std::begin(kDialogKeys), std::end(kDialogKeys), key) != std::end(kDialogKeys)) {
    root->DialogKey(key, shift);
    if (key == 0) return;
  }
  // An Esc that is still unconsumed cancels a modal owner and is consumed.
  if (key == kKeyEscape && FWindow->CancelModalOwner()) {
    key = 0;
    return;
  }
  // Tab moves the focus, and Shift+Tab moves it backwards; both need a root.
  if (key == vgKeyTab && root) {
    key = 0;
    TabNext(shift & vgShift);
    return;
  }
  if (TvgVisualObject* focused = KeyTarget()) focused->KeyDown(key, keyChar, shift);
}

void TvgCustomScene::UnicodeKeyUp(std::uint16_t& key, char16_t& keyChar, TvgShiftState shift) {
  if (GetDesignTime() && key == kKeyDelete) DeleteSelected();
  if (TvgVisualObject* focused = KeyTarget()) focused->KeyUp(key, keyChar, shift);
}

// Keys go to the focused node only while it and its parents are visible and it is enabled.
TvgVisualObject* TvgCustomScene::KeyTarget() {
  return FFocused && FFocused->CheckParentVisible() && FFocused->GetAbsoluteEnabled() ? FFocused : nullptr;
}

// Editing control characters become a letter press and release with key 0, and the letter is reset
// between them because handlers may change it. Character 13 is dropped; other characters go
// through UnicodeKeyDown.
void TvgCustomScene::KeyChar(char16_t keyChar, TvgShiftState shift) {
  std::uint16_t key = 0;
  if (const char16_t letter = EditingLetter(keyChar)) {
    char16_t ch = letter;
    UnicodeKeyDown(key, ch, shift);
    key = 0;
    ch = letter;
    UnicodeKeyUp(key, ch, shift);
  } else if (keyChar != 13) {
    UnicodeKeyDown(key, keyChar, shift);
  }
}

// The area is one pixel wide and runs from the caret point down by the caret's height, at least
// one pixel: top (10.6, 20.2) with no caret gives {10, 20, 11, 21}.
bool TvgCustomScene::ImeCaret(TvgRect& area) {
  if (!FFocused) return false;
  const TvgPoint local = FFocused->ImeCaretPoint();
  const TvgVisualObject* caret = FFocused->Caret();
  const float height = caret ? caret->Height() : 0;
  const TvgPoint top = FFocused->LocalToAbsolute(local);
  const TvgPoint bottom = FFocused->LocalToAbsolute({local.X, local.Y + height});
  area = {std::trunc(top.X), std::trunc(top.Y), std::trunc(top.X) + 1,
          std::max(std::trunc(bottom.Y), std::trunc(top.Y) + 1)};
  return true;
}

void TvgCustomScene::ImeResult(const rtl::WideString& text) {
  TvgVisualObject* target = KeyTarget();
  // Only the first characters, as many as the target returns, are replayed as key-downs; with no
  // key target all of them are.
  const std::size_t taken = target ? target->ImeResultTaken(text) : text.size();
  for (char16_t ch : std::u16string_view(text).substr(0, taken)) {
    std::uint16_t key = 0;
    UnicodeKeyDown(key, ch, 0);
  }
}

bool TvgCustomScene::HintAt(float x, float y, rtl::WideString& text, TvgRect& area) {
  TvgVisualObject* node = ObjectByPoint(x, y);
  if (!node || !node->ShowHint()) return false;
  text = node->Hint();
  const TvgRect r = node->GetAbsoluteRect();
  // Truncated without the extra pixel that dirty rectangles get.
  area = {std::trunc(r.Left), std::trunc(r.Top), std::trunc(r.Right), std::trunc(r.Bottom)};
  return true;
}

// ----- drag and drop

TvgVisualObject* TvgCustomScene::DropTarget() { return CurrentDropTarget(); }

void TvgCustomScene::SetDropTarget(TvgVisualObject* target) { CurrentDropTarget() = target; }

void TvgCustomScene::BeginVCLDrag(TvgObject* source, TvgBitmap*) {
  FDragSource = source;
  FWindow->BeginDrag(source);
}

// Returns whether the drop is accepted. For an internal drag the current target's DragOver
// decides, asked before the target changes. A drag over its own source clears the target and is
// refused. For an external drag, any target accepts.
bool TvgCustomScene::DragOver(const TvgDragObject& data, TvgPoint point, bool internal) {
  TvgVisualObject* root = VisualOf(GetRoot());
  if (!root) return false;
  TvgVisualObject* target = root->FindTarget(point, data);
  TvgVisualObject* current = DropTarget();
  if (internal && target && target == data.Source) {
    if (current) current->DragLeave();
    SetDropTarget(nullptr);
    return false;
  }
  bool accept = false;
  if (internal && current) current->DragOver(data, point, accept);
  if (target != current) {
    if (current) current->DragLeave();
    SetDropTarget(target);
    if (target) target->DragEnter(data, point);
  }
  return internal ? accept && DropTarget() : DropTarget() != nullptr;
}

void TvgCustomScene::DragDrop(const TvgDragObject& data, TvgPoint point) {
  // The shared target is cleared before it is called, so the call sees no current target.
  TvgVisualObject* target = std::exchange(CurrentDropTarget(), nullptr);
  if (target) target->DragDrop(data, point);
}

void TvgCustomScene::DragLeave() {
  TvgVisualObject* target = std::exchange(CurrentDropTarget(), nullptr);
  if (target) target->DragLeave();
}

void TvgCustomScene::EndDrag() {
  TvgObject* source = std::exchange(FDragSource, nullptr);
  if (TvgVisualObject* node = VisualOf(source)) node->DragEnd();
}

// Candidates are searched past the focused entry first and then wrap
// around, whatever the length of the list.
void TvgCustomScene::TabNext(bool backwards) {
  TvgVisualObject* root = VisualOf(GetRoot());
  if (!root) return;
  std::vector<TvgVisualObject*> list;
  root->GetTabOrderList(list, true);
  const int count = static_cast<int>(list.size());
  const auto at = std::find(list.begin(), list.end(), FFocused);
  const int f = at == list.end() ? -1 : static_cast<int>(at - list.begin());
  auto candidate = [](TvgVisualObject* n) {
    return n->CheckParentVisible() && n->CanFocused() && n->GetAbsoluteEnabled();
  };
  auto focusIn = [&](int from, int to, int step) {
    for (int i = from; i != to; i += step)
      if (candidate(list[static_cast<std::size_t>(i)])) {
        list[static_cast<std::size_t>(i)]->SetFocus();
        return true;
      }
    return false;
  };
  if (!backwards) {
    if (!focusIn(f + 1, count, 1) && f >= 0) focusIn(0, f + 1, 1);
  } else {
    const int start = f >= 0 ? f - 1 : count - 1;
    if (!focusIn(start, -1, -1) && f >= 0) focusIn(count - 1, f - 1, -1);
  }
}

// ----- dirty rectangles

bool TvgCustomScene::Layered() { return FTransparency && FWindow->ParentIsForm(); }

void TvgCustomScene::AddUpdateRect(const TvgRect& rect) {
  if (FDisableUpdate || ComponentState().Contains(rtl::csLoading) || ComponentState().Contains(rtl::csDestroying))
    return;
  if (!Embedded() && !FWindow->HandleAllocated()) return;
  // A buffered canvas without its bits has nowhere to draw.
  if (FCanvas && FCanvas->Buffered() && !FCanvas->BufferBits()) return;
  if (vgRectWidth(rect) == 0 || vgRectHeight(rect) == 0) return;
  const TvgRect r = WholeNumbers(rect);
  TvgRect overlap;
  // A rectangle wholly outside the scene is dropped; one that overlaps is kept whole, not clipped.
  if (!vgIntersectRect(overlap, r, {0, 0, float(FWidth), float(FHeight)})) return;
  if (Embedded() || Layered()) {
    QueueRect(r);
    PostDraw();
  } else {
    FWindow->Invalidate(r);
  }
}

// Past the cap the queue holds its union, so it never grows while the
// posted draw waits.
void TvgCustomScene::QueueRect(const TvgRect& rect) {
  // Up to vgMaxDirtyRects rectangles are kept apart, so small areas don't join into one large
  // redraw.
  if (FUpdateRects.size() < vgMaxDirtyRects) {
    FUpdateRects.push_back(rect);
    return;
  }
  TvgRect all = rect;
  for (const TvgRect& r : FUpdateRects) all = vgUnionRect(all, r);
  FUpdateRects = {all};
}

// The class library's timer never fires a zero interval: 1 ms is the
// shortest delay that does.
void TvgCustomScene::PostDraw() {
  // One draw at most is pending, so any number of rectangles in one loop turn are drawn once.
  if (FPostedDraw) return;
  FPostedDraw = vgStartOneShot(1, [this] {
    // Moved out first, so a PostDraw during Draw can post a new one.
    auto posted = std::move(FPostedDraw);
    Draw();
  });
}

// ----- the draw pass

void TvgCustomScene::Draw() {
  // FDrawing keeps a draw from starting inside another.
  if (FDrawing || FUpdateRects.empty()) return;
  FDrawing = true;
  ++FDrawCount;
  // PaintRects may hand over more rectangles than the cap, so they are merged here as well.
  if (FUpdateRects.size() > vgMaxDirtyRects) {
    TvgRect all = FUpdateRects.front();
    for (const TvgRect& r : FUpdateRects) all = vgUnionRect(all, r);
    FUpdateRects = {all};
  }
  // Without a canvas or when BeginScene fails, the flush still happens and the queue is still
  // emptied.
  if (FCanvas && FCanvas->BeginScene()) {
    FCanvas->ResetClipRect();
    FCanvas->SetMatrix(IdentityMatrix);
    FCanvas->SetClipRects(FUpdateRects);
    DrawBackground();
    // The stroke state is reset after the background, so every root starts painting from the same
    // defaults.
    FCanvas->SetStrokeThickness(1);
    FCanvas->SetStrokeCap(vgCapFlat);
    FCanvas->SetStrokeJoin(vgJoinMiter);
    FCanvas->SetStrokeDash(vgDashSolid);
    FCanvas->Stroke()->SetStyle(vgBrushSolid);
    FCanvas->Fill()->SetStyle(vgBrushSolid);
    PaintRoots();
    if (GetDesignTime()) DrawDesignMarks();
    if (FShowUpdateRects) {
      FCanvas->ResetClipRect();
      FCanvas->Stroke()->SetStyle(vgBrushSolid);
      FCanvas->Stroke()->SetSolidColor(kUpdateRectOutline);
      for (const TvgRect& r : FUpdateRects) FCanvas->DrawRect(r, 0, 0, AllCorners, 0.5f, vgCornerRound);
    }
    FCanvas->EndScene();
  }
  Output();
  FUpdateRects.clear();
  FDrawing = false;
}

void TvgCustomScene::DrawBackground() {
  // A fill of no style, or a solid one with alpha 0, clears the dirty rectangles instead of
  // painting.
  const bool clears =
      FFill->Style() == vgBrushNone || (FFill->Style() == vgBrushSolid && (FFill->SolidColor() >> 24) == 0);
  if (clears) {
    // A transparent scene clears to nothing; an opaque one to its colour
    // with no alpha. A transparent scene inside another window shows what
    // the window system composes under it.
    const TvgColor color = FTransparency ? 0 : (FFill->SolidColor() & 0x00FFFFFF);
    for (const TvgRect& r : FUpdateRects) FCanvas->ClearRect(r, color);
    return;
  }
  FCanvas->Fill()->Assign(FFill.get());
  // Filled one pixel past every edge, so the scene's edges are covered too.
  FCanvas->FillRect({-1, -1, float(FWidth) + 1, float(FHeight) + 1}, 0, 0, AllCorners, 1, vgCornerRound);
}

void TvgCustomScene::PaintRoots() {
  // Walks a copy, since painting may add or remove roots.
  for (TvgObject* node : std::vector<TvgObject*>(FChildren)) {
    TvgVisualObject* root = VisualOf(node);
    if (!root || !root->Visible()) continue;
    const TvgRect area = root->GetUpdateRect();
    // A root is painted only when its update rectangle meets a dirty rectangle.
    const bool dirty = std::any_of(FUpdateRects.begin(), FUpdateRects.end(), [&](const TvgRect& r) {
      TvgRect overlap;
      return vgIntersectRect(overlap, area, r);
    });
    if (!dirty) continue;
    FCanvas->SetMatrix(root->GetAbsoluteMatrix());
    root->BeforePaint();
    root->Paint();
    root->AfterPaint();
    root->PaintChildren();
    root->OnPaint(root, FCanvas.get(), root->GetLocalRect());
  }
}

// A host's flush callback takes every draw; otherwise the window flushes the canvas, except during
// PaintRects.
void TvgCustomScene::Output() {
  if (FOnFlush) {
    FOnFlush(this);
  } else if (!FPainting && FCanvas) {
    FWindow->Flush(*FCanvas, FUpdateRects);
  }
}

// ----- unit start and stop

void vgStartCore() {
  // Registers the core classes by name so they can be streamed, then the resource nodes,
  // animations, effects, popups, language, image list, frame and action classes.
  rtl::RegisterClasses<TvgBitmap, TvgPathData, TvgBrush, TvgBounds, TvgPosition, TvgGradient, TvgGradientPoints,
                       TvgGradientPoint, TvgVisual, TvgWideStringList>();
  rtl::RegisterClasses<TvgResources, TvgObject, TvgVisualObject, TvgContent, TvgControl, TvgBackground, TvgCustomScene,
                       TvgScene>();
  RegisterVGObjects("Resources",
                    {TvgBrushObject::StaticClass(), TvgPathObject::StaticClass(), TvgBitmapObject::StaticClass()});
  RegisterAnimationClasses();
  RegisterEffectClasses();
  RegisterPopupClasses();
  rtl::RegisterClasses<TvgLang, TvgImageList>();
  RegisterVGObjects("Layout", {TvgFrame::StaticClass()});
  rtl::RegisterActionClasses();
}

// Frees the animation thread, the built-in style book and the language data.
void vgStopCore() {
  vgFreeAniThread();
  FreeDefaultStyles();
  FreeLang();
}

}  // namespace vg
