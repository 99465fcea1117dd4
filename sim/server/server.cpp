#include "sim/server/server.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "base/scope_exit.h"
#include "sim/model/host_interface.h"
#include "sim/model/refusal.h"
#include "sim/model/sim_host.h"
#include "sim/script/commands.h"
#include "sim/server/busy.h"
#include "sim/server/dispatch.h"
#include "sim/server/identity.h"
#include "sim/server/type_library.h"
#include "sim/sheet/sheet_window.h"
#include "win32/com.h"
#include "win32/message_filter_registration.h"
#include "win32/not_owned_by_com.h"
#include "win32/window_class.h"

namespace hostsim {

namespace {

using win32::ComPtr;

constexpr UINT kRunCommand = WM_APP + 1;  // lParam: Request*, sent from a pipe thread
constexpr UINT kQuit = WM_APP + 2;        // posted once a quit's reply is on its way

struct Request {
  const std::string& line;
  std::string reply;
  bool quit = false;
};

void Print(FILE* stream, const std::string& text) {
  std::fputs((text + "\n").c_str(), stream);
  std::fflush(stream);
}

// Hands out the application when COM starts hostsim to create one (CoCreateInstance). Lives
// on the server's stack for as long as it is registered.
class ApplicationFactory final : public win32::NotOwnedByCom<IClassFactory> {
 public:
  explicit ApplicationFactory(IDispatch* application) : application_(application) {}

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return application_->QueryInterface(iid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  IDispatch* application_;  // borrowed from the server
};

class Server final : public ServerControl {
 public:
  Server() : library_(ExePath()), objects_(busy_, library_), filter_(busy_), commands_(model_, geometries_, *this) {}

  void Run(const ServeOptions& options);
  ~Server() {
    if (hwnd_) DestroyWindow(hwnd_);
  }

  // ServerControl
  void StartBusy(std::chrono::milliseconds period) override { busy_.Start(period); }
  void RequestQuit() override { quitRequested_ = true; }
  std::vector<std::pair<std::string, long>> ClientReferences() const override { return objects_.ClientReferences(); }
  long LiveObjects() const override { return objects_.LiveObjects(); }
  const std::vector<std::string>& Releases() const override { return objects_.releases(); }
  void ClearReleases() override { objects_.ClearReleases(); }
  CallStats Stats() const override {
    CallStats stats = objects_.stats();
    stats.filtered = filter_.turnedAway();
    return stats;
  }
  void ClearStats() override {
    objects_.stats() = CallStats{};
    filter_.ClearCount();
  }
  int Disconnect(const std::vector<std::string>& ids) override { return objects_.Disconnect(ids); }

 private:
  template <class Window>
  friend LRESULT CALLBACK win32::WindowProcOf(HWND, UINT, WPARAM, LPARAM);
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void LoadScenario(const std::wstring& path);
  // The steps of Run that are not owners themselves. The cookies are Run's to revoke.
  static DWORD RegisterFactory(IClassFactory& factory);
  static DWORD RegisterRunning(IDispatch* application);
  void StartControlPipe(ControlPipeServer& pipe, const std::wstring& name);
  void CreateControlWindow();
  void OpenSheet();

  // Declared first, so that it outlives every wrapper that points into it.
  sim::Host model_;
  sim::sheet::Geometries geometries_;
  BusyClock busy_;
  TypeLibrary library_;  // what the typed objects answer
  ObjectTable objects_;
  BusyMessageFilter filter_;
  Commands commands_;
  std::optional<sim::sheet::SheetWindow> sheet_;  // with --window; goes before the model
  bool quitRequested_ = false;
  HWND hwnd_ = nullptr;  // the control window
};

void Server::LoadScenario(const std::wstring& path) {
  std::ifstream file{std::filesystem::path(path), std::ios::binary};
  if (!file) throw sim::Refusal("cannot read " + ToUtf8(path));
  std::ostringstream text;
  text << file.rdbuf();
  commands_.RunScenario(text.str(), std::filesystem::path(path).filename().string());
}

// A message-only window on the serving thread: commands from the pipe threads are sent
// to it, so that the model is only ever touched by this thread, between COM calls.
void Server::CreateControlWindow() {
  constexpr wchar_t kClassName[] = L"hostsim control";
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  win32::RegisterWindowClass<Server>(instance, kClassName);
  CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
  if (!hwnd_)
    throw sim::Refusal("cannot make the window the control pipe talks to (error " + std::to_string(GetLastError()) +
                           ")",
                       sim::kExitCannotServe);
}

LRESULT Server::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kRunCommand: {
      auto* request = reinterpret_cast<Request*>(lparam);
      request->reply = EncodeReply(commands_.Execute(request->line));
      // "set" changes an element behind the model's back: redraw after every command.
      if (sheet_) sheet_->Refresh();
      request->quit = std::exchange(quitRequested_, false);
      return 1;
    }
    case kQuit: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hwnd_, message, wparam, lparam);
  }
}

