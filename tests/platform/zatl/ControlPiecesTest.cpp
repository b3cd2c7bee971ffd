/*
 * Builds a small control class from the object safety, class info and stream persistence
 * templates, then checks each one through its COM interface. The fixture creates one object per
 * test and holds it as IUnknown. A test asks that object for the interface it needs and must
 * release what it gets, because TearDown drops just the fixture's own reference.
 */
#include <gtest/gtest.h>

#include "platform/zatl/Ticker.h"

namespace {

constexpr CLSID kPiecesClass = zcom::make_guid("{5A0C7701-0000-4000-8000-0000000F0003}");

class CPieces : public zatl::ObjectRoot,
                public zatl::ObjectSafetyImpl<CPieces>,
                public zatl::ProvideClassInfo2Impl<CPieces>,
                public zatl::PersistStreamInitImpl<CPieces> {
 public:
  virtual ~CPieces() = default;
  ZATL_INTERFACE_MAP_BEGIN(CPieces)
  ZATL_INTERFACE_ENTRY(IObjectSafety)
  ZATL_INTERFACE_ENTRY(IProvideClassInfo2)
  ZATL_INTERFACE_ENTRY2(IProvideClassInfo, IProvideClassInfo2)
  ZATL_INTERFACE_ENTRY(IPersistStreamInit)
  ZATL_INTERFACE_ENTRY2(IPersist, IPersistStreamInit)
  ZATL_INTERFACE_MAP_END()

  static const CLSID& class_id() { return kPiecesClass; }
  static const IID& default_source() { return DIID_ITickerEvents; }
};

// The caller owns the returned pointer, since a successful QueryInterface adds a reference. A
// failure is recorded but doesn't stop the calling test.
template <class Interface>
Interface* query(IUnknown* object) {
  void* result = nullptr;
  EXPECT_EQ(object->QueryInterface(zcom_iid_of<Interface>::value, &result), S_OK);
  return static_cast<Interface*>(result);
}

class ControlPieces : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(zatl::CreatableObject<CPieces>::CreateInstance(IID_IUnknown, reinterpret_cast<void**>(&object)), S_OK);
  }
  void TearDown() override { object->Release(); }
  IUnknown* object = nullptr;
};

TEST_F(ControlPieces, ObjectSafetyReportsBothOptions) {
  IObjectSafety* safety = query<IObjectSafety>(object);
  DWORD supported = 0;
  DWORD enabled = 0;
  ASSERT_EQ(safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled), S_OK);
  EXPECT_EQ(supported, INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA);
  EXPECT_EQ(enabled, supported);
  // Bit 0x4 is outside the two supported ones (0x1 and 0x2), so the request is refused. The next
  // call selects the data bit in the mask and gives it the value 0, which leaves just the caller
  // bit enabled.
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, 0x4, 0x4), E_FAIL);
  EXPECT_EQ(safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_DATA, 0), S_OK);
  safety->GetInterfaceSafetyOptions(IID_IDispatch, &supported, &enabled);
  EXPECT_EQ(enabled, INTERFACESAFE_FOR_UNTRUSTED_CALLER);
  safety->Release();
}

TEST_F(ControlPieces, ClassInfoAnswersTheClassAndItsDefaultSource) {
  IProvideClassInfo2* info = query<IProvideClassInfo2>(object);
  GUID guid = IID_NULL;
  ASSERT_EQ(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &guid), S_OK);
  EXPECT_EQ(guid, DIID_ITickerEvents);
  EXPECT_EQ(info->GetGUID(2, &guid), E_INVALIDARG);
  ITypeInfo* type = nullptr;
  ASSERT_EQ(info->GetClassInfo(&type), S_OK);
  ASSERT_EQ(type->GetGuid(&guid), S_OK);
  EXPECT_EQ(guid, kPiecesClass);
  type->Release();
  info->Release();
}

TEST_F(ControlPieces, TheExtentSurvivesSaveAndLoad) {
  IPersistStreamInit* persist = query<IPersistStreamInit>(object);
  // set_extent and the getters aren't part of the COM interface, so the test casts down through
  // the template base to the class. No reference is added: pieces is usable while persist is held.
  auto* pieces = static_cast<CPieces*>(static_cast<zatl::PersistStreamInitImpl<CPieces>*>(persist));
  ASSERT_EQ(persist->InitNew(), S_OK);
  EXPECT_EQ(persist->IsDirty(), S_FALSE);
  // The value has four different bytes and its top bit set, so a truncated field would show after
  // loading.
  pieces->set_extent(0x89ABCDEFu, 2540);
  EXPECT_EQ(persist->IsDirty(), S_OK);
  IStream* stream = zcom_memory_stream();
  ASSERT_EQ(persist->Save(stream, TRUE), S_OK);
  EXPECT_EQ(persist->IsDirty(), S_FALSE);
  // Overwrites the saved extent, so that the values compared after Load can come from the stream
  // alone.
  pieces->set_extent(1, 1);
  ASSERT_EQ(persist->Load(stream), S_OK);
  EXPECT_EQ(pieces->_cx(), 0x89ABCDEFu);
  EXPECT_EQ(pieces->_cy(), 2540u);
  EXPECT_EQ(persist->Load(stream), E_FAIL) << "nothing left to read";
  EXPECT_EQ(pieces->_cx(), 0x89ABCDEFu) << "a short stream changes nothing";
  CLSID clsid = IID_NULL;
  ASSERT_EQ(persist->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, kPiecesClass);
  stream->Release();
  persist->Release();
}

}  // namespace
