#pragma once
// The class library's JSON value, over nlohmann-json: parse a text, look up
// an object's member by name, take an array's elements, and give a value
// back as JSON text.
//
// A value may be empty (a member that was not found). Looking up a member of
// an empty value, or of a value that is no object, gives an empty value, so
// a path of lookups needs one check at its end. Reading a value as an array
// or as JSON text when it is not one raises EJsonError. Values share the
// parsed tree: each one keeps it alive, so they stay valid on their own.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/Exceptions.h"

namespace net {

class EJsonError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

class TJsonValue {
 public:
  // An empty value.
  TJsonValue() = default;
  // The one JSON value that `text` holds (RFC 8259; no comments). Raises
  // EJsonError with the place of the fault when the text is anything else.
  static TJsonValue Parse(std::string_view text);

  explicit operator bool() const { return static_cast<bool>(node_); }
  bool IsArray() const;
  // The member called `name` (case-sensitive; of a name given twice, the
  // last); empty when there is none or this is no object.
  TJsonValue Member(std::string_view name) const;
  // The number of elements of an array; raises EJsonError for any other value.
  std::size_t Count() const;
  // Element `index` of an array; raises EJsonError for any other value or an
  // index past the end.
  TJsonValue Item(std::size_t index) const;
  // The value written as compact JSON text: no spaces, strings in double
  // quotes. Raises EJsonError for an empty value.
  std::string ToJson() const;

 private:
  struct TNode;  // a value inside a parsed tree, and the tree that holds it
  explicit TJsonValue(std::shared_ptr<const TNode> node) : node_(std::move(node)) {}
  bool IsObject() const;
  const TNode& ArrayNode() const;

  std::shared_ptr<const TNode> node_;
};

}  // namespace net
