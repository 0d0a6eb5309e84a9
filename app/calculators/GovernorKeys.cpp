/*
 * Applies one key event to the text of a governor input box or cell-voltage box and returns the
 * new text and caret, or nullopt to refuse the key. Both editors clamp the box's selection to the
 * text and apply a digit, a '.' or Backspace. They then reparse the edited text, so what they
 * return is the number in its normalised form.
 */
#include "app/calculators/GovernorKeys.h"

#include <algorithm>

#include "app/calculators/CalcNumbers.h"
#include "app/calculators/GovernorCalc.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextConvert.h"
#include "ui/core/vg_keys.h"

namespace app {
namespace {

// Main-keyboard codes 48 to 57 and numeric-pad codes 96 to 105 both map to '0' to '9'.
std::optional<char16_t> DigitOfKey(std::uint16_t key) {
  if (key >= 48 && key <= 57) return static_cast<char16_t>(u'0' + (key - 48));
  if (key >= 96 && key <= 105) return static_cast<char16_t>(u'0' + (key - 96));
  return std::nullopt;
}

// The selection [start, start + length) kept inside the text.
struct Selection {
  int Start;
  int Length;
};

// A start beyond the text becomes its end, and the length is cut to what remains: "123" with start
// 5 and length 4 gives {3, 0}.
Selection ClampedSelection(const rtl::WideString& text, int start, int length) {
  const int size = static_cast<int>(text.size());
  const int first = std::clamp(start, 0, size);
  return {first, std::clamp(length, 0, size - first)};
}

// Backspace: the selection, or without one the last character.
void RemoveForBackspace(rtl::WideString& text, Selection selection) {
  if (selection.Length > 0)
    text.erase(static_cast<std::size_t>(selection.Start), static_cast<std::size_t>(selection.Length));
  else if (!text.empty())
    text.pop_back();
}

void ReplaceSelection(rtl::WideString& text, Selection selection, char16_t character) {
  // With a length of 0 this inserts the character at Start.
  text.replace(static_cast<std::size_t>(selection.Start), static_cast<std::size_t>(selection.Length), 1, character);
}

}  // namespace

std::optional<TypedText> TypeIntoInput(const rtl::WideString& text, int selStart, int selLength,
                                       std::uint16_t key) {
  rtl::WideString edited = text;
  const Selection selection = ClampedSelection(edited, selStart, selLength);
  int start = selection.Start;
  if (const auto digit = DigitOfKey(key)) {
    // The 0 an emptied box shows is no digit of the number typed.
    ReplaceSelection(edited, edited == u"0" ? Selection{0, 1} : selection, *digit);
  } else if (key == vg::kKeyBack) {
    RemoveForBackspace(edited, selection);
    // Start is set one before the caret so that the shared +1 below lands on it. Without a
    // selection the caret stays put: Backspace on "120" with the caret at 3 leaves "12", and 3 is
    // clamped to 2. A selection moves the caret back from its start by its length.
    start -= selection.Length + 1;
  }
  std::string number = edited.empty() ? "0" : rtl::Utf16ToUtf8(edited);
  // The cap runs before the integer parse, so "999999" becomes "300000" rather than an integer
  // above the cap.
  if (const auto capped = CapGovernorInput(number)) number = *capped;
  int whole = 0;
  if (!rtl::TryStrToInt(number, whole)) return std::nullopt;
  // Reprinting the parsed integer drops leading zeros: "012" becomes "12".
  TypedText typed{rtl::W(rtl::IntToStr(whole)), 0};
  typed.Caret = std::clamp(start + 1, 0, static_cast<int>(typed.Text.size()));
  return typed;
}

std::optional<TypedText> TypeIntoCellVoltage(const rtl::WideString& text, int selStart, int selLength,
                                             std::uint16_t key, char16_t keyChar) {
  rtl::WideString edited = text;
  // "Other" is edited as 0; a text containing 'V' loses its last character before editing, and "V"
  // is put back at the end.
  if (edited == u"Other")
    edited = u"0";
  else if (edited.find(u'V') != rtl::WideString::npos)
    edited.pop_back();
  const Selection selection = ClampedSelection(edited, selStart, selLength);
  if (const auto digit = DigitOfKey(key)) {
    ReplaceSelection(edited, selection, *digit);
  } else if (keyChar == u'.') {
    // A '.' is appended at the end, wherever the caret is, and only when the number has none yet.
    if (edited.find(u'.') == rtl::WideString::npos) edited += u'.';
  } else if (key == vg::kKeyBack) {
    RemoveForBackspace(edited, selection);
  }
  if (edited.empty()) edited = u"0";
  // Right after a '.' the text is kept as typed, so "3." does not shrink back to "3". Any other
  // event reprints the number in its shortest form: "03" gives "3" and "3.70" gives "3.7".
  if (keyChar != u'.') {
    double value = 0;
    if (!rtl::TryStrToFloat(rtl::Utf16ToUtf8(edited), value)) return std::nullopt;
    edited = rtl::W(GeneralText(value));
  }
  edited += u'V';
  return TypedText{edited, static_cast<int>(edited.size())};
}

}  // namespace app
