/*
 * Implements the non-template half of the reflection tables: the TPropertyInfo base accessors, the
 * by-kind text and Variant conversions, table lookup and merging, and property paths. The path
 * functions resolve a dotted name hop by hop through PublishedOf(class).FindProperty, following
 * object-valued properties. They then call GetText, SetText, GetValue or SetValue on the final
 * entry. Those switch on the kind and call the typed virtuals, which the TPropertyOf templates
 * override for the matching kind, while the base versions here raise EPropertyError.
 */
#include "platform/rtl/TypeInfo.h"

#include "platform/rtl/Component.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCompare.h"
#include "platform/rtl/TextConvert.h"
#include "platform/rtl/TextTrim.h"

namespace rtl {

namespace {

// The message quotes the caller's whole text, untrimmed, even when only part of it failed to
// parse.
[[noreturn]] void NotValid(std::string_view text, const char* what) {
  throw EConvertError(Format("'%.*s' is not a valid %s value", static_cast<int>(text.size()), text.data(), what));
}

// Bit i names element i, and only bits below both Count() and 64 are looked at, so stray higher
// bits are dropped silently. With names a,b,c, bits 5 (binary 101) give "[a,c]"; zero gives "[]".
std::string SetToText(std::uint64_t bits, const TEnumInfo& names) {
  std::string text = "[";
  for (int i = 0; i < names.Count() && i < 64; ++i) {
    if (!(bits & (std::uint64_t{1} << i))) continue;
    if (text.size() > 1) text += ',';
    text += names.Name(i);
  }
  return text + "]";
}

// Accepts "[a, b]" as well as "a,b" without brackets; the brackets are stripped only when both
// ends have one. A trailing comma ends the loop with an empty rest, and a repeated name just sets
// its bit again.
std::uint64_t TextToSet(std::string_view text, const TEnumInfo& names) {
  std::string_view body = Trim(text);
  if (!body.empty() && body.front() == '[' && body.back() == ']') body = body.substr(1, body.size() - 2);
  std::uint64_t bits = 0;
  while (!Trim(body).empty()) {
    const std::size_t comma = body.find(',');
    const std::string_view name = Trim(body.substr(0, comma));
    auto value = names.Value(name);
    // Element indices of 64 or more cannot fit the 64-bit mask, so they are rejected like unknown
    // names.
    if (!value || *value >= 64) NotValid(text, "set");
    bits |= std::uint64_t{1} << *value;
    body = comma == std::string_view::npos ? std::string_view() : body.substr(comma + 1);
  }
  return bits;
}

}  // namespace

// ----- TPropertyInfo

bool TPropertyInfo::IsStored(const TObject* instance) const {
  // The run-time-only test comes first, so the stored rule and the default comparison are never
  // evaluated for such properties.
  return !runTimeOnly_ && StoredRule(instance) && !IsDefaultValue(instance);
}

void TPropertyInfo::WrongKind() const { throw EPropertyError(Format("Invalid property type: %s", name_.c_str())); }
void TPropertyInfo::InvalidValue() const { throw EPropertyError("Invalid property value"); }

// Base versions for kinds a property does not have; TPropertyOf overrides only the accessor
// matching its value type.
std::int64_t TPropertyInfo::GetOrdinal(const TObject*) const { WrongKind(); }
void TPropertyInfo::SetOrdinal(TObject*, std::int64_t) const { WrongKind(); }
double TPropertyInfo::GetFloat(const TObject*) const { WrongKind(); }
void TPropertyInfo::SetFloat(TObject*, double) const { WrongKind(); }

// GetString and GetWideString call each other across the two string kinds. The kind checks let
// each base converter run only for the other kind, whose override ends the chain. So a
// pkWideString GetString reaches the overridden GetWideString instead of looping.
std::string TPropertyInfo::GetString(const TObject* instance) const {
  if (kind_ != pkWideString) WrongKind();
  return Utf16ToUtf8(GetWideString(instance));
}
void TPropertyInfo::SetString(TObject* instance, std::string_view value) const {
  if (kind_ != pkWideString) WrongKind();
  SetWideString(instance, Utf8ToUtf16(value));
}
WideString TPropertyInfo::GetWideString(const TObject* instance) const {
  if (kind_ != pkString) WrongKind();
  return Utf8ToUtf16(GetString(instance));
}
void TPropertyInfo::SetWideString(TObject* instance, const WideString& value) const {
  if (kind_ != pkString) WrongKind();
  SetString(instance, Utf16ToUtf8(value));
}

TObject* TPropertyInfo::GetObject(const TObject*) const { WrongKind(); }
void TPropertyInfo::SetObject(TObject*, TObject*) const { WrongKind(); }
TObject* TPropertyInfo::GetMethodInstance(const TObject*) const { WrongKind(); }
std::string TPropertyInfo::GetMethodName(const TObject*) const { WrongKind(); }
void TPropertyInfo::SetMethod(TObject*, TObject*, const TMethodInfo*) const { WrongKind(); }

// Floats go through SingleToExactText or DoubleToExactText according to floatType_, so a float
// property is printed at its own precision rather than widened digits.
std::string TPropertyInfo::GetText(const TObject* instance) const {
  switch (kind_) {
    case pkInteger:
      return std::to_string(GetOrdinal(instance));
    case pkEnumeration:
      return enumType_->Name(static_cast<int>(GetOrdinal(instance)));
    case pkBoolean:
      return GetOrdinal(instance) ? "True" : "False";
    case pkSet:
      return SetToText(static_cast<std::uint64_t>(GetOrdinal(instance)), *enumType_);
    case pkFloat:
      return floatType_ == ftSingle ? SingleToExactText(static_cast<float>(GetFloat(instance)))
                                    : DoubleToExactText(GetFloat(instance));
    case pkString:
    case pkWideString:
      return GetString(instance);
    case pkComponent: {
      auto* component = static_cast<TComponent*>(GetObject(instance));
      // An unassigned component reference reads as an empty string.
      return component ? component->Name() : std::string();
    }
    case pkEvent:
      return GetMethodName(instance);
    case pkObject:
    case pkCollection:
      break;
  }
  // Object and collection properties, and any kind the switch does not return for, have no text
  // form.
  WrongKind();
}

void TPropertyInfo::SetText(TObject* instance, std::string_view text) const {
  switch (kind_) {
    case pkInteger: {
      // Numbers, names and Booleans are trimmed before parsing, but string values (the pkString
      // case) are stored with their spaces.
      auto value = ParseInt64(Trim(text));
      if (!value) NotValid(text, "integer");
      return SetOrdinal(instance, *value);
    }
    case pkEnumeration: {
      auto value = enumType_->Value(Trim(text));
      if (!value) NotValid(text, "enumeration");
      return SetOrdinal(instance, *value);
    }
    case pkBoolean: {
      const std::string_view word = Trim(text);
      // "true", "TRUE" and "True" are all accepted; only the words, not digits, count as Booleans.
      if (SameText(word, "True")) return SetOrdinal(instance, 1);
      if (SameText(word, "False")) return SetOrdinal(instance, 0);
      NotValid(text, "boolean");
    }
    case pkSet:
      return SetOrdinal(instance, static_cast<std::int64_t>(TextToSet(text, *enumType_)));
    case pkFloat: {
      auto value = ParseDouble(Trim(text));
      if (!value) NotValid(text, "floating point");
      return SetFloat(instance, *value);
    }
    case pkString:
    case pkWideString:
      return SetString(instance, text);
    default:
      WrongKind();
  }
}

// Both string kinds come out as a wide-string Variant; pkEvent reaches WrongKind here unless the
// TNotifyEvent override answers first.
Variant TPropertyInfo::GetValue(const TObject* instance) const {
  switch (kind_) {
    case pkInteger:
    case pkEnumeration:
    case pkSet:
      return Variant(GetOrdinal(instance));
    case pkBoolean:
      return Variant(GetOrdinal(instance) != 0);
    case pkFloat:
      return Variant(GetFloat(instance));
    case pkString:
    case pkWideString:
      return Variant(GetWideString(instance));
    case pkObject:
    case pkComponent:
    case pkCollection:
      return Variant(GetObject(instance));
    case pkEvent:
      break;
  }
  WrongKind();
}

void TPropertyInfo::SetValue(TObject* instance, const Variant& value) const {
  switch (kind_) {
    case pkEnumeration:
    case pkSet:
    case pkInteger:
      // A string Variant on an ordinal property is parsed as text, so "[a,b]" or an enumeration
      // name works as well as a number.
      if (value.VarType() == varString) return SetText(instance, value.AsString());
      return SetOrdinal(instance, value.AsInteger());
    case pkBoolean:
      return SetOrdinal(instance, value.AsBoolean() ? 1 : 0);
    case pkFloat:
      return SetFloat(instance, value.AsFloat());
    case pkString:
    case pkWideString:
      return SetWideString(instance, value.AsWideString());
    case pkObject:
    case pkComponent:
    case pkCollection:
      return SetObject(instance, value.AsObject());
    case pkEvent:
      break;
  }
  WrongKind();
}

// ----- TPublishedTable

TPublishedTable::TPublishedTable(const TPublishedTable* parent) {
  // Only pointer lists are copied, so inherited entries stay owned by the parent's table and point
  // into it.
  if (!parent) return;
  properties_ = parent->properties_;
  methods_ = parent->methods_;
  fields_ = parent->fields_;
}

const TPropertyInfo* TPublishedTable::FindProperty(std::string_view name) const {
  // Properties are searched from the front; AddProperty keeps names unique, so the order does not
  // matter here.
  for (const TPropertyInfo* property : properties_)
    if (SameText(property->Name(), name)) return property;
  return nullptr;
}

const TMethodInfo* TPublishedTable::FindMethod(std::string_view name) const {
  // Methods and fields are searched from the end, so one added later, by the class itself, hides
  // an inherited one of the same name.
  for (auto it = methods_.rbegin(); it != methods_.rend(); ++it)
    if (SameText((*it)->Name(), name)) return *it;
  return nullptr;
}

const TFieldInfo* TPublishedTable::FindField(std::string_view name) const {
  for (auto it = fields_.rbegin(); it != fields_.rend(); ++it)
    if (SameText((*it)->Name(), name)) return *it;
  return nullptr;
}

void TPublishedTable::AddField(std::unique_ptr<TFieldInfo> field) {
  fields_.push_back(field.get());
  ownFields_.push_back(std::move(field));
}

// A redeclared property takes the inherited entry's slot: a parent listing Left, Width with a
// child redeclaring Width keeps Left, Width, now with the child's entry. The old entry stays owned
// by the parent's table.
void TPublishedTable::AddProperty(std::unique_ptr<TPropertyInfo> property) {
  const TPropertyInfo* entry = property.get();
  ownProperties_.push_back(std::move(property));
  for (const TPropertyInfo*& existing : properties_)
    if (SameText(existing->Name(), entry->Name())) {
      existing = entry;
      return;
    }
  properties_.push_back(entry);
}

void TPublishedTable::AddMethod(std::unique_ptr<TMethodInfo> method) {
  methods_.push_back(method.get());
  ownMethods_.push_back(std::move(method));
}

// ----- paths

TPropertyPath FindPropertyPath(TObject* instance, std::string_view path) {
  // "Fill.Color" looks up Fill on the instance, moves to the object it holds, then returns Color
  // there. A null object on the way ends the loop with an empty result.
  while (instance) {
    const std::size_t dot = path.find('.');
    const TPropertyInfo* info = PublishedOf(instance->ClassType()).FindProperty(path.substr(0, dot));
    if (!info) return {};
    if (dot == std::string_view::npos) return {instance, info};
    const TPropKind kind = info->Kind();
    if (kind != pkObject && kind != pkComponent && kind != pkCollection) return {};
    instance = info->GetObject(instance);
    path.remove_prefix(dot + 1);
  }
  return {};
}

TPropertyPath GetPropertyPath(TObject* instance, std::string_view path) {
  TPropertyPath found = FindPropertyPath(instance, path);
  if (!found)
    throw EPropertyError(
        Format("Property %.*s does not exist", static_cast<int>(path.size()), path.data()));
  return found;
}

std::string GetPropText(TObject* instance, std::string_view path) {
  TPropertyPath found = GetPropertyPath(instance, path);
  return found.info->GetText(found.instance);
}

void SetPropText(TObject* instance, std::string_view path, std::string_view text) {
  TPropertyPath found = GetPropertyPath(instance, path);
  found.info->SetText(found.instance, text);
}

Variant GetPropValue(TObject* instance, std::string_view path) {
  TPropertyPath found = GetPropertyPath(instance, path);
  return found.info->GetValue(found.instance);
}

void SetPropValue(TObject* instance, std::string_view path, const Variant& value) {
  TPropertyPath found = GetPropertyPath(instance, path);
  found.info->SetValue(found.instance, value);
}

void BindEventByName(TObject* instance, const TPropertyInfo& event, TObject* root, std::string_view methodName) {
  // A null root is reported as not found, with "nil" in place of a class name.
  const TMethodInfo* method = root ? PublishedOf(root->ClassType()).FindMethod(methodName) : nullptr;
  if (!method)
    throw EMethodNotFound(Format("Method %.*s not found in %s", static_cast<int>(methodName.size()),
                                 methodName.data(), root ? root->ClassName().c_str() : "nil"));
  event.SetMethod(instance, root, method);
}

namespace detail {
// Lives out of line so that the header's TPropertyOf templates can raise it by calling one
// function.
void RaiseSignatureMismatch(const std::string& methodName, const std::string& eventName) {
  throw EPropertyError(Format("Method %s does not match event %s", methodName.c_str(), eventName.c_str()));
}
}  // namespace detail

}  // namespace rtl
