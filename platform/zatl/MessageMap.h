#pragma once
// A class's message map: the messages it handles, each with its handler.
//
//   ZATL_MESSAGE_MAP_BEGIN(CToyControl)
//     ZATL_MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
//   ZATL_MESSAGE_MAP_END()
//
// gives ProcessWindowMessage(window, message, wParam, lParam, result),
// true when a handler took the message. A handler is
//   LRESULT OnLButtonDown(UINT message, WPARAM w, LPARAM l, BOOL& handled)
// and finds handled set; clearing it passes the message on (to the next
// entry for the same message, then to the framework's default handling).
// The window is null for a windowless control.
#include "zwin/Window.h"

#define ZATL_MESSAGE_MAP_BEGIN(Class)                                                                  \
  BOOL ProcessWindowMessage([[maybe_unused]] HWND hWnd, UINT uMsg, [[maybe_unused]] WPARAM wParam,     \
                            [[maybe_unused]] LPARAM lParam, LRESULT& lResult) {                        \
    BOOL bHandled = TRUE;
#define ZATL_MESSAGE_HANDLER(message, handler)              \
  if (uMsg == (message)) {                                  \
    bHandled = TRUE;                                        \
    LRESULT handler_result = handler(uMsg, wParam, lParam, bHandled); \
    if (bHandled) {                                         \
      lResult = handler_result;                             \
      return TRUE;                                          \
    }                                                       \
  }
#define ZATL_MESSAGE_MAP_END() \
  (void)bHandled;              \
  return FALSE;                \
  }
