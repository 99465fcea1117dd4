// The word syntax of hostsim's command language on its own: words, numbers, host values
// and the UTF-8 that texts travel in.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "sim/model/refusal.h"
#include "sim/script/syntax.h"

namespace {

using hostsim::Word;
using testing::HasSubstr;

// Turns a refusal into its message so a test can match the wording. Input that is taken yields
// "(accepted)", which matches none of the expected texts and so shows up in the failure. Another
// exception type is not caught here and fails the test by itself.
std::string RefusalOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const sim::Refusal& refusal) {
    return refusal.what();
  }
  return "(accepted)";
}

TEST(Syntax, ALineSplitsIntoPlainKeyedAndQuotedWords) {
  // With the C++ escapes removed, the first keyed word is layer="A \"B\"\\", whose value is A
  // "B"\. Spaces and the tab separate words, x=y=z splits at its first equals sign, and a # inside
  // quotes is text while the bare one ends the line.
  std::vector<Word> words = hostsim::SplitWords(
      "  set\te layer=\"A \\\"B\\\"\\\\\" dash=\"\" text=\"a=b # c\" x=y=z \"quoted\" # a=\"comment\"");
  // Fatal, because the loop below uses the word index on the expected rows and an extra word would
  // read past them.
  ASSERT_EQ(words.size(), 7u);
  const struct {
    const char* key;
    const char* value;
    bool quoted;
  } expected[] = {
      {"", "set", false},        {"", "e", false},    {"layer", "A \"B\"\\", true}, {"dash", "", true},
      {"text", "a=b # c", true}, {"x", "y=z", false}, {"", "quoted", true},
  };
  for (std::size_t i = 0; i < words.size(); ++i) {
    EXPECT_EQ(words[i].key, expected[i].key) << i;
    EXPECT_EQ(words[i].value, expected[i].value) << i;
    EXPECT_EQ(words[i].quoted, expected[i].quoted) << i;
  }
  EXPECT_TRUE(hostsim::SplitWords("   # nothing but a comment").empty());
  EXPECT_THAT(RefusalOf([] { hostsim::SplitWords("layer=\"open"); }), HasSubstr("not closed"));
}

TEST(Syntax, QuotedTextsReadBackUnchanged) {
  for (std::string text : {"", "plain", "two words", "a \"quote\"", "back\\slash", "tab\tand\nnewline", "#hash"}) {
    std::vector<Word> words = hostsim::SplitWords("k=" + hostsim::Quote(text));
    ASSERT_EQ(words.size(), 1u) << text;
    EXPECT_EQ(words[0].value, text);
    // Even a text that needs no quotes, such as plain, comes back marked as quoted.
    EXPECT_TRUE(words[0].quoted);
  }
}

TEST(Syntax, IntegersAreDecimalOrA32BitHexPattern) {
  // Hex gives the 32 bits themselves: 0x9D650A00 is 2640644608 unsigned, and less 4294967296 that
  // is -1654322688. Decimal must fit the signed range, so 2147483648 is refused although
  // 0XffffFFFF is read as -1.
  const struct {
    const char* text;
    std::int32_t value;
  } accepted[] = {
      {"0", 0},   {"-1", -1},    {"2147483647", 2147483647},  {"-2147483648", -2147483647 - 1},
      {"0x0", 0}, {"0xFF", 255}, {"0x9D650A00", -1654322688}, {"0XffffFFFF", -1},
  };
  for (const auto& c : accepted) EXPECT_EQ(hostsim::ParseInt32(c.text, "n"), c.value) << c.text;
  // The whole message is compared, so the caller's label and the refused text are both part of
  // what is held here.
  for (const char* text : {"", "2147483648", "0x100000000", "0x", "12a", " 1", "1.0", "+1", "0x-1"})
    EXPECT_THAT(RefusalOf([text] { hostsim::ParseInt32(text, "color"); }),
                "color must be a 32-bit integer, not \"" + std::string(text) + "\"")
        << text;
}

