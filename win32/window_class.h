// A window class per kind of window, each window belonging to one object: the window
// procedure hands every message to that object, and the class is registered once.
#pragma once

#include <windows.h>

namespace win32 {

// The window procedure of `Window`'s class. The object comes in CreateWindowEx's last
// argument and rides in GWLP_USERDATA from WM_NCCREATE on; it learns its handle in its
// member `hwnd_` then, and gets each message in its HandleMessage. Messages that arrive
// before WM_NCCREATE, or after the object has detached itself (GWLP_USERDATA set to 0), get
// the default handling.
template <class Window>
LRESULT CALLBACK WindowProcOf(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->HandleMessage(message, wParam, lParam);
}

// Registers `name` in `instance` for `Window`'s windows, with the arrow cursor, unless it is
// registered already. `describe` adds what else the class has (icons, background) and runs
// only when the class is made, so that nothing it loads is loaded twice.
template <class Window, class Describe>
void RegisterWindowClass(HINSTANCE instance, const wchar_t* name, Describe&& describe) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (GetClassInfoExW(instance, name, &windowClass)) return;
  windowClass = WNDCLASSEXW{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &WindowProcOf<Window>;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = name;
  describe(windowClass);
  RegisterClassExW(&windowClass);
}

template <class Window>
void RegisterWindowClass(HINSTANCE instance, const wchar_t* name) {
  RegisterWindowClass<Window>(instance, name, [](WNDCLASSEXW&) {});
}

}  // namespace win32
