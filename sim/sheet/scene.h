// The sheet window's picture of the active document, laid out for one size of the window:
// the elements with the shapes they are drawn as, the paper fitted into the window, and the
// window's parts. Made afresh when the drawing, the selection or the window changes.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "sim/model/sim_host.h"
#include "sim/sheet/geometry.h"
#include "sim/sheet/shapes.h"
#include "sim/sheet/view.h"

namespace sim::sheet {

struct Scene {
  std::string document;  // empty when no document is active
  std::vector<sim::ElementData> elements;
  std::vector<Shape> shapes;      // one for each element
  std::vector<double> penPixels;  // each element's line width on the screen
  std::vector<bool> selected;     // whether each element is in the selection
  std::vector<std::string> selection;
  Bounds paper;
  Viewport view;  // at the window's own size
  RECT client{}, sheetArea{}, panel{}, list{}, status{};

  bool IsSelected(std::size_t i) const { return i < selected.size() && selected[i]; }
};

// `host`'s active document, drawn with the shapes `geometries` give its elements, in a
// client area `client` at `dpi`.
Scene LayOutScene(sim::Host& host, const Geometries& geometries, const RECT& client, UINT dpi);

// The element whose line (or symbol) passes under `at`, a point of the sheet's part of the
// window.
std::optional<std::size_t> ElementUnder(const Scene& scene, POINT at, UINT dpi);

}  // namespace sim::sheet
