// The main window as a user meets it: its frame, its place on the screen, its controls and
// their order, the keyboard, Match, the two ways of ending and the pictures on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "tests/windows/ui/accessible_reading.h"
#include "tests/windows/ui/form1_fixture.h"
#include "ui/art/pictures.h"

namespace uitest {

using namespace driver;

using namespace std::chrono_literals;
namespace {

TEST_F(MainWindow, IsAFixedTopmostToolWindowWithAClientAreaOf3015By2280Twips) {
  EXPECT_EQ(TextOf(form_), L"Quorvel");
  const LONG style = StyleOf(form_);
  const LONG exStyle = ExStyleOf(form_);
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU) << "no close box";
  EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) << std::hex << style;
  EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW) << "small caption, no taskbar entry";
  EXPECT_FALSE(exStyle & WS_EX_APPWINDOW) << "forces a taskbar entry";
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
  EXPECT_EQ(GetWindow(form_, GW_OWNER), nullptr);

  RECT client{};
  GetClientRect(form_, &client);
  EXPECT_EQ(client.right, PixelsAt(Dpi(), 3015)) << Dpi() << " dpi";
  EXPECT_EQ(client.bottom, PixelsAt(Dpi(), 2280)) << Dpi() << " dpi";
}

TEST_F(MainWindow, IsCentredOnTheWholePrimaryScreen) {
  RECT outer{};
  GetWindowRect(form_, &outer);
  const SIZE size = SizeOf(outer);
  // (screen - window) / 2; a half pixel goes towards the top left.
  EXPECT_EQ(outer.left, static_cast<int>(std::floor((GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2.0)));
  EXPECT_EQ(outer.top, static_cast<int>(std::floor((GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2.0)));
}

struct ExpectedControl {
  std::wstring_view text;  // caption; a picture's accessible name
  LONG kind;               // BS_ or SS_ type; -1 for a plain label
  bool tabStop;
  TwipsBox twips;
};

// The layout in twips, sorted by tab index: the order Tab visits and the windows' z-order. The
// boxes are plain check boxes that the window ticks, on a click it takes: an automatic one
// would tick itself on a click sent while the window takes none.
const ExpectedControl kLayout[] = {
    {L"&Layer", BS_CHECKBOX, true, {1320, 120, 975, 255}},
    {L"&Color", BS_CHECKBOX, true, {1320, 480, 975, 255}},
    {L"Line &width", BS_CHECKBOX, true, {1320, 840, 1095, 255}},
    {L"Line &type", BS_CHECKBOX, true, {1320, 1200, 1095, 255}},
    {L"Layers", SS_OWNERDRAW, false, {480, 120, 720, 285}},
    {L"Colors", SS_OWNERDRAW, false, {480, 480, 720, 285}},
    {L"Line widths", SS_OWNERDRAW, false, {480, 840, 720, 285}},
    {L"Line types", SS_OWNERDRAW, false, {480, 1200, 720, 285}},
    {L"&Help", BS_PUSHBUTTON, true, {2160, 1560, 735, 375}},
    {L"&Close", BS_PUSHBUTTON, true, {1200, 1560, 855, 375}},
    {L"&Match", BS_DEFPUSHBUTTON, true, {120, 1560, 975, 375}},
    {kLinkText, SS_LEFT, false, {300, 2040, 2415, 255}},
};

TEST_F(MainWindow, ControlsSitWhereTheLayoutPutsThemInTabOrder) {
  const std::vector<HWND> children = Children(form_);
  ASSERT_EQ(children.size(), std::size(kLayout));
  for (std::size_t i = 0; i < children.size(); ++i) {
    const ExpectedControl& expected = kLayout[i];
    const std::string name(expected.text.begin(), expected.text.end());
    const HWND control = children[i];
    EXPECT_EQ(TextOf(control), expected.text) << "tab index " << i;
    const LONG style = StyleOf(control);
    if (ClassOf(control) == L"Button") {
      EXPECT_EQ(style & BS_TYPEMASK, expected.kind) << name;
    } else {
      EXPECT_EQ(ClassOf(control), L"Static") << name;
      EXPECT_EQ(style & SS_TYPEMASK, expected.kind) << name;
    }
    EXPECT_EQ((style & WS_TABSTOP) != 0, expected.tabStop) << name;
    const RECT rect = RectInParent(control);
    const RECT want = PixelsAt(Dpi(), expected.twips);
    EXPECT_EQ(rect.left, want.left) << name << " at " << Dpi() << " dpi";
    EXPECT_EQ(rect.top, want.top) << name << " at " << Dpi() << " dpi";
    EXPECT_EQ(SizeOf(rect).cx, SizeOf(want).cx) << name << " at " << Dpi() << " dpi";
    EXPECT_EQ(SizeOf(rect).cy, SizeOf(want).cy) << name << " at " << Dpi() << " dpi";
  }
}

TEST_F(MainWindow, OpensWithAllFourBoxesTickedAndTheFocusOnLayer) {
  for (std::wstring_view box : kCheckBoxes) {
    EXPECT_EQ(Ticked(box), BST_CHECKED) << Narrow(box);
    EXPECT_TRUE(IsWindowEnabled(Control(box))) << Narrow(box);
  }
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(L"&Layer"); }, 5s));
}

