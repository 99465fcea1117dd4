// One table of value conversions, held against the portable rules natively and against
// the system's VariantChangeType under Wine, so that the simulated host and the real
// runtime cannot drift apart. A new case is one row.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "host/automation.h"
#include "host/error.h"
#include "host/value.h"

namespace conversion_cases {

// The converted value, or the HRESULT the conversion fails with.
template <class T>
struct Outcome {
  // Empty means that the conversion must fail, and only then does the error code count.
  std::optional<T> value;
  std::int32_t error = 0;
};
// T comes from the argument, so a row must write 0.0 for the real column: Gives(0) makes an
// Outcome of int, which does not turn into an Outcome of double. Text names its type, since a
// literal would deduce a pointer.
template <class T>
Outcome<T> Gives(T value) {
  return {value, 0};
}
// Carries no value type of its own. The operator takes T from the column being filled, so one
// constant serves the text, integer and real columns alike.
struct Fails {
  std::int32_t error;
  template <class T>
  operator Outcome<T>() const {
    return {std::nullopt, error};
  }
};
inline constexpr Fails kMismatch{host::hr::kTypeMismatch};
inline constexpr Fails kOverflow{host::hr::kOverflow};

// Rows fill these fields by position: name, input, then the expected text, integer and real.
// Moving a field means moving that column in every row.
struct Case {
  const char* name;
  host::Value input;
  Outcome<host::Text> text;
  Outcome<std::int32_t> int32;
  Outcome<double> real;
};

// The integer limits are tested after rounding. 2147483647.5 is a tie that goes to the even
// 2147483648 and overflows, while -2147483648.5 goes to the even -2147483648 and fits;
// -2147483648.6 rounds to -2147483649 and fails. That lowest integer is written as -2147483647 - 1
// because 2147483648 does not fit an int, so the plain literal would have a wider type and Gives
// would deduce that instead.
inline std::vector<Case> Cases() {
  using host::Value;
  // Its 15-digit text is rounded up, to a number slightly above the largest double, so the text in
  // that row does not stand for a value that a double can hold.
  const double max_double = std::numeric_limits<double>::max();
  return {
      // No value converts to nothing; null to nothing at all.
      {"empty", Value(), Gives<host::Text>(u""), Gives(0), Gives(0.0)},
      {"null", Value::Null(), kMismatch, kMismatch, kMismatch},
      {"null object", Value::Object({}), kMismatch, kMismatch, kMismatch},
      // Integers as the host sends them.
      {"i2 1", Value::I2(1), Gives<host::Text>(u"1"), Gives(1), Gives(1.0)},
      {"i2 min", Value::I2(-32768), Gives<host::Text>(u"-32768"), Gives(-32768), Gives(-32768.0)},
      {"i4 type code", Value::I4(-1654322688), Gives<host::Text>(u"-1654322688"), Gives(-1654322688),
       Gives(-1654322688.0)},
      {"i4 max", Value::I4(2147483647), Gives<host::Text>(u"2147483647"), Gives(2147483647), Gives(2147483647.0)},
      // Booleans: true is -1.
      {"true", Value::Bool(true), Gives<host::Text>(u"-1"), Gives(-1), Gives(-1.0)},
      {"false", Value::Bool(false), Gives<host::Text>(u"0"), Gives(0), Gives(0.0)},
      // Doubles: halves round to even; 15 significant digits in text.
      {"0.5", Value::R8(0.5), Gives<host::Text>(u"0.5"), Gives(0), Gives(0.5)},
      {"1.5", Value::R8(1.5), Gives<host::Text>(u"1.5"), Gives(2), Gives(1.5)},
      {"2.5", Value::R8(2.5), Gives<host::Text>(u"2.5"), Gives(2), Gives(2.5)},
      {"-1.5", Value::R8(-1.5), Gives<host::Text>(u"-1.5"), Gives(-2), Gives(-1.5)},
      {"-2.5", Value::R8(-2.5), Gives<host::Text>(u"-2.5"), Gives(-2), Gives(-2.5)},
      {"0.1", Value::R8(0.1), Gives<host::Text>(u"0.1"), Gives(0), Gives(0.1)},
      {"one third", Value::R8(1.0 / 3), Gives<host::Text>(u"0.333333333333333"), Gives(0), Gives(1.0 / 3)},
      {"1234567.125", Value::R8(1234567.125), Gives<host::Text>(u"1234567.125"), Gives(1234567), Gives(1234567.125)},
      {"negative zero", Value::R8(-0.0), Gives<host::Text>(u"0"), Gives(0), Gives(-0.0)},
      {"1e-5", Value::R8(1e-5), Gives<host::Text>(u"1E-05"), Gives(0), Gives(1e-5)},
      {"1e15", Value::R8(1e15), Gives<host::Text>(u"1E+15"), kOverflow, Gives(1e15)},
      {"1e14", Value::R8(1e14), Gives<host::Text>(u"100000000000000"), kOverflow, Gives(1e14)},
      {"17 digits", Value::R8(123456789012345678.0), Gives<host::Text>(u"1.23456789012346E+17"), kOverflow,
       Gives(123456789012345678.0)},
      {"max double", Value::R8(max_double), Gives<host::Text>(u"1.79769313486232E+308"), kOverflow, Gives(max_double)},
      {"just below i4 overflow", Value::R8(2147483647.4), Gives<host::Text>(u"2147483647.4"), Gives(2147483647),
       Gives(2147483647.4)},
      {"i4 overflow", Value::R8(2147483647.5), Gives<host::Text>(u"2147483647.5"), kOverflow, Gives(2147483647.5)},
      {"i4 min half", Value::R8(-2147483648.5), Gives<host::Text>(u"-2147483648.5"), Gives(-2147483647 - 1),
       Gives(-2147483648.5)},
      {"i4 underflow", Value::R8(-2147483648.6), Gives<host::Text>(u"-2147483648.6"), kOverflow, Gives(-2147483648.6)},
      // Text: numbers with surrounding blanks, signs, a point and an exponent.
      {"spaced 12", Value::Str(u" 12 "), Gives<host::Text>(u" 12 "), Gives(12), Gives(12.0)},
      {"tabbed 12", Value::Str(u"\t12\t"), Gives<host::Text>(u"\t12\t"), Gives(12), Gives(12.0)},
      {"line broken 12", Value::Str(u"\r\n12\n"), Gives<host::Text>(u"\r\n12\n"), Gives(12), Gives(12.0)},
      {"unicode spaced 12", Value::Str(u"\u00A012\u3000"), Gives<host::Text>(u"\u00A012\u3000"), Gives(12),
       Gives(12.0)},
      {"control character", Value::Str(u"\u001C12"), Gives<host::Text>(u"\u001C12"), kMismatch, kMismatch},
      {"text 1.5", Value::Str(u"1.5"), Gives<host::Text>(u"1.5"), Gives(2), Gives(1.5)},
      {"text 2.5", Value::Str(u"2.5"), Gives<host::Text>(u"2.5"), Gives(2), Gives(2.5)},
      {"text -7", Value::Str(u"-7"), Gives<host::Text>(u"-7"), Gives(-7), Gives(-7.0)},
      {"text +5", Value::Str(u"+5"), Gives<host::Text>(u"+5"), Gives(5), Gives(5.0)},
      {"text .5", Value::Str(u".5"), Gives<host::Text>(u".5"), Gives(0), Gives(0.5)},
      {"text 5.", Value::Str(u"5."), Gives<host::Text>(u"5."), Gives(5), Gives(5.0)},
      {"text 1e3", Value::Str(u"1e3"), Gives<host::Text>(u"1e3"), Gives(1000), Gives(1000.0)},
      {"text type code", Value::Str(u"-1654322688"), Gives<host::Text>(u"-1654322688"), Gives(-1654322688),
       Gives(-1654322688.0)},
      {"text past i4", Value::Str(u"2147483648"), Gives<host::Text>(u"2147483648"), kOverflow, Gives(2147483648.0)},
      {"text past double", Value::Str(u"1E400"), Gives<host::Text>(u"1E400"), kOverflow, kOverflow},
      {"text abc", Value::Str(u"abc"), Gives<host::Text>(u"abc"), kMismatch, kMismatch},
      {"text empty", Value::Str(u""), Gives<host::Text>(u""), kMismatch, kMismatch},
      {"text blanks", Value::Str(u"   "), Gives<host::Text>(u"   "), kMismatch, kMismatch},
      {"text 12abc", Value::Str(u"12abc"), Gives<host::Text>(u"12abc"), kMismatch, kMismatch},
      {"text 1.5.1", Value::Str(u"1.5.1"), Gives<host::Text>(u"1.5.1"), kMismatch, kMismatch},
      {"text 1e", Value::Str(u"1e"), Gives<host::Text>(u"1e"), kMismatch, kMismatch},
      {"text 1 2", Value::Str(u"1 2"), Gives<host::Text>(u"1 2"), kMismatch, kMismatch},
      {"text --5", Value::Str(u"--5"), Gives<host::Text>(u"--5"), kMismatch, kMismatch},
      {"text 0x10", Value::Str(u"0x10"), Gives<host::Text>(u"0x10"), kMismatch, kMismatch},
  };
}

// Runs one conversion and checks whichever way it ends, by a returned value or by a HostError. T
// is taken from the expected outcome, so the column decides which comparison applies. An exception
// of another type is not caught here and goes on to the caller.
template <class T, class Convert>
void ExpectOutcome(const Outcome<T>& expected, Convert&& convert, const char* conversion) {
  SCOPED_TRACE(conversion);
  try {
    T actual = convert();
    // ASSERT leaves this function at once, which protects the dereferences below when a conversion
    // succeeds that should have failed. It also requires the function to return void.
    ASSERT_TRUE(expected.value.has_value())
        << "converted, expected failure " << host::ToAsciiLossy(host::HexCode(expected.error));
    if constexpr (std::is_same_v<T, host::Text>) {
      // The first comparison prints legibly when it fails. The lossy form may make different texts
      // look alike, so the exact comparison after it is the one that decides.
      EXPECT_EQ(host::ToAsciiLossy(actual), host::ToAsciiLossy(*expected.value));
      EXPECT_EQ(actual, *expected.value);
    } else if constexpr (std::is_same_v<T, double>) {
      // Exact equality is intended, with no tolerance: one third must come back as the same
      // double.
      EXPECT_EQ(actual, *expected.value);
      // 0.0 and -0.0 compare equal, so the sign needs its own check; the negative zero row relies
      // on it.
      EXPECT_EQ(std::signbit(actual), std::signbit(*expected.value));
    } else {
      EXPECT_EQ(actual, *expected.value);
    }
  } catch (const host::HostError& error) {
    // EXPECT carries on after a failure, so the condition below is needed to skip the code check
    // when a value was expected, as the expected error is then just 0.
    EXPECT_FALSE(expected.value.has_value()) << "failed with " << error.what();
    if (!expected.value) {
      // Compared as hex text so that a failure shows both codes in the form in which an HRESULT is
      // usually written.
      EXPECT_EQ(host::ToAsciiLossy(host::HexCode(error.code())), host::ToAsciiLossy(host::HexCode(expected.error)));
      // The right code alone is not enough: the error must also name the conversion as its
      // operation and describe the input it was given. The member checked below has to stay the
      // same as the name that ExpectConversions passes in.
      EXPECT_EQ(error.operation(), host::Operation::Convert);
      // Reported as the member the value came from, with what it was.
      EXPECT_EQ(error.member(), u"Value");
      EXPECT_FALSE(error.given().empty());
    }
  }
}

// Every conversion of one row.
inline void ExpectConversions(const host::Automation& automation, const Case& c) {
  // clang-format off
  ExpectOutcome(c.text, [&] { return automation.ToText(c.input, u"Value"); }, "ToText");
  // The lambda delays the call until ExpectOutcome is inside its try block; called directly as an
  // argument, a failing conversion would throw before anything could catch it. Capturing by
  // reference is enough because the lambda runs before this statement ends.
  ExpectOutcome(c.int32, [&] { return automation.ToInt32(c.input, u"Value"); }, "ToInt32");
  ExpectOutcome(c.real, [&] { return automation.ToDouble(c.input, u"Value"); }, "ToDouble");
  // clang-format on
}

// The whole table, each row traced by its name.
inline void ExpectTable(const host::Automation& automation) {
  // The table is built afresh on each call, and the loop keeps that temporary alive until its end.
  // A failed check does not stop the run, as the ASSERT leaves only ExpectOutcome, so the
  // remaining conversions and rows are still tried.
  for (const Case& c : Cases()) {
    // The trace lasts for one pass of the loop and joins the conversion's own, so a failure names
    // both the row and the conversion.
    SCOPED_TRACE(c.name);
    ExpectConversions(automation, c);
  }
}

}  // namespace conversion_cases
