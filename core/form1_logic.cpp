#include "core/form1_logic.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "core/eligibility.h"
#include "core/line_type.h"
#include "host/error.h"
#include "host/solid_edge.h"
#include "host/value.h"

namespace core {

namespace se = host::solid_edge;
using host::Decimal;
using host::HostError;
using host::Text;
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

host::Ref StyleOf(const host::Ref& element) {
  return element.GetByName(se::element::kStyle).AsObject(se::element::kStyle);
}

Text Quoted(const Text& text) { return u"\"" + text + u"\""; }

}  // namespace

bool CapturedProperties::of(CheckBox box) const {
  switch (box) {
    case CheckBox::chkLayer: return layer;
    case CheckBox::chkColor: return color;
    case CheckBox::chkWidth: return width;
    case CheckBox::chkLtype: return dashName;
  }
  return false;
}

Form1Logic::Form1Logic(host::Automation& automation, FormPort& form)
    : automation_(automation), form_(form) {}

void Form1Logic::EndWithMessage(std::u16string_view text, MessageIcon icon) {
  form_.ShowMessage(text, icon);
  form_.EndProgramAtOnce();
  std::abort();  // not reached: ending the program never returns
}

void Form1Logic::ConnectAndCapture() {
  WorkingState& s = state_;
  const auto count = [&] {
    return automation_.ToInt32(s.objSourceSel.Get(se::selection::kCount), se::selection::kCount.name);
  };

  // Attaching is the only step whose failure has its own message.
  try {
    s.objApp = automation_.GetActiveObject(se::kProgId).Query(se::kApplicationIid);
  } catch (const HostError&) {
    EndWithMessage(Messages::kNotRunning, MessageIcon::Error);
  }

  Attempt([&] {
    s.objDoc = s.objApp.Get(se::application::kActiveDocument)
                   .AsObject(se::application::kActiveDocument.name)
                   .Query(se::kDocumentIid);
  });
  if (Holds([&] {
        return automation_.ToInt32(s.objDoc.Get(se::document::kKind), se::document::kKind.name) !=
               se::document::kDraft;
      }))
    EndWithMessage(Messages::kNoDraft, MessageIcon::Error);

  Attempt([&] {
    s.objSourceSel =
        s.objDoc.Get(se::document::kSelection).AsObject(se::document::kSelection.name).Query(se::kSelectionIid);
  });
  // The count is read afresh for each test: the host's answer is not cached.
  if (Holds([&] { return count() > 1; })) EndWithMessage(Messages::kMoreThanOne, MessageIcon::Information);
  if (Holds([&] { return count() < 1; })) EndWithMessage(Messages::kNoneSelected, MessageIcon::Information);

  // Two readings that said "one" and a third that does not: the user changed the selection
  // meanwhile, and nothing is captured. Which object they meant is anyone's guess.
  if (!Holds([&] { return count() == 1; })) EndWithMessage(Messages::kSelectionChanged, MessageIcon::Information);

  Attempt([&] {
    s.objSource = s.objSourceSel.Get(se::selection::kItem, {Value::I2(1)}).AsObject(se::selection::kItem.name);
  });
  if (!Holds([&] { return IsEligible(s.objSource, automation_); }))
    EndWithMessage(Messages::kNotValid, MessageIcon::Information);

  // Four separate units: a property that cannot be read leaves the others captured.
  Attempt([&] {
    s.strLayer = automation_.ToText(s.objSource.GetByName(se::element::kLayer), se::element::kLayer);
    s.captured.layer = true;
  });
  Attempt([&] {
    s.lngColor = automation_.ToInt32(StyleOf(s.objSource).GetByName(se::style::kLinearColor), se::style::kLinearColor);
    s.captured.color = true;
  });
  Attempt([&] {
    s.dblWidth = automation_.ToDouble(StyleOf(s.objSource).GetByName(se::style::kWidth), se::style::kWidth);
    s.captured.width = true;
  });
  Attempt([&] {
    s.strDashName = automation_.ToText(StyleOf(s.objSource).GetByName(se::style::kDashName), se::style::kDashName);
    s.captured.dashName = true;
  });

  // A window that could only write placeholders over the user's drawing is worse than none.
  if (!s.captured.any()) EndWithMessage(Messages::kNothingCaptured, MessageIcon::Information);
}