// The controls Tab visits, in their order: the layout's tab stops.
std::vector<std::wstring_view> TabOrder() {
  std::vector<std::wstring_view> order;
  for (const ExpectedControl& control : kLayout)
    if (control.tabStop) order.push_back(control.text);
  return order;
}

TEST_F(MainWindow, TabFollowsTheTabIndexColumn) {
  std::vector<std::wstring_view> order = TabOrder();
  ASSERT_EQ(order.size(), 7u);
  order.push_back(order.front());  // and round again
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(order[0]); }, 5s));
  for (std::size_t i = 1; i < order.size(); ++i) {
    PostKey(FocusOf(form_), VK_TAB);
    EXPECT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(order[i]); }, 5s))
        << "after " << Narrow(order[i - 1]) << " the focus went to " << Narrow(TextOf(FocusOf(form_)));
  }
}

TEST_F(MainWindow, AccessKeysTickWithAltOnly) {
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(L"&Layer"); }, 5s));
  TypeAltKey('L');
  EXPECT_TRUE(WaitUntil([&] { return Ticked(L"&Layer") == BST_UNCHECKED; }, 5s));
  // W alone is no access key, not even from a check box, which takes no typing. Line type
  // toggles only after the W has been handled.
  TypeKey('W');
  TypeAltKey('T');
  ASSERT_TRUE(WaitUntil([&] { return Ticked(L"Line &type") == BST_UNCHECKED; }, 5s));
  EXPECT_EQ(Ticked(L"Line &width"), BST_CHECKED) << "W alone toggled Line width";
  EXPECT_EQ(Ticked(L"&Color"), BST_CHECKED);
}

// Close and Color share C: Alt+C moves the focus between them and presses neither.
TEST_F(MainWindow, ASharedAccessKeyMovesTheFocusAndPressesNothing) {
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(L"&Layer"); }, 5s));
  PostAltKey(FocusOf(form_), 'C');
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(L"&Color"); }, 5s));
  PostAltKey(FocusOf(form_), 'C');
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(L"&Close"); }, 5s));
  PostAltKey(FocusOf(form_), 'C');  // and round again
  EXPECT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(L"&Color"); }, 5s));
  EXPECT_TRUE(quorvel_->running()) << "Close was pressed";
  EXPECT_EQ(Ticked(L"&Color"), BST_CHECKED);
}

