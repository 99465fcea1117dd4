// A picture drawn by ui::art, turned into a device-independent bitmap once and drawn enlarged
// only by whole-number steps, so that every pixel of the picture stays a sharp square at any DPI.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "ui/art/bitmap.h"

namespace ui {

class DibImage {
 public:
  explicit DibImage(const art::Bitmap24& bitmap);

  int width() const { return width_; }
  int height() const { return height_; }

  // The largest whole-number scale at which the picture fits a box of that size; at least 1.
  int FitScale(int boxWidth, int boxHeight) const;

  // Draws the picture `scale` times its size, centred in `box`. Whatever the picture leaves of
  // the box is filled with the colour of the picture's top-left pixel, its background.
  void Draw(HDC dc, const RECT& box, int scale) const;

 private:
  int width_;
  int height_;
  COLORREF background_;
  BITMAPINFO info_{};
  std::vector<std::uint8_t> bits_;
};

}  // namespace ui