bool Form1Logic::Ticked(CheckBox box) {
  return state_.captured.of(box) && form_.CheckValue(box) == kTicked;
}

void Form1Logic::CopyOnto(const host::Ref& element, const SourceValues& values, MatchProgress& progress) {
  const auto copy = [&](CheckBox box, auto&& write) {
    if (!Ticked(box)) return;
    write();
    progress.written.push_back(box);
  };
  copy(CheckBox::chkLayer, [&] { element.PutByName(se::element::kLayer, values.layer); });
  copy(CheckBox::chkColor, [&] { StyleOf(element).PutByName(se::style::kLinearColor, values.color); });
  copy(CheckBox::chkWidth, [&] { StyleOf(element).PutByName(se::style::kWidth, values.width); });
  copy(CheckBox::chkLtype, [&] { StyleOf(element).PutByName(se::style::kDashName, values.dashName); });
}

Form1Logic::SourceValues Form1Logic::ValuesToWrite() const {
  const WorkingState& s = state_;
  return {Value::Str(s.strLayer), Value::I4(s.lngColor), Value::R8(s.dblWidth),
          Value::Str(DashNameToWrite(s.strDashName))};
}

void Form1Logic::CopySourceStyle() {
  // A cross-process call can let window messages through while it waits; a second Match
  // arriving that way must not start a run inside this one.
  if (matching_) return;
  matching_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{matching_};

  WorkingState& s = state_;
  const SourceValues values = ValuesToWrite();  // the same for every element of every run
  MatchProgress progress;
  s.lngIndex = 0;
  try {
    // The selection is read afresh every time: the user changes it between Matches.
    s.objDestSel =
        s.objDoc.Get(se::document::kSelection).AsObject(se::document::kSelection.name).Query(se::kSelectionIid);
    progress.count = automation_.ToInt32(s.objDestSel.Get(se::selection::kCount), se::selection::kCount.name);
    if (progress.count <= 0) {
      form_.ShowMessage(Messages::kNoDestination, MessageIcon::Information);
      return;
    }
    // Stepping after the comparison keeps a count of 2147483647 from wrapping.
    for (s.lngIndex = 1;; ++s.lngIndex) {
      progress.written.clear();
      s.objDest = s.objDestSel.Get(se::selection::kItem, {Value::I4(s.lngIndex)}).AsObject(se::selection::kItem.name);
      if (IsEligible(s.objDest, automation_)) CopyOnto(s.objDest, values, progress);
      if (s.lngIndex == progress.count) break;
    }
    progress.everyObjectDone = true;
    s.objDestSel.Call(se::selection::kClosingCall1);
    s.objDestSel.Call(se::selection::kClosingCall2);
  } catch (const HostError& error) {
    form_.ShowMessage(DescribeMatchFailure(error, progress), MessageIcon::Error);
  }
}

namespace {

const char16_t* PropertyName(CheckBox box) {
  switch (box) {
    case CheckBox::chkLayer: return u"layer";
    case CheckBox::chkColor: return u"color";
    case CheckBox::chkWidth: return u"line width";
    case CheckBox::chkLtype: return u"line type";
  }
  return u"property";
}

// "layer", "layer and color", "layer, color and line width".
Text ListOf(const std::vector<CheckBox>& boxes) {
  Text list;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (i > 0) list += i + 1 == boxes.size() ? u" and " : u", ";
    list += PropertyName(boxes[i]);
  }
  return list;
}

// Members of the drawing elements and their styles, as opposed to those of the document
// and its selection.
bool IsElementMember(const Text& member) {
  for (std::u16string_view name : {se::element::kType, se::element::kLayer, se::element::kStyle,
                                   se::style::kLinearColor, se::style::kWidth, se::style::kDashName})
    if (member == name) return true;
  return false;
}

