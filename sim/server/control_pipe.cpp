/*
 * Serves line commands over a named pipe: one detached thread accepts clients and starts another
 * for each connection. Open claims the name and must succeed before Start, which moves that first
 * instance into the accept loop. Connection threads each call a copy of `execute`, so it can run
 * on several threads at once.
 */
#include "sim/server/control_pipe.h"

#include <thread>

#include "sim/model/refusal.h"
#include "sim/script/syntax.h"

namespace hostsim {

namespace {

using win32::UniqueHandle;

constexpr DWORD kBufferSize = 64 * 1024;

HANDLE CreateInstance(const std::wstring& path, bool first) {
  return CreateNamedPipeW(path.c_str(), PIPE_ACCESS_DUPLEX | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
                          PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                          PIPE_UNLIMITED_INSTANCES, kBufferSize, kBufferSize, 0, nullptr);
}

void Serve(win32::UniqueHandle pipe, const ControlPipeServer::Execute& execute) {
  std::string buffered;
  std::string line;
  while (ReadLineFrom(pipe.get(), buffered, line))
    if (!WriteAll(pipe.get(), execute(line))) break;
  // Blocks until the client has read the replies; disconnecting discards whatever is still unread
  // in the pipe.
  FlushFileBuffers(pipe.get());
  DisconnectNamedPipe(pipe.get());
}

}  // namespace

void ControlPipeServer::Open(std::wstring_view name) {
  path_ = PipePath(name);
  first_ = win32::UniqueHandle(CreateInstance(path_, true));
  if (!first_)
    throw sim::Refusal("cannot serve the control pipe " + ToUtf8(path_) + " (error " + std::to_string(GetLastError()) +
                           "; is another hostsim running?)",
                       sim::kExitCannotServe);
}

void ControlPipeServer::Start(Execute execute) {
  std::thread([path = path_, first = std::move(first_), execute = std::move(execute)]() mutable {
    win32::UniqueHandle next = std::move(first);
    for (;;) {
      if (!next) next = win32::UniqueHandle(CreateInstance(path, false));
      if (!next) return;
      // A client can connect between the creation of the instance and this call; ConnectNamedPipe
      // then returns zero with ERROR_PIPE_CONNECTED, yet the connection is good.
      if (ConnectNamedPipe(next.get(), nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
        std::thread(Serve, std::move(next), execute).detach();
      }
      next = win32::UniqueHandle();
    }
  }).detach();
}

}  // namespace hostsim
