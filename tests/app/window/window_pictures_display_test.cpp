// The pictures the main window's keys name, on screen: lang.ini's window
// icon, logo, page icons and page-list background, and a controller's page
// icons (shown as the page build shows them). Each file is decoded once,
// whatever number of keys name it, and all of them within one allowance of
// pixels, in the order a start applies the keys.
#include <gtk/gtk.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/window/WindowPictures.h"
#include "tests/support/main_form_fixture.h"
#include "tests/support/picture_files.h"
#include "tests/support/window_shot.h"
#include "ui/controls/vg_listbox.h"
#include "ui/render/vg_objects.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// The keys in the order a start applies them: lang.ini's, then a
// controller's page icons.
constexpr const char* kKeys[] = {"icon",     "aboutimage", "abouticon", "firmwareicon", "dataicon",
                                 "calcicon", "styleimage", "tab1_icon", "tab2_icon",    "tab3_icon"};
constexpr std::size_t kControllerKeys = 3;

// A blank PNG of width x height named by a key.
struct KeyPicture {
  std::string file;
  int width, height;
};

class WindowPicturesOnScreen : public testing::MainFormTest {
 protected:
  // Starts the window on screen with each key naming its picture, the
  // window icon by its absolute path, the others by their place in the
  // program folder, and shows a controller's page icons; returns whether
  // each key's target shows a picture.
  std::vector<bool> Start(const std::vector<KeyPicture>& pictures) {
    fs::create_directories(folder / "pictures");
    std::string lang = "\xEF\xBB\xBF[common]\r\nlang=1\r\n";
    for (std::size_t key = 0; key < pictures.size(); ++key) {
      const KeyPicture& picture = pictures[key];
      const fs::path file = folder / "pictures" / picture.file;
      if (!fs::exists(file)) {
        const std::vector<std::uint8_t> png = test_support::BlankPng(picture.width, picture.height);
        rtl::WriteFileBytes(file.string(), png.data(), png.size());
      }
      const std::string named = key == 0 ? file.string() : "pictures/" + picture.file;
      if (key + kControllerKeys < std::size(kKeys)) lang += std::string(kKeys[key]) + "=" + named + "\r\n";
    }
    rtl::WriteFileBytes((folder / "lang.ini").string(), lang);
    CreateOnScreen();
    for (std::size_t n = 0; n < kControllerKeys; ++n)
      form->LoadImageFile(form->Node<vg::TvgImage>("tabImage" + std::to_string(n + 2)),
                          "pictures/" + pictures[std::size(kKeys) - kControllerKeys + n].file);
    return {gtk_window_get_icon(GTK_WINDOW(form->Handle())) != nullptr,
            Shows("imgLogo"),
            Shows("tabImage1"),
            Shows("tabImage8"),
            Shows("tabImage9"),
            Shows("tabImage10"),
            !form->Node<vg::TvgListBox>("ListBox1")->BackgroundBitmap()->IsEmpty(),
            Shows("tabImage2"),
            Shows("tabImage3"),
            Shows("tabImage4")};
  }
  bool Shows(const std::string& image) { return !form->Node<vg::TvgImage>(image)->Bitmap()->IsEmpty(); }
};

// A picture at the pixel limit named by every key: one decode shows it in
// all of them, where a decode for each key would leave out every key after
// the first. The window icon names it by another path than the others.
TEST_F(WindowPicturesOnScreen, EveryKeyNamingAPictureShowsItFromOneDecode) {
  static_assert(kWindowPicturePixels < 2 * 4096 * 4096);
  const std::vector<bool> shown = Start(std::vector<KeyPicture>(std::size(kKeys), {"all.png", 4096, 4096}));
  EXPECT_EQ(shown, std::vector<bool>(std::size(kKeys), true));
  EXPECT_EQ(form->Node<vg::TvgImage>("imgLogo")->Bitmap()->Height(), 854);  // fitted to twice its 589 x 427
  EXPECT_TRUE(test_support::SaveWindowShot(form->Handle(), "window_pictures_from_one_decode"));
}

// In the order the keys are applied, a picture whose pixels are more than
// what is left of the allowance is left out, as one that cannot be read,
// and a smaller one after it still shows; so is one over the pixel limit,
// the window icon then kept as it was; eleven different pictures at the
// pixel limit cost the decoding of one.
TEST_F(WindowPicturesOnScreen, TheWindowsPicturesAreDecodedWithinOneAllowance) {
  // The first keys' pictures, then `rest` for every other key; whether the
  // first keys show theirs, then whether the others do.
  const auto named = [](std::vector<KeyPicture> first, const KeyPicture& rest) {
    first.resize(std::size(kKeys), rest);
    return first;
  };
  const auto shows = [](std::vector<bool> first, bool rest) {
    first.resize(std::size(kKeys), rest);
    return first;
  };
  std::vector<KeyPicture> different;
  for (std::size_t key = 0; key < std::size(kKeys); ++key)
    different.push_back({std::to_string(key) + ".png", 4096, 4096});
  const KeyPicture limit{"limit.png", 4096, 4096}, megapixel{"megapixel.png", 1024, 1024}, pixel{"pixel.png", 1, 1};
  const KeyPicture rowPast{"row past.png", 1024, 1025}, small{"small.png", 64, 64};
  const struct {
    const char* what;
    std::vector<KeyPicture> pictures;
    std::vector<bool> shown;
  } starts[] = {
      {"all the allowance, then a pixel more", named({limit, megapixel}, pixel), shows({true, true}, false)},
      {"a row past the allowance, then smaller pictures", named({limit, rowPast, small, rowPast}, small),
       shows({true, false, true, false}, true)},
      {"a picture over the pixel limit, which takes nothing, then all the allowance",
       named({{"over.png", 4097, 4096}, limit, megapixel}, pixel), shows({false, true, true}, false)},
      {"different pictures at the pixel limit", different, shows({true}, false)},
  };
  for (const auto& start : starts) {
    EXPECT_EQ(Start(start.pictures), start.shown) << start.what;
    form->Free();
    form = nullptr;
    fs::remove_all(folder / "pictures");
  }
}

}  // namespace
}  // namespace app
