// What Match costs across processes, measured against what the same calls cost when made
// with nothing but IDispatch: the difference is the price of the program's own layers (the
// host adapter, the working state, the conversions). hostsim serves 5,000 eligible elements;
// over 100 of them in each round, in Matches of 10 taking turns, one ratio per round,
// printed as their median and range. Then the real quorvel.exe, driven through its window, makes Matches over
// 100 and over all 5,000, which shows whether the cost per element stays the same as the
// selection grows, while this process watches its memory and threads and asks its window for
// an answer (WM_NULL) as Windows does before it calls a window "Not responding".
//
//   quorvel_com_match_bench.exe [rounds]      (default 11)
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/ratios.h"
#include "core/eligibility.h"
#include "core/host_session.h"
#include "core/form_port.h"
#include "host/com/com_automation.h"
#include "host/com/com_object.h"
#include "host/error.h"
#include "host/ole/guid.h"
#include "host/solid_edge.h"
#include "sim/client/control_client.h"
#include "sim/client/server_process.h"
#include "driver/driver.h"
#include "driver/threads.h"
#include "win32/com.h"
#include "win32/unique.h"

namespace {

namespace se = host::solid_edge;
using win32::ComPtr;
using win32::UniqueBstr;
using win32::UniqueVariant;
using Clock = std::chrono::steady_clock;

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

void Check(HRESULT hr, const char* what) {
  if (FAILED(hr)) Fail(std::string(what) + " failed with " + host::ToAsciiLossy(host::HexCode(hr)));
}

class BenchForm final : public core::FormPort {
 public:
  void ShowMessage(std::u16string_view text, core::MessageIcon) override {
    Fail("the program showed \"" + host::ToAsciiLossy(text) + "\"");
  }
  int CheckValue(core::Property) override { return core::kTicked; }
  [[noreturn]] void EndProgramAtOnce() override { Fail("the program ended at start-up"); }
};

// --- the bare loop -----------------------------------------------------------------------

UniqueVariant Invoke(IDispatch* object, DISPID id, WORD flags, VARIANT* args, UINT count, bool put = false) {
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{args, put ? &named : nullptr, count, put ? 1u : 0u};
  UniqueVariant result;
  Check(object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, put ? nullptr : result.get(), nullptr,
                       nullptr),
        "Invoke");
  return result;
}

DISPID IdOf(IDispatch* object, const wchar_t* name) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  Check(object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), "GetIDsOfNames");
  return id;
}

ComPtr<IDispatch> ObjectOf(UniqueVariant value) {
  if (value->vt != VT_DISPATCH || !value->pdispVal) Fail("the host gave no object");
  return ComPtr<IDispatch>(value->pdispVal);
}

ComPtr<IDispatch> Typed(const ComPtr<IDispatch>& object, const host::Guid& iid) {
  ComPtr<IDispatch> typed;
  Check(object->QueryInterface(host::ole::ToGuid(iid), reinterpret_cast<void**>(typed.GetAddressOf())),
        "QueryInterface");
  return typed;
}

UniqueVariant GetByName(IDispatch* object, const wchar_t* name) {
  return Invoke(object, IdOf(object, name), DISPATCH_PROPERTYGET | DISPATCH_METHOD, nullptr, 0);
}

void PutByName(IDispatch* object, const wchar_t* name, VARIANT& value) {
  Invoke(object, IdOf(object, name), DISPATCH_PROPERTYPUT, &value, 1, true);
}

struct Captured {
  UniqueBstr layer;
  std::int32_t color;
  double width;
  UniqueBstr dashName;
};

// One Match written directly against IDispatch: the same calls in the same order.
void BareMatch(IDispatch* document, const Captured& source) {
  const WORD get = DISPATCH_PROPERTYGET | DISPATCH_METHOD;
  ComPtr<IDispatch> selection =
      Typed(ObjectOf(Invoke(document, se::document::kSelection.id, get, nullptr, 0)), se::kSelectionIid);
  const long count = Invoke(selection.Get(), se::selection::kCount.id, get, nullptr, 0)->lVal;
  for (long position = 1; position <= count; ++position) {
    VARIANT index{};
    index.vt = VT_I4;
    index.lVal = position;
    ComPtr<IDispatch> element = ObjectOf(Invoke(selection.Get(), se::selection::kItem.id, get, &index, 1));
    UniqueVariant type = GetByName(element.Get(), L"Type");
    if (type->vt != VT_I4 || std::find(core::EligibleTypeCodes.begin(), core::EligibleTypeCodes.end(),
                                       type->lVal) == core::EligibleTypeCodes.end())
      continue;

    VARIANT value{};
    value.vt = VT_BSTR;
    value.bstrVal = source.layer.get();
    PutByName(element.Get(), L"Layer", value);
    value.vt = VT_I4;
    value.lVal = source.color;
    PutByName(ObjectOf(GetByName(element.Get(), L"Style")).Get(), L"LinearColor", value);
    value.vt = VT_R8;
    value.dblVal = source.width;
    PutByName(ObjectOf(GetByName(element.Get(), L"Style")).Get(), L"Width", value);
    value.vt = VT_BSTR;
    value.bstrVal = source.dashName.get();
    PutByName(ObjectOf(GetByName(element.Get(), L"Style")).Get(), L"DashName", value);
  }
  Invoke(selection.Get(), se::selection::kClosingCall1.id, DISPATCH_METHOD, nullptr, 0);
  Invoke(selection.Get(), se::selection::kClosingCall2.id, DISPATCH_METHOD, nullptr, 0);
}

