// Another program started as a process of this one, and waited for.
#pragma once

#include <windows.h>

#include <chrono>
#include <string>
#include <utility>

#include "win32/unique.h"

namespace win32 {

class Process {
 public:
  Process() noexcept = default;

  // Starts `exe` with `arguments` (its path comes first on the command line, quoted);
  // standard handles are not inherited. Empty when Windows refused, with GetLastError saying why.
  static Process Start(const std::wstring& exe, const std::wstring& arguments = {}, DWORD flags = 0) {
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup,
                        &info))
      return Process();
    const UniqueHandle thread(info.hThread);
    return Process(UniqueHandle(info.hProcess), info.dwProcessId);
  }

  explicit operator bool() const noexcept { return static_cast<bool>(process_); }
  DWORD id() const noexcept { return id_; }

  bool running() const { return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }
  // True once the process has ended, waiting up to `timeout` for that.
  bool WaitForExit(std::chrono::milliseconds timeout) const {
    return process_ && WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
  }
  // STILL_ACTIVE while it runs.
  DWORD exitCode() const {
    DWORD code = STILL_ACTIVE;
    if (process_) GetExitCodeProcess(process_.get(), &code);
    return code;
  }
  // Ends it at once with `code`, as the task manager would, and waits up to `timeout` until it is gone.
  void Terminate(UINT code, std::chrono::milliseconds timeout) const {
    if (!process_) return;
    TerminateProcess(process_.get(), code);
    WaitForExit(timeout);
  }

 private:
  Process(UniqueHandle process, DWORD id) noexcept : process_(std::move(process)), id_(id) {}

  UniqueHandle process_;
  DWORD id_ = 0;
};

}  // namespace win32
