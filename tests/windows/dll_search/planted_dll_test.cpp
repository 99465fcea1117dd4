// A drafter unpacks the zip in Downloads, beside whatever the browser saved there. A DLL
// named as one that quorvel.exe or hostsim.exe loads, left there by someone else, must never
// be loaded: each exe takes its DLLs from the system folder only.
//
// Tried as an attacker would. A first session, from a clean copy of each exe, finds every
// DLL the running processes load, read from the processes themselves (their module lists,
// taken after each step). Then a copy of each exe is given a fake of every one of those that
// is not a KnownDLL on Windows (tests/windows/dll_search/planted_dll.cpp, which writes a
// file as it is loaded), and the same session runs again. Wine prefers its own DLLs to one
// found beside the exe; an override NAME=n,b makes it look for NAME as Windows does, the
// program's folder first.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstring>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "sim/client/control_client.h"
#include "sim/client/server_process.h"
#include "tests/windows/ui/accessible_reading.h"
#include "win32/com.h"

namespace planted {
namespace {

namespace fs = std::filesystem;
using driver::ChildProcess;
using driver::WaitUntil;

using Names = std::set<std::wstring>;

// Windows' KnownDLLs (HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs on
// Windows 10 and 11), which Windows maps from the system folder whatever the search order,
// and ntdll, which it maps into every process itself. The program's folder is never searched
// for these.
const Names kKnownDlls = {
    L"advapi32.dll", L"clbcatq.dll",  L"combase.dll",  L"comdlg32.dll", L"coml2.dll",    L"difxapi.dll",
    L"gdi32.dll",    L"gdiplus.dll",  L"imagehlp.dll", L"imm32.dll",    L"kernel32.dll", L"msctf.dll",
    L"msvcrt.dll",   L"normaliz.dll", L"nsi.dll",      L"ole32.dll",    L"oleaut32.dll", L"psapi.dll",
    L"rpcrt4.dll",   L"sechost.dll",  L"setupapi.dll", L"shcore.dll",   L"shell32.dll",  L"shlwapi.dll",
    L"user32.dll",   L"wldap32.dll",  L"wow64.dll",    L"wow64win.dll", L"ws2_32.dll",   L"ntdll.dll",
};

// Wine's own DLLs, with no Windows counterpart.
const Names kWineOnly = {L"winex11.drv", L"zlib1.dll"};

// Loaded before the exe's first line, as the imports of Wine's own DLLs: under these
// overrides Wine's loader takes them from the program's folder whatever the program does (a
// program of a few lines shows the same), and a fake version.dll stops the process at once
// ("unimplemented function version.dll.GetFileVersionInfoSizeW"). Windows' own DLLs import
// other DLLs than Wine's do. What Windows resolves before the program runs, it resolves
// through the exe's load configuration (DependentLoadFlags, which scripts/check-exe-hardening
// checks); Wine 8 does not read it, so that part is for Windows to show.
const Names kImportedByWineBeforeTheProgram = {L"version.dll",  L"uxtheme.dll", L"msimg32.dll",
                                               L"ucrtbase.dll", L"win32u.dll",  L"kernelbase.dll"};

// hostsim imports comctl32 itself, with no manifest asking for version 6 through side-by-side
// assemblies (quorvel.exe has one): before its first line Wine looks for comctl32.dll beside
// it, not reading the load configuration, where Windows looks in the system folder only.
const Names kImportedByHostsimBeforeItRuns = {L"comctl32.dll"};

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::string Listed(const Names& names) {
  std::string list;
  for (const std::wstring& name : names) {
    if (!list.empty()) list += ' ';
    list += Narrow(name);
  }
  return list.empty() ? "(none)" : list;
}

// Every module loaded into the process now, by file name.
void AddModulesOf(DWORD processId, Names& names) {
  const win32::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId));
  ASSERT_TRUE(snapshot) << "no module list of process " << processId << " (error " << GetLastError() << ")";
  MODULEENTRY32W module{};
  module.dwSize = sizeof module;
  for (BOOL more = Module32FirstW(snapshot.get(), &module); more; more = Module32NextW(snapshot.get(), &module))
    names.insert(Lower(module.szModule));
}

