// The control pipe: hostsim's command language over a named pipe, so that tests, scripts
// and people can drive the simulated host while a client is attached to it over COM. It
// stays independent of COM on purpose: it answers while the host plays busy, and nothing
// it does shows up in the host's call log.
//
// Protocol: the client writes one command per line (UTF-8, "\n"); the server answers
// "ok N" followed by N lines, or "error WHY" on one line.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "sim/server/commands.h"
#include "win32/unique.h"

namespace hostsim {

inline constexpr std::wstring_view kDefaultPipeName = L"hostsim";

// \\.\pipe\NAME
std::wstring PipePath(std::wstring_view name);

std::string EncodeReply(const Reply& reply);

// The server side. Each connection is served on a thread of its own, which hands every
// line to `execute` and writes back what it returns (an encoded reply).
class ControlPipeServer {
 public:
  using Execute = std::function<std::string(const std::string& line)>;

  // Creates the pipe's first instance: fails (with the Win32 error) when another process
  // already serves the name.
  DWORD Open(std::wstring_view name);
  // Accepts connections from now on, on a background thread that lives until the process
  // ends. The first instance made by Open is used first, so a client that found the pipe
  // before this call is served too.
  void Start(Execute execute);

 private:
  std::wstring path_;
  win32::UniqueHandle first_;
};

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
