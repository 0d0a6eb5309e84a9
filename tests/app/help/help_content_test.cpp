// The help panel's content: which text a help code stands for, and what a
// file list of the help folder turns into.
#include "app/help/HelpContent.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Streams.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Codes 1 to 39 index the description's items, and 99 is its site. Codes 100 to 105 come from
// lang.ini, with 100 to 103 taking the lcd_ key when the program card is set. Codes 0, 40, 98, 106
// and -1 give nothing.
TEST(HelpText, ComesFromTheDescriptionOrTheLanguageFileByCode) {
  params::VERSION description;
  description.items[3].chelp = "参数三";
  description.items[3].ehelp = "item three";
  description.items[39].ehelp = "last item";
  description.site.chelp = "模式";
  description.site.ehelp = "modes";
  const std::map<std::string, std::string> texts = {
      {"upgrade_controller_help", "controller"},   {"lcd_upgrade_controller_help", "card controller"},
      {"upgrade_hardware_help", "hardware"},       {"lcd_upgrade_hardware_help", "card hardware"},
      {"upgrade_firmware_help", "firmware"},       {"lcd_upgrade_firmware_help", "card firmware"},
      {"upgrade_version_help", "versions"},        {"lcd_upgrade_version_help", "card versions"},
      {"calc_help", "calculator"},                 {"setting_suggestion", "governor"}};
  // An unknown key yields an empty text.
  const auto langText = [&](const std::string& key) {
    const auto found = texts.find(key);
    return found == texts.end() ? std::string() : found->second;
  };
  struct Case {
    int code;
    bool chinese, programCard;
    const char* text;
  };
  // Code 102 with chinese set still gives the plain key's text; chinese only picks between chelp
  // and ehelp from the description.
  const Case cases[] = {
      {3, true, false, "参数三"},       {3, false, false, "item three"}, {39, false, false, "last item"},
      {0, false, false, ""},            {40, false, false, ""},          {98, false, false, ""},
      {99, true, false, "模式"},        {99, false, false, "modes"},     {100, false, false, "controller"},
      {100, false, true, "card controller"},                            {101, false, true, "card hardware"},
      {102, true, false, "firmware"},   {103, false, true, "card versions"},
      {104, false, true, "calculator"}, {105, false, true, "governor"},  {106, false, false, ""},
      {-1, false, false, ""},
  };
  for (const Case& c : cases) {
    const HelpTextSources sources{
        .chinese = c.chinese, .programCard = c.programCard, .description = &description, .langText = langText};
    EXPECT_EQ(HelpTextFor(c.code, sources), c.text) << "code " << c.code << (c.chinese ? " chinese" : "")
                                                     << (c.programCard ? " card" : "");
  }
}

TEST(HelpText, DeviceMarkersAndFileKinds) {
  // The three markers stand in for [E], [H] and [F].
  const DeviceMarkers device{"AIRPLANE_ESC", "HW1", "FW1.0"};
  EXPECT_EQ(ReplaceDeviceMarkers("/p/help/[E]_[H].htm", device), "/p/help/AIRPLANE_ESC_HW1.htm");
  // Only the first occurrence of each marker is replaced, so the second [E] and the second [H]
  // stay as they are.
  EXPECT_EQ(ReplaceDeviceMarkers("[F]/[E]-[E]_[H][H].html", device), "FW1.0/AIRPLANE_ESC-[E]_HW1[H].html");
  // Empty markers replace [E] with nothing.
  EXPECT_EQ(ReplaceDeviceMarkers("[E].htm", DeviceMarkers{}), ".htm");

  // The extension is matched exactly and case-sensitively on the last suffix, so a.PNG, a.HTM,
  // a.jpeg, a.png.txt and a bare "png" are all text.
  const std::pair<const char*, HelpFileKind> kinds[] = {
      {"a.htm", HelpFileKind::WebPage},  {"a.html", HelpFileKind::WebPage}, {"a.gif", HelpFileKind::Picture},
      {"a.png", HelpFileKind::Picture},  {"a.jpg", HelpFileKind::Picture},  {"a.PNG", HelpFileKind::Text},
      {"a.HTM", HelpFileKind::Text},     {"a.jpeg", HelpFileKind::Text},    {"a.txt", HelpFileKind::Text},
      {"png", HelpFileKind::Text},       {"a.png.txt", HelpFileKind::Text},
  };
  for (const auto& [name, kind] : kinds) EXPECT_EQ(HelpFileKindOf(name), kind) << name;
}

class HelpFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trailing slash lets folder + name form a path.
    folder = (fs::path(::testing::TempDir()) / "help_files/").string();
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  void Write(const std::string& name, std::string_view content) { rtl::WriteFileBytes(folder + name, content); }
  HelpContent Resolve(const std::string& text) { return ResolveHelp(text, folder, device); }

  std::string folder;
  DeviceMarkers device{"CAR_ESC", "V2", "1.4"};
};

