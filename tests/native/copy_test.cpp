#include "tests/native/fixture.h"

namespace quorvel_test {
namespace {

using core::MessageIcon;
using Messages = core::Form1Logic::Messages;

struct Props {
  std::u16string layer;
  std::int32_t color;
  double width;
  std::u16string dash;
  bool operator==(const Props&) const = default;
};

void PrintTo(const Props& p, std::ostream* os) {
  *os << host::ToAsciiLossy(p.layer) << "/" << p.color << "/" << p.width << "/" << host::ToAsciiLossy(p.dash);
}

class CopyTest : public QuorvelTest {
 protected:
  Props PropsOf(const std::string& name) {
    const sim::ElementData& e = host.element(name);
    return {e.layer, e.color, e.width, e.dashName};
  }
  const Props kSource{u"Walls", 0x0000FF, 0.5, u"Dash"};
  const Props kDefault{u"Default", 0, 0.25, u"Continuous"};
};

TEST_F(CopyTest, EmptySelectionIsReportedAndNothingIsWritten) {
  StartAndSelect({});
  logic.CopySourceStyle();
  ASSERT_EQ(form.messages.size(), 1u);
  EXPECT_EQ(form.messages[0], (Shown{std::u16string(Messages::kNoDestination), MessageIcon::Information}));
  EXPECT_EQ(CountCalls("Draft1.selection", "member 6"), 0);
  EXPECT_EQ(CountCalls("Draft1.selection", "member 9"), 0);
  EXPECT_EQ(form.ends, 0);

  // The window stays up and the next Match works.
  host.Select("Draft1", {"line2"});
  logic.CopySourceStyle();
  EXPECT_EQ(PropsOf("line2"), kSource);
}

TEST_F(CopyTest, NegativeCountIsAnEmptySelection) {
  StartAndSelect({"line2"});
  host.ScriptCounts("Draft1", {-3});
  logic.CopySourceStyle();
  ASSERT_EQ(form.messages.size(), 1u);
  EXPECT_EQ(form.messages[0].text, Messages::kNoDestination);
  EXPECT_EQ(PropsOf("line2"), kDefault);
}

TEST_F(CopyTest, MixedSelectionWritesEligibleElementsWithTheirVariantTypes) {
  StartAndSelect({"label", "line2"});
  logic.CopySourceStyle();
  EXPECT_TRUE(form.messages.empty());
  EXPECT_EQ(PropsOf("line2"), kSource);
  EXPECT_EQ(PropsOf("label"), (Props{u"Notes", 0x00FF00, 0.1, u"Dot"}));
  EXPECT_EQ(CallsSummary(), (std::vector<std::string>{
                                "Draft1.Selection:get",
                                "Draft1.selection.QueryInterface:query",
                                "Draft1.selection.Count:get",
                                "Draft1.selection.Item:get:VT_I4",
                                "label.Type:get",
                                "Draft1.selection.Item:get:VT_I4",
                                "line2.Type:get",
                                "line2.Layer:put:VT_BSTR",
                                "line2.Style:get",
                                "line2.style.LinearColor:put:VT_I4",
                                "line2.Style:get",
                                "line2.style.Width:put:VT_R8",
                                "line2.Style:get",
                                "line2.style.DashName:put:VT_BSTR",
                                "Draft1.selection.member 6:call",
                                "Draft1.selection.member 9:call",
                            }));
}

TEST_F(CopyTest, OnlyIneligibleElementsStillGetTheClosingCalls) {
  StartAndSelect({"label"});
  logic.CopySourceStyle();
  EXPECT_TRUE(form.messages.empty());
  EXPECT_EQ(PropsOf("label"), (Props{u"Notes", 0x00FF00, 0.1, u"Dot"}));
  EXPECT_EQ(CountCalls("Draft1.selection", "member 6"), 1);
  EXPECT_EQ(CountCalls("Draft1.selection", "member 9"), 1);
}

struct BoxesCase {
  const char* name;
  std::array<int, 4> values;  // Layer, Color, Width, Line type
  Props expected;
};
void PrintTo(const BoxesCase& c, std::ostream* os) { *os << c.name; }

class CheckBoxes : public CopyTest, public ::testing::WithParamInterface<BoxesCase> {};

TEST_P(CheckBoxes, WriteExactlyTheTickedProperties) {
  StartAndSelect({"line2"});
  form.values = GetParam().values;
  logic.CopySourceStyle();
  EXPECT_EQ(PropsOf("line2"), GetParam().expected);
  // Every element is still visited and the run still closes.
  EXPECT_EQ(CountCalls("line2", "Type"), 1);
  EXPECT_EQ(CountCalls("Draft1.selection", "member 9"), 1);
  // A property not ticked is not even reached for: no style read without a style write.
  int ticked_styles = (GetParam().values[1] == 1) + (GetParam().values[2] == 1) + (GetParam().values[3] == 1);
  EXPECT_EQ(CountCalls("line2", "Style"), ticked_styles);
}

INSTANTIATE_TEST_SUITE_P(
    Combinations, CheckBoxes,
    ::testing::Values(BoxesCase{"none", {0, 0, 0, 0}, {u"Default", 0, 0.25, u"Continuous"}},
                      BoxesCase{"layer", {1, 0, 0, 0}, {u"Walls", 0, 0.25, u"Continuous"}},
                      BoxesCase{"color", {0, 1, 0, 0}, {u"Default", 0x0000FF, 0.25, u"Continuous"}},
                      BoxesCase{"width", {0, 0, 1, 0}, {u"Default", 0, 0.5, u"Continuous"}},
                      BoxesCase{"lineType", {0, 0, 0, 1}, {u"Default", 0, 0.25, u"Dash"}},
                      // Only 1 counts as ticked; a grayed box (2) does not.
                      BoxesCase{"grayed", {2, 2, 2, 2}, {u"Default", 0, 0.25, u"Continuous"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DashCase {
  const char* name;
  std::u16string captured;
  std::u16string written;
};
void PrintTo(const DashCase& c, std::ostream* os) { *os << c.name; }

class DashNameRule : public CopyTest, public ::testing::WithParamInterface<DashCase> {};

TEST_P(DashNameRule, BlankBecomesContinuousAndAnythingElseIsWrittenAsCaptured) {
  host.element("source").dashName = GetParam().captured;
  host.element("line2").dashName = u"Dot";
  StartAndSelect({"line2"});
  logic.CopySourceStyle();
  EXPECT_EQ(host.element("line2").dashName, GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Names, DashNameRule,
                         ::testing::Values(DashCase{"empty", u"", u"Continuous"},
                                           DashCase{"spaces", u"   ", u"Continuous"},
                                           DashCase{"padded", u"  Dash Dot ", u"  Dash Dot "},
                                           DashCase{"tabIsNotBlank", u"\t", u"\t"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CopyTest, SourceAmongDestinationsGetsItsOwnValuesAgain) {
  host.element("source").dashName = u"";
  StartAndSelect({"source", "circle"});
  logic.CopySourceStyle();
  EXPECT_EQ(PropsOf("source"), (Props{u"Walls", 0x0000FF, 0.5, u"Continuous"}));
  EXPECT_EQ(PropsOf("circle"), (Props{u"Walls", 0x0000FF, 0.5, u"Continuous"}));
}

TEST_F(CopyTest, APropertyThatWasNotCapturedIsNeverWritten) {
  host.InjectFault({"source", "Style", 0, host::hr::kException, u"No style"});
  StartAndSelect({"line2"});
  host.ClearFaults();
  logic.CopySourceStyle();
  EXPECT_EQ(PropsOf("line2"), (Props{u"Walls", 0, 0.25, u"Continuous"}));
  EXPECT_EQ(CountCalls("line2", "Style"), 0);
}

TEST_F(CopyTest, MatchReadsTheStartUpDocumentEvenAfterAnotherBecameActive) {
  StartAndSelect({"line2"});
  host.AddDocument("Draft2", host::solid_edge::document::kDraft);
  host.AddElement("Draft2", Element("other", kLine));
  host.Select("Draft2", {"other"});
  logic.CopySourceStyle();
  EXPECT_EQ(PropsOf("line2"), kSource);
  EXPECT_EQ(PropsOf("other"), kDefault);
}

TEST_F(CopyTest, TheSourceStaysAsCapturedWhateverHappensToTheElement) {
  StartAndSelect({"line2"});
  host.element("source").layer = u"Changed";
  logic.CopySourceStyle();
  logic.CopySourceStyle();  // twice: the same values again
  EXPECT_EQ(PropsOf("line2"), kSource);
  EXPECT_EQ(logic.state().strLayer, u"Walls");
}

TEST_F(CopyTest, ARefusedWriteStopsTheRunAndIsReported) {
  StartAndSelect({"line2", "circle", "source"});
  host.InjectFault({"circle.style", "Width", 0, host::hr::kException, u"Width is locked."});
  logic.CopySourceStyle();

  ASSERT_EQ(form.messages.size(), 1u);
  EXPECT_EQ(form.messages[0].icon, MessageIcon::Error);
  const std::string text = host::ToAsciiLossy(form.messages[0].text);
  EXPECT_NE(text.find("object 2 of 3"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Width\""), std::string::npos) << text;
  EXPECT_NE(text.find("Width is locked."), std::string::npos) << text;
  // Earlier writes stay; nothing after the failing one happens.
  EXPECT_EQ(PropsOf("line2"), kSource);
  EXPECT_EQ(PropsOf("circle"), (Props{u"Walls", 0x0000FF, 0.25, u"Continuous"}));
  EXPECT_EQ(CountCalls("source", "Type"), 0);
  EXPECT_EQ(CountCalls("Draft1.selection", "member 6"), 0);
  EXPECT_EQ(form.ends, 0);

  // The tool stays open and a later Match runs normally.
  host.ClearFaults();
  form.messages.clear();
  logic.CopySourceStyle();
  EXPECT_TRUE(form.messages.empty());
  EXPECT_EQ(PropsOf("circle"), kSource);
}

struct FailureCase {
  const char* name;
  sim::Fault fault;
  std::vector<const char*> mentions;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class MatchFailure : public CopyTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MatchFailure, SaysWhereAndWhat) {
  StartAndSelect({"label", "line2"});
  host.InjectFault(GetParam().fault);
  logic.CopySourceStyle();
  ASSERT_EQ(form.messages.size(), 1u);
  EXPECT_EQ(form.messages[0].icon, MessageIcon::Error);
  const std::string text = host::ToAsciiLossy(form.messages[0].text);
  for (const char* mention : GetParam().mentions) EXPECT_NE(text.find(mention), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, MatchFailure,
    ::testing::Values(
        FailureCase{"selection", {"Draft1", "Selection", 0, host::hr::kFail, {}}, {"before the first object", "0x80004005"}},
        FailureCase{"count", {"Draft1.selection", "Count", 0, host::hr::kException, u"Busy drawing."}, {"\"Count\"", "Busy drawing."}},
        FailureCase{"item", {"Draft1.selection", "Item", 2, host::hr::kException, {}}, {"object 2 of 2", "\"Item\""}},
        FailureCase{"type", {"label", "Type", 0, host::hr::kException, {}}, {"object 1 of 2", "\"Type\""}},
        FailureCase{"closing", {"Draft1.selection", "member 6", 0, host::hr::kException, {}}, {"object 2 of 2", "member 6"}},
        FailureCase{"hostGone", {"line2", "Layer", 0, host::hr::kServerUnavailable, {}}, {"Solid Edge is no longer running"}},
        FailureCase{"hostBusy", {"line2", "Layer", 0, host::hr::kRetryLater, {}}, {"busy", "\"Layer\""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CopyTest, ASecondMatchArrivingDuringARunIsIgnored) {
  StartAndSelect({"line2", "circle"});
  int nested = 0;
  form.onCheckRead = [&] {
    if (nested++ == 0) logic.CopySourceStyle();  // as if a pumped message pressed Match again
  };
  logic.CopySourceStyle();
  EXPECT_EQ(CountCalls("Draft1.selection", "Count"), 1);
  EXPECT_EQ(CountCalls("Draft1.selection", "member 9"), 1);
  EXPECT_EQ(PropsOf("circle"), kSource);

  form.onCheckRead = nullptr;
  logic.CopySourceStyle();  // and the guard is down again afterwards
  EXPECT_EQ(CountCalls("Draft1.selection", "Count"), 2);
}

TEST_F(CopyTest, ReferencesAreHeldOnlyAsLongAsTheStateSays) {
  StartAndSelect({"line2", "circle"});
  logic.CopySourceStyle();
  EXPECT_EQ(host.LiveStyles(), 0);
  EXPECT_EQ(host.RefsOf("circle"), 1);  // objDest: the last element visited
  EXPECT_EQ(host.RefsOf("line2"), 0);
  EXPECT_EQ(host.RefsOf("Draft1.selection"), 2);  // objSourceSel and objDestSel
}

}  // namespace
}  // namespace quorvel_test
