// Reading the largest ini files the program takes, with its own reader
// (rtl::TMemIniFile) and, side by side on the same files, GLib's GKeyFile
// (g_file_get_contents and g_key_file_load_from_data):
//   lang_ini    the program's lang.ini grown to 4 MiB by copies of its
//               device sections under other names (its comment lines left
//               out, which GKeyFile does not take);
//   short_keys  the program's version_control.ini and a section of keys
//               "k<hex>=" up to 4 MiB;
//   record      a recorder file of the most samples (1,000,000), in the
//               layout the recorder writes.
// BM_Load reads a file; BM_ReadRecord reads the record and then the values
// of all its samples. "held_MB" is the heap the reader holds once the file
// is read, "file_MB" the file's size.
#include <benchmark/benchmark.h>
#include <glib.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/rtl/MemIniFile.h"
#include "platform/rtl/Streams.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSamples = 1000000;
constexpr const char* kShapes[] = {"lang_ini", "short_keys", "record"};

std::string SourceFile(const char* name) {
  std::ifstream in(fs::path(ESCTOOL_SOURCE_DIR) / "data" / name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of `text` but its comment lines.
std::string WithoutComments(const std::string& text) {
  std::istringstream lines(text);
  std::string kept;
  for (std::string line; std::getline(lines, line);)
    if (!line.starts_with(';')) kept += line + "\n";
  return kept;
}

std::string GrownLangIni() {
  const std::string lang = WithoutComments(SourceFile("lang.ini"));
  const std::string devices = lang.substr(lang.find("\n[", lang.find("[common]")) + 1);
  std::string grown = lang;
  for (int copy = 1;; ++copy) {
    std::string renamed = devices;
    for (std::size_t at = 0; (at = renamed.find("]\n", at)) != std::string::npos; at += 2) {
      const std::string suffix = " copy" + std::to_string(copy);
      renamed.insert(at, suffix);
      at += suffix.size();
    }
    if (grown.size() + renamed.size() > rtl::kTextFileLimit) return grown;
    grown += renamed;
  }
}

std::string ShortKeys() {
  std::string text = WithoutComments(SourceFile("version_control.ini")) + "[CAR_ESC VALTORINE_456_A]\n";
  char line[32];
  for (unsigned key = 0x10000;; ++key) {
    const int length = std::snprintf(line, sizeof line, "k%x=\n", key);
    if (text.size() + length > rtl::kTextFileLimit - 1) return text;
    text.append(line, length);
  }
}

std::string Record() {
  std::string text = "[setup]\r\ncount=" + std::to_string(kSamples + 1) + "\r\n";
  char line[96];
  for (int i = 1; i <= kSamples; ++i) {
    const int length = std::snprintf(line, sizeof line, "rpm%d=%d\r\nvoltage%d=%d.%02d\r\ncurrent%d=%d.%d0\r\n", i,
                                     20000 + i % 5000, i, 11 + i % 3, i % 100, i, i % 70, i % 10);
    text.append(line, length);
  }
  return text + "rpmavg=22500\r\nrpmmax=24999\r\nrpmmin=20000\r\nvoltageavg=12.00\r\nvoltagemax=13.99\r\n"
                "voltagemin=11.00\r\ncurrentavg=34.50\r\ncurrentmax=69.90\r\ncurrentmin=0.00\r\n\r\n";
}

// The file of each shape, written once.
const std::string& FileOf(int shape) {
  static const std::string files[] = {GrownLangIni(), ShortKeys(), Record()};
  static std::string paths[3];
  if (paths[shape].empty()) {
    paths[shape] = (fs::temp_directory_path() / (std::string("ini_read_bench_") + kShapes[shape] + ".ini")).string();
    std::ofstream(paths[shape], std::ios::binary) << files[shape];
  }
  return paths[shape];
}

std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void Report(benchmark::State& state, int shape, std::size_t held) {
  const auto bytes = static_cast<std::int64_t>(fs::file_size(FileOf(shape)));
  state.SetBytesProcessed(bytes * state.iterations());
  state.counters["file_MB"] = bytes / 1e6;
  state.counters["held_MB"] = held / 1e6;
  state.SetLabel(kShapes[shape]);
}

std::unique_ptr<rtl::TMemIniFile> OursRead(const std::string& path) {
  return std::make_unique<rtl::TMemIniFile>(path, SIZE_MAX, SIZE_MAX);
}

struct GKeyFileDeleter {
  void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
using GKeyFilePtr = std::unique_ptr<GKeyFile, GKeyFileDeleter>;

GKeyFilePtr GKeyFileRead(const std::string& path) {
  gchar* data = nullptr;
  gsize length = 0;
  GKeyFilePtr file(g_key_file_new());
  GError* error = nullptr;
  if (!g_file_get_contents(path.c_str(), &data, &length, &error) ||
      !g_key_file_load_from_data(file.get(), data, length, G_KEY_FILE_NONE, &error)) {
    std::fprintf(stderr, "GKeyFile: %s\n", error->message);
    std::abort();
  }
  g_free(data);
  return file;
}

template <typename Read>
void Load(benchmark::State& state, Read read) {
  const int shape = static_cast<int>(state.range(0));
  const std::string& path = FileOf(shape);
  std::size_t held = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    auto file = read(path);
    held = HeapInUse() - before;
    benchmark::DoNotOptimize(file.get());
  }
  Report(state, shape, held);
}

void BM_LoadOurs(benchmark::State& state) { Load(state, OursRead); }
void BM_LoadGKeyFile(benchmark::State& state) { Load(state, GKeyFileRead); }
BENCHMARK(BM_LoadOurs)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGKeyFile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Reads the record and the values of its samples, as the recorder's load
// does before it formats them.
template <typename Read, typename Value>
void ReadRecord(benchmark::State& state, Read read, Value value) {
  constexpr int kRecord = 2;
  const std::string& path = FileOf(kRecord);
  for (auto _ : state) {
    auto file = read(path);
    std::size_t characters = 0;
    for (int i = 1; i <= kSamples; ++i) {
      const std::string index = std::to_string(i);
      for (const char* quantity : {"rpm", "voltage", "current"}) characters += value(*file, quantity + index).size();
    }
    benchmark::DoNotOptimize(characters);
  }
  Report(state, kRecord, 0);
}

void BM_ReadRecordOurs(benchmark::State& state) {
  ReadRecord(state, OursRead,
             [](const rtl::TMemIniFile& file, const std::string& key) { return file.ReadString("setup", key, ""); });
}
void BM_ReadRecordGKeyFile(benchmark::State& state) {
  ReadRecord(state, GKeyFileRead, [](GKeyFile& file, const std::string& key) {
    gchar* value = g_key_file_get_value(&file, "setup", key.c_str(), nullptr);
    std::string text = value ? value : "";
    g_free(value);
    return text;
  });
}
BENCHMARK(BM_ReadRecordOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRecordGKeyFile)->Unit(benchmark::kMillisecond);

}  // namespace
