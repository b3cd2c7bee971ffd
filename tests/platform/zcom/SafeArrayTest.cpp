/*
 * Checks creation, bounds, element addressing, locking and destruction of safe arrays through the
 * C-style calls alone. An array is created, accessed to get at its data, unaccessed and then
 * destroyed, and that order matters because an accessed array refuses destruction. Dimensions are
 * numbered from 1, while each dimension has its own lower bound, which may be negative.
 */
#include <gtest/gtest.h>

#include "zcom/SafeArray.h"
#include "zcom/Variant.h"

namespace {

TEST(SafeArray, VectorsHaveOneDimensionWithItsLowerBound) {
  struct Case {
    VARTYPE vt;
    LONG lower;
    ULONG count;
    UINT element_size;
  };
  // The I2 row runs from -3 to 0. The R8 row has no elements, so its upper bound is 5 + 0 - 1 = 4,
  // one below its lower bound.
  const Case cases[] = {
      {VT_UI1, 0, 16, 1}, {VT_I2, -3, 4, 2}, {VT_I4, 1, 1, 4}, {VT_R8, 5, 0, 8}, {VT_VARIANT, 0, 3, sizeof(VARIANT)},
  };
  for (const Case& c : cases) {
    SAFEARRAY* array = SafeArrayCreateVector(c.vt, c.lower, c.count);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(SafeArrayGetDim(array), 1u);
    EXPECT_EQ(SafeArrayGetElemsize(array), c.element_size);
    LONG lower = 0;
    LONG upper = 0;
    ASSERT_EQ(SafeArrayGetLBound(array, 1, &lower), S_OK);
    ASSERT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
    EXPECT_EQ(lower, c.lower);
    EXPECT_EQ(upper, c.lower + static_cast<LONG>(c.count) - 1);
    EXPECT_EQ(SafeArrayGetLBound(array, 2, &lower), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetLBound(array, 0, &lower), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
  }
}

TEST(SafeArray, TwoDimensionsRunTheFirstFastestWithinTheirBounds) {
  const SAFEARRAYBOUND bounds[2] = {{3, 1}, {2, -1}};  // 1..3 by -1..0
  SAFEARRAY* array = SafeArrayCreate(VT_I4, 2, bounds);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(SafeArrayGetDim(array), 2u);
  LONG* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(array, reinterpret_cast<void**>(&data)), S_OK);
  // The values are written in memory order, so each one tells its position. Element (3, 0) lies at
  // (3 - 1) + (0 + 1) * 3 = 5 and must read 50.
  for (int i = 0; i < 6; ++i) data[i] = 10 * i;
  ASSERT_EQ(SafeArrayUnaccessData(array), S_OK);
  struct Case {
    LONG first;
    LONG second;
    HRESULT hr;
    LONG value;
  };
  const Case cases[] = {
      {1, -1, S_OK, 0}, {2, -1, S_OK, 10}, {3, -1, S_OK, 20}, {1, 0, S_OK, 30}, {3, 0, S_OK, 50},
      {0, -1, DISP_E_BADINDEX, 0}, {4, 0, DISP_E_BADINDEX, 0}, {1, 1, DISP_E_BADINDEX, 0}, {1, -2, DISP_E_BADINDEX, 0},
  };
  for (const Case& c : cases) {
    const LONG indices[2] = {c.first, c.second};
    void* element = nullptr;
    EXPECT_EQ(SafeArrayPtrOfIndex(array, indices, &element), c.hr) << c.first << "," << c.second;
    if (c.hr == S_OK) {
      EXPECT_EQ(*static_cast<LONG*>(element), c.value);
    }
  }
  LONG upper = 0;
  ASSERT_EQ(SafeArrayGetUBound(array, 2, &upper), S_OK);
  EXPECT_EQ(upper, 0);
  EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(SafeArray, AccessLocksAgainstDestruction) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, 4);
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
  // Accesses nest: after two of them one unaccess still leaves the array locked, and the second
  // one frees it for destruction.
  ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
  EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayUnaccessData(array), S_OK);
  EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayUnaccessData(array), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(array), E_UNEXPECTED) << "more unaccesses than accesses";
  EXPECT_EQ(SafeArrayDestroy(array), S_OK);
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(SafeArray, UnsupportedShapesAreRefused) {
  // 0x10000 * 0x10000 elements is 2^32, which a 32-bit count would wrap to 0, so the size has to
  // be worked out in a wider type before it is refused.
  const SAFEARRAYBOUND huge[2] = {{0x10000, 0}, {0x10000, 0}};
  // Two elements from INT32_MAX would end at INT32_MAX + 1.
  const SAFEARRAYBOUND past_long[1] = {{2, INT32_MAX}};
  const SAFEARRAYBOUND one[1] = {{1, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_I4, 2, huge), nullptr) << "16 GiB";
  EXPECT_EQ(SafeArrayCreate(VT_I4, 1, past_long), nullptr) << "the upper bound must be a LONG";
  EXPECT_EQ(SafeArrayCreate(VT_I4, 0, one), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, one), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_ARRAY | VT_I4, 1, one), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_I4, 1, nullptr), nullptr);
  EXPECT_EQ(SafeArrayGetDim(nullptr), 0u);
}

}  // namespace
