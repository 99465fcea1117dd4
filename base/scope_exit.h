// Runs a function on the way out of a scope, however it is left: for a one-off undo that
// has no owner type of its own. A scope guard is a tool of the language, not of the host or
// of Windows, so it lives here, below every layer: the session, hostsim and the windows take
// the same one.
#pragma once

#include <utility>

namespace base {

template <class Undo>
class ScopeExit {
 public:
  explicit ScopeExit(Undo undo) : undo_(std::move(undo)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { undo_(); }

 private:
  Undo undo_;
};

}  // namespace base
