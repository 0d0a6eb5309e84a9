/*
 * Joins a TvgCustomScene to a form's client window in both directions. Window events (paint,
 * resize, mouse, keys, input method, hints, drag and drop) are converted to the scene's types and
 * passed on. The scene's requests (invalidation, capture, cursor, focus, bounds, modal cancel,
 * drags) reach the form's window when it has one. The constructor registers the host with both the
 * scene and the form and the destructor unregisters it, so the host has to go before either of
 * them.
 */
#include "ui/window/vg_scenehost.h"

#include <cairo.h>

#include <cmath>
#include <utility>

#include "ui/window/vg_guitimers.h"
#include "ui/window/vg_popupwindow.h"

namespace vg {

namespace {

TvgShiftState ShiftOf(gui::TShiftState shift) {
  TvgShiftState result = 0;
  const std::pair<gui::TShiftStateFlag, TvgShiftState> flags[] = {
      {gui::ssShift, vgShift},        {gui::ssAlt, vgAlt},
      {gui::ssCtrl, vgCtrl},          {gui::ssLeft, vgLeftButton},
      {gui::ssRight, vgRightButton},  {gui::ssMiddle, vgMiddleButton},
      {gui::ssDouble, vgDouble}};
  // Each window flag present sets the matching scene bit; flags not in the table are dropped.
  for (const auto& [flag, bit] : flags)
    if (shift.Contains(flag)) result |= bit;
  return result;
}

TvgMouseButton ButtonOf(gui::TMouseButton button) {
  switch (button) {
    case gui::mbRight: return vgMouseRight;
    case gui::mbMiddle: return vgMouseMiddle;
    // Any button other than right and middle is reported as left.
    default: return vgMouseLeft;
  }
}

gui::TRect WholeRect(const TvgRect& r) {
  // Rounds outward so a fractional rectangle stays fully covered, e.g. 1.5,2.2 to 10.1,20.9 gives
  // 1,2 to 11,21.
  return {int(std::floor(r.Left)), int(std::floor(r.Top)), int(std::ceil(r.Right)), int(std::ceil(r.Bottom))};
}

}  // namespace

TvgSceneHost::TvgSceneHost(TvgCustomScene& scene, gui::TForm& form) : scene_(scene), form_(form) {
  vgUseGuiTimers();
  scene_.SetWindow(this);
  form_.SetClientHost(this);
}

TvgSceneHost::~TvgSceneHost() {
  form_.SetClientHost(nullptr);
  scene_.SetWindow(nullptr);
}

void TvgSceneHost::DestroySurface(cairo_surface_t* surface) { cairo_surface_destroy(surface); }

// ----- the window's side

cairo_surface_t* TvgSceneHost::Paint(const std::vector<gui::TRect>& dirty) {
  std::vector<TvgRect> rects;
  rects.reserve(dirty.size());
  for (const gui::TRect& r : dirty) rects.push_back({float(r.Left), float(r.Top), float(r.Right), float(r.Bottom)});
  scene_.PaintRects(rects);
  TvgCanvas* canvas = scene_.Canvas();
  // Without a canvas or its pixel buffer, nothing can be shown and null is returned.
  if (!canvas || !canvas->BufferBits()) return nullptr;
  // Cairo reads the canvas pixels in place as rows of 4-byte ARGB, so the surface is valid only
  // while the canvas keeps that buffer.
  surface_.reset(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(canvas->BufferBits()),
                                                    CAIRO_FORMAT_ARGB32, canvas->Width(), canvas->Height(),
                                                    canvas->Width() * 4));
  return surface_.get();
}

void TvgSceneHost::Resized(int width, int height) {
  // The old surface points into a buffer of the old size, so it is dropped before the scene is
  // resized.
  surface_.reset();
  scene_.SetBounds(0, 0, width, height);
  // The scene gets HandleCreated once, at the first size, and that first size is also what makes
  // HandleAllocated true.
  if (!sized_) {
    sized_ = true;
    scene_.HandleCreated();
  }
}

void TvgSceneHost::MouseDown(gui::TMouseButton button, gui::TShiftState shift, int x, int y) {
  scene_.MouseDown(ButtonOf(button), ShiftOf(shift), float(x), float(y));
}

void TvgSceneHost::MouseMove(gui::TShiftState shift, int x, int y) {
  scene_.MouseMove(ShiftOf(shift), float(x), float(y));
}

void TvgSceneHost::MouseUp(gui::TMouseButton button, gui::TShiftState shift, int x, int y) {
  scene_.MouseUp(ButtonOf(button), ShiftOf(shift), float(x), float(y));
}

bool TvgSceneHost::MouseWheel(gui::TShiftState shift, int delta, int, int) {
  return scene_.DoMouseWheel(ShiftOf(shift), delta);
}

void TvgSceneHost::MouseLeave() { scene_.MouseLeaveWindow(); }

void TvgSceneHost::CaptureLost() { scene_.MouseCaptureLost(); }

// Keys belong to the innermost open popup window. The window system hands
// them to the focused window, which a popup never is: under a modal form
// they would reach the form beneath the popup (and Esc cancel it).
TvgCustomScene& TvgSceneHost::KeyScene() {
  TvgCustomScene* popup = vgInnermostPopupScene();
  return popup ? *popup : scene_;
}

