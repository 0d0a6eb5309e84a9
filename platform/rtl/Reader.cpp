/*
 * Reads a component tree from a binary stream. ReadRootComponent checks the signature and makes or
 * reuses the root, then ReadComponentData reads each component's property list and child list
 * recursively, creating children owned by the root. Component references and events are queued as
 * fix-ups and resolved by name once the whole tree exists, after which each loaded component gets
 * Loaded. A Watch component takes free notifications so that components freed mid-read leave the
 * loaded list and fix-ups. Property errors either throw or, in lenient mode, are collected while
 * the bad value is skipped.
 */
#include <algorithm>
#include <cstring>

#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ExtendedFloat.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TypeInfo.h"

namespace rtl {

namespace {

// Counts nested components, collections and skipped values together; exceeding it stops a deeply
// nested stream before the recursion grows without bound.
constexpr int kMaxReadDepth = 256;

// A property error already reported with its component and property; it
// passes enclosing property reads unchanged.
class EPropertyReadError : public EReadError {
 public:
  using EReadError::EReadError;
};

// A property name the class does not publish or define; `path` is the
// (dotted) name the stream gave.
class EPropertyMissing : public EReadError {
 public:
  // The plain message names the full dotted path; the placed one names the class and the single
  // segment that failed, and PropertyError prefers it when text places are known.
  EPropertyMissing(const TPersistent& instance, std::string_view name, std::string_view path)
      : EReadError(Format("Property %.*s does not exist", static_cast<int>(path.size()), path.data())),
        placedMessage_(Format("%s has no property '%.*s'", instance.ClassName().c_str(), static_cast<int>(name.size()),
                              name.data())) {}
  const std::string& PlacedMessage() const { return placedMessage_; }

 private:
  std::string placedMessage_;
};

[[noreturn]] void InvalidValue() { throw EReadError("Invalid property value"); }

template <class T>
T ReadLittleEndian(TReader& reader) {
  std::uint8_t bytes[sizeof(T)];
  reader.Read(bytes, sizeof bytes);
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) bits |= std::uint64_t{bytes[i]} << (8 * i);
  T value;
  std::memcpy(&value, &bits, sizeof(T));
  return value;
}

std::string Latin1ToUtf8(const std::string& bytes) {
  // Each byte becomes the UTF-16 unit of the same value, so byte 0xE9 becomes U+00E9 before the
  // text is converted to UTF-8.
  std::u16string units(bytes.begin(), bytes.end());
  for (std::size_t i = 0; i < bytes.size(); ++i) units[i] = static_cast<unsigned char>(bytes[i]);
  return Utf16ToUtf8(units);
}

bool IsInteger(TValueType type) {
  return type == TValueType::vaInt8 || type == TValueType::vaInt16 || type == TValueType::vaInt32 ||
         type == TValueType::vaInt64;
}

// "Timer1 (TJvTimer)", or the class alone for a component without a name.
std::string Described(const TComponent* component) {
  return component->Name().empty() ? component->ClassName() : component->Name() + " (" + component->ClassName() + ")";
}

}  // namespace

// Hears of components freed during the read so the reader forgets them.
class TReader::Watch : public TComponent {
 public:
  explicit Watch(TReader& reader) : TComponent(nullptr), reader_(reader) {}

 protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    // Forgetting on removal keeps the reader from touching a component after it has been freed.
    if (operation == opRemove) reader_.Forget(component);
  }

 private:
  TReader& reader_;
};

TReader::~TReader() {
  // Releases the notifications first, while the watch still exists.
  ReleaseLoaded();
  if (watch_) watch_->Free();
}

void TReader::ReleaseLoaded() {
  for (TComponent* component : loaded_)
    if (component) watch_->RemoveFreeNotification(component);
  loaded_.clear();
  fixups_.clear();
}

void TReader::Forget(TComponent* component) {
  // Slots are nulled rather than erased, so the index loop that calls Loaded keeps valid positions
  // when Loaded frees a component.
  std::replace(loaded_.begin(), loaded_.end(), component, static_cast<TComponent*>(nullptr));
  std::erase_if(fixups_, [component](const Fixup& fixup) { return fixup.component == component; });
  if (current_ == component) current_ = nullptr;
  if (root_ == component) root_ = nullptr;
}

