// hostsim in a process of its own, as the end-to-end tests and the benchmark start it: with
// a scenario, ready once its control pipe answers, and driven through that pipe.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/client/control_client.h"
#include "win32/process.h"

namespace hostsim {

// A path from the build (forward slashes, a Unix path under Wine) as Windows takes it.
std::wstring WindowsPath(std::string_view build_path);

class ServerProcess {
 public:
  // Starts `exe` serving `scenario` (the text of a scenario file), with `options` on its
  // command line ("--window"), and waits until clients can attach. Registers hostsim first
  // when the ProgID does not resolve yet.
  ServerProcess(const std::wstring& exe, std::string_view scenario, std::wstring_view options = {});
  // Ends the process: "quit", or killed when it does not answer.
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Why it could not start; empty when it is serving.
  const std::string& failure() const { return failure_; }

  // One command; the reply's lines, or an "error ..." line of its own.
  std::vector<std::string> Send(std::string_view command);
  // The reply of a command that answers with one line.
  std::string One(std::string_view command);

  // The host process dies, as when it crashes or is ended from the task manager.
  void Kill();

 private:
  std::wstring scenarioPath_;
  win32::Process process_;
  std::optional<ControlClient> control_;
  std::string failure_;
};

}  // namespace hostsim
