// The sheet's list of elements beside the drawing: an owner-data list view in report view,
// one row per element, whose header, scroll bar and wheel are the control's own and whose
// rows the sheet paints. It keeps no selection of its own: a click on a row goes to the
// sheet, which selects in the host, and every row shows the host's selection.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>

#include "sim/sheet/paint.h"

namespace sim::sheet {

class SideList {
 public:
  struct Events {
    std::function<void(std::optional<std::size_t> row)> hover;  // the row under the mouse, none once it left
    std::function<void(std::size_t row, bool ctrl)> click;
  };
  // The control id its parent's WM_MEASUREITEM and WM_DRAWITEM name it by.
  static constexpr int kId = 1;

  SideList() = default;
  SideList(const SideList&) = delete;
  SideList& operator=(const SideList&) = delete;

  // The list in `parent`, which answers its WM_MEASUREITEM with the rows' height and paints
  // its rows on WM_DRAWITEM. False when Windows refused.
  bool Create(HWND parent, Events events);
  HWND hwnd() const { return hwnd_; }

  // The header's font, for the window's DPI.
  void SetFont(HFONT font);
  // Its place in the parent's client area; the columns fill its width at `dpi`.
  void Place(const RECT& rect, UINT dpi);
  // `count` rows, every one drawn afresh.
  void ShowRows(std::size_t count);
  // Where the row WM_DRAWITEM asks for is, and its cells.
  RowCells CellsOf(const DRAWITEMSTRUCT& item) const;
  // The wheel, turned anywhere over the sheet: the drawing neither scrolls nor zooms, so it
  // is the list's.
  void TurnWheel(WPARAM wparam, LPARAM lparam);

 private:
  static LRESULT CALLBACK ListProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR self);
  std::optional<std::size_t> RowAt(POINT at) const;

  HWND hwnd_ = nullptr;  // a child: it goes with its parent
  Events events_;
  RECT placed_{};
  UINT dpi_ = 0;
  std::size_t rows_ = 0;
  bool tracking_ = false;
  bool turning_ = false;
};

}  // namespace sim::sheet
