/*
 * Implements the counter on a single LONG. The plain members write their result and return S_OK,
 * while addCounter and newLabel, which can fail, throw inside guardReporting with kMethodFailure
 * as the failure code. Out pointers are written unchecked, so callers must pass valid ones.
 */
#include "ToyClasses.h"

#include "frame/ExceptionGuard.h"

using zplugin::guardReporting;
using zplugin::kMethodFailure;
using zplugin::StandardException;

HRESULT CToyCounter::get_count(LONG* value) {
  *value = m_value;
  return S_OK;
}

HRESULT CToyCounter::put_count(LONG value) {
  m_value = value;
  return S_OK;
}

HRESULT CToyCounter::addShort(SHORT value, LONG* count) {
  // The short is sign-extended and then added as unsigned, which wraps where signed overflow would
  // be undefined: 2147483647 plus 1 gives -2147483648, and adding -1 still subtracts one.
  m_value = static_cast<LONG>(static_cast<uint32_t>(m_value) + static_cast<uint32_t>(static_cast<int32_t>(value)));
  *count = m_value;
  return S_OK;
}

// Hands back the boolean's stored value as it arrived, without reducing it to true or false.
HRESULT CToyCounter::flagValue(zatl::Bool flag, LONG* raw) {
  *raw = flag.value;
  return S_OK;
}

// Adds another counter's count: the argument must be one of this server's
// counters.
HRESULT CToyCounter::addCounter(IDispatch* other, LONG* count) {
  return guardReporting("CToyCounter::addCounter", kMethodFailure, [&] {
    CToyCounter* counter = zatl::object_of<CToyCounter>(other, IID_ToyIdentity);
    // Thrown before the count is touched, so a rejected argument leaves it unchanged.
    if (counter == nullptr) throw StandardException("not a counter");
    // Passing the counter to itself doubles its count.
    m_value = static_cast<LONG>(static_cast<uint32_t>(m_value) + static_cast<uint32_t>(counter->m_value));
    *count = m_value;
    return S_OK;
  });
}

HRESULT CToyCounter::newLabel(BSTR text, IDispatch** label) {
  return guardReporting("CToyCounter::newLabel", kMethodFailure, [&] {
    IToyLabel* made = nullptr;
    HRESULT hr = zatl::CreatableObject<CToyLabel>::CreateInstance(IID_IToyLabel, reinterpret_cast<void**>(&made));
    if (FAILED(hr)) throw StandardException();
    made->put_text(text);
    *label = made;  // the caller owns the one reference
    return S_OK;
  });
}

// The count is converted to double before the multiplication, so the product cannot overflow a
// LONG.
HRESULT CToyCounter::scale(double factor, double* scaled) {
  *scaled = m_value * factor;
  return S_OK;
}

// Reports the type tag exactly as received, with no conversion, so a caller sees how its argument
// was packed.
HRESULT CToyCounter::kindOf(VARIANT* value, LONG* vt) {
  *vt = value->vt;
  return S_OK;
}