// A folder of its own in the temporary folder, removed with everything in it at the end.
class Folder {
 public:
  explicit Folder(const std::wstring& name)
      : path_(fs::temp_directory_path() /
              (L"quorvel-planted-" + std::to_wstring(GetCurrentProcessId()) + L"-" + name)) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const fs::path& path() const { return path_; }

  // A copy of `file` in the folder; its path.
  std::wstring Copy(const std::wstring& file, const std::wstring& as) const {
    const fs::path copy = path_ / as;
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    return copy.wstring();
  }

  // The fake DLL under each name; the names Wine is to look for beside the exe.
  void Plant(const Names& dlls) const {
    for (const std::wstring& dll : dlls) Copy(hostsim::WindowsPath(PLANTED_DLL), dll);
  }

  // "NAME, loaded by EXE" for each fake that was loaded.
  std::vector<std::string> Loaded() const {
    std::vector<std::string> loaded;
    for (const fs::directory_entry& entry : fs::directory_iterator(path_)) {
      if (entry.path().extension() != L".loaded") continue;
      // The loaders' paths, one a line, in UTF-16.
      std::ifstream marker(entry.path(), std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(marker), std::istreambuf_iterator<char>()};
      std::wstring loaders(bytes.size() / sizeof(wchar_t), L'\0');
      std::memcpy(loaders.data(), bytes.data(), loaders.size() * sizeof(wchar_t));
      if (loaders.ends_with(L'\n')) loaders.pop_back();
      std::string line = Narrow(entry.path().stem().wstring());
      line += ", loaded by ";
      line += Narrow(loaders);
      loaded.push_back(line);
    }
    return loaded;
  }

 private:
  fs::path path_;
};

struct CloseKey {
  void operator()(HKEY key) const noexcept { RegCloseKey(key); }
};
using UniqueKey = win32::UniqueAny<HKEY, CloseKey>;

// Wine told to look for each of `dlls` beside `exe` first, as Windows looks for a DLL that is
// not a KnownDLL, for every start of an exe of that name while this lives: what
// WINEDLLOVERRIDES=NAME=n,b says, for one exe. Not WINEDLLOVERRIDES itself: Wine reads it from
// a process's Unix environment, which a child inherits from its parent's Unix side, whatever
// the parent's Windows environment says; Wine reads these keys as each process starts.
class NativeFirst {
 public:
  NativeFirst(const std::wstring& exe, const Names& dlls) : app_(L"Software\\Wine\\AppDefaults\\" + exe) {
    HKEY existing = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, app_.c_str(), 0, KEY_READ, &existing), ERROR_SUCCESS)
        << Narrow(app_) << " is there already: a run before did not end";
    const UniqueKey ignored(existing);
    HKEY created = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (app_ + L"\\DllOverrides").c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &created, nullptr),
              ERROR_SUCCESS);
    const UniqueKey overrides(created);
    constexpr wchar_t kNativeFirst[] = L"native,builtin";
    for (std::wstring dll : dlls) {
      // Wine names a .dll without its extension.
      if (dll.ends_with(L".dll")) dll.resize(dll.size() - 4);
      EXPECT_EQ(RegSetValueExW(overrides.get(), dll.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(kNativeFirst),
                               sizeof kNativeFirst),
                ERROR_SUCCESS);
    }
  }
  ~NativeFirst() { RegDeleteTreeW(HKEY_CURRENT_USER, app_.c_str()); }
  NativeFirst(const NativeFirst&) = delete;
  NativeFirst& operator=(const NativeFirst&) = delete;

 private:
  std::wstring app_;
};

// The sample drawing: a red dashed line on layer Outline as the source, and a line to match.
constexpr char kDrawing[] = "document sheet1 kind=draft\n"
                            "element sheet1 source type=760091584 layer=Outline color=255 width=0.0005 dash=Dash\n"
                            "element sheet1 line2 type=760091584 layer=Default color=0 width=0.00025 dash=Continuous\n"
                            "select sheet1 source\n";

struct Exes {
  std::wstring quorvel;
  std::wstring hostsim;
};

struct Seen {
  Names quorvel;
  Names hostsim;
};