// Every access key's letter, typed without Alt with the focus on each control in turn,
// presses, ticks and moves nothing: Tab then goes where it would have gone anyway.
TEST_F(MainWindow, LettersWithoutAltDoNothing) {
  ASSERT_TRUE(host_->Do("select sheet1 line2"));
  ASSERT_TRUE(host_->Do("clear calls"));
  const std::vector<std::wstring_view> tabOrder = TabOrder();
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(tabOrder[0]); }, 5s));
  for (std::size_t i = 0; i < tabOrder.size(); ++i) {
    const std::wstring_view next = tabOrder[(i + 1) % tabOrder.size()];
    for (char letter : {'M', 'C', 'H', 'L', 'W', 'T'}) TypeKey(static_cast<WORD>(letter));
    TypeKey(VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(next); }, 5s))
        << "from " << Narrow(tabOrder[i]) << " the focus went to " << Narrow(TextOf(FocusOf(form_)));
    ASSERT_TRUE(quorvel_->running()) << "Close was pressed from " << Narrow(tabOrder[i]);
    ASSERT_TRUE(IsWindowVisible(form_)) << "Help was pressed from " << Narrow(tabOrder[i]);
    for (std::wstring_view box : kCheckBoxes)
      EXPECT_EQ(Ticked(box), BST_CHECKED) << Narrow(box) << " toggled from " << Narrow(tabOrder[i]);
  }
  EXPECT_FALSE(host_->Called("Member9")) << "Match ran";
}

// Space presses what has the focus, as a click would; Enter presses the focused push button.
TEST_F(MainWindow, SpaceAndEnterPressTheFocusedControl) {
  ASSERT_TRUE(host_->Do("select sheet1"));  // nothing selected: Match says so
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(L"&Layer"); }, 5s));
  TypeKey(VK_SPACE);
  EXPECT_TRUE(WaitUntil([&] { return Ticked(L"&Layer") == BST_UNCHECKED; }, 5s));

  TypeAltKey('C');  // Color, then Close: a shared key only moves the focus
  TypeAltKey('C');
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(L"&Close"); }, 5s));
  TypeKey(VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(L"&Match"); }, 5s));
  TypeKey(VK_SPACE);
  const std::optional<SeenMessageBox> box = WaitForMessageBox(quorvel_->id());
  ASSERT_TRUE(box) << "Space did not press Match";
  EXPECT_EQ(box->text, L"No destination object(s) selected");
  PressOk(*box);
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box->hwnd); }));

  // Enter on Help presses Help, not the default button Match.
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(L"&Match"); }, 5s));
  for (int i = 0; i < 5; ++i) TypeKey(VK_TAB);  // round to Help
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(L"&Help"); }, 5s));
  TypeKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(form_); }, 5s)) << "Enter did not press Help";
  EXPECT_TRUE(quorvel_->running());
}

// The heavy border shows what Enter presses: the push button that has the focus, Match from
// anywhere else.
TEST_F(MainWindow, TheDefaultBorderFollowsTheFocusedButton) {
  const auto bordered = [&](std::wstring_view button) {
    return (StyleOf(Control(button)) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  };
  const auto onlyBordered = [&](std::wstring_view button) {
    return WaitUntil(
        [&] {
          for (std::wstring_view each : {L"&Match", L"&Close", L"&Help"})
            if (bordered(each) != (each == button)) return false;
          return true;
        },
        5s);
  };
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(L"&Layer"); }, 5s));
  EXPECT_TRUE(onlyBordered(L"&Match"));
  for (int i = 0; i < 4; ++i) TypeKey(VK_TAB);  // to Help
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(L"&Help"); }, 5s));
  EXPECT_TRUE(onlyBordered(L"&Help"));
  TypeKey(VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(L"&Close"); }, 5s));
  EXPECT_TRUE(onlyBordered(L"&Close"));
  TypeAltKey('C');  // to Color: back to Match
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(L"&Color"); }, 5s));
  EXPECT_TRUE(onlyBordered(L"&Match"));

  // A press taken back by moving off the button gives it the focus all the same, and with it
  // the border and Enter.
  PressMouseButton(Control(L"&Help"), POINT{10, 10});
  ReleaseMouseButton(form_, POINT{3, 3});
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(L"&Help"); }, 5s));
  EXPECT_TRUE(onlyBordered(L"&Help"));
  TypeKey(VK_RETURN);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(form_); }, 5s)) << "Enter did not press Help";
}

