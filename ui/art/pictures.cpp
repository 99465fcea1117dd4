#include "ui/art/pictures.h"

#include <array>
#include <span>
#include <string_view>

#include "ui/art/draw.h"
#include "ui/art/palette.h"

namespace ui::art {

namespace {

// Columns first to last of one row, both included.
struct Run {
  int row;
  int first;
  int last;
};

Bitmap24 BlankPicture() { return Bitmap24(kPictureWidth, kPictureHeight, kPictureBackground); }

void Draw(Bitmap24& picture, std::span<const Run> runs, Rgb colour) {
  for (const Run& run : runs) Fill(picture, {run.first, run.row, run.last, run.row}, colour);
}

// One sheet of Picture1, five rows high: a parallelogram leaning right by two pixels a row, its
// thickness showing as a grey lower edge and a black right-hand end.
// clang-format off
constexpr std::array<std::string_view, 5> kSheet = {
  //          1         2         3         4
  // 012345678901234567890123456789012345678901234567
    ".........NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN....",
    ".......NNWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWNNK.....",
    ".....NNWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWNNGK......",
    "...NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNGK.......",
    "...GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGK.........",
};
// clang-format on
constexpr Ink kSheetInks[] = {{'N', kNavy}, {'W', kWhite}, {'G', kGrey}, {'K', kBlack}};

// Rows 0, 6, 12 and 18 stay background, so the sheets stand apart.
constexpr int kSheetTops[] = {1, 7, 13};

}  // namespace

Bitmap24 LayersPicture() {
  Bitmap24 picture = BlankPicture();
  for (int top : kSheetTops) Sprite(picture, 0, top, kSheet, kSheetInks);
  return picture;
}

Bitmap24 ColorsPicture() {
  Bitmap24 picture = BlankPicture();
  // The frame and the lines between the swatches are what the swatches leave of this black box.
  Fill(picture, {3, 5, 43, 13}, kBlack);
  Fill(picture, {4, 6, 15, 12}, kTeal);      // 12 wide; column 16 stays black
  Fill(picture, {17, 6, 29, 12}, kBlue);     // 13 wide; column 30 stays black
  Fill(picture, {31, 6, 42, 12}, kMagenta);  // 12 wide
  return picture;
}

Bitmap24 WidthsPicture() {
  constexpr Run kLines[] = {
      // clang-format off
      {5, 3, 43},                             // one pixel
      {7, 3, 43}, {8, 3, 43},                 // two
      {10, 3, 43}, {11, 3, 43}, {12, 3, 43},  // three
      // clang-format on
  };
  Bitmap24 picture = BlankPicture();
  Draw(picture, kLines, kBlack);
  return picture;
}

Bitmap24 LineTypesPicture() {
  constexpr Run kLines[] = {
      // clang-format off
      // Solid.
      {6, 3, 43},
      // Dashed: dashes of 4, gaps of 2, the pattern cut short at both ends.
      {9, 3, 4}, {9, 7, 10}, {9, 13, 16}, {9, 19, 22}, {9, 25, 28}, {9, 31, 34}, {9, 37, 40},
      {9, 43, 43},
      // Dash-dot: dashes of 8 and single dots, gaps of 2, cut short at the left end.
      {12, 3, 4}, {12, 7, 7}, {12, 10, 17}, {12, 20, 20}, {12, 23, 30}, {12, 33, 33},
      {12, 36, 43},
      // clang-format on
  };
  Bitmap24 picture = BlankPicture();
  Draw(picture, kLines, kBlack);
  return picture;
}

}  // namespace ui::art
