// The settings image mapping: ShowSettings, CollectSettings and the option
// list fillers.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "params/ParamEditor.h"
#include "params/ParamText.h"
#include "platform/rtl/HexText.h"
#include "platform/rtl/TextFileEncoding.h"

namespace params {
namespace {

struct FixedRow {
  int position, defaultIndex, max;
};
const std::vector<FixedRow> kFixedAirplane = {{7, 0, 2}, {8, 0, 2}, {9, 0, 2}, {10, 2, 3},
                                              {11, 0, 2}, {12, 1, 3}, {13, 0, 2}};
const std::vector<FixedRow> kFixedAirplaneV2 = {{7, 1, 3},  {8, 0, 2},  {9, 0, 3},  {10, 0, 3},
                                                {11, 0, 2}, {12, 1, 3}, {13, 1, 3}, {14, 1, 2}};

const std::vector<FixedRow>& FixedRows(MappingFamily family) {
  return family == MappingFamily::FixedAirplane ? kFixedAirplane : kFixedAirplaneV2;
}

// Three running counters of the table areas, one per table kind.
enum TableArea { kArea256 = 0, kArea128 = 1, kArea64 = 2 };

TableArea AreaOf(ItemMode mode) {
  if (mode == ItemMode::ByteTable || mode == ItemMode::ByteCurve) return kArea256;
  if (mode == ItemMode::RpmTable || mode == ItemMode::RpmCurve) return kArea128;
  return kArea64;
}

int TableOffset(int valueOffset, ItemMode mode, int k) {
  switch (AreaOf(mode)) {
    case kArea256: return valueOffset + 32 + 256 * k;
    case kArea128: return valueOffset + 544 + 128 * k;
    default: return valueOffset + 544 + 64 * k;
  }
}

// The families that keep tables and track-bar values, and item offsets.
bool IsCarOrSeries(MappingFamily family) {
  return family == MappingFamily::CarFamily || family == MappingFamily::SeriesFamily;
}

// Item modes that are option lists with a plain index (and may carry an
// offset): also every number above the named modes.
bool IsPlainListMode(ItemMode mode) {
  return mode == ItemMode::OptionList || mode == ItemMode::OptionListAlt || IsCustomValueMode(mode) ||
         mode > ItemMode::PercentList;
}

std::uint16_t BigEndian16(std::span<const std::uint8_t> image, int offset) {
  return static_cast<std::uint16_t>(image[static_cast<std::size_t>(offset)] << 8 |
                                    image[static_cast<std::size_t>(offset) + 1]);
}

void PutBigEndian16(std::span<std::uint8_t> image, int offset, std::uint16_t v) {
  image[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(v >> 8);
  image[static_cast<std::size_t>(offset) + 1] = static_cast<std::uint8_t>(v & 0xFF);
}

// A control's value as a whole number for the image; none for a value that
// is not finite, whose place in the image then keeps the device's value.
std::optional<long> StoredNumber(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  return static_cast<long>(std::clamp(value, -1e9, 1e9));
}

// The mode name: the bytes up to the first zero, which a device may hold
// in the legacy code page, as the write would store it again (a legacy name
// can grow past the bytes kept when it becomes UTF-8).
std::string NameFromImage(std::span<const std::uint8_t> bytes) {
  auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
  return KeptModeName(rtl::UnmarkedTextToUtf8(std::string(bytes.begin(), end), "the device's mode name"));
}

}  // namespace

MappingFamily ParamEditor::Family() {
  auto texts = device_.DeviceTexts();
  return FamilyOf(texts[0], texts[1]);
}

bool ParamEditor::ImageFitsDescription(MappingFamily family) {
  const ImageLayout l = device_.Layout();
  const long size = static_cast<long>(device_.SettingsImage().size());
  bool fits = true;
  auto need = [&](long offset, long length) { fits = fits && offset >= 0 && offset + length <= size; };
  const int items = std::clamp(version_.item, 0, MaxItems);
  if (IsFixedFamily(family)) {
    for (const FixedRow& row : FixedRows(family)) need(row.position, 1);
    need(l.valueOffset, items);
    return fits;
  }
  need(l.countOffset, 2);
  if (version_.site.enabled) need(l.writeOffset, 1 + kNameBytes);
  need(l.valueOffset, items);
  need(l.maximumOffset, items);
  need(l.defaultOffset, items);
  if (family == MappingFamily::GeneralFamily) {
    need(l.valueOffset + 16, 2L * items);
    need(l.maximumOffset + 16, 32L + 2L * items);
    return fits;
  }
  int counters[3] = {0, 0, 0};
  for (int i = 0; i < items; ++i) {
    const ItemMode mode = Item(i).mode;
    if (!IsTableMode(mode)) continue;
    need(TableOffset(l.valueOffset, mode, counters[AreaOf(mode)]++), TableBytes(mode));
  }
  return fits;
}

void ParamEditor::SetComboParam(const std::string& name, int defaultIndex, int value, int max, bool enabled) {
  if (!TrimOptionList(name, defaultIndex, max)) return;
  std::vector<std::string> entries = controls_.Entries(name);
  const int count = static_cast<int>(entries.size());
  if (enabled && (count < max || count < value)) {
    paramError_ = true;
  } else if (defaultIndex < 0 || defaultIndex >= count || entries[static_cast<std::size_t>(defaultIndex)].empty()) {
    paramError_ = true;
  } else {
    controls_.SetEntry(name, defaultIndex, entries[static_cast<std::size_t>(defaultIndex)] + kDefaultMark);
  }
  FinishOptionList(name, enabled && max != 0, value, defaultIndex);
}

void ParamEditor::SetPercentComboParam(const std::string& name, int defaultPercent, int valuePercent,
                                       int maxPercent, bool enabled) {
  if (!TrimOptionList(name, defaultPercent, maxPercent)) return;
  std::vector<std::string> entries = controls_.Entries(name);
  if (entries.empty()) {  // nothing to choose from: the description cannot fit the device
    paramError_ = true;
    controls_.SetEnabled(name, false);
    return;
  }
  const int limit = LeadingInteger(entries.back());
  int valueIndex = 0, defaultIndex = 0;
  if (enabled && (limit < maxPercent || valuePercent > limit)) {
    paramError_ = true;
  } else {
    valueIndex = std::max(0, FindEntryContaining(entries, std::to_string(valuePercent) + "%"));
    int marked = FindEntryContaining(entries, std::to_string(defaultPercent) + "%");
    if (marked >= 0) {
      defaultIndex = marked;
      controls_.SetEntry(name, marked, entries[static_cast<std::size_t>(marked)] + kDefaultMark);
    }
  }
  FinishOptionList(name, enabled && maxPercent != 0, valueIndex, defaultIndex);
}

bool ParamEditor::TrimOptionList(const std::string& name, int defaultValue, int max) {
  if (controls_.Kind(name) != ControlKind::OptionList) return false;
  if (defaultValue > max) {
    ReportUnreadParameter();
    return false;
  }
  // One update: a list remakes its items on every change of its entries.
  std::vector<std::string> entries = controls_.Entries(name);
  if (static_cast<int>(entries.size()) > max + 1) {
    entries.resize(static_cast<std::size_t>(max + 1));
    controls_.SetEntries(name, entries);
  }
  DropDefaultMark(name);
  return true;
}

// The description's "(*)" marks its own default; the device's default is marked instead.
void ParamEditor::DropDefaultMark(const std::string& name) {
  std::vector<std::string> entries = controls_.Entries(name);
  int marked = FindEntryContaining(entries, kDefaultMark);
  if (marked >= 0) {
    const std::string& entry = entries[static_cast<std::size_t>(marked)];
    controls_.SetEntry(name, marked, entry.substr(0, entry.find(kDefaultMark)));
  }
}

void ParamEditor::FinishOptionList(const std::string& name, bool enabled, int valueIndex, int defaultIndex) {
  controls_.SetEnabled(name, enabled);
  const int count = static_cast<int>(controls_.Entries(name).size());
  // A value below 0 (a byte below the item's offset) is as unusable as one past the list.
  int selected = valueIndex >= 0 && valueIndex < count       ? valueIndex
                 : defaultIndex >= 0 && defaultIndex < count ? defaultIndex
                                                             : count - 1;
  controls_.SetItemIndex(name, selected);
}

void ParamEditor::ShowSettings() {
  const ProgrammaticChange showing(*this);
  paramError_ = false;
  keptValues_.clear();
  const MappingFamily family = Family();
  if (!ImageFitsDescription(family)) {
    RefuseUnfitDescription();
    return;
  }
  if (IsFixedFamily(family)) {
    for (std::size_t i = 0; i < FixedRows(family).size(); ++i)
      ShowItemChecked(family, static_cast<int>(i), [&] { ShowFixedItem(family, static_cast<int>(i)); });
  } else {
    ShowModeSelector(family);
    std::span<const std::uint8_t> image = device_.SettingsImage();
    const ImageLayout l = device_.Layout();
    const int n = image[static_cast<std::size_t>(l.countOffset) + 1];
    if (version_.max < n) paramError_ = true;
    int counters[3] = {0, 0, 0};
    for (int i = 0; i < std::clamp(version_.item, 0, MaxItems); ++i) {
      const bool deviceHasIt = i < n;
      const auto show = [&] {
        if (family == MappingFamily::GeneralFamily)
          ShowGeneralItem(i, deviceHasIt);
        else
          ShowCarOrSeriesItem(family, i, deviceHasIt, counters);
      };
      // The device does not use the byte of an item it does not have.
      if (deviceHasIt)
        ShowItemChecked(family, i, show);
      else
        show();
    }
  }
  RunLinkPass();
  ShowOutcome();
}

// A device value the pages cannot show (a track byte past the bar's range or
// between its steps, a list byte outside its entries, a custom value outside
// its bounds) would go back changed with the next write, although nobody
// chose the change. Such a value is kept in the image and the settings are
// not offered for writing, as for a list too short for the device's value;
// the parameter is reported like a default above its maximum, unless the
// user was told of it already.
void ParamEditor::ShowItemChecked(MappingFamily family, int i, const std::function<void()>& show) {
  const bool earlier = std::exchange(paramError_, false);
  const int reported = reportedParameters_;
  show();
  const bool told = paramError_ || reportedParameters_ != reported;
  paramError_ = paramError_ || earlier;
  if (ValueShown(family, i)) return;
  keptValues_.push_back(i);
  paramError_ = true;
  if (!told) ReportUnreadParameter();
}

// Whether collecting item i now would give the device's own bytes back.
bool ParamEditor::ValueShown(MappingFamily family, int i) {
  std::span<const std::uint8_t> image = device_.SettingsImage();
  const ImageLayout l = device_.Layout();
  const std::optional<std::uint8_t> value = CollectedValue(family, i);
  if (value && *value != image[static_cast<std::size_t>(l.valueOffset + i)]) return false;
  const std::optional<std::uint16_t> custom = CollectedCustomValue(family, i);
  return !custom || *custom == BigEndian16(image, l.valueOffset + 16 + 2 * i);
}

void ParamEditor::ReportUnreadParameter() {
  ++reportedParameters_;
  form_.ShowInfoBox(form_.LangText("parameter_error", "Error to Read Parameter."));
}

void ParamEditor::RefuseUnfitDescription() {
  paramError_ = true;
  form_.SetUpdateButtonEnabled(false);
  form_.ShowInfoBox(form_.LangText("description_error",
                                   "The device description does not fit this ESC's settings; they cannot be read or written."));
}

void ParamEditor::ShowFixedItem(MappingFamily family, int i) {
  const FixedRow& row = FixedRows(family)[static_cast<std::size_t>(i)];
  SetComboParam(ListName(i), row.defaultIndex, device_.SettingsImage()[static_cast<std::size_t>(row.position)], row.max,
                true);
}

void ParamEditor::ShowModeSelector(MappingFamily family) {
  if (!version_.site.enabled || controls_.Kind(kModeList) != ControlKind::OptionList ||
      controls_.Kind(kNameBox) != ControlKind::TextBox)
    return;
  std::span<const std::uint8_t> image = device_.SettingsImage();
  const ImageLayout l = device_.Layout();
  const int m = image[static_cast<std::size_t>(l.countOffset)];
  if (static_cast<int>(controls_.Entries(kModeList).size()) - 1 != m) {
    std::vector<std::string> modes;
    for (int k = 1; k <= m + 1; ++k) modes.push_back("Mode " + std::to_string(k));
    controls_.SetEntries(kModeList, modes);
  }
  DropDefaultMark(kModeList);
  controls_.SetItemIndex(kModeList, image[static_cast<std::size_t>(l.writeOffset)]);
  controls_.SetText(kNameBox, NameFromImage(image.subspan(static_cast<std::size_t>(l.writeOffset) + 1, kNameBytes)));
  if (family != MappingFamily::GeneralFamily) controls_.SetEnabled(kNameBox, true);
}

void ParamEditor::ShowCarOrSeriesItem(MappingFamily family, int i, bool enabled, int counters[3]) {
  std::span<const std::uint8_t> image = device_.SettingsImage();
  const ImageLayout l = device_.Layout();
  const ITEM& item = Item(i);
  const auto at = [&](int offset) { return static_cast<int>(image[static_cast<std::size_t>(offset + i)]); };
  const int value = at(l.valueOffset), max = at(l.maximumOffset), defaultByte = at(l.defaultOffset);
  const ItemMode mode = item.mode;
  if (IsRowlessOrReadout(mode)) return;
  if (mode == ItemMode::PercentList) {
    SetPercentComboParam(ListName(i), defaultByte, value, max, enabled);
  } else if (IsTrackMode(mode)) {
    controls_.SetValue(EditName(i), value);
  } else if (IsTableMode(mode)) {
    SetComboParam(ListName(i), defaultByte, value, max, enabled);
    const int offset = TableOffset(l.valueOffset, mode, counters[AreaOf(mode)]++);
    if (controls_.Kind(EditName(i)) == ControlKind::TextBox)
      controls_.SetText(EditName(i), rtl::BytesToHex(image.subspan(static_cast<std::size_t>(offset),
                                                                    static_cast<std::size_t>(TableBytes(mode)))));
  } else {
    const int offset = ItemOffset(item);
    const bool shiftDefault = family == MappingFamily::CarFamily && !IsCustomValueMode(mode);
    SetComboParam(ListName(i), shiftDefault ? defaultByte - offset : defaultByte, value - offset, max, enabled);
  }
}

void ParamEditor::ShowGeneralItem(int i, bool enabled) {
  std::span<const std::uint8_t> image = device_.SettingsImage();
  const ImageLayout l = device_.Layout();
  const ItemMode mode = Item(i).mode;
  if (IsRowlessOrReadout(mode)) return;
  const auto at = [&](int offset) { return static_cast<int>(image[static_cast<std::size_t>(offset + i)]); };
  if (mode == ItemMode::PercentList)
    SetPercentComboParam(ListName(i), at(l.defaultOffset), at(l.valueOffset), at(l.maximumOffset), enabled);
  else
    SetComboParam(ListName(i), at(l.defaultOffset), at(l.valueOffset), at(l.maximumOffset), enabled);
  if (!IsCustomValueMode(mode) || controls_.Kind(EditName(i)) != ControlKind::SpinBox) return;
  const double scale = mode == ItemMode::CustomTenths ? 10.0 : 1.0;
  controls_.SetMin(EditName(i), BigEndian16(image, l.maximumOffset + 16 + 2 * i) / scale);
  controls_.SetMax(EditName(i), BigEndian16(image, l.maximumOffset + 48 + 2 * i) / scale);
  controls_.SetValue(EditName(i), BigEndian16(image, l.valueOffset + 16 + 2 * i) / scale);
}

void ParamEditor::RunLinkPass() {
  const ProgrammaticChange passing(*this);
  const ChangeScope change(*this);  // the whole pass handles each parameter once
  for (int e : ListedItems(version_)) {
    if (Item(e).link.empty()) continue;
    if (controls_.Kind(ListName(e)) == ControlKind::OptionList && controls_.Enabled(ListName(e)))
      itemChange(ListName(e));
  }
}

void ParamEditor::ShowOutcome() {
  // Settings that do not match the description are not offered for editing:
  // the About page is shown with the request to update the program.
  if (paramError_) {
    form_.ShowPage(device::kAboutPage);
    form_.SetUpdateButtonEnabled(false);
    form_.ShowInfoBox(form_.LangText("please_upgrade_soft", "please_upgrade_soft"));
    return;
  }
  auto texts = device_.DeviceTexts();
  static const char* const kParamControllers[] = {"AIRPLANE_ESC", "Corvanel_V3", "Corvanel_V4", "Corvanel_HV_V4",
                                                  "Corvanel_HV_V4.1", "TESSIM_V5", "BOAT_ESC", "MOTOR_CHECKER",
                                                  "CAR_ESC"};
  const bool paramController = std::any_of(std::begin(kParamControllers), std::end(kParamControllers),
                                           [&](const char* c) { return texts[0].find(c) != std::string::npos; });
  if (form_.EscKindChecked() && device_.SettingsReadAttempts() != 3 && texts[1] != "0" && paramController)
    form_.ShowPage(device::kFirstParamPage);
  else if (form_.ChosenLinkMode() == device::LinkMode::EscParams)
    form_.ShowPage(device::kChannelParamPage);
  else
    form_.ShowPage(device::kSoftwareInfoPage);
}

void ParamEditor::CollectSettings() {
  const MappingFamily family = Family();
  if (!ImageFitsDescription(family)) {
    RefuseUnfitDescription();
    return;
  }
  std::span<std::uint8_t> image = device_.SettingsImage();
  const ImageLayout l = device_.Layout();
  const int items = std::clamp(version_.item, 0, MaxItems);
  if (!IsFixedFamily(family) && version_.site.enabled) CollectModeSelector(family != MappingFamily::GeneralFamily);
  int counters[3] = {0, 0, 0};
  for (int i = 0; i < items; ++i) {
    if (IsCarOrSeries(family)) CollectTable(i, counters);
    if (std::find(keptValues_.begin(), keptValues_.end(), i) != keptValues_.end()) continue;
    if (std::optional<std::uint8_t> value = CollectedValue(family, i))
      image[static_cast<std::size_t>(l.valueOffset + i)] = *value;
    if (std::optional<std::uint16_t> custom = CollectedCustomValue(family, i))
      PutBigEndian16(image, l.valueOffset + 16 + 2 * i, *custom);
  }
}

void ParamEditor::CollectModeSelector(bool trimName) {
  std::span<std::uint8_t> image = device_.SettingsImage();
  const std::size_t w = static_cast<std::size_t>(device_.Layout().writeOffset);
  if (controls_.Kind(kModeList) == ControlKind::OptionList && controls_.ItemIndex(kModeList) >= 0)
    image[w] = static_cast<std::uint8_t>(controls_.ItemIndex(kModeList));
  if (controls_.Kind(kNameBox) != ControlKind::TextBox) return;
  std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(w) + 1, kNameBytes, std::uint8_t{0x20});
  std::string name = controls_.Text(kNameBox);
  if (trimName) name = TrimControlCharacters(name);
  name = KeptModeName(name);
  std::copy(name.begin(), name.end(), image.begin() + static_cast<std::ptrdiff_t>(w) + 1);
}

// The car and series families keep the tables of the table modes in three
// areas after the values, each filled in item order.
void ParamEditor::CollectTable(int i, int counters[3]) {
  const ItemMode mode = Item(i).mode;
  if (!IsTableMode(mode)) return;
  const int offset = TableOffset(device_.Layout().valueOffset, mode, counters[AreaOf(mode)]++);
  if (controls_.Kind(EditName(i)) == ControlKind::TextBox)
    DecodeTable(controls_.Text(EditName(i)), device_.SettingsImage().subspan(static_cast<std::size_t>(offset),
                                                                             static_cast<std::size_t>(TableBytes(mode))));
}

// The value byte the controls of item i give: the selected index (plus the
// item's offset in the car and series families), the selected percent, or
// the track bar's value. None where nothing is selected or the family maps
// no such control: the device keeps its byte.
std::optional<std::uint8_t> ParamEditor::CollectedValue(MappingFamily family, int i) {
  const ITEM& item = Item(i);
  const ItemMode mode = item.mode;
  if (IsRowlessOrReadout(mode)) return std::nullopt;
  if (IsTrackMode(mode) && IsCarOrSeries(family)) {
    if (controls_.Kind(EditName(i)) != ControlKind::TrackBar) return std::nullopt;
    std::optional<long> stored = StoredNumber(controls_.Value(EditName(i)));
    if (!stored) return std::nullopt;
    return static_cast<std::uint8_t>(*stored);
  }
  if (controls_.Kind(ListName(i)) != ControlKind::OptionList) return std::nullopt;
  const int index = controls_.ItemIndex(ListName(i));
  if (index < 0) return std::nullopt;
  if (mode == ItemMode::PercentList && !IsFixedFamily(family))
    return static_cast<std::uint8_t>(SelectedPercent(ListName(i)));
  if (IsCarOrSeries(family) && IsPlainListMode(mode)) return static_cast<std::uint8_t>(index + ItemOffset(item));
  return static_cast<std::uint8_t>(index);
}

// The 16-bit custom value the general family stores for a custom-value item
// while its custom entry is selected; none otherwise.
std::optional<std::uint16_t> ParamEditor::CollectedCustomValue(MappingFamily family, int i) {
  const ItemMode mode = Item(i).mode;
  if (!StoresCustomValues(family) || !IsCustomValueMode(mode) ||
      controls_.Kind(ListName(i)) != ControlKind::OptionList || !CustomEntrySelected(ListName(i)) ||
      controls_.Kind(EditName(i)) != ControlKind::SpinBox)
    return std::nullopt;
  const double spin = controls_.Value(EditName(i));
  std::optional<long> stored = StoredNumber(mode == ItemMode::CustomInteger ? spin : std::nearbyint(spin * 10));
  if (!stored) return std::nullopt;
  return static_cast<std::uint16_t>(std::clamp(*stored, 0L, 65535L));
}

int ParamEditor::SelectedPercent(const std::string& list) {
  std::vector<std::string> entries = controls_.Entries(list);
  const int index = controls_.ItemIndex(list);
  return LeadingInteger(entries[static_cast<std::size_t>(index)]);
}

void ParamEditor::SetParamControlsEnabled(bool enabled) {
  for (int e : ListedItems(version_)) {
    const ItemMode mode = Item(e).mode;
    const bool hasList = controls_.Kind(ListName(e)) == ControlKind::OptionList;
    if (IsTrackMode(mode) || IsRowlessOrReadout(mode)) continue;
    if (hasList) controls_.SetEnabled(ListName(e), enabled);
    if (IsCustomValueMode(mode) && controls_.Kind(EditName(e)) == ControlKind::SpinBox)
      controls_.SetEnabled(EditName(e), enabled && CustomValueStored(mode));
    if (IsTableMode(mode) && controls_.Kind(EditName(e)) == ControlKind::TextBox)
      controls_.SetEnabled(EditName(e), enabled && hasList && CustomEntrySelected(ListName(e)));
  }
}

bool ParamEditor::CustomEntrySelected(const std::string& list) {
  const int count = static_cast<int>(controls_.Entries(list).size());
  return count > 0 && controls_.ItemIndex(list) + 1 == count;
}

}  // namespace params
