// A command's answer, and how it travels on the control pipe: "ok N" followed by N lines,
// or "error WHY" on one line. Both ends use these, so they cannot disagree.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace hostsim {

struct Reply {
  bool ok = true;
  std::vector<std::string> lines;  // the answer; for an error, its one line of explanation

  static Reply Error(std::string why) { return Reply{false, {std::move(why)}}; }
};

// The reply as the pipe carries it; a line break inside a line becomes a space.
std::string EncodeReply(const Reply& reply);

// A reply read back line by line: `readLine` gives the next line (without its "\n"), or
// false when the pipe has ended. An ended pipe or an answer in no known form is an error.
Reply DecodeReply(const std::function<bool(std::string& line)>& readLine);

}  // namespace hostsim
