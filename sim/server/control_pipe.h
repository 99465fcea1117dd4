// The control pipe's server side. The protocol and its client: sim/client/control_client.h.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <windows.h>

#include "sim/client/control_client.h"

namespace hostsim {

// The server side. Each connection is served on a thread of its own, which hands every
// line to `execute` and writes back what it returns (an encoded reply).
class ControlPipeServer {
 public:
  using Execute = std::function<std::string(const std::string& line)>;

  // Creates the pipe's first instance; refused (sim::Refusal, with the Win32 error) when
  // another process already serves the name.
  void Open(std::wstring_view name);
  // Accepts connections from now on, on a background thread that lives until the process
  // ends. The first instance made by Open is used first, so a client that found the pipe
  // before this call is served too.
  void Start(Execute execute);

 private:
  std::wstring path_;
  win32::UniqueHandle first_;
};

}  // namespace hostsim
