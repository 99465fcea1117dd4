// The help screen: Help swaps the main window for the help picture, and every way of closing
// the picture gives the main window back as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "sim/client/server_process.h"
#include "tests/windows/ui/accessible_reading.h"
#include "tests/windows/ui/form1_fixture.h"

namespace uitest {

using namespace driver;

using namespace std::chrono_literals;
namespace {

using HelpScreen = MainWindow;

// The help picture as it was looked at and accepted, beside this file: every pixel the screen
// must show at 96 dpi. A picture changed on purpose (a new version on its page included) is
// made again with quorvel_art_preview.exe www.example.com/quorvel, looked at, and checked in as
// a palette bitmap: convert help.bmp -type Palette -compress None BMP3:help_picture.bmp
class AcceptedPicture {
 public:
  // An uncompressed 4- or 8-bit palette BMP, as ImageMagick writes it; nothing when it is not.
  static std::optional<AcceptedPicture> Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto u32 = [&](std::size_t at) {
      return static_cast<std::uint32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24);
    };
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M') return std::nullopt;
    const int width = static_cast<int>(u32(18)), height = static_cast<int>(u32(22));
    const std::size_t bits = static_cast<std::size_t>(file[28] | file[29] << 8);
    if ((bits != 4 && bits != 8) || u32(30) != 0 || width <= 0 || height <= 0) return std::nullopt;
    const std::size_t colours = u32(46) ? u32(46) : std::size_t{1} << bits;
    const std::size_t palette = 14 + u32(14), stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    const std::size_t pixels = u32(10);
    if (palette + 4 * colours > file.size() || pixels + stride * static_cast<std::size_t>(height) > file.size())
      return std::nullopt;

    AcceptedPicture picture;
    picture.width_ = width;
    for (int y = 0; y < height; ++y) {
      const std::size_t row = pixels + stride * static_cast<std::size_t>(height - 1 - y);  // bottom-up
      for (int x = 0; x < width; ++x) {
        const std::size_t bit = static_cast<std::size_t>(x) * bits;
        // Two pixels a byte at 4 bits, the first in the high half.
        const unsigned index = bits == 8 ? file[row + bit / 8] : (file[row + bit / 8] >> (bit % 8 ? 0 : 4)) & 15u;
        if (index >= colours) return std::nullopt;
        const std::size_t entry = palette + 4 * index;  // blue, green, red, unused
        picture.pixels_.push_back(Rgb8{file[entry + 2], file[entry + 1], file[entry]});
      }
    }
    return picture;
  }

  int width() const { return width_; }
  int height() const { return static_cast<int>(pixels_.size()) / width_; }
  Rgb8 at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }

 private:
  int width_ = 0;
  std::vector<Rgb8> pixels_;
};

void ExpectCentred(HWND window) {
  RECT outer{};
  GetWindowRect(window, &outer);
  const SIZE size = SizeOf(outer);
  EXPECT_EQ(outer.left, static_cast<int>(std::floor((GetSystemMetrics(SM_CXSCREEN) - size.cx) / 2.0)));
  EXPECT_EQ(outer.top, static_cast<int>(std::floor((GetSystemMetrics(SM_CYSCREEN) - size.cy) / 2.0)));
}

