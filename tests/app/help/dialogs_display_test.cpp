// The update dialog and the about box on real windows (run under
// xvfb-run), run by the real modal loop: the update dialog while a database
// package arrives slowly, the about box before and after its credits. The
// windows are saved as screenshot artifacts.
#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <string>

#include "app/help/AboutForm.h"
#include "app/help/HelpCommands.h"
#include "app/update/UpdateCheck.h"
#include "app/update/UpdateForm.h"
#include "platform/gui/GuiInit.h"
#include "platform/rtl/TextConvert.h"
#include "tests/support/web_command_fixture.h"
#include "tests/support/when_shown.h"
#include "tests/support/gui_pump.h"
#include "tests/support/skip_or_fail.h"
#include "tests/support/window_shot.h"

namespace app_test {
namespace {

using namespace std::chrono_literals;

// window_.Owner is set to owner_, the same form WhenShown watches, so the dialogs the commands
// open can be caught while shown.
class DialogsOnScreen : public WebCommandTest {
 protected:
  void SetUp() override {
    // Returns before the base SetUp when no display is available. owner_ then stays null, which is
    // why TearDown checks it.
    if (!gui::InitGui()) return test_support::SkipOrFail("no display");
    WebCommandTest::SetUp();
    owner_ = new gui::TForm(nullptr);
    window_.Owner = owner_;
  }
  void TearDown() override {
    if (owner_) owner_->Free();
    WebCommandTest::TearDown();
  }
  // Lets the window repaint what changed, then saves it.
  static void Shoot(gui::TForm& form, const char* name) {
    // Gives the window 150 ms of events to repaint before it is captured.
    test_support::PumpFor(150ms);
    EXPECT_TRUE(test_support::SaveWindowShot(form.Handle(), name)) << name;
  }

