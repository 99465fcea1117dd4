// Centring in twips, as the main window and the help screen are placed, lands on the pixel
// that exact arithmetic gives at every common DPI.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/placement.h"

namespace ui {
namespace {

TEST(CentredEdge, IsHalfTheDifferenceTowardsTheTopLeftAtEveryScale) {
  for (const UINT dpi : {96u, 120u, 144u, 168u, 192u, 216u, 240u, 288u}) {
    // Screens from very small to 8K wide, windows from a tool window to larger than the screen.
    for (int screen = 100; screen <= 7680; screen += 7) {
      for (int window = 150; window <= 900; window += 11) {
        const int exact = static_cast<int>(std::floor((screen - window) / 2.0));
        ASSERT_EQ(CentredEdge(screen, window, dpi), exact)
            << "screen " << screen << ", window " << window << " at " << dpi << " dpi";
      }
    }
  }
}

}  // namespace
}  // namespace ui
