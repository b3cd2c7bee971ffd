// The toy server's module: its object map, its registration scripts as
// resources and its four exports.
#include <cstdio>

#include "ToyClasses.h"
#include "ToyControl.h"

namespace {

using zcom::reg_branch;
using zcom::reg_key;
using zcom::RegKey;
using zcom::Removal;

// A control's script adds what a container looks for: Insertable, Control,
// the toolbox bitmap, the status flags and a version.
std::vector<RegKey> class_script(const char* name, bool control = false) {
  // "Counter" gives the versioned ID "ZToy.Counter.1", the independent ID "ZToy.Counter" and the
  // text "Counter Class".
  std::string versioned = std::string("ZToy.") + name + ".1";
  std::string independent = std::string("ZToy.") + name;
  std::string help = std::string(name) + " Class";
  std::vector<RegKey> versioned_keys = {reg_key("CLSID", "%CLSID%")};
  std::vector<RegKey> class_keys = {reg_key("ProgID", versioned), reg_key("VersionIndependentProgID", independent),
                                    reg_branch("Programmable", Removal::Normal, {}),
                                    reg_key("InprocServer32", "%MODULE%", {}, {{"ThreadingModel", "Apartment"}}),
                                    reg_key("TypeLib", "%LIBID%")};
  // Insertable goes under both the versioned ProgID and the CLSID key; the other control keys go
  // under the CLSID key alone.
  if (control) {
    versioned_keys.push_back(reg_branch("Insertable", Removal::Normal, {}));
    // The loop variable is a copy because the elements of a braced list are const; that copy can
    // then be moved into the vector.
    for (RegKey key : {reg_branch("Insertable", Removal::Normal, {}), reg_branch("Control", Removal::Normal, {}),
                       reg_key("ToolboxBitmap32", "%MODULE%, 102"),
                       reg_key("MiscStatus", "0", {reg_key("1", "%OLEMISC%")}), reg_key("Version", "1.0.0.1")}) {
      class_keys.push_back(std::move(key));
    }
  }
  // Both ProgIDs lead to the same class: each holds the CLSID, and CurVer points from the
  // independent name to the versioned one. The CLSID branch is shared with every other registered
  // class, so it is marked NoRemove, and only this class's own subkey carries ForceRemove.
  return {reg_branch("HKCR", Removal::Normal,
                     {reg_key(versioned, help, std::move(versioned_keys)),
                      reg_key(independent, help, {reg_key("CLSID", "%CLSID%"), reg_key("CurVer", versioned)}),
                      reg_branch("CLSID", Removal::NoRemove,
                                 {RegKey{"%CLSID%", Removal::ForceRemove, true, help, {{"AppID", "%APPID%"}},
                                         std::move(class_keys)}})})};
}

const std::vector<RegKey> app_script = {
    reg_branch("HKCR", Removal::Normal,
               {reg_branch("AppID", Removal::NoRemove,
                           {reg_key("%APPID%", "ZToy"),
                            reg_branch("ZToy.so", Removal::Normal, {}, {{"AppID", "%APPID%"}})})})};
// These vectors must stay above the resource table and module_ready: objects in one source file
// are initialised in order of definition, and the table points at them.
const std::vector<RegKey> counter_script = class_script("Counter");
const std::vector<RegKey> label_script = class_script("Label");
const std::vector<RegKey> control_script = class_script("Control", true);

const zcom::Resource resources[] = {
    {"REGISTRY", kToyAppScript, &app_script, 0},
    {"REGISTRY", kToyCounterScript, &counter_script, 0},
    {"REGISTRY", kToyLabelScript, &label_script, 0},
    {"REGISTRY", kToyControlScript, &control_script, 0},
};

// The constant exists for its initialiser, which hands the module its resources, application ID
// and type library while the server loads, before any code asks for them.
[[maybe_unused]] const bool module_ready = [] {
  zatl::module().set_resources(resources, sizeof resources / sizeof resources[0]);
  zatl::module().set_app(APPID_Toy, kToyAppScript);
  zatl::module().set_type_library({LIBID_ToyLib, "ZToyLib", "1.0"});
  return true;
}();

}  // namespace

// Every class script names the library.
std::vector<zcom::Replacement> CToyCounter::registry_replacements() { return {{"LIBID", zcom_guid_text(LIBID_ToyLib)}}; }
std::vector<zcom::Replacement> CToyLabel::registry_replacements() { return CToyCounter::registry_replacements(); }
// The control also writes its status flags, in decimal.
std::vector<zcom::Replacement> CToyControl::registry_replacements() {
  // Starts from the shared LIBID entry and adds OLEMISC, the name that the MiscStatus key of the
  // control's script uses.
  std::vector<zcom::Replacement> replacements = CToyCounter::registry_replacements();
  // snprintf, not std::to_string: an unoptimised build would export the
  // library's number-formatting template from this server.
  char flags[16];
  // Sixteen bytes are enough: a 32-bit unsigned value has at most ten digits, plus the terminator.
  std::snprintf(flags, sizeof flags, "%u", static_cast<unsigned>(CToyControl::kMiscStatus));
  replacements.push_back({"OLEMISC", flags});
  return replacements;
}

// Each entry ties a class ID to its class and script; the script's ID must have a row in the
// resource table above.
ZATL_OBJECT_ENTRY(CLSID_ToyCounter, CToyCounter, kToyCounterScript)
ZATL_OBJECT_ENTRY(CLSID_ToyLabel, CToyLabel, kToyLabelScript)
ZATL_OBJECT_ENTRY(CLSID_ToyControl, CToyControl, kToyControlScript)
ZATL_SERVER_EXPORTS()
