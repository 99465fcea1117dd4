#include "sim/sheet/side_list.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "sim/sheet/look.h"

namespace sim::sheet {

namespace {

using look::Px;

// The sample's column has no title.
constexpr std::array<const wchar_t*, 4> kColumnTitles = {L"", L"Name", L"Kind", L"Layer"};

}  // namespace

bool SideList::Create(HWND parent, Events events) {
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);
  events_ = std::move(events);
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | LVS_REPORT | LVS_OWNERDATA | LVS_OWNERDRAWFIXED |
                      LVS_NOSORTHEADER | LVS_SHAREIMAGELISTS;
  hwnd_ = CreateWindowExW(0, WC_LISTVIEWW, nullptr, style, 0, 0, 0, 0, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(kId)), GetModuleHandleW(nullptr), nullptr);
  if (!hwnd_) return false;
  ListView_SetExtendedListViewStyle(hwnd_, LVS_EX_FULLROWSELECT);
  ListView_SetBkColor(hwnd_, look::kPanelBack);
  for (int i = 0; i < static_cast<int>(kColumnTitles.size()); ++i) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<wchar_t*>(kColumnTitles[static_cast<std::size_t>(i)]);
    ListView_InsertColumn(hwnd_, i, &column);
  }
  SetWindowSubclass(hwnd_, &ListProc, 0, reinterpret_cast<DWORD_PTR>(this));
  return true;
}

void SideList::SetFont(HFONT font) { SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }

void SideList::Place(const RECT& rect, UINT dpi) {
  if (!hwnd_ || (EqualRect(&rect, &placed_) && dpi == dpi_)) return;
  placed_ = rect;
  dpi_ = dpi;
  // The layer column takes what the others leave, the scroll bar's room kept, so that the
  // list never scrolls sideways.
  const std::array<int, 3> fixed = {Px(look::kSampleColumn, dpi), Px(look::kNameColumn, dpi),
                                    Px(look::kKindColumn, dpi)};
  int rest = rect.right - rect.left - GetSystemMetricsForDpi(SM_CXVSCROLL, dpi);
  for (int i = 0; i < static_cast<int>(fixed.size()); ++i) {
    ListView_SetColumnWidth(hwnd_, i, fixed[static_cast<std::size_t>(i)]);
    rest -= fixed[static_cast<std::size_t>(i)];
  }
  ListView_SetColumnWidth(hwnd_, static_cast<int>(fixed.size()), std::max(rest, 0));
  // A change of size is also when the list asks its parent for the rows' height again.
  MoveWindow(hwnd_, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

void SideList::ShowRows(std::size_t count) {
  if (!hwnd_) return;
  if (count != rows_) {
    rows_ = count;
    ListView_SetItemCountEx(hwnd_, static_cast<int>(count), LVSICF_NOSCROLL);
  }
  InvalidateRect(hwnd_, nullptr, FALSE);
}

RowCells SideList::CellsOf(const DRAWITEMSTRUCT& item) const {
  RowCells cells{};
  RECT* const columns[] = {&cells.sample, &cells.name, &cells.kind, &cells.layer};
  LONG left = item.rcItem.left;
  for (int i = 0; i < static_cast<int>(std::size(columns)); ++i) {
    const LONG right = left + ListView_GetColumnWidth(hwnd_, i);
    *columns[i] = {left, item.rcItem.top, right, item.rcItem.bottom};
    left = right;
  }
  // The row's mark reaches the list's edge, past the last column.
  RECT client{};
  GetClientRect(hwnd_, &client);
  cells.row = {item.rcItem.left, item.rcItem.top, std::max(left, client.right), item.rcItem.bottom};
  return cells;
}

void SideList::TurnWheel(WPARAM wparam, LPARAM lparam) {
  // The list hands a wheel it does not take to its parent, which would hand it back.
  if (!hwnd_ || std::exchange(turning_, true)) return;
  // Without the keys held: with Ctrl or Shift the list would not scroll.
  SendMessageW(hwnd_, WM_MOUSEWHEEL, MAKEWPARAM(0, HIWORD(wparam)), lparam);
  turning_ = false;
}

std::optional<std::size_t> SideList::RowAt(POINT at) const {
  LVHITTESTINFO hit{};
  hit.pt = at;
  const int row = ListView_SubItemHitTest(hwnd_, &hit);
  if (row < 0 || static_cast<std::size_t>(row) >= rows_) return std::nullopt;
  return static_cast<std::size_t>(row);
}

// The list's own selection never changes: a press on a row is the sheet's click, taken before
// the list would select, focus or drag, and a press elsewhere in the list does nothing, as
// the right button does anywhere. Only the mouse's place is watched on its way through.
LRESULT CALLBACK SideList::ListProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR self) {
  SideList& list = *reinterpret_cast<SideList*>(self);
  const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (const std::optional<std::size_t> row = list.RowAt(at)) list.events_.click(*row, (wparam & MK_CONTROL) != 0);
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: return 0;
    case WM_MOUSEMOVE:
      if (!list.tracking_) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
        list.tracking_ = TrackMouseEvent(&track) != FALSE;
      }
      list.events_.hover(list.RowAt(at));
      break;
    case WM_MOUSELEAVE:
      list.tracking_ = false;
      list.events_.hover(std::nullopt);
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, &ListProc, 0);
      list.hwnd_ = nullptr;
      break;
    default: break;
  }
  return DefSubclassProc(hwnd, message, wparam, lparam);
}

}  // namespace sim::sheet
