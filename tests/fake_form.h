// A stand-in for the main window that records what the user would have seen, for the tests
// that run the session against the simulated host in-process and against hostsim over COM.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/form_port.h"
#include "core/host_session.h"
#include "host/text.h"

namespace quorvel_test {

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

  std::vector<Shown> messages;
  std::array<int, 4> values{1, 1, 1, 1};  // the window opens with every box ticked
  std::function<void()> onCheckRead;
};

// What StartUp gives when start-up attached: no message, and the window would be shown.
inline constexpr std::nullopt_t kAttached = std::nullopt;

// Runs start-up: the failed check's message, which the window shows before the program ends,
// or kAttached.
inline std::optional<Shown> StartUp(core::HostSession& session) {
  const core::StartUpOutcome outcome = session.ConnectAndCapture();
  if (outcome.attached()) return kAttached;
  return Shown{std::u16string(outcome.message->text), outcome.message->icon};
}

}  // namespace quorvel_test
