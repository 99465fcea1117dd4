/*
 * Gathers the active document into a Scene and finds the element under a point. LayOutScene
 * divides the client area, collects the elements, fits paper around their bounds, and only then
 * works out pen widths, which need the fitted scale. The vectors for elements, shapes, pens and
 * selection flags share one index. ElementUnder turns pixel distances into sheet units by that
 * same scale.
 */
#include "sim/sheet/scene.h"

#include <algorithm>

#include "sim/sheet/look.h"

namespace sim::sheet {

namespace {

using look::Px;

// The elements and how they look. Elements given no geometry go in a grid to the right of
// those that have some.
void LayOutElements(sim::Host& host, const Geometries& geometries, Scene& scene, Bounds& drawing) {
  scene.selection = host.Selection(scene.document);
  std::vector<Geometry> given;
  for (const std::string& name : host.ElementNames(scene.document)) {
    scene.elements.push_back(host.element(name));
    auto geometry = geometries.find(name);
    given.push_back(geometry == geometries.end() ? Geometry{} : geometry->second);
  }
  // An element whose geometry has a problem is treated like one with none and takes a grid slot.
  const auto drawn = [&](std::size_t i) { return !given[i].kind.empty() && !ProblemWith(given[i]); };
  // A first pass measures only the given shapes, because the grid's origin depends on their full
  // extent: a drawing reaching x = 200 starts the grid at 215.
  for (std::size_t i = 0; i < scene.elements.size(); ++i)
    if (drawn(i)) drawing.Add(ShapeOf(given[i], scene.elements[i].type, 0, {}).bounds());
  const Point gridOrigin = drawing.empty() ? Point{look::kGridLeftOnEmptySheet, look::kGridTopOnEmptySheet}
                                           : Point{drawing.max.x + look::kGridGap, drawing.max.y};
  int slot = 0;
  for (std::size_t i = 0; i < scene.elements.size(); ++i) {
    const sim::ElementData& element = scene.elements[i];
    // The slot number advances only for grid elements, so the grid has no gaps.
    scene.shapes.push_back(ShapeOf(given[i], element.type, drawn(i) ? 0 : slot++, gridOrigin));
    drawing.Add(scene.shapes.back().bounds());
    scene.selected.push_back(std::find(scene.selection.begin(), scene.selection.end(), element.name) !=
                             scene.selection.end());
  }
}

}  // namespace

Scene LayOutScene(sim::Host& host, const Geometries& geometries, const RECT& client, UINT dpi) {
  Scene scene;
  scene.client = client;
  scene.document = host.ActiveDocument();
  // In a client area narrower than the panel, the panel takes it all and the sheet area's width is
  // 0.
  const LONG panelLeft = std::max<LONG>(client.left, client.right - Px(look::kPanelWidth, dpi));
  const LONG statusTop = std::max<LONG>(client.top, client.bottom - Px(look::kStatusHeight, dpi));
  scene.sheetArea = {client.left, client.top, panelLeft, statusTop};
  scene.panel = {panelLeft, client.top, client.right, statusTop};
  scene.list = {panelLeft, std::min<LONG>(client.top + Px(look::kListTop, dpi), statusTop), client.right, statusTop};
  scene.status = {client.left, statusTop, client.right, client.bottom};

  Bounds drawing;
  if (!scene.document.empty()) LayOutElements(host, geometries, scene, drawing);
  scene.paper = PaperFor(drawing);
  const RECT& area = scene.sheetArea;
  scene.view = Fit(scene.paper, {double(area.left), double(area.top)},
                   {double(area.right - area.left), double(area.bottom - area.top)}, Px(look::kPaperMargin, dpi));
  for (const sim::ElementData& element : scene.elements)
    scene.penPixels.push_back(PenPixels(element.width, scene.view.scale));
  return scene;
}

std::optional<std::size_t> ElementUnder(const Scene& scene, POINT at, UINT dpi) {
  if (!PtInRect(&scene.sheetArea, at)) return std::nullopt;
  const double perPixel = 1.0 / scene.view.scale;
  std::vector<double> halfWidths;
  // A 4 pixel pen at a scale of 2 has a half width of 1 sheet unit.
  for (double pen : scene.penPixels) halfWidths.push_back(pen / 2 * perPixel);
  return HitTest(scene.shapes, halfWidths, scene.view.ToSheet({double(at.x), double(at.y)}),
                 Px(look::kHitTolerance, dpi) * perPixel, Px(look::kSymbolRadius, dpi) * perPixel);
}

}  // namespace sim::sheet