// What went wrong with which member, as one clause: `Solid Edge refused to set "Width"`.
Text WhatFailed(const HostError& error, std::int32_t index) {
  Text member = Quoted(error.member());
  if (error.member() == se::selection::kItem.name) member += u" at position " + Decimal(index);
  if (!error.given().empty()) {
    Text text = u"Solid Edge gave " + error.given() + u" for " + member;
    if (!error.wanted().empty()) text += u", where " + error.wanted() + u" was needed";
    return text;
  }
  Text text;
  switch (error.operation()) {
    case host::Operation::Read: text = u"Solid Edge did not give " + member; break;
    case host::Operation::Write: text = u"Solid Edge refused to set " + member; break;
    case host::Operation::Call: text = u"Solid Edge refused " + member; break;
    case host::Operation::Query: text = u"Solid Edge did not give the selection"; break;
    case host::Operation::Attach: text = u"Solid Edge could not be reached"; break;
    case host::Operation::Convert: text = u"the value of " + member + u" could not be converted"; break;
  }
  if (error.kind() == HostError::Kind::Busy) text += u", because it stayed busy";
  return text;
}

}  // namespace

bool Form1Logic::HostStillAnswers() {
  // One read of the application: a host that answers at all, even with an error, runs.
  try {
    state_.objApp.Get(se::application::kActiveDocument);
    return true;
  } catch (const HostError& probe) {
    return probe.kind() != HostError::Kind::Gone && probe.kind() != HostError::Kind::Disconnected;
  }
}

Text Form1Logic::DescribeMatchFailure(const HostError& error, const MatchProgress& progress) {
  const std::int32_t index = state_.lngIndex;
  const std::int32_t count = progress.count;
  Text where;
  if (progress.everyObjectDone) {
    where = count == 1 ? Text(u"after the only object was processed")
                       : u"after all " + Decimal(count) + u" objects were processed";
  } else if (index == 0) {
    where = u"before the first object";
  } else {
    where = u"at object " + Decimal(index) + u" of " + Decimal(count);
  }

  // What stays in the drawing, as far as this run got.
  Text kept;
  if (progress.everyObjectDone) {
    kept = count == 1 ? u"The object keeps what was copied to it." : u"Every object keeps what was copied to it.";
  } else if (index <= 1 && progress.written.empty()) {
    kept = u"Nothing was copied.";
  } else {
    if (index == 2) kept = u"Object 1 keeps what was copied to it. ";
    if (index == 3) kept = u"Objects 1 and 2 keep what was copied to them. ";
    if (index > 3) kept = u"Objects 1 to " + Decimal(index - 1) + u" keep what was copied to them. ";
    kept += progress.written.empty() ? u"Nothing was copied to object " + Decimal(index) + u"."
                                     : u"Object " + Decimal(index) + u" already has its new " +
                                           ListOf(progress.written) + u".";
  }

  const Text gone = u"Solid Edge is no longer running. Match stopped " + where +
                    u".\n\nStart Solid Edge and Quorvel again to go on.";
  if (error.kind() == HostError::Kind::Gone) return gone;
  // A cut-off object may have been closed by a host that still runs, or have gone with
  // the host: only the host can tell.
  if (error.kind() == HostError::Kind::Disconnected) {
    if (!HostStillAnswers()) return gone;
    if (IsElementMember(error.member()))
      return u"Object " + Decimal(index) + u" of " + Decimal(count) +
             u" is no longer available in Solid Edge: it was deleted, or its drawing was closed. "
             u"Match stopped there.\n\n" +
             kept +
             u"\n\nSelect the objects again and press Match. If the drawing was closed, close Quorvel "
             u"and start it again.";
    return u"The Draft document Quorvel started with is no longer open in Solid Edge. Match stopped " + where +
           u".\n\n" + kept +
           u"\n\nClose Quorvel, then select a source object in an open Draft document and start Quorvel again.";
  }

  Text text = u"Match stopped " + where + u": " + WhatFailed(error, index) + u".\n\n";
  text += error.description().empty() ? u"Error " + host::HexCode(error.code()) + u"."
                                      : error.description() + u" (" + host::HexCode(error.code()) + u")";
  return text + u"\n\n" + kept;
}

void Form1Logic::CleanUp1() {
  WorkingState& s = state_;
  // Elements first, then the selections, the document, and the application last.
  s.objSource.reset();
  s.objDest.reset();
  s.objSourceSel.reset();
  s.objDestSel.reset();
  s.objDoc.reset();
  s.objApp.reset();
  form_.EndProgramAtOnce();
  std::abort();  // not reached
}

}  // namespace core
