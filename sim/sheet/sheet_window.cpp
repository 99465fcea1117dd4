#include "sim/sheet/sheet_window.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "sim/model/utf8.h"
#include "sim/sheet/pixels.h"
#include "win32/dib_section.h"
#include "win32/unique.h"
#include "win32/wide.h"

namespace sim::sheet {

namespace {

constexpr wchar_t kClassName[] = L"hostsim.Sheet";

// Layout, in pixels at 96 dpi; Px() converts them once for the window's DPI.
constexpr int kWindowWidth = 1180;
constexpr int kWindowHeight = 800;
constexpr int kPanelWidth = 300;
constexpr int kStatusHeight = 26;
constexpr int kPaperMargin = 28;
constexpr int kPanelHeaderHeight = 64;
constexpr int kRowHeight = 24;
constexpr int kRowsPerWheelNotch = 3;
constexpr int kRowIndent = 12;
constexpr int kSwatchWidth = 30;
constexpr int kNameColumn = 52;
constexpr int kKindColumn = 112;
constexpr int kLayerColumn = 186;
constexpr int kHitTolerance = 5;
constexpr int kSymbolRadius = 5;
constexpr int kSelectedHalo = 6;  // added to the line's own width
constexpr int kHoverHalo = 4;
constexpr int kGripSize = 6;
constexpr double kMinDashUnit = 2.0;

// The drawing frame and title block, in millimetres of paper, as on an ISO drawing sheet.
constexpr double kFrameLeft = 20, kFrameOther = 10;
constexpr double kTitleWidth = 130, kTitleHeight = 26, kTitleSplit = 45;

constexpr COLORREF kBackdrop = RGB(96, 104, 116);
constexpr COLORREF kPaperShadow = RGB(66, 72, 82);
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kFrameInk = RGB(70, 74, 80);
constexpr COLORREF kSelectedColour = RGB(255, 196, 110);
constexpr COLORREF kHoverColour = RGB(150, 198, 255);
constexpr COLORREF kGripColour = RGB(224, 112, 0);
constexpr COLORREF kPanelBack = RGB(246, 247, 249);
constexpr COLORREF kPanelRule = RGB(216, 220, 226);
constexpr COLORREF kRowSelected = RGB(255, 233, 204);
constexpr COLORREF kRowHover = RGB(229, 239, 252);
constexpr COLORREF kText = RGB(30, 34, 40);
constexpr COLORREF kTextDim = RGB(112, 118, 128);
constexpr COLORREF kStatusBack = RGB(232, 235, 240);

using win32::UniqueFont;
using win32::UniquePen;
using win32::UniqueSelectObject;

// The 32-bit pixels of a top-down DIB section, as this program reads and writes them.
std::uint32_t* PixelsOf(const win32::DibSection& section) { return static_cast<std::uint32_t*>(section.bits); }


UniquePen RoundPen(COLORREF colour, double width) {
  LOGBRUSH brush{BS_SOLID, colour, 0};
  const DWORD style = PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND;
  return UniquePen(ExtCreatePen(style, std::max(1, static_cast<int>(std::lround(width))), &brush, 0, nullptr));
}

void Fill(HDC dc, const RECT& rect, COLORREF colour) {
  const win32::UniqueBrush brush(CreateSolidBrush(colour));
  FillRect(dc, &rect, brush.get());
}

COLORREF ToColorRef(Rgb rgb) { return RGB(rgb.r, rgb.g, rgb.b); }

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

void Disc(HDC dc, Point centre, double radius, COLORREF colour) {
  const win32::UniqueBrush brush(CreateSolidBrush(colour));
  const UniquePen pen(CreatePen(PS_SOLID, 1, colour));
  UniqueSelectObject b(dc, brush.get()), p(dc, pen.get());
  Ellipse(dc, static_cast<int>(std::lround(centre.x - radius)), static_cast<int>(std::lround(centre.y - radius)),
          static_cast<int>(std::lround(centre.x + radius)) + 1, static_cast<int>(std::lround(centre.y + radius)) + 1);
}

// The model's names are UTF-8; a name that is not is still shown.
std::wstring Wide(const std::string& utf8) { return win32::WideString(sim::FromUtf8(utf8, sim::BadBytes::Replace)); }

std::wstring Wide(const host::Text& text) { return win32::WideString(text); }

std::wstring Number(double value) {
  wchar_t buffer[32];
  std::swprintf(buffer, 32, L"%g", value);
  return buffer;
}

void Text(HDC dc, const std::wstring& text, RECT rect, COLORREF colour, UINT format) {
  SetTextColor(dc, colour);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect,
            format | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

UniqueFont UiFont(UINT dpi, int points, bool bold) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  LOGFONTW font = metrics.lfMessageFont;
  font.lfHeight = -MulDiv(points, static_cast<int>(dpi), 72);
  font.lfWeight = bold ? FW_SEMIBOLD : FW_NORMAL;
  font.lfQuality = CLEARTYPE_QUALITY;
  return UniqueFont(CreateFontIndirectW(&font));
}

// Lettering on the paper grows with the sheet, but never below what can be read.
UniqueFont PaperFont(double pixels, int smallest, bool bold) {
  LOGFONTW font{};
  font.lfHeight = -std::max(smallest, static_cast<int>(std::lround(pixels)));
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  font.lfQuality = CLEARTYPE_QUALITY;
  wcscpy_s(font.lfFaceName, L"Arial");
  return UniqueFont(CreateFontIndirectW(&font));
}

}  // namespace

// --- the scene ---------------------------------------------------------------------------

struct SheetWindow::Scene {
  std::string document;  // empty when no document is active
  std::vector<sim::ElementData> elements;
  std::vector<Geometry> geometries;  // one for each element, empty when it has none
  std::vector<Shape> shapes;
  std::vector<double> penPixels;
  std::vector<bool> selected;
  std::vector<std::string> selection;
  Bounds paper;
  Viewport view;  // at the window's own size
  RECT client{}, sheetArea{}, panel{}, status{};
  RECT list{};             // the part of the panel below its header that holds the rows
  std::vector<RECT> rows;  // one per element; empty for a row scrolled out of the list
  std::size_t fit = 0;     // rows the list shows at a time

