// The web link at the foot of the main window: blue under the pointer, the button-text colour
// again over the bare window, and a click hands the download page to the shell.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/windows/ui/accessible_reading.h"
#include "tests/windows/ui/form1_fixture.h"
#include "ui/form1.h"

namespace uitest {

using namespace driver;
using namespace std::chrono_literals;

namespace {

using WebLink = MainWindow;

constexpr COLORREF kBlue = RGB(0, 0, 255);
// The download page as shipped, written out here.
constexpr std::string_view kDownloadPage = "https://www.example.com/downloads/#quorvel";

TEST_F(WebLink, TurnsBlueUnderThePointerAndBackOnlyOverTheBareWindow) {
  const HWND label = Control(kLinkText);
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
  const HWND label = Control(kLinkText);

  ClickMouse(label, POINT{30, 8});
  ClickMouse(label, POINT{30, 8});
  ASSERT_TRUE(WaitUntil([] { return OpenedAddresses().size() == 2; }))
      << "two clicks opened the page " << OpenedAddresses().size() << " times";
  for (const std::string& address : OpenedAddresses()) EXPECT_EQ(address, kDownloadPage);

  EXPECT_TRUE(quorvel_->running());
  EXPECT_TRUE(IsWindowVisible(form_));
  EXPECT_TRUE(ExStyleOf(form_) & WS_EX_TOPMOST);
}

// A click is a press and a release over the label: a press that ends over the bare window
// opens nothing, nor does a release over the label after a press elsewhere.
TEST_F(WebLink, OpensOnlyForAPressAndAReleaseOverIt) {
  ForgetOpenedAddresses();
  const HWND label = Control(kLinkText);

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
  const win32::ComPtr<IAccessible> link = AccessibleOf(Control(kLinkText));
  ASSERT_TRUE(link) << "the link answers with no object";
  ASSERT_EQ(link->accDoDefaultAction(Self()), S_OK);
  ASSERT_TRUE(WaitUntil([] { return !OpenedAddresses().empty(); })) << "the action opened nothing";
  EXPECT_FALSE(WaitUntil([] { return OpenedAddresses().size() > 1; }, 2s))
      << "opened " << OpenedAddresses().size() << " times for one action";
  EXPECT_EQ(OpenedAddresses().front(), kDownloadPage);
  EXPECT_TRUE(quorvel_->running());
}

// The call itself, which the page that opens cannot show: Wine's shell opens an address alike
// for its default action and for "open". A Form1 made here, in this process, hands its call to
// the shell to the test.
class NoHost final : public host::Automation {
 public:
  host::Ref GetActiveObject(std::u16string_view) override { return {}; }  // no start-up runs here
};

struct ShellCall {
  HWND owner;
  std::optional<std::string> operation, file, parameters, directory;  // none for a null pointer
  int show;
  bool operator==(const ShellCall&) const = default;
};

void PrintTo(const ShellCall& call, std::ostream* out) {
  const auto text = [](const std::optional<std::string>& s) { return s ? '"' + *s + '"' : std::string("null"); };
  *out << "owner " << call.owner << ", operation " << text(call.operation) << ", file " << text(call.file)
       << ", parameters " << text(call.parameters) << ", directory " << text(call.directory) << ", show " << call.show;
}

std::optional<std::string> TextOrNull(const char* text) {
  return text ? std::optional<std::string>(text) : std::nullopt;
}

TEST(WebLinkCall, IsTheShellsDefaultActionOnTheDownloadPageFromTheProgramsFolder) {
  std::vector<ShellCall> calls;
  NoHost noHost;
  ui::Form1 form(GetModuleHandleW(nullptr), noHost,
                 [&](HWND owner, const char* operation, const char* file, const char* parameters, const char* directory,
                     int show) {
                   calls.push_back({owner, TextOrNull(operation), TextOrNull(file), TextOrNull(parameters),
                                    TextOrNull(directory), show});
                 });
  ASSERT_TRUE(form.hwnd());
  form.Show();  // the controls of a window that is not on screen act on nothing
  const HWND label = ChildWithText(form.hwnd(), kLinkText);
  ASSERT_TRUE(label) << "no link";
  SendMessageW(label, BM_CLICK, 0, 0);

  // The folder that holds this exe, the program here.
  wchar_t exe[MAX_PATH] = {};
  ASSERT_NE(GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
  const std::string folder = std::filesystem::path(exe).parent_path().string();
  // Show command 1 is SW_SHOWNORMAL.
  EXPECT_THAT(calls, testing::ElementsAre(ShellCall{form.hwnd(), "", std::string(kDownloadPage), "", folder, 1}));
}

}  // namespace
}  // namespace uitest
