// The window procedure that hands each message to the window's object, and the class
// registered once.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "win32/window_class.h"

namespace {

constexpr wchar_t kClassName[] = L"quorvel.test.Window";
constexpr UINT kPing = WM_APP + 7;

// The window is given this object's address at creation, so the object must stay where it is while
// the window lives. The class has to be registered first, or creation fails and hwnd_ stays null.
class TestWindow {
 public:
  explicit TestWindow(HINSTANCE instance) {
    // The result is dropped because hwnd_ is set by the window procedure, a friend of this class,
    // while the window is being created. HWND_MESSAGE makes a message-only window, which is never
    // on screen.
    CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
  }
  ~TestWindow() {
    // hwnd_ is already null if the window was destroyed earlier, so it is not destroyed twice.
    if (hwnd_) DestroyWindow(hwnd_);
  }

  HWND hwnd() const { return hwnd_; }
  std::vector<WPARAM> pings;
  bool destroyed = false;

 private:
  template <class Window>
  friend LRESULT CALLBACK win32::WindowProcOf(HWND, UINT, WPARAM, LPARAM);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kPing) {
      pings.push_back(wParam);
      // DefWindowProcW answers 0 to this message, so 42 proves that the object handled it.
      return 42;
    }
    if (message == WM_NCDESTROY) {
      destroyed = true;
      // WM_NCDESTROY is the last message a window gets. The member is cleared first, and the local
      // copy still gives the default handling a valid handle.
      const HWND gone = std::exchange(hwnd_, nullptr);
      return DefWindowProcW(gone, message, wParam, lParam);
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
  }

  HWND hwnd_ = nullptr;
};

TEST(WindowClassTest, EachWindowsMessagesReachItsOwnObject) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  int described = 0;
  // The second round finds the class already registered and must not call the lambda again.
  for (int i = 0; i < 2; ++i)
    win32::RegisterWindowClass<TestWindow>(instance, kClassName, [&](WNDCLASSEXW&) { ++described; });
  EXPECT_EQ(described, 1) << "the class was described again once registered";

  TestWindow first(instance), second(instance);
  ASSERT_NE(first.hwnd(), nullptr);
  ASSERT_NE(second.hwnd(), nullptr);
  EXPECT_EQ(SendMessageW(first.hwnd(), kPing, 1, 0), 42);
  EXPECT_EQ(SendMessageW(second.hwnd(), kPing, 2, 0), 42);
  EXPECT_EQ(first.pings, std::vector<WPARAM>{1});
  EXPECT_EQ(second.pings, std::vector<WPARAM>{2});

  const HWND window = first.hwnd();
  // DestroyWindow sends WM_NCDESTROY before it returns, so the results can be checked at once.
  DestroyWindow(window);
  EXPECT_TRUE(first.destroyed);
  EXPECT_EQ(first.hwnd(), nullptr);
}

// The pointer over every window of a class registered here is the default arrow, whatever
// else `describe` gives the class.
TEST(WindowClassTest, TheClassCursorIsTheArrow) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  win32::RegisterWindowClass<TestWindow>(instance, kClassName);
  WNDCLASSEXW registered{};
  registered.cbSize = sizeof registered;
  ASSERT_TRUE(GetClassInfoExW(instance, kClassName, &registered));
  EXPECT_EQ(registered.hCursor, LoadCursorW(nullptr, IDC_ARROW));
  // Two failed loads would both give null and compare equal; this rules that out.
  EXPECT_NE(registered.hCursor, nullptr);
}

TEST(WindowClassTest, AWindowWhoseObjectLetGoGetsTheDefaultHandling) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  win32::RegisterWindowClass<TestWindow>(instance, kClassName);
  TestWindow window(instance);
  ASSERT_NE(window.hwnd(), nullptr);
  // Cuts the link from window to object that the window procedure follows. The object keeps hwnd_,
  // so its destructor still destroys the window.
  SetWindowLongPtrW(window.hwnd(), GWLP_USERDATA, 0);
  EXPECT_EQ(SendMessageW(window.hwnd(), kPing, 3, 0), 0);
  EXPECT_TRUE(window.pings.empty());
}

}  // namespace
