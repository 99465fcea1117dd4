/*
 * Turns an element's geometry, or failing that its type code, into polylines, an anchor and grip
 * handles in sheet millimetres. ShapeOf leads: it has ProblemWith check the geometry against the
 * word table, then hands kind and numbers to Build, which samples arcs, ellipses and curves into
 * points. Elements without usable geometry get default numbers moved into a grid cell and pass
 * through the same Build. Build indexes its numbers unchecked, so their count must be settled
 * before it is called.
 */
#include "sim/sheet/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace sim::sheet {

namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;
// Enough segments that a circle filling the screen still looks round.
constexpr int kSegmentsPerTurn = 96;

struct Word {
  const char* name;
  ShapeKind kind;
  std::size_t minParams;
  std::size_t maxParams;  // 0: any even number from minParams up
};

// Marker has no row: FindWord returns null for any other word, and NameOf falls through to
// "marker". A range cannot leave out a count in its middle, so ProblemWith itself refuses an
// ellipse with 6 numbers.
constexpr std::array<Word, 6> kWords{{
    {"point", ShapeKind::Point, 2, 2},
    {"line", ShapeKind::Line, 4, 4},
    {"arc", ShapeKind::Arc, 5, 5},
    {"circle", ShapeKind::Circle, 3, 3},
    {"ellipse", ShapeKind::Ellipse, 4, 7},
    {"curve", ShapeKind::Curve, 4, 0},
}};

const Word* FindWord(const std::string& name) {
  for (const Word& word : kWords)
    if (name == word.name) return &word;
  return nullptr;
}

// An elliptical arc, rotated by `rotation`, from `start` through `sweep` (radians).
std::vector<Point> EllipsePath(Point centre, double rx, double ry, double rotation, double start, double sweep) {
  // Segments are in proportion to the sweep, whose sign does not matter, with 8 at the least: 140
  // degrees gives 37.3, so 38. A full turn gives exactly 96, which Build relies on to find an
  // ellipse's grips.
  int segments = std::max(8, static_cast<int>(std::ceil(std::abs(sweep) / (2 * std::numbers::pi) * kSegmentsPerTurn)));
  std::vector<Point> path;
  path.reserve(static_cast<std::size_t>(segments + 1));
  const double c = std::cos(rotation), s = std::sin(rotation);
  // Both ends are included, so there is one point more than segments and a full turn comes back to
  // its start.
  for (int i = 0; i <= segments; ++i) {
    double t = start + sweep * i / segments;
    double x = rx * std::cos(t), y = ry * std::sin(t);
    path.push_back({centre.x + x * c - y * s, centre.y + x * s + y * c});
  }
  return path;
}

// A Catmull-Rom spline through every point, the ends held by doubling them.
std::vector<Point> CurveThrough(const std::vector<Point>& points) {
  constexpr int kPerSpan = 16;
  std::vector<Point> path;
  // Written as i + 1 < size because size - 1 would wrap round on an empty list; fewer than two
  // points give an empty path.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    Point p0 = points[i == 0 ? 0 : i - 1], p1 = points[i], p2 = points[i + 1];
    Point p3 = points[std::min(i + 2, points.size() - 1)];
    // Later spans skip k = 0, which is the last point of the span before: three points give 17 +
    // 16 = 33, with no joint repeated.
    for (int k = i == 0 ? 0 : 1; k <= kPerSpan; ++k) {
      double t = static_cast<double>(k) / kPerSpan, t2 = t * t, t3 = t2 * t;
      // Gives b at t = 0 and c at t = 1, so the curve passes through the points themselves; a and
      // d only shape the slope there.
      auto blend = [&](double a, double b, double c, double d) {
        return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
      };
      path.push_back({blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y)});
    }
  }
  return path;
}