  bool IsSelected(std::size_t i) const { return i < selected.size() && selected[i]; }
};

SheetWindow::SheetWindow(sim::Host& host, const Geometries& geometries) : host_(host), geometries_(geometries) {}

SheetWindow::~SheetWindow() {
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);  // nothing reaches this object any more
    DestroyWindow(hwnd_);
  }
}

bool SheetWindow::Create(int showCommand) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  win32::RegisterWindowClass<SheetWindow>(instance, kClassName, [](WNDCLASSEXW& windowClass) {
    windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  });

  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT work = monitor.rcWork;
  dpi_ = GetDpiForSystem();
  const int width = std::min(Px(kWindowWidth), static_cast<int>(work.right - work.left));
  const int height = std::min(Px(kWindowHeight), static_cast<int>(work.bottom - work.top));
  hwnd_ = CreateWindowExW(0, kClassName, L"hostsim", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, work.left, work.top,
                            width, height, nullptr, nullptr, instance, this);
  if (!hwnd_) return false;
  dpi_ = GetDpiForWindow(hwnd_);
  scrollBar_ = CreateWindowExW(0, L"SCROLLBAR", nullptr, WS_CHILD | SBS_VERT, 0, 0, 0, 0, hwnd_, nullptr,
                               instance, nullptr);
  Refresh();
  ShowWindow(hwnd_, showCommand);
  UpdateWindow(hwnd_);
  return true;
}

void SheetWindow::Refresh() {
  dirty_ = true;
  if (!hwnd_) return;
  // Invalidating is enough for "at once": a client's calls come one at a time, and the
  // paint runs in the idle moment between two of them.
  InvalidateRect(hwnd_, nullptr, FALSE);
}

int SheetWindow::Px(int units96) const { return MulDiv(units96, static_cast<int>(dpi_), 96); }

const SheetWindow::Scene& SheetWindow::CurrentScene() {
  RECT client{};
  if (hwnd_) GetClientRect(hwnd_, &client);
  if (scene_ && !dirty_ && EqualRect(&client, &scene_->client)) return *scene_;

  auto scene = std::make_unique<Scene>();
  scene->client = client;
  scene->document = host_.ActiveDocument();
  const LONG panelLeft = std::max<LONG>(client.left, client.right - Px(kPanelWidth));
  const LONG statusTop = std::max<LONG>(client.top, client.bottom - Px(kStatusHeight));
  scene->sheetArea = {client.left, client.top, panelLeft, statusTop};
  scene->panel = {panelLeft, client.top, client.right, statusTop};
  scene->status = {client.left, statusTop, client.right, client.bottom};
  LayOutDrawing(*scene);
  LayOutSideList(*scene);

  std::wstring caption = scene->document.empty() ? L"hostsim" : Wide(scene->document) + L" - hostsim";
  if (hwnd_) SetWindowTextW(hwnd_, caption.c_str());
  scene_ = std::move(scene);
  dirty_ = false;
  if (hover_ && *hover_ >= scene_->elements.size()) hover_.reset();
  return *scene_;
}

