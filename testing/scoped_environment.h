// An environment variable set or unset for a scope: when the guard goes, the variable
// gets back the value it had, or its absence, so that no test leaves its setting to the
// tests after it. TZ also reaches the C library's time zone, which reads it only in tzset.
//
//   ScopedEnvironment utc("TZ", "UTC0");
//   ScopedEnvironment no_state("XDG_STATE_HOME", std::nullopt);
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

namespace qtf {

class ScopedEnvironment {
 public:
  // An empty value unsets the variable.
  ScopedEnvironment(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* before = std::getenv(name_.c_str())) previous_ = before;
    apply(value);
  }
  ~ScopedEnvironment() { apply(previous_); }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  void apply(const std::optional<std::string>& value) const {
    if (value) {
      ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
    if (name_ == "TZ") ::tzset();
  }

  std::string name_;
  std::optional<std::string> previous_;
};

}  // namespace qtf
