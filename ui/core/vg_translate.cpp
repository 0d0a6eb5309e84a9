/*
 * Translates UI strings through a process-wide dictionary of name=value lines. TvgLang holds one
 * such list per language and streams them as the "ResourcesBin" binary property. Loading a
 * dictionary first reverts the current one, then makes every scene reapply its resources, and
 * controls call Translate during that pass. Reverting runs the same pass with a reverse lookup, so
 * texts go back from translation to original before the dictionary is dropped. Between
 * CollectLangStart and CollectLangFinish, every text passed to Translate is also recorded in a
 * sorted list.
 */
#include "ui/core/vg_translate.h"

#include <clocale>
#include <cstdint>
#include <filesystem>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"
#include "ui/core/vg_control.h"
#include "ui/core/vg_object.h"
#include "ui/core/vg_programfolder.h"

RTL_DEFINE_CLASS(vg::TvgLang)

namespace vg {

// When set, this takes over Translate completely: the dictionary and collection are bypassed, and
// an empty answer keeps the original text.
TvgCustomTranslateProc CustomTranslateProc;

namespace {

std::unique_ptr<TvgWideStringList> g_dictionary;
std::unique_ptr<TvgWideStringList> g_collected;
bool g_reverting = false;

// Case sensitive, sorted and ignoring duplicates, so a collected text appears once however often
// it is translated.
std::unique_ptr<TvgWideStringList> NewSortedList() {
  auto list = std::make_unique<TvgWideStringList>();
  list->SetCaseSensitive(true);
  list->SetSorted(true);
  list->SetDuplicates(rtl::dupIgnore);
  return list;
}

// A new dictionary after the old one was reverted.
TvgWideStringList& FreshDictionary() {
  // Reverting first returns the scenes' texts to originals, so the new dictionary's pass looks up
  // originals as names rather than old translations.
  ResetLang();
  g_dictionary = NewSortedList();
  return *g_dictionary;
}

// ----- "ResourcesBin" text blocks: int32 count of UTF-16 units, the units.

void WriteBlock(rtl::TStream& stream, const WideString& text) {
  // The count and units are raw machine-order values, 4 bytes then 2 per unit, so "ab" takes 4 +
  // 2×2 = 8 bytes.
  const auto count = static_cast<std::int32_t>(text.size());
  stream.WriteBuffer(&count, 4);
  for (char16_t unit : text) {
    const auto value = static_cast<std::uint16_t>(unit);
    stream.WriteBuffer(&value, 2);
  }
}

std::int32_t ReadCount(rtl::TStream& stream, std::int64_t unitSize) {
  std::int32_t count = 0;
  stream.ReadBuffer(&count, 4);
  // Rejects a negative count, or one whose smallest possible payload exceeds the bytes left,
  // before anything is allocated. The product is 64-bit, so a huge count cannot overflow. With 6
  // bytes left, a block count of 4 (8 bytes) throws.
  if (count < 0 || count * unitSize > stream.Size() - stream.Position())
    throw rtl::EReadError("Language data runs past its end");
  return count;
}

WideString ReadBlock(rtl::TStream& stream) {
  WideString text(static_cast<std::size_t>(ReadCount(stream, 2)), u'\0');
  for (char16_t& unit : text) {
    std::uint16_t value = 0;
    stream.ReadBuffer(&value, 2);
    unit = static_cast<char16_t>(value);
  }
  return text;
}

}  // namespace

// ----- translation

WideString Translate(const WideString& text) {
  if (text.empty()) return text;
  if (CustomTranslateProc) {
    WideString answer = CustomTranslateProc(text);
    return answer.empty() ? text : answer;
  }
  // Recorded before any lookup, so collection sees every non-empty text even when no dictionary is
  // loaded.
  if (g_collected) g_collected->Add(text);
  if (!g_dictionary) return text;
  WideString result;
  if (!g_reverting) {
    result = g_dictionary->Values(text);
  } else if (const int index = g_dictionary->IndexOfValue(text); index >= 0) {
    result = g_dictionary->Names(index);
  }
  return result.empty() ? text : result;
}

WideString TranslateText(const WideString& text) { return Translate(text); }

void CollectLangStart() {
  ResetLang();
  if (!g_collected) g_collected = NewSortedList();
}

void CollectLangFinish() { g_collected.reset(); }

TvgWideStrings* CollectLangStrings() { return g_collected.get(); }

// A missing file leaves the current dictionary and the scenes untouched.
void LoadLangFromFile(const std::string& fileName) {
  std::error_code error;
  if (!std::filesystem::exists(fileName, error)) return;
  FreshDictionary().LoadFromFile(fileName);
  UpdateLang();
}

void LoadLangFromStrings(const TvgWideStrings* lines) {
  if (!lines) return;
  FreshDictionary().AddStrings(*lines);
  UpdateLang();
}

// Scenes reapply their resources while Translate maps values back to names. The dictionary and
// flag are cleared whether or not that pass throws.
void ResetLang() {
  if (!g_dictionary) return;
  g_reverting = true;
  try {
    UpdateLang();
  } catch (...) {
    g_reverting = false;
    g_dictionary.reset();
    throw;
  }
  g_reverting = false;
  g_dictionary.reset();
}

void UpdateLang() {
  // Iterates a copy, so scenes added or removed during UpdateResource do not disturb the loop.
  for (IvgScene* scene : std::vector<IvgScene*>(SceneList())) scene->UpdateResource();
}

// Drops both lists without reverting the scenes.
void FreeLang() {
  g_dictionary.reset();
  g_collected.reset();
}

std::string vgUserLanguage() {
  const char* locale = std::setlocale(LC_MESSAGES, nullptr);
  std::string name = locale ? locale : "";
  // The C or POSIX locale, or an unset one, counts as English. Otherwise the first two letters are
  // lowercased, so "pt_BR.UTF-8" gives "pt".
  if (name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return "en";
  return rtl::LowerCase(name.substr(0, 2));
}

// ----- TvgLang

TvgLang::TvgLang(rtl::TComponent* owner)
    : rtl::TComponent(owner), FResources(std::make_unique<TvgWideStringList>()),
      FOriginal(std::make_unique<TvgWideStringList>()) {}

TvgLang::~TvgLang() {
  // Each language's list is owned through its object slot and freed here.
  for (int i = 0; i < FResources->Count(); ++i) delete FResources->GetObject(i);
}

void TvgLang::Publish(rtl::TPublisher<TvgLang>& p) {
  using T = TvgLang;
  p.Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect).Default(true);
  p.Property("FileName", &T::FileName, &T::SetFileName);
  p.Property("Lang", &T::Lang, &T::SetLang);
  p.Property("StoreInForm", &T::StoreInForm, &T::SetStoreInForm).Default(true);
}

void TvgLang::AddLang(const WideString& name) {
  // An existing language keeps its list and contents.
  if (FResources->IndexOf(name) >= 0) return;
  FResources->AddObject(name, NewSortedList().release());
}

TvgWideStrings* TvgLang::GetLangStr(const WideString& name) {
  const int index = FResources->IndexOf(name);
  return index < 0 ? nullptr : static_cast<TvgWideStrings*>(FResources->GetObject(index));
}

void TvgLang::SetLang(const std::string& value) {
  FLang = value;
  // While loading, the value is only stored; Loaded applies it once FileName and AutoSelect are
  // known.
  if (!ComponentState().Contains(rtl::csLoading)) ApplyLang();
}

void TvgLang::ApplyLang() {
  // "en" is treated as the untranslated text. A language without a list makes LoadLangFromStrings
  // return, leaving the current dictionary as it is.
  if (FLang == "en")
    ResetLang();
  else
    LoadLangFromStrings(GetLangStr(rtl::Utf8ToUtf16(FLang)));
}

void TvgLang::Loaded() {
  inherited::Loaded();
  // FileName is resolved against the program folder, and its languages are added to those streamed
  // with the form.
  if (!FFileName.empty()) {
    const std::filesystem::path beside = ProgramFolder() / FFileName;
    std::error_code error;
    if (std::filesystem::exists(beside, error)) LoadFromFile(beside.string());
  }
  // AutoSelect replaces any stored Lang with the user's language.
  if (FAutoSelect) FLang = vgUserLanguage();
  if (!FLang.empty()) LoadLangFromStrings(GetLangStr(rtl::Utf8ToUtf16(FLang)));
}

void TvgLang::DefineProperties(rtl::TFiler& filer) {
  inherited::DefineProperties(filer);
  filer.DefineBinaryProperty(
      "ResourcesBin", [this](rtl::TStream& stream) { ReadResources(stream); },
      [this](rtl::TStream& stream) { WriteResources(stream); }, FStoreInForm && FResources->Count() > 0);
}

void TvgLang::WriteResources(rtl::TStream& stream) {
  // Layout: an original-text block, an int32 language count, then for each language a name block
  // and a lines block.
  WriteBlock(stream, FOriginal->Text());
  const auto count = static_cast<std::int32_t>(FResources->Count());
  stream.WriteBuffer(&count, 4);
  for (int i = 0; i < count; ++i) {
    WriteBlock(stream, FResources->Get(i));
    WriteBlock(stream, static_cast<TvgWideStrings*>(FResources->GetObject(i))->Text());
  }
}

void TvgLang::ReadResources(rtl::TStream& stream) {
  const WideString original = ReadBlock(stream);
  // Each language takes at least its two block counts.
  const std::int32_t count = ReadCount(stream, 8);
  std::vector<std::pair<WideString, std::unique_ptr<TvgWideStringList>>> read;
  for (std::int32_t i = 0; i < count; ++i) {
    WideString name = ReadBlock(stream);
    auto lines = NewSortedList();
    lines->SetText(ReadBlock(stream));
    read.emplace_back(std::move(name), std::move(lines));
  }
  FOriginal->SetText(original);
  // Languages are appended; ones already present are not removed first.
  for (auto& [name, lines] : read) FResources->AddObject(name, lines.release());
}

void TvgLang::LoadFromFile(const std::string& fileName) {
  std::error_code error;
  if (!std::filesystem::exists(fileName, error)) return;
  rtl::TFileStream file(fileName, rtl::fmOpenRead);
  ReadResources(file);
}

void TvgLang::SaveToFile(const std::string& fileName) {
  rtl::TMemoryStream data;
  WriteResources(data);
  data.SaveToFile(fileName);
}

}  // namespace vg
