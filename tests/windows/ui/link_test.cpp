// The web link at the foot of the main window: blue under the pointer, the button-text colour
// again over the bare window, and a click hands the download page to the shell.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/windows/ui/form1_fixture.h"
#include "ui/web_link_settings.h"

namespace uitest {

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

TEST_F(WebLink, EachClickOpensTheDownloadPageOnce) {
  std::error_code ignored;
  std::filesystem::remove(std::filesystem::path(hostsim::WindowsPath(QUORVEL_XDG_OPEN_LOG)), ignored);
  const HWND label = Control(ui::kLabelText);

  PostMouseClick(label, POINT{30, 8});
  ASSERT_TRUE(WaitUntil([] { return OpenedAddresses().size() == 1; })) << "the shell opened nothing";
  PostMouseClick(label, POINT{30, 8});
  ASSERT_TRUE(WaitUntil([] { return OpenedAddresses().size() == 2; })) << "the second click opened nothing";
  for (const std::string& address : OpenedAddresses()) EXPECT_EQ(address, ui::kDownloadUrl);

  EXPECT_TRUE(quorvel_->running());
  EXPECT_TRUE(IsWindowVisible(form_));
  EXPECT_TRUE(ExStyleOf(form_) & WS_EX_TOPMOST);
}

}  // namespace
}  // namespace uitest
