/*
 * Implements the virtual-row grids. TvgCustomGrid is a scroll box whose content holds the columns
 * side by side and is sized to RowCount rows, while each column keeps cell controls only for the
 * rows in view. GetContentBounds lays the columns out, and vertical scrolling moves them to the
 * top row's y so their pooled cells follow. A highlight cloned from the style's selection part and
 * a focus frame mark the current row and column; UpdateSelection repositions them after every
 * layout, scroll and selection change. The style's header mirrors the columns, and its resize and
 * reorder events flow back to them. Values pass through GetValue and SetValue: events in TvgGrid,
 * per-column text stores in TvgStringGrid.
 */
#include "ui/controls/vg_grid.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/controls/vg_panels.h"
#include "ui/core/vg_keys.h"

RTL_DEFINE_CLASS(vg::TvgCustomGrid)
RTL_DEFINE_CLASS(vg::TvgGrid)
RTL_DEFINE_CLASS(vg::TvgStringGrid)

namespace vg {

namespace {

constexpr float kMinRowHeight = 5;
constexpr float kMinColumnWidth = 10;
constexpr TvgColor kGridOddRowColor = 0x20000000;
constexpr TvgColor kLineColor = 0xFF202020;

// Returns the visual view of a style part, or nullptr for a missing or non-visual part.
TvgVisualObject* VisualPart(TvgObject* part) { return part && part->IsVisual() ? part->Visual() : nullptr; }

// A style part that is not a brush object leaves the brush at its default.
void CopyBrushPart(TvgObject* part, TvgBrush& brush) {
  if (auto* object = dynamic_cast<TvgBrushObject*>(part)) brush.Assign(object->Brush());
}

}  // namespace

TvgCustomGrid::TvgCustomGrid(rtl::TComponent* owner)
    : TvgScrollBox(owner),
      FOddFill(new TvgBrush(vgBrushSolid, kGridOddRowColor)),
      FLineFill(new TvgBrush(vgBrushSolid, kLineColor)) {
  SetWidth(100);
  SetHeight(100);
  FCanFocused = true;
  SetAutoCapture(true);
}

TvgCustomGrid::~TvgCustomGrid() { TearDown(); }

void TvgCustomGrid::Publish(rtl::TPublisher<TvgCustomGrid>& p) {
  using T = TvgCustomGrid;
  p.Property("AlternatingRowBackground", &T::AlternatingRowBackground, &T::SetAlternatingRowBackground)
      .Default(false);
  p.Property("CanFocused", &T::CanFocused, &T::SetCanFocused).Default(true);
  p.Property("DisableFocusEffect", &T::DisableFocusEffect, &T::SetDisableFocusEffect).Default(false);
  p.Property("RowHeight", &T::RowHeight, &T::SetRowHeight).Default(21.0f);
  p.Property("ShowSelectedCell", &T::ShowSelectedCell, &T::SetShowSelectedCell).Default(true);
  p.Property("ShowVertLines", &T::ShowVertLines, &T::SetShowVertLines).Default(true);
  p.Property("ShowHorzLines", &T::ShowHorzLines, &T::SetShowHorzLines).Default(true);
  p.Property("ShowHeader", &T::ShowHeader, &T::SetShowHeader).Default(true);
  p.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
  p.Property("OnEdititingDone", &T::OnEdititingDone);
}

// A semicolon-separated list of the child classes the grid offers as items.
std::string TvgCustomGrid::ItemClass() const {
  return "TvgColumn;TvgCheckColumn;TvgProgressColumn;TvgPopupColumn;TvgImageColumn";
}

// Columns and selection items go into the scroll content so they scroll with the rows. Other
// children, and all children while there is no content, go to the scroll box itself.
void TvgCustomGrid::AddObject(TvgObject* child) {
  const bool intoContent =
      child->InheritsFrom(TvgColumn::StaticClass()) || child->InheritsFrom(TvgSelectionItem::StaticClass());
  if (intoContent && Content())
    Content()->AddObject(child);
  else
    inherited::AddObject(child);
}

// ----- properties

void TvgCustomGrid::SetRowCount(int value) {
  // Negative counts become 0. Realign resizes the content, and a current row past a shortened end
  // moves to the last row. A count of 0 leaves the current row as it is, and UpdateSelection then
  // hides the highlight.
  value = std::max(value, 0);
  if (value == FRowCount) return;
  FRowCount = value;
  Realign();
  if (FSelected >= FRowCount && FRowCount > 0) SetSelected(FRowCount - 1);
}

void TvgCustomGrid::SetRowHeight(float value) {
  // Heights below 5 become 5; Realign resizes the content to the new row pitch.
  value = std::max(value, kMinRowHeight);
  if (value == FRowHeight) return;
  FRowHeight = value;
  Realign();
}

void TvgCustomGrid::SetAlternatingRowBackground(bool value) {
  if (value == FAlternatingRowBackground) return;
  FAlternatingRowBackground = value;
  Repaint();
}

void TvgCustomGrid::SetShowHorzLines(bool value) {
  if (value == FShowHorzLines) return;
  FShowHorzLines = value;
  Repaint();
}

void TvgCustomGrid::SetShowVertLines(bool value) {
  if (value == FShowVertLines) return;
  FShowVertLines = value;
  Repaint();
}

void TvgCustomGrid::SetShowHeader(bool value) {
  // Stored even without a header, so ApplyStyle can apply it to the next style's header.
  FShowHeader = value;
  if (FHeader) FHeader->SetVisible(value);
}

void TvgCustomGrid::SetShowSelectedCell(bool value) {
  FShowSelectedCell = value;
  UpdateSelection();
}

// ----- addressing and geometry

int TvgCustomGrid::ColumnCount() const {
  if (!Content()) return 0;
  // Only TvgColumn children count; other content children such as selection items do not.
  return static_cast<int>(std::count_if(Content()->Children().begin(), Content()->Children().end(),
                                        [](TvgObject* child) { return child->InheritsFrom(TvgColumn::StaticClass()); }));
}

TvgColumn* TvgCustomGrid::ColumnByIndex(int index) const {
  if (!Content() || index < 0) return nullptr;
  for (TvgObject* child : Content()->Children()) {
    if (!child->InheritsFrom(TvgColumn::StaticClass())) continue;
    // The index counts columns only: with children column A, a selection item, column B, index 1
    // gives B.
    if (index-- == 0) return static_cast<TvgColumn*>(child);
  }
  return nullptr;
}

int TvgCustomGrid::RowByPoint(float x, float y) {
  if (!Content()) return -1;
  // Maps through absolute coordinates into the content, so scrolling is included: content y 50
  // with RowHeight 21 gives row 2. The result is not clamped to the rows.
  const TvgPoint p = Content()->AbsoluteToLocal(LocalToAbsolute({x, y}));
  return static_cast<int>(std::trunc(p.Y / FRowHeight));
}

TvgColumn* TvgCustomGrid::ColumnByPoint(float x, float y) {
  if (!Content()) return nullptr;
  const TvgPoint absolute = LocalToAbsolute({x, y});
  const TvgRect gridRect = GetUpdateRect();
  for (TvgObject* child : Content()->Children()) {
    if (!child->InheritsFrom(TvgColumn::StaticClass())) continue;
    auto* column = static_cast<TvgColumn*>(child);
    // A column matches only when it is visible, overlaps the grid's own update rect and contains
    // the point in its local coordinates.
    if (column->Visible() && vgIntersectRect(column->GetUpdateRect(), gridRect) &&
        vgPtInRect(column->AbsoluteToLocal(absolute), column->GetLocalRect()))
      return column;
  }
  return nullptr;
}

// For example, scroll value 100 with RowHeight 21 gives row 4.
int TvgCustomGrid::GetTopRow() const { return static_cast<int>(std::trunc(VScrollBarValue() / FRowHeight)); }

// Two extra rows cover the partly visible rows at top and bottom: client height 100 with RowHeight
// 21 gives 4 + 2 = 6.
int TvgCustomGrid::GetVisibleRows() { return static_cast<int>(std::trunc(ClientHeight() / FRowHeight)) + 2; }

// Never more than RowCount, so a short table needs no spare cells.
int TvgCustomGrid::PoolSize() { return std::min(FRowCount, GetVisibleRows()); }

TvgPoint TvgCustomGrid::ContentToView(TvgPoint contentPoint) {
  const TvgPoint absolute = Content()->LocalToAbsolute(contentPoint);
  // With a selection part, the point goes into its parent's coordinates, and stays absolute when
  // that parent is not visual; otherwise it goes into the viewport's coordinates.
  TvgVisualObject* view = FSelection ? VisualPart(FSelection->Parent()) : ContentLayout();
  return view ? view->AbsoluteToLocal(absolute) : absolute;
}

TvgPoint TvgCustomGrid::ContentToViewport(TvgPoint contentPoint) {
  return ContentLayout()->AbsoluteToLocal(Content()->LocalToAbsolute(contentPoint));
}

// ----- the value source

rtl::Variant TvgCustomGrid::GetValue(int col, int row) {
  // Handlers fill the value in place; without one, or when they leave it alone, the result stays
  // Null.
  rtl::Variant value = rtl::Variant::Null();
  OnGetValue(this, col, row, value);
  return value;
}

void TvgCustomGrid::SetValue(int col, int row, const rtl::Variant& value) { OnSetValue(this, col, row, value); }

bool TvgCustomGrid::CanEditAcceptKey(char16_t) { return true; }

bool TvgCustomGrid::CanEditModify() { return !FReadOnly; }

void TvgCustomGrid::Reset() { SetFocus(); }

// ----- layout

void TvgCustomGrid::UpdateColumns() {
  // Every column sits at the top row's y, so its pooled cells cover the rows in view: top row 4 at
  // RowHeight 21 puts them at y 84.
  const float top = float(GetTopRow()) * FRowHeight;
  // GetColumn returns nullptr past the last column, which ends the loop.
  for (int i = 0; TvgColumn* column = GetColumn(i); ++i) {
    column->Position()->SetY(top);
    column->UpdateColumn();
  }
}

TvgRect TvgCustomGrid::GetContentBounds() {
  TvgRect r = GetLocalRect();
  TvgVisualObject* view = ContentLayout();
  // While updating, or before the style supplies a viewport, the grid's own rect is returned and
  // no layout work is done.
  if (Updating() > 0 || !view) return r;
  r = view->GetLocalRect();
  if (ColumnCount() > 0) {
    float x = r.Left;
    const float top = float(GetTopRow()) * FRowHeight;
    // Columns are placed left to right in child order, each as tall as the client area. Three
    // columns 50 wide and 100 rows of 21 give content of 150 × 2100.
    for (int i = 0; TvgColumn* column = GetColumn(i); ++i) {
      column->SetBounds(x, top, column->Width(), ClientHeight());
      column->UpdateColumn();
      x += column->Width();
    }
    r.Right = x;
    r.Bottom = r.Top + float(FRowCount) * FRowHeight;
  }
  // The content is never smaller than the viewport, so a narrow or short table still fills it.
  r.Right = std::max(r.Right, r.Left + view->Width());
  r.Bottom = std::max(r.Bottom, r.Top + view->Height());
  // Layout changed column positions and content size, so the column pools, the header and the
  // highlight are refreshed before returning.
  UpdateColumns();
  UpdateHeader();
  UpdateSelection();
  return r;
}

void TvgCustomGrid::HScrollChange(rtl::TObject* sender) {
  // Horizontal scrolling moves the highlight and focus frame in view coordinates and shifts the
  // header by the new offset.
  inherited::HScrollChange(sender);
  UpdateSelection();
  UpdateHeader();
}

void TvgCustomGrid::VScrollChange(rtl::TObject* sender) {
  // Vertical scrolling changes the top row, so the columns move and refill their pools.
  inherited::VScrollChange(sender);
  UpdateColumns();
  UpdateSelection();
}

// ----- current row and column

void TvgCustomGrid::SetSelected(int value) {
  // The comparison uses the raw value, before clamping.
  if (value == FSelected) return;
  // Clamped to 0..RowCount-1; with no rows, the max gives 0 and the upper bound then gives -1.
  FSelected = std::max(value, 0);
  if (FSelected > FRowCount - 1) FSelected = FRowCount - 1;
  if (TvgScrollBar* bar = VScrollBar(); bar && bar->Visible()) {
    // A row at or above the top row scrolls to the top. A row whose top lies below the last full
    // row's slot scrolls so its bottom meets the view's bottom. With ClientHeight 100, RowHeight
    // 21, scroll 0 and row 5: 105 > 79, so the scroll becomes 105 - 100 + 21 = 26, showing
    // 26..126.
    const float rowTop = float(FSelected) * FRowHeight;
    if (GetTopRow() >= FSelected) bar->SetValue(rowTop);
    if (rowTop > ClientHeight() + bar->Value() - FRowHeight) bar->SetValue(rowTop - ClientHeight() + FRowHeight);
  }
  UpdateSelection();
}

void TvgCustomGrid::SetColumnIndex(int value) {
  // Any value is stored; the scrolling below runs only when a column exists at that index and the
  // horizontal bar is shown.
  if (value == FColumnIndex) return;
  FColumnIndex = value;
  UpdateSelection();
  TvgColumn* column = GetColumn(value);
  TvgScrollBar* bar = HScrollBar();
  if (!column || !bar || !bar->Visible()) return;
  const float x = column->Position()->X();
  // A column left of the view aligns its left edge with the view; one past the right edge aligns
  // its right edge with the view's right edge.
  if (x < bar->Value()) bar->SetValue(x);
  if (x + column->Width() > ClientWidth() + bar->Value()) bar->SetValue(x + column->Width() - ClientWidth());
}

// ----- selection highlight and focus frame

void TvgCustomGrid::HideSelection() {
  for (TvgVisualObject* clone : FSelections) clone->SetVisible(false);
  if (FFocus) FFocus->SetVisible(false);
}

// Clones of the selection part are made on demand. Each is owned by the grid, placed beside the
// part, unnamed and not streamed.
TvgVisualObject* TvgCustomGrid::SelectionClone(std::size_t index) {
  while (FSelections.size() <= index) {
    TvgObject* clone = FSelection->Clone(this);
    clone->SetResourceName({});
    clone->SetParent(FSelection->Parent());
    clone->SetStored(false);
    FSelections.push_back(clone->Visual());
  }
  return FSelections[index];
}

void TvgCustomGrid::UpdateSelection() {
  // Without a selection part or any column, nothing is shown or hidden.
  if (!FSelection || ColumnCount() == 0) return;
  if (FSelected < 0 || FSelected >= FRowCount) {
    HideSelection();
    return;
  }
  const TvgPoint topLeft = ContentToView({0, float(FSelected) * FRowHeight});
  // The highlight spans the wider of the client area and the content, so it reaches across all
  // columns and still fills a view wider than the table.
  const float width = std::max(ClientWidth(), Content()->Width());
  const TvgRect rowRect{topLeft.X, topLeft.Y, topLeft.X + width, topLeft.Y + FRowHeight};
  TvgVisualObject* highlight = SelectionClone(0);
  highlight->SetVisible(true);
  highlight->SetBounds(rowRect.Left, rowRect.Top, vgRectWidth(rowRect), vgRectHeight(rowRect));
  // Only clone 0 is used; any further clones stay hidden.
  for (std::size_t i = 1; i < FSelections.size(); ++i) FSelections[i]->SetVisible(false);
  PlaceFocus(rowRect);
  // After the highlight moves, the columns update their cells' selected state.
  for (int i = 0; TvgColumn* column = GetColumn(i); ++i) column->UpdateSelected();
}

void TvgCustomGrid::PlaceFocus(const TvgRect& rowRect) {
  if (!FFocus) return;
  // With ShowSelectedCell off the frame hides; an out-of-range ColumnIndex leaves it as it was.
  if (!FShowSelectedCell) {
    FFocus->SetVisible(false);
    return;
  }
  TvgColumn* column = GetColumn(FColumnIndex);
  if (!column) return;
  const TvgBounds& padding = *FFocus->Padding();
  FFocus->SetVisible(true);
  // Brought to front so the frame draws above the row highlight.
  FFocus->BringToFront();
  // The frame takes the column's x, mapped into view coordinates, and the row's top, shrunk by the
  // part's padding on each side.
  FFocus->SetBounds(ContentToView({column->Position()->X(), 0}).X + padding.Left(), rowRect.Top + padding.Top(),
                    column->Width() - padding.Left() - padding.Right(),
                    vgRectHeight(rowRect) - padding.Top() - padding.Bottom());
}

// ----- header

void TvgCustomGrid::UpdateHeader() {
  if (!FHeader) return;
  // Negating the horizontal scroll value keeps the header aligned with the scrolled columns.
  FHeader->SetOffset(-HScrollBarValue());
  const int columns = ColumnCount();
  int items = 0;
  // Header items other than LastItem are counted, and missing ones are created locked and
  // unstored; extra items are kept.
  for (TvgObject* child : FHeader->Children())
    if (child != FHeader->LastItem() && child->InheritsFrom(TvgHeaderItem::StaticClass())) ++items;
  for (; items < columns; ++items) {
    auto* item = new TvgHeaderItem(this);
    item->SetParent(FHeader);
    item->SetLocked(true);
    item->SetStored(false);
  }
  FHeader->LastItem()->BringToFront();
  // Header item k takes the text and width of column k; a missing item at k is skipped.
  for (int k = 0; k < columns; ++k) {
    TvgHeaderItem* item = FHeader->GetItem(k);
    TvgColumn* column = GetColumn(k);
    if (!item) continue;
    item->SetText(column->Header());
    item->SetWidth(column->Width());
  }
  FHeader->Realign();
}

void TvgCustomGrid::ResizeItem(rtl::TObject* sender, float& newSize) {
  // Columns never shrink below 10 wide; the clamped size is written back to the header through
  // newSize.
  newSize = std::max(newSize, kMinColumnWidth);
  auto* item = dynamic_cast<TvgHeaderItem*>(sender);
  // The header item's index selects the column with the same column index.
  if (TvgColumn* column = item ? GetColumn(item->GetIndex()) : nullptr) column->SetWidth(newSize);
}

void TvgCustomGrid::RealignItem(rtl::TObject*, int oldIndex, int newIndex) {
  TvgColumn* column = GetColumn(oldIndex);
  // The move is refused for an unknown column or for a target outside the content's children.
  if (!column || newIndex < 0 || newIndex >= Content()->ChildrenCount()) return;
  // Header items never take the focus, so an edit may still be open: it is
  // stored under the cell's address before the addresses change.
  IvgScene* scene = GetScene();
  if (scene && scene->GetFocused() && scene->GetFocused()->IsAncestorOrSelf(Content())) SetFocus();
  // When the moved column is current, ColumnIndex follows it to its new index before the column
  // moves.
  if (column->GetIndex() == FColumnIndex) SetColumnIndex(newIndex);
  column->SetIndex(newIndex);
  Realign();
}

// ----- style

void TvgCustomGrid::ApplyStyle() {
  inherited::ApplyStyle();
  if (TvgVisualObject* view = ContentLayout()) {
    // Row backgrounds are painted in OnBeforePaint, so they come ahead of the grid lines painted
    // in OnPaint.
    view->OnBeforePaint = [this](rtl::TObject*, TvgCanvas* canvas, const TvgRect&) { PaintRowBackground(*canvas); };
    view->OnPaint = [this](rtl::TObject*, TvgCanvas* canvas, const TvgRect& rect) { PaintLines(*canvas, rect); };
  }
  // A style without a "header" part leaves FHeader nullptr, and every header step is skipped.
  FHeader = dynamic_cast<TvgHeader*>(FindResource("header"));
  if (FHeader) {
    FHeader->OnRealignItem = [this](rtl::TObject* sender, int oldIndex, int newIndex) {
      RealignItem(sender, oldIndex, newIndex);
    };
    FHeader->OnResizeItem = [this](rtl::TObject* sender, float& newSize) { ResizeItem(sender, newSize); };
    FHeader->SetVisible(FShowHeader);
  }
  // The selection and focus parts start hidden; UpdateSelection shows them once a row is current.
  FSelection = VisualPart(FindResource("selection"));
  if (FSelection) FSelection->SetVisible(false);
  FFocus = VisualPart(FindResource("focus"));
  if (FFocus) FFocus->SetVisible(false);
  // Style brushes, when present, replace the odd-row and line brushes.
  CopyBrushPart(FindResource("AlternatingRowBackground"), *FOddFill);
  CopyBrushPart(FindResource("LineFill"), *FLineFill);
  // The new style's parts are brought up to date with the current columns, header and selection.
  UpdateColumns();
  UpdateHeader();
  UpdateSelection();
}

void TvgCustomGrid::FreeStyle() {
  inherited::FreeStyle();
  // The style parts are gone, so the pointers and the clone list are cleared. UpdateSelection,
  // PlaceFocus and UpdateHeader then do nothing until the next ApplyStyle.
  FSelection = FFocus = nullptr;
  FHeader = nullptr;
  FSelections.clear();
}

// ----- painting on the viewport

void TvgCustomGrid::PaintRowBackground(TvgCanvas& canvas) {
  if (!FAlternatingRowBackground || !ContentLayout()) return;
  canvas.Fill()->Assign(FOddFill.get());
  const float opacity = GetAbsoluteOpacity();
  const int top = GetTopRow();
  // Only pooled rows are painted, stopping at RowCount.
  const int last = std::min(top + PoolSize(), FRowCount);
  for (int row = top; row < last; ++row) {
    // Only odd rows get the fill: top row 4 with a pool of 6 paints rows 5, 7 and 9.
    if (row % 2 == 0) continue;
    const TvgPoint p = ContentToViewport({0, float(row) * FRowHeight});
    canvas.FillRect({p.X, p.Y, p.X + Content()->Width(), p.Y + FRowHeight}, 0, 0, AllCorners, opacity,
                    vgCornerRound);
  }
}

void TvgCustomGrid::PaintLines(TvgCanvas& canvas, const TvgRect& rect) {
  if ((!FShowHorzLines && !FShowVertLines) || !ContentLayout()) return;
  // The saved state is restored on leaving, undoing the clip and stroke changes.
  TvgSavedCanvasState saved(canvas);
  canvas.IntersectClipRect(rect);
  canvas.Stroke()->Assign(FLineFill.get());
  canvas.SetStrokeThickness(1);
  canvas.SetStrokeDash(vgDashSolid);
  const float opacity = GetAbsoluteOpacity();
  const int top = GetTopRow();
  const int rows = PoolSize();
  if (FShowHorzLines) {
    // rows + 1 lines mark the boundaries of the pooled rows; the half-unit shift puts each 1-wide
    // stroke on one pixel row rather than across two.
    for (int r = 0; r <= rows; ++r) {
      const TvgPoint p = ContentToViewport({0, float(top + r) * FRowHeight});
      canvas.DrawLine({p.X, p.Y - 0.5f}, {p.X + Content()->Width(), p.Y - 0.5f}, opacity);
    }
  }
  if (FShowVertLines) {
    for (int i = 0; TvgColumn* column = GetColumn(i); ++i) {
      // A vertical line runs down each column's right edge, from the column's y, for the pooled
      // rows' height.
      const TvgPoint p = ContentToViewport({column->Position()->X() + column->Width(), column->Position()->Y()});
      canvas.DrawLine({p.X + 0.5f, p.Y}, {p.X + 0.5f, p.Y + float(rows) * FRowHeight}, opacity);
    }
  }
}

// ----- mouse and keys

void TvgCustomGrid::SelectAt(float x, float y) {
  // The row is always set, with SetSelected clamping it; the column changes only when the point is
  // over a column.
  SetSelected(RowByPoint(x, y));
  if (TvgColumn* column = ColumnByPoint(x, y)) SetColumnIndex(column->GetIndex());
}

void TvgCustomGrid::MouseDown(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseDown(button, shift, x, y);
  if (button == vgMouseLeft) SelectAt(x, y);
}

void TvgCustomGrid::MouseMove(TvgShiftState shift, float x, float y, float dx, float dy) {
  inherited::MouseMove(shift, x, y, dx, dy);
  // Moving with the button held keeps moving the current cell.
  if (Pressed()) SelectAt(x, y);
}

TvgControl* TvgCustomGrid::CurrentCell() {
  TvgColumn* column = GetColumn(FColumnIndex);
  return column ? column->CellControlByRow(FSelected) : nullptr;
}

bool TvgCustomGrid::MoveByKey(std::uint16_t key, TvgShiftState shift) {
  const bool ctrl = (shift & vgCtrl) != 0;
  switch (key) {
    case kKeyPageUp:
      // Paging moves by the pool size, and SetSelected clamps the result: row 3 with a pool of 6
      // goes to -3 and lands on 0.
      if (FSelected >= 1) SetSelected(FSelected - PoolSize());
      // Navigation keys return true even when nothing moved, so KeyDown consumes them.
      return true;
    case kKeyPageDown:
      if (FSelected < FRowCount - 1) SetSelected(FSelected + PoolSize());
      return true;
    case kKeyEnd:
      // With Ctrl, End and Home jump to the last or first row; without it, to the last or first
      // column.
      if (ctrl)
        SetSelected(FRowCount - 1);
      else if (ColumnCount() > 0)
        SetColumnIndex(ColumnCount() - 1);
      return true;
    case kKeyHome:
      if (ctrl)
        SetSelected(0);
      else if (ColumnCount() > 0)
        SetColumnIndex(0);
      return true;
    case kKeyLeft:
      if (FColumnIndex > 0) SetColumnIndex(FColumnIndex - 1);
      return true;
    case kKeyUp:
      if (FSelected > 0) SetSelected(FSelected - 1);
      return true;
    case kKeyRight:
      if (FColumnIndex < ColumnCount() - 1) SetColumnIndex(FColumnIndex + 1);
      return true;
    case kKeyDown:
      if (FSelected < FRowCount - 1) SetSelected(FSelected + 1);
      return true;
    case kKeyF2:
      if (TvgControl* cell = CurrentCell()) cell->SetFocus();
      return true;
    default:
      return false;
  }
}

void TvgCustomGrid::KeyDown(std::uint16_t& key, char16_t& keyChar, TvgShiftState shift) {
  inherited::KeyDown(key, keyChar, shift);
  // Without rows, only the inherited handling runs.
  if (FRowCount < 1) return;
  TvgColumn* column = GetColumn(FColumnIndex);
  // A typed character starts an edit only when both the grid and the column are writable; the key
  // reaches the cell only if the cell took the focus.
  if (keyChar != 0 && !FReadOnly && column && !column->ReadOnly()) {
    if (TvgControl* cell = CurrentCell()) {
      cell->SetFocus();
      if (cell->IsFocused()) cell->KeyDown(key, keyChar, shift);
    }
  }
  // Clearing key marks handled navigation keys as consumed.
  if (MoveByKey(key, shift)) key = 0;
}

// ----- TvgGrid

void TvgGrid::Publish(rtl::TPublisher<TvgGrid>& p) {
  using T = TvgGrid;
  p.Property("RowCount", &T::RowCount, &T::SetRowCount).Default(100);
  p.Property("OnGetValue", &T::OnGetValue);
  p.Property("OnSetValue", &T::OnSetValue);
}

// ----- TvgStringGrid

TvgStringGrid::TvgStringGrid(rtl::TComponent* owner) : TvgCustomGrid(owner) {
  // GetContentBounds does no layout while updating, so setting the style resource skips that work
  // until EndUpdate.
  BeginUpdate();
  SetResource("gridstyle");
  EndUpdate();
}

TvgStringGrid::~TvgStringGrid() { TearDown(); }

void TvgStringGrid::Publish(rtl::TPublisher<TvgStringGrid>& p) {
  using T = TvgStringGrid;
  p.Property("Resource", &T::Resource, &T::SetResource).Default(std::string("gridstyle"));
  p.Property("RowCount", &T::RowCount, &T::SetRowCount).Default(100);
}

TvgStringColumn* TvgStringGrid::StoreColumn(int col) {
  // The store is resized to RowCount on each access whose sizes differ, so RowCount changes reach
  // it lazily; a column that is not a string column gives nullptr.
  auto* column = dynamic_cast<TvgStringColumn*>(GetColumn(col));
  if (column && static_cast<int>(column->Cells().size()) != RowCount()) column->SizeCells(RowCount());
  return column;
}

rtl::Variant TvgStringGrid::GetValue(int col, int row) {
  TvgStringColumn* column = StoreColumn(col);
  // Without a string column the value is Null.
  return column ? rtl::Variant(column->Cell(row)) : rtl::Variant::Null();
}

void TvgStringGrid::SetValue(int col, int row, const rtl::Variant& value) {
  if (TvgStringColumn* column = StoreColumn(col)) column->SetCell(row, value.AsWideString());
}

rtl::WideString TvgStringGrid::GetCells(int col, int row) {
  const rtl::Variant value = GetValue(col, row);
  // A Null value, from a missing column, becomes an empty string.
  return value.IsNull() ? rtl::WideString() : value.AsWideString();
}

void TvgStringGrid::SetCells(int col, int row, const rtl::WideString& value) { SetValue(col, row, value); }

void RegisterGridClasses() {
  // std::exchange returns the old flag and sets it, so only the first call registers.
  static bool registered = false;
  if (std::exchange(registered, true)) return;
  rtl::RegisterClasses<TvgTextCell, TvgCheckCell, TvgProgressCell, TvgPopupCell, TvgStringColumn>();
  RegisterVGObjects("Grid", {TvgGrid::StaticClass(), TvgStringGrid::StaticClass(), TvgHeader::StaticClass()});
  RegisterVGObjects("Grid Columns",
                    {TvgColumn::StaticClass(), TvgCheckColumn::StaticClass(), TvgProgressColumn::StaticClass(),
                     TvgPopupColumn::StaticClass(), TvgImageColumn::StaticClass()});
  RegisterVGObjects("Items", {TvgHeaderItem::StaticClass()});
}

}  // namespace vg
