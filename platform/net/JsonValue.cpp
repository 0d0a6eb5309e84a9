/*
 * Parses the text once into an nlohmann tree owned through a shared pointer, and hands out values
 * that each pair that pointer with a pointer to one node inside the tree. Member and Item build
 * new values over the same tree, so any value keeps the whole tree alive and stays usable after
 * the value it came from is gone.
 */
#include "platform/net/JsonValue.h"

#include <nlohmann/json.hpp>

namespace net {

// Both fields are set together: value points into *tree, and sharing tree keeps that pointer
// valid.
struct TJsonValue::TNode {
  std::shared_ptr<const nlohmann::json> tree;
  const nlohmann::json* value;
};

TJsonValue TJsonValue::Parse(std::string_view text) {
  try {
    auto tree = std::make_shared<const nlohmann::json>(nlohmann::json::parse(text.begin(), text.end()));
    const nlohmann::json* root = tree.get();
    return TJsonValue(std::make_shared<const TNode>(TNode{std::move(tree), root}));
  } catch (const nlohmann::json::exception& e) {
    throw EJsonError(std::string("Not one JSON value: ") + e.what());
  }
}

bool TJsonValue::IsObject() const { return node_ && node_->value->is_object(); }

bool TJsonValue::IsArray() const { return node_ && node_->value->is_array(); }

TJsonValue TJsonValue::Member(std::string_view name) const {
  if (!IsObject()) return {};
  const auto member = node_->value->find(name);
  if (member == node_->value->end()) return {};
  return TJsonValue(std::make_shared<const TNode>(TNode{node_->tree, &*member}));
}

// Count and Item share this check, so an empty value or one that is no array raises before its
// size is read.
const TJsonValue::TNode& TJsonValue::ArrayNode() const {
  if (!IsArray()) throw EJsonError("JSON value is no array");
  return *node_;
}

std::size_t TJsonValue::Count() const { return ArrayNode().value->size(); }

TJsonValue TJsonValue::Item(std::size_t index) const {
  const TNode& array = ArrayNode();
  if (index >= array.value->size())
    throw EJsonError("JSON array of " + std::to_string(array.value->size()) + " elements has no element " +
                     std::to_string(index));
  return TJsonValue(std::make_shared<const TNode>(TNode{array.tree, &(*array.value)[index]}));
}

std::string TJsonValue::ToJson() const {
  if (!node_) throw EJsonError("No such JSON value");
  return node_->value->dump();
}

}  // namespace net
