/*
 * Defines getaddrinfo itself and finds the C library's version through dlsym. ScopedSlowName and
 * the lookups share one SlowNames under its mutex: the scope sets suffix and delay, and a matching
 * lookup sleeps on the condition variable until the delay passes or the generation changes. There
 * is one suffix at a time, so a second scope replaces the first one's.
 */
#include "support/SlowResolver.h"

#include <dlfcn.h>
#include <netdb.h>

#include <condition_variable>
#include <mutex>

namespace zgeo_test {
namespace {

struct SlowNames {
  std::mutex mutex;
  std::condition_variable released;
  std::string suffix;  // empty: no slow names
  std::chrono::milliseconds delay{0};
  // A counter rather than a flag: a waiter still sees a changed value if a new scope opens before
  // it wakes.
  uint64_t generation = 0;  // a new scope, or the end of one
  int started = 0;
  int waiting = 0;
};

// Never destroyed: resolver threads may still wait in it at exit.
SlowNames& slow_names() {
  static SlowNames* names = new SlowNames;
  return *names;
}

// Expects the suffix in lower case, as the constructor stores it. "MAP.Slow.Test" matches
// "slow.test" from index 13 - 9 = 4.
bool ends_with_ignoring_case(const char* name, const std::string& suffix) {
  std::string n(name);
  if (suffix.empty() || n.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    char a = n[n.size() - suffix.size() + i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (a != suffix[i]) return false;
  }
  return true;
}

using LookupFunction = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

// RTLD_NEXT searches after this executable; a default search could find the getaddrinfo below and
// recurse.
LookupFunction real_lookup() {
  static LookupFunction f = reinterpret_cast<LookupFunction>(dlsym(RTLD_NEXT, "getaddrinfo"));
  return f;
}

}  // namespace

ScopedSlowName::ScopedSlowName(std::string suffix, std::chrono::milliseconds delay) {
  SlowNames& s = slow_names();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (char& c : suffix)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  s.suffix = std::move(suffix);
  s.delay = delay;
  // waiting is not reset, because threads left from an earlier scope still decrement it
  // themselves.
  s.started = 0;
  ++s.generation;
}

ScopedSlowName::~ScopedSlowName() {
  SlowNames& s = slow_names();
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.suffix.clear();
    ++s.generation;
  }
  // Notified after the unlock, so that woken threads do not run straight into a held mutex.
  s.released.notify_all();
}

int slow_lookups_started() {
  SlowNames& s = slow_names();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.started;
}

int slow_lookups_waiting() {
  SlowNames& s = slow_names();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.waiting;
}

}  // namespace zgeo_test

// Stands in for the C library's lookup; names that are not slow go to it.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result) noexcept {
  using namespace zgeo_test;
  const LookupFunction real = real_lookup();
  if (!real) return EAI_FAIL;
  // getaddrinfo allows a null node when a service is given; such calls go straight to the real
  // lookup.
  if (node) {
    SlowNames& s = slow_names();
    std::unique_lock<std::mutex> lock(s.mutex);
    if (ends_with_ignoring_case(node, s.suffix)) {
      ++s.started;
      ++s.waiting;
      const uint64_t generation = s.generation;
      // Sleeping releases the mutex, so other lookups and the counters go on; the predicate
      // ignores spurious wake-ups.
      s.released.wait_for(lock, s.delay, [&] { return s.generation != generation; });
      --s.waiting;
      lock.unlock();
      return real("127.0.0.1", service, hints, result);
    }
  }
  return real(node, service, hints, result);
}