// `p` must hold at least x and y, and as many numbers as the kind's case reads.
Shape Build(ShapeKind kind, const std::vector<double>& p) {
  Shape shape;
  shape.kind = kind;
  shape.anchor = {p[0], p[1]};
  switch (kind) {
    case ShapeKind::Point:
    case ShapeKind::Marker: shape.handles = {shape.anchor}; break;
    case ShapeKind::Line:
      shape.paths = {{{p[0], p[1]}, {p[2], p[3]}}};
      shape.handles = shape.paths.front();
      break;
    case ShapeKind::Arc:
      shape.paths = {EllipsePath({p[0], p[1]}, p[2], p[2], 0, p[3] * kDegrees, p[4] * kDegrees)};
      break;
    case ShapeKind::Circle:
      shape.paths = {EllipsePath({p[0], p[1]}, p[2], p[2], 0, 0, 2 * std::numbers::pi)};
      shape.handles = {{p[0] + p[2], p[1]}, {p[0], p[1] + p[2]}, {p[0] - p[2], p[1]}, {p[0], p[1] - p[2]}};
      break;
    case ShapeKind::Ellipse: {
      // Four numbers mean an upright full ellipse, five add the rotation, and only seven bring
      // start and sweep.
      double rotation = p.size() > 4 ? p[4] * kDegrees : 0;
      double start = p.size() > 6 ? p[5] * kDegrees : 0;
      double sweep = p.size() > 6 ? p[6] * kDegrees : 2 * std::numbers::pi;
      shape.paths = {EllipsePath({p[0], p[1]}, p[2], p[3], rotation, start, sweep)};
      // A full ellipse has 96 segments, so points 0, 24, 48 and 72 are the ends of its axes,
      // rotated with it. A partial one may have too few points for these indexes and gets the
      // arcs' handles below.
      if (p.size() <= 6) {
        shape.handles = {shape.paths.front()[0], shape.paths.front()[kSegmentsPerTurn / 4],
                         shape.paths.front()[kSegmentsPerTurn / 2], shape.paths.front()[3 * kSegmentsPerTurn / 4]};
      }
      break;
    }
    case ShapeKind::Curve: {
      std::vector<Point> through;
      for (std::size_t i = 0; i + 1 < p.size(); i += 2) through.push_back({p[i], p[i + 1]});
      shape.paths = {CurveThrough(through)};
      shape.handles = through;
      break;
    }
  }
  if (shape.handles.empty() && !shape.paths.empty())  // arcs: their two ends and the middle
    shape.handles = {shape.paths.front().front(), shape.paths.front()[shape.paths.front().size() / 2],
                     shape.paths.front().back()};
  // For arcs, circles and ellipses this replaces the centre with a point on the line:
  // circle(20,20,13) is anchored at (33, 20). Points and markers keep their x and y.
  if (!shape.paths.empty()) shape.anchor = shape.paths.front().front();
  return shape;
}

// The default look of each kind, in a cell kCellSize square with its lower left at (0, 0).
std::vector<double> DefaultParams(ShapeKind kind, bool ellipticArc) {
  switch (kind) {
    case ShapeKind::Point: return {20, 20};
    case ShapeKind::Line: return {6, 8, 34, 32};
    case ShapeKind::Arc: return {20, 12, 14, 20, 140};
    case ShapeKind::Circle: return {20, 20, 13};
    case ShapeKind::Ellipse:
      return ellipticArc ? std::vector<double>{20, 20, 15, 9, 20, 200, 250} : std::vector<double>{20, 20, 15, 9, 20};
    case ShapeKind::Curve: return {5, 12, 15, 30, 25, 12, 35, 28};
    case ShapeKind::Marker: break;
  }
  return {20, 20};
}

}  // namespace

void Bounds::Add(Point p) {
  min = {std::min(min.x, p.x), std::min(min.y, p.y)};
  max = {std::max(max.x, p.x), std::max(max.y, p.y)};
}

void Bounds::Add(const Bounds& other) {
  // An empty Bounds holds its extremes the wrong way round, at 1e300 and -1e300; adding those
  // corners would stretch this one over everything.
  if (other.empty()) return;
  Add(other.min);
  Add(other.max);
}