// --- measuring ---------------------------------------------------------------------------

template <class Run>
double Milliseconds(Run&& run) {
  const auto start = Clock::now();
  run();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

using bench::Median;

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

// --- the real program --------------------------------------------------------------------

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
  std::vector<uitest::ThreadInfo> newThreads;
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

bool SameThreads(const std::vector<uitest::ThreadInfo>& a, const std::vector<uitest::ThreadInfo>& b) {
  return uitest::NewThreads(a, b).empty() && uitest::NewThreads(b, a).empty();
}

// The memory and the threads at one moment: the threads are read on both sides of the
// memory, and `settled` says whether they were the same both times.
struct MemoryReading {
  double bytes = 0;
  std::vector<uitest::ThreadInfo> threads;
  bool settled = false;
};

// quorvel.exe, started against hostsim with the source selected, pressed Match through its
// window.
class RealProgram {
 public:
  explicit RealProgram(hostsim::ServerProcess& hostsim)
      : hostsim_(hostsim), quorvel_(uitest::ChildProcess::Start(hostsim::WindowsPath(QUORVEL_EXE))) {
    process_ = win32::UniqueHandle(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, quorvel_.id()));
    if (!process_) Fail("quorvel.exe did not start");
    const bool shown = uitest::WaitUntil([&] {
      for (HWND window : uitest::TopLevelWindows(quorvel_.id()))
        if (IsWindowVisible(window) && uitest::ClassOf(window) == L"Quorvel.Form1") form_ = window;
      return form_ != nullptr || !quorvel_.running();
    });
    if (!shown || !form_) Fail("quorvel.exe showed no main window");
    match_ = uitest::ChildWithText(form_, L"&Match");
    if (!match_) Fail("quorvel.exe's main window has no Match button");
  }
  RealProgram(const RealProgram&) = delete;
  RealProgram& operator=(const RealProgram&) = delete;
  ~RealProgram() {
    PostMessageW(form_, WM_CLOSE, 0, 0);
    quorvel_.WaitForExit(std::chrono::seconds(5));
  }

  // Presses Match over the current selection and watches until hostsim has received
  // `invokes` calls, the whole run's. hostsim is asked how far the run is at the same pace
  // from the click to the end, in Matches of every size: under Wine how often it is asked
  // moves the cost per element (in one Match of 5,000 asked every 100 ms and, over its last
  // tenth, every 20 ms, that tenth cost 23 % less per element than the others).
  WatchedMatch Match(long invokes) {
    WatchedMatch watched;
    const MemoryReading idle = Read(&watched.memoryName);
    watched.memoryBefore = watched.memoryPeak = idle.bytes;
    watched.threadsBefore = watched.threadsAtPeak = idle.threads.size();
    std::vector<uitest::ThreadInfo> stretchThreads = idle.threads, seen = idle.threads;
    double stretchStart = idle.bytes;
    const auto look = [&] {
      const MemoryReading now = Read(nullptr);
      if (now.bytes > watched.memoryPeak) {
        watched.memoryPeak = now.bytes;
        watched.threadsAtPeak = now.threads.size();
      }
      for (const uitest::ThreadInfo& thread : uitest::NewThreads(seen, now.threads)) {
        watched.newThreads.push_back(thread);
        seen.push_back(thread);
      }
      if (!now.settled) return;
      if (SameThreads(now.threads, stretchThreads)) {
        watched.steadyGrowth = std::max(watched.steadyGrowth, now.bytes - stretchStart);
      } else {
        ++watched.stretches;
        stretchThreads = now.threads;
        stretchStart = now.bytes;
      }
    };
    hostsim_.Send("clear stats");
    const auto start = Clock::now();
    uitest::PostClick(match_);
    auto nextLook = start;
    for (;;) {
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      watched.progress.push_back({ms, Counted(hostsim_).invokes});
      if (watched.progress.back().invokes >= invokes) break;
      if (!quorvel_.running()) Fail("quorvel.exe ended during the Match");
      if (Clock::now() - start > std::chrono::minutes(10)) Fail("quorvel.exe's Match did not end");
      if (Clock::now() >= nextLook) {
        // As Windows asks a window before it calls it "Not responding".
        ++watched.asked;
        const double answerMs = Milliseconds([&] {
          DWORD_PTR result = 0;
          if (SendMessageTimeoutW(form_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result)) ++watched.answered;
        });
        watched.slowestAnswerMs = std::max(watched.slowestAnswerMs, answerMs);
        look();
        nextLook = Clock::now() + std::chrono::milliseconds(100);
      }
      // The end is seen within this much: 1% of the shortest Match measured.
      Sleep(20);
    }
    watched.ms = watched.progress.back().ms;
    look();
    return watched;
  }

 private:
  MemoryReading Read(const char** name) const {
    MemoryReading reading;
    reading.threads = uitest::ThreadsOf(process_.get(), quorvel_.id());
    const MemoryFigure memory = CommittedMemory(process_.get());
    if (name) *name = memory.name;
    reading.bytes = memory.bytes;
    reading.settled = SameThreads(reading.threads, uitest::ThreadsOf(process_.get(), quorvel_.id()));
    return reading;
  }

  hostsim::ServerProcess& hostsim_;
  uitest::ChildProcess quorvel_;
  win32::UniqueHandle process_;
  HWND form_ = nullptr;
  HWND match_ = nullptr;
};