HWND VisibleWindow(DWORD processId, const std::function<bool(HWND)>& which) {
  HWND found = nullptr;
  WaitUntil([&] {
    for (HWND window : driver::TopLevelWindows(processId))
      if (IsWindowVisible(window) && which(window)) found = window;
    return found != nullptr;
  });
  return found;
}

bool IsMessageBox(HWND window) { return driver::ClassOf(window) == L"#32770"; }

// Every window of `windows` answers assistive technology with an object of its own.
void ReadEveryWindow(const std::vector<HWND>& windows) {
  for (HWND window : windows) {
    const win32::ComPtr<IAccessible> object = uitest::AccessibleOf(window);
    ASSERT_TRUE(object) << Narrow(driver::TextOf(window)) << " answers with no object";
    uitest::Read(*object.Get());
  }
}

std::vector<HWND> WithChildren(HWND window) {
  std::vector<HWND> windows = driver::Children(window);
  windows.insert(windows.begin(), window);
  return windows;
}

std::vector<std::string> OpenedAddresses() {
  std::ifstream log(fs::path(hostsim::WindowsPath(PLANTED_XDG_OPEN_LOG)));
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  return lines;
}

// Whatever either exe loads only when asked: hostsim with its window, quorvel.exe attached
// to it, every control and both windows read by assistive technology, the link clicked, a
// trip to the help screen and back, a Match, a client of hostsim's control pipe, and the
// close. The modules of both processes are added to `seen` after each step.
void RunSession(const Exes& exes, const fs::path& scenarioFolder, Seen& seen) {
  const std::wstring scenario = (scenarioFolder / L"drawing.txt").wstring();
  std::ofstream(fs::path(scenario), std::ios::binary) << kDrawing;
  const std::wstring pipe = L"quorvel-planted-" + std::to_wstring(GetCurrentProcessId());
  ChildProcess host = ChildProcess::Start(exes.hostsim, L"--pipe " + pipe + L" --window \"" + scenario + L"\"");
  ASSERT_TRUE(host) << "hostsim.exe did not start (error " << GetLastError() << ")";
  std::optional<hostsim::ControlClient> control =
      hostsim::ControlClient::Connect(pipe, driver::kPatience, [&] { return host.running(); });
  ASSERT_TRUE(control) << "hostsim did not open its pipe; exit code " << host.exitCode();
  const HWND sheet = VisibleWindow(host.id(), [](HWND window) { return driver::ClassOf(window) == L"hostsim.Sheet"; });
  ASSERT_TRUE(sheet) << "hostsim shows no sheet";
  const auto look = [&] { AddModulesOf(host.id(), seen.hostsim); };

  ChildProcess quorvel = ChildProcess::Start(exes.quorvel);
  ASSERT_TRUE(quorvel) << "quorvel.exe did not start (error " << GetLastError() << ")";
  const HWND form = VisibleWindow(quorvel.id(), [](HWND window) {
    return !IsMessageBox(window) && driver::TextOf(window) == L"Quorvel";
  });
  ASSERT_TRUE(form) << "the main window did not appear";
  const auto lookAtBoth = [&] {
    look();
    AddModulesOf(quorvel.id(), seen.quorvel);
  };
  lookAtBoth();

  ReadEveryWindow(WithChildren(form));
  ReadEveryWindow(WithChildren(sheet));
  lookAtBoth();

  std::error_code ignored;
  fs::remove(fs::path(hostsim::WindowsPath(PLANTED_XDG_OPEN_LOG)), ignored);
  driver::ClickMouse(driver::ChildWithText(form, L"www.example.com/quorvel"), POINT{30, 8});
  EXPECT_TRUE(WaitUntil([] { return OpenedAddresses().size() == 1; })) << "the link opened nothing";
  lookAtBoth();

  driver::PostClick(driver::ChildWithText(form, L"&Help"));
  const HWND help = VisibleWindow(quorvel.id(), [&](HWND window) {
    return window != form && !IsMessageBox(window) && driver::ClassOf(window) != L"tooltips_class32";
  });
  ASSERT_TRUE(help) << "no help screen";
  ReadEveryWindow({help});
  lookAtBoth();
  driver::PostMouseClick(help, POINT{40, 40});
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(form) && !IsWindow(help); })) << "help did not give way";

  ASSERT_TRUE(control->Send("select sheet1 line2").ok);
  driver::PostClick(driver::ChildWithText(form, L"&Match"));
  EXPECT_TRUE(WaitUntil([&] {
    const hostsim::Reply reply = control->Send("get line2");
    return reply.ok && reply.lines.front().find("layer=\"Outline\"") != std::string::npos;
  })) << "no Match ran";
  lookAtBoth();

  const win32::Process client =
      driver::StartProcess(exes.hostsim, L"--pipe " + pipe + L" --send get line2", CREATE_NO_WINDOW);
  ASSERT_TRUE(client.WaitForExit(driver::kPatience)) << "hostsim --send did not end";
  EXPECT_EQ(client.exitCode(), 0u) << "hostsim --send failed";
  look();

  PostMessageW(form, WM_CLOSE, 0, 0);
  EXPECT_TRUE(quorvel.WaitForExit()) << "quorvel.exe did not end when closed";
  control->Send("quit");
  EXPECT_TRUE(host.WaitForExit()) << "hostsim did not end on quit";
}

