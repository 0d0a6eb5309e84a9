// F1 help and the revision history: which page the browser is asked to open.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/help/HelpCommands.h"
#include "platform/gui/Shell.h"
#include "platform/rtl/AtomicFile.h"
#include "tests/support/web_command_fixture.h"

namespace app_test {
namespace {

using app::Language;

class HelpCommandsTest : public WebCommandTest {
 protected:
  // The file URI of a path inside folder_, as the shell is asked to open it.
  std::string LocalUri(const std::string& name) { return gui::FileUri((folder_ / name).string()); }
};

TEST_F(HelpCommandsTest, HelpOpensThePageOfTheLanguageWhenItExists) {
  fs::create_directories(folder_ / "help");
  rtl::WriteFileBytes(folder_ / "help/help.htm", "<p>help</p>");
  struct Case {
    Language language;
    std::vector<std::string> opened;
  };
  const Case cases[] = {
      {Language::English, {LocalUri("help/help.htm")}},
      {Language::Chinese, {}},  // help_gb.htm is missing
  };
  for (const Case& c : cases) {
    shell_.Opened.clear();
    window_.Language = c.language;
    app::OpenHelpPage(window_);
    EXPECT_EQ(shell_.Opened, c.opened);
  }
  rtl::WriteFileBytes(folder_ / "help/help_gb.htm", "<p>帮助</p>");
  // Language is still Chinese from the last case, so this opens the newly written help_gb.htm.
  app::OpenHelpPage(window_);
  EXPECT_EQ(shell_.Opened, std::vector<std::string>{LocalUri("help/help_gb.htm")});
}

TEST_F(HelpCommandsTest, HistoryOpensTheOnlinePageWhenTheServerAnswersElseTheLocalOne) {
  std::string deadHost;
  {
    // The server is destroyed at the end of this block, leaving a host where nothing listens.
    test_support::LoopbackHttpServer gone;
    deadHost = gone.Host();
  }
  Serve("/article.php", "history");
  struct Case {
    const char* what;
    bool serverUp;
    Language language;
    const char* historyText;  // nullptr: no key
    std::vector<std::string> opened;
  };
  // Online, the History text is the address, and without the key nothing opens. Offline, the key
  // is ignored and the local page is chosen by language.
  const Case cases[] = {
      {"online", true, Language::English, "http://history.example/en", {"http://history.example/en"}},
      {"online without an address", true, Language::English, nullptr, {}},
      {"offline", false, Language::English, "http://history.example/en", {LocalUri("history/index_en.html")}},
      {"offline in Chinese", false, Language::Chinese, nullptr, {LocalUri("history/index_cn.html")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell_.Opened.clear();
    UseWebHost(c.serverUp ? server_.Host() : deadHost);
    window_.Language = c.language;
    // Cleared each case so an earlier History key cannot carry over.
    window_.Texts.clear();
    if (c.historyText) window_.Texts[app::LangKey(c.language, "History")] = c.historyText;
    app::OpenHistory(window_);
    EXPECT_EQ(shell_.Opened, c.opened);
  }
}

TEST_F(HelpCommandsTest, HistoryTakesTheLocalPageWhenTheServerAnswersWithAnError) {
  // A 500 answer falls back to the local page, just as no server does.
  Fail("/article.php", 500);
  app::OpenHistory(window_);
  EXPECT_EQ(shell_.Opened, std::vector<std::string>{LocalUri("history/index_en.html")});
}

// Exit while the web server is asked ends the question at once, and no
// page opens after the window has gone.
TEST_F(HelpCommandsTest, HistoryOpensNothingWhenTheProgramClosesWhileItAsks) {
  Fail("/article.php", 0);  // no answer until the test ends
  // The first pump turn marks the program closed. OpenHistory must then return within 2 s and open
  // or report nothing.
  window_.MessagePump.Action = [this] { window_.MessagePump.Closed = true; };
  const auto start = std::chrono::steady_clock::now();
  app::OpenHistory(window_);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(shell_.Opened.empty());
  EXPECT_TRUE(window_.Infos.empty());
}

TEST_F(HelpCommandsTest, APageNoBrowserOpensIsSaidInABox) {
  fs::create_directories(folder_ / "help");
  rtl::WriteFileBytes(folder_ / "help/help.htm", "<p>help</p>");
  Fail("/article.php", 500);
  shell_.Succeeds = false;
  window_.Texts = {{"engbrowser_fail", "No browser for"}};
  app::OpenHelpPage(window_);
  app::OpenHistory(window_);
  using Info = test_support::TFakeMainWindow::Info;
  // Both failures are reported in order, each followed by the address that failed to open.
  EXPECT_EQ(window_.Infos, (std::vector<Info>{{"No browser for\n" + LocalUri("help/help.htm"), 1},
                                              {"No browser for\n" + LocalUri("history/index_en.html"), 1}}));
}

}  // namespace
}  // namespace app_test
