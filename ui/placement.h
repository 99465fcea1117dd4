// Where the program's windows appear.
#pragma once

#include <windows.h>

namespace ui {

// Centres `window` on the whole primary screen (not the work area left by the taskbar): the
// left edge first, then the top, each as (screen - window) / 2 in single-precision twips. On a
// screen smaller than the window the edge goes negative and the centres still meet.
void CentreOnPrimaryScreen(HWND window);

}  // namespace ui
