// A user changes a value on a car controller's page without writing it,
// then switches the language both ways: the value is still there and the
// same page is still open, and the settings were not read from the device
// again; the lamp of read settings says what it shows. The same on the
// pages of a supported model shown without a device: changed in one
// language, they keep the change in the other and back.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "app/window/MainForm.h"
#include "tests/support/program_run.h"
#include "tests/e2e/e2e_user.h"
#include "ui/controls/vg_combobox.h"
#include "ui/controls/vg_listbox.h"

namespace {

using app::TfrmInterface;

constexpr char kPage[] = "ListBoxItem2";  // the first parameter page
constexpr char kEditsList[] = "cbItem1";       // the cell count, on that page
constexpr int kEditsChosenEntry = 3;
bool EditsIdentified(TfrmInterface& form) {
  return e2e::LampOn(form) && e2e::Settled(form) && e2e::Reachable(form, kPage);
}

int ChosenEntry(TfrmInterface& form) {
  auto* combo = form.Node<vg::TvgStringComboBox>(kEditsList);
  return combo ? combo->ItemIndex() : -2;
}

struct EditsSeen {
  int before = -1, chosen = -1;
  int readsBefore = -1, readsAfter = -2;
  int entry[2] = {-1, -1};
  bool pageShown[2] = {}, entryHighlighted[2] = {};
  std::string activityLamp[2];  // the caption of the lamp lit while data goes to or from the device
};

TEST(UnwrittenEdits, ALanguageSwitchKeepsTheChangedValueAndThePage) {
  app::testing::ProgramRun run("CAR_ESC");
  EditsSeen seen;
  run.Then("identified", EditsIdentified)
      .Then("page opened", [](TfrmInterface& form) { return e2e::Click(form, kPage); })
      .Then("list opened",
            [&](TfrmInterface& form) {
              if (!e2e::Reachable(form, kEditsList)) return false;
              seen.before = ChosenEntry(form);
              return e2e::Click(form, kEditsList);
            })
      .Then("entry chosen", [](TfrmInterface& form) { return e2e::ClickDropDownEntry(form, kEditsList, kEditsChosenEntry); })
      .Then("entry shown", [&](TfrmInterface& form) {
        if (e2e::DropDownWindow(form, kEditsList)) return false;
        seen.chosen = ChosenEntry(form);
        seen.readsBefore = e2e::SettingsReadsSent();
        return true;
      });
  const struct {
    const char* item;
    const char* fileMenu;
  } switches[] = {{"English1", "File"}, {"Chinese1", "文件"}};
  for (int i = 0; i < 2; ++i) {
    const std::string item = switches[i].item, fileMenu = switches[i].fileMenu;
    run.Then(item + " chosen", [item](TfrmInterface& form) { return e2e::Choose(form, item); })
        .Then(item + ": value and page seen",
              [&seen, i, fileMenu](TfrmInterface& form) {
                if (e2e::MenuCaption(form, "File1").rfind(fileMenu, 0) != 0 || !EditsIdentified(form)) return false;
                seen.entry[i] = ChosenEntry(form);
                seen.pageShown[i] = e2e::Reachable(form, kEditsList) != nullptr;
                auto* entry = form.Node<vg::TvgListBox>("ListBox1")->Selected();
                seen.entryHighlighted[i] = entry && entry->Name() == kPage && entry->IsSelected();
                seen.activityLamp[i] = e2e::Shows(form, "Label2");
                return true;
              })
        .Then(item + ": shot", e2e::ShotStep(std::string("e2e_unwritten_edits_") + switches[i].item));
  }
  run.Then("exit", [&seen](TfrmInterface& form) {
    seen.readsAfter = e2e::SettingsReadsSent();
    return e2e::Choose(form, "Exit1");
  });
  EXPECT_EQ(run.Run(std::chrono::seconds(60)), 0);
  EXPECT_EQ(run.timedOut, "");

  EXPECT_NE(seen.before, kEditsChosenEntry);
  EXPECT_EQ(seen.chosen, kEditsChosenEntry);
  EXPECT_GT(seen.readsBefore, 0);
  EXPECT_EQ(seen.readsAfter, seen.readsBefore);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(seen.entry[i], kEditsChosenEntry) << switches[i].item;
    EXPECT_TRUE(seen.pageShown[i]) << switches[i].item;
    EXPECT_TRUE(seen.entryHighlighted[i]) << switches[i].item;
  }
  EXPECT_EQ(seen.activityLamp[0], "Activity");
  EXPECT_EQ(seen.activityLamp[1], "工作指示");
}

