// The working state of the main window and everything the tool does with the host:
// start-up connection and capture, the copy run behind Match, and the ordered release.
#pragma once

#include <cstdint>
#include <vector>

#include "core/form_port.h"
#include "host/automation.h"
#include "host/error.h"
#include "host/object.h"
#include "host/text.h"
#include "host/value.h"

namespace core {

// Which of the four source properties start-up actually read. A property that was not
// read is never written: its initial value is a placeholder, not the source's.
struct CapturedProperties {
  bool layer = false;
  bool color = false;
  bool width = false;
  bool dashName = false;

  bool any() const { return layer || color || width || dashName; }
  bool of(CheckBox box) const;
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

class Form1Logic {
 public:
  Form1Logic(host::Automation& automation, FormPort& form);

  // Attaches to the running host and captures the single selected source element.
  // Returns normally, or shows why it cannot go on and ends the program.
  void ConnectAndCapture();

  // Match: writes the ticked, captured properties onto every eligible element of the
  // start-up document's current selection. Never ends the program.
  void CopySourceStyle();

  // Gives up the six host references, elements first and the application last, then
  // ends the program.
  [[noreturn]] void CleanUp1();

  const WorkingState& state() const { return state_; }

  // The texts shown to the user, named so that the window and the tests share them.
  struct Messages {
    static constexpr std::u16string_view kNotRunning = u"Solid Edge must be running";
    static constexpr std::u16string_view kNoDraft = u"A Draft document must be open.";
    static constexpr std::u16string_view kMoreThanOne = u"Select only one source object";
    static constexpr std::u16string_view kNoneSelected = u"Select a source object first.";
    static constexpr std::u16string_view kNotValid = u"Not a valid source object";
    static constexpr std::u16string_view kSelectionChanged =
        u"The selection changed while Quorvel was starting. Select one source object and start Quorvel again.";
    static constexpr std::u16string_view kNothingCaptured =
        u"The source object's properties could not be read";
    static constexpr std::u16string_view kNoDestination = u"No destination object(s) selected";
  };

 private:
  [[noreturn]] void EndWithMessage(std::u16string_view text, MessageIcon icon);
  // SourceStyle as the values written: variant types VT_BSTR, VT_I4, VT_R8, VT_BSTR.
  struct SourceValues {
    host::Value layer, color, width, dashName;
  };
  SourceValues ValuesToWrite() const;
  // How far a Match got, for its failure message.
  struct MatchProgress {
    std::int32_t count = 0;          // the loop's bound, once read
    std::vector<CheckBox> written;   // the properties objDest has received so far
    bool everyObjectDone = false;    // the loop is behind it: only the closing calls remain
  };
  void CopyOnto(const host::Ref& element, const SourceValues& values, MatchProgress& progress);
  // Whether the host still answers at all, after one of its objects was cut off.
  bool HostStillAnswers();
  host::Text DescribeMatchFailure(const host::HostError& error, const MatchProgress& progress);
  bool Ticked(CheckBox box);

  host::Automation& automation_;
  FormPort& form_;
  WorkingState state_;
  bool matching_ = false;
};

}  // namespace core
