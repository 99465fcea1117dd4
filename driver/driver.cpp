/*
 * Drives and inspects another process's windows from outside. Lookups and screen captures are
 * single looks at the current state; WaitForMessageBox and DifferingPixels repeat them through
 * WaitUntil, because the other process paints and answers in its own time. Input takes two routes:
 * the Post functions put messages in one window's queue, while the Type, Press, Release and Click
 * functions go through SendInput, where focus and pointer position decide the target.
 * StoppedProcesses and HeldKey undo their effect in their destructors, so their scope sets how
 * long it lasts.
 */
#include "driver/driver.h"

#include <tlhelp32.h>

#include <algorithm>
#include <thread>

#include "win32/dib_section.h"
#include "win32/unique.h"

namespace driver {

using namespace std::chrono_literals;

namespace {

constexpr auto kPollInterval = 20ms;

// The screen's pixels as a 32-bit top-down DIB reads them.
struct ScreenCopy {
  // The order of the members matters: memory is made from screen, and selected needs both memory
  // and dib. Destruction runs in reverse, so selected goes before the bitmap and the DC it was
  // given.
  win32::UniqueWindowDC screen{nullptr};
  win32::UniqueDC memory{CreateCompatibleDC(screen.get())};
  win32::DibSection dib;
  win32::UniqueSelectObject selected;

  ScreenCopy(int width, int height)
      : dib(win32::CreateTopDownDib(screen.get(), width, height, 32)), selected(memory.get(), dib.bitmap.get()) {}

