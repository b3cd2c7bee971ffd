/*
 * Lets an object send COM events to its subscribers. A client finds the point for an event
 * interface through FindConnectionPoint, subscribes with Advise and keeps the cookie for Unadvise.
 * The generated Fire_ functions pass typed arguments to ConnectionPoint::fire, which turns them
 * into variants with event_arg and invokes the sinks. Enumerators work on copied lists with
 * references of their own, so later changes to the points or sinks do not affect them.
 */
#pragma once
// Connection points. A ConnectionPoint lives inside its object (its
// references are the object's) and keeps its sinks in advise order; an
// unadvised sink leaves its slot empty, so cookies (slot + 1) stay valid.
// fire calls every sink in slot order with DISPATCH_METHOD, the arguments
// last first, and answers the last sink's result (S_OK with no sink). A
// sink may call back into the object, advise or unadvise inside a firing.
//
// Event interfaces come from an X-macro list like dual interfaces (KIND
// METHOD, Result void); ZATL_EVENT_INTERFACE(Name, iid, LIST) gives
// DIID_Name, Name_members() and a class template Name_Proxy<Owner> with one
// Fire_<method>(arguments...) per event, for an Owner that has a member
// point_##Name of type ConnectionPoint.
#include <vector>

#include "zatl/Dispatch.h"

namespace zatl {

// An event argument as a variant owned by the firing.
inline HRESULT event_arg(LONG value, VARIANT* v) {
  // The event_arg overloads set the type tag and the matching union member; fire picks one by the
  // event's declared parameter type, not by the type the caller passed.
  v->vt = VT_I4;
  v->lVal = value;
  return S_OK;
}
inline HRESULT event_arg(SHORT value, VARIANT* v) {
  v->vt = VT_I2;
  v->iVal = value;
  return S_OK;
}
inline HRESULT event_arg(double value, VARIANT* v) {
  v->vt = VT_R8;
  v->dblVal = value;
  return S_OK;
}
// A wrapper type keeps booleans apart from the SHORT overload, since a VARIANT_BOOL is a 16-bit
// integer as well.
inline HRESULT event_arg(Bool value, VARIANT* v) {
  v->vt = VT_BOOL;
  v->boolVal = value.value;
  return S_OK;
}
inline HRESULT event_arg(const char16_t* text, VARIANT* v) {
  // Null text is sent as an empty string. The tag is set only once the allocation succeeded, so
  // after a failure the variant is still VT_EMPTY and the VariantClear in fire has nothing to
  // free.
  v->bstrVal = SysAllocString(text ? text : u"");
  if (v->bstrVal == nullptr) return E_OUTOFMEMORY;
  v->vt = VT_BSTR;
  return S_OK;
}

class ConnectionPoint final : public IConnectionPoint {
 public:
  ConnectionPoint(const IID& iid, IConnectionPointContainer* container) : m_iid(iid), m_container(container) {}
  ~ConnectionPoint() {
    for (IDispatch* sink : m_sinks) {
      if (sink != nullptr) sink->Release();
    }
  }
  ConnectionPoint(const ConnectionPoint&) = delete;
  ConnectionPoint& operator=(const ConnectionPoint&) = delete;