// Two quick clicks are two clicks: Match runs twice, a check box toggles twice.
TEST_F(MainWindow, ADoubleClickIsTwoClicks) {
  ASSERT_TRUE(host_->Do("select sheet1 line2"));
  ASSERT_TRUE(host_->Do("clear calls"));
  const auto doubleClick = [](HWND control) {
    const LPARAM where = MAKELPARAM(5, 5);
    PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, where);
    PostMessageW(control, WM_LBUTTONUP, 0, where);
    PostMessageW(control, WM_LBUTTONDBLCLK, MK_LBUTTON, where);
    PostMessageW(control, WM_LBUTTONUP, 0, where);
  };
  const auto runs = [&] {
    int n = 0;
    for (const std::string& call : host_->Send("calls")) n += call.ends_with(" Member9");
    return n;
  };
  PostMouseClick(Control(L"&Color"), POINT{5, 5});  // one click: cleared
  doubleClick(Control(L"&Color"));                  // two more: cleared again
  doubleClick(Control(L"&Match"));
  EXPECT_TRUE(WaitUntil([&] { return runs() == 2; })) << runs() << " runs";
  EXPECT_EQ(Ticked(L"&Color"), BST_UNCHECKED);
}

TEST_F(MainWindow, EscapeDoesNothingAndEnterOnACheckBoxPressesMatch) {
  ASSERT_TRUE(host_->Do("select sheet1"));  // nothing selected: Match says so
  const HWND layer = Control(L"&Layer");
  PostKey(layer, VK_ESCAPE);
  PostKey(layer, VK_RETURN);

  // Had Escape closed anything, the program would be gone before Enter arrived.
  const std::optional<SeenMessageBox> box = WaitForMessageBox(quorvel_->id());
  ASSERT_TRUE(box) << "Enter did not press Match";
  EXPECT_EQ(box->text, L"No destination object(s) selected");
  EXPECT_EQ(box->icon, BoxIcon::Information);
  EXPECT_EQ(box->title, L"Quorvel");
  EXPECT_EQ(box->owner, form_) << "the box belongs to the main window";

  PressOk(*box);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box->hwnd); }));
  EXPECT_TRUE(quorvel_->running());
  EXPECT_TRUE(IsWindowVisible(form_));
}

TEST_F(MainWindow, MatchCopiesWhatIsTickedOntoTheEligibleSelection) {
  PostClick(Control(L"&Color"));  // untick: colours stay as they are
  ASSERT_TRUE(WaitUntil([&] { return Ticked(L"&Color") == BST_UNCHECKED; }, 5s));
  ASSERT_TRUE(host_->Do("select sheet1 line2 note4 arc3"));
  ASSERT_TRUE(host_->Do("clear calls"));
  PostClick(Control(L"&Match"));

  // The second closing call ends every run that reached the elements.
  ASSERT_TRUE(WaitUntil([&] { return host_->Called("Member9"); })) << "Match did not run to its end";
  for (const char* element : {"line2", "arc3"}) {
    EXPECT_EQ(host_->Property(element, "layer"), "Outline") << element;
    EXPECT_DOUBLE_EQ(std::stod(host_->Property(element, "width")), 0.0005) << element;
    EXPECT_EQ(host_->Property(element, "dash"), "Dash") << element;
  }
  EXPECT_EQ(host_->Property("line2", "color"), "0");
  EXPECT_EQ(host_->Property("arc3", "color"), "16711680");
  EXPECT_EQ(host_->Property("note4", "layer"), "Text") << "an element the tool does not accept";
}

