/*
 * Checks how variants own, copy and convert their contents. Texts and arrays are compared by
 * pointer and content, while interfaces are followed through CountedObject, whose count is 1
 * before a variant holds it; a test that gives a variant the object calls AddRef first and expects
 * the count to return to 1. Conversions run from tables of source, target type and expected
 * status. A variant is initialised before its first use and cleared once it holds something that
 * must be freed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/zcom/CountedObject.h"
#include "zcom/SafeArray.h"
#include "zcom/Variant.h"

namespace {

using zcom_test::CountedObject;

TEST(Variant, TypeTagsKeepTheFixedValuesAndTheSmallTypeBit) {
  EXPECT_EQ(VT_ARRAY, 0x2000);
  EXPECT_EQ(VT_I1, 0x10);
  EXPECT_EQ(VT_UI1, 0x11);
  // The bit 0x10 is set in both one-byte integer tags, 0x10 and 0x11, and must be clear in these,
  // so that one mask tells the two groups apart.
  for (VARTYPE vt : {VT_VARIANT, VT_BSTR, VT_I2, VT_I4, VT_R8, VT_BOOL, VT_DISPATCH}) {
    EXPECT_EQ(vt & 0x10, 0) << vt;
  }
  EXPECT_EQ(VARIANT_TRUE, -1);
  EXPECT_EQ(S_FALSE, 1);
}

TEST(Variant, ClearingReleasesInterfacesFreesTextsAndArrays) {
  CountedObject object;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = &object;
  // The variant gets a reference of its own, as VariantClear will release one: the count goes from
  // 1 to 2 and back to 1.
  object.AddRef();
  ASSERT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(object.count, 1u);
  EXPECT_EQ(v.vt, VT_EMPTY);

  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(u"text");
  ASSERT_EQ(VariantClear(&v), S_OK);  // ASan reports a leak otherwise

  v.vt = VT_ARRAY | VT_VARIANT;
  v.parray = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  VARIANT* items = nullptr;
  ASSERT_EQ(SafeArrayAccessData(v.parray, reinterpret_cast<void**>(&items)), S_OK);
  // The slots are filled in place, so the array takes over this reference and the text below;
  // clearing the variant has to release both through the elements.
  items[0].vt = VT_UNKNOWN;
  items[0].punkVal = &object;
  object.AddRef();
  items[1].vt = VT_BSTR;
  items[1].bstrVal = SysAllocString(u"inner");
  // A refused clear must leave both tag and pointer as they were, because the unaccess below still
  // reaches the array through v.parray.
  EXPECT_EQ(VariantClear(&v), DISP_E_ARRAYISLOCKED) << "an accessed array stays";
  EXPECT_EQ(v.vt, VT_ARRAY | VT_VARIANT);
  SafeArrayUnaccessData(v.parray);
  ASSERT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(object.count, 1u) << "the array's elements were released";
}

TEST(Variant, ClearingLeavesByReferenceValuesAlone) {
  CountedObject object;
  IUnknown* held = &object;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_UNKNOWN;
  // The variant only points at the caller's variable and no AddRef was made for it, so a release
  // here would take the count from 1 to 0.
  v.byref = &held;
  ASSERT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(object.count, 1u);
}

TEST(Variant, CopyIsDeep) {
  CountedObject object;
  VARIANT source;
  VARIANT target;
  VariantInit(&source);
  VariantInit(&target);
  source.vt = VT_BSTR;
  // The zero in the middle shows that the copy goes by the stored length of 3; one that stopped at
  // a terminator would yield just "a".
  source.bstrVal = SysAllocStringLen(u"a\0b", 3);
  ASSERT_EQ(VariantCopy(&target, &source), S_OK);
  EXPECT_NE(target.bstrVal, source.bstrVal);
  EXPECT_EQ(zcom::bstr_view(target.bstrVal), std::u16string_view(u"a\0b", 3));

  VariantClear(&source);
  source.vt = VT_DISPATCH;
  source.pdispVal = &object;
  object.AddRef();
  ASSERT_EQ(VariantCopy(&target, &source), S_OK) << "the old text of target is freed";
  // One reference is the object's own, one is held by source and one by target.
  EXPECT_EQ(object.count, 3u);
  VariantClear(&target);
  VariantClear(&source);
  EXPECT_EQ(object.count, 1u);

  source.vt = VT_ARRAY | VT_BSTR;
  source.parray = SafeArrayCreateVector(VT_BSTR, 1, 1);
  // The array's lower bound is 1, so index 1 is its first and only element.
  LONG index = 1;
  BSTR* slot = nullptr;
  ASSERT_EQ(SafeArrayPtrOfIndex(source.parray, &index, reinterpret_cast<void**>(&slot)), S_OK);
  *slot = SysAllocString(u"x");
  ASSERT_EQ(VariantCopy(&target, &source), S_OK);
  BSTR* copied = nullptr;
  ASSERT_EQ(SafeArrayPtrOfIndex(target.parray, &index, reinterpret_cast<void**>(&copied)), S_OK);
  // Different pointers show that the element's text was duplicated and not shared, which would
  // free it twice when both variants are cleared.
  EXPECT_NE(*copied, *slot);
  EXPECT_EQ(zcom::bstr_view(*copied), u"x");
  VariantClear(&target);
  VariantClear(&source);
}

// Builds a variant that owns nothing, so it needs no clearing. The casts do not check ranges:
// value must fit the member chosen by vt. VT_EMPTY falls into the default branch, where the stored
// double carries no meaning.
VARIANT number(VARTYPE vt, double value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = vt;
  switch (vt) {
    case VT_I4: v.lVal = static_cast<LONG>(value); break;
    case VT_I2: v.iVal = static_cast<SHORT>(value); break;
    case VT_BOOL: v.boolVal = static_cast<VARIANT_BOOL>(value); break;
    case VT_UI1: v.bVal = static_cast<BYTE>(value); break;
    default: v.dblVal = value;
  }
  return v;
}

TEST(Variant, ChangeTypeChecksRangesAndIntegrality) {
  struct Case {
    VARTYPE from;
    double value;
    VARTYPE to;
    HRESULT hr;
    double expected;
  };
  // Fractions and NAN are a type mismatch, whereas whole or infinite values out of range overflow;
  // 2147483648.0 is one above the largest LONG. Any nonzero number becomes the boolean -1, so 5
  // gives -1 and not 1.
  const Case cases[] = {
      {VT_I4, 32767, VT_I2, S_OK, 32767},
      {VT_I4, -32768, VT_I2, S_OK, -32768},
      {VT_I4, 70000, VT_I2, DISP_E_OVERFLOW, 0},
      {VT_I4, -32769, VT_I2, DISP_E_OVERFLOW, 0},
      {VT_R8, 2.5, VT_I4, DISP_E_TYPEMISMATCH, 0},
      {VT_R8, 3.0, VT_I4, S_OK, 3},
      {VT_R8, NAN, VT_I4, DISP_E_TYPEMISMATCH, 0},
      {VT_R8, INFINITY, VT_I4, DISP_E_OVERFLOW, 0},
      {VT_R8, 2147483648.0, VT_I4, DISP_E_OVERFLOW, 0},
      {VT_I4, -1, VT_UI1, DISP_E_OVERFLOW, 0},
      {VT_I4, 255, VT_UI1, S_OK, 255},
      {VT_I4, -128, VT_I1, S_OK, -128},
      {VT_I4, 5, VT_BOOL, S_OK, -1},
      {VT_I4, 0, VT_BOOL, S_OK, 0},
      {VT_BOOL, -1, VT_I4, S_OK, -1},
      {VT_I2, -7, VT_R8, S_OK, -7},
      {VT_EMPTY, 0, VT_I4, S_OK, 0},
  };
  for (const Case& c : cases) {
    VARIANT source = number(c.from, c.value);
    VARIANT target;
    VariantInit(&target);
    HRESULT hr = VariantChangeType(&target, &source, 0, c.to);
    EXPECT_EQ(hr, c.hr) << c.value << " to " << c.to << ": " << zcom_hresult_name(hr);
    if (hr != S_OK) {
      EXPECT_EQ(target.vt, VT_EMPTY);
      continue;
    }
    EXPECT_EQ(target.vt, c.to);
    double got = 0;
    // The member read has to match the tag. A double holds each of these integer types exactly, so
    // one comparison serves all rows.
    switch (c.to) {
      case VT_I1: got = target.cVal; break;
      case VT_UI1: got = target.bVal; break;
      case VT_I2: got = target.iVal; break;
      case VT_I4: got = target.lVal; break;
      case VT_BOOL: got = target.boolVal; break;
      default: got = target.dblVal;
    }
    EXPECT_EQ(got, c.expected) << c.value << " to " << c.to;
  }
}

TEST(Variant, ChangeTypeToTextAndFromText) {
  struct Case {
    VARIANT source;
    const char16_t* text;
  };
  const Case cases[] = {
      {number(VT_I4, -12), u"-12"},
      {number(VT_R8, 2.5), u"2.5"},
      {number(VT_BOOL, -1), u"True"},
      {number(VT_BOOL, 0), u"False"},
  };
  for (const Case& c : cases) {
    VARIANT target;
    VariantInit(&target);
    ASSERT_EQ(VariantChangeType(&target, &c.source, 0, VT_BSTR), S_OK);
    EXPECT_EQ(zcom::bstr_view(target.bstrVal), std::u16string_view(c.text));
    VariantClear(&target);
  }
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(u"12");
  VARIANT target;
  VariantInit(&target);
  EXPECT_EQ(VariantChangeType(&target, &text, 0, VT_I4), DISP_E_TYPEMISMATCH) << "texts are not parsed";
  // Source and target are the same variant, so the text must not be freed before it has been taken
  // over.
  ASSERT_EQ(VariantChangeType(&text, &text, 0, VT_BSTR), S_OK) << "in place";
  EXPECT_EQ(zcom::bstr_view(text.bstrVal), u"12");
  VariantClear(&text);
}

TEST(Variant, ChangeTypeInPlaceReplacesTheValue) {
  CountedObject object;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = &object;
  object.AddRef();
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_UNKNOWN), S_OK);
  EXPECT_EQ(v.vt, VT_UNKNOWN);
  // The count stays at 2, the object's own reference and the variant's: converting in place must
  // neither leak the old reference nor drop it without taking the new one.
  EXPECT_EQ(object.count, 2u);
  EXPECT_EQ(VariantChangeType(&v, &v, 0, VT_I4), DISP_E_TYPEMISMATCH);
  VariantClear(&v);
  EXPECT_EQ(object.count, 1u);
}

}  // namespace
