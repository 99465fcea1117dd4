// hostsim's sheet window (hostsim --window) under real mouse input: a click on what the
// sheet shows changes the host's own selection, read back through the control pipe as a
// client would find it; the side list, a list view, scrolls when the drawing has more
// elements than fit.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "sim/client/server_process.h"
#include "driver/driver.h"
#include "tests/windows/ui/session.h"

namespace {

using namespace driver;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kSelectedRow = RGB(255, 233, 204);  // the list's mark for a selected element
constexpr COLORREF kHoveredRow = RGB(229, 239, 252);   // and for the one under the mouse

void Click(HWND window, POINT clientPoint, bool ctrl = false) {
  std::optional<HeldKey> control;
  if (ctrl) control.emplace(VK_CONTROL);
  ClickMouse(window, clientPoint);
}

// Where a colour shows in a picture of the window: its bounding box, empty when it does not.
RECT Extent(const Pixels& pixels, COLORREF colour) {
  RECT box{pixels.width(), pixels.height(), -1, -1};
  for (int y = 0; y < pixels.height(); ++y)
    for (int x = 0; x < pixels.width(); ++x)
      if (pixels.at(x, y) == colour)
        box = {std::min(box.left, LONG(x)), std::min(box.top, LONG(y)), std::max(box.right, LONG(x + 1)),
               std::max(box.bottom, LONG(y + 1))};
  return box.right < 0 ? RECT{} : box;
}

// A horizontal line drawn in `colour`: the middle of the pixel row that holds most of it, so
// that the sample swatch in the side list is never taken for it.
POINT MiddleOfLine(const Pixels& pixels, COLORREF colour) {
  int bestRow = -1, bestCount = 0, bestLeft = 0, bestRight = 0;
  for (int y = 0; y < pixels.height(); ++y) {
    int count = 0, left = pixels.width(), right = -1;
    for (int x = 0; x < pixels.width(); ++x)
      if (pixels.at(x, y) == colour) {
        ++count;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    if (count > bestCount) bestRow = y, bestCount = count, bestLeft = left, bestRight = right;
  }
  return {(bestLeft + bestRight) / 2, bestRow};
}

// The side list's vertical scroll bar, on the screen: empty while the list shows none, nothing
// when there is no list. Another process's scroll bar is known by its window's style alone,
// and this list has no border: the bar is the window's right edge, as wide as the system's.
std::optional<RECT> ListScrollBar(HWND sheet) {
  const HWND list = FindWindowExW(sheet, nullptr, L"SysListView32", nullptr);
  if (!list) return std::nullopt;
  if (!(StyleOf(list) & WS_VSCROLL) || !IsWindowVisible(list)) return RECT{};
  RECT window{};
  GetWindowRect(list, &window);
  return RECT{window.right - GetSystemMetrics(SM_CXVSCROLL), window.top, window.right, window.bottom};
}

class SheetWindow : public testing::Test {
 protected:
  void Open(std::string_view drawing) {
    server_.emplace(hostsim::WindowsPath(HOSTSIM_EXE), drawing, L"--window");
    ASSERT_EQ(server_->failure(), "");
    ASSERT_TRUE(WaitUntil([&] { return (sheet_ = FindWindowW(L"hostsim.Sheet", nullptr)) && IsWindowVisible(sheet_); }))
        << "no sheet window";
  }
  Pixels Picture() const { return Pixels::Capture(ClientRectOnScreen(sheet_)); }
  std::vector<std::string> Selection() { return server_->Send("selection Sheet1"); }
  // The selection once it is `expected`, or as it stands when it never becomes that.
  std::vector<std::string> SelectionBecomes(const std::vector<std::string>& expected) {
    std::vector<std::string> now;
    WaitUntil([&] { return (now = Selection()) == expected; }, 5s);
    return now;
  }

  std::optional<hostsim::ServerProcess> server_;
  HWND sheet_ = nullptr;
};

TEST_F(SheetWindow, AClickOnAnElementSelectsItInTheHost) {
  Open("document Sheet1\n"
       "element Sheet1 red type=0x9D650A00 color=255 width=1.5 geometry=line(40,150,160,150)\n"
       "element Sheet1 blue type=0x9D650A00 color=0xFF0000 width=1.5 geometry=line(40,100,160,100)\n"
       "element Sheet1 label type=123456 layer=\"Notes\"\n");
  ASSERT_TRUE(WaitUntil(
      [&] {
        const Pixels picture = Picture();
        return picture.Contains(kRed) && picture.Contains(kBlue);
      },
      10s))
      << "the lines are not drawn";
  const Pixels picture = Picture();
  const POINT red = MiddleOfLine(picture, kRed), blue = MiddleOfLine(picture, kBlue);
  const POINT paper{red.x, (red.y + blue.y) / 2};
  ASSERT_EQ(picture.at(paper.x, paper.y), kPaper) << "no empty paper between the lines";
  const std::optional<RECT> scrollBar = ListScrollBar(sheet_);
  ASSERT_TRUE(scrollBar) << "no side list";
  EXPECT_TRUE(IsRectEmpty(&*scrollBar)) << "three rows fit: nothing to scroll";

  Click(sheet_, red);
  EXPECT_THAT(SelectionBecomes({"red"}), ElementsAre("red"));
  Click(sheet_, blue, true);
  EXPECT_THAT(SelectionBecomes({"red", "blue"}), ElementsAre("red", "blue"));
  Click(sheet_, red, true);
  EXPECT_THAT(SelectionBecomes({"blue"}), ElementsAre("blue"));
  Click(sheet_, paper);
  EXPECT_THAT(SelectionBecomes({}), IsEmpty());
}

// The demo's path: Quorvel captures the selected source, the user clicks a destination on
// the sheet and presses Match; the sheet takes its steps after the edit.
TEST_F(SheetWindow, AMatchFromQuorvelOnAClickedElementClearsTheSheetsSelection) {
  Open("document Sheet1\n"
       "element Sheet1 red type=0x9D650A00 layer=\"Outline\" color=255 width=1.5 geometry=line(40,150,160,150)\n"
       "element Sheet1 blue type=0x9D650A00 layer=\"Sketch\" color=0xFF0000 width=1.5 geometry=line(40,100,160,100)\n"
       "select Sheet1 red\n");
  ASSERT_TRUE(WaitUntil([&] { return Picture().Contains(kBlue); }, 10s)) << "the lines are not drawn";
  // Found before Quorvel's own pictures, blue among them, can show over the sheet.
  const POINT blue = MiddleOfLine(Picture(), kBlue);
  ChildProcess quorvel = uitest::StartQuorvel();
  const HWND form1 = uitest::WaitForForm1(quorvel);
  ASSERT_TRUE(form1) << "Quorvel did not start";

  Click(sheet_, blue);
  ASSERT_THAT(SelectionBecomes({"blue"}), ElementsAre("blue"));
  PostClick(ChildWithText(form1, L"&Match"));

  EXPECT_THAT(SelectionBecomes({}), IsEmpty()) << "member 6 did not clear the sheet's selection";
  EXPECT_EQ(server_->One("get blue"), "blue type=-1654322688 layer=\"Outline\" color=255 width=1.5 dash=\"Continuous\" "
                                      "geometry=line(40,100,160,100)");
  // The blue line is drawn red now.
  EXPECT_TRUE(WaitUntil([&] { return Picture().at(blue.x, blue.y) == kRed; }, 5s)) << "the sheet was not redrawn";
}

// The list selects as the drawing does: a click on a row selects it alone, Ctrl+click adds
// it or takes it out; the row under the mouse is marked.
TEST_F(SheetWindow, ARowOfTheSideListSelectsAsTheSheetDoes) {
  Open("document Sheet1\n"
       "element Sheet1 a type=0x9D650A00 geometry=line(40,150,160,150)\n"
       "element Sheet1 b type=0x9D650A00 geometry=line(40,100,160,100)\n"
       "element Sheet1 c type=0x9D650A00 geometry=line(40,50,160,50)\n"
       "select Sheet1 a\n");
  RECT a{};
  ASSERT_TRUE(WaitUntil([&] { return !IsRectEmpty(&(a = Extent(Picture(), kSelectedRow))); }, 10s))
      << "the selected row is not marked";
  const LONG rowHeight = a.bottom - a.top;
  const auto rowMiddle = [&](int below) {
    return POINT{(a.left + a.right) / 2, a.top + below * rowHeight + rowHeight / 2};
  };

  MovePointer(sheet_, rowMiddle(1));
  EXPECT_TRUE(WaitUntil([&] { return Extent(Picture(), kHoveredRow).top == a.top + rowHeight; }, 5s))
      << "the row under the mouse is not marked";
  Click(sheet_, rowMiddle(1), true);
  EXPECT_THAT(SelectionBecomes({"a", "b"}), ElementsAre("a", "b"));
  Click(sheet_, rowMiddle(0), true);
  EXPECT_THAT(SelectionBecomes({"b"}), ElementsAre("b"));
  Click(sheet_, rowMiddle(2));
  EXPECT_THAT(SelectionBecomes({"c"}), ElementsAre("c"));
  // Below the last row the list is empty, not paper: the selection stays.
  Click(sheet_, rowMiddle(4));
  EXPECT_FALSE(WaitUntil([&] { return Selection() != std::vector<std::string>{"c"}; }, 1s))
      << "a click below the rows changed the selection";
}

TEST_F(SheetWindow, TheSideListScrollsToElementsBeyondItsFoot) {
  std::string drawing = "document Sheet1\n";
  for (int i = 1; i <= 60; ++i) drawing += "element Sheet1 e" + std::to_string(i) + " type=0x9D650A00\n";
  drawing += "select Sheet1 e60\n";
  Open(drawing);
  std::optional<RECT> scrollBar;
  ASSERT_TRUE(WaitUntil([&] { return (scrollBar = ListScrollBar(sheet_)) && !IsRectEmpty(&*scrollBar); }, 10s))
      << "sixty rows and no scroll bar";
  // The last element's row is out of sight, so its mark is not drawn.
  ASSERT_TRUE(WaitUntil([&] { return Picture().Contains(kPaper); }, 10s)) << "the sheet is not drawn";
  EXPECT_FALSE(Picture().Contains(kSelectedRow));

  // The wheel, turned over the window, scrolls the list to its end: the mark shows.
  const RECT client = ClientRectOnScreen(sheet_);
  const POINT middle{(client.right - client.left) / 2, (client.bottom - client.top) / 2};
  // The wheel turns for the window with the focus: a click on the list's heading gives it,
  // and selects nothing.
  Click(sheet_, POINT{client.right - client.left - 60, 10});
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == sheet_; }, 5s)) << "the sheet did not come to the front";
  EXPECT_THAT(Selection(), ElementsAre("e60"));
  TurnMouseWheel(sheet_, middle, -30);
  RECT mark{};
  ASSERT_TRUE(WaitUntil([&] { return !IsRectEmpty(&(mark = Extent(Picture(), kSelectedRow))); }, 5s))
      << "the last row did not scroll into sight";
  EXPECT_THAT(Selection(), ElementsAre("e60"));
  const LONG rowHeight = mark.bottom - mark.top;

  // A click lands on the row shown there now: the one above the last is e59.
  Click(sheet_, POINT{(mark.left + mark.right) / 2, mark.top - rowHeight / 2});
  EXPECT_THAT(SelectionBecomes({"e59"}), ElementsAre("e59"));
  ASSERT_TRUE(WaitUntil([&] { return Extent(Picture(), kSelectedRow).top == mark.top - rowHeight; }, 5s));

  // The scroll bar's upper arrow moves the list by one row: the mark moves down by one.
  const RECT& bar = *scrollBar;
  POINT upperArrow{(bar.left + bar.right) / 2, bar.top + (bar.right - bar.left) / 2};
  ScreenToClient(sheet_, &upperArrow);
  Click(sheet_, upperArrow);
  EXPECT_TRUE(WaitUntil([&] { return Extent(Picture(), kSelectedRow).top == mark.top; }, 5s))
      << "the arrow did not scroll the list";
  EXPECT_THAT(Selection(), ElementsAre("e59"));
}

}  // namespace