TEST_F(HelpScreen, ShowsThePictureBorderlessAndAClickBringsTheMainWindowBack) {
  PostClick(Control(L"Line &width"));  // a tick taken off before the trip must survive it
  ASSERT_TRUE(WaitUntil([&] { return Ticked(L"Line &width") == BST_UNCHECKED; }, 5s));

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

  const std::optional<AcceptedPicture> picture =
      AcceptedPicture::Read(hostsim::WindowsPath(QUORVEL_ACCEPTED_HELP_PICTURE));
  ASSERT_TRUE(picture) << "cannot read " << QUORVEL_ACCEPTED_HELP_PICTURE;
  ASSERT_EQ(picture->width(), 433);
  ASSERT_EQ(picture->height(), 371);
  EXPECT_EQ(DifferingPixels(help, 433 * scale, 371 * scale,
                            [&](int x, int y) { return picture->at(x / scale, y / scale); }),
            0)
      << Dpi() << " dpi";

  // What the help viewer looks like, written out by hand whatever the drawing code says: the
  // picture's pixel (x, y) as the screen shows it.
  const Pixels screen = Pixels::Capture(client);
  const auto shown = [&](int x, int y) { return screen.at(x * scale, y * scale); };
  constexpr COLORREF kGreyFace = RGB(192, 192, 192), kGreyShadow = RGB(128, 128, 128), kWhite = RGB(255, 255, 255),
                     kBlack = RGB(0, 0, 0), kDarkBlue = RGB(0, 0, 128);
  EXPECT_EQ(shown(0, 0), kGreyFace);     // the window's raised edge
  EXPECT_EQ(shown(432, 370), kBlack);    // and its far corner
  EXPECT_EQ(shown(4, 4), kDarkBlue);     // the title bar, from its corner
  EXPECT_EQ(shown(360, 20), kDarkBlue);  // to beyond the title
  EXPECT_EQ(shown(411, 6), kWhite);      // the drawn close box, raised
  EXPECT_EQ(shown(426, 19), kBlack);
  EXPECT_EQ(shown(415, 9), kBlack);        // its cross
  EXPECT_EQ(shown(300, 40), kGreyFace);    // the toolbar beyond its four buttons
  EXPECT_EQ(shown(200, 64), kGreyShadow);  // the etched line under it
  EXPECT_EQ(shown(200, 65), kWhite);
  EXPECT_EQ(shown(100, 300), kWhite);  // the contents tree
  EXPECT_EQ(shown(19, 98), kBlack);    // the closed book in it
  EXPECT_EQ(shown(20, 99), RGB(0, 0, 255));
  EXPECT_EQ(shown(157, 200), kWhite);     // the page, by its left margin
  EXPECT_EQ(shown(160, 362), kWhite);     // and at its foot
  EXPECT_EQ(shown(409, 70), kWhite);      // the scroll bar's up arrow, raised
  EXPECT_EQ(shown(410, 300), kGreyFace);  // its track, a checker of grey and white
  EXPECT_EQ(shown(411, 300), kWhite);
  // The page's text is dark blue.
  const RECT pageText{client.left + 163 * scale, client.top + 78 * scale, client.left + 399 * scale,
                      client.top + 358 * scale};
  EXPECT_TRUE(Pixels::Capture(pageText).Contains(kDarkBlue)) << "no dark blue text on the page";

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
  // A tick posted to a box is queued behind the presses before it: once it shows, they have
  // been handled. Set, not clicked: the hidden window takes no click.
  const auto afterThePresses = [&](LRESULT ticked) {
    PostMessageW(Control(L"&Layer"), BM_SETCHECK, static_cast<WPARAM>(ticked), 0);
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

// With the help up, a request to close the hidden main window unloads it: CleanUp1 waits for
// the host to take each reference back, and nothing else runs from its start. A click, a close
// request or the default action that reaches the help screen meanwhile leaves it where it is:
// the main window is not shown again in the middle of its release.
struct SentToHelp {
  const char* name;
  void (*send)(HWND help);
};

void PrintTo(const SentToHelp& sent, std::ostream* out) { *out << sent.name; }
std::string SentToHelpName(const testing::TestParamInfo<SentToHelp>& info) { return info.param.name; }

class HelpWhileReleasing : public MainWindow, public testing::WithParamInterface<SentToHelp> {
 protected:
  const win32::UniqueCoInitialize com_;
};

TEST_P(HelpWhileReleasing, StaysUpAndTheMainWindowHidden) {
  PostClick(Control(L"&Help"));
  const HWND help = WaitForHelpWindow(*quorvel_);
  ASSERT_TRUE(help) << "no help window";
  ASSERT_TRUE(host_->Do("clear releases"));
  {
    const StoppedProcesses hostHangs(L"hostsim.exe");
    ASSERT_GT(hostHangs.threads(), 0u) << "no hostsim thread to stop";
    SendNotifyMessageW(form_, WM_CLOSE, 0, 0);
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(form_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer);
    GetParam().send(help);
    SendMessageTimeoutW(help, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer);
    EXPECT_TRUE(quorvel_->running()) << "ended before the host took its references back";
    EXPECT_TRUE(IsWindowVisible(help)) << "the help was unloaded";
    EXPECT_FALSE(IsWindowVisible(form_)) << "the main window came back";
  }
  ASSERT_TRUE(quorvel_->WaitForExit()) << "still running";
  EXPECT_EQ(quorvel_->exitCode(), 0u);
  EXPECT_EQ(host_->Send("releases"), (std::vector<std::string>{"source", "sheet1.selection1", "sheet1", "app"}));
}

INSTANTIATE_TEST_SUITE_P(frmHelp, HelpWhileReleasing,
                         testing::Values(SentToHelp{"Click",
                                                    [](HWND help) {
                                                      const LPARAM where = MAKELPARAM(200, 200);
                                                      SendNotifyMessageW(help, WM_LBUTTONDOWN, MK_LBUTTON, where);
                                                      SendNotifyMessageW(help, WM_LBUTTONUP, 0, where);
                                                    }},
                                         SentToHelp{"CloseRequest",
                                                    [](HWND help) { SendNotifyMessageW(help, WM_CLOSE, 0, 0); }},
                                         SentToHelp{"DefaultAction",
                                                    [](HWND help) {
                                                      const win32::ComPtr<IAccessible> page = AccessibleOf(help);
                                                      ASSERT_TRUE(page) << "the help window answers with no object";
                                                      EXPECT_EQ(page->accDoDefaultAction(Self()), kNotAvailable);
                                                    }}),
                         SentToHelpName);

}  // namespace
}  // namespace uitest
