// Writes each picture of the program as a .bmp file into the current folder, so that whoever
// changes the art can look at the result (ImageMagick: convert picture1.bmp -scale 800% x.png).
// On Windows the help picture's last line is the first argument: the program passes its web
// address there, which lives with the main window, not with the art.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/art/bitmap.h"
#include "ui/art/pictures.h"
#ifdef _WIN32
#include "ui/art/help_picture.h"
#endif

namespace {

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void WriteBmp(const ui::art::Bitmap24& bitmap, const std::string& path) {
  const std::vector<std::uint8_t> bits = ui::art::DibBits(bitmap);
  constexpr std::uint32_t kHeadersSize = 14 + 40;
  std::vector<std::uint8_t> file;
  // BITMAPFILEHEADER
  file.push_back('B');
  file.push_back('M');
  PutLittleEndian(file, kHeadersSize + static_cast<std::uint32_t>(bits.size()), 4);
  PutLittleEndian(file, 0, 4);
  PutLittleEndian(file, kHeadersSize, 4);
  // BITMAPINFOHEADER: bottom-up, 24 bits, uncompressed, 96 dpi
  PutLittleEndian(file, 40, 4);
  PutLittleEndian(file, static_cast<std::uint32_t>(bitmap.width()), 4);
  PutLittleEndian(file, static_cast<std::uint32_t>(bitmap.height()), 4);
  PutLittleEndian(file, 1, 2);
  PutLittleEndian(file, 24, 2);
  PutLittleEndian(file, 0, 4);
  PutLittleEndian(file, static_cast<std::uint32_t>(bits.size()), 4);
  PutLittleEndian(file, 3780, 4);  // pixels per metre
  PutLittleEndian(file, 3780, 4);
  PutLittleEndian(file, 0, 4);
  PutLittleEndian(file, 0, 4);
  file.insert(file.end(), bits.begin(), bits.end());

  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

int Run([[maybe_unused]] const std::wstring& linkText) {
  try {
    WriteBmp(ui::art::LayersPicture(), "picture1.bmp");
    WriteBmp(ui::art::ColorsPicture(), "picture2.bmp");
    WriteBmp(ui::art::WidthsPicture(), "picture3.bmp");
    WriteBmp(ui::art::LineTypesPicture(), "picture4.bmp");
#ifdef _WIN32
    WriteBmp(ui::art::HelpPicture(linkText), "help.bmp");
#endif
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "quorvel_art_preview: %s\n", failure.what());
    return 1;
  }
  return 0;
}

}  // namespace

// The Windows build links every program with -municode, which wants wmain.
#ifdef _WIN32
int wmain(int argc, wchar_t** argv) { return Run(argc > 1 ? argv[1] : L"(web address)"); }
#else
int main() { return Run({}); }
#endif
