// Painting the sheet window: the drawing on its paper, the side panel's heading, the rows of
// the side list and the status line. Nothing here makes a font: they come made, in `fonts`.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

#include "sim/sheet/fonts.h"
#include "sim/sheet/scene.h"
#include "win32/dib_section.h"

namespace sim::sheet {

// What one paint shows.
struct Frame {
  const Scene& scene;
  const SheetFonts& fonts;
  UINT dpi;
  std::optional<std::size_t> hover;  // the element under the mouse
  const std::wstring& status;        // the sheet's last step after an edit; empty for none
};

// The whole client area but the list's rows, which the list, a child window, paints through
// PaintRow; drawn on a back buffer and shown in one blit.
void PaintWindow(HDC screen, const Frame& frame);

// The drawing's part of the window, on the back buffer `back` whose pixels `backPixels`
// are: false when there was no memory for it.
bool PaintDrawing(HDC screen, const Frame& frame, HDC back, const win32::DibSection& backPixels);

// Where one row of the side list and its cells are, in the list's client area.
struct RowCells {
  RECT row, sample, name, kind, layer;
};
// The row of element `i`.
void PaintRow(HDC dc, const Frame& frame, std::size_t i, const RowCells& cells);

}  // namespace sim::sheet
