/*
 * Implements list items, list boxes laid out in rows or columns, and a list box built from a list
 * of strings. Items live as children of the box's content object. Selection is kept twice: in each
 * item's IsSelected and in the box's FItemIndex. SetIsSelected and SetItemIndex call each other,
 * and both return at once when the value is unchanged, which ends the round trip. GetContentBounds
 * sorts the items, places them, and then has UpdateSelection cover the selected runs with clones
 * of the style's "selection" object. Realign is deferred while FHoldingLayout is set and is caught
 * up by LayOutHeldItems before hit tests, scrolling into view and painting.
 */
#include "ui/controls/vg_listbox.h"

#include <algorithm>

#include "platform/rtl/TextCase.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/controls/vg_checkbox.h"
#include "ui/controls/vg_panels.h"
#include "ui/core/vg_canvas.h"
#include "ui/core/vg_keys.h"

RTL_DEFINE_CLASS(vg::TvgListBoxItem)
RTL_DEFINE_CLASS(vg::TvgListBox)
RTL_DEFINE_CLASS(vg::TvgHorzListBox)
RTL_DEFINE_CLASS(vg::TvgStringListBox)
RTL_DEFINE_CLASS(vg::TvgHudListBox)
RTL_DEFINE_CLASS(vg::TvgHudHorzListBox)
RTL_DEFINE_CLASS(vg::TvgHudStringListBox)

