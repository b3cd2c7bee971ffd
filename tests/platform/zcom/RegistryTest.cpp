/*
 * Drives the registry calls against a store that lives in a file under the current root, and
 * compares status codes and a text listing with what is expected. The fixture supplies root; where
 * a test needs the file itself read, it points zwin_set_root at a second directory, touches the
 * registry there and switches back. Handles opened on the way are closed by hand, since the tests
 * also check what a closed or orphaned handle answers.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/zcom/FreshRoot.h"
#include "zcom/Registry.h"

namespace {

using Registry = zcom_test::FreshRoot;

TEST_F(Registry, KeysAndValuesRoundTripThroughTheFile) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "CLSID\\{X}\\InprocServer32", &key), ERROR_SUCCESS);
  // Space, backslash, tab and newline are in the two values because the file separates its fields
  // with tabs and its records with newlines, so such characters survive only if they are escaped.
  ASSERT_EQ(RegSetValue(key, nullptr, "/lib/a b\\c.so"), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValue(key, "ThreadingModel", "Apart\tment\n"), ERROR_SUCCESS);
  RegCloseKey(key);

  // Another root and back: the registry is read again from the file.
  zgeo_test::TempDir other;
  zwin_set_root(other.path().c_str());
  EXPECT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "CLSID", &key), ERROR_FILE_NOT_FOUND);
  zwin_set_root(root.path().c_str());

  ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "clsid\\{x}\\inprocserver32", &key), ERROR_SUCCESS) << "names ignore case";
  std::string text;
  ASSERT_EQ(RegQueryValue(key, "", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, "/lib/a b\\c.so");
  ASSERT_EQ(RegQueryValue(key, "threadingmodel", &text), ERROR_SUCCESS);
  EXPECT_EQ(text, "Apart\tment\n");
  EXPECT_EQ(RegQueryValue(key, "Other", &text), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  // The argument is the module path to mask: the default value equals it and prints as <MODULE>.
  // Names print as they were created, although the lookups above used lower case.
  EXPECT_EQ(zcom_registry_listing("/lib/a b\\c.so"),
            "HKEY_CLASSES_ROOT\n"
            "HKEY_CLASSES_ROOT\\CLSID\n"
            "HKEY_CLASSES_ROOT\\CLSID\\{X}\n"
            "HKEY_CLASSES_ROOT\\CLSID\\{X}\\InprocServer32\n"
            "HKEY_CLASSES_ROOT\\CLSID\\{X}\\InprocServer32 @ = <MODULE>\n"
            "HKEY_CLASSES_ROOT\\CLSID\\{X}\\InprocServer32 ThreadingModel = Apart\tment\n\n");
}

TEST_F(Registry, DeletionIsPlainOrRecursive) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "A\\B\\C", &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "A"), ERROR_KEY_HAS_CHILDREN);
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "A\\B\\C"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "A\\B\\C"), ERROR_FILE_NOT_FOUND);
  // This handle is opened before the tree goes, so that the write below meets a key deleted under
  // an open handle. It still has to be closed.
  ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "A\\B", &key), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, "A"), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValue(key, nullptr, "x"), ERROR_KEY_DELETED) << "a handle to a deleted key";
  RegCloseKey(key);
  EXPECT_EQ(zcom_registry_listing(nullptr), "HKEY_CLASSES_ROOT\n");
  EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, nullptr), ERROR_ACCESS_DENIED) << "the root stays";
}

TEST_F(Registry, BadHandlesPathsAndValuesAreRefused) {
  HKEY key = nullptr;
  struct Case {
    const char* path;
    LONG status;
  };
  const Case cases[] = {{"A\\\\B", ERROR_INVALID_PARAMETER}, {"\\A", ERROR_INVALID_PARAMETER},
                        {"A\\", ERROR_INVALID_PARAMETER}, {"A", ERROR_SUCCESS}};
  for (const Case& c : cases) {
    EXPECT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, c.path, &key), c.status) << c.path;
    // Refused paths leave key null, and the reset below keeps one case's handle from being closed
    // again in the next.
    if (key != nullptr) RegCloseKey(key);
    key = nullptr;
  }
  ASSERT_EQ(RegOpenKey(HKEY_CLASSES_ROOT, "A", &key), ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  std::string text;
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE) << "closed twice";
  EXPECT_EQ(RegQueryValue(key, nullptr, &text), ERROR_INVALID_HANDLE);
  int foreign = 0;
  EXPECT_EQ(RegSetValue(reinterpret_cast<HKEY>(&foreign), nullptr, "x"), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegSetValue(HKEY_CLASSES_ROOT, nullptr, nullptr), ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, LinesThatDoNotParseAreSkipped) {
  {
    std::ofstream file(root.path("classes.reg"), std::ios::binary);
    // Only the first two lines count: the key Good and its unnamed value. The rest have a
    // backslash before x, q or the line end, a V line without its last field, the letter Q, or
    // four backslashes in a row.
    file << "K\tGood\nV\tGood\t\tvalue\nK\tBad\\\\\\x\nV\tGood\tname\nQ\tOther\nK\t\\\nV\tGood\tn\tbad\\q\n"
         << "K\tA\\\\\\\\B\n";
  }
  zgeo_test::TempDir other;
  zwin_set_root(other.path().c_str());
  zcom_registry_listing(nullptr);
  zwin_set_root(root.path().c_str());
  EXPECT_EQ(zcom_registry_listing(nullptr),
            "HKEY_CLASSES_ROOT\nHKEY_CLASSES_ROOT\\Good\nHKEY_CLASSES_ROOT\\Good @ = value\n");
}

}  // namespace
