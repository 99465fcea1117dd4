// Writes Quorvel's program icon as a Windows .ico file: ui/art/quorvel.ico is its output, kept in
// the repository so that building needs no generator; a native test runs this program and
// compares what it writes with that file byte for byte. After changing the picture:
//
//   quorvel_make_icon ui/art/quorvel.ico
//
// The picture: on a transparent ground, a band of three stripes (yellow, red, blue) outlined in
// black runs diagonally from the top-left corner to the bottom-right corner. It is one shape,
// drawn at every size the icon carries:
//
//   16 x 16, 32-bit    small icons (title bar, Explorer lists)
//   32 x 32, 16-colour the classic icon, with an AND mask for its transparent ground
//   48 x 48, 32-bit    Explorer's medium icons
//   256 x 256, PNG     large icons, smoothed edges
//
// The band is a rectangle turned by 45 degrees whose four corners touch the image's edges. Sizes
// up to 48 take each pixel's colour at its centre, so the edges are clean staircases that stay
// sharp when enlarged by whole steps; the large image averages 4 x 4 samples per pixel.
//
// Standard C++ only, no zlib: the PNG's deflate stream is made here (LZ77 with the fixed Huffman
// codes), which is all a picture of a few flat colours needs.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};
struct Rgba {
  std::uint8_t r, g, b, a;
};
using Image = std::vector<std::vector<Rgba>>;  // rows top-down

constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kBlack{0, 0, 0};

// The Windows 16-colour palette; the 32 x 32 image uses black, red, yellow and blue from it.
// clang-format off
constexpr std::array<Rgb, 16> kPalette16{{
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},   {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
    {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};
// clang-format on

// The colour at point (x, y) of a size x size icon, or nothing where the ground shows through.
// Measured along the two diagonals: d = y - x across the band (negative above the main
// diagonal), s = x + y along it.
std::optional<Rgb> BandColour(int size, double x, double y) {
  const double half = size / 4 + 0.5;  // half the band's width, in units of d
  // One pixel at 32 x 32, measured square to the edge.
  const double outline = std::max(1.0, size / 32.0 * std::sqrt(2.0));
  const double d = y - x;
  const double s = x + y;
  if (std::abs(d) > half || s < half || s > 2 * size - half) return std::nullopt;
  if (std::abs(d) > half - outline || s < half + outline || s > 2 * size - half - outline) return kBlack;
  const double third = (half - outline) / 3;
  if (d < -third) return kYellow;
  if (d > third) return kBlue;
  return kRed;
}

// Rounds half to even, as the picture's first generator did.
std::uint8_t RoundToByte(double value) { return static_cast<std::uint8_t>(std::nearbyint(value)); }

// Every pixel averages samples x samples points.
Image Render(int size, int samples) {
  Image rows(static_cast<std::size_t>(size));
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      int r = 0, g = 0, b = 0, covered = 0;
      for (int j = 0; j < samples; ++j) {
        for (int i = 0; i < samples; ++i) {
          const std::optional<Rgb> colour = BandColour(size, px + (i + 0.5) / samples, py + (j + 0.5) / samples);
          if (!colour) continue;
          r += colour->r;
          g += colour->g;
          b += colour->b;
          ++covered;
        }
      }
      Rgba pixel{0, 0, 0, 0};
      if (covered > 0) {
        const double n = covered;
        pixel = {RoundToByte(r / n), RoundToByte(g / n), RoundToByte(b / n),
                 RoundToByte(255.0 * covered / (samples * samples))};
      }
      rows[static_cast<std::size_t>(py)].push_back(pixel);
    }
  }
  return rows;
}

