// The parameter pages on a real window (run under xvfb-run): the pages of a
// car controller and of an aircraft controller built from the program's
// descriptions, filled from their simulated settings and saved as
// screenshots; the real controls keep the places and names the pages give
// them and carry the settings back unchanged, through the settings image
// and through the TXT settings file.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <filesystem>

#include "app/pages/ParamControls.h"
#include "app/pages/ParamPageBuilder.h"
#include "tests/support/ParamFakes.h"
#include "tests/support/vg_scene_form.h"
#include "tests/support/window_shot.h"
#include "ui/controls/vg_controls.h"
#include "ui/controls/vg_itemstrings.h"
#include "ui/render/vg_layouts.h"

namespace app {
namespace {

using test_support::PumpFor;

// The page area of the main form, 400 wide, and the side list as numbers.
class PageHost : public IParamPageHost {
 public:
  explicit PageHost(vg::TvgObject& area) : area_(area) {}
  rtl::TComponent& FormOwner() override { return owner_; }
  vg::TvgObject& PageArea() override { return area_; }
  vg::TvgVisualObject* SoftwarePage() override { return nullptr; }
  void SetPageEntry(int page, const std::string& caption, const std::string&) override {
    captions.resize(static_cast<std::size_t>(page) + 1);
    captions[static_cast<std::size_t>(page)] = caption;
  }
  void CloseHelpPanel() override { ++helpClosed; }
  params::SideListInputs SideListState() override { return side; }
  std::vector<int> ShownSideEntries() override { return shown; }
  void ShowSideEntries(const std::vector<int>& entries) override { shown = entries; }
  void itemEnterFocus(vg::TvgVisualObject* sender) override { focused.push_back(sender->Name()); }

  std::vector<std::string> captions, focused;
  std::vector<int> shown{1};
  params::SideListInputs side;
  int helpClosed = 0;

 private:
  rtl::TComponent owner_{nullptr};
  vg::TvgObject& area_;
};

class ParamPagesOnScreen : public test_support::ControlsFormTest<> {
 protected:
  void SetUp() override {
    SetUpControlsForm(u"esctool parameter pages");
    if (IsSkipped() || HasFatalFailure()) return;
    area = new vg::TvgLayout(nullptr);
    area->SetParent(root);
    area->SetBounds(0, 0, 420, 620);
    pages = std::make_unique<PageHost>(*area);
    controls = std::make_unique<ParamControls>(pages->FormOwner());
    editor = std::make_unique<params::ParamEditor>(rig.version, *controls, rig.form, rig.device, rig.editors);
  }
  void TearDown() override {
    editor.reset();
    controls.reset();
    pages.reset();  // frees the page layouts and their controls
    ControlsFormTest::TearDown();
  }

  // Builds the pages of the simulated `model` as a connected device's.
  void BuildFor(const char* model) {
    fixture = params::fakes::MakeSettingsFixture(model, 2);
    rig.UseFixture(fixture);
    Build(true);
  }

  // Builds the pages of the rig's description; `read`: the device's
  // settings fill them.
  void Build(bool read) {
    pages->side = {.tab = rig.version.tab, .escKind = true, .connected = true, .controller = rig.device.texts[0]};
    params::PlanInputs inputs;
    inputs.modeCaption = "Mode";
    inputs.settingsImage = rig.device.image;
    inputs.valueOffset = rig.device.layout.valueOffset;
    rig.device.busy = true;  // as inside the identification job
    BuildParameterPages(*pages, *editor, rig.version, inputs, read);
    rig.device.busy = false;
  }

  // One page of `items` option lists "Low|Custom" on a connected aircraft
  // controller (the family that stores custom values) that reports them all.
  void DescribeOnAircraftController(int items) {
    fixture = params::fakes::MakeSettingsFixture("AIRPLANE_ESC");
    rig.version = {};
    rig.version.tab = 1;
    rig.version.item = rig.version.max = items;
    rig.version.tabs[0].ename = "Page";
    for (int i = 0; i < items; ++i) {
      params::ITEM& item = rig.version.items[static_cast<std::size_t>(i)];
      rig.version.tabs[0].group += (i ? "," : "") + std::to_string(i);
      item.ename = "Item " + std::to_string(i);
      item.evalue = "Low|Custom";
    }
    rig.device.texts = fixture.texts;
    rig.device.layout = fixture.layout;
    rig.device.image.assign(32768, 0);
    rig.device.image[static_cast<std::size_t>(fixture.layout.countOffset) + 1] = static_cast<std::uint8_t>(items);
  }

  std::uint8_t& ImageAt(int offset) { return rig.device.image[static_cast<std::size_t>(offset)]; }
  void PutWord(int offset, int value) {
    ImageAt(offset) = static_cast<std::uint8_t>(value >> 8);
    ImageAt(offset + 1) = static_cast<std::uint8_t>(value & 0xFF);
  }