namespace vg {

namespace {

// The fill for alternate rows until ApplyStyle copies in the brush of the style's
// "AlternatingRowBackground" resource.
constexpr TvgColor kListOddRowColor = 0x20000000;

// Returns null for content children that are not list items, such as selection items, so every
// caller skips them.
TvgListBoxItem* AsListItem(TvgObject* node) { return dynamic_cast<TvgListBoxItem*>(node); }

// Lowercases one UTF-16 unit. When lowercasing yields anything other than one unit, the original
// is kept, so two results can always be compared unit to unit.
char16_t LowerUnit(char16_t c) {
  const rtl::WideString lower = rtl::WideLowerCase(std::u16string_view(&c, 1));
  return lower.size() == 1 ? lower[0] : c;
}

}  // namespace

// ----- TvgListBoxItem

TvgListBoxItem::TvgListBoxItem(rtl::TComponent* owner) : TvgTextControl(owner) {
  // The 19 by 19 size matches the default item height the string list box sets.
  SetBounds(5000, 5000, 19, 19);
  SetTextAlign(vgTextAlignNear);
  FAutoTranslate = true;
  // Items take no hits themselves: the list box finds the item under the pointer with ItemByPoint
  // and handles presses for it.
  SetHitTest(false);
}

TvgListBoxItem::~TvgListBoxItem() { TearDown(); }

void TvgListBoxItem::Publish(rtl::TPublisher<TvgListBoxItem>& p) {
  using T = TvgListBoxItem;
  p.Property("IsChecked", &T::IsChecked, &T::SetIsChecked).Default(false);
  p.Property("IsSelected", &T::IsSelected, &T::SetIsSelected).Default(false);
  p.Property("AutoTranslate", &T::AutoTranslate, &T::SetAutoTranslate).Default(true);
  p.Property("Font", &T::Font, &T::SetFont);
  p.Property("Resource", &T::Resource, &T::SetResource);
  p.Property("Text", &T::Text, &T::SetText);
  p.Property("TextAlign", &T::TextAlign, &T::SetTextAlign).Default(vgTextAlignNear);
  p.Property("WordWrap", &T::WordWrap, &T::SetWordWrap).Default(false);
}

// Walks every ancestor, not just the parent, because AddObject puts an item inside the box's
// content object and items can also sit under other items.
TvgListBox* TvgListBoxItem::ListBox() const {
  for (TvgObject* node = Parent(); node; node = node->Parent())
    if (auto* list = dynamic_cast<TvgListBox*>(node)) return list;
  return nullptr;
}

void TvgListBoxItem::SetIsSelected(bool value) {
  // FIsSelected is stored before the list is told, so when the list calls back into this setter
  // for the same item, the call returns here.
  if (value == FIsSelected) return;
  FIsSelected = value;
  StartTriggerAnimation(this, "IsSelected");
  TvgListBox* list = ListBox();
  if (!list) return;
  // In multi-select the marks are only redrawn. In single select, selecting makes this item
  // current, and deselecting the current item sets ItemIndex to -1. Deselecting any other item
  // only redraws.
  if (list->MultiSelect())
    list->UpdateSelection();
  else if (value)
    list->SetItemIndex(Index());
  else if (list->ItemIndex() == Index())
    list->SetItemIndex(-1);
  else
    list->UpdateSelection();
}

void TvgListBoxItem::SetIsChecked(bool value) {
  if (value == FIsChecked) return;
  FIsChecked = value;
  // Setting the box fires its OnChange, which reaches DoCheckClick. That method finds the two
  // states equal and returns, so a change made in code raises no OnChangeCheck.
  if (FCheck) FCheck->SetIsChecked(value);
}

// Shows the check box only when the item is inside a list with ShowCheckboxes on, and repeats this
// for nested child items.
void TvgListBoxItem::UpdateCheck() {
  if (FCheck) {
    TvgListBox* list = ListBox();
    FCheck->SetVisible(list && list->ShowCheckboxes());
  }
  for (TvgObject* child : Children())
    if (auto* item = AsListItem(child)) item->UpdateCheck();
}

void TvgListBoxItem::ApplyStyle() {
  inherited::ApplyStyle();
  // The check box is set from the stored state before its OnChange is hooked, so syncing it does
  // not count as a click.
  FCheck = dynamic_cast<TvgCheckBox*>(FindResource("check"));
  if (FCheck) {
    FCheck->SetIsChecked(FIsChecked);
    FCheck->OnChange = [this](rtl::TObject* sender) { DoCheckClick(sender); };
    UpdateCheck();
  }
  // Replays the selection trigger so that a newly applied style shows the current selected state.
  StartTriggerAnimation(this, "IsSelected");
}

void TvgListBoxItem::FreeStyle() {
  inherited::FreeStyle();
  // FCheck pointed into the style that was just freed.
  FCheck = nullptr;
}

// Only a change made on the check box itself counts as a click: setting
// IsChecked in code stores the state before it reaches the box.
void TvgListBoxItem::DoCheckClick(rtl::TObject*) {
  if (!FCheck || FCheck->IsChecked() == FIsChecked) return;
  FIsChecked = FCheck->IsChecked();
  TvgListBox* list = ListBox();
  if (!list) return;
  // The list takes focus and makes this item current before OnChangeCheck runs, so the handler
  // sees the clicked item as current.
  list->SetFocus();
  list->SetItemIndex(Index());
  list->OnChangeCheck(this);
}

// Focus moving into a part of the item, such as its check box, makes this item the only current
// one. In multi-select the other selections are cleared first.
bool TvgListBoxItem::EnterFocusChildren(TvgVisualObject*) {
  if (TvgListBox* list = ListBox()) {
    if (list->MultiSelect()) list->ClearSelection();
    list->SetItemIndex(Index());
  }
  return true;
}

void TvgListBoxItem::DragEnd() {
  inherited::DragEnd();
  DragLeave();
  // The list drops its hover item, so a later DragOver does not call DragLeave on an item whose
  // drag has ended.
  if (TvgListBox* list = ListBox()) list->ForgetDragItem();
}

// ----- TvgListBox

TvgListBox::TvgListBox(rtl::TComponent* owner)
    : TvgScrollBox(owner), FOddFill(new TvgBrush(vgBrushSolid, kListOddRowColor)), FBackgroundBitmap(new TvgBitmap) {
  // The list places items itself in LayoutRows and LayoutColumns. Default alignment of the content
  // would move them again.
  Content()->SetDisableDefaultAlign(true);
  FCanFocused = true;
  SetAutoCapture(true);
  SetWidth(100);
  SetHeight(100);
}

TvgListBox::~TvgListBox() { TearDown(); }

void TvgListBox::Publish(rtl::TPublisher<TvgListBox>& p) {
  using T = TvgListBox;
  p.Property("Resource", &T::Resource, &T::SetResource);
  p.Property("AllowDrag", &T::AllowDrag, &T::SetAllowDrag).Default(false);
  p.Property("CanFocused", &T::CanFocused, &T::SetCanFocused).Default(true);
  p.Property("DisableFocusEffect", &T::DisableFocusEffect, &T::SetDisableFocusEffect).Default(false);
  p.Property("TabOrder", &T::GetTabOrder, &T::SetTabOrder);
  p.Property("Background", &T::Background, &T::SetBackground).Default(false);
  p.Property("AlternatingRowBackground", &T::AlternatingRowBackground, &T::SetAlternatingRowBackground)
      .Default(false);
  p.Property("Columns", &T::Columns, &T::SetColumns).Default(1);
  p.Property("HideSelectionUnfocused", &T::HideSelectionUnfocused, &T::SetHideSelectionUnfocused).Default(true);
  p.Property("ItemIndex", &T::ItemIndex, &T::SetItemIndex).Default(-1);
  p.Property("ItemWidth", &T::ItemWidth, &T::SetItemWidth).Default(0.0f);
  p.Property("ItemHeight", &T::ItemHeight, &T::SetItemHeight).Default(0.0f);
  p.Property("ListStyle", &T::ListStyle, &T::SetListStyle).Default(vgListVertical);
  p.Property("MultiSelect", &T::MultiSelect, &T::SetMultiSelect).Default(false);
  p.Property("Sorted", &T::Sorted, &T::SetSorted).Default(false);
  p.Property("ShowCheckboxes", &T::ShowCheckboxes, &T::SetShowCheckboxes).Default(false);
  p.Property("BindingSource", &T::BindingSource, &T::SetBindingSource);
  p.Property("OnChange", &T::OnChange);
  p.Property("OnChangeCheck", &T::OnChangeCheck);
}

// Counts every content child, including children that are not items, so ItemByIndex can return
// null for an index below Count.
int TvgListBox::Count() const { return Content() ? Content()->ChildrenCount() : 0; }

TvgListBoxItem* TvgListBox::ItemByIndex(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return AsListItem(Content()->GetChild(index));
}

std::vector<TvgListBoxItem*> TvgListBox::Items() const {
  std::vector<TvgListBoxItem*> items;
  for (int i = 0; i < Count(); ++i)
    if (TvgListBoxItem* item = ItemByIndex(i)) items.push_back(item);
  return items;
}

// Takes absolute coordinates (callers convert with LocalToAbsolute). Held layout is done first so
// that positions are current; the first item containing the point wins.
TvgListBoxItem* TvgListBox::ItemByPoint(float x, float y) {
  LayOutHeldItems();
  for (TvgListBoxItem* item : Items())
    if (item->PointInObject(x, y)) return item;
  return nullptr;
}

void TvgListBox::AddObject(TvgObject* child) {
  // Items and selection items go into the content, where they scroll and are laid out. Anything
  // else goes to the scroll box itself.
  const bool item = AsListItem(child) || dynamic_cast<TvgSelectionItem*>(child);
  if (item && Content())
    Content()->AddObject(child);
  else
    inherited::AddObject(child);
}

// ----- current item and selection

void TvgListBox::SetItemIndex(int value) {
  // The value is not range-checked here. In single select the old item is deselected before the
  // index changes; the new item is scrolled into view and then marked. OnChange and the binding
  // update fire only outside BeginUpdate/EndUpdate, and the marks are redrawn last.
  if (value == FItemIndex) return;
  if (!FMultiSelect)
    if (TvgListBoxItem* old = Selected()) old->SetIsSelected(false);
  FItemIndex = value;
  if (TvgListBoxItem* item = Selected()) {
    ScrollIntoView(item);
    item->SetIsSelected(true);
  }
  if (Updating() == 0) {
    ToBindingObjects();
    OnChange(Selected());
  }
  UpdateSelection();
}

void TvgListBox::Clear() {
  // Frees from the back so the indices of the items still to be freed do not shift. Each removal
  // passes through ContentBeforeRemoveObject, and the update holds back OnChange and mark drawing
  // until the end.
  BeginUpdate();
  for (int i = Count() - 1; i >= 0; --i)
    if (TvgListBoxItem* item = ItemByIndex(i)) item->Free();
  SetScrollDesign({0, 0});
  EndUpdate();
}

// Selects the inclusive index range and deselects every item outside it. Items 5 and 2 select 2
// through 5. When either end is null nothing changes, for example a shift-click with no current
// item.
void TvgListBox::SelectRange(TvgListBoxItem* item1, TvgListBoxItem* item2) {
  if (!item1 || !item2) return;
  const int low = std::min(item1->Index(), item2->Index());
  const int high = std::max(item1->Index(), item2->Index());
  for (TvgListBoxItem* item : Items()) item->SetIsSelected(item->Index() >= low && item->Index() <= high);
}

void TvgListBox::ClearSelection() {
  for (TvgListBoxItem* item : Items()) item->SetIsSelected(false);
}

void TvgListBox::SelectAll() {
  for (TvgListBoxItem* item : Items()) item->SetIsSelected(true);
}

void TvgListBox::SortItems() {
  if (!FSorted || !Content()) return;
  // Runs only when Sorted is on, and is called from every layout. The order comes from OnCompare
  // when set, else from a case-insensitive text comparison. A pair involving a non-item compares
  // as not less in either direction.
  Content()->Sort([this](TvgObject* a, TvgObject* b) {
    TvgListBoxItem* item1 = AsListItem(a);
    TvgListBoxItem* item2 = AsListItem(b);
    if (!item1 || !item2) return false;
    const int order = OnCompare ? OnCompare(item1, item2) : rtl::WideCompareText(item1->Text(), item2->Text());
    return order < 0;
  });
}

void TvgListBox::Exchange(TvgListBoxItem* item1, TvgListBoxItem* item2) {
  if (!item1 || !item2 || !Content()) return;
  // FItemIndex follows the current item to its new place. Indices are read before the swap, and no
  // OnChange is raised.
  if (item1 == Selected())
    FItemIndex = item2->Index();
  else if (item2 == Selected())
    FItemIndex = item1->Index();
  Content()->Exchange(item1, item2);
}

// Inside an update the marks wait for its end, which lays the list out.
void TvgListBox::UpdateSelection() {
  if (!FSelection || Updating() > 0) return;
  TvgObject* parent = FSelection->Parent();
  if (!parent || !parent->IsVisual()) return;
  TvgVisualObject* frame = parent->Visual();
  const TvgRect listRect = GetAbsoluteRect();
  // A selected item that directly follows a selected item widens the last mark. With items 2, 3, 4
  // and 7 selected and visible, there are two marks.
  std::vector<TvgRect> marks;
  TvgListBoxItem* previous = nullptr;
  for (TvgListBoxItem* item : Items()) {
    // Only items overlapping the list's own rectangle get marks. Their corners are mapped into the
    // local space of the frame holding the selection.
    const bool mark = item->IsSelected() && vgIntersectRect(item->GetAbsoluteRect(), listRect);
    if (mark) {
      const TvgPoint topLeft = frame->AbsoluteToLocal(item->LocalToAbsolute({0, 0}));
      const TvgRect r{topLeft.X, topLeft.Y, topLeft.X + item->Width(), topLeft.Y + item->Height()};
      if (previous && previous->IsSelected() && !marks.empty())
        marks.back() = vgUnionRect(marks.back(), r);
      else
        marks.push_back(r);
    }
    previous = item;
  }
  // The pool of clones only grows here. Clones beyond the marks needed are hidden below rather
  // than freed, and ApplyStyle and FreeStyle empty the pool.
  while (FSelections.size() < marks.size()) {
    TvgObject* clone = FSelection->Clone(nullptr);
    clone->SetResourceName("");
    clone->SetStored(false);
    clone->SetParent(parent);
    FSelections.push_back(clone->Visual());
  }
  // With HideSelectionUnfocused on, marks show only while the list has focus. Bounds are updated
  // only for shown marks.
  const bool shown = !FHideSelectionUnfocused || IsFocused();
  for (std::size_t i = 0; i < FSelections.size(); ++i) {
    TvgVisualObject* clone = FSelections[i];
    if (i >= marks.size()) {
      clone->SetVisible(false);
      continue;
    }
    clone->SetVisible(shown);
    if (shown)
      clone->SetBounds(marks[i].Left, marks[i].Top, vgRectWidth(marks[i]), vgRectHeight(marks[i]));
  }
}

void TvgListBox::ScrollIntoView(TvgListBoxItem* item) {
  // Scrolls only when both scroll bars exist. If the view bottom is 100 and the item's bottom with
  // padding is 130, the bar value rises by 30. An item whose top lies above the view scrolls back
  // so that its top meets the view.
  LayOutHeldItems();
  TvgVisualObject* layout = ContentLayout();
  if (!layout || !Content()) return;
  const TvgRect view = ContentRect();
  const TvgBounds& pad = *item->Padding();
  if (TvgScrollBar* bar = VScrollBar(); bar && HScrollBar()) {
    const float contentTop = Content()->Position()->Y();
    const float top = item->Position()->Y();
    const float bottom = contentTop + top + pad.Top() + pad.Bottom() + item->Height();
    if (bottom > view.Bottom) bar->SetValue(bar->Value() + bottom - view.Bottom);
    if (contentTop + top < view.Top) bar->SetValue(top + contentTop + bar->Value() - view.Top);
  }
  if (TvgScrollBar* bar = HScrollBar(); bar && VScrollBar()) {
    const float contentLeft = Content()->Position()->X();
    const float left = item->Position()->X();
    const float right = contentLeft + left + pad.Left() + pad.Right() + item->Width();
    if (right > view.Right) bar->SetValue(bar->Value() + right - view.Right);
    if (contentLeft + left < 0) bar->SetValue(left + contentLeft + bar->Value() - view.Left);
  }
}

// ----- properties

void TvgListBox::SetColumns(int value) {
  if (value == FColumns) return;
  // At least one column: the layout and the odd-row painting divide by FColumns. The check against
  // the old value comes before clamping.
  FColumns = std::max(value, 1);
  Realign();
}

void TvgListBox::SetItemWidth(float value) {
  if (value == FItemWidth) return;
  FItemWidth = value;
  Realign();
}

void TvgListBox::SetItemHeight(float value) {
  if (value == FItemHeight) return;
  FItemHeight = value;
  Realign();
}

void TvgListBox::SetListStyle(TvgListStyle value) {
  if (value == FListStyle) return;
  FListStyle = value;
  Realign();
}

void TvgListBox::SetSorted(bool value) {
  if (value == FSorted) return;
  FSorted = value;
  Realign();
}

void TvgListBox::SetMultiSelect(bool value) {
  if (value == FMultiSelect) return;
  FMultiSelect = value;
  // Leaving multi-select deselects every item. Since the list is already single-select by then,
  // deselecting the current item also sets ItemIndex to -1.
  if (!value) ClearSelection();
}

void TvgListBox::SetShowCheckboxes(bool value) {
  if (value == FShowCheckboxes) return;
  FShowCheckboxes = value;
  for (TvgListBoxItem* item : Items()) item->UpdateCheck();
}

void TvgListBox::SetAllowDrag(bool value) {
  if (value == FAllowDrag) return;
  FAllowDrag = value;
  // Turning drag on also turns DragDisableHighlight on; turning drag off leaves that setting as it
  // is.
  if (value) DragDisableHighlight = true;
}

void TvgListBox::SetBackground(bool value) {
  if (value == FBackground) return;
  FBackground = value;
  Repaint();
}

void TvgListBox::SetAlternatingRowBackground(bool value) {
  if (value == FAlternatingRowBackground) return;
  FAlternatingRowBackground = value;
  Repaint();
}

void TvgListBox::AddBackgroundBitmap(const std::string& fileName) {
  auto bitmap = std::make_unique<TvgBitmap>();
  bitmap->LoadFromFile(fileName, 0);
  // The bitmap is painted only while Background is on, and only when it is not empty.
  FBackgroundBitmap.reset(bitmap.release());
}

rtl::Variant TvgListBox::GetData() {
  // Returns the current item's text, or an empty string when there is no current item.
  TvgListBoxItem* item = Selected();
  return rtl::Variant(item ? item->Text() : rtl::WideString{});
}

void TvgListBox::SetData(const rtl::Variant& value) {
  // Does nothing when there is no current item.
  if (TvgListBoxItem* item = Selected()) item->SetText(value.AsWideString());
}

// ----- keyboard and mouse

int TvgListBox::ItemStartingWith(char16_t letter) const {
  // Returns the first item whose first unit matches case-insensitively, or -1. The search always
  // starts at the top, so pressing the same letter again returns the same item.
  const char16_t wanted = LowerUnit(letter);
  for (int i = 0; i < Count(); ++i) {
    TvgListBoxItem* item = ItemByIndex(i);
    if (item && !item->Text().empty() && LowerUnit(item->Text()[0]) == wanted) return i;
  }
  return -1;
}

void TvgListBox::KeyDown(std::uint16_t& key, char16_t& keyChar, TvgShiftState shift) {
  inherited::KeyDown(key, keyChar, shift);
  const int count = Count();
  if (count == 0) return;
  // A typed character is consumed even when no item starts with it.
  if (keyChar != 0) {
    if (const int match = ItemStartingWith(keyChar); match >= 0) SetItemIndex(match);
    keyChar = 0;
  }
  switch (key) {
    case kKeyHome:
      SetItemIndex(0);
      break;
    case kKeyEnd:
      // With 10 items in 3 columns, End goes to item 7.
      SetItemIndex(std::max(count - FColumns, 0));
      break;
    case kKeyLeft:
      // Left and Right move by one item; Up and Down move by FColumns, one row, clamped to the
      // list. From ItemIndex -1, Right goes to 0 and Down in 3 columns goes to 2, while Left and
      // Up do nothing.
      if (FItemIndex > 0) SetItemIndex(FItemIndex - 1);
      break;
    case kKeyRight:
      if (FItemIndex < count - 1) SetItemIndex(FItemIndex + 1);
      break;
    case kKeyUp:
      if (FItemIndex > 0) SetItemIndex(std::max(FItemIndex - FColumns, 0));
      break;
    case kKeyDown:
      if (FItemIndex < count - 1) SetItemIndex(std::min(FItemIndex + FColumns, count - 1));
      break;
    default:
      return;
  }
  // The key is cleared only for the navigation keys handled above; other keys return with the key
  // left as it was.
  key = 0;
}

void TvgListBox::PressItem(TvgListBoxItem* item, TvgShiftState shift) {
  // Ctrl toggles the item; Shift selects from the current item to this one and makes it current; a
  // plain press leaves only this item selected. FFirstSelect becomes the anchor for selecting by
  // dragging in MouseMove.
  if (FMultiSelect) {
    if (shift & vgCtrl) {
      item->SetIsSelected(!item->IsSelected());
    } else if (shift & vgShift) {
      SelectRange(Selected(), item);
      SetItemIndex(item->Index());
    } else {
      ClearSelection();
      item->SetIsSelected(true);
      SetItemIndex(item->Index());
    }
    FFirstSelect = item;
  } else if (item != Selected()) {
    SetItemIndex(item->Index());
  } else if (FAllowDrag && FScene) {
    FScene->BeginVCLDrag(item, MakeScreenshot());
  }
}

void TvgListBox::MouseDown(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseDown(button, shift, x, y);
  // While the scroll box is tracking the mouse, presses are left to MouseUp. FMouseSelecting is
  // set even when no item was hit.
  if (button != vgMouseLeft || MouseTracking()) return;
  const TvgPoint at = LocalToAbsolute({x, y});
  if (TvgListBoxItem* item = ItemByPoint(at.X, at.Y)) {
    PressItem(item, shift);
    if (shift & vgDouble)
      item->OnDblClick(item);
    else
      item->OnClick(item);
  }
  FMouseSelecting = true;
}

void TvgListBox::MouseMove(TvgShiftState shift, float x, float y, float dx, float dy) {
  inherited::MouseMove(shift, x, y, dx, dy);
  if (!FMouseSelecting || !(shift & vgLeftButton)) return;
  const TvgPoint at = LocalToAbsolute({x, y});
  TvgListBoxItem* item = ItemByPoint(at.X, at.Y);
  // Only entering a different item changes anything. In multi-select without Ctrl, the range runs
  // from the anchor to this item; with no anchor, SelectRange does nothing.
  if (!item || item == Selected()) return;
  if (FMultiSelect) {
    if (shift & vgCtrl)
      item->SetIsSelected(!item->IsSelected());
    else
      SelectRange(FFirstSelect, item);
  }
  SetItemIndex(item->Index());
}

void TvgListBox::MouseUp(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseUp(button, shift, x, y);
  FFirstSelect = nullptr;
  // In tracking mode a release with no movement since the last step counts as a press and makes
  // the item under the pointer current.
  if (MouseTracking() && LastDelta().X == 0 && LastDelta().Y == 0) {
    const TvgPoint at = LocalToAbsolute({x, y});
    if (TvgListBoxItem* item = ItemByPoint(at.X, at.Y)) SetItemIndex(item->Index());
  }
  FMouseSelecting = false;
}

void TvgListBox::DragOver(const TvgDragObject& data, TvgPoint point, bool& accept) {
  inherited::DragOver(data, point, accept);
  TvgListBoxItem* item = ItemByPoint(point.X, point.Y);
  if (!item) {
    accept = false;
    return;
  }
  // Leaves the previous hover item before entering the new one. The drop is accepted only over an
  // item other than the current one.
  if (item != FDragItem) {
    if (FDragItem) FDragItem->DragLeave();
    FDragItem = item;
    item->DragEnter(data, point);
  }
  accept = item != Selected();
}

void TvgListBox::DragDrop(const TvgDragObject& data, TvgPoint point) {
  inherited::DragDrop(data, point);
  if (FDragItem) {
    FDragItem->DragLeave();
    FDragItem = nullptr;
  }
  TvgListBoxItem* target = ItemByPoint(point.X, point.Y);
  auto* source = dynamic_cast<TvgListBoxItem*>(data.Source);
  // Only a list item can be dropped, and not onto the current item. OnDragChange can veto the swap
  // by clearing allow.
  if (!target || !source || target == Selected()) return;
  bool allow = true;
  OnDragChange(source, target, allow);
  if (allow) Exchange(source, target);
}

void TvgListBox::EnterFocus() {
  inherited::EnterFocus();
  // The marks' visibility depends on focus, so they are redrawn when focus changes.
  if (FHideSelectionUnfocused && Selected()) UpdateSelection();
}

void TvgListBox::KillFocus() {
  inherited::KillFocus();
  if (FHideSelectionUnfocused && Selected()) UpdateSelection();
}

// ----- scroll box hooks

void TvgListBox::ContentAddObject(TvgObject* child) {
  // A new item adopts the list's ShowCheckboxes setting.
  if (auto* item = AsListItem(child)) item->UpdateCheck();
}

void TvgListBox::ContentBeforeRemoveObject(TvgObject* child) {
  TvgListBoxItem* item = AsListItem(child);
  if (!item) return;
  // Removing an item before the current one moves FItemIndex down so it still names the same item:
  // with current 5, removing item 2 gives 4. Removing the current item deselects it, which in
  // single select sets ItemIndex to -1.
  if (item->Index() < FItemIndex) {
    --FItemIndex;
    UpdateSelection();
  }
  item->SetIsSelected(false);
}

void TvgListBox::ContentRemoveObject(TvgObject* child) {
  if (AsListItem(child)) UpdateSelection();
}

// Scrolling moves items relative to the selection frame, so the marks are placed again.
void TvgListBox::HScrollChange(rtl::TObject* sender) {
  inherited::HScrollChange(sender);
  UpdateSelection();
}

void TvgListBox::VScrollChange(rtl::TObject* sender) {
  inherited::VScrollChange(sender);
  UpdateSelection();
}

void TvgListBox::ApplyStyle() {
  inherited::ApplyStyle();
  TvgObject* selection = FindResource("selection");
  // The style's "selection" object becomes the template for the clones and is hidden itself. The
  // pool is emptied, and clones are made again on the next UpdateSelection.
  FSelection = selection && selection->IsVisual() ? selection->Visual() : nullptr;
  FSelections.clear();
  if (FSelection) FSelection->SetVisible(false);
  // The odd-row brush is copied from this resource, and the resource itself is hidden so that only
  // the painted bands show.
  if (TvgObject* odd = FindResource("AlternatingRowBackground")) {
    if (auto* brush = dynamic_cast<TvgBrushObject*>(odd)) FOddFill->Assign(brush->Brush());
    if (odd->IsVisual()) odd->Visual()->SetVisible(false);
  }
  UpdateSelection();
}

// The clones are children of the style and go with it.
void TvgListBox::FreeStyle() {
  inherited::FreeStyle();
  FSelection = nullptr;
  FSelections.clear();
}

// ----- layout

void TvgListBox::Realign() {
  // While held, a realign is only recorded in FLayoutHeld; LayOutHeldItems performs it once the
  // hold ends.
  if (FHoldingLayout) {
    FLayoutHeld = true;
    return;
  }
  FLayoutHeld = false;
  inherited::Realign();
}

void TvgListBox::LayOutHeldItems() {
  if (FLayoutHeld && !FHoldingLayout) Realign();
}

void TvgListBox::BeforePaint() {
  inherited::BeforePaint();
  LayOutHeldItems();
}

TvgRect TvgListBox::GetContentBounds() {
  TvgVisualObject* layout = ContentLayout();
  // Inside an update, or without a content layout, the list is not laid out and its local
  // rectangle is returned.
  if (Updating() > 0 || !layout || !Content()) return GetLocalRect();
  SortItems();
  // Reasserts the current item's selected state after the sort.
  if (!FMultiSelect)
    if (TvgListBoxItem* item = Selected()) item->SetIsSelected(true);
  const TvgRect view = layout->GetLocalRect();
  TvgRect bounds = view;
  if (FListStyle == vgListVertical)
    LayoutRows(view, bounds);
  else
    LayoutColumns(view, bounds);
  UpdateSelection();
  return bounds;
}

void TvgListBox::LayoutRows(const TvgRect& view, TvgRect& bounds) {
  const std::vector<TvgListBoxItem*> items = Items();
  // A set ItemWidth decides the column count: a view 250 wide with ItemWidth 80 gives 3 columns
  // and a content width of 240. This overwrites FColumns.
  if (FItemWidth != 0) FColumns = std::max(static_cast<int>(vgRectWidth(view) / FItemWidth), 1);
  for (TvgListBoxItem* item : items) {
    if (FItemWidth != 0) item->SetWidth(FItemWidth);
    if (FItemHeight != 0) item->SetHeight(FItemHeight);
  }
  const float columnWidth = FItemWidth != 0 ? FItemWidth : vgRectWidth(view) / float(FColumns);
  float top = 0;
  for (std::size_t first = 0; first < items.size(); first += FColumns) {
    const std::size_t end = std::min(first + FColumns, items.size());
    float rowHeight = 0;
    for (std::size_t i = first; i < end; ++i) {
      const TvgBounds& pad = *items[i]->Padding();
      // Each row is as tall as its tallest item plus padding, and every item in the row is
      // stretched to that height.
      rowHeight = std::max(rowHeight, items[i]->Height() + pad.Top() + pad.Bottom());
    }
    for (std::size_t i = first; i < end; ++i) {
      TvgListBoxItem* item = items[i];
      const TvgBounds& pad = *item->Padding();
      const float height = rowHeight - pad.Top() - pad.Bottom();
      item->SetBounds(float(i - first) * columnWidth + pad.Left(), top + pad.Top(),
                      columnWidth - pad.Left() - pad.Right(), height);
    }
    top += rowHeight;
  }
  // With no items the bounds keep the view's height.
  if (top > 0) bounds.Bottom = bounds.Top + top;
  if (FItemWidth != 0) bounds.Right = bounds.Left + FItemWidth * float(FColumns);
}

void TvgListBox::LayoutColumns(const TvgRect& view, TvgRect& bounds) {
  const std::vector<TvgListBoxItem*> items = Items();
  // In this layout FColumns counts the items stacked in each column. A set ItemHeight decides that
  // count from the view's height minus the list's padding.
  const float viewHeight = vgRectHeight(view) - Padding()->Top() - Padding()->Bottom();
  if (FItemHeight != 0) FColumns = std::max(static_cast<int>(viewHeight / FItemHeight), 1);
  for (TvgListBoxItem* item : items) {
    if (FItemHeight != 0) item->SetHeight(FItemHeight);
    if (FItemWidth != 0) item->SetWidth(FItemWidth);
  }
  // Clamps the current index to the last item (to -1 for an empty list) without raising OnChange.
  if (FItemIndex > Count() - 1) FItemIndex = Count() - 1;
  const float rowHeight = FItemHeight != 0 ? FItemHeight : vgRectHeight(view) / float(FColumns);
  float left = 0;
  for (std::size_t first = 0; first < items.size(); first += FColumns) {
    const std::size_t end = std::min(first + FColumns, items.size());
    float columnWidth = 0;
    for (std::size_t i = first; i < end; ++i) {
      const TvgBounds& pad = *items[i]->Padding();
      // Each column is as wide as its widest item plus padding.
      columnWidth = std::max(columnWidth, items[i]->Width() + pad.Left() + pad.Right());
    }
    for (std::size_t i = first; i < end; ++i) {
      TvgListBoxItem* item = items[i];
      const TvgBounds& pad = *item->Padding();
      item->SetBounds(left + pad.Left(), float(i - first) * rowHeight + pad.Top(),
                      columnWidth - pad.Left() - pad.Right(), rowHeight - pad.Top() - pad.Bottom());
    }
    left += columnWidth;
  }
  if (left > 0) bounds.Right = bounds.Left + left;
  if (FItemHeight != 0) bounds.Bottom = bounds.Top + FItemHeight * float(FColumns);
}

// ----- painting

void TvgListBox::ContentPaint(TvgCanvas& canvas, const TvgRect& rect) {
  if (!ContentLayout()) return;
  // Both the bitmap and the bands are painted only where they meet the rectangle being painted.
  if (FBackground && !FBackgroundBitmap->IsEmpty()) {
    TvgBrush brush(vgBrushBitmap, 0);
    brush.Bitmap()->Bitmap()->Assign(FBackgroundBitmap.get());
    canvas.Fill()->Assign(&brush);
    canvas.FillRect(rect, 0, 0, AllCorners, GetAbsoluteOpacity());
  }
  if (FAlternatingRowBackground) PaintOddRows(canvas, rect);
}

void TvgListBox::PaintOddRows(TvgCanvas& canvas, const TvgRect& rect) {
  const int count = Count();
  if (count == 0) return;
  canvas.Fill()->Assign(FOddFill.get());
  // Paints bands for rows 1, 3, 5 and so on. With 7 items in 2 columns the rows are 1 and 3,
  // starting at items 2 and 6. Each band spans the layout's width and the height of the row's
  // first item.
  for (int row = 1; row <= count / FColumns; row += 2) {
    if (row >= count && count >= 2) continue;
    TvgListBoxItem* first = ItemByIndex(std::min(row * FColumns, count - 1));
    if (!first) continue;
    const TvgPoint at = Content()->AbsoluteToLocal(first->LocalToAbsolute({0, 0}));
    const TvgRect band{at.X, at.Y, at.X + ContentLayout()->Width(), at.Y + first->Height()};
    if (vgIntersectRect(band, rect)) canvas.FillRect(band, 0, 0, AllCorners, GetAbsoluteOpacity());
  }
}

// ----- TvgHorzListBox

TvgHorzListBox::TvgHorzListBox(rtl::TComponent* owner) : TvgListBox(owner) {
  SetResource("listboxstyle");
  // Uses the same style as the vertical list but lays items out in columns.
  SetListStyle(vgListHorizontal);
}

TvgHudHorzListBox::TvgHudHorzListBox(rtl::TComponent* owner) : TvgHorzListBox(owner) {
  SetResource("hudlistboxstyle");
}

// ----- TvgStringListBox

TvgStringListBox::TvgStringListBox(rtl::TComponent* owner)
    : TvgListBox(owner), FItems(new TvgItemStrings), FFont(new TvgFont) {
  FAutoTranslate = true;
  // Any change to the strings or to the font updates the items.
  FItems->OnChange = [this](rtl::TObject*) { ItemsChanged(); };
  FFont->OnChanged = [this](rtl::TObject* sender) { FontChanged(sender); };
  SetItemHeight(19);
  SetResource("listboxstyle");
}

TvgStringListBox::~TvgStringListBox() { TearDown(); }

void TvgStringListBox::Publish(rtl::TPublisher<TvgStringListBox>& p) {
  using T = TvgStringListBox;
  p.Property("AutoTranslate", &T::AutoTranslate, &T::SetAutoTranslate).Default(true);
  p.Property("TextAlign", &T::TextAlign, &T::SetTextAlign);
  p.Property("Font", &T::Font, &T::SetFont);
  p.Property("Items", &T::Items, &T::SetItems);
  p.Property("ItemIndex", &T::ItemIndex, &T::SetItemIndex).Default(-1);
}

void TvgStringListBox::SetTextAlign(TvgTextAlign value) {
  if (value == FTextAlign) return;
  FTextAlign = value;
  // A new alignment rebuilds all items, except while loading.
  if (!IsLoading()) RebuildList();
}

void TvgStringListBox::RebuildList() {
  // The scroll position and the item index are read before Clear frees every item and resets
  // scrolling, and are handed back after the new items are added. The base class's BeginUpdate and
  // EndUpdate are called directly because this class's EndUpdate would rebuild the list again.
  if (Updating() > 0 || IsDestroying() || !FItems) return;
  TvgListBox::BeginUpdate();
  const TvgPoint scroll = ScrollDesign();
  const int index = ItemIndex();
  Clear();
  for (int i = 0; i < FItems->Count(); ++i) AddStringItem(FItems->Strings(i));
  StoreItemIndex(index);
  SetScrollDesign(scroll);
  {
    // The parts' own ends of the update would lay the list out as well.
    TLayoutHold hold(*this);
    TvgListBox::EndUpdate();
  }
  // Performs, once, the layout held during the end of the update.
  LayOutHeldItems();
}

void TvgStringListBox::AddStringItem(const rtl::WideString& text) {
  // The item's parent frees it. An owner would tell each of its earlier
  // items about every new one (and every leaving one).
  auto* item = new TvgListBoxItem(nullptr);
  // Setting the parent passes the item through AddObject into the content. The shared FFont is
  // given to every item, and FontChanged gives it again when it changes.
  item->SetParent(this);
  item->BeginUpdate();  // its style waits for its first paint
  item->SetAutoTranslate(AutoTranslate());
  item->SetHeight(ItemHeight());
  item->SetStored(false);
  item->SetLocked(true);
  item->SetText(text);
  item->SetFont(FFont.get());
  item->SetResource(FItemStyle);
  item->SetTextAlign(FTextAlign);
  item->EndUpdate();
}

void TvgStringListBox::ItemsChanged() {
  // Changes made inside an update are left to the rebuild in EndUpdate. Otherwise a change is
  // followed item by item where possible, and the list is rebuilt when it is not.
  if (Updating() == 0 && !IsDestroying() && !FollowItemsChange()) RebuildList();
}

bool TvgStringListBox::FollowItemsChange() {
  const TvgItemStrings::TChange change = FItems->LastChange();
  // A string appended just past the shown items adds one item: with 4 items shown, an append at
  // index 4 adds item 4. The Repaint lays it out through BeforePaint.
  if (change.Kind == TvgItemStrings::ckAppended && change.Index == Count()) {
    TLayoutHold hold(*this);
    AddStringItem(FItems->Strings(change.Index));
    Repaint();
    return true;
  }
  // A replaced string changes only its item's text, and only while the counts agree. Any other
  // change returns false and leads to a full rebuild.
  if (change.Kind == TvgItemStrings::ckReplaced && FItems->Count() == Count()) {
    if (TvgListBoxItem* item = ItemByIndex(change.Index)) item->SetText(FItems->Strings(change.Index));
    return true;
  }
  return false;
}

// The rebuild after the outermost end lays the list out once.
void TvgStringListBox::EndUpdate() {
  // Read before the base end lowers the count: with two nested updates, the first end sees 2 and
  // does not rebuild.
  const bool outermost = Updating() == 1;
  {
    TLayoutHold hold(*this);
    inherited::EndUpdate();
  }
  if (outermost) RebuildList();
}

void TvgStringListBox::SortItems() {
  // Ordering is left to the strings instead of reordering the children as the base class does.
  if (Sorted()) FItems->SetSorted(true);
}

void TvgStringListBox::FontChanged(rtl::TObject*) {
  for (int i = 0; i < Count(); ++i)
    if (TvgListBoxItem* item = ItemByIndex(i)) item->SetFont(FFont.get());
}

rtl::Variant TvgStringListBox::GetData() {
  // Reads from the strings rather than from the items, giving an empty string when the index is
  // outside them.
  const int index = ItemIndex();
  return rtl::Variant(index >= 0 && index < FItems->Count() ? FItems->Strings(index) : rtl::WideString{});
}

void TvgStringListBox::SetData(const rtl::Variant& value) {
  const int index = ItemIndex();
  // Writes the string at the current index, and nothing when the index is outside the strings.
  if (index >= 0 && index < FItems->Count()) FItems->SetStrings(index, value.AsWideString());
}

TvgHudStringListBox::TvgHudStringListBox(rtl::TComponent* owner) : TvgStringListBox(owner) {
  SetResource("hudlistboxstyle");
  // HUD lists change both the list's style and the style of each item.
  SetItemStyle("hudlistboxitemstyle");
}

}  // namespace vg
