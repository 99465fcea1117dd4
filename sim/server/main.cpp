// hostsim: a simulated Solid Edge, served over COM from its own process, for testing
// Quorvel against the same calls it makes on the real host. See README.md.
#include <cstdio>
#include <cwctype>
#include <string>
#include <vector>

#include "sim/model/refusal.h"
#include "sim/script/syntax.h"
#include "sim/server/control_pipe.h"
#include "sim/server/registration.h"
#include "sim/server/server.h"
#include "win32/system_library.h"

namespace {

// clang-format off
constexpr char kUsage[] =
    "usage:\n"
    "  hostsim [--pipe NAME] [--window] [SCENARIO]\n"
    "                                      serve the drawing SCENARIO describes; --window\n"
    "                                      shows it as a sheet you can click to select\n"
    "  hostsim --register [--force]        register for this user as SolidEdge.Application\n"
    "  hostsim --unregister                remove that registration\n"
    "  hostsim [--pipe NAME] --send COMMAND...\n"
    "                                      send one command to a running hostsim\n";
// clang-format on

[[noreturn]] void Misused(const std::wstring& problem) {
  throw sim::Refusal(hostsim::ToUtf8(problem) + "\n" + kUsage, sim::kExitBadRequest);
}

// COM appends -Embedding to the server's command line when it starts one for a client. The copy is
// lowered first, so that any casing matches.
bool IsEmbedding(std::wstring arg) {
  for (wchar_t& c : arg) c = static_cast<wchar_t>(std::towlower(c));
  return arg == L"-embedding" || arg == L"/embedding";
}

void Send(const std::wstring& pipeName, const std::vector<std::wstring>& words) {
  std::string line;
  // Appended piece by piece: GCC 12 reports a false -Wrestrict overlap inside
  // std::string for a literal plus a temporary string (GCC bug 105329).
  for (const std::wstring& word : words) {
    if (!line.empty()) line += ' ';
    line += hostsim::ToUtf8(word);
  }
  auto client = hostsim::ControlClient::Connect(pipeName, std::chrono::seconds(2));
  if (!client)
    throw sim::Refusal("no hostsim is serving " + hostsim::ToUtf8(hostsim::PipePath(pipeName)), sim::kExitNoHostsim);
  hostsim::Reply reply = client->Send(line);
  if (!reply.ok) throw sim::Refusal(reply.lines.front(), sim::kExitRefused);
  for (const std::string& text : reply.lines) std::printf("%s\n", text.c_str());
}

void Run(int argc, wchar_t** argv) {
  hostsim::ServeOptions options;
  bool doRegister = false, doUnregister = false, force = false, send = false;
  std::vector<std::wstring> words;

  for (int i = 1; i < argc; ++i) {
    std::wstring arg = argv[i];
    if (send) {
      words.push_back(arg);
    } else if (arg == L"--help" || arg == L"-h" || arg == L"/?") {
      std::fputs(kUsage, stdout);
      return;
    } else if (arg == L"--register") {
      doRegister = true;
    } else if (arg == L"--unregister") {
      doUnregister = true;
    } else if (arg == L"--window") {
      options.window = true;
    } else if (arg == L"--force") {
      force = true;
    } else if (arg == L"--send") {
      send = true;
    } else if (arg == L"--pipe") {
      if (++i == argc) Misused(L"--pipe needs a name");
      options.pipeName = argv[i];
    } else if (IsEmbedding(arg)) {
      options.embedding = true;
    } else if (arg.rfind(L'-', 0) == 0) {
      Misused(L"unknown option " + arg);
    } else if (options.scenario.empty()) {
      options.scenario = arg;
    } else {
      Misused(L"one scenario at a time");
    }
  }

  if (doRegister + doUnregister + send > 1) Misused(L"--register, --unregister and --send go alone");
  if (force && !doRegister) Misused(L"--force goes with --register");
  if (doRegister) return hostsim::Register(force);
  if (doUnregister) return hostsim::Unregister();
  if (send) return words.empty() ? Misused(L"--send needs a command") : Send(options.pipeName, words);
  hostsim::Serve(options);
}

}  // namespace

// Every refusal, from the command line to the model, ends up here: said once, and the
// process ends with its exit code.
int wmain(int argc, wchar_t** argv) {
  // It is run from the folder the zip was unpacked in, as quorvel.exe is.
  win32::LoadDllsFromTheSystemFolderOnly();
  try {
    Run(argc, argv);
    return 0;
  } catch (const sim::Refusal& refusal) {
    std::fflush(stdout);
    std::fprintf(stderr, "hostsim: %s\n", refusal.what());
    return refusal.exitCode();
  }
}
