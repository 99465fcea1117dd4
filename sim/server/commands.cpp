/*
 * Runs hostsim's command language: splits a line into words, looks the first one up in a table of
 * handlers and gives back what the handler replies. Handlers read or change the simulated host
 * through host_ and the running server through server_. Bad input is reported by throwing from
 * whatever depth it is found at, and Execute turns the exception into an error reply. RunScenario
 * feeds a whole text through Execute and stops at the first error. The functions at the end
 * convert between the UTF-8 of commands and the UTF-16 of the host's texts.
 */
#include "sim/server/commands.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <system_error>

#include "host/solid_edge.h"
#include "host/value.h"

namespace hostsim {

namespace {

using Words = std::vector<Word>;

// The exception type must derive from std::exception, since that is what Execute catches; its
// message becomes the error line of the reply.
[[noreturn]] void Fail(const std::string& why) { throw std::invalid_argument(why); }

// --- values ------------------------------------------------------------------------------

// Decimal, or 0x followed by up to eight hex digits taken as the 32-bit pattern, so that
// the codes can be written the way they are usually listed.
std::int32_t ParseInt32(const std::string& text, const char* what) {
  const char* first = text.data();
  const char* last = first + text.size();
  // The pattern is read as unsigned because codes with the top bit set do not fit a signed number:
  // 0x80000000 is accepted and becomes -2147483648. More than eight significant digits overflow
  // and are refused. A bare "0x" is too short for this branch and fails in the decimal one.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    std::uint32_t pattern = 0;
    auto [end, error] = std::from_chars(first + 2, last, pattern, 16);
    if (error == std::errc() && end == last) return static_cast<std::int32_t>(pattern);
  } else {
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc() && end == last) return value;
  }
  Fail(std::string(what) + " must be a 32-bit integer, not \"" + text + "\"");
}

double ParseDouble(const std::string& text, const char* what) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: a number out of range reports an error even though its characters were
  // all consumed, while "12mm" reports none and merely stops at the m.
  if (error != std::errc() || end != text.data() + text.size())
    Fail(std::string(what) + " must be a number, not \"" + text + "\"");
  return value;
}

long ParseCount(const std::string& text, const char* what) {
  long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts a minus sign for a signed type, so negative numbers have to be turned away
  // separately. Zero passes.
  if (error != std::errc() || end != text.data() + text.size() || value < 0)
    Fail(std::string(what) + " must be a whole number, not \"" + text + "\"");
  return value;
}

