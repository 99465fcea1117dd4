// A day's work for one quorvel.exe in a few minutes: Matches over a selection of ten with the
// check boxes in changing states, and trips to the help screen, all through the window as a
// user would make them. Before and after, the figures that show a leak: the program's
// handles, GDI and USER objects and private bytes, and the objects hostsim has handed to it
// that it still holds. Ends with one line per figure and a verdict. Not a test (it takes
// two to four minutes here); scripts/soak runs it:
//
//   quorvel_soak.exe [matches] [help trips]      (default 500 and 100)
#include <windows.h>
#include <psapi.h>
#include <winternl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cwchar>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/client/control_client.h"
#include "sim/client/server_process.h"
#include "bench/output.h"
#include "driver/driver.h"
#include "driver/threads.h"
#include "win32/unique.h"

namespace {

using namespace std::chrono_literals;
using win32::UniqueHandle;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "soak: %s\n", why.c_str());
  std::exit(1);
}

// The source, eight more elements the tool accepts and two it passes over; ten selected.
std::string Scenario() {
  std::string text = "document Sheet1\n"
                     "element Sheet1 source type=0x9D650A00 layer=\"Walls\" color=255 width=0.5 dash=\"Dash\"\n";
  for (int i = 1; i <= 8; ++i)
    text += "element Sheet1 d" + std::to_string(i) + " type=0x2D4E13C0 layer=\"Default\" width=0.25\n";
  text += "element Sheet1 note1 type=123456 layer=\"Notes\"\n"
          "element Sheet1 note2 type=0 layer=\"Notes\"\n"
          "select Sheet1 source\n";
  return text;
}
constexpr char kDestinations[] = "select Sheet1 d1 note1 d2 d3 d4 note2 d5 d6 d7 d8";

// --- what is measured --------------------------------------------------------------------

// One figure as read at one moment: a value, or why there is none.
struct Reading {
  std::optional<double> value;
  std::string unavailable;
};

Reading Value(double value) { return Reading{value, {}}; }
Reading Unavailable(std::string why) { return Reading{std::nullopt, std::move(why)}; }

Reading HandleCount(HANDLE process) {
  DWORD count = 0;
  if (!GetProcessHandleCount(process, &count))
    return Unavailable("GetProcessHandleCount fails with error " + std::to_string(GetLastError()));
  if (count == 0) return Unavailable("GetProcessHandleCount reads 0 here");
  return Value(count);
}

// The system's list of every process's handles, as NtQuerySystemInformation gives it.
Reading HandlesInSystemList(DWORD processId) {
  struct Entry {
    ULONG ownerPid;
    BYTE objectType;
    BYTE flags;
    USHORT value;
    PVOID object;
    ACCESS_MASK access;
  };
  struct List {
    ULONG count;
    Entry entries[1];
  };
  constexpr auto kSystemHandleInformation = static_cast<SYSTEM_INFORMATION_CLASS>(16);
  constexpr NTSTATUS kLengthMismatch = static_cast<NTSTATUS>(0xC0000004);
  std::vector<unsigned char> buffer(1 << 16);
  for (;;) {
    ULONG needed = 0;
    const NTSTATUS status =
        NtQuerySystemInformation(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
    if (status == kLengthMismatch) {
      buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed + 4096));
      continue;
    }
    if (status < 0) return Unavailable("the system handle list fails with status " + std::to_string(status));
    break;
  }
  const auto* list = reinterpret_cast<const List*>(buffer.data());
  long count = 0;
  for (ULONG i = 0; i < list->count; ++i)
    if (list->entries[i].ownerPid == processId) ++count;
  return Value(count);
}

Reading GuiResources(HANDLE process, DWORD which) {
  SetLastError(0);
  const DWORD count = GetGuiResources(process, which);
  if (count == 0) {
    const DWORD error = GetLastError();
    return Unavailable(error ? "GetGuiResources fails with error " + std::to_string(error)
                             : "GetGuiResources reads 0 here");
  }
  return Value(count);
}

