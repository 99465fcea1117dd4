#include "host/value.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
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
    case ValueType::Text: return "VT_BSTR";
    case ValueType::Boolean: return "VT_BOOL";
    case ValueType::Object: return "VT_DISPATCH";
  }
  return "VT_?";
}

Ref Value::AsObject() const {
  if (const Ref* object = get_if<Ref>()) return *object;
  throw HostError(hr::kTypeMismatch, Operation::Convert, u"object");
}

namespace {

[[noreturn]] void Mismatch(const char16_t* target) {
  throw HostError(hr::kTypeMismatch, Operation::Convert, target);
}
[[noreturn]] void Overflow(const char16_t* target) {
  throw HostError(hr::kOverflow, Operation::Convert, target);
}

// The white space the runtime skips around a number: ASCII's and Unicode's blanks.
constexpr std::u16string_view kBlanks =
    u" \t\n\v\f\r\u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009\u200A"
    u"\u2028\u2029\u202F\u205F\u3000";

// A number written in text: surrounding white space allowed, then an optional sign, digits
// with an optional decimal point, and an optional exponent. Nothing else.
double ParseNumber(const Text& text, const char16_t* target) {
  std::size_t begin = text.find_first_not_of(kBlanks);
  if (begin == Text::npos) Mismatch(target);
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
      Mismatch(target);
    }
    ascii.push_back(static_cast<char>(c));
  }
  if (!digits || ascii.back() == 'e' || ascii.back() == '+' || ascii.back() == '-') Mismatch(target);
  double result = std::strtod(ascii.c_str(), nullptr);
  if (!std::isfinite(result)) Overflow(target);
  return result;
}

}  // namespace

double ToDoublePortable(const Value& value) {
  constexpr const char16_t* kTarget = u"double";
  switch (value.type()) {
    case ValueType::Empty: return 0.0;
    case ValueType::Int16: return *value.get_if<std::int16_t>();
    case ValueType::Int32: return *value.get_if<std::int32_t>();
    case ValueType::Double: return *value.get_if<double>();
    case ValueType::Boolean: return *value.get_if<bool>() ? -1.0 : 0.0;
    case ValueType::Text: return ParseNumber(*value.get_if<Text>(), kTarget);
    case ValueType::Null:
    case ValueType::Object: break;
  }
  Mismatch(kTarget);
}

std::int32_t ToInt32Portable(const Value& value) {
  constexpr const char16_t* kTarget = u"32-bit integer";
  double number = 0.0;
  switch (value.type()) {
    case ValueType::Empty: return 0;
    case ValueType::Int16: return *value.get_if<std::int16_t>();
    case ValueType::Int32: return *value.get_if<std::int32_t>();
    case ValueType::Boolean: return *value.get_if<bool>() ? -1 : 0;
    case ValueType::Double: number = *value.get_if<double>(); break;
    case ValueType::Text: number = ParseNumber(*value.get_if<Text>(), kTarget); break;
    case ValueType::Null:
    case ValueType::Object: Mismatch(kTarget);
  }
  // Halves go to the even neighbour, as the automation runtime rounds (banker's rounding).
  double rounded = std::nearbyint(number);
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) Overflow(kTarget);
  return static_cast<std::int32_t>(rounded);
}

Text ToTextPortable(const Value& value) {
  switch (value.type()) {
    case ValueType::Empty: return {};
    case ValueType::Text: return *value.get_if<Text>();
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
    case ValueType::Object: break;
  }
  Mismatch(u"text");
}

}  // namespace host
