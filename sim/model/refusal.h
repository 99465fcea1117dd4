// hostsim's one way of saying no: a name the model does not know, a statement it cannot
// read, a registration it will not write, a server it cannot start. Thrown where the
// problem is found and caught in two places only: the command loop answers it as an
// error, hostsim's entry point prints it and ends with its exit code.
#pragma once

#include <stdexcept>
#include <string>

namespace sim {

// hostsim's exit codes (sim/server/README.md).
inline constexpr int kExitRefused = 1;      // a registration refused; an error answer to --send
inline constexpr int kExitBadRequest = 2;   // a command line or scenario statement refused
inline constexpr int kExitNoHostsim = 2;    // --send found no hostsim to answer
inline constexpr int kExitCannotServe = 3;  // another host is running, COM or the pipe refused

class Refusal : public std::runtime_error {
 public:
  explicit Refusal(const std::string& why, int exitCode = kExitBadRequest)
      : std::runtime_error(why), exitCode_(exitCode) {}
  int exitCode() const { return exitCode_; }

 private:
  int exitCode_;
};

}  // namespace sim
