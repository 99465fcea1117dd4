// What each element of the simulated sheet looks like: its geometry, as the scenario gives
// it, turned into paths of sheet points that the window strokes and the hit test measures.
// Portable: no Windows header.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/value.h"
#include "sim/model/host_interface.h"
#include "sim/sheet/geometry.h"

namespace sim::sheet {

// Sheet units are millimetres, y pointing up, as on a drawing sheet.
struct Point {
  double x = 0;
  double y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Bounds {
  Point min{1e300, 1e300};
  Point max{-1e300, -1e300};
  bool empty() const { return min.x > max.x; }
  void Add(Point p);
  void Add(const Bounds& other);
};

enum class ShapeKind { Point, Line, Arc, Circle, Ellipse, Curve, Marker };
const char* NameOf(ShapeKind kind);  // "line", "arc", ...; "marker" for anything else

// An element made ready for drawing. A point and a marker have no paths: they are drawn
// as a symbol of fixed screen size at `anchor`.
struct Shape {
  ShapeKind kind = ShapeKind::Marker;
  std::vector<std::vector<Point>> paths;  // open polylines; a closed one repeats its start
  Point anchor;                           // the point, the marker, or the first point drawn
  std::vector<Point> handles;             // where selection grips go
  Bounds bounds() const;
};

// The simulator's own look for each accepted type code, used when the scenario gives an
// element no geometry: one kind for each of the host's drawing codes, in their order. Solid
// Edge's real codes are not documented to us, so this pairing of codes and kinds is ours,
// not the host's.
inline constexpr ShapeKind kLookOfDrawingType[] = {
    // clang-format off
    ShapeKind::Point,   ShapeKind::Line,
    ShapeKind::Arc,     ShapeKind::Circle,
    ShapeKind::Ellipse, ShapeKind::Ellipse,  // the second an ellipse drawn in part
    ShapeKind::Curve,
    // clang-format on
};
static_assert(std::size(kLookOfDrawingType) == host_interface::element::kDrawingTypeCodes.size());
inline constexpr std::int32_t kEllipticArcCode = host_interface::element::kDrawingTypeCodes[5];
std::optional<ShapeKind> KindOfTypeCode(std::int32_t code);

// Geometry words of the scenario language, with their numbers (angles in degrees,
// counter-clockwise):
//   point(x,y)  line(x1,y1,x2,y2)  arc(cx,cy,r,start,sweep)  circle(cx,cy,r)
//   ellipse(cx,cy,rx,ry[,rotation[,start,sweep]])  curve(x1,y1,x2,y2,...), through the points
// Anything else with at least two numbers is a marker at its first point.
// Returns why the geometry cannot be drawn, or nothing when it can.
std::optional<std::string> ProblemWith(const Geometry& geometry);

// The shape of one element, from its geometry and its "Type". Without geometry, the default look of its type code is
// drawn in the cell `slot` of a grid beside the drawing (cells of kCellSize, kGridColumns across, from `origin`
// rightwards and downwards); an element of any other type, or with geometry that cannot be drawn, is a marker.
inline constexpr double kCellSize = 40.0;
inline constexpr int kGridColumns = 4;
Shape ShapeOf(const Geometry& geometry, const host::Value& type, int slot, Point origin);

}  // namespace sim::sheet
