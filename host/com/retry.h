// Waiting for a busy host. A host that is busy (a modal dialog up, a long command running)
// rejects calls; they are retried at a fixed interval until a limit, and only then fail.
#pragma once

#include <chrono>

#include "host/com/com_headers.h"

namespace host::com {

struct RetryPolicy {
  std::chrono::milliseconds interval{100};
  std::chrono::milliseconds limit{10'000};  // measured from the first attempt
};

// RPC_E_SERVERCALL_RETRYLATER and RPC_E_CALL_REJECTED: the host did not run the call, so
// running it again is safe.
inline bool IsRejectedAsBusy(HRESULT hr) {
  return hr == RPC_E_SERVERCALL_RETRYLATER || hr == RPC_E_CALL_REJECTED;
}

// Lets the thread's windows repaint while it waits; input stays queued until the call is
// done, so no handler runs in the middle of another.
void WaitBeforeRetry(std::chrono::milliseconds interval);

// Runs `attempt` (returning an HRESULT) until it is not rejected as busy or the policy's
// limit has passed; returns the last HRESULT.
//
// COM asks the message filter before a rejected call comes back to us, but some runtimes
// (Wine among them) never do and hand the rejection straight back. This loop waits in the
// same way in both cases; after the filter has waited out the limit, no time is left here.
template <class Attempt>
HRESULT RetryWhileBusy(const RetryPolicy& policy, Attempt&& attempt) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    HRESULT hr = attempt();
    if (!IsRejectedAsBusy(hr)) return hr;
    if (std::chrono::steady_clock::now() - start + policy.interval > policy.limit) return hr;
    WaitBeforeRetry(policy.interval);
  }
}

}  // namespace host::com