TEST(Syntax, CountsAreWholeAndNumbersReadBackExactly) {
  EXPECT_EQ(hostsim::ParseCount("1500", "busy"), 1500);
  for (const char* text : {"-1", "1.5", "soon", ""})
    EXPECT_THAT(RefusalOf([text] { hostsim::ParseCount(text, "busy"); }), HasSubstr("busy must be a whole number"));
  EXPECT_THAT(RefusalOf([] { hostsim::ParseDouble("wide", "width"); }), HasSubstr("width must be a number"));
  for (double value : {0.0, -0.0, 0.1, 0.35, 1e-300, 12.5, -3.0, std::numeric_limits<double>::max()}) {
    const std::string text = hostsim::FormatNumber(value);
    EXPECT_EQ(hostsim::ParseDouble(text, "x"), value) << text;
    // 0.0 and -0.0 compare equal, so the check above would miss a lost minus sign.
    EXPECT_EQ(std::signbit(hostsim::ParseDouble(text, "x")), std::signbit(value)) << text;
  }
  EXPECT_EQ(hostsim::FormatNumber(0.5), "0.5");
}

TEST(Syntax, HostValuesAsWordsAndBack) {
  // The first two rows are one number in two spellings, and both are written back in decimal. A
  // bare empty is the empty value, while the quoted one is a string, so the quotes must survive
  // writing.
  const struct {
    const char* line;
    host::Value value;
    const char* written;
  } cases[] = {
      {"type=760091584", host::Value::I4(760091584), "760091584"},
      {"type=0x2D4E13C0", host::Value::I4(760091584), "760091584"},
      {"type=empty", host::Value(), "empty"},
      {"type=null", host::Value::Null(), "null"},
      {"type=\"empty\"", host::Value::Str(u"empty"), "\"empty\""},
      {"type=\"a \\\"b\\\"\"", host::Value::Str(u"a \"b\""), "\"a \\\"b\\\"\""},
  };
  for (const auto& c : cases) {
    const Word word = hostsim::SplitWords(c.line).at(0);
    EXPECT_EQ(hostsim::ParseValue(word, "type"), c.value) << c.line;
    EXPECT_EQ(hostsim::FormatValue(c.value), c.written) << c.line;
  }
  EXPECT_EQ(hostsim::FormatValue(host::Value::I2(-7)), "-7");
  EXPECT_EQ(hostsim::FormatValue(host::Value::R8(0.25)), "0.25");
  EXPECT_EQ(hostsim::FormatValue(host::Value::Bool(true)), "true");
  // A bare word that is no keyword is taken for a number, so the refusal speaks of an integer.
  EXPECT_THAT(RefusalOf([] { hostsim::ParseValue(hostsim::SplitWords("type=one").at(0), "type"); }),
              HasSubstr("type must be a 32-bit integer"));
}

TEST(Syntax, Utf8CarriesEveryPlaneBothWays) {
  // The last row is one code point in two UTF-16 units: 0x1F4D0 less 0x10000 is 0xF4D0, which
  // splits into 0xD83D and 0xDCD0, against four bytes of UTF-8.
  const struct {
    std::string utf8;
    std::u16string text;
  } cases[] = {
      {"", u""},
      {"Walls", u"Walls"},
      {"Ebene \xC3\xBC", u"Ebene \u00FC"},
      {"\xE2\x80\x94", u"\u2014"},
      {"\xEF\xBF\xBF", u"\uFFFF"},
      {"\xF0\x9F\x93\x90", u"\U0001F4D0"},  // a surrogate pair
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hostsim::FromUtf8(c.utf8), c.text) << c.utf8;
    EXPECT_EQ(hostsim::ToUtf8(c.text), c.utf8) << c.utf8;
  }
  // The width of wchar_t depends on the platform. The last character may arrive as a surrogate
  // pair or as one unit, and the bytes must be the same either way.
  EXPECT_EQ(hostsim::ToUtf8(std::wstring_view(L"C:\\Ebene \u00FC\\\U0001F4D0.txt")),
            "C:\\Ebene \xC3\xBC\\\xF0\x9F\x93\x90.txt");  // a path, as the system gives it
  // Truncated sequences, stray continuation bytes and bytes no UTF-8 text holds.
  for (std::string bad : {"\xC3", "\xE2\x80", "\xF0\x9F\x93", "\x80", "a\xBF", "\xC3(", "\xFF"})
    EXPECT_THAT(RefusalOf([&] { hostsim::FromUtf8(bad); }), "the text is not UTF-8") << testing::PrintToString(bad);
}

}  // namespace