// The entries in use in the process's own GDI handle table, which its PEB points to: every
// GDI object the process holds, the stock objects included. Wine keeps one such table per
// process; where GetGuiResources works it is not needed.
using GdiTypes = std::map<int, long>;  // entries in use by GDI object type

Reading GdiTableEntries(HANDLE process, GdiTypes& types) {
  PROCESS_BASIC_INFORMATION basic{};
  if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) < 0)
    return Unavailable("the process's PEB cannot be found");
  constexpr std::size_t kGdiSharedHandleTable = 0xF8;  // in a 64-bit PEB
  void* table = nullptr;
  if (!ReadProcessMemory(process,
                         static_cast<const char*>(static_cast<const void*>(basic.PebBaseAddress)) +
                             kGdiSharedHandleTable,
                         &table, sizeof table, nullptr) ||
      !table)
    return Unavailable("the process has no GDI handle table in its PEB");
  struct Entry {
    UINT64 object;
    ULONG owner;
    USHORT unique;
    UCHAR type;
    UCHAR flags;
    UINT64 user;
  };
  static_assert(sizeof(Entry) == 24);
  std::vector<Entry> entries(0x10000);
  SIZE_T read = 0;
  if (!ReadProcessMemory(process, table, entries.data(), entries.size() * sizeof(Entry), &read) ||
      read != entries.size() * sizeof(Entry))
    return Unavailable("the GDI handle table cannot be read");
  long used = 0;
  types.clear();
  for (const Entry& entry : entries)
    if (entry.type != 0) {
      ++used;
      ++types[entry.type];
    }
  return Value(used);
}

// Every window the process has: its top-level windows and everything under them.
Reading WindowCount(DWORD processId) {
  long count = 0;
  for (HWND top : driver::TopLevelWindows(processId)) {
    ++count;
    EnumChildWindows(
        top, [](HWND, LPARAM data) -> BOOL { return ++*reinterpret_cast<long*>(data), TRUE; },
        reinterpret_cast<LPARAM>(&count));
  }
  return Value(count);
}

struct Memory {
  Reading privateBytes, pagefile, workingSet;
};

Memory MemoryOf(HANDLE process) {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters)) {
    const Reading none = Unavailable("GetProcessMemoryInfo fails with error " + std::to_string(GetLastError()));
    return {none, none, none};
  }
  const auto bytes = [](SIZE_T value, const char* name) {
    return value ? Value(static_cast<double>(value)) : Unavailable(std::string(name) + " reads 0 here");
  };
  return {bytes(counters.PrivateUsage, "PrivateUsage"), bytes(counters.PagefileUsage, "PagefileUsage"),
          bytes(counters.WorkingSetSize, "WorkingSetSize")};
}

struct Snapshot {
  Reading handles, handlesListed, gdi, gdiTable, user, windows, threads, hostObjects;
  GdiTypes gdiTypes;
  Memory memory;
  std::vector<driver::ThreadInfo> threadList;
};

Snapshot Take(HANDLE process, DWORD processId, hostsim::ServerProcess& hostsim) {
  Snapshot s;
  s.handles = HandleCount(process);
  s.handlesListed = HandlesInSystemList(processId);
  s.gdi = GuiResources(process, GR_GDIOBJECTS);
  s.gdiTable = GdiTableEntries(process, s.gdiTypes);
  s.user = GuiResources(process, GR_USEROBJECTS);
  s.windows = WindowCount(processId);
  // A thread's stack is memory of the process, so a thread that COM or the system starts
  // shows as a step in the memory figures.
  s.threadList = driver::ThreadsOf(process, processId);
  s.threads = s.threadList.empty() ? Unavailable("no thread of the process can be listed")
                                   : Value(static_cast<double>(s.threadList.size()));
  s.memory = MemoryOf(process);
  const std::string live = hostsim.One("live");
  char* end = nullptr;
  const long count = std::strtol(live.c_str(), &end, 10);
  s.hostObjects = end && *end == '\0' && !live.empty() ? Value(count) : Unavailable("hostsim answered " + live);
  return s;
}

