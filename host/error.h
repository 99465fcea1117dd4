// The one way host failures travel: an exception from the adapter up to the one place
// that reports it. Code in between neither catches nor re-wraps it.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "host/text.h"

namespace host {

// HRESULTs the program tells apart. Values as Windows defines them.
namespace hr {
inline constexpr std::int32_t kFail = static_cast<std::int32_t>(0x80004005);
inline constexpr std::int32_t kPointer = static_cast<std::int32_t>(0x80004003);
inline constexpr std::int32_t kNoInterface = static_cast<std::int32_t>(0x80004002);
inline constexpr std::int32_t kUnknownName = static_cast<std::int32_t>(0x80020006);
inline constexpr std::int32_t kException = static_cast<std::int32_t>(0x80020009);
inline constexpr std::int32_t kTypeMismatch = static_cast<std::int32_t>(0x80020005);
inline constexpr std::int32_t kOverflow = static_cast<std::int32_t>(0x8002000A);
inline constexpr std::int32_t kUnavailable = static_cast<std::int32_t>(0x800401E3);  // MK_E_UNAVAILABLE
inline constexpr std::int32_t kRetryLater = static_cast<std::int32_t>(0x8001010A);
inline constexpr std::int32_t kCallRejected = static_cast<std::int32_t>(0x80010001);
// The object's connection was cut while its server may still be running.
// Wine: RPC_S_UNKNOWN_IF for a disconnected object; on Windows first see which code a closed document gives.
inline constexpr std::int32_t kDisconnected = static_cast<std::int32_t>(0x80010108);        // RPC_E_DISCONNECTED
inline constexpr std::int32_t kObjectNotConnected = static_cast<std::int32_t>(0x800401FD);  // CO_E_OBJNOTCONNECTED
inline constexpr std::int32_t kUnknownInterface = static_cast<std::int32_t>(0x800706B5);    // RPC_S_UNKNOWN_IF
// The server process is gone.
inline constexpr std::int32_t kServerUnavailable = static_cast<std::int32_t>(0x800706BA);  // RPC_S_SERVER_UNAVAILABLE
inline constexpr std::int32_t kCallFailed = static_cast<std::int32_t>(0x800706BE);         // RPC_S_CALL_FAILED
inline constexpr std::int32_t kCallFailedNotRun = static_cast<std::int32_t>(0x800706BF);   // RPC_S_CALL_FAILED_DNE
inline constexpr std::int32_t kServerDied = static_cast<std::int32_t>(0x80010007);         // RPC_E_SERVER_DIED
inline constexpr std::int32_t kServerDiedNotRun = static_cast<std::int32_t>(0x80010012);   // RPC_E_SERVER_DIED_DNE
}  // namespace hr

enum class Operation { Attach, Query, Read, Write, Call, Convert };

class HostError : public std::exception {
 public:
  enum class Kind {
    Failed,        // the host answered with an error, or a value did not convert
    Busy,          // the host kept rejecting the call until we gave up waiting
    Disconnected,  // the object was cut off: closed by a host that may still run, or gone with it
    Gone,          // the host process is no longer there
  };

  HostError(std::int32_t code, Operation operation, Text member, Text description = {});
  // The host answered, but with something that is not what was needed: `given` says what
  // it was ("nothing", "the text \"abc\""), `wanted` what was needed ("a 32-bit integer").
  static HostError Unusable(std::int32_t code, Operation operation, Text member, Text given, Text wanted = {});

  std::int32_t code() const { return code_; }
  Operation operation() const { return operation_; }
  // The member whose read, write or call failed, or whose value did not convert:
  // "Width", "Count", ...
  const Text& member() const { return member_; }
  const Text& description() const { return description_; }  // the host's own words, if any
  const Text& given() const { return given_; }              // empty when the host gave an error
  const Text& wanted() const { return wanted_; }
  Kind kind() const { return KindOf(code_); }

  static Kind KindOf(std::int32_t code);

  const char* what() const noexcept override { return what_.c_str(); }

 private:
  std::int32_t code_;
  Operation operation_;
  Text member_;
  Text description_;
  Text given_;
  Text wanted_;
  std::string what_;
};

// "0x80020009", for messages.
Text HexCode(std::int32_t code);

}  // namespace host