double MiB(double bytes) { return bytes / (1024.0 * 1024.0); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 11;

  win32::UniqueCoInitialize apartment;
  if (!apartment.ok()) Fail("COM did not start");
  hostsim::ServerProcess hostsim(hostsim::WindowsPath(QUORVEL_HOSTSIM_EXE), Scenario());
  if (!hostsim.failure().empty()) Fail(hostsim.failure());

  host::com::ComAutomation automation;
  BenchForm form;
  core::HostSession logic(automation, form);
  logic.ConnectAndCapture();
  const core::WorkingState& state = logic.state();
  const Captured source{win32::MakeBstr(state.strLayer), state.lngColor, state.dblWidth, win32::MakeBstr(state.strDashName)};
  IDispatch* document = host::com::ComObject::DispatchOf(*state.objDoc.get());
  if (!document) Fail("the start-up document is not a COM object");

  // Over the small selection: once each unmeasured, which also counts the calls each makes,
  // then rounds of both in turn.
  Select(hostsim, kSmall);
  hostsim.Send("clear stats");
  logic.CopySourceStyle();
  const CallCounts smallCalls = CountedAndCleared(hostsim);
  BareMatch(document, source);
  const CallCounts bareCalls = CountedAndCleared(hostsim);

  // Each round covers kSmall elements on each side, as kTurnsPerRound Matches of a tenth of
  // them taking turns, the order turning at every pair: under Wine the speed of a round trip
  // changes over seconds, and one Match of kSmall on each side, 2 s apart, read ratios from
  // 0.91 to 1.44 in one run.
  Select(hostsim, kSmall / kTurnsPerRound);
  std::vector<double> program, bare;
  bench::RoundRatios comOverRaw;
  int turn = 0;
  for (int round = 0; round < rounds; ++round) {
    double programRound = 0, bareRound = 0;
    const auto runProgram = [&] { programRound += Milliseconds([&] { logic.CopySourceStyle(); }); };
    const auto runBare = [&] { bareRound += Milliseconds([&] { BareMatch(document, source); }); };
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
  }
  const double programMs = Median(program);
  const double bareMs = Median(bare);

  // The calls of a Match over the large selection, for knowing when the real program's ends:
  // the same for each element, and a few of the run's own (fewer than kSmall).
  const long largeInvokes = smallCalls.invokes + static_cast<long>(kLarge - kSmall) * (smallCalls.invokes / kSmall);

  std::printf("Match across processes, median of %d rounds of %d Matches of %d eligible elements each\n", rounds,
              kTurnsPerRound, kSmall / kTurnsPerRound);
  std::printf("com match: %.1f ms (%.3f ms per element)\n", programMs, programMs / kSmall);
  std::printf("raw loop:  %.1f ms (%.3f ms per element)\n", bareMs, bareMs / kSmall);
  comOverRaw.PrintEach("com match/raw");
  comOverRaw.Print("com match/raw");
  std::printf("host round trips per element: %.2f (raw loop: %.2f)\n",
              static_cast<double>(smallCalls.trips) / kSmall, static_cast<double>(bareCalls.trips) / kSmall);
  std::fflush(stdout);

  // The real program, through its window: the large selection once (it takes a minute and
  // more under Wine), with rounds over the small one before and after it, so that a change
  // in the machine's load during the long run reaches both sizes.
  hostsim.Send("select Sheet1 source");
  RealProgram quorvel(hostsim);
  const long perElement = smallCalls.invokes / kSmall;
  std::vector<double> smallMs, smallSteady;
  const auto smallRounds = [&](int count) {
    Select(hostsim, kSmall);
    WatchedMatch last;
    for (int round = 0; round < count; ++round) {
      last = quorvel.Match(smallCalls.invokes);
      smallMs.push_back(last.ms);
      smallSteady.push_back(last.PerElementMs(1, kSmall, perElement));
    }
    return last;
  };
  const WatchedMatch small = smallRounds(kRealSmallRounds / 2);
  Select(hostsim, kLarge);
  const WatchedMatch large = quorvel.Match(largeInvokes);
  smallRounds(kRealSmallRounds - kRealSmallRounds / 2);
  const double smallPerElement = Median(smallMs) / kSmall;
  const double largePerElement = large.ms / kLarge;

  std::printf("quorvel.exe through its window, Match of %d: %.0f ms, %.3f ms per element (median of %zu rounds, "
              "before and after the large one)\n",
              kSmall, Median(smallMs), smallPerElement, smallMs.size());
  std::printf("quorvel.exe through its window, Match of %d: %.0f ms, %.3f ms per element\n", kLarge, large.ms,
              largePerElement);
  std::printf("quorvel.exe through its window, cost per element of the whole Match of %d over that of %d: %.2f\n",
              kLarge, kSmall, largePerElement / smallPerElement);
  // The large Match in stretches of equal size, each against the small Matches, both from
  // their first element's calls to their last's: whether the cost per element holds as the
  // Match goes on, and how far one stretch's figure strays.
  bench::RoundRatios stretches;
  const double smallSteadyMs = Median(smallSteady);
  for (int stretch = 0; stretch < kStretches; ++stretch) {
    const int first = std::max(1, stretch * (kLarge / kStretches)), last = (stretch + 1) * (kLarge / kStretches);
    stretches.Add(large.PerElementMs(first, last, perElement), smallSteadyMs);
  }
  char stretchesName[64];
  std::snprintf(stretchesName, sizeof stretchesName, "stretches of %d elements", kLarge / kStretches);
  char ratioName[64];
  std::snprintf(ratioName, sizeof ratioName, "per-element %d/%d", kLarge, kSmall);
  stretches.PrintEach(ratioName);
  stretches.Print(ratioName, stretchesName);
  std::printf("quorvel.exe memory (%s): %.2f MiB before the Match of %d, peak %.2f MiB during it; "
              "%.2f MiB before the Match of %d, peak %.2f MiB during it\n",
              large.memoryName, MiB(small.memoryBefore), kSmall, MiB(small.memoryPeak), MiB(large.memoryBefore),
              kLarge, MiB(large.memoryPeak));
  std::printf("quorvel.exe memory growth during the Match of %d: %.2f MiB, threads %zu before and %zu at the peak "
              "(of %d: %.2f MiB, threads %zu and %zu)\n",
              kLarge, MiB(large.memoryPeak - large.memoryBefore), large.threadsBefore, large.threadsAtPeak, kSmall,
              MiB(small.memoryPeak - small.memoryBefore), small.threadsBefore, small.threadsAtPeak);
  for (const WatchedMatch* match : {&small, &large})
    for (const uitest::ThreadInfo& thread : match->newThreads)
      std::printf("quorvel.exe thread new during the Match of %d: %s\n", match == &small ? kSmall : kLarge,
                  uitest::Describe(thread).c_str());
  std::printf("quorvel.exe memory growth while the same threads ran, Match of %d: %.2f MiB over %d stretch%s "
              "(of %d: %.2f MiB over %d)\n",
              kLarge, MiB(large.steadyGrowth), large.stretches, large.stretches == 1 ? "" : "es", kSmall,
              MiB(small.steadyGrowth), small.stretches);
  std::printf("main window answered WM_NULL during the Match of %d: %d of %d asked, slowest answer %.1f ms "
              "(limit 5000 ms)\n",
              kLarge, large.answered, large.asked, large.slowestAnswerMs);
  return large.answered == large.asked ? 0 : 1;
}
