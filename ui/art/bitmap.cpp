/*
 * Keeps an image as one row-major vector and turns it into DIB bytes. The constructor sizes that
 * vector through Area, which throws on a zero or negative side, so a constructed image starts with
 * at least one pixel. DibBits reads through the checked at() and spaces its rows by DibStride.
 */
#include "ui/art/bitmap.h"

#include <stdexcept>
#include <string>

namespace ui::art {

namespace {

std::size_t Area(int width, int height) {
  if (width <= 0 || height <= 0) {
    throw std::invalid_argument("Bitmap24 size " + std::to_string(width) + " x " + std::to_string(height));
  }
  // Widened before multiplying, because the product of two large sides could overflow int.
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

}  // namespace

Bitmap24::Bitmap24(int width, int height, Rgb background)
    : width_(width), height_(height), pixels_(Area(width, height), background) {}

Rgb Bitmap24::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw std::out_of_range("Bitmap24::at(" + std::to_string(x) + ", " + std::to_string(y) + ")");
  }
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Bitmap24::set(int x, int y, Rgb colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw std::out_of_range("Bitmap24::set(" + std::to_string(x) + ", " + std::to_string(y) + ")");
  }
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = colour;
}

// Rounds up to a multiple of four: width 5 needs 15 bytes, and (15 + 3) / 4 * 4 gives 16.
int DibStride(int width) { return (width * 3 + 3) / 4 * 4; }

std::vector<std::uint8_t> DibBits(const Bitmap24& bitmap) {
  const int stride = DibStride(bitmap.width());
  // Zeroed here, so the padding bytes that the loop never writes are 0.
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * static_cast<std::size_t>(bitmap.height()), 0);
  for (int y = 0; y < bitmap.height(); ++y) {
    std::uint8_t* row =
        bits.data() + static_cast<std::size_t>(bitmap.height() - 1 - y) * static_cast<std::size_t>(stride);
    for (int x = 0; x < bitmap.width(); ++x) {
      const Rgb c = bitmap.at(x, y);
      row[3 * x + 0] = c.b;
      row[3 * x + 1] = c.g;
      row[3 * x + 2] = c.r;
    }
  }
  return bits;
}

}  // namespace ui::art
