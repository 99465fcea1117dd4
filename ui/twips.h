// The window layout is given in twips (1/1440 inch; 15 to the pixel at 96 dpi). These turn
// it into pixels at a window's DPI, in one place.
#pragma once

#include <windows.h>

namespace ui {

inline constexpr int kTwipsPerInch = 1440;

struct TwipsRect {
  int left;
  int top;
  int width;
  int height;
};

// Rounded to the nearest pixel.
int TwipsToPixels(int twips, UINT dpi);

// Each edge is converted on its own, so neighbours that touch in twips touch in pixels.
RECT ToPixels(const TwipsRect& twips, UINT dpi);

// A window position computed in twips, such as a centred left edge that may end in half a
// twip; whole pixels are taken towards minus infinity, so a position never creeps right or down.
int PositionToPixels(float twips, UINT dpi);

float PixelsToTwips(int pixels, UINT dpi);

}  // namespace ui
