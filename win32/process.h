// Another program started as a process of this one, and waited for.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include "win32/unique.h"

namespace win32 {

// How long to wait for another process to get somewhere: long enough for Wine on a loaded
// machine; a run that goes well never waits this long.
inline constexpr std::chrono::milliseconds kPatience{20'000};

class Process {
 public:
  Process() noexcept = default;

  // Starts `exe` with `arguments` (its path comes first on the command line, quoted);
  // standard handles are not inherited. Empty when Windows refused, with GetLastError saying why.
  // Wine on a loaded machine now and then fails a start with ERROR_INTERNAL_ERROR: the new
  // process died while Wine set it up, before any of its code ran. That start is made again,
  // twice at most, and reported (see ReportRestart).
  // Wine: fails a start now and then under load; on Windows no start should need making again: a restart is a fault.
  static Process Start(const std::wstring& exe, const std::wstring& arguments = {}, DWORD flags = 0) {
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!arguments.empty()) commandLine += L" " + arguments;
    for (int attempt = 1;; ++attempt) {
      if (Process process = StartOnce(exe, commandLine, flags)) return process;
      const DWORD error = GetLastError();
      if (error != ERROR_INTERNAL_ERROR || attempt == 3) return Process();
      ReportRestart(exe, error);
    }
  }

  explicit operator bool() const noexcept { return static_cast<bool>(process_); }
  DWORD id() const noexcept { return id_; }

  bool running() const { return process_ && WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT; }
  // True once the process has ended, waiting up to `timeout` for that.
  bool WaitForExit(std::chrono::milliseconds timeout = kPatience) const {
    return process_ && WaitForSingleObject(process_.get(), static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
  }
  // STILL_ACTIVE while it runs.
  DWORD exitCode() const {
    DWORD code = STILL_ACTIVE;
    if (process_) GetExitCodeProcess(process_.get(), &code);
    return code;
  }
  // Ends it at once with `code`, as the task manager would, and waits up to `timeout` until it is gone.
  void Terminate(UINT code, std::chrono::milliseconds timeout = kPatience) const {
    if (!process_) return;
    TerminateProcess(process_.get(), code);
    WaitForExit(timeout);
  }

 private:
  Process(UniqueHandle process, DWORD id) noexcept : process_(std::move(process)), id_(id) {}

  static Process StartOnce(const std::wstring& exe, std::wstring commandLine, DWORD flags) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup,
                        &info))
      return Process();
    const UniqueHandle thread(info.hThread);
    return Process(UniqueHandle(info.hProcess), info.dwProcessId);
  }

  // One line on stderr, and one in the file QUORVEL_WINE_RESTARTS names (a Unix path, as the
  // test scripts set it: Wine shows it under Z:), where the test run counts its restarts.
  static void ReportRestart(const std::wstring& exe, DWORD error) {
    char what[512];
    std::snprintf(what, sizeof what, "%ls (error %lu)", exe.c_str() + exe.find_last_of(L"\\/") + 1, error);
    std::fprintf(stderr, "Wine did not start %s, none of its code ran: starting it again\n", what);
    if (const char* restarts = std::getenv("QUORVEL_WINE_RESTARTS"))
      std::ofstream(std::string("Z:") + restarts, std::ios::app) << what << "\n";
  }

  UniqueHandle process_;
  DWORD id_ = 0;
};

}  // namespace win32