  HRESULT QueryInterface(REFIID iid, void** result) override {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    if (iid != IID_IUnknown && iid != IID_IConnectionPoint) return E_NOINTERFACE;
    *result = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  // A client that holds just this point keeps the whole object alive, and no count here can delete
  // the point.
  ULONG AddRef() override { return m_container->AddRef(); }
  ULONG Release() override { return m_container->Release(); }

  HRESULT GetConnectionInterface(IID* iid) override {
    if (iid == nullptr) return E_POINTER;
    *iid = m_iid;
    return S_OK;
  }
  HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override {
    if (container == nullptr) return E_POINTER;
    m_container->AddRef();
    *container = m_container;
    return S_OK;
  }
  // The sink must answer the event interface or IDispatch.
  HRESULT Advise(IUnknown* sink, DWORD* cookie) override {
    if (sink == nullptr || cookie == nullptr) return E_POINTER;
    *cookie = 0;
    void* dispatch = nullptr;
    // Either query hands over a counted reference, which the slot keeps. The result is used as an
    // IDispatch in both cases, so the interface named by m_iid has to derive from IDispatch.
    if (FAILED(sink->QueryInterface(m_iid, &dispatch)) &&
        FAILED(sink->QueryInterface(IID_IDispatch, &dispatch))) {
      return CONNECT_E_CANNOTCONNECT;
    }
    // The new size becomes a DWORD cookie, so it has to fit 32 bits. On refusal the reference just
    // gained is given back.
    if (m_sinks.size() >= UINT32_MAX - 1) {
      static_cast<IDispatch*>(dispatch)->Release();
      return CONNECT_E_ADVISELIMIT;
    }
    // Appended even when an earlier slot is empty, so an old cookie can't come to name a newer
    // sink: with three slots, the middle one empty, the next cookie is 4.
    m_sinks.push_back(static_cast<IDispatch*>(dispatch));
    *cookie = static_cast<DWORD>(m_sinks.size());
    return S_OK;
  }
  HRESULT Unadvise(DWORD cookie) override {
    if (cookie == 0 || cookie > m_sinks.size() || m_sinks[cookie - 1] == nullptr) return CONNECT_E_NOCONNECTION;
    IDispatch* sink = m_sinks[cookie - 1];
    // The slot is emptied before Release, which may run sink code that calls back here; a second
    // Unadvise with this cookie then gets CONNECT_E_NOCONNECTION.
    m_sinks[cookie - 1] = nullptr;
    sink->Release();
    return S_OK;
  }
  HRESULT EnumConnections(IEnumConnections** connections) override;

  // Slots in advise order; unadvised ones are null.
  const std::vector<IDispatch*>& sinks() const { return m_sinks; }

  // In holds the event's declared types and is given explicitly, while Args is deduced from the
  // call. The variants are built anew for each sink. A failing Invoke is only recorded and the
  // loop goes on, but a failing argument conversion ends the firing.
  template <class... In, class... Args>
  HRESULT fire(DISPID dispid, Args&&... args) {
    static_assert(sizeof...(In) == sizeof...(Args), "one argument per event parameter");
    HRESULT last = S_OK;
    // Indexed, with the size read again each round: a sink that advises may reallocate the vector,
    // and its new entry is then called in this same firing.
    for (size_t i = 0; i < m_sinks.size(); ++i) {
      IDispatch* sink = m_sinks[i];
      if (sink == nullptr) continue;
      // Holds the sink through the call, as it may unadvise itself and so drop the slot's
      // reference.
      sink->AddRef();
      // The spare element keeps the array legal for an event without parameters. Entries not
      // filled stay VT_EMPTY, so the loop below can clear them all.
      VARIANT values[sizeof...(In) + 1] = {};
      HRESULT hr = S_OK;
      // The fold runs left to right while at counts down: for (a, b, c) it starts at 3, so a lands
      // in values[2], b in values[1] and c in values[0], the reversed order DISPPARAMS expects.
      // After a failure the remaining arguments are not converted.
      size_t at = sizeof...(In);
      ((hr = SUCCEEDED(hr) ? event_arg(static_cast<In>(args), &values[--at]) : hr), ...);
      if (SUCCEEDED(hr)) {
        DISPPARAMS params{values, nullptr, static_cast<UINT>(sizeof...(In)), 0};
        VARIANT result;
        VariantInit(&result);
        last = sink->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
        VariantClear(&result);
      } else {
        last = hr;
      }
      for (VARIANT& v : values) VariantClear(&v);
      sink->Release();
      if (FAILED(hr)) return hr;
    }
    return last;
  }

 private:
  IID m_iid;
  // Not counted: the point is part of the container's object, so a reference back would keep that
  // object alive for good.
  IConnectionPointContainer* m_container;
  std::vector<IDispatch*> m_sinks;
};

// A snapshot enumerator, counted on its own; it holds a reference on every
// item it lists.
template <class Enum, class Item, class Copy, class Drop>
class SnapshotEnum final : public Enum {
 public:
  explicit SnapshotEnum(std::vector<Item> items) : m_items(std::move(items)) {
    for (Item& item : m_items) Copy{}(item);
  }
  ~SnapshotEnum() {
    for (Item& item : m_items) Drop{}(item);
  }

  HRESULT QueryInterface(REFIID iid, void** result) override {
    if (result == nullptr) return E_POINTER;
    *result = nullptr;
    if (iid != IID_IUnknown && iid != zcom_iid_of<Enum>::value) return E_NOINTERFACE;
    *result = static_cast<Enum*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_count; }
  ULONG Release() override {
    ULONG count = --m_count;
    if (count == 0) delete this;
    return count;
  }
  HRESULT Next(ULONG count, Item* items, ULONG* fetched) override {
    // fetched may be null only when one item is asked for, as the result code alone then tells
    // whether it was delivered.
    if (items == nullptr || (fetched == nullptr && count != 1)) return E_POINTER;
    ULONG done = 0;
    for (; done < count && m_at < m_items.size(); ++done, ++m_at) {
      items[done] = m_items[m_at];
      // The caller gets a reference of its own on each item. With three items left, Next(5)
      // delivers three and answers S_FALSE.
      Copy{}(items[done]);
    }
    if (fetched != nullptr) *fetched = done;
    return done == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    size_t left = m_items.size() - m_at;
    // Clamped to the end: with 5 items and m_at at 3, Skip(4) moves to 5 and answers S_FALSE.
    m_at += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    m_at = 0;
    return S_OK;
  }
  HRESULT Clone(Enum** copy) override {
    if (copy == nullptr) return E_POINTER;
    // The constructor takes fresh references for the clone, which then continues from this
    // enumerator's position.
    auto* clone = new (std::nothrow) SnapshotEnum(m_items);
    if (clone == nullptr) return E_OUTOFMEMORY;
    clone->m_at = m_at;
    *copy = clone;
    return S_OK;
  }

