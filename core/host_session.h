// The tool's session with the running host, as the main window carries it: the working
// state, the start-up connection and capture, the copy run behind Match, and the ordered
// release.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/form_port.h"
#include "core/match_failure.h"
#include "core/property.h"
#include "host/automation.h"
#include "host/error.h"
#include "host/object.h"
#include "host/text.h"
#include "host/value.h"

namespace core {

// Which of the four source properties start-up actually read. A property that was not
// read is never written: its initial value is a placeholder, not the source's.
struct CapturedProperties : PerProperty<bool> {
  bool any() const { return std::ranges::find(items, true) != items.end(); }
};

// How start-up went: attached, or a check failed, and the window shows `message`, then ends
// the program without ever having been shown.
struct [[nodiscard]] StartUpOutcome {
  std::optional<Message> message;
  bool attached() const { return !message.has_value(); }
};

struct WorkingState {
  host::Ref objApp;        // typed: application
  host::Ref objDoc;        // typed: the document active at start-up
  host::Ref objSourceSel;  // typed: its selection at start-up
  host::Ref objDestSel;    // typed: the selection read by the last Match
  host::Ref objSource;     // untyped: the source element
  host::Ref objDest;       // untyped: the last element a Match visited
  // SourceStyle: captured once, never changed afterwards.
  host::Text strLayer;
  std::int32_t lngColor = 0;
  double dblWidth = 0.0;
  host::Text strDashName;
  std::int32_t lngIndex = 0;

  CapturedProperties captured;
};

class HostSession {
 public:
  HostSession(host::Automation& automation, FormPort& form);

  // Attaches to the running host and captures the single selected source element, or
  // stops at the first check that fails, with the message that says why. Shows nothing
  // itself, and makes no host call after a failed check.
  StartUpOutcome ConnectAndCapture();

  // Match: writes the ticked, captured properties onto every eligible element of the
  // start-up document's current selection. Never ends the program.
  void CopySourceStyle();

  // Gives up the six host references, elements first and the application last. The window
  // ends the program straight after it.
  void CleanUp1();

  const WorkingState& state() const { return state_; }

 private:
  // The source's four properties into SourceStyle, each read on its own.
  void CaptureSourceStyle();
  // SourceStyle as the values written: variant types VT_BSTR, VT_I4, VT_R8, VT_BSTR.
  struct SourceValues {
    host::Value layer, color, width, dashName;
  };
  SourceValues ValuesToWrite() const;
  void CopyOnto(const host::Ref& element, const SourceValues& values, MatchProgress& progress);
  bool Ticked(Property property);

  host::Automation& automation_;
  FormPort& form_;
  WorkingState state_;
  bool matching_ = false;
};

}  // namespace core
