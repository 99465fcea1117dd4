/*
 * Draws boxes and character sprites pixel by pixel through Bitmap24::set, so running off the image
 * throws and leaves the pixels already written.
 */
#include "ui/art/draw.h"

#include <stdexcept>
#include <string>

namespace ui::art {

void Fill(Bitmap24& image, Box box, Rgb colour) {
  // Both bounds are inclusive: left 4 and right 4 fill one column, while right below left fills
  // nothing.
  for (int y = box.top; y <= box.bottom; ++y) {
    for (int x = box.left; x <= box.right; ++x) image.set(x, y, colour);
  }
}

void Sprite(Bitmap24& image, int left, int top, std::span<const std::string_view> rows, std::span<const Ink> inks) {
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const std::string_view line = rows[static_cast<std::size_t>(row)];
    for (int column = 0; column < static_cast<int>(line.size()); ++column) {
      const char code = line[static_cast<std::size_t>(column)];
      if (code == '.') continue;
      bool found = false;
      // Should a code be listed twice, the first entry wins.
      for (const Ink& ink : inks) {
        if (ink.code == code) {
          image.set(left + column, top + row, ink.colour);
          found = true;
          break;
        }
      }
      if (!found) throw std::logic_error(std::string("no ink for '") + code + "' in a sprite");
    }
  }
}

}  // namespace ui::art
