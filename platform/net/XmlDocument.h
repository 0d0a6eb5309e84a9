#pragma once
// The class library's XML document, over pugixml: load a file, take its
// document element, find a direct child by name, read an element's text.
//
// A node may be empty (a child that was not found). Finding under an empty
// node gives an empty node, so a path of lookups needs one check at its
// end; Text of an empty node raises EXmlError, as reading a missing element
// fails in the class library.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/Exceptions.h"

namespace pugi {  // the library's tree, never dereferenced outside XmlDocument.cpp
class xml_document;
struct xml_node_struct;
}  // namespace pugi

namespace net {

// The most bytes an XML file read whole may hold (the version description
// the program reads is a few hundred).
inline constexpr std::size_t kXmlFileLimit = std::size_t{256} << 10;

class EXmlError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

class TXmlNode {
 public:
  TXmlNode() = default;

  explicit operator bool() const { return node_ != nullptr; }
  std::string Name() const;
  // The first direct child element called `name` (case-sensitive).
  TXmlNode FindNode(std::string_view name) const;
  // The element's text content (its character data, CDATA included).
  std::string Text() const;

 private:
  friend class TXmlDocument;
  explicit TXmlNode(pugi::xml_node_struct* node) : node_(node) {}

  pugi::xml_node_struct* node_ = nullptr;
};

// Owns the parsed tree; nodes handed out are valid while it lives and until
// the next load.
class TXmlDocument {
 public:
  TXmlDocument();
  ~TXmlDocument();

  // Raises EXmlError naming the file when it cannot be read, is no regular
  // file (a FIFO is not waited for), holds more than `mostBytes` bytes (none
  // of them read: rtl::ReadWholeFile) or is not well formed; the document is
  // then empty.
  void LoadFromFile(const std::string& fileName, std::size_t mostBytes = kXmlFileLimit);
  // Empty when nothing is loaded.
  TXmlNode DocumentElement() const;

 private:
  std::unique_ptr<pugi::xml_document> document_;
};

}  // namespace net
