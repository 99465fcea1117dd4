// The link label at the foot of the main window: its mouse, and the page it opens.
#pragma once

#include <windows.h>

#include <functional>

#include "ui/accessible.h"

namespace ui {

// Makes a static label report the mouse moving over it and a click on it, as a link does, and
// tells assistive technology that it is one. A click sent to it (BM_CLICK, as its default
// action sends one) is a click like the mouse's.
class WebLink {
 public:
  WebLink() = default;
  WebLink(const WebLink&) = delete;
  WebLink& operator=(const WebLink&) = delete;

  void Attach(HWND label, std::function<void()> onMouseMove, std::function<void()> onClick);
  // Whether a click opens anything now, as assistive technology is told (AccessibleWindow::SetActs).
  void SetActs(std::function<bool()> acts) { accessible_.SetActs(std::move(acts)); }

 private:
  static LRESULT CALLBACK LabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                    DWORD_PTR self);

  std::function<void()> onMouseMove_;
  std::function<void()> onClick_;
  AccessibleWindow accessible_;
};

// Hands `url` to the shell, from the program's folder. Whatever the shell answers, the
// caller carries on: a browser that cannot open the page says so itself.
void OpenWebPage(HWND owner, const char* url);

}  // namespace ui