std::string Number(double value) {
  // to_chars without a precision writes the shortest text that reads back as the same double, at
  // most 24 characters, so the buffer suffices and the error need not be looked at.
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

// type=760091584, type=0x2D4E13C0, type=empty, type=null, or type="text" for a host that
// answers with something that is no number at all.
host::Value ParseType(const Word& word) {
  // Quotes decide before the keywords do: type="null" is a text of four letters, type=null is the
  // null value.
  if (word.quoted) return host::Value::Str(FromUtf8(word.value));
  if (word.value == "empty") return host::Value();
  if (word.value == "null") return host::Value::Null();
  return host::Value::I4(ParseInt32(word.value, "type"));
}

std::string FormatValue(const host::Value& value) {
  switch (value.type()) {
    case host::ValueType::Empty: return "empty";
    case host::ValueType::Null: return "null";
    case host::ValueType::Int16: return std::to_string(*value.get_if<std::int16_t>());
    case host::ValueType::Int32: return std::to_string(*value.get_if<std::int32_t>());
    case host::ValueType::Double: return Number(*value.get_if<double>());
    case host::ValueType::Text: return Quote(ToUtf8(*value.get_if<host::Text>()));
    case host::ValueType::Boolean: return *value.get_if<bool>() ? "true" : "false";
    case host::ValueType::Object: return "object";
  }
  // Reached only if type() gives a value outside the cases above; the switch has no default, so a
  // compiler can warn when a new type is added.
  return "?";
}

// geometry=line(0,0,100,50): a kind and its numbers, for the sheet window.
sim::Geometry ParseGeometry(const std::string& text) {
  sim::Geometry geometry;
  auto open = text.find('(');
  // The order matters: back() needs a text that is not empty, which is certain once a bracket has
  // been found. A bracket in first place means there is no kind.
  if (open == 0 || open == std::string::npos || text.back() != ')')
    Fail("geometry must look like kind(x,y,...), not \"" + text + "\"");
  geometry.kind = text.substr(0, open);
  std::string numbers = text.substr(open + 1, text.size() - open - 2);
  // For "1,2," start takes the values 0, 2 and 4; at 4, the size, the piece is empty and
  // ParseDouble refuses it. Without the trailing comma the last step puts start past the size and
  // the loop ends. An empty list is skipped, so "kind()" is valid and has no numbers.
  for (std::size_t start = 0; !numbers.empty() && start <= numbers.size();) {
    auto comma = numbers.find(',', start);
    if (comma == std::string::npos) comma = numbers.size();
    geometry.params.push_back(ParseDouble(numbers.substr(start, comma - start), "geometry"));
    start = comma + 1;
  }
  return geometry;
}

std::string FormatGeometry(const sim::Geometry& geometry) {
  std::string text = geometry.kind + "(";
  // Appended piece by piece: GCC 12 reports a false -Wrestrict overlap inside std::string for
  // a literal plus a temporary string (GCC bug 105329).
  for (std::size_t i = 0; i < geometry.params.size(); ++i) {
    if (i) text += ',';
    text += Number(geometry.params[i]);
  }
  return text + ")";
}

// --- words -------------------------------------------------------------------------------

const std::string& Positional(const Words& words, std::size_t index, const char* what) {
  // Word 0 is the command itself, so arguments begin at index 1. A key=value word is refused here
  // rather than taken for a name. The result refers into words and is valid only as long as they
  // are.
  if (index >= words.size() || !words[index].key.empty()) Fail(std::string("expected ") + what);
  return words[index].value;
}

void NoMoreThan(const Words& words, std::size_t count) {
  // The count includes the command word: 2 allows the command and one argument.
  if (words.size() > count) Fail("unexpected \"" + words[count].value + "\"");
}

// Writes straight into the element, so the properties before a refused word have already changed.
// Callers therefore pass an element the model does not hold yet, or a copy. A property given twice
// keeps its last value.
void SetProperty(sim::ElementData& element, const Word& word) {
  if (word.key == "type") {
    element.type = ParseType(word);
  } else if (word.key == "layer") {
    element.layer = FromUtf8(word.value);
  } else if (word.key == "color") {
    element.color = ParseInt32(word.value, "color");
  } else if (word.key == "width") {
    element.width = ParseDouble(word.value, "width");
  } else if (word.key == "dash") {
    element.dashName = FromUtf8(word.value);
  } else if (word.key == "geometry") {
    element.geometry = ParseGeometry(word.value);
  } else {
    // A word without = has an empty key and ends up here too; it is then named by its value.
    Fail("an element has no property \"" + (word.key.empty() ? word.value : word.key) + "\"");
  }
}

// Uses the same keys and the same quoting that SetProperty reads, so a new property belongs in
// both. Geometry is left out when it has no kind, since ParseGeometry would refuse such a text.
std::string Describe(const sim::ElementData& element) {
  std::string line = element.name + " type=" + FormatValue(element.type) +
                     " layer=" + Quote(ToUtf8(element.layer)) + " color=" + std::to_string(element.color) +
                     " width=" + Number(element.width) + " dash=" + Quote(ToUtf8(element.dashName));
  if (!element.geometry.kind.empty()) line += " geometry=" + FormatGeometry(element.geometry);
  return line;
}

// Lists the types of the arguments, not their values.
std::string Describe(const sim::CallRecord& call) {
  std::string line = call.object + " " + sim::NameOf(call.kind) + " " + call.member;
  for (host::ValueType type : call.argTypes) line += std::string(" ") + host::NameOf(type);
  return line;
}

}  // namespace

// --- the commands ------------------------------------------------------------------------

