#include "ui/web_link.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <string>
#include <utility>

#include "ui/click.h"
#include "win32/system_library.h"
#include "win32/unique.h"

namespace ui {

namespace {

// The folder that holds the program file, in the ANSI code page, as the shell call takes it.
std::string ProgramFolder() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return {};
  // "C:\" keeps its backslash: "C:" alone would mean the current folder of drive C.
  path.resize(slash == 2 && path[1] == ':' ? slash + 1 : slash);
  return path;
}

// shell32 is loaded at the first click on the link, not with the program: most runs never make
// the call. It stays loaded from then on.
// Wine: each DLL loaded at start costs visibly; on Windows time a start with shell32 linked as usual first.
decltype(&ShellExecuteA) ShellExecuteAOnDemand() {
  static const win32::UniqueModule shell32 = win32::LoadSystemLibrary(L"shell32.dll");
  return win32::FunctionOf<decltype(&ShellExecuteA)>(shell32, "ShellExecuteA");
}

}  // namespace

void WebLink::Attach(HWND label, std::function<void()> onMouseMove, std::function<void()> onClick) {
  onMouseMove_ = std::move(onMouseMove);
  onClick_ = std::move(onClick);
  SetWindowSubclass(label, &LabelProc, 0, reinterpret_cast<DWORD_PTR>(this));
  accessible_.Attach(label, AccessibleKind::Link);
}

// A click on the link is a press and a release over it. The static's own notification comes
// on the press, and a quick second press comes as a double-click, which it does not report as
// a click at all; so the label takes the click as a button does.
LRESULT CALLBACK WebLink::LabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
  WebLink& link = *reinterpret_cast<WebLink*>(self);
  switch (message) {
    case WM_MOUSEMOVE: link.onMouseMove_(); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: PressToClick(hwnd); return 0;
    case WM_LBUTTONUP:
      if (ReleaseEndsClick(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) link.onClick_();
      return 0;
    case BM_CLICK: link.onClick_(); return 0;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

void CallShellExecute(HWND owner, const char* operation, const char* file, const char* parameters,
                      const char* directory, int show) {
  if (const auto shellExecute = ShellExecuteAOnDemand())
    shellExecute(owner, operation, file, parameters, directory, show);
}

void WebLink::Open(HWND owner, const char* url) const {
  const std::string folder = ProgramFolder();
  // No operation: the shell's default action for the address, which opens it in the browser.
  shellExecute_(owner, "", url, "", folder.c_str(), SW_SHOWNORMAL);
}

}  // namespace ui
