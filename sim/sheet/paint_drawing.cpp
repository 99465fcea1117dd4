// The drawing's part of the sheet window: the paper with its frame and title block, the
// halos of selected and hovered elements, the elements themselves, drawn at twice the size
// and halved so that their lines come out smooth, then the grips and the title block's words
// crisp at the window's own size.
#include <algorithm>
#include <cmath>

#include "sim/sheet/look.h"
#include "sim/sheet/paint.h"
#include "sim/sheet/pixels.h"
#include "sim/sheet/strokes.h"

namespace sim::sheet {

namespace {

using look::Px;
using win32::UniquePen;
using win32::UniqueSelectObject;

// The 32-bit pixels of a top-down DIB section, as this program reads and writes them.
std::uint32_t* PixelsOf(const win32::DibSection& section) { return static_cast<std::uint32_t*>(section.bits); }

// The title block's lines, in millimetres of paper: in the frame's bottom right corner, a
// row of two cells above another, the right-hand column split off.
struct TitleBlock {
  // Sheet y points up, so bottom < middle < top, the reverse of the screen's order.
  double left, right, bottom, top, middle, split;
};

// PaintPaper rules the cells and PaintTitleWords fills them from these same numbers, so the words
// stay inside their lines. On paper from (0, 0) to (420, 297) the block runs from x 280 to 410 and
// y 10 to 36, with its middle at 23 and its split at 365.
TitleBlock TitleBlockOf(const Bounds& paper) {
  const double right = paper.max.x - look::kFrameOther, bottom = paper.min.y + look::kFrameOther;
  return {right - look::kTitleWidth, right, bottom, bottom + look::kTitleHeight, bottom + look::kTitleHeight / 2,
          right - look::kTitleSplit};
}

// On the buffer of twice the size.
void PaintPaper(HDC dc, const Frame& frame) {
  const Scene& scene = frame.scene;
  const Viewport& view = scene.view;
  // The paper's top edge is max.y on the sheet, so the screen's top left corner pairs min.x with
  // max.y.
  const Point paperTopLeft = view.ToScreen({scene.paper.min.x, scene.paper.max.y});
  const Point paperBottomRight = view.ToScreen({scene.paper.max.x, scene.paper.min.y});
  // Doubled before rounding, which keeps half pixels of the window: 10.3 becomes 21, where
  // rounding first would give 20.
  const auto doubled = [](double pixels) { return static_cast<LONG>(std::lround(2 * pixels)); };
  const RECT paper{doubled(paperTopLeft.x), doubled(paperTopLeft.y), doubled(paperBottomRight.x),
                   doubled(paperBottomRight.y)};
  const LONG shadow = 2 * Px(look::kPaperShadow, frame.dpi);
  // The shadow goes first; the paper then covers all of it but a strip at the right and one below.
  Fill(dc, {paper.left + shadow, paper.top + shadow, paper.right + shadow, paper.bottom + shadow},
       look::kPaperShadowColour);
  Fill(dc, paper, look::kPaper);

  const Bounds& p = scene.paper;
  const TitleBlock title = TitleBlockOf(p);
  const double frameLeft = p.min.x + look::kFrameLeft, frameTop = p.max.y - look::kFrameOther;
  // Half a millimetre wide, but at least one window pixel, then doubled for the buffer: at 3
  // pixels per mm that is 1.5 pixels, so 3 here.
  UniquePen frameInk = RoundPen(look::kFrameInk, 2 * std::max(1.0, 0.5 * view.scale));
  UniqueSelectObject pen(dc, frameInk.get());
  // ScreenPath gives points at the window's own size and the factor 2 brings them to the buffer's.
  // The first corner is repeated to close the outline.
  StrokePath(dc,
             ScreenPath({{frameLeft, frameTop},
                         {title.right, frameTop},
                         {title.right, title.bottom},
                         {frameLeft, title.bottom},
                         {frameLeft, frameTop}},
                        view),
             2);
  // Only the left and top edges: the other two lie on the frame just drawn.
  StrokePath(dc, ScreenPath({{title.left, title.bottom}, {title.left, title.top}, {title.right, title.top}}, view), 2);
  UniquePen thin = RoundPen(look::kFrameInk, 2 * std::max(1.0, 0.25 * view.scale));
  UniqueSelectObject thinPen(dc, thin.get());
  StrokePath(dc, ScreenPath({{title.left, title.middle}, {title.right, title.middle}}, view), 2);
  StrokePath(dc, ScreenPath({{title.split, title.bottom}, {title.split, title.top}}, view), 2);
}

// Under the lines they mark: PaintElements draws over them.
void PaintHalos(HDC dc, const Frame& frame) {
  const Scene& scene = frame.scene;
  const Viewport& view = scene.view;
  for (std::size_t i = 0; i < scene.shapes.size(); ++i) {
    // An empty `hover` equals no index, so without a hovered element only the selection gets
    // halos. An element that is both takes the selection's colour and width.
    const bool selected = scene.IsSelected(i), hovered = frame.hover == i;
    if (!selected && !hovered) continue;
    const COLORREF colour = selected ? look::kSelectedColour : look::kHoverColour;
    const double halo = scene.penPixels[i] + Px(selected ? look::kSelectedHalo : look::kHoverHalo, frame.dpi);
    const Shape& shape = scene.shapes[i];
    // Points and markers have no path to widen, so a disc behind the symbol serves as their halo.
    if (shape.paths.empty()) {
      const Point anchor = view.ToScreen(shape.anchor);
      Disc(dc, {2 * anchor.x, 2 * anchor.y}, 2 * (Px(look::kSymbolRadius, frame.dpi) + halo / 2), colour);
      continue;
    }
    UniquePen pen = RoundPen(colour, 2 * halo);
    UniqueSelectObject use(dc, pen.get());
    for (const auto& path : shape.paths) StrokePath(dc, ScreenPath(path, view), 2);
  }
}

// Elements are drawn in the scene's order, so where two cross, the later one lies on top.
void PaintElements(HDC dc, const Frame& frame) {
  const Scene& scene = frame.scene;
  const Viewport& view = scene.view;
  const int symbolRadius = Px(look::kSymbolRadius, frame.dpi);
  for (std::size_t i = 0; i < scene.shapes.size(); ++i) {
    const sim::ElementData& element = scene.elements[i];
    const Shape& shape = scene.shapes[i];
    const COLORREF ink = InkOf(element);
    const double penPixels = scene.penPixels[i];
    if (shape.kind == ShapeKind::Point) {
      const Point c = view.ToScreen(shape.anchor);
      UniquePen pen = RoundPen(ink, 2 * std::max(1.0, penPixels * 0.6));
      UniqueSelectObject use(dc, pen.get());
      // StrokeCross takes the centre at the window's size along with the factor 2. Disc takes no
      // factor, so its centre and radius are doubled by hand.
      StrokeCross(dc, c, symbolRadius + 1, 2);
      Disc(dc, {2 * c.x, 2 * c.y}, 2 * std::max(2.0, penPixels), ink);
      continue;
    }
    if (shape.kind == ShapeKind::Marker) {
      // A marker's pen is 1.2 window pixels wide, whatever the element's line width.
      UniquePen pen = RoundPen(ink, 2 * 1.2);
      UniqueSelectObject use(dc, pen.get());
      StrokeMarker(dc, view.ToScreen(shape.anchor), symbolRadius, 2);
      continue;
    }
    UniquePen pen = RoundPen(ink, 2 * penPixels);
    UniqueSelectObject use(dc, pen.get());
    const std::vector<double> pattern = DashPattern(element.dashName);
    for (const auto& path : shape.paths)
      for (const auto& piece : Dashed(ScreenPath(path, view), pattern, std::max(look::kMinDashUnit, penPixels)))
        StrokePath(dc, piece, 2);
  }
}

// Fills the sheet's part of `backPixels`, drawn at twice the size and halved.
bool PaintSmoothed(HDC screen, const Frame& frame, const win32::DibSection& backPixels) {
  const Scene& scene = frame.scene;
  const RECT& area = scene.sheetArea;
  const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
  // A window too small to show any sheet is no failure: false is kept for lack of memory.
  if (areaWidth <= 0 || areaHeight <= 0) return true;
  const win32::UniqueDC big(CreateCompatibleDC(screen));
  // Four buffer pixels for each one shown, at 4 bytes apiece: an area of 800 x 600 needs 7,680,000
  // bytes.
  const win32::DibSection bigPixels = win32::CreateTopDownDib(screen, 2 * areaWidth, 2 * areaHeight, 32);
  if (!bigPixels.bits) return false;
  {
    // The block ends the selection before `bigPixels` and `big` are destroyed, since GDI does not
    // delete a bitmap properly while a DC still holds it.
    UniqueSelectObject bigBitmap(big.get(), bigPixels.bitmap.get());
    Fill(big.get(), {0, 0, 2 * areaWidth, 2 * areaHeight}, look::kBackdrop);
    PaintPaper(big.get(), frame);
    PaintHalos(big.get(), frame);
    PaintElements(big.get(), frame);
  }
  // GDI may batch its drawing calls; they must be finished before HalveInto reads the pixels
  // directly.
  GdiFlush();
  // The back buffer is as wide as the client area, and rows of 32-bit pixels have no padding, so
  // the client's width is the step from row to row. The target starts at the sheet area's top left
  // pixel.
  const int stride = scene.client.right;
  HalveInto(PixelsOf(bigPixels), areaWidth, areaHeight, PixelsOf(backPixels) + area.top * stride + area.left, stride);
  return true;
}

// Crisp at the window's own size, over the halved sheet.
void PaintGrips(HDC dc, const Frame& frame) {
  const Scene& scene = frame.scene;
  const int half = Px(look::kGripSize, frame.dpi) / 2;
  for (std::size_t i = 0; i < scene.shapes.size(); ++i) {
    if (!scene.IsSelected(i)) continue;
    for (Point handle : scene.shapes[i].handles) {
      const Point s = scene.view.ToScreen(handle);
      // A RECT's right and bottom are exclusive, so the + 1 centres the grip on its handle: at 96
      // dpi, `half` is 3 and a handle at x 100 gives 97 to 104, seven pixels.
      const RECT grip{static_cast<LONG>(s.x) - half, static_cast<LONG>(s.y) - half, static_cast<LONG>(s.x) + half + 1,
                      static_cast<LONG>(s.y) + half + 1};
      Fill(dc, grip, look::kGripColour);
    }
  }
}

void PaintTitleWords(HDC dc, const Frame& frame) {
  const Scene& scene = frame.scene;
  const Viewport& view = scene.view;
  const TitleBlock title = TitleBlockOf(scene.paper);
  // Takes sheet coordinates, top above bottom, and insets only the sides, so that DT_VCENTER
  // centres the words between the ruled lines.
  auto cell = [&](double left, double top, double right, double bottom) {
    const Point a = view.ToScreen({left + look::kTitleInsetLeft, top});
    const Point b = view.ToScreen({right - look::kTitleInsetRight, bottom});
    return RECT{static_cast<LONG>(a.x), static_cast<LONG>(a.y), static_cast<LONG>(b.x), static_cast<LONG>(b.y)};
  };
  const std::wstring document = scene.document.empty() ? L"No document open" : ShownText(scene.document);
  {
    // The block lets go of the title font before the note font is selected.
    UniqueSelectObject font(dc, frame.fonts.title());
    Text(dc, document, cell(title.left, title.top, title.split, title.middle), look::kText, DT_VCENTER);
  }
  UniqueSelectObject font(dc, frame.fonts.note());
  Text(dc, L"hostsim \u00b7 simulated Solid Edge", cell(title.left, title.middle, title.split, title.bottom),
       look::kText, DT_VCENTER);
  Text(dc, L"SCALE 1:1", cell(title.split, title.top, title.right, title.middle), look::kText, DT_VCENTER);
  Text(dc, L"SHEET 1 OF 1", cell(title.split, title.middle, title.right, title.bottom), look::kText, DT_VCENTER);
}

}  // namespace

// The order matters: PaintSmoothed overwrites every pixel of the sheet's area, so grips and words
// drawn earlier would be lost.
bool PaintDrawing(HDC screen, const Frame& frame, HDC back, const win32::DibSection& backPixels) {
  if (!PaintSmoothed(screen, frame, backPixels)) return false;
  PaintGrips(back, frame);
  PaintTitleWords(back, frame);
  return true;
}

}  // namespace sim::sheet
