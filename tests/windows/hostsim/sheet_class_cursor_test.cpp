// The mouse pointer over hostsim's sheet window is the default arrow, as over the program's
// own windows: the sheet sets no pointer of its own, and its window class gives the arrow.
#include <gtest/gtest.h>

#include "sim/model/sim_host.h"
#include "sim/sheet/sheet_window.h"

namespace {

TEST(SheetClassCursorTest, TheSheetShowsTheArrow) {
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  sim::Host host;
  host.AddDocument("Sheet1", 2);
  const sim::sheet::Geometries geometries;
  sim::sheet::SheetWindow sheet(host, geometries);
  ASSERT_TRUE(sheet.Create(SW_HIDE));
  EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtrW(sheet.hwnd(), GCLP_HCURSOR)), arrow);
}

}  // namespace