  // Once GDI has finished drawing into it.
  const std::uint32_t* pixels() const {
    GdiFlush();
    return static_cast<const std::uint32_t*>(dib.bits);
  }
};

// The DIB keeps red in the higher byte and COLORREF in the lowest, so 0x00FF8000 becomes
// 0x000080FF; the unused top byte is dropped.
COLORREF FromDib(std::uint32_t bgrx) { return RGB((bgrx >> 16) & 0xFF, (bgrx >> 8) & 0xFF, bgrx & 0xFF); }

// Draws `icon` as the message box does (its size, on the background around it) and counts
// the pixels that differ from what the screen shows.
int Difference(const Pixels& shown, HICON icon) {
  ScreenCopy drawn(shown.width(), shown.height());
  // The top left pixel stands for the background, which holds as long as the icon leaves that
  // corner uncovered.
  const win32::UniqueBrush background(CreateSolidBrush(shown.at(0, 0)));
  RECT all{0, 0, shown.width(), shown.height()};
  FillRect(drawn.memory.get(), &all, background.get());
  DrawIconEx(drawn.memory.get(), 0, 0, icon, shown.width(), shown.height(), 0, nullptr, DI_NORMAL);
  int differing = 0;
  const std::uint32_t* pixels = drawn.pixels();
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (FromDib(pixels[y * shown.width() + x]) != shown.at(x, y)) ++differing;
  return differing;
}

// Icon handles are the owning process's own, so the box's icon is recognised by its pixels:
// the system's icons drawn here must match what the screen shows.
BoxIcon IconOf(HWND box) {
  for (HWND child : Children(box)) {
    // The static control's type is a number in the low style bits, not a flag, so it is masked out
    // and compared whole.
    if (ClassOf(child) != L"Static" || (StyleOf(child) & SS_TYPEMASK) != SS_ICON) continue;
    if (!SendMessageW(child, STM_GETICON, 0, 0)) return BoxIcon::None;
    const Pixels shown = Pixels::Capture(ClientRectOnScreen(child));
    if (Difference(shown, LoadIconW(nullptr, IDI_HAND)) == 0) return BoxIcon::Error;
    if (Difference(shown, LoadIconW(nullptr, IDI_ASTERISK)) == 0) return BoxIcon::Information;
    // Also the answer while the icon is not fully painted, which is why WaitForMessageBox keeps
    // asking as long as it gets Other.
    return BoxIcon::Other;
  }
  return BoxIcon::None;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Checked before the deadline, so the condition runs at least once even with a zero timeout,
    // and once more after the last sleep.
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

// ---- Processes ----

ChildProcess ChildProcess::Start(const std::wstring& exe, const std::wstring& arguments) {
  return ChildProcess(StartProcess(exe, arguments));
}

ChildProcess::~ChildProcess() {
  if (running()) Terminate(1, 5s);
}

StoppedProcesses::StoppedProcesses(std::wstring_view exeName) {
  const win32::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPTHREAD, 0));
  std::vector<DWORD> processes;
  PROCESSENTRY32W process{};
  // The system rejects the structure unless its size is filled in first; the same goes for the
  // thread entry below.
  process.dwSize = sizeof process;
  for (BOOL more = Process32FirstW(snapshot.get(), &process); more; more = Process32NextW(snapshot.get(), &process))
    if (_wcsicmp(process.szExeFile, std::wstring(exeName).c_str()) == 0) processes.push_back(process.th32ProcessID);
  THREADENTRY32 thread{};
  thread.dwSize = sizeof thread;
  for (BOOL more = Thread32First(snapshot.get(), &thread); more; more = Thread32Next(snapshot.get(), &thread)) {
    // A thread snapshot covers the whole system, so threads are filtered by the process ids
    // gathered above.
    if (std::find(processes.begin(), processes.end(), thread.th32OwnerProcessID) == processes.end()) continue;
    win32::UniqueHandle handle(OpenThread(THREAD_SUSPEND_RESUME, FALSE, thread.th32ThreadID));
    // Only threads that were really suspended are kept, so the destructor's single ResumeThread
    // balances one suspension each. A thread that ended since the snapshot fails to open and is
    // skipped.
    if (handle && SuspendThread(handle.get()) != static_cast<DWORD>(-1)) threads_.push_back(std::move(handle));
  }
}

StoppedProcesses::~StoppedProcesses() {
  for (const win32::UniqueHandle& thread : threads_) ResumeThread(thread.get());
}

// ---- Windows ----

std::wstring TextOf(HWND window) {
  // WM_GETTEXT answers even for another process's controls, with a timeout for a hung one.
  wchar_t buffer[512] = {};
  // Stays 0 if no answer arrives, which gives an empty string. The count leaves out the
  // terminating null, so longer texts are cut to 511 characters.
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000,
                      &copied);
  return std::wstring(buffer, copied);
}

std::wstring ClassOf(HWND window) {
  wchar_t buffer[256] = {};
  const int length = GetClassNameW(window, buffer, static_cast<int>(std::size(buffer)));
  return std::wstring(buffer, static_cast<std::size_t>(length));
}

LONG StyleOf(HWND window) { return GetWindowLongW(window, GWL_STYLE); }
LONG ExStyleOf(HWND window) { return GetWindowLongW(window, GWL_EXSTYLE); }

std::vector<HWND> TopLevelWindows(DWORD processId) {
  struct Search {
    DWORD processId;
    std::vector<HWND> found;
  } search{processId, {}};
  // EnumWindows returns after the last callback, so the callback may use the local search through
  // its pointer; returning TRUE keeps the enumeration going.
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& state = *reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == state.processId) state.found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  return children;
}

HWND ChildWithText(HWND parent, std::wstring_view text) {
  // The match is exact, including any "&" that marks a mnemonic, and the first child in z-order
  // wins among equal texts.
  for (HWND child : Children(parent))
    if (TextOf(child) == text) return child;
  return nullptr;
}

