/*
 * Serializes a component tree into a binary stream: a signature, then for each component its class
 * name, its name, its stored properties and its children, with each list closed by an end marker.
 * WriteComponent recurses through GetChildren, and WriteProperties walks the published properties
 * and then DefineProperties. WriteProperty dispatches on the property kind to typed writers, each
 * of which emits a one-byte value tag followed by little-endian data. Nested objects and
 * sub-components are flattened into dotted names built up in prefix_, which collections reset,
 * while root_ and depth_ are shared by the whole walk.
 */
#include <cstring>
#include <limits>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ExtendedFloat.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"

namespace rtl {

namespace {

// Both WriteComponent and WriteProperties increment depth_, so a component together with its
// properties uses two levels of this limit.
constexpr int kMaxWriteDepth = 256;

template <class T>
void WriteLittleEndian(TWriter& writer, T value) {
  std::uint8_t bytes[sizeof(T)];
  // The value's bytes go into a 64-bit integer and are shifted out lowest first; for example,
  // int16 0x1234 on a little-endian host is written as 34 12.
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof(T));
  for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  writer.Write(bytes, sizeof bytes);
}

}  // namespace

void TWriter::WriteSignature() { Write(kFilerSignature, sizeof kFilerSignature); }

void TWriter::WriteRootComponent(TComponent* root) {
  // root_ is set before anything is written so that ReferenceName can shorten references to the
  // root and to components it owns.
  root_ = root;
  WriteSignature();
  WriteComponent(root);
}

void TWriter::WriteComponent(TComponent* component) {
  // Without WriteRootComponent, the first component written becomes the root and no signature is
  // emitted.
  if (!root_) root_ = component;
  if (++depth_ > kMaxWriteDepth) throw EWriteError("Component tree too deep to write");
  component->IncludeState(csWriting);
  // On any exception the csWriting state and depth_ are restored before the exception is rethrown.
  try {
    WriteStr(component->ClassName());
    WriteStr(component->Name());
    WriteProperties(component);
    // This end marker closes the property list, and the one after the children closes the child
    // list.
    WriteListEnd();
    component->GetChildren([this](TComponent* child) { WriteComponent(child); }, root_);
    WriteListEnd();
  } catch (...) {
    component->ExcludeState(csWriting);
    --depth_;
    throw;
  }
  component->ExcludeState(csWriting);
  --depth_;
}

void TWriter::WriteProperties(TPersistent* instance) {
  if (++depth_ > kMaxWriteDepth) throw EWriteError("Nested properties too deep to write");
  // Run-time-only properties are skipped, and DefineProperties lets the instance add extra
  // properties through DefineProperty or DefineBinaryProperty on this writer.
  for (const TPropertyInfo* property : PublishedOf(instance->ClassType()).Properties())
    if (!property->IsRunTimeOnly()) WriteProperty(instance, *property);
  instance->DefineProperties(*this);
  --depth_;
}

