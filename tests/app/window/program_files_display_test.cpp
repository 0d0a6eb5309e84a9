// The program started from its program folder when that folder or the
// system holds something unexpected: a size limit on files, temporary files
// a crash left behind, a lang.ini that cannot be read, a device description
// whose numbers are none or whose option list is longer than a value byte
// can choose from, a select rule that names an entry below its list. The
// program runs once per process: the build runs each test as a test run of
// its own.
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/window/MainFormDevice.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/FolderTurn.h"
#include "platform/rtl/MemIniFile.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TextConvert.h"
#include "tests/support/crash_at_name_change.h"
#include "tests/support/program_run.h"
#include "ui/controls/vg_combobox.h"

namespace app {
namespace {

namespace fs = std::filesystem;

bool ShownInABox(const testing::ProgramRun& run, const std::string& part) {
  for (const auto& message : run.dialogs.Messages)
    if (rtl::Utf16ToUtf8(message.Text).find(part) != std::string::npos) return true;
  return false;
}

// Replaces each text of the program folder's lang.ini (the first place it
// is found) by another.
void EditLang(const testing::ProgramRun& run, const std::vector<std::pair<std::string, std::string>>& edits) {
  std::string lang = testing::ReadLang(run.folder);
  for (const auto& [from, to] : edits) {
    const std::size_t at = lang.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    lang.replace(at, from.size(), to);
  }
  rtl::WriteFileBytes((run.folder / "lang.ini").string(), lang);
}

// Identification has ended with the controller connected.
bool Identified(TfrmInterface& form) {
  const device::DeviceState& link = form.Device().State();
  return link.Connected && !link.Busy && !link.Identifying && !form.Progress().Exists();
}

std::vector<std::string> TemporariesOf(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().starts_with(".lang.ini.")) names.push_back(entry.path().filename());
  return names;
}

// A write-back past a file-size limit is an error the user is told of, not
// the end of the process; temporaries of writers long gone are cleared at
// start, those of a running writer are not.
TEST(ProgramFiles, ASizeLimitIsAWriteErrorAndLeftTemporariesGo) {
  testing::ProgramRun run(testing::kNoAdapter);
  rtl::TAtomicFileWriter running((run.folder / "lang.ini").string());  // its file stays locked while it lives
  running.Write("being written", 13);
  const std::vector<std::string> live = TemporariesOf(run.folder);
  ASSERT_EQ(live.size(), 1u);
  const fs::path stale = run.folder / ".lang.ini.999999999-0.tmp";
  rtl::WriteFileBytes(stale.string(), "left by a crash");
  const std::string lang = testing::ReadLang(run.folder);
  run.dialogs.AnswerBox(gui::IDOK);  // the failed write-back's box
  rlimit unlimited{};
  getrlimit(RLIMIT_FSIZE, &unlimited);
  bool staleAtStart = true;
  run.Then("the window shows", [](TfrmInterface& form) { return form.ControlsScene->DrawCount() > 0; })
      .Then("files are limited to 4 KiB and the window closes in English", [&](TfrmInterface& form) {
        staleAtStart = fs::exists(stale);
        const rlimit limit{4096, unlimited.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
        form.English1->SetChecked(true);  // lang.ini is written back
        form.Close();
        return true;
      });
  const int status = run.Run(std::chrono::seconds(20));
  setrlimit(RLIMIT_FSIZE, &unlimited);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(run.timedOut, "");
  EXPECT_FALSE(staleAtStart);
  EXPECT_TRUE(ShownInABox(run, "The language and calculator settings could not be saved: " +
                                   (run.folder / "lang.ini").string()));
  EXPECT_EQ(testing::ReadLang(run.folder), lang);
  EXPECT_EQ(TemporariesOf(run.folder), live);
}

std::string Read(const fs::path& path) {
  const rtl::TBytes bytes = rtl::ReadFileBytes(path.string());
  return std::string(bytes.begin(), bytes.end());
}

// A database install of the program folder's lang.ini, in which the title
// of information boxes reads "Installed", and of a version file.
struct NewTexts {
  explicit NewTexts(const fs::path& folder)
      : lang(folder / "lang.ini"), versions(folder / "version_control.xml"), langText(Read(lang)) {
    for (const char* line : {"chsInfoTitle=提示信息", "engInfoTitle=Information"})
      langText.replace(langText.find(line), std::strlen(line),
                       std::string(line, std::strchr(line, '=') + 1) + "Installed");
  }

  // Commits the files as the install does. Its fifth change of a name puts
  // the version file in (the record, lang.ini kept and put in, the version
  // file kept come first).
  void Commit() const {
    rtl::TFolderTurn turn(lang.parent_path().string());
    std::vector<std::unique_ptr<rtl::TAtomicFileWriter>> writers;
    for (const auto& [path, content] : {std::pair{lang, langText}, std::pair{versions, versionsText}}) {
      writers.push_back(std::make_unique<rtl::TAtomicFileWriter>(path.string()));
      writers.back()->Write(content.data(), content.size());
    }
    turn.CommitAll(writers);
  }

  fs::path lang, versions;
  std::string langText;
  std::string versionsText = "<VersionControl><Database><Version>new</Version></Database></VersionControl>";
};

void ExpectNoSideFileIn(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(name.ends_with(".old") || name.ends_with(".commit") || name.ends_with(".tmp")) << name;
  }
}

// A database install killed after lang.ini went in but before
// version_control.xml did: the start finishes it before the texts are read,
// so the window shows the new texts, the version file is the new one, and
// nothing of the install stays behind.
TEST(ProgramFiles, AnInstallCutShortIsFinishedBeforeTheTextsAreRead) {
  testing::ProgramRun run(testing::kNoAdapter);
  const NewTexts install(run.folder);
  ASSERT_TRUE(test_support::RunKilledBeforeNameChange(5, [&] { install.Commit(); }));
  ASSERT_EQ(Read(install.lang), install.langText);
  ASSERT_NE(Read(install.versions), install.versionsText) << "the install is not cut short in the middle";
  std::string title;
  run.Then("the window shows", [&](TfrmInterface& form) {
    if (form.ControlsScene->DrawCount() == 0) return false;
    title = form.LangText("InfoTitle", "?");
    form.Close();
    return true;
  });
  EXPECT_EQ(run.Run(std::chrono::seconds(20)), 0);
  EXPECT_EQ(run.timedOut, "");
  EXPECT_TRUE(title.ends_with("Installed")) << title;
  EXPECT_EQ(Read(install.versions), install.versionsText);
  ExpectNoSideFileIn(run.folder);
}

// A database install cut short that the start can neither finish nor undo
// (after its decision to finish goes into the record, every rename fails):
// the start says so once, in a box naming the file in the way and the
// reason, and the window opens all the same; a later start finishes it.
// One that the start finishes but for a kept old copy it cannot remove
// (one I/O error) is no such install: no box, and a later start removes the
// copy.
TEST(ProgramFiles, AnInstallThatCanBeNeitherFinishedNorUndoneIsSaidOnceAtTheStart) {
  for (const bool oldCopyStays : {false, true}) {
    SCOPED_TRACE(oldCopyStays ? "the old copy of lang.ini stays" : "every rename fails");
    testing::ProgramRun run(testing::kNoAdapter);
    const NewTexts install(run.folder);
    ASSERT_TRUE(test_support::RunKilledBeforeNameChange(5, [&] { install.Commit(); }));
    run.dialogs.AnswerBox(gui::IDOK);
    test_support::crash_detail::faultMet = false;
    if (oldCopyStays)
      test_support::crash_detail::nameChangesBeforeFailure = 3;  // the decision, the version file in, lang.ini's copy
    else
      test_support::crash_detail::nameChangesBeforeRenamesFail = 2;
    run.Then("the window shows", [&](TfrmInterface& form) {
      if (form.ControlsScene->DrawCount() == 0) return false;
      test_support::crash_detail::renamesFail = false;
      form.Close();
      return true;
    });
    EXPECT_EQ(run.Run(std::chrono::seconds(20)), 0);
    EXPECT_EQ(run.timedOut, "");
    const std::string said = "Cannot write file \"" + install.versions.string() + "\". Input/output error. " +
                             "An install cut short in \"" + run.folder.string();
    int boxes = 0;
    for (const auto& message : run.dialogs.Messages) {
      const std::string text = rtl::Utf16ToUtf8(message.Text);
      if (text.find("can be neither finished nor undone") == std::string::npos) continue;
      ++boxes;
      EXPECT_NE(text.find(said), std::string::npos) << text;
    }
    EXPECT_EQ(boxes, oldCopyStays ? 0 : 1);
    EXPECT_EQ(test_support::crash_detail::faultMet, oldCopyStays);
    EXPECT_EQ(rtl::RecoverInterruptedWrites(run.folder.string()), std::nullopt);
    EXPECT_EQ(Read(install.versions), install.versionsText);
    ExpectNoSideFileIn(run.folder);
  }
}

// Another copy of the program installs into the program folder while this
// one starts, and dies in the middle of its install; this one then closes
// in English, writing the language back into lang.ini: the install is made
// whole first, and the language goes into its lang.ini.
TEST(ProgramFiles, AWindowClosingAfterAnotherCopyDiedInItsInstallMakesTheInstallWholeFirst) {
  testing::ProgramRun run(testing::kNoAdapter);
  const NewTexts install(run.folder);
  auto otherCopy = std::make_unique<test_support::ChildStoppedBeforeNameChange>(5, [&] { install.Commit(); });
  ASSERT_TRUE(otherCopy->Stopped());
  run.Then("the window shows", [](TfrmInterface& form) { return form.ControlsScene->DrawCount() > 0; })
      .Then("the other copy dies, and the window closes in English", [&](TfrmInterface& form) {
        otherCopy.reset();
        form.English1->SetChecked(true);
        form.Close();
        return true;
      });
  EXPECT_EQ(run.Run(std::chrono::seconds(20)), 0);
  EXPECT_EQ(run.timedOut, "");
  EXPECT_EQ(Read(install.versions), install.versionsText);
  const rtl::TMemIniFile lang(install.lang.string());
  EXPECT_EQ(lang.ReadString("common", "engInfoTitle", ""), "Installed");
  EXPECT_EQ(lang.ReadString("common", "lang", ""), "0");
  ExpectNoSideFileIn(run.folder);
}

// A start that fails tells the user why, then ends with a failure status:
// a lang.ini that cannot be read, or one (it may come with a database
// update) of more bytes than a text file read whole may hold.
TEST(ProgramFiles, AFailedStartEndsWithAFailureStatus) {
  const struct {
    const char* what;
    std::function<void(const fs::path&)> spoil;
    std::string reason;
  } cases[] = {
      {"a folder",
       [](const fs::path& lang) {
         fs::remove(lang);
         fs::create_directory(lang);
       },
       "Not a regular file"},
      {"the program's own grown past the bound",
       [](const fs::path& lang) { fs::resize_file(lang, rtl::kTextFileLimit + 1); },
       "It holds more than " + std::to_string(rtl::kTextFileLimit) + " bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ProgramRun run(testing::kNoAdapter);
    c.spoil(run.folder / "lang.ini");
    run.dialogs.AnswerBox(gui::IDOK);
    run.Then("a window that opens all the same closes", [](TfrmInterface& form) {
      form.Close();
      return true;
    });
    EXPECT_NE(run.Run(std::chrono::seconds(20)), 0);
    EXPECT_TRUE(ShownInABox(run, c.reason));
  }
}

// The identified controller's description holds a track range that is no
// number: its pages are not built, a translated box names the parameter,
// the progress box goes and neither settings button can be used.
TEST(ProgramFiles, AnUnreadableDescriptionBuildsNoPagesAndAllowsNoWrite) {
  testing::ProgramRun run("CAR_ESC");
  EditLang(run, {{"item5_cvalue=10-50/10", "item5_cvalue=fast|slow"}, {"item5_evalue=10-50/10", "item5_evalue=fast|slow"}});
  std::string shown, expected;
  bool progressWithBox = true, progressAfter = true, writable = true, defaults = true;
  run.Then("the description's box shows",
           [&](TfrmInterface& form) {
             TfrmInfo* box = form.Info().Form();
             if (!box || !box->IsModal()) return false;
             shown = rtl::Utf16ToUtf8(box->Label1->Text());
             expected = form.LangText("description_parameter_error", "?") + " " +
                        (form.IsChinese() ? "油门力度" : "Punch");
             progressWithBox = form.Progress().Exists();
             box->btnOkClick(nullptr);
             return true;
           })
      .Then("identification ends, then the window closes", [&](TfrmInterface& form) {
        const device::DeviceState& link = form.Device().State();
        if (link.Busy || link.Identifying) return false;
        progressAfter = form.Progress().Exists();
        writable = form.Node<vg::TvgVisualObject>("btnUpdate")->Enabled();
        defaults = form.Node<vg::TvgVisualObject>("btnDefault")->Enabled();
        form.Close();
        return true;
      });
  EXPECT_EQ(run.Run(std::chrono::seconds(40)), 0);
  EXPECT_EQ(run.timedOut, "");
  EXPECT_EQ(shown, expected);
  EXPECT_FALSE(expected.starts_with("?")) << "the text is in lang.ini";
  EXPECT_FALSE(progressWithBox);
  EXPECT_FALSE(progressAfter);
  EXPECT_FALSE(writable);
  EXPECT_FALSE(defaults);
}

// The car controller's description selects entry -2 of its turbo timing
// for every running mode: that selects nothing, as an index outside any
// list does, and the settings are shown as ever.
TEST(ProgramFiles, ASelectRuleBelowItsListSelectsNothing) {
  testing::ProgramRun run("CAR_ESC");
  EditLang(run, {{"item1_link=2,0,2,0|2,1,6,0|2,1,3,0|2,2,3,0", "item1_link=0,2,3,-2|1,2,3,-2|2,2,3,-2"}});
  std::vector<std::string> boxes;
  int page = -1, timing = 0;
  run.Then("the settings are shown, then the window closes", [&](TfrmInterface& form) {
    if (TfrmInfo* box = form.Info().Form(); box && box->IsModal()) {
      boxes.push_back(rtl::Utf16ToUtf8(box->Label1->Text()));
      box->btnOkClick(nullptr);
      return false;
    }
    if (!Identified(form)) return false;
    page = form.ShownPageTag();
    auto* list = form.Node<vg::TvgComboBox>("cbItem3");
    timing = list ? list->ItemIndex() : -2;
    form.Close();
    return true;
  });
  EXPECT_EQ(run.Run(std::chrono::seconds(40)), 0);
  EXPECT_EQ(run.timedOut, "");
  EXPECT_EQ(boxes, std::vector<std::string>{});
  EXPECT_TRUE(run.dialogs.Messages.empty());
  EXPECT_EQ(page, 1);  // the first settings page
  EXPECT_EQ(timing, -1);
}

// The car controller's description offers 20,000 battery cell counts, of
// which a value byte can choose 256 at most: the description cannot be read,
// as one whose numbers are none, and no list is made of it.
TEST(ProgramFiles, AnOptionListNoByteCanChooseFromIsAnUnreadableDescription) {
  testing::ProgramRun run("CAR_ESC");
  std::string cells = "E0";
  for (int k = 1; k < 20000; ++k) cells += "|E" + std::to_string(k);
  EditLang(run, {{"item2_cvalue=自动(*)|2S|3S|4S|5S|6S", "item2_cvalue=" + cells},
                 {"item2_evalue=Auto(*)|2S|3S|4S|5S|6S", "item2_evalue=" + cells}});
  std::string shown, expected;
  bool listMade = true, writable = true;
  run.Then("the description's box shows",
           [&](TfrmInterface& form) {
             TfrmInfo* box = form.Info().Form();
             if (!box || !box->IsModal()) return false;
             shown = rtl::Utf16ToUtf8(box->Label1->Text());
             expected = form.LangText("description_parameter_error", "?") + " " +
                        (form.IsChinese() ? "电池节数" : "LiPo Cells");
             box->btnOkClick(nullptr);
             return true;
           })
      .Then("identification ends, then the window closes", [&](TfrmInterface& form) {
        if (!Identified(form)) return false;
        listMade = form.FindComponent("cbItem1") != nullptr;
        writable = form.Node<vg::TvgVisualObject>("btnUpdate")->Enabled();
        form.Close();
        return true;
      });
  EXPECT_EQ(run.Run(std::chrono::seconds(40)), 0);
  EXPECT_EQ(run.timedOut, "");
  EXPECT_EQ(shown, expected);
  EXPECT_FALSE(listMade);
  EXPECT_FALSE(writable);
}

}  // namespace
}  // namespace app
