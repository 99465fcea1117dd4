// Starting the programs under test (quorvel.exe, hostsim, the floors) the way the tests and
// the benchmarks need under Wine on a loaded machine.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "win32/process.h"

namespace driver {

// How long to wait for another process to get somewhere: long enough for Wine on a loaded
// machine; a run that goes well never waits this long.
inline constexpr std::chrono::milliseconds kPatience{20'000};

namespace detail {

// One line on stderr, and one in the file QUORVEL_WINE_RESTARTS names (a Unix path, as the
// test scripts set it: Wine shows it under Z:), where the test run counts its restarts.
inline void ReportRestart(const std::wstring& exe, DWORD error) {
  char what[512];
  std::snprintf(what, sizeof what, "%ls (error %lu)", exe.c_str() + exe.find_last_of(L"\\/") + 1, error);
  std::fprintf(stderr, "Wine did not start %s, none of its code ran: starting it again\n", what);
  if (const char* restarts = std::getenv("QUORVEL_WINE_RESTARTS"))
    std::ofstream(std::string("Z:") + restarts, std::ios::app) << what << "\n";
}

}  // namespace detail

// win32::Process::Start, made again where Wine failed it: on a loaded machine Wine now and then
// fails a start with ERROR_INTERNAL_ERROR, the new process having died while Wine set it up,
// before any of its code ran. Such a start is made again, twice at most, and reported.
// Wine: fails a start now and then under load; on Windows no start should need making again: a restart is a fault.
inline win32::Process StartProcess(const std::wstring& exe, const std::wstring& arguments = {}, DWORD flags = 0) {
  for (int attempt = 1;; ++attempt) {
    if (win32::Process process = win32::Process::Start(exe, arguments, flags)) return process;
    const DWORD error = GetLastError();
    if (error != ERROR_INTERNAL_ERROR || attempt == 3) {
      SetLastError(error);
      return win32::Process();
    }
    detail::ReportRestart(exe, error);
  }
}

}  // namespace driver
