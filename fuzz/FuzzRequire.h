#pragma once
// A property a fuzz target checks: a trap the fuzzer reports as a crash.
inline void require(bool ok) {
  if (!ok) __builtin_trap();
}
