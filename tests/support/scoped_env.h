// One environment variable given a value (or removed) for a scope and put
// back as it was when the scope ends, also when a failed ASSERT returns
// from the test early.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace test_support {

class ScopedEnv {
 public:
  /// Sets `name` to `value`, or removes it when `value` is std::nullopt.
  ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)), before_(Get(name_)) {
    Put(value);
  }
  ~ScopedEnv() { Put(before_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  /// The variable's value now, std::nullopt when it is not set.
  static std::optional<std::string> Get(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
  }

 private:
  void Put(const std::optional<std::string>& value) const {
    if (value)
      setenv(name_.c_str(), value->c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

  std::string name_;
  std::optional<std::string> before_;
};

}  // namespace test_support
