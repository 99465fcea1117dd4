/*
 * Composes the window off screen and paints the side list's rows. PaintWindow has PaintDrawing
 * fill the sheet's area of a memory bitmap, adds the panel heading and the status line, and copies
 * the result to the screen in one step, so a half-drawn window is not seen. PaintRow works apart
 * from that, straight on the DC it is given. Both read the same Frame, where one index picks an
 * element, its shape and its pen width.
 */
#include "sim/sheet/paint.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "sim/sheet/look.h"
#include "sim/sheet/strokes.h"
#include "win32/wide.h"

namespace sim::sheet {

namespace {

using look::Px;
using win32::UniqueSelectObject;

std::wstring Number(double value) {
  wchar_t buffer[32];
  // %g drops trailing zeros: 0.35 stays 0.35 and 2.0 becomes 2.
  std::swprintf(buffer, 32, L"%g", value);
  return buffer;
}

std::wstring LayerText(const host::Text& layer) { return layer.empty() ? L"\u2014" : win32::WideString(layer); }

// The heading over the side list: what the list holds.
void PaintPanelHeading(HDC dc, const Frame& frame) {
  const Scene& scene = frame.scene;
  const RECT& panel = scene.panel;
  Fill(dc, panel, look::kPanelBack);
  Fill(dc, {panel.left, panel.top, panel.left + 1, panel.bottom}, look::kPanelRule);
  const LONG left = panel.left + Px(look::kIndent, frame.dpi), right = panel.right - Px(look::kIndent, frame.dpi);
  {
    // The inner scope ends this selection before the text font is selected for the summary.
    UniqueSelectObject font(dc, frame.fonts.heading());
    Text(dc, L"Elements",
         {left, panel.top + Px(look::kHeadingTop, frame.dpi), right, panel.top + Px(look::kHeadingBottom, frame.dpi)},
         look::kText, DT_VCENTER);
  }
  UniqueSelectObject font(dc, frame.fonts.text());
  wchar_t summary[96];
  std::swprintf(summary, 96, L"%ls \u00b7 %zu elements \u00b7 %zu selected",
                scene.document.empty() ? L"no document" : ShownText(scene.document).c_str(), scene.elements.size(),
                scene.selection.size());
  Text(dc, summary,
       {left, panel.top + Px(look::kSummaryTop, frame.dpi), right, panel.top + Px(look::kSummaryBottom, frame.dpi)},
       look::kTextDim, DT_VCENTER);
}

// The element under the mouse, or what happened last, or how to use the sheet.
std::wstring StatusText(const Frame& frame) {
  const Scene& scene = frame.scene;
  // The index is checked before use because it reads both elements and shapes; one past the end
  // falls through to the status text.
  if (frame.hover && *frame.hover < scene.elements.size()) {
    const sim::ElementData& e = scene.elements[*frame.hover];
    wchar_t colour[16];
    // Padded to six hex digits: 255 shows as 0x0000FF.
    std::swprintf(colour, 16, L"0x%06X", static_cast<unsigned>(e.color));
    return ShownText(e.name) + L"  \u00b7  " + ShownText(NameOf(scene.shapes[*frame.hover].kind)) +
           L"  \u00b7  layer " + LayerText(e.layer) + L"  \u00b7  colour " + colour + L"  \u00b7  width " +
           Number(e.width) + L" mm  \u00b7  " +
           (e.dashName.empty() ? L"(no line type)" : win32::WideString(e.dashName));
  }
  if (!frame.status.empty()) return frame.status;
  return L"Click an element to select it \u00b7 Ctrl+click adds or removes one \u00b7 click empty paper to clear";
}

void PaintStatusLine(HDC dc, const Frame& frame) {
  const RECT& status = frame.scene.status;
  Fill(dc, status, look::kStatusBack);
  Fill(dc, {status.left, status.top, status.right, status.top + 1}, look::kPanelRule);
  UniqueSelectObject font(dc, frame.fonts.text());
  RECT line = status;
  line.left += Px(look::kIndent, frame.dpi);
  line.right -= Px(look::kIndent, frame.dpi);
  Text(dc, StatusText(frame), line, look::kText, DT_VCENTER);
}

// A sample of the element's line, or of its symbol for a point or a marker.
void PaintSample(HDC dc, const Frame& frame, std::size_t i, const RECT& cell) {
  const Scene& scene = frame.scene;
  const sim::ElementData& element = scene.elements[i];
  const ShapeKind kind = scene.shapes[i].kind;
  const double pen = std::clamp(scene.penPixels[i], 1.0, 4.0);
  const double x0 = cell.left + Px(look::kSampleLeft, frame.dpi), x1 = x0 + Px(look::kSampleWidth, frame.dpi);
  const double y = (cell.top + cell.bottom) / 2.0;
  const double r = Px(look::kSymbolRadius, frame.dpi) - 1;
  const win32::UniquePen sample = RoundPen(InkOf(element), kind == ShapeKind::Marker ? 1 : pen);
  UniqueSelectObject use(dc, sample.get());
  const Point c{(x0 + x1) / 2, y};
  if (kind == ShapeKind::Point) {
    StrokeCross(dc, c, r, 1);
  } else if (kind == ShapeKind::Marker) {
    StrokeMarker(dc, c, r, 1);
  } else {
    const std::vector<double> pattern = DashPattern(element.dashName);
    // Dashes are measured in pen widths but with a unit of at least 2 pixels: a pen of 1 uses 2, a
    // pen of 3 uses 3.
    for (const auto& piece : Dashed({{x0, y}, {x1, y}}, pattern, std::max(look::kMinDashUnit, pen)))
      StrokePath(dc, piece, 1);
  }
}

}  // namespace

void PaintWindow(HDC screen, const Frame& frame) {
  // Right and bottom serve as width and height because a client rectangle starts at 0, 0.
  const int width = frame.scene.client.right, height = frame.scene.client.bottom;
  // A minimised window has an empty client area, for which there is nothing to paint.
  if (width <= 0 || height <= 0) return;
  const win32::UniqueDC back(CreateCompatibleDC(screen));
  const win32::DibSection backPixels = win32::CreateTopDownDib(screen, width, height, 32);
  if (!backPixels.bits) return;
  // Declared after the DC and the bitmap, so it is destroyed first and the bitmap is out of the DC
  // before either is freed.
  UniqueSelectObject backBitmap(back.get(), backPixels.bitmap.get());
  SetBkMode(back.get(), TRANSPARENT);

  // This comes first because it overwrites the sheet's pixels. On failure nothing is copied, and
  // the screen keeps what it showed.
  if (!PaintDrawing(screen, frame, back.get(), backPixels)) return;
  PaintPanelHeading(back.get(), frame);
  PaintStatusLine(back.get(), frame);
  BitBlt(screen, 0, 0, width, height, back.get(), 0, 0, SRCCOPY);
}

void PaintRow(HDC dc, const Frame& frame, std::size_t i, const RowCells& cells) {
  const Scene& scene = frame.scene;
  const bool selected = scene.IsSelected(i);
  // Selection wins over hover. An empty hover equals no index, so the row then gets the plain
  // background.
  Fill(dc, cells.row, selected ? look::kRowSelected : frame.hover == i ? look::kRowHover : look::kPanelBack);
  PaintSample(dc, frame, i, cells.sample);
  // The list's DC is not the back buffer, so the mode set in PaintWindow does not reach it.
  SetBkMode(dc, TRANSPARENT);
  UniqueSelectObject font(dc, selected ? frame.fonts.bold() : frame.fonts.text());
  // Takes the cell by value, so the caller's RowCells stay as they are.
  const auto words = [&](RECT cell) {
    cell.left += Px(look::kCellPadding, frame.dpi);
    cell.right -= Px(look::kCellPadding, frame.dpi);
    return cell;
  };
  const sim::ElementData& element = scene.elements[i];
  Text(dc, ShownText(element.name), words(cells.name), look::kText, DT_VCENTER);
  Text(dc, ShownText(NameOf(scene.shapes[i].kind)), words(cells.kind), look::kTextDim, DT_VCENTER);
  Text(dc, LayerText(element.layer), words(cells.layer), look::kText, DT_VCENTER);
}

}  // namespace sim::sheet
