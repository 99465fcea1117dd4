#include "ui/twips.h"

#include <cmath>

namespace ui {

int TwipsToPixels(int twips, UINT dpi) { return MulDiv(twips, static_cast<int>(dpi), kTwipsPerInch); }

RECT ToPixels(const TwipsRect& twips, UINT dpi) {
  return RECT{TwipsToPixels(twips.left, dpi), TwipsToPixels(twips.top, dpi),
              TwipsToPixels(twips.left + twips.width, dpi), TwipsToPixels(twips.top + twips.height, dpi)};
}

int PositionToPixels(float twips, UINT dpi) {
  return static_cast<int>(std::floor(twips * static_cast<float>(dpi) / kTwipsPerInch));
}

float PixelsToTwips(int pixels, UINT dpi) {
  return static_cast<float>(pixels) * kTwipsPerInch / static_cast<float>(dpi);
}

}  // namespace ui
