// What Match costs across processes, measured against what the same calls cost when made
// with nothing but IDispatch: the difference is the price of the program's own layers (the
// host adapter, the working state, the conversions). hostsim serves 5,000 eligible elements;
// over 100 of them in each round, in Matches of 10 taking turns, one ratio per round,
// printed as their median and range. Then the real quorvel.exe and the themed floor, a
// window making the bare loop's calls on a click of its Match button, take turns through
// their windows over the same 100, beside the bare loop in this process (after a pause and
// straight after another) and a second floor nobody watches: what separates the core's
// Match here from quorvel.exe's through its window, one step at a time.
// Last, quorvel.exe makes Matches over 100 and over all 5,000, which shows whether the cost
// per element stays the same as the selection grows, while this process watches its memory
// and threads and asks its window for an answer (WM_NULL) as Windows does before it calls a
// window "Not responding".
//
//   quorvel_com_match_bench.exe [rounds [window rounds]]      (default 11 and 11)
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench/floors/bare_match.h"
#include "bench/output.h"
#include "bench/ratios.h"
#include "core/form_port.h"
#include "core/host_session.h"
#include "driver/driver.h"
#include "driver/threads.h"
#include "host/com/com_automation.h"
#include "host/com/com_object.h"
#include "host/text.h"
#include "sim/client/control_client.h"
#include "bench/com/floor_layout.h"
#include "sim/client/server_process.h"
#include "win32/com.h"
#include "win32/unique.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::Figure;
using bench::Median;

constexpr int kSmall = 100;
constexpr int kLarge = 5000;
constexpr int kStretches = 10;
// The in-process comparison's Matches per side in a round, kSmall elements in all.
constexpr int kTurnsPerRound = 10;
// The real program's Matches of kSmall, half before the large one and half after it.
constexpr int kRealSmallRounds = 6;

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "com match bench: %s\n", why.c_str());
  std::exit(1);
}

class BenchForm final : public core::FormPort {
 public:
  void ShowMessage(std::u16string_view text, core::MessageIcon) override {
    Fail("the program showed \"" + host::ToAsciiLossy(text) + "\"");
  }
  int CheckValue(core::Property) override { return core::kTicked; }
};

// --- measuring ---------------------------------------------------------------------------

template <class Run>
double Milliseconds(Run&& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Before a step that takes a while: what it does and about how long, from what the run has
// measured so far.
void Announce(const char* what, double seconds) { std::printf("-- %s, about %.0f s\n", what, seconds); }

struct CallCounts {
  long invokes = 0;
  long trips = 0;  // Invoke, GetIDsOfNames and QueryInterface: each a round trip
};

// The calls hostsim's objects received since the last "clear stats".
CallCounts Counted(hostsim::ServerProcess& hostsim) {
  const std::string stats = hostsim.One("stats");
  long invokes = 0, names = 0, queries = 0;
  if (std::sscanf(stats.c_str(), "invokes=%ld names=%ld queries=%ld", &invokes, &names, &queries) != 3)
    Fail("hostsim answered \"" + stats + "\" for stats");
  return {invokes, invokes + names + queries};
}

CallCounts CountedAndCleared(hostsim::ServerProcess& hostsim) {
  const CallCounts counts = Counted(hostsim);
  hostsim.Send("clear stats");
  return counts;
}

std::string Scenario() {
  std::string text = "document Sheet1\n"
                     "element Sheet1 source type=0x9D650A00 layer=\"Walls\" color=255 width=0.5 dash=\"Dash\"\n";
  for (int i = 1; i <= kLarge; ++i)
    text += "element Sheet1 d" + std::to_string(i) + " type=0x2D4E13C0 layer=\"Default\" width=0.25\n";
  return text + "select Sheet1 source\nlog off\n";  // the model's call log would only grow
}

void Select(hostsim::ServerProcess& hostsim, int elements) {
  std::string select = "select Sheet1";
  for (int i = 1; i <= elements; ++i) select += " d" + std::to_string(i);
  hostsim.Send(select);
}

// --- a program through its window ----------------------------------------------------------

// PrivateUsage where the system fills it in (Wine leaves it 0), else PagefileUsage: the
// memory the process has committed for itself.
struct MemoryFigure {
  const char* name;
  double bytes;
};

MemoryFigure CommittedMemory(HANDLE process) {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters))
    return {"no memory figure", 0};
  if (counters.PrivateUsage) return {"private bytes", static_cast<double>(counters.PrivateUsage)};
  return {"PagefileUsage", static_cast<double>(counters.PagefileUsage)};
}

