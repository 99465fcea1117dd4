// What Match costs across processes, measured against what the same calls cost when made
// with nothing but IDispatch: the difference is the price of the program's own layers (the
// host adapter, the working state, the conversions). hostsim serves 200 eligible elements;
// rounds of both kinds alternate, and the medians are compared.
//
//   quorvel_com_match_bench.exe [rounds]      (default 5)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/eligibility.h"
#include "core/form1_logic.h"
#include "core/form_port.h"
#include "host/com/com_automation.h"
#include "host/com/com_object.h"
#include "host/com/scoped.h"
#include "host/error.h"
#include "host/solid_edge.h"
#include "sim/server/server_process.h"

namespace {

namespace se = host::solid_edge;
using host::com::ComPtr;
using host::com::UniqueBstr;
using host::com::UniqueVariant;
using Clock = std::chrono::steady_clock;

constexpr int kElements = 200;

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
  int CheckValue(core::CheckBox) override { return core::kTicked; }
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
  Check(object->QueryInterface(host::com::ToGuid(iid), reinterpret_cast<void**>(typed.GetAddressOf())),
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

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The calls hostsim's objects received since the last "clear stats", per element.
double RoundTripsPerElement(hostsim::ServerProcess& hostsim) {
  const std::string stats = hostsim.One("stats");
  long invokes = 0, names = 0, queries = 0;
  if (std::sscanf(stats.c_str(), "invokes=%ld names=%ld queries=%ld", &invokes, &names, &queries) != 3)
    Fail("hostsim answered \"" + stats + "\" for stats");
  hostsim.Send("clear stats");
  return static_cast<double>(invokes + names + queries) / kElements;
}

std::string Scenario() {
  std::string text = "document Sheet1\n"
                     "element Sheet1 source type=0x9D650A00 layer=\"Walls\" color=255 width=0.5 dash=\"Dash\"\n";
  for (int i = 1; i <= kElements; ++i)
    text += "element Sheet1 d" + std::to_string(i) + " type=0x2D4E13C0 layer=\"Default\" width=0.25\n";
  return text + "select Sheet1 source\n";
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 5;

  host::com::UniqueCoInitialize apartment;
  if (!apartment.ok()) Fail("COM did not start");
  hostsim::ServerProcess hostsim(hostsim::WindowsPath(QUORVEL_HOSTSIM_EXE), Scenario());
  if (!hostsim.failure().empty()) Fail(hostsim.failure());

  host::com::ComAutomation automation;
  BenchForm form;
  core::Form1Logic logic(automation, form);
  logic.ConnectAndCapture();
  const core::WorkingState& state = logic.state();
  const Captured source{UniqueBstr(state.strLayer), state.lngColor, state.dblWidth, UniqueBstr(state.strDashName)};
  IDispatch* document = host::com::ComObject::DispatchOf(*state.objDoc.get());
  if (!document) Fail("the start-up document is not a COM object");

  std::string select = "select Sheet1";
  for (int i = 1; i <= kElements; ++i) select += " d" + std::to_string(i);
  hostsim.Send(select);
  hostsim.Send("log off");  // the model's call log would only grow

  // Once each unmeasured, which also counts the calls each makes.
  hostsim.Send("clear stats");
  logic.CopySourceStyle();
  const double programTrips = RoundTripsPerElement(hostsim);
  BareMatch(document, source);
  const double bareTrips = RoundTripsPerElement(hostsim);

  std::vector<double> program, bare;
  for (int round = 0; round < rounds; ++round) {
    program.push_back(Milliseconds([&] { logic.CopySourceStyle(); }));
    bare.push_back(Milliseconds([&] { BareMatch(document, source); }));
  }
  const double programMs = Median(program);
  const double bareMs = Median(bare);

  std::printf("Match of %d eligible elements across processes, median of %d rounds\n", kElements, rounds);
  std::printf("com match: %.1f ms (%.3f ms per element)\n", programMs, programMs / kElements);
  std::printf("raw loop:  %.1f ms (%.3f ms per element)\n", bareMs, bareMs / kElements);
  std::printf("com match/raw ratio: %.2f\n", programMs / bareMs);
  std::printf("host round trips per element: %.2f (raw loop: %.2f)\n", programTrips, bareTrips);
  return 0;
}
