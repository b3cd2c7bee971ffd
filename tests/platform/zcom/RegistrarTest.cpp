/*
 * Runs registration scripts, trees of keys built with reg_key and reg_branch, against a fresh
 * registry and compares the complete listing afterwards. The same script registers or unregisters
 * depending on a flag, and each key's Removal decides what unregistration leaves behind. Other
 * tests check that a refused script writes nothing, and that embedded resources are found by type
 * and number.
 */
#include <gtest/gtest.h>

#include "platform/zcom/FreshRoot.h"
#include "zcom/Registrar.h"
#include "zcom/Registry.h"

namespace {

using zcom::reg_branch;
using zcom::reg_key;
using zcom::Removal;

using Registrar = zcom_test::FreshRoot;

// A typical class registration. %CLSID% comes from the replacements, %MODULE% from the address
// given to run_script, and %% stands for one percent sign, so "100%%" is stored as 100%. The
// shared CLSID parent is marked NoRemove because other classes keep their keys under it.
std::vector<zcom::RegKey> class_script() {
  return {reg_branch("HKCR", Removal::Normal,
                     {reg_key("Toy.Thing.1", "Thing Class", {reg_key("CLSID", "%CLSID%")}),
                      reg_branch("CLSID", Removal::NoRemove,
                                 {reg_key("%CLSID%", "Thing Class",
                                          {reg_key("InprocServer32", "%MODULE%", {}, {{"ThreadingModel", "Apartment"}}),
                                           reg_branch("Programmable", Removal::Normal, {})},
                                          {{"AppID", "100%%"}})})})};
}

const std::vector<zcom::Replacement> kReplacements = {{"CLSID", "{1}"}};

TEST_F(Registrar, RegistersWithReplacementsAndTheModulePathFromTheAddress) {
  // run_script finds the module from an address inside it. The function's own address lies in
  // libzcom, so that library's path is what gets registered.
  ASSERT_EQ(zcom::run_script(class_script(), true, kReplacements, reinterpret_cast<const void*>(&zcom::run_script)),
            S_OK);
  std::string module = zcom::module_path_of(reinterpret_cast<const void*>(&zcom::run_script));
  ASSERT_NE(module.find("libzcom"), std::string::npos) << module;
  // The listing shows the given module path as <MODULE>, which keeps the expected text independent
  // of the build directory.
  EXPECT_EQ(zcom_registry_listing(module.c_str()),
            "HKEY_CLASSES_ROOT\n"
            "HKEY_CLASSES_ROOT\\CLSID\n"
            "HKEY_CLASSES_ROOT\\CLSID\\{1}\n"
            "HKEY_CLASSES_ROOT\\CLSID\\{1} @ = Thing Class\n"
            "HKEY_CLASSES_ROOT\\CLSID\\{1} AppID = 100%\n"
            "HKEY_CLASSES_ROOT\\CLSID\\{1}\\InprocServer32\n"
            "HKEY_CLASSES_ROOT\\CLSID\\{1}\\InprocServer32 @ = <MODULE>\n"
            "HKEY_CLASSES_ROOT\\CLSID\\{1}\\InprocServer32 ThreadingModel = Apartment\n"
            "HKEY_CLASSES_ROOT\\CLSID\\{1}\\Programmable\n"
            "HKEY_CLASSES_ROOT\\Toy.Thing.1\n"
            "HKEY_CLASSES_ROOT\\Toy.Thing.1 @ = Thing Class\n"
            "HKEY_CLASSES_ROOT\\Toy.Thing.1\\CLSID\n"
            "HKEY_CLASSES_ROOT\\Toy.Thing.1\\CLSID @ = {1}\n");
}

TEST_F(Registrar, UnregistrationKeepsNoRemoveKeysAndForeignSubkeys) {
  std::vector<zcom::RegKey> script = class_script();
  const void* here = reinterpret_cast<const void*>(&zcom::run_script);
  HKEY other = nullptr;
  // A key of another class beside the script's own; unregistration must leave it in place.
  ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "CLSID\\{2}", &other), ERROR_SUCCESS);
  RegCloseKey(other);
  ASSERT_EQ(zcom::run_script(script, true, kReplacements, here), S_OK);
  ASSERT_EQ(zcom::run_script(script, false, kReplacements, here), S_OK);
  EXPECT_EQ(zcom_registry_listing(nullptr),
            "HKEY_CLASSES_ROOT\nHKEY_CLASSES_ROOT\\CLSID\nHKEY_CLASSES_ROOT\\CLSID\\{2}\n");
  // Removes even the NoRemove parent, so the next run finds none of its keys. It must still
  // succeed, and must not create the parent again.
  ASSERT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, "CLSID"), ERROR_SUCCESS);
  ASSERT_EQ(zcom::run_script(script, false, kReplacements, here), S_OK) << "nothing to remove";
  EXPECT_EQ(zcom_registry_listing(nullptr), "HKEY_CLASSES_ROOT\n");
}

