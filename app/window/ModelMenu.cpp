/*
 * Reads a lang.ini section's demo text as a boolean and fills the version submenu with one radio
 * item per device section, skipping "common". Each item gets the next tag from kFirstModelTag
 * upward, and the loop stops after kMostModelItems items.
 */
#include "app/window/ModelMenu.h"

#include <cctype>
#include <charconv>
#include <string>

#include "platform/gui/Menus.h"
#include "platform/rtl/DebugOutput.h"
#include "platform/rtl/MemIniFile.h"
#include "platform/rtl/TextConvert.h"

namespace app {
namespace {

// Only `text` is lowercased, so `word` must be given in lowercase: "TRUE" matches "true".
bool EqualsIgnoringCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
  return true;
}

}  // namespace

std::optional<bool> ParseDemoFlag(std::string_view text) {
  if (EqualsIgnoringCase(text, "true")) return true;
  if (EqualsIgnoringCase(text, "false")) return false;
  long long number = 0;
  const char* end = text.data() + text.size();
  // from_chars takes no leading spaces or '+', so " 1" and "+1" give nothing, while "-3" gives
  // true and "0" false.
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  // The end check rejects trailing text, so "1x" gives nothing rather than true.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return number != 0;
}

void BuildModelMenu(const rtl::TMemIniFile& langIni, gui::TMenuItem& versionMenu, const rtl::TNotifyEvent& onClick) {
  int tag = kFirstModelTag;
  for (const std::string& section : langIni.ReadSections()) {
    if (section == "common") continue;
    // The check comes before an item is made, so exactly kMostModelItems items are built and the
    // rest are logged and left out.
    if (tag == kFirstModelTag + kMostModelItems) {
      rtl::OutputDebugString("lang.ini: the model menu offers its first " + std::to_string(kMostModelItems) +
                             " device sections; \"" + section + "\" and those after it are left out");
      return;
    }
    auto* item = new gui::TMenuItem(nullptr);
    versionMenu.Add(item);  // which frees it from now on
    item->SetCaption(rtl::W(langIni.ReadString(section, "name", section)));
    item->SetHint(rtl::W(section));
    item->SetAutoCheck(true);
    item->SetGroupIndex(1);
    item->SetRadioItem(true);
    item->SetTag(tag++);
    item->OnClick = onClick;
    // A hidden item still consumed its tag above, which keeps every later item's tag tied to its
    // position.
    item->SetVisible(ParseDemoFlag(langIni.ReadString(section, "demo", "")).value_or(false));
  }
}

bool HasModelItems(const gui::TMenuItem& versionMenu) { return versionMenu.Count() > kFixedVersionItems; }

}  // namespace app