void Server::Run(const ServeOptions& options) {
  win32::UniqueCoInitialize apartment;
  if (!apartment.ok()) throw sim::Refusal("COM could not be started", sim::kExitCannotServe);
  if (!options.scenario.empty()) LoadScenario(options.scenario);
  if (std::exchange(quitRequested_, false)) return;

  // What follows is taken back on every way out, in the reverse order.
  const win32::UniqueMessageFilterRegistration filterRegistration(&filter_);

  ComPtr<IDispatch> application = objects_.Wrap(model_.Application(), Kind::Application);
  const base::ScopeExit disconnect([&] {
    objects_.DisconnectAll();
    application.Reset();
  });
  ApplicationFactory factory(application.Get());

  // Started by COM for one client: done when that client is.
  if (options.embedding) objects_.OnApplicationReleased([] { PostQuitMessage(0); });
  const DWORD classCookie = options.embedding ? RegisterFactory(factory) : 0;
  const base::ScopeExit revokeClass([&] {
    if (classCookie) CoRevokeClassObject(classCookie);
  });
  const DWORD rotCookie = RegisterRunning(application.Get());
  const base::ScopeExit revokeActive([&] { RevokeActiveObject(rotCookie, nullptr); });

  ControlPipeServer pipe;
  StartControlPipe(pipe, options.pipeName);
  // Closing the sheet ends hostsim, as closing Solid Edge would.
  if (options.window) OpenSheet();
  const base::ScopeExit closeSheet([&] { sheet_.reset(); });
  // The pipe is the ready signal: it exists only once the application is attachable.
  Print(stdout, "hostsim: running as " + ToUtf8(sim::host_interface::kProgId) + "; control pipe " +
                    ToUtf8(PipePath(options.pipeName)));

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

DWORD Server::RegisterFactory(IClassFactory& factory) {
  DWORD cookie = 0;
  if (FAILED(CoRegisterClassObject(kClsid, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &cookie)))
    throw sim::Refusal("COM refused the class registration", sim::kExitCannotServe);
  return cookie;
}

// How clients find the host: "SolidEdge.Application" names hostsim's class in the
// registry, and the application is in the running object table under that class. The
// table holds it weakly (hostsim holds it anyway), so that COM tells the application
// when the last client lets go of it.
DWORD Server::RegisterRunning(IDispatch* application) {
  DWORD cookie = 0;
  HRESULT registered = RegisterActiveObject(application, kClsid, ACTIVEOBJECT_WEAK, &cookie);
  if (registered != S_OK) {
    if (SUCCEEDED(registered)) RevokeActiveObject(cookie, nullptr);
    throw sim::Refusal(registered == MK_S_MONIKERALREADYREGISTERED ? "another hostsim is running already"
                                                                   : "the running object table refused the application",
                       sim::kExitCannotServe);
  }
  return cookie;
}

void Server::StartControlPipe(ControlPipeServer& pipe, const std::wstring& name) {
  CreateControlWindow();
  pipe.Open(name);
  HWND window = hwnd_;
  pipe.Start([window](const std::string& line) {
    Request request{line, {}, false};
    if (!SendMessageW(window, kRunCommand, 0, reinterpret_cast<LPARAM>(&request)))
      return EncodeReply(Reply::Error("hostsim is stopping"));
    // The reply is written first, then the quit is posted: the client hears "ok".
    if (request.quit) PostMessageW(window, kQuit, 0, 0);
    return request.reply;
  });
}

void Server::OpenSheet() {
  sheet_.emplace(model_, geometries_);
  // Serving goes on without it: the host is still there for its clients.
  if (!sheet_->Create(SW_SHOWNORMAL)) Print(stderr, "hostsim: the sheet window could not be created");
  // A client's write shows at once; members 6 and 9 of a selection are the sheet's steps
  // after an edit.
  objects_.OnClientEdit([this](Kind kind, const std::string& id, DISPID member) {
    if (!sheet_) return;
    if (kind == Kind::Selection) {
      sheet_->AfterEdit(model_.DocumentOfSelection(id), member);
    } else {
      sheet_->Refresh();
    }
  });
}

}  // namespace

void Serve(const ServeOptions& options) {
  Server server;
  server.Run(options);
}

}  // namespace hostsim
