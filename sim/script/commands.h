// hostsim's command language. Scenario files are read through it line by line, and the
// control pipe speaks it: one command per line, one reply per command. Portable (no
// Windows header), so the model side of hostsim can be tested without a server.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/model/sim_host.h"
#include "sim/script/reply.h"
#include "sim/script/syntax.h"
#include "sim/sheet/geometry.h"

namespace hostsim {

// Incoming automation calls as the server counted them, whether or not the model ran them.
struct CallStats {
  long invokes = 0;   // IDispatch::Invoke
  long names = 0;     // IDispatch::GetIDsOfNames
  long queries = 0;   // QueryInterface for one of the host's own interfaces
  long rejected = 0;  // answered "retry later" by the call itself: the host was busy
  long filtered = 0;  // turned away by the message filter for the same reason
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

class Commands {
 public:
  // `geometries` holds what the sheet draws for each element; the language writes it too.
  Commands(sim::Host& host, sim::sheet::Geometries& geometries, ServerControl& server);
  Commands(const Commands&) = delete;
  Commands& operator=(const Commands&) = delete;

  // One line of the language. A blank or comment line answers ok, with nothing; a line
  // that is refused answers its reason.
  Reply Execute(std::string_view line);

  // A whole scenario, line by line; the first line that is refused stops it, and the
  // sim::Refusal names it ("drawing.txt:7: ...").
  void RunScenario(std::string_view text, std::string_view file_name);

 private:
  sim::Host& host_;
  sim::sheet::Geometries& geometries_;
  ServerControl& server_;

  using Words = std::vector<Word>;
  struct Entry {
    std::string_view name;
    Reply (Commands::*run)(const Words& words);
  };
  static const Entry kCommands[];

  // Building the drawing.
  Reply Document(const Words& words);
  Reply Element(const Words& words);
  Reply Set(const Words& words);
  Reply Select(const Words& words);
  Reply Active(const Words& words);
  Reply Counts(const Words& words);
  Reply Application(const Words& words);
  // Faults.
  Reply Fault(const Words& words);
  Reply Disconnect(const Words& words);
  Reply Busy(const Words& words);
  // Watching.
  Reply Ping(const Words& words);
  Reply Get(const Words& words);
  Reply Selection(const Words& words);
  Reply Refs(const Words& words);
  Reply Live(const Words& words);
  Reply Calls(const Words& words);
  Reply Releases(const Words& words);
  Reply Stats(const Words& words);
  Reply Log(const Words& words);
  Reply Clear(const Words& words);
  Reply Quit(const Words& words);
};

}  // namespace hostsim
