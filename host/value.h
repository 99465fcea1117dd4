// The values that automation calls carry, and their conversions by the automation rules.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

#include "host/object.h"
#include "host/text.h"

namespace host {

// Order matches Value::Storage's alternatives.
enum class ValueType { Empty, Null, Int16, Int32, Double, String, Boolean, Dispatch };

const char* NameOf(ValueType type);  // "VT_I4" and so on, for logs and test output

class Value {
 public:
  struct NullTag {
    friend bool operator==(NullTag, NullTag) = default;
  };
  using Storage = std::variant<std::monostate, NullTag, std::int16_t, std::int32_t, double, Text, bool, Ref>;

  Value() = default;  // empty
  static Value Null() { return Value(NullTag{}); }
  static Value I2(std::int16_t v) { return Value(v); }
  static Value I4(std::int32_t v) { return Value(v); }
  static Value R8(double v) { return Value(v); }
  static Value Str(Text v) { return Value(std::move(v)); }
  static Value Bool(bool v) { return Value(v); }
  static Value Object(Ref v) { return Value(std::move(v)); }

  ValueType type() const { return static_cast<ValueType>(storage_.index()); }
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&storage_);
  }

  // The object this value holds, read from `member`. Any other value, and a null object,
  // is a type mismatch: the host gave nothing, or something else, where an object was
  // expected.
  Ref AsObject(std::u16string_view member) const;

  friend bool operator==(const Value&, const Value&) = default;

 private:
  template <class T>
  explicit Value(T v) : storage_(std::move(v)) {}

  Storage storage_;
};

// What a value is, as a failure message names it: "nothing", "the number 1E+15", "the
// text \"abc\"".
Text Described(const Value& value);

// What each conversion needs, as a failure message names it.
inline constexpr std::u16string_view kWantedText = u"text";
inline constexpr std::u16string_view kWantedInt32 = u"a 32-bit integer";
inline constexpr std::u16string_view kWantedNumber = u"a number";
inline constexpr std::u16string_view kWantedObject = u"an object";

// The automation runtime's conversion rules, written portably. They serve the simulated
// host and the native build; on Windows the COM adapter converts with the system's own
// routine instead, and one table of cases holds both to the same results.
// Each throws HostError (type mismatch or overflow, Operation::Convert) when the value
// cannot be converted, naming `member`, the member the value was read from.
Text ToTextPortable(const Value& value, std::u16string_view member = {});
std::int32_t ToInt32Portable(const Value& value, std::u16string_view member = {});
double ToDoublePortable(const Value& value, std::u16string_view member = {});

}  // namespace host
