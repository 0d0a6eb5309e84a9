/*
 * Two text boxes with a drop-down. TvgComboTextBox is an editable box whose drop-down list is
 * built from a string list. TvgComboTrackBar is a number box whose drop-down holds a track bar.
 * Both make their popup with vgNewDropDown, and DropDown toggles it on a left press outside the
 * content rect; when the popup closes, the caret comes back if the box still has the focus. In the
 * combo text box, every change to Items rebuilds the list, and a choice made in the list comes
 * back through SetItemIndex, which copies that string into the text and fires OnChange. In the
 * track bar, a track change writes the value into the text, and typed text goes through Change
 * into the track, whose resulting value is then written back as the text.
 */
#include "ui/controls/vg_combotextbox.h"

#include <algorithm>

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_keys.h"
#include "ui/core/vg_textforms.h"

RTL_DEFINE_CLASS(vg::TvgComboTextBox)
RTL_DEFINE_CLASS(vg::TvgComboTrackBar)
RTL_DEFINE_CLASS(vg::TvgHudComboTextBox)
RTL_DEFINE_CLASS(vg::TvgHudComboTrackBar)

namespace vg {

namespace {

// Digits a single-precision value carries.
constexpr int kTrackValueDigits = 7;
constexpr float kTrackPopupHeight = 30, kTrackPopupMinWidth = 100;

}  // namespace

// ----- TvgComboTextBox

TvgComboTextBox::TvgComboTextBox(rtl::TComponent* owner)
    : TvgCustomTextBox(owner), FItems(new TvgWideStringList) {
  SetCursor(0);
  FPopup = vgNewDropDown(this);
  FPopup->OnClosePopup = [this](rtl::TObject*) { DoClosePopup(); };
  // A click or Enter in the list ends up in SetItemIndex, so a choice from the list works the same
  // as one made in code.
  FListBox = vgNewDropDownList(this, FPopup, [this](int index) { SetItemIndex(index); });
  FListBox->SetItemHeight(FItemHeight);
  // Any change to Items rebuilds the whole list, also when only one string changed.
  FItems->OnChange = [this](rtl::TObject*) { RebuildList(); };
}

TvgComboTextBox::~TvgComboTextBox() { TearDown(); }

void TvgComboTextBox::Publish(rtl::TPublisher<TvgComboTextBox>& p) {
  using T = TvgComboTextBox;
  p.Property("Cursor", &T::Cursor, &T::SetCursor).Default(0);
  p.Property("DropDownCount", &T::DropDownCount, &T::SetDropDownCount).Default(8);
  p.Property("ItemHeight", &T::ItemHeight, &T::SetItemHeight).Default(19.0f);
  p.Property("ItemIndex", &T::ItemIndex, &T::SetItemIndex).Default(-1);
  p.Property("Items", &T::Items, &T::SetItems);
  p.Property("ListBoxResource", &T::ListBoxResource, &T::SetListBoxResource);
  p.Property("Text", &T::Text, &T::SetText);
}

int TvgComboTextBox::ItemIndex() const { return FListBox ? FListBox->ItemIndex() : -1; }
int TvgComboTextBox::Count() const { return FListBox ? FListBox->Count() : 0; }

// The list's index is read back after it is set, and only that index counts: when it falls outside
// 0..Items count-1, the text is left as it was and OnChange does not fire.
void TvgComboTextBox::SetItemIndex(int value) {
  if (!FListBox) return;
  FListBox->SetItemIndex(value);
  const int index = FListBox->ItemIndex();
  if (index < 0 || index >= FItems->Count()) return;
  SetText(FItems->Strings(index));
  SetNeedChange(false);
  SelectAll();
  ToBindingObjects();
  OnChange(this);
  UpdateEffects();
  Repaint();
}

void TvgComboTextBox::SetItemHeight(float value) {
  if (value == FItemHeight) return;
  FItemHeight = value;
  FListBox->SetItemHeight(value);
}

// The items are made again from Items. Because the index is put back with StoreItemIndex and not
// with this class's SetItemIndex, the text is not touched and OnChange does not fire.
void TvgComboTextBox::RebuildList() {
  // Nothing is rebuilt while the box is being destroyed or when there is no list.
  if (IsDestroying() || !FListBox) return;
  BeginUpdate();
  const int index = FListBox->ItemIndex();
  FListBox->StoreItemIndex(-1);
  FListBox->Clear();
  for (int i = 0; i < FItems->Count(); ++i) {
    // Each item is owned by the box, is a child of the list, and is unstored and locked, so forms
    // never save it; it always comes back from Items.
    auto* item = new TvgListBoxItem(this);
    item->SetAutoTranslate(AutoTranslate());
    item->SetParent(FListBox);
    item->SetHeight(FItemHeight);
    item->SetStored(false);
    item->SetLocked(true);
    item->SetText(FItems->Strings(i));
  }
  // The old index is clamped to the new count: with index 4 and 3 strings left it becomes 2, and
  // with no strings it becomes -1.
  FListBox->StoreItemIndex(std::min(index, FListBox->Count() - 1));
  EndUpdate();
}

// A second call while the popup is open closes it.
void TvgComboTextBox::DropDown() {
  if (FPopup->IsOpen()) {
    FPopup->ClosePopup();
    return;
  }
  // The caret is hidden while the list is open; DoClosePopup shows it again.
  if (ShowCaret()) HideCaret();
  FPopup->SetPlacement(FPlacement);
  FPopup->SetWidth(Width());
  // The height fits the first min(DropDownCount, count) items plus 4. For example, with 3 items of
  // 19, 3*19+4 gives 61.
  FPopup->SetHeight(vgDropDownHeight(*FListBox, FDropDownCount));
  FListBox->UpdateResource();
  FListBox->ApplyResource();
  FPopup->Popup();
  // The list takes the focus, so Up, Down and Enter reach it while it is open.
  FListBox->SetFocus();
  FListBox->UpdateSelection();
}

void TvgComboTextBox::DoClosePopup() {
  if (ShowCaret() && IsFocused()) ShowCaretProc();
}

// The text box handles the key first. In a read-only box a typed character jumps to the first item
// that starts with it, and the character is always swallowed, even when nothing matches.
void TvgComboTextBox::KeyDown(std::uint16_t& key, char16_t& keyChar, TvgShiftState shift) {
  inherited::KeyDown(key, keyChar, shift);
  const int count = Count();
  if (count == 0) return;
  if (ReadOnly() && keyChar != 0) {
    if (const int match = FListBox->ItemStartingWith(keyChar); match >= 0) SetItemIndex(match);
    keyChar = 0;
  }
  const int index = ItemIndex();
  // Up and Down step one item and stop at the ends. From index -1, Down picks item 0.
  if (key == kKeyUp) {
    if (index > 0) SetItemIndex(std::max(index - 1, 0));
  } else if (key == kKeyDown) {
    if (index < count - 1) SetItemIndex(std::min(index + 1, count - 1));
  } else {
    return;
  }
  // Up and Down are consumed even at an end, where they change nothing.
  key = 0;
}

void TvgComboTextBox::MouseDown(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseDown(button, shift, x, y);
  // A press inside the content rect only edits the text; a press outside it, such as on the button
  // part, toggles the drop-down.
  if (button == vgMouseLeft && !vgPtInRect({x, y}, ContentRect())) DropDown();
}

void TvgComboTextBox::Realign() {
  inherited::Realign();
  // An open popup keeps its width.
  if (!FPopup || FPopup->IsOpen() || DisableDefaultAlign()) return;
  const bool wasDisabled = FPopup->DisableDefaultAlign();
  // The popup's own aligning is switched off while the popup and the list take the box's width,
  // and is then put back as it was.
  FPopup->SetDisableDefaultAlign(true);
  FPopup->SetWidth(Width());
  FListBox->SetWidth(Width());
  FPopup->SetDisableDefaultAlign(wasDisabled);
}

// ----- TvgComboTrackBar

TvgComboTrackBar::TvgComboTrackBar(rtl::TComponent* owner) : TvgCustomTextBox(owner) {
  // Only digits, the two separators and the signs can be typed.
  SetFilterChar(u"0123456789.,-+");
  SetText(u"0");
  SetWidth(100);
  SetHeight(22);
  SetResource("combotextboxstyle");
  FPopup = vgNewDropDown(this);
  FPopup->SetResource("combopopupstyle");
  FPopup->Margins()->SetRect({5, 2, 5, 2});
  FPopup->OnClosePopup = [this](rtl::TObject*) { DoClosePopup(); };
  FTrackBar = new TvgTrackBar(this);
  FTrackBar->SetParent(FPopup);
  FTrackBar->SetStored(false);
  FTrackBar->SetDisableFocusEffect(true);
  FTrackBar->SetAlign(vaVertCenter);
  FTrackBar->OnChange = [this](rtl::TObject* sender) { DoTrackChange(sender); };
}

TvgComboTrackBar::~TvgComboTrackBar() { TearDown(); }

void TvgComboTrackBar::Publish(rtl::TPublisher<TvgComboTrackBar>& p) {
  using T = TvgComboTrackBar;
  p.Property("Min", &T::Min, &T::SetMin);
  p.Property("Max", &T::Max, &T::SetMax);
  p.Property("Value", &T::Value, &T::SetValue);
  p.Property("Frequency", &T::Frequency, &T::SetFrequency);
  // Text is not stored; Value carries the number.
  p.Property("Text", &T::Text, &T::SetText).Stored(false);
}

void TvgComboTrackBar::DropDown() {
  if (FPopup->IsOpen()) {
    FPopup->ClosePopup();
    return;
  }
  if (ShowCaret()) HideCaret();
  FPopup->SetPlacement(FPlacement);
  // The popup is at least 100 wide and always 30 high.
  FPopup->SetWidth(std::max(Width(), kTrackPopupMinWidth));
  FPopup->SetHeight(kTrackPopupHeight);
  FTrackBar->ApplyResource();
  FPopup->Popup();
}

void TvgComboTrackBar::DoClosePopup() {
  if (ShowCaret() && IsFocused()) ShowCaretProc();
}

void TvgComboTrackBar::DoTrackChange(rtl::TObject*) {
  SetText(rtl::Utf8ToUtf16(vgFloatToStr(FTrackBar->Value())));
  SelectAll();
  OnChange(this);
}

// If the text does not parse (for example "abc"), the track keeps its value and the text goes back
// to that value. Parsed text is also rewritten in general format with 7 digits, so "1.50" becomes
// "1.5" when the decimal separator is ".".
void TvgComboTrackBar::Change() {
  double typed = 0;
  if (rtl::TryStrToFloat(rtl::Utf16ToUtf8(Text()), typed, rtl::FormatSettings()))
    FTrackBar->SetValue(static_cast<float>(typed));
  // The track may have snapped or clamped the number, or kept its value.
  StoreText(rtl::Utf8ToUtf16(
      rtl::FloatToStrF(FTrackBar->Value(), rtl::ffGeneral, kTrackValueDigits, 0, rtl::FormatSettings())));
  Repaint();
  // The inherited Change runs after the text has been rewritten, so it sees the final text.
  inherited::Change();
}

void TvgComboTrackBar::MouseDown(TvgMouseButton button, TvgShiftState shift, float x, float y) {
  inherited::MouseDown(button, shift, x, y);
  if (button == vgMouseLeft && !vgPtInRect({x, y}, ContentRect())) DropDown();
}

// ----- HUD

TvgHudComboTextBox::TvgHudComboTextBox(rtl::TComponent* owner) : TvgComboTextBox(owner) {
  // The HUD variants only switch to the HUD style names.
  SetResource("hudcombotextboxstyle");
  SetListBoxResource("hudcombolistboxstyle");
}

TvgHudComboTrackBar::TvgHudComboTrackBar(rtl::TComponent* owner) : TvgComboTrackBar(owner) {
  SetResource("hudcombotextboxstyle");
  Popup()->SetResource("hudcombopopupstyle");
  TrackBar()->SetResource("hudtrackbarstyle");
}

}  // namespace vg
