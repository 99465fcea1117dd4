// Smoothing for the sheet window: GDI draws lines without anti-aliasing, so the sheet is
// drawn at twice the size and averaged down. Portable: plain 32-bit pixels.
#pragma once

#include <cstdint>

namespace sim::sheet {

// Each pixel of `target` (width x height, `targetStride` pixels per row) becomes the mean
// of the 2 x 2 block of `source` (2 * width pixels per row) that it covers, channel by
// channel, rounded to nearest.
inline void HalveInto(const std::uint32_t* source, int width, int height, std::uint32_t* target, int targetStride) {
  const int sourceStride = 2 * width;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* upper = source + 2 * y * sourceStride;
    const std::uint32_t* lower = upper + sourceStride;
    std::uint32_t* out = target + y * targetStride;
    for (int x = 0; x < width; ++x) {
      const std::uint32_t a = upper[2 * x], b = upper[2 * x + 1], c = lower[2 * x], d = lower[2 * x + 1];
      std::uint32_t pixel = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sum =
            ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + ((c >> shift) & 0xFF) + ((d >> shift) & 0xFF);
        pixel |= ((sum + 2) / 4) << shift;
      }
      out[x] = pixel;
    }
  }
}

}  // namespace sim::sheet
