#include "core/captured_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/line_type.h"
#include "host/text.h"

namespace core {

namespace {

using host::Ascii;
using host::DecimalDigits;
using host::Text;

// The shortest form that reads back as the same double, and never in the user's locale:
// the host's widths are small numbers of metres such as 0.00025, written out in full. Far
// from those, where fixed notation would run to hundreds of digits, the scientific form, as
// JavaScript prints numbers.
Text Shortest(double value) {
  if (std::isnan(value)) return u"NaN";
  if (std::isinf(value)) return value > 0 ? u"Infinity" : u"-Infinity";
  const double magnitude = std::fabs(value);
  const bool fixed = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21);
  // Either form fits: fixed notation takes 25 characters at most in that range, scientific 24.
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    fixed ? std::chars_format::fixed : std::chars_format::scientific);
  if (result.ec != std::errc{}) return u"?";
  return Ascii(std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
}

// "line width" as the start of a line: "Line width: ". The words are lower-case ASCII.
Text AsHeading(std::u16string_view words) {
  Text heading(words);
  heading[0] = static_cast<char16_t>(heading[0] - u'a' + u'A');
  return heading + u": ";
}

}  // namespace

std::u16string DescribeCaptured(Property property, const WorkingState& state) {
  if (!state.captured[property]) return u"Could not be read from the source object: not copied";
  const Text heading = AsHeading(kPropertyWords[property]);
  switch (property) {
    case Property::Layer: return heading + (state.strLayer.empty() ? Text(u"(no name)") : state.strLayer);
    case Property::Color: {
      // The host's colour is laid out like a COLORREF: 0x00BBGGRR.
      const auto bits = static_cast<std::uint32_t>(state.lngColor);
      return heading + DecimalDigits(bits & 0xFF) + u", " + DecimalDigits((bits >> 8) & 0xFF) + u", " +
             DecimalDigits((bits >> 16) & 0xFF) + u" (red, green, blue)";
    }
    case Property::Width: return heading + Shortest(state.dblWidth);
    case Property::LineType: return heading + DashNameToWrite(state.strDashName);
  }
  return {};
}

}  // namespace core