Commands::Commands(sim::Host& host, ServerControl& server) : host_(host), server_(server) {
  // The handlers capture this, so they are tied to this object and must not be run after it is
  // gone. They get the whole line's words, with the command name at index 0. They can throw
  // freely, as they are run inside Execute's try block.
  handlers_ = {
      // Building the drawing.
      {"document",
       [this](const Words& w) {
         const std::string& name = Positional(w, 1, "a document name");
         // A document is a draft unless kind= says otherwise; other kinds are given as a number.
         std::int32_t kind = host::solid_edge::document::kDraft;
         for (std::size_t i = 2; i < w.size(); ++i) {
           if (w[i].key != "kind") Fail("a document has no property \"" + w[i].value + "\"");
           kind = w[i].value == "draft" ? host::solid_edge::document::kDraft : ParseInt32(w[i].value, "kind");
         }
         // Looked up before adding, so a second document of the same name is refused and the first
         // stays as it is.
         for (const std::string& existing : host_.DocumentNames())
           if (existing == name) Fail("document " + name + " exists already");
         host_.AddDocument(name, kind);
         return Reply{};
       }},
      {"element",
       [this](const Words& w) {
         const std::string& document = Positional(w, 1, "a document name");
         sim::ElementData element;
         element.name = Positional(w, 2, "an element name");
         // Whether type= was written is tracked apart from its value, because type=empty is a
         // legitimate choice and must not be mistaken for a forgotten type.
         bool typed = false;
         for (std::size_t i = 3; i < w.size(); ++i) {
           SetProperty(element, w[i]);
           typed = typed || w[i].key == "type";
         }
         if (!typed) Fail("element " + element.name + " needs a type=");
         host_.AddElement(document, std::move(element));
         return Reply{};
       }},
      {"set",
       [this](const Words& w) {
         // This refers to the model's own element. Nothing is written through it until every word
         // has been accepted; a refused word throws before the assignment below.
         sim::ElementData& element = host_.element(Positional(w, 1, "an element name"));
         sim::ElementData changed = element;  // all or nothing
         for (std::size_t i = 2; i < w.size(); ++i) SetProperty(changed, w[i]);
         element = std::move(changed);
         return Reply{};
       }},
      {"select",
       [this](const Words& w) {
         const std::string& document = Positional(w, 1, "a document name");
         // With no element names after the document, an empty list is passed on.
         std::vector<std::string> names;
         for (std::size_t i = 2; i < w.size(); ++i) names.push_back(Positional(w, i, "an element name"));
         host_.Select(document, names);
         return Reply{};
       }},
      {"active",
       [this](const Words& w) {
         // The word none stands for the empty name in both directions: it is the answer when no
         // document is active, and it is turned back into an empty string when set.
         if (w.size() == 1) return Reply{true, {host_.ActiveDocument().empty() ? "none" : host_.ActiveDocument()}};
         NoMoreThan(w, 2);
         const std::string& name = Positional(w, 1, "a document name or none");
         host_.SetActiveDocument(name == "none" ? std::string() : name);
         return Reply{};
       }},
      {"counts",
       [this](const Words& w) {
         const std::string& document = Positional(w, 1, "a document name");
         std::vector<std::int32_t> counts;
         // Read with ParseInt32 and not ParseCount, so a script can also make the host report a
         // negative count.
         for (std::size_t i = 2; i < w.size(); ++i) counts.push_back(ParseInt32(Positional(w, i, "a count"), "count"));
         if (counts.empty()) Fail("expected at least one count");
         host_.ScriptCounts(document, std::move(counts));
         return Reply{};
       }},
      {"application",
       [this](const Words& w) {
         NoMoreThan(w, 2);
         const std::string& what = Positional(w, 1, "interface or no-interface");
         if (what != "interface" && what != "no-interface") Fail("expected interface or no-interface");
         host_.SetApplicationOffersInterface(what == "interface");
         return Reply{};
       }},

      // Faults.
      {"fault",
       [this](const Words& w) {
         // Properties that the line does not mention keep the defaults of sim::Fault. A * is
         // handed on as it stands, for the host to interpret.
         sim::Fault fault;
         fault.object = Positional(w, 1, "an object id or *");
         fault.member = Positional(w, 2, "a member name or *");
         for (std::size_t i = 3; i < w.size(); ++i) {
           if (w[i].key == "nth") {
             fault.nth = static_cast<int>(ParseCount(w[i].value, "nth"));
           } else if (w[i].key == "code") {
             fault.code = ParseInt32(w[i].value, "code");
           } else if (w[i].key == "text") {
             fault.description = FromUtf8(w[i].value);
           } else {
             Fail("a fault has no property \"" + (w[i].key.empty() ? w[i].value : w[i].key) + "\"");
           }
         }
         host_.InjectFault(std::move(fault));
         return Reply{};
       }},
      {"disconnect",
       [this](const Words& w) {
         NoMoreThan(w, 2);
         const std::string& document = Positional(w, 1, "a document name");
         host_.Selection(document);  // refuses a document that does not exist
         // The selection is an object of its own, with the document's name plus ".selection" as
         // its id: for d1, the ids are d1 and d1.selection. The answer is the number that the
         // server reports as cut.
         int cut = server_.Disconnect({document, document + ".selection"});
         return Reply{true, {std::to_string(cut)}};
       }},
      {"busy",
       [this](const Words& w) {
         NoMoreThan(w, 2);
         server_.StartBusy(std::chrono::milliseconds(ParseCount(Positional(w, 1, "milliseconds"), "busy")));
         return Reply{};
       }},

      // Watching.
      {"ping", [this](const Words& w) { NoMoreThan(w, 1); return Reply{}; }},
      {"get",
       [this](const Words& w) {
         NoMoreThan(w, 2);
         return Reply{true, {Describe(host_.element(Positional(w, 1, "an element name")))}};
       }},
      {"selection",
       [this](const Words& w) {
         NoMoreThan(w, 2);
         return Reply{true, host_.Selection(Positional(w, 1, "a document name"))};
       }},
      {"refs",
       [this](const Words& w) {
         NoMoreThan(w, 2);
         Reply reply;
         // With an id the answer is one number, the sum over the entries with that id, and 0 if
         // there is none. Without an id there is one line per entry.
         if (w.size() == 2) {
           long count = 0;
           for (const auto& [id, refs] : server_.ClientReferences())
             if (id == w[1].value) count += refs;
           reply.lines.push_back(std::to_string(count));
         } else {
           for (const auto& [id, refs] : server_.ClientReferences())
             reply.lines.push_back(id + " " + std::to_string(refs));
         }
         return reply;
       }},
      {"live",
       [this](const Words& w) {
         NoMoreThan(w, 1);
         return Reply{true, {std::to_string(server_.LiveObjects())}};
       }},
      {"calls",
       [this](const Words& w) {
         NoMoreThan(w, 1);
         Reply reply;
         // hostsim's own counts on the model are not the client's business.
         for (const sim::CallRecord& call : host_.calls())
           if (call.kind != sim::CallKind::Release) reply.lines.push_back(Describe(call));
         return reply;
       }},
      {"releases", [this](const Words& w) { NoMoreThan(w, 1); return Reply{true, server_.Releases()}; }},
      {"stats",
       [this](const Words& w) {
         NoMoreThan(w, 1);
         // Taken once, so that the numbers in the answer come from the same call.
         CallStats s = server_.Stats();
         return Reply{true,
                      {"invokes=" + std::to_string(s.invokes) + " names=" + std::to_string(s.names) +
                       " queries=" + std::to_string(s.queries) + " rejected=" + std::to_string(s.rejected) + " filtered=" + std::to_string(s.filtered)}};
       }},
      {"log",
       [this](const Words& w) {
         NoMoreThan(w, 2);
         const std::string& state = Positional(w, 1, "on or off");
         if (state != "on" && state != "off") Fail("expected on or off");
         host_.SetLogging(state == "on");
         return Reply{};
       }},
      {"clear",
       [this](const Words& w) {
         std::vector<std::string> what;
         for (std::size_t i = 1; i < w.size(); ++i) what.push_back(Positional(w, i, "what to clear"));
         // Faults are not part of the default: a plain clear resets what was recorded but keeps
         // injected faults in force until they are named.
         if (what.empty()) what = {"calls", "releases", "stats"};
         // Items are cleared in the order given, so those before an unknown one are already
         // cleared when it is refused.
         for (const std::string& item : what) {
           if (item == "calls") {
             host_.ClearCalls();
           } else if (item == "releases") {
             server_.ClearReleases();
           } else if (item == "stats") {
             server_.ClearStats();
           } else if (item == "faults") {
             host_.ClearFaults();
           } else {
             Fail("cannot clear \"" + item + "\": calls, releases, stats or faults");
           }
         }
         return Reply{};
       }},
      {"quit",
       [this](const Words& w) {
         NoMoreThan(w, 1);
         server_.RequestQuit();
         return Reply{};
       }},
  };
}

