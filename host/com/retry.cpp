#include "host/com/retry.h"

namespace host::com {

namespace {

// The one place the thread's message loop runs during a call; it stays the same for
// every call the program makes.
void WaitBeforeRetry(std::chrono::milliseconds interval) {
  const auto deadline = std::chrono::steady_clock::now() + interval;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left.count()), QS_PAINT, 0);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&msg);
  }
}

}  // namespace

BusyWait::BusyWait(const RetryPolicy& policy) : policy_(policy), start_(Now()) {}

std::chrono::steady_clock::time_point BusyWait::Now() const {
  return policy_.clock ? policy_.clock->Now() : std::chrono::steady_clock::now();
}

bool BusyWait::Again() {
  if (Now() - start_ + policy_.interval > policy_.limit) return false;
  if (policy_.clock) {
    policy_.clock->Wait(policy_.interval);
  } else {
    WaitBeforeRetry(policy_.interval);
  }
  return true;
}

}  // namespace host::com
