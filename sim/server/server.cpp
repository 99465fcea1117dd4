#include "sim/server/server.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "host/com/scoped.h"
#include "sim/server/busy.h"
#include "sim/server/commands.h"
#include "sim/server/dispatch.h"
#include "sim/server/identity.h"
#include "sim/sheet/sheet_window.h"
#include "sim/sim_host.h"
#include "win32/com_on_stack.h"
#include "win32/message_filter.h"
#include "win32/window_class.h"

namespace hostsim {

namespace {

using host::com::ComPtr;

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

std::string Narrow(const std::wstring& text) { return ToUtf8(std::u16string(text.begin(), text.end())); }

// Hands out the application when COM starts hostsim to create one (CoCreateInstance). Lives
// on the server's stack for as long as it is registered.
class ApplicationFactory final : public win32::ComOnStack<IClassFactory> {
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
  Server() : objects_(busy_), filter_(busy_), commands_(model_, *this) {}

  int Run(const ServeOptions& options);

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
  bool LoadScenario(const std::wstring& path);
  bool CreateControlWindow();

  // Declared first, so that it outlives every wrapper that points into it.
  sim::Host model_;
  BusyClock busy_;
  ObjectTable objects_;
  BusyMessageFilter filter_;
  Commands commands_;
  std::optional<sim::sheet::SheetWindow> sheet_;  // with --window; goes before the model
  bool quitRequested_ = false;
  HWND hwnd_ = nullptr;  // the control window
};

bool Server::LoadScenario(const std::wstring& path) {
  std::ifstream file{std::filesystem::path(path), std::ios::binary};
  if (!file) {
    Print(stderr, "hostsim: cannot read " + Narrow(path));
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  Reply reply = commands_.RunScenario(text.str(), std::filesystem::path(path).filename().string());
  if (!reply.ok) Print(stderr, "hostsim: " + reply.lines.front());
  return reply.ok;
}

// A message-only window on the serving thread: commands from the pipe threads are sent
// to it, so that the model is only ever touched by this thread, between COM calls.
bool Server::CreateControlWindow() {
  constexpr wchar_t kClassName[] = L"hostsim control";
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  win32::RegisterWindowClass<Server>(instance, kClassName);
  CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
  return hwnd_ != nullptr;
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
    case kQuit:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd_, message, wparam, lparam);
  }
}

int Server::Run(const ServeOptions& options) {
  host::com::UniqueCoInitialize apartment;
  if (!apartment.ok()) {
    Print(stderr, "hostsim: COM could not be started");
    return 3;
  }
  if (!options.scenario.empty() && !LoadScenario(options.scenario)) return 2;
  if (std::exchange(quitRequested_, false)) return 0;

  const win32::UniqueMessageFilter filterRegistration(&filter_);

  ComPtr<IDispatch> application = objects_.Wrap(model_.Application(), Kind::Application);
  ApplicationFactory factory(application.Get());

  // Started by COM for one client: done when that client is.
  if (options.embedding) objects_.OnApplicationReleased([] { PostQuitMessage(0); });
  DWORD classCookie = 0;
  if (options.embedding &&
      FAILED(CoRegisterClassObject(kClsid, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &classCookie))) {
    Print(stderr, "hostsim: COM refused the class registration");
    return 3;
  }

  // How clients find the host: "SolidEdge.Application" names hostsim's class in the
  // registry, and the application is in the running object table under that class. The
  // table holds it weakly (hostsim holds it anyway), so that COM tells the application
  // when the last client lets go of it.
  DWORD rotCookie = 0;
  HRESULT registered = RegisterActiveObject(application.Get(), kClsid, ACTIVEOBJECT_WEAK, &rotCookie);
  if (registered != S_OK) {
    if (SUCCEEDED(registered)) RevokeActiveObject(rotCookie, nullptr);
    Print(stderr, registered == MK_S_MONIKERALREADYREGISTERED
                      ? "hostsim: another hostsim is running already"
                      : "hostsim: the running object table refused the application");
    if (classCookie) CoRevokeClassObject(classCookie);
    return 3;
  }
  ControlPipeServer pipe;
  const DWORD pipeError = CreateControlWindow() ? pipe.Open(options.pipeName) : GetLastError();
  int exitCode = 0;
  if (pipeError != ERROR_SUCCESS) {
    Print(stderr, "hostsim: cannot serve the control pipe " + Narrow(PipePath(options.pipeName)) + " (error " +
                      std::to_string(pipeError) + "; is another hostsim running?)");
    exitCode = 3;
  } else {
    HWND window = hwnd_;
    pipe.Start([window](const std::string& line) {
      Request request{line, {}, false};
      if (!SendMessageW(window, kRunCommand, 0, reinterpret_cast<LPARAM>(&request)))
        return EncodeReply(Reply::Error("hostsim is stopping"));
      // The reply is written first, then the quit is posted: the client hears "ok".
      if (request.quit) PostMessageW(window, kQuit, 0, 0);
      return request.reply;
    });
    // Closing the sheet ends hostsim, as closing Solid Edge would.
    if (options.window) {
      sheet_.emplace(model_);
      if (!sheet_->Create(SW_SHOWNORMAL)) Print(stderr, "hostsim: the sheet window could not be created");
    }
    // The pipe is the ready signal: it exists only once the application is attachable.
    Print(stdout, "hostsim: running as SolidEdge.Application; control pipe " + Narrow(PipePath(options.pipeName)));

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }

  sheet_.reset();
  RevokeActiveObject(rotCookie, nullptr);
  if (classCookie) CoRevokeClassObject(classCookie);
  objects_.DisconnectAll();
  application.Reset();
  if (hwnd_) DestroyWindow(hwnd_);
  return exitCode;
}

}  // namespace

int Serve(const ServeOptions& options) {
  Server server;
  return server.Run(options);
}

}  // namespace hostsim
