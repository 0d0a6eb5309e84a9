// The pages' values as a whole: taken from the parameter controls and set
// again, for the TXT import and for pages built anew without a settings
// image to show.
#include "params/ParamEditor.h"

namespace params {

// TakePageValues and ShowPageValues are a pair: the first reads the mode selector, name box and
// each listed parameter's control into PageValues, and the second writes such values back. Rowless
// and readout parameters are left out. Track modes keep the track value; other modes keep the
// option index, plus the table text or custom spin value their mode has.
ParamEditor::PageValues ParamEditor::TakePageValues() {
  PageValues values;
  if (controls_.Kind(kModeList) == ControlKind::OptionList) values.mode = controls_.ItemIndex(kModeList);
  if (controls_.Kind(kNameBox) == ControlKind::TextBox) values.name = controls_.Text(kNameBox);
  for (int i : ListedItems(version_)) {
    const ItemMode mode = Item(i).mode;
    if (IsRowlessOrReadout(mode)) continue;
    PageValues::Setting setting{i, 0, "", 0};
    setting.value = IsTrackMode(mode) ? controls_.Value(EditName(i)) : controls_.ItemIndex(ListName(i));
    if (IsTableMode(mode)) setting.table = controls_.Text(EditName(i));
    if (IsCustomValueMode(mode)) setting.custom = controls_.Value(EditName(i));
    values.settings.push_back(setting);
  }
  return values;
}

void ParamEditor::ShowPageValues(const PageValues& values) {
  // While this guard lives, programmatic_ is above 0, so every change event raised below counts as
  // the editor's own and opens no editor.
  const ProgrammaticChange showing(*this);
  auto offered = [this](const std::string& list, int index) {
    // Only the upper bound is checked, so -1 passes and SetItemIndex then selects nothing.
    return index < static_cast<int>(controls_.Entries(list).size());
  };
  if (values.mode && offered(kModeList, *values.mode)) controls_.SetItemIndex(kModeList, *values.mode);
  if (values.name) controls_.SetText(kNameBox, *values.name);
  for (const PageValues::Setting& setting : values.settings) {
    const ItemMode mode = Item(setting.item).mode;
    if (IsTrackMode(mode)) {
      // No range check here, because the track bar's SetValue already rounds and clamps the value.
      controls_.SetValue(EditName(setting.item), setting.value);
      continue;
    }
    const int index = static_cast<int>(setting.value);
    // When the option is not offered, this parameter's table text and custom value are left as
    // shown too.
    if (!offered(ListName(setting.item), index)) continue;
    controls_.SetItemIndex(ListName(setting.item), index);
    if (IsTableMode(mode)) controls_.SetText(EditName(setting.item), setting.table);
    if (IsCustomValueMode(mode)) controls_.SetValue(EditName(setting.item), setting.custom);
  }
}

}  // namespace params