Bounds Shape::bounds() const {
  Bounds b;
  // The anchor gives points and markers, which have no paths, a non-empty bounds of zero size.
  b.Add(anchor);
  for (const auto& path : paths)
    for (Point p : path) b.Add(p);
  return b;
}

const char* NameOf(ShapeKind kind) {
  for (const Word& word : kWords)
    if (word.kind == kind) return word.name;
  return "marker";
}

std::optional<ShapeKind> KindOfTypeCode(std::int32_t code) {
  // The position in the host's codes picks the look, so the two tables must keep the same order;
  // the static_assert in the header checks only their lengths.
  const auto& codes = host_interface::element::kDrawingTypeCodes;
  for (std::size_t i = 0; i < codes.size(); ++i)
    if (codes[i] == code) return kLookOfDrawingType[i];
  return std::nullopt;
}

std::optional<std::string> ProblemWith(const Geometry& geometry) {
  const std::size_t n = geometry.params.size();
  // NaN and infinities are refused first, for markers as well as for known words.
  for (double value : geometry.params)
    if (!std::isfinite(value)) return geometry.kind + " needs finite numbers";
  const Word* word = FindWord(geometry.kind);
  if (!word) {
    if (n < 2) return "a marker (" + geometry.kind + ") needs at least x and y";
    return std::nullopt;
  }
  const std::string name = word->name;
  // Curves have no upper limit, but each x needs its y: 6 numbers pass, 5 do not.
  if (word->maxParams == 0) {
    if (n < word->minParams || n % 2) return name + " needs two or more x,y pairs";
  } else if (n < word->minParams || n > word->maxParams || (word->kind == ShapeKind::Ellipse && n == 6)) {
    switch (word->kind) {
      case ShapeKind::Point: return "point needs x,y";
      case ShapeKind::Line: return "line needs x1,y1,x2,y2";
      case ShapeKind::Arc: return "arc needs cx,cy,r,start,sweep";
      case ShapeKind::Circle: return "circle needs cx,cy,r";
      default: return "ellipse needs cx,cy,rx,ry and optionally rotation, or rotation,start,sweep";
    }
  }
  return std::nullopt;
}

Shape ShapeOf(const Geometry& geometry, const host::Value& type, int slot, Point origin) {
  if (!geometry.kind.empty()) {
    // Numbers of the wrong count still mark a place: line(10,20,30) becomes a marker at (10, 20).
    // With fewer than two, the element falls through to the grid.
    if (ProblemWith(geometry)) {
      if (geometry.params.size() >= 2) return Build(ShapeKind::Marker, geometry.params);
    } else {
      const Word* word = FindWord(geometry.kind);
      return Build(word ? word->kind : ShapeKind::Marker, geometry.params);
    }
  }
  // No usable geometry: the default look in the element's own grid cell.
  const Point cell{origin.x + (slot % kGridColumns) * kCellSize, origin.y - (slot / kGridColumns + 1) * kCellSize};
  // Null when the type holds anything but a 32-bit integer; the element then becomes a marker in
  // its cell.
  const std::int32_t* code = type.get_if<std::int32_t>();
  std::optional<ShapeKind> kind = code ? KindOfTypeCode(*code) : std::nullopt;
  // Both ellipse codes map to the same kind, so the code itself must tell the partial one apart.
  bool ellipticArc = code && *code == kEllipticArcCode;
  std::vector<double> params = DefaultParams(kind.value_or(ShapeKind::Marker), ellipticArc);
  // Every default parameter list is x,y pairs up to the first length; shift just those.
  const std::size_t shifted = !kind || *kind == ShapeKind::Curve || *kind == ShapeKind::Line ? params.size() : 2;
  // `cell` is the cell's lower left corner: slot 5 is in the second column and second row, at
  // origin + (40, -80). Of an arc, circle or ellipse only the centre moves; shifting further would
  // alter radii and angles.
  for (std::size_t i = 0; i + 1 < shifted; i += 2) {
    params[i] += cell.x;
    params[i + 1] += cell.y;
  }
  return Build(kind.value_or(ShapeKind::Marker), params);
}

}  // namespace sim::sheet
