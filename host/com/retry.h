// Waiting for a busy host. A host that is busy (a modal dialog up, a long command running)
// rejects calls; they are retried at a fixed interval until a limit, and only then fail.
// The limit is for one host operation, however many calls it takes: a property by name
// is a name lookup and an invoke, and the user was promised one wait, not two.
#pragma once

#include <windows.h>

#include <chrono>

#include "host/error.h"

namespace host::com {

// Time as the retry loop sees it. Tests give one that moves only when it is waited on.
class RetryClock {
 public:
  virtual std::chrono::steady_clock::time_point Now() const = 0;
  virtual void Wait(std::chrono::milliseconds interval) const = 0;

 protected:
  ~RetryClock() = default;
};

struct RetryPolicy {
  std::chrono::milliseconds interval{100};
  std::chrono::milliseconds limit{10'000};  // measured from the operation's first attempt
  const RetryClock* clock = nullptr;        // borrowed; null for the real one
};

// The waiting left to one host operation: made when the operation starts and handed to
// every call it makes.
class BusyWait {
 public:
  explicit BusyWait(const RetryPolicy& policy);

  const RetryPolicy& policy() const { return policy_; }

  // Waits one interval and returns true, or returns false at once when that wait would
  // end past the limit. The real clock lets the thread's windows repaint while it waits;
  // posted input stays queued until the call is done, so no click or key starts a handler
  // inside another. Sent messages are still delivered: a close request sent during a busy
  // Match runs CleanUp1 inside the Match, which then ends the program there.
  bool Again();

 private:
  std::chrono::steady_clock::time_point Now() const;

  RetryPolicy policy_;
  std::chrono::steady_clock::time_point start_;
};

// Runs `attempt` (returning an HRESULT) until the host no longer rejects it as busy
// (HostError::Kind::Busy: it did not run the call, so running it again is safe) or the
// operation's wait is used up; returns the last HRESULT.
//
// The thread's message filter hands every rejection straight back, so that this loop, which
// knows when the operation began, does all the waiting.
// Wine: never asks RetryRejectedCall; on Windows first check a busy Solid Edge is waited for here, not in COM.
template <class Attempt>
HRESULT RetryWhileBusy(BusyWait& wait, Attempt&& attempt) {
  for (;;) {
    HRESULT hr = attempt();
    if (HostError::KindOf(hr) != HostError::Kind::Busy || !wait.Again()) return hr;
  }
}

}  // namespace host::com
