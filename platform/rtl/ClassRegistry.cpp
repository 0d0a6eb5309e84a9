/*
 * Keeps the streaming class registry as one map from name to class, ordered by case-insensitive
 * CompareText. The map is made on first use and is guarded by one mutex that every function takes.
 */
#include "platform/rtl/ClassRegistry.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextCompare.h"

namespace rtl {

namespace {

struct IdentifierLess {
  using is_transparent = void;
  // is_transparent lets find take a string_view without building a std::string; names that differ
  // only in case compare equal, so they are one key.
  bool operator()(std::string_view a, std::string_view b) const {
    return CompareText(a, b) < 0;
  }
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, TClass, IdentifierLess> classes;
};

// A function-local static is built on its first call, with thread-safe initialisation guaranteed
// by the language.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

void RegisterClass(TClass cls) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  // On a name clash emplace keeps the existing entry; the same class again is accepted, while a
  // different class raises.
  auto [it, inserted] = registry.classes.emplace(cls->name, cls);
  if (!inserted && it->second != cls) throw EFilerError(Format("A class named %s already exists", cls->name));
}

void UnRegisterClass(TClass cls) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.classes.find(std::string_view(cls->name));
  // Erases only when the name maps to this very class, so another class registered under that name
  // stays.
  if (it != registry.classes.end() && it->second == cls) registry.classes.erase(it);
}

TClass GetClass(std::string_view name) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.classes.find(name);
  return it == registry.classes.end() ? nullptr : it->second;
}

TClass FindClass(std::string_view name) {
  TClass cls = GetClass(name);
  if (!cls) throw EClassNotFound(Format("Class %.*s not found", static_cast<int>(name.size()), name.data()));
  return cls;
}

std::vector<TClass> RegisteredClasses() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  std::vector<TClass> classes;
  // The copy is taken under the lock and comes out in map order, case-insensitive by name.
  for (const auto& entry : registry.classes) classes.push_back(entry.second);
  return classes;
}

}  // namespace rtl