 private:
  std::vector<Item> m_items;
  size_t m_at = 0;
  // Starts at one, the reference handed to the caller together with the pointer.
  ULONG m_count = 1;
};

// Copy and Drop policies for SnapshotEnum: a connection's reference sits in pUnk, a point's on the
// pointer itself.
struct CopyConnection {
  void operator()(CONNECTDATA& c) const { c.pUnk->AddRef(); }
};
struct DropConnection {
  void operator()(CONNECTDATA& c) const { c.pUnk->Release(); }
};
struct CopyPoint {
  void operator()(IConnectionPoint*& p) const { p->AddRef(); }
};
struct DropPoint {
  void operator()(IConnectionPoint*& p) const { p->Release(); }
};

inline HRESULT ConnectionPoint::EnumConnections(IEnumConnections** connections) {
  if (connections == nullptr) return E_POINTER;
  std::vector<CONNECTDATA> items;
  // Empty slots are passed over but still count in the cookie: slots {A, null, C} list A with 1
  // and C with 3.
  for (size_t i = 0; i < m_sinks.size(); ++i) {
    if (m_sinks[i] != nullptr) items.push_back({m_sinks[i], static_cast<DWORD>(i + 1)});
  }
  *connections = new (std::nothrow) SnapshotEnum<IEnumConnections, CONNECTDATA, CopyConnection, DropConnection>(items);
  return *connections ? S_OK : E_OUTOFMEMORY;
}

// IConnectionPointContainer over the points an Owner lists in points().
template <class Owner>
class ConnectionPointContainerImpl : public IConnectionPointContainer {
 public:
  HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
    if (point == nullptr) return E_POINTER;
    *point = nullptr;
    for (ConnectionPoint* candidate : static_cast<Owner*>(this)->points()) {
      IID candidate_iid;
      candidate->GetConnectionInterface(&candidate_iid);
      if (candidate_iid == iid) {
        candidate->AddRef();
        *point = candidate;
        return S_OK;
      }
    }
    return CONNECT_E_NOCONNECTION;
  }
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) override {
    if (points == nullptr) return E_POINTER;
    std::vector<IConnectionPoint*> items;
    for (ConnectionPoint* p : static_cast<Owner*>(this)->points()) items.push_back(p);
    *points = new (std::nothrow) SnapshotEnum<IEnumConnectionPoints, IConnectionPoint*, CopyPoint, DropPoint>(items);
    return *points ? S_OK : E_OUTOFMEMORY;
  }
};

}  // namespace zatl

#define ZATL_EVENT_ENTRY(dispid, name, kind, method, result, help, ...) \
  {dispid, u##name, ::zatl::Kind::kind, help, nullptr, ::zatl::count_v<__VA_ARGS__>},
// The list's parameter types go to fire explicitly as In, so a caller's arguments are converted to
// them and a wrong number stops at the static_assert.
#define ZATL_FIRE_FUNCTION(dispid, name, kind, method, result, help, ...)                   \
  template <class... Args>                                                                  \
  HRESULT Fire_##method(Args&&... args) {                                                   \
    return zatl_point().template fire<__VA_ARGS__>(dispid, std::forward<Args>(args)...);    \
  }

// LIST is expanded twice, once into table rows and once into Fire_ functions, so the two stay in
// step when an event is added.
#define ZATL_EVENT_INTERFACE(Name, iid_text, LIST)                                                        \
  constexpr IID DIID_##Name = ::zcom::make_guid(iid_text);                                               \
  inline const ::zatl::MemberTable& Name##_members() {                                                   \
    static const ::zatl::Member entries[] = {LIST(ZATL_EVENT_ENTRY)};                                    \
    static const ::zatl::MemberTable table{&DIID_##Name, entries, sizeof entries / sizeof entries[0]};   \
    return table;                                                                                        \
  }                                                                                                      \
  template <class Owner>                                                                                 \
  class Name##_Proxy {                                                                                   \
   public:                                                                                               \
    LIST(ZATL_FIRE_FUNCTION)                                                                             \
                                                                                                         \
   private:                                                                                              \
    ::zatl::ConnectionPoint& zatl_point() { return static_cast<Owner*>(this)->point_##Name; }            \
  };
