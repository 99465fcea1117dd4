// The tooltip of each check box: the captured value as Match would write it.
#include <gtest/gtest.h>

#include <limits>

#include "core/captured_text.h"

namespace quorvel_test {
namespace {

using core::DescribeCaptured;
using core::Property;

// Fills in all four values and marks all four as captured, so that DescribeCaptured has a value to
// word whichever property is asked for. A case sets the field it is about and leaves the others
// empty or zero; the test of an unread property clears its flag afterwards.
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
  // 0x00336699 splits from the low byte up: 0x99 is 153 for red, 0x66 is 102 for green, 0x33 is 51
  // for blue. In -1 all bits are set, so each of the three bytes gives 255. A dash name of nothing
  // but spaces reads as Continuous, while a tab before other text is kept as it came.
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
  for (const Case& c : cases) EXPECT_EQ(DescribeCaptured(c.property, c.state), c.text) << host::ToAsciiLossy(c.text);
}

// Whatever double the host gives reads as a number: fixed notation from a millionth to 1e21,
// the shortest scientific form beyond, words for what is not a finite number.
TEST(CapturedText, WritesEveryWidthReadably) {
  using limits = std::numeric_limits<double>;
  // The cases sit on both sides of each switch of notation: 9.5e-7 is just under a millionth and
  // comes out scientific, -1e-6 is still fixed; 1e21 is already scientific, while a 21-digit whole
  // number is written out. Minus zero keeps its sign, but a NaN loses it.
  const struct {
    double width;
    std::u16string text;
  } cases[] = {
      {5e-324, u"Line width: 5e-324"},
      {limits::denorm_min(), u"Line width: 5e-324"},
      {1e-310, u"Line width: 1e-310"},
      {limits::min(), u"Line width: 2.2250738585072014e-308"},
      {1.25e-21, u"Line width: 1.25e-21"},
      {9.5e-7, u"Line width: 9.5e-07"},
      {-1e-6, u"Line width: -0.000001"},
      {1.2345678901234567e-6, u"Line width: 0.0000012345678901234567"},
      {-1.2345678901234567e20, u"Line width: -123456789012345667584"},  // the exact value: as short
      {1e21, u"Line width: 1e+21"},
      {1e308, u"Line width: 1e+308"},
      {limits::max(), u"Line width: 1.7976931348623157e+308"},
      {limits::lowest(), u"Line width: -1.7976931348623157e+308"},
      {123456789012.5, u"Line width: 123456789012.5"},
      {-0.0, u"Line width: -0"},
      {limits::quiet_NaN(), u"Line width: NaN"},
      {-limits::quiet_NaN(), u"Line width: NaN"},
      {limits::infinity(), u"Line width: Infinity"},
      {-limits::infinity(), u"Line width: -Infinity"},
  };
  for (const auto& c : cases) {
    const std::u16string text = DescribeCaptured(Property::Width, Captured(u"", 0, c.width, u""));
    EXPECT_EQ(text, c.text) << host::ToAsciiLossy(text);
    EXPECT_EQ(text.find(u'\0'), std::u16string::npos) << host::ToAsciiLossy(c.text);
  }
}

TEST(CapturedText, SaysWhenAPropertyWasNotRead) {
  // 255 is a valid colour, pure red, so it is the cleared flag and not the stored number that
  // brings the message. The flags count one by one: the layer is still described.
  core::WorkingState state = Captured(u"Outline", 255, 0.5, u"Dash");
  state.captured[Property::Color] = false;
  EXPECT_EQ(DescribeCaptured(Property::Color, state), u"Could not be read from the source object: not copied");
  EXPECT_EQ(DescribeCaptured(Property::Layer, state), u"Layer: Outline");
}

}  // namespace
}  // namespace quorvel_test