void TWriter::WriteProperty(TPersistent* instance, const TPropertyInfo& property) {
  // A property that is not stored is left out entirely, including its name.
  if (!property.IsStored(instance)) return;
  const std::string& name = property.Name();
  switch (property.Kind()) {
    case pkInteger:
      WritePropertyName(name);
      return WriteInteger(property.GetOrdinal(instance));
    case pkEnumeration:
      WritePropertyName(name);
      return WriteIdent(property.EnumType()->Name(static_cast<int>(property.GetOrdinal(instance))));
    case pkBoolean:
      WritePropertyName(name);
      return WriteBoolean(property.GetOrdinal(instance) != 0);
    case pkSet: {
      // The ordinal is read as a bit mask in which bit i means element i, and elements past 64 are
      // ignored; for example, 0b101 writes the names of elements 0 and 2.
      const auto bits = static_cast<std::uint64_t>(property.GetOrdinal(instance));
      std::vector<std::string> names;
      for (int i = 0; i < property.EnumType()->Count() && i < 64; ++i)
        if (bits & (std::uint64_t{1} << i)) names.push_back(property.EnumType()->Name(i));
      WritePropertyName(name);
      return WriteSet(names);
    }
    case pkFloat:
      WritePropertyName(name);
      return WriteFloat(property.GetFloat(instance));
    case pkString:
      WritePropertyName(name);
      return WriteString(property.GetString(instance));
    case pkWideString:
      WritePropertyName(name);
      return WriteWideString(property.GetWideString(instance));
    case pkComponent: {
      auto* component = static_cast<TComponent*>(property.GetObject(instance));
      // A sub-component is written inline as nested properties, not as a reference.
      if (component && component->IsSubComponent()) return WriteNestedProperties(name, component);
      const std::string reference = ReferenceName(component);
      // A null, unnamed or unresolvable component leaves the property out.
      if (reference.empty()) return;
      WritePropertyName(name);
      return WriteIdent(reference);
    }
    case pkEvent: {
      const std::string method = property.GetMethodName(instance);
      if (method.empty()) return;
      WritePropertyName(name);
      return WriteIdent(method);
    }
    case pkObject: {
      auto* nested = dynamic_cast<TPersistent*>(property.GetObject(instance));
      if (nested) WriteNestedProperties(name, nested);
      return;
    }
    case pkCollection: {
      auto* collection = dynamic_cast<TCollection*>(property.GetObject(instance));
      if (!collection || collection->Count() == 0) return;
      WritePropertyName(name);
      WriteValue(TValueType::vaCollection);
      // Collection items get a fresh name prefix, which is restored even on an exception; each
      // item is wrapped in its own list, and one extra end marker closes the collection.
      const std::string outer = prefix_;
      prefix_.clear();
      try {
        for (int i = 0; i < collection->Count(); ++i) {
          WriteListBegin();
          WriteProperties(collection->Items(i));
          WriteListEnd();
        }
      } catch (...) {
        prefix_ = outer;
        throw;
      }
      prefix_ = outer;
      return WriteListEnd();
    }
  }
}

void TWriter::WriteNestedProperties(const std::string& name, TPersistent* nested) {
  const std::string outer = prefix_;
  // For example, with an empty prefix, property Size inside Font is written as "Font.Size", and
  // deeper nesting adds further segments.
  prefix_ += name + ".";
  try {
    WriteProperties(nested);
  } catch (...) {
    prefix_ = outer;
    throw;
  }
  prefix_ = outer;
}

std::string TWriter::ReferenceName(TComponent* component) const {
  // The root and components owned by the root are named bare, while others are qualified by their
  // owner, as in "Form2.Button1"; otherwise the result is empty.
  if (!component || component->Name().empty()) return {};
  if (component == root_ || component->Owner() == root_) return component->Name();
  TComponent* owner = component->Owner();
  if (owner && !owner->Name().empty()) return owner->Name() + "." + component->Name();
  return {};
}

void TWriter::WritePropertyName(std::string_view name) { WriteStr(prefix_ + std::string(name)); }

void TWriter::DefineProperty(std::string_view name, const TReaderProc&, const TWriterProc& writeData, bool hasData) {
  // Nothing is written when hasData is false or there is no writer callback, and the reader
  // callback is ignored.
  if (!hasData || !writeData) return;
  WritePropertyName(name);
  writeData(*this);
}

void TWriter::DefineBinaryProperty(std::string_view name, const TStreamProc&, const TStreamProc& writeData,
                                   bool hasData) {
  if (!hasData || !writeData) return;
  // The data is buffered in memory first so that its size is known for the length prefix.
  TMemoryStream data;
  writeData(data);
  WritePropertyName(name);
  WriteBinary(data.Memory(), static_cast<std::size_t>(data.Size()));
}

void TWriter::WriteValue(TValueType type) {
  const auto byte = static_cast<std::uint8_t>(type);
  Write(&byte, 1);
}

void TWriter::WriteInteger(std::int64_t value) {
  // The smallest width that holds the value is chosen; for example, 100 gives vaInt8 64, and 200
  // gives vaInt16 C8 00.
  if (value >= -128 && value <= 127) {
    WriteValue(TValueType::vaInt8);
    WriteLittleEndian(*this, static_cast<std::int8_t>(value));
  } else if (value >= -32768 && value <= 32767) {
    WriteValue(TValueType::vaInt16);
    WriteLittleEndian(*this, static_cast<std::int16_t>(value));
  } else if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) {
    WriteValue(TValueType::vaInt32);
    WriteLittleEndian(*this, static_cast<std::int32_t>(value));
  } else {
    WriteValue(TValueType::vaInt64);
    WriteLittleEndian(*this, value);
  }
}

