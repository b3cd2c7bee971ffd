#pragma once
// The type tags of variants and array elements. The tag's low twelve bits
// name the type; VT_ARRAY marks an array of that type, VT_BYREF a pointer
// to a value of it.
#include "zcom/Types.h"

constexpr VARTYPE VT_EMPTY = 0x00;
constexpr VARTYPE VT_NULL = 0x01;
constexpr VARTYPE VT_I2 = 0x02;
constexpr VARTYPE VT_I4 = 0x04;
constexpr VARTYPE VT_R8 = 0x06;
constexpr VARTYPE VT_BOOL = 0x08;
constexpr VARTYPE VT_BSTR = 0x0A;
constexpr VARTYPE VT_DISPATCH = 0x0C;
constexpr VARTYPE VT_UNKNOWN = 0x0E;
constexpr VARTYPE VT_I1 = 0x10;
constexpr VARTYPE VT_UI1 = 0x11;
constexpr VARTYPE VT_UI2 = 0x12;
constexpr VARTYPE VT_UI4 = 0x13;
constexpr VARTYPE VT_VARIANT = 0x20;
constexpr VARTYPE VT_ERROR = 0x22;
constexpr VARTYPE VT_ARRAY = 0x2000;
constexpr VARTYPE VT_BYREF = 0x4000;
constexpr VARTYPE VT_TYPEMASK = 0x0FFF;