Reply Commands::Execute(std::string_view line) {
  try {
    // Splitting happens inside the try block because an unclosed quote throws as well.
    Words words = SplitWords(line);
    if (words.empty()) return Reply{};
    // The command must be a bare word: neither "ping" in quotes nor ping=1 is looked up.
    if (!words[0].key.empty() || words[0].quoted) Fail("a line starts with a command");
    auto handler = handlers_.find(words[0].value);
    if (handler == handlers_.end()) Fail("unknown command \"" + words[0].value + "\"");
    return handler->second(words);
  } catch (const std::exception& error) {
    return Reply::Error(error.what());
  }
}

Reply Commands::RunScenario(std::string_view text, std::string_view file_name) {
  int number = 0;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a line break leaves an empty view, which ends the loop. A final line
    // break adds no extra line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Blank and comment lines count too, so the number in an error matches what an editor shows.
    ++number;
    // In a file with Windows line endings the \r would otherwise become part of the last word.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Reply reply = Execute(line);
    // Earlier lines stay in effect when a later one is refused. Calling front() is valid because
    // Execute builds its errors with Reply::Error, which puts in exactly one line.
    if (!reply.ok)
      return Reply::Error(std::string(file_name) + ":" + std::to_string(number) + ": " + reply.lines.front());
  }
  return Reply{};
}

