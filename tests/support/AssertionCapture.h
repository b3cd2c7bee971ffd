#pragma once
// Test support: records assertion reports while in scope. Soft reports are
// recorded and the code goes on; a hard check throws AssertionThrown so the
// failed call never continues.
#include <stdexcept>
#include <string>
#include <vector>

#include "common/core/Assert.h"

namespace zgeo_test {

struct AssertionThrown : std::runtime_error {
  explicit AssertionThrown(const std::string& what) : std::runtime_error(what) {}
};

struct Recorded {
  std::string condition;
  std::string file;
  int line;
};

class AssertionCapture {
 public:
  // throw_on_report: every report throws (for the hard checks of containers).
  explicit AssertionCapture(bool throw_on_report = false) {
    m_old = zcore::set_assertion_handler([this, throw_on_report](const zcore::AssertionReport& r) {
      reports.push_back({r.condition, r.file, r.line});
      if (throw_on_report) throw AssertionThrown(r.condition);
    });
  }
  ~AssertionCapture() { zcore::set_assertion_handler(std::move(m_old)); }
  AssertionCapture(const AssertionCapture&) = delete;
  AssertionCapture& operator=(const AssertionCapture&) = delete;

  std::vector<Recorded> reports;

 private:
  zcore::AssertionHandler m_old;
};

}  // namespace zgeo_test
