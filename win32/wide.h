// Text as the project keeps it (UTF-16 in char16_t) and as Windows takes it (wchar_t): the
// same code units, so every crossing is a cast or a copy, never a conversion.
#pragma once

#include <string>
#include <string_view>

namespace win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

inline const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

// A NUL-terminated copy, for calls that take a C string.
inline std::wstring WideString(std::u16string_view text) { return std::wstring(Wide(text.data()), text.size()); }

inline std::u16string Utf16(const wchar_t* text, std::size_t length) {
  return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

}  // namespace win32
