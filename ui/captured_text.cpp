#include "ui/captured_text.h"

#include <array>
#include <charconv>
#include <cstdint>

#include "core/line_type.h"
#include "host/text.h"

namespace ui {

namespace {

using host::Ascii;
using host::DecimalDigits;
using host::Text;

// The shortest form that reads back as the same double, and never in the user's locale:
// the host's widths are small numbers of metres such as 0.00025.
Text Shortest(double value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  return Ascii(std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())));
}

// "line width" as the start of a line: "Line width: ". The words are lower-case ASCII.
Text AsHeading(std::u16string_view words) {
  Text heading(words);
  heading[0] = static_cast<char16_t>(heading[0] - u'a' + u'A');
  return heading + u": ";
}

}  // namespace

std::u16string DescribeCaptured(core::Property property, const core::WorkingState& state) {
  if (!state.captured[property]) return u"Could not be read from the source object: not copied";
  const Text heading = AsHeading(core::kPropertyWords[property]);
  switch (property) {
    case core::Property::Layer:
      return heading + (state.strLayer.empty() ? Text(u"(no name)") : state.strLayer);
    case core::Property::Color: {
      // The host's colour is laid out like a COLORREF: 0x00BBGGRR.
      const auto bits = static_cast<std::uint32_t>(state.lngColor);
      return heading + DecimalDigits(bits & 0xFF) + u", " + DecimalDigits((bits >> 8) & 0xFF) + u", " +
             DecimalDigits((bits >> 16) & 0xFF) + u" (red, green, blue)";
    }
    case core::Property::Width:
      return heading + Shortest(state.dblWidth);
    case core::Property::LineType:
      return heading + core::DashNameToWrite(state.strDashName);
  }
  return {};
}

}  // namespace ui
