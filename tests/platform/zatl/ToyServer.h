#pragma once
// The toy server registered into a fresh root, and its objects by ProgID.
#include <dlfcn.h>

#include "platform/zcom/FreshRoot.h"
#include "zcom/zcom.h"
#include "zscript/Value.h"

namespace zcom_test {

constexpr CLSID kToyCounter = zcom::make_guid("{5A0C7701-0000-4000-8000-00000000C001}");
constexpr CLSID kToyLabel = zcom::make_guid("{5A0C7701-0000-4000-8000-00000000C002}");

class ToyServer : public FreshRoot {
 protected:
  void SetUp() override {
    FreshRoot::SetUp();
    ASSERT_EQ(zcom_register_server(ZCOM_TOY_SERVER, true), S_OK);
  }

  // A new object of the class with that ProgID, as a script object.
  static zscript::Object create(const char16_t* progid) {
    CLSID clsid = IID_NULL;
    EXPECT_EQ(CLSIDFromProgID(progid, &clsid), S_OK);
    IDispatch* dispatch = nullptr;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&dispatch)),
              S_OK);
    return zscript::Object(dispatch, false);
  }

  // The server's own export, for what no host call reaches.
  template <class Fn>
  static Fn server_export(const char* name) {
    void* library = dlopen(ZCOM_TOY_SERVER, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(library, nullptr);
    Fn function = reinterpret_cast<Fn>(dlsym(library, name));
    dlclose(library);  // drops only the reference taken here
    return function;
  }
};

}  // namespace zcom_test
