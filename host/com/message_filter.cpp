#include "host/com/message_filter.h"

namespace host::com {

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

DWORD MessageFilter::HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) {
  // The program serves no objects; nothing calls in.
  return SERVERCALL_ISHANDLED;
}

DWORD MessageFilter::RetryRejectedCall(HTASK, DWORD tick_count, DWORD reject_type) {
  // A plain rejection is final here; the adapter still retries the call it fails with.
  if (reject_type != SERVERCALL_RETRYLATER) return static_cast<DWORD>(-1);
  if (std::chrono::milliseconds(tick_count) + policy_.interval > policy_.limit) return static_cast<DWORD>(-1);
  return static_cast<DWORD>(policy_.interval.count());
}

DWORD MessageFilter::MessagePending(HTASK, DWORD, DWORD) {
  // Paint and activation go on; mouse and keyboard wait until the call has returned.
  return PENDINGMSG_WAITDEFPROCESS;
}

}  // namespace host::com
