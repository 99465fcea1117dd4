// The main window and the help screen as a screen reader meets them: every control's name,
// kind, keyboard shortcut and state, what the screen shows only as a tooltip or a picture, and
// pressing a control through its default action.
#include <gtest/gtest.h>

#include <filesystem>

#include "quorvel_version.h"
#include "tests/windows/ui/accessible_reading.h"
#include "tests/windows/ui/form1_fixture.h"

namespace uitest {

using namespace driver;

using namespace std::chrono_literals;
namespace {

class AssistiveTechnology : public MainWindow {
 protected:
  // The program's objects are reached across processes, through COM.
  const win32::UniqueCoInitialize com_;
};

struct ExpectedReading {
  std::wstring_view text;  // the control's window text, to find it by
  std::wstring_view name;
  std::wstring_view shortcut;
  LONG role;
  LONG stateSet;    // bits that must be set
  LONG stateClear;  // bits that must not be
  std::wstring_view defaultAction;
  std::wstring_view description;
};

constexpr LONG kFocusable = STATE_SYSTEM_FOCUSABLE;
constexpr LONG kChecked = STATE_SYSTEM_CHECKED;
constexpr LONG kUnavailable = STATE_SYSTEM_UNAVAILABLE;
constexpr LONG kDefault = STATE_SYSTEM_DEFAULT;

// The sample drawing's source: layer Outline, red, 0.5 mm, dashed. Every box ticked and
// available, Match the default button.
const ExpectedReading kReadings[] = {
    {L"&Layer", L"Layer", L"Alt+L", ROLE_SYSTEM_CHECKBUTTON, kChecked | kFocusable, kUnavailable, L"Uncheck",
     L"Layer: Outline"},
    {L"&Color", L"Color", L"Alt+C", ROLE_SYSTEM_CHECKBUTTON, kChecked | kFocusable, kUnavailable, L"Uncheck",
     L"Color: 255, 0, 0 (red, green, blue)"},
    {L"Line &width", L"Line width", L"Alt+W", ROLE_SYSTEM_CHECKBUTTON, kChecked | kFocusable, kUnavailable, L"Uncheck",
     L"Line width: 0.0005"},
    {L"Line &type", L"Line type", L"Alt+T", ROLE_SYSTEM_CHECKBUTTON, kChecked | kFocusable, kUnavailable, L"Uncheck",
     L"Line type: Dash"},
    {L"Layers", L"Layers", L"", ROLE_SYSTEM_GRAPHIC, STATE_SYSTEM_READONLY, kFocusable, L"", L""},
    {L"Colors", L"Colors", L"", ROLE_SYSTEM_GRAPHIC, STATE_SYSTEM_READONLY, kFocusable, L"", L""},
    {L"Line widths", L"Line widths", L"", ROLE_SYSTEM_GRAPHIC, STATE_SYSTEM_READONLY, kFocusable, L"", L""},
    {L"Line types", L"Line types", L"", ROLE_SYSTEM_GRAPHIC, STATE_SYSTEM_READONLY, kFocusable, L"", L""},
    {L"&Help", L"Help", L"Alt+H", ROLE_SYSTEM_PUSHBUTTON, kFocusable, kDefault | kUnavailable, L"Press", L""},
    {L"&Close", L"Close", L"Alt+C", ROLE_SYSTEM_PUSHBUTTON, kFocusable, kDefault | kUnavailable, L"Press", L""},
    {L"&Match", L"Match", L"Alt+M", ROLE_SYSTEM_PUSHBUTTON, kDefault | kFocusable, kUnavailable, L"Press", L""},
    // No tab stop: the keyboard never reaches the link, so it is no place for the focus.
    {kLinkText, kLinkText, L"", ROLE_SYSTEM_LINK, STATE_SYSTEM_LINKED, kFocusable | kUnavailable, L"Jump", L""},
};

void ExpectReads(HWND control, const ExpectedReading& expected) {
  const std::string which = Narrow(expected.text);
  const win32::ComPtr<IAccessible> object = AccessibleOf(control);
  ASSERT_TRUE(object) << which << " answers with no object";
  // Objects travel between clients as IDispatch, as accChild and accParent hand them out.
  win32::ComPtr<IDispatch> dispatch;
  EXPECT_EQ(object.As(&dispatch), S_OK) << which;
  const AccessibleReading reading = Read(*object.Get());
  EXPECT_EQ(reading.name, expected.name) << which;
  EXPECT_EQ(reading.shortcut, expected.shortcut) << which;
  EXPECT_EQ(reading.role, expected.role) << which;
  EXPECT_EQ(reading.state & expected.stateSet, expected.stateSet) << which << std::hex << " state " << reading.state;
  EXPECT_EQ(reading.state & expected.stateClear, 0) << which << std::hex << " state " << reading.state;
  EXPECT_EQ(reading.defaultAction, expected.defaultAction) << which;
  EXPECT_EQ(reading.description, expected.description) << which;
}

TEST_F(AssistiveTechnology, ReadsEveryControlByNameKindShortcutAndState) {
  for (const ExpectedReading& expected : kReadings) ExpectReads(Control(expected.text), expected);
}

// The default action presses the control as a click would, and the reading follows.
TEST_F(AssistiveTechnology, TheDefaultActionOfABoxTicksAndClearsIt) {
  const win32::ComPtr<IAccessible> box = AccessibleOf(Control(L"Line &type"));
  ASSERT_TRUE(box);
  ASSERT_EQ(box->accDoDefaultAction(Self()), S_OK);
  ASSERT_TRUE(WaitUntil([&] { return Ticked(L"Line &type") == BST_UNCHECKED; }, 5s)) << "not cleared";
  AccessibleReading reading = Read(*box.Get());
  EXPECT_FALSE(reading.state & kChecked) << std::hex << reading.state;
  EXPECT_EQ(reading.defaultAction, L"Check");

  ASSERT_EQ(box->accDoDefaultAction(Self()), S_OK);
  ASSERT_TRUE(WaitUntil([&] { return Ticked(L"Line &type") == BST_CHECKED; }, 5s)) << "not ticked again";
  EXPECT_TRUE(Read(*box.Get()).state & kChecked);
}

TEST_F(AssistiveTechnology, TheDefaultActionOfMatchRunsAMatch) {
  ASSERT_TRUE(host_->Do("select sheet1 line2"));
  const win32::ComPtr<IAccessible> match = AccessibleOf(Control(L"&Match"));
  ASSERT_TRUE(match);
  ASSERT_EQ(match->accDoDefaultAction(Self()), S_OK);
  EXPECT_TRUE(WaitUntil([&] { return host_->Property("line2", "layer") == "Outline"; })) << "no Match ran";
}

class AssistiveTechnologyWithoutColor : public AssistiveTechnology {
 protected:
  std::vector<std::string_view> Drawing() const override { return SampleDrawingWithoutColor(); }
};

// The greyed box says why it is greyed, which otherwise only its tooltip does; its default
// action cannot tick what start-up never read; and it names no shortcut, since no key reaches
// it: Alt+C only moves the focus to Close.
TEST_F(AssistiveTechnologyWithoutColor, AGreyedBoxReadsUnavailableWithTheReasonAndCannotBeTicked) {
  const HWND color = Control(L"&Color");
  ExpectReads(color, {L"&Color", L"Color", L"", ROLE_SYSTEM_CHECKBUTTON, kUnavailable, kChecked | kFocusable, L"Check",
                      L"Could not be read from the source object: not copied"});
  ExpectReads(Control(L"&Layer"), kReadings[0]);
  ExpectReads(Control(L"&Close"), kReadings[9]);

  const win32::ComPtr<IAccessible> object = AccessibleOf(color);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->accDoDefaultAction(Self()), kNotAvailable);
  // A click on Layer is queued behind anything the action could have posted.
  PostClick(Control(L"&Layer"));
  ASSERT_TRUE(WaitUntil([&] { return Ticked(L"&Layer") == BST_UNCHECKED; }, 5s));
  EXPECT_EQ(Ticked(L"&Color"), BST_UNCHECKED);
}

// While the help is up the main window is hidden, and nothing reaches it: its controls read
// invisible and unavailable, and neither their default action nor a click sent to them (as
// other assistive technology presses) runs a Match, ends the program, opens the page, opens a
// second help or ticks a box. The help's click is the one way back.
TEST_F(AssistiveTechnology, TheControlsOfTheHiddenMainWindowActOnNothing) {
  ASSERT_TRUE(host_->Do("select sheet1 line2"));
  ASSERT_TRUE(host_->Do("clear calls"));
  const std::filesystem::path opened(hostsim::WindowsPath(QUORVEL_XDG_OPEN_LOG));
  std::error_code ignored;
  std::filesystem::remove(opened, ignored);
  PostClick(Control(L"&Help"));
  const HWND help = WaitForHelpWindow(*quorvel_);
  ASSERT_TRUE(help) << "no help window";

  const std::wstring_view controls[] = {L"&Match", L"&Close", L"&Help", L"Line &type", kLinkText, L"Layers"};
  for (std::wstring_view text : controls) {
    const std::string which = Narrow(text);
    const HWND control = Control(text);
    const win32::ComPtr<IAccessible> object = AccessibleOf(control);
    ASSERT_TRUE(object) << which;
    const LONG state = Read(*object.Get()).state;
    EXPECT_EQ(state & (STATE_SYSTEM_INVISIBLE | kUnavailable), STATE_SYSTEM_INVISIBLE | kUnavailable)
        << which << std::hex << " state " << state;
    EXPECT_FALSE(state & kFocusable) << which << std::hex << " state " << state;
    if (!Read(*object.Get()).defaultAction.empty()) {
      EXPECT_EQ(object->accDoDefaultAction(Self()), kNotAvailable) << which;
    }
    SendNotifyMessageW(control, BM_CLICK, 0, 0);
  }
  // Posted after everything the actions could have posted: once the main window is back, all
  // of it has been handled.
  PostMouseClick(help, POINT{200, 200});
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(form_) != FALSE; })) << "the main window did not come back";
  EXPECT_TRUE(quorvel_->running()) << "Close was pressed";
  EXPECT_FALSE(host_->Called("Member9")) << "a Match ran";
  EXPECT_EQ(Ticked(L"Line &type"), BST_CHECKED);
  EXPECT_FALSE(WaitForHelpWindow(*quorvel_, 1s)) << "a second help came up";
  EXPECT_FALSE(WaitUntil([&] { return std::filesystem::exists(opened); }, 2s)) << "the page was opened";
  // Shown again, the window acts again.
  EXPECT_FALSE(Read(*AccessibleOf(Control(L"&Match")).Get()).state & (STATE_SYSTEM_INVISIBLE | kUnavailable));
}