// Where a picture shows in its box: at the largest whole scale that fits, so that it stays
// sharp, centred, on its own background colour. At 96 dpi the box is the picture's size.
class ShownPicture {
 public:
  ShownPicture(const ui::art::Bitmap24& bitmap, SIZE box)
      : bitmap_(bitmap),
        scale_(std::max(1, static_cast<int>(std::min(box.cx / bitmap.width(), box.cy / bitmap.height())))),
        left_(static_cast<int>(box.cx - bitmap.width() * scale_) / 2),
        top_(static_cast<int>(box.cy - bitmap.height() * scale_) / 2) {}

  // The colour the box shows at (x, y).
  Rgb8 at(int x, int y) const {
    const int column = x - left_, row = y - top_;
    const bool inside = column >= 0 && row >= 0 && column < bitmap_.width() * scale_ && row < bitmap_.height() * scale_;
    const ui::art::Rgb rgb = inside ? bitmap_.at(column / scale_, row / scale_) : bitmap_.at(0, 0);
    return Rgb8{rgb.r, rgb.g, rgb.b};
  }
  // The bitmap's pixel (x, y) as the screen shows it.
  COLORREF Shown(const Pixels& box, int x, int y) const { return box.at(left_ + x * scale_, top_ + y * scale_); }

 private:
  const ui::art::Bitmap24& bitmap_;
  int scale_, left_, top_;
};

TEST_F(MainWindow, PicturesShowTheirBitmapsPixelForPixel) {
  const ui::art::Bitmap24 bitmaps[] = {ui::art::LayersPicture(), ui::art::ColorsPicture(), ui::art::WidthsPicture(),
                                       ui::art::LineTypesPicture()};
  const std::wstring_view names[] = {L"Layers", L"Colors", L"Line widths", L"Line types"};
  for (std::size_t i = 0; i < std::size(bitmaps); ++i) {
    const ui::art::Bitmap24& bitmap = bitmaps[i];
    const HWND picture = Control(names[i]);
    const auto row = std::find_if(std::begin(kLayout), std::end(kLayout),
                                  [&](const ExpectedControl& control) { return control.text == names[i]; });
    ASSERT_NE(row, std::end(kLayout)) << Narrow(names[i]);
    const SIZE box = SizeOf(PixelsAt(Dpi(), row->twips));
    EXPECT_EQ(SizeOf(ClientRectOnScreen(picture)).cx, box.cx) << Narrow(names[i]) << " at " << Dpi() << " dpi";
    EXPECT_EQ(SizeOf(ClientRectOnScreen(picture)).cy, box.cy) << Narrow(names[i]) << " at " << Dpi() << " dpi";
    const ShownPicture shown(bitmap, box);
    EXPECT_EQ(DifferingPixels(picture, box.cx, box.cy, [&](int x, int y) { return shown.at(x, y); }), 0)
        << Narrow(names[i]) << " at " << Dpi() << " dpi";
  }

  // A few pixels written out by hand, whatever the drawing code says: the bitmap's pixel
  // (x, y) as the screen shows it.
  const auto pixelsOf = [&](std::size_t i) {
    const RECT box = ClientRectOnScreen(Control(names[i]));
    return [shown = ShownPicture(bitmaps[i], SizeOf(box)), pixels = Pixels::Capture(box)](int x, int y) {
      return shown.Shown(pixels, x, y);
    };
  };
  const auto colors = pixelsOf(1);
  EXPECT_EQ(colors(3, 5), RGB(0, 0, 0));        // the frame's corner
  EXPECT_EQ(colors(4, 6), RGB(0, 128, 128));    // teal
  EXPECT_EQ(colors(16, 6), RGB(0, 0, 0));       // the line after 12 teal columns
  EXPECT_EQ(colors(17, 9), RGB(0, 0, 255));     // blue
  EXPECT_EQ(colors(42, 12), RGB(255, 0, 255));  // magenta
  EXPECT_EQ(colors(0, 0), RGB(192, 192, 192));
  const auto widths = pixelsOf(2);
  EXPECT_EQ(widths(3, 8), RGB(0, 0, 0));
  EXPECT_EQ(widths(43, 12), RGB(0, 0, 0));
  EXPECT_EQ(widths(43, 9), RGB(192, 192, 192));
  const auto types = pixelsOf(3);
  EXPECT_EQ(types(5, 9), RGB(192, 192, 192));  // the first gap of the dashes
  EXPECT_EQ(types(7, 12), RGB(0, 0, 0));       // the first dot
  EXPECT_EQ(types(8, 12), RGB(192, 192, 192));
}

