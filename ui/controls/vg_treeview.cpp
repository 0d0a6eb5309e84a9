/*
 * The tree view and its items. Items are plain child objects: top-level items under the view's
 * Content, nested ones under their parent item, with ItemsOf filtering any child list down to tree
 * items. Layout runs in GetContentBounds, which sorts when asked, places items depth-first and
 * rebuilds FGlobalList. FGlobalList is the pre-order list of items reachable through expanded
 * parents, and keyboard moves, range selection and the selection bands all walk it. Watch
 * registers the three item pointers FSelected, FDragItem and FFirstSelect for free notification.
 * Forget drops them, and the matching list entries, when a subtree leaves.
 */
#include "ui/controls/vg_treeview.h"

#include <algorithm>
#include <memory>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_keys.h"

RTL_DEFINE_CLASS(vg::TvgTreeViewItem)
RTL_DEFINE_CLASS(vg::TvgTreeView)

namespace vg {

namespace {

TvgTreeViewItem* AsTreeItem(TvgObject* node) {
  // InheritsFrom lets subclasses of the item count. Null and non-item children give null.
  return node && node->InheritsFrom(TvgTreeViewItem::StaticClass()) ? static_cast<TvgTreeViewItem*>(node) : nullptr;
}

// Keeps the Children order, which is the order used for layout and sorting.
std::vector<TvgTreeViewItem*> ItemsOf(const TvgObject* node) {
  std::vector<TvgTreeViewItem*> items;
  if (node)
    for (TvgObject* child : node->Children())
      if (TvgTreeViewItem* item = AsTreeItem(child)) items.push_back(item);
  return items;
}

// Hides the whole subtree, including grandchildren whose own parents are expanded.
void HideSubtree(TvgTreeViewItem* item) {
  for (TvgTreeViewItem* child : ItemsOf(item)) {
    child->SetVisible(false);
    child->SetOpacity(0);
    HideSubtree(child);
  }
}

}  // namespace

// ----- TvgTreeViewItem

TvgTreeViewItem::TvgTreeViewItem(rtl::TComponent* owner) : TvgTextControl(owner) {
  FAutoTranslate = true;
  SetTextAlign(vgTextAlignNear);
  SetHeight(19);
  // Clicks go to the tree, which finds the item through ItemByPoint. The far-off start position
  // stands until PlaceItem sets bounds.
  SetHitTest(false);
  FCanFocused = false;
  Position()->SetPoint({5000, 5000});
}

TvgTreeViewItem::~TvgTreeViewItem() { TearDown(); }

void TvgTreeViewItem::Publish(rtl::TPublisher<TvgTreeViewItem>& p) {
  using T = TvgTreeViewItem;
  p.Property("AutoTranslate", &T::AutoTranslate, &T::SetAutoTranslate).Default(true);
  p.Property("Font", &T::Font, &T::SetFont);
  p.Property("Text", &T::Text, &T::SetText);
  p.Property("TextAlign", &T::TextAlign, &T::SetTextAlign).Default(vgTextAlignNear);
  p.Property("IsChecked", &T::IsChecked, &T::SetIsChecked).Default(false);
  p.Property("IsExpanded", &T::IsExpanded, &T::SetIsExpanded).Default(false);
  p.Property("IsSelected", &T::IsSelected, &T::SetIsSelected).Default(false);
}

TvgTreeView* TvgTreeViewItem::TreeView() const {
  // Walks up through items and Content to the first TvgTreeView ancestor; a detached item gets
  // null.
  for (TvgObject* node = Parent(); node; node = node->Parent())
    if (node->InheritsFrom(TvgTreeView::StaticClass())) return static_cast<TvgTreeView*>(node);
  return nullptr;
}

TvgTreeViewItem* TvgTreeViewItem::ParentItem() const { return AsTreeItem(Parent()); }

// A top-level item's parent is Content, not an item, so its level is 0 and its children are at 1.
int TvgTreeViewItem::Level() const {
  int level = 0;
  for (TvgTreeViewItem* item = ParentItem(); item; item = item->ParentItem()) ++level;
  return level;
}

int TvgTreeViewItem::Count() const { return static_cast<int>(ItemsOf(this).size()); }

TvgTreeViewItem* TvgTreeViewItem::ItemByIndex(int index) const {
  const std::vector<TvgTreeViewItem*> items = ItemsOf(this);
  return index >= 0 && index < static_cast<int>(items.size()) ? items[index] : nullptr;
}

void TvgTreeViewItem::ChildItemsChanged() {
  // Skipped inside BeginUpdate/EndUpdate; the batch callers realign once after EndUpdate.
  if (Updating() > 0) return;
  if (TvgTreeView* tree = TreeView()) tree->Realign();
}

void TvgTreeViewItem::AddObject(TvgObject* child) {
  inherited::AddObject(child);
  if (AsTreeItem(child)) ChildItemsChanged();
}

void TvgTreeViewItem::RemoveObject(TvgObject* child) {
  // Forget runs before detaching. Deselecting the child reaches the tree through the child's own
  // TreeView(), which needs it still attached.
  TvgTreeView* tree = AsTreeItem(child) ? TreeView() : nullptr;
  if (tree) tree->Forget(child);
  inherited::RemoveObject(child);
  if (tree) ChildItemsChanged();
}

void TvgTreeViewItem::UpdateExpander() {
  if (!FButton) return;
  // The expander shows only when the item has child items.
  FButton->SetVisible(Count() > 0);
  if (!FButton->Visible()) return;
  FButton->ApplyResource();
  FButton->StartTriggerAnimation(this, "IsExpanded");
}

void TvgTreeViewItem::UpdateCheck() {
  if (FCheck) {
    const TvgTreeView* tree = TreeView();
    // Recurses so that every descendant follows ShowCheckboxes.
    FCheck->SetVisible(tree && tree->ShowCheckboxes());
  }
  for (TvgTreeViewItem* child : ItemsOf(this)) child->UpdateCheck();
}

void TvgTreeViewItem::SetIsExpanded(bool value) {
  if (value == FIsExpanded) return;
  FIsExpanded = value;
  // Skipped while loading; ApplyStyle refreshes the expander once the style is there.
  if (FButton && !IsLoading()) UpdateExpander();
  if (TvgTreeView* tree = TreeView()) tree->Realign();
}

void TvgTreeViewItem::SetIsSelected(bool value) {
  if (value == FIsSelected) return;
  FIsSelected = value;
  StartTriggerAnimation(this, "IsSelected");
  if (TvgTreeView* tree = TreeView()) tree->UpdateSelection();
}

void TvgTreeViewItem::SetIsChecked(bool value) {
  if (value == FIsChecked) return;
  FIsChecked = value;
  if (FCheck) FCheck->SetIsChecked(value);
}

void TvgTreeViewItem::CheckClicked(rtl::TObject*) {
  // Assigned directly, not through SetIsChecked, so the checkbox is not set again from its own
  // change.
  FIsChecked = FCheck->IsChecked();
  if (TvgTreeView* tree = TreeView()) {
    tree->SetFocus();
    // A checkbox click also focuses the tree and selects the item before OnChangeCheck fires.
    tree->SetSelected(this);
    tree->OnChangeCheck(this);
  }
}

void TvgTreeViewItem::ApplyStyle() {
  inherited::ApplyStyle();
  FButton = dynamic_cast<TvgCustomButton*>(FindResource("button"));
  if (FButton) {
    FButton->OnClick = [this](rtl::TObject*) { SetIsExpanded(!FIsExpanded); };
    UpdateExpander();
  }
  FCheck = dynamic_cast<TvgCheckBox*>(FindResource("check"));
  if (FCheck) {
    FCheck->SetIsChecked(FIsChecked);
    FCheck->OnChange = [this](rtl::TObject* sender) { CheckClicked(sender); };
    const TvgTreeView* tree = TreeView();
    FCheck->SetVisible(tree && tree->ShowCheckboxes());
  }
  StartTriggerAnimation(this, "IsSelected");
}

void TvgTreeViewItem::FreeStyle() {
  // The handlers set in ApplyStyle capture this item; the pointers are cleared so nothing keeps
  // reaching the released parts.
  FButton = nullptr;
  FCheck = nullptr;
  inherited::FreeStyle();
}

void TvgTreeViewItem::DragEnd() {
  inherited::DragEnd();
  if (TvgTreeView* tree = TreeView(); tree && tree->FDragItem) {
    // Ends the drop-hover state left on the last item the drag passed over.
    tree->FDragItem->DragLeave();
    tree->Watch(tree->FDragItem, nullptr);
  }
}

bool TvgTreeViewItem::EnterFocusChildren(TvgVisualObject* child) {
  // Focus entering a control inside an item selects that item.
  if (TvgTreeView* tree = TreeView()) tree->SetSelected(this);
  return inherited::EnterFocusChildren(child);
}

// ----- TvgTreeView

TvgTreeView::TvgTreeView(rtl::TComponent* owner) : TvgScrollBox(owner) {
  SetWidth(100);
  SetHeight(100);
  FCanFocused = true;
  SetAutoCapture(true);
  FGlobalList.reserve(100);
}

TvgTreeView::~TvgTreeView() { TearDown(); }

void TvgTreeView::Publish(rtl::TPublisher<TvgTreeView>& p) {
  using T = TvgTreeView;
  p.Property("CanFocused", &T::CanFocused, &T::SetCanFocused).Default(true);
  p.Property("DisableFocusEffect", &T::DisableFocusEffect, &T::SetDisableFocusEffect).Default(false);
  p.Property("ItemHeight", &T::ItemHeight, &T::SetItemHeight).Default(0.0f);
  p.Property("HideSelectionUnfocused", &T::HideSelectionUnfocused, &T::SetHideSelectionUnfocused).Default(true);
  p.Property("ShowCheckboxes", &T::ShowCheckboxes, &T::SetShowCheckboxes).Default(false);
  p.Property("Sorted", &T::Sorted, &T::SetSorted).Default(false);
  p.Property("MultiSelect", &T::MultiSelect, &T::SetMultiSelect).Default(false);
  p.Property("AllowDrag", &T::AllowDrag, &T::SetAllowDrag).Default(false);
  p.Property("OnChange", &T::OnChange);
  p.Property("OnChangeCheck", &T::OnChangeCheck);
  p.Property("OnCompare", &T::OnCompare);
  p.Property("OnDragChange", &T::OnDragChange);
}

int TvgTreeView::Count() const { return static_cast<int>(ItemsOf(Content()).size()); }

TvgTreeViewItem* TvgTreeView::ItemByIndex(int index) const {
  const std::vector<TvgTreeViewItem*> items = ItemsOf(Content());
  return index >= 0 && index < static_cast<int>(items.size()) ? items[index] : nullptr;
}

TvgTreeViewItem* TvgTreeView::ItemByGlobalIndex(int index) const {
  // Unlike ItemByIndex, which returns null, an index outside the display order throws EListError.
  if (index < 0 || index >= GlobalCount()) throw rtl::EListError(rtl::Format("List index out of bounds (%d)", index));
  return FGlobalList[index];
}

// ----- weak references

void TvgTreeView::Watch(TvgTreeViewItem*& field, TvgTreeViewItem* value) {
  if (field == value) return;
  TvgTreeViewItem* old = field;
  field = value;
  // The old item keeps its notification while another field still holds it. After a press,
  // FSelected and FFirstSelect often hold the same item, so clearing FFirstSelect leaves
  // FSelected's registration in place.
  if (old && old != FSelected && old != FDragItem && old != FFirstSelect) old->RemoveFreeNotification(this);
  if (value) value->FreeNotification(this);
}

void TvgTreeView::Notification(rtl::TComponent* component, rtl::TOperation operation) {
  inherited::Notification(component, operation);
  if (operation != rtl::opRemove) return;
  // A destroyed item is dropped from every field that held it.
  if (component == FSelected) FSelected = nullptr;
  if (component == FDragItem) FDragItem = nullptr;
  if (component == FFirstSelect) FFirstSelect = nullptr;
}

// An item leaves the tree: references into its subtree, in the fields and
// in the display order, are dropped and it is deselected.
void TvgTreeView::Forget(TvgObject* removed) {
  TvgTreeViewItem* item = AsTreeItem(removed);
  if (!item || IsDestroying()) return;
  item->SetIsSelected(false);
  // Checks the subtree, so a selected grandchild of the removed item is dropped too.
  for (TvgTreeViewItem** field : {&FSelected, &FDragItem, &FFirstSelect})
    if (*field && (*field)->IsAncestorOrSelf(item)) Watch(*field, nullptr);
  // Removes the item and its descendants from the display order. The remaining items keep their
  // FGlobalIndex until the next rebuild.
  std::erase_if(FGlobalList, [item](const TvgTreeViewItem* listed) { return listed->IsAncestorOrSelf(item); });
}

void TvgTreeView::ContentBeforeRemoveObject(TvgObject* child) { Forget(child); }

// ----- layout

void TvgTreeView::AddToDisplayOrder(TvgTreeViewItem* item) {
  item->FGlobalIndex = GlobalCount();
  FGlobalList.push_back(item);
  // Pre-order, skipping children of collapsed items. A expanded with B and C, then D, gives A0 B1
  // C2 D3; collapsing A gives A0 D1.
  if (!item->IsExpanded()) return;
  for (TvgTreeViewItem* child : ItemsOf(item)) AddToDisplayOrder(child);
}

void TvgTreeView::RebuildDisplayOrder() {
  FGlobalList.clear();
  for (TvgTreeViewItem* item : ItemsOf(Content())) AddToDisplayOrder(item);
}

void TvgTreeView::SortItems() {
  // Sorts only Content's children, so nested items keep their order. Pairs involving non-items
  // compare as unordered. With OnCompare set, a negative result puts the first item before the
  // second.
  Content()->Sort([this](TvgObject* a, TvgObject* b) {
    TvgTreeViewItem* first = AsTreeItem(a);
    TvgTreeViewItem* second = AsTreeItem(b);
    if (!first || !second) return false;
    if (!OnCompare) return rtl::WideCompareText(first->Text(), second->Text()) < 0;
    int result = 0;
    OnCompare(first, second, result);
    return result < 0;
  });
}

void TvgTreeView::PlaceItem(TvgTreeViewItem* item, float& x, float& y) {
  TvgVisualObject* parent = item->Parent()->Visual();
  // The running position is in Content's frame. Nested items are positioned in their parent item's
  // frame, so it is converted through absolute coordinates.
  const TvgPoint at = parent->AbsoluteToLocal(Content()->LocalToAbsolute({x, y}));
  const TvgBounds& padding = *item->Padding();
  const float height = FItemHeight != 0 ? FItemHeight : item->Height();
  item->SetBounds(at.X + padding.Left(), at.Y + padding.Top(),
                  ContentLayout()->Width() - padding.Left() - padding.Right() - item->Level() * Indent, height);
  if (item->FButton) item->FButton->SetVisible(item->Count() > 0);
  // Read after SetBounds, so FItemHeight is used when it is set.
  y += item->Height() + padding.Top() + padding.Bottom();
  if (item->Count() == 0) return;
  if (!item->IsExpanded()) {
    HideSubtree(item);
    return;
  }
  // Children are placed one Indent further right, and x is restored for the following siblings.
  x += Indent;
  for (TvgTreeViewItem* child : ItemsOf(item)) {
    child->SetVisible(true);
    child->SetOpacity(1);
    PlaceItem(child, x, y);
  }
  x -= Indent;
}

TvgRect TvgTreeView::GetContentBounds() {
  TvgRect r = GetLocalRect();
  // Rebuilt first so the list is current even when layout is skipped. It is rebuilt again after
  // placing, because sorting may have reordered the top-level items.
  RebuildDisplayOrder();
  if (Updating() > 0 || !ContentLayout()) return r;
  r = ContentLayout()->GetLocalRect();
  if (Content()) {
    if (FSorted) SortItems();
    float x = 0, y = 0;
    for (TvgTreeViewItem* item : ItemsOf(Content())) PlaceItem(item, x, y);
    r.Bottom = r.Top + y;
    RebuildDisplayOrder();
  }
  // Content is never reported with zero height.
  if (r.Bottom == r.Top) r.Bottom = r.Top + 1;
  UpdateSelection();
  return r;
}

void TvgTreeView::SetItemHeight(float value) {
  if (value == FItemHeight) return;
  FItemHeight = value;
  Realign();
}

void TvgTreeView::SetSorted(bool value) {
  if (value == FSorted) return;
  FSorted = value;
  Realign();
}

void TvgTreeView::SetShowCheckboxes(bool value) {
  if (value == FShowCheckboxes) return;
  FShowCheckboxes = value;
  for (TvgTreeViewItem* item : ItemsOf(Content())) item->UpdateCheck();
}

void TvgTreeView::SetAllowDrag(bool value) {
  if (value == FAllowDrag) return;
  FAllowDrag = value;
  // Turning drag off leaves DragDisableHighlight as it was.
  if (value) DragDisableHighlight = true;
}

// ----- hit test and geometry

TvgTreeViewItem* TvgTreeView::ItemAt(TvgTreeViewItem* item, TvgPoint absolute) {
  // Items that are hidden or outside the view's update rect are skipped along with their subtrees.
  if (!item->Visible() || !vgIntersectRect(item->GetUpdateRect(), GetUpdateRect())) return nullptr;
  if (item->PointInObject(absolute.X, absolute.Y)) return item;
  if (!item->IsExpanded()) return nullptr;
  for (TvgTreeViewItem* child : ItemsOf(item))
    if (TvgTreeViewItem* hit = ItemAt(child, absolute)) return hit;
  return nullptr;
}

TvgTreeViewItem* TvgTreeView::ItemByPoint(float x, float y) {
  const TvgPoint absolute = LocalToAbsolute({x, y});
  for (TvgTreeViewItem* item : ItemsOf(Content()))
    if (TvgTreeViewItem* hit = ItemAt(item, absolute)) return hit;
  return nullptr;
}

TvgRect TvgTreeView::GetItemRect(TvgTreeViewItem* item) {
  if (!item || !Content()) return {};
  const TvgPoint p = Content()->AbsoluteToLocal(item->LocalToAbsolute({0, 0}));
  return {p.X, p.Y, p.X + item->Width(), p.Y + item->Height()};
}

// ----- selection

void TvgTreeView::ScrollIntoView(TvgTreeViewItem* item) {
  TvgScrollBar* bar = VScrollBar();
  if (!ContentLayout() || !bar) return;
  const float y = ContentLayout()->AbsoluteToLocal(item->LocalToAbsolute({0, 0})).Y;
  const float bottom = y + item->Padding()->Top() + item->Padding()->Bottom() + item->Height();
  // Content height 100, item at y 90, height 19, no padding: bottom 109, so the bar scrolls by 9.
  // An item above the top scrolls up by its negative y.
  if (y < 0)
    bar->SetValue(bar->Value() + y);
  else if (bottom > ContentLayout()->Height())
    bar->SetValue(bar->Value() + bottom - ContentLayout()->Height());
}

void TvgTreeView::SetSelected(TvgTreeViewItem* value) {
  if (value == FSelected) return;
  // In multi-select the previous item stays selected.
  if (!FMultiSelect && FSelected) FSelected->SetIsSelected(false);
  Watch(FSelected, value);
  if (value && Content()) {
    // Ancestors are expanded first so the item is laid out and reachable before scrolling.
    for (TvgTreeViewItem* parent = value->ParentItem(); parent; parent = parent->ParentItem())
      parent->SetIsExpanded(true);
    ScrollIntoView(value);
    value->SetIsSelected(true);
  }
  // Fires even when the selection is cleared to null.
  OnChange(this);
}

void TvgTreeView::SelectRange(TvgTreeViewItem* a, TvgTreeViewItem* b) {
  if (!a || !b) return;
  // With indices 5 and 2, items 2..5 are selected and every other listed item is deselected.
  const int from = std::min(a->GlobalIndex(), b->GlobalIndex());
  const int to = std::max(a->GlobalIndex(), b->GlobalIndex());
  for (TvgTreeViewItem* item : FGlobalList) item->SetIsSelected(item->GlobalIndex() >= from && item->GlobalIndex() <= to);
}

void TvgTreeView::ClearSelection() {
  for (TvgTreeViewItem* item : FGlobalList) item->SetIsSelected(false);
}

void TvgTreeView::SelectAll() {
  for (TvgTreeViewItem* item : FGlobalList) item->SetIsSelected(true);
}

void TvgTreeView::ExpandAll() {
  BeginUpdate();
  // Reaches only top-level items; nested items keep their own state.
  for (TvgTreeViewItem* item : ItemsOf(Content())) item->SetIsExpanded(true);
  EndUpdate();
  Realign();
}

void TvgTreeView::CollapseAll() {
  BeginUpdate();
  for (TvgTreeViewItem* item : ItemsOf(Content())) item->SetIsExpanded(false);
  EndUpdate();
  Realign();
}

void TvgTreeView::Clear() {
  BeginUpdate();
  std::vector<TvgTreeViewItem*> items = ItemsOf(Content());
  // Freed in reverse order; removing each one goes through Forget for its references.
  for (auto it = items.rbegin(); it != items.rend(); ++it) (*it)->Free();
  EndUpdate();
  if (VScrollBar()) VScrollBar()->SetValue(0);
  if (HScrollBar()) HScrollBar()->SetValue(0);
  // Clears the selection pointer without firing OnChange.
  Watch(FSelected, nullptr);
  Realign();
  UpdateSelection();
}

TvgSelectionItem* TvgTreeView::GetSelection() const { return dynamic_cast<TvgSelectionItem*>(FSelection); }

void TvgTreeView::UpdateSelection() {
  if (!FSelection || IsDestroying()) return;
  TvgVisualObject* host = FSelection->Parent() ? FSelection->Parent()->Visual() : nullptr;
  if (!host) return;
  std::vector<TvgRect> bands;
  bool previousSelected = false;
  // Runs of consecutive selected items merge into one band. With items 1, 2 and 4 of five
  // selected, there are two bands: 1 joined with 2, and 4.
  for (TvgTreeViewItem* item : FGlobalList) {
    if (!item->IsSelected()) {
      previousSelected = false;
      continue;
    }
    const TvgPoint p = host->AbsoluteToLocal(item->LocalToAbsolute({0, 0}));
    const TvgRect rect{p.X, p.Y, p.X + item->Width(), p.Y + item->Height()};
    if (previousSelected)
      bands.back() = vgUnionRect(bands.back(), rect);
    else
      bands.push_back(rect);
    previousSelected = true;
  }
  // The style's selection part serves as a template; clones are added as needed. They are never
  // removed here, and extra ones are hidden below.
  while (FSelections.size() < bands.size()) {
    TvgObject* clone = FSelection->Clone(nullptr);
    clone->SetStored(false);
    clone->Visual()->SetLocked(true);
    clone->SetParent(host);
    FSelections.push_back(clone->Visual());
  }
  const bool shown = !(FHideSelectionUnfocused && !IsFocused());
  for (std::size_t i = 0; i < FSelections.size(); ++i) {
    TvgVisualObject* band = FSelections[i];
    band->SetVisible(shown && i < bands.size());
    if (band->Visible())
      band->SetBounds(bands[i].Left, bands[i].Top, vgRectWidth(bands[i]), vgRectHeight(bands[i]));
  }
}

void TvgTreeView::ApplyStyle() {
  inherited::ApplyStyle();
  TvgObject* part = FindResource("selection");
  FSelection = part && part->IsVisual() ? part->Visual() : nullptr;
  // The template itself never shows; only its clones do.
  if (FSelection) FSelection->SetVisible(false);
  UpdateSelection();
}

void TvgTreeView::FreeStyle() {
  // The bands are children of the style and go with it.
  FSelection = nullptr;
  FSelections.clear();
  inherited::FreeStyle();
}

void TvgTreeView::HScrollChange(rtl::TObject* sender) {
  inherited::HScrollChange(sender);
  UpdateSelection();
}

void TvgTreeView::VScrollChange(rtl::TObject* sender) {
  inherited::VScrollChange(sender);
  UpdateSelection();
}

void TvgTreeView::EnterFocus() {
  inherited::EnterFocus();
  if (FHideSelectionUnfocused && FSelected) UpdateSelection();
}

void TvgTreeView::KillFocus() {
  inherited::KillFocus();
  if (FHideSelectionUnfocused && FSelected) UpdateSelection();
}

// ----- keys and mouse

void TvgTreeView::KeyDown(std::uint16_t& key, char16_t& keyChar, TvgShiftState shift) {
  inherited::KeyDown(key, keyChar, shift);
  // Keys act only once an item is selected.
  if (Count() == 0 || !FSelected || FGlobalList.empty()) return;
  const int index = FSelected->GlobalIndex();
  switch (key) {
    case kKeyEnd: SetSelected(FGlobalList.back()); break;
    case kKeyHome: SetSelected(FGlobalList.front()); break;
    case kKeyUp:
      if (index > 0) SetSelected(ItemByGlobalIndex(index - 1));
      break;
    case kKeyDown:
      if (index < GlobalCount() - 1) SetSelected(ItemByGlobalIndex(index + 1));
      break;
    case kKeyAdd: FSelected->SetIsExpanded(true); break;
    case kKeySubtract: FSelected->SetIsExpanded(false); break;
    default: return;
  }
  key = 0;
}

void TvgTreeView::MouseDown(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseDown(button, shift, x, y);
  if (button != vgMouseLeft) return;
  TvgTreeViewItem* item = ItemByPoint(x, y);
  if (!item) return;
  if (FMultiSelect) {
    if (shift & vgCtrl) {
      // Ctrl toggles the clicked item alone, leaving the current item and the anchor order
      // untouched.
      item->SetIsSelected(!item->IsSelected());
    } else {
      if (shift & vgShift)
        SelectRange(FSelected, item);
      else
        ClearSelection();
      // SetSelected leaves the current item alone: mark it again after clearing.
      if (item == FSelected) item->SetIsSelected(true);
      SetSelected(item);
    }
  } else if (item != FSelected) {
    SetSelected(item);
  } else if (FAllowDrag) {
    if (IvgScene* scene = GetScene()) {
      std::unique_ptr<TvgBitmap> image(MakeScreenshot());
      scene->BeginVCLDrag(item, image.get());
    }
  }
  // Remembers the pressed item until MouseUp clears it.
  Watch(FFirstSelect, item);
}

void TvgTreeView::MouseUp(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseUp(button, shift, x, y);
  Watch(FFirstSelect, nullptr);
}

// ----- drag and drop

// Refuses drops that would put an item inside its own subtree.
bool TvgTreeView::CanDropInto(const rtl::TObject* source, TvgTreeViewItem* target) const {
  auto* item = dynamic_cast<const TvgTreeViewItem*>(source);
  // Only items from this same tree are accepted as sources.
  if (!item || item->TreeView() != this) return false;
  return !target || !target->IsAncestorOrSelf(item);
}

void TvgTreeView::DragOver(const TvgDragObject& data, TvgPoint point, bool& accept) {
  inherited::DragOver(data, point, accept);
  const TvgPoint local = AbsoluteToLocal(point);
  TvgTreeViewItem* item = ItemByPoint(local.X, local.Y);
  if (item != FDragItem) {
    if (FDragItem) FDragItem->DragLeave();
    Watch(FDragItem, item);
    if (item) item->DragEnter(data, point);
  }
  // A drop onto the selected item is refused.
  accept = item && item != FSelected && CanDropInto(data.Source, item);
}

void TvgTreeView::DragDrop(const TvgDragObject& data, TvgPoint point) {
  inherited::DragDrop(data, point);
  if (FDragItem) {
    FDragItem->DragLeave();
    Watch(FDragItem, nullptr);
  }
  auto* source = dynamic_cast<TvgObject*>(data.Source);
  const TvgPoint local = AbsoluteToLocal(point);
  // A null target means empty space, and the source then moves to the top level.
  TvgTreeViewItem* target = ItemByPoint(local.X, local.Y);
  if (!source || !CanDropInto(source, target)) return;
  bool allow = true;
  // The handler can veto the move by clearing allow.
  OnDragChange(AsTreeItem(source), target, allow);
  if (!allow) return;
  if (target) {
    // The target is expanded first, so the moved item shows under it.
    if (!target->IsExpanded()) target->SetIsExpanded(true);
    source->SetParent(target);
  } else {
    AddObject(source);
  }
  Realign();
}

void RegisterTreeViewClasses() {
  // Registers the view and its item class under separate groups.
  RegisterVGObjects("Trees", {TvgTreeView::StaticClass()});
  RegisterVGObjects("Items", {TvgTreeViewItem::StaticClass()});
}

}  // namespace vg
