#pragma once
// The frame is compiled once per plug-in: ZPLUGIN_COM for the ActiveX
// control, ZPLUGIN_XPCOM for the browser plug-in. Each flavour lives in its
// own inline namespace of zplugin, hidden from the plug-in's exports, so
// that the two never share a symbol (a test links both).
#include <cstdint>

#if defined(ZPLUGIN_COM) == defined(ZPLUGIN_XPCOM)
#error "compile the plug-in frame with exactly one of ZPLUGIN_COM and ZPLUGIN_XPCOM"
#endif

#if defined(ZPLUGIN_COM)
#define ZPLUGIN_BEGIN                                   \
  namespace zplugin __attribute__((visibility("hidden"))) { \
  inline namespace com {
#else
#define ZPLUGIN_BEGIN                                   \
  namespace zplugin __attribute__((visibility("hidden"))) { \
  inline namespace xpcom {
#endif
#define ZPLUGIN_END \
  }                 \
  }

ZPLUGIN_BEGIN

// What a guarded scriptable method answers: S_FALSE in the ActiveX
// control, NS_ERROR_FAILURE in the browser plug-in; 0 is success in both.
// Window-message handlers answer -1.
constexpr int32_t kComFailure = 1;
constexpr uint32_t kXpcomFailure = 0x80004005u;
constexpr int32_t kHandlerFailure = -1;
#if defined(ZPLUGIN_COM)
using MethodResult = int32_t;
constexpr MethodResult kMethodFailure = kComFailure;
#else
using MethodResult = uint32_t;
constexpr MethodResult kMethodFailure = kXpcomFailure;
#endif

ZPLUGIN_END
