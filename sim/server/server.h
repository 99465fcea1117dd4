// Serving the simulated host: the model built from a scenario, its application object in
// the running object table, the control pipe, and the thread's message loop.
#pragma once

#include <string>

#include "sim/server/control_pipe.h"

namespace hostsim {

// Everything runs on the calling thread, a single-threaded apartment pumping messages: a
// window showing the drawing would be made here too and share the loop.
struct ServeOptions {
  std::wstring scenario;  // empty: a host with no document open
  std::wstring pipeName{kDefaultPipeName};
  bool embedding = false;  // started by COM to create an object (-Embedding)
  bool window = false;     // show the active document as a sheet the user can click
};

// Runs until a client sends "quit" or the process is ended. A scenario that cannot be read
// and a host that cannot be served (another host already running, the pipe taken, COM
// refusing) are refused with a sim::Refusal carrying hostsim's exit code for them.
void Serve(const ServeOptions& options);

}  // namespace hostsim
