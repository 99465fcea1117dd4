// The entry point of every Windows test exe: the build links with -municode, so the
// runtime calls wmain, not main.
#include <gtest/gtest.h>

int wmain(int argc, wchar_t** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