// A file missing, or a text larger than a text file is read, shows its path.
TEST_F(HelpFiles, PlainTextAndMissingFiles) {
  Write("mode.txt", "from the file");
  Write("large.txt", "");
  // One byte over the text file limit, so the file is not read as text.
  fs::resize_file(folder + "large.txt", rtl::kTextFileLimit + 1);
  // A text with no ";;" is not treated as a file list, even if it names a file that exists.
  EXPECT_EQ(Resolve("mode.txt").text, "mode.txt");  // no ";;": not a list
  EXPECT_EQ(Resolve("Just a sentence.").text, "Just a sentence.");
  // A missing entry becomes its full path. Entries are joined with no separator, and each read
  // file's text ends with "\r\n".
  EXPECT_EQ(Resolve("gone.txt;;").text, folder + "gone.txt");
  EXPECT_EQ(Resolve("gone.png;;mode.txt;;").text, folder + "gone.png" + "from the file\r\n");
  EXPECT_EQ(Resolve("large.txt;;mode.txt;;").text, folder + "large.txt" + "from the file\r\n");
  // A missing page also becomes its path, with markers replaced, and leaves webPage empty.
  const HelpContent page = Resolve("[E]_[H].htm;;");
  EXPECT_EQ(page.text, folder + "CAR_ESC_V2.htm");
  EXPECT_FALSE(page.webPage);
  EXPECT_TRUE(Resolve("").text.empty());
}

// However much a help text lists or holds, the help uses the first eight
// files of a list and shows no more than 32 KiB of text, cut at the start
// of a character.
TEST_F(HelpFiles, WhatOneHelpShowsIsBounded) {
  std::string twelve, eight;
  for (int n = 0; n < 12; ++n) twelve += "gone" + std::to_string(n) + ".txt;;";
  for (int n = 0; n < 8; ++n) eight += folder + "gone" + std::to_string(n) + ".txt";
  // Twelve names are listed, but only the first eight paths appear.
  EXPECT_EQ(Resolve(twelve).text, eight);

  const std::string wide = "\xE5\x8F\x82";  // one character of three bytes
  std::string longText;
  while (longText.size() < kMaxHelpTextBytes + 10) longText += wide;
  // Rounds the limit down to whole three-byte characters. If the limit is 32768, 32768 % 3 is 2,
  // so the cut keeps 32766 bytes.
  const std::string cut = longText.substr(0, kMaxHelpTextBytes - kMaxHelpTextBytes % 3);
  EXPECT_EQ(Resolve(longText).text, cut);
  Write("long.txt", longText);
  // Each pair holds a list and the length of the path text shown before long.txt's content.
  const std::pair<std::string, std::size_t> lists[] = {{"long.txt;;", 0},
                                                       {"gone.txt;;long.txt;;", (folder + "gone.txt").size()}};
  for (const auto& [list, before] : lists) {
    const std::string shown = Resolve(list).text;
    EXPECT_GT(shown.size(), kMaxHelpTextBytes - 3) << list;
    EXPECT_LE(shown.size(), kMaxHelpTextBytes) << list;
    // After the path text, the kept length must be a multiple of three bytes.
    EXPECT_EQ((shown.size() - before) % 3, 0u) << list << ": cut inside a character";
  }
}

TEST_F(HelpFiles, TextFilesRunTogetherWithTheirLineBreaks) {
  Write("a_en.txt", "first line\nsecond line\n");
  // The leading byte order mark is dropped, line feeds become "\r\n", and a final "\r\n" is added
  // to the text that lacked one.
  Write("b_en.txt", "\xEF\xBB\xBFthird");
  const HelpContent content = Resolve("a_en.txt;;b_en.txt;;");
  EXPECT_EQ(content.text, "first line\r\nsecond line\r\nthird\r\n");
  EXPECT_TRUE(content.pictures.empty());
  EXPECT_FALSE(content.webPage);
}

TEST_F(HelpFiles, PagesAndPicturesThatExist) {
  Write("CAR_ESC_V2.htm", "<p>page</p>");
  Write("mode.png", "png bytes");
  Write("shot.PNG", "upper-case");
  const HelpContent content = Resolve("[E]_[H].htm;;mode.png;;");
  // A page that exists is returned in webPage as its path, and only pictures that exist are
  // listed.
  EXPECT_EQ(content.webPage, folder + "CAR_ESC_V2.htm");
  EXPECT_EQ(content.pictures, std::vector<std::string>{folder + "mode.png"});
  EXPECT_EQ(content.text, "");
  // The extension is compared exactly: a picture in capitals is read as text.
  const HelpContent capitals = Resolve("shot.PNG;;");
  EXPECT_TRUE(capitals.pictures.empty());
  EXPECT_EQ(capitals.text, "upper-case\r\n");
  // Markers are replaced in page names only.
  Write("[E].txt", "marker kept");
  // The marker in a text file's name is not replaced, so the file named [E].txt is read as it is.
  EXPECT_EQ(Resolve("[E].txt;;").text, "marker kept\r\n");
}

}  // namespace
}  // namespace app
