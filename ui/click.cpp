#include "ui/click.h"

namespace ui {

void PressToClick(HWND window) { SetCapture(window); }

bool ReleaseEndsClick(HWND window, POINT at) {
  // The capture is what was pressed: without it the press was elsewhere, or it was taken away.
  if (GetCapture() != window) return false;
  ReleaseCapture();
  // Where the window system puts the point, not the window's own rectangle.
  ClientToScreen(window, &at);
  return WindowFromPoint(at) == window;
}

}  // namespace ui
