/*
 * Splits delimited text and expands option lists into the options they stand for. SplitString
 * picks its way by delimiter length: one character goes through ForEachPart, which reads quoted
 * parts, and a longer one goes through SplitAtText, which can cap the number of parts.
 * ExpandValueList splits a list at "|" and hands range-like entries to ExpandEntry. ExpandEntry
 * takes the step after "/" and the bounds around "-", then lets ExpandRange write one entry per
 * step. Every path stops adding entries once `maxEntries` is reached.
 */
#include "params/TextFunctions.h"

#include <cmath>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"

namespace params {
namespace {

bool Contains(std::string_view text, char c) { return text.find(c) != std::string_view::npos; }

// start, start + step, ... while the value rounded to two decimals (halves
// to even) is not above end and `out` holds fewer than `maxEntries`. The
// rounded value is compared in single precision like the bounds, so an end
// single precision cannot hold exactly (0.7) is still reached.
void ExpandRange(float start, float end, float step, std::size_t maxEntries, std::vector<std::string>& out) {
  float x = start;
  while (out.size() < maxEntries) {
    // Rounding to hundredths absorbs the drift of repeated float additions; for "0-1/0.5" x takes
    // 0, 0.5, 1.0 and 1.5, giving "0.0", "0.5" and "1.0", and 1.5 stops the loop.
    const float rounded = static_cast<float>(std::nearbyint(static_cast<double>(x) * 100.0) / 100.0);
    if (rounded > end) return;
    out.push_back(rtl::FloatToStrF(x, rtl::ffFixed, 12, 1));
    const float next = x + step;
    if (!(next > x)) return;  // a step that is zero, negative or too small to advance
    x = next;
  }
}

// One entry that holds "-": a range when it splits into start and end,
// otherwise the text before its "/".
void ExpandEntry(std::string_view entry, std::size_t maxEntries, std::vector<std::string>& out) {
  // Text after a second "/" is ignored; only slashParts[0] and slashParts[1] are read.
  const std::vector<std::string> slashParts = SplitString("/", entry);
  if (slashParts.empty()) return;
  const std::vector<std::string> bounds = SplitString("-", slashParts[0]);
  if (bounds.size() >= 2) {
    const float start = static_cast<float>(rtl::StrToFloat(bounds[0]));
    const float end = static_cast<float>(rtl::StrToFloat(bounds[1]));
    // A range written without "/" has no step, so a lone "1-2" raises here rather than yielding
    // entries.
    if (slashParts.size() < 2) throw rtl::EListError("List index out of bounds (1)");
    const float step = static_cast<float>(rtl::StrToFloat(slashParts[1]));
    ExpandRange(start, end, step, maxEntries, out);
  } else if (bounds.size() == 1 && out.size() < maxEntries) {
    out.push_back(bounds[0]);
  }
}

std::vector<std::string> SplitAtChar(char delimiter, std::string_view text) {
  std::vector<std::string> parts;
  ForEachPart(delimiter, text, [&](std::string& part) { parts.push_back(std::move(part)); });
  return parts;
}

std::vector<std::string> SplitAtText(std::string_view delimiter, std::string_view text, int count) {
  std::vector<std::string> parts;
  std::string_view rest = text;
  while (true) {
    // Once the parts hold count - 1 entries, the rest of the text becomes the last part unsplit;
    // with "::" and count 2, "a::b::c" gives "a" and "b::c".
    const bool lastAllowed = count > 0 && static_cast<int>(parts.size()) + 1 >= count;
    const std::size_t at = rest.find(delimiter);
    if (lastAllowed || at == std::string_view::npos) {
      parts.emplace_back(rest);
      break;
    }
    parts.emplace_back(rest.substr(0, at));
    rest.remove_prefix(at + delimiter.size());
  }
  if (count > 0) {
    // Pads with empty parts or trims to exactly `count`; "a::b" with count 5 gives "a", "b" and
    // three empty parts.
    parts.resize(static_cast<std::size_t>(count));
  } else {
    while (!parts.empty() && parts.back().empty()) parts.pop_back();
  }
  return parts;
}

}  // namespace

void ForEachPart(char delimiter, std::string_view text, const std::function<void(std::string& part)>& visit) {
  if (text.empty()) return;
  std::size_t pos = 0;
  while (true) {
    std::string part;
    // The opening quote must be the part's very first character; a quote later in a part is kept
    // as ordinary text.
    if (pos < text.size() && text[pos] == '"') {
      std::size_t i = pos + 1;
      while (i < text.size()) {
        if (text[i] == '"') {
          // With ',' as delimiter, "a""b"c,d gives a"bc and d; an unclosed quote takes the rest of
          // the text, delimiters included.
          if (i + 1 < text.size() && text[i + 1] == '"') {
            part += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        part += text[i++];
      }
      pos = i;
    }
    std::size_t end = text.find(delimiter, pos);
    if (end == std::string_view::npos) end = text.size();
    part.append(text.substr(pos, end - pos));
    visit(part);
    // "a," still visits a final empty part, because pos then equals the size and the next pass
    // finds no delimiter.
    if (end == text.size()) return;
    pos = end + 1;
  }
}

std::vector<std::string> SplitString(std::string_view delimiter, std::string_view text, int count) {
  // With no delimiter the whole text is one part, and `count` is ignored here as it is for
  // one-character delimiters.
  if (delimiter.empty()) return text.empty() ? std::vector<std::string>{} : std::vector<std::string>{std::string(text)};
  if (delimiter.size() == 1) return SplitAtChar(delimiter[0], text);
  return SplitAtText(delimiter, text, count);
}

std::vector<std::string> ExpandValueList(std::string_view list, std::size_t maxEntries) {
  std::vector<std::string> options;
  if (list.empty()) return options;
  // Without "|" the whole text is one entry and goes to ExpandEntry even without "-" or "/": "a/b"
  // gives "a", and "1-2" raises.
  if (!Contains(list, '|')) {
    ExpandEntry(list, maxEntries, options);
    return options;
  }
  for (const std::string& entry : SplitString("|", list)) {
    // In a list with "|", only entries holding both "-" and "/" count as ranges, so "1-2" or "a/b"
    // is kept as written.
    if (Contains(entry, '-') && Contains(entry, '/')) {
      ExpandEntry(entry, maxEntries, options);
    } else if (options.size() < maxEntries) {
      options.push_back(entry);
    }
  }
  return options;
}

std::string ByteToBinary(int value) {
  std::string bits(8, '0');
  for (int k = 0; k < 8; ++k) {
    // Bit k lands at index k, so 6 gives "01100000"; bits above the eighth are ignored.
    if (value & (1 << k)) bits[k] = '1';
  }
  return bits;
}

}  // namespace params