bool SameCounts(const Snapshot& a, const Snapshot& b) {
  const auto same = [](const Reading& x, const Reading& y) { return x.value == y.value; };
  return same(a.handlesListed, b.handlesListed) && same(a.gdiTable, b.gdiTable) && same(a.windows, b.windows) &&
         same(a.hostObjects, b.hostObjects);
}

bool SameThreads(const Snapshot& a, const Snapshot& b) {
  return driver::NewThreads(a.threadList, b.threadList).empty() &&
         driver::NewThreads(b.threadList, a.threadList).empty();
}

// Once the program is idle: a GDI object or a window made for one paint or one message is
// gone a moment later, so the counts are read until two readings agree. Under Wine every
// outgoing COM call runs on a thread-pool worker, which ends 5 s after its last call, and
// each one's stack weighs about 1 MiB in the memory figure: the threads must also have
// stayed the same for longer than that.
Snapshot TakeSettled(HANDLE process, DWORD processId, hostsim::ServerProcess& hostsim) {
  constexpr auto kThreadsSettle = 6s, kLongest = 20s, kSayStillWaiting = 10s;
  std::printf("reading the figures once the program's threads have stayed the same for 6 s (at most 20 s)\n");
  const auto started = std::chrono::steady_clock::now();
  auto threadsSince = started;
  bool said = false;
  Snapshot last = Take(process, processId, hostsim);
  for (;;) {
    Sleep(250);
    Snapshot next = Take(process, processId, hostsim);
    const auto now = std::chrono::steady_clock::now();
    if (!SameThreads(last, next)) threadsSince = now;
    const bool settled = SameCounts(last, next) && now - threadsSince >= kThreadsSettle;
    last = std::move(next);
    if (settled || now - started >= kLongest) return last;
    if (!said && now - started >= kSayStillWaiting) {
      std::printf("still waiting: the threads last changed %.1f s ago\n",
                  std::chrono::duration<double>(now - threadsSince).count());
      said = true;
    }
  }
}

// --- driving the window ------------------------------------------------------------------

class Session {
 public:
  Session(hostsim::ServerProcess& hostsim, driver::ChildProcess& quorvel) : hostsim_(hostsim), quorvel_(quorvel) {
    if (!driver::WaitUntil([&] { return (form_ = VisibleWindowOfClass(L"Quorvel.Form1")) != nullptr; }))
      Fail("quorvel.exe showed no main window");
    for (const wchar_t* caption : {L"&Layer", L"&Color", L"Line &width", L"Line &type"})
      boxes_.push_back(Control(caption));
    match_ = Control(L"&Match");
    help_ = Control(L"&Help");
  }

  // Ticks box b when bit b of `pattern` is set, then presses Match and waits for the run's
  // last call.
  void Match(unsigned pattern) {
    for (std::size_t b = 0; b < boxes_.size(); ++b) {
      const bool wanted = pattern & (1u << b);
      const bool ticked = SendMessageW(boxes_[b], BM_GETCHECK, 0, 0) == BST_CHECKED;
      if (wanted != ticked) driver::PostClick(boxes_[b]);
    }
    hostsim_.Send("clear calls");
    driver::PostClick(match_);
    // Members 6 and 9 end every run that found a selection.
    if (!driver::WaitUntil([&] { return LastCallIs(" Member9"); }, 30s)) Fail("a Match did not end");
  }

  void HelpTrip() {
    driver::PostClick(help_);
    HWND help = nullptr;
    if (!driver::WaitUntil([&] { return (help = VisibleWindowOfClass(L"Quorvel.frmHelp")) != nullptr; }))
      Fail("Help showed no help screen");
    driver::PostMouseClick(help, POINT{200, 200});
    if (!driver::WaitUntil([&] { return !IsWindow(help) && IsWindowVisible(form_); }))
      Fail("a click on the help screen did not bring the main window back");
  }

  void Close() { PostMessageW(form_, WM_CLOSE, 0, 0); }

