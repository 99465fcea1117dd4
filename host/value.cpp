#include "host/value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "host/error.h"

namespace host {

const char* NameOf(ValueType type) {
  switch (type) {
    case ValueType::Empty: return "VT_EMPTY";
    case ValueType::Null: return "VT_NULL";
    case ValueType::Int16: return "VT_I2";
    case ValueType::Int32: return "VT_I4";
    case ValueType::Double: return "VT_R8";
    case ValueType::String: return "VT_BSTR";
    case ValueType::Boolean: return "VT_BOOL";
    case ValueType::Dispatch: return "VT_DISPATCH";
  }
  return "VT_?";
}

Ref Value::AsObject(std::u16string_view member) const {
  if (const Ref* object = get_if<Ref>(); object && *object) return *object;
  throw HostError::Unusable(hr::kTypeMismatch, Operation::Convert, Text(member), Described(*this), Text(kWantedObject));
}

Text Described(const Value& value) {
  switch (value.type()) {
    case ValueType::Empty: return u"nothing";
    case ValueType::Null: return u"a null value";
    case ValueType::Int16:
    case ValueType::Int32:
    case ValueType::Double: return u"the number " + ToTextPortable(value);
    case ValueType::Boolean: return *value.get_if<bool>() ? u"the value True" : u"the value False";
    case ValueType::Dispatch: return *value.get_if<Ref>() ? u"an object" : u"nothing";
    case ValueType::String: {
      // Enough of it to recognise; a message is no place for a whole paragraph.
      constexpr std::size_t kShown = 40;
      const Text& text = *value.get_if<Text>();
      if (text.empty()) return u"an empty text";
      if (text.size() <= kShown) return u"the text \"" + text + u"\"";
      return u"the text \"" + text.substr(0, kShown) + u"...\"";
    }
  }
  return u"a value";
}

namespace {

// Each names the member the value came from, what it was and what it should have become.
[[noreturn]] void Mismatch(const Value& value, std::u16string_view member, std::u16string_view wanted) {
  throw HostError::Unusable(hr::kTypeMismatch, Operation::Convert, Text(member), Described(value), Text(wanted));
}
[[noreturn]] void Overflow(const Value& value, std::u16string_view member, std::u16string_view wanted) {
  throw HostError::Unusable(hr::kOverflow, Operation::Convert, Text(member), Described(value), Text(wanted));
}

// The white space the runtime skips around a number: ASCII's and Unicode's blanks.
constexpr std::u16string_view kBlanks =
    u" \t\n\v\f\r\u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A"
    u"\u2028\u2029\u202F\u205F\u3000";

// A number written in text: surrounding white space allowed, then an optional sign, digits
// with an optional decimal point, and an optional exponent. Nothing else: nullopt. Too
// large for a double: infinite.
std::optional<double> ParseNumber(const Text& text) {
  std::size_t begin = text.find_first_not_of(kBlanks);
  if (begin == Text::npos) return std::nullopt;
  std::size_t end = text.find_last_not_of(kBlanks) + 1;
  std::string ascii;
  bool digits = false;
  bool point = false;
  for (std::size_t i = begin; i < end; ++i) {
    char16_t c = text[i];
    bool sign_allowed = ascii.empty() || ascii.back() == 'e';
    if (c >= u'0' && c <= u'9') {
      digits = true;
    } else if ((c == u'+' || c == u'-') && sign_allowed) {
    } else if (c == u'.' && !point && ascii.find('e') == std::string::npos) {
      point = true;
    } else if ((c == u'e' || c == u'E') && digits && ascii.find('e') == std::string::npos) {
      c = u'e';
    } else {
      return std::nullopt;
    }
    ascii.push_back(static_cast<char>(c));
  }
  if (!digits || ascii.back() == 'e' || ascii.back() == '+' || ascii.back() == '-') return std::nullopt;
  return std::strtod(ascii.c_str(), nullptr);
}

// The number in a text value, or the failure to convert it to `wanted`.
double NumberIn(const Value& value, std::u16string_view member, std::u16string_view wanted) {
  std::optional<double> number = ParseNumber(*value.get_if<Text>());
  if (!number) Mismatch(value, member, wanted);
  if (!std::isfinite(*number)) Overflow(value, member, wanted);
  return *number;
}

}  // namespace

double ToDoublePortable(const Value& value, std::u16string_view member) {
  switch (value.type()) {
    case ValueType::Empty: return 0.0;
    case ValueType::Int16: return *value.get_if<std::int16_t>();
    case ValueType::Int32: return *value.get_if<std::int32_t>();
    case ValueType::Double: return *value.get_if<double>();
    case ValueType::Boolean: return *value.get_if<bool>() ? -1.0 : 0.0;
    case ValueType::String: return NumberIn(value, member, kWantedNumber);
    case ValueType::Null:
    case ValueType::Dispatch: break;
  }
  Mismatch(value, member, kWantedNumber);
}

std::int32_t ToInt32Portable(const Value& value, std::u16string_view member) {
  double number = 0.0;
  switch (value.type()) {
    case ValueType::Empty: return 0;
    case ValueType::Int16: return *value.get_if<std::int16_t>();
    case ValueType::Int32: return *value.get_if<std::int32_t>();
    case ValueType::Boolean: return *value.get_if<bool>() ? -1 : 0;
    case ValueType::Double: number = *value.get_if<double>(); break;
    case ValueType::String: number = NumberIn(value, member, kWantedInt32); break;
    case ValueType::Null:
    case ValueType::Dispatch: Mismatch(value, member, kWantedInt32);
  }
  // Halves go to the even neighbour, as the automation runtime rounds (banker's rounding).
  double rounded = std::nearbyint(number);
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) Overflow(value, member, kWantedInt32);
  return static_cast<std::int32_t>(rounded);
}

Text ToTextPortable(const Value& value, std::u16string_view member) {
  switch (value.type()) {
    case ValueType::Empty: return {};
    case ValueType::String: return *value.get_if<Text>();
    case ValueType::Int16: return Ascii(std::to_string(*value.get_if<std::int16_t>()));
    case ValueType::Int32: return Ascii(std::to_string(*value.get_if<std::int32_t>()));
    case ValueType::Boolean: return *value.get_if<bool>() ? u"-1" : u"0";
    case ValueType::Double: {
      // Fifteen significant digits, the precision the runtime prints doubles with; zero
      // has no sign.
      double number = *value.get_if<double>();
      if (number == 0.0) number = 0.0;
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%.15G", number);
      return Ascii(buffer);
    }
    case ValueType::Null:
    case ValueType::Dispatch: break;
  }
  Mismatch(value, member, kWantedText);
}

}  // namespace host