TEST_F(Registrar, ForceRemoveTakesTheWholeKeyAndRenewsItOnRegistration) {
  std::vector<zcom::RegKey> script = {
      reg_branch("HKEY_CLASSES_ROOT", Removal::Normal, {reg_branch("Forced", Removal::ForceRemove, {reg_key("Mine", "1")})})};
  const void* here = reinterpret_cast<const void*>(&zcom::run_script);
  HKEY stray = nullptr;
  // A key the script doesn't mention. Registration deletes the whole Forced key before writing it
  // anew, so the stray one is missing from the listing below.
  ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "Forced\\Stray", &stray), ERROR_SUCCESS);
  RegCloseKey(stray);
  ASSERT_EQ(zcom::run_script(script, true, {}, here), S_OK);
  EXPECT_EQ(zcom_registry_listing(nullptr),
            "HKEY_CLASSES_ROOT\nHKEY_CLASSES_ROOT\\Forced\nHKEY_CLASSES_ROOT\\Forced\\Mine\n"
            "HKEY_CLASSES_ROOT\\Forced\\Mine @ = 1\n");
  // Put back after registration, to show that unregistration too removes the key with everything
  // under it.
  ASSERT_EQ(RegCreateKey(HKEY_CLASSES_ROOT, "Forced\\Stray", &stray), ERROR_SUCCESS);
  RegCloseKey(stray);
  ASSERT_EQ(zcom::run_script(script, false, {}, here), S_OK);
  EXPECT_EQ(zcom_registry_listing(nullptr), "HKEY_CLASSES_ROOT\n");
}

TEST_F(Registrar, ScriptsOutsideTheClassesRootOrWithBadTextsChangeNothing) {
  const void* here = reinterpret_cast<const void*>(&zcom::run_script);
  struct Case {
    std::vector<zcom::RegKey> script;
    std::vector<zcom::Replacement> replacements;
    HRESULT hr;
  };
  // The first script has a valid branch ahead of the forbidden one, and key A must still not
  // appear, so a script has to be checked as a whole before anything is written. The other cases
  // are a value on the root itself, an unknown name, a lone percent sign, a key name with a
  // backslash, and a replacement that tries to supply MODULE, which is reserved for the path found
  // from the address.
  const Case cases[] = {
      {{reg_branch("HKCR", Removal::Normal, {reg_key("A", "1")}),
        reg_branch("HKLM", Removal::Normal, {reg_key("Software", "x")})},
       {},
       E_ACCESSDENIED},
      {{reg_branch("HKEY_CURRENT_USER", Removal::Normal, {reg_key("A", "1")})}, {}, E_ACCESSDENIED},
      {{reg_key("HKCR", "a value on the root")}, {}, E_ACCESSDENIED},
      {{reg_branch("HKCR", Removal::Normal, {reg_key("A", "%UNKNOWN%")})}, {}, E_INVALIDARG},
      {{reg_branch("HKCR", Removal::Normal, {reg_key("A", "50%")})}, {}, E_INVALIDARG},
      {{reg_branch("HKCR", Removal::Normal, {reg_key("A\\B", "1")})}, {}, E_INVALIDARG},
      {{reg_branch("HKCR", Removal::Normal, {reg_key("%MODULE%", "1")})}, {{"MODULE", "/tmp/evil.so"}}, E_INVALIDARG},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zcom::run_script(c.script, true, c.replacements, here), c.hr);
    // The registry is shared by the cases, so a key left by one would also show in those after it.
    EXPECT_EQ(zcom_registry_listing(nullptr), "HKEY_CLASSES_ROOT\n");
  }
}

TEST(Resources, AreFoundByTypeAndIdentifier) {
  static const char kScript[] = "script";
  static const char kOther[] = "other";
  // Both entries have the number 101, so the type has to take part in the match. The result points
  // into this table and is not a copy.
  const zcom::Resource table[] = {{"REGISTRY", 101, kScript, sizeof kScript}, {"TYPELIB", 101, kOther, sizeof kOther}};
  EXPECT_EQ(zcom::find_resource(table, 2, "REGISTRY", 101), &table[0]);
  EXPECT_EQ(zcom::find_resource(table, 2, "TYPELIB", 101), &table[1]);
  EXPECT_EQ(zcom::find_resource(table, 2, "REGISTRY", 102), nullptr);
  EXPECT_EQ(zcom::find_resource(table, 2, "BITMAP", 101), nullptr);
  // A null table with a count of 0 is a valid empty table.
  EXPECT_EQ(zcom::find_resource(nullptr, 0, "REGISTRY", 101), nullptr);
}

}  // namespace
