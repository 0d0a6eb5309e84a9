// The about box: its texts from lang.ini, and the credits' fade and scroll
// on the animation clock.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/help/AboutForm.h"
#include "app/help/HelpCommands.h"
#include "app/update/UpdateForm.h"
#include "platform/rtl/DebugOutput.h"
#include "platform/rtl/TextConvert.h"
#include "tests/support/gui_fakes.h"
#include "tests/support/main_window_fakes.h"
#include "tests/support/shell_fakes.h"
#include "tests/support/vg_anim_fakes.h"

namespace app_test {

void StartDialogs();

namespace {

using app::Language;
using app::TfrmAbout;

struct AboutTexts {
  std::string caption, heading, text, link, credits, close;
  // Defaulted equality lets each case compare all six texts at once.
  bool operator==(const AboutTexts&) const = default;
};

// Fields are filled in declaration order: the caption, Text1 to Text3, then Button1 and Button2.
AboutTexts Shown(TfrmAbout& about) {
  return {rtl::Utf16ToUtf8(about.Caption()),         rtl::Utf16ToUtf8(about.Text1->Text()),
          rtl::Utf16ToUtf8(about.Text2->Text()),     rtl::Utf16ToUtf8(about.Text3->Text()),
          rtl::Utf16ToUtf8(about.Button1->Text()),   rtl::Utf16ToUtf8(about.Button2->Text())};
}

class AboutBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { StartDialogs(); }
  // The form's scene host puts the program's clock in; the fake goes in after.
  void Open() {
    about_.reset(new TfrmAbout(nullptr));
    clock_.emplace();
  }
  // Time on the fake clock since a given start, as a float.
  float ElapsedMs(double since) { return static_cast<float>(clock_->MonotonicMs() - since); }

