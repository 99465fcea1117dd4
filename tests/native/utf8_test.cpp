// Names that are not UTF-8 as the sheet shows them (the refusing way is held in
// syntax_test.cpp, where scenario texts are read).
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "sim/model/utf8.h"

namespace {

TEST(Utf8, ReplacingShowsEachByteThatIsNotUtf8AsOneReplacementCharacterAndKeepsTheRest) {
  // What the model holds, and what the sheet shows.
  const std::pair<std::string, std::u16string> cases[] = {
      {"Walls", u"Walls"},
      {"\xF0\x9F\x93\x90 \xC3\xBC", u"\U0001F4D0 \u00FC"},
      // clang-format off
      {"\xC3", u"\uFFFD"},                 // cut short at the end
      {"\xE2\x80", u"\uFFFD\uFFFD"},       // the lead byte, then a stray continuation
      {"a\xBF" "b", u"a\uFFFD" "b"},      // a continuation byte on its own
      {"\xC3(", u"\uFFFD("},               // a lead byte followed by no continuation
      {"\xFF" "abc", u"\uFFFD" "abc"},     // a byte no UTF-8 text holds
      // clang-format on
      {"x\xE2\x80\x94y\x80", u"x\u2014y\uFFFD"},
  };
  for (const auto& [utf8, shown] : cases)
    EXPECT_EQ(sim::FromUtf8(utf8, sim::BadBytes::Replace), shown) << testing::PrintToString(utf8);
}

}  // namespace
