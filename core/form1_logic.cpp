#include "core/form1_logic.h"

#include <cstdlib>
#include <string>

#include "core/eligibility.h"
#include "core/line_type.h"
#include "host/error.h"
#include "host/solid_edge.h"
#include "host/value.h"

namespace core {

namespace se = host::solid_edge;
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
  return element.GetByName(se::element::kStyle).AsObject();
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
  const auto count = [&] { return automation_.ToInt32(s.objSourceSel.Get(se::selection::kCount)); };

  // Attaching is the only step whose failure has its own message.
  try {
    s.objApp = automation_.GetActiveObject(se::kProgId).Query(se::kApplicationIid);
  } catch (const HostError&) {
    EndWithMessage(Messages::kNotRunning, MessageIcon::Error);
  }

  Attempt([&] {
    s.objDoc = s.objApp.Get(se::application::kActiveDocument).AsObject().Query(se::kDocumentIid);
  });
  if (Holds([&] { return automation_.ToInt32(s.objDoc.Get(se::document::kKind)) != se::document::kDraft; }))
    EndWithMessage(Messages::kNoDraft, MessageIcon::Error);

  Attempt([&] {
    s.objSourceSel = s.objDoc.Get(se::document::kSelection).AsObject().Query(se::kSelectionIid);
  });
  // The count is read afresh for each test: the host's answer is not cached.
  if (Holds([&] { return count() > 1; })) EndWithMessage(Messages::kMoreThanOne, MessageIcon::Information);
  if (Holds([&] { return count() < 1; })) EndWithMessage(Messages::kNoneSelected, MessageIcon::Information);

  if (Holds([&] { return count() == 1; })) {
    Attempt([&] { s.objSource = s.objSourceSel.Get(se::selection::kItem, {Value::I2(1)}).AsObject(); });
    if (!Holds([&] { return IsEligible(s.objSource, automation_); }))
      EndWithMessage(Messages::kNotValid, MessageIcon::Information);

    // Four separate units: a property that cannot be read leaves the others captured.
    Attempt([&] {
      s.strLayer = automation_.ToText(s.objSource.GetByName(se::element::kLayer));
      s.captured.layer = true;
    });
    Attempt([&] {
      s.lngColor = automation_.ToInt32(StyleOf(s.objSource).GetByName(se::style::kLinearColor));
      s.captured.color = true;
    });
    Attempt([&] {
      s.dblWidth = automation_.ToDouble(StyleOf(s.objSource).GetByName(se::style::kWidth));
      s.captured.width = true;
    });
    Attempt([&] {
      s.strDashName = automation_.ToText(StyleOf(s.objSource).GetByName(se::style::kDashName));
      s.captured.dashName = true;
    });
  }

  // A window that could only write placeholders over the user's drawing is worse than none.
  if (!s.captured.any()) EndWithMessage(Messages::kNothingCaptured, MessageIcon::Information);
}

bool Form1Logic::Ticked(CheckBox box) {
  return state_.captured.of(box) && form_.CheckValue(box) == kTicked;
}

void Form1Logic::CopyOnto(const host::Ref& element, const SourceValues& values) {
  if (Ticked(CheckBox::chkLayer)) element.PutByName(se::element::kLayer, values.layer);
  if (Ticked(CheckBox::chkColor)) StyleOf(element).PutByName(se::style::kLinearColor, values.color);
  if (Ticked(CheckBox::chkWidth)) StyleOf(element).PutByName(se::style::kWidth, values.width);
  if (Ticked(CheckBox::chkLtype)) StyleOf(element).PutByName(se::style::kDashName, values.dashName);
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
  std::int32_t count = 0;
  s.lngIndex = 0;
  try {
    // The selection is read afresh every time: the user changes it between Matches.
    s.objDestSel = s.objDoc.Get(se::document::kSelection).AsObject().Query(se::kSelectionIid);
    count = automation_.ToInt32(s.objDestSel.Get(se::selection::kCount));
    if (count <= 0) {
      form_.ShowMessage(Messages::kNoDestination, MessageIcon::Information);
      return;
    }
    // Stepping after the comparison keeps a count of 2147483647 from wrapping.
    for (s.lngIndex = 1;; ++s.lngIndex) {
      s.objDest = s.objDestSel.Get(se::selection::kItem, {Value::I4(s.lngIndex)}).AsObject();
      if (IsEligible(s.objDest, automation_)) CopyOnto(s.objDest, values);
      if (s.lngIndex == count) break;
    }
    s.objDestSel.Call(se::selection::kClosingCall1);
    s.objDestSel.Call(se::selection::kClosingCall2);
  } catch (const HostError& error) {
    form_.ShowMessage(DescribeMatchFailure(error, count), MessageIcon::Error);
  }
}

Text Form1Logic::DescribeMatchFailure(const HostError& error, std::int32_t count) const {
  std::int32_t index = state_.lngIndex;
  Text where;
  if (index == 0) {
    where = u"before the first object";
  } else {
    where = u"at object " + host::Decimal(index) + u" of " + host::Decimal(count);
  }

  if (error.kind() == HostError::Kind::Gone)
    return u"Solid Edge is no longer running. Match stopped " + where +
           u".\n\nStart Solid Edge and Quorvel again to go on.";

  Text text = u"Match stopped " + where + u": ";
  switch (error.operation()) {
    case host::Operation::Read: text += u"Solid Edge did not give " + Quoted(error.member()); break;
    case host::Operation::Write: text += u"Solid Edge refused to set " + Quoted(error.member()); break;
    case host::Operation::Call: text += u"Solid Edge refused " + Quoted(error.member()); break;
    case host::Operation::Query: text += u"Solid Edge did not give the selection"; break;
    case host::Operation::Attach: text += u"Solid Edge could not be reached"; break;
    case host::Operation::Convert:
      text += u"a value from Solid Edge could not be converted to " + error.member();
      break;
  }
  if (error.kind() == HostError::Kind::Busy) text += u", because it stayed busy";
  text += u".\n\n";
  text += error.description().empty() ? u"Error " + host::HexCode(error.code()) + u"."
                                      : error.description() + u" (" + host::HexCode(error.code()) + u")";
  if (index > 1) text += u"\n\nThe objects before it keep what was copied to them.";
  return text;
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