// A demo model, the list changed on its first page and the entry chosen.
struct DemoEdit {
  const char* section;  // of lang.ini: the model menu item's hint
  const char* list;
  const char* entry;    // the same text in both languages
  int index;
};

constexpr DemoEdit kDemoEdits[] = {
    {"AIRPLANE_ESC", "cbItem3", "25%", 5},                // start power
    {"CAR_ESC VALTORINE_456_A V1", "cbItem1", "5S", 4},  // LiPo cells
};

// A menu item chosen, and the step done once it carries its check mark
// and the window takes input again.
void ChooseChecked(app::testing::ProgramRun& run, const std::string& what,
                   std::function<gui::TMenuItem*(TfrmInterface&)> item) {
  run.Then(what + " chosen",
           [item](TfrmInterface& form) {
             return e2e::Settled(form) && item(form) && e2e::ChooseItem(form, *item(form));
           })
      .Then(what + " checked", [item](TfrmInterface& form) { return e2e::Settled(form) && item(form)->Checked(); });
}

// The first model is changed in the Chinese window, the second in the
// English one; each is then seen after a switch to the other language and
// after the switch back.
TEST(UnwrittenEdits, ADemoModelKeepsTheValueChangedOnItsPageAcrossLanguageSwitches) {
  app::testing::ProgramRun run(app::testing::kNoAdapter);
  int seen[2][2] = {{-1, -1}, {-1, -1}};
  const char* const languages[2][3] = {{"Chinese1", "English1", "Chinese1"}, {"English1", "Chinese1", "English1"}};
  auto menuItem = [](std::string name) {
    return [name](TfrmInterface& form) { return form.Node<gui::TMenuItem>(name); };
  };
  for (int m = 0; m < 2; ++m) {
    const DemoEdit& edit = kDemoEdits[m];
    const std::string model = edit.section, list = edit.list;
    ChooseChecked(run, model + ": " + languages[m][0], menuItem(languages[m][0]));
    ChooseChecked(run, model, [model](TfrmInterface& form) { return e2e::ModelItem(form, model); });
    run.Then(model + ": page opened", e2e::ClickUntil(kPage, [list](TfrmInterface& form) {
               return e2e::Reachable(form, list) != nullptr;
             }))
        .Then(model + ": entry chosen", e2e::ChooseEntryStep(list, edit.entry));
    for (int i = 0; i < 2; ++i) {
      const std::string language = languages[m][i + 1];
      ChooseChecked(run, model + ": " + language, menuItem(language));
      run.Then(model + ": value seen in " + language, [&seen, m, i, list](TfrmInterface& form) {
        if (!e2e::Reachable(form, list)) return false;
        seen[m][i] = form.Node<vg::TvgStringComboBox>(list)->ItemIndex();
        return true;
      });
    }
    run.Then(model + ": shot", e2e::ShotStep("e2e_unwritten_edits_demo_" + std::to_string(m)));
  }
  run.Then("exit", [](TfrmInterface& form) { return e2e::Choose(form, "Exit1"); });
  EXPECT_EQ(run.Run(std::chrono::seconds(60)), 0);
  EXPECT_EQ(run.timedOut, "");
  for (int m = 0; m < 2; ++m)
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(seen[m][i], kDemoEdits[m].index) << kDemoEdits[m].section << " " << languages[m][i + 1];
}

}  // namespace
