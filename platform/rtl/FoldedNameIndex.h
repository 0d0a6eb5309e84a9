#pragma once
// Names that compare as rtl::CaseFold compares them (the section and key
// names of ini files), and an index that finds such names among many in a
// time that does not grow with how many it holds, at a few bytes each.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// A name as it compares: its folded form (an ASCII name with its letters
// lowered, any other by rtl::CaseFold) and a hash of that form. The hash is
// seeded afresh in each process, so that no file can be made whose names
// all come to the same place of an index.
class TFoldedName {
 public:
  explicit TFoldedName(std::string_view name);

  std::uint64_t Hash() const { return hash_; }
  // Whether `other` folds to the same text as this name.
  bool Matches(std::string_view other) const;

 private:
  std::string folded_;     // a name that is not ASCII, folded
  std::string_view ascii_;  // an ASCII name as given, else empty
  bool isAscii_;
  std::uint64_t hash_;
};

// Ids by the hash of what each stands for. The index keeps neither names nor
// what the ids stand for: each call is told which id is the one sought.
class TFoldedNameIndex {
 public:
  static constexpr std::uint32_t kNoId = UINT32_MAX;

  // Room for `count` ids in all: an index told how many it will hold takes
  // its room once, rather than growing to it.
  void Reserve(std::size_t count) {
    if (count * 4 > slots_.size() * 3) Rehash(std::bit_ceil(std::max<std::size_t>(16, count * 4 / 3 + 1)));
  }

  // Brings the place of `hash` into the cache, for a Find or FindOrAdd
  // soon after: an index of many names is looked at in places far apart.
  void Prefetch(std::uint64_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[TagOf(hash) & Mask()]);
  }

  // The id added under `hash` that `same(id)` accepts, or kNoId.
  template <typename Same>
  std::uint32_t Find(std::uint64_t hash, Same same) const {
    if (slots_.empty()) return kNoId;
    const std::uint32_t tag = TagOf(hash);
    for (std::size_t at = tag & Mask();; at = (at + 1) & Mask()) {
      const Slot& slot = slots_[at];
      if (slot.id == kNoId) return kNoId;
      if (slot.tag == tag && same(slot.id)) return slot.id;
    }
  }

  // As Find; when none is found, `id` is added under `hash` and returned.
  template <typename Same>
  std::uint32_t FindOrAdd(std::uint64_t hash, std::uint32_t id, Same same) {
    Reserve(count_ + 1);
    const std::uint32_t tag = TagOf(hash);
    for (std::size_t at = tag & Mask();; at = (at + 1) & Mask()) {
      Slot& slot = slots_[at];
      if (slot.id == kNoId) {
        slot = {tag, id};
        ++count_;
        return id;
      }
      if (slot.tag == tag && same(slot.id)) return slot.id;
    }
  }

 private:
  struct Slot {
    std::uint32_t tag;
    std::uint32_t id = kNoId;
  };

  static std::uint32_t TagOf(std::uint64_t hash);
  std::size_t Mask() const { return slots_.size() - 1; }
  void Rehash(std::size_t slots);

  std::vector<Slot> slots_;  // a power of two of them, at most three in four taken
  std::size_t count_ = 0;
};

}  // namespace rtl
