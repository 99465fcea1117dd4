// hostsim's sheet window: the active Draft document drawn as a CAD sheet, with a list of
// its elements and their layers beside it. Clicks on it change the host's selection, so
// what is drawn selected is exactly what a client reads from the selection.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "sim/model/sim_host.h"
#include "sim/sheet/fonts.h"
#include "sim/sheet/geometry.h"
#include "sim/sheet/paint.h"
#include "sim/sheet/scene.h"
#include "sim/sheet/side_list.h"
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
  template <class Window>
  friend LRESULT CALLBACK win32::WindowProcOf(HWND, UINT, WPARAM, LPARAM);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void OnPaint();
  void OnDrawItem(const DRAWITEMSTRUCT& item);
  void OnMeasureItem(MEASUREITEMSTRUCT& item) const;
  void OnSize();
  void OnSceneChanged();
  void OnMouseMove(POINT at);
  void OnMouseLeave();
  void OnLeftButtonDown(POINT at, bool ctrl);
  void OnDpiChanged(UINT dpi, const RECT& suggested);

  // Lays the scene out afresh, and the list beside it, now.
  void RebuildScene();
  const Scene& CurrentScene();
  Frame FrameNow() const;
  // A click on `element`, or on empty paper, with Ctrl held or not.
  void Pick(std::optional<std::size_t> element, bool ctrl);
  // The element under the mouse, which the sheet's drawing or its list found.
  void SetHover(std::optional<std::size_t> element, bool inList);

  sim::Host& host_;
  const Geometries& geometries_;
  HWND hwnd_ = nullptr;
  UINT dpi_ = 96;
  SheetFonts fonts_;
  SideList list_;
  std::optional<Scene> scene_;
  bool dirty_ = true;           // the scene no longer shows the host
  bool rebuildPosted_ = false;  // a rebuild waits in the queue
  std::optional<std::size_t> hover_;
  bool hoverInList_ = false;  // whether the list found hover_, or the drawing did
  bool tracking_ = false;
  std::wstring status_;  // the last after-edit step, shown until the next click
};

}  // namespace sim::sheet
