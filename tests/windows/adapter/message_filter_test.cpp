// The thread's message filter: a call the host rejects as busy comes straight back to the
// adapter, which does the waiting; input stays out while a call is under way.
#include <gtest/gtest.h>

#include "host/com/message_filter.h"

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

}  // namespace
