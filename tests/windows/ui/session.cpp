/*
 * Puts the two programs a window test needs on the machine, the simulated host and Quorvel, and
 * looks at Quorvel's windows from outside its process. Host commands go as text through the server
 * process, and a first answer line that begins with "error " marks a refusal. The window searches
 * poll the process's visible top-level windows, told apart by class and caption, and give up early
 * once the process has ended. A test that wants a host makes its HostSim before it calls
 * StartQuorvel.
 */
#include "tests/windows/ui/session.h"

#include <gtest/gtest.h>

namespace uitest {

using namespace driver;

// Colours are COLORREF numbers with red in the low byte: 255 is red and 16711680 (0xFF0000) is
// blue. Widths are in metres, so 0.0005 is 0.5 mm.
const std::vector<std::string_view> kSampleDrawing = {
    "document sheet1 kind=draft",
    "element sheet1 source type=760091584 layer=Outline color=255 width=0.0005 dash=Dash",
    "element sheet1 line2 type=760091584 layer=Default color=0 width=0.00025 dash=Continuous",
    "element sheet1 arc3 type=-1654322688 layer=Default color=16711680 width=0.00035 dash=Dot",
    "element sheet1 note4 type=12345 layer=Text color=0 width=0 dash=Continuous",
    "select sheet1 source",
};

namespace {

// Coordinates of other programs' windows as the screen has them: a process that is not DPI
// aware is shown every window scaled to 96 dpi.
[[maybe_unused]] const bool kSeesPhysicalPixels =
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) != FALSE;

std::string Scenario(const std::vector<std::string_view>& drawing) {
  std::string text;
  for (std::string_view line : drawing) text.append(line).append("\n");
  return text;
}

// An answer with no lines is not an error here, so Do takes it as success and Property has to test
// for it separately.
bool IsError(const std::vector<std::string>& lines) { return !lines.empty() && lines.front().rfind("error ", 0) == 0; }

// Quorvel's message boxes carry the same caption as the main window, so the dialog class #32770
// has to be ruled out too.
bool IsForm1(HWND window) { return ClassOf(window) != L"#32770" && TextOf(window) == L"Quorvel"; }

}  // namespace

HostSim::HostSim(const std::vector<std::string_view>& drawing)
    : server_(hostsim::WindowsPath(HOSTSIM_EXE), Scenario(drawing)) {}

// The failure recorded is not fatal: the test runs on unless the caller acts on false.
bool HostSim::Do(std::string_view command) {
  const std::vector<std::string> lines = Send(command);
  if (!IsError(lines)) return true;
  ADD_FAILURE() << command << ": " << lines.front();
  return false;
}

bool HostSim::Called(std::string_view member) {
  // The leading space makes the whole last word match: "Layer" does not match a line that ends in
  // "SetLayer".
  std::string ending(1, ' ');
  ending.append(member);
  for (const std::string& call : Send("calls"))
    if (call.size() > ending.size() && call.compare(call.size() - ending.size(), ending.size(), ending) == 0)
      return true;
  return false;
}

std::string HostSim::Property(std::string_view element, std::string_view key) {
  // `get` answers as `element` takes it: line2 type=760091584 layer="Walls" color=255 ...;
  // the values used here have no spaces.
  const std::vector<std::string> lines = Send("get " + std::string(element));
  if (lines.empty() || IsError(lines)) return lines.empty() ? "error: no answer" : lines.front();
  const std::string& line = lines.front();
  std::string field(1, ' ');
  field.append(key).append("=");
  const std::size_t at = line.find(field);
  if (at == std::string::npos) return "error: no such property in " + line;
  const std::size_t start = at + field.size();
  // For "line2 type=760091584 color=255", type starts at 11 and the next space is at 20, giving 9
  // characters. The last field has no space after it; the count is then huge and substr stops at
  // the end of the line.
  std::string value = line.substr(start, line.find(' ', start) - start);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

ChildProcess StartQuorvel() { return ChildProcess::Start(hostsim::WindowsPath(QUORVEL_EXE)); }

HWND WaitForForm1(const ChildProcess& quorvel, std::chrono::milliseconds timeout) {
  HWND form = nullptr;
  WaitUntil(
      [&] {
        for (HWND window : TopLevelWindows(quorvel.id()))
          if (IsWindowVisible(window) && IsForm1(window)) form = window;
        // A process that has ended shows no more windows, so the wait stops and the caller gets
        // null without sitting out the timeout.
        return form != nullptr || !quorvel.running();
      },
      timeout);
  return form;
}

HWND WaitForHelpWindow(const ChildProcess& quorvel, std::chrono::milliseconds timeout) {
  HWND help = nullptr;
  WaitUntil(
      [&] {
        // IsForm1 is false for a message box as well, so its class needs a test of its own.
        for (HWND window : TopLevelWindows(quorvel.id()))
          if (IsWindowVisible(window) && !IsForm1(window) && ClassOf(window) != L"#32770" &&
              ClassOf(window) != L"tooltips_class32")
            help = window;
        return help != nullptr || !quorvel.running();
      },
      timeout);
  return help;
}

void ParkMousePointer() { SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1); }

}  // namespace uitest
