// The thread's COM message filter: how the program behaves while the host keeps a call
// waiting or rejects it as busy.
#pragma once

#include "host/com/com_headers.h"

namespace host::com {

class MessageFilter final : public IMessageFilter {
 public:
  MessageFilter() = default;
  MessageFilter(const MessageFilter&) = delete;
  MessageFilter& operator=(const MessageFilter&) = delete;

  // IUnknown. Lives inside its ScopedMessageFilter, which outlasts every count COM holds.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs_; }

  // IMessageFilter
  DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD call_type, HTASK caller, DWORD tick_count,
                                             LPINTERFACEINFO interface_info) override;
  // Hands a rejected call straight back: the adapter's retry does the waiting.
  DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK callee, DWORD tick_count, DWORD reject_type) override;
  DWORD STDMETHODCALLTYPE MessagePending(HTASK callee, DWORD tick_count, DWORD pending_type) override;

  ULONG refs() const { return refs_; }

 private:
  ULONG refs_ = 0;
};

// Registers a MessageFilter on the calling thread (a single-threaded apartment) and puts
// the previous filter back when it goes.
class ScopedMessageFilter {
 public:
  ScopedMessageFilter();
  ~ScopedMessageFilter();
  ScopedMessageFilter(const ScopedMessageFilter&) = delete;
  ScopedMessageFilter& operator=(const ScopedMessageFilter&) = delete;

  // Fails outside a single-threaded apartment; the adapter's retry works all the same.
  HRESULT result() const { return result_; }

 private:
  MessageFilter filter_;
  ComPtr<IMessageFilter> previous_;
  HRESULT result_;
};

}  // namespace host::com
