// Match over 100,000 eligible elements on the in-process simulated host, beside a
// hand-written loop that makes exactly the same host calls. The ratio shows what the
// tool's own logic costs on top of the host calls it cannot avoid.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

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
  [[noreturn]] void EndProgramAtOnce() override { std::abort(); }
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
      e.type = host::Value::I4(i < ineligible ? 42 : core::EligibleTypeCodes[i % 7]);
      names.push_back(e.name);
      host.AddElement("Draft1", std::move(e));
    }
    logic.ConnectAndCapture();
    host.Select("Draft1", names);
    host.SetLogging(false);
  }
  sim::Host host;
  AllTicked form;
  core::HostSession logic{host, form};
};

// The same host calls as a Match, with nothing of the tool around them.
void RawLoop(Drawing& d) {
  const core::WorkingState& s = d.logic.state();
  host::Ref sel =
      s.objDoc.Get(se::document::kSelection).AsObject(se::document::kSelection.name).Query(se::kSelectionIid);
  std::int32_t n = d.host.ToInt32(sel.Get(se::selection::kCount), se::selection::kCount.name);
  const host::Value layer = host::Value::Str(s.strLayer);
  const host::Value color = host::Value::I4(s.lngColor);
  const host::Value width = host::Value::R8(s.dblWidth);
  const host::Value dash = host::Value::Str(s.strDashName);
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
  for (auto _ : state) d.logic.CopySourceStyle();
  state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_Raw(benchmark::State& state) {
  Drawing d;
  for (auto _ : state) RawLoop(d);
  state.SetItemsProcessed(state.iterations() * kElements);
}

BENCHMARK(BM_Match)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Raw)->Unit(benchmark::kMillisecond)->MinTime(1.0);

class Collector final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      std::string name = run.benchmark_name();
      seconds[name.substr(0, name.find('/'))] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

// Host calls one Match makes per element, from the simulated host's call log.
double CallsPerElement(int ineligible) {
  Drawing d(ineligible);
  d.host.SetLogging(true);
  d.host.ClearCalls();
  d.logic.CopySourceStyle();
  std::size_t perElement = 0;
  for (const sim::CallRecord& c : d.host.calls())
    if (c.kind != sim::CallKind::Release && c.object != "Draft1" && c.object != "Draft1.selection") ++perElement;
  for (const sim::CallRecord& c : d.host.calls()) perElement += c.object == "Draft1.selection" && c.member == "Item";
  return static_cast<double>(perElement) / kElements;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  std::printf("host calls per element, eligible, all boxes ticked: %.2f\n", CallsPerElement(0));
  std::printf("host calls per element, ineligible: %.2f\n", CallsPerElement(kElements));
  double match = collector.seconds["BM_Match"];
  double raw = collector.seconds["BM_Raw"];
  if (match > 0 && raw > 0) std::printf("match/raw ratio: %.2f\n", match / raw);
  return 0;
}
