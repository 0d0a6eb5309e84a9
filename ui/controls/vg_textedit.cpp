/*
 * Stateless helpers shared by the text box and memo. Case conversion uses the rtl wide-string
 * routines, and word steps treat only U+0020 as a separator. The character tests work on UTF-16
 * code units, and the context menu is rebuilt from a TvgEditMenu each time it opens. Paste is
 * enabled by reading the installed clipboard at that moment.
 */
#include "ui/controls/vg_textedit.h"

#include <algorithm>

#include "platform/rtl/TextCase.h"
#include "platform/rtl/TextConvert.h"

namespace vg {
// No default branch: vgecNormal, and any value the switch does not name, return the text
// unchanged.
rtl::WideString vgApplyCharCase(const rtl::WideString& text, TEditCharCase charCase) {
  switch (charCase) {
    case vgecUpperCase:
      return rtl::WideUpperCase(text);
    case vgecLowerCase:
      return rtl::WideLowerCase(text);
    case vgecNormal:
      break;
  }
  return text;
}

int vgPriorWordStart(std::u16string_view text, int pos) {
  // Clamped so text[pos - 1] stays in range. For "ab  cd": pos 6 gives 4, and pos 4 skips both
  // spaces and "ab" to give 0.
  pos = std::min(pos, static_cast<int>(text.size()));
  while (pos > 0 && text[pos - 1] == u' ') --pos;
  while (pos > 0 && text[pos - 1] != u' ') --pos;
  return std::max(pos, 0);
}

int vgNextWordStart(std::u16string_view text, int pos) {
  const int length = static_cast<int>(text.size());
  bool passedWord = false;
  bool spaceAfterWord = false;
  // The last character is never examined. For "ab cd" from 0 this returns 3. For "ab c" the loop
  // ends at i = 2 with no word found, and the space at index 2 gives 3.
  for (int i = std::max(pos, 0); i < length - 1; ++i) {
    if (text[i] != u' ') {
      if (spaceAfterWord) return i;
      passedWord = true;
    } else if (passedWord) {
      spaceAfterWord = true;
    }
  }
  // An empty or one-character text returns its length from any non-negative pos.
  if (pos >= length - 1) return length;
  return text[length - 2] == u' ' ? length - 1 : length;
}

bool vgIsLineSeparator(char16_t c) { return c == u'\u2028' || c == u'\u2029'; }

bool vgSplitsSurrogatePair(std::u16string_view text, int pos) {
  return pos > 0 && pos < static_cast<int>(text.size()) && rtl::IsHighSurrogate(text[pos - 1]) &&
         rtl::IsLowSurrogate(text[pos]);
}

bool vgSplitsCluster(std::u16string_view text, int pos) {
  if (pos <= 0 || pos >= static_cast<int>(text.size())) return false;
  if (vgSplitsSurrogatePair(text, pos) || text[pos - 1] == u'\u200D') return true;
  const char16_t unit = text[pos];
  const bool pair = rtl::IsHighSurrogate(unit) && pos + 1 < static_cast<int>(text.size()) &&
                    rtl::IsLowSurrogate(text[pos + 1]);
  // Decodes a pair to its code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  const char32_t c = pair ? 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[pos + 1]) - 0xDC00) : unit;
  return rtl::JoinsPreviousCharacter(c);
}

int vgStepChar(std::u16string_view text, int pos, int step) {
  const int next = pos + step;
  // From 1 in "a" + high + low, step 1 lands on 2, inside the pair, so it returns 3. Stepping -1
  // from 3 gives 1.
  return vgSplitsSurrogatePair(text, next) ? next + step : next;
}

void vgPopupEditMenu(IvgListMenu& menu, const TvgEditMenu& items, int x, int y) {
  const bool selected = !items.SelText.empty();
  const bool editable = !items.ReadOnly;
  IvgClipboard* clipboard = vgClipboard();
  const bool canPaste = editable && clipboard && !clipboard->AsText().empty();
  menu.Clear();
  if (items.Undo) menu.Add(u"Undo", false, items.CanUndo && editable, items.Undo);
  const bool copyable = selected && !items.Secret;
  menu.Add(u"Cut", false, copyable && editable, items.Cut);
  menu.Add(u"Copy", false, copyable, items.Copy);
  menu.Add(u"Paste", false, canPaste, items.Paste);
  menu.Add(u"Delete", false, selected && editable, items.Delete);
  // An empty text with an empty selection also leaves Select All disabled.
  menu.Add(u"Select All", false, items.SelText != items.Text, items.SelectAll);
  menu.Popup(x, y);
}


}  // namespace vg