void TWriter::WriteBoolean(bool value) { WriteValue(value ? TValueType::vaTrue : TValueType::vaFalse); }

void TWriter::WriteFloat(double value) {
  WriteValue(TValueType::vaExtended);
  // Floats are stored as a 10-byte extended value produced by DoubleToExtended.
  const TExtended80 bytes = DoubleToExtended(value);
  Write(bytes.data(), bytes.size());
}

void TWriter::WriteSingle(float value) {
  WriteValue(TValueType::vaSingle);
  WriteLittleEndian(*this, value);
}

void TWriter::WriteDouble(double value) {
  WriteValue(TValueType::vaDouble);
  WriteLittleEndian(*this, value);
}

void TWriter::WriteDate(double value) {
  WriteValue(TValueType::vaDate);
  WriteLittleEndian(*this, value);
}

void TWriter::WriteCurrency(std::int64_t tenThousandths) {
  WriteValue(TValueType::vaCurrency);
  // The amount is stored as an integer count of ten-thousandths, so 1.5 becomes 15000.
  WriteLittleEndian(*this, tenThousandths);
}

void TWriter::WriteString(std::string_view utf8) {
  // ASCII text of at most 255 bytes uses a one-byte length; anything else gets a 32-bit length and
  // vaLString for ASCII or vaUTF8String otherwise.
  if (IsAscii(utf8) && utf8.size() <= 255) {
    WriteValue(TValueType::vaString);
    return WriteStr(utf8);
  }
  if (utf8.size() > std::numeric_limits<std::uint32_t>::max()) throw EWriteError("String too long to write");
  WriteValue(IsAscii(utf8) ? TValueType::vaLString : TValueType::vaUTF8String);
  WriteLittleEndian(*this, static_cast<std::uint32_t>(utf8.size()));
  Write(utf8.data(), utf8.size());
}

void TWriter::WriteWideString(std::u16string_view text) {
  bool ascii = true;
  for (char16_t unit : text) ascii = ascii && unit < 0x80;
  // All-ASCII UTF-16 text goes through WriteString so that it takes the narrow form.
  if (ascii) return WriteString(Utf16ToUtf8(text));
  // The count is checked before it is narrowed to a 32-bit length.
  if (text.size() > std::numeric_limits<std::uint32_t>::max() / 2) throw EWriteError("String too long to write");
  WriteValue(TValueType::vaWString);
  WriteLittleEndian(*this, static_cast<std::uint32_t>(text.size()));
  for (char16_t unit : text) WriteLittleEndian(*this, static_cast<std::uint16_t>(unit));
}

void TWriter::WriteIdent(std::string_view ident) {
  // False, True and nil are matched case-insensitively and written as single tags with no text.
  if (SameText(ident, "False")) return WriteValue(TValueType::vaFalse);
  if (SameText(ident, "True")) return WriteValue(TValueType::vaTrue);
  if (SameText(ident, "nil")) return WriteValue(TValueType::vaNil);
  WriteValue(TValueType::vaIdent);
  WriteStr(ident);
}

void TWriter::WriteSet(const std::vector<std::string>& names) {
  WriteValue(TValueType::vaSet);
  for (const std::string& name : names) WriteStr(name);
  // An empty string ends the set, so an empty element name would end it early.
  WriteStr("");
}

void TWriter::WriteBinary(const void* data, std::size_t size) {
  if (size > std::numeric_limits<std::uint32_t>::max()) throw EWriteError("Binary value too long to write");
  WriteValue(TValueType::vaBinary);
  WriteLittleEndian(*this, static_cast<std::uint32_t>(size));
  if (size) Write(data, size);
}

void TWriter::WriteStr(std::string_view text) {
  // Short strings carry a one-byte length, so anything longer than 255 bytes is rejected, and the
  // message quotes at most its first 32 characters.
  if (text.size() > 255)
    throw EWriteError(Format("Name too long to write: %.*s...", 32, std::string(text).c_str()));
  const auto length = static_cast<std::uint8_t>(text.size());
  Write(&length, 1);
  if (length) Write(text.data(), length);
}

void WriteComponentToStream(TStream& stream, TComponent* root) {
  // The writer writes the signature followed by the whole tree under root.
  TWriter writer(stream);
  writer.WriteRootComponent(root);
}

}  // namespace rtl
