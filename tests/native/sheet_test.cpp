// The simulated sheet's view: what the window draws and what a click picks, without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "sim/sheet/pixels.h"
#include "sim/sheet/shapes.h"
#include "sim/sheet/view.h"

namespace quorvel_test {
namespace {

using sim::sheet::Point;
using sim::sheet::Shape;
using sim::sheet::ShapeKind;

// The host's seven drawing codes, as it documents them, in the order of hostsim's looks.
constexpr std::int32_t kDrawingCodes[] = {760091584,  -1654322688, -1876241792, -1555480560,
                                          -566911424, -1803336960, -1728529392};

Shape ShapeOf(std::string kind, std::vector<double> params, std::int32_t type = kDrawingCodes[1]) {
  return sim::sheet::ShapeOf({std::move(kind), std::move(params)}, host::Value::I4(type), 0, {});
}

double Length(const std::vector<Point>& path) {
  double length = 0;
  for (std::size_t i = 0; i + 1 < path.size(); ++i)
    length += std::hypot(path[i + 1].x - path[i].x, path[i + 1].y - path[i].y);
  return length;
}

TEST(SheetColour, LinearColorIsBlueGreenRedFromTheTopByteDown) {
  struct Case {
    std::int32_t color;
    sim::sheet::Rgb rgb;
  } cases[] = {
      {0x000000FF, {255, 0, 0}},
      {0x0000FF00, {0, 255, 0}},
      {0x00FF0000, {0, 0, 255}},
      {0x00336699, {0x99, 0x66, 0x33}},
      {static_cast<std::int32_t>(0xFF102030), {0x30, 0x20, 0x10}},  // the top byte is not colour
  };
  for (const Case& c : cases) EXPECT_EQ(sim::sheet::FromLinearColor(c.color), c.rgb) << std::hex << c.color;
  EXPECT_EQ(sim::sheet::InkOnPaper({255, 255, 255}), (sim::sheet::Rgb{64, 64, 64}));
  EXPECT_EQ(sim::sheet::InkOnPaper({255, 255, 0}), (sim::sheet::Rgb{255, 255, 0}));
}

TEST(SheetLineType, KnownNamesHaveTheirPatternAndEveryOtherNameIsSolid) {
  EXPECT_TRUE(sim::sheet::DashPattern(u"Continuous").empty());
  EXPECT_TRUE(sim::sheet::DashPattern(u"").empty());
  EXPECT_TRUE(sim::sheet::DashPattern(u"Phantom").empty());
  EXPECT_TRUE(sim::sheet::DashPattern(u" Dash").empty());  // spaces are part of a name
  EXPECT_EQ(sim::sheet::DashPattern(u"Dash").size(), 2u);
  EXPECT_EQ(sim::sheet::DashPattern(u"dash"), sim::sheet::DashPattern(u"Dash"));
  EXPECT_EQ(sim::sheet::DashPattern(u"DashDot").size(), 4u);
  EXPECT_NE(sim::sheet::DashPattern(u"Dot"), sim::sheet::DashPattern(u"Dash"));
}

TEST(SheetLineType, DashesCutThePathIntoInkedPiecesThatRunOnAcrossCorners) {
  // An L of an 11-pixel and a 10-pixel leg under 3 on, 2 off.
  const std::vector<Point> path{{0, 0}, {11, 0}, {11, 10}};
  auto pieces = sim::sheet::Dashed(path, {3, 2}, 1.0);
  ASSERT_EQ(pieces.size(), 5u);  // ink at 0-3, 5-8, 10-13 (round the corner), 15-18, 20-21
  EXPECT_EQ(pieces[0].front(), (Point{0, 0}));
  EXPECT_EQ(pieces[0].back(), (Point{3, 0}));
  ASSERT_EQ(pieces[2].size(), 3u);  // the corner stays inside the piece that spans it
  EXPECT_EQ(pieces[2][1], (Point{11, 0}));
  EXPECT_NEAR(pieces[2].back().y, 2.0, 1e-9);
  EXPECT_NEAR(pieces[4].back().y, 10.0, 1e-9);
  double inked = 0;
  for (const auto& piece : pieces) inked += Length(piece);
  EXPECT_NEAR(inked, 13.0, 1e-9);
  // The unit scales the pattern; no pattern leaves the path whole.
  EXPECT_EQ(sim::sheet::Dashed(path, {3, 2}, 2.0).size(), 3u);  // 0-6, 10-16, 20-21
  EXPECT_EQ(sim::sheet::Dashed(path, {}, 1.0), std::vector<std::vector<Point>>{path});
}

TEST(SheetShapes, EachGeometryWordDrawsItsKind) {
  Shape line = ShapeOf("line", {0, 0, 30, 40});
  EXPECT_EQ(line.kind, ShapeKind::Line);
  ASSERT_EQ(line.paths.size(), 1u);
  EXPECT_NEAR(Length(line.paths[0]), 50.0, 1e-9);

  Shape circle = ShapeOf("circle", {10, 20, 5});
  EXPECT_EQ(circle.kind, ShapeKind::Circle);
  for (Point p : circle.paths[0]) EXPECT_NEAR(std::hypot(p.x - 10, p.y - 20), 5.0, 1e-9);
  EXPECT_EQ(circle.paths[0].front().x, circle.paths[0].back().x);  // closed

  // A quarter arc from 0 to 90 degrees, counter-clockwise.
  Shape arc = ShapeOf("arc", {0, 0, 10, 0, 90});
  EXPECT_NEAR(arc.paths[0].front().x, 10.0, 1e-9);
  EXPECT_NEAR(arc.paths[0].back().y, 10.0, 1e-9);
  EXPECT_NEAR(arc.paths[0].back().x, 0.0, 1e-9);

  // An ellipse turned by 90 degrees stands upright.
  Shape ellipse = ShapeOf("ellipse", {0, 0, 20, 5, 90});
  sim::sheet::Bounds box = ellipse.bounds();
  EXPECT_NEAR(box.max.y, 20.0, 1e-6);
  EXPECT_NEAR(box.max.x, 5.0, 1e-6);

  // A curve passes through every point it is given.
  Shape curve = ShapeOf("curve", {0, 0, 10, 10, 20, 0});
  EXPECT_EQ(curve.kind, ShapeKind::Curve);
  EXPECT_EQ(curve.paths[0].front(), (Point{0, 0}));
  EXPECT_EQ(curve.paths[0].back(), (Point{20, 0}));
  EXPECT_TRUE(std::any_of(curve.paths[0].begin(), curve.paths[0].end(),
                          [](Point p) { return std::abs(p.x - 10) < 1e-9 && std::abs(p.y - 10) < 1e-9; }));

  Shape point = ShapeOf("point", {7, 8});
  EXPECT_EQ(point.kind, ShapeKind::Point);
  EXPECT_TRUE(point.paths.empty());
  EXPECT_EQ(point.anchor, (Point{7, 8}));
}

TEST(SheetShapes, GeometryThatCannotBeDrawnIsNamedAndShownAsAMarker) {
  struct Case {
    sim::sheet::Geometry geometry;
    bool drawable;
  } cases[] = {
      // clang-format off
      {{"line", {0, 0, 1}}, false},        {{"circle", {0, 0}}, false},
      {{"arc", {0, 0, 1, 0}}, false},      {{"ellipse", {0, 0, 2, 1, 0, 10}}, false},
      {{"curve", {0, 0, 1}}, false},       {{"curve", {0, 0}}, false},
      {{"text", {5}}, false},              {{"line", {0, 0, NAN, 1}}, false},
      {{"text", {5, 6}}, true},            {{"ellipse", {0, 0, 2, 1, 0, 10, 90}}, true},
      {{"curve", {0, 0, 1, 1, 2, 0}}, true},
      // clang-format on
  };
  for (const Case& c : cases)
    EXPECT_EQ(!sim::sheet::ProblemWith(c.geometry), c.drawable) << c.geometry.kind << " " << c.geometry.params.size();

  Shape broken = ShapeOf("line", {3, 4, 5});
  EXPECT_EQ(broken.kind, ShapeKind::Marker);
  EXPECT_EQ(broken.anchor, (Point{3, 4}));
  EXPECT_EQ(ShapeOf("dimension", {3, 4}).kind, ShapeKind::Marker);
}

TEST(SheetShapes, WithoutGeometryEachAcceptedCodeHasADefaultLookInItsOwnCell) {
  std::vector<ShapeKind> kinds;
  for (int slot = 0; slot < 7; ++slot) {
    Shape shape = sim::sheet::ShapeOf({}, host::Value::I4(kDrawingCodes[slot]), slot, {100, 50});
    kinds.push_back(shape.kind);
    // Inside its cell: four across from x = 100, rows going down from y = 50.
    sim::sheet::Bounds box = shape.bounds();
    const double left = 100 + (slot % 4) * sim::sheet::kCellSize, top = 50 - (slot / 4) * sim::sheet::kCellSize;
    EXPECT_GE(box.min.x, left) << slot;
    EXPECT_LE(box.max.x, left + sim::sheet::kCellSize) << slot;
    EXPECT_LE(box.max.y, top) << slot;
    EXPECT_GE(box.min.y, top - sim::sheet::kCellSize) << slot;
  }
  EXPECT_EQ(kinds, (std::vector<ShapeKind>{ShapeKind::Point, ShapeKind::Line, ShapeKind::Arc, ShapeKind::Circle,
                                           ShapeKind::Ellipse, ShapeKind::Ellipse, ShapeKind::Curve}));

  EXPECT_EQ(sim::sheet::ShapeOf({}, host::Value::I4(42), 0, {}).kind, ShapeKind::Marker);
  EXPECT_EQ(sim::sheet::ShapeOf({}, host::Value(), 0, {}).kind, ShapeKind::Marker);  // no type at all
}

TEST(SheetView, PaperIsTheSmallestSheetThatHoldsTheDrawingFittedAndCentred) {
  sim::sheet::Bounds drawing{{10, 10}, {250, 200}};
  sim::sheet::Bounds a4 = sim::sheet::PaperFor(drawing);
  EXPECT_EQ(a4.max, (Point{297, 210}));
  EXPECT_EQ(sim::sheet::PaperFor({{0, 0}, {300, 100}}).max, (Point{420, 297}));
  sim::sheet::Bounds own = sim::sheet::PaperFor({{-50, 0}, {50, 20}});  // left of the origin
  EXPECT_LT(own.min.x, -50);
  EXPECT_GT(own.max.x, 50);

  // A4 into a 1000 x 1000 area with a 20-pixel margin: the width decides the scale.
  sim::sheet::Viewport view = sim::sheet::Fit(a4, {0, 0}, {1000, 1000}, 20);
  EXPECT_NEAR(view.scale, 960.0 / 297, 1e-9);
  Point topLeft = view.ToScreen({0, 210}), bottomRight = view.ToScreen({297, 0});
  EXPECT_NEAR(topLeft.x, 20, 1e-9);
  EXPECT_NEAR(bottomRight.x, 980, 1e-9);
  EXPECT_NEAR(topLeft.y + bottomRight.y, 1000, 1e-9);  // centred vertically, y down
  Point back = view.ToSheet(view.ToScreen({12.5, 99}));
  EXPECT_NEAR(back.x, 12.5, 1e-9);
  EXPECT_NEAR(back.y, 99, 1e-9);

  EXPECT_EQ(sim::sheet::PenPixels(0, 3), 1.0);
  EXPECT_EQ(sim::sheet::PenPixels(0.5, 4), 2.0);
}

TEST(SheetView, AClickHitsTheNearestLineAndNeverTheInsideOfACircle) {
  std::vector<Shape> shapes{
      ShapeOf("line", {0, 0, 100, 0}),
      ShapeOf("circle", {50, 50, 20}),
      ShapeOf("point", {90, 10}),
      ShapeOf("line", {0, 1, 100, 1}),
  };
  const std::vector<double> halfWidths{0.5, 0.5, 0, 0.5};
  auto hit = [&](Point at) { return sim::sheet::HitTest(shapes, halfWidths, at, 2.0, 1.0); };
  EXPECT_EQ(hit({50, -2}), 0u);            // below the lower line, within its half width and tolerance
  EXPECT_EQ(hit({50, 0.9}), 3u);           // nearer the upper one
  EXPECT_EQ(hit({50, 0.5}), 3u);           // as near both: the one on top
  EXPECT_EQ(hit({71, 50}), 1u);            // on the circle's rim
  EXPECT_EQ(hit({50, 50}), std::nullopt);  // its inside is empty paper
  EXPECT_EQ(hit({92.5, 10}), 2u);          // the point's symbol counts
  EXPECT_EQ(hit({50, 10}), std::nullopt);
}

TEST(SheetView, ClicksSelectCtrlClicksToggleAndEmptyPaperClears) {
  using Names = std::vector<std::string>;
  struct Case {
    Names before;
    std::optional<std::string> hit;
    bool ctrl;
    Names after;
  } cases[] = {
      {{"a", "b"}, "c", false, {"c"}},
      {{"a", "b"}, "a", false, {"a"}},
      {{"a"}, "b", true, {"a", "b"}},
      {{"a", "b"}, "a", true, {"b"}},
      {{"a"}, "a", true, {}},
      {{"a", "b"}, std::nullopt, false, {}},
      {{"a", "b"}, std::nullopt, true, {"a", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(sim::sheet::AfterClick(c.before, c.hit, c.ctrl), c.after);
}

TEST(SheetPixels, HalvingAveragesEachTwoByTwoBlockPerChannel) {
  // Two blocks side by side in a 4 x 2 source; the target row is wider than the image.
  const std::uint32_t source[] = {
      0x00FF0000, 0x00FF0000, 0xFFFFFFFF, 0x00000000, 0x00FF0000, 0x000000FF, 0x01020304, 0x00000000,
  };
  std::uint32_t target[3] = {0, 0, 0xDEADBEEF};
  sim::sheet::HalveInto(source, 2, 1, target, 3);
  EXPECT_EQ(target[0], 0x00BF0040u);  // three parts red, one part blue
  EXPECT_EQ(target[1], 0x40404141u);  // (255 + 4) / 4 rounds to 65, (255 + 1) / 4 to 64
  EXPECT_EQ(target[2], 0xDEADBEEFu);  // past the image: untouched
}

TEST(SheetList, ScrollsNoFurtherThanItsLastFullPage) {
  const struct {
    std::ptrdiff_t wanted;
    std::size_t rows, fit, shown;
  } cases[] = {
      {0, 10, 30, 0},    {5, 10, 30, 0},       // all fit: never scrolled
      {5, 30, 30, 0},                          // exactly full
      {5, 31, 30, 1},                          // one more than fits: one row of scrolling
      {-3, 100, 30, 0},                        // above the top
      {42, 100, 30, 42}, {70, 100, 30, 70},    // down to the last full page
      {71, 100, 30, 70}, {1000, 100, 30, 70},  // and no further
      {3, 100, 0, 3},                          // a list with no room for a row keeps its place
  };
  for (const auto& c : cases)
    EXPECT_EQ(sim::sheet::FirstShownRow(c.wanted, c.rows, c.fit), c.shown) << c.wanted << " " << c.rows << " " << c.fit;
}

}  // namespace
}  // namespace quorvel_test
