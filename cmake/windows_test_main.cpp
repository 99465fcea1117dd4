// The entry point of every Windows test exe: the build links with -municode, so the
// runtime calls wmain, not main.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

int wmain(int argc, wchar_t** argv) {
  // Tells scripts/wine-run that this exe's own code runs: a failure from here on is the
  // test's, and the test is never started again.
  if (const char* marker = std::getenv("QUORVEL_STARTED_MARKER")) std::ofstream{marker}.put('\n');
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