void PutLe(Bytes& out, std::uint32_t value, int byte_count) {
  for (int i = 0; i < byte_count; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void PutBe32(Bytes& out, std::uint32_t value) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
void PadRow(Bytes& out, std::size_t row_start) {
  while ((out.size() - row_start) % 4 != 0) out.push_back(0);
}

// The 1-bit mask of a .ico image, bottom row first: 1 where the ground shows through.
Bytes AndMask(const Image& rows) {
  Bytes out;
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    const std::size_t start = out.size();
    out.resize(start + (row->size() + 7) / 8, 0);
    for (std::size_t x = 0; x < row->size(); ++x) {
      if ((*row)[x].a == 0) out[start + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    PadRow(out, start);
  }
  return out;
}

Bytes BitmapHeader(int size, int bit_count, std::size_t image_bytes, int colours_used) {
  Bytes out;
  PutLe(out, 40, 4);
  PutLe(out, static_cast<std::uint32_t>(size), 4);
  PutLe(out, static_cast<std::uint32_t>(2 * size), 4);  // the colour image and the mask together
  PutLe(out, 1, 2);
  PutLe(out, static_cast<std::uint32_t>(bit_count), 2);
  PutLe(out, 0, 4);
  PutLe(out, static_cast<std::uint32_t>(image_bytes), 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  PutLe(out, static_cast<std::uint32_t>(colours_used), 4);
  PutLe(out, 0, 4);
  return out;
}

std::uint8_t PaletteIndex(const Rgba& pixel) {
  // Transparent pixels are black in the colour image: the mask lets the ground through.
  if (pixel.a == 0) return 0;
  const Rgb colour{pixel.r, pixel.g, pixel.b};
  const auto found = std::find(kPalette16.begin(), kPalette16.end(), colour);
  return static_cast<std::uint8_t>(found - kPalette16.begin());
}

Bytes Image16Colours(const Image& rows) {
  Bytes pixels;
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    const std::size_t start = pixels.size();
    for (std::size_t x = 0; x + 1 < row->size(); x += 2) {
      pixels.push_back(static_cast<std::uint8_t>(PaletteIndex((*row)[x]) << 4 | PaletteIndex((*row)[x + 1])));
    }
    PadRow(pixels, start);
  }
  const Bytes mask = AndMask(rows);
  Bytes out = BitmapHeader(static_cast<int>(rows.size()), 4, pixels.size() + mask.size(), 16);
  for (const Rgb& colour : kPalette16) out.insert(out.end(), {colour.b, colour.g, colour.r, 0});
  Append(out, pixels);
  Append(out, mask);
  return out;
}

Bytes Image32Bit(const Image& rows) {
  Bytes pixels;
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    for (const Rgba& p : *row) pixels.insert(pixels.end(), {p.b, p.g, p.r, p.a});
  }
  const Bytes mask = AndMask(rows);
  Bytes out = BitmapHeader(static_cast<int>(rows.size()), 32, pixels.size() + mask.size(), 0);
  Append(out, pixels);
  Append(out, mask);
  return out;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t length) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::uint32_t Adler32(const Bytes& data) {
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

// Deflate's bits go out least significant first; Huffman codes most significant first.
class BitWriter {
 public:
  void Bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1u);
  }
  void Code(std::uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1u);
  }
  Bytes Finish() {
    if (used_ > 0) out_.push_back(current_);
    return std::move(out_);
  }

 private:
  void Bit(std::uint32_t bit) {
    current_ = static_cast<std::uint8_t>(current_ | bit << used_);
    if (++used_ == 8) {
      out_.push_back(current_);
      current_ = 0;
      used_ = 0;
    }
  }
  Bytes out_;
  std::uint8_t current_ = 0;
  int used_ = 0;
};

// A literal or length symbol (0 to 287) in the fixed Huffman code.
void PutFixedSymbol(BitWriter& bits, int symbol) {
  const auto s = static_cast<std::uint32_t>(symbol);
  if (symbol < 144)
    bits.Code(0x30 + s, 8);
  else if (symbol < 256)
    bits.Code(0x190 + s - 144, 9);
  else if (symbol < 280)
    bits.Code(s - 256, 7);
  else
    bits.Code(0xC0 + s - 280, 8);
}

