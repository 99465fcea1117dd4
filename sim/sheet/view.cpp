/*
 * Holds the sheet's arithmetic as free functions that keep no state between calls, so each result
 * depends on the arguments alone. For drawing, a paper is chosen from the drawing's bounds, fitted
 * into the window as a Viewport, and paths are cut into dashes. For a click, the hit test picks a
 * shape by index, and the new selection is worked out from the old one and the name that was hit.
 */
#include "sim/sheet/view.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sim::sheet {

namespace {

double Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

double DistanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
  // A segment of no length would divide by zero below; it counts as a point.
  if (length2 == 0) return Distance(p, a);
  // Clamping keeps the nearest point on the segment, not on the endless line through it. For (12,
  // 3) against (0, 0) to (10, 0), t is 1.2 and becomes 1, so the distance is about 3.6 rather than
  // 3.
  double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0);
  return Distance(p, {a.x + t * dx, a.y + t * dy});
}

// Folds ASCII letters only, so matching does not depend on the locale.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool SameName(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return Lower(x) == Lower(y); });
}

}  // namespace

Rgb FromLinearColor(std::int32_t color) {
  const auto bits = static_cast<std::uint32_t>(color);
  return {static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>((bits >> 8) & 0xFF),
          static_cast<std::uint8_t>((bits >> 16) & 0xFF)};
}

Rgb InkOnPaper(Rgb color) {
  // The weights add up to 1000, so the result stays within 0 to 255. White gives 255 and turns
  // grey; pure yellow gives 225 and keeps its colour.
  const int luminance = (299 * color.r + 587 * color.g + 114 * color.b) / 1000;
  return luminance > 235 ? Rgb{64, 64, 64} : color;
}

std::vector<double> DashPattern(std::u16string_view dashName) {
  struct Named {
    std::u16string_view name;
    std::vector<double> pattern;
  };
  // Dots are short inked pieces: the round pen cap makes them round.
  static const std::array<Named, 4> kPatterns{{
      {u"Dash", {6, 3.5}},
      {u"Dot", {0.2, 2.6}},
      {u"DashDot", {6, 2.6, 0.2, 2.6}},
      {u"DashDotDot", {6, 2.6, 0.2, 2.6, 0.2, 2.6}},
  }};
  for (const Named& named : kPatterns)
    if (SameName(dashName, named.name)) return named.pattern;
  return {};
}

// With lengths 6 and 3.5 and unit 1, a line from 0 to 10 gives the pieces 0 to 6 and 9.5 to 10. At
// least one length must be above zero, or the inner loop would never use up a segment.
std::vector<std::vector<Point>> Dashed(const std::vector<Point>& path, const std::vector<double>& pattern,
                                       double unit) {
  if (pattern.empty() || unit <= 0 || path.size() < 2) return {path};
  std::vector<std::vector<Point>> pieces;
  std::size_t index = 0;            // which length of the pattern is running
  double left = pattern[0] * unit;  // how much of it is left
  bool ink = true;
  std::vector<Point> piece{path.front()};
  for (std::size_t i = 0; i + 1 < path.size(); ++i) {
    Point a = path[i];
    const Point b = path[i + 1];
    double segment = Distance(a, b);
    // A stretch that ends exactly on a corner is not cut here; the next segment cuts it with t =
    // 0, or the end of the path closes it.
    while (segment > left) {
      const double t = left / segment;
      a = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      segment -= left;
      if (ink) {
        piece.push_back(a);
        pieces.push_back(std::move(piece));
      }
      piece = {a};
      ink = !ink;
      // Ink flips at each step while the index wraps, so a pattern needs an even count of lengths;
      // with an odd one, ink and gap would trade places on each round.
      index = (index + 1) % pattern.size();
      left = pattern[index] * unit;
    }
    left -= segment;
    if (ink) piece.push_back(b);
  }
  if (ink && piece.size() > 1) pieces.push_back(std::move(piece));
  return pieces;
}

double PenPixels(double width, double scale) { return std::max(1.0, width * scale); }

