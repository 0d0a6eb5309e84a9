/*
 * Resolves a dotted property path from a root object to the object holding the last property. That
 * property is then read and written through its published run-time type entry, looked up by name
 * on each use. The resolved target watches the nearest free-notifying node on the path and clears
 * itself when that node is destroyed. Trigger texts are split at ';' into Property=Value
 * conditions, and EvaluateConditions feeds the outcome of each condition on an enumeration or
 * Boolean property to a judge callback. The public trigger functions differ in how they fold those
 * outcomes, and an at-rest reading makes the hover, focus, drag and press looks read "False".
 */
#include "ui/core/vg_anitarget.h"

#include <algorithm>
#include <functional>

#include "platform/rtl/TextCompare.h"
#include "platform/rtl/TypeInfo.h"

namespace vg {

namespace {

// Null for a null instance or for a name the instance's class does not publish, so callers test
// the result for null before looking at its kind.
const rtl::TPropertyInfo* FindEntry(const rtl::TObject* instance, std::string_view name) {
  return instance ? rtl::PublishedOf(instance->ClassType()).FindProperty(name) : nullptr;
}

// The looks of the user's presence, which a picture at rest leaves out.
bool IsPresenceLook(const rtl::TObject* instance, std::string_view property) {
  if (rtl::SameText(property, "IsPressed")) {
    const rtl::TPropertyInfo* staysPressed = FindEntry(instance, "StaysPressed");
    // IsPressed counts as a passing look unless the class publishes a Boolean StaysPressed whose
    // ordinal is non-zero: a node with StaysPressed set keeps its real IsPressed in a picture at
    // rest.
    return !staysPressed || staysPressed->Kind() != rtl::pkBoolean || staysPressed->GetOrdinal(instance) == 0;
  }
  return rtl::SameText(property, "IsMouseOver") || rtl::SameText(property, "IsFocused") ||
         rtl::SameText(property, "IsDragOver");
}

std::string ReadCondition(const rtl::TObject* instance, const rtl::TPropertyInfo& entry, std::string_view property,
                          TvgTriggerReading reading) {
  // Only Boolean presence looks are forced; enumeration properties and other Boolean properties
  // read their current text in either reading.
  if (reading == TvgTriggerReading::AtRest && entry.Kind() == rtl::pkBoolean && IsPresenceLook(instance, property))
    return "False";
  return entry.GetText(instance);
}

// Calls judge with the outcome of every condition of trigger that names an
// enumeration or Boolean property of instance, in order, until judge
// returns false.
void EvaluateConditions(rtl::TObject* instance, std::string_view trigger, TvgTriggerReading reading,
                        const std::function<bool(bool)>& judge) {
  while (!trigger.empty()) {
    // find gives npos for the last condition, which min turns into the full length, and removing
    // end + 1 is capped so the view ends empty. For "IsMouseOver=true;IsPressed=false" the first
    // pass takes the 16 characters before ';' and drops 17.
    const std::size_t end = std::min(trigger.find(';'), trigger.size());
    const std::string_view condition = trigger.substr(0, end);
    trigger.remove_prefix(std::min(end + 1, trigger.size()));
    const std::size_t equals = condition.find('=');
    // Pieces without '=', such as the empty piece after a trailing ';', are skipped without
    // calling judge.
    if (equals == std::string_view::npos) continue;
    const std::string_view property = condition.substr(0, equals);
    const rtl::TPropertyInfo* entry = FindEntry(instance, property);
    // Unknown names and properties of other kinds are skipped, so they neither pass nor fail the
    // trigger.
    if (!entry || (entry->Kind() != rtl::pkEnumeration && entry->Kind() != rtl::pkBoolean)) continue;
    // The text after '=' is compared with the property's text without regard to case; judge
    // returning false ends the scan early.
    if (!judge(rtl::SameText(ReadCondition(instance, *entry, property, reading), condition.substr(equals + 1))))
      return;
  }
}

}  // namespace

// Clear first drops any earlier target and its subscription, so a failed resolve leaves the target
// empty. With path "Fill.Color" from a node, Fill moves on to the object it holds, Color becomes
// name_, and the node is watched.
void TvgAnimatedProperty::Resolve(rtl::TObject* root, std::string_view path) {
  Clear();
  rtl::TObject* instance = root;
  rtl::TObject* lastNode = nullptr;
  while (instance) {
    // Remembers the nearest free-notifying object reached so far; when the value object is no
    // notifier, the node holding it is watched instead.
    if (dynamic_cast<IvgFreeNotifier*>(instance)) lastNode = instance;
    const std::size_t dot = path.find('.');
    if (dot == std::string_view::npos) {
      instance_ = instance;
      name_ = path;
      Watch(lastNode);
      return;
    }
    const rtl::TPropertyInfo* hop = FindEntry(instance, path.substr(0, dot));
    if (hop && (hop->Kind() == rtl::pkObject || hop->Kind() == rtl::pkComponent ||
                hop->Kind() == rtl::pkCollection))
      instance = hop->GetObject(instance);
    path.remove_prefix(dot + 1);
  }
}

void TvgAnimatedProperty::Watch(rtl::TObject* object) {
  watched_ = dynamic_cast<IvgFreeNotifier*>(object);
  if (watched_) watched_->AddFreeNotify(this);
}

void TvgAnimatedProperty::Clear() {
  if (watched_) watched_->RemoveFreeNotify(this);
  watched_ = nullptr;
  instance_ = nullptr;
  name_.clear();
}

// watched_ is reset before Clear so that Clear does not unsubscribe from the notifier that is
// being destroyed.
void TvgAnimatedProperty::FreeNotification(IvgFreeNotifier*) {
  watched_ = nullptr;
  Clear();
}

// Looked up again on each call from instance_ and name_; with no target FindEntry returns null and
// every kind test answers false.
const rtl::TPropertyInfo* TvgAnimatedProperty::Entry() const { return FindEntry(instance_, name_); }

bool TvgAnimatedProperty::IsString() const {
  const rtl::TPropertyInfo* entry = Entry();
  return entry && (entry->Kind() == rtl::pkString || entry->Kind() == rtl::pkWideString);
}

bool TvgAnimatedProperty::IsInteger() const {
  const rtl::TPropertyInfo* entry = Entry();
  return entry && entry->Kind() == rtl::pkInteger;
}

bool TvgAnimatedProperty::IsFloat() const {
  const rtl::TPropertyInfo* entry = Entry();
  return entry && entry->Kind() == rtl::pkFloat;
}

rtl::TObject* TvgAnimatedProperty::HeldObject() const {
  const rtl::TPropertyInfo* entry = Entry();
  if (!entry || (entry->Kind() != rtl::pkObject && entry->Kind() != rtl::pkCollection &&
                 entry->Kind() != rtl::pkComponent))
    return nullptr;
  return entry->GetObject(instance_);
}

bool TvgAnimatedProperty::ReadColor(TvgColor& color) const {
  if (IsString()) {
    // A string property is taken as colour text, an integer property as the colour number itself.
    color = vgStrToColor(Entry()->GetString(instance_));
    return true;
  }
  if (IsInteger()) {
    color = TvgColor(Entry()->GetOrdinal(instance_));
    return true;
  }
  return false;
}

void TvgAnimatedProperty::WriteColor(TvgColor color) const {
  if (IsString())
    Entry()->SetString(instance_, vgColorToStr(color));
  else if (IsInteger())
    Entry()->SetOrdinal(instance_, std::int64_t(color));
}

bool TvgAnimatedProperty::ReadFloat(float& value) const {
  if (!IsFloat()) return false;
  value = float(Entry()->GetFloat(instance_));
  return true;
}

void TvgAnimatedProperty::WriteFloat(float value) const {
  if (IsFloat()) Entry()->SetFloat(instance_, value);
}

std::function<void()> TvgAnimatedProperty::Keep() const {
  // Other kinds, or no target, give an empty function that callers can test before calling.
  if (!IsString() && !IsInteger() && !IsFloat()) return {};
  const rtl::TPropertyInfo* entry = Entry();
  rtl::TObject* instance = instance_;
  // Captures the entry, the object and the value read now, so calling the result later restores
  // that snapshot.
  return [entry, instance, value = entry->GetValue(instance)] { entry->SetValue(instance, value); };
}

bool vgTriggerMentions(std::string_view trigger, std::string_view triggerName) {
  // A plain substring test in lower case: "IsMouseOver" is found in
  // "ismouseover=true;IsPressed=false", and also inside any longer name that contains it.
  return rtl::LowerCase(trigger).find(rtl::LowerCase(triggerName)) != std::string::npos;
}

bool vgTriggerStartsAnimation(rtl::TObject* instance, std::string_view trigger,
                              std::string_view triggerName) {
  // Reads the node live; the mention test runs first, so no property is looked up when the name is
  // absent.
  return vgTriggerMentions(trigger, triggerName) && vgTriggerHolds(instance, trigger);
}

bool vgTriggerHolds(rtl::TObject* instance, std::string_view trigger, TvgTriggerReading reading) {
  // A null instance or empty text never holds.
  if (!instance || trigger.empty()) return false;
  bool matched = false, failed = false;
  // matched records that some condition held and failed keeps the latest outcome. Returning holds
  // stops at the first failure, so failed ends true exactly when a condition failed. With no
  // usable conditions both stay false and the result is false.
  EvaluateConditions(instance, trigger, reading, [&](bool holds) {
    matched = matched || holds;
    failed = !holds;
    return holds;
  });
  return matched && !failed;
}

bool vgTriggerEnablesEffect(rtl::TObject* instance, std::string_view trigger, TvgTriggerReading reading) {
  bool result = false;
  // Always returns true so every condition is seen; result ends as the outcome of the last usable
  // condition, or false when there is none.
  EvaluateConditions(instance, trigger, reading, [&](bool holds) {
    result = holds;
    return true;
  });
  return result;
}

}  // namespace vg
