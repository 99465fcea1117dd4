#include "sim/server/control_pipe.h"

#include <thread>

namespace hostsim {

namespace {

using win32::UniqueHandle;

constexpr DWORD kBufferSize = 64 * 1024;

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

bool WriteAll(HANDLE pipe, std::string_view data) {
  while (!data.empty()) {
    DWORD written = 0;
    if (!WriteFile(pipe, data.data(), static_cast<DWORD>(data.size()), &written, nullptr)) return false;
    data.remove_prefix(written);
  }
  return true;
}

// Reads up to the next "\n" (dropped, as is a "\r" before it). False at the end of the pipe.
bool ReadLineFrom(HANDLE pipe, std::string& buffered, std::string& line) {
  for (;;) {
    auto end = buffered.find('\n');
    if (end != std::string::npos) {
      line = buffered.substr(0, end);
      buffered.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    char chunk[4096];
    DWORD read = 0;
    if (!ReadFile(pipe, chunk, sizeof chunk, &read, nullptr) || read == 0) return false;
    buffered.append(chunk, read);
  }
}

HANDLE CreateInstance(const std::wstring& path, bool first) {
  return CreateNamedPipeW(path.c_str(), PIPE_ACCESS_DUPLEX | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
                          PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                          PIPE_UNLIMITED_INSTANCES, kBufferSize, kBufferSize, 0, nullptr);
}

void Serve(UniqueHandle pipe, const ControlPipeServer::Execute& execute) {
  std::string buffered;
  std::string line;
  while (ReadLineFrom(pipe.get(), buffered, line))
    if (!WriteAll(pipe.get(), execute(line))) break;
  FlushFileBuffers(pipe.get());
  DisconnectNamedPipe(pipe.get());
}

}  // namespace

std::wstring PipePath(std::wstring_view name) { return L"\\\\.\\pipe\\" + std::wstring(name); }

std::string EncodeReply(const Reply& reply) {
  if (!reply.ok) return "error " + OneLine(reply.lines.empty() ? "failed" : reply.lines.front()) + "\n";
  std::string text = "ok " + std::to_string(reply.lines.size()) + "\n";
  for (const std::string& line : reply.lines) text += OneLine(line) + "\n";
  return text;
}

// --- server ------------------------------------------------------------------------------

DWORD ControlPipeServer::Open(std::wstring_view name) {
  path_ = PipePath(name);
  first_ = UniqueHandle(CreateInstance(path_, true));
  return first_ ? ERROR_SUCCESS : GetLastError();
}

void ControlPipeServer::Start(Execute execute) {
  std::thread([path = path_, first = std::move(first_), execute = std::move(execute)]() mutable {
    UniqueHandle next = std::move(first);
    for (;;) {
      if (!next) next = UniqueHandle(CreateInstance(path, false));
      if (!next) return;
      if (ConnectNamedPipe(next.get(), nullptr) || GetLastError() == ERROR_PIPE_CONNECTED) {
        std::thread(Serve, std::move(next), execute).detach();
      }
      next = UniqueHandle();
    }
  }).detach();
}

// --- client ------------------------------------------------------------------------------

std::optional<ControlClient> ControlClient::Connect(std::wstring_view name, std::chrono::milliseconds timeout,
                                                    const std::function<bool()>& still_worth_waiting) {
  const std::wstring path = PipePath(name);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    UniqueHandle pipe(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (pipe) return ControlClient(std::move(pipe));
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    if (still_worth_waiting && !still_worth_waiting()) return std::nullopt;
    // Every instance busy: wait for one; no pipe yet: the server is still starting.
    if (GetLastError() == ERROR_PIPE_BUSY) {
      WaitNamedPipeW(path.c_str(), 100);
    } else {
      Sleep(20);
    }
  }
}

bool ControlClient::ReadLine(std::string& line) { return ReadLineFrom(pipe_.get(), buffered_, line); }

Reply ControlClient::Send(std::string_view command) {
  const Reply gone = Reply::Error("hostsim is gone");
  if (!WriteAll(pipe_.get(), std::string(command) + "\n")) return gone;
  std::string status;
  if (!ReadLine(status)) return gone;
  if (status.rfind("error ", 0) == 0) return Reply::Error(status.substr(6));
  if (status.rfind("ok ", 0) != 0) return Reply::Error("hostsim answered \"" + status + "\"");
  Reply reply;
  for (unsigned long n = std::stoul(status.substr(3)); n > 0; --n) {
    std::string line;
    if (!ReadLine(line)) return gone;
    reply.lines.push_back(std::move(line));
  }
  return reply;
}

}  // namespace hostsim