void TReader::CheckDepth() {
  // The check runs after the increment, so the 257th nested level is the first to fail.
  if (depth_ > kMaxReadDepth) throw EReadError("Stream nesting too deep");
}

// ----- structure

void TReader::ReadSignature() {
  char signature[4];
  // The first four bytes must equal kFilerSignature.
  Read(signature, sizeof signature);
  if (std::memcmp(signature, kFilerSignature, sizeof signature) != 0) throw EReadError("Invalid stream format");
}

namespace {
// Reads the optional prefix byte (high nibble F) and a child position.
void ReadPrefix(TReader& reader) {
  std::uint8_t byte = 0;
  reader.Read(&byte, 1);
  // A byte whose high nibble is not F belongs to the class name, so the stream steps back over it.
  if ((byte & 0xF0) != 0xF0) {
    reader.Stream().Seek(-1, TSeekOrigin::soCurrent);
    return;
  }
  // Flag 0x02 means a child position integer follows; it is read and discarded.
  if (byte & 0x02) reader.ReadInteger();
}
}  // namespace

std::string TReader::PeekRootClassName() {
  // The position is restored on success and on failure, so ReadRootComponent can still read from
  // the same place afterwards.
  const std::int64_t start = stream_.Position();
  try {
    ReadSignature();
    ReadPrefix(*this);
    std::string name = ReadStr();
    stream_.SetPosition(start);
    return name;
  } catch (...) {
    stream_.SetPosition(start);
    throw;
  }
}

TComponent* TReader::ReadRootComponent(TComponent* root) {
  ReadSignature();
  // Taken after the signature, so errors in the root's name point at the component itself.
  componentStart_ = stream_.Position();
  ReadPrefix(*this);
  const std::string className = ReadStr();
  std::string name = ReadStr();
  bool created = false;
  // Without a root, one is made from the stream's class name with no owner; only such a root is
  // freed on failure.
  if (!root) {
    TClass cls = FindClass(className);
    if (!cls->createComponent) throw EReadError(Format("Class %s cannot be read as a component", cls->name));
    root = cls->createComponent(nullptr);
    created = true;
  }
  if (!watch_) watch_ = new Watch(*this);
  root_ = root;
  loaded_.push_back(root);
  // The watch hears if the root is freed during the read, and Forget then clears root_.
  root->FreeNotification(watch_);
  try {
    root->IncludeState(csLoading);
    root->IncludeState(csReading);
    SetComponentName(root, std::move(name));
    ReadComponentData(root);
    // Fix-ups wait until every component exists, so a reference to a component later in the stream
    // still resolves.
    FixupReferences();
    for (std::size_t i = 0; i < loaded_.size(); ++i)
      if (TComponent* component = loaded_[i]) component->Loaded();
  } catch (...) {
    // Every component still alive leaves the loading states before the exception moves on.
    for (TComponent* component : loaded_)
      if (component) {
        component->ExcludeState(csReading);
        component->ExcludeState(csLoading);
      }
    // Checking root_ avoids freeing a created root that was already freed and forgotten during the
    // read.
    if (created && root_ == root) root->Free();
    ReleaseLoaded();
    throw;
  }
  ReleaseLoaded();
  return root;
}

TComponent* TReader::ReadComponent(TComponent* parent) {
  // Taken before the prefix so that error places point at the start of the component.
  const std::int64_t start = stream_.Position();
  ReadPrefix(*this);
  const std::string className = ReadStr();
  std::string name = ReadStr();
  TClass cls = nullptr;
  try {
    cls = FindClass(className);
  } catch (const EClassNotFound& e) {
    // Without text places the exception passes unchanged; with them, it gains the place and the
    // component's name, or its class name when the name is empty.
    if (places_.Empty()) throw;
    throw EClassNotFound(PlaceOf(start) + ": " + (name.empty() ? className : name) + ": " + e.Message());
  }
  componentStart_ = start;
  if (!cls->createComponent) throw EReadError(Format("Class %s cannot be read as a component", cls->name));
  // Children are always owned by the root; the visual parent is set separately by AdoptChild.
  TComponent* component = cls->createComponent(root_);
  loaded_.push_back(component);
  component->FreeNotification(watch_);
  try {
    component->IncludeState(csLoading);
    component->IncludeState(csReading);
    SetComponentName(component, std::move(name));
    // Only components that report HasParent are given the enclosing component as parent.
    if (parent && component->HasParent()) AdoptChild(parent, component, start);
    ReadComponentData(component);
  } catch (...) {
    // A component that Forget already removed has been freed, so it is freed here only while it is
    // still listed.
    if (std::find(loaded_.begin(), loaded_.end(), component) != loaded_.end()) component->Free();
    throw;
  }
  return component;
}

