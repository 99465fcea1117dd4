/*
 * Reads and writes the small notations of the command language: words, numbers, values and
 * geometries. SplitWords cuts a line into words, and the Parse functions turn their values into
 * typed data, refusing with sim::Refusal whatever does not fit completely. The Format functions
 * and Quote write the forms used in answers.
 */
#include "sim/script/syntax.h"

#include <charconv>
#include <system_error>

#include "sim/model/refusal.h"

namespace hostsim {

namespace {

[[noreturn]] void Fail(const std::string& why) { throw sim::Refusal(why); }

// `what` names the property at fault, so the same parser gives a fitting message for each caller.
[[noreturn]] void NotA(std::string_view what, std::string_view kind, std::string_view text) {
  Fail(std::string(what) + " must be " + std::string(kind) + ", not \"" + std::string(text) + "\"");
}

}  // namespace

std::int32_t ParseInt32(std::string_view text, std::string_view what) {
  const char* first = text.data();
  const char* last = first + text.size();
  // Hexadecimal is read as an unsigned bit pattern, so 0xFFFFFFFF gives -1. Decimal must fit the
  // signed range: 2147483648 is refused.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    std::uint32_t pattern = 0;
    auto [end, error] = std::from_chars(first + 2, last, pattern, 16);
    if (error == std::errc() && end == last) return static_cast<std::int32_t>(pattern);
  } else {
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    // from_chars stops at the first character it cannot use, so `end` must be checked too;
    // otherwise "12abc" would pass as 12.
    if (error == std::errc() && end == last) return value;
  }
  NotA(what, "a 32-bit integer", text);
}

double ParseDouble(std::string_view text, std::string_view what) {
  double value = 0;
  // from_chars ignores the locale, so the decimal separator is a point on every system.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) NotA(what, "a number", text);
  return value;
}

long ParseCount(std::string_view text, std::string_view what) {
  long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) NotA(what, "a whole number", text);
  return value;
}

std::string FormatNumber(double value) {
  char buffer[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same double, 0.1
  // as "0.1". That fits in 32 characters for any double.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

host::Value ParseValue(const Word& word, std::string_view what) {
  // Quotes decide the type and so are checked first: type=5 is a number, type="5" a text, and
  // type="empty" the text, not the empty value.
  if (word.quoted) return host::Value::Str(FromUtf8(word.value));
  if (word.value == "empty") return host::Value();
  if (word.value == "null") return host::Value::Null();
  return host::Value::I4(ParseInt32(word.value, what));
}

std::string FormatValue(const host::Value& value) {
  switch (value.type()) {
    case host::ValueType::Empty: return "empty";
    case host::ValueType::Null: return "null";
    case host::ValueType::Int16: return std::to_string(*value.get_if<std::int16_t>());
    case host::ValueType::Int32: return std::to_string(*value.get_if<std::int32_t>());
    case host::ValueType::Double: return FormatNumber(*value.get_if<double>());
    case host::ValueType::String: return Quote(ToUtf8(*value.get_if<host::Text>()));
    case host::ValueType::Boolean: return *value.get_if<bool>() ? "true" : "false";
    case host::ValueType::Dispatch: return "object";
  }
  return "?";
}

sim::sheet::Geometry ParseGeometry(const std::string& text) {
  sim::sheet::Geometry geometry;
  auto open = text.find('(');
  // An empty kind is refused, since callers take it to mean that there is no geometry. For an
  // empty text find gives npos, so back() is not reached.
  if (open == 0 || open == std::string::npos || text.back() != ')')
    Fail("geometry must look like kind(x,y,...), not \"" + text + "\"");
  geometry.kind = text.substr(0, open);
  // For "line(0,0,10,5)" `open` is 4 and the length 14, which leaves the 8 characters "0,0,10,5".
  std::string numbers = text.substr(open + 1, text.size() - open - 2);
  // "kind()" is allowed and has no parameters. The "<=" gives a trailing comma one more round, in
  // which ParseDouble refuses the empty number.
  for (std::size_t start = 0; !numbers.empty() && start <= numbers.size();) {
    auto comma = numbers.find(',', start);
    if (comma == std::string::npos) comma = numbers.size();
    geometry.params.push_back(ParseDouble(numbers.substr(start, comma - start), "geometry"));
    start = comma + 1;
  }
  return geometry;
}

std::string FormatGeometry(const sim::sheet::Geometry& geometry) {
  std::string text = geometry.kind + "(";
  // Appended piece by piece: GCC 12 reports a false -Wrestrict overlap inside std::string for
  // a literal plus a temporary string (GCC bug 105329).
  for (std::size_t i = 0; i < geometry.params.size(); ++i) {
    if (i) text += ',';
    text += FormatNumber(geometry.params[i]);
  }
  return text + ")";
}

std::vector<Word> SplitWords(std::string_view line) {
  std::vector<Word> words;
  std::size_t i = 0;
  const auto at_space = [&] { return line[i] == ' ' || line[i] == '\t'; };
  while (i < line.size()) {
    if (at_space()) {
      ++i;
      continue;
    }
    // Seen only between words: "a#b" is one word, while "a #b" ends after "a".
    if (line[i] == '#') break;
    Word word;
    std::string text;
    while (i < line.size() && !at_space()) {
      char c = line[i++];
      // Only the first "=" after unquoted text makes a key: "a=b=c" is key "a" with value "b=c",
      // and a leading "=" is plain text.
      if (c == '=' && word.key.empty() && !word.quoted && !text.empty()) {
        word.key = std::move(text);
        text.clear();
      } else if (c == '"') {
        // Quotes may open within a word, and the closing one does not end it: layer="a b"c has the
        // value "a bc".
        word.quoted = true;
        for (;;) {
          if (i >= line.size()) Fail("a quoted text is not closed");
          c = line[i++];
          if (c == '"') break;
          if (c == '\\' && i < line.size()) {
            c = line[i++];
            // Any other escaped character stands for itself, which covers the quote and the
            // backslash.
            c = c == 'n' ? '\n' : c == 't' ? '\t' : c;
          }
          text.push_back(c);
        }
      } else {
        text.push_back(c);
      }
    }
    word.value = std::move(text);
    words.push_back(std::move(word));
  }
  return words;
}

// Escapes exactly what SplitWords undoes within quotes, so a quoted text reads back unchanged.
std::string Quote(std::string_view utf8) {
  std::string quoted = "\"";
  for (char c : utf8) {
    switch (c) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\n': quoted += "\\n"; break;
      case '\t': quoted += "\\t"; break;
      default: quoted.push_back(c);
    }
  }
  return quoted + "\"";
}

}  // namespace hostsim
