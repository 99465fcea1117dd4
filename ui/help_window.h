// The help screen: one borderless window whose whole content is the help picture. A click
// anywhere on it gives the main window back. Assistive technology reads it by the picture's
// title, with the page's text and the way back as its description, and takes the way back as
// its default action.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>

#include "ui/accessible.h"
#include "ui/dib_image.h"
#include "win32/window_class.h"

namespace ui {

class frmHelp {
 public:
  explicit frmHelp(HINSTANCE instance);
  frmHelp(const frmHelp&) = delete;
  frmHelp& operator=(const frmHelp&) = delete;
  ~frmHelp();

  // Loads the window afresh, centres it while it is still hidden, and shows it without owner
  // or modality. `onUnload` runs once the window is gone, however it went: the click, Alt+F4
  // or the system. If the window cannot be made at all, `onUnload` runs at once. Only while
  // not loaded: there is one help window at a time.
  void Show(std::function<void()> onUnload);
  // From the window's first message to its last.
  bool IsLoaded() const { return hwnd_ != nullptr; }
  // From now on the window stays as it is: neither the click nor a request to close unloads
  // it, and the main window is not given back. For the main window's unload, which nothing
  // may interrupt; the program ends with it.
  void Hold() { held_ = true; }

 private:
  template <class Window>
  friend LRESULT CALLBACK win32::WindowProcOf(HWND, UINT, WPARAM, LPARAM);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  void Form_Load();
  void Form_Click();
  void OnPaint();
  void OnLButtonDown();
  void OnLButtonUp(POINT at);
  void OnNcDestroy();

  HINSTANCE instance_;
  HWND hwnd_ = nullptr;
  int scale_ = 1;
  bool held_ = false;
  std::optional<DibImage> picture_;  // drawn on the first trip, kept for the later ones
  std::function<void()> onUnload_;
  AccessibleWindow accessible_;
};

}  // namespace ui