void SheetWindow::LayOutDrawing(Scene& scene) const {
  Bounds drawing;
  if (!scene.document.empty()) {
    scene.selection = host_.Selection(scene.document);
    for (const std::string& name : host_.ElementNames(scene.document)) {
      scene.elements.push_back(host_.element(name));
      auto geometry = geometries_.find(name);
      scene.geometries.push_back(geometry == geometries_.end() ? Geometry{} : geometry->second);
    }
    // Elements given no geometry go in a grid to the right of those that have some.
    const auto drawn = [&](std::size_t i) {
      return !scene.geometries[i].kind.empty() && !ProblemWith(scene.geometries[i]);
    };
    for (std::size_t i = 0; i < scene.elements.size(); ++i)
      if (drawn(i)) drawing.Add(ShapeOf(scene.geometries[i], scene.elements[i].type, 0, {}).bounds());
    const Point gridOrigin = drawing.empty() ? Point{kFrameLeft + 10, 190} : Point{drawing.max.x + 15, drawing.max.y};
    int slot = 0;
    for (std::size_t i = 0; i < scene.elements.size(); ++i) {
      const sim::ElementData& element = scene.elements[i];
      scene.shapes.push_back(ShapeOf(scene.geometries[i], element.type, drawn(i) ? 0 : slot++, gridOrigin));
      drawing.Add(scene.shapes.back().bounds());
      scene.selected.push_back(std::find(scene.selection.begin(), scene.selection.end(), element.name) !=
                               scene.selection.end());
    }
  }
  scene.paper = PaperFor(drawing);
  const RECT& area = scene.sheetArea;
  scene.view = Fit(scene.paper, {double(area.left), double(area.top)},
                   {double(area.right - area.left), double(area.bottom - area.top)}, Px(kPaperMargin));
  for (const sim::ElementData& element : scene.elements)
    scene.penPixels.push_back(PenPixels(element.width, scene.view.scale));
}

// As many rows as fit, from the first one scrolled to, and a scroll bar beside them when
// there are more.
void SheetWindow::LayOutSideList(Scene& scene) {
  const RECT& panel = scene.panel;
  scene.list = {panel.left, std::min<LONG>(panel.top + Px(kPanelHeaderHeight), panel.bottom), panel.right, panel.bottom};
  const std::size_t rows = scene.elements.size();
  scene.fit = static_cast<std::size_t>((scene.list.bottom - scene.list.top) / Px(kRowHeight));
  firstRow_ = FirstShownRow(static_cast<std::ptrdiff_t>(firstRow_), rows, scene.fit);
  const bool scrolls = rows > scene.fit;
  const int barWidth = scrolls ? GetSystemMetricsForDpi(SM_CXVSCROLL, dpi_) : 0;
  for (std::size_t i = 0; i < rows; ++i) {
    const bool shown = i >= firstRow_ && i < firstRow_ + scene.fit;
    const LONG top = scene.list.top + static_cast<LONG>(i - std::min(i, firstRow_)) * Px(kRowHeight);
    scene.rows.push_back(shown ? RECT{panel.left, top, panel.right - barWidth, top + Px(kRowHeight)} : RECT{});
  }
  if (scrollBar_) {
    if (scrolls) {
      MoveWindow(scrollBar_, panel.right - barWidth, scene.list.top, barWidth, scene.list.bottom - scene.list.top, TRUE);
      SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, static_cast<int>(rows) - 1,
                      static_cast<UINT>(scene.fit), static_cast<int>(firstRow_), 0};
      SetScrollInfo(scrollBar_, SB_CTL, &info, TRUE);
    }
    ShowWindow(scrollBar_, scrolls ? SW_SHOWNA : SW_HIDE);
  }
}

