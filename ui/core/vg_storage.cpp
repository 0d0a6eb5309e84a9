/*
 * Keeps named values (integers, floats, wide strings, booleans and binary blobs) and saves them as
 * one object in the rtl component stream format. That object has the class "Root", an empty object
 * name, one property per item and no children. TvgStorage owns a wide-string list that maps names
 * to TvgStorageItem objects. Values finds or creates an item, and each item setter records the
 * value together with its type tag. SaveToStream writes, through WriteItem, only the items whose
 * tag has an encoding, and LoadFromStream reads name and value pairs through ReadItem into Values.
 * A load therefore merges into the existing items instead of replacing them, and the file methods
 * convert between the binary and text forms.
 */
#include "ui/core/vg_storage.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"

RTL_DEFINE_CLASS(vg::TvgStorageItem)
RTL_DEFINE_CLASS(vg::TvgStorage)

namespace vg {

namespace {

using rtl::TValueType;

// 255 bytes is the longest name WriteStr can hold as a short string.
constexpr std::size_t kMaxShortString = 255;
constexpr const char* kRootClass = "Root";

// A name as a short string: at most 255 bytes, cut at a character's start.
std::string ShortName(const WideString& name) {
  // Example: if a two-byte character fills bytes 254 and 255, byte 255 is a continuation byte, so
  // cut moves back to 254 and the whole character is dropped, keeping 254 bytes.
  std::string utf8 = rtl::Utf16ToUtf8(name);
  if (utf8.size() <= kMaxShortString) return utf8;
  std::size_t cut = kMaxShortString;
  while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
  return utf8.substr(0, cut);
}

// The value types an item holds.
bool HasEncoding(TValueType type) {
  // Any tag not listed here, such as an item's tag before it is ever set, is skipped on save and
  // rejected on load.
  switch (type) {
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
    case TValueType::vaExtended:
    case TValueType::vaSingle:
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaWString:
    case TValueType::vaUTF8String:
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaBinary: return true;
    default: return false;
  }
}

}  // namespace

// ----- TvgStorageItem

void TvgStorageItem::SetAsInteger(std::int32_t value) {
  // Each setter also sets the tag, so WriteItem reads the matching field. The fields for other
  // types keep their old values.
  FAsInteger = value;
  FType = std::uint8_t(TValueType::vaInt32);
}

void TvgStorageItem::SetAsFloat(float value) {
  FAsFloat = value;
  FType = std::uint8_t(TValueType::vaSingle);
}

void TvgStorageItem::SetAsString(const WideString& value) {
  FAsString = value;
  FType = std::uint8_t(TValueType::vaWString);
}

void TvgStorageItem::SetAsBool(bool value) {
  // A boolean lives only in the tag, as vaTrue or vaFalse.
  FType = std::uint8_t(value ? TValueType::vaTrue : TValueType::vaFalse);
}

rtl::TMemoryStream& TvgStorageItem::AsStream() {
  // Even a call made only to read marks the item as binary. The stream is created on first use and
  // owned by the item.
  FType = std::uint8_t(TValueType::vaBinary);
  if (!FStream) FStream = std::make_unique<rtl::TMemoryStream>();
  return *FStream;
}

// ----- TvgStorage

TvgStorage::TvgStorage() : FItems(std::make_unique<TvgWideStringList>()) {}

TvgStorage::~TvgStorage() {
  // Items are deleted here as the list's attached objects.
  for (int i = 0; i < FItems->Count(); ++i) delete FItems->GetObject(i);
}

TvgStorageItem& TvgStorage::Values(const WideString& name) {
  // A missing name creates a new item, so the returned reference is never empty. It stays valid
  // while the storage lives.
  const int index = FItems->IndexOf(name);
  if (index >= 0) return *static_cast<TvgStorageItem*>(FItems->GetObject(index));
  auto* item = new TvgStorageItem;
  FItems->AddObject(name, item);
  return *item;
}

void TvgStorage::WriteItem(rtl::TWriter& writer, TvgStorageItem& item) {
  switch (TValueType(item.Type())) {
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    // Int8 and Int16 tags are written through WriteInteger like Int32.
    case TValueType::vaInt32: writer.WriteInteger(item.AsInteger()); break;
    case TValueType::vaExtended:
    case TValueType::vaSingle: writer.WriteFloat(item.AsFloat()); break;
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaWString:
    case TValueType::vaUTF8String: writer.WriteWideString(item.AsString()); break;
    case TValueType::vaFalse:
    case TValueType::vaTrue: writer.WriteValue(TValueType(item.Type())); break;
    case TValueType::vaBinary: {
      // The whole stream is copied from its start whatever its current position, and the position
      // is restored afterwards.
      const rtl::TBytes bytes = [&] {
        rtl::TMemoryStream& stream = item.AsStream();
        rtl::TBytes data(static_cast<std::size_t>(stream.Size()));
        const std::int64_t position = stream.Position();
        stream.SetPosition(0);
        if (!data.empty()) stream.ReadBuffer(data.data(), static_cast<std::int64_t>(data.size()));
        stream.SetPosition(position);
        return data;
      }();
      writer.WriteBinary(bytes.data(), bytes.size());
      break;
    }
    default: break;
  }
}

void TvgStorage::SaveToStream(rtl::TStream& stream) {
  rtl::TWriter writer(stream);
  writer.WriteSignature();
  writer.WriteStr(kRootClass);
  // The first string is the class name and this empty one is the object name.
  writer.WriteStr("");
  for (int i = 0; i < FItems->Count(); ++i) {
    auto& item = *static_cast<TvgStorageItem*>(FItems->GetObject(i));
    if (!HasEncoding(TValueType(item.Type()))) continue;  // never given a value
    writer.WriteStr(ShortName(FItems->Get(i)));
    WriteItem(writer, item);
  }
  // The first end marker closes the properties and the second closes the empty list of children.
  writer.WriteListEnd();
  writer.WriteListEnd();
}

void TvgStorage::ReadItem(rtl::TReader& reader, TvgStorageItem& item) {
  const TValueType type = reader.NextValue();
  // An unknown tag throws EReadError, which ends the load; items read before it keep their new
  // values.
  if (!HasEncoding(type)) throw rtl::EReadError("Invalid property value");
  switch (type) {
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32: item.SetAsInteger(std::int32_t(reader.ReadInteger())); break;
    case TValueType::vaExtended:
    case TValueType::vaSingle: item.SetAsFloat(float(reader.ReadFloat())); break;
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaWString:
    case TValueType::vaUTF8String: item.SetAsString(reader.ReadWideString()); break;
    case TValueType::vaFalse:
    case TValueType::vaTrue: item.SetAsBool(reader.ReadBoolean()); break;
    case TValueType::vaBinary: {
      reader.ReadValue();
      const rtl::TBytes bytes = reader.ReadBinary();
      rtl::TMemoryStream& stream = item.AsStream();
      stream.SetSize(0);
      if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
      stream.SetPosition(0);
      break;
    }
    default: break;
  }
  // The stream's own tag is kept, so vaInt8 stays vaInt8 instead of the vaInt32 set by
  // SetAsInteger, and the next save writes the same kind.
  item.SetType(std::uint8_t(type));
}

void TvgStorage::LoadFromStream(rtl::TStream& stream) {
  rtl::TReader reader(stream);
  reader.ReadSignature();
  // The class and object names are read and ignored, so any root name is accepted.
  reader.ReadStr();
  reader.ReadStr();
  while (!reader.EndOfList()) {
    // A name that occurs twice in the stream loads into the same item, and the later value wins.
    const WideString name = rtl::Utf8ToUtf16(reader.ReadStr());
    ReadItem(reader, Values(name));
  }
  reader.ReadListEnd();  // end of the properties
  reader.ReadListEnd();  // end of the children
}

// The file holds the text form, and LoadFromFile turns it back into binary before parsing.
void TvgStorage::SaveToFile(const std::string& fileName) {
  rtl::TMemoryStream binary;
  SaveToStream(binary);
  binary.SetPosition(0);
  rtl::TMemoryStream text;
  rtl::ObjectBinaryToText(binary, text);
  text.SaveToFile(fileName);
}

void TvgStorage::LoadFromFile(const std::string& fileName) {
  rtl::TFileStream file(fileName, rtl::fmOpenRead);
  rtl::TMemoryStream binary;
  rtl::ObjectTextToBinary(file, binary);
  binary.SetPosition(0);
  LoadFromStream(binary);
}

}  // namespace vg