// A child its parent does not take in would silently join nothing: strict
// reading refuses it.
void TReader::AdoptChild(TComponent* parent, TComponent* child, std::int64_t start) {
  child->SetParentComponent(parent);
  // Lenient reading keeps a child that its parent refused; strict reading throws.
  if (lenient_ || child->GetParentComponent()) return;
  std::string message = Format("%s cannot be a child of %s", Described(child).c_str(), Described(parent).c_str());
  if (!places_.Empty()) message = PlaceOf(start) + ": " + message;
  throw EReadError(message);
}

void TReader::ReadComponentData(TComponent* component) {
  ++depth_;
  CheckDepth();
  TComponent* outer = current_;
  // current_ names the component for error messages and fix-ups; the outer one is restored after
  // the lists.
  current_ = component;
  while (!EndOfList()) ReadProperty(component);
  // Each of the two lists, properties and then children, ends with a zero byte.
  ReadListEnd();
  while (!EndOfList()) ReadComponent(component);
  ReadListEnd();
  current_ = outer;
  // Only csReading ends here; csLoading stays until the whole read finishes.
  component->ExcludeState(csReading);
  --depth_;
}

void TReader::SetComponentName(TComponent* component, std::string name) {
  if (OnSetName) OnSetName(component, name);
  TComponent* outer = current_;
  current_ = component;
  // Errors from SetName are reported as errors of the property Name at the component's start.
  propertyPath_ = "Name";
  propertyStart_ = componentStart_;
  try {
    component->SetName(name);
  } catch (const Exception& e) {
    // In lenient mode the read goes on with whatever name the component kept.
    PropertyError(e.Message());
  }
  // A child whose name matches a published field of the root must be the object that field holds;
  // a field holding another object is reported.
  if (!name.empty() && component != root_ && root_ && component->Name() == name) {
    const TFieldInfo* field = PublishedOf(root_->ClassType()).FindField(name);
    if (field && field->Get(root_) != component)
      PropertyError(Format("Field %s of %s is not a %s", field->Name().c_str(), root_->ClassName().c_str(),
                           component->ClassName().c_str()));
  }
  current_ = outer;
}

// ----- properties

std::string TReader::CurrentName() const {
  // Used in messages; an unnamed component shows its class name instead.
  if (!current_) return "?";
  return current_->Name().empty() ? current_->ClassName() : current_->Name();
}

// Offsets are taken relative to placesBase_, the stream position at which the placed text began.
std::string TReader::PlaceOf(std::int64_t offset) const { return places_.Describe(offset - placesBase_); }

void TReader::PropertyError(const std::string& message, const std::string& placedMessage) {
  // Builds a message such as "Error reading Button1.Caption: Invalid property value".
  std::string full = Format("Error reading %s.%s: %s", CurrentName().c_str(), propertyPath_.c_str(), message.c_str());
  if (!places_.Empty()) full = PlaceOf(propertyStart_) + ": " + (placedMessage.empty() ? full : placedMessage);
  // EPropertyReadError passes enclosing property reads unchanged, so a nested error is not
  // reported twice.
  if (!lenient_) throw EPropertyReadError(std::move(full));
  errors_.push_back(std::move(full));
}