  // What every parameter control shows: selections, numbers and texts. A
  // text's trailing blanks are left out: the device pads its mode name with
  // them, an ini file keeps none, and a write pads the name again.
  std::string Shown() {
    std::string shown;
    rtl::TComponent& owner = pages->FormOwner();
    for (int k = 0; k < owner.ComponentCount(); ++k) {
      const std::string name = owner.Components(k)->Name();
      switch (controls->Kind(name)) {
        case params::ControlKind::OptionList: shown += name + "=" + std::to_string(controls->ItemIndex(name)) + ";"; break;
        case params::ControlKind::SpinBox:
        case params::ControlKind::TrackBar: shown += name + "=" + std::to_string(controls->Value(name)) + ";"; break;
        case params::ControlKind::TextBox: {
          std::string text = controls->Text(name);
          shown += name + "=" + text.erase(text.find_last_not_of(' ') + 1) + ";";
          break;
        }
        default: break;
      }
    }
    return shown;
  }

  // Exports the pages to a TXT settings file and imports it again; the
  // boxes shown on the way.
  std::vector<std::string> ExportThenImport() {
    const std::string file = ::testing::TempDir() + "param_pages_" + std::to_string(::getpid()) + ".txt";
    rig.form.infoBoxes.clear();
    rig.form.saveFile = rig.form.openFile = file;
    editor->Export1Click();
    editor->Import1Click();
    std::filesystem::remove(file);
    return rig.form.infoBoxes;
  }

  vg::TvgVisualObject* Control(const std::string& name) {
    return dynamic_cast<vg::TvgVisualObject*>(pages->FormOwner().FindComponent(name));
  }

  void ShowPage(int page, const char* shot) {
    dynamic_cast<vg::TvgVisualObject*>(pages->FormOwner().FindComponent(PageLayoutName(page)))->SetVisible(true);
    root->SetBounds(0, 0, 420, 620);
    ShowForm(420, 620);
    PumpFor(std::chrono::milliseconds(200));
    ASSERT_TRUE(test_support::SaveWindowShot(form->Handle(), shot));
  }

