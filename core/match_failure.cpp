/*
 * Turns a host error and the state of a stopped Match into the message the user reads.
 * DescribeMatchFailure first builds two fragments, where the run stopped and what the drawing
 * keeps, then picks the frame around them by the error's kind: the host is gone, an object was cut
 * off, or anything else, which goes through WhatFailed. Nothing here keeps state or calls the
 * host, so the caller passes in the answer of the probe.
 */
#include "core/match_failure.h"

#include <string_view>

#include "host/solid_edge.h"

namespace core {

namespace se = host::solid_edge;
using host::DecimalDigits;
using host::HostError;
using host::Text;

namespace {

Text Quoted(const Text& text) { return u"\"" + text + u"\""; }

// "layer", "layer and color", "layer, color and line width".
Text ListOf(const std::vector<Property>& properties) {
  Text list;
  for (std::size_t i = 0; i < properties.size(); ++i) {
    // The separator precedes each word but the first: with three properties, i = 1 adds a comma
    // and i = 2, the last, adds "and".
    if (i > 0) list += i + 1 == properties.size() ? u" and " : u", ";
    list += kPropertyWords[properties[i]];
  }
  return list;
}

// Members of the drawing elements and their styles, as opposed to those of the document
// and its selection.
bool IsElementMember(const Text& member) {
  // DescribeMatchFailure blames either the object or the whole document by this answer, so an
  // element member left out of the list would be reported as a closed document.
  for (std::u16string_view name : {se::element::kType, se::element::kLayer, se::element::kStyle,
                                   se::style::kLinearColor, se::style::kWidth, se::style::kDashName})
    if (member == name) return true;
  return false;
}

// What went wrong with which member, as one clause: `Solid Edge refused to set "Width"`.
Text WhatFailed(const HostError& error, std::int32_t index) {
  Text member = Quoted(error.member());
  if (error.member() == se::selection::kItem.name) member += u" at position " + DecimalDigits(index);
  // A value of the wrong sort is described by what came and what was needed; this returns before
  // the operation or a busy host is considered.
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

// "before the first object", "at object 2 of 5", "after all 5 objects were processed".
Text WhereItStopped(std::int32_t index, const MatchProgress& progress) {
  const std::int32_t count = progress.count;
  // Tested before the index, which no longer matters once the loop is done.
  if (progress.everyObjectDone)
    return count == 1 ? Text(u"after the only object was processed")
                      : u"after all " + DecimalDigits(count) + u" objects were processed";
  if (index == 0) return u"before the first object";
  return u"at object " + DecimalDigits(index) + u" of " + DecimalDigits(count);
}

// What stays in the drawing, as far as the run got: nothing is undone.
Text WhatTheDrawingKeeps(std::int32_t index, const MatchProgress& progress) {
  if (progress.everyObjectDone)
    return progress.count == 1 ? u"The object keeps what was copied to it."
                               : u"Every object keeps what was copied to it.";
  // No earlier object exists at index 0 or 1, so an empty list means the run wrote nothing.
  if (index <= 1 && progress.written.empty()) return u"Nothing was copied.";
  Text kept;
  // Objects before the index are finished. Stopped at 3 with layer and color written, the text is
  // "Objects 1 and 2 keep what was copied to them. Object 3 already has its new layer and color."
  if (index == 2) kept = u"Object 1 keeps what was copied to it. ";
  if (index == 3) kept = u"Objects 1 and 2 keep what was copied to them. ";
  if (index > 3) kept = u"Objects 1 to " + DecimalDigits(index - 1) + u" keep what was copied to them. ";
  kept += progress.written.empty()
              ? u"Nothing was copied to object " + DecimalDigits(index) + u"."
              : u"Object " + DecimalDigits(index) + u" already has its new " + ListOf(progress.written) + u".";
  return kept;
}

}  // namespace

Text DescribeMatchFailure(const HostError& error, std::int32_t index, const MatchProgress& progress, HostProbe probe) {
  const Text where = WhereItStopped(index, progress);
  const Text kept = WhatTheDrawingKeeps(index, progress);
  // Built ahead because two paths return it: an error that says the host is gone, and a cut-off
  // object whose probe got no answer.
  const Text gone =
      u"Solid Edge is no longer running. Match stopped " + where + u".\n\nStart Solid Edge and Quorvel again to go on.";
  if (error.kind() == HostError::Kind::Gone) return gone;
  if (error.kind() == HostError::Kind::Disconnected) {
    if (probe == HostProbe::NoAnswer) return gone;
    // The host is taken to be running from here on, also for NotAsked, so the failed member
    // decides whether the object or the document was lost.
    if (IsElementMember(error.member()))
      return u"Object " + DecimalDigits(index) + u" of " + DecimalDigits(progress.count) +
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

}  // namespace core