void TReader::ReadProperty(TPersistent* instance) {
  const std::int64_t nameStart = stream_.Position();
  const std::string path = ReadStr();
  // Remembered so that a failed value can be skipped from its start.
  const std::int64_t valueStart = stream_.Position();
  try {
    propertyPath_ = path;
    propertyStart_ = nameStart;
    TPersistent* target = instance;
    std::string_view rest = path;
    // A dotted path such as "Font.Style" walks Font on the instance, then reads Style on the
    // object it holds; each hop must be an object, collection or component property holding a
    // persistent object.
    for (std::size_t dot; (dot = rest.find('.')) != std::string_view::npos; rest.remove_prefix(dot + 1)) {
      const TPropertyInfo* hop = PublishedOf(target->ClassType()).FindProperty(rest.substr(0, dot));
      TPersistent* next = nullptr;
      if (hop && (hop->Kind() == pkObject || hop->Kind() == pkCollection || hop->Kind() == pkComponent))
        next = dynamic_cast<TPersistent*>(hop->GetObject(target));
      if (!next) throw EPropertyMissing(*target, rest.substr(0, dot), path);
      target = next;
    }
    const TPropertyInfo* property = PublishedOf(target->ClassType()).FindProperty(rest);
    // Run-time-only properties are not read from the published table; like unknown names, they go
    // to DefineProperties.
    if (property && !property->IsRunTimeOnly()) return ReadPropertyValue(target, *property);
    // DefineProperties calls DefineProperty or DefineBinaryProperty back, and the matching definer
    // reads the value and sets pendingFound_.
    pendingName_ = rest;
    pendingFound_ = false;
    target->DefineProperties(*this);
    pendingName_.clear();
    if (!pendingFound_) throw EPropertyMissing(*target, rest, rest);
  } catch (const EPropertyReadError&) {
    throw;
  } catch (const std::exception& e) {  // custom property readers may raise anything
    const auto* missing = dynamic_cast<const EPropertyMissing*>(&e);
    pendingName_.clear();
    // Nested reads of collection items have overwritten the path and start, so they are restored
    // before reporting.
    propertyPath_ = path;
    propertyStart_ = nameStart;
    PropertyError(e.what(), missing ? missing->PlacedMessage() : std::string());
    // Rewinding to the value's start and skipping the whole value keeps the stream aligned on the
    // next property name.
    stream_.SetPosition(valueStart);
    SkipValue();
  }
}

void TReader::ReadPropertyValue(TPersistent* instance, const TPropertyInfo& property) {
  switch (property.Kind()) {
    case pkInteger:
      return property.SetOrdinal(instance, ReadInteger());
    case pkEnumeration: {
      const std::string ident = ReadIdent();
      // Enumerations are stored as identifiers and looked up by name in the property's enumeration
      // type.
      auto value = property.EnumType()->Value(ident);
      if (!value) InvalidValue();
      return property.SetOrdinal(instance, *value);
    }
    case pkBoolean:
      return property.SetOrdinal(instance, ReadBoolean() ? 1 : 0);
    case pkSet: {
      if (ReadValue() != TValueType::vaSet) InvalidValue();
      std::uint64_t bits = 0;
      // Each name's ordinal sets one bit: names with values 0 and 2 give bits 5; values of 64 or
      // more do not fit and are refused.
      for (const std::string& name : ReadSet()) {
        auto value = property.EnumType()->Value(name);
        if (!value || *value >= 64) InvalidValue();
        bits |= std::uint64_t{1} << *value;
      }
      return property.SetOrdinal(instance, static_cast<std::int64_t>(bits));
    }
    case pkFloat:
      return property.SetFloat(instance, ReadFloat());
    case pkString:
      return property.SetString(instance, ReadString());
    case pkWideString:
      return property.SetWideString(instance, ReadWideString());
    case pkComponent:
    case pkEvent:
      // nil clears the reference or event at once; an identifier is queued until every component
      // exists.
      if (NextValue() == TValueType::vaNil) {
        ReadValue();
        if (property.Kind() == pkEvent) return property.SetMethod(instance, nullptr, nullptr);
        return property.SetObject(instance, nullptr);
      }
      if (NextValue() != TValueType::vaIdent) InvalidValue();
      // The fix-up records the component, instance, property, name, path, enclosing items and
      // offset, so a later error reads as if raised here.
      fixups_.push_back({current_, instance, &property, ReadIdent(), propertyPath_, itemStack_, propertyStart_});
      return;
    case pkCollection: {
      if (ReadValue() != TValueType::vaCollection) InvalidValue();
      // The value is read into the collection object the property already holds.
      auto* collection = dynamic_cast<TCollection*>(property.GetObject(instance));
      if (!collection) InvalidValue();
      return ReadCollection(collection);
    }
    case pkObject:
      // A plain object property takes no direct value; its properties are reached only through
      // dotted paths.
      InvalidValue();
  }
}