std::optional<std::size_t> SheetWindow::ElementAt(POINT at) {
  const Scene& scene = CurrentScene();
  for (std::size_t i = 0; i < scene.rows.size(); ++i)
    if (PtInRect(&scene.rows[i], at)) return i;
  if (!PtInRect(&scene.sheetArea, at)) return std::nullopt;
  const double perPixel = 1.0 / scene.view.scale;
  std::vector<double> halfWidths;
  for (double pen : scene.penPixels) halfWidths.push_back(pen / 2 * perPixel);
  return HitTest(scene.shapes, halfWidths, scene.view.ToSheet({double(at.x), double(at.y)}), Px(kHitTolerance) * perPixel,
                 Px(kSymbolRadius) * perPixel);
}

// --- painting ----------------------------------------------------------------------------

namespace {

// The title block's lines, in millimetres of paper: in the frame's bottom right corner, a
// row of two cells above another, the right-hand column split off.
struct TitleBlock {
  double left, right, bottom, top, middle, split;
};

TitleBlock TitleBlockOf(const Bounds& paper) {
  const double right = paper.max.x - kFrameOther, bottom = paper.min.y + kFrameOther;
  return {right - kTitleWidth, right, bottom, bottom + kTitleHeight, bottom + kTitleHeight / 2, right - kTitleSplit};
}

// The symbol of a point: a cross of arms `arm` long about `c`.
void StrokeCross(HDC dc, Point c, double arm, double factor) {
  StrokePath(dc, {{c.x - arm, c.y}, {c.x + arm, c.y}}, factor);
  StrokePath(dc, {{c.x, c.y - arm}, {c.x, c.y + arm}}, factor);
}

// The symbol of an element of a kind the sheet does not draw: a crossed-out square.
void StrokeMarker(HDC dc, Point c, double r, double factor) {
  StrokePath(dc, {{c.x - r, c.y - r}, {c.x + r, c.y - r}, {c.x + r, c.y + r}, {c.x - r, c.y + r}, {c.x - r, c.y - r}}, factor);
  StrokePath(dc, {{c.x - r, c.y - r}, {c.x + r, c.y + r}}, factor);
  StrokePath(dc, {{c.x - r, c.y + r}, {c.x + r, c.y - r}}, factor);
}

COLORREF InkOf(const sim::ElementData& element) { return ToColorRef(InkOnPaper(FromLinearColor(element.color))); }

}  // namespace

void SheetWindow::OnPaint() {
  const win32::UniquePaintDC paint(hwnd_);
  const Scene& scene = CurrentScene();
  const int width = scene.client.right, height = scene.client.bottom;
  if (width <= 0 || height <= 0) return;

  const win32::UniqueDC back(CreateCompatibleDC(paint.get()));
  const win32::DibSection backPixels = win32::CreateTopDownDib(paint.get(), width, height, 32);
  if (!backPixels.bits) return;
  UniqueSelectObject backBitmap(back.get(), backPixels.bitmap.get());
  SetBkMode(back.get(), TRANSPARENT);

  if (!PaintSheet(paint.get(), scene, backPixels)) return;
  PaintGrips(back.get(), scene);
  PaintTitleWords(back.get(), scene);
  PaintSideList(back.get(), scene);
  PaintStatusLine(back.get(), scene);
  BitBlt(paint.get(), 0, 0, width, height, back.get(), 0, 0, SRCCOPY);
}

bool SheetWindow::PaintSheet(HDC screen, const Scene& scene, const win32::DibSection& backPixels) const {
  // Drawn at twice the size and halved, so that its lines come out smooth.
  const RECT& area = scene.sheetArea;
  const int areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;
  if (areaWidth <= 0 || areaHeight <= 0) return true;
  const win32::UniqueDC big(CreateCompatibleDC(screen));
  const win32::DibSection bigPixels = win32::CreateTopDownDib(screen, 2 * areaWidth, 2 * areaHeight, 32);
  if (!bigPixels.bits) return false;
  {
    UniqueSelectObject bigBitmap(big.get(), bigPixels.bitmap.get());
    Fill(big.get(), {0, 0, 2 * areaWidth, 2 * areaHeight}, kBackdrop);
    PaintPaper(big.get(), scene);
    PaintHalos(big.get(), scene);
    PaintElements(big.get(), scene);
  }
  GdiFlush();
  HalveInto(PixelsOf(bigPixels), areaWidth, areaHeight, PixelsOf(backPixels) + area.top * scene.client.right + area.left,
            scene.client.right);
  return true;
}

