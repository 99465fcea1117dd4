// The word syntax of hostsim's command language, apart from what the words mean: how a
// line splits into words, how numbers, host values and texts are written, and the UTF-8
// that texts travel in. Every reader throws sim::Refusal, saying what was expected.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/text.h"
#include "host/value.h"
#include "sim/model/utf8.h"
#include "sim/sheet/geometry.h"

namespace hostsim {

// A word is `value` or `key=value`; a value may be quoted ("a b", with \" \\ \t \n
// escapes). `#` outside quotes starts a comment.
struct Word {
  std::string key;  // empty for a plain word
  std::string value;
  bool quoted = false;
};
std::vector<Word> SplitWords(std::string_view line);

// `text` in double quotes, escaped so that SplitWords reads it back unchanged.
std::string Quote(std::string_view utf8);

// Decimal, or 0x followed by up to eight hex digits taken as the 32-bit pattern, so that
// the codes can be written the way they are usually listed. `what` names the number in
// the refusal.
std::int32_t ParseInt32(std::string_view text, std::string_view what);
double ParseDouble(std::string_view text, std::string_view what);
long ParseCount(std::string_view text, std::string_view what);  // zero or more
// The shortest text that ParseDouble reads back as the same number.
std::string FormatNumber(double value);

// A host value as a word: a quoted text, `empty`, `null`, or a 32-bit integer; what
// `type=` takes, for a host that may answer "Type" with no number at all.
host::Value ParseValue(const Word& word, std::string_view what);
// The other way: also `true`/`false`, a 16-bit integer or a double, and `object`.
std::string FormatValue(const host::Value& value);

// geometry=line(0,0,100,50): a shape's kind and its numbers, for the sheet window.
sim::sheet::Geometry ParseGeometry(const std::string& text);
std::string FormatGeometry(const sim::sheet::Geometry& geometry);

// Texts are written in UTF-8, as the model names things.
using sim::FromUtf8;
using sim::ToUtf8;

}  // namespace hostsim
