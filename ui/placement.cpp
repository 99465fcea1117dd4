#include "ui/placement.h"

#include "ui/twips.h"

namespace ui {

namespace {

void MoveTo(HWND window, int x, int y) {
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Where the window is now, frame included, in screen coordinates.
RECT ScreenRectOf(HWND window) {
  RECT outer{};
  GetWindowRect(window, &outer);
  return outer;
}

}  // namespace

int CentredEdge(int screen, int window, UINT dpi) {
  const float edge = (PixelsToTwips(screen, dpi) - PixelsToTwips(window, dpi)) / 2.0f;
  return PositionToPixels(edge, dpi);
}

void CentreOnPrimaryScreen(HWND window) {
  const UINT dpi = GetDpiForWindow(window);

  RECT outer = ScreenRectOf(window);
  MoveTo(window, CentredEdge(GetSystemMetrics(SM_CXSCREEN), outer.right - outer.left, dpi), outer.top);

  outer = ScreenRectOf(window);
  MoveTo(window, outer.left, CentredEdge(GetSystemMetrics(SM_CYSCREEN), outer.bottom - outer.top, dpi));
}

void MakeTopmost(HWND window) {
  // The result is not looked at: a tool window that is not topmost is still usable.
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

}  // namespace ui
