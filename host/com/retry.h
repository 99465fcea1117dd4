// Waiting for a busy host. A host that is busy (a modal dialog up, a long command running)
// rejects calls; they are retried at a fixed interval until a limit, and only then fail.
// The limit is for one host operation, however many calls it takes: a property by name
// is a name lookup and an invoke, and the user was promised one wait, not two.
#pragma once

#include <chrono>

#include "host/com/com_headers.h"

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

// RPC_E_SERVERCALL_RETRYLATER and RPC_E_CALL_REJECTED: the host did not run the call, so
// running it again is safe.
inline bool IsRejectedAsBusy(HRESULT hr) {
  return hr == RPC_E_SERVERCALL_RETRYLATER || hr == RPC_E_CALL_REJECTED;
}

// The waiting left to one host operation: made when the operation starts and handed to
// every call it makes.
class BusyWait {
 public:
  explicit BusyWait(const RetryPolicy& policy);

  const RetryPolicy& policy() const { return policy_; }

  // Waits one interval and returns true, or returns false at once when that wait would
  // end past the limit. The real clock lets the thread's windows repaint while it waits;
  // input stays queued until the call is done, so no handler runs in the middle of another.
  bool Again();

 private:
  std::chrono::steady_clock::time_point Now() const;

  RetryPolicy policy_;
  std::chrono::steady_clock::time_point start_;
};

// Runs `attempt` (returning an HRESULT) until it is not rejected as busy or the
// operation's wait is used up; returns the last HRESULT.
//
// The thread's message filter hands every rejection straight back (as Wine does anyway,
// which never asks it), so that this loop, which knows when the operation began, does all
// the waiting.
template <class Attempt>
HRESULT RetryWhileBusy(BusyWait& wait, Attempt&& attempt) {
  for (;;) {
    HRESULT hr = attempt();
    if (!IsRejectedAsBusy(hr) || !wait.Again()) return hr;
  }
}

}  // namespace host::com
