#include "host/error.h"

#include <cstdio>

namespace host {

namespace {

const char* Verb(Operation operation) {
  switch (operation) {
    case Operation::Attach: return "attaching to";
    case Operation::Query: return "asking for an interface of";
    case Operation::Read: return "reading";
    case Operation::Write: return "writing";
    case Operation::Call: return "calling";
    case Operation::Convert: return "converting";
  }
  return "using";
}

}  // namespace

HostError::HostError(std::int32_t code, Operation operation, Text member, Text description)
    : code_(code), operation_(operation), member_(std::move(member)), description_(std::move(description)) {
  what_ = ToAsciiLossy(HexCode(code_)) + " " + Verb(operation_) + " " + ToAsciiLossy(member_);
  if (!description_.empty()) what_ += ": " + ToAsciiLossy(description_);
}

HostError HostError::Unusable(std::int32_t code, Operation operation, Text member, Text given, Text wanted) {
  HostError error(code, operation, std::move(member));
  error.what_ += ": gave " + ToAsciiLossy(given);
  if (!wanted.empty()) error.what_ += ", wanted " + ToAsciiLossy(wanted);
  // Moved only now, because the message above still needed both texts.
  error.given_ = std::move(given);
  error.wanted_ = std::move(wanted);
  return error;
}

HostError::Kind HostError::KindOf(std::int32_t code) {
  switch (code) {
    case hr::kRetryLater:
    case hr::kCallRejected: return Kind::Busy;
    case hr::kDisconnected:
    case hr::kObjectNotConnected:
    case hr::kUnknownInterface: return Kind::Disconnected;
    case hr::kServerUnavailable:
    case hr::kCallFailed:
    case hr::kCallFailedNotRun:
    case hr::kServerDied:
    case hr::kServerDiedNotRun: return Kind::Gone;
    default: return Kind::Failed;
  }
}

Text HexCode(std::int32_t code) {
  char buffer[16];
  // The cast prints the bit pattern: -2147352567 becomes 0x80020009.
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(code));
  return Ascii(buffer);
}

}  // namespace host