Bounds PaperFor(const Bounds& drawing) {
  static constexpr std::array<Point, 5> kSizes{{{297, 210}, {420, 297}, {594, 420}, {841, 594}, {1189, 841}}};
  if (drawing.empty()) return Bounds{{0, 0}, kSizes[0]};
  // The sizes ascend, so the first that fits is the smallest: a drawing reaching (300, 200) gets
  // 420 by 297. A drawing that goes below zero on either axis skips them, however small it is.
  if (drawing.min.x >= 0 && drawing.min.y >= 0) {
    for (Point size : kSizes)
      if (drawing.max.x <= size.x && drawing.max.y <= size.y) return Bounds{{0, 0}, size};
  }
  // The floor of 10 leaves a margin of at least 0.5 around a drawing with no extent, such as a
  // single point.
  const double margin = 0.05 * std::max({drawing.max.x - drawing.min.x, drawing.max.y - drawing.min.y, 10.0});
  return Bounds{{drawing.min.x - margin, drawing.min.y - margin}, {drawing.max.x + margin, drawing.max.y + margin}};
}

Viewport Fit(const Bounds& paper, Point areaTopLeft, Point areaSize, double margin) {
  const double width = std::max(paper.max.x - paper.min.x, 1e-9), height = std::max(paper.max.y - paper.min.y, 1e-9);
  // A window smaller than its margins would otherwise give a zero or negative scale.
  const double usableX = std::max(areaSize.x - 2 * margin, 1.0), usableY = std::max(areaSize.y - 2 * margin, 1.0);
  Viewport view;
  view.scale = std::min(usableX / width, usableY / height);
  const double left = areaTopLeft.x + (areaSize.x - width * view.scale) / 2;
  const double top = areaTopLeft.y + (areaSize.y - height * view.scale) / 2;
  // The sheet's y runs up, so the origin lies below the paper's top edge by max.y. Paper of 297 by
  // 210 in an area of 634 by 460 at (0, 0) with margin 20 gets scale 2 and origin (20, 440).
  view.origin = {left - paper.min.x * view.scale, top + paper.max.y * view.scale};
  return view;
}

std::optional<std::size_t> HitTest(const std::vector<Shape>& shapes, const std::vector<double>& halfWidths, Point at,
                                   double tolerance, double symbolRadius) {
  std::optional<std::size_t> best;
  double bestMiss = 0;  // how far outside its own line the best one was hit; negative is inside
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const Shape& shape = shapes[i];
    double distance = 1e300;
    // A shape without paths is a symbol, measured from the rim of its circle; anywhere inside
    // counts as 0.
    if (shape.paths.empty()) distance = std::max(0.0, Distance(at, shape.anchor) - symbolRadius);
    for (const auto& path : shape.paths)
      for (std::size_t k = 0; k + 1 < path.size(); ++k)
        distance = std::min(distance, DistanceToSegment(at, path[k], path[k + 1]));
    const double halfWidth = i < halfWidths.size() ? halfWidths[i] : 0;
    const double miss = distance - halfWidth;
    // Comparing misses rather than distances favours the line really touched: 1 from the centre of
    // a line with half width 2 is a miss of -1, which beats 0.4 beside a thin one. The <= lets a
    // later shape win a tie.
    if (miss <= tolerance && (!best || miss <= bestMiss)) {
      best = i;
      bestMiss = miss;
    }
  }
  return best;
}

std::vector<std::string> AfterClick(const std::vector<std::string>& selection, const std::optional<std::string>& hit,
                                    bool ctrl) {
  if (!hit) return ctrl ? selection : std::vector<std::string>{};
  if (!ctrl) return {*hit};
  std::vector<std::string> next = selection;
  auto found = std::find(next.begin(), next.end(), *hit);
  if (found == next.end()) {
    next.push_back(*hit);
  } else {
    next.erase(found);
  }
  return next;
}

std::size_t FirstShownRow(std::ptrdiff_t wanted, std::size_t rows, std::size_t fit) {
  // With 10 rows and room for 4 the last start is 6. Testing first keeps the unsigned subtraction
  // from wrapping when all rows fit.
  const std::size_t last = rows > fit ? rows - fit : 0;
  // Must come before the cast, which would turn a negative row into a huge one and show the end of
  // the list.
  if (wanted <= 0) return 0;
  return std::min(static_cast<std::size_t>(wanted), last);
}

}  // namespace sim::sheet