// ---- Ending ----

TEST_F(MainWindow, CloseEndsAtOnceWithoutReleasingAnything) {
  ASSERT_TRUE(host_->Do("clear releases"));
  PostClick(Control(L"&Close"));
  ASSERT_TRUE(quorvel_->WaitForExit()) << "still running";
  EXPECT_EQ(quorvel_->exitCode(), 0u);
  EXPECT_EQ(host_->Send("releases"), std::vector<std::string>{}) << "Close is not CleanUp1";
}

struct CloseRequest {
  const char* name;
  UINT message;
  WPARAM wParam;
};

void PrintTo(const CloseRequest& request, std::ostream* out) { *out << request.name; }
std::string CloseRequestName(const testing::TestParamInfo<CloseRequest>& info) { return info.param.name; }

// Every way the window is asked to close.
// clang-format off
const auto kCloseRequests = testing::Values(CloseRequest{"CloseBox", WM_SYSCOMMAND, SC_CLOSE},
                                            CloseRequest{"CloseMessage", WM_CLOSE, 0},
                                            CloseRequest{"SessionEnding", WM_QUERYENDSESSION, 0},
                                            CloseRequest{"SessionEnded", WM_ENDSESSION, TRUE});
// clang-format on

// A Match over line2 and arc3 run to its end, so that the window holds all six references,
// with hostsim's list of releases cleared.
void MatchLine2AndArc3(HostSim& host, HWND match) {
  ASSERT_TRUE(host.Do("select sheet1 line2 arc3"));
  ASSERT_TRUE(host.Do("clear calls"));
  PostClick(match);
  ASSERT_TRUE(WaitUntil([&] { return host.Called("Member9"); })) << "Match did not run to its end";
  ASSERT_TRUE(host.Do("clear releases"));
}

class ClosingTheWindow : public MainWindow, public testing::WithParamInterface<CloseRequest> {
 protected:
  void MatchLine2AndArc3() { uitest::MatchLine2AndArc3(*host_, Control(L"&Match")); }
};

// After a Match the window holds all six references; CleanUp1 gives them up elements first,
// then the selections (start-up's before the Match's), the document, and the application last.
const std::vector<std::string> kReleasesAfterAMatch = {"source", "arc3", "sheet1.selection1", "sheet1.selection2",
                                                       "sheet1", "app"};

TEST_P(ClosingTheWindow, RunsCleanUp1Once) {
  ASSERT_NO_FATAL_FAILURE(MatchLine2AndArc3());

  PostMessageW(form_, GetParam().message, GetParam().wParam, 0);
  ASSERT_TRUE(quorvel_->WaitForExit()) << "still running";
  EXPECT_EQ(quorvel_->exitCode(), 0u);
  EXPECT_EQ(host_->Send("releases"), kReleasesAfterAMatch);
}

INSTANTIATE_TEST_SUITE_P(Form1, ClosingTheWindow, kCloseRequests, CloseRequestName);

// A second request to close that arrives while CleanUp1 waits for the host to take a
// reference back neither starts a second release nor cuts the first one short.
class ClosingWhileReleasing : public ClosingTheWindow {};

