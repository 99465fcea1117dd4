// The control pipe as its clients see it: hostsim's command language over a named pipe,
// so that tests, scripts and people can drive the simulated host while a client is
// attached to it over COM. It stays independent of COM on purpose: it answers while the
// host plays busy, and nothing it does shows up in the host's call log.
//
// Protocol: the client writes one command per line (UTF-8, "\n"); the server answers
// in the form of sim/script/reply.h.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "sim/script/reply.h"
#include "win32/unique.h"

namespace hostsim {

inline constexpr std::wstring_view kDefaultPipeName = L"hostsim";

// \\.\pipe\NAME
std::wstring PipePath(std::wstring_view name);

// Both ends of the pipe move text the same way. False when the pipe is gone.
bool WriteAll(HANDLE pipe, std::string_view data);
// Reads up to the next "\n" (dropped, as is a "\r" before it); `buffered` keeps what came
// after it for the next call.
bool ReadLineFrom(HANDLE pipe, std::string& buffered, std::string& line);

// The client side, as the tests, the benchmark and `hostsim --send` use it.
class ControlClient {
 public:
  // Waits up to `timeout` for the pipe to appear. `still_worth_waiting`, when given, is
  // asked between attempts (a test stops waiting when the server process has died).
  static std::optional<ControlClient> Connect(std::wstring_view name, std::chrono::milliseconds timeout,
                                              const std::function<bool()>& still_worth_waiting = {});

  // An error reply when hostsim is gone.
  Reply Send(std::string_view line);

 private:
  explicit ControlClient(win32::UniqueHandle pipe) : pipe_(std::move(pipe)) {}
  bool ReadLine(std::string& line);

  win32::UniqueHandle pipe_;
  std::string buffered_;
};

}  // namespace hostsim
