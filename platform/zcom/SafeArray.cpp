/*
 * Creates, locks, indexes, copies and destroys multi-dimensional arrays whose elements lie in one
 * contiguous, zero-filled block. Creation fixes the tag, the bounds and the element size; the
 * other functions walk the block by these, so they must not change during the array's life. The
 * tag also decides ownership: texts, interfaces and variants need their own handling on release
 * and copy, while numbers are plain bytes. Access and unaccess calls must pair up, because
 * destruction is refused while the lock count is above zero.
 */
#include "zcom/SafeArray.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "zcom/Variant.h"

namespace {

constexpr UINT kMaxDims = 64;
constexpr uint64_t kMaxBytes = uint64_t{1} << 31;

// Zero stands for an unsupported tag, which is how SafeArrayCreate refuses it. A tag combined with
// VT_ARRAY or VT_BYREF matches no case and is refused too.
ULONG element_size(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
      return 4;
    case VT_R8:
      return 8;
    case VT_BSTR:
      return sizeof(BSTR);
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return sizeof(IUnknown*);
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return 0;
  }
}

// The product stays small for arrays from SafeArrayCreate, which caps the byte total. One
// dimension with 0 elements makes the whole count 0.
uint64_t element_count(const SAFEARRAY* array) {
  uint64_t count = 1;
  for (USHORT d = 0; d < array->cDims; ++d) count *= array->rgsabound[d].cElements;
  return count;
}

// Frees, releases or clears every owned element.
void release_elements(SAFEARRAY* array) {
  uint64_t count = element_count(array);
  for (uint64_t i = 0; i < count; ++i) {
    void* element = static_cast<unsigned char*>(array->pvData) + i * array->cbElements;
    switch (array->vt) {
      case VT_BSTR:
        SysFreeString(*static_cast<BSTR*>(element));
        break;
      case VT_DISPATCH:
      case VT_UNKNOWN:
        if (IUnknown* object = *static_cast<IUnknown**>(element)) object->Release();
        break;
      case VT_VARIANT:
        VariantClear(static_cast<VARIANT*>(element));
        break;
      // The tag is the same for the whole array, so the first plain element ends the walk: numbers
      // own nothing.
      default:
        return;
    }
  }
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT dims, const SAFEARRAYBOUND* bounds) {
  ULONG size = element_size(vt);
  if (size == 0 || dims == 0 || dims > kMaxDims || bounds == nullptr) return nullptr;
  uint64_t bytes = size;
  for (UINT d = 0; d < dims; ++d) {
    bytes *= bounds[d].cElements;
    // Testing after each factor keeps the product within 64 bits: at most 2^31 times a 32-bit
    // count stays below 2^63.
    if (bytes > kMaxBytes) return nullptr;
    // The last index of each dimension must fit a LONG.
    if (static_cast<int64_t>(bounds[d].lLbound) + bounds[d].cElements - 1 > INT32_MAX) return nullptr;
  }
  auto* array = static_cast<SAFEARRAY*>(std::malloc(sizeof(SAFEARRAY) + dims * sizeof(SAFEARRAYBOUND)));
  if (array == nullptr) return nullptr;
  // calloc may return null for size 0, which would look like a lack of memory, so an empty array
  // still gets one byte. The zero fill makes unset elements null pointers or VT_EMPTY variants, so
  // an array can be destroyed before it is completely filled.
  void* data = std::calloc(bytes == 0 ? 1 : static_cast<size_t>(bytes), 1);
  if (data == nullptr) {
    std::free(array);
    return nullptr;
  }
  array->cDims = static_cast<USHORT>(dims);
  array->vt = vt;
  array->cbElements = size;
  array->cLocks = 0;
  array->pvData = data;
  // The bounds sit directly behind the header in the same block, so freeing the header frees them
  // as well.
  array->rgsabound = reinterpret_cast<SAFEARRAYBOUND*>(array + 1);
  std::memcpy(array->rgsabound, bounds, dims * sizeof(SAFEARRAYBOUND));
  return array;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lower_bound, ULONG elements) {
  SAFEARRAYBOUND bound{elements, lower_bound};
  return SafeArrayCreate(vt, 1, &bound);
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (array == nullptr) return S_OK;
  if (array->cLocks != 0) return DISP_E_ARRAYISLOCKED;
  // Elements must go first, as the handles they own are read from pvData.
  release_elements(array);
  std::free(array->pvData);
  std::free(array);
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
  if (array == nullptr || data == nullptr) return E_INVALIDARG;
  if (array->cLocks == UINT32_MAX) return E_UNEXPECTED;
  // Locks are counted: two accesses need two unaccess calls before SafeArrayDestroy succeeds.
  ++array->cLocks;
  *data = array->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) {
  if (array == nullptr) return E_INVALIDARG;
  if (array->cLocks == 0) return E_UNEXPECTED;
  --array->cLocks;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* array) { return array == nullptr ? 0 : array->cDims; }

