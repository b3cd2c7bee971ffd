/*
 * Exercises a toy COM server library from the host's side: exports, registry entries, calls by
 * name, raw IDispatch calls, type information, object lifetime and class factories. The fixture
 * registers the server into a fresh root, after which a test creates objects by ProgID and calls
 * them as script objects. Where a script call can't form the parameters wanted, the test goes down
 * to IDispatch itself. Members that write an error line run in child processes, so that their
 * output and status can be compared.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/zatl/ToyServer.h"
#include "support/ChildProcess.h"
#include "zscript/EventRecorder.h"

namespace {

using zcom_test::ToyServer;
using zscript::Object;
using zscript::Value;

// Reads the bytes unchanged in binary mode. A file that can't be opened gives an empty string, so
// a missing golden file shows up as a failed comparison.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ToyServerExports, AreExactlyTheFourEntryPoints) {
  FILE* pipe = popen("nm -D --defined-only " ZCOM_TOY_SERVER, "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> names;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    // A defined symbol is printed as address, kind and name, such as "0000000000001139 T
    // DllCanUnloadNow". A line with fewer fields leaves name empty and is skipped.
    std::istringstream fields(line);
    std::string address, kind, name;
    fields >> address >> kind >> name;
    // Instrumented builds add the sanitizers' own "__" names.
    if (!name.empty() && name.rfind("__", 0) != 0) names.insert(name);
  }
  // pclose gives the exit status of the command, so a failure of nm itself is told apart from a
  // wrong set of names.
  ASSERT_EQ(pclose(pipe), 0);
  EXPECT_EQ(names, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                          "DllUnregisterServer"}));
}

TEST_F(ToyServer, RegistrationGivesTheGoldenListingUnderTheSystemLocale) {
  std::string golden = read_file(ZGEO_SOURCE_DIR "/tests/platform/zatl/toy_registry.golden");
  EXPECT_EQ(zcom_registry_listing(ZCOM_TOY_SERVER), golden);
  SetThreadLocale(0x0407);
  // Cleared after the locale is set to 0x0407, so the history holds just what the second
  // registration does: switch to the system locale, then put 0x0407 back.
  zcom_locale_history_clear();
  ASSERT_EQ(zcom_register_server(ZCOM_TOY_SERVER, true), S_OK) << "registering again changes nothing";
  EXPECT_EQ(zcom_locale_history(), (std::vector<LCID>{LOCALE_SYSTEM_DEFAULT, 0x0407}));
  EXPECT_EQ(GetThreadLocale(), 0x0407u);
  EXPECT_EQ(zcom_registry_listing(ZCOM_TOY_SERVER), golden);
  // The locale belongs to the thread and not to the fixture's root, so the test has to restore it
  // for those that run after it.
  SetThreadLocale(LOCALE_USER_DEFAULT);
}

TEST_F(ToyServer, UnregistrationLeavesOnlyTheBranchRoots) {
  ASSERT_EQ(zcom_register_server(ZCOM_TOY_SERVER, false), S_OK);
  // The parents AppID, CLSID and TypeLib remain, since other servers' entries would sit under them
  // too; the server's own keys are gone.
  EXPECT_EQ(zcom_registry_listing(nullptr),
            "HKEY_CLASSES_ROOT\nHKEY_CLASSES_ROOT\\AppID\nHKEY_CLASSES_ROOT\\CLSID\nHKEY_CLASSES_ROOT\\TypeLib\n");
  CLSID clsid;
  EXPECT_EQ(CLSIDFromProgID(u"ZToy.Counter", &clsid), REGDB_E_CLASSNOTREG);
}

TEST_F(ToyServer, CallsByNamePutGetAndAnswerOutValues) {
  Object counter = create(u"ZToy.Counter");
  ASSERT_TRUE(counter);
  EXPECT_EQ(counter.put("count", Value(5)).hr, S_OK);
  Object::Answer got = counter.get("COUNT");
  EXPECT_EQ(got.hr, S_OK) << "names ignore case";
  EXPECT_EQ(got.value.as<int32_t>(), 5);
  // The calls work on one running count: 5 + (-7) gives -2, scale answers -2 * 2.5 = -5.0 and
  // leaves the count alone, and -2 + 3 then gives 1.
  Object::Answer added = counter.call("addShort", {Value(-7)});
  ASSERT_EQ(added.hr, S_OK);
  EXPECT_EQ(added.value.as<int32_t>(), -2);
  EXPECT_EQ(counter.call("scale", {Value(2.5)}).value.as<double>(), -5.0);
  EXPECT_EQ(counter.call("addShort", {Value(3.0)}).value.as<int32_t>(), 1) << "an integral number is an integer";

  // The bytes C3 A9 are one accented letter in UTF-8. The text goes in as an argument and comes
  // back from the new object's property, so both directions of the conversion are covered.
  Object::Answer made = counter.call("newLabel", {Value("h\xC3\xA9")});
  ASSERT_EQ(made.hr, S_OK);
  Object label = made.value.as<Object>();
  EXPECT_EQ(label.get("text").value.as<std::string>(), "h\xC3\xA9");
  EXPECT_EQ(label.put("text", Value("x")).hr, S_OK);
  EXPECT_EQ(label.get("text").value.as<std::string>(), "x");
}

TEST_F(ToyServer, ArgumentsFollowTheInvokeRules) {
  Object counter = create(u"ZToy.Counter.1");
  struct Case {
    const char* name;
    std::vector<Value> args;
    HRESULT hr;
    int32_t result;
  };
  // addShort takes 16 bits, -32768 to 32767, so 70000 and -32769 overflow, while a fraction, a
  // text or an empty value is a type mismatch. flagValue answers the low 16 bits of its argument:
  // true is -1, and 65537 (0x10001) becomes 1. kindOf answers the variant type that reached the
  // member.
  const Case cases[] = {
      {"addShort", {Value(70000)}, DISP_E_OVERFLOW, 0},
      {"addShort", {Value(-32769)}, DISP_E_OVERFLOW, 0},
      {"addShort", {Value(2.5)}, DISP_E_TYPEMISMATCH, 0},
      {"addShort", {Value("3")}, DISP_E_TYPEMISMATCH, 0},
      {"addShort", {Value()}, DISP_E_TYPEMISMATCH, 0},
      {"addShort", {}, DISP_E_BADPARAMCOUNT, 0},
      {"addShort", {Value(1), Value(2)}, DISP_E_BADPARAMCOUNT, 0},
      {"addShortly", {Value(1)}, DISP_E_UNKNOWNNAME, 0},
      {"flagValue", {Value(true)}, S_OK, -1},
      {"flagValue", {Value(false)}, S_OK, 0},
      {"flagValue", {Value(1)}, S_OK, 1},
      {"flagValue", {Value(5)}, S_OK, 5},
      {"flagValue", {Value(65537)}, S_OK, 1},
      {"flagValue", {Value(-1)}, S_OK, -1},
      {"flagValue", {Value("true")}, DISP_E_TYPEMISMATCH, 0},
      {"kindOf", {Value("x")}, S_OK, VT_BSTR},
      {"kindOf", {Value(7)}, S_OK, VT_I4},
      {"kindOf", {Value(Value::Bytes{1, 2})}, S_OK, VT_ARRAY | VT_UI1},
      {"kindOf", {Value()}, S_OK, VT_EMPTY},
  };
  // The cases share one counter, so the count checked after the loop covers them together. The
  // successful cases call just flagValue and kindOf, which leave the count at 0.
  for (const Case& c : cases) {
    Object::Answer answer = counter.call(c.name, c.args);
    EXPECT_EQ(answer.hr, c.hr) << c.name << ": " << zcom_hresult_name(answer.hr);
    if (c.hr == S_OK) {
      EXPECT_EQ(answer.value.as<int32_t>(), c.result) << c.name;
    } else {
      EXPECT_TRUE(answer.value.empty()) << "a failed call gives no value";
    }
  }
  EXPECT_EQ(counter.get("count").value.as<int32_t>(), 0) << "no failed call changed the count";
}

TEST_F(ToyServer, DispatchRefusesMembersOfTheWrongKindAndBadParameters) {
  Object counter = create(u"ZToy.Counter");
  DISPID add = DISPID_UNKNOWN;
  ASSERT_EQ(counter.dispid_of("addShort", &add), S_OK);
  // The member exists but is a method, so asking for a property put finds nothing to call. The
  // next line tries a dispid that no member has.
  EXPECT_EQ(counter.invoke(add, DISPATCH_PROPERTYPUT, {Value(1)}).hr, DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(counter.invoke(99, DISPATCH_METHOD, {}).hr, DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(counter.invoke(1, DISPATCH_METHOD, {}).value.as<int32_t>(), 0) << "a getter called as a method";
  IDispatch* dispatch = counter.get();
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_I4;
  DISPID named = 1;
  // One argument, which is also named by dispid 1. The members take arguments by position, so a
  // named one is refused.
  DISPPARAMS with_name{&arg, &named, 1, 1};
  EXPECT_EQ(dispatch->Invoke(add, IID_NULL, 0, DISPATCH_METHOD, &with_name, nullptr, nullptr, nullptr),
            DISP_E_PARAMNOTFOUND);
  // Claims one argument but gives no array to read it from.
  DISPPARAMS no_array{nullptr, nullptr, 1, 0};
  EXPECT_EQ(dispatch->Invoke(add, IID_NULL, 0, DISPATCH_METHOD, &no_array, nullptr, nullptr, nullptr), E_INVALIDARG);
  // The interface identifier must be IID_NULL. The parameters are null here, yet the answer is
  // about the identifier, so that check comes first.
  EXPECT_EQ(dispatch->Invoke(add, IID_IDispatch, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
  arg.vt = VT_BSTR;
  // A null BSTR is a valid empty text, so the refusal concerns the type and not the pointer.
  arg.bstrVal = nullptr;
  // Starts at 77 so that the 0 expected below, the index of the offending argument, must have been
  // written by Invoke.
  UINT arg_error = 77;
  DISPPARAMS text{&arg, nullptr, 1, 0};
  EXPECT_EQ(dispatch->Invoke(add, IID_NULL, 0, DISPATCH_METHOD, &text, nullptr, nullptr, &arg_error),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(arg_error, 0u);
  LPCOLESTR names[2] = {u"addShort", u"value"};
  DISPID ids[2] = {0, 0};
  EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME) << "no named parameters";
  // The call fails as a whole but still fills both entries: the member's dispid, and
  // DISPID_UNKNOWN for the parameter name.
  EXPECT_EQ(ids[0], add);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
}

TEST_F(ToyServer, TypeInfoTellsNamesDispidsHelpStringsAndTheInterface) {
  Object counter = create(u"ZToy.Counter");
  ITypeInfo* info = nullptr;
  ASSERT_EQ(counter.get()->GetTypeInfo(0, 0, &info), S_OK);
  GUID guid;
  ASSERT_EQ(info->GetGuid(&guid), S_OK);
  EXPECT_EQ(zcom_guid_text(guid), "{5A0C7701-0000-4000-8000-0000000E0001}");
  UINT count = 0;
  ASSERT_EQ(info->GetMemberCount(&count), S_OK);
  EXPECT_EQ(count, 8u);
  MEMBERDESC desc;
  // The argument is a position in the member table, not a dispid. Position 1 is the put half of a
  // property whose dispid is also 1.
  ASSERT_EQ(info->GetMemberDesc(1, &desc), S_OK);
  EXPECT_EQ(desc.memid, 1);
  EXPECT_EQ(desc.invkind, DISPATCH_PROPERTYPUT);
  EXPECT_EQ(desc.params, 1);
  BSTR name = nullptr;
  BSTR help = nullptr;
  // Here 2 is a dispid, that of addShort. Both strings belong to the caller, who must free them.
  ASSERT_EQ(info->GetDocumentation(2, &name, &help), S_OK);
  EXPECT_EQ(zcom::bstr_to_utf8(name), "addShort");
  EXPECT_EQ(zcom::bstr_to_utf8(help), "method addShort");
  SysFreeString(name);
  SysFreeString(help);
  EXPECT_EQ(info->GetDocumentation(42, nullptr, nullptr), DISP_E_MEMBERNOTFOUND);
  info->Release();
}

// Each failing member writes its error line; only the first line of a
// process is written, so every case runs in its own child.
TEST_F(ToyServer, ObjectArgumentsMustBeThisServersCountersAndFailuresShowAsSFalse) {
  struct Case {
    const char* what;
    int argument;  // 0 counter, 1 label, 2 foreign, 3 null
    HRESULT hr;
  };
  const Case cases[] = {{"a counter", 0, S_OK},
                        {"a label", 1, S_FALSE},
                        {"a page's object", 2, S_FALSE},
                        {"null", 3, S_FALSE}};
  for (const Case& c : cases) {
    // The lambda's return value becomes the child's exit status, so 1, 2 or 3 tells which check
    // inside it failed.
    zgeo_test::ChildResult child = zgeo_test::run_in_child([&] {
      Object counter = create(u"ZToy.Counter");
      Object other = create(u"ZToy.Counter");
      other.put("count", Value(40));
      counter.put("count", Value(2));
      zscript::EventRecorder* page_object = zscript::EventRecorder::create();
      Value argument = c.argument == 0   ? Value(other)
                       : c.argument == 1 ? Value(create(u"ZToy.Label"))
                       : c.argument == 2 ? Value(Object(page_object))
                                         : Value(Object());
      // Drops the reference from create. It has to come after the argument is built, because
      // Object takes its own reference and keeps the recorder alive for the call.
      page_object->Release();
      Object::Answer answer = counter.call("addCounter", {argument});
      if (answer.hr != c.hr) return 1;
      // The sum of the two counts set above, 2 + 40.
      if (c.hr == S_OK && answer.value.as<int32_t>() != 42) return 2;
      if (c.hr != S_OK && answer.value.as<int32_t>() != 0) return 3;  // S_FALSE keeps the out value
      return 0;
    });
    EXPECT_TRUE(child.exited) << c.what;
    EXPECT_EQ(child.status, 0) << c.what;
    EXPECT_EQ(child.output, c.hr == S_OK ? ""
                                         : "Error: message=[CToyCounter::addCounter], comment=[exception], "
                                           "exception=[not a counter]\n")
        << c.what;
  }
  // The HRESULT itself is the exit status; S_FALSE is 1, so it passes through unchanged.
  zgeo_test::ChildResult child = zgeo_test::run_in_child([&] { return create(u"ZToy.Label").call("fail").hr; });
  EXPECT_EQ(child.status, S_FALSE);
  EXPECT_EQ(child.output, "Error: message=[CToyLabel::fail], comment=[exception], exception=[toy failure]\n");
}

TEST_F(ToyServer, TheServerStaysWhileObjectsLiveOrItIsLocked) {
  EXPECT_EQ(zcom_server_can_unload(ZCOM_TOY_SERVER), S_OK);
  {
    Object counter = create(u"ZToy.Counter");
    EXPECT_EQ(zcom_server_can_unload(ZCOM_TOY_SERVER), S_FALSE);
    Object label = counter.call("newLabel", {Value("x")}).value.as<Object>();
    // Releases the counter, so from here the label is the one object that keeps the server loaded.
    counter = Object();
    EXPECT_EQ(zcom_server_can_unload(ZCOM_TOY_SERVER), S_FALSE) << "the label still lives";
  }
  EXPECT_EQ(zcom_server_can_unload(ZCOM_TOY_SERVER), S_OK);
  IClassFactory* factory = nullptr;
  ASSERT_EQ(CoGetClassObject(zcom_test::kToyLabel, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory)),
            S_OK);
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(zcom_server_can_unload(ZCOM_TOY_SERVER), S_FALSE);
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  // The factory is still held at this point, so a reference to a class object doesn't keep the
  // server loaded; a lock or a live object does.
  EXPECT_EQ(zcom_server_can_unload(ZCOM_TOY_SERVER), S_OK);
  // Its address serves as a non-null outer object. The factory must refuse before calling through
  // it, because there is no vtable behind it.
  int outer = 0;
  void* object = nullptr;
  EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(&outer), IID_IUnknown, &object),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(zcom_server_can_unload(ZCOM_TOY_SERVER), S_OK) << "a refused creation leaves nothing";
  factory->Release();
}

TEST_F(ToyServer, ClassObjectsOfOtherServersAreNotAvailable) {
  // The lookup uses RTLD_NOLOAD, so it depends on the server being in the process already, as it
  // is after the registration in SetUp.
  auto get = server_export<zcom_get_class_object>("DllGetClassObject");
  ASSERT_NE(get, nullptr);
  // Starts non-null, so that the check below proves a refused request clears the out pointer.
  void* object = reinterpret_cast<void*>(1);
  constexpr CLSID foreign = zcom::make_guid("{5A0C7701-0000-4000-8000-00000000C003}");
  EXPECT_EQ(get(foreign, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(object, nullptr);
  IUnknown* counter = nullptr;
  ASSERT_EQ(CoCreateInstance(zcom_test::kToyCounter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&counter)),
            S_OK);
  void* unknown_again = nullptr;
  void* dispatch = nullptr;
  ASSERT_EQ(counter->QueryInterface(IID_IDispatch, &dispatch), S_OK);
  ASSERT_EQ(static_cast<IUnknown*>(dispatch)->QueryInterface(IID_IUnknown, &unknown_again), S_OK);
  // COM requires that asking for IUnknown through whichever interface of an object gives the same
  // pointer, as callers compare identities that way.
  EXPECT_EQ(unknown_again, counter) << "one identity";
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(counter->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  static_cast<IUnknown*>(unknown_again)->Release();
  static_cast<IUnknown*>(dispatch)->Release();
  // Creation and the two queries made three references. Two were released above, so this one must
  // bring the count to 0.
  EXPECT_EQ(counter->Release(), 0u);
}

}  // namespace
