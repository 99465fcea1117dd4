// A stand-in for the main window that records what the user would have seen, for the tests
// that run the session against the simulated host in-process and against hostsim over COM.
#pragma once

#include <array>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/form_port.h"
#include "core/host_session.h"
#include "host/text.h"

namespace quorvel_test {

// Thrown where the program would have ended: nothing after it runs.
struct ProgramEnded {};

struct Shown {
  std::u16string text;
  core::MessageIcon icon;
  bool operator==(const Shown&) const = default;
};

inline void PrintTo(const Shown& shown, std::ostream* os) {
  *os << '"' << host::ToAsciiLossy(shown.text) << "\" icon " << static_cast<int>(shown.icon);
}

class FakeForm final : public core::FormPort {
 public:
  void ShowMessage(std::u16string_view text, core::MessageIcon icon) override {
    messages.push_back({std::u16string(text), icon});
  }
  int CheckValue(core::Property property) override {
    if (onCheckRead) onCheckRead();
    return values[static_cast<std::size_t>(property)];
  }
  [[noreturn]] void EndProgramAtOnce() override {
    ++ends;
    throw ProgramEnded{};
  }

  std::vector<Shown> messages;
  std::array<int, 4> values{1, 1, 1, 1};  // the window opens with every box ticked
  int ends = 0;
  std::function<void()> onCheckRead;
};

// Runs start-up; true when it returned normally (the window would be shown).
inline bool StartUp(core::HostSession& session) {
  try {
    session.ConnectAndCapture();
    return true;
  } catch (const ProgramEnded&) {
    return false;
  }
}

}  // namespace quorvel_test
