#include <optional>

#include "tests/native/fixture.h"

namespace quorvel_test {
namespace {

using core::MessageIcon;
using core::Property;

// A case can bend the host in two ways: drawing alters the simulated model itself, while script
// overrides chosen calls, such as the second read of Count alone through OnUse(2).
struct StartupCase {
  const char* name;
  std::function<void(sim::Host&)> drawing;  // changes to the drawing, if any
  std::vector<Scripted> script;
  std::optional<Shown> message;  // nullopt: start-up returns and the window is shown
};
// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// StartupCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const StartupCase& c, std::ostream* os) { *os << c.name; }

// QuorvelTest is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second testing::Test base.
class StartupOutcome : public QuorvelTest, public ::testing::WithParamInterface<StartupCase> {};

// Every way start-up can end, in the order of its checks, including the failures that
// the continue-on-failure rule routes into the next check.
const StartupCase kStartupCases[] = {
    // clang-format off
    {"HostNotRunning", [](sim::Host& h) { h.SetRunning(false); }, {},
     Shown{u"Solid Edge must be running", MessageIcon::Error}},
    {"ForeignObjectUnderProgId", [](sim::Host& h) { h.SetApplicationOffersInterface(false); }, {},
     Shown{u"Solid Edge must be running", MessageIcon::Error}},
    {"NoDocumentOpen", [](sim::Host& h) { h.SetActiveDocument(""); }, {},
     Shown{u"A Draft document must be open.", MessageIcon::Error}},
    {"PartDocumentActive", [](sim::Host& h) { h.AddDocument("Part1", 1); }, {},
     Shown{u"A Draft document must be open.", MessageIcon::Error}},
    {"DocumentKindUnreadable", {}, {Refuse("Draft1", "DocumentKind")},
     Shown{u"A Draft document must be open.", MessageIcon::Error}},
    {"NothingSelected", [](sim::Host& h) { h.Select("Draft1", {}); }, {},
     Shown{u"Select a source object first.", MessageIcon::Information}},
    {"TwoEligibleSelected", [](sim::Host& h) { h.Select("Draft1", {"source", "line2"}); }, {},
     Shown{u"Select only one source object", MessageIcon::Information}},
    {"TwoMixedSelected", [](sim::Host& h) { h.Select("Draft1", {"label", "line2"}); }, {},
     Shown{u"Select only one source object", MessageIcon::Information}},
    {"SelectionUnreadable", {}, {Refuse("Draft1", "Selection")},
     Shown{u"Select only one source object", MessageIcon::Information}},
    {"FirstCountUnreadable", {}, {Refuse("Draft1.selection", "Count").OnUse(1)},
     Shown{u"Select only one source object", MessageIcon::Information}},
    {"SecondCountUnreadable", {}, {Refuse("Draft1.selection", "Count").OnUse(2)},
     Shown{u"Select a source object first.", MessageIcon::Information}},
    {"ThirdCountUnreadableStillCaptures", {}, {Refuse("Draft1.selection", "Count").OnUse(3)}, std::nullopt},
    {"IneligibleSource", [](sim::Host& h) { h.Select("Draft1", {"label"}); }, {},
     Shown{u"Not a valid source object", MessageIcon::Information}},
    {"TypeUnreadableStillCaptures", {}, {Refuse("source", "Type")}, std::nullopt},
    {"TypeWithNoValue", [](sim::Host& h) { h.element("source").type = host::Value::Null(); }, {},
     Shown{u"Not a valid source object", MessageIcon::Information}},
    // Nothing was read from the source: the selection changed under the three counts.
    {"ThirdCountDisagrees", {}, {Answer("Draft1.selection", "Count", host::Value::I4(2)).OnUse(3)},
     Shown{u"The selection changed while Quorvel was starting. Select one source object and start Quorvel again.",
           MessageIcon::Information}},
    {"ItemUnreadable", {}, {Refuse("Draft1.selection", "Item")},
     Shown{u"The source object's properties could not be read", MessageIcon::Information}},
    {"NoPropertyReadable", {}, {Refuse("source", "Layer"), Refuse("source", "Style")},
     Shown{u"The source object's properties could not be read", MessageIcon::Information}},
    // clang-format on
};

TEST_P(StartupOutcome, EndsWithItsMessageOrShowsTheWindow) {
  if (GetParam().drawing) GetParam().drawing(host);
  Script(GetParam().script);
  EXPECT_EQ(StartUp(), GetParam().message);
  // The window shows the message it is given; start-up itself shows none.
  EXPECT_TRUE(form.messages.empty());
  if (!GetParam().message) {
    EXPECT_TRUE(session.state().captured.any());
  }
}

INSTANTIATE_TEST_SUITE_P(AllChecks, StartupOutcome, ::testing::ValuesIn(kStartupCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(QuorvelTest, CapturesTheSourceExactlyAsTheHostGaveIt) {
  host.element("source").dashName = u"  ";  // blank stays blank here; Match decides
  ASSERT_EQ(StartUp(), kAttached);
  const core::WorkingState& state = session.state();
  EXPECT_EQ(state.strLayer, u"Walls");
  EXPECT_EQ(state.lngColor, 0x0000FF);
  EXPECT_EQ(state.dblWidth, 0.5);
  EXPECT_EQ(state.strDashName, u"  ");
  for (Property property : core::kProperties) EXPECT_TRUE(state.captured[property]);
  EXPECT_EQ(host.RefsOf("source"), 1);  // held until shutdown
  EXPECT_FALSE(state.objDestSel);
  EXPECT_FALSE(state.objDest);
}

TEST_F(QuorvelTest, StartUpReadsInTheOrderOfItsChecks) {
  ASSERT_EQ(StartUp(), kAttached);
  EXPECT_EQ(CallsSummary(), (std::vector<std::string>{
                                "app.QueryInterface:query",
                                "app.ActiveDocument:get",
                                "Draft1.QueryInterface:query",
                                "Draft1.DocumentKind:get",
                                "Draft1.Selection:get",
                                "Draft1.selection1.QueryInterface:query",
                                "Draft1.selection1.Count:get",
                                "Draft1.selection1.Count:get",
                                "Draft1.selection1.Count:get",
                                "Draft1.selection1.Item:get:VT_I2",
                                "source.Type:get",
                                "source.Layer:get",
                                "source.Style:get",
                                "source.style.LinearColor:get",
                                "source.Style:get",
                                "source.style.Width:get",
                                "source.Style:get",
                                "source.style.DashName:get",
                            }));
}

TEST_F(QuorvelTest, UnreadableStyleLeavesOnlyTheLayerCaptured) {
  Script({Refuse("source", "Style")});
  ASSERT_EQ(StartUp(), kAttached);
  const core::WorkingState& state = session.state();
  EXPECT_TRUE(form.messages.empty());
  EXPECT_EQ(state.strLayer, u"Walls");
  EXPECT_TRUE(state.captured[Property::Layer]);
  EXPECT_FALSE(state.captured[Property::Color] || state.captured[Property::Width] ||
               state.captured[Property::LineType]);
  EXPECT_EQ(state.lngColor, 0);
  EXPECT_EQ(state.dblWidth, 0.0);
  EXPECT_EQ(state.strDashName, u"");
}

// A colour the host refuses, or gives as something that is no 32-bit integer, fails its own
// unit: the other three are still captured, and the colour keeps its initial value.
TEST_F(QuorvelTest, AColourThatCannotBeCapturedFailsOnlyItsOwnUnit) {
  const struct {
    const char* what;
    Scripted step;
  } cases[] = {
      {"refused", Refuse("source.style", "LinearColor")},
      {"text that is no number", Answer("source.style", "LinearColor", host::Value::Str(u"red"))},
      {"a number as text beyond 32 bits", Answer("source.style", "LinearColor", host::Value::Str(u"4294967296"))},
      {"a double beyond 32 bits", Answer("source.style", "LinearColor", host::Value::R8(2147483648.0))},
      {"a double below 32 bits", Answer("source.style", "LinearColor", host::Value::R8(-2147483649.0))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeForm freshForm;
    core::HostSession freshSession{answering, freshForm};
    Script({c.step});
    ASSERT_EQ(quorvel_test::StartUp(freshSession), kAttached);
    const core::WorkingState& state = freshSession.state();
    EXPECT_TRUE(state.captured[Property::Layer] && state.captured[Property::Width] &&
                state.captured[Property::LineType]);
    EXPECT_FALSE(state.captured[Property::Color]);
    EXPECT_EQ(state.lngColor, 0);
    EXPECT_EQ(state.dblWidth, 0.5);
  }
}

TEST_F(QuorvelTest, AFailedCheckMakesNoFurtherHostCall) {
  host.Select("Draft1", {"source", "line2"});
  EXPECT_NE(StartUp(), kAttached);
  EXPECT_EQ(CountCalls("Draft1.selection", "Item"), 0);
  EXPECT_EQ(CountCalls("Draft1.selection", "Count"), 1);
}

}  // namespace
}  // namespace quorvel_test
