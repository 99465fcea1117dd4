/*
 * Turns a reply into text for the control pipe and back again. The status line carries the number
 * of answer lines, so the reader knows where a reply ends without an end marker.
 */
#include "sim/script/reply.h"

#include <charconv>
#include <system_error>

namespace hostsim {

namespace {

// A line break left inside a line would reach the other end as one more line and upset the count.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

std::string EncodeReply(const Reply& reply) {
  if (!reply.ok) return "error " + OneLine(reply.lines.empty() ? "failed" : reply.lines.front()) + "\n";
  std::string text = "ok " + std::to_string(reply.lines.size()) + "\n";
  for (const std::string& line : reply.lines) text += OneLine(line) + "\n";
  return text;
}

Reply DecodeReply(const std::function<bool(std::string& line)>& readLine) {
  const Reply gone = Reply::Error("hostsim is gone");
  std::string status;
  if (!readLine(status)) return gone;
  if (status.rfind("error ", 0) == 0) return Reply::Error(status.substr(6));
  unsigned long count = 0;
  const char* first = status.data() + 3;
  const char* last = status.data() + status.size();
  // The digits must fill the rest of the line: "ok 2" passes, while "ok " and "ok 2x" are errors.
  if (status.rfind("ok ", 0) != 0 || std::from_chars(first, last, count).ptr != last || first == last)
    return Reply::Error("hostsim answered \"" + status + "\"");
  Reply reply;
  for (; count > 0; --count) {
    std::string line;
    if (!readLine(line)) return gone;
    reply.lines.push_back(std::move(line));
  }
  return reply;
}

}  // namespace hostsim
