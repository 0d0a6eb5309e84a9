// The TXT settings file: the export byte for byte, the refusal of files
// that do not fit, and export followed by import.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "params/ParamEditor.h"
#include "platform/rtl/Streams.h"
#include "tests/support/ParamFakes.h"

namespace params {
namespace {

using fakes::EditorRig;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every kind of row: an option list of four, a long entry and Chinese
// entries, a custom value, a track bar, a hidden and a readout parameter,
// and a table; with the mode selector.
void DescribeEverything(EditorRig& rig) {
  VERSION& v = rig.version;
  v.tab = 2;
  v.item = 8;
  v.max = 8;
  v.site.enabled = true;
  v.site.evalue = "Race(*)|Crawl";
  v.tabs[0].group = "0,1,2,3";
  v.tabs[1].group = "-,4,5,6,7";
  const std::pair<ItemMode, std::string> items[] = {
      {ItemMode::OptionList, "A|B|C|D"},
      {ItemMode::OptionList, "Short|" + std::string(70, 'L') + "|End"},
      {ItemMode::OptionList, "前进带刹车|前进后退|前进后退带刹车|关"},
      {ItemMode::CustomInteger, "Off|10%|Custom"},
      {ItemMode::TrackBar, "10-50/5"},
      {ItemMode::Hidden, ""},
      {ItemMode::Readout, ""},
      {ItemMode::ByteTable, "Linear(*)|Custom"},
  };
  for (int i = 0; i < 8; ++i) {
    ITEM& item = v.items[static_cast<std::size_t>(i)];
    item.mode = items[i].first;
    item.evalue = items[i].second;
    item.ename = "Param " + std::to_string(i);
    item.max = "0";
    item.mincustom = "1";
    item.maxcustom = "100";
  }
  rig.device.texts = {"CAR_ESC", "VALTORINE_456_A", "V1.0"};
  rig.BuildPages();
  for (int i : {0, 1, 2, 3, 7}) {
    const std::string list = "cbItem" + std::to_string(i);
    rig.controls.SetItemIndex(list, rig.controls.ItemIndex(list));  // as the settings mapping selects them
  }
  rig.controls.SetItemIndex("cbItem0", 1);
  rig.controls.SetItemIndex("cbItem3", 2);
  rig.controls.SetItemIndex("cbItem7", 1);  // the custom table
  rig.controls.SetValue("eItem3", 42);
  rig.controls.SetValue("eItem4", 35);
  rig.controls.SetText("eName", "My car");
}

class SettingsTxtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("settings_txt_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    DescribeEverything(rig);
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string Snapshot() const { return rig.controls.Snapshot(); }

  fs::path folder;
  EditorRig rig;
};

TEST_F(SettingsTxtTest, ExportIsTheFixtureByteForByte) {
  rig.form.saveFile = (folder / "out.txt").string();
  rig.editor.Export1Click();
  EXPECT_EQ(rig.form.saveFilter, "TXT Config File|*.txt");
  EXPECT_EQ(rig.form.saveExt, ".txt");
  const std::string written = ReadFile(folder / "out.txt");
  const std::string fixture =
      ReadFile(fs::path(std::getenv("ESCTOOL_SOURCE_DIR")) / "tests/params/data/settings_export.txt");
  EXPECT_EQ(written, fixture);
  if (written != fixture) std::ofstream(folder.parent_path() / "settings_export.actual.txt", std::ios::binary) << written;
}

TEST_F(SettingsTxtTest, ExportWithoutPagesOrChoiceWritesNothing) {
  rig.form.saveFile.reset();
  rig.editor.Export1Click();
  rig.version.tab = 0;
  rig.form.saveFile = (folder / "out.txt").string();
  rig.editor.Export1Click();
  EXPECT_FALSE(fs::exists(folder / "out.txt"));
  EXPECT_TRUE(rig.form.infoBoxes.empty());
}

// A file is saved only where it can be written and only when the import
// reads it back: option texts that take the export past the import's bound,
// or pages that were not built (a description that could not be read), are
// refused like a folder that cannot be written, and leave no file.
TEST_F(SettingsTxtTest, ExportThatCannotBeSavedOrReadBackSaysSo) {
  fs::create_directory(folder / "taken.txt");
  // Parameter 1's first option, long enough to bring the export to `size` bytes.
  const std::vector<std::string> shown = rig.controls.Entries("cbItem1");
  auto optionsOfSize = [&](std::size_t size) {
    std::vector<std::string> entries = shown;
    entries[0] = std::string(1000, 'x');
    rig.controls.SetEntries("cbItem1", entries);
    entries[0].resize(1000 + size - rig.editor.SettingsTxtText()->size(), 'x');
    return entries;
  };
  const struct {
    fs::path path;
    std::vector<std::string> options;
    bool saved, pagesBuilt = true;
  } cases[] = {
      {folder / "no" / "such" / "folder.txt", shown, false},
      {folder / "taken.txt", shown, false},
      {folder / "at_the_bound.txt", optionsOfSize(rtl::kTextFileLimit), true},
      {folder / "past_the_bound.txt", optionsOfSize(rtl::kTextFileLimit + 1), false},
      {folder / "no_pages.txt", shown, false, false},
  };
  for (const auto& c : cases) {
    if (c.pagesBuilt)
      rig.controls.SetEntries("cbItem1", c.options);
    else
      rig.controls.controls.clear();
    rig.form.infoBoxes.clear();
    rig.form.saveFile = c.path.string();
    rig.editor.Export1Click();
    if (c.saved) {
      EXPECT_EQ(fs::file_size(c.path), rtl::kTextFileLimit);
      rig.form.openFile = c.path.string();
      rig.editor.Import1Click();
      EXPECT_TRUE(rig.form.infoBoxes.empty()) << c.path;
    } else {
      EXPECT_EQ(rig.form.infoBoxes, std::vector<std::string>{"The settings file could not be saved: " + c.path.string()});
      EXPECT_FALSE(fs::is_regular_file(c.path)) << c.path;
    }
  }
}

// The option rows of lang.ini's "colwidth" and "colnumber", at the shipped
// 30 and 3 and beyond what a row can use: a column is at most 256 bytes
// wide and a row has at most 256 columns, at least one of no width.
TEST_F(SettingsTxtTest, OptionRowsHoldTheLayoutNumbersToWhatARowCanUse) {
  constexpr int kMost = std::numeric_limits<int>::max(), kLeast = std::numeric_limits<int>::min();
  auto blanks = [](std::size_t n) { return std::string(n, ' '); };
  const std::vector<std::string> shown = rig.controls.Entries("cbItem0");  // A, B (selected), C, D
  const std::string wide(30'000, 'w');  // 255 columns of 256 bytes hold two of these, not three
  const struct {
    int colwidth, colnumber;
    std::vector<std::string> options, rows;  // of parameter 0
  } cases[] = {
      {30, 3, shown, {"A" + blanks(29) + "B(+)" + blanks(26) + "C", "D"}},
      {kMost, 3, shown, {"A" + blanks(255) + "B(+)" + blanks(252) + "C", "D"}},
      {256, 3, shown, {"A" + blanks(255) + "B(+)" + blanks(252) + "C", "D"}},
      {kLeast, 3, shown, {"A", "B(+)", "C", "D"}},
      {30, kMost, shown, {"A" + blanks(29) + "B(+)" + blanks(26) + "C" + blanks(29) + "D"}},
      {30, kLeast, shown, {"A", "B(+)", "C", "D"}},
      {256, kMost, {wide, wide, wide, "D"}, {wide + wide + "(+)" + wide, "D"}},
  };
  for (const auto& c : cases) {
    rig.form.layout = {{"colwidth", c.colwidth}, {"colnumber", c.colnumber}};
    rig.controls.SetEntries("cbItem0", c.options);
    rig.controls.SetItemIndex("cbItem0", 1);
    const std::string text = rig.editor.SettingsTxtText().value_or("");
    const std::size_t first = text.find("1.[Param 0]\r\n") + 13;
    std::vector<std::string> rows;
    for (std::size_t at = first, end; (end = text.find("\r\n", at)) != at; at = end + 2)
      rows.push_back(text.substr(at, end - at));
    EXPECT_EQ(rows, c.rows) << c.colwidth << " " << c.colnumber;
  }
}

TEST_F(SettingsTxtTest, ExportThenImportRestoresEveryControl) {
  rig.form.saveFile = (folder / "s.txt").string();
  rig.editor.Export1Click();
  const std::string exported = Snapshot();

  rig.controls.SetItemIndex("cbItem0", 3);
  rig.controls.SetItemIndex("cbItem3", 0);
  rig.controls.SetValue("eItem4", 50);
  rig.controls.SetText("eName", "Other");
  rig.controls.SetText("eItem7", "00");
  rig.editors.answer = std::string(512, 'F');  // what an editor opened on the way would hand back
  rig.form.posted = nullptr;
  rig.controls.focused.clear();
  rig.form.openFile = (folder / "s.txt").string();
  rig.editor.Import1Click();
  EXPECT_EQ(rig.form.openFilter, "INI File (*.txt)|*.txt");
  EXPECT_TRUE(rig.form.infoBoxes.empty());
  EXPECT_EQ(Snapshot(), exported);
  // Nobody chose anything: no editor opens, now or later, and the focus stays.
  rig.form.RunPosted();
  EXPECT_TRUE(rig.editors.requests.empty());
  EXPECT_TRUE(rig.controls.focused.empty());
}

// The mode name goes through the file as the device keeps it: a longer name
// imported is cut to 15 bytes at a character, the blanks that pad a name
// read from the device are not exported, and a name with a line break goes
// out and comes in up to the break.
TEST_F(SettingsTxtTest, TheModeNameGoesThroughTheFileAsTheDeviceKeepsIt) {
  rig.form.saveFile = rig.form.openFile = (folder / "s.txt").string();
  const std::string line = "\r\nname=MODE 2\r\n";
  for (const char* inBox : {"MODE 2\nCD", "MODE 2\u2028CD", "MODE 2         "}) {
    rig.controls.SetText("eName", inBox);
    rig.editor.Export1Click();
    EXPECT_NE(ReadFile(folder / "s.txt").find(line), std::string::npos) << inBox;
  }
  const std::string exported = ReadFile(folder / "s.txt");
  ASSERT_NE(exported.find(line), std::string::npos);
  const struct {
    std::string inFile, inBox;
  } imports[] = {
      {"一二三四五六七八九十甲乙丙丁戊己庚辛", "一二三四五"},
      {"A竞速模式一", "A竞速模式"},
      {"abcdefghijklmnop", "abcdefghijklmno"},
      {"PQ\u2029RS", "PQ"},
  };
  for (const auto& [inFile, inBox] : imports) {
    std::string file = exported;
    file.replace(file.find(line), line.size(), "\r\nname=" + inFile + "\r\n");
    std::ofstream(folder / "s.txt", std::ios::binary) << file;
    rig.editor.Import1Click();
    EXPECT_EQ(rig.controls.Text("eName"), inBox);
  }
}

TEST_F(SettingsTxtTest, AListSelectingNothingGoesThroughTheFileAsZero) {
  const struct {
    const char* list;
    const char* line;
  } lists[] = {{"cbItem0", "\r\n1=0\r\n"}, {"cbItem3", "\r\n4=0\r\n"}, {"cbItem7", "\r\n8=0\r\n"}};
  for (const auto& [list, line] : lists) {
    rig.controls.SetItemIndex(list, -1);
    rig.form.saveFile = (folder / "s.txt").string();
    rig.editor.Export1Click();
    EXPECT_NE(ReadFile(folder / "s.txt").find(line), std::string::npos) << list;
    const std::string exported = Snapshot();

    rig.controls.SetItemIndex(list, 1);
    rig.form.infoBoxes.clear();
    rig.form.openFile = (folder / "s.txt").string();
    rig.editor.Import1Click();
    EXPECT_TRUE(rig.form.infoBoxes.empty()) << list;
    EXPECT_EQ(rig.controls.ItemIndex(list), -1) << list;
    EXPECT_EQ(Snapshot(), exported) << list;
    rig.controls.SetItemIndex(list, 1);
  }
}

// The values of the pages as a whole, taken and set again on the same pages
// built anew, as a language switch of a demo model does (no device there).
TEST_F(SettingsTxtTest, PageValuesTakenGoBackOntoThePagesBuiltAnew) {
  rig.device.connected = false;
  rig.controls.SetItemIndex("cbMode", 1);
  const std::string shown = Snapshot();
  const ParamEditor::PageValues values = rig.editor.TakePageValues();
  rig.BuildPages();
  ASSERT_NE(Snapshot(), shown);
  rig.form.posted = nullptr;
  rig.editor.ShowPageValues(values);
  EXPECT_EQ(Snapshot(), shown);
  rig.form.RunPosted();
  EXPECT_TRUE(rig.editors.requests.empty());
}

TEST_F(SettingsTxtTest, FileThatDoesNotFitChangesNothing) {
  rig.form.saveFile = (folder / "s.txt").string();
  rig.editor.Export1Click();
  const std::string good = ReadFile(folder / "s.txt");
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::string files[] = {
      replaced("[CAR_ESC VALTORINE_456_A V1.0]", "[CAR_ESC VALTORINE_456_A V1.1]"),  // another firmware
      replaced("\r\n4=3", "\r\n4=9"),                                             // no such option
      replaced("\r\n4=3", "\r\n4=-1"),                                            // below "none" (0)
      replaced("\r\n5=35.0", "\r\n5=x"),                                          // not a number
      replaced("\r\n5=35.0", "\r\n5=nan"),                                        // not finite
      replaced("\r\n5=35.0", "\r\n5=-inf"),
      replaced("\r\n5=35.0", "\r\n5=9.5"),                                        // track 10..50
      replaced("\r\n5=35.0", "\r\n5=1e300"),
      replaced("\r\n4t=42.0", "\r\n4t=inf"),                                      // custom 1..100
      replaced("\r\n4t=42.0", "\r\n4t=nan"),
      replaced("\r\n4t=42.0", "\r\n4t=0"),
      replaced("\r\n4t=42.0", "\r\n4t=100.5"),
      replaced("\r\n8t=00", "\r\n8t=0"),                                          // a table cut short
      replaced("\r\n2=", "\r\nkey2="),                                            // a missing key
      "",
  };
  for (const std::string& file : files) {
    std::ofstream(folder / "bad.txt", std::ios::binary) << file;
    rig.controls.SetItemIndex("cbItem0", 3);
    const std::string before = Snapshot();
    rig.form.infoBoxes.clear();
    rig.form.openFile = (folder / "bad.txt").string();
    rig.editor.Import1Click();
    EXPECT_EQ(rig.form.infoBoxes, std::vector<std::string>{"can't import differ version's setting"});
    EXPECT_EQ(Snapshot(), before);
  }
  rig.form.infoBoxes.clear();
  rig.form.openFile = (folder / "missing.txt").string();
  rig.editor.Import1Click();
  EXPECT_EQ(rig.form.infoBoxes.size(), 1u);
}

// A file that exists but cannot be read is named, in the user's language,
// and nothing changes. A FIFO is not waited for.
TEST_F(SettingsTxtTest, AFileThatCannotBeReadIsNamedAndChangesNothing) {
  rig.form.texts["importreaderror"] = "无法读取设置文件：";
  const fs::path fifo = folder / "fifo.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(folder / "folder.txt");
  for (const fs::path& path : {fifo, folder / "folder.txt"}) {
    rig.controls.SetItemIndex("cbItem0", 3);
    const std::string before = Snapshot();
    rig.form.infoBoxes.clear();
    rig.form.openFile = path.string();
    rig.editor.Import1Click();
    EXPECT_EQ(rig.form.infoBoxes, std::vector<std::string>{"无法读取设置文件： " + path.string()});
    EXPECT_EQ(Snapshot(), before);
  }
}

}  // namespace
}  // namespace params
