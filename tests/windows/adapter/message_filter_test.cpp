// The thread's message filter: a call the host rejects as busy comes straight back to the
// adapter, which does the waiting; input stays out while a call is under way.
#include <gtest/gtest.h>

#include "host/com/message_filter.h"
#include "host/com/scoped.h"

namespace {

using host::com::MessageFilter;

constexpr DWORD kCancel = static_cast<DWORD>(-1);

TEST(MessageFilterTest, LeavesTheWaitingForABusyHostToTheAdapter) {
  // COM would time each call of an operation afresh; the adapter's retry counts from the
  // operation's first call (adapter_test.cpp).
  MessageFilter filter;
  EXPECT_EQ(filter.RetryRejectedCall(nullptr, 0, SERVERCALL_RETRYLATER), kCancel);
  EXPECT_EQ(filter.RetryRejectedCall(nullptr, 9'900, SERVERCALL_RETRYLATER), kCancel);
  EXPECT_EQ(filter.RetryRejectedCall(nullptr, 0, SERVERCALL_REJECTED), kCancel);
}

TEST(MessageFilterTest, KeepsInputOutWhileACallWaits) {
  MessageFilter filter;
  EXPECT_EQ(filter.MessagePending(nullptr, 500, PENDINGTYPE_TOPLEVEL), static_cast<DWORD>(PENDINGMSG_WAITDEFPROCESS));
  EXPECT_EQ(filter.HandleInComingCall(CALLTYPE_TOPLEVEL, nullptr, 0, nullptr), static_cast<DWORD>(SERVERCALL_ISHANDLED));
}

TEST(MessageFilterTest, IsTheThreadsFilterForItsLifetime) {
  host::com::ScopedCoInitialize apartment;
  ASSERT_TRUE(apartment.ok());
  {
    host::com::ScopedMessageFilter scoped;
    ASSERT_EQ(scoped.result(), S_OK);
    // Registering another filter hands back ours as the previous one.
    host::com::ComPtr<IMessageFilter> ours;
    ASSERT_EQ(CoRegisterMessageFilter(nullptr, ours.GetAddressOf()), S_OK);
    EXPECT_NE(ours, nullptr);
    host::com::ComPtr<IMessageFilter> none;
    CoRegisterMessageFilter(ours.Get(), none.GetAddressOf());
    EXPECT_EQ(none, nullptr);
  }
  host::com::ComPtr<IMessageFilter> after;
  ASSERT_EQ(CoRegisterMessageFilter(nullptr, after.GetAddressOf()), S_OK);
  EXPECT_EQ(after, nullptr);  // the previous (none) is back
}

}  // namespace
