/*
 * Runs hostsim as a child process for a test and talks to it over a control pipe. The constructor
 * registers the server if needed, writes the scenario to a temporary file, starts the process and
 * connects; whatever goes wrong ends up in failure_ instead of an exception from these steps' own
 * checks. Send and One work only while control_ is set, and the destructor ends the process before
 * removing its scenario file.
 */
#include "sim/client/server_process.h"

#include <windows.h>
#include <objbase.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "driver/start_process.h"
#include "sim/model/host_interface.h"
#include "sim/model/utf8.h"
#include "win32/wide.h"

namespace hostsim {

namespace {

using namespace std::chrono_literals;
using driver::kPatience;

// Runs `exe` with `arguments` to its end; its exit code, or -1 when it could not start or
// did not end within a minute.
long RunToEnd(const std::wstring& exe, const std::wstring& arguments) {
  const win32::Process process = driver::StartProcess(exe, arguments, CREATE_NO_WINDOW);
  if (!process.WaitForExit(60s)) return -1;
  return static_cast<long>(process.exitCode());
}

void EnsureRegistered(const std::wstring& exe) {
  CLSID clsid;
  if (SUCCEEDED(CLSIDFromProgID(win32::WideString(sim::host_interface::kProgId).c_str(), &clsid))) return;
  RunToEnd(exe, L"--register");
}

}  // namespace

// "/src/a.txt" becomes "Z:\src\a.txt", while "C:/a.txt" only has its slash turned.
std::wstring WindowsPath(std::string_view build_path) {
  std::wstring path = win32::WideString(sim::FromUtf8(build_path));
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  // Wine shows the Unix file system as drive Z:.
  if (!path.empty() && path[0] == L'\\') path = L"Z:" + path;
  return path;
}

ServerProcess::ServerProcess(const std::wstring& exe, std::string_view scenario, std::wstring_view options) {
  EnsureRegistered(exe);

  static int started = 0;
  // Process id plus counter keeps pipes and scenario files apart, both within one test process and
  // between parallel ones.
  const std::wstring name = L"hostsim-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++started);
  scenarioPath_ = (std::filesystem::temp_directory_path() / (name + L".txt")).wstring();
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // process starts reading it.
  std::ofstream(std::filesystem::path(scenarioPath_), std::ios::binary) << scenario;

  std::wstring arguments = L"--pipe " + name + L" ";
  if (!options.empty()) arguments += std::wstring(options) + L" ";
  arguments += L"\"" + scenarioPath_ + L"\"";
  process_ = driver::StartProcess(exe, arguments, CREATE_NO_WINDOW);
  if (!process_) {
    failure_ = "hostsim.exe did not start (error " + std::to_string(GetLastError()) + ")";
    return;
  }
  // A process that dies early ends the wait at once instead of using up kPatience.
  control_ = ControlClient::Connect(name, kPatience, [&] { return process_.running(); });
  if (!control_) {
    const DWORD code = process_.exitCode();
    failure_ = code == STILL_ACTIVE ? "hostsim did not open its control pipe"
                                    : "hostsim ended with exit code " + std::to_string(code) +
                                          (code == 2 ? " (the scenario was refused)" : "");
  }
}

ServerProcess::~ServerProcess() {
  if (process_) {
    if (control_) control_->Send("quit");
    if (!process_.WaitForExit(5s)) Kill();
  }
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove(std::filesystem::path(scenarioPath_), ignored);
}

std::vector<std::string> ServerProcess::Send(std::string_view command) {
  if (!control_) return {"error " + failure_};
  Reply reply = control_->Send(command);
  if (!reply.ok) return {"error " + reply.lines.front()};
  return reply.lines;
}

// Any other count gives a summary such as "(0 lines)" or "(3 lines)".
std::string ServerProcess::One(std::string_view command) {
  std::vector<std::string> lines = Send(command);
  if (lines.size() == 1) return lines.front();
  // Appended piece by piece: GCC 12 reports a false -Wrestrict overlap inside std::string for
  // a literal plus a temporary string (GCC bug 105329).
  std::string summary = "(";
  summary += std::to_string(lines.size());
  return summary + " lines)";
}

void ServerProcess::Kill() {
  process_.Terminate(9, kPatience);
  control_.reset();
}

}  // namespace hostsim
