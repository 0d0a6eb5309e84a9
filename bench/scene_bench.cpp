// A scene of 500 styled controls (a framed rectangle with a caption each,
// cloned from a style book) drawn through the GDI+ canvas in embedded mode:
// a full repaint, and one control changing, which repaints only its
// rectangle.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_scene.h"
#include "ui/render/vg_canvas_gdip.h"

namespace {

// 25 columns by 20 rows give the 500 buttons, and at 40 by 28 pixels a cell the embedded scene
// built from these numbers is 1000 by 560 pixels.
constexpr int kColumns = 25, kRows = 20;  // 500 controls
constexpr float kCellWidth = 40, kCellHeight = 28;

// A rounded rectangle (radius 3 on every corner) filled with its own brush at the object's
// absolute opacity; the style book colours that brush through the published Fill property.
class BenchRect : public vg::TvgVisualObject {
  RTL_CLASS(BenchRect, vg::TvgVisualObject)

  explicit BenchRect(rtl::TComponent* owner) : vg::TvgVisualObject(owner) {}
  ~BenchRect() override { TearDown(); }
  vg::TvgBrush* Fill() const { return fill_.get(); }
  void Paint() override {
    vg::TvgCanvas* canvas = GetCanvas();
    // Copies this object's brush into the canvas fill, so each rectangle draws in the colour its
    // style gave it.
    canvas->Fill()->Assign(fill_.get());
    canvas->FillRect(GetLocalRect(), 3, 3, vg::AllCorners, GetAbsoluteOpacity());
  }

 private:
  // Only a getter is published, so style lines such as `Fill.Color = ...` set the colour on the
  // owned brush itself.
  static void Publish(rtl::TPublisher<BenchRect>& p) { p.Property("Fill", &BenchRect::Fill); }
  vg::TvgOwned<vg::TvgBrush> fill_{new vg::TvgBrush(vg::vgBrushSolid, 0xFFFFFFFF)};
};
RTL_DEFINE_CLASS(BenchRect)

class BenchText : public vg::TvgVisualObject {
  RTL_CLASS(BenchText, vg::TvgVisualObject)

  explicit BenchText(rtl::TComponent* owner) : vg::TvgVisualObject(owner) {}
  ~BenchText() override { TearDown(); }
  // Draws the fixed caption "OK" in opaque black over the whole local rectangle.
  void Paint() override {
    vg::TvgCanvas* canvas = GetCanvas();
    canvas->Fill()->SetStyle(vg::vgBrushSolid);
    canvas->Fill()->SetSolidColor(0xFF000000);
    canvas->FillText(GetLocalRect(), GetLocalRect(), u"OK", false, GetAbsoluteOpacity());
  }
};
RTL_DEFINE_CLASS(BenchText)

class TvgBenchButton : public vg::TvgControl {
  RTL_CLASS(TvgBenchButton, vg::TvgControl)
  explicit TvgBenchButton(rtl::TComponent* owner) : vg::TvgControl(owner) {}
  ~TvgBenchButton() override { TearDown(); }
};
RTL_DEFINE_CLASS(TvgBenchButton)

constexpr const char* kStyleBook =
    "object TvgBackground\n"
    "  object BenchRect\n"
    "    ResourceName = 'benchbuttonstyle'\n"
    "    HitTest = False\n"
    "    Fill.Color = '#FF707070'\n"
    "    object BenchRect\n"
    "      Align = vaClient\n"
    "      HitTest = False\n"
    "      Fill.Color = '#FFE8E8E8'\n"
    "      Margins.Rect = '(1,1,1,1)'\n"
    "    end\n"
    "    object BenchText\n"
    "      ResourceName = 'text'\n"
    "      Align = vaClient\n"
    "      HitTest = False\n"
    "    end\n"
    "  end\n"
    "end\n";

// The scene's posted draws run when the benchmark says so.
std::function<void()> gPostedDraw;

// The handle returned for a posted draw; destroying it drops whatever draw is still waiting in
// gPostedDraw.
struct PostedDraw final : vg::IvgOneShot {
  ~PostedDraw() override { gPostedDraw = nullptr; }
};

struct BenchScene {
  vg::TvgOwned<vg::TvgResources> book{new vg::TvgResources(nullptr)};
  vg::TvgOwned<vg::TvgScene> scene{new vg::TvgScene(nullptr)};
  std::vector<TvgBenchButton*> buttons;

