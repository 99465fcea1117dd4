// Match written directly against IDispatch: the host calls of quorvel.exe's Match, in the same
// order, with nothing of Quorvel's between them. The floor every Match is timed against, in
// the benchmark's own process and in the themed floor's window alike.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <cstdint>

namespace bare_match {

// The source's four properties as the writes pass them; the BSTRs are borrowed.
struct SourceValues {
  BSTR layer = nullptr;
  std::int32_t color = 0;
  double width = 0;
  BSTR dashName = nullptr;
};

// Reads `document`'s selection afresh and writes the four properties onto every eligible
// element of it, then makes the two closing calls. A failed call ends the process with a
// line on stderr: a floor that stops half-way has no figure to give.
void Match(IDispatch* document, const SourceValues& source);

}  // namespace bare_match
