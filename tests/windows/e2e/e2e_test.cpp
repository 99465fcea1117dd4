// The real core, through the COM adapter, against hostsim in another process: what the
// user sees at start-up and at Match, and what the host sees of the calls.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "core/host_session.h"
#include "host/com/com_automation.h"
#include "host/text.h"
#include "sim/client/server_process.h"
#include "tests/fake_form.h"
#include "win32/com.h"

namespace {

using core::HostSession;
using core::MessageIcon;
using quorvel_test::kAttached;
using quorvel_test::Shown;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// One Draft document: the source, two more eligible elements (one of each sign of code)
// and a text label that the tool does not accept.
constexpr std::string_view kDrawing = R"(
document Sheet1
element Sheet1 source type=0x9D650A00 layer="Walls" color=255 width=0.5 dash="Dash"
element Sheet1 line2 type=0x2D4E13C0 layer="Default" color=0 width=0.25 dash="Continuous"
element Sheet1 circle type=0xDE359E40 layer="Default" color=0 width=0.25 dash="Continuous"
element Sheet1 label type=123456 layer="Notes" color=65280 width=0.1 dash="Dot"
)";

const std::string kUntouched = R"(layer="Default" color=0 width=0.25 dash="Continuous")";
const std::string kFromSource = R"(layer="Walls" color=255 width=0.5 dash="Dash")";

class EndToEnd : public testing::Test {
 protected:
  // Serves `scenario` in a new hostsim process.
  void Serve(std::string_view scenario) {
    hostsim_.emplace(hostsim::WindowsPath(QUORVEL_HOSTSIM_EXE), scenario);
    ASSERT_EQ(hostsim_->failure(), "");
  }

  std::optional<Shown> StartUp() { return quorvel_test::StartUp(session_); }

  // Serves kDrawing with the source selected, starts up, and selects `destinations`.
  void StartWithDestinations(const std::string& destinations) {
    ASSERT_NO_FATAL_FAILURE(Serve(std::string(kDrawing) + "select Sheet1 source\n"));
    ASSERT_EQ(StartUp(), kAttached);
    Expect("select Sheet1 " + destinations);
    Expect("clear");
  }

  void Expect(const std::string& command) { EXPECT_THAT(hostsim_->Send(command), IsEmpty()) << command; }

  // The element's properties as hostsim holds them, without its name and type.
  std::string PropertiesOf(const std::string& element) {
    std::string line = hostsim_->One("get " + element);
    auto layer = line.find(" layer=");
    return layer == std::string::npos ? line : line.substr(layer + 1);
  }

  // The model's reads, writes and calls, without the interface queries: whether one
  // reaches the host depends on what the client's proxy already holds.
  std::vector<std::string> MemberCalls() {
    std::vector<std::string> calls;
    for (std::string& call : hostsim_->Send("calls"))
      if (call.find(" query ") == std::string::npos) calls.push_back(std::move(call));
    return calls;
  }

  // The objects a client holds counts on, by id.
  std::vector<std::string> Held() {
    std::vector<std::string> ids;
    for (const std::string& line : hostsim_->Send("refs")) ids.push_back(line.substr(0, line.find(' ')));
    return ids;
  }

  // Declared in the order they are needed, so that the client's references go before
  // hostsim does, and COM last.
  win32::UniqueCoInitialize apartment_;
  std::optional<hostsim::ServerProcess> hostsim_;
  host::com::ComAutomation automation_;
  quorvel_test::FakeForm form_;
  HostSession session_{automation_, form_};
};

// --- start-up ----------------------------------------------------------------------------

TEST_F(EndToEnd, NoHostRunningEndsWithTheStopMessage) {
  EXPECT_EQ(StartUp(), (Shown{u"Solid Edge must be running", MessageIcon::Error}));
  EXPECT_THAT(form_.messages, IsEmpty());
}

