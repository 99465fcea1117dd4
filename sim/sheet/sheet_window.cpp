#include "sim/sheet/sheet_window.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "sim/sheet/look.h"
#include "sim/sheet/strokes.h"
#include "win32/unique.h"

namespace sim::sheet {

namespace {

constexpr wchar_t kClassName[] = L"hostsim.Sheet";
// Posted by Refresh: the scene is laid out again once, however many changes came before it.
constexpr UINT kSceneChanged = WM_APP;

}  // namespace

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
  fonts_.MakeForDpi(dpi_);
  const int width = std::min(look::Px(look::kWindowWidth, dpi_), static_cast<int>(work.right - work.left));
  const int height = std::min(look::Px(look::kWindowHeight, dpi_), static_cast<int>(work.bottom - work.top));
  hwnd_ = CreateWindowExW(0, kClassName, L"hostsim", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, work.left, work.top, width,
                          height, nullptr, nullptr, instance, this);
  if (!hwnd_) return false;
  if (const UINT dpi = GetDpiForWindow(hwnd_); dpi != dpi_) {
    dpi_ = dpi;
    fonts_.MakeForDpi(dpi_);
  }
  // Found by the list or by the drawing, whichever saw the mouse last; a late leave of the
  // other one changes nothing.
  const auto hoverInList = [this](std::optional<std::size_t> row) {
    if (row || hoverInList_) SetHover(row, true);
  };
  if (list_.Create(hwnd_, {hoverInList, [this](std::size_t row, bool ctrl) { Pick(row, ctrl); }}))
    list_.SetFont(fonts_.text());
  RebuildScene();
  ShowWindow(hwnd_, showCommand);
  UpdateWindow(hwnd_);
  return true;
}

void SheetWindow::Refresh() {
  dirty_ = true;
  if (!hwnd_ || std::exchange(rebuildPosted_, true)) return;
  // Posting is enough for "at once": a client's calls come one at a time, and the posted
  // message, then the paint, run in the idle moment between two of them.
  PostMessageW(hwnd_, kSceneChanged, 0, 0);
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

// --- the scene ---------------------------------------------------------------------------

void SheetWindow::RebuildScene() {
  RECT client{};
  GetClientRect(hwnd_, &client);
  scene_ = LayOutScene(host_, geometries_, client, dpi_);
  dirty_ = false;
  fonts_.FitToPaper(scene_->view.scale, dpi_);
  const std::wstring caption = scene_->document.empty() ? L"hostsim" : ShownText(scene_->document) + L" - hostsim";
  SetWindowTextW(hwnd_, caption.c_str());
  if (hover_ && *hover_ >= scene_->elements.size()) hover_.reset();
  list_.Place(scene_->list, dpi_);
  list_.ShowRows(scene_->elements.size());
  InvalidateRect(hwnd_, nullptr, FALSE);
}

const Scene& SheetWindow::CurrentScene() {
  if (dirty_ || !scene_) RebuildScene();
  return *scene_;
}

Frame SheetWindow::FrameNow() const { return {*scene_, fonts_, dpi_, hover_, status_}; }

// --- painting ----------------------------------------------------------------------------

// What is painted is the scene as last laid out: the layout itself runs before, on a size,
// a DPI or a change in the host, so that a paint makes neither a scene nor a font.
void SheetWindow::OnPaint() {
  const win32::UniquePaintDC paint(hwnd_);
  if (scene_) PaintWindow(paint.get(), FrameNow());
}

void SheetWindow::OnDrawItem(const DRAWITEMSTRUCT& item) {
  if (item.CtlID != SideList::kId || !scene_ || item.itemID >= scene_->elements.size()) return;
  PaintRow(item.hDC, FrameNow(), item.itemID, list_.CellsOf(item));
}

void SheetWindow::OnMeasureItem(MEASUREITEMSTRUCT& item) const {
  if (item.CtlID == SideList::kId) item.itemHeight = static_cast<UINT>(look::Px(look::kRowHeight, dpi_));
}

// --- input -------------------------------------------------------------------------------

void SheetWindow::OnSize() {
  if (hwnd_) RebuildScene();
}

void SheetWindow::OnSceneChanged() {
  rebuildPosted_ = false;
  if (dirty_) RebuildScene();
}

void SheetWindow::SetHover(std::optional<std::size_t> element, bool inList) {
  hoverInList_ = inList;
  if (element == hover_) return;
  hover_ = element;
  InvalidateRect(hwnd_, nullptr, FALSE);  // the halo and the status line
  if (list_.hwnd()) InvalidateRect(list_.hwnd(), nullptr, FALSE);
}

void SheetWindow::OnMouseMove(POINT at) {
  if (!tracking_) {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd_, 0};
    tracking_ = TrackMouseEvent(&track) != FALSE;
  }
  SetHover(ElementUnder(CurrentScene(), at, dpi_), false);
}

void SheetWindow::OnMouseLeave() {
  tracking_ = false;
  if (!hoverInList_) SetHover(std::nullopt, false);
}

void SheetWindow::OnLeftButtonDown(POINT at, bool ctrl) {
  // The panel's heading and the status line are not the sheet: a click there changes nothing.
  const Scene& scene = CurrentScene();
  if (!PtInRect(&scene.sheetArea, at)) return;
  Pick(ElementUnder(scene, at, dpi_), ctrl);
}

void SheetWindow::Pick(std::optional<std::size_t> element, bool ctrl) {
  const Scene& scene = CurrentScene();
  if (scene.document.empty()) return;
  std::optional<std::string> name;
  if (element) name = scene.elements[*element].name;
  const std::string document = scene.document;
  const std::vector<std::string> next = AfterClick(scene.selection, name, ctrl);
  status_.clear();
  host_.Select(document, next);
  Refresh();
}

void SheetWindow::OnDpiChanged(UINT dpi, const RECT& suggested) {
  dpi_ = dpi;
  fonts_.MakeForDpi(dpi_);
  list_.SetFont(fonts_.text());
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  Refresh();  // in case the size stayed the same
}

// --- the window procedure ----------------------------------------------------------------

LRESULT SheetWindow::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return 1;  // the paint covers every pixel
    case WM_DRAWITEM: OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam)); return TRUE;
    case WM_MEASUREITEM: OnMeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lparam)); return TRUE;
    case WM_SIZE: OnSize(); return 0;
    case kSceneChanged: OnSceneChanged(); return 0;
    case WM_MOUSEMOVE: OnMouseMove({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}); return 0;
    case WM_MOUSELEAVE: OnMouseLeave(); return 0;
    case WM_LBUTTONDOWN:
      OnLeftButtonDown({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, (wparam & MK_CONTROL) != 0);
      return 0;
    case WM_MOUSEWHEEL: list_.TurnWheel(wparam, lparam); return 0;
    case WM_DPICHANGED: OnDpiChanged(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam)); return 0;
    // Closing the sheet is closing the host: hostsim stops serving, as Solid Edge would.
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_NCDESTROY: return DefWindowProcW(std::exchange(hwnd_, nullptr), message, wparam, lparam);
    default: return DefWindowProcW(hwnd_, message, wparam, lparam);
  }
}

}  // namespace sim::sheet
