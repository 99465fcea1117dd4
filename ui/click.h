// A click as a button takes it, for the windows that are not buttons (the link label, the help
// screen): a press and a release of the left button over the same window, which holds the
// mouse in between. A press let go elsewhere, over a part of the window that another window
// covers or its parent cuts off, or after something else took the mouse, is no click.
#pragma once

#include <windows.h>

namespace ui {

// On WM_LBUTTONDOWN, and on WM_LBUTTONDBLCLK, as which the second of two quick presses comes.
void PressToClick(HWND window);

// On WM_LBUTTONUP, with the point it reports in `window`'s client area: whether it ends a click.
bool ReleaseEndsClick(HWND window, POINT at);

}  // namespace ui
