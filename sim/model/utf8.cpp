/*
 * Converts text between UTF-8 and UTF-16 by hand, one code point at a time. Both directions handle
 * surrogate pairs, and the wide-text overload goes through UTF-16 so that it shares the other
 * overload's encoding.
 */
#include "sim/model/utf8.h"

#include "sim/model/refusal.h"

namespace sim {

namespace {

// One code point, as one UTF-16 unit or a surrogate pair.
void AppendUtf16(std::u16string& text, char32_t code) {
  // Code points above U+FFFF need two units: U+1F600 less 0x10000 is 0xF600, whose upper bits give
  // 0xD83D and lower ten bits 0xDE00.
  if (code >= 0x10000) {
    code -= 0x10000;
    text.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
    text.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
  } else {
    text.push_back(static_cast<char16_t>(code));
  }
}

}  // namespace

host::Text FromUtf8(std::string_view utf8, BadBytes bad) {
  host::Text text;
  for (std::size_t i = 0; i < utf8.size();) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    int extra = byte < 0x80 ? 0 : byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : -1;
    bool whole = extra >= 0 && utf8.size() - i > static_cast<std::size_t>(extra);
    // The mask strips the length marker from the lead byte: E2 82 AC starts as 2, and two
    // continuation bytes of six bits each make it 0x20AC.
    auto code = static_cast<char32_t>(extra <= 0 ? byte : byte & (0x3F >> extra));
    for (int k = 1; whole && k <= extra; ++k) {
      auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      whole = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    if (!whole) {
      if (bad == BadBytes::Refuse) throw Refusal("the text is not UTF-8");
      text.push_back(u'\uFFFD');
      // Only one byte is skipped, so decoding resumes at the very next one: E2 82 followed by "A"
      // gives two U+FFFD and then the "A".
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(extra + 1);
    AppendUtf16(text, code);
  }
  return text;
}

std::string ToUtf8(std::u16string_view text) {
  std::string utf8;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t code = text[i];
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
      code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (code < 0x80) {
      utf8.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      utf8.push_back(static_cast<char>(0xC0 | (code >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      utf8.push_back(static_cast<char>(0xE0 | (code >> 12)));
      utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      utf8.push_back(static_cast<char>(0xF0 | (code >> 18)));
      utf8.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return utf8;
}

std::string ToUtf8(std::wstring_view text) {
  std::u16string utf16;
  utf16.reserve(text.size());
  // A whole code point each where wchar_t is 32 bits wide.
  for (wchar_t c : text) AppendUtf16(utf16, static_cast<char32_t>(c));
  return ToUtf8(utf16);
}

}  // namespace sim
