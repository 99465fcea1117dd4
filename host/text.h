// Text as the host exchanges it: UTF-16, of any length; empty and missing are the same.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace host {

using Text = std::u16string;

// Messages and logs are built from ASCII literals; this keeps that readable.
inline Text Ascii(std::string_view ascii) { return Text(ascii.begin(), ascii.end()); }

// Whole numbers as people read them in messages: plain digits, never in the user's locale.
inline Text DecimalDigits(std::int64_t n) { return Ascii(std::to_string(n)); }

// For diagnostics only (test output, logs of the simulated host): non-ASCII becomes '?'.
inline std::string ToAsciiLossy(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

}  // namespace host