bool SameThreads(const std::vector<driver::ThreadInfo>& a, const std::vector<driver::ThreadInfo>& b) {
  return driver::NewThreads(a, b).empty() && driver::NewThreads(b, a).empty();
}

// The memory and the threads at one moment: the threads are read on both sides of the
// memory, and `settled` says whether they were the same both times.
struct MemoryReading {
  double bytes = 0;
  std::vector<driver::ThreadInfo> threads;
  bool settled = false;
};

struct WatchedMatch {
  double ms = 0;
  double memoryBefore = 0, memoryPeak = 0;
  const char* memoryName = "";
  // Under Wine each outgoing COM call runs on a thread-pool worker, and the pool starts
  // another whenever a call is queued before the last one's worker is free again; each
  // worker's stack adds about 1 MiB to the memory figure until it ends, 5 s after the last
  // call. So the memory is read beside the threads: a step that comes with a thread is told
  // apart from growth while the same threads run, which is what the selection would cause.
  std::size_t threadsBefore = 0, threadsAtPeak = 0;
  std::vector<driver::ThreadInfo> newThreads;
  double steadyGrowth = 0;  // the most the memory grew while the same threads ran
  int stretches = 1;        // of the same threads, the first one beginning before the Match
  int asked = 0, answered = 0;
  double slowestAnswerMs = 0;
  // The calls hostsim had received at moments of the run, from the click: how far it was.
  struct Progress {
    double ms;
    long invokes;
  };
  std::vector<Progress> progress;

  // When hostsim had received `invokes` calls, read between the two moments around it.
  double MsAt(long invokes) const {
    Progress before{0, 0};
    for (const Progress& p : progress) {
      if (p.invokes >= invokes) {
        if (p.invokes == before.invokes) return p.ms;
        return before.ms + (p.ms - before.ms) * static_cast<double>(invokes - before.invokes) /
                               static_cast<double>(p.invokes - before.invokes);
      }
      before = p;
    }
    return ms;
  }

  // Milliseconds per element from element `first`'s calls to element `last`'s: what comes
  // before the first is the click reaching the window, which is not the elements' cost.
  double PerElementMs(int first, int last, long invokesPerElement) const {
    return (MsAt(last * invokesPerElement) - MsAt(first * invokesPerElement)) / (last - first);
  }
};

// Called with the calls hostsim has received so far while a watched Match runs.
using ProgressReport = std::function<void(long invokes, double ms)>;

