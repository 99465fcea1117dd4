// hostsim serving a drawing, and quorvel.exe started against it: what every window test
// begins with.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "sim/client/server_process.h"
#include "driver/driver.h"

namespace uitest {

// A Draft sheet whose selected source is a line on layer "Outline", red, 0.5 mm, dashed,
// among two more eligible elements and one the tool does not accept.
extern const std::vector<std::string_view> kSampleDrawing;

// hostsim in its own process, serving a drawing given one statement per line.
class HostSim {
 public:
  explicit HostSim(const std::vector<std::string_view>& drawing = {});

  // Why hostsim is not serving; empty when it is.
  const std::string& failure() const { return server_.failure(); }

  // A command whose answer is "ok"; false, with the error in the test's output, otherwise.
  bool Do(std::string_view command);
  // The answer's lines, or one "error ..." line.
  std::vector<std::string> Send(std::string_view command) { return server_.Send(command); }
  // Whether the call log holds a call of `member` ("Member9", "Layer", ...) since it was
  // last cleared.
  bool Called(std::string_view member);
  // One property of an element as the host holds it now ("layer", "color", ...).
  std::string Property(std::string_view element, std::string_view key);

 private:
  hostsim::ServerProcess server_;
};

// quorvel.exe, started against whatever host is running now.
driver::ChildProcess StartQuorvel();

// Form1 of that process once it is visible: the window the user sees.
HWND WaitForForm1(const driver::ChildProcess& quorvel, std::chrono::milliseconds timeout = driver::kPatience);

// A visible top-level window of the process other than Form1, its tooltip and the message
// boxes: the help screen.
HWND WaitForHelpWindow(const driver::ChildProcess& quorvel, std::chrono::milliseconds timeout = driver::kPatience);

// Puts the pointer where it is out of the way of every window under test, so that no
// tooltip or hover colour changes what the screen shows.
void ParkMousePointer();

}  // namespace uitest
