// Design mode of the scene: selection, moving and sizing by grips,
// snapping, inserting, the design menu and the design marks.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_designer.h"
#include "ui/core/vg_designmenu.h"
#include "ui/core/vg_scene.h"

namespace vg {

namespace {

// These values are in scene units. kLineSnap is how close a dragged node's edge or centre must
// come to a sibling's to align with it. kGripSnap is how close a dragged grip must come to a
// guide's edge to stick to it. kGripSize is the hit range on each side of a grip in
// DesignMouseDown.
constexpr float kLineSnap = 2;
constexpr float kGripSnap = 4;
constexpr float kGripSize = 4;
// An update rect this large covers any scene, so passing it repaints everything without looking up
// the scene's size.
constexpr float kWholeScene = 10000;
constexpr TvgColor kSelectionColor = 0xFF3D8EE6;
constexpr TvgColor kGuideColor = 0xFFE63DB4;
constexpr TvgColor kGridColor = 0x30808080;

// A function-local static is built on first use, so the services exist whenever any caller reaches
// them. vgSetDesignServices swaps them in place.
TvgDesignServices& Services() {
  static TvgDesignServices services;
  return services;
}

// The design clipboard: one text for the whole toolkit, not the system's.
std::string& DesignClipboard() {
  // Like the services, the clipboard text is a function-local static shared by every scene in the
  // process, so a copy in one scene can be pasted into another.
  static std::string text;
  return text;
}

// The half-size is rounded so that both boxes' centres are compared and placed on the same rounded
// values, e.g. a size of 10 gives 5.
float Half(float size) { return static_cast<float>(rtl::Round(size / 2)); }
// The test is strict, so a difference exactly equal to the range does not count, e.g. Near(0, 2,
// 2) is false.
bool Near(float a, float b, float range) { return std::fabs(a - b) < range; }

struct TBox {
  float x, y, w, h;
};
// The position is in the parent's coordinates, so the boxes of siblings compare in one space.
TBox BoxOf(TvgVisualObject* node) {
  return {node->Position()->X(), node->Position()->Y(), node->Width(), node->Height()};
}

// The first line test that holds moves n onto s; false when none holds.
bool SnapBoxToLines(const TBox& s, TBox& n) {
  // Only the first test that holds moves n, so the order sets the priority. Vertical centres come
  // first, then horizontal centres, then matching left and top edges, then n's far edge against
  // s's near edge, and last the far edges. Example: s = {0,0,100,20} and n = {40,9,30,4} have
  // centre heights 10 and 11, which differ by 1 < 2, so n.y becomes 10 - 2 = 8 and no other test
  // runs.
  if (Near(s.y + Half(s.h), n.y + Half(n.h), kLineSnap)) n.y = s.y + Half(s.h) - Half(n.h);
  else if (Near(s.x + Half(s.w), n.x + Half(n.w), kLineSnap)) n.x = s.x + Half(s.w) - Half(n.w);
  else if (Near(s.x, n.x, kLineSnap)) n.x = s.x;
  else if (Near(s.y, n.y, kLineSnap)) n.y = s.y;
  else if (Near(s.x, n.x + n.w, kLineSnap)) n.x = s.x - n.w;
  else if (Near(s.y, n.y + n.h, kLineSnap)) n.y = s.y - n.h;
  else if (Near(s.x + s.w, n.x, kLineSnap)) n.x = s.x + s.w;
  else if (Near(s.y + s.h, n.y, kLineSnap)) n.y = s.y + s.h;
  else if (Near(s.x + s.w, n.x + n.w, kLineSnap)) n.x = s.x + s.w - n.w;
  else if (Near(s.y + s.h, n.y + n.h, kLineSnap)) n.y = s.y + s.h - n.h;
  else return false;
  return true;
}

// Thin (2 wide) rectangles, scene coordinates, joining the matching
// centres and edges of a guide g and the node n.
std::vector<TvgRect> GuideRects(const TvgRect& g, const TvgRect& n) {
  // The bars run from the higher top to the lower bottom, or from the leftmost left to the
  // rightmost right, so each bar spans both rects. Each pair of coordinates within 1 unit adds its
  // own bar, centred on the guide's value. Example: g.Left = 10 and n.Left = 10.5 add a vertical
  // bar from x 9 to x 11.
  std::vector<TvgRect> rects;
  const float top = std::min(g.Top, n.Top), bottom = std::max(g.Bottom, n.Bottom);
  const float left = std::min(g.Left, n.Left), right = std::max(g.Right, n.Right);
  const float gxs[] = {g.Left, (g.Left + g.Right) / 2, g.Right};
  const float nxs[] = {n.Left, (n.Left + n.Right) / 2, n.Right};
  const float gys[] = {g.Top, (g.Top + g.Bottom) / 2, g.Bottom};
  const float nys[] = {n.Top, (n.Top + n.Bottom) / 2, n.Bottom};
  for (float gx : gxs)
    for (float nx : nxs)
      if (Near(gx, nx, 1)) rects.push_back(vgNormalizeRect2({gx - 1, top, gx + 1, bottom}));
  for (float gy : gys)
    for (float ny : nys)
      if (Near(gy, ny, 1)) rects.push_back(vgNormalizeRect2({left, gy - 1, right, gy + 1}));
  return rects;
}

std::string WithoutVgPrefix(const std::string& className) {
  // Testing rfind at position 0 only matches the start of the string, so "TvgButton" gives
  // "Button" while "Button" stays as it is.
  return className.rfind("Tvg", 0) == 0 ? className.substr(3) : className;
}

void SetTextOfNew(TvgObject* object, const std::string& className) {
  // The property is looked up through published type info, so any class with a writable string
  // property named Text gets a caption.
  const rtl::TPropertyInfo* text = rtl::PublishedOf(object->ClassType()).FindProperty("Text");
  if (text && (text->Kind() == rtl::pkString || text->Kind() == rtl::pkWideString) && !text->IsReadOnly())
    text->SetString(object, className.size() > 3 ? className.substr(3) : std::string());
}

}  // namespace

// std::exchange installs the new services and hands back the previous ones, so a caller can
// restore them later.
TvgDesignServices vgSetDesignServices(TvgDesignServices services) { return std::exchange(Services(), services); }
const TvgDesignServices& vgDesignServices() { return Services(); }

// Only the top level is searched, not the items inside submenus, and the first item with an
// exactly equal caption wins.
const TvgDesignMenuItem* vgFindDesignMenuItem(const TvgDesignMenu& menu, const std::string& caption) {
  for (const TvgDesignMenuItem& item : menu)
    if (item.caption == caption) return &item;
  return nullptr;
}

// ----- state

void TvgCustomScene::SetSnapGridShow(bool value) {
  // A stored grid display means nothing outside the designer.
  FSnapGridShow = value && !(ComponentState().Contains(rtl::csLoading) && !GetDesignTime());
}

// Sizes below 0.01, including zero and negative ones, become 0.01. This keeps the division in
// SnapToGridValue and the stepping loops in DrawDesignMarks moving forward.
void TvgCustomScene::SetSnapGridSize(float value) { FSnapGridSize = std::max(value, 0.01f); }

void TvgCustomScene::DoDesignSelect(TvgObject* object) {
  // Anything outside design mode, non-visual, or from another scene is ignored without notice.
  if (!GetDesignTime() || !object || !object->IsVisual() || object->GetScene() != this) return;
  FSelected = object->Visual();
  FSelected->DesignSelect();
  // The whole scene is repainted and drawn at once, so the previous selection's marks disappear
  // right away.
  AddUpdateRect({0, 0, kWholeScene, kWholeScene});
  Draw();
}

// Unlike DoDesignSelect, this also tells the designer and fires OnDesignChangeSelection, and it
// only queues the repaint. A null node clears the selection without queuing anything.
void TvgCustomScene::SelectInDesign(TvgVisualObject* node) {
  FSelected = node;
  if (!node) return;
  node->DesignSelect();
  if (vgDesigner) vgDesigner->SelectObject(Owner(), node, {});
  if (OnDesignChangeSelection) OnDesignChangeSelection(this);
  AddUpdateRect({0, 0, kWholeScene, kWholeScene});
}

void TvgCustomScene::NameForDesigner(rtl::TComponent* component) {
  // The designer makes the name unique within Owner(). Without a designer the component keeps
  // whatever name it had.
  if (vgDesigner) component->SetName(vgDesigner->UniqueName(Owner(), component->ClassName()));
}

// ----- snapping

float TvgCustomScene::SnapToGridValue(float x) const {
  // Trunc rounds toward zero. With a grid of 8, x = 21 gives 16, and x = -3 gives 0 instead of -8.
  if (!FSnapToGrid || FSnapGridSize == 0) return x;
  return static_cast<float>(rtl::Trunc(x / FSnapGridSize)) * FSnapGridSize;
}

// Each visual sibling is tested against the selection's current box in child order, so with apply
// set a later sibling can snap the node again after an earlier one. FMousePos shifts by the same
// jump, so the next mouse move's delta takes the jump back out and snaps do not pile up as drift
// from the cursor. Every sibling that matched is recorded once as a guide. The list is not cleared
// here; DesignMouseMove clears it.
void TvgCustomScene::SnapToGridLines(bool apply) {
  if (!FSnapToLines || !FSelected || !FSelected->Parent()) return;
  for (TvgObject* child : FSelected->Parent()->Children()) {
    if (!child->IsVisual() || child == FSelected) continue;
    TvgVisualObject* sibling = child->Visual();
    const TBox before = BoxOf(FSelected);
    TBox after = before;
    if (!SnapBoxToLines(BoxOf(sibling), after)) continue;
    if (apply) {
      FSelected->Position()->SetPoint({after.x, after.y});
      FMousePos.X += after.x - before.x;
      FMousePos.Y += after.y - before.y;
    }
    if (std::find(FDesignGridLines.begin(), FDesignGridLines.end(), sibling) == FDesignGridLines.end())
      FDesignGridLines.push_back(sibling);
  }
  AddUpdateRectsFromGridLines();
}

// p is in the selection's local coordinates. A detection pass without moving collects the guides,
// and p is converted into the parent's space, where the guide boxes live. Each axis then sticks to
// any guide edge within kGripSnap, with later guides winning. Example: q.X = 103 beside a guide at
// x 100 with width 50 becomes 100, since 3 < 4. The result is converted back to local coordinates.
TvgPoint TvgCustomScene::SnapPointToGridLines(TvgPoint p) {
  if (!FSnapToLines || !FSelected || !FSelected->Parent()) return p;
  SnapToGridLines(false);
  if (FDesignGridLines.empty()) return p;
  TvgVisualObject* parent = FSelected->Parent()->IsVisual() ? FSelected->Parent()->Visual() : nullptr;
  const TvgPoint absolute = FSelected->LocalToAbsolute(p);
  TvgPoint q = parent ? parent->AbsoluteToLocal(absolute) : absolute;
  for (TvgVisualObject* guide : FDesignGridLines) {
    const TBox g = BoxOf(guide);
    for (float x : {g.x, g.x + g.w})
      if (Near(q.X, x, kGripSnap)) q.X = x;
    for (float y : {g.y, g.y + g.h})
      if (Near(q.Y, y, kGripSnap)) q.Y = y;
  }
  return FSelected->AbsoluteToLocal(parent ? parent->LocalToAbsolute(q) : q);
}

void TvgCustomScene::AddUpdateRectsFromGridLines() {
  // Only the guide bars are queued, and only during a move or resize. A rect already in
  // FUpdateRects is not added twice.
  const bool dragging = FMoving || Gripping();
  if (!GetDesignTime() || !FSelected || !dragging || FDesignGridLines.empty()) return;
  if (!FSelected->Parent() || !FSelected->Parent()->IsVisual()) return;
  for (TvgVisualObject* guide : FDesignGridLines)
    for (const TvgRect& r : GuideRects(guide->GetAbsoluteRect(), FSelected->GetAbsoluteRect()))
      if (std::find(FUpdateRects.begin(), FUpdateRects.end(), r) == FUpdateRects.end()) AddUpdateRect(r);
}

// ----- mouse

bool TvgCustomScene::DesignMouseDown(TvgMouseButton button, float x, float y) {
  // A click in an empty scene first creates a background named Root, so there is always a node to
  // select and insert into.
  if (FChildren.empty()) {
    auto* root = new TvgBackground(Owner());
    root->SetName("Root");
    AddObject(root);
  }
  if (button == vgMouseRight) {
    // The popup position is kept in screen coordinates. InsertObject later converts it back to
    // place a new object where the menu opened.
    FPopupPos = FWindow->ClientToScreen({x, y});
    OpenDesignPopup();
    return true;
  }
  if (FSelected) {
    // Grips are tested in the selection's own coordinates, so they sit at 0..w and 0..h wherever
    // the node is placed.
    const TvgPoint p = FSelected->AbsoluteToLocal({x, y});
    const float w = FSelected->Width(), h = FSelected->Height();
    // Each grip's hit box reaches kGripSize on every side. Example: with w = 100, p = (97, 2) hits
    // the top-right corner, since 3 < 4 and 2 < 4.
    const auto on = [p](float gripX, float gripY) { return Near(p.X, gripX, kGripSize) && Near(p.Y, gripY, kGripSize); };
    FLeftTop = on(0, 0);
    FRightTop = on(w, 0);
    FLeftBottom = on(0, h);
    FRightBottom = on(w, h);
    // On a node too small to tell them apart, the corners win.
    const bool corner = FLeftTop || FRightTop || FLeftBottom || FRightBottom;
    FTop = !corner && on(w / 2, 0);
    FBottom = !corner && on(w / 2, h);
    FLeft = !corner && on(0, h / 2);
    FRight = !corner && on(w, h / 2);
    // A grip hit keeps the current selection even when another node lies under the cursor.
    if (Gripping()) return true;
  }
  // A click on another node selects it. A click on empty space keeps the selection but starts no
  // move. The root can be selected but is never moved.
  TvgVisualObject* node = ObjectByPoint(x, y);
  if (node && node != FSelected) SelectInDesign(node);
  FMoving = node && node != GetRoot();
  return true;
}

bool TvgCustomScene::DesignMouseMove(float x, float y) {
  // The cursor is snapped to the grid first, so both moving and resizing follow the grid.
  const TvgPoint p{SnapToGridValue(x), SnapToGridValue(y)};
  // Without a drag only the position is tracked. OpenDesignPopup uses it when no right-click
  // position is set.
  if (!FSelected || !(FMoving || Gripping())) {
    FMousePos = p;
    return true;
  }
  TvgVisualObject* parent = FSelected->Parent() && FSelected->Parent()->IsVisual() ? FSelected->Parent()->Visual() : nullptr;
  FDesignGridLines.clear();
  if (FMoving) {
    // The screen-space delta becomes a delta in the parent's space, so the node follows the cursor
    // even under a transformed parent.
    TvgVector delta{p.X - FMousePos.X, p.Y - FMousePos.Y, 0};
    if (parent) delta = parent->AbsoluteToLocalVector(delta);
    const TvgPoint at = FSelected->Position()->GetPoint();
    FSelected->Position()->SetPoint({at.X + delta.X, at.Y + delta.Y});
    FMousePos = p;
    // The guides were cleared just above, so only the siblings matched in this step are shown.
    SnapToGridLines(true);
  } else {
    // Each grip flag picks the sides that follow the cursor; the other sides stay at 0 or at the
    // full width or height. Example: a 100 × 50 node dragged by its right grip to local x 120
    // becomes 120 wide. Dragged by its left grip to x -10, it becomes 110 wide, with its origin 10
    // further left.
    const TvgPoint local = SnapPointToGridLines(FSelected->AbsoluteToLocal(p));
    float left = 0, top = 0, right = FSelected->Width(), bottom = FSelected->Height();
    if (FLeftTop || FLeftBottom || FLeft) left = local.X;
    if (FRightTop || FRightBottom || FRight) right = local.X;
    if (FLeftTop || FRightTop || FTop) top = local.Y;
    if (FLeftBottom || FRightBottom || FBottom) bottom = local.Y;
    const TvgPoint origin = FSelected->LocalToAbsolute({left, top});
    const TvgPoint at = parent ? parent->AbsoluteToLocal(origin) : origin;
    // Sizes are clamped at zero, so dragging the left grip past the right edge leaves a zero-width
    // node whose origin sits at the cursor.
    FSelected->SetBounds(at.X, at.Y, std::max(right - left, 0.f), std::max(bottom - top, 0.f));
    FMousePos = p;
    AddUpdateRectsFromGridLines();
  }
  AddUpdateRect({0, 0, float(FWidth), float(FHeight)});
  // The designer is told after every step of a drag, so the form counts as modified.
  if (vgDesigner) vgDesigner->Modified(Owner());
  return true;
}

bool TvgCustomScene::Gripping() const {
  return FLeftTop || FRightTop || FLeftBottom || FRightBottom || FTop || FBottom || FLeft || FRight;
}

bool TvgCustomScene::DesignMouseUp() {
  // Clearing every drag flag means the next mouse move only tracks the cursor.
  FMoving = FLeftTop = FRightTop = FLeftBottom = FRightBottom = false;
  FTop = FBottom = FLeft = FRight = false;
  FDesignGridLines.clear();
  AddUpdateRect({0, 0, float(FWidth), float(FHeight)});
  return true;
}

// ----- marks

void TvgCustomScene::DrawDesignMarks() {
  // The marks are drawn in scene coordinates with no transform and no clip, on top of everything.
  TvgCanvas& canvas = *FCanvas;
  canvas.ResetClipRect();
  canvas.SetMatrix(IdentityMatrix);
  canvas.Stroke()->SetStyle(vgBrushSolid);
  canvas.Fill()->SetStyle(vgBrushSolid);
  // The grid is drawn only when it is shown, grid snapping is on and a cell is at least 4 wide.
  // The 0.5 offset puts each 1-wide line on pixel centres.
  if (FSnapGridShow && FSnapToGrid && FSnapGridSize >= 4) {
    canvas.Stroke()->SetSolidColor(kGridColor);
    for (float x = 0; x < FWidth; x += FSnapGridSize) canvas.DrawLine({x + 0.5f, 0}, {x + 0.5f, float(FHeight)}, 1);
    for (float y = 0; y < FHeight; y += FSnapGridSize) canvas.DrawLine({0, y + 0.5f}, {float(FWidth), y + 0.5f}, 1);
  }
  if (!FSelected) return;
  // Guide bars are the same rects that AddUpdateRectsFromGridLines queued, filled at 0.8 opacity.
  canvas.Fill()->SetSolidColor(kGuideColor);
  for (TvgVisualObject* guide : FDesignGridLines)
    for (const TvgRect& r : GuideRects(guide->GetAbsoluteRect(), FSelected->GetAbsoluteRect()))
      canvas.FillRect(r, 0, 0, AllCorners, 0.8f);
  const TvgRect r = FSelected->GetAbsoluteRect();
  canvas.Stroke()->SetSolidColor(kSelectionColor);
  canvas.SetStrokeDash(vgDashDash);
  TvgRect frame = r;
  // Inflating the rect by half a unit puts the 1-wide dashed frame just outside the node's bounds.
  vgInflateRect(frame, 0.5f, 0.5f);
  canvas.DrawRect(frame, 0, 0, AllCorners, 1);
  canvas.SetStrokeDash(vgDashSolid);
  canvas.Fill()->SetSolidColor(kSelectionColor);
  const float midX = (r.Left + r.Right) / 2, midY = (r.Top + r.Bottom) / 2;
  // The eight 6 × 6 squares sit on the corners and edge midpoints, the same points that
  // DesignMouseDown hit-tests.
  for (TvgPoint grip : {TvgPoint{r.Left, r.Top}, {r.Right, r.Top}, {r.Left, r.Bottom}, {r.Right, r.Bottom},
                        {midX, r.Top}, {midX, r.Bottom}, {r.Left, midY}, {r.Right, midY}})
    canvas.FillRect({grip.X - 3, grip.Y - 3, grip.X + 3, grip.Y + 3}, 0, 0, AllCorners, 1);
}

// ----- inserting and deleting

void TvgCustomScene::InsertObject(const std::string& className) {
  // The class must be registered, derive from TvgObject and have a factory; otherwise nothing
  // happens.
  rtl::TClass cls = rtl::GetClass(className);
  if (!cls || !cls->InheritsFrom(TvgObject::StaticClass()) || !cls->createComponent) return;
  // With nothing selected, a visual root becomes the parent. If there is no such root but the
  // scene has children, the insert stops. An empty scene takes the object as its direct child.
  if (!FSelected && GetRoot() && GetRoot()->IsVisual()) FSelected = GetRoot()->Visual();
  if (!FSelected && !FChildren.empty()) return;
  // The object is created with the scene's Owner(), the same owner the designer names it under.
  auto* object = static_cast<TvgObject*>(cls->createComponent(Owner()));
  NameForDesigner(object);
  TvgVisualObject* former = FSelected;
  if (former) former->AddObject(object);
  else AddObject(object);
  if (vgDesigner) {
    vgDesigner->AddObject(object);
    vgDesigner->SelectObject(Owner(), object, {});
    if (OnDesignChangeSelection) OnDesignChangeSelection(this);
    vgDesigner->Modified(Owner());
  }
  if (!object->IsVisual()) return;
  TvgVisualObject* visual = object->Visual();
  // Only children of an existing node get the class name as their default Text.
  if (former) SetTextOfNew(object, className);
  // A positive popup x means the insert came from the right-click menu. The screen point is turned
  // back into scene coordinates. A top-level object is placed there; a child is placed only if the
  // point lies inside the scene. A class whose name contains "Item" keeps its default position
  // when it has a parent.
  if (FPopupPos.X > 0 && (!former || className.find("Item") == std::string::npos)) {
    const TvgPoint origin = FWindow->ClientToScreen({0, 0});
    const TvgPoint client{FPopupPos.X - origin.X, FPopupPos.Y - origin.Y};
    if (!former) visual->Position()->SetPoint(client);
    else if (client.X >= 0 && client.Y >= 0 && client.X <= FWidth && client.Y <= FHeight)
      visual->Position()->SetPoint(former->AbsoluteToLocal(client));
  }
  // The reset stops a later insert made without the popup from reusing this position. It also
  // makes OpenDesignPopup compute a fresh one.
  FPopupPos = {-1, -1};
  FSelected = visual;
  AddUpdateRect({0, 0, kWholeScene, kWholeScene});  // the former selection's marks go
  visual->DesignSelect();
  if (!former) return;
  // Insert hooks and the parent's realignment run only when the object went under an existing
  // node.
  visual->DesignInsert();
  former->Realign();
}

void TvgCustomScene::DeleteSelected() {
  // The root is never deleted. The selection moves to the parent if it is visual, else to the
  // root, before the node is freed.
  TvgVisualObject* node = FSelected;
  if (!node || node == GetRoot()) return;
  TvgObject* parent = node->Parent();
  TvgVisualObject* next = parent && parent->IsVisual() ? parent->Visual() : nullptr;
  if (!next && GetRoot() && GetRoot()->IsVisual()) next = GetRoot()->Visual();
  FSelected = next;
  if (next) next->DesignSelect();
  node->Free();
  AddUpdateRect({0, 0, kWholeScene, kWholeScene});
}

// ----- the design menu

namespace {

TvgDesignMenuItem Entry(std::string caption, std::function<void()> onClick, bool checked = false,
                        bool radio = false) {
  TvgDesignMenuItem item;
  item.caption = std::move(caption);
  item.onClick = std::move(onClick);
  item.checked = checked;
  item.radio = radio;
  return item;
}

TvgDesignMenuItem Submenu(std::string caption, std::vector<TvgDesignMenuItem> items) {
  TvgDesignMenuItem item;
  item.caption = std::move(caption);
  item.items = std::move(items);
  return item;
}

// One submenu per palette page, each class under the page of its first
// registration, sorted by name without "Tvg".
std::vector<TvgDesignMenuItem> AddObjectPages(TvgCustomScene& scene) {
  // Pages keep the order in which they first appear in ObjectList. A class registered on several
  // pages shows only under its first one. Within a page, std::set sorts the names by byte and
  // drops duplicates. Each entry puts "Tvg" back in front of the name and holds the scene by
  // reference.
  std::vector<std::string> pages;
  std::map<std::string, std::set<std::string>> byPage;
  std::set<rtl::TClass> seen;
  for (const auto& [page, cls] : ObjectList()) {
    if (std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
    if (seen.insert(cls).second) byPage[page].insert(WithoutVgPrefix(cls->name));
  }
  std::vector<TvgDesignMenuItem> submenus;
  for (const std::string& page : pages) {
    std::vector<TvgDesignMenuItem> entries;
    for (const std::string& name : byPage[page])
      entries.push_back(Entry(name, [&scene, name] { scene.InsertObject("Tvg" + name); }));
    submenus.push_back(Submenu(page, std::move(entries)));
  }
  return submenus;
}

}  // namespace

void TvgCustomScene::OpenDesignPopup() {
  if (!FDesignPopupEnabled) return;
  // A negative x means no right-click set the position, so the last tracked mouse position is
  // used. The menu is rebuilt on every opening, so its check marks match the current state.
  if (FPopupPos.X < 0) FPopupPos = FWindow->ClientToScreen(FMousePos);
  if (Services().showMenu) Services().showMenu(DesignMenu(), FPopupPos);
}

TvgDesignMenu TvgCustomScene::DesignMenu() {
  TvgDesignMenu menu;
  if (FSelected) {
    std::string classes = FSelected->ItemClass();
    // ItemClass is a list separated by ';', and each non-empty name gets an "Add" entry. Example:
    // "TvgListBoxItem;;TvgHeader" gives "Add ListBoxItem" and "Add Header". When find returns
    // npos, std::min limits the end to the string's size, and start then passes the size, which
    // ends the loop.
    for (std::size_t start = 0; start < classes.size();) {
      const std::size_t end = std::min(classes.find(';', start), classes.size());
      const std::string cls = classes.substr(start, end - start);
      start = end + 1;
      if (cls.empty()) continue;
      TvgDesignMenuItem item = Entry("Add " + WithoutVgPrefix(cls), [this, cls] { InsertObject(cls); });
      item.hint = cls;
      menu.push_back(std::move(item));
    }
  }
  menu.push_back(Submenu("Add object", AddObjectPages(*this)));
  menu.push_back(Entry("Delete object", [this] { DeleteSelected(); }));
  menu.push_back(Entry("Load From File...", [this] { LoadNodeFromFile(); }));
  if (FSelected) {
    // The check mark shows whether the selection is hidden now.
    menu.push_back(Entry("Hide in Design-time", [this] { ToggleDesignHide(); }, FSelected->DesignHide()));
    // The style editors are offered only for controls with a resource link.
    if (auto* control = dynamic_cast<TvgControl*>(FSelected); control && control->ResourceLink()) {
      menu.push_back(Entry("Edit Default Style...", [this] { EditDefaultStyle(); }));
      menu.push_back(Entry("Edit Custom Style...", [this] { EditCustomStyle(); }));
    }
    if (FSelected->CanFocused() && FSelected->Parent() && FSelected->Parent()->IsVisual())
      menu.push_back(Entry("Tab Order...", [this] {
        if (FSelected && Services().editTabOrder) Services().editTabOrder(FSelected);
      }));
  }
  menu.push_back(Submenu("Order", {Entry("Bring to front", [this] { if (FSelected) FSelected->BringToFront(); }),
                                   Entry("Send to back", [this] { if (FSelected) FSelected->SendToBack(); })}));
  menu.push_back(Submenu("Edit", {Entry("Copy to clipboard", [this] { CopyToDesignClipboard(); }),
                                  Entry("Paste from clipboard", [this] { PasteFromDesignClipboard(); })}));
  // grid makes a click handler for one snapping mode. The three modes are shown as radio entries,
  // while showing the grid is a separate toggle. Every handler holds this, so a menu must not
  // outlive its scene.
  auto grid = [this](bool toGrid, bool toLines) {
    return [this, toGrid, toLines] {
      FSnapToGrid = toGrid;
      FSnapToLines = toLines;
      RepaintAll();
    };
  };
  menu.push_back(Submenu(
      "Grid", {Entry("Show snap grid", [this] { FSnapGridShow = !FSnapGridShow; RepaintAll(); }, FSnapGridShow),
               Entry("Snap to grid", grid(true, false), FSnapToGrid, true),
               Entry("Snap to lines", grid(false, true), FSnapToLines, true),
               Entry("Snap disabled", grid(false, false), !FSnapToGrid && !FSnapToLines, true)}));
  return menu;
}

void TvgCustomScene::RepaintAll() {
  // Pending rects are dropped first, so the queue holds one rect covering everything.
  FUpdateRects.clear();
  AddUpdateRect({0, 0, kWholeScene, kWholeScene});
}

void TvgCustomScene::ToggleDesignHide() {
  // The root cannot be hidden. Hiding the selection moves it to its visual parent, or clears it,
  // so a hidden node does not stay selected.
  if (!FSelected || FSelected == GetRoot()) return;
  FSelected->SetDesignHide(!FSelected->DesignHide());
  if (FSelected->DesignHide()) {
    TvgObject* parent = FSelected->Parent();
    FSelected = parent && parent->IsVisual() ? parent->Visual() : nullptr;
  }
  RepaintAll();
}

namespace {

// The style a control takes from a book: its Resource, else its class's.
std::string OwnStyleName(const TvgControl& control) {
  // Example: a TvgButton with an empty Resource gets "ButtonStyle".
  if (!control.Resource().empty()) return control.Resource();
  const std::string className = control.ClassName();
  return (className.size() > 3 ? className.substr(3) : std::string()) + "Style";
}

void Unlock(TvgObject* node) {
  // Recursion unlocks the whole subtree, not only the top node.
  if (node->IsVisual()) node->Visual()->SetLocked(false);
  for (TvgObject* child : node->Children()) Unlock(child);
}

// The controls anywhere below node, outer ones first.
std::vector<TvgControl*> ControlsIn(TvgObject* node) {
  std::vector<TvgObject*> subtree;
  // AddObjectsToList puts node itself first in the list, followed by the nodes below it.
  node->AddObjectsToList(subtree);
  std::vector<TvgControl*> controls;
  for (std::size_t i = 1; i < subtree.size(); ++i)  // [0] is node itself
    if (auto* control = dynamic_cast<TvgControl*>(subtree[i])) controls.push_back(control);
  return controls;
}

// Turns the control's applied clone into an entry `name` of the book: a
// stored, unlocked, unaligned child of the book's root, owned by it as the
// book's own entries are. Returns the entry, or nullptr without a clone.
TvgObject* MoveStyleIntoBook(TvgControl& control, TvgObject& bookRoot, const std::string& name) {
  // The clone leaves its former owner before the book root takes it, so it never belongs to two
  // owners at once.
  TvgObject* style = control.ReleaseStyle();
  if (!style) return nullptr;
  if (style->IsVisual()) style->Visual()->SetAlign(vaNone);
  Unlock(style);
  style->SetStored(true);
  if (style->Owner()) style->Owner()->RemoveComponent(style);
  bookRoot.InsertComponent(style);
  style->SetParent(&bookRoot);
  style->SetResourceName(name);
  return style;
}

}  // namespace

TvgResources* TvgCustomScene::StyleBookToEdit() {
  if (!FStyle) {
    // A missing book is created, owned by the form or by the scene when there is no owner, and
    // named by the designer. EnsureRoot lets callers use Root() directly.
    auto* book = new TvgResources(Owner() ? Owner() : this);
    if (vgDesigner) book->SetName(vgDesigner->UniqueName(Owner(), book->ClassName()));
    SetStyle(book);
  }
  FStyle->EnsureRoot();
  return FStyle;
}

void TvgCustomScene::EditDefaultStyle() {
  auto* control = dynamic_cast<TvgControl*>(FSelected);
  if (!control) return;
  // If the book has no entry under the control's own style name, the control's clone moves in
  // under that name. Each control inside it then follows, unless the book already has that
  // control's name. UpdateScenes restyles the scenes from the book. The editor opens on the name
  // whether or not a new entry was made.
  TvgObject* bookRoot = StyleBookToEdit()->Root();
  const std::string name = OwnStyleName(*control);
  if (!bookRoot->FindResource(name)) {
    if (TvgObject* style = MoveStyleIntoBook(*control, *bookRoot, name)) {
      for (TvgControl* c : ControlsIn(style))
        if (const std::string innerName = OwnStyleName(*c); !bookRoot->FindResource(innerName))
          MoveStyleIntoBook(*c, *bookRoot, innerName);
      FStyle->UpdateScenes();
    }
  }
  if (vgDesigner) vgDesigner->EditStyle(FStyle, name);
}

void TvgCustomScene::EditCustomStyle() {
  auto* control = dynamic_cast<TvgControl*>(FSelected);
  if (!control) return;
  TvgObject* bookRoot = StyleBookToEdit()->Root();
  // A control with no Resource first gets a unique name made from its Name plus "Style". If the
  // book lacks that resource, the clone goes in under a second name made the same way, and the
  // control is pointed at it. Inner controls get entries named from their Name plus Resource and
  // are pointed at those. Without a designer, the control's bare Name is used, and an empty name
  // makes no entry.
  if (vgDesigner && control->Resource().empty())
    control->SetResource(vgDesigner->UniqueName(Owner(), control->Name() + "Style"));
  if (!bookRoot->FindResource(control->Resource())) {
    const std::string name =
        vgDesigner ? vgDesigner->UniqueName(Owner(), control->Name() + "Style") : control->Name();
    TvgObject* style = name.empty() ? nullptr : MoveStyleIntoBook(*control, *bookRoot, name);
    if (style) {
      for (TvgControl* c : ControlsIn(style)) {
        if (bookRoot->FindResource(c->Resource())) continue;
        const std::string base = c->Name() + c->Resource();
        const std::string innerName = vgDesigner ? vgDesigner->UniqueName(Owner(), base) : base;
        if (!innerName.empty() && MoveStyleIntoBook(*c, *bookRoot, innerName)) c->SetResource(innerName);
      }
      control->SetResource(name);
      FStyle->UpdateScenes();
    }
  }
  if (vgDesigner) vgDesigner->EditStyle(FStyle, control->Resource());
}

TvgObject* TvgCustomScene::DesignParent() {
  // The result is null when nothing is selected and the scene has no root.
  if (FSelected) return FSelected;
  return GetRoot();
}

void TvgCustomScene::LoadNodeFromFile() {
  // An empty file name means no file was chosen. The loaded node is added under the selection or
  // the root, and only its top node is renamed. It is not selected.
  if (!Services().openSceneFile) return;
  const std::string fileName = Services().openSceneFile();
  if (fileName.empty()) return;
  rtl::TFileStream stream(fileName, rtl::fmOpenRead);
  AdoptDesignNode(CreateObjectFromStream(Owner(), stream), false);
}

void TvgCustomScene::CopyToDesignClipboard() {
  // The selection's stream data goes to the shared toolkit text, not to the system clipboard.
  if (!FSelected) return;
  rtl::TStringStream stream;
  FSelected->SaveToStream(stream);
  DesignClipboard() = stream.DataString();
}

void TvgCustomScene::PasteFromDesignClipboard() {
  if (DesignClipboard().empty()) return;
  rtl::TStringStream stream(DesignClipboard());
  AdoptDesignNode(CreateObjectFromStream(Owner(), stream), true);
}

namespace {

// New designer names for a pasted tree, except inside locked nodes.
void RenameTree(TvgObject* node, rtl::TComponent* owner) {
  // This needs vgDesigner set, which AdoptDesignNode checks first. A locked node is renamed
  // itself, but its subtree keeps its names.
  node->SetName(vgDesigner->UniqueName(owner, node->ClassName()));
  if (node->IsVisual() && node->Visual()->Locked()) return;
  for (TvgObject* child : node->Children()) RenameTree(child, owner);
}

}  // namespace

void TvgCustomScene::AdoptDesignNode(TvgObject* node, bool wholeTree) {
  // A null node from a failed read is ignored. Pasted trees are renamed all through and selected;
  // a node loaded from a file only has its top renamed.
  if (!node) return;
  TvgObject* parent = DesignParent();
  if (parent) parent->AddObject(node);
  else AddObject(node);
  if (!vgDesigner) return;
  if (wholeTree) RenameTree(node, Owner());
  else NameForDesigner(node);
  if (wholeTree) vgDesigner->SelectObject(Owner(), node, {});
}

}  // namespace vg
