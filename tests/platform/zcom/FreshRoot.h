#pragma once
// A fresh libzwin root (so a fresh registry) for one test.
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "zwin/Root.h"

namespace zcom_test {

class FreshRoot : public ::testing::Test {
 protected:
  void SetUp() override { zwin_set_root(root.path().c_str()); }
  void TearDown() override { zwin_set_root(nullptr); }

  zgeo_test::TempDir root;
};

}  // namespace zcom_test
