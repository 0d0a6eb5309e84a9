/*
 * Holds the process-wide dialog service and button captions, plus two helpers for file-dialog
 * strings. Dialogs() checks on each call for an installed service and falls back to the GTK one,
 * so SetDialogs(nullptr) restores it. SetDialogButtons copies the captions into one shared value
 * that DialogButtons() hands out by reference. ParseFilter splits a filter string twice, first
 * into name/pattern pairs and then into patterns. ApplyDefaultExt adds an extension only when the
 * last path element has none.
 */
#include "platform/gui/Dialogs.h"

#include "platform/rtl/TextTrim.h"
#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(gui::TOpenDialog)
RTL_DEFINE_CLASS(gui::TSaveDialog)
RTL_DEFINE_CLASS(gui::TColorDialog)
RTL_DEFINE_CLASS(gui::TFontDialog)

namespace gui {

IDialogs& GtkDialogs();  // GtkDialogs.cpp

namespace {
IDialogs* g_dialogs = nullptr;
TDialogButtons g_buttons;

// Each separator ends a part, so "a||b" gives three parts with an empty middle one, "" gives one
// empty part, and the result is never empty. The views point into `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}
}  // namespace

IDialogs& Dialogs() { return g_dialogs ? *g_dialogs : GtkDialogs(); }
void SetDialogs(IDialogs* dialogs) { g_dialogs = dialogs; }

const TDialogButtons& DialogButtons() { return g_buttons; }
void SetDialogButtons(const TDialogButtons& buttons) { g_buttons = buttons; }

std::vector<TFileFilter> ParseFilter(const std::string& filter) {
  std::vector<TFileFilter> filters;
  if (filter.empty()) return filters;
  const auto parts = Split(filter, '|');
  // Parts are taken two at a time, and a last name without a partner fails the loop test. For
  // "A|*.a|B" there are 3 parts: i=0 passes (1<3), i=2 fails (3<3).
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    TFileFilter entry{std::string(parts[i]), {}};
    // "*.a; ;*.b" gives two patterns, because blanks are trimmed and empties dropped. A name whose
    // patterns are all blank keeps an empty list.
    for (std::string_view pattern : Split(parts[i + 1], ';'))
      if (const std::string_view trimmed = rtl::Trim(pattern); !trimmed.empty()) entry.Patterns.emplace_back(trimmed);
    filters.push_back(std::move(entry));
  }
  return filters;
}

std::string ApplyDefaultExt(const std::string& fileName, const std::string& defaultExt) {
  if (defaultExt.empty() || fileName.empty()) return fileName;
  const std::size_t slash = fileName.rfind('/');
  const std::size_t dot = fileName.rfind('.');
  // A dot counts only after the last slash. "dir.v/file" gets the extension, while "file.txt",
  // "file." and ".profile" come back unchanged.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return fileName;
  // A leading dot is dropped, so "txt" and ".txt" both give "name.txt".
  return fileName + "." + (defaultExt.front() == '.' ? defaultExt.substr(1) : defaultExt);
}

void TOpenDialog::Publish(rtl::TPublisher<TOpenDialog>& p) {
  p.Property("DefaultExt", &TOpenDialog::DefaultExt);
  p.Property("FileName", &TOpenDialog::FileName);
  p.Property("Filter", &TOpenDialog::Filter);
  p.Property("FilterIndex", &TOpenDialog::FilterIndex).Default(1);
  p.Property("InitialDir", &TOpenDialog::InitialDir);
  p.Property("Options", &TOpenDialog::Options).Default(TOpenOptions{ofHideReadOnly, ofEnableSizing});
  p.Property("Title", &TOpenDialog::Title);
}

void TColorDialog::Publish(rtl::TPublisher<TColorDialog>& p) {
  p.Property("Color", &TColorDialog::Color).Default(0);
}

void TFontDialog::Publish(rtl::TPublisher<TFontDialog>& p) {
  p.Property("Font", &TFontDialog::GetFont);
}

}  // namespace gui
