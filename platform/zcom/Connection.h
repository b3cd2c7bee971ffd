/*
 * Declares the contracts by which an object calls back to its clients. A client asks the container
 * for the point of an outgoing interface, passes its sink to Advise and keeps the cookie, which
 * Unadvise later takes to end that connection. The enumerators walk a container's points or a
 * point's connections.
 */
#pragma once
// Outgoing interfaces: a container of connection points, each point a list
// of advised sinks for one interface, and enumerators over both.
#include "zcom/Unknown.h"

// Declared ahead because the enumerator of points and the point itself name these types before
// their definitions.
struct IConnectionPoint;
struct IConnectionPointContainer;

struct CONNECTDATA {
  IUnknown* pUnk;
  DWORD dwCookie;
};

struct IEnumConnections : IUnknown {
  // Up to count entries (each sink added to); fetched may be null for one.
  ZCOM_METHOD Next(ULONG count, CONNECTDATA* items, ULONG* fetched) = 0;
  ZCOM_METHOD Skip(ULONG count) = 0;
  ZCOM_METHOD Reset() = 0;
  ZCOM_METHOD Clone(IEnumConnections** copy) = 0;

 protected:
  // Protected and not virtual, so nobody can delete through the interface pointer; an object's
  // life ends through Release.
  ~IEnumConnections() = default;
};

struct IEnumConnectionPoints : IUnknown {
  // By COM convention the caller must release each point it receives.
  ZCOM_METHOD Next(ULONG count, IConnectionPoint** items, ULONG* fetched) = 0;
  ZCOM_METHOD Skip(ULONG count) = 0;
  ZCOM_METHOD Reset() = 0;
  ZCOM_METHOD Clone(IEnumConnectionPoints** copy) = 0;

 protected:
  ~IEnumConnectionPoints() = default;
};

struct IConnectionPoint : IUnknown {
  ZCOM_METHOD GetConnectionInterface(IID* iid) = 0;
  ZCOM_METHOD GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
  ZCOM_METHOD Advise(IUnknown* sink, DWORD* cookie) = 0;
  ZCOM_METHOD Unadvise(DWORD cookie) = 0;
  ZCOM_METHOD EnumConnections(IEnumConnections** connections) = 0;

 protected:
  ~IConnectionPoint() = default;
};

struct IConnectionPointContainer : IUnknown {
  ZCOM_METHOD EnumConnectionPoints(IEnumConnectionPoints** points) = 0;
  ZCOM_METHOD FindConnectionPoint(REFIID iid, IConnectionPoint** point) = 0;

 protected:
  ~IConnectionPointContainer() = default;
};

// The texts are parsed at compile time. Each source file gets its own copy of these constants, so
// compare identifiers by value, not by address.
constexpr IID IID_IEnumConnections = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0010}");
constexpr IID IID_IEnumConnectionPoints = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0011}");
constexpr IID IID_IConnectionPoint = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0012}");
constexpr IID IID_IConnectionPointContainer = zcom::make_guid("{7A3E0001-5C0C-4D0C-9A11-0C0C0C0C0013}");
ZCOM_DECLARE_IID(IEnumConnections, IID_IEnumConnections)
ZCOM_DECLARE_IID(IEnumConnectionPoints, IID_IEnumConnectionPoints)
ZCOM_DECLARE_IID(IConnectionPoint, IID_IConnectionPoint)
ZCOM_DECLARE_IID(IConnectionPointContainer, IID_IConnectionPointContainer)