TEST_P(ClosingWhileReleasing, LetsTheFirstReleaseRunToItsEnd) {
  ASSERT_NO_FATAL_FAILURE(MatchLine2AndArc3());
  {
    const StoppedProcesses hostHangs(L"hostsim.exe");
    ASSERT_GT(hostHangs.threads(), 0u) << "no hostsim thread to stop";
    // Both sent, and sent messages arrive in order: the second can only be handled inside
    // the first, while its first release waits for the host.
    SendNotifyMessageW(form_, WM_CLOSE, 0, 0);
    SendNotifyMessageW(form_, GetParam().message, GetParam().wParam, 0);
    // Answered once the second request has been handled, or has itself come to wait.
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(form_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer);
    EXPECT_TRUE(quorvel_->running()) << "ended before the host took its references back";
  }
  ASSERT_TRUE(quorvel_->WaitForExit()) << "still running";
  EXPECT_EQ(quorvel_->exitCode(), 0u);
  EXPECT_EQ(host_->Send("live"), std::vector<std::string>{"0"});
  EXPECT_EQ(host_->Send("releases"), kReleasesAfterAMatch);
}

INSTANTIATE_TEST_SUITE_P(Form1, ClosingWhileReleasing, kCloseRequests, CloseRequestName);

// Assistive technology presses a control by sending it a click, and one can arrive while
// CleanUp1 waits for the host: once the unload has begun, it runs nothing. Not a Match against
// the host that is being let go, nor Close cutting the release short, nor the help, nor the page,
// nor a tick; and the control's default action says that it did nothing.
struct SentClick {
  const char* name;
  std::wstring_view control;  // its text
};

void PrintTo(const SentClick& click, std::ostream* out) { *out << click.name; }
std::string SentClickName(const testing::TestParamInfo<SentClick>& info) { return info.param.name; }

class ClickingWhileReleasing : public MainWindow, public testing::WithParamInterface<SentClick> {
 protected:
  // The program's objects are reached across processes, through COM.
  const win32::UniqueCoInitialize com_;
};

TEST_P(ClickingWhileReleasing, RunsNothing) {
  ASSERT_NO_FATAL_FAILURE(MatchLine2AndArc3(*host_, Control(L"&Match")));
  const HWND control = Control(GetParam().control);
  const std::filesystem::path opened(hostsim::WindowsPath(QUORVEL_XDG_OPEN_LOG));
  std::error_code ignored;
  std::filesystem::remove(opened, ignored);
  {
    const StoppedProcesses hostHangs(L"hostsim.exe");
    ASSERT_GT(hostHangs.threads(), 0u) << "no hostsim thread to stop";
    SendNotifyMessageW(form_, WM_CLOSE, 0, 0);
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(form_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer);
    const win32::ComPtr<IAccessible> object = AccessibleOf(control);
    ASSERT_TRUE(object) << "no object to press";
    EXPECT_TRUE(Read(*object.Get()).state & STATE_SYSTEM_UNAVAILABLE) << std::hex << Read(*object.Get()).state;
    EXPECT_EQ(object->accDoDefaultAction(Self()), kNotAvailable);
    // A box's tick is its own: BM_GETCHECK answers 0 for the others.
    const auto tick = [&] {
      DWORD_PTR ticked = 0;
      SendMessageTimeoutW(control, BM_GETCHECK, 0, 0, SMTO_NORMAL, 5000, &ticked);
      return ticked;
    };
    const DWORD_PTR before = tick();
    SendNotifyMessageW(control, BM_CLICK, 0, 0);
    SendMessageTimeoutW(form_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer);
    EXPECT_TRUE(quorvel_->running()) << "ended before the host took its references back";
    EXPECT_EQ(tick(), before) << "the tick changed";
    EXPECT_FALSE(WaitForMessageBox(quorvel_->id(), 1s)) << "a message in the middle of the unload";
    EXPECT_FALSE(WaitForHelpWindow(*quorvel_, 1s)) << "the help came up";
  }
  ASSERT_TRUE(quorvel_->WaitForExit()) << "still running";
  EXPECT_EQ(quorvel_->exitCode(), 0u);
  EXPECT_EQ(host_->Send("releases"), kReleasesAfterAMatch);
  EXPECT_FALSE(std::filesystem::exists(opened)) << "the page was opened";
}

