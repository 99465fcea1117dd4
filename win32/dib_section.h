// Device-independent bitmaps: the header that describes one, and a DIB section, whose pixels
// this program reads and writes in memory while GDI draws on them.
#pragma once

#include <windows.h>

#include "win32/unique.h"

namespace win32 {

// An uncompressed DIB of `bitsPerPixel` (24 or 32). A positive height lays the rows out
// bottom-up, as GDI's own bitmaps are; a negative one top-down. Rows are DWORD-aligned.
inline BITMAPINFO DibInfo(int width, int height, WORD bitsPerPixel) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bitsPerPixel;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

struct DibSection {
  UniqueBitmap bitmap;
  void* bits = nullptr;  // the first pixel of the top row; null when GDI refused
};

// A top-down section of `width` x `height` pixels, compatible with `dc`; select it into a
// memory DC to draw on it, and GdiFlush before reading `bits`.
inline DibSection CreateTopDownDib(HDC dc, int width, int height, WORD bitsPerPixel) {
  const BITMAPINFO info = DibInfo(width, -height, bitsPerPixel);
  DibSection section;
  section.bitmap = UniqueBitmap(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &section.bits, nullptr, 0));
  if (!section.bitmap) section.bits = nullptr;
  return section;
}

}  // namespace win32
