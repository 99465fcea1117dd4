#include "ui/twips.h"

#include <cmath>

namespace ui {

int TwipsToPixels(int twips, UINT dpi) { return MulDiv(twips, static_cast<int>(dpi), kTwipsPerInch); }

RECT ToPixels(const TwipsRect& twips, UINT dpi) {
  return RECT{TwipsToPixels(twips.left, dpi), TwipsToPixels(twips.top, dpi),
              TwipsToPixels(twips.left + twips.width, dpi), TwipsToPixels(twips.top + twips.height, dpi)};
}

int PositionToPixels(float twips, UINT dpi) {
  // Where a pixel is not a whole number of twips (168 or 216 dpi), single precision can leave
  // a position that should be whole a hair below it, and taking it down would cost a pixel.
  // True positions are whole or half pixels, far above this margin.
  constexpr float kRoundingMargin = 1.0f / 64;
  return static_cast<int>(std::floor(twips * static_cast<float>(dpi) / kTwipsPerInch + kRoundingMargin));
}

float PixelsToTwips(int pixels, UINT dpi) {
  return static_cast<float>(pixels) * kTwipsPerInch / static_cast<float>(dpi);
}

}  // namespace ui