  gui::TForm* owner_ = nullptr;
};

TEST_F(DialogsOnScreen, TheUpdateDialogShowsItsProgressDuringADownload) {
  // 24000 pseudo-random bytes from a fixed-seed linear congruential step, taking the bits above
  // the low 16. They are the same on every run and compress poorly, so the package stays large and
  // arrives in many delayed chunks.
  std::string settings(24000, '\0');
  unsigned seed = 12345;
  for (char& c : settings) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
  const std::string package = ZipBytes(folder_ / "scratch.zip", {{"esc_settings.db3", settings}});
  // Each served chunk waits 60 ms.
  served_.slowChunkDelay = 60ms;
  Serve("/slow/db.zip", package);
  Serve("/notes.txt", "Settings for the new car controllers.\nFaster reading of the settings.");
  // The version file offers a database whose readme is /notes.txt and whose package is the slow
  // zip.
  Serve(app::kVersionFilePath,
        "<VersionControl><Software><Version>V4.0</Version></Software><Database><Version>2031-01-01</Version>"
        "<ReadmeEn>" + server_.Url("/notes.txt") + "</ReadmeEn><Url>" + server_.Url("/slow/db.zip") +
            "</Url></Database></VersionControl>");
  window_.Texts = {{"engDBUpdateTitle", "Database update"}, {"engDBUpdateNew", "New settings databases are ready."},
                   {"engUpdateInstall", "Download"},         {"engUpdateCancel", "Cancel"}};
  float shotAt = -1;
  WhenShown<app::TfrmUpdate> install(*owner_, [&](app::TfrmUpdate& form) {
    Shoot(form, "update_offer");
    // While the install runs, each message-pump turn drains pending GLib events and then reads the
    // progress bar. The second shot is taken only once, the first time progress passes 40% of Max;
    // shotAt < 0 guards repeats.
    window_.MessagePump.Action = [&] {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      const float value = form.ProgressBar1->Value();
      if (shotAt < 0 && value > form.ProgressBar1->Max() * 0.4f) {
        shotAt = value;
        Shoot(form, "update_download");
      }
    };
    form.btnInstallClick(form.btnInstall);
    // Cleared once the install returns, because the action captures form by reference.
    window_.MessagePump.Action = nullptr;
  });
  app::UpdateState state;
  app::RunUpdateCheck(state, app::UpdateTarget::Database, window_);
  EXPECT_TRUE(install.Done());
  EXPECT_GT(shotAt, 0);
  // The recorded progress value must lie strictly between zero and the package size.
  EXPECT_LT(shotAt, static_cast<float>(package.size()));
  // The extracted database must match the generated bytes, and a restart is requested.
  EXPECT_EQ(ReadFile(folder_ / "esc_settings.db3"), settings);
  EXPECT_TRUE(app::RestartFlag);
}

TEST_F(DialogsOnScreen, AFailedInstallSaysSoInTheDialogWithNoProgressLeft) {
  // The package also holds a file named esctool. The install is expected to fail, and that file
  // must not appear in folder_.
  Serve("/db.zip", ZipBytes(folder_ / "scratch.zip", {{"esc_settings.db3", "new"}, {"esctool", "#!/bin/sh\n"}}));
  Serve(app::kVersionFilePath,
        "<VersionControl><Software><Version>V4.0</Version></Software><Database><Version>2031-01-01</Version>"
        "<ReadmeEn/><Url>" + server_.Url("/db.zip") + "</Url></Database></VersionControl>");
  window_.Texts = {{"engDBUpdateTitle", "Database update"}, {"engDBUpdateNew", "New settings databases are ready."},
                   {"engUpdateInstall", "Download"},         {"engUpdateCancel", "Cancel"},
                   {"engUpgrade_fail", "Upgrade failed, please try again!"}};
  std::string label;
  // Starts true, so the check passes only if the dialog hid its progress bar.
  bool progressShown = true;
  WhenShown<app::TfrmUpdate> install(*owner_, [&](app::TfrmUpdate& form) {
    form.btnInstallClick(form.btnInstall);
    Shoot(form, "update_failed");
    label = rtl::Utf16ToUtf8(form.Label1->Text());
    progressShown = form.ProgressBar1->Visible();
    form.btnCancelClick(form.btnCancel);
  });
  app::UpdateState state;
  app::RunUpdateCheck(state, app::UpdateTarget::Database, window_);
  EXPECT_TRUE(install.Done());
  EXPECT_EQ(label, "Upgrade failed, please try again!");
  EXPECT_FALSE(progressShown);
  EXPECT_FALSE(fs::exists(folder_ / "esctool"));
}

TEST_F(DialogsOnScreen, TheAboutBoxFadesInItsCreditsAndScrollsThem) {
  window_.Texts = {{"engAbout_title", "About esctool"},
                   {"engAbout_label1", "Made by"},
                   {"engAbout_label2", "esctool configures the speed controllers of model cars, boats and planes."},
                   {"engAbout_label3", "http://www.valtorine.example"},
                   {"engAbout_btncredits", "Credits"},
                   {"engAbout_btnok", "Close"}};
  float before = 0, after = 0;
  WhenShown<app::TfrmAbout> look(*owner_, [&](app::TfrmAbout& about) {
    Shoot(about, "about_box");
    about.Button1Click(about.Button1);
    // Read right after the click. The loop then waits up to 3 s for the scroll to start and lets
    // it run for 1.5 s.
    before = about.AniLayout->Position()->Y();
    test_support::PumpUntil([&] { return about.Slide->Running(); }, 3000ms);
    test_support::PumpFor(1500ms);
    after = about.AniLayout->Position()->Y();
    Shoot(about, "about_credits");
    about.Button2Click(about.Button2);
  });
  app::ShowAboutBox(window_);
  EXPECT_TRUE(look.Done());
  // A smaller Y means the credits moved up.
  EXPECT_LT(after, before);  // scrolling up
}

}  // namespace
}  // namespace app_test
