#include "host/com/message_filter.h"

namespace host::com {

HRESULT MessageFilter::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IMessageFilter) {
    *object = static_cast<IMessageFilter*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

DWORD MessageFilter::HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) {
  // The program serves no objects; nothing calls in.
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

ScopedMessageFilter::ScopedMessageFilter() {
  result_ = CoRegisterMessageFilter(&filter_, previous_.GetAddressOf());
}

ScopedMessageFilter::~ScopedMessageFilter() {
  if (SUCCEEDED(result_)) {
    ComPtr<IMessageFilter> ours;
    CoRegisterMessageFilter(previous_.Get(), ours.GetAddressOf());
  }
}

}  // namespace host::com