TEST_F(EndToEnd, EveryFailedStartUpCheckShowsItsMessageAndEnds) {
  struct Case {
    const char* what;
    std::string scenario;
    std::u16string_view message;
    MessageIcon icon;
  };
  const std::string drawing(kDrawing);
  const Case cases[] = {
      {"an object under the ProgID that is no application", drawing + "application no-interface\nselect Sheet1 source",
       u"Solid Edge must be running", MessageIcon::Error},
      {"no document open", "", u"A Draft document must be open.", MessageIcon::Error},
      {"a document of another kind", "document Part1 kind=1\nelement Part1 p type=0x9D650A00\nselect Part1 p",
       u"A Draft document must be open.", MessageIcon::Error},
      {"nothing selected", drawing, u"Select a source object first.", MessageIcon::Information},
      {"two selected", drawing + "select Sheet1 source line2", u"Select only one source object",
       MessageIcon::Information},
      {"one that is not a drawing element", drawing + "select Sheet1 label", u"Not a valid source object",
       MessageIcon::Information},
      {"a selection that changes while Quorvel starts", drawing + "select Sheet1 source\ncounts Sheet1 1 1 2",
       u"The selection changed while Quorvel was starting. Select one source object and start Quorvel again.",
       MessageIcon::Information},
      {"one whose properties cannot be read", drawing + "select Sheet1 source\nfault source * text=\"Unreadable\"",
       u"The source object's properties could not be read", MessageIcon::Information},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    quorvel_test::FakeForm form;
    HostSession session(automation_, form);
    ASSERT_NO_FATAL_FAILURE(Serve(c.scenario));
    EXPECT_EQ(quorvel_test::StartUp(session), (Shown{std::u16string(c.message), c.icon}));
    EXPECT_THAT(form.messages, IsEmpty());
  }
}

TEST_F(EndToEnd, StartUpCapturesTheSourceAndHoldsOnlyItsFourReferences) {
  ASSERT_NO_FATAL_FAILURE(Serve(std::string(kDrawing) + "select Sheet1 source\n"));
  ASSERT_EQ(StartUp(), kAttached);

  const core::WorkingState& state = session_.state();
  EXPECT_EQ(state.strLayer, u"Walls");
  EXPECT_EQ(state.lngColor, 255);
  EXPECT_EQ(state.dblWidth, 0.5);
  EXPECT_EQ(state.strDashName, u"Dash");
  // The position goes over as a 16-bit integer at start-up.
  EXPECT_THAT(MemberCalls(), testing::Contains("Sheet1.selection1 get Item VT_I2"));
  // The three style objects were let go as soon as each was read.
  EXPECT_THAT(Held(), UnorderedElementsAre("app", "Sheet1", "Sheet1.selection1", "source"));
  // Each read of "Style" is an object of its own under one id: only a count of objects
  // shows that none of them is still held.
  EXPECT_EQ(hostsim_->One("live"), "4");
}

// --- Match -------------------------------------------------------------------------------

TEST_F(EndToEnd, MatchWritesEligibleElementsWithTheHostsVariantTypes) {
  ASSERT_NO_FATAL_FAILURE(StartWithDestinations("line2 label circle"));
  session_.CopySourceStyle();

  EXPECT_THAT(form_.messages, IsEmpty());
  EXPECT_EQ(PropertiesOf("line2"), kFromSource);
  EXPECT_EQ(PropertiesOf("circle"), kFromSource);
  EXPECT_EQ(PropertiesOf("label"), R"(layer="Notes" color=65280 width=0.1 dash="Dot")");

  // clang-format off
  const std::vector<std::string> eligible_writes = {
      "put Layer VT_BSTR", "get Style", "style put LinearColor VT_I4", "get Style", "style put Width VT_R8",
      "get Style", "style put DashName VT_BSTR"};
  // clang-format on
  // The Match's own reading of the selection, not start-up's, takes every call.
  std::vector<std::string> expected = {"Sheet1 get Selection", "Sheet1.selection2 get Count"};
  const auto visit = [&](const std::string& element, bool eligible) {
    expected.push_back("Sheet1.selection2 get Item VT_I4");
    expected.push_back(element + " get Type");
    if (!eligible) return;
    for (const std::string& write : eligible_writes)
      expected.push_back(element + (write.rfind("style", 0) == 0 ? "." : " ") + write);
  };
  visit("line2", true);
  visit("label", false);
  visit("circle", true);
  expected.push_back("Sheet1.selection2 call Member6");
  expected.push_back("Sheet1.selection2 call Member9");
  EXPECT_EQ(MemberCalls(), expected);

  // Style objects are held for one write only; of the elements, only the last one visited.
  EXPECT_THAT(Held(),
              UnorderedElementsAre("app", "Sheet1", "Sheet1.selection1", "Sheet1.selection2", "source", "circle"));
  EXPECT_EQ(hostsim_->One("live"), "6");
}

