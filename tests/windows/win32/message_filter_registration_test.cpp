// The thread's message filter for a scope: ours while it lives, the one it replaced afterwards,
// and every count COM took on ours given back.
#include <gtest/gtest.h>

#include "win32/com.h"
#include "win32/message_filter_registration.h"
#include "win32/not_owned_by_com.h"

namespace {

using win32::ComPtr;

// The tests keep these as locals, so COM's counts must not decide their lifetime; refs() shows how
// many are still held.
class Filter final : public win32::NotOwnedByCom<IMessageFilter> {
 public:
  DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override {
    return SERVERCALL_ISHANDLED;
  }
  DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD) override { return static_cast<DWORD>(-1); }
  DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }
};

// The thread's filter now, left in place.
ComPtr<IMessageFilter> CurrentFilter() {
  // COM has no call that only reads the filter: registering null hands back the current one, which
  // is then registered again. In between the thread has none.
  ComPtr<IMessageFilter> current;
  EXPECT_EQ(CoRegisterMessageFilter(nullptr, current.GetAddressOf()), S_OK);
  ComPtr<IMessageFilter> none;
  CoRegisterMessageFilter(current.Get(), none.GetAddressOf());
  return current;
}

TEST(UniqueMessageFilterRegistrationTest, IsTheThreadsFilterForItsLifetimeThenPutsThePreviousOneBack) {
  // A message filter needs a single-threaded apartment, so this comes first and, as the first
  // local, is also left last.
  win32::UniqueCoInitialize apartment;
  ASSERT_TRUE(apartment.ok());
  // Declared before the scopes, so both filters outlive their registrations.
  Filter outer, inner;
  {
    const win32::UniqueMessageFilterRegistration outerScope(&outer);
    ASSERT_TRUE(outerScope.ok());
    EXPECT_EQ(CurrentFilter().Get(), &outer);
    {
      const win32::UniqueMessageFilterRegistration innerScope(&inner);
      ASSERT_TRUE(innerScope.ok());
      EXPECT_EQ(CurrentFilter().Get(), &inner);
    }
    // The pointer CurrentFilter returns is a temporary, gone at the end of this statement, so it
    // adds nothing to the counts read below.
    EXPECT_EQ(CurrentFilter().Get(), &outer) << "the filter the inner scope replaced is not back";
    EXPECT_EQ(inner.refs(), 0u) << "COM still holds the inner filter";
  }
  EXPECT_EQ(CurrentFilter(), nullptr);
  EXPECT_EQ(outer.refs(), 0u) << "COM still holds the outer filter";
}

TEST(UniqueMessageFilterRegistrationTest, OutsideAnApartmentTakesNoFilterAndPutsNothingBack) {
  Filter filter;
  {
    // No apartment is entered in this test, so the registration is refused.
    const win32::UniqueMessageFilterRegistration scope(&filter);
    EXPECT_FALSE(scope.ok());
  }
  EXPECT_EQ(filter.refs(), 0u);
}

}  // namespace
