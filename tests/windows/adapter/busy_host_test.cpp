// The program's thread while a host operation waits on a busy hostsim: its windows repaint
// and messages sent from other threads are served, but input posted to a window stays
// queued until the operation has returned, so no click starts a handler inside another.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/scope_exit.h"
#include "host/com/com_automation.h"
#include "host/solid_edge.h"
#include "sim/client/server_process.h"
#include "win32/com.h"
#include "win32/window_class.h"

namespace {

namespace se = host::solid_edge;

constexpr UINT kSentFromAnotherThread = WM_APP + 7;

struct Delivery {
  UINT message;
  bool duringCall;
};

class Recorder {
 public:
  explicit Recorder(const bool& inCall) : inCall_(inCall) {
    win32::RegisterWindowClass<Recorder>(GetModuleHandleW(nullptr), L"QuorvelBusyHostRecorder");
    CreateWindowExW(0, L"QuorvelBusyHostRecorder", L"recorder", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150,
                    nullptr, nullptr, GetModuleHandleW(nullptr), this);
  }
  ~Recorder() { DestroyWindow(hwnd_); }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT || message == WM_LBUTTONDOWN || message == kSentFromAnotherThread)
      deliveries_.push_back({message, inCall_});
    return DefWindowProcW(hwnd_, message, wParam, lParam);
  }

  // Every delivery of `message` so far, as whether it came during the call.
  std::vector<bool> When(UINT message) const {
    std::vector<bool> during;
    for (const Delivery& delivery : deliveries_)
      if (delivery.message == message) during.push_back(delivery.duringCall);
    return during;
  }
  void Forget() { deliveries_.clear(); }

  HWND hwnd_ = nullptr;

 private:
  const bool& inCall_;
  std::vector<Delivery> deliveries_;
};

void PumpUntilIdle() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// hostsim serving one document, attached to through the adapter, and a window on this thread.
class BusyHost : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(apartment_.ok());
    hostsim_.emplace(hostsim::WindowsPath(QUORVEL_HOSTSIM_EXE), "document Sheet1\n");
    ASSERT_EQ(hostsim_->failure(), "");
    window_.emplace(inCall_);
    ASSERT_NE(window_->hwnd_, nullptr);
    PumpUntilIdle();
    window_->Forget();
  }
  void TearDown() override {
    // The host's references go before hostsim and COM do.
    application_.reset();
    automation_.reset();
    window_.reset();
  }

  // Attached as quorvel.exe attaches: with the adapter's own settings.
  void Attach() {
    automation_.emplace();
    application_ = automation_->GetActiveObject(se::kProgId);
  }
  void Attach(host::com::RetryPolicy policy) {
    automation_.emplace(policy);
    application_ = automation_->GetActiveObject(se::kProgId);
  }

  // Makes hostsim busy for `period`, then queues a click on the window and a repaint.
  void BusyWithInputQueued(const char* period) {
    ASSERT_EQ(hostsim_->Send(std::string("busy ") + period), std::vector<std::string>{});
    ASSERT_EQ(hostsim_->Send("clear stats"), std::vector<std::string>{});
    PostMessageW(window_->hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    InvalidateRect(window_->hwnd_, nullptr, TRUE);
  }

  host::Value ReadActiveDocument() {
    inCall_ = true;
    const base::ScopeExit done([&] { inCall_ = false; });
    return application_.Get(se::application::kActiveDocument);
  }

  bool HostTurnedCallsAway() {
    const std::string stats = hostsim_->One("stats");
    return stats.find("rejected=") != std::string::npos && stats.find("rejected=0 ") == std::string::npos;
  }

  win32::UniqueCoInitialize apartment_;
  std::optional<hostsim::ServerProcess> hostsim_;
  std::optional<host::com::ComAutomation> automation_;
  host::Ref application_;
  bool inCall_ = false;
  std::optional<Recorder> window_;
};

// The settings quorvel.exe ships with, written out once: a busy host is asked again every
// 100 ms, for up to 10 s per operation, on the real clock.
TEST(ShippedRetry, AsksABusyHostAgainEvery100MsForUpTo10Seconds) {
  const win32::UniqueCoInitialize apartment;
  ASSERT_TRUE(apartment.ok());
  const host::com::ComAutomation shipped;
  EXPECT_EQ(shipped.retryPolicy().interval, std::chrono::milliseconds(100));
  EXPECT_EQ(shipped.retryPolicy().limit, std::chrono::milliseconds(10'000));
  EXPECT_EQ(shipped.retryPolicy().clock, nullptr);
}

// With the shipped settings.
TEST_F(BusyHost, WhileAReadWaitsOnlyPaintAndSentMessagesAreServedAndInputWaitsForItsEnd) {
  ASSERT_NO_FATAL_FAILURE(Attach());
  ASSERT_NO_FATAL_FAILURE(BusyWithInputQueued("1000"));
  // Blocks until this thread serves it, which it can do only inside the read below.
  std::thread sender([hwnd = window_->hwnd_] { SendMessageW(hwnd, kSentFromAnotherThread, 0, 0); });
  const host::Value document = ReadActiveDocument();
  sender.join();

  EXPECT_EQ(document.type(), host::ValueType::Dispatch);
  EXPECT_TRUE(HostTurnedCallsAway()) << "the read never had to wait";
  EXPECT_EQ(window_->When(WM_PAINT), std::vector<bool>{true}) << "the window did not repaint during the wait";
  EXPECT_EQ(window_->When(kSentFromAnotherThread), std::vector<bool>{true});
  EXPECT_EQ(window_->When(WM_LBUTTONDOWN), std::vector<bool>{}) << "input reached the window inside the call";

  PumpUntilIdle();
  EXPECT_EQ(window_->When(WM_LBUTTONDOWN), std::vector<bool>{false});
}

TEST_F(BusyHost, ARejectedCallComesBackSoTheOperationGivesUpAtItsOwnLimitWithInputStillQueued) {
  // COM left to time the retries itself would wait on a host busy for a minute.
  ASSERT_NO_FATAL_FAILURE(Attach({.interval = std::chrono::milliseconds(50), .limit = std::chrono::milliseconds(400)}));
  ASSERT_NO_FATAL_FAILURE(BusyWithInputQueued("60000"));
  try {
    ReadActiveDocument();
    ADD_FAILURE() << "a host busy past the limit was read";
  } catch (const host::HostError& error) {
    EXPECT_EQ(error.kind(), host::HostError::Kind::Busy) << error.what();
  }

  EXPECT_TRUE(HostTurnedCallsAway());
  EXPECT_EQ(window_->When(WM_LBUTTONDOWN), std::vector<bool>{});
  PumpUntilIdle();
  EXPECT_EQ(window_->When(WM_LBUTTONDOWN), std::vector<bool>{false});
  ASSERT_EQ(hostsim_->Send("busy 0"), std::vector<std::string>{});
}

}  // namespace
