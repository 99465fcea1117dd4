// How the simulated sheet maps its elements to the screen and back: colours, line types and
// widths as drawn, the fit of the paper into the window, hit testing and what a click does
// to the selection. Portable: no Windows header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/sheet/shapes.h"

namespace sim::sheet {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The host's "LinearColor" is a Windows COLORREF: 0x00BBGGRR. The top byte is ignored.
Rgb FromLinearColor(std::int32_t color);
// The colour an element is drawn in on white paper: white and near-white lines, which
// would vanish, are drawn dark grey, as CAD viewers do.
Rgb InkOnPaper(Rgb color);

// A dash name's pattern: lengths of ink and gap, ink first, in units of the pen's width.
// "Continuous" and every name not known here are solid (an empty pattern). Names are
// matched without regard to case.
std::vector<double> DashPattern(std::u16string_view dashName);
// The inked pieces of `path` under `pattern` scaled by `unit` (screen pixels). The pattern
// runs on across the corners of a path, as a plotter would draw it.
std::vector<std::vector<Point>> Dashed(const std::vector<Point>& path, const std::vector<double>& pattern, double unit);

// A line width in sheet millimetres, as screen pixels at `scale` pixels per millimetre:
// never thinner than one pixel, so that a zero width still shows.
double PenPixels(double width, double scale);

// The smallest ISO A sheet, landscape, with its lower left at the origin, that holds the
// drawing; a drawing that fits none is given its own bounds with a margin.
Bounds PaperFor(const Bounds& drawing);

// Sheet millimetres, y up, to window pixels, y down.
struct Viewport {
  double scale = 1;  // pixels per millimetre
  Point origin;      // the window pixel of sheet point (0, 0)
  Point ToScreen(Point sheet) const { return {origin.x + sheet.x * scale, origin.y - sheet.y * scale}; }
  Point ToSheet(Point screen) const { return {(screen.x - origin.x) / scale, (origin.y - screen.y) / scale}; }
};
// `paper` as large as fits in the window area, centred, keeping its proportions.
Viewport Fit(const Bounds& paper, Point areaTopLeft, Point areaSize, double margin);

// The element under a click: the nearest whose line (or symbol) passes within `tolerance`
// of `at`, everything in sheet units. `halfWidths` holds each shape's half line width; a
// point or marker counts out to `symbolRadius`. Only lines count: the inside of a circle
// is empty paper, as in a CAD sheet. Among equals, the one drawn last (on top) wins.
std::optional<std::size_t> HitTest(const std::vector<Shape>& shapes, const std::vector<double>& halfWidths, Point at,
                                   double tolerance, double symbolRadius);

// The selection after a click: a click on an element selects it alone, Ctrl+click adds it
// or takes it out, a click on empty paper clears the selection and Ctrl+click there
// leaves it as it was.
std::vector<std::string> AfterClick(const std::vector<std::string>& selection, const std::optional<std::string>& hit,
                                    bool ctrl);

// The first row the side list shows when `fit` of its `rows` rows fit: `wanted`, kept
// within the rows so that a scrolled list is never left with empty space at its foot.
std::size_t FirstShownRow(std::ptrdiff_t wanted, std::size_t rows, std::size_t fit);

}  // namespace sim::sheet
