#include "ui/captured_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/line_type.h"
#include "host/text.h"

namespace ui {

namespace {

using host::Ascii;
using host::Decimal;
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

}  // namespace

std::u16string DescribeCaptured(core::CheckBox box, const core::WorkingState& state) {
  if (!state.captured.of(box)) return u"Could not be read from the source object: not copied";
  switch (box) {
    case core::CheckBox::chkLayer:
      return state.strLayer.empty() ? Text(u"Layer: (no name)") : u"Layer: " + state.strLayer;
    case core::CheckBox::chkColor: {
      // The host's colour is laid out like a COLORREF: 0x00BBGGRR.
      const auto bits = static_cast<std::uint32_t>(state.lngColor);
      return u"Color: " + Decimal(bits & 0xFF) + u", " + Decimal((bits >> 8) & 0xFF) + u", " + Decimal((bits >> 16) & 0xFF) +
             u" (red, green, blue)";
    }
    case core::CheckBox::chkWidth:
      return u"Line width: " + Shortest(state.dblWidth);
    case core::CheckBox::chkLtype:
      return u"Line type: " + core::DashNameToWrite(state.strDashName);
  }
  return {};
}

}  // namespace ui
