// hostsim: a simulated Solid Edge, served over COM from its own process, for testing
// Quorvel against the same calls it makes on the real host. See README.md.
#include <cstdio>
#include <cwctype>
#include <string>
#include <vector>

#include "sim/server/control_pipe.h"
#include "sim/server/registration.h"
#include "sim/server/server.h"

namespace {

// Both --help and the error path print this text, so an option added to wmain's loop needs its
// line here too.
constexpr wchar_t kUsage[] =
    L"usage:\n"
    L"  hostsim [--pipe NAME] [--window] [SCENARIO]\n"
    L"                                      serve the drawing SCENARIO describes; --window\n"
    L"                                      shows it as a sheet you can click to select\n"
    L"  hostsim --register [--force]        register for this user as SolidEdge.Application\n"
    L"  hostsim --unregister                remove that registration\n"
    L"  hostsim [--pipe NAME] --send COMMAND...\n"
    L"                                      send one command to a running hostsim\n";

// Picks the stream and the exit code by whether there is a problem: null means help was asked for,
// so the text goes to stdout with code 0; otherwise the problem and the text go to stderr with
// code 2.
int Usage(const wchar_t* problem) {
  if (problem) std::fwprintf(stderr, L"hostsim: %ls\n", problem);
  std::fputws(kUsage, problem ? stderr : stdout);
  return problem ? 2 : 0;
}

// COM appends -Embedding to the server's command line when it starts one for a client. The copy is
// lowered first, so that any casing matches.
bool IsEmbedding(std::wstring arg) {
  for (wchar_t& c : arg) c = static_cast<wchar_t>(std::towlower(c));
  return arg == L"-embedding" || arg == L"/embedding";
}

// On Windows wchar_t is one UTF-16 unit, so copying unit by unit keeps surrogate pairs whole.
std::string Utf8(const std::wstring& text) { return hostsim::ToUtf8(std::u16string(text.begin(), text.end())); }

// Exit codes: 0 for an ok reply, 1 for an error reply, 2 when no server answers the connection.
int Send(const std::wstring& pipeName, const std::vector<std::wstring>& words) {
  std::string line;
  // Appended piece by piece: GCC 12 reports a false -Wrestrict overlap inside
  // std::string for a literal plus a temporary string (GCC bug 105329).
  for (const std::wstring& word : words) {
    // Words are joined by single spaces and quoting is lost: the arguments set and "a b" are sent
    // as the line set a b.
    if (!line.empty()) line += ' ';
    line += Utf8(word);
  }
  auto client = hostsim::ControlClient::Connect(pipeName, std::chrono::seconds(2));
  if (!client) {
    std::fprintf(stderr, "hostsim: no hostsim is serving %s\n", Utf8(hostsim::PipePath(pipeName)).c_str());
    return 2;
  }
  hostsim::Reply reply = client->Send(line);
  for (const std::string& text : reply.lines) std::fprintf(reply.ok ? stdout : stderr, "%s\n", text.c_str());
  return reply.ok ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  hostsim::ServeOptions options;
  bool doRegister = false, doUnregister = false, force = false, send = false;
  std::vector<std::wstring> words;

  for (int i = 1; i < argc; ++i) {
    std::wstring arg = argv[i];
    // Tested before every option, so that a command may hold words such as --help. It follows that
    // --pipe must stand before --send.
    if (send) {
      words.push_back(arg);
    } else if (arg == L"--help" || arg == L"-h" || arg == L"/?") {
      return Usage(nullptr);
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
      // The increment takes the name as well, so the loop does not read it again as a scenario.
      if (++i == argc) return Usage(L"--pipe needs a name");
      options.pipeName = argv[i];
    } else if (IsEmbedding(arg)) {
      // Must come before the test for a leading dash, which would turn COM's own switch away as
      // unknown.
      options.embedding = true;
    } else if (arg.rfind(L"-", 0) == 0) {
      return Usage((L"unknown option " + arg).c_str());
    } else if (options.scenario.empty()) {
      options.scenario = arg;
    } else {
      return Usage(L"one scenario at a time");
    }
  }

  // The flags add as integers: --register with --unregister gives 2 and is turned away, while none
  // at all gives 0 and serves.
  if (doRegister + doUnregister + send > 1) return Usage(L"--register, --unregister and --send go alone");
  if (force && !doRegister) return Usage(L"--force goes with --register");
  if (doRegister) return hostsim::Register(force);
  if (doUnregister) return hostsim::Unregister();
  if (send) return words.empty() ? Usage(L"--send needs a command") : Send(options.pipeName, words);
  return hostsim::Serve(options);
}