void TvgSceneHost::KeyDown(std::uint16_t key, gui::TShiftState shift) {
  // The character argument is passed as 0; characters arrive separately through Char.
  char16_t ch = 0;
  KeyScene().UnicodeKeyDown(key, ch, ShiftOf(shift));
}

void TvgSceneHost::KeyUp(std::uint16_t key, gui::TShiftState shift) {
  char16_t ch = 0;
  KeyScene().UnicodeKeyUp(key, ch, ShiftOf(shift));
}

void TvgSceneHost::Char(char32_t character, gui::TShiftState shift) {
  TvgCustomScene& scene = KeyScene();
  // Characters beyond 16 bits are sent as a UTF-16 surrogate pair, e.g. U+1F600 gives 0xD83D and
  // then 0xDE00.
  if (character < 0x10000) {
    scene.KeyChar(char16_t(character), ShiftOf(shift));
    return;
  }
  const char32_t v = character - 0x10000;
  scene.KeyChar(char16_t(0xD800 + (v >> 10)), ShiftOf(shift));
  scene.KeyChar(char16_t(0xDC00 + (v & 0x3FF)), ShiftOf(shift));
}

std::optional<gui::TRect> TvgSceneHost::ImeCaret() {
  TvgRect area;
  if (!scene_.ImeCaret(area)) return std::nullopt;
  return WholeRect(area);
}

void TvgSceneHost::ImeResult(const rtl::WideString& text) { scene_.ImeResult(text); }

bool TvgSceneHost::QueryHint(int x, int y, rtl::WideString& text, gui::TRect& area) {
  TvgRect r;
  if (!scene_.HintAt(float(x), float(y), text, r)) return false;
  // The hint area is truncated, unlike WholeRect's outward rounding.
  area = {int(r.Left), int(r.Top), int(r.Right), int(r.Bottom)};
  return true;
}

TvgDragObject TvgSceneHost::DragObjectOf(const gui::TDropData& data) {
  TvgDragObject object;
  object.Source = data.Source;
  object.Files = data.Files;
  // Data carries the first file when files were dropped, else the text, and otherwise stays empty.
  if (!data.Files.empty())
    object.Data = data.Files.front();
  else if (!data.Text.empty())
    object.Data = data.Text;
  return object;
}

bool TvgSceneHost::DragOver(const gui::TDropData& data, int x, int y) {
  // The last argument tells the scene whether the drop data has a source object.
  return scene_.DragOver(DragObjectOf(data), {float(x), float(y)}, data.Source != nullptr);
}

void TvgSceneHost::DragLeave() { scene_.DragLeave(); }

void TvgSceneHost::Drop(const gui::TDropData& data, int x, int y) {
  scene_.DragDrop(DragObjectOf(data), {float(x), float(y)});
}

void TvgSceneHost::InternalDragEnded(rtl::TObject*, bool) { scene_.EndDrag(); }

// ----- the scene's side

bool TvgSceneHost::HandleAllocated() { return Window() != nullptr && sized_; }

void TvgSceneHost::Invalidate(const TvgRect& rect) {
  if (gui::TSceneWindow* window = Window()) window->Invalidate(WholeRect(rect));
}

void TvgSceneHost::Flush(TvgCanvas&, const std::vector<TvgRect>& rects) {
  for (const TvgRect& r : rects) Invalidate(r);
}

void TvgSceneHost::SetMouseCapture(bool capture) {
  gui::TSceneWindow* window = Window();
  if (!window) return;
  if (capture)
    window->SetCapture();
  else
    window->ReleaseCapture();
}

TvgPoint TvgSceneHost::ClientToScreen(TvgPoint p) {
  gui::TSceneWindow* window = Window();
  // Without a window the point comes back unchanged; otherwise it is truncated to whole pixels
  // first.
  if (!window) return p;
  const gui::TPoint s = window->ClientToScreen({int(p.X), int(p.Y)});
  return {float(s.X), float(s.Y)};
}

void TvgSceneHost::SetCursor(std::int16_t cursor) {
  if (gui::TSceneWindow* window = Window()) window->SetCursor(cursor);
}

void TvgSceneHost::TakeFocus() {
  if (gui::TSceneWindow* window = Window()) window->SetFocus();
}

TvgRect TvgSceneHost::OwnerBounds() {
  const gui::TRect r = form_.BoundsRect();
  return {float(r.Left), float(r.Top), float(r.Right), float(r.Bottom)};
}

void TvgSceneHost::SetOwnerBounds(const TvgRect& bounds) {
  // Bounds are truncated to integers, with width and height taken from the rectangle's extents.
  form_.SetBounds(int(bounds.Left), int(bounds.Top), int(vgRectWidth(bounds)), int(vgRectHeight(bounds)));
}

bool TvgSceneHost::CancelModalOwner() {
  // Walks the owner chain from this form upwards and cancels the first modal form it finds;
  // returns false when none is modal.
  for (rtl::TComponent* owner = &form_; owner; owner = owner->Owner())
    if (auto* form = dynamic_cast<gui::TForm*>(owner); form && form->IsModal()) {
      form->SetModalResult(gui::mrCancel);
      return true;
    }
  return false;
}

void TvgSceneHost::BeginDrag(rtl::TObject* source) {
  if (gui::TSceneWindow* window = Window()) window->BeginInternalDrag(source);
}

}  // namespace vg
