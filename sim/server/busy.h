// A busy host: for a set time it turns calls away, the way a host with a modal dialog up
// does. Both layers say so: the thread's message filter, and each call itself, because
// some COM runtimes (Wine 8) ignore a server filter's answer and run the call anyway.
#pragma once

#include <chrono>

#include "host/com/com_headers.h"

namespace hostsim {

class BusyClock {
 public:
  void Start(std::chrono::milliseconds period) { until_ = std::chrono::steady_clock::now() + period; }
  bool busy() const { return std::chrono::steady_clock::now() < until_; }

 private:
  std::chrono::steady_clock::time_point until_{};
};

class BusyMessageFilter final : public IMessageFilter {
 public:
  explicit BusyMessageFilter(const BusyClock& clock) : clock_(clock) {}
  BusyMessageFilter(const BusyMessageFilter&) = delete;
  BusyMessageFilter& operator=(const BusyMessageFilter&) = delete;

  long turnedAway() const { return turnedAway_; }
  void ClearCount() { turnedAway_ = 0; }

  // IUnknown: lives on the server's stack, longer than any count COM takes.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IMessageFilter) {
      *object = static_cast<IMessageFilter*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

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
