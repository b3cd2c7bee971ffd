/*
 * Checks how a ProgID or class identifier is resolved through the registry, and which error each
 * failed creation gives before a class factory is reached. Tests write the entries they need into
 * a fresh root. A last test covers the thread locale and the interlocked counters.
 */
#include <gtest/gtest.h>

#include "platform/zcom/FreshRoot.h"
#include "zcom/Com.h"
#include "zcom/Registry.h"

namespace {

using Creation = zcom_test::FreshRoot;

constexpr CLSID kClass = zcom::make_guid("{0000C0DE-0000-0000-0000-000000000001}");

// Creates the key under HKEY_CLASSES_ROOT and sets its default value. A failed assertion leaves
// this helper but not the test that called it.
void set(const char* path, const char* text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, path, &key), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValue(key, nullptr, text), ERROR_SUCCESS);
  RegCloseKey(key);
}

TEST_F(Creation, ProgIdsResolveOnlyThroughTheRegistry) {
  CLSID id = IID_NULL;
  EXPECT_EQ(CLSIDFromProgID(u"Toy.Thing", &id), REGDB_E_CLASSNOTREG);
  set("Toy.Thing\\CLSID", "{0000C0DE-0000-0000-0000-000000000001}");
  set("Toy.Bad\\CLSID", "not an identifier");
  ASSERT_EQ(CLSIDFromProgID(u"toy.thing", &id), S_OK);
  EXPECT_EQ(id, kClass);
  EXPECT_EQ(CLSIDFromProgID(u"Toy.Bad", &id), REGDB_E_CLASSNOTREG);
  // That key does exist, but the text is a path and not a single key name, so it isn't followed.
  EXPECT_EQ(CLSIDFromProgID(u"Toy.Thing\\CLSID", &id), REGDB_E_CLASSNOTREG) << "a ProgID is one key";
  EXPECT_EQ(CLSIDFromProgID(u"", &id), E_INVALIDARG);
  EXPECT_EQ(CLSIDFromProgID(u"Toy.Thing", nullptr), E_POINTER);
}

TEST_F(Creation, FailuresBeforeAnyServerRuns) {
  // Non-null at first, to show that a failed creation resets it.
  void* object = reinterpret_cast<void*>(1);
  int outer_storage = 0;
  auto* outer = reinterpret_cast<IUnknown*>(&outer_storage);  // never called
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(object, nullptr);
  // The class is still unregistered here, so the answer shows that aggregation is refused ahead of
  // the registry lookup.
  EXPECT_EQ(CoCreateInstance(kClass, outer, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
  set("CLSID\\{0000C0DE-0000-0000-0000-000000000001}\\InprocServer32", (root.path() + "/missing.so").c_str());
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), CO_E_DLLNOTFOUND);
  // The entry from the step above is still there. The context 0x4 lacks the in-process bit, so the
  // entry isn't considered.
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, 0x4, IID_IUnknown, &object), REGDB_E_CLASSNOTREG) << "not in process";
  // A library without the export: libzcom itself.
  set("CLSID\\{0000C0DE-0000-0000-0000-000000000001}\\InprocServer32", "libzcom.so");
  EXPECT_EQ(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), CO_E_ERRORINDLL);
}

TEST(Com, LocaleRecordsAndInterlockedCounts) {
  LCID before = GetThreadLocale();
  EXPECT_EQ(SetThreadLocale(LOCALE_SYSTEM_DEFAULT), TRUE);
  EXPECT_EQ(GetThreadLocale(), LOCALE_SYSTEM_DEFAULT);
  SetThreadLocale(before);
  LONG count = 0;
  // The functions answer the new value and not the old one.
  EXPECT_EQ(InterlockedIncrement(&count), 1);
  EXPECT_EQ(InterlockedIncrement(&count), 2);
  EXPECT_EQ(InterlockedDecrement(&count), 1);
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
}

}  // namespace
