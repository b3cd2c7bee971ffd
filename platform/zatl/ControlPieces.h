#pragma once
// Parts of a control that need no container: object safety (both options
// declared and kept), class information with the default event source,
// and stream persistence of the extent (_cx, _cy: 32-bit unsigned each,
// little-endian).
#include "zatl/Dispatch.h"

namespace zatl {

template <class Owner>
class ObjectSafetyImpl : public IObjectSafety {
 public:
  static constexpr DWORD kSupported = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;

  HRESULT GetInterfaceSafetyOptions(REFIID, DWORD* supported, DWORD* enabled) override {
    if (supported == nullptr || enabled == nullptr) return E_POINTER;
    *supported = kSupported;
    *enabled = m_enabled;
    return S_OK;
  }
  // Options outside the supported two fail and change nothing.
  HRESULT SetInterfaceSafetyOptions(REFIID, DWORD mask, DWORD enabled) override {
    if ((mask & ~kSupported) != 0) return E_FAIL;
    m_enabled = (m_enabled & ~mask) | (enabled & mask);
    return S_OK;
  }

 private:
  DWORD m_enabled = kSupported;
};

// Owner gives class_id() and the event interface's id in default_source().
template <class Owner>
class ProvideClassInfo2Impl : public IProvideClassInfo2 {
 public:
  HRESULT GetClassInfo(ITypeInfo** info) override {
    if (info == nullptr) return E_POINTER;
    *info = class_info();
    return S_OK;
  }
  HRESULT GetGUID(DWORD kind, GUID* guid) override {
    if (guid == nullptr) return E_POINTER;
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) {
      *guid = IID_NULL;
      return E_INVALIDARG;
    }
    *guid = Owner::default_source();
    return S_OK;
  }

 private:
  // The coclass: its identifier and no members of its own.
  static ITypeInfo* class_info() {
    static const Member none[1] = {};
    static const MemberTable table{&Owner::class_id(), none, 0};
    static TableTypeInfo info(table);
    return &info;
  }
};

template <class Owner>
class PersistStreamInitImpl : public IPersistStreamInit {
 public:
  HRESULT GetClassID(CLSID* clsid) override {
    if (clsid == nullptr) return E_POINTER;
    *clsid = Owner::class_id();
    return S_OK;
  }
  HRESULT IsDirty() override { return m_dirty ? S_OK : S_FALSE; }
  HRESULT InitNew() override {
    m_dirty = false;
    return S_OK;
  }
  HRESULT GetSizeMax(uint64_t* size) override {
    if (size == nullptr) return E_POINTER;
    *size = 8;
    return S_OK;
  }
  // A short stream fails and leaves the extent as it was.
  HRESULT Load(IStream* stream) override {
    if (stream == nullptr) return E_POINTER;
    unsigned char bytes[8];
    ULONG read = 0;
    if (stream->Read(bytes, sizeof bytes, &read) != S_OK || read != sizeof bytes) return E_FAIL;
    m_cx = little_endian(bytes);
    m_cy = little_endian(bytes + 4);
    m_dirty = false;
    return S_OK;
  }
  HRESULT Save(IStream* stream, BOOL clear_dirty) override {
    if (stream == nullptr) return E_POINTER;
    unsigned char bytes[8];
    for (int i = 0; i < 4; ++i) {
      bytes[i] = static_cast<unsigned char>(m_cx >> (8 * i));
      bytes[4 + i] = static_cast<unsigned char>(m_cy >> (8 * i));
    }
    HRESULT hr = stream->Write(bytes, sizeof bytes, nullptr);
    if (SUCCEEDED(hr) && clear_dirty) m_dirty = false;
    return hr;
  }

  // The extent, in the framework's units.
  uint32_t _cx() const { return m_cx; }
  uint32_t _cy() const { return m_cy; }
  void set_extent(uint32_t cx, uint32_t cy) {
    m_cx = cx;
    m_cy = cy;
    m_dirty = true;
  }

 private:
  static uint32_t little_endian(const unsigned char* b) {
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
  }
  uint32_t m_cx = 0;
  uint32_t m_cy = 0;
  bool m_dirty = false;
};

}  // namespace zatl
