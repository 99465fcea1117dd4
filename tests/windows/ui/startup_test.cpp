// What the user sees when Quorvel cannot start: one message box, titled with the main
// window's caption, over no visible main window; OK ends the program.
#include <gtest/gtest.h>

#include <memory>

#include "tests/windows/ui/session.h"

namespace uitest {

using namespace driver;

namespace {

struct StartupCase {
  // Becomes the last part of the test's name in the suite below, so it must be unique and hold
  // only letters, digits and underscores.
  const char* name;
  std::vector<std::string_view> drawing;  // empty: no host running at all
  std::wstring_view text;
  BoxIcon icon;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const StartupCase& c, std::ostream* out) { *out << c.name; }

class StartupMessage : public testing::TestWithParam<StartupCase> {};

TEST_P(StartupMessage, ShowsOneBoxOverNoWindowAndEndsOnOk) {
  const StartupCase& c = GetParam();
  // Declared before the child process, so the host is destroyed after it. It stays null for the
  // case that needs no host.
  std::unique_ptr<HostSim> host;
  if (!c.drawing.empty()) {
    host = std::make_unique<HostSim>(c.drawing);
    ASSERT_EQ(host->failure(), "");
  }

  ChildProcess quorvel = StartQuorvel();
  const std::optional<SeenMessageBox> box = WaitForMessageBox(quorvel.id());
  ASSERT_TRUE(box) << "no message box";
  EXPECT_EQ(box->text, c.text);
  EXPECT_EQ(box->title, L"Quorvel");
  EXPECT_EQ(box->icon, c.icon);
  EXPECT_EQ(box->buttons, 1);
  EXPECT_EQ(TextOf(GetDlgItem(box->hwnd, IDOK)), L"OK");
  // The box is itself a top-level window of the process, so it is let through; other windows may
  // exist as long as they are hidden.
  for (HWND window : TopLevelWindows(quorvel.id()))
    EXPECT_TRUE(window == box->hwnd || !IsWindowVisible(window))
        << "visible behind the message: " << std::string(ClassOf(window).begin(), ClassOf(window).end());

  PressOk(*box);
  EXPECT_TRUE(quorvel.WaitForExit()) << "still running after OK";
  // Zero is expected for the error boxes too: a refused start is reported to the user, not through
  // the exit code.
  EXPECT_EQ(quorvel.exitCode(), 0u);
}

// Each case gets one step further than the one before: no host, then a host with a document that
// is not a draft, then a draft with an element but no select statement.
INSTANTIATE_TEST_SUITE_P(
    Form1, StartupMessage,
    testing::Values(
        StartupCase{"HostNotRunning", {}, L"Solid Edge must be running", BoxIcon::Error},
        StartupCase{"PartDocument", {"document part1 kind=1"}, L"A Draft document must be open.", BoxIcon::Error},
        StartupCase{"NothingSelected",
                    {"document sheet1 kind=draft", "element sheet1 line1 type=760091584"},
                    L"Select a source object first.",
                    BoxIcon::Information}),
    [](const testing::TestParamInfo<StartupCase>& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace uitest
