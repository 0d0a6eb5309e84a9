/*
 * Lays out a header as a row of items placed left to right, followed by a filler item that is not
 * streamed and takes whatever width is left. Each item carries two splitters: dragging the right
 * one sets the item's own width, and dragging the left one resizes the item before it. Dropping an
 * item on another item of the same header moves it to that item's index. Every resize or move is
 * reported through OnResizeItem or OnRealignItem, then followed by Realign, which runs LayOutItems
 * under a reentrancy guard.
 */
#include "ui/controls/vg_gridheader.h"

#include <algorithm>

#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_canvas.h"

RTL_DEFINE_CLASS(vg::TvgHeaderItem)
RTL_DEFINE_CLASS(vg::TvgHeader)

namespace vg {

namespace {

// Width of each splitter strip on an item's edge.
constexpr float kSplitterWidth = 3;
// Width of the filler before the first layout replaces it with the remaining space.
constexpr float kFillerWidth = 50;
// Cursor shown over the splitters.
constexpr std::int16_t kCursorHorzSplit = -14;
// Colour of the dashed frame drawn at design time.
constexpr TvgColor kDesignFrameColor = 0xA0909090;

}  // namespace

// ----- TvgHeaderItem

TvgHeaderItem::TvgHeaderItem(rtl::TComponent* owner) : TvgCornerButton(owner) {
  FCanFocused = false;
  SetTextAlign(vgTextAlignNear);
  SetDragMode(vgDragAutomatic);
  // The right splitter resizes this item; the left one below resizes the item before it.
  FSplitter = MakeSplitter(vaRight);
  // Only a move with the splitter pressed counts as a drag; AutoCapture keeps moves coming while
  // the pointer is outside the strip.
  FSplitter->OnMouseMove = [this](rtl::TObject*, TvgShiftState, float x, float y, float, float) {
    if (FSplitter->Pressed()) DoSplitterMouseMove({x, y});
  };
  FLeftSplitter = MakeSplitter(vaLeft);
  FLeftSplitter->OnMouseMove = [this](rtl::TObject*, TvgShiftState, float x, float y, float, float) {
    if (FLeftSplitter->Pressed()) DoLeftSplitterMouseMove({x, y});
  };
}

TvgHeaderItem::~TvgHeaderItem() { TearDown(); }

void TvgHeaderItem::Publish(rtl::TPublisher<TvgHeaderItem>& p) {
  using T = TvgHeaderItem;
  p.Property("CanFocused", &T::CanFocused, &T::SetCanFocused).Default(false);
  p.Property("TextAlign", &T::TextAlign, &T::SetTextAlign).Default(vgTextAlignNear);
  p.Property("DragMode", &T::DragMode, &T::SetDragMode).Default(vgDragAutomatic);
}

// Splitters are locked, not streamed, and hit-testable strips docked to one edge of the item.
TvgVisualObject* TvgHeaderItem::MakeSplitter(TvgAlign align) {
  auto* splitter = new TvgVisualObject(this);
  splitter->SetParent(this);
  splitter->SetWidth(kSplitterWidth);
  splitter->SetAlign(align);
  splitter->SetLocked(true);
  splitter->SetStored(false);
  splitter->SetHitTest(true);
  splitter->SetAutoCapture(true);
  splitter->SetCursor(kCursorHorzSplit);
  return splitter;
}

// Only a direct parent counts, unlike the grid lookup of columns.
TvgHeader* TvgHeaderItem::Header() const {
  TvgObject* parent = Parent();
  return parent && parent->InheritsFrom(TvgHeader::StaticClass()) ? static_cast<TvgHeader*>(parent) : nullptr;
}

void TvgHeaderItem::DoSplitterMouseMove(TvgPoint splitterPoint) {
  // The pointer's x in the item's own coordinates becomes its width: a pointer 120 px right of the
  // item's left edge gives 120, and one left of the edge gives 0.
  float size = std::max(AbsoluteToLocal(FSplitter->LocalToAbsolute(splitterPoint)).X, 0.0f);
  TvgHeader* header = Header();
  // The handler sees the proposed width before it is applied.
  if (header) header->OnResizeItem(this, size);
  SetWidth(size);
  if (header) header->Realign();
}

void TvgHeaderItem::DoLeftSplitterMouseMove(TvgPoint splitterPoint) {
  const int index = GetIndex();
  // The first item has no item before it to resize.
  if (index <= 0) return;
  auto* previous = dynamic_cast<TvgHeaderItem*>(Parent()->GetChild(index - 1));
  if (!previous) return;
  const TvgPoint absolute = FLeftSplitter->LocalToAbsolute(splitterPoint);
  // The point goes through absolute coordinates into the previous item's right splitter, so the
  // same width rule applies as if that splitter were dragged.
  previous->DoSplitterMouseMove(previous->FSplitter->AbsoluteToLocal(absolute));
}

void TvgHeaderItem::DragOver(const TvgDragObject& data, TvgPoint point, bool& accept) {
  inherited::DragOver(data, point, accept);
  auto* dragged = dynamic_cast<TvgHeaderItem*>(data.Source);
  // Accepts only another item from the same header, and only onto items with automatic drag mode,
  // so the manual-drag filler never takes a drop.
  accept = dragged && dragged != this && Header() && dragged->Header() == Header() && DragMode() == vgDragAutomatic;
}

void TvgHeaderItem::DragDrop(const TvgDragObject& data, TvgPoint point) {
  inherited::DragDrop(data, point);
  auto* dragged = dynamic_cast<TvgHeaderItem*>(data.Source);
  TvgHeader* header = Header();
  if (!dragged || !header || dragged->Header() != header || dragged == this) return;
  const int oldIndex = dragged->GetIndex();
  const int newIndex = GetIndex();
  // The dragged item takes the target's index: dragging item 0 onto item 2 moves it to index 2 and
  // reports old 0 and new 2.
  dragged->SetIndex(newIndex);
  header->OnRealignItem(dragged, oldIndex, newIndex);
  header->Realign();
}

// ----- TvgHeader

TvgHeader::TvgHeader(rtl::TComponent* owner) : TvgControl(owner) {
  SetClipChildren(true);
  // The filler is locked, not streamed and set to manual drag, so it cannot be dragged or stored.
  FLastItem = new TvgHeaderItem(this);
  FLastItem->SetParent(this);
  FLastItem->SetStored(false);
  FLastItem->SetLocked(true);
  FLastItem->SetWidth(kFillerWidth);
  FLastItem->SetDragMode(vgDragManual);
}

TvgHeader::~TvgHeader() { TearDown(); }

void TvgHeader::Publish(rtl::TPublisher<TvgHeader>& p) {
  using T = TvgHeader;
  p.Property("CanFocused", &T::CanFocused, &T::SetCanFocused).Default(false);
  p.Property("ClipChildren", &T::ClipChildren, &T::SetClipChildren).Default(true);
  p.Property("OnRealignItem", &T::OnRealignItem);
  p.Property("OnResizeItem", &T::OnResizeItem);
  p.Property("Radius", &T::Radius, &T::SetRadius).Default(0.0f);
  p.Property("Sides", &T::Sides, &T::SetSides).Default(AllSides);
}

TvgHeaderItem* TvgHeader::GetItem(int index) const { return dynamic_cast<TvgHeaderItem*>(GetChild(index)); }

void TvgHeader::SetOffset(float value) {
  // Unchanged values skip the relayout.
  if (value == FOffset) return;
  FOffset = value;
  Realign();
}

void TvgHeader::SetRadius(float value) {
  if (value == FRadius) return;
  FRadius = value;
  Realign();
}

void TvgHeader::SetSides(TvgSides value) {
  if (value == FSides) return;
  FSides = value;
  Realign();
}

void TvgHeader::Realign() {
  inherited::Realign();
  // Layout sets item bounds, which can call Realign again; the flag stops that nesting, and it is
  // cleared again if layout throws so later layouts still run.
  if (IsDestroying() || FRealigning || ChildrenCount() == 0) return;
  FRealigning = true;
  try {
    LayOutItems();
  } catch (...) {
    FRealigning = false;
    throw;
  }
  FRealigning = false;
}

void TvgHeader::LayOutItems() {
  // The filler is moved to the end of the children so it is laid out after every other item.
  if (FLastItem) FLastItem->BringToFront();
  // FOffset shifts the whole row, so items can scroll with the content beneath them.
  const TvgRect r = Margins()->MarginRect({FOffset, 0, FOffset + Width(), Height()});
  float x = r.Left;
  bool first = true;
  // Iterates over a copy so changes to the child list during layout do not disturb the loop.
  for (TvgObject* child : std::vector<TvgObject*>(Children())) {
    auto* item = dynamic_cast<TvgHeaderItem*>(child);
    if (!item) continue;
    const bool filler = item == FLastItem;
    if (item->Visible()) {
      item->SetBounds(x, r.Top, item->Width(), Height());
      // Hidden items take no room; the filler's width is not added because it is set from what is
      // left.
      if (!filler) x += item->Width();
    }
    item->SetxRadius(FRadius);
    item->SetyRadius(FRadius);
    TvgSides sides = FSides;
    // The first item rounds the top-left corner and drops its right side, middle items draw their
    // left side only, and the filler rounds the top-right corner with a left side.
    if (first) {
      item->SetCorners({vgCornerTopLeft});
      sides.Exclude(vgSideRight);
    } else if (filler) {
      item->SetCorners({vgCornerTopRight});
      sides.Include(vgSideLeft);
    } else {
      item->SetCorners({});
      sides.Include(vgSideLeft).Exclude(vgSideRight);
    }
    item->SetSides(sides);
    first = false;
  }
  // The filler gets the rest of the row: with the row ending at 400 and items ending at 310 it
  // becomes 90 wide, and 0 when items overflow.
  if (FLastItem) FLastItem->SetWidth(x > r.Right ? 0 : r.Right - x);
}

void TvgHeader::Paint() {
  inherited::Paint();
  IvgScene* scene = GetScene();
  TvgCanvas* canvas = GetCanvas();
  // The dashed frame is drawn only at design time and not while painting into another target.
  if (!scene || !scene->GetDesignTime() || !canvas || Locked() || InPaintTo()) return;
  TvgSavedCanvasState saved(*canvas);
  canvas->Stroke()->SetStyle(vgBrushSolid);
  canvas->Stroke()->SetSolidColor(kDesignFrameColor);
  canvas->SetStrokeThickness(1);
  canvas->SetStrokeDash(vgDashDash);
  TvgRect frame = GetLocalRect();
  // Inset by half a pixel so the 1 px line falls inside the control's bounds.
  vgInflateRect(frame, -0.5f, -0.5f);
  canvas->DrawRect(frame, 0, 0, AllCorners, GetAbsoluteOpacity(), vgCornerRound);
}

}  // namespace vg