  BenchScene() {
    book->Resource()->SetText(kStyleBook);
    scene->SetStyle(book.get());
    scene->CreateEmbedded(int(kColumns * kCellWidth), int(kRows * kCellHeight), [](rtl::TObject*) {});
    auto* root = new vg::TvgBackground(nullptr);
    root->Fill()->SetStyle(vg::vgBrushSolid);
    scene->AddObject(root);
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column) {
        auto* button = new TvgBenchButton(nullptr);
        button->SetParent(root);
        // Each button is its cell inset by 2 pixels on every side, 36 by 24; for example, column 3
        // of row 1 starts at (122, 30).
        button->SetBounds(column * kCellWidth + 2, row * kCellHeight + 2, kCellWidth - 4, kCellHeight - 4);
        buttons.push_back(button);
      }
    scene->UpdateBuffer();  // applies every style
  }
  // The scene is released before the style book it was styled from.
  ~BenchScene() {
    scene.reset();
    book.reset();
  }
  void RunPostedDraw() {
    // The draw is moved out before it runs, so gPostedDraw is empty while it draws and a draw
    // posted meanwhile waits for the next call; nothing runs when none was posted.
    if (auto draw = std::move(gPostedDraw)) draw();
  }
};

// The back end and core start, and the three classes are registered before any scene reads the
// style book; the one-shot factory ignores its number argument and keeps only the latest callback.
void Start() {
  vg::StartGdiPlusBackEnd();
  vg::vgStartCore();
  rtl::RegisterClasses<BenchRect, BenchText, TvgBenchButton>();
  vg::vgSetOneShotFactory([](std::uint32_t, std::function<void()> fire) {
    gPostedDraw = std::move(fire);
    return std::make_unique<PostedDraw>();
  });
}

void Stop() {
  // The factory is cleared first, then the core and back end stop in the reverse of the order
  // Start used.
  vg::vgSetOneShotFactory(nullptr);
  vg::vgStopCore();
  vg::StopGdiPlusBackEnd();
}

void BM_FullRepaintOf500StyledControls(benchmark::State& state) {
  Start();
  {
    BenchScene bench;
    for (auto _ : state) bench.scene->UpdateBuffer();
  }
  Stop();
}
BENCHMARK(BM_FullRepaintOf500StyledControls)->Unit(benchmark::kMillisecond);

void BM_OneControlChangedRepaintsItsRectangle(benchmark::State& state) {
  Start();
  {
    BenchScene bench;
    // Index 250 (500 / 2) is the first button of row 10.
    TvgBenchButton* changing = bench.buttons[kColumns * kRows / 2];
    bool dim = false;
    float area = 0;
    for (auto _ : state) {
      // Flipping the opacity between 0.5 and 1 makes every iteration a real change.
      dim = !dim;
      changing->SetOpacity(dim ? 0.5f : 1.0f);
      const std::vector<vg::TvgRect>& dirty = bench.scene->UpdateRects();
      area = 0;
      for (const vg::TvgRect& r : dirty) area += vg::vgRectWidth(r) * vg::vgRectHeight(r);
      // Runs the draw the change posted, so each iteration includes the partial repaint.
      bench.RunPostedDraw();
    }
    // Only the final iteration's dirty area is reported, as the summed width times height of its
    // rectangles.
    state.counters["dirty_px"] = area;
  }
  Stop();
}
BENCHMARK(BM_OneControlChangedRepaintsItsRectangle)->Unit(benchmark::kMicrosecond);

}  // namespace
