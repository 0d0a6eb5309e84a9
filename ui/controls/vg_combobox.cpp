/*
 * Drop-down lists. TvgComboBox shows the selected list item on its face and opens a popup that
 * holds a TvgComboListBox. TvgStringComboBox fills that list from a string list. The list reports
 * the user's choice through the callback given to SetComboBox and closes the popup. The combo
 * turns that choice into SetItemIndex, a binding update and OnChange. Items added to the combo are
 * routed into the list and streamed back as the combo's children.
 */
#include "ui/controls/vg_combobox.h"

#include <algorithm>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/controls/vg_panels.h"
#include "ui/core/vg_canvas.h"
#include "ui/core/vg_keys.h"

RTL_DEFINE_CLASS(vg::TvgComboListBox)
RTL_DEFINE_CLASS(vg::TvgComboBox)
RTL_DEFINE_CLASS(vg::TvgStringComboBox)
RTL_DEFINE_CLASS(vg::TvgHudComboBox)
RTL_DEFINE_CLASS(vg::TvgHudStringComboBox)

namespace vg {

// ----- TvgComboListBox

TvgComboListBox::TvgComboListBox(rtl::TComponent* owner) : TvgListBox(owner) { SetHideSelectionUnfocused(false); }

void TvgComboListBox::SetComboBox(TvgControl* owner, std::function<void(int)> choose) {
  FComboBox = owner;
  // choose receives the index of the chosen item.
  FChoose = std::move(choose);
}

TvgPopup* TvgComboListBox::OpenPopup() const {
  auto* popup = dynamic_cast<TvgPopup*>(Parent());
  // Only a TvgPopup parent that is currently open counts; otherwise the key and mouse handlers
  // below stop after the base list's handling.
  return popup && popup->IsOpen() ? popup : nullptr;
}

void TvgComboListBox::KeyDown(std::uint16_t& key, char16_t& keyChar, TvgShiftState shift) {
  inherited::KeyDown(key, keyChar, shift);
  // Return on an open drop-down chooses the current item and closes the popup.
  if (key != vgKeyReturn) return;
  TvgPopup* popup = OpenPopup();
  if (!popup) return;
  if (FChoose) FChoose(ItemIndex());
  popup->ClosePopup();
}

void TvgComboListBox::MouseUp(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseUp(button, shift, x, y);
  TvgPopup* popup = OpenPopup();
  if (!popup) return;
  // A release inside the list chooses the item under the pointer; ItemByPoint takes scene
  // coordinates, hence LocalToAbsolute. The popup closes even when the release misses every item
  // or the list itself.
  if (vgPtInRect({x, y}, GetLocalRect())) {
    const TvgPoint at = LocalToAbsolute({x, y});
    if (TvgListBoxItem* item = ItemByPoint(at.X, at.Y); item && FChoose) FChoose(item->Index());
  }
  popup->ClosePopup();
}

namespace {

// Sizes an item without telling its list and lays its parts out for that
// size: the face paints the chosen item at its own size, which the list
// may never have laid it out at.
void LayOutAt(TvgVisualObject& item, float width, float height) {
  if (item.Width() == width && item.Height() == height) return;
  item.SetSizeWithoutChange(width, height);
  item.Realign();
}

}  // namespace

// ----- TvgComboBox

// ----- drop-downs

TvgPopup* vgNewDropDown(TvgControl* box) {
  // The popup is an unstored, locked part of the box, placed against it.
  auto* popup = new TvgPopup(box);
  popup->SetPlacementTarget(box);
  popup->SetStaysOpen(false);
  popup->SetStored(false);
  popup->SetParent(box);
  popup->SetLocked(true);
  popup->SetDesignHide(true);
  return popup;
}

TvgComboListBox* vgNewDropDownList(TvgControl* box, TvgPopup* popup, std::function<void(int)> choose) {
  auto* list = new TvgComboListBox(box);
  list->SetParent(popup);
  list->SetComboBox(box, std::move(choose));
  list->SetStored(false);
  list->SetAlign(vaClient);
  // The list fills the popup; choose is how a click or Return reaches the box.
  list->SetShowCheckboxes(false);
  return list;
}

float vgDropDownHeight(const TvgListBox& list, int dropDownCount) {
  constexpr float kListInset = 4;
  // The popup height covers at most dropDownCount rows plus a 4-unit inset. With a fixed
  // ItemHeight it is a product: items 19 high, DropDownCount 8 and 3 items give 4 + 3 * 19 = 61.
  // With ItemHeight 0 the own heights of the shown items are added up instead.
  const int shown = std::min(dropDownCount, list.Count());
  float height = kListInset;
  if (list.ItemHeight() > 0) return height + float(shown) * list.ItemHeight();
  for (int i = 0; i < shown; ++i)
    if (const TvgListBoxItem* item = list.ItemByIndex(i)) height += item->Height();
  return height;
}

// ----- TvgComboBox

TvgComboBox::TvgComboBox(rtl::TComponent* owner) : TvgControl(owner) {
  FCanFocused = true;
  FPopup = vgNewDropDown(this);
  // The list's choice goes through SetItemIndex, so it gets the same checks and notifications as a
  // set from code.
  FListBox = vgNewDropDownList(this, FPopup, [this](int index) { SetItemIndex(index); });
  SetWidth(100);
  SetHeight(22);
}

TvgComboBox::~TvgComboBox() { TearDown(); }

void TvgComboBox::Publish(rtl::TPublisher<TvgComboBox>& p) {
  using T = TvgComboBox;
  p.Property("CanFocused", &T::CanFocused, &T::SetCanFocused).Default(true);
  p.Property("DisableFocusEffect", &T::DisableFocusEffect, &T::SetDisableFocusEffect).Default(false);
  p.Property("TabOrder", &T::GetTabOrder, &T::SetTabOrder);
  p.Property("Resource", &T::Resource, &T::SetResource);
  p.Property("ItemIndex", &T::ItemIndex, &T::SetItemIndex).Default(-1);
  p.Property("ItemHeight", &T::ItemHeight, &T::SetItemHeight).Default(0.0f);
  p.Property("DropDownCount", &T::DropDownCount, &T::SetDropDownCount).Default(8);
  p.Property("Placement", &T::Placement, &T::SetPlacement).Default(vgPlacementBottom);
  p.Property("BindingSource", &T::BindingSource, &T::SetBindingSource);
  p.Property("ListBoxResource", &T::ListBoxResource, &T::SetListBoxResource);
  p.Property("OnChange", &T::OnChange);
}

// Without a list these fall back to no selection and no items.
int TvgComboBox::ItemIndex() const { return FListBox ? FListBox->ItemIndex() : -1; }
int TvgComboBox::Count() const { return FListBox ? FListBox->Count() : 0; }

void TvgComboBox::SetItemIndex(int value) {
  if (!FListBox) return;
  // A stream sets the index before it adds the items; anyone else gets the
  // list error rather than a combo that silently shows nothing.
  if ((value >= Count() || value < -1) && !ComponentState().Contains(rtl::csLoading))
    throw rtl::EListError("List index out of bounds (" + std::to_string(value) + ")");
  // The list takes the index, and then the bindings, OnChange, effects and face follow.
  FListBox->SetItemIndex(value);
  ToBindingObjects();
  OnChange(this);
  UpdateEffects();
  Repaint();
}

float TvgComboBox::ItemHeight() const { return FListBox ? FListBox->ItemHeight() : 0; }

void TvgComboBox::SetItemHeight(float value) {
  if (FListBox) FListBox->SetItemHeight(value);
}

const std::string& TvgComboBox::ListBoxResource() const {
  // The static empty string gives a reference that stays valid when there is no list.
  static const std::string none;
  return FListBox ? FListBox->Resource() : none;
}

void TvgComboBox::SetListBoxResource(const std::string& value) {
  if (FListBox) FListBox->SetResource(value);
}

void TvgComboBox::DropDown() {
  if (FPopup->IsOpen()) {
    FPopup->ClosePopup();
    return;
  }
  FPopup->SetPlacement(FPlacement);
  // The popup opens as wide as the combo and tall enough for DropDownCount rows; the list gets
  // focus only if the popup really opened.
  FPopup->SetWidth(Width());
  FPopup->SetHeight(vgDropDownHeight(*FListBox, FDropDownCount));
  FPopup->Popup();
  if (FPopup->IsOpen()) FListBox->SetFocus();
}

void TvgComboBox::Clear() {
  if (FListBox) FListBox->Clear();
}

void TvgComboBox::AddObject(TvgObject* child) {
  // List items and selection items go into the list; any other child stays with the combo.
  const bool item = dynamic_cast<TvgListBoxItem*>(child) || dynamic_cast<TvgSelectionItem*>(child);
  if (item && FListBox)
    FListBox->AddObject(child);
  else
    inherited::AddObject(child);
}

void TvgComboBox::GetChildren(const rtl::TGetChildProc& proc, rtl::TComponent* root) {
  // Stored items in the list's content are reported as the combo's own children, so they are
  // streamed with it and come back through AddObject.
  inherited::GetChildren(proc, root);
  if (FListBox && FListBox->Content())
    for (TvgObject* child : FListBox->Content()->Children())
      if (child->Stored()) proc(child);
}

// ----- input

void TvgComboBox::KeyDown(std::uint16_t& key, char16_t& keyChar, TvgShiftState shift) {
  inherited::KeyDown(key, keyChar, shift);
  const int count = Count();
  if (count == 0) return;
  if (keyChar != 0) {
    // A typed character selects the first item it matches, if any, and is consumed either way.
    if (const int match = FListBox->ItemStartingWith(keyChar); match >= 0) SetItemIndex(match);
    keyChar = 0;
  }
  const int index = ItemIndex();
  // With no selection (-1), Right and Down select item 0 while Left and Up do nothing; Alt+Down
  // toggles the drop-down instead of moving.
  switch (key) {
    case kKeyHome:
      SetItemIndex(0);
      break;
    case kKeyEnd:
      SetItemIndex(count - 1);
      break;
    case kKeyLeft:
      if (index > 0) SetItemIndex(index - 1);
      break;
    case kKeyUp:
      if (index > 0) SetItemIndex(std::max(index - 1, 0));
      break;
    case kKeyRight:
      if (index < count - 1) SetItemIndex(index + 1);
      break;
    case kKeyDown:
      if (shift & vgAlt)
        DropDown();
      else if (index < count - 1)
        SetItemIndex(std::min(index + 1, count - 1));
      break;
    default:
      return;
  }
  // Handled keys are cleared; other keys leave through the default case unchanged.
  key = 0;
}

void TvgComboBox::MouseDown(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseDown(button, shift, x, y);
  if (button == vgMouseLeft) DropDown();
}

void TvgComboBox::MouseWheel(TvgShiftState shift, int delta, bool& handled) {
  inherited::MouseWheel(shift, delta, handled);
  const int index = ItemIndex();
  // A negative delta moves to the next item and any other delta to the previous one; the wheel is
  // always marked handled, even at either end.
  if (delta < 0) {
    if (index < Count() - 1) SetItemIndex(index + 1);
  } else if (index > 0) {
    SetItemIndex(index - 1);
  }
  handled = true;
}

void TvgComboBox::Realign() {
  inherited::Realign();
  // A closed popup follows the combo's width, with default alignment switched off only for that
  // resize and then put back as it was; an open popup keeps its size.
  if (!FPopup || FPopup->IsOpen()) return;
  const bool wasDisabled = FPopup->DisableDefaultAlign();
  FPopup->SetDisableDefaultAlign(true);
  FPopup->SetWidth(Width());
  FPopup->SetDisableDefaultAlign(wasDisabled);
}

// ----- style and face

void TvgComboBox::ApplyStyle() {
  inherited::ApplyStyle();
  TvgObject* part = FindResource("Content");
  // Only a visual "Content" part can paint the face.
  FContentPart = part && part->IsVisual() ? part->Visual() : nullptr;
  if (FContentPart)
    FContentPart->OnPaint = [this](rtl::TObject* sender, TvgCanvas* canvas, const TvgRect& rect) {
      DoContentPaint(sender, canvas, rect);
    };
}

void TvgComboBox::FreeStyle() {
  inherited::FreeStyle();
  FContentPart = nullptr;
}

void TvgComboBox::DoContentPaint(rtl::TObject* sender, TvgCanvas* canvas, const TvgRect& rect) {
  TvgListBoxItem* item = Selected();
  // With no selection or an empty face rect, nothing is painted.
  if (!item || !canvas || vgRectWidth(rect) <= 0 || vgRectHeight(rect) <= 0) return;
  // The item's style is applied first, since a string item defers its style until its first paint.
  item->ApplyResource();
  // The item's list size is kept so it can be restored after painting at the face size.
  const float width = item->Width(), height = item->Height();
  LayOutAt(*item, vgRectWidth(rect), vgRectHeight(rect));
  {
    // A text shape draws a line wider than itself past its ends: the face
    // keeps it off the arrow and whatever lies around the box.
    TvgSavedCanvasState saved(*canvas);
    canvas->IntersectClipRect(rect);
    item->PaintTo(*canvas, rect, dynamic_cast<TvgObject*>(sender));
  }
  LayOutAt(*item, width, height);
}

// ----- TvgStringComboBox

TvgStringComboBox::TvgStringComboBox(rtl::TComponent* owner)
    : TvgComboBox(owner), FItems(new TvgItemStrings) {
  FAutoTranslate = true;
  // Every change to the strings goes through ItemsChanged.
  FItems->OnChange = [this](rtl::TObject*) { ItemsChanged(); };
  SetResource("comboboxstyle");
}

TvgStringComboBox::~TvgStringComboBox() { TearDown(); }

void TvgStringComboBox::Publish(rtl::TPublisher<TvgStringComboBox>& p) {
  using T = TvgStringComboBox;
  p.Property("AutoTranslate", &T::AutoTranslate, &T::SetAutoTranslate).Default(true);
  p.Property("TextAlign", &T::TextAlign, &T::SetTextAlign);
  p.Property("ItemHeight", &T::ItemHeight, &T::SetItemHeight).Default(19.0f);
  p.Property("Items", &T::Items, &T::SetItems);
  p.Property("ItemIndex", &T::ItemIndex, &T::SetItemIndex).Default(-1);
}

void TvgStringComboBox::SetItemHeight(float value) {
  if (value == FItemHeight) return;
  FItemHeight = value;
  RebuildList();
}

void TvgStringComboBox::SetTextAlign(TvgTextAlign value) {
  if (value == FTextAlign) return;
  FTextAlign = value;
  if (!IsLoading()) RebuildList();
}

void TvgStringComboBox::RebuildList() {
  TvgComboListBox* list = ListBox();
  if (IsDestroying() || !FItems || !list) return;
  BeginUpdate();
  const int index = list->ItemIndex();
  // The index is parked at -1 while the items are replaced, then restored clamped to the new
  // count: 5 with 3 new items becomes 2, and any index with no items becomes -1.
  list->StoreItemIndex(-1);
  Clear();
  for (int i = 0; i < FItems->Count(); ++i) AddStringItem(FItems->Strings(i));
  list->StoreItemIndex(std::min(index, list->Count() - 1));
  EndUpdate();
  Repaint();
}

void TvgStringComboBox::AddStringItem(const rtl::WideString& text) {
  // The item's parent frees it. An owner would tell each of its earlier
  // items about every new one (and every leaving one).
  auto* item = new TvgListBoxItem(nullptr);
  item->SetAutoTranslate(AutoTranslate());
  item->SetParent(this);
  item->BeginUpdate();  // its style waits for its first paint
  item->SetHeight(FItemHeight);
  item->SetStored(false);
  item->SetLocked(true);
  item->SetResource(FItemStyle);
  item->SetText(text);
  item->SetTextAlign(FTextAlign);
  item->EndUpdate();
}

void TvgStringComboBox::ItemsChanged() {
  // The single-item updates are tried first; any other change rebuilds the whole list.
  if (!FollowItemsChange()) RebuildList();
}

bool TvgStringComboBox::FollowItemsChange() {
  TvgComboListBox* list = ListBox();
  const TvgItemStrings::TChange change = FItems->LastChange();
  // There is no single-item update while the combo is updating or being destroyed, or when it has
  // no list.
  if (!list || IsDestroying() || Updating() > 0) return false;
  // A string appended right after the last item adds one item, with the list's layout held until
  // that item is in.
  if (change.Kind == TvgItemStrings::ckAppended && change.Index == list->Count()) {
    TvgListBox::TLayoutHold hold(*list);
    AddStringItem(FItems->Strings(change.Index));
    list->Repaint();
    return true;
  }
  // A replaced string only renames its item, and only when both counts agree.
  if (change.Kind == TvgItemStrings::ckReplaced && FItems->Count() == list->Count()) {
    if (TvgListBoxItem* item = list->ItemByIndex(change.Index)) item->SetText(FItems->Strings(change.Index));
    Repaint();
    return true;
  }
  return false;
}

rtl::Variant TvgStringComboBox::GetData() {
  const int index = ItemIndex();
  // Returns the selected string, or an empty string when nothing is selected.
  return rtl::Variant(index >= 0 && index < FItems->Count() ? FItems->Strings(index) : rtl::WideString{});
}

void TvgStringComboBox::SetData(const rtl::Variant& value) {
  const int index = ItemIndex();
  // Rewrites the selected string, which reaches the item through ItemsChanged; with no selection
  // the value is dropped.
  if (index >= 0 && index < FItems->Count()) FItems->SetStrings(index, value.AsWideString());
}

// ----- HUD

TvgHudComboBox::TvgHudComboBox(rtl::TComponent* owner) : TvgComboBox(owner) {
  // The HUD variants change only style names.
  SetListBoxResource("hudcombolistboxstyle");
}

TvgHudStringComboBox::TvgHudStringComboBox(rtl::TComponent* owner) : TvgStringComboBox(owner) {
  SetResource("hudcomboboxstyle");
  SetListBoxResource("hudcombolistboxstyle");
  SetItemStyle("hudlistboxitemstyle");
}

}  // namespace vg
