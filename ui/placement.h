// Where the program's windows appear: centred on the primary screen, and Form1 above the
// other windows (MakeTopmost, Module1's one procedure).
#pragma once

#include <windows.h>

namespace ui {

// Centres `window` on the whole primary screen (not the work area left by the taskbar): the
// left edge first, then the top, each as (screen - window) / 2 in single-precision twips. On a
// screen smaller than the window the edge goes negative and the centres still meet.
void CentreOnPrimaryScreen(HWND window);

// The left (or top) edge, in pixels, that centres `window` pixels on `screen` pixels at `dpi`,
// computed as CentreOnPrimaryScreen does; half a pixel goes to the left (or top).
int CentredEdge(int screen, int window, UINT dpi);

// Keeps `window` above every window that is not topmost itself;
// position, size and visibility stay as they are. A failure leaves the window where it is,
// silently.
void MakeTopmost(HWND window);

}  // namespace ui
