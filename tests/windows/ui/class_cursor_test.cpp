// The mouse pointer over the program's windows is the default arrow: none of them sets a
// pointer of its own, so the one their window classes give is the one the user sees. Read in
// this process, since Windows tells another process's class cursor only as a handle of that
// process (and Wine not at all).
#include <gtest/gtest.h>

#include "sim/model/sim_host.h"
#include "ui/form1.h"

namespace {

TEST(ClassCursorTest, TheMainWindowAndTheHelpWindowShowTheArrow) {
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  sim::Host host;  // never asked: the window is made, not loaded
  ui::Form1 form(GetModuleHandleW(nullptr), host);
  ASSERT_NE(form.hwnd(), nullptr);
  EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(form.hwnd(), GCLP_HCURSOR)), arrow) << "Form1";

  // The help window's class is registered with the main window, before any help is shown.
  WNDCLASSEXW help{};
  help.cbSize = sizeof help;
  ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"Quorvel.frmHelp", &help)) << "no class for frmHelp";
  EXPECT_EQ(help.hCursor, arrow) << "frmHelp";
}

}  // namespace
