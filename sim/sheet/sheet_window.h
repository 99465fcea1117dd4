// hostsim's sheet window: the active Draft document drawn as a CAD sheet, with a list of
// its elements and their layers beside it. Clicks on it change the host's selection, so
// what is drawn selected is exactly what a client reads from the selection.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/sheet/geometry.h"
#include "sim/sheet/shapes.h"
#include "sim/sheet/view.h"
#include "sim/model/sim_host.h"
#include "win32/dib_section.h"
#include "win32/window_class.h"

namespace sim::sheet {

class SheetWindow {
 public:
  // Shows `host` with the shapes `geometries` give its elements; both outlive the window.
  SheetWindow(sim::Host& host, const Geometries& geometries);
  ~SheetWindow();
  SheetWindow(const SheetWindow&) = delete;
  SheetWindow& operator=(const SheetWindow&) = delete;

  // Creates the window and shows it. False when Windows refused.
  bool Create(int showCommand);
  HWND hwnd() const { return hwnd_; }

  // The drawing or the selection changed: draw it again as soon as the queue is idle.
  void Refresh();
  // The sheet's own steps after a client's edit, members 6 and 9 of a selection of
  // `document`: member 6 clears that selection, member 9 redraws the sheet.
  void AfterEdit(const std::string& document, host::DispId member);

 private:
  struct Scene;  // the active document as laid out for the current window size

  template <class Window>
  friend LRESULT CALLBACK win32::WindowProcOf(HWND, UINT, WPARAM, LPARAM);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void OnPaint();
  // The painters, in the order OnPaint calls them. PaintSheet fills the sheet's part of
  // `backPixels` (false when it found no memory); the others draw on the back buffer.
  bool PaintSheet(HDC screen, const Scene& scene, const win32::DibSection& backPixels) const;
  void PaintPaper(HDC dc, const Scene& scene) const;
  void PaintHalos(HDC dc, const Scene& scene) const;
  void PaintElements(HDC dc, const Scene& scene) const;
  void PaintGrips(HDC dc, const Scene& scene) const;
  void PaintTitleWords(HDC dc, const Scene& scene) const;
  void PaintSideList(HDC dc, const Scene& scene) const;
  void PaintRow(HDC dc, const Scene& scene, std::size_t i) const;
  void PaintStatusLine(HDC dc, const Scene& scene) const;
  void OnMouseMove(POINT at);
  void OnLeftButtonDown(POINT at, bool ctrl);
  void OnDpiChanged(UINT dpi, const RECT& suggested);
  void OnScroll(WORD request);
  void OnMouseWheel(int delta);
  void ScrollListTo(std::ptrdiff_t firstRow);

  const Scene& CurrentScene();
  void LayOutDrawing(Scene& scene) const;
  void LayOutSideList(Scene& scene);  // scrolls the list back within its rows
  std::optional<std::size_t> ElementAt(POINT at);
  int Px(int units96) const;  // a layout length at the window's DPI

  sim::Host& host_;
  const Geometries& geometries_;
  HWND hwnd_ = nullptr;
  UINT dpi_ = 96;
  std::optional<std::size_t> hover_;
  bool tracking_ = false;
  std::wstring status_;  // the last after-edit step, shown until the next click
  std::unique_ptr<Scene> scene_;  // rebuilt when dirty
  bool dirty_ = true;
  HWND scrollBar_ = nullptr;  // the side list's, a child: it goes with the window
  std::size_t firstRow_ = 0;  // of the side list, when it holds more rows than fit
  int wheelDelta_ = 0;        // wheel turns not yet worth a row
};

}  // namespace sim::sheet
