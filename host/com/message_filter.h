// The thread's COM message filter: how the program behaves while the host keeps a call
// waiting or rejects it as busy.
#pragma once

#include "win32/not_owned_by_com.h"

namespace host::com {

// Lives inside its owner (ComAutomation), which registers it on the thread for as long as it
// lives itself and so outlasts every count COM holds.
class MessageFilter final : public win32::NotOwnedByCom<IMessageFilter> {
 public:
  // IMessageFilter
  DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD call_type, HTASK caller, DWORD tick_count,
                                             LPINTERFACEINFO interface_info) override;
  // Hands a rejected call straight back: the adapter's retry does the waiting.
  DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK callee, DWORD tick_count, DWORD reject_type) override;
  DWORD STDMETHODCALLTYPE MessagePending(HTASK callee, DWORD tick_count, DWORD pending_type) override;
};

}  // namespace host::com