RECT RectInParent(HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  // The RECT is passed as two points, its top left and bottom right corners; the null source means
  // screen coordinates.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

RECT ClientRectOnScreen(HWND window) {
  RECT rect{};
  GetClientRect(window, &rect);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

SIZE SizeOf(const RECT& rect) { return SIZE{rect.right - rect.left, rect.bottom - rect.top}; }

// ---- Pixels ----

Pixels Pixels::Capture(const RECT& screenRect) {
  Pixels result;
  result.width_ = screenRect.right - screenRect.left;
  result.height_ = screenRect.bottom - screenRect.top;
  if (result.width_ <= 0 || result.height_ <= 0) return result;
  ScreenCopy copy(result.width_, result.height_);
  // Copies from the screen rather than the window, so anything lying on top of the rectangle is
  // captured too.
  BitBlt(copy.memory.get(), 0, 0, result.width_, result.height_, copy.screen.get(), screenRect.left, screenRect.top,
         SRCCOPY);
  const std::uint32_t* pixels = copy.pixels();
  result.pixels_.reserve(static_cast<std::size_t>(result.width_) * static_cast<std::size_t>(result.height_));
  for (int i = 0; i < result.width_ * result.height_; ++i) result.pixels_.push_back(FromDib(pixels[i]));
  return result;
}

COLORREF Pixels::at(int x, int y) const {
  // Only the combined index is range-checked, by vector::at, so x must stay below the width: x
  // equal to it would reach into the next row.
  return pixels_.at(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x));
}

bool Pixels::Contains(COLORREF colour) const {
  for (COLORREF pixel : pixels_)
    if (pixel == colour) return true;
  return false;
}

int DifferingPixels(HWND window, int width, int height, const std::function<Rgb8(int x, int y)>& expected,
                    std::chrono::milliseconds timeout) {
  // Every pixel counts as differing until a capture is large enough to compare, so a window that
  // stays too small returns width * height.
  int differing = width * height;
  WaitUntil(
      [&] {
        const Pixels shown = Pixels::Capture(ClientRectOnScreen(window));
        if (shown.width() < width || shown.height() < height) return false;
        differing = 0;
        for (int y = 0; y < height; ++y)
          for (int x = 0; x < width; ++x) {
            const Rgb8 want = expected(x, y);
            if (shown.at(x, y) != RGB(want.r, want.g, want.b)) ++differing;
          }
        return differing == 0;
      },
      timeout);
  return differing;
}

// ---- Message boxes ----

std::optional<SeenMessageBox> WaitForMessageBox(DWORD processId, std::chrono::milliseconds timeout) {
  SeenMessageBox box;
  const bool found = WaitUntil(
      [&] {
        for (HWND window : TopLevelWindows(processId)) {
          if (ClassOf(window) != L"#32770" || !IsWindowVisible(window)) continue;
          const HWND text = GetDlgItem(window, 0xFFFF);
          // Other dialogs share the class #32770; one without this control, or whose text is still
          // empty, is passed over and looked at again in the next round.
          if (!text || TextOf(text).empty()) continue;
          box.hwnd = window;
          return true;
        }
        return false;
      },
      timeout);
  if (!found) return std::nullopt;
  box.owner = GetWindow(box.hwnd, GW_OWNER);
  box.title = TextOf(box.hwnd);
  box.text = TextOf(GetDlgItem(box.hwnd, 0xFFFF));
  for (HWND child : Children(box.hwnd))
    if (ClassOf(child) == L"Button" && (StyleOf(child) & WS_VISIBLE)) ++box.buttons;
  // The icon is drawn once the box has painted itself.
  UpdateWindow(box.hwnd);
  // A box whose icon still matches neither system icon after two seconds is returned with Other
  // rather than as a failure.
  WaitUntil([&] { return (box.icon = IconOf(box.hwnd)) != BoxIcon::Other; }, 2s);
  return box;
}

void PressOk(const SeenMessageBox& box) {
  if (HWND ok = GetDlgItem(box.hwnd, IDOK)) PostClick(ok);
}

// ---- Input ----

void PostClick(HWND button) { PostMessageW(button, BM_CLICK, 0, 0); }

void PostMouseClick(HWND window, POINT at) {
  const LPARAM where = MAKELPARAM(at.x, at.y);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
  PostMessageW(window, WM_LBUTTONUP, 0, where);
}

void PostKey(HWND window, WORD key) {
  const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  PostMessageW(window, WM_KEYDOWN, key, 1 | (static_cast<LPARAM>(scan) << 16));
  // The low word is the repeat count, the scan code starts at bit 16, and bits 30 and 31 mark a
  // key that was down and is now released. With scan code 0x1C, down is 0x001C0001 and up is
  // 0xC01C0001.
  PostMessageW(window, WM_KEYUP, key, 1 | (static_cast<LPARAM>(scan) << 16) | (1LL << 30) | (1LL << 31));
}

void PostAltKey(HWND window, WORD key) {
  // Bit 29: the Alt key was down, which makes these the system keystrokes Alt+key sends.
  const LPARAM alt = 1LL << 29;
  const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  PostMessageW(window, WM_SYSKEYDOWN, key, 1 | (static_cast<LPARAM>(scan) << 16) | alt);
  PostMessageW(window, WM_SYSKEYUP, key, 1 | (static_cast<LPARAM>(scan) << 16) | alt | (1LL << 30) | (1LL << 31));
}

namespace {

void SendKeyboard(WORD key, DWORD flags) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

// The button event at a point of the primary screen, which absolute input gives in 1/65536
// of its size: rounded up, so that the system's rounding down lands on the pixel itself.
void SendMouse(HWND window, POINT at, DWORD button, DWORD data = 0) {
  MapWindowPoints(window, nullptr, &at, 1);
  const LONG width = GetSystemMetrics(SM_CXSCREEN);
  const LONG height = GetSystemMetrics(SM_CYSCREEN);
  INPUT input{};
  input.type = INPUT_MOUSE;
  // On a screen 1920 wide, x = 100 gives 3414, which maps back to 100.02 and so to pixel 100;
  // rounded down, 3413 would map to 99.99 and land on 99. The product is a 32-bit LONG, so x must
  // stay below 32768.
  input.mi.dx = (at.x * 65536 + width - 1) / width;
  input.mi.dy = (at.y * 65536 + height - 1) / height;
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | button;
  input.mi.mouseData = data;
  SendInput(1, &input, sizeof input);
}

}  // namespace

void TypeKey(WORD key) {
  SendKeyboard(key, 0);
  SendKeyboard(key, KEYEVENTF_KEYUP);
}

void TypeAltKey(WORD key) {
  // Alt goes down first and up last, so that the key arrives as a system keystroke.
  SendKeyboard(VK_MENU, 0);
  TypeKey(key);
  SendKeyboard(VK_MENU, KEYEVENTF_KEYUP);
}

void MovePointer(HWND window, POINT at) {
  MapWindowPoints(window, nullptr, &at, 1);
  SetCursorPos(at.x, at.y);
}

void PressMouseButton(HWND window, POINT at) { SendMouse(window, at, MOUSEEVENTF_LEFTDOWN); }
void ReleaseMouseButton(HWND window, POINT at) { SendMouse(window, at, MOUSEEVENTF_LEFTUP); }

void ClickMouse(HWND window, POINT at) {
  PressMouseButton(window, at);
  ReleaseMouseButton(window, at);
}

void TurnMouseWheel(HWND window, POINT at, int notches) {
  // The cast keeps the bits of a negative turn: -1 notch is -120, sent as 0xFFFFFF88, which the
  // system reads as signed again.
  SendMouse(window, at, MOUSEEVENTF_WHEEL, static_cast<DWORD>(notches * WHEEL_DELTA));
}

HeldKey::HeldKey(WORD key) : key_(key) { SendKeyboard(key_, 0); }
HeldKey::~HeldKey() { SendKeyboard(key_, KEYEVENTF_KEYUP); }

HWND FocusOf(HWND window) {
  // GetFocus sees only the calling thread's own input queue, so the owning thread is asked
  // instead; cbSize must be set or the call fails.
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

}  // namespace driver
