// How the simulated host's texts travel: UTF-8 in scenario files, on the pipe and in the
// model's names, UTF-16 where the host exchanges them.
#pragma once

#include <string>
#include <string_view>

#include "host/text.h"

namespace sim {

// What becomes of bytes that are not UTF-8: refused (sim::Refusal), or each one shown as
// U+FFFD, as Windows decodes for display.
enum class BadBytes { Refuse, Replace };

host::Text FromUtf8(std::string_view utf8, BadBytes bad = BadBytes::Refuse);
// An unpaired surrogate passes through as its own code.
std::string ToUtf8(std::u16string_view text);
// A wide text of the system (a path, a command-line word: UTF-16 on Windows), the same way.
std::string ToUtf8(std::wstring_view text);

}  // namespace sim
