#include "ui/help_window.h"

#include <windowsx.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "ui/art/help_picture.h"
#include "ui/click.h"
#include "ui/placement.h"
#include "ui/web_link_settings.h"
#include "win32/unique.h"

namespace ui {

namespace {

constexpr wchar_t kClassName[] = L"Quorvel.frmHelp";
// Never seen: the window has no title bar and no taskbar entry.
constexpr wchar_t kCaption[] = L"Form2";
// No frame, no caption; a tool window so that the taskbar leaves it out.
constexpr DWORD kStyle = WS_POPUP | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_TOOLWINDOW;

// What the picture leaves to the eye, said to assistive technology after the page's text.
constexpr wchar_t kWayBack[] = L"\nA click anywhere on the help closes it and brings back the Quorvel window.";

// The picture is drawn for 96 dpi; elsewhere it grows by the nearest whole step, so its text
// and lines stay sharp, and the window is made to fit it.
int HelpScale(UINT dpi) { return std::max(1, static_cast<int>((dpi + 48) / 96)); }

}  // namespace

frmHelp::frmHelp(HINSTANCE instance) : instance_(instance) {
  win32::RegisterWindowClass<frmHelp>(instance_, kClassName);
  // The caption is never shown, and means nothing to anyone.
  accessible_.SetName(std::wstring(art::kHelpTitle));
  accessible_.SetDescription(art::HelpPageText(kLabelText) + kWayBack);
  accessible_.SetActs([this] { return !held_; });
}

frmHelp::~frmHelp() {
  if (hwnd_) {
    onUnload_ = nullptr;  // the main window is going too: nothing to give back
    DestroyWindow(hwnd_);
  }
}

void frmHelp::Show(std::function<void()> onUnload) {
  onUnload_ = std::move(onUnload);
  try {
    if (!picture_) picture_.emplace(art::HelpPicture(kLabelText));
    // Made at the origin, on the primary screen, so that its DPI is that screen's.
    hwnd_ = CreateWindowExW(kExStyle, kClassName, kCaption, kStyle, 0, 0, picture_->width(), picture_->height(),
                            nullptr, nullptr, instance_, this);
  } catch (const std::system_error&) {
    hwnd_ = nullptr;  // GDI could not draw the picture
  }
  if (!hwnd_) {
    // Never leave the user without a window.
    if (auto unload = std::exchange(onUnload_, nullptr)) unload();
    return;
  }
  accessible_.Bind(hwnd_, AccessibleKind::ClickToClose);
  Form_Load();
  ShowWindow(hwnd_, SW_SHOW);
}

LRESULT frmHelp::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return 1;  // the picture covers the whole window
    case WM_LBUTTONDOWN: OnLButtonDown(); return 0;
    case WM_LBUTTONUP: OnLButtonUp(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); return 0;
    case BM_CLICK: Form_Click(); return 0;  // the default action's click
    case WM_CLOSE:
      if (held_) return 0;
      break;
    case WM_GETOBJECT:
      if (const LRESULT answer = accessible_.OnGetObject(wParam, lParam)) return answer;
      break;
    case WM_NCDESTROY: {
      const HWND gone = hwnd_;
      OnNcDestroy();
      return DefWindowProcW(gone, message, wParam, lParam);
    }
  }
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

void frmHelp::Form_Load() {
  scale_ = HelpScale(GetDpiForWindow(hwnd_));
  RECT outer{0, 0, picture_->width() * scale_, picture_->height() * scale_};
  // Borderless: the outer size is the client size; asked all the same, for any style change.
  AdjustWindowRectExForDpi(&outer, kStyle, FALSE, kExStyle, GetDpiForWindow(hwnd_));
  SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CentreOnPrimaryScreen(hwnd_);
}

// A click is a press and a release on the window, as for a button: pressing here and letting
// go elsewhere is no click.
void frmHelp::OnLButtonDown() { PressToClick(hwnd_); }

void frmHelp::OnLButtonUp(POINT at) {
  if (ReleaseEndsClick(hwnd_, at)) Form_Click();
}

void frmHelp::Form_Click() {
  if (held_) return;
  // The main window comes back from OnNcDestroy, which every way of closing passes through.
  DestroyWindow(hwnd_);
}

void frmHelp::OnPaint() {
  const win32::UniquePaintDC paint(hwnd_);
  RECT client{};
  GetClientRect(hwnd_, &client);
  picture_->Draw(paint.get(), client, scale_);
}

void frmHelp::OnNcDestroy() {
  accessible_.Detach();
  hwnd_ = nullptr;
  if (auto unload = std::exchange(onUnload_, nullptr)) unload();
}

}  // namespace ui
