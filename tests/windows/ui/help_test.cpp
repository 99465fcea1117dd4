// The help screen: Help swaps the main window for the help picture, and every way of closing
// the picture gives the main window back as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/windows/ui/form1_fixture.h"
#include "ui/art/help_picture.h"
#include "ui/web_link_settings.h"

namespace uitest {

using namespace std::chrono_literals;
namespace {

using HelpScreen = MainWindow;

void ExpectCentred(HWND window) {
  RECT outer{};
  GetWindowRect(window, &outer);
  const SIZE size = SizeOf(outer);
  EXPECT_EQ(outer.left, static_cast<int>(std::floor((GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2.0)));
  EXPECT_EQ(outer.top, static_cast<int>(std::floor((GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2.0)));
}

TEST_F(HelpScreen, ShowsThePictureBorderlessAndAClickBringsTheMainWindowBack) {
  PostClick(Control(L"Line &width"));  // a tick taken off before the trip must survive it
  ASSERT_TRUE(
      WaitUntil([&] { return Ticked(L"Line &width") == BST_UNCHECKED; }, 5s));

  PostClick(Control(L"&Help"));
  const HWND help = WaitForHelpWindow(*quorvel_);
  ASSERT_TRUE(help) << "no help window";
  EXPECT_FALSE(IsWindowVisible(form_));

  const LONG style = StyleOf(help);
  EXPECT_TRUE(static_cast<DWORD>(style) & WS_POPUP);
  EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU)) << std::hex << style;
  EXPECT_TRUE(ExStyleOf(help) & WS_EX_TOOLWINDOW) << "would have a taskbar entry";
  EXPECT_FALSE(ExStyleOf(help) & (WS_EX_TOPMOST | WS_EX_APPWINDOW));
  EXPECT_EQ(GetWindow(help, GW_OWNER), nullptr);

  const RECT client = ClientRectOnScreen(help);
  RECT outer{};
  GetWindowRect(help, &outer);
  EXPECT_TRUE(EqualRect(&client, &outer)) << "a border around the picture";
  // Drawn for 96 dpi; elsewhere each of its pixels a square of the nearest whole number of
  // pixels, half a step up: 2 at 144 dpi.
  const int scale = std::max(1, static_cast<int>((2 * Dpi() + 96) / 192));
  EXPECT_EQ(SizeOf(client).cx, 433 * scale) << Dpi() << " dpi";
  EXPECT_EQ(SizeOf(client).cy, 371 * scale) << Dpi() << " dpi";
  ExpectCentred(help);

  const ui::art::Bitmap24 picture = ui::art::HelpPicture(ui::kLabelText);
  EXPECT_EQ(DifferingPixels(help, picture.width() * scale, picture.height() * scale,
                            [&](int x, int y) {
                              const ui::art::Rgb rgb = picture.at(x / scale, y / scale);
                              return Rgb8{rgb.r, rgb.g, rgb.b};
                            }),
            0)
      << Dpi() << " dpi";

  PostMouseClick(help, POINT{400, 10});  // on the drawn close box: it is only a picture
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(help); })) << "the click did not unload the help";
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(form_) != FALSE; })) << "the main window did not come back";
  EXPECT_EQ(Ticked(L"Line &width"), BST_UNCHECKED);
  EXPECT_EQ(Ticked(L"&Layer"), BST_CHECKED);
  EXPECT_TRUE(ExStyleOf(form_) & WS_EX_TOPMOST) << "topmost is kept across the trip";
}

// The help itself offers no way to close but the click; Windows offers Alt+F4 all the same,
// and the main window must not stay hidden behind nothing.
TEST_F(HelpScreen, AltF4BringsTheMainWindowBackAndTheNextTripLoadsAfresh) {
  PostClick(Control(L"&Help"));
  const HWND first = WaitForHelpWindow(*quorvel_);
  ASSERT_TRUE(first);
  PostAltKey(first, VK_F4);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(first); })) << "Alt+F4 left the help window";
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(form_) != FALSE; })) << "the main window did not come back";
  EXPECT_TRUE(quorvel_->running());

  PostClick(Control(L"&Help"));
  const HWND second = WaitForHelpWindow(*quorvel_);
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  ExpectCentred(second);
  PostMouseClick(second, POINT{200, 200});
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(form_) != FALSE; }));
}

// Automation tools and screen readers post their presses: two that arrive before the help
// screen is up open one, and a press while it is up opens nothing more.
TEST_F(HelpScreen, OpensOnceHoweverOftenHelpIsPressed) {
  const auto helpWindows = [&] {
    std::size_t shown = 0;
    for (HWND window : TopLevelWindows(quorvel_->id()))
      shown += window != form_ && IsWindowVisible(window) && ClassOf(window) != L"tooltips_class32";
    return shown;
  };
  // Each check box click is queued behind the presses before it: once it has ticked, they
  // have been handled.
  const auto afterThePresses = [&](LRESULT ticked) {
    PostClick(Control(L"&Layer"));
    return WaitUntil([&] { return Ticked(L"&Layer") == ticked; }, 5s);
  };
  PostClick(Control(L"&Help"));
  PostClick(Control(L"&Help"));
  ASSERT_TRUE(afterThePresses(BST_UNCHECKED));
  const HWND help = WaitForHelpWindow(*quorvel_);
  ASSERT_TRUE(help) << "no help window";
  EXPECT_EQ(helpWindows(), 1u) << "two presses before it came up";

  PostClick(Control(L"&Help"));
  ASSERT_TRUE(afterThePresses(BST_CHECKED));
  EXPECT_EQ(helpWindows(), 1u) << "a press while it was up";

  PostMouseClick(help, POINT{200, 200});
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(form_) != FALSE; })) << "the main window did not come back";
  EXPECT_EQ(helpWindows(), 0u) << "a help window stayed behind";
}

}  // namespace
}  // namespace uitest
