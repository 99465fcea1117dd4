// Which threads quorvel.exe gains and loses, and when, while it idles and while it makes
// Matches through its window, with its memory beside them: each change is printed with the
// time and the number of host calls made so far. Run by hand, under Wine with a display and
// hostsim registered:
//
//   quorvel_thread_probe.exe IDLE_SECONDS ASK(0|1) SIZE...
//
// It idles IDLE_SECONDS, then makes one Match over each SIZE (at most 5,000 elements) in
// turn, sending the window WM_NULL every 100 ms when ASK is 1, and watches 20 s more.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/client/control_client.h"
#include "sim/client/server_process.h"
#include "bench/output.h"
#include "driver/driver.h"
#include "driver/threads.h"
#include "win32/unique.h"

namespace {
using Clock = std::chrono::steady_clock;
const auto t0 = Clock::now();
double Now() { return std::chrono::duration<double>(Clock::now() - t0).count(); }

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "probe: %s\n", why.c_str());
  std::exit(1);
}

double Pagefile(HANDLE process) {
  PROCESS_MEMORY_COUNTERS c{};
  c.cb = sizeof c;
  GetProcessMemoryInfo(process, &c, sizeof c);
  return static_cast<double>(c.PagefileUsage) / (1024.0 * 1024.0);
}

long Invokes(hostsim::ServerProcess& hostsim) {
  long invokes = 0;
  std::sscanf(hostsim.One("stats").c_str(), "invokes=%ld", &invokes);
  return invokes;
}

// Prints the threads that came and went since the last look, and the memory when it moved.
struct Watch {
  HANDLE process;
  DWORD id;
  std::vector<driver::ThreadInfo> known;
  double lastMem = 0;
  void Look(const char* phase, long calls) {
    auto now = driver::ThreadsOf(process, id);
    const double mem = Pagefile(process);
    for (const auto& t : driver::NewThreads(known, now))
      std::printf("%8.2f s [%s, %ld calls] new %s; now %zu threads, %.2f MiB\n", Now(), phase, calls,
                  driver::Describe(t).c_str(), now.size(), mem);
    for (const auto& t : driver::NewThreads(now, known))
      std::printf("%8.2f s [%s, %ld calls] gone thread 0x%lx; now %zu threads, %.2f MiB\n", Now(), phase, calls,
                  static_cast<unsigned long>(t.id), now.size(), mem);
    if (mem - lastMem > 0.05 || lastMem - mem > 0.05) {
      std::printf("%8.2f s [%s, %ld calls] memory %.2f -> %.2f MiB, %zu threads\n", Now(), phase, calls, lastMem, mem,
                  now.size());
      lastMem = mem;
    }
    std::fflush(stdout);
    known = std::move(now);
  }
};

// quorvel.exe's main window and its Match button, once it shows.
struct Shown {
  HWND form = nullptr;
  HWND match = nullptr;
};

Shown WaitForWindow(const driver::ChildProcess& quorvel) {
  Shown shown;
  driver::WaitUntil([&] {
    for (HWND w : driver::TopLevelWindows(quorvel.id()))
      if (IsWindowVisible(w) && driver::ClassOf(w) == L"Quorvel.Form1") shown.form = w;
    return shown.form != nullptr;
  });
  if (!shown.form) Fail("no window");
  shown.match = driver::ChildWithText(shown.form, L"&Match");
  return shown;
}

// Looks every 200 ms for `seconds`.
void WatchFor(Watch& watch, const char* phase, int seconds) {
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    watch.Look(phase, 0);
    Sleep(200);
  }
}

// One Match over the first `size` elements, watched every 100 ms until its last call.
void MatchOnce(hostsim::ServerProcess& hostsim, const Shown& window, Watch& watch, int size, bool wmnull) {
  std::string select = "select Sheet1";
  for (int i = 1; i <= size; ++i) select += " d" + std::to_string(i);
  hostsim.Send(select);
  hostsim.Send("clear stats");
  const long expected = 9L * size + 3;  // nine calls an element, three of the run's own
  char phase[64];
  std::snprintf(phase, sizeof phase, "Match of %d", size);
  std::printf("%8.2f s %s starts, %.2f MiB\n", Now(), phase, Pagefile(watch.process));
  driver::PostClick(window.match);
  int asked = 0;
  long calls = 0;
  while ((calls = Invokes(hostsim)) < expected) {
    if (wmnull) {
      DWORD_PTR r = 0;
      SendMessageTimeoutW(window.form, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &r);
      ++asked;
    }
    watch.Look(phase, calls);
    Sleep(100);
  }
  watch.Look(phase, calls);
  std::printf("%8.2f s %s ends (%ld calls, %d WM_NULL), %.2f MiB\n", Now(), phase, calls, asked,
              Pagefile(watch.process));
}

std::string Scenario() {
  std::string text = "document Sheet1\n"
                     "element Sheet1 source type=0x9D650A00 layer=\"Walls\" color=255 width=0.5 dash=\"Dash\"\n";
  for (int i = 1; i <= 5000; ++i)
    text += "element Sheet1 d" + std::to_string(i) + " type=0x2D4E13C0 layer=\"Default\" width=0.25\n";
  return text + "select Sheet1 source\nlog off\n";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  bench::StreamLines();
  if (argc < 3) Fail("usage: quorvel_thread_probe.exe IDLE_SECONDS ASK(0|1) SIZE...");
  const int idle = _wtoi(argv[1]);
  const bool wmnull = _wtoi(argv[2]) != 0;
  hostsim::ServerProcess hostsim(hostsim::WindowsPath(QUORVEL_HOSTSIM_EXE), Scenario());
  if (!hostsim.failure().empty()) Fail(hostsim.failure());
  auto quorvel = driver::ChildProcess::Start(hostsim::WindowsPath(QUORVEL_EXE));
  win32::UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, quorvel.id()));
  const Shown window = WaitForWindow(quorvel);
  Watch watch{process.get(), quorvel.id(), {}, 0};
  std::printf("%8.2f s shown, pid 0x%lx\n", Now(), static_cast<unsigned long>(quorvel.id()));
  for (const auto& t : driver::ThreadsOf(process.get(), quorvel.id()))
    std::printf("         at start: %s\n", driver::Describe(t).c_str());
  watch.Look("shown", 0);
  WatchFor(watch, "idle", idle);
  for (int a = 3; a < argc; ++a) MatchOnce(hostsim, window, watch, std::min(5000, _wtoi(argv[a])), wmnull);
  WatchFor(watch, "after", 20);
  for (const auto& t : driver::ThreadsOf(process.get(), quorvel.id()))
    std::printf("         at end: %s\n", driver::Describe(t).c_str());
  PostMessageW(window.form, WM_CLOSE, 0, 0);
  quorvel.WaitForExit(std::chrono::seconds(5));
  return 0;
}
