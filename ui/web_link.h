// The link label at the foot of the main window: its mouse, and the page it opens.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>

#include "ui/accessible.h"

namespace ui {

// ShellExecuteA's six arguments, as the link hands its page to the shell; the result is
// never looked at.
using ShellExecuteCall = std::function<void(HWND owner, const char* operation, const char* file, const char* parameters,
                                            const char* directory, int show)>;

// shell32's ShellExecuteA, loaded at the first call.
void CallShellExecute(HWND owner, const char* operation, const char* file, const char* parameters,
                      const char* directory, int show);

// Makes a static label report the mouse moving over it and a click on it, as a link does, and
// tells assistive technology that it is one. A click sent to it (BM_CLICK, as its default
// action sends one) is a click like the mouse's.
class WebLink {
 public:
  explicit WebLink(ShellExecuteCall shellExecute = CallShellExecute) : shellExecute_(std::move(shellExecute)) {}
  WebLink(const WebLink&) = delete;
  WebLink& operator=(const WebLink&) = delete;

  void Attach(HWND label, std::function<void()> onMouseMove, std::function<void()> onClick);
  // Whether a click opens anything now, as assistive technology is told (AccessibleWindow::SetActs).
  void SetActs(std::function<bool()> acts) { accessible_.SetActs(std::move(acts)); }

  // Hands `url` to the shell for its default action, from the program's folder, with `owner`
  // as the window it answers to. Whatever the shell answers, the caller carries on: a browser
  // that cannot open the page says so itself.
  void Open(HWND owner, const char* url) const;

 private:
  static LRESULT CALLBACK LabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);

  ShellExecuteCall shellExecute_;
  std::function<void()> onMouseMove_;
  std::function<void()> onClick_;
  AccessibleWindow accessible_;
};

}  // namespace ui
