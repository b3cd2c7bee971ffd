/*
 * Checks that the Arabic letter U+0628 is classed as dual-joining.
 */
#include <gtest/gtest.h>

#include "render/ArabicJoining.h"

namespace {

TEST(ArabicJoining, Placeholder) { EXPECT_EQ(zcore::joining_class(u'\u0628'), zcore::kJoinsDual); }

}  // namespace