void SheetWindow::PaintPaper(HDC dc, const Scene& scene) const {
  const Viewport& view = scene.view;
  const Point paperTopLeft = view.ToScreen({scene.paper.min.x, scene.paper.max.y});
  const Point paperBottomRight = view.ToScreen({scene.paper.max.x, scene.paper.min.y});
  const RECT paper{static_cast<LONG>(std::lround(2 * paperTopLeft.x)), static_cast<LONG>(std::lround(2 * paperTopLeft.y)),
                   static_cast<LONG>(std::lround(2 * paperBottomRight.x)),
                   static_cast<LONG>(std::lround(2 * paperBottomRight.y))};
  const LONG shadow = 2 * Px(4);
  Fill(dc, {paper.left + shadow, paper.top + shadow, paper.right + shadow, paper.bottom + shadow}, kPaperShadow);
  Fill(dc, paper, kPaper);

  const Bounds& p = scene.paper;
  const TitleBlock title = TitleBlockOf(p);
  UniquePen frame = RoundPen(kFrameInk, 2 * std::max(1.0, 0.5 * view.scale));
  UniqueSelectObject pen(dc, frame.get());
  StrokePath(dc, ScreenPath({{p.min.x + kFrameLeft, p.max.y - kFrameOther}, {title.right, p.max.y - kFrameOther},
                             {title.right, title.bottom}, {p.min.x + kFrameLeft, title.bottom},
                             {p.min.x + kFrameLeft, p.max.y - kFrameOther}},
                            view),
             2);
  StrokePath(dc, ScreenPath({{title.left, title.bottom}, {title.left, title.top}, {title.right, title.top}}, view), 2);
  UniquePen thin = RoundPen(kFrameInk, 2 * std::max(1.0, 0.25 * view.scale));
  UniqueSelectObject thinPen(dc, thin.get());
  StrokePath(dc, ScreenPath({{title.left, title.middle}, {title.right, title.middle}}, view), 2);
  StrokePath(dc, ScreenPath({{title.split, title.bottom}, {title.split, title.top}}, view), 2);
}

// Under the lines they mark: PaintElements draws over them.
void SheetWindow::PaintHalos(HDC dc, const Scene& scene) const {
  const Viewport& view = scene.view;
  for (std::size_t i = 0; i < scene.shapes.size(); ++i) {
    const bool selected = scene.IsSelected(i), hovered = hover_ == i;
    if (!selected && !hovered) continue;
    const COLORREF colour = selected ? kSelectedColour : kHoverColour;
    const double halo = scene.penPixels[i] + Px(selected ? kSelectedHalo : kHoverHalo);
    const Shape& shape = scene.shapes[i];
    if (shape.paths.empty()) {
      Disc(dc, {2 * view.ToScreen(shape.anchor).x, 2 * view.ToScreen(shape.anchor).y}, 2 * (Px(kSymbolRadius) + halo / 2),
           colour);
      continue;
    }
    UniquePen pen = RoundPen(colour, 2 * halo);
    UniqueSelectObject use(dc, pen.get());
    for (const auto& path : shape.paths) StrokePath(dc, ScreenPath(path, view), 2);
  }
}

void SheetWindow::PaintElements(HDC dc, const Scene& scene) const {
  const Viewport& view = scene.view;
  for (std::size_t i = 0; i < scene.shapes.size(); ++i) {
    const sim::ElementData& element = scene.elements[i];
    const Shape& shape = scene.shapes[i];
    const COLORREF ink = InkOf(element);
    const double penPixels = scene.penPixels[i];
    if (shape.kind == ShapeKind::Point) {
      const Point c = view.ToScreen(shape.anchor);
      UniquePen pen = RoundPen(ink, 2 * std::max(1.0, penPixels * 0.6));
      UniqueSelectObject use(dc, pen.get());
      StrokeCross(dc, c, Px(kSymbolRadius) + 1, 2);
      Disc(dc, {2 * c.x, 2 * c.y}, 2 * std::max(2.0, penPixels), ink);
      continue;
    }
    if (shape.kind == ShapeKind::Marker) {
      UniquePen pen = RoundPen(ink, 2 * 1.2);
      UniqueSelectObject use(dc, pen.get());
      StrokeMarker(dc, view.ToScreen(shape.anchor), Px(kSymbolRadius), 2);
      continue;
    }
    UniquePen pen = RoundPen(ink, 2 * penPixels);
    UniqueSelectObject use(dc, pen.get());
    const std::vector<double> pattern = DashPattern(element.dashName);
    for (const auto& path : shape.paths)
      for (const auto& piece : Dashed(ScreenPath(path, view), pattern, std::max(kMinDashUnit, penPixels)))
        StrokePath(dc, piece, 2);
  }
}

