// Runs a function on the way out of a scope, however it is left: for a one-off undo that
// has no owner type of its own.
#pragma once

#include <utility>

namespace host {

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

}  // namespace host
