// A memo's text growing the way the program's message log grows: lines
// added one at a time (each a new first line, or appended), against one
// assignment of the same text. The text model alone measures its lines with
// the GDI+ canvas, as the memo does to find its widest line; the whole memo
// in an embedded scene also lays itself out after every line. The log on a
// scene runs at 10,000 and 40,000 lines beside a GtkTextView fed the same
// lines the same way, each drawn once at the end: a cost that grows
// linearly takes four times as long at the larger size. Release notes as
// the update dialog shows them (Chinese prose, a paragraph a line and not a
// space in it) go through Lines into a memo of the dialog's size with word
// wrap, which breaks every paragraph between characters; so does one
// paragraph of 20,000 and 80,000 characters, and notes of runs of tabs or of
// long clusters of combining accents, then scrolled to their end. The GTK
// cases need a display: run under xvfb-run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/GdiPlusBackEnd.h"
#include "bench/GtkViews.h"
#include "platform/rtl/TextConvert.h"
#include "ui/controls/vg_controls.h"
#include "ui/controls/vg_memotext.h"
#include "ui/core/vg_canvas.h"
#include "ui/core/vg_font.h"
#include "ui/core/vg_scene.h"
#include "ui/render/vg_canvas_gdip.h"

namespace {

constexpr int kLines = 10000;

class CanvasMeasuredMemo : public vg::TvgMemoText {
 public:
  CanvasMeasuredMemo() : FCanvas(vg::DefaultCanvasClass->Create(1, 1)) {}

 protected:
  bool CanMeasure() override { return true; }
  float TextWidth(std::u16string_view text) override { return FCanvas->TextWidth(rtl::WideString(text)); }
  float WrapWidth() override { return 300; }

 private:
  std::unique_ptr<vg::TvgCanvas> FCanvas;
};

std::string LogLineUtf8(int i) {
  return "Channel " + std::to_string(i % 8 + 1) + ": firmware block " + std::to_string(i) + " written";
}

rtl::WideString LogLine(int i) { return rtl::W(LogLineUtf8(i)); }

using BackEnd = vgbench::GdiPlusBackEnd;

void BM_LinesInsertedFirstOneByOne(benchmark::State& state) {
  BackEnd backEnd;
  for (auto _ : state) {
    CanvasMeasuredMemo memo;
    for (int i = 0; i < kLines; ++i) memo.Lines()->Insert(0, LogLine(i));
    benchmark::DoNotOptimize(memo.GetLineCount());
  }
}
BENCHMARK(BM_LinesInsertedFirstOneByOne)->Unit(benchmark::kMillisecond);

void BM_LinesAppendedOneByOne(benchmark::State& state) {
  BackEnd backEnd;
  for (auto _ : state) {
    CanvasMeasuredMemo memo;
    for (int i = 0; i < kLines; ++i) memo.Lines()->Add(LogLine(i));
    benchmark::DoNotOptimize(memo.GetLineCount());
  }
}
BENCHMARK(BM_LinesAppendedOneByOne)->Unit(benchmark::kMillisecond);

void BM_SameTextAssignedOnce(benchmark::State& state) {
  BackEnd backEnd;
  rtl::WideString text;
  for (int i = kLines - 1; i >= 0; --i) text += LogLine(i) + (i > 0 ? u"\r\n" : u"");
  for (auto _ : state) {
    CanvasMeasuredMemo memo;
    memo.SetText(text);
    benchmark::DoNotOptimize(memo.GetLineCount());
  }
}
BENCHMARK(BM_SameTextAssignedOnce)->Unit(benchmark::kMillisecond);

// A log memo on a form's scene, with the built-in style, as large as GTK's
// view.
struct SceneMemo {
  vg::TvgOwned<vg::TvgScene> scene{new vg::TvgScene(nullptr)};
  vg::TvgMemo* memo = new vg::TvgMemo(nullptr);

