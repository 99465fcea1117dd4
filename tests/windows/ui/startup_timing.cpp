// How long quorvel.exe takes from CreateProcess to its main window on screen, against
// hostsim's sample drawing, beside the smallest program that shows a window. Not a test:
//
//   scripts/wine-run build/windows/tests/windows/ui/quorvel_startup_timing.exe [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "sim/client/server_process.h"
#include "tests/windows/ui/driver.h"

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds until the process has a visible top-level window.
double TimeToWindow(const std::wstring& exe) {
  const auto start = Clock::now();
  uitest::ChildProcess process = uitest::ChildProcess::Start(exe);
  bool shown = false;
  while (!shown && process.running() && Clock::now() - start < std::chrono::seconds(20)) {
    for (HWND window : uitest::TopLevelWindows(process.id()))
      if (IsWindowVisible(window)) shown = true;
    if (!shown) Sleep(1);
  }
  const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return shown ? elapsed : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 10;
  hostsim::ServerProcess host(hostsim::WindowsPath(HOSTSIM_EXE),
                              "document sheet1\n"
                              "element sheet1 source type=760091584 layer=Outline color=255 width=0.0005 dash=Dash\n"
                              "select sheet1 source\n");
  if (!host.failure().empty()) {
    std::fprintf(stderr, "hostsim: %s\n", host.failure().c_str());
    return 1;
  }
  std::vector<double> quorvel, empty;
  for (int i = 0; i < rounds; ++i) {
    empty.push_back(TimeToWindow(hostsim::WindowsPath(EMPTY_WINDOW_EXE)));
    quorvel.push_back(TimeToWindow(hostsim::WindowsPath(QUORVEL_EXE)));
  }
  std::printf("start-up to a visible window, median of %d: quorvel.exe %.1f ms, empty window %.1f ms\n", rounds,
              Median(quorvel), Median(empty));
  return 0;
}
