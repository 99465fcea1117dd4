// hostsim's command language. Scenario files are read through it line by line, and the
// control pipe speaks it: one command per line, one reply per command. Portable (no
// Windows header), so the model side of hostsim can be tested without a server.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/sim_host.h"

namespace hostsim {

// Incoming automation calls as the server counted them, whether or not the model ran them.
struct CallStats {
  long invokes = 0;     // IDispatch::Invoke
  long names = 0;       // IDispatch::GetIDsOfNames
  long queries = 0;     // QueryInterface for one of the host's own interfaces
  long rejected = 0;    // answered "retry later" by the call itself: the host was busy
  long filtered = 0;    // turned away by the message filter for the same reason
};

// What commands need of the running server beyond the model.
class ServerControl {
 public:
  virtual void StartBusy(std::chrono::milliseconds period) = 0;
  virtual void RequestQuit() = 0;
  // Every object a client holds, with the number of counts it holds on it.
  virtual std::vector<std::pair<std::string, long>> ClientReferences() const = 0;
  // How many distinct objects handed to clients are still held by them.
  virtual long LiveObjects() const = 0;
  // Object ids in the order clients gave up their last count on them.
  virtual const std::vector<std::string>& Releases() const = 0;
  virtual void ClearReleases() = 0;
  virtual CallStats Stats() const = 0;
  virtual void ClearStats() = 0;
  // Cuts clients off the objects of these ids, as a host closing a document does: their
  // proxies fail from now on. Returns how many objects were connected.
  virtual int Disconnect(const std::vector<std::string>& ids) = 0;

 protected:
  ~ServerControl() = default;
};

// The words of one line. A word is `value` or `key=value`; a value may be quoted ("a b",
// with \" \\ \t \n escapes). `#` outside quotes starts a comment.
struct Word {
  std::string key;  // empty for a plain word
  std::string value;
  bool quoted = false;
};
// Throws std::invalid_argument on an unterminated quote.
std::vector<Word> SplitWords(std::string_view line);

struct Reply {
  bool ok = true;
  std::vector<std::string> lines;  // the answer; for an error, its one line of explanation

  static Reply Error(std::string why) { return Reply{false, {std::move(why)}}; }
};

class Commands {
 public:
  Commands(sim::Host& host, ServerControl& server);
  Commands(const Commands&) = delete;
  Commands& operator=(const Commands&) = delete;

  // One line of the language. A blank or comment line answers ok, with nothing.
  Reply Execute(std::string_view line);

  // A whole scenario, line by line; stops at the first line that fails and names it
  // ("drawing.txt:7: ...").
  Reply RunScenario(std::string_view text, std::string_view file_name);

 private:
  sim::Host& host_;
  ServerControl& server_;
  std::map<std::string, std::function<Reply(const std::vector<Word>&)>, std::less<>> handlers_;
};

// How texts travel in scenario files and on the pipe: UTF-8, quoted when written out.
host::Text FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u16string_view text);
std::string Quote(std::string_view utf8);

}  // namespace hostsim
