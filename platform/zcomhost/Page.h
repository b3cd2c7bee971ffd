#pragma once
// A page that hosts controls, as a browser that embeds them would: a host
// surface with one top window over it, the sites of the controls embedded
// on it (in embedding order, the last on top), painting of what is invalid
// when the loop turns, and mouse messages at page positions.
#include <vector>

#include "zcomhost/Site.h"

namespace zcomhost {

class Page {
 public:
  // A page of width x height pixels (1 to 16384 each); ok() tells whether
  // its surface and window exist.
  Page(int width, int height);
  ~Page();
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  bool ok() const { return m_window != nullptr; }
  HDC surface() const { return m_surface; }
  HWND window() const { return m_window; }
  RECT client() const { return RECT{0, 0, m_width, m_height}; }

  // Embeds the control with that ProgID at rect; the site stays the page's.
  // Null with the failure in hr.
  Site* embed(const char16_t* progid, const RECT& rect, bool windowed, HRESULT* hr);
  const std::vector<Site*>& sites() const { return m_sites; }

  // A mouse message at page position x, y for the topmost control there;
  // false when none is there or it did not handle the message.
  bool mouse(UINT message, int x, int y, WPARAM w = 0, LRESULT* result = nullptr);
  // Runs the loop for ms milliseconds (0: what is pending): paints, timers.
  void pump(uint32_t ms);
  bool write_png(const char* path) const;

 private:
  static LRESULT procedure(HWND window, UINT message, WPARAM w, LPARAM l);
  void paint();

  int m_width;
  int m_height;
  HDC m_surface = nullptr;
  HWND m_window = nullptr;
  std::vector<Site*> m_sites;
};

}  // namespace zcomhost