  // Starts empty; Open fills it, and Free releases the form.
  std::unique_ptr<TfrmAbout, void (*)(TfrmAbout*)> about_{nullptr, [](TfrmAbout* form) { form->Free(); }};
  std::optional<vgtest::FakeAniClock> clock_;
};

TEST_F(AboutBoxTest, TakesItsTextsFromLangIniWithEmptyDefaults) {
  struct Case {
    Language language;
    bool keys;
    AboutTexts shown;
  };
  // With the keys present, every text comes from lang.ini. Without them, only the caption has a
  // fallback, chosen by the language, and the rest are empty.
  const Case cases[] = {
      {Language::English, true, {"About esctool", "Credits", "esctool 4", "http://x.example", "Thanks", "OK"}},
      {Language::English, false, {"About", "", "", "", "", ""}},
      {Language::Chinese, false, {"关于", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    // A new fake window for each case, so one case's texts cannot leak into the next.
    test_support::TFakeMainWindow window;
    window.Language = c.language;
    if (c.keys)
      window.Texts = {{"engAbout_title", "About esctool"}, {"engAbout_label1", "Credits"},
                      {"engAbout_label2", "esctool 4"},    {"engAbout_label3", "http://x.example"},
                      {"engAbout_btncredits", "Thanks"},   {"engAbout_btnok", "OK"}};
    test_support::TScriptedModalRunner runner;
    AboutTexts shown;
    // The scripted step runs while the box is shown modally. It reads the texts and then closes
    // the box with Button2Click; runner.Done() confirms the step ran.
    runner.Then([&](gui::TForm& form) {
      shown = Shown(static_cast<TfrmAbout&>(form));
      static_cast<TfrmAbout&>(form).Button2Click(nullptr);
    });
    app::ShowAboutBox(window);
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(runner.Done());
  }
}

TEST_F(AboutBoxTest, CreditsFadeInAndThenScrollUpForAMinute) {
  Open();
  // The credits list stays empty until Button1 is clicked.
  EXPECT_TRUE(about_->textList->Text().empty());
  const double start = clock_->MonotonicMs();
  about_->Button1Click(about_->Button1);
  // The first view fades out in 0.4 s, the credits in in 0.6 s, in 33 ms steps.
  EXPECT_GE(ElapsedMs(start), 1000);
  // Allows up to two extra 33 ms steps beyond the combined 1000 ms fade.
  EXPECT_LT(ElapsedMs(start), 1000 + 2 * 33 + 1);
  EXPECT_FALSE(about_->FirstLayout->Visible());
  EXPECT_TRUE(about_->AniLayout->Visible());
  EXPECT_FLOAT_EQ(about_->AniLayout->Opacity(), 1);
  EXPECT_FLOAT_EQ(about_->LogoImage->Scale()->X(), 0.5f);
  EXPECT_FLOAT_EQ(about_->LogoImage->Scale()->Y(), 0.5f);
  EXPECT_TRUE(about_->CreditsTimer->Enabled());
  // The scroll waits for this one-second timer, which is why Slide is not yet running.
  EXPECT_EQ(about_->CreditsTimer->Interval(), 1000u);
  EXPECT_FALSE(about_->Slide->Running());

  const float top = about_->AniLayout->Position()->Y();
  // Calling the handler stands in for the timer firing. It disables the timer and starts Slide.
  about_->CreditsTimerTimer(about_->CreditsTimer);
  EXPECT_FALSE(about_->CreditsTimer->Enabled());
  ASSERT_TRUE(about_->Slide->Running());
  // 30000 / 33 is 909 steps, about 29997 ms of fake time.
  for (int i = 0; i < 30000 / 33; ++i) clock_->Step();
  // Halfway through the minute, halfway up to minus its height.
  const float halfway = top + (-about_->AniLayout->Height() - top) / 2;
  EXPECT_NEAR(about_->AniLayout->Position()->Y(), halfway, 30);
  // A further 939 steps bring the total to about 60984 ms, past the minute. The slide has wrapped
  // back near the start, which lies above halfway in Y.
  for (int i = 0; i < 31000 / 33; ++i) clock_->Step();
  EXPECT_TRUE(about_->Slide->Running());  // it loops
  EXPECT_GT(about_->AniLayout->Position()->Y(), halfway);

  // Credits again: the fade replays, the scroll restarts from where it is.
  about_->Button1Click(about_->Button1);
  EXPECT_FLOAT_EQ(about_->AniLayout->Opacity(), 1);
  about_->CreditsTimerTimer(about_->CreditsTimer);
  // The restarted scroll begins at the layout's current Y, within 1, rather than the first run's
  // top.
  EXPECT_NEAR(about_->Slide->StartValue(), about_->AniLayout->Position()->Y(), 1);
  EXPECT_NE(about_->Slide->StartValue(), top);
}

TEST_F(AboutBoxTest, OnlyWebAddressesAreOpenedFromTheTexts) {
  Open();
  test_support::TRecordingShell shell;
  struct Case {
    const char16_t* text;
    bool opened;
  };
  const Case cases[] = {{u"http://www.valtorine.example", true},
                        {u"https://www.valtorine.example", true},
                        {u"www.valtorine.example", false},
                        {u"", false}};
  for (const Case& c : cases) {
    // Cleared per case. Text2 and Text3 each get the text, so an opening case expects two entries.
    shell.Opened.clear();
    about_->Text2->SetText(c.text);
    about_->Text2Click(about_->Text2);
    about_->Text3->SetText(c.text);
    about_->Text3Click(about_->Text3);
    EXPECT_EQ(shell.Opened.size(), c.opened ? 2u : 0u) << rtl::Utf16ToUtf8(c.text);
  }
}

TEST_F(AboutBoxTest, ALinkNoBrowserOpensIsSaidInABox) {
  test_support::TRecordingShell shell;
  // The shell reports that no browser opened.
  shell.Succeeds = false;
  test_support::TFakeMainWindow window;
  window.Texts = {{"engAbout_label3", "https://x.example"}, {"engbrowser_fail", "No browser for"}};
  test_support::TScriptedModalRunner runner;
  runner.Then([](gui::TForm& form) {
    auto& about = static_cast<TfrmAbout&>(form);
    about.Text3Click(about.Text3);
    about.Button2Click(nullptr);
  });
  app::ShowAboutBox(window);
  EXPECT_EQ(shell.Opened, std::vector<std::string>{"https://x.example"});
  // The box's message joins the failure text and the address with a newline, alongside the value
  // 1.
  EXPECT_EQ(window.Infos, (std::vector<test_support::TFakeMainWindow::Info>{{"No browser for\nhttps://x.example", 1}}));
}

}  // namespace
}  // namespace app_test

namespace app_test {
namespace {

// The readers skip what they do not know and say so on the debug output:
// the dialogs' form texts must read without a word.
TEST(DialogFormsTest, ReadWithoutASkippedClassOrProperty) {
  StartDialogs();
  std::vector<std::string> lines;
  // Any line the form readers log while the two dialogs are built counts as a skipped class or
  // property.
  const rtl::TDebugSink previous = rtl::SetDebugSink([&](const std::string& line) { lines.push_back(line); });
  test_support::TFakeMainWindow window;
  (new app::TfrmUpdate(nullptr, window))->Free();
  (new TfrmAbout(nullptr))->Free();
  // Restored before the assertion, as in the editor forms test.
  rtl::SetDebugSink(previous);
  EXPECT_EQ(lines, std::vector<std::string>{});
}

}  // namespace
}  // namespace app_test