// The help screen is one picture: assistive technology gets the title and the page that the
// picture shows as text, with the way back, which its default action takes as the click does;
// the window keeps its caption.
TEST_F(AssistiveTechnology, TheHelpScreenReadsItsTitleItsPageAndTheWayBack) {
  PostClick(Control(L"&Help"));
  const HWND help = WaitForHelpWindow(*quorvel_);
  ASSERT_TRUE(help) << "no help window";
  EXPECT_EQ(TextOf(help), L"Form2");

  const win32::ComPtr<IAccessible> page = AccessibleOf(help);
  ASSERT_TRUE(page) << "the help window answers with no object";
  const AccessibleReading reading = Read(*page.Get());
  EXPECT_EQ(reading.name, L"Quorvel Help");
  EXPECT_EQ(reading.description,
            L"How do I use Quorvel?\n"
            L"\x2022 Quorvel copies the layer, color, line width and line type between points, lines, arcs, "
            L"circles, ellipses and curves of a Solid Edge Draft.\n"
            L"\x2022 Select one element of these kinds as the source, then start Quorvel.\n"
            L"\x2022 Let the Quorvel dialog stay floating above the drawing and pick the destination elements.\n"
            L"\x2022 Click the Match button.\n"
            L"\x2022 Keep clicking elements, check boxes and the Match button, in any order, for as long as "
            L"you need.\n"
            L"Quorvel " QUORVEL_SHORT_VERSION_TEXT L"\n"
            L"Questions, ideas and new versions:\n"
            L"www.example.com/quorvel\n"
            L"A click anywhere on the help closes it and brings back the Quorvel window.");
  EXPECT_EQ(reading.defaultAction, L"Close");
  EXPECT_EQ(reading.shortcut, L"");

  ASSERT_EQ(page->accDoDefaultAction(Self()), S_OK);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(help); })) << "the action did not unload the help";
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(form_) != FALSE; })) << "the main window did not come back";
  // The object of a window that is gone is cut off, not left pointing at nothing.
  EXPECT_EQ(Read(*page.Get()).name, L"");
}

}  // namespace
}  // namespace uitest