Names NotKnownDlls(const Names& loaded, const std::wstring& exe) {
  Names names;
  for (const std::wstring& name : loaded)
    if (name != exe && !kKnownDlls.contains(name)) names.insert(name);
  return names;
}

Names Without(Names names, const Names& left_out) {
  for (const std::wstring& name : left_out) names.erase(name);
  return names;
}

TEST(PlantedDll, NoneBesideEitherExeIsEverLoaded) {
  const win32::UniqueCoInitialize com;

  Seen seen;
  {
    const Folder quorvelFolder(L"survey-quorvel"), hostsimFolder(L"survey-hostsim");
    const Exes clean{quorvelFolder.Copy(hostsim::WindowsPath(QUORVEL_EXE), L"quorvel.exe"),
                     hostsimFolder.Copy(hostsim::WindowsPath(HOSTSIM_EXE), L"hostsim.exe")};
    RunSession(clean, hostsimFolder.path(), seen);
  }
  ASSERT_FALSE(HasFailure()) << "the session does not run from a clean copy";
  // The module lists show what is loaded late: oleacc at the first question of assistive
  // technology.
  ASSERT_TRUE(seen.quorvel.contains(L"oleacc.dll")) << Listed(seen.quorvel);

  const Names quorvelLoads = NotKnownDlls(seen.quorvel, L"quorvel.exe");
  const Names hostsimLoads = NotKnownDlls(seen.hostsim, L"hostsim.exe");
  const Names quorvelFakes = Without(Without(quorvelLoads, kWineOnly), kImportedByWineBeforeTheProgram);
  const Names hostsimFakes = Without(Without(Without(hostsimLoads, kWineOnly), kImportedByWineBeforeTheProgram),
                                     kImportedByHostsimBeforeItRuns);
  std::cout << "quorvel.exe loads, besides KnownDLLs: " << Listed(quorvelLoads) << "\n"
            << "hostsim.exe loads, besides KnownDLLs: " << Listed(hostsimLoads) << "\n"
            << "planted beside quorvel.exe: " << Listed(quorvelFakes) << "\n"
            << "planted beside hostsim.exe: " << Listed(hostsimFakes) << std::endl;

  const Folder quorvelFolder(L"quorvel"), hostsimFolder(L"hostsim");
  const Exes planted{quorvelFolder.Copy(hostsim::WindowsPath(QUORVEL_EXE), L"quorvel.exe"),
                     hostsimFolder.Copy(hostsim::WindowsPath(HOSTSIM_EXE), L"hostsim.exe")};
  quorvelFolder.Plant(quorvelFakes);
  hostsimFolder.Plant(hostsimFakes);
  {
    const NativeFirst quorvelOverrides(L"quorvel.exe", quorvelFakes), hostsimOverrides(L"hostsim.exe", hostsimFakes);
    Seen again;
    RunSession(planted, hostsimFolder.path(), again);
  }
  std::vector<std::string> loaded = quorvelFolder.Loaded();
  for (std::string& line : hostsimFolder.Loaded()) loaded.push_back(line);
  EXPECT_EQ(loaded, std::vector<std::string>{}) << "a DLL from beside the exe was loaded";
}

}  // namespace
}  // namespace planted
