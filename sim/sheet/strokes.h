// What the sheet window is drawn with, in GDI: round pens, filled rectangles and discs,
// polylines scaled onto the smoothing buffer, the symbols of a point and of a marker, and
// single lines of text.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "sim/model/sim_host.h"
#include "sim/sheet/shapes.h"
#include "sim/sheet/view.h"
#include "win32/unique.h"

namespace sim::sheet {

win32::UniquePen RoundPen(COLORREF colour, double width);
void Fill(HDC dc, const RECT& rect, COLORREF colour);
void Disc(HDC dc, Point centre, double radius, COLORREF colour);

// The colour an element is drawn in on the paper.
COLORREF InkOf(const sim::ElementData& element);

// `screenPath` stroked with the pen in `dc`, its points multiplied by `factor` (2 on the
// buffer drawn at twice the size).
void StrokePath(HDC dc, const std::vector<Point>& screenPath, double factor);
std::vector<Point> ScreenPath(const std::vector<Point>& path, const Viewport& view);
// The symbol of a point: a cross of arms `arm` long about `c`.
void StrokeCross(HDC dc, Point c, double arm, double factor);
// The symbol of an element of a kind the sheet does not draw: a crossed-out square.
void StrokeMarker(HDC dc, Point c, double r, double factor);

// One line of `text` in `rect`, cut short with an ellipsis where it does not fit.
void Text(HDC dc, const std::wstring& text, RECT rect, COLORREF colour, UINT format);
// The model's names are UTF-8; a name that is not is still shown.
std::wstring ShownText(const std::string& utf8);

}  // namespace sim::sheet