 private:
  HWND VisibleWindowOfClass(const wchar_t* className) const {
    if (!quorvel_.running()) Fail("quorvel.exe has ended");
    for (HWND window : driver::TopLevelWindows(quorvel_.id()))
      if (IsWindowVisible(window) && driver::ClassOf(window) == className) return window;
    return nullptr;
  }

  HWND Control(const wchar_t* caption) const {
    const HWND control = driver::ChildWithText(form_, caption);
    if (!control) Fail("the main window has no control \"" + std::string(caption, caption + wcslen(caption)) + "\"");
    return control;
  }

  bool LastCallIs(const std::string& ending) {
    const std::vector<std::string> calls = hostsim_.Send("calls");
    if (!quorvel_.running()) Fail("quorvel.exe has ended");
    return !calls.empty() && calls.back().size() >= ending.size() &&
           calls.back().compare(calls.back().size() - ending.size(), ending.size(), ending) == 0;
  }

  hostsim::ServerProcess& hostsim_;
  driver::ChildProcess& quorvel_;
  HWND form_ = nullptr;
  std::vector<HWND> boxes_;
  HWND match_ = nullptr;
  HWND help_ = nullptr;
};

// --- the report --------------------------------------------------------------------------

std::string Number(double value, bool bytes) {
  char text[64];
  if (bytes)
    std::snprintf(text, sizeof text, "%.0f bytes (%.2f MiB)", value, value / (1024.0 * 1024.0));
  else
    std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

std::string Shown(const Reading& reading) { return reading.value ? Number(*reading.value, false) : "(not available)"; }

void PrintFigure(const char* name, const Reading& before, const Reading& after, bool bytes = false) {
  if (!before.value || !after.value) {
    std::printf("%s: not available here (%s)\n", name, (before.value ? after.unavailable : before.unavailable).c_str());
    return;
  }
  const double change = *after.value - *before.value;
  std::printf("%s: before %s, after %s, change %+.0f\n", name, Number(*before.value, bytes).c_str(),
              Number(*after.value, bytes).c_str(), change);
}

// The first figure of `choices` that could be read both times, with its name.
struct Chosen {
  const char* name = nullptr;
  const Reading* before = nullptr;
  const Reading* after = nullptr;
};

struct Choice {
  const char* name;
  const Reading& before;
  const Reading& after;
};

Chosen FirstAvailable(std::initializer_list<Choice> choices) {
  for (const Choice& c : choices)
    if (c.before.value && c.after.value) return Chosen{c.name, &c.before, &c.after};
  return {};
}

// One verdict line: whether the figure stayed within `allowed` of its count before (in
// either direction), or for bytes grew by less than `allowed`. A figure that could not be
// read fails.
bool Verdict(const char* what, const Chosen& chosen, double allowed, bool bytes = false) {
  if (!chosen.name) {
    std::printf("verdict %s: FAILS, no figure could be read\n", what);
    return false;
  }
  const double change = *chosen.after->value - *chosen.before->value;
  const bool holds = bytes ? change < allowed : std::abs(change) <= allowed;
  const std::string rule = bytes          ? "growth under " + Number(allowed, true)
                           : allowed == 0 ? std::string("the same count")
                                          : "within " + Number(allowed, false);
  std::printf("verdict %s (%s): %s -> %s, %s: %s\n", what, chosen.name, Number(*chosen.before->value, bytes).c_str(),
              Number(*chosen.after->value, bytes).c_str(), rule.c_str(), holds ? "holds" : "FAILS");
  return holds;
}

// --- the run ------------------------------------------------------------------------------

// quorvel.exe and what is read of it, for the run's length.
struct Watched {
  hostsim::ServerProcess& hostsim;
  driver::ChildProcess& quorvel;
  HANDLE process;

  Snapshot Now() { return Take(process, quorvel.id(), hostsim); }
  Snapshot Settled() { return TakeSettled(process, quorvel.id(), hostsim); }
};

// What is set up once is no growth: the help picture is drawn at the first trip and kept, the
// controls' look in each of their states is made when first drawn, and the heaps take a few
// dozen Matches to reach their working size. Returns the figures after it.
Snapshot WarmUp(Session& session, Watched& watched) {
  const Snapshot start = watched.Settled();
  constexpr int kWarmUpMatches = 48, kWarmUpTrips = 25;
  std::printf("warm-up: %d Matches and %d help trips, about 15 s\n", kWarmUpMatches, kWarmUpTrips);
  for (int i = 0; i < kWarmUpMatches; ++i) {
    session.Match(static_cast<unsigned>(i) % 16);
    if ((i + 1) % 16 == 0) std::printf("warm-up: %d Matches made\n", i + 1);
  }
  for (int i = 0; i < kWarmUpTrips; ++i) session.HelpTrip();
  const Snapshot before = watched.Settled();
  std::printf("warm-up, %d Matches and %d help trips: GDI handle table %s -> %s, PagefileUsage %s -> %s, "
              "threads %s -> %s\n",
              kWarmUpMatches, kWarmUpTrips, Shown(start.gdiTable).c_str(), Shown(before.gdiTable).c_str(),
              Shown(start.memory.pagefile).c_str(), Shown(before.memory.pagefile).c_str(), Shown(start.threads).c_str(),
              Shown(before.threads).c_str());
  return before;
}

// Along the way, so that a steady growth shows apart from a one-time step.
void PrintAlongTheWay(Watched& watched, int matchesMade, int tripsMade) {
  const Snapshot now = watched.Now();
  std::printf("after %d Matches and %d help trips:", matchesMade, tripsMade);
  for (const auto& [name, reading] : {std::pair<const char*, const Reading&>{"handles", now.handlesListed},
                                      {"GDI table", now.gdiTable},
                                      {"windows", now.windows},
                                      {"threads", now.threads},
                                      {"PagefileUsage", now.memory.pagefile},
                                      {"host objects", now.hostObjects}})
    if (reading.value) std::printf(" %s %.0f", name, *reading.value);
  std::printf("\n");
}

// The Matches with the help trips spread evenly among them; a line every twentieth of the
// Matches, and sooner when they go slowly. Returns how long it took, in seconds.
double Soak(Session& session, Watched& watched, int matches, int helpTrips) {
  const auto started = std::chrono::steady_clock::now();
  bench::Silence silence;
  int tripsMade = 0;
  const auto tripsDue = [&](int matchesMade) {
    return tripsMade < helpTrips &&
           static_cast<long long>(tripsMade) * matches <= static_cast<long long>(matchesMade) * helpTrips;
  };
  for (int i = 0; i < matches; ++i) {
    session.Match(static_cast<unsigned>(i) % 16);
    for (; tripsDue(i); ++tripsMade) session.HelpTrip();
    if ((i + 1) % std::max(1, matches / 20) == 0 || silence.TooLong()) {
      PrintAlongTheWay(watched, i + 1, tripsMade);
      silence.Broken();
    }
  }
  for (; tripsMade < helpTrips; ++tripsMade) session.HelpTrip();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void PrintFigures(const Snapshot& before, const Snapshot& after) {
  PrintFigure("handles (GetProcessHandleCount)", before.handles, after.handles);
  PrintFigure("handles (the system's handle list)", before.handlesListed, after.handlesListed);
  PrintFigure("GDI objects (GetGuiResources)", before.gdi, after.gdi);
  PrintFigure("GDI objects (entries of the process's GDI handle table)", before.gdiTable, after.gdiTable);
  if (before.gdiTable.value && after.gdiTable.value && before.gdiTypes != after.gdiTypes) {
    // The type codes of the table: 1 DC, 4 region, 5 and 9 bitmaps, 8 palette, 10 font, 16 brush.
    std::printf("GDI handle table change by type:");
    GdiTypes all = before.gdiTypes;
    for (const auto& [type, count] : after.gdiTypes) all.emplace(type, 0);
    for (const auto& [type, unused] : all) {
      const long was = before.gdiTypes.contains(type) ? before.gdiTypes.at(type) : 0;
      const long is = after.gdiTypes.contains(type) ? after.gdiTypes.at(type) : 0;
      if (was != is) std::printf(" type %d %+ld", type, is - was);
    }
    std::printf("\n");
  }
  PrintFigure("USER objects (GetGuiResources)", before.user, after.user);
  PrintFigure("USER objects (the process's windows)", before.windows, after.windows);
  PrintFigure("private bytes (PrivateUsage)", before.memory.privateBytes, after.memory.privateBytes, true);
  PrintFigure("PagefileUsage", before.memory.pagefile, after.memory.pagefile, true);
  PrintFigure("working set", before.memory.workingSet, after.memory.workingSet, true);
  PrintFigure("threads", before.threads, after.threads);
  for (const driver::ThreadInfo& thread : driver::NewThreads(before.threadList, after.threadList))
    std::printf("thread after that was not there before: %s\n", driver::Describe(thread).c_str());
  PrintFigure("host objects held by quorvel.exe (hostsim live)", before.hostObjects, after.hostObjects);
}

// The verdict block: one line per figure, then the whole.
bool PrintVerdicts(const Snapshot& before, const Snapshot& after) {
  bool holds = true;
  holds &= Verdict("host objects", FirstAvailable({{"hostsim live", before.hostObjects, after.hostObjects}}), 0);
  holds &= Verdict("GDI objects",
                   FirstAvailable({{"GetGuiResources", before.gdi, after.gdi},
                                   {"GDI handle table", before.gdiTable, after.gdiTable}}),
                   2);
  holds &= Verdict("USER objects",
                   FirstAvailable(
                       {{"GetGuiResources", before.user, after.user}, {"windows", before.windows, after.windows}}),
                   2);
  holds &= Verdict("handles",
                   FirstAvailable({{"GetProcessHandleCount", before.handles, after.handles},
                                   {"system handle list", before.handlesListed, after.handlesListed}}),
                   5);
  holds &= Verdict("memory",
                   FirstAvailable({{"private bytes", before.memory.privateBytes, after.memory.privateBytes},
                                   {"PagefileUsage", before.memory.pagefile, after.memory.pagefile}}),
                   1024.0 * 1024.0, true);
  std::printf("soak verdict: %s\n", holds ? "nothing grows" : "something grows");
  return holds;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  bench::StreamLines();
  const int matches = argc > 1 ? std::max(1, _wtoi(argv[1])) : 500;
  const int helpTrips = argc > 2 ? std::max(0, _wtoi(argv[2])) : 100;

  // The pointer out of the way: a check box's tooltip that pops up under it holds GDI
  // objects for as long as it shows, which would count as growth.
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  hostsim::ServerProcess hostsim(hostsim::WindowsPath(HOSTSIM_EXE), Scenario());
  if (!hostsim.failure().empty()) Fail("hostsim: " + hostsim.failure());
  driver::ChildProcess quorvel = driver::ChildProcess::Start(hostsim::WindowsPath(QUORVEL_EXE));
  if (!quorvel.running()) Fail("quorvel.exe did not start");
  const UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, quorvel.id()));
  if (!process) Fail("quorvel.exe cannot be looked at: error " + std::to_string(GetLastError()));

  Session session(hostsim, quorvel);
  hostsim.Send(kDestinations);
  Watched watched{hostsim, quorvel, process.get()};

  const Snapshot before = WarmUp(session, watched);
  std::printf("soak: %d Matches and %d help trips, a line every twentieth\n", matches, helpTrips);
  const double seconds = Soak(session, watched, matches, helpTrips);
  const Snapshot after = watched.Settled();

  std::printf("soak: %d Matches over a selection of 10 (8 eligible) with the boxes in 16 states, and %d help "
              "trips, in %.1f s\n",
              matches, helpTrips, seconds);
  PrintFigures(before, after);
  const bool holds = PrintVerdicts(before, after);

  session.Close();
  quorvel.WaitForExit(5s);
  return holds ? 0 : 1;
}
