// The few drawing operations that the pixel art needs, on a Bitmap24.
#pragma once

#include <span>
#include <string_view>

#include "ui/art/bitmap.h"

namespace ui::art {

// Columns left to right and rows top to bottom, every edge included, the way pixel art is counted.
struct Box {
  int left;
  int top;
  int right;
  int bottom;
};

void Fill(Bitmap24& image, Box box, Rgb colour);

// One colour of a Sprite, named by the character that stands for it.
struct Ink {
  char code;
  Rgb colour;
};

// Rows of characters drawn with the top-left corner at (left, top): each character is looked up in
// inks, and '.' leaves the pixel as it is. A character with no ink throws std::logic_error.
void Sprite(Bitmap24& image, int left, int top, std::span<const std::string_view> rows, std::span<const Ink> inks);

}  // namespace ui::art