void TReader::ReadCollection(TCollection* collection) {
  ++depth_;
  CheckDepth();
  // BeginUpdate is matched by EndUpdate on success and on failure.
  collection->BeginUpdate();
  // The item stack depth is restored on failure, so an error inside a nested item leaves the outer
  // items listed correctly.
  const std::size_t outerItems = itemStack_.size();
  try {
    // Pending fix-ups of the old items are dropped before Clear frees those items.
    DropFixupsOfItems(*collection);
    collection->Clear();
    while (!EndOfList()) {
      if (IsInteger(NextValue())) ReadInteger();  // the item's order value: items come in order
      ReadListBegin();
      // Items on the stack are recorded in each fix-up queued inside them, so a later reread of
      // the collection can drop those fix-ups.
      itemStack_.push_back(collection->Add());
      while (!EndOfList()) ReadProperty(itemStack_.back());
      itemStack_.pop_back();
      ReadListEnd();
    }
    ReadListEnd();
  } catch (...) {
    itemStack_.resize(outerItems);
    collection->EndUpdate();
    --depth_;
    throw;
  }
  collection->EndUpdate();
  --depth_;
}

// The items are about to be freed (the collection is read again): their
// references and events must not be set later. Only live items are compared.
void TReader::DropFixupsOfItems(const TCollection& collection) {
  std::vector<const TCollectionItem*> items;
  // The live items are gathered once, and each fix-up is tested against them.
  for (int i = 0; i < collection.Count(); ++i) items.push_back(collection.Items(i));
  std::erase_if(fixups_, [&](const Fixup& fixup) {
    return std::any_of(fixup.items.begin(), fixup.items.end(), [&](const TCollectionItem* item) {
      return std::find(items.begin(), items.end(), item) != items.end();
    });
  });
}

void TReader::DefineProperty(std::string_view name, const TReaderProc& readData, const TWriterProc&, bool) {
  // Only one definer reads: clearing pendingName_ makes later definers of the same name, compared
  // case-insensitively, do nothing; a definer without a reader is ignored.
  if (pendingName_.empty() || !readData || !SameText(name, pendingName_)) return;
  pendingName_.clear();
  pendingFound_ = true;
  readData(*this);
}

void TReader::DefineBinaryProperty(std::string_view name, const TStreamProc& readData, const TStreamProc&, bool) {
  if (pendingName_.empty() || !readData || !SameText(name, pendingName_)) return;
  pendingName_.clear();
  pendingFound_ = true;
  if (ReadValue() != TValueType::vaBinary) InvalidValue();
  // The whole payload is read first, and the callback reads a view over it, so it cannot run past
  // the value's end.
  const TBytes data = ReadBinary();
  TBytesViewStream view(data.data(), static_cast<std::int64_t>(data.size()));
  readData(view);
}

// ----- fix-ups

namespace {
TComponent* FindReference(TComponent* root, std::string_view name) {
  // A name with a dot resolves at its first dot: the part before it names the root or a component
  // the root owns, and the rest is looked up among that owner's components.
  if (!root) return nullptr;
  const std::size_t dot = name.find('.');
  if (dot != std::string_view::npos) {
    const std::string_view ownerName = name.substr(0, dot);
    TComponent* owner = SameText(ownerName, root->Name()) ? root : root->FindComponent(ownerName);
    return owner ? owner->FindComponent(name.substr(dot + 1)) : nullptr;
  }
  // An undotted name matches the named root itself before the root's owned components; both
  // comparisons ignore case.
  if (!root->Name().empty() && SameText(name, root->Name())) return root;
  return root->FindComponent(name);
}
}  // namespace

void TReader::FixupReferences() {
  std::vector<Fixup> pending;
  // Iterating a local list keeps changes to fixups_, such as Forget erasing entries, from
  // disturbing the loop.
  pending.swap(fixups_);
  for (const Fixup& fixup : pending) {
    // Each fix-up restores the component, path and offset it was queued with, so errors name the
    // original property.
    current_ = fixup.component;
    propertyPath_ = fixup.path;
    propertyStart_ = fixup.offset;
    try {
      if (fixup.property->Kind() == pkEvent) {
        BindEventByName(fixup.instance, *fixup.property, root_, fixup.name);
      } else {
        TComponent* target = FindReference(root_, fixup.name);
        if (!target) throw EReadError(Format("Component %s not found", fixup.name.c_str()));
        fixup.property->SetObject(fixup.instance, target);
      }
    } catch (const EPropertyReadError&) {
      // Already reported errors pass on; other library exceptions are reported, and in lenient
      // mode the remaining fix-ups still run.
      throw;
    } catch (const Exception& e) {
      PropertyError(e.Message());
    }
  }
  current_ = nullptr;
}

