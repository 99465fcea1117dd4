// The tooltip of each check box: the captured value as Match would write it.
#include <gtest/gtest.h>

#include "ui/captured_text.h"

namespace ui {
namespace {

using core::Property;

// Marks all four properties as read, so a test that needs an unread one clears its flag
// afterwards.
core::WorkingState Captured(host::Text layer, std::int32_t color, double width, host::Text dash) {
  core::WorkingState state;
  state.strLayer = std::move(layer);
  state.lngColor = color;
  state.dblWidth = width;
  state.strDashName = std::move(dash);
  state.captured = {true, true, true, true};
  return state;
}

TEST(CapturedText, SaysWhatEachBoxWouldWrite) {
  struct Case {
    Property property;
    core::WorkingState state;
    std::u16string text;
  };
  // Each case fills only the field its property uses and leaves the others zero or empty.
  // 0x00336699 has 0x99 in its low byte, so red comes out as 153; -1 sets every bit and still
  // gives 255 for each channel. A dash name of spaces alone reads as Continuous, while one
  // starting with a tab is kept as it is.
  const Case cases[] = {
      {Property::Layer, Captured(u"Outline", 0, 0, u""), u"Layer: Outline"},
      {Property::Layer, Captured(u"", 0, 0, u""), u"Layer: (no name)"},
      // The host's colour is 0x00BBGGRR.
      {Property::Color, Captured(u"", 0x00336699, 0, u""), u"Color: 153, 102, 51 (red, green, blue)"},
      {Property::Color, Captured(u"", -1, 0, u""), u"Color: 255, 255, 255 (red, green, blue)"},
      {Property::Width, Captured(u"", 0, 0.00025, u""), u"Line width: 0.00025"},
      {Property::Width, Captured(u"", 0, 0.0005, u""), u"Line width: 0.0005"},
      {Property::Width, Captured(u"", 0, 0, u""), u"Line width: 0"},
      {Property::LineType, Captured(u"", 0, 0, u"Dash Dot"), u"Line type: Dash Dot"},
      {Property::LineType, Captured(u"", 0, 0, u"   "), u"Line type: Continuous"},
      {Property::LineType, Captured(u"", 0, 0, u"\tTab"), u"Line type: \tTab"},
  };
  // The narrowed text only labels a failure; the comparison itself uses the full UTF-16 string.
  for (const Case& c : cases)
    EXPECT_EQ(DescribeCaptured(c.property, c.state), c.text) << host::ToAsciiLossy(c.text);
}

TEST(CapturedText, SaysWhenAPropertyWasNotRead) {
  core::WorkingState state = Captured(u"Outline", 255, 0.5, u"Dash");
  // The colour still holds 255, so the flag alone must decide the answer, and only for its own
  // property.
  state.captured[Property::Color] = false;
  EXPECT_EQ(DescribeCaptured(Property::Color, state), u"Could not be read from the source object: not copied");
  EXPECT_EQ(DescribeCaptured(Property::Layer, state), u"Layer: Outline");
}

}  // namespace
}  // namespace ui
