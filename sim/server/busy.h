// A busy host: for a set time it turns calls away, the way a host with a modal dialog up
// does. Both layers say so: the thread's message filter, and each call itself.
// Wine: runs calls the server's message filter rejected; on Windows try the filter alone, no per-call refusal.
#pragma once

#include <chrono>

#include "win32/not_owned_by_com.h"

namespace hostsim {

class BusyClock {
 public:
  void Start(std::chrono::milliseconds period) { until_ = std::chrono::steady_clock::now() + period; }
  bool busy() const { return std::chrono::steady_clock::now() < until_; }

 private:
  std::chrono::steady_clock::time_point until_{};
};

// Lives in the server, longer than any count COM takes.
class BusyMessageFilter final : public win32::NotOwnedByCom<IMessageFilter> {
 public:
  explicit BusyMessageFilter(const BusyClock& clock) : clock_(clock) {}

  long turnedAway() const { return turnedAway_; }
  void ClearCount() { turnedAway_ = 0; }

  // IMessageFilter
  DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override {
    if (!clock_.busy()) return SERVERCALL_ISHANDLED;
    ++turnedAway_;
    return SERVERCALL_RETRYLATER;
  }
  // hostsim makes no outgoing calls.
  DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD) override { return static_cast<DWORD>(-1); }
  DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }

 private:
  const BusyClock& clock_;
  long turnedAway_ = 0;
};

}  // namespace hostsim