  explicit SceneMemo(float width = vgbench::kViewWidth, float height = vgbench::kViewHeight) {
    scene->CreateEmbedded(vgbench::kViewWidth, vgbench::kViewHeight, [](rtl::TObject*) {});
    auto* root = new vg::TvgBackground(nullptr);
    scene->AddObject(root);
    memo->SetParent(root);
    memo->SetBounds(0, 0, width, height);
    memo->ApplyResource();
  }
};

int LogLines(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

// As the main window puts a status line first: the line at the top, the
// caret to the start.
void Ours_LogLinesPutFirst(benchmark::State& state) {
  BackEnd backEnd;
  for (auto _ : state) {
    SceneMemo log;
    for (int i = 0; i < LogLines(state); ++i) {
      log.memo->Lines()->Insert(0, LogLine(i));
      log.memo->GoToTextBegin();
    }
    log.scene->Draw();
    benchmark::DoNotOptimize(log.memo->GetLineCount());
  }
}

void Ours_LogLinesAppended(benchmark::State& state) {
  BackEnd backEnd;
  for (auto _ : state) {
    SceneMemo log;
    for (int i = 0; i < LogLines(state); ++i) log.memo->Lines()->Add(LogLine(i));
    log.scene->Draw();
    benchmark::DoNotOptimize(log.memo->GetLineCount());
  }
}

void Ours_LogTextAssignedOnce(benchmark::State& state) {
  BackEnd backEnd;
  rtl::WideString text;
  for (int i = LogLines(state) - 1; i >= 0; --i) text += LogLine(i) + (i > 0 ? u"\r\n" : u"");
  for (auto _ : state) {
    SceneMemo log;
    log.memo->SetText(text);
    log.memo->GoToTextBegin();
    log.scene->Draw();
    benchmark::DoNotOptimize(log.memo->GetLineCount());
  }
}

// The update dialog's memo (338 x 286) showing `text` as the dialog does;
// then, when asked, with the caret at the end, as Ctrl+End takes it.
void ShowReleaseNotes(benchmark::State& state, const rtl::WideString& text, bool toTheEnd = false) {
  BackEnd backEnd;
  for (auto _ : state) {
    SceneMemo notes(338, 286);
    notes.memo->SetWordWrap(true);
    notes.memo->Lines()->SetTextStr(text);
    notes.memo->GoToTextBegin();
    notes.scene->Draw();
    if (toTheEnd) {
      notes.memo->GoToTextEnd();
      notes.memo->SetCaretPosition(notes.memo->CaretPosition());
      notes.scene->Draw();
    }
    benchmark::DoNotOptimize(notes.memo->GetLineCount());
  }
}

const std::u16string kChineseParagraph = u"新的设置数据库，更新了参数说明和帮助，修正了若干已知问题，并改进了中文和英文的显示。";

// 3,000 paragraphs are 419 KB of UTF-8.
void Ours_ChineseNotesShown(benchmark::State& state) {
  rtl::WideString text;
  for (int i = 1; i <= LogLines(state); ++i) text += rtl::W("第" + std::to_string(i) + "行：") + kChineseParagraph + u"\n";
  ShowReleaseNotes(state, text);
}

void Ours_OneLongParagraphShown(benchmark::State& state) {
  rtl::WideString text;
  while (static_cast<int>(text.size()) < LogLines(state)) text += kChineseParagraph;
  text.resize(static_cast<std::size_t>(LogLines(state)));
  ShowReleaseNotes(state, text);
}

// Notes of characters whose layout costs more than their count, as one
// line: runs of 1,000 tabs and a letter; a letter and 20 combining accents,
// repeated; shown and scrolled to their end.
void ShowCostlyNotes(benchmark::State& state, const std::u16string& unit) {
  rtl::WideString text;
  for (int i = 0; i < LogLines(state); ++i) text += unit;
  ShowReleaseNotes(state, text, true);
}

void Ours_TabRunNotesShown(benchmark::State& state) { ShowCostlyNotes(state, std::u16string(1000, u'\t') + u"y"); }

void Ours_CombiningNotesShown(benchmark::State& state) { ShowCostlyNotes(state, u"a" + std::u16string(20, u'\u0301')); }

void Gtk_LogLinesPutFirst(benchmark::State& state) {
  for (auto _ : state) {
    vgbench::GtkText view(false);
    GtkTextBuffer* buffer = view.Buffer();
    for (int i = 0; i < LogLines(state); ++i) {
      const std::string line = LogLineUtf8(i) + (i > 0 ? "\n" : "");
      GtkTextIter start;
      gtk_text_buffer_get_start_iter(buffer, &start);
      gtk_text_buffer_insert(buffer, &start, line.c_str(), static_cast<int>(line.size()));
      gtk_text_buffer_get_start_iter(buffer, &start);
      gtk_text_buffer_place_cursor(buffer, &start);
    }
    view.Settle();
    benchmark::DoNotOptimize(gtk_text_buffer_get_line_count(buffer));
  }
}

void Gtk_LogLinesAppended(benchmark::State& state) {
  for (auto _ : state) {
    vgbench::GtkText view(false);
    GtkTextBuffer* buffer = view.Buffer();
    for (int i = 0; i < LogLines(state); ++i) {
      const std::string line = (i > 0 ? "\n" : "") + LogLineUtf8(i);
      GtkTextIter end;
      gtk_text_buffer_get_end_iter(buffer, &end);
      gtk_text_buffer_insert(buffer, &end, line.c_str(), static_cast<int>(line.size()));
    }
    view.Settle();
    benchmark::DoNotOptimize(gtk_text_buffer_get_line_count(buffer));
  }
}

// One run each; --benchmark_repetitions gives more.
void LogSizes(benchmark::internal::Benchmark* b) { b->Arg(10000)->Arg(40000)->Iterations(1)->Unit(benchmark::kMillisecond); }
BENCHMARK(Ours_LogLinesPutFirst)->Apply(LogSizes);
BENCHMARK(Gtk_LogLinesPutFirst)->Apply(LogSizes);
BENCHMARK(Ours_LogLinesAppended)->Apply(LogSizes);
BENCHMARK(Gtk_LogLinesAppended)->Apply(LogSizes);
BENCHMARK(Ours_LogTextAssignedOnce)->Apply(LogSizes);
BENCHMARK(Ours_ChineseNotesShown)->Arg(3000)->Arg(12000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours_OneLongParagraphShown)->Arg(20000)->Arg(80000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours_TabRunNotesShown)->Arg(8)->Arg(32)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours_CombiningNotesShown)->Arg(1600)->Arg(6400)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
