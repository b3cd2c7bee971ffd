/*
 * Keeps a stream's bytes in a growing vector: Write adds at the end, Read copies from a separate
 * position that only moves forward, and the object deletes itself when its last reference is
 * released.
 */
#include <cstring>
#include <new>
#include <vector>

#include "zcom/HResult.h"
#include "zcom/Persist.h"

namespace {

class MemoryStream final : public IStream {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IStream) return E_NOINTERFACE;
    *object = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_count; }
  ULONG Release() override {
    ULONG count = --m_count;
    if (count == 0) delete this;
    return count;
  }
  HRESULT Read(void* data, ULONG size, ULONG* read) override {
    if (data == nullptr && size != 0) return E_POINTER;
    size_t left = m_bytes.size() - m_at;
    // With 10 bytes stored and m_at at 8, a read of 4 copies 2, moves m_at to 10 and gives
    // S_FALSE.
    ULONG n = size < left ? size : static_cast<ULONG>(left);
    if (n != 0) std::memcpy(data, m_bytes.data() + m_at, n);
    m_at += n;
    if (read != nullptr) *read = n;
    return n == size ? S_OK : S_FALSE;
  }
  HRESULT Write(const void* data, ULONG size, ULONG* written) override {
    if (data == nullptr && size != 0) return E_POINTER;
    try {
      const auto* bytes = static_cast<const unsigned char*>(data);
      m_bytes.insert(m_bytes.end(), bytes, bytes + size);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    if (written != nullptr) *written = size;
    return S_OK;
  }

 private:
  // Starts at one for the creator, who owes one Release.
  ULONG m_count = 1;
  std::vector<unsigned char> m_bytes;
  // Never exceeds m_bytes.size(), because Read adds at most what is left; the subtraction in Read
  // depends on that.
  size_t m_at = 0;
};

}  // namespace

IStream* zcom_memory_stream() { return new (std::nothrow) MemoryStream(); }
