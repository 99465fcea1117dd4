// How long quorvel.exe takes from CreateProcess to its main window on screen, against
// hostsim's sample drawing, beside its floor (the bare start-up: the same host calls, then a
// bare tool window) and the smallest program that shows a window. The three run in turn,
// round after round, so that a change in the machine's load reaches all of them alike; only
// ratios from one run mean anything. Not a test:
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

// Milliseconds until the process has a visible top-level window; -1 when it never shows one.
double TimeToWindow(const std::wstring& exe) {
  const auto start = Clock::now();
  uitest::ChildProcess process = uitest::ChildProcess::Start(exe);
  bool shown = false;
  while (!shown && process.running() && Clock::now() - start < uitest::kPatience) {
    for (HWND window : uitest::TopLevelWindows(process.id()))
      if (IsWindowVisible(window)) shown = true;
    if (!shown) Sleep(1);
  }
  const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return shown ? elapsed : -1;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  if (n == 0) return 0;
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 15;
  hostsim::ServerProcess host(hostsim::WindowsPath(HOSTSIM_EXE),
                              "document sheet1\n"
                              "element sheet1 source type=760091584 layer=Outline color=255 width=0.0005 dash=Dash\n"
                              "select sheet1 source\n");
  if (!host.failure().empty()) {
    std::fprintf(stderr, "hostsim: %s\n", host.failure().c_str());
    return 1;
  }
  const std::wstring quorvelExe = hostsim::WindowsPath(QUORVEL_EXE);
  const std::wstring bareExe = hostsim::WindowsPath(BARE_STARTUP_EXE);
  const std::wstring emptyExe = hostsim::WindowsPath(EMPTY_WINDOW_EXE);

  // One unmeasured round: the first start of each exe reads it from disk.
  TimeToWindow(emptyExe);
  TimeToWindow(bareExe);
  TimeToWindow(quorvelExe);

  std::vector<double> quorvel, bare, empty;
  for (int i = 0; i < rounds; ++i) {
    // The order turns from round to round, so that no exe always follows the same one.
    const std::wstring* order[] = {&quorvelExe, &bareExe, &emptyExe};
    std::rotate(std::begin(order), std::begin(order) + i % 3, std::end(order));
    for (const std::wstring* exe : order) {
      const double ms = TimeToWindow(*exe);
      if (ms < 0) {
        std::fwprintf(stderr, L"startup timing: %ls showed no window\n", exe->c_str());
        return 1;
      }
      (exe == &quorvelExe ? quorvel : exe == &bareExe ? bare : empty).push_back(ms);
    }
  }
  const double quorvelMs = Median(quorvel), bareMs = Median(bare), emptyMs = Median(empty);
  std::printf("start-up to a visible window, median of %d interleaved rounds\n", rounds);
  std::printf("quorvel.exe:  %.1f ms\n", quorvelMs);
  std::printf("bare start-up (same host calls, bare window): %.1f ms\n", bareMs);
  std::printf("empty window: %.1f ms\n", emptyMs);
  std::printf("startup/raw ratio: %.2f\n", quorvelMs / bareMs);
  return 0;
}
