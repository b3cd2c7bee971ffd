/*
 * Checks that each call of emptyBSTR gives a separate, non-null text of length zero, which the
 * caller frees with SysFreeString.
 */
#include <gtest/gtest.h>

#include "frame/EmptyBstr.h"

namespace {

TEST(EmptyBstr, IsANewTextOfNoUnitsEachTime) {
  BSTR first = zplugin::emptyBSTR();
  BSTR second = zplugin::emptyBSTR();
  ASSERT_NE(first, nullptr) << "an empty text, not a null one";
  EXPECT_NE(first, second);
  EXPECT_EQ(SysStringLen(first), 0u);
  EXPECT_EQ(first[0], 0);
  SysFreeString(first);
  SysFreeString(second);
}

}  // namespace