// ----- values

TValueType TReader::ReadValue() {
  std::uint8_t byte = 0;
  Read(&byte, 1);
  // Bytes above kMaxValueType are not value types and are refused.
  if (byte > kMaxValueType) throw EReadError(Format("Invalid value type %u", byte));
  return static_cast<TValueType>(byte);
}

TValueType TReader::NextValue() {
  const TValueType type = ReadValue();
  // Steps back so that the value is left unread.
  stream_.Seek(-1, TSeekOrigin::soCurrent);
  return type;
}

bool TReader::EndOfList() {
  std::uint8_t byte = 0;
  // The byte is peeked without validation; a zero byte ends a list.
  Read(&byte, 1);
  stream_.Seek(-1, TSeekOrigin::soCurrent);
  return byte == 0;
}

void TReader::ReadListBegin() {
  if (ReadValue() != TValueType::vaList) InvalidValue();
}

void TReader::ReadListEnd() {
  if (ReadValue() != TValueType::vaNull) InvalidValue();
}

std::uint32_t TReader::ReadLength() {
  const auto length = ReadLittleEndian<std::uint32_t>(*this);
  // A length is bounded by the bytes left before anything is allocated: with 100 bytes left, a
  // length of 200 fails.
  if (length > stream_.Size() - stream_.Position())
    throw EReadError(Format("Value length %u exceeds the stream", length));
  return length;
}

std::int64_t TReader::ReadInteger() {
  // Each width is read as a signed integer and widened to 64 bits.
  switch (ReadValue()) {
    case TValueType::vaInt8:
      return ReadLittleEndian<std::int8_t>(*this);
    case TValueType::vaInt16:
      return ReadLittleEndian<std::int16_t>(*this);
    case TValueType::vaInt32:
      return ReadLittleEndian<std::int32_t>(*this);
    case TValueType::vaInt64:
      return ReadLittleEndian<std::int64_t>(*this);
    default:
      InvalidValue();
  }
}

bool TReader::ReadBoolean() {
  switch (ReadValue()) {
    case TValueType::vaTrue:
      return true;
    case TValueType::vaFalse:
      return false;
    default:
      InvalidValue();
  }
}

double TReader::ReadFloat() {
  const TValueType type = NextValue();
  // Integer values are accepted as floats.
  if (IsInteger(type)) return static_cast<double>(ReadInteger());
  ReadValue();
  switch (type) {
    case TValueType::vaExtended: {
      TExtended80 bytes;
      Read(bytes.data(), bytes.size());
      // The ten-byte extended value is converted to double.
      return ExtendedToDouble(bytes);
    }
    case TValueType::vaSingle:
      return ReadLittleEndian<float>(*this);
    case TValueType::vaDouble:
    case TValueType::vaDate:
      return ReadLittleEndian<double>(*this);
    case TValueType::vaCurrency:
      // Currency is fixed point with four decimals: 12345 becomes 1.2345.
      return static_cast<double>(ReadLittleEndian<std::int64_t>(*this)) / 10000.0;
    default:
      InvalidValue();
  }
}

std::string TReader::ReadString() {
  switch (ReadValue()) {
    case TValueType::vaString:
      // Short strings carry a one-byte length; long strings carry a four-byte length; both hold
      // Latin-1 bytes.
      return Latin1ToUtf8(ReadStr());
    case TValueType::vaLString: {
      std::string bytes(ReadLength(), '\0');
      Read(bytes.data(), bytes.size());
      return Latin1ToUtf8(bytes);
    }
    case TValueType::vaUTF8String: {
      std::string bytes(ReadLength(), '\0');
      Read(bytes.data(), bytes.size());
      return Utf16ToUtf8(Utf8ToUtf16(bytes));  // malformed sequences become U+FFFD
    }
    case TValueType::vaWString: {
      // Steps back over the tag so ReadWideString sees vaWString and reads the units itself.
      stream_.Seek(-1, TSeekOrigin::soCurrent);
      return Utf16ToUtf8(ReadWideString());
    }
    default:
      InvalidValue();
  }
}

