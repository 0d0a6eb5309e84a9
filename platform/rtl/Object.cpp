/*
 * Checks identifiers, walks a class's parent chain, defines TObject's own class record, and
 * releases objects in two steps: the BeforeDestruction chain first, then delete.
 */
#include "platform/rtl/Object.h"

#include "platform/rtl/TypeInfo.h"

namespace rtl {

namespace {
bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
}  // namespace

bool IsValidIdent(std::string_view name) {
  if (name.empty() || !IsIdentStart(name[0])) return false;
  for (char c : name)
    if (!IsIdentChar(c)) return false;
  return true;
}

bool TClassInfo::InheritsFrom(TClass ancestor) const {
  // Starts at this class and climbs each parent up to the root, so a class counts as inheriting
  // from itself.
  for (TClass c = this; c; c = c->parent)
    if (c == ancestor) return true;
  return false;
}

TClass TObject::StaticClass() {
  // Built on the first call and shared afterwards; TObject has no parent and no factories.
  static const TClassInfo info{"TObject", nullptr, nullptr, nullptr, &PublishedTableOf<TObject>};
  return &info;
}

void TObject::Free() {
  BeforeDestruction();
  delete this;
}

}  // namespace rtl