// Crisp at the window's own size, over the halved sheet.
void SheetWindow::PaintGrips(HDC dc, const Scene& scene) const {
  const int half = Px(kGripSize) / 2;
  for (std::size_t i = 0; i < scene.shapes.size(); ++i) {
    if (!scene.IsSelected(i)) continue;
    for (Point handle : scene.shapes[i].handles) {
      const Point s = scene.view.ToScreen(handle);
      const RECT grip{static_cast<LONG>(s.x) - half, static_cast<LONG>(s.y) - half, static_cast<LONG>(s.x) + half + 1,
                      static_cast<LONG>(s.y) + half + 1};
      Fill(dc, grip, kGripColour);
    }
  }
}

void SheetWindow::PaintTitleWords(HDC dc, const Scene& scene) const {
  const Viewport& view = scene.view;
  const TitleBlock title = TitleBlockOf(scene.paper);
  auto cell = [&](double left, double top, double right, double bottom) {
    Point a = view.ToScreen({left + 2.5, top}), b = view.ToScreen({right - 2, bottom});
    return RECT{static_cast<LONG>(a.x), static_cast<LONG>(a.y), static_cast<LONG>(b.x), static_cast<LONG>(b.y)};
  };
  UniqueFont large = PaperFont(6 * view.scale, Px(15), true), small = PaperFont(3 * view.scale, Px(10), false);
  const std::wstring document = scene.document.empty() ? L"No document open" : Wide(scene.document);
  {
    UniqueSelectObject font(dc, large.get());
    Text(dc, document, cell(title.left, title.top, title.split, title.middle), kText, DT_VCENTER);
  }
  UniqueSelectObject font(dc, small.get());
  Text(dc, L"hostsim \u00b7 simulated Solid Edge", cell(title.left, title.middle, title.split, title.bottom), kText,
       DT_VCENTER);
  Text(dc, L"SCALE 1:1", cell(title.split, title.top, title.right, title.middle), kText, DT_VCENTER);
  Text(dc, L"SHEET 1 OF 1", cell(title.split, title.middle, title.right, title.bottom), kText, DT_VCENTER);
}

// Every element of the document with its kind and layer, under a header.
void SheetWindow::PaintSideList(HDC dc, const Scene& scene) const {
  const RECT& panel = scene.panel;
  Fill(dc, panel, kPanelBack);
  Fill(dc, {panel.left, panel.top, panel.left + 1, panel.bottom}, kPanelRule);
  UniqueFont uiFont = UiFont(dpi_, 9, false), uiBold = UiFont(dpi_, 9, true), heading = UiFont(dpi_, 11, true);
  const LONG left = panel.left + Px(kRowIndent);
  {
    UniqueSelectObject font(dc, heading.get());
    Text(dc, L"Elements", {left, panel.top + Px(8), panel.right - Px(kRowIndent), panel.top + Px(30)}, kText, DT_VCENTER);
  }
  {
    UniqueSelectObject font(dc, uiFont.get());
    wchar_t summary[96];
    std::swprintf(summary, 96, L"%ls \u00b7 %zu elements \u00b7 %zu selected",
                  scene.document.empty() ? L"no document" : Wide(scene.document).c_str(), scene.elements.size(),
                  scene.selection.size());
    Text(dc, summary, {left, panel.top + Px(28), panel.right - Px(kRowIndent), panel.top + Px(44)}, kTextDim, DT_VCENTER);
    const LONG headTop = panel.top + Px(kPanelHeaderHeight - 18), headBottom = panel.top + Px(kPanelHeaderHeight);
    Text(dc, L"Name", {panel.left + Px(kNameColumn), headTop, panel.left + Px(kKindColumn), headBottom}, kTextDim,
         DT_VCENTER);
    Text(dc, L"Kind", {panel.left + Px(kKindColumn), headTop, panel.left + Px(kLayerColumn), headBottom}, kTextDim,
         DT_VCENTER);
    Text(dc, L"Layer", {panel.left + Px(kLayerColumn), headTop, panel.right - Px(kRowIndent), headBottom}, kTextDim,
         DT_VCENTER);
    Fill(dc, {left, headBottom - 1, panel.right - Px(kRowIndent), headBottom}, kPanelRule);
  }
  for (std::size_t i = 0; i < scene.rows.size(); ++i) {
    if (IsRectEmpty(&scene.rows[i])) continue;  // scrolled out of the list
    UniqueSelectObject font(dc, scene.IsSelected(i) ? uiBold.get() : uiFont.get());
    PaintRow(dc, scene, i);
  }
}

