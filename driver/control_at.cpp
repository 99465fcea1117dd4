// Where a control of a running program's window is on the screen, found the way a user finds
// it: the window by its title, the control by its text. For scripts that then click it with
// the display's own pointer, at whatever DPI the screen has.
//
//   control_at.exe TITLE TEXT
//
// Prints "X Y", the control's centre in screen pixels; exits 1 when no window has that title
// or no control of it that text.
#include <windows.h>

#include <cstdio>

#include "driver/driver.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fwprintf(stderr, L"usage: control_at TITLE TEXT\n");
    return 2;
  }
  // In physical pixels, the display's own, rather than scaled to 96 dpi.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const HWND window = FindWindowW(nullptr, argv[1]);
  const HWND control = window ? driver::ChildWithText(window, argv[2]) : nullptr;
  if (!control) {
    std::fwprintf(stderr, L"control_at: no window \"%ls\" with a control \"%ls\"\n", argv[1], argv[2]);
    return 1;
  }
  RECT rect{};
  GetWindowRect(control, &rect);
  std::printf("%ld %ld\n", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  return 0;
}
