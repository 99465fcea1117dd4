// Match over 100,000 eligible elements on the in-process simulated host, beside a
// hand-written loop that makes exactly the same host calls. The ratio shows what the
// tool's own logic costs on top of the host calls it cannot avoid. Google Benchmark times
// each on its own; the ratio comes from rounds in which the two take turns over one drawing,
// one ratio per round, printed as their median and range:
//
//   quorvel_match_bench [--rounds=N] [--benchmark_... flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/output.h"
#include "bench/ratios.h"
#include "core/host_session.h"
#include "core/eligibility.h"
#include "host/solid_edge.h"
#include "sim/model/sim_host.h"

namespace {

namespace se = host::solid_edge;
constexpr int kElements = 100'000;

class AllTicked final : public core::FormPort {
 public:
  void ShowMessage(std::u16string_view, core::MessageIcon) override { ++messages; }
  int CheckValue(core::Property) override { return core::kTicked; }
  int messages = 0;
};

// One drawing, shared by both loops: the source plus kElements destinations, of which
// `ineligible` are of a type the tool skips.
struct Drawing {
  explicit Drawing(int ineligible = 0) {
    host.AddDocument("Draft1", se::document::kDraft);
    sim::ElementData source;
    source.name = "source";
    source.type = host::Value::I4(core::EligibleTypeCodes[0]);
    source.layer = u"Walls";
    source.color = 255;
    source.width = 0.5;
    source.dashName = u"Dash";
    host.AddElement("Draft1", source);
    host.Select("Draft1", {"source"});
    std::vector<std::string> names;
    for (int i = 0; i < kElements; ++i) {
      sim::ElementData e;
      // Appended piece by piece: GCC 12 reports a false -Wrestrict overlap inside std::string
      // for a literal plus a temporary string (GCC bug 105329).
      e.name = "e";
      e.name += std::to_string(i);
      e.type = host::Value::I4(i < ineligible ? 42 : core::EligibleTypeCodes[static_cast<std::size_t>(i % 7)]);
      names.push_back(e.name);
      host.AddElement("Draft1", std::move(e));
    }
    if (!session.ConnectAndCapture().attached()) std::abort();
    host.Select("Draft1", names);
    host.SetLogging(false);
  }
  sim::Host host;
  AllTicked form;
  core::HostSession session{host, form};
};

// The same host calls as a Match, with nothing of the tool around them.
void RawLoop(Drawing& d) {
  const core::WorkingState& working = d.session.state();
  host::Ref sel =
      working.objDoc.Get(se::document::kSelection).AsObject(se::document::kSelection.name).Query(se::kSelectionIid);
  std::int32_t n = d.host.ToInt32(sel.Get(se::selection::kCount), se::selection::kCount.name);
  const host::Value layer = host::Value::Str(working.strLayer);
  const host::Value color = host::Value::I4(working.lngColor);
  const host::Value width = host::Value::R8(working.dblWidth);
  const host::Value dash = host::Value::Str(working.strDashName);
  host::Ref element;
  for (std::int32_t i = 1; i <= n; ++i) {
    element = sel.Get(se::selection::kItem, {host::Value::I4(i)}).AsObject(se::selection::kItem.name);
    if (!core::IsEligible(element, d.host)) continue;
    element.PutByName(se::element::kLayer, layer);
    element.GetByName(se::element::kStyle).AsObject(se::element::kStyle).PutByName(se::style::kLinearColor, color);
    element.GetByName(se::element::kStyle).AsObject(se::element::kStyle).PutByName(se::style::kWidth, width);
    element.GetByName(se::element::kStyle).AsObject(se::element::kStyle).PutByName(se::style::kDashName, dash);
  }
  sel.Call(se::selection::kClosingCall1);
  sel.Call(se::selection::kClosingCall2);
}

void BM_Match(benchmark::State& state) {
  Drawing d;
  for (auto _ : state) d.session.CopySourceStyle();
  state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_Raw(benchmark::State& state) {
  Drawing d;
  for (auto _ : state) RawLoop(d);
  state.SetItemsProcessed(state.iterations() * kElements);
}

BENCHMARK(BM_Match)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_Raw)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// Host calls one Match makes per element, from the simulated host's call log.
double CallsPerElement(int ineligible) {
  Drawing d(ineligible);
  d.host.SetLogging(true);
  d.host.ClearCalls();
  d.session.CopySourceStyle();
  std::size_t perElement = 0;
  for (const sim::CallRecord& c : d.host.calls())
    if (c.kind != sim::CallKind::Release && c.object != "Draft1" && c.group != "Draft1.selection") ++perElement;
  for (const sim::CallRecord& c : d.host.calls()) perElement += c.group == "Draft1.selection" && c.member == "Item";
  return static_cast<double>(perElement) / kElements;
}

template <class Run>
double Milliseconds(Run&& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Each round runs both kRunsPerRound times, in the order Match, raw, raw, Match, ..., and
// compares their medians: a load that rises or falls within the round reaches both alike, and
// one run slowed by another process on the machine moves neither median far.
constexpr int kRunsPerRound = 5;

bench::RoundRatios MatchOverRaw(int rounds) {
  Drawing d;
  d.session.CopySourceStyle();  // unmeasured: the first run touches every element first
  RawLoop(d);
  bench::RoundRatios ratios;
  for (int round = 0; round < rounds; ++round) {
    std::vector<double> match, raw;
    for (int i = 0; i < kRunsPerRound; ++i) {
      if (i % 2 == 0) match.push_back(Milliseconds([&] { d.session.CopySourceStyle(); }));
      raw.push_back(Milliseconds([&] { RawLoop(d); }));
      if (i % 2 == 1) match.push_back(Milliseconds([&] { d.session.CopySourceStyle(); }));
    }
    ratios.Add(bench::Median(match), bench::Median(raw));
  }
  if (d.form.messages) {
    std::fprintf(stderr, "match bench: Match showed %d messages\n", d.form.messages);
    std::exit(1);
  }
  return ratios;
}

}  // namespace

int main(int argc, char** argv) {
  bench::StreamLines();
  benchmark::Initialize(&argc, argv);
  int rounds = 15;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, std::atoi(argv[i] + 9));
  benchmark::RunSpecifiedBenchmarks();
  bench::Figure("host calls per element, eligible, all boxes ticked: %.2f\n", CallsPerElement(0));
  bench::Figure("host calls per element, ineligible: %.2f\n", CallsPerElement(kElements));
  const bench::RoundRatios ratios = MatchOverRaw(rounds);
  ratios.PrintEach("match/raw");
  ratios.Print("match/raw");
  return 0;
}
