// The registration of the calling thread's COM message filter, for a scope.
#pragma once

#include <windows.h>
#include <objbase.h>

#include "win32/com.h"

namespace win32 {

// Registers `filter` on the calling thread (a single-threaded apartment) and puts the filter
// it replaced back when it goes, on every way out of the scope. `filter` must outlive it.
class UniqueMessageFilterRegistration {
 public:
  explicit UniqueMessageFilterRegistration(IMessageFilter* filter) noexcept
      : ok_(SUCCEEDED(CoRegisterMessageFilter(filter, previous_.GetAddressOf()))) {}
  UniqueMessageFilterRegistration(const UniqueMessageFilterRegistration&) = delete;
  UniqueMessageFilterRegistration& operator=(const UniqueMessageFilterRegistration&) = delete;
  ~UniqueMessageFilterRegistration() {
    if (!ok_) return;
    ComPtr<IMessageFilter> ours;
    CoRegisterMessageFilter(previous_.Get(), ours.GetAddressOf());
  }

  // False outside a single-threaded apartment, where COM takes no message filter.
  bool ok() const noexcept { return ok_; }

 private:
  ComPtr<IMessageFilter> previous_;
  bool ok_;
};

}  // namespace win32
