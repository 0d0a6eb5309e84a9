/*
 * Binds a grid's rows to a small pool of reusable cell controls per column and sends edits made in
 * those cells back to the grid. UpdateColumn grows the pool to the visible row count, then lets
 * cell i show row GetTopRow()+i. Each cell's TagString holds its "column,row" address, which
 * CellAddress reads back for lookups and edit reports. Focus, key and change events from the cells
 * flow into the Cell* handlers, which call grid->SetValue and the editing-done event.
 * FUpdateColumn and FDisableChange are scoped flags that keep the column's own SetData calls from
 * being reported as user edits. TvgStringColumn stores one string per row and pushes stored values
 * into the matching visible cell.
 */
#include "ui/controls/vg_gridcolumn.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/rtl/TypeInfo.h"
#include "ui/controls/vg_flagscope.h"
#include "ui/controls/vg_grid.h"
#include "ui/core/vg_keys.h"
#include "ui/core/vg_textforms.h"

RTL_DEFINE_CLASS(vg::TvgTextCell)
RTL_DEFINE_CLASS(vg::TvgCheckCell)
RTL_DEFINE_CLASS(vg::TvgProgressCell)
RTL_DEFINE_CLASS(vg::TvgPopupCell)
RTL_DEFINE_CLASS(vg::TvgImageCell)
RTL_DEFINE_CLASS(vg::TvgColumn)
RTL_DEFINE_CLASS(vg::TvgCheckColumn)
RTL_DEFINE_CLASS(vg::TvgProgressColumn)
RTL_DEFINE_CLASS(vg::TvgPopupColumn)
RTL_DEFINE_CLASS(vg::TvgImageColumn)
RTL_DEFINE_CLASS(vg::TvgStringColumn)

