// The web link at the foot of the main window: blue under the pointer, the button-text colour
// again over the bare window, and a click hands the download page to the shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/windows/ui/accessible_reading.h"
#include "tests/windows/ui/form1_fixture.h"
#include "ui/web_link_settings.h"

namespace uitest {

using namespace driver;

using namespace std::chrono_literals;
namespace {

using WebLink = MainWindow;

constexpr COLORREF kBlue = RGB(0, 0, 255);

TEST_F(WebLink, TurnsBlueUnderThePointerAndBackOnlyOverTheBareWindow) {
  const HWND label = Control(ui::kLabelText);
  const COLORREF normal = GetSysColor(COLOR_BTNTEXT);
  const auto shows = [&](COLORREF colour) { return Pixels::Capture(ClientRectOnScreen(label)).Contains(colour); };
  ASSERT_TRUE(WaitUntil([&] { return shows(normal); }, 5s)) << "the link is not drawn";
  ASSERT_FALSE(shows(kBlue));

  MovePointer(label, POINT{30, 8});
  EXPECT_TRUE(WaitUntil([&] { return shows(kBlue) && !shows(normal); }, 5s)) << "not blue under the pointer";

  // Pictures, check boxes and buttons are not the bare window.
  MovePointer(Control(L"Line types"), POINT{20, 9});
  MovePointer(Control(L"Line &type"), POINT{40, 8});
  MovePointer(Control(L"&Match"), POINT{30, 12});
  Sleep(300);
  EXPECT_TRUE(shows(kBlue)) << "a move over a control turned the link back";

  MovePointer(form_, POINT{3, 3});
  EXPECT_TRUE(WaitUntil([&] { return shows(normal) && !shows(kBlue); }, 5s)) << "still blue over the bare window";
}

std::vector<std::string> OpenedAddresses() {
  std::ifstream log(std::filesystem::path(hostsim::WindowsPath(QUORVEL_XDG_OPEN_LOG)));
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  return lines;
}

void ForgetOpenedAddresses() {
  std::error_code ignored;
  std::filesystem::remove(std::filesystem::path(hostsim::WindowsPath(QUORVEL_XDG_OPEN_LOG)), ignored);
}

// Real clicks, the second straight after the first: the window system makes it a
// double-click, and it opens the page again all the same.
TEST_F(WebLink, EachClickOpensTheDownloadPageOnce) {
  ForgetOpenedAddresses();
  const HWND label = Control(ui::kLabelText);

  ClickMouse(label, POINT{30, 8});
  ClickMouse(label, POINT{30, 8});
  ASSERT_TRUE(WaitUntil([] { return OpenedAddresses().size() == 2; }))
      << "two clicks opened the page " << OpenedAddresses().size() << " times";
  for (const std::string& address : OpenedAddresses()) EXPECT_EQ(address, ui::kDownloadUrl);

  EXPECT_TRUE(quorvel_->running());
  EXPECT_TRUE(IsWindowVisible(form_));
  EXPECT_TRUE(ExStyleOf(form_) & WS_EX_TOPMOST);
}

// A click is a press and a release over the label: a press that ends over the bare window
// opens nothing, nor does a release over the label after a press elsewhere.
TEST_F(WebLink, OpensOnlyForAPressAndAReleaseOverIt) {
  ForgetOpenedAddresses();
  const HWND label = Control(ui::kLabelText);

  PressMouseButton(label, POINT{30, 8});
  ReleaseMouseButton(form_, POINT{3, 3});
  PressMouseButton(form_, POINT{3, 3});
  ReleaseMouseButton(label, POINT{30, 8});

  ClickMouse(label, POINT{30, 8});
  ASSERT_TRUE(WaitUntil([] { return !OpenedAddresses().empty(); })) << "the click opened nothing";
  // The shell starts the browser apart from Quorvel: give a stray call the time to show.
  EXPECT_FALSE(WaitUntil([] { return OpenedAddresses().size() > 1; }, 2s))
      << "opened " << OpenedAddresses().size() << " times for one click";
}

// Assistive technology opens the link through its default action: the page once per action,
// as for a click.
TEST_F(WebLink, ItsDefaultActionOpensTheDownloadPageOnce) {
  const win32::UniqueCoInitialize com;
  ForgetOpenedAddresses();
  const win32::ComPtr<IAccessible> link = AccessibleOf(Control(ui::kLabelText));
  ASSERT_TRUE(link) << "the link answers with no object";
  ASSERT_EQ(link->accDoDefaultAction(Self()), S_OK);
  ASSERT_TRUE(WaitUntil([] { return !OpenedAddresses().empty(); })) << "the action opened nothing";
  EXPECT_FALSE(WaitUntil([] { return OpenedAddresses().size() > 1; }, 2s))
      << "opened " << OpenedAddresses().size() << " times for one action";
  EXPECT_EQ(OpenedAddresses().front(), ui::kDownloadUrl);
  EXPECT_TRUE(quorvel_->running());
}

}  // namespace
}  // namespace uitest
