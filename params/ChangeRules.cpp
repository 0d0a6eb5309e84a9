// The change rules between parameters, the mode change and the table-editor
// launch.
#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "params/ParamEditor.h"
#include "params/ParamText.h"
#include "params/TextFunctions.h"
#include "platform/rtl/NumberText.h"

namespace params {
namespace {

constexpr std::uint8_t kModeCommand = 15;

// A whole decimal integer, or nothing.
std::optional<int> WholeInteger(std::string_view text) {
  int value = 0;
  auto [next, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || next != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The parameter index of a control named prefix + index.
std::optional<int> IndexAfter(const std::string& name, std::string_view prefix) {
  if (!name.starts_with(prefix)) return std::nullopt;
  return WholeInteger(std::string_view(name).substr(prefix.size()));
}

// The speed in front of "rpm" in an option entry ("2000rpm(*)": 2000).
std::optional<int> SpeedOf(const std::string& entry) {
  std::size_t rpm = entry.find("rpm");
  if (rpm == std::string::npos) return std::nullopt;
  return WholeInteger(std::string_view(entry).substr(0, rpm));
}

// Keeps an entry on a stack for the time of a handler.
template <class T>
struct StackGuard {
  StackGuard(std::vector<T>& entries, T entry) : stack(entries) { stack.push_back(entry); }
  ~StackGuard() { stack.pop_back(); }
  std::vector<T>& stack;
};

// Holds a flag set for the time of a call.
struct FlagScope {
  explicit FlagScope(bool& raised) : flag(raised) { flag = true; }
  ~FlagScope() { flag = false; }
  bool& flag;
};

}  // namespace

void ParamEditor::itemChange(const std::string& sender) {
  const bool selectedByRule = std::exchange(ruleSelecting_, false);
  if (sender == kModeList) {
    ModeReload();
    return;
  }
  if (controls_.Kind(sender) == ControlKind::TrackBar) {
    controls_.SetText("l" + sender, rtl::FloatToStrF(controls_.Value(sender), rtl::ffFixed, 12, 0));
    return;
  }
  std::optional<int> i = IndexAfter(sender, "cbItem");
  if (!i || *i < 0 || *i >= std::min(version_.item, MaxItems)) return;
  // Rules may name each other: a parameter is handled once in a change. A
  // rule's later selection in it still sets the list, not its rules.
  const ChangeScope change(*this);
  if (visited_.test(static_cast<std::size_t>(*i))) return;
  visited_.set(static_cast<std::size_t>(*i));
  // The user's choice goes on into the selections its rules make; a second
  // pass's visit changes nothing and is nobody's choice.
  const bool userChoice = programmatic_ == 0 && (userChoices_.empty() || (selectedByRule && userChoices_.back()));
  const StackGuard<bool> active(userChoices_, userChoice);
  if (Item(*i).mode != ItemMode::RpmTable && !ApplyRules(*i)) return;
  UpdateOwnCustomControl(*i);
}

// Both rule passes of parameter i; false when a rule entry ended the handler.
bool ParamEditor::ApplyRules(int i) {
  const std::string& link = Item(i).link;
  if (link.empty() || link == "0") return true;  // "0" stands for no rules
  const std::vector<std::string> rules = ExpandValueList(link);
  for (const std::string& entry : rules) {
    std::optional<Rule> rule = ParseRule(entry);
    if (!rule) return false;
    ApplyRule(*rule, controls_.ItemIndex(ListName(i)));
  }
  for (const std::string& entry : rules) {
    std::optional<Rule> rule = ParseRule(entry);
    if (!rule) return false;
    const std::string list = "cbItem" + rule->target;
    if (controls_.Kind(list) != ControlKind::OptionList || !controls_.Enabled(list)) continue;
    if (!rule->targetIndex || *rule->targetIndex < 0 || *rule->targetIndex >= MaxItems ||
        Item(*rule->targetIndex).link.empty())
      continue;
    itemChange(list);
  }
  return true;
}

std::optional<ParamEditor::Rule> ParamEditor::ParseRule(const std::string& entry) {
  std::vector<std::string> fields = SplitString(",", entry);
  if (fields.size() < 4) return std::nullopt;
  std::optional<int> trigger = WholeInteger(fields[0]), kind = WholeInteger(fields[1]),
                     value = WholeInteger(fields[3]);
  if (!trigger || !kind || !value) return std::nullopt;
  return Rule{*trigger, static_cast<RuleKind>(*kind), fields[2], WholeInteger(fields[2]), *value};
}

void ParamEditor::ApplyRule(const Rule& rule, int selected) {
  const std::string list = "cbItem" + rule.target;
  if (controls_.Kind(list) != ControlKind::OptionList) return;
  switch (rule.kind) {
    case RuleKind::Hide: controls_.SetVisible(list, selected != rule.trigger); break;
    case RuleKind::Disable: controls_.SetEnabled(list, selected != rule.trigger); break;
    case RuleKind::Select:
      if (selected == rule.trigger) {
        const FlagScope selecting(ruleSelecting_);
        controls_.SetItemIndex(list, rule.value);
      }
      break;
    default: return;
  }
  UpdateTargetCustomControl(rule, rule.kind == RuleKind::Hide);
}

void ParamEditor::UpdateTargetCustomControl(const Rule& rule, bool visibility) {
  if (!rule.targetIndex || *rule.targetIndex < 0 || *rule.targetIndex >= MaxItems) return;
  const ItemMode mode = Item(*rule.targetIndex).mode;
  if (!IsTableMode(mode) && !IsCustomValueMode(mode)) return;
  const std::string list = "cbItem" + rule.target, custom = "eItem" + rule.target;
  if (controls_.Kind(custom) == ControlKind::None) return;
  if (visibility)
    controls_.SetVisible(custom, controls_.Visible(list));
  else
    controls_.SetEnabled(custom, controls_.Enabled(list) && CustomEntrySelected(list) && CustomValueStored(mode));
}

void ParamEditor::UpdateOwnCustomControl(int i) {
  const ItemMode mode = Item(i).mode;
  if (!IsTableMode(mode) && !IsCustomValueMode(mode)) return;
  const std::string custom = EditName(i);
  if (controls_.Kind(custom) == ControlKind::None) return;
  const bool enabled = CustomEntrySelected(ListName(i)) && CustomValueStored(mode);
  controls_.SetEnabled(custom, enabled);
  if (!enabled || !UserChoice()) return;
  controls_.SetFocus(custom);
  // The editor's modal loop must not run inside the list's own event (its
  // drop-down closes and goes meanwhile): it opens once that has returned.
  if (IsTableMode(mode)) form_.Post([this, custom] { OpenChosenTable(custom); });
}

// A change the user made, or a rule's selection inside it: not the editor's
// own setting of controls, nor a second rule pass's visit.
bool ParamEditor::UserChoice() const { return programmatic_ == 0 && !userChoices_.empty() && userChoices_.back(); }

void ParamEditor::OpenChosenTable(const std::string& custom) {
  const std::optional<int> i = IndexAfter(custom, "eItem");
  if (!i || *i < 0 || *i >= std::min(version_.item, MaxItems) || !controls_.Enabled(custom) ||
      !CustomEntrySelected(ListName(*i)))
    return;
  if (!device_.Busy() && !form_.LanguageSwitching()) itemClick(custom);
}

// A custom value is offered for editing only where the device keeps it: a
// table always, a number (CustomInteger, CustomTenths) in the general family alone.
bool ParamEditor::CustomValueStored(ItemMode mode) {
  return IsTableMode(mode) || (IsCustomValueMode(mode) && StoresCustomValues(Family()));
}

// Only a mode the user chooses is read from the device: showing the image
// again (after a language switch) sets the mode list without asking for it.
void ParamEditor::ModeReload() {
  if (device_.Busy() || !device_.Connected() || programmatic_ > 0) return;
  device_.SetBusy(true);
  struct JobEnd {
    ParamEditor& editor;
    ~JobEnd() {
      editor.form_.FreeProgress();
      editor.device_.SetBusy(false);
    }
  } end{*this};
  int maximum = IsLargeCarHardware(device_.DeviceTexts()[1]) ? 736 : 240;
  if (device_.RegisterProtocol()) {
    device_.SetRegisterWordCounter(1024);
    maximum = 4000;
    device_.SendCommand(kModeCommand);
    device_.WaitAckShort(kModeCommand);
  }
  form_.ShowProgress(form_.LangText("Process", "处理中，请稍候..."), maximum);
  if (device_.ReadSettings().empty()) ShowSettings();
}

void ParamEditor::itemClick(const std::string& sender) {
  std::optional<int> i = IndexAfter(sender, "eItem");
  if (!i || *i < 0 || *i >= std::min(version_.item, MaxItems) || controls_.Kind(sender) != ControlKind::TextBox)
    return;
  ITEM& item = Item(*i);
  if (!IsTableMode(item.mode)) return;
  TableEditRequest request{*i, item.mode, controls_.Text(sender)};
  if (item.mode == ItemMode::RpmTable || item.mode == ItemMode::RpmCurve) {
    if (item.minlink.empty()) item.minlink = std::to_string(*i - 2);
    if (item.maxlink.empty()) item.maxlink = std::to_string(*i - 1);
    if (item.mode == ItemMode::RpmCurve && item.locklink.empty()) item.locklink = std::to_string(*i - 3);
    std::optional<int> low = SelectedSpeed("cbItem" + item.minlink), high = SelectedSpeed("cbItem" + item.maxlink);
    // Without a speed range the table cannot be scaled: the editor stays closed.
    if (!low || !high || *high <= *low) {
      form_.ShowInfoBox(form_.LangText(
          "speed_range_error",
          "Choose a lowest and a highest speed (the highest above the lowest) before editing this table."));
      return;
    }
    request.low = *low;
    request.high = *high;
    if (item.mode == ItemMode::RpmCurve)
      request.lockIndex = std::clamp(controls_.ItemIndex("cbItem" + item.locklink), 2, 64);
  } else if (item.mode == ItemMode::FrequencyCurve) {
    const bool brake = item.cname == "刹车频率";
    request.low = brake ? 1 : 2;
    request.high = brake ? 32 : 64;
  }
  std::optional<std::string> edited = editors_.Edit(request, form_.ReportCapture());
  if (edited) controls_.SetText(sender, *edited);
}

std::optional<int> ParamEditor::SelectedSpeed(const std::string& list) {
  if (controls_.Kind(list) != ControlKind::OptionList) return std::nullopt;
  const int index = controls_.ItemIndex(list);
  std::vector<std::string> entries = controls_.Entries(list);
  if (index < 0 || index >= static_cast<int>(entries.size())) return std::nullopt;
  return SpeedOf(entries[static_cast<std::size_t>(index)]);
}

}  // namespace params