// The seven type codes the host gives the elements the tool accepts, as its documents write
// them: each one takes the source's properties, and a code one off the last does not.
TEST_F(EndToEnd, MatchWritesOntoAnElementOfEachOfTheSevenDrawingTypeCodes) {
  const std::string codes[] = {"0x2D4E13C0", "0x9D650A00", "0x902AD280", "0xA3494010",
                               "0xDE359E40", "0x94834300", "0x98F8BC10"};
  std::string scenario(kDrawing);
  std::string destinations;
  for (const std::string& code : codes) {
    scenario += "element Sheet1 e" + code + " type=" + code + " " + kUntouched + "\n";
    destinations += " e" + code;
  }
  scenario += "element Sheet1 nextToTheLast type=0x98F8BC11 " + kUntouched + "\nselect Sheet1 source\n";
  ASSERT_NO_FATAL_FAILURE(Serve(scenario));
  ASSERT_EQ(StartUp(), kAttached);
  Expect("select Sheet1" + destinations + " nextToTheLast");

  session_.CopySourceStyle();
  EXPECT_THAT(form_.messages, IsEmpty());
  for (const std::string& code : codes) EXPECT_EQ(PropertiesOf("e" + code), kFromSource) << code;
  EXPECT_EQ(PropertiesOf("nextToTheLast"), kUntouched);
}

TEST_F(EndToEnd, MatchWithNothingSelectedSaysSoAndMakesNoClosingCalls) {
  ASSERT_NO_FATAL_FAILURE(StartWithDestinations(""));
  session_.CopySourceStyle();

  EXPECT_THAT(form_.messages, ElementsAre(Shown{u"No destination object(s) selected", MessageIcon::Information}));
  EXPECT_THAT(MemberCalls(), ElementsAre("Sheet1 get Selection", "Sheet1.selection2 get Count"));
}

TEST_F(EndToEnd, MatchKeepsToTheStartUpDocumentAfterTheUserSwitches) {
  ASSERT_NO_FATAL_FAILURE(StartWithDestinations("line2"));
  Expect("document Sheet2");
  Expect("element Sheet2 other type=0x2D4E13C0 layer=\"Default\" color=0 width=0.25 dash=\"Continuous\"");
  Expect("select Sheet2 other");
  ASSERT_EQ(hostsim_->One("active"), "Sheet2");

  session_.CopySourceStyle();
  EXPECT_EQ(PropertiesOf("line2"), kFromSource);
  EXPECT_EQ(PropertiesOf("other"), kUntouched);
}

TEST_F(EndToEnd, CleanUpGivesUpElementsThenSelectionsThenDocumentThenApplication) {
  ASSERT_NO_FATAL_FAILURE(StartWithDestinations("line2 circle"));
  session_.CopySourceStyle();
  session_.CopySourceStyle();
  Expect("clear releases");

  session_.CleanUp1();
  // Start-up's selection, then the one the last Match read (the first Match's went with it).
  EXPECT_THAT(hostsim_->Send("releases"),
              ElementsAre("source", "circle", "Sheet1.selection1", "Sheet1.selection3", "Sheet1", "app"));
  EXPECT_THAT(Held(), IsEmpty());
  EXPECT_EQ(hostsim_->One("live"), "0");

  // With every client gone the host is still there for the next one.
  Expect("select Sheet1 source");
  quorvel_test::FakeForm form;
  HostSession next(automation_, form);
  EXPECT_EQ(quorvel_test::StartUp(next), kAttached);
}

