#include "ui/module1.h"

namespace ui {

void MakeTopmost(HWND window) {
  // The result is not looked at: a tool window that is not topmost is still usable.
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

}  // namespace ui
