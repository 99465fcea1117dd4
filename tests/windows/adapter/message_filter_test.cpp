// The thread's message filter: how long a call the host rejects as busy is retried.
#include <gtest/gtest.h>

#include <chrono>

#include "host/com/message_filter.h"

namespace {

using host::com::MessageFilter;
using host::com::RetryPolicy;
using namespace std::chrono_literals;

constexpr DWORD kCancel = static_cast<DWORD>(-1);

TEST(MessageFilterTest, RetriesABusyHostAtTheIntervalUntilTheLimit) {
  MessageFilter filter(RetryPolicy{100ms, 10'000ms});
  EXPECT_EQ(filter.RetryRejectedCall(nullptr, 0, SERVERCALL_RETRYLATER), 100u);
  EXPECT_EQ(filter.RetryRejectedCall(nullptr, 9'900, SERVERCALL_RETRYLATER), 100u);
  EXPECT_EQ(filter.RetryRejectedCall(nullptr, 9'901, SERVERCALL_RETRYLATER), kCancel);
  EXPECT_EQ(filter.RetryRejectedCall(nullptr, 60'000, SERVERCALL_RETRYLATER), kCancel);
  // A plain rejection is not waited for here (the adapter retries the failed call).
  EXPECT_EQ(filter.RetryRejectedCall(nullptr, 0, SERVERCALL_REJECTED), kCancel);
}

TEST(MessageFilterTest, KeepsInputOutWhileACallWaits) {
  MessageFilter filter(RetryPolicy{});
  EXPECT_EQ(filter.MessagePending(nullptr, 500, PENDINGTYPE_TOPLEVEL), static_cast<DWORD>(PENDINGMSG_WAITDEFPROCESS));
  EXPECT_EQ(filter.HandleInComingCall(CALLTYPE_TOPLEVEL, nullptr, 0, nullptr), static_cast<DWORD>(SERVERCALL_ISHANDLED));
}

}  // namespace
