#include "ui/placement.h"

#include "ui/twips.h"

namespace ui {

namespace {

void MoveTo(HWND window, int x, int y) {
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT OuterRect(HWND window) {
  RECT outer{};
  GetWindowRect(window, &outer);
  return outer;
}

}  // namespace

void CentreOnPrimaryScreen(HWND window) {
  const UINT dpi = GetDpiForWindow(window);

  RECT outer = OuterRect(window);
  const float width = PixelsToTwips(outer.right - outer.left, dpi);
  const float screenWidth = PixelsToTwips(GetSystemMetrics(SM_CXSCREEN), dpi);
  const float left = (screenWidth - width) / 2.0f;
  MoveTo(window, PositionToPixels(left, dpi), outer.top);

  outer = OuterRect(window);
  const float height = PixelsToTwips(outer.bottom - outer.top, dpi);
  const float screenHeight = PixelsToTwips(GetSystemMetrics(SM_CYSCREEN), dpi);
  const float top = (screenHeight - height) / 2.0f;
  MoveTo(window, outer.left, PositionToPixels(top, dpi));
}

void MakeTopmost(HWND window) {
  // The result is not looked at: a tool window that is not topmost is still usable.
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

}  // namespace ui
