/*
 * A button that pops up a list menu of its string items when clicked and keeps ItemIndex and the
 * button text in step. SetItemIndex and SetText each set both; SetData maps variant types onto
 * them and GetData returns the text. The menu is made on the first popup and refilled from the
 * items each time. Each entry calls SetItemIndex with its position.
 */
#include "ui/controls/vg_popupbox.h"

#include <cmath>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(vg::TvgPopupBox)
RTL_DEFINE_CLASS(vg::TvgHudPopupBox)

namespace vg {

namespace {

constexpr int kMenuRowHeight = 20;

}  // namespace

TvgPopupBox::TvgPopupBox(rtl::TComponent* owner) : TvgCustomButton(owner), FItems(new TvgWideStringList) {
  FItems->OnChange = [this](rtl::TObject* sender) { DoItemsChanged(sender); };
  FCanFocused = true;
  SetHeight(21);
}

TvgPopupBox::~TvgPopupBox() { TearDown(); }

void TvgPopupBox::Publish(rtl::TPublisher<TvgPopupBox>& p) {
  using T = TvgPopupBox;
  p.Property("BindingSource", &T::BindingSource, &T::SetBindingSource);
  p.Property("Text", &T::Text, &T::SetText).Stored(false);
  p.Property("Items", &T::Items, &T::SetItems);
  p.Property("ItemIndex", &T::ItemIndex, &T::SetItemIndex).Default(-1);
  p.Property("OnChange", &T::OnChange);
}

void TvgPopupBox::DoItemsChanged(rtl::TObject*) { Repaint(); }

void TvgPopupBox::SetItemIndex(int value) {
  if (value == FItemIndex) return;
  const int count = FItems->Count();
  // A past-the-end index throws only when items exist; with an empty list any value clears the
  // selection.
  if (value >= count && count > 0)
    throw rtl::EListError("List index out of bounds (" + std::to_string(value) + ")");
  // Example with 3 items: -5 gives index -1 and empty text, 1 shows the second string, 3 throws;
  // both non-throwing cases fire OnChange.
  const bool choose = value >= 0 && count > 0;
  FItemIndex = choose ? value : -1;
  inherited::SetText(choose ? FItems->Strings(value) : rtl::WideString{});
  OnChange(this);
}

void TvgPopupBox::SetText(const rtl::WideString& value) {
  // Text found in the items selects it; anything else clears index and text, and unlike
  // SetItemIndex no OnChange fires.
  FItemIndex = FItems->Count() == 0 ? -1 : FItems->IndexOf(value);
  inherited::SetText(FItemIndex < 0 ? rtl::WideString{} : value);
}

rtl::Variant TvgPopupBox::GetData() { return rtl::Variant(Text()); }

void TvgPopupBox::SetData(const rtl::Variant& value) {
  switch (value.VarType()) {
    case rtl::varNull:
      SetItemIndex(-1);
      break;
    case rtl::varEvent:
      // An event variant replaces the OnChange handler instead of selecting anything.
      OnChange = value.AsEvent();
      break;
    case rtl::varInteger:
    case rtl::varDouble:
      SetItemIndex(static_cast<int>(value.AsInteger()));
      break;
    case rtl::varString: {
      const rtl::WideString text = value.AsWideString();
      const int index = FItems->IndexOf(text);
      // A matching string selects through SetItemIndex and fires OnChange; any other string clears
      // through SetText without it.
      if (index >= 0)
        SetItemIndex(index);
      else
        SetText(text);
      break;
    }
    default:
      break;
  }
}

void TvgPopupBox::Click() {
  inherited::Click();
  DoPopup();
}

void TvgPopupBox::DoPopup() {
  if (!FPopup) FPopup = vgCreateListMenu();
  if (!FPopup) return;
  FPopup->Clear();
  for (int i = 0; i < FItems->Count(); ++i)
    FPopup->Add(FItems->Strings(i), i == FItemIndex, true, [this, i] { SetItemIndex(i); });
  IvgScene* scene = GetScene();
  if (!scene) return;
  // Centres the menu on the button: Height 21 with 3 items gives trunc(10.5 - 30) = -19.
  const float y = std::trunc(Height() / 2 - (FItems->Count() * kMenuRowHeight) / 2);
  const TvgPoint screen = scene->LocalToScreen(LocalToAbsolute({0, y}));
  FPopup->Popup(static_cast<int>(std::nearbyint(screen.X)), static_cast<int>(std::nearbyint(screen.Y)));
}

}  // namespace vg
