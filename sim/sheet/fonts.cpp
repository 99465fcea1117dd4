/*
 * Builds the sheet window's fonts as GDI objects in two groups. MakeForDpi replaces the panel's
 * three on each call, while FitToPaper compares pixel heights first and keeps a title block font
 * whose height has not moved.
 */
#include "sim/sheet/fonts.h"

#include <algorithm>
#include <cmath>

#include "sim/sheet/look.h"

namespace sim::sheet {

namespace {

using look::Px;

// The panel's lettering is the system's message font, at the window's DPI.
win32::UniqueFont UiFont(UINT dpi, int points, bool bold) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  LOGFONTW font = metrics.lfMessageFont;
  // A point is 1/72 inch, so 9 points at 96 dpi come to 12 pixels. The minus sign makes GDI match
  // the height of the characters, not of the whole cell.
  font.lfHeight = -MulDiv(points, static_cast<int>(dpi), 72);
  font.lfWeight = bold ? FW_SEMIBOLD : FW_NORMAL;
  font.lfQuality = CLEARTYPE_QUALITY;
  return win32::UniqueFont(CreateFontIndirectW(&font));
}

win32::UniqueFont PaperFont(int height, bool bold) {
  LOGFONTW font{};
  font.lfHeight = -height;
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  font.lfQuality = CLEARTYPE_QUALITY;
  wcscpy_s(font.lfFaceName, L"Arial");
  return win32::UniqueFont(CreateFontIndirectW(&font));
}

// Lettering on the paper grows with the sheet, but never below what can be read.
int PaperLetters(double millimetres, double pixelsPerMm, int smallest) {
  // At 96 dpi the title's floor is 15: 2 pixels per millimetre give 6 * 2 = 12, so 15 is used, and
  // 4 give 24.
  return std::max(smallest, static_cast<int>(std::lround(millimetres * pixelsPerMm)));
}

}  // namespace

void SheetFonts::MakeForDpi(UINT dpi) {
  text_ = UiFont(dpi, look::kTextPoints, false);
  bold_ = UiFont(dpi, look::kTextPoints, true);
  heading_ = UiFont(dpi, look::kHeadingPoints, true);
}

void SheetFonts::FitToPaper(double pixelsPerMm, UINT dpi) {
  const int title = PaperLetters(look::kTitleLettersOnPaper, pixelsPerMm, Px(look::kTitleLetters, dpi));
  const int note = PaperLetters(look::kNoteLettersOnPaper, pixelsPerMm, Px(look::kNoteLetters, dpi));
  // The null test makes the font on the first call, or again after a creation that failed.
  if (title != titleHeight_ || !title_) title_ = PaperFont(titleHeight_ = title, true);
  if (note != noteHeight_ || !note_) note_ = PaperFont(noteHeight_ = note, false);
}

}  // namespace sim::sheet
