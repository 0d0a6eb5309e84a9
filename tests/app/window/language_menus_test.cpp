// The main window's language application and its device-kind, language,
// demo and connect menus, off screen on a temporary program folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/help/HelpContent.h"
#include "app/window/DeviceMenus.h"
#include "app/window/InfoForm.h"
#include "app/common/LangKey.h"
#include "app/window/LanguageApply.h"
#include "app/window/LanguageTables.h"
#include "app/window/MainFormParams.h"
#include "app/window/ModelMenu.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/MemIniFile.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/TextTrim.h"
#include "platform/rtl/TypeInfo.h"
#include "tests/support/gui_fakes.h"
#include "tests/support/main_form_fixture.h"
#include "tests/support/picture_files.h"
#include "ui/controls/vg_compound.h"
#include "ui/controls/vg_gridcolumn.h"
#include "ui/controls/vg_listbox.h"
#include "ui/controls/vg_numberbox.h"
#include "ui/controls/vg_textcontrol.h"
#include "ui/controls/vg_track.h"

namespace app {
namespace {

using testing::MainFormTest;

// Chinese keeps the database text as it is. English gives it month first with "(MM-DD-YY)" after
// it. An empty date still gives "-(MM-DD-YY)". Text that is not in the dashed year-month-day form
// still gives a caption rather than failing, as the last two cases pin down.
TEST(LanguageTitle, EnglishShowsTheDatabaseDateMonthFirst) {
  struct Case {
    Language language;
    const char* database;
    const char* caption;
  } cases[] = {
      {Language::Chinese, "2019-05-20", "T V4.0.5      Database: 2019-05-20"},
      {Language::English, "2019-05-20", "T V4.0.5      Database: 05-20-2019(MM-DD-YY)"},
      {Language::English, "", "T V4.0.5      Database: -(MM-DD-YY)"},
      {Language::English, "20190520", "T V4.0.5      Database: 20190-2019(MM-DD-YY)"},
      {Language::English, "19-1", "T V4.0.5      Database: 1-19-1(MM-DD-YY)"},
  };
  // Each caption is the title, a space, the version, six spaces, "Database: " and then the date
  // part for that language.
  for (const Case& c : cases) EXPECT_EQ(TitleLine(c.language, "T", "V4.0.5", c.database), c.caption) << c.database;
}

// Integers give true when not zero, so "-3" is true. "true" and "false" are read in any letter
// case. Empty text, other words, trailing characters and leading spaces give no flag at all.
TEST(ModelMenuFlag, NumbersAndTrueFalseInAnyCase) {
  struct Case {
    const char* text;
    std::optional<bool> flag;
  } cases[] = {{"1", true}, {"0", false}, {"-3", true}, {"TRUE", true}, {"false", false}, {"True", true},
               {"", std::nullopt}, {"yes", std::nullopt}, {"1x", std::nullopt}, {" 1", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ParseDemoFlag(c.text), c.flag) << c.text;
}

// Counts the notifications it is given: of the components its owner gains
// and loses, and of the components it watches being freed.
class TNotificationCounter : public rtl::TComponent {
  RTL_CLASS(TNotificationCounter, rtl::TComponent)
  using TComponent::TComponent;
  // Counts every Notification call, both the insert and remove notices from its owner and the free
  // notices of watched components; tests reset it after building, since construction itself
  // notifies.
  int told = 0;

 protected:
  // Forwards to the base first so the component's own handling still runs, then counts the call.
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override {
    inherited::Notification(component, operation);
    ++told;
  }
};
RTL_DEFINE_CLASS(TNotificationCounter)

// An item of each device section up to the most, each made without telling
// the items before it (an owner tells all it holds of each new one, which
// costs the square of the sections), and freed with the submenu.
TEST(ModelMenu, TheFirstMostSectionsGiveItemsMadeWithoutTellingTheOthersAndFreedWithTheSubmenu) {
  // Runs at the limit and one section past it; both must give exactly kMostModelItems items, so
  // sections beyond the limit are dropped.
  for (const int sections : {kMostModelItems, kMostModelItems + 1}) {
    SCOPED_TRACE(sections);
    std::string text;
    // With three sections this builds "[s0]\n[common]\n[s1]\n[s2]\n". Since the item count still
    // equals the number of s-sections, [common] is not made into a model item.
    for (int i = 0; i < sections; ++i) text += (i == 1 ? "[common]\n" : "") + ("[s" + std::to_string(i) + "]\n");
    const rtl::TMemIniFile langIni("lang.ini", text);
    // The counter stands in for the form that owns the menu; versionHeld is a sibling held by the
    // submenu, which an owner would tell of each item added.
    auto* form = new TNotificationCounter(nullptr);
    auto* version = new gui::TMenuItem(form);
    auto* versionHeld = new TNotificationCounter(version);
    // Making version and versionHeld already told their owners, so the counts start from zero
    // before the build.
    form->told = versionHeld->told = 0;
    BuildModelMenu(langIni, *version, {});
    // Zero on both counters shows that adding the items sent no insert notice to the submenu's
    // owner or to what the submenu already held.
    EXPECT_EQ(form->told, 0);
    EXPECT_EQ(versionHeld->told, 0);
    ASSERT_EQ(version->Count(), kMostModelItems);
    // The last kept item carries the last kept section's name as its hint and a tag counted on
    // from kFirstModelTag.
    EXPECT_EQ(rtl::Utf16ToUtf8(version->Items(kMostModelItems - 1)->Hint()), "s" + std::to_string(kMostModelItems - 1));
    EXPECT_EQ(version->Items(kMostModelItems - 1)->Tag(), kFirstModelTag + kMostModelItems - 1);

    auto* watcher = new TNotificationCounter(nullptr);
    // Registers the watcher with every item, so each item freed together with the submenu tells
    // the watcher exactly once.
    for (int i = 0; i < version->Count(); ++i) version->Items(i)->FreeNotification(watcher);
    version->Free();
    EXPECT_EQ(watcher->told, kMostModelItems);
    // versionHeld was owned by version and went with it; only the watcher and the form are left to
    // free.
    watcher->Free();
    form->Free();
  }
}

// The language key of every table row, shared text, link adapter caption and the five named texts
// must be present in [common] for both languages.
TEST(SampleLangIni, HoldsEveryTextOfBothLanguages) {
  // Reads the lang.ini of the source tree, located through the ESCTOOL_SOURCE_DIR environment
  // variable, which the test run must set.
  const rtl::TMemIniFile sample((std::filesystem::path(std::getenv("ESCTOOL_SOURCE_DIR")) / "data" / "lang.ini").string());
  std::vector<std::string> keys = {"Title", "Connect", "DisConnect", "ThHigh", "ThLow"};
  for (const LanguageText& row : LanguageTexts()) keys.emplace_back(row.suffix);
  for (const SharedText& text : SharedTexts()) keys.push_back(text.key);
  for (const SharedText& text : LinkAdapterCaptions()) keys.push_back(text.key);
  for (const std::string& key : keys)
    for (const Language language : {Language::Chinese, Language::English})
      EXPECT_NE(sample.ReadString("common", LangKey(language, key), "<none>"), "<none>") << LangKey(language, key);
}

// Only the first of two equal names counts, so a second one would be text
// that never shows.
TEST(SampleLangIni, NamesEachKeyOnceInASection) {
  // Reads the raw bytes and not an ini reader, since a reader keeps one value per key and would
  // hide the duplicate.
  const rtl::TBytes bytes =
      rtl::ReadFileBytes((std::filesystem::path(std::getenv("ESCTOOL_SOURCE_DIR")) / "data" / "lang.ini").string());
  std::istringstream lines(std::string(bytes.begin(), bytes.end()));
  std::set<std::pair<std::string, std::string>> seen;
  std::string section, line;
  while (std::getline(lines, line)) {
    const std::string_view text = rtl::Trim(line);
    // Blank lines and ';' comment lines name no key.
    if (text.empty() || text.front() == ';') continue;
    if (text.front() == '[') {
      // The whole bracketed line, lowercased, names the section, so "[Common]" and "[common]"
      // count as one.
      section = rtl::LowerCase(text);
      continue;
    }
    // The key is the trimmed, lowercased text before '='. A line with no '=' uses all of its text,
    // because find returns npos and substr then takes everything.
    const std::string key = rtl::LowerCase(rtl::Trim(text.substr(0, text.find('='))));
    // emplace reports false for a pair already seen, which names the repeated section and key.
    EXPECT_TRUE(seen.emplace(section, key).second) << section << " " << key;
  }
}

class LanguageTest : public MainFormTest {
 protected:
  // Written before Create so that the form reads it at start and again at each language switch.
  void WriteLang(const std::string& text) { rtl::WriteFileBytes((folder / "lang.ini").string(), text); }
  void UseSampleLang() {
    // copy_file fails when the target exists unless it is told to overwrite, and the folder may
    // already hold a lang.ini.
    std::filesystem::copy_file(std::filesystem::path(std::getenv("ESCTOOL_SOURCE_DIR")) / "data" / "lang.ini",
                               folder / "lang.ini", std::filesystem::copy_options::overwrite_existing);
  }
  device::IFormComponents& Ui() { return form->Device(); }
  gui::TMenuItem& Item(const std::string& name) { return *form->Node<gui::TMenuItem>(name); }
  gui::TMenuItem& Version() { return Item("Version1"); }
  // The text a table target shows; "<missing>" when the form has no such control.
  std::string TargetText(std::string_view target) {
    // A target ending in ".TextLabel" names the label inside a compound text box; the part before
    // the suffix finds the box.
    const std::string_view caption = ".TextLabel";
    if (target.ends_with(caption)) {
      auto* box = form->Node<vg::TvgCompoundTextBox>(target.substr(0, target.size() - caption.size()));
      return box ? rtl::Utf16ToUtf8(box->TextLabel()->Text()) : "<missing>";
    }
    // Checked before the typed lookups so that a missing control reads "<missing>" instead of
    // reaching Ui().Text.
    if (!form->FindComponent(target)) return "<missing>";
    // Grid columns show their text as a header, so they are read apart from other controls.
    if (auto* column = form->Node<vg::TvgColumn>(target)) return rtl::Utf16ToUtf8(column->Header());
    return Ui().Text(std::string(target));
  }
  // Every target of the tables shows `expected(key, fallback)`; Label1 then
  // shows the checked device kind instead.
  template <class Expected>
  void ExpectTableTexts(Language language, Expected expected) {
    for (const LanguageText& row : LanguageTexts())
      for (std::string_view target : row.targets) {
        // Label1 shows the checked device kind and not its table text, so it is compared at the
        // end instead.
        if (target == "Label1") continue;
        EXPECT_EQ(TargetText(target), expected(LangKey(language, row.suffix), row.Fallback(language))) << target;
      }
    std::vector<SharedText> shared = SharedTexts();
    for (const SharedText& text : LinkAdapterCaptions()) shared.push_back(text);
    for (const SharedText& text : shared)
      EXPECT_EQ(TargetText(text.target), expected(LangKey(language, text.key), text.fallback)) << text.target;
    // After Create the speed controller is the checked kind, so Label1 must match that item's
    // caption.
    EXPECT_EQ(TargetText("Label1"), TargetText("ESCSpeedController1"));
  }
};

// lang=1 starts the window in Chinese, as the check of Chinese1 below confirms; lang=0 gives
// English.
TEST_F(LanguageTest, ASwitchWritesEveryTextOfTheTablesFromItsKey) {
  // Every key holds a text of its own, so a text read under the wrong key,
  // or not read at all, shows.
  std::string ini = "[common]\nlang=1\n";
  auto add = [&ini](const std::string& suffix) {
    for (const Language language : {Language::Chinese, Language::English}) {
      const std::string key = LangKey(language, suffix);
      // A key such as "chsTitle" gets the value "<chsTitle>", so every target shows which key it
      // was read from.
      ini += key + "=<" + key + ">\n";
    }
  };
  for (const LanguageText& row : LanguageTexts()) add(std::string(row.suffix));
  for (const SharedText& text : SharedTexts()) add(text.key);
  for (const SharedText& text : LinkAdapterCaptions()) add(text.key);
  add("Title");
  WriteLang(ini);
  Create();
  auto fromKey = [](const std::string& key, std::string_view) { return "<" + key + ">"; };
  ASSERT_TRUE(Item("Chinese1").Checked());
  ExpectTableTexts(Language::Chinese, fromKey);
  // The database text is empty, so Chinese ends the caption right after "Database: ".
  EXPECT_EQ(rtl::Utf16ToUtf8(form->Caption()), "<chsTitle> V4.0.5      Database: ");

  Item("English1").Click();
  EXPECT_TRUE(Item("English1").Checked());
  EXPECT_FALSE(Item("Chinese1").Checked());
  ExpectTableTexts(Language::English, fromKey);
  // English turns the same empty date into "-(MM-DD-YY)", as in the TitleLine cases.
  EXPECT_EQ(rtl::Utf16ToUtf8(form->Caption()), "<engTitle> V4.0.5      Database: -(MM-DD-YY)");

  // Switching back proves the Chinese texts are written again and not left over from English.
  Item("Chinese1").Click();
  ExpectTableTexts(Language::Chinese, fromKey);
}

// Without lang.ini every target shows its built-in text, the version menu has only its fixed
// items, and the calculator boxes hold kCalculatorDefaults.
TEST_F(LanguageTest, WithoutLangIniTheBuiltInChineseTextsShow) {
  std::filesystem::remove(folder / "lang.ini");
  Create();
  EXPECT_TRUE(Item("Chinese1").Checked());
  ExpectTableTexts(Language::Chinese, [](const std::string&, std::string_view fallback) { return std::string(fallback); });
  EXPECT_EQ(rtl::Utf16ToUtf8(form->Caption()), "Valtorine电调调制软件 V3.0 V4.0.5      Database: ");
  EXPECT_EQ(Version().Count(), kFixedVersionItems);
  for (std::size_t n = 1; n <= kCalculatorDefaults.size(); ++n) {
    const std::string name = "calcTextBox" + std::to_string(n);
    auto* compound = form->Node<vg::TvgCompoundTextBox>(name);
    // Compound boxes are read through GetText; the other calculator inputs go through TargetText.
    EXPECT_EQ(compound ? rtl::Utf16ToUtf8(compound->GetText()) : TargetText(name), kCalculatorDefaults[n - 1]) << n;
  }
  EXPECT_EQ(TargetText("btnConnect"), "DisConnect");  // connecting by itself
}

// The form, the built-in text and the shipped lang.ini all name the
// recorder's first tab after the table it shows.
TEST_F(LanguageTest, TheRecordersFirstTabNamesItsTable) {
  rtl::TResourceStream resource("TfrmInterface");
  rtl::TMemoryStream text;
  // Converts the form's binary resource into its text form so that the tab's Text property can be
  // searched as a string.
  rtl::ObjectBinaryToText(resource, text);
  const std::string formText(reinterpret_cast<const char*>(text.Memory()), static_cast<std::size_t>(text.Size()));
  const std::size_t tab = formText.find("object TabItem1: TvgTabItem");
  ASSERT_NE(tab, std::string::npos);
  // The text form writes non-ASCII characters as '#' followed by the decimal code, so the two
  // characters of the comment are encoded the same way.
  const std::string table = "#" + std::to_string(u'\u8868') + "#" + std::to_string(u'\u683C');  // 表格
  // Takes "Text = " plus exactly the encoded length after the tab's object line, so extra
  // characters would not match.
  EXPECT_EQ(formText.substr(formText.find("Text = ", tab), 7 + table.size()), "Text = " + table);

  // Checked first with the built-in texts, then with the shipped file in both languages.
  std::filesystem::remove(folder / "lang.ini");
  Create();
  EXPECT_EQ(TargetText("TabItem1"), "表格");
  form->Free();
  form = nullptr;

  UseSampleLang();
  Create();
  EXPECT_EQ(TargetText("TabItem1"), "表格");
  Item("English1").Click();
  EXPECT_EQ(TargetText("TabItem1"), "Table");
}

// lang.ini replaced by what cannot be read while the program runs: the
// switch says so in the language the window shows, naming the file, and
// the window stays as it was, its menu checks too.
TEST_F(LanguageTest, ASwitchThatCannotReadLangIniSaysSoInTheWindowsLanguageAndChangesNothing) {
  UseSampleLang();
  Create();
  ASSERT_TRUE(Item("Chinese1").Checked());
  const std::string caption = rtl::Utf16ToUtf8(form->Caption());
  const std::string langIni = (folder / "lang.ini").string();
  // Two ways to make the path unreadable after start: a FIFO and a folder of the same name.
  const std::function<void()> unreadable[] = {
      [&] { ASSERT_EQ(mknod(langIni.c_str(), S_IFIFO | 0600, 0), 0); },  // a read would wait for a writer
      [&] { ASSERT_TRUE(std::filesystem::create_directory(langIni)); },
  };
  for (const auto& makeUnreadable : unreadable) {
    // mknod and create_directory both fail on an existing path, so whatever the previous round
    // left is removed first.
    std::filesystem::remove(langIni);
    makeUnreadable();
    // Each round clicks English, a real change, and then Chinese, the language already shown; both
    // must report the error.
    for (const char* clicked : {"English1", "Chinese1"}) {
      SCOPED_TRACE(std::string(clicked) + (std::filesystem::is_fifo(langIni) ? ", a FIFO" : ", a folder"));
      test_support::TScriptedModalRunner runner;
      // Answers the info dialog so that its modal run returns; Shown records that exactly one
      // dialog, frmInfo, was shown per click.
      runner.ThenAnswer(gui::mrOk);
      Item(clicked).Click();
      EXPECT_EQ(runner.Shown, std::vector<std::string>{"frmInfo"});
      ASSERT_NE(form->Info().Form(), nullptr);
      EXPECT_EQ(form->Info().Form()->Label1->Text(), rtl::W("无法读取语言文件： " + langIni));
      // The checks, the caption and the Chinese message text show that nothing from the failed
      // read was applied.
      EXPECT_TRUE(Item("Chinese1").Checked());
      EXPECT_FALSE(Item("English1").Checked());
      EXPECT_EQ(rtl::Utf16ToUtf8(form->Caption()), caption);
    }
  }
}

TEST_F(LanguageTest, TheModelMenuIsBuiltOnceFromTheDeviceSections) {
  // [common] is not a device section, so five sections give five model items in file order;
  // "maybe" cannot be read as a flag.
  WriteLang(
      "[common]\nlang=0\ncacl1=1000\nautoupdate=0\n"
      "[X]\ndemo=1\nname=Model X\n[Y]\ndemo=0\n[Z]\nname=No demo key\n[W]\ndemo=maybe\n[V]\ndemo=TRUE\n");
  Create();
  struct Expected {
    const char* caption;
    const char* hint;
    bool visible;
  } expected[] = {{"Model X", "X", true}, {"Y", "Y", false}, {"No demo key", "Z", false},
                  {"W", "W", false},     {"V", "V", true}};
  ASSERT_EQ(Version().Count(), kFixedVersionItems + 5);
  for (int i = 0; i < 5; ++i) {
    const gui::TMenuItem& item = *Version().Items(kFixedVersionItems + i);
    EXPECT_EQ(rtl::Utf16ToUtf8(item.Caption()), expected[i].caption);
    EXPECT_EQ(rtl::Utf16ToUtf8(item.Hint()), expected[i].hint);
    EXPECT_EQ(item.Visible(), expected[i].visible) << expected[i].hint;
    EXPECT_EQ(item.Tag(), kFirstModelTag + i);
    // Model items are auto-checking radio items in group 1, so checking one unchecks the others.
    EXPECT_TRUE(item.RadioItem() && item.AutoCheck());
    EXPECT_EQ(item.GroupIndex(), 1);
  }
  // A model whose demo flag cannot be read hides it and the application
  // goes on to the calculator inputs and the update switch.
  EXPECT_EQ(TargetText("calcTextBox1"), "1000");
  // cacl1=1000 and autoupdate=0 were applied after the section with the unreadable flag, and
  // lang=0 gave English.
  EXPECT_FALSE(form->Updates().AutoUpdate);
  EXPECT_TRUE(Item("English1").Checked());

  // A later application keeps the items and what the user typed.
  Ui().SetText("calcTextBox1", "1234");
  // A switch applies lang.ini again; the unchanged count shows that the model items are not built
  // a second time.
  Item("Chinese1").Click();
  EXPECT_EQ(Version().Count(), kFixedVersionItems + 5);
  // The typed value survives, so the calculator default from the file is not written over it.
  EXPECT_EQ(TargetText("calcTextBox1"), "1234");
}

TEST_F(LanguageTest, FeatureSwitchesShowTheirMenusAndOptions) {
  // Uses the config written by the fixture, with no lang.ini written by this test.
  Create();
  const std::pair<const char*, bool> shown[] = {
      {"ESCSpeedController1", true}, {"LCDProgramCard1", true}, {"MotorChecker1", false}, {"Version1", true},
      {"PORTAVEX1", false},          {"PORTAVEX5", false},      {"lbColor", false},       {"rbCCW", false}};
  for (const auto& [name, visible] : shown) {
    const rtl::TComponent* component = form->FindComponent(name);
    // Menu items and visual controls have separate Visible members, so the dynamic_cast picks
    // which one to read.
    const bool isVisible = dynamic_cast<const gui::TMenuItem*>(component)
                               ? static_cast<const gui::TMenuItem*>(component)->Visible()
                               : dynamic_cast<const vg::TvgVisualObject*>(component)->Visible();
    EXPECT_EQ(isVisible, visible) << name;
  }
}

TEST_F(LanguageTest, StyleSwitchesOnlyAddAndAMissingPictureChangesNothing) {
  // stylecolor=1 restyles the tab label. The picture file is missing and "wide" is not a number,
  // so the list keeps no background and the logo keeps its width of 589.
  WriteLang("[common]\nstylecolor=1\nstyleimage=missing.png\naboutimage_w=wide\n");
  Create();
  auto* label = form->Node<vg::TvgControl>("tabLabel10");
  EXPECT_EQ(label->Resource(), "labelstyle2");
  EXPECT_FALSE(form->Node<vg::TvgListBox>("ListBox1")->Background());
  EXPECT_EQ(form->Node<vg::TvgVisualObject>("imgLogo")->Width(), 589);
  // A later switch with stylecolor=0 leaves the label style that was already applied.
  WriteLang("[common]\nstylecolor=0\n");
  Item("English1").Click();
  EXPECT_EQ(label->Resource(), "labelstyle2");
}

// The language is applied again at every switch: a list background already
// shown from its file as the file is now is not decoded again; one whose
// file was written anew is.
TEST_F(LanguageTest, AListBackgroundIsLoadedAgainOnlyWhenItsFileChanged) {
  // Writes a blank PNG that is 8 high and the given width wide, so the loaded bitmap's width shows
  // which file was decoded.
  const auto writeStyle = [&](int width) {
    const std::vector<std::uint8_t> png = test_support::BlankPng(width, 8);
    rtl::WriteFileBytes((folder / "style.png").string(), png.data(), png.size());
  };
  writeStyle(8);
  WriteLang("[common]\nstyleimage=style.png\n");
  Create();
  auto* list = form->Node<vg::TvgListBox>("ListBox1");
  EXPECT_EQ(list->BackgroundBitmap()->Width(), 8);
  // Shrinking the loaded bitmap leaves a mark that any new decode would overwrite.
  list->BackgroundBitmap()->SetSize(1, 1);  // a mark that a load would replace
  Item("English1").Click();
  // A width of 1 means the unchanged file was not loaded again.
  EXPECT_EQ(list->BackgroundBitmap()->Width(), 1);
  writeStyle(16);
  Item("Chinese1").Click();
  // Rewriting the file with width 16 makes the next switch decode it, and the background stays
  // shown.
  EXPECT_EQ(list->BackgroundBitmap()->Width(), 16);
  EXPECT_TRUE(list->Background());
}

// ----- device kind, demo model, connect toggle

TEST_F(LanguageTest, ADeviceKindSwitchForgetsTheConnectedDevice) {
  Create();
  device::DeviceState& link = form->Device().State();
  // Sets every link flag and fills the info strings so that the switch's clearing of each one can
  // be seen.
  link.Connected = link.Busy = link.Identifying = true;
  link.DeviceInfoStrings = {"CAR_ESC", "H1", "F1", "extra"};
  Item("MotorChecker1").Click();
  EXPECT_TRUE(Item("MotorChecker1").Checked());
  EXPECT_FALSE(Item("ESCSpeedController1").Checked());
  // The motor checker uses the scan markers; the controller's group, the connect button and the
  // file menus are hidden or disabled, and page 1 shows.
  EXPECT_EQ(link.Markers, device::kScanMarkers);
  EXPECT_FALSE(link.Connected || link.Busy || link.Identifying);
  EXPECT_TRUE(link.DeviceKindChanged);
  EXPECT_EQ(link.DeviceInfoStrings, (std::array<std::string, 4>{}));
  EXPECT_FALSE(form->Node<vg::TvgVisualObject>("GroupBox2")->Visible());
  EXPECT_FALSE(form->Node<vg::TvgVisualObject>("btnConnect")->Visible());
  EXPECT_FALSE(Item("Export1").Enabled() || Item("Import1").Enabled() || Item("Print1").Enabled());
  EXPECT_EQ(TargetText("Label1"), TargetText("MotorChecker1"));
  EXPECT_EQ(form->VisiblePage(), 1);
  EXPECT_EQ(link.ProtocolSelector, 1);

  // The active kind again: only the check mark.
  link.Connected = true;
  link.DeviceKindChanged = false;
  Item("MotorChecker1").Click();
  EXPECT_TRUE(link.Connected);
  EXPECT_FALSE(link.DeviceKindChanged);

  // The program card and the speed controller each set their own markers and a protocol selector
  // of 0.
  Item("LCDProgramCard1").Click();
  EXPECT_EQ(link.Markers, device::kCardMarkers);
  EXPECT_EQ(link.ProtocolSelector, 0);
  Item("ESCSpeedController1").Click();
  EXPECT_EQ(link.Markers, device::kEscMarkers);
  EXPECT_EQ(link.ProtocolSelector, 0);  // left to the device link
  EXPECT_TRUE(form->Node<vg::TvgVisualObject>("GroupBox2")->Visible());
  EXPECT_TRUE(form->Node<vg::TvgVisualObject>("btnConnect")->Visible());
  EXPECT_TRUE(Item("Export1").Enabled() && Item("Print1").Enabled());
}

// A scan in the link adapter's CAN mode leaves the motor checker's markers
// in use; the motor checker chosen then is still a switch.
TEST_F(LanguageTest, TheMotorCheckerChosenInTheCanModeSwitchesWhateverTheMarkers) {
  Create();
  device::DeviceState& link = form->Device().State();
  // PORTAVEX3 unchecks the device kind item, and the scan markers set here are those the motor
  // checker also uses.
  Item("PORTAVEX3").Click();
  link.Markers = device::kScanMarkers;
  link.Connected = true;
  link.DeviceKindChanged = false;
  // Although the markers already match, the click still disconnects, marks the kind changed and
  // checks the motor checker.
  Item("MotorChecker1").Click();
  EXPECT_TRUE(Item("MotorChecker1").Checked());
  EXPECT_FALSE(Item("PORTAVEX3").Checked());
  EXPECT_EQ(TargetText("Label1"), TargetText("MotorChecker1"));
  EXPECT_FALSE(link.Connected);
  EXPECT_TRUE(link.DeviceKindChanged);
  EXPECT_EQ(link.Markers, device::kScanMarkers);
}

// The link mode is held in the device state: a link mode item chosen sets
// it, and any device kind chosen after it leaves it.
TEST_F(LanguageTest, ADeviceKindLeavesTheLinkMode) {
  Create();
  // A reference into the device state, so each click's effect can be read without fetching the
  // state again.
  const device::LinkMode& chosen = form->Device().State().ChosenLinkMode;
  for (const char* kind : {"ESCSpeedController1", "MotorChecker1", "LCDProgramCard1"}) {
    SCOPED_TRACE(kind);
    // Before each kind is clicked, PORTAVEX4 sets the CanToEsc link mode, and clicking the kind
    // clears it back to None.
    Item("PORTAVEX4").Click();
    EXPECT_EQ(chosen, device::LinkMode::CanToEsc);
    Item(kind).Click();
    EXPECT_EQ(chosen, device::LinkMode::None);
  }
}

TEST_F(LanguageTest, ADemoModelShowsItsPagesWithoutADeviceAndKeepsThemAcrossALanguageSwitch) {
  UseSampleLang();
  Create();
  gui::TMenuItem* model = nullptr;
  // Model items follow the fixed items; the shipped lang.ini has a section that gives the hint
  // "Corvanel_V4".
  for (int i = kFixedVersionItems; i < Version().Count(); ++i)
    if (Version().Items(i)->Hint() == u"Corvanel_V4") model = Version().Items(i);
  ASSERT_NE(model, nullptr);
  device::DeviceState& link = form->Device().State();
  link.Connected = true;
  // Lights the LED first so that turning it off on the model click can be seen.
  form->Node<vg::TvgShape>("Circle1")->Fill()->SetSolidColor(device::kLedOn);
  model->Click();
  EXPECT_TRUE(model->Checked());
  EXPECT_TRUE(form->Demo1->Checked());
  EXPECT_FALSE(link.Connected);
  EXPECT_EQ(form->Node<vg::TvgShape>("Circle1")->Fill()->SolidColor(), device::kLedOff);
  // Choosing a demo model disconnects, turns the LED off, takes the model's tab and shows page 1;
  // LanguageSwitching is false once the click has finished.
  EXPECT_EQ(form->Params().Version().tab, 3);
  EXPECT_EQ(TargetText("tabLabel2"), "基本设置");
  EXPECT_EQ(form->VisiblePage(), 1);
  EXPECT_FALSE(form->State().LanguageSwitching);

  // Page 3 of the governor model is the governor rpm page, with the demo's
  // 512 thousand electrical rpm.
  form->ShowPageItem(4);
  EXPECT_EQ(form->VisiblePage(), 11);
  EXPECT_EQ(form->Rotor().Setup().MaxERpmThousands, 512);

  Item("English1").Click();
  // The language switch keeps the model and Demo1 checked while the tab texts change language.
  EXPECT_TRUE(model->Checked());
  EXPECT_TRUE(form->Demo1->Checked());
  EXPECT_EQ(TargetText("tabLabel2"), "Basic Settings");

  model->Click();  // a checked model again leaves the demonstration
  EXPECT_FALSE(model->Checked());
  EXPECT_FALSE(form->Demo1->Checked());
}

TEST_F(LanguageTest, TheConnectToggleNamesWhatItWillDo) {
  UseSampleLang();
  Create();
  device::DeviceState& link = form->Device().State();
  link.Connected = true;
  // A nonzero count makes its reset to 0 on the first click visible.
  link.HandshakeFreeCount = 7;
  form->Node<vg::TvgShape>("Circle1")->Fill()->SetSolidColor(device::kLedOn);
  auto* button = form->Node<vg::TvgButton>("btnConnect");
  EXPECT_EQ(TargetText("btnConnect"), "断开");
  // The first click sets AutoConnect to 0 and the count to 0 and turns the LED off, but leaves
  // Connected true; the button then reads "连接".
  button->Click();
  EXPECT_EQ(link.AutoConnect, 0);
  EXPECT_EQ(link.HandshakeFreeCount, 0);
  EXPECT_TRUE(link.Connected);
  EXPECT_EQ(TargetText("btnConnect"), "连接");
  EXPECT_FALSE(form->Node<vg::TvgVisualObject>("btnUpdate")->Enabled());
  EXPECT_EQ(form->Node<vg::TvgShape>("Circle1")->Fill()->SolidColor(), device::kLedOff);
  // The second click sets AutoConnect to 1 and clears Connected; the button reads "断开" again and
  // btnDefault is enabled.
  button->Click();
  EXPECT_EQ(link.AutoConnect, 1);
  EXPECT_FALSE(link.Connected);
  EXPECT_EQ(TargetText("btnConnect"), "断开");
  EXPECT_TRUE(form->Node<vg::TvgVisualObject>("btnDefault")->Enabled());
}

// ----- page switcher

TEST_F(LanguageTest, PagesPlaceTheHelpViewAndFillTheGovernorPage) {
  UseSampleLang();
  Create();
  std::vector<int> lefts, helps;
  // The hooks record the help view's left positions and help codes instead of acting on them.
  form->Hooks().placeHelpView = [&lefts](int left) { lefts.push_back(left); };
  form->Hooks().showHelp = [&helps](int code) { helps.push_back(code); };
  struct Case {
    int item;
    std::vector<int> lefts;
    bool helpColumn;
  } cases[] = {{1, {900}, false}, {2, {900, 563}, true}, {8, {900, 563}, true},
               {9, {900}, false}, {10, {900, 563}, true}, {11, {900}, false}};
  for (const Case& c : cases) {
    lefts.clear();
    helps.clear();
    form->ShowPageItem(c.item);
    EXPECT_EQ(lefts, c.lefts) << c.item;
    EXPECT_EQ(form->Node<vg::TvgVisualObject>("Panel6")->Visible(), c.helpColumn) << c.item;
    EXPECT_EQ(helps, std::vector<int>{kNoHelp}) << c.item;
  }

  // The governor rpm page: demo, 8 poles, gears 110/10, throttle 40.
  form->Demo1->SetChecked(true);
  // The controller string and Demo1 select the governor page's data; with Demo1 checked the demo's
  // 512 thousand electrical rpm is used.
  form->Device().State().DeviceInfoStrings[device::kController] = "Corvanel_HV_V4.1";
  form->Node<vg::TvgRadioButton>("rbDJC")->SetIsChecked(true);
  form->Node<vg::TvgNumberBox>("nbPoles")->SetValue(8);
  form->Node<vg::TvgNumberBox>("nbZC")->SetValue(110);
  form->Node<vg::TvgNumberBox>("nbDJC")->SetValue(10);
  form->Node<vg::TvgTrackBar>("tbPercent")->SetValue(40);
  helps.clear();
  form->ShowPageItem(4);
  EXPECT_EQ(form->VisiblePage(), 11);
  // The figures agree with 512000 / 4 pole pairs / (110 / 10) = 11636.36, cut to 11636, and 40
  // percent of 11636 = 4654.4.
  EXPECT_EQ(form->Rotor().MaxHeadRpm(), 11636);
  EXPECT_EQ(TargetText("lblHighRPM"), "11636");
  EXPECT_EQ(TargetText("lblLowRPM"), "4654.4");
  EXPECT_EQ(TargetText("lblRightRPM"), "<-- 4654.4");
  EXPECT_EQ(TargetText("lblTips"), "油门过低");
  // The tip sits 20 above the right-hand rpm label, and nbRPM2 cannot go above the head rpm.
  EXPECT_EQ(form->Node<vg::TvgVisualObject>("lblTips")->Position()->Y(),
            form->Node<vg::TvgVisualObject>("lblRightRPM")->Position()->Y() - 20);
  EXPECT_EQ(form->Node<vg::TvgNumberBox>("nbRPM2")->Max(), 11636);
  EXPECT_EQ(helps, std::vector<int>{kGovernorPageHelp});

  // A device's own electrical rpm comes from its data bytes 19 and 20.
  form->Demo1->SetChecked(false);
  // Bytes 19 and 20 are read high byte first: 0x01 and 0x2C give 0x012C, which is 300.
  form->Device().State().DeviceData[19] = 0x01;
  form->Device().State().DeviceData[20] = 0x2C;
  form->ShowPageItem(4);
  EXPECT_EQ(form->Rotor().Setup().MaxERpmThousands, 300);
  // The hooks capture this test's locals by reference, so they are cleared before those locals go
  // out of scope.
  form->Hooks() = {};  // they record into this test's locals
}

}  // namespace
}  // namespace app
