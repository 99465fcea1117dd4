// The main window's pictures against their pixel tables, and the program icon as Windows will
// read it from the generated .ico file.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/art/bitmap.h"
#include "ui/art/pictures.h"

namespace {

using ui::art::Bitmap24;
using ui::art::Rgb;

constexpr Rgb kBackground{192, 192, 192};
constexpr Rgb kBlack{0, 0, 0};

std::string Describe(Rgb c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

TEST(Bitmap24, DibBitsAreBottomUpBgrRowsPaddedToFourBytes) {
  Bitmap24 bitmap(3, 2, Rgb{1, 2, 3});
  bitmap.set(0, 0, Rgb{10, 20, 30});  // top-left
  bitmap.set(2, 1, Rgb{40, 50, 60});  // bottom-right

  EXPECT_EQ(ui::art::DibStride(3), 12);
  const std::vector<std::uint8_t> expected = {
      // clang-format off
      3, 2, 1, 3, 2, 1, 60, 50, 40, 0, 0, 0,  // bottom row first
      30, 20, 10, 3, 2, 1, 3, 2, 1, 0, 0, 0,
      // clang-format on
  };
  EXPECT_EQ(ui::art::DibBits(bitmap), expected);
  EXPECT_EQ(ui::art::DibStride(48), 144);
  EXPECT_EQ(ui::art::DibStride(433), 1300);
}

TEST(Bitmap24, RefusesPixelsOffTheImage) {
  Bitmap24 bitmap(4, 3, kBackground);
  EXPECT_THROW(bitmap.set(4, 0, kBlack), std::out_of_range);
  EXPECT_THROW(bitmap.set(0, -1, kBlack), std::out_of_range);
  EXPECT_THROW((void)bitmap.at(0, 3), std::out_of_range);
  EXPECT_THROW(Bitmap24(0, 3, kBackground), std::invalid_argument);
}

// Pictures 2 to 4 as their tables give them: for each row that is not plain background, the
// colours of columns 3 to 43 (41 characters); every other pixel is background.
struct TabledPicture {
  const char* name;
  std::function<Bitmap24()> draw;
  std::map<int, std::string> rows;
};

std::string Repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

const std::string kFullLine = Repeat("K", 41);
// Teal 12 wide, blue 13, magenta 12, between one-pixel black lines.
const std::string kSwatches = "K" + Repeat("T", 12) + "K" + Repeat("B", 13) + "K" + Repeat("M", 12) + "K";

// clang-format off
const TabledPicture kTabledPictures[] = {
    {"Picture2", ui::art::ColorsPicture,
     {{5, kFullLine}, {6, kSwatches}, {7, kSwatches}, {8, kSwatches}, {9, kSwatches},
      {10, kSwatches}, {11, kSwatches}, {12, kSwatches}, {13, kFullLine}}},
    {"Picture3", ui::art::WidthsPicture,
     {{5, kFullLine}, {7, kFullLine}, {8, kFullLine}, {10, kFullLine}, {11, kFullLine},
      {12, kFullLine}}},
    {"Picture4", ui::art::LineTypesPicture,
     {{6, kFullLine},
      {9, "##..####..####..####..####..####..####..#"},
      {12, "##..#..########..#..########..#..########"}}},
};
// clang-format on

Rgb Expected(char code) {
  switch (code) {
    // clang-format off
    case 'K': case '#': return kBlack;
    // clang-format on
    case 'T': return Rgb{0, 128, 128};
    case 'B': return Rgb{0, 0, 255};
    case 'M': return Rgb{255, 0, 255};
    case '.': return kBackground;
  }
  throw std::logic_error("bad code in an expected row");
}

TEST(Pictures, TwoToFourMatchTheirPixelTables) {
  for (const TabledPicture& tabled : kTabledPictures) {
    SCOPED_TRACE(tabled.name);
    const Bitmap24 picture = tabled.draw();
    ASSERT_EQ(picture.width(), 48);
    ASSERT_EQ(picture.height(), 19);
    for (int y = 0; y < 19; ++y) {
      const auto row = tabled.rows.find(y);
      for (int x = 0; x < 48; ++x) {
        Rgb expected = kBackground;
        if (row != tabled.rows.end() && x >= 3 && x <= 43) {
          ASSERT_EQ(row->second.size(), 41u) << "row " << y;
          expected = Expected(row->second[static_cast<std::size_t>(x - 3)]);
        }
        ASSERT_EQ(Describe(picture.at(x, y)), Describe(expected)) << "column " << x << ", row " << y;
      }
    }
  }
}

TEST(Pictures, OneShowsThreeSheetsLeaningRightOnTheBackground) {
  const Bitmap24 picture = ui::art::LayersPicture();
  ASSERT_EQ(picture.width(), 48);
  ASSERT_EQ(picture.height(), 19);

  for (int x = 0; x < 48; ++x) {
    EXPECT_EQ(picture.at(x, 0), kBackground) << "top row, column " << x;
    EXPECT_EQ(picture.at(x, 18), kBackground) << "bottom row, column " << x;
  }
  for (int y = 0; y < 19; ++y) {
    EXPECT_EQ(picture.at(0, y), kBackground) << "left column, row " << y;
    EXPECT_EQ(picture.at(47, y), kBackground) << "right column, row " << y;
  }

  // Every colour of the description is there, and no other.
  std::map<std::string, int> counts;
  for (Rgb c : picture.pixels()) ++counts[Describe(c)];
  const Rgb navy{0, 0, 128}, white{255, 255, 255}, grey{128, 128, 128};
  for (Rgb c : {navy, white, grey, kBlack}) EXPECT_GT(counts[Describe(c)], 10) << Describe(c);
  EXPECT_EQ(counts.size(), 5u);

  // Bands of drawn rows separated by plain rows: one per sheet. In each, the outline's left end
  // moves left from the top row down, as a sheet leaning right does.
  auto leftmost = [&](int y, Rgb colour) -> std::optional<int> {
    for (int x = 0; x < 48; ++x) {
      if (picture.at(x, y) == colour) return x;
    }
    return std::nullopt;
  };
  std::vector<std::vector<int>> sheets;
  bool in_sheet = false;
  for (int y = 0; y < 19; ++y) {
    const bool drawn = leftmost(y, navy) || leftmost(y, grey) || leftmost(y, white);
    if (drawn && !in_sheet) sheets.emplace_back();
    if (drawn) sheets.back().push_back(y);
    in_sheet = drawn;
  }
  ASSERT_EQ(sheets.size(), 3u);
  for (const std::vector<int>& rows : sheets) {
    const auto top = leftmost(rows.front(), navy);
    const auto bottom = leftmost(rows.back() - 1, navy);
    ASSERT_TRUE(top && bottom);
    EXPECT_GT(*top, *bottom) << "sheet starting at row " << rows.front();
    EXPECT_TRUE(leftmost(rows.back(), grey)) << "grey lower edge, sheet at row " << rows.front();
  }
}

// The program icon, read back from ui/art/quorvel.ico, the file make_icon.cpp writes.

std::uint32_t Le(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
  if (at + static_cast<std::size_t>(size) > bytes.size()) throw std::out_of_range("read past the end of the icon file");
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

struct IconImage {
  int size;
  int colour_count;
  int bit_count;
  std::size_t offset;
  std::size_t length;
};

struct IconFile {
  std::vector<std::uint8_t> bytes;
  std::vector<IconImage> images;

  const IconImage* Find(int size, int bit_count) const {
    for (const IconImage& image : images) {
      if (image.size == size && image.bit_count == bit_count) return &image;
    }
    return nullptr;
  }

  // The colour of a pixel of a BMP-coded image, or nothing where its AND mask lets the ground
  // through (or, in a 32-bit image, where alpha is 0).
  std::optional<Rgb> Pixel(const IconImage& image, int x, int y) const {
    const std::size_t header = image.offset;
    const int n = image.size;
    const int xor_stride = (n * image.bit_count + 31) / 32 * 4;
    const int and_stride = (n + 31) / 32 * 4;
    const std::size_t palette = header + Le(bytes, header, 4);
    const std::size_t pixels = palette + (image.bit_count == 4 ? 16 * 4 : 0);
    const std::size_t mask = pixels + static_cast<std::size_t>(xor_stride * n);
    const int row = n - 1 - y;  // bottom-up
    const bool transparent =
        (Le(bytes, mask + static_cast<std::size_t>(row * and_stride + x / 8), 1) >> (7 - x % 8)) & 1;
    Rgb colour;
    if (image.bit_count == 4) {
      const std::uint32_t pair = Le(bytes, pixels + static_cast<std::size_t>(row * xor_stride + x / 2), 1);
      const std::uint32_t index = x % 2 ? pair & 0x0F : pair >> 4;
      const std::size_t entry = palette + 4 * index;
      colour = Rgb{static_cast<std::uint8_t>(Le(bytes, entry + 2, 1)),
                   static_cast<std::uint8_t>(Le(bytes, entry + 1, 1)), static_cast<std::uint8_t>(Le(bytes, entry, 1))};
      // What a transparent pixel leaves on the screen is the XOR of the ground with its colour.
      if (transparent) {
        EXPECT_EQ(index, 0u) << "pixel " << x << ", " << y;
      }
    } else {
      const std::size_t at = pixels + static_cast<std::size_t>(row * xor_stride + 4 * x);
      const bool clear = Le(bytes, at + 3, 1) == 0;
      EXPECT_EQ(clear, transparent) << "alpha and mask disagree at " << x << ", " << y;
      colour = Rgb{static_cast<std::uint8_t>(Le(bytes, at + 2, 1)), static_cast<std::uint8_t>(Le(bytes, at + 1, 1)),
                   static_cast<std::uint8_t>(Le(bytes, at, 1))};
    }
    if (transparent) return std::nullopt;
    return colour;
  }
};

IconFile ReadIcon() {
  std::ifstream in(QUORVEL_ICON_FILE, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " QUORVEL_ICON_FILE);
  IconFile icon;
  icon.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  EXPECT_EQ(Le(icon.bytes, 0, 2), 0u);
  EXPECT_EQ(Le(icon.bytes, 2, 2), 1u);  // an icon, not a cursor
  const int count = static_cast<int>(Le(icon.bytes, 4, 2));
  for (int i = 0; i < count; ++i) {
    const std::size_t entry = static_cast<std::size_t>(6 + 16 * i);
    const int size = static_cast<int>(Le(icon.bytes, entry, 1));
    icon.images.push_back({size == 0 ? 256 : size, static_cast<int>(Le(icon.bytes, entry + 2, 1)),
                           static_cast<int>(Le(icon.bytes, entry + 6, 2)), Le(icon.bytes, entry + 12, 4),
                           Le(icon.bytes, entry + 8, 4)});
    const IconImage& image = icon.images.back();
    EXPECT_LE(image.offset + image.length, icon.bytes.size()) << "image " << i;
  }
  return icon;
}

TEST(ProgramIcon, CarriesA16ColourImageAndTrueColourSizes) {
  const IconFile icon = ReadIcon();
  const IconImage* classic = icon.Find(32, 4);
  ASSERT_NE(classic, nullptr) << "no 32 x 32 16-colour image";
  EXPECT_EQ(classic->colour_count, 16);
  EXPECT_EQ(Le(icon.bytes, classic->offset + 4, 4), 32u);  // width
  EXPECT_EQ(Le(icon.bytes, classic->offset + 8, 4), 64u);  // colour image and mask
  EXPECT_NE(icon.Find(16, 32), nullptr);
  EXPECT_NE(icon.Find(48, 32), nullptr);
  const IconImage* large = icon.Find(256, 32);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(Le(icon.bytes, large->offset, 4), 0x474E5089u) << "the 256 x 256 image is not a PNG";
}

TEST(ProgramIcon, IsABandOfYellowRedAndBlueOutlinedInBlackFromCornerToCorner) {
  const IconFile icon = ReadIcon();
  constexpr Rgb yellow{255, 255, 0}, red{255, 0, 0}, blue{0, 0, 255};
  struct Point {
    int x, y;
    std::optional<Rgb> colour;  // nothing: transparent
  };
  // On the 32 x 32 image, measured across the band by y - x and along it by x + y.
  const Point kPoints[] = {
      // clang-format off
      {0, 0, std::nullopt},   {31, 31, std::nullopt},  // the very corners lie outside the band
      {31, 0, std::nullopt},  {0, 31, std::nullopt},   // as do the other two corners
      {24, 4, std::nullopt},  {4, 24, std::nullopt},
      {16, 16, red},          {6, 6, red},            {26, 26, red},
      {20, 14, yellow},       {14, 20, blue},         // yellow above the diagonal, blue below
      {20, 12, kBlack},       {12, 20, kBlack},       // the long sides of the outline
      {4, 4, kBlack},         {27, 27, kBlack},       // and its two ends
      {8, 0, kBlack},         {0, 8, kBlack},         // touching the edges near the top-left
      {31, 23, kBlack},       {23, 31, kBlack},       // and near the bottom-right corner
      // clang-format on
  };
  const IconImage* classic = icon.Find(32, 4);
  ASSERT_NE(classic, nullptr);
  for (const Point& point : kPoints) {
    const std::optional<Rgb> pixel = icon.Pixel(*classic, point.x, point.y);
    const std::string expected = point.colour ? Describe(*point.colour) : "transparent";
    EXPECT_EQ(pixel ? Describe(*pixel) : "transparent", expected) << point.x << ", " << point.y;
  }
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const std::optional<Rgb> pixel = icon.Pixel(*classic, x, y);
      if (pixel) {
        EXPECT_TRUE(*pixel == kBlack || *pixel == yellow || *pixel == red || *pixel == blue)
            << Describe(*pixel) << " at " << x << ", " << y;
      }
    }
  }
  // The true-colour images show the same picture: the same colours at the same places, scaled.
  for (int size : {16, 48}) {
    SCOPED_TRACE(size);
    const IconImage* image = icon.Find(size, 32);
    ASSERT_NE(image, nullptr);
    auto at = [&](int x32, int y32) { return icon.Pixel(*image, x32 * size / 32, y32 * size / 32); };
    EXPECT_EQ(at(16, 16), std::optional<Rgb>(red));
    EXPECT_EQ(at(20, 14), std::optional<Rgb>(yellow));
    EXPECT_EQ(at(14, 20), std::optional<Rgb>(blue));
    EXPECT_EQ(at(31, 0), std::nullopt);
    EXPECT_EQ(at(0, 31), std::nullopt);
  }
}

}  // namespace