// A program started against hostsim with the source selected, its Match button pressed
// through its window: quorvel.exe, or the themed floor, which also sets the named event
// `done` after each Match.
class WindowProgram {
 public:
  WindowProgram(hostsim::ServerProcess& hostsim, const char* exe, const wchar_t* windowClass, HANDLE done = nullptr,
                const std::wstring& doneName = {})
      : hostsim_(hostsim), process_(driver::ChildProcess::Start(hostsim::WindowsPath(exe), doneName)), done_(done) {
    handle_ = win32::UniqueHandle(
        OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, process_.id()));
    if (!handle_) Fail(std::string(exe) + " did not start");
    const bool shown = driver::WaitUntil([&] {
      for (HWND window : driver::TopLevelWindows(process_.id()))
        if (IsWindowVisible(window) && driver::ClassOf(window) == windowClass) window_ = window;
      return window_ != nullptr || !process_.running();
    });
    if (!shown || !window_) Fail(std::string(exe) + " showed no window");
    match_ = driver::ChildWithText(window_, L"&Match");
    if (!match_) Fail(std::string(exe) + "'s window has no Match button");
  }
  WindowProgram(const WindowProgram&) = delete;
  WindowProgram& operator=(const WindowProgram&) = delete;
  ~WindowProgram() {
    PostMessageW(window_, WM_CLOSE, 0, 0);
    process_.WaitForExit(std::chrono::seconds(5));
  }

  // Moves the window `dx` pixels across from where the program put it, so that programs
  // centred on the screen do not cover each other.
  HWND window() const { return window_; }

  void MoveBy(int dx) const {
    RECT place{};
    GetWindowRect(window_, &place);
    SetWindowPos(window_, nullptr, place.left + dx, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // Presses Match over the current selection and watches until hostsim has received
  // `invokes` calls, the whole run's. hostsim is asked how far the run is at the same pace
  // from the click to the end, in Matches of every size: under Wine how often it is asked
  // moves the cost per element (in one Match of 5,000 asked every 100 ms and, over its last
  // tenth, every 20 ms, that tenth cost 23 % less per element than the others).
  WatchedMatch Match(long invokes, const ProgressReport& report = {}) {
    WatchedMatch watched;
    StartWatching(watched);
    hostsim_.Send("clear stats");
    const auto start = Clock::now();
    driver::PostClick(match_);
    auto nextLook = start;
    for (;;) {
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      watched.progress.push_back({ms, Counted(hostsim_).invokes});
      if (watched.progress.back().invokes >= invokes) break;
      if (!process_.running()) Fail("a program ended during its Match");
      if (Clock::now() - start > std::chrono::minutes(10)) Fail("a Match did not end");
      if (report) report(watched.progress.back().invokes, ms);
      if (Clock::now() >= nextLook) {
        AskForAnswer(watched);
        Look(watched);
        nextLook = Clock::now() + std::chrono::milliseconds(100);
      }
      // The end is seen within this much: 1% of the shortest Match measured.
      Sleep(20);
    }
    watched.ms = watched.progress.back().ms;
    Look(watched);
    // The event the Match sets once its last call has returned, taken so that it cannot end
    // the next unwatched Match before it begins.
    if (done_ && WaitForSingleObject(done_, 10'000) != WAIT_OBJECT_0) Fail("a watched Match set no event");
    return watched;
  }

  // Presses Match and waits, asking nothing of anyone, until the program sets its event: how
  // long its Match takes unwatched.
  double MatchUnwatched() {
    if (!done_) Fail("a program with no event cannot be timed unwatched");
    const auto start = Clock::now();
    driver::PostClick(match_);
    const HANDLE waited[] = {done_, handle_.get()};
    if (WaitForMultipleObjects(2, waited, FALSE, 10 * 60 * 1000) != WAIT_OBJECT_0)
      Fail("an unwatched Match did not end");
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }

 private:
  MemoryReading Read(const char** name) const {
    MemoryReading reading;
    reading.threads = driver::ThreadsOf(handle_.get(), process_.id());
    const MemoryFigure memory = CommittedMemory(handle_.get());
    if (name) *name = memory.name;
    reading.bytes = memory.bytes;
    reading.settled = SameThreads(reading.threads, driver::ThreadsOf(handle_.get(), process_.id()));
    return reading;
  }

  void StartWatching(WatchedMatch& watched) {
    const MemoryReading idle = Read(&watched.memoryName);
    watched.memoryBefore = watched.memoryPeak = idle.bytes;
    watched.threadsBefore = watched.threadsAtPeak = idle.threads.size();
    stretchThreads_ = seen_ = idle.threads;
    stretchStart_ = idle.bytes;
  }

  // As Windows asks a window before it calls it "Not responding".
  void AskForAnswer(WatchedMatch& watched) const {
    ++watched.asked;
    const double answerMs = Milliseconds([&] {
      DWORD_PTR result = 0;
      if (SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result)) ++watched.answered;
    });
    watched.slowestAnswerMs = std::max(watched.slowestAnswerMs, answerMs);
  }

  // The memory's peak, the threads that came, and the growth while the same threads ran.
  void Look(WatchedMatch& watched) {
    const MemoryReading now = Read(nullptr);
    if (now.bytes > watched.memoryPeak) {
      watched.memoryPeak = now.bytes;
      watched.threadsAtPeak = now.threads.size();
    }
    for (const driver::ThreadInfo& thread : driver::NewThreads(seen_, now.threads)) {
      watched.newThreads.push_back(thread);
      seen_.push_back(thread);
    }
    if (!now.settled) return;
    if (SameThreads(now.threads, stretchThreads_)) {
      watched.steadyGrowth = std::max(watched.steadyGrowth, now.bytes - stretchStart_);
    } else {
      ++watched.stretches;
      stretchThreads_ = now.threads;
      stretchStart_ = now.bytes;
    }
  }

  hostsim::ServerProcess& hostsim_;
  driver::ChildProcess process_;
  win32::UniqueHandle handle_;
  HWND window_ = nullptr;
  HWND match_ = nullptr;
  HANDLE done_;
  // The watched Match's threads: those of its current stretch, and every one seen in it.
  std::vector<driver::ThreadInfo> stretchThreads_, seen_;
  double stretchStart_ = 0;
};

double MiB(double bytes) { return bytes / (1024.0 * 1024.0); }

// --- the steps of the run ----------------------------------------------------------------

// The core's Match in this process, attached to hostsim as quorvel.exe attaches, and the bare
// loop beside it on the same document.
struct InProcess {
  host::com::ComAutomation automation;
  BenchForm form;
  core::HostSession session{automation, form};
  win32::UniqueBstr layer, dashName;
  bare_match::SourceValues source;
  IDispatch* document = nullptr;

  InProcess() {
    const core::StartUpOutcome outcome = session.ConnectAndCapture();
    if (outcome.message) Fail("start-up stopped at \"" + host::ToAsciiLossy(outcome.message->text) + "\"");
    const core::WorkingState& state = session.state();
    layer = win32::MakeBstr(state.strLayer);
    dashName = win32::MakeBstr(state.strDashName);
    source = {layer.get(), state.lngColor, state.dblWidth, dashName.get()};
    document = host::com::ComObject::DispatchOf(*state.objDoc.get());
    if (!document) Fail("the start-up document is not a COM object");
  }
  void BareMatch() const { bare_match::Match(document, source); }
};

struct SmallMatchCalls {
  CallCounts program, bare;
};

// Once each unmeasured over the small selection, which also counts the calls each makes.
SmallMatchCalls CountCalls(hostsim::ServerProcess& hostsim, InProcess& here) {
  Select(hostsim, kSmall);
  hostsim.Send("clear stats");
  here.session.CopySourceStyle();
  const CallCounts program = CountedAndCleared(hostsim);
  here.BareMatch();
  return {program, CountedAndCleared(hostsim)};
}

struct ComOverRaw {
  double programMs = 0, bareMs = 0;  // medians of the rounds, kSmall elements each
};

// Each round covers kSmall elements on each side, as kTurnsPerRound Matches of a tenth of
// them taking turns, the order turning at every pair: under Wine the speed of a round trip
// changes over seconds, and one Match of kSmall on each side, 2 s apart, read ratios from
// 0.91 to 1.44 in one run.
ComOverRaw CompareInProcess(hostsim::ServerProcess& hostsim, InProcess& here, int rounds) {
  Select(hostsim, kSmall / kTurnsPerRound);
  std::vector<double> program, bare;
  bench::RoundRatios comOverRaw;
  int turn = 0;
  for (int round = 0; round < rounds; ++round) {
    double programRound = 0, bareRound = 0;
    const auto runProgram = [&] { programRound += Milliseconds([&] { here.session.CopySourceStyle(); }); };
    const auto runBare = [&] { bareRound += Milliseconds([&] { here.BareMatch(); }); };
    for (int pair = 0; pair < kTurnsPerRound; ++pair, ++turn) {
      if (turn % 2 == 0) {
        runProgram();
        runBare();
      } else {
        runBare();
        runProgram();
      }
    }
    program.push_back(programRound);
    bare.push_back(bareRound);
    comOverRaw.Add(programRound, bareRound);
    std::printf("com match/raw round %d of %d: %.3f\n", round + 1, rounds, comOverRaw.ratios.back());
  }
  const ComOverRaw result{Median(program), Median(bare)};
  std::printf("Match across processes, median of %d rounds of %d Matches of %d eligible elements each\n", rounds,
              kTurnsPerRound, kSmall / kTurnsPerRound);
  Figure("com match: %.1f ms (%.3f ms per element)\n", result.programMs, result.programMs / kSmall);
  Figure("raw loop:  %.1f ms (%.3f ms per element)\n", result.bareMs, result.bareMs / kSmall);
  comOverRaw.PrintEach("com match/raw");
  comOverRaw.Print("com match/raw");
  return result;
}

// The ways of making the same Match of kSmall, each of the first four in a process of its
// own: one after another in each round, quorvel.exe and the watched floor taking turns at
// going first. The bare loop here is made twice in a row, the second time straight after
// the first, as the Matches of the in-process comparison follow each other.
enum Way { kQuorvelWatched, kFloorWatched, kBareHere, kBareHereAgain, kFloorUnwatched, kWays };
constexpr const char* kWayNames[kWays] = {"quorvel.exe", "themed floor", "bare loop here after a pause",
                                          "bare loop here again", "themed floor unwatched"};
constexpr std::array<Way, kWays> kEvenRound{kQuorvelWatched, kFloorWatched, kBareHere, kBareHereAgain, kFloorUnwatched};
constexpr std::array<Way, kWays> kOddRound{kFloorWatched, kQuorvelWatched, kFloorUnwatched, kBareHere, kBareHereAgain};
// Under Wine a process's COM calls run on thread-pool workers that end 5 s after its last
// call, and a Match that finds them still there is quicker. A user's Match comes seconds or
// minutes after the last one: every process here has been idle this long before its Match,
// but for the bare loop's second run.
constexpr auto kIdleBeforeMatch = std::chrono::seconds(6);

struct WindowRounds {
  std::array<std::vector<double>, kWays> ms;
  bench::RoundRatios windowOverFloor, windowProcess, watching, pause;
};

// The window programs of the comparison: quorvel.exe, and two themed floors, one watched as
// quorvel.exe is and one timed by its event, unwatched.
struct WindowPrograms {
  WindowProgram& quorvel;
  WindowProgram& floorWatched;
  WindowProgram& floorUnwatched;
};

// quorvel.exe against the themed floor through their windows, watched the same way, and
// what lies between the bare loop here and quorvel.exe there: the floor's window process
// (unwatched, against the bare loop here) and the watching (the floor watched, against the
// floor unwatched).
WindowRounds CompareWindows(hostsim::ServerProcess& hostsim, const InProcess& here, const WindowPrograms& programs,
                            const SmallMatchCalls& calls, int rounds) {
  Select(hostsim, kSmall);
  WindowRounds result;
  std::array<Clock::time_point, kWays> lastEnded{};
  int round = 0;
  const auto run = [&](Way way) {
    if (way != kBareHereAgain) std::this_thread::sleep_until(lastEnded[way] + kIdleBeforeMatch);
    double ms = 0;
    switch (way) {
      case kQuorvelWatched: ms = programs.quorvel.Match(calls.program.invokes).ms; break;
      case kFloorWatched: ms = programs.floorWatched.Match(calls.bare.invokes).ms; break;
      case kBareHere:
      case kBareHereAgain: ms = Milliseconds([&] { here.BareMatch(); }); break;
      case kFloorUnwatched: ms = programs.floorUnwatched.MatchUnwatched(); break;
      case kWays: break;
    }
    lastEnded[way] = Clock::now();
    std::printf("window round %d of %d: %s %.0f ms\n", round + 1, rounds, kWayNames[way], ms);
    return ms;
  };
  for (; round < rounds; ++round) {
    std::array<double, kWays> ms{};
    for (Way way : round % 2 == 0 ? kEvenRound : kOddRound) ms[way] = run(way);
    for (std::size_t way = 0; way < kWays; ++way) result.ms[way].push_back(ms[way]);
    result.windowOverFloor.Add(ms[kQuorvelWatched], ms[kFloorWatched]);
    result.windowProcess.Add(ms[kFloorUnwatched], ms[kBareHere]);
    result.watching.Add(ms[kFloorWatched], ms[kFloorUnwatched]);
    result.pause.Add(ms[kBareHere], ms[kBareHereAgain]);
  }
  return result;
}

void PrintWindowRounds(const WindowRounds& rounds, const ComOverRaw& inProcess) {
  const auto perElement = [&](Way way) { return Median(rounds.ms[way]) / kSmall; };
  std::printf("Match of %d through a window, median of %zu rounds\n", kSmall, rounds.ms[kBareHere].size());
  Figure("quorvel.exe through its window: %.3f ms per element\n", perElement(kQuorvelWatched));
  Figure("themed floor through its window: %.3f ms per element\n", perElement(kFloorWatched));
  Figure("themed floor through its window, unwatched: %.3f ms per element\n", perElement(kFloorUnwatched));
  Figure("bare loop in the benchmark's process after a pause: %.3f ms per element, straight after another: %.3f\n",
         perElement(kBareHere), perElement(kBareHereAgain));
  rounds.windowOverFloor.PrintEach("window match/floor");
  rounds.watching.PrintEach("watching");
  rounds.windowProcess.PrintEach("window process");
  rounds.pause.PrintEach("pause");
  rounds.windowOverFloor.Print("window match/floor");
  rounds.watching.Print("watching (floor watched/unwatched)");
  rounds.windowProcess.Print("window process (floor unwatched/bare loop here)");
  rounds.pause.Print("pause (bare loop here after 6 s idle/straight after another)");
  // From the core's Match here to quorvel.exe's through its window, one step at a time.
  const double comOverRaw = inProcess.programMs / inProcess.bareMs;
  Figure("quorvel.exe through its window over com match: quorvel.exe's own %.2f x watching %.2f x window process "
         "%.2f x pause %.2f / com match/raw %.2f = %.2f\n",
         rounds.windowOverFloor.median(), rounds.watching.median(), rounds.windowProcess.median(),
         rounds.pause.median(), comOverRaw,
         rounds.windowOverFloor.median() * rounds.watching.median() * rounds.windowProcess.median() *
             rounds.pause.median() / comOverRaw);
}

// quorvel.exe's Matches of kSmall and the one of kLarge, and what they show.
struct SizeRun {
  std::vector<double> smallMs, smallSteady;
  WatchedMatch small, large;
};

// Every tenth of the large Match, and whenever it has been silent too long: how far it is, how
// long it took so far, how long it has left.
ProgressReport EveryTenth(long perElement) {
  return [perElement, reported = 0, silence = bench::Silence()](long invokes, double ms) mutable {
    const long elements = std::min<long>(kLarge, invokes / perElement);
    const bool tenth = elements >= static_cast<long>(reported + 1) * (kLarge / 10);
    if ((!tenth && !silence.TooLong()) || elements == 0 || elements >= kLarge) return;
    if (tenth) reported = static_cast<int>(elements / (kLarge / 10));
    silence.Broken();
    std::printf("Match of %d: %ld of %d elements, %.0f s so far, about %.0f s left\n", kLarge, elements, kLarge,
                ms / 1000, ms / 1000 * static_cast<double>(kLarge - elements) / static_cast<double>(elements));
  };
}

// The large selection once, with rounds over the small one before and after it, so that a
// change in the machine's load during the long run reaches both sizes.
SizeRun RunSizes(hostsim::ServerProcess& hostsim, WindowProgram& quorvel, const CallCounts& smallCalls,
                 double perElementMs) {
  const long perElement = smallCalls.invokes / kSmall;
  // The calls of a Match over the large selection, for knowing when it ends: the same for
  // each element, and a few of the run's own (fewer than kSmall).
  const long largeInvokes = smallCalls.invokes + static_cast<long>(kLarge - kSmall) * perElement;
  SizeRun run;
  const auto smallRounds = [&](int count) {
    Select(hostsim, kSmall);
    for (int round = 0; round < count; ++round) {
      run.small = quorvel.Match(smallCalls.invokes);
      run.smallMs.push_back(run.small.ms);
      std::printf("quorvel.exe, Match of %d: %.0f ms\n", kSmall, run.small.ms);
      run.smallSteady.push_back(run.small.PerElementMs(1, kSmall, perElement));
    }
  };
  Announce("quorvel.exe through its window, Matches of 100 before the large one", 3 * kSmall * perElementMs / 1000);
  smallRounds(kRealSmallRounds / 2);
  Select(hostsim, kLarge);
  Announce("quorvel.exe through its window, one Match of 5000, a line every tenth", kLarge * perElementMs / 1000);
  run.large = quorvel.Match(largeInvokes, EveryTenth(perElement));
  Announce("quorvel.exe through its window, Matches of 100 after the large one", 3 * kSmall * perElementMs / 1000);
  WatchedMatch beforeLarge = run.small;
  smallRounds(kRealSmallRounds - kRealSmallRounds / 2);
  run.small = beforeLarge;  // the memory figures of a small Match come from the one before the large
  return run;
}

void PrintSizes(const SizeRun& run, long perElement) {
  const double smallPerElement = Median(run.smallMs) / kSmall;
  const double largePerElement = run.large.ms / kLarge;
  Figure("quorvel.exe through its window, Match of %d: %.0f ms, %.3f ms per element (median of %zu rounds, "
         "before and after the large one)\n",
         kSmall, Median(run.smallMs), smallPerElement, run.smallMs.size());
  Figure("quorvel.exe through its window, Match of %d: %.0f ms, %.3f ms per element\n", kLarge, run.large.ms,
         largePerElement);
  Figure("quorvel.exe through its window, cost per element of the whole Match of %d over that of %d: %.2f\n", kLarge,
         kSmall, largePerElement / smallPerElement);
  // The large Match in stretches of equal size, each against the small Matches, both from
  // their first element's calls to their last's: whether the cost per element holds as the
  // Match goes on, and how far one stretch's figure strays.
  bench::RoundRatios stretches;
  const double smallSteadyMs = Median(run.smallSteady);
  for (int stretch = 0; stretch < kStretches; ++stretch) {
    const int first = std::max(1, stretch * (kLarge / kStretches)), last = (stretch + 1) * (kLarge / kStretches);
    stretches.Add(run.large.PerElementMs(first, last, perElement), smallSteadyMs);
  }
  char stretchesName[64];
  std::snprintf(stretchesName, sizeof stretchesName, "stretches of %d elements", kLarge / kStretches);
  char ratioName[64];
  std::snprintf(ratioName, sizeof ratioName, "per-element %d/%d", kLarge, kSmall);
  stretches.PrintEach(ratioName);
  stretches.Print(ratioName, stretchesName);
}

void PrintMemory(const WatchedMatch& small, const WatchedMatch& large) {
  Figure("quorvel.exe memory (%s): %.2f MiB before the Match of %d, peak %.2f MiB during it; "
         "%.2f MiB before the Match of %d, peak %.2f MiB during it\n",
         large.memoryName, MiB(small.memoryBefore), kSmall, MiB(small.memoryPeak), MiB(large.memoryBefore), kLarge,
         MiB(large.memoryPeak));
  Figure("quorvel.exe memory growth during the Match of %d: %.2f MiB, threads %zu before and %zu at the peak "
         "(of %d: %.2f MiB, threads %zu and %zu)\n",
         kLarge, MiB(large.memoryPeak - large.memoryBefore), large.threadsBefore, large.threadsAtPeak, kSmall,
         MiB(small.memoryPeak - small.memoryBefore), small.threadsBefore, small.threadsAtPeak);
  for (const WatchedMatch* match : {&small, &large})
    for (const driver::ThreadInfo& thread : match->newThreads)
      Figure("quorvel.exe thread new during the Match of %d: %s\n", match == &small ? kSmall : kLarge,
             driver::Describe(thread).c_str());
  Figure("quorvel.exe memory growth while the same threads ran, Match of %d: %.2f MiB over %d stretch%s "
         "(of %d: %.2f MiB over %d)\n",
         kLarge, MiB(large.steadyGrowth), large.stretches, large.stretches == 1 ? "" : "es", kSmall,
         MiB(small.steadyGrowth), small.stretches);
  Figure("main window answered WM_NULL during the Match of %d: %d of %d asked, slowest answer %.1f ms "
         "(limit 5000 ms)\n",
         kLarge, large.answered, large.asked, large.slowestAnswerMs);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  bench::StreamLines();
  const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 11;
  const int windowRounds = argc > 2 ? std::max(1, _wtoi(argv[2])) : 11;

  win32::UniqueCoInitialize apartment;
  if (!apartment.ok()) Fail("COM did not start");
  hostsim::ServerProcess hostsim(hostsim::WindowsPath(QUORVEL_HOSTSIM_EXE), Scenario());
  if (!hostsim.failure().empty()) Fail(hostsim.failure());
  {
    // The themed floor times a window with quorvel.exe's controls only while it has them.
    const WindowProgram quorvel(hostsim, QUORVEL_EXE, L"Quorvel.Form1");
    const WindowProgram floor(hostsim, THEMED_FLOOR_EXE, L"ThemedStartup");
    if (const std::string differences = floor_layout::Differences(quorvel.window(), floor.window());
        !differences.empty())
      Fail("the themed floor's window is not quorvel.exe's:\n" + differences);
  }
  InProcess here;

  const auto started = Clock::now();
  const SmallMatchCalls calls = CountCalls(hostsim, here);
  // The two unmeasured Matches took about as long as one round of the comparison.
  Announce("com match/raw in this process", SecondsSince(started) * rounds);
  const ComOverRaw inProcess = CompareInProcess(hostsim, here, rounds);
  Figure("host round trips per element: %.2f (raw loop: %.2f)\n", static_cast<double>(calls.program.trips) / kSmall,
         static_cast<double>(calls.bare.trips) / kSmall);

  // Through a window each element has cost up to half as much again as here.
  const double perElementMs = 1.5 * inProcess.programMs / kSmall;
  hostsim.Send("select Sheet1 source");
  const std::wstring eventName = L"QuorvelBenchFloorMatch-" + std::to_wstring(GetCurrentProcessId());
  const win32::UniqueHandle floorDone(CreateEventW(nullptr, FALSE, FALSE, eventName.c_str()));
  if (!floorDone) Fail("the floor's event could not be made");
  // The pointer away from both windows: a tooltip or a hot control under it would have one
  // of them do what the other does not.
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  WindowProgram quorvel(hostsim, QUORVEL_EXE, L"Quorvel.Form1");
  WindowProgram floorWatched(hostsim, THEMED_FLOOR_EXE, L"ThemedStartup");
  WindowProgram floorUnwatched(hostsim, THEMED_FLOOR_EXE, L"ThemedStartup", floorDone.get(), eventName);
  // Side by side, none covering another.
  floorWatched.MoveBy(-250);
  floorUnwatched.MoveBy(250);
  Announce("quorvel.exe and the themed floor through their windows, Matches of 100 in turn",
           windowRounds * (kWays * kSmall * perElementMs / 1000 + 6));
  const WindowRounds windows =
      CompareWindows(hostsim, here, {quorvel, floorWatched, floorUnwatched}, calls, windowRounds);
  PrintWindowRounds(windows, inProcess);

  const double windowPerElementMs = Median(windows.ms[kQuorvelWatched]) / kSmall;
  const SizeRun sizes = RunSizes(hostsim, quorvel, calls.program, windowPerElementMs);
  PrintSizes(sizes, calls.program.invokes / kSmall);
  PrintMemory(sizes.small, sizes.large);
  return sizes.large.answered == sizes.large.asked ? 0 : 1;
}
