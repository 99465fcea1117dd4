// A running Quorvel attached to hostsim's sample drawing, its main window on screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/windows/ui/session.h"

namespace uitest {

struct TwipsBox {
  int left, top, width, height;
};

// Twips as pixels at `dpi`, to the nearest pixel (a half pixel up), worked out here rather
// than taken from the program: 1440 twips make an inch.
constexpr int PixelsAt(UINT dpi, int twips) { return (2 * twips * static_cast<int>(dpi) + 1440) / 2880; }

// Each edge on its own, so that boxes that touch in twips touch on screen.
constexpr RECT PixelsAt(UINT dpi, const TwipsBox& box) {
  return RECT{PixelsAt(dpi, box.left), PixelsAt(dpi, box.top), PixelsAt(dpi, box.left + box.width),
              PixelsAt(dpi, box.top + box.height)};
}

// The link label's text as shipped, written out here: the tests find the label by it.
inline constexpr std::wstring_view kLinkText = L"www.example.com/quorvel";

inline constexpr std::wstring_view kCheckBoxes[] = {L"&Layer", L"&Color", L"Line &width", L"Line &type"};

inline std::string Narrow(std::wstring_view text) { return std::string(text.begin(), text.end()); }

// The sample drawing with a source whose colour cannot be read: start-up greys that box.
inline std::vector<std::string_view> SampleDrawingWithoutColor() {
  std::vector<std::string_view> drawing = kSampleDrawing;
  drawing.push_back("fault source.style LinearColor");
  return drawing;
}

class MainWindow : public testing::Test {
 protected:
  // The drawing hostsim serves; a test class changes it to start from another host.
  virtual std::vector<std::string_view> Drawing() const { return kSampleDrawing; }

  void SetUp() override {
    ParkMousePointer();
    host_ = std::make_unique<HostSim>(Drawing());
    ASSERT_EQ(host_->failure(), "");
    quorvel_.emplace(StartQuorvel());
    form_ = WaitForForm1(*quorvel_);
    ASSERT_TRUE(form_) << "the main window did not appear";
  }

  // A control of the main window by its caption (a picture by its accessible name).
  HWND Control(std::wstring_view text) const {
    const HWND control = driver::ChildWithText(form_, text);
    EXPECT_TRUE(control) << "no control " << Narrow(text);
    return control;
  }

  // The DPI the tests run at: the system's, which the main window has on the primary screen.
  // Not GetDpiForWindow: for another process's window, Wine 8 answers with the DPI of the
  // session before when it has just changed.
  static UINT Dpi() { return GetDpiForSystem(); }

  // BST_CHECKED or BST_UNCHECKED, as the check box says now.
  LRESULT Ticked(std::wstring_view box) const { return SendMessageW(Control(box), BM_GETCHECK, 0, 0); }

  std::unique_ptr<HostSim> host_;
  std::optional<driver::ChildProcess> quorvel_;  // after host_: ended before hostsim is
  HWND form_ = nullptr;
};

}  // namespace uitest