TEST_F(EndToEnd, MatchWaitsOutABusyHost) {
  ASSERT_NO_FATAL_FAILURE(StartWithDestinations("line2"));
  Expect("busy 2000");
  session_.CopySourceStyle();

  EXPECT_THAT(form_.messages, IsEmpty());
  EXPECT_EQ(PropertiesOf("line2"), kFromSource);
  // The wait was real: the host turned calls away before it took them.
  std::string stats = hostsim_->One("stats");
  EXPECT_THAT(stats, testing::Not(HasSubstr("rejected=0 filtered=0"))) << stats;
}

TEST_F(EndToEnd, AWriteRefusedMidMatchStopsTheRunAndSaysWhy) {
  ASSERT_NO_FATAL_FAILURE(StartWithDestinations("line2 circle label"));
  Expect(R"(fault circle.style LinearColor text="The colour of this element is locked.")");
  session_.CopySourceStyle();

  ASSERT_EQ(form_.messages.size(), 1u);
  EXPECT_EQ(form_.messages[0].icon, MessageIcon::Error);
  EXPECT_THAT(host::ToAsciiLossy(form_.messages[0].text), HasSubstr("The colour of this element is locked."));
  // What was written before the refusal stays; nothing after it is tried.
  EXPECT_EQ(PropertiesOf("line2"), kFromSource);
  EXPECT_EQ(PropertiesOf("circle"), R"(layer="Walls" color=0 width=0.25 dash="Continuous")");
  EXPECT_THAT(MemberCalls(), testing::Not(testing::Contains(HasSubstr("Member6"))));
}

TEST_F(EndToEnd, ADocumentClosedWhileSolidEdgeRunsIsNotCalledAHostThatHasGone) {
  ASSERT_NO_FATAL_FAILURE(StartWithDestinations("line2"));
  // The document and the selection that start-up holds.
  EXPECT_THAT(hostsim_->Send("disconnect Sheet1"), ElementsAre("2"));

  session_.CopySourceStyle();
  ASSERT_EQ(form_.messages.size(), 1u);
  EXPECT_EQ(form_.messages[0].icon, MessageIcon::Error);
  EXPECT_EQ(host::ToAsciiLossy(form_.messages[0].text),
            "The Draft document Quorvel started with is no longer open in Solid Edge. Match stopped before the "
            "first object.\n\nNothing was copied.\n\nClose Quorvel, then select a source object in an open Draft "
            "document and start Quorvel again.");
  // Asking the application was what told the two apart; nothing reached the document.
  EXPECT_THAT(MemberCalls(), ElementsAre("app get ActiveDocument"));
  EXPECT_EQ(PropertiesOf("line2"), kUntouched);
  session_.CleanUp1();
}

TEST_F(EndToEnd, AHostThatDiesMidSessionGetsOneClearMessage) {
  ASSERT_NO_FATAL_FAILURE(StartWithDestinations("line2"));
  hostsim_->Kill();

  session_.CopySourceStyle();
  ASSERT_EQ(form_.messages.size(), 1u);
  EXPECT_EQ(form_.messages[0].icon, MessageIcon::Error);
  EXPECT_EQ(host::ToAsciiLossy(form_.messages[0].text),
            "Solid Edge is no longer running. Match stopped before the first object.\n\nStart Solid Edge and "
            "Quorvel again to go on.");
  // Giving up references to a dead host neither fails nor waits.
  session_.CleanUp1();
}

}  // namespace
