/*
 * Puts sheet geometry and model text onto a device context that the caller supplies. A path is
 * first mapped to window pixels through a Viewport, then scaled and rounded to whole points only
 * as it is stroked. Stroking uses whatever pen the caller has selected, while fills and discs make
 * their own brush and pen for the call.
 */
#include "sim/sheet/strokes.h"

#include <algorithm>
#include <cmath>

#include "sim/model/utf8.h"
#include "win32/wide.h"

namespace sim::sheet {

win32::UniquePen RoundPen(COLORREF colour, double width) {
  LOGBRUSH brush{BS_SOLID, colour, 0};
  // Round caps and joins need a geometric pen. The width is rounded to whole units and kept at 1
  // or more: 0.4 gives 1, 2.5 gives 3.
  const DWORD style = PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND;
  return win32::UniquePen(
      ExtCreatePen(style, static_cast<DWORD>(std::max(1, static_cast<int>(std::lround(width)))), &brush, 0, nullptr));
}

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
  const win32::UniqueBrush brush(CreateSolidBrush(colour));
  FillRect(dc, &rect, brush.get());
}

void Disc(HDC dc, Point centre, double radius, COLORREF colour) {
  const win32::UniqueBrush brush(CreateSolidBrush(colour));
  const win32::UniquePen pen(CreatePen(PS_SOLID, 1, colour));
  win32::UniqueSelectObject b(dc, brush.get()), p(dc, pen.get());
  // Ellipse leaves out the right and bottom edges of its box, hence the + 1: centre 10 and radius
  // 3 give the box 7 to 14, which covers pixels 7 to 13.
  Ellipse(dc, static_cast<int>(std::lround(centre.x - radius)), static_cast<int>(std::lround(centre.y - radius)),
          static_cast<int>(std::lround(centre.x + radius)) + 1, static_cast<int>(std::lround(centre.y + radius)) + 1);
}

COLORREF InkOf(const sim::ElementData& element) {
  const Rgb ink = InkOnPaper(FromLinearColor(element.color));
  return RGB(ink.r, ink.g, ink.b);
}

// Rounding comes after the scaling, so half pixels survive on a larger buffer: 10.5 at factor 2
// lands on 21, not 22.
void StrokePath(HDC dc, const std::vector<Point>& screenPath, double factor) {
  std::vector<POINT> points;
  points.reserve(screenPath.size());
  for (Point p : screenPath)
    points.push_back({static_cast<LONG>(std::lround(p.x * factor)), static_cast<LONG>(std::lround(p.y * factor))});
  if (points.size() >= 2) Polyline(dc, points.data(), static_cast<int>(points.size()));
}

std::vector<Point> ScreenPath(const std::vector<Point>& path, const Viewport& view) {
  std::vector<Point> screen;
  screen.reserve(path.size());
  for (Point p : path) screen.push_back(view.ToScreen(p));
  return screen;
}

void StrokeCross(HDC dc, Point c, double arm, double factor) {
  StrokePath(dc, {{c.x - arm, c.y}, {c.x + arm, c.y}}, factor);
  StrokePath(dc, {{c.x, c.y - arm}, {c.x, c.y + arm}}, factor);
}

void StrokeMarker(HDC dc, Point c, double r, double factor) {
  // Polyline does not close a figure, so the square's first corner is repeated as its fifth point.
  StrokePath(dc, {{c.x - r, c.y - r}, {c.x + r, c.y - r}, {c.x + r, c.y + r}, {c.x - r, c.y + r}, {c.x - r, c.y - r}},
             factor);
  StrokePath(dc, {{c.x - r, c.y - r}, {c.x + r, c.y + r}}, factor);
  StrokePath(dc, {{c.x - r, c.y + r}, {c.x + r, c.y - r}}, factor);
}

void Text(HDC dc, const std::wstring& text, RECT rect, COLORREF colour, UINT format) {
  SetTextColor(dc, colour);
  // DT_NOPREFIX draws an ampersand in a name as itself instead of underlining the next letter.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
            format | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

std::wstring ShownText(const std::string& utf8) {
  return win32::WideString(sim::FromUtf8(utf8, sim::BadBytes::Replace));
}

}  // namespace sim::sheet
