// A 24-bit colour image held as plain pixels, so the pictures can be drawn and checked without
// any window system; the window layer turns it into a device-independent bitmap.
#pragma once

#include <cstdint>
#include <vector>

namespace ui::art {

struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(Rgb, Rgb) = default;
};

// Rows run top-down; column and row count from 0 at the top-left corner.
class Bitmap24 {
 public:
  Bitmap24(int width, int height, Rgb background);

  int width() const { return width_; }
  int height() const { return height_; }

  // Both throw std::out_of_range outside the image: a picture drawn off its edge is a bug.
  Rgb at(int x, int y) const;
  void set(int x, int y, Rgb colour);

  // Row after row, top row first.
  const std::vector<Rgb>& pixels() const { return pixels_; }

 private:
  int width_;
  int height_;
  std::vector<Rgb> pixels_;
};

// The bytes of a 24-bit bottom-up DIB: blue, green, red per pixel, the bottom row first, each row
// padded to a multiple of four bytes. This is what BITMAPINFOHEADER with biHeight > 0 and
// biBitCount 24 describes, and what a .bmp file carries after its headers.
std::vector<std::uint8_t> DibBits(const Bitmap24& bitmap);

// Bytes per row in DibBits, padding included.
int DibStride(int width);

}  // namespace ui::art
