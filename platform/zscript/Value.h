#pragma once
// What a page's script holds and passes: nothing, a boolean, an integer, a
// number, a text (UTF-8), bytes or an object. Calls by name answer the raw
// HRESULT beside the value.
#include <string>
#include <variant>
#include <vector>

#include "zcom/zcom.h"

namespace zscript {

class Value;

// A counted reference to a script-visible object.
class Object {
 public:
  Object() = default;
  explicit Object(IDispatch* dispatch, bool add_ref = true);
  Object(const Object& other);
  Object& operator=(const Object& other);
  ~Object();

  IDispatch* get() const { return m_dispatch; }
  explicit operator bool() const { return m_dispatch != nullptr; }

  struct Answer;
  // By name, as a script does: the name's dispid, then Invoke.
  // (Value is incomplete here, so the argument-less form is an overload.)
  Answer call(const std::string& name) const;
  Answer call(const std::string& name, const std::vector<Value>& args) const;
  Answer get(const std::string& name) const;
  Answer put(const std::string& name, const Value& value) const;
  // By dispid (no name look-up).
  Answer invoke(DISPID dispid, uint16_t flags, const std::vector<Value>& args) const;
  HRESULT dispid_of(const std::string& name, DISPID* dispid) const;

 private:
  IDispatch* m_dispatch = nullptr;
};

class Value {
 public:
  using Bytes = std::vector<uint8_t>;
  Value() = default;
  Value(bool b) : m_value(b) {}
  Value(int32_t i) : m_value(i) {}
  Value(double d) : m_value(d) {}
  Value(const char* text) : m_value(std::string(text)) {}
  Value(std::string text) : m_value(std::move(text)) {}
  Value(Bytes bytes) : m_value(std::move(bytes)) {}
  Value(Object object) : m_value(std::move(object)) {}

  bool empty() const { return std::holds_alternative<std::monostate>(m_value); }
  template <class T>
  bool is() const {
    return std::holds_alternative<T>(m_value);
  }
  template <class T>
  const T& as() const {
    return std::get<T>(m_value);
  }

  // The variant a script engine passes (the caller clears it).
  HRESULT to_variant(VARIANT* v) const;
  static Value from_variant(const VARIANT& v);

 private:
  std::variant<std::monostate, bool, int32_t, double, std::string, Bytes, Object> m_value;
};

struct Object::Answer {
  HRESULT hr;
  Value value;
};

}  // namespace zscript
