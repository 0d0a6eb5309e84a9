#pragma once
// Enumerations with named values: one value/name table per enumeration type,
// used both ways (a value's name, the value of a name). Streaming, the
// property tables (TypeInfo.h) and the inspector read the names.
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace rtl {

class TEnumInfo {
 public:
  // `names` is the comma-separated list of value names, values 0, 1, 2...
  TEnumInfo(const char* typeName, std::string_view names);
  const std::string& TypeName() const { return typeName_; }
  int Count() const { return static_cast<int>(names_.size()); }
  // The name of `value`, "" outside 0..Count-1.
  const std::string& Name(int value) const;
  // The value named `name` (case-insensitive), nullopt when there is none.
  std::optional<int> Value(std::string_view name) const;

 private:
  std::string typeName_;
  std::vector<std::string> names_;
};

// Names the values of an enumeration declared before (in the enumeration's
// namespace, at namespace scope): RTL_ENUM_NAMES(TAlign, alNone, alTop,
// alBottom). The values must be 0, 1, 2... in the order named.
#define RTL_ENUM_NAMES(Type, ...)                                   \
  inline const ::rtl::TEnumInfo& RtlEnumInfo(Type) {                \
    static const ::rtl::TEnumInfo info(#Type, #__VA_ARGS__);        \
    return info;                                                    \
  }
// Declares an enumeration and names its values in one go:
// RTL_ENUM(TAlign, alNone, alTop, alBottom).
#define RTL_ENUM(Type, ...) \
  enum Type { __VA_ARGS__ }; \
  RTL_ENUM_NAMES(Type, __VA_ARGS__)

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  { RtlEnumInfo(e) } -> std::same_as<const TEnumInfo&>;
};

template <NamedEnum E>
const TEnumInfo& EnumInfoOf() {
  return RtlEnumInfo(E{});
}
template <NamedEnum E>
const std::string& EnumName(E value) {
  return EnumInfoOf<E>().Name(static_cast<int>(value));
}
template <NamedEnum E>
std::optional<E> EnumValue(std::string_view name) {
  auto value = EnumInfoOf<E>().Value(name);
  return value ? std::optional<E>(static_cast<E>(*value)) : std::nullopt;
}

}  // namespace rtl