WideString TReader::ReadWideString() {
  // Non-wide strings go through ReadString and are converted to UTF-16.
  if (NextValue() != TValueType::vaWString) return Utf8ToUtf16(ReadString());
  ReadValue();
  const std::uint32_t count = ReadLittleEndian<std::uint32_t>(*this);
  // The count is of two-byte units, so it is bounded by half the remaining bytes.
  if (count > (stream_.Size() - stream_.Position()) / 2)
    throw EReadError(Format("Value length %u exceeds the stream", count));
  WideString text(count, u'\0');
  for (char16_t& unit : text) unit = ReadLittleEndian<std::uint16_t>(*this);
  return text;
}

std::string TReader::ReadIdent() {
  switch (ReadValue()) {
    // The boolean, nil and null tags read as their identifier text, so an enumeration value named
    // True can be stored as a single tag byte.
    case TValueType::vaIdent:
      return ReadStr();
    case TValueType::vaFalse:
      return "False";
    case TValueType::vaTrue:
      return "True";
    case TValueType::vaNil:
      return "nil";
    case TValueType::vaNull:
      return "Null";
    default:
      InvalidValue();
  }
}

std::vector<std::string> TReader::ReadSet() {
  std::vector<std::string> names;
  // Names come as short strings until an empty one ends the set.
  for (std::string name = ReadStr(); !name.empty(); name = ReadStr()) names.push_back(std::move(name));
  return names;
}

TBytes TReader::ReadBinary() {
  TBytes data(ReadLength());
  if (!data.empty()) Read(data.data(), data.size());
  return data;
}

std::string TReader::ReadStr() {
  std::uint8_t length = 0;
  // The one-byte length limits a short string to 255 bytes.
  Read(&length, 1);
  std::string text(length, '\0');
  if (length) Read(text.data(), length);
  return text;
}

void TReader::SkipValue() {
  // Every skip is bounded by the bytes left in the stream.
  auto skip = [this](std::int64_t count) {
    if (count > stream_.Size() - stream_.Position()) throw EReadError("Stream read error");
    stream_.Seek(count, TSeekOrigin::soCurrent);
  };
  // Nested lists and collections recurse, so skipping is depth-limited like reading.
  ++depth_;
  CheckDepth();
  switch (ReadValue()) {
    case TValueType::vaNull:
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaNil:
      break;
    case TValueType::vaList:
      while (!EndOfList()) SkipValue();
      ReadListEnd();
      break;
    case TValueType::vaInt8:
      skip(1);
      break;
    case TValueType::vaInt16:
      skip(2);
      break;
    case TValueType::vaInt32:
    case TValueType::vaSingle:
      skip(4);
      break;
    case TValueType::vaInt64:
    case TValueType::vaCurrency:
    case TValueType::vaDate:
    case TValueType::vaDouble:
      skip(8);
      break;
    case TValueType::vaExtended:
      skip(10);
      break;
    case TValueType::vaString:
    case TValueType::vaIdent:
      ReadStr();
      break;
    case TValueType::vaBinary:
    case TValueType::vaLString:
    case TValueType::vaUTF8String:
      skip(ReadLength());
      break;
    case TValueType::vaWString:
      skip(2 * static_cast<std::int64_t>(ReadLittleEndian<std::uint32_t>(*this)));
      break;
    case TValueType::vaSet:
      ReadSet();
      break;
    case TValueType::vaCollection:
      while (!EndOfList()) {
        // An item's optional order value is skipped, then its name and value pairs until the
        // item's list ends.
        if (IsInteger(NextValue())) SkipValue();
        ReadListBegin();
        while (!EndOfList()) {
          ReadStr();
          SkipValue();
        }
        ReadListEnd();
      }
      ReadListEnd();
      break;
  }
  --depth_;
}

TComponent* ReadComponentFromStream(TStream& stream, TComponent* root, bool lenient, const TTextPlaces& places,
                                    std::vector<std::string>* errors) {
  TReader reader(stream);
  reader.SetLenient(lenient);
  // The places are relative to the stream's position when the read starts.
  reader.SetTextPlaces(places, stream.Position());
  TComponent* result = reader.ReadRootComponent(root);
  // Errors are copied only when the read returns; a thrown read reports through the exception
  // instead.
  if (errors) *errors = reader.Errors();
  return result;
}

}  // namespace rtl
