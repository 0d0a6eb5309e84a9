/*
 * Wraps a pugixml document. LoadFromFile reads the whole file through rtl::ReadWholeFile, parses
 * the bytes, and keeps the tree only when it has exactly one top-level element. TXmlNode holds a
 * raw pugixml node pointer and rebuilds a pugi::xml_node from it on each call. Nodes point into
 * the document's tree, so a reset or a reload leaves earlier nodes dangling.
 */
#include "platform/net/XmlDocument.h"

#include <pugixml.hpp>

#include "platform/rtl/Streams.h"

namespace net {

// An empty node gives an empty name, as pugixml's null node does.
std::string TXmlNode::Name() const { return pugi::xml_node(node_).name(); }

TXmlNode TXmlNode::FindNode(std::string_view name) const {
  // Only element children can match; nodes of other types are skipped.
  for (pugi::xml_node child : pugi::xml_node(node_).children())
    if (child.type() == pugi::node_element && name == child.name()) return TXmlNode(child.internal_object());
  return {};
}

std::string TXmlNode::Text() const {
  if (!node_) throw EXmlError("No such XML element");
  // An element with no character data gives an empty string, not an error.
  return pugi::xml_node(node_).text().get();
}

namespace {

// pugixml takes a sequence of top-level elements; a document has one.
bool HasOneDocumentElement(const pugi::xml_document& document) {
  int elements = 0;
  for (pugi::xml_node child : document.children())
    if (child.type() == pugi::node_element) ++elements;
  return elements == 1;
}

// The file's bytes; a FIFO or device is refused, not waited for or read.
rtl::TBytes ReadXmlFile(const std::string& fileName, std::size_t mostBytes) {
  try {
    return rtl::ReadWholeFile(fileName, mostBytes);
  } catch (const rtl::EStreamError& e) {
    throw EXmlError(rtl::Format("%s: %s", fileName.c_str(), e.what()));
  }
}

}  // namespace

TXmlDocument::TXmlDocument() : document_(std::make_unique<pugi::xml_document>()) {}

TXmlDocument::~TXmlDocument() = default;

void TXmlDocument::LoadFromFile(const std::string& fileName, std::size_t mostBytes) {
  // Reset first, so a file that cannot be read leaves the document empty rather than still holding
  // the previous tree.
  document_->reset();
  const rtl::TBytes bytes = ReadXmlFile(fileName, mostBytes);
  const pugi::xml_parse_result result = document_->load_buffer(bytes.data(), bytes.size());
  if (!result) {
    document_->reset();
    throw EXmlError(rtl::Format("%s: %s at offset %lld", fileName.c_str(), result.description(),
                                static_cast<long long>(result.offset)));
  }
  // Several top-level elements get through load_buffer, so they are refused here.
  if (!HasOneDocumentElement(*document_)) {
    document_->reset();
    throw EXmlError(rtl::Format("%s: not one document element", fileName.c_str()));
  }
}

// With nothing loaded, document_element() is a null node, so this gives an empty TXmlNode.
TXmlNode TXmlDocument::DocumentElement() const { return TXmlNode(document_->document_element().internal_object()); }

}  // namespace net
