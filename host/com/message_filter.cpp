#include "host/com/message_filter.h"

namespace host::com {

DWORD MessageFilter::HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) {
  // The only objects the program serves are what its windows tell assistive technology: they
  // answer from the window's state and run nothing, so they are taken at any time, also while
  // a host call waits.
  return SERVERCALL_ISHANDLED;
}

DWORD MessageFilter::RetryRejectedCall(HTASK, DWORD, DWORD) {
  // COM would time each call on its own; the adapter retries the call this fails with
  // (RPC_E_CALL_REJECTED) within the limit of the whole operation.
  return static_cast<DWORD>(-1);
}

DWORD MessageFilter::MessagePending(HTASK, DWORD, DWORD) {
  // Paint and activation go on; mouse and keyboard wait until the call has returned.
  return PENDINGMSG_WAITDEFPROCESS;
}

}  // namespace host::com
