/*
 * Opens hostsim's named pipe as a client and trades one command line for one decoded reply.
 * Connect polls until an instance opens or waiting is pointless; Send then writes the command and
 * lets DecodeReply pull its lines through ReadLine. A read can run past a line's end, so reads on
 * one connection have to share the same buffer.
 */
#include "sim/client/control_client.h"

namespace hostsim {

std::wstring PipePath(std::wstring_view name) { return L"\\\\.\\pipe\\" + std::wstring(name); }

bool WriteAll(HANDLE pipe, std::string_view data) {
  while (!data.empty()) {
    DWORD written = 0;
    if (!WriteFile(pipe, data.data(), static_cast<DWORD>(data.size()), &written, nullptr)) return false;
    // WriteFile may take part of the data; the loop sends the rest.
    data.remove_prefix(written);
  }
  return true;
}

bool ReadLineFrom(HANDLE pipe, std::string& buffered, std::string& line) {
  for (;;) {
    auto end = buffered.find('\n');
    if (end != std::string::npos) {
      // With "ok\r\nne" buffered, the line becomes "ok" and "ne" stays for the next call.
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

std::optional<ControlClient> ControlClient::Connect(std::wstring_view name, std::chrono::milliseconds timeout,
                                                    const std::function<bool()>& still_worth_waiting) {
  const std::wstring path = PipePath(name);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    win32::UniqueHandle pipe(
        CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (pipe) return ControlClient(std::move(pipe));
    // Checked after the attempt, so even a zero timeout tries once.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    if (still_worth_waiting && !still_worth_waiting()) return std::nullopt;
    // Every instance busy: wait for one; no pipe yet: the server is still starting.
    if (GetLastError() == ERROR_PIPE_BUSY) {
      // The short wait keeps the deadline and the callback checked.
      WaitNamedPipeW(path.c_str(), 100);
    } else {
      Sleep(20);
    }
  }
}

bool ControlClient::ReadLine(std::string& line) { return ReadLineFrom(pipe_.get(), buffered_, line); }

Reply ControlClient::Send(std::string_view command) {
  if (!WriteAll(pipe_.get(), std::string(command) + "\n")) return Reply::Error("hostsim is gone");
  return DecodeReply([this](std::string& line) { return ReadLine(line); });
}

}  // namespace hostsim