// --- words and texts ---------------------------------------------------------------------

std::vector<Word> SplitWords(std::string_view line) {
  std::vector<Word> words;
  std::size_t i = 0;
  // Reads line[i] without a check of its own, so each use has to come after a test that i is
  // inside the line.
  const auto at_space = [&] { return line[i] == ' ' || line[i] == '\t'; };
  while (i < line.size()) {
    if (at_space()) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    Word word;
    std::string text;
    // Quoted parts are consumed by the loop further in, so the spaces in them do not end the word.
    // Quoted and bare pieces that touch join up: a"b c"d is the one word ab cd.
    while (i < line.size() && !at_space()) {
      char c = line[i++];
      // Only the first = splits, and only after some text and before any quote: type=a=b has the
      // value a=b, and =x stays a plain word.
      if (c == '=' && word.key.empty() && !word.quoted && !text.empty()) {
        word.key = std::move(text);
        text.clear();
      } else if (c == '"') {
        word.quoted = true;
        for (;;) {
          if (i >= line.size()) Fail("a quoted text is not closed");
          c = line[i++];
          if (c == '"') break;
          if (c == '\\' && i < line.size()) {
            c = line[i++];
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

// Escapes exactly the characters that SplitWords would otherwise lose or misread, or that would
// break the line: a"b becomes "a\"b".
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

host::Text FromUtf8(std::string_view utf8) {
  host::Text text;
  for (std::size_t i = 0; i < utf8.size();) {
    auto byte = static_cast<unsigned char>(utf8[i]);
    // The first byte tells how many more belong to the character; 0x80 to 0xBF can only continue
    // one, so it gives -1 here. The next test makes sure that the bytes are there before they are
    // read.
    int extra = byte < 0x80 ? 0 : byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : -1;
    if (extra < 0 || utf8.size() - i <= static_cast<std::size_t>(extra)) Fail("the text is not UTF-8");
    // The mask drops the length bits of the first byte, and each further byte adds six bits. For
    // C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 is 0xE9.
    char32_t code = extra == 0 ? byte : byte & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) Fail("the text is not UTF-8");
      code = (code << 6) | (next & 0x3F);
    }
    i += extra + 1;
    // UTF-16 needs two units from 0x10000 up. For 0x1F600 the remainder is 0xF600, which splits
    // into 0xD83D and 0xDE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      text.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      text.push_back(static_cast<char16_t>(code));
    }
  }
  return text;
}

std::string ToUtf8(std::u16string_view text) {
  std::string utf8;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t code = text[i];
    // Puts such a pair back together: 0xD83D and 0xDE00 give 0x1F600. The bound is tested before
    // the second unit is read, and ++i consumes that unit so the loop does not see it again.
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
      code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
    // The ranges follow how many bits fit: 7 in one byte, 11 in two, 16 in three. 0xE9 takes two
    // bytes, 0xC0 | 3 and 0x80 | 0x29, which are the C3 A9 that FromUtf8 reads.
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

}  // namespace hostsim
