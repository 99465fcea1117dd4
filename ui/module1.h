// The program's one module procedure.
#pragma once

#include <windows.h>

namespace ui {

// Keeps `window` above every window that is not topmost itself; position, size and visibility
// stay as they are. A failure leaves the window where it is, silently.
void MakeTopmost(HWND window);

}  // namespace ui
