/*
 * Runs the command language against the simulated host, the sheet's geometries and the server.
 * Execute splits a line into words, finds the command in the table and calls its member, which
 * checks its words and then acts or answers. Helpers signal a refusal by throwing sim::Refusal;
 * Execute turns it into an error reply, and RunScenario turns that reply back into a Refusal
 * carrying file name and line number. Commands on the drawing and its faults go to the model,
 * while client references, releases and statistics come from the server.
 */
#include "sim/script/commands.h"

#include <cstdint>

#include "host/value.h"
#include "sim/model/host_interface.h"
#include "sim/model/refusal.h"
#include "sim/script/syntax.h"

namespace hostsim {

namespace {

using Words = std::vector<Word>;

[[noreturn]] void Fail(const std::string& why) { throw sim::Refusal(why); }

// --- words -------------------------------------------------------------------------------

const std::string& Positional(const Words& words, std::size_t index, const char* what) {
  // Index 0 is the command itself, so arguments start at 1. A word with a key, such as color=5, is
  // refused here, which keeps a property from being taken for a name. The result refers into
  // `words` and lives only as long as they do.
  if (index >= words.size() || !words[index].key.empty()) Fail(std::string("expected ") + what);
  return words[index].value;
}

// `count` includes the command word: a command without arguments passes 1.
void NoMoreThan(const Words& words, std::size_t count) {
  if (words.size() > count) Fail("unexpected \"" + words[count].value + "\"");
}

// A command's one word, which must be `yes` or `no`: whether it is `yes`.
bool Choice(const Words& words, const std::string& yes, const std::string& no) {
  NoMoreThan(words, 2);
  const std::string expected = yes + " or " + no;
  const std::string& word = Positional(words, 1, expected.c_str());
  if (word != yes && word != no) Fail("expected " + expected);
  return word == yes;
}

// What an element is made of: the model's data, and the shape the sheet draws for it.
struct Drawn {
  sim::ElementData element;
  sim::sheet::Geometry geometry;
};

// Changes only the Drawn it is given, never the model. Element and Set rely on this: a word
// refused halfway through the line leaves the drawing as it was.
void SetProperty(Drawn& drawn, const Word& word) {
  sim::ElementData& element = drawn.element;
  if (word.key == "type") {
    element.type = ParseValue(word, "type");
  } else if (word.key == "layer") {
    element.layer = FromUtf8(word.value);
  } else if (word.key == "color") {
    element.color = ParseInt32(word.value, "color");
  } else if (word.key == "width") {
    element.width = ParseDouble(word.value, "width");
  } else if (word.key == "dash") {
    element.dashName = FromUtf8(word.value);
  } else if (word.key == "geometry") {
    drawn.geometry = ParseGeometry(word.value);
  } else {
    // A word without "=" has an empty key, so the message then quotes the word itself.
    Fail("an element has no property \"" + (word.key.empty() ? word.value : word.key) + "\"");
  }
}

std::string Describe(const sim::ElementData& element, const sim::sheet::Geometries& geometries) {
  std::string line = element.name + " type=" + FormatValue(element.type) + " layer=" + Quote(ToUtf8(element.layer)) +
                     " color=" + std::to_string(element.color) + " width=" + FormatNumber(element.width) +
                     " dash=" + Quote(ToUtf8(element.dashName));
  // Geometry is kept apart from the model, under the element's name. An element without one simply
  // gets no geometry= part.
  auto geometry = geometries.find(element.name);
  if (geometry != geometries.end() && !geometry->second.kind.empty())
    line += " geometry=" + FormatGeometry(geometry->second);
  return line;
}

std::string Describe(const sim::CallRecord& call) {
  std::string line = call.object + " " + sim::NameOf(call.kind) + " " + call.member;
  // The argument types follow the member, one word each, so a call without arguments ends at the
  // member name.
  for (host::ValueType type : call.argTypes) line += std::string(" ") + host::NameOf(type);
  return line;
}

}  // namespace

// --- the commands ------------------------------------------------------------------------

// The language's table of contents: each command and the member that runs it.
const Commands::Entry Commands::kCommands[] = {
    // Building the drawing.
    {"document", &Commands::Document},
    {"element", &Commands::Element},
    {"set", &Commands::Set},
    {"select", &Commands::Select},
    {"active", &Commands::Active},
    {"counts", &Commands::Counts},
    {"application", &Commands::Application},
    // Faults.
    {"fault", &Commands::Fault},
    {"disconnect", &Commands::Disconnect},
    {"busy", &Commands::Busy},
    // Watching.
    {"ping", &Commands::Ping},
    {"get", &Commands::Get},
    {"selection", &Commands::Selection},
    {"refs", &Commands::Refs},
    {"live", &Commands::Live},
    {"calls", &Commands::Calls},
    {"releases", &Commands::Releases},
    {"stats", &Commands::Stats},
    {"log", &Commands::Log},
    {"clear", &Commands::Clear},
    {"quit", &Commands::Quit},
};

// Only references are kept, so the host, the geometries and the server must outlive this object.
Commands::Commands(sim::Host& host, sim::sheet::Geometries& geometries, ServerControl& server)
    : host_(host), geometries_(geometries), server_(server) {}

Reply Commands::Execute(std::string_view line) {
  try {
    Words words = SplitWords(line);
    if (words.empty()) return Reply{};
    // A quoted word or a key=value pair is never taken as a command, even if its text matches one.
    if (!words[0].key.empty() || words[0].quoted) Fail("a line starts with a command");
    // The match is exact, including case: "Ping" is unknown.
    for (const Entry& command : kCommands)
      if (command.name == words[0].value) return (this->*command.run)(words);
    Fail("unknown command \"" + words[0].value + "\"");
  } catch (const sim::Refusal& refusal) {
    // Only refusals become replies; other exceptions go on to the caller.
    return Reply::Error(refusal.what());
  }
}

void Commands::RunScenario(std::string_view text, std::string_view file_name) {
  int number = 0;
  while (!text.empty()) {
    auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack its "\n": find then gives npos, and the remaining text becomes empty,
    // which ends the loop.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    // Files with "\r\n" line ends would otherwise leave a "\r" in the last word, since SplitWords
    // takes only spaces and tabs as separators.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    Reply reply = Execute(line);
    // Commands that ran before the refused line keep their effect. Answers of successful lines are
    // dropped here.
    if (!reply.ok) Fail(std::string(file_name) + ":" + std::to_string(number) + ": " + reply.lines.front());
  }
}

// --- building the drawing ----------------------------------------------------------------

Reply Commands::Document(const Words& w) {
  const std::string& name = Positional(w, 1, "a document name");
  std::int32_t kind = sim::host_interface::document::kDraft;
  for (std::size_t i = 2; i < w.size(); ++i) {
    if (w[i].key != "kind") Fail("a document has no property \"" + w[i].value + "\"");
    // Takes the word "draft" or any 32-bit number, so a scenario can also set up documents of
    // other kinds. Without kind= the document is a draft.
    kind = w[i].value == "draft" ? sim::host_interface::document::kDraft : ParseInt32(w[i].value, "kind");
  }
  for (const std::string& existing : host_.DocumentNames())
    if (existing == name) Fail("document " + name + " exists already");
  host_.AddDocument(name, kind);
  return Reply{};
}

Reply Commands::Element(const Words& w) {
  const std::string& document = Positional(w, 1, "a document name");
  Drawn drawn;
  // Words 1 and 2 are the document and the element name; the properties start at word 3 and may
  // come in any order. If one is repeated, the last wins.
  drawn.element.name = Positional(w, 2, "an element name");
  bool typed = false;
  for (std::size_t i = 3; i < w.size(); ++i) {
    SetProperty(drawn, w[i]);
    typed = typed || w[i].key == "type";
  }
  // Of all properties only the type is compulsory; the others fall back to the defaults of
  // ElementData.
  if (!typed) Fail("element " + drawn.element.name + " needs a type=");
  // Copied before the element is moved into the host, because the geometry is stored under this
  // name afterwards.
  const std::string name = drawn.element.name;
  host_.AddElement(document, std::move(drawn.element));
  // Comes after AddElement, so that an element the host refuses leaves no geometry behind.
  if (!drawn.geometry.kind.empty()) geometries_[name] = std::move(drawn.geometry);
  return Reply{};
}

Reply Commands::Set(const Words& w) {
  // A reference into the model, so the assignment further down changes the host's own element.
  sim::ElementData& element = host_.element(Positional(w, 1, "an element name"));
  auto geometry = geometries_.find(element.name);
  // Starts from the present values, so properties not named on the line keep them. An element
  // without geometry starts from an empty one, whose empty kind means "nothing to draw".
  Drawn changed{element, geometry == geometries_.end() ? sim::sheet::Geometry{} : geometry->second};
  for (std::size_t i = 2; i < w.size(); ++i) SetProperty(changed, w[i]);  // all or nothing
  element = std::move(changed.element);
  // An element that never had a geometry and was given none gets no entry.
  if (!changed.geometry.kind.empty()) geometries_[element.name] = std::move(changed.geometry);
  return Reply{};
}

Reply Commands::Select(const Words& w) {
  const std::string& document = Positional(w, 1, "a document name");
  std::vector<std::string> names;
  // With no element names the list stays empty and is passed on as such.
  for (std::size_t i = 2; i < w.size(); ++i) names.push_back(Positional(w, i, "an element name"));
  host_.Select(document, names);
  return Reply{};
}

Reply Commands::Active(const Words& w) {
  // Without an argument the command asks instead of setting. "none" stands for the model's empty
  // name in both directions.
  if (w.size() == 1) return Reply{true, {host_.ActiveDocument().empty() ? "none" : host_.ActiveDocument()}};
  NoMoreThan(w, 2);
  const std::string& name = Positional(w, 1, "a document name or none");
  host_.SetActiveDocument(name == "none" ? std::string() : name);
  return Reply{};
}

Reply Commands::Counts(const Words& w) {
  const std::string& document = Positional(w, 1, "a document name");
  std::vector<std::int32_t> counts;
  for (std::size_t i = 2; i < w.size(); ++i) counts.push_back(ParseInt32(Positional(w, i, "a count"), "count"));
  // A bare "counts NAME" is refused and does not reset the script. For example, "counts Sheet1 3
  // 0" makes the next two reads of Count answer 3 and 0, and later ones the real count.
  if (counts.empty()) Fail("expected at least one count");
  host_.ScriptCounts(document, std::move(counts));
  return Reply{};
}

Reply Commands::Application(const Words& w) {
  host_.SetApplicationOffersInterface(Choice(w, "interface", "no-interface"));
  return Reply{};
}

// --- faults ------------------------------------------------------------------------------

Reply Commands::Fault(const Words& w) {
  // Properties left out keep the defaults of sim::Fault; without nth= the fault fires on every
  // matching use.
  sim::Fault fault;
  fault.object = Positional(w, 1, "an object id or *");
  fault.member = Positional(w, 2, "a member name or *");
  for (std::size_t i = 3; i < w.size(); ++i) {
    if (w[i].key == "nth") {
      fault.nth = static_cast<int>(ParseCount(w[i].value, "nth"));
    } else if (w[i].key == "code") {
      // Codes may be written in hexadecimal: 0x80004005 is stored as the negative number with the
      // same bits.
      fault.code = ParseInt32(w[i].value, "code");
    } else if (w[i].key == "text") {
      fault.description = FromUtf8(w[i].value);
    } else {
      Fail("a fault has no property \"" + (w[i].key.empty() ? w[i].value : w[i].key) + "\"");
    }
  }
  // Injected only once every word has been accepted, so a refused line sets no fault.
  host_.InjectFault(std::move(fault));
  return Reply{};
}

Reply Commands::Disconnect(const Words& w) {
  NoMoreThan(w, 2);
  const std::string& document = Positional(w, 1, "a document name");
  // Clients hold selection objects separately from their document, so both must be cut off.
  // Elements are not in the list.
  std::vector<std::string> ids{document};
  // SelectionObjects refuses a document that does not exist.
  for (std::string& selection : host_.SelectionObjects(document)) ids.push_back(std::move(selection));
  // The answer counts objects that were really connected, which can be fewer than the ids passed.
  int cut = server_.Disconnect(ids);
  return Reply{true, {std::to_string(cut)}};
}

Reply Commands::Busy(const Words& w) {
  NoMoreThan(w, 2);
  server_.StartBusy(std::chrono::milliseconds(ParseCount(Positional(w, 1, "milliseconds"), "busy")));
  return Reply{};
}

// --- watching ----------------------------------------------------------------------------

Reply Commands::Ping(const Words& w) {
  NoMoreThan(w, 1);
  return Reply{};
}

Reply Commands::Get(const Words& w) {
  NoMoreThan(w, 2);
  return Reply{true, {Describe(host_.element(Positional(w, 1, "an element name")), geometries_)}};
}

Reply Commands::Selection(const Words& w) {
  NoMoreThan(w, 2);
  return Reply{true, host_.Selection(Positional(w, 1, "a document name"))};
}

Reply Commands::Refs(const Words& w) {
  NoMoreThan(w, 2);
  Reply reply;
  if (w.size() == 2) {
    // Rows with the same id are added up, as several objects may share one. An id in no row
    // answers 0 and is not refused.
    long count = 0;
    for (const auto& [id, refs] : server_.ClientReferences())
      if (id == w[1].value) count += refs;
    reply.lines.push_back(std::to_string(count));
  } else {
    for (const auto& [id, refs] : server_.ClientReferences()) reply.lines.push_back(id + " " + std::to_string(refs));
  }
  return reply;
}

Reply Commands::Live(const Words& w) {
  NoMoreThan(w, 1);
  return Reply{true, {std::to_string(server_.LiveObjects())}};
}

Reply Commands::Calls(const Words& w) {
  NoMoreThan(w, 1);
  Reply reply;
  // hostsim's own counts on the model are not the client's business.
  for (const sim::CallRecord& call : host_.calls())
    if (call.kind != sim::CallKind::Release) reply.lines.push_back(Describe(call));
  return reply;
}

Reply Commands::Releases(const Words& w) {
  NoMoreThan(w, 1);
  // These are the releases by clients as the server saw them, not the model's own list in
  // Host::releases().
  return Reply{true, server_.Releases()};
}

Reply Commands::Stats(const Words& w) {
  NoMoreThan(w, 1);
  // One snapshot, so that all five figures belong to the same moment.
  CallStats s = server_.Stats();
  return Reply{true,
               {"invokes=" + std::to_string(s.invokes) + " names=" + std::to_string(s.names) +
                " queries=" + std::to_string(s.queries) + " rejected=" + std::to_string(s.rejected) +
                " filtered=" + std::to_string(s.filtered)}};
}

Reply Commands::Log(const Words& w) {
  host_.SetLogging(Choice(w, "on", "off"));
  return Reply{};
}

Reply Commands::Clear(const Words& w) {
  std::vector<std::string> what;
  for (std::size_t i = 1; i < w.size(); ++i) what.push_back(Positional(w, i, "what to clear"));
  // Faults are left out of the default: a plain "clear" resets what was recorded but keeps the
  // injected faults working.
  if (what.empty()) what = {"calls", "releases", "stats"};
  // Items are cleared in the order given, so those before an unknown one are already cleared when
  // the line is refused.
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
}

Reply Commands::Quit(const Words& w) {
  NoMoreThan(w, 1);
  // Only asks the server to stop; the command still returns its reply.
  server_.RequestQuit();
  return Reply{};
}

}  // namespace hostsim
