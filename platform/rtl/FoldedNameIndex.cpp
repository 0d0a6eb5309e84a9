#include "platform/rtl/FoldedNameIndex.h"

#include <random>

#include "platform/rtl/TextCompare.h"

namespace rtl {
namespace {

unsigned char AsciiLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// The two halves of a 128-bit product folded into one.
std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

constexpr std::uint64_t kOdd1 = 0xa0761d6478bd642f, kOdd2 = 0xe7037ed1a0b428db;

std::uint64_t Seed() {
  static const std::uint64_t seed = [] {
    std::random_device random;
    return (static_cast<std::uint64_t>(random()) << 32) ^ random();
  }();
  return seed;
}

// A hash of `text` with its ASCII letters lowered, eight bytes at a time.
std::uint64_t LoweredHash(std::string_view text) {
  std::uint64_t hash = Seed() ^ text.size(), word = 0;
  unsigned filled = 0;
  for (const char c : text) {
    word |= static_cast<std::uint64_t>(AsciiLower(static_cast<unsigned char>(c))) << (8 * filled);
    if (++filled == 8) {
      hash = Mix(word ^ kOdd1, hash ^ kOdd2);
      word = 0;
      filled = 0;
    }
  }
  return Mix(word ^ kOdd1, hash ^ kOdd2 ^ Seed());
}

}  // namespace

TFoldedName::TFoldedName(std::string_view name) : isAscii_(IsAscii(name)) {
  if (isAscii_)
    ascii_ = name;
  else
    folded_ = CaseFold(name);
  // A folded name holds no upper-case ASCII letter, so lowering changes
  // nothing in it: an ASCII name and the name it folds to hash alike.
  hash_ = LoweredHash(isAscii_ ? ascii_ : std::string_view(folded_));
}

bool TFoldedName::Matches(std::string_view other) const {
  // Both sides lowered: a folded text holds no upper-case ASCII letter.
  const auto sameLowered = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (AsciiLower(static_cast<unsigned char>(a[i])) != AsciiLower(static_cast<unsigned char>(b[i]))) return false;
    return true;
  };
  const std::string_view mine = isAscii_ ? ascii_ : std::string_view(folded_);
  return IsAscii(other) ? sameLowered(mine, other) : sameLowered(mine, CaseFold(other));
}

std::uint32_t TFoldedNameIndex::TagOf(std::uint64_t hash) {
  const std::uint64_t mixed = Mix(hash, kOdd1);
  return static_cast<std::uint32_t>(mixed ^ (mixed >> 32));
}

void TFoldedNameIndex::Rehash(std::size_t slots) {
  std::vector<Slot> old(slots);
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.id == kNoId) continue;
    std::size_t at = slot.tag & Mask();
    while (slots_[at].id != kNoId) at = (at + 1) & Mask();
    slots_[at] = slot;
  }
}

}  // namespace rtl
