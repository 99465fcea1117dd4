// hostsim's command language, on a model in this process: what scenario files and the
// control pipe can say, and how mistakes in them are reported.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "host/error.h"
#include "sim/model/refusal.h"
#include "sim/script/commands.h"
#include "sim/model/sim_host.h"
#include "sim/sheet/geometry.h"
#include "tests/native/fixture.h"

namespace {

using hostsim::Commands;
using hostsim::Reply;
using testing::ElementsAre;
using testing::HasSubstr;

// Takes the place of the running server behind the commands. StartBusy, RequestQuit and Disconnect
// note what they were asked in the public fields, where a test can read it; the queries answer as
// for a server with no clients, objects or calls.
class NoServer final : public hostsim::ServerControl {
 public:
  void StartBusy(std::chrono::milliseconds period) override { busyFor = period; }
  void RequestQuit() override { quit = true; }
  std::vector<std::pair<std::string, long>> ClientReferences() const override { return {}; }
  long LiveObjects() const override { return 0; }
  const std::vector<std::string>& Releases() const override { return releases; }
  void ClearReleases() override { releases.clear(); }
  hostsim::CallStats Stats() const override { return {}; }
  void ClearStats() override {}
  // The answer is 2 whatever the list holds. A test that passes three ids can thus tell a reply
  // that repeats the server's count from one that counts the ids.
  int Disconnect(const std::vector<std::string>& ids) override {
    disconnected = ids;
    return 2;
  }

  std::vector<std::string> disconnected;
  std::chrono::milliseconds busyFor{0};
  bool quit = false;
  std::vector<std::string> releases;
};

class CommandsTest : public testing::Test {
 protected:
  // Runs a line that should succeed and hands back its reply. A refusal is recorded as a failure
  // but does not stop the test, so callers take a line with at(0), which throws on an empty reply
  // instead of reading past its end.
  std::vector<std::string> Ok(std::string_view line) {
    Reply reply = commands.Execute(line);
    EXPECT_TRUE(reply.ok) << line << ": " << (reply.lines.empty() ? "" : reply.lines.front());
    return reply.lines;
  }

