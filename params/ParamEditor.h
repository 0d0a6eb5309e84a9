#pragma once
// The parameter editor of the main form: the mapping between the device's
// settings image and the parameter controls, the change rules between
// parameters with the mode change and the table-editor launch, and the TXT
// settings file. It works on the description it is given and reaches the
// controls, the form and the device only through ParamHost.h.
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "params/DeviceDescription.h"
#include "params/MappingFamily.h"
#include "params/ParamHost.h"

namespace params {

class ParamEditor {
 public:
  // All references outlive the editor. `version` is the form's description,
  // whose link fields the editor launch completes with their defaults.
  ParamEditor(VERSION& version, IParamControls& controls, IParamForm& form, IParamDevice& device,
              ITableEditors& editors)
      : version_(version), controls_(controls), form_(form), device_(device), editors_(editors) {}

  // --- settings image mapping ------------------------------------------------
  // Fills the controls from the settings image, runs the link rules of the
  // listed parameters and chooses the page to show. A description whose
  // positions run past the image is refused with a message and changes nothing.
  void ShowSettings();
  // Writes the controls back into the settings image (refused like ShowSettings).
  void CollectSettings();
  // Fills the option list `name` from the device's value, maximum and default.
  void SetComboParam(const std::string& name, int defaultIndex, int value, int max, bool enabled);
  // The same for a list of percent entries ("15%"): numbers, not indices.
  void SetPercentComboParam(const std::string& name, int defaultPercent, int valuePercent, int maxPercent,
                            bool enabled);
  void SetParamControlsEnabled(bool enabled);
  // Runs the change handler of every listed, enabled option list that has
  // link rules, the whole pass as one change.
  void RunLinkPass();
  bool ParamError() const { return paramError_; }
  MappingFamily Family();

  // --- change rules, mode change and editors ---------------------------------
  // The change event of option lists, the mode selector and track bars. A
  // list's rules run at most once in one change (see ChangeScope).
  void itemChange(const std::string& sender);
  // The click event of a table box "eItem" i: opens the parameter's editor.
  void itemClick(const std::string& sender);

  // --- TXT settings file -----------------------------------------------------
  void Export1Click();
  void Import1Click();
  // The file the export writes for the pages as they stand, or none when it
  // would hold more than the import reads (rtl::kTextFileLimit bytes).
  std::optional<std::string> SettingsTxtText();

  // --- the pages' values as a whole ------------------------------------------
  // What the parameter controls hold: the mode selector's entry, the mode
  // name and the value of each listed parameter.
  struct PageValues {
    struct Setting {
      int item;
      double value;       // track value, or the 0-based option index (-1: none)
      std::string table;  // table text of table modes
      double custom = 0;  // spin value of custom-value modes
    };
    std::optional<int> mode;
    std::optional<std::string> name;
    std::vector<Setting> settings;
  };
  PageValues TakePageValues();
  // Sets the controls to `values` as the editor's own change: the change
  // rules follow, no editor opens. An option the list does not offer is
  // left as the list shows it.
  void ShowPageValues(const PageValues& values);

 private:
  struct ProgrammaticChange {
    explicit ProgrammaticChange(ParamEditor& editor) : depth(editor.programmatic_) { ++depth; }
    ~ProgrammaticChange() { --depth; }
    ProgrammaticChange(const ProgrammaticChange&) = delete;
    ProgrammaticChange& operator=(const ProgrammaticChange&) = delete;
    int& depth;
  };
  const ITEM& Item(int i) const { return version_.items[static_cast<std::size_t>(i)]; }
  ITEM& Item(int i) { return version_.items[static_cast<std::size_t>(i)]; }
  bool ImageFitsDescription(MappingFamily family);
  void RefuseUnfitDescription();
  bool TrimOptionList(const std::string& name, int defaultValue, int max);
  void DropDefaultMark(const std::string& name);
  void FinishOptionList(const std::string& name, bool enabled, int valueIndex, int defaultIndex);
  int SelectedPercent(const std::string& list);
  bool CustomEntrySelected(const std::string& list);
  void ShowItemChecked(MappingFamily family, int i, const std::function<void()>& show);
  bool ValueShown(MappingFamily family, int i);
  void ReportUnreadParameter();
  void ShowFixedItem(MappingFamily family, int i);
  void ShowModeSelector(MappingFamily family);
  void ShowCarOrSeriesItem(MappingFamily family, int i, bool enabled, int counters[3]);
  void ShowGeneralItem(int i, bool enabled);
  void ShowOutcome();
  void CollectModeSelector(bool trimName);
  void CollectTable(int i, int counters[3]);
  std::optional<std::uint8_t> CollectedValue(MappingFamily family, int i);
  std::optional<std::uint16_t> CollectedCustomValue(MappingFamily family, int i);
  void ModeReload();
  // One link rule: trigger option, kind, target as written and as an index,
  // and the option a select rule selects.
  struct Rule {
    int trigger;
    RuleKind kind;
    std::string target;
    std::optional<int> targetIndex;
    int value;
  };
  bool ApplyRules(int i);
  static std::optional<Rule> ParseRule(const std::string& entry);
  void ApplyRule(const Rule& rule, int selected);
  void UpdateTargetCustomControl(const Rule& rule, bool visibility);
  void UpdateOwnCustomControl(int i);
  bool CustomValueStored(ItemMode mode);
  bool UserChoice() const;
  void OpenChosenTable(const std::string& custom);
  std::optional<int> SelectedSpeed(const std::string& list);
  bool ReadImport(const rtl::TMemIniFile& file, PageValues& values);

  VERSION& version_;
  IParamControls& controls_;
  IParamForm& form_;
  IParamDevice& device_;
  ITableEditors& editors_;
  bool paramError_ = false;
  // Parameters whose device value the pages cannot show (since the last
  // ShowSettings): collecting keeps their bytes.
  std::vector<int> keptValues_;
  int reportedParameters_ = 0;  // "parameter_error" boxes shown so far
  // Above 0 while the editor sets controls itself (the settings shown or
  // imported, the link pass): their change events are nobody's choice.
  int programmatic_ = 0;
  // One change: a user's choice with everything its rules set off, or a
  // whole link pass. The outermost scope opens it, nested ones join it.
  struct ChangeScope {
    explicit ChangeScope(ParamEditor& editor) : depth(editor.changeDepth_) {
      if (depth++ == 0) editor.visited_.reset();
    }
    ~ChangeScope() { --depth; }
    ChangeScope(const ChangeScope&) = delete;
    ChangeScope& operator=(const ChangeScope&) = delete;
    int& depth;
  };
  int changeDepth_ = 0;
  // The parameters whose change handler ran in the open change. Each runs
  // once in it, so rules that name each other, however densely, end after
  // the parameters' rules ran once each.
  std::bitset<MaxItems> visited_;
  // The change handlers running, outermost first: whether each change is
  // the user's (chosen by the user, or selected by a rule of a parameter
  // the user chose).
  std::vector<bool> userChoices_;
  // Set while a select rule selects an entry of its target list.
  bool ruleSelecting_ = false;
};

}  // namespace params
