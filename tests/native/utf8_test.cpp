// Names that are not UTF-8 as the sheet shows them (the refusing way is held in
// syntax_test.cpp, where scenario texts are read).
#include <gtest/gtest.h>

#include <string>

#include "sim/model/utf8.h"

namespace {

TEST(Utf8, ReplacingShowsEachByteThatIsNotUtf8AsOneReplacementCharacterAndKeepsTheRest) {
  const struct {
    std::string utf8;
    std::u16string shown;
  } cases[] = {
      {"Walls", u"Walls"},
      {"\xF0\x9F\x93\x90 \xC3\xBC", u"\U0001F4D0 \u00FC"},
      {"\xC3", u"\uFFFD"},                 // cut short at the end
      {"\xE2\x80", u"\uFFFD\uFFFD"},       // the lead byte, then a stray continuation
      {"a\xBF" "b", u"a\uFFFD" "b"},      // a continuation byte on its own
      {"\xC3(", u"\uFFFD("},               // a lead byte followed by no continuation
      {"\xFF" "abc", u"\uFFFD" "abc"},     // a byte no UTF-8 text holds
      {"x\xE2\x80\x94y\x80", u"x\u2014y\uFFFD"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sim::FromUtf8(c.utf8, sim::BadBytes::Replace), c.shown) << testing::PrintToString(c.utf8);
}

}  // namespace