// One row of the side list, in the font selected into `dc`.
void SheetWindow::PaintRow(HDC dc, const Scene& scene, std::size_t i) const {
  const RECT& panel = scene.panel;
  const RECT& row = scene.rows[i];
  if (scene.IsSelected(i)) {
    Fill(dc, row, kRowSelected);
  } else if (hover_ == i) {
    Fill(dc, row, kRowHover);
  }
  const sim::ElementData& element = scene.elements[i];
  {
    // A sample of the element's line, or of its symbol for a point or a marker.
    const ShapeKind kind = scene.shapes[i].kind;
    const double pen = std::clamp(scene.penPixels[i], 1.0, 4.0);
    const double x0 = panel.left + Px(kRowIndent), x1 = x0 + Px(kSwatchWidth), y = (row.top + row.bottom) / 2.0;
    const double r = Px(kSymbolRadius) - 1;
    UniquePen swatch = RoundPen(InkOf(element), kind == ShapeKind::Marker ? 1 : pen);
    UniqueSelectObject use(dc, swatch.get());
    const Point c{(x0 + x1) / 2, y};
    if (kind == ShapeKind::Point) {
      StrokeCross(dc, c, r, 1);
    } else if (kind == ShapeKind::Marker) {
      StrokeMarker(dc, c, r, 1);
    } else {
      for (const auto& piece : Dashed({{x0, y}, {x1, y}}, DashPattern(element.dashName), std::max(kMinDashUnit, pen)))
        StrokePath(dc, piece, 1);
    }
  }
  Text(dc, Wide(element.name), {panel.left + Px(kNameColumn), row.top, panel.left + Px(kKindColumn) - Px(4), row.bottom},
       kText, DT_VCENTER);
  Text(dc, Wide(std::string(NameOf(scene.shapes[i].kind))),
       {panel.left + Px(kKindColumn), row.top, panel.left + Px(kLayerColumn) - Px(4), row.bottom}, kTextDim, DT_VCENTER);
  Text(dc, element.layer.empty() ? L"\u2014" : Wide(element.layer),
       {panel.left + Px(kLayerColumn), row.top, row.right - Px(kRowIndent), row.bottom}, kText, DT_VCENTER);
}

// The element under the mouse, or what happened last, or how to use the sheet.
void SheetWindow::PaintStatusLine(HDC dc, const Scene& scene) const {
  Fill(dc, scene.status, kStatusBack);
  Fill(dc, {scene.status.left, scene.status.top, scene.status.right, scene.status.top + 1}, kPanelRule);
  UniqueFont uiFont = UiFont(dpi_, 9, false);
  UniqueSelectObject font(dc, uiFont.get());
  std::wstring text = status_.empty()
                          ? L"Click an element to select it \u00b7 Ctrl+click adds or removes one \u00b7 click empty paper to clear"
                          : status_;
  if (hover_ && *hover_ < scene.elements.size()) {
    const sim::ElementData& e = scene.elements[*hover_];
    wchar_t colour[16];
    std::swprintf(colour, 16, L"0x%06X", static_cast<unsigned>(e.color));
    text = Wide(e.name) + L"  \u00b7  " + Wide(std::string(NameOf(scene.shapes[*hover_].kind))) + L"  \u00b7  layer " +
           (e.layer.empty() ? L"\u2014" : Wide(e.layer)) + L"  \u00b7  colour " + colour + L"  \u00b7  width " +
           Number(e.width) + L" mm  \u00b7  " + (e.dashName.empty() ? L"(no line type)" : Wide(e.dashName));
  }
  RECT line = scene.status;
  line.left += Px(kRowIndent);
  line.right -= Px(kRowIndent);
  Text(dc, text, line, kText, DT_VCENTER);
}

// --- input -------------------------------------------------------------------------------

