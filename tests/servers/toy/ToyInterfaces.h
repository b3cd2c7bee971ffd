#pragma once
// The toy server's interfaces: a counter (a property with a put, an I2
// parameter, a boolean parameter, an object parameter, an object made) and
// a label (a text property, a member that fails), with their identifiers.
#include "zatl/zatl.h"

constexpr CLSID CLSID_ToyCounter = zcom::make_guid("{5A0C7701-0000-4000-8000-00000000C001}");
constexpr CLSID CLSID_ToyLabel = zcom::make_guid("{5A0C7701-0000-4000-8000-00000000C002}");
constexpr GUID APPID_Toy = zcom::make_guid("{5A0C7701-0000-4000-8000-0000000A0001}");
constexpr GUID LIBID_ToyLib = zcom::make_guid("{5A0C7701-0000-4000-8000-0000000B0001}");
// Known only to this server's classes.
constexpr IID IID_ToyIdentity = zcom::make_guid("{5A0C7701-0000-4000-8000-0000000D0001}");

#define ITOYCOUNTER_MEMBERS(X)                                                        \
  X(1, "count", PROPGET, get_count, LONG, "property count")                           \
  X(1, "count", PROPPUT, put_count, void, "property count", LONG)                     \
  X(2, "addShort", METHOD, addShort, LONG, "method addShort", SHORT)                  \
  X(3, "flagValue", METHOD, flagValue, LONG, "method flagValue", zatl::Bool)          \
  X(4, "addCounter", METHOD, addCounter, LONG, "method addCounter", IDispatch*)       \
  X(5, "newLabel", METHOD, newLabel, IDispatch*, "method newLabel", BSTR)             \
  X(6, "scale", METHOD, scale, double, "method scale", double)                        \
  X(7, "kindOf", METHOD, kindOf, LONG, "method kindOf", VARIANT*)
ZATL_DUAL_INTERFACE(IToyCounter, "{5A0C7701-0000-4000-8000-0000000E0001}", ITOYCOUNTER_MEMBERS)

#define ITOYLABEL_MEMBERS(X)                                    \
  X(1, "text", PROPGET, get_text, BSTR, "property text")        \
  X(1, "text", PROPPUT, put_text, void, "property text", BSTR)  \
  X(2, "fail", METHOD, fail, void, "method fail")
ZATL_DUAL_INTERFACE(IToyLabel, "{5A0C7701-0000-4000-8000-0000000E0002}", ITOYLABEL_MEMBERS)

// Registration scripts (resources) of the server.
constexpr int kToyAppScript = 101;
constexpr int kToyCounterScript = 103;
constexpr int kToyLabelScript = 104;