UINT SafeArrayGetElemsize(SAFEARRAY* array) { return array == nullptr ? 0 : array->cbElements; }

HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dim, LONG* bound) {
  if (array == nullptr || bound == nullptr) return E_INVALIDARG;
  if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
  *bound = array->rgsabound[dim - 1].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dim, LONG* bound) {
  if (array == nullptr || bound == nullptr) return E_INVALIDARG;
  if (dim < 1 || dim > array->cDims) return DISP_E_BADINDEX;
  // The upper bound is inclusive: 3 elements from lower bound 1 give 1 + 3 - 1 = 3.
  const SAFEARRAYBOUND& b = array->rgsabound[dim - 1];
  *bound = static_cast<LONG>(static_cast<int64_t>(b.lLbound) + b.cElements - 1);
  return S_OK;
}

// Sums each zero-based index times the number of elements in all earlier dimensions. With 3
// elements from 1 and 4 elements from 0, the indices {2, 3} become 1 and 3, so the offset is 1 * 1
// + 3 * 3 = 10 elements, or byte 40 for VT_I4.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* array, const LONG* indices, void** element) {
  if (array == nullptr || indices == nullptr || element == nullptr) return E_INVALIDARG;
  uint64_t offset = 0;
  uint64_t stride = 1;
  for (USHORT d = 0; d < array->cDims; ++d) {
    const SAFEARRAYBOUND& b = array->rgsabound[d];
    int64_t at = static_cast<int64_t>(indices[d]) - b.lLbound;
    if (at < 0 || at >= static_cast<int64_t>(b.cElements)) return DISP_E_BADINDEX;
    offset += static_cast<uint64_t>(at) * stride;
    stride *= b.cElements;
  }
  *element = static_cast<unsigned char*>(array->pvData) + offset * array->cbElements;
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy) {
  if (copy == nullptr) return E_POINTER;
  *copy = nullptr;
  if (array == nullptr) return S_OK;
  // The copy gets its own lock count of 0, even if the source is locked at the time.
  SAFEARRAY* result = SafeArrayCreate(array->vt, array->cDims, array->rgsabound);
  if (result == nullptr) return E_OUTOFMEMORY;
  uint64_t count = element_count(array);
  for (uint64_t i = 0; i < count; ++i) {
    auto* from = static_cast<unsigned char*>(array->pvData) + i * array->cbElements;
    auto* to = static_cast<unsigned char*>(result->pvData) + i * array->cbElements;
    switch (array->vt) {
      case VT_BSTR: {
        BSTR text = *reinterpret_cast<BSTR*>(from);
        if (text != nullptr) {
          BSTR dup = SysAllocStringLen(text, SysStringLen(text));
          if (dup == nullptr) {
            // Elements not reached yet are still zero, so destroying the half-filled copy releases
            // just what was duplicated so far.
            SafeArrayDestroy(result);
            return E_OUTOFMEMORY;
          }
          *reinterpret_cast<BSTR*>(to) = dup;
        }
        break;
      }
      case VT_DISPATCH:
      case VT_UNKNOWN: {
        IUnknown* object = *reinterpret_cast<IUnknown**>(from);
        if (object != nullptr) object->AddRef();
        *reinterpret_cast<IUnknown**>(to) = object;
        break;
      }
      case VT_VARIANT: {
        HRESULT hr = VariantCopy(reinterpret_cast<VARIANT*>(to), reinterpret_cast<VARIANT*>(from));
        if (FAILED(hr)) {
          SafeArrayDestroy(result);
          return hr;
        }
        break;
      }
      default:
        std::memcpy(to, from, array->cbElements);
    }
  }
  *copy = result;
  return S_OK;
}
