#include "core/host_session.h"

#include "base/scope_exit.h"
#include "core/eligibility.h"
#include "core/line_type.h"
#include "host/error.h"
#include "host/solid_edge.h"
#include "host/value.h"

namespace core {

namespace se = host::solid_edge;
using host::HostError;
using host::Value;

namespace {

// Start-up runs "continue on failure": a unit whose host call or conversion fails is
// abandoned, and the sequence goes on with the next one.
template <class Unit>
void Attempt(Unit&& unit) {
  try {
    unit();
  } catch (const HostError&) {
  }
}

// A test that cannot be evaluated counts as having held: execution takes the branch the
// condition leads to.
template <class Condition>
bool Holds(Condition&& condition) {
  try {
    return condition();
  } catch (const HostError&) {
    return true;
  }
}

// A host that answers at all, even with an error, runs.
template <class Call>
HostProbe Probe(Call&& call) {
  try {
    call();
    return HostProbe::Answered;
  } catch (const HostError& error) {
    const bool cutOff = error.kind() == HostError::Kind::Gone || error.kind() == HostError::Kind::Disconnected;
    return cutOff ? HostProbe::NoAnswer : HostProbe::Answered;
  }
}

host::Ref StyleOf(const host::Ref& element) {
  return element.GetByName(se::element::kStyle).AsObject(se::element::kStyle);
}

// Start-up stops at a failed check, with the message the window shows before the program ends.
StartUpOutcome FailedCheck(std::u16string_view text, MessageIcon icon) { return {Message{text, icon}}; }

}  // namespace

HostSession::HostSession(host::Automation& automation, FormPort& form) : automation_(automation), form_(form) {}

StartUpOutcome HostSession::ConnectAndCapture() {
  const auto count = [&] {
    return automation_.ToInt32(state_.objSourceSel.Get(se::selection::kCount), se::selection::kCount.name);
  };

  // Attaching is the only step whose failure has its own message.
  try {
    state_.objApp = automation_.GetActiveObject(se::kProgId).Query(se::kApplicationIid);
  } catch (const HostError&) {
    return FailedCheck(u"Solid Edge must be running", MessageIcon::Error);
  }

  Attempt([&] {
    state_.objDoc = state_.objApp.Get(se::application::kActiveDocument)
                        .AsObject(se::application::kActiveDocument.name)
                        .Query(se::kDocumentIid);
  });
  if (Holds([&] {
        return automation_.ToInt32(state_.objDoc.Get(se::document::kKind), se::document::kKind.name) !=
               se::document::kDraft;
      }))
    return FailedCheck(u"A Draft document must be open.", MessageIcon::Error);

  Attempt([&] {
    state_.objSourceSel =
        state_.objDoc.Get(se::document::kSelection).AsObject(se::document::kSelection.name).Query(se::kSelectionIid);
  });
  // The count is read afresh for each test: the host's answer is not cached.
  if (Holds([&] { return count() > 1; }))
    return FailedCheck(u"Select only one source object", MessageIcon::Information);
  if (Holds([&] { return count() < 1; }))
    return FailedCheck(u"Select a source object first.", MessageIcon::Information);

  // Two readings that said "one" and a third that does not: the user changed the selection
  // meanwhile, and nothing is captured. Which object they meant is anyone's guess.
  if (!Holds([&] { return count() == 1; }))
    return FailedCheck(u"The selection changed while Quorvel was starting. Select one source object and start "
                       u"Quorvel again.",
                       MessageIcon::Information);

  Attempt([&] {
    state_.objSource =
        state_.objSourceSel.Get(se::selection::kItem, {Value::I2(1)}).AsObject(se::selection::kItem.name);
  });
  if (!Holds([&] { return IsEligible(state_.objSource, automation_); }))
    return FailedCheck(u"Not a valid source object", MessageIcon::Information);

  CaptureSourceStyle();
  // A window that could only write placeholders over the user's drawing is worse than none.
  if (!state_.captured.any())
    return FailedCheck(u"The source object's properties could not be read", MessageIcon::Information);
  return {};
}

void HostSession::CaptureSourceStyle() {
  // Four separate units: a property that cannot be read leaves the others captured.
  Attempt([&] {
    state_.strLayer = automation_.ToText(state_.objSource.GetByName(se::element::kLayer), se::element::kLayer);
    state_.captured[Property::Layer] = true;
  });
  Attempt([&] {
    state_.lngColor =
        automation_.ToInt32(StyleOf(state_.objSource).GetByName(se::style::kLinearColor), se::style::kLinearColor);
    state_.captured[Property::Color] = true;
  });
  Attempt([&] {
    state_.dblWidth = automation_.ToDouble(StyleOf(state_.objSource).GetByName(se::style::kWidth), se::style::kWidth);
    state_.captured[Property::Width] = true;
  });
  Attempt([&] {
    state_.strDashName =
        automation_.ToText(StyleOf(state_.objSource).GetByName(se::style::kDashName), se::style::kDashName);
    state_.captured[Property::LineType] = true;
  });
}

bool HostSession::Ticked(Property property) {
  return state_.captured[property] && form_.CheckValue(property) == kTicked;
}

void HostSession::CopyOnto(const host::Ref& element, const SourceValues& values, MatchProgress& progress) {
  const auto copy = [&](Property property, auto&& write) {
    if (!Ticked(property)) return;
    write();
    progress.written.push_back(property);
  };
  copy(Property::Layer, [&] { element.PutByName(se::element::kLayer, values.layer); });
  copy(Property::Color, [&] { StyleOf(element).PutByName(se::style::kLinearColor, values.color); });
  copy(Property::Width, [&] { StyleOf(element).PutByName(se::style::kWidth, values.width); });
  copy(Property::LineType, [&] { StyleOf(element).PutByName(se::style::kDashName, values.dashName); });
}

HostSession::SourceValues HostSession::ValuesToWrite() const {
  return {Value::Str(state_.strLayer), Value::I4(state_.lngColor), Value::R8(state_.dblWidth),
          Value::Str(DashNameToWrite(state_.strDashName))};
}

void HostSession::CopySourceStyle() {
  // A cross-process call can let window messages through while it waits; a second Match
  // arriving that way must not start a run inside this one.
  if (matching_) return;
  matching_ = true;
  const base::ScopeExit done([&] { matching_ = false; });

  const SourceValues values = ValuesToWrite();  // the same for every element of every run
  MatchProgress progress;
  state_.lngIndex = 0;
  try {
    // The selection is read afresh every time: the user changes it between Matches.
    state_.objDestSel =
        state_.objDoc.Get(se::document::kSelection).AsObject(se::document::kSelection.name).Query(se::kSelectionIid);
    progress.count = automation_.ToInt32(state_.objDestSel.Get(se::selection::kCount), se::selection::kCount.name);
    if (progress.count <= 0) {
      form_.ShowMessage(u"No destination object(s) selected", MessageIcon::Information);
      return;
    }
    // Stepping after the comparison keeps a count of 2147483647 from wrapping.
    for (state_.lngIndex = 1;; ++state_.lngIndex) {
      progress.written.clear();
      state_.objDest =
          state_.objDestSel.Get(se::selection::kItem, {Value::I4(state_.lngIndex)}).AsObject(se::selection::kItem.name);
      if (IsEligible(state_.objDest, automation_)) CopyOnto(state_.objDest, values, progress);
      if (state_.lngIndex == progress.count) break;
    }
    progress.everyObjectDone = true;
    state_.objDestSel.Call(se::selection::kClosingCall1);
    state_.objDestSel.Call(se::selection::kClosingCall2);
  } catch (const HostError& error) {
    // A cut-off object may have been closed by a host that still runs, or have gone with
    // the host: one read of the application tells which.
    HostProbe probe = HostProbe::NotAsked;
    if (error.kind() == HostError::Kind::Disconnected)
      probe = Probe([&] { state_.objApp.Get(se::application::kActiveDocument); });
    form_.ShowMessage(DescribeMatchFailure(error, state_.lngIndex, progress, probe), MessageIcon::Error);
  }
}

void HostSession::CleanUp1() {
  // Elements first, then the selections, the document, and the application last.
  state_.objSource.reset();
  state_.objDest.reset();
  state_.objSourceSel.reset();
  state_.objDestSel.reset();
  state_.objDoc.reset();
  state_.objApp.reset();
}

}  // namespace core