  sim::Host host;
  sim::sheet::Geometries geometries;
  NoServer server;
  // Built from the three members above, so it has to stay below them: members are constructed in
  // the order they are declared and destroyed in reverse.
  Commands commands{host, geometries, server};
};

TEST_F(CommandsTest, AScenarioBuildsTheDrawingItDescribes) {
  commands.RunScenario("# two sheets\r\n"
                       "document Sheet1\n"
                       "element Sheet1 a type=0x9D650A00 layer=\"Walls \\\"A\\\"\" color=-1 width=0.35 dash=\"  \" "
                       "geometry=line(0,0,12.5,-3)\n"
                       "element Sheet1 b type=760091584 layer=\"Ebene \xC3\xBC\"   # a comment\n"
                       "element Sheet1 c type=empty\n"
                       "element Sheet1 d type=\"a text\"\n"
                       "select Sheet1 a c\n"
                       "document Part1 kind=1\n"
                       "active Sheet1\n"
                       "busy 1500\n",
                       "drawing.txt");

  const sim::ElementData& a = host.element("a");
  // The type was written as 0x9D650A00, which is 2640644608 and too large for a signed 32-bit
  // integer; the same bits read as signed are 2640644608 - 4294967296 = -1654322688.
  EXPECT_EQ(a.type, host::Value::I4(-1654322688));
  EXPECT_EQ(a.layer, u"Walls \"A\"");
  EXPECT_EQ(a.color, -1);
  EXPECT_EQ(a.width, 0.35);
  EXPECT_EQ(a.dashName, u"  ");
  EXPECT_EQ(geometries.at("a").kind, "line");
  EXPECT_THAT(geometries.at("a").params, ElementsAre(0, 0, 12.5, -3));
  EXPECT_FALSE(geometries.contains("b"));
  // The scenario gives the last letter as the two UTF-8 bytes C3 BC; the model holds it as the one
  // UTF-16 unit 00FC.
  EXPECT_EQ(host.element("b").layer, u"Ebene \u00FC");
  EXPECT_EQ(host.element("c").type, host::Value());
  EXPECT_EQ(host.element("d").type, host::Value::Str(u"a text"));
  EXPECT_THAT(host.Selection("Sheet1"), ElementsAre("a", "c"));
  EXPECT_EQ(host.ActiveDocument(), "Sheet1");
  EXPECT_EQ(server.busyFor, std::chrono::milliseconds(1500));
}

TEST_F(CommandsTest, AnElementReadsBackInTheFormItIsWritten) {
  Ok("document Sheet1");
  // In a raw string the backslashes reach the parser as they are, so \" and \t here are escapes of
  // the command language. The type goes in as hexadecimal and comes back as decimal: 0x2D4E13C0 is
  // 760091584.
  Ok(R"(element Sheet1 e type=0x2D4E13C0 layer="A \"B\"\tC" color=255 width=0.1 dash=" Dash " geometry=arc(1,2,3))");
  std::string line = Ok("get e").at(0);
  EXPECT_EQ(line, R"(e type=760091584 layer="A \"B\"\tC" color=255 width=0.1 dash=" Dash " geometry=arc(1,2,3))");

  // Written back with set, the same text changes nothing.
  Ok("set e" + line.substr(line.find(" type=")));
  EXPECT_EQ(Ok("get e").at(0), line);
}

TEST_F(CommandsTest, MistakesAreRefusedWithTheirReason) {
  Ok("document Sheet1");
  Ok("element Sheet1 e type=1");
  const struct {
    const char* line;
    const char* reason;
  } cases[] = {
      {"draw Sheet1", "unknown command \"draw\""},
      {"element Sheet1 f layer=x", "needs a type="},
      {"element Sheet1 e type=1", "duplicate element e"},
      {"element Nowhere f type=1", "no document Nowhere"},
      {"element Sheet1 f type=one", "type must be a 32-bit integer"},
      {"element Sheet1 f type=1 colour=3", "no property \"colour\""},
      {"set e width=wide", "width must be a number"},
      {"set e color=4294967296", "color must be a 32-bit integer"},
      {"set e layer=\"open", "not closed"},
      {"select Sheet1 ghost", "element ghost is not in Sheet1"},
      {"fault e Layer nth=-1", "nth must be a whole number"},
      {"busy soon", "busy must be a whole number"},
      {"disconnect Nowhere", "no document Nowhere"},
      {"clear everything", "cannot clear"},
      {"log maybe", "expected on or off"},
      {"application", "expected interface or no-interface"},
      {"document Sheet1", "exists already"},
  };
  for (const auto& c : cases) {
    Reply reply = commands.Execute(c.line);
    EXPECT_FALSE(reply.ok) << c.line;
    EXPECT_THAT(reply.lines, ElementsAre(HasSubstr(c.reason))) << c.line;
  }
  // A refused set changes nothing, not even the properties before the bad one.
  EXPECT_FALSE(commands.Execute("set e layer=\"New\" width=wide").ok);
  EXPECT_EQ(host.element("e").layer, u"");
  // Geometry is kept in a table apart from the element's own data, so leaving the element alone is
  // not enough: the table must stay untouched as well.
  EXPECT_FALSE(commands.Execute("set e geometry=point(1,2) width=wide").ok);
  EXPECT_FALSE(geometries.contains("e"));
}

TEST_F(CommandsTest, DisconnectCutsADocumentAndEverySelectionObjectStillHeldOff) {
  Ok("document Sheet1");
  const host::Ref sheet = host.Application().Get({2, u"ActiveDocument"}).AsObject(u"ActiveDocument");
  const auto selection = [&] { return sheet.Get({39, u"Selection"}).AsObject(u"Selection"); };
  const host::Ref first = selection();
  // The returned reference is a temporary and dies at the end of this statement, which releases
  // the second selection object. Its number is used up all the same, so the next reading is
  // selection3, and selection2 is absent from the ids passed on below.
  selection();  // let go at once
  const host::Ref third = selection();
  EXPECT_THAT(Ok("disconnect Sheet1"), ElementsAre("2"));
  EXPECT_THAT(server.disconnected, ElementsAre("Sheet1", "Sheet1.selection1", "Sheet1.selection3"));
}

TEST_F(CommandsTest, AScenarioStopsAtItsFirstBadLineAndNamesIt) {
  try {
    commands.RunScenario("document Sheet1\n\nselect Sheet1 nothing\ndocument Sheet2\n", "drawing.txt");
    ADD_FAILURE() << "the third line should stop the scenario";
  } catch (const sim::Refusal& refusal) {
    EXPECT_STREQ(refusal.what(), "drawing.txt:3: element nothing is not in Sheet1");
    EXPECT_EQ(refusal.exitCode(), sim::kExitBadRequest);
  }
  // What ran before the bad line stays, so Sheet1 is there; Sheet2, on the line after it, was
  // never reached.
  EXPECT_THAT(host.DocumentNames(), ElementsAre("Sheet1"));
}

TEST_F(CommandsTest, AFaultFiresOnTheUseItNamesWithItsCodeAndText) {
  Ok("document Sheet1");
  Ok("element Sheet1 e type=1");
  Ok("select Sheet1 e");
  Ok(R"(fault e Layer nth=2 code=0x80004005 text="Locked")");
  host::Ref e = quorvel_test::FirstSelected(host);

  // The fault counts uses of Layer: with nth=2 this first read goes through and the next one
  // throws.
  EXPECT_NO_THROW(e.GetByName(u"Layer"));
  try {
    e.GetByName(u"Layer");
    ADD_FAILURE() << "the second read should fail";
  } catch (const host::HostError& error) {
    EXPECT_EQ(error.code(), static_cast<std::int32_t>(0x80004005));
    EXPECT_EQ(error.description(), u"Locked");
  }
  Ok("clear faults");
  EXPECT_NO_THROW(e.GetByName(u"Layer"));
}

}  // namespace
