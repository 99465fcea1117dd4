// What the window tests and the benchmarks use to look at another process's windows the way a
// user would: start the exes, find their windows, read texts, styles, rectangles and pixels,
// and give input.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/start_process.h"
#include "win32/process.h"

namespace driver {

// Polls until `condition` holds or `timeout` has passed; says which.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kPatience);

// A process a test started, ended with the test if it is still running, so that no test
// leaves one behind.
class ChildProcess : public win32::Process {
 public:
  // Starts `exe` with `arguments`; standard handles are not inherited.
  static ChildProcess Start(const std::wstring& exe, const std::wstring& arguments = {});
  ChildProcess(ChildProcess&& other) noexcept = default;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ~ChildProcess();

  bool WaitForExit(std::chrono::milliseconds timeout = kPatience) const { return Process::WaitForExit(timeout); }

 private:
  explicit ChildProcess(win32::Process process) noexcept : win32::Process(std::move(process)) {}
};

// Every thread of the processes running `exeName` ("hostsim.exe") stopped for as long as this
// lives: a call into them waits until it ends, as a host that hangs would make it.
class StoppedProcesses {
 public:
  explicit StoppedProcesses(std::wstring_view exeName);
  ~StoppedProcesses();
  StoppedProcesses(const StoppedProcesses&) = delete;
  StoppedProcesses& operator=(const StoppedProcesses&) = delete;

  // How many threads were stopped: 0 when no such process runs.
  std::size_t threads() const { return threads_.size(); }

 private:
  std::vector<win32::UniqueHandle> threads_;
};

std::wstring TextOf(HWND window);
std::wstring ClassOf(HWND window);
LONG StyleOf(HWND window);
LONG ExStyleOf(HWND window);

// Top-level windows of a process, visible or not, in z-order.
std::vector<HWND> TopLevelWindows(DWORD processId);
// The child windows directly under `parent`, in z-order (the order Tab follows).
std::vector<HWND> Children(HWND parent);
HWND ChildWithText(HWND parent, std::wstring_view text);

// A child's rectangle in its parent's client area.
RECT RectInParent(HWND child);
RECT ClientRectOnScreen(HWND window);
SIZE SizeOf(const RECT& rect);

// Pixels as the screen shows them, top-down.
class Pixels {
 public:
  static Pixels Capture(const RECT& screenRect);
  int width() const { return width_; }
  int height() const { return height_; }
  COLORREF at(int x, int y) const;
  bool Contains(COLORREF colour) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<COLORREF> pixels_;
};

// How many pixels of the window's client area differ from `expected` (top-down RGB rows,
// compared from the top-left corner), once the window has painted: it is asked again until
// they agree or `timeout` has passed.
struct Rgb8 {
  unsigned char r, g, b;
};
int DifferingPixels(HWND window, int width, int height, const std::function<Rgb8(int x, int y)>& expected,
                    std::chrono::milliseconds timeout = std::chrono::seconds(5));

enum class BoxIcon { None, Error, Information, Other };

struct SeenMessageBox {
  HWND hwnd = nullptr;
  HWND owner = nullptr;
  std::wstring title;
  std::wstring text;
  BoxIcon icon = BoxIcon::None;
  int buttons = 0;  // push buttons in the box
};

// The first visible message box (class #32770) of the process, once its text is in place.
std::optional<SeenMessageBox> WaitForMessageBox(DWORD processId, std::chrono::milliseconds timeout = kPatience);
// Presses OK the way a user's click would: posted, so that the box's own loop handles it.
void PressOk(const SeenMessageBox& box);

// Posted input: each call returns at once, the target handles it in its own loop.
void PostClick(HWND button);  // BM_CLICK
void PostMouseClick(HWND window, POINT clientPoint);
void PostKey(HWND window, WORD virtualKey);
void PostAltKey(HWND window, WORD virtualKey);  // Alt held down with the key

// Real input, as the keyboard and the mouse give it: the window system decides where it goes
// (the focused control, the window under the pointer, the one holding the capture), and a
// character typed reaches its target before the next key.
void TypeKey(WORD virtualKey);
void TypeAltKey(WORD virtualKey);  // Alt held down with the key
void MovePointer(HWND window, POINT clientPoint);
// The left button, pressed or released at a point of `window`'s client area: the pointer
// moves there in the same input, so that no late pointer move from the display can put the
// button's event anywhere else.
void PressMouseButton(HWND window, POINT clientPoint);
void ReleaseMouseButton(HWND window, POINT clientPoint);
void ClickMouse(HWND window, POINT clientPoint);
// The wheel turned by `notches` (negative: towards the user), the pointer at a point of
// `window`; the window with the focus scrolls.
void TurnMouseWheel(HWND window, POINT clientPoint, int notches);
// A key held down for as long as this lives: a Ctrl+click is a click inside one.
class HeldKey {
 public:
  explicit HeldKey(WORD virtualKey);
  ~HeldKey();
  HeldKey(const HeldKey&) = delete;
  HeldKey& operator=(const HeldKey&) = delete;

 private:
  WORD key_;
};

// The control that has the keyboard focus in the thread that owns `window`.
HWND FocusOf(HWND window);

}  // namespace driver
