// The settings report pictures the controls at rest, whatever the user did
// just before, with the X server's own pointer and keys (XTest): a list on
// the last page keeps the focus while the report runs; in the race sheet
// the user clicks into 比赛, types, and clicks 确定 with the press and the
// release a tenth of a second apart, so the box's border is still fading
// out when the header is pictured. Each picture in the PDF is compared with
// one taken while nothing was focused or hovered; the curve editors'
// buttons are pictured grey, as they show on screen. The team's photo, an
// 8,000 x 6,000 JPEG as the race sheet's logo file, shows in the sheet and
// in the PDF's header in place of the built-in picture; the window's own
// pictures show pixel for pixel as their files hold them.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/report/RaceSheetForm.h"
#include "app/report/ScenePicture.h"
#include "app/window/MainForm.h"
#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Jpeg.h"
#include "platform/rtl/TextConvert.h"
#include "tests/e2e/e2e_user.h"
#include "tests/support/artifacts.h"
#include "tests/support/picture_files.h"
#include "tests/support/program_run.h"
#include "tests/support/tool_run.h"
#include "tests/ui/window/xtest_input.h"
#include "ui/controls/vg_compound.h"
#include "ui/render/vg_objects.h"

namespace {

namespace fs = std::filesystem;
using app::TfrmInterface;
using app::testing::ProgramRun;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Area {
  int left, top, right, bottom;
};

// The node's rectangle in its scene, grown by the room a focus glow takes,
// moved left by dx.
Area AreaOf(vg::TvgVisualObject& node, int dx = 0) {
  const vg::TvgPoint a = node.LocalToAbsolute({0, 0}), b = node.LocalToAbsolute({node.Width(), node.Height()});
  return {int(a.X) - 6 - dx, int(a.Y) - 6, int(b.X) + 6 - dx, int(b.Y) + 6};
}

// Out of every window of the program: the pointer hovers nothing there.
void PointerAway() { test_support::MovePointer(1279, 1023); }

// The picture as the report stores it: through its JPEG.
rtl::TBitmap AsStored(const rtl::TBitmap& picture) {
  rtl::TBitmap stored;
  app::ReportJpeg(picture)->AssignTo(stored);
  return stored;
}

// Pixels of the area whose colours differ by more than a JPEG's rounding.
int DifferingPixels(const rtl::TBitmap& a, const rtl::TBitmap& b, Area area) {
  int differing = 0;
  for (int y = std::max(area.top, 0); y < std::min({area.bottom, a.Height(), b.Height()}); ++y)
    for (int x = std::max(area.left, 0); x < std::min({area.right, a.Width(), b.Width()}); ++x) {
      const rtl::TPaletteEntry p = a.PixelColor(x, y), q = b.PixelColor(x, y);
      if (std::abs(p.Red - q.Red) + std::abs(p.Green - q.Green) + std::abs(p.Blue - q.Blue) > 24) ++differing;
    }
  return differing;
}

// The colours of a button's face: grey has no channel far from the others.
int ColourSpread(const rtl::TPaletteEntry& c) {
  return std::max({c.Red, c.Green, c.Blue}) - std::min({c.Red, c.Green, c.Blue});
}

// The images of the main window that show a shipped picture whose file has
// the pixels they show, the images named after their files.
std::vector<std::string> ImagesUnlikeTheirFiles(TfrmInterface& form, const fs::path& folder) {
  const std::pair<const char*, const char*> shown[] = {{"imgLogo", "logo.png"},
                                                       {"tabImage1", "about.png"},
                                                       {"tabImage8", "firmware.png"},
                                                       {"tabImage9", "data.png"},
                                                       {"tabImage10", "calculator.png"}};
  std::vector<std::string> unlike;
  for (const auto& [image, file] : shown) {
    const vg::TvgBitmap& bitmap = *form.Node<vg::TvgImage>(image)->Bitmap();
    vg::TvgBitmap whole;
    whole.LoadFromFile((folder / "pictures" / file).string());
    const std::size_t pixels = std::size_t(whole.Width()) * std::size_t(whole.Height());
    if (whole.IsEmpty() || bitmap.Width() != whole.Width() || bitmap.Height() != whole.Height() ||
        !std::equal(whole.ConstBits(), whole.ConstBits() + pixels, bitmap.ConstBits()))
      unlike.push_back(std::string(image) + " (" + file + ")");
  }
  return unlike;
}

// Waits `wait` after the previous step's end, then runs `act` once.
ProgramRun::Step After(std::chrono::milliseconds wait, std::function<bool(TfrmInterface&)> act) {
  auto since = std::make_shared<Clock::time_point>();
  return [=](TfrmInterface& form) {
    if (*since == Clock::time_point()) *since = Clock::now();
    return Clock::now() - *since >= wait && act(form);
  };
}

TEST(ReportPictures, ControlsArePicturedAtRestAfterRealClicks) {
  ProgramRun run("CAR_ESC");
  const fs::path report = run.folder / "race day.pdf";
  run.dialogs.ChooseFile(report.string());
  const rtl::TPaletteEntry teamColour{30, 140, 220};
  const std::vector<std::uint8_t> photo =
      test_support::PlainJpeg(8000, 6000, teamColour.Red, teamColour.Green, teamColour.Blue);
  rtl::WriteFileBytes((run.folder / "pdflogo.jpg").string(), photo.data(), photo.size());
  rtl::TBitmap pageAtRest, headerAtRest;
  Area listArea{}, eventArea{}, logoArea{};
  bool listFocused = false, boxFocusedBeforeOk = false, builtInLogoShown = true;
  int logoWidth = 0, logoHeight = 0;
  std::vector<std::string> imagesUnlikeFiles = {"not looked at"};
  std::string typed;
  Clock::time_point pressed;
  run.Then("identified", [](TfrmInterface& form) { return e2e::Settled(form) && e2e::LampOn(form); })
      .Then("the window's pictures compared with their files",
            [&](TfrmInterface& form) {
              imagesUnlikeFiles = ImagesUnlikeTheirFiles(form, run.folder);
              return true;
            })
      .Then("the throttle curves page", [](TfrmInterface& form) { return e2e::Click(form, "ListBoxItem4"); })
      .Then("the pointer away",
            [](TfrmInterface& form) {
              if (!form.FindComponent("cbItem17") || !e2e::Reachable(form, "cbItem17")) return false;
              PointerAway();
              return true;
            })
      .Then("the page pictured with nothing focused",
            After(500ms,
                  [&](TfrmInterface& form) {
                    auto* list = form.Node<vg::TvgVisualObject>("cbItem17");
                    const int pageLeft = int(form.Node<vg::TvgVisualObject>("Panel1")->Width());
                    auto* pages = form.Node<vg::TvgVisualObject>("Panel3");
                    form.ControlsScene->SetFocused(nullptr);
                    listArea = AreaOf(*list, pageLeft);
                    pageAtRest = AsStored(app::ScenePicture(
                        *form.ControlsScene, {pageLeft, 0, int(pages->Width()), int(pages->Height())}));
                    return true;
                  }))
      .Then("the list clicked open",
            [](TfrmInterface& form) {
              const gui::TPoint at = e2e::ScreenCentre(*form.Node<vg::TvgVisualObject>("cbItem17"));
              test_support::ClickAt(at.X, at.Y);
              return true;
            })
      .Then("the list closed with Escape",
            [](TfrmInterface& form) {
              if (!e2e::DropDownWindow(form, "cbItem17")) return false;
              test_support::TypeKey(GDK_KEY_Escape);
              return true;
            })
      .Then("the list focused",
            After(500ms,
                  [&](TfrmInterface& form) {
                    if (e2e::DropDownWindow(form, "cbItem17")) return false;
                    listFocused = form.ControlsScene->GetFocused() == form.Node<vg::TvgVisualObject>("cbItem17");
                    return true;
                  }))
      .Then("the report asked for", [](TfrmInterface& form) { return e2e::Choose(form, "Print1"); })
      .Then("the race sheet shown",
            [](TfrmInterface&) { return e2e::RaceSheet() && e2e::RaceSheet()->ControlsScene->DrawCount() > 0; })
      .Then("比赛 clicked into",
            After(500ms,
                  [&](TfrmInterface&) {
                    vg::TvgTextBox& box = *e2e::RaceSheet()->eEvent->TextBox();
                    const gui::TPoint at = e2e::ScreenCentre(box);
                    test_support::ClickAt(at.X, at.Y);
                    return true;
                  }))
      .Then("cup typed",
            [](TfrmInterface&) {
              if (!e2e::RaceSheet()->eEvent->TextBox()->IsFocused()) return false;
              for (unsigned key : {GDK_KEY_c, GDK_KEY_u, GDK_KEY_p}) test_support::TypeKey(key);
              return true;
            })
      .Then("the typing seen",
            [&](TfrmInterface&) {
              typed = rtl::Utf16ToUtf8(e2e::RaceSheet()->eEvent->GetText());
              if (typed != "cup") return false;
              e2e::RaceSheet()->ControlsScene->SetFocused(nullptr);
              PointerAway();
              return true;
            })
      .Then("the sheet pictured with nothing focused",
            After(500ms,
                  [&](TfrmInterface&) {
                    app::TfrmInput& sheet = *e2e::RaceSheet();
                    auto* header = sheet.Node<vg::TvgVisualObject>("Panel1");
                    eventArea = AreaOf(*sheet.eEvent);
                    logoArea = AreaOf(*sheet.Image1);
                    builtInLogoShown = sheet.DefaultPicture->Visible();
                    logoWidth = sheet.Image1->Bitmap()->Width();
                    logoHeight = sheet.Image1->Bitmap()->Height();
                    headerAtRest = AsStored(
                        app::ScenePicture(*sheet.ControlsScene, {0, 0, int(header->Width()), int(header->Height())}));
                    const gui::TPoint at = e2e::ScreenCentre(*sheet.eEvent->TextBox());
                    test_support::ClickAt(at.X, at.Y);  // the focus back, its border lit
                    return true;
                  }))
      .Then("确定 pressed",
            After(500ms,
                  [&](TfrmInterface&) {
                    boxFocusedBeforeOk = e2e::RaceSheet()->eEvent->TextBox()->IsFocused();
                    const gui::TPoint at = e2e::ScreenCentre(*e2e::RaceSheet()->btnOk);
                    test_support::MovePointer(at.X, at.Y);
                    test_support::PressButton();
                    pressed = Clock::now();
                    return true;
                  }))
      .Then("确定 released a tenth of a second later",
            [&](TfrmInterface&) {
              if (Clock::now() - pressed < 100ms) return false;
              test_support::ReleaseButton();
              return true;
            })
      .Then("the report written",
            [&](TfrmInterface& form) { return fs::exists(report) && !form.FindComponent("frmInput"); })
      .Then("the window closed", [](TfrmInterface& form) {
        form.Close();
        return true;
      });
  EXPECT_EQ(run.Run(std::chrono::seconds(90)), 0);
  ASSERT_EQ(run.timedOut, "");
  EXPECT_TRUE(listFocused);
  EXPECT_TRUE(boxFocusedBeforeOk);
  EXPECT_EQ(imagesUnlikeFiles, std::vector<std::string>{});
  EXPECT_FALSE(builtInLogoShown);
  // Decoded at twice the 128 x 85 the sheet shows it at, its proportions kept.
  EXPECT_EQ(logoWidth, 226);
  EXPECT_EQ(logoHeight, 170);

  fs::copy_file(report, test_support::ArtifactDir() / "report_pictures.pdf", fs::copy_options::overwrite_existing);
  const fs::path rendered = test_support::ArtifactDir() / "report_pictures";  // for a person to look at
  EXPECT_EQ(test_support::RunTool("pdftoppm -r 50 -png -singlefile " + test_support::ShellQuoted(report.string()) +
                                  " " + test_support::ShellQuoted(rendered.string()))
                .exitCode,
            0);
  const fs::path images = run.folder / "images";
  const test_support::ToolRun extract = test_support::RunTool(
      "pdfimages -j " + test_support::ShellQuoted(report.string()) + " " + test_support::ShellQuoted(images.string()));
  ASSERT_EQ(extract.exitCode, 0) << extract.output;
  const auto imageFile = [&](int index) {
    char name[16];
    std::snprintf(name, sizeof name, "-%03d.jpg", index);
    return images.string() + name;
  };
  const auto printed = [&](int index) {
    rtl::TJPEGImage jpeg;
    jpeg.LoadFromFile(imageFile(index));
    rtl::TBitmap picture;
    jpeg.AssignTo(picture);
    return picture;
  };
  // The header first, then the three pages, then the curve editors.
  const rtl::TBitmap header = printed(0), page = printed(3);
  ASSERT_EQ(header.Width(), headerAtRest.Width());
  ASSERT_EQ(page.Width(), pageAtRest.Width());
  EXPECT_EQ(DifferingPixels(header, headerAtRest, eventArea), 0) << "比赛 in the header";
  const rtl::TPaletteEntry logoCentre =
      header.PixelColor((logoArea.left + logoArea.right) / 2, (logoArea.top + logoArea.bottom) / 2);
  EXPECT_LE(std::abs(logoCentre.Red - teamColour.Red) + std::abs(logoCentre.Green - teamColour.Green) +
                std::abs(logoCentre.Blue - teamColour.Blue),
            24)
      << "the photo in the header";
  EXPECT_EQ(DifferingPixels(page, pageAtRest, listArea), 0) << "Lock Point, focused, on the throttle curves page";
  int editors = 0;
  for (int index = 4; fs::exists(imageFile(index)); ++index) {
    const rtl::TBitmap editor = printed(index);
    if (editor.Width() != 630 || editor.Height() != 450) continue;
    ++editors;
    // btnInit, btnOk, btnCancel: their faces beside the texts.
    for (int left : {309, 402, 492})
      EXPECT_LT(ColourSpread(editor.PixelColor(left + 8, 351)), 16) << "editor picture " << index << " at " << left;
  }
  EXPECT_GT(editors, 0);
}

}  // namespace
