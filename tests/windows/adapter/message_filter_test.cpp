// The thread's message filter, asked directly: Windows asks it whenever the host keeps a call
// waiting or turns one away, and Wine never does, so no call through hostsim reaches it.
#include <gtest/gtest.h>

#include "host/com/message_filter.h"

namespace {

// Every call from outside is taken: the only objects the program serves are its windows'
// accessibility objects.
TEST(MessageFilterTest, TakesEveryIncomingCall) {
  host::com::MessageFilter filter;
  const struct {
    const char* what;
    DWORD callType;
  } rows[] = {
      {"top-level", CALLTYPE_TOPLEVEL},
      {"nested", CALLTYPE_NESTED},
      {"asynchronous", CALLTYPE_ASYNC},
      {"top-level while a call waits", CALLTYPE_TOPLEVEL_CALLPENDING},
      {"asynchronous while a call waits", CALLTYPE_ASYNC_CALLPENDING},
  };
  for (const auto& row : rows)
    EXPECT_EQ(filter.HandleInComingCall(row.callType, nullptr, 0, nullptr), 0u) << row.what;  // SERVERCALL_ISHANDLED
}

// A call the host turns away goes back to the adapter at once, whatever the reason and however
// long it has waited: -1 cancels it, where 0 to 99 would have COM retry it at once, and on
// without end while Solid Edge shows a dialog, and 100 or more after as many milliseconds.
TEST(MessageFilterTest, HandsEveryRejectedCallBackAtOnce) {
  host::com::MessageFilter filter;
  const struct {
    const char* what;
    DWORD rejection;
    DWORD waited;  // milliseconds since the call was made
  } rows[] = {
      {"busy, at once", SERVERCALL_RETRYLATER, 0},
      {"busy, after a while", SERVERCALL_RETRYLATER, 9'000},
      {"busy, after a long while", SERVERCALL_RETRYLATER, 60'000},
      {"rejected, at once", SERVERCALL_REJECTED, 0},
      {"rejected, after a while", SERVERCALL_REJECTED, 9'000},
  };
  for (const auto& row : rows)
    EXPECT_EQ(filter.RetryRejectedCall(nullptr, row.waited, row.rejection), 0xFFFFFFFFu) << row.what;
}

// While a call waits, window messages are handled as by default: paint and activation go on,
// input waits for the call's end.
TEST(MessageFilterTest, LetsTheDefaultHandlingRunWhileACallWaits) {
  host::com::MessageFilter filter;
  const struct {
    const char* what;
    DWORD pending;
    DWORD waited;
  } rows[] = {
      {"top-level, at once", PENDINGTYPE_TOPLEVEL, 0},
      {"top-level, after a while", PENDINGTYPE_TOPLEVEL, 9'000},
      {"nested", PENDINGTYPE_NESTED, 0},
  };
  for (const auto& row : rows)
    EXPECT_EQ(filter.MessagePending(nullptr, row.waited, row.pending), 2u) << row.what;  // PENDINGMSG_WAITDEFPROCESS
}

}  // namespace