void SheetWindow::OnMouseMove(POINT at) {
  if (!tracking_) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd_, 0};
    tracking_ = TrackMouseEvent(&track) != FALSE;
  }
  std::optional<std::size_t> hit = ElementAt(at);
  if (hit != hover_) {
    hover_ = hit;
    InvalidateRect(hwnd_, nullptr, FALSE);
  }
}

void SheetWindow::OnLeftButtonDown(POINT at, bool ctrl) {
  const Scene& scene = CurrentScene();
  if (scene.document.empty()) return;
  std::optional<std::size_t> hit = ElementAt(at);
  // Empty parts of the side list are not the sheet: a click there changes nothing.
  if (!hit && !PtInRect(&scene.sheetArea, at)) return;
  std::optional<std::string> name;
  if (hit) name = scene.elements[*hit].name;
  std::string document = scene.document;
  std::vector<std::string> next = AfterClick(scene.selection, name, ctrl);
  status_.clear();
  host_.Select(document, next);
  Refresh();
}

void SheetWindow::ScrollListTo(std::ptrdiff_t firstRow) {
  const Scene& scene = CurrentScene();
  const std::size_t next = FirstShownRow(firstRow, scene.rows.size(), scene.fit);
  if (next == firstRow_) return;
  firstRow_ = next;
  Refresh();
}

void SheetWindow::OnScroll(WORD request) {
  const Scene& scene = CurrentScene();
  const auto first = static_cast<std::ptrdiff_t>(firstRow_), page = static_cast<std::ptrdiff_t>(scene.fit);
  switch (request) {
    case SB_LINEUP: ScrollListTo(first - 1); break;
    case SB_LINEDOWN: ScrollListTo(first + 1); break;
    case SB_PAGEUP: ScrollListTo(first - page); break;
    case SB_PAGEDOWN: ScrollListTo(first + page); break;
    case SB_TOP: ScrollListTo(0); break;
    case SB_BOTTOM: ScrollListTo(static_cast<std::ptrdiff_t>(scene.rows.size())); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO info{sizeof info, SIF_TRACKPOS, 0, 0, 0, 0, 0};
      if (GetScrollInfo(scrollBar_, SB_CTL, &info)) ScrollListTo(info.nTrackPos);
      break;
    }
    default: break;
  }
}

// The sheet itself neither scrolls nor zooms, so the wheel is the list's wherever it is turned.
void SheetWindow::OnMouseWheel(int delta) {
  wheelDelta_ += delta;
  const int rows = wheelDelta_ * kRowsPerWheelNotch / WHEEL_DELTA;
  if (rows == 0) return;
  wheelDelta_ -= rows * WHEEL_DELTA / kRowsPerWheelNotch;
  ScrollListTo(static_cast<std::ptrdiff_t>(firstRow_) - rows);
}

void SheetWindow::OnDpiChanged(UINT dpi, const RECT& suggested) {
  dpi_ = dpi;
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  Refresh();
}

void SheetWindow::AfterEdit(const std::string& document, host::DispId member) {
  if (member == host_interface::selection::kClosingCall1.id) {
    host_.Select(document, {});
    status_ = L"Edited: selection cleared";
  } else if (member == host_interface::selection::kClosingCall2.id) {
    status_ = L"Edited: selection cleared, sheet redrawn";
  }
  Refresh();
}

// --- the window procedure ----------------------------------------------------------------

LRESULT SheetWindow::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_SIZE:
      Refresh();
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      return 0;
    case WM_MOUSELEAVE:
      tracking_ = false;
      if (hover_) {
        hover_.reset();
        InvalidateRect(hwnd_, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONDOWN:
      OnLeftButtonDown({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, (wparam & MK_CONTROL) != 0);
      return 0;
    case WM_VSCROLL:
      if (reinterpret_cast<HWND>(lparam) == scrollBar_) OnScroll(LOWORD(wparam));
      return 0;
    case WM_MOUSEWHEEL:
      OnMouseWheel(GET_WHEEL_DELTA_WPARAM(wparam));
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_DESTROY:
      // Closing the sheet is closing the host: hostsim stops serving, as Solid Edge would.
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY: {
      const HWND gone = std::exchange(hwnd_, nullptr);
      scrollBar_ = nullptr;
      return DefWindowProcW(gone, message, wparam, lparam);
    }
    default:
      return DefWindowProcW(hwnd_, message, wparam, lparam);
  }
}

}  // namespace sim::sheet
