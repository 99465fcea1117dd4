#include "sim/client/server_process.h"

#include <chrono>
#include <filesystem>
#include <fstream>

namespace hostsim {

namespace {

using namespace std::chrono_literals;

// Long enough for Wine on a loaded machine; a passing run never waits this long.
constexpr auto kPatience = 20s;

bool Finished(HANDLE process, DWORD milliseconds) { return WaitForSingleObject(process, milliseconds) == WAIT_OBJECT_0; }

// Runs `command_line` to its end; its exit code, or -1 when it could not start.
long RunToEnd(std::wstring command_line) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                      &startup, &info))
    return -1;
  DWORD code = 0;
  if (!Finished(info.hProcess, 60'000) || !GetExitCodeProcess(info.hProcess, &code)) code = static_cast<DWORD>(-1);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return static_cast<long>(code);
}

void EnsureRegistered(const std::wstring& exe) {
  CLSID clsid;
  if (SUCCEEDED(CLSIDFromProgID(L"SolidEdge.Application", &clsid))) return;
  RunToEnd(L"\"" + exe + L"\" --register");
}

}  // namespace

std::wstring WindowsPath(std::string_view build_path) {
  std::wstring path(build_path.begin(), build_path.end());
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  // Wine shows the Unix file system as drive Z:.
  if (!path.empty() && path[0] == L'\\') path = L"Z:" + path;
  return path;
}

ServerProcess::ServerProcess(const std::wstring& exe, std::string_view scenario, std::wstring_view options) {
  EnsureRegistered(exe);

  static int started = 0;
  const std::wstring name = L"hostsim-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++started);
  scenarioPath_ = (std::filesystem::temp_directory_path() / (name + L".txt")).wstring();
  std::ofstream(std::filesystem::path(scenarioPath_), std::ios::binary) << scenario;

  std::wstring command_line = L"\"" + exe + L"\" --pipe " + name + L" ";
  if (!options.empty()) command_line += std::wstring(options) + L" ";
  command_line += L"\"" + scenarioPath_ + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessW(exe.c_str(), command_line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process_)) {
    failure_ = "hostsim.exe did not start (error " + std::to_string(GetLastError()) + ")";
    return;
  }
  control_ = ControlClient::Connect(name, kPatience, [&] { return !Finished(process_.hProcess, 0); });
  if (!control_) {
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    failure_ = code == STILL_ACTIVE ? "hostsim did not open its control pipe"
                                    : "hostsim ended with exit code " + std::to_string(code) +
                                          (code == 2 ? " (the scenario was refused)" : "");
  }
}

ServerProcess::~ServerProcess() {
  if (process_.hProcess) {
    if (control_) control_->Send("quit");
    if (!Finished(process_.hProcess, 5'000)) Kill();
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  std::error_code ignored;
  std::filesystem::remove(std::filesystem::path(scenarioPath_), ignored);
}

std::vector<std::string> ServerProcess::Send(std::string_view command) {
  if (!control_) return {"error " + failure_};
  Reply reply = control_->Send(command);
  if (!reply.ok) return {"error " + reply.lines.front()};
  return reply.lines;
}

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
  TerminateProcess(process_.hProcess, 9);
  Finished(process_.hProcess, static_cast<DWORD>(std::chrono::milliseconds(kPatience).count()));
  control_.reset();
}

}  // namespace hostsim
