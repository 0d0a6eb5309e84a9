/*
 * Fills TfrmInput from the chosen language's texts and the choice indices kept in `settings`, runs
 * it modally, and on OK writes those indices back and hands on the header picture. The form's
 * contents are driven by tables: caption tables pair a node name with a language key and a
 * fallback text, and radio groups pair a run of numbered RadioButtons with an items list and an
 * index key. `settings` is read by FillRaceSheet, changed by StoreRaceSheetChoices and flushed to
 * its file by KeepChoices, and RunRaceSheet calls them in that order.
 */
#include "app/report/RaceSheet.h"

#include <filesystem>
#include <vector>

#include "app/common/ShownPicture.h"
#include "params/TextFunctions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextConvert.h"

namespace app {
namespace {

// Every choice index is read and written under this one section of `settings`.
constexpr const char* kCommonSection = "common";

// A form node name, the language key looked up for its text, and the fallback passed to langText
// when the key is absent.
struct Caption {
  const char* node;
  const char* key;
  const char* fallback;
};

// Compound boxes: their label takes the text.
constexpr Caption kBoxCaptions[] = {
    {"eEvent", "export_event", "EVENT:"},   {"eDriver", "export_driver", "DRIVER:"},
    {"eDate", "export_date", "DATE:"},      {"eNation", "export_nation", "NATION:"},
    {"eNote", "export_note", "NOTE:"},      {"eEndbell", "export_endbell", "ENDBELL TIMING:"},
    {"eFinal", "export_final", "FINAL DRIVE RATIO:"}};

// Plain text controls: the text goes on the node itself rather than on a label inside it.
constexpr Caption kLabels[] = {
    {"lChassis", "export_chassis", "CHASSIS:"},  {"lTyres", "export_tyres", "Tyres Used:"},
    {"lTrack", "export_track", "TRACK:"},        {"lTraction", "export_traction", "TRACTION:"},
    {"lSurface", "export_surface", "SURFACE:"},  {"lType", "export_type", "TYPE:"},
    {"lEcs", "export_ecs", "ECS/Firmware Version:"}, {"lMotor", "export_motor", "MOTOR:"},
    {"lRotor", "export_rotor", "ROTOR:"},        {"lBattery", "export_battery", "BATTERY:"}};

// A group of radio buttons: RadioButton<first> and the next ones.
struct RadioGroup {
  // `first` is the number of the group's first RadioButton and `count` is how many follow it; for
  // example {3, 3} covers RadioButton3 to RadioButton5.
  int first, count;
  const char* itemsKey;
  const char* itemsFallback;
  const char* indexKey;
};

// Together the groups cover RadioButton1 to RadioButton11, each exactly once, which matches
// TfrmInput::kRadioButtons.
constexpr RadioGroup kGroups[] = {
    {1, 2, "export_track_items", "INDOOR|DOTDOOR", "export_track_index"},
    {3, 3, "export_traction_items", "LOW|MED|HIGH", "export_traction_index"},
    {6, 3, "export_surface_items", "ASPHALT|CONCRETE|CARPET", "export_surface_index"},
    {9, 3, "export_type_items", "TECHNICAL|MIXED|FAST", "export_type_index"}};

// A bounds-checked index that raises rtl::EListError. This is how an items list with fewer entries
// than its group's buttons fails FillGroup.
const std::string& Entry(const std::vector<std::string>& entries, int index) {
  if (index < 0 || index >= static_cast<int>(entries.size()))
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return entries[static_cast<std::size_t>(index)];
}

void FillGroup(TfrmInput& form, const RadioGroup& group, const RaceSheetInputs& inputs,
               const rtl::TMemIniFile& settings) {
  // Each fallback names one entry per button; entries past the group's count are ignored.
  const auto entries = params::ExpandValueList(inputs.langText(group.itemsKey, group.itemsFallback));
  // Only the button at `chosen` is checked, and the others keep the state the form loaded them
  // with. An index outside 0 to count - 1 checks no button.
  const int chosen = settings.ReadInteger(kCommonSection, group.indexKey, 0);
  for (int i = 0; i < group.count; ++i) {
    vg::TvgRadioButton& button = form.RadioButton(group.first + i);
    button.SetText(rtl::W(Entry(entries, i)));
    if (i == chosen) button.SetIsChecked(true);
  }
}

// A list of the sheet shows at most this many entries of lang.ini's text,
// far more than a race sheet offers to choose from: the box makes its
// drop-down list anew for every entry added.
constexpr std::size_t kMostListEntries = 256;

// Entries are appended after any the box already holds, up to kMostListEntries of them. The stored
// index is then applied as it was read.
void FillList(vg::TvgComboTextBox& box, const std::string& items, int index) {
  for (const std::string& entry : params::ExpandValueList(items, kMostListEntries)) box.Items()->Add(rtl::W(entry));
  box.SetItemIndex(index);
}

// The position of the first checked button of the group; the last one when
// none is checked.
int ChosenIndex(const TfrmInput& form, const RadioGroup& group) {
  // For example, a traction group with no button checked gives 2, the position of its third
  // button.
  for (int i = 0; i < group.count; ++i)
    if (form.RadioButton(group.first + i).IsChecked()) return i;
  return group.count - 1;
}

// The choices are kept for the next report as a convenience: a file that
// cannot be written is said, and the report goes on.
void KeepChoices(rtl::TMemIniFile& settings, const RaceSheetInputs& inputs) {
  // Only stream errors are caught; any other exception from UpdateFile propagates out of
  // RunRaceSheet.
  try {
    settings.UpdateFile();
  } catch (const rtl::EStreamError&) {  // a read-only program folder, a full disk
    inputs.showInfo(inputs.langText("racesheetsaveerror",
                                    "The race sheet choices could not be saved (the report is still written):") +
                    " " + settings.FileName());
  }
}

}  // namespace

void FillRaceSheet(TfrmInput& form, const RaceSheetInputs& inputs, const rtl::TMemIniFile& settings) {
  // Turns a caption's key and fallback into the wide text a control takes.
  const auto text = [&](const Caption& caption) { return rtl::W(inputs.langText(caption.key, caption.fallback)); };
  form.SetCaption(rtl::W(inputs.langText("export_input", "Input")));
  std::error_code error;
  // The error_code overload makes a failed check count as "no file" instead of throwing, so the
  // built-in picture stays.
  if (!inputs.logoFile.empty() && std::filesystem::is_regular_file(inputs.logoFile, error)) {
    LoadShownPicture(*form.Image1->Bitmap(), inputs.logoFile, form.Image1->Width(), form.Image1->Height());
    // The built-in picture stays visible only when loading left Image1's bitmap empty.
    form.DefaultPicture->SetVisible(form.Image1->Bitmap()->IsEmpty());
  }
  // Nodes are looked up by name, and a caption whose node is absent or of another type is skipped.
  for (const Caption& caption : kBoxCaptions)
    if (auto* box = form.Node<vg::TvgCompoundControl>(caption.node)) box->TextLabel()->SetText(text(caption));
  for (const Caption& caption : kLabels)
    if (auto* label = form.Node<vg::TvgTextControl>(caption.node)) label->SetText(text(caption));
  // The driver defaults to the report file's stem; for example "Heat3.pdf" gives "Heat3".
  form.eDriver->SetText(rtl::W(std::filesystem::path(inputs.reportFile).stem().string()));
  form.eDate->SetText(rtl::W(inputs.today));
  for (const RadioGroup& group : kGroups) FillGroup(form, group, inputs, settings);
  FillList(*form.eEcs, inputs.langText("export_ecs_items", "A|B"), settings.ReadInteger(kCommonSection, "export_ecs_index", 0));
  FillList(*form.eRotor, inputs.langText("export_rotor_items", "A|B"),
           settings.ReadInteger(kCommonSection, "export_rotor_index", 0));
  form.eVersion->SetText(rtl::W(inputs.firmwareVersion));
  form.eFinal->SetText(rtl::W(inputs.langText("export_final_value", "")));
  form.btnOk->SetText(rtl::W(inputs.langText("btn_Ok", "Ok")));
  form.btnCancel->SetText(rtl::W(inputs.langText("btn_Cancel", "Cancel")));
}

void StoreRaceSheetChoices(const TfrmInput& form, rtl::TMemIniFile& settings) {
  for (const RadioGroup& group : kGroups) settings.WriteInteger(kCommonSection, group.indexKey, ChosenIndex(form, group));
  settings.WriteInteger(kCommonSection, "export_ecs_index", form.eEcs->ItemIndex());
  settings.WriteInteger(kCommonSection, "export_rotor_index", form.eRotor->ItemIndex());
}

std::optional<RaceSheetHeader> RunRaceSheet(rtl::TComponent* owner, vg::TvgResources* style,
                                            const RaceSheetInputs& inputs, rtl::TMemIniFile& settings) {
  // The custom deleter calls Free, so the form is released on every path out, including exceptions
  // from FillRaceSheet or ShowModal.
  std::unique_ptr<TfrmInput, void (*)(TfrmInput*)> form(new TfrmInput(owner), [](TfrmInput* f) { f->Free(); });
  if (style) form->ControlsScene->SetStyle(style);
  FillRaceSheet(*form, inputs, settings);
  // A header picture exists only after btnOkClick or btnCancelClick has run CaptureHeader. Without
  // one, nothing is returned and `settings` is left unchanged.
  if (form->ShowModal() != gui::mrOk || !form->HeaderPicture()) return std::nullopt;
  // The indices are stored before KeepChoices so that the flush writes the new choices.
  StoreRaceSheetChoices(*form, settings);
  KeepChoices(settings, inputs);
  // A new image is built from the form's picture because the form, and the header_ that owns that
  // picture, are freed on return.
  RaceSheetHeader header{std::make_unique<rtl::TJPEGImage>(*form->HeaderPicture()), form->Panel1->Width(),
                         form->Panel1->Height()};
  return header;
}

}  // namespace app
