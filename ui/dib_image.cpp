#include "ui/dib_image.h"

#include <algorithm>

#include "win32/dib_section.h"
#include "win32/unique.h"

namespace ui {

DibImage::DibImage(const art::Bitmap24& bitmap)
    : width_(bitmap.width()),
      height_(bitmap.height()),
      info_(win32::DibInfo(width_, height_, 24)),  // positive height: bottom-up rows, as DibBits lays them out
      bits_(art::DibBits(bitmap)) {
  const art::Rgb corner = bitmap.at(0, 0);
  background_ = RGB(corner.r, corner.g, corner.b);
}

int DibImage::FitScale(int boxWidth, int boxHeight) const {
  return std::max(1, std::min(boxWidth / width_, boxHeight / height_));
}

void DibImage::Draw(HDC dc, const RECT& box, int scale) const {
  const int drawnWidth = width_ * scale;
  const int drawnHeight = height_ * scale;
  const int x = box.left + (box.right - box.left - drawnWidth) / 2;
  const int y = box.top + (box.bottom - box.top - drawnHeight) / 2;

  if (drawnWidth < box.right - box.left || drawnHeight < box.bottom - box.top) {
    const win32::UniqueBrush background(CreateSolidBrush(background_));
    FillRect(dc, &box, background.get());
  }
  // Colour-on-colour stretching copies whole pixels: at a whole-number scale it is exactly
  // nearest-neighbour, with no blending at the edges.
  const int previousMode = SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, x, y, drawnWidth, drawnHeight, 0, 0, width_, height_, bits_.data(), &info_, DIB_RGB_COLORS,
                SRCCOPY);
  SetStretchBltMode(dc, previousMode);
}

}  // namespace ui
