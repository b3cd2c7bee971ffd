#pragma once
// Test support: name lookups that take their time. While a ScopedSlowName
// lives, every lookup of a name ending in its suffix (e.g. "slow.test" for
// "map.slow.test") waits for the delay, or until the scope ends, and then
// answers 127.0.0.1; other names are looked up as usual. It works by
// standing in for the C library's getaddrinfo in the test executable, so it
// reaches the resolver threads of libcurl as well.
#include <chrono>
#include <string>

namespace zgeo_test {

class ScopedSlowName {
 public:
  ScopedSlowName(std::string suffix, std::chrono::milliseconds delay);
  // Lets every waiting lookup answer at once.
  ~ScopedSlowName();
  ScopedSlowName(const ScopedSlowName&) = delete;
  ScopedSlowName& operator=(const ScopedSlowName&) = delete;
};

// Lookups of a slow name that have started, and those still waiting.
int slow_lookups_started();
int slow_lookups_waiting();

}  // namespace zgeo_test
