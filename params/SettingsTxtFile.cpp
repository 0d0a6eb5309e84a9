// The TXT settings file: a report of the pages for people, then one ini
// section that the import reads back.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "params/ParamEditor.h"
#include "params/ParamText.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/MemIniFile.h"
#include "platform/rtl/Streams.h"

namespace params {
namespace {

const char kLineEnd[] = "\r\n";

// lang.ini's layout numbers of the option rows are held to what a row can
// use: a column at most 256 bytes wide (a wider one only adds blanks) and at
// most 256 columns to a row, as many as a list has entries at most.
constexpr int kMostColumnBytes = 256, kMostColumns = 256;

// The whole text as a finite number; from_chars alone would take "nan" and "inf".
std::optional<double> FiniteNumber(const std::string& text) {
  double value = 0;
  auto [next, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || next != text.data() + text.size() || text.empty() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// A number as the export writes it, with one decimal.
double AsWritten(double value) { return FiniteNumber(OneDecimal(value)).value_or(value); }

// The number a track bar or spin box takes from the file, or none when it
// lies outside the control's range. The comparison is made as the export
// writes numbers: the controls keep single floats, whose tenths are not
// exact (a bound of 0.1 is held as 0.100000001 and would refuse the "0.1"
// the export wrote for it). The number taken is the written one, kept within
// the float bounds, which a spin box would otherwise wrap to the other end.
std::optional<double> WithinRange(IParamControls& controls, const std::string& control, double value) {
  const double written = AsWritten(value), min = controls.Min(control), max = controls.Max(control);
  if (written < AsWritten(min) || written > AsWritten(max)) return std::nullopt;
  return std::min(std::max(written, min), max);
}

class Lines {
 public:
  void Add(const std::string& line) { text_ += line + kLineEnd; }
  const std::string& Text() const { return text_; }
  std::size_t Size() const { return text_.size(); }

 private:
  std::string text_;
};

// The option rows of one list: entries in columns `width` bytes wide, at most
// `columns` to a row, the selected entry marked "(+)".
void AddOptionRows(Lines& lines, const std::vector<std::string>& entries, int selected, std::size_t width,
                   std::size_t columns) {
  std::string row;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    std::string cell = entries[k] + (static_cast<int>(k) == selected ? "(+)" : "");
    row += cell;
    if (k + 1 < entries.size() && cell.size() < width) row.append(width - cell.size(), ' ');
    if (k % columns == columns - 1 || row.size() > (columns - 1) * width) {
      lines.Add(TrimControlCharacters(row));
      row.clear();
    }
  }
  if (!TrimControlCharacters(row).empty()) lines.Add(TrimControlCharacters(row));
}

}  // namespace

std::optional<std::string> ParamEditor::SettingsTxtText() {
  auto texts = device_.DeviceTexts();
  Lines report;
  report.Add(form_.LangText("export_top", "------------ESC Info------------"));
  report.Add(form_.LangText("export_controller", "Controller: ") + texts[0]);
  report.Add(form_.LangText("export_hardware", "Hardware version: ") + texts[1]);
  report.Add(form_.LangText("export_firmware", "Firmware version: ") + texts[2]);
  report.Add("");
  report.Add(form_.LangText("export_bottom", "------------Setting------------"));
  Lines data;
  data.Add("[" + texts[0] + " " + texts[1] + " " + texts[2] + "]");
  if (version_.site.enabled) {
    const std::vector<std::string> modes = controls_.Entries(kModeList);
    const int mode = controls_.ItemIndex(kModeList);
    report.Add("[" + form_.LangText("lMode", "Mode: ") + "]");
    report.Add(mode >= 0 && mode < static_cast<int>(modes.size()) ? modes[static_cast<std::size_t>(mode)] : "");
    report.Add("");
    report.Add("[" + form_.LangText("lName", "Name: ") + "]");
    const std::string name = KeptModeName(controls_.Text(kNameBox));
    report.Add(name);
    data.Add("name=" + name);
  }
  report.Add("");
  const auto width = static_cast<std::size_t>(std::clamp(form_.LayoutInteger("colwidth", 30), 0, kMostColumnBytes));
  const auto columns = static_cast<std::size_t>(std::clamp(form_.LayoutInteger("colnumber", 3), 1, kMostColumns));
  // Long option texts can make a file the import would not read back: the
  // text stops growing as soon as it passes the import's bound.
  auto readable = [&] { return report.Size() + data.Size() <= rtl::kTextFileLimit; };
  for (int i : ListedItems(version_)) {
    if (!readable()) return std::nullopt;
    const ItemMode mode = Item(i).mode;
    const std::string n = std::to_string(i + 1);
    if (IsRowlessOrReadout(mode)) {
      report.Add("");
      continue;
    }
    report.Add(n + ".[" + controls_.Text(LabelName(i)) + "]");
    const std::string numbers = IsTrackMode(mode) || IsCustomValueMode(mode) ? EditName(i) : "";
    if (IsTrackMode(mode)) {
      data.Add(n + "=" + OneDecimal(controls_.Value(numbers)));
    } else {
      AddOptionRows(report, controls_.Entries(ListName(i)), controls_.ItemIndex(ListName(i)), width, columns);
      data.Add(n + "=" + std::to_string(controls_.ItemIndex(ListName(i)) + 1));
      if (IsTableMode(mode)) data.Add(n + "t=" + controls_.Text(EditName(i)));
      if (IsCustomValueMode(mode)) data.Add(n + "t=" + OneDecimal(controls_.Value(numbers)));
    }
    if (!numbers.empty()) {
      report.Add("Min:" + OneDecimal(controls_.Min(numbers)));
      report.Add("Max:" + OneDecimal(controls_.Max(numbers)));
      report.Add("Val:" + OneDecimal(controls_.Value(numbers)));
    }
    report.Add("");
  }
  if (!readable()) return std::nullopt;
  return report.Text() + data.Text();
}

void ParamEditor::Export1Click() {
  std::string fileName;
  if (version_.tab < 1) return;
  if (!form_.ExecuteSaveDialog("TXT Config File|*.txt", ".txt", fileName)) return;
  auto notSaved = [&] {
    form_.ShowInfoBox(form_.LangText("exporterror", "The settings file could not be saved:") + " " + fileName);
  };
  // Only a file the import takes back is written: not one past its bound,
  // nor one of pages that were not built.
  const std::optional<std::string> text = SettingsTxtText();
  PageValues readBack;
  if (!text || !ReadImport(rtl::TMemIniFile("", *text), readBack)) return notSaved();
  try {
    rtl::WriteFileBytes(fileName, *text);
  } catch (const rtl::EStreamError&) {  // a folder that cannot be written, a full disk
    notSaved();
  }
}

// What an import sets, gathered from the whole file before any control changes.
bool ParamEditor::ReadImport(const rtl::TMemIniFile& file, PageValues& plan) {
  auto texts = device_.DeviceTexts();
  const std::string section = texts[0] + " " + texts[1] + " " + texts[2];
  if (file.ReadString(section, "1", "").empty()) return false;
  if (controls_.Kind(kNameBox) == ControlKind::TextBox)
    plan.name = KeptModeName(file.ReadString(section, "name", controls_.Text(kNameBox)));
  for (int i : ListedItems(version_)) {
    const ItemMode mode = Item(i).mode;
    if (IsRowlessOrReadout(mode)) continue;
    const std::string n = std::to_string(i + 1);
    std::optional<double> value = FiniteNumber(file.ReadString(section, n, ""));
    if (!value) return false;
    PageValues::Setting setting{i, *value, "", 0};
    if (IsTrackMode(mode)) {
      std::optional<double> track = WithinRange(controls_, EditName(i), *value);
      if (!track) return false;
      setting.value = *track;
    } else {
      const auto count = static_cast<double>(controls_.Entries(ListName(i)).size());
      if (*value < 0 || *value > count || *value != static_cast<int>(*value)) return false;
      setting.value = *value - 1;  // 0, as the export writes a list that selects nothing: none
    }
    if (IsTableMode(mode)) {
      setting.table = file.ReadString(section, n + "t", "");
      std::vector<std::uint8_t> table(static_cast<std::size_t>(TableBytes(mode)));
      if (!DecodeTable(setting.table, table)) return false;
    }
    if (IsCustomValueMode(mode)) {
      std::optional<double> custom = FiniteNumber(file.ReadString(section, n + "t", ""));
      if (custom) custom = WithinRange(controls_, EditName(i), *custom);
      if (!custom) return false;
      setting.custom = *custom;
    }
    plan.settings.push_back(setting);
  }
  return true;
}

void ParamEditor::Import1Click() {
  std::string fileName;
  if (!form_.ExecuteOpenDialog("INI File (*.txt)|*.txt", fileName)) return;
  std::optional<rtl::TMemIniFile> file;
  try {
    file.emplace(fileName);
  } catch (const rtl::EStreamError&) {  // a FIFO, a folder, no permission, a failing disk
    form_.ShowInfoBox(form_.LangText("importreaderror", "The settings file could not be read:") + " " + fileName);
    return;
  }
  PageValues plan;
  if (!ReadImport(*file, plan)) {
    form_.ShowInfoBox(form_.LangText("importerror", "can't import differ version's setting"));
    return;
  }
  ShowPageValues(plan);
}

}  // namespace params