// clang-format off
constexpr std::array<int, 29> kLengthBase{3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31,
                                          35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2,
                                           3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> kDistanceBase{1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193,
                                            257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145,
                                            8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtra{0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6,
                                             7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// clang-format on

// The last table entry whose base is at most value.
template <std::size_t N>
int TableIndex(const std::array<int, N>& base, int value) {
  return static_cast<int>(std::upper_bound(base.begin(), base.end(), value) - base.begin()) - 1;
}

void PutMatch(BitWriter& bits, int length, int distance) {
  const int l = TableIndex(kLengthBase, length);
  PutFixedSymbol(bits, 257 + l);
  bits.Bits(static_cast<std::uint32_t>(length - kLengthBase[static_cast<std::size_t>(l)]),
            kLengthExtra[static_cast<std::size_t>(l)]);
  const int d = TableIndex(kDistanceBase, distance);
  bits.Code(static_cast<std::uint32_t>(d), 5);
  bits.Bits(static_cast<std::uint32_t>(distance - kDistanceBase[static_cast<std::size_t>(d)]),
            kDistanceExtra[static_cast<std::size_t>(d)]);
}

// A zlib stream of one fixed-code deflate block: greedy LZ77 over hash chains of three bytes.
Bytes ZlibCompress(const Bytes& data) {
  constexpr int kMinMatch = 3, kMaxMatch = 258, kWindow = 32768, kMaxChain = 1024;
  constexpr std::size_t kHashSize = 1 << 15;
  const int n = static_cast<int>(data.size());
  std::vector<int> head(kHashSize, -1), previous(data.size(), -1);
  auto hash = [&](int at) {
    const auto i = static_cast<std::size_t>(at);
    return (std::size_t{data[i]} << 10 ^ std::size_t{data[i + 1]} << 5 ^ data[i + 2]) % kHashSize;
  };
  auto insert = [&](int at) {
    if (at + kMinMatch > n) return;
    const std::size_t h = hash(at);
    previous[static_cast<std::size_t>(at)] = head[h];
    head[h] = at;
  };
  BitWriter bits;
  bits.Bits(1, 1);  // the last block
  bits.Bits(1, 2);  // fixed Huffman codes
  int at = 0;
  while (at < n) {
    int best_length = 0, best_distance = 0;
    if (at + kMinMatch <= n) {
      const int limit = std::min(kMaxMatch, n - at);
      int chain = kMaxChain;
      for (int candidate = head[hash(at)]; candidate >= 0 && at - candidate <= kWindow && chain-- > 0;
           candidate = previous[static_cast<std::size_t>(candidate)]) {
        int length = 0;
        while (length < limit &&
               data[static_cast<std::size_t>(candidate + length)] == data[static_cast<std::size_t>(at + length)]) {
          ++length;
        }
        if (length > best_length) {
          best_length = length;
          best_distance = at - candidate;
          if (length == limit) break;
        }
      }
    }
    if (best_length >= kMinMatch) {
      PutMatch(bits, best_length, best_distance);
      for (int i = 0; i < best_length; ++i) insert(at + i);
      at += best_length;
    } else {
      PutFixedSymbol(bits, data[static_cast<std::size_t>(at)]);
      insert(at);
      ++at;
    }
  }
  PutFixedSymbol(bits, 256);  // end of block
  Bytes out{0x78, 0x01};      // deflate, 32 KB window; no dictionary
  Append(out, bits.Finish());
  PutBe32(out, Adler32(data));
  return out;
}

void PutPngChunk(Bytes& out, const char* kind, const Bytes& data) {
  PutBe32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), kind, kind + 4);
  Append(out, data);
  PutBe32(out, Crc32(out.data() + start, out.size() - start));
}

Bytes ImagePng(const Image& rows) {
  const auto size = static_cast<std::uint32_t>(rows.size());
  Bytes raw;
  for (const auto& row : rows) {
    raw.push_back(0);  // no filter
    for (const Rgba& p : row) raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
  }
  Bytes header;
  PutBe32(header, size);
  PutBe32(header, size);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits a channel, RGBA
  Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutPngChunk(out, "IHDR", header);
  PutPngChunk(out, "IDAT", ZlibCompress(raw));
  PutPngChunk(out, "IEND", {});
  return out;
}

struct IconImage {
  int size;
  int colour_count;
  int bit_count;
  Bytes data;
};

Bytes IconFile(const std::vector<IconImage>& images) {
  Bytes out;
  PutLe(out, 0, 2);
  PutLe(out, 1, 2);  // an icon, not a cursor
  PutLe(out, static_cast<std::uint32_t>(images.size()), 2);
  std::size_t offset = out.size() + 16 * images.size();
  for (const IconImage& image : images) {
    out.push_back(static_cast<std::uint8_t>(image.size % 256));  // 256 is written 0
    out.push_back(static_cast<std::uint8_t>(image.size % 256));
    out.push_back(static_cast<std::uint8_t>(image.colour_count));
    out.push_back(0);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<std::uint32_t>(image.bit_count), 2);
    PutLe(out, static_cast<std::uint32_t>(image.data.size()), 4);
    PutLe(out, static_cast<std::uint32_t>(offset), 4);
    offset += image.data.size();
  }
  for (const IconImage& image : images) Append(out, image.data);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: quorvel_make_icon OUTPUT.ico\n", stderr);
    return 2;
  }
  const Bytes icon = IconFile({
      {16, 0, 32, Image32Bit(Render(16, 1))},
      {32, 16, 4, Image16Colours(Render(32, 1))},
      {48, 0, 32, Image32Bit(Render(48, 1))},
      {256, 0, 32, ImagePng(Render(256, 4))},
  });
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(icon.data()), static_cast<std::streamsize>(icon.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "quorvel_make_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
