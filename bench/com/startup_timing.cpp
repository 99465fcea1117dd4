// How long quorvel.exe takes from CreateProcess to its main window on screen, against
// hostsim's sample drawing, beside its floors: the bare start-up (the same host calls, then a
// bare tool window), the themed start-up (the bare one with quorvel.exe's manifest and its
// twelve controls made plain) and the smallest program that shows a window. The four take
// turns, start after start, so that a change in the machine's load reaches all of them alike.
// The starts come in rounds; each start of quorvel.exe is compared with the floor's start
// next to it, a round's ratio is the median of those, and a ratio is printed as the median of
// the rounds' with their range: only ratios from one run mean anything. Not a test:
//
//   scripts/wine-run build/windows/bench/com/quorvel_startup_timing.exe [rounds] [starts]
//
// (default 7 rounds of 9 starts of each program)
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "bench/output.h"
#include "bench/ratios.h"
#include "bench/com/floor_layout.h"
#include "sim/client/server_process.h"
#include "driver/driver.h"

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds until the process has a visible top-level window; -1 when it never shows one.
double TimeToWindow(const std::wstring& exe) {
  const auto start = Clock::now();
  driver::ChildProcess process = driver::ChildProcess::Start(exe);
  bool shown = false;
  while (!shown && process.running() && Clock::now() - start < driver::kPatience) {
    for (HWND window : driver::TopLevelWindows(process.id()))
      if (IsWindowVisible(window)) shown = true;
    if (!shown) Sleep(1);
  }
  const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return shown ? elapsed : -1;
}

// The program's window of `windowClass` once it is visible.
HWND VisibleWindow(const driver::ChildProcess& process, std::wstring_view windowClass) {
  HWND shown = nullptr;
  driver::WaitUntil([&] {
    for (HWND window : driver::TopLevelWindows(process.id()))
      if (IsWindowVisible(window) && driver::ClassOf(window) == windowClass) shown = window;
    return shown != nullptr || !process.running();
  });
  return shown;
}

// The themed floor times a window with quorvel.exe's controls only while it has them.
bool FloorHasQuorvelsLayout() {
  const driver::ChildProcess quorvel = driver::ChildProcess::Start(hostsim::WindowsPath(QUORVEL_EXE));
  const driver::ChildProcess floor = driver::ChildProcess::Start(hostsim::WindowsPath(THEMED_STARTUP_EXE));
  const HWND quorvelWindow = VisibleWindow(quorvel, L"Quorvel.Form1");
  const HWND floorWindow = VisibleWindow(floor, L"ThemedStartup");
  if (!quorvelWindow || !floorWindow) {
    std::fprintf(stderr, "startup timing: %s showed no window\n", quorvelWindow ? "the themed floor" : "quorvel.exe");
    return false;
  }
  const std::string differences = floor_layout::Differences(quorvelWindow, floorWindow);
  if (!differences.empty())
    std::fprintf(stderr, "startup timing: the themed floor's window is not quorvel.exe's:\n%s", differences.c_str());
  return differences.empty();
}

struct Program {
  const char* label;
  std::wstring exe;
  std::vector<double> all;    // every start of the run
  std::vector<double> round;  // this round's
};

enum { kQuorvel, kThemed, kBare, kEmpty };
using Programs = std::array<Program, 4>;

// One start of each program, in an order that turns from call to call, so that no exe always
// follows the same one. False, with the reason on stderr, when one showed no window.
bool StartEachOnce(Programs& programs, int turn) {
  std::array<Program*, 4> order{&programs[0], &programs[1], &programs[2], &programs[3]};
  std::rotate(order.begin(), order.begin() + turn % 4, order.end());
  for (Program* program : order) {
    const double ms = TimeToWindow(program->exe);
    if (ms < 0) {
      std::fwprintf(stderr, L"startup timing: %ls showed no window\n", program->exe.c_str());
      return false;
    }
    program->round.push_back(ms);
    program->all.push_back(ms);
  }
  return true;
}

// Start by start, not median by median: two starts a second apart share the machine's state
// far more than two medians of a round do.
double RatioOfRound(const Program& quorvel, const Program& floor) {
  bench::RoundRatios byStart;
  for (std::size_t i = 0; i < floor.round.size(); ++i) byStart.Add(quorvel.round[i], floor.round[i]);
  return byStart.median();
}

void PrintResults(const Programs& programs, const bench::RoundRatios& themed, const bench::RoundRatios& raw, int rounds,
                  int starts) {
  std::printf("start-up to a visible window, median of %d starts each (%d rounds of %d, the programs in turn)\n",
              rounds * starts, rounds, starts);
  for (const Program& program : programs) bench::Figure("%s: %.1f ms\n", program.label, bench::Median(program.all));
  themed.PrintEach("startup/themed");
  raw.PrintEach("startup/raw");
  themed.Print("startup/themed");
  raw.Print("startup/raw");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  bench::StreamLines();
  const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 7;
  const int starts = argc > 2 ? std::max(1, _wtoi(argv[2])) : 9;
  hostsim::ServerProcess host(hostsim::WindowsPath(HOSTSIM_EXE),
                              "document sheet1\n"
                              "element sheet1 source type=760091584 layer=Outline color=255 width=0.0005 dash=Dash\n"
                              "select sheet1 source\n");
  if (!host.failure().empty()) {
    std::fprintf(stderr, "hostsim: %s\n", host.failure().c_str());
    return 1;
  }
  if (!FloorHasQuorvelsLayout()) return 1;
  Programs programs{{
      {"quorvel.exe", hostsim::WindowsPath(QUORVEL_EXE), {}, {}},
      {"themed start-up (bare start-up, manifest, twelve plain controls in quorvel.exe's font)",
       hostsim::WindowsPath(THEMED_STARTUP_EXE),
       {},
       {}},
      {"bare start-up (same host calls, bare window)", hostsim::WindowsPath(BARE_STARTUP_EXE), {}, {}},
      {"empty window", hostsim::WindowsPath(EMPTY_WINDOW_EXE), {}, {}},
  }};

  // One unmeasured start each: the first start of an exe reads it from disk.
  double firstStarts = 0;
  for (const Program& program : programs) firstStarts += TimeToWindow(program.exe);
  std::printf("-- %d rounds of %d starts of each of the four programs, about %.0f s\n", rounds, starts,
              firstStarts / 1000 * rounds * starts);

  bench::RoundRatios themed, raw;
  bench::Silence silence;
  for (int r = 0, turn = 0; r < rounds; ++r) {
    for (Program& program : programs) program.round.clear();
    for (int s = 0; s < starts; ++s, ++turn) {
      if (!StartEachOnce(programs, turn)) return 1;
      if (s + 1 < starts && silence.TooLong()) {
        std::printf("start-up round %d of %d: %d of %d starts of each\n", r + 1, rounds, s + 1, starts);
        silence.Broken();
      }
    }
    themed.Add(RatioOfRound(programs[kQuorvel], programs[kThemed]), 1);
    raw.Add(RatioOfRound(programs[kQuorvel], programs[kBare]), 1);
    std::printf("start-up round %d of %d: startup/themed %.3f, startup/raw %.3f\n", r + 1, rounds, themed.ratios.back(),
                raw.ratios.back());
    silence.Broken();
  }
  PrintResults(programs, themed, raw, rounds, starts);
  return 0;
}