namespace vg {

namespace {

// A cell's grid position, recovered from the tag the column writes on it.
struct TCellAddress {
  int Col;
  int Row;
};

// The tag is written by vgPointToString in UpdateColumn; the float parts are truncated, so a tag
// for column 2 and row 5 gives {2, 5}.
TCellAddress CellAddress(const TvgControl* cell) {
  const TvgPoint p = vgStringToPoint(cell->TagString);
  return {static_cast<int>(std::trunc(p.X)), static_cast<int>(std::trunc(p.Y))};
}

}  // namespace

// Grid image cells never open a file dialog when clicked.
TvgImageCell::TvgImageCell(rtl::TComponent* owner) : TvgImageControl(owner) { SetEnableOpenDialog(false); }

// ----- TvgColumn

TvgColumn::TvgColumn(rtl::TComponent* owner) : TvgControl(owner) {
  SetWidth(100);
  SetAutoTranslate(true);
  // The column does not take clicks itself; pooled cells take them once UpdateSelected makes them
  // editable.
  SetHitTest(false);
  FCanFocused = false;
}

TvgColumn::~TvgColumn() { TearDown(); }

void TvgColumn::Publish(rtl::TPublisher<TvgColumn>& p) {
  using T = TvgColumn;
  p.Property("Header", &T::Header, &T::SetHeader);
  p.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(false);
}

// Returns the nearest ancestor that is a grid, so a column still finds its grid through
// intermediate containers; nullptr when it has none.
TvgCustomGrid* TvgColumn::Grid() const {
  for (TvgObject* node = Parent(); node; node = node->Parent())
    if (node->InheritsFrom(TvgCustomGrid::StaticClass())) return static_cast<TvgCustomGrid*>(node);
  return nullptr;
}

// The text is kept even without a grid or header; the header item with the column's own index is
// updated only when both exist.
void TvgColumn::SetHeader(const rtl::WideString& value) {
  FHeader = value;
  TvgCustomGrid* grid = Grid();
  if (!grid || !grid->Header()) return;
  if (TvgHeaderItem* item = grid->Header()->GetItem(GetIndex())) item->SetText(value);
}

// The default column kind edits text; each change goes through TextCellChanged.
TvgControl* TvgColumn::CreateCellControl() {
  auto* cell = new TvgTextCell(this);
  cell->OnChange = [this](rtl::TObject* sender) { TextCellChanged(sender); };
  return cell;
}

// Only as many cells as rows can be seen are needed, never more than the grid has rows: 3 rows
// with 10 visible rows gives 3. Without a grid it is 0.
int TvgColumn::PoolSize() const {
  TvgCustomGrid* grid = Grid();
  return grid ? std::min(grid->RowCount(), grid->GetVisibleRows()) : 0;
}

// The pool only grows; cells beyond the needed size are hidden by UpdateColumn, not freed. New
// cells start hidden, unclickable and not streamed.
void TvgColumn::GrowPool(int size) {
  while (static_cast<int>(FCellControls.size()) < size) {
    TvgControl* cell = CreateCellControl();
    cell->SetParent(this);
    cell->SetHitTest(false);
    cell->SetVisible(false);
    cell->SetLocked(true);
    cell->SetStored(false);
    cell->OnCanFocused = [this](rtl::TObject* sender, bool& allowed) { CellCanFocused(sender, allowed); };
    cell->OnEnterFocus = [this](rtl::TObject* sender) { CellEnterFocus(sender); };
    cell->OnKeyDown = [this](rtl::TObject* sender, std::uint16_t& key, char16_t& keyChar, TvgShiftState shift) {
      CellKeyDown(sender, key, keyChar, shift);
    };
    FCellControls.push_back(cell);
  }
}

// Must run before the cells are rebound: if the focused cell is about to show another row, or no
// row at all, the focus moves to the grid so the edit ends while the tag still names the old cell.
// Expects a grid, which UpdateColumn has checked.
void TvgColumn::CommitMovingEdit(int topRow, int size) {
  TvgCustomGrid* grid = Grid();
  for (int i = 0; i < static_cast<int>(FCellControls.size()); ++i) {
    TvgControl* cell = FCellControls[i];
    if (!cell->IsFocused()) continue;
    const int row = topRow + i;
    // After a scroll, cell i maps to topRow+i; a tag still naming a different row means the edited
    // cell would move under the user.
    if (i >= size || row >= grid->RowCount() || row != CellAddress(cell).Row) grid->SetFocus();
    // At most one cell holds the focus, so the search ends at the first focused cell.
    return;
  }
}

void TvgColumn::UpdateColumn() {
  TvgCustomGrid* grid = Grid();
  if (!grid) return;
  const int size = PoolSize();
  const int top = grid->GetTopRow();
  // Runs before the updating flag is set, so an edit reported when the focus leaves is not
  // suppressed.
  CommitMovingEdit(top, size);
  // The flag stays set until the end of the method, so SetData below does not count as a user
  // edit.
  TFlagScope updating(FUpdateColumn);
  GrowPool(size);
  const int column = GetIndex();
  const float rowHeight = grid->RowHeight();
  for (int i = 0; i < static_cast<int>(FCellControls.size()); ++i) {
    TvgControl* cell = FCellControls[i];
    const int row = top + i;
    // Cells past the last row would show stale texts: they are hidden too.
    if (i >= size || row >= grid->RowCount()) {
      cell->SetVisible(false);
      continue;
    }
    const rtl::Variant value = grid->GetValue(column, row);
    const std::string tag = vgPointToString({float(column), float(row)});
    // A cell being edited keeps what was typed while it shows the same cell.
    const bool editing = cell->IsFocused() && cell->TagString == tag;
    cell->SetVisible(true);
    // Cells stack by pool index: with rowHeight 18, cell 2 is placed at y = 36 whatever row it
    // shows.
    cell->SetBounds(0, float(i) * rowHeight, Width(), rowHeight);
    cell->TagString = tag;
    if (!editing) cell->SetData(value);
  }
  // Editability depends on which rows the cells now show, so it is recomputed after every
  // rebinding.
  UpdateSelected();
}

// Only cells of the grid's current column that show selected rows may take the focus and clicks. A
// focused cell that loses this hands the focus back to the grid. A read-only grid or column
// returns without touching the cells.
void TvgColumn::UpdateSelected() {
  TvgCustomGrid* grid = Grid();
  if (!grid || grid->ReadOnly() || FReadOnly) return;
  const int size = PoolSize();
  const int top = grid->GetTopRow();
  const bool current = grid->ColumnIndex() == GetIndex();
  for (int i = 0; i < static_cast<int>(FCellControls.size()); ++i) {
    TvgControl* cell = FCellControls[i];
    const bool editable = current && i < size && grid->IsSelected(top + i);
    cell->SetCanFocused(editable);
    cell->SetHitTest(editable);
    if (!editable && cell->IsFocused()) grid->SetFocus();
  }
}

// Finds the visible cell whose tag names this row; nullptr when the row is scrolled out.
TvgControl* TvgColumn::CellControlByRow(int row) const {
  for (TvgControl* cell : FCellControls)
    if (cell->Visible() && CellAddress(cell).Row == row) return cell;
  return nullptr;
}

// The point is in grid coordinates; it is turned into each cell's own coordinates through absolute
// space before the hit test.
TvgControl* TvgColumn::CellControlByPoint(float x, float y) const {
  TvgCustomGrid* grid = Grid();
  if (!grid) return nullptr;
  const TvgPoint absolute = grid->LocalToAbsolute({x, y});
  for (TvgControl* cell : FCellControls)
    if (cell->Visible() && vgPtInRect(cell->AbsoluteToLocal(absolute), cell->GetLocalRect())) return cell;
  return nullptr;
}

void TvgColumn::ClearColumn() {
  // The pool is emptied before any cell is freed, so handlers running during Free see no cells.
  for (TvgControl* cell : std::exchange(FCellControls, {})) cell->Free();
}

// ----- editing through the pooled cells

void TvgColumn::CellCanFocused(rtl::TObject*, bool& allowed) {
  // Vetoes focus on a cell when the grid refuses edits or the column is read-only.
  TvgCustomGrid* grid = Grid();
  allowed = grid && grid->CanEditModify() && !FReadOnly;
}

void TvgColumn::CellEnterFocus(rtl::TObject* sender) {
  if (TvgCustomGrid* grid = Grid()) grid->SetColumnIndex(GetIndex());
  // The value at focus time is kept so Escape can restore it.
  FSaveData = static_cast<TvgControl*>(sender)->GetData();
}

void TvgColumn::CellKeyDown(rtl::TObject* sender, std::uint16_t& key, char16_t& keyChar, TvgShiftState shift) {
  TvgCustomGrid* grid = Grid();
  if (!grid) return;
  // Characters the grid rejects are cleared so the cell never receives them.
  if (keyChar != 0 && !grid->CanEditAcceptKey(keyChar)) keyChar = 0;
  switch (key) {
    case kKeyEnter:
      grid->SetFocus();
      // Leaving the cell has reported the edit; the cell must not report it again.
      key = 0;
      break;
    case kKeyEscape: {
      // Neither the restored text nor the cell losing the focus reports an edit.
      TFlagScope cancelling(FDisableChange);
      static_cast<TvgControl*>(sender)->SetData(FSaveData);
      grid->Reset();
      break;
    }
    // Up and Down end the edit by moving the focus to the grid, then pass the key on so the grid
    // moves its own selection.
    case kKeyUp:
    case kKeyDown:
      grid->SetFocus();
      grid->KeyDown(key, keyChar, shift);
      break;
    default:
      break;
  }
}

// Writes the cell's data to the grid at the address in the cell's tag, then raises the grid's
// editing-done event for that cell.
void TvgColumn::ReportEdit(TvgControl* cell) {
  TvgCustomGrid* grid = Grid();
  if (!grid) return;
  const TCellAddress address = CellAddress(cell);
  grid->SetValue(address.Col, address.Row, cell->GetData());
  grid->OnEdititingDone(grid, address.Col, address.Row);
}

void TvgColumn::TextCellChanged(rtl::TObject* sender) {
  // Text changes are ignored while the column rebinds cells or while Escape restores the saved
  // text.
  if (FUpdateColumn || FDisableChange) return;
  ReportEdit(static_cast<TvgControl*>(sender));
}

// Check and popup changes are ignored only during rebinding, not under FDisableChange.
void TvgColumn::ChoiceCellChanged(rtl::TObject* sender) {
  if (FUpdateColumn) return;
  ReportEdit(static_cast<TvgControl*>(sender));
}

void TvgColumn::ShowStoredValue(int row, const rtl::Variant& value) {
  TvgCustomGrid* grid = Grid();
  if (!grid || FUpdateColumn) return;
  // Cell i shows row top+i, so with top row 10 row 13 belongs to cell 3; rows outside the pool
  // return.
  const int index = row - grid->GetTopRow();
  if (index < 0 || index >= static_cast<int>(FCellControls.size())) return;
  TvgControl* cell = FCellControls[static_cast<std::size_t>(index)];
  // A focused cell keeps what the user typed, and a cell whose tag names another row is left
  // alone.
  if (!cell->Visible() || cell->IsFocused() || CellAddress(cell).Row != row) return;
  // Keeps this SetData from coming back as an edit through the change handlers.
  TFlagScope updating(FUpdateColumn);
  cell->SetData(value);
}

// ----- the other column kinds

TvgControl* TvgCheckColumn::CreateCellControl() {
  auto* cell = new TvgCheckCell(this);
  cell->OnChange = [this](rtl::TObject* sender) { ChoiceCellChanged(sender); };
  return cell;
}

void TvgProgressColumn::Publish(rtl::TPublisher<TvgProgressColumn>& p) {
  using T = TvgProgressColumn;
  p.Property("Min", &T::Min, &T::SetMin).Default(0.0f);
  p.Property("Max", &T::Max, &T::SetMax).Default(100.0f);
}

TvgControl* TvgProgressColumn::CreateCellControl() {
  auto* cell = new TvgProgressCell(this);
  // Each new cell gets the column's current Min and Max.
  cell->SetMin(FMin);
  cell->SetMax(FMax);
  return cell;
}

TvgPopupColumn::TvgPopupColumn(rtl::TComponent* owner) : TvgColumn(owner), FItems(new TvgWideStringList) {}

TvgPopupColumn::~TvgPopupColumn() { TearDown(); }

void TvgPopupColumn::Publish(rtl::TPublisher<TvgPopupColumn>& p) {
  p.Property("Items", &TvgPopupColumn::Items, &TvgPopupColumn::SetItems);
}

TvgControl* TvgPopupColumn::CreateCellControl() {
  auto* cell = new TvgPopupCell(this);
  // Each popup cell is given the column's item list as its choices.
  cell->SetItems(FItems.get());
  cell->OnChange = [this](rtl::TObject* sender) { ChoiceCellChanged(sender); };
  return cell;
}

// No change handler is hooked, so changes in image cells are not reported through ReportEdit.
TvgControl* TvgImageColumn::CreateCellControl() { return new TvgImageCell(this); }

// ----- TvgStringColumn

void TvgStringColumn::SizeCells(int rows) { FCells.resize(static_cast<std::size_t>(std::max(rows, 0))); }

// Rows outside the stored range read as an empty string.
rtl::WideString TvgStringColumn::Cell(int row) const {
  if (row < 0 || row >= static_cast<int>(FCells.size())) return {};
  return FCells[static_cast<std::size_t>(row)];
}

// Writes outside the stored range are ignored; a stored value is also shown in its visible cell at
// once.
void TvgStringColumn::SetCell(int row, const rtl::WideString& value) {
  if (row < 0 || row >= static_cast<int>(FCells.size())) return;
  FCells[static_cast<std::size_t>(row)] = value;
  ShowStoredValue(row, value);
}

void TvgStringColumn::UpdateColumn() {
  // Storage is resized to the grid's row count before the cells are rebound.
  if (TvgCustomGrid* grid = Grid()) SizeCells(grid->RowCount());
  inherited::UpdateColumn();
}

}  // namespace vg