INSTANTIATE_TEST_SUITE_P(Form1, ClickingWhileReleasing,
                         testing::Values(SentClick{"Match", L"&Match"}, SentClick{"Help", L"&Help"},
                                         SentClick{"Close", L"&Close"}, SentClick{"Link", kLinkText},
                                         SentClick{"Box", L"Line &type"}),
                         SentClickName);

// ---- What start-up could not read ----

class MainWindowWithoutColor : public MainWindow {
 protected:
  std::vector<std::string_view> Drawing() const override { return SampleDrawingWithoutColor(); }
};

TEST_F(MainWindowWithoutColor, LeavesThatBoxUntickedAndDisabled) {
  EXPECT_EQ(Ticked(L"&Color"), BST_UNCHECKED);
  EXPECT_FALSE(IsWindowEnabled(Control(L"&Color")));
  for (std::wstring_view box : {L"&Layer", L"Line &width", L"Line &type"}) {
    EXPECT_EQ(Ticked(box), BST_CHECKED) << Narrow(box);
    EXPECT_TRUE(IsWindowEnabled(Control(box))) << Narrow(box);
  }
}

// A greyed box gets no mouse messages of its own, yet its tooltip, the one place that says
// why it is greyed, shows when the pointer rests on it, as the others' do.
TEST_F(MainWindowWithoutColor, EveryBoxShowsItsTooltipWhenThePointerRestsOnIt) {
  const auto tooltip = [&](bool visible) -> HWND {
    for (HWND window : TopLevelWindows(quorvel_->id()))
      if (ClassOf(window) == L"tooltips_class32" && (!visible || IsWindowVisible(window))) return window;
    return nullptr;
  };
  // Made once the window has painted.
  ASSERT_TRUE(WaitUntil([&] { return tooltip(false) != nullptr; }, 5s)) << "no tooltip window";
  const struct {
    std::wstring_view box;
    std::wstring_view text;
  } cases[] = {
      {L"&Color", L"Could not be read from the source object: not copied"},
      {L"&Layer", L"Layer: Outline"},
      {L"Line &width", L"Line width: 0.0005"},
  };
  for (const auto& c : cases) {
    MovePointer(Control(c.box), POINT{6, 6});
    MovePointer(Control(c.box), POINT{8, 8});
    EXPECT_TRUE(WaitUntil([&] { return tooltip(true) && TextOf(tooltip(true)) == c.text; }, 5s))
        << Narrow(c.box) << " shows " << (tooltip(true) ? Narrow(TextOf(tooltip(true))) : "no tooltip");
    ParkMousePointer();
    ASSERT_TRUE(WaitUntil([&] { return !tooltip(true); }, 5s)) << "the tooltip stayed up";
  }
}

// Color greyed still shows its C, and C is still shared: Alt+C moves the focus to Close, the one
// of the two that can take it, and presses nothing, from anywhere and again; C alone does
// nothing. Only a deliberate Space or Enter on Close ends the program.
TEST_F(MainWindowWithoutColor, AltCStillOnlyMovesTheFocusToClose) {
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(L"&Layer"); }, 5s));
  TypeAltKey('C');
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(L"&Close"); }, 5s)) << "Alt+C did not reach Close";
  TypeAltKey('C');
  TypeKey('C');
  TypeKey(VK_TAB);
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(L"&Match"); }, 5s));
  EXPECT_TRUE(quorvel_->running()) << "Alt+C or C pressed Close";
  TypeAltKey('C');
  ASSERT_TRUE(WaitUntil([&] { return FocusOf(form_) == Control(L"&Close"); }, 5s));
  EXPECT_TRUE(quorvel_->running()) << "Alt+C pressed Close";
  TypeKey(VK_SPACE);
  EXPECT_TRUE(quorvel_->WaitForExit()) << "Space did not press Close";
}

}  // namespace
}  // namespace uitest
