#pragma once
// A contiguous sequence with room at both ends: a replacement moves the
// shorter side of the sequence, so edits near either end cost the size of
// the edit (amortized), not of the whole sequence. For plain values
// (characters, positions, widths).
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vg {

template <class T>
class TvgDevector {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  std::size_t size() const { return FEnd - FBegin; }
  bool empty() const { return FEnd == FBegin; }
  const T* begin() const { return FStore.data() + FBegin; }
  const T* end() const { return FStore.data() + FEnd; }
  const T& operator[](std::size_t i) const { return FStore[FBegin + i]; }
  T& operator[](std::size_t i) { return FStore[FBegin + i]; }
  std::basic_string_view<T> View() const { return {begin(), size()}; }

  void Assign(const T* items, std::size_t count) {
    FStore.assign(items, items + count);
    FBegin = 0;
    FEnd = count;
  }
  void Clear() { Assign(nullptr, 0); }

  // The count items at `at` give way to the given ones.
  void Replace(std::size_t at, std::size_t count, const T* items, std::size_t n) {
    if (n > count) Open(at + count, n - count, at < size() - at - count);
    else if (n < count) Close(at + n, count - n, at < size() - at - count);
    std::copy(items, items + n, FStore.begin() + static_cast<std::ptrdiff_t>(FBegin + at));
  }
  void Resize(std::size_t count, T value = {}) {
    if (count <= size()) {
      Close(count, size() - count, false);
      return;
    }
    const std::size_t old = size();
    Open(old, count - old, false);
    std::fill(FStore.begin() + static_cast<std::ptrdiff_t>(FBegin + old), FStore.begin() + static_cast<std::ptrdiff_t>(FEnd), value);
  }

 private:
  using Diff = std::ptrdiff_t;
  T* At(std::size_t i) { return FStore.data() + FBegin + i; }

  // Makes room for n items before item `at`, moving the items ahead of it
  // back or those from it on forward.
  void Open(std::size_t at, std::size_t n, bool moveFront) {
    if (moveFront ? FBegin < n : FStore.size() - FEnd < n) Regrow(n);
    if (moveFront) {
      std::move(At(0), At(at), At(0) - n);
      FBegin -= n;
    } else {
      std::move_backward(At(at), At(size()), At(size()) + n);
      FEnd += n;
    }
  }
  // Drops the n items from `at` on, closing the hole from the shorter side.
  void Close(std::size_t at, std::size_t n, bool moveFront) {
    if (moveFront) {
      std::move_backward(At(0), At(at), At(at + n));
      FBegin += n;
    } else {
      std::move(At(at + n), At(size()), At(at));
      FEnd -= n;
    }
  }
  // Room for at least `extra` more items at each end.
  void Regrow(std::size_t extra) {
    const std::size_t count = size();
    std::vector<T> store(2 * (count + extra) + 16);
    const std::size_t begin = (store.size() - count) / 2;
    std::copy(At(0), At(count), store.begin() + static_cast<Diff>(begin));
    FStore = std::move(store);
    FBegin = begin;
    FEnd = begin + count;
  }

  std::vector<T> FStore;
  std::size_t FBegin = 0;
  std::size_t FEnd = 0;
};

}  // namespace vg