  vg::TvgLayout* area = nullptr;
  params::fakes::SettingsFixture fixture;
  params::fakes::EditorRig rig;
  std::unique_ptr<PageHost> pages;
  std::unique_ptr<ParamControls> controls;
  std::unique_ptr<params::ParamEditor> editor;
};

TEST_F(ParamPagesOnScreen, CarPagesShowAndCollectTheDevicesSettings) {
  BuildFor("CAR_ESC");
  EXPECT_FALSE(editor->ParamError());
  EXPECT_EQ(pages->captions, (std::vector<std::string>{"Basic Settings", "Run Log", "Throttle Curves"}));
  EXPECT_EQ(pages->shown, (std::vector<int>{1, 2, 3, 4, 8}));
  vg::TvgVisualObject* mode = Control("cbMode");
  ASSERT_TRUE(mode);
  EXPECT_EQ(mode->Tag(), 99);
  EXPECT_EQ(mode->Position()->X(), 110);
  EXPECT_EQ(mode->Position()->Y(), 22);
  EXPECT_EQ(Control("cbItem0")->Position()->Y(), 102);
  EXPECT_EQ(Control("cbItem0")->Width(), 200);
  EXPECT_FALSE(Control("eItem13")->Visible());
  EXPECT_EQ(controls->ItemIndex("cbMode"), 2);
  EXPECT_EQ(controls->Text("eName"), "MODE 3");  // without the blanks the fixture pads it with, as a write does

  const std::vector<std::uint8_t> shown = rig.device.image;
  editor->CollectSettings();
  EXPECT_TRUE(rig.device.image == shown);
  ShowPage(0, "param_pages_car");
}

TEST_F(ParamPagesOnScreen, ChangesOnThePagesReachTheEditorAfterTheBuild) {
  BuildFor("CAR_ESC");
  controls->SetItemIndex("cbItem1", 3);  // the list's change event runs the editor's rules
  editor->CollectSettings();
  EXPECT_EQ(rig.device.image[static_cast<std::size_t>(rig.device.layout.valueOffset + 1)], 4);  // index + offset 1
}

// Each model's pages, filled from its settings, come back unchanged from
// their own export.
TEST_F(ParamPagesOnScreen, EveryModelsExportImportsIntoItsPages) {
  for (const hid::SimModel& model : hid::SimModels()) {
    SCOPED_TRACE(model.name);
    BuildFor(model.name.c_str());
    const std::string shown = Shown();
    EXPECT_EQ(ExportThenImport(), std::vector<std::string>{});
    EXPECT_EQ(Shown(), shown);
  }
}

// Custom values in tenths on their bounds, which a spin box keeps as single
// floats that miss most tenths (0.1 is held as 0.100000001): the export
// writes them with one decimal and the import takes them back, on pages
// filled from the device and on pages built without a read, whose spin
// boxes start at their lower bound.
TEST_F(ParamPagesOnScreen, TenthsOnTheirBoundsComeBackFromTheExport) {
  // Item k - 1 runs from k tenths to 0.7 and holds its lower bound; item
  // k + 6 runs from 0.1 to k tenths and holds its upper bound (k = 1..7).
  DescribeOnAircraftController(14);
  const params::ImageLayout l = rig.device.layout;
  for (int k = 1; k <= 7; ++k) {
    for (int i : {k - 1, k + 6}) {
      params::ITEM& item = rig.version.items[static_cast<std::size_t>(i)];
      const int low = i < 7 ? k : 1, high = i < 7 ? 7 : k;
      item.mode = params::ItemMode::CustomTenths;
      item.mincustom = std::to_string(low);
      item.maxcustom = std::to_string(high);
      ImageAt(l.valueOffset + i) = 1;  // the custom entry
      ImageAt(l.maximumOffset + i) = 1;
      PutWord(l.maximumOffset + 16 + 2 * i, low);
      PutWord(l.maximumOffset + 48 + 2 * i, high);
      PutWord(l.valueOffset + 16 + 2 * i, k);
    }
  }
  Build(true);
  ASSERT_FALSE(editor->ParamError());
  ASSERT_EQ(controls->Value("eItem0"), static_cast<float>(0.1));
  ASSERT_EQ(controls->Value("eItem13"), static_cast<float>(0.7));
  const std::string read = Shown();
  EXPECT_EQ(ExportThenImport(), std::vector<std::string>{});
  EXPECT_EQ(Shown(), read);

  Build(false);
  ASSERT_EQ(controls->Value("eItem0"), static_cast<float>(0.1));
  const std::string unread = Shown();
  EXPECT_EQ(ExportThenImport(), std::vector<std::string>{});
  EXPECT_EQ(Shown(), unread);
}

// Trimming an option list to what the device offers remakes its items
// once, however many entries go.
TEST_F(ParamPagesOnScreen, LongListIsTrimmedInOneUpdate) {
  DescribeOnAircraftController(1);
  for (int k = 2; k < 256; ++k) rig.version.items[0].evalue += "|E" + std::to_string(k);
  ImageAt(rig.device.layout.maximumOffset) = 2;
  Build(false);
  auto* list = dynamic_cast<vg::TvgStringComboBox*>(Control("cbItem0"));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->Count(), 256);
  auto* items = dynamic_cast<vg::TvgItemStrings*>(list->Items());
  ASSERT_TRUE(items);
  int rebuilds = 0;
  const rtl::TNotifyEvent follow = items->OnChange;
  items->OnChange = [&](rtl::TObject* sender) {
    if (items->LastChange().Kind == vg::TvgItemStrings::ckNew) ++rebuilds;  // not an entry the list follows alone
    follow(sender);
  };
  rig.device.busy = true;
  editor->ShowSettings();
  EXPECT_EQ(list->Count(), 3);
  EXPECT_LE(rebuilds, 1);
}

// A track byte past the bar's range: the bar can only show its end, so the
// settings are not offered for writing and the byte stays as it is.
TEST_F(ParamPagesOnScreen, TrackByteBeyondItsRangeIsNotOfferedForWriting) {
  fixture = params::fakes::MakeSettingsFixture("CAR_ESC", 2);
  rig.UseFixture(fixture);
  const int punch = rig.device.layout.valueOffset + 4;  // a track of 10 to 50
  ImageAt(punch) = 60;
  Build(true);
  EXPECT_EQ(controls->Value("eItem4"), 50);
  EXPECT_TRUE(editor->ParamError());
  EXPECT_EQ(rig.form.updateButton, false);
  editor->CollectSettings();
  EXPECT_EQ(ImageAt(punch), 60);
}

TEST_F(ParamPagesOnScreen, RebuildFreesTheOldControlsAndTheirNames) {
  BuildFor("CAR_ESC");
  BuildFor("AIRPLANE_ESC");
  EXPECT_FALSE(Control("cbItem13"));
  EXPECT_TRUE(Control("cbItem3"));
  EXPECT_EQ(Control("eItem1")->Position()->X(), 25 + 292);  // a custom value's spin box
  EXPECT_EQ(pages->helpClosed, 2);
  ShowPage(0, "param_pages_airplane");
}

}  // namespace
}  // namespace app
